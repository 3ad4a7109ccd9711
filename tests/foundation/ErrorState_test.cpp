/*
 * Raises a statement error through the error state, checks the globals it fills, then checks that
 * clearing empties them.
 */
#include "foundation/ErrorState.h"

#include <gtest/gtest.h>

TEST(ErrorState, SetAndClear)
{
    LIB_SetErrState(errStatement, 1, "dup", "LIB_DB_Execute");
    EXPECT_EQ(g_intErrClass, 1005);
    EXPECT_EQ(g_lngErrNo, 1);
    EXPECT_EQ(g_strErrProc, "LIB_DB_Execute");
    LIB_ClearErrState();
    EXPECT_EQ(g_intErrClass, 0);
    EXPECT_TRUE(g_strErrDesc.isEmpty());
}
