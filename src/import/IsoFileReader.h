#pragma once
// Reads an ISO 2709 file record by record in blocks, so that a file of any size
// takes little more memory than its longest record. Records end at the record
// terminator; a line break inside the text before a terminator drops what stands
// before it (records are one or several to a line, never across lines), and text
// after the last terminator is no record.

#include "marc/MarcRecord.h"

#include <QFile>
#include <QString>

enum class IsoFileEncoding { Gbk, Utf8, Utf16 };

// Where a record's text lies in the file, in bytes, its terminator left out.
struct IsoRecordSpan
{
    qint64 offset = 0;
    qint32 length = 0;
};

struct IsoReadRecord
{
    qint64 number = 0; // in the file, from 1, damaged records counted
    IsoRecordSpan span;
    bool good = false;
    QString problem; // of a damaged record
    MarcRecord rec; // of a good record
};

class IsoFileReader
{
public:
    // False with the reason in *error when the file cannot be read. A UTF-16 file
    // may begin with its byte-order mark; without one it is little-endian.
    bool open(const QString &path, IsoFileEncoding encoding, QString *error);
    // The next record; false at the end of the file or after a read error (error()).
    bool next(IsoReadRecord &out);
    // Reads and parses the record at a span that next() gave.
    bool recordAt(const IsoRecordSpan &span, MarcRecord &rec, QString *problem);
    QString error() const { return m_error; }

    // The record kind that reading gives records, and the repair of kind "U".
    QChar marcType = u' ';

    static constexpr qsizetype kBlock = 1 << 20;

private:
    bool parse(QByteArrayView text, MarcRecord &rec, QString *problem) const;
    qsizetype findTerminator(qsizetype from) const;
    qsizetype lastLineBreak(qsizetype from, qsizetype to) const;
    bool fill();

    QFile m_file;
    IsoFileEncoding m_encoding = IsoFileEncoding::Gbk;
    bool m_bigEndian = false;
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qint64 m_bufStart = 0; // file offset of m_buf[0]
    qint64 m_count = 0;
    bool m_atEnd = false;
    QString m_error;
};

// The kind that reading gives the records of a file: the first of the last three characters
// of its path ("C" for a name ending in C11, "U" for U02).
QChar chrIsoFileMarcType(const QString &path);

// Kind "U" records: the first "?" of each field 010 becomes "+0", of each field 020 two blanks.
void subRepairUsMarcQuestionMarks(MarcRecord &rec);

// The record as the single-record view shows it: one line per field, the tag and the
// field's text, subfield delimiters shown as the character of code subIdRep.
QString strMarcDisplayText(const MarcRecord &rec, int subIdRep);
