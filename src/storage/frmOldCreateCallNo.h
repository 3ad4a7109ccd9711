#pragma once
// "新增索书号": a new call number for one title, composed in one box with the function keys
// (the class number with an author number, the next class serial of a class group, the
// first free variant of the number), registered in call_no_lst with its scheme, lending grade
// and circulation type. The caller sets the input fields before every showing and, when
// m_blnSuc is true afterwards, takes the registered number from m_strCallNoNew into the
// window m_strType names.

#include "foundation/LibDb.h"
#include "storage/CallNoData.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class frmOldCreateCallNo : public QDialog
{
    Q_OBJECT
public:
    explicit frmOldCreateCallNo(QWidget *parent = nullptr);

    // inputs (the registration is always one transaction, a savepoint inside an open one)
    bool m_blnTrans = true;
    QString m_strMARC;
    QString m_strDocType;
    QString strAuthorPY;
    QString strMarcType;
    QString strAuthor;
    QString m_strCallNo; // proposed class number, "" for none
    QString m_strType; // "CheckStore" or "SnglStore": the window that receives the number
    // outputs of the showing just ended
    bool m_blnSuc = false;
    QString m_strCallNoNew; // the number as registered; "" unless m_blnSuc

    DbResult m_varClsList, m_varLendGrdList, m_varCircTypeList;
    QString m_strClassNo;
    QString m_strGrpCode;
    QString m_strMaxSerial;
    ClassSerialKey m_serialKey; // the row of the last class-serial lookup
    bool m_blnSerialPending = false;

    QLineEdit *txtCallNo;
    QComboBox *cmbClsCode, *cmbLendGrad, *cmbCircType;
    QPushButton *cmdClsMan, *cmdOk, *cmdCancel;

    static const QString kCaption;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    // The three lists; false with the error state set when a select failed.
    bool loadLists();
    void subEnableOk();
    // The key's action; false when the key is not one of the box's.
    bool txtCallNo_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool blnClassPart();
    void subAuthorNo();
    void subUniqueNo();
    void subClassSerial(const QString &group);
    void subAddClassSerial();
    void cmdOk_Click();
    void cmdClsMan_Click();
    void caretToEnd();
    QString chosenScheme() const;
};
