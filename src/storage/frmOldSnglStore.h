#pragma once
// The single-issue storage window "单刊典藏": the single back issues that may still be stored,
// found by distribution place and search text and counted per subscriber, issue and place,
// above the store grid of the chosen store batch; the ticked issues are sent to the store
// grid, one row for each copy sent, with the numbers drawn for them.

#include "foundation/LibDb.h"
#include "storage/StoreWindow.h"

class OneCellBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QSplitter;
class SpdGrid;
struct SnglFound;

class frmOldSnglStore : public StoreWindow
{
    Q_OBJECT
public:
    explicit frmOldSnglStore(QWidget *parent = nullptr);
    ~frmOldSnglStore() override;

    // The lists, the grids, the remembered search path and the batch list. Always 0: a list
    // that could not be filled is reported and the window opens all the same.
    int intLoad();

    QGroupBox *fraBack[2] = {};
    QComboBox *cmbLoca = nullptr;
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    QPushButton *cmbSendStore = nullptr;
    SpdGrid *spdSingles = nullptr;
    QSplitter *splitter = nullptr;
    QPushButton *cmbStore = nullptr;

    DbResult m_varDisLocas;

    void cmdSearch_Click();
    void cmbSendStore_Click();
    // The rows a search found into spdSingles, unticked.
    void subShowSingles(const SnglFound &found);

private:
    void buildControls();
    void initGrids();
    void subInitCombos();
    void subSearchSingles();
};
