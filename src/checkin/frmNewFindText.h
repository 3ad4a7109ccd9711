#pragma once
// The find dialog of the check-in window: a text looked for in the titles found, up or down
// from the selected title; a title found is shown with its order item and subscribers. One
// instance per window, modeless; Cancel only hides it, so the history and options stay.

#include "catalog/FindTextDialog.h"

class frmNewCheck;

class frmNewFindText : public FindTextDialog
{
public:
    explicit frmNewFindText(frmNewCheck *owner);

protected:
    int intFindRow(const QString &value, bool down, bool whole, bool caseBox) override;
    void showFound(int row) override;

private:
    frmNewCheck *m_owner;
};
