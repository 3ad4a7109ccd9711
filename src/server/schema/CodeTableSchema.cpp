// The library's shared code tables (statistics types, classification schemes and class
// groups, document types, carriers, acquisition modes, languages, countries, reader
// types, departments) with the rows a new library starts with.

#include "server/Catalog.h"
#include "server/schema/CodeSchemes.h"
#include "server/schema/StartupRows.h"

namespace server {

namespace {

    // Creates the shared code tables, fills them for a new library and brings older code rows to
    // the present codes. One helper builds the common shape of the tables, the first step creates
    // and fills them, and the later step renames or adds rows. Both steps draw carriers,
    // acquisition modes and the added countries from the same lists, so a new and an upgraded
    // database get the same codes for them. The fill must follow the creation of its tables, and
    // the upgrade works on rows already stored.
    constexpr int kCodeTableStep = 1120;
    constexpr int kCodeSchemeStep = 1125;

    // One name shared by the table definitions, the start-up rows and the upgrade's inserts, so
    // that these cannot drift apart.
    const QString kUseFlag = QStringLiteral("code_use_flag");

    // A code table of a key column, a name column and, where given, its use flag.
    TableDef codeTable(const QString &table, const QString &keyName, const QString &code, int codeWidth,
        const QString &name, bool useFlag)
    {
        // The definition is returned by value and the callers chain further columns onto it, so
        // those come after the name and the flag: classifica_code ends up as cls_id, cls_name,
        // code_use_flag, marc_field.
        TableDef t(table);
        t.text(code, codeWidth).notNull().text(name, 100);
        // The default is SQL text and carries its own quotes because the flag is a text column; a
        // row inserted without a flag gets '1'.
        if (useFlag)
            t.text(kUseFlag, 1).defaultTo(QStringLiteral("'1'"));
        t.primaryKey(keyName, { code });
        return t;
    }

    // The countries that the header of a US MARC record names by its 008 and that a first
    // library lacked.
    const QList<SchemeCode> &addedCountries()
    {
        // The old code and name are empty, so moveCodeTableToScheme renames nothing for these and
        // only adds the ones a table lacks. "UK" has the same name as the start-up row "GB"; both
        // rows stay, since only the code is the key.
        static const QList<SchemeCode> codes { { "UK", "英国", {}, {} }, { "CA", "加拿大", {}, {} },
            { "AU", "澳大利亚", {}, {} } };
        return codes;
    }

    // The inserts are joined by &&, so the first one that fails ends the fill and its false is the
    // result of the step's run. Statistics types and class groups get no rows here.
    bool fillCodeTables(platform::Database &db)
    {
        const QString flag = kUseFlag;
        // Each row lists its texts in the order of the column list before it, the flag last. For
        // the scheme tables schemeRows appends the flag, so the first carrier becomes "001",
        // "印刷本", "1". The department row has just two texts because that table was created without
        // a flag.
        return insertRows(db, QStringLiteral("doc_type_code"),
                   { QStringLiteral("doc_type_code"), QStringLiteral("doc_type_name"),
                       QStringLiteral("doc_type_prop"), QStringLiteral("doc_type_sort"), flag },
                   {
                       { "01", "中文图书", "0", "01", "1" },
                       { "02", "西文图书", "0", "02", "1" },
                       { "11", "中文期刊", "1", "11", "1" },
                       { "12", "西文期刊", "1", "12", "1" },
                       { "13", "日文期刊", "1", "13", "1" },
                       { "14", "俄文期刊", "1", "14", "1" },
                       { "15", "中文报纸", "1", "15", "1" },
                       { "16", "西文报纸", "1", "16", "1" },
                   })
            && insertRows(db, QStringLiteral("carrier_code"),
                { QStringLiteral("carrier_code"), QStringLiteral("carrier_name"), flag },
                schemeRows(carrierScheme(), { "1" }))
            && insertRows(db, QStringLiteral("get_mode_code"),
                { QStringLiteral("get_mode_code"), QStringLiteral("get_mode_name"), flag },
                schemeRows(getModeScheme(), { "1" }))
            && insertRows(db, QStringLiteral("language_code"),
                { QStringLiteral("lang_code"), QStringLiteral("lang_name"), flag },
                {
                    { "CHI", "中文", "1" },
                    { "ENG", "英文", "1" },
                    { "JPN", "日文", "1" },
                    { "RUS", "俄文", "1" },
                    { "GER", "德文", "1" },
                    { "FRE", "法文", "1" },
                })
            && insertRows(db, QStringLiteral("country_code"),
                { QStringLiteral("country_code"), QStringLiteral("country_name"), flag },
                QList<QStringList> {
                    { "CN", "中国", "1" },
                    { "US", "美国", "1" },
                    { "GB", "英国", "1" },
                    { "JP", "日本", "1" },
                    { "DE", "德国", "1" },
                    { "FR", "法国", "1" },
                    { "RU", "俄罗斯", "1" },
                } + schemeRows(addedCountries(), { "1" }))
            && insertRows(db, QStringLiteral("classifica_code"),
                { QStringLiteral("cls_id"), QStringLiteral("cls_name"), QStringLiteral("marc_field"), flag },
                {
                    { "1", "中国图书馆分类法", "690a", "1" },
                    { "2", "中国科学院图书馆图书分类法", "692a", "1" },
                    { "3", "中国人民大学图书馆图书分类法", "694a", "1" },
                })
            && insertRows(db, QStringLiteral("reader_type"),
                { QStringLiteral("redr_type_code"), QStringLiteral("redr_type_name"), flag },
                { { "01", "普通读者", "1" } })
            && insertRows(db, QStringLiteral("department"),
                { QStringLiteral("dep_id"), QStringLiteral("dep_name") }, { { "01", "期刊部" } });
    }

} // namespace

void addCodeTableSchema(Catalog &c)
{
    // The code widths bound what the start-up rows may hold: document types and countries have 2
    // characters, languages 3, the other codes 10. A longer code in a scheme list needs a wider
    // column first.
    c.step(kCodeTableStep, QStringLiteral("shared code tables"))
        .table(codeTable(QStringLiteral("stat_type_code"), QStringLiteral("PK_STAT_TYPE_CODE"),
            QStringLiteral("stat_type_code"), 10, QStringLiteral("stat_type_name"), false))
        .table(codeTable(QStringLiteral("classifica_code"), QStringLiteral("PK_CLASSIFICA_CODE"),
            QStringLiteral("cls_id"), 10, QStringLiteral("cls_name"), true)
                   .text(QStringLiteral("marc_field"), 40))
        .table(codeTable(QStringLiteral("cls_group"), QStringLiteral("PK_CLS_GROUP"),
            QStringLiteral("grp_code"), 10, QStringLiteral("grp_name"), false))
        .table(codeTable(QStringLiteral("doc_type_code"), QStringLiteral("PK_DOC_TYPE_CODE"),
            QStringLiteral("doc_type_code"), 2, QStringLiteral("doc_type_name"), true)
                   .integer(QStringLiteral("doc_type_prop"))
                   .defaultTo(QStringLiteral("0"))
                   .text(QStringLiteral("doc_type_sort"), 10))
        .table(codeTable(QStringLiteral("carrier_code"), QStringLiteral("PK_CARRIER_CODE"),
            QStringLiteral("carrier_code"), 10, QStringLiteral("carrier_name"), true))
        .table(codeTable(QStringLiteral("get_mode_code"), QStringLiteral("PK_GET_MODE_CODE"),
            QStringLiteral("get_mode_code"), 10, QStringLiteral("get_mode_name"), true))
        .table(codeTable(QStringLiteral("language_code"), QStringLiteral("PK_LANGUAGE_CODE"),
            QStringLiteral("lang_code"), 3, QStringLiteral("lang_name"), true))
        .table(codeTable(QStringLiteral("country_code"), QStringLiteral("PK_COUNTRY_CODE"),
            QStringLiteral("country_code"), 2, QStringLiteral("country_name"), true))
        // Not PK_READER...: the error reporter reserves that prefix for the readers' keys.
        .table(codeTable(QStringLiteral("reader_type"), QStringLiteral("PK_REDR_TYPE"),
            QStringLiteral("redr_type_code"), 10, QStringLiteral("redr_type_name"), true))
        .table(codeTable(QStringLiteral("department"), QStringLiteral("PK_DEPARTMENT"),
            QStringLiteral("dep_id"), 10, QStringLiteral("dep_name"), false))
        .run(fillCodeTables);
    // Databases created with carriers "01" to "04" and acquisition modes "1" to "4"; the
    // place codes that a US MARC record's 008 gives and the countries lacked.
    c.step(kCodeSchemeStep,
         QStringLiteral("carrier and acquisition-mode codes of the suite; countries UK, CA, AU"))
        .run([](platform::Database &db) {
            // The flag column is passed as the extra column with "1" as its text, so rows added by
            // the upgrade are marked like the start-up rows. Rows that are only renamed keep the
            // flag they had.
            const QString flag = kUseFlag;
            // Mode "3" becomes "04", and its name turns from "交换" into "国内交换" only if the library
            // had not changed it; if "04" exists already, the row "3" stays as it is. Modes
            // without an old code, such as "03", are then inserted where missing. No old code in
            // these lists is also a new code, so a row moves at most once and the order of the
            // list does not matter. Where all the new codes are present and no old ones remain,
            // nothing changes. A failed table stops the ones after it.
            return moveCodeTableToScheme(db, QStringLiteral("carrier_code"), QStringLiteral("carrier_code"),
                       QStringLiteral("carrier_name"), carrierScheme(), { flag }, { "1" })
                && moveCodeTableToScheme(db, QStringLiteral("get_mode_code"), QStringLiteral("get_mode_code"),
                    QStringLiteral("get_mode_name"), getModeScheme(), { flag }, { "1" })
                && moveCodeTableToScheme(db, QStringLiteral("country_code"), QStringLiteral("country_code"),
                    QStringLiteral("country_name"), addedCountries(), { flag }, { "1" });
        });
}

} // namespace server
