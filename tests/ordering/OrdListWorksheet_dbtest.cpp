// The order list's worksheet: the changed mark typing puts on the one current item, a new
// item's record from a worksheet template, and the record stored inside its caller's
// transaction.
#include "OrderTestData.h"

#include "catalog/frmCataList.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/WindowHelpers.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdList.h"
#include "platform/FlexGrid.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ordworksheettest {

// Runs the order list's embedded worksheet on the database fixture, with small template files
// written to a temporary directory. Each test points g_strTemplFile at such a file and lets
// intLoadMarcTemplate fill a MarcRecord from it; the saving and typing tests then hand that record
// to the worksheet. The template path and its type are process-wide globals, so SetUp keeps their
// values and TearDown puts them back; otherwise later code would inherit a path inside a directory
// that is gone.
class OrdListWorksheet : public DbTest
{
protected:
    QTemporaryDir dir;
    QString savedFile, savedType;
    void SetUp() override
    {
        DbTest::SetUp();
        savedFile = g_strTemplFile;
        savedType = g_strTemplType;
    }
    void TearDown() override
    {
        g_strTemplFile = savedFile;
        g_strTemplType = savedType;
        DbTest::TearDown();
    }
    // The open is checked with EXPECT_TRUE because a fatal ASSERT needs a function returning void.
    // The local QFile closes on return, so the text is on disk before a caller loads the template.
    QString templateFile(const QString &name, const QString &firstLine)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write(firstLine.toUtf8() + "\n" + "a second line that is never read\n");
        return path;
    }
    static QString serialIso(const QString &title)
    {
        return strMarcToIso(catalogtest::serialRecord(title, QStringLiteral("1000-0001")));
    }
    // A failed select gives -1, so a query error cannot pass for a number that has no rows.
    static int rowsOf(const QString &recNo)
    {
        DbResult r;
        if (LIB_DB_Select(QStringLiteral("select count(*) from marc where marc_rec_no = ") + LIB_SqlStr(recNo), r) != 0)
            return -1;
        return r.text(0, 0).toInt();
    }
};

} // namespace ordworksheettest

using namespace ordworksheettest;

TEST_F(OrdListWorksheet, TheTemplatesPathEndDecidesTheTypesOfTheNewRecord)
{
    frmOrdList list;
    struct Case
    {
        const char *name;
        const char *marcType, *docType;
    };
    // The types are cut by position, not by file extension: the last three characters are one
    // letter for MarcType and two for DocType. serial.C11 gives C and 11; book_U21, which has no
    // dot, gives U and 21.
    const Case cases[] = { { "serial.C11", "C", "11" }, { "book_U21", "U", "21" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        g_strTemplFile = templateFile(QString::fromLatin1(c.name), serialIso(QStringLiteral("期刊甲")));
        MarcRecord rec;
        ASSERT_EQ(list.intLoadMarcTemplate(rec), 0);
        EXPECT_EQ(rec.MarcType.toString(), QString::fromLatin1(c.marcType));
        EXPECT_EQ(rec.DocType.toString(), QString::fromLatin1(c.docType));
        EXPECT_EQ(g_strTemplType, QString::fromLatin1(c.name).right(3));
        EXPECT_GT(rec.FieldCount, 0);
        EXPECT_EQ(list.vsfBM->txtMarcInfo->text(),
            QStringLiteral("[类型：") + strGetMarcTypeName(QString::fromLatin1(c.marcType)) + QStringLiteral("] [初次编目]"));
    }
}

TEST_F(OrdListWorksheet, AMissingOrUnreadableTemplateGivesAnEmptyRecord)
{
    frmOrdList list;
    g_strTemplFile = templateFile("old.C11", serialIso(QStringLiteral("上一条")));
    MarcRecord rec;
    ASSERT_EQ(list.intLoadMarcTemplate(rec), 0);
    // The record gets fields and a number first, so the checks below can tell a record that was
    // emptied from one that was never filled.
    rec.RecNo = QStringLiteral("0000000042");
    const QString infoBefore = list.vsfBM->txtMarcInfo->text();

    const QString missing = dir.filePath("gone.C11");
    g_strTemplFile = missing;
    EXPECT_NE(list.intLoadMarcTemplate(rec), 0);
    EXPECT_EQ(rec.FieldCount, 0) << "nothing of the record shown before";
    EXPECT_TRUE(rec.RecNo.isEmpty());
    // The path is kept in the ORDER settings even though loading from it failed.
    EXPECT_EQ(LIB_UserSettings(QStringLiteral("ORDER"))->value(QStringLiteral("Template/FileName")).toString(), missing);
    EXPECT_EQ(list.vsfBM->txtMarcInfo->text(), infoBefore);

    // The assignment empties rec and passes it on in the same expression, so the missing file is
    // tried again from a blank record, this time for the exact code -1.
    ASSERT_EQ(list.intLoadMarcTemplate(rec = MarcRecord()), -1);
    g_strTemplFile = templateFile("bad.C11", QStringLiteral("not a record"));
    ASSERT_EQ(list.intLoadMarcTemplate(rec), -1);
    EXPECT_EQ(rec.FieldCount, 0);
    EXPECT_EQ(list.vsfBM->txtMarcInfo->text(), infoBefore) << "a line the reader refuses";
}

TEST_F(OrdListWorksheet, TheRecordIsStoredInsideTheCallersTransaction)
{
    frmOrdList list;
    g_strTemplFile = templateFile("serial.C11", serialIso(QStringLiteral("期刊乙")));
    MarcRecord rec;
    ASSERT_EQ(list.intLoadMarcTemplate(rec), 0);
    list.vsfBM->m_udtMarc = rec;
    list.vsfBM->subMarcToGrid(rec);

    platform::MessageBoxAnswerer boxes;
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(list.intSaveCurMarc(rec, 1), 0);
    // The save writes the ten-character number back into the caller's record. The row is counted
    // before the commit, so it is seen from inside the open transaction.
    EXPECT_EQ(rec.RecNo.size(), 10);
    EXPECT_EQ(rowsOf(rec.RecNo), 1);
    EXPECT_TRUE(boxes.texts().isEmpty());
    ASSERT_EQ(LIB_DB_Commit(), 0) << "the caller's transaction was still open";
    EXPECT_EQ(rowsOf(rec.RecNo), 1);

    // a second record under the same number: refused, nothing of it stays
    const QString taken = rec.RecNo;
    MarcRecord again = rec;
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    // The copy carries a number already stored. After the refusal the test itself rolls back, and
    // the row committed earlier must remain the single one under that number.
    EXPECT_EQ(list.intSaveCurMarc(again, 1), -1);
    // Fatal, because last() may not be called on an empty list.
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_EQ(boxes.texts().last(), LIB_MsgShownText(QStringLiteral("ECM002"))) << boxes.texts().join(u'|').toStdString();
    LIB_DB_Rollback();
    EXPECT_EQ(rowsOf(taken), 1);

    // the next new record gets a number of its own
    MarcRecord next;
    ASSERT_EQ(LIB_DB_BeginTrans(), 0);
    ASSERT_EQ(list.intSaveCurMarc(next, 1), 0);
    ASSERT_EQ(LIB_DB_Commit(), 0);
    EXPECT_NE(next.RecNo, taken);
}

// The same typing is done with zero, one and two current items; the round with exactly one sets
// MarcChanged.
TEST_F(OrdListWorksheet, TypingMarksTheOneCurrentItemChanged)
{
    frmOrdList list;
    list.setFormType(2);
    list.resize(1000, 700);
    list.show();
    list.activateWindow();
    // Keys are sent to QApplication::focusWidget(), which is null while the application has no
    // active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.setShowStatus(1);
    g_strTemplFile = templateFile("serial.C11", serialIso(QStringLiteral("期刊丙")));
    MarcRecord rec;
    ASSERT_EQ(list.intLoadMarcTemplate(rec), 0);
    list.vsfBM->m_udtMarc = rec;
    list.vsfBM->subMarcToGrid(rec);
    ASSERT_EQ(list.vsfBM->m_MarcMode, 1);

    auto typeInTitle = [&] {
        const int row = list.vsfBM->intFindTagRow("200");
        list.vsfBM->vsfBM->setFocus();
        list.vsfBM->vsfBM->select(row, MarcWorksheet::kColData);
        QCoreApplication::processEvents();
        // End puts the caret behind the text, so the x is appended. The focus widget is asked for
        // again at the next key, in case this one moved the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClick(QApplication::focusWidget(), 'x');
        QCoreApplication::processEvents();
    };
    typeInTitle();
    EXPECT_TRUE(list.m_udtCurItems.upperBound() == 0) << "no current item: nothing to mark";

    OrdItem it;
    ASSERT_TRUE(list.blnInitNewItem(it));
    // The array counts from 1 and an upper bound of 0 means empty, so grow() has to make the slot
    // before it is assigned.
    list.m_udtCurItems.grow();
    list.m_udtCurItems[1] = it;
    typeInTitle();
    EXPECT_TRUE(list.m_udtCurItems[1].MarcChanged);

    // The previous round left the mark set; without this reset the last check would see the old
    // one.
    list.m_udtCurItems[1].MarcChanged = false;
    list.m_udtCurItems.grow();
    list.m_udtCurItems[2] = it;
    typeInTitle();
    EXPECT_FALSE(list.m_udtCurItems[1].MarcChanged) << "several current items: no mark";
}
