/*
 * Turns the grid and the page texts into arguments for the tableexport writers and passes their
 * result straight back. The text, HTML and XML exports and the loss check read their rows through
 * listRows(), so gbkLosses() looks at the same cells that exportText() writes.
 */
#include "printing/FlexPrintExport.h"

#include "platform/Codec.h"
#include "platform/FlexGrid.h"

namespace flexprintexport {

using namespace tableexport;

namespace {

    // A page text the caller did not supply counts as empty; i must not be negative.
    QString textAt(const QStringList &texts, int i)
    {
        return i < texts.size() ? texts[i] : QString();
    }

    // the text, HTML and XML files: the visible columns after the sequence number
    GridRows listRows(const FlexGrid &grid)
    {
        return GridRows(grid, kDataRow, visibleColumns(grid, true));
    }

    QStringList textHeadings(const QStringList &texts)
    {
        QStringList headings;
        for (int i = 1; i <= 5; ++i)
            headings.append(textAt(texts, i));
        return headings;
    }

    // "题名：한국；国别：Ö" for the cells GBK cannot hold
    QString cellLosses(const QStringList &captions, const QStringList &cells)
    {
        QStringList parts;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString missing = codec::gbkMissing(cells[c]);
            if (!missing.isEmpty())
                parts.append(captions.value(c) + QStringLiteral("：") + missing);
        }
        return parts.join(QStringLiteral("；"));
    }

} // namespace

QString exportText(const FlexGrid &grid, const QStringList &texts, const QString &path, TextEncoding encoding)
{
    return writeText(path, textAt(texts, 0), textHeadings(texts), listRows(grid), encoding);
}

QStringList gbkLosses(const FlexGrid &grid, const QStringList &texts)
{
    QStringList lines;
    auto note = [&lines](const QString &place, const QString &missing) {
        if (!missing.isEmpty())
            lines.append(place + missing);
    };
    note(QStringLiteral("标题："), codec::gbkMissing(textAt(texts, 0)));
    const QStringList headings = textHeadings(texts);
    for (int i = 0; i < headings.size(); ++i)
        note(QStringLiteral("页面文字 %1：").arg(i + 1), codec::gbkMissing(headings[i]));
    const GridRows rows = listRows(grid);
    const QStringList captions = rows.captions();
    note(QStringLiteral("列名："), codec::gbkMissing(captions.join(QString())));
    // One line per row, however many of its cells are affected. Grid row 2 is row 1 in the
    // message.
    for (qsizetype r = 0; r < rows.rowCount(); ++r) {
        const QString lost = cellLosses(captions, rows.row(r));
        if (!lost.isEmpty())
            lines.append(QStringLiteral("第 %1 行 ").arg(r + 1) + lost);
    }
    return lines;
}

QString exportHtml(const FlexGrid &grid, const QStringList &texts, const QString &path)
{
    // Missing texts still take part in the join, so there are always four joining blanks: with
    // only a and b supplied, three of them trail after b.
    QStringList subtitle;
    for (int i = 1; i <= 5; ++i)
        subtitle.append(textAt(texts, i));
    return writeHtml(path, textAt(texts, 0), subtitle.join(u' '), listRows(grid));
}

QString exportXml(const FlexGrid &grid, const QString &path)
{
    return writeXml(path, listRows(grid));
}

QString gbkLossQuestion(const QStringList &losses)
{
    constexpr qsizetype kShown = 10;
    QStringList lines = losses.mid(0, kShown);
    // With 13 losses, ten lines are shown and the eleventh says 3 more.
    if (losses.size() > kShown)
        lines.append(QStringLiteral("……另有 %1 处").arg(losses.size() - kShown));
    return QStringLiteral("下列内容含有GBK编码不能表示的字符，按GBK保存时这些字符将变成“?”：\n")
        + lines.join(QLatin1Char('\n'))
        + QStringLiteral(
            "\n\n按UTF-8编码保存文件吗？\n“是”按UTF-8保存，保留全部字符；“否”仍按GBK保存；“取消”不导出。");
}

QStringList excelTitleRow(const FlexGrid &grid, const QString &text)
{
    QStringList cells(grid.cols());
    // A grid of one column has no cell 1, and the text is dropped.
    if (cells.size() > 1)
        cells[1] = text;
    // Column c fills cell c + 1, so the last column has no cell to fill. With four columns, the
    // third hidden, the text T gives an empty cell, T with a blank, a blank, and an empty cell.
    for (int c = 0; c + 1 < grid.cols(); ++c)
        if (!grid.colHidden(c))
            cells[c + 1] += u' ';
    return cells;
}

QList<int> excelColumns(const FlexGrid &grid)
{
    QList<int> cols;
    // The -1 holds the place: with the middle one of three columns hidden the list is 0, -1, 2,
    // and column 2 stays third.
    for (int c = 0; c < grid.cols(); ++c)
        cols.append(grid.colHidden(c) ? -1 : c);
    return cols;
}

QString exportExcel(const FlexGrid &grid, const QString &title, const QString &info, const QString &path)
{
    return writeXlsx(
        xlsxFileName(path), { excelTitleRow(grid, title), excelTitleRow(grid, info) },
        GridRows(grid, kDataRow, excelColumns(grid)));
}

} // namespace flexprintexport
