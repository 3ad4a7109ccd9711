/*
 * Modal dialog that either creates a bind batch for a binder or changes the remark of an existing
 * one. The constructor only builds and wires the controls. The mode, the binder code and, for an
 * existing batch, its number must therefore be set before Form_Load fills the fields. cmdOk_Click
 * then saves by the same mode and, after a new batch, drives the owner window to show it. A failed
 * save leaves the dialog open with the input intact.
 */
#include "binding/frmOldBindBatch.h"

#include "binding/BindingData.h"
#include "binding/frmOldBind.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBatchCaption = QStringLiteral("装订批次");

QLineEdit *edit(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

frmOldBindBatch::frmOldBindBatch(frmOldBind *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("frmOldBindBatch"));
    setWindowTitle(kBatchCaption);
    setModal(true);
    txtBindBatchNo = edit("txtBindBatchNo");
    txtRemark = edit("txtRemark");
    txtSendBindDate = edit("txtSendBindDate");
    txtRespWkr = edit("txtRespWkr");
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Buttons in a QDialog are auto-default; without this, Enter in a line edit would press one of
    // them.
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("装订批次："), txtBindBatchNo);
    form->addRow(QStringLiteral("说明："), txtRemark);
    form->addRow(QStringLiteral("日期："), txtSendBindDate);
    form->addRow(QStringLiteral("经手人："), txtRespWkr);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    // The controls were created without a parent; nesting the form under the dialog's layout makes
    // the dialog own them.
    box->addLayout(form);
    box->addLayout(buttons);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmOldBindBatch::Form_Load()
{
    if (m_intType == 1) {
        txtSendBindDate->setText(LIB_GetEnv(1).toString().left(10));
        txtRespWkr->setText(LIB_GetEnv(4).toString());
        return;
    }
    BindBatch b;
    if (intLoadBindBatch(m_strBookBinderCode, m_strBindBatchNo, b) != 0) {
        LIB_ShowError();
        return;
    }
    txtBindBatchNo->setText(m_strBindBatchNo);
    // Locked because saving uses m_strBindBatchNo, not this field.
    txtBindBatchNo->setEnabled(false);
    txtRemark->setText(b.Remark);
    txtSendBindDate->setText(b.SendDate);
    txtRespWkr->setText(b.RespWkr);
}

void frmOldBindBatch::cmdOk_Click()
{
    if (m_intType == 2) {
        if (intSaveBatchRemark(m_strBookBinderCode, m_strBindBatchNo, txtRemark->text()) != 0) {
            LIB_ShowError();
            return;
        }
        accept();
        return;
    }
    // The number is trimmed, so " 12 " is saved, and later shown in the owner, as "12".
    const BindBatch b { m_strBookBinderCode, txtBindBatchNo->text().trimmed(), txtRemark->text(),
        txtSendBindDate->text(), txtRespWkr->text() };
    switch (enmSaveNewBatch(b)) {
    // Returning without accept() lets the user type another number.
    case BatchSaveStatus::Exists:
        platform::showMessageBox(
            platform::MsgIcon::Warning, QStringLiteral("该批次已经存在。"), kBatchCaption);
        return;
    case BatchSaveStatus::Failed:
        LIB_ShowError();
        return;
    case BatchSaveStatus::Saved:
        break;
    }
    if (m_owner) {
        // The order matters: the number is set after the binder command and before the batch
        // command, which thus runs with the new batch in place.
        m_owner->dsBind_CommandClick(QStringLiteral("cmbBinder"));
        m_owner->setBatchText(b.BatchNo);
        m_owner->dsBind_CommandClick(QStringLiteral("cmbBatch"));
    }
    accept();
}
