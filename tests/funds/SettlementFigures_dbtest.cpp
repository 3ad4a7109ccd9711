// The figures of a settlement up to a date, as pre-processing reads them for one
// sub-account, and what confirming them stores: each case's rows are made here and the
// expected figures are summed over them in whole cents, so every figure is checked to the
// cent, and every fund line is checked to carry the settlement's mark exactly when it was
// charged.
#include "SettlementTestData.h"

#include "foundation/FundLineMarks.h"
#include "funds/SettlementData.h"
#include "platform/Database.h"

#include <optional>
#include <vector>

namespace settlementfigurestest {

using namespace settlementtest;

struct Dated
{
    QString date;
    Cents cents;
};

struct Line
{
    QString catalogueDate;
    Cents price;
    int copies;
    QString mark; // empty for NULL
    // a line whose item lacks a row: "subscriber" (the subscriber's line of the item) or
    // "item" (the item itself); such a line is never charged
    QString missing = {};
};

struct FiguresCase
{
    const char *what;
    QString date; // the settlement date
    std::vector<Dated> serials; // earlier serials settlements: date and balance
    std::vector<Dated> receipts;
    std::vector<Dated> books; // books settlements: date and charges
    std::vector<Line> lines;
    // where the case names a figure, besides the sums
    std::optional<Cents> wantCharges = {}, wantMoneyIn = {};
};

bool charged(const Line &l, const QString &date)
{
    return (l.mark.isEmpty() || l.mark == QLatin1String("1")) && l.catalogueDate <= date && l.missing.isEmpty();
}

// The figures the case's rows give, added up here.
SettleFigures summed(const FiguresCase &c)
{
    SettleFigures f;
    for (const Dated &s : c.serials)
        if (s.date > f.LastDate) {
            f.LastDate = s.date;
            f.Prior = s.cents;
        }
    const auto inPeriod = [&](const QString &d) { return d > f.LastDate && d <= c.date; };
    for (const Dated &r : c.receipts)
        if (inPeriod(r.date))
            f.Receipts += r.cents;
    for (const Dated &b : c.books)
        if (inPeriod(b.date))
            f.BooksOut += b.cents;
    for (const Line &l : c.lines)
        if (charged(l, c.date))
            f.Charges += l.price * l.copies;
    return f;
}

std::vector<Dated> hundredthsOnDays(int n)
{
    std::vector<Dated> out;
    for (int i = 0; i < n; ++i)
        out.push_back({ QDate(2023, 1, 1).addDays(i).toString(Qt::ISODate), 1 });
    return out;
}

class SettlementFigures : public SettlementDb
{
protected:
    void SetUp() override
    {
        SettlementDb::SetUp();
        addSubscribers({ { "L1", "总馆" }, { "L2", "分馆" } });
        addFundSources({ { "F1", "中央经费" }, { "F2", "地方经费" } });
    }
    // The case's rows; the item numbers of its lines, in order.
    QStringList make(const FiguresCase &c)
    {
        for (const char *t : { "m_peri_sub_fund_out", "m_sub_ord_lst", "m_peri_ord_detl", "m_peri_ord_lst",
                 "loca_acct_in", "location_fund_bala", "sub_acct" })
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        for (const char *loca : { "L1", "L2" })
            for (const char *fund : { "F1", "F2" })
                addSubAcct(QLatin1String(loca), QLatin1String(fund));
        Cents prior = 0;
        for (const Dated &s : c.serials) {
            addSettlement("L1", "F1", s.date, "1", prior, 0, 0, s.cents);
            prior = s.cents;
        }
        for (const Dated &r : c.receipts)
            addReceipt("L1", "F1", r.date, r.cents);
        for (const Dated &b : c.books)
            addBooksSettlement("L1", "F1", b.date, b.cents);
        QStringList items;
        for (const Line &l : c.lines) {
            items << addFundLine({ "L1", "F1", l.catalogueDate, l.price, l.copies, l.mark });
            if (l.missing == QLatin1String("subscriber"))
                exec(QStringLiteral("delete from m_sub_ord_lst where asord_no=%1").arg(LIB_SqlStr(items.last())));
            else if (l.missing == QLatin1String("item"))
                exec(QStringLiteral("delete from m_peri_ord_detl where asord_no=%1").arg(LIB_SqlStr(items.last())));
        }
        // the same rows on the neighbouring sub-accounts, which must never count
        for (const auto &[loca, fund] : { std::pair { "L1", "F2" }, std::pair { "L2", "F1" } }) {
            addReceipt(QLatin1String(loca), QLatin1String(fund), c.date, 777);
            addBooksSettlement(QLatin1String(loca), QLatin1String(fund), c.date, 333);
            addFundLine({ QLatin1String(loca), QLatin1String(fund), c.date, 555, 1, "" });
        }
        return items;
    }
};

const std::vector<FiguresCase> &figuresCases()
{
    static const std::vector<FiguresCase> cases = {
        { "a first settlement: prior 0, every receipt and books settlement up to the date", "2026-03-31", {},
            { { "2025-11-05", 10000 }, { "2026-02-10", 5025 }, { "2026-03-31", 1 }, { "2026-04-01", 3000 } },
            { { "2025-12-31", 2010 }, { "2026-04-15", 500 } },
            { { "2026-01-01", 1250, 2, "" }, { "2026-03-01", 830, 1, "1" },
                { "2025-06-01", 9900, 1, "20251231" }, { "2026-03-31", 199, 3, "" } } },
        { "a second settlement: only receipts and books charges after the first", "2026-03-31",
            { { "2025-12-31", 1000 }, { "2026-01-31", 7000 } },
            { { "2026-01-20", 4000 }, { "2026-01-31", 900 }, { "2026-02-15", 2550 } },
            { { "2026-01-15", 300 }, { "2026-02-20", 125 } },
            { { "2026-01-10", 2000, 1, "20260131" }, { "2026-02-01", 1575, 2, "1" } } },
        { "books charges above the receipts: negative money in", "2026-06-30", { { "2026-01-31", 500 } },
            { { "2026-02-01", 1000 } }, { { "2026-05-31", 3575 } }, { { "2026-03-01", 10000, 1, "" } }, {},
            -2575 },
        { "a fund line of a catalogue dated after the date is not charged", "2026-03-31", {}, {}, {},
            { { "2026-04-01", 5000, 1, "" }, { "2026-03-30", 700, 1, "" } }, 700 },
        { "the date of the latest settlement: no money in, N = P - C", "2026-03-31",
            { { "2026-03-31", 5000 } }, { { "2026-03-31", 2000 }, { "2026-03-01", 100 } },
            { { "2026-03-31", 800 } }, { { "2026-03-01", 400, 1, "" } }, 400, 0 },
        { "0.10 times 3 copies on three lines charge exactly 0.90", "2026-03-31", {}, {}, {},
            { { "2026-01-01", 10, 3, "" }, { "2026-02-01", 10, 3, "1" }, { "2026-03-01", 10, 3, "" } }, 90 },
        { "a line whose item lacks the subscriber's line or its own row is not charged", "2026-03-31", {}, {},
            {},
            { { "2026-01-01", 300, 1, "", "subscriber" }, { "2026-01-01", 400, 2, "1", "item" },
                { "2026-01-01", 500, 1, "" } },
            500 },
        { "1,000 receipts of 0.01 give exactly 10.00", "2026-12-31", {}, hundredthsOnDays(1000), {}, {}, {},
            1000 },
    };
    return cases;
}

TEST_F(SettlementFigures, EveryFigureIsTheSumOfItsRowsToTheCent)
{
    for (const FiguresCase &c : figuresCases()) {
        SCOPED_TRACE(c.what);
        make(c);
        SettleFigures want = summed(c);
        SettleFigures got;
        ASSERT_EQ(intReadSettleFigures({ "L1", "F1" }, c.date, got), 0) << g_strErrDesc.toStdString();
        EXPECT_EQ(got.LastDate, want.LastDate);
        EXPECT_EQ(amount(got.Prior), amount(want.Prior));
        EXPECT_EQ(amount(got.Receipts), amount(want.Receipts));
        EXPECT_EQ(amount(got.BooksOut), amount(want.BooksOut));
        EXPECT_EQ(amount(got.moneyIn()), amount(want.moneyIn()));
        EXPECT_EQ(amount(got.Charges), amount(want.Charges));
        EXPECT_EQ(
            amount(got.newBalance()), amount(want.Prior + want.Receipts - want.BooksOut - want.Charges));
        if (c.wantCharges) {
            EXPECT_EQ(amount(got.Charges), amount(*c.wantCharges));
        }
        if (c.wantMoneyIn) {
            EXPECT_EQ(amount(got.moneyIn()), amount(*c.wantMoneyIn));
        }
        EXPECT_EQ(rowsOf("select count(*) from location_fund_bala where peri_book_flag='1'").value(0),
            QString::number(c.serials.size()))
            << "pre-processing writes nothing";
    }
}

// Confirming what pre-processing read stores the settlement row with those figures and the
// change it made, moves the balance from what it held to the new balance, and marks exactly
// the lines it charged; the other sub-accounts' rows stay as they were. A settlement on the
// date of the latest one is refused by its key and leaves everything as it was.
TEST_F(SettlementFigures, ConfirmingEachCaseMarksExactlyTheLinesItChargedAndMovesTheBalanceByThem)
{
    const Cents held = 12345;
    for (const FiguresCase &c : figuresCases()) {
        SCOPED_TRACE(c.what);
        const QStringList items = make(c);
        exec(QStringLiteral("update sub_acct set bala_amt=%1 where location='L1' and fund_src_code='F1'")
                 .arg(amount(held)));
        const SettleFigures want = summed(c);
        SettleFigures reviewed;
        ASSERT_EQ(intReadSettleFigures({ "L1", "F1" }, c.date, reviewed), 0) << g_strErrDesc.toStdString();
        const QStringList settlementsBefore = serialsSettlements();
        const QStringList linesBefore = fundLineMarks();
        const QStringList othersBefore = rowsOf(
            "select location, fund_src_code, bala_amt from sub_acct where location<>'L1' or fund_src_code<>'F1' "
            "order by location, fund_src_code");

        QString latestDate;
        const SettleOutcome outcome = enmSettleSubAcct(reviewed, c.date, QStringLiteral("W07"), latestDate);
        EXPECT_FALSE(g_objOraDB->inTransaction());
        EXPECT_EQ(rowsOf("select location, fund_src_code, bala_amt from sub_acct where location<>'L1' or "
                         "fund_src_code<>'F1' order by location, fund_src_code"),
            othersBefore);
        if (c.date == want.LastDate) {
            EXPECT_EQ(outcome, SettleOutcome::Failed);
            EXPECT_TRUE(g_strErrDesc.contains(QLatin1String("PK_LOCATION_FUND_BALA"))) << g_strErrDesc.toStdString();
            EXPECT_EQ(serialsSettlements(), settlementsBefore);
            EXPECT_EQ(fundLineMarks(), linesBefore);
            EXPECT_EQ(balanceOf("L1", "F1"), held);
            continue;
        }
        ASSERT_EQ(outcome, SettleOutcome::Settled) << g_strErrDesc.toStdString();
        const Cents newBalance = want.Prior + want.Receipts - want.BooksOut - want.Charges;
        const QString row = QStringLiteral("location='L1' and fund_src_code='F1' and peri_book_flag='1' and "
                                           "bala_date=%1")
                                .arg(LIB_SqlStr(c.date));
        EXPECT_EQ(amount(centsOf("select prior_balance from location_fund_bala where " + row)), amount(want.Prior));
        EXPECT_EQ(amount(centsOf("select now_in_amt from location_fund_bala where " + row)),
            amount(want.Receipts - want.BooksOut));
        EXPECT_EQ(amount(centsOf("select now_out_amt from location_fund_bala where " + row)), amount(want.Charges));
        EXPECT_EQ(amount(centsOf("select now_balance from location_fund_bala where " + row)), amount(newBalance));
        EXPECT_EQ(amount(centsOf("select bala_chg_amt from location_fund_bala where " + row)),
            amount(newBalance - held));
        EXPECT_EQ(amount(balanceOf("L1", "F1")), amount(newBalance));

        // every line of the case: the date's mark exactly when it was charged, else as it was
        const QString mark = LIB_CompactDate(c.date);
        QStringList wantLines;
        for (const QString &line : linesBefore) {
            const QStringList cols = line.split(u'|');
            const qsizetype i = items.indexOf(cols.value(0));
            const bool ours = cols.value(1) == QLatin1String("L1") && cols.value(2) == QLatin1String("F1");
            wantLines << (ours && i >= 0 && charged(c.lines[size_t(i)], c.date)
                    ? QStringList { cols.value(0), cols.value(1), cols.value(2), mark }.join(u'|')
                    : line);
        }
        EXPECT_EQ(fundLineMarks(), wantLines);
    }
}

} // namespace settlementfigurestest
