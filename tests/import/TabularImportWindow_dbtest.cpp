// The tabular import window and the import target dialog as a user works them: a format,
// a workbook chosen and browsed, the target typed, and the catalogue it leaves.

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/Messages.h"
#include "foundation/QKBaseData.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTrans.h"
#include "marc/MarcIdxPara.h"
#include "platform/MessageBox.h"
#include "platform/TableExport.h"
#include "support/DbFixture.h"
#include "support/TestData.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "ImportInput.h"

namespace {

using importInput::clickOn;
using importInput::typeText;
using importInput::whenShown;

class TabularImportWindow : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char *sql : { "insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')",
                 "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)" })
            ASSERT_EQ(LIB_DB_Execute(QString::fromUtf8(sql)), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        FormatEditSettings s { QStringLiteral("邮局目录"), kFormatTableFile, FormatDelimiter::Tab, {}, true };
        const QVector<FormatEditRow> rows = {
            { QStringLiteral("NO"), {}, {}, QStringLiteral("092"), QStringLiteral("b"), 0, true },
            { QStringLiteral("TITLE"), {}, {}, QStringLiteral("200"), QStringLiteral("a"), 0, true },
            { QStringLiteral("PRICE"), {}, {}, {}, {}, 1, true },
        };
        ASSERT_EQ(intSaveImportFormat(s, rows, false), 0) << g_strErrDesc.toStdString();
        ASSERT_TRUE(dir.isValid());
        book = dir.filePath(QStringLiteral("c.xlsx"));
        const tableexport::ExportTable table { { "NO", "TITLE", "PRICE" },
            { { "1-1", "第一刊", "10" }, { "1-2", "第二刊", "20" }, { "1-3", "第三刊", "30" } } };
        ASSERT_EQ(tableexport::writeXlsx(book, {}, table), QString());
        w = new frmCataMarcTrans;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        delete w;
        DbTest::TearDown();
    }
    void choose(const QString &path)
    {
        whenShown<QFileDialog>([path](QFileDialog *) {
            typeText(path);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        clickOn(w->cmdFileChoose());
    }
    QString title() const
    {
        for (const QString &line : w->txtMarc()->toPlainText().split(u'\n'))
            if (line.startsWith(QStringLiteral("200")))
                return line.mid(line.indexOf(u'a') + 1).trimmed();
        return {};
    }
    static int count(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.value(0, 0).toInt();
    }
    // Types the year batch and the deadline into the target dialog once it is up, then OK;
    // once more OK when okTwice (the first one refused), then Cancel.
    void fillTarget(const QString &batch, bool *shown, QStringList *afterOk = nullptr)
    {
        QTimer::singleShot(0, [this, batch, shown, afterOk] {
            auto *d = qobject_cast<frmCataMarcAutoInImple *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d)) {
                d->reject(); // never leave the test waiting on the dialog
                return;
            }
            *shown = true;
            clickOn(d->txtAsordCataNo());
            typeText(batch);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            typeText(QStringLiteral("2024-03-01"));
            clickOn(d->txtAsordNoPrefix());
            typeText(QStringLiteral("ab"));
            EXPECT_TRUE(d->cmdOk()->isEnabled())
                << d->cboPubl()->count() << " " << d->txtAsordCataNo()->text().toStdString() << "|"
                << d->txtAsordEndDate()->text().toStdString() << "|" << d->cboCountry()->currentIndex() << " "
                << d->cboLang()->currentIndex() << " " << d->cboDocType()->currentIndex();
            clickOn(d->cmdOk());
            if (afterOk)
                *afterOk = answers.texts();
            if (d->isVisible())
                clickOn(d->cmdCancel());
        });
    }
    void activate()
    {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QTemporaryDir dir;
    QString book;
    platform::MessageBoxAnswerer answers;
    QPointer<frmCataMarcTrans> w;
};

TEST_F(TabularImportWindow, AWorkbookIsBrowsedRowByRow)
{
    EXPECT_EQ(w->cmbFormat()->currentText(), QStringLiteral("邮局目录"));
    EXPECT_EQ(w->txtMarcType()->text(), QStringLiteral("CN MARC"));
    EXPECT_EQ(w->txtFileFormat()->text(), QStringLiteral("dbf/mdb/xls文件"));
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
    choose(book);
    activate();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共：3 记录"));
    EXPECT_EQ(title(), QStringLiteral("第一刊"));
    EXPECT_FALSE(w->cmdPrev()->isEnabled());
    EXPECT_TRUE(w->cmdNext()->isEnabled());
    EXPECT_TRUE(w->cmdConvert()->isEnabled());
    clickOn(w->cmdNext());
    EXPECT_EQ(title(), QStringLiteral("第二刊"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("2"));
    clickOn(w->cmdLast());
    EXPECT_EQ(title(), QStringLiteral("第三刊"));
    EXPECT_FALSE(w->cmdNext()->isEnabled());
    const struct
    {
        const char *typed, *index, *title;
    } entered[] = { { "0", "1", "第一刊" }, { "99", "3", "第三刊" }, { "2", "2", "第二刊" } };
    for (const auto &e : entered) {
        clickOn(w->txtIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(e.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(w->txtIndex()->text(), QString::fromLatin1(e.index)) << e.typed;
        EXPECT_EQ(title(), QString::fromUtf8(e.title)) << e.typed;
    }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
}

TEST_F(TabularImportWindow, ARowPastTheFirstOnesIsPreviewedByItsNumber)
{
    tableexport::ExportTable table { { "NO", "TITLE", "PRICE" }, {} };
    for (int r = 1; r <= 300; ++r)
        table.rows.append(
            { QStringLiteral("2-%1").arg(r), QStringLiteral("第%1刊").arg(r), QStringLiteral("5") });
    const QString longBook = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_EQ(tableexport::writeXlsx(longBook, {}, table), QString());
    choose(longBook);
    activate();
    EXPECT_EQ(w->lblCount()->text(), QStringLiteral("共：300 记录"));
    // forward past the rows kept in memory, back behind the last row read, into the first rows
    for (const char *typed : { "250", "180", "299", "7" }) {
        clickOn(w->txtIndex());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeText(QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(title(), QStringLiteral("第%1刊").arg(QString::fromLatin1(typed))) << typed;
    }
    clickOn(w->cmdLast());
    EXPECT_EQ(title(), QStringLiteral("第300刊"));
    clickOn(w->cmdPrev());
    EXPECT_EQ(title(), QStringLiteral("第299刊"));
    EXPECT_EQ(w->txtIndex()->text(), QStringLiteral("299"));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'\n').toStdString();
}

TEST_F(TabularImportWindow, AFormatThatDoesNotFitTheFileIsRefused)
{
    ASSERT_EQ(LIB_DB_Execute(
                  QStringLiteral("update m_marc_transform set field_code='NONE' where field_code='TITLE'")),
        0);
    clickOn(w->cmdCancel());
    delete w; // closed, not destroyed: a window opened afresh reads the changed format
    w = new frmCataMarcTrans;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    choose(book);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].startsWith(QStringLiteral("格式与文件不符合！")));
    EXPECT_TRUE(answers.texts()[0].contains(QStringLiteral("NONE")));
    EXPECT_FALSE(w->cmdConvert()->isEnabled());
}

TEST_F(TabularImportWindow, ConvertAsksForTheTargetAndStoresTheCatalogue)
{
    choose(book);
    activate();
    bool shown = false;
    fillTarget(QStringLiteral("2024-01"), &shown);
    clickOn(w->cmdConvert());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(g_blnAutoImport);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_cata where publ_code='P1' and "
                                   "publ_year_month='202401'")),
        1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl where publ_code='P1' and "
                                   "asord_no in ('AB1-1', 'AB1-2', 'AB1-3')")),
        3);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入完成！") });
    EXPECT_FALSE(w->cmdConvert()->isEnabled()) << "the window starts again";

    // the same catalogue again, and a year batch of six characters: refused, the dialog stays
    const struct
    {
        const char *batch, *code;
    } refused[] = { { "2024-01", "EQK102" }, { "2024-1", "EQK101" } };
    for (const auto &r : refused) {
        choose(book);
        activate();
        answers.clear();
        QStringList boxes;
        fillTarget(QString::fromLatin1(r.batch), &shown, &boxes);
        clickOn(w->cmdConvert());
        EXPECT_EQ(boxes, QStringList { LIB_MsgShownText(QString::fromLatin1(r.code)) }) << r.batch;
        EXPECT_FALSE(g_blnAutoImport) << r.batch;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl")), 3);
}

TEST_F(TabularImportWindow, TheIsoWindowConvertsItsFileIntoACatalogue)
{
    frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
    QPointer<frmCataMarcMarcTrans> iso = new frmCataMarcMarcTrans;
    iso->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(iso));
    const QString path = testDataPath(QStringLiteral("marc/cnmarc-serials-gbk.iso"));
    whenShown<QFileDialog>([path](QFileDialog *) {
        typeText(path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    clickOn(iso->cmdSearch());
    ASSERT_EQ(iso->recordCount(), 3);
    iso->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(iso));
    bool shown = false;
    fillTarget(QStringLiteral("2024-02"), &shown);
    clickOn(iso->cmdConvert());
    frmCataMarcMarcTrans::setConversion({});
    ASSERT_TRUE(shown);
    EXPECT_EQ(answers.texts(), QStringList { QStringLiteral("转入成功完成！") });
    EXPECT_EQ(count(QStringLiteral("select count(*) from peri_asord_detl d join asord_marc m on "
                                   "m.asord_marc_rec_no=d.asord_marc_rec_no where d.publ_code='P1' and "
                                   "d.publ_year_month='202402'")),
        3);
    delete iso;
}

TEST_F(TabularImportWindow, YearBatchDropsItsFifthCharacter)
{
    const struct
    {
        const char *typed, *stored;
    } cases[] = { { "2024-01", "202401" }, { "2024/01", "202401" }, { "2024x12", "202412" }, { "2024-1", "" },
        { "2024-011", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(strImportYearBatch(QString::fromLatin1(c.typed)), QString::fromLatin1(c.stored)) << c.typed;
}

} // namespace
