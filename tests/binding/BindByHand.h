#pragma once
// Binding by hand as a user works it: the issue sheet searched, rows picked, the copy count
// typed and 手工方式装订 clicked, the dialogs answered when they come up.

#include "BindingTestData.h"

#include "binding/frmOldBindBound.h"
#include "binding/frmOldBindSelect.h"
#include "foundation/ErrorState.h"
#include "platform/OneCellBox.h"

#include <QApplication>

namespace bindingtest {

class BindByHandDb : public BindingDb
{
protected:
    // A title at L1/D1 (12 a volume, none kept) with issues of volume 5 numbered 1.. and
    // the copies given for each; the batch B7 of binder 01.
    void titleWithCopies(
        checkintest::Title &t, const QString &no, const QString &title, const QList<int> &copies)
    {
        rec = addBindTitle(t, no, title, 12, 0);
        for (int i = 0; i < copies.size(); ++i) {
            const QString id = addIssue(t, QStringLiteral("5"), QString::number(i + 1));
            QList<handovertest::Copy> list;
            for (int c = 1; c <= copies[i]; ++c)
                list << handovertest::copyOf(c);
            addCopies(id, list);
            ids << id;
        }
    }

    void searchIssues()
    {
        clickPlace(QStringLiteral("期刊库"));
        chooseTool("cmbYear", QStringLiteral("2024"));
        clickTool("cmdSearch");
        clickSheetTab(2);
    }

    void pickRows(const QList<int> &rows)
    {
        for (int i = 0; i < rows.size(); ++i)
            clickCell(bw->spdSingle, 1, rows[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }

    // 手工方式装订 with `copies` typed; `inDialog` runs when "合订本" is up, and answers it.
    void bindByHand(const QString &copies, const std::function<void(frmOldBindBound &)> &inDialog)
    {
        typeCopies(copies);
        whenModalShown(QStringLiteral("frmOldBindBound"), [inDialog](QWidget &w) {
            auto &d = static_cast<frmOldBindBound &>(w);
            inDialog(d);
            if (d.isVisible())
                clickOn(d.cmdOk);
        });
        clickTool("cmdSingleBind");
        searchtest::settle();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    static void confirm(frmOldBindBound &d) { clickOn(d.cmdOk); }

    // "bind_no|qty|years|range|price|record" of the volumes.
    QStringList volumes()
    {
        return column(
            QStringLiteral("select bind_no, qty_of_bind, bgn_end_year, bgn_end_vol, bound_edit_price, "
                           "marc_rec_no from m_peri_bind_detl order by bind_no"));
    }

    // "peri_id:item_no" of the copies in the volume.
    QStringList held(const QString &bindNo)
    {
        return column(QStringLiteral("select peri_id, item_no from m_peri_item where remark='%1' and "
                                     "item_stat='3' order by peri_id, item_no")
                          .arg(bindNo));
    }

    // A trigger of the test's database refuses every change of a volume's record.
    void refuseVolumeUpdates()
    {
        if (onPostgres()) {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral(
                "CREATE FUNCTION t_refuse_update() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; "
                "END $$ LANGUAGE plpgsql")))
                << g_objOraDB->lastError().toStdString();
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE TRIGGER t_refuse_update BEFORE UPDATE ON "
                                                           "m_peri_bind_detl FOR EACH ROW EXECUTE FUNCTION "
                                                           "t_refuse_update()")))
                << g_objOraDB->lastError().toStdString();
        } else {
            ASSERT_TRUE(g_objOraDB->execute(QStringLiteral("CREATE TRIGGER t_refuse_update BEFORE UPDATE ON "
                                                           "m_peri_bind_detl BEGIN SELECT RAISE(ABORT, "
                                                           "'refused'); END")))
                << g_objOraDB->lastError().toStdString();
        }
    }

    void dblClickBindRow(int row)
    {
        const QModelIndex cell = bw->spdBind->model()->index(row - 1, 0);
        bw->spdBind->scrollTo(cell);
        QTest::mouseDClick(
            bw->spdBind->viewport(), Qt::LeftButton, {}, bw->spdBind->visualRect(cell).center());
        searchtest::settle();
    }

    checkintest::Title line;
    QString rec;
    QStringList ids;
};

} // namespace bindingtest
