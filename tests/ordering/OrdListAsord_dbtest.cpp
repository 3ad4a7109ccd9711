// Subscription-catalogue entries taken into the order list, the review file written and
// read back, the grid's text search and its print table.
#include "OrderCodeTables.h"
#include "OrderTestData.h"

#include "foundation/LibEnv.h"
#include "foundation/OrderListText.h"
#include "marc/MarcStore.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdList.h"
#include "platform/Codec.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"
#include "support/NamedControls.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ordasordtest {

using ordertest::run;
using platform::MessageBoxAnswerer;
using platform::MsgButton;
using platform::MsgButtons;

// Gives the marker "<missing>" when the file cannot be opened, so one comparison can check a
// file's content or its absence. An existing but empty file gives an empty array instead.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Truncates what was there. The file is closed, and so flushed, when f goes out of scope, which
// lets the code under test read it straight after the call. The ASSERT macros leave only this
// function: a caller goes on, though the test is marked as failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Answers the next save dialogs in turn: a path typed over the suggested name and Enter,
// or Escape for an empty path; each dialog's title and suggested file are kept.
struct SaveDialogAnswers
{
    // Filled in the order the dialogs appear, from inside their handlers. The object must
    // therefore outlive the modal calls it answers.
    QStringList titles, suggested;

    // Has to be called before the code that opens the dialog, because a modal dialog blocks its
    // caller until the keys arrive. Each handler deals with one path and hands the rest to a new
    // call; the empty list ends that chain with no handler left waiting.
    void answer(const QStringList &paths)
    {
        if (paths.isEmpty())
            return;
        whenModalShown(QStringLiteral("dlgCommonDialog"), [this, paths](QWidget &dialog) {
            auto *fd = qobject_cast<QFileDialog *>(&dialog);
            // EXPECT rather than ASSERT, with the null check below: even for a dialog of the wrong
            // class the keys must still be sent, or the modal call might not return.
            EXPECT_TRUE(fd);
            titles << dialog.windowTitle();
            if (fd)
                suggested << fd->selectedFiles().value(0);
            // The handler for the next dialog is in place before the keys end this one, so a
            // dialog opened directly afterwards finds its answer. With { old.rev, new.rev } this
            // call passes on { new.rev }.
            answer(paths.mid(1));
            QWidget *focus = QApplication::focusWidget();
            if (paths.first().isEmpty()) {
                QTest::keyClick(focus, Qt::Key_Escape);
                return;
            }
            // Selects the suggested name, so that the typed path replaces it instead of being
            // inserted into it.
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, paths.first());
            QTest::keyClick(focus, Qt::Key_Return);
        });
    }
};

class OrdListAsord : public catalogtest::CatalogueDb
{
protected:
    // Held by pointer so that its life lies between the base class's SetUp and TearDown: created
    // after the one and destroyed before the other.
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    QTemporaryDir dataDir;
    // g_strSysPath is global to the process. The old value is put back in TearDown, since the
    // temporary folder is gone once the fixture is destroyed.
    QString savedDataFolder;
    // The record numbers saveNew returned for the three entries. They form the fourth part of the
    // item keys and the fourth field of a review file line.
    QString recA1, recA2, recA3;

    void SetUp() override
    {
        CatalogueDb::SetUp();
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        ASSERT_TRUE(dataDir.isValid());
        run(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202412')"));
        savedDataFolder = g_strSysPath[6];
        // QTemporaryDir gives its path without a trailing slash, so one is added here. The save
        // dialog's suggested file is expected in this folder.
        g_strSysPath[6] = dataDir.path() + u'/';
        // three entries of P1's catalogue for 2024-12; the second's number in lower case,
        // the third in the second currency and without carrier or frequency
        recA1 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1"),
            QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
        recA2 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("a2"),
            QStringLiteral("大学图书馆学报"), QStringLiteral("1002-1027"));
        recA3 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("增刊3"),
            QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
        // Only the third entry is changed. Its null carrier and frequency exercise the fall-back
        // to a new item's defaults, while the first keeps values that must be carried over.
        run(QStringLiteral("update peri_asord_detl set money_code='0002', carrier_code=null, publ_freq=null, "
                           "kind_no='G25', remark='季度增刊' where asord_no='增刊3'"));
    }
    void TearDown() override
    {
        g_strSysPath[6] = savedDataFolder;
        codes.reset();
        CatalogueDb::TearDown();
    }

    // An order document of P1's catalogue for 2025-01.
    static void openDocument(frmOrdList &list, const QString &publName = QStringLiteral("邮局发行"))
    {
        list.setFormType(2);
        list.setPublCode(QStringLiteral("P1"));
        list.setPublName(publName);
        // The document's period differs from the entries' 202412, so a key with the two periods
        // swapped would fail the comparisons. Code and period are both set before entries go in
        // because the item keys start with them.
        list.setOrdYear(QStringLiteral("202501"));
        list.ClearItems();
    }
    static QString cell(frmOrdList &list, const char *key, int row)
    {
        // Looks the column up by field key, so the tests do not depend on the column order. Rows
        // count from 1; row 0 is the heading.
        return list.spdBookInfo->text(list.lngFieldCol(QString::fromLatin1(key)), row);
    }
    // Reads the grid, not the stored items, and so shows the number as displayed: "a2" appears
    // here as "A2".
    static QStringList numbersShown(frmOrdList &list)
    {
        QStringList out;
        for (int r = 1; r <= list.spdBookInfo->maxRows(); ++r)
            out << cell(list, "AsordNo", r);
        return out;
    }
    // Joins the display text and the stored value so that one comparison covers both: the
    // distributor gives "邮局发行=P1".
    static QString prop(const OrdItem &it, const char *key)
    {
        const ValueItem v = udtGetValueItem(it.Props, QString::fromLatin1(key));
        return v.Text + u'=' + v.Value;
    }
};

} // namespace ordasordtest

using namespace ordasordtest;

TEST_F(OrdListAsord, EntriesTakenInArePendingRedRowsWithTheirSixPartKeys)
{
    frmOrdList list;
    openDocument(list);
    for (const char *no : { "A1", "a2", "增刊3" })
        EXPECT_TRUE(
            list.InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QString::fromUtf8(no)));
    EXPECT_EQ(numbersShown(list), (QStringList { "A1", "A2", "增刊3" }));
    EXPECT_EQ(list.ItemCount(), 3);
    // The corner cell shows the number of items, which must agree with ItemCount and with the
    // stored records.
    EXPECT_EQ(list.spdBookInfo->text(0, 0), QStringLiteral("3"));
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 3);

    // The parts are the document's distributor and period, the subscription number as stored, the
    // record number, then the entry's own distributor and period. The second key keeps the
    // lower-case "a2" although its row shows "A2".
    const QString keys[] = { QStringLiteral("P1|202501|A1|%1|P1|202412").arg(recA1),
        QStringLiteral("P1|202501|a2|%1|P1|202412").arg(recA2),
        QStringLiteral("P1|202501|增刊3|%1|P1|202412").arg(recA3) };
    const QString titles[] = { QStringLiteral("中国图书馆学报"), QStringLiteral("大学图书馆学报"),
        QStringLiteral("图书情报工作") };
    SpdGrid *g = list.spdBookInfo;
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const QString &key = keys[row - 1];
        EXPECT_EQ(g->text(list.keyCol(), row), key);
        EXPECT_EQ(list.lngFindKeyRow(key), row);
        EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, row), QStringLiteral("NewFlag"));
        EXPECT_EQ(g->foreColor(list.lngFieldCol(QStringLiteral("Title")), row), QColor(255, 0, 0));
        EXPECT_EQ(cell(list, "Title", row), titles[row - 1]);
        EXPECT_EQ(cell(list, "Valid", row), QStringLiteral("U"));
        const OrdItem it = udtGetRecF(list.m_udtOrdItems, key);
        // InUse tells a found record from an empty one, so the checks below would mean nothing
        // without it.
        ASSERT_TRUE(it.InUse);
        EXPECT_EQ(it.Key, key);
        EXPECT_EQ(it.ItemState, 3);
        EXPECT_TRUE(it.FromAsord && it.MarcChanged && it.NeedRepeatCheck);
        EXPECT_EQ(it.Marc.RecNo, row == 1 ? recA1 : row == 2 ? recA2 : recA3);
        EXPECT_EQ(it.Marc.Kind, 1);
        EXPECT_EQ(prop(it, "Title"), titles[row - 1] + u'=' + titles[row - 1]);
        EXPECT_EQ(prop(it, "NewPic"), QStringLiteral("新订刊=0"));
        EXPECT_EQ(prop(it, "NewFlag"), QStringLiteral("新订刊=0"));
        EXPECT_EQ(prop(it, "Pub"), QStringLiteral("邮局发行=P1"));
        EXPECT_EQ(prop(it, "OrdYear"), QStringLiteral("202501=202501"));
        EXPECT_EQ(prop(it, "Status"), QStringLiteral("未发订=0")) << "a new item's default";
        EXPECT_EQ(prop(it, "Key"), key + u'=' + key);
        // This holds for the third row too, whose entry SetUp gave currency 0002: the entry's
        // currency is not carried into the item.
        EXPECT_EQ(prop(it, "MoneyType"), QStringLiteral("人民币=0001")) << "the list's first currency";
    }
    const OrdItem first = udtGetRecF(list.m_udtOrdItems, keys[0]);
    EXPECT_EQ(prop(first, "Carrier"), QStringLiteral("印刷型=001"));
    EXPECT_EQ(prop(first, "PublFreq"), QStringLiteral("月刊=M"));
    EXPECT_EQ(prop(first, "ISSN"), QStringLiteral("1001-8867=1001-8867"));
    EXPECT_EQ(prop(first, "AsordNo"), QStringLiteral("A1=A1"));
    const OrdItem third = udtGetRecF(list.m_udtOrdItems, keys[2]);
    OrdItem blank;
    // The defaults are taken from a fresh item instead of being spelled out, so the two checks
    // hold whatever the defaults are.
    list.blnInitNewItem(blank);
    EXPECT_EQ(prop(third, "Carrier"), prop(blank, "Carrier")) << "no carrier: the new item's default";
    EXPECT_EQ(prop(third, "PublFreq"), prop(blank, "PublFreq"));
    EXPECT_EQ(prop(third, "KindNo"), QStringLiteral("G25=G25"));
    EXPECT_EQ(prop(third, "Remark"), QStringLiteral("季度增刊=季度增刊"));

    // the document's distributor differs from the entry's: the item shows the document's,
    // its key keeps both
    frmOrdList other;
    other.setFormType(2);
    other.setPublCode(QStringLiteral("P2"));
    other.setPublName(QStringLiteral("中图公司"));
    other.setOrdYear(QStringLiteral("202501"));
    other.ClearItems();
    // Both calls build the same key, and the second still adds a row: InsertAsordData itself makes
    // no check for duplicates.
    EXPECT_TRUE(other.InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")));
    EXPECT_TRUE(other.InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")))
        << "taking the same entry twice is the callers' concern";
    EXPECT_EQ(numbersShown(other), (QStringList { "A1", "A1" }));
    EXPECT_EQ(
        other.spdBookInfo->text(other.keyCol(), 1), QStringLiteral("P2|202501|A1|%1|P1|202412").arg(recA1));
    EXPECT_EQ(cell(other, "Pub", 1), QStringLiteral("中图公司"));
}

TEST_F(OrdListAsord, AnEntryNotFoundOrNotReadAddsNoItem)
{
    struct Case
    {
        // breakIt is an SQL statement that makes a table unavailable for the case; empty means
        // that nothing is broken.
        const char *name, *asordNo, *breakIt;
        // An entry that does not exist is no error and gives 0. Only a failing query gives -1, and
        // then a message is shown as well.
        int status;
        bool messageShown;
    };
    const Case cases[] = {
        { "no such entry", "A9", "", 0, false },
        { "a quote in the number", "A1' or '1'='1", "", 0, false },
        { "the entry query fails", "A1", "alter table peri_asord_detl rename to t_detl_away", -1, true },
        { "the record cannot be read", "A1", "alter table asord_marc_data rename to t_data_away", -1, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frmOrdList list;
        openDocument(list);
        // One entry is taken in while the tables are still intact. The checks below can then show
        // that a failed call leaves existing items alone, which an empty list could not.
        ASSERT_EQ(
            list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("a2")), 0);
        if (*c.breakIt)
            run(QString::fromLatin1(c.breakIt));
        MessageBoxAnswerer boxes;
        EXPECT_EQ(list.intInsertAsordData(
                      QStringLiteral("P1"), QStringLiteral("202412"), QString::fromUtf8(c.asordNo)),
            c.status);
        // The bool form returns true whenever the status is 0, also when no entry was found. True
        // therefore does not mean that an item was added.
        EXPECT_EQ(list.InsertAsordData(
                      QStringLiteral("P1"), QStringLiteral("202412"), QString::fromUtf8(c.asordNo)),
            c.status == 0);
        // Two messages, because the status form and the bool form are both called and each reports
        // the failure once.
        EXPECT_EQ(boxes.shown().size(), c.messageShown ? 2 : 0);
        EXPECT_EQ(numbersShown(list), QStringList { "A2" });
        EXPECT_EQ(list.ItemCount(), 1);
        EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 1);
        // The table gets its name back inside the loop, as the next case needs it. The checks
        // after the renaming are EXPECTs, so a failing one does not skip this step.
        if (QString::fromLatin1(c.breakIt).contains(u"t_detl_away"))
            run(QStringLiteral("alter table t_detl_away rename to peri_asord_detl"));
        if (QString::fromLatin1(c.breakIt).contains(u"t_data_away"))
            run(QStringLiteral("alter table t_data_away rename to asord_marc_data"));
    }
}

TEST_F(OrdListAsord, TheReviewFileHoldsALinePerItemTakenInWithCrLf)
{
    frmOrdList list;
    openDocument(list, QStringLiteral("邮局/发行"));
    ASSERT_EQ(
        list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")), 0);
    OrdItem stored, given;
    list.blnInitNewItem(stored);
    // An item without FromAsord, which must get no line in the file.
    stored.Key = QStringLiteral("P1|202501|G-1|0000000003");
    udtAddRecF(list.m_udtOrdItems, stored, stored.Key);
    list.blnInitNewItem(given);
    // Six different letters show which key parts are written and in what order: A|B|C|D|E|F
    // becomes E|F|C|D, that is the entry's distributor and period, its number and the record
    // number.
    given.Key = QStringLiteral("A|B|C|D|E|F");
    given.FromAsord = true;
    udtAddRecF(list.m_udtOrdItems, given, given.Key);

    const QString path = dataDir.filePath(QStringLiteral("p1.rev"));
    SaveDialogAnswers dialogs;
    dialogs.answer({ path });
    MessageBoxAnswerer boxes;
    EXPECT_EQ(list.intSaveReviewFile(), 0);
    // The first key, P1|202501|A1|rec|P1|202412, gives P1|202412|A1|rec; the document's own period
    // is left out. The last line ends in CR LF as well, and G-1 does not appear.
    EXPECT_EQ(fileBytes(path), QStringLiteral("P1|202412|A1|%1\r\nE|F|C|D\r\n").arg(recA1).toUtf8());
    EXPECT_EQ(boxes.shown().size(), 0);
    EXPECT_EQ(dialogs.titles, QStringList { "保存到文件" });
    // the distributor's "/" does not lead the suggestion out of the data folder
    const QString suggestion = QStringLiteral("邮局_发行202501_") + QDate::currentDate().toString(Qt::ISODate)
        + QStringLiteral(".rev");
    EXPECT_EQ(dialogs.suggested, QStringList { QDir(dataDir.path()).filePath(suggestion) });
}

// An entry whose subscription number holds a "|" or a line end would come back shifted or
// split: the file is refused before a name is asked, naming the entry, and nothing is written.
TEST_F(OrdListAsord, AnEntryWhoseNumberWouldNotReadBackIsRefusedBeforeTheFileIsWritten)
{
    for (const QString &no : { QStringLiteral("A|9"), QStringLiteral("A\n9") }) {
        SCOPED_TRACE(no.toStdString());
        saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A9"),
            QStringLiteral("中华医学杂志"), QStringLiteral("0376-2491"));
        // The entry is saved under a plain number first and given the awkward one directly in the
        // database, quoted by LIB_SqlStr.
        run(QStringLiteral("update peri_asord_detl set asord_no=%1 where asord_no='A9'").arg(LIB_SqlStr(no)));
        frmOrdList list;
        openDocument(list);
        // A1 could be written without trouble. Having it in the list shows that a single
        // unsuitable entry holds back the whole file.
        ASSERT_EQ(
            list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")), 0);
        ASSERT_EQ(list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), no), 0);
        ASSERT_EQ(list.ItemCount(), 2);
        // no save dialog is answered: one asked for would wait, and the test with it
        MessageBoxAnswerer boxes;
        EXPECT_EQ(list.intSaveReviewFile(), -1);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text,
            QStringLiteral(
                "“中华医学杂志”（征订号“%1”）的征订号中含有“|”或换行符，写入订购断点文件后不能照原样读回，"
                "订购断点文件未保存。")
                .arg(no));
        EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Warning);
        EXPECT_TRUE(QDir(dataDir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(list.ItemCount(), 2) << "the entries stay in the document";
        // Removes the entry so that the next pass starts from the same catalogue as this one.
        run(QStringLiteral("delete from peri_asord_detl where asord_no=%1").arg(LIB_SqlStr(no)));
    }
}

TEST_F(OrdListAsord, AnExistingFileIsReplacedOnlyAfterYes)
{
    struct Case
    {
        const char *name;
        QList<MsgButton> answers;
        // askedAgain supplies a second path for the dialog that follows a No; dialogs is the
        // number of save dialogs expected in all.
        bool askedAgain;
        int status;
        int dialogs;
        bool replaced, otherWritten;
    };
    const Case cases[] = {
        { "Yes replaces it", { MsgButton::Yes }, false, 0, 1, true, false },
        { "No asks for a name again", { MsgButton::No }, true, 0, 2, false, true },
        { "Cancel writes nothing", { MsgButton::Cancel }, false, -1, 1, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString existing = dataDir.filePath(QStringLiteral("old.rev"));
        const QString other = dataDir.filePath(QStringLiteral("new.rev"));
        // Both files are reset on each pass, because the Yes case overwrites old.rev and the No
        // case creates new.rev.
        writeFile(existing, "kept\r\n");
        QFile::remove(other);
        frmOrdList list;
        openDocument(list);
        ASSERT_EQ(
            list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")), 0);
        const QByteArray line = QStringLiteral("P1|202412|A1|%1\r\n").arg(recA1).toUtf8();

        SaveDialogAnswers dialogs;
        // The second path is supplied only where a second dialog is due. Otherwise its handler
        // would be left over, waiting for a dialog that belongs to a later case.
        dialogs.answer(c.askedAgain ? QStringList { existing, other } : QStringList { existing });
        MessageBoxAnswerer boxes;
        for (MsgButton b : c.answers)
            boxes.answerWith(b);
        EXPECT_EQ(list.intSaveReviewFile(), c.status);
        // One question even in the No case with its two dialogs: new.rev does not exist, so
        // nothing is asked about it.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("文件已存在,是否覆盖原文件？"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(dialogs.titles.size(), c.dialogs);
        EXPECT_EQ(fileBytes(existing), c.replaced ? line : QByteArray("kept\r\n"));
        EXPECT_EQ(fileBytes(other), c.otherWritten ? line : QByteArray("<missing>"));
    }
}

TEST_F(OrdListAsord, ACancelledDialogOrAFailedWriteWritesNoFile)
{
    frmOrdList list;
    openDocument(list);
    ASSERT_EQ(
        list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")), 0);
    {
        SaveDialogAnswers dialogs;
        // A list holding one empty path, which sends Escape. An empty list would register no
        // handler and leave the dialog open.
        dialogs.answer({ QString() });
        MessageBoxAnswerer boxes;
        EXPECT_EQ(list.intSaveReviewFile(), -1);
        EXPECT_EQ(boxes.shown().size(), 0) << "cancelling is no error";
    }
    {
        // The missing folder makes the write fail. The status is -1 as for a cancelled dialog, so
        // only the message tells the user that something went wrong.
        const QString path = dataDir.filePath(QStringLiteral("no-such-folder/p1.rev"));
        SaveDialogAnswers dialogs;
        dialogs.answer({ path });
        MessageBoxAnswerer boxes;
        EXPECT_EQ(list.intSaveReviewFile(), -1);
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(OrdListAsord, AReviewFileIsTakenInAgainWithTheNumbersShownListed)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The fourth fields x, y and z are no record numbers, yet the entries are found and keyed with
    // their real ones: the lookup goes by the first three fields. Only the 增刊3 line differs
    // between the two encodings, so it shows whether the right one was recognised.
    const QString text = QStringLiteral("P1|202412|A1|x\r\nP1|202412|a2|y\r\nP1|202412|增刊3|z\r\n");
    const Case cases[] = {
        { "UTF-8", codec::toUtf8(text) },
        { "GBK", codec::toGbk(text) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dataDir.filePath(QStringLiteral("in.rev"));
        writeFile(path, c.bytes);
        frmOrdList list;
        openDocument(list);
        // With a2 already in the list, the file's second line is a repeat. It adds no row and is
        // named in the message, while A1 and 增刊3 are appended behind it.
        ASSERT_EQ(
            list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("a2")), 0);
        MessageBoxAnswerer boxes;
        list.ImportReviewFile(path);
        EXPECT_EQ(numbersShown(list), (QStringList { "A2", "A1", "增刊3" }));
        EXPECT_EQ(list.ItemCount(), 3);
        EXPECT_EQ(list.CurIndex(), 3) << "the last item current";
        EXPECT_TRUE(
            udtGetRecF(list.m_udtOrdItems, QStringLiteral("P1|202501|增刊3|%1|P1|202412").arg(recA3)).InUse);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("下列征订号在该目录中已经存在：\ra2"));
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
    }
}

TEST_F(OrdListAsord, AReviewFileLineNamingNoEntryOrAMissingFileTakesNothingIn)
{
    frmOrdList list;
    openDocument(list);
    ASSERT_EQ(
        list.intInsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A1")), 0);
    {
        const QString path = dataDir.filePath(QStringLiteral("none.rev"));
        // An unknown number, a distributor without such an entry on a line of only three fields,
        // and a number with a quote, which must reach the query escaped or the query would fail
        // with a message.
        writeFile(path, "P1|202412|Z9|x\r\nP9|202412|a2\r\nP1|202412|O'Neil\r\n");
        MessageBoxAnswerer boxes;
        list.ImportReviewFile(path);
        EXPECT_EQ(boxes.shown().size(), 0) << "nothing listed, no query refused";
        EXPECT_EQ(numbersShown(list), QStringList { "A1" });
        EXPECT_EQ(list.CurIndex(), 1);
    }
    {
        MessageBoxAnswerer boxes;
        list.ImportReviewFile(dataDir.filePath(QStringLiteral("missing.rev")));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("missing.rev")))
            << boxes.shown()[0].text.toStdString();
        EXPECT_EQ(numbersShown(list), QStringList { "A1" });
    }
}

namespace ordasordtest {

// The order lines G-1 .. G-4 of P1's catalogue for 2025-01 (期刊G-1 .., 出版社G-1 ..),
// G-2 of another kind than the rest.
void addOrderLines()
{
    ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
    ordertest::addItems(QStringLiteral("P1"), QStringLiteral("202501"), QStringLiteral("G"), 4, 1);
    // The changed kind puts G-2 in a group of its own, so the group view moves it behind G-4 and
    // its order differs from the plain one.
    run(QStringLiteral("update m_peri_ord_detl set peri_type='1' where asord_no='G-2'"));
}

// Loads the catalogue's lines from the database, passes them through subTransStatus and hands them
// to the list. Group key and mode are set before the rows go in.
void showOrderLines(frmOrdList &list, bool grouped)
{
    DbResult rows;
    ASSERT_EQ(intSelectOrdCataItems(QStringLiteral("P1"), QStringLiteral("202501"), rows), 0);
    subTransStatus(rows);
    list.setFormType(2);
    list.setGroupByKey(QStringLiteral("PeriType"));
    list.setGroupMode(grouped);
    list.InsertData(rows, true, 0);
}

} // namespace ordasordtest

TEST_F(OrdListAsord, FindTextScansRowsForwardsOrBackwardsWithoutWrappingAround)
{
    frmOrdList list;
    EXPECT_FALSE(list.FindText(QStringLiteral("期刊"), 1, 1, false, false)) << "nothing loaded yet";
    addOrderLines();
    showOrderLines(list, false);
    SpdGrid *g = list.spdBookInfo;
    const int title = list.lngFieldCol(QStringLiteral("Title"));
    const int publisher = list.lngFieldCol(QStringLiteral("Publish"));
    ASSERT_GT(publisher, title) << "the case table assumes the publisher right of the title";
    struct Step
    {
        const char *text;
        // As used in the steps, seek 1 starts at the top, 3 at the end, 2 at the active cell, and
        // 0 goes on from the last hit. Way 1 runs forwards and 0 backwards; with way 2 nothing is
        // found.
        int seek, way;
        bool whole, matchCase;
        bool found;
        int row, col; // the active cell afterwards when found
    };
    // The order of the steps matters, since those with seek 0 continue from the hit before. The
    // first finds 期刊G in row 1, the second goes on to row 2, and the third from there to row 3.
    const Step steps[] = {
        { "期刊G", 1, 1, false, false, true, 1, title }, { "期刊G", 0, 1, false, false, true, 2, title },
        { "G-3", 0, 1, false, false, true, 3, 0 }, // the first cell of row 3 holding it
        { "出版社g-3", 0, 1, true, false, true, 3, publisher },
        { "出版社g-3", 0, 1, true, false, false, 0, 0 }, // no wrapping around
        { "出版社g-3", 1, 1, true, true, false, 0, 0 }, // letter case counts
        { "期刊G", 3, 0, false, false, true, 4, title }, { "期刊G", 0, 0, false, false, true, 3, title },
        { "期刊G-", 0, 2, false, false, false, 0, 0 },
        { "期刊", 0, 0, true, false, false, 0, 0 }, // whole cells only
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.text << " seek " << s.seek << " way " << s.way);
        EXPECT_EQ(list.FindText(QString::fromUtf8(s.text), s.seek, s.way, s.whole, s.matchCase), s.found);
        if (!s.found)
            continue;
        EXPECT_EQ(g->activeRow(), s.row);
        // Column 0 in a step means that the exact column is left open; the active cell then only
        // has to contain the text.
        if (s.col)
            EXPECT_EQ(g->activeCol(), s.col);
        else
            EXPECT_TRUE(g->text(g->activeCol(), s.row).contains(QString::fromUtf8(s.text)));
        EXPECT_TRUE(g->isRowSelected(s.row));
    }
    // from the active cell (row 3, the title): forwards finds the next cell on
    g->setActiveCell(title, 3);
    // The publisher of row 3 lies to the right of the title in the same row, so this also shows
    // that the search covers the rest of the starting row.
    EXPECT_TRUE(list.FindText(QStringLiteral("出版社G-3"), 2, 1, false, false));
    EXPECT_EQ(g->activeCol(), publisher);
    EXPECT_EQ(g->activeRow(), 3);
}

TEST_F(OrdListAsord, ThePrintTableHasARowPerItemWithoutHeaderRows)
{
    addOrderLines();
    for (bool grouped : { false, true }) {
        SCOPED_TRACE(grouped ? "group view" : "plain");
        frmOrdList list;
        showOrderLines(list, grouped);
        // The group view has the four items plus one header row for each of the two kinds, hence
        // 6.
        ASSERT_EQ(list.spdBookInfo->maxRows(), grouped ? 6 : 4);
        QVector<QStringList> table;
        // The table is filled by columns: table[c][0] is the caption of column c and table[c][1]
        // onwards are its items.
        list.InitPrintData(table);
        int printable = 0;
        for (int i = 1; i <= list.m_udtFields.upperBound(); ++i) {
            const FieldDef &f = list.m_udtFields[i];
            // Counts the fields expected in print from their definitions, so the test need not be
            // changed when a field is added. The condition adds 1 when true.
            printable += f.InUse && f.Printable && f.Group == QLatin1String("Base");
        }
        ASSERT_GT(printable, 1);
        // One more than the printable fields because of the empty column 0. Each column has 5
        // entries: the caption and four items, in the group view too, where the two header rows
        // are left out.
        ASSERT_EQ(table.size(), printable + 1);
        for (const QStringList &column : table)
            ASSERT_EQ(column.size(), 5);
        EXPECT_EQ(table[0], QStringList(5, QString())) << "column 0 stays empty";
        int titleCol = -1;
        // Finds the title column by its caption, since its place among the printed columns is not
        // fixed here.
        for (int c = 1; c < table.size(); ++c)
            if (table[c][0] == udtGetFieldDef(list.m_udtFields, QStringLiteral("Title")).Caption)
                titleCol = c;
        ASSERT_GT(titleCol, 0);
        const QStringList titles = table[titleCol].mid(1);
        // the group view shows 正常刊 G-1, G-3, G-4 above 改名刊 G-2
        EXPECT_EQ(titles,
            grouped ? QStringList({ "期刊G-1", "期刊G-3", "期刊G-4", "期刊G-2" })
                    : QStringList({ "期刊G-1", "期刊G-2", "期刊G-3", "期刊G-4" }));
        // The grid's header captions contain a full-width bracket and the test's order lines do
        // not, so a bracket in the table would mean that a header row had slipped in.
        for (const QStringList &column : table)
            EXPECT_FALSE(column.join(QString()).contains(QStringLiteral("（"))) << "no header row's caption";
    }
}
