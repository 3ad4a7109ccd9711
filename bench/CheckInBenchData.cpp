/*
 * Fills one distributor's order year with made-up check-in data and computes the numbers, titles
 * and keys that identify each row. These values are pure functions of the line, issue, subscriber
 * or place index, so a benchmark can work out the key of a stored row without querying for it.
 * fillCheckInVolume sends its rows through a chain of RowWriter objects, one per table, where
 * writing any table first writes those before it. The whole fill is one transaction, and a failed
 * statement ends the process before the commit.
 */
#include "CheckInBenchData.h"

#include "checkin/IssuePrediction.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/SerialHelpers.h"
#include "marc/MarcField.h"
#include "marc/MarcRecord.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace checkinbench {

namespace {

    // rows per statement: well inside both engines' limits on bound values
    constexpr int kRowsPerStatement = 300;

    void must(bool ok, const char *what)
    {
        if (!ok)
            qFatal("check-in volume, %s: %s", what, qPrintable(g_strErrDesc));
    }

    // Collects rows of one table and writes them as bound multi-row inserts; the rows of the
    // table it refers to (parent) are written first.
    class RowWriter
    {
    public:
        RowWriter(const char *table, QStringList columns, RowWriter *parent = nullptr)
            : m_table(table)
            , m_columns(std::move(columns))
            , m_parent(parent)
        {
        }
        // Writes what is left over. Writers must be declared parent first: locals are destroyed in
        // reverse order, so the parent is still alive when this flush reaches it.
        ~RowWriter() { flush(); }

        void add(const QVariantList &row)
        {
            // Appends the row's values to one flat list, so each row needs exactly as many values
            // as there are columns, in column order; otherwise the values no longer match the
            // placeholders.
            m_values += row;
            if (++m_rows == kRowsPerStatement)
                flush();
        }
        void flush()
        {
            // Runs even when this writer holds no rows, so flushing the last writer empties the
            // whole chain. A parent may therefore go out with fewer than kRowsPerStatement rows.
            if (m_parent)
                m_parent->flush();
            if (m_rows == 0)
                return;
            // Two columns and three rows give (?,?),(?,?),(?,?). The widest table here has 16
            // columns, so a full statement binds 300 * 16 = 4800 values.
            QStringList marks;
            marks.fill(QStringLiteral("?"), int(m_columns.size()));
            const QString one = u'(' + marks.join(u',') + u')';
            QStringList rows;
            rows.fill(one, m_rows);
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                    .arg(QLatin1String(m_table), m_columns.join(u','))
                + rows.join(u',');
            must(LIB_DB_Execute(sql, m_values) == 0, m_table);
            m_values.clear();
            m_rows = 0;
        }

    private:
        const char *m_table;
        QStringList m_columns;
        RowWriter *m_parent;
        QVariantList m_values;
        int m_rows = 0;
    };

    // Names are split at commas and not trimmed, so the lists must have no spaces.
    QStringList cols(const char *names)
    {
        return QString::fromLatin1(names).split(u',');
    }

    MarcRecord recordOf(int line)
    {
        MarcRecord rec;
        rec.MarcType = "C";
        rec.DocType = "11";
        rec.Leader = "00000nas0 2200000   450 ";
        intAddField(rec, MakeField(QStringLiteral("001"), QString(), benchRecNo(line)));
        // The literal is split after \x1f because a is also a hex digit and would otherwise be
        // read as part of the escape.
        intAddField(rec,
            MakeField(QStringLiteral("011"), QStringLiteral("  "),
                QStringLiteral("\x1f"
                               "a")
                    + benchIssn(line)));
        intAddField(rec,
            MakeField(QStringLiteral("200"), QStringLiteral("1 "),
                QStringLiteral("\x1f"
                               "a")
                    + benchTitle(line)));
        return rec;
    }

} // namespace

QString benchAsordNo(int line)
{
    return QStringLiteral("N%1").arg(line, 6, 10, QLatin1Char('0'));
}

QString benchRecNo(int line)
{
    return QString::number(line + 1).rightJustified(10, u'0');
}

QString benchTitle(int line)
{
    return QStringLiteral("期刊题名%1号").arg(line, 6, 10, QLatin1Char('0'));
}

QString benchIssn(int line)
{
    const QString seven = QStringLiteral("%1").arg(1000000 + line, 7, 10, QLatin1Char('0'));
    return seven.left(4) + u'-' + seven.mid(4) + LIB_IssnCheckChar(seven);
}

QString benchPeriId(const CheckInVolume &v, int line, int issue)
{
    return strPeriId(qint64(line) * v.IssuesPerLine + issue + 1);
}

QString benchLocation(int subscriber)
{
    return QStringLiteral("L%1").arg(subscriber + 1);
}

QString benchPlace(int place)
{
    return QStringLiteral("D%1").arg(place + 1);
}

ChkLineKey benchLine(const CheckInVolume &v, int line)
{
    return { v.PublCode, v.OrdYear, benchAsordNo(line) };
}

void fillCheckInVolume(const CheckInVolume &v)
{
    const QString year = v.OrdYear.left(4);
    const QDate first(year.toInt(), 1, 1);
    // Copies of one issue for one subscriber: 3 places with a quota of 1 make 3. The order item
    // below holds this times the number of subscribers.
    const int copiesOfSubscriber = v.PlacesPerSubscriber * v.Quota;
    must(LIB_DB_BeginTrans() == 0, "begin");
    must(LIB_DB_Execute(QStringLiteral("INSERT INTO m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_date, "
                                       "resp_wkr, peri_ord_flag) VALUES (?, ?, ?, 'B001', '1')"),
             { v.PublCode, v.OrdYear, first.toString(QStringLiteral("yyyy-MM-dd")) })
            == 0,
        "catalogue");
    {
        // Each writer names the one before it as parent, forming a single line from marc to
        // copies. For this to keep the order, a row must be added before the rows that refer to
        // it, as the loop does.
        RowWriter marc("marc",
            cols("marc_rec_no,marc_type,doc_type_code,marc_use_flag,lang_code,country_code,m_title,m_isbn,"
                 "m_publisher,m_pub_year"));
        RowWriter text("marc_data", cols("marc_rec_no,data_serial,marc01"), &marc);
        RowWriter idx("marc_idx", cols("marc_rec_no,marc_idx_grp,marc_data_code,marc_idx_cont"), &text);
        RowWriter items("m_peri_ord_detl",
            cols("publ_code,peri_ord_year,asord_no,marc_rec_no,peri_ord_qty,ord_flag,new_ord_flag,end_ord_"
                 "flag,"
                 "get_mode_code,carrier_code,publ_freq,aslack_ysno,qty_of_year,days_of_items,qty_of_vol,"
                 "days_of_aslack"),
            &idx);
        RowWriter subs(
            "m_sub_ord_lst", cols("publ_code,peri_ord_year,asord_no,location,sub_peri_qty,chk_stat"), &items);
        RowWriter places("m_peri_ord_dist_lst",
            cols("publ_code,peri_ord_year,asord_no,location,dist_loca,dist_qty,label"), &subs);
        RowWriter settings("m_peri_chk_cfg",
            cols("publ_code,peri_ord_year,asord_no,location,begin_date,end_date,beg_vol,beg_issue,finish_"
                 "flag"),
            &places);
        RowWriter issues("m_peri_chk_vol",
            cols("peri_id,publ_code,peri_ord_year,asord_no,cover_vol,cover_issue,cover_issue_total,carrier_"
                 "code,"
                 "expect_date,aslack_date,publ_year,peri_no,finish_flag,peri_type"),
            &settings);
        RowWriter copies(
            "m_peri_item", cols("peri_id,location,dis_location,item_no,item_stat,chk_date,wkr_no"), &issues);
        const QString stamp = first.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 09:00:00");
        for (int i = 0; i < v.Lines; ++i) {
            const QString rec = benchRecNo(i), no = benchAsordNo(i);
            marc.add({ rec, "C", "11", "3", "chi", "CN", benchTitle(i), benchIssn(i), "期刊出版社", year });
            text.add({ rec, 1, strMarcToIso(recordOf(i)) });
            // The index rows repeat the title and ISSN that recordOf puts in 200a and 011a; change
            // them together or a search will disagree with the record.
            idx.add({ rec, "02", "200a", benchTitle(i) });
            idx.add({ rec, "05", "011a", benchIssn(i) });
            items.add({ v.PublCode, v.OrdYear, no, rec, copiesOfSubscriber * v.Subscribers, "2", "1", "0",
                "01", "001", v.PublFreq, "1", v.IssuesPerLine, 30, v.IssuesPerLine, 20 });
            for (int s = 0; s < v.Subscribers; ++s) {
                subs.add({ v.PublCode, v.OrdYear, no, benchLocation(s), copiesOfSubscriber, "1" });
                // The label numbers places across the whole line: with 3 places each, place 2 of
                // subscriber 1 gets 1 * 3 + 2 = 5.
                for (int p = 0; p < v.PlacesPerSubscriber; ++p)
                    places.add({ v.PublCode, v.OrdYear, no, benchLocation(s), benchPlace(p), v.Quota,
                        QStringLiteral("sl-%1-%2").arg(i).arg(s * v.PlacesPerSubscriber + p) });
                settings.add({ v.PublCode, v.OrdYear, no, benchLocation(s), year + QStringLiteral("-01-01"),
                    year + QStringLiteral("-12-31"), "1", "1", "1" });
            }
            for (int k = 0; k < v.IssuesPerLine; ++k) {
                const QString id = benchPeriId(v, i, k);
                // Issues are expected one day apart: for 2025, k = 2 gives 2025-01-03, and an
                // aslack_date of 2025-01-23. The 20 days match days_of_aslack in the order item.
                const QDate expect = first.addDays(k);
                issues.add({ id, v.PublCode, v.OrdYear, no, "1", QString::number(k + 1),
                    QString::number(k + 1), "001", expect.toString(QStringLiteral("yyyy-MM-dd")),
                    expect.addDays(20).toString(QStringLiteral("yyyy-MM-dd")), year, k + 1, "0", "0" });
                // Later issues stay without copies. A ReceivedIssues above IssuesPerLine just
                // means all are received, as CheckInVolume::copies() counts them.
                if (k >= v.ReceivedIssues)
                    continue;
                for (int s = 0; s < v.Subscribers; ++s)
                    for (int p = 0; p < v.PlacesPerSubscriber; ++p)
                        for (int c = 1; c <= v.Quota; ++c)
                            copies.add({ id, benchLocation(s), benchPlace(p), c, "0", stamp, "B001" });
            }
        }
        copies.flush(); // and every table before it
    }
    // Needs the issues already written, since it reads their highest id. The cast compares ids as
    // numbers, because as text 9 ranks above 10; coalesce gives 0 when there are no issues.
    must(LIB_DB_Execute(
             QStringLiteral("UPDATE peri_id_counter SET last_no=(SELECT coalesce(max(CAST(peri_id AS "
                            "BIGINT)), 0) FROM m_peri_chk_vol)"))
            == 0,
        "issue counter");
    must(LIB_DB_Commit() == 0, "commit");
}

} // namespace checkinbench
