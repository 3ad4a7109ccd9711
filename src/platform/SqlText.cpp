/*
 * Scans SQL text by hand, without parsing it fully, to rewrite parts of it or to tell what it
 * contains. Most functions start from sqlTokens, which cuts the text into tokens holding a
 * position, a length and a parenthesis depth; the others walk the characters themselves. A token
 * carries no text of its own, so it must be used with the very string it was cut from. The last
 * and largest step, sqlValueTokens, reads the head of a statement first and then passes over its
 * tokens once, naming the column that each literal or placeholder belongs to. Nothing is kept
 * between calls.
 */
#include "platform/SqlText.h"

namespace platform {

// open is the index of the opening quote; the result is the index just past the closing one, or -1
// when the literal never closes. A doubled quote stands for one quote inside the text and is
// stepped over as a pair: for 'a''b' starting at 0 the scan jumps from 2 to 4 and returns 6.
qsizetype endOfLiteral(const QString &sql, qsizetype open)
{
    const qsizetype n = sql.size();
    qsizetype i = open + 1;
    while (i < n) {
        if (sql[i] == u'\'') {
            if (i + 1 < n && sql[i + 1] == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return -1;
}

// Takes the whole literal with both outer quotes, which are cut off unchecked, so a prefix such as
// N must be gone already. The cut comes before the doubled quotes are halved: 'it''s' gives it's.
QString literalBody(const QString &literal)
{
    QString body = literal.mid(1, literal.size() - 2);
    body.replace(QLatin1String("''"), QLatin1String("'"));
    return body;
}

// Replaces only literals with nothing between their quotes. Quoted names and comments are jumped
// over whole, so a pair of quotes inside them stays. If a literal, name or comment is not closed,
// the scan stops there and the rest is copied as it stands.
QString replaceEmptyLiterals(const QString &sql, const QString &replacement)
{
    // A quick way out only: two adjacent quotes may also be an escaped quote inside a longer
    // literal, which the scan below tells apart.
    if (!sql.contains(QLatin1String("''")))
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    qsizetype copied = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'') {
            qsizetype end = endOfLiteral(sql, i);
            if (end < 0)
                break;
            // Two characters long means empty. The literal '''' is four long and is kept, as it
            // holds one quote. copied marks how much of sql has already gone into out.
            if (end == i + 2) {
                out.append(QStringView(sql).mid(copied, i - copied));
                out.append(replacement);
                copied = end;
            }
            i = end;
        } else if (c == u'"') {
            qsizetype end = sql.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype end = sql.indexOf(u'\n', i);
            if (end < 0)
                break;
            i = end + 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                break;
            i = end + 2;
        } else {
            ++i;
        }
    }
    // Each replacement moves copied to at least 2, so 0 means that nothing was replaced.
    if (copied == 0)
        return sql;
    out.append(QStringView(sql).mid(copied));
    return out;
}

} // namespace platform

namespace platform {

static bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Spaces and comments give no token, so neighbours in the list may lie apart in the text.
// Literals, quoted names and block comments that never close run to the end of the text. The
// branch order matters: comments are tried before signs, and digits before words, because
// isWordChar accepts digits too.
QVector<SqlToken> sqlTokens(const QString &sql)
{
    QVector<SqlToken> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            i = end < 0 ? n : end + 1;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'') {
            qsizetype end = endOfLiteral(sql, i);
            if (end < 0)
                end = n;
            tokens.append({ SqlToken::Literal, i, end - i, depth });
            i = end;
        } else if (c == u'"') {
            qsizetype end = sql.indexOf(u'"', i + 1);
            end = end < 0 ? n : end + 1;
            tokens.append({ SqlToken::QuotedName, i, end - i, depth });
            i = end;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            qsizetype j = i + 1;
            // A plus or minus belongs to the number only straight after e or E: 1e-5 is one token,
            // while 1-5 is three.
            while (j < n
                && (sql[j].isLetterOrNumber() || sql[j] == u'.'
                    || ((sql[j] == u'-' || sql[j] == u'+') && (sql[j - 1] == u'e' || sql[j - 1] == u'E'))))
                ++j;
            tokens.append({ SqlToken::Number, i, j - i, depth });
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql[j]))
                ++j;
            tokens.append({ SqlToken::Word, i, j - i, depth });
            i = j;
        } else {
            // The depth falls before a closing parenthesis is stored and rises after an opening
            // one, so both carry the depth outside them. In f(a) the depths are 0, 0, 1, 0. A
            // surplus closing parenthesis leaves the depth at 0.
            if (c == u')' && depth > 0)
                --depth;
            tokens.append({ SqlToken::Sign, i, 1, depth });
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return tokens;
}

// The kind is tested first, so a quoted name spelled like a keyword does not count as that
// keyword.
static bool isWord(const QString &sql, const SqlToken &t, const char *word)
{
    return t.kind == SqlToken::Word
        && QStringView(sql).mid(t.pos, t.len).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// True for one statement that begins, after any opening parentheses, with SELECT, WITH or VALUES
// and has none of the changing words at any depth. So "with x as (delete from t returning *)
// select * from x" is refused, while "select a from t for update" passes.
bool isQueryText(const QString &sql)
{
    const QVector<SqlToken> tokens = sqlTokens(sql);
    qsizetype first = 0;
    while (first < tokens.size() && tokens[first].kind == SqlToken::Sign && sql[tokens[first].pos] == u'(')
        ++first;
    if (first >= tokens.size()
        || !(isWord(sql, tokens[first], "select") || isWord(sql, tokens[first], "with")
            || isWord(sql, tokens[first], "values")))
        return false;
    // Inside one query (the engine runs no second one) only these change data: a
    // data-changing WITH part, and SELECT ... INTO, which makes a table.
    static const char *const changing[] = { "insert", "update", "delete", "merge", "into" };
    for (qsizetype k = first; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        // A semicolon may only be the last token. Comments make no tokens, so one may still follow
        // it.
        if (t.kind == SqlToken::Sign && sql[t.pos] == u';' && k + 1 < tokens.size())
            return false;
        if (t.kind != SqlToken::Word)
            continue;
        // words of the query's own clauses that share a name with a statement
        if (isWord(sql, t, "update") && k > 0 && isWord(sql, tokens[k - 1], "for"))
            continue;
        if (k > 0 && tokens[k - 1].kind == SqlToken::Sign && sql[tokens[k - 1].pos] == u'.')
            continue; // a column such as t.set
        for (const char *w : changing)
            if (isWord(sql, t, w))
                return false;
    }
    return true;
}

// Returns the expressions of the select list without their aliases, and puts the text from the
// FROM onwards into from, which must not be null. "select a.x as n, f(b, c) m from t" gives "a.x"
// and "f(b, c)", with "from t" in from. A text that does not start with SELECT gives an empty list
// and an empty from.
QStringList selectListItems(const QString &sql, QString *from)
{
    const QVector<SqlToken> tokens = sqlTokens(sql);
    from->clear();
    if (tokens.isEmpty() || !isWord(sql, tokens[0], "select"))
        return {};
    qsizetype k = 1;
    if (k < tokens.size() && (isWord(sql, tokens[k], "distinct") || isWord(sql, tokens[k], "all")))
        ++k;
    QStringList items;
    qsizetype firstToken = k;
    // "expr AS name" and "expr name" lose the name
    auto addItem = [&](qsizetype endToken) {
        if (firstToken >= endToken)
            return;
        const SqlToken &t = tokens[endToken - 1];
        const qsizetype begin = tokens[firstToken].pos;
        qsizetype end = t.pos + t.len;
        // A closing word is an alias only if something stands before it in the item. END closes a
        // CASE and NULL ends a test such as "x is null", so both remain part of the expression.
        const bool name = (t.kind == SqlToken::Word || t.kind == SqlToken::QuotedName)
            && endToken - 1 > firstToken && !isWord(sql, t, "end") && !isWord(sql, t, "null");
        if (name) {
            // Without AS, the token before decides: after an operator or a dot the last word is an
            // operand, as in a + b or a.x, and stays. After a closing parenthesis or another word
            // or value it is an alias and is cut.
            const SqlToken &before = tokens[endToken - 2];
            if (isWord(sql, before, "as"))
                end = before.pos;
            else if (before.kind != SqlToken::Sign || sql[before.pos] == u')')
                end = t.pos;
        }
        items << sql.mid(begin, end - begin).trimmed();
    };
    for (; k < tokens.size(); ++k) {
        const SqlToken &t = tokens[k];
        // Only depth 0 splits, so the commas of a function call and the FROM of a subquery stay
        // inside their item.
        if (t.depth == 0 && t.kind == SqlToken::Sign && sql[t.pos] == u',') {
            addItem(k);
            firstToken = k + 1;
        } else if (t.depth == 0 && isWord(sql, t, "from")) {
            addItem(k);
            *from = sql.mid(t.pos);
            return items;
        }
    }
    // Without a FROM the last item runs to the end of the text, and from stays empty.
    addItem(tokens.size());
    return items;
}

// Turns each ? into $1, $2 and so on, in order of appearance. Going by tokens leaves question
// marks in literals, quoted names and comments alone: "a = ? and b = '?' and c = ?" becomes "a =
// $1 and b = '?' and c = $2".
QString numberPlaceholders(const QString &sql)
{
    if (!sql.contains(u'?'))
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype copied = 0;
    int number = 0;
    for (const SqlToken &t : sqlTokens(sql)) {
        if (t.kind != SqlToken::Sign || sql[t.pos] != u'?')
            continue;
        out.append(QStringView(sql).mid(copied, t.pos - copied));
        out.append(u'$' + QString::number(++number));
        copied = t.pos + 1;
    }
    out.append(QStringView(sql).mid(copied));
    return out;
}

} // namespace platform

namespace platform {

// Index of the first UTF-16 surrogate without its partner, or -1. A high one directly followed by
// a low one is a valid pair and is skipped as two units.
qsizetype loneSurrogateAt(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        return i;
    }
    return -1;
}

// Index of the first NUL or lone surrogate, whichever comes first, or -1. The surrogate search
// covers only the text before the NUL, so a hit there is sure to be the earlier one.
qsizetype unstorableAt(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype half = loneSurrogateAt(nul < 0 ? text : text.left(nul));
    return half >= 0 ? half : nul;
}

namespace {

    bool isSign(const QString &sql, const SqlToken &t, char16_t c)
    {
        return t.kind == SqlToken::Sign && sql[t.pos] == c;
    }

    bool isNameToken(const SqlToken &t)
    {
        return t.kind == SqlToken::Word || t.kind == SqlToken::QuotedName;
    }

    // Quoted names are lowered as well, so names that differ only in case compare as equal.
    QString nameText(const QString &sql, const SqlToken &t)
    {
        QString name = sql.mid(t.pos, t.len);
        if (t.kind == SqlToken::QuotedName)
            name = name.mid(1, name.size() - 2);
        return name.toLower();
    }

    // The name ending at token k, with its qualifier ("t.col"); k is moved to its first token.
    QString dottedName(const QString &sql, const QVector<SqlToken> &tokens, qsizetype &k)
    {
        QString name = nameText(sql, tokens[k]);
        while (k >= 2 && isSign(sql, tokens[k - 1], u'.') && isNameToken(tokens[k - 2])) {
            name = nameText(sql, tokens[k - 2]) + u'.' + name;
            k -= 2;
        }
        return name;
    }

    // The name starting at token k (a table: its last part); k is moved past it.
    QString nameFrom(const QString &sql, const QVector<SqlToken> &tokens, qsizetype &k)
    {
        // Each part overwrites the one before, so s.t gives t. Where no name stands at k, as
        // before a subquery, the result is empty and k does not move.
        QString name;
        while (k < tokens.size() && isNameToken(tokens[k])) {
            name = nameText(sql, tokens[k]);
            if (k + 1 < tokens.size() && isSign(sql, tokens[k + 1], u'.'))
                k += 2;
            else {
                ++k;
                break;
            }
        }
        return name;
    }

    // The column a value at token v is compared with: "col = v", "col <> v", "col like v",
    // "col in (..., v, ...)"; empty for any other place.
    QString comparedColumn(const QString &sql, const QVector<SqlToken> &tokens, qsizetype v)
    {
        qsizetype j = v - 1;
        if (j >= 0 && tokens[v].depth > 0) {
            // the list of an IN: back to its "(" over the values before this one
            qsizetype open = j;
            // The opening parenthesis of the list lies one depth below the values in it. If no IN
            // stands before it, j is still the token left of the value and the ordinary comparison
            // is tried below.
            while (open >= 0 && !(tokens[open].depth == tokens[v].depth - 1 && isSign(sql, tokens[open], u'(')))
                --open;
            if (open >= 1 && isWord(sql, tokens[open - 1], "in")) {
                j = open - 2;
                if (j >= 0 && isWord(sql, tokens[j], "not"))
                    --j;
                if (j >= 0 && isNameToken(tokens[j]))
                    return dottedName(sql, tokens, j);
                return {};
            }
        }
        bool compared = false;
        // Signs are single characters, so <> and >= arrive as two tokens and the loop takes both.
        while (j >= 0 && tokens[j].kind == SqlToken::Sign && QStringLiteral("=<>!").contains(sql[tokens[j].pos])) {
            compared = true;
            --j;
        }
        if (!compared && j >= 0 && isWord(sql, tokens[j], "like")) {
            compared = true;
            --j;
            if (j >= 0 && isWord(sql, tokens[j], "not"))
                --j;
        }
        // A name must stand directly left of the operator. In "f(a) = ?" a parenthesis stands
        // there, and no column is given.
        if (!compared || j < 0 || !isNameToken(tokens[j]))
            return {};
        return dottedName(sql, tokens, j);
    }

} // namespace

// Lists the literals and placeholders in text order, each with its column where one can be told
// and whether the value alone is what gets written there. "insert into t (a, b) values (?, 'x')"
// gives t.a and t.b, both written.
QVector<SqlValueToken> sqlValueTokens(const QString &sql)
{
    const QVector<SqlToken> tokens = sqlTokens(sql);
    QVector<SqlValueToken> values;
    // What the statement writes, and for an INSERT its column list and where its rows begin.
    QString table;
    QStringList columns;
    qsizetype rowsFrom = -1; // first token after VALUES, or of the SELECT that gives the rows
    bool rowsSelected = false;
    bool updating = false;
    qsizetype k = 0;
    while (k < tokens.size() && isSign(sql, tokens[k], u'('))
        ++k;
    if (k + 1 < tokens.size() && isWord(sql, tokens[k], "insert") && isWord(sql, tokens[k + 1], "into")) {
        k += 2;
        table = nameFrom(sql, tokens, k);
        if (k < tokens.size() && isSign(sql, tokens[k], u'(')) {
            const int depth = tokens[k].depth;
            // Collects names one level inside the parentheses; their order is what item counts
            // against later.
            for (++k; k < tokens.size() && !(tokens[k].depth == depth && isSign(sql, tokens[k], u')')); ++k)
                if (tokens[k].depth == depth + 1 && isNameToken(tokens[k]))
                    columns << nameText(sql, tokens[k]);
            ++k;
        }
        if (k < tokens.size() && isWord(sql, tokens[k], "values"))
            rowsFrom = k + 1;
        else if (k < tokens.size() && isWord(sql, tokens[k], "select")) {
            rowsFrom = k + 1;
            rowsSelected = true;
        }
    } else if (k + 1 < tokens.size() && isWord(sql, tokens[k], "update")) {
        ++k;
        table = nameFrom(sql, tokens, k);
        updating = true;
    } else if (k + 1 < tokens.size() && isWord(sql, tokens[k], "delete")) {
        ++k;
        // The branch condition required a token after DELETE, so k is still in range here.
        if (isWord(sql, tokens[k], "from"))
            ++k;
        table = nameFrom(sql, tokens, k);
    } else if (k < tokens.size() && isWord(sql, tokens[k], "select")) {
        // a query of one table: its FROM names nothing else at its own depth
        qsizetype from = k;
        while (from < tokens.size() && !(tokens[from].depth == tokens[k].depth && isWord(sql, tokens[from], "from")))
            ++from;
        qsizetype after = from + 1;
        const QString single = nameFrom(sql, tokens, after);
        bool more = false;
        // after is already past the table's name. A comma, JOIN or further FROM at this depth or
        // outside it leaves table empty, so the columns go without a prefix rather than with a
        // wrong one.
        for (qsizetype j = after; j < tokens.size() && !more; ++j)
            if (tokens[j].depth <= tokens[k].depth)
                more = isSign(sql, tokens[j], u',') || isWord(sql, tokens[j], "join") || isWord(sql, tokens[j], "from");
        if (!more)
            table = single;
    }

    int item = 0; // of the row (or select list) the tokens stand in
    bool inRows = rowsFrom >= 0;
    bool inSet = false; // between an UPDATE's SET and the clause after its assignments
    // These helpers check the range themselves, so callers may pass i - 1 or i + 1 at either end
    // of the list.
    const auto signAt = [&](qsizetype j, char16_t c, int depth) {
        return j >= 0 && j < tokens.size() && tokens[j].depth == depth && isSign(sql, tokens[j], c);
    };
    const auto wordAt = [&](qsizetype j, const char *word, int depth) {
        return j >= 0 && j < tokens.size() && tokens[j].depth == depth && isWord(sql, tokens[j], word);
    };
    // whether token j ends where the next item, or the clause after the items, begins
    const auto endsItem = [&](qsizetype j, int depth) {
        return j + 1 >= tokens.size() || signAt(j + 1, u',', depth) || wordAt(j + 1, "from", depth)
            || wordAt(j + 1, "where", depth) || wordAt(j + 1, "returning", depth);
    };
    // by depth: the parentheses open there hold a query of their own (its columns are not
    // the table's)
    QVector<bool> subquery;
    // Looks at each open level, not just the innermost: a value in plain parentheses within a
    // subquery still belongs to that subquery.
    auto inSubquery = [&](int depth) {
        for (int d = 1; d <= depth && d < subquery.size(); ++d)
            if (subquery[d])
                return true;
        return false;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens[i];
        // A parenthesis carries the depth outside it, so the level it opens or closes is depth + 1
        // and needs a slot. Clearing that slot at both keeps a later group at the same depth from
        // inheriting the mark.
        if (subquery.size() <= t.depth + 1)
            subquery.resize(t.depth + 2);
        if (isSign(sql, t, u'(') || isSign(sql, t, u')'))
            subquery[t.depth + 1] = false;
        else if (t.depth > 0 && isWord(sql, t, "select") && i > 0 && isSign(sql, tokens[i - 1], u'('))
            subquery[t.depth] = true;
        // item is the place in the current row, back to 0 at each row's opening parenthesis.
        // Deeper commas do not count: in "values (1, f(2, 3), ?)" the placeholder is item 2.
        if (inRows && i >= rowsFrom) {
            // the rows of VALUES: items at depth 1 of each "(...)"; a select list: at depth 0
            const int itemDepth = rowsSelected ? 0 : 1;
            if (rowsSelected && t.depth == 0 && t.kind == SqlToken::Word
                && (isWord(sql, t, "from") || isWord(sql, t, "where")))
                inRows = false;
            else if (!rowsSelected && t.depth == 0 && isSign(sql, t, u'('))
                item = 0;
            else if (!rowsSelected && t.depth == 0 && !isSign(sql, t, u')') && !isSign(sql, t, u','))
                inRows = false; // a clause after the rows (RETURNING, ON CONFLICT)
            else if (t.depth == itemDepth && isSign(sql, t, u','))
                ++item;
        }
        if (updating && t.depth == 0 && t.kind == SqlToken::Word) {
            if (isWord(sql, t, "set"))
                inSet = true;
            else if (isWord(sql, t, "where") || isWord(sql, t, "from") || isWord(sql, t, "returning"))
                inSet = false;
        }
        const bool placeholder = isSign(sql, t, u'?');
        if (!placeholder && t.kind != SqlToken::Literal)
            continue;
        // the place of the value: a unistr(...) or N'...' around a literal stands for it
        qsizetype at = i;
        // For a = unistr('x') the comparison is left of the function name, so at points there and
        // the depth outside its parentheses applies. The N prefix must touch the literal.
        bool unistr = false;
        if (!placeholder && i >= 2 && isSign(sql, tokens[i - 1], u'(') && isWord(sql, tokens[i - 2], "unistr")) {
            unistr = true;
            at = i - 2;
        } else if (!placeholder && i >= 1 && isWord(sql, tokens[i - 1], "n")
            && tokens[i - 1].pos + tokens[i - 1].len == t.pos) {
            at = i - 1;
        }
        QString column;
        // A value nested in an expression of the row still takes that item's column. An item
        // beyond the column list yields an empty name, and the comparison is tried instead.
        if (inRows && i >= rowsFrom && tokens[at].depth >= (rowsSelected ? 0 : 1))
            column = columns.value(item);
        if (column.isEmpty())
            column = comparedColumn(sql, tokens, at);
        // A name that already has a qualifier keeps it, and one inside a subquery stays bare
        // because it may belong to another table.
        if (!column.isEmpty() && !table.isEmpty() && !column.contains(u'.') && !inSubquery(tokens[at].depth))
            column = table + u'.' + column;
        bool written = false;
        // The value must fill its whole item, with a parenthesis or comma on both sides. In
        // "values (? || 'x', ?)" only the last one is written. A wrapped literal has at before i
        // and so never counts.
        if (at == i && inRows && i >= rowsFrom && !rowsSelected)
            written = t.depth == 1 && (signAt(i - 1, u'(', 0) || signAt(i - 1, u',', 1))
                && (signAt(i + 1, u')', 0) || signAt(i + 1, u',', 1));
        else if (at == i && inRows && i >= rowsFrom)
            written
                = t.depth == 0 && (wordAt(i - 1, "select", 0) || signAt(i - 1, u',', 0)) && endsItem(i, 0);
        else if (at == i && inSet)
            written = t.depth == 0 && signAt(i - 1, u'=', 0) && i >= 2 && isNameToken(tokens[i - 2])
                && endsItem(i, 0);
        // An INSERT without a column list leaves column empty, so its values are not reported as
        // written.
        values.append({ t.pos, t.len, placeholder, unistr, column, written && !column.isEmpty() });
    }
    return values;
}

} // namespace platform
