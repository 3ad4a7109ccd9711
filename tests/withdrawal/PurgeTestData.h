#pragma once
// Two distributors with order, check-in and binding data over two years, and the data
// management opened as the main window's command opens it.
//
// P orders T1 in 2023 only (batches 01 and 07, one item with a frequency code that has no
// name), T2 in 2023 and 2024; Q orders T3 in 2023; X has a catalogue of 2003. Each item has a
// subscriber, a fund line, a place, its check-in settings and two issues of two copies; the
// first issue of each item has a claim and a first-read notice. Bound volumes: V1 binds a
// 2023 copy of T1, V2 a 2023 copy of T2, V3 copies of T2 of 2023 and 2024, V4 a copy of T3;
// V5 (T1) and V6 (T2) have no copy. Holdings summaries for every title.

#include "DisciplineTestData.h"

#include "foundation/Messages.h"
#include "withdrawal/DataPurge.h"
#include "withdrawal/frmOldData.h"

#include <QHeaderView>
#include <QMap>
#include <QRadioButton>

namespace purgetest {

using disciplinetest::exec;
using disciplinetest::rowsOf;
using disciplinetest::settle;
using platform::MessageBoxAnswerer;
using platform::MsgButton;

// One order item of the fixture: its line key and the issues made for it.
struct Item
{
    QString publ, batch, asordNo, fmtNo, recNo, freq;
};

// The twelve tables a purge reaches, in the order it reaches them.
inline const QStringList kPurgedTables { "m_peri_bind_detl", "m_peri_loca_rec", "m_aslack_rec",
    "m_prio_read_noti", "m_peri_item", "m_peri_chk_vol", "m_peri_chk_cfg", "m_peri_ord_dist_lst",
    "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl", "m_peri_ord_lst" };

class PurgeDb : public disciplinetest::DisciplineDb
{
protected:
    void SetUp() override
    {
        DisciplineDb::SetUp();
        LIB_RegisterOldDataWindow();
    }
    void TearDown() override
    {
        delete oldData.data();
        settle();
        LIB_RegisterFeatureWindow(QStringLiteral("frmOldData"), {});
        DisciplineDb::TearDown();
    }

    static void addDistributor(const QString &code, const QString &name, int sequence)
    {
        exec(QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('%1', '%2')")
                 .arg(code, name));
        exec(
            QStringLiteral("insert into publish_sort (publ_code, oper_type, sequence) values ('%1', '1', %2)")
                .arg(code)
                .arg(sequence));
    }

    void addItem(const Item &it, int copiesBase)
    {
        const QString key = QStringLiteral("'%1', '%2', '%3'").arg(it.publ, it.batch, it.asordNo);
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
                            "peri_ord_qty, peri_price, publ_freq, fmt_asord_no) values (%1, '%2', 2, 12.5, "
                            "'%3', '%4')")
                 .arg(key, it.recNo, it.freq, it.fmtNo));
        exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                            "sub_peri_qty) values (%1, 'L1', 2)")
                 .arg(key));
        exec(QStringLiteral("insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                            "fund_src_code, sub_qty, sub_amt) values (%1, 'L1', 'F1', 2, 25)")
                 .arg(key));
        exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                            "dist_loca, dist_qty) values (%1, 'L1', 'D1', 2)")
                 .arg(key));
        exec(QStringLiteral("insert into m_peri_chk_cfg (publ_code, peri_ord_year, asord_no, location) "
                            "values (%1, 'L1')")
                 .arg(key));
        for (int issue = 1; issue <= 2; ++issue) {
            const QString id = QString::number(copiesBase + issue);
            exec(QStringLiteral("insert into m_peri_chk_vol (peri_id, publ_code, peri_ord_year, asord_no, "
                                "peri_no) values ('%1', %2, %3)")
                     .arg(id, key)
                     .arg(issue));
            lineOfIssue[id] = it.publ + u'|' + it.batch + u'|' + it.asordNo;
            for (int copy = 1; copy <= 2; ++copy)
                exec(QStringLiteral("insert into m_peri_item (peri_id, location, dis_location, item_no, "
                                    "item_stat) values ('%1', 'L1', 'D1', %2, '1')")
                         .arg(id)
                         .arg(copy));
            if (issue == 1) {
                exec(QStringLiteral("insert into m_aslack_rec (peri_id, location, aslack_detl_date, "
                                    "aslack_detl_qty) values ('%1', 'L1', '2023-03-01', 1)")
                         .arg(id));
                exec(QStringLiteral("insert into m_prio_read_noti (peri_id, location, prio_reader_code) "
                                    "values ('%1', 'L1', 'R1')")
                         .arg(id));
            }
        }
    }

    // The copy of the issue bound into the volume, and the volume of the title.
    static void bind(const QString &volume, const QString &recNo, const QStringList &issues)
    {
        exec(QStringLiteral(
            "insert into m_peri_bind_detl (bind_no, marc_rec_no, bound_flag) values ('%1', '%2', "
            "'1')")
                 .arg(volume, recNo));
        for (const QString &id : issues)
            exec(QStringLiteral("update m_peri_item set item_stat='3', remark='%1' where peri_id='%2' and "
                                "item_no=1")
                     .arg(volume, id));
    }

    static void addSummary(const QString &recNo, const QString &year)
    {
        exec(QStringLiteral("insert into m_peri_loca_rec (location, loca_year, marc_rec_no, hold_qty) values "
                            "('L1', '%1', '%2', 24)")
                 .arg(year, recNo));
    }

    void addFixture()
    {
        addDistributor(QStringLiteral("P"), QStringLiteral("甲发行商"), 0);
        addDistributor(QStringLiteral("Q"), QStringLiteral("乙发行商"), 1);
        addDistributor(QStringLiteral("X"), QStringLiteral("X"), 2);
        exec(
            QStringLiteral("insert into fund_src_code (fund_src_code, fund_src_name) values ('F1', '经费')"));
        exec(QStringLiteral(
            "insert into prio_reader (prio_reader_code, prio_reader_name) values ('R1', '读者')"));
        t1 = addRecord({ QStringLiteral("图书馆学") });
        t2 = addRecord({ QStringLiteral("情报学") });
        t3 = addRecord({ QStringLiteral("档案学") });
        for (const char *line : { "P|202301", "P|202307", "P|202401", "Q|202301", "X|200301" }) {
            const QStringList k = QString::fromLatin1(line).split(u'|');
            exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year) values ('%1', '%2')")
                     .arg(k[0], k[1]));
        }
        // the formatted numbers sort otherwise than the numbers
        const QList<Item> items {
            { "P", "202301", "A-1", "0003", t1, "f" },
            { "P", "202307", "B-2", "0001", t2, "h" },
            { "P", "202307", "C-3", "0002", t1, "Q" },
            { "P", "202401", "B-2", "0001", t2, "h" },
            { "Q", "202301", "D-4", "0004", t3, "f" },
        };
        int base = 100;
        for (const Item &it : items) {
            addItem(it, base);
            base += 10;
        }
        bind(QStringLiteral("V1"), t1, { "101" });
        bind(QStringLiteral("V2"), t2, { "111" });
        bind(QStringLiteral("V3"), t2, { "112", "131" });
        bind(QStringLiteral("V4"), t3, { "141" });
        bind(QStringLiteral("V5"), t1, {});
        bind(QStringLiteral("V6"), t2, {});
        for (const QString &rec : { t1, t2, t3 }) {
            addSummary(rec, QStringLiteral("2023"));
            addSummary(rec, QStringLiteral("2024"));
        }
    }

    // Every row of the twelve tables and the copy counts, as "table:row" texts, each row
    // named by its key and, for the rows of an issue, the order line the fixture made it for.
    QStringList snapshot() const
    {
        QStringList out;
        const auto add = [&](const QString &table, const QString &sql, bool byIssue) {
            for (const QString &row : rowsOf(sql)) {
                const QString id = row.section(u'|', 0, 0);
                out << table + u':'
                        + (byIssue ? lineOfIssue.value(id, QStringLiteral("?")) + u'|' : QString()) + row;
            }
        };
        add("m_peri_bind_detl", "select bind_no, marc_rec_no from m_peri_bind_detl", false);
        add("m_peri_loca_rec", "select marc_rec_no, loca_year from m_peri_loca_rec", false);
        add("m_aslack_rec", "select peri_id, location from m_aslack_rec", true);
        add("m_prio_read_noti", "select peri_id, prio_reader_code from m_prio_read_noti", true);
        add("m_peri_item", "select peri_id, item_no, item_stat from m_peri_item", true);
        add("m_peri_item_qty", "select peri_id, item_qty from m_peri_item_qty", true);
        add("m_peri_chk_vol", "select peri_id, publ_code, peri_ord_year, asord_no from m_peri_chk_vol", true);
        for (const char *t : { "m_peri_chk_cfg", "m_peri_ord_dist_lst", "m_peri_sub_fund_out",
                 "m_sub_ord_lst", "m_peri_ord_detl" })
            add(QString::fromLatin1(t),
                QStringLiteral("select publ_code || '|' || peri_ord_year || '|' || asord_no from %1")
                    .arg(QLatin1String(t)),
                false);
        add("m_peri_ord_lst", "select publ_code || '|' || peri_ord_year from m_peri_ord_lst", false);
        out.sort();
        return out;
    }

    // The log rows "50046" as their texts one to six joined by "|".
    static QStringList purgeLog()
    {
        return rowsOf(
            QStringLiteral("select MARC_REC_NO, PROP_NO, CERT_ID, DATA1, DATA2, DATA3 from LOG_DETL "
                           "where LOG_TYPE='50046'"));
    }

    // A delete on the table fails on the server.
    static void refuseDelete(const QString &table)
    {
        if (onPostgres()) {
            exec(QStringLiteral(
                "create function t_refuse_delete() returns trigger language plpgsql as $$ begin "
                "raise exception 'refused'; end $$"));
            exec(QStringLiteral("create trigger t_refuse_delete before delete on %1 for each row execute "
                                "function t_refuse_delete()")
                     .arg(table));
        } else {
            exec(
                QStringLiteral("create trigger t_refuse_delete before delete on %1 begin select raise(abort, "
                               "'refused'); end")
                    .arg(table));
        }
    }

    // --- the window as the user sees it ----------------------------------------------

    void openOldData()
    {
        oldData = qobject_cast<frmOldData *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldData")));
        ASSERT_TRUE(oldData);
        oldData->show();
        oldData->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(oldData));
        settle();
    }

    void choose(QComboBox *box, const QString &entry)
    {
        ASSERT_TRUE(pickComboEntry(box, entry))
            << box->objectName().toStdString() << " " << entry.toStdString();
        settle();
    }

    void chooseLine(const QString &publName, const QString &year, int delType)
    {
        choose(oldData->cmbPubl, publName);
        choose(oldData->cmbYear, year);
        clickOn(oldData->optDelType[delType]);
        settle();
    }

    void clickButton(QPushButton *b)
    {
        clickOn(b);
        settle();
    }

    void clickCaption(int col)
    {
        QHeaderView *h = oldData->spdList->horizontalHeader();
        const int section = col - 1;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
            QPoint(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2));
        settle();
    }

    // Column col of every row of the list.
    QStringList listColumn(int col) const
    {
        QStringList out;
        for (int r = 1; r <= oldData->spdList->maxRows(); ++r)
            out << oldData->spdList->text(col, r);
        return out;
    }

    QString t1, t2, t3;
    QMap<QString, QString> lineOfIssue; // peri_id -> "publ|batch|asord_no"
    QPointer<frmOldData> oldData;
};

} // namespace purgetest
