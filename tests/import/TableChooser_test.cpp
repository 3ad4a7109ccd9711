// The table chooser as its callers use it: OK, a double click, Cancel, Escape and
// the title bar's close, and a caller with a single table.

#include "import/frmCataMarcTableList.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "ImportInput.h"

namespace {

using importInput::clickOn;

// Runs the user's steps once the chooser is up and active; records whether it came up.
struct ChooserSteps
{
    // Stays false unless whenShown reports, through the pointer passed to it, that the dialog came
    // up. A test can so tell a chooser that was never opened from one that was answered.
    bool shown = false;
    // Becomes null once the dialog is destroyed, which is how the tests tell a chooser kept for
    // reuse from one that is gone.
    QPointer<frmCataMarcTableList> dialog;

    // Call this before LIB_ChooseTable, which does not return until the dialog has been answered.
    // The stored step captures this object's address, so the object has to outlive the wait.
    void when(std::function<void(frmCataMarcTableList *)> steps)
    {
        importInput::whenShown<frmCataMarcTableList>(
            [this, steps](frmCataMarcTableList *d) {
                dialog = d;
                steps(d);
            },
            &shown);
    }
};

// The point is in the viewport's coordinates, so a click on it has to be sent to the viewport and
// not to the list widget.
QPoint centreOfRow(QListWidget *list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

const QStringList kSheets = { QStringLiteral("Sheet1"), QStringLiteral("征订目录"), QStringLiteral("备注") };

TEST(TableChooser, OkDoubleClickAndKeysChooseATable)
{
    const struct
    {
        const char *what;
        std::function<void(frmCataMarcTableList *)> steps;
        // No value stands for a cancelled choice, as opposed to a chosen name.
        std::optional<QString> chosen;
    } cases[] = {
        { "OK untouched takes the first", [](frmCataMarcTableList *d) { clickOn(d->cmdOk()); }, kSheets[0] },
        { "a click, then OK",
            [](frmCataMarcTableList *d) {
                QTest::mouseClick(
                    d->lstTables()->viewport(), Qt::LeftButton, {}, centreOfRow(d->lstTables(), 2));
                clickOn(d->cmdOk());
            },
            kSheets[2] },
        { "a double click takes it at once",
            [](frmCataMarcTableList *d) {
                QWidget *vp = d->lstTables()->viewport();
                const QPoint at = centreOfRow(d->lstTables(), 1);
                QTest::mouseClick(vp, Qt::LeftButton, {}, at);
                QTest::mouseDClick(vp, Qt::LeftButton, {}, at);
            },
            kSheets[1] },
        { "Down and Enter",
            [](frmCataMarcTableList *) {
                // Expecting row 1 also shows that the selection starts afresh on each call: the
                // case before left row 1 chosen, and Down from there would end on row 2.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            },
            kSheets[1] },
        { "Cancel", [](frmCataMarcTableList *d) { clickOn(d->cmdCancel()); }, std::nullopt },
        { "Escape",
            [](frmCataMarcTableList *) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
            std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChooserSteps user;
        user.when(c.steps);
        EXPECT_EQ(LIB_ChooseTable(kSheets), c.chosen);
        EXPECT_TRUE(user.shown);
        ASSERT_TRUE(user.dialog);
        // hidden, kept, with the caller's names and the last answer
        EXPECT_FALSE(user.dialog->isVisible());
        EXPECT_EQ(user.dialog->blnCancel, !c.chosen.has_value());
        EXPECT_EQ(user.dialog->lstTables()->count(), kSheets.size());
        EXPECT_EQ(frmCataMarcTableList::shared(), user.dialog.data());
    }
}

TEST(TableChooser, ClosedFromTheTitleBarCancelsAndIsMadeAfresh)
{
    ChooserSteps first;
    first.when([](frmCataMarcTableList *d) { d->close(); });
    EXPECT_EQ(LIB_ChooseTable(kSheets), std::nullopt);
    ASSERT_TRUE(first.shown);
    // A deferred deletion waits for an event loop, so it is delivered by hand here; without that
    // the dialog could still exist when the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first.dialog);

    // the next caller's names only, and OK confirms
    ChooserSteps second;
    QStringList names;
    second.when([&names](frmCataMarcTableList *d) {
        for (int i = 0; i < d->lstTables()->count(); ++i)
            names.append(d->lstTables()->item(i)->text());
        clickOn(d->cmdOk());
    });
    EXPECT_EQ(LIB_ChooseTable({ QStringLiteral("T1"), QStringLiteral("T2") }), QStringLiteral("T1"));
    EXPECT_EQ(names, (QStringList { "T1", "T2" }));
    EXPECT_FALSE(second.dialog->blnCancel);
}

TEST(TableChooser, OneTableIsTakenWithoutAskingNoneGivesNothing)
{
    ChooserSteps user;
    user.when([](frmCataMarcTableList *d) { clickOn(d->cmdCancel()); });
    EXPECT_EQ(LIB_ChooseTable({ QStringLiteral("Only") }), QStringLiteral("Only"));
    EXPECT_EQ(LIB_ChooseTable({}), std::nullopt);
    // Neither call should open a dialog. The wait gives the armed step time to run if one came up
    // after all, and user stays in scope meanwhile.
    QTest::qWait(120);
    EXPECT_FALSE(user.shown);
}

} // namespace
