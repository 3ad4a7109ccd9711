#pragma once
// The yearly order list per subscriber or per distribution place: every ordered title of a
// year with the copies and money falling to each subscriber or place, a totals row, sorting by
// a column heading, and the print workbench.

#include "statistics/StatFilterBoxes.h"
#include "statistics/StatLocaData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmStatLoca : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatLoca(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbDocType = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QComboBox *cmbLoca = nullptr;
    QRadioButton *optLoca[2] = { nullptr, nullptr };
    QPushButton *cmdTotal = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdTotal = nullptr;
    QLabel *lblRemark = nullptr;

    // the name of a frequency code, the code itself when the list has none
    static QString strGetPublFreqName(const QVariant &code);

    void subFillLocaCombo(const QString &year, const QString &publCode, bool bySubscriber);
    void cmdTotal_Click();
    void cmdPrint_Click();

private:
    bool bySubscriber() const;
    void refillLocations();
    void subStatBySubscriber();
    void subStatByDistLoca();
    void runStat(bool bySubscriber);
    void fillGrid(const std::vector<StatLocaRow> &rows, bool bySubscriber);
    void spdTotal_Click(int col, int row);

    StatFilterBoxes m_filters;
    DbResult m_varLoca;
    bool m_sortAscending = true;
    // what the run that filled the grid was for, so that its print says so
    bool m_runBySubscriber = true;
    QString m_runYear, m_runDocType, m_runLanguage;
    bool m_ran = false;
};
