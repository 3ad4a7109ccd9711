/*
 * Edits one subscriber in two grids, fund lines and distribution places, and gives the whole input
 * to udtSaveSubscriber in one piece. LIB_OpenSubscriberEditor sets the key fields, then subLoad
 * fills the controls, the grid handlers keep the rows in order, and cmdOk_Click saves what udtEdit
 * collects. The last row of each grid is a blank entry row that is not part of the input. Place
 * rows are hidden rather than deleted, because the row number also leads to the slots of
 * m_strOldDistLoca and m_strNewDistLoca.
 */
#include "checkin/frmNewSubInfo.h"

#include "checkin/frmNewCheck.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/QKBaseData.h"
#include "foundation/TextHelpers.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kRemoveMark = QStringLiteral("×");

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

SpdCellFormat numberFormat(int decimals, double minimum, double maximum)
{
    SpdCellFormat f;
    f.type = SpdCellType::Number;
    f.decimals = decimals;
    f.minimum = minimum;
    f.maximum = maximum;
    return f;
}

// A copies cell: any key is taken, and what is no whole number of the range is refused,
// with a word, when the edit ends.
constexpr int kMinCopies = 1, kMaxCopies = 99;
SpdCellFormat copiesFormat()
{
    SpdCellFormat f = numberFormat(0, kMinCopies, kMaxCopies);
    f.keysChecked = false;
    return f;
}

SpdCellFormat textFormat(int maxLength)
{
    SpdCellFormat f;
    f.type = SpdCellType::Text;
    f.maxLength = maxLength;
    return f;
}

// Captions go into row 0 of the grid; columns count from 1 and the list from 0.
void heads(SpdGrid *g, const QStringList &captions)
{
    g->setMaxCols(int(captions.size()));
    for (int c = 1; c <= captions.size(); ++c)
        g->setText(c, 0, captions[c - 1]);
}

// The remove button on every row but the entry row.
void setButtons(SpdGrid *g, int col)
{
    // Run again after every change of the row count, since the former entry row needs its button.
    // With 3 rows, rows 1 and 2 get one and row 3 stays plain.
    for (int r = 1; r <= g->maxRows(); ++r) {
        const bool entry = r == g->maxRows();
        g->setCellType(col, r, entry ? SpdCellType::Static : SpdCellType::Button);
        g->setText(col, r, entry ? QString() : kRemoveMark);
    }
}

// Joins a column into the tab-separated text that the grid's list cells take. The row order is
// kept, so a list index picked in a cell is also the row of the result.
QString listOf(const DbResult &rows, int col)
{
    QString list;
    for (int r = 0; r < rows.rowCount; ++r)
        list += rows.text(col, r) + u'\t';
    return list;
}

} // namespace

frmNewSubInfo::frmNewSubInfo(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewSubInfo"));
    setWindowTitle(QStringLiteral("订户信息"));
    cmbLoca = named(new QComboBox, "cmbLoca");
    txtQty = named(new QLineEdit, "txtQty");
    // Shows the stored total that subLoad puts in; udtEdit does not pass it on.
    txtQty->setReadOnly(true);
    txtRegion = named(new QLineEdit, "txtRegion");
    txtRegion->setMaxLength(20);
    txtRemark = named(new QLineEdit, "txtRemark");
    txtRemark->setMaxLength(200);
    spdFund = named(new SpdGrid, "spdFund");
    spdDistLoca = named(new SpdGrid, "spdDistLoca");
    cmdOk = named(new QPushButton(QStringLiteral("确认(&O)")), "cmdOk");
    cmdCancel = named(new QPushButton(QStringLiteral("取消(&C)")), "cmdCancel");
    cmdOk->setDefault(true);

    auto *frame = named(new QGroupBox(QStringLiteral("订户信息")), "fraSubInfo");
    auto *g = new QGridLayout(frame);
    g->addWidget(new QLabel(QStringLiteral("订户：")), 0, 0);
    g->addWidget(cmbLoca, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("复本数：")), 0, 2);
    g->addWidget(txtQty, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("订购区间：")), 1, 0);
    g->addWidget(txtRegion, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("订户说明：")), 1, 2);
    g->addWidget(txtRemark, 1, 3);
    g->addWidget(spdFund, 2, 0, 1, 4);
    g->addWidget(spdDistLoca, 3, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *top = new QVBoxLayout(this);
    top->addWidget(frame);
    top->addLayout(buttons);
    resize(640, 480);

    heads(spdFund,
        { QStringLiteral("经费来源"), QStringLiteral("复本数"), QStringLiteral("金额"),
            QStringLiteral("经费说明"), QString() });
    spdFund->setColWidth(kFundSrc, 16);
    spdFund->setColWidth(kFundRemark, 20);
    spdFund->setColWidth(kFundDel, 3);
    heads(spdDistLoca,
        { QStringLiteral("分配地"), QStringLiteral("分配数"), QStringLiteral("排架号"), QString() });
    spdDistLoca->setColWidth(kDistLoca, 16);
    spdDistLoca->setColWidth(kDistLabel, 20);
    spdDistLoca->setColWidth(kDistDel, 3);

    // activated comes only from a choice of the user, so subLoad has to call cmbLoca_Click itself
    // after setting the index.
    connect(cmbLoca, &QComboBox::activated, this, [this](int index) { cmbLoca_Click(index); });
    connect(spdFund, &SpdGrid::comboSelChanged, this, [this](int col, int row) { onFundPicked(col, row); });
    connect(
        spdFund, &SpdGrid::buttonClicked, this, [this](int col, int row, bool) { onFundButton(col, row); });
    connect(
        spdDistLoca, &SpdGrid::comboSelChanged, this, [this](int col, int row) { onPlacePicked(col, row); });
    connect(spdDistLoca, &SpdGrid::buttonClicked, this,
        [this](int col, int row, bool) { onPlaceButton(col, row); });
    // The subscriber's name is read when the refusal happens, so the message names the present
    // choice.
    connect(spdFund, &SpdGrid::editRefused, this, [this](int col, int, const QString &typed) {
        if (col == kFundQty)
            refuseCopies(QStringLiteral("订户【%1】的复本数").arg(cmbLoca->currentText()), typed);
    });
    connect(spdDistLoca, &SpdGrid::editRefused, this, [this](int col, int row, const QString &typed) {
        if (col == kDistQty)
            refuseCopies(QStringLiteral("订户【%1】在分配地【%2】的分配数")
                             .arg(cmbLoca->currentText(), spdDistLoca->text(kDistLoca, row)),
                typed);
    });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Formats are set with row -1 for the column as a whole, but the list entries are given row by
// row. `rows` includes the entry row, so it must be at least 1.
void frmNewSubInfo::setFundRows(int rows)
{
    spdFund->setMaxRows(rows);
    spdFund->setCellType(kFundSrc, -1, SpdCellType::List);
    spdFund->setCellFormat(kFundQty, -1, copiesFormat());
    spdFund->setCellFormat(kFundAmt, -1, numberFormat(2, 0, 999999999.99));
    spdFund->setCellFormat(kFundRemark, -1, textFormat(255));
    for (int r = 1; r <= rows; ++r)
        spdFund->setListItems(kFundSrc, r, m_strFundList);
    setButtons(spdFund, kFundDel);
}

void frmNewSubInfo::setPlaceRows(int rows)
{
    spdDistLoca->setMaxRows(rows);
    spdDistLoca->setCellType(kDistLoca, -1, SpdCellType::List);
    spdDistLoca->setCellFormat(kDistQty, -1, copiesFormat());
    spdDistLoca->setCellFormat(kDistLabel, -1, textFormat(50));
    for (int r = 1; r <= rows; ++r)
        spdDistLoca->setListItems(kDistLoca, r, m_strLocaList);
    setButtons(spdDistLoca, kDistDel);
}

// The key fields and m_intType must be set before this runs. The grids start with one row each,
// the entry row, and a new subscriber needs nothing further.
void frmNewSubInfo::subLoad()
{
    cmbLoca->clear();
    for (int r = 0; r < g_varLocations.rowCount; ++r)
        cmbLoca->addItem(g_varLocations.text(1, r));
    m_strLocaList = listOf(g_varLocations, 1);
    cmbLoca->setCurrentIndex(-1);
    m_strOldDistLoca.clear();
    m_strNewDistLoca.clear();
    m_intStoredPlaces = 0;
    m_strFundList.clear();
    setFundRows(1);
    setPlaceRows(1);
    if (m_intType != 2)
        return;
    // Read into a local first, so that a failed read does not disturb m_varStored.
    StoredSubscriber read;
    if (intLoadSubscriber({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_strLocaCode, read) != 0) {
        LIB_ShowError();
        return;
    }
    m_varStored = read;
    // This comes before the fund rows are filled, for two reasons: cmbLoca_Click loads the fund
    // sources that the rows below are looked up in, and it cuts the fund grid back to one row,
    // which would wipe rows already filled.
    if (read.Sub.rowCount == 1) {
        const int index = intGetLocaIndex(m_strLocaCode);
        cmbLoca->setCurrentIndex(index);
        cmbLoca_Click(index);
        // A change keeps its subscriber: the location is part of the key that the stored rows were
        // read by.
        cmbLoca->setEnabled(false);
        txtQty->setText(read.Sub.text(0, 0));
        txtRegion->setText(read.Sub.text(1, 0));
        txtRemark->setText(read.Sub.text(2, 0));
    }
    const DbResult &funds = read.Funds;
    // One row more than stored, for the entry row: 2 fund lines give 3 grid rows. Result row r
    // goes to grid row r + 1.
    setFundRows(funds.rowCount + 1);
    for (int r = 0; r < funds.rowCount; ++r) {
        spdFund->setListIndex(kFundSrc, r + 1, intFindInArray(m_varFundSrc, funds.text(0, r)));
        spdFund->setText(kFundQty, r + 1, QString::number(funds.value(1, r).toInt()));
        spdFund->setText(kFundAmt, r + 1, QString::number(funds.value(2, r).toDouble(), 'f', 2));
        spdFund->setText(kFundRemark, r + 1, funds.text(3, r));
    }
    const DbResult &places = read.Places;
    m_intStoredPlaces = places.rowCount;
    // A subscriber stored without places gets a disabled grid, and udtEdit takes that state as the
    // sign to send no places.
    if (places.rowCount == 0) {
        spdDistLoca->setEnabled(false);
        return;
    }
    setPlaceRows(places.rowCount + 1);
    for (int r = 0; r < places.rowCount; ++r) {
        spdDistLoca->setListIndex(kDistLoca, r + 1, intGetLocaIndex(places.text(0, r)));
        spdDistLoca->setText(kDistQty, r + 1, QString::number(places.value(1, r).toInt()));
        spdDistLoca->setText(kDistLabel, r + 1, places.text(2, r));
        m_strOldDistLoca << places.text(0, r);
        m_strNewDistLoca << QString();
    }
    // The entry row gets a slot too, so both lists are as long as the grid has rows at this point.
    // Rows appended later have none, which is why the handlers compare with m_intStoredPlaces
    // before they index.
    m_strOldDistLoca << QString();
    m_strNewDistLoca << QString();
}

// The fund sources depend on the subscriber, so an index picked for the former one would point
// into another list. The grid therefore goes back to one row with no source, and only the copies,
// amount and remark of row 1 are carried over.
void frmNewSubInfo::cmbLoca_Click(int index)
{
    if (index < 0 || index >= g_varLocations.rowCount)
        return;
    DbResult sources;
    if (intLoadSubscriberFundSources(g_varLocations.text(0, index), sources) != 0) {
        LIB_ShowError();
        return;
    }
    // Both are replaced together: the list shows the names, and udtEdit uses the picked index to
    // find the code in m_varFundSrc.
    m_varFundSrc = sources;
    m_strFundList = listOf(sources, 1);
    const QString qty = spdFund->text(kFundQty, 1), amount = spdFund->text(kFundAmt, 1),
                  remark = spdFund->text(kFundRemark, 1);
    setFundRows(1);
    spdFund->setListIndex(kFundSrc, 1, -1);
    spdFund->setText(kFundQty, 1, qty);
    spdFund->setText(kFundAmt, 1, amount);
    spdFund->setText(kFundRemark, 1, remark);
}

// Only the list entries are set for the new row; the type and format of the columns are not set
// again. setButtons then gives the former entry row its remove button.
void frmNewSubInfo::appendFundRow()
{
    const int rows = spdFund->maxRows();
    spdFund->setMaxRows(rows + 1);
    spdFund->setListItems(kFundSrc, rows + 1, m_strFundList);
    setButtons(spdFund, kFundDel);
}

void frmNewSubInfo::appendPlaceRow()
{
    const int rows = spdDistLoca->maxRows();
    spdDistLoca->setMaxRows(rows + 1);
    spdDistLoca->setListItems(kDistLoca, rows + 1, m_strLocaList);
    setButtons(spdDistLoca, kDistDel);
}

// Picking a source in the entry row turns it into a fund line with 1 copy and amount 0, and a new
// entry row follows. A pick in an earlier row only changes its source.
void frmNewSubInfo::onFundPicked(int col, int row)
{
    if (col != kFundSrc || row != spdFund->maxRows())
        return;
    spdFund->setText(kFundQty, row, QStringLiteral("1"));
    spdFund->setText(kFundAmt, row, QStringLiteral("0"));
    appendFundRow();
}

void frmNewSubInfo::onFundButton(int col, int row)
{
    if (col != kFundDel || row >= spdFund->maxRows())
        return;
    // A fund row has no slot tied to its number, so it can really be deleted; the row count is
    // then lowered by the same one row.
    spdFund->deleteRows(row);
    spdFund->setMaxRows(spdFund->maxRows() - 1);
    setButtons(spdFund, kFundDel);
}

// Asks for the stored place, not the one now shown in the cell, because the received copies still
// stand at the old place until the save.
int frmNewSubInfo::intReceivedAtRow(int row)
{
    int count = 0;
    if (intReceivedAtPlace({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_strLocaCode,
            m_strOldDistLoca.value(row - 1), count)
        != 0) {
        LIB_ShowError();
        return -1;
    }
    return count;
}

// In the entry row a pick starts a new place with 1 copy. In a stored row it may replace a place
// that has received copies, and those then need a new place.
void frmNewSubInfo::onPlacePicked(int col, int row)
{
    if (col != kDistLoca)
        return;
    if (row == spdDistLoca->maxRows()) {
        spdDistLoca->setText(kDistQty, row, QStringLiteral("1"));
        appendPlaceRow();
        return;
    }
    if (m_intType != 2 || row > m_intStoredPlaces)
        return;
    const int received = intReceivedAtRow(row);
    // Covers both a count of 0, where there is nothing to move, and -1, where the failure was
    // already reported.
    if (received <= 0)
        return;
    const int index = spdDistLoca->listIndex(kDistLoca, row);
    const QString chosen = index >= 0 ? g_varLocations.text(0, index) : QString();
    // If stored place A has 3 received copies, picking B records B as their target; picking A
    // again empties the slot, so no move is left.
    m_strNewDistLoca[row - 1] = chosen != m_strOldDistLoca[row - 1] ? chosen : QString();
}

void frmNewSubInfo::onPlaceButton(int col, int row)
{
    if (col != kDistDel || row >= spdDistLoca->maxRows())
        return;
    // Rows past m_intStoredPlaces were added in this session and have no stored place to ask
    // about. For a stored one, a failed count also stops the removal, since the copies there are
    // then unknown.
    if (m_intType == 2 && row <= m_intStoredPlaces) {
        const int received = intReceivedAtRow(row);
        if (received < 0)
            return;
        if (received > 0) {
            message(QStringLiteral("该分配地已有签收信息，不能删除。"));
            return;
        }
    }
    // Deleting would shift the rows below, and row 3 would then use the slots of row 2. udtEdit
    // skips hidden rows instead.
    spdDistLoca->setRowHidden(row, true);
}

void frmNewSubInfo::refuseCopies(const QString &whose, const QString &typed)
{
    message(LIB_CopiesRefusedText(whose, typed, kMinCopies, kMaxCopies));
}

void frmNewSubInfo::message(const QString &text)
{
    platform::showMessageBox(platform::MsgIcon::Warning, text, windowTitle(), platform::MsgButtons::Ok);
}

// For a change the key given by the caller counts, whatever the box shows; for a new subscriber
// the code comes from the picked row, or is empty if none is picked.
QString frmNewSubInfo::chosenLocation() const
{
    if (m_intType == 2)
        return m_strLocaCode;
    const int index = cmbLoca->currentIndex();
    return index >= 0 && index < g_varLocations.rowCount ? g_varLocations.text(0, index) : QString();
}

// Collects without judging: a missing source or place goes in as an empty code and the copies as
// typed, and udtSaveSubscriber answers with a refusal if it does not accept them.
SubscriberEdit frmNewSubInfo::udtEdit() const
{
    SubscriberEdit e;
    e.IsNew = m_intType != 2;
    e.Line = { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    e.Location = chosenLocation();
    e.Region = txtRegion->text();
    e.Remark = txtRemark->text();
    for (int r = 1; r < spdFund->maxRows(); ++r) {
        const int index = spdFund->listIndex(kFundSrc, r);
        e.Funds << SubFundEdit { index >= 0 ? m_varFundSrc.text(0, index) : QString(),
            spdFund->text(kFundQty, r), spdFund->text(kFundAmt, r), spdFund->text(kFundRemark, r) };
    }
    e.PlacesEnabled = spdDistLoca->isEnabled();
    if (e.PlacesEnabled) {
        // Counts hidden rows as well, while Places takes only the visible ones: 3 places with one
        // removed give PlaceRows 3 and 2 entries.
        e.PlaceRows = spdDistLoca->maxRows() - 1;
        for (int r = 1; r < spdDistLoca->maxRows(); ++r) {
            if (spdDistLoca->rowHidden(r))
                continue;
            const int index = spdDistLoca->listIndex(kDistLoca, r);
            e.Places << SubPlaceEdit { index >= 0 ? g_varLocations.text(0, index) : QString(),
                spdDistLoca->text(kDistQty, r), spdDistLoca->text(kDistLabel, r) };
        }
    }
    // All stored places are listed, including those whose row is now hidden; a move is added only
    // where a target was recorded.
    for (int s = 0; s < m_intStoredPlaces; ++s) {
        e.StoredPlaces << m_strOldDistLoca[s];
        if (!m_strNewDistLoca[s].isEmpty())
            e.Moves << SubPlaceMove { m_strOldDistLoca[s], m_strNewDistLoca[s] };
    }
    return e;
}

// A refusal shows the message of the save, a failure the shared error state. Both leave the dialog
// open with its input, so the worker can try again.
void frmNewSubInfo::cmdOk_Click()
{
    const SubSaveResult saved = udtSaveSubscriber(udtEdit());
    if (saved.Status == SubSaveStatus::Refused) {
        message(saved.Message);
        return;
    }
    if (saved.Status == SubSaveStatus::Failed) {
        LIB_ShowError();
        return;
    }
    // Repeats the click on the active title, so that the window reads its details again after the
    // save.
    if (m_frmCheck)
        m_frmCheck->spdMarcInfo_Click(
            m_frmCheck->spdMarcInfo->activeCol(), m_frmCheck->spdMarcInfo->activeRow());
    accept();
}

// Runs the editor modally from the stack. The fields come before subLoad, which reads them; after
// a failed load the dialog still opens with what was filled.
void LIB_OpenSubscriberEditor(frmNewCheck *check, int type, const ChkLineKey &line, const QString &location)
{
    frmNewSubInfo dialog(check);
    dialog.m_intType = type;
    dialog.m_strPublcode = line.PublCode;
    dialog.m_strPeriOrdYear = line.OrdYear;
    dialog.m_strAsordNo = line.AsordNo;
    dialog.m_strLocaCode = location;
    dialog.m_frmCheck = check;
    dialog.subLoad();
    dialog.exec();
}
