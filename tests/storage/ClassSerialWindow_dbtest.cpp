// The class-serial dialog as the call-number window opens it: the class search, the missing
// numbers of a row, taking one, and the editor's new, change and delete.

#include "StorageTestData.h"

#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/SysPara.h"
#include "platform/SpdGrid.h"
#include "storage/ClassSerialData.h"
#include "storage/frmClassEdit.h"
#include "storage/frmClsManModal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace classserialwindowdbtest {

using namespace storagetest;

// Drives the class-serial dialog and its editor through real clicks and typing, against rows
// seeded in a test database. The set-up fills the tables and the global code lists, and the
// tear-down empties those lists again. Both dialogs are modal, so each test hands its steps over
// as a function that runs once the window is shown, and the editor's steps are nested inside the
// dialog's. Results are read from the grids, the tables, the collected message boxes and the
// global that carries the chosen call number.
class ClassSerialWindow : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        // Deleting first leaves exactly one row for this code, whatever the base set-up stored.
        exec("DELETE FROM sys_comm_para WHERE sys_para_code='20'");
        exec("INSERT INTO sys_comm_para (sys_para_code, sys_para_value) VALUES ('20', '/')");
        // A fatal failure here ends the set-up, and the test body is then not run on half-filled
        // lists.
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(
            LIB_DB_Select("SELECT cls_id, cls_name, marc_field FROM classifica_code WHERE code_use_flag='1' "
                          "ORDER BY cls_id",
                g_varClsScheme),
            0);
        ASSERT_EQ(LIB_DB_Select("SELECT doc_type_code, doc_type_name, doc_type_prop FROM doc_type_code WHERE "
                                "code_use_flag='1' ORDER BY doc_type_sort",
                      g_varDocType),
            0);
        // Must precede the select below, or the group would be absent from g_varClsGroup.
        exec("INSERT INTO cls_group (grp_code, grp_name) VALUES ('01', '期刊组')");
        ASSERT_EQ(
            LIB_DB_Select("SELECT grp_code, grp_name FROM cls_group ORDER BY grp_code", g_varClsGroup), 0);
        // The search for X with type 11 and scheme 1 must find X and X1 and leave out the X rows
        // of type 12 and of scheme 2. Y serves the editor test.
        serial("11", "1", "X", "6");
        serial("11", "1", "X1", "3", "-C");
        serial("12", "1", "X", "2");
        serial("11", "2", "X", "9");
        serial("11", "1", "Y", "4");
        record("R1", "11");
        record("R2", "12");
        // Against the highest number 6 of class X these use up 1, 2 and 5. X/004 is not X/4, so 4
        // stays missing.
        for (const char *c : { "X/1", "X/2a", "X/004", "X/5" })
            callNo(c, "R1", "1");
        callNo("X/3", "R2", "1"); // a record of another document type
        callNo("X/6", "R1", "2"); // another scheme
    }
    void TearDown() override
    {
        // The lists are globals and outlive the fixture; emptied here, they cannot carry rows into
        // the next test.
        g_varClsScheme = g_varDocType = g_varClsGroup = DbResult();
        StorageDb::TearDown();
    }
    static void serial(
        const char *doc, const char *cls, const char *no, const char *max, const char *post = "")
    {
        // The fifth marker has no quotes around it because LIB_SqlStr supplies the whole SQL
        // literal. The values go in through one arg call, which replaces all markers in a single
        // pass, so a percent sign in a value is not taken for a marker.
        exec(QStringLiteral("INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,class_prefix,"
                            "max_serial,postfix) VALUES ('%1','%2','%3',' ','P','%4',%5)")
                 .arg(QString::fromLatin1(doc), QString::fromLatin1(cls), QString::fromLatin1(no),
                     QString::fromLatin1(max), LIB_SqlStr(QString::fromLatin1(post))));
    }
    static void record(const char *no, const char *doc)
    {
        exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code) VALUES ('%1','%2')")
                 .arg(QString::fromLatin1(no), QString::fromLatin1(doc)));
    }
    // The row holds no document type itself; that is reached through the record number, so the
    // record must name the type the test wants.
    static void callNo(const char *no, const char *rec, const char *cls)
    {
        exec(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no,cls_id) VALUES ('%1','%2','%3')")
                 .arg(QString::fromLatin1(no), QString::fromLatin1(rec), QString::fromLatin1(cls)));
    }
    // Rows and columns count from 1, and text() takes the column before the row. Cells are joined
    // by bars, so a bar at the end of an expected row stands for an empty last column.
    static QStringList gridRows(SpdGrid *g)
    {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g->maxCols(); ++c)
                cells << g->text(c, r);
            out << cells.join(u'|');
        }
        return out;
    }
    static QStringList serials()
    {
        return rowsOf(
            "SELECT doc_type_code,cls_id,cls_no,class_prefix,max_serial,postfix FROM max_class_serial "
            "ORDER BY cls_no,doc_type_code,cls_id");
    }
    // Opens the dialog for the line, with the two ticks set first (as the settings keep
    // them), runs fn on it, and closes it with Exit unless fn closed it.
    void openDialog(
        const QString &line, bool searchMiss, bool top10, const std::function<void(frmClsManModal &)> &fn)
    {
        // Written and synced before the dialog is constructed, so the values are in place whenever
        // it reads them.
        auto settings = LIB_UserSettings();
        settings->setValue(QStringLiteral("frmClsManModal/chkSearchMiss"), searchMiss ? 1 : 0);
        settings->setValue(QStringLiteral("frmClsManModal/chkTop10"), top10 ? 1 : 0);
        settings->sync();
        bool seen = false;
        frmClsManModal dialog;
        dialog.m_strLine = line;
        // Has to be armed before exec(), which returns only after the dialog is closed.
        whenModalShown(QStringLiteral("frmClsManModal"), [&](QWidget &w) {
            // Lets the check after exec() fail if the steps never ran; otherwise their
            // expectations would be skipped unnoticed.
            seen = true;
            auto &d = static_cast<frmClsManModal &>(w);
            fn(d);
            // An ASSERT that fails inside fn leaves only fn, so this line is still reached and
            // exec() can end.
            if (d.isVisible())
                clickOn(d.cmdExit);
        });
        dialog.exec();
        EXPECT_TRUE(seen);
    }
    // Opens the editor with the button; fn types into it and presses OK; left with Cancel
    // when still open.
    static void inEditor(QPushButton *button, const std::function<void(frmClassEdit &)> &fn)
    {
        bool seen = false;
        // Armed before the click below, because the click opens a modal editor and the steps must
        // run while it is open.
        whenModalShown(QStringLiteral("frmClassEdit"), [&](QWidget &w) {
            seen = true;
            auto &e = static_cast<frmClassEdit &>(w);
            fn(e);
            if (e.isVisible())
                clickOn(e.cmdCancel);
        });
        clickOn(button);
        EXPECT_TRUE(seen);
    }
};

TEST_F(ClassSerialWindow, TheSearchListsTheClassesThatBeginWithTheTypedNumberAndTheMissingOnesOfTheFirst)
{
    MessageBoxAnswerer boxes;
    // The line carries class, document type and scheme, parted by bars. The small x shows up in
    // the class box as X.
    openDialog(QStringLiteral("x|11|1"), true, false, [&](frmClsManModal &d) {
        expectNamedControls(d,
            { { "txtClass", "QLineEdit" }, { "cboCls", "QComboBox" }, { "cboDocType", "QComboBox" },
                { "cboGrp", "QComboBox" }, { "cmdSearch", "QPushButton", "检索(&S)" },
                { "cmdAdd", "QPushButton", "新增" }, { "cmdModify", "QPushButton", "修改" },
                { "cmdDel", "QPushButton", "删除" }, { "cmdExit", "QPushButton", "退出" },
                { "cmdUseSelect", "QPushButton", "使用选中的缺号" },
                { "chkSearchMiss", "QCheckBox", "自动查询缺号" },
                { "chkTop10", "QCheckBox", "只取前10个缺号" }, { "spdClass", "SpdGrid" },
                { "spdCallNoMiss", "SpdGrid" } });
        EXPECT_EQ(d.windowTitle(), "分类号种次号管理");
        EXPECT_EQ(d.txtClass->text(), "X");
        EXPECT_EQ(d.cboGrp->currentText(), "全部");
        EXPECT_EQ(d.cboDocType->itemText(d.cboDocType->count() - 1), "全部");
        const QString doc11 = strGetDocTypeName(QStringLiteral("11"));
        const QString scheme = strGetClsName(QStringLiteral("1"));
        EXPECT_EQ(gridRows(d.spdClass),
            QStringList({ doc11 + "|" + scheme + "|X|6||", doc11 + "|" + scheme + "|X1|3|-C|" }));
        // Of 1 to 6 the serials 1, 2 and 5 are used. X/3 belongs to a record of type 12 and X/6 to
        // scheme 2, so neither uses up its number here.
        EXPECT_EQ(gridRows(d.spdCallNoMiss), QStringList({ "3|X/3", "4|X/4", "6|X/6" }));
        EXPECT_EQ(d.spdCallNoMiss->activeRow(), 1);
        // every document type: the class of the periodicals of another type too
        ASSERT_TRUE(pickComboEntry(d.cboDocType, QStringLiteral("全部")));
        clickOn(d.cmdSearch);
        // X of type 11, X of type 12 and X1; the X row of scheme 2 stays out because the scheme is
        // still 1.
        EXPECT_EQ(d.spdClass->maxRows(), 3);
        // a row clicked: its own missing numbers
        clickCell(d.spdClass, 3, 3);
        // X1 has no call numbers, so everything up to its highest number 3 is missing, each with
        // the row's postfix -C.
        EXPECT_EQ(gridRows(d.spdCallNoMiss), QStringList({ "1|X1/1-C", "2|X1/2-C", "3|X1/3-C" }));
        // a blank class number searches nothing and keeps the list
        clickOn(d.txtClass);
        // No target is passed to retype(), so the click before it must put the focus in the class
        // box.
        retype(QString());
        clickOn(d.cmdSearch);
        EXPECT_EQ(d.spdClass->maxRows(), 3);
        // a % typed matches itself
        clickOn(d.txtClass);
        retype(QStringLiteral("%"));
        clickOn(d.cmdSearch);
        // Taken as a wildcard, the sign would have listed every class of the scheme; no class
        // begins with it, so the grid is empty and there is no row to change.
        EXPECT_EQ(d.spdClass->maxRows(), 0);
        EXPECT_FALSE(d.cmdModify->isEnabled());
    });
    // The blank search and the one without a result both pass without a message box.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(ClassSerialWindow, TenAtMostWhenTickedNoneWithoutTheAutomaticSearchAndAChosenNumberIsHandedBack)
{
    // No call number is stored for Z, so all of 1 to 40 are missing and the tick cuts them to 1 to
    // 10.
    serial("11", "1", "Z", "40");
    openDialog(QStringLiteral("Z|11|1"), true, true, [](frmClsManModal &d) {
        ASSERT_EQ(d.spdCallNoMiss->maxRows(), 10);
        EXPECT_EQ(d.spdCallNoMiss->text(1, 10), "10");
        // Column 1, row 4: the fourth missing number, which is 4 itself. The button then closes
        // the dialog and leaves Z/4 in the global.
        clickCell(d.spdCallNoMiss, 1, 4);
        clickOn(d.cmdUseSelect);
    });
    EXPECT_EQ(g_strMissCallNo, "Z/4");
    EXPECT_EQ(LIB_UserSettings()->value(QStringLiteral("frmClsManModal/chkTop10")).toInt(), 1);

    openDialog(QStringLiteral("Z|11|1"), false, false, [](frmClsManModal &d) {
        // The global still held Z/4 from the first dialog, so an empty value here proves the reset
        // on opening.
        EXPECT_EQ(g_strMissCallNo, "") << "emptied as the dialog loads";
        EXPECT_EQ(d.spdCallNoMiss->maxRows(), 0);
        // With the automatic search off, clicking a class row does not look for missing numbers
        // either.
        clickCell(d.spdClass, 1, 1);
        EXPECT_EQ(d.spdCallNoMiss->maxRows(), 0);
        // nothing to take: the dialog stays
        clickOn(d.cmdUseSelect);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(g_strMissCallNo, "");
}

TEST_F(ClassSerialWindow, ANewRowKeepsTheEditorOpenAndAChangeFromAStaleListChangesNothing)
{
    MessageBoxAnswerer boxes;
    openDialog(QStringLiteral("Y|11|1"), true, false, [&](frmClsManModal &d) {
        inEditor(d.cmdAdd, [](frmClassEdit &e) {
            EXPECT_EQ(e.windowTitle(), "分类号最大号编辑");
            EXPECT_FALSE(e.cmdOk->isEnabled());
            ASSERT_TRUE(pickComboEntry(e.cboDocType, strGetDocTypeName(QStringLiteral("11"))));
            clickOn(e.txtClass);
            // Typed in small letters and stored as Y2; the postfix typed below with blanks around
            // it is stored as -B.
            typeText(QStringLiteral("y2"));
            EXPECT_FALSE(e.cmdOk->isEnabled()) << "no highest number yet";
            clickOn(e.txtMax);
            typeText(QStringLiteral("12"));
            clickOn(e.txtPostfix);
            typeText(QStringLiteral(" -b "));
            clickOn(e.cmdOk);
            // After a new row is saved, class and highest number are cleared for the next entry
            // while the postfix stays. The OK button is off again until both are filled.
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.txtClass->text(), "");
            EXPECT_EQ(e.txtMax->text(), "");
            EXPECT_EQ(e.txtPostfix->text(), "-B");
            EXPECT_FALSE(e.cmdOk->isEnabled());
        });
        EXPECT_EQ(d.spdClass->maxRows(), 2) << "searched again after the editor";
        // The test picked no group, so 01 comes from the editor's own selection.
        EXPECT_EQ(
            rowsOf("SELECT doc_type_code,cls_id,grp_code,max_serial,postfix FROM max_class_serial WHERE "
                   "cls_no='Y2'"),
            QStringList { "11|1|01|12|-B" });

        // the row changes on the server while the editor is open
        clickCell(d.spdClass, 1, 1);
        inEditor(d.cmdModify, [](frmClassEdit &e) {
            EXPECT_FALSE(e.txtClass->isEnabled());
            // The editor remembers the highest number it was opened with, here 4, and the change
            // depends on the row still holding it.
            EXPECT_EQ(e.m_strOldMaxNo, "4");
            // Plays another user: the row now holds 5 while the editor remembers 4, so saving 9
            // must be refused and 5 must remain.
            exec("UPDATE max_class_serial SET max_serial='5' WHERE cls_no='Y'");
            clickOn(e.txtMax);
            retype(QStringLiteral("9"));
            clickOn(e.cmdOk);
            EXPECT_TRUE(e.isVisible());
        });
        EXPECT_EQ(rowsOf("SELECT max_serial FROM max_class_serial WHERE cls_no='Y'"), QStringList { "5" });
        // Stops on a wrong count, because the next line reads the first text.
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts()[0].contains("已被他人修改")) << boxes.texts()[0].toStdString();

        // Drops the refusal already checked, so the later comparison sees only messages that come
        // after it.
        boxes.clear();
        clickCell(d.spdClass, 1, 1);
        inEditor(d.cmdModify, [](frmClassEdit &e) {
            clickOn(e.txtMax);
            retype(QStringLiteral("7"));
            clickOn(e.cmdOk);
            // A saved change closes the editor, unlike a saved new row. It succeeds this time
            // because the editor was opened afresh on the row that holds 5.
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_EQ(rowsOf("SELECT max_serial FROM max_class_serial WHERE cls_no='Y'"), QStringList { "7" });
        EXPECT_EQ(d.spdClass->text(frmClsManModal::kColMax, 1), "7");

        // the same class once more is refused by the key; the editor keeps its choices
        inEditor(d.cmdAdd, [](frmClassEdit &e) {
            EXPECT_EQ(e.cboDocType->currentData().toString(), "11");
            clickOn(e.txtClass);
            typeText(QStringLiteral("Y2"));
            clickOn(e.txtMax);
            typeText(QStringLiteral("1"));
            clickOn(e.cmdOk);
            EXPECT_EQ(e.txtClass->text(), "Y2") << "the input stays";
        });
        // Exactly one message, so the change to 7 above brought none.
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("ECM010")) });

        boxes.clear();
        // The answer must be set before the click, since the delete asks its question during it.
        // Cancel keeps both rows; Ok removes Y and leaves Y2.
        boxes.answerWith(MsgButton::Cancel);
        clickCell(d.spdClass, 1, 1);
        clickOn(d.cmdDel);
        EXPECT_EQ(d.spdClass->maxRows(), 2);
        boxes.answerWith(MsgButton::Ok);
        clickOn(d.cmdDel);
        EXPECT_EQ(d.spdClass->maxRows(), 1);
    });
    EXPECT_TRUE(rowsOf("SELECT cls_no FROM max_class_serial WHERE cls_no='Y'").isEmpty());
}

} // namespace classserialwindowdbtest
