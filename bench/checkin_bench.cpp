// The check-in window on a library's year: 20,000 sent order items (or the number given as
// the first argument) with their records and index rows, a subscriber with a shelf label each,
// 100,000 expected issues (five an item) and 300,000 copies (three an issue). Measures, in
// the window opened under the offscreen platform, each way of searching (title prefix, a
// scanned barcode on the ISSN way, subscription number, shelf label; limit 200 ms each) and
// picking a title until its first subscriber's issue list is drawn (limit 150 ms), as the
// median and slowest of 20 runs, on SQLite (a file in /tmp) and on each PostgreSQL server that
// BenchEngines.h finds; each engine's database is filled before the timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "checkin/frmNewCheck.h"
#include "checkin/frmNewSearch.h"
#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SerialHelpers.h"
#include "foundation/SysPara.h"
#include "marc/MarcField.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcRecord.h"
#include "marc/MarcStore.h"
#include "platform/DockFrame.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

// Order items handled in one pass of fill(). The issue and copy inserts are multiples of this:
// 2,500 and 7,500 rows in a single statement.
constexpr int kBatchRows = 500;
constexpr int kIssuesPerItem = 5;
constexpr int kCopiesPerIssue = 3;
constexpr int kRuns = 20;
// Set from the first argument before any database is filled. Every expected count and the middle
// item of the searches derive from it, so it must not change between fill() and the end of run().
int g_items = 20000;

// The result carries its own quotes, so the placeholders it fills stand bare in the statements
// below, while plain numbers are quoted in the template where the column is text.
QString q(const QString &v)
{
    return LIB_SqlStr(v);
}

// The fixed width matters to the prefix search: the first 8 characters are the four-character name
// and four of the six digits, which leaves 100 titles. For item 10000 the prefix ends in 0100 and
// matches items 10000 to 10099.
QString titleOf(int i)
{
    return QStringLiteral("期刊题名%1号").arg(i, 6, 10, QLatin1Char('0'));
}

// ISSNs "1000-0001" on, each with its check character.
QString issnOf(int i)
{
    const QString seven = QStringLiteral("%1").arg(1000000 + i, 7, 10, QLatin1Char('0'));
    return seven.left(4) + u'-' + seven.mid(4) + LIB_IssnCheckChar(seven);
}

// Counts from 0, unlike the record number, which is i + 1: item 0 is N000000 on record 0000000001.
QString asordNo(int i)
{
    return QStringLiteral("N%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The record of item 0, used as a template: fill() turns it into text once and swaps in each
// item's title and ISSN.
MarcRecord modelRecord()
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.Leader = "00000nas0 2200000   450 ";
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), QStringLiteral("0000000001")));
    // The literal is split after the escape because a hex escape takes every hex digit that
    // follows, so an "a" written directly behind it would become part of the character code.
    intAddField(rec, MakeField(QStringLiteral("011"), QStringLiteral("  "), QStringLiteral("\x1f" "a") + issnOf(0)));
    intAddField(rec, MakeField(QStringLiteral("200"), QStringLiteral("1 "), QStringLiteral("\x1f" "a") + titleOf(0)));
    return rec;
}

void fill()
{
    benchsession::addDistributor();
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, resp_wkr, peri_ord_flag) "
                        "values ('P1', '202401', '2024-01-05', 'B001', '1')"),
        "catalogue");
    const QString iso = strMarcToIso(modelRecord());
    // One transaction spans all batches, so the engine commits once and not after each of the nine
    // inserts of a batch. 20,000 items make 40 batches, 360 statements and 560,000 rows.
    must(LIB_DB_BeginTrans() == 0, "begin");
    for (int from = 0; from < g_items; from += kBatchRows) {
        QStringList marc, data, idx, detl, subs, places, cfg, vols, items;
        for (int i = from; i < std::min(g_items, from + kBatchRows); ++i) {
            const QString rec = QString::number(i + 1).rightJustified(10, u'0');
            const QString no = asordNo(i);
            marc << QStringLiteral("(%1,'C','11','3','chi','CN',%2,%3,'期刊出版社','2024')")
                        .arg(q(rec), q(titleOf(i)), q(issnOf(i)));
            // Both replacements have the length of the text they replace, so the field lengths and
            // offsets written into the ISO 2709 text stay right without building it anew.
            data << QStringLiteral("(%1,1,%2)")
                        .arg(q(rec), q(QString(iso).replace(titleOf(0), titleOf(i)).replace(issnOf(0), issnOf(i))));
            idx << QStringLiteral("(%1,'02','200a',%2)").arg(q(rec), q(titleOf(i)))
                << QStringLiteral("(%1,'05','011a',%2)").arg(q(rec), q(issnOf(i)));
            detl << QStringLiteral("('P1','202401',%1,%2,3,'1','1','0','01','001','f','1',12)").arg(q(no), q(rec));
            subs << QStringLiteral("('P1','202401',%1,'L1',3,'1')").arg(q(no));
            // Stored in lower case on purpose: the label search asks for SL- in capitals and must
            // still find this one row.
            places << QStringLiteral("('P1','202401',%1,'L1','D1',3,%2)").arg(q(no), q(QStringLiteral("sl-%1").arg(i)));
            cfg << QStringLiteral("('P1','202401',%1,'L1','1')").arg(q(no));
            for (int k = 0; k < kIssuesPerItem; ++k) {
                // Issue numbers run on without gaps across items: issue k of item i, both from 0,
                // gets i * 5 + k + 1. run() works out the issue it expects by the same rule, so
                // the two must change together.
                const QString id = QString::number(i * kIssuesPerItem + k + 1).rightJustified(10, u'0');
                // The third value fills the issue number, both months and peri_no at once; k = 2
                // gives issue 3, expected on 2024-03-01. The zero before the month is fixed, so
                // more than nine issues an item would give invalid dates.
                vols << QStringLiteral("(%1,'P1','202401',%2,'5','%3','%4','001','2024-0%3-01','2024-0%3-20',%3,'0','0')")
                            .arg(q(id), q(no))
                            .arg(k + 1)
                            .arg(100 + k);
                // the last issue of each item has not come yet
                for (int c = 1; k + 1 < kIssuesPerItem && c <= kCopiesPerIssue; ++c)
                    items << QStringLiteral("(%1,'L1','D1',%2,'0')").arg(q(id)).arg(c);
                // These copies go to L2, which has no subscriber row, so for L1 the last issue
                // stays outstanding. An item has 12 copies at L1 and 3 at L2.
                if (k + 1 == kIssuesPerItem) // keeps the copies at three an issue on average
                    for (int c = 1; c <= kCopiesPerIssue; ++c)
                        items << QStringLiteral("(%1,'L2','D1',%2,'0')").arg(q(id)).arg(c);
            }
        }
        exec(QStringLiteral("insert into marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,"
                            "country_code,m_title,m_isbn,m_publisher,m_pub_year) values ")
                + marc.join(u','),
            "records");
        exec(QStringLiteral("insert into marc_data (marc_rec_no,data_serial,marc01) values ") + data.join(u','), "text");
        exec(QStringLiteral("insert into marc_idx (marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont) values ")
                + idx.join(u','),
            "index rows");
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,"
                            "ord_flag,new_ord_flag,end_ord_flag,get_mode_code,carrier_code,publ_freq,aslack_ysno,"
                            "qty_of_year) values ")
                + detl.join(u','),
            "order items");
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code,peri_ord_year,asord_no,location,sub_peri_qty,chk_stat) "
                            "values ")
                + subs.join(u','),
            "subscribers");
        exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code,peri_ord_year,asord_no,location,dist_loca,"
                            "dist_qty,label) values ")
                + places.join(u','),
            "places");
        exec(QStringLiteral("insert into m_peri_chk_cfg (publ_code,peri_ord_year,asord_no,location,finish_flag) values ")
                + cfg.join(u','),
            "settings");
        exec(QStringLiteral("insert into m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,"
                            "cover_issue_total,carrier_code,expect_date,aslack_date,peri_no,finish_flag,peri_type) values ")
                + vols.join(u','),
            "issues");
        exec(QStringLiteral("insert into m_peri_item (peri_id,location,dis_location,item_no,item_stat) values ")
                + items.join(u','),
            "copies");
    }
    must(LIB_DB_Commit() == 0, "commit");
}

void report(const char *engine, const char *what, Spread &s, double limit)
{
    benchsession::report(engine, what, s, limit, 44);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fill);
    // The copies are the 12 an item at L1 plus the 3 at L2, so 20,000 items give 240,000 + 60,000
    // = 300,000.
    std::printf("%-10s %d sent items, %d expected issues, %d copies filled in %.1f s\n", engine, g_items,
        g_items * kIssuesPerItem,
        g_items * (kIssuesPerItem * kCopiesPerIssue - kCopiesPerIssue) + g_items * kCopiesPerIssue, filled);
    must(intLoadCodeTables() == 0 && intInitQKBaseData() == 0, "code tables");
    benchsession::useCheckInSearchPaths();

    auto *w = new frmNewCheck;
    must(w->intLoad() == 0, "window");
    w->resize(1200, 760);
    w->show();
    // Lets the first layout and paint finish here, so that they don't count in the first timed
    // search.
    QCoreApplication::processEvents();
    const int middle = g_items / 2;
    // The check character is dropped because a 977 barcode carries only the first seven digits of
    // the ISSN. Item 10000 gives 1010000, and the scan 977101000000003 ends in the add-on 03.
    const QString digits = issnOf(middle).remove(u'-').left(7);
    const struct
    {
        const char *what;
        int way;
        QString text;
        int expected;
    } searches[] = {
        { "title prefix, 100 titles", 0, titleOf(middle).left(8), std::min(g_items, 100) },
        { "ISSN from a scanned 15-digit barcode", 1, QStringLiteral("977") + digits + QStringLiteral("00003"), 1 },
        { "subscription number", 2, asordNo(middle), 1 },
        { "shelf label stored in lower case", 3, QStringLiteral("SL-%1").arg(middle), 1 },
    };
    for (const auto &c : searches) {
        Spread spread;
        for (int r = 0; r < kRuns; ++r) {
            // Built before the clock starts. Odd runs name the subscriber and even runs search
            // them all, so the median covers both kinds.
            ChkSearchArgs args = w->m_frmSearch->udtSearchArgs(c.way, c.text);
            args.Location = r % 2 ? QStringLiteral("L1") : kChkAny;
            QElapsedTimer one;
            one.start();
            w->subSearch(args);
            // Inside the timing, so the paints that the search causes count against the limit.
            QCoreApplication::processEvents();
            spread.add(msSince(one));
            // Checked after the time is taken; a wrong result ends the program, so a search that
            // is fast but finds the wrong titles is never reported.
            if (w->m_varMarcInfo.rowCount != c.expected)
                qFatal("%s: %d titles found, %d expected", c.what, w->m_varMarcInfo.rowCount, c.expected);
            // with the subscriber named, the scan marks the issue of its add-on
            const QString third = QString::number(middle * kIssuesPerItem + 3).rightJustified(10, u'0');
            // The add-on 03 means the third issue: for item 10000 that is 10000 * 5 + 3, issue
            // 0000050003.
            if (c.way == 1 && r % 2 && w->m_strCurPeriId != third)
                qFatal("%s: issue %s marked, %s expected", c.what, qPrintable(w->m_strCurPeriId), qPrintable(third));
        }
        report(engine, c.what, spread, 200);
    }
    // picking titles of a 100-title list until the first subscriber's issues are drawn
    w->subSearch(w->m_frmSearch->udtSearchArgs(0, titleOf(middle).left(8)));
    Spread pick;
    for (int r = 0; r < kRuns; ++r) {
        // Rows count from 1. Steps of 7 through 100 titles give 1, 8, 15 and so on to 99, then 6,
        // so no title is picked twice in the 20 runs and each pick has a new list to load.
        const int row = 1 + (r * 7) % w->m_varMarcInfo.rowCount;
        QElapsedTimer one;
        one.start();
        w->spdMarcInfo_Click(1, row);
        // Draws the list at once, within the timing; the events after it take in whatever else the
        // click left pending.
        w->spdChkInfo->repaint();
        QCoreApplication::processEvents();
        pick.add(msSince(one));
        if (w->m_varChkInfo.rowCount != kIssuesPerItem)
            qFatal("picking a title showed %d issues", w->m_varChkInfo.rowCount);
    }
    report(engine, "pick a title until its issue list is drawn", pick, 150);
    // The window goes before the connection is closed, and the next engine's run builds its own.
    delete w;
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    g_varUserLoca = DbResult();
    // Text that is not a number converts to 0 and so gives 200 items, the least allowed. From 200
    // on, the block of 100 titles around the middle item is complete, as the prefix search
    // expects.
    return benchsession::runProgram(
        argc, argv, QStringLiteral("checkin_bench"),
        [](const QString &n) { g_items = std::max(200, n.toInt()); }, run);
}
