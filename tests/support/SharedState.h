#pragma once
// The program-wide state that a fixture changes and gives back, so that the tests of one
// program pass when they run in one process, in any order. Each scope takes the state as it
// finds it and restores it when it ends; hold one as a member of the fixture (members end
// after TearDown) or at the top of a test.
//
//   class FolderTest : public ::testing::Test {
//       FolderTableScope folders; // the test may LIB_FillSysPath at will
//   };
//
// DbTest holds all three.

#include "foundation/LibEnv.h"
#include "foundation/WindowHelpers.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <array>
#include <utility>
#include <vector>

// The folder table, g_strSysPath.
class FolderTableScope
{
public:
    FolderTableScope()
    {
        for (int i = 0; i < int(m_saved.size()); ++i)
            m_saved[i] = g_strSysPath[i];
    }
    ~FolderTableScope()
    {
        for (int i = 0; i < int(m_saved.size()); ++i)
            g_strSysPath[i] = m_saved[i];
    }
    FolderTableScope(const FolderTableScope &) = delete;
    FolderTableScope &operator=(const FolderTableScope &) = delete;

private:
    std::array<QString, 11> m_saved;
};

// The per-user settings store (LIB_UserSettings): what windows remember of their last use.
class UserSettingsScope
{
public:
    UserSettingsScope()
    {
        const auto store = LIB_UserSettings();
        for (const QString &key : store->allKeys())
            m_saved.emplace_back(key, store->value(key));
    }
    ~UserSettingsScope()
    {
        const auto store = LIB_UserSettings();
        store->clear();
        for (const auto &[key, value] : m_saved)
            store->setValue(key, value);
        store->sync();
    }
    UserSettingsScope(const UserSettingsScope &) = delete;
    UserSettingsScope &operator=(const UserSettingsScope &) = delete;

private:
    std::vector<std::pair<QString, QVariant>> m_saved;
};
