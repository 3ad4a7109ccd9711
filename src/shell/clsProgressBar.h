#pragma once
// Progress of a long run: the caller sets the range, shows the window, adds to the value
// after each step and stops when Interrupt() is true (the user clicked Cancel). The
// window goes, and the locked window is enabled again, when the object ends.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class frmShowRate;
class QObject;

class clsProgressBar
{
public:
    clsProgressBar();
    ~clsProgressBar();
    clsProgressBar(const clsProgressBar &) = delete;
    clsProgressBar &operator=(const clsProgressBar &) = delete;

    float Max() const;
    void setMax(float v);
    float Min() const;
    void setMin(float v);
    float value() const;
    void setValue(float v);
    QString Title() const;
    void setTitle(const QString &title);

    // Advances the value by a step, never beyond Max, and refreshes the count and the
    // remaining time; 0.
    int ValueAdd(int iPrg);
    // Above all other windows, or behind all of them; 0.
    int TopMost(bool blnTopMost);
    void Show();
    bool Interrupt() const { return m_blnInterrupt; }
    // Disables objSrc when it is a window; it is enabled again (any widget) at the end.
    void SetLockSource(QObject *objSrc);

    frmShowRate *window() const { return m_frmRate; }
    // Milliseconds since Show; replaceable so that a test can move the clock.
    std::function<qint64()> elapsedMs;

private:
    QPointer<frmShowRate> m_frmRate;
    bool m_blnInterrupt = false;
    QElapsedTimer m_dtStart;
    QPointer<QObject> m_objLockSource;
    // The bar holds whole numbers; the range and value are kept here as the caller set them.
    float m_min = 0, m_max = 100, m_value = 0;
    void syncBar();
};

// The remaining seconds of a run at value of max after elapsed seconds; -1 while nothing
// is done yet (no estimate).
qint64 progressRemainingSeconds(float max, float value, qint64 elapsedSeconds);
// Seconds as a time of day, "0:01:30"; empty for a negative count.
QString progressRemainingText(qint64 seconds);
// "总计 200条, 现 35条".
QString progressCountText(float max, float value);
