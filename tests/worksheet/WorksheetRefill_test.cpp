// A record shown over the one a worksheet shows ends as it would on a new worksheet, and
// the grid's view hears only of the cells that differ.

#include "WorksheetFixture.h"

#include <QScrollBar>

#include <memory>

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Shows one record over another in a worksheet that stays open, then shows the second record alone
// on a new worksheet and compares the two grids cell by cell. The fixture gathers the cells named
// by the grid model's dataChanged in `told`. The test empties that set once the first record and
// the user's changes are in place, and later holds it against a copy of the texts taken at the
// same moment. Queued events have to be processed before the copy and before the comparison.
MarcRecord serialOf(const char *title, const char *publisher, const char *extra = nullptr)
{
    // Named buffers, because the field list holds bare char pointers: these must stay valid until
    // record() has turned them into QStrings.
    QByteArray t = QByteArray("1 $a") + title + "$f编辑部";
    QByteArray p = QByteArray("  $a北京$c") + publisher + "$d1981-";
    // The note goes in between 215 and 606, so 606 moves from grid row 7 to row 8 and row 7 shows
    // another field.
    MarcRecord rec = extra ? record({ { "001", "012000000001" }, { "005", "20230515101010.0" },
                                        { "200", t.constData() }, { "210", p.constData() }, { "215", "  $a册" },
                                        { "330", extra }, { "606", "0 $a综合性期刊$x中国" } })
                           : record({ { "001", "012000000001" }, { "005", "20230515101010.0" },
                               { "200", t.constData() }, { "210", p.constData() }, { "215", "  $a册" },
                               { "606", "0 $a综合性期刊$x中国" } });
    rec.DocType = "11";
    return rec;
}

const char *const kLongNote = "  $a期刊编目与馆藏管理。期刊编目与馆藏管理。期刊编目与馆藏管理。期刊编目与馆藏管理。"
                              "期刊编目与馆藏管理。期刊编目与馆藏管理。期刊编目与馆藏管理。期刊编目与馆藏管理。";

class WorksheetRefill : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(800, 700);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&shown);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(shown.vsfBM->flexModel(), &QAbstractItemModel::dataChanged,
            [this](const QModelIndex &a, const QModelIndex &b) {
                // One signal can cover a block of cells. It is unfolded, so that a block over rows
                // 2 and 3, columns 0 to 3, counts as eight cells; a cell told twice is held once.
                for (int r = a.row(); r <= b.row(); ++r)
                    for (int c = a.column(); c <= b.column(); ++c)
                        told.insert({ r, c });
            });
    }

    static void show(MarcWorksheet &ws, const MarcRecord &rec)
    {
        ws.m_udtMarc = rec;
        ws.subMarcToGrid(rec);
        // The second round runs what the first one queued, so that delayed work on the grid is
        // done before the caller looks at it.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The cells of rows both grids have whose text differs, those of a grid as it was.
    static std::set<std::pair<int, int>> differing(const std::vector<QStringList> &was, const FlexGrid &now)
    {
        std::set<std::pair<int, int>> out;
        // Row 0 is left out, so a signal for it makes the comparison in the test fail. With 8 rows
        // before and 9 now, rows 1 to 7 are compared.
        for (int r = 1; r < int(was.size()) && r < now.rows(); ++r)
            for (int c = 0; c < 4; ++c)
                if (was[size_t(r)][c] != now.textMatrix(r, c))
                    out.insert({ r, c });
        return out;
    }

    static std::vector<QStringList> texts(const FlexGrid &g)
    {
        std::vector<QStringList> out;
        for (int r = 0; r < g.rows(); ++r) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << g.textMatrix(r, c);
            out.push_back(row);
        }
        return out;
    }

    void expectSameAs(const MarcWorksheet &other)
    {
        const FlexGrid &a = *shown.vsfBM, &b = *other.vsfBM;
        // Leaves the method when the row counts differ, since the loop below reads the same row
        // numbers in both grids.
        ASSERT_EQ(a.rows(), b.rows());
        for (int r = 0; r < a.rows(); ++r) {
            for (int c = 0; c < 4; ++c)
                EXPECT_TRUE(a.flexModel()->rowAt(r).sameCell(b.flexModel()->rowAt(r), c))
                    << "cell " << r << "," << c << ": " << a.textMatrix(r, c).toStdString();
            EXPECT_EQ(a.rowHidden(r), b.rowHidden(r)) << "row " << r;
            EXPECT_EQ(a.rowHeight(r), b.rowHeight(r)) << "row " << r;
        }
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(a.colWidth(c), b.colWidth(c)) << "column " << c;
        EXPECT_EQ(a.look().back, b.look().back);
        EXPECT_EQ(std::make_pair(a.row(), a.col()), std::make_pair(b.row(), b.col()));
        EXPECT_EQ(std::make_pair(a.rowSel(), a.colSel()), std::make_pair(b.rowSel(), b.colSel()));
        EXPECT_EQ(a.verticalScrollBar()->value(), b.verticalScrollBar()->value());
    }

    // Declared before `shown`, so that the delimiter and the descriptions are in place when the
    // worksheet is made and are put back after it is gone.
    DisplayDelimiter delimiter { '$' };
    FieldDescriptions descriptions { { "HDR", "头标区" }, { "001", "记录标识号" }, { "200", "题名与责任说明" },
        { "330", "提要或文摘附注" } };
    // Also declared before `shown`: the worksheet is destroyed first and leaves its parent, so the
    // window does not try to delete a member of the fixture.
    QWidget window;
    MarcWorksheet shown { WorksheetHost::OrdList };
    std::set<std::pair<int, int>> told;
};

struct Shown
{
    const char *name;
    MarcRecord before, after;
    // what the user did to the record shown before the next one came
    std::function<void(MarcWorksheet &)> touch;
};

TEST_F(WorksheetRefill, TheNextRecordEndsAsOnANewWorksheetAndOnlyItsChangedCellsAreTold)
{
    const Shown cases[] = {
        { "another title and publisher", serialOf("读者", "读者出版集团"), serialOf("青年文摘", "中国青年出版社"),
            nullptr },
        { "the same record", serialOf("读者", "读者出版集团"), serialOf("读者", "读者出版集团"), nullptr },
        { "a field more, wrapping", serialOf("读者", "读者出版集团"), serialOf("读者", "读者出版集团", kLongNote),
            nullptr },
        { "a field less", serialOf("读者", "读者出版集团", kLongNote), serialOf("读者", "读者出版集团"), nullptr },
        { "the cursor elsewhere, a row marked", serialOf("读者", "读者出版集团"),
            serialOf("青年文摘", "中国青年出版社"),
            [](MarcWorksheet &ws) {
                ws.vsfBM->select(4, MarcWorksheet::kColData);
                ws.subMarkRow(3);
            } },
        { "the name column narrowed by hand", serialOf("读者", "读者出版集团"), serialOf("读者", "读者出版集团"),
            [](MarcWorksheet &ws) { ws.vsfBM->setColWidth(MarcWorksheet::kColName, 300); } },
    };
    for (const Shown &c : cases) {
        SCOPED_TRACE(c.name);
        // a new worksheet of the same width beside it
        auto newSheet = std::make_unique<MarcWorksheet>(WorksheetHost::OrdList);
        // The layout makes the window its parent, but the unique_ptr still deletes it at the end
        // of the pass, which also takes it out of the window.
        window.layout()->addWidget(newSheet.get());
        newSheet->show();
        QCoreApplication::processEvents();
        // `shown` is not reset between the cases, so from the second case on this record too is
        // shown over an earlier one.
        show(shown, c.before);
        if (c.touch)
            c.touch(shown);
        QCoreApplication::processEvents();
        const std::vector<QStringList> was = texts(*shown.vsfBM);
        // After a touch, cells may need telling although their text stays, such as those of a
        // marked row, so the check against the texts is left out.
        const bool marked = c.touch != nullptr;
        told.clear();
        show(shown, c.after);
        // Makes sure the sheet has not fitted its rows yet and so really starts as a new one.
        ASSERT_FALSE(newSheet->vsfBM->rowsFitted());
        show(*newSheet, c.after);
        // a new worksheet and one that showed another record give the same grid
        expectSameAs(*newSheet);
        EXPECT_EQ(rows(shown), rows(*newSheet));
        if (!marked) {
            // told of the changed texts, and of nothing else on the rows both records have
            std::set<std::pair<int, int>> kept;
            // Rows that the new record adds are dropped: with 8 rows before, a cell told in row 8
            // does not count.
            for (const auto &cell : told)
                if (cell.first < int(was.size()))
                    kept.insert(cell);
            EXPECT_EQ(kept, differing(was, *shown.vsfBM));
        }
    }
}

} // namespace
