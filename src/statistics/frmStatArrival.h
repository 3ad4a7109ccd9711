#pragma once
// The yearly check-in list: for one order year what was ordered and what has arrived, title
// by title and place by place (the detail sheet, optionally with the bound volumes held),
// and per order line and place its check-in state, issue counts and values (the summary
// sheet), each handed to the print workbench.

#include "statistics/StatArrivalData.h"
#include "statistics/StatFilterBoxes.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SpdGrid;

class frmStatArrival : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatArrival(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbBatch = nullptr;
    QComboBox *cmbDocType = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QCheckBox *chkDetail = nullptr;
    QCheckBox *chkShowBindInfo = nullptr;
    QPushButton *cmdStat = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdDetail = nullptr;
    SpdGrid *spdBase = nullptr;
    QLabel *lblRemark = nullptr;

    void cmdStat_Click();
    void chkDetail_Click();
    void chkShowBindInfo_Click();
    void subPrintArrival();

    // the counters of the last summary: five states, then the two value totals
    qint64 stateCount(int index) const;

private:
    void refreshBatches();
    void showChosenSheet();
    void hideBindInfo();
    // clears the detail sheet and reads the lines, issues and copies of the choice; a failure
    // is reported
    [[nodiscard]] bool readCopies(QList<ArrivalCopyRow> &copies);
    void subFillDetail(const QList<ArrivalCopyRow> &rows);
    void subFillBindInfo();
    void subStatSummary(const QList<ArrivalCopyRow> &copies);
    StatChoice choice() const;

    StatFilterBoxes m_filters;
    QList<ArrivalCopyRow> m_varCopyRows;
    QHash<QString, QString> m_varBindRows;
    ArrivalSummary m_summary;
};
