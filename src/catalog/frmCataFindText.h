#pragma once
// The find dialog of the catalogue window: a text searched in the cells of the current title
// list, up or down from the selected row; its history and options live as long as the dialog.

#include "catalog/FindTextDialog.h"

class frmCataLog;

class frmCataFindText : public FindTextDialog
{
public:
    frmCataFindText(frmCataLog *owner);

protected:
    int intFindRow(const QString &value, bool down, bool whole, bool caseBox) override;
    void showFound(int row) override;

private:
    frmCataLog *m_owner;
};
