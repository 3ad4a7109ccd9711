#include "shell/frmShowRate.h"

#include "foundation/WindowHelpers.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Pixels of a length in twips, as the window was designed.
int px(int twips)
{
    return (twips + 7) / 15;
}
}

frmShowRate::frmShowRate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowRate"));
    setWindowTitle(QStringLiteral("任务进度"));
    setModal(false);
    setFixedSize(px(6360), px(2895));

    // A moving row of marks stands for the file being carried from one side to the other.
    m_anmMove = new QLabel(this);
    m_anmMove->setObjectName(QStringLiteral("anmMove"));
    m_anmMove->setAlignment(Qt::AlignCenter);
    m_anmMove->setGeometry(px(180), px(210), px(6000), px(900));
    m_frames = new QTimer(this);
    m_frames->setInterval(150);
    connect(m_frames, &QTimer::timeout, this, [this] {
        QString marks(12, QChar(u'·'));
        marks[m_frame % 12] = QChar(u'■');
        m_anmMove->setText(QStringLiteral("📄 ") + marks + QStringLiteral(" 📁"));
        ++m_frame;
    });
    m_frames->start();

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(px(180), px(1335), px(6000), px(300));
    lblTitle = new QLabel(QStringLiteral("剩余时间："), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(px(180), px(1860), px(900), px(300));
    lblRemain = new QLabel(this);
    lblRemain->setObjectName(QStringLiteral("lblRemain"));
    lblRemain->setGeometry(px(1095), px(1860), px(5085), px(300));
    prgTime = new QProgressBar(this);
    prgTime->setObjectName(QStringLiteral("prgTime"));
    prgTime->setGeometry(px(180), px(2430), px(4875), px(300));
    prgTime->setRange(0, 100);
    prgTime->setValue(0);
    prgTime->setTextVisible(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(px(5180), px(2415), px(1000), px(320));
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &frmShowRate::CancelOper);
    LIB_CenterForm(this, 0);
}

void frmShowRate::stopAnimation()
{
    m_frames->stop();
}

void frmShowRate::reject()
{
    emit CancelOper();
}

void frmShowRate::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        event->ignore();
        emit CancelOper();
        return;
    }
    event->accept();
}
