/*
 * Builds the condition frame and tool bar of a log window, fills its lists from the database and
 * hands the chosen conditions on as LogConditions. The lists are filled on the first show, so
 * m_strLogHead must be set before that; it preselects the module and, when not blank, locks the
 * worker list. Choosing a module refills the log types, which in turn calls the
 * cboTypeDetail_Click hook. Derived windows supply runQuery and subPrintLog, and can use
 * frameConditions, selectRows and printGrid to do their work.
 */
#include "shell/LogWindowBase.h"

#include "foundation/ErrorReport.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "foundation/WindowHelpers.h"
#include "platform/DateBox.h"
#include "platform/SpdGrid.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>

namespace {
const QString kAll = QStringLiteral("[不限]");
}

LogWindowBase::LogWindowBase(const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_caption(caption)
{
    setWindowTitle(caption);
    setModal(false);
    Frame1 = new QGroupBox(QStringLiteral("查询条件"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    m_conditions = new QGridLayout(Frame1);
    const char *dateCaptions[] = { "起始日期", "截止日期" };
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new platform::DateBox(QDate::currentDate(), Frame1);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1_%1").arg(i));
        m_conditions->addWidget(new QLabel(QString::fromUtf8(dateCaptions[i]), Frame1), i, 0);
        m_conditions->addWidget(DTPicker1[i], i, 1);
    }
    // Puts a label at the given column and its box one column to the right, which is why the
    // callers step by two. Frame1 and m_conditions must exist before the first call.
    auto combo = [this](const char *name, const char *caption, int row, int col) {
        auto *c = new QComboBox(Frame1);
        c->setObjectName(QString::fromLatin1(name));
        c->setMinimumContentsLength(12);
        m_conditions->addWidget(new QLabel(QString::fromUtf8(caption), Frame1), row, col);
        m_conditions->addWidget(c, row, col + 1);
        return c;
    };
    cboType = combo("cboType", "业务类型", 0, 2);
    cboTypeDetail = combo("cboTypeDetail", "操作类型", 1, 2);
    cboWkr = combo("cboWkr", "工作人员", 0, 4);
    cboCpt = combo("cboCpt", "计算机名", 1, 4);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto button = [this](const char *key, const char *caption, auto fn) {
        QAction *a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        // Focus moves to the window before the action runs, so a field still being edited gets its
        // focus-out first and the action reads the finished value. fn is captured by copy because
        // the connection outlives this constructor.
        connect(a, &QAction::triggered, this, [this, fn] {
            setFocus();
            fn();
        });
    };
    button("go", "查询(&S) ", [this] { runQuery(); });
    button("print", "打印(&P) ", [this] { subPrintLog(); });
    button("exit", "退出(&E) ", [this] { close(); });
    // Closing destroys the window, so it must be created with new, and pointers to it are dead
    // after it closes.
    setAttribute(Qt::WA_DeleteOnClose);

    // activated fires on a user's choice but not on setCurrentIndex, so Form_Load calls
    // cboType_Click itself. currentIndexChanged also fires on changes made by code, which is why
    // fillList blocks signals while it rebuilds a list.
    connect(cboType, &QComboBox::activated, this, &LogWindowBase::cboType_Click);
    connect(cboTypeDetail, &QComboBox::currentIndexChanged, this, [this] { cboTypeDetail_Click(); });
}

void LogWindowBase::showEvent(QShowEvent *event)
{
    // Show events can come more than once, for instance after hiding. The flag is set before
    // Form_Load, so a show event arriving while the lists are still loading doesn't start a second
    // fill.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void LogWindowBase::Form_Load()
{
    cboType->clear();
    cboType->addItem(kAll);
    cboType->addItems(logquery::moduleNames());
    // The list holds "[不限]" at 0 and the seven module names behind it, so the position from
    // modulePosition is directly a list index. A blank m_strLogHead gives 0.
    cboType->setCurrentIndex(logquery::modulePosition(m_strLogHead));
    cboType_Click();
    subFillWorkerList();
    subFillComputerList();
}

bool LogWindowBase::fillList(QComboBox *list, const QString &sql,
    const std::function<QString(const DbResult &, int)> &entry, const QStringList &tail)
{
    // The query runs before the list is touched, so after a failure the old entries and selection
    // are still there.
    DbResult r;
    if (LIB_DB_Select(sql, r) < 0) {
        LIB_ShowError();
        return false;
    }
    // Without the blocker, clear and the first addItem would each change the current index and
    // fire the list's handlers on a half-built list. A caller that needs the reaction triggers it
    // afterwards, as fillLogTypes does.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(kAll);
    for (int i = 0; i < r.rowCount; ++i)
        list->addItem(entry(r, i));
    list->addItems(tail);
    list->setCurrentIndex(0);
    return true;
}

void LogWindowBase::cboType_Click()
{
    const int pos = cboType->currentIndex();
    fillLogTypes(pos <= 0 ? QString() : logquery::strGetModuleCode(cboType->currentText()));
}

void LogWindowBase::fillLogTypes(const QString &moduleCode)
{
    QString sql = QStringLiteral("SELECT DISTINCT log_type,log_name FROM LOG_TYPE");
    if (!moduleCode.isEmpty())
        sql += QStringLiteral(" WHERE substr(log_type,1,1)=") + LIB_SqlStr(moduleCode);
    sql += QStringLiteral(" ORDER BY log_type");
    // The code comes first and is followed by blanks; frameConditions relies on this to cut it out
    // again. The handler is called by hand because fillList kept the change silent, and it is
    // skipped when the fill failed.
    if (fillList(cboTypeDetail, sql,
            [](const DbResult &r, int i) { return r.text(0, i) + QStringLiteral("    ") + r.text(1, i); }))
        cboTypeDetail_Click();
}

void LogWindowBase::subFillWorkerList()
{
    QString sql = QStringLiteral("SELECT DISTINCT wkr_no,wkr_name FROM lib_worker");
    // A preset log head narrows the query to the worker in g_strUserNo. That row then stands at
    // index 1, behind "[不限]" and ahead of the interface accounts, and the disabled box keeps the
    // user from choosing another.
    const bool locked = !m_strLogHead.trimmed().isEmpty();
    if (locked)
        sql += QStringLiteral(" WHERE wkr_no=") + LIB_SqlStr(g_strUserNo);
    sql += QStringLiteral(" ORDER BY wkr_no");
    QStringList accounts;
    for (const auto &[code, name] : logquery::interfaceAccounts())
        accounts << logquery::workerEntry(code, name);
    if (!fillList(
            cboWkr, sql,
            [](const DbResult &r, int i) { return logquery::workerEntry(r.text(0, i), r.text(1, i)); },
            accounts))
        return;
    if (locked) {
        cboWkr->setCurrentIndex(1);
        cboWkr->setEnabled(false);
    }
}

void LogWindowBase::subFillComputerList()
{
    fillList(cboCpt, QStringLiteral("SELECT DISTINCT comp_name FROM loca_comp_lst ORDER BY comp_name"),
        [](const DbResult &r, int i) { return r.text(0, i); });
}

logquery::LogConditions LogWindowBase::frameConditions() const
{
    // Index 0 is "[不限]" and -1 means no selection; both leave the field empty, and the statement
    // builders then add no condition for it. For the log type, the text before the first blank is
    // taken: "312    name" gives "312".
    logquery::LogConditions c;
    c.fromDate = DTPicker1[0]->date().toString(QStringLiteral("yyyy-MM-dd"));
    c.toDate = DTPicker1[1]->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (cboType->currentIndex() > 0)
        c.moduleCode = logquery::strGetModuleCode(cboType->currentText());
    if (cboTypeDetail->currentIndex() > 0)
        c.logType = cboTypeDetail->currentText().section(u' ', 0, 0);
    if (cboWkr->currentIndex() > 0)
        c.workerNo = logquery::workerOfEntry(cboWkr->currentText());
    if (cboCpt->currentIndex() > 0)
        c.computer = cboCpt->currentText();
    return c;
}

bool LogWindowBase::selectRows(const QString &sql, DbResult &rows)
{
    g_strSQL = sql;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int rc = LIB_DB_Select(g_strSQL, rows);
    // The cursor is restored before the result is tested, so the error message doesn't appear
    // under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (rc < 0) {
        LIB_ShowError();
        return false;
    }
    return true;
}

void LogWindowBase::printGrid(SpdGrid *grid, int lastCol)
{
    const int rows = grid->maxRows();
    if (rows <= 0)
        return;
    g_lngPrintRows = rows;
    g_lngPrintCols = lastCol;
    // Row 0 is copied along with the data rows, so the loop makes rows + 1 passes, while
    // g_lngPrintRows counts the data rows without it. Columns start at 1. These globals must be
    // filled before exec opens the print window.
    g_varPrintData.redim(lastCol, rows);
    for (int r = 0; r <= rows; ++r)
        for (int c = 1; c <= lastCol; ++c)
            g_varPrintData.set(c, r, grid->text(c, r));
    frmFlexPrint *p = frmFlexPrint::instance();
    p->m_iSimplePrint = 1;
    p->m_strApp = QString();
    const QString period = DTPicker1[0]->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("到")
        + DTPicker1[1]->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The order is that of the labels: lines[i] goes into lblInfo(i). A further line needs both
    // the loop's bound and a label to match.
    const QString lines[] = { m_caption, QStringLiteral("统计时期: ") + period,
        QStringLiteral("工作人员：") + cboWkr->currentText(),
        QStringLiteral("业务类型：") + cboType->currentText(),
        QStringLiteral("操作类型：") + cboTypeDetail->currentText(),
        QStringLiteral("制表人：") + LIB_GetEnv(4).toString(),
        QStringLiteral("制表日期：") + LIB_GetEnv(1).toString() };
    for (int i = 0; i < 7; ++i)
        p->lblInfo(i)->setText(lines[i]);
    FlexGrid *g = p->grdOrder();
    // An empty grid would give -1 as its last row or column, so alignment is skipped then.
    if (g->rows() > 0 && g->cols() > 0)
        g->setCellAlignment(0, 0, g->rows() - 1, g->cols() - 1, FlexAlign::CenterCenter);
    p->exec();
}
