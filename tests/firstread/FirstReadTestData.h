/*
 * Builds a small world of readers, titles, issues and notices in the check-in test database and
 * drives the first-read frame on it with clicks and keys. A test normally calls
 * addReadersAndTitles, then openFrame, then the action helpers, and compares what titleRows,
 * issueRows and tickedRows read back from the grids. Rows have to be in the database before the
 * frame opens, unless the test refreshes the tree. The contents link settings are globals, saved
 * in SetUp and restored in TearDown, and pages the frame would open are collected in pagesOpened.
 */
#pragma once
// Priority readers with their title lists on sent order lines, received issues with copies
// and recorded notices, and the first-read frame opened on them as the dispatcher opens it.

#include "../checkin/CheckInTestData.h"

#include "firstread/frmFirstReadDetail.h"
#include "firstread/frmFirstReadList.h"
#include "firstread/frmFirstReadTree.h"
#include "foundation/OptionVars.h"
#include "shell/WebPages.h"

#include <QTreeWidget>

namespace firstreadtest {

using catalogtest::exec;
using checkintest::Issue;
using checkintest::Place;
using checkintest::Subscriber;
using checkintest::Title;

// Derived tests share the frame pointer and the ids filled by addReadersAndTitles; those ids stay
// empty until it has run.
class FirstReadDb : public checkintest::CheckInDb
{
protected:
    void SetUp() override
    {
        CheckInDb::SetUp();
        oldBase = g_strCCCBaseUrl;
        oldKeys = { g_strCCCIssn, g_strCCCVol, g_strCCCYear, g_strCCCIssue };
        g_strCCCBaseUrl = QStringLiteral("https://toc.example.org/page?src=lib");
        g_strCCCIssn = QStringLiteral("issn");
        g_strCCCVol = QStringLiteral("volume");
        g_strCCCYear = QStringLiteral("year");
        g_strCCCIssue = QStringLiteral("issue");
        // Settings stored under this key by an earlier test would otherwise carry over into the
        // next frame, such as a remembered search path.
        LIB_UserSettings()->remove(QStringLiteral("FirstRead"));
        // The hook keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture goes away.
        LIB_SetWebPageHook([this](const QString &address) {
            pagesOpened << address;
            return true;
        });
    }
    void TearDown() override
    {
        LIB_SetWebPageHook({});
        // The frame goes before the database is torn down beneath it. The pointer is null when a
        // test opened no frame or deleted it itself, and deleting null does nothing.
        delete frame.data();
        searchtest::settle();
        g_strCCCBaseUrl = oldBase;
        g_strCCCIssn = oldKeys[0];
        g_strCCCVol = oldKeys[1];
        g_strCCCYear = oldKeys[2];
        g_strCCCIssue = oldKeys[3];
        CheckInDb::TearDown();
    }

    // The values are placed between quotes as they are, so a text with a single quote would break
    // the statement. All three are filled in by one arg call, so a "%1" inside a value is not
    // replaced again.
    static void addReader(const QString &code, const QString &name, const QString &email)
    {
        exec(QStringLiteral(
            "insert into prio_reader (prio_reader_code, prio_reader_name, prio_reader_email) values "
            "('%1', '%2', '%3')")
                 .arg(code, name, email));
    }
    // The list entry names no year: a title shows up under the years in which it was ordered.
    static void addToList(const QString &reader, const QString &recNo)
    {
        exec(QStringLiteral("insert into prio_read_lst (prio_reader_code, marc_rec_no) values ('%1', '%2')")
                 .arg(reader, recNo));
    }
    // Repeated calls for the same issue, reader and location add further rows, which is how one
    // issue gets several dates.
    static void addNotice(
        const QString &periId, const QString &reader, const QString &location, const QString &date)
    {
        exec(QStringLiteral(
            "insert into m_prio_read_noti (peri_id, prio_reader_code, location, send_noti_date) "
            "values ('%1', '%2', '%3', '%4')")
                 .arg(periId, reader, location, date));
    }
    // The number of the issue added last but `back` (0: the last).
    QString issueId(int back = 0) const
    {
        // Ids are taken as consecutive and padded to ten digits: with lastIssueId 4, back 3 gives
        // 0000000001. The result shifts as soon as more issues are added, so ids needed later must
        // be stored.
        return QString::number(lastIssueId - back).rightJustified(10, u'0');
    }

    // Two readers; the journal on both lists, the science title on R01's only; the journal's
    // issues 1 to 4: 1 with copies at two places, 2 none, 3 with volume "3&4" of 2023, 4 with
    // two notices to R01 at L1 (and one to R02, one for L2).
    void addReadersAndTitles()
    {
        addReader(QStringLiteral("R01"), QStringLiteral("王教授"), QStringLiteral("wang@example.org"));
        addReader(QStringLiteral("R02"), QStringLiteral("李研究员"), QStringLiteral("li@example.org"));
        // No year is given, so the default of Title applies. The tests rely on it beginning with
        // 2024 but differing from 202402, the batch of the science title.
        journal = { .no = "123",
            .title = "中国图书馆学报",
            .issn = "1005-1805",
            .subscribers = { { "L1", 2, { { "D1", "G25/1" }, { "D2", "G25/2" } } } } };
        science = { .year = "202402",
            .no = "456",
            .title = "中国科学",
            .issn = "1006-9259",
            .subscribers = { { "L1", 1, { { "D1", "N1" } } }, { "L2", 1, { { "D1", "N2" } } } } };
        older = { .year = "202301",
            .no = "789",
            .title = "图书情报工作",
            .issn = "0252-3116",
            .subscribers = { { "L1", 1, { { "D1", "tq-12" } } } } };
        // The loop order fixes the indices: recNo[0] is the journal, recNo[1] the science title,
        // recNo[2] the older one.
        for (const Title *t : { &journal, &science, &older })
            recNo << addSentTitle(*t);
        addToList(QStringLiteral("R01"), recNo[0]);
        addToList(QStringLiteral("R02"), recNo[0]);
        addToList(QStringLiteral("R01"), recNo[1]);
        // Only R02 has the 2023 title, so R01 under 2023 is the case of a reader with an empty
        // title list.
        addToList(QStringLiteral("R02"), recNo[2]);
        addIssues(journal,
            { Issue { "1", "2099-12-31", "0", 1 }, Issue { "2", "2099-12-31", "0", 0 },
                Issue { "3", "2099-12-31", "0", 1, "1" }, Issue { "4", "2099-12-31", "0", 2 } });
        // Counted back from the fourth issue just added: 3 back is issue 1, 1 back is issue 3.
        issue1 = issueId(3);
        issue3 = issueId(1);
        issue4 = issueId(0);
        // A second copy row at D2 would list issue 1 twice if the issues were simply joined with
        // their copies.
        exec(QStringLiteral(
            "insert into m_peri_item (peri_id, location, dis_location, item_no, item_stat) values "
            "('%1', 'L1', 'D2', 1, '1')")
                 .arg(issue1));
        // The "&" in the volume tests the escaping in the contents link, and 2023 differs from the
        // 2024 batch, so the link must use the issue's own year.
        exec(QStringLiteral("update m_peri_chk_vol set cover_vol='3&4', publ_year='2023' where peri_id='%1'")
                 .arg(issue3));
        // The later date goes in first, so the expected "2024-03-01,2024-05-02" cannot come from
        // insertion order. The rows for R02 and for L2 must stay out of R01's line at L1.
        addNotice(issue4, QStringLiteral("R01"), QStringLiteral("L1"), QStringLiteral("2024-05-02"));
        addNotice(issue4, QStringLiteral("R01"), QStringLiteral("L1"), QStringLiteral("2024-03-01"));
        addNotice(issue4, QStringLiteral("R02"), QStringLiteral("L1"), QStringLiteral("2024-04-01"));
        addNotice(issue4, QStringLiteral("R01"), QStringLiteral("L2"), QStringLiteral("2024-04-02"));
        // Added after the three ids are taken, since another issue would move what issueId counts
        // back from.
        addIssues(science, { Issue { "1", "2099-12-31", "0", 1 } });
    }

    void openFrame()
    {
        // The QPointer does not own the frame; TearDown deletes it. To open a second frame, delete
        // the first one before calling this again.
        frame = new frmFirstReadList;
        frame->resize(1200, 760);
        frame->show();
        // Keys and focus reach only an active window. A failed assertion leaves just this
        // function, not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    QTreeWidget *tree() const { return frame->m_frmFirstReadTree->trvYearTree; }
    SpdGrid *titles() const { return frame->m_frmFirstReadDetail->spdResult; }
    SpdGrid *issues() const { return frame->m_frmFirstReadDetail->spdNotiDetail; }

    QTreeWidgetItem *node(const QString &key) const
    {
        // The iterator walks years and readers alike, so "P2024" and "LP2024R01" are both found.
        // An unknown key fails the test and gives null, which callers must check.
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (frmFirstReadTree::keyOf(*it) == key)
                return *it;
        ADD_FAILURE() << "no node " << key.toStdString();
        return nullptr;
    }
    void clickNode(const QString &key)
    {
        QTreeWidgetItem *n = node(key);
        ASSERT_TRUE(n);
        // A reader below a collapsed year has no place on the screen to click, so the year is
        // opened and the layout settled first.
        if (n->parent())
            n->parent()->setExpanded(true);
        searchtest::settle();
        searchtest::clickNode(tree(), n);
    }
    void clickFrameTool(const char *key) { clickTool(frame->dsMain, "tbToolBar", key); }
    void chooseTool(const char *key, const QString &entry)
    {
        QComboBox *box = frame->dsMain->command(QString::fromLatin1(key))->comboBox();
        ASSERT_TRUE(box) << key;
        // chooseEntry is given the entry but not the box, so the focus must already be on the
        // right one.
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << entry.toStdString();
        searchtest::settle();
    }
    // The text typed into the search box, then Enter.
    void searchFor(const QString &text)
    {
        QLineEdit *box = frame->dsMain->command(QStringLiteral("edtSearch"))->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }

    // --- what the frame shows ---------------------------------------------------------

    // The titles as "subscription number/subscriber code/reader".
    QStringList titleRows() const
    {
        QStringList out;
        // Grid rows count from 1, so maxRows is itself the last row.
        for (int r = 1; r <= titles()->maxRows(); ++r)
            out << titles()->text(kFrAsordNo, r) + u'/' + titles()->text(kFrLocation, r) + u'/'
                    + titles()->text(kFrReader, r);
        return out;
    }
    // The issues as "issue number|notified|dates", visible rows only when asked.
    QStringList issueRows(bool visibleOnly = false) const
    {
        QStringList out;
        // The filters hide rows without removing them, so maxRows still counts the hidden ones.
        for (int r = 1; r <= issues()->maxRows(); ++r)
            if (!visibleOnly || !issues()->rowHidden(r))
                out << issues()->text(kFiIssue, r) + u'|' + issues()->text(kFiNotified, r) + u'|'
                        + issues()->text(kFiDates, r);
        return out;
    }
    // Gives grid row numbers with hidden rows counted: when rows 1 and 2 are hidden and the third
    // is ticked, the result is 3.
    QList<int> tickedRows() const
    {
        QList<int> out;
        for (int r = 1; r <= issues()->maxRows(); ++r)
            if (issues()->value(kFiSend, r).toInt() == 1)
                out << r;
        return out;
    }
    // Takes the first cell of the result as a number; -1 means that no row came back, which keeps
    // it apart from a count of 0.
    static int countOf(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString();
        return r.rowCount > 0 ? r.value(0, 0).toInt() : -1;
    }

    // Turns null by itself when the frame is deleted, so a test may delete the frame before
    // TearDown does.
    QPointer<frmFirstReadList> frame;
    Title journal, science, older;
    QStringList recNo;
    QString issue1, issue3, issue4;
    QStringList pagesOpened;

private:
    QString oldBase;
    QStringList oldKeys;
};

} // namespace firstreadtest
