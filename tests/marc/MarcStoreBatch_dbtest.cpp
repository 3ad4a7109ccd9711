/*
 * Checks that loading many MARC records at once gives the same as loading them one by one, for the
 * three families 0, 1 and 2. Records are saved to the test database, read back through
 * GetMarcRecordsOf or a family's own loader, and compared as text member by member. The engine
 * call counter is read before and after a load to prove how many queries it took. Other tests
 * cover empty lists, unknown and oddly written numbers, and a query that fails.
 */
#include "MarcStoreRecords.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <gtest/gtest.h>

namespace {

// The three arrays are indexed by family, so the same position must name the same family in each.
const char *const kBatchHeader[3] = { "marc", "asord_marc", "au_marc" };
const char *const kBatchKey[3] = { "marc_rec_no", "asord_marc_rec_no", "au_marc_rec_no" };
const char *const kBatchData[3] = { "marc_data", "asord_marc_data", "au_marc_data" };

// Every member a loader fills, as text, so that a difference names the member.
QStringList loadedMembers(const MarcRecord &r)
{
    QStringList out { QString::number(r.Kind), r.RecNo, r.MarcType.toString(), r.DocType.toString(),
        r.LangCode.toString(), r.CountryCode.toString(), r.UseFlag.toString(), r.CataOper.toString(),
        r.CataDate.toString(), r.CreateOper.toString(), r.CreateDate.toString(), r.OpacFlag.toString(),
        r.CatalogLevel.toString(), r.Leader.toString(), QString::number(r.FieldCount), r.Data,
        QString::number(r.WideText) };
    for (const auto &[tag, text] : marctest::storedFields(r))
        out << tag + u'=' + text;
    return out;
}

class MarcStoreBatchTest : public marctest::StoreDbTest
{
protected:
    // Stores a new record and returns the number it carries after the save, which the tests then
    // ask for.
    QString saved(int family, bool chinese)
    {
        MarcRecord rec = marctest::makeRecord(family, chinese);
        EXPECT_EQ(intSaveMarc(rec, 0), 0) << g_strErrDesc.toStdString();
        return rec.RecNo;
    }

    // The batch gives for each number what the single loader gives, errors shown included.
    void expectAsOneByOne(int family, const QStringList &numbers)
    {
        // The message boxes are cleared before each of the two runs, so their texts can be
        // compared as the errors of one run each.
        m_boxes.clear();
        std::vector<QStringList> single;
        for (const QString &n : numbers)
            single.push_back(loadedMembers(marctest::loadFamily(family, n)));
        const QStringList singleBoxes = m_boxes.texts();
        m_boxes.clear();
        const std::vector<MarcRecord> batch = GetMarcRecordsOf(family, numbers);
        // This has to stop the test on failure, because the loop below uses the same index for
        // both lists.
        ASSERT_EQ(batch.size(), size_t(numbers.size()));
        for (size_t i = 0; i < batch.size(); ++i)
            EXPECT_EQ(loadedMembers(batch[i]), single[i]) << "number " << numbers[qsizetype(i)].toStdString();
        EXPECT_EQ(m_boxes.texts(), singleBoxes);
    }

    platform::MessageBoxAnswerer m_boxes;
};

TEST_F(MarcStoreBatchTest, EachFamilyLoadsAsOneByOneInTheGivenOrder)
{
    for (int family = 0; family < 3; ++family) {
        SCOPED_TRACE(testing::Message() << "family " << family);
        const QString chinese = saved(family, true);
        const QString latin = saved(family, false);
        // a header without text rows: unreadable
        const QString bare = QStringLiteral("00000077%1").arg(family, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("INSERT INTO %1 (%2,marc_type) VALUES (?,'C')")
                               .arg(QLatin1String(kBatchHeader[family]), QLatin1String(kBatchKey[family])),
                { bare }),
            0);
        // The list mixes records that exist, repeats, an unknown number, an empty one and the bare
        // header, so both order and gaps are tested in a single call.
        const QStringList numbers
            = { latin, QStringLiteral("9999999999"), chinese, latin, QString(), bare, chinese };
        expectAsOneByOne(family, numbers);
        // the records themselves came back, not empty ones alike on both sides
        const std::vector<MarcRecord> batch = GetMarcRecordsOf(family, { chinese, latin });
        EXPECT_EQ(marctest::storedFields(batch[0]).size(), marctest::chineseFields().size() + 1);
        EXPECT_EQ(batch[1].RecNo, latin);
        strResetMarcPos();
        EXPECT_EQ(strGetSubfieldValue(batch[1], "650a"), QString::fromUtf8("Русская литература"));
        EXPECT_EQ(marctest::storedFields(batch[1]).size(), marctest::latinFields().size() + 1);
    }
}

TEST_F(MarcStoreBatchTest, TheFamilyLoadersGiveTheirFamily)
{
    const QString numbers[3] = { saved(0, false), saved(1, false), saved(2, false) };
    // The loaders stand in family order, so the index is also the Kind expected in the record.
    std::vector<MarcRecord> (*const loaders[3])(const QStringList &)
        = { GetMarcRecords, GetAsordMarcRecords, GetAuMarcRecords };
    for (int family = 0; family < 3; ++family) {
        const std::vector<MarcRecord> got = loaders[family]({ numbers[family] });
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].Kind, family);
        EXPECT_EQ(loadedMembers(got[0]), loadedMembers(marctest::loadFamily(family, numbers[family])));
    }
}

// Each chunk of different numbers is one query; repeated numbers are asked for once.
TEST_F(MarcStoreBatchTest, NumbersBeyondOneChunkTakeOneQueryPerChunk)
{
    const QString first = saved(0, true), second = saved(0, false), third = saved(0, true);
    QStringList numbers;
    // This makes two full chunks and a third of 10 numbers. The numbers starting with 8 stand for
    // records that do not exist, and three of them are replaced by real ones below.
    for (int i = 0; i < 2 * kMarcLoadChunk + 10; ++i)
        numbers << QStringLiteral("8%1").arg(i, 9, 10, QLatin1Char('0'));
    numbers[0] = first;
    numbers[kMarcLoadChunk] = second; // opens the second chunk
    numbers.last() = third;
    const QStringList twice = numbers + numbers;

    const qint64 before = g_objOraDB->engineCalls();
    const std::vector<MarcRecord> got = GetMarcRecords(twice);
    // The doubled list has twice as many entries but no new numbers, so it still takes 3 queries.
    // The difference is taken before the single loads below, which would add to the counter.
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 3);
    ASSERT_EQ(got.size(), size_t(twice.size()));
    // Looks at the first entry of the first two chunks and the last of the third, each in both
    // halves of the list, since a repeated number must be answered at every place it stands.
    for (qsizetype at : { qsizetype(0), qsizetype(kMarcLoadChunk), numbers.size() - 1 })
        for (qsizetype i : { at, at + numbers.size() }) {
            EXPECT_EQ(got[size_t(i)].RecNo, twice[i]);
            EXPECT_EQ(loadedMembers(got[size_t(i)]), loadedMembers(GetMarcRecord(twice[i]))) << i;
        }
    // A number without a record still gets its place in the result, with its own number and no
    // fields.
    for (qsizetype i : { qsizetype(1), qsizetype(kMarcLoadChunk - 1), qsizetype(kMarcLoadChunk + 1) }) {
        EXPECT_EQ(got[size_t(i)].FieldCount, 0);
        EXPECT_EQ(got[size_t(i)].RecNo, twice[i]);
    }
}

// A last chunk of only an empty number asks nothing and still gives the family's empty record.
TEST_F(MarcStoreBatchTest, AChunkOfOnlyAnEmptyNumberAsksNothing)
{
    const QString first = saved(1, true);
    QStringList numbers { first };
    // The first number and these fill exactly one chunk. What is left is an empty number and a
    // repeat of the first, so the second chunk has nothing to ask for and one query is enough.
    for (int i = 1; i < kMarcLoadChunk; ++i)
        numbers << QStringLiteral("8%1").arg(i, 9, 10, QLatin1Char('0'));
    numbers << QString() << first;
    const qint64 before = g_objOraDB->engineCalls();
    const std::vector<MarcRecord> got = GetAsordMarcRecords(numbers);
    EXPECT_EQ(g_objOraDB->engineCalls() - before, 1);
    ASSERT_EQ(got.size(), size_t(numbers.size()));
    // The empty number stands right behind the full chunk, so its index is the chunk size. Its
    // record has the Kind of the family although no query was made for it.
    const MarcRecord &empty = got[size_t(kMarcLoadChunk)];
    EXPECT_EQ(empty.Kind, 1);
    EXPECT_EQ(empty.FieldCount, 0);
    EXPECT_EQ(got.front().Kind, 1);
    EXPECT_GT(got.front().FieldCount, 0);
    EXPECT_EQ(loadedMembers(got.back()), loadedMembers(got.front()));
}

// Quotes, backslashes, commas and braces in a number are the number's own characters.
TEST_F(MarcStoreBatchTest, NumbersAreMatchedAsTheyAre)
{
    const QString plain = saved(0, false);
    MarcRecord odd = marctest::makeRecord(0, true);
    // These characters have a meaning in quoted lists and array texts, so a number pasted into one
    // unescaped would be split or changed.
    odd.RecNo = QStringLiteral("q\"\\,{} 'x");
    ASSERT_EQ(intSaveMarc(odd, 1), 0) << g_strErrDesc.toStdString();
    // If quotes were not escaped, the second entry would fall apart into two valid numbers and the
    // third would lose its quotes; both would then find the plain record. NULL has to stay a text
    // of four letters.
    const QStringList numbers = { odd.RecNo, plain + QStringLiteral("\",\"") + plain,
        QStringLiteral("\"") + plain + QStringLiteral("\""), QStringLiteral("NULL"), plain };
    const std::vector<MarcRecord> got = GetMarcRecords(numbers);
    ASSERT_EQ(got.size(), size_t(numbers.size()));
    EXPECT_EQ(marctest::storedFields(got[0]), marctest::storedFields(odd));
    for (size_t i : { 1u, 2u, 3u }) {
        EXPECT_EQ(got[i].FieldCount, 0) << i;
        EXPECT_EQ(got[i].RecNo, numbers[qsizetype(i)]);
    }
    EXPECT_EQ(loadedMembers(got[4]), loadedMembers(GetMarcRecord(plain)));
}

TEST_F(MarcStoreBatchTest, AnEmptyListAsksNothing)
{
    const qint64 before = g_objOraDB->engineCalls();
    for (int family = 0; family < 3; ++family)
        EXPECT_TRUE(GetMarcRecordsOf(family, {}).empty());
    // Family 3 is outside the range 0 to 2. It still gives one record for the one number, without
    // data and without a query.
    EXPECT_TRUE(GetMarcRecordsOf(3, { QStringLiteral("0000000001") })[0].Data.isEmpty());
    EXPECT_EQ(g_objOraDB->engineCalls(), before);
}

// A query that fails is reported once, as the single loader reports it; nothing more is
// asked, and every record is empty.
TEST_F(MarcStoreBatchTest, AFailedQueryIsReportedOnceAndGivesEmptyRecords)
{
    for (int family : { 0, 2 }) {
        SCOPED_TRACE(testing::Message() << "family " << family);
        const QString number = saved(family, false);
        // The query is made to fail by renaming the table it reads. The checks up to the rename
        // back are EXPECT, so a failed one does not leave the table under the wrong name for later
        // tests.
        ASSERT_EQ(
            LIB_DB_Execute(
                QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(QLatin1String(kBatchData[family]))),
            0);
        // One real number and chunk size + 1 others need two chunks, so a count of 1 below shows
        // that the second was not asked for after the first had failed.
        QStringList numbers { number };
        for (int i = 0; i < kMarcLoadChunk + 1; ++i)
            numbers << QStringLiteral("8%1").arg(i, 9, 10, QLatin1Char('0'));
        LIB_ClearErrState();
        m_boxes.clear();
        const qint64 before = g_objOraDB->engineCalls();
        const std::vector<MarcRecord> got = GetMarcRecordsOf(family, numbers);
        EXPECT_EQ(g_objOraDB->engineCalls() - before, 1);
        // authority loads show the error (which clears it), the others leave it pending
        EXPECT_EQ(g_intErrClass, family == 2 ? 0 : errQuery);
        EXPECT_EQ(m_boxes.shown().size(), family == 2 ? 1 : 0);
        // Unlike the record for an unknown number, these do not even carry their number: each
        // equals a newly made MarcRecord in every member compared.
        for (const MarcRecord &r : got)
            EXPECT_EQ(loadedMembers(r), loadedMembers(MarcRecord()));
        ASSERT_EQ(
            LIB_DB_Execute(
                QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(QLatin1String(kBatchData[family]))),
            0);
    }
}

} // namespace
