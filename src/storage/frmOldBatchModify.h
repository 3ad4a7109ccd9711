#pragma once
// "批量修改": one place, book status, carrier and circulation flag for several store-grid rows
// at once, and their barcodes from their property numbers. The caller gives the lists of the
// grid's own location and carrier cells before showing it; only the grid changes.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QPushButton;
class SpdGrid;

class frmOldBatchModify : public QDialog
{
    Q_OBJECT
public:
    explicit frmOldBatchModify(QWidget *parent = nullptr);

    static const QString kUnchanged; // "<不变>"

    // what the worker chose; m_bSucc only after OK of the showing just ended
    bool m_bSucc = false;
    int m_iStoreLocaIndex = 0; // 0 unchanged, k the k-th location
    QString m_strPropStat; // the book status, or kUnchanged
    QString m_intCarrierCodeIndex = QStringLiteral("0"); // "0" unchanged, k the k-th carrier
    int m_intLt = 0; // 0 unchanged, 1 send to circulation, 2 cancel sending
    bool m_bAutoBarcode = false;

    // the entries offered, in the order of the grid's lists
    QStringList m_locations, m_carriers;

    QComboBox *cmbStoreLoca, *cmbPropStat, *cmbCarrierCode, *cmbLt;
    QCheckBox *chkAutoBarCode;
    QPushButton *cmdOk, *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void cmdOk_Click();
};

// The rows a batch change acts on: those of the grid's selection block, else the active row.
QList<int> LIB_BatchModifyRows(const SpdGrid *grid);
// The dialog's choice applied to those rows.
void LIB_ApplyBatchModify(SpdGrid *grid, const frmOldBatchModify &choice);
// The window command: nothing for an empty grid; else the dialog with the grid's lists, and
// its choice applied after OK.
void LIB_StoreGridBatchModify(SpdGrid *grid, QWidget *parent);
