#pragma once
// Import formats: the named sets of rows of m_marc_transform that tell the tabular
// import how to read one kind of distributor file and where each column goes (a MARC
// subfield of the entry's record, or one of four values of the entry itself).

#include "platform/TableReader.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Source kinds, as data_format stores them.
inline constexpr char16_t kFormatFixedText = u'0';
inline constexpr char16_t kFormatDelimitedText = u'1';
inline constexpr char16_t kFormatTableFile = u'2';

// One stored row of a format.
struct ImportFormatRow
{
    QString fieldCode;
    QString fieldName;
    QString fieldLen; // empty when null
    QString delimited;
    QString tranMarcSeg;
    QString tranMarcSub;
    QString periBookFlag;
    QString dataFormat;
    QString marcType;
    QString transFlag;
    QString repCond;
    QString repCont;
};

// A stored format, its rows in position order; the settings of the whole format are
// those of its first row.
struct ImportFormat
{
    QString name;
    QVector<ImportFormatRow> rows;

    QChar kind() const;
    QString delimited() const;
    bool cnMarc() const;
};

// A field row as the format editor holds it.
struct FormatEditRow
{
    QString sourceName;
    QString description;
    QString width; // as typed; counts only for fixed-width text
    QString tag;
    QString subfield;
    int entryValue = 0; // 0 a MARC subfield; 1 unit price, 2 yearly price, 3 frequency, 4 remark
    bool convert = true;
};

enum class FormatDelimiter { Tab, Custom, Comma };

struct FormatEditSettings
{
    QString name;
    QChar kind = kFormatTableFile;
    FormatDelimiter delimiter = FormatDelimiter::Tab;
    QString customDelimiter;
    bool cnMarc = true;
};

// The names of the entry values 0 (none) to 4, as lists show them.
QStringList importEntryValueNames();

// The names of the stored formats in name order; 0, or -1 with the error pending.
int intReadFormatNames(QStringList &names);
// The rows of one format; a name without rows gives none. 0, or -1 with the error pending.
int intReadImportFormat(const QString &name, ImportFormat &format);

// The message that the rule on field 092 (the subscription number) gives the rows,
// or empty text when they keep it: the last row whose tag is "092" names subfield b
// for CN MARC and a for US MARC.
QString strCheckFormat092(const QVector<FormatEditRow> &rows, bool cnMarc);

// The call of insert_m_marc_transform for the row at position (from 1).
QString strFormatRowCall(const FormatEditSettings &settings, const FormatEditRow &row, int position);

// Replaces the stored rows of the format by these, in one transaction, with the
// operation-log row of a changed (stored) or a new format. 0, or -1 with the error
// pending and the format as it was.
int intSaveImportFormat(const FormatEditSettings &settings, const QVector<FormatEditRow> &rows, bool stored);
// Deletes the format with its operation-log row; 0, or -1 with the error pending.
int intDeleteImportFormat(const QString &name);

// How the table reader reads a text file of the format: each row one column in
// position order, named by its source name; GBK.
TextTableSpec textSpecOfFormat(const ImportFormat &format);
