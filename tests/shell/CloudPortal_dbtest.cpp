/*
 * Checks how the address of the cloud portal is put together and when the page opens at all. The
 * address comes from the page, the library's name, the client text and a date. The name is read
 * from the database, the client text from a secret store that a fake replaces, and a hook records
 * each address instead of starting a browser.
 */
#include "FakeSecrets.h"

#include "foundation/LibEnv.h"
#include "foundation/SysPara.h"
#include "foundation/WindowHelpers.h"
#include "shell/WebPages.h"
#include "support/DbFixture.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kClient = QStringLiteral("abcdefghijklmnopqrs"); // 19 characters, as deployed
const QString kPage = QStringLiteral("https://portal.example/visit.action?name=");

TEST(CloudPortalAddress, NameWithoutTheLibraryWordEncodedAndSignedWithTheServerDate)
{
    // The library word is dropped wherever it stands, not just at the end: Ab大学图书馆 and 图书馆Ab图书馆大学
    // both leave Ab大学 and so get the same crc.
    const struct
    {
        const char *library, *date, *url;
    } cases[] = {
        // the whole name is the library word: the signature covers the client text and the date
        { "图书馆", "2026-12-17", "https://portal.example/visit.action?name=&crc=3e24562" },
        // letters are percent-encoded too
        { "Ab大学图书馆", "2026-12-17",
            "https://portal.example/visit.action?name=%41%62%E5%A4%A7%E5%AD%A6&crc=df52cda" },
        // the next day of the server's clock signs differently
        { "Ab大学图书馆", "2026-12-18",
            "https://portal.example/visit.action?name=%41%62%E5%A4%A7%E5%AD%A6&crc=f0edbbc" },
        { "图书馆Ab图书馆大学", "2026-12-17",
            "https://portal.example/visit.action?name=%41%62%E5%A4%A7%E5%AD%A6&crc=df52cda" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            LIB_CloudPortalAddress(kPage, kClient, QString::fromUtf8(c.library), QString::fromLatin1(c.date)),
            QString::fromLatin1(c.url))
            << c.library << " " << c.date;
}

class CloudPortal : public DbTest
{
protected:
    QTemporaryDir settingsDir;
    // The fake stores hold a pointer to this map, so a text inserted later is seen by a store that
    // is already installed.
    QHash<QString, QString> secrets;
    QStringList opened;

    void SetUp() override
    {
        DbTest::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        ASSERT_EQ(LIB_DB_Execute("DELETE FROM sys_comm_para WHERE sys_para_code = '1'"), 0);
        ASSERT_EQ(
            LIB_DB_Execute(
                "INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('1', 'Ab大学图书馆')"),
            0);
        // Loads the library's name from the table, so it has to follow the insert.
        ASSERT_EQ(LIB_InitBaseData(), 0);
        LIB_SetWebPageHook([this](const QString &u) {
            opened << u;
            return true;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture and the store points at its map, so both are removed
        // before the fixture is destroyed.
        LIB_SetWebPageHook(nullptr);
        LIB_SetSecretStore(nullptr);
        DbTest::TearDown();
    }
};

TEST_F(CloudPortal, OpensOnlyWithTheClientTextOfTheSecretStore)
{
    // The second argument says whether the store answers. This one does, but its map is still
    // empty.
    LIB_SetSecretStore(std::make_unique<FakeSecrets>(&secrets, true));
    LIB_OpenCloud();
    EXPECT_TRUE(opened.isEmpty()) << "no client text: nothing opens";

    secrets.insert(QString::fromLatin1(kCloudClientSecret), kClient);
    LIB_UserSettings()->setValue(QStringLiteral("Online/CloudPage"), kPage);
    LIB_OpenCloud();
    ASSERT_EQ(opened.size(), 1);
    // The date is that of the run, so the expected crc is computed here; the test above holds
    // fixed ones.
    EXPECT_EQ(opened[0],
        LIB_CloudPortalAddress(kPage, kClient, QStringLiteral("Ab大学图书馆"), LIB_GetEnv(1).toString()));
    EXPECT_TRUE(opened[0].startsWith(kPage + QStringLiteral("%41%62%E5%A4%A7%E5%AD%A6&crc=")));

    // a secret service that does not answer opens nothing either
    opened.clear();
    // The client text is still in the map, so only the missing answer can keep the page closed.
    LIB_SetSecretStore(std::make_unique<FakeSecrets>(&secrets, false));
    LIB_OpenCloud();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
