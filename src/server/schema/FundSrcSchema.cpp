// The fund sources as their editor keeps them, and the tables that pay from a fund source:
// a fund source still used by a fund account or an order's fund line is refused by a named
// foreign key.

#include "server/Catalog.h"
#include "server/schema/CodeEditProcedures.h"

namespace server {

// One step adds the editor's columns to fund_src_code and creates the two tables that refer to it;
// the edit procedures are then registered over the same columns. The step only extends
// fund_src_code and points foreign keys at it, so that table has to exist before the step runs.
void addFundSrcSchema(Catalog &c)
{
    const QString fund = QStringLiteral("fund_src_code");
    const QString table = QStringLiteral("fund_src_code");
    const QString location = QStringLiteral("location");
    // In both new tables the fund source stands last in the primary key, whose index therefore
    // cannot find rows by fund source alone; the extra index serves the check made when a fund
    // source is deleted. One subscription number and place paid from two fund sources gives two
    // rows, while the same fund source twice is refused.
    c.step(4010, QStringLiteral("fund sources: editor columns, fund accounts, order fund lines"))
        .addColumn(table, { QStringLiteral("indep_flag"), ColType::Text, 1, 0, false, QStringLiteral("'0'") })
        .addColumn(table, { QStringLiteral("remark"), ColType::Text, 255, 0, false, {} })
        .addColumn(table, { QStringLiteral("resp_wkr"), ColType::Text, 20, 0, false, {} })
        .table(TableDef(QStringLiteral("sub_acct"))
                   .text(location, 20)
                   .notNull()
                   .text(fund, 10)
                   .notNull()
                   .text(QStringLiteral("use_flag"), 1)
                   .defaultTo(QStringLiteral("'0'"))
                   .primaryKey(QStringLiteral("PK_SUB_ACCT"), { location, fund })
                   .foreignKey(QStringLiteral("SUB_ACCT_REF_FUND_SRC"), { fund }, table)
                   .index(QStringLiteral("IDX_SUB_ACCT_FUND_SRC"), { fund }))
        .table(TableDef(QStringLiteral("m_peri_sub_fund_out"))
                   .text(QStringLiteral("publ_code"), 20)
                   .notNull()
                   .text(QStringLiteral("peri_ord_year"), 6)
                   .notNull()
                   .text(QStringLiteral("asord_no"), 20)
                   .notNull()
                   .text(location, 20)
                   .notNull()
                   .text(fund, 10)
                   .notNull()
                   .integer(QStringLiteral("sub_qty"))
                   .number(QStringLiteral("sub_amt"), 12, 2)
                   .text(QStringLiteral("remark"), 255)
                   .text(QStringLiteral("bala_flag"), 8)
                   .primaryKey(QStringLiteral("PK_M_PERI_SUB_FUND_OUT"),
                       { QStringLiteral("publ_code"), QStringLiteral("peri_ord_year"),
                           QStringLiteral("asord_no"), location, fund })
                   .foreignKey(QStringLiteral("M_PERI_SUB_FUND_OUT_REF_FUND_SRC"), { fund }, table)
                   .index(QStringLiteral("IDX_M_PERI_SUB_FUND_OUT_FUND"), { fund }));
    // fund_src_name and code_use_flag are not added above and must already be in the table; the
    // other columns after the code come from the step, so a rename there has to be made here too.
    addCodeEditProcedures(c, table,
        { fund, QStringLiteral("fund_src_name"), QStringLiteral("indep_flag"),
            QStringLiteral("code_use_flag"), QStringLiteral("remark"), QStringLiteral("resp_wkr") });
}

} // namespace server
