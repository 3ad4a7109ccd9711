/*
 * Tests the update notes from the XML file to the clicks in their window. notesOfFile accepts a
 * file by the signature and release time in its properties and gives its items; LoadUpdatings
 * collects them from the files of one folder; noteLines arranges them in groups by release (mode
 * 0), in groups by catalog (1) or as a flat list (2). frmLastUpdating needs its path and signature
 * before Form_Load, which fills the grid. A note's file path sits in a hidden last column, which
 * sorting and moving columns must not separate from the note.
 */
#include "foundation/frmQKLogo.h"
#include "platform/Codec.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "shell/UpdateNotes.h"
#include "shell/WebPages.h"
#include "shell/frmCommonView.h"
#include "shell/frmLastUpdating.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSig = QStringLiteral("qz.telmos.qk");

// The parts go in as they stand, so a test can exchange the first two arguments to put the items
// before the properties.
QByteArray notesXml(
    const QString &properties, const QString &items, const QString &root = QStringLiteral("notes"))
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + root + u'>' + properties + items
        + QStringLiteral("</") + root + u'>')
        .toUtf8();
}

QString props(const QString &inner)
{
    return QStringLiteral("<properties>") + inner + QStringLiteral("</properties>");
}
// Name and value are not escaped, so a quote or an ampersand in them would break the XML.
QString prop(const QString &name, const QString &value)
{
    return QStringLiteral("<property name=\"%1\" value=\"%2\"/>").arg(name, value);
}
// Has to stay below kSig, which it uses when the program starts: constants of one source file are
// initialised in the order they are written.
const QString kSigned
    = prop(QStringLiteral("数字签名"), kSig) + prop(QStringLiteral("发布时间"), QStringLiteral("2024-05"));
const QString kItem = QStringLiteral(
    "<item subject=\"记到\" catalog=\"新增\" date=\"2024-05-01\" level=\"1\" descript=\"说明\"/>");

TEST(UpdateNotesFile, WhichFilesAndItemsAreRead)
{
    struct Case
    {
        const char *what;
        QByteArray xml;
        int notes;
    };
    // Items count when the first properties element holds the signature and a release time is
    // given. Element names may differ in letter case and the properties may follow the items, but
    // a property's name must match to the blank, and an item inside another element is not read.
    // Broken XML and an external entity give no notes rather than a part of them.
    const QList<Case> cases {
        { "signed with a release time", notesXml(props(kSigned), kItem + kItem), 2 },
        { "properties after the items", notesXml(kItem, props(kSigned)), 1 },
        { "other letter cases",
            notesXml(QStringLiteral("<PROPERTIES>") + kSigned + QStringLiteral("</PROPERTIES>"),
                QStringLiteral("<ITEM Subject=\"x\"/>")),
            1 },
        { "wrong signature", notesXml(props(prop("数字签名", "other") + prop("发布时间", "2024")), kItem),
            0 },
        { "signature only in the second properties",
            notesXml(props(prop("发布时间", "2024")) + props(kSigned), kItem), 0 },
        { "a different signature after the matching one stops the walk",
            notesXml(props(prop("数字签名", kSig) + prop("数字签名", "x") + prop("发布时间", "2024")), kItem),
            0 },
        { "no release time", notesXml(props(prop("数字签名", kSig)), kItem), 0 },
        { "property name with a trailing blank",
            notesXml(props(prop("数字签名 ", kSig) + prop("发布时间", "2024")), kItem), 0 },
        { "nested item",
            notesXml(props(kSigned), QStringLiteral("<group>") + kItem + QStringLiteral("</group>")), 0 },
        { "no properties", notesXml(QString(), kItem), 0 },
        { "not XML", QByteArray("<notes><item"), 0 },
        { "external entity",
            QByteArray("<?xml version=\"1.0\"?><!DOCTYPE notes [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                       "<notes><properties>")
                + kSigned.toUtf8() + "</properties><item subject=\"&x;\"/></notes>",
            0 },
    };
    for (const Case &k : cases)
        EXPECT_EQ(notesOfFile(k.xml, QStringLiteral("f.xml"), kSig).size(), k.notes) << k.what;

    // The release time comes from the properties and the path from the caller; the other five
    // fields are attributes of the item.
    const QList<UpdateNote> n
        = notesOfFile(notesXml(props(kSigned), kItem), QStringLiteral("/x/f.xml"), kSig);
    ASSERT_EQ(n.size(), 1);
    EXPECT_EQ(n[0].releaseTime, QStringLiteral("2024-05"));
    EXPECT_EQ(n[0].file, QStringLiteral("/x/f.xml"));
    EXPECT_EQ(n[0].subject, QStringLiteral("记到"));
    EXPECT_EQ(n[0].catalog, QStringLiteral("新增"));
    EXPECT_EQ(n[0].date, QStringLiteral("2024-05-01"));
    EXPECT_EQ(n[0].level, QStringLiteral("1"));
    EXPECT_EQ(n[0].descript, QStringLiteral("说明"));
}

TEST(UpdateNotesFile, TheDeclaredCodePageIsHonoured)
{
    const QString body = QStringLiteral("<notes>") + props(kSigned) + kItem + QStringLiteral("</notes>");
    // The declaration is plain ASCII and has the same bytes in both encodings, so only the body is
    // converted. Read as UTF-8, the Chinese property names would not match and the file would give
    // no notes.
    const QByteArray gbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>" + codec::toGbk(body);
    const QList<UpdateNote> n = notesOfFile(gbk, QStringLiteral("g.xml"), kSig);
    ASSERT_EQ(n.size(), 1);
    EXPECT_EQ(n[0].subject, QStringLiteral("记到"));
}

TEST(UpdateNotesFolder, ReadsEveryFileOfTheFolderOnly)
{
    QTemporaryDir dir;
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(dir.filePath(QStringLiteral("a.xml")), notesXml(props(kSigned), kItem));
    write(dir.filePath(QStringLiteral("notes.txt")), notesXml(props(kSigned), kItem + kItem));
    write(dir.filePath(QStringLiteral("broken")), "nothing");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    write(dir.filePath(QStringLiteral("sub/c.xml")), notesXml(props(kSigned), kItem));
    QList<UpdateNote> notes;
    // The path may end in a backslash. The three notes are one from a.xml and two from notes.txt:
    // the extension does not matter, broken adds none and the subfolder is not entered.
    EXPECT_TRUE(LoadUpdatings(dir.path() + u'\\', kSig, notes));
    EXPECT_EQ(notes.size(), 3);

    QList<UpdateNote> none;
    // A missing folder gives false, whereas the file without XML above did not.
    EXPECT_FALSE(LoadUpdatings(dir.filePath(QStringLiteral("missing")), kSig, none));
    EXPECT_TRUE(none.isEmpty());
}

} // namespace

namespace {

UpdateNote note(const char *release, const char *catalog, const char *subject)
{
    UpdateNote n;
    n.releaseTime = QString::fromUtf8(release);
    n.catalog = QString::fromUtf8(catalog);
    n.subject = QString::fromUtf8(subject);
    return n;
}

// The lines as "key" for headers and the subject for notes.
QStringList shape(const QList<NoteLine> &lines, int subjectCol)
{
    QStringList out;
    // A note's cell can hold the description on a second line, so just the part before the first
    // line break is compared.
    for (const NoteLine &l : lines)
        out << (l.header ? u'[' + l.cells[0] + u']' : l.cells[subjectCol].section(u'\n', 0, 0));
    return out;
}

TEST(UpdateNoteLines, GroupedLatestFirstAndFlatInReadingOrder)
{
    // Groups appear in the order in which their keys are first met, and inside a group the note
    // read last stands first. By release, a and c share 2024-05, so c comes before a; the empty
    // release is a group of its own. The flat list keeps the reading order and has the subject in
    // column 1, since the release takes column 0.
    const QList<UpdateNote> notes { note("2024-05", "新增", "a"), note("2024-06", "修正", "b"),
        note("2024-05", "修正", "c"), note("", "新增", "d") };
    EXPECT_EQ(
        shape(noteLines(notes, 0), 0), QStringList({ "[2024-05]", "c", "a", "[2024-06]", "b", "[]", "d" }));
    EXPECT_EQ(shape(noteLines(notes, 1), 0), QStringList({ "[新增]", "d", "a", "[修正]", "c", "b" }));
    EXPECT_EQ(shape(noteLines(notes, 2), 1), QStringList({ "a", "b", "c", "d" }));
    EXPECT_EQ(noteLines(notes, 2)[0].cells[0], QStringLiteral("2024-05"));
}

TEST(UpdateNotesWindow, ListsTheFolderAndCollapsesAGroup)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("n.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(notesXml(props(kSigned), kItem + kItem));
    // Closing writes out the buffer; before that, Form_Load could find an empty file.
    f.close();
    frmLastUpdating w;
    w.m_LoadPath = dir.path();
    w.m_Signature = kSig;
    w.Form_Load();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - 最新更新")));
    // One heading, one group line and two notes. The grid puts a picture column first, so cell 0
    // of a group line from noteLines is column 1 here.
    ASSERT_EQ(w.vsUpdating->rows(), 4);
    EXPECT_EQ(w.vsUpdating->textMatrix(1, 1), QStringLiteral("2024-05"));
    EXPECT_EQ(w.vsUpdating->textMatrix(2, 1), QStringLiteral("记到\n  说明"));
    w.toggleGroup(1);
    EXPECT_TRUE(w.vsUpdating->rowHidden(2));
    EXPECT_TRUE(w.vsUpdating->rowHidden(3));
    w.toggleGroup(1);
    EXPECT_FALSE(w.vsUpdating->rowHidden(2));
    // The same command switches both ways: to the flat list, where the group line goes and three
    // rows are left, and back to the groups.
    w.mnuDisplayByGroup->trigger();
    EXPECT_EQ(w.mode(), 2);
    EXPECT_EQ(w.vsUpdating->rows(), 3);
    w.mnuDisplayByGroup->trigger();
    EXPECT_EQ(w.mode(), 0);

    // More steps than there are sizes, to run into the limits: 15 here and 8 below.
    for (int i = 0; i < 14; ++i)
        w.mnuFontZoomIn->trigger();
    EXPECT_EQ(w.fontSize(), 15.0);
    for (int i = 0; i < 20; ++i)
        w.mnuFontZoomOut->trigger();
    EXPECT_EQ(w.fontSize(), 8.0);
    w.mnuDisplayByCatalog->trigger();
    EXPECT_EQ(w.mode(), 1);
    // Choosing another arrangement also put the font back from 8 to 9.
    EXPECT_EQ(w.fontSize(), 9.0);

    frmLastUpdating empty;
    empty.m_LoadPath = dir.filePath(QStringLiteral("missing"));
    empty.Form_Load();
    EXPECT_EQ(empty.vsUpdating->rows(), 1);
}

} // namespace

namespace {

TEST(UpdateNotesWindow, NoNotesFileGivesAMessageAndNoWindow)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("SERIALS_HOME");
    qputenv("SERIALS_HOME", dir.path().toUtf8() + '/');
    platform::MessageBoxAnswerer answers;
    showUpdateNotes(nullptr);
    // Put back before the checks: a failing ASSERT returns at once and would leave later tests
    // with a deleted folder.
    qputenv("SERIALS_HOME", saved);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("Update/连续出版物")));
}

// The about face's link opens the notes of the program folder.
TEST(UpdateNotesWindow, TheAboutFacesLinkOpensTheNotes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Update/连续出版物")));
    QFile f(dir.filePath(QStringLiteral("Update/连续出版物/a.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(notesXml(props(kSigned), kItem));
    f.close();
    const QByteArray saved = qgetenv("SERIALS_HOME");
    qputenv("SERIALS_HOME", dir.path().toUtf8() + '/');
    LIB_InstallAboutViewers();
    frmQKLogo *logo = frmQKLogo::instance();
    logo->SetMode(QStringLiteral("关于"));
    // The logo window is one shared instance that an earlier test may have left shown, where
    // show() alone would not make it the active window again.
    logo->show();
    logo->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(logo));
    // -1 tells a viewer that did not open from one that opened without notes.
    int notes = -1;
    // Set before the click, which returns only after the viewer has closed; the timer runs in the
    // viewer's own event loop, and reject ends that loop.
    QTimer::singleShot(0, [&notes] {
        auto *view = qobject_cast<frmLastUpdating *>(QApplication::activeModalWidget());
        if (!view)
            return;
        notes = int(view->notes().size());
        view->reject();
    });
    // Should a message box come up instead of the viewer, this answers it, and the test fails with
    // its text rather than waiting.
    platform::MessageBoxAnswerer answers;
    QTest::mouseClick(logo->lblViewUpdate, Qt::LeftButton);
    qputenv("SERIALS_HOME", saved);
    logo->close();
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(notes, 1) << "the viewer opened with the one note";
}

} // namespace

namespace {

// Three files: two releases of 2024-05 and one of 2024-06, each with its own subjects.
class UpdateNotesLook : public ::testing::Test
{
protected:
    // Two files give three notes: a.xml has 乙 of 2024-05, b.xml has 甲 and 丙 of 2024-06. By date
    // they run 乙, 甲, 丙 and by level 甲, 乙, 丙, so a sort by the wrong column shows.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("a.xml", "2024-05", { { "乙", "新增", "2024-05-02", "2" } });
        write(
            "b.xml", "2024-06", { { "甲", "修正", "2024-06-01", "1" }, { "丙", "新增", "2024-06-03", "3" } });
        w.m_LoadPath = dir.path();
        w.m_Signature = kSig;
        w.Form_Load();
        w.resize(800, 500);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The hook records the address in opened. It holds a pointer to the fixture, which lives
        // for one test, so TearDown has to remove it.
        LIB_SetWebPageHook([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override { LIB_SetWebPageHook({}); }

    // An item is a list of four texts: subject, catalog, date and level. Name and release are read
    // as Latin-1 and so must be plain ASCII; Chinese text belongs in the items.
    void write(const char *name, const char *release, const QList<QStringList> &items)
    {
        QString xml;
        for (const QStringList &i : items)
            xml += QStringLiteral(
                "<item subject=\"%1\" catalog=\"%2\" date=\"%3\" level=\"%4\" descript=\"d\"/>")
                       .arg(i[0], i[1], i[2], i[3]);
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(notesXml(props(prop(QStringLiteral("数字签名"), kSig)
                             + prop(QStringLiteral("发布时间"), QString::fromLatin1(release))),
            xml));
    }
    // The fixed heading row has a view of its own, so positions and mouse events must go to the
    // view that holds the row.
    QTableView *viewOf(int row) const
    {
        FlexGrid *g = w.vsUpdating;
        return row < g->fixedRows() ? g->fixedRowsView() : static_cast<QTableView *>(g);
    }
    QPoint at(int row, int col) const
    {
        return viewOf(row)->visualRect(w.vsUpdating->flexModel()->index(row, col)).center();
    }
    void click(int row, int col)
    {
        QTest::mouseClick(viewOf(row)->viewport(), Qt::LeftButton, {}, at(row, col));
    }
    void drag(int fromCol, int toCol)
    {
        QWidget *v = viewOf(0)->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, at(0, fromCol));
        QTest::mouseMove(v, at(0, toCol));
        QTest::mouseRelease(v, Qt::LeftButton, {}, at(0, toCol));
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < w.vsUpdating->rows(); ++r)
            out << w.vsUpdating->textMatrix(r, col).section(u'\n', 0, 0);
        return out;
    }
    // the first line whose content column starts with the text (a group's key, a subject)
    int lineOf(const QString &text) const
    {
        // Column 1 holds group keys and subjects while the notes are grouped; the flat list has
        // its subjects in column 2, where this search does not look.
        for (int r = 1; r < w.vsUpdating->rows(); ++r)
            if (w.vsUpdating->textMatrix(r, 1).section(u'\n', 0, 0) == text)
                return r;
        return -1;
    }
    QStringList headings() const
    {
        QStringList out;
        for (int c = 0; c < w.vsUpdating->cols(); ++c)
            out << w.vsUpdating->textMatrix(0, c);
        return out;
    }
    // A menu left open would take the next mouse events for itself. Without an open menu this does
    // nothing.
    void closeMenu()
    {
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
    }

    // Stands before w and is therefore destroyed after it, so the folder outlasts the window that
    // read it.
    QTemporaryDir dir;
    frmLastUpdating w;
    QList<QUrl> opened;
};

TEST_F(UpdateNotesLook, GroupLinesCarryTheirPictureColoursAndRule)
{
    FlexGrid *g = w.vsUpdating;
    EXPECT_EQ(g->cellPicture(0, 0), QStringLiteral("Popup"));
    // the heading row stays in place as the notes scroll, from the first opening on
    EXPECT_EQ(g->fixedRows(), 1);
    EXPECT_EQ(g->fixedCols(), 0);
    EXPECT_EQ(g->look().backSel, QColor(49, 106, 197));
    EXPECT_EQ(g->look().foreSel, QColor(Qt::white));
    EXPECT_EQ(g->look().back, QColor(Qt::white));
    EXPECT_EQ(g->rowHeight(0), 350);
    ASSERT_EQ(g->rows(), 6); // two groups of one and two notes
    const int may = lineOf(QStringLiteral("2024-05")), june = lineOf(QStringLiteral("2024-06"));
    ASSERT_GT(may, 0);
    ASSERT_GT(june, 0);
    for (int row : { may, june }) {
        EXPECT_EQ(g->cellPicture(row, 0), QStringLiteral("Minus")) << row;
        EXPECT_TRUE(g->cellFontBold(row, 1)) << row;
        EXPECT_EQ(g->cellForeColor(row, 2), QColor(55, 104, 185)) << row;
        EXPECT_EQ(g->cellAlignment(row, 1), FlexAlign::LeftCenter) << row;
        const FlexBorder rule = g->cellBorder(row, 0);
        EXPECT_EQ(rule.color, QColor(123, 164, 224)) << row;
        EXPECT_EQ(QList<int>({ rule.left, rule.top, rule.right, rule.bottom }), QList<int>({ 0, 0, 0, 2 }))
            << row;
        EXPECT_EQ(g->rowHeight(row), 350) << row;
        // The rectangle is column, row, width and height: columns 1 to 4 are joined, which leaves
        // out the picture in column 0 and the hidden file in column 5.
        EXPECT_EQ(g->mergedRange(row, 2), QRect(1, row, 4, 1)) << row;
    }
    const int note = lineOf(QStringLiteral("乙"));
    EXPECT_EQ(g->cellPicture(note, 0), QString());
    EXPECT_EQ(g->cellAlignment(note, 1), FlexAlign::LeftTop);
    EXPECT_FALSE(g->cellFontBold(note, 1));

    // the pointer is a hand over group lines only
    QTest::mouseMove(g->viewport(), at(june, 2));
    EXPECT_EQ(g->viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(g->viewport(), at(note, 2));
    EXPECT_EQ(g->viewport()->cursor().shape(), Qt::ArrowCursor);

    // the latest note of a group stands first
    EXPECT_EQ(lineOf(QStringLiteral("丙")), june + 1);
    // b.xml lists 甲 first, so the later entry 丙 has moved above it.
    EXPECT_EQ(lineOf(QStringLiteral("甲")), june + 2);
    // A click on a group line folds its own notes and turns Minus into Plus; the note of the other
    // group stays visible.
    click(june, 0);
    EXPECT_EQ(g->cellPicture(june, 0), QStringLiteral("Plus"));
    EXPECT_TRUE(g->rowHidden(june + 1));
    EXPECT_TRUE(g->rowHidden(june + 2));
    EXPECT_FALSE(g->rowHidden(note));
    click(june, 0);
    EXPECT_EQ(g->cellPicture(june, 0), QStringLiteral("Minus"));
    EXPECT_FALSE(g->rowHidden(june + 1));
}

TEST_F(UpdateNotesLook, F5OpensTheCurrentNotesFileAndNotAGroupLine)
{
    FlexGrid *g = w.vsUpdating;
    click(lineOf(QStringLiteral("丙")), 1);
    EXPECT_TRUE(w.mnnViewInExplorer->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(dir.filePath(QStringLiteral("b.xml"))));
    EXPECT_EQ(g->col(), g->cols() - 1);

    click(lineOf(QStringLiteral("2024-05")), 2);
    // With a group line current the command is off, so F5 does nothing and the count of opened
    // files stays at one.
    EXPECT_FALSE(w.mnnViewInExplorer->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(opened.size(), 1);

    click(lineOf(QStringLiteral("乙")), 2);
    // Triggered without the key, the command opens the file of the line that is now current, a.xml
    // for 乙.
    w.mnnViewInExplorer->trigger();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(dir.filePath(QStringLiteral("a.xml"))));
}

TEST_F(UpdateNotesLook, OnlyTheFlatListSortsByAHeadingClickAndItsFileGoesAlong)
{
    const QStringList grouped = column(1);
    // Sorting while grouped would tear notes from their group lines; a heading click must leave
    // the order alone here.
    click(0, 2);
    EXPECT_EQ(column(1), grouped);

    w.mnuDisplayByGroup->trigger();
    ASSERT_EQ(w.mode(), 2);
    const int fileCol = w.vsUpdating->cols() - 1;
    EXPECT_TRUE(w.vsUpdating->colHidden(fileCol));
    auto fileOf = [&](const QString &subject) {
        // The list from column starts below the heading, so its index 0 is grid row 1. The flat
        // list has the release in column 1 and the subject in column 2.
        const int r = column(2).indexOf(subject) + 1;
        return QFileInfo(w.vsUpdating->textMatrix(r, fileCol)).fileName();
    };
    click(0, 4); // 时间
    EXPECT_EQ(column(2), (QStringList { "乙", "甲", "丙" }));
    click(0, 4);
    EXPECT_EQ(column(2), (QStringList { "丙", "甲", "乙" }));
    click(0, 5); // 级别, a new column starts ascending
    EXPECT_EQ(column(2), (QStringList { "甲", "乙", "丙" }));
    // The hidden cell must move with its row, or the command would open another note's file.
    EXPECT_EQ(fileOf(QStringLiteral("乙")), QStringLiteral("a.xml"));
    EXPECT_EQ(fileOf(QStringLiteral("丙")), QStringLiteral("b.xml"));
    EXPECT_TRUE(w.vsUpdating->colHidden(fileCol));

    // the picture column's heading opens the menu and sorts nothing
    const QStringList before = column(2);
    click(0, 0);
    EXPECT_EQ(QApplication::activePopupWidget(), w.mnuPop);
    closeMenu();
    EXPECT_EQ(column(2), before);
}

TEST_F(UpdateNotesLook, HeadingsMoveByDraggingButThePictureColumnStaysFirst)
{
    EXPECT_EQ(headings(), (QStringList { "", "内容", "分类", "时间", "级别", "" }));
    // 时间 goes from column 3 to 1, and the two columns it passes move one to the right. The cells
    // go with their heading, while the group's key stays in column 1, where lineOf finds it.
    drag(3, 1);
    EXPECT_EQ(headings(), (QStringList { "", "时间", "内容", "分类", "级别", "" }));
    EXPECT_EQ(
        w.vsUpdating->textMatrix(lineOf(QStringLiteral("2024-05")) + 1, 1), QStringLiteral("2024-05-02"));
    // Neither a drag onto the picture column nor one starting there changes the order. Either may
    // bring up the menu, hence closeMenu after each.
    drag(1, 0);
    closeMenu();
    drag(0, 2);
    closeMenu();
    EXPECT_EQ(headings(), (QStringList { "", "时间", "内容", "分类", "级别", "" }));
    // the hidden file column keeps the last place and its files
    EXPECT_TRUE(QFileInfo(w.vsUpdating->textMatrix(2, 5)).fileName().endsWith(QStringLiteral(".xml")));

    // The flat list starts from its own column order, without the move made in the groups: 内容
    // stands at 2 and goes to 4, behind 时间.
    w.mnuDisplayByGroup->trigger();
    drag(2, 4);
    EXPECT_EQ(headings(), (QStringList { "", "发布", "分类", "时间", "内容", "级别", "" }));
}

} // namespace
