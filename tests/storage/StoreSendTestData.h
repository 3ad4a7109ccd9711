/*
 * Prepares the rows, option globals and windows that the store tests start from, and drives those
 * windows by clicks and keys. SetUp saves the globals before it overwrites them, and TearDown
 * deletes the windows before the saved values go back. In between, a test lists volumes or single
 * issues, which opens the window, ticks rows, presses the window's send button itself and reads
 * the store grid column by column. The window pointers turn null on deletion, so a test may delete
 * a window and list again for a fresh one.
 */
#pragma once
// The two storage windows opened as the main window opens them, with a section of numbers
// for the worker, a store batch of each kind, bound volumes of a binder and single issues of
// an order line with two subscribers; and the options the send reads, given back afterwards.

#include "StorageTestData.h"
#include "ordering/OrderCodeTables.h"

#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "foundation/WindowHelpers.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "storage/CheckStoreData.h"
#include "storage/SnglStoreData.h"
#include "storage/StorageWindows.h"
#include "storage/StoreGrid.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmOldSnglStore.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include <array>

namespace storagetest {

// The options and search paths that the windows read, as they were before the test.
class StoreOptionsScope
{
public:
    // The copies are taken at construction, so the object has to exist before the first option is
    // changed.
    StoreOptionsScope()
        : autoProp(g_blnAutoProp)
        , autoBarcode(g_blnAutoBarcode)
        , vol(g_strCustomVol)
        , no(g_strCustomNo)
        , position(g_strPosition)
        , pathCount(g_intChkSearchPathCnt)
        , allLoca(g_varAllLoca)
        , carriers(g_varCarrier)
    {
        // The whole table is saved although SetUp fills three entries. The bound has to agree with
        // the size of `paths` and with the loop in the destructor.
        for (int i = 0; i < 11; ++i)
            paths[size_t(i)] = g_udtChkSearchPath[i];
    }
    ~StoreOptionsScope()
    {
        g_blnAutoProp = autoProp;
        g_blnAutoBarcode = autoBarcode;
        g_strCustomVol = vol;
        g_strCustomNo = no;
        g_strPosition = position;
        g_intChkSearchPathCnt = pathCount;
        g_varAllLoca = allLoca;
        g_varCarrier = carriers;
        for (int i = 0; i < 11; ++i)
            g_udtChkSearchPath[i] = paths[size_t(i)];
    }

private:
    bool autoProp, autoBarcode;
    QString vol, no, position;
    int pathCount;
    DbResult allLoca, carriers;
    // Subscripting the global gives an lvalue reference, which std::array cannot hold, so the
    // reference is stripped to get the element type.
    std::array<std::remove_reference_t<decltype(g_udtChkSearchPath[0])>, 11> paths;
};

class StoreWindowsDb : public StorageDb
{
protected:
    void SetUp() override
    {
        StorageDb::SetUp();
        // Must stand before the assignments below; made later, it would save the test's values and
        // hand them on to the next test.
        options = std::make_unique<StoreOptionsScope>();
        g_blnAutoProp = true;
        g_blnAutoBarcode = false;
        g_strCustomVol = QStringLiteral("卷");
        g_strCustomNo = QStringLiteral("期");
        g_strPosition = QStringLiteral("1");
        // Tests pick these captions in the search combo. 订购号 stands at position 1, which is the
        // value a test expects to find saved when the window closes.
        g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("刊名"), 0 };
        g_udtChkSearchPath[1] = { QStringLiteral("99"), QStringLiteral("订购号"), 0 };
        g_udtChkSearchPath[2] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
        // Has to match the entries filled above, as the entries behind them keep whatever they
        // held before.
        g_intChkSearchPathCnt = 3;
        // Rows store the codes while the grids show the names, so a copy at 00003 is expected as
        // 分馆. 印刷型 comes first among the carriers and so has list index 0.
        g_varAllLoca = ordertest::codeTable({ { "00001", "期刊部" }, { "00002", "阅览室" }, { "00003", "分馆" } });
        g_varCarrier = ordertest::codeTable({ { "01", "印刷型" }, { "02", "光盘" } });
        // The range starts at 0001, so the first number a test sees is QK0001. The assignment ties
        // the section to ADM, the worker expected in the store rows.
        addSection(QStringLiteral("S1"), QStringLiteral("02"), QStringLiteral("0001"), QStringLiteral("9999"));
        assign(QStringLiteral("ADM"), QStringLiteral("02"), QStringLiteral("S1"));
        exec(QStringLiteral("INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,"
                            "check_type) VALUES ('V1','02','2024-01-01',0)"));
        exec(QStringLiteral("INSERT INTO m_peri_check_acct (peri_batch_no,class_type_code,peri_batch_date,"
                            "check_type) VALUES ('S1','02','2024-01-01',1)"));
        exec(QStringLiteral(
            "INSERT INTO bookbinder (bookbinder_code,bookbinder_name) VALUES ('01','新华装订厂')"));
        exec(QStringLiteral("INSERT INTO m_bind_batch_lst (bookbinder_code,bind_batch_no) VALUES ('01','B1')"));
        // Only this record gets a call number; a volume of another record shows an empty call
        // number cell.
        exec(QStringLiteral("INSERT INTO call_no_lst (call_no,marc_rec_no) VALUES ('G250/1','0000000001')"));
        // The open helpers load the windows by name, so the registration has to come before them.
        LIB_RegisterStorageNumberWindows();
    }
    void TearDown() override
    {
        // A test may already have deleted its window; the pointer is then null and the delete does
        // nothing. The windows go before the options and the database do.
        delete check.data();
        delete single.data();
        LIB_RegisterFeatureWindow(QStringLiteral("frmOldCheckStore"), nullptr);
        LIB_RegisterFeatureWindow(QStringLiteral("frmOldSnglStore"), nullptr);
        settle();
        options.reset();
        StorageDb::TearDown();
    }

    // An order line of a title with check-in settings for subscribers 00001 and 00002 and one
    // issue, whose copies at each (subscriber, place) are in the states given.
    static void addSingleIssue(const QString &asordNo, const QString &marcNo, const QString &title,
        const QString &periId, const QString &vol, const QString &issue, const QString &periType,
        const QList<std::tuple<QString, QString, QString>> &copies)
    {
        // The record is inserted once, so several order lines can share it; a later call with the
        // same number keeps the first title.
        if (rowsOf(QStringLiteral("SELECT 1 FROM marc WHERE marc_rec_no=") + LIB_SqlStr(marcNo)).isEmpty())
            exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,m_title,m_isbn) VALUES (%1,'11',%2,"
                                "'1001-8867')")
                     .arg(LIB_SqlStr(marcNo), LIB_SqlStr(title)));
        exec(QStringLiteral("INSERT INTO m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_price,"
                            "carrier_code,get_mode_code) VALUES ('P1','2024',%1,%2,'12.50','01','1')")
                 .arg(LIB_SqlStr(asordNo), LIB_SqlStr(marcNo)));
        for (const char *loca : { "00001", "00002" })
            exec(QStringLiteral("INSERT INTO m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location) VALUES "
                                "('P1','2024',%1,'%2')")
                     .arg(LIB_SqlStr(asordNo), QString::fromLatin1(loca)));
        // An empty volume or issue is stored as NULL, not as an empty text. The line A-2 uses this
        // and is shown as 7期 without a volume part.
        exec(QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,"
                            "cover_issue,publ_year,peri_type,peri_no) VALUES (%1,'P1','2024',%2,%3,%4,'2024',%5,1)")
                 .arg(LIB_SqlStr(periId), LIB_SqlStr(asordNo), vol.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(vol),
                     issue.isEmpty() ? QStringLiteral("NULL") : LIB_SqlStr(issue), LIB_SqlStr(periType)));
        // Copies are numbered through the whole issue, not per subscriber: five copies of two
        // subscribers get 1 to 5.
        int n = 0;
        for (const auto &[loca, place, state] : copies)
            exec(QStringLiteral("INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat) VALUES "
                                "(%1,%2,%3,%4,%5)")
                     .arg(LIB_SqlStr(periId), LIB_SqlStr(loca), LIB_SqlStr(place), QString::number(++n),
                         LIB_SqlStr(state)));
    }

    frmOldCheckStore *openCheckStore()
    {
        // The cast gives null when the load yields nothing or another type. The check after it
        // does not stop the test, so callers assert on the returned pointer.
        check = qobject_cast<frmOldCheckStore *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldCheckStore")));
        EXPECT_NE(check, nullptr);
        if (check) {
            check->resize(1200, 760);
            check->show();
        }
        settle();
        return check;
    }
    frmOldSnglStore *openSnglStore()
    {
        single = qobject_cast<frmOldSnglStore *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldSnglStore")));
        EXPECT_NE(single, nullptr);
        if (single) {
            single->resize(1200, 760);
            single->show();
        }
        settle();
        return single;
    }

    // The bound-volume window with the binder's volumes at the binder listed.
    void listVolumes()
    {
        // A failed ASSERT leaves only this helper and the test goes on, so a test that depends on
        // the rows checks their count itself.
        ASSERT_NE(openCheckStore(), nullptr);
        ASSERT_TRUE(pickComboEntry(check->cmbBinder, QStringLiteral("新华装订厂")));
        clickOn(check->cmdSearch);
        settle();
    }
    void tickVolume(const QString &bindNo)
    {
        // Data rows start at 1, as row 0 is the header. A number that is not listed ticks nothing
        // and reports nothing.
        for (int r = 1; r <= check->spdSingles->maxRows(); ++r)
            if (check->spdSingles->text(kVolBindNo, r) == bindNo)
                clickCell(check->spdSingles, kVolTick, r);
    }
    // The single-issue window with the issues of place `place` listed (by its name).
    void listSingles(const QString &place)
    {
        ASSERT_NE(openSnglStore(), nullptr);
        ASSERT_TRUE(pickComboEntry(single->cmbLoca, place));
        clickOn(single->cmdSearch);
        settle();
    }
    // Ticks the single-issue row and types the copies to send into its cell.
    void tickSingle(int row, const QString &copies = QString())
    {
        clickCell(single->spdSingles, kSnglTick, row);
        // Without a text the cell keeps what the search put there, which is the full number of
        // available copies.
        if (copies.isEmpty())
            return;
        clickCell(single->spdSingles, kSnglToSend, row);
        retype(copies);
        pressKey(Qt::Key_Return);
        settle();
    }

    // The cells of the store grid's column, row 1 first.
    static QStringList column(SpdGrid *grid, int col)
    {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r)
            out << grid->text(col, r);
        return out;
    }

    std::unique_ptr<StoreOptionsScope> options;
    // QPointer, because the tests delete these windows themselves and TearDown must see that they
    // are gone.
    QPointer<frmOldCheckStore> check;
    QPointer<frmOldSnglStore> single;
};

} // namespace storagetest
