#pragma once
// The bound-volume storage window "验收典藏": bound volumes found by binder, bind batch, year
// and search text, checked in from the binder or taken back, above the store grid of the
// chosen store batch with its batch commands. Sending to the store grid, storing, undoing,
// the batch's stored items, the batch change, the store list and the workspace come later and
// are shown disabled.

#include "foundation/LibDb.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class SpdGrid;

// Columns of the store grid spdStores that this window reads.
enum StoreGridColumn { kStoreFlag = 17, kStoreColCount = 20 };

class frmOldCheckStore : public QWidget
{
    Q_OBJECT
public:
    explicit frmOldCheckStore(QWidget *parent = nullptr);
    ~frmOldCheckStore() override;

    // The lists, the grids, the remembered search path and the batch list. Always 0: a list
    // that could not be filled is reported and the window opens all the same.
    int intLoad();

    QGroupBox *fraBack[2] = {};
    QLabel *lblTitle[5] = {};
    QComboBox *cmbBinder = nullptr;
    QComboBox *cmbBindBatchNo = nullptr;
    QLineEdit *txtPubYear = nullptr;
    QRadioButton *optShowType[2] = {};
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    SpdGrid *spdSingles = nullptr;
    QWidget *picBack = nullptr;
    QPushButton *cmdBindSelectAll = nullptr;
    QPushButton *cmdBindDisSelAll = nullptr;
    QPushButton *cmdCheckIn = nullptr;
    QPushButton *cmdCheckUndo = nullptr;
    QPushButton *cmdSendStore = nullptr;
    QComboBox *cmbStoreLoca = nullptr;
    QComboBox *cmbPropStat = nullptr;
    QSplitter *splitter = nullptr;
    QComboBox *cmbStoreBatch = nullptr;
    QPushButton *cmdDoneBatch = nullptr;
    QPushButton *cmbNewBatch = nullptr;
    QPushButton *cmdModifyBatch = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmbBatchModify = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdStore = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdAddWorkSpace = nullptr;
    SpdGrid *spdStores = nullptr;

    DbResult m_varBinders;
    DbResult m_varStoreBatch;
    QString m_strCallNoNew;

    void cmbBinder_Click();
    void cmdSearch_Click();
    void cmdCheckIn_Click();
    void cmdCheckUndo_Click();
    // Re-reads the batch list without touching the combo.
    void subStoreBatch();
    void subFillBatchList();
    // True when no store row waits to be stored, or the worker lets them go.
    bool blnConfirmDiscard();
    // Bind numbers of the ticked rows, in grid order.
    QStringList tickedBindNos() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void initGrids();
    void subInitCombos();
    void optShowType_Click(int index);
    void setAllTicks(int value);
    void setRowCountCell(SpdGrid *grid);
    void runVolumes(bool checkIn);
    void cmbNewBatch_Click();
    void cmdModifyBatch_Click();
    void cmdDelete_Click();
    void cmbStoreBatch_Click();
    void saveChoices() const;

    int m_varBatchIndex = 0;
    bool m_blnBatchRestore = false;
    bool m_blnSaved = false;
};
