// The section list and its record dialog as the holdings administrator uses them: codes
// of new sections, the checks of a range, ranges that share serials or hold serials
// already handed out, the shared flag of a section several workers draw from, the delete.

#include "StorageTestData.h"

#include "foundation/Messages.h"
#include "foundation/PropNo.h"
#include "platform/SpdGrid.h"
#include "storage/frmSection.h"
#include "storage/frmSectionEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace sectionwindowdbtest {

using namespace storagetest;

// What the user types into the dialog before OK; an empty text leaves the box as it is.
struct Typed
{
    // typeInto skips a box only when its text is null, so a test passes QString() or {} for a box
    // it doesn't want touched.
    QString start, end;
    QString category; // a category name to choose, or empty
    int shared = -1; // 0 or 1 to set the box, -1 to leave it
    QString remark;
};

// What the dialog showed once OK was pressed.
struct Outcome
{
    bool closed = false; // OK closed the dialog
    QString code, start; // the code box and the start box after OK
};

// Fixture that keeps a section window open for the whole test. edit drives the modal record
// dialog, newSection and change reach it through the two buttons, and the tests compare the
// returned Outcome with the message boxes, the list and the table.
class SectionWindow : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        // Made after the base SetUp, since the window reads its list from the database. The table
        // rows a test adds later need intLoadList before they show.
        window = new frmSection;
        window->show();
        settle();
    }
    void TearDown() override
    {
        // The window goes before the base TearDown, so that nothing of it is left when the
        // database is taken down.
        delete window.data();
        settle();
        StorageDb::TearDown();
    }

    // Opens the dialog with the button, types, presses OK and, when the dialog stays
    // open, leaves it with Cancel.
    Outcome edit(QPushButton *button, const Typed &t, const std::function<void()> &beforeOk = {})
    {
        Outcome out;
        bool seen = false;
        // The handler must be in place before the button is clicked: the dialog is modal, and the
        // click doesn't return until the handler has closed it.
        whenModalShown(QStringLiteral("frmSectionEdit"), [&](QWidget &w) {
            seen = true;
            auto &d = static_cast<frmSectionEdit &>(w);
            if (!t.category.isEmpty()) {
                EXPECT_TRUE(pickComboEntry(d.cboClassType, t.category));
            }
            const auto typeInto = [](QLineEdit *box, const QString &text) {
                if (text.isNull())
                    return;
                clickOn(box);
                retype(text);
            };
            typeInto(d.txtMax[frmSectionEdit::kStart], t.start);
            typeInto(d.txtMax[frmSectionEdit::kEnd], t.end);
            typeInto(d.txtMax[frmSectionEdit::kRemark], t.remark);
            // A click toggles the box, so it is clicked only when its present state differs from
            // the wanted one.
            if (t.shared >= 0 && d.chkShare->isChecked() != (t.shared == 1))
                clickBox(d.chkShare);
            // Runs with everything typed and the dialog still open, the moment at which a test
            // looks at the controls or lets another station act.
            if (beforeOk)
                beforeOk();
            clickOn(d.cmdOk);
            // Read after OK because the dialog may change what was typed: the case "12a" below
            // comes back as "12A".
            out.code = d.txtMax[frmSectionEdit::kCode]->text();
            out.start = d.txtMax[frmSectionEdit::kStart]->text();
            out.closed = !d.isVisible();
            // A refused dialog would stay modal and the click on the button would never return, so
            // it is left with Cancel.
            if (!out.closed)
                clickOn(d.cmdCancel);
        });
        clickOn(button);
        settle();
        // Without this a dialog that never opened would pass for one that refused, since closed
        // stays false in both cases.
        EXPECT_TRUE(seen) << "the dialog did not open";
        return out;
    }
    Outcome newSection(const Typed &t) { return edit(window->cmdNew, t); }
    // Makes the row of the section active and changes it.
    Outcome change(const QString &code, const Typed &t, const std::function<void()> &beforeOk = {})
    {
        // The code stands in column 1, and clicking its row makes it the active one, on which the
        // change button works.
        for (int r = 1; r <= window->spdSection->maxRows(); ++r)
            if (window->spdSection->text(1, r) == code)
                clickCell(window->spdSection, 1, r);
        // A code that isn't in the list leaves another row active, and this reports it before the
        // wrong section is blamed for a failure.
        EXPECT_EQ(window->strActiveCode(), code);
        return edit(window->cmdUpdate, t, beforeOk);
    }
    QStringList listColumn(int col) const
    {
        QStringList out;
        for (int r = 1; r <= window->spdSection->maxRows(); ++r)
            out << window->spdSection->text(col, r);
        return out;
    }

    // A QPointer turns null if the window is deleted elsewhere, and deleting null in TearDown does
    // nothing.
    QPointer<frmSection> window;
};

TEST_F(SectionWindow, TheListShowsEverySectionWithItsWorkersAndANewSectionTakesTheFirstFreeCode)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("0100"));
    addSection(QStringLiteral("002"), QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("0200"),
        QStringLiteral("1"), QStringLiteral("共用"));
    // 003 is left out on purpose: a new section has to take this first gap and not 005.
    addSection(QStringLiteral("004"), QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("0100"));
    // W2 is assigned before W1, so the order "W1  W2  " expected in column 9 can't come from the
    // order of insertion.
    assign(QStringLiteral("W2"), QStringLiteral("01"), QStringLiteral("002"));
    assign(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("002"));
    window->intLoadList();
    expectNamedControls(*window,
        { { "spdSection", "SpdGrid" }, { "cmdNew", "QPushButton", "新增(&N)" },
            { "cmdUpdate", "QPushButton", "修改(&U)" }, { "cmdDelete", "QPushButton", "删除(&D)" },
            { "cmdExit", "QPushButton", "退出(&Q)" } });
    EXPECT_EQ(window->windowTitle(), "财产帐区间设置");
    EXPECT_EQ(listColumn(1), QStringList({ "001", "002", "004" }));
    EXPECT_EQ(listColumn(2), QStringList({ "图书", "图书", "期刊" }));
    EXPECT_EQ(listColumn(3), QStringList({ "TS", "TS", "QK" }));
    EXPECT_EQ(listColumn(6), QStringList({ "0", "1", "0" }));
    EXPECT_EQ(listColumn(7), QStringList({ "", "共用", "" }));
    EXPECT_EQ(listColumn(9), QStringList({ "", "W1  W2  ", "" }));
    EXPECT_EQ(window->spdSection->text(9, 0), "使用者");
    EXPECT_TRUE(window->cmdUpdate->isEnabled());

    MessageBoxAnswerer boxes;
    // OK with both range boxes left alone: the dialog stays open without a message box, and the
    // code it proposes can be read.
    const Outcome out = newSection({ QString(), QString(), {}, -1, {} });
    EXPECT_EQ(out.code, "003");
    EXPECT_FALSE(out.closed);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(SectionWindow, WithoutCategoriesTheDialogSaysSoAndDoesNotOpenAndAnEmptyListOffersNoChange)
{
    // The dialog takes its categories from this global list, so emptying it stands for a library
    // that has set none up.
    g_varMaxNumber = DbResult();
    window->intLoadList();
    EXPECT_FALSE(window->cmdUpdate->isEnabled());
    EXPECT_FALSE(window->cmdDelete->isEnabled());
    MessageBoxAnswerer boxes;
    clickOn(window->cmdNew);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { "总帐类目未设置！" });
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(sections().isEmpty());
}

TEST_F(SectionWindow, RangesAreCheckedBeforeAnythingIsWritten)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0050"), QStringLiteral("0100"));
    window->intLoadList();
    const QString crossing = QStringLiteral("财产号区间设定与区间 001 的设定交叉,请检查");
    const QString order = QStringLiteral("财产号起始应小于截止");
    // Each case is a range typed for a new section, tried against section 001 with 0050 to 0100 in
    // the first category. 900 to 1000 gets the order message because the two are compared as text,
    // where "900" comes after "1000"; 0001 to 999 passes that comparison and then fails on the
    // length. Eighteen digits are accepted and nineteen refused. Blanks around a number are
    // dropped. Both ends belong to a range, so 0500 to 0500 is valid and 0100 to 0100 crosses 001.
    // The same serials in the other category don't cross.
    const struct
    {
        const char *start, *end, *category;
        QString message; // empty: saved
        // Set where the start box must show something other than what was typed; null skips that
        // check.
        const char *startShown = nullptr;
    } cases[] = {
        { "0500", "0500", "图书", {} },
        { "0500", "0400", "图书", order },
        { "900", "1000", "图书", order },
        { "0001", "999", "图书", QStringLiteral("财产号起始和财产号截止长度应该一致。") },
        { "123456789012345678", "123456789012345679", "图书", {} },
        { "1234567890123456789", "1234567890123456790", "图书", QStringLiteral("财产号长度过长") },
        { "12a", "999", "图书", QStringLiteral("财产号起始应该是数字，不可有字符"), "12A" },
        { "100", "9x9", "图书", QStringLiteral("财产号截止应该是数字，不可有字符") },
        { " 0101", "0200 ", "图书", {} },
        { "0080", "0200", "图书", crossing },
        { "0001", "0060", "图书", crossing },
        { "0001", "0500", "图书", crossing },
        { "0100", "0100", "图书", crossing },
        { "0080", "0200", "期刊", {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + "-" + c.end + " " + c.category);
        MessageBoxAnswerer boxes;
        const QStringList before = sections();
        const Outcome out = newSection(
            { QString::fromUtf8(c.start), QString::fromUtf8(c.end), QString::fromUtf8(c.category), -1, {} });
        if (c.message.isEmpty()) {
            EXPECT_TRUE(out.closed);
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
            // Section 001 and the one just saved.
            EXPECT_EQ(sections().size(), 2);
            EXPECT_EQ(window->spdSection->maxRows(), 2) << "the list is read again";
        } else {
            EXPECT_FALSE(out.closed);
            EXPECT_EQ(boxes.texts(), QStringList { c.message });
            // A refused range must leave the table exactly as it was, not only with the same
            // number of rows.
            EXPECT_EQ(sections(), before);
            if (c.startShown) {
                EXPECT_EQ(out.start, QString::fromLatin1(c.startShown));
            }
        }
        // Takes away what the case saved, so that the next one meets section 001 alone. Otherwise
        // the saved 0101 to 0200 would also cross the later 0080 to 0200, and the message might
        // name another section.
        exec(QStringLiteral("DELETE FROM section_max_number WHERE section_code<>'001'"));
        window->intLoadList();
    }
}

TEST_F(SectionWindow, TheLengthMessageComesInAnErrorBoxTitledWithTheDialog)
{
    MessageBoxAnswerer boxes;
    newSection({ QStringLiteral("0001"), QStringLiteral("999"), {}, -1, {} });
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_EQ(boxes.shown()[0].title, "财产帐区间设置");
}

TEST_F(SectionWindow, ANewSectionIsSavedWithItsFlagRemarkAndWorkerAndAChangeKeepsItsCategory)
{
    MessageBoxAnswerer boxes;
    Outcome out = newSection({ QStringLiteral("0001"), QStringLiteral("0999"), QStringLiteral("期刊"), 1,
        QStringLiteral("阅览室") });
    EXPECT_TRUE(out.closed);
    // sections() gives code|category|next free serial|last serial|shared|remark|worker.
    EXPECT_EQ(sections(), QStringList { "001|02|0001|0999|1|阅览室|ADM" });
    EXPECT_EQ(listColumn(2), QStringList { "期刊" });

    // The change is made as another user, so the last column shows whether the worker who saved
    // last is recorded.
    LoginState s = LIB_CurrentLoginState();
    s.userNo = QStringLiteral("ADM2");
    LoginStateScope other(s);
    bool categoryLocked = false;
    // The start isn't typed and must stay 0001, while the end, the flag, the remark and the worker
    // all change.
    out = change(
        QStringLiteral("001"), { QString(), QStringLiteral("1999"), {}, 0, QStringLiteral("书库") }, [&] {
            // The category box can be examined only while the dialog is open, so the result is
            // kept in a variable and checked afterwards. A missing dialog gives false.
            auto *d = qobject_cast<frmSectionEdit *>(QApplication::activeModalWidget());
            categoryLocked = d && !d->cboClassType->isEnabled() && d->cboClassType->currentText() == "期刊";
        });
    EXPECT_TRUE(out.closed);
    EXPECT_TRUE(categoryLocked);
    EXPECT_EQ(sections(), QStringList { "001|02|0001|1999|0|书库|ADM2" });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

// Section 001 of category 01 has handed out 0001 to 0100: 0001 to 0050 drawn and still in
// the pool, 0051 to 0100 stored in the property account.
class HandedOutSection : public SectionWindow
{
protected:
    void SetUp() override
    {
        SectionWindow::SetUp();
        addSection(
            QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("0200"));
        assign(QStringLiteral("ADM"), QStringLiteral("01"), QStringLiteral("001"));
        MessageBoxAnswerer quiet;
        // Real draws, so that 0001 to 0050 enter the pool together with their section code.
        for (int i = 0; i < 50; ++i)
            ASSERT_FALSE(strGetNewPropNo(QStringLiteral("01")).isEmpty());
        // The account holds full numbers with the category's prefix: 51 becomes TS0051.
        for (int i = 51; i <= 100; ++i)
            exec(QStringLiteral("INSERT INTO INDI_ACCT (PROP_NO) VALUES ('TS%1')")
                     .arg(i, 4, 10, QLatin1Char('0')));
        // Serials 0051 to 0100 were written without being drawn, so the counter would still stand
        // at 0051. It is moved to 0101 to match.
        exec(QStringLiteral("UPDATE section_max_number SET MIN_PROP_NO='0101' WHERE section_code='001'"));
        window->intLoadList();
    }
};

TEST_F(HandedOutSection, NoRangeMayHoldASerialHandedOutBefore)
{
    MessageBoxAnswerer boxes;
    // a new range below the section's next free serial
    Outcome out = newSection({ QStringLiteral("0050"), QStringLiteral("0080"), {}, -1, {} });
    EXPECT_FALSE(out.closed);
    // 0050 to 0080 doesn't cross section 001, which now starts at 0101, so the refusal comes from
    // the numbers already used. It names the first of them, 0050, which is in the pool.
    EXPECT_EQ(boxes.texts(), QStringList { "财产号 TS0050 已被使用，请检查区间设定" });
    // the section's own start lowered into the stored numbers
    boxes.clear();
    // Lowering the start from 0101 to 0090 takes in stored numbers, so here the account and not
    // the pool gives the reason.
    out = change(QStringLiteral("001"), { QStringLiteral("0090"), QString(), {}, -1, {} });
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(boxes.texts(), QStringList { "财产号 TS0090 已被使用，请检查区间设定" });
    EXPECT_EQ(sections(), QStringList { "001|01|0101|0200|0||ADM" });

    // deleted, with its assignment; its drawn numbers stay in the pool without a section
    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    // No row is clicked first: the only row of the list is already the active one.
    clickOn(window->cmdDelete);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QCM003")) });
    EXPECT_TRUE(sections().isEmpty());
    EXPECT_TRUE(assignments().isEmpty());
    // The pool rows lose their section code but stay, so the 50 drawn serials are still known as
    // used after the section is gone.
    EXPECT_EQ(
        rowsOf("SELECT count(*) FROM RECYCLE_SECTION WHERE SECTION_CODE IS NULL"), QStringList { "50" });
    EXPECT_EQ(window->spdSection->maxRows(), 0);
    EXPECT_FALSE(window->cmdDelete->isEnabled());

    boxes.clear();
    // With no section left nothing can cross, yet 0001 is refused because it is still in the pool.
    // The code 001 is free again and is proposed once more.
    out = newSection({ QStringLiteral("0001"), QStringLiteral("0500"), {}, -1, {} });
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(out.code, "001");
    EXPECT_EQ(boxes.texts(), QStringList { "财产号 TS0001 已被使用，请检查区间设定" });
    // above everything handed out is free
    boxes.clear();
    // The handed out serials end at 0100, so a range from 0101 passes.
    out = newSection({ QStringLiteral("0101"), QStringLiteral("0500"), {}, -1, {} });
    EXPECT_TRUE(out.closed);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(HandedOutSection, AChangeThatKeepsTheStartKeepsTheSerialsDrawnMeanwhile)
{
    MessageBoxAnswerer boxes;
    // Only the end is typed. The dialog opened with the start 0101, and the two draws in the
    // callback move the stored counter to 0103 before OK.
    const Outcome out = change(QStringLiteral("001"), { QString(), QStringLiteral("0300"), {}, -1, {} }, [] {
        // another station draws while the dialog is open
        EXPECT_EQ(strGetNewPropNo(QStringLiteral("01")), "0101");
        EXPECT_EQ(strGetNewPropNo(QStringLiteral("01")), "0102");
    });
    EXPECT_TRUE(out.closed);
    // The stored counter wins over the 0101 the dialog had read, while the new end is taken.
    EXPECT_EQ(sections(), QStringList { "001|01|0103|0300|0||ADM" });
    // The next draw goes on from there; 0101 again would mean a number given twice.
    EXPECT_EQ(strGetNewPropNo(QStringLiteral("01")), "0103");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(SectionWindow, ASharedSectionOfTwoWorkersStaysSharedButItsRemarkCanChange)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("0100"),
        QStringLiteral("1"));
    addSection(QStringLiteral("002"), QStringLiteral("01"), QStringLiteral("0101"), QStringLiteral("0200"),
        QStringLiteral("1"));
    // Section 001 gets two workers and 002 only one, which decides whether the shared flag can be
    // taken away.
    assign(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("001"));
    assign(QStringLiteral("W2"), QStringLiteral("01"), QStringLiteral("001"));
    assign(QStringLiteral("W3"), QStringLiteral("01"), QStringLiteral("002"));
    window->intLoadList();
    const QStringList before = sections();
    MessageBoxAnswerer boxes;
    // The refusal covers the whole save, so the row is compared with its state before the attempt.
    Outcome out = change(QStringLiteral("001"), { QString(), QString(), {}, 0, {} });
    EXPECT_FALSE(out.closed);
    EXPECT_EQ(boxes.texts(), QStringList { "财产号区间已被多人引用,请先取消引用" });
    EXPECT_EQ(sections(), before);

    boxes.clear();
    // The box is already ticked, so edit doesn't click it and only the remark differs.
    out = change(QStringLiteral("001"), { QString(), QString(), {}, 1, QStringLiteral("两人共用") });
    EXPECT_TRUE(out.closed);
    // one worker: the flag may go
    out = change(QStringLiteral("002"), { QString(), QString(), {}, 0, {} });
    EXPECT_TRUE(out.closed);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(sections(), QStringList({ "001|01|0001|0100|1|两人共用|ADM", "002|01|0101|0200|0||ADM" }));
}

TEST_F(SectionWindow, CancelOnTheDeleteQuestionKeepsTheSection)
{
    addSection(QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("0001"), QStringLiteral("0100"));
    assign(QStringLiteral("W1"), QStringLiteral("01"), QStringLiteral("001"));
    window->intLoadList();
    MessageBoxAnswerer boxes;
    // Any answer to the question other than OK has to leave the tables alone, and this takes the
    // Cancel button.
    boxes.answerWith(MsgButton::Cancel);
    clickOn(window->cmdDelete);
    settle();
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(sections().size(), 1);
    // The assignment is checked too, since deleting a section also removes its assignments and
    // neither may go without the other.
    EXPECT_EQ(assignments().size(), 1);
}

} // namespace sectionwindowdbtest
