/*
 * Shows one discipline in a dialog and writes its two class lists back. The caller sets
 * m_strDcpCode after construction, so the record is read at the first showEvent and not in the
 * constructor. OK closes the dialog only once the save has succeeded; Cancel closes it without
 * storing.
 */
#include "withdrawal/frmOldDisciplineModify.h"

#include "foundation/ErrorReport.h"
#include "withdrawal/DisciplineData.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Counts characters per list; QLineEdit applies the limit to text set by code as well as to
// typing.
constexpr int kClassListLength = 200;

} // namespace

frmOldDisciplineModify::frmOldDisciplineModify(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOldDisciplineModify"));
    setWindowTitle(QStringLiteral("期刊学科导航"));

    const auto field = [this](const char *name, bool readOnly) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setReadOnly(readOnly);
        if (!readOnly)
            box->setMaxLength(kClassListLength);
        return box;
    };
    txtDcpCode = field("txtDcpCode", true);
    txtDcpName = field("txtDcpName", true);
    txtClc = field("txtClc", false);
    txtSlc = field("txtSlc", false);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("学科代码："), txtDcpCode);
    form->addRow(QStringLiteral("学科名称："), txtDcpName);
    form->addRow(QStringLiteral("中图法分类号："), txtClc);
    form->addRow(QStringLiteral("科图法分类号："), txtSlc);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 200);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmOldDisciplineModify::showEvent(QShowEvent *event)
{
    // A dialog can be shown more than once; the flag keeps a later show from replacing edits with
    // the stored values.
    if (!m_blnLoaded) {
        m_blnLoaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmOldDisciplineModify::Form_Load()
{
    DbResult rows;
    if (intLoadDiscipline(m_strDcpCode, rows) != 0) {
        LIB_ShowError();
        return;
    }
    // Only a single matching record fills the fields; with none or several they stay empty.
    if (rows.rowCount != 1)
        return;
    txtDcpCode->setText(rows.text(kDcpCode, 0));
    txtDcpName->setText(rows.text(kDcpName, 0));
    txtClc->setText(rows.text(kDcpClc, 0));
    txtSlc->setText(rows.text(kDcpSlc, 0));
}

void frmOldDisciplineModify::cmdOk_Click()
{
    // Code and name come from the read-only fields, so they are those of the record that was read.
    // On failure the dialog stays open with the typed lists intact.
    if (intSaveDisciplineClasses(txtDcpCode->text(), txtDcpName->text(), txtClc->text(), txtSlc->text())
        != 0) {
        LIB_ShowError();
        return;
    }
    accept();
}
