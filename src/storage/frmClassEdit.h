#pragma once
// The editor of one class number's highest serial: a new row (g_intEditMode 0), which stays
// open for the next one, or a change of the highest number and postfix of the row the class
// dialog put into it (1).

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmClassEdit : public QDialog
{
    Q_OBJECT
public:
    explicit frmClassEdit(QWidget *parent = nullptr);

    QString m_strOldMaxNo; // the highest number as listed when a change opened

    QComboBox *cboCls, *cboDocType, *cboGrp;
    QLineEdit *txtClass, *txtPre, *txtMax, *txtPostfix;
    QPushButton *cmdOk, *cmdCancel;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void subEnableOk();
    void cmdOk_Click();

    bool m_blnLoaded = false;
};
