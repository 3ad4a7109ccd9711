// The order list's editing life against the database: catalogue entries taken in, given
// subscribers in the subscriber pane and saved together; a new item from a template saved
// or cancelled; a failing item among several; the amounts of a batch change; the lines
// without subscribers marked; an item linked to a found record; the closing questions;
// rows taken out of the group view.
#include "OrderCodeTables.h"
#include "OrderItemBuilder.h"
#include "SubscriberPaneInput.h"
#include "TitleSearchTestData.h"

#include "catalog/frmCataList.h"
#include "foundation/AcqCodes.h"
#include "foundation/LibEnv.h"
#include "foundation/OptionVars.h"
#include "foundation/OrderListText.h"
#include "foundation/SerialHelpers.h"
#include "foundation/SysPara.h"
#include "marc/BriefItems.h"
#include "marc/MarcRecord.h"
#include "ordering/OrdItemSave.h"
#include "ordering/OrderColumns.h"
#include "ordering/OrderData.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdSearch.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/DockFrame.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "support/ShippedConfig.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace ordlistsavetest {

using catalogtest::exec;
using platform::MsgButton;
using searchtest::settle;

QString one(const QString &sql)
{
    DbResult r;
    EXPECT_GE(LIB_DB_Select(sql, r), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
}

// Turns a query result into one string per row, its cells joined with a bar in select order, so a
// table compares directly with a literal list such as "L1|F1|1". Rows come in the database's
// order: add an order by wherever more than one row is expected.
QStringList rows(const QString &sql)
{
    DbResult r;
    EXPECT_GE(LIB_DB_Select(sql, r), 0) << sql.toStdString() << g_strErrDesc.toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cells;
        // text() takes the column first and the row second, as the grid's text() does; swapping
        // them would transpose the result.
        for (int c = 0; c < r.colCount; ++c)
            cells << r.text(c, i);
        out << cells.join(u'|');
    }
    return out;
}

// Fixture with one publisher catalogue, P1: three entries in its 202412 issue list to take from,
// and an order catalogue for 202501 to take them into. SetUp replaces several globals of the
// program, and TearDown puts the old values back so that tests don't affect each other.
class OrdListSave : public searchtest::TitleSearchDb
{
protected:
    // Held by pointer so that its lifetime can sit inside the base fixture's: made after
    // TitleSearchDb::SetUp has run and released before TitleSearchDb::TearDown. As a plain member
    // it would be built before the base set-up.
    std::unique_ptr<ordertest::OrderCodeTablesScope> codes;
    // Stands in for the user at message boxes: answers are queued with answerWith() and used in
    // order, and the texts shown are kept for checking. Tests call clear() just before the step
    // under test, so that earlier boxes don't get into the comparison.
    platform::MessageBoxAnswerer boxes;
    // Temporary folder that takes the place of g_strSysPath[6] during a test; writeTemplate() puts
    // its file here too. QTemporaryDir removes it with its contents when the fixture is destroyed.
    QTemporaryDir dataDir;
    QString savedDataFolder, savedDefLoca, savedDefFund, savedTempl;
    QString recA1, recA2, recA3;

    void SetUp() override
    {
        TitleSearchDb::SetUp();
        codes = std::make_unique<ordertest::OrderCodeTablesScope>();
        // The old values are read before the ASSERT that follows: a fatal failure in SetUp skips
        // the test body but still runs TearDown, which would otherwise write empty strings into
        // the globals.
        savedDefLoca = g_strDefLoca;
        savedDefFund = g_strDefFund;
        savedTempl = g_strTemplFile;
        savedDataFolder = g_strSysPath[6];
        ASSERT_TRUE(dataDir.isValid());
        // QTemporaryDir::path() has no trailing slash, so one is added to make the value a folder
        // prefix.
        g_strSysPath[6] = dataDir.path() + u'/';
        // L1 may buy from both F1 and F2, L2 from F1 alone. The 202412 row for P1 is the catalogue
        // that the three entries below belong to.
        for (const char *sql : {
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values "
                 "('F1', '中央经费', '1'), ('F2', '自筹经费', '1')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0'), "
                 "('L1', 'F2', '0'), ('L2', 'F1', '0')",
                 "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202412')",
             })
            exec(QString::fromUtf8(sql));
        // Comes after the inserts so that the fund lists can hold F1 and F2.
        ASSERT_EQ(LIB_LoadFundSrcLists(), 0);
        g_varLocations = ordertest::codeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
        g_varAllLoca = g_varLocations;
        // a new item's default frequency is the seventh of the list
        g_varPublFreq = ordertest::codeTable({ { "D", "日刊" }, { "W", "周刊" }, { "T", "旬刊" },
            { "H", "半月刊" }, { "J", "双月刊" }, { "Q", "季刊" }, { "M", "月刊" } });
        // The defaults L1 and F1 are a pair that the sub_acct rows above contain.
        g_strDefLoca = QStringLiteral("L1");
        g_strDefFund = QStringLiteral("F1");
        // The 202501 catalogue is the target document; it is separate from 202412, the source that
        // the entries are taken from.
        ordertest::addCatalogue(QStringLiteral("P1"), QStringLiteral("202501"));
        // The three numbers differ in form on purpose: lower case, upper case, and Chinese with a
        // digit. Once ordered, "a1" is stored as "A1" while the other two stay as they are.
        recA1 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("a1"),
            QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"));
        recA2 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A2"),
            QStringLiteral("大学图书馆学报"), QStringLiteral("1002-1027"));
        recA3 = saveNew(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("增刊3"),
            QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"));
    }
    void TearDown() override
    {
        // The two dialogs are shared instances that outlive the list that opened them. Deleting a
        // loaded one here lets the next test start without options or hits left from this one.
        if (frmOrdFindSameBox::loaded())
            delete frmOrdFindSameBox::shared();
        if (frmOrdSearch::loaded())
            delete frmOrdSearch::shared();
        // Settled before the globals are put back, so that events still pending after the
        // deletions run against the values the test was using.
        settle();
        g_strSysPath[6] = savedDataFolder;
        g_strDefLoca = savedDefLoca;
        g_strDefFund = savedDefFund;
        g_strTemplFile = savedTempl;
        // Undone in the reverse order of SetUp: the code tables go while the base fixture's set-up
        // is still in place.
        codes.reset();
        TitleSearchDb::TearDown();
    }

    // An order document of P1's catalogue for 2025-01, shown as the workspace shows it.
    static void openDocument(frmOrdList &list)
    {
        list.setFormType(2);
        list.setPublCode(QStringLiteral("P1"));
        list.setPublName(QStringLiteral("邮局发行"));
        list.setOrdYear(QStringLiteral("202501"));
        list.ClearItems();
        list.resize(1400, 900);
        // The window is shown, activated and settled because later helpers click and type into its
        // cells as a user would, which needs a visible window with the focus.
        list.show();
        list.activateWindow();
        settle();
    }
    // Takes the entries in a fixed order that the tests depend on: row and index 1 is a1, 2 is A2,
    // 3 is 增刊3. An ASSERT in here leaves this helper, not the calling test, which goes on with the
    // failure recorded.
    void takeInThree(frmOrdList &list)
    {
        for (const char *no : { "a1", "A2", "增刊3" })
            ASSERT_TRUE(
                list.InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QString::fromUtf8(no)));
        ASSERT_EQ(list.ItemCount(), 3);
    }
    // Looks the column up by its field key, so the tests don't depend on the column order. Rows
    // count from 1.
    static QString cell(frmOrdList &list, const char *key, int row)
    {
        return list.spdBookInfo->text(list.lngFieldCol(QString::fromLatin1(key)), row);
    }
    // Joins the displayed text and the stored value of a property, since the two can differ:
    // NewFlag gives "新订刊=0", while a plain remark gives the same string on both sides.
    static QString prop(const OrdItem &it, const char *key)
    {
        const ValueItem v = udtGetValueItem(it.Props, QString::fromLatin1(key));
        return v.Text + u'=' + v.Value;
    }
    // A worksheet template file of a Chinese serial with one title.
    QString writeTemplate(const QString &title, const QString &issn = QStringLiteral("1000-0001"))
    {
        // The file name is fixed, so a second call within a test replaces the earlier template.
        // The file is closed when f goes out of scope, so its content is written out before the
        // caller uses the path.
        const QString path = dataDir.filePath(QStringLiteral("期刊.C11"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(strMarcToIso(catalogtest::serialRecord(title, issn)).toUtf8() + "\n");
        return path;
    }
    // An order line of the catalogue stored with one subscriber (two copies of 中央经费
    // without an amount), as the document keeps it once loaded; its key is the item's Key.
    static OrdItem storedItem(const QString &no, const QString &marcNo)
    {
        OrdItem it = ordertest::orderItem(no, marcNo);
        ordertest::setProp(it.Props, QStringLiteral("OrdYear"), QStringLiteral("202501"));
        // The price is picked for easy checking: the subscriber below takes 2 copies, so an amount
        // worked out from it is 2 × 60.5 = 121.
        ordertest::setProp(it.Props, QStringLiteral("TotalPrice"), QStringLiteral("60.5"));
        (void)udtAddRecB(it.SubLines,
            ordertest::subscriber(QStringLiteral("L1"), QStringLiteral("总馆"), QStringLiteral("0"),
                QStringLiteral("2"), { { "F1", 2, 0 } }),
            QStringLiteral("L1"));
        EXPECT_EQ(intInsertOrdItem(it), 0) << g_strErrDesc.toStdString();
        // The key is built from the stored line, in the form catalogue|year|number|record, for
        // example "P1|202501|B2|" and the record number. It is kept both in the field and in the
        // Key property, which have to agree.
        it.Key = strStoredOrdKey(it);
        ordertest::setProp(it.Props, QStringLiteral("Key"), it.Key);
        // State 0 stands for nothing to save; the tests set 2 to make an item pending.
        it.ItemState = 0;
        return it;
    }
    // The catalogue's order lines put into the grid as the workspace puts them.
    static void loadCatalogue(frmOrdList &list)
    {
        // Reads the lines back from the database instead of reusing storedItem()'s results, so
        // that changes a test makes with plain SQL before this call are seen by the list. The
        // status conversion has to run on the result before it goes into the grid.
        DbResult r;
        ASSERT_EQ(intSelectOrdCataItems(QStringLiteral("P1"), QStringLiteral("202501"), r), 0);
        subTransStatus(r);
        list.InsertData(r, true, 0);
        // Makes the first line current, which fills m_udtCurItems; several tests read
        // m_udtCurItems[1] straight after loading.
        list.MoveFirst();
        settle();
    }
    // The header pane's order-number cell typed into, one key at a time.
    static void typeOrderNumber(frmOrdList &list, const QString &text)
    {
        // The click starts the cell's editing, and the typing then replaces its old content: "K8"
        // typed over "K2" leaves "K8". Going through real key events also lets a locked cell
        // refuse the input, which setting the text directly would bypass.
        clickCell(list.m_frmInfo->spdOrderInfo, frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row);
        for (const QChar ch : text)
            typeText(QString(ch));
        settle();
    }
    // An order line on the server refused for the subscription number.
    static void refuseOrderLine(const QString &no)
    {
        // Makes the database itself refuse one number, so that a save fails in the middle of its
        // writing and not in a check beforehand. The comparison is exact, so the number must be
        // given as it is stored.
        if (onPostgres()) {
            exec(QStringLiteral(
                "create function t_refuse_line() returns trigger language plpgsql as $$ begin "
                "if new.asord_no = '%1' then raise exception 'refused'; end if; return new; end $$")
                     .arg(no));
            // PostgreSQL keeps the trigger's body in a separate function, which must exist before
            // the trigger names it; one trigger can then cover both insert and update.
            exec(QStringLiteral("create trigger t_refuse_line before insert or update on m_peri_ord_detl for "
                                "each row execute function t_refuse_line()"));
        } else {
            // In SQLite a trigger belongs to a single event, so insert and update each get their
            // own, with the event in its name to keep the two apart.
            for (const char *event : { "insert", "update" })
                exec(QStringLiteral("create trigger t_refuse_line_%1 before %1 on m_peri_ord_detl when "
                                    "new.asord_no = '%2' begin select raise(abort, 'refused'); end")
                         .arg(QLatin1String(event), no));
        }
    }
};

} // namespace ordlistsavetest

using namespace ordlistsavetest;

// Follows three entries from taking in to the stored rows. One matches a library record and must
// reuse it, the other two must each create a record; afterwards the grid, the pending list and the
// tables have to tell the same story.
TEST_F(OrdListSave, ThreeEntriesTakenInGivenSubscribersAndSavedTogether)
{
    // the first title is in the library already, awaiting cataloguing
    const QString libA1 = addLibrary(
        { QStringLiteral("中国图书馆学报"), QString(), QStringLiteral("1001-8867"), QStringLiteral("2") });
    // In this mode a single duplicate is taken over without showing the dialog, so the save can
    // run through without a user.
    g_strDupMode = QStringLiteral("2");
    frmOrdList list;
    openDocument(list);
    takeInThree(list);
    SpdGrid *g = list.spdBookInfo;
    // Before the save a row taken in shows the new-item picture and a red title, and its key has
    // six parts. After the save the title is black and the key has the four parts of a stored
    // line.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(g->pictureKey(frmOrdList::kColNewPic, row), QStringLiteral("NewFlag"));
        EXPECT_EQ(g->foreColor(list.lngFieldCol(QStringLiteral("Title")), row), QColor(255, 0, 0));
        EXPECT_EQ(g->text(list.keyCol(), row).split(u'|').size(), 6);
    }
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        ordertest::giveTwoSubscribers(list, row);
    }
    // A fatal check, because a box shown while the subscribers were entered means that the data
    // for the save below is not what the test expects.
    ASSERT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    // The array counts from 1 and may hold slots no longer in use, so InUse is checked before a
    // slot is read.
    for (int i = 1; i <= list.m_udtOrdItems.upperBound(); ++i) {
        if (list.m_udtOrdItems[i].InUse) {
            EXPECT_EQ(list.m_udtOrdItems[i].ItemState, 2) << "given subscribers, each item is pending";
        }
    }

    EXPECT_EQ(list.intSaveAllItems(true), 0) << boxes.texts().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'\n').toStdString();
    EXPECT_FALSE(frmOrdFindSameBox::loaded() && frmOrdFindSameBox::shared()->isVisible());

    const QStringList lines = rows(QStringLiteral("select asord_no, fmt_asord_no, marc_rec_no, new_ord_flag "
                                                  "from m_peri_ord_detl where publ_code='P1' and "
                                                  "peri_ord_year='202501' order by asord_no"));
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    QStringList numbers;
    // The formatted number is compared with the one worked out from the entry as typed, "a1",
    // although the number itself is stored in upper case as "A1".
    const QString typed[] = { QStringLiteral("a1"), QStringLiteral("A2"), QStringLiteral("增刊3") };
    for (int i = 0; i < 3; ++i) {
        const QStringList f = lines[i].split(u'|');
        numbers << f[0];
        EXPECT_EQ(f[1], strFormatYearNo(typed[i])) << lines[i].toStdString();
        EXPECT_EQ(f[2].size(), 10) << lines[i].toStdString();
        EXPECT_EQ(f[3], QStringLiteral("0")) << lines[i].toStdString();
    }
    EXPECT_EQ(numbers, (QStringList { "A1", "A2", "增刊3" }));
    EXPECT_EQ(lines[0].split(u'|')[2], libA1) << "the one duplicate found is taken over";
    const QString titles[] = { QString(), QStringLiteral("大学图书馆学报"), QStringLiteral("图书情报工作") };
    for (int i : { 1, 2 }) {
        const QString rec = lines[i].split(u'|')[2];
        EXPECT_NE(rec, libA1);
        // one() returns the first column, so this compares marc_use_flag; the title is checked by
        // the next query.
        EXPECT_EQ(
            one(QStringLiteral("select marc_use_flag, m_title from marc where marc_rec_no='%1'").arg(rec)),
            QStringLiteral("2"));
        EXPECT_EQ(rows(QStringLiteral("select m_title from marc where marc_rec_no='%1'").arg(rec)),
            QStringList { titles[i] });
        // A new record must also have index rows; without them a title search that goes through
        // the index could not find it.
        EXPECT_GT(
            one(QStringLiteral("select count(*) from marc_idx where marc_rec_no='%1'").arg(rec)).toInt(), 0);
    }
    EXPECT_EQ(one(QStringLiteral("select count(*) from marc")), QStringLiteral("3"))
        << "two new, one taken over";
    for (const QString &no : numbers) {
        SCOPED_TRACE(no.toStdString());
        const QString where = QStringLiteral(" where asord_no=") + LIB_SqlStr(no);
        // Each line has one copy for L1 and one for L2, with differing chk_stat values, both paid
        // from F1. A distribution row is expected for L1 alone, so that last query needs no order
        // by.
        EXPECT_EQ(rows(QStringLiteral("select location, chk_stat, sub_peri_qty from m_sub_ord_lst") + where
                      + QStringLiteral(" order by location")),
            (QStringList { "L1|1|1", "L2|0|1" }));
        EXPECT_EQ(rows(QStringLiteral("select location, fund_src_code, sub_qty from m_peri_sub_fund_out")
                      + where + QStringLiteral(" order by location")),
            (QStringList { "L1|F1|1", "L2|F1|1" }));
        EXPECT_EQ(rows(QStringLiteral("select location, dist_loca, dist_qty, label from m_peri_ord_dist_lst")
                      + where),
            (QStringList { "L1|L1|1|A架" }));
    }
    // The grid has to catch up with the database without being reloaded: titles filled in, EndFlag
    // set, the Valid mark empty and the edit picture gone.
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(g->foreColor(list.lngFieldCol(QStringLiteral("Title")), row), QColor(0, 0, 0));
        EXPECT_EQ(cell(list, "EndFlag", row), QStringLiteral("F"));
        EXPECT_EQ(cell(list, "Title", row),
            (QStringList { "中国图书馆学报", "大学图书馆学报", "图书情报工作" })[row - 1]);
        EXPECT_EQ(cell(list, "Valid", row), QString());
        EXPECT_EQ(g->text(list.keyCol(), row).split(u'|').size(), 4);
        EXPECT_TRUE(g->pictureKey(frmOrdList::kColEditFlag, row).isEmpty());
    }
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 0) << "nothing pending after the save";
    EXPECT_EQ(list.State(), dfsBrowse);
}

// Enters the same new item twice, once to cancel and once to save. While it is being entered it
// lives under the fixed key "newitem"; the save replaces that with a real four-part key, and both
// ways must leave no pending entry under the old one.
TEST_F(OrdListSave, ANewItemFromTheTemplateIsSavedOrCancelled)
{
    (void)storedItem(QStringLiteral("S-1"),
        addLibrary({ QStringLiteral("旧刊"), QString(), QStringLiteral("1"), QStringLiteral("2") }));
    g_strTemplFile = writeTemplate(QStringLiteral("新刊甲"));
    // This mode shows the dialog when there is a duplicate. The template's title 新刊甲 differs from
    // the stored 旧刊, so the save below runs without it.
    g_strDupMode = QStringLiteral("1");
    frmOrdList list;
    openDocument(list);
    loadCatalogue(list);
    ASSERT_EQ(list.ItemCount(), 1);
    // Kept to prove that Cancel() returns to this very item and not merely to some item.
    const QString firstKey = list.m_udtCurItems[1].Key;

    // cancelled: the new item goes, the item current before is shown again
    EXPECT_FALSE(list.NewItem());
    EXPECT_EQ(list.State(), dfsNewItem);
    EXPECT_EQ(list.showStatus(), 1);
    ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
    EXPECT_EQ(list.m_udtCurItems[1].Key, QStringLiteral("newitem"));
    EXPECT_EQ(strGetBriefItem(list.m_udtCurItems[1].Marc, 0), QStringLiteral("新刊甲"));
    // Opening a new item does not make it pending; the first change does, so a character is typed
    // to give Cancel() something to discard.
    typeOrderNumber(list, QStringLiteral("x"));
    EXPECT_GT(lngFindRecF(list.m_udtOrdItems, QStringLiteral("newitem")), 0) << "typed: pending";
    list.Cancel();
    EXPECT_EQ(list.State(), dfsBrowse);
    EXPECT_EQ(lngFindRecF(list.m_udtOrdItems, QStringLiteral("newitem")), 0);
    ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
    EXPECT_EQ(list.m_udtCurItems[1].Key, firstKey);
    EXPECT_EQ(list.ItemCount(), 1);

    // typed and saved
    EXPECT_FALSE(list.NewItem());
    typeOrderNumber(list, QStringLiteral("n-7"));
    ordertest::giveTwoSubscribersToShown(list);
    boxes.clear();
    EXPECT_EQ(list.intSaveItem(), 0) << boxes.texts().join(u'\n').toStdString();
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("数据成功保存！") });
    EXPECT_EQ(list.State(), dfsBrowse);
    EXPECT_EQ(list.ItemCount(), 2);
    EXPECT_EQ(list.spdBookInfo->maxRows(), 2);
    // The saved item is appended as row 2 and becomes the current row, with the picture of a new
    // item still on it.
    EXPECT_EQ(list.CurIndex(), 2);
    EXPECT_EQ(list.spdBookInfo->pictureKey(frmOrdList::kColNewPic, 2), QStringLiteral("NewFlag"));
    EXPECT_EQ(cell(list, "AsordNo", 2), QStringLiteral("N-7"));
    // The row is looked up by "N-7", the upper-case form of the typed "n-7". The formatted number
    // checked further down is again worked out from what was typed.
    const QString recNo = one(QStringLiteral("select marc_rec_no from m_peri_ord_detl where asord_no='N-7'"));
    EXPECT_EQ(recNo.size(), 10);
    EXPECT_EQ(one(QStringLiteral("select m_title from marc where marc_rec_no='%1'").arg(recNo)),
        QStringLiteral("新刊甲"));
    EXPECT_EQ(one(QStringLiteral("select new_ord_flag from m_peri_ord_detl where asord_no='N-7'")),
        QStringLiteral("0"));
    EXPECT_EQ(list.spdBookInfo->text(list.keyCol(), 2), QStringLiteral("P1|202501|N-7|") + recNo);
    ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
    EXPECT_EQ(prop(list.m_udtCurItems[1], "NewFlag"), QStringLiteral("新订刊=0"));
    EXPECT_EQ(prop(list.m_udtCurItems[1], "FAsordNo"),
        QStringLiteral("%1=%1").arg(strFormatYearNo(QStringLiteral("n-7"))));
    EXPECT_EQ(lngFindRecF(list.m_udtOrdItems, QStringLiteral("newitem")), 0);
}

// With the strategies as shipped and the duplicate-check mode as a new database has it, a new
// item whose title the catalogue holds brings the check up at its save, that record among its
// hits; cancelled, the item is saved with a record of its own.
TEST_F(OrdListSave, ANewItemWhoseTitleTheCatalogueHoldsBringsUpTheCheckAtItsSave)
{
    // Shares both title and ISSN with the template used below. The second library record matches
    // neither, so its absence from the hits shows that the check is selective.
    const QString held
        = addLibrary({ QStringLiteral("读者"), QString(), QStringLiteral("1005-1805"), QStringLiteral("3") });
    (void)addLibrary({ QStringLiteral("青年文摘"), QString(), QStringLiteral("1006-0001") });
    LIB_ReadQKIndexFile(shippedCfgPath(QStringLiteral("QK/QKINDEX.INI")));
    // The return value is the number of strategies dropped. A strategy naming an index group that
    // the shipped file lacks would be lost here, and the check would then run with fewer options
    // than expected.
    ASSERT_EQ(intDropUnknownDupStrategies(), 0) << "every shipped strategy names an index group";
    // The mode is read from the system parameter instead of being set by the test, since the point
    // is the behaviour of an untouched database.
    g_strDupMode = LIB_GetSysPara(55).toString();
    ASSERT_EQ(g_strDupMode, QStringLiteral("1"));
    g_strTemplFile = writeTemplate(QStringLiteral("读者"), QStringLiteral("1005-1805"));
    frmOrdList list;
    openDocument(list);
    ASSERT_FALSE(list.NewItem());
    typeOrderNumber(list, QStringLiteral("2-7"));
    ordertest::giveTwoSubscribersToShown(list);

    // Filled while the dialog is open, because its widgets can't be relied on once the save has
    // returned.
    struct
    {
        bool shown = false;
        QStringList captions, hits;
        QString key;
    } check;
    // intSaveItem() doesn't return while the modal dialog is open, so the user's part has to run
    // from a timer, which the dialog's own event loop keeps firing every 20 ms.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *d = dynamic_cast<frmOrdFindSameBox *>(modalNamed(QStringLiteral("frmOrdFindSameBox")));
        // Ticks before the dialog appears do nothing. The flag is set before the click, so a tick
        // that arrives while the dialog is closing can't press Cancel again.
        if (!d || check.shown)
            return;
        check.shown = true;
        // The state of each box is folded into its caption, which lets one list comparison check
        // the options, their order and which are ticked.
        for (QCheckBox *box : d->chkOption)
            check.captions << box->text() + (box->isChecked() ? QStringLiteral("(√)") : QString());
        check.key = d->txtContent[0]->text();
        check.hits = searchtest::treeKeys(d->tvwMarc);
        clickOn(d->cmdCancel);
    });
    user.start(20);
    boxes.clear();
    EXPECT_EQ(list.intSaveItem(), 0) << boxes.texts().join(u'\n').toStdString();
    user.stop();
    settle();
    ASSERT_TRUE(check.shown) << "the save ran the check without showing it";
    // Title alone is ticked, so the hit below was found by the title even though the ISSN would
    // match as well.
    EXPECT_EQ(check.captions, (QStringList { "题名(√)", "ISSN", "出版者" }));
    EXPECT_EQ(check.key, QStringLiteral("读者"));
    EXPECT_EQ(check.hits, QStringList { QStringLiteral("0:M0") + held });
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("数据成功保存！") });
    const QString recNo = one(QStringLiteral("select marc_rec_no from m_peri_ord_detl where asord_no='2-7'"));
    EXPECT_EQ(recNo.size(), 10);
    EXPECT_NE(recNo, held) << "cancelled, nothing is taken over";
    EXPECT_EQ(one(QStringLiteral("select m_title from marc where marc_rec_no='%1'").arg(recNo)),
        QStringLiteral("读者"));
}

// Three stored lines are changed and the middle one is refused by the database. The lines on
// either side must be written, while the refused one keeps its edits and its pending state so that
// the user can try again.
TEST_F(OrdListSave, SavingAllGoesOnPastAnItemThatFailsToWrite)
{
    frmOrdList list;
    openDocument(list);
    const QString rec
        = addLibrary({ QStringLiteral("刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    for (const char *no : { "B1", "B2", "B3" })
        (void)storedItem(QString::fromLatin1(no), rec);
    loadCatalogue(list);
    ASSERT_EQ(list.ItemCount(), 3);
    // each gets a new remark, as the header pane would give it
    for (int row = 1; row <= 3; ++row) {
        OrdItem it = list.udtGetRowItem(row);
        ASSERT_TRUE(it.InUse);
        ordertest::setProp(it.Props, QStringLiteral("Remark"), QStringLiteral("改%1").arg(row));
        it.ItemState = 2;
        // Puts the changed copy into the pending list under its key. udtGetRowItem() returned a
        // copy, so without this step the save would have nothing to write.
        udtSetRecF(list.m_udtOrdItems, it, it.Key);
    }
    // Installed after the three lines have been stored; set earlier, the trigger would have
    // refused the insert of B2 as well.
    refuseOrderLine(QStringLiteral("B2"));
    EXPECT_EQ(list.intSaveAllItems(true), -1);
    EXPECT_EQ(list.State(), dfsBrowse);
    // B3 follows B2 and still got its remark, so the save did not stop at the failure. B2 has an
    // empty remark: nothing of its update remained.
    EXPECT_EQ(rows(QStringLiteral("select asord_no, remark from m_peri_ord_detl order by asord_no")),
        (QStringList { "B1|改1", "B2|", "B3|改3" }));
    const OrdItem second = udtGetRecF(list.m_udtOrdItems, QStringLiteral("P1|202501|B2|") + rec);
    ASSERT_TRUE(second.InUse) << "the failed item stays pending";
    EXPECT_EQ(second.ItemState, 2);
    EXPECT_EQ(prop(second, "Valid"), QStringLiteral("U=U"));
    EXPECT_EQ(prop(second, "Remark"), QStringLiteral("改2=改2")) << "what was typed is kept";
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 1);
    EXPECT_EQ(cell(list, "Valid", 2), QStringLiteral("U"));
    EXPECT_EQ(list.spdBookInfo->foreColor(list.lngFieldCol(QStringLiteral("Title")), 2), QColor(255, 0, 0));
    EXPECT_EQ(list.spdBookInfo->foreColor(list.lngFieldCol(QStringLiteral("Title")), 1), QColor(0, 0, 0));
    EXPECT_EQ(cell(list, "EndFlag", 1), QStringLiteral("F"));
    EXPECT_EQ(cell(list, "EndFlag", 2), QString());
    EXPECT_FALSE(boxes.shown().isEmpty()) << "the refused write is reported";

    // with nothing shown, saving the shown items does nothing and says nothing
    boxes.clear();
    // B2 is still pending at this point, so a result of 0 without a box shows that intSaveItem()
    // works from the items shown and not from the whole pending list.
    list.m_udtCurItems.clear();
    EXPECT_EQ(list.intSaveItem(), 0);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // while a new item is entered nothing is saved
    g_strTemplFile = writeTemplate(QStringLiteral("新刊"));
    (void)list.NewItem();
    EXPECT_EQ(list.intSaveAllItems(true), 0);
    // The one pending item is still B2. The new item has had nothing typed, so it adds none.
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 1);
}

// Both lines carry an F1 fund line of 2 copies at amount 0, priced 60.5. The batch save must fill
// in 2 × 60.5 = 121 for each and leave an amount already entered alone.
TEST_F(OrdListSave, ABatchChangeFillsTheEmptyAmountsAndASecondSaveKeepsThem)
{
    frmOrdList list;
    openDocument(list);
    const QString rec
        = addLibrary({ QStringLiteral("刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    OrdItem typed = storedItem(QStringLiteral("C1"), rec);
    (void)storedItem(QStringLiteral("C2"), rec);
    // C1's second fund line had its amount typed
    exec(
        QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                       "fund_src_code, sub_qty, sub_amt) values ('P1', '202501', 'C1', 'L1', 'F2', 1, 7.5)"));
    loadCatalogue(list);
    // The order matters: multiple selection is switched on, then both rows are selected, then
    // batch change starts on that selection, leaving two items in m_udtCurItems.
    list.setMultiSelected(true);
    list.SelectAll(true);
    list.setMultiModify(true);
    ASSERT_EQ(lngCountRecF(list.m_udtCurItems), 2);
    boxes.clear();
    // The second pass starts from the filled amounts. It must give the same three rows, neither
    // adding to the 121 nor storing a fund line twice.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(list.intSaveItem(), 0) << boxes.texts().join(u'\n').toStdString();
        EXPECT_EQ(
            rows(QStringLiteral("select asord_no, fund_src_code, sub_qty, sub_amt from m_peri_sub_fund_out "
                                "order by asord_no, fund_src_code")),
            (QStringList { "C1|F1|2|121", "C1|F2|1|7.5", "C2|F1|2|121" }));
        // Checks the amounts held in memory too. If they stayed 0 while the database had 121, a
        // later save from memory could work from stale figures.
        for (int i = 1; i <= list.m_udtCurItems.upperBound(); ++i) {
            if (list.m_udtCurItems[i].InUse) {
                EXPECT_EQ(list.m_udtCurItems[i].SubLines[1].FundLines[1].Amount, 121)
                    << "memory and database agree";
            }
        }
    }
    Q_UNUSED(typed);
}

// Declined, the check must leave the grid alone; accepted, it marks the rows whose number has no
// subscriber. The answer comes from the question box, so both runs use the same loaded list.
TEST_F(OrdListSave, TheLinesWithoutSubscribersAreMarkedWhenAsked)
{
    frmOrdList list;
    openDocument(list);
    const QString rec
        = addLibrary({ QStringLiteral("刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    (void)storedItem(QStringLiteral("D1"), rec);
    // D2 without subscribers; d3 differs from D3 only in letter case
    for (const char *no : { "D2", "d3" })
        exec(QStringLiteral(
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
            "peri_ord_qty, ord_flag, new_ord_flag, end_ord_flag) values ('P1', '202501', '%1', "
            "'%2', 1, '0', '0', '0')")
                 .arg(QLatin1String(no), rec));
    loadCatalogue(list);
    ASSERT_EQ(list.ItemCount(), 3);
    SpdGrid *g = list.spdBookInfo;
    const int title = list.lngFieldCol(QStringLiteral("Title"));
    // one grid row's number changed to the upper case, as if typed so
    const int d3 = list.lngFindKeyRow(QStringLiteral("P1|202501|d3|") + rec);
    ASSERT_GT(d3, 0);
    // Column 6 holds the order number. With "D3" in the grid and "d3" in the database, a
    // comparison that ignored case would mark this row too.
    g->setText(6, d3, QStringLiteral("D3"));

    boxes.answerWith(MsgButton::No);
    (void)list.CheckDataValid();
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(g->foreColor(title, r), QColor(0, 0, 0)) << r;

    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    (void)list.CheckDataValid();
    ASSERT_EQ(boxes.texts(), QStringList { QStringLiteral("是否确认检查数据完整性") });
    QStringList marked;
    // A marked row needs both signs, the red title and "U" in the fifth column from the right;
    // checking one of them could hide a half-made mark.
    for (int r = 1; r <= 3; ++r)
        if (g->foreColor(title, r) == QColor(255, 0, 0) && g->text(g->maxCols() - 4, r) == QLatin1String("U"))
            marked << g->text(6, r);
    EXPECT_EQ(marked, QStringList { "D2" }) << "D1 has a subscriber; D3 is not d3";
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 0) << "only the grid is marked";
}

// Calls the duplicate check directly, without a save around it. Its result is 1 when a library
// record was taken over and 0 otherwise, which covers no duplicate, a cancelled dialog and a
// failed read.
TEST_F(OrdListSave, TheDuplicateCheckInSaveModeAndARecordThatCannotBeRead)
{
    // Has the title and ISSN of entry A2, so that entry has exactly one duplicate and a1 has none.
    const QString lib = addLibrary(
        { QStringLiteral("大学图书馆学报"), QString(), QStringLiteral("1002-1027"), QStringLiteral("2") });
    const struct
    {
        const char *mode;
        int entry; // 1: a1 (no duplicate), 2: A2 (one duplicate)
        bool shown, taken;
    } cases[] = {
        { "1", 1, false, false }, { "2", 1, false, false }, { "2", 2, false, true },
        { "1", 2, true, false }, // shown, answered with Cancel
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + " entry " + std::to_string(c.entry));
        // Each case gets a new list with freshly taken-in items, because the check clears
        // NeedRepeatCheck and may change the record number.
        frmOrdList list;
        openDocument(list);
        takeInThree(list);
        g_strDupMode = QLatin1String(c.mode);
        g_strDupChecked = QStringLiteral("1");
        // A copy is checked, so the list's own item stays as it was. The index is that of the
        // order in takeInThree().
        OrdItem it = list.m_udtOrdItems[c.entry];
        const QString before = it.Marc.RecNo;
        // whichever case shows the dialog, it is seen and cancelled
        bool shown = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (auto *d = qobject_cast<QDialog *>(modalNamed(QStringLiteral("frmOrdFindSameBox")))) {
                shown = true;
                clickOn(static_cast<frmOrdFindSameBox *>(d)->cmdCancel);
            }
        });
        // The timer runs in the cases without a dialog as well: should one open unexpectedly, it
        // is closed and reported through the flag instead of blocking the test.
        user.start(20);
        QString classNo;
        EXPECT_EQ(list.intCheckItemRepeat(it, classNo), c.taken ? 1 : 0);
        settle();
        EXPECT_EQ(shown, c.shown);
        // The record number is held twice, in the MARC data and in the MarcNo property. Both must
        // change together or both stay.
        EXPECT_EQ(it.Marc.RecNo, c.taken ? lib : before);
        EXPECT_EQ(udtGetValueItem(it.Props, QStringLiteral("MarcNo")).Value, c.taken ? lib : before);
        EXPECT_FALSE(it.NeedRepeatCheck);
    }

    // the record chosen cannot be read: nothing is taken over
    frmOrdList list;
    openDocument(list);
    takeInThree(list);
    // Mode 2 with A2 is the case that takes the record over silently above, so the failed read is
    // the one thing that can stop it here.
    g_strDupMode = QStringLiteral("2");
    OrdItem it = list.m_udtOrdItems[2];
    const OrdItem before = it;
    // Renaming the data table leaves the marc table in place: the duplicate can still be found,
    // but reading its content fails.
    exec(QStringLiteral("alter table marc_data rename to t_marc_data_away"));
    QString classNo;
    boxes.clear();
    EXPECT_EQ(list.intCheckItemRepeat(it, classNo), 0);
    // Renamed back before anything is checked, so that the table is there again for whatever
    // follows, the fixture's clean-up included.
    exec(QStringLiteral("alter table t_marc_data_away rename to marc_data"));
    EXPECT_FALSE(boxes.shown().isEmpty()) << "the failed read is reported";
    EXPECT_EQ(it.Marc.RecNo, before.Marc.RecNo);
    EXPECT_EQ(prop(it, "MarcNo"), prop(before, "MarcNo"));
    EXPECT_EQ(it.ItemState, before.ItemState);
}

// Runs QueryClose() over the unsaved states a list can be in. The result is 0 when closing may go
// on and 1 when the window must stay open; the table also fixes which questions appear and in
// which order.
TEST_F(OrdListSave, ClosingAsksAboutWhatIsUnsaved)
{
    const QString rec
        = addLibrary({ QStringLiteral("刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    (void)storedItem(QStringLiteral("Q1"), rec);
    g_strTemplFile = writeTemplate(QStringLiteral("新刊"));
    // The texts are written out in full because they also serve as the filter that picks the
    // questions out of all the boxes shown.
    const QString changedQ = QStringLiteral("存在被修改但未保存的记录，是否保存记录后退出？");
    const QString reviewQ = QStringLiteral("存在从征订目录转入的临时订购信息，是否保存为订购断点文件？");
    const QString newQ = QStringLiteral("新增纪录没有保存，是否保存记录后退出？");
    const QString failedQ = QStringLiteral("保存纪录出错，是否退出？");
    enum Setup { Suspended, Entering, Changed, TakenIn, ChangedAndTakenIn };
    const struct
    {
        const char *name;
        // Says which unsaved state the loop prepares. ChangedAndTakenIn goes through both the
        // Changed and the TakenIn branch.
        Setup setup;
        // Used up in order, including for boxes that aren't listed as questions. In the refused
        // save, Yes answers the question about the new item, Ok closes the refusal message and
        // Cancel answers whether to quit despite the error.
        QList<MsgButton> answers;
        qint32 result;
        QStringList questions; // the questions asked, other boxes left out
        int stateAfter;
    } cases[] = {
        { "a bulk operation runs", Suspended, {}, 1, {}, dfsSuspended },
        { "new item: Yes, the save is refused, then Cancel", Entering,
            { MsgButton::Yes, MsgButton::Ok, MsgButton::Cancel }, 1, { newQ, failedQ }, dfsNewItem },
        { "new item: No", Entering, { MsgButton::No }, 0, { newQ }, dfsNewItem },
        { "new item: Cancel", Entering, { MsgButton::Cancel }, 1, { newQ }, dfsNewItem },
        { "changed: Yes, saved", Changed, { MsgButton::Yes }, 0, { changedQ }, dfsBrowse },
        { "changed: No", Changed, { MsgButton::No }, 0, { changedQ }, dfsBrowse },
        { "changed: Cancel", Changed, { MsgButton::Cancel }, 1, { changedQ }, dfsBrowse },
        { "taken in: No", TakenIn, { MsgButton::No }, 0, { reviewQ }, dfsBrowse },
        { "taken in: Cancel", TakenIn, { MsgButton::Cancel }, 1, { reviewQ }, dfsBrowse },
        { "taken in: Yes, the file dialog cancelled", TakenIn, { MsgButton::Yes }, 1, { reviewQ },
            dfsBrowse },
        { "changed and taken in: No, then No", ChangedAndTakenIn, { MsgButton::No, MsgButton::No }, 0,
            { changedQ, reviewQ }, dfsBrowse },
        { "changed and taken in: Yes saved, then Cancel", ChangedAndTakenIn,
            { MsgButton::Yes, MsgButton::Cancel }, 1, { changedQ, reviewQ }, dfsBrowse },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is new for each case but the database is shared. The remark written by a saved
        // case stays on Q1, which does no harm as each case still loads that one line.
        frmOrdList list;
        openDocument(list);
        loadCatalogue(list);
        ASSERT_EQ(list.ItemCount(), 1);
        if (c.setup == Changed || c.setup == ChangedAndTakenIn) {
            OrdItem it = list.udtGetRowItem(1);
            ordertest::setProp(it.Props, QStringLiteral("Remark"), QStringLiteral("改"));
            it.ItemState = 2;
            udtSetRecF(list.m_udtOrdItems, it, it.Key);
        }
        // The entry gets no subscribers, so it counts as taken-in order data and raises the
        // review-file question instead of the one about changed records.
        if (c.setup == TakenIn || c.setup == ChangedAndTakenIn) {
            ASSERT_TRUE(
                list.InsertAsordData(QStringLiteral("P1"), QStringLiteral("202412"), QStringLiteral("A2")));
        }
        if (c.setup == Entering) {
            (void)list.NewItem();
            typeOrderNumber(list, QStringLiteral("z")); // no subscriber: the check refuses it
        }
        // Stands for a bulk operation that has switched redrawing off: closing is then refused
        // without asking.
        if (c.setup == Suspended)
            list.setReDraw(false);
        // the review file's save dialog, when it opens, is cancelled
        QTimer user;
        // The file dialog opens inside QueryClose() and holds it up, so it has to be dismissed
        // from a timer. Rejecting it means that no review file was written, and the window stays
        // open.
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (QWidget *d = modalNamed(QStringLiteral("dlgCommonDialog")))
                if (auto *dialog = qobject_cast<QDialog *>(d))
                    dialog->reject();
        });
        user.start(20);
        boxes.clear();
        for (MsgButton b : c.answers)
            boxes.answerWith(b);
        EXPECT_EQ(list.QueryClose(), c.result);
        QStringList questions;
        for (const auto &box : boxes.shown())
            if (box.text == changedQ || box.text == reviewQ || box.text == newQ || box.text == failedQ)
                questions << box.text;
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(list.State(), c.stateAfter);
        // The setup is tested first, so first() is not called on the empty answer list of the
        // suspended case. The row itself proves that Yes wrote the change and didn't just let the
        // window close.
        if (c.setup == Changed && c.answers.first() == MsgButton::Yes) {
            EXPECT_EQ(one(QStringLiteral("select remark from m_peri_ord_detl where asord_no='Q1'")),
                QStringLiteral("改"));
        }
    }
}

// Group headers take up grid rows, so removing an item moves everything beneath it. The test
// checks after each removal that captions, header positions, row counts and the item total still
// agree.
TEST_F(OrdListSave, RowsTakenOutOfTheGroupViewKeepTheGroupsRight)
{
    const QString rec
        = addLibrary({ QStringLiteral("刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    for (const char *no : { "G1", "G2", "G3", "G4" })
        (void)storedItem(QString::fromLatin1(no), rec);
    // Done before loading, so G3 and G4 come up as a second group next to G1 and G2.
    exec(QStringLiteral("update m_peri_ord_detl set new_ord_flag='1' where asord_no in ('G3', 'G4')"));
    frmOrdList list;
    openDocument(list);
    // Grouping is set up on the empty list, and the rows are then placed under their headers as
    // they are loaded.
    list.setGroupByKey(QStringLiteral("NewFlag"));
    list.setGroupMode(true);
    loadCatalogue(list);
    SpdGrid *g = list.spdBookInfo;
    // what the grid shows: a header row's caption, or an item row's number
    const auto shown = [&] {
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r)
            out << (list.blnIsGroupRow(r) ? g->text(frmOrdList::kColEditFlag, r) : cell(list, "AsordNo", r));
        return out;
    };
    // Gives each group as header row and number of items: "4:2" is a header in row 4 with two
    // items below. Slots no longer in use are skipped, as a group that has lost its last item is
    // no longer counted.
    const auto headers = [&] {
        QStringList out;
        for (int i = 1; i <= list.m_udtGroups.upperBound(); ++i)
            if (list.m_udtGroups[i].InUse)
                out << QStringLiteral("%1:%2")
                           .arg(list.m_udtGroups[i].HeaderRow)
                           .arg(list.m_udtGroups[i].ItemRows);
        return out;
    };
    const auto key
        = [&](const char *no) { return QStringLiteral("P1|202501|%1|").arg(QLatin1String(no)) + rec; };
    ASSERT_EQ(shown(), (QStringList { "新订刊（2）", "G1", "G2", "续订刊（2）", "G3", "G4" }));
    ASSERT_EQ(headers(), (QStringList { "1:2", "4:2" }));
    // The steps build on each other. G9 doesn't exist and changes nothing; removing G1 moves the
    // second header from row 4 to 3; removing G2 empties the first group, whose header goes too,
    // so the second header rises to row 1.
    const struct
    {
        const char *no;
        QStringList rows, groups;
        int count;
    } steps[] = {
        { "G9", { "新订刊（2）", "G1", "G2", "续订刊（2）", "G3", "G4" }, { "1:2", "4:2" }, 4 },
        { "G1", { "新订刊（1）", "G2", "续订刊（2）", "G3", "G4" }, { "1:1", "3:2" }, 3 },
        { "G2", { "续订刊（2）", "G3", "G4" }, { "1:2" }, 2 },
        { "G4", { "续订刊（1）", "G3" }, { "1:1" }, 1 },
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.no);
        list.DeleteItem(key(s.no));
        EXPECT_EQ(shown(), s.rows);
        EXPECT_EQ(headers(), s.groups);
        EXPECT_EQ(list.ItemCount(), s.count);
        // The corner cell shows the number of items, not of grid rows: after G1 is removed it
        // reads 3 while the grid has five rows.
        EXPECT_EQ(g->text(0, 0), QString::number(s.count));
    }
    // Row 1 is now the remaining header and row 2 is G3, which was in row 5 at first. The click
    // has to find the item by its present position.
    clickCell(g, list.lngFieldCol(QStringLiteral("Title")), 2);
    ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
    EXPECT_EQ(list.m_udtCurItems[1].Key, key("G3")) << "a click below still finds its item";
}

// A stored line has a record already, so linking asks first. Cancel leaves all as it was, No takes
// the found record's data but keeps the old number in MarcNo, and Yes changes both.
TEST_F(OrdListSave, AStoredItemIsLinkedToTheRecordTheTitleSearchFound)
{
    const QString own
        = addLibrary({ QStringLiteral("本刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    const QString found
        = addLibrary({ QStringLiteral("他刊"), QString(), QStringLiteral("2"), QStringLiteral("2") });
    (void)storedItem(QStringLiteral("M1"), own);
    const struct
    {
        MsgButton answer;
        bool linked;
        QString marcNo;
    } cases[] = {
        { MsgButton::Cancel, false, own },
        { MsgButton::No, true, own },
        { MsgButton::Yes, true, found },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        frmOrdList list;
        openDocument(list);
        loadCatalogue(list);
        // Copied before the search so that the Cancel case can be compared with the record number
        // the item really had.
        const OrdItem before = list.m_udtCurItems[1];
        // the title search answered as the user's choice of a library record leaves it
        whenModalShown(QStringLiteral("frmOrdSearch"), [&](QWidget &w) {
            auto &d = static_cast<frmOrdSearch &>(w);
            // Sets the dialog's result and the search globals before done(), since the caller
            // looks at them as soon as the modal dialog returns.
            d.m_strMarcNo = found;
            g_intSearchAction = 1;
            g_blnSearchOpt[0] = true;
            g_blnSearchOpt[1] = g_blnSearchOpt[2] = false;
            g_blnSearchOK = true;
            d.done(QDialog::Accepted);
        });
        boxes.clear();
        boxes.answerWith(c.answer);
        (void)list.MarcFind();
        EXPECT_EQ(boxes.texts(), QStringList { LIB_MsgShownText(QStringLiteral("QQK200")) });
        const OrdItem &it = list.m_udtCurItems[1];
        EXPECT_EQ(udtGetValueItem(it.Props, QStringLiteral("MarcNo")).Value, c.marcNo);
        EXPECT_EQ(it.Marc.RecNo, c.linked ? found : before.Marc.RecNo);
        EXPECT_EQ(it.MarcChanged, c.linked);
        // A link makes the item pending with its edit picture shown; nothing is written to the
        // database yet, so each case loads the line with its own record again.
        EXPECT_EQ(lngFindRecF(list.m_udtOrdItems, it.Key) > 0, c.linked);
        EXPECT_EQ(list.spdBookInfo->pictureKey(frmOrdList::kColEditFlag, 1),
            c.linked ? QStringLiteral("EditFlag") : QString());
        // The shared dialog is removed so that the next case doesn't meet the record number left
        // in it.
        if (frmOrdSearch::loaded())
            delete frmOrdSearch::shared();
    }

    // a new item being entered is linked without the question
    g_strTemplFile = writeTemplate(QStringLiteral("新刊"));
    frmOrdList list;
    openDocument(list);
    loadCatalogue(list);
    (void)list.NewItem();
    whenModalShown(QStringLiteral("frmOrdSearch"), [&](QWidget &w) {
        auto &d = static_cast<frmOrdSearch &>(w);
        d.m_strMarcNo = found;
        g_intSearchAction = 1;
        g_blnSearchOpt[0] = true;
        g_blnSearchOpt[1] = g_blnSearchOpt[2] = false;
        g_blnSearchOK = true;
        d.done(QDialog::Accepted);
    });
    // No answer is queued this time, because no question is expected for an item that isn't stored
    // yet.
    boxes.clear();
    (void)list.MarcFind();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    ASSERT_EQ(list.m_udtCurItems.upperBound(), 1);
    EXPECT_EQ(list.m_udtCurItems[1].Key, QStringLiteral("newitem"));
    // Both record numbers change, as they do for a stored item when the answer is Yes.
    EXPECT_EQ(udtGetValueItem(list.m_udtCurItems[1].Props, QStringLiteral("MarcNo")).Value, found);
    EXPECT_EQ(list.m_udtCurItems[1].Marc.RecNo, found);
    EXPECT_EQ(list.vsfBM->m_udtMarc.RecNo, found) << "the worksheet shows the record linked";
}

// Covers the two guards on the number of a line already sent: the header pane locks the cell when
// the list knows about it, and the save refuses the change when the line was sent after loading.
TEST_F(OrdListSave, ALineInCheckInKeepsItsNumberInTheHeaderPaneAndInTheSave)
{
    frmOrdList list;
    openDocument(list);
    const QString rec
        = addLibrary({ QStringLiteral("签收刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    for (const char *no : { "K1", "K2" })
        (void)storedItem(QString::fromLatin1(no), rec);
    // K1 is in check-in: sent, its settings saved and its issues expected
    for (const char *sql : { "update m_peri_ord_detl set ord_flag='2' where asord_no='K1'",
             "insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location) values ('P1', "
             "'202501', 'K1', 'L1')",
             "insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, peri_no) values "
             "('0000000901', 'P1', '202501', 'K1', 1), ('0000000902', 'P1', '202501', 'K1', 2)" })
        exec(QString::fromUtf8(sql));
    loadCatalogue(list);
    ASSERT_EQ(list.ItemCount(), 2);
    // A snapshot across the order lines, check-in settings, expected issues and subscriber lines.
    // Comparing it whole also catches a number changed in one table and not in the others.
    const auto database = [] {
        return rows(
                   QStringLiteral("select asord_no, ord_flag, remark from m_peri_ord_detl order by asord_no"))
            + rows(QStringLiteral("select asord_no, location from m_peri_chk_cfg"))
            + rows(QStringLiteral("select peri_id, asord_no from m_peri_chk_vol order by peri_id"))
            + rows(QStringLiteral("select asord_no, location from m_sub_ord_lst order by asord_no"));
    };
    const QStringList before = database();
    SpdGrid *header = list.m_frmInfo->spdOrderInfo;
    // Finds the row by its number, so it doesn't depend on the row order. The ASSERT leaves just
    // this lambda; it confirms that the header pane really shows the line before the test types
    // into it.
    const auto show = [&](const char *no) {
        const int col = list.lngFieldCol(QStringLiteral("Title"));
        for (int row = 1; row <= list.spdBookInfo->maxRows(); ++row)
            if (cell(list, "AsordNo", row) == QLatin1String(no))
                clickCell(list.spdBookInfo, col, row);
        settle();
        ASSERT_EQ(header->text(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row), QString::fromLatin1(no));
    };

    // the line in check-in: its number cell takes no typing
    show("K1");
    EXPECT_TRUE(header->isLocked(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row));
    typeOrderNumber(list, QStringLiteral("K9"));
    EXPECT_EQ(header->text(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row), QStringLiteral("K1"));
    EXPECT_EQ(lngCountRecF(list.m_udtOrdItems), 0) << "nothing typed, nothing pending";
    EXPECT_EQ(database(), before);

    // K2 is sent by another workstation after the list was read: the pane still lets the
    // number be typed, the save refuses it and keeps what was typed
    show("K2");
    EXPECT_FALSE(header->isLocked(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row));
    exec(QStringLiteral("update m_peri_ord_detl set ord_flag='1' where asord_no='K2'"));
    // A second snapshot is needed because the update just made is itself a difference from the
    // first one.
    const QStringList sentMeanwhile = database();
    typeOrderNumber(list, QStringLiteral("K8"));
    boxes.clear();
    EXPECT_EQ(list.intSaveItem(), -1);
    // The message gives the stored number K2, the title and the refused number K8, so the worker
    // can tell which line is meant.
    EXPECT_EQ(boxes.texts(),
        QStringList { QStringLiteral("征订号为K2《签收刊》的订购记录已经发订，征订号不能改为K8！") });
    EXPECT_EQ(database(), sentMeanwhile);
    // The pending item is still found under the key with K2. The typed number is just a property
    // until a save succeeds.
    const OrdItem pending = udtGetRecF(list.m_udtOrdItems, QStringLiteral("P1|202501|K2|") + rec);
    ASSERT_TRUE(pending.InUse);
    EXPECT_EQ(udtGetValueItem(pending.Props, QStringLiteral("AsordNo")).Value, QStringLiteral("K8"))
        << "the typed number stays for the worker to change back";
}

// A settlement marked the item's fund line as charged: the worker renumbers the item and
// saves it, and the line keeps the settlement's mark, so no later settlement charges it
// again.
TEST_F(OrdListSave, ASettledFundLineKeepsItsMarkWhenTheWorkerSavesItsItemAgain)
{
    frmOrdList list;
    openDocument(list);
    const QString rec
        = addLibrary({ QStringLiteral("结算刊"), QString(), QStringLiteral("1"), QStringLiteral("2") });
    (void)storedItem(QStringLiteral("S1"), rec);
    // Written straight into the table before loading, as a settlement would leave it. The date in
    // bala_flag is what must come through the save unchanged.
    exec(QStringLiteral("update m_peri_sub_fund_out set bala_flag='20250131' where asord_no='S1'"));
    loadCatalogue(list);
    ASSERT_EQ(list.ItemCount(), 1);
    clickCell(list.spdBookInfo, list.lngFieldCol(QStringLiteral("Title")), 1);
    settle();
    // Renumbering is the harder case for the mark: the fund line has to appear under S9 instead of
    // S1, so a save that rebuilt it from the visible fields would lose the date.
    typeOrderNumber(list, QStringLiteral("S9"));
    boxes.clear();
    EXPECT_EQ(list.intSaveItem(), 0) << boxes.texts().join(u'\n').toStdString();
    // The query has no condition on the number, so the single expected row also proves that no
    // line was left behind under S1.
    EXPECT_EQ(rows(QStringLiteral("select asord_no, location, fund_src_code, sub_qty, bala_flag from "
                                  "m_peri_sub_fund_out")),
        QStringList { QStringLiteral("S9|L1|F1|2|20250131") });
}
