// The setting dialog as a user works it: subscribers with a fund source added, places of the
// department rows assigned, then the conversion into orders: its refusals, the question about
// existing lines, titles created once, and a refused fund line leaving its row unwritten.

#include "catalog/CatalogueWindow.h"

#include "department/DeptConvertData.h"
#include "department/frmCataDepartIn.h"
#include "department/frmCataDepartInSetting.h"
#include "foundation/RunLog.h"
#include "platform/Database.h"
#include "support/WorkerRights.h"

#include <QDate>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

using namespace catalogtest;
using platform::MessageBoxAnswerer;

namespace {

// Department rows of 邮局发行 202501: 东区阅览室 (L1) T1 ×2, T2 ×3; 西区阅览室 (L2) T1 ×5, T3 ×0;
// 过刊库 (L3) T2 ×1; and a place LZ outside the location table, T4 ×1. The order batch already
// holds T0 with a subscriber, fund and distribution line. L1 pays from 01 and 02, L2 from
// none.
class DeptConvert : public CatalogueDb
{
protected:
    void SetUp() override
    {
        CatalogueDb::SetUp();
        g_strSysPath[5] = tmp.path() + u'/';
        LIB_SetRunLogViewerHook([this](const QString &path) {
            opened << path;
            return true;
        });
        const char *places[][2] = { { "L1", "东区阅览室" }, { "L2", "西区阅览室" }, { "L3", "过刊库" } };
        for (int i = 0; i < 3; ++i) {
            exec(QStringLiteral("insert into location_lst (location, location_name) values ('%1', '%2')")
                     .arg(QString::fromUtf8(places[i][0]), QString::fromUtf8(places[i][1])));
            exec(
                QStringLiteral("insert into location_sort (location, oper_type, sequence) values ('%1', '4', "
                               "'00%2')")
                    .arg(QString::fromUtf8(places[i][0]))
                    .arg(i + 1));
        }
        for (const char *sql : {
                 "insert into fund_src_code (fund_src_code, fund_src_name, code_use_flag) values ('02', "
                 "'专项经费', '1')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '01', '0')",
                 "insert into sub_acct (location, fund_src_code, use_flag) values ('L1', '02', '0')",
                 "insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', "
                 "'202501', '0')",
                 "insert into marc (marc_rec_no, marc_type, doc_type_code, marc_use_flag, m_title) values "
                 "('B000000001', 'C', '11', '0', '旧刊')",
                 "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, peri_price, "
                 "peri_total_price, peri_ord_qty, publ_freq) values ('P1', '202501', 'T0', 'B000000001', 10, "
                 "120, 4, 'f')",
                 "insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, sub_peri_qty) "
                 "values "
                 "('P1', '202501', 'T0', 'L1', 4)",
                 "insert into m_peri_sub_fund_out (publ_code, peri_ord_year, asord_no, location, "
                 "fund_src_code, "
                 "sub_qty, sub_amt) values ('P1', '202501', 'T0', 'L1', '01', 4, 480)",
                 "insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, dist_loca, "
                 "dist_qty) "
                 "values ('P1', '202501', 'T0', 'L1', 'L1', 4)",
             })
            exec(QString::fromUtf8(sql));
        const char *rows[] = { "'L1', 'T1', 2", "'L1', 'T2', 3", "'L2', 'T1', 5", "'L2', 'T3', 0",
            "'L3', 'T2', 1", "'LZ', 'T4', 1" };
        for (const char *r : rows) {
            const QString row = QString::fromUtf8(r);
            exec(
                QStringLiteral("insert into m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, "
                               "m_title, m_isbn, publ_freq, peri_year_price, old_qty, new_qty) values ('P1', "
                               "'202501', %1, '刊' || %2, '1000-0001', '月刊', 120, 0, %3)")
                    .arg(row.section(u',', 0, 1), row.section(u',', 1, 1), row.section(u',', 2)));
        }
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        in = std::make_unique<frmCataDepartIn>();
        in->strPublCode = QStringLiteral("P1");
        in->strYear = QStringLiteral("202501");
        dlg = std::make_unique<frmCataDepartInSetting>(in.get(), nullptr);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        settle();
    }
    void TearDown() override
    {
        dlg.reset();
        in.reset();
        LIB_SetRunLogViewerHook({});
        CatalogueDb::TearDown();
    }

public:
    void addSubscriber(const char *name, const char *fund)
    {
        ASSERT_TRUE(pickComboEntry(dlg->cboSubscriber, QString::fromUtf8(name)));
        ASSERT_TRUE(pickComboEntry(dlg->cboMoney, QString::fromUtf8(fund)));
        clickWidget(dlg->cmdAdd);
    }
    void clickNode(QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        dlg->trvSettings->scrollToItem(node);
        QTest::mouseClick(dlg->trvSettings->viewport(), Qt::LeftButton, {},
            dlg->trvSettings->visualItemRect(node).center());
        settle();
    }
    QListWidgetItem *place(const char *name) const
    {
        const auto found = dlg->lstLoca->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found[0];
    }
    // The subscriber node at top-level index, then the place clicked in the list and "<".
    void assign(int subscriber, const char *name)
    {
        clickNode(dlg->trvSettings->topLevelItem(subscriber));
        QListWidgetItem *item = place(name);
        ASSERT_NE(item, nullptr) << name;
        QTest::mouseClick(
            dlg->lstLoca->viewport(), Qt::LeftButton, {}, dlg->lstLoca->visualItemRect(item).center());
        settle();
        clickWidget(dlg->cmdLeft);
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < dlg->lstLoca->count(); ++i)
            out << dlg->lstLoca->item(i)->text() + u'='
                    + dlg->lstLoca->item(i)->data(frmCataDepartInSetting::kKeyRole).toString();
        return out;
    }
    QStringList keys() const
    {
        QStringList out;
        QTreeWidgetItemIterator it(dlg->trvSettings);
        for (; *it; ++it)
            out << (*it)->data(0, frmCataDepartInSetting::kKeyRole).toString();
        return out;
    }
    static QStringList rowsOf(const char *sql) { return rowsOf(QString::fromUtf8(sql)); }
    static QStringList rowsOf(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i) {
            QStringList cells;
            for (int c = 0; c < r.colCount; ++c)
                cells << r.text(c, i);
            out << cells.join(u'|');
        }
        return out;
    }
    static QString orders()
    {
        QStringList out;
        for (const char *sql :
            { "select asord_no, peri_price, peri_total_price, peri_ord_qty, publ_freq, remark "
              "from m_peri_ord_detl order by asord_no",
                "select asord_no, location, sub_peri_qty, chk_stat from m_sub_ord_lst order by asord_no, "
                "location",
                "select asord_no, location, fund_src_code, sub_qty, sub_amt from m_peri_sub_fund_out order "
                "by 1, 2",
                "select asord_no, location, dist_loca, dist_qty from m_peri_ord_dist_lst order by 1, 2, 3",
                "select count(*) from marc" })
            out << rowsOf(sql).join(u' ');
        return out.join(u'\n');
    }
    QStringList runImport(platform::MsgButton answer = platform::MsgButton::Yes)
    {
        MessageBoxAnswerer boxes;
        boxes.answerWith(answer);
        clickWidget(dlg->cmdImport);
        return boxes.texts();
    }
    QStringList logLines() const
    {
        QFile f(LIB_RunLogPath(QString::fromLatin1(kOrdDepartmentLog), QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QString::fromLocal8Bit(line.trimmed()).mid(21);
        return out;
    }

    QTemporaryDir tmp;
    QStringList opened;
    std::unique_ptr<frmCataDepartIn> in;
    std::unique_ptr<frmCataDepartInSetting> dlg;
};

TEST_F(DeptConvert, PlacesOfTheRowsAreOfferedWithTheirCodes)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("院系征订数据导入"));
    EXPECT_EQ(listed(), (QStringList { "东区阅览室=L1", "西区阅览室=L2", "过刊库=L3", "LZ=LZ" }));
    ASSERT_TRUE(pickComboEntry(dlg->cboSubscriber, QStringLiteral("东区阅览室")));
    EXPECT_EQ(dlg->cboMoney->count(), 2) << "L1's fund sources in use";
    addSubscriber("东区阅览室", "专项经费");
    assign(0, "LZ");
    assign(0, "西区阅览室");
    EXPECT_EQ(keys(), (QStringList { "PL1|02", "APL1|02LZ", "APL1|02L2" }));
    EXPECT_EQ(listed(), (QStringList { "东区阅览室=L1", "过刊库=L3" }));
    // the same pair twice is refused; the same subscriber with another fund is another node
    MessageBoxAnswerer boxes;
    addSubscriber("东区阅览室", "专项经费");
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("已经有该选择，不能再添加！") });
    addSubscriber("东区阅览室", "普通经费");
    EXPECT_EQ(dlg->trvSettings->topLevelItemCount(), 2);
    // a place node taken back, then the subscriber deleted: its places go back to the list
    clickNode(dlg->trvSettings->topLevelItem(0)->child(0));
    clickWidget(dlg->cmdRight);
    clickNode(dlg->trvSettings->topLevelItem(0));
    clickWidget(dlg->cmdDelete);
    EXPECT_EQ(keys(), QStringList { "PL1|01" });
    EXPECT_EQ(listed(), (QStringList { "东区阅览室=L1", "过刊库=L3", "LZ=LZ", "西区阅览室=L2" }));
    // a subscriber without a fund source in use cannot be added
    boxes.clear();
    ASSERT_TRUE(pickComboEntry(dlg->cboSubscriber, QStringLiteral("西区阅览室")));
    EXPECT_EQ(dlg->cboMoney->count(), 0);
    clickWidget(dlg->cmdAdd);
    EXPECT_EQ(boxes.texts(), QStringList { QStringLiteral("不能添加空值！") });
}

struct RefusedTree
{
    const char *name;
    int subscribers; // nodes added, L1 with 01 then with 02
    bool placeUnderFirst;
    const char *message;
};

class DeptConvertRefusals : public DeptConvert, public ::testing::WithParamInterface<RefusedTree>
{
};

TEST_P(DeptConvertRefusals, ChangeNothing)
{
    const RefusedTree &c = GetParam();
    if (c.subscribers > 0)
        addSubscriber("东区阅览室", "普通经费");
    if (c.subscribers > 1)
        addSubscriber("东区阅览室", "专项经费");
    if (c.placeUnderFirst)
        assign(0, "东区阅览室");
    const QString before = orders();
    EXPECT_EQ(runImport(), QStringList { QString::fromUtf8(c.message) });
    EXPECT_EQ(orders(), before);
    EXPECT_TRUE(logLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Trees, DeptConvertRefusals,
    ::testing::Values(RefusedTree { "Empty", 0, false, "没有订户，请至少添加一个！" },
        RefusedTree { "SubscriberWithoutPlace", 1, false, "只有订户而没有属于该订户的分配地，不能导入！" },
        RefusedTree {
            "SecondSubscriberWithoutPlace", 2, true, "只有订户而没有属于该订户的分配地，不能导入！" }),
    [](const ::testing::TestParamInfo<RefusedTree> &info) { return std::string(info.param.name); });

TEST_F(DeptConvert, CancelAtTheQuestionChangesNothing)
{
    addSubscriber("东区阅览室", "普通经费");
    assign(0, "东区阅览室");
    const QString before = orders();
    const QStringList boxes = runImport(platform::MsgButton::Cancel);
    EXPECT_EQ(boxes, QStringList { QStringLiteral("该 发行商 批次 下已经有订户信息，是否删除？") });
    EXPECT_EQ(orders(), before);
}

// Yes removes the batch's lines; a title whose copies differ per place is created once; the
// subscriber gets the sum of its places.
TEST_F(DeptConvert, YesRemovesTheLinesAndConverts)
{
    addSubscriber("东区阅览室", "普通经费");
    assign(0, "东区阅览室");
    assign(0, "西区阅览室");
    EXPECT_EQ(runImport(),
        (QStringList { QStringLiteral("该 发行商 批次 下已经有订户信息，是否删除？"),
            QStringLiteral("转入完成！ 新刊 3条。") }));
    EXPECT_EQ(orders().split(u'\n'),
        (QStringList { "T0|10|120|0|f| T1|10|120|7|f|月刊 T2|10|120|3|f|月刊 T4|10|120|0|f|月刊",
            "T1|L1|7|1 T2|L1|3|1", "T1|L1|01|7|840 T2|L1|01|3|360", "T1|L1|L1|2 T1|L1|L2|5 T2|L1|L1|3",
            "4" }));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(logLines(), (QStringList { "【新刊】：T1：刊T1", "【新刊】：T2：刊T2", "【新刊】：T4：刊T4" }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from log_detl where log_type='50013'")), 1);
}

// The fund line of T2 is refused, its insert and the added copies alike: T2's subscriber line
// goes with it and it gets no distribution line; T1 is written whole.
TEST_F(DeptConvert, RefusedFundLineLeavesItsRowUnwrittenAndLogged)
{
    if (onPostgres()) {
        exec(QStringLiteral(
            "create function t_refuse() returns trigger language plpgsql as $$ begin "
            "if new.asord_no = 'T2' then raise exception 'refused'; end if; return new; end $$"));
        exec(QStringLiteral(
            "create trigger t_refuse before insert or update on m_peri_sub_fund_out for each row "
            "execute function t_refuse()"));
    } else {
        exec(QStringLiteral(
            "create trigger t_refuse before insert on m_peri_sub_fund_out when new.asord_no = 'T2' "
            "begin select raise(abort, 'refused'); end"));
    }
    addSubscriber("东区阅览室", "普通经费");
    assign(0, "东区阅览室");
    EXPECT_EQ(runImport(platform::MsgButton::No),
        (QStringList { QStringLiteral("该 发行商 批次 下已经有订户信息，是否删除？"),
            QStringLiteral("转入完成， 新刊 3条。 但是过程中出现了错误！") }));
    const QStringList lines = orders().split(u'\n');
    EXPECT_EQ(lines.value(1), QStringLiteral("T0|L1|4| T1|L1|2|1"));
    EXPECT_EQ(lines.value(2), QStringLiteral("T0|L1|01|4|480 T1|L1|01|2|240"));
    EXPECT_EQ(lines.value(3), QStringLiteral("T0|L1|L1|4 T1|L1|L1|2"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(logLines().mid(3),
        (QStringList { "【写入经费表出错】 ：邮局发行202501 征订号 T2 订户 东区阅览室 经费代码 01 不能插入！",
            "【写入订户表出错】 ：邮局发行202501 征订号 T2 订户 东区阅览室修改经费复本错误！" }));
}

// A record refused half way through the new titles (T2's, by a trigger on its title) leaves
// exactly that title out: T1 and T4 are stored with their records, T2 has neither record nor
// order item nor lines, and the refusal is logged for each of its two rows (its copies
// differ per place), each tried.
TEST_F(DeptConvert, RefusedRecordLeavesExactlyItsTitleOut)
{
    if (onPostgres()) {
        exec(QStringLiteral(
            "create function t_refuse() returns trigger language plpgsql as $$ begin "
            "if new.m_title = '刊T2' then raise exception 'refused'; end if; return new; end $$"));
        exec(QStringLiteral(
            "create trigger t_refuse before insert or update on marc for each row execute function t_refuse()"));
    } else {
        for (const char *event : { "insert", "update" })
            exec(QStringLiteral("create trigger t_refuse_%1 before %1 on marc when new.m_title = '刊T2' "
                                "begin select raise(abort, 'refused'); end")
                     .arg(QString::fromLatin1(event)));
    }
    addSubscriber("东区阅览室", "普通经费");
    assign(0, "东区阅览室");
    assign(0, "过刊库");
    const QStringList boxes = runImport();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.front(), QStringLiteral("该 发行商 批次 下已经有订户信息，是否删除？"));
    EXPECT_EQ(boxes.back(), QStringLiteral("转入完成， 新刊 2条。 但是过程中出现了错误！"));
    EXPECT_EQ(orders().split(u'\n'),
        (QStringList { "T0|10|120|0|f| T1|10|120|2|f|月刊 T4|10|120|0|f|月刊", "T1|L1|2|1", "T1|L1|01|2|240",
            "T1|L1|L1|2", "3" }));
    EXPECT_EQ(count(QStringLiteral("select count(*) from marc where m_title = '刊T2'")), 0);
    EXPECT_EQ(logLines(),
        (QStringList { "【新刊】：T1：刊T1", "【新订刊征订号】：   T2 不能转入！", "【新订刊征订号】：   T2 不能转入！",
            "【新刊】：T4：刊T4" }));
}

// Two subscribers of one run, each with places of its own: the department rows are read once
// for the run, and each subscriber gets the lines of its own places only; an item orders the
// copies of both, and a title without copies (T3) gets nothing.
TEST_F(DeptConvert, TwoSubscribersOfARunGetTheLinesOfTheirOwnPlaces)
{
    DeptConversion run(QStringLiteral("P1"), QStringLiteral("202501"));
    ASSERT_EQ(run.createTitles(), DeptStep::Done);
    ASSERT_EQ(run.orderSubscriber({ QStringLiteral("L1"), QStringLiteral("01"), { "L1", "L3" } }), DeptStep::Done);
    ASSERT_EQ(run.orderSubscriber({ QStringLiteral("L2"), QStringLiteral("02"), { "L2", "LZ" } }), DeptStep::Done);
    EXPECT_FALSE(run.errorFlag());
    EXPECT_EQ(orders().split(u'\n'),
        (QStringList { "T0|10|120|4|f| T1|10|120|7|f|月刊 T2|10|120|4|f|月刊 T4|10|120|1|f|月刊",
            "T0|L1|4| T1|L1|2|1 T1|L2|5|1 T2|L1|4|1 T4|L2|1|1",
            "T0|L1|01|4|480 T1|L1|01|2|240 T1|L2|02|5|600 T2|L1|01|4|480 T4|L2|02|1|120",
            "T0|L1|L1|4 T1|L1|L1|2 T1|L2|L2|5 T2|L1|L1|3 T2|L1|L3|1 T4|L2|LZ|1", "4" }));
    EXPECT_EQ(logLines(), (QStringList { "【新刊】：T1：刊T1", "【新刊】：T2：刊T2", "【新刊】：T4：刊T4" }));
}

// The statements of a conversion of titles new titles at two places, each with its record,
// order item, subscriber, fund and two distribution lines, in an order batch of its own:
// those of the new titles, then those of the subscriber's lines.
std::pair<qint64, qint64> conversionCalls(const QString &batch, int titles)
{
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', '%1', "
                        "'0')")
             .arg(batch));
    QStringList rows;
    for (int i = 0; i < titles; ++i)
        for (const char *place : { "L1", "L2" })
            rows << QStringLiteral("('P1', '%1', '%2', 'N%3', '新刊%3', '1000-0001', '月刊', 120, 0, %4)")
                        .arg(batch, QString::fromLatin1(place))
                        .arg(i)
                        .arg(1 + i % 3);
    exec(QStringLiteral("insert into m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, m_title, "
                        "m_isbn, publ_freq, peri_year_price, old_qty, new_qty) values ")
        + rows.join(u','));
    DeptConversion run(QStringLiteral("P1"), batch);
    const qint64 before = g_objOraDB->engineCalls();
    EXPECT_EQ(run.createTitles(), DeptStep::Done);
    const qint64 created = g_objOraDB->engineCalls();
    EXPECT_EQ(run.orderSubscriber({ QStringLiteral("L1"), QStringLiteral("01"), { "L1", "L2" } }), DeptStep::Done);
    const qint64 ordered = g_objOraDB->engineCalls();
    EXPECT_FALSE(run.errorFlag());
    EXPECT_EQ(run.newTitles(), titles);
    const QString where = QStringLiteral(" where peri_ord_year='%1'").arg(batch);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_dist_lst") + where), 2 * titles);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_sub_fund_out") + where), titles);
    EXPECT_EQ(count(QStringLiteral("select sum(peri_ord_qty) from m_peri_ord_detl") + where),
        count(QStringLiteral("select sum(new_qty) from m_peri_asord_dept") + where));
    return { created - before, ordered - created };
}

// Ten times the titles cost the same statements for the subscriber's lines (within one
// block of rows), and the new titles with their records far less than a statement more a
// title: their rows go in by blocks.
TEST_F(DeptConvert, StatementsOfTheLinesDoNotGrowWithTheTitles)
{
    const auto few = conversionCalls(QStringLiteral("202502"), 3);
    const auto many = conversionCalls(QStringLiteral("202503"), 30);
    EXPECT_EQ(many.second, few.second) << "a subscriber's lines";
    EXPECT_LT(many.first - few.first, (30 - 3) / 3) << "the new titles";
}


// Titles enough for two blocks of the conversion, with distribution lines enough for the
// large blocks of rows: every item gets its own price and copies, every line its own row.
// A distribution line refused in the second block (N1050 at L2, by a trigger) sends that
// block's titles again one by one: only that line is missing and logged, the first block and
// the other titles of the second stand whole.
TEST_F(DeptConvert, ManyTitlesGetEachTheirOwnPricesAndLinesAndARefusedLineLeavesOnlyItself)
{
    if (onPostgres()) {
        exec(QStringLiteral(
            "create function t_refuse() returns trigger language plpgsql as $$ begin "
            "if new.asord_no = 'N1050' and new.dist_loca = 'L2' then raise exception 'refused'; end if; "
            "return new; end $$"));
        exec(QStringLiteral("create trigger t_refuse before insert on m_peri_ord_dist_lst for each row "
                            "execute function t_refuse()"));
    } else {
        exec(QStringLiteral("create trigger t_refuse before insert on m_peri_ord_dist_lst when new.asord_no = "
                            "'N1050' and new.dist_loca = 'L2' begin select raise(abort, 'refused'); end"));
    }
    const QString batch = QStringLiteral("202504");
    constexpr int kTitles = 1100;
    exec(QStringLiteral("insert into m_peri_ord_lst (publ_code, peri_ord_year, peri_ord_flag) values ('P1', '%1', "
                        "'0')")
             .arg(batch));
    QStringList rows;
    for (int i = 0; i < kTitles; ++i)
        for (const char *place : { "L1", "L2" })
            rows << QStringLiteral("('P1', '%1', '%2', 'N%3', '新刊%3', '1000-0001', '月刊', %4, 0, %5)")
                        .arg(batch, QString::fromLatin1(place))
                        .arg(i, 4, 10, QChar(u'0'))
                        .arg(120 + 12 * (i % 5))
                        .arg(1 + i % 3);
    exec(QStringLiteral("insert into m_peri_asord_dept (publ_code, peri_ord_year, location, asord_no, m_title, "
                        "m_isbn, publ_freq, peri_year_price, old_qty, new_qty) values ")
        + rows.join(u','));
    DeptConversion run(QStringLiteral("P1"), batch);
    ASSERT_EQ(run.createTitles(), DeptStep::Done);
    ASSERT_EQ(run.orderSubscriber({ QStringLiteral("L1"), QStringLiteral("01"), { "L1", "L2" } }), DeptStep::Done);
    EXPECT_TRUE(run.errorFlag());
    QStringList items, subscribers, funds;
    for (int i = 0; i < kTitles; ++i) {
        const QString no = QStringLiteral("N%1").arg(i, 4, 10, QChar(u'0'));
        const int yearPrice = 120 + 12 * (i % 5);
        const int copies = 2 * (1 + i % 3);
        items << QStringLiteral("%1|%2|%3|%4").arg(no).arg(yearPrice / 12).arg(yearPrice).arg(copies);
        subscribers << QStringLiteral("%1|%2").arg(no).arg(copies);
        funds << QStringLiteral("%1|%2|%3").arg(no).arg(copies).arg(copies * yearPrice);
    }
    const QString where = QStringLiteral(" where peri_ord_year='%1' order by asord_no").arg(batch);
    EXPECT_EQ(rowsOf(QStringLiteral("select asord_no, peri_price, peri_total_price, peri_ord_qty from "
                                    "m_peri_ord_detl")
                  + where),
        items);
    EXPECT_EQ(rowsOf(QStringLiteral("select asord_no, sub_peri_qty from m_sub_ord_lst") + where), subscribers);
    EXPECT_EQ(rowsOf(QStringLiteral("select asord_no, sub_qty, sub_amt from m_peri_sub_fund_out") + where), funds);
    EXPECT_EQ(count(QStringLiteral("select count(*) from m_peri_ord_dist_lst where peri_ord_year='%1'").arg(batch)),
        2 * kTitles - 1);
    EXPECT_EQ(rowsOf(QStringLiteral("select dist_loca, dist_qty from m_peri_ord_dist_lst where peri_ord_year='%1' "
                                    "and asord_no='N1050'")
                         .arg(batch)),
        (QStringList { QStringLiteral("L1|%1").arg(1 + 1050 % 3) }));
    const QStringList logged = logLines();
    EXPECT_EQ(logged.size(), kTitles + 1);
    EXPECT_EQ(logged.value(kTitles),
        QStringLiteral("【写入分配地出错】 ：邮局发行%1 征订号 N1050 订户 东区阅览室 分配地 西区阅览室 不能插入！").arg(batch));
}

} // namespace
