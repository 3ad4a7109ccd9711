#pragma once
// The handover window "现刊交接": the copies checked in and waiting for handover (tab 0)
// or handed over (tab 1), searched by place, worker, year, language, search path and
// text with check-in and handover date filters; the ticked rows handed over or taken
// back, printed as the handover list or as shelf-number slips.

#include "handover/HandoverData.h"

#include <QWidget>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTabBar;
class SpdGrid;

class frmNewTrans : public QWidget
{
public:
    explicit frmNewTrans(QWidget *parent = nullptr);
    ~frmNewTrans() override;

    // Loading: the option lists, the grid, the remembered choices. Always 0: a list that
    // could not be filled is reported and the window opens all the same.
    int intLoad();

    QGroupBox *fraBack = nullptr;
    QLabel *lblTitle[7] = {};
    QListWidget *lstLoca = nullptr;
    QTabBar *sstType = nullptr;
    QStackedWidget *m_tabPages = nullptr;
    QCheckBox *chkUndealDate = nullptr;
    QDateEdit *dtpBegin = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QCheckBox *chkDealDate = nullptr;
    QDateEdit *dtpDoneBegin = nullptr;
    QDateEdit *dtpDoneEnd = nullptr;
    QComboBox *cmbDoneDate = nullptr;
    QComboBox *cmbWkrNo = nullptr;
    QComboBox *cmbYear = nullptr;
    QComboBox *cmbLang = nullptr;
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QPushButton *cmdSearch = nullptr;
    SpdGrid *spdDetail = nullptr;
    QWidget *picBack[2] = {};
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdDisselect = nullptr;
    QPushButton *cmdTrans = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdLabel = nullptr;
    QPushButton *cmdCancel = nullptr;

    DbResult m_varLocaList;
    DbResult m_varLangList;
    DbResult m_varWkrList;

    // The window's choices as the search takes them.
    TransSearchArgs udtSearchArgs() const;
    // The search into the grid (subSearchTrans).
    void subSearchTrans();
    // The grid rows (columns 1 to 23) ticked in column 1, in grid order.
    QList<QStringList> tickedRows() const;
    // The grid rows ticked, as the copy commands read them.
    QVector<int> tickedRowNumbers() const;
    // The handover list of the ticked rows through the print workbench.
    void subPrintTransList();
    void cmdTrans_Click();
    void cmdUndo_Click();
    void cmdLabel_Click();
    // The handover dates into cmbDoneDate (subFillTransDate).
    void subFillTransDate();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void initGrid();
    void subInitTransOption();
    void restoreChoices();
    void saveChoices() const;
    void sstType_Click(int tab);
    void spdDetail_Click(int col, int row);
    void setAllTicks(int value);
    void fillGrid(const DbResult &found);
    void setRowCountCell();
    void moveCopies(bool takeBack);

    bool m_blnSortAscending = false;
    bool m_blnSaved = false;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterHandoverWindow();
