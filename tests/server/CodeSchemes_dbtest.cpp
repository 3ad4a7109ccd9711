// The codes that the program writes as fixed values have their rows in the code tables a
// new database starts with, and a database created with the earlier codes is moved over.

#include "foundation/ErrorState.h"
#include "foundation/LibDb.h"
#include "server/Server.h"
#include "support/DbFixture.h"

namespace {

class CodeSchemes : public DbTest
{
protected:
    static QString one(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString() << " " << sql.toStdString();
        return r.rowCount > 0 ? r.text(0, 0) : QStringLiteral("<none>");
    }
    static QStringList column(const QString &sql)
    {
        DbResult r;
        EXPECT_EQ(LIB_DB_Select(sql, r), 0) << g_strErrDesc.toStdString() << " " << sql.toStdString();
        QStringList v;
        for (int i = 0; i < r.rowCount; ++i)
            v << r.text(0, i) + u'=' + r.text(1, i);
        return v;
    }
    static void run(const QString &sql)
    {
        ASSERT_EQ(LIB_DB_Execute(sql), 0) << g_strErrDesc.toStdString() << " " << sql.toStdString();
    }
};

// Each code that an import, an order run, a gift run or the import target dialog writes or
// chooses by its value, with the table that must name it. (Book sizes are the library's own
// table, made in its editor without start-up rows: the size "001" that department-sheet
// orders are given is not among them.)
TEST_F(CodeSchemes, EveryFixedCodeTheProgramWritesHasItsRow)
{
    const struct
    {
        const char *table, *codeColumn, *nameColumn, *code, *writtenBy;
    } cases[] = {
        { "carrier_code", "carrier_code", "carrier_name", "001",
            "imports, order runs, bind and storage copies" },
        { "money_type", "money_code", "money_name", "0001", "order runs: an entry without a currency" },
        { "get_mode_code", "get_mode_code", "get_mode_name", "01", "order runs: purchase" },
        { "get_mode_code", "get_mode_code", "get_mode_name", "04", "gift run: exchange from CN" },
        { "get_mode_code", "get_mode_code", "get_mode_name", "05", "gift run: exchange from abroad" },
        { "get_mode_code", "get_mode_code", "get_mode_name", "06", "gift run: gift from abroad" },
        { "get_mode_code", "get_mode_code", "get_mode_name", "07", "gift run: gift from CN" },
        { "publ_freq", "publ_freq", "publ_freq_name", "f", "imports and order runs: monthly" },
        { "doc_type_code", "doc_type_code", "doc_type_name", "11", "import target dialog" },
        { "language_code", "lang_code", "lang_name", "CHI", "import target dialog; chi and CN MARC" },
        { "language_code", "lang_code", "lang_name", "ENG", "US MARC header without a language (eng)" },
        { "country_code", "country_code", "country_name", "CN", "import target dialog; CN MARC header" },
        { "country_code", "country_code", "country_name", "US", "US MARC header: a state's place code" },
        { "country_code", "country_code", "country_name", "CA", "US MARC header: a province's place code" },
        { "country_code", "country_code", "country_name", "UK", "US MARC header: a UK place code" },
        { "country_code", "country_code", "country_name", "AU", "US MARC header: an Australian place code" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.writtenBy);
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=%3")
                          .arg(QLatin1String(c.table), QLatin1String(c.codeColumn), LIB_SqlStr(c.code))),
            QStringLiteral("1"))
            << c.table << " " << c.code;
    }
    // where a currency is not chosen the first one in code order is taken: the library's own
    EXPECT_EQ(one(QStringLiteral("SELECT money_name FROM money_type ORDER BY money_code")),
        QStringLiteral("人民币"));
    EXPECT_EQ(one(QStringLiteral("SELECT carrier_name FROM carrier_code ORDER BY carrier_code")),
        QStringLiteral("印刷本"));
}

// A database as the earlier start-up data made it, with entries stored under those codes,
// a name the library changed and a code of its own, is brought up to date.
TEST_F(CodeSchemes, ADatabaseWithTheEarlierCodesIsMovedToTheSuitesCodes)
{
    for (const char *sql : {
             "DELETE FROM carrier_code",
             "DELETE FROM get_mode_code",
             "DELETE FROM money_type",
             "DELETE FROM country_code WHERE country_code IN ('UK','CA','AU')",
             "DELETE FROM LOG_TYPE WHERE LOG_TYPE IN ('50001','50002','50003','50004')",
         })
        run(QString::fromLatin1(sql));
    if (onPostgres())
        for (const char *table : { "money_type", "peri_asord_detl" })
            run(QStringLiteral("ALTER TABLE %1 ALTER COLUMN money_code TYPE varchar(3)")
                    .arg(QLatin1String(table)));
    for (const char *sql :
        {
            "INSERT INTO carrier_code (carrier_code, carrier_name, code_use_flag) VALUES ('01','印刷本','1'),"
            "('02','光碟','1'),('03','缩微品','1'),('04','电子版','1'),('09','网络版','1')",
            "INSERT INTO get_mode_code (get_mode_code, get_mode_name, code_use_flag) VALUES ('1','订购','1'),"
            "('2','赠送','1'),('3','交换','1'),('4','自采','1')",
            "INSERT INTO money_type (money_code, money_name) VALUES ('AUD','澳大利亚元'),('CAD','加拿大元'),"
            "('CHF','瑞士法郎'),('CNY','人民币'),('EUR','欧元'),('GBP','英镑'),('HKD','港元'),('JPY','日元'),"
            "('KRW','韩元'),('RUB','俄罗斯卢布'),('TWD','新台币'),('USD','美元')",
            "INSERT INTO publish_busi (publ_code, publ_name) VALUES ('P1','邮局')",
            "INSERT INTO peri_asord_cata (publ_code, publ_year_month) VALUES ('P1','202401')",
            // an imported entry already carried the carrier that did not exist then
            "INSERT INTO peri_asord_detl (publ_code, publ_year_month, asord_no, money_code, carrier_code) "
            "VALUES "
            "('P1','202401','A1','AUD','001'),('P1','202401','A2','CNY','01'),('P1','202401','A3','USD','02')"
            ","
            "('P1','202401','A4',NULL,'09')",
        })
        run(QString::fromUtf8(sql));
    for (int step : { 1125, 1141, 3101, 5001 })
        run(QStringLiteral("DELETE FROM sys_schema_step WHERE step_no=%1").arg(step));

    ASSERT_TRUE(server::upgradeSchema(*g_objOraDB)) << g_objOraDB->lastError().toStdString();

    EXPECT_EQ(
        column(QStringLiteral("SELECT carrier_code, carrier_name FROM carrier_code ORDER BY carrier_code")),
        (QStringList { "001=印刷本", "002=光碟", "003=缩微品", "004=电子版", "09=网络版" }))
        << "a name the library changed stays, a code of its own too";
    EXPECT_EQ(column(QStringLiteral("SELECT get_mode_code, get_mode_name FROM get_mode_code ORDER BY 1")),
        (QStringList {
            "01=订购", "02=自采", "03=缴送", "04=国内交换", "05=国外交换", "06=国外赠送", "07=国内赠送" }));
    const QStringList currencies
        = column(QStringLiteral("SELECT money_code, money_name FROM money_type ORDER BY money_code"));
    ASSERT_EQ(currencies.size(), 12);
    EXPECT_EQ(currencies.first(), QStringLiteral("0001=人民币"));
    EXPECT_TRUE(currencies.contains(QStringLiteral("0010=澳大利亚元")));
    EXPECT_EQ(column(QStringLiteral("SELECT asord_no, coalesce(money_code,'-') || ' ' || carrier_code FROM "
                                    "peri_asord_detl ORDER BY asord_no")),
        (QStringList { "A1=0010 001", "A2=0001 001", "A3=0002 002", "A4=- 09" }));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM country_code WHERE country_code IN ('UK','CA','AU')")),
        QStringLiteral("3"));
    EXPECT_EQ(one(QStringLiteral("SELECT LOG_NAME FROM LOG_TYPE WHERE LOG_TYPE='50004'")),
        QStringLiteral("转入征订目录"));
    // a four-character code fits where three did
    run(QStringLiteral("UPDATE peri_asord_detl SET money_code='0012' WHERE asord_no='A4'"));

    // moved once: nothing is renamed a second time
    ASSERT_TRUE(server::upgradeSchema(*g_objOraDB)) << g_objOraDB->lastError().toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM money_type")), QStringLiteral("12"));
}

} // namespace
