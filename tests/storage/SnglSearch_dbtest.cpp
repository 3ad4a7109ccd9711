// The single-issue search of a place without a text, which reads the place's issue rows and
// the check-in settings of their subscribers with the order lines apart and orders the rows
// itself: the rows, their order and their cells are those of the one statement that joins
// copies, issues, settings, lines and records and lets the engine sort them, on both engines;
// a failing statement leaves the list as it was.

#include "StoreSendTestData.h"

namespace snglsearchdbtest {

using namespace storagetest;

class SnglSearch : public StoreWindowsDb
{
protected:
    // An order line with its record and the check-in settings of the subscribers given.
    static void addLine(const char *publ, const char *year, const char *asordNo, const char *marcNo,
        const char *title, const char *price, const QStringList &subscribers)
    {
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,m_title,m_isbn) VALUES ('%1','11','%2',"
                            "'1001-%1')")
                 .arg(QString::fromLatin1(marcNo), QString::fromUtf8(title)));
        exec(QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_price,"
                            "carrier_code,get_mode_code) VALUES ('%1','%2','%3','%4',%5,'01','1')")
                 .arg(QString::fromLatin1(publ), QString::fromLatin1(year), QString::fromLatin1(asordNo),
                     QString::fromLatin1(marcNo), QString::fromLatin1(price)));
        for (const QString &loca : subscribers)
            exec(QStringLiteral("INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location) VALUES "
                                "('%1','%2','%3','%4')")
                     .arg(QString::fromLatin1(publ), QString::fromLatin1(year), QString::fromLatin1(asordNo), loca));
    }
    // An issue of a line (periNo "NULL" for none) and its copies as (subscriber, place, state).
    void addIssue(const char *periId, const char *publ, const char *year, const char *asordNo, const char *periNo,
        const char *vol, const char *issue, const QList<std::tuple<QString, QString, QString>> &copies)
    {
        exec(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                            "cover_issue,publ_year,peri_type,peri_no) VALUES ('%1','%2','%3','%4','%5','%6','%3',"
                            "'0',%7)")
                 .arg(QString::fromLatin1(periId), QString::fromLatin1(publ), QString::fromLatin1(year),
                     QString::fromLatin1(asordNo), QString::fromLatin1(vol), QString::fromLatin1(issue),
                     QString::fromLatin1(periNo)));
        for (const auto &[loca, place, state] : copies)
            exec(QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                                "('%1','%2','%3',%4,'%5')")
                     .arg(QString::fromLatin1(periId), loca, place, QString::number(++m_copies), state));
    }

    void SetUp() override
    {
        StoreWindowsDb::SetUp();
        // the same subscription number under another distributor and year; numbers that sort
        // apart as texts and as numbers; two lines whose numbers differ by a trailing blank
        addLine("P1", "2024", "B-9", "0000000001", "乙刊", "12.5", { "00001", "00002" });
        addLine("P1", "2024", "B-10", "0000000002", "甲刊", "30", { "00002" });
        addLine("P0", "2025", "B-9", "0000000003", "丙刊", "8.25", { "00001" });
        addLine("P1", "2023", "B-10", "0000000004", "丁刊", "7", { "00001", "00003" });
        addLine("P1", "2024", "C-5", "0000000005", "戊刊", "1", { "00001" });
        addLine("P1", "2024", "C-5 ", "0000000006", "己刊", "2", { "00001" });
        addLine("P1", "2024", "D-1", "0000000007", "庚刊", "3", { "00001" });
        exec(QStringLiteral("DELETE FROM marc WHERE marc_rec_no='0000000007'"));
        // issue numbers out of the order of their ids, two issues of one number, one without
        addIssue("V30", "P1", "2024", "B-9", "2", "1", "3",
            { { "00001", "00001", "0" }, { "00001", "00001", "1" }, { "00002 ", "00001", "0" } });
        addIssue("V20", "P1", "2024", "B-9", "1", "1", "2",
            { { "00001", "00001", "0" }, { "00001", "00001", "3" } });
        addIssue("V10", "P1", "2024", "B-9", "1", "1", "1",
            { { "00001", "00001", "2" }, { "00002", "00001", "0" }, { "00001", "00002", "0" } });
        addIssue("V05", "P1", "2024", "B-9", "NULL", "", "",
            { { "00001", "00001", "0" } });
        // a subscriber without settings for the line is left out, one with them listed
        addIssue("U01", "P1", "2024", "B-10", "1", "2", "1",
            { { "00001", "00001", "0" }, { "00002", "00001", "1" } });
        addIssue("W01", "P0", "2025", "B-9", "5", "", "5", { { "00001", "00001", "0" } });
        addIssue("X01", "P1", "2023", "B-10", "1", "3", "1",
            { { "00003", "00001", "0" }, { "00001", "00001", "A" } });
        addIssue("Y01", "P1", "2024", "C-5", "1", "4", "1", { { "00001", "00001", "0" } });
        addIssue("Y02", "P1", "2024", "C-5 ", "1", "4", "2", { { "00001", "00001", "0" } });
        addIssue("Z01", "P1", "2024", "D-1", "1", "5", "1", { { "00001", "00001", "0" } });
    }

    // Each listed row as issue, subscriber, place, copies, subscription number and record.
    static QStringList listedKeys(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << QStringList { g->text(kSnglPeriId, r), g->text(kSnglLoca, r), g->text(kSnglDisLoca, r),
                       g->text(kSnglAvailable, r), g->text(kSnglAsordNo, r), g->text(kSnglMarcNo, r) }
                       .join(u'|');
        return out;
    }
    static QStringList listedCells(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList row;
            for (int c = kSnglTick; c <= kSnglColCount; ++c)
                row << g->text(c, r);
            out << row.join(u'|');
        }
        return out;
    }
    // The same keys from one statement joining everything, the settings as a condition, sorted
    // by the engine.
    static QStringList joinedKeys(const QString &place)
    {
        return rowsOf(QStringLiteral(
            "SELECT v.peri_id,i.location,i.dis_location,count(*),a.asord_no,m.marc_rec_no FROM m_peri_item i "
            "JOIN m_peri_chk_vol v ON v.peri_id=i.peri_id JOIN m_peri_ord_detl a ON a.publ_code=v.publ_code AND "
            "a.peri_ord_year=v.peri_ord_year AND a.asord_no=v.asord_no JOIN marc m ON m.marc_rec_no=a.marc_rec_no "
            "WHERE EXISTS (SELECT 1 FROM m_peri_chk_cfg b WHERE b.publ_code=a.publ_code AND "
            "b.peri_ord_year=a.peri_ord_year AND b.asord_no=a.asord_no AND b.location=i.location) AND "
            "i.item_stat IN ('0','1','2') AND i.dis_location='%1' GROUP BY a.publ_code,a.peri_ord_year,"
            "a.asord_no,m.marc_rec_no,i.location,v.peri_no,v.peri_id,i.dis_location ORDER BY a.publ_code,"
            "a.peri_ord_year,a.asord_no,i.location,v.peri_no,v.peri_id,i.dis_location")
                .arg(place));
    }
    // The search by subscription number at the place picked, its rows' cells.
    QStringList cellsFoundByNumber(const char *asordNo)
    {
        clickOn(single->txtSearch);
        retype(QString::fromLatin1(asordNo));
        pressKey(Qt::Key_Return);
        settle();
        return listedCells(single->spdSingles);
    }

    int m_copies = 0;
};

TEST_F(SnglSearch, APlaceListsTheRowsInTheOrderAndWithTheCellsOfOneSortedJoin)
{
    MessageBoxAnswerer boxes;
    listSingles(QStringLiteral("期刊部"));
    SpdGrid *g = single->spdSingles;
    const QStringList joined = joinedKeys(QStringLiteral("00001"));
    ASSERT_EQ(joined.size(), 10) << joined.join(u'\n').toStdString();
    EXPECT_EQ(listedKeys(g), joined);
    EXPECT_EQ(g->text(0, 0), "10");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // the two lines whose numbers differ by a blank keep their own titles, in the engine's order
    QStringList titles;
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->text(kSnglAsordNo, r) == QLatin1String("C-5"))
            titles << g->text(kSnglTitle, r);
    EXPECT_EQ(titles, QStringList({ "戊刊", "己刊" }));

    // every cell as the search by subscription number gives it, which is one statement (a
    // number is searched without its trailing blanks: "C-5 " is not found by it)
    QStringList byPlace;
    const QStringList cells = listedCells(g);
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->text(kSnglPeriId, r) != QLatin1String("Y02"))
            byPlace << cells[r - 1];
    ASSERT_EQ(byPlace.size(), 9);
    ASSERT_TRUE(pickComboEntry(single->cmbNo, QStringLiteral("订购号")));
    QStringList byNumber;
    for (const char *no : { "B-9", "B-10", "C-5" })
        byNumber << cellsFoundByNumber(no);
    byPlace.sort();
    byNumber.sort();
    EXPECT_EQ(byNumber, byPlace);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// A subscriber whose code ends in a blank is matched to its own settings only (the copies of
// the code without the blank, which has none here, are left out) and shown as every text is
// shown, without the blank, in the cells the search by subscription number gives the row.
TEST_F(SnglSearch, ASubscriberCodeEndingInABlankKeepsItsOwnSettingsAndIsShownWithoutTheBlank)
{
    addLine("P2", "2024", "E-1", "0000000008", "辛刊", "4", { "00004 " });
    addIssue("E01", "P2", "2024", "E-1", "1", "6", "1",
        { { "00004 ", "00001", "0" }, { "00004 ", "00001", "1" }, { "00004", "00001", "0" } });
    MessageBoxAnswerer boxes;
    listSingles(QStringLiteral("期刊部"));
    SpdGrid *g = single->spdSingles;
    const QStringList joined = joinedKeys(QStringLiteral("00001"));
    ASSERT_EQ(joined.size(), 11) << joined.join(u'\n').toStdString();
    EXPECT_EQ(listedKeys(g), joined);
    QStringList byPlace;
    const QStringList cells = listedCells(g);
    for (int r = 1; r <= g->maxRows(); ++r)
        if (g->text(kSnglPeriId, r) == QLatin1String("E01"))
            byPlace << cells[r - 1];
    ASSERT_EQ(byPlace.size(), 1);
    EXPECT_EQ(g->text(kSnglLoca, g->maxRows()), "00004");
    EXPECT_EQ(g->text(kSnglAvailable, g->maxRows()), "2");
    ASSERT_TRUE(pickComboEntry(single->cmbNo, QStringLiteral("订购号")));
    EXPECT_EQ(cellsFoundByNumber("E-1"), byPlace);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// The issue rows are read first, the settings with their lines second; either failing shows
// the error and leaves the rows listed before.
TEST_F(SnglSearch, AFailingStatementOfThePlaceSearchLeavesTheListAsItWas)
{
    listSingles(QStringLiteral("期刊部"));
    SpdGrid *g = single->spdSingles;
    const QStringList before = listedCells(g);
    ASSERT_EQ(before.size(), 10);
    for (const char *table : { "m_peri_chk_vol", "m_peri_chk_cfg" }) {
        SCOPED_TRACE(table);
        const QString name = QString::fromLatin1(table);
        exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(name));
        MessageBoxAnswerer boxes;
        clickOn(single->cmdSearch);
        settle();
        EXPECT_EQ(boxes.texts().size(), 1);
        EXPECT_EQ(listedCells(g), before);
        EXPECT_EQ(g->text(0, 0), "10");
        exec(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(name));
    }
}

} // namespace snglsearchdbtest
