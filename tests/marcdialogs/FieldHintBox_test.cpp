// The field hint box: what it shows of the field descriptions, how it follows the worksheet's
// field, and where its Help button leads.
#include "foundation/WindowHelpers.h"
#include "marc/CataBaseParam.h"
#include "marc/dialogs/FieldHint.h"
#include "marc/dialogs/frmBMHint.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Rows = QVector<QStringList>;

// Description lines as the files hold them: kind 0 CN MARC, kind 1 MARC 21.
const char *const kCnLines[] = {
    "001,记录标识号,,10,",
    "011,国际标准连续出版物号,,01,##,##,a00ISSN,y01注销的ISSN,",
    "110,编码数据字段：连续出版物,,20,##,##,a20连续出版物编码数据,",
    "200,题名与责任说明,T,11,1_题名检索意义,__,a11正题名,f01第一责任说明,",
    "9,本地字段,,x1,,,ax?未知,",
    "011,重复的描述,,11,",
};
// The description of kind 1 holds 245 alone, which lets the tests use 200, 001 and 856 as tags
// unknown to that kind.
const char *const kUsLines[] = {
    "245,Title statement,,01,Title added entry,Nonfiling characters,a10Title,c00Statement of responsibility,",
};

// Gives each test the same field descriptions in the global tables and default Help addresses, and
// clears both away afterwards. The hint box is a single shared instance, so it is unloaded too;
// otherwise rows and field would carry over into the next test.
class FieldDescriptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fill(0, kCnLines, std::size(kCnLines));
        fill(1, kUsLines, std::size(kUsLines));
        // Kinds 2 and 3 are left without descriptions on purpose, for the cases where a lookup
        // must find nothing.
        g_intFieldInfoCnt[2] = g_intFieldInfoCnt[3] = 0;
        LIB_UserSettings()->remove(QStringLiteral("Online"));
    }
    void TearDown() override
    {
        frmBMHint::unload();
        // Setting the counts to zero is enough to empty the tables for lookups, though the slots
        // keep their old contents.
        for (int &count : g_intFieldInfoCnt)
            count = 0;
        LIB_UserSettings()->remove(QStringLiteral("Online"));
    }
    static void fill(int kind, const char *const *lines, size_t n)
    {
        for (size_t i = 0; i < n; ++i) {
            QString error;
            // A fatal assertion leaves only this function. The count is set after the loop, so a
            // line that does not parse leaves the kind without a new count.
            ASSERT_TRUE(LIB_ParseFieldInfoLine(QString::fromUtf8(lines[i]), g_udtFieldInfo[kind][i], error))
                << lines[i] << " " << error.toStdString();
        }
        g_intFieldInfoCnt[kind] = int(n);
    }
};

TEST_F(FieldDescriptions, TheFirstFieldWithExactlyTheTag)
{
    // Of the two descriptions for 011, in slots 1 and 5, the first one wins. Tags compare at their
    // full width of three: the line for 9 is stored padded with two blanks, so 9 alone is not
    // found, and neither is 200 with a blank before or after it. An empty tag and the kinds -1 and
    // 4 give -1 as well.
    const struct
    {
        int kind;
        const char *tag;
        int index;
    } cases[] = {
        { 0, "001", 0 },
        { 0, "011", 1 },
        { 0, "200", 3 },
        { 0, "9  ", 4 },
        { 1, "245", 0 },
        { 0, "9", -1 },
        { 0, " 200", -1 },
        { 0, "200 ", -1 },
        { 0, "245", -1 },
        { 1, "200", -1 },
        { 2, "001", -1 },
        { 3, "001", -1 },
        { 4, "001", -1 },
        { -1, "001", -1 },
        { 0, "", -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(intFindFieldInfo(c.kind, QString::fromUtf8(c.tag)), c.index) << c.kind << " " << c.tag;

    // slots beyond the count are not searched, whatever they hold
    g_intFieldInfoCnt[0] = 3;
    // 200 sits in slot 3, while a count of 3 covers slots 0 to 2.
    EXPECT_EQ(intFindFieldInfo(0, QStringLiteral("200")), -1);
}

TEST_F(FieldDescriptions, RowsOfAField)
{
    // The rows are the field itself, the two indicators and then the subfields, with the columns
    // tag, name, required and repeatable. The two flags stand together in the description: 01 for
    // field 011 gives N and Y. In a subfield they follow its letter, so a20 is subfield a with
    // flags 2 and 0, which show as N and N, while the field flags 20 of 110 show as Y and N.
    const struct
    {
        int kind;
        const char *tag;
        Rows rows;
    } cases[] = {
        { 0, "001", { { "001", "记录标识号", "Y", "N" }, { "指1", "", "", "" }, { "指2", "", "", "" } } },
        { 0, "011",
            { { "011", "国际标准连续出版物号", "N", "Y" }, { "指1", "##", "", "" }, { "指2", "##", "", "" },
                { "a", "ISSN", "N", "N" }, { "y", "注销的ISSN", "N", "Y" } } },
        // a field flag counts for any digit but 0, a subfield flag only for 1
        { 0, "110",
            { { "110", "编码数据字段：连续出版物", "Y", "N" }, { "指1", "##", "", "" },
                { "指2", "##", "", "" }, { "a", "连续出版物编码数据", "N", "N" } } },
        { 0, "200",
            { { "200", "题名与责任说明", "Y", "Y" }, { "指1", "1_题名检索意义", "", "" },
                { "指2", "__", "", "" }, { "a", "正题名", "Y", "Y" }, { "f", "第一责任说明", "N", "Y" } } },
        // flags that are no digits show as unknown
        { 0, "9  ",
            { { "9  ", "本地字段", "?", "Y" }, { "指1", "", "", "" }, { "指2", "", "", "" },
                { "a", "未知", "?", "?" } } },
        { 1, "245",
            { { "245", "Title statement", "N", "Y" }, { "指1", "Title added entry", "", "" },
                { "指2", "Nonfiling characters", "", "" }, { "a", "Title", "Y", "N" },
                { "c", "Statement of responsibility", "N", "N" } } },
    };
    for (const auto &c : cases) {
        const QString tag = QString::fromUtf8(c.tag);
        const int i = intFindFieldInfo(c.kind, tag);
        // The index is used on the table in the next statement, so a tag that is not found has to
        // end the test here.
        ASSERT_GE(i, 0) << c.tag;
        EXPECT_EQ(FieldHintRows(g_udtFieldInfo[c.kind][i], tag), c.rows) << c.tag;
    }
}

TEST_F(FieldDescriptions, HelpAddressesTakeOnlyTheDigitsOfATag)
{
    const QString cn = QStringLiteral("https://cnmarc.example.org/CALIS/lhml/lhml.asp?fid=");
    const QString us = QStringLiteral("https://www.loc.gov/marc/bibliographic/bd");
    // Kinds 0, 2 and 3 each lead to one fixed page whatever the tag is. Only kind 1 puts the tag
    // into the address, and just its ASCII digits: 2/../4?5#x leaves 245, so slashes and question
    // marks cannot change the path. A tag without digits, such as HDR, leaves bd.html.
    const struct
    {
        int kind;
        const char *tag;
        QString url;
    } cases[] = {
        { 0, "200", cn + "FA0307&class=2" },
        { 0, "", cn + "FA0307&class=2" },
        { 1, "245", us + "245.html" },
        { 1, "1  ", us + "1.html" },
        { 1, "HDR", us + ".html" },
        { 1, "2/../4?5#x", us + "245.html" },
        { 1, "０１２", us + ".html" }, // digits of other scripts are no tag digits
        { 2, "200", cn + "FA0310&class=2" },
        { 3, "200", cn + "FA0321&class=2" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldHelpUrl(c.kind, QString::fromUtf8(c.tag)).toString(), c.url) << c.kind << " " << c.tag;

    // the sites are settings; a trailing slash is dropped
    auto store = LIB_UserSettings();
    // The first value ends in a slash and the second has blanks around it. Both must go before the
    // path is appended, or the address would hold a double slash or a blank.
    store->setValue(QStringLiteral("Online/UsMarcSite"), QStringLiteral("http://formats.local/"));
    store->setValue(QStringLiteral("Online/CnMarcSite"), QStringLiteral(" http://cn.local "));
    // Writes the values out before FieldHelpUrl is asked for addresses that depend on them.
    store->sync();
    EXPECT_EQ(FieldHelpUrl(1, QStringLiteral("022")).toString(),
        QStringLiteral("http://formats.local/marc/bibliographic/bd022.html"));
    EXPECT_EQ(FieldHelpUrl(0, QStringLiteral("022")).toString(),
        QStringLiteral("http://cn.local/CALIS/lhml/lhml.asp?fid=FA0307&class=2"));
}

// Takes the addresses that the desktop's browser would be asked to open.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its name, "open", through the meta-object system. That is why the
    // class needs Q_OBJECT, the method must be a slot, and the moc file is included at the end.
    BrowserStandIn()
    {
        for (const char *scheme : { "http", "https" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Handlers are registered for the whole process, so they are removed when the test's local
    // object goes out of scope.
    ~BrowserStandIn() override
    {
        for (const char *scheme : { "http", "https" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Addresses stay in the order they were opened, so a test can check the count first and then
    // the newest entry.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Adds ways to read and operate the visible box. The helpers ask frmBMHint::instance() anew on
// each call and keep no pointer, so they also work after a test has unloaded the box and a new one
// was made.
class HintBox : public FieldDescriptions
{
protected:
    // Reads the text back from the list widget, so the tests compare what the user sees and not
    // the data it was filled from.
    static Rows shownRows()
    {
        Rows rows;
        QTreeWidget *list = frmBMHint::instance()->lsvFieldInfo;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row.append(list->topLevelItem(i)->text(c));
            rows.append(row);
        }
        return rows;
    }
    static QString shownName() { return frmBMHint::instance()->lblFieldName->text(); }
    static QStringList tagsShown()
    {
        QStringList tags;
        for (const QStringList &row : shownRows())
            tags.append(row[0]);
        return tags;
    }
    // Mouse and key events are sent only once the window is active. The wait runs the event loop
    // and gives false on timeout, so callers wrap it in ASSERT_TRUE.
    static bool waitShown()
    {
        frmBMHint *box = frmBMHint::instance();
        box->activateWindow();
        return QTest::qWaitForWindowActive(box);
    }
    static void clickTool(QAction *action)
    {
        QWidget *button = frmBMHint::instance()->tbStandard->widgetForAction(action);
        // An action that is not on the tool bar has no widget. The assertion leaves only this
        // helper, so the calling test goes on to its own checks.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Lets events posted by the click be handled before the caller looks at the box.
        QCoreApplication::processEvents();
    }
};

TEST_F(HintBox, LooksAsAHintBoxAboveTheOtherWindows)
{
    frmBMHint *box = frmBMHint::instance();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("编目提示框"));
    // With no parent the box is a window of its own, and being non-modal it leaves the worksheet
    // usable while it stays on top.
    EXPECT_TRUE(box->isWindow());
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(box->isModal());
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers.append(box->lsvFieldInfo->headerItem()->text(c));
    EXPECT_EQ(headers, (QStringList { "", "字段名", "必备", "重复" }));
    QStringList tools;
    // The names are collected in tool bar order, so a changed order fails as well as a missing
    // button.
    for (QAction *a : box->tbStandard->actions())
        tools.append(a->objectName());
    EXPECT_EQ(tools, (QStringList { "Help", "Close" }));
}

TEST_F(HintBox, F1ShowsTheCurrentFieldAndTheBoxFollowsTheCaret)
{
    // The box is hidden at this point, so the toggle fills and shows it.
    LIB_ToggleFieldHint(0, QStringLiteral("200"));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(shownName(), QStringLiteral("题名与责任说明"));
    EXPECT_EQ(tagsShown(), (QStringList { "200", "指1", "指2", "a", "f" }));

    // the caret moves to another field
    LIB_FollowFieldHint(0, QStringLiteral("011"));
    EXPECT_EQ(shownName(), QStringLiteral("国际标准连续出版物号"));
    EXPECT_EQ(tagsShown(), (QStringList { "011", "指1", "指2", "a", "y" }));
    // Rows 1 and 2 are the indicators and subfields start at row 3, which makes row 4 the second
    // subfield, y.
    EXPECT_EQ(shownRows()[4], (QStringList { "y", "注销的ISSN", "N", "Y" }));

    // a field without subfields: its row and the two indicator rows only
    LIB_FollowFieldHint(0, QStringLiteral("001"));
    EXPECT_EQ(shownRows(),
        (Rows { { "001", "记录标识号", "Y", "N" }, { "指1", "", "", "" }, { "指2", "", "", "" } }));

    // a tag without a description, and any tag of a kind without descriptions, change nothing
    for (const auto &[kind, tag] : { std::pair { 0, "999" }, { 2, "001" }, { 3, "001" }, { 1, "001" } }) {
        // 999 is in no description, kinds 2 and 3 have none, and kind 1 knows only 245, so no
        // lookup here succeeds and the rows of 001 must remain.
        LIB_FollowFieldHint(kind, QString::fromLatin1(tag));
        EXPECT_EQ(shownName(), QStringLiteral("记录标识号")) << kind << tag;
        EXPECT_EQ(tagsShown(), (QStringList { "001", "指1", "指2" })) << kind << tag;
    }

    // F1 a second time in the worksheet hides the box; moving the caret then does not refill it
    LIB_ToggleFieldHint(0, QStringLiteral("001"));
    EXPECT_FALSE(frmBMHint::instance()->isVisible());
    LIB_FollowFieldHint(0, QStringLiteral("200"));
    EXPECT_EQ(tagsShown(), (QStringList { "001", "指1", "指2" }));
    // The remembered field stays as well as the rows, so following the caret has no effect on a
    // hidden box.
    EXPECT_EQ(frmBMHint::instance()->field(), QStringLiteral("001"));
    // the next F1 fills it for the field the caret is on
    LIB_ToggleFieldHint(0, QStringLiteral("110"));
    ASSERT_TRUE(waitShown());
    EXPECT_EQ(tagsShown(), (QStringList { "110", "指1", "指2", "a" }));
}

TEST_F(HintBox, F1AndCloseInTheBoxHideIt)
{
    LIB_ToggleFieldHint(1, QStringLiteral("245"));
    ASSERT_TRUE(waitShown());
    frmBMHint *box = frmBMHint::instance();
    // Focus goes to the list so that F1 arrives at a child widget. The box must react to the key
    // there too, not only when it has the focus itself.
    box->lsvFieldInfo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box->lsvFieldInfo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_FALSE(box->isVisible());
    // Hiding does not unload the box, so the pointer taken above stays good for the rest of the
    // test.
    EXPECT_TRUE(frmBMHint::isLoaded());

    LIB_ToggleFieldHint(1, QStringLiteral("245"));
    ASSERT_TRUE(waitShown());
    // The row count checked after closing is 5: the field 245, two indicators and the subfields a
    // and c.
    clickTool(box->actClose);
    EXPECT_FALSE(box->isVisible());
    // hidden, it keeps what it showed
    EXPECT_EQ(box->lsvFieldInfo->topLevelItemCount(), 5);
}

TEST_F(HintBox, HelpOpensThePageOfTheLastFieldAndHidesTheBox)
{
    BrowserStandIn browser;
    // before any field: the CN MARC page
    frmBMHint::instance()->show();
    ASSERT_TRUE(waitShown());
    clickTool(frmBMHint::instance()->actHelp);
    ASSERT_EQ(browser.opened.size(), 1);
    // A box that has followed no field yet acts as kind 0 with an empty tag.
    EXPECT_EQ(browser.opened[0], FieldHelpUrl(0, QString()));
    EXPECT_FALSE(frmBMHint::instance()->isVisible());

    // a MARC 21 tag without a description keeps the old rows, and Help opens its page
    LIB_ToggleFieldHint(0, QStringLiteral("200"));
    ASSERT_TRUE(waitShown());
    // The lookup for 856 fails and the rows stay, but kind and tag are still remembered. Help goes
    // by these and not by the rows, so it opens the page for 856 while 200 is on display.
    LIB_FollowFieldHint(1, QStringLiteral("856"));
    EXPECT_EQ(shownName(), QStringLiteral("题名与责任说明"));
    clickTool(frmBMHint::instance()->actHelp);
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(
        browser.opened[1].toString(), QStringLiteral("https://www.loc.gov/marc/bibliographic/bd856.html"));

    // the same after the box was unloaded and made anew: its state starts empty
    frmBMHint::unload();
    // Unloading destroyed the old box, so this toggle builds and fills a new one, whose Help must
    // know the new field.
    LIB_ToggleFieldHint(1, QStringLiteral("245"));
    ASSERT_TRUE(waitShown());
    clickTool(frmBMHint::instance()->actHelp);
    ASSERT_EQ(browser.opened.size(), 3);
    EXPECT_EQ(
        browser.opened[2].toString(), QStringLiteral("https://www.loc.gov/marc/bibliographic/bd245.html"));
}

TEST_F(HintBox, ABrowserThatDoesNotStartIsReportedAndTheBoxStays)
{
    // Records the message boxes shown during its life, so it must exist before the click that
    // raises one.
    platform::MessageBoxAnswerer answerer;
    // an address no handler of the desktop takes
    LIB_UserSettings()->setValue(QStringLiteral("Online/CnMarcSite"), QStringLiteral("nosuchscheme://docs"));
    LIB_ToggleFieldHint(0, QStringLiteral("200"));
    ASSERT_TRUE(waitShown());
    clickTool(frmBMHint::instance()->actHelp);
    // Checked as fatal because the next statement reads the first text.
    ASSERT_EQ(answerer.shown().size(), 1);
    EXPECT_TRUE(answerer.texts()[0].contains(QStringLiteral("nosuchscheme://docs/CALIS/lhml/lhml.asp")))
        << answerer.texts()[0].toStdString();
    // Only a successful start of the browser hides the box. After a failure it stays open and goes
    // on following the caret, as the next two lines show.
    EXPECT_TRUE(frmBMHint::instance()->isVisible());
    LIB_FollowFieldHint(0, QStringLiteral("011"));
    EXPECT_EQ(shownName(), QStringLiteral("国际标准连续出版物号"));
}

} // namespace

#include "FieldHintBox_test.moc"
