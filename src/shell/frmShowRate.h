#pragma once
// The progress window of a long run: an animation, the count of items, the remaining
// time, a progress bar and a Cancel button.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class frmShowRate : public QDialog
{
    Q_OBJECT

public:
    explicit frmShowRate(QWidget *parent = nullptr);

    QLabel *lblCount = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblRemain = nullptr;
    QProgressBar *prgTime = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Stops the animation (the window is about to go).
    void stopAnimation();
    // Esc cancels the run as the Cancel button does; the window stays until the run ends.
    void reject() override;
    // The run's end: the one close that is no request to cancel.
    void finish();

signals:
    void CancelOper();

protected:
    // The close box (any close but the run's own) cancels the run too; the window stays.
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_anmMove = nullptr;
    QTimer *m_frames = nullptr;
    int m_frame = 0;
    bool m_finishing = false;
};
