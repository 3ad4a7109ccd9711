// The comparison of two subscription catalogues, opened by "征订比较" of the catalogue tree:
// the three record groups by subscription number, title and ISSN, the refusal of one
// selection on both sides, the extra condition, folding the groups, and the price groups.

#include "CatalogueWindow.h"

#include "catalog/CataCompareData.h"
#include "catalog/frmCataAsordComp.h"
#include "catalog/frmCataCompPriceResult.h"
#include "support/NamedControls.h"

#include <QRadioButton>

using namespace catalogtest;

namespace {

const QString kAny = QStringLiteral("<不定>");

struct Choice
{
    QString publ1, batch1, year1, publ2, batch2, year2;
};

class CataCompare : public CatalogueWindowTest
{
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P1', '202401')"));
        exec(QStringLiteral(
            "insert into peri_asord_cata (publ_code, publ_year_month) values ('P2', '202401')"));
        const struct
        {
            const char *publ, *no, *title, *issn;
        } entries[] = {
            { "P1", "1-1", "共同刊", "1111-1111" },
            { "P1", "1-2", "只在前", "2222-2222" },
            { "P1", "S-1", "同号刊", "3333-3333" },
            { "P2", "2-1", "共同刊", "1111-1111" },
            { "P2", "2-2", "只在后", "4444-4444" },
            { "P2", "S-1", "同号另刊", "5555-5555" },
        };
        for (const auto &e : entries)
            saveNew(QLatin1String(e.publ), QStringLiteral("202401"), QLatin1String(e.no),
                QString::fromUtf8(e.title), QLatin1String(e.issn));
        // the tree shows the distributors the dialog offers
        w->tree()->subShowPublList();
        settle();
    }
    void TearDown() override
    {
        if (QWidget *d = w ? w->findChild<frmCataAsordComp *>() : nullptr)
            delete d;
        CatalogueWindowTest::TearDown();
    }

    static void choose(QComboBox *box, const QString &text)
    {
        box->setFocus();
        settle();
        EXPECT_TRUE(chooseEntry(text)) << box->objectName().toStdString() << " " << text.toStdString();
        settle();
    }
    // A click on the round mark of an option.
    static void clickMark(QRadioButton *option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        settle();
        EXPECT_TRUE(option->isChecked()) << option->objectName().toStdString();
    }
    static void chooseSides(frmCataAsordComp &d, const Choice &c)
    {
        choose(d.cmbSrcPublisher, c.publ1);
        choose(d.cmbSrcYear, c.batch1);
        choose(d.cmbYear, c.year1);
        choose(d.cmbDesPublisher, c.publ2);
        choose(d.cmbDesYear, c.batch2);
        choose(d.cmbYear2, c.year2);
    }

    // Opens the dialog with "征订比较" and hands it to `user` while it is up.
    void compareWith(const std::function<void(frmCataAsordComp &)> &user)
    {
        whenModalShown(QStringLiteral("frmCataAsordComp"),
            [user](QWidget &d) { user(static_cast<frmCataAsordComp &>(d)); });
        clickTreeTool(tree()->cmdComp);
    }
    void compare(const Choice &c, int match, int kind = 0)
    {
        compareWith([=](frmCataAsordComp &d) {
            chooseSides(d, c);
            clickMark(d.optCond[match]);
            clickMark(d.optCompType[kind]);
            clickOn(d.cmdCompare);
        });
    }

    // The comparison list: a header as its caption, a data row as its subscription number.
    QStringList listed() const
    {
        SpdGrid *g = w->m_frmCurCataList->spdBookInfo;
        QStringList out;
        for (int r = 1; r <= g->maxRows(); ++r) {
            QString row = g->pictureKey(0, r).isEmpty() ? g->text(3, r) : u'#' + g->text(1, r);
            if (g->rowHidden(r))
                row += QStringLiteral(" (hidden)");
            out << row;
        }
        return out;
    }
    // The data rows of each group as sorted numbers, the groups as listed.
    QStringList groups() const
    {
        QStringList out, group;
        auto flush = [&] {
            group.sort();
            if (!group.isEmpty())
                out << group.join(u',');
            group.clear();
        };
        for (const QString &row : listed()) {
            if (row.startsWith(u'#')) {
                flush();
                out << row;
            } else {
                group << row;
            }
        }
        flush();
        return out;
    }

    const Choice p1p2 { QStringLiteral("邮局发行"), QStringLiteral("202401"), QStringLiteral("2024"),
        QStringLiteral("中图公司"), QStringLiteral("202401"), QStringLiteral("2024") };
    platform::MessageBoxAnswerer boxes;
};

TEST_F(CataCompare, TheThreeGroupsByEachMatchKey)
{
    const struct
    {
        int match;
        QStringList expected;
    } cases[] = {
        { 0,
            { QStringLiteral("#前者有后者没有的记录[2]"), QStringLiteral("1-1,1-2"),
                QStringLiteral("#两者都有的记录[1]"), QStringLiteral("S-1"),
                QStringLiteral("#后者有前者没有的记录[2]"), QStringLiteral("2-1,2-2") } },
        { 1,
            { QStringLiteral("#前者有后者没有的记录[2]"), QStringLiteral("1-2,S-1"),
                QStringLiteral("#两者都有的记录[1]"), QStringLiteral("1-1"),
                QStringLiteral("#后者有前者没有的记录[2]"), QStringLiteral("2-2,S-1") } },
        { 2,
            { QStringLiteral("#前者有后者没有的记录[2]"), QStringLiteral("1-2,S-1"),
                QStringLiteral("#两者都有的记录[1]"), QStringLiteral("1-1"),
                QStringLiteral("#后者有前者没有的记录[2]"), QStringLiteral("2-2,S-1") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.match);
        compare(p1p2, c.match);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
        ASSERT_NE(w->findDocument(QStringLiteral("ASORD_COMP_LIST")), nullptr);
        EXPECT_EQ(groups().join(u'|').toStdString(), c.expected.join(u'|').toStdString());
    }
    // one document, its columns: distributor and batch shown, frequency and price hidden
    SpdGrid *g = w->m_frmCurCataList->spdBookInfo;
    EXPECT_EQ(w->documents().size(), 2);
    EXPECT_FALSE(g->colHidden(1));
    EXPECT_FALSE(g->colHidden(2));
    EXPECT_TRUE(g->colHidden(11));
    EXPECT_TRUE(g->colHidden(12));
    EXPECT_EQ(g->text(1, 2), QStringLiteral("邮局发行"));
    EXPECT_EQ(g->text(2, 2), QStringLiteral("202401"));
    EXPECT_TRUE(w->m_frmCurCataList->blnIsCompare);
    // the activated comparison list applies its command mode
    EXPECT_EQ(enabledOfModeCommands().join(u' ').toStdString(), "cmdListCopy cmdMultiSelect cmdBatchOrder");
}

TEST_F(CataCompare, OneSelectionOnBothSidesIsRefusedAndAnOverlapIsCompared)
{
    bool stillOpen = false;
    compareWith([&](frmCataAsordComp &d) {
        clickOn(d.cmdCompare);
        stillOpen = d.isVisible();
        clickOn(d.cmdCancel);
    });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().text, QStringLiteral("请选择不同目录进行比较!"));
    EXPECT_EQ(boxes.shown().first().title, QStringLiteral("期刊征订目录"));
    EXPECT_EQ(w->findDocument(QStringLiteral("ASORD_COMP_LIST")), nullptr);

    // written differently, the same entries: everything in both, empty groups with count 0
    boxes.clear();
    compare({ QStringLiteral("邮局发行"), QStringLiteral("202401"), kAny, QStringLiteral("邮局发行"), kAny,
                QStringLiteral("2024") },
        0);
    EXPECT_EQ(groups(),
        (QStringList { QStringLiteral("#前者有后者没有的记录[0]"), QStringLiteral("#两者都有的记录[3]"),
            QStringLiteral("1-1,1-2,S-1"), QStringLiteral("#后者有前者没有的记录[0]") }));
}

TEST_F(CataCompare, TheExtraConditionNarrowsTheListedRows)
{
    compareWith([&](frmCataAsordComp &d) {
        chooseSides(d, p1p2);
        EXPECT_FALSE(d.txtMarc->isVisible());
        clickOn(d.cmdMore);
        EXPECT_TRUE(d.txtMarc->isVisible());
        EXPECT_EQ(d.cmdMore->text(), QStringLiteral("更少条件<<"));
        choose(d.cmbMarcIndex, QStringLiteral("刊名"));
        clickOn(d.txtMarc);
        typeText(QStringLiteral("刊"));
        clickOn(d.cmdCompare);
    });
    // side 1 rows in the first two groups, side 2 rows in the third
    EXPECT_EQ(groups(),
        (QStringList { QStringLiteral("#前者有后者没有的记录[1]"), QStringLiteral("1-1"),
            QStringLiteral("#两者都有的记录[1]"), QStringLiteral("S-1"),
            QStringLiteral("#后者有前者没有的记录[1]"), QStringLiteral("2-1") }));
    EXPECT_EQ(strCompExtraCondition(1, QStringLiteral("50%_"), QStringLiteral("e"), QStringLiteral("em")),
        QStringLiteral(" and em.m_title like '%50!%!_%' escape '!'"));
}

TEST_F(CataCompare, AClickOnAHeaderFoldsItsGroupAndADataRowFoldsNothing)
{
    compare(p1p2, 0);
    SpdGrid *g = w->m_frmCurCataList->spdBookInfo;
    ASSERT_EQ(g->maxRows(), 8);
    clickCell(g, 3, 3); // a data row
    EXPECT_EQ(listed().filter(QStringLiteral("hidden")).size(), 0);
    clickCell(g, 4, 1);
    EXPECT_EQ(g->pictureKey(0, 1), QStringLiteral("imgPlus"));
    EXPECT_EQ(listed(),
        (QStringList { QStringLiteral("#前者有后者没有的记录[2]"), QStringLiteral("1-1 (hidden)"),
            QStringLiteral("1-2 (hidden)"), QStringLiteral("#两者都有的记录[1]"), QStringLiteral("S-1"),
            QStringLiteral("#后者有前者没有的记录[2]"), QStringLiteral("2-1"), QStringLiteral("2-2") }));
    clickCell(g, 4, 1);
    EXPECT_EQ(g->pictureKey(0, 1), QStringLiteral("imgMinus"));
    EXPECT_EQ(listed().filter(QStringLiteral("hidden")).size(), 0);
}

TEST_F(CataCompare, ThePriceGroupsCountAnEmptyAnnualPriceAsZero)
{
    const struct
    {
        const char *publ, *no;
        const char *yearPrice;
    } prices[] = { { "P1", "H-1", "200" }, { "P2", "H-1", "100" }, { "P1", "E-1", "null" },
        { "P2", "E-1", "null" }, { "P1", "L-1", "null" }, { "P2", "L-1", "50" } };
    for (const auto &p : prices) {
        saveNew(QLatin1String(p.publ), QStringLiteral("202401"), QLatin1String(p.no), QStringLiteral("价刊"),
            QStringLiteral("9999-0000"));
        exec(QStringLiteral(
            "update peri_asord_detl set peri_year_price = %1 where publ_code = '%2' and asord_no = '%3'")
                 .arg(QLatin1String(p.yearPrice), QLatin1String(p.publ), QLatin1String(p.no)));
    }
    compare(p1p2, 0, 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u'|').toStdString();
    DockDocument *doc = w->findDocument(QStringLiteral("PRICE_COMP_RESULT"));
    ASSERT_NE(doc, nullptr);
    auto *result = dynamic_cast<frmCataCompPriceResult *>(doc->hostedWindow());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(w->activeDocument(), doc);
    EXPECT_TRUE(enabledOfModeCommands().isEmpty());
    SpdGrid *g = result->spdCompResult;
    QStringList rows;
    for (int r = 1; r <= g->maxRows(); ++r)
        rows << (g->pictureKey(0, r).isEmpty()
                ? g->text(1, r) + u'/' + g->text(2, r) + u' ' + g->text(9, r) + u'/' + g->text(10, r)
                : u'#' + g->text(1, r));
    // the equal group in the server's order: sort it
    ASSERT_EQ(rows.size(), 7);
    std::sort(rows.begin() + 3, rows.begin() + 5);
    EXPECT_EQ(rows,
        (QStringList { QStringLiteral("#前者价格高于后者[1]"), QStringLiteral("H-1/H-1 200/100"),
            QStringLiteral("#前者价格等于后者[2]"), QStringLiteral("E-1/E-1 0/0"),
            QStringLiteral("S-1/S-1 120/120"), QStringLiteral("#前者价格低于后者[1]"),
            QStringLiteral("L-1/L-1 0/50") }));
    // folding, and a second comparison refills the same document unfolded
    clickCell(g, 3, 3);
    EXPECT_TRUE(g->rowHidden(4));
    EXPECT_FALSE(g->rowHidden(7));
    compare(p1p2, 1, 1);
    EXPECT_EQ(w->findDocument(QStringLiteral("PRICE_COMP_RESULT")), doc);
    for (int r = 1; r <= g->maxRows(); ++r)
        EXPECT_FALSE(g->rowHidden(r)) << r;
    // by title every entry titled 价刊 pairs with each of the other side's
    EXPECT_EQ(g->text(1, 1), QStringLiteral("前者价格高于后者[3]"));
}

} // namespace
