// Opens the catalogue window on a new embedded database in $SERIALS_HOME with two
// distributors, their catalogues and a few entries saved with their records, and saves into
// the folder given as the first argument: the entry list of a catalogue, the record pane of
// an entry, a title search's result, the record comparison of two catalogues with one group
// folded, the price comparison, and the batch-ordering dialog with a subscriber, a fund source
// and two places. Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "catalog/CatalogueData.h"
#include "catalog/CompareGroups.h"
#include "catalog/frmCataAsordComp.h"
#include "catalog/frmCataBatchOrd.h"
#include "catalog/frmCataFindText.h"
#include "catalog/frmCataFmtFreq.h"
#include "catalog/frmCataList.h"
#include "catalog/frmCataLog.h"
#include "catalog/frmCataTree.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Puts the reason on stderr and gives back 1, so main can stop with one `return fail(...)`. It is
// used for setup steps that the pictures depend on; a picture that cannot be made is counted in
// main instead.
int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

// Run in this order by main, which stops at the first statement that fails. The later steps rely
// on these codes and names: 102 with batches 202501 and 202502 receives the entries, L01 is the
// one location with a fund source row, and the location names are looked up as text in the
// batch-ordering dialog. Renaming one here means changing it there too.
const char *const kRows[] = {
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('101', '中国图书进出口总公司')",
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('101', '1', 1)",
    "INSERT INTO peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) VALUES "
    "('102', '202501', '2024-11-30', '全年征订')",
    "INSERT INTO peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) VALUES "
    "('102', '202502', '2025-05-31', '补订')",
    "INSERT INTO peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) VALUES "
    "('101', '202501', '2024-10-31', '')",
    "INSERT INTO location_lst (location, location_name) VALUES ('L01', '东区阅览室')",
    "INSERT INTO location_lst (location, location_name) VALUES ('L02', '西区阅览室')",
    "INSERT INTO location_lst (location, location_name) VALUES ('L03', '过刊库')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L01', '4', '001')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L02', '4', '002')",
    "INSERT INTO location_sort (location, oper_type, sequence) VALUES ('L03', '4', '003')",
    "INSERT INTO sub_acct (location, fund_src_code, use_flag) VALUES ('L01', '01', '0')",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) VALUES ('102', '202501', '0')",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) VALUES ('102', '202502', '0')",
};

// One row of sample data, split in two by saveEntry: title, ISSN and publisher go into the MARC
// record, while number, frequency code and price go into the catalogue entry.
struct ShotEntry
{
    // Title, ISSN and publisher are read as UTF-8, but no and freq as Latin-1, so those two must
    // stay plain ASCII.
    const char *no, *title, *issn, *publisher, *freq;
    double yearPrice;
};

// Four of the five titles contain 图书, the text searched for later, and 情报学报 does not, so a title
// search has something to leave out.
const ShotEntry kEntries[] = {
    { "2-6", "图书情报工作", "0252-3116", "中国科学院文献情报中心", "e", 480 },
    { "82-1", "中国图书馆学报", "1001-8867", "国家图书馆", "g", 300 },
    { "82-14", "大学图书馆学报", "1002-1027", "北京大学", "g", 120 },
    { "6-3", "情报学报", "1000-0135", "中国科学技术情报学会", "f", 360 },
    { "80-4", "图书馆杂志", "1000-4254", "上海图书馆", "f", 216 },
};

// The supplement catalogue: two titles of the main one again, one at a new price, and one new.
const ShotEntry kSupplement[] = {
    { "2-6", "图书情报工作", "0252-3116", "中国科学院文献情报中心", "e", 520 },
    { "82-1", "中国图书馆学报", "1001-8867", "国家图书馆", "g", 300 },
    { "4-9", "档案学通讯", "1001-1821", "中国人民大学", "f", 180 },
};

// Builds a small serial record with fields 001, 011, 200 and 210, added in tag order. The place 北京
// and the open start date 1980- are the same for every title; only the number, title, ISSN and
// publisher vary.
MarcRecord recordOf(const QString &recNo, const char *title, const char *issn, const char *publisher)
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Kind = 1;
    // 24 characters, the fixed length of an ISO 2709 leader, with the record length and base
    // address left as zeros. Keep the blanks when editing, since the positions carry the meaning.
    rec.Leader = "00000nas0 2200000   450 ";
    rec.RecNo = recNo;
    // A control field has no indicators, hence the empty string; its content is the same number as
    // RecNo.
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), recNo));
    // The subfield mark and its code are separate literals on purpose: a hex escape takes every
    // hex digit that follows, so "\x1fa" would be read as one character 0x1FA instead of 0x1F
    // followed by a.
    intAddField(rec,
        MakeField(QStringLiteral("011"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a")
                + QString::fromUtf8(issn)));
    intAddField(rec,
        MakeField(QStringLiteral("200"), QStringLiteral("1 "),
            QStringLiteral("\x1f"
                           "a")
                + QString::fromUtf8(title)));
    // The literal is split before c and before d for the same reason, as both are hex digits. 北京
    // may follow its a directly, because the escape has already ended there.
    intAddField(rec,
        MakeField(QStringLiteral("210"), QStringLiteral("  "),
            QStringLiteral("\x1f"
                           "a北京\x1f"
                           "c")
                + QString::fromUtf8(publisher)
                + QStringLiteral("\x1f"
                                 "d1980-")));
    return rec;
}

// An entry of the distributor 102's catalogue with its record, saved as the window saves it.
int saveEntry(const ShotEntry &e, const char *batch)
{
    // Pads the new number with zeros on the left to ten places, so 7 becomes 0000000007; a longer
    // number would not be cut. Each call asks for a new number, also for 2-6 and 82-1, which occur
    // in both batches.
    MarcRecord rec = recordOf(strGetNewMarcNo(1).rightJustified(10, u'0'), e.title, e.issn, e.publisher);
    CataEntry entry;
    entry.publCode = QStringLiteral("102");
    entry.yearBatch = QString::fromLatin1(batch);
    entry.asordNo = QString::fromLatin1(e.no);
    entry.moneyCode = QStringLiteral("0001");
    entry.freqCode = QString::fromLatin1(e.freq);
    entry.carrierCode = QStringLiteral("001");
    entry.yearPrice = e.yearPrice;
    return intSaveCataEntry(rec, entry, true, true, QString());
}

} // namespace

// Setup comes first and any failure in it ends the run with 1. After that each picture is
// attempted even if an earlier one failed, and the exit status is the number of failures, 0 when
// all were made.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    // Checked after QApplication is built, because its constructor removes the options Qt itself
    // understands from argc and argv; what is left at argv[1] is the output folder.
    if (argc < 2 || qEnvironmentVariableIsEmpty("SERIALS_HOME"))
        return fail("usage: SERIALS_HOME=<new folder> catalog_screenshots <output folder>");
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString home = qEnvironmentVariable("SERIALS_HOME");
    if (!LIB_WriteScreenShotHome(home))
        return fail("cannot write the settings file");

    // Lives until main returns, so it covers start-up, saving and the pictures. The texts it
    // gathers are printed when an entry cannot be saved.
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    for (const char *sql : kRows)
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return fail("cannot add the rows of the screenshots");
    g_strUserNo = QStringLiteral("SUPR");
    // Comes after the inserts, so that both distributors are already in the database when they are
    // loaded.
    if (intLoadPublisher(QStringLiteral("-1")) != 0)
        return fail("cannot load the distributors");
    for (const auto &e : kEntries)
        if (saveEntry(e, "202501") != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(answerer.texts().join(u'|')));
            return fail("cannot save an entry");
        }
    for (const auto &e : kSupplement)
        if (saveEntry(e, "202502") != 0)
            return fail("cannot save a supplement entry");

    // the search paths by index group, as the window searches them
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("订购号"), 0 };
    // Must equal the number of slots filled above; a fourth path needs the count raised as well.
    g_intChkSearchPathCnt = 3;
    auto *w = new frmCataLog;
    w->resize(1240, 760);
    w->show();
    frmCataTree *tree = w->tree();
    tree->nodeClick(tree->nodeByKey(QStringLiteral("P102")));
    tree->nodeByKey(QStringLiteral("P102"))->setExpanded(true);
    QTreeWidgetItem *cata = tree->nodeByKey(strCataNodeKey(QStringLiteral("102"), QStringLiteral("202501")));
    if (!cata)
        return fail("no catalogue node");
    // Making an item current from code does not emit a click in Qt, so nodeClick is called
    // separately to open the catalogue.
    tree->trvAsordCata->setCurrentItem(cata);
    tree->nodeClick(cata);
    w->dispatch(w->command(QStringLiteral("cmdNext")));
    int failed = 0;
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmCataLog_list.png"))))
        ++failed;
    w->dispatch(w->command(QStringLiteral("cmdSwitch")));
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmCataLog_record.png"))))
        ++failed;
    // The second switch leaves the record pane again, so that the search result is pictured in the
    // list.
    w->dispatch(w->command(QStringLiteral("cmdSwitch")));
    w->command(QStringLiteral("edtSearch"))->setToolText(QStringLiteral("图书"));
    w->dispatch(w->command(QStringLiteral("cmdSearch")));
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmCataLog_search.png"))))
        ++failed;
    // cata was also the last node clicked, so the remembered node is emptied before it is clicked
    // again to replace the search result with the catalogue's entries.
    tree->strCurrentNode.clear();
    tree->nodeClick(cata);
    {
        frmCataFmtFreq freq(w, w);
        // Distributor and batch have to be set before load(). strYear takes the six-digit batch,
        // not a four-digit year.
        freq.strPublCode = QStringLiteral("102");
        freq.strYear = QStringLiteral("202501");
        freq.load();
        freq.show();
        // The arguments are column, row and position in the cell's list; with no rows there is no
        // cell to set, and the dialog is pictured as it is.
        if (freq.spdFormat->maxRows() > 0)
            freq.spdFormat->setListIndex(4, 1, 5);
        if (!LIB_SaveScreenShot(&freq, out.filePath(QStringLiteral("frmCataFmtFreq.png"))))
            ++failed;
    }
    {
        // the batch-ordering dialog with a subscriber, its fund source and two places
        frmCataBatchOrd batch(w, w);
        batch.show();
        // findText gives -1 for a name not in the list, which would leave no subscriber selected.
        // This one is L01, the location that has a fund source.
        batch.cmbSubscriber->setCurrentIndex(batch.cmbSubscriber->findText(QStringLiteral("东区阅览室")));
        SpdGrid *places = batch.spdDistLoca;
        const struct
        {
            const char *name;
            int copies;
        } chosen[] = { { "东区阅览室", 2 }, { "西区阅览室", 3 } };
        // Grid rows count from 1 and the array from 0, so row 1 takes 东区阅览室 with 2 copies and row
        // 2 takes 西区阅览室 with 3.
        for (int r = 1; r <= 2; ++r) {
            places->setText(frmCataBatchOrd::kPlaceCol, r, QString::fromUtf8(chosen[r - 1].name));
            emit places->comboSelChanged(frmCataBatchOrd::kPlaceCol, r); // as the user's pick does
            places->setText(frmCataBatchOrd::kCopiesCol, r, QString::number(chosen[r - 1].copies));
        }
        // Checks that the dialog reacted before picturing it: two filled places should be followed
        // by one further row, making 3, and the subscriber should have brought in a fund source.
        // If either is missing, no picture is written and one failure is counted.
        if (places->maxRows() != 3 || batch.cmbFundSrc->count() == 0
            || !LIB_SaveScreenShot(&batch, out.filePath(QStringLiteral("frmCataBatchOrd.png"))))
            ++failed;
    }
    frmCataFindText *find = w->findDialog();
    find->cmbValue->setEditText(QStringLiteral("图书"));
    find->show();
    if (!LIB_SaveScreenShot(find, out.filePath(QStringLiteral("frmCataFindText.png"))))
        ++failed;
    find->hide();
    // the list as the print workbench prints it, its first page as a picture
    const QString pdf = out.filePath(QStringLiteral("frmCataLog_print.pdf"));
    bool printed = false;
    bool previewed = false;
    // Queued before the print command because the dialog is modal: dispatch does not return until
    // it closes, and this step runs inside the dialog's own event loop. Closing it at the end is
    // what lets main go on. If no such dialog is up, both flags stay false and two failures are
    // counted.
    QTimer::singleShot(0, [&] {
        if (auto *p = qobject_cast<frmFlexPrint *>(QApplication::activeModalWidget())) {
            p->resize(1200, 760);
            p->togglePreview();
            previewed = LIB_SaveScreenShot(p, out.filePath(QStringLiteral("frmFlexPrint_preview.png")));
            p->togglePreview();
            printed = p->printToPdf(pdf);
            p->close();
        }
    });
    w->dispatch(w->command(QStringLiteral("cmdPrint")));
    if (!previewed)
        ++failed;
    // With -singlefile pdftoppm converts one page and adds no page number, giving
    // frmCataLog_print.png. QProcess::execute returns a negative value when the program cannot be
    // started, so a missing pdftoppm counts as a failure too.
    if (!printed
        || QProcess::execute(QStringLiteral("pdftoppm"),
               { QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), pdf, out.filePath(QStringLiteral("frmCataLog_print")) })
            != 0)
        ++failed;
    // The PDF is only a step towards the picture. Removing a file that was never written just
    // returns false.
    QFile::remove(pdf);
    // the two catalogues of 邮局报刊发行局 compared by subscription number, by records with the
    // first group folded, then by annual prices
    auto *comp = frmCataAsordComp::shared(w);
    comp->cmbSrcPublisher->setCurrentText(QStringLiteral("邮局报刊发行局"));
    // In a combo box that is not editable, setCurrentText selects only a text already in the list,
    // so the batch is added first.
    comp->cmbSrcYear->addItem(QStringLiteral("202501"));
    comp->cmbSrcYear->setCurrentText(QStringLiteral("202501"));
    comp->cmbDesPublisher->setCurrentText(QStringLiteral("邮局报刊发行局"));
    comp->cmbDesYear->addItem(QStringLiteral("202502"));
    comp->cmbDesYear->setCurrentText(QStringLiteral("202502"));
    comp->cmdCompare->click();
    // Fetched after the comparison has run, so that it is the grid of the list then current.
    SpdGrid *list = w->m_frmCurCataList->spdBookInfo;
    subFoldGroupRows(*list, 1);
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmCataAsordComp_list.png"))))
        ++failed;
    // Uses the same two batches: 2-6 goes from 480 to 520 while 82-1 stays at 300, so there is a
    // changed and an unchanged price to compare.
    comp->optCompType[1]->setChecked(true);
    comp->cmdCompare->click();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmCataCompPriceResult.png"))))
        ++failed;
    // Deleted by hand because widgets must be gone before the QApplication is destroyed at the end
    // of main.
    delete w;
    return failed;
}
