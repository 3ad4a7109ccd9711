// The catalogue window's record search typed and clicked as a user does: conditions in
// rows 0 and 3 over library and catalogue records, the hits checked and read ten shown rows
// at a time as the list scrolls, the range boxes, the history, and what OK hands over.
#include "../catalog/CatalogueWindow.h"
#include "TitleSearchTestData.h"

#include "catalog/CataCommands.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "ordering/frmCataAsordSearch.h"
#include "ordering/frmNewMarcSame.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/NulSearchText.h"
#include "support/QStringPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>

using namespace searchtest;

namespace {

// Search paths 0 title (02), 1 author (03), 2 publisher (07), 3 ISBN/ISSN (05). Library
// records 图书馆期刊00..24 of ISSN 1000-00nn, one of another ISSN and one of type U; three
// catalogue records 图书馆目录n of ISSN 1000-9n.
class CataAsordSearch : public TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        const SearchPathItem paths[] = { { QStringLiteral("02"), QStringLiteral("题名"), 0 },
            { QStringLiteral("03"), QStringLiteral("责任者"), 0 },
            { QStringLiteral("07"), QStringLiteral("出版者"), 0 },
            { QStringLiteral("05"), QStringLiteral("ISBN/ISSN"), 0 } };
        for (int i = 0; i < 4; ++i)
            g_udtOrdSearchPath[i] = paths[i];
        g_intOrdSearchPathCnt = 4;
        for (int i = 0; i < 25; ++i)
            library << addLibrary({ QStringLiteral("图书馆期刊%1").arg(i, 2, 10, QLatin1Char('0')), QString(),
                QStringLiteral("1000-00%1").arg(i, 2, 10, QLatin1Char('0')) });
        addLibrary({ QStringLiteral("图书馆期刊99"), QString(), QStringLiteral("2000-0001") });
        western = addLibrary({ QStringLiteral("图书馆期刊US"), QString(), QStringLiteral("1000-0099"),
            QStringLiteral("2"), QStringLiteral("12"), "U" });
        // a MARC 21 record's title key as its own index groups would give it
        exec(QStringLiteral(
            "insert into marc_idx (marc_rec_no, marc_idx_grp, marc_data_code, marc_idx_cont) values "
            "('%1', '02', '245a', '图书馆期刊US'), ('%1', '05', '022a', '1000-0099')")
                 .arg(western));
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202402')"));
        for (int i = 0; i < 3; ++i)
            catalogue << saveNew(QStringLiteral("P2"), QStringLiteral("202402"),
                QStringLiteral("Z-%1").arg(i), QStringLiteral("图书馆目录%1").arg(i),
                QStringLiteral("1000-9%1").arg(i));
        LIB_RegisterTitleSearchWindows();
        LIB_RegisterCatalogWindow();
    }
    void TearDown() override
    {
        if (QWidget *d = LIB_FeatureInstance(QStringLiteral("frmCataAsordSearch")))
            delete d;
        if (QWidget *c = LIB_FeatureInstance(QStringLiteral("frmCataLog")))
            delete c;
        settle();
        LIB_RegisterFeatureWindow(QStringLiteral("frmNewMarcSame"), {});
        LIB_RegisterFeatureWindow(QStringLiteral("frmCataAsordSearch"), {});
        TitleSearchDb::TearDown();
    }

    QString saveNew(const QString &publ, const QString &batch, const QString &no, const QString &title,
        const QString &issn)
    {
        MarcRecord rec = catalogtest::serialRecord(title, issn);
        rec.RecNo = strGetNewMarcNo(1).rightJustified(10, u'0');
        EXPECT_EQ(intSaveCataEntry(rec, catalogtest::entryOf(publ, batch, no), true, true, QString()), 0)
            << g_strErrDesc.toStdString();
        return rec.RecNo;
    }

    frmCataAsordSearch *open()
    {
        auto *d
            = dynamic_cast<frmCataAsordSearch *>(LIB_LoadFeatureWindow(QStringLiteral("frmCataAsordSearch")));
        EXPECT_NE(d, nullptr);
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        settle();
        return d;
    }
    static void typeInto(OneCellBox *box, const QString &text)
    {
        clickOn(box);
        retype(text);
        settle();
    }
    // A click on the box's square.
    static void clickBox(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        settle();
    }
    // Title "图书馆" in row 0 and ISSN "1000-" in row 3.
    static void rows0And3(frmCataAsordSearch *d)
    {
        typeInto(d->txtValue[0], QStringLiteral("图书馆"));
        typeInto(d->txtValue[3], QStringLiteral("1000-"));
    }
    // The record number of each shown row, "-" for a row not read yet.
    static QStringList shownRows(const frmCataAsordSearch *d)
    {
        QStringList out;
        for (int r = 1; r <= d->spdSResult->maxRows(); ++r) {
            if (d->spdSResult->rowHidden(r))
                continue;
            out << (d->spdSResult->text(8, r) == QLatin1String("1") ? d->hits()[r - 1].recNo
                                                                    : QStringLiteral("-"));
        }
        return out;
    }
    static int loadedCount(const frmCataAsordSearch *d)
    {
        int n = 0;
        for (int r = 1; r <= d->spdSResult->maxRows(); ++r)
            n += d->spdSResult->text(8, r) == QLatin1String("1");
        return n;
    }
    // The grid row of a hit; the two families number their records apart.
    static int rowOfHit(const frmCataAsordSearch *d, const QString &recNo, bool asord = false)
    {
        for (int r = 1; r <= int(d->hits().size()); ++r)
            if (d->hits()[r - 1].recNo == recNo && d->hits()[r - 1].asord == asord)
                return r;
        ADD_FAILURE() << "no hit " << recNo.toStdString();
        return 1;
    }

    QStringList library, catalogue;
    QString western;
    platform::MessageBoxAnswerer boxes;
};

TEST_F(CataAsordSearch, RowsZeroAndThreeFindBothFamiliesAndTheListReadsTenRowsAPageAsItScrolls)
{
    frmCataAsordSearch *d = open();
    // a short list: a few rows in view
    d->resize(820, 420);
    settle();
    rows0And3(d);
    clickOn(d->cmdSearch);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'/').toStdString();
    // the library hits first, then the catalogue's; type U is outside the Chinese range
    ASSERT_EQ(d->hits().size(), 29);
    QStringList libraryHits, catalogueHits;
    for (const CataSearchHit &h : d->hits())
        (h.asord ? catalogueHits : libraryHits) << h.recNo;
    QStringList expectedLibrary = library + QStringList { western };
    expectedLibrary.sort();
    libraryHits.sort();
    QStringList expectedCatalogue = catalogue;
    catalogueHits.sort();
    EXPECT_EQ(libraryHits, expectedLibrary);
    EXPECT_EQ(catalogueHits, expectedCatalogue);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(d->hits()[i].asord, i >= 26) << "library hits come first: " << i;
    EXPECT_EQ(loadedCount(d), 10) << "only the first page is read";
    EXPECT_TRUE(d->cmdOk->isEnabled());
    EXPECT_EQ(d->spdSResult->text(0, 1), "1");
    EXPECT_EQ(d->spdSResult->text(1, 1), "馆藏书目(已编)");

    // scrolling down reads the rows coming into view, ten a page
    QScrollBar *bar = d->spdSResult->verticalScrollBar();
    bar->setValue(d->spdSResult->topRow() + 9);
    settle();
    EXPECT_EQ(loadedCount(d), 20);
    // far below the rows read: back to the first row not examined, and read from there
    ASSERT_GT(bar->maximum() + 1, d->nextRow()) << "the list is short enough to scroll past the rows read";
    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(loadedCount(d), 28) << "every hit in range read";
    EXPECT_TRUE(d->spdSResult->rowHidden(rowOfHit(d, western))) << "type U is hidden";
    EXPECT_TRUE(d->spdSResult->text(0, rowOfHit(d, western)).isEmpty()) << "and has no number";
    const int catRow = rowOfHit(d, catalogue[1], true);
    EXPECT_EQ(d->spdSResult->text(1, catRow), "征订书目      ");
    EXPECT_EQ(d->spdSResult->text(2, catRow), "图书馆目录1");
    EXPECT_EQ(d->spdSResult->text(3, catRow), "1000-91");
    QStringList numbers;
    for (int r = 1; r <= d->spdSResult->maxRows(); ++r)
        if (!d->spdSResult->rowHidden(r))
            numbers << d->spdSResult->text(0, r);
    QStringList expected;
    for (int i = 1; i <= 28; ++i)
        expected << QString::number(i);
    EXPECT_EQ(numbers, expected) << "the shown rows numbered in the order they were read";
}

TEST_F(CataAsordSearch, OkOnACatalogueHitClearsTheListsNewRecordFlagAndALibraryHitLeavesIt)
{
    auto *window = dynamic_cast<frmCataLog *>(LIB_LoadFeatureWindow(QStringLiteral("frmCataLog")));
    ASSERT_TRUE(window && window->m_frmCurCataList);

    for (const bool takeCatalogue : { false, true }) {
        SCOPED_TRACE(takeCatalogue ? "catalogue hit" : "library hit");
        window->m_frmCurCataList->m_blnTureMarcNew = true;
        frmCataAsordSearch *d = open();
        typeInto(
            d->txtValue[0], takeCatalogue ? QStringLiteral("图书馆目录2") : QStringLiteral("图书馆期刊07"));
        clickOn(d->cmdSearch);
        ASSERT_EQ(d->hits().size(), 1);
        clickCell(d->spdSResult, 2, 1);
        clickOn(d->cmdOk);
        EXPECT_TRUE(g_blnSearchOK);
        EXPECT_FALSE(d->isVisible()) << "OK hides the dialog";
        EXPECT_EQ(LIB_FeatureInstance(QStringLiteral("frmCataAsordSearch")), d) << "and keeps it loaded";
        EXPECT_EQ(g_udtFindMarc.RecNo, takeCatalogue ? catalogue[2] : library[7]);
        EXPECT_EQ(g_udtFindMarc.Kind, takeCatalogue ? 1 : 0);
        EXPECT_EQ(window->m_frmCurCataList->m_blnTureMarcNew, !takeCatalogue);
        open();
        EXPECT_EQ(d->hits().size(), 1) << "opened again, the hits are as they were";
        EXPECT_EQ(d->txtValue[0]->text(),
            takeCatalogue ? QStringLiteral("图书馆目录2") : QStringLiteral("图书馆期刊07"));
        clickOn(d->cmdCancel);
        EXPECT_FALSE(g_blnSearchOK);
        // the close box unloads it
        QPointer<QWidget> unloaded(d);
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(unloaded.isNull());
    }
    // the catalogue window's command is there once the dialog is
    bool found = false;
    const QStringList &keys = cataModeCommands();
    const QVector<CataCommandState> mode13 = cataModeColumn(13);
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i] == QLatin1String("cmdMarcFind")) {
            found = true;
            EXPECT_TRUE(mode13[i].enabled);
        }
    EXPECT_TRUE(found);
}

TEST_F(CataAsordSearch, RowsOfOneIndexMustAllHoldWhicheverRowIsTyped)
{
    frmCataAsordSearch *d = open();
    // row 3 searches the title as row 0 does
    d->cboIndex[3]->setFocus();
    ASSERT_TRUE(chooseEntry(QStringLiteral("题名")));
    settle();
    const struct
    {
        const char *row0, *row3;
        int hits;
    } cases[] = {
        { "图书馆", "图书馆期刊0", 10 },
        { "图书馆期刊0", "图书馆", 10 },
        { "图书馆期刊1", "图书馆期刊1", 10 },
        { "图书馆期刊1", "图书馆目录", 0 },
        { "图书馆目", "图书馆", 3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.row0) + " / " + c.row3);
        typeInto(d->txtValue[0], QString::fromUtf8(c.row0));
        typeInto(d->txtValue[3], QString::fromUtf8(c.row3));
        boxes.clear();
        clickOn(d->cmdSearch);
        EXPECT_EQ(d->hits().size(), c.hits);
    }
}

// A value with a NUL pasted into a row is refused naming the row by its index, before any
// query: the hits and the history stay as the last search left them.
TEST_F(CataAsordSearch, AValueWithANulIsRefusedNamingItsRow)
{
    frmCataAsordSearch *d = open();
    rows0And3(d);
    clickOn(d->cmdSearch);
    ASSERT_EQ(d->hits().size(), 29);
    const int history = d->cboHistory->count();
    clickOn(d->txtValue[3]);
    pasteOver(nulSearchText());
    settle();
    boxes.clear();
    const qint64 statements = g_objOraDB->engineCalls();
    clickOn(d->cmdSearch);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { nulSearchRefusal(QStringLiteral("ISBN/ISSN（第 4 行）")) });
    EXPECT_EQ(g_objOraDB->engineCalls(), statements) << "nothing was sent";
    EXPECT_EQ(d->hits().size(), 29);
    EXPECT_EQ(d->cboHistory->count(), history);
}

TEST_F(CataAsordSearch, TheRangeTheHistoryAndTheRefusals)
{
    frmCataAsordSearch *d = open();
    const QString eqk210 = LIB_MsgShownText(QStringLiteral("EQK210"));
    const QString ebm003 = LIB_MsgShownText(QStringLiteral("EBM003"));
    const QString eqk215 = LIB_MsgShownText(QStringLiteral("EQK215"));
    // blanks only: no row takes part
    typeInto(d->txtValue[0], QStringLiteral("   "));
    clickOn(d->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { ebm003 });
    EXPECT_FALSE(d->cmdOk->isEnabled());
    // Enter with both range boxes cleared, the Search button disabled
    boxes.clear();
    clickBox(d->chkChi);
    EXPECT_FALSE(d->cmdSearch->isEnabled());
    typeInto(d->txtValue[0], QStringLiteral("图书馆期刊US"));
    pressKey(Qt::Key_Return);
    settle();
    EXPECT_EQ(boxes.texts(), QStringList { eqk210 });
    // Western only: the type U record
    boxes.clear();
    clickBox(d->chkFrn);
    clickOn(d->cmdSearch);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(shownRows(d), QStringList { western });
    // Chinese only: found by the index, hidden by its type
    clickBox(d->chkFrn);
    clickBox(d->chkChi);
    clickOn(d->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { eqk215 });
    EXPECT_FALSE(d->cmdOk->isEnabled());
    // a typed "%" matches itself
    boxes.clear();
    typeInto(d->txtValue[0], QStringLiteral("图书馆%"));
    clickOn(d->cmdSearch);
    EXPECT_EQ(boxes.texts(), QStringList { eqk215 });

    // the searches with hits are in the history, and restore their rows
    ASSERT_EQ(d->cboHistory->count(), 2);
    EXPECT_EQ(d->cboHistory->itemText(0), QStringLiteral("题名前方匹配图书馆期刊US"));
    d->cboHistory->setFocus();
    ASSERT_TRUE(chooseEntry(d->cboHistory->itemText(0)));
    settle();
    EXPECT_EQ(d->txtValue[0]->text(), QStringLiteral("图书馆期刊US"));
    // None clears and locks a row
    d->cboIndex[3]->setFocus();
    settle();
    pressKey(Qt::Key_End);
    settle();
    EXPECT_EQ(d->cboIndex[3]->currentIndex(), -1);
    EXPECT_FALSE(d->cboOperator[3]->isEnabled());
    EXPECT_FALSE(d->txtValue[3]->isEnabled());
}

// The catalogue window's own command: its worksheet shows the entry of a catalogue, "查询MARC"
// opens the search, and OK puts the record taken into the worksheet.
class CataWindowRecordSearch : public catalogtest::CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        catalogtest::CatalogueWindowTest::SetUp();
        g_udtOrdSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
        g_intOrdSearchPathCnt = 1;
        LIB_RegisterTitleSearchWindows();
        catalogtest::exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')"));
        entryRec = saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A1"),
            QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
        otherRec = saveNew(QStringLiteral("P1"), QStringLiteral("202401"), QStringLiteral("A2"),
            QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    }
    void TearDown() override
    {
        LIB_RegisterFeatureWindow(QStringLiteral("frmNewMarcSame"), {});
        LIB_RegisterFeatureWindow(QStringLiteral("frmCataAsordSearch"), {});
        catalogtest::CatalogueWindowTest::TearDown();
    }
    QString entryRec, otherRec;
};

TEST_F(CataWindowRecordSearch, OkPutsTheCatalogueRecordTakenIntoTheEntrysWorksheet)
{
    platform::MessageBoxAnswerer boxes;
    clickTreeTool(tree()->cmdRefresh);
    clickNode(node(QStringLiteral("PP1")));
    clickNode(node(QStringLiteral("APP1202401")));
    ASSERT_EQ(list()->spdBookInfo->maxRows(), 2);
    clickRow(1);
    clickTool("cmdSwitch");
    ASSERT_TRUE(list()->marcShown());
    ASSERT_TRUE(w->command(QStringLiteral("cmdMarcFind"))->isEnabled());
    list()->m_blnTureMarcNew = true;
    whenModalShown(QStringLiteral("frmCataAsordSearch"), [&](QWidget &dialog) {
        auto &d = static_cast<frmCataAsordSearch &>(dialog);
        clickOn(d.txtValue[0]);
        retype(QStringLiteral("图书情报"));
        clickOn(d.cmdSearch);
        int row = 0;
        for (int r = 1; r <= int(d.hits().size()) && !row; ++r)
            if (d.hits()[r - 1].recNo == otherRec && d.hits()[r - 1].asord)
                row = r;
        ASSERT_GT(row, 0) << "the catalogue record is a hit";
        clickCell(d.spdSResult, 2, row);
        clickOn(d.cmdOk);
        if (d.isVisible())
            clickOn(d.cmdCancel);
    });
    clickTool("cmdMarcFind");
    catalogtest::settle();
    EXPECT_TRUE(g_blnSearchOK);
    EXPECT_FALSE(list()->m_blnTureMarcNew) << "the catalogue record is stored under its number";
    EXPECT_EQ(list()->ws->m_udtMarc.RecNo, otherRec);
    EXPECT_TRUE(list()->ws->m_udtMarc.Data.contains(QStringLiteral("图书情报工作")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'/').toStdString();
}

} // namespace
