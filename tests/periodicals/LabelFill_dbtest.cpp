// The shelf numbers filled in bulk: from the class number, from last year's shelf number and
// from a workbook of subscription and shelf numbers, with and without the table chooser.

#include "LabelTestData.h"

#include "import/frmCataMarcTableList.h"

#include <QCryptographicHash>
#include <QListWidget>
#include <QPushButton>

namespace {

using namespace labeltest;

// Drives the toolbar's bulk fills over the shelf numbers of place S1 in 2024 and compares the
// grid, the message boxes and the stored rows with fixed expectations. Each test starts from
// openPlace, which stores the titles, opens the window and loads the place through the tree. A
// fill changes grid rows and marks them; only the generator test goes on to save and reads the
// table back. Selecting the place node again reloads the stored values, which is how a test drops
// an earlier fill.
class LabelFill : public LabelDb
{
protected:
    void openPlace()
    {
        addDistributedTitles();
        openWindow();
        clickNode(QStringLiteral("P2024"));
        clickNode(QStringLiteral("AP2024S1"));
        // Three of the five 2024 rows belong to S1; those for S9 and X1 stay out. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_EQ(grid()->maxRows(), 3);
    }
    QStringList sortedRows() const
    {
        QStringList l = gridRows();
        // Sorting frees the expectations from the grid's row order. It compares text, so "A-1/S1"
        // precedes "A-10/S2" ('/' sorts before '0') and both precede "A-5/S1".
        l.sort();
        return l;
    }
    static QByteArray digest(const QString &path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

TEST_F(LabelFill, TheColumnGeneratorsMarkOnlyTheRowsGivenAShelfNumber)
{
    openPlace();
    clickFrameTool("cmdUpdate");
    // A-1 has no class number: its shelf number is blanked, the row not marked
    EXPECT_EQ(sortedRows(), QStringList({ "A-1/S1:|", "A-10/S2:OLD-C10|G252*", "A-5/S1:OLD-A5|G250*" }));
    EXPECT_TRUE(rowIsRed(rowOf(QStringLiteral("A-10"))));
    EXPECT_FALSE(rowIsRed(rowOf(QStringLiteral("A-1"))));

    // Reloads the place, so the last-year generator starts from stored values rather than from
    // G250 and G252.
    clickNode(QStringLiteral("AP2024S1"));
    clickFrameTool("cmdUpdOld");
    // A-10 takes OLD-C10 although last year's row belongs to subscriber S3 and this year's to S2.
    // A-1 has no row in 2023 and stays unmarked.
    EXPECT_EQ(sortedRows(), QStringList({ "A-1/S1:|", "A-10/S2:OLD-C10|OLD-C10*", "A-5/S1:OLD-A5|OLD-A5*" }));
    clickFrameTool("cmdSave");
    // The 2023 rows keep their numbers, while 202401/A-5 goes from A24 to OLD-A5.
    EXPECT_EQ(stored(QStringLiteral("S1")),
        "202301/A-5/S1=OLD-A5;202301/B-1/S1=OLD-B1;202302/A-10/S3=OLD-C10;202401/A-10/S2=OLD-C10;"
        "202401/A-5/S1=OLD-A5;202402/A-1/S1=");
    EXPECT_TRUE(boxes.texts().endsWith(LIB_MsgShownText(QStringLiteral("ICM002"))));
}

TEST_F(LabelFill, AWorkbookOfOneSheetFillsTheMatchingRowsWithoutAChooser)
{
    openPlace();
    // A-5 twice (the later wins), a-1 not matching A-1, a number the grid does not have
    const QString path = workbook(QStringLiteral("labels.xlsx"),
        { { QStringLiteral("排架号"), { { "其他", "征订号", "排架号" }, { "x", "A-5", "first" }, { "", "a-1", "case" },
                                      { "", "A-5", "later" }, { "", "Q-1", "none" }, { "", "A-10", "#12.5" } } } });
    const QByteArray before = digest(path);
    bool chooserShown = false;
    // The callback runs only if a chooser comes up. It then rejects the dialog, so the test fails
    // on the flag instead of waiting in a modal window.
    EXPECT_TRUE(importFile(path, [&](frmCataMarcTableList *d) {
        chooserShown = true;
        d->reject();
    }).isEmpty());
    EXPECT_FALSE(chooserShown);
    // The two columns are found by caption, since an unrelated one stands first in the sheet. The
    // numeric cell 12.5 arrives as the text "12.5".
    EXPECT_EQ(sortedRows(), QStringList({ "A-1/S1:|", "A-10/S2:OLD-C10|12.5*", "A-5/S1:OLD-A5|later*" }));
    EXPECT_EQ(digest(path), before) << "the workbook is only read";
}

TEST_F(LabelFill, AWorkbookOfThreeSheetsAsksForOneAndCancelLeavesTheGrid)
{
    openPlace();
    // Stored after the window has loaded the place, so the node must be clicked again before this
    // fourth row is listed.
    addItem(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("123"), recB, QString(), QStringLiteral("000123"));
    addDist({ { "P1", "202401", "123", "S1", "S1", "" } });
    clickNode(QStringLiteral("AP2024S1"));
    const QString path = workbook(QStringLiteral("three.xlsx"),
        { { QStringLiteral("说明"), { { "说明" }, { "无" } } },
            { QStringLiteral("本年"), { { "征订号", "排架号" }, { "#123", "N-123" }, { "A-1", "N-1" } } },
            { QStringLiteral("往年"), { { "征订号", "排架号" }, { "A-1", "OLD" } } } });
    QStringList listed;
    QString preselected;
    // Cancel: nothing changes
    const QStringList before = sortedRows();
    EXPECT_TRUE(importFile(path, [&](frmCataMarcTableList *d) {
        for (int i = 0; i < d->lstTables()->count(); ++i)
            listed << d->lstTables()->item(i)->text();
        // Without a current item this stays empty and the comparison below fails, rather than the
        // callback dereferencing null.
        preselected = d->lstTables()->currentItem() ? d->lstTables()->currentItem()->text() : QString();
        clickOn(d->cmdCancel());
    }).isEmpty());
    EXPECT_EQ(listed, QStringList({ "说明", "本年", "往年" }));
    EXPECT_EQ(preselected, "说明");
    EXPECT_EQ(sortedRows(), before);

    // the second sheet: its numeric cell is the grid's "123"
    EXPECT_TRUE(importFile(path, [&](frmCataMarcTableList *d) {
        clickListItem(d->lstTables(), QStringLiteral("本年"));
        clickOn(d->cmdOk());
    }).isEmpty());
    // Only rows named on the chosen sheet change: A-5 keeps A24, and A-1 gets N-1, not the third
    // sheet's OLD.
    EXPECT_EQ(sortedRows(), QStringList({ "123/S1:|N-123*", "A-1/S1:|N-1*", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|A24" }));
}

TEST_F(LabelFill, AnEmptyCellOrAMissingColumnStopsTheImportWithItsReport)
{
    openPlace();
    // Rows are filled as they are read, so those before the faulty one keep their new number. In
    // the first case A-5 gets S-5, the blank for A-1 stops the import, and A-10 is never reached.
    // The report counts the caption row, which makes A-1 the third.
    struct
    {
        const char *what;
        QList<QStringList> rows;
        QStringList after;
        const char *named; // what the report names
    } cases[] = {
        { "an empty shelf number on the third row", { { "征订号", "排架号" }, { "A-5", "S-5" }, { "A-1", "" }, { "A-10", "S-10" } },
            { "A-1/S1:|", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|S-5*" }, "第3行" },
        { "no shelf-number column", { { "征订号", "架号" }, { "A-5", "S-5" } },
            { "A-1/S1:|", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|A24" }, "排架号" },
        { "captions only", { { "征订号", "排架号" } }, { "A-1/S1:|", "A-10/S2:OLD-C10|", "A-5/S1:OLD-A5|A24" },
            "没有数据" },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Brings back A24 for A-5, which the first case has replaced by S-5 in the grid.
        clickNode(QStringLiteral("AP2024S1"));
        const QString path = workbook(QStringLiteral("bad%1.xlsx").arg(++n), { { QStringLiteral("表1"), c.rows } });
        const QStringList shown = importFile(path);
        // Must be an ASSERT, because first() below needs a non-empty list.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().contains(QString::fromUtf8(c.named))) << shown.first().toStdString();
        EXPECT_EQ(sortedRows(), c.after);
    }
    // a file that is no workbook
    const QString junk = crafted::writeFile(files.filePath(QStringLiteral("junk.xlsx")), "not a workbook");
    EXPECT_EQ(importFile(junk).size(), 1);
    EXPECT_EQ(stored(QStringLiteral("S1")).count(u'='), 6) << "nothing was written";
}

} // namespace
