/*
 * Tests building a new MARC record from pairs of subfield name and value, on top of the database
 * fixture. Setup fixes the server date and supplies indicator hints for tag 200, since both end up
 * in the expected fields. Each table case builds a record, compares its fields and leader, then
 * writes it as ISO 2709 text and reads it back. The last test covers values near and beyond the
 * length a field can have.
 */
#include "MarcTestRecords.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "marc/CataBaseParam.h"
#include "marc/MarcField.h"
#include "marc/NewMarc.h"
#include "platform/MessageBox.h"
#include "server/Catalog.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// The server's clock stands at 15 May 2023 while the fixture lives.
class NewMarcTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The procedure is copied before its name is registered again, because TearDown puts it
        // back from this copy. The catalog is shared by the whole process, so a fixed clock left
        // there would reach other tests.
        m_clock = *server::Catalog::instance().findProcedure("SYS_GetServerDate");
        server::Catalog::instance().procedure("SYS_GetServerDate", 1, [](server::ProcContext &call) {
            call.setOutput(0, QStringLiteral("2023-05-1509:30:00"));
            return true;
        });
        // A failure here skips the test body, but GoogleTest still runs TearDown, which is why the
        // clock is saved earlier.
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        g_intFieldInfoCnt[0] = 1;
        g_udtFieldInfo[0][0] = FieldInfo();
        g_udtFieldInfo[0][0].Tag = "200";
        // The first character of each hint is the indicator's default, with an underscore for a
        // blank, so the expected 200 fields begin with a blank and a 1. Tags without an entry,
        // such as 210, get two blanks.
        g_udtFieldInfo[0][0].IndText[0] = "_ no hint";
        g_udtFieldInfo[0][0].IndText[1] = "1 title is an access point";
    }
    void TearDown() override
    {
        server::Catalog::instance().procedure(m_clock.name, m_clock.argCount, m_clock.fn);
        g_intFieldInfoCnt[0] = 0;
        g_udtFieldInfo[0][0] = FieldInfo();
        DbTest::TearDown();
    }

    static MarcRecord build(const char *type, const char *docType, QVector<SubfieldPair> pairs)
    {
        MarcRecord rec;
        rec.MarcType = type;
        rec.DocType = docType;
        // EXPECT is used because ASSERT macros return without a value and do not compile in a
        // function that returns one. The pairs are taken by value since the call may shorten them
        // in place.
        EXPECT_EQ(intNewMarcFromFields(pairs, rec), 0);
        return rec;
    }

    static QStringList fieldTexts(const MarcRecord &rec)
    {
        QStringList out;
        for (int i = 0; i < rec.FieldCount; ++i)
            out << rec.Directory[i].Tag.toString() + marcdata::fieldText(rec, i);
        return out;
    }

    server::Procedure m_clock;
    // Collects the texts of message boxes, which lets a test tell whether a failure was reported.
    platform::MessageBoxAnswerer m_boxes;
};

TEST_F(NewMarcTest, FieldsFromPairsWithTheDefaultsOfTheFormat)
{
    const QString d = marctest::D;
    const QString cnContinuing = "100  " + d + "a20230515d20239999ekmy0chiy0121    eb";
    const struct
    {
        const char *name;
        const char *type;
        const char *docType;
        QVector<SubfieldPair> pairs;
        QStringList fields;
        const char *leaderMid;
        const char *leaderEnd;
    } cases[] = {
        { "one field of two subfields", "C", "11", { { "200a", "期刊" }, { "200e", "月刊" } },
            { cnContinuing, "200 1" + d + "a期刊" + d + "e月刊" }, "nas  22", "   450 " },
        { "sorted by tag", "C", "11", { { "210a", "北京" }, { "200a", "T" } },
            { cnContinuing, "200 1" + d + "aT", "210  " + d + "a北京" }, "nas  22", "   450 " },
        { "a monograph", "C", "01", {}, { "100  " + d + "a20230515d2023    ekmy0chiy50      ea" }, "nam  22",
            "   450 " },
        { "US MARC", "U", "12", { { "245a", "Title" } },
            { "008230515s2023    xxu                 eng d", "245  " + d + "aTitle" }, "cas a22", "   4500" },
        { "no pairs", "U", "02", {}, { "008230515s2023    xxu                 eng d" }, "cam a22",
            "   4500" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MarcRecord rec = build(c.type, c.docType, c.pairs);
        EXPECT_EQ(fieldTexts(rec), c.fields);
        const QString leader = rec.Leader.toString();
        EXPECT_EQ(leader.mid(5, 7), c.leaderMid);
        EXPECT_EQ(leader.mid(17), c.leaderEnd);
        // The base address follows from the 24-character leader, 12 characters for each directory
        // entry and one terminator: two fields give 49.
        EXPECT_EQ(leader.mid(12, 5).toInt(), 24 + 12 * rec.FieldCount + 1);
        // The record is whole: its ISO 2709 text reads back to the same fields.
        MarcRecord back;
        const QString iso = strMarcToIso(rec);
        ASSERT_EQ(intIsoToMarc(iso, back), 0);
        EXPECT_EQ(fieldTexts(back), c.fields);
        // The length in the leader counts GBK bytes, two for a Chinese character, so iso.size()
        // would be too small for 期刊.
        EXPECT_EQ(leader.left(5).toInt(), codec::gbkLength(iso));
    }
}

// A value is cut by its count of characters; a field too long for a directory entry
// is reported.
TEST_F(NewMarcTest, LongValuesAreCutByCharacterCount)
{
    QVector<SubfieldPair> ascii { { "300a", QString(10000, u'x') } };
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    ASSERT_EQ(intNewMarcFromFields(ascii, rec), 0);
    // The cut shows in the caller's list as well as in the record. With indicators, subfield mark
    // and terminator, the 9953 characters stay within the four-digit length of a directory entry.
    EXPECT_EQ(ascii[0].Data, QString(9950, u'x') + "...");
    strResetMarcPos();
    EXPECT_EQ(strGetSubfieldValue(rec, "300a"), ascii[0].Data);
    EXPECT_TRUE(m_boxes.texts().isEmpty());

    QVector<SubfieldPair> chinese { { "330a", QString(6000, QChar(0x4E2D)) } }; // 12000 columns
    MarcRecord wide;
    wide.MarcType = "C";
    // 6000 characters are too few to be cut, yet they take 12000 bytes, more than the 9999 an
    // entry can state, so the build fails and the value stays whole.
    EXPECT_EQ(intNewMarcFromFields(chinese, wide), -1);
    EXPECT_EQ(chinese[0].Data.size(), 6000);
    EXPECT_FALSE(m_boxes.texts().isEmpty());
}

} // namespace
