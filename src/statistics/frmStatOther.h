#pragma once
// The yearly order lists grouped by the country, language or publisher of the title or by
// its frequency: a heading row per group with its count, then its order items; printed
// through the print workbench.

#include "statistics/StatFilterBoxes.h"
#include "statistics/StatOtherData.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class SpdGrid;

class frmStatOther : public QDialog
{
    Q_OBJECT
public:
    explicit frmStatOther(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    QComboBox *cmbYear = nullptr;
    QComboBox *cmbPubl = nullptr;
    QComboBox *cmbCond = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    SpdGrid *spdTotal = nullptr;
    QLabel *lblRemark = nullptr;

    void cmdPreview_Click();
    void cmdPrint_Click();

private:
    void subFillCondList();

    StatFilterBoxes m_filters;
};
