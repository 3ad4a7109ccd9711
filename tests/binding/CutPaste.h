#pragma once
// Two volumes of one title to move issue copies between: issues 1-6 in B70001 and 7-12 in
// B70002, made by rule binding in the window, shown with 查看批次 and both opened.

#include "BindByHand.h"

#include "binding/BindVolumes.h"

namespace bindingtest {

class CutPasteDb : public BindByHandDb
{
protected:
    void twoVolumes()
    {
        rec = addBindTitle(line, QStringLiteral("A1"), QStringLiteral("装订甲"), 6, 0);
        ids = addRun(line, 12, 1);
        addBatch(QStringLiteral("01"), QStringLiteral("B7"));
        openBind();
        clickPlace(QStringLiteral("期刊库"));
        chooseTool("cmbYear", QStringLiteral("2024"));
        chooseTool("cmbKeep", QStringLiteral("否"));
        clickTool("cmdSearch");
        clickCell(bw->spdSingle, 2, 1);
        clickTool("cmdRuleBind");
        ASSERT_EQ(one(QStringLiteral("select count(*) from m_peri_bind_detl")), QStringLiteral("2"));
        showBatch();
    }

    // 查看批次, then both volumes opened: B70001 at row 1 with its issues in rows 2-7,
    // B70002 at row 8 with rows 9-14.
    void showBatch()
    {
        clickTool("cmdShow");
        ASSERT_EQ(bw->spdBind->maxRows(), 2);
        dblClickBindRow(2);
        dblClickBindRow(1);
        ASSERT_EQ(bw->spdBind->maxRows(), 14);
    }

    void onRow(int row) { clickCell(bw->spdBind, 2, row); }

    // The issue column ("5卷3期") of the issue rows under the volume row.
    QStringList issuesUnder(int row) const
    {
        QStringList out;
        for (int r = row + 1; r <= bw->spdBind->maxRows() && bw->spdBind->text(0, r).isEmpty(); ++r)
            out << bw->spdBind->text(4, r);
        return out;
    }

    // "bind_no|years|range|price|issues" of the two volumes, prices as cents text.
    QStringList volumeRows()
    {
        QStringList out;
        for (const QString &v : column(QStringLiteral("select bind_no, bgn_end_year, bgn_end_vol, "
                                                      "bound_edit_price, qty_of_bind from m_peri_bind_detl order "
                                                      "by bind_no"))) {
            QStringList f = v.split(u'|');
            f[3] = LIB_CentsText(LIB_ToCents(f[3]));
            out << f.join(u'|');
        }
        return out;
    }
};

} // namespace bindingtest
