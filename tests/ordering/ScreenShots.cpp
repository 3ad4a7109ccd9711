// Opens the order workspace on a new embedded database in $SERIALS_HOME with two
// distributors, their order catalogues, a subscription catalogue and a few items with
// their records, and saves into the folder given as the first argument: the workspace with
// both tree panes and an order catalogue open, the subscription-catalogue document, and
// the search pop-up opened from the tool bar, the order document with its panes, a
// catalogue's rows in the group view, the title search with a filled result tree, the
// duplicate check with its hits, an order document with catalogue entries taken in, the
// validity check's box and the same document saved, the move-target dialog, an order
// search's result, the catalogue comparison with its result, the order mail filled in and
// the place picker; then the main window with the workspace docked, the handover window opened
// over it from the tool bar, the workspace brought forward again and both documents cascaded.
// Run it under an X server (scripts/screenshot.sh).
#include "../support/ScreenShotRun.h"
#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/DataForm.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/OrderListText.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "foundation/SysPara.h"
#include "handover/frmNewTrans.h"
#include "marc/MarcField.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/OrdOrderMail.h"
#include "ordering/OrderColumns.h"
#include "ordering/OrderData.h"
#include "ordering/frmCataAsordSearch.h"
#include "ordering/frmOrdAsordTree.h"
#include "ordering/frmOrdCataSel.h"
#include "ordering/frmOrdComp.h"
#include "ordering/frmOrdFindSameBox.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdLocaPick.h"
#include "ordering/frmOrdManager.h"
#include "ordering/frmOrdMove.h"
#include "ordering/frmOrdRenew.h"
#include "ordering/frmOrdSearch.h"
#include "ordering/frmOrdSendMail.h"
#include "ordering/frmOrdSubInfo.h"
#include "ordering/frmOrdToolTip.h"
#include "ordering/frmOrdTree.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxView.h"
#include "platform/OneCellBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Returns 1 so that a shot function can end with "return fail(...)": main adds up what those
// functions return, so the stopped function counts as one failure. A picture that cannot be saved
// is counted with ++failed instead, and the function goes on to its next picture.
int fail(const char *what)
{
    std::fprintf(stderr, "screenshots: %s\n", what);
    return 1;
}

// Main runs these in order as its seeding step. The later shots depend on these keys: catalogue
// 102/202501 is the one opened in both trees, 102/202502 takes in the entries of savingShots, and
// 101/202501 is the second side of the comparison and the catalogue of the order mail. The
// sequence values put distributor 102 (0) before 101 (1), the reverse of their code order.
const char *const kRows[] = {
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('101', '中国图书进出口总公司')",
    "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('102', '邮局报刊发行局')",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('102', '1', 0)",
    "INSERT INTO publish_sort (publ_code, oper_type, sequence) VALUES ('101', '1', 1)",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) VALUES "
    "('102', '202501', '2024-11-30', 'SUPR', '1')",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) VALUES "
    "('102', '202502', '2025-05-31', 'SUPR', '0')",
    "INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) VALUES "
    "('101', '202501', '2024-10-31', 'SUPR', '0')",
    "INSERT INTO peri_asord_cata (publ_code, publ_year_month, asord_end_date, remark) VALUES "
    "('102', '202501', '2024-11-30', '全年征订')",
};

// The position in this table fixes the record numbers that addItems gives out, and later shots
// name those numbers literally. Append new entries at the end: moving one would make the entries
// of savingShots and the order lines of moveAndSearchShots point at other titles.
const struct
{
    const char *no, *title, *issn, *publisher, *ordFlag, *newFlag;
} kItems[] = {
    { "2-6", "图书情报工作", "0252-3116", "中国科学院文献情报中心", "1", "1" },
    { "82-1", "中国图书馆学报", "1001-8867", "国家图书馆", "2", "1" },
    { "82-14", "大学图书馆学报", "1002-1027", "北京大学", "0", "0" },
    { "6-3", "情报学报", "1000-0135", "中国科学技术情报学会", "3", "1" },
    { "80-4", "图书馆杂志", "1000-4254", "上海图书馆", "0", "0" },
};

// Writes four rows for each entry of kItems: a library record, an order line in 102/202501 that
// refers to it, a subscription-catalogue record, and a line of the subscription catalogue
// 102/202501 that refers to that one. It stops at the first statement that does not return 0,
// prints that statement and leaves the earlier rows in place.
bool addItems()
{
    int n = 0;
    for (const auto &e : kItems) {
        ++n;
        // The two families are numbered 100 apart. The third item, 82-14, gets library record
        // 0000000003 and subscription-catalogue record 0000000103, both padded to ten digits.
        const QString rec = QString::number(n).rightJustified(10, u'0');
        const QString asordRec = QString::number(100 + n).rightJustified(10, u'0');
        // These texts go straight into quoted SQL literals, so an entry of kItems must not contain
        // a single quote.
        const QString title = QString::fromUtf8(e.title), issn = QString::fromUtf8(e.issn),
                      publisher = QString::fromUtf8(e.publisher), no = QString::fromLatin1(e.no);
        // Passing several strings to one arg() call replaces the markers in a single pass, so a
        // percent sign inside a title would not be taken for a later marker. A marker that occurs
        // twice, such as %1 in the order line, gets the same value in both places: the number
        // serves as asord_no and as fmt_asord_no.
        const QStringList sql = {
            QStringLiteral(
                "INSERT INTO marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, m_isbn, "
                "m_publisher, m_pub_year, country_code, lang_code) VALUES ('%1','C','11','0','%2','%3',"
                "'%4','1980-','CN','chi')")
                .arg(rec, title, issn, publisher),
            QStringLiteral(
                "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag, "
                "new_ord_flag, peri_type, fmt_asord_no, end_ord_flag, money_code, peri_price, "
                "peri_total_price) VALUES ('102','202501','%1','%2','%3','%4','0','%1','1','0001',20,240)")
                .arg(no, rec, QString::fromLatin1(e.ordFlag), QString::fromLatin1(e.newFlag)),
            QStringLiteral(
                "INSERT INTO asord_marc (asord_marc_rec_no, marc_type, doc_type_code, m_title, m_isbn, "
                "m_publisher, m_pub_year, country_code, lang_code) VALUES ('%1','C','11','%2','%3','%4',"
                "'1980-','CN','chi')")
                .arg(asordRec, title, issn, publisher),
            QStringLiteral(
                "INSERT INTO peri_asord_detl (publ_code, publ_year_month, asord_no, asord_marc_rec_no, "
                "money_code, peri_price, peri_year_price, publ_freq, carrier_code) VALUES "
                "('102','202501','%1','%2','0001',20,240,'f','001')")
                .arg(no, asordRec),
        };
        for (const QString &s : sql)
            if (LIB_DB_Execute(s) != 0) {
                std::fprintf(stderr, "%s\n", qPrintable(s));
                return false;
            }
    }
    return true;
}

// A catalogue's distributor is opened first, as a user does.
void clickNode(OrdCataTree *tree, const QString &key)
{
    // A catalogue node may not exist until its distributor has been clicked, hence the second
    // lookup further down. The distributor's key is the catalogue's without the leading A and the
    // six digits of year and month: AP102202501 has 11 characters, so mid(1, 4) gives P102.
    QTreeWidgetItem *node = tree->nodeByKey(key);
    if (!node && key.startsWith(u'A'))
        if (QTreeWidgetItem *publ = tree->nodeByKey(key.mid(1, key.size() - 7))) {
            tree->tree()->setCurrentItem(publ);
            tree->nodeClick(publ);
            node = tree->nodeByKey(key);
        }
    // A key that is still not found is passed over without an error. The caller's picture then
    // shows the window as it stood before the click.
    if (!node)
        return;
    // The parent is opened first so that the selected node is visible in the tree when the picture
    // is taken.
    if (node->parent())
        node->parent()->setExpanded(true);
    // Setting the current item alone does not stand for a click here, so the tree's click handler
    // is called as well.
    tree->tree()->setCurrentItem(node);
    tree->nodeClick(node);
}

// Makes an order line in memory without touching the database. The list supplies the blank item,
// so its properties start from what that form sets up, and the values shown in the pictures are
// then written over them by property name.
OrdItem shotItem(const frmOrdList &list, const char *no, const char *title, const char *price, bool renewal)
{
    OrdItem it;
    (void)list.blnInitNewItem(it);
    const QString n = QString::fromLatin1(no);
    // The key has four parts: distributor, catalogue, order number and record number. The items
    // made here share the record number 0000000001, so the order number is what keeps their keys
    // apart. For "2-101" the key is 102|202501|2-101|0000000001.
    const QString key = QStringLiteral("102|202501|") + n + QStringLiteral("|0000000001");
    udtSetValueItem(it.Props, n, n, QString(), QStringLiteral("AsordNo"));
    udtSetValueItem(it.Props, QString::fromUtf8(title), QString(), QString(), QStringLiteral("Title"));
    udtSetValueItem(it.Props, key, key, QString(), QStringLiteral("Key"));
    const QString flag = renewal ? QStringLiteral("续订刊") : QStringLiteral("新订刊");
    // The text and its code are stored under both NewPic and NewFlag. documentWindowShots groups
    // by NewFlag, so the two properties have to agree for a row to stand under the right header.
    udtSetValueItem(it.Props, flag, renewal ? "1" : "0", QString(), QStringLiteral("NewPic"));
    udtSetValueItem(it.Props, flag, renewal ? "1" : "0", QString(), QStringLiteral("NewFlag"));
    udtSetValueItem(it.Props, QString::fromLatin1(price), QString::fromLatin1(price), QString(), QStringLiteral("Price"));
    udtSetValueItem(it.Props, QStringLiteral("2"), QStringLiteral("2"), QString(), QStringLiteral("SumCount"));
    udtSetValueItem(it.Props, QStringLiteral("202501"), QStringLiteral("202501"), QString(), QStringLiteral("OrdYear"));
    it.Key = key;
    // The state is reset after the properties have been filled in, so the item does not start as a
    // pending change.
    it.ItemState = 0;
    return it;
}

// An order document written from items (a red row, new subscriptions, the corner count)
// with both panes docked, its header pane with one and with three items, and its worksheet.
int orderDocumentShots(const QDir &out)
{
    int failed = 0;
    frmOrdList list;
    list.setOrdYear(QStringLiteral("202501"));
    list.setFormType(2);
    list.resize(1100, 720);
    list.show();
    const OrdItem items[] = { shotItem(list, "2-101", "读者", "5", false), shotItem(list, "2-102", "求是", "12", true),
        shotItem(list, "82-15", "收获", "25", false), shotItem(list, "4-210", "当代", "25", true) };
    // The rows are appended for display, but the items are not put into m_udtOrdItems here, unlike
    // in documentWindowShots. The panes are therefore filled explicitly through subShowInPanes
    // below.
    for (const OrdItem &it : items) {
        OrdItem row = it;
        // The loop variable refers to the array element itself, so comparing addresses picks out
        // the third item, 82-15. The flag is set on a copy because the array is const, and the
        // same item goes into the header pane later without it.
        if (&it == &items[2])
            row.FromAsord = true;
        list.subAppendItemRow(row);
    }
    RecArray<OrdItem> one, three;
    // RecArray counts from 1 and has to be grown before an element is assigned. The plain array
    // beside it counts from 0, so items[0] becomes one[1].
    one.grow();
    one[1] = items[0];
    list.subShowInPanes(one);
    // Pending layout and paint events are worked off before the window is captured; without this
    // the picture could still show the state before the change. The other shots do the same.
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_items.png"))))
        ++failed;
    if (!LIB_SaveScreenShot(list.m_frmInfo, out.filePath(QStringLiteral("frmOrdInfo_one.png"))))
        ++failed;
    // Indexes 1 to 3 skip items[0], which the previous picture showed. The three items differ in
    // price (12, 25, 25) and in the new or renewal flag, which gives the header pane both
    // differing and shared values to display.
    for (int i = 1; i <= 3; ++i) {
        three.grow();
        three[i] = items[i];
    }
    list.subShowInPanes(three);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(list.m_frmInfo, out.filePath(QStringLiteral("frmOrdInfo_three.png"))))
        ++failed;
    // This record carries just type and leader. It is copied into the worksheet as its current
    // record and laid out in the grid, and the three fields are then inserted into the grid
    // directly, so rec itself stays without fields.
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Leader = "00000nas0 2200000   450 ";
    list.setShowStatus(1);
    list.vsfBM->m_udtMarc = rec;
    list.vsfBM->subMarcToGrid(rec);
    const QString d { QChar(kSubfieldDelimiter) };
    (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("011"), QStringLiteral("  "), d + u'a' + QStringLiteral("1005-1805")));
    (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("200"), QStringLiteral("1 "), d + u'a' + QStringLiteral("读者")));
    (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("210"), QStringLiteral("  "), d + u'c' + QStringLiteral("读者出版集团")));
    list.vsfBM->subShowMarcInfo(rec);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_worksheet.png"))))
        ++failed;
    return failed;
}

// The document window: the group view with its header rows, batch change of three rows
// with the header pane's shared values, the balloon over the number cell and the
// right-button menu.
int documentWindowShots(const QDir &out)
{
    int failed = 0;
    frmOrdList list;
    list.setOrdYear(QStringLiteral("202501"));
    list.setFormType(2);
    list.resize(1100, 720);
    list.show();
    const OrdItem items[] = { shotItem(list, "2-101", "读者", "5", false), shotItem(list, "2-102", "求是", "12", true),
        shotItem(list, "82-15", "收获", "25", false), shotItem(list, "4-210", "当代", "25", true),
        shotItem(list, "6-30", "十月", "25", false) };
    // Besides being drawn, each item is stored in m_udtOrdItems under its key. The grouping, batch
    // change and menu that follow work on the document's items and not just on the rows of the
    // grid.
    for (const OrdItem &it : items) {
        list.subAppendItemRow(it);
        udtSetRecF(list.m_udtOrdItems, it, it.Key);
    }
    list.MoveFirst();
    list.setGroupByKey(QStringLiteral("NewFlag"));
    list.setGroupMode(true);
    // With header rows in the grid, an item's index and its row no longer match. The fourth item's
    // index is turned into a row first, and the header above that row is the one that gets
    // toggled.
    list.subToggleGroup(list.lngGroupRowAbove(list.lngIndexToRow(4)), true, false);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_groupClosed.png"))))
        ++failed;

    // Group mode is switched off before rows are picked by number: with the header rows gone, rows
    // 1, 2 and 4 are item rows. Row 3 is left out so that the selection is not one continuous
    // block.
    list.setGroupMode(false);
    list.setMultiSelected(true);
    for (int row : { 1, 2, 4 })
        list.spdBookInfo->setRowSelected(row, true);
    // Batch change is switched on after the selection has been made, so the header pane starts
    // from the three chosen rows.
    list.setMultiModify(true);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_batch.png"))))
        ++failed;

    list.setMultiSelected(false);
    list.MoveFirst();
    SpdGrid *info = list.m_frmInfo->spdOrderInfo;
    // The cell constants count from 1 while a Qt model index counts from 0, hence the two
    // subtractions. The setText call below takes the same constants unchanged, column first.
    const QRect cell = info->visualRect(
        info->model()->index(frmOrdInfo::kAsordNo.row - 1, frmOrdInfo::kAsordNo.col - 1));
    info->setText(frmOrdInfo::kAsordNo.col, frmOrdInfo::kAsordNo.row, QStringLiteral("82-15"));
    // visualRect gives viewport coordinates, but the balloon is placed relative to the header
    // pane, so the centre of the cell is mapped from one to the other.
    const QPoint centre = info->viewport()->mapTo(list.m_frmInfo, cell.center());
    // frmOrdToolTip() returns something callable, which is then called with the text and position.
    // The close hook further down works in the same way, which explains the double parentheses
    // there.
    frmOrdToolTip()(QStringLiteral("82-15"), centre.x(), centre.y(), list.m_frmInfo);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_balloon.png"))))
        ++failed;
    frmOrdToolTipClose()();

    SpdGrid *g = list.spdBookInfo;
    // The same cell is named twice with different counting. The model index takes row 2, column 5
    // from 0, and the handler takes column 6, row 3 from 1. If one of them is changed, the other
    // has to follow, or the menu opens away from the row it is for.
    const QRect rowCell = g->visualRect(g->model()->index(2, 5));
    list.spdBookInfo_RightClick(6, 3, g->viewport()->mapToGlobal(rowCell.center()));
    QCoreApplication::processEvents();
    // A pop-up menu is a window of its own, so a picture of the list widget alone would not
    // contain it. The area is taken from the screen, which is also why the menu must still be open
    // at this point.
    if (!LIB_SaveScreenArea(&list, out.filePath(QStringLiteral("frmOrdList_menu.png"))))
        ++failed;
    if (QMenu *m = list.dsMain->menu(QStringLiteral("pmRight")))
        m->close();
    return failed;
}


// Builds one subscriber of an order line. A row of funds is code, name, copies and amount; a row
// of places is code, name, copies and label. The rows are indexed without a length check, so all
// four strings have to be given.
SubOrdLine shotLine(const char *code, const char *name, const QList<QStringList> &funds, const QList<QStringList> &places,
    const char *remark)
{
    SubOrdLine l;
    int copies = 0;
    // The subscriber's copy count is the sum over its funds, not over its places. The first line
    // in subscriberPaneShots has 2 copies from F1 and 1 from F2, which gives 3, and its three
    // places take one copy each to match.
    for (const QStringList &f : funds) {
        (void)udtAddRecC(l.FundLines, f[1], f[0], qint16(f[2].toInt()), f[3].toDouble(), QString(), f[0]);
        copies += f[2].toInt();
    }
    for (const QStringList &p : places)
        (void)udtAddRecB2(l.DistLines, p[1], p[0], qint16(p[2].toInt()), p[3], p[0]);
    const QString n = QString::number(copies);
    // Check-in follows from the places: a line with at least one is marked "1", a line without any
    // "0". The lines that savingShots builds pass an empty list and are therefore marked as not
    // checked in.
    const bool checkIn = !places.isEmpty();
    (void)udtAddValueItem(l.Props, QString::fromUtf8(name), QString::fromLatin1(code), QString(), QStringLiteral("Location"));
    (void)udtAddValueItem(l.Props, checkIn ? QStringLiteral("签收") : QStringLiteral("不签收"),
        checkIn ? QStringLiteral("1") : QStringLiteral("0"), QString(), QStringLiteral("ChkFlag"));
    (void)udtAddValueItem(l.Props, n, n, QString(), QStringLiteral("Count"));
    (void)udtAddValueItem(l.Props, QStringLiteral("2025"), QStringLiteral("2025"), QString(), QStringLiteral("Region"));
    (void)udtAddValueItem(l.Props, QString::fromUtf8(remark), QString::fromUtf8(remark), QString(), QStringLiteral("OrdRemark"));
    l.Key = QString::fromLatin1(code);
    l.InUse = true;
    return l;
}

// The subscriber pane with one item of three subscribers: the list view with the first
// subscriber's place rows folded, and the detail view of that subscriber.
int subscriberPaneShots(const QDir &out)
{
    // Subscriber SL1 gets both funds, while SL2 and SL3 get one each, which matches the fund lines
    // built below. The rows stay in the database, and savingShots later saves items for SL1 paid
    // from F1.
    for (const char *sql : {
             "INSERT INTO fund_src_code (fund_src_code, fund_src_name, code_use_flag) VALUES "
             "('F1', '教育经费', '1'), ('F2', '专项经费', '1')",
             "INSERT INTO sub_acct (location, fund_src_code, use_flag) VALUES ('SL1', 'F1', '0'), ('SL1', 'F2', '0'), "
             "('SL2', 'F1', '0'), ('SL3', 'F2', '0')",
         })
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return 1;
    // The fund lists are loaded after the rows were inserted; loaded earlier they would lack F1
    // and F2.
    if (LIB_LoadFundSrcLists() != 0)
        return 1;
    // The result is put together by hand in the layout of a query result: data is indexed by
    // column first, and the rows begin at index 2. Three rows therefore need five cells per
    // column, with cells 0 and 1 left empty. "SL1" lands in data[0][2].
    DbResult locations;
    const QStringList rows[] = { { "SL1", "总馆" }, { "SL2", "自然科学分馆" }, { "SL3", "期刊阅览室" } };
    locations.rowCount = 3;
    locations.colCount = 2;
    locations.data.resize(2);
    for (int c = 0; c < 2; ++c) {
        locations.data[c].resize(5);
        for (int r = 0; r < 3; ++r)
            locations.data[c][r + 2] = rows[r][c];
    }
    // Both globals keep these three places after this function returns. mailAndPickShots reads
    // g_varAllLoca to fill its list, so it has to run after this one.
    g_varLocations = locations;
    g_varAllLoca = locations;
    RecArray<FieldDef> fields;
    subInitKindColumns(fields, 2);

    // The header form is not shown, but the subscriber pane holds a pointer to it. It is declared
    // first so that it is destroyed after the pane.
    frmOrdInfo info;
    info.SetFieldDefs(fields);
    frmOrdSubInfo pane;
    pane.SetOrdInfoForm(&info);
    pane.subSetFieldDefs(fields);
    pane.resize(1100, 300);
    pane.show();
    RecArray<OrdItem> one;
    one.grow();
    one[1].InUse = true;
    one[1].Key = QStringLiteral("K1");
    // The yearly price of 240 agrees with the fund amounts below: 2 copies are 480 and 1 copy is
    // 240. Change them together, or the pane shows amounts that do not fit the price.
    udtSetValueItem(one[1].Props, QStringLiteral("240"), QStringLiteral("240"), QString(), QStringLiteral("TotalPrice"));
    udtSetValueItem(one[1].Props, QStringLiteral("202501"), QStringLiteral("202501"), QString(), QStringLiteral("OrdYear"));
    const SubOrdLine lines[] = {
        shotLine("SL1", "总馆", { { "F1", "教育经费", "2", "480" }, { "F2", "专项经费", "1", "240" } },
            { { "SL1", "总馆", "1", "Z1-1" }, { "SL2", "自然科学分馆", "1", "N3-2" }, { "SL3", "期刊阅览室", "1", "Q7" } },
            "合订本入库"),
        shotLine("SL2", "自然科学分馆", { { "F1", "教育经费", "1", "240" } }, { { "SL2", "自然科学分馆", "1", "N3-2" } }, ""),
        shotLine("SL3", "期刊阅览室", { { "F2", "专项经费", "2", "480" } }, { { "SL3", "期刊阅览室", "1", "Q8" }, { "SL1", "总馆", "1", "Z1-4" } },
            "现刊"),
    };
    for (const SubOrdLine &l : lines) {
        // The array is grown by one and the line is written to its new last element; upperBound()
        // is the index of that element because counting starts at 1.
        one[1].SubLines.grow();
        one[1].SubLines[one[1].SubLines.upperBound()] = l;
    }
    // The header form is given the same item before the pane loads it, since the pane is tied to
    // that form.
    info.ShowItems(one);
    pane.subLoadItems(one);
    QCoreApplication::processEvents();
    SpdGrid *list = pane.spdSubOrdLst;
    // A real mouse event goes to the viewport, because the cell rectangle is in viewport
    // coordinates and item views receive their mouse events there. The target is the first row and
    // third column, counted from 0 as (0, 2).
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 2)).center());
    QCoreApplication::processEvents();
    int failed = 0;
    if (!LIB_SaveScreenShot(&pane, out.filePath(QStringLiteral("frmOrdSubInfo_list.png"))))
        ++failed;
    pane.dsMain->command(QStringLiteral("cmdSwitch"))->trigger();
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&pane, out.filePath(QStringLiteral("frmOrdSubInfo_detail.png"))))
        ++failed;
    return failed;
}

// A catalogue's rows in the group view by order state: header rows with their counts, the
// new-subscription pictures, a row whose save failed drawn red, the corner count.
int groupViewShot(const QDir &out)
{
    // The items were all inserted with peri_type 0. After these updates two have type 2, one has
    // type 3, and 2-6 and 82-14 keep 0, so grouping by PeriType gives three groups. The change
    // stays in the database for the later shots.
    for (const char *sql : { "UPDATE m_peri_ord_detl SET peri_type='2' WHERE asord_no IN ('6-3', '82-1')",
             "UPDATE m_peri_ord_detl SET peri_type='3' WHERE asord_no='80-4'" })
        if (LIB_DB_Execute(QString::fromLatin1(sql)) != 0)
            return 1;
    DbResult rows;
    if (intSelectOrdCataItems(QStringLiteral("102"), QStringLiteral("202501"), rows) != 0)
        return 1;
    // The rows come from the query with raw codes; they are converted before the list receives
    // them.
    subTransStatus(rows);
    frmOrdList list;
    list.setPublCode(QStringLiteral("102"));
    list.setOrdYear(QStringLiteral("202501"));
    list.setFormType(2);
    list.setGroupByKey(QStringLiteral("PeriType"));
    list.setGroupMode(true);
    list.resize(1100, 720);
    list.show();
    list.InsertData(rows, true, 0);
    OrdItem failedSave;
    // The key is read from the grid by way of the item's index, because the header rows shift the
    // row numbers. It is then split into the four parts described at shotItem, and a key with
    // another number of parts ends the shot before parts[0] to parts[2] are used.
    const QString key = list.spdBookInfo->text(list.keyCol(), list.lngIndexToRow(2));
    const QStringList parts = key.split(u'|');
    if (parts.size() != 4 || list.intLoadOrdItems(parts[0], parts[1], parts[2], failedSave, key) != 0)
        return 1;
    // The failed save is imitated: the mark is set on an item loaded separately and handed to the
    // row display. No save is run here.
    udtSetValueItem(failedSave.Props, QStringLiteral("U"), QStringLiteral("U"), QString(), QStringLiteral("Valid"));
    list.subShowItemRow(key, failedSave, 0);
    QCoreApplication::processEvents();
    return LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_groups.png"))) ? 0 : 1;
}

} // namespace

// Library records with their index rows, one of them ordered in the current catalogue for two
// subscribers and in the past one, and a subscription-catalogue entry; the title search over
// them with its tree, and the duplicate check of a title with its hits.
int titleSearchShots(const QDir &out)
{
    // All three titles begin with the two characters searched for below, so the title search has
    // several records to put into its tree.
    const struct
    {
        const char *title, *issn;
    } records[]
        = { { "图书情报工作", "0252-3116" }, { "图书馆杂志", "1000-4254" }, { "图书馆论坛", "1002-1167" } };
    QStringList recNos;
    for (const auto &r : records) {
        MarcRecord rec;
        rec.MarcType = "C";
        rec.DocType = "11";
        rec.UseFlag = "3";
        rec.Leader = "00000nas0 2200000   450 ";
        // numbered above the items' records, which were written without drawing numbers
        rec.RecNo = QString::number(9001 + recNos.size()).rightJustified(10, u'0');
        intAddField(rec, MakeField(QStringLiteral("001"), QString(), rec.RecNo));
        // The separator and the subfield code are written as two adjacent literals because a
        // hexadecimal escape takes in all hex digits after it. The codes a, c and d are hex digits
        // themselves, so "\x1fa" would be read as one single character.
        intAddField(rec,
            MakeField(QStringLiteral("011"), QStringLiteral("  "),
                QStringLiteral("\x1f"
                               "a")
                    + QString::fromUtf8(r.issn)));
        intAddField(rec,
            MakeField(QStringLiteral("200"), QStringLiteral("1 "),
                QStringLiteral("\x1f"
                               "a")
                    + QString::fromUtf8(r.title)));
        intAddField(rec,
            MakeField(QStringLiteral("210"), QStringLiteral("  "),
                QStringLiteral("\x1f"
                               "a北京\x1f"
                               "c图书馆出版社\x1f"
                               "d1980-")));
        // The record is stored through the record routine and not by a plain insert as in
        // addItems, so that it also gets the index rows which the searches look up.
        if (intSaveMarc(rec, 1) != 0)
            return fail("cannot save a library record");
        recNos << rec.RecNo;
    }
    // The first record is ordered as 9-99 in two catalogues. In 202502 its quantity of 2 is made
    // up of one copy each for Q01 and Q02; the line in 202501 has quantity 1 and no subscribers.
    // These rows remain, so 9-99 also belongs to catalogue 102/202501 in the shots that follow.
    const QString rows[] = {
        QStringLiteral(
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_ord_qty, "
            "ord_flag, new_ord_flag, end_ord_flag) values ('102', '202502', '9-99', '%1', 2, '0', '0', '0')")
            .arg(recNos[0]),
        QStringLiteral(
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_ord_qty, "
            "ord_flag, new_ord_flag, end_ord_flag) values ('102', '202501', '9-99', '%1', 1, '0', '0', '0')")
            .arg(recNos[0]),
        QStringLiteral(
            "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) values "
            "('102', '202502', '9-99', 'Q01', 1)"),
        QStringLiteral(
            "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) values "
            "('102', '202502', '9-99', 'Q02', 1)"),
    };
    for (const QString &sql : rows)
        if (LIB_DB_Execute(sql) != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(g_strErrDesc));
            return fail("cannot add the order lines");
        }
    const SearchPathItem paths[] = { { QStringLiteral("02"), QStringLiteral("题名"), 0 },
        { QStringLiteral("05"), QStringLiteral("ISSN"), 0 },
        { QStringLiteral("03"), QStringLiteral("责任者"), 0 } };
    for (int i = 0; i < 3; ++i)
        g_udtOrdSearchPath[i] = paths[i];
    // The count has to match the number of entries filled in above, since it tells the search
    // window how many of them are in use.
    g_intOrdSearchPathCnt = 3;
    // the duplicate-check strategies are those of the shipped QKINDEX.INI, read at start-up
    int failed = 0;
    frmOrdSearch *search = frmOrdSearch::shared();
    search->show();
    search->txtValue[0]->setText(QStringLiteral("图书"));
    search->chkOldOrd->setChecked(true);
    search->chkAsord->setChecked(true);
    // A search that finds nothing counts as a failure, yet the picture is still taken, so the
    // folder shows what the window looked like.
    if (search->intBookSeek().toInt() <= 0)
        ++failed;
    if (!LIB_SaveScreenShot(search, out.filePath(QStringLiteral("frmOrdSearch.png"))))
        ++failed;
    search->close();

    g_strDupChecked = QStringLiteral("0");
    // The list holds one entry per kind of key: titles first, then the ISSN. The title entry
    // carries two alternatives joined by the character 0x1F.
    g_strDupKey = QStringList { QStringLiteral("图书馆") + QChar(0x1F) + QStringLiteral("图书情报工作"),
        QStringLiteral("1000-4254") };
    frmOrdFindSameBox *dup = frmOrdFindSameBox::shared();
    // setChecked() does not emit clicked(), so the click handler is called by hand before the
    // check is started.
    dup->chkOption[0]->setChecked(true);
    dup->chkOption_Click(0);
    dup->cmdCheck_Click();
    dup->show();
    if (!LIB_SaveScreenShot(dup, out.filePath(QStringLiteral("frmOrdFindSameBox.png"))))
        ++failed;
    dup->cmdCancel_Click();

    // the catalogue window's search over both families, its first page read
    {
        frmCataAsordSearch find;
        find.show();
        find.chkFrn->setChecked(true);
        find.txtValue[0]->setText(QStringLiteral("图书"));
        if (find.intBookSeek() <= 0)
            ++failed;
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&find, out.filePath(QStringLiteral("frmCataAsordSearch.png"))))
            ++failed;
    }
    return failed;
}

// The catalogue 102 2025-01 after its two unsent items were sent, and then with the
// check-in progress of the items in check-in shown in place of their states.
int sendShots(frmOrdManager *w, const QDir &out)
{
    // These rows are written before the catalogue is clicked again below, so the list is filled
    // with the subscribers and quantities already there.
    const QStringList sql = {
        "INSERT INTO m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty, chk_stat) "
        "VALUES "
        "('102', '202501', '80-4', 'Q01', 2, '1'), ('102', '202501', '82-14', 'Q01', 1, '1'), "
        "('102', '202501', '82-14', 'Q02', 1, '0')",
        "UPDATE m_peri_ord_detl SET peri_ord_qty=1 WHERE publ_code='102' AND peri_ord_year='202501'",
        "INSERT INTO m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, dist_qty, "
        "label) "
        "VALUES ('102', '202501', '6-3', 'Q01', 'D2', 1, 'B2'), ('102', '202501', '6-3', 'Q01', 'D1', 1, "
        "'A1'), "
        "('102', '202501', '82-1', 'Q01', 'D1', 1, 'G250/12')",
    };
    for (const QString &s : sql)
        if (LIB_DB_Execute(s) != 0)
            return fail("cannot add the check-in rows");
    // 12 issues of 6-3, all checked in; 24 of 82-1, five of them checked in
    for (int i = 1; i <= 36; ++i) {
        // The first 12 numbers belong to 6-3 and the remaining 24 to 82-1, whose issues start
        // again at 1: i = 13 gives issue 1 with id 0000005013. An item row, which marks an issue
        // as checked in, follows for i = 1 to 17, that is 12 issues of 6-3 and issues 1 to 5 of
        // 82-1.
        const bool first = i <= 12;
        const int n = first ? i : i - 12;
        const QString id = QString::number(5000 + i).rightJustified(10, u'0');
        // The item row is tried only after the volume row went in, and only for an issue that
        // counts as checked in. The final arg(n) fills both places of %3, once as quoted text and
        // once as a number.
        if (LIB_DB_Execute(
                QStringLiteral("INSERT INTO m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                               "cover_issue_total, peri_no) VALUES ('%1', '102', '202501', '%2', '%3', %3)")
                    .arg(id, first ? "6-3" : "82-1")
                    .arg(n))
                != 0
            || ((first || n <= 5)
                && LIB_DB_Execute(
                       QStringLiteral("INSERT INTO m_peri_item (peri_id, location, dis_location, item_no, "
                                      "item_stat) VALUES ('%1', 'Q01', 'D1', 1, '0')")
                           .arg(id))
                    != 0))
            return fail("cannot add the expected issues");
    }
    // Clicking the catalogue again brings its order list to the front with the rows added above.
    // The list is then looked up by its document key, and the cast yields null if another kind of
    // window is hosted there.
    clickNode(w->orderTree(), QStringLiteral("AP102202501"));
    DockDocument *d = w->findDocument(QStringLiteral("OrderMain"));
    auto *list = d ? dynamic_cast<frmOrdList *>(d->hostedWindow()) : nullptr;
    if (!list)
        return fail("no order list");
    list->setMultiSelected(true);
    w->subRefreshCommand(w->ActiveFormInfo(), false);
    // The call sets the selection of each row either way, so a row selected earlier is cleared
    // unless its state text is the one for items not yet sent. The choice goes by the text
    // displayed, not by the stored flag.
    for (int row = 1; row <= list->spdBookInfo->maxRows(); ++row)
        list->spdBookInfo->setRowSelected(
            row, list->spdBookInfo->text(kOrdColStatus, row) == QStringLiteral("未发订"));
    platform::MessageBoxAnswerer yes;
    // The answer has to be in place before the command runs, because the box comes up inside
    // dispatch() and would otherwise wait for a user. It is given again before the second command
    // for the same reason.
    yes.answerWith(platform::MsgButton::Yes);
    w->dispatch(w->command(QStringLiteral("cmdSend")));
    QCoreApplication::processEvents();
    int failed = 0;
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_sent.png"))))
        ++failed;
    yes.answerWith(platform::MsgButton::Yes);
    w->dispatch(w->command(QStringLiteral("cmdShowFlag")));
    // the column widened to its longest text, as a user drags it
    list->spdBookInfo->setColWidth(kOrdColStatus, list->spdBookInfo->maxTextColWidth(kOrdColStatus));
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_chkinfo.png"))))
        ++failed;
    // One box per command is expected. Another number is only reported on the error stream with
    // the texts and does not count as a failed picture.
    if (yes.texts().size() != 2)
        std::fprintf(stderr, "send boxes: %s\n", qPrintable(yes.texts().join(u'|')));
    return failed;
}

// An order document of the next catalogue with three subscription-catalogue entries taken
// in (red rows, the new-subscription picture), the box of the validity check refusing the
// first when everything is saved before its subscribers are given, and the document after
// the three were given subscribers and saved (black rows, "F").
int savingShots(const QDir &out)
{
    int failed = 0;
    // the catalogue records of the shots were written by number: new ones come after them
    if (LIB_DB_Execute(QStringLiteral("UPDATE marc_no_counter SET last_no = 100 WHERE marc_family = 0")) != 0)
        return fail("cannot move the record numbers on");
    frmOrdList list;
    list.setFormType(2);
    list.setPublCode(QStringLiteral("102"));
    list.setPublName(QStringLiteral("邮局报刊发行局"));
    list.setOrdYear(QStringLiteral("202502"));
    list.ClearItems();
    list.resize(1100, 720);
    list.show();
    // the entries' catalogue records get their fields, as a catalogue's import gives them
    const struct
    {
        const char *rec, *title, *issn, *publisher;
    } entries[] = { { "0000000101", "图书情报工作", "0252-3116", "中国科学院文献情报中心" },
        { "0000000102", "中国图书馆学报", "1001-8867", "国家图书馆" },
        { "0000000103", "大学图书馆学报", "1002-1027", "北京大学" } };
    const QString d { QChar(kSubfieldDelimiter) };
    for (const auto &e : entries) {
        MarcRecord rec;
        rec.MarcType = "C";
        rec.DocType = "11";
        rec.Leader = "00000nas0 2200000   450 ";
        // Every pass starts from a bare record, so the worksheet does not carry the fields of the
        // previous entry over into the next.
        list.vsfBM->m_udtMarc = rec;
        list.vsfBM->subMarcToGrid(rec);
        (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("011"), QStringLiteral("  "), d + u'a' + QString::fromUtf8(e.issn)));
        (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("200"), QStringLiteral("1 "), d + u'a' + QString::fromUtf8(e.title)));
        (void)list.vsfBM->intInsertGridField(MakeField(QStringLiteral("210"), QStringLiteral("  "), d + u'c' + QString::fromUtf8(e.publisher) + d + u'd' + QStringLiteral("1980-")));
        if (list.vsfBM->intGridToMarc(rec, 1) != 0)
            return fail("an entry's record was not made");
        // Kind and number are set after the grid has been turned into the record, so that the
        // conversion cannot replace them.
        rec.Kind = 1;
        rec.RecNo = QString::fromLatin1(e.rec);
        if (intSaveMarc(rec, 2) != 0)
            return fail("an entry's record was not stored");
    }
    // The entries come from the subscription catalogue 202501, while the document belongs to order
    // catalogue 202502. The year passed here names the source, not the target.
    for (const char *no : { "2-6", "82-1", "82-14" })
        if (!list.InsertAsordData(QStringLiteral("102"), QStringLiteral("202501"), QString::fromLatin1(no)))
            return fail("an entry was not taken in");
    list.MoveFirst();
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_takenIn.png"))))
        ++failed;
    // the pending items are pending once touched; the check refuses the first
    for (int i = 1; i <= list.m_udtOrdItems.upperBound(); ++i)
        list.m_udtOrdItems[i].ItemState = 2;
    {
        platform::MessageBoxAnswerer boxes;
        // The return value -2 is the refusal expected here. The test for a recorded box also
        // protects the first() call below, which needs a list that is not empty.
        if (list.intSaveAllItems(true) != -2 || boxes.shown().isEmpty())
            return fail("the check did not refuse the items without subscribers");
        // The answerer took the box without displaying it, so it is built again from what was
        // recorded. The unique_ptr deletes it at the end of this block, before the list that is
        // its parent.
        const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(boxes.shown().first(), &list);
        box->show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(box.get(), out.filePath(QStringLiteral("frmOrdList_checkMessage.png"))))
            ++failed;
    }
    for (int i = 1; i <= list.m_udtOrdItems.upperBound(); ++i) {
        OrdItem &it = list.m_udtOrdItems[i];
        if (!it.InUse)
            continue;
        // Any earlier subscribers are dropped, and a single one is added: SL1 with one copy from
        // fund F1 for 240. That is enough for the validity check that refused the items above.
        it.SubLines.clear();
        (void)udtAddRecB(it.SubLines, shotLine("SL1", "总馆", { { "F1", "教育经费", "1", "240" } }, {}, ""),
            QStringLiteral("SL1"));
    }
    {
        platform::MessageBoxAnswerer boxes;
        g_strDupMode = LIB_GetSysPara(55).toString();
        // a title found in the library is left as it is: the duplicate check is cancelled,
        // the first one it raised taken as it came up
        bool shot = false;
        // The duplicate check opens as a modal dialog inside intSaveAllItems(), which does not
        // return until the dialog is closed. The timer keeps firing in the dialog's own event loop
        // and plays the user there. It repeats because more than one item can raise the check;
        // without it the save would wait for good.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // The cast gives null when no modal window is up or when it is a different one, and
            // that tick then does nothing.
            auto *box = dynamic_cast<frmOrdFindSameBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Just the first dialog is pictured, but the cancel below applies to each one that
            // comes up.
            if (!shot) {
                shot = true;
                if (!LIB_SaveScreenShot(box, out.filePath(QStringLiteral("frmOrdFindSameBox_save.png"))))
                    ++failed;
            }
            box->cmdCancel_Click();
        });
        user.start(50);
        if (list.intSaveAllItems(true) != 0)
            return fail(qPrintable(QStringLiteral("the items were not saved: ") + boxes.texts().join(u'|')));
        // The titles taken in are already in the library, so at least one save must raise the
        // check. If none did, the picture would be missing although the save succeeded.
        if (!shot)
            return fail("no save raised the duplicate check");
    }
    list.MoveFirst();
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(&list, out.filePath(QStringLiteral("frmOrdList_saved.png"))))
        ++failed;
    return failed;
}

// "移至年度批次" with both send states listed and a distributor opened, and the result of
// an order search by year, grouped by distributor, in "订购检索结果".
int moveAndSearchShots(frmOrdManager *w, const QDir &out)
{
    int failed = 0;
    {
        frmOrdMove dlg(w);
        if (!dlg.load())
            return fail("the move dialog did not load");
        dlg.btnSended->trigger();
        // The distributor's catalogues are fetched by a direct call before the node is opened,
        // because they are its children. The second one is selected, provided there are at least
        // two.
        if (QTreeWidgetItem *publ = dlg.nodeByKey(QStringLiteral("P102"))) {
            dlg.intGetOrdCata(publ);
            publ->setExpanded(true);
            if (publ->childCount() > 1)
                dlg.trvOrderList->setCurrentItem(publ->child(1));
        }
        dlg.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&dlg, out.filePath(QStringLiteral("frmOrdMove.png"))))
            ++failed;
        dlg.close();
    }
    // The two lines order library records 2 and 4 from distributor 101, records that 102/202501
    // orders too. They give the search result a second distributor group, and compareShots later
    // relies on them as the titles found in both catalogues.
    for (const char *sql : {
             "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag, new_ord_flag, "
             "peri_type, fmt_asord_no, end_ord_flag, money_code, peri_price, peri_total_price) VALUES "
             "('101','202501','S-12','0000000002','0','0','0','S-12','0','0001',30,360)",
             "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag, new_ord_flag, "
             "peri_type, fmt_asord_no, end_ord_flag, money_code, peri_price, peri_total_price) VALUES "
             "('101','202501','S-40','0000000004','1','1','0','S-40','0','0001',30,360)" })
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return fail("cannot add the items of the search");
    w->subSearchText(QStringLiteral("None"), QStringLiteral("2025"), 0, QString());
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_orderSearch.png"))))
        ++failed;
    return failed;
}

// "往年批量续订" during a run renewing 2025 into 2026 for both distributors: the first
// distributor done, the second's five items two-fifths through.
int renewShot(frmOrdManager *w, const QDir &out)
{
    w->subShowRenew();
    frmOrdRenew *dlg = w->renewDialog();
    if (!dlg)
        return fail("the renewal dialog did not open");
    dlg->txtYearNew->setText(QStringLiteral("2026"));
    for (int row = 1; row <= dlg->lstPubLst->maxRows(); ++row)
        dlg->lstPubLst->setValue(frmOrdRenew::kTickCol, row, 1);
    bool taken = false, saved = false;
    // The slot runs inside cmdOk->click(), in the middle of the renewal, which is the one moment
    // when the dialog can be caught at work. It waits until the second bar reaches 8 or more while
    // the label names the second distributor; earlier values and the first distributor are
    // ignored.
    QObject::connect(dlg->pbRenew[1], &QProgressBar::valueChanged, dlg, [&](int v) {
        if (taken || v < 8 || dlg->lblProg[1]->text() != QStringLiteral("邮局报刊发行局"))
            return;
        // Set before processEvents(), since the events handled there could change the bar again
        // and enter this slot a second time.
        taken = true;
        QCoreApplication::processEvents();
        saved = LIB_SaveScreenShot(dlg, out.filePath(QStringLiteral("frmOrdRenew_running.png")));
    });
    dlg->cmdOk->click();
    dlg->close();
    // A run that never reached the wanted point is reported with its own message; a picture that
    // was reached but not saved just returns 1.
    if (!taken)
        return fail("the renewal run showed no progress");
    return saved ? 0 : 1;
}

// "订购比较" with two order catalogues chosen, and their comparison by title in
// "订购记录差异比较": titles in both, only in the first, only in the second.
int compareShots(frmOrdManager *w, const QDir &out)
{
    // Record 9 is ordered from 101 alone and supplies the title found only in the second
    // catalogue. Records 2 and 4 are in both through moveAndSearchShots, and the remaining titles
    // of 102/202501 are found only in the first.
    for (const char *sql : {
             "INSERT INTO marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, m_isbn, m_publisher, "
             "m_pub_year, country_code, lang_code) VALUES ('0000000009','C','11','0','数字图书馆论坛','1673-2286',"
             "'中国科学技术信息研究所','2005-','CN','chi')",
             "INSERT INTO m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, ord_flag, new_ord_flag, "
             "peri_type, fmt_asord_no, end_ord_flag, money_code, peri_price, peri_total_price) VALUES "
             "('101','202501','S-77','0000000009','0','0','0','S-77','0','0001',30,360)" })
        if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
            return fail("cannot add the items of the comparison");
    int failed = 0;
    w->subShowComp();
    frmOrdComp *d = w->compDialog();
    if (!d)
        return fail("the comparison window did not open");
    const auto pick = [](QComboBox *box, const QString &text) {
        const int i = box->findText(text);
        if (i < 0)
            return false;
        box->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user. It is emitted by hand so that the window reacts as it would to a user's choice.
        emit box->activated(i);
        return true;
    };
    d->optValue[0]->setChecked(true);
    // The order matters on each side: the distributor is picked before the catalogue, as the
    // catalogue box lists that distributor's catalogues. The chain stops at the first text that is
    // not listed.
    if (!pick(d->cmbPubl[0], QStringLiteral("邮局报刊发行局")) || !pick(d->cmbCata[0], QStringLiteral("2025-01"))
        || !pick(d->cmbPubl[1], QStringLiteral("中国图书进出口总公司"))
        || !pick(d->cmbCata[1], QStringLiteral("2025-01")))
        return fail("the comparison window does not list the catalogues");
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(d, out.filePath(QStringLiteral("frmOrdComp.png"))))
        ++failed;
    d->cmdOk->click();
    QCoreApplication::processEvents();
    // The result is a document of the workspace, so this picture is of w and not of the comparison
    // window.
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_diffComp.png"))))
        ++failed;
    return failed;
}

// The order mail of a catalogue preset as the workspace opens it, the sender typed; and the
// place picker listing the places of a catalogue.
int mailAndPickShots(const QDir &out)
{
    int failed = 0;
    OrdMailPreset preset;
    if (intReadMailPreset(QStringLiteral("101"), QStringLiteral("202501"), preset) != 0)
        return fail("the mail preset could not be read");
    {
        frmOrdSendMail mail;
        // Distributor and catalogue are the same two values the preset was read with; they are set
        // before the preset fills in the form.
        mail.sPubl = QStringLiteral("101");
        mail.sYear = QStringLiteral("202501");
        mail.setPreset(preset);
        // An address delivered by the preset is kept, and the sample one is used only when the
        // field is empty.
        if (mail.txtTo->text().isEmpty())
            mail.txtTo->setText(QStringLiteral("dingdan@press.example"));
        mail.txtFrom->setText(QStringLiteral("期刊部 qikan@library.example"));
        mail.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&mail, out.filePath(QStringLiteral("frmOrdSendMail.png"))))
            ++failed;
        mail.close();
    }
    {
        frmOrdLocaPick pick;
        pick.setWindowTitle(QStringLiteral("选择分配地"));
        QStringList codes;
        // At most five codes are taken from column 0 of the places that subscriberPaneShots left
        // in the global. Without that function there would be none of its places to list.
        for (int i = 0; i < g_varAllLoca.rowCount && codes.size() < 5; ++i)
            codes << g_varAllLoca.text(0, i);
        pick.subFillList(codes);
        pick.cmdExport->setEnabled(true);
        pick.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&pick, out.filePath(QStringLiteral("frmOrdLocaPick.png"))))
            ++failed;
        pick.close();
    }
    return failed;
}

// The main window as a librarian works it: the order workspace from the tool bar, a second
// document over it, the tool bar back to the workspace, and the window menu's cascade.
int mainWindowShots(const QDir &out)
{
    // Both window kinds are registered before the main window is created, so that its commands
    // find them when they are triggered below.
    LIB_RegisterOrderWindow();
    LIB_RegisterHandoverWindow();
    // The current user, set to SUPR in main, is made the super user for this window as well.
    g_strSuperUser = g_strUserNo;
    frmMain *m = frmMain::instance();
    m->resize(1260, 780);
    m->show();
    int failed = 0;
    // The steps build on each other and have to run in this order. The first just opens the
    // workspace, so it has no file name and no picture is taken; the third triggers the same
    // command again and brings that document back to the front.
    const struct
    {
        const char *command, *file;
    } steps[] = {
        { "tbOrdOrg", nullptr },
        { "tbNewSurrend", "frmMain_secondDocument.png" },
        { "tbOrdOrg", "frmMain_workspaceAgain.png" },
        { "mnuWinCascade", "frmMain_cascade.png" },
    };
    for (const auto &s : steps) {
        DockCommand *c = m->command(QString::fromLatin1(s.command));
        if (!c)
            return fail(s.command);
        c->trigger();
        QCoreApplication::processEvents();
        // The position and size of each open document go to the error stream, so the layout after
        // a step can be checked without opening the picture.
        for (DockDocument *d : m->documents())
            std::fprintf(stderr, "%s after %s: %s %d,%d %dx%d\n", qPrintable(d->key()), s.command,
                d->isMaximized() ? "maximised" : "normal", d->x(), d->y(), d->width(), d->height());
        if (s.file && !LIB_SaveScreenShot(m, out.filePath(QString::fromLatin1(s.file))))
            ++failed;
    }
    // The window is deleted by hand on the next line. With the attribute left on, closing it could
    // schedule a second deletion.
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    delete m;
    return failed;
}

// The return value is the number of failures added up from all shots, so 0 means that each picture
// was saved. A failed preparation ends the run at once with 1 or with the code from start().
int main(int argc, char **argv)
{
    screenshots::ScreenShotRun shots(argc, argv);
    const auto rows = [] {
        for (const char *sql : kRows)
            if (LIB_DB_Execute(QString::fromUtf8(sql)) != 0)
                return false;
        return true;
    };
    // The seeding function is handed to start(), and a result other than 0 ends the run before any
    // window is made. addItems() follows separately because its rows refer to the catalogues
    // seeded there.
    if (const int rc = shots.start("ordering_screenshots", rows))
        return rc;
    const QDir &out = shots.out();
    if (!addItems())
        return fail("cannot add the order items");
    g_strUserNo = QStringLiteral("SUPR");
    g_udtChkSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
    g_udtChkSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
    g_udtChkSearchPath[2] = { QStringLiteral("99"), QStringLiteral("订购号"), 0 };
    // As with the order search, the count must equal the number of paths filled in above.
    g_intChkSearchPathCnt = 3;

    auto *w = new frmOrdManager;
    if (w->intLoad() != 0)
        return fail("the workspace did not load");
    w->resize(1260, 760);
    w->show();
    QCoreApplication::processEvents();
    int failed = 0;
    clickNode(w->asordTree(), QStringLiteral("AP102202501"));
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_asord.png"))))
        ++failed;
    clickNode(w->orderTree(), QStringLiteral("AP102202501"));
    // The active form is asked for after the order catalogue was clicked, so it is the order list.
    // Moving to the next row shows a position other than the first, and the record number display
    // is then brought up to date with it.
    const DataFormInfo active = w->ActiveFormInfo();
    if (active.InUse && active.DocForm)
        active.DocForm->MoveNext();
    w->subShowRecordNo(active);
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenShot(w, out.filePath(QStringLiteral("frmOrdManager_orders.png"))))
        ++failed;
    // the search pop-up below its tool, taken from the screen
    if (QToolBar *bar = w->toolBar(QStringLiteral("tbMain")))
        if (QWidget *tool = bar->widgetForAction(w->command(QStringLiteral("scpSearch"))))
            w->openPopup(w->popup(QStringLiteral("popSearch")), tool->mapToGlobal(QPoint(0, tool->height())));
    QCoreApplication::processEvents();
    if (!LIB_SaveScreenArea(w, out.filePath(QStringLiteral("frmOrdManager_search.png"))))
        ++failed;
    // the catalogue dialog re-dating a catalogue, over the workspace
    {
        frmOrdCataSel dlg(w);
        // Distributor, mode and catalogue number are set before load(), which prepares the dialog
        // from them.
        dlg.m_strPublcode = QStringLiteral("102");
        dlg.intLoadMode = 1;
        dlg.m_strAsordCataNo = QStringLiteral("202502");
        if (!dlg.load())
            return fail("the catalogue dialog did not load");
        dlg.show();
        QCoreApplication::processEvents();
        if (!LIB_SaveScreenShot(&dlg, out.filePath(QStringLiteral("frmOrdCataSel.png"))))
            ++failed;
        dlg.close();
    }
    // The shots share one database and several globals, so their order is part of the setup.
    // compareShots needs the lines added by moveAndSearchShots, savingShots needs the fund rows
    // and mailAndPickShots the places from subscriberPaneShots. Rows added by one shot are not
    // removed before the next.
    failed += orderDocumentShots(out);
    failed += documentWindowShots(out);
    failed += groupViewShot(out);
    failed += subscriberPaneShots(out);
    failed += titleSearchShots(out);
    failed += sendShots(w, out);
    failed += savingShots(out);
    failed += moveAndSearchShots(w, out);
    failed += renewShot(w, out);
    failed += compareShots(w, out);
    failed += mailAndPickShots(out);
    // The free-standing workspace is removed first; mainWindowShots opens its own one, docked in
    // the main window.
    delete w;
    failed += mainWindowShots(out);
    shots.reportBoxes();
    return failed;
}
