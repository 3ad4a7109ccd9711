// "移至年度批次" clicked and typed as a user does: the distributors and their catalogues by
// send state, the toggles, "Expand", a new target catalogue through the catalogue dialog,
// the refusal of OK without a catalogue, and the dialog kept after a confirmed choice.
#include "OrderDbFixture.h"

#include "foundation/LoginState.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdMove.h"
#include "support/UserInput.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace ordertest;

namespace {

using MoveSteps = std::function<void(frmOrdMove *)>;

// Drives the modal move dialog with simulated clicks and keys against a real database. chooseWith
// queues the steps and then opens the dialog, which blocks, so the steps run inside its event loop
// and the chosen target comes back once it closes. Nodes are found by key: distributor P1 is
// "PP1", and its batch 202503 is "APP1202503". Catalogue nodes appear only after their distributor
// has been clicked or expanded, so tests click the distributor first. Message texts gather in
// boxes, and g_blnOK mirrors the outcome of a choice.
class OrdMoveDialog : public OrderDbTest
{
protected:
    // Parent handed to the move dialog. A dialog kept after a confirmed choice stays among its
    // children, so a later chooseWith in the same test meets it again, and the tests look here to
    // see whether one survived.
    QWidget owner;

    void TearDown() override
    {
        // A kept dialog would otherwise live until owner is destroyed, which is after TearDown; it
        // has to go while the message-box answerer and the database of the base fixture still
        // exist.
        qDeleteAll(owner.findChildren<frmOrdMove *>());
        OrderDbTest::TearDown();
    }

    // The dialog shown by the move, the steps done on it once it is up; a dialog still
    // open after them is cancelled.
    OrdMoveTarget chooseWith(const MoveSteps &steps)
    {
        // Queued before the blocking call below, because nothing after that call runs until the
        // dialog closes. The zero timer fires in the dialog's own event loop. The steps are copied
        // into the lambda, while locals they capture by reference stay alive because the test is
        // still waiting in chooseWith.
        QTimer::singleShot(0, [steps] {
            auto *dlg = dynamic_cast<frmOrdMove *>(QApplication::activeModalWidget());
            if (!dlg) {
                ADD_FAILURE() << "no move dialog";
                return;
            }
            dlg->activateWindow();
            // Clicks and typed keys depend on an active window, so the steps wait for the
            // activation to arrive.
            if (!QTest::qWaitForWindowActive(dlg))
                ADD_FAILURE() << "the move dialog did not come up";
            steps(dlg);
            // The steps may have closed the dialog already, so only its address is compared before
            // it is touched. Without the cancel, a dialog left open would block the test for good.
            if (QApplication::activeModalWidget() == dlg)
                QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        });
        return ordChooseMoveTarget(&owner);
    }

    // Looks the node up and records a failure naming the missing key, yet still returns null, so
    // clickKey can skip the click.
    static QTreeWidgetItem *nodeOf(frmOrdMove *dlg, const QString &key)
    {
        QTreeWidgetItem *n = dlg->nodeByKey(key);
        EXPECT_NE(n, nullptr) << key.toStdString();
        return n;
    }
    static void clickKey(frmOrdMove *dlg, const QString &key)
    {
        if (QTreeWidgetItem *n = nodeOf(dlg, key))
            clickNode(dlg->trvOrderList, n);
    }
    static void clickButton(frmOrdMove *dlg, QAction *button)
    {
        // A QAction is no widget and has no place on screen; the toolbar supplies the button that
        // represents it.
        clickOn(dlg->tbMain->widgetForAction(button));
    }
    // "text/picture" of each catalogue listed under the distributor.
    static QStringList listed(frmOrdMove *dlg, const QString &publKey)
    {
        QStringList out;
        // Uses nodeByKey directly, so an unknown distributor gives an empty list, just like one
        // whose catalogues have not been listed yet.
        const QTreeWidgetItem *p = dlg->nodeByKey(publKey);
        for (int i = 0; p && i < p->childCount(); ++i)
            out << p->child(i)->text(0) + u'/' + p->child(i)->data(0, Qt::UserRole + 2).toString();
        return out;
    }
    // Answers the catalogue dialog once it shows: the distributor chosen (empty keeps the
    // one offered), the year batch typed and confirmed.
    static void answerCatalogueDialog(const QString &publName, const QString &typed)
    {
        // Must be called before the click that opens the catalogue dialog, since that click does
        // not return until the dialog closes. The arguments are captured by value because this
        // function has returned by the time the timer fires.
        QTimer::singleShot(0, [=] {
            auto *sel = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no catalogue dialog";
                return;
            }
            sel->activateWindow();
            if (!QTest::qWaitForWindowActive(sel))
                ADD_FAILURE() << "the catalogue dialog did not come up";
            if (!publName.isEmpty()) {
                // The click may drop down the distributor list. That popup is closed again so that
                // the entry is chosen from a known state, with the dialog active and the field
                // focused.
                clickOn(sel->txtPubl);
                if (auto *popup = QApplication::activePopupWidget())
                    popup->close();
                // the closed list hands the activation back to the dialog below
                sel->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(sel));
                sel->txtPubl->setFocus();
                EXPECT_TRUE(chooseEntry(publName));
            }
            // retype and pressKey name no widget, so the batch field has to be clicked first to
            // receive the input.
            clickOn(sel->txtCataNo);
            retype(typed);
            pressKey(Qt::Key_Return);
            // If Return did not close the dialog, for example because the batch was refused,
            // cancelling it lets the waiting click on the move dialog return.
            if (QApplication::activeModalWidget() == sel)
                QTest::mouseClick(sel->cmdCancel, Qt::LeftButton);
        });
    }
};

TEST_F(OrdMoveDialog, OkNeedsACatalogueAndReturnsItsDistributorAndStoredBatch)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202503"));
    struct Case
    {
        const char *what;
        std::function<void(frmOrdMove *)> select;
    };
    // Both ways of having no catalogue: no current node at all, and a current node that is a
    // distributor. Each must give the same single message and leave the dialog open.
    const Case refused[] = {
        { "nothing selected", [](frmOrdMove *d) { d->trvOrderList->setCurrentItem(nullptr); } },
        { "a distributor selected", [](frmOrdMove *d) { clickKey(d, QStringLiteral("PP1")); } },
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        // Drops the message of the previous case, so the comparison below sees one text per round.
        boxes->clear();
        bool stayedOpen = false;
        const OrdMoveTarget t = chooseWith([&](frmOrdMove *d) {
            c.select(d);
            clickOn(d->cmdOk);
            stayedOpen = QApplication::activeModalWidget() == d;
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes->texts(), QStringList { QStringLiteral("请选择目的订购目录！") });
        EXPECT_FALSE(t.ok);
        EXPECT_FALSE(g_blnOK);
    }
    boxes->clear();
    // Two catalogues exist and the second is picked, so a result of 202503 shows that the selected
    // node decides, not the first one listed.
    const OrdMoveTarget t = chooseWith([](frmOrdMove *d) {
        clickKey(d, QStringLiteral("PP1"));
        clickKey(d, QStringLiteral("APP1202503"));
        clickOn(d->cmdOk);
    });
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_TRUE(t.ok);
    EXPECT_TRUE(g_blnOK);
    EXPECT_EQ(t.publCode, QStringLiteral("P1"));
    EXPECT_EQ(t.yearBatch, QStringLiteral("202503"));
}

TEST_F(OrdMoveDialog, TheTogglesListCataloguesBySendStateEachWithItsOwnPicture)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202402"), QStringLiteral("1"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("199912"), QStringLiteral("1"));
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202402"), QStringLiteral("1"));
    // a catalogue in neither state is never a target
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202403"), QStringLiteral("9"));
    struct Step
    {
        const char *click; // "" for the dialog as it opens
        bool unsent, sent; // the toggles afterwards
        int filter;
        QStringList p1;
    };
    // The steps build on each other within one dialog. Filter 0 lists unsent catalogues, 1 sent
    // ones and 2 both: from 0, pressing "Sended" gives 2, releasing "UnSend" gives 1, and
    // releasing "Sended" falls back to 0. P1 thus shows 1, 3, 2 and again 1 catalogues, ordered by
    // batch.
    const Step steps[] = {
        { "", true, false, 0, { "2024-01/UnSendCata" } },
        { "Sended", true, true, 2, { "1999-12/SendCata", "2024-01/UnSendCata", "2024-02/SendCata" } },
        { "UnSend", false, true, 1, { "1999-12/SendCata", "2024-02/SendCata" } },
        // releasing the last one presses "UnSend" again
        { "Sended", true, false, 0, { "2024-01/UnSendCata" } },
    };
    (void)chooseWith([&](frmOrdMove *d) {
        for (const Step &s : steps) {
            SCOPED_TRACE(s.click);
            // An empty string ends at its first character, so the opening step clicks nothing and
            // checks the dialog's initial state.
            if (*s.click)
                clickButton(
                    d, QLatin1String(s.click) == QLatin1String("UnSend") ? d->btnUnSend : d->btnSended);
            EXPECT_EQ(d->btnUnSend->isChecked(), s.unsent);
            EXPECT_EQ(d->btnSended->isChecked(), s.sent);
            EXPECT_EQ(d->filter(), s.filter);
            // the tree is built anew: names bare, nothing listed, the first one chosen
            EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0), QStringLiteral("邮局发行"));
            EXPECT_EQ(d->trvOrderList->currentItem(), d->trvOrderList->topLevelItem(0));
            clickKey(d, QStringLiteral("PP1"));
            EXPECT_EQ(listed(d, QStringLiteral("PP1")), s.p1);
            // Listing puts the count before the name: with three catalogues the text becomes
            // "[3]邮局发行".
            EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0),
                u'[' + QString::number(s.p1.size()) + QStringLiteral("]邮局发行"));
        }
    });
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
}

TEST_F(OrdMoveDialog, ExpandOpensTheDistributorsWithCataloguesAndCountsTheOthersOnce)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202402"));
    (void)chooseWith([](frmOrdMove *d) {
        // two clicks list the distributor once
        clickKey(d, QStringLiteral("PP1"));
        clickKey(d, QStringLiteral("PP1"));
        EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0), QStringLiteral("[2]邮局发行"));
        // P1 is already listed and P2 was never clicked. Expanding must count P2 as 0 and leave it
        // closed, while P1 keeps its two children instead of getting them twice.
        clickButton(d, d->btnExpand);
        QTreeWidgetItem *p1 = nodeOf(d, QStringLiteral("PP1")), *p2 = nodeOf(d, QStringLiteral("PP2"));
        EXPECT_EQ(p2->text(0), QStringLiteral("[0]中图公司"));
        EXPECT_FALSE(p2->isExpanded());
        EXPECT_EQ(p1->text(0), QStringLiteral("[2]邮局发行"));
        EXPECT_TRUE(p1->isExpanded());
        EXPECT_EQ(p1->childCount(), 2);
    });
}

TEST_F(OrdMoveDialog, ANewTargetCatalogueIsCountedSelectedAndChosen)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202402"));
    const OrdMoveTarget t = chooseWith([](frmOrdMove *d) {
        clickKey(d, QStringLiteral("PP1"));
        clickKey(d, QStringLiteral("APP1202401"));
        // The empty name keeps the distributor offered, which the result below shows to be P1. The
        // typed "2027-03" is stored as 202703.
        answerCatalogueDialog(QString(), QStringLiteral("2027-03"));
        clickOn(d->cmdNew);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0), QStringLiteral("[3]邮局发行"));
        EXPECT_EQ(d->trvOrderList->currentItem(), d->nodeByKey(QStringLiteral("APP1202703")));
        EXPECT_EQ(listed(d, QStringLiteral("PP1")),
            (QStringList { "2024-01/UnSendCata", "2024-02/UnSendCata", "2027-03/UnSendCata" }));
        clickOn(d->cmdOk);
    });
    EXPECT_TRUE(boxes->texts().isEmpty()) << boxes->texts().join(u'|').toStdString();
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.publCode, QStringLiteral("P1"));
    EXPECT_EQ(t.yearBatch, QStringLiteral("202703"));
    // The new catalogue is stored as unsent, matching its "UnSendCata" picture.
    EXPECT_EQ(one("select peri_ord_flag from m_peri_ord_lst where publ_code='P1' and peri_ord_year='202703'"),
        QStringLiteral("0"));
}

TEST_F(OrdMoveDialog, ANewTargetOfAnotherDistributorIsListedWhileOnlySentOnesAreShown)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("1"));
    addCatalogue(QStringLiteral("P2"), QStringLiteral("202402"), QStringLiteral("1"));
    const OrdMoveTarget t = chooseWith([](frmOrdMove *d) {
        // The order matters: "Sended" first gives filter 2, then releasing "UnSend" leaves 1.
        // Releasing "UnSend" while it is the only one pressed would not lead there.
        clickButton(d, d->btnSended);
        clickButton(d, d->btnUnSend);
        ASSERT_EQ(d->filter(), 1);
        clickKey(d, QStringLiteral("PP1"));
        // the worker picks the other distributor in the catalogue dialog
        answerCatalogueDialog(QStringLiteral("中图公司"), QStringLiteral("2027-05"));
        clickOn(d->cmdNew);
        EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0), QStringLiteral("[1]邮局发行"));
        // The filter shows sent catalogues only, yet the new unsent one is listed, since it has to
        // be selectable as the target. P2 therefore counts 2, while P1 stays at 1.
        EXPECT_EQ(
            listed(d, QStringLiteral("PP2")), (QStringList { "2024-02/SendCata", "2027-05/UnSendCata" }));
        EXPECT_EQ(nodeOf(d, QStringLiteral("PP2"))->text(0), QStringLiteral("[2]中图公司"));
        EXPECT_EQ(d->trvOrderList->currentItem(), d->nodeByKey(QStringLiteral("APP2202705")));
        clickOn(d->cmdOk);
    });
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.publCode, QStringLiteral("P2"));
    EXPECT_EQ(t.yearBatch, QStringLiteral("202705"));
}

TEST_F(OrdMoveDialog, ACancelledNewTargetChangesNothing)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    (void)chooseWith([](frmOrdMove *d) {
        clickKey(d, QStringLiteral("PP1"));
        // Queued before the click on cmdNew, which blocks until this cancel closes the catalogue
        // dialog.
        QTimer::singleShot(0, [] {
            if (auto *sel = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget()))
                QTest::mouseClick(sel->cmdCancel, Qt::LeftButton);
        });
        clickOn(d->cmdNew);
        EXPECT_EQ(QApplication::activeModalWidget(), d);
        EXPECT_EQ(listed(d, QStringLiteral("PP1")), QStringList { "2024-01/UnSendCata" });
        EXPECT_EQ(d->trvOrderList->currentItem(), d->nodeByKey(QStringLiteral("PP1")));
    });
    // Only the catalogue added at the start exists, so the cancelled dialog wrote nothing.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst"), QStringLiteral("1"));
}

TEST_F(OrdMoveDialog, AConfirmedChoiceKeepsTheDialogAsItWasACancelBuildsItAnew)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202402"), QStringLiteral("1"));
    OrdMoveTarget t = chooseWith([](frmOrdMove *d) {
        clickButton(d, d->btnSended);
        clickKey(d, QStringLiteral("PP1"));
        clickKey(d, QStringLiteral("APP1202402"));
        clickOn(d->cmdOk);
    });
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.yearBatch, QStringLiteral("202402"));
    // created elsewhere meanwhile: not listed until the tree is built again
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202405"));
    // Same owner, so the kept dialog comes up with its toggles, list and selection. OK without a
    // new click returns 202402 again.
    t = chooseWith([](frmOrdMove *d) {
        EXPECT_TRUE(d->btnSended->isChecked());
        EXPECT_EQ(d->filter(), 2);
        EXPECT_EQ(d->trvOrderList->currentItem(), d->nodeByKey(QStringLiteral("APP1202402")));
        EXPECT_EQ(
            listed(d, QStringLiteral("PP1")), (QStringList { "2024-01/UnSendCata", "2024-02/SendCata" }));
        clickOn(d->cmdOk);
    });
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.yearBatch, QStringLiteral("202402"));
    // a cancel ends the dialog: the next one starts from the unsent catalogues, as new
    t = chooseWith([](frmOrdMove *d) { clickOn(d->cmdCancel); });
    EXPECT_FALSE(t.ok);
    // Unlike OK, the cancel leaves no dialog under owner, which is why the next call starts with
    // filter 0 and bare names.
    EXPECT_TRUE(owner.findChildren<frmOrdMove *>().isEmpty());
    (void)chooseWith([](frmOrdMove *d) {
        EXPECT_FALSE(d->btnSended->isChecked());
        EXPECT_EQ(d->filter(), 0);
        EXPECT_EQ(nodeOf(d, QStringLiteral("PP1"))->text(0), QStringLiteral("邮局发行"));
        clickKey(d, QStringLiteral("PP1"));
        EXPECT_EQ(
            listed(d, QStringLiteral("PP1")), (QStringList { "2024-01/UnSendCata", "2024-05/UnSendCata" }));
    });
}

TEST_F(OrdMoveDialog, AFailedReloadAfterANewTargetEndsTheDialogWithoutAChoice)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    bool closed = false;
    const OrdMoveTarget t = chooseWith([&](frmOrdMove *d) {
        clickKey(d, QStringLiteral("PP1"));
        // Written out instead of using answerCatalogueDialog because the table must be renamed
        // right after Return has saved. The catalogue dialog's event loop cannot return before
        // this handler ends, so the rename takes effect ahead of the reload.
        QTimer::singleShot(0, [] {
            auto *sel = dynamic_cast<frmOrdCataSel *>(QApplication::activeModalWidget());
            if (!sel) {
                ADD_FAILURE() << "no catalogue dialog";
                return;
            }
            clickOn(sel->txtCataNo);
            retype(QStringLiteral("2027-03"));
            pressKey(Qt::Key_Return);
            // saved; the list can no longer be read when the move dialog reloads it
            run(QStringLiteral("ALTER TABLE m_peri_ord_lst RENAME TO m_peri_ord_lst_gone"));
        });
        clickOn(d->cmdNew);
        // The dialog may be gone after the click, so it is compared by address and not used again.
        closed = QApplication::activeModalWidget() != d;
    });
    // Restores the name before the count below reads the table.
    run(QStringLiteral("ALTER TABLE m_peri_ord_lst_gone RENAME TO m_peri_ord_lst"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(t.ok);
    EXPECT_FALSE(g_blnOK);
    EXPECT_EQ(boxes->texts().size(), 1) << "reported once: " << boxes->texts().join(u'|').toStdString();
    EXPECT_TRUE(owner.findChildren<frmOrdMove *>().isEmpty());
    // The catalogue was saved before the reload failed, so it remains stored although no target is
    // returned.
    EXPECT_EQ(one("select count(*) from m_peri_ord_lst where peri_ord_year='202703'"), QStringLiteral("1"));
}

TEST_F(OrdMoveDialog, AFailingCatalogueListIsReportedAndKeepsTheDistributors)
{
    addCatalogue(QStringLiteral("P1"), QStringLiteral("202401"));
    (void)chooseWith([&](frmOrdMove *d) {
        clickKey(d, QStringLiteral("PP1"));
        run(QStringLiteral("ALTER TABLE m_peri_ord_lst RENAME TO m_peri_ord_lst_gone"));
        // The refresh reads the renamed table and fails, which must give one message and leave
        // both distributors in the tree.
        clickButton(d, d->btnRefresh);
        EXPECT_EQ(boxes->texts().size(), 1) << boxes->texts().join(u'|').toStdString();
        EXPECT_EQ(d->trvOrderList->topLevelItemCount(), 2);
        // the list read before still serves the distributors
        clickKey(d, QStringLiteral("PP1"));
        // The table is still missing here, so the entry can only come from the list held in
        // memory.
        EXPECT_EQ(listed(d, QStringLiteral("PP1")), QStringList { "2024-01/UnSendCata" });
        run(QStringLiteral("ALTER TABLE m_peri_ord_lst_gone RENAME TO m_peri_ord_lst"));
    });
}

} // namespace
