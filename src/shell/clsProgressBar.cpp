/*
 * Keeps the range and value of a long run as floats and mirrors them into a separate progress
 * window. The setters pass through syncBar, and ValueAdd also refreshes the count and an estimate
 * based on the time since Show. Cancel merely raises a flag that the caller has to poll. The
 * destructor closes the window and then enables the lock source again.
 */
#include "shell/clsProgressBar.h"

#include "shell/frmShowRate.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Assumes the rest runs at the average speed so far: 50 of 200 after 30 seconds leaves 150 * 30 /
// 50 = 90 seconds, shown as "0:01:30".
qint64 progressRemainingSeconds(float max, float value, qint64 elapsedSeconds)
{
    if (value <= 0)
        return -1;
    return std::llround((double(max) - value) * double(elapsedSeconds) / value);
}

QString progressRemainingText(qint64 seconds)
{
    if (seconds < 0)
        return QString();
    // Past a day the hours go on counting instead of starting again at 0.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString progressCountText(float max, float value)
{
    return QStringLiteral("总计 ") + QString::number(max) + QStringLiteral("条, 现 ") + QString::number(value)
        + QStringLiteral("条");
}

clsProgressBar::clsProgressBar()
    : m_frmRate(new frmShowRate)
{
    // Before Show the timer is not valid, so the elapsed time counts as 0.
    elapsedMs = [this] { return m_dtStart.isValid() ? m_dtStart.elapsed() : 0; };
    QObject::connect(m_frmRate, &frmShowRate::CancelOper, [this] { m_blnInterrupt = true; });
}

clsProgressBar::~clsProgressBar()
{
    if (m_frmRate) {
        m_frmRate->stopAnimation();
        m_frmRate->finish();
        delete m_frmRate;
    }
    if (auto *w = qobject_cast<QWidget *>(m_objLockSource.data()))
        w->setEnabled(true);
}

float clsProgressBar::Max() const
{
    return m_max;
}
void clsProgressBar::setMax(float v)
{
    m_max = v;
    syncBar();
}
float clsProgressBar::Min() const
{
    return m_min;
}
void clsProgressBar::setMin(float v)
{
    m_min = v;
    syncBar();
}
float clsProgressBar::value() const
{
    return m_value;
}
void clsProgressBar::setValue(float v)
{
    m_value = v;
    syncBar();
}
QString clsProgressBar::Title() const
{
    return m_frmRate->windowTitle();
}
void clsProgressBar::setTitle(const QString &title)
{
    m_frmRate->setWindowTitle(title);
}

void clsProgressBar::syncBar()
{
    // The whole-number range is widened outwards, so 0.5 to 9.2 becomes 0 to 10. std::clamp
    // requires that Min does not exceed Max.
    m_frmRate->prgTime->setRange(int(std::floor(m_min)), int(std::ceil(m_max)));
    m_frmRate->prgTime->setValue(int(std::clamp(m_value, m_min, m_max)));
}

// Steps stop at Max: at 195 of 200 a step of 10 gives 200.
int clsProgressBar::ValueAdd(int iPrg)
{
    // A step is never taken below Min either.
    m_value = std::max(m_min, m_value + iPrg >= m_max ? m_max : m_value + iPrg);
    syncBar();
    const qint64 elapsed = elapsedMs() / 1000;
    m_frmRate->lblRemain->setText(progressRemainingText(progressRemainingSeconds(m_max, m_value, elapsed)));
    m_frmRate->lblCount->setText(progressCountText(m_max, m_value));
    return 0;
}

int clsProgressBar::TopMost(bool blnTopMost)
{
    // Changing a window flag hides a visible window in Qt, so its visibility is noted first and
    // restored afterwards; a window not yet shown stays hidden.
    const bool shown = m_frmRate->isVisible();
    m_frmRate->setWindowFlag(Qt::WindowStaysOnTopHint, blnTopMost);
    m_frmRate->setWindowFlag(Qt::WindowStaysOnBottomHint, !blnTopMost);
    if (shown)
        m_frmRate->show();
    if (blnTopMost)
        m_frmRate->raise();
    else
        m_frmRate->lower();
    return 0;
}

void clsProgressBar::Show()
{
    m_frmRate->show();
    m_dtStart.start();
}

void clsProgressBar::SetLockSource(QObject *objSrc)
{
    // The source is remembered through a QPointer, so one deleted during the run is skipped at the
    // end.
    m_objLockSource = objSrc;
    if (auto *w = qobject_cast<QWidget *>(objSrc); w && w->isWindow())
        w->setEnabled(false);
}
