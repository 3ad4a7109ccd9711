// The partner-unit window as a worker uses it: units entered, refused, changed and deleted
// (a unit that received items name is kept by the server), moved through with the arrow
// keys, printed through the simple preview, and opened by the main window's command.

#include "PresTestData.h"

#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "support/LoginWindows.h"
#include "support/PdfText.h"
#include "support/PreviewToPdf.h"
#include "support/WorkerRights.h"

#include <QPushButton>

namespace {

using namespace prestest;
using platform::MsgButton;

// Drives the partner-unit window through its fields, list and buttons and compares the
// prsn_exch_unit table and the message boxes with what a worker should get. Units are added with
// addUnit() before openDept(), since the window reads its list when it opens; a test that needs a
// fresh window deletes the old one and opens it again. The window is in mode 0 while it takes a
// new unit and in mode 1 while it shows a stored one, where the code is locked and OK waits for a
// change. The last test goes through the main window's menu instead.
class PresDeptWindow : public PresDb
{
protected:
    QLineEdit *field(int index) const { return dept->txtPresDept[index]; }
    // chooseEntry() is given no box, so the focus must be on the right one first. A failed ASSERT
    // leaves just this method, and the test goes on.
    void pick(QComboBox *box, const QString &text)
    {
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(text)) << text.toStdString();
        searchtest::settle();
    }
    // Reads the table in code order as one string, so one comparison covers every row. A field
    // that holds one blank shows as empty here; the lengths have to be asked for separately.
    static QString storedUnits()
    {
        return rowsOf(
            QStringLiteral("select unit_code, unit_name, country_code, contact, address, postcode, tele, "
                           "email, fax, url, ftp, acct_no, repu_desc, in_requ_remark, out_requ_remark, "
                           "inout_flag, remark from prsn_exch_unit order by unit_code"));
    }
    // The shown unit's code and name.
    QString shownUnit() const { return field(kPuCode)->text() + u'/' + field(kPuName)->text(); }
};

TEST_F(PresDeptWindow, ANewUnitIsStoredWithEveryEmptyFieldAsOneBlankAndTheListReloads)
{
    openDept();
    // an empty table: the window waits for a new unit
    EXPECT_EQ(dept->mode(), 0);
    EXPECT_TRUE(field(kPuCode)->isEnabled());
    EXPECT_EQ(dept->cboInoutFlag->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dept->cboInoutFlag->itemData(i).toString(), QString::number(i));
    // The quote in the code must reach the table as it is, and the later update must find the unit
    // by it.
    typeInto(field(kPuCode), QStringLiteral("U'1"));
    typeInto(field(kPuName), QStringLiteral("中华书局"));
    typeInto(field(4), QStringLiteral("北京王府井"));
    pick(dept->cboCountry, QStringLiteral("美国"));
    pick(dept->cboInoutFlag, QStringLiteral("赠送并交换对象"));
    clickOn(dept->cmdOk);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // The country goes in as its code US and the kind as its item data 2, not as the texts picked.
    EXPECT_EQ(storedUnits(), QStringLiteral("U'1|中华书局|US||北京王府井|||||||||||2|"));
    // each field left empty holds one blank, not nothing
    EXPECT_EQ(rowsOf(QStringLiteral(
                  "select coalesce(length(contact),-1), coalesce(length(postcode),-1), "
                  "coalesce(length(tele),-1), coalesce(length(email),-1), coalesce(length(fax),-1), "
                  "coalesce(length(url),-1), coalesce(length(ftp),-1), coalesce(length(acct_no),-1), "
                  "coalesce(length(repu_desc),-1), coalesce(length(in_requ_remark),-1), "
                  "coalesce(length(out_requ_remark),-1), coalesce(length(remark),-1) "
                  "from prsn_exch_unit")),
        QStringLiteral("1|1|1|1|1|1|1|1|1|1|1|1"));
    ASSERT_EQ(dept->spdPresDept->maxRows(), 1);
    EXPECT_EQ(dept->spdPresDept->text(3, 1), "美国");
    EXPECT_EQ(dept->spdPresDept->text(16, 1), "赠送并交换对象");
    EXPECT_EQ(dept->mode(), 1);
    EXPECT_FALSE(field(kPuCode)->isEnabled());
    EXPECT_FALSE(dept->cmdOk->isEnabled());
    EXPECT_EQ(dept->cboCountry->count(), 2) << "each country once";

    // a change of the shown unit: the code names it
    typeInto(field(kPuName), QStringLiteral("中华书局有限公司"));
    EXPECT_TRUE(dept->cmdOk->isEnabled());
    clickOn(dept->cmdOk);
    EXPECT_EQ(storedUnits(), QStringLiteral("U'1|中华书局有限公司|US||北京王府井|||||||||||2|"));
}

TEST_F(PresDeptWindow, ARefusedUnitWritesNothingAndKeepsWhatWasTyped)
{
    struct Case
    {
        const char *code, *name;
        bool noCountries;
        const char *message;
        const char *focus; // the field the focus goes to, or none
    };
    // Each case is wrong in one way, so its message points to one check. Two blanks count as no
    // code. In the last case code and name are good and U9 is free, which leaves the empty country
    // list as the reason.
    const Case cases[] = {
        { "  ", "名称", false, "代码空", "txtPresDept_0" },
        { "U9", " ", false, "名称空", "txtPresDept_1" },
        { "U1", "另一个", false, "代码重复!", "txtPresDept_0" },
        { "U9", "名称", true, "国别代码无效,请修改!", "" },
    };
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    const QString before = storedUnits();
    const DbResult countries = g_varCountry;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Must be set before openDept(), so that the window is built with this case's country
        // list.
        g_varCountry = c.noCountries ? DbResult() : countries;
        openDept();
        clickOn(dept->cmdNew);
        typeInto(field(kPuCode), QString::fromUtf8(c.code));
        typeInto(field(kPuName), QString::fromUtf8(c.name));
        boxes.clear();
        clickOn(dept->cmdOk);
        EXPECT_EQ(boxes.texts(), QStringList { QString::fromUtf8(c.message) });
        EXPECT_EQ(storedUnits(), before);
        // The two blanks stay in the field: the check does not trim what the worker sees.
        EXPECT_EQ(field(kPuCode)->text(), QString::fromUtf8(c.code));
        EXPECT_EQ(field(kPuName)->text(), QString::fromUtf8(c.name));
        if (*c.focus) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        }
        // The next case needs a new window, because this one still holds the refused input.
        delete dept.data();
    }
    g_varCountry = countries;
}

TEST_F(PresDeptWindow, AUnitThatReceivedItemsNameIsKeptAndAnotherIsDeleted)
{
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    addUnit(QStringLiteral("U2"), QStringLiteral("东京大学"), QStringLiteral("1"));
    addItems({ { "0000000001", "U1", "0", "0", "图书馆杂志", "" } });
    openDept();
    EXPECT_EQ(shownUnit(), "U1/中华书局");
    boxes.answerWith(MsgButton::Ok);
    clickOn(dept->cmdDelete);
    // The question comes first and the refusal after it, so U1 is refused only once the worker has
    // confirmed the delete.
    EXPECT_EQ(boxes.texts(),
        (QStringList { boxText(QStringLiteral("QCM003")), boxText(QStringLiteral("ECM011")) }));
    EXPECT_EQ(rowsOf(QStringLiteral("select unit_code from prsn_exch_unit order by unit_code")), "U1;U2");
    EXPECT_EQ(dept->spdPresDept->maxRows(), 2);

    // Cancel keeps it too
    boxes.clear();
    clickCell(dept->spdPresDept, 2, 2);
    EXPECT_EQ(shownUnit(), "U2/东京大学");
    clickOn(dept->cmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("QCM003")) });
    EXPECT_EQ(rowsOf(QStringLiteral("select unit_code from prsn_exch_unit order by unit_code")), "U1;U2");

    boxes.clear();
    boxes.answerWith(MsgButton::Ok);
    clickOn(dept->cmdDelete);
    EXPECT_EQ(boxes.texts(), QStringList { boxText(QStringLiteral("QCM003")) });
    EXPECT_EQ(rowsOf(QStringLiteral("select unit_code from prsn_exch_unit order by unit_code")), "U1");
    EXPECT_EQ(dept->spdPresDept->maxRows(), 1);
}

TEST_F(PresDeptWindow, TheArrowKeysMoveThroughTheUnitsAndStopAtEitherEnd)
{
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    addUnit(QStringLiteral("U2"), QStringLiteral("东京大学"), QStringLiteral("1"));
    // Kind 7 lies outside the three known ones, 0 to 2; the end of the test shows what becomes of
    // it.
    addUnit(QStringLiteral("U3"), QStringLiteral("国家图书馆"), QStringLiteral("7"));
    openDept();
    // Gives the grid the focus, since pressKey() names no widget.
    clickCell(dept->spdPresDept, 1, 1);
    const struct
    {
        Qt::Key key;
        const char *unit;
        int row;
    } steps[] = { { Qt::Key_Up, "U1/中华书局", 1 }, { Qt::Key_Down, "U2/东京大学", 2 },
        { Qt::Key_Down, "U3/国家图书馆", 3 }, { Qt::Key_Down, "U3/国家图书馆", 3 },
        { Qt::Key_Up, "U2/东京大学", 2 } };
    // Up on row 1 and the third Down, on row 3, must change nothing. The last Up shows that the
    // extra Down was not counted, as it leads from 3 to 2.
    for (const auto &s : steps) {
        pressKey(s.key);
        searchtest::settle();
        EXPECT_EQ(shownUnit(), QString::fromUtf8(s.unit));
        EXPECT_EQ(dept->currentRow(), s.row);
        EXPECT_EQ(dept->spdPresDept->selectedRows(), QList<int> { s.row });
    }
    pressKey(Qt::Key_Down);
    // a kind the window does not know reads as a gift partner
    EXPECT_EQ(dept->cboInoutFlag->currentText(), "赠送对象");
    EXPECT_EQ(dept->spdPresDept->text(16, 3), "赠送对象");
    // Showing the substitute kind must not count as a change by the worker.
    EXPECT_FALSE(dept->cmdOk->isEnabled());
}

TEST_F(PresDeptWindow, TheListPrintsWithItsTotalLine)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("units.pdf"));
    openDept();
    EXPECT_FALSE(printThroughPreview(dept->cmdPrint, pdf).opened) << "an empty list prints nothing";
    delete dept.data();
    addUnit(QStringLiteral("U1"), QStringLiteral("中华书局"), QStringLiteral("0"));
    addUnit(QStringLiteral("U2"), QStringLiteral("东京大学"), QStringLiteral("1"));
    addUnit(QStringLiteral("U3"), QStringLiteral("国家图书馆"), QStringLiteral("2"));
    openDept();
    const PreviewPrinted printed = printThroughPreview(dept->cmdPrint, pdf);
    ASSERT_TRUE(printed.opened);
    // The total is the number of units in the list, three here, whatever their kinds.
    EXPECT_EQ(printed.footer, QStringLiteral("赠送单位总计： 3 个"));
    ASSERT_TRUE(printed.ok);
    const QString text = pdfText(pdf);
    for (const char *expected : { "赠换单位", "单位名称", "赠交性质", "U1", "U2", "U3", "中华书局",
             "东京大学", "赠送对象", "交换对象", "赠送单位总计： 3 个" })
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The temporary directory and its files vanish at the end of the test; with SERIALS_PRES_PDF
    // set, a copy is kept at that path.
    if (const QByteArray keep = qgetenv("SERIALS_PRES_PDF"); !keep.isEmpty()) {
        // QFile::copy() does not overwrite, so an older copy has to go first.
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
    }
}

TEST_F(PresDeptWindow, TheMainWindowOpensTheWindowAfterItsRight)
{
    // This registers frmPresDept and frmPresInList together, so Restore has to take both back.
    LIB_RegisterPresWindows();
    const DbResult oldRight = g_varRight;
    g_varRight = rightsTable({ QStringLiteral("5030") });
    // The destructor also runs when an ASSERT ends the test early, so the next test finds the old
    // rights and no open windows.
    struct Restore
    {
        DbResult right;
        ~Restore()
        {
            g_varRight = right;
            closeLoginWindows();
            LIB_RegisterFeatureWindow(QStringLiteral("frmPresDept"), nullptr);
            LIB_RegisterFeatureWindow(QStringLiteral("frmPresInList"), nullptr);
        }
    } restore { oldRight };
    frmMain *m = frmMain::instance();
    m->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    chooseMenu(m, { "mnuOrd" }, QStringLiteral("mnuNewPresDept"));
    searchtest::settle();
    auto *w = dynamic_cast<frmPresDept *>(LIB_FeatureInstance(QStringLiteral("frmPresDept")));
    ASSERT_TRUE(w) << boxes.texts().join(u'|').toStdString();
    EXPECT_EQ(w->windowTitle(), "赠换单位管理");
    EXPECT_EQ(w->parentWidget(), m) << "owned by the main window";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

} // namespace
