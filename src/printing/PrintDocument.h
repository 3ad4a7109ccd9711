#pragma once
// The workbench's print document: the title as the running header, the page texts before
// and after the grid, the grid over its pages and "第 p 页，共 n 页" under every page.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <vector>

class FlexGrid;
class PrintEngine;

struct PageText
{
    QString text;
    QFont font;
    QColor color = Qt::black;
    QRect rect; // twips, on the page
    bool hidden = false;
};

// texts 0..6 are the fixed ones; texts from 7 were added by the user and print before the
// grid when their top is not below text 1, after it when not above the grid's bottom
void buildPrintDocument(PrintEngine &engine, const std::vector<PageText> &texts, const FlexGrid &grid,
    const QRect &gridRect, const QFont &windowFont);
// writes the page numbers on every page of a finished document
void writePageNumbers(PrintEngine &engine, const QFont &font);
