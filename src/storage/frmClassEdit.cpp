/*
 * Adds class serial rows one after another, or changes the highest number and postfix of one
 * stored row. g_intEditMode chooses between the two and is read while the dialog is built, loaded,
 * typed in and confirmed, so it must be set before construction and stay unchanged until the
 * dialog closes. For a change, the caller fills the fields and m_strOldMaxNo between construction
 * and showing. cmdOk_Click gathers the fields into a ClassSerialRow and passes it to the insert or
 * the update.
 */
#include "storage/frmClassEdit.h"

#include "foundation/CodeTables.h"
#include "foundation/ErrorReport.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "storage/ClassSerialData.h"
#include "storage/PropSectionData.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Column 1 is the name shown, column 0 the code kept as item data, which cmdOk_Click reads back
// with currentData().
void fillNames(QComboBox *box, const DbResult &table)
{
    for (int i = 0; i < table.rowCount; ++i)
        box->addItem(table.text(1, i), table.text(0, i));
}

} // namespace

frmClassEdit::frmClassEdit(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClassEdit"));
    setWindowTitle(QStringLiteral("分类号最大号编辑"));
    const auto combo = [this](const char *name, const DbResult &table) {
        auto *b = new QComboBox(this);
        b->setObjectName(QString::fromLatin1(name));
        fillNames(b, table);
        return b;
    };
    cboCls = combo("cboCls", g_varClsScheme);
    cboDocType = combo("cboDocType", g_varDocType);
    cboGrp = combo("cboGrp", g_varClsGroup);
    const auto box = [this](const char *name) {
        auto *b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    txtClass = box("txtClass");
    txtPre = box("txtPre");
    txtMax = box("txtMax");
    txtPostfix = box("txtPostfix");
    cmdOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("退出(&X)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("分类法"), cboCls);
    form->addRow(QStringLiteral("文献类型"), cboDocType);
    form->addRow(QStringLiteral("分    组："), cboGrp);
    form->addRow(QStringLiteral("分类号"), txtClass);
    form->addRow(QStringLiteral("前缀"), txtPre);
    form->addRow(QStringLiteral("最大号"), txtMax);
    form->addRow(QStringLiteral("后    缀："), txtPostfix);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The postfix is left out: it may be empty, so it has no say in the OK button, and cmdOk_Click
    // upper-cases it.
    for (QLineEdit *b : { txtClass, txtMax, txtPre }) {
        b->installEventFilter(this);
        connect(b, &QLineEdit::textChanged, this, [this] { subEnableOk(); });
    }
    for (QComboBox *b : { cboGrp, cboCls, cboDocType })
        connect(b, &QComboBox::currentIndexChanged, this, [this] { subEnableOk(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    subEnableOk();
}

void frmClassEdit::showEvent(QShowEvent *event)
{
    // Show events can recur; the flag keeps a later one from loading saved choices over the
    // user's.
    if (!m_blnLoaded) {
        m_blnLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmClassEdit::Form_Load()
{
    LIB_CenterForm(this, 0);
    if (g_intEditMode == 0) {
        for (QComboBox *b : { cboCls, cboDocType, cboGrp })
            LIB_LoadFormState(b);
    } else {
        // The highest number and the postfix stay open. The list type is spelled out because line
        // edits and combo boxes give no common pointer type to deduce.
        for (QWidget *w : std::initializer_list<QWidget *> { txtPre, txtClass, cboDocType, cboCls, cboGrp })
            w->setEnabled(false);
    }
    subEnableOk();
}

// accept() and reject() both end in done(), so the choices are saved on either way out and in both
// modes.
void frmClassEdit::done(int result)
{
    for (QComboBox *b : { cboCls, cboDocType, cboGrp })
        LIB_SaveFormState(b);
    QDialog::done(result);
}

bool frmClassEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto *b = qobject_cast<QLineEdit *>(watched))
            b->setText(b->text().toUpper());
    return QDialog::eventFilter(watched, event);
}

// A new row needs its scheme and document type, and its group where the library groups
// classes; a change keeps the row's own.
void frmClassEdit::subEnableOk()
{
    // In a change the boxes are disabled, so the user could not correct an index of -1; it must
    // not block the button.
    const bool chosen = g_intEditMode == 1
        || (cboCls->currentIndex() >= 0 && cboDocType->currentIndex() >= 0
            && (!g_blnUseClsGrp || cboGrp->currentIndex() >= 0));
    cmdOk->setEnabled(!txtClass->text().trimmed().isEmpty() && !txtMax->text().trimmed().isEmpty() && chosen);
}

void frmClassEdit::cmdOk_Click()
{
    txtClass->setText(txtClass->text().trimmed().toUpper());
    txtMax->setText(txtMax->text().trimmed().toUpper());
    txtPostfix->setText(txtPostfix->text().trimmed().toUpper());
    ClassSerialRow row;
    row.docType = cboDocType->currentData().toString();
    row.clsId = cboCls->currentData().toString();
    row.group = cboGrp->currentIndex() >= 0 ? cboGrp->currentData().toString() : QString();
    row.clsNo = txtClass->text();
    row.prefix = txtPre->text();
    row.maxSerial = txtMax->text();
    row.postfix = txtPostfix->text();
    if (g_intEditMode == 0) {
        if (intInsertClassSerial(row) != 0) {
            LIB_ShowError();
            return;
        }
        // Both clears raise textChanged, which disables OK until the next row is typed. Prefix,
        // postfix and the boxes keep their values for it.
        txtClass->clear();
        txtMax->clear();
        txtClass->setFocus();
        return;
    }
    QString refusal;
    // Three outcomes: kRefused shows the text put into refusal, another non-zero status shows the
    // error state, and both leave the dialog open with its input; 0 closes it.
    const int status = intUpdateClassSerial(row, m_strOldMaxNo, refusal);
    if (status == kRefused) {
        LIB_MsgBox(refusal);
        return;
    }
    if (status != 0) {
        LIB_ShowError();
        return;
    }
    accept();
}
