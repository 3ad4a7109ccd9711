// The number tables of holdings storage: what each property-number section is (its
// category, whether workers share it), who made it; the highest book serial of each class
// number.

#include "server/Catalog.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    ColumnDef textColumn(const char *name, int size)
    {
        return ColumnDef { QString::fromLatin1(name), ColType::Text, size, 0, false, {} };
    }

    // INSERT_SEC_MAX_NUMBER(section, category, start, end, shared, remark, worker)
    bool insertSection(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("INSERT INTO section_max_number (section_code,class_type_code,MIN_PROP_NO,"
                           "MAX_PROP_NO,share_flag,remark,resp_wkr) VALUES (?,?,?,?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4), call.text(5),
                call.text(6) });
    }

    // UPDATE02_SEC_MAX_NUMBER(section, start, end, shared, remark, worker)
    bool updateSection(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("UPDATE section_max_number SET MIN_PROP_NO=?,MAX_PROP_NO=?,share_flag=?,"
                           "remark=?,resp_wkr=? WHERE section_code=?"),
            { call.text(1), call.text(2), call.text(3), call.text(4), call.text(5), call.text(0) });
    }

    // DELETE01_SEC_MAX_NUMBER(section): the section goes with its assignments; the numbers
    // it handed out stay in the category's pool without a section, so that no later
    // section gives them out again.
    bool deleteSection(ProcContext &call)
    {
        const QVariantList section { call.text(0) };
        return call.exec(QStringLiteral("DELETE FROM section_wkr WHERE SECTION_CODE=?"), section)
            && call.exec(
                QStringLiteral("UPDATE RECYCLE_SECTION SET SECTION_CODE=NULL WHERE SECTION_CODE=?"), section)
            && call.exec(QStringLiteral("DELETE FROM section_max_number WHERE section_code=?"), section);
    }

    // A library without class groups keeps the group of its rows blank: the group is part
    // of the key, which holds no NULL.
    QString groupOf(const ProcContext &call, int i)
    {
        const QString g = call.text(i).trimmed();
        return g.isEmpty() ? QStringLiteral(" ") : g;
    }

    // INSERT_max_class_serial(doc type, scheme, class, prefix, highest, postfix, group)
    bool insertClassSerial(ProcContext &call)
    {
        return call.exec(
            QStringLiteral("INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,class_prefix,"
                           "max_serial,postfix,grp_code) VALUES (?,?,?,?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4), call.text(5),
                groupOf(call, 6) });
    }

    // The update of a row whose highest number has changed since the caller read it.
    constexpr int kStaleClassSerial = 20151;

    // UPDATE01_max_class_serial(doc type, scheme, class, prefix, highest as read, new
    // highest, postfix, group): changes the row only while it holds the highest number as
    // the caller read it, so that a serial taken meanwhile is never written over.
    bool updateClassSerial(ProcContext &call)
    {
        const QString where = QStringLiteral(
            " WHERE doc_type_code=? AND cls_id=? AND cls_no=? AND grp_code=? AND max_serial=?");
        const QVariantList key { call.text(0), call.text(1), call.text(2), groupOf(call, 7), call.text(4) };
        auto rs = call.db.openResultSet(QStringLiteral("SELECT count(*) FROM max_class_serial") + where, key);
        if (!rs)
            return false;
        if (rs->rowCount() == 0 || rs->value(0, 0).toInt() == 0)
            return call.fail(kStaleClassSerial, QStringLiteral("分类号最大号已被修改"));
        QVariantList values { call.text(5), call.text(6) };
        values += key;
        return call.exec(
            QStringLiteral("UPDATE max_class_serial SET max_serial=?,postfix=?") + where, values);
    }

    // DELETE01_max_class_serial(doc type, scheme, class, group)
    bool deleteClassSerial(ProcContext &call)
    {
        return call.exec(QStringLiteral("DELETE FROM max_class_serial WHERE doc_type_code=? AND cls_id=? AND "
                                        "cls_no=? AND grp_code=?"),
            { call.text(0), call.text(1), call.text(2), groupOf(call, 3) });
    }

    // insert_call_no_lst(call number, scheme, lending grade, circulation type, record, and six
    // counters kept by circulation, all 0 for a new number)
    bool insertCallNo(ProcContext &call)
    {
        return call.exec(QStringLiteral("INSERT INTO call_no_lst (call_no,cls_id,lend_grd,circ_type_code,"
                                        "marc_rec_no) VALUES (?,?,?,?,?)"),
            { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4) });
    }

} // namespace

void addStorageSchema(Catalog &c)
{
    const QString sections = QStringLiteral("section_max_number");
    c.step(15001, QStringLiteral("property-number sections: category, shared flag, remark, worker"))
        .addColumn(sections, textColumn("class_type_code", 2))
        .addColumn(sections, textColumn("share_flag", 1))
        .addColumn(sections, textColumn("remark", 20))
        .addColumn(sections, textColumn("resp_wkr", 20))
        .addColumn(QStringLiteral("section_wkr"), textColumn("resp_wkr", 20))
        .index(
            sections, { QStringLiteral("IDX_SEC_MAX_NUMBER_CLASS"), { QStringLiteral("class_type_code") } })
        .index(QStringLiteral("section_wkr"),
            { QStringLiteral("IDX_SECTION_WKR_SECTION"), { QStringLiteral("SECTION_CODE") } });

    // The group is part of the key; a library without class groups keeps it empty.
    c.step(15002, QStringLiteral("class-number serials: max_class_serial"))
        .table(TableDef(QStringLiteral("max_class_serial"))
                   .text(QStringLiteral("doc_type_code"), 2)
                   .notNull()
                   .text(QStringLiteral("cls_id"), 10)
                   .notNull()
                   .text(QStringLiteral("cls_no"), 40)
                   .notNull()
                   .text(QStringLiteral("grp_code"), 10)
                   .notNull()
                   .text(QStringLiteral("class_prefix"), 20)
                   .text(QStringLiteral("max_serial"), 20)
                   .text(QStringLiteral("postfix"), 20)
                   .primaryKey(QStringLiteral("PK_MAX_CLASS_SERIAL"),
                       { QStringLiteral("doc_type_code"), QStringLiteral("cls_id"), QStringLiteral("cls_no"),
                           QStringLiteral("grp_code") }));

    // Store batches of the two storage windows (check_type 0 bound volumes, 1 single issues).
    // The key keeps a number saved at once on two workstations from being stored twice.
    c.step(17010, QStringLiteral("store batches: m_peri_check_acct"))
        .table(TableDef(QStringLiteral("m_peri_check_acct"))
                   .text(QStringLiteral("peri_batch_no"), 10)
                   .notNull()
                   .text(QStringLiteral("class_type_code"), 2)
                   .text(QStringLiteral("peri_batch_date"), 19)
                   .text(QStringLiteral("resp_wkr"), 20)
                   .text(QStringLiteral("remark"), 200)
                   .integer(QStringLiteral("check_type"))
                   .primaryKey(QStringLiteral("PK_M_PERI_CHECK_ACCT"), { QStringLiteral("peri_batch_no") }))
        // the book side's accession batches: a store batch number must differ from theirs
        .table(TableDef(QStringLiteral("check_acct"))
                   .text(QStringLiteral("chk_batch_no"), 20)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_CHECK_ACCT"), { QStringLiteral("chk_batch_no") }));

    // The cataloguing workspaces of the wider system and the records placed in them.
    c.step(17011, QStringLiteral("cataloguing workspaces: workspace, workspace_detl"))
        .table(TableDef(QStringLiteral("workspace"))
                   .text(QStringLiteral("cata_no"), 40)
                   .notNull()
                   .text(QStringLiteral("resp_wkr"), 20)
                   .text(QStringLiteral("create_date"), 19)
                   .text(QStringLiteral("share_flag"), 1)
                   .primaryKey(QStringLiteral("PK_WORKSPACE"), { QStringLiteral("cata_no") }))
        .table(TableDef(QStringLiteral("workspace_detl"))
                   .text(QStringLiteral("cata_no"), 40)
                   .notNull()
                   .text(QStringLiteral("marc_rec_no"), 10)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_WORKSPACE_DETL"),
                       { QStringLiteral("cata_no"), QStringLiteral("marc_rec_no") }));

    // The bound-volume search of a binder's year.
    c.step(17012, QStringLiteral("bound volumes by year"))
        .index(QStringLiteral("m_peri_bind_detl"),
            { QStringLiteral("IDX_M_PERI_BIND_DETL_YEAR"), { QStringLiteral("bgn_end_year") } });

    // The author-number tables, kept by the library and empty at first, and the lending grades
    // and circulation types a call number is registered with, which circulation keeps; a new
    // database has one of each in use.
    c.step(17040, QStringLiteral("author numbers: auth_char, auth_fufen, cartable; lend_grd, circ_type_code"))
        .table(TableDef(QStringLiteral("auth_char"))
                   .text(QStringLiteral("chn_char"), 20)
                   .notNull()
                   .text(QStringLiteral("code_num"), 10)
                   .text(QStringLiteral("fufen_no"), 10)
                   .text(QStringLiteral("top_py"), 20)
                   .text(QStringLiteral("btm_py"), 20)
                   .index(QStringLiteral("IDX_AUTH_CHAR_CHN_CHAR"), { QStringLiteral("chn_char") }))
        .table(TableDef(QStringLiteral("auth_fufen"))
                   .text(QStringLiteral("fufen_no"), 10)
                   .notNull()
                   .text(QStringLiteral("NameType"), 1)
                   .notNull()
                   .text(QStringLiteral("inial"), 1)
                   .notNull()
                   .number(QStringLiteral("num"), 10, 2)
                   .index(QStringLiteral("IDX_AUTH_FUFEN_NO"),
                       { QStringLiteral("fufen_no"), QStringLiteral("NameType"), QStringLiteral("inial") }))
        .table(TableDef(QStringLiteral("cartable"))
                   .text(QStringLiteral("auth_name"), 40)
                   .notNull()
                   .text(QStringLiteral("auth_code"), 20)
                   .index(QStringLiteral("IDX_CARTABLE_AUTH_NAME"), { QStringLiteral("auth_name") }))
        .table(TableDef(QStringLiteral("lend_grd"))
                   .text(QStringLiteral("lend_grd"), 10)
                   .notNull()
                   .text(QStringLiteral("remark"), 40)
                   .text(QStringLiteral("code_use_flag"), 1)
                   .primaryKey(QStringLiteral("PK_LEND_GRD"), { QStringLiteral("lend_grd") }))
        .table(TableDef(QStringLiteral("circ_type_code"))
                   .text(QStringLiteral("circ_type_code"), 10)
                   .notNull()
                   .text(QStringLiteral("circ_type_name"), 40)
                   .text(QStringLiteral("code_use_flag"), 1)
                   .primaryKey(QStringLiteral("PK_CIRC_TYPE_CODE"), { QStringLiteral("circ_type_code") }))
        .run([](platform::Database &db) {
            return insertRows(db, QStringLiteral("lend_grd"), { "lend_grd", "remark", "code_use_flag" },
                       { { "1", "普通", "1" } })
                && insertRows(db, QStringLiteral("circ_type_code"),
                    { "circ_type_code", "circ_type_name", "code_use_flag" }, { { "1", "普通", "1" } });
        });

    c.procedure(QStringLiteral("insert_call_no_lst"), 11, insertCallNo, true);
    c.procedure(QStringLiteral("INSERT_SEC_MAX_NUMBER"), 7, insertSection, true);
    c.procedure(QStringLiteral("UPDATE02_SEC_MAX_NUMBER"), 6, updateSection, true);
    c.procedure(QStringLiteral("DELETE01_SEC_MAX_NUMBER"), 1, deleteSection);
    c.procedure(QStringLiteral("INSERT_max_class_serial"), 7, insertClassSerial, true);
    c.procedure(QStringLiteral("UPDATE01_max_class_serial"), 8, updateClassSerial);
    c.procedure(QStringLiteral("DELETE01_max_class_serial"), 4, deleteClassSerial, true);
}

} // namespace server
