// Record storage of the MARC library: the header, text-row and index-row tables of
// the catalogue, subscription-catalogue and authority families, the classification
// rows, the index parameters with their start-up rows, the record-number counters,
// and the procedures the client calls to write and clear records and to draw numbers.

#include "server/Catalog.h"
#include "server/ServerClock.h"
#include "server/schema/StartupRows.h"

#include <algorithm>
#include <array>
#include <span>

namespace server {

namespace {

    // What differs between the three families.
    struct Family
    {
        QString header; // header table
        QString key; // record-number column
        QString data; // text-row table
        QString piece; // text columns: piece + "01" .. piece + "03"
        QString idx; // index-row table
        QString grp, code, cont; // index-row columns
        QString name; // procedure suffix
    };

    const Family kFamilies[3] = {
        { "marc", "marc_rec_no", "marc_data", "marc", "marc_idx", "marc_idx_grp", "marc_data_code",
            "marc_idx_cont", "Marc" },
        { "asord_marc", "asord_marc_rec_no", "asord_marc_data", "asord_marc", "asord_marc_idx",
            "asord_idx_grp", "asord_data_code", "asord_idx_cont", "AsordMarc" },
        { "au_marc", "au_marc_rec_no", "au_marc_data", "au_marc_", "au_marc_idx", "au_idx_grp",
            "au_data_code", "au_idx_cont", "AUMarc" },
    };

    // Text pieces hold up to 2000 display columns; the declared size above 2000 tells the
    // client that the columns hold Unicode text.
    constexpr int kPieceSize = 4000;

    TableDef dataTable(const Family &f)
    {
        return TableDef(f.data)
            .text(f.key, 10)
            .notNull()
            .integer(QStringLiteral("data_serial"))
            .notNull()
            .text(f.piece + QStringLiteral("01"), kPieceSize)
            .text(f.piece + QStringLiteral("02"), kPieceSize)
            .text(f.piece + QStringLiteral("03"), kPieceSize)
            .primaryKey(QStringLiteral("PK_") + f.data.toUpper(), { f.key, QStringLiteral("data_serial") });
    }

    TableDef idxTable(const Family &f)
    {
        return TableDef(f.idx)
            .text(f.key, 10)
            .notNull()
            .text(f.grp, 2)
            .notNull()
            .text(f.code, 4)
            .text(f.cont, 120)
            .index(QStringLiteral("IDX_") + f.idx.toUpper() + QStringLiteral("_CONT"), { f.grp, f.cont })
            .index(QStringLiteral("IDX_") + f.idx.toUpper() + QStringLiteral("_REC"), { f.key });
    }

    TableDef &briefColumns(TableDef &t)
    {
        return t.text(QStringLiteral("m_call_no"), 40)
            .text(QStringLiteral("m_title"), 100)
            .text(QStringLiteral("m_author"), 100)
            .text(QStringLiteral("m_publisher"), 100)
            .text(QStringLiteral("m_pub_year"), 20)
            .text(QStringLiteral("m_isbn"), 40);
    }

    // The number and codes every header starts with; the cataloguer and date columns
    // of the families that keep them.
    TableDef headerTable(const Family &f)
    {
        return TableDef(f.header)
            .text(f.key, 10)
            .notNull()
            .text(QStringLiteral("marc_type"), 1)
            .text(QStringLiteral("doc_type_code"), 2)
            .text(QStringLiteral("lang_code"), 3)
            .text(QStringLiteral("country_code"), 2);
    }

    TableDef &cataloguerColumns(TableDef &t)
    {
        return t.text(QStringLiteral("marc_use_flag"), 1)
            .text(QStringLiteral("cata_oper"), 20)
            .text(QStringLiteral("cata_date"), 10);
    }

    TableDef marcTable()
    {
        TableDef t = headerTable(kFamilies[0]);
        cataloguerColumns(t)
            .text(QStringLiteral("create_oper"), 20)
            .text(QStringLiteral("create_date"), 10)
            .text(QStringLiteral("opac_flag"), 1)
            .text(QStringLiteral("catalog_level"), 2);
        briefColumns(t)
            .text(QStringLiteral("pub_year"), 10)
            .primaryKey(QStringLiteral("PK_MARC"), { QStringLiteral("marc_rec_no") })
            .index(QStringLiteral("IDX_MARC_PUB_YEAR"), { QStringLiteral("pub_year") });
        return t;
    }

    TableDef asordMarcTable()
    {
        TableDef t = headerTable(kFamilies[1]);
        t.text(QStringLiteral("input_batch_no"), 20).text(QStringLiteral("input_date"), 10);
        briefColumns(t).primaryKey(QStringLiteral("PK_ASORD_MARC"), { QStringLiteral("asord_marc_rec_no") });
        return t;
    }

    TableDef auMarcTable()
    {
        TableDef t = headerTable(kFamilies[2]);
        return cataloguerColumns(t)
            .text(QStringLiteral("m_heading"), 80)
            .text(QStringLiteral("m_classno"), 40)
            .text(QStringLiteral("m_see"), 40)
            .text(QStringLiteral("m_seealso"), 40)
            .primaryKey(QStringLiteral("PK_AU_MARC"), { QStringLiteral("au_marc_rec_no") });
    }

    // --- procedures ------------------------------------------------------------

    // The statements of a family's procedures, written once.
    struct FamilySql
    {
        QString headerCount, insertText, insertIdx, idxHead, clearData, clearIdx, deleteHeader;
    };

    const FamilySql &sqlOf(const Family &f)
    {
        static const std::array<FamilySql, 3> all = [] {
            std::array<FamilySql, 3> made;
            for (int k = 0; k < 3; ++k) {
                const Family &g = kFamilies[k];
                const QString idxHead = QStringLiteral("INSERT INTO ") + g.idx + u'(' + g.key + u',' + g.grp
                    + u',' + g.code + u',' + g.cont + QStringLiteral(") ");
                made[k] = FamilySql {
                    QStringLiteral("SELECT count(*) FROM ") + g.header + QStringLiteral(" WHERE ") + g.key
                        + QStringLiteral("=?"),
                    QStringLiteral("INSERT INTO ") + g.data + u'(' + g.key + QStringLiteral(",data_serial,")
                        + g.piece + QStringLiteral("01,") + g.piece + QStringLiteral("02,") + g.piece
                        + QStringLiteral("03) VALUES (?,?,?,?,?)"),
                    idxHead + QStringLiteral("VALUES (?,?,?,?)"),
                    idxHead,
                    QStringLiteral("DELETE FROM ") + g.data + QStringLiteral(" WHERE ") + g.key
                        + QStringLiteral("=?"),
                    QStringLiteral("DELETE FROM ") + g.idx + QStringLiteral(" WHERE ") + g.key
                        + QStringLiteral("=?"),
                    QStringLiteral("DELETE FROM ") + g.header + QStringLiteral(" WHERE ") + g.key
                        + QStringLiteral("=?"),
                };
            }
            return made;
        }();
        return all[&f - kFamilies];
    }

    // An argument as a text value (NULL stays NULL); one that is a text already is
    // handed on as it is.
    QVariant textValue(const ProcContext &call, int i)
    {
        if (i < call.args.size() && call.args[i].typeId() == QMetaType::QString)
            return call.args[i];
        return call.isNull(i) ? QVariant() : QVariant(call.text(i));
    }

    QVariantList texts(const ProcContext &call, std::initializer_list<int> indexes)
    {
        QVariantList values;
        values.reserve(qsizetype(indexes.size()));
        for (int i : indexes)
            values << textValue(call, i);
        return values;
    }

    bool headerExists(ProcContext &call, const Family &f, const QString &recNo, bool *exists)
    {
        auto rs = call.db.openResultSet(sqlOf(f).headerCount, { recNo });
        if (!rs)
            return false;
        *exists = rs->value(0, 0).toInt() > 0;
        return true;
    }

    // An update names a stored record; an insert a new one with a number (the key
    // refuses a number already stored).
    bool checkHeader(ProcContext &call, const Family &f, bool update)
    {
        const QString recNo = call.text(0);
        if (recNo.isEmpty())
            return call.fail(20101, QStringLiteral("a MARC record needs a record number"));
        if (!update)
            return true;
        bool exists = false;
        if (!headerExists(call, f, recNo, &exists))
            return false;
        if (!exists)
            return call.fail(20102, QStringLiteral("MARC record %1 does not exist").arg(recNo));
        return true;
    }

    // Arguments: number, doc type, use flag, MARC type, worker, date, language, country,
    // OPAC flag, cataloguing level.
    bool insertMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[0], false)
            && call.exec(QStringLiteral("INSERT INTO marc (marc_rec_no,doc_type_code,marc_use_flag,marc_type,"
                                        "cata_oper,cata_date,create_oper,create_date,lang_code,country_code,"
                                        "opac_flag,catalog_level) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                texts(call, { 0, 1, 2, 3, 4, 5, 4, 5, 6, 7, 8, 9 }));
    }

    bool updateMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[0], true)
            && call.exec(
                QStringLiteral("UPDATE marc SET doc_type_code=?,marc_use_flag=?,marc_type=?,cata_oper=?,"
                               "cata_date=?,lang_code=?,country_code=?,opac_flag=?,catalog_level=? "
                               "WHERE marc_rec_no=?"),
                texts(call, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0 }));
    }

    // Arguments: number, doc type, language, country, MARC type, batch, date.
    bool insertAsordMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[1], false)
            && call.exec(
                QStringLiteral("INSERT INTO asord_marc (asord_marc_rec_no,doc_type_code,lang_code,"
                               "country_code,marc_type,input_batch_no,input_date) VALUES (?,?,?,?,?,?,?)"),
                texts(call, { 0, 1, 2, 3, 4, 5, 6 }));
    }

    // NULL for batch or date keeps the stored value.
    bool updateAsordMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[1], true)
            && call.exec(QStringLiteral("UPDATE asord_marc SET doc_type_code=?,lang_code=?,country_code=?,"
                                        "marc_type=?,input_batch_no=coalesce(?,input_batch_no),"
                                        "input_date=coalesce(?,input_date) WHERE asord_marc_rec_no=?"),
                texts(call, { 1, 2, 3, 4, 5, 6, 0 }));
    }

    // Arguments: number, doc type, use flag, MARC type, language, country, worker, date.
    bool insertAuMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[2], false)
            && call.exec(
                QStringLiteral("INSERT INTO au_marc (au_marc_rec_no,doc_type_code,marc_use_flag,marc_type,"
                               "lang_code,country_code,cata_oper,cata_date) VALUES (?,?,?,?,?,?,?,?)"),
                texts(call, { 0, 1, 2, 3, 4, 5, 6, 7 }));
    }

    bool updateAuMarc(ProcContext &call)
    {
        return checkHeader(call, kFamilies[2], true)
            && call.exec(
                QStringLiteral("UPDATE au_marc SET doc_type_code=?,marc_use_flag=?,marc_type=?,lang_code=?,"
                               "country_code=?,cata_oper=?,cata_date=? WHERE au_marc_rec_no=?"),
                texts(call, { 1, 2, 3, 4, 5, 6, 7, 0 }));
    }

    // Text rows, index rows and classification rows of the record; the header stays.
    bool clearRecord(ProcContext &call, const Family &f)
    {
        const QVariantList recNo = texts(call, { 0 });
        return call.exec(sqlOf(f).clearData, recNo) && call.exec(sqlOf(f).clearIdx, recNo)
            && call.exec(QStringLiteral("DELETE FROM lc_class WHERE marc_rec_no=?"), recNo);
    }

    bool deleteWholeRecord(ProcContext &call, const Family &f)
    {
        return clearRecord(call, f) && call.exec(sqlOf(f).deleteHeader, texts(call, { 0 }));
    }

    bool insertText(ProcContext &call, const Family &f)
    {
        return call.exec(sqlOf(f).insertText,
            { textValue(call, 0), int(call.number(1)), textValue(call, 2), textValue(call, 3),
                textValue(call, 4) });
    }

    bool insertIdx(ProcContext &call, const Family &f)
    {
        return call.exec(sqlOf(f).insertIdx, texts(call, { 0, 1, 2, 3 }));
    }

    // A length as toLongLong reads it; plain digits read here.
    qsizetype lengthOf(QStringView digits, bool *ok)
    {
        if (digits.size() > 12)
            return digits.toLongLong(ok);
        qsizetype n = 0;
        for (QChar c : digits) {
            if (c < u'0' || c > u'9')
                return digits.toLongLong(ok);
            n = n * 10 + (c.unicode() - u'0');
        }
        *ok = true;
        return n;
    }

    // Values packed as the client sends them: each as its length, a colon and itself.
    bool unpackValues(QStringView packed, QList<QStringView> *values)
    {
        values->reserve(96);
        for (qsizetype at = 0; at < packed.size();) {
            const qsizetype colon = packed.indexOf(u':', at);
            bool ok = false;
            const qsizetype length = colon > at ? lengthOf(packed.sliced(at, colon - at), &ok) : -1;
            if (!ok || length < 0 || length > packed.size() - colon - 1)
                return false;
            values->append(packed.sliced(colon + 1, length));
            at = colon + 1 + length;
        }
        return values->size() % 3 == 0;
    }

    constexpr qsizetype kRowsPerStatement = 64;

    // "head VALUES (?1,?2,?3,?4),(?1,?5,?6,?7),...": rows of the record numbered ?1.
    const QString &valuesInsert(const Family &f, qsizetype rows)
    {
        thread_local std::array<std::array<QString, kRowsPerStatement + 1>, 3> made;
        QString &sql = made[&f - kFamilies][rows];
        if (sql.isEmpty()) {
            sql = sqlOf(f).idxHead + QStringLiteral("VALUES ");
            for (qsizetype r = 0; r < rows; ++r)
                sql += (r ? QStringLiteral(",") : QString())
                    + QStringLiteral("(?1,?%1,?%2,?%3)").arg(3 * r + 2).arg(3 * r + 3).arg(3 * r + 4);
        }
        return sql;
    }

    // The index rows of a record in one statement (SQLite: one per 64 rows): group, code and key of each row
    // in turn; an empty value is stored as NULL.
    bool insertIdxRows(ProcContext &call, const Family &f)
    {
        const QString packed = call.text(1);
        QList<QStringView> v;
        if (!unpackValues(packed, &v))
            return call.fail(20104, QStringLiteral("the index rows are not group, code and key each"));
        if (v.isEmpty())
            return true;
        QVariantList values = texts(call, { 0 });
        if (call.db.engine() == platform::Engine::SQLite) {
            // Rows of one VALUES list, the record number bound once as ?1: one statement
            // text per row count, kept compiled like any other; the values bound in place.
            const auto insertAll = [&] {
                for (qsizetype first = 0; first < v.size(); first += 3 * kRowsPerStatement) {
                    const qsizetype end = std::min(v.size(), first + 3 * kRowsPerStatement);
                    if (!call.db.execute(valuesInsert(f, (end - first) / 3), values,
                            std::span<const QStringView>(v.constData() + first, size_t(end - first))))
                        return false;
                }
                return true;
            };
            // More than one statement: all of them or none.
            return v.size() <= 3 * kRowsPerStatement ? insertAll() : call.db.atomically(insertAll);
        }
        // PostgreSQL: three arrays, each element quoted with its quotes and backslashes escaped.
        QString arrays[3];
        for (QString &a : arrays)
            a = u'{';
        for (qsizetype i = 0; i < v.size(); ++i) {
            QString &a = arrays[i % 3];
            if (a.size() > 1)
                a += u',';
            if (v[i].isEmpty()) {
                a += QStringLiteral("NULL");
                continue;
            }
            a += u'"';
            for (QChar c : v[i]) {
                if (c == u'"' || c == u'\\')
                    a += u'\\';
                a += c;
            }
            a += u'"';
        }
        for (QString &a : arrays)
            values << (a + u'}');
        return call.exec(sqlOf(f).idxHead
                + QStringLiteral("SELECT ?, g, c, k FROM unnest(?::varchar[], ?::varchar[], ?::varchar[]) "
                                 "WITH ORDINALITY AS t(g, c, k, n) ORDER BY n"),
            values);
    }

    // One counter row per family, raised and read by one statement on the counter session:
    // on PostgreSQL in a short transaction of its own, whose row lock ends with the drawing,
    // so that an import drawing in its long transaction keeps no other workstation waiting;
    // a number drawn by a save that then fails is used up. On SQLite inside the caller's
    // transaction, whose writer lock serialises the drawers anyway. Either way no number is
    // handed out twice. The counter raised by count; the last number drawn goes into
    // argument out, and with withClock the server's clock, read by the same statement,
    // into argument out + 1.
    bool raiseCounter(ProcContext &call, int family, qlonglong count, int out, bool withClock = false)
    {
        static const QString plain = QStringLiteral(
            "UPDATE marc_no_counter SET last_no=last_no+? WHERE marc_family=? RETURNING last_no");
        static const QString clocked[2] = { plain + u',' + serverNowExpression(platform::Engine::SQLite),
            plain + u',' + serverNowExpression(platform::Engine::PostgreSQL) };
        const QString &sql = !withClock                    ? plain
            : call.db.engine() == platform::Engine::SQLite ? clocked[0]
                                                           : clocked[1];
        QVariantList drawn;
        if (!call.db.executeCounter(sql, { count, family }, &drawn))
            return false;
        if (drawn.isEmpty() || drawn[0].isNull())
            return call.fail(20103, QStringLiteral("no record-number counter for family %1").arg(family));
        call.setOutput(out, QString::number(drawn[0].toLongLong()));
        if (withClock)
            call.setOutput(out + 1, drawn.value(1).toString());
        return true;
    }

    bool drawNumber(ProcContext &call, int family, bool withClock)
    {
        return raiseCounter(call, family, 1, 0, withClock);
    }

    // family, count, OUT last: count numbers at once, for a run that stores many records.
    bool drawNumbers(ProcContext &call)
    {
        const qlonglong count = qlonglong(call.number(1));
        if (count < 1)
            return call.fail(20104, QStringLiteral("numbers are drawn one or more at a time"));
        return raiseCounter(call, int(call.number(0)), count, 2);
    }

    // family, last, keep: the numbers after keep up to last, drawn and not used, go back to
    // the counter (on the session that draws them); only while last is still the last number
    // drawn, so that a number handed to someone since is never given out again.
    bool returnNumbers(ProcContext &call)
    {
        const qlonglong last = qlonglong(call.number(1)), keep = qlonglong(call.number(2));
        if (keep > last || keep < 0)
            return call.fail(
                20104, QStringLiteral("numbers up to %1 cannot go back to %2").arg(last).arg(keep));
        return call.db.executeCounter(
            QStringLiteral("UPDATE marc_no_counter SET last_no=? WHERE marc_family=? AND last_no=?"),
            { keep, int(call.number(0)), last }, nullptr);
    }

    // --- start-up rows ------------------------------------------------------------

    // Index groups (use type 0) and display groups (use type 1) of the four MARC kinds:
    // 0 CN MARC, 1 US MARC, 2 CN MARC authority, 3 US MARC authority. The display rows
    // are positional: row 1 title or heading, 2 author or see, 3 subject or see also,
    // 4 ISBN/ISSN or class number, 6 call number of a subscription record, 7 call
    // number, 8 publisher, 9 series, 10 year.
    const QList<QStringList> kIdxPara = {
        // kind, use, code, caption, stopword flag, field designations
        { "0", "0", "01", "记录号", "0", "001" },
        { "0", "0", "02", "题名", "1", "200a,200d,200e,200i,225a,517a,540a,541a" },
        { "0", "0", "03", "责任者", "0", "200f,200g,701a,702a,711a,712a" },
        { "0", "0", "04", "主题", "0", "606a,600a,601a,607a,610a" },
        { "0", "0", "05", "ISBN/ISSN", "0", "010a,011a" },
        { "0", "0", "06", "分类号", "0", "690a,692a,686a" },
        { "0", "0", "07", "出版者", "0", "210c" },
        { "0", "0", "08", "索书号", "0", "905d" },
        { "0", "0", "09", "丛编", "1", "225a,410a,461a,4611200a" },
        { "0", "0", "10", "出版年", "0", "210d" },
        { "0", "0", "11", "统一书刊号", "0", "091a" },
        { "0", "0", "12", "题名与责任者", "0", "200a+200f" },
        { "1", "0", "01", "Record number", "0", "001" },
        { "1", "0", "02", "Title", "1", "245a,246a,130a,240a,222a,210a,111a,8801245a" },
        { "1", "0", "03", "Author", "0", "100a,110a,111a,700a,710a" },
        { "1", "0", "04", "Subject", "0", "650a,600a,610a,651a" },
        { "1", "0", "05", "ISBN/ISSN", "0", "020a,022a" },
        { "1", "0", "06", "Class number", "0", "050a,082a,060a" },
        { "1", "0", "07", "Publisher", "0", "260b,264b" },
        { "1", "0", "08", "Call number", "0", "090a" },
        { "1", "0", "09", "Series", "1", "490a,440a,830a" },
        { "1", "0", "10", "Year", "0", "260c,264c" },
        { "2", "0", "01", "记录号", "0", "001" },
        { "2", "0", "02", "标目", "0", "200a,210a,215a,250a" },
        { "2", "0", "03", "参见", "0", "400a,410a,500a,510a" },
        { "2", "0", "06", "分类号", "0", "686a,690a" },
        { "3", "0", "01", "Record number", "0", "001" },
        { "3", "0", "02", "Heading", "0", "100a,110a,111a,130a,150a,151a" },
        { "3", "0", "03", "See", "0", "400a,410a,450a,500a,510a,550a" },
        { "3", "0", "06", "Class number", "0", "053a" },

        { "0", "1", "00", "记录号", "0", "001" },
        { "0", "1", "01", "题名", "0", "200a" },
        { "0", "1", "02", "责任者", "0", "200f,701a,711a,702a" },
        { "0", "1", "03", "主题", "0", "606a" },
        { "0", "1", "04", "ISBN/ISSN", "0", "010a,011a" },
        { "0", "1", "05", "分类号", "0", "690a" },
        { "0", "1", "06", "订购索书号", "0", "905d,690a" },
        { "0", "1", "07", "索书号", "0", "905d" },
        { "0", "1", "08", "出版者", "0", "210c" },
        { "0", "1", "09", "丛编", "0", "225a" },
        { "0", "1", "10", "出版年", "0", "210d" },
        { "1", "1", "00", "Record number", "0", "001" },
        { "1", "1", "01", "Title", "0", "245a" },
        { "1", "1", "02", "Author", "0", "100a,110a,111a,245c" },
        { "1", "1", "03", "Subject", "0", "650a" },
        { "1", "1", "04", "ISBN/ISSN", "0", "020a,022a" },
        { "1", "1", "05", "Class number", "0", "050a,082a" },
        { "1", "1", "06", "Order call number", "0", "090a,050a" },
        { "1", "1", "07", "Call number", "0", "090a" },
        { "1", "1", "08", "Publisher", "0", "260b,264b" },
        { "1", "1", "09", "Series", "0", "490a" },
        { "1", "1", "10", "Year", "0", "260c,264c" },
        { "2", "1", "00", "记录号", "0", "001" },
        { "2", "1", "01", "标目", "0", "200a,210a,215a,250a" },
        { "2", "1", "02", "参见", "0", "400a,410a" },
        { "2", "1", "03", "相关参见", "0", "500a,510a" },
        { "2", "1", "04", "分类号", "0", "686a,690a" },
        { "3", "1", "00", "Record number", "0", "001" },
        { "3", "1", "01", "Heading", "0", "100a,110a,111a,130a,150a,151a" },
        { "3", "1", "02", "See", "0", "400a,410a,450a" },
        { "3", "1", "03", "See also", "0", "500a,510a,550a" },
        { "3", "1", "04", "Class number", "0", "053a" },

        // Initials keys: the groups that get them and the pattern (first letter of each word).
        { "0", "2", "03", "责任者", "0", "1111" },
        { "0", "2", "09", "丛编", "0", "1111" },
        { "1", "3", "02", "Title", "0", "1111" },
    };

    const QList<QStringList> kTitleField = {
        { "0", "1", "200a" },
        { "0", "2", "200e" },
        { "0", "3", "200h" },
        { "0", "4", "200i" },
        { "1", "1", "245a" },
        { "1", "2", "245b" },
        { "1", "3", "245n" },
        { "1", "4", "245p" },
    };

    bool fillIndexParameters(platform::Database &db)
    {
        return insertRows(db, QStringLiteral("marc_idx_para"),
                   { QStringLiteral("marc_type_id"), QStringLiteral("use_type"),
                       QStringLiteral("marc_idx_grp"), QStringLiteral("marc_idx_grp_name"),
                       QStringLiteral("stopword_flag"), QStringLiteral("marc_field") },
                   kIdxPara)
            && insertRows(db, QStringLiteral("title_field"),
                { QStringLiteral("marc_type_id"), QStringLiteral("serial"), QStringLiteral("marc_field") },
                kTitleField)
            && insertRows(db, QStringLiteral("marc_no_counter"),
                { QStringLiteral("marc_family"), QStringLiteral("last_no") },
                { { "0", "0" }, { "1", "0" }, { "2", "0" } });
    }

} // namespace

void addMarcStoreSchema(Catalog &c)
{
    Step &s
        = c.step(2100, QStringLiteral("MARC record storage, index rows, index parameters, record numbers"));
    s.table(marcTable()).table(asordMarcTable()).table(auMarcTable());
    for (const Family &f : kFamilies)
        s.table(dataTable(f)).table(idxTable(f));
    s.table(
         TableDef(QStringLiteral("lc_class"))
             .text(QStringLiteral("marc_rec_no"), 10)
             .notNull()
             .text(QStringLiteral("lc"), 100)
             .text(QStringLiteral("cls"), 10)
             .number(QStringLiteral("value"), 12, 4)
             .index(QStringLiteral("IDX_LC_CLASS_REC"), { QStringLiteral("marc_rec_no") })
             .index(QStringLiteral("IDX_LC_CLASS_CLS"), { QStringLiteral("cls"), QStringLiteral("value") }))
        .table(TableDef(QStringLiteral("marc_idx_para"))
                   .integer(QStringLiteral("marc_type_id"))
                   .notNull()
                   .integer(QStringLiteral("use_type"))
                   .notNull()
                   .text(QStringLiteral("marc_idx_grp"), 2)
                   .notNull()
                   .text(QStringLiteral("marc_idx_grp_name"), 40)
                   .integer(QStringLiteral("stopword_flag"))
                   .defaultTo(QStringLiteral("0"))
                   .text(QStringLiteral("marc_field"), 400)
                   .primaryKey(QStringLiteral("PK_MARC_IDX_PARA"),
                       { QStringLiteral("marc_type_id"), QStringLiteral("use_type"),
                           QStringLiteral("marc_idx_grp") }))
        .table(TableDef(QStringLiteral("title_field"))
                   .integer(QStringLiteral("marc_type_id"))
                   .notNull()
                   .integer(QStringLiteral("serial"))
                   .notNull()
                   .text(QStringLiteral("marc_field"), 10)
                   .primaryKey(QStringLiteral("PK_TITLE_FIELD"),
                       { QStringLiteral("marc_type_id"), QStringLiteral("serial") }))
        .table(TableDef(QStringLiteral("marc_no_counter"))
                   .integer(QStringLiteral("marc_family"))
                   .notNull()
                   .integer(QStringLiteral("last_no"))
                   .notNull()
                   .primaryKey(QStringLiteral("PK_MARC_NO_COUNTER"), { QStringLiteral("marc_family") }))
        .run(fillIndexParameters);

    // The order workspace's searches match the library records' index keys by prefix; on a
    // server whose collation is not "C" only an index of the pattern operators serves a LIKE
    // prefix.
    c.step(2101, QStringLiteral("MARC index rows: prefix searches on PostgreSQL"))
        .sql(platform::Engine::PostgreSQL,
            QStringLiteral("CREATE INDEX IDX_MARC_IDX_PATTERN ON marc_idx (marc_idx_grp, marc_idx_cont "
                           "text_pattern_ops)"));
    c.procedure(QStringLiteral("Insert_Marc"), 10, insertMarc, true);
    c.procedure(QStringLiteral("Update01_Marc"), 10, updateMarc);
    c.procedure(QStringLiteral("Insert_Asord_Marc"), 7, insertAsordMarc, true);
    c.procedure(QStringLiteral("Update01_Asord_Marc"), 7, updateAsordMarc);
    c.procedure(QStringLiteral("Insert_AU_Marc"), 8, insertAuMarc, true);
    c.procedure(QStringLiteral("Update01_AU_Marc"), 8, updateAuMarc);
    const QString clearNames[3] = { "BM_DeleteMarc", "BM_DeleteAsordMarc", "BM_DeleteAUMarc" };
    const QString wholeNames[3] = { "BM_DeleteWholeMarc", "BM_DeleteWholeAsordMarc", "BM_DeleteWholeAUMarc" };
    const QString textNames[3] = { "insert_marc_data", "insert_asord_marc_data", "insert_AU_marc_data" };
    const QString idxNames[3] = { "INSERT_MARC_IDX", "INSERT_asord_MARC_IDX", "INSERT_AU_MARC_IDX" };
    const QString idxRowsNames[3]
        = { "INSERT_MARC_IDX_ROWS", "INSERT_asord_MARC_IDX_ROWS", "INSERT_AU_MARC_IDX_ROWS" };
    const QString numberNames[3]
        = { "SP_reg_marc_number", "SP_reg_asord_marc_number", "SP_reg_au_marc_number" };
    const QString numberClockNames[3]
        = { "SP_reg_marc_number_clock", "SP_reg_asord_marc_number_clock", "SP_reg_au_marc_number_clock" };
    c.procedure(QStringLiteral("SP_reg_marc_numbers"), 3, drawNumbers, true);
    c.procedure(QStringLiteral("SP_return_marc_numbers"), 3, returnNumbers, true);
    for (int k = 0; k < 3; ++k) {
        const Family &f = kFamilies[k];
        c.procedure(clearNames[k], 1, [&f](ProcContext &call) { return clearRecord(call, f); });
        c.procedure(wholeNames[k], 1, [&f](ProcContext &call) { return deleteWholeRecord(call, f); });
        c.procedure(
            textNames[k], 5, [&f](ProcContext &call) { return insertText(call, f); }, true);
        c.procedure(
            idxNames[k], 4, [&f](ProcContext &call) { return insertIdx(call, f); }, true);
        c.procedure(
            idxRowsNames[k], 2, [&f](ProcContext &call) { return insertIdxRows(call, f); }, true);
        c.procedure(
            numberNames[k], 1, [k](ProcContext &call) { return drawNumber(call, k, false); }, true);
        c.procedure(
            numberClockNames[k], 2, [k](ProcContext &call) { return drawNumber(call, k, true); }, true);
    }
}

} // namespace server
