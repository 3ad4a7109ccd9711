// The rights that serials-admin grants are the rights the program checks.
#include "foundation/OperLog.h"
#include "shell/CommandTable.h"
#include "shell/frmLogSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleRights, EveryRightTheWindowsCheckCanBeGranted)
{
    const QStringList &rights = LIB_ModuleRights();
    int checked = 0;
    for (const CommandEntry &e : LIB_CommandTable()) {
        const QString right = QString::fromLatin1(e.right);
        // An entry with an empty right has nothing to grant, so it is neither checked nor counted.
        if (right.isEmpty())
            continue;
        ++checked;
        EXPECT_TRUE(rights.contains(right)) << e.key << " checks " << e.right;
    }
    // Without this count the loop would also pass on an empty table.
    EXPECT_GT(checked, 30) << "the command table was read";
    EXPECT_TRUE(rights.contains(frmLogSearch::kReaderDataRight));
    EXPECT_TRUE(rights.contains(QStringLiteral("5000"))) << "the module itself";
    // A set drops duplicates, so a right listed twice would make the sizes differ.
    EXPECT_EQ(rights.size(), QSet<QString>(rights.begin(), rights.end()).size()) << "each right once";
}

} // namespace
