#pragma once
// The record dialog of a property-number section: a new section of a chosen category, or a
// change of the section active in the section list (its category fixed). The caller sets
// m_iOperType (and m_strListCode for a change), calls intLoad and, when it returns 0, shows
// the dialog modally; g_blnOK tells whether OK was pressed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmSectionEdit : public QDialog
{
    Q_OBJECT
public:
    explicit frmSectionEdit(QWidget *parent = nullptr);

    enum { kCode = 0, kPrefix, kStart, kEnd, kRemark, kBoxCount };

    int m_iOperType = 1; // 1 new section, 0 change
    QString m_strListCode; // the code of the list's active row, for a change

    QComboBox *cboClassType;
    QLineEdit *txtMax[kBoxCount];
    QCheckBox *chkShare;
    QPushButton *cmdOk, *cmdCancel;

    // Fills the dialog; -1 after a message when it cannot open (no category, a failed read).
    [[nodiscard]] int intLoad();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cboClassType_Click();
    void subEnableOk();
    void cmdOk_Click();

    QString m_strSectionCode;
    QString m_strStartAsRead;
};
