#include "platform/Codec.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "shell/UpdateNotes.h"
#include "shell/frmLastUpdating.h"

#include <QAction>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSig = QStringLiteral("qz.telmos.qk");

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
QString prop(const QString &name, const QString &value)
{
    return QStringLiteral("<property name=\"%1\" value=\"%2\"/>").arg(name, value);
}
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
    EXPECT_TRUE(LoadUpdatings(dir.path() + u'\\', kSig, notes));
    EXPECT_EQ(notes.size(), 3);

    QList<UpdateNote> none;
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
    for (const NoteLine &l : lines)
        out << (l.header ? u'[' + l.cells[0] + u']' : l.cells[subjectCol].section(u'\n', 0, 0));
    return out;
}

TEST(UpdateNoteLines, GroupedLatestFirstAndFlatInReadingOrder)
{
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
    f.close();
    frmLastUpdating w;
    w.m_LoadPath = dir.path();
    w.m_Signature = kSig;
    w.Form_Load();
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral(" - 最新更新")));
    ASSERT_EQ(w.vsUpdating->rows(), 4);
    EXPECT_EQ(w.vsUpdating->textMatrix(1, 1), QStringLiteral("2024-05"));
    EXPECT_EQ(w.vsUpdating->textMatrix(2, 1), QStringLiteral("记到\n  说明"));
    w.toggleGroup(1);
    EXPECT_TRUE(w.vsUpdating->rowHidden(2));
    EXPECT_TRUE(w.vsUpdating->rowHidden(3));
    w.toggleGroup(1);
    EXPECT_FALSE(w.vsUpdating->rowHidden(2));
    w.mnuDisplayByGroup->trigger();
    EXPECT_EQ(w.mode(), 2);
    EXPECT_EQ(w.vsUpdating->rows(), 3);
    w.mnuDisplayByGroup->trigger();
    EXPECT_EQ(w.mode(), 0);

    for (int i = 0; i < 14; ++i)
        w.mnuFontZoomIn->trigger();
    EXPECT_EQ(w.fontSize(), 15.0);
    for (int i = 0; i < 20; ++i)
        w.mnuFontZoomOut->trigger();
    EXPECT_EQ(w.fontSize(), 8.0);
    w.mnuDisplayByCatalog->trigger();
    EXPECT_EQ(w.mode(), 1);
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
    qputenv("SERIALS_HOME", saved);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.shown()[0].text.contains(QStringLiteral("Update/连续出版物")));
}

} // namespace
