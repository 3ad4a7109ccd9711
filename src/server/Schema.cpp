/*
 * Turns table definitions into the SQL that creates them on PostgreSQL or SQLite, and tells the
 * constraint registry their keys and text widths. A definition is built by chained calls, then
 * createTableSql lists the statements in the order they must run: the table, its indexes, then
 * what each foreign key needs. PostgreSQL gets unique and foreign keys as named constraints;
 * SQLite gets unique indexes and triggers in their place. A table named by a foreign key must
 * exist before the one that refers to it, on both engines.
 */
#include "server/Schema.h"

namespace server {

using platform::Engine;

TableDef &TableDef::column(const ColumnDef &c)
{
    columns.append(c);
    return *this;
}

TableDef &TableDef::text(const QString &c, int size)
{
    return column(ColumnDef { c, ColType::Text, size, 0, false, {} });
}

TableDef &TableDef::integer(const QString &c)
{
    return column(ColumnDef { c, ColType::Integer, 0, 0, false, {} });
}

TableDef &TableDef::number(const QString &c, int precision, int scale)
{
    return column(ColumnDef { c, ColType::Number, precision, scale, false, {} });
}

TableDef &TableDef::real(const QString &c)
{
    return column(ColumnDef { c, ColType::Double, 0, 0, false, {} });
}

TableDef &TableDef::bytes(const QString &c)
{
    return column(ColumnDef { c, ColType::Bytes, 0, 0, false, {} });
}

// Applies to the column added last, so it has to follow that column in the chain; without a column
// it does nothing.
TableDef &TableDef::notNull()
{
    if (!columns.isEmpty())
        columns.last().notNull = true;
    return *this;
}

// The text goes into the statement as it is, so a string default must bring its own quotes.
TableDef &TableDef::defaultTo(const QString &sql)
{
    if (!columns.isEmpty())
        columns.last().defaultSql = sql;
    return *this;
}

TableDef &TableDef::primaryKey(const QString &keyName, const QStringList &cols)
{
    primary = KeyDef { keyName, cols };
    return *this;
}

TableDef &TableDef::unique(const QString &keyName, const QStringList &cols)
{
    uniques.append(KeyDef { keyName, cols });
    return *this;
}

TableDef &TableDef::foreignKey(const QString &keyName, const QStringList &cols, const QString &refTable,
    const QStringList &refColumns, bool cascadeDelete)
{
    // Without referenced columns, the parent's are taken to have the same names as the child's.
    foreignKeys.append(
        ForeignKeyDef { keyName, cols, refTable, refColumns.isEmpty() ? cols : refColumns, cascadeDelete });
    return *this;
}

TableDef &TableDef::index(const QString &indexName, const QStringList &cols)
{
    indexes.append(IndexDef { indexName, cols, false });
    return *this;
}

TableDef &TableDef::uniqueIndex(const QString &indexName, const QStringList &cols)
{
    indexes.append(IndexDef { indexName, cols, true });
    return *this;
}

// The pointer leads into the columns vector, so adding a column may invalidate it.
const ColumnDef *TableDef::findColumn(const QString &column) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Shortens a string to the column's size counted in whole characters, as PostgreSQL counts
// varchar, not in UTF-16 units. Other types, and columns without a size, pass unchanged.
QVariant cutToColumn(const ColumnDef &c, const QVariant &value)
{
    if (c.type != ColType::Text || c.size <= 0 || value.typeId() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    // A string never has more characters than UTF-16 units, so one that fits by units needs no
    // counting.
    if (text.size() <= c.size)
        return value;
    // With size 2 and a text of "A", a surrogate pair and "B" (4 units), end goes from 0 to 1 and
    // then to 3, so the pair is kept whole and "B" is cut.
    qsizetype end = 0;
    for (int chars = 0; chars < c.size && end < text.size(); ++chars)
        end += text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate()
            ? 2
            : 1;
    return text.left(end);
}

QString columnSql(const ColumnDef &c, Engine engine)
{
    QString type;
    switch (c.type) {
    case ColType::Text:
        type = c.size > 0 ? QStringLiteral("varchar(%1)").arg(c.size) : QStringLiteral("text");
        break;
    case ColType::Integer:
        type = QStringLiteral("integer");
        break;
    case ColType::Number:
        // For a number, size holds the precision; 0 leaves both precision and scale open.
        if (c.size > 0)
            type = QStringLiteral("numeric(%1,%2)").arg(c.size).arg(c.scale);
        else
            type = QStringLiteral("numeric");
        break;
    case ColType::Double:
        // SQLite's real has 8 bytes, but PostgreSQL's has only 4, hence the different name there.
        type = engine == Engine::SQLite ? QStringLiteral("real") : QStringLiteral("double precision");
        break;
    case ColType::Bytes:
        type = engine == Engine::SQLite ? QStringLiteral("blob") : QStringLiteral("bytea");
        break;
    }
    QString sql = c.name + u' ' + type;
    if (!c.defaultSql.isEmpty())
        sql += QStringLiteral(" DEFAULT ") + c.defaultSql;
    if (c.notNull)
        sql += QStringLiteral(" NOT NULL");
    return sql;
}

// The message lands inside a single-quoted SQL literal, so neither the key name nor the text may
// contain an apostrophe. RAISE is valid only within a trigger; ABORT undoes the current statement
// and leaves the transaction open.
static QString oraRaise(int number, const QString &name, const QString &what)
{
    return QStringLiteral("SELECT RAISE(ABORT, '%1')")
        .arg(platform::Database::oraText(number,
            QStringLiteral("integrity constraint (%1.%2) violated - %3")
                .arg(QLatin1String(platform::kConstraintOwner), name.toUpper(), what)));
}

// Pairs the columns by position: A,B with X,Y and the right prefix "OLD." gives "A = OLD.X AND B =
// OLD.Y". Both lists must therefore be in the same order and of the same length.
static QString match(
    const QStringList &left, const QString &leftPrefix, const QStringList &right, const QString &rightPrefix)
{
    QStringList parts;
    for (int i = 0; i < left.size(); ++i)
        parts << QStringLiteral("%1%2 = %3%4").arg(leftPrefix, left[i], rightPrefix, right.value(i));
    return parts.join(QStringLiteral(" AND "));
}

// Used so that a child row with NULL in any key column is not checked, as with an ordinary SQL
// foreign key.
static QString allNotNull(const QStringList &cols, const QString &prefix)
{
    QStringList parts;
    for (const QString &c : cols)
        parts << prefix + c + QStringLiteral(" IS NOT NULL");
    return parts.join(QStringLiteral(" AND "));
}

// IS NOT also compares NULLs, where <> would yield NULL and miss a change to or from NULL. The
// test is needed because UPDATE OF fires for a column that is merely assigned, even with its old
// value.
static QString anyChanged(const QStringList &cols)
{
    QStringList parts;
    for (const QString &c : cols)
        parts << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// SQLite neither names nor reports violated foreign keys in a way that tells the
// key apart, so each named key is enforced by triggers that raise its own text.
static QStringList sqliteForeignKeyTriggers(const QString &child, const ForeignKeyDef &fk)
{
    const QString name = fk.name.toLower();
    const QString parent = fk.refTable;
    const QString cols = fk.columns.join(u',');
    const QString refCols = fk.refColumns.join(u',');
    // Seen from the parent's triggers: OLD is the parent row being deleted or changed, and the
    // bare names are the child's columns.
    const QString childRows
        = QStringLiteral("SELECT 1 FROM %1 WHERE %2")
              .arg(child, match(fk.columns, QString(), fk.refColumns, QStringLiteral("OLD.")));
    const QString parentRow
        = QStringLiteral("SELECT 1 FROM %1 WHERE %2")
              .arg(parent, match(fk.refColumns, QString(), fk.columns, QStringLiteral("NEW.")));
    QStringList sql;
    // A cascading key removes the children once the parent row is gone, and those deletes fire the
    // child table's own triggers in turn. Otherwise the delete is refused beforehand while a child
    // remains.
    if (fk.cascadeDelete)
        sql << QStringLiteral(
            "CREATE TRIGGER %1_pd AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 WHERE %4; END")
                   .arg(name, parent, child,
                       match(fk.columns, QString(), fk.refColumns, QStringLiteral("OLD.")));
    else
        sql << QStringLiteral(
            "CREATE TRIGGER %1_pd BEFORE DELETE ON %2 FOR EACH ROW WHEN EXISTS (%3) BEGIN %4; END")
                   .arg(name, parent, childRows,
                       oraRaise(2292, fk.name, QStringLiteral("child record found")));
    // Changing a referenced key that has children is refused for cascading keys too, since the
    // cascade covers deletes only.
    sql << QStringLiteral(
        "CREATE TRIGGER %1_pu BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 AND EXISTS (%5) BEGIN %6; END")
               .arg(name, refCols, parent, anyChanged(fk.refColumns), childRows,
                   oraRaise(2292, fk.name, QStringLiteral("child record found")));
    // The child side, shared by insert and update: the row is refused when its key is complete and
    // no parent row matches.
    const QString missing = QStringLiteral("%1 AND NOT EXISTS (%2)")
                                .arg(allNotNull(fk.columns, QStringLiteral("NEW.")), parentRow);
    sql << QStringLiteral("CREATE TRIGGER %1_ci BEFORE INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4; END")
               .arg(name, child, missing, oraRaise(2291, fk.name, QStringLiteral("parent key not found")));
    sql << QStringLiteral("CREATE TRIGGER %1_cu BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5; END")
               .arg(name, cols, child, missing,
                   oraRaise(2291, fk.name, QStringLiteral("parent key not found")));
    return sql;
}

// An index serves a search on its leading columns: (A,B,C) covers A or A,B, but not B alone.
static bool startsWithColumns(const QStringList &cols, const QStringList &prefix)
{
    if (prefix.size() > cols.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (cols[i].compare(prefix[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QStringList createIndexSql(const QString &table, const IndexDef &index, Engine)
{
    return { QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name.toLower(), table,
                     index.columns.join(u',')) };
}

QStringList createTableSql(const TableDef &t, Engine engine)
{
    QStringList items;
    for (ColumnDef c : t.columns) {
        // SQLite accepts NULL in most primary key columns unless told otherwise. The loop variable
        // is a copy, so the definition itself stays as declared.
        if (t.primary.columns.contains(c.name, Qt::CaseInsensitive))
            c.notNull = true;
        items << columnSql(c, engine);
    }
    if (!t.primary.columns.isEmpty())
        items << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                     .arg(t.primary.name.toLower(), t.primary.columns.join(u','));
    if (engine == Engine::PostgreSQL) {
        for (const KeyDef &u : t.uniques)
            items << QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(u.name.toLower(), u.columns.join(u','));
        for (const ForeignKeyDef &fk : t.foreignKeys)
            items << QStringLiteral("CONSTRAINT %1 FOREIGN KEY (%2) REFERENCES %3 (%4)%5")
                         .arg(fk.name.toLower(), fk.columns.join(u','), fk.refTable, fk.refColumns.join(u','),
                             fk.cascadeDelete ? QStringLiteral(" ON DELETE CASCADE") : QString());
    }
    QStringList sql;
    sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, items.join(QStringLiteral(", ")));
    if (engine == Engine::SQLite)
        for (const KeyDef &u : t.uniques)
            sql << createIndexSql(t.name, IndexDef { u.name, u.columns, true }, engine);
    for (const IndexDef &i : t.indexes)
        sql << createIndexSql(t.name, i, engine);
    // Neither engine indexes the child columns of a foreign key by itself, and without an index
    // each parent delete would scan the child table. With primary key (A,B), a foreign key on A is
    // covered, while one on B gets its own index.
    for (const ForeignKeyDef &fk : t.foreignKeys) {
        bool covered = startsWithColumns(t.primary.columns, fk.columns);
        for (const KeyDef &u : t.uniques)
            covered = covered || startsWithColumns(u.columns, fk.columns);
        for (const IndexDef &i : t.indexes)
            covered = covered || startsWithColumns(i.columns, fk.columns);
        // The prefix and 58 characters make 61, within PostgreSQL's limit of 63 bytes for an ASCII
        // name. Names alike in their first 58 characters would collide.
        if (!covered)
            sql << createIndexSql(t.name,
                IndexDef { QStringLiteral("ix_") + fk.name.toLower().left(58), fk.columns, false }, engine);
        if (engine == Engine::SQLite)
            sql << sqliteForeignKeyTriggers(t.name, fk);
    }
    return sql;
}

QStringList addColumnSql(const QString &table, const ColumnDef &c, Engine engine)
{
    // Both engines refuse a NOT NULL column without a default when the table already has rows, so
    // such a column needs defaultTo.
    return { QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnSql(c, engine)) };
}

void registerConstraints(const TableDef &t, platform::ConstraintRegistry &registry)
{
    if (!t.primary.columns.isEmpty())
        registry.addKey(t.name, t.primary.columns, t.primary.name);
    for (const KeyDef &u : t.uniques)
        registry.addKey(t.name, u.columns, u.name);
    // Plain indexes cannot be violated, so only unique ones have a name to register.
    for (const IndexDef &i : t.indexes)
        if (i.unique)
            registry.addKey(t.name, i.columns, i.name);
    for (const ForeignKeyDef &fk : t.foreignKeys)
        registry.addForeignKey(fk.name, t.name, fk.refTable);
    for (const ColumnDef &c : t.columns)
        if (c.type == ColType::Text)
            registry.addTextWidth(t.name, c.name, c.size);
}

bool createTable(platform::Database &db, const TableDef &t)
{
    // Registered first, so the names and widths are known while the statements run.
    registerConstraints(t, db.constraints());
    return db.atomically([&] {
        // The first failing statement ends the loop, and its false result goes to atomically.
        for (const QString &sql : createTableSql(t, db.engine()))
            if (!db.execute(sql))
                return false;
        return true;
    });
}

} // namespace server
