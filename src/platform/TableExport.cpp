/*
 * Saves a table of texts as plain text, HTML, XML, an .xlsx workbook or rows of an SQLite table.
 * The file writers pull captions and then rows one at a time from a RowSource, so a grid can be
 * written without being copied first. Text and HTML gather in TextOut, XML passes through a small
 * QIODevice, and workbook rows become sheet XML handed in pieces to a streaming book. Failures are
 * mostly held back until a final commit or finish, whose returned text is the result; loops stop
 * early only to save work. Database work runs through a wrapper that owns the connection and its
 * prepared statements.
 */
#include "platform/TableExport.h"

#include "platform/Codec.h"
#include "platform/FileWrite.h"
#include "platform/FlexGrid.h"
#include "platform/XlsxWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <sqlite3.h>

#include <charconv>

namespace tableexport {

// Gives grid column numbers, not positions. With four columns, column 1 hidden and skipFirstColumn
// set, the result is 2, 3.
QList<int> visibleColumns(const FlexGrid &grid, bool skipFirstColumn)
{
    QList<int> cols;
    for (int c = skipFirstColumn ? 1 : 0; c < grid.cols(); ++c)
        if (!grid.colHidden(c))
            cols.append(c);
    return cols;
}

// Keeps a reference to the grid, so the grid must outlive this object and keep its rows while an
// export reads them.
GridRows::GridRows(const FlexGrid &grid, int startRow, QList<int> columns)
    : m_grid(grid)
    , m_startRow(startRow)
    , m_columns(std::move(columns))
{
}

QStringList GridRows::captions() const
{
    QStringList captions;
    captions.reserve(m_columns.size());
    // A grid without rows has no row 0 to ask for, so its captions are null texts; the list still
    // has one entry per column.
    for (int c : m_columns)
        captions.append(c < 0 || m_grid.rows() == 0 ? QString() : m_grid.textMatrix(0, c));
    return captions;
}

qsizetype GridRows::rowCount() const
{
    // A start row past the end gives no rows: 3 grid rows from row 5 would be -2, and counts as 0.
    return qMax(0, m_grid.rows() - m_startRow);
}

QStringList GridRows::row(qsizetype index) const
{
    // Index 0 is the grid's row m_startRow. The index is not checked here, so callers stay below
    // rowCount().
    const int r = m_startRow + int(index);
    QStringList cells;
    cells.reserve(m_columns.size());
    for (int c : m_columns)
        cells.append(c < 0 ? QString() : m_grid.textMatrix(r, c));
    return cells;
}

ExportTable tableFromGrid(const FlexGrid &grid, int startRow, bool skipFirstColumn)
{
    // Going through GridRows gives captions and rows the same columns in the same order.
    const GridRows source(grid, startRow, visibleColumns(grid, skipFirstColumn));
    ExportTable table { source.captions(), {} };
    table.rows.reserve(source.rowCount());
    for (qsizetype r = 0; r < source.rowCount(); ++r)
        table.rows.append(source.row(r));
    return table;
}

namespace {

    // Text written in pieces of about this many characters.
    constexpr qsizetype kTextPiece = 1 << 15;

    // A text file built line by line and handed to the file in pieces, each encoded whole.
    class TextOut
    {
    public:
        TextOut(const QString &path, TextEncoding encoding, bool crlf = false)
            : m_file(path)
            , m_encoding(encoding)
            , m_crlf(crlf)
        {
        }

        // false once the file has failed; commit() then says why
        bool add(const QString &text)
        {
            m_text += text;
            if (m_text.size() >= kTextPiece)
                flush();
            // Reflects the last piece handed over, so a failure may show only several calls after
            // the text that met it was added.
            return m_file.ok();
        }
        QString commit()
        {
            // The last piece is usually shorter than kTextPiece and still waits in m_text, so it
            // must go out before the file is committed.
            flush();
            return m_file.commit();
        }

    private:
        void flush()
        {
            // Turns every line feed into CR LF, so text that brings its own CR LF needs m_crlf
            // off, as in writeText, or it would end up with two carriage returns.
            if (m_crlf)
                m_text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            // a failure stays with the file until commit()
            (void)m_file.write(m_encoding == TextEncoding::Gbk ? codec::toGbk(m_text) : codec::toUtf8(m_text));
            m_text.clear();
        }

        filewrite::FileWriter m_file;
        TextEncoding m_encoding;
        bool m_crlf;
        QString m_text;
    };

    QString htmlEscaped(const QString &text)
    {
        QString out = text.toHtmlEscaped();
        // toHtmlEscaped leaves the single quote alone. It is replaced afterwards because the other
        // order would escape the new ampersand again: "it's" would become "it&amp;#39;s".
        out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
        return out;
    }

    QString htmlRow(const QStringList &cells)
    {
        QString row = QStringLiteral(" <tr> ");
        for (const QString &cell : cells)
            row += QStringLiteral("<td class='c2'>") + htmlEscaped(cell) + QStringLiteral("</td>");
        row += QStringLiteral("</tr>");
        return row;
    }

    // QXmlStreamWriter's output handed on to a file writer
    class FileDevice : public QIODevice
    {
    public:
        // Holds only a reference, so the FileWriter must be declared before the device, and so
        // destroyed after it.
        explicit FileDevice(filewrite::FileWriter &file)
            : m_file(file)
        {
            // The stream writer can write only to a device that is already open.
            open(QIODevice::WriteOnly);
        }

    protected:
        qint64 readData(char *, qint64) override { return -1; }
        qint64 writeData(const char *data, qint64 size) override
        {
            // Reports either the whole piece or an error, never a partial write.
            return m_file.write(QByteArrayView(data, size)) ? size : -1;
        }

    private:
        filewrite::FileWriter &m_file;
    };

} // namespace

QString writeText(const QString &path, const QString &title, const QStringList &headings,
    const RowSource &rows, TextEncoding encoding)
{
    const QString rule(81, QLatin1Char('='));
    const QString eol = QStringLiteral("\r\n");
    TextOut out(path, encoding);
    // Results of the heading lines are ignored here: a failure stays with the file, ends the row
    // loop at its first row, and is reported by commit().
    out.add(title + eol + rule + eol);
    for (const QString &line : headings)
        out.add(line + eol);
    out.add(rule + eol);
    out.add(rows.captions().join(QLatin1Char('|')) + eol);
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        if (!out.add(rows.row(r).join(QLatin1Char('|')) + eol))
            break;
    return out.commit();
}

QString writeHtml(const QString &path, const QString &title, const QString &subtitle, const RowSource &rows)
{
    // The fixed markup has no line feeds, so the CR LF conversion touches only those inside
    // titles, captions and cells.
    TextOut out(path, TextEncoding::Utf8, true);
    out.add(QStringLiteral(
        "<html><head> <meta http-equiv=Content-Type content='text/html; charset=utf-8'>"
        " <link href='style.css' rel='stylesheet' type='text/css'><STYLE>"
        " body,td { font-family: 'Tahoma', 'Verdana', 'Arial'; font-size: 9pt; color: black; }"
        " .c1 {background: #e8f0ff;} .c2 {background: #e8f0ff;} .c3 {background: #e8f0ff;}"
        " </STYLE><title></title></head><body>"));
    out.add(QStringLiteral("<div align='center'><p><strong><font size='5'>") + htmlEscaped(title)
        + QStringLiteral("</font></strong></p></div>"));
    out.add(QStringLiteral("<div align='center'><p><font size='3.5'>") + htmlEscaped(subtitle)
        + QStringLiteral("</font></p></div>"));
    out.add(QStringLiteral("<table width='100%' border='1' cellpadding='0' cellspacing='2'>"));
    out.add(htmlRow(rows.captions()));
    for (qsizetype r = 0; r < rows.rowCount(); ++r)
        if (!out.add(htmlRow(rows.row(r))))
            break;
    out.add(QStringLiteral("</table><br></body></html>"));
    return out.commit();
}

QString writeXml(const QString &path, const RowSource &rows)
{
    filewrite::FileWriter file(path);
    FileDevice device(file);
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("aa"));
    xml.writeStartElement(QStringLiteral("columns"));
    for (const QString &caption : rows.captions())
        xml.writeTextElement(QStringLiteral("column"), caption);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("bb"));
    // The XML calls return nothing, so the file itself is asked before each row. After a failure
    // the closing elements are still issued, and commit() gives the reason.
    for (qsizetype r = 0; r < rows.rowCount() && file.ok(); ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        for (const QString &cell : rows.row(r))
            xml.writeTextElement(QStringLiteral("cell"), cell);
        xml.writeEndElement();
    }
    // Closes "bb", then "aa"; "columns" was closed before "bb" began, which makes the two
    // siblings.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return file.commit();
}

QString xlsxFileName(const QString &typed)
{
    // Only a letter is added, so the typed case stays: "list.XLS" becomes "list.XLSx". A name
    // without an ending gets none.
    if (typed.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        return typed + QLatin1Char('x');
    return typed;
}

// Either pointer may be null when only the answer matters, as in xlsxNumberColumns. Both targets
// are left untouched when the result is false.
bool xlsxNumber(const QString &text, double *value, int *decimals)
{
    // a plain decimal that reads back as it was written, with at most 15 digits (an optional
    // minus, a whole part without leading zeros, a point with digits after it), read by one scan:
    // the question is asked of every cell of a long list
    const qsizetype n = text.size();
    // False at the end of the text, so the scans below need no bounds check of their own and an
    // empty text fails as having no whole part.
    const auto digit = [&](qsizetype i) { return i < n && text[i] >= u'0' && text[i] <= u'9'; };
    qsizetype i = text.startsWith(u'-') ? 1 : 0;
    // Index of the first digit: 0, or 1 after a minus. It serves again below as the sign's mark.
    const qsizetype whole = i;
    while (digit(i))
        ++i;
    // Refuses a missing whole part (".5", "-") and a leading zero before another digit ("007"),
    // while a single "0" passes.
    if (i == whole || (i - whole > 1 && text[whole] == u'0'))
        return false;
    qsizetype digits = i - whole;
    qsizetype point = -1;
    if (i < n && text[i] == u'.') {
        point = i++;
        const qsizetype fraction = i;
        while (digit(i))
            ++i;
        if (i == fraction)
            return false;
        digits += i - fraction;
    }
    // Anything left over, as in "1e3", "1,000" or "5 ", refuses the text. Digits on both sides of
    // the point count, a leading zero too: "0.50" has 3. Fifteen decimal digits survive a round
    // trip through a double.
    if (i != n || digits > 15)
        return false;
    // The check above limits the text to a minus, 15 digits and a point, 17 characters, all ASCII;
    // the copy is in bounds only because it comes after that check.
    char ascii[20];
    for (qsizetype k = 0; k < n; ++k)
        ascii[k] = char(text[k].unicode());
    double v = 0;
    const auto [end, error] = std::from_chars(ascii, ascii + n, v);
    // A zero with a minus ("-0", "-0.00") stays a text, since it would not read back as written.
    if (error != std::errc() || end != ascii + n || (v == 0 && whole == 1))
        return false;
    if (value)
        *value = v;
    // For "12.50" the length is 5 and the point at 2, so 5 - 2 - 1 gives 2 decimals.
    if (decimals)
        *decimals = point < 0 ? 0 : int(n - point - 1);
    return true;
}

// Cells "1", "", "2.5" make a number column; "1", "007" do not, nor does a column with only empty
// cells. This reads the source from its first row, up to the last unless every column is ruled out
// sooner.
QList<bool> xlsxNumberColumns(const RowSource &rows)
{
    const qsizetype count = rows.captions().size();
    QList<bool> any(count, false), all(count, true);
    qsizetype open = count; // columns still all numbers
    for (qsizetype r = 0; r < rows.rowCount() && open > 0; ++r) {
        const QStringList cells = rows.row(r);
        for (qsizetype c = 0; c < count && c < cells.size(); ++c) {
            // A column already ruled out is not scanned again, which also keeps open from being
            // lowered twice for it.
            if (!all[c] || cells[c].isEmpty())
                continue;
            any[c] = true;
            if (!xlsxNumber(cells[c], nullptr, nullptr)) {
                all[c] = false;
                --open;
            }
        }
    }
    QList<bool> numbers(count, false);
    for (qsizetype c = 0; c < count; ++c)
        numbers[c] = any[c] && all[c];
    return numbers;
}

namespace {

    // The sheet's XML goes to the book's writing thread in pieces of about this size.
    constexpr qsizetype kSheetPiece = 1 << 18;

    QString xlsxFailure(const QString &reason)
    {
        return QStringLiteral("导出到Excel错误！%1").arg(reason);
    }

    // One row into the sheet, a number where its column holds numbers and the cell reads as
    // one, else a text; empty cells left blank. Empty text, or what the sheet cannot hold.
    QString addRow(xlsx::SheetRows &sheet, const QStringList &cells, const QList<bool> &numbers)
    {
        if (!sheet.beginRow())
            return QStringLiteral("工作表最多 %1 行，列表的行数超过了它。").arg(xlsx::kMaxRows);
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // Columns past the last are all passed as kMaxColumns, which keeps the index within an
            // int and lets a refusal be told from one for an overlong text below.
            const int col = int(qMin<qsizetype>(c, xlsx::kMaxColumns));
            double value = 0;
            int decimals = 0;
            // The list is empty for titles and captions, making them texts. In a number column
            // each cell is still tested, so a word or "007" there falls back to text.
            const bool number = c < numbers.size() && numbers[c] && xlsxNumber(cells[c], &value, &decimals);
            if (number ? sheet.number(col, value, decimals) : sheet.text(col, cells[c]))
                continue;
            if (col >= xlsx::kMaxColumns)
                return QStringLiteral("工作表最多 %1 列，列表的列数超过了它。").arg(xlsx::kMaxColumns);
            return QStringLiteral("第 %1 行第 %2 列的文字超过 %3 个字符。")
                .arg(sheet.row())
                .arg(c + 1)
                .arg(xlsx::kMaxTextChars);
        }
        sheet.endRow();
        return {};
    }

    // numbers: per column, whether its cells are numbers where they read as one
    QString writeBook(const QString &path, const QList<QStringList> &titleRows, const RowSource &rows,
        const QList<bool> &numbers, filewrite::Readers readers)
    {
        // written beside the target and renamed over it, so a failure leaves an existing file
        // alone; the rows go to the file as they are made, in the part's mode
        QString part;
        // Reserves the temporary file and puts its name in part; from here on each failure before
        // the commit has to remove it.
        const QString reserved = filewrite::reservePart(path, &part, readers);
        if (!reserved.isEmpty())
            return xlsxFailure(reserved);
        const QStringList captions = rows.captions();
        // Title rows may be wider than the table, so the widest row decides. Data rows need no
        // look, having as many cells as captions.
        qsizetype columns = captions.size();
        for (const QStringList &titles : titleRows)
            columns = qMax(columns, titles.size());
        // Titles, one caption row and the rows: 2 titles and 100 rows end at row 103. The book
        // gets this capped at the sheet's limits, with the last column counted from 0; a list that
        // is too long is still refused by addRow.
        const qsizetype lastRow = titleRows.size() + 1 + rows.rowCount();
        // This thread reads the rows and makes their XML while the book's own thread
        // compresses what came before into the file.
        xlsx::StreamedBook book(part, path, int(qMin<qsizetype>(lastRow, xlsx::kMaxRows)),
            int(qBound(qsizetype(0), columns - 1, qsizetype(xlsx::kMaxColumns - 1))));
        xlsx::SheetRows sheet;
        QString refused;
        // False has two causes: refused holds a reason when the sheet would not take the row, and
        // stays empty when the book failed. The code after the loops relies on that difference.
        const auto add = [&](const QStringList &cells, const QList<bool> &kinds) {
            refused = addRow(sheet, cells, kinds);
            return refused.isEmpty() && (sheet.pending() < kSheetPiece || book.add(sheet.take()));
        };
        bool writing = true;
        for (qsizetype t = 0; t < titleRows.size() && writing; ++t)
            writing = add(titleRows[t], {});
        writing = writing && add(captions, {});
        for (qsizetype r = 0; r < rows.rowCount() && writing; ++r)
            writing = add(rows.row(r), numbers);
        if (writing)
            (void)book.add(sheet.take()); // a failure here is finish()'s to report
        // Checked before finish(), so that a sheet cut short by a refused row never becomes the
        // target file. The book is abandoned before its part is removed.
        if (!refused.isEmpty()) {
            book.abandon();
            QFile::remove(part);
            return xlsxFailure(refused);
        }
        // The formats are asked for only now, after all rows have been added to the sheet.
        const QString finished = book.finish(sheet.formats());
        if (!finished.isEmpty()) {
            QFile::remove(part);
            return xlsxFailure(finished);
        }
        const QString committed = filewrite::commitFile(part, path);
        if (!committed.isEmpty())
            return xlsxFailure(committed);
        return {};
    }

} // namespace

QString writeXlsx(const QString &path, const QList<QStringList> &titleRows, const RowSource &rows,
    XlsxCellKinds kinds, filewrite::Readers readers)
{
    // An empty list makes every cell a text. Otherwise the source is read twice, once to judge the
    // columns and once to write, so it must give the same rows both times.
    return writeBook(path, titleRows, rows,
        kinds == XlsxCellKinds::Text ? QList<bool>() : xlsxNumberColumns(rows), readers);
}

QString writeXlsx(const QString &path, const QList<QStringList> &titleRows, const RowSource &rows,
    const QList<XlsxColumn> &columns, filewrite::Readers readers)
{
    QList<bool> numbers;
    numbers.reserve(columns.size());
    // Cells past the end of this list become texts, because addRow checks the list's length first.
    for (const XlsxColumn kind : columns)
        numbers.append(kind == XlsxColumn::Number);
    return writeBook(path, titleRows, rows, numbers, readers);
}

// "Price / Unit" becomes "Price_Unit". Different captions can end up as one name, such as "A B"
// and "AB".
QString fieldName(const QString &caption)
{
    QString name = caption;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.remove(QLatin1Char(' '));
    return name;
}

namespace {

    // Names cannot be bound as statement parameters, so they go into the SQL quoted, with inner
    // quotes doubled: a"b becomes "a""b".
    QString quotedIdentifier(const QString &name)
    {
        QString quoted = name;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + quoted + QLatin1Char('"');
    }

    // Owns the connection and its statements, which is why copying is disabled. A failing call
    // returns false or null and leaves its reason in error().
    class SqliteFile
    {
    public:
        explicit SqliteFile(const QString &path, int flags)
        {
            // SQLite normally gives a handle even when opening fails. It supplies the message here
            // and is still closed by the destructor.
            if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
                m_error = message();
        }
        ~SqliteFile()
        {
            // Statements go first, since sqlite3_close refuses to close a connection that still
            // has any.
            for (sqlite3_stmt *stmt : std::as_const(m_statements))
                sqlite3_finalize(stmt);
            sqlite3_close(m_db);
        }
        SqliteFile(const SqliteFile &) = delete;
        SqliteFile &operator=(const SqliteFile &) = delete;

        const QString &error() const { return m_error; }
        QString message() const
        {
            return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        }
        bool exec(const QString &sql)
        {
            if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                return true;
            m_error = message();
            return false;
        }
        // one prepared statement per distinct text, kept for the file's lifetime
        sqlite3_stmt *statement(const QString &sql)
        {
            auto it = m_statements.constFind(sql);
            if (it != m_statements.constEnd()) {
                // A statement that has been stepped must be reset before new values can be bound.
                // Old bindings survive the reset, so the caller binds every parameter again.
                sqlite3_reset(*it);
                return *it;
            }
            sqlite3_stmt *stmt = nullptr;
            const QByteArray utf8 = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
                m_error = message();
                return nullptr;
            }
            m_statements.insert(sql, stmt);
            return stmt;
        }
        bool step(sqlite3_stmt *stmt)
        {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE || rc == SQLITE_ROW)
                return true;
            m_error = message();
            return false;
        }
        // Lets a caller record a reason that did not come from exec, statement or step, such as a
        // cancelled export.
        void fail(const QString &error) { m_error = error; }

    private:
        sqlite3 *m_db = nullptr;
        QString m_error;
        QHash<QString, sqlite3_stmt *> m_statements;
    };

    QString createTableSql(const QString &tableName, const QStringList &fieldNames)
    {
        QStringList defs;
        for (const QString &field : fieldNames)
            defs.append(quotedIdentifier(field) + QStringLiteral(" TEXT"));
        // Both values are filled in by one arg call, so a "%2" inside a table name is not taken
        // for a placeholder.
        return QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(tableName), defs.join(u", "));
    }

} // namespace

QString createDbFile(const QString &path)
{
    // Needed because the open flags below would simply open an existing database, and the removal
    // on failure would then delete it.
    if (QFileInfo::exists(path))
        return QStringLiteral("文件已存在：%1").arg(path);
    // Declared outside the block so that it outlives the connection, which has to be closed before
    // the file is removed.
    QString error;
    {
        SqliteFile file(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // an empty database is only written once something is stored: its header is
        if (!file.error().isEmpty() || !file.exec(QStringLiteral("VACUUM")))
            error = file.error();
    }
    if (!error.isEmpty())
        QFile::remove(path);
    return error;
}

QString createDbTable(const QString &fileName, const QString &tableName, const QStringList &fieldNames)
{
    if (tableName.isEmpty())
        return QStringLiteral("表名不能为空");
    if (fieldNames.isEmpty())
        return QStringLiteral("没有导出的字段");
    QSet<QString> seen;
    for (const QString &field : fieldNames) {
        if (field.isEmpty())
            return QStringLiteral("字段名不能为空");
        // SQLite compares names without regard to ASCII letter case
        const QString key = field.toLower();
        if (seen.contains(key))
            return QStringLiteral("字段名重复：%1").arg(field);
        seen.insert(key);
    }
    if (!QFileInfo::exists(fileName))
        return QStringLiteral("文件不存在：%1").arg(fileName);
    // Opened without the create flag, so a file that vanishes after the check is an error and not
    // a new database.
    SqliteFile file(fileName, SQLITE_OPEN_READWRITE);
    if (!file.error().isEmpty() || !file.exec(createTableSql(tableName, fieldNames)))
        return file.error();
    return {};
}

QStringList sqliteTableNames(const QString &path, QString *error)
{
    QStringList names;
    SqliteFile file(path, SQLITE_OPEN_READONLY);
    // An underscore in LIKE matches any character, hence the escape: only names starting with
    // "sqlite_" are left out, and "sqlitedata" is listed.
    sqlite3_stmt *stmt = file.error().isEmpty()
        ? file.statement(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))
        : nullptr;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))));
    if (error)
        *error = file.error();
    return names;
}

QString writeDbTable(const DbTableExport &target, const RowSource &rows)
{
    const QString tableName = target.tableName.trimmed().toUpper();
    if (tableName.isEmpty())
        return QStringLiteral("表名不能为空");
    // names stay bare because createTableSql quotes them itself; fields are quoted once here for
    // the INSERT statements.
    QStringList names, fields;
    for (const QString &caption : rows.captions()) {
        names.append(fieldName(caption));
        fields.append(quotedIdentifier(names.last()));
    }

    SqliteFile file(target.fileName, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!file.error().isEmpty())
        return file.error();
    // Takes the write lock at the start, so another writer is met before any row has been read.
    if (!file.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return file.error();
    const QString quotedTable = quotedIdentifier(tableName);
    bool ok = true;
    if (target.createTable)
        ok = file.exec(createTableSql(tableName, names));
    const int total = int(rows.rowCount());
    for (int r = 0; ok && r < total; ++r) {
        const QStringList row = rows.row(r);
        QStringList used;
        QList<int> cols;
        // The filled columns decide the statement. For fields A, B, C the row "x", "", "z" gives
        // an INSERT of "A", "C" with two parameters, bound to cells 0 and 2. Rows with the same
        // filled columns share one prepared statement.
        for (int c = 0; c < fields.size() && c < row.size(); ++c)
            if (!row[c].isEmpty()) {
                used.append(fields[c]);
                cols.append(c);
            }
        if (!cols.isEmpty()) {
            sqlite3_stmt *stmt
                = file.statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(quotedTable, used.join(u", "),
                                         QStringList(cols.size(), QStringLiteral("?")).join(u", ")));
            ok = stmt != nullptr;
            for (int i = 0; ok && i < cols.size(); ++i) {
                const QByteArray utf8 = row[cols[i]].toUtf8();
                // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which are
                // gone after this turn of the loop, before the statement is stepped.
                ok = sqlite3_bind_text(stmt, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT)
                    == SQLITE_OK;
                if (!ok)
                    file.fail(file.message());
            }
            ok = ok && file.step(stmt);
        }
        // Skipped empty rows are reported too. Returning false even after the last row cancels the
        // export, as nothing is committed yet.
        if (ok && target.progress && !target.progress(r + 1, total)) {
            file.fail(QStringLiteral("导出已取消"));
            ok = false;
        }
    }
    if (ok && file.exec(QStringLiteral("COMMIT")))
        return {};
    // Saved first, because a failing ROLLBACK would overwrite the reason. A failed COMMIT comes
    // this way as well.
    const QString error = file.error();
    file.exec(QStringLiteral("ROLLBACK"));
    return error;
}

} // namespace tableexport
