/*
 * Seeds and reads back the database of storage window tests, and drives their check boxes. Writes
 * go through exec and reads through rowsOf, so an SQL error fails the running test with the
 * statement and g_strErrDesc. The StorageDb fixture sets up the login and categories before a test
 * body runs, and its static helpers then add sections, assignments and workers. The bound volume
 * helpers work as a pair: addBoundVolume writes the bind number into the remark of the copies, and
 * boundVolume finds them by it.
 */
#pragma once
// Categories, sections, workers and their rights for the property-number windows, with the
// typing and clicking of a worker who uses them.

#include "foundation/AcqCodes.h"
#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "foundation/LoginState.h"
#include "platform/MessageBox.h"
#include "support/DbFixture.h"
#include "support/NamedControls.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"
#include "support/WorkerRights.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>

namespace storagetest {

using platform::MessageBoxAnswerer;
using platform::MsgButton;

inline void exec(const QString &sql)
{
    // ASSERT_EQ returns from exec only, so a helper that runs several statements goes on with the
    // next one after a failure. It also requires a void function, which is why rowsOf, returning a
    // list, uses EXPECT_EQ instead.
    ASSERT_EQ(LIB_DB_Execute(sql), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
}

// Every row of a query, its columns joined by "|".
inline QStringList rowsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cols;
        // The column comes first in text(). Values are joined as they are, so one that contains
        // "|" looks like two columns.
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, i);
        out << cols.join(u'|');
    }
    return out;
}

// A click on the tick of a check box, where a user clicks it.
inline void clickBox(QCheckBox *box)
{
    // The point is near the left edge, not the middle, because a box wider than its label may not
    // react to a click in its empty part. A box 20 high is clicked at (6, 10).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCoreApplication::processEvents();
}

// Lets a window finish its pending work. processEvents does not carry out deleteLater when no
// event loop runs around it, so those deletions are sent explicitly; the last pass handles what
// they posted in turn.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Logged in as ADM with the property-account right; categories 01 "图书" (prefix "TS") and
// 02 "期刊" (prefix "QK") in the shared list.
class StorageDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The current state is copied and only the worker and the rights are replaced; the other
        // fields keep their values.
        LoginState s = LIB_CurrentLoginState();
        s.userNo = QStringLiteral("ADM");
        s.right = rightsTable({ QStringLiteral("5000"), QStringLiteral("5015") });
        login = std::make_unique<LoginStateScope>(s);
        addCategory(QStringLiteral("01"), QStringLiteral("图书"), QStringLiteral("TS"));
        addCategory(QStringLiteral("02"), QStringLiteral("期刊"), QStringLiteral("QK"));
        reloadCategories();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the shared list is emptied so that no categories reach the next
        // test, and the login ends before the base fixture is torn down.
        g_varMaxNumber = DbResult();
        login.reset();
        DbTest::TearDown();
    }

    static void addCategory(const QString &code, const QString &name, const QString &prefix)
    {
        // The values go into one arg() call, which replaces all places in a single pass, so a name
        // containing "%1" is stored unchanged.
        exec(QStringLiteral(
            "INSERT INTO max_number (class_type_code,class_type_name,prop_prefix) VALUES (%1,%2,%3)")
                 .arg(LIB_SqlStr(code), LIB_SqlStr(name), LIB_SqlStr(prefix)));
    }
    // Needed after each addCategory that a test makes itself, since the insert changes the table
    // but not the list already loaded.
    static void reloadCategories() { ASSERT_EQ(LIB_LoadMaxNumberList(), 0); }

    static void addSection(const QString &code, const QString &category, const QString &next,
        const QString &last, const QString &shared = QStringLiteral("0"), const QString &remark = QString())
    {
        exec(QStringLiteral(
            "INSERT INTO section_max_number (section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,"
            "share_flag,remark,resp_wkr) VALUES (%1,%2,%3,%4,%5,%6,'ADM')")
                 .arg(LIB_SqlStr(code), LIB_SqlStr(category), LIB_SqlStr(next), LIB_SqlStr(last),
                     LIB_SqlStr(shared), LIB_SqlStr(remark)));
    }
    static void assign(const QString &wkr, const QString &category, const QString &section)
    {
        // resp_wkr is not given, so assignments() shows the column's default for these rows.
        exec(QStringLiteral("INSERT INTO section_wkr (wkr,CLASS_TYPE_CODE,SECTION_CODE) VALUES (%1,%2,%3)")
                 .arg(LIB_SqlStr(wkr), LIB_SqlStr(category), LIB_SqlStr(section)));
    }
    static void addWorker(const QString &no, const QString &name, const QStringList &rights)
    {
        exec(QStringLiteral("INSERT INTO lib_worker (wkr_no,wkr_name) VALUES (%1,%2)")
                 .arg(LIB_SqlStr(no), LIB_SqlStr(name)));
        for (const QString &r : rights)
            exec(QStringLiteral("INSERT INTO user_auth_lst (wkr_no,modu_code) VALUES (%1,%2)")
                     .arg(LIB_SqlStr(no), LIB_SqlStr(r)));
    }
    // section|category|next|last|shared|remark|resp_wkr, by code
    static QStringList sections()
    {
        return rowsOf(
            QStringLiteral("SELECT section_code,class_type_code,MIN_PROP_NO,MAX_PROP_NO,share_flag,remark,"
                           "resp_wkr FROM section_max_number ORDER BY section_code"));
    }
    static QStringList assignments()
    {
        // Rows of one worker and section that differ only in category have no fixed order.
        return rowsOf(
            QStringLiteral("SELECT wkr,CLASS_TYPE_CODE,SECTION_CODE,resp_wkr FROM section_wkr ORDER BY "
                           "wkr,SECTION_CODE"));
    }

    // A trigger that refuses the update of the volume with that bind number.
    static void refuseVolumeUpdate(const QString &bindNo)
    {
        // PostgreSQL triggers call a function, while SQLite takes the body inline. NEW holds the
        // row as it would be after the update, and returning it lets other volumes through. The
        // trigger's name is fixed, so a second call in the same database fails.
        if (onPostgres()) {
            exec(QStringLiteral(
                "CREATE FUNCTION t_refuse_volume() RETURNS trigger AS $$ BEGIN IF NEW.bind_no=%1 "
                "THEN RAISE EXCEPTION 'update refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                     .arg(LIB_SqlStr(bindNo)));
            exec(QStringLiteral("CREATE TRIGGER t_refuse_volume BEFORE UPDATE ON m_peri_bind_detl FOR EACH ROW "
                                "EXECUTE FUNCTION t_refuse_volume()"));
        } else {
            exec(QStringLiteral("CREATE TRIGGER t_refuse_volume BEFORE UPDATE ON m_peri_bind_detl WHEN NEW.bind_no=%1 "
                                "BEGIN SELECT RAISE(ABORT, 'update refused'); END")
                     .arg(LIB_SqlStr(bindNo)));
        }
    }

    std::unique_ptr<LoginStateScope> login;
};

// A bound volume of the binder's batch with two copies carrying its bind number.
inline void addBoundVolume(const QString &bindNo, const QString &batch, const QString &flag,
    const QString &copyState, const QString &binder = QStringLiteral("01"),
    const QString &marcNo = QStringLiteral("0000000001"))
{
    exec(QStringLiteral(
        "INSERT INTO m_peri_bind_detl (bind_no,bookbinder_code,bind_batch_no,bound_flag,m_title,"
        "marc_rec_no,bgn_end_vol,bgn_end_year,bound_edit_price,carrier_code,get_mode_code) VALUES "
        "(%1,%2,%3,%4,%5,%6,'1卷1-6期','2021','80.00','01','1')")
             .arg(LIB_SqlStr(bindNo), LIB_SqlStr(binder), LIB_SqlStr(batch), LIB_SqlStr(flag),
                 LIB_SqlStr(QStringLiteral("合订本") + bindNo), LIB_SqlStr(marcNo)));
    // The issue's id is the last six characters of the bind number, so "QK00000012" gives
    // "000012". Volumes used in one test need numbers that differ in those six.
    exec(QStringLiteral(
        "INSERT INTO m_peri_chk_vol (peri_id,publ_code,peri_ord_year,asord_no,cover_issue_total,"
        "peri_no) VALUES (%1,'P1','202401','1-1','1',1)")
             .arg(LIB_SqlStr(bindNo.right(6))));
    for (int i = 1; i <= 2; ++i)
        exec(QStringLiteral(
            "INSERT INTO m_peri_item (peri_id,location,dis_location,item_no,item_stat,remark) "
            "VALUES (%1,'00001','00001',%2,%3,%4)")
                 .arg(LIB_SqlStr(bindNo.right(6)), QString::number(i), LIB_SqlStr(copyState),
                     LIB_SqlStr(bindNo)));
}

// flag|worker|date|copy states of a bound volume
inline QString boundVolume(const QString &bindNo)
{
    const QStringList v = rowsOf(
        QStringLiteral("SELECT bound_flag,bind_chk_wkr,bind_chk_date FROM m_peri_bind_detl WHERE bind_no=")
        + LIB_SqlStr(bindNo));
    const QStringList copies = rowsOf(
        QStringLiteral("SELECT item_stat FROM m_peri_item WHERE remark=%1 ORDER BY item_no").arg(LIB_SqlStr(bindNo)));
    // The states are joined without a separator: flag 1, worker ADM, no date and two copies in
    // state 2 give "1|ADM||22". An unknown volume leaves the part before the last "|" empty.
    return v.value(0) + u'|' + copies.join(QString());
}

} // namespace storagetest
