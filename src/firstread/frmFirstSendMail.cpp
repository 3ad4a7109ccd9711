/*
 * Builds the arrival notice dialog and, on OK, turns the ticked issues into one queued mail. The
 * constructor takes its widgets from the shared mail frame and button builders and wires only the
 * OK button itself. The OK handler checks the address fields, reads title and issues from the
 * first-read document's two grids, composes the text and hands one notice to the queueing call.
 * The document must therefore outlive the dialog, which keeps just a plain pointer to it.
 */
#include "firstread/frmFirstSendMail.h"

#include "firstread/FirstReadData.h"
#include "firstread/frmFirstReadDetail.h"
#include "foundation/ErrorReport.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/MailComposer.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmFirstSendMail::frmFirstSendMail(frmFirstReadDetail *detail, QWidget *parent)
    : QDialog(parent)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("frmFirstSendMail"));
    setWindowTitle(QStringLiteral("发送邮件通知"));
    const MailFrame mail = buildMailFrame(
        this, QStringLiteral("fraBack"), QStringLiteral("chkToMe"), MailCopyPlace::InButtonRow);
    txtTo = mail.to;
    txtFrom = mail.from;
    txtSubject = mail.subject;
    txtBody = mail.body;
    chkToMe = mail.keepCopy;
    const MailButtons buttons = buildMailButtons(this, chkToMe);
    cmdOk = buttons.ok;
    cmdCancel = buttons.cancel;
    auto *box = new QVBoxLayout(this);
    box->addWidget(mail.frame);
    box->addLayout(buttons.row);
    resize(520, 420);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
}

void frmFirstSendMail::cmdOk_Click()
{
    // The check comes before the grids are read, so a refusal leaves the typed text and the dialog
    // as they were.
    const QString refusal = strMailRefusal(txtFrom->text(), txtTo->text(), txtSubject->text());
    if (!refusal.isEmpty()) {
        platform::showMessageBox(platform::MsgIcon::Information, refusal, windowTitle());
        return;
    }
    // the issues belong to the title whose issues are listed; hidden rows are not sent
    const int title = m_detail->intListedRow();
    const SpdGrid *titles = m_detail->spdResult;
    const SpdGrid *g = m_detail->spdNotiDetail;
    QVector<FrNoticeIssue> ticked;
    FrArrivalNotice notice;
    const FrTitleKey key = m_detail->udtTitleKey(title);
    notice.Reader = key.Reader;
    notice.Location = key.Location;
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->rowHidden(r) || g->value(kFiSend, r).toInt() != 1)
            continue;
        // Each ticked visible issue goes into the mail text, but only one not yet notified gives
        // its key to PeriIds. With three ticked and one already notified, the text lists three
        // issues and two keys are passed on.
        ticked << FrNoticeIssue { g->text(kFiVol, r), g->text(kFiIssue, r), g->text(kFiPublYear, r) };
        if (g->value(kFiNotified, r).toInt() != 1)
            notice.PeriIds << g->text(kFiPeriId, r);
    }
    // the typed text is replaced; the queued text keeps its CR LF breaks, which the box does not
    const QString body
        = strArrivalNoticeBody(titles->text(kFrTitle, title), titles->text(kFrIssn, title), ticked);
    txtBody->setPlainText(body);
    notice.Mail.email = txtTo->text();
    notice.Mail.name = txtFrom->text();
    notice.Mail.subject = txtSubject->text();
    notice.Mail.body = body;
    notice.Today = LIB_GetEnv(1).toString();
    QString id;
    // On failure the dialog stays open with the newly built text and m_strMailId is not touched,
    // so the worker can press OK again.
    if (intQueueArrivalNotice(notice, &id) != 0) {
        LIB_MsgBox(QStringLiteral("E 发送邮件失败! ") + LIB_ErrorReason(g_lngErrNo, g_strErrDesc));
        return;
    }
    m_strMailId = id;
    platform::showMessageBox(
        platform::MsgIcon::Information, QStringLiteral(" 发送邮件成功！"), windowTitle());
    accept();
}
