#pragma once
// The final-disposal window "过刊处理": the copies still in the library's hands (or
// disposed of), a line per issue, subscriber, place and remark, found by place, publication
// year and search path; the ticked lines' copies disposed of with a disposal kind or
// retrieved, and printed as the disposal list.

#include "withdrawal/FinalDealData.h"

#include <QWidget>

class OneCellBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmOldFinal : public QWidget
{
public:
    explicit frmOldFinal(QWidget *parent = nullptr);
    ~frmOldFinal() override;

    // The lists, the grid and the remembered search path. Always 0: a list that could not be
    // filled is reported and the window opens all the same.
    int intLoad();

    QGroupBox *fraBack = nullptr;
    QComboBox *cmbNo = nullptr;
    OneCellBox *txtSearch = nullptr;
    QLineEdit *txtPublYear = nullptr;
    QListWidget *lstLoca = nullptr;
    QComboBox *cmbDealType = nullptr;
    QGroupBox *fraShowType = nullptr;
    QRadioButton *optShowType[2] = {};
    QPushButton *cmdSearch = nullptr;
    SpdGrid *spdDetail = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdDisselect = nullptr;
    QPushButton *cmdDeal = nullptr;
    QPushButton *cmdUndo = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    DbResult m_varDisLoca;
    DbResult m_varDealKinds;

    FinalSearchArgs udtSearchArgs() const;
    int view() const;
    void subSearchDisposable();
    void cmdDeal_Click();
    void cmdUndo_Click();
    void subPrintDealList();
    QList<QStringList> tickedRows() const;
    QList<int> tickedRowNumbers() const;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void initGrid();
    void subInitLists();
    void saveChoices() const;
    void optShowType_Click(int index);
    void setAllTicks(int value);
    void tickChanged(int row);
    void fillGrid(const ListColumns &lines);
    void setRowCountCell();
    void runPass(bool retrieve);

    bool m_blnSaved = false;
};

// Makes the window available to the command dispatcher.
void LIB_RegisterFinalDealWindow();
