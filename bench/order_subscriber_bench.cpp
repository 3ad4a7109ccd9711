// A keystroke in the subscriber pane in batch change: a year's order catalogue of 20,000
// items in the order list, 200 of them selected and shown in the panes, a new subscriber
// given to all of them, then a remark typed into the subscriber's remark cell one key at a
// time. Each key is timed from the key event to the repainted window: the pane's edit of
// every item copy, and the document taking the lines back into its items, marking their
// rows again and keeping them for the save.
// Runs on SQLite (a file in /tmp); the keystroke itself reads no table.

#include "OrderListRows.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/AcqCodes.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "ordering/OrderColumns.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdSubInfo.h"
#include "platform/Database.h"
#include "platform/DockFrame.h"
#include "platform/MessageBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kSelected = 200;
constexpr int kFirstSelectedRow = 10001;
constexpr int kKeys = 60;

void must(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s: %s", what, qPrintable(g_strErrDesc));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::MessageBoxAnswerer boxes;

    platform::ConnectSettings lite;
    lite.driver = QStringLiteral("QSQLITE");
    lite.database
        = QStringLiteral("/tmp/order_subscriber_bench_%1.db").arg(QCoreApplication::applicationPid());
    QFile::remove(lite.database);
    must(LIB_DB_ConnectTo(lite) == 0, "connect");
    must(LIB_DB_Execute(
             QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) "
                            "values ('F1', '教育经费', '1')"))
            == 0,
        "fund source");
    must(LIB_DB_Execute(QStringLiteral(
             "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', 'F1', '0')"))
            == 0,
        "account");
    must(LIB_LoadFundSrcLists() == 0, "fund sources");
    g_varLocations = benchCodeTable({ { "L1", "总馆" }, { "L2", "分馆" } });
    g_varAllLoca = g_varLocations;
    g_strDefLoca = QStringLiteral("L1");
    g_strDefFund = QStringLiteral("F1");

    frmOrdList list;
    list.setOrdYear(QStringLiteral("202401"));
    list.setFormType(2);
    fillOrderListRows(list, kItems);
    list.resize(1280, 800);
    list.show();
    list.activateWindow();
    QCoreApplication::processEvents();

    SpdGrid *grid = list.spdBookInfo;
    list.m_udtCurItems.clear();
    for (int r = kFirstSelectedRow; r < kFirstSelectedRow + kSelected; ++r) {
        OrdItem it;
        it.Key = grid->text(grid->maxCols(), r);
        it.InUse = true;
        (void)udtSetValueItem(
            it.Props, QStringLiteral("202401"), QStringLiteral("202401"), {}, QStringLiteral("OrdYear"));
        (void)udtSetValueItem(
            it.Props, QStringLiteral("120"), QStringLiteral("120"), {}, QStringLiteral("TotalPrice"));
        for (int c = kOrdColPub; c <= grid->maxCols(); ++c) // the item as its row shows it
            (void)udtSetValueItem(
                it.Props, grid->text(c, r), grid->text(c, r), {}, list.m_udtFields[c - 1].Key);
        list.m_udtCurItems.grow();
        list.m_udtCurItems[list.m_udtCurItems.upperBound()] = it;
    }
    grid->showCell(1, kFirstSelectedRow);
    frmOrdSubInfo *pane = list.m_frmSubInfo;
    list.subShowInPanes(list.m_udtCurItems);
    QCoreApplication::processEvents();

    QWidget *add = pane->dsMain->toolBar(QStringLiteral("tbSubInfo"))
                       ->widgetForAction(pane->dsMain->command(QStringLiteral("cmdSubAdd")));
    QTest::mouseClick(add, Qt::LeftButton);
    QCoreApplication::processEvents();
    SpdGrid *info = pane->spdSubInfo;
    const QModelIndex remark
        = info->model()->index(frmOrdSubInfo::kRowRemark - 1, frmOrdSubInfo::kValueCol - 1);
    QTest::mouseClick(info->viewport(), Qt::LeftButton, {}, info->visualRect(remark).center());
    QCoreApplication::processEvents();
    QWidget *editor = QApplication::focusWidget();
    must(editor && editor != info, "no editor in the remark cell");

    std::vector<double> ms;
    for (int k = 0; k < kKeys; ++k) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(editor, char('a' + k % 26));
        QCoreApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }

    int carried = 0;
    const QString typed = info->text(frmOrdSubInfo::kValueCol, frmOrdSubInfo::kRowRemark);
    for (int i = 1; i <= list.m_udtCurItems.upperBound(); ++i) {
        const OrdItem &it = list.m_udtCurItems[i];
        const int line = lngFindRecB(it.SubLines, QStringLiteral("L1"));
        if (line > 0 && udtGetValueItem(it.SubLines[line].Props, QStringLiteral("OrdRemark")).Text == typed
            && it.ItemState == 2 && lngFindRecF(list.m_udtOrdItems, it.Key) > 0
            && list.lngFindKeyRow(it.Key) == kFirstSelectedRow + i - 1)
            ++carried;
    }
    if (typed.size() != kKeys || carried != kSelected || !boxes.shown().isEmpty())
        qFatal("the remark reached %d of %d items (%lld characters typed, %lld boxes)", carried, kSelected,
            qlonglong(typed.size()), qlonglong(boxes.shown().size()));

    std::printf("rows %d, items in batch change %d, keys %d\n", grid->maxRows(), kSelected, kKeys);
    std::sort(ms.begin(), ms.end());
    std::printf("keystroke in the remark cell: median %.2f ms, slowest %.2f ms, fastest %.2f ms\n",
        ms[ms.size() / 2], ms.back(), ms.front());
    LIB_DB_Close();
    QFile::remove(lite.database);
    return 0;
}
