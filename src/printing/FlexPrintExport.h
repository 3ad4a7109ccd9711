#pragma once
// The workbench's file exports of its grid: data from row 2, row 0 as titles, each row
// read from the grid as it is written. Text, HTML and XML leave out the sequence-number
// column and hidden columns; the Excel workbook keeps every column's place, a hidden one
// empty. Each returns an empty text on success, else the reason.

#include "platform/TableExport.h"

#include <QString>
#include <QStringList>

class FlexGrid;

namespace flexprintexport {

using tableexport::TextEncoding;

constexpr int kDataRow = 2;

// texts: the page text boxes 0 (title) to 5
QString exportText(const FlexGrid &grid, const QStringList &texts, const QString &path,
    TextEncoding encoding = TextEncoding::Gbk);
// What a GBK text file of the export would turn into "?": one line per place, "第 3 行 刊名：한국"
// for the data rows (numbered from 1), "标题", "页面文字 n" and "列名" for the rest; empty
// when GBK holds every character.
QStringList gbkLosses(const FlexGrid &grid, const QStringList &texts);
// The question before such a file is written: the places (the first ten, then how many
// more) and the choice of UTF-8 (Yes), GBK with "?" (No) or no file (Cancel).
QString gbkLossQuestion(const QStringList &losses);
QString exportHtml(const FlexGrid &grid, const QStringList &texts, const QString &path);
QString exportXml(const FlexGrid &grid, const QString &path);

// The title and info rows in front of the caption row: cell 1 holds the text, and
// cell c + 1 a blank for each visible column c.
QStringList excelTitleRow(const FlexGrid &grid, const QString &text);
// the workbook's columns: every grid column, -1 for a hidden one
QList<int> excelColumns(const FlexGrid &grid);
// path as written, ".xls" corrected to ".xlsx"
QString exportExcel(const FlexGrid &grid, const QString &title, const QString &info, const QString &path);

} // namespace flexprintexport
