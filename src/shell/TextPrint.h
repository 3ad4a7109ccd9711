#pragma once
// Small shared helpers of the shell: a folder path's final backslash, and printing the
// text of a text box page by page with a page mark and a header on every page.

#include <QString>

class QPrinter;
class QTextEdit;

// Adds the final backslash (add) or removes one (not add); an empty path stays empty.
QString strAddBackslash(const QString &path, bool add);

// Prints the box's text inside the margins (twips from the paper's edges), each page with
// "- n -" at the right, 360 twips below the top of the printable area, and the header
// centred above the text; the footer, when given, centred below it. To the default
// printer unless a printer is given. False when the printer cannot be started.
bool subPrintText(QTextEdit *box, int marginLeft, int marginTop, int marginRight, int marginBottom,
    const QString &header, const QString &footer, QPrinter *printer = nullptr);
