// The issue window: its controls, the opening and the save.
#include "checkin/frmNewDetail.h"

#include "checkin/frmNewCheck.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("签收信息");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kCellMax = 99;

QDate dateOf(const QString &text, const QDate &otherwise)
{
    const QDate d = QDate::fromString(text.trimmed().left(10), kDateFormat);
    return d.isValid() ? d : otherwise;
}

int cellNumber(const SpdGrid *g, int col, int row)
{
    bool ok = false;
    const int n = g->text(col, row).trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

frmNewDetail::frmNewDetail(frmNewCheck *owner, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner))
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmNewDetail"));
    setWindowTitle(kCaption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    buildFields();
    layout->addWidget(fraBack);
    buildGrid();
    layout->addWidget(spdItemInfo, 1);
    buildButtons();
    resize(880, 600);
}

void frmNewDetail::buildFields()
{
    fraBack = new QFrame(this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    fraBack->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(fraBack);
    auto *caption = new QLabel(QStringLiteral("卷期信息"), fraBack);
    grid->addWidget(caption, 0, 0, 1, 8);
    int label = 0;
    const auto place = [&](QWidget *w, int col, int row, const QString &text) {
        auto *l = new QLabel(text, fraBack);
        l->setObjectName(QStringLiteral("lblTitle_%1").arg(label++));
        grid->addWidget(l, row + 1, col * 2);
        grid->addWidget(w, row + 1, col * 2 + 1);
        return l;
    };
    const auto line = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(fraBack);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    const auto counter = [this](const char *name) {
        // the up-down beside its text box: only its arrows show
        auto *ud = new QSpinBox(fraBack);
        ud->setObjectName(QString::fromLatin1(name));
        ud->setRange(0, 0);
        ud->setFocusPolicy(Qt::NoFocus);
        if (auto *own = ud->findChild<QLineEdit *>())
            own->hide();
        ud->setFixedWidth(18);
        return ud;
    };
    txtVolume = line("txtVolume", 20);
    txtIssue = line("txtIssue", 20);
    txtIssueTotal = line("txtIssueTotal", 20);
    cmbCarrierCode = new QComboBox(fraBack);
    cmbCarrierCode->setObjectName(QStringLiteral("cmbCarrierCode"));
    place(txtVolume, 0, 0, QStringLiteral("卷："));
    place(txtIssue, 0, 1, QStringLiteral("期："));
    place(txtIssueTotal, 0, 2, QStringLiteral("总期："));
    place(cmbCarrierCode, 0, 3, QStringLiteral("载体类型："));

    txtSubPeriQty = line("txtSubPeriQty", 0);
    txtSubPeriQty->setReadOnly(true);
    txtChkOldQty = line("txtChkOldQty", 0);
    txtChkOldQty->setReadOnly(true);
    txtChkNewQty = line("txtChkNewQty", 3);
    txtUnChkNewQty = line("txtUnChkNewQty", 3);
    udChkNewQty = counter("udChkNewQty");
    udUnChkNewQty = counter("udUnChkNewQty");
    const auto withUpDown = [this](QLineEdit *box, QSpinBox *ud) {
        auto *w = new QWidget(fraBack);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(box);
        h->addWidget(ud);
        return w;
    };
    place(txtSubPeriQty, 1, 0, QStringLiteral("复本数："));
    place(txtChkOldQty, 1, 1, QStringLiteral("已签收数："));
    place(withUpDown(txtChkNewQty, udChkNewQty), 1, 2, QStringLiteral("现签收数："));
    place(withUpDown(txtUnChkNewQty, udUnChkNewQty), 1, 3, QStringLiteral("现退签数："));

    dtpExpectDate = new QDateEdit(fraBack);
    dtpExpectDate->setObjectName(QStringLiteral("dtpExpectDate"));
    dtpAslackDate = new QDateEdit(fraBack);
    dtpAslackDate->setObjectName(QStringLiteral("dtpAslackDate"));
    for (QDateEdit *d : { dtpExpectDate, dtpAslackDate }) {
        d->setDisplayFormat(kDateFormat);
        d->setCalendarPopup(true);
    }
    txtPublYear = line("txtPublYear", 10);
    txtRemark = line("txtRemark", 255);
    place(dtpExpectDate, 2, 0, QStringLiteral("预到日期："));
    place(dtpAslackDate, 2, 1, QStringLiteral("催缺日期："));
    place(txtPublYear, 2, 2, QStringLiteral("出版年度："));
    place(txtRemark, 2, 3, QStringLiteral("说明："));

    cmbAttachment = new QComboBox(fraBack);
    cmbAttachment->setObjectName(QStringLiteral("cmbAttachment"));
    cmbAttachment->setEditable(true);
    cmbAttachment->setInsertPolicy(QComboBox::NoInsert);
    txtIssueTitle = line("txtIssueTitle", 255);
    cmbPeriNo = new QComboBox(fraBack);
    cmbPeriNo->setObjectName(QStringLiteral("cmbPeriNo"));
    cmbPeriType = new QComboBox(fraBack);
    cmbPeriType->setObjectName(QStringLiteral("cmbPeriType"));
    place(cmbAttachment, 3, 0, QStringLiteral("附件："));
    place(txtIssueTitle, 3, 1, QStringLiteral("期名："));
    place(cmbPeriNo, 3, 2, QStringLiteral("排列顺序："));
    lblPeriType = place(cmbPeriType, 3, 3, QStringLiteral("期刊类型："));
    chkFinishFlag = new QCheckBox(QStringLiteral("停止催缺"), fraBack);
    chkFinishFlag->setObjectName(QStringLiteral("chkFinishFlag"));
    grid->addWidget(chkFinishFlag, 4, 7);
    lblPeriType->hide();
    cmbPeriType->hide();
    chkFinishFlag->hide();

    connect(txtChkNewQty, &QLineEdit::textChanged, this, [this] { txtChkNewQty_Change(); });
    connect(txtUnChkNewQty, &QLineEdit::textChanged, this, [this] { txtUnChkNewQty_Change(); });
    connect(udChkNewQty, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_blnSpreading)
            txtChkNewQty->setText(QString::number(v));
    });
    connect(udUnChkNewQty, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_blnSpreading)
            txtUnChkNewQty->setText(QString::number(v));
    });
}

void frmNewDetail::buildGrid()
{
    spdItemInfo = new SpdGrid(this);
    spdItemInfo->setObjectName(QStringLiteral("spdItemInfo"));
    spdItemInfo->setSheetCount(4);
    // a count typed into a cell replaces the one there
    spdItemInfo->setEditReplace(true);
    const QStringList tabs { QStringLiteral("签收信息"), QStringLiteral("订购催缺"),
        QStringLiteral("优先阅览"), QStringLiteral("目次信息") };
    const QList<QStringList> headers {
        { QStringLiteral("分配地"), QStringLiteral("分配数"), QStringLiteral("已分配数"),
            QStringLiteral("现分配数"), QStringLiteral("现退签数"), QStringLiteral("说明"),
            QStringLiteral("签收日期"), QStringLiteral("经手人"), QStringLiteral("DistLoca<H>") },
        { QStringLiteral("催缺日期"), QStringLiteral("催缺复本数"), QStringLiteral("说明"),
            QStringLiteral("催缺人") },
        { QStringLiteral("阅览者名称"), QStringLiteral("EMAIL"), QStringLiteral("电话"),
            QStringLiteral("邮编"), QStringLiteral("地址"), QStringLiteral("是否已发通知"),
            QStringLiteral("已发通知日期") },
        {},
    };
    const SpdOpMode modes[] = { SpdOpMode::Normal, SpdOpMode::Single, SpdOpMode::Multi, SpdOpMode::ReadOnly };
    for (int s = 1; s <= 4; ++s) {
        spdItemInfo->setSheet(s);
        spdItemInfo->setSheetName(s, tabs[s - 1]);
        const QStringList &h = headers[s - 1];
        spdItemInfo->setMaxCols(int(h.size()));
        spdItemInfo->setMaxRows(0);
        for (int c = 0; c < h.size(); ++c)
            spdItemInfo->setText(c + 1, 0, h[c]);
        spdItemInfo->setOperationMode(modes[s - 1]);
        if (s == kCopiesSheet) {
            SpdCellFormat number;
            number.type = SpdCellType::Number;
            number.decimals = 0;
            number.minimum = 0;
            number.maximum = kCellMax;
            for (int c = kCpQuota; c <= kCpUndo; ++c)
                spdItemInfo->setCellFormat(c, -1, number);
            spdItemInfo->setColHidden(kCpPlace, true);
            spdItemInfo->setColWidth(kCpName, 12);
            spdItemInfo->setColWidth(kCpStates, 18);
            spdItemInfo->setColWidth(kCpDates, 22);
        } else if (s == kReadersSheet) {
            spdItemInfo->setCellType(6, -1, SpdCellType::Check);
            spdItemInfo->setColWidth(2, 16);
            spdItemInfo->setColWidth(5, 16);
            spdItemInfo->setColWidth(6, 12);
            spdItemInfo->setColWidth(7, 24);
        } else if (s == kClaimsSheet) {
            spdItemInfo->setColWidth(1, 12);
            spdItemInfo->setColWidth(2, 10);
            spdItemInfo->setColWidth(3, 20);
        }
    }
    spdItemInfo->setSheetCount(4);
    spdItemInfo->setSheet(kCopiesSheet);
    spdItemInfo->setActiveSheet(kCopiesSheet);
    connect(spdItemInfo, &SpdGrid::sheetChanged, this,
        [this](int oldSheet, int newSheet) { spdItemInfo_SheetChanged(oldSheet, newSheet); });

    wbCcc = new QFrame(spdItemInfo);
    wbCcc->setObjectName(QStringLiteral("wbCcc"));
    wbCcc->setFrameShape(QFrame::StyledPanel);
    wbCcc->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(wbCcc);
    lblCccUrl = new QLabel(wbCcc);
    lblCccUrl->setObjectName(QStringLiteral("lblCccUrl"));
    lblCccUrl->setWordWrap(true);
    lblCccUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(lblCccUrl);
    v->addStretch(1);
    wbCcc->hide();
    spdItemInfo->installEventFilter(this);
}

void frmNewDetail::buildButtons()
{
    auto *row = new QHBoxLayout;
    const auto button = [this, row](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(cmdModifyDate, "cmdModifyDate", QStringLiteral("修改签收日期(&M)"));
    button(cmdAslack, "cmdAslack", QStringLiteral("订购催缺通知(&A)"));
    button(cmdFirstRead, "cmdFirstRead", QStringLiteral("优先阅览通知(&F)"));
    row->addStretch(1);
    button(cmdOk, "cmdOk", QStringLiteral("确认(&O)"));
    button(cmdCancel, "cmdCancel", QStringLiteral("取消(&C)"));
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(cmdModifyDate, &QPushButton::clicked, this, [this] { cmdModifyDate_Click(); });
    connect(cmdAslack, &QPushButton::clicked, this, [this] { cmdAslack_Click(); });
    connect(cmdFirstRead, &QPushButton::clicked, this, [this] { cmdFirstRead_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

bool frmNewDetail::eventFilter(QObject *o, QEvent *e)
{
    if (o == spdItemInfo && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        placeContentsPanel();
    return QDialog::eventFilter(o, e);
}

void frmNewDetail::placeContentsPanel()
{
    // over the cells, the sheet tabs below stay reachable
    QWidget *cells = spdItemInfo->viewport();
    QRect r = cells->geometry();
    r.setTop(0);
    r.setLeft(0);
    r.setRight(spdItemInfo->width() - 1);
    wbCcc->setGeometry(r);
}

// --- opening ---------------------------------------------------------------------------

void frmNewDetail::clearKept()
{
    m_varDistInfo = {};
    m_varItemInfo = {};
    m_varOnShelf = {};
    m_varPeriInfo = {};
    m_varPositions = {};
    m_sheet = {};
    m_strPeriYear.clear();
    m_strPeriVol.clear();
    m_strPeriIssue.clear();
    m_varReaderInfo.clear();
    m_urlPage.clear();
    m_strNewDate.clear();
    if (m_intType != 2)
        m_strPeriId.clear();
    for (QLineEdit *e : { txtVolume, txtIssue, txtIssueTotal, txtSubPeriQty, txtChkOldQty, txtPublYear,
             txtRemark, txtIssueTitle })
        e->clear();
    cmbCarrierCode->clear();
    cmbAttachment->clear();
    cmbPeriNo->clear();
    cmbPeriType->clear();
    chkFinishFlag->setChecked(false);
    m_blnSpreading = true;
    udChkNewQty->setRange(0, 0);
    udUnChkNewQty->setRange(0, 0);
    txtChkNewQty->clear();
    txtUnChkNewQty->clear();
    m_blnSpreading = false;
    for (int s = kCopiesSheet; s <= kReadersSheet; ++s) {
        spdItemInfo->setSheet(s);
        spdItemInfo->setMaxRows(0);
    }
    spdItemInfo->setSheet(kCopiesSheet);
    spdItemInfo->setActiveSheet(kCopiesSheet);
    wbCcc->hide();
    lblCccUrl->clear();
    cmdModifyDate->setEnabled(true);
    cmdAslack->setEnabled(false);
    cmdFirstRead->setEnabled(false);
}

void frmNewDetail::Form_Load()
{
    clearKept();
    const bool existing = m_intType == 2;
    lblPeriType->setVisible(!existing);
    cmbPeriType->setVisible(!existing);
    chkFinishFlag->setVisible(existing);
    if (!loadLists() || !loadCopies())
        return;
    const QDate today = dateOf(LIB_GetEnv(1).toString(), QDate::currentDate());
    if (!existing) {
        dtpExpectDate->setDate(today);
        dtpAslackDate->setDate(today);
        txtPublYear->setText(LIB_GetEnv(7).toString());
        cmbPeriType->addItems(strIssueKindNames());
        cmbPeriType->setCurrentIndex(0);
    } else {
        if (intLoadIssueRow(m_strPeriId, m_varPeriInfo) != 0) {
            m_varPeriInfo = {};
            LIB_ShowError();
            return;
        }
        showIssueRow();
    }
    showCounts();
}

bool frmNewDetail::loadLists()
{
    for (int r = 0; r < g_varCarrier.rowCount; ++r)
        cmbCarrierCode->addItem(g_varCarrier.text(1, r));
    cmbCarrierCode->setCurrentIndex(m_intType == 1 ? intFindInArray(g_varCarrier, m_strCarrierCode) : -1);
    DbResult attachments;
    if (intLoadAttachmentList(attachments) != 0) {
        LIB_ShowError();
        return false;
    }
    for (int r = 0; r < attachments.rowCount; ++r)
        cmbAttachment->addItem(attachments.text(0, r));
    cmbAttachment->setCurrentIndex(-1);
    cmbAttachment->setEditText(QString());
    if (intLoadPositionList({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_varPositions) != 0) {
        m_varPositions = {};
        LIB_ShowError();
        return false;
    }
    for (int r = 0; r < m_varPositions.rowCount; ++r)
        cmbPeriNo->addItem(strPositionEntry(m_varPositions, r));
    if (m_intType == 1) {
        cmbPeriNo->addItem(QString::number(cmbPeriNo->count() + 1));
        cmbPeriNo->setCurrentIndex(cmbPeriNo->count() - 1);
    }
    return true;
}

bool frmNewDetail::loadCopies()
{
    if (intLoadDistPlaces({ m_strPublcode, m_strPeriOrdYear, m_strAsordNo }, m_strLocaCode, m_varDistInfo)
        != 0) {
        m_varDistInfo = {};
        LIB_ShowError();
        return false;
    }
    if (m_intType == 2 && intLoadCopyGroups(m_strPeriId, m_strLocaCode, m_varItemInfo, m_varOnShelf) != 0) {
        m_varItemInfo = {};
        m_varOnShelf = {};
        LIB_ShowError();
        return false;
    }
    m_sheet = udtCopySheet(m_varDistInfo, m_varItemInfo, m_varOnShelf);
    fillCopiesSheet();
    return true;
}

void frmNewDetail::fillCopiesSheet()
{
    SpdRedrawGuard noDraw(*spdItemInfo);
    spdItemInfo->setSheet(kCopiesSheet);
    spdItemInfo->setMaxRows(0);
    spdItemInfo->setMaxRows(int(m_sheet.Rows.size()));
    SpdCellFormat number;
    number.type = SpdCellType::Number;
    number.decimals = 0;
    number.minimum = 0;
    for (int i = 0; i < m_sheet.Rows.size(); ++i) {
        const CopyPlaceRow &p = m_sheet.Rows[i];
        const int r = i + 1;
        spdItemInfo->setText(kCpName, r, p.Name);
        spdItemInfo->setText(kCpQuota, r, p.DistQty);
        spdItemInfo->setText(kCpCheckedIn, r, QString::number(p.CheckedIn));
        number.maximum = p.CheckInLimit;
        spdItemInfo->setCellFormat(kCpCheckIn, r, number);
        number.maximum = p.UndoLimit;
        spdItemInfo->setCellFormat(kCpUndo, r, number);
        spdItemInfo->setText(kCpStates, r, p.States);
        spdItemInfo->setText(kCpDates, r, p.Dates);
        spdItemInfo->setText(kCpWorkers, r, p.Workers);
        spdItemInfo->setText(kCpPlace, r, p.PlaceCode);
        for (const int c : { kCpName, kCpQuota, kCpCheckedIn, kCpStates, kCpDates, kCpWorkers, kCpPlace })
            spdItemInfo->setLocked(c, r, true);
        spdItemInfo->setLocked(kCpCheckIn, r, p.Extra);
    }
}

void frmNewDetail::showIssueRow()
{
    const DbResult &row = m_varPeriInfo;
    if (row.rowCount == 1) {
        txtVolume->setText(row.text(kPeriVol, 0));
        txtIssue->setText(row.text(kPeriIssue, 0));
        txtIssueTotal->setText(row.text(kPeriTotal, 0));
        cmbCarrierCode->setCurrentIndex(intFindInArray(g_varCarrier, row.text(kPeriCarrier, 0)));
        const QDate today = dateOf(LIB_GetEnv(1).toString(), QDate::currentDate());
        dtpExpectDate->setDate(dateOf(row.text(kPeriExpect, 0), today));
        dtpAslackDate->setDate(dateOf(row.text(kPeriAslack, 0), today));
        txtPublYear->setText(row.text(kPeriPublYear, 0));
        txtRemark->setText(row.text(kPeriRemark, 0));
        cmbAttachment->setEditText(row.text(kPeriAttachment, 0));
        txtIssueTitle->setText(row.text(kPeriIssueTitle, 0));
        cmbPeriNo->setCurrentIndex(intFindInArray(m_varPositions, row.text(kPeriNo, 0)));
        chkFinishFlag->setChecked(row.text(kPeriFinish, 0).trimmed().toInt() == 1);
    }
    if (row.rowCount > 0) {
        m_strPeriYear = row.text(kPeriPublYear, 0);
        m_strPeriVol = row.text(kPeriVol, 0);
        m_strPeriIssue = row.text(kPeriIssue, 0);
    }
}

void frmNewDetail::showCounts()
{
    txtSubPeriQty->setText(QString::number(m_sheet.Subscribed));
    txtChkOldQty->setText(QString::number(m_sheet.CheckedIn));
    m_blnSpreading = true;
    udChkNewQty->setRange(0, std::max(0, m_sheet.Missing()));
    udUnChkNewQty->setRange(0, m_sheet.Undoable);
    m_blnSpreading = false;
}

int frmNewDetail::intShowModal()
{
    Form_Load();
    return exec();
}

// --- save ------------------------------------------------------------------------------

IssueSave frmNewDetail::udtSaveInput() const
{
    IssueSave s;
    s.NewIssue = m_intType == 1;
    s.Line = { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    s.Location = m_strLocaCode;
    s.PeriId = s.NewIssue ? QString() : m_strPeriId;
    s.MarcRecNo = m_strMarcRecNo;
    IssueFields &f = s.Fields;
    f.Vol = txtVolume->text();
    f.Issue = txtIssue->text();
    f.Total = txtIssueTotal->text();
    const int carrier = cmbCarrierCode->currentIndex();
    f.Carrier = carrier >= 0 ? g_varCarrier.text(0, carrier) : QString();
    f.ExpectDate = dtpExpectDate->date().toString(kDateFormat);
    f.AslackDate = dtpAslackDate->date().toString(kDateFormat);
    f.PublYear = txtPublYear->text();
    f.Remark = txtRemark->text();
    f.Attachment = cmbAttachment->currentText();
    f.IssueTitle = txtIssueTitle->text();
    f.PeriType = QString::number(std::max(0, cmbPeriType->currentIndex()));
    f.FinishFlag = chkFinishFlag->isChecked();
    s.Positions = cmbPeriNo->count();
    s.ChosenPosition = cmbPeriNo->currentIndex() + 1;
    s.LoadedPeriNo = m_varPeriInfo.value(kPeriNo, 0).toInt();
    const SpdGrid *g = spdItemInfo;
    const_cast<SpdGrid *>(g)->setSheet(kCopiesSheet);
    for (int i = 0; i < m_sheet.Rows.size(); ++i) {
        const int r = i + 1;
        s.Places << PlaceCount { g->text(kCpPlace, r), m_sheet.Rows[i].Extra, cellNumber(g, kCpCheckIn, r),
            cellNumber(g, kCpUndo, r) };
    }
    return s;
}

void frmNewDetail::cmdOk_Click()
{
    spdItemInfo->endEdit();
    const IssueSave s = udtSaveInput();
    const QString refusal = strIssueSaveRefusal(s.Fields);
    if (!refusal.isEmpty()) {
        warn(refusal);
        return;
    }
    if (s.ChosenPosition < 1 || s.ChosenPosition > s.Positions) {
        warn(QStringLiteral("请选择排列顺序。"));
        return;
    }
    if (!s.NewIssue && !blnIssueStored()) {
        warn(QStringLiteral("该期已不存在，不能保存。"));
        return;
    }
    QString periId;
    if (intSaveIssue(s, periId) != 0) {
        LIB_ShowError();
        return;
    }
    m_strPeriId = periId;
    markIssueInCheckIn();
    accept();
}

void frmNewDetail::markIssueInCheckIn()
{
    if (!m_owner)
        return;
    SpdGrid *subs = m_owner->spdSubInfo;
    m_owner->spdSubInfo_Click(subs->activeCol(), subs->activeRow());
    if (m_intType != 2)
        return;
    // by its number: a position move may have put the issue into another cell
    const DbResult &issues = m_owner->m_varChkInfo;
    for (int i = 0; i < issues.rowCount; ++i)
        if (issues.text(kIssPeriId, i) == m_strPeriId)
            m_owner->markIssue(i);
}

void frmNewDetail::cmdCancel_Click()
{
    reject();
}

void frmNewDetail::warn(const QString &text) const
{
    platform::showMessageBox(platform::MsgIcon::Warning, text, kCaption);
}

void frmNewDetail::inform(const QString &text) const
{
    platform::showMessageBox(platform::MsgIcon::Information, text, kCaption);
}
