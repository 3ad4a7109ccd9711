// The MARC export of a distribution place from the place picker, as a user runs it: the
// place list opened from the print menu, a place chosen, "导出MARC" clicked and a file
// named in the save dialog; the file read back by the ISO 2709 reader.
#include "OrdPrintFixture.h"

#include "import/IsoFileReader.h"
#include "marc/MarcRecord.h"
#include "marc/MarcTestRecords.h"
#include "ordering/frmOrdLocaPick.h"
#include "support/NamedControls.h"

#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>

namespace placemarc {

using namespace printfixture;
using namespace sendtest;

// A record of the title saved, its number.
QString saveRecord(const QString &title)
{
    using namespace marctest;
    MarcRecord rec = recordOf({ { "001", QString(10, u' ') }, { "200", QStringLiteral("1 ") + sub('a', title) } });
    rec.Kind = 0;
    rec.DocType = QStringLiteral("11");
    rec.UseFlag = QStringLiteral("0");
    rec.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
    EXPECT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
    return rec.RecNo;
}

void addItem(const QString &no, const QString &fmtNo, const QString &recNo)
{
    ordertest::run(QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, fmt_asord_no, "
                                  "marc_rec_no, peri_ord_qty, ord_flag, new_ord_flag) VALUES ('P1', '202401', "
                                  "%1, %2, %3, 1, '0', '0')")
                       .arg(q(no), q(fmtNo), q(recNo)));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class OrdPlaceMarc : public OrdWorkspaceTest
{
protected:
    QTemporaryDir outDir;
    QString recA, recB, recC, recD;

    // Items by standard number: X-1 (rec A, at place L2 under two subscribers), X-2
    // (rec B, at L2), X-3 (rec C, at L2, a title GBK cannot write whole), X-4 (rec D, at L1
    // only); and a place L9 whose only row has lost its item.
    void SetUp() override
    {
        OrdWorkspaceTest::SetUp();
        recA = saveRecord(QStringLiteral("甲刊"));
        recB = saveRecord(QStringLiteral("乙刊"));
        recC = saveRecord(QStringLiteral("丙刊\U0001F600"));
        recD = saveRecord(QStringLiteral("丁刊"));
        addItem(QStringLiteral("X-3"), QStringLiteral("X-0003"), recC);
        addItem(QStringLiteral("X-1"), QStringLiteral("X-0001"), recA);
        addItem(QStringLiteral("X-4"), QStringLiteral("X-0004"), recD);
        addItem(QStringLiteral("X-2"), QStringLiteral("X-0002"), recB);
        addPlace(kPubl, kYear, "X-1", "L1", "L2", "");
        addPlace(kPubl, kYear, "X-1", "L2", "L2", "");
        addPlace(kPubl, kYear, "X-2", "L1", "L2", "");
        addPlace(kPubl, kYear, "X-3", "L1", "L2", "");
        addPlace(kPubl, kYear, "X-4", "L1", "L1", "");
        addPlace(kPubl, kYear, "X-9", "L1", "L9", "");
        openCatalogue(4);
    }

    // The place list opened; the entry clicked, the export run into the file (with fn
    // before the click, on the open picker), and the picker cancelled afterwards.
    void exportPlace(int entry, const QString &path, std::function<void(frmOrdLocaPick &)> before = {})
    {
        whenModal(QStringLiteral("frmOrdLocaPick"), [=](QWidget &m) {
            auto *pick = static_cast<frmOrdLocaPick *>(&m);
            QTest::mouseClick(pick->lstLocaLst->viewport(), Qt::LeftButton, {},
                pick->lstLocaLst->visualItemRect(pick->lstLocaLst->item(entry)).center());
            whenModalShown(QStringLiteral("dlgSave"), [path](QWidget &dialog) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(focus, path);
                QTest::keyClick(focus, Qt::Key_Return);
                (void)dialog;
            });
            if (before)
                before(*pick);
            clickOn(pick->cmdExport);
            EXPECT_TRUE(pick->isVisible()) << "the export leaves the picker open";
            clickOn(pick->cmdCancel);
        });
        pickPrintEntry("cmdPrintDisLoca");
        EXPECT_FALSE(frmFlexPrint::instance()->isVisible()) << "cancelled after the export";
    }
};

TEST_F(OrdPlaceMarc, ThePlacesRecordsGoOneALineInStandardNumberOrder)
{
    const QString path = outDir.filePath(QStringLiteral("place.txt"));
    exportPlace(1, path); // the entries: 总馆 (L1), 分馆 (L2), L9
    ASSERT_EQ(boxes->shown().size(), 1);
    EXPECT_EQ(boxes->shown()[0].title, QStringLiteral("选择分配地"));
    EXPECT_EQ(boxes->shown()[0].text,
        QStringLiteral("导出MARC完成。\n以下记录含GBK不能表示的字符，已以“?”代替：") + recC);

    const QByteArray bytes = fileBytes(path);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 5) << "four lines and nothing after the last line break";
    EXPECT_TRUE(lines[4].isEmpty());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << "line " << i;

    IsoFileReader reader;
    QString error;
    ASSERT_TRUE(reader.open(path, IsoFileEncoding::Gbk, &error)) << error.toStdString();
    QStringList got;
    IsoReadRecord r;
    while (reader.next(r)) {
        EXPECT_TRUE(r.good) << r.problem.toStdString();
        got << strMarcToIso(r.rec);
    }
    QStringList want;
    for (const QString &no : { recA, recA, recB })
        want << strMarcToIso(GetMarcRecord(no));
    ASSERT_EQ(got.size(), 4);
    EXPECT_EQ(got.mid(0, 3), want) << "X-1 twice (two subscribers at the place), then X-2";
    EXPECT_TRUE(got[3].contains(QStringLiteral("丙刊?"))) << got[3].toStdString();
}

TEST_F(OrdPlaceMarc, APlaceWithoutItemsGivesAnEmptyFileAndOverwritesAfterYes)
{
    const QString path = outDir.filePath(QStringLiteral("empty.txt"));
    writeFile(path, "old content");
    boxes->answerWith(platform::MsgButton::Yes); // overwrite the file
    exportPlace(2, path);
    EXPECT_EQ(boxes->texts(), (QStringList { "文件已存在,是否覆盖原文件？", "导出MARC完成。" }));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(fileBytes(path), QByteArray());
}

TEST_F(OrdPlaceMarc, AFailingSelectLeavesTheExistingFileAsItWas)
{
    const QString path = outDir.filePath(QStringLiteral("kept.txt"));
    writeFile(path, "kept");
    boxes->answerWith(platform::MsgButton::Yes);
    exportPlace(1, path, [](frmOrdLocaPick &) { ordertest::run("DROP TABLE m_peri_ord_dist_lst"); });
    ASSERT_EQ(boxes->shown().size(), 2) << "the overwrite question, then the failure";
    EXPECT_FALSE(boxes->shown()[1].text.contains(QStringLiteral("导出MARC完成"))) << boxes->shown()[1].text.toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("kept"));
    EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files), QStringList { QStringLiteral("kept.txt") })
        << "no part file left beside it";
}

TEST_F(OrdPlaceMarc, ACancelledSaveDialogWritesNothing)
{
    const QString path;
    whenModal(QStringLiteral("frmOrdLocaPick"), [](QWidget &m) {
        auto *pick = static_cast<frmOrdLocaPick *>(&m);
        whenModalShown(QStringLiteral("dlgSave"), [](QWidget &) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        clickOn(pick->cmdExport);
        clickOn(pick->cmdCancel);
    });
    pickPrintEntry("cmdPrintDisLoca");
    EXPECT_TRUE(boxes->texts().isEmpty());
    EXPECT_TRUE(QDir(outDir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace placemarc
