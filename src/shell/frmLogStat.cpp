/*
 * Shows how often logged operations occurred, as a read-only grid next to the condition frame
 * inherited from LogWindowBase. runQuery() leads to subStatLog(), which turns the frame's
 * conditions into a statement and writes one grid row per result row.
 */
#include "shell/frmLogStat.h"

#include "foundation/ErrorReport.h"
#include "foundation/WindowHelpers.h"
#include "platform/SpdGrid.h"
#include "platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

frmLogStat::frmLogStat(QWidget *parent)
    : LogWindowBase(QStringLiteral("日志统计"), parent)
{
    setObjectName(QStringLiteral("frmLogStat"));
    resize(twipsToPixels(11025), twipsToPixels(7455));
    Frame2 = new QGroupBox(QStringLiteral("说明"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Label1 = new QLabel(QStringLiteral("指定按操作日期，按操作类型分组列出各类型日志的操作次数。"), Frame2);
    Label1->setWordWrap(true);
    (new QVBoxLayout(Frame2))->addWidget(Label1);
    spdShow = new SpdGrid(this);
    spdShow->setObjectName(QStringLiteral("spdShow"));
    spdShow->setOperationMode(SpdOpMode::ReadOnly);
    auto *top = new QHBoxLayout;
    top->addWidget(Frame1, 3);
    top->addWidget(Frame2, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Toolbar1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(spdShow, 1);
    layout->addLayout(bottom);
    // Needs spdShow, and gives the window its headings before a first query.
    subInitStatGrid();
}

void frmLogStat::subInitStatGrid()
{
    spdShow->setMaxRows(0);
    spdShow->setMaxCols(4);
    const char *captions[] = { "业务类型", "操作类型", "工作人员", "操作次数" };
    for (int c = 1; c <= 4; ++c)
        spdShow->setText(c, 0, QString::fromUtf8(captions[c - 1]));
}

void frmLogStat::subStatLog()
{
    DbResult r;
    // The grid is touched only after the query succeeds, so a failed one leaves the earlier counts
    // standing.
    if (!selectRows(logquery::logStatSql(frameConditions()), r))
        return;
    spdShow->setRedraw(false);
    spdShow->setMaxRows(r.rowCount);
    for (int i = 0; i < r.rowCount; ++i) {
        // Result fields count from 0 and grid columns from 1; field 0 is a module code and is
        // shown by name.
        spdShow->setText(1, i + 1, logquery::strGetModuleName(r.text(0, i)));
        spdShow->setText(2, i + 1, r.text(1, i));
        spdShow->setText(3, i + 1, r.text(2, i));
        // Read as a 64-bit integer so that the count appears as plain whole digits.
        spdShow->setText(4, i + 1, QString::number(r.value(3, i).toLongLong()));
    }
    LIB_GridColAdjust(spdShow, 0, 4);
    spdShow->setRedraw(true);
}

void frmLogStat::subPrintLog()
{
    // Prints the four columns that subInitStatGrid() sets up.
    printGrid(spdShow, 4);
}
