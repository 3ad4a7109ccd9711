#pragma once
// The bound-volume storage window "验收典藏": bound volumes found by binder, bind batch, year
// and search text, checked in from the binder or taken back, above the store grid of the
// chosen store batch with its batch commands; the checked-in volumes are sent to the store
// grid with the numbers drawn for them, and stored from there into the holdings.

#include "foundation/LibDb.h"
#include "storage/StoreGrid.h"
#include "storage/StoreWindow.h"

class OneCellBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class SpdGrid;

class frmOldCheckStore : public StoreWindow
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
    QSplitter *splitter = nullptr;
    QPushButton *cmdStore = nullptr;

    DbResult m_varBinders;

    void cmbBinder_Click();
    void cmdSearch_Click();
    void cmdCheckIn_Click();
    void cmdCheckUndo_Click();
    void cmdSendStore_Click();
    // Bind numbers of the ticked rows, in grid order.
    QStringList tickedBindNos() const;

private:
    void buildControls();
    void initGrids();
    void subInitCombos();
    void optShowType_Click(int index);
    void setAllTicks(int value);
    void runVolumes(bool checkIn);
    // The ticked rows, in grid order.
    QList<int> tickedRows() const;
};
