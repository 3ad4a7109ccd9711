#pragma once
// Which character set the bytes of an ISO 2709 file are in: a file read in the wrong one
// previews and imports as garbled text, so the window warns before anything is converted.
// The file is read in blocks, once, so a file of any size costs little memory.

#include "import/IsoFileReader.h"

#include <optional>

// What the bytes of a file show, gathered in one reading.
struct IsoCharsetFacts
{
    qint64 size = 0;
    bool utf16Bom = false; // begins with FF FE or FE FF
    qint64 zeroBytes = 0;
    bool nonAscii = false; // a byte of 0x80 or above
    qint64 firstBadGbk = -1; // offset of the first byte that does not decode, or -1
    qint64 firstBadUtf8 = -1;
};

// False with the reason in *error when the file cannot be read.
bool blnReadCharsetFacts(const QString &path, IsoCharsetFacts &facts, QString *error);

struct IsoCharsetFit
{
    bool fits = true;
    std::optional<IsoFileEncoding> likely; // the set the bytes are in, when one is clear
    qint64 firstBad = -1; // where the bytes stop being valid in the chosen set, or -1
};

// Whether the file can be read in the chosen set. GBK does not fit a file that decodes
// cleanly as UTF-8 and has bytes beyond ASCII, since such a file is almost surely UTF-8.
IsoCharsetFit charsetFitOf(const IsoCharsetFacts &facts, IsoFileEncoding chosen);

// The name of a set as the window offers it.
QString strEncodingName(IsoFileEncoding encoding);

// The warning for a file that does not fit the chosen set; with a likely set it ends in
// the question whether to read the file in that set.
QString strCharsetWarning(const QString &fileName, IsoFileEncoding chosen, const IsoCharsetFit &fit);
