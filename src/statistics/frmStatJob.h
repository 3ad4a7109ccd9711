#pragma once
// The logged-in worker's own workload per job type for a year, a month, a day or a range of
// days.

#include "foundation/LibDb.h"

#include <QDialog>

class QCalendarWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class SpdGrid;

class frmStatJob : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString m_strJobHead MEMBER m_strJobHead)
public:
    explicit frmStatJob(QWidget *parent = nullptr);
    [[nodiscard]] int intLoad();

    // a LIKE pattern on the job codes listed; set before the window is first shown
    QString m_strJobHead;

    QCalendarWidget *calJob = nullptr;
    QGroupBox *fraStatType = nullptr;
    QRadioButton *optStatType[4] = { nullptr, nullptr, nullptr, nullptr };
    QLineEdit *txtBgnDay = nullptr;
    QLineEdit *txtEndDay = nullptr;
    QLabel *lblTitle[1] = { nullptr };
    SpdGrid *spdJob = nullptr;
    QPushButton *cmdStat = nullptr;
    QPushButton *cmdExit = nullptr;

    void cmdStat_Click();
    // whether the calendar fills the box (it has the white background)
    bool isTarget(const QLineEdit *box) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadJobTypes();
    void optStatType_Click();
    void setTarget(QLineEdit *box, bool target);
    void calJob_Click();

    DbResult m_varJobType;
    bool m_loaded = false;
};
