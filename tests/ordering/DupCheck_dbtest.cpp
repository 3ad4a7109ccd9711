// The duplicate check before ordering, run as the order list runs it: the automatic outcomes
// by situation and mode, stepping through a strategy's values, and what OK hands back.

#include "TitleSearchTestData.h"

#include "ordering/frmOrdFindSameBox.h"
#include "platform/OneCellBox.h"
#include "support/NulSearchText.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace searchtest;

namespace {

// Joins several values of one strategy into a single key entry, so "A", "B" and "C" travel as one
// string that the Next button then walks through.
const QChar kSep(0x1F);

// Fixture with two serials and one book whose titles all start with "ABC". The book must stay out
// of the results, so the title key "abc" gives two hits, "abc期" gives one (recA) and "zzz" gives
// none.
class DupCheck : public TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        recA = addLibrary(
            { QStringLiteral("ABC期刊"), QStringLiteral("XYZ学会"), QStringLiteral("1000-0001") });
        // The extra "0" is the only difference in kind from recA's data, and it shows in the tree:
        // this record's label lacks the (已编) that recA's label carries.
        recB = addLibrary({ QStringLiteral("ABC杂志"), QStringLiteral("QR社"), QStringLiteral("1000-0002"),
            QStringLiteral("0") });
        // a book: never a duplicate of a serial
        addLibrary({ QStringLiteral("ABC图书"), QString(), QStringLiteral("1000-0009"), QStringLiteral("3"),
            QStringLiteral("01") });
    }
    void TearDown() override
    {
        // shared() creates the dialog when there is none, so loaded() is asked first. A dialog
        // left by one test would otherwise carry its ticks and tree into the next.
        if (frmOrdFindSameBox::loaded())
            delete frmOrdFindSameBox::shared();
        settle();
        TitleSearchDb::TearDown();
    }

    // The order list's check: the dialog loaded, row 0 ticked, the check run, the dialog shown
    // modally (with `user` at the keys) unless the order list's rule says the check closed it.
    // Whether it was shown.
    bool runAsOrderList(const std::function<void(frmOrdFindSameBox &)> &user)
    {
        frmOrdFindSameBox *d = frmOrdFindSameBox::shared();
        d->chkOption[0]->setChecked(true);
        // The dialog is not on screen yet, so the box is set and its handler is called directly
        // instead of through a mouse click.
        d->chkOption_Click(0);
        d->cmdCheck_Click();
        // Copied right after the check, because a dialog that closed itself is destroyed a few
        // lines below and its record number goes with it.
        lastMarcNo = d->m_strMarcNo;
        const bool saving = g_strDupChecked == QLatin1String("1");
        // With g_strDupChecked "1", no hit closes the dialog in modes "1" and "2", and a single
        // hit closes it in mode "2" only. Mode "1" with one hit, or either mode with two, leaves
        // it open, as does every case with g_strDupChecked "0".
        const bool closed = saving
            && (((g_strDupMode == QLatin1String("1") || g_strDupMode == QLatin1String("2"))
                    && g_intDupHits == 0)
                || (g_strDupMode == QLatin1String("2") && g_intDupHits == 1));
        if (closed) {
            // An object given to deleteLater stays alive until its deferred delete event is
            // handled. No event loop runs here, so the event is delivered by hand before loaded()
            // is asked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(frmOrdFindSameBox::loaded()) << "the check closes the dialog itself";
            return false;
        }
        // Registered before exec(), which blocks until the dialog closes. The callback is what
        // ends the modal loop, so every `user` function has to close the dialog.
        whenModalShown(QStringLiteral("frmOrdFindSameBox"),
            [user](QWidget &w) { user(static_cast<frmOrdFindSameBox &>(w)); });
        // Turns null if the dialog is deleted while exec() runs. The text "(deleted)" then makes
        // the comparison of record numbers fail instead of reading freed memory.
        QPointer<frmOrdFindSameBox> guard(d);
        d->exec();
        // the order list reads the fields as soon as the dialog returns
        lastMarcNo = guard ? guard->m_strMarcNo : QStringLiteral("(deleted)");
        settle();
        return true;
    }

    QString recA, recB;
    QString lastMarcNo;
    platform::MessageBoxAnswerer boxes;
};

TEST_F(DupCheck, TheAutomaticOutcomesFollowTheSituationAndTheMode)
{
    // Indexed by the wanted number of hits: keys[0] finds nothing, keys[1] finds recA alone,
    // keys[2] finds both serials. The lower case letters also show that the search ignores case.
    const QString keys[3] = { QStringLiteral("zzz"), QStringLiteral("abc期"), QStringLiteral("abc") };
    const struct
    {
        // `hits` picks the key and is also the expected count. `message` means the no-hit notice
        // EQK216 appears, and `taken` means the single hit was accepted without the dialog being
        // shown.
        const char *checked, *mode;
        int hits;
        bool shown, message, taken;
    } cases[] = {
        { "1", "1", 0, false, false, false },
        { "1", "1", 1, true, false, false },
        { "1", "1", 2, true, false, false },
        { "1", "2", 0, false, false, false },
        { "1", "2", 1, false, false, true },
        { "1", "2", 2, true, false, false },
        { "1", "0", 0, true, true, false },
        { "1", "0", 1, true, false, false },
        { "1", "0", 2, true, false, false },
        { "0", "1", 0, true, true, false },
        { "0", "2", 1, true, false, false },
        { "0", "0", 2, true, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            std::string("checked ") + c.checked + " mode " + c.mode + " hits " + std::to_string(c.hits));
        boxes.clear();
        g_strDupChecked = QLatin1String(c.checked);
        g_strDupMode = QLatin1String(c.mode);
        g_strDupKey = QStringList { keys[c.hits], QString() };
        // Cleared in every round, so that finding it true after a taken record proves this check
        // set it and not an earlier one.
        g_blnSearchOpt[0] = false;
        frmOrdFindSameBox::shared()->m_strMarcNo.clear();
        QStringList seen;
        // Stays -1 unless the callback runs, which is why the node count is compared only for a
        // dialog that was shown.
        int nodes = -1;
        const bool shown = runAsOrderList([&](frmOrdFindSameBox &d) {
            nodes = d.tvwMarc->topLevelItemCount();
            clickOn(d.cmdCancel);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(g_intDupHits, c.hits);
        if (shown) {
            EXPECT_EQ(nodes, c.hits);
        }
        EXPECT_EQ(boxes.texts(),
            c.message ? QStringList { LIB_MsgShownText(QStringLiteral("EQK216")) } : QStringList());
        // Holds for the cancelled rounds too: leaving through Cancel must not report a chosen
        // record.
        EXPECT_EQ(g_blnSearchOK, c.taken);
        if (c.taken) {
            EXPECT_EQ(g_intSearchAction, 1);
            EXPECT_TRUE(g_blnSearchOpt[0]);
            EXPECT_EQ(lastMarcNo, recA);
        }
        // Cancel also leaves a deferred delete behind. It is delivered here so that the next round
        // starts with a new dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(frmOrdFindSameBox::loaded()) << "every way out unloads the dialog";
    }
    EXPECT_EQ(dupCheckOutcome(QStringLiteral("1"), QStringLiteral("2"), 1), DupOutcome::TakenUnseen);
}

TEST_F(DupCheck, OkTakesTheChosenRecord)
{
    // Two hits keep the dialog open in every mode, so this test does not depend on the mode in
    // force.
    g_strDupKey = QStringList { QStringLiteral("abc"), QString() };
    // This character stands in for the subfield delimiter in the displayed record, which is why
    // "$aABC" is expected below and no 0x1F may remain.
    g_intSubIdRep = '$';
    QString shownRecord;
    bool okAfterUntick = true;
    const bool shown = runAsOrderList([&](frmOrdFindSameBox &d) {
        // the first hit is chosen and shown field by field
        shownRecord = d.txtMarc->toPlainText();
        // Unticking the only ticked refresh option must disable OK. The second click ticks it
        // again, since OK could not be pressed otherwise.
        clickOn(d.chkRefresh[0]);
        okAfterUntick = d.cmdOk->isEnabled();
        clickOn(d.chkRefresh[0]);
        QTreeWidgetItem *b = nodeOf(d.tvwMarc, QStringLiteral("M0") + recB);
        clickNode(d.tvwMarc, b);
        clickOn(d.cmdOk);
    });
    ASSERT_TRUE(shown);
    EXPECT_FALSE(okAfterUntick);
    EXPECT_TRUE(shownRecord.contains(QStringLiteral("200")));
    EXPECT_TRUE(shownRecord.contains(QStringLiteral("$aABC")));
    EXPECT_FALSE(shownRecord.contains(QChar(0x1F)));
    EXPECT_TRUE(g_blnSearchOK);
    EXPECT_EQ(g_intSearchAction, 1);
    // The three flags hand back the refresh boxes as they stood at OK: the first ticked, the other
    // two not.
    EXPECT_TRUE(g_blnSearchOpt[0]);
    EXPECT_FALSE(g_blnSearchOpt[1]);
    EXPECT_FALSE(g_blnSearchOpt[2]);
    // read after the dialog closed, as the order list reads it
    EXPECT_EQ(lastMarcNo, recB);
}

TEST_F(DupCheck, TheTreeShowsSerialRecordsWithTheirLabels)
{
    g_strDupKey = QStringList { QStringLiteral("abc"), QString() };
    QStringList texts;
    runAsOrderList([&](frmOrdFindSameBox &d) {
        for (int i = 0; i < d.tvwMarc->topLevelItemCount(); ++i)
            texts << d.tvwMarc->topLevelItem(i)->text(0);
        clickOn(d.cmdCancel);
    });
    // The order of the hits is not under test. After sorting, the label with "(" comes before the
    // one with "[", which is the order of the expected list.
    texts.sort();
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("馆藏书目(已编) [ABC期刊] [1000-0001] [] [学会出版社] [北京] [2024]"),
            QStringLiteral("馆藏书目[ABC杂志] [1000-0002] [] [学会出版社] [北京] [2024]") }));
}

TEST_F(DupCheck, NextStepsThroughTheValuesAndEnterRunsTheCheck)
{
    g_strDupKey = QStringList { QStringLiteral("A") + kSep + QStringLiteral("B") + kSep + QStringLiteral("C"),
        QStringLiteral("1000-0001") };
    frmOrdFindSameBox *d = frmOrdFindSameBox::shared();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    EXPECT_FALSE(d->cmdCheck->isEnabled());
    clickOn(d->chkOption[0]);
    QStringList seen { d->txtContent[0]->text() };
    for (int i = 0; i < 3; ++i) {
        clickOn(d->cmdNext[0]);
        seen << d->txtContent[0]->text();
    }
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A") }));
    EXPECT_TRUE(d->cmdCheck->isEnabled());
    // Steps on to "B" before the option is unticked. Ticking it again must show "A", which proves
    // that unticking also resets the position.
    clickOn(d->cmdNext[0]);
    clickOn(d->chkOption[0]);
    EXPECT_TRUE(d->txtContent[0]->text().isEmpty());
    EXPECT_FALSE(d->txtContent[0]->isEnabled());
    EXPECT_FALSE(d->cmdCheck->isEnabled());
    clickOn(d->chkOption[0]);
    EXPECT_EQ(d->txtContent[0]->text(), QStringLiteral("A"));

    // a typed value, checked by Enter in the box
    clickOn(d->txtContent[0]);
    retype(QStringLiteral("abc期"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recA });

    // a ticked option with an empty value ends the check: the tree stays
    clickOn(d->chkOption[1]);
    EXPECT_EQ(d->txtContent[1]->text(), QStringLiteral("1000-0001"));
    clickOn(d->txtContent[1]);
    // Blanks alone count as an empty value. The check stops silently, keeps recA in the tree and
    // the hit count at 1, but OK is disabled.
    retype(QStringLiteral("  "));
    boxes.clear();
    clickOn(d->cmdCheck);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recA });
    EXPECT_EQ(g_intDupHits, 1);
    EXPECT_FALSE(d->cmdOk->isEnabled());

    // both options: the record that has both keys
    clickOn(d->txtContent[1]);
    // The conditions are joined with AND: "abc" alone finds both serials, and the ISSN narrows
    // them to recB.
    retype(QStringLiteral("1000-0002"));
    clickOn(d->txtContent[0]);
    retype(QStringLiteral("abc"));
    clickOn(d->cmdCheck);
    EXPECT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recB });
}

// A value with a NUL pasted into a ticked strategy's box is refused naming the strategy,
// before any query: the tree and the hits stay as the last check left them.
TEST_F(DupCheck, AValueWithANulIsRefusedNamingItsStrategy)
{
    g_strDupKey = QStringList { QStringLiteral("abc期"), QStringLiteral("1000-0001") };
    frmOrdFindSameBox *d = frmOrdFindSameBox::shared();
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    clickOn(d->chkOption[0]);
    clickOn(d->chkOption[1]);
    clickOn(d->cmdCheck);
    ASSERT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recA });
    for (int row : { 0, 1 }) {
        SCOPED_TRACE(row);
        // Put back at the end of the round, so that in the second round only the ISSN box holds a
        // NUL and the refusal must name that strategy.
        const QString kept = d->txtContent[row]->text();
        clickOn(d->txtContent[row]);
        pasteOver(nulSearchText());
        boxes.clear();
        // Taken just before the click. An unchanged counter afterwards shows that the refusal came
        // before any statement reached the database.
        const qint64 statements = g_objOraDB->engineCalls();
        clickOn(d->cmdCheck);
        settle();
        EXPECT_EQ(boxes.texts(),
            QStringList { nulSearchRefusal(row == 0 ? QStringLiteral("题名") : QStringLiteral("ISSN")) });
        EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
        EXPECT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recA });
        EXPECT_EQ(g_intDupHits, 1);
        clickOn(d->txtContent[row]);
        retype(kept);
    }
}

TEST_F(DupCheck, EveryConfiguredStrategyHasItsRow)
{
    g_udtDupStrategy.clear();
    // Only the twelfth strategy gets another code and a value. Finding recB through row 11
    // therefore proves that the last row is tied to its own strategy and key.
    for (int i = 0; i < 12; ++i)
        g_udtDupStrategy.append({ i == 11 ? QStringLiteral("05") : QStringLiteral("02"),
            QStringLiteral("策略%1").arg(i + 1), 0 });
    g_intDupStrategyCnt = 12;
    g_strDupKey = QStringList();
    for (int i = 0; i < 12; ++i)
        g_strDupKey << (i == 11 ? QStringLiteral("1000-0002") : QString());
    frmOrdFindSameBox *d = frmOrdFindSameBox::shared();
    ASSERT_EQ(d->chkOption.size(), 12);
    ASSERT_EQ(d->txtContent.size(), 12);
    ASSERT_EQ(d->cmdNext.size(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(d->chkOption[i]->text(), QStringLiteral("策略%1").arg(i + 1));
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    clickOn(d->chkOption[11]);
    clickOn(d->cmdCheck);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(treeKeys(d->tvwMarc), QStringList { QStringLiteral("0:M0") + recB });
    EXPECT_TRUE(frmOrdFindSameBox::loaded());
}

} // namespace
