/*
 * Builds a window that reads its subscriber list once, at construction, and reloads the
 * sub-accounts after each change it stores. Choosing a subscriber leads to subGetFundSrc, which
 * fills m_varFunds and the grid together and shows row 1 in the edit fields. m_intMode decides
 * what saving means: 0 opens a sub-account, 1 stores the use flag of the one shown. Saving and
 * deleting take their keys from the current entries of lstLoca and cboFundSrc, not from the grid.
 */
#include "funds/frmOptFundAcct.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "funds/FundAccountData.h"
#include "platform/SpdGrid.h"
#include "printing/SimpleListPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Entry 0 heads column 1 and entry 3 column 4, so the order must follow FundAcctGridCol.
const char *const kCaptions[] = { "经费来源", "当前结余", "使用标志", "经手人" };

// An entry of cboFundSrc added for a shown sub-account whose fund source is not in use.
constexpr int kExtraEntryRole = Qt::UserRole + 1;

// The hourglass for as long as the load runs.
class WaitPointer
{
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore. The
    // destructor does it on every way out of the scope, and copying is deleted because a copy
    // would restore a second time.
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer()
    {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

} // namespace

frmOptFundAcct::frmOptFundAcct(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOptFundAcct"));
    setWindowTitle(QStringLiteral("经费使用管理"));
    // Closing the window also deletes it, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    lstLoca = new QListWidget(this);
    lstLoca->setObjectName(QStringLiteral("lstLoca"));
    lstLoca->setFixedWidth(180);
    spdFund = new SpdGrid(this);
    spdFund->setObjectName(QStringLiteral("spdFund"));
    fraBack = new QGroupBox(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));

    cboFundSrc = new QComboBox(fraBack);
    cboFundSrc->setObjectName(QStringLiteral("cboFundSrc"));
    cboFundSrc->setEditable(false);
    cboFundSrc->setMinimumContentsLength(16);
    txtLeft = new QLineEdit(fraBack);
    txtLeft->setObjectName(QStringLiteral("txtLeft"));
    txtLeft->setEnabled(false);
    chkValid = new QCheckBox(QStringLiteral("使用标志"), fraBack);
    chkValid->setObjectName(QStringLiteral("chkValid"));
    auto *fundLabel = new QLabel(QStringLiteral("经费来源："), fraBack);
    fundLabel->setBuddy(cboFundSrc);
    auto *leftLabel = new QLabel(QStringLiteral("当前结余："), fraBack);
    leftLabel->setBuddy(txtLeft);
    auto *form = new QGridLayout(fraBack);
    form->addWidget(fundLabel, 0, 0);
    form->addWidget(cboFundSrc, 0, 1);
    form->addWidget(chkValid, 0, 2);
    form->addWidget(leftLabel, 1, 0);
    form->addWidget(txtLeft, 1, 1);
    form->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    cmdNew = button("cmdNew", QStringLiteral("新增(&N)"));
    cmdOk = button("cmdOk", QStringLiteral("保存(&S)"));
    cmdDelete = button("cmdDelete", QStringLiteral("删除(&D)"));
    cmdPrint = button("cmdPrint", QStringLiteral("打印(&P)"));
    cmdExit = button("cmdExit", QStringLiteral("退出(&E)"));

    auto *right = new QVBoxLayout;
    right->addWidget(spdFund, 1);
    right->addWidget(fraBack);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lstLoca);
    layout->addLayout(right, 1);
    resize(640, 420);

    spdFund->setMaxCols(kFundAcctWorker);
    for (int c = kFundAcctName; c <= kFundAcctWorker; ++c)
        spdFund->setText(c, 0, QString::fromUtf8(kCaptions[c - 1]));
    spdFund->setCellType(kFundAcctInUse, -1, SpdCellType::Check);
    spdFund->setColWidth(kFundAcctName, 20);
    spdFund->setColWidth(kFundAcctBalance, 12);
    spdFund->setColWidth(kFundAcctWorker, 10);
    spdFund->setRowHeadersAutoNumber(true);

    // Row -1 means that no subscriber is current, and there is nothing to load then.
    connect(lstLoca, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            lstLoca_Click();
    });
    connect(spdFund, &SpdGrid::clicked, this, [this](int, int row) { spdFund_Click(row); });
    // toggled also fires when code changes the tick, not only on a user's click. Methods that set
    // chkValid and want Save disabled must therefore disable cmdOk after setting the tick.
    connect(chkValid, &QCheckBox::toggled, this, [this] { cmdOk->setEnabled(true); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { LIB_UnloadWidget(this); });
    // Runs after the connections because it selects the first subscriber, and it is
    // currentRowChanged that loads that subscriber's sub-accounts.
    Form_Load();
}

void frmOptFundAcct::Form_Load()
{
    spdFund->setOperationMode(SpdOpMode::Single);
    spdFund->setLockedBlock(1, 1, kFundAcctWorker, -1, true);
    m_intMode = 0;
    cmdDelete->setEnabled(false);
    cmdOk->setEnabled(false);
    cboFundSrc->setEnabled(false);
    spdFund->setMaxRows(0);
    fillFundSources();

    // Lives until the method returns, so it also covers the sub-account load that setCurrentRow(0)
    // sets off below.
    WaitPointer wait;
    if (intLoadFundSubscribers(m_varLocaList) != 0) {
        m_varLocaList = DbResult();
        LIB_ShowError();
        return;
    }
    // Items are added in data row order, which lets strSelectedLocation use the list row directly
    // as the row in m_varLocaList.
    for (int r = 0; r < m_varLocaList.rowCount; ++r)
        lstLoca->addItem(m_varLocaList.text(1, r));
    if (lstLoca->count() > 0)
        lstLoca->setCurrentRow(0);
}

void frmOptFundAcct::fillFundSources()
{
    cboFundSrc->clear();
    // Column 1 is the text shown and column 0 the code kept as the entry's data. findData and
    // currentData work on that code.
    for (int r = 0; r < g_varFundSrc.rowCount; ++r)
        cboFundSrc->addItem(g_varFundSrc.text(1, r), g_varFundSrc.text(0, r));
    if (cboFundSrc->count() > 0)
        cboFundSrc->setCurrentIndex(0);
}

void frmOptFundAcct::dropExtraFundSource()
{
    // Counts down so that removing an entry does not shift the ones still to be looked at.
    for (int i = cboFundSrc->count() - 1; i >= 0; --i)
        if (cboFundSrc->itemData(i, kExtraEntryRole).toBool()) {
            cboFundSrc->removeItem(i);
            // If the removal leaves no current entry, the first one is taken, so strSelectedFund
            // has a code as long as the list has entries.
            if (cboFundSrc->count() > 0 && cboFundSrc->currentIndex() < 0)
                cboFundSrc->setCurrentIndex(0);
        }
}

void frmOptFundAcct::selectFundSource(const QString &code, const QString &name)
{
    // The earlier extra entry goes first, so there is at most one at a time. With three sources in
    // use at indexes 0 to 2, a code not among them is added at index 3, and the next call removes
    // it again before searching.
    dropExtraFundSource();
    int entry = cboFundSrc->findData(code);
    if (entry < 0) {
        cboFundSrc->addItem(name, code);
        entry = cboFundSrc->count() - 1;
        cboFundSrc->setItemData(entry, true, kExtraEntryRole);
    }
    cboFundSrc->setCurrentIndex(entry);
}

QString frmOptFundAcct::strSelectedLocation() const
{
    const int row = lstLoca->currentRow();
    // An empty string stands for no subscriber chosen. Save and Delete test for it and do nothing.
    return row >= 0 && row < m_varLocaList.rowCount ? m_varLocaList.text(0, row) : QString();
}

QString frmOptFundAcct::strSelectedFund() const
{
    return cboFundSrc->currentIndex() >= 0 ? cboFundSrc->currentData().toString() : QString();
}

void frmOptFundAcct::lstLoca_Click()
{
    subGetFundSrc(strSelectedLocation());
}

void frmOptFundAcct::subGetFundSrc(const QString &strCode)
{
    // Loaded into a local first, so that a failed load leaves m_varFunds and the grid rows as they
    // were, still matching each other.
    DbResult rows;
    if (intLoadSubAccounts(strCode, rows) != 0) {
        LIB_ShowError();
        return;
    }
    m_varFunds = rows;
    const int n = rows.rowCount;
    spdFund->setRedraw(false);
    spdFund->setMaxRows(0);
    spdFund->setMaxRows(n);
    for (int r = 0; r < n; ++r) {
        spdFund->setText(kFundAcctName, r + 1, rows.text(kSubAcctFundName, r));
        spdFund->setText(kFundAcctBalance, r + 1, strBalanceText(rows.value(kSubAcctBalance, r).toDouble()));
        spdFund->setCellAlignment(kFundAcctBalance, r + 1, Qt::AlignRight | Qt::AlignVCenter);
        // The flag becomes 1 only when it equals kSubAcctInUse; other values show as not in use.
        // subShowFundRow reads this 1 back from the cell.
        spdFund->setValue(kFundAcctInUse, r + 1, rows.text(kSubAcctUseFlag, r) == kSubAcctInUse ? 1 : 0);
        spdFund->setText(kFundAcctWorker, r + 1, rows.text(kSubAcctWorker, r));
    }
    spdFund->setRedraw(true);
    if (n == 0) {
        cboFundSrc->setEnabled(false);
        cmdOk->setEnabled(false);
        cmdDelete->setEnabled(false);
        return;
    }
    LIB_PickGridRow(spdFund, 1);
    subShowFundRow(1);
    cmdDelete->setEnabled(true);
    chkValid->setEnabled(true);
    // The fund source is the key of the sub-account shown, so it can be chosen only after
    // cmdNew_Click opens the box.
    cboFundSrc->setEnabled(false);
    cmdOk->setEnabled(false);
    m_intMode = 1;
}

void frmOptFundAcct::subShowFundRow(int row)
{
    // Grid rows count from 1 and data rows from 0, so grid row 1 is data row 0. A row outside the
    // loaded data changes nothing.
    const int r = row - 1;
    if (r < 0 || r >= m_varFunds.rowCount)
        return;
    selectFundSource(m_varFunds.text(kSubAcctFund, r), m_varFunds.text(kSubAcctFundName, r));
    // Taken from the grid cell, so the field shows the balance exactly as strBalanceText formatted
    // it.
    txtLeft->setText(spdFund->text(kFundAcctBalance, row));
    chkValid->setChecked(spdFund->value(kFundAcctInUse, row).toInt() == 1);
    m_intMode = 1;
    chkValid->setEnabled(true);
    cmdDelete->setEnabled(true);
    // Must stay after setChecked: moving from a sub-account in use to one that is not toggles the
    // tick, which enables Save through the connection made in the constructor.
    cmdOk->setEnabled(false);
}

void frmOptFundAcct::spdFund_Click(int row)
{
    // Row 0 holds the headings, so a click there is ignored.
    if (row >= 1 && row <= spdFund->maxRows())
        subShowFundRow(row);
}

void frmOptFundAcct::cmdNew_Click()
{
    // Takes out the entry of a fund source no longer in use, so that a new sub-account can be
    // opened only in one that fillFundSources listed.
    dropExtraFundSource();
    cboFundSrc->setEnabled(true);
    m_intMode = 0;
    cmdOk->setEnabled(true);
    // The tick is for display here: cmdOk_Click does not read it in mode 0, which is why the box
    // is disabled.
    chkValid->setChecked(true);
    chkValid->setEnabled(false);
}

void frmOptFundAcct::cmdOk_Click()
{
    const QString location = strSelectedLocation(), fund = strSelectedFund();
    // no subscriber or no fund source chosen: nothing to store
    if (location.isEmpty() || fund.isEmpty())
        return;
    if (m_intMode == 0) {
        // A failed opening returns without a reload, so the chosen fund source and mode 0 stay in
        // place for another try.
        if (intOpenSubAccount(fund, location, LIB_GetEnv(4).toString()) != 0) {
            LIB_ShowError();
            return;
        }
    } else {
        subSaveUseFlag(chkValid->isChecked() ? kSubAcctInUse : kSubAcctNotInUse);
    }
    // The reload shows the first sub-account and, if there is one, sets mode 1, which ends the
    // entry of a new one. After a flag change it runs even if the save failed, putting the stored
    // flag back on screen.
    subGetFundSrc(location);
}

void frmOptFundAcct::subSaveUseFlag(const QString &useFlag)
{
    if (intSaveSubAcctUseFlag(strSelectedFund(), strSelectedLocation(), useFlag) != 0)
        LIB_ShowError();
}

// Tries a real delete first. If that fails because the sub-account is still referred to, it offers
// to mark it as not in use instead; other failures are just reported.
void frmOptFundAcct::cmdDelete_Click()
{
    const QString location = strSelectedLocation(), fund = strSelectedFund();
    if (location.isEmpty() || fund.isEmpty())
        return;
    // Only the answer 1 goes on; any other leaves the sub-account alone.
    if (LIB_MsgBox(QStringLiteral("QCM003")) != 1)
        return;
    if (intDeleteSubAccount(fund, location) == 0) {
        subGetFundSrc(location);
        return;
    }
    // Only a sub-account that other rows still name can be set aside instead.
    if (!blnStillReferredTo()) {
        LIB_ShowError();
        return;
    }
    // The failed delete now leads to a question instead of an error message, so its error state is
    // cleared before going on.
    LIB_ClearErrState();
    if (LIB_MsgBox(QStringLiteral("WCF007")) != 1)
        return;
    subSaveUseFlag(kSubAcctNotInUse);
    subGetFundSrc(location);
}

void frmOptFundAcct::cmdPrint_Click()
{
    LIB_PrintCodeGrid(*spdFund, QStringLiteral("经费使用"));
}
