// The distributors' editor procedures and the tables that refer to a distributor, the
// priority readers with their titles and notices, and the property-account categories.
// A code still referred to is refused by a named foreign key (the reporter's "in use"
// message), a repeated code by the table's named key.

#include "server/Catalog.h"
#include "server/schema/CodeEditProcedures.h"

namespace server {

namespace {

    // Sets up the tables around distributors and priority readers and registers the procedures
    // that edit distributors, readers, readers' titles and property-account categories. Most
    // statements are assembled once at registration and captured by the procedure's lambda, which
    // at call time only binds the arguments in placeholder order. Deleting a distributor relies on
    // the foreign keys declared here, whereas deleting a category counts the referring rows
    // itself. Both ways of changing a category's highest number go through raisedSerial, so
    // neither can lower it.
    constexpr int kPublisherReaderStep = 4100;

    const QString kPubl = QStringLiteral("publ_code");
    const QString kReader = QStringLiteral("prio_reader_code");
    const QString kRecNo = QStringLiteral("marc_rec_no");
    const QString kClass = QStringLiteral("class_type_code");

    // The publisher's columns in the order of the editor's first twelve arguments.
    const QStringList kPublisherColumns
        = { "publ_code", "publ_name", "publ_address", "publ_postcode", "publ_tele", "publ_fax", "publ_ftp",
              "url", "publ_email", "publ_acct_bank", "contact", "publ_acct_no" };

    // The order is shared: the widths in addPublisherReaderSchema are matched to these names by
    // position, and the first name is the key column.
    const QStringList kReaderColumns = { "prio_reader_code", "prio_reader_name", "prio_reader_addr",
        "postcode", "prio_reader_tele", "prio_reader_email" };

    // The range is half open: from 1 to 12 gives the eleven arguments 1 to 11.
    QVariantList textsOf(const ProcContext &call, int from, int to)
    {
        QVariantList values;
        for (int i = from; i < to; ++i)
            values << call.text(i);
        return values;
    }

    // A table that only refers to a distributor by its code.
    TableDef publisherReference(const char *table, const char *key, const QStringList &more = {})
    {
        // The code column has to match the distributor's key in publish_busi, so that table must
        // exist before this one is created. The extra columns are all nullable texts of 10
        // characters.
        TableDef t(QString::fromLatin1(table));
        t.text(kPubl, 10).notNull();
        for (const QString &c : more)
            t.text(c, 10);
        // The index lets the database find referring rows by distributor when one is deleted. Its
        // name comes from the table: order_record gives IDX_ORDER_RECORD_PUBL.
        return t.foreignKey(QString::fromLatin1(key), { kPubl }, QStringLiteral("publish_busi"))
            .index(QStringLiteral("IDX_") + QString::fromLatin1(table).toUpper() + QStringLiteral("_PUBL"),
                { kPubl });
    }

    // "column becomes ? unless it holds a larger serial already": serials are digit texts,
    // so the longer one is the larger. The placeholder is bound three times, then once more.
    QString raisedSerial(const QString &column)
    {
        // With 999 stored, 1000 is longer and replaces it; with 1000 stored, 999 is shorter and
        // the stored serial stays. At equal length the texts are compared, so 0118 does not
        // replace 0120. This holds while the serials of one category are padded alike, because
        // 00999 counts as larger than 1000. A NULL column takes the new serial at once.
        return QStringLiteral("CASE WHEN %1 IS NULL OR length(trim(%1))<length(trim(?)) OR "
                              "(length(trim(%1))=length(trim(?)) AND trim(%1)<trim(?)) THEN ? ELSE %1 END")
            .arg(column);
    }

    // One value for each placeholder of raisedSerial, in a row; a change to the number of
    // placeholders there must be made here too.
    QVariantList fourTimes(const QString &v)
    {
        return { v, v, v, v };
    }

    void addPublisherProcedures(Catalog &c)
    {
        QStringList marks;
        // The loop runs one past the twelve columns, giving thirteen marks: the last is for
        // publ_flag, which the list does not hold.
        for (qsizetype i = 0; i <= kPublisherColumns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert = QStringLiteral("INSERT INTO publish_busi (%1,publ_flag) VALUES (%2)")
                                   .arg(kPublisherColumns.join(u','), marks.join(u','));
        // arguments 14 and 15 are accepted and not stored
        c.procedure(
            QStringLiteral("insert_publish_busi"), 15,
            [insert](ProcContext &call) {
                // Arguments 0 to 11 follow the column list, and argument 12 becomes publ_flag, cut
                // to a whole number and bound as text.
                QVariantList values = textsOf(call, 0, 12);
                values << QString::number(int(call.number(12)));
                return call.exec(insert, values);
            },
            true);
        QStringList sets;
        // Starting at 1 leaves the code out of the SET list, since it identifies the row.
        // publ_flag is not in the list either, so an update keeps both.
        for (qsizetype i = 1; i < kPublisherColumns.size(); ++i)
            sets << kPublisherColumns[i] + QStringLiteral("=?");
        const QString update
            = QStringLiteral("UPDATE publish_busi SET %1 WHERE publ_code=?").arg(sets.join(u','));
        c.procedure(
            QStringLiteral("update01_publish_busi"), 15,
            [update](ProcContext &call) {
                // The eleven changed columns come first and the code last, as the WHERE clause
                // ends the statement.
                QVariantList values = textsOf(call, 1, 12);
                values << call.text(0);
                return call.exec(update, values);
            },
            true);
        c.procedure(
            QStringLiteral("delete01_publish_busi"), 1,
            [](ProcContext &call) {
                // No count is made beforehand: the foreign keys from publisherReference refuse the
                // deletion while a row still refers to the code.
                return call.exec(
                    QStringLiteral("DELETE FROM publish_busi WHERE publ_code=?"), { call.text(0) });
            },
            true);
    }

    void addReaderTitleProcedures(Catalog &c)
    {
        c.procedure(
            QStringLiteral("insert_prio_read_lst"), 2,
            [](ProcContext &call) {
                return call.exec(
                    QStringLiteral("INSERT INTO prio_read_lst (prio_reader_code, marc_rec_no) VALUES (?,?)"),
                    { call.text(0), call.text(1) });
            },
            true);
        c.procedure(
            QStringLiteral("delete01_prio_read_lst"), 2,
            [](ProcContext &call) {
                // Reader and record number together are the table's key, so at most one row goes,
                // and the reader's other titles stay.
                return call.exec(
                    QStringLiteral("DELETE FROM prio_read_lst WHERE prio_reader_code=? AND marc_rec_no=?"),
                    { call.text(0), call.text(1) });
            },
            true);
    }

    void addCategoryProcedures(Catalog &c)
    {
        c.procedure(
            QStringLiteral("insert_max_number"), 7,
            [](ProcContext &call) {
                // The highest number is stored as given, since a new row has no earlier serial to
                // protect.
                return call.exec(
                    QStringLiteral("INSERT INTO max_number (class_type_code, class_type_name, prop_prefix, "
                                   "max_prop_no, check_batch_prefix, batch_serial_width, resp_wkr) "
                                   "VALUES (?,?,?,?,?,?,?)"),
                    { call.text(0), call.text(1), call.text(2), call.text(3), call.text(4),
                        int(call.number(5)), call.text(6) });
            },
            true);
        // The highest number comes back from the editor as it was read; numbers drawn since
        // on another station have raised it, so it is only ever raised here, in the one
        // statement that holds the row's lock.
        const QString update = QStringLiteral("UPDATE max_number SET class_type_name=?, prop_prefix=?, "
                                              "max_prop_no=%1, check_batch_prefix=?, batch_serial_width=?, "
                                              "resp_wkr=? WHERE class_type_code=?")
                                   .arg(raisedSerial(QStringLiteral("max_prop_no")));
        c.procedure(
            QStringLiteral("update02_max_number"), 7,
            [update](ProcContext &call) {
                // Ten values for ten placeholders: the name and prefix, the serial four times,
                // then the batch prefix, width and worker, and last the code for the WHERE clause.
                QVariantList values { call.text(1), call.text(2) };
                values << fourTimes(call.text(3));
                values << call.text(4) << int(call.number(5)) << call.text(6) << call.text(0);
                return call.exec(update, values);
            },
            true);
        // A category that workers draw numbers from, or whose numbers are in the pool, stays.
        c.procedure(QStringLiteral("DELETE01_MAX_NUMBER"), 1, [](ProcContext &call) {
            const QString code = call.text(0);
            for (const char *table : { "section_wkr", "RECYCLE_SECTION" }) {
                // The code is written into the query text, so each quote in it is doubled: A'B
                // becomes 'A''B'. Both parts are filled in by one arg call, so a %1 inside the
                // code is not replaced again.
                auto used = call.query(
                    QStringLiteral("SELECT count(*) FROM %1 WHERE CLASS_TYPE_CODE='%2'")
                        .arg(QString::fromLatin1(table), QString(code).replace(u'\'', QLatin1String("''"))));
                // A failed count ends the procedure before the DELETE, so a category is not
                // removed on an unknown answer.
                if (!used)
                    return false;
                // The constraint name is made from the table, such as MAX_NUMBER_IN_SECTION_WKR,
                // and tells which of the two still uses the category.
                if (used->value(0, 0).toInt() > 0)
                    return call.fail(2292,
                        QStringLiteral(
                            "integrity constraint (MAX_NUMBER_IN_%1) violated - child record found")
                            .arg(QString::fromLatin1(table).toUpper()));
            }
            return call.exec(QStringLiteral("DELETE FROM max_number WHERE class_type_code=?"), { code });
        });
        // A serial drawn for a category raises the category's highest number.
        c.procedure(
            QStringLiteral("UPDATE_MAX_PROP_NO"), 2,
            [](ProcContext &call) {
                // The serial is the second argument but fills the first four placeholders; the
                // category code is bound last.
                QVariantList values = fourTimes(call.text(1));
                values << call.text(0);
                return call.exec(
                    QStringLiteral("UPDATE max_number SET max_prop_no=%1 WHERE class_type_code=?")
                        .arg(raisedSerial(QStringLiteral("max_prop_no"))),
                    values);
            },
            true);
    }

} // namespace

void addPublisherReaderSchema(Catalog &c)
{
    TableDef readers(QStringLiteral("prio_reader"));
    // One width for each name in kReaderColumns, in the same order; a column added there needs a
    // width here, or the loop reads past the array.
    const int readerWidths[] = { 6, 20, 30, 10, 20, 50 };
    for (qsizetype i = 0; i < kReaderColumns.size(); ++i) {
        readers.text(kReaderColumns[i], readerWidths[i]);
        if (i == 0)
            readers.notNull();
    }
    readers.primaryKey(QStringLiteral("PK_PRIO_READER"), { kReader });

    // The order of the tables matters: prio_reader comes before prio_read_lst and
    // m_prio_read_noti, whose foreign keys refer to it. Those keys also keep a reader from being
    // deleted while titles or notices remain. Indexes on the record number and on section_wkr's
    // class are needed because the primary keys there begin with another column; the class index
    // serves the count in DELETE01_MAX_NUMBER.
    c.step(kPublisherReaderStep,
         QStringLiteral("distributor references, priority readers and their titles, category indexes"))
        .index(QStringLiteral("publish_busi"), { QStringLiteral("IDX_PUBLISH_BUSI_NAME"), { "publ_name" } })
        .index(QStringLiteral("publish_sort"),
            { QStringLiteral("IDX_PUBLISH_SORT_SEQ"), { "oper_type", "sequence" } })
        .table(publisherReference("peri_asord_cata", "FK_ASORD_CATA_PUBLISHER",
            { QStringLiteral("publ_year_month"), QStringLiteral("asord_end_date") })
                   .text(QStringLiteral("remark"), 100)
                   .text(QStringLiteral("resp_wkr"), 20)
                   .primaryKey(QStringLiteral("PK_ASORD_CATA"), { kPubl, QStringLiteral("publ_year_month") }))
        .table(publisherReference(
            "peri_ord_lst", "FK_PERI_ORD_LST_PUBLISHER", { QStringLiteral("peri_ord_year") }))
        .table(publisherReference("asord_cata", "FK_BOOK_ASORD_CATA_PUBLISHER"))
        .table(publisherReference("order_record", "FK_ORDER_RECORD_PUBLISHER"))
        .table(readers)
        .table(TableDef(QStringLiteral("prio_read_lst"))
                   .text(kReader, 6)
                   .notNull()
                   .text(kRecNo, 10)
                   .notNull()
                   .primaryKey(QStringLiteral("PK_PRIO_READ_LST"), { kReader, kRecNo })
                   .index(QStringLiteral("IDX_PRIO_READ_LST_REC"), { kRecNo })
                   .foreignKey(
                       QStringLiteral("FK_PRIO_LST_PRIO_RDR"), { kReader }, QStringLiteral("prio_reader")))
        .table(TableDef(QStringLiteral("m_prio_read_noti"))
                   .text(QStringLiteral("peri_id"), 10)
                   .notNull()
                   .text(QStringLiteral("location"), 10)
                   .text(kReader, 6)
                   .notNull()
                   .text(QStringLiteral("send_noti_date"), 10)
                   .foreignKey(
                       QStringLiteral("FK_PRIO_NOTI_PRIO_RDR"), { kReader }, QStringLiteral("prio_reader"))
                   .index(QStringLiteral("IDX_PRIO_NOTI_READER"), { kReader })
                   .index(QStringLiteral("IDX_PRIO_NOTI_PERI"), { QStringLiteral("peri_id") }))
        .index(QStringLiteral("section_wkr"), { QStringLiteral("IDX_SECTION_WKR_CLASS"), { kClass } });

    addPublisherProcedures(c);
    // The reader procedures get the same column list that built the table, so the two cannot drift
    // apart.
    addCodeEditProcedures(c, QStringLiteral("prio_reader"), kReaderColumns);
    addReaderTitleProcedures(c);
    addCategoryProcedures(c);
}

} // namespace server
