// The issue window's controls: the issue's fields in four columns, the grid of four sheets
// with the contents page's panel in front of it on sheet 4, and the buttons.
#include "checkin/frmNewDetail.h"

#include "checkin/frmNewCheck.h"
#include "platform/DateBox.h"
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
// One cell takes 0 to 99, while the total boxes accept three characters, so a total may be larger
// than any single cell can hold.
constexpr int kCellMax = 99;

} // namespace

// A null parent falls back to the owner window. The owner is kept in m_owner either way, so the
// two may be different windows.
frmNewDetail::frmNewDetail(frmNewCheck *owner, QWidget *parent)
    : QDialog(parent ? parent : static_cast<QWidget *>(owner))
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmNewDetail"));
    setWindowTitle(kCaption);
    setModal(true);
    // Installed on the dialog before the build steps, because buildButtons fetches it again
    // through layout() to append its row.
    auto *layout = new QVBoxLayout(this);
    buildFields();
    layout->addWidget(fraBack);
    buildGrid();
    // Stretch 1 gives the grid the spare height when the dialog grows; the field frame takes none
    // of it.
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
    // Numbers the title labels in call order, lblTitle_0 to lblTitle_15. A place call inserted in
    // the middle renames the labels after it.
    int label = 0;
    // Takes the column before the row. Each logical column spans two grid columns, label then
    // field, and row 0 belongs to the caption: column 3, row 1 puts the label at grid row 2,
    // column 6 and the field in column 7.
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
        // A maxLength of 0 means no limit is set here, and QLineEdit keeps its default.
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    const auto counter = [this](const char *name) {
        // the up-down beside its text box: only its arrows show
        auto *ud = new QSpinBox(fraBack);
        ud->setObjectName(QString::fromLatin1(name));
        // With both ends at 0 the arrows cannot move the value, so the range has to be widened
        // before they are of use.
        ud->setRange(0, 0);
        // Clicking an arrow leaves the focus where it was, so it neither ends an edit in the text
        // box nor starts a new one.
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
    // The grid cell needs one widget, so box and arrows are wrapped. Adding them to this layout
    // makes the wrapper their parent in place of fraBack.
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

    dtpExpectDate = new platform::DateBox(fraBack);
    dtpExpectDate->setObjectName(QStringLiteral("dtpExpectDate"));
    dtpAslackDate = new platform::DateBox(fraBack);
    dtpAslackDate->setObjectName(QStringLiteral("dtpAslackDate"));
    txtPublYear = line("txtPublYear", 10);
    txtRemark = line("txtRemark", 200);
    place(dtpExpectDate, 2, 0, QStringLiteral("预到日期："));
    place(dtpAslackDate, 2, 1, QStringLiteral("催缺日期："));
    place(txtPublYear, 2, 2, QStringLiteral("出版年度："));
    place(txtRemark, 2, 3, QStringLiteral("说明："));

    cmbAttachment = new QComboBox(fraBack);
    cmbAttachment->setObjectName(QStringLiteral("cmbAttachment"));
    // Must come before the lineEdit() call below, which returns null while a combo box is not
    // editable. NoInsert keeps typed text from being added to the list.
    cmbAttachment->setEditable(true);
    cmbAttachment->setInsertPolicy(QComboBox::NoInsert);
    cmbAttachment->lineEdit()->setMaxLength(200);
    txtIssueTitle = line("txtIssueTitle", 200);
    cmbPeriNo = new QComboBox(fraBack);
    cmbPeriNo->setObjectName(QStringLiteral("cmbPeriNo"));
    cmbPeriType = new QComboBox(fraBack);
    cmbPeriType->setObjectName(QStringLiteral("cmbPeriType"));
    place(cmbAttachment, 3, 0, QStringLiteral("附件："));
    place(txtIssueTitle, 3, 1, QStringLiteral("期名："));
    place(cmbPeriNo, 3, 2, QStringLiteral("排列顺序："));
    // The label is kept so that it can be shown and hidden together with its combo box.
    lblPeriType = place(cmbPeriType, 3, 3, QStringLiteral("期刊类型："));
    chkFinishFlag = new QCheckBox(QStringLiteral("停止催缺"), fraBack);
    chkFinishFlag->setObjectName(QStringLiteral("chkFinishFlag"));
    // Grid row 4, column 7 is also where place(cmbPeriType, 3, 3) put the combo box. Both start
    // hidden, and they would overlap if shown together.
    grid->addWidget(chkFinishFlag, 4, 7);
    lblPeriType->hide();
    cmbPeriType->hide();
    chkFinishFlag->hide();

    // textChanged also fires when code calls setText, so the handler runs for arrow clicks and for
    // values filled in by the program, not just for typing.
    connect(txtChkNewQty, &QLineEdit::textChanged, this, [this] { txtChkNewQty_Change(); });
    connect(txtUnChkNewQty, &QLineEdit::textChanged, this, [this] { txtUnChkNewQty_Change(); });
    txtChkNewQty->installEventFilter(this);
    txtUnChkNewQty->installEventFilter(this);
    // Runs when Enter is pressed or the box loses focus, so a half-typed total is not checked on
    // each key.
    connect(txtChkNewQty, &QLineEdit::editingFinished, this,
        [this] { checkTotalTyped(txtChkNewQty, QStringLiteral("现签收数")); });
    connect(txtUnChkNewQty, &QLineEdit::editingFinished, this,
        [this] { checkTotalTyped(txtUnChkNewQty, QStringLiteral("现退签数")); });
    // An arrow step from 4 to 5 writes "5" into the box, which in turn runs txtChkNewQty_Change.
    // Setting the value or narrowing the range from code can emit this signal too; m_blnSpreading,
    // while set, keeps that from overwriting the text.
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
    // The tabs, headers and modes lists run in parallel, one entry per sheet, and are read with s
    // - 1 because sheets count from 1. A new sheet needs an entry in all three.
    const QStringList tabs { QStringLiteral("签收信息"), QStringLiteral("订购催缺"),
        QStringLiteral("优先阅览"), QStringLiteral("目次信息") };
    // The order of the titles fixes the column numbers, so moving one on the copies sheet means
    // changing the kCp constants with it. The empty last list gives sheet 4 no columns.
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
        // Selects the sheet that the calls below work on, so it has to come first in each pass.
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
            // a count typed is checked when the edit ends, and a refused one is answered
            number.keysChecked = false;
            // The sheet has no rows yet, so the format goes to row -1, meaning the column as a
            // whole, and covers the run from kCpQuota to kCpUndo.
            for (int c = kCpQuota; c <= kCpUndo; ++c)
                spdItemInfo->setCellFormat(c, -1, number);
            spdItemInfo->setColHidden(kCpPlace, true);
            spdItemInfo->setColWidth(kCpName, 12);
            spdItemInfo->setColWidth(kCpStates, 18);
            spdItemInfo->setColWidth(kCpDates, 22);
        } else if (s == kReadersSheet) {
            // Column 6 is 是否已发通知, a yes or no, hence the check box.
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
    // The loop ends on sheet 4, so the copies sheet is selected again. The signals are connected
    // after this, so sheet changes during the build do not reach spdItemInfo_SheetChanged.
    spdItemInfo->setSheet(kCopiesSheet);
    spdItemInfo->setActiveSheet(kCopiesSheet);
    connect(spdItemInfo, &SpdGrid::sheetChanged, this,
        [this](int oldSheet, int newSheet) { spdItemInfo_SheetChanged(oldSheet, newSheet); });
    // Typing 120 exceeds kCellMax, for instance; the handler then gets the cell's position and the
    // text as typed.
    connect(spdItemInfo, &SpdGrid::editRefused, this,
        [this](int col, int row, const QString &typed) { refuseCellCount(col, row, typed); });

    // A child of the grid but in no layout, so placeContentsPanel has to size it by hand. The
    // filled background keeps the grid from showing through.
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
    // Installed once wbCcc exists, since a resize or show of the grid leads to placeContentsPanel,
    // which uses it.
    spdItemInfo->installEventFilter(this);
}

void frmNewDetail::buildButtons()
{
    auto *row = new QHBoxLayout;
    // Takes the member pointer by reference, so the call itself fills cmdOk and the others. Call
    // order is the order from left to right, with the stretch parting the notices from confirm and
    // cancel.
    const auto button = [this, row](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter in a text box would then
        // press one of them instead of just ending the edit.
        b->setAutoDefault(false);
        row->addWidget(b);
    };
    button(cmdModifyDate, "cmdModifyDate", QStringLiteral("修改签收日期(&M)"));
    button(cmdAslack, "cmdAslack", QStringLiteral("订购催缺通知(&A)"));
    button(cmdFirstRead, "cmdFirstRead", QStringLiteral("优先阅览通知(&F)"));
    row->addStretch(1);
    button(cmdOk, "cmdOk", QStringLiteral("确认(&O)"));
    button(cmdCancel, "cmdCancel", QStringLiteral("取消(&C)"));
    // The cast relies on the constructor having installed a QVBoxLayout. addLayout also takes
    // ownership of the row, which was created without a parent.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    connect(cmdModifyDate, &QPushButton::clicked, this, [this] { cmdModifyDate_Click(); });
    connect(cmdAslack, &QPushButton::clicked, this, [this] { cmdAslack_Click(); });
    connect(cmdFirstRead, &QPushButton::clicked, this, [this] { cmdFirstRead_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Watches the grid and the two total boxes without swallowing anything: each event still goes on
// to the base class.
bool frmNewDetail::eventFilter(QObject *o, QEvent *e)
{
    if (o == spdItemInfo && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        placeContentsPanel();
    // the total a box holds as the worker starts on it is what a refused one goes back to
    if (e->type() == QEvent::FocusIn && (o == txtChkNewQty || o == txtUnChkNewQty))
        m_strTotalBefore[o == txtChkNewQty ? 0 : 1] = static_cast<QLineEdit *>(o)->text();
    return QDialog::eventFilter(o, e);
}

void frmNewDetail::placeContentsPanel()
{
    // over the cells, the sheet tabs below stay reachable
    QWidget *cells = spdItemInfo->viewport();
    // The viewport's geometry is in the grid's own coordinates, which are also those of wbCcc.
    // Moving the top and left edges to 0 stretches the rectangle over the headers while its bottom
    // stays put: a viewport 300 high starting at y 20 gives a panel 320 high.
    QRect r = cells->geometry();
    r.setTop(0);
    r.setLeft(0);
    // QRect's right edge is the last pixel inside it, so a grid 840 wide ends at 839.
    r.setRight(spdItemInfo->width() - 1);
    wbCcc->setGeometry(r);
}
