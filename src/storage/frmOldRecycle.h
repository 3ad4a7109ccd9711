#pragma once
// "财产号废号管理": the pool of property numbers handed out and never stored, with the
// release of chosen numbers for immediate reuse and their deletion from the pool. A modeless
// window owned by the main window.

#include "storage/RecycleData.h"

#include <QWidget>

class QPushButton;
class SpdGrid;

class frmOldRecycle : public QWidget
{
    Q_OBJECT
public:
    explicit frmOldRecycle(QWidget *parent = nullptr);

    enum { kColClass = 1, kColSerial, kColState, kColSection, kColCount = kColSection };

    QVector<RecycleNo> m_varRecycle; // grid row r is entry r - 1
    SpdGrid *spdRecycle;
    QPushButton *cmdRelease, *cmdRefresh, *cmdDelete, *cmdExit;

    // Reads the pool into the grid; a failure is reported and the grid keeps its rows.
    void Form_Load();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cmdDelete_Click();
    void cmdRelease_Click();
    QVector<RecycleNo> selectedNos() const;
    static QString today();

    bool m_blnLoaded = false;
};
