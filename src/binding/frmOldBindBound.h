#pragma once
// The bound-volume dialog "合订本": the record of a volume. Mode 1 (a volume single binding
// has just made): the binding window fills it and writes what the worker confirmed; mode 2
// (a stored volume): the dialog loads the row and saves it itself.

#include "binding/BindVolumes.h"

#include <QDialog>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class frmOldBind;

class frmOldBindBound : public QDialog
{
public:
    explicit frmOldBindBound(frmOldBind *owner);

    int m_intType = 1; // 1 new volume, 2 modify
    QString m_strBindNo;
    QString m_strBookBinderCode;
    QString m_strBindBatchNo;
    QString m_strMarcRecNo;
    DbResult m_varBooksize;

    QLineEdit *txtBindNo = nullptr;
    OneCellBox *txtBindName = nullptr;
    QLineEdit *txtBgnEndYear = nullptr;
    QLineEdit *txtBgnEndVol = nullptr;
    QLineEdit *txtBoundEditPrice = nullptr;
    QComboBox *cmbCallNoPre = nullptr;
    OneCellBox *txtSpineTitle = nullptr;
    QLineEdit *txtQtyOfBind = nullptr;
    QComboBox *cmbBookSize = nullptr;
    QComboBox *cmbColor = nullptr;
    QComboBox *cmbFrame = nullptr;
    QLineEdit *txtBoundPrice = nullptr;
    QLineEdit *txtRemark = nullptr;
    QComboBox *cmbCarrier = nullptr;
    // storing the new volumes at once, shown while "直接典藏" is ticked
    QCheckBox *chkStore = nullptr;
    QWidget *fraStore = nullptr;
    QLineEdit *txtPropNo = nullptr;
    QLineEdit *txtBarCode = nullptr;
    QComboBox *cmbCallNo = nullptr;
    QComboBox *cmbBookStatCode = nullptr;
    QComboBox *cmbDisLocation = nullptr;
    QCheckBox *chkLt = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The lists, and in mode 2 the stored row. The owner's m_blnOK is false from the start.
    void Form_Load();
    // The size at that list position chosen, as the worker or the caller chooses it: the
    // binder's price looked up, the volume price keeping its difference to it.
    void chooseBookSize(int index);
    // The carrier of that code chosen; a code not in the list leaves none chosen and is what
    // the volume keeps.
    void setCarrierCode(const QString &code);
    // A long text put in whole, though typing stops at 60 characters.
    static void putText(OneCellBox *box, const QString &text);
    // The record as the boxes hold it.
    VolumeRecord udtRecord() const;
    void cmdOk_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void cmbBookSize_Click();
    void chkStore_Click();
    // The storing fields trimmed and upper-cased and checked; false after a warning.
    bool blnStoreFieldsValid();
    frmOldBind *m_owner;
    QString m_strCarrierCode; // kept when no carrier of the list is chosen
    Cents m_keyDownPrice = 0;
};
