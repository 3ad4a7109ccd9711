// The stamping conversion before a save (server date and time, record number, worker),
// the authority flag of the info line, and a record shown by its number.

#include "WorksheetFixture.h"

#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/WorksheetText.h"
#include "server/Schema.h"
#include "support/DbFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using namespace wstest;

// Shows records in a worksheet, has the grid turned back into a record and checks what the
// conversion stamped on the way; further tests cover the info line and loading by number. Records
// go in through m_udtMarc and subMarcToGrid(), and intGridToMarc() takes them back: with 0 it
// stamps, with 1 it does not. The stamps depend on the server clock, read through LIB_GetEnv()
// around the conversion, and on the global worker number, which the fixture sets for each test and
// puts back.
class WorksheetStamp : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        oldUser = g_strUserNo;
        g_strUserNo = QStringLiteral("07");
    }
    void TearDown() override
    {
        g_strUserNo = oldUser;
        DbTest::TearDown();
    }
    // the 005 stamp of the conversion must be the server time of one of the two calls around it
    static bool stampedNow(const QString &stamp, const QString &before, const QString &after)
    {
        // The stamp is cut to the minute, so the two times differ only when a minute ends between
        // them: 10:59:59 and 11:00:00 give 105900.0 and 110000.0, and the conversion may have read
        // either.
        return stamp == str005Stamp(before) || stamp == str005Stamp(after);
    }
    static QString field(const MarcRecord &rec, const char *tag)
    {
        // The search position is kept outside the record. The first reset makes the search begin
        // at the first field, the second keeps this search from affecting the next one.
        strResetMarcPos();
        const QString text = strGetField(rec, QString::fromLatin1(tag));
        strResetMarcPos();
        return text;
    }

    QString oldUser;
};

TEST_F(WorksheetStamp, RecordsTakenBackWithStampsGiveTheSameBytesOnceThe005IsTheSame)
{
    const struct
    {
        const char *file;
        IsoEncoding encoding;
        const char *marcType;
        bool wide; // the combining accents have no GBK code: only the wide storage keeps them
        int records;
        const char *lang, *country;
    } cases[] = {
        { "cnmarc-serials-gbk.iso", IsoEncoding::Gbk, "C", false, 3, "chi", "CN" },
        { "cnmarc-serials-utf8.iso", IsoEncoding::Utf8, "C", true, 3, "chi", "CN" },
        { "utf8_with_leader_flag.dat", IsoEncoding::Utf8, "U", true, 1, "eng", "US" }, // 008 place "pau"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const char *file = c.file;
        const IsoEncoding encoding = c.encoding;
        // Set before the worksheet and the records of the case are made, and put back at the end
        // of each pass.
        marctest::WideMode mode(c.wide);
        const QByteArray bytes = marctest::readTestFile(QString::fromLatin1(file));
        IsoRecordSplitter split(bytes);
        // A view owns no bytes, so `bytes` and `split` have to outlive the loop; the leader check
        // at its end still reads from it.
        QByteArrayView one;
        qsizetype offset = 0;
        int n = 0;
        // One worksheet serves the whole file, so the second and third records are shown over the
        // one before.
        MarcWorksheet ws(WorksheetHost::CataList);
        while (split.next(one, offset)) {
            MarcRecord rec;
            rec.MarcType = c.marcType;
            ASSERT_EQ(intIsoBytesToMarc(one, encoding, rec), 0);
            rec.RecNo = field(rec, "001"); // a stored record keeps its number
            ws.m_udtMarc = rec;
            ws.subMarcToGrid(rec);
            // The conversion changes the record it is given. Working on a copy keeps `rec` as the
            // reference for the comparisons.
            MarcRecord back = rec;
            const QString before = LIB_GetEnv(0).toString();
            ws.intGridToMarc(back, 0);
            const QString after = LIB_GetEnv(0).toString();
            const QString stamp = field(back, "005");
            EXPECT_TRUE(stampedNow(stamp, before, after)) << stamp.toStdString();
            // The conversion writes RecNo into 001. With RecNo left empty the field would come
            // back empty, as the first case of the next test shows.
            EXPECT_EQ(field(back, "001"), rec.RecNo);
            // a stored record keeps its date entered
            EXPECT_EQ(field(back, "100"), field(rec, "100"));
            EXPECT_EQ(field(back, "008"), field(rec, "008"));
            EXPECT_EQ(back.CataDate.toString(), LIB_GetEnv(1).toString());
            // The worker number is held four characters wide, so "07" is followed by two blanks.
            EXPECT_EQ(back.CataOper.toString(), QStringLiteral("07  "));
            // with the original's 005 set to the same stamp, nothing else differs
            strResetMarcPos();
            // intReplaceField() takes a directory index and not a tag, so the place of the 005 is
            // looked up first.
            int i = 0;
            while (rec.Directory[i].Tag != "005")
                ++i;
            ASSERT_EQ(intReplaceField(rec, i, MakeField("005", QString(), stamp)), 0);
            EXPECT_EQ(fields(back), fields(rec));
            // Both encodings are written whatever the file was read in, so the comparison covers
            // the output bytes and not just the field texts.
            EXPECT_EQ(baMarcToIsoBytes(back, IsoEncoding::Gbk), baMarcToIsoBytes(rec, IsoEncoding::Gbk));
            EXPECT_EQ(baMarcToIsoBytes(back, IsoEncoding::Utf8), baMarcToIsoBytes(rec, IsoEncoding::Utf8));
            // Positions 5 to 11 of the leader come from the file. The record length before them
            // and the base address after them are left out, as they depend on the size of the
            // record written.
            EXPECT_EQ(back.Leader.mid(5, 7), QString::fromLatin1(one.sliced(5, 7)));
            EXPECT_EQ(back.LangCode.toString(), QString::fromLatin1(c.lang));
            EXPECT_EQ(back.CountryCode.toString(), QString::fromLatin1(c.country));
            ++n;
        }
        // Without the count, a splitter that stopped early would pass with fewer records checked,
        // or none.
        EXPECT_EQ(n, c.records);
    }
}

TEST_F(WorksheetStamp, NewRecordsGetTheDateEnteredAndTheirControlFields)
{
    // The server date without its hyphens: 2026-03-09 becomes 20260309, and its last six digits,
    // 260309, are the form used in 008.
    const QString today = LIB_GetEnv(1).toString().remove(u'-');
    // In 100 the eight characters after $a give way to the date, in 008 the first six. On
    // 2026-03-09 "$a20000101a1981" becomes "$a20260309a1981" and "860506s1985" becomes
    // "260309s1985". Type "c" keeps the date in its 100.
    const struct
    {
        const char *type;
        std::vector<std::pair<const char *, const char *>> fields;
        QStringList rows; // "tag|ind|data" after the conversion, the 005 stamp written as STAMP
    } cases[] = {
        { "C", { { "001", "012000000001" }, { "100", "  $a20000101a1981" }, { "200", "1 $a甲" } },
            { "001||", "005||STAMP", "100|  |$aTODAYa1981",
                "200|1 |$a甲" } }, // the number of a new record is empty
        { "C", { { "005", "xx" }, { "200", "1 $a甲" } }, // no 001: ten blanks, at its place; no 100: no date
            { "001||          ", "005||STAMP", "200|1 |$a甲" } },
        { "C", { { "200", "1 $a甲" }, { "100", "  $a1" } }, // a short 100
            { "001||          ", "005||STAMP", "200|1 |$a甲", "100|  |$aTODAY" } },
        { "U", { { "008", "860506s1985    nyu" }, { "245", "10$aA" } },
            { "001||          ", "005||STAMP", "008||YYMMDDs1985    nyu", "245|10|$aA" } },
        { "c", { { "100", "  $a20000101" } }, { "001||          ", "005||STAMP", "100|  |$a20000101" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        MarcWorksheet ws(WorksheetHost::OrdList);
        DisplayDelimiter delimiter('$');
        MarcRecord rec;
        {
            // Built by hand, because record() takes an initializer_list and the fields of a case
            // are in a vector.
            marctest::FieldList list;
            for (const auto &[tag, text] : c.fields)
                list.emplace_back(QString::fromLatin1(tag), stored(text));
            rec = marctest::recordOf(list, c.type);
        }
        ws.m_udtMarc = rec;
        ws.subMarcToGrid(rec);
        const QString before = LIB_GetEnv(0).toString();
        ws.intGridToMarc(rec, 0);
        const QString after = LIB_GetEnv(0).toString();
        // The conversion writes its stamps into the grid as well as into `rec`, so the rows are
        // read after it.
        QStringList shown = rows(ws);
        const int row005 = ws.intFindTagRow("005");
        // Stops the test when no row has the tag, before the row number is used.
        ASSERT_LT(row005, ws.vsfBM->rows());
        EXPECT_TRUE(stampedNow(ws.strGetGridData(row005), before, after));
        // The list starts with grid row 2: a 005 in row 3 is entry 1.
        shown.replace(row005 - 2, QStringLiteral("005||STAMP"));
        QStringList expected = c.rows;
        expected.replaceInStrings("TODAY", today).replaceInStrings("YYMMDD", today.right(6));
        EXPECT_EQ(shown, expected);
        // One field for each row, so the 001 and 005 that were added reach the record too.
        EXPECT_EQ(rec.FieldCount, int(expected.size()));
    }
}

TEST_F(WorksheetStamp, TheFlagOfOneLeavesTheStampsAlone)
{
    MarcWorksheet ws(WorksheetHost::NewCheck);
    MarcRecord rec = record({ { "005", "20230515101010.0" }, { "100", "  $a20000101" } });
    ws.m_udtMarc = rec;
    ws.subMarcToGrid(rec);
    // With 1 the dates stay as they are and no 001 is added, although the record has none.
    ws.intGridToMarc(rec, 1);
    EXPECT_EQ(fields(rec), (QStringList { "005|20230515101010.0", "100|  $a20000101" }));
    // Four blanks are an unset worker number; a conversion with 0 would have left "07  " here.
    EXPECT_EQ(rec.CataOper.toString(), "    ");
}

TEST_F(WorksheetStamp, InfoLineShowsWhetherTheRecordHasAuthorityLinks)
{
    ASSERT_TRUE(server::createTable(*g_objOraDB,
        server::TableDef("marc_au").text("marc_rec_no", 10).text("au_marc_rec_no", 10).text("field", 10)))
        << g_objOraDB->lastError().toStdString();
    // The single link joins record 1 to authority record 9. Types "C" and "U" are looked up in the
    // first column and "c" in the second, which is why "u" with number 1 gets N.
    ASSERT_EQ(LIB_DB_Execute("insert into marc_au values ('0000000001', '0000000009', '200')"), 0);
    const struct
    {
        WorksheetHost host;
        const char *type, *recNo;
        int mode;
        const char *flag;
    } cases[] = {
        { WorksheetHost::CataList, "C", "0000000001", 1, " [ 规范: Y ]" },
        { WorksheetHost::CataList, "C", "0000000002", 1, " [ 规范: N ]" },
        { WorksheetHost::NewCheck, "U", "0000000001", 1, " [ 规范: Y ]" },
        { WorksheetHost::CataList, "c", "0000000009", 1, " [ 规范: Y ]" }, // authority: by its own number
        { WorksheetHost::CataList, "u", "0000000001", 1, " [ 规范: N ]" },
        { WorksheetHost::CataList, "C", "0000000001", 2, "" }, // only in the full view
        { WorksheetHost::CataList, "C", "0000000001", 0, "" },
        { WorksheetHost::CataList, "X", "0000000001", 1, "" },
        { WorksheetHost::OrdList, "C", "0000000001", 1, "" }, // never in the order list
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recNo);
        MarcWorksheet ws(c.host);
        ws.m_MarcMode = c.mode;
        MarcRecord rec;
        rec.MarcType = c.type;
        rec.RecNo = QString::fromLatin1(c.recNo);
        ws.subShowMarcInfo(rec);
        // The line itself is taken from the function that builds it, so this test is about the
        // flag behind it.
        const QString line = strWorksheetInfoLine(rec, c.host == WorksheetHost::OrdList);
        EXPECT_EQ(ws.txtMarcInfo->text(), line + QString::fromUtf8(c.flag));
    }
}

TEST_F(WorksheetStamp, RecordShownByItsNumberIsLoadedByItsKind)
{
    MarcRecord rec = record({ { "200", "1 $a读者" }, { "210", "  $a兰州" } });
    rec.Kind = 0;
    rec.DocType = "11";
    ASSERT_EQ(intSaveMarc(rec, 0), 0);
    // Saving gives the record its number, which the worksheet needs below.
    ASSERT_FALSE(rec.RecNo.isEmpty());
    MarcWorksheet ws(WorksheetHost::NewCheck);
    // Starts from an empty record, so that what is checked afterwards must come from the number
    // alone.
    ws.m_udtMarc = MarcRecord();
    ws.MARC_BROWSE_ShowMarcPage(rec.RecNo);
    EXPECT_EQ(ws.m_udtMarc.RecNo, rec.RecNo);
    // The fields begin at row 2, hence two rows more than fields.
    ASSERT_EQ(ws.vsfBM->rows(), rec.FieldCount + 2);
    EXPECT_EQ(ws.strGetGridData(ws.intFindTagRow("200")), stored("$a读者"));
    EXPECT_EQ(ws.strGetGridData(ws.intFindTagRow("210")), stored("$a兰州"));
    // The expected rows come from a second worksheet filled by hand with the stored record, so
    // both go through the same filling of the grid.
    EXPECT_EQ(rows(ws), [&] {
        MarcWorksheet again(WorksheetHost::NewCheck);
        again.m_udtMarc = GetMarcRecord(rec.RecNo);
        again.subMarcToGrid(again.m_udtMarc);
        return rows(again);
    }());
    // The class follows from the document type "11" of the stored record, since the worksheet was
    // not told it.
    EXPECT_EQ(ws.m_iDocClass, 1);
}

TEST_F(WorksheetStamp, CatalogueListShowsTheEntryOfAListRow)
{
    MarcRecord entry = record({ { "200", "1 $a中国图书馆学报" } });
    entry.Kind = 1;
    ASSERT_EQ(intSaveMarc(entry, 0), 0);
    MarcWorksheet ws(WorksheetHost::CataList);
    // Counts the layout requests: the two refreshes that show nothing must not send one, so the
    // total is 1.
    int layouts = 0;
    QObject::connect(&ws, &MarcWorksheet::layoutRequested, [&layouts] { ++layouts; });
    // The worksheet asks this function for the record number of a list row; an empty answer means
    // the row has no entry.
    ws.m_listRecordNo = [&entry](int row) { return row == 3 ? entry.RecNo : QString(); };
    ws.subRefreshMarcDisplay(2); // a row without an entry: nothing happens
    // A new grid has one row. A record with a single field would already make it three.
    EXPECT_EQ(ws.vsfBM->rows(), 1);
    ws.blnIsCompare = true; // a comparison list shows no record
    ws.subRefreshMarcDisplay(3);
    EXPECT_EQ(ws.vsfBM->rows(), 1);
    ws.blnIsCompare = false;
    ws.subRefreshMarcDisplay(3);
    EXPECT_EQ(ws.m_udtMarc.RecNo, entry.RecNo);
    EXPECT_EQ(ws.m_udtMarc.Kind, 1);
    EXPECT_EQ(ws.strGetGridData(ws.intFindTagRow("200")), stored("$a中国图书馆学报"));
    EXPECT_EQ(ws.vsfBM->cellBackColor(2, 3), QColor(255, 255, 255));
    EXPECT_EQ(layouts, 1);
}

} // namespace
