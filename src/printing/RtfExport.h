#pragma once
// A print document written as a Rich Text Format file: its pages in order, each text item
// as a paragraph of text, each bar code as an embedded PNG picture, a page break between
// pages. Rectangles and grids are left out.

#include <QString>

class PrintEngine;

// The document into the file (replaced); false, with the reason, when it cannot be written.
bool LIB_WriteRtf(const PrintEngine &doc, const QString &path, QString *error = nullptr);
// The RTF text of the document.
QByteArray LIB_RtfText(const PrintEngine &doc);
