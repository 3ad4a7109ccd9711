#pragma once
// "规则方式装订清单": the rule-binding plan, one row per copy of each planned volume, for the
// staff to look over, trim and print as the binding list before they bind. Nothing here
// reads or writes the database.

#include "binding/BindingData.h"

#include <QDialog>

class QPushButton;
class SpdGrid;
class frmOldBind;

class frmOldBindList : public QDialog
{
public:
    explicit frmOldBindList(frmOldBind *owner);

    SpdGrid *spdBindList = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    // The grid emptied and filled with the plan's rows.
    void setPlan(const QList<RulePlanRow> &plan);
    void cmdDelete_Click();
    void cmdPrint_Click();
    void cmdExit_Click();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    frmOldBind *m_owner;
};
