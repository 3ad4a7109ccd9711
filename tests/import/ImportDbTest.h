#pragma once
// The database a catalogue import test starts from: the code tables and the search
// settings loaded, and one distributor, P1 邮局发行, to import into; a folder for the
// test's files and the message boxes answered.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QTemporaryDir>

class ImportDbTest : public DbTest
{
public:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(LIB_DB_Execute(QStringLiteral(
                      "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')")),
            0)
            << g_strErrDesc.toStdString();
    }

    QTemporaryDir dir;
    platform::MessageBoxAnswerer boxes;
};
