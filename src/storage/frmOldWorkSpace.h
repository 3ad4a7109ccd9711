#pragma once
// The dialog "加入工作区": a worker, then one of that worker's workspaces (the shared ones of
// another worker), or a new name typed for the logged-in worker, which is created. After it
// closes, m_strWorkSpace holds the name of an existing workspace, or is empty.

#include "foundation/LibDb.h"

#include <QDialog>

class QComboBox;
class QPushButton;

class frmOldWorkSpace : public QDialog
{
    Q_OBJECT
public:
    explicit frmOldWorkSpace(QWidget *parent = nullptr);

    QString m_strWorkSpace;

    QComboBox *cmbWorker = nullptr;
    QComboBox *cmbWorkSpace = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The workers and the logged-in worker's workspaces. Always 0: a failed read is
    // reported and the dialog opens with what it has.
    int intLoad();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void cmbWorker_Click();
    bool chosenIsUser() const;

    DbResult m_varWorkers;
};
