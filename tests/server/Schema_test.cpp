/*
 * Checks how one table definition becomes DDL for PostgreSQL and for SQLite, how its constraints
 * are registered by name, and how values are cut to a column's width. A definition is built by
 * chained calls, where notNull applies to the column added just before it.
 */
#include "server/Schema.h"

#include <gtest/gtest.h>

using server::TableDef;

TEST(SchemaDdl, KeysAndForeignKeysPerEngine)
{
    const TableDef t = TableDef("c")
                           .text("id", 10)
                           .text("p", 10)
                           .number("amount", 12, 2)
                           .notNull()
                           .primaryKey("PK_C", { "id" })
                           .unique("UK_C_AMOUNT", { "amount" })
                           .foreignKey("C_REF_P", { "p" }, "par", { "code" });
    const QStringList pg = server::createTableSql(t, platform::Engine::PostgreSQL);
    EXPECT_EQ(pg[0],
        "CREATE TABLE c (id varchar(10) NOT NULL, p varchar(10), amount numeric(12,2) NOT NULL, "
        "CONSTRAINT pk_c PRIMARY KEY (id), CONSTRAINT uk_c_amount UNIQUE (amount), "
        "CONSTRAINT c_ref_p FOREIGN KEY (p) REFERENCES par (code))");
    // The index on the referencing column is a statement of its own, named ix_ plus the name of
    // the foreign key.
    EXPECT_TRUE(pg.contains("CREATE INDEX ix_c_ref_p ON c (p)"));
    // For SQLite the reference is kept by four triggers instead of a FOREIGN KEY clause, and the
    // unique key becomes a unique index. Two of the statements carry the error for a parent that
    // still has children.
    const QStringList lite = server::createTableSql(t, platform::Engine::SQLite);
    EXPECT_FALSE(lite[0].contains("FOREIGN KEY"));
    EXPECT_TRUE(lite.contains("CREATE UNIQUE INDEX uk_c_amount ON c (amount)"));
    EXPECT_EQ(lite.filter("CREATE TRIGGER c_ref_p_").size(), 4);
    EXPECT_EQ(
        lite.filter("ORA-02292: integrity constraint (SERIALS.C_REF_P) violated - child record found").size(),
        2);

    platform::ConstraintRegistry reg;
    server::registerConstraints(t, reg);
    // Table and column names match in any letter case, and the key's name comes back as declared.
    // Column p has a foreign key but no unique one, so its answer is empty.
    EXPECT_EQ(reg.keyName("C", { "ID" }), "PK_C");
    EXPECT_EQ(reg.keyName("c", { "amount" }), "UK_C_AMOUNT");
    EXPECT_EQ(reg.keyName("c", { "p" }), "");
    QString child, parent;
    ASSERT_TRUE(reg.foreignKey("c_ref_p", &child, &parent));
    EXPECT_EQ(child, "c");
    EXPECT_EQ(parent, "par");
}

TEST(SchemaValues, TextsAreCutToTheirColumnsWidthInCharacters)
{
    const TableDef t = TableDef("v").text("code", 3).text("memo").integer("n");
    // This character takes two UTF-16 units in a QString, so a cut by units could split it. With
    // width 3, a, this character and b stay, and c is dropped.
    const QString wide = QString::fromUcs4(U"\U0001F600");
    struct Case
    {
        const char *column;
        QVariant in, out;
    };
    const Case cases[] = {
        { "code", QStringLiteral("abcd"), QStringLiteral("abc") },
        { "CODE", QStringLiteral("ab"), QStringLiteral("ab") },
        { "code", QStringLiteral("a") + wide + QStringLiteral("bc"),
            QStringLiteral("a") + wide + u'b' }, // one character, kept whole
        { "code", QStringLiteral("ab") + wide, QStringLiteral("ab") + wide },
        { "code", QVariant(), QVariant() },
        { "code", 12345.0, 12345.0 }, // not a text
        { "memo", QString(5000, u'x'), QString(5000, u'x') }, // no width
        { "n", QStringLiteral("123456"), QStringLiteral("123456") },
    };
    for (const Case &c : cases) {
        const server::ColumnDef *col = t.findColumn(QString::fromLatin1(c.column));
        // A fatal check, because the pointer is dereferenced on the next line.
        ASSERT_NE(col, nullptr) << c.column;
        EXPECT_EQ(server::cutToColumn(*col, c.in), c.out) << c.column << " " << c.in.toString().toStdString();
    }
    EXPECT_EQ(t.findColumn(QStringLiteral("none")), nullptr);
}
