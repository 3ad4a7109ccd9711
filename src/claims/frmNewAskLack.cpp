/*
 * Runs a window for finding serial issues that have not arrived and claiming them from their
 * suppliers. intLoad fills the option lists, sets up the grid and then restores the saved choices.
 * A search gathers the options into a LackSearchArgs, has intSearchLack run it and turns the
 * result rows into grid texts. From then on the grid itself is the working data: recording claims,
 * printing and mailing each start from tickedRows, which reads the ticked rows back as texts.
 * Failed database calls leave their error pending, and LIB_ShowError reports it here.
 */
#include "claims/frmNewAskLack.h"

#include "claims/frmNewAslackMail.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "foundation/SearchPatterns.h"
#include "foundation/SysPara.h"
#include "foundation/TextHelpers.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"
#include "shell/CommandTable.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("订购催缺");
// Settings group shared by subSaveOptions and subRestoreOptions; under another name the choices
// already stored would no longer be found.
const QString kSection = QStringLiteral("NewAsklack");
// Entry 0 of the supplier list and of each option list except cmbNo, so position 0 there means "no
// restriction" and real rows start at position 1.
const QString kAny = QStringLiteral("<不定>");
// the search text box, which has no label of its own
const QString kSearchBox = QStringLiteral("查询内容");
// Background of the two columns the user may change, the tick and the remark.
const QColor kEditable(166, 202, 240);

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// The object name is more than a label: the option lists are saved and restored under it, so
// renaming one drops its stored choice.
QComboBox *combo(QWidget *parent, const char *name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// The list filled with "<不定>" and the names of a code list's rows.
void fillCodeList(QComboBox *box, const DbResult &codes, QString (*name)(const QString &))
{
    box->clear();
    // This extra entry shifts the list by one against its code rows: row r stands at position r +
    // 1, which codeOf undoes.
    box->addItem(kAny);
    for (int r = 0; r < codes.rowCount; ++r)
        box->addItem(name(codes.text(0, r)));
    box->setCurrentIndex(0);
}

// The code behind entry k of a list filled from a code list; empty for "<不定>".
QString codeOf(const QComboBox *box, const DbResult &codes)
{
    const int k = box->currentIndex();
    // Position 2 yields row 1. An empty list reports position -1 and so gives an empty code, the
    // same as "<不定>".
    return k >= 1 && k <= codes.rowCount ? codes.text(0, k - 1) : QString();
}

// Ties the wait cursor to a scope, so every way out of the scope restores it. Callers keep the
// scope tight around the database call, so that a message box opens with the normal cursor.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmNewAskLack::frmNewAskLack(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmNewAskLack"));
    setWindowTitle(kCaption);
    buildControls();
}

// Builds the controls only; their lists stay empty until intLoad. Object names are set along the
// way because the settings depend on some of them.
void frmNewAskLack::buildControls()
{
    fraBack[0] = new QGroupBox(QStringLiteral("查询条件"), this);
    fraBack[0]->setObjectName(QStringLiteral("fraBack_0"));
    lblTitle[0] = new QLabel(QStringLiteral("发行商：（双击显示该地全部刊）"), fraBack[0]);
    lstPubl = new QListView(fraBack[0]);
    lstPubl->setObjectName(QStringLiteral("lstPubl"));
    lstPubl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_publNames = new QStringListModel(this);
    lstPubl->setModel(m_publNames);
    picBack[0] = new QWidget(fraBack[0]);
    picBack[0]->setObjectName(QStringLiteral("picBack_0"));
    cmbYear = combo(picBack[0], "cmbYear");
    cmbLoca = combo(picBack[0], "cmbLoca");
    cmbDocType = combo(picBack[0], "cmbDocType");
    cmbGetMode = combo(picBack[0], "cmbGetMode");
    cmbNo = combo(picBack[0], "cmbNo");
    txtSearch = new OneCellBox(picBack[0]);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    // Slot 0 is a filler: lblTitle[0] sits above the supplier list and has been created already,
    // so the loop starts at 1 and the indexes of both arrays agree.
    const char *labels[] = { "", "文献类型：", "获得方式：", "订购年度：", "订户：" };
    for (int i = 1; i <= 4; ++i) {
        lblTitle[i] = new QLabel(QString::fromUtf8(labels[i]), picBack[0]);
        lblTitle[i]->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
    }
    lblTitle[0]->setObjectName(QStringLiteral("lblTitle_0"));
    auto *options = new QGridLayout(picBack[0]);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(lblTitle[3], 0, 0);
    options->addWidget(cmbYear, 0, 1);
    options->addWidget(lblTitle[4], 1, 0);
    options->addWidget(cmbLoca, 1, 1);
    options->addWidget(lblTitle[1], 2, 0);
    options->addWidget(cmbDocType, 2, 1);
    options->addWidget(lblTitle[2], 3, 0);
    options->addWidget(cmbGetMode, 3, 1);
    options->addWidget(cmbNo, 4, 0);
    options->addWidget(txtSearch, 4, 1);
    fraBack[1] = new QGroupBox(QStringLiteral("缺刊类型"), picBack[0]);
    fraBack[1]->setObjectName(QStringLiteral("fraBack_1"));
    auto *types = new QGridLayout(fraBack[1]);
    const char *typeNames[] = { "缺刊", "所有缺刊", "未签刊", "断刊" };
    for (int i = 0; i < 4; ++i) {
        // The position in typeNames is the LackShowType value, which intShowType returns as it
        // stands; the order of the names must follow that enum.
        optShowType[i] = new QRadioButton(QString::fromUtf8(typeNames[i]), fraBack[1]);
        optShowType[i]->setObjectName(QStringLiteral("optShowType_%1").arg(i));
        types->addWidget(optShowType[i], i / 2, i % 2);
        connect(optShowType[i], &QRadioButton::clicked, this, [this, i] { optShowType_Click(i); });
    }
    // Setting the state from code does not emit clicked, so optShowType_Click does not run during
    // construction, when the grid does not exist yet.
    optShowType[kShowDue]->setChecked(true);
    options->addWidget(fraBack[1], 5, 0, 1, 2);
    cmdSearch = button(picBack[0], "cmdSearch", "查询(&S)");
    options->addWidget(cmdSearch, 6, 1);
    auto *left = new QVBoxLayout(fraBack[0]);
    left->addWidget(lblTitle[0]);
    left->addWidget(lstPubl, 1);
    left->addWidget(picBack[0]);
    fraBack[0]->setFixedWidth(280);

    spdDetail = new SpdGrid(this);
    spdDetail->setObjectName(QStringLiteral("spdDetail"));
    picBack[1] = new QWidget(this);
    picBack[1]->setObjectName(QStringLiteral("picBack_1"));
    cmdSelectAll = button(picBack[1], "cmdSelectAll", "全选(&A)");
    cmdDisselect = button(picBack[1], "cmdDisselect", "全不选(&B)");
    cmdAsk = button(picBack[1], "cmdAsk", "催缺(&L)");
    cmdPrint = button(picBack[1], "cmdPrint", "打印(&P)");
    cmdSendMail = button(picBack[1], "cmdSendMail", "邮件(M)");
    cmdCancel = button(picBack[1], "cmdCancel", "退出(&E)");
    auto *bar = new QHBoxLayout(picBack[1]);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : { cmdSelectAll, cmdDisselect, cmdAsk, cmdPrint, cmdSendMail, cmdCancel })
        bar->addWidget(b);
    auto *right = new QVBoxLayout;
    right->addWidget(spdDetail, 1);
    auto *barRow = new QHBoxLayout;
    barRow->addStretch();
    barRow->addWidget(picBack[1]);
    right->addLayout(barRow);
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraBack[0]);
    top->addLayout(right, 1);

    // The double click also makes the entry current, so the search started here already uses that
    // supplier.
    connect(lstPubl, &QListView::doubleClicked, this, [this] { cmdSearch_Click(); });
    connect(txtSearch, &OneCellBox::accepted, this, [this] { cmdSearch_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
    connect(cmdDisselect, &QPushButton::clicked, this, [this] { cmdDisselect_Click(); });
    connect(cmdAsk, &QPushButton::clicked, this, [this] { cmdAsk_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdSendMail, &QPushButton::clicked, this, [this] { cmdSendMail_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

// The order matters: restored positions are checked against the length of each list, so the lists
// must be filled first. The result is 0 even if a list could not be loaded; that error has been
// shown by then.
int frmNewAskLack::intLoad()
{
    subInitLackOption();
    subSetupGrid();
    subRestoreOptions();
    LIB_InitFlexGrid(txtSearch);
    return 0;
}

// Loads the lists one after another and stops at the first database error. The lists after that
// point stay empty, which the readers of the options treat as no restriction.
void frmNewAskLack::subInitLackOption()
{
    m_publNames->setStringList({});
    m_publCodes.clear();
    for (QComboBox *box : { cmbDocType, cmbGetMode, cmbYear, cmbLoca, cmbNo })
        box->clear();
    if (intLoadPublisher(QStringLiteral("-1")) != 0) {
        LIB_ShowError();
        return;
    }
    // The names begin with "<不定>" while m_publCodes holds real suppliers only, so the name at
    // position n belongs to code n - 1.
    QStringList names { kAny };
    for (int r = 0; r < g_varPublisher.rowCount; ++r) {
        m_publCodes << g_varPublisher.text(0, r);
        names << strGetPublName(m_publCodes.last());
    }
    m_publNames->setStringList(names);
    setPublIndex(0);
    fillCodeList(cmbDocType, g_varDocType, &strGetDocTypeName);
    fillCodeList(cmbGetMode, g_varGetMode, &strGetGetModeName);
    DbResult years;
    // Only the first four characters of the order year count, so several order years of one
    // calendar year collapse into one entry, newest first.
    g_strSQL = QStringLiteral(
        "select distinct substr(peri_ord_year,1,4) as year from m_peri_ord_lst ORDER BY year desc ");
    if ((g_intRet = LIB_DB_Select(g_strSQL, years)) != 0) {
        LIB_ShowError();
        return;
    }
    cmbYear->addItem(kAny);
    for (int r = 0; r < years.rowCount; ++r)
        cmbYear->addItem(years.text(0, r));
    cmbYear->setCurrentIndex(0);
    g_strSQL = QStringLiteral("SELECT DISTINCT location FROM m_sub_ord_lst");
    if ((g_intRet = LIB_DB_Select(g_strSQL, m_varSubLocaList)) != 0) {
        LIB_ShowError();
        return;
    }
    fillCodeList(cmbLoca, m_varSubLocaList, &strGetLocaName);
    // At most 11 search paths are offered; udtSearchArgs applies the same two bounds when it turns
    // the position back into a code.
    for (int i = 0; i < g_intChkSearchPathCnt && i < 11; ++i)
        cmbNo->addItem(g_udtChkSearchPath[i].Caption);
    if (cmbNo->count() > 0)
        cmbNo->setCurrentIndex(0);
    spdDetail->setMaxRows(0);
}

void frmNewAskLack::subSetupGrid()
{
    spdDetail->setMaxCols(kLackCols);
    spdDetail->setMaxRows(0);
    const QStringList captions = LIB_LackCaptions();
    for (int c = 1; c <= kLackCols; ++c) {
        // Grid columns count from 1 and the caption list from 0, hence c - 1.
        spdDetail->setText(c, 0, captions[c - 1]);
        spdDetail->setLocked(c, -1, c != kLackTick && c != kLackRemark);
    }
    spdDetail->setCellType(kLackTick, -1, SpdCellType::Check);
    for (int c : { int(kLackTick), int(kLackRemark) })
        spdDetail->setBackColor(c, -1, kEditable);
    // Hidden columns still travel with a ticked row: cmdAsk_Click takes the issue id and the
    // location from them.
    for (int c : { int(kLackPeriId), int(kLackLocation), int(kLackMarcNo), int(kLackPublCode) })
        spdDetail->setColHidden(c, true);
    spdDetail->setColWidth(kLackTitle, 24);
    spdDetail->setSelBackColor(QColor(127, 159, 255));
    // The corner cell shows the number of rows found, so it starts at 0 and is reset whenever the
    // result is dropped.
    spdDetail->setText(0, 0, QStringLiteral("0"));
}

// Restores positions, not codes. A stored position beyond the end of its list falls back to the
// first entry: 7 in a list of 5 becomes 0. The supplier and the show type are not stored.
void frmNewAskLack::subRestoreOptions()
{
    auto store = LIB_UserSettings();
    store->beginGroup(kSection);
    for (QComboBox *box : { cmbDocType, cmbYear, cmbGetMode, cmbNo, cmbLoca }) {
        const int at = store->value(box->objectName(), 0).toInt();
        if (at >= 0 && at < box->count())
            box->setCurrentIndex(at);
        else if (box->count() > 0)
            box->setCurrentIndex(0);
    }
}

void frmNewAskLack::subSaveOptions()
{
    auto store = LIB_UserSettings();
    store->beginGroup(kSection);
    for (QComboBox *box : { cmbDocType, cmbYear, cmbGetMode, cmbNo, cmbLoca })
        store->setValue(box->objectName(), QString::number(box->currentIndex()));
}

// The exit button calls close(), so it passes through here as well and the choices are saved on
// that path too.
void frmNewAskLack::closeEvent(QCloseEvent *e)
{
    subSaveOptions();
    QWidget::closeEvent(e);
}

// Gives -1 without a current entry, 0 for "<不定>" and 1 or more for a supplier; callers tell these
// cases apart by comparing with 0.
int frmNewAskLack::intPublIndex() const
{
    const QModelIndex at = lstPubl->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void frmNewAskLack::setPublIndex(int index)
{
    lstPubl->setCurrentIndex(m_publNames->index(index, 0));
}

// For position 0 this is the text "<不定>" itself, which the printed list then carries as its
// supplier.
QString frmNewAskLack::strPublText() const
{
    const int at = intPublIndex();
    return at >= 0 ? m_publNames->stringList().value(at) : QString();
}

// Position 3 gives m_publCodes[2]. With "<不定>" or no selection the code is empty, which the search
// arguments take as no restriction.
QString frmNewAskLack::strPublCode() const
{
    const int at = intPublIndex();
    return at >= 1 ? m_publCodes.value(at - 1) : QString();
}

int frmNewAskLack::intShowType() const
{
    for (int i = 0; i < 4; ++i)
        if (optShowType[i]->isChecked())
            return i;
    return kShowDue;
}

// The search path does not count as an option, since it only says how the text is to be read. The
// -1 of an empty list counts as not chosen.
bool frmNewAskLack::blnAnyOption() const
{
    return intPublIndex() > 0 || cmbDocType->currentIndex() > 0 || cmbGetMode->currentIndex() > 0
        || cmbYear->currentIndex() > 0 || cmbLoca->currentIndex() > 0;
}

// Collects the choices only. Key and Today stay empty here; cmdSearch_Click fills them before the
// search runs.
LackSearchArgs frmNewAskLack::udtSearchArgs() const
{
    LackSearchArgs a;
    a.ShowType = intShowType();
    a.PublCode = strPublCode();
    a.DocType = codeOf(cmbDocType, g_varDocType);
    a.GetMode = codeOf(cmbGetMode, g_varGetMode);
    // The year entries are their own values, so the text is taken directly instead of through
    // codeOf.
    if (cmbYear->currentIndex() > 0)
        a.Year = cmbYear->currentText();
    a.Location = codeOf(cmbLoca, m_varSubLocaList);
    const int path = cmbNo->currentIndex();
    if (path >= 0 && path < g_intChkSearchPathCnt && path < 11)
        a.PathCode = g_udtChkSearchPath[path].Code;
    return a;
}

// Both refusals come before the grid is touched, so a refused text leaves the last result and its
// count in place. Past them the corner goes to 0, and fillGrid sets it again on success.
void frmNewAskLack::cmdSearch_Click()
{
    const QString typed = LIB_GetGridCell(txtSearch);
    if (const QString broken = LIB_SearchTextRefusal(kSearchBox, typed); !broken.isEmpty()) {
        LIB_MsgBox(broken);
        return;
    }
    LackSearchArgs args = udtSearchArgs();
    // Besides checking the text, this call writes the finished index key into args.Key.
    const QString refusal
        = strLackSearchRefusal(typed, cmbNo->currentIndex(), args.PathCode, blnAnyOption(), args.Key);
    if (!refusal.isEmpty()) {
        LIB_MsgBox(refusal);
        return;
    }
    spdDetail->setText(0, 0, QStringLiteral("0"));
    args.Today = LIB_GetEnv(1).toString();
    QVector<LackRow> rows;
    int result = 0;
    {
        BusyCursor busy;
        result = intSearchLack(args, rows);
    }
    if (result != 0) {
        LIB_ShowError(); // the grid keeps its rows, its corner shows 0
        return;
    }
    fillGrid(rows);
    // An empty result is announced for the issue searches only; for the not-checked-in search the
    // corner's 0 is the only sign.
    if (rows.isEmpty() && args.ShowType != kShowUnchecked)
        LIB_MsgBox(args.ShowType == kShowDue ? QStringLiteral("E没有缺刊！")
                                             : QStringLiteral("E没有已经催缺的期刊！"));
}

// Replaces the grid's rows and adds up the copies and money still to claim. An issue with 5
// ordered, 3 received and a price of 12.5 adds 2 copies and 25.
void frmNewAskLack::fillGrid(const QVector<LackRow> &rows)
{
    const QString worker = LIB_GetEnv(4).toString();
    const QString today = LIB_GetEnv(1).toString();
    // Holds back repainting until the function returns, since each cell is set on its own.
    SpdRedrawGuard off(*spdDetail);
    spdDetail->setMaxRows(0);
    spdDetail->setMaxRows(int(rows.size()));
    m_lngLackQty = 0;
    m_dblLackMoney = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList t = LIB_LackGridTexts(rows[i], worker, today);
        for (int c = 1; c <= kLackCols; ++c)
            spdDetail->setText(c, i + 1, t[c]);
        // Order lines of the not-checked-in search stand for no single issue, so they stay out of
        // both sums.
        if (rows[i].IssueRow) {
            m_lngLackQty += rows[i].toClaim();
            m_dblLackMoney += rows[i].toClaim() * rows[i].Price;
        }
    }
    spdDetail->setText(0, 0, QString::number(rows.size()));
}

// The rows shown belong to the type searched before, so they are dropped at once. Claiming is
// switched off for the not-checked-in type, whose rows are order lines and not issues.
void frmNewAskLack::optShowType_Click(int index)
{
    spdDetail->setMaxRows(0);
    spdDetail->setText(0, 0, QStringLiteral("0"));
    cmdAsk->setEnabled(index != kShowUnchecked);
}

void frmNewAskLack::cmdSelectAll_Click()
{
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        spdDetail->setValue(kLackTick, r, 1);
}

void frmNewAskLack::cmdDisselect_Click()
{
    for (int r = 1; r <= spdDetail->maxRows(); ++r)
        spdDetail->setValue(kLackTick, r, 0);
}

// Copies the ticked rows as the grid holds them now, including remarks the user has edited. Column
// 0 is copied too, so that a LackCol value indexes the list directly.
QList<QStringList> frmNewAskLack::tickedRows() const
{
    QList<QStringList> out;
    for (int r = 1; r <= spdDetail->maxRows(); ++r) {
        if (spdDetail->value(kLackTick, r).toInt() != 1)
            continue;
        QStringList row;
        for (int c = 0; c <= kLackCols; ++c)
            row << spdDetail->text(c, r);
        out << row;
    }
    return out;
}

// Builds one entry per ticked row from the grid texts and records them in a single call, which
// stores all of them or none; after an error the user can therefore repeat the whole set.
void frmNewAskLack::cmdAsk_Click()
{
    QVector<ClaimEntry> entries;
    for (const QStringList &row : tickedRows()) {
        ClaimEntry e;
        // The grid holds texts, so the number of copies has to be converted back.
        e.Qty = int(LIB_Val(row[kLackToClaim]));
        e.Worker = row[kLackWorker];
        e.Date = row[kLackClaimDate];
        e.Remark = row[kLackRemark];
        e.PeriId = row[kLackPeriId];
        e.Location = row[kLackLocation];
        entries << e;
    }
    int result = 0;
    {
        BusyCursor busy;
        result = intRecordClaims(entries);
    }
    if (result != 0) {
        LIB_ShowError();
        return;
    }
    LIB_MsgBox(QStringLiteral("I催缺完成！"));
}

void frmNewAskLack::cmdPrint_Click()
{
    subPrintLackList();
}

// The table is filled first because its totals go into the information lines. The print window is
// a shared instance, so its mode, title and lines are set anew on each run.
void frmNewAskLack::subPrintLackList()
{
    const LackTotals totals = LIB_FillLackPrintTable(tickedRows());
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 0;
    p->m_strApp = QStringLiteral("催缺清单");
    const QStringList lines
        = LIB_LackListInfo(strPublText(), LIB_GetEnv(1).toString(), LIB_GetEnv(4).toString(), totals);
    // Each line goes to the label of the same index, so the window needs at least as many labels
    // as LIB_LackListInfo returns lines.
    for (int i = 0; i < lines.size(); ++i)
        p->lblInfo(i)->setText(lines[i]);
    p->exec();
}

void frmNewAskLack::cmdSendMail_Click()
{
    // Covers both no selection (-1) and "<不定>" (0): a letter goes to one supplier, whose code is
    // needed for the address and the sheet.
    if (intPublIndex() <= 0) {
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("邮件催缺必须选择一个发行商。"), kCaption);
        return;
    }
    const QString supplier = strPublText();
    DbResult address;
    g_strSQL
        = QStringLiteral(" select publ_email from publish_busi where publ_code=") + LIB_SqlStr(strPublCode());
    if ((g_intRet = LIB_DB_Select(g_strSQL, address)) != 0) {
        LIB_ShowError();
        return;
    }
    const QString library = LIB_GetSysPara(1).toString();
    // The name alone would not do, as two suppliers may share it; the code picks out the rows that
    // belong to this one.
    frmNewAslackMail dlg(tickedRows(), supplier, strPublCode(), this);
    // Without a supplier row the address field is left as the dialog set it up, and the letter
    // still opens.
    if (address.rowCount > 0)
        dlg.txtTo->setText(address.text(0, 0));
    dlg.txtSubject->setText(strClaimSubject(library));
    dlg.txtBody->setPlainText(strClaimBody(library, LIB_GetEnv(1).toString()));
    dlg.exec();
}

void LIB_RegisterClaimsWindow()
{
    // The string matches the object name set in the constructor.
    LIB_RegisterLoadingWindow<frmNewAskLack>(QStringLiteral("frmNewAskLack"));
}
