#pragma once
// The catalogue comparison "订购比较" of the order workspace, a modeless tool window: an order
// catalogue beside another order catalogue, or beside a subscription catalogue by records,
// prices or frequencies, matched by subscription number or title, each kind into its own
// result document. Confirming hides it (it comes back after a failed run); Cancel closes it.

#include "ordering/OrdCompareData.h"

#include <QDialog>

class frmOrdManager;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class frmOrdComp : public QDialog
{
public:
    explicit frmOrdComp(frmOrdManager *manager);

    QRadioButton *optComp[4] = {};
    QRadioButton *optValue[2] = {};
    QComboBox *cmbYear[2] = {}, *cmbPubl[2] = {}, *cmbCata[2] = {};
    QLabel *lblTitle[6] = {};
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;

    // The kind of result document of the chosen comparison (4, 5, 7 or 6 for index 0 to 3).
    int intChosenKind() const;
    // The choices of a side (0 or 1) as codes and batches.
    OrdCompSide udtSide(int side) const;

private:
    void subFillYears();
    void subFillPubls();
    void subClearCatas();
    void subFillCata(const QString &publCode, int side, bool asord, int yearPos);
    void optComp_Click(int index);
    void cmbPubl_Click(int index);
    void cmbYear_Click(int index);
    void cmdOk_Click();
    QString strPublCodeAt(int side) const;
    // The four comparisons of the sides as chosen, matched by subscription number (match 1)
    // or by title (0): true when the run was not completed and the dialog comes back.
    bool blnDiffComp(int match);
    bool blnPriceComp(int match);
    bool blnDiffCompAdd(int match);
    bool blnFreqComp(int match);
    bool blnRunKind(int kind, int match);

    frmOrdManager *m_manager;
};
