#pragma once
// The sub-accounts window "经费使用管理": for the subscriber chosen on the left, its
// sub-accounts with balance, use flag and responsible worker; a sub-account opened in a
// fund source, marked in or out of use, deleted while nothing names it, and the list
// printed. The window never changes a balance.
//
// Save and Delete act on the fund source by its code: the entries of cboFundSrc carry the
// codes of the fund sources in use, and a shown sub-account whose fund source has no entry
// (one no longer in use) gets an entry of its own while it is shown.

#include "foundation/LibDb.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class SpdGrid;

// Columns of spdFund.
enum FundAcctGridCol {
    kFundAcctName = 1,
    kFundAcctBalance = 2,
    kFundAcctInUse = 3,
    kFundAcctWorker = 4,
};

class frmOptFundAcct : public QWidget
{
    Q_OBJECT
public:
    explicit frmOptFundAcct(QWidget *parent = nullptr);

    int mode() const { return m_intMode; }
    // Loads the location's sub-accounts into the grid and shows the first.
    void subGetFundSrc(const QString &strCode);

    QListWidget *lstLoca;
    SpdGrid *spdFund;
    QGroupBox *fraBack;
    QComboBox *cboFundSrc;
    QLineEdit *txtLeft;
    QCheckBox *chkValid;
    QPushButton *cmdNew, *cmdOk, *cmdDelete, *cmdPrint, *cmdExit;

private:
    void Form_Load();
    void lstLoca_Click();
    void spdFund_Click(int row);
    void cmdNew_Click();
    void cmdOk_Click();
    void cmdDelete_Click();
    void cmdPrint_Click();
    void subShowFundRow(int row);
    void subSaveUseFlag(const QString &useFlag);

    // The fund sources in use, each entry carrying its code.
    void fillFundSources();
    // Selects the entry carrying the code, adding one for a fund source the list lacks.
    void selectFundSource(const QString &code, const QString &name);
    void dropExtraFundSource();
    QString strSelectedLocation() const;
    QString strSelectedFund() const;

    int m_intMode = 0;
    DbResult m_varLocaList;
    DbResult m_varFunds; // the grid's sub-accounts, data row r - 1 for grid row r
};
