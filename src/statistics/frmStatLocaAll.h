#pragma once
// The yearly distribution totals: copies and money of a year per subscriber or per
// distribution place, with a totals row, and the print workbench.

#include "statistics/StatFilterBoxes.h"
#include "statistics/StatLocaData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmStatLocaAll : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatLocaAll(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbDocType = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QRadioButton *optLoca[2] = { nullptr, nullptr };
    QPushButton *cmdTotal = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;
    SpdGrid *spdStatics = nullptr;
    QLabel *lblRemark = nullptr;

    void cmdTotal_Click();
    void cmdPrint_Click();

private:
    StatFilterBoxes m_filters;
    bool m_ran = false;
    bool m_runBySubscriber = true;
    QString m_runYear;
};
