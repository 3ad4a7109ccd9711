#pragma once
// The text of a PDF file as the poppler tools read it back, laid out as on the page.

#include <QSizeF>
#include <QString>

// empty when the file cannot be read (or pdftotext is missing)
QString pdfText(const QString &pdf);
// the fonts table of pdffonts: one line per font with its name, type, encoding and
// whether it is embedded
QString pdfFonts(const QString &pdf);

struct PdfPages
{
    int count = 0;
    QSizeF size; // of the first page, points
};
// the pages of a PDF file as pdfinfo reads them; none when the file cannot be read
PdfPages pdfPages(const QString &pdf);
