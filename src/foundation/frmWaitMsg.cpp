/*
 * Keeps one frameless notice window, built on the first instance() call, whose blink timer starts
 * in the constructor. The window deletes itself on closing, which turns the shared QPointer null,
 * so the next instance() call builds a fresh one.
 */
#include "foundation/frmWaitMsg.h"

#include "foundation/WindowHelpers.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

QPointer<frmWaitMsg> frmWaitMsg::s_instance;

frmWaitMsg *frmWaitMsg::instance()
{
    if (!s_instance)
        s_instance = new frmWaitMsg;
    return s_instance;
}

bool frmWaitMsg::isLoaded()
{
    return !s_instance.isNull();
}

frmWaitMsg::frmWaitMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmWaitMsg"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    const QString texts[2] = { QStringLiteral("正在处理，请稍候..."), QStringLiteral("请勿关闭程序。") };
    for (int i = 0; i < 2; ++i) {
        lblMsg[i] = new QLabel(texts[i], this);
        lblMsg[i]->setObjectName(QStringLiteral("lblMsg_%1").arg(i));
        lblMsg[i]->setAlignment(Qt::AlignCenter);
        layout->addWidget(lblMsg[i]);
    }
    // A disabled window takes no clicks or keys, so the notice can only be read.
    setEnabled(false);
    adjustSize();
    LIB_CenterForm(this, 0);

    tmrBlink = new QTimer(this);
    tmrBlink->setObjectName(QStringLiteral("tmrBlink"));
    tmrBlink->setInterval(1000);
    connect(tmrBlink, &QTimer::timeout, this, &frmWaitMsg::tmrBlink_Timer);
    tmrBlink->start();
}

void frmWaitMsg::tmrBlink_Timer()
{
    // isHidden() asks for the label's own flag; isVisible() would also be false while the window
    // itself is not shown.
    const bool show = lblMsg[0]->isHidden();
    for (QLabel *l : lblMsg)
        l->setVisible(show);
}

void LIB_CloseWaitMsg()
{
    // Without this check instance() would create a window only to close it.
    if (!frmWaitMsg::isLoaded())
        return;
    QPointer<frmWaitMsg> form = frmWaitMsg::instance();
    LIB_UnloadForm(form);
}
