// The call-number dialog as a worker uses it: the class serial proposed by F1 and the group
// keys, registered by OK with the serial advanced in the same transaction, the refusal of a
// number in use, the first free variant by F4, the author number by F2, a class without a
// serial row, and the missing number taken from the class-serial dialog.

#include "AuthorTables.h"
#include "CallNoTestData.h"

#include "platform/SpdGrid.h"
#include "server/Catalog.h"
#include "storage/ClassSerialData.h"
#include "storage/frmClsManModal.h"

#include <QComboBox>

namespace callnodialogdbtest {

using namespace storagetest;

// Drives frmOldCreateCallNo with real key presses and clicks on the fixture's class I247.5, whose
// stored serial is 0012, and then reads the tables back. showCallNoDialog runs a lambda while the
// modal dialog is open and cancels the dialog if the lambda left it open, so results such as
// m_blnSuc are checked after it returns. Message boxes are answered by a MessageBoxAnswerer, which
// has to exist before the step that raises a box. Several tests show one dialog object more than
// once to check what is carried from one showing to the next.
class CallNoDialog : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        callNoFixture();
    }
    void TearDown() override
    {
        // The code lists and the missing call number are globals that outlive the dialog, so they
        // are emptied here; otherwise the next test in the process would start with this one's
        // values.
        g_varClsScheme = g_varDocType = g_varClsGroup = DbResult();
        g_strMissCallNo.clear();
        StorageDb::TearDown();
    }
    // The columns of a row come back joined by "|", so a registered number reads like
    // "I247.5/0013|1|1|1|R1": number, scheme, lending grade, circulation type, record.
    static QStringList callNos()
    {
        return rowsOf(
            "SELECT call_no, cls_id, lend_grd, circ_type_code, marc_rec_no FROM call_no_lst ORDER BY "
            "call_no");
    }
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

TEST_F(CallNoDialog, F1ProposesTheNextSerialAndOkRegistersItWithTheSerialAdvancedWhenItPassesTheStoredOne)
{
    const struct
    {
        const char *typedAfterF1; // typed over the proposal; nullptr: appended ":2"; "" keeps it
        const char *registered, *serialAfter;
    } cases[] = {
        { "", "I247.5/0013", "0013" }, { nullptr, "I247.5/0013:2", "0013" },
        { "I247.5/0011", "I247.5/0011", "0012" }, // below the stored serial
        { "I247.5/13", "I247.5/13", "0012" }, // shorter than it
        { " i247.5/0020 ", "I247.5/0020", "0020" }, // trimmed and upper-cased
    };
    for (const auto &c : cases) {
        // The cases share one database, so the list is emptied and the serial set back to 0012
        // before each; the first case alone would otherwise leave 0013 behind and the next
        // proposal would be 0014.
        exec("DELETE FROM call_no_lst");
        exec("UPDATE max_class_serial SET max_serial='0012'");
        MessageBoxAnswerer boxes;
        frmOldCreateCallNo d;
        showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
            EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/");
            pressKey(Qt::Key_F1);
            EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0013");
            // "I247.5/0013" has 11 characters, so the cursor stands at the end and the ":2" typed
            // below is appended rather than put in front.
            EXPECT_EQ(dlg.txtCallNo->cursorPosition(), 11);
            if (!c.typedAfterF1)
                typeText(QStringLiteral(":2"));
            else if (*c.typedAfterF1)
                retype(QString::fromLatin1(c.typedAfterF1));
            clickOn(dlg.cmdOk);
        });
        const QString registered = QString::fromLatin1(c.registered);
        EXPECT_TRUE(d.m_blnSuc) << c.registered;
        EXPECT_EQ(d.m_strCallNoNew, registered);
        EXPECT_EQ(callNos(), QStringList { registered + "|1|1|1|R1" });
        // The serial moves on only when the registered one passes 0012: 0013 and 0020 do, and
        // "0013:2" still counts as 0013. 0011 is lower and "13" is shorter, so both leave 0012.
        EXPECT_EQ(storedSerial(), QStringList { QString::fromLatin1(c.serialAfter) }) << c.registered;
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    }
}

TEST_F(CallNoDialog, ANumberInUseIsRefusedAndTheDialogStaysAlsoTypedWithALeadingBlank)
{
    exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('I247.5/0013', 'R9', '1')");
    // The empty entry keeps the proposal as F1 gave it; the other two reach the same number
    // through a leading blank and through a lower-case letter with a trailing blank. The
    // comparison with the list must therefore use the cleaned text, not the typed one.
    for (const char *typed : { "", " I247.5/0013", "i247.5/0013 " }) {
        MessageBoxAnswerer boxes;
        frmOldCreateCallNo d;
        showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
            pressKey(Qt::Key_F1);
            if (*typed)
                retype(QString::fromLatin1(typed));
            clickOn(dlg.cmdOk);
            EXPECT_TRUE(dlg.isVisible()) << typed;
        });
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("EQK640")) }) << typed;
        EXPECT_FALSE(d.m_blnSuc);
        EXPECT_EQ(d.m_strCallNoNew, "");
        EXPECT_EQ(rowsOf("SELECT call_no FROM call_no_lst"), QStringList { "I247.5/0013" });
        // The serial stays at 0012 although F1 proposed 0013, since a refused registration must
        // not use up a number.
        EXPECT_EQ(storedSerial(), QStringList { "0012" });
    }
}

TEST_F(CallNoDialog, ARefusedSerialIsProposedOnByTheNextF1)
{
    frmOldCreateCallNo d;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        // another workstation registers the same number and advances the serial meanwhile
        exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('I247.5/0013', 'R9', '1')");
        exec("UPDATE max_class_serial SET max_serial='0013'");
        MessageBoxAnswerer boxes;
        clickOn(dlg.cmdOk);
        EXPECT_EQ(boxes.texts().size(), 1);
        // The click on OK moved the focus away, so the box is clicked first to have F1 pressed
        // there again.
        clickOn(dlg.txtCallNo);
        pressKey(Qt::Key_F1);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0014");
        clickOn(dlg.cmdOk);
    });
    EXPECT_TRUE(d.m_blnSuc);
    EXPECT_EQ(d.m_strCallNoNew, "I247.5/0014");
    EXPECT_EQ(storedSerial(), QStringList { "0014" });
}

TEST_F(CallNoDialog, AFailingSerialUpdateRegistersNothingHandsNothingBackAndKeepsTheText)
{
    // The catalog is one instance for the whole process, so the replaced procedure has to be put
    // back. The copy is taken before the replacement below, and the destructor registers it again
    // on any way out of the test.
    struct Restore
    {
        server::Procedure p;
        ~Restore() { server::Catalog::instance().procedure(p.name, p.argCount, p.fn, p.oneStatement); }
    } restore { *server::Catalog::instance().findProcedure(QStringLiteral("UPDATE01_max_class_serial")) };
    // The replacement is registered under the same name with 8 arguments and does nothing but
    // fail, so the registration breaks at the step that advances the serial.
    server::Catalog::instance().procedure(QStringLiteral("UPDATE01_max_class_serial"), 8,
        [](server::ProcContext &call) { return call.fail(20999, QStringLiteral("serial refused")); });
    MessageBoxAnswerer boxes;
    frmOldCreateCallNo d;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        clickOn(dlg.cmdOk);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0013");
        // The failed save must have ended its transaction by the time the dialog is back; a
        // transaction left open would keep the inserted number pending and take in later
        // statements.
        EXPECT_FALSE(g_objOraDB->inTransaction());
    });
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_FALSE(d.m_blnSuc);
    EXPECT_EQ(d.m_strCallNoNew, "");
    EXPECT_TRUE(rowsOf("SELECT call_no FROM call_no_lst").isEmpty());
    EXPECT_EQ(storedSerial(), QStringList { "0012" });
}

TEST_F(CallNoDialog, CancelAfterF1RegistersNothingAndTheNextShowingHasNoPendingSerial)
{
    frmOldCreateCallNo d;
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        clickOn(dlg.cmdCancel);
    });
    EXPECT_FALSE(d.m_blnSuc);
    EXPECT_TRUE(rowsOf("SELECT call_no FROM call_no_lst").isEmpty());
    EXPECT_EQ(storedSerial(), QStringList { "0012" });

    // typed without a lookup: registered, the serial not touched
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        // The earlier showing of this same object ended with a serial pending. If that mark
        // survived, the number typed here would advance the stored serial to 0099.
        EXPECT_FALSE(dlg.m_blnSerialPending);
        retype(QStringLiteral("I247.5/0099"));
        clickOn(dlg.cmdOk);
    });
    EXPECT_TRUE(d.m_blnSuc);
    EXPECT_EQ(rowsOf("SELECT call_no FROM call_no_lst"), QStringList { "I247.5/0099" });
    EXPECT_EQ(storedSerial(), QStringList { "0012" });

    // the close box cancels too
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        dlg.close();
    });
    EXPECT_FALSE(d.m_blnSuc);
    // The one row is I247.5/0099 from the second showing; the closed dialog added none.
    EXPECT_EQ(rowsOf("SELECT count(*) FROM call_no_lst"), QStringList { "1" });
}

TEST_F(CallNoDialog, ANewDatabaseOffersPlainLendingAndCirculationAndOkEnablesOnceTheBoxHoldsText)
{
    frmOldCreateCallNo d;
    // The empty class number passed as the last argument opens the dialog with an empty box, so
    // the OK button can be followed from no text at all.
    showCallNoDialog(
        d,
        [this](frmOldCreateCallNo &dlg) {
            EXPECT_EQ(items(dlg.cmbLendGrad), QStringList { "普通" });
            EXPECT_EQ(items(dlg.cmbCircType), QStringList { "普通" });
            EXPECT_EQ(dlg.cmbClsCode->currentText(), "中国图书馆分类法");
            EXPECT_EQ(dlg.txtCallNo->text(), "");
            EXPECT_FALSE(dlg.cmdOk->isEnabled());
            typeText(QStringLiteral(" "));
            EXPECT_FALSE(dlg.cmdOk->isEnabled()) << "a blank is no number";
            // This is typed behind the blank, so the box now holds " K/1"; a leading blank does
            // not keep OK disabled.
            typeText(QStringLiteral("K/1"));
            EXPECT_TRUE(dlg.cmdOk->isEnabled());
            retype(QString());
            EXPECT_FALSE(dlg.cmdOk->isEnabled());
        },
        QString());

    // without a lending grade in use OK never enables
    exec("UPDATE lend_grd SET code_use_flag='0'");
    // The same dialog object is shown again, so the lending grades must be read at each showing
    // for the change just made in the table to empty the combo.
    showCallNoDialog(
        d,
        [](frmOldCreateCallNo &dlg) {
            EXPECT_EQ(dlg.cmbLendGrad->count(), 0);
            typeText(QStringLiteral("K/1"));
            EXPECT_FALSE(dlg.cmdOk->isEnabled());
        },
        QString());
}

TEST_F(CallNoDialog, F4GivesTheFirstFreeVariantComparingLiterally)
{
    // These numbers separate a literal comparison from a pattern match: as a pattern, "K/1_" would
    // match the taken K/1A and K/12 and would wrongly count as in use.
    for (const char *taken : { "T/5", "T/51", "T/5%", "K/1A", "K/12" })
        exec(QStringLiteral("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('%1', 'R9', '1')")
                 .arg(QString::fromLatin1(taken)));
    const struct
    {
        const char *typed, *after;
    } cases[] = {
        { "t/5", "T/52" }, // T and T1 taken
        { "T/6 ", "T/6" }, // free: stays
        { "K/1_", "K/1_" }, // "_" matches itself, not K/1A
        { "T/5%", "T/5%1" }, { "T5", "T5" }, // no separator: upper case and trimmed only
    };
    frmOldCreateCallNo d;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        for (const auto &c : cases) {
            // Trace of "t/5": it becomes T/5, which is taken; T/51 is taken as well; T/52 is free
            // and is put in the box. "T/5%" is in the list itself, so its first variant T/5%1 is
            // given.
            retype(QString::fromLatin1(c.typed));
            pressKey(Qt::Key_F4);
            EXPECT_EQ(dlg.txtCallNo->text(), QString::fromLatin1(c.after)) << c.typed;
        }
    });
}

TEST_F(CallNoDialog, AClassWithoutASerialRowAsksAndAfterOkTheNextF1ProposesOne)
{
    MessageBoxAnswerer boxes;
    // Answers are used in the order they are queued: the first F1 gets Cancel, the second gets Ok.
    // The third F1 finds the serial row and asks nothing, which is why two texts are still the
    // total at the end.
    boxes.answerWith(MsgButton::Cancel);
    boxes.answerWith(MsgButton::Ok);
    frmOldCreateCallNo d;
    showCallNoDialog(
        d,
        [&](frmOldCreateCallNo &dlg) {
            pressKey(Qt::Key_F1);
            ASSERT_EQ(boxes.texts().size(), 1);
            EXPECT_EQ(boxes.texts()[0].section(u'\n', 1), "    分类种次表中新增该分类？");
            EXPECT_EQ(boxes.texts()[0].section(u'\n', 0, 0),
                "未检索到期刊组 中国图书馆分类法 中文期刊 J类的最大号");
            // Cancel is the default button, so pressing Enter by reflex does not add a class to
            // the serial table.
            EXPECT_EQ(boxes.shown()[0].defaultButton, MsgButton::Cancel);
            EXPECT_TRUE(rowsOf("SELECT * FROM max_class_serial WHERE cls_no='J'").isEmpty());
            pressKey(Qt::Key_F1);
            EXPECT_EQ(boxes.texts().size(), 2);
            EXPECT_EQ(dlg.txtCallNo->text(), "J/") << "the box text stays";
            pressKey(Qt::Key_F1);
            EXPECT_EQ(dlg.txtCallNo->text(), "J/1");
            clickOn(dlg.cmdOk);
        },
        QStringLiteral("J"));
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(d.m_blnSuc);
    // The new row has an empty prefix and postfix and belongs to group 01. Its serial is 1 because
    // OK registered J/1.
    EXPECT_EQ(
        rowsOf("SELECT class_prefix, max_serial, postfix, grp_code FROM max_class_serial WHERE cls_no='J'"),
        QStringList { "|1||01" });
}

TEST_F(CallNoDialog, GroupKeysProposeTheSerialOfTheirGroupUnderTheGroupsCaption)
{
    // The two serials differ in width on purpose: 0099 goes to 0100 and keeps its leading zeros,
    // while 999 grows to 1000.
    addClassSerial(QStringLiteral("I247.5"), QStringLiteral("02"), QStringLiteral("0099"));
    addClassSerial(QStringLiteral("I247.5"), QStringLiteral("10"), QStringLiteral("999"));
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *text, *caption;
    } cases[] = {
        { Qt::Key_F5, Qt::NoModifier, "I247.5/0100", "分配索书号      报纸组" },
        { Qt::Key_F5, Qt::ShiftModifier, "I247.5/0100", "分配索书号      报纸组" },
        { Qt::Key_0, Qt::ControlModifier, "I247.5/1000", "分配索书号      特藏组" },
        { Qt::Key_F6, Qt::NoModifier, "I247.5/", "新增索书号" }, // group 03 is none
        { Qt::Key_1, Qt::ControlModifier, "I247.5/", "新增索书号" },
    };
    for (const auto &c : cases) {
        frmOldCreateCallNo d;
        showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
            pressKey(c.key, c.mods);
            EXPECT_EQ(dlg.txtCallNo->text(), QString::fromLatin1(c.text)) << c.text;
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8(c.caption));
            // A serial is pending exactly when the key put one behind the separator. QByteArray
            // makes this a comparison of the text; comparing the two char pointers would compare
            // addresses.
            EXPECT_EQ(dlg.m_blnSerialPending, QByteArray(c.text) != "I247.5/");
        });
    }
    // the group's serial advances, the others stay
    frmOldCreateCallNo d;
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F5);
        clickOn(dlg.cmdOk);
    });
    EXPECT_EQ(rowsOf("SELECT grp_code, max_serial FROM max_class_serial ORDER BY grp_code"),
        (QStringList { "01|0012", "02|0100", "10|999" }));
}

TEST_F(CallNoDialog, KeysWithoutTheSeparatorDoNothing)
{
    addClassSerial(QStringLiteral("I247.5"), QStringLiteral("02"), QStringLiteral("0099"));
    frmOldCreateCallNo d;
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        retype(QStringLiteral("i247.5"));
        // F5 comes last, so the caption checked after the loop is the one it set. Without "/" the
        // keys find no class part to work on; the text is merely put in upper case.
        for (Qt::Key key : { Qt::Key_F1, Qt::Key_F2, Qt::Key_F5 }) {
            pressKey(key);
            EXPECT_EQ(dlg.txtCallNo->text(), "I247.5") << key;
        }
        EXPECT_EQ(dlg.windowTitle(), "分配索书号      报纸组") << "a group key changes the caption only";
        EXPECT_FALSE(dlg.m_blnSerialPending);
    });
}

TEST_F(CallNoDialog, F2GivesTheAuthorNumberAndF1TooWhenTheLibraryUsesThem)
{
    fillAuthorTables();
    frmOldCreateCallNo d;
    d.strAuthor = QStringLiteral("王小明");
    d.strAuthorPY = QStringLiteral("wang xiao ming");
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F2);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/w125");
        // The class part before the separator is kept and what follows it is replaced, so w125
        // gives way to the serial 0013.
        pressKey(Qt::Key_F1);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/0013") << "class serials with parameter 21 at 1";
    });
    // The parameter is changed in the table and the lists are loaded again, because the dialog
    // works from the loaded values; 0 makes F1 give author numbers instead of serials.
    setBookNumberKind("0");
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/w125");
        clickOn(dlg.cmdOk);
    });
    // The box shows a small w, but OK registers the text in upper case. No serial was proposed, so
    // the stored one is left alone.
    EXPECT_EQ(d.m_strCallNoNew, "I247.5/W125");
    EXPECT_EQ(storedSerial(), QStringList { "0012" });
    // the storage windows leave the author empty: the class part and the separator
    d.strAuthor.clear();
    d.strAuthorPY.clear();
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F2);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/");
    });
}

TEST_F(CallNoDialog, AFailingAuthorReadIsReportedAndLeavesTheBox)
{
    fillAuthorTables();
    // The supplement table goes after the fixture is filled, so the character range is still found
    // and the read of the supplement is what fails.
    exec("DROP TABLE auth_fufen");
    MessageBoxAnswerer boxes;
    frmOldCreateCallNo d;
    d.strAuthor = QStringLiteral("王小明");
    d.strAuthorPY = QStringLiteral("wang xiao ming");
    showCallNoDialog(d, [](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F2);
        EXPECT_EQ(dlg.txtCallNo->text(), "I247.5/");
    });
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(CallNoDialog, AMissingNumberChosenInTheClassSerialDialogComesIntoTheBox)
{
    auto settings = LIB_UserSettings();
    // The class-serial dialog reads these settings when it opens. They are set here so that the
    // missing numbers are searched and the limit to ten is off, whatever was saved before.
    settings->setValue(QStringLiteral("frmClsManModal/chkSearchMiss"), 1);
    settings->setValue(QStringLiteral("frmClsManModal/chkTop10"), 0);
    settings->sync();
    exec("INSERT INTO call_no_lst (call_no, marc_rec_no, cls_id) VALUES ('I247.5/1', 'R1', '1')");
    frmOldCreateCallNo d;
    QString chosen;
    showCallNoDialog(d, [&](frmOldCreateCallNo &dlg) {
        pressKey(Qt::Key_F1);
        // The handler has to be in place before the click on cmdClsMan, because that click does
        // not return until the inner dialog is closed.
        whenModalShown(QStringLiteral("frmClsManModal"), [&](QWidget &w) {
            auto &m = static_cast<frmClsManModal &>(w);
            EXPECT_EQ(m.txtClass->text(), "I247.5");
            ASSERT_GE(m.spdCallNoMiss->maxRows(), 2);
            clickCell(m.spdCallNoMiss, 1, 2);
            chosen = m.spdCallNoMiss->text(frmClsManModal::kMissCallNo, 2);
            clickOn(m.cmdUseSelect);
            // The inner dialog must be closed in either case, or the click that opened it would
            // not return and the test would hang.
            if (m.isVisible())
                clickOn(m.cmdExit);
        });
        clickOn(dlg.cmdClsMan);
        EXPECT_FALSE(chosen.isEmpty());
        EXPECT_EQ(dlg.txtCallNo->text(), chosen);
        clickOn(dlg.cmdOk);
    });
    EXPECT_EQ(chosen, "I247.5/3") << "1 is in use, 2 the second missing";
    EXPECT_TRUE(d.m_blnSuc);
    EXPECT_EQ(
        rowsOf("SELECT call_no FROM call_no_lst ORDER BY call_no"), (QStringList { "I247.5/1", "I247.5/3" }));
    // The chosen serial 3 is below the stored 12, so filling a gap does not set the class back.
    EXPECT_EQ(storedSerial(), QStringList { "0012" }) << "a lower serial keeps the stored one";
}

} // namespace callnodialogdbtest
