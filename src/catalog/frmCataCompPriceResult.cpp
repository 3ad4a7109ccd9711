/*
 * Shows price-compared pairs in a ten-column grid, grouped under three header rows. Callers can
 * get the widget from shared() and hand their pairs to subFillGroups, which adds the headers
 * through InsertGroupHeader; a click in the grid then folds groups while mvarGroupMode is set.
 */
#include "catalog/frmCataCompPriceResult.h"

#include "catalog/CataCompareData.h"
#include "catalog/CompareGroups.h"
#include "platform/SpdGrid.h"

namespace {

// Becomes null by itself when the widget is deleted, so shared() then makes a new one instead of
// returning a dangling pointer.
QPointer<frmCataCompPriceResult> s_shared;

struct ResultColumn
{
    const char *caption;
    double width;
    bool firstSide;
};

const ResultColumn kColumns[10]
    = { { "征订号(1)", 7.87, true }, { "征订号(2)", 8.09, false }, { "刊名(1)", 15.1, true },
          { "刊名(2)", 14.85, false }, { "ISSN(1)", 8.34, true }, { "ISSN(2)", 8, false },
          { "单价(1)", 6, true }, { "单价(2)", 6, false }, { "总价(1)", 6, true }, { "总价(2)", 6, false } };

} // namespace

frmCataCompPriceResult *frmCataCompPriceResult::shared()
{
    if (!s_shared)
        s_shared = new frmCataCompPriceResult;
    return s_shared;
}

frmCataCompPriceResult::frmCataCompPriceResult(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCataCompPriceResult"));
    setWindowTitle(QStringLiteral("价格比较结果"));
    spdCompResult = new SpdGrid(this);
    spdCompResult->setObjectName(QStringLiteral("spdCompResult"));
    spdCompResult->setMaxCols(10);
    spdCompResult->setMaxRows(0);
    for (int c = 1; c <= 10; ++c) {
        const ResultColumn &col = kColumns[c - 1];
        spdCompResult->setText(c, 0, QString::fromUtf8(col.caption));
        spdCompResult->setColWidth(c, col.width);
        spdCompResult->setBackColor(c, -1, col.firstSide ? QColor(192, 192, 192) : QColor(Qt::white));
    }
    RefreshSpread();
    mvarGroupMode = true;
    spdCompResult->setSelBackColor(QColor(127, 159, 255));
    connect(spdCompResult, &SpdGrid::clicked, this, [this](int, int row) {
        if (mvarGroupMode)
            subFoldGroupRows(row);
    });
}

void frmCataCompPriceResult::RefreshSpread()
{
    SpdRedrawGuard noDraw(*spdCompResult);
    spdCompResult->setColWidth(0, 2);
    spdCompResult->setOperationMode(SpdOpMode::Single);
}

int frmCataCompPriceResult::InsertGroupHeader(const QString &caption, int after)
{
    return intInsertGroupHeader(*spdCompResult, caption, after);
}

// Forwards to the free function of the same name; the leading :: is needed because the member
// hides it.
void frmCataCompPriceResult::subFoldGroupRows(int row)
{
    ::subFoldGroupRows(*spdCompResult, row);
}

// The pairs must arrive in the order higher, equal, lower, since the result index runs on through
// all groups. With counts 2, 0 and 1 the headers land in rows 1, 4 and 5, pairs 0 and 1 in rows 2
// and 3, and pair 2 in row 6.
void frmCataCompPriceResult::subFillGroups(const DbResult &pairs)
{
    const PriceGroups g = priceGroupsOf(pairs);
    SpdGrid &grid = *spdCompResult;
    SpdRedrawGuard noDraw(grid);
    grid.setMaxRows(0);
    const struct
    {
        const char *caption;
        int count;
    } groups[] = { { "前者价格高于后者[", g.higher }, { "前者价格等于后者[", g.equal },
        { "前者价格低于后者[", g.lower } };
    int result = 0;
    for (const auto &group : groups) {
        const int header
            = InsertGroupHeader(QString::fromUtf8(group.caption) + QString::number(group.count) + u']', 0);
        grid.setMaxRows(header + group.count);
        for (int i = 0; i < group.count; ++i, ++result)
            for (int c = 0; c < 10; ++c)
                grid.setText(c + 1, header + 1 + i, pairs.text(c, result));
    }
}

void frmCataCompPriceResult::resizeEvent(QResizeEvent *)
{
    spdCompResult->setGeometry(0, 0, width(), height());
}
