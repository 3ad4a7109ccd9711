// 查询合订本 as a user works it: opened from the binding window's tool bar, binder and batch
// chosen with the keys, a key typed and Enter pressed; volumes of every state listed, by
// bind number or through the catalogue index of their records.

#include "BindingTestData.h"

#include "binding/frmOldBindSearch.h"
#include "marc/MarcIdxPara.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

namespace boundvolumesearchtest {

using namespace bindingtest;

// Drives the bound volume search dialog against a real database and compares what its grid and
// combo boxes show with rows inserted beforehand. SetUp stores five volumes over two binders and
// two catalogue records; a test then opens the dialog through withDialog, sets the combos with
// choose and reads the result through searchFor. Values are collected into locals while the dialog
// is open and mostly compared after it has closed. A binder has to be chosen before its batch,
// since the batch list follows the binder.
class BoundVolumeSearch : public BindingDb
{
protected:
    // The data is built to tell near misses apart. Each record has volumes in more than one batch,
    // so a record match alone cannot satisfy a batch filter. B_1 and BX1 differ in the one
    // character that SQL LIKE treats as a wildcard: an unescaped pattern B_1% would find BX10001
    // as well as B_10001.
    void SetUp() override
    {
        BindingDb::SetUp();
        recNature = addLibrary({ QStringLiteral("Nature Physics"), QStringLiteral("作者"), QStringLiteral("2345-678X") });
        recOther = addLibrary({ QStringLiteral("科学通报"), QStringLiteral("作者"), QStringLiteral("1111-2222") });
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
        addBatch(QStringLiteral("01"), QStringLiteral("B8"));
        addBatch(QStringLiteral("02"), QStringLiteral("B_1"));
        addBatch(QStringLiteral("02"), QStringLiteral("BX1"));
        addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70001"), recNature, "0");
        addVolume(QStringLiteral("01"), QStringLiteral("B7"), QStringLiteral("B70002"), recOther, "1");
        addVolume(QStringLiteral("01"), QStringLiteral("B8"), QStringLiteral("B80001"), recNature, "2");
        addVolume(QStringLiteral("02"), QStringLiteral("B_1"), QStringLiteral("B_10001"), recOther, "0");
        addVolume(QStringLiteral("02"), QStringLiteral("BX1"), QStringLiteral("BX10001"), recOther, "1");
    }

    // Inserts the row directly, so a volume can start in whichever state the flag gives: "0" is
    // shown as 装订中, "1" as 已验收 and "2" as 已典藏. The bind number fills %1 twice, so B70001 gets the
    // title 装订B70001. The batch and record are expected to exist already.
    static void addVolume(const QString &binder, const QString &batch, const QString &bindNo, const QString &recNo,
        const char *flag)
    {
        exec(QStringLiteral(
            "insert into m_peri_bind_detl (bind_no, bookbinder_code, bind_batch_no, marc_rec_no, bound_flag, "
            "m_title, bgn_end_year, bgn_end_vol, bound_edit_price, call_no, m_isbn, qty_of_bind, book_size, "
            "color, frame, bound_price, remark) values ('%1', '%2', '%3', '%4', '%5', '装订%1', '2024', "
            "'5卷1-6期', 80, 'A12/1', '书脊', 6, '16开', '红', '精装', 5, '说明')")
                 .arg(bindNo, binder, batch, recNo, QString::fromLatin1(flag)));
    }

    // The dialog opened with 查询合订本; `inDialog` works it, then 退出(&E) closes it.
    void withDialog(const std::function<void(frmOldBindSearch &)> &inDialog)
    {
        // Proves that the handler ran. Without it, a click that opened no dialog would skip the
        // checks inside inDialog and the test could still pass.
        bool shown = false;
        // Registered before the click, because the modal dialog has to be worked while it is open.
        // The cast relies on the object name identifying the dialog's class.
        whenModalShown(QStringLiteral("frmOldBindSearch"), [&](QWidget &w) {
            auto &d = static_cast<frmOldBindSearch &>(w);
            shown = true;
            inDialog(d);
            if (d.isVisible())
                clickOn(d.cmdExit);
        });
        clickTool("cmdSearchBind");
        EXPECT_TRUE(shown);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The entry is picked by its text, not its index. A failed ASSERT here leaves this helper but
    // not the calling test, which then goes on with the previous choice; the entry is printed to
    // show which one was missing.
    static void choose(QComboBox *box, const QString &entry)
    {
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << entry.toStdString();
        searchtest::settle();
    }

    // The key typed into the search box and Enter pressed: "bind_no:state" of the rows.
    static QStringList searchFor(frmOldBindSearch &d, const QString &key)
    {
        clickOn(d.txtContent);
        retype(key);
        pressKey(Qt::Key_Return);
        searchtest::settle();
        QStringList out;
        // Grid rows count from 1, row 0 being the headers, and text takes the column before the
        // row. Column 3 is the bind number and column 16 the state, giving entries such as
        // "B70001:装订中".
        for (int r = 1; r <= d.spdBind->maxRows(); ++r)
            out << d.spdBind->text(3, r) + u':' + d.spdBind->text(16, r);
        return out;
    }

    // Record numbers returned by addLibrary, kept because the volumes are linked to their
    // catalogue records by them.
    QString recNature, recOther;
};

TEST_F(BoundVolumeSearch, AnEmptySearchListsEveryVolumeOfEveryStateUnderTheHeaders)
{
    MessageBoxAnswerer boxes;
    openBind();
    QStringList headers, all, firstRow, batches;
    withDialog([&](frmOldBindSearch &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询合订本"));
        for (int c = 1; c <= d.spdBind->maxCols(); ++c)
            headers << d.spdBind->text(c, 0);
        for (int i = 0; i < d.cmbType->count(); ++i)
            batches << d.cmbType->itemText(i);
        // Opening the dialog must not search by itself; rows appear after Enter.
        EXPECT_EQ(d.spdBind->maxRows(), 0);
        all = searchFor(d, QString());
        // The row is looked up because the order of the binders is not fixed here. List index 0 is
        // grid row 1, hence the + 1; if the volume were missing, -1 + 1 would read the header row
        // and the comparison below would fail.
        for (int c = 1; c <= 16; ++c)
            firstRow << d.spdBind->text(c, all.indexOf(QStringLiteral("B70001:装订中")) + 1);
    });
    EXPECT_EQ(headers,
        (QStringList { "装订商", "装订批次", "装订号", "装订名", "起止年度", "起止卷期", "合订本价格", "索书号", "书籍题名",
            "期数", "开本", "颜色", "装帧", "装订价格 ", "说明", "装订状态" }));
    // the paths but the last, then the bind number
    EXPECT_EQ(batches, (QStringList { "题名", "ISSN", "装订号" }));
    // the binders' order is their names' on the server; within one binder by batch and number
    QStringList sorted = all;
    // Sorting takes the binder order out of the comparison. QString compares by character code, so
    // X (0x58) comes before _ (0x5F) and BX10001 precedes B_10001 in the expected list.
    sorted.sort();
    EXPECT_EQ(sorted,
        (QStringList { "B70001:装订中", "B70002:已验收", "B80001:已典藏", "BX10001:已验收", "B_10001:装订中" }));
    // Checked on the unsorted list: these three belong to one binder, so their relative order is
    // fixed wherever that binder's block lands.
    EXPECT_LT(all.indexOf(QStringLiteral("B70001:装订中")), all.indexOf(QStringLiteral("B70002:已验收")));
    EXPECT_LT(all.indexOf(QStringLiteral("B70002:已验收")), all.indexOf(QStringLiteral("B80001:已典藏")));
    EXPECT_EQ(firstRow,
        (QStringList { "甲装订厂", "B7", "B70001", "装订B70001", "2024", "5卷1-6期", "80.00", "A12/1", "书脊", "6",
            "16开", "红", "精装", "5.00", "说明", "装订中" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(BoundVolumeSearch, TheKeyMatchesTheBeginningOfTheBindNumberOrOfAnIndexEntryInAnyCase)
{
    // The strings are UTF-8 literals, decoded where they are used. The volumes in found must be
    // written in sorted order, because the result is sorted before the comparison; an empty list
    // means that no row may appear.
    struct Case
    {
        const char *binder, *batch, *path, *key;
        QStringList found;
    };
    const Case cases[] = {
        { "<不定>", "<不定>", "装订号", "B7", { "B70001:装订中", "B70002:已验收" } },
        { "<不定>", "<不定>", "装订号", "b7", { "B70001:装订中", "B70002:已验收" } },
        // a fragment from the middle of a number
        { "<不定>", "<不定>", "装订号", "0001", {} },
        // "_" matches itself only
        { "<不定>", "<不定>", "装订号", "B_1", { "B_10001:装订中" } },
        { "<不定>", "<不定>", "题名", "NATURE", { "B70001:装订中", "B80001:已典藏" } },
        { "<不定>", "<不定>", "题名", "nature phy", { "B70001:装订中", "B80001:已典藏" } },
        { "<不定>", "<不定>", "题名", "physics", {} },
        { "<不定>", "<不定>", "ISSN", "2345-678x", { "B70001:装订中", "B80001:已典藏" } },
        { "甲装订厂", "<不定>", "装订号", "", { "B70001:装订中", "B70002:已验收", "B80001:已典藏" } },
        { "甲装订厂", "B8", "题名", "", { "B80001:已典藏" } },
        { "甲装订厂", "B7", "题名", "nature", { "B70001:装订中" } },
        { "乙装订厂", "<不定>", "装订号", "b", { "BX10001:已验收", "B_10001:装订中" } },
    };
    MessageBoxAnswerer boxes;
    openBind();
    withDialog([&](frmOldBindSearch &d) {
        // All cases run in one open dialog, so a search must also replace the rows of the one
        // before: "0001" follows a search with two hits and has to leave the grid empty. Every
        // case sets all three combos, so none depends on choices left by an earlier one.
        for (const Case &c : cases) {
            choose(d.cmbBinder, QString::fromUtf8(c.binder));
            choose(d.cmbBatch, QString::fromUtf8(c.batch));
            choose(d.cmbType, QString::fromUtf8(c.path));
            QStringList found = searchFor(d, QString::fromUtf8(c.key));
            found.sort();
            EXPECT_EQ(found, c.found) << c.binder << " " << c.batch << " " << c.path << " " << c.key;
        }
    });
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(BoundVolumeSearch, TheBatchesAreThoseOfTheChosenBinderAndAnyBinderLeavesOnlyAnyBatch)
{
    MessageBoxAnswerer boxes;
    openBind();
    QStringList any, first, back;
    // Starts at -1, a count no grid can have, so a second dialog that failed to open is not
    // mistaken for an empty one.
    int rowsAfterReopen = -1;
    const auto entries = [](QComboBox *box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    withDialog([&](frmOldBindSearch &d) {
        any = entries(d.cmbBatch);
        choose(d.cmbBinder, QStringLiteral("甲装订厂"));
        first = entries(d.cmbBatch);
        (void)searchFor(d, QString());
        choose(d.cmbBinder, QStringLiteral("<不定>"));
        back = entries(d.cmbBatch);
    });
    // The first dialog was closed with rows in its grid; a newly opened one must not show them.
    withDialog([&](frmOldBindSearch &d) { rowsAfterReopen = d.spdBind->maxRows(); });
    EXPECT_EQ(any, QStringList { kBindAny });
    EXPECT_EQ(first, (QStringList { kBindAny, "B7", "B8" }));
    EXPECT_EQ(back, QStringList { kBindAny });
    EXPECT_EQ(rowsAfterReopen, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

TEST_F(BoundVolumeSearch, StopwordsLeaveATitleKeyButNeverABindNumber)
{
    // These globals outlive the test, so copies are taken here and put back once the dialog has
    // closed.
    const std::array<QString, 4> savedStopwords = g_strStopword;
    const std::array<QVector<IdxGroup>, 4> savedGroups = g_udtIdxPara0;
    // the word THE and the character 0 are stopwords of the title group and of the group of
    // the path left out of the list, the one at the bind number's position
    g_strStopword = { QStringLiteral("THE"), {}, QStringLiteral("0"), {} };
    // Prepending places the flagged groups ahead of entries already loaded, including one with the
    // same code.
    for (const char *code : { "02", "99" }) {
        IdxGroup g;
        g.Code = QString::fromLatin1(code);
        g.StopwordFlag = 1;
        g_udtIdxPara0[0].prepend(g);
    }
    // Confirms that the setup has taken effect for group 99. Otherwise the bind number search
    // would pass without having been exposed to stopwords at all.
    ASSERT_TRUE(blnIdxGrpStopword(QStringLiteral("99")));
    MessageBoxAnswerer boxes;
    openBind();
    QStringList byNumber, byTitle;
    withDialog([&](frmOldBindSearch &d) {
        choose(d.cmbType, QStringLiteral("装订号"));
        // Dropping the character 0 would turn B70001 into B71, which begins none of the stored
        // bind numbers, so a hit shows that the key was used as typed.
        byNumber = searchFor(d, QStringLiteral("B70001"));
        choose(d.cmbType, QStringLiteral("题名"));
        // No stored title begins with "the nature"; the two Nature Physics volumes can be found
        // only once THE has been dropped from the key.
        byTitle = searchFor(d, QStringLiteral("the nature"));
    });
    g_strStopword = savedStopwords;
    g_udtIdxPara0 = savedGroups;
    EXPECT_EQ(byNumber, QStringList { QStringLiteral("B70001:装订中") });
    byTitle.sort();
    EXPECT_EQ(byTitle, (QStringList { "B70001:装订中", "B80001:已典藏" }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'\n').toStdString();
}

} // namespace boundvolumesearchtest
