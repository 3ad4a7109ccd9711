/*
 * Lets the user edit an order mail and hands it to the mail queue. setPreset() fills the fields,
 * and cmdOk_Click() checks them, gathers them with sPubl and sYear and passes them with the hidden
 * grid to intQueueOrderMail(). The opener therefore has to set sPubl and sYear before the user
 * confirms.
 */
#include "ordering/frmOrdSendMail.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/MailComposer.h"
#include "foundation/Messages.h"
#include "ordering/OrdOrderMail.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmOrdSendMail::frmOrdSendMail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdSendMail"));
    setWindowTitle(QStringLiteral("发送邮件订单"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    const MailFrame mail
        = buildMailFrame(this, QStringLiteral("fraMail"), QStringLiteral("chkCopy"), MailCopyPlace::InFrame);
    fraMail = mail.frame;
    txtTo = mail.to;
    txtFrom = mail.from;
    txtSubject = mail.subject;
    txtBody = mail.body;
    // Tab moves on to the next field instead of entering a tab in the body.
    txtBody->setTabChangesFocus(true);
    chkCopy = mail.keepCopy;
    top->addWidget(fraMail, 1);

    // the workbook is saved from this grid; the user does not see it
    flxOrdDetail = new FlexGrid(this);
    flxOrdDetail->setObjectName(QStringLiteral("flxOrdDetail"));
    flxOrdDetail->hide();
    subInitMailGrid(*flxOrdDetail);

    const MailButtons buttons = buildMailButtons(this);
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    top->addLayout(buttons.row);
    resize(520, 420);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    txtTo->setFocus();
}

void frmOrdSendMail::cmdOk_Click()
{
    const QString refusal = strMailRefusal(txtFrom->text(), txtTo->text(), txtSubject->text());
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::None, refusal, windowTitle());
        return;
    }
    const OrdMailInput input { sPubl, sYear, txtTo->text(), txtFrom->text(), txtSubject->text(),
        bodyText() };
    // The wait cursor is taken off before any result is reported, so it never lies over a message
    // box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString id, error;
    const int queued = intQueueOrderMail(input, *flxOrdDetail, LIB_GetEnv(13).toString(), &id, &error);
    QApplication::restoreOverrideCursor();
    // -1 goes to the general error display, any other nonzero result is shown with the text
    // returned in error. Both return without accept(), and m_queuedId keeps its former value.
    if (queued == -1) {
        LIB_ShowError();
        return;
    }
    if (queued != 0) {
        LIB_MsgBox(QStringLiteral("E 发送邮件失败! ") + error);
        return;
    }
    m_queuedId = id;
    platform::showMessageBox(platform::MsgIcon::None, QStringLiteral(" 发送邮件成功！"), windowTitle());
    accept();
}

void frmOrdSendMail::setPreset(const OrdMailPreset &preset)
{
    // An empty recipient leaves what txtTo already holds.
    if (!preset.to.isEmpty())
        txtTo->setText(preset.to);
    txtSubject->setText(preset.subject);
    // The editor works with bare line feeds and bodyText() puts the CR back: "A\r\nB" is edited as
    // "A\nB" and queued as "A\r\nB".
    txtBody->setPlainText(QString(preset.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString frmOrdSendMail::bodyText() const
{
    return txtBody->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}
