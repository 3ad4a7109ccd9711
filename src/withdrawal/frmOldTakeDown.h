#pragma once
// The take-down window "过刊下架": copy groups of received issues on the shelf (or taken
// down), found by place, language, publication year and search path, optionally under the
// keep-count rule; the ticked groups taken down, marked lost, scrapped, given away or
// exchanged, taken back, and printed as the take-down list.

#include "withdrawal/TakeDownData.h"

#include <QWidget>

class OneCellBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmOldTakeDown : public QWidget
{
public:
    explicit frmOldTakeDown(QWidget *parent = nullptr);
    ~frmOldTakeDown() override;

    // The lists, the grid and the remembered choices. Always 0: a list that could not be
    // filled is reported and the window opens all the same.
    int intLoad();

    QGroupBox *fraBack = nullptr;
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QLineEdit *txtPublYear = nullptr;
    QCheckBox *chkUseParam = nullptr;
    QComboBox *cmbLang = nullptr;
    QListWidget *lstLoca = nullptr;
    QPushButton *cmdSearch = nullptr;
    QGroupBox *fraShowType = nullptr;
    QRadioButton *optShowType[2] = {};
    SpdGrid *spdDetail = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdDisselect = nullptr;
    QPushButton *cmdTakedown = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    DbResult m_varDisLoca;
    DbResult m_varLang;

    // The window's choices as the search takes them.
    TakeDownSearchArgs udtSearchArgs() const;
    int view() const;
    void subSearchTakeDown();
    void cmdTakedown_Click();
    void cmdUndo_Click();
    void subPrintTakeDownList();
    // The grid rows (columns 1 to 22) ticked, in grid order, and their row numbers.
    QList<QStringList> tickedRows() const;
    QList<int> tickedRowNumbers() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void initGrid();
    void subInitLists();
    void restoreChoices();
    void saveChoices() const;
    void optShowType_Click(int index);
    void setAllTicks(int value);
    void fillGrid(const ListColumns &rows);
    void setRowCountCell();
    void checkAllocation(int row);
    void runPass(bool takeBack);

    bool m_blnSaved = false;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterTakeDownWindow();
