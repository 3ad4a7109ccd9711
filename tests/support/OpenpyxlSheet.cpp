/*
 * Runs a short Python script in a child process and turns its output, one tab-separated line per
 * filled cell, into a hash that the accessors look up. ofBytes only puts the bytes in a file and
 * hands over to ofFile. The sheet counts as read only after every line has been parsed, so an
 * early return leaves the reason in m_error.
 */
#include "support/OpenpyxlSheet.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// every cell with a value: row, column, data type, value type, repr and number format,
// tab-separated (a repr writes a tab in a text as \t)
const QString kDumpCells = QStringLiteral("import sys, openpyxl\n"
                                          "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                          "for row in sheet.iter_rows():\n"
                                          "    for c in row:\n"
                                          "        if c.value is not None:\n"
                                          "            print(f'{c.row}\\t{c.column}\\t{c.data_type}\\t"
                                          "{type(c.value).__name__}\\t{c.value!r}\\t{c.number_format}')\n");

// The comma keeps cells apart: row 1, column 11 gives "1,11" and row 11, column 1 gives "11,1".
QString key(int row, int col)
{
    return QStringLiteral("%1,%2").arg(row).arg(col);
}

} // namespace

bool openpyxlInstalled()
{
    QProcess python;
    python.start(kPython, { QStringLiteral("-c"), QStringLiteral("import openpyxl") });
    // A python3 that cannot be started also makes waitForFinished return false, so it counts as
    // not installed.
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

OpenpyxlSheet OpenpyxlSheet::ofFile(const QString &path)
{
    OpenpyxlSheet sheet;
    QProcess python;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Python's encoding for a pipe can depend on the locale; it is fixed here because the output
    // is decoded as UTF-8 below.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    python.setProcessEnvironment(env);
    python.start(kPython, { QStringLiteral("-c"), kDumpCells, path });
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        sheet.m_error = QStringLiteral("openpyxl cannot read %1: %2")
                            .arg(path, QString::fromUtf8(python.readAllStandardError()).trimmed());
        return sheet;
    }
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(u'\t');
        if (f.size() != 6) {
            sheet.m_error = QStringLiteral("unexpected line from openpyxl: ") + line;
            return sheet;
        }
        // The line's first two fields make the key, the other four the text: 3, 2, n, float, 12.5,
        // 0.00 is stored under "3,2" as "n float 12.5 0.00".
        sheet.m_cells.insert(key(f[0].toInt(), f[1].toInt()), QStringList(f.mid(2)).join(u' '));
    }
    sheet.m_read = true;
    return sheet;
}

OpenpyxlSheet OpenpyxlSheet::ofBytes(const QByteArray &bytes)
{
    // The directory goes with its file on return; by then ofFile has waited for Python and holds
    // the cells.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        OpenpyxlSheet sheet;
        sheet.m_error = QStringLiteral("cannot write ") + path;
        return sheet;
    }
    // Closing flushes what QFile still buffers, so that Python finds the whole workbook.
    file.close();
    return ofFile(path);
}

QString OpenpyxlSheet::cell(int row, int col) const
{
    return m_cells.value(key(row, col), QStringLiteral("<empty>"));
}

QString OpenpyxlSheet::typedValue(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    // Cutting at the last space keeps spaces within a value: "s str 'a b' General" gives "s str 'a
    // b'".
    return it == m_cells.constEnd() ? QStringLiteral("<empty>") : it->left(it->lastIndexOf(u' '));
}

QString OpenpyxlSheet::type(int row, int col) const
{
    const auto it = m_cells.constFind(key(row, col));
    return it == m_cells.constEnd() ? QString() : it->section(u' ', 0, 0);
}
