// A grid filled again in place: it ends as a grid emptied and filled anew would, and the
// view hears only of the cells that came out different.

#include "platform/FlexGrid.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <QVBoxLayout>

#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Cell = std::pair<int, int>; // row, column

// What a record-like grid shows: rows 1.. of four texts, row 0 a hidden heading.
using Texts = std::vector<std::vector<QString>>;

const QColor kName(228, 228, 228), kBase(240, 251, 255);

Texts sheet(int rows)
{
    Texts t;
    for (int r = 1; r <= rows; ++r)
        t.push_back({ QStringLiteral("名称%1").arg(r), QStringLiteral("%1").arg(100 + r), QStringLiteral("01"),
            QStringLiteral("数据 %1").arg(r) });
    return t;
}

// A long text that wraps in the last column, so its row is higher than one line.
QString longText()
{
    return QString(12, u' ').replace(u' ', QStringLiteral("期刊编目与馆藏管理 "));
}

// Writes texts as a fill of the grid does: texts, the name column grey, the rest one colour.
void write(FlexGrid &g, const Texts &texts)
{
    for (int r = 1; r <= int(texts.size()); ++r)
        for (int c = 0; c < 4; ++c)
            g.setTextMatrix(r, c, texts[size_t(r - 1)][size_t(c)]);
    const int last = g.rows() - 1;
    if (last >= 1) {
        g.setCellBackColor(1, 0, last, 0, kName);
        g.setCellBackColor(1, 1, last, 3, kBase);
    }
}

// The grid emptied and filled anew, its rows fitted to the last column.
void freshFill(FlexGrid &g, const Texts &texts)
{
    {
        FlexRedrawGuard noDraw(&g);
        g.setRows(1);
        g.setRows(int(texts.size()) + 1);
        write(g, texts);
    }
    g.setAutoSizeMode(FlexAutoSizeRowHeight);
    g.autoSize(3);
}

void setUpSheet(FlexGrid &g)
{
    g.setCols(4);
    g.setRows(1);
    g.setFixedRows(1);
    g.setRowHidden(0, true);
    for (int c = 0; c < 4; ++c)
        g.setColWidth(c, c == 3 ? 3000 : 1200);
}

// The paints of a widget, as the union of their regions.
class Painted : public QObject
{
public:
    explicit Painted(QWidget *w)
    {
        w->installEventFilter(this);
    }
    QRegion region;
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent *>(e)->region();
            ++paints;
        }
        return false;
    }
};

class FlexGridRefill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(700, 500);
        auto *layout = new QVBoxLayout(&window);
        grid = new FlexGrid(&window);
        fresh = new FlexGrid(&window);
        layout->addWidget(grid);
        layout->addWidget(fresh);
        setUpSheet(*grid);
        setUpSheet(*fresh);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(grid->flexModel(), &QAbstractItemModel::dataChanged, [this](const QModelIndex &a,
                                                                                   const QModelIndex &b) {
            for (int r = a.row(); r <= b.row(); ++r)
                for (int c = a.column(); c <= b.column(); ++c)
                    told.insert({ r, c });
        });
        QObject::connect(grid->flexModel(), &FlexGridModel::lookUpdated, [this] { ++looks; });
        QObject::connect(grid->flexModel(), &FlexGridModel::structureChanged, [this] { ++structures; });
        QObject::connect(grid->flexModel(), &QAbstractItemModel::modelReset, [this] { ++structures; });
        QObject::connect(grid->flexModel(), &QAbstractItemModel::layoutChanged, [this] { ++structures; });
    }

    void drawn()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void refill(const Texts &texts)
    {
        told.clear();
        looks = structures = 0;
        grid->refill(1, int(texts.size()) + 1, [&] { write(*grid, texts); });
        freshFill(*fresh, texts);
    }

    // The refilled grid holds what the fresh one does: texts, formats, row states, heights.
    void expectSameAsFresh()
    {
        ASSERT_EQ(grid->rows(), fresh->rows());
        for (int r = 0; r < grid->rows(); ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(grid->flexModel()->rowAt(r).sameCell(fresh->flexModel()->rowAt(r), c))
                    << "cell " << r << "," << c << ": " << grid->textMatrix(r, c).toStdString() << " / "
                    << fresh->textMatrix(r, c).toStdString();
            EXPECT_EQ(grid->rowHidden(r), fresh->rowHidden(r)) << "row " << r;
            EXPECT_EQ(grid->rowData(r), fresh->rowData(r)) << "row " << r;
            EXPECT_EQ(grid->rowHeight(r), fresh->rowHeight(r)) << "row " << r;
        }
    }

    QWidget window;
    FlexGrid *grid = nullptr;
    FlexGrid *fresh = nullptr;
    std::set<Cell> told;
    int looks = 0, structures = 0;
};

struct RefillCase
{
    const char *name;
    int rowsBefore;
    std::function<Texts()> after;
    std::set<Cell> changed; // the cells the view is told of
};

TEST_F(FlexGridRefill, TheViewHearsOnlyOfTheCellsThatCameOutDifferent)
{
    const RefillCase cases[] = {
        { "the same texts", 6, [] { return sheet(6); }, {} },
        { "two texts of two rows", 6,
            [] {
                Texts t = sheet(6);
                t[1][3] = QStringLiteral("另一个数据");
                t[4][0] = QStringLiteral("另一个名称");
                return t;
            },
            { { 2, 3 }, { 5, 0 } } },
        { "a text emptied", 6,
            [] {
                Texts t = sheet(6);
                t[2][2].clear();
                return t;
            },
            { { 3, 2 } } },
        { "fewer rows", 6, [] { return sheet(4); }, {} },
        { "more rows, the new ones told as rows", 4, [] { return sheet(6); }, {} },
    };
    for (const RefillCase &c : cases) {
        SCOPED_TRACE(c.name);
        freshFill(*grid, sheet(c.rowsBefore));
        drawn();
        refill(c.after());
        EXPECT_EQ(told, c.changed);
        EXPECT_EQ(looks, 0);
        EXPECT_EQ(structures, 0);
        expectSameAsFresh();
    }
}

TEST_F(FlexGridRefill, WhatARowHadOfItsOwnGoesAsInAFreshGrid)
{
    freshFill(*grid, sheet(5));
    // a marked row, a bold cell, row data and a height set by hand: none of it is the fill's
    grid->setCellBackColor(2, 1, 2, 3, QColor(255, 225, 225));
    grid->setCellFontBold(3, 3, 3, 3, true);
    grid->setRowData(4, 7);
    grid->setRowHeight(5, 900);
    drawn();
    refill(sheet(5));
    EXPECT_EQ(told, (std::set<Cell> { { 2, 1 }, { 2, 2 }, { 2, 3 }, { 3, 3 } }));
    expectSameAsFresh();
}

TEST_F(FlexGridRefill, RowsKeepTheirFittedHeightsUnlessTheirTextsOrTheWidthsChange)
{
    Texts before = sheet(5);
    before[1][3] = longText();
    freshFill(*grid, before);
    drawn();
    const int tall = grid->rowHeight(2), one = grid->rowHeight(3);
    ASSERT_GT(tall, one);

    // the long text moves a row down: both rows are fitted again, the others keep theirs
    Texts after = sheet(5);
    after[2][3] = longText();
    refill(after);
    for (const int r : { 1, 4, 5 })
        EXPECT_FALSE(grid->flexModel()->rowAt(r).heightPending) << "row " << r;
    for (const int r : { 2, 3 })
        EXPECT_TRUE(grid->flexModel()->rowAt(r).heightPending) << "row " << r;
    expectSameAsFresh();
    EXPECT_EQ(grid->rowHeight(2), one);
    EXPECT_EQ(grid->rowHeight(3), tall);

    // a column of another width: every row is fitted again, as a fresh fill fits them
    drawn();
    grid->setColWidth(3, 2000);
    fresh->setColWidth(3, 2000);
    refill(after);
    for (int r = 1; r <= 5; ++r)
        EXPECT_TRUE(grid->flexModel()->rowAt(r).heightPending) << "row " << r;
    expectSameAsFresh();
}

TEST_F(FlexGridRefill, OnlyTheChangedCellsAreDrawnAgain)
{
    freshFill(*grid, sheet(8));
    drawn();
    Painted painted(grid->viewport());
    Texts after = sheet(8);
    after[2][3] = QStringLiteral("另一个数据");
    after[5][1] = QStringLiteral("999");
    refill(after);
    drawn();
    const QRect a = grid->visualRect(grid->flexModel()->index(3, 3));
    const QRect b = grid->visualRect(grid->flexModel()->index(6, 1));
    EXPECT_GE(painted.paints, 1);
    EXPECT_EQ(painted.region, QRegion(a) + QRegion(b));
}

TEST_F(FlexGridRefill, AGridThatDrawsNothingNowIsFilledAsANewOne)
{
    freshFill(*grid, sheet(5));
    drawn();
    Texts after = sheet(3);
    after[0][3] = QStringLiteral("另一个数据");
    {
        FlexRedrawGuard noDraw(grid);
        refill(after);
    }
    expectSameAsFresh();
    // hidden, likewise
    grid->hide();
    refill(sheet(6));
    expectSameAsFresh();
}

} // namespace
