// The code-table write and the pick-list save, each a transaction of its own, called inside
// a caller's transaction that is then rolled back: neither commits or ends the caller's
// work, and nothing of theirs is left after the caller's rollback.

#include "codetables/CodeTableEdit.h"
#include "codetables/PickLists.h"
#include "foundation/LibDb.h"
#include "platform/MessageBox.h"
#include "support/CallerTransaction.h"
#include "support/DbFixture.h"

namespace {

class CodeTablesCallerTransaction : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        makeCallerTable();
    }
    platform::MessageBoxAnswerer boxes;
};

TEST_F(CodeTablesCallerTransaction, TheWritesLeaveTheCallersTransactionToTheCaller)
{
    auto other = openOtherSession();
    ASSERT_TRUE(other);
    ASSERT_EQ(LIB_CodeWrite(LIB_CodeCallText("insert_book_size", { "S1", "一开", "1" }), 0), 0);
    const QString sizes
        = QStringLiteral("select count(*) from book_size where book_size_code in ('S1','S9')");
    const QString subscribers = QStringLiteral("select count(*) from location_sort where oper_type='4'");
    const int subscribersBefore = countOnSession(subscribers);
    const HelperInCaller cases[] = {
        { "a new code",
            [] {
                return LIB_CodeWrite(LIB_CodeCallText("insert_book_size", { "S9", "九开", "1" }), 0) == 0;
            },
            sizes, 2, 1 },
        { "a code refused as a repeated key",
            [this] {
                return LIB_CodeWrite(LIB_CodeCallText("insert_book_size", { "S1", "又一开", "1" }), 0) == -1
                    && boxes.texts().size() == 1;
            },
            sizes, 1, 1 },
        { "a code deleted",
            [] { return LIB_CodeWrite(LIB_CodeCallText("delete01_book_size", { "S1" }), 0) == 0; }, sizes, 0,
            1 },
        { "a pick list saved",
            [] {
                return LIB_SavePickList({ "location_sort", "location", 4 }, { "L7", "L8", "L9" }) == 0;
            },
            subscribers, 3, subscribersBefore },
    };
    for (const HelperInCaller &c : cases) {
        boxes.clear();
        expectHelperInCallerTransaction(*other, c);
    }
}

} // namespace
