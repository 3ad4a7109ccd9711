#pragma once
// The class lists of one discipline: its code and name shown, its CLC and SLC lists edited
// and stored upper-cased with outer blanks removed. The caller sets m_strDcpCode and shows
// the dialog modally; it reads the discipline itself and closes itself.

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmOldDisciplineModify : public QDialog
{
    Q_OBJECT
public:
    explicit frmOldDisciplineModify(QWidget *parent = nullptr);

    QString m_strDcpCode;

    QLineEdit *txtDcpCode, *txtDcpName, *txtClc, *txtSlc;
    QPushButton *cmdOk, *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdOk_Click();

    bool m_blnLoaded = false;
};
