#pragma once
// The check-in date dialog "修改签收日期": the old first check-in date of a place and the new
// date to give its copies. OK hands the new date, with the old date's time, back through
// the issue window's m_strNewDate; Cancel leaves it empty.

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

class frmNewModifyDate : public QDialog
{
public:
    explicit frmNewModifyDate(QString &newDate, QWidget *parent = nullptr);

    QLabel *lblOldDate = nullptr;
    QDateEdit *dtpNewDate = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    void cmdOk_Click();
    void cmdCancel_Click();

private:
    QString &m_newDate;
};
