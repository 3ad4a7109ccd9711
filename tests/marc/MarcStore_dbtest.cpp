/*
 * Saves MARC records of three families through the store and checks by direct SQL what lands in
 * the header, text, index and class tables. A family is a number from 0 to 2 that picks the record
 * fixture, the loader and the table names together. The fixture class supplies row counts, index
 * keys and two halves of one failure scenario: the first leaves a caller's transaction open on
 * purpose, the second carries it on and commits it. Failures are provoked by procedures or
 * triggers replaced for a while, which must be put back before saving is expected to work again.
 */
#include "MarcStoreRecords.h"
#include "MarcTestRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LibEnv.h"
#include "foundation/LoginState.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"
#include "server/Server.h"
#include "support/DbFixture.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

using marctest::sub;

namespace {

using marctest::chineseFields;
using marctest::latinFields;
using marctest::loadFamily;
using marctest::makeRecord;
using marctest::repeatText;
using marctest::storedFields;
using marctest::StoredFields;

// These arrays run in parallel and are indexed by the family number, the same number makeRecord
// puts into Kind and loadFamily switches on. A new family needs an entry in each of them, and in
// the two chains of conditions in keys().
const char *const kHeader[3] = { "marc", "asord_marc", "au_marc" };
const char *const kKey[3] = { "marc_rec_no", "asord_marc_rec_no", "au_marc_rec_no" };
const char *const kData[3] = { "marc_data", "asord_marc_data", "au_marc_data" };
const char *const kIdx[3] = { "marc_idx", "asord_marc_idx", "au_marc_idx" };
// Procedures that delete a whole record. They are called as text, with the quoted record number
// after the name.
const char *const kWhole[3] = { "BM_DeleteWholeMarc", "BM_DeleteWholeAsordMarc", "BM_DeleteWholeAUMarc" };

// Shared helpers for the tests below. SetUp of the base class has logged in user T001 with level
// 2, values which SaveModesAndHeaderValues expects to find in the stored header.
class MarcStoreTest : public marctest::StoreDbTest
{
protected:
    // Takes the first column of the first row, so the statement must be a count or another query
    // of one value. A failing query is reported by EXPECT and not ASSERT, because a function that
    // returns a value can't use ASSERT.
    int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }

    // Adds up what the record holds in four tables, so that 0 proves that nothing is left
    // anywhere. The class table is asked by marc_rec_no whatever the family, so a class row of a
    // catalogue record with the same number would be counted for the other families as well.
    int rowsOf(int family, const QString &recNo)
    {
        int n = 0;
        for (const char *table : { kHeader[family], kData[family], kIdx[family] })
            n += count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=%3")
                           .arg(QLatin1String(table), QLatin1String(kKey[family]), LIB_SqlStr(recNo)));
        return n
            + count(QStringLiteral("SELECT count(*) FROM lc_class WHERE marc_rec_no=") + LIB_SqlStr(recNo));
    }

    // Returns the index keys of one group in the order of the database. Callers that compare with
    // a list of their own must sort it, and the two orders have to agree on the characters used.
    QStringList keys(int family, const QString &recNo, const QString &group)
    {
        DbResult r;
        const QString cont = family == 0 ? "marc_idx_cont" : family == 1 ? "asord_idx_cont" : "au_idx_cont";
        const QString grp = family == 0 ? "marc_idx_grp" : family == 1 ? "asord_idx_grp" : "au_idx_grp";
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT %1 FROM %2 WHERE %3=%4 AND %5=%6 ORDER BY %1")
                                    .arg(cont, QLatin1String(kIdx[family]), QLatin1String(kKey[family]),
                                        LIB_SqlStr(recNo), grp, LIB_SqlStr(group)),
                      r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i);
        return out;
    }

    // While saves fail: a record saved in a transaction of its own, then `kept` saved
    // twice inside a caller's transaction that first stores the header `callersRow`,
    // leave no row behind and the caller's transaction open.
    void expectFailedSavesLeaveNothing(const MarcRecord &kept, const QString &callersRow)
    {
        // This record comes without a number, so the save draws one. The number stays in the
        // record although the save fails, and that is what lets the test look for rows left under
        // it.
        MarcRecord own = makeRecord(0, true);
        EXPECT_EQ(intSaveMarc(own, 0), -1);
        // With no transaction open beforehand the save runs in one of its own, and it must have
        // closed that one on the way out.
        EXPECT_FALSE(g_objOraDB->inTransaction());
        ASSERT_EQ(own.RecNo.size(), 10);
        EXPECT_EQ(rowsOf(0, own.RecNo), 0);

        // This transaction is still open when the function returns; expectCallersTransactionGoesOn
        // commits it. The two are to be called in this order, with the same arguments.
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        // The row serves as a marker: if a failing save rolled back more than its own writes, this
        // row would be gone when it is counted later.
        ASSERT_EQ(
            LIB_DB_Execute("INSERT INTO marc (marc_rec_no,marc_type) VALUES (?,'C')", { callersRow }), 0);
        for (int mode : { 0, 1 }) {
            // A copy for each attempt, because a save may change the record it is given, as the
            // drawn number shows. The record passed in has to stay as it was for the save that
            // succeeds later.
            MarcRecord rec = kept;
            EXPECT_EQ(intSaveMarc(rec, mode), -1);
            EXPECT_TRUE(g_objOraDB->inTransaction());
            EXPECT_EQ(rowsOf(0, kept.RecNo), 0);
        }
    }

    // Once saves work again the caller's transaction goes on: its own row is there, and
    // `kept` saves and commits with it.
    void expectCallersTransactionGoesOn(MarcRecord &kept, const QString &callersRow)
    {
        // Counted before the commit: the session sees its own uncommitted row, so a 1 here means
        // that the failed saves did not undo it.
        EXPECT_EQ(count("SELECT count(*) FROM marc WHERE marc_rec_no=" + LIB_SqlStr(callersRow)), 1);
        ASSERT_EQ(intSaveMarc(kept, 1), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        // Counted again after the commit, now for both numbers: one header from the caller and one
        // from the save that took part in its transaction.
        EXPECT_EQ(count("SELECT count(*) FROM marc WHERE marc_rec_no IN (" + LIB_SqlStr(callersRow) + ","
                      + LIB_SqlStr(kept.RecNo) + ")"),
            2);
        EXPECT_EQ(storedFields(GetMarcRecord(kept.RecNo)), storedFields(kept));
    }

    // The index keys of rec are those of plain, group by group.
    void expectKeysLike(const MarcRecord &plain, const MarcRecord &rec)
    {
        // Compares the groups one at a time, so that a difference is reported with its group code.
        for (const char *group : { "01", "02", "03", "04", "05", "07", "10", "12" }) {
            SCOPED_TRACE(group);
            QStringList expected = keys(0, plain.RecNo, group);
            // A key that contains the record number would differ between two otherwise equal
            // records, so the number of the first is exchanged for that of the second before
            // comparing.
            expected.replaceInStrings(plain.RecNo, rec.RecNo);
            EXPECT_EQ(keys(0, rec.RecNo, group), expected);
        }
    }

    // Answers the message boxes a save may raise while a test runs, and keeps their texts. Some
    // tests ask whether there were any: an update of a missing record must raise one, a refused
    // block of records must not.
    platform::MessageBoxAnswerer m_boxes;
};

// Pins down what the connection finds out about the schema. Other tests count on it: the key width
// of 60 columns explains the cut key in IndexRowsFollowTheKeyRules, and the brief columns are read
// by several tests.
TEST_F(MarcStoreTest, ConnectionFindsWideStorageAndBriefColumns)
{
    EXPECT_TRUE(g_blnWideMarc);
    EXPECT_TRUE(g_blnMarcBrief);
    EXPECT_EQ(g_intIdxKeyWidth, 60);
}

TEST_F(MarcStoreTest, EveryFamilyRoundTripsThroughSaveLoadChangeSaveDelete)
{
    for (int family = 0; family < 3; ++family) {
        for (bool chinese : { true, false }) {
            SCOPED_TRACE(
                testing::Message() << "family " << family << (chinese ? " Chinese" : " Latin/Cyrillic"));
            MarcRecord rec = makeRecord(family, chinese);
            // Mode 0 with an empty number draws a new one. The save writes it back into the
            // record, both as RecNo and as a field 001 in front of the others, so the fixture's
            // seven fields become eight.
            ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
            ASSERT_EQ(rec.RecNo.size(), 10);
            EXPECT_EQ(rec.Directory[0].Tag, "001");
            EXPECT_EQ(marcdata::fieldText(rec, 0), rec.RecNo);
            EXPECT_FALSE(g_objOraDB->inTransaction());

            MarcRecord back = loadFamily(family, rec.RecNo);
            EXPECT_EQ(back.Kind, family);
            EXPECT_EQ(back.RecNo, rec.RecNo);
            // The comparison is with the record after its save, which has the added field 001, and
            // not with the fixture.
            EXPECT_EQ(storedFields(back), storedFields(rec));
            EXPECT_EQ(back.Leader, rec.Leader);
            EXPECT_EQ(back.MarcType, rec.MarcType);
            EXPECT_EQ(back.DocType, rec.DocType);
            // The language code is stored in capitals: "chi" goes in and "CHI" comes back. Blanks
            // around it don't count.
            EXPECT_EQ(back.LangCode.toString().trimmed(), rec.LangCode.toString().trimmed().toUpper());
            if (chinese) { // 2520 columns in one field: the text takes more than one piece
                // One row of text is expected while the ISO text has at most 6000 units, and a
                // second row beyond that. A row has three text columns, marc01 to marc03, so the
                // long note can take several pieces and still stay within one row.
                EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=%3")
                                    .arg(QLatin1String(kData[family]), QLatin1String(kKey[family]),
                                        LIB_SqlStr(rec.RecNo))),
                    1 + (marcdata::unitsOf(rec, strMarcToIso(rec)) > 6000 ? 1 : 0));
            }

            const QString extra
                = chinese ? QStringLiteral("第二版，增订本") : QString::fromUtf8("Второе издание");
            // Neither fixture has a field 500, so this adds a field to the loaded record, and the
            // second save has to store a changed directory as well as changed text.
            ASSERT_EQ(intSetSubfield(back, "500a", extra), 0);
            // Mode 2 updates a record that must exist already; SaveModesAndHeaderValues shows it
            // failing for an unknown number.
            ASSERT_EQ(intSaveMarc(back, 2), 0) << g_strErrDesc.toStdString();
            MarcRecord again = loadFamily(family, rec.RecNo);
            EXPECT_EQ(storedFields(again), storedFields(back));
            // The position is reset before the value is read. Both reads by strGetSubfieldValue in
            // these tests keep to this order.
            strResetMarcPos();
            EXPECT_EQ(strGetSubfieldValue(again, "500a"), extra);

            // Deleting the whole record must clear the header, text, index and class rows
            // together. Loading the number afterwards is no error and gives a record without
            // fields.
            ASSERT_EQ(LIB_DB_CallProc(QLatin1String(kWhole[family]) + u' ' + LIB_SqlStr(rec.RecNo)), 0);
            EXPECT_EQ(rowsOf(family, rec.RecNo), 0);
            EXPECT_EQ(loadFamily(family, rec.RecNo).FieldCount, 0);
        }
    }
}

// A database whose text columns hold GBK pieces of 2000 bytes: records are held as GBK
// bytes and come back the same.
TEST_F(MarcStoreTest, NarrowStorageRoundTrips)
{
    // A local object, so that the narrow mode covers the save and the load alike. Saving in one
    // mode and loading in the other would not test a round trip.
    marctest::WideMode narrow(false);
    MarcRecord rec = makeRecord(0, true);
    ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
    const MarcRecord back = GetMarcRecord(rec.RecNo);
    EXPECT_EQ(storedFields(back), storedFields(rec));
    EXPECT_EQ(back.Leader, rec.Leader);
    // Besides the decoded fields the held data itself is compared, so a difference that decoding
    // would hide still shows.
    EXPECT_EQ(back.Data, rec.Data);
    DbResult r;
    // The fields in front of the note are short, so the beginning of the note falls into the first
    // text column of the first row.
    ASSERT_EQ(
        LIB_DB_Select(
            "SELECT marc01 FROM marc_data WHERE data_serial=0 AND marc_rec_no=" + LIB_SqlStr(rec.RecNo), r),
        0);
    EXPECT_TRUE(r.text(0, 0).contains(QStringLiteral("期刊编目"))); // stored as text, not as byte values
}

TEST_F(MarcStoreTest, TextSurvivesIsoOutputInUtf8AndGbkSaysWhatItLost)
{
    MarcRecord rec = makeRecord(0, false);
    ASSERT_EQ(intSaveMarc(rec, 0), 0);
    const MarcRecord back = GetMarcRecord(rec.RecNo);
    const QByteArray utf8 = baMarcToIsoBytes(back, IsoEncoding::Utf8);
    EXPECT_TRUE(utf8.contains(QString::fromUtf8("Cafe\u0301 Noël").toUtf8()));
    EXPECT_TRUE(utf8.contains(QString::fromUtf8("Преступление").toUtf8()));
    // Starts at -1, a count that no conversion gives, so the 0 expected below must have been
    // written by the call.
    qsizetype replaced = -1;
    baMarcToIsoBytes(back, IsoEncoding::Utf8, nullptr, &replaced);
    EXPECT_EQ(replaced, 0);
    // GBK has the Cyrillic letters but no combining accents. Each accent becomes a question mark
    // behind its base letter, so "Cafe" with a combining acute reads "Cafe?". The text compared
    // stops at "No" and leaves the following letter with its diaeresis out of the check.
    const QByteArray gbk = baMarcToIsoBytes(back, IsoEncoding::Gbk, nullptr, &replaced);
    EXPECT_GE(replaced, 4); // the combining breve twice, diaeresis and acute at least
    EXPECT_TRUE(codec::fromGbk(gbk).contains(QString::fromUtf8("Cafe? No")));
    EXPECT_TRUE(codec::fromGbk(gbk).contains(QString::fromUtf8("Преступление")));

    // The counterpart: a record whose characters are all in GBK must report no replacement, the
    // long note included.
    MarcRecord chinese = makeRecord(0, true);
    ASSERT_EQ(intSaveMarc(chinese, 0), 0);
    baMarcToIsoBytes(GetMarcRecord(chinese.RecNo), IsoEncoding::Gbk, nullptr, &replaced);
    EXPECT_EQ(replaced, 0);
}

// The loaders differ for a number that isn't stored. The catalogue loader keeps the number asked
// for, while the one for family 1 returns an empty number, with its Kind set and a leader of 24
// blanks. In both cases FieldCount is 0, which makes it the test for a missing record.
TEST_F(MarcStoreTest, LoadingMissingRecordsGivesEmptyRecords)
{
    const MarcRecord cat = GetMarcRecord("0000009999");
    EXPECT_EQ(cat.FieldCount, 0);
    EXPECT_EQ(cat.RecNo, "0000009999");
    const MarcRecord ord = GetAsordMarcRecord("0000009999");
    EXPECT_EQ(ord.Kind, 1);
    EXPECT_EQ(ord.RecNo, QString());
    EXPECT_EQ(ord.FieldCount, 0);
    EXPECT_EQ(ord.Leader, QString(24, u' '));
}

TEST_F(MarcStoreTest, StoredTextWithoutTerminatorOrWithLineBreaksLoads)
{
    // The record is saved in the regular way and its stored text is then changed by SQL, since a
    // save would not produce such text. The line feed replaces exactly one letter, so the text
    // keeps its length and the positions in the record's directory still fit.
    MarcRecord rec = makeRecord(0, true);
    ASSERT_EQ(intSaveMarc(rec, 0), 0);
    const StoredFields saved = storedFields(rec);
    // Drop the record terminator and put a line feed in place of a letter of field 101.
    ASSERT_EQ(LIB_DB_Execute("UPDATE marc_data SET marc01=replace(marc01,'chi','c" + QString(u'\n')
                  + "i') WHERE marc_rec_no=" + LIB_SqlStr(rec.RecNo)),
        0);
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select("SELECT max(data_serial) FROM marc_data WHERE marc_rec_no=" + LIB_SqlStr(rec.RecNo), r),
        0);
    // The terminator ends the whole text, so it can only stand in the row with the highest serial.
    const QString last = QString::number(r.value(0, 0).toInt());
    // Which of the three columns holds the end depends on the length of the text. The LIKE
    // condition picks the column that ends in character 0x1D and leaves the others alone. The
    // arguments are filled in by one call of arg, so the percent sign of the pattern is not looked
    // at again as a placeholder.
    for (const char *col : { "marc01", "marc02", "marc03" })
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral("UPDATE marc_data SET %1=substr(%1,1,length(%1)-1) WHERE "
                                                "data_serial=%3 AND %1 LIKE %2")
                                     .arg(QLatin1String(col), LIB_SqlStr("%" + QString(QChar(0x1D))), last)),
            0);
    const MarcRecord back = GetMarcRecord(rec.RecNo);
    ASSERT_EQ(back.FieldCount, rec.FieldCount) << g_strErrDesc.toStdString() << g_strSQL.toStdString();
    strResetMarcPos();
    // The line feed is loaded as a blank: "c", line feed, "i" becomes "c i".
    EXPECT_EQ(strGetSubfieldValue(back, "101a"), QStringLiteral("c i"));
    EXPECT_EQ(storedFields(back).size(), saved.size());
}

// Keys of the index groups; group codes of the start-up parameters: 02 title (stopwords
// removed), 03 author (initials keys), 05 ISBN/ISSN, 10 year.
TEST_F(MarcStoreTest, IndexRowsFollowTheKeyRules)
{
    // One column for the letter and two for each of the 30 characters make 61, one more than the
    // key width. A double-width character is never halved, so the expected key drops the last one
    // whole and has 1 + 29 * 2 = 59 columns.
    const QString sixtyOne = "A" + repeatText(QStringLiteral("书"), 30); // 61 columns
    // Each case saves a record with a single field and reads one key group. "The Art of War" loses
    // its stopwords and becomes "ART WAR", and a title of nothing but stopwords gives no key.
    // Blanks between Chinese words vanish. In the MARC 21 cases a title also gets a key of
    // initials, "LS" for "Library science", and an accented word is entered with and without its
    // accent. A date without a year is entered as "0".
    const struct
    {
        const char *type;
        marctest::FieldList fields;
        const char *group;
        QStringList keys;
    } cases[] = {
        { "C", { { "701", " 0" + sub('a', "Chinese  Library   Science") } }, "03",
            { "CHINESELIBRARYSCIENCE", "CLS" } },
        { "C", { { "200", "1 " + sub('a', "The Art of War") } }, "02", { "ART WAR" } },
        { "C", { { "200", "1 " + sub('a', "The of") } }, "02", {} },
        { "C", { { "200", "1 " + sub('a', "  中国  期刊 ") } }, "02", { "中国期刊" } },
        { "C", { { "200", "1 " + sub('a', sixtyOne) } }, "02",
            { "A" + repeatText(QStringLiteral("书"), 29) } },
        { "C", { { "010", "  " + sub('a', "7-5013-1234-5") + sub('a', "978-7-5013") } }, "05",
            { "7-5013-1234-5", "978-7-5013" } },
        { "U", { { "245", "10" + sub('a', "Library science") } }, "02", { "LIBRARY SCIENCE", "LS" } },
        { "U", { { "245", "10" + sub('a', QString::fromUtf8("Café")) } }, "02",
            { "CAFE", QString::fromUtf8("CAFÉ"), "C" } },
        { "U", { { "260", "  " + sub('c', "c1999.") } }, "10", { "1999" } },
        { "U", { { "260", "  " + sub('c', "[n.d.]") } }, "10", { "0" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields.front().second.toStdString());
        MarcRecord rec = marctest::recordOf(c.fields, c.type);
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        QStringList expected = c.keys;
        // The stored keys arrive sorted, while the cases list them in the order that reads best.
        expected.sort();
        EXPECT_EQ(keys(0, rec.RecNo, c.group), expected);
    }
}

TEST_F(MarcStoreTest, LcClassRowsOfUsRecords)
{
    // The class is the leading capital letters and the number is what follows them. For "QA76.73
    // .C15" the number ends at the blank, giving 76.73, and for "Z665.2." the closing point is
    // dropped, giving 665.2. Small letters, or a class without a number, give no row at all.
    const struct
    {
        const char *value;
        bool row;
        const char *cls;
        double number;
    } cases[] = {
        { "QA76.73 .C15", true, "QA", 76.73 },
        { "Z665.2.", true, "Z", 665.2 },
        { "Z665.2.3", false, "", 0 }, // two points: no number the database can take
        { "Z665.", true, "Z", 665 },
        { "qa76", false, "", 0 },
        { "QA", false, "", 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        MarcRecord rec = marctest::recordOf({ { "050", " 0" + sub('a', c.value) } }, "U");
        ASSERT_EQ(intSaveMarc(rec, 0), 0);
        DbResult r;
        ASSERT_EQ(
            LIB_DB_Select("SELECT lc,cls,value FROM lc_class WHERE marc_rec_no=" + LIB_SqlStr(rec.RecNo), r),
            0);
        // ASSERT, because the values of the row are read next and exist only if the counts agree.
        ASSERT_EQ(r.rowCount, c.row ? 1 : 0);
        if (c.row) {
            // The lc column keeps the call number as written, closing point included; only value
            // holds the number worked out from it.
            EXPECT_EQ(r.text(0, 0), c.value);
            EXPECT_EQ(r.text(1, 0), c.cls);
            EXPECT_DOUBLE_EQ(r.value(2, 0).toDouble(), c.number);
        }
    }
}

TEST_F(MarcStoreTest, BriefColumnsAreCutToTheirWidth)
{
    // 38 times two characters of two columns each are 152 columns. The expected title keeps 24
    // repeats, 96 columns, before the three points; one more character would bring it to 101.
    const QString longTitle = repeatText(QStringLiteral("期刊"), 38); // 152 columns
    MarcRecord rec = marctest::recordOf({ { "200", "1 " + sub('a', longTitle) + sub('f', "王五") },
                                            { "210", "  " + sub('c', "科学出版社") + sub('d', "2019年") },
                                            { "905", "  " + sub('d', "Z1/23") } },
        "C");
    ASSERT_EQ(intSaveMarc(rec, 0), 0);
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select("SELECT m_title,m_author,m_publisher,m_pub_year,m_call_no,pub_year FROM marc WHERE "
                      "marc_rec_no="
                + LIB_SqlStr(rec.RecNo),
            r),
        0);
    EXPECT_EQ(r.text(0, 0), repeatText(QStringLiteral("期刊"), 24) + "..."); // 96 + 3 columns
    EXPECT_EQ(r.text(1, 0), "王五");
    EXPECT_EQ(r.text(2, 0), "科学出版社");
    EXPECT_EQ(r.text(3, 0), "2019年");
    EXPECT_EQ(r.text(4, 0), "Z1/23");
    // There are two year columns: m_pub_year holds the text of the subfield as it stands, and
    // pub_year only the four digits found in it.
    EXPECT_EQ(r.text(5, 0), "2019");

    // A date without digits leaves pub_year without a year, while m_pub_year still shows the text.
    MarcRecord no = marctest::recordOf({ { "210", "  " + sub('d', "出版年不详") } }, "C");
    ASSERT_EQ(intSaveMarc(no, 0), 0);
    ASSERT_EQ(
        LIB_DB_Select("SELECT m_pub_year,pub_year FROM marc WHERE marc_rec_no=" + LIB_SqlStr(no.RecNo), r),
        0);
    EXPECT_EQ(r.text(0, 0), "出版年不详");
    EXPECT_EQ(r.text(1, 0), "");
}

// A save that finds no year in the record takes away the year it was stored with.
TEST_F(MarcStoreTest, BareYearFollowsTheRecordOnEverySave)
{
    // Builds a record with a title and, unless d is null, a publication field with that date. A
    // null pointer thus means that the whole field is absent, which is not the same as an empty
    // date.
    const auto withYear = [](const char *d) {
        marctest::FieldList fields = { { "200", "1 " + sub('a', "中国图书馆学报") } };
        if (d)
            fields.push_back({ "210", "  " + sub('c', "科学出版社") + sub('d', QString::fromUtf8(d)) });
        return marctest::recordOf(fields, "C");
    };
    // Reads both year columns and a flag for NULL. The flag is needed because a NULL and an empty
    // string look the same once read as text. EXPECT is used here since a lambda that returns a
    // value can't use ASSERT.
    const auto stored = [](const QString &recNo) {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select("SELECT m_pub_year,pub_year,CASE WHEN pub_year IS NULL THEN 1 ELSE 0 END "
                                "FROM marc WHERE marc_rec_no="
                          + LIB_SqlStr(recNo),
                      r),
            0)
            << g_strErrDesc.toStdString();
        return QStringList { r.text(0, 0), r.text(1, 0), r.text(2, 0) };
    };
    MarcRecord first = withYear("2019年");
    // The first save draws the number. The saves below give that same number in mode 0 and so
    // overwrite this one row.
    ASSERT_EQ(intSaveMarc(first, 0), 0) << g_strErrDesc.toStdString();
    const QString recNo = first.RecNo;
    ASSERT_EQ(stored(recNo), (QStringList { "2019年", "2019", "0" }));

    // The order of the cases matters, as each starts from the row the one before it left. The
    // record without a year follows 2019, "Unknown" follows 2021 and "NoDate" follows 1998, so in
    // these three a year is there to be taken away. "3000" has four digits but does not count as a
    // year.
    const struct
    {
        const char *name;
        const char *d; // 210d, nullptr: no 210 field
        QStringList after; // m_pub_year, pub_year, pub_year IS NULL
    } cases[] = {
        { "YearRemoved", nullptr, { "", "", "1" } },
        { "AnotherYear", "2021", { "2021", "2021", "0" } },
        { "Unknown", "出版年不详", { "出版年不详", "", "1" } },
        { "AgainAYear", "[1998]", { "[1998]", "1998", "0" } },
        { "NoDate", "n.d.", { "n.d.", "", "1" } },
        { "NoPlausibleYear", "3000", { "3000", "", "1" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarcRecord rec = withYear(c.d);
        rec.RecNo = recNo;
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(stored(recNo), c.after);
    }

    // The caller's year is written as given; with another flag and none the year stays.
    MarcRecord rec = withYear("2021");
    rec.RecNo = recNo;
    // The text column still follows the record, so the row afterwards holds "2021" beside the
    // caller's 1999.
    ASSERT_EQ(intUpdateMarcBrief(rec, 0, QStringLiteral("1999")), 0);
    EXPECT_EQ(stored(recNo), (QStringList { "2021", "1999", "0" }));
    MarcRecord none = withYear(nullptr);
    none.RecNo = recNo;
    // The record has no date, so m_pub_year is emptied, but with flag 1 and no year given pub_year
    // keeps the 1999 of the call before.
    ASSERT_EQ(intUpdateMarcBrief(none, 1, QString()), 0);
    EXPECT_EQ(stored(recNo), (QStringList { "", "1999", "0" }));
}

TEST_F(MarcStoreTest, BriefColumnsOfEveryFamily)
{
    // One list of columns per family. Family 1 is asked for no bare year, and family 2 has its own
    // set with heading and references, so the expected lists differ in length.
    const QString columns[3] = { "m_call_no,m_title,m_author,m_publisher,m_pub_year,m_isbn,pub_year",
        "m_call_no,m_title,m_author,m_publisher,m_pub_year,m_isbn", "m_classno,m_heading,m_see,m_seealso" };
    const QString title = QString::fromUtf8("Преступление и наказание / Cafe\u0301 Noël");
    const QString author = QString::fromUtf8("Dostoevski\u0306i\u0306, Fe\u0308dor");
    const QString isbn = QStringLiteral("978-7-01-000000-1");
    // The call number is another item for a subscription record; an authority record's
    // brief is its heading and references.
    const struct
    {
        int family;
        bool chinese;
        QStringList brief;
    } cases[] = {
        { 0, true, { "Z1/23", "中国图书馆学报", "国家图书馆", "国家图书馆出版社", "2023", isbn, "2023" } },
        { 0, false, { "", title, author, "Penguin", "c1999.", "0306406152", "1999" } },
        { 1, true, { "", "中国图书馆学报", "国家图书馆", "国家图书馆出版社", "2023", isbn } },
        { 1, false, { "QA76.73 .C15", title, author, "Penguin", "c1999.", "0306406152" } },
        { 2, true, { "", "中国图书馆学报", "", "" } },
        { 2, false, { "", author, "", "" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << (c.chinese ? " Chinese" : " Latin"));
        MarcRecord rec = makeRecord(c.family, c.chinese);
        // Both catalogue records get a local call number in 905d, but only the CN MARC one is
        // expected to show it. The MARC 21 record keeps an empty call number in spite of its 905d
        // and its 050, whereas the same 050 does fill the column in family 1.
        if (c.family == 0) {
            ASSERT_EQ(intSetSubfield(rec, "905d", "Z1/23"), 0);
        }
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                    .arg(columns[c.family], QLatin1String(kHeader[c.family]),
                                        QLatin1String(kKey[c.family])),
                      { rec.RecNo }, r),
            0)
            << g_strErrDesc.toStdString();
        // Collects whatever columns came back, so that one comparison covers the values as well as
        // their count and order.
        QStringList brief;
        for (int col = 0; col < r.colCount; ++col)
            brief << r.text(col, 0);
        EXPECT_EQ(brief, c.brief);
    }
}

TEST_F(MarcStoreTest, SaveModesAndHeaderValues)
{
    // Mode 1 stores a new record under the number it brings along.
    MarcRecord rec = makeRecord(0, true);
    rec.OpacFlag = "Y";
    rec.RecNo = "0000000777";
    ASSERT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
    EXPECT_EQ(rec.RecNo, "0000000777"); // inserted as numbered, nothing drawn
    // The counter still stands at its beginning, so the save above has not touched it.
    EXPECT_EQ(strGetNewMarcNo(0), "1");
    DbResult r;
    ASSERT_EQ(
        LIB_DB_Select("SELECT opac_flag,catalog_level,create_oper,lang_code,country_code FROM marc WHERE "
                      "marc_rec_no='0000000777'",
            r),
        0);
    // The flag given as "Y" is stored as "1". The level and the operator come from the login state
    // and not from the record. The country is "CN" although the fixture has no field for it.
    EXPECT_EQ(r.text(0, 0), "1");
    EXPECT_EQ(r.text(1, 0), "2");
    EXPECT_EQ(r.text(2, 0), "T001");
    EXPECT_EQ(r.text(3, 0), "CHI");
    EXPECT_EQ(r.text(4, 0), "CN");

    // An update of a number that was never stored fails and leaves nothing.
    MarcRecord ghost = makeRecord(1, false);
    ghost.RecNo = "0000000888";
    EXPECT_EQ(intSaveMarc(ghost, 2), -1);
    EXPECT_EQ(rowsOf(1, ghost.RecNo), 0);
    EXPECT_FALSE(m_boxes.texts().isEmpty());
}

// A new record's number and the server's date come together, and on PostgreSQL the
// writes go with the COMMIT: a save of a new record takes two round trips there.
TEST_F(MarcStoreTest, NewRecordsAreStampedWithTheServersDateInTwoRoundTrips)
{
    struct Case
    {
        int family;
        const char *dateColumn; // empty: the family keeps no date
    };
    for (const Case c : { Case { 0, "cata_date" }, Case { 1, "" }, Case { 2, "cata_date" } }) {
        SCOPED_TRACE(c.family);
        MarcRecord rec = makeRecord(c.family, true);
        // The counter of engine calls keeps running over the session, so only the difference
        // across the save counts. No other statement may come between the two readings.
        const qint64 before = g_objOraDB->engineCalls();
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        // The number of round trips is fixed for PostgreSQL alone; on another engine the loop only
        // checks the dates.
        if (g_objOraDB->engine() == platform::Engine::PostgreSQL) {
            EXPECT_EQ(g_objOraDB->engineCalls() - before, 2);
        }
        if (*c.dateColumn == 0)
            continue;
        DbResult r;
        ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                    .arg(QLatin1String(c.dateColumn), QLatin1String(kHeader[c.family]),
                                        QLatin1String(kKey[c.family])),
                      { rec.RecNo }, r),
            0);
        EXPECT_EQ(r.text(0, 0), LIB_GetEnv(1).toString());
        if (c.family == 0) {
            // Only the catalogue header is asked for a creation date in addition to the
            // cataloguing date.
            ASSERT_EQ(LIB_DB_Select("SELECT create_date FROM marc WHERE marc_rec_no=?", { rec.RecNo }, r), 0);
            EXPECT_EQ(r.text(0, 0), LIB_GetEnv(1).toString());
        }
    }
    // The number drawn with the clock is the next one, and the clock is the server's.
    QVector<QVariant> args { QVariant(), QVariant() };
    ASSERT_EQ(LIB_DB_CallProcValues("SP_reg_marc_number_clock", args), 0) << g_strErrDesc.toStdString();
    // Drawing once more gives the number after the one in question, so one is taken off: if the
    // procedure drew 3, this call returns 4 and 4 - 1 matches. The drawn number has no leading
    // zeros, unlike the ten digits of a stored RecNo.
    EXPECT_EQ(args[0].toString(), QString::number(strGetNewMarcNo(0).toLongLong() - 1));
    EXPECT_EQ(args[1].toString().left(10), LIB_GetEnv(1).toString());
    // Time has moved on between the two calls, so only the length of the text is compared, which
    // shows that both have the same form.
    EXPECT_EQ(args[1].toString().size(), LIB_GetEnv(0).toString().size());
}

TEST_F(MarcStoreTest, NumbersComeInOrderAndAFailedDrawLeavesTheNextWorking)
{
    // Each family counts for itself: two numbers drawn for family 0 leave family 2 at its first.
    EXPECT_EQ(strGetNewMarcNo(0), "1");
    EXPECT_EQ(strGetNewMarcNo(0), "2");
    EXPECT_EQ(strGetNewMarcNo(2), "1");
    // There is no family 7, and the answer to that is an empty string. Callers have to check for
    // it.
    EXPECT_EQ(strGetNewMarcNo(7), QString());
    // Without its counter row family 1 cannot draw. The failed draw must leave no transaction
    // open, and family 0 goes on with 3, so neither failure has used up one of its numbers.
    ASSERT_EQ(LIB_DB_Execute("DELETE FROM marc_no_counter WHERE marc_family=1"), 0);
    EXPECT_EQ(strGetNewMarcNo(1), QString());
    EXPECT_FALSE(g_objOraDB->inTransaction());
    EXPECT_EQ(strGetNewMarcNo(0), "3");
}

// The index-row procedures (one row, and all rows of a record) fail as the given
// server error does; the procedures of the schema are put back afterwards.
class FailingIndexRows
{
public:
    // By default both procedures fail, so writing the rows singly after the common call was
    // refused is no way out and the save fails. Naming only the many-rows procedure leaves that
    // way open.
    explicit FailingIndexRows(
        QStringList names = { "INSERT_MARC_IDX", "INSERT_MARC_IDX_ROWS" }, int oraNumber = 1653)
    {
        for (const QString &name : names) {
            // The original is copied before the replacement is registered under the same name. The
            // copy is all the destructor has to restore it from.
            m_saved.append(*server::Catalog::instance().findProcedure(name));
            server::Catalog::instance().procedure(
                name, m_saved.last().argCount, [oraNumber](server::ProcContext &call) {
                    return call.fail(oraNumber,
                        oraNumber == 1653 ? "unable to extend table MARC_IDX by 128 in tablespace USERS"
                                          : "internal error code, arguments: [idx]");
                });
        }
    }
    // Restores the procedures with every property they had, the oneStatement mark included. It
    // runs at the end of the enclosing block, which is why the tests put this object in a block
    // that ends before saving must work again.
    ~FailingIndexRows()
    {
        for (const server::Procedure &p : m_saved)
            server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement);
    }

private:
    QVector<server::Procedure> m_saved;
};

// Values as the many-rows procedure takes them: length, colon, value.
QString packed(const QStringList &values)
{
    QString out;
    for (const QString &v : values)
        out += QString::number(v.size()) + ':' + v;
    return out;
}

TEST_F(MarcStoreTest, IndexRowsOfARecordGoInOneCallWithEveryValueAsGiven)
{
    // Values that a careless split or quoting would damage: quotes, a backslash, braces, the word
    // NULL as plain text, a value that looks like a length prefix, and control characters at
    // either end.
    const QStringList keys = { "O'BRIEN", "SAY \"HI\"", "BACK\\SLASH", "{A,B}", "NULL", "中国 期刊", "12:3",
        QString("END") + QChar(0x1E), QString(QChar(0x1F)) + "A" };
    QStringList values;
    // The group code is the running number, so sorting by it returns the rows in the order of
    // keys. Row 4 has an empty data code and must come back as NULL, while its key, the word
    // "NULL", must come back as text.
    for (int i = 0; i < keys.size(); ++i)
        values << "0" + QString::number(i) << (i == 4 ? QString() : QStringLiteral("200a")) << keys[i];
    ASSERT_EQ(LIB_DB_CallProc("INSERT_MARC_IDX_ROWS '0000000700'," + LIB_SqlStr(packed(values))), 0)
        << g_strErrDesc.toStdString();
    DbResult r;
    ASSERT_EQ(LIB_DB_Select("SELECT marc_idx_grp, marc_data_code, marc_idx_cont, "
                            "CASE WHEN marc_data_code IS NULL THEN 1 ELSE 0 END FROM marc_idx "
                            "WHERE marc_rec_no='0000000700' ORDER BY marc_idx_grp",
                  r),
        0);
    ASSERT_EQ(r.rowCount, keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].toStdString());
        EXPECT_EQ(r.text(0, i), "0" + QString::number(i));
        EXPECT_EQ(r.value(3, i).toInt(), i == 4 ? 1 : 0);
        EXPECT_EQ(r.text(1, i), i == 4 ? QString() : QStringLiteral("200a"));
        EXPECT_EQ(r.text(2, i), keys[i]);
    }
    // Rows short of a value, or a length past the end, are refused whole.
    for (const QString &bad : { packed({ "01", "200a" }), QString("2:01") + "4:200a" + "9:KEY",
             QString("x:01") + "4:200a" + "3:KEY" }) {
        // In turn: two values where a row takes three, a length of 9 with three characters left,
        // and a length that isn't a number.
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(LIB_DB_CallProc("INSERT_MARC_IDX_ROWS '0000000701'," + LIB_SqlStr(bad)), -1);
    }
    EXPECT_EQ(count("SELECT count(*) FROM marc_idx WHERE marc_rec_no='0000000701'"), 0);
    // An empty list is valid and writes no row.
    EXPECT_EQ(LIB_DB_CallProc("INSERT_MARC_IDX_ROWS '0000000702',''"), 0);
    // A length written with leading zeros or a sign is read as a number.
    ASSERT_EQ(
        LIB_DB_CallProc("INSERT_MARC_IDX_ROWS '0000000703'," + LIB_SqlStr("002:01+4:200a0000000003:KEY")), 0)
        << g_strErrDesc.toStdString();
    EXPECT_EQ(count("SELECT count(*) FROM marc_idx WHERE marc_rec_no='0000000703' AND marc_idx_grp='01' "
                    "AND marc_data_code='200a' AND marc_idx_cont='KEY'"),
        1);
}

TEST_F(MarcStoreTest, IndexRowsOfALargeRecordAreAllWritten)
{
    // Row counts around the rows that one statement takes, and far past them.
    for (const int rowCount : { 63, 64, 65, 129, 300 }) {
        SCOPED_TRACE(rowCount);
        // The last two digits of the row count make the number: 63, 64, 65, 29 and 00. They
        // differ, so the rows of one round don't mix with those of another.
        const QString recNo = QStringLiteral("00000008%1").arg(rowCount % 100, 2, 10, QLatin1Char('0'));
        QStringList values, expected;
        for (int i = 0; i < rowCount; ++i) {
            // Three digits with leading zeros make the order of the text the order of creation,
            // which the query by key relies on. The apostrophe at the end has to survive quoting
            // in each row.
            const QString key = QStringLiteral("KEY%1'").arg(i, 3, 10, QLatin1Char('0'));
            values << QStringLiteral("%1").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                   << (i % 7 == 0 ? QString() : QStringLiteral("200a")) << key;
            // The three values of this row have just been appended, so counted from the end the
            // group is the third last and the data code the second last. A missing code reads back
            // as empty text, the same as the empty string expected here.
            expected << values[values.size() - 3] + u'|' + values[values.size() - 2] + u'|' + key;
        }
        QVector<QVariant> args { recNo, packed(values) };
        ASSERT_EQ(LIB_DB_CallProcValues("INSERT_MARC_IDX_ROWS", args), 0) << g_strErrDesc.toStdString();
        DbResult r;
        ASSERT_EQ(LIB_DB_Select("SELECT marc_idx_grp, marc_data_code, marc_idx_cont FROM marc_idx "
                                "WHERE marc_rec_no=? ORDER BY marc_idx_cont",
                      { recNo }, r),
            0);
        QStringList stored;
        for (int row = 0; row < r.rowCount; ++row)
            stored << r.text(0, row) + u'|' + r.text(1, row) + u'|' + r.text(2, row);
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(MarcStoreTest, IndexRowsRefusedTogetherAreWrittenOneByOne)
{
    // Saved while both procedures work; its keys are the measure for the second record.
    MarcRecord plain = makeRecord(0, true);
    ASSERT_EQ(intSaveMarc(plain, 0), 0) << g_strErrDesc.toStdString();
    MarcRecord rec = makeRecord(0, true);
    {
        // Only the common call fails, and with an error other than the lack of space. The save
        // must then succeed by writing the rows one at a time.
        FailingIndexRows failing({ "INSERT_MARC_IDX_ROWS" }, 600);
        ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
    }
    expectKeysLike(plain, rec);
    // Guards against a comparison of two empty sets of keys, which would pass without a single row
    // written.
    EXPECT_GT(count("SELECT count(*) FROM marc_idx WHERE marc_rec_no=" + LIB_SqlStr(rec.RecNo)), 8);
}

TEST_F(MarcStoreTest, SaveFailingHalfWayLeavesNothingAndTheCallersTransactionOpen)
{
    MarcRecord kept = makeRecord(0, false);
    kept.RecNo = "0000000100";
    {
        // The block ends before the caller's transaction is taken up again, so the working
        // procedures are back by then while the transaction is still the same one.
        FailingIndexRows failing;
        expectFailedSavesLeaveNothing(kept, "0000000099");
    }
    expectCallersTransactionGoesOn(kept, "0000000099");
}

// Run by NumbersDrawnByTwoProcessesAtOnceNeverRepeat in processes of its own: draws
// SERIALS_DRAW_COUNT numbers on the exported session and prints them.
// A procedure replaced for the life of the object by one that runs a statement the
// server itself refuses (a NULL key), as a refusal the client learns of late would be.
class RefusedByServer
{
public:
    // The original is copied in the initializer, before the body replaces it under the same name.
    // The name must be one that the catalogue knows, since the result of the search is
    // dereferenced at once.
    RefusedByServer(const QString &name, const QString &statement)
        : m_saved(*server::Catalog::instance().findProcedure(name))
    {
        // The replacement is marked as a procedure of one statement. Its refusal then comes from
        // the server carrying out the statement and not from the procedure itself, as it does in
        // FailingIndexRows.
        server::Catalog::instance().procedure(
            name, m_saved.argCount, [statement](server::ProcContext &call) { return call.exec(statement); },
            true);
    }
    ~RefusedByServer()
    {
        server::Catalog::instance().procedure(
            m_saved.name, m_saved.argCount, m_saved.fn, m_saved.oneStatement);
    }

private:
    server::Procedure m_saved;
};

TEST_F(MarcStoreTest, AWriteTheServerRefusesFailsTheSaveWholeAndLeavesTheCallersTransactionOpen)
{
    struct Case
    {
        const char *procedure;
        const char *statement;
    };
    // One refusal at the header and one at the text rows, so the second case fails after the
    // header has been handed over.
    const Case cases[] = {
        { "Insert_Marc", "INSERT INTO marc (marc_rec_no) VALUES (NULL)" },
        { "insert_marc_data", "INSERT INTO marc_data (marc_rec_no, data_serial) VALUES (NULL, 0)" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.procedure);
        MarcRecord kept = makeRecord(0, true);
        kept.RecNo = "0000000200";
        {
            RefusedByServer refused(c.procedure, c.statement);
            // Cleared first, so that the error number checked below stems from this save and not
            // from an earlier step.
            LIB_ClearErrState();
            MarcRecord probe = makeRecord(0, true);
            EXPECT_EQ(intSaveMarc(probe, 0), -1);
            // The NULL key is reported under Oracle's number for a missing mandatory value, and it
            // has to reach the global error state through the save.
            EXPECT_EQ(g_lngErrNo, 1400) << g_strErrDesc.toStdString();
            expectFailedSavesLeaveNothing(kept, "0000000199");
        }
        expectCallersTransactionGoesOn(kept, "0000000199");
        // The next case uses the same two numbers again, so the committed rows must go first.
        ASSERT_EQ(LIB_DB_CallProc("BM_DeleteWholeMarc '0000000200'"), 0);
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM marc WHERE marc_rec_no='0000000199'"), 0);
    }
}

TEST_F(MarcStoreTest, IndexRowsTheServerRefusesTogetherAreWrittenOneByOne)
{
    MarcRecord plain = makeRecord(0, true);
    ASSERT_EQ(intSaveMarc(plain, 0), 0) << g_strErrDesc.toStdString();
    // Tried without and with a transaction of the caller. On PostgreSQL a refused statement blocks
    // the rest of a transaction unless it is rolled back to a savepoint, so with the caller's
    // transaction open the single rows and the commit show that the refusal was contained.
    for (const bool callersTransaction : { false, true }) {
        SCOPED_TRACE(callersTransaction);
        MarcRecord rec = makeRecord(0, true);
        if (callersTransaction) {
            ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        }
        {
            RefusedByServer refused("INSERT_MARC_IDX_ROWS",
                "INSERT INTO marc_idx (marc_rec_no, marc_idx_grp) VALUES (NULL, '01')");
            ASSERT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        }
        if (callersTransaction) {
            ASSERT_EQ(LIB_DB_Commit(), 0);
        }
        expectKeysLike(plain, rec);
        EXPECT_EQ(storedFields(GetMarcRecord(rec.RecNo)), storedFields(rec));
    }
}

// Every row the family's tables hold for the record, as text with its number blanked, so
// that the rows of two records can be compared: "table|value|value|...", sorted.
QStringList rowsAsText(int family, const QString &recNo)
{
    QStringList out;
    const auto add = [&](const QString &table, const QString &key) {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(
                      QStringLiteral("SELECT * FROM %1 WHERE %2=%3").arg(table, key, LIB_SqlStr(recNo)), r),
            0)
            << g_strErrDesc.toStdString();
        for (int row = 0; row < r.rowCount; ++row) {
            QStringList values { table };
            for (int c = 0; c < r.colCount; ++c)
                values << (r.value(c, row).isNull() ? QStringLiteral("<null>") : r.text(c, row));
            // The number is blanked in the joined row and not just in the key column, since the
            // stored text holds it too, in field 001.
            out << values.join(u'|').replace(recNo, QStringLiteral("#"));
        }
    };
    for (const char *table : { kHeader[family], kData[family], kIdx[family] })
        add(QLatin1String(table), QLatin1String(kKey[family]));
    add(QStringLiteral("lc_class"), QStringLiteral("marc_rec_no"));
    // The queries ask for no order, so the rows are sorted here to make two lists comparable.
    out.sort();
    return out;
}

// Records stored together leave exactly the rows that saving each as numbered leaves, in every
// family: header with its brief columns, text rows of a long record, index and class rows.
TEST_F(MarcStoreTest, RecordsStoredTogetherLeaveTheRowsOfSavesOneByOne)
{
    for (int family = 0; family < 3; ++family) {
        SCOPED_TRACE(family);
        std::vector<MarcRecord> together;
        std::vector<MarcRecord> alone;
        for (const bool chinese : { true, false }) {
            for (int copy = 0; copy < 2; ++copy) {
                MarcRecord rec = makeRecord(family, chinese);
                // Numbers are spaced by family and by way of saving: family 1 gets 1100 to 1103
                // for the block and 2100 to 2103 for the single saves. All have ten digits, so
                // lengths and positions inside the stored text are equal for both. The two lists
                // grow in step, which is why the same index below means the same content.
                rec.RecNo = QStringLiteral("%1").arg(
                    1000 + 100 * family + int(together.size()), 10, 10, QLatin1Char('0'));
                together.push_back(rec);
                rec.RecNo = QStringLiteral("%1").arg(
                    2000 + 100 * family + int(alone.size()), 10, 10, QLatin1Char('0'));
                alone.push_back(rec);
            }
        }
        for (MarcRecord &rec : alone)
            ASSERT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
        // The block is stored inside a transaction that the caller opens and commits.
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        ASSERT_EQ(intInsertMarcRecords(together), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_DB_Commit(), 0);
        for (size_t i = 0; i < together.size(); ++i) {
            SCOPED_TRACE(i);
            const QStringList rows = rowsAsText(family, together[i].RecNo);
            EXPECT_GE(rows.size(), 3); // a header, a text and an index row at least
            EXPECT_EQ(rows, rowsAsText(family, alone[i].RecNo));
            EXPECT_EQ(storedFields(loadFamily(family, together[i].RecNo)), storedFields(alone[i]));
        }
    }
    // The pattern covers 0000001000 to 0000001099, which is the block of family 0. Its two MARC 21
    // records have one class row each and its two CN MARC records have none.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM lc_class WHERE marc_rec_no LIKE '00000010%'")), 2);
}

// A record the server refuses takes the whole block with it: none of the records leaves a
// row, and the caller's transaction stays open with what it wrote before.
TEST_F(MarcStoreTest, ARecordRefusedInABlockLeavesNoRowOfAnyAndTheCallersTransactionOpen)
{
    const struct
    {
        const char *name;
        const char *table; // whose row of the third record the server refuses
    } cases[] = { { "header", "marc" }, { "text row", "marc_data" }, { "index row", "marc_idx" },
        { "class row", "lc_class" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MarcRecord> recs;
        // Five records with the refused one in the middle, so there are records before it and
        // after it that must leave no row.
        for (int i = 0; i < 5; ++i) {
            recs.push_back(makeRecord(0, i % 2 == 0));
            recs.back().RecNo = QStringLiteral("%1").arg(3000 + i, 10, 10, QLatin1Char('0'));
        }
        recs[2] = makeRecord(0, false); // a MARC 21 record, which has a class row
        recs[2].RecNo = QStringLiteral("0000003002");
        const QString table = QLatin1String(c.table);
        // PostgreSQL needs a function behind the trigger, while the other branch states the
        // refusal in the trigger itself. Both let every number but 0000003002 pass.
        if (onPostgres()) {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral(
                          "CREATE FUNCTION t_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "IF new.marc_rec_no = '0000003002' THEN RAISE EXCEPTION 'refused'; END IF; "
                          "RETURN new; END $$")),
                0);
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral("CREATE TRIGGER t_refuse BEFORE INSERT ON %1 FOR EACH ROW "
                                              "EXECUTE FUNCTION t_refuse()")
                                   .arg(table)),
                0);
        } else {
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral("CREATE TRIGGER t_refuse BEFORE INSERT ON %1 WHEN "
                                              "new.marc_rec_no = '0000003002' BEGIN SELECT raise(abort, "
                                              "'refused'); END")
                                   .arg(table)),
                0);
        }
        ASSERT_EQ(LIB_DB_BeginTrans(), 0);
        // The caller's own write, under a number outside the block. It has to outlive the refusal
        // and be committed.
        ASSERT_EQ(LIB_DB_Execute("INSERT INTO marc (marc_rec_no,marc_type) VALUES ('0000002999','C')"), 0);
        LIB_ClearErrState();
        EXPECT_EQ(intInsertMarcRecords(recs), -1);
        EXPECT_NE(g_intErrClass, 0);
        // The failure is reported through the return value and the error state alone, with no
        // message box.
        EXPECT_TRUE(m_boxes.texts().isEmpty()) << m_boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(g_objOraDB->inTransaction());
        LIB_ClearErrState();
        ASSERT_EQ(LIB_DB_Commit(), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(count("SELECT count(*) FROM marc WHERE marc_rec_no='0000002999'"), 1);
        for (const MarcRecord &rec : recs)
            EXPECT_EQ(rowsOf(0, rec.RecNo), 0) << rec.RecNo.toStdString();
        // The trigger's name is used again by the next case, so it must be gone by then. On
        // PostgreSQL the trigger goes before the function, because it depends on it.
        if (onPostgres()) {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DROP TRIGGER t_refuse ON %1").arg(table)), 0);
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DROP FUNCTION t_refuse()")), 0);
        } else {
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("DROP TRIGGER t_refuse")), 0);
        }
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM marc WHERE marc_rec_no='0000002999'"), 0);
    }
}

// Not a test by itself: it is disabled in a normal run and started by the next test in child
// processes that ask for disabled tests.
TEST(MarcNumberDrawer, DISABLED_DrawNumbers)
{
    const std::unique_ptr<platform::Database> db = openExportedSession();
    ASSERT_NE(db, nullptr);
    // strGetNewMarcNo works on the global session, so the opened one is put in its place for the
    // loop. The old pointer is set back before db closes its session at the end of the function.
    platform::Database *old = g_objOraDB;
    g_objOraDB = db.get();
    const int n = qEnvironmentVariableIntValue("SERIALS_DRAW_COUNT");
    QStringList numbers;
    for (int i = 0; i < n; ++i)
        numbers << strGetNewMarcNo(0);
    g_objOraDB = old;
    // The numbers share standard output with the messages of the test framework; the prefix is
    // what the parent process searches for.
    printf("NUMBERS:%s\n", qPrintable(numbers.join(u',')));
}

TEST_F(MarcStoreTest, NumbersDrawnByTwoProcessesAtOnceNeverRepeat)
{
    if (!onPostgres())
        GTEST_SKIP() << "concurrent sessions are a PostgreSQL matter";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The children have no fixture to connect them, so the settings of this test's database travel
    // in their environment.
    exportSessionSettings(env, settings());
    env.insert("SERIALS_DRAW_COUNT", "500");
    env.remove("SERIALS_TEST_KIND");
    QProcess drawers[2];
    // Both are started before either is waited for, so that their draws can overlap. Each child is
    // this same program, narrowed to the one disabled test.
    for (QProcess &p : drawers) {
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=MarcNumberDrawer.DISABLED_DrawNumbers" });
    }
    QSet<QString> seen;
    int drawn = 0;
    for (QProcess &p : drawers) {
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const qsizetype at = out.indexOf("NUMBERS:");
        ASSERT_GE(at, 0) << out.toStdString();
        // Skips the eight characters of the prefix and takes the rest of that line only, as the
        // framework prints more after it.
        const QStringList numbers = out.mid(at + 8).section(u'\n', 0, 0).split(u',');
        ASSERT_EQ(numbers.size(), 500);
        for (const QString &n : numbers) {
            // An empty string is how a failed draw is reported, and it would otherwise count as a
            // number.
            EXPECT_FALSE(n.isEmpty());
            seen.insert(n);
            ++drawn;
        }
    }
    // 1000 numbers drawn and 1000 different ones seen means that none came twice. The next number
    // being 1001 shows in addition that none was skipped; this counts on a counter that started at
    // 1 for this test.
    EXPECT_EQ(drawn, 1000);
    EXPECT_EQ(seen.size(), 1000);
    EXPECT_EQ(strGetNewMarcNo(0), "1001");
}

} // namespace
