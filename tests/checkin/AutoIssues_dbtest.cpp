// "自动生成卷期信息" clicked in the check-in window: a year's issues as one volume from the
// stored parameters, and the refusals before anything is written.
#include "CheckInTestData.h"

#include "support/CallerTransaction.h"

namespace {

using namespace checkintest;
using platform::MsgButton;

// The helpers drive the check-in window: addTitle stores a title, openOnTitle brings it up,
// clickAuto presses the tool, and the tests then compare the message boxes and the stored rows.
// The updates and queries name no title, so they hold only while a single title is in the
// database; a test that runs several cases has to empty the tables between them.
class AutoIssuesWindow : public CheckInDb
{
protected:
    // A title of year batch 202501 with frequency code freq; L1 with a place, its settings not
    // yet saved.
    void addTitle(const QString &freq)
    {
        // L1 gets the place D1 and L3 gets an empty list; the test of a subscriber without places
        // relies on that difference.
        title = { .year = "202501",
            .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 1, { { "D1", "G25/1" } } }, { "L3", 1, {} } } };
        addSentTitle(title);
        exec(QStringLiteral("UPDATE m_peri_ord_detl SET publ_freq='%1'").arg(freq));
        // With the flag at '0' from the start, a '1' found after the click can only come from the
        // generation.
        exec(QStringLiteral("UPDATE m_peri_chk_cfg SET finish_flag='0'"));
    }
    void openOnTitle()
    {
        openWindow();
        chooseWay(QStringLiteral("征订号"));
        search(QStringLiteral("123"));
        // A failed ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_EQ(w->m_strCurLocaCode, "L1");
    }
    void clickAuto() { clickTool(w->dsSubInfo, "tbSubInfo", "cmdAuto"); }
    int count(const QString &sql) { return countOnSession(sql); }
    // col follows the select list, 0 for cover_vol and 1 for cover_issue; ordering by peri_no lets
    // a test compare the result with a list in sequence.
    QStringList issues(int col)
    {
        DbResult rows;
        EXPECT_EQ(
            LIB_DB_Select(
                QStringLiteral("SELECT cover_vol, cover_issue FROM m_peri_chk_vol ORDER BY peri_no"), rows),
            0);
        QStringList out;
        for (int r = 0; r < rows.rowCount; ++r)
            out << rows.text(col, r);
        return out;
    }

    Title title;
};

TEST_F(AutoIssuesWindow, AMonthlyTitleOf2025GetsVolume2025IssuesOneToTwelve)
{
    for (const char *code : { "f", "F" }) {
        SCOPED_TRACE(code);
        addTitle(QString::fromLatin1(code));
        openOnTitle();
        // Drops what was recorded while the window opened, so the exact comparison below covers
        // this click alone.
        boxes.clear();
        boxes.answerWith(MsgButton::Yes);
        clickAuto();
        EXPECT_EQ(boxes.texts(), QStringList({ "是否确认自动生成卷起信息？" }));
        // Twelve copies of "2025", which checks the number of issues and the volume of each at
        // once.
        EXPECT_EQ(issues(0), QStringList(12, QStringLiteral("2025")));
        QStringList numbers;
        for (int i = 1; i <= 12; ++i)
            numbers << QString::number(i);
        EXPECT_EQ(issues(1), numbers);
        EXPECT_EQ(count(QStringLiteral(
                      "SELECT count(*) FROM m_peri_chk_cfg WHERE location='L1' AND finish_flag='1' "
                      "AND begin_date='2025-01-01' AND end_date='2025-12-31' AND beg_vol='2025' AND "
                      "beg_issue='1'")),
            1);
        EXPECT_EQ(count(QStringLiteral("SELECT qty_of_vol FROM m_peri_ord_detl")), 12);
        EXPECT_EQ(w->m_varChkInfo.rowCount, 12) << "the issue list is drawn";
        // again: the line has issues now
        boxes.clear();
        // The expected list holds one text, so existing issues are noticed before the question is
        // asked.
        clickAuto();
        EXPECT_EQ(boxes.texts(), QStringList({ "卷期信息已经存在。" }));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 12);
        // the next code's turn on a fresh line
        delete w.data();
        // The next turn stores the same title again, and rows left from this one would be counted
        // along with the new ones.
        for (const char *table : { "LOG_DETL", "m_peri_chk_vol", "m_peri_chk_cfg", "m_peri_ord_dist_lst",
                 "m_sub_ord_lst", "m_peri_ord_detl", "marc_idx", "marc_data", "marc" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

TEST_F(AutoIssuesWindow, NothingIsGeneratedForARefusal)
{
    const struct
    {
        const char *what;
        const char *code;
        MsgButton answer;
        QStringList shown;
    } cases[] = {
        { "the answer No", "f", MsgButton::No, { "是否确认自动生成卷起信息？" } },
        { "an irregular title", "y", MsgButton::Yes,
            { "是否确认自动生成卷起信息？", "非标准频率连续出版物，不能自动生成卷期信息。" } },
        { "an upper-case code after o", "Z", MsgButton::Yes,
            { "是否确认自动生成卷起信息？", "非标准频率连续出版物，不能自动生成卷期信息。" } },
        // every two years: 0 issues a volume, which the parameters' checks refuse
        { "every two years", "l", MsgButton::Yes, { "是否确认自动生成卷起信息？", "每卷期数不能为空。" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addTitle(QString::fromLatin1(c.code));
        openOnTitle();
        boxes.clear();
        boxes.answerWith(c.answer);
        clickAuto();
        // The whole list is compared in order: even a code that is going to be refused gets the
        // question first.
        EXPECT_EQ(boxes.texts(), c.shown);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 0);
        // addTitle put the flag at '0', so a count of 0 means the parameters were not saved
        // either.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_cfg WHERE finish_flag='1'")), 0);
        delete w.data();
        // m_peri_chk_vol is not in this list because the check above expects it to be empty.
        for (const char *table : { "m_peri_chk_cfg", "m_peri_ord_dist_lst", "m_sub_ord_lst",
                 "m_peri_ord_detl", "marc_idx", "marc_data", "marc" })
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }
}

TEST_F(AutoIssuesWindow, ASubscriberWithoutPlacesGetsNothingAfterTheQuestion)
{
    addTitle(QStringLiteral("f"));
    openOnTitle();
    clickCell(w->spdSubInfo, 1, 2);
    ASSERT_EQ(w->m_strCurLocaCode, "L3");
    g_varUserLoca = rightsTable({ QStringLiteral("L1"), QStringLiteral("L3") });
    // The same row is clicked again after the rights change, so that L3 is selected with
    // g_varUserLoca naming both locations.
    clickCell(w->spdSubInfo, 1, 2);
    boxes.clear();
    boxes.answerWith(MsgButton::Yes);
    clickAuto();
    // Yes was answered and no second box follows: the generation ends silently here, unlike the
    // refusals with a message.
    EXPECT_EQ(boxes.texts(), QStringList({ "是否确认自动生成卷起信息？" }));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM m_peri_chk_vol")), 0);
    // Qt returns null only when no override cursor is set, so a wait pointer left behind by this
    // early end would fail here.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the pointer is normal again";
}

} // namespace
