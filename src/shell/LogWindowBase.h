#pragma once
// What the operation-log search and statistics windows share: the condition frame
// (period, module, log type, worker, computer), its lists, the keys it yields, the tool
// bar and printing a grid through the print workbench.

#include "shell/LogQuery.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QGridLayout;
class QToolBar;
class SpdGrid;

class LogWindowBase : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString m_strLogHead MEMBER m_strLogHead)

public:
    explicit LogWindowBase(const QString &caption, QWidget *parent = nullptr);

    QString m_strLogHead;

    QGroupBox *Frame1 = nullptr;
    QDateEdit *DTPicker1[2] = { nullptr, nullptr };
    QComboBox *cboType = nullptr;
    QComboBox *cboTypeDetail = nullptr;
    QComboBox *cboWkr = nullptr;
    QComboBox *cboCpt = nullptr;
    QToolBar *Toolbar1 = nullptr;

    // The conditions of the frame as they stand (dates, module, log type, worker, computer).
    logquery::LogConditions frameConditions() const;
    bool loaded() const { return m_loaded; }

protected:
    void showEvent(QShowEvent *event) override;
    // Fills the lists from m_strLogHead; runs once, when the window is first shown.
    virtual void Form_Load();
    virtual void runQuery() = 0;
    virtual void subPrintLog() = 0;
    virtual void cboTypeDetail_Click() { }
    // The print table from the grid's columns 1..lastCol, the workbench's heading lines.
    void printGrid(SpdGrid *grid, int lastCol);
    QGridLayout *conditionLayout() const { return m_conditions; }
    // Runs the statement (kept in g_strSQL) under the wait cursor; false, reported, on failure.
    bool selectRows(const QString &sql, DbResult &rows);

private:
    void cboType_Click();
    void fillLogTypes(const QString &moduleCode);
    void subFillWorkerList();
    void subFillComputerList();
    // Replaces the entries of a list by "[不限]" and the rows; false, reported, on failure.
    bool fillList(QComboBox *list, const QString &sql,
        const std::function<QString(const DbResult &, int)> &entry, const QStringList &tail = {});

    QGridLayout *m_conditions = nullptr;
    bool m_loaded = false;
    QString m_caption;
};
