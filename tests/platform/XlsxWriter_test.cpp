#include "platform/TableExport.h"
#include "platform/TableReader.h"
#include "platform/XlsxWriter.h"
#include "support/OpenpyxlSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tableexport;

namespace {

TEST(XlsxColumns, NamesRunFromAToTheSheetsLastColumn)
{
    const std::pair<int, const char *> cases[] = {
        { 0, "A" }, { 25, "Z" }, { 26, "AA" }, { 51, "AZ" }, { 52, "BA" }, { 701, "ZZ" }, { 702, "AAA" },
        { xlsx::kMaxColumns - 1, "XFD" } };
    for (const auto &[col, name] : cases)
        EXPECT_EQ(xlsx::columnName(col), QByteArray(name)) << col;
}

// Every cell of the first sheet as a second reader sees it, with the archive's own check of
// every member: row and column from 1 -> [type, value, number format].
struct XlsxSecondReader
{
    QString error;
    QJsonObject cells;
};

XlsxSecondReader readBySecondReader(const QString &path)
{
    static const QString script = QStringLiteral(
        "import sys, json, zipfile, openpyxl\n"
        "bad = zipfile.ZipFile(sys.argv[1]).testzip()\n"
        "if bad: sys.exit('damaged member ' + bad)\n"
        "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "out = {}\n"
        "for row in sheet.iter_rows():\n"
        "    for c in row:\n"
        "        if c.value is not None:\n"
        "            out[f'{c.row},{c.column}'] = [c.data_type, c.value, c.number_format]\n"
        "sys.stdout.write(json.dumps(out))\n");
    XlsxSecondReader read;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script, path });
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        read.error = QString::fromUtf8(python.readAllStandardError());
        return read;
    }
    read.cells = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    return read;
}

// Texts a sheet must carry through its XML and its archive unchanged, and numbers with their
// decimals; a number column's cell that is no number stays a text.
struct XlsxCellCase
{
    const char *text;
    bool number; // in the number column, read back as a number
    double value;
    const char *format;
    // the text both readers give, when not the text itself: a control character, which XML
    // cannot hold, is spelt _xHHHH_ in the sheet and neither reader turns it back
    const char *readBack = nullptr;
};

const XlsxCellCase kXlsxCells[] = {
    { "a<b&c>\"q\"'", false, 0, nullptr },
    { " 前后有空格 ", false, 0, nullptr },
    { "第一行\n第二行\t制表", false, 0, nullptr },
    { "😀 表情 𠀀", false, 0, nullptr },
    { "]]>", false, 0, nullptr },
    { "控制\x01字符\r\x1f", false, 0, nullptr, "控制_x0001_字符_x000D__x001F_" },
    { "12.50", true, 12.5, "0.00" },
    { "-3", true, -3, "0" },
    { "0.00001", true, 0.00001, "0.00000" },
    { "123456789012345", true, 123456789012345.0, "0" },
    { "999999999999.999", true, 999999999999.999, "0.000" },
    { "0.1", true, 0.1, "0.0" },
    { "007", false, 0, nullptr },
    { "", false, 0, nullptr },
};

// A table of the cells above: column 1 their texts, column 2 the same (a number column),
// then columns of plain texts out to "AD"; a row of empty cells among them.
ExportTable trickyTable()
{
    constexpr int kCols = 30;
    ExportTable table;
    for (int c = 0; c < kCols; ++c)
        table.captions.append(QStringLiteral("列%1").arg(c + 1));
    table.captions[0] = QStringLiteral("文字");
    table.captions[1] = QStringLiteral("数");
    for (const XlsxCellCase &cell : kXlsxCells) {
        QStringList row;
        for (int c = 0; c < kCols; ++c)
            row.append(c < 2 ? QString::fromUtf8(cell.text) : QStringLiteral("%1-%2").arg(table.rows.size()).arg(c));
        table.rows.append(row);
    }
    table.rows.insert(3, QStringList(kCols, QString()));
    table.rows.append({ QString(xlsx::kMaxTextChars, u'中'), QString() });
    table.rows.back().resize(kCols);
    return table;
}

TEST(XlsxWorkbook, EveryCellReadsBackInBothReadersAsExported)
{
    if (!openpyxlInstalled())
        GTEST_SKIP() << "python3-openpyxl is not installed (scripts/deps.sh installs it)";
    const ExportTable table = trickyTable();
    const QList<QStringList> titles = { { QString(), QStringLiteral("订购清单") }, { QStringLiteral("第二行") } };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("清单.xlsx"));
    QList<XlsxColumn> kinds(table.captions.size(), XlsxColumn::Text);
    kinds[1] = XlsxColumn::Number;
    ASSERT_EQ(writeXlsx(file, titles, TableRows(table), kinds), QString());

    const XlsxSecondReader second = readBySecondReader(file);
    ASSERT_TRUE(second.error.isEmpty()) << second.error.toStdString();
    QString error;
    auto own = TableReader::open(file, &error);
    ASSERT_TRUE(own && own->selectSheet(0, &error)) << error.toStdString();

    // what each sheet row should hold: titles, captions, rows
    QList<QStringList> expected = titles;
    expected.append(table.captions);
    expected.append(table.rows);
    const int dataRow = int(titles.size()) + 1; // from 0
    int cellsSeen = 0;
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < expected[r].size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << c + 1);
            QString text = expected[r][c];
            const QJsonValue got = second.cells.value(QStringLiteral("%1,%2").arg(r + 1).arg(c + 1));
            if (text.isEmpty()) {
                EXPECT_EQ(own->cell(r, c), QString());
                EXPECT_TRUE(got.isUndefined()) << got.toArray().at(1).toString().toStdString();
                continue;
            }
            ++cellsSeen;
            const int tableRow = r - dataRow;
            const int caseRow = tableRow > 3 ? tableRow - 1 : tableRow; // the empty row at 3
            const bool number = c == 1 && tableRow >= 0 && tableRow != 3 && caseRow < int(std::size(kXlsxCells))
                && kXlsxCells[caseRow].number;
            const QJsonArray typed = got.toArray();
            if (tableRow >= 0 && tableRow != 3 && caseRow < int(std::size(kXlsxCells)) && c < 2
                && kXlsxCells[caseRow].readBack)
                text = QString::fromUtf8(kXlsxCells[caseRow].readBack);
            if (number) {
                // the program's reader gives the value, not its decimals
                EXPECT_EQ(own->cell(r, c).toDouble(), kXlsxCells[caseRow].value) << own->cell(r, c).toStdString();
                EXPECT_EQ(typed.at(0).toString(), QStringLiteral("n"));
                EXPECT_EQ(typed.at(1).toDouble(), kXlsxCells[caseRow].value);
                EXPECT_EQ(typed.at(2).toString(), QString::fromUtf8(kXlsxCells[caseRow].format));
            } else {
                EXPECT_EQ(own->cell(r, c), text);
                EXPECT_EQ(typed.at(0).toString(), QStringLiteral("s"));
                EXPECT_EQ(typed.at(1).toString(), text);
            }
        }
    }
    EXPECT_EQ(second.cells.size(), cellsSeen) << "cells the export did not write";
    EXPECT_EQ(own->rowCount(), expected.size());
}

// A row of cells, the same for every row, as many rows as asked, made as they are read.
class XlsxRepeatedRows final : public RowSource
{
public:
    XlsxRepeatedRows(qsizetype count, QStringList cells)
        : m_count(count)
        , m_cells(std::move(cells))
    {
    }
    QStringList captions() const override { return QStringList(m_cells.size(), QString()); }
    qsizetype rowCount() const override { return m_count; }
    QStringList row(qsizetype) const override { return m_cells; }

private:
    qsizetype m_count;
    QStringList m_cells;
};

// What a sheet cannot hold is refused with the export's message naming it, and leaves no
// file; what just fits is written.
TEST(XlsxWorkbook, WhatASheetCannotHoldIsRefusedAndWhatFitsIsWritten)
{
    QStringList widest(xlsx::kMaxColumns, QString());
    widest.back() = QStringLiteral("末");
    QStringList tooWide = widest;
    tooWide.append(QStringLiteral("外"));
    // captions, then rows: the sheet's rows are the rows and one
    const qsizetype fullRows = xlsx::kMaxRows - 1;
    struct Case
    {
        const char *what;
        XlsxRepeatedRows rows;
        const char *says; // nullptr: written
    };
    const Case cases[] = {
        { "the longest text", { 2, { QString(xlsx::kMaxTextChars, u'x') } }, nullptr },
        { "the longest text, of characters beyond 16 bits, each counting two",
            { 2, { QString::fromUtf8("😀").repeated(xlsx::kMaxTextChars / 2) + u'x' } }, nullptr },
        { "one such character more",
            { 2, { QString::fromUtf8("😀").repeated(xlsx::kMaxTextChars / 2 + 1) } },
            "导出到Excel错误！第 2 行第 1 列的文字超过 32767 个字符。" },
        { "a text one character too long", { 2, { QString(xlsx::kMaxTextChars + 1, u'x') } },
            "导出到Excel错误！第 2 行第 1 列的文字超过 32767 个字符。" },
        { "the last column", { 1, widest }, nullptr },
        { "a column past it", { 1, tooWide }, "导出到Excel错误！工作表最多 16384 列，列表的列数超过了它。" },
        { "the last row", { fullRows, { QString() } }, nullptr },
        { "a row past it", { fullRows + 1, { QString() } }, "导出到Excel错误！工作表最多 1048576 行，列表的行数超过了它。" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.xlsx"));
        const QString message = writeXlsx(file, {}, c.rows, XlsxCellKinds::Text);
        if (c.says) {
            EXPECT_EQ(message, QString::fromUtf8(c.says));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList()) << "a file or a part was left";
            continue;
        }
        ASSERT_EQ(message, QString());
        QString error;
        auto reader = TableReader::open(file, &error);
        ASSERT_TRUE(reader && reader->selectSheet(0, &error)) << error.toStdString();
        const QStringList last = c.rows.row(0);
        if (!last.back().isEmpty()) {
            EXPECT_EQ(reader->cell(1, int(last.size()) - 1), last.back());
        }
    }
}

} // namespace
