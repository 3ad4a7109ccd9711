/*
 * Loads lists of brief records from a test database with subLoadBriefList and checks what it
 * leaves in g_udtBriefList, and what intFindBrief then finds there. The fixture puts four known
 * rows in each of two tables; the last argument of the load picks marc with 0 and asord_marc with
 * 1. Results come back through globals such as g_intRet, so they are checked before the next load
 * replaces them. A loaded list ends with one empty slot, which is why the expected sizes are one
 * more than the number of records found.
 */
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "marc/BriefList.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

class BriefListTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Each column holds a text of its own, so that a column read into the wrong member shows.
        for (int i = 1; i <= 4; ++i) {
            // Pads the number to ten digits, so i = 3 gives "0000000003", the form the tests use
            // for their look-ups.
            const QString n = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0'));
            // The first arg fills %1 with the record number and the second fills all the %2 marks
            // at once; for i = 3 the document type becomes "13" and the year "2003".
            ASSERT_EQ(
                LIB_DB_Execute(QStringLiteral(
                    "INSERT INTO marc (marc_rec_no,doc_type_code,marc_type,lang_code,country_code,m_call_no,"
                    "m_title,m_author,m_publisher,m_pub_year,m_isbn,marc_use_flag) VALUES "
                    "('%1','1%2','C','ch%2','C%2','G%2/"
                    "1','题名%2','著者%2','出版社%2','200%2','7-111-%2','%2')")
                                   .arg(n)
                                   .arg(i)),
                0)
                << g_strErrDesc.toStdString();
            // The same record numbers are used in both tables, but with other texts, so a load
            // from the wrong table shows in the values.
            ASSERT_EQ(LIB_DB_Execute(QStringLiteral("INSERT INTO asord_marc (asord_marc_rec_no,doc_type_code,"
                                                    "marc_type,lang_code,country_code,m_title) VALUES "
                                                    "('%1','2%2','U','en%2','U%2','征订%2')")
                                         .arg(n)
                                         .arg(i)),
                0)
                << g_strErrDesc.toStdString();
        }
    }
};

TEST_F(BriefListTest, CatalogueRecordsFillEveryMemberAndEndWithAnEmptySlot)
{
    // The fixture makes records 1 to 4, so "0000000009" matches no row and adds no slot: two found
    // records and the empty slot give 3.
    subLoadBriefList(strBriefRecordSet({ "0000000003", "0000000001", "0000000009" }), 0);
    ASSERT_EQ(g_intRet, 0);
    ASSERT_EQ(g_udtBriefList.size(), 3);
    // The row is searched by its number because the test does not rely on the order in which the
    // database returns rows.
    const BriefRow *three = nullptr;
    for (const BriefRow &r : g_udtBriefList)
        if (r.RecNo == QStringLiteral("0000000003"))
            three = &r;
    // Must be an ASSERT: the lines below dereference the pointer.
    ASSERT_NE(three, nullptr);
    const QStringList got = { three->DocType, three->UseFlag, three->MarcType, three->LangCode,
        three->CountryCode, three->MCallNo, three->MTitle, three->MAuthor, three->MPublisher, three->MPubYear,
        three->MIsbn };
    EXPECT_EQ(got,
        (QStringList {
            "13", "3", "C", "ch3", "C3", "G3/1", "题名3", "著者3", "出版社3", "2003", "7-111-3" }));
    EXPECT_TRUE(g_udtBriefList.last().RecNo.isEmpty());

    EXPECT_EQ(g_udtBriefList.at(intFindBrief("0000000003")).MTitle, QStringLiteral("题名3"));
    EXPECT_EQ(g_udtBriefList.at(intFindBrief("0000000001")).MTitle, QStringLiteral("题名1"));
    EXPECT_EQ(intFindBrief("0000000009"), 0) << "not in the list: 0, as for slot 0";
    EXPECT_EQ(intFindBrief(QString()), 0) << "the empty last slot is not searched";
}

TEST_F(BriefListTest, SubscriptionRecordsFromASubSelectHaveNoUseFlag)
{
    // The record set may also be a SELECT. 'en2' and 'en4' belong to records 2 and 4 of the
    // fixture.
    subLoadBriefList(
        QStringLiteral("SELECT asord_marc_rec_no FROM asord_marc WHERE lang_code IN ('en2','en4')"), 1);
    ASSERT_EQ(g_intRet, 0);
    ASSERT_EQ(g_udtBriefList.size(), 3);
    // Stops at 2 so that the empty last slot is not tested as a record.
    for (int i = 0; i < 2; ++i) {
        const BriefRow &r = g_udtBriefList.at(i);
        EXPECT_TRUE(r.RecNo == "0000000002" || r.RecNo == "0000000004") << r.RecNo.toStdString();
        EXPECT_EQ(r.MarcType, "U");
        EXPECT_TRUE(r.UseFlag.isEmpty());
        // The last digit of the record number is the i of the fixture, so "0000000004" must come
        // with the title that ends in 4.
        EXPECT_EQ(r.MTitle, QStringLiteral("征订") + r.RecNo.right(1));
        EXPECT_EQ(intFindBrief(r.RecNo), i);
    }
}

TEST_F(BriefListTest, NoRowsLeaveOneEmptySlotAndAFailureKeepsThePreviousList)
{
    subLoadBriefList(strBriefRecordSet({ "0000000002" }), 0);
    ASSERT_EQ(g_udtBriefList.size(), 2);

    // Stays in scope to the end of the test, so the last check counts the messages of both loads
    // that follow.
    platform::MessageBoxAnswerer answerer;
    subLoadBriefList(QStringLiteral("SELECT no_such_column FROM marc"), 0);
    EXPECT_EQ(g_intRet, -1);
    EXPECT_EQ(answerer.shown().size(), 1) << "the failure is reported";
    // Still the record and the empty slot of the first load: a failed statement does not touch the
    // list.
    ASSERT_EQ(g_udtBriefList.size(), 2);
    EXPECT_EQ(g_udtBriefList.at(0).RecNo, "0000000002");
    EXPECT_EQ(intFindBrief("0000000002"), 0);
    LIB_ClearErrState();

    // a quote in a record number stays inside its literal
    subLoadBriefList(strBriefRecordSet({ "0000000001') OR ('1'='1" }), 0);
    EXPECT_EQ(g_intRet, 0);
    // Had the quote closed the literal, the OR condition would have been true for the seeded rows
    // too, and the list would be longer.
    ASSERT_EQ(g_udtBriefList.size(), 1);
    EXPECT_TRUE(g_udtBriefList.at(0).RecNo.isEmpty());
    EXPECT_EQ(intFindBrief("0000000001"), 0);
    EXPECT_EQ(answerer.shown().size(), 1) << "and nothing more is reported";
}

TEST_F(BriefListTest, AnEmptyRecordSetSendsNothingAndGivesTheEmptyList)
{
    platform::MessageBoxAnswerer answerer;
    for (const int kind : { 0, 1 }) {
        for (const QString &set : { strBriefRecordSet({}), QStringLiteral("  ") }) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " set '" << set.toStdString() << "'");
            // Every round first loads a real list, so that an empty result cannot be a leftover of
            // the round before.
            subLoadBriefList(strBriefRecordSet({ "0000000001", "0000000002" }), kind);
            ASSERT_EQ(g_udtBriefList.size(), 3);
            // One record is in slot 0 and the other in slot 1, in whichever order they came, so
            // the sum is 1.
            ASSERT_EQ(intFindBrief("0000000001") + intFindBrief("0000000002"), 1);
            // A marker: building a statement would overwrite it.
            g_strSQL = QStringLiteral("untouched");
            subLoadBriefList(set, kind);
            EXPECT_EQ(g_intRet, 0);
            EXPECT_EQ(g_strSQL, QStringLiteral("untouched")) << "no statement was built or sent";
            ASSERT_EQ(g_udtBriefList.size(), 1);
            EXPECT_TRUE(g_udtBriefList.at(0).RecNo.isEmpty());
            // one of the two was in slot 1 of the earlier list
            EXPECT_EQ(intFindBrief("0000000001") + intFindBrief("0000000002"), 0);
        }
    }
    EXPECT_TRUE(answerer.shown().isEmpty());
    EXPECT_EQ(g_intErrClass, 0);
}

TEST_F(BriefListTest, ALookUpInAListNeverLoadedFailsWithARunError)
{
    // A list with no slots at all differs from a loaded list without records, which has one empty
    // slot: the look-up gives -1 here and 0 there.
    g_udtBriefList.clear(); // as at start-up
    LIB_ClearRunError();
    EXPECT_EQ(intFindBrief("0000000001"), -1);
    EXPECT_EQ(g_lngRunErrNo, 9);
    // Cleared again so that the final check proves that a good look-up raises no run error.
    LIB_ClearRunError();

    subLoadBriefList(strBriefRecordSet({ "0000000001" }), 0);
    EXPECT_EQ(intFindBrief("0000000001"), 0);
    EXPECT_EQ(g_lngRunErrNo, 0);
}

} // namespace
