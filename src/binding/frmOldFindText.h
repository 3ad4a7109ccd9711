#pragma once
// The find dialog of the binding window: a text looked for in the rows of the volumes and
// their issues, up or down from the selected row; the row found is selected and shown. One
// instance per window, modeless; Cancel only hides it, so the history and options stay.

#include "catalog/FindTextDialog.h"

class frmOldBind;

class frmOldFindText : public FindTextDialog
{
public:
    explicit frmOldFindText(frmOldBind *owner);

protected:
    int intFindRow(const QString &value, bool down, bool whole, bool caseBox) override;
    void showFound(int row) override;

private:
    frmOldBind *m_owner;
};
