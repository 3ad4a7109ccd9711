/*
 * Runs the grid in which the rows of a custom class template are typed. The constructor builds the
 * controls and ends in Form_Load, which sets up the columns and puts in the first row. Adding and
 * deleting shift cell texts relative to m_currentRow, which a click in the grid sets and which is
 * 0 once no row is left. OK checks the rows, sets g_blnTemplOK and hides the dialog, so gridRows
 * can still be read afterwards; cancel clears the flag and gives up the shared instance.
 */
#include "statistics/frmTmpSetTemplate.h"

#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "statistics/StatFilterBoxes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Columns count from 1 and row 0 holds the headings. kTmplColCount is also the last column the row
// loops touch, so a further column must raise it or its text stays behind when rows shift.
enum TemplateCol { kTmplName = 1, kTmplScheme = 2, kTmplRange = 3, kTmplColCount = 3 };
const QString kClassTotal = QStringLiteral("分类合计");
}

// A QPointer turns null when the dialog is destroyed, so instance() then makes a new one instead
// of returning a dead pointer.
QPointer<frmTmpSetTemplate> frmTmpSetTemplate::s_instance;

frmTmpSetTemplate *frmTmpSetTemplate::instance()
{
    // Made without a parent, so that no other window takes the shared dialog down with it.
    if (!s_instance)
        s_instance = new frmTmpSetTemplate;
    return s_instance;
}

frmTmpSetTemplate::frmTmpSetTemplate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTmpSetTemplate"));
    setWindowTitle(QStringLiteral("临时自定义分类模板"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    spdTmpSetTemplate = new SpdGrid(this);
    spdTmpSetTemplate->setObjectName(QStringLiteral("spdTmpSetTemplate"));
    layout->addWidget(spdTmpSetTemplate, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        return LIB_StatButton(this, buttons, name, caption);
    };
    cmdAdd = button("cmdAdd", "增加行");
    cmdDel = button("cmdDel", "删除行");
    buttons->addStretch(1);
    cmdOk = button("cmdOk", "确定(&O)");
    cmdCancel = button("cmdCancel", "取消(&C)");
    layout->addLayout(buttons);
    auto *frame = new QGroupBox(QStringLiteral("说明"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    lblRemark
        = new QLabel(QStringLiteral("分类号范围设定方法：以中图法为例，比如在一行统计分类号从A1到A9的数据，"
                                    "可以写成 A1~A9；又比如在一行统计A，C，D三个大类，可以写成A,C~D。")
                + u'\n' + QStringLiteral("如此类推，添加分类合计就是将列表中的各子类在一行中归并。"),
            frame);
    lblRemark->setObjectName(QStringLiteral("lblRemark"));
    lblRemark->setWordWrap(true);
    frameLayout->addWidget(lblRemark);
    layout->addWidget(frame);
    resize(560, 380);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { cmdDel_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(spdTmpSetTemplate, &SpdGrid::clicked, this, [this](int, int row) {
        // A click on the heading gives row 0, which must not become the current row.
        if (row >= 1)
            m_currentRow = row;
    });
    // leaving the grid (not for its own cell editor) upper-cases the ranges
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // A null widget, as when the application loses the focus, counts as outside the grid, so
        // switching to another program upper-cases the ranges too.
        auto inGrid = [this](QWidget *w) {
            return w && (w == spdTmpSetTemplate || spdTmpSetTemplate->isAncestorOf(w));
        };
        if (inGrid(old) && !inGrid(now))
            upperCaseRanges();
    });
    // Comes last because it writes to the grid and to cmdDel created above.
    Form_Load();
}

void frmTmpSetTemplate::Form_Load()
{
    SpdGrid *g = spdTmpSetTemplate;
    g->setMaxCols(kTmplColCount);
    g->setMaxRows(0);
    g->setText(kTmplName, 0, QStringLiteral("分类名称"));
    g->setText(kTmplScheme, 0, QStringLiteral("分类法"));
    g->setText(kTmplRange, 0, QStringLiteral("分类号"));
    g->setColWidth(kTmplName, 16);
    g->setColWidth(kTmplScheme, 14);
    g->setColWidth(kTmplRange, 28);
    g->setCellType(kTmplScheme, -1, SpdCellType::List);
    QStringList schemes;
    // Each scheme name is listed once, in the order of its first appearance in the code table.
    for (int r = 0; r < g_varClsScheme.rowCount; ++r)
        if (!schemes.contains(g_varClsScheme.text(1, r)))
            schemes << g_varClsScheme.text(1, r);
    g->setListItems(kTmplScheme, -1, schemes.join(u'\t'));
    // opens with the one class-total row
    m_currentRow = 0;
    // With the current row at 0 the new row lands at row 1; only then is the current row moved
    // onto it.
    addRow(true);
    m_currentRow = 1;
    cmdDel->setEnabled(true);
}

// Moves texts only; cell types and list items are set per column and stay in place.
void frmTmpSetTemplate::copyRow(int from, int to)
{
    SpdGrid *g = spdTmpSetTemplate;
    for (int c = 1; c <= kTmplColCount; ++c)
        g->setText(c, to, g->text(c, from));
}

// Inserts an empty row below the current one. With 3 rows and current row 1 the grid grows to 4,
// row 3 goes to 4, row 2 to 3, and row 2 is the fresh one. The current row itself does not move,
// so a second add places its row above the first.
void frmTmpSetTemplate::addRow(bool classTotal)
{
    SpdGrid *g = spdTmpSetTemplate;
    g->setRedraw(false);
    g->setMaxRows(g->maxRows() + 1);
    // Runs from the bottom up, as a downward run would overwrite rows before they were copied.
    for (int r = g->maxRows(); r > m_currentRow + 1; --r)
        copyRow(r - 1, r);
    const int fresh = m_currentRow + 1;
    // The fresh row still holds the texts of the row that has just moved down.
    for (int c = 1; c <= kTmplColCount; ++c)
        g->setText(c, fresh, QString());
    if (classTotal)
        g->setText(kTmplName, fresh, kClassTotal);
    g->setRedraw(true);
}

void frmTmpSetTemplate::cmdAdd_Click()
{
    addRow(false);
}

// Closes the gap from above and then drops the last row. With 4 rows and current row 2, row 3 goes
// to 2 and row 4 to 3, and the grid shrinks to 3. A current row of 0 deletes row 1; an empty grid
// is left alone.
void frmTmpSetTemplate::cmdDel_Click()
{
    SpdGrid *g = spdTmpSetTemplate;
    if (g->maxRows() == 0)
        return;
    g->setRedraw(false);
    for (int r = std::max(m_currentRow, 1); r < g->maxRows(); ++r)
        copyRow(r + 1, r);
    g->setMaxRows(g->maxRows() - 1);
    g->setRedraw(true);
    // Keeps the current row inside the grid: deleting row 4 of 4 makes it 3, and 0 after the last
    // row has gone lets the next add start at row 1.
    if (g->maxRows() == 0)
        m_currentRow = 0;
    else if (m_currentRow > g->maxRows())
        m_currentRow = g->maxRows();
}

// Changes the letters a to z only, leaving Chinese text and signs as typed, and writes a cell back
// only if it differs.
void frmTmpSetTemplate::upperCaseRanges()
{
    SpdGrid *g = spdTmpSetTemplate;
    for (int r = 1; r <= g->maxRows(); ++r) {
        const QString text = g->text(kTmplRange, r);
        QString upper = text;
        for (QChar &ch : upper)
            if (ch >= u'a' && ch <= u'z')
                ch = QChar(ch.unicode() - 'a' + 'A');
        if (upper != text)
            g->setText(kTmplRange, r, upper);
    }
}

void frmTmpSetTemplate::mousePressEvent(QMouseEvent *event)
{
    // A press on the bare dialog need not move the focus, so the focus handler alone would miss
    // it.
    upperCaseRanges();
    QDialog::mousePressEvent(event);
}

QList<TemplateGridRow> frmTmpSetTemplate::gridRows() const
{
    QList<TemplateGridRow> rows;
    const SpdGrid *g = spdTmpSetTemplate;
    for (int r = 1; r <= g->maxRows(); ++r)
        rows.append({ g->text(kTmplName, r), g->text(kTmplScheme, r), g->text(kTmplRange, r) });
    return rows;
}

void frmTmpSetTemplate::cmdOk_Click()
{
    SpdGrid *g = spdTmpSetTemplate;
    // Ends an open cell edit first, so that the checks below read the finished text.
    if (g->isEditing())
        g->endEdit();
    for (int r = 1; r <= g->maxRows(); ++r) {
        if (g->text(kTmplName, r).trimmed().isEmpty()) {
            LIB_MsgBox(QStringLiteral("分类名称不能为空"));
            return;
        }
        if (g->text(kTmplRange, r).trimmed().isEmpty()) {
            LIB_MsgBox(QStringLiteral("分类号不能为空"));
            return;
        }
    }
    // Runs only when no row lacks a name or a range. Ranges are trimmed in the grid as they are
    // checked, so rows before a faulty one stay trimmed even though the dialog remains open.
    for (int r = 1; r <= g->maxRows(); ++r) {
        const QString text = g->text(kTmplRange, r).trimmed();
        g->setText(kTmplRange, r, text);
        if (!LIB_RangeTextValid(text)) {
            platform::showMessageBox(platform::MsgIcon::Information, QStringLiteral("分类号设定不正确!"),
                QCoreApplication::applicationName());
            return;
        }
    }
    g_blnTemplOK = true;
    done(QDialog::Accepted); // hidden, its rows kept
}

void frmTmpSetTemplate::cmdCancel_Click()
{
    g_blnTemplOK = false;
    done(QDialog::Rejected);
    // unloaded: the next use opens it afresh
    deleteLater();
    // deleteLater waits for the event loop, so the pointer is cleared here; otherwise instance()
    // could still hand out the cancelled dialog.
    s_instance = nullptr;
}

void frmTmpSetTemplate::reject()
{
    // No recursion arises, since cmdCancel_Click ends the dialog through done and not through
    // reject.
    cmdCancel_Click();
}
