/*
 * Compares two sides, each chosen by publisher, batch and year, under one match key and an
 * optional extra condition. A confirmed choice goes one of two ways: the record comparison runs
 * three queries and appends a headed group for each to the list grid, while the price comparison
 * runs one query and hands its rows to a result form docked in the owner window. Both ways read
 * their rows into m_varCompResult, so each result has to be shown before the next query overwrites
 * it. The groups also share m_intListRows, the last grid row in use, and therefore have to be
 * added in sequence.
 */
#include "catalog/frmCataAsordComp.h"

#include "catalog/CompareGroups.h"
#include "catalog/frmCataCompPriceResult.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/QKBaseData.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kAny = QStringLiteral("<不定>");
const QString kCompList = QStringLiteral("ASORD_COMP_LIST");
const QString kPriceResult = QStringLiteral("PRICE_COMP_RESULT");

// A QPointer becomes null by itself when the dialog is destroyed, be it through closeEvent or
// along with its owner, so shared() can test it and build a new dialog.
QPointer<frmCataAsordComp> s_shared;

QComboBox *dropDown(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    return box;
}

void fillList(QComboBox *box, const QStringList &items)
{
    box->clear();
    box->addItem(kAny);
    box->addItems(items);
    box->setCurrentIndex(0);
}

} // namespace

// The owner counts only when the dialog is built; while one exists, a call returns it with the
// owner it already has.
frmCataAsordComp *frmCataAsordComp::shared(frmCataLog *owner)
{
    if (!s_shared)
        s_shared = new frmCataAsordComp(owner);
    return s_shared;
}

frmCataAsordComp::frmCataAsordComp(frmCataLog *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmCataAsordComp"));
    setWindowTitle(QStringLiteral("征订比较"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    auto *sides = new QGroupBox(QStringLiteral("比较项目选择"), this);
    auto *grid = new QGridLayout(sides);
    // Each entry points to the member that receives its box, so the loop can both create the box
    // and store it. The label goes into column col and the box beside it: cmbDesYear has its label
    // in column 2 and its box in column 3.
    const struct
    {
        QComboBox **box;
        const char *name, *label;
        int row, col;
    } combos[] = { { &cmbSrcPublisher, "cmbSrcPublisher", "发行商(1)：", 0, 0 },
        { &cmbSrcYear, "cmbSrcYear", "年度批次(1)：", 1, 0 }, { &cmbYear, "cmbYear", "年度(1)：", 2, 0 },
        { &cmbDesPublisher, "cmbDesPublisher", "发行商(2)：", 0, 2 },
        { &cmbDesYear, "cmbDesYear", "年度批次(2)：", 1, 2 }, { &cmbYear2, "cmbYear2", "年度(2)：", 2, 2 } };
    for (const auto &c : combos) {
        *c.box = dropDown(sides, c.name);
        grid->addWidget(new QLabel(QString::fromUtf8(c.label), sides), c.row, c.col);
        grid->addWidget(*c.box, c.row, c.col + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    top->addWidget(sides);
    auto *options = new QHBoxLayout;
    // Radio buttons exclude each other within one parent, so the two group boxes keep the kind of
    // comparison and the match key independent.
    auto *kind = new QGroupBox(QStringLiteral("比较类型选择"), this);
    auto *kindRows = new QVBoxLayout(kind);
    const char *const kinds[2] = { "征订记录差异比较", "征订价格差异比较" };
    for (int i = 0; i < 2; ++i) {
        optCompType[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kind);
        optCompType[i]->setObjectName(QStringLiteral("optCompType_%1").arg(i));
        kindRows->addWidget(optCompType[i]);
    }
    optCompType[0]->setChecked(true);
    auto *cond = new QGroupBox(QStringLiteral("匹配选项"), this);
    auto *condRows = new QVBoxLayout(cond);
    const char *const conds[3] = { "征订号", "刊名", "ISSN号" };
    for (int i = 0; i < 3; ++i) {
        optCond[i] = new QRadioButton(QString::fromUtf8(conds[i]), cond);
        optCond[i]->setObjectName(QStringLiteral("optCond_%1").arg(i));
        condRows->addWidget(optCond[i]);
    }
    optCond[0]->setChecked(true);
    options->addWidget(kind, 1);
    options->addWidget(cond, 1);
    top->addLayout(options);
    auto *more = new QHBoxLayout;
    cmbMarcIndex = dropDown(this, "cmbMarcIndex");
    txtMarc = new QLineEdit(this);
    txtMarc->setObjectName(QStringLiteral("txtMarc"));
    more->addWidget(cmbMarcIndex);
    more->addWidget(txtMarc, 1);
    top->addLayout(more);
    auto *buttons = new QHBoxLayout;
    cmdMore = new QPushButton(QStringLiteral("更多条件>>"), this);
    cmdMore->setObjectName(QStringLiteral("cmdMore"));
    cmdCompare = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdCompare->setObjectName(QStringLiteral("cmdCompare"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(cmdMore);
    buttons->addStretch(1);
    // cmdMore is already placed left of the stretch, so here it only loses its auto-default. With
    // no auto-default button left, Enter in txtMarc does not start a comparison.
    for (QPushButton *b : { cmdMore, cmdCompare, cmdCancel }) {
        b->setAutoDefault(false);
        if (b != cmdMore)
            buttons->addWidget(b);
    }
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The activated signal comes from a choice by the user, not from setCurrentIndex, so filling
    // the boxes in code does not set off a batch look-up.
    connect(cmbSrcPublisher, &QComboBox::activated, this,
        [this] { choosePublisher(cmbSrcPublisher, cmbSrcYear); });
    connect(cmbDesPublisher, &QComboBox::activated, this,
        [this] { choosePublisher(cmbDesPublisher, cmbDesYear); });
    connect(cmdMore, &QPushButton::clicked, this, [this] {
        m_blnMoreCond = !m_blnMoreCond;
        subShowMoreCond(m_blnMoreCond);
    });
    connect(cmdCompare, &QPushButton::clicked, this, [this] { compare(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { hide(); });

    subFillPublisher();
    subFillMarcIndex();
    subFillYear();
    subInitBatchCombo();
    m_blnMoreCond = false;
    subShowMoreCond(false);
}

void frmCataAsordComp::closeEvent(QCloseEvent *event)
{
    // The base class comes first because it may ignore the event. deleteLater waits for the event
    // loop, so the dialog still exists while this handler finishes. Cancel calls hide() and does
    // not come through here.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        deleteLater();
}

void frmCataAsordComp::subFillPublisher()
{
    // The load fills the global table g_varPublisher, whose column 1 supplies the names below.
    // After a failure both boxes stay as they were.
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return;
    }
    QStringList names;
    for (int r = 0; r < g_varPublisher.rowCount; ++r)
        names << g_varPublisher.text(1, r);
    fillList(cmbSrcPublisher, names);
    fillList(cmbDesPublisher, names);
}

void frmCataAsordComp::subFillMarcIndex()
{
    cmbMarcIndex->clear();
    // compare() passes the index of the chosen entry to the query builders, not its text, so the
    // order of these entries matters: 刊名 is 1.
    cmbMarcIndex->addItems({ QStringLiteral("征订号"), QStringLiteral("刊名"), QStringLiteral("出版社"),
        QStringLiteral("出版年") });
    cmbMarcIndex->setCurrentIndex(0);
}

void frmCataAsordComp::subFillYear()
{
    QStringList years;
    if (intLoadCompYears(years) < 0) {
        LIB_ShowError();
        return;
    }
    fillList(cmbYear, years);
    fillList(cmbYear2, years);
}

void frmCataAsordComp::subInitBatchCombo()
{
    fillList(cmbDesYear, {});
    fillList(cmbSrcYear, {});
}

void frmCataAsordComp::subShowMoreCond(bool more)
{
    cmbMarcIndex->setVisible(more);
    txtMarc->setVisible(more);
    cmdMore->setText(more ? QStringLiteral("更少条件<<") : QStringLiteral("更多条件>>"));
    // the fixed-size layout makes the dialog one row taller or lower
}

void frmCataAsordComp::choosePublisher(QComboBox *publisher, QComboBox *batches)
{
    if (publisher->currentText().trimmed() == kAny) {
        batches->setCurrentIndex(0);
        return;
    }
    QStringList found;
    // a failing look-up leaves the batch list as it was
    if (intLoadCompBatches(strGetPublCode(publisher->currentText()), found) < 0) {
        LIB_ClearErrState();
        return;
    }
    fillList(batches, found);
}

void frmCataAsordComp::compare()
{
    const CompSide first { cmbSrcPublisher->currentText(), cmbSrcYear->currentText(),
        cmbYear->currentText() };
    const CompSide second { cmbDesPublisher->currentText(), cmbDesYear->currentText(),
        cmbYear2->currentText() };
    // As long as all boxes show kAny the two sides do not differ, and the dialog stays open after
    // the message so that the choice can be changed.
    if (first == second) {
        platform::showMessageBox(platform::MsgIcon::Information, QStringLiteral("请选择不同目录进行比较!"),
            QStringLiteral("期刊征订目录"));
        return;
    }
    hide();
    // The index of the checked button is itself the match code, so the order of the buttons set up
    // in the constructor must agree with the codes the query builders expect.
    int match = kCompByNo;
    for (int i = 0; i < 3; ++i)
        if (optCond[i]->isChecked())
            match = i;
    // The flag is used because isVisible() would be false for cmbMarcIndex once the dialog is
    // hidden. With the extra row closed the index is -1, whatever txtMarc still contains.
    const int extra = m_blnMoreCond ? cmbMarcIndex->currentIndex() : -1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (optCompType[0]->isChecked())
        recordComparison(first, second, match, extra);
    else
        priceComparison(first, second, match, extra);
    // Failed queries return normally from both comparisons, so the wait cursor set above is taken
    // off in that case too.
    QApplication::restoreOverrideCursor();
}

void frmCataAsordComp::recordComparison(const CompSide &first, const CompSide &second, int match, int extra)
{
    frmCataList *list = m_owner->ShowListForm(kCompList, QStringLiteral("征订记录差异比较"));
    // subShowGroup takes its grid from this member, so it must be set before the first group is
    // shown.
    m_owner->m_frmCurCataList = list;
    list->blnIsCompare = true;
    list->spdBookInfo->setMaxRows(0);
    // Has to go together with emptying the grid: a row number left from an earlier comparison
    // would place the first header behind rows that are gone.
    m_intListRows = 0;
    const QStringList sql = strRecordCompareSql(first, second, match, extra, txtMarc->text());
    // The order must match that of the statements in sql: only in the first side, in both, only in
    // the second.
    const std::function<void(const DbResult &)> show[3] = {
        [this](const DbResult &rows) { subShowLessThan(rows); },
        [this](const DbResult &rows) { subShowEqual(rows); },
        [this](const DbResult &rows) { subShowMoreThan(rows); },
    };
    for (int i = 0; i < 3; ++i) {
        g_strSQL = sql[i];
        // A failing query ends the comparison, but groups already added stay in the list.
        if (LIB_DB_SelectEx(g_strSQL, m_varCompResult) < 0) {
            LIB_ShowError();
            return;
        }
        show[i](m_varCompResult);
    }
}

void frmCataAsordComp::subShowLessThan(const DbResult &rows)
{
    subShowGroup(QStringLiteral("前者有后者没有的记录["), rows);
}

void frmCataAsordComp::subShowEqual(const DbResult &rows)
{
    subShowGroup(QStringLiteral("两者都有的记录["), rows);
}

void frmCataAsordComp::subShowMoreThan(const DbResult &rows)
{
    subShowGroup(QStringLiteral("后者有前者没有的记录["), rows);
}

void frmCataAsordComp::subShowGroup(const QString &caption, const DbResult &rows)
{
    SpdGrid &grid = *m_owner->m_frmCurCataList->spdBookInfo;
    SpdRedrawGuard noDraw(grid);
    const int n = rows.rowCount;
    // The caption arrives with an open bracket, closed here after the count. The first group finds
    // m_intListRows at 0, so its header is appended as row 1; with 3 records the grid ends at row
    // 4 and the next header becomes row 5. A group without records consists of its header alone.
    const int header = intInsertGroupHeader(grid, caption + QString::number(n) + u']', m_intListRows);
    // Works because the header is the last row at this point; with a header further up, this would
    // set the grid's size without regard to the rows below it.
    grid.setMaxRows(header + n);
    grid.setColHidden(1, false);
    grid.setColHidden(2, false);
    for (int r = 0; r < n; ++r) {
        const int row = header + 1 + r;
        grid.setText(1, row, strGetPublName(rows.text(0, r)));
        // Result columns 1 to 6 move one to the right, into grid columns 2 to 7. Columns 0, 7 and
        // 8 hold codes that are turned into names, so the column order of the three queries must
        // stay in step with this mapping.
        for (int c = 1; c <= 6; ++c)
            grid.setText(c + 1, row, rows.text(c, r));
        grid.setText(8, row, strGetCountryName(rows.text(7, r)));
        grid.setText(9, row, strGetLangName(rows.text(8, r)));
        grid.setText(10, row, rows.text(9, r));
    }
    // The loop above fills columns 1 to 10 and has nothing for these two.
    grid.setColHidden(11, true);
    grid.setColHidden(12, true);
    m_intListRows = grid.maxRows();
}

void frmCataAsordComp::priceComparison(const CompSide &first, const CompSide &second, int match, int extra)
{
    g_strSQL = strPriceCompareSql(first, second, match, extra, txtMarc->text());
    if (LIB_DB_SelectEx(g_strSQL, m_varCompResult) < 0) {
        LIB_ShowError();
        return;
    }
    subShowPriceCompResult();
}

// Shows whatever m_varCompResult holds at the time, so the price query must have run first.
void frmCataAsordComp::subShowPriceCompResult()
{
    frmCataCompPriceResult *result = frmCataCompPriceResult::shared();
    // The result form is shared, so filling it also renews a document that is already docked; that
    // one then only needs activating. A new document is added just when none with this key is
    // found.
    result->subFillGroups(m_varCompResult);
    if (DockDocument *doc = m_owner->findDocument(kPriceResult)) {
        m_owner->activate(doc);
        return;
    }
    DockDocument *doc = m_owner->addDocument(kPriceResult, QStringLiteral("征订价格差异比较"), result);
    m_owner->maximize(doc);
    m_owner->activate(doc);
}
