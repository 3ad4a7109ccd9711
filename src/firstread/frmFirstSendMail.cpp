#include "firstread/frmFirstSendMail.h"

#include "firstread/FirstReadData.h"
#include "firstread/frmFirstReadDetail.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *lineBox(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

frmFirstSendMail::frmFirstSendMail(frmFirstReadDetail *detail, QWidget *parent)
    : QDialog(parent)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("frmFirstSendMail"));
    setWindowTitle(QStringLiteral("发送邮件通知"));
    auto *fraBack = new QGroupBox(QStringLiteral("邮件信息"), this);
    fraBack->setObjectName(QStringLiteral("fraBack"));
    txtTo = lineBox(fraBack, "txtTo");
    txtFrom = lineBox(fraBack, "txtFrom");
    txtSubject = lineBox(fraBack, "txtSubject");
    txtBody = new QPlainTextEdit(fraBack);
    txtBody->setObjectName(QStringLiteral("txtBody"));
    auto *form = new QFormLayout(fraBack);
    form->addRow(QStringLiteral("收件人："), txtTo);
    form->addRow(QStringLiteral("发件人："), txtFrom);
    form->addRow(QStringLiteral("主题："), txtSubject);
    form->addRow(QStringLiteral("正文："), txtBody);
    chkToMe = new QCheckBox(QStringLiteral("发件人保留邮件副本"), this);
    chkToMe->setObjectName(QStringLiteral("chkToMe"));
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton *b : { cmdOk, cmdCancel })
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkToMe);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(fraBack);
    box->addLayout(buttons);
    resize(520, 420);
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFirstSendMail::cmdOk_Click()
{
    const auto refuse = [this](const char *text) {
        platform::showMessageBox(platform::MsgIcon::Information, QString::fromUtf8(text), windowTitle());
    };
    if (txtFrom->text().trimmed().isEmpty())
        return refuse("请输入完整的发信人信息！");
    if (txtTo->text().trimmed().isEmpty())
        return refuse("请输入完整的收信人信息！");
    if (txtSubject->text().trimmed().isEmpty())
        return refuse("请输入主题！");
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
    if (intQueueArrivalNotice(notice, &id) != 0) {
        LIB_MsgBox(QStringLiteral("E 发送邮件失败! ") + g_strErrDesc);
        return;
    }
    m_strMailId = id;
    platform::showMessageBox(
        platform::MsgIcon::Information, QStringLiteral(" 发送邮件成功！"), windowTitle());
    accept();
}
