#include "ordering/frmOrdSendMail.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/Messages.h"
#include "ordering/OrdOrderMail.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *lineBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

frmOrdSendMail::frmOrdSendMail(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrdSendMail"));
    setWindowTitle(QStringLiteral("发送邮件订单"));
    setModal(true);
    auto *top = new QVBoxLayout(this);
    fraMail = new QGroupBox(QStringLiteral("邮件信息"), this);
    fraMail->setObjectName(QStringLiteral("fraMail"));
    auto *form = new QGridLayout(fraMail);
    txtTo = lineBox(fraMail, "txtTo");
    txtFrom = lineBox(fraMail, "txtFrom");
    txtSubject = lineBox(fraMail, "txtSubject");
    txtBody = new QPlainTextEdit(fraMail);
    txtBody->setObjectName(QStringLiteral("txtBody"));
    txtBody->setTabChangesFocus(true);
    const std::pair<const char *, QWidget *> rows[] = { { "收件人：", txtTo }, { "发件人：", txtFrom },
        { "主题：", txtSubject }, { "正文：", txtBody } };
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromUtf8(caption), fraMail);
        label->setBuddy(box);
        form->addWidget(label, r, 0, Qt::AlignTop);
        form->addWidget(box, r, 1);
        ++r;
    }
    chkCopy = new QCheckBox(QStringLiteral("发件人保留邮件副本"), fraMail);
    chkCopy->setObjectName(QStringLiteral("chkCopy"));
    form->addWidget(chkCopy, r, 1);
    top->addWidget(fraMail, 1);

    // the workbook is saved from this grid; the user does not see it
    flxOrdDetail = new FlexGrid(this);
    flxOrdDetail->setObjectName(QStringLiteral("flxOrdDetail"));
    flxOrdDetail->hide();
    subInitMailGrid(*flxOrdDetail);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOk = new QPushButton(QStringLiteral("确认(&O)"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setAutoDefault(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    resize(520, 420);

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString id, error;
    const int queued = intQueueOrderMail(input, *flxOrdDetail, LIB_GetEnv(13).toString(), &id, &error);
    QApplication::restoreOverrideCursor();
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
    if (!preset.to.isEmpty())
        txtTo->setText(preset.to);
    txtSubject->setText(preset.subject);
    txtBody->setPlainText(QString(preset.body).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString frmOrdSendMail::bodyText() const
{
    return txtBody->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}
