/*
 * Edits one section in a modal dialog. intLoad fills the boxes, either with a fresh section code
 * or with the stored record, and the category chosen in the combo supplies the prefix. Typing in
 * the boxes switches OK on and off. OK gathers the boxes into a SectionEdit, has the range
 * checked, then saves; the dialog closes as accepted after a successful save and stays open after
 * a refusal or an error. g_blnOK is shared with the caller and is reset by intLoad.
 */
#include "storage/frmSectionEdit.h"

#include "foundation/AcqCodes.h"
#include "foundation/ErrorReport.h"
#include "foundation/LoginState.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "platform/MessageBox.h"
#include "storage/PropSectionData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBoxLength = 20;
// g_varMaxNumber: class_type_code, class_type_name, prop_prefix, ...
constexpr int kCatCode = 0, kCatName = 1, kCatPrefix = 2;

} // namespace

frmSectionEdit::frmSectionEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSectionEdit"));
    setWindowTitle(QStringLiteral("财产帐区间设置"));
    cboClassType = new QComboBox(this);
    cboClassType->setObjectName(QStringLiteral("cboClassType"));
    const char *labels[kBoxCount] = { "区间代码", "财产号前缀", "财产号起始", "财产号截止", "说    明" };
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("总帐类目"), cboClassType);
    for (int i = 0; i < kBoxCount; ++i) {
        txtMax[i] = new QLineEdit(this);
        txtMax[i]->setObjectName(QStringLiteral("txtMax_%1").arg(i));
        txtMax[i]->setMaxLength(kBoxLength);
        form->addRow(QString::fromUtf8(labels[i]), txtMax[i]);
        // The remark keeps its case and spacing; the filter would put it in upper case.
        if (i != kRemark)
            txtMax[i]->installEventFilter(this);
        connect(txtMax[i], &QLineEdit::textChanged, this, [this] { subEnableOk(); });
    }
    txtMax[kCode]->setReadOnly(true);
    txtMax[kPrefix]->setReadOnly(true);
    chkShare = new QCheckBox(QStringLiteral("多人共享"), this);
    chkShare->setObjectName(QStringLiteral("chkShare"));
    form->addRow(QString(), chkShare);
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(380, 260);

    // activated also fires when the same entry is picked again, currentIndexChanged also when code
    // sets the index. A pick that changes the entry runs the handler twice, with the same result.
    connect(cboClassType, &QComboBox::activated, this, [this] { cboClassType_Click(); });
    connect(cboClassType, &QComboBox::currentIndexChanged, this, [this] { cboClassType_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

int frmSectionEdit::intLoad()
{
    g_blnOK = false;
    if (g_varMaxNumber.rowCount == 0) {
        LIB_MsgBox(QStringLiteral("E总帐类目未设置！"));
        return -1;
    }
    {
        // Entry i of the combo is row i of g_varMaxNumber, which cboClassType_Click relies on. Its
        // signal is held back while the rows go in, so the prefix is set by the explicit call
        // below.
        const QSignalBlocker quiet(cboClassType);
        cboClassType->clear();
        for (int i = 0; i < g_varMaxNumber.rowCount; ++i)
            cboClassType->addItem(g_varMaxNumber.text(kCatName, i), g_varMaxNumber.text(kCatCode, i));
        cboClassType->setCurrentIndex(0);
    }
    cboClassType_Click();
    if (m_iOperType == 1) {
        if (intNewSectionCode(m_strSectionCode) != 0) {
            LIB_ShowError();
            return -1;
        }
        txtMax[kCode]->setText(m_strSectionCode);
    } else {
        m_strSectionCode = m_strListCode;
        SectionRow s;
        bool found = false;
        if (intReadSection(m_strSectionCode, s, found) != 0) {
            LIB_ShowError();
            return -1;
        }
        // The section can have been deleted since the list window read its rows.
        if (!found) {
            LIB_MsgBox(QStringLiteral("I财产号区间 %1 已不存在，请刷新后重试").arg(m_strSectionCode));
            return -1;
        }
        // The category is selected before the boxes are filled, because selecting it writes the
        // category's prefix. With a category prefix of "A" and a stored prefix of "B", the reverse
        // order would show "A".
        const int at = cboClassType->findData(s.classCode);
        if (at >= 0)
            cboClassType->setCurrentIndex(at);
        txtMax[kCode]->setText(s.code);
        txtMax[kPrefix]->setText(s.prefix);
        // For a stored section this box holds its next number.
        txtMax[kStart]->setText(s.next);
        txtMax[kEnd]->setText(s.last);
        txtMax[kRemark]->setText(s.remark);
        chkShare->setChecked(s.share == QLatin1String("1"));
        // Kept apart from the box, which the user may edit, so that intSaveSection gets both the
        // start as it was read and the start now wanted.
        m_strStartAsRead = s.next;
        cboClassType->setEnabled(false);
        cboClassType->setStyleSheet(QStringLiteral("QComboBox { background-color: #C0C0C0; }"));
    }
    // Setting an empty text on an empty box emits no textChanged, so the state of OK is set here;
    // a new section opens with it disabled.
    subEnableOk();
    LIB_CenterForm(this, 0);
    return 0;
}

bool frmSectionEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving a box tidies its text, " ab1 " becoming "AB1". The event is still passed on, so the
    // box handles its own loss of focus.
    if (event->type() == QEvent::FocusOut)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->setText(box->text().trimmed().toUpper());
    return QDialog::eventFilter(watched, event);
}

void frmSectionEdit::cboClassType_Click()
{
    const int i = cboClassType->currentIndex();
    txtMax[kPrefix]->setText(i >= 0 ? g_varMaxNumber.text(kCatPrefix, i).trimmed() : QString());
}

void frmSectionEdit::subEnableOk()
{
    cmdOk->setEnabled(
        !txtMax[kStart]->text().trimmed().isEmpty() && !txtMax[kEnd]->text().trimmed().isEmpty());
}

void frmSectionEdit::cmdOk_Click()
{
    // Set before the checks: it records that OK was pressed, not that the save succeeded.
    g_blnOK = true;
    SectionEdit e;
    e.isNew = m_iOperType == 1;
    e.code = m_strSectionCode;
    e.classCode = cboClassType->currentData().toString();
    e.prefix = txtMax[kPrefix]->text().trimmed();
    // Trimmed and put in upper case again, because Enter can trigger OK while the focus, and so
    // the untidied text, is still in the box.
    e.start = txtMax[kStart]->text().trimmed().toUpper();
    e.end = txtMax[kEnd]->text().trimmed().toUpper();
    e.startAsRead = m_strStartAsRead;
    e.shared = chkShare->isChecked();
    e.remark = txtMax[kRemark]->text();
    const RangeRefusal check = LIB_CheckSectionRange(e.prefix, e.start, e.end);
    if (!check.message.isEmpty()) {
        if (check.plainBox)
            platform::showMessageBox(platform::MsgIcon::Critical, check.message, windowTitle());
        else
            LIB_MsgBox(check.message);
        return;
    }
    QString refusal;
    const int saved = intSaveSection(e, refusal);
    // A refusal brings its own message in refusal; other non-zero results are reported through
    // LIB_ShowError.
    if (saved == kRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (saved != 0) {
        LIB_ShowError();
        return;
    }
    accept();
}
