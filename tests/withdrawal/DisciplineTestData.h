#pragma once
// Disciplines, serial records with their class numbers and index keys, and the subject
// navigation opened as the main window's command opens it.

#include "foundation/CodeTables.h"
#include "foundation/ErrorState.h"
#include "foundation/LoginState.h"
#include "foundation/QKBaseData.h"
#include "foundation/SysPara.h"
#include "marc/MarcIdxPara.h"
#include "marc/MarcStore.h"
#include "marc/MarcTestRecords.h"
#include "platform/MessageBox.h"
#include "platform/OneCellBox.h"
#include "platform/SpdGrid.h"
#include "shell/CommandTable.h"
#include "support/DbFixture.h"
#include "support/NamedControls.h"
#include "support/QStringPrinter.h"
#include "support/UserInput.h"
#include "withdrawal/DisciplineData.h"
#include "withdrawal/frmOldDiscipline.h"
#include "withdrawal/frmOldDisciplineModify.h"

#include <QComboBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace disciplinetest {

using platform::MessageBoxAnswerer;
using platform::MsgButton;

inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

inline void exec(const QString &sql)
{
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
        for (int c = 0; c < r.colCount; ++c)
            cols << r.text(c, i);
        out << cols.join(u'|');
    }
    return out;
}

// A serial record: a title in 200 $a (245 $a for USMARC) and the class numbers in 690 $a
// and 692 $a (093 $a and 094 $a); an empty number leaves its field out.
struct ClassedRecord
{
    ClassedRecord(const QString &title, const QString &clc = {}, const QString &slc = {},
        const char *marcType = "C", const QString &docType = QStringLiteral("11"))
        : title(title)
        , clc(clc)
        , slc(slc)
        , marcType(marcType)
        , docType(docType)
    {
    }
    QString title;
    QString clc;
    QString slc;
    const char *marcType;
    QString docType;
};

class DisciplineDb : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(LIB_InitBaseData(), 0) << g_strErrDesc.toStdString();
        g_strUserNo = QStringLiteral("T001");
        ASSERT_EQ(intInitMarcIdxPara(), 0) << g_strErrDesc.toStdString();
        subProbeMarcStorage();
        ASSERT_EQ(intInitQKBaseData(), 0) << g_strErrDesc.toStdString();
        ASSERT_EQ(intLoadCodeTables(), 0) << g_strErrDesc.toStdString();
        oldPaths = { g_udtOrdSearchPath[0], g_udtOrdSearchPath[1] };
        oldPathCount = g_intOrdSearchPathCnt;
        g_udtOrdSearchPath[0] = { QStringLiteral("02"), QStringLiteral("题名"), 0 };
        g_udtOrdSearchPath[1] = { QStringLiteral("05"), QStringLiteral("ISSN"), 0 };
        g_intOrdSearchPathCnt = 2;
        LIB_RegisterDisciplineWindow();
    }
    void TearDown() override
    {
        delete window.data();
        settle();
        LIB_RegisterFeatureWindow(QStringLiteral("frmOldDiscipline"), {});
        g_udtOrdSearchPath[0] = oldPaths[0];
        g_udtOrdSearchPath[1] = oldPaths[1];
        g_intOrdSearchPathCnt = oldPathCount;
        DbTest::TearDown();
    }

    static void addDiscipline(const QString &code, const QString &name, const QString &useFlag,
        const QString &clc = QString(), const QString &slc = QString())
    {
        ASSERT_EQ(
            LIB_DB_Execute(QStringLiteral("insert into discipline (dcp_code, dcp_name, use_flag, clc, slc) "
                                          "values (?, ?, ?, ?, ?)"),
                QVariantList { code, name, useFlag, clc, slc }),
            0)
            << g_strErrDesc.toStdString();
    }

    // Saves the record with its index rows and brief columns; its number.
    static QString addRecord(const ClassedRecord &r)
    {
        using namespace marctest;
        const bool cn = QByteArray(r.marcType) == "C";
        FieldList fields { { "001", QString(10, u' ') } };
        if (cn)
            fields.push_back({ "200", QStringLiteral("1 ") + sub('a', r.title) });
        else
            fields.push_back({ "245", QStringLiteral("10") + sub('a', r.title) });
        if (!r.clc.isEmpty())
            fields.push_back({ cn ? "690" : "093", QStringLiteral("  ") + sub('a', r.clc) });
        if (!r.slc.isEmpty())
            fields.push_back({ cn ? "692" : "094", QStringLiteral("  ") + sub('a', r.slc) });
        MarcRecord rec = recordOf(fields, r.marcType);
        rec.Kind = 0;
        rec.DocType = r.docType;
        rec.UseFlag = QStringLiteral("3");
        rec.RecNo = strGetNewMarcNo(0).rightJustified(10, u'0');
        EXPECT_EQ(intSaveMarc(rec, 1), 0) << g_strErrDesc.toStdString();
        return rec.RecNo;
    }

    static void assign(const QString &code, const QString &recNo)
    {
        exec(QStringLiteral("insert into discipline_peri (dcp_code, marc_rec_no) values ('%1', '%2')")
                 .arg(code, recNo));
    }
    // Every assignment as "code:record", sorted.
    static QStringList assignments()
    {
        QStringList rows
            = rowsOf(QStringLiteral("select dcp_code || ':' || marc_rec_no from discipline_peri"));
        rows.sort();
        return rows;
    }
    // The log rows of a code as "record|text four", sorted.
    static QStringList logRows(const QString &code)
    {
        QStringList rows
            = rowsOf(QStringLiteral("select MARC_REC_NO, DATA1 from LOG_DETL where LOG_TYPE='%1'").arg(code));
        rows.sort();
        return rows;
    }
    static QStringList flags()
    {
        return rowsOf(QStringLiteral("select dcp_code, use_flag from discipline order by dcp_code"));
    }

    // A statement on the table whose new row meets the condition fails on the server.
    static void refuseOnServer(const QString &table, const QString &event, const QString &condition)
    {
        if (onPostgres()) {
            exec(QStringLiteral("create function t_refuse() returns trigger language plpgsql as $$ begin "
                                "if %1 then raise exception 'refused'; end if; return new; end $$")
                     .arg(condition));
            exec(QStringLiteral("create trigger t_refuse before %1 on %2 for each row execute function "
                                "t_refuse()")
                     .arg(event, table));
        } else {
            exec(QStringLiteral("create trigger t_refuse before %1 on %2 when %3 begin select "
                                "raise(abort, 'refused'); end")
                     .arg(event, table, condition));
        }
    }

    // --- the window as the user sees it ----------------------------------------------

    void openWindow()
    {
        window = qobject_cast<frmOldDiscipline *>(LIB_LoadFeatureWindow(QStringLiteral("frmOldDiscipline")));
        ASSERT_TRUE(window);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        settle();
    }

    QTreeWidget *tree() const { return window->tvDiscipline; }

    QTreeWidgetItem *node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if (frmOldDiscipline::keyOf(*it) == key)
                return *it;
        ADD_FAILURE() << "no node " << key.toStdString();
        return nullptr;
    }
    // The tree as "depth:key=text[x]" lines in display order, [x] for a ticked box.
    QStringList treeLines() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            out << QString::number(depth) + u':' + frmOldDiscipline::keyOf(*it) + u'=' + (*it)->text(0)
                    + ((*it)->checkState(0) == Qt::Checked ? QStringLiteral("[x]") : QString());
        }
        return out;
    }
    // The keys of the ticked nodes.
    QStringList tickedKeys() const
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->checkState(0) == Qt::Checked)
                out << frmOldDiscipline::keyOf(*it);
        return out;
    }
    void clickNode(const QString &key)
    {
        QTreeWidgetItem *n = node(key);
        ASSERT_TRUE(n);
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            p->setExpanded(true);
        settle();
        tree()->scrollToItem(n);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(n).center());
        settle();
    }
    // A click on the node's box.
    void clickBox(const QString &key)
    {
        QTreeWidgetItem *n = node(key);
        ASSERT_TRUE(n);
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            p->setExpanded(true);
        settle();
        tree()->scrollToItem(n);
        QStyleOptionViewItem opt;
        opt.initFrom(tree()->viewport());
        opt.rect = tree()->visualItemRect(n);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box
            = tree()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, tree());
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, box.center());
        settle();
    }
    // The node clicked, then its box toggled by the space bar.
    void spaceOn(const QString &key)
    {
        clickNode(key);
        pressKey(Qt::Key_Space);
        settle();
    }
    void click(QPushButton *b)
    {
        clickOn(b);
        settle();
    }
    // The text typed into the search box, then the search button, or Enter when asked.
    void searchFor(const QString &text, bool byEnter = false)
    {
        clickOn(window->txtContent);
        retype(text);
        if (byEnter)
            pressKey(Qt::Key_Return);
        else
            clickOn(window->cmdSearch);
        settle();
    }
    // The rows clicked, the first alone, the others with Control.
    static void selectRows(SpdGrid *grid, const QList<int> &rows)
    {
        for (int i = 0; i < rows.size(); ++i)
            clickCell(grid, 1, rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        settle();
    }
    // Column col of every row of a list.
    static QStringList column(const SpdGrid *grid, int col)
    {
        QStringList out;
        for (int r = 1; r <= grid->maxRows(); ++r)
            out << grid->text(col, r);
        return out;
    }

    QPointer<frmOldDiscipline> window;

private:
    QList<SearchPathItem> oldPaths;
    int oldPathCount = 0;
};

} // namespace disciplinetest
