// The catalogue's saves and tools, each a transaction of its own, called inside a caller's
// transaction that is then rolled back: none of them commits or ends the caller's work, and
// nothing of theirs is left after the caller's rollback.

#include "CatalogueTestData.h"

#include "catalog/CatalogueTools.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"

namespace {

using namespace catalogtest;

const QString kCallerPubl = QStringLiteral("P1");
const QString kCallerB1 = QStringLiteral("202401"), kCallerB2 = QStringLiteral("202402");

class CatalogueCallerTransaction : public CatalogueDb
{
protected:
    void SetUp() override
    {
        CatalogueDb::SetUp();
        makeCallerTable();
        for (const QString &b : { kCallerB1, kCallerB2 })
            exec(
                QStringLiteral("insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '%1')")
                    .arg(b));
        rec1 = saveNew(kCallerPubl, kCallerB1, QStringLiteral("A1"), QStringLiteral("刊一"),
            QStringLiteral("1111-1111"));
        saveNew(kCallerPubl, kCallerB1, QStringLiteral("A 2"), QStringLiteral("刊二"),
            QStringLiteral("2222-2222"));
    }
    QString rec1;
    platform::MessageBoxAnswerer boxes;
};

TEST_F(CatalogueCallerTransaction, EverySaveAndToolLeavesTheCallersTransactionToTheCaller)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    const QString entries = QStringLiteral("select count(*) from peri_asord_detl where publ_year_month='%1'");
    const HelperInCaller cases[] = {
        { "a new entry with its record",
            [] {
                MarcRecord rec = serialRecord(QStringLiteral("刊三"), QStringLiteral("3333-3333"));
                rec.RecNo = QStringLiteral("0000000900");
                return intSaveCataEntry(
                           rec, entryOf(kCallerPubl, kCallerB1, QStringLiteral("A3")), true, true, QString())
                    == 0;
            },
            "select count(*) from asord_marc where asord_marc_rec_no='0000000900'", 1, 0 },
        { "an entry refused as a repeated number",
            [this] {
                MarcRecord rec = serialRecord(QStringLiteral("刊四"), QStringLiteral("4444-4444"));
                rec.RecNo = QStringLiteral("0000000901");
                return intSaveCataEntry(
                           rec, entryOf(kCallerPubl, kCallerB1, QStringLiteral("A1")), true, true, QString())
                    == -1
                    && boxes.texts().size() == 1;
            },
            entries.arg(kCallerB1), 2, 2 },
        { "a new catalogue",
            [] {
                return intSaveCataHeader(true, kCallerPubl, QString(), QStringLiteral("202403"),
                           QStringLiteral("2023-12-01"), QString())
                    == 0;
            },
            "select count(*) from peri_asord_cata", 3, 2 },
        { "entries deleted",
            [this] {
                CataEntry e = entryOf(kCallerPubl, kCallerB1, QStringLiteral("A1"));
                e.recNo = rec1;
                return intDeleteCataEntries({ e }) == 0;
            },
            entries.arg(kCallerB1), 1, 2 },
        { "a catalogue deleted", [] { return intDeleteCatalogue(kCallerPubl, kCallerB1) == 0; },
            entries.arg(kCallerB1), 0, 2 },
        { "entries pasted",
            [] {
                return intPasteCataEntries(
                           { kCallerPubl, kCallerB1, { "A1", "A 2" } }, kCallerPubl, kCallerB2, false)
                    == 2;
            },
            entries.arg(kCallerB2), 2, 0 },
        { "numbers without blanks", [] { return intStandardAsordNo(kCallerPubl, kCallerB1) == 0; },
            "select count(*) from peri_asord_detl where asord_no='A 2'", 0, 1 },
        { "a frequency for a remark group",
            [] { return intSetRemarkFrequency(kCallerPubl, kCallerB1, QString(), "Q", 4) == 0; },
            "select count(*) from peri_asord_detl where publ_freq='Q'", 2, 0 },
    };
    for (const HelperInCaller &c : cases) {
        boxes.clear();
        expectHelperInCallerTransaction(*other, c);
    }
    EXPECT_EQ(entriesOf(kCallerPubl, kCallerB1).size(), 2);
    EXPECT_TRUE(entriesOf(kCallerPubl, kCallerB2).isEmpty());
}

} // namespace
