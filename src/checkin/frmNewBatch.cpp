/*
 * Adds a run of issues to an order line through a dialog. The key members, such as m_strPublcode,
 * must be set before intLoad, which fills the lists and takes defaults from the order item.
 * cmdOK_Click then has strReadInput turn the boxes into a ChkBatchInput, shows the first refusal
 * or saves the batch, and has the owner window react before closing. The number of existing issues
 * and the item's carrier are kept in members from load to save, while the Roman numbering flag
 * travels in the global g_blnRomanNo.
 */
#include "checkin/frmNewBatch.h"

#include "checkin/CheckParamsSave.h"
#include "checkin/frmNewCheck.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/TextHelpers.h"
#include "platform/DateBox.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kCaption = QStringLiteral("批量新增卷期");
// Label shown and code saved: the code becomes the item data, which strReadInput sends as
// PeriType.
const char *const kTypes[][2]
    = { { "普通刊", "0" }, { "增刊", "1" }, { "副刊", "2" }, { "索引刊", "3" }, { "附件", "4" } };
// The order carries meaning, as strReadInput works out the placement from the index; a new entry
// in the middle would shift those after it.
const char *const kPlacements[] = { "时间排序", "连续排序", "间隔一期", "间隔二期", "间隔三期", "间隔四期",
    "间隔五期", "间隔六期", "间隔七期", "间隔八期", "间隔九期" };
constexpr int kMaxCount = 32767;

// The box takes any text, as it has no validator; the input is judged in strReadInput after OK.
QLineEdit *numberBox(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

int numberIn(const QLineEdit *box)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return LIB_RoundHalfEven(LIB_Val(box->text().trimmed()));
}

} // namespace

frmNewBatch::frmNewBatch(frmNewCheck *owner, QWidget *parent)
    : QDialog(parent)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmNewBatch"));
    setWindowTitle(kCaption);
    // The boxes are made without a parent; the dialog becomes their owner when they are added to
    // its grid layout.
    txtQtyOfYear = numberBox("txtQtyOfYear");
    dtpChkBgnDate = new platform::DateBox;
    dtpChkBgnDate->setObjectName(QStringLiteral("dtpChkBgnDate"));
    txtDaysOfItems = numberBox("txtDaysOfItems");
    txtBegVol = numberBox("txtBegVol");
    txtBegIssue = numberBox("txtBegIssue");
    chkIssueContinue = new QCheckBox(QStringLiteral("连续"));
    chkIssueContinue->setObjectName(QStringLiteral("chkIssueContinue"));
    txtVolBegIssue = numberBox("txtVolBegIssue");
    chkUnKnow = new QCheckBox(QStringLiteral("不详"));
    chkUnKnow->setObjectName(QStringLiteral("chkUnKnow"));
    txtQtyOfVol = numberBox("txtQtyOfVol");
    txtBegTotalIssue = numberBox("txtBegTotalIssue");
    txtDaysOfAslack = numberBox("txtDaysOfAslack");
    const auto combo = [](const char *name, bool editable) {
        auto *c = new QComboBox;
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        return c;
    };
    cmbCarrierCode = combo("cmbCarrierCode", false);
    cmbAttachment = combo("cmbAttachment", true);
    // The attachment can also be typed freely, and this limits it to 200 characters.
    cmbAttachment->lineEdit()->setMaxLength(200);
    cmbPeriType = combo("cmbPeriType", false);
    cmbPeriNo1 = combo("cmbPeriNo1", false);
    cmbPeriNo2 = combo("cmbPeriNo2", false);
    cmdOK = new QPushButton(QStringLiteral("确认(&O)"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout(this);
    // The label goes into column c and its box into c + 1. The pairs at 0 and 2 leave column 4
    // free for chkUnKnow and cmbPeriNo2.
    const auto row = [grid](int r, int c, const char *label, QWidget *w) {
        grid->addWidget(new QLabel(QString::fromUtf8(label)), r, c);
        grid->addWidget(w, r, c + 1);
    };
    row(0, 0, "新增期数", txtQtyOfYear);
    row(0, 2, "首期预到日期", dtpChkBgnDate);
    row(1, 0, "每期间隔天数", txtDaysOfItems);
    row(1, 2, "一催间隔天数", txtDaysOfAslack);
    row(2, 0, "开始卷", txtBegVol);
    row(2, 2, "开始期", txtBegIssue);
    grid->addWidget(chkIssueContinue, 3, 1);
    row(3, 2, "首卷首期", txtVolBegIssue);
    grid->addWidget(chkUnKnow, 3, 4);
    row(4, 0, "每卷期数", txtQtyOfVol);
    row(4, 2, "开始总期", txtBegTotalIssue);
    row(5, 0, "载体类型", cmbCarrierCode);
    row(5, 2, "附件", cmbAttachment);
    row(6, 0, "期刊类型", cmbPeriType);
    row(6, 2, "排列顺序", cmbPeriNo1);
    grid->addWidget(cmbPeriNo2, 6, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 7, 0, 1, 5);

    // The opening state matches numbering that is not continuous: start issue unknown, 0 and
    // locked. It has to agree with what chkIssueContinue_Click sets.
    chkUnKnow->setChecked(true);
    chkUnKnow->setEnabled(false);
    txtVolBegIssue->setText(QStringLiteral("0"));
    txtVolBegIssue->setEnabled(false);
    // The signal clicked comes only from the user, not from setChecked, so intLoad has to call
    // these handlers itself.
    connect(chkIssueContinue, &QCheckBox::clicked, this, [this] { chkIssueContinue_Click(); });
    connect(chkUnKnow, &QCheckBox::clicked, this, [this] { chkUnKnow_Click(); });
    connect(cmbPeriNo1, &QComboBox::currentIndexChanged, this, [this] { cmbPeriNo1_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int frmNewBatch::intLoad()
{
    const ChkLineKey line { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    dtpChkBgnDate->setDate(QDate::fromString(LIB_GetEnv(1).toString(), QStringLiteral("yyyy-MM-dd")));
    // Column 1 is shown and column 0, the code, is kept as item data. The list then starts with
    // nothing chosen.
    for (int r = 0; r < g_varCarrier.rowCount; ++r)
        cmbCarrierCode->addItem(g_varCarrier.text(1, r), g_varCarrier.text(0, r));
    cmbCarrierCode->setCurrentIndex(-1);
    for (const char *p : kPlacements)
        cmbPeriNo1->addItem(QString::fromUtf8(p));
    cmbPeriNo1->setCurrentIndex(0);
    cmbPeriNo2->setEnabled(false);
    for (const auto &t : kTypes)
        cmbPeriType->addItem(QString::fromUtf8(t[0]), QString::fromLatin1(t[1]));
    cmbPeriType->setCurrentIndex(0);
    // Shared by all ways out of the load, failed reads included. It brings the check boxes into
    // line and returns 0, so after an error already shown the dialog is still usable with what was
    // read.
    const auto loaded = [this] {
        chkIssueContinue_Click();
        if (numberIn(txtVolBegIssue) == 0) {
            chkUnKnow->setChecked(true);
            chkUnKnow_Click();
        }
        return 0;
    };
    DbResult attachments, issues, item;
    // The three reads follow one another, and a failure skips those after it, leaving their boxes
    // as they are.
    if (intLoadBatchAttachments(attachments) != 0) {
        LIB_ShowError();
        return loaded();
    }
    for (int r = 0; r < attachments.rowCount; ++r)
        cmbAttachment->addItem(attachments.text(0, r));
    cmbAttachment->setCurrentIndex(-1);
    if (intLoadBatchIssues(line, issues) != 0) {
        LIB_ShowError();
        return loaded();
    }
    // Used again in strReadInput for the limit on the total and handed to intSaveBatch.
    m_intExisting = issues.rowCount;
    for (int r = 0; r < issues.rowCount; ++r)
        cmbPeriNo2->addItem(QStringLiteral("%1 %2 %3")
                                .arg(issues.value(0, r).toInt())
                                .arg(issues.text(1, r), issues.text(2, r)));
    // One more entry than there are issues: with 12 stored, entry 13 stands for the place after
    // the last and is preselected.
    cmbPeriNo2->addItem(QString::number(issues.rowCount + 1));
    cmbPeriNo2->setCurrentIndex(cmbPeriNo2->count() - 1);
    if (intLoadBatchOrderItem(line, item) != 0) {
        LIB_ShowError();
        return loaded();
    }
    // Without exactly one item row the number boxes stay empty for the user to fill.
    if (item.rowCount == 1) {
        txtDaysOfItems->setText(QString::number(item.value(0, 0).toInt()));
        txtQtyOfVol->setText(QString::number(item.value(1, 0).toInt()));
        txtDaysOfAslack->setText(QString::number(item.value(2, 0).toInt()));
        // Kept apart from the combo box, so the item's carrier survives even if its code is not in
        // the list.
        m_strItemCarrier = item.text(3, 0);
        cmbCarrierCode->setCurrentIndex(intFindInArray(g_varCarrier, m_strItemCarrier));
        cmbAttachment->setCurrentIndex(cmbAttachment->findText(item.text(4, 0)));
        // An attachment text missing from the list is put into the edit line, so it is not lost.
        if (cmbAttachment->currentIndex() < 0)
            cmbAttachment->setEditText(item.text(4, 0));
        g_blnRomanNo = item.text(5, 0) == QLatin1String("1");
    }
    return loaded();
}

void frmNewBatch::chkIssueContinue_Click()
{
    const bool on = chkIssueContinue->isChecked();
    txtVolBegIssue->setEnabled(on);
    chkUnKnow->setEnabled(on);
    // The box was opened just above, but chkUnKnow has the last word and locks it again while
    // checked.
    if (on)
        chkUnKnow_Click();
    else
        txtVolBegIssue->setEnabled(false);
}

void frmNewBatch::chkUnKnow_Click()
{
    if (chkUnKnow->isChecked()) {
        txtVolBegIssue->setEnabled(false);
        txtVolBegIssue->setText(QStringLiteral("0"));
    } else {
        // Unchecking opens the box only under continuous numbering; the 0 set earlier stays until
        // it is overwritten.
        txtVolBegIssue->setEnabled(chkIssueContinue->isChecked());
    }
}

void frmNewBatch::cmbPeriNo1_Click()
{
    // Index 0 sorts by date and needs no position, so the position list is open only for the other
    // entries.
    cmbPeriNo2->setEnabled(cmbPeriNo1->currentIndex() > 0);
}

QString frmNewBatch::strReadInput(ChkBatchInput &in) const
{
    // The fields are filled on the way, so after a refusal the structure is only partly set and
    // must not be used.
    in.Count = numberIn(txtQtyOfYear);
    in.FirstDate = dtpChkBgnDate->date();
    in.DaysOfItems = numberIn(txtDaysOfItems);
    in.Numbering.BegVol = numberIn(txtBegVol);
    in.Numbering.BegIssue = numberIn(txtBegIssue);
    in.Numbering.Continuous = chkIssueContinue->isChecked();
    // Text left in a locked box does not count: without continuous numbering the start issue is 0.
    in.Numbering.VolBegIssue = in.Numbering.Continuous ? numberIn(txtVolBegIssue) : 0;
    in.Numbering.QtyOfVol = numberIn(txtQtyOfVol);
    in.Numbering.BegTotalIssue = numberIn(txtBegTotalIssue);
    in.Numbering.Roman = g_blnRomanNo;
    bool numeric = false;
    // Stricter than the other boxes: an empty text is refused here and not read as a number.
    const double claimDays = txtDaysOfAslack->text().trimmed().toDouble(&numeric);
    if (!numeric)
        return QStringLiteral("一催间隔天数必须是数字。");
    in.DaysOfAslack = LIB_RoundHalfEven(claimDays);
    // Days from the first issue to the last: 12 issues 30 days apart span 11 * 30 = 330. The
    // 64-bit product cannot overflow before the limit is tested.
    const qint64 span = qint64(std::max(0, in.Count - 1)) * in.DaysOfItems;
    // The span needs its own test: 1000 issues at 40 days pass one by one, but 999 * 40 = 39960 is
    // too large. The count is tested before it is added to m_intExisting, which keeps that sum
    // small.
    if (std::abs(in.Count) > kMaxCount || std::abs(in.DaysOfItems) > kMaxCount
        || std::abs(in.Numbering.QtyOfVol) > kMaxCount || std::abs(in.DaysOfAslack) > kMaxCount
        || std::abs(span) > kMaxCount || m_intExisting + std::max(0, in.Count) > kMaxCount)
        return QStringLiteral("新增期数、每期间隔天数、每卷期数或一催间隔天数过大。");
    in.CarrierCode
        = cmbCarrierCode->currentIndex() >= 0 ? cmbCarrierCode->currentData().toString() : m_strItemCarrier;
    in.Attachment = cmbAttachment->currentText().trimmed();
    in.PeriType = cmbPeriType->currentData().toString();
    const int placement = cmbPeriNo1->currentIndex();
    // Index 0 becomes kPlaceByDate and the rest move down by one: index 1, consecutive, gives 0,
    // and index 2, a gap of one issue, gives 1.
    in.Placement = placement <= 0 ? kPlaceByDate : placement - 1;
    // Positions count from 1. An empty list, left by a failed read, has index -1 and is raised to
    // 1.
    in.Position = std::max(1, cmbPeriNo2->currentIndex() + 1);
    return QString();
}

void frmNewBatch::cmdOK_Click()
{
    ChkBatchInput in;
    QString refusal = strReadInput(in);
    // strBatchRefusal sees only input that strReadInput has filled completely.
    if (refusal.isEmpty())
        refusal = strBatchRefusal(in);
    if (refusal.isEmpty() && in.Count < 0)
        refusal = QStringLiteral("新增期数必须大于零。");
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Warning, refusal, kCaption);
        return;
    }
    const ChkLineKey line { m_strPublcode, m_strPeriOrdYear, m_strAsordNo };
    // On failure the dialog stays open with the input kept, so the user can try again.
    if (intSaveBatch(line, { m_strLocaCode, m_strMarcRecNo }, in, m_intExisting) != 0) {
        LIB_ShowError();
        return;
    }
    // Repeats the click on the owner's active cell, now that the batch is saved; without an owner
    // the step is skipped.
    if (m_owner)
        m_owner->spdSubInfo_Click(m_owner->spdSubInfo->activeCol(), m_owner->spdSubInfo->activeRow());
    accept();
}
