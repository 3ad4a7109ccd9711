// The check-in window's duplicate search "MARC查重" used as a worker uses it: the worksheet
// record's values stepped through with ">>", a duplicate found and taken, and the save that
// links the order item to it; the dialog's refusals and failures.
#include "CheckInTestData.h"

#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmNewMarcFindSame.h"
#include "platform/OneCellBox.h"
#include "support/NamedControls.h"
#include "support/NulSearchText.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace checkindupsearch {

using namespace checkintest;
using catalogtest::count;
using platform::MessageBoxAnswerer;

const QChar kDupSep(0x1F);

// Flattens a query to one string per row with the columns joined by "|", so whole results compare
// as plain lists. A failed statement is recorded without stopping the test.
QStringList dupRowsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int row = 0; row < r.rowCount; ++row) {
        QStringList values;
        for (int c = 0; c < r.colCount; ++c)
            values << r.text(c, row);
        out << values.join(u'|');
    }
    return out;
}

// Reads the key kept in column 0's user data, not the text on display: "MM" followed by the record
// number. The rows come in display order, so callers expecting several hits sort both sides first.
QStringList listedNumbers(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
    return out;
}

// Clicks the row with this key as the mouse would. If no row has it, nothing is clicked and a
// failure is recorded, but the test goes on.
void clickListRow(QTreeWidget *list, const QString &key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() != key)
            continue;
        // visualItemRect is relative to the viewport, so a row scrolled out of sight would give a
        // point outside it and the click would miss.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        searchtest::settle();
        return;
    }
    ADD_FAILURE() << "no row " << key.toStdString();
}

// Strategies title (02) and ISBN/ISSN (05, fields 010a and 011a). The checked-in title
// carries an ISBN and an ISSN, so its ISBN/ISSN key holds two values; an earlier record of the
// same ISSN is its duplicate, a book of that ISSN is not.
class CheckInDupSearch : public CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        recNo = addSentTitle({ .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 1, { { "D1", "G25/1" } } } } });
        MarcRecord rec = GetMarcRecord(recNo);
        // addSentTitle only gives the record its ISSN, so the ISBN is added to the saved record
        // here. The fields are then sorted and the record saved again before any test reads its
        // keys.
        ASSERT_EQ(intAddField(rec,
                      MakeField(QStringLiteral("010"), QStringLiteral("  "),
                          marctest::sub('a', QStringLiteral("7-5013-0001")))),
            0);
        ASSERT_EQ(intSortFields(rec), 0);
        ASSERT_EQ(intSaveMarc(rec, 2), 0) << g_strErrDesc.toStdString();
        dupNo = addLibrary(
            { QStringLiteral("图书馆学报"), QStringLiteral("学会"), QStringLiteral("1005-1805") });
        // Shares the ISSN with the two serials and differs in the last two values, which the other
        // records leave unset. It is there to be left out of the hits.
        bookNo = addLibrary({ QStringLiteral("图书馆学报合订本"), QString(), QStringLiteral("1005-1805"),
            QStringLiteral("3"), QStringLiteral("01") });
    }

    // Brings the window to the state the duplicate search starts from: the one title found,
    // clicked and shown in MARC mode. A failed ASSERT in here leaves only this helper, not the
    // calling test.
    void openOnTheTitle()
    {
        openWindow();
        chooseWay(QStringLiteral("刊名"));
        search(QStringLiteral("中国"));
        ASSERT_EQ(w->spdMarcInfo->maxRows(), 1);
        clickCell(w->spdMarcInfo, 4, 1);
        searchtest::settle();
        ASSERT_TRUE(w->marcMode());
    }

    // A snapshot of everything stored for one record, to be compared before and after a save. The
    // index rows are ordered because the comparison depends on position.
    QStringList stored(const QString &no) const
    {
        return dupRowsOf(QStringLiteral("select * from marc where marc_rec_no='%1'").arg(no))
            + dupRowsOf(QStringLiteral("select * from marc_data where marc_rec_no='%1'").arg(no))
            + dupRowsOf(
                QStringLiteral("select marc_idx_grp, marc_idx_cont from marc_idx where marc_rec_no='%1' "
                               "order by marc_idx_grp, marc_idx_cont")
                    .arg(no));
    }
    // The record number on the order line that SetUp sent (P1, 202401, 123). With no such line
    // value(0) gives an empty string, so the comparison fails instead of reading past the end.
    QString linkedRecord() const
    {
        return dupRowsOf(QStringLiteral("select marc_rec_no from m_peri_ord_detl where publ_code='P1' and "
                                        "peri_ord_year='202401' and asord_no='123'"))
            .value(0);
    }

    // Plain record numbers; the dialog's list puts "MM" in front of them.
    QString recNo, dupNo, bookNo;
};

TEST_F(CheckInDupSearch, TheValuesCycleADuplicateIsTakenAndTheSaveLinksTheOrderItemToIt)
{
    const QStringList before = stored(recNo);
    // This local hides the fixture's member of the same name, so the message checks below read
    // this one.
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    DockCommand *lookUp = w->dsMain->command(QStringLiteral("cmdSameMarc"));
    ASSERT_TRUE(lookUp->isEnabled());

    QStringList shown, listed;
    bool okBeforeClick = true, okAfterClick = false;
    // Registered before the click that opens the dialog. It captures locals by reference, so it
    // must have run before the test body ends; the results are checked after the dialog has
    // closed.
    whenModalShown(QStringLiteral("frmNewMarcFindSame"), [&](QWidget &dialog) {
        auto &d = static_cast<frmNewMarcFindSame &>(dialog);
        EXPECT_FALSE(d.cmdFind->isEnabled()) << "nothing ticked yet";
        clickOn(d.chkOption[1]);
        shown << d.txtContent[1]->text();
        // With two values, three steps after the first reading give ISBN, ISSN, ISBN, ISSN, which
        // shows that the last value wraps round to the first.
        for (int i = 0; i < 3; ++i) {
            clickOn(d.cmdNext[1]);
            shown << d.txtContent[1]->text();
        }
        // The box now shows the ISSN, the value that dupNo shares; of the test's records only
        // recNo has the ISBN.
        clickOn(d.cmdFind);
        listed = listedNumbers(d.lvMarc);
        listed.sort();
        okBeforeClick = d.cmdOk->isEnabled();
        clickListRow(d.lvMarc, QStringLiteral("MM") + dupNo);
        okAfterClick = d.cmdOk->isEnabled();
        clickOn(d.cmdOk);
        // If OK did not close the dialog, for instance because no row was selected, Cancel ends it
        // so that the test cannot hang in a modal dialog.
        if (d.isVisible())
            clickOn(d.cmdCancel);
    });
    clickTool(w->dsMain, "tbMain", "cmdSameMarc");
    searchtest::settle();

    EXPECT_EQ(shown, (QStringList { "7-5013-0001", "1005-1805", "7-5013-0001", "1005-1805" }));
    // The title's own record is a hit too, since it carries the ISSN searched for; the search does
    // not leave out the record it started from.
    QStringList expected { QStringLiteral("MM") + recNo, QStringLiteral("MM") + dupNo };
    expected.sort();
    EXPECT_EQ(listed, expected) << "the book of the same ISSN is not a serial";
    EXPECT_FALSE(okBeforeClick);
    EXPECT_TRUE(okAfterClick);
    EXPECT_TRUE(g_blnSearchOK);
    // The window and the worksheet must both have switched to the duplicate before the save, which
    // is what moves the order line.
    EXPECT_EQ(w->m_strMarcRecNo, dupNo);
    EXPECT_EQ(w->vsfBM->m_udtMarc.RecNo, dupNo) << "the worksheet shows the duplicate";
    EXPECT_TRUE(w->vsfBM->m_udtMarc.Data.contains(QStringLiteral("图书馆学报")));

    clickTool(w->dsMain, "tbMain", "cmdSave");
    // The messages have not been cleared since the start, so this one text also means that the
    // search and the choice raised none.
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ICM002")) });
    EXPECT_EQ(linkedRecord(), dupNo);
    EXPECT_EQ(stored(recNo), before) << "the record entered before is left as it was";
    EXPECT_EQ(w->m_strMarcRecNo, dupNo) << "the title row names the duplicate after the save";
    EXPECT_EQ(w->vsfBM->m_udtMarc.RecNo, dupNo);
}

TEST_F(CheckInDupSearch, CancelTakesNothingAndTheTitleKeepsItsRecord)
{
    MessageBoxAnswerer boxes;
    openOnTheTitle();
    whenModalShown(QStringLiteral("frmNewMarcFindSame"), [&](QWidget &dialog) {
        auto &d = static_cast<frmNewMarcFindSame &>(dialog);
        clickOn(d.chkOption[0]);
        clickOn(d.cmdFind);
        // A row is selected first, so Cancel is tried while there is a choice it could have handed
        // over.
        clickListRow(d.lvMarc, QStringLiteral("MM") + recNo);
        clickOn(d.cmdCancel);
    });
    clickTool(w->dsMain, "tbMain", "cmdSameMarc");
    searchtest::settle();
    EXPECT_FALSE(g_blnSearchOK);
    EXPECT_EQ(w->m_strMarcRecNo, recNo);
    EXPECT_EQ(w->vsfBM->m_udtMarc.RecNo, recNo);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'/').toStdString();
}

// The dialog on its own, opened over the keys as the check-in window fills them.
class DupSearchDialog : public CheckInDupSearch
{
protected:
    // Shown without a modal loop, so the test body itself can drive the dialog. The keys and
    // strategies must be set before this call.
    void open()
    {
        d = new frmNewMarcFindSame(&chosen);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        searchtest::settle();
    }
    void TearDown() override
    {
        // The dialog was given the address of chosen, so it goes before the fixture does. If OK
        // has already destroyed it, the pointer is null and the delete does nothing.
        delete d.data();
        CheckInDupSearch::TearDown();
    }
    // A marker no search could produce, so a dialog that wrote nothing can be told from one that
    // wrote an empty number.
    QString chosen = QStringLiteral("(unchanged)");
    QPointer<frmNewMarcFindSame> d;
};

TEST_F(DupSearchDialog, EmptyKeysAndAFailedStatementAreReportedAndKeepTheHitsListed)
{
    g_strDupKey = { QStringLiteral("图书馆学报"), QString() };
    MessageBoxAnswerer boxes;
    open();
    clickOn(d->chkOption[0]);
    clickOn(d->cmdFind);
    const QStringList hits = listedNumbers(d->lvMarc);
    // Only dupNo fits: recNo has these words after "中国", and bookNo begins with them but is not a
    // serial.
    ASSERT_EQ(hits, QStringList { QStringLiteral("MM") + dupNo });
    EXPECT_TRUE(boxes.texts().isEmpty());

    // an empty key sends nothing
    clickOn(d->chkOption[1]);
    EXPECT_EQ(d->txtContent[1]->text(), QString());
    // The title condition is still ticked and has a key, yet one empty key among the ticked
    // conditions stops the whole search.
    clickOn(d->cmdFind);
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK216")) });
    EXPECT_EQ(listedNumbers(d->lvMarc), hits);

    // a failing statement is reported as the failure it is
    boxes.clear();
    // The second click unticks the condition, leaving the title alone, so the next search has no
    // empty key and does reach the database.
    clickOn(d->chkOption[1]);
    EXPECT_FALSE(d->txtContent[1]->isEnabled());
    EXPECT_FALSE(d->cmdNext[1]->isEnabled());
    exec(QStringLiteral("alter table marc_idx rename to marc_idx_away"));
    clickOn(d->cmdFind);
    // Renamed back before the next ASSERT, which could otherwise leave the test with the table
    // still missing.
    exec(QStringLiteral("alter table marc_idx_away rename to marc_idx"));
    ASSERT_EQ(boxes.texts().size(), 1);
    // The wording of the database's error is not fixed here; it only has to differ from the
    // empty-key message.
    EXPECT_NE(boxes.texts().first(), LIB_MsgShownText(QStringLiteral("EQK216")));
    EXPECT_EQ(listedNumbers(d->lvMarc), hits);

    // Enter in a box runs the search only while a condition is ticked
    boxes.clear();
    d->txtContent[0]->setFocus();
    retype(QStringLiteral("中国图书馆"));
    pressKey(Qt::Key_Return);
    searchtest::settle();
    EXPECT_EQ(listedNumbers(d->lvMarc), QStringList { QStringLiteral("MM") + recNo })
        << "Enter searches with what was typed";
    EXPECT_EQ(chosen, QStringLiteral("(unchanged)"));
}

// A key with a NUL pasted into a ticked condition is refused naming the condition, before
// any query: the hits stay listed.
TEST_F(DupSearchDialog, AKeyWithANulIsRefusedNamingItsConditionAndKeepsTheHitsListed)
{
    g_strDupKey = { QStringLiteral("图书馆学报"), QString() };
    MessageBoxAnswerer boxes;
    open();
    clickOn(d->chkOption[0]);
    clickOn(d->cmdFind);
    const QStringList hits = listedNumbers(d->lvMarc);
    ASSERT_EQ(hits, QStringList { QStringLiteral("MM") + dupNo });
    d->txtContent[0]->setFocus();
    searchtest::settle();
    pasteOver(nulSearchText());
    boxes.clear();
    // Counted after the paste and just before the click, so that only a statement sent by the
    // search itself could change the number.
    const qint64 statements = g_objOraDB->engineCalls();
    clickOn(d->cmdFind);
    searchtest::settle();
    EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(d->chkOption[0]->text()) });
    // The refusal expected above is built from this same caption and would match whatever it said,
    // so the caption is checked against a literal as well.
    EXPECT_EQ(d->chkOption[0]->text(), QStringLiteral("题名"));
    EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
    EXPECT_EQ(listedNumbers(d->lvMarc), hits);
    EXPECT_EQ(chosen, QStringLiteral("(unchanged)"));
}

TEST_F(DupSearchDialog, EveryConfiguredStrategyHasItsRowAndTheTwelfthSearches)
{
    QVector<SearchPathItem> strategies;
    for (int i = 0; i < 12; ++i)
        strategies.append(
            { i == 11 ? QStringLiteral("05") : QStringLiteral("02"), QStringLiteral("策略%1").arg(i), 0 });
    g_udtDupStrategy = strategies;
    g_intDupStrategyCnt = 12;
    // The keys line up with the strategies by index. Eleven stay empty, so the hits can only come
    // from the twelfth row, and empty keys of unticked rows are not refused.
    g_strDupKey = QStringList(12, QString());
    g_strDupKey[11] = QStringLiteral("1005-1805");
    MessageBoxAnswerer boxes;
    open();
    ASSERT_EQ(d->chkOption.size(), 12);
    EXPECT_EQ(d->chkOption[11]->text(), QStringLiteral("策略11"));
    clickOn(d->chkOption[11]);
    clickOn(d->cmdFind);
    QStringList listed = listedNumbers(d->lvMarc);
    listed.sort();
    QStringList expected { QStringLiteral("MM") + recNo, QStringLiteral("MM") + dupNo };
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(d->isVisible()) << "the dialog stays open with its hits";
    clickListRow(d->lvMarc, QStringLiteral("MM") + dupNo);
    QPointer<frmNewMarcFindSame> guard(d);
    clickOn(d->cmdOk);
    EXPECT_EQ(chosen, dupNo) << "OK hands over the plain record number";
    EXPECT_TRUE(g_blnSearchOK);
    // Qt holds back a deferred delete until control returns to the event loop, so it is delivered
    // by hand here before the guard is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "OK unloads the dialog";
}

} // namespace checkindupsearch
