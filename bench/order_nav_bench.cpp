// Moving to the next item of an order document of a year's catalogue of 20,000 order
// lines by the tool "下一个记录", timed until the workspace is drawn: the item read from the order tables, both panes filled and, in the worksheet view,
// its catalogue record read and shown. On SQLite (a file in /tmp) and, when SERIALS_PG_HOST
// and SERIALS_PG_PORT are set, on PostgreSQL. The items moved through near the start and
// near the end of the list carry a full serial record each. Each figure comes with the
// statements a move sent, as the database layer counts them, and the pixels of the
// worksheet's grid painted a move. In the worksheet view the same moves are then timed by
// their parts, each part alone: the item's read, the record's read, a bare round trip to the
// engine, the panes, the worksheet filled and its drawing.

#include "BenchEngines.h"
#include <QSqlError> // before the database header, which needs it complete

#include "BenchSampleRecords.h"
#include "foundation/DataForm.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcStore.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "ordering/frmOrdInfo.h"
#include "ordering/frmOrdList.h"
#include "ordering/frmOrdManager.h"
#include "platform/Database.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItems = 20000;
constexpr int kBatchRows = 500;
constexpr int kMoves = 150; // moves measured at each end of the list

void must(bool ok, const char *what)
{
    if (!ok)
        qFatal("%s: %s %s", what, qPrintable(g_strErrDesc), qPrintable(g_strSQL.left(300)));
}

void exec(const QString &sql, const char *what)
{
    must(LIB_DB_Execute(sql) == 0, what);
}

QString recordNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

void fillCatalogue()
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, "
                        "peri_ord_flag) values ('P1', '202401', '2024-01-05', 'B001', '0')"),
        "catalogue");
    for (int start = 0; start < kItems; start += kBatchRows) {
        QStringList records, items;
        for (int i = start; i < start + kBatchRows; ++i) {
            const QString no = QStringLiteral("%1-%2").arg(1 + i / 1000, 2, 10, QLatin1Char('0')).arg(i % 1000 + 1, 3, 10, QLatin1Char('0'));
            records << QStringLiteral("('%1','C','11','0','图书馆学刊第%2号','1000-%3','某某出版社','2024','CN','chi')")
                           .arg(recordNo(i))
                           .arg(i, 6, 10, QLatin1Char('0'))
                           .arg(i % 10000, 4, 10, QLatin1Char('0'));
            items << QStringLiteral(
                "('P1','202401','%1','001','01','%2','0001',10,120,0,0,1,'B001','%3','%4','M','0','%1','1')")
                         .arg(no, recordNo(i))
                         .arg(i % 4)
                         .arg(i % 5 == 4 ? 1 : 0);
        }
        exec(QStringLiteral("insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title, "
                            "m_isbn, m_publisher, m_pub_year, country_code, lang_code) values ")
                + records.join(u','),
            "records");
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, carrier_code, "
                            "get_mode_code, marc_rec_no, money_code, peri_price, peri_total_price, fore_price, "
                            "fore_total_price, peri_ord_qty, resp_wkr, ord_flag, new_ord_flag, publ_freq, "
                            "peri_type, fmt_asord_no, end_ord_flag) values ")
                + items.join(u','),
            "items");
    }
}

// The items a run moves through get a full record each.
void storeRecords(const QVector<MarcRecord> &sample, int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        MarcRecord rec = benchCollectionRecord(sample, i, false);
        rec.Kind = 0;
        rec.RecNo = recordNo(i);
        rec.UseFlag = QStringLiteral("2");
        must(intSaveMarc(rec, 2) == 0, "record");
    }
}

// The events that follow a move, the paints among them. A view hears of a change in one
// round and asks to be painted in the next (a row resized repaints from a timer), so two
// rounds leave nothing of the move undrawn.
void drawPending()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The pixels a widget paints, summed over its paint events.
class PaintedPixels : public QObject
{
public:
    explicit PaintedPixels(QWidget *w)
        : m_w(w)
    {
        w->installEventFilter(this);
    }
    ~PaintedPixels() override { m_w->removeEventFilter(this); }
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(e)->region())
                pixels += qint64(r.width()) * r.height();
        return false;
    }

private:
    QWidget *m_w;
};

struct Spread
{
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double at(double q)
    {
        std::sort(ms.begin(), ms.end());
        return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))];
    }
    double slowest() { return *std::max_element(ms.begin(), ms.end()); }
};

// The moves of the worksheet view by their parts, each timed alone over the same items.
void timeParts(const char *engine, frmOrdList *list)
{
    Spread item, record, trip, panes, fill, draw;
    qint64 itemCalls = 0, recordCalls = 0;
    list->setShowStatus(1);
    for (const int start : { 1, kItems - kMoves - 1 }) {
        list->setCurIndex(start);
        drawPending();
        QElapsedTimer t;
        for (int i = 1; i <= kMoves; ++i) {
            const int row = list->lngIndexToRow(start + i);
            qint64 calls = g_objOraDB->engineCalls();
            t.start();
            OrdItem it = list->udtGetRowItem(row);
            item.add(t.nsecsElapsed() / 1e6);
            itemCalls += g_objOraDB->engineCalls() - calls;
            must(it.InUse, "the item");
            const QString marcNo = udtGetValueItem(it.Props, QStringLiteral("MarcNo")).Value;
            calls = g_objOraDB->engineCalls();
            t.start();
            it.Marc = GetMarcRecord(marcNo);
            record.add(t.nsecsElapsed() / 1e6);
            recordCalls += g_objOraDB->engineCalls() - calls;
            DbResult one;
            t.start();
            must(LIB_DB_Select(QStringLiteral("select marc_rec_no from marc where marc_rec_no=?"), { marcNo }, one)
                    == 0,
                "round trip");
            trip.add(t.nsecsElapsed() / 1e6);
            it.MarcChanged = true; // the worksheet shows the record read above
            RecArray<OrdItem> shown;
            udtAddRecF(shown, it, it.Key);
            t.start();
            list->subShowInPanes(shown);
            panes.add(t.nsecsElapsed() / 1e6);
            t.start();
            list->subShowItemView(row, shown[1], 1, 0);
            fill.add(t.nsecsElapsed() / 1e6);
            t.start();
            drawPending();
            draw.add(t.nsecsElapsed() / 1e6);
        }
    }
    printf("%-10s   parts, median: the item read %.2f ms (%.1f statements), the record read %.2f ms (%.1f), "
           "a bare round trip %.2f ms, the panes %.2f ms, the worksheet filled %.2f ms, drawn %.2f ms\n",
        engine, item.at(0.5), double(itemCalls) / (2 * kMoves), record.at(0.5), double(recordCalls) / (2 * kMoves),
        trip.at(0.5), panes.at(0.5), fill.at(0.5), draw.at(0.5));
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    must(LIB_DB_ConnectTo(s) == 0, engine);
    must(LIB_InitBaseData() == 0, "base data");
    subProbeMarcStorage();
    exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"), "publisher");
    exec(QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"), "order");
    must(LIB_DB_BeginTrans() == 0, "begin");
    fillCatalogue();
    must(LIB_DB_Commit() == 0, "commit");
    const QVector<MarcRecord> sample = benchSampleRecords();
    storeRecords(sample, 0, kMoves + 2);
    storeRecords(sample, kItems - kMoves - 2, kMoves + 2);
    if (g_objOraDB->engine() == platform::Engine::PostgreSQL)
        exec(QStringLiteral("analyze"), "analyze");
    must(intInitQKBaseData() == 0, "code tables");

    auto *w = new frmOrdManager;
    must(w->intLoad() == 0, "workspace");
    w->resize(1280, 800);
    w->show();
    QCoreApplication::processEvents();
    const DataFormInfo doc
        = w->subShowDataForm(QStringLiteral("OrderMain"), QStringLiteral("订购明细"), 2, QString(), false, true);
    must(w->intShowOrdCata(doc, QStringLiteral("P1"), QStringLiteral("202401")) == 0, "open");
    auto *list = dynamic_cast<frmOrdList *>(doc.DocForm.get());
    must(list && list->ItemCount() == kItems, "20,000 items");

    DockCommand *next = w->command(QStringLiteral("cmdNext"));
    must(next != nullptr, "the next-item tool");
    FlexGrid *sheet = list->vsfBM->vsfBM;
    for (const int view : { 1, 0 }) {
        Spread moves, commands, drawing;
        QString last;
        qint64 statements = 0, movedPixels = 0;
        PaintedPixels painted(sheet->viewport());
        for (const int start : { 1, kItems - kMoves - 1 }) {
            list->setShowStatus(view);
            list->setCurIndex(start);
            w->subRefreshCommand(doc, false);
            drawPending();
            painted.pixels = 0;
            QElapsedTimer t;
            const qint64 before = g_objOraDB->engineCalls();
            for (int i = 0; i < kMoves; ++i) {
                t.start();
                next->trigger(); // the tool "下一个记录", as a click on it
                const qint64 command = t.nsecsElapsed();
                drawPending();
                const qint64 all = t.nsecsElapsed();
                moves.add(all / 1e6);
                commands.add(command / 1e6);
                drawing.add((all - command) / 1e6);
            }
            statements += g_objOraDB->engineCalls() - before;
            movedPixels += painted.pixels;
            must(list->CurIndex() == start + kMoves, "moved");
            must(list->m_frmInfo->shownItems().upperBound() == 1, "the header pane shows the item");
            if (view == 1)
                must(list->vsfBM->m_udtMarc.FieldCount > 3, "the worksheet shows the record");
        }
        printf("%-10s next item, %s: median %.2f ms, 95%% %.2f ms, slowest %.2f ms (%d moves near the start "
               "and the end of %d items), %.2f statements a move\n",
            engine, view == 1 ? "worksheet shown" : "item grid shown", moves.at(0.5), moves.at(0.95),
            moves.slowest(), 2 * kMoves, kItems, double(statements) / (2 * kMoves));
        printf("%-10s   of which the command (reads, panes, worksheet filled) median %.2f ms, the drawing "
               "after it median %.2f ms\n",
            engine, commands.at(0.5), drawing.at(0.5));
        if (view == 1)
            printf("%-10s   worksheet grid painted %.0f px a move (its view %d x %d px)\n", engine,
                double(movedPixels) / (2 * kMoves), sheet->viewport()->width(), sheet->viewport()->height());
    }
    timeParts(engine, list);
    delete w;
    delete g_objOraDB;
    g_objOraDB = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_strUserNo = QStringLiteral("B001");
    benchOnEachEngine(QStringLiteral("order_nav_bench"),
        [&](const char *engine, const platform::ConnectSettings &settings) { run(engine, settings); });
    return 0;
}
