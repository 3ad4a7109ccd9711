/*
 * Builds a fixed-size, non-modal window that stays on top and turns each way of dismissing it into
 * the signal CancelOper. The button, Esc and the close box emit the signal and leave the window
 * open; finish() raises m_finishing so that the close is let through. The animation runs on a
 * timer, so it moves only while the event loop gets its turn.
 */
#include "shell/frmShowRate.h"

#include "foundation/WindowHelpers.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

frmShowRate::frmShowRate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmShowRate"));
    setWindowTitle(QStringLiteral("任务进度"));
    setModal(false);
    setFixedSize(twipsToPixels(6360), twipsToPixels(2895));

    // A moving row of marks stands for the file being carried from one side to the other.
    m_anmMove = new QLabel(this);
    m_anmMove->setObjectName(QStringLiteral("anmMove"));
    m_anmMove->setAlignment(Qt::AlignCenter);
    m_anmMove->setGeometry(twipsToPixels(180), twipsToPixels(210), twipsToPixels(6000), twipsToPixels(900));
    m_frames = new QTimer(this);
    m_frames->setInterval(150);
    // Each tick, 150 ms apart, redraws twelve dots with one replaced by the square: frame 0 marks
    // the first place, frame 11 the last, frame 12 the first again.
    connect(m_frames, &QTimer::timeout, this, [this] {
        QString marks(12, QChar(u'·'));
        marks[m_frame % 12] = QChar(u'■');
        m_anmMove->setText(QStringLiteral("📄 ") + marks + QStringLiteral(" 📁"));
        ++m_frame;
    });
    m_frames->start();

    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setGeometry(twipsToPixels(180), twipsToPixels(1335), twipsToPixels(6000), twipsToPixels(300));
    lblTitle = new QLabel(QStringLiteral("剩余时间："), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(twipsToPixels(180), twipsToPixels(1860), twipsToPixels(900), twipsToPixels(300));
    lblRemain = new QLabel(this);
    lblRemain->setObjectName(QStringLiteral("lblRemain"));
    lblRemain->setGeometry(twipsToPixels(1095), twipsToPixels(1860), twipsToPixels(5085), twipsToPixels(300));
    prgTime = new QProgressBar(this);
    prgTime->setObjectName(QStringLiteral("prgTime"));
    prgTime->setGeometry(twipsToPixels(180), twipsToPixels(2430), twipsToPixels(4875), twipsToPixels(300));
    prgTime->setRange(0, 100);
    prgTime->setValue(0);
    prgTime->setTextVisible(false);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsToPixels(5180), twipsToPixels(2415), twipsToPixels(1000), twipsToPixels(320));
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
    // QDialog::reject() is not called, since it would hide the window.
    emit CancelOper();
}

void frmShowRate::finish()
{
    // The flag has to be up before close(), which runs closeEvent before it returns.
    m_finishing = true;
    close();
}

void frmShowRate::closeEvent(QCloseEvent *event)
{
    if (!m_finishing) {
        event->ignore();
        emit CancelOper();
        return;
    }
    // Accepted here and not handed to QDialog::closeEvent, which calls reject(); the override
    // above would then emit CancelOper at the end of a run.
    event->accept();
}
