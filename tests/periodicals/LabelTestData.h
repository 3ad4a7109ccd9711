#pragma once
// Distributed titles of two order years with their shelf numbers, the places among the
// serials subscribers and beside them, workbooks of subscription and shelf numbers, and the
// shelf-number window opened on them.

#include "KerPeriTestData.h"

#include "../ordering/OrderCodeTables.h"
#include "foundation/CodeTables.h"
#include "import/frmCataMarcTableList.h"
#include "periodicals/frmLabelDetail.h"
#include "periodicals/frmLabelList.h"
#include "periodicals/frmLabelTree.h"
#include "support/CraftedWorkbooks.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace labeltest {

using catalogtest::exec;

// Runs the steps once a modal dialog of type T is up and has the focus, looking for it at
// every turn of the event loop for as long as owner lives.
template <typename T> void whenShown(QObject *owner, std::function<void(T *)> steps)
{
    auto *look = new QTimer(owner);
    look->setInterval(0);
    QObject::connect(look, &QTimer::timeout, look, [look, steps] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d || !d->isActiveWindow() || !d->isAncestorOf(QApplication::focusWidget()))
            return;
        look->stop();
        look->deleteLater();
        steps(d);
    });
    look->start();
}

// Rows of a query, columns joined by "|", rows by ";".
inline QString rowsOf(const QString &sql)
{
    DbResult r;
    EXPECT_EQ(LIB_DB_Select(sql, r), 0) << sql.toStdString() << " " << g_strErrDesc.toStdString();
    QStringList out;
    for (int i = 0; i < r.rowCount; ++i) {
        QStringList cols;
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, i);
        out << cols.join(u'|');
    }
    return out.join(u';');
}

// One distribution row: distributor, year batch, subscription number, subscriber, place,
// shelf number.
struct Dist
{
    const char *publ, *year, *no, *loca, *place, *label;
};

// A workbook sheet: its name and rows (captions first); a cell "#123" is the number 123, an
// empty text no cell at all.
struct Sheet
{
    QString name;
    QList<QStringList> rows;
};

class LabelDb : public searchtest::TitleSearchDb
{
protected:
    void SetUp() override
    {
        TitleSearchDb::SetUp();
        catalogtest::setSearchPaths();
        LIB_UserSettings()->remove(QStringLiteral("LabelList"));
        savedLocations = g_varLocations;
        savedAllLocations = g_varAllLoca;
        g_varLocations = ordertest::codeTable({ { "S1", "总馆" }, { "S2", "分馆" }, { "S3", "阅览室" } });
        g_varAllLoca = g_varLocations;
        // S9 serves serials without being in the module's list; X1 serves another module
        for (const char *code : { "S1", "S2", "S3", "S9" })
            exec(QStringLiteral("insert into location_sort (location, oper_type, sequence) values ('%1', '4', '%1')")
                     .arg(QString::fromLatin1(code)));
        exec(QStringLiteral("insert into location_sort (location, oper_type, sequence) values ('X1', '1', 'X1')"));
    }
    void TearDown() override
    {
        delete frame.data();
        searchtest::settle();
        g_varLocations = savedLocations;
        g_varAllLoca = savedAllLocations;
        LIB_UserSettings()->remove(QStringLiteral("LabelList"));
        TitleSearchDb::TearDown();
    }

    void addItem(const QString &publ, const QString &year, const QString &no, const QString &recNo,
        const QString &kindNo, const QString &fmtNo)
    {
        if (!catalogues.contains(publ + year)) {
            ordertest::addCatalogue(publ, year);
            catalogues << publ + year;
        }
        exec(QStringLiteral("insert into m_peri_ord_detl (publ_code, peri_ord_year, asord_no, marc_rec_no, "
                            "peri_ord_qty, ord_flag, new_ord_flag, end_ord_flag, kind_no, fmt_asord_no) values "
                            "(%1, %2, %3, %4, 2, '0', '1', '0', %5, %6)")
                 .arg(LIB_SqlStr(publ), LIB_SqlStr(year), LIB_SqlStr(no), LIB_SqlStr(recNo),
                     LIB_SqlStr(kindNo), LIB_SqlStr(fmtNo)));
    }
    static void addDist(const QList<Dist> &rows)
    {
        for (const Dist &d : rows)
            exec(QStringLiteral("insert into m_peri_ord_dist_lst (publ_code, peri_ord_year, asord_no, location, "
                                "dist_loca, dist_qty, label) values ('%1', '%2', '%3', '%4', '%5', 1, %6)")
                     .arg(QString::fromUtf8(d.publ), QString::fromUtf8(d.year), QString::fromUtf8(d.no),
                         QString::fromUtf8(d.loca), QString::fromUtf8(d.place))
                     .arg(*d.label ? LIB_SqlStr(QString::fromUtf8(d.label)) : QStringLiteral("NULL")));
    }

    // A 中国图书馆学报, B 图书情报工作, C 大学图书馆学报.
    // 2024, place S1: P1/202401/A-5 (A, class G250) shelf "A24"; P1/202402/A-1 (A, no class);
    //   P2/202401/A-10 (C, class G252, subscriber S2). A-5 also goes to S9 and X1.
    // 2023, place S1: P1/202301/A-5 "OLD-A5"; P2/202302/A-10 for subscriber S3 "OLD-C10" (the
    //   load takes it, the search does not); P1/202301/B-1 (B) "OLD-B1".
    void addDistributedTitles()
    {
        recA = addLibrary({ QStringLiteral("中国图书馆学报"), QStringLiteral("编辑部"), QStringLiteral("1005-1805") });
        recB = addLibrary({ QStringLiteral("图书情报工作"), QStringLiteral("编辑部"), QStringLiteral("0252-3116") });
        recC = addLibrary({ QStringLiteral("大学图书馆学报"), QStringLiteral("编辑部"), QStringLiteral("1002-1027") });
        addItem("P1", "202401", "A-5", recA, "G250", "A-000005");
        addItem("P1", "202402", "A-1", recA, "", "A-000001");
        addItem("P2", "202401", "A-10", recC, "G252", "A-000010");
        addItem("P1", "202301", "A-5", recA, "G250", "A-000005");
        addItem("P2", "202302", "A-10", recC, "G252", "A-000010");
        addItem("P1", "202301", "B-1", recB, "G254", "B-000001");
        addDist({ { "P1", "202401", "A-5", "S1", "S1", "A24" }, { "P1", "202402", "A-1", "S1", "S1", "" },
            { "P2", "202401", "A-10", "S2", "S1", "" }, { "P1", "202401", "A-5", "S1", "S9", "" },
            { "P1", "202401", "A-5", "S1", "X1", "" }, { "P1", "202301", "A-5", "S1", "S1", "OLD-A5" },
            { "P2", "202302", "A-10", "S3", "S1", "OLD-C10" }, { "P1", "202301", "B-1", "S1", "S1", "OLD-B1" } });
    }

    void openWindow()
    {
        frame = new frmLabelList;
        frame->resize(1300, 760);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        searchtest::settle();
    }

    // --- what the user does -----------------------------------------------------------

    frmLabelDetail *detail() const { return frame->m_frmLabelDetail; }
    frmLabelTree *pane() const { return frame->m_frmLabelTree; }
    QTreeWidget *tree() const { return pane()->trvYearTree; }
    SpdGrid *grid() const { return detail()->spdResult; }
    DockCommand *tool(const char *key) const { return frame->dsMain->command(QString::fromLatin1(key)); }

    void clickNode(const QString &key)
    {
        QTreeWidgetItem *n = pane()->node(key);
        ASSERT_TRUE(n) << key.toStdString();
        if (n->parent())
            n->parent()->setExpanded(true);
        searchtest::settle();
        searchtest::clickNode(tree(), n);
    }
    void clickFrameTool(const char *key)
    {
        DockCommand *c = tool(key);
        ASSERT_TRUE(c) << key;
        QWidget *button = frame->dsMain->toolBar(QStringLiteral("tbToolBar"))->widgetForAction(c);
        ASSERT_TRUE(button) << key;
        ASSERT_TRUE(c->isEnabled()) << key;
        clickOn(button);
        searchtest::settle();
    }
    void chooseTool(const char *key, const QString &entry)
    {
        QComboBox *box = tool(key)->comboBox();
        ASSERT_TRUE(box) << key;
        box->setFocus();
        searchtest::settle();
        ASSERT_TRUE(chooseEntry(entry)) << key << " " << entry.toStdString();
        searchtest::settle();
    }
    void searchFor(const QString &text)
    {
        QLineEdit *box = tool("edtSearch")->lineEdit();
        ASSERT_TRUE(box);
        box->setFocus();
        searchtest::settle();
        retype(text);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }
    // The shelf number typed into the row's shelf-number cell, then Enter.
    void typeLabel(int row, const QString &label)
    {
        const qsizetype had = grid()->text(kLcLabel, row).size();
        clickCell(grid(), kLcLabel, row);
        pressKey(Qt::Key_F2);
        searchtest::settle();
        pressKey(Qt::Key_End);
        for (qsizetype i = 0; i < had; ++i)
            pressKey(Qt::Key_Backspace);
        typeText(label);
        pressKey(Qt::Key_Return);
        searchtest::settle();
    }
    // The row of the grid whose subscription number and subscriber are these; 0 for none.
    int rowOf(const QString &no, const QString &loca = QString()) const
    {
        for (int r = 1; r <= grid()->maxRows(); ++r)
            if (grid()->text(kLcAsordNo, r) == no && (loca.isEmpty() || grid()->text(kLcLoca, r) == loca))
                return r;
        return 0;
    }

    // --- what the window shows ---------------------------------------------------------

    // The rows as "number/subscriber:last year's|this year's", a marked row ending in "*".
    QStringList gridRows() const
    {
        QStringList out;
        for (int r = 1; r <= grid()->maxRows(); ++r)
            out << grid()->text(kLcAsordNo, r) + u'/' + grid()->text(kLcLoca, r) + u':'
                    + grid()->text(kLcOldLabel, r) + u'|' + grid()->text(kLcLabel, r)
                    + (grid()->text(kLcModify, r) == QLatin1String("1") ? QStringLiteral("*") : QString());
        return out;
    }
    bool rowIsRed(int row) const
    {
        for (int c = kLcPublName; c <= kLcLabel; ++c)
            if (grid()->foreColor(c, row) != QColor(255, 0, 0))
                return false;
        return true;
    }
    // The stored shelf numbers of the place as "batch/number/subscriber=label" by key.
    static QString stored(const QString &place)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select peri_ord_year, asord_no, location, label from m_peri_ord_dist_lst "
                                               "where dist_loca='%1' order by peri_ord_year, asord_no, location")
                                    .arg(place),
                      r),
            0)
            << g_strErrDesc.toStdString();
        QStringList out;
        for (int i = 0; i < r.rowCount; ++i)
            out << r.text(0, i) + u'/' + r.text(1, i) + u'/' + r.text(2, i) + u'=' + r.text(3, i);
        return out.join(u';');
    }
    static int logRows()
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(QStringLiteral("select count(*) from LOG_DETL where LOG_TYPE='50021'"), r), 0)
            << g_strErrDesc.toStdString();
        return r.text(0, 0).toInt();
    }
    QStringList comboItems(const char *key) const
    {
        QStringList out;
        DockCommand *c = tool(key);
        for (int i = 0; i < c->itemCount(); ++i)
            out << c->itemText(i) + u'=' + c->itemKey(i);
        return out;
    }

    // A workbook of the sheets, written byte by byte as a spreadsheet program lays it out.
    QString workbook(const QString &name, const QList<Sheet> &sheets) const
    {
        using namespace crafted;
        QByteArray names, rels;
        QList<ZipPart> parts;
        for (int i = 0; i < sheets.size(); ++i) {
            const QByteArray n = QByteArray::number(i + 1);
            names += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
            QByteArray rows;
            for (int r = 0; r < sheets[i].rows.size(); ++r) {
                const QStringList &row = sheets[i].rows[r];
                rows += "<row r=\"" + QByteArray::number(r + 1) + "\">";
                for (int c = 0; c < row.size(); ++c) {
                    const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
                    if (row[c].startsWith(u'#'))
                        rows += "<c r=\"" + ref + "\"><v>" + row[c].mid(1).toUtf8() + "</v></c>";
                    else if (!row[c].isEmpty())
                        rows += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + row[c].toHtmlEscaped().toUtf8()
                            + "</t></is></c>";
                }
                rows += "</row>";
            }
            parts << part("xl/worksheets/sheet" + n + ".xml", sheetXml(rows));
        }
        parts << part(kWorkbookPart,
            R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns=")" + kMain
                + R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
                + names + "</sheets></workbook>");
        parts << part(kRelationshipsPart,
            R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                + rels + "</Relationships>");
        return writeFile(files.filePath(name), package(parts));
    }
    // The workbook chosen through the import's file dialog, the chooser answered by choose
    // (not called when no chooser comes up); the texts of the boxes shown.
    QStringList importFile(const QString &path, std::function<void(frmCataMarcTableList *)> choose = {})
    {
        platform::MessageBoxAnswerer answered;
        QObject scope;
        whenShown<QFileDialog>(&scope, [path](QFileDialog *) {
            typeText(path);
            pressKey(Qt::Key_Return);
        });
        if (choose)
            whenShown<frmCataMarcTableList>(&scope, choose);
        clickFrameTool("cmdImport");
        return answered.texts();
    }

    QPointer<frmLabelList> frame;
    QString recA, recB, recC;
    QStringList catalogues;
    DbResult savedLocations, savedAllLocations;
    QTemporaryDir files;
    platform::MessageBoxAnswerer boxes;
};

} // namespace labeltest
