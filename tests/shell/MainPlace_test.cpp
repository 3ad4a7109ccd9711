// Where the main window comes back: the stored place read, written and fitted to the screen.
#include "shell/frmMain.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// LIB_PlaceOnScreen keeps a place that fits, shifts one that sticks out and cuts one that is too
// big. The shift goes just far enough: 800 wide on a screen of 1280 ends at x 480, and 600 high on
// 800 ends at y 200.
TEST(MainPlace, FittedToTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const struct
    {
        const char *name;
        QRect saved;
        QRect expected;
    } cases[] = {
        { "inside the screen", QRect(100, 50, 800, 600), QRect(100, 50, 800, 600) },
        { "off to the right", QRect(1200, 50, 800, 600), QRect(480, 50, 800, 600) },
        { "above and left", QRect(-300, -40, 800, 600), QRect(0, 0, 800, 600) },
        { "larger than the screen", QRect(10, 10, 2000, 1500), QRect(0, 0, 1280, 800) },
        { "on a screen no longer there", QRect(3000, 900, 800, 600), QRect(480, 200, 800, 600) },
        { "too small to use", QRect(10, 10, 50, 40), QRect() },
        { "never stored", QRect(), QRect() },
    };
    for (const auto &c : cases)
        EXPECT_EQ(LIB_PlaceOnScreen(c.saved, screen), c.expected) << c.name;
    // With an empty screen rectangle there is nothing to fit to, so the place comes back
    // unchanged.
    EXPECT_EQ(LIB_PlaceOnScreen(QRect(10, 10, 800, 600), QRect()), QRect(10, 10, 800, 600))
        << "no screen known";
}

TEST(MainPlace, StoredAndReadBack)
{
    QTemporaryDir dir;
    QSettings store(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // Read before the first write, so these are the defaults: no usable geometry and the three
    // flags set.
    const MainWindowPlace none = LIB_ReadMainPlace(store);
    EXPECT_FALSE(none.geometry.isValid());
    EXPECT_TRUE(none.toolBar && none.statusBar) << "both bars shown at first";
    EXPECT_TRUE(none.maximised) << "maximised at the first start";

    // left in a normal window: opened so again
    LIB_WriteMainPlace(store, { QRect(12, 34, 900, 650), false, true, true });
    EXPECT_FALSE(LIB_ReadMainPlace(store).maximised);

    // The rectangle is stored beside the maximised flag, so neither replaces the other. One bar is
    // off and the other on, which would show the two being swapped.
    LIB_WriteMainPlace(store, { QRect(12, 34, 900, 650), true, false, true });
    const MainWindowPlace p = LIB_ReadMainPlace(store);
    EXPECT_EQ(p.geometry, QRect(12, 34, 900, 650));
    EXPECT_TRUE(p.maximised);
    EXPECT_FALSE(p.toolBar);
    EXPECT_TRUE(p.statusBar);

    // Texts edited by hand that are no numbers leave their part at the default.
    store.setValue(QStringLiteral("frmMain/Width"), QStringLiteral("wide"));
    // One unreadable number spoils the whole rectangle, while a bar's flag falls back on its own.
    store.setValue(QStringLiteral("frmMain/ToolBar"), QStringLiteral("yes"));
    const MainWindowPlace edited = LIB_ReadMainPlace(store);
    EXPECT_FALSE(edited.geometry.isValid());
    EXPECT_TRUE(edited.toolBar);
}

} // namespace
