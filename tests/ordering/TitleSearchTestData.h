/*
 * Seeds a test database with library records and order lines, puts the global search settings into
 * a known state, and reads and clicks the result tree by node key. The fixture builds on the
 * catalogue fixture: its SetUp opens with the base one, then loads the code tables and fills the
 * globals. A test saves a record with addLibrary first and hands the returned number to
 * addOrderLine, because the order line refers to the record by that number. The same number is
 * part of the node keys that treeKeys lists and nodeOf looks up, so expected keys are built from
 * it.
 */
#pragma once
// Library records with their index rows, order lines with subscribers and subscription-
// catalogue entries, for the tests of the title search and the duplicate check.

#include "OrderTestData.h"

#include "catalog/CatalogueTestData.h"
#include "foundation/CodeTables.h"
#include "foundation/Messages.h"
#include "foundation/OptionVars.h"
#include "foundation/QKBaseData.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "ordering/ResultTreeView.h"
#include "platform/MessageBox.h"
#include "shell/frmMain.h"
#include "support/NamedControls.h"
#include "support/UserInput.h"

#include <QTest>
#include <QTreeWidget>

namespace searchtest {

using catalogtest::exec;

// Runs the event queue twice, so that work queued by handlers during the first pass gets a chance
// to run before the test looks at the widgets.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A library record: title and author in 200 $a and $f, ISSN in 011 $a, publisher in 210 $c.
struct LibRecord
{
    // Title, author and ISSN stand first, so a test can brace-initialise these three and leave the
    // other members at their defaults.
    QString title;
    QString author;
    QString issn;
    QString useFlag = QStringLiteral("3");
    QString docType = QStringLiteral("11");
    const char *marcType = "C";
};

// The tree as "depth:key" lines in display order.
inline QStringList treeKeys(const QTreeWidget *tree)
{
    QStringList out;
    // A std::function, since the lambda has to call itself. A parent is written before its
    // children, so a root gives "0:..." and its first child follows as "1:...".
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *n, int depth) {
        out << QString::number(depth) + u':' + LIB_ResultNodeKey(n);
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    return out;
}

// Returns the first node with the key. A missing key is recorded as a test failure and gives null,
// which clickNode checks before it uses the node.
inline QTreeWidgetItem *nodeOf(const QTreeWidget *tree, const QString &key)
{
    // The iterator's constructor takes a non-const tree; the walk itself changes nothing.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if (LIB_ResultNodeKey(*it) == key)
            return *it;
    ADD_FAILURE() << "no node " << key.toStdString();
    return nullptr;
}

inline void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    ASSERT_NE(node, nullptr);
    // Scrolling comes before the rectangle is taken: visualItemRect is in viewport coordinates,
    // and the click would miss a node that is out of view.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    settle();
}

// Search paths 0 title (02), 1 ISSN (05), 2 author (03); strategies title and ISSN.
class TitleSearchDb : public catalogtest::CatalogueDb
{
protected:
    void SetUp() override
    {
        CatalogueDb::SetUp();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        const SearchPathItem paths[] = { { QStringLiteral("02"), QStringLiteral("题名"), 0 },
            { QStringLiteral("05"), QStringLiteral("ISSN"), 0 },
            { QStringLiteral("03"), QStringLiteral("责任者"), 0 } };
        // The order matters: search row i of the dialog starts with path i, so the tests count on
        // title in row 0, ISSN in row 1 and author in row 2.
        for (int i = 0; i < 3; ++i)
            g_udtOrdSearchPath[i] = paths[i];
        g_intOrdSearchPathCnt = 3;
        g_udtDupStrategy = { paths[0], paths[1] };
        g_intDupStrategyCnt = 2;
        // These globals outlive a test, so they are reset here to keep one test's search result
        // out of the next.
        g_strDupKey = QStringList();
        g_blnSearchOK = false;
        g_intSearchAction = 0;
        g_strDupChecked = QStringLiteral("0");
        g_strDupMode = QString();
    }

    // Saves the record with its index rows; its number.
    static QString addLibrary(const LibRecord &r)
    {
        using namespace marctest;
        MarcRecord rec = recordOf(
            { { "001", QString(10, u' ') }, { "011", QStringLiteral("  ") + sub('a', r.issn) },
                { "200", QStringLiteral("1 ") + sub('a', r.title) + sub('f', r.author) },
                { "210",
                    QStringLiteral("  ") + sub('a', QStringLiteral("北京"))
                        + sub('c', QStringLiteral("学会出版社")) + sub('d', QStringLiteral("2024")) } },
            r.marcType);
        rec.Kind = 0;
        rec.DocType = r.docType;
        rec.UseFlag = r.useFlag;
        // Pads the new number with zeros to ten characters, so "123" becomes "0000000123". The
        // tests build node keys from this padded form.
        rec.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value.
        EXPECT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
        return rec.RecNo;
    }

    // An order line of the record in catalogue (publ, year) with the subscriber locations.
    static void addOrderLine(const QString &publ, const QString &year, const QString &asordNo,
        const QString &recNo, const QStringList &locations)
    {
        // The values go into the statement text unescaped, so they must not contain a single
        // quote. The four-argument arg() fills all places in one pass, so a percent sign inside a
        // value is not taken for a place marker.
        exec(QStringLiteral(
            "insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
            "peri_ord_qty, ord_flag, new_ord_flag, end_ord_flag) values ('%1', '%2', '%3', '%4', 1, "
            "'0', '0', '0')")
                 .arg(publ, year, asordNo, recNo));
        // An empty list gives an order line without subscribers. The line's own quantity stays 1
        // however many locations are passed.
        for (const QString &loc : locations)
            exec(QStringLiteral("insert into m_sub_ord_lst (publ_code, peri_ord_year, asord_no, location, "
                                "sub_peri_qty) values ('%1', '%2', '%3', '%4', 1)")
                     .arg(publ, year, asordNo, loc));
    }
};

} // namespace searchtest
