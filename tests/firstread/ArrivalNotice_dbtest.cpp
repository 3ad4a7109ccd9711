// Arrival notices from the first-read frame: the composer queues one mail row with a line and
// a link per ticked issue and records the notices of the ticked issues not yet notified, in
// one transaction; Cancel and a failure leave nothing.

#include "FirstReadTestData.h"

#include "firstread/frmFirstSendMail.h"

#include <QPlainTextEdit>

namespace {

using namespace firstreadtest;

// Already carries a query, so volume, year and issue are appended with "&" and not with "?".
const QString kLink = QStringLiteral("https://toc.example.org/page?src=lib&issn=1005-1805");

class ArrivalNotice : public FirstReadDb
{
protected:
    // The composer, once it is up, gets fn; then the notice command is clicked.
    void sendNotice(std::function<void(frmFirstSendMail &)> fn)
    {
        // Registered before the click, because a modal composer holds up the click until it is
        // closed. By the time sendNotice returns fn has run, so tests may capture locals by
        // reference and read them afterwards. The cast relies on the object name belonging to that
        // class.
        whenModalShown(
            QStringLiteral("frmFirstSendMail"), [fn](QWidget &w) { fn(static_cast<frmFirstSendMail &>(w)); });
        clickFrameTool("cmdEmailNotify");
        searchtest::settle();
    }
    static void typeInto(QWidget *box, const QString &text)
    {
        // retype() is given no widget, so the box needs the focus, and the events behind it must
        // be handled, before the typing starts.
        box->setFocus();
        searchtest::settle();
        retype(text);
    }
    // The sender typed and OK clicked; when the composer is still up after that, Cancel.
    static void senderAndOk(frmFirstSendMail &m, const QString &sender = QStringLiteral("期刊部"))
    {
        typeInto(m.txtFrom, sender);
        clickOn(m.cmdOk);
        // A composer that refused the input would otherwise stay modal and the test would never
        // get on. The failure then shows in the rows the test compares.
        if (m.isVisible())
            clickOn(m.cmdCancel);
    }
    // The queued rows as "email|name|subject|type|get_date".
    static QStringList mailRows()
    {
        // id is there for the order, so several mails would compare in a stable sequence.
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT email, name, m_title, type_code, get_date, id, remark FROM "
                                         "mail_data ORDER BY id"),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringList { r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i), r.text(4, i) }.join(
                u'|');
        return out;
    }
    static QString mailBody()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("SELECT remark, id FROM mail_data"), r), 0);
        // With no mail or several, the count takes the place of the body: two rows give "rows: 2",
        // which fails the comparison and tells why.
        return r.rowCount == 1 ? r.text(0, 0) : QStringLiteral("rows: ") + QString::number(r.rowCount);
    }
    // The notices recorded as "issue|reader|location|date", the fixture's own excluded.
    QStringList newNotices() const
    {
        // The pattern drops dates from January to September 2024, such as the fixture's
        // 2024-03-01, and keeps notices dated today.
        DbResult r;
        EXPECT_EQ(
            LIB_DB_Select(QStringLiteral("SELECT peri_id, prio_reader_code, location, send_noti_date FROM "
                                         "m_prio_read_noti WHERE send_noti_date NOT LIKE '2024-0%' "
                                         "ORDER BY peri_id, prio_reader_code"),
                r),
            0);
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << QStringList { r.text(0, i), r.text(1, i), r.text(2, i), r.text(3, i) }.join(u'|');
        return out;
    }
    // The first ten characters are the date part, in the form 2024-03-01 that the notices are
    // stored in.
    QString today() const { return LIB_GetEnv(1).toString().left(10); }
    // The volume comes twice because the text shows it raw and the link escaped: "3&4" is printed
    // as it is but linked as "&volume=3%264", since a bare "&" would end the parameter after the
    // 3. Joined with + and not arg(), so the percent sign is left alone.
    QString line(
        const QString &year, const QString &vol, const QString &issue, const QString &encodedVol) const
    {
        return QStringLiteral("\r\n中国图书馆学报 ") + year + QStringLiteral("年") + vol
            + QStringLiteral("卷") + issue + QStringLiteral("期\r\n") + kLink + QStringLiteral("&volume=")
            + encodedVol + QStringLiteral("&year=") + year + QStringLiteral("&issue=") + issue
            + QStringLiteral("\r\n");
    }
};

TEST_F(ArrivalNotice, TwoTickedIssuesQueueOneMailWithALineAndAnEscapedLinkEachAndRecordTwoNotices)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    // Rows 1 and 2 of the grid are issue1 and issue3; the second has the double volume 3&4 and
    // another year, which tests the escaping and the year taken per issue.
    clickCell(issues(), kFiSend, 1);
    clickCell(issues(), kFiSend, 2);
    QString to, subject;
    sendNotice([&](frmFirstSendMail &m) {
        to = m.txtTo->text();
        subject = m.txtSubject->text();
        EXPECT_TRUE(m.txtBody->toPlainText().isEmpty());
        EXPECT_FALSE(m.findChild<QPushButton *>(QStringLiteral("cmdAttachment"))) << "no file is offered";
        // Typed only to prove that OK builds the body itself: the stored mail must hold the two
        // lines and nothing of this text.
        typeInto(m.txtBody, QStringLiteral("我自己写的"));
        senderAndOk(m);
    });
    EXPECT_EQ(to, "wang@example.org");
    EXPECT_EQ(subject, "期刊已到卷期信息");
    EXPECT_EQ(boxes.texts(), QStringList({ " 发送邮件成功！" }));
    EXPECT_EQ(mailRows(), QStringList({ "wang@example.org|期刊部|期刊已到卷期信息|702|" + today() }));
    EXPECT_EQ(mailBody(), line("2024", "5", "1", "5") + line("2023", "3&4", "3", "3%264"))
        << "the typed text is replaced, each issue with its own year";
    DbResult id;
    ASSERT_EQ(LIB_DB_Select(QStringLiteral("SELECT id FROM mail_data"), id), 0);
    EXPECT_TRUE(id.text(0, 0).startsWith(QStringLiteral("FIRST") + g_strUserNo))
        << id.text(0, 0).toStdString();
    EXPECT_EQ(newNotices(), QStringList({ issue1 + "|R01|L1|" + today(), issue3 + "|R01|L1|" + today() }));
    // the issues listed anew show the notices
    EXPECT_EQ(issueRows(), QStringList({ "1|1|" + today(), "3|1|" + today(), "4|1|2024-03-01,2024-05-02" }));
}

TEST_F(ArrivalNotice, AnIssueAlreadyNotifiedIsMailedAgainButGetsNoSecondNotice)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    // Row 3 is issue4, which this reader was already told of on two dates.
    clickCell(issues(), kFiSend, 3);
    sendNotice([](frmFirstSendMail &m) { senderAndOk(m); });
    EXPECT_EQ(mailRows().size(), 1);
    EXPECT_TRUE(mailBody().contains(QStringLiteral("2024年5卷4期")));
    EXPECT_TRUE(newNotices().isEmpty());
    // The total over all readers stays at 4, which would also catch a notice written with a date
    // that newNotices() filters out.
    EXPECT_EQ(
        countOf(QStringLiteral("SELECT count(*) FROM m_prio_read_noti WHERE peri_id='%1'").arg(issue4)), 4);
}

TEST_F(ArrivalNotice, ATickedIssueTheFilterHidesIsNeitherMailedNorRecorded)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    clickCell(issues(), kFiSend, 1);
    clickCell(issues(), kFiSend, 3);
    // The filter is set after both ticks, so issue1 is still ticked when it drops out of sight and
    // only issue4 is left to mail.
    clickFrameTool("cmdShowUnSend");
    ASSERT_EQ(issueRows(true), QStringList({ "4|1|2024-03-01,2024-05-02" }));
    sendNotice([](frmFirstSendMail &m) { senderAndOk(m); });
    EXPECT_EQ(mailBody(), line("2024", "5", "4", "5"));
    EXPECT_TRUE(newNotices().isEmpty());
}

TEST_F(ArrivalNotice, CancelQueuesAndRecordsNothing)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    clickCell(issues(), kFiSend, 1);
    sendNotice([](frmFirstSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdCancel);
    });
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(mailRows().isEmpty());
    EXPECT_TRUE(newNotices().isEmpty());
    // Row 1 is still ticked, so Cancel must not list the issues anew as a successful send does.
    EXPECT_EQ(tickedRows(), QList<int>({ 1 })) << "the ticks stay for another try";
}

TEST_F(ArrivalNotice, AFailedSecondNoticeLeavesNeitherTheMailNorAnyNotice)
{
    addReadersAndTitles();
    // the server refuses the notice of issue 3
    if (onPostgres()) {
        // PostgreSQL needs the function before the trigger that calls it, while SQLite takes the
        // check and the abort inside the trigger. Both let issue1 through and refuse issue3, so
        // the error comes from one notice out of two and the rest has to be rolled back.
        exec(QStringLiteral(
            "create function t_refuse_noti() returns trigger language plpgsql as $$ begin if "
            "new.peri_id = '%1' then raise exception 'notice refused'; end if; return new; end $$")
                 .arg(issue3));
        exec(QStringLiteral(
            "create trigger t_refuse_noti before insert on m_prio_read_noti for each row execute "
            "function t_refuse_noti()"));
    } else {
        exec(QStringLiteral(
            "create trigger t_refuse_noti before insert on m_prio_read_noti when new.peri_id = '%1' "
            "begin select raise(abort, 'notice refused'); end")
                 .arg(issue3));
    }
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    clickCell(issues(), kFiSend, 1);
    clickCell(issues(), kFiSend, 2);
    // senderAndOk() is not used because it cancels by itself; the test has to see the composer
    // between OK and Cancel.
    bool stayedOpen = false;
    sendNotice([&](frmFirstSendMail &m) {
        typeInto(m.txtFrom, QStringLiteral("期刊部"));
        clickOn(m.cmdOk);
        stayedOpen = m.isVisible();
        clickOn(m.cmdCancel);
    });
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.texts().size(), 1);
    // Only the opening is compared, as the text after it may differ between the two databases.
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral(" 发送邮件失败! ")))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(mailRows().isEmpty());
    EXPECT_TRUE(newNotices().isEmpty());
}

TEST_F(ArrivalNotice, TheNoticeGoesToTheReaderOfTheTitleRowNotTheTreesNode)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    chooseTool("cmbTime", QStringLiteral("2024"));
    chooseTool("cmbReader", QStringLiteral("李研究员"));
    searchFor(QString());
    ASSERT_EQ(titleRows(), QStringList({ "123/L1/R02" }));
    clickCell(issues(), kFiSend, 1);
    QString to;
    sendNotice([&](frmFirstSendMail &m) {
        to = m.txtTo->text();
        senderAndOk(m);
    });
    EXPECT_EQ(to, "li@example.org");
    EXPECT_EQ(newNotices(), QStringList({ issue1 + "|R02|L1|" + today() }));
}

TEST_F(ArrivalNotice, TheComposerAsksForSenderRecipientAndSubject)
{
    addReadersAndTitles();
    openFrame();
    clickNode(QStringLiteral("LP2024R01"));
    clickCell(issues(), kFiSend, 1);
    // Each case spoils one field and keeps the other two valid, so the message can come from that
    // field alone. Sender and recipient are given as blanks, which must count as missing.
    struct
    {
        const char *from, *to, *subject, *message;
    } cases[] = {
        { "  ", "wang@example.org", "期刊已到卷期信息", "请输入完整的发信人信息！" },
        { "期刊部", " ", "期刊已到卷期信息", "请输入完整的收信人信息！" },
        { "期刊部", "wang@example.org", "", "请输入主题！" },
    };
    for (const auto &c : cases) {
        // Emptied in each round so that the comparison sees one message. The tick set before the
        // loop serves all three rounds, because Cancel leaves it in place.
        boxes.clear();
        bool stayedOpen = false;
        sendNotice([&](frmFirstSendMail &m) {
            typeInto(m.txtFrom, QString::fromUtf8(c.from));
            typeInto(m.txtTo, QString::fromUtf8(c.to));
            typeInto(m.txtSubject, QString::fromUtf8(c.subject));
            clickOn(m.cmdOk);
            stayedOpen = m.isVisible();
            clickOn(m.cmdCancel);
        });
        EXPECT_TRUE(stayedOpen) << c.message;
        EXPECT_EQ(boxes.texts(), QStringList({ QString::fromUtf8(c.message) }));
    }
    EXPECT_TRUE(mailRows().isEmpty());
    EXPECT_TRUE(newNotices().isEmpty());
}

} // namespace
