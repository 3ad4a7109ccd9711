// The record rebuilt from the worksheet rows: data area, directory, leader, header codes.
// Every length and offset counts GBK bytes, whatever form Data takes.

#include "marc/worksheet/MarcWorksheet.h"

#include "foundation/LibDb.h"
#include "foundation/TextHelpers.h"
#include "marc/worksheet/WorksheetText.h"
#include "platform/Codec.h"
#include "platform/FlexGrid.h"

namespace {

// Pads with zeros on the left: 123 at width 5 gives "00123". A number longer than the width is not
// cut.
QString digits(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// The data cell with the display delimiter turned into the subfield delimiter.
QString storedData(const QString &cell, const QString &delimiter)
{
    int start = 0;
    return LIB_Replace(cell, delimiter, QString(QChar(kSubfieldDelimiter)), start);
}

} // namespace

// Joins the field rows into the data area, from row 2 on, as the heading and leader rows are not
// part of it. The text is returned in wide form, whichever form rec.Data takes.
QString MarcWorksheet::strBuildMarcData(MarcRecord &rec)
{
    const QString delimiter = strDelimiter();
    QString text;
    for (int r = 2; r < vsfBM->rows(); ++r) {
        // Exactly two characters, so "1" becomes "1 "; strBuildMarcDirectory counts on that width.
        if (!blnIsWorksheetControlTag(strGetGridTag(r)))
            text += strGetGridInd(r).left(2).leftJustified(2, u' ');
        text += storedData(strGetGridData(r), delimiter);
        text += QChar(kFieldTerminator);
    }
    text += QChar(kRecordTerminator);
    // The narrow form holds one character per GBK byte, so its size() is a byte count.
    rec.Data = g_blnWideMarc ? text : QString::fromLatin1(codec::toGbk(text));
    marcdata::dataChanged(rec);
    return text;
}

QString MarcWorksheet::strBuildMarcDirectory(MarcRecord &rec)
{
    const QString delimiter = strDelimiter();
    rec.FieldCount = qMax(vsfBM->rows() - 2, 0);
    rec.Directory = QVector<MarcDirEntry>(rec.FieldCount);
    QString dir;
    qint32 start = 0;
    for (int r = 2; r < vsfBM->rows(); ++r) {
        const QString tag = strGetGridTag(r);
        const qint64 bytes = codec::gbkLength(storedData(strGetGridData(r), delimiter));
        // One byte for the field terminator, plus two for indicators unless it is a control field.
        // A data field with 20 bytes of data has length 23, and the next one starts 23 further on.
        const qint32 length = qint32(bytes + (blnIsWorksheetControlTag(tag) ? 1 : 3));
        MarcDirEntry &e = rec.Directory[r - 2];
        // Three blanks keep the entry at 3 + 4 + 5 = 12 characters.
        e.Tag = tag.isEmpty() ? QStringLiteral("   ") : tag;
        e.Start = start;
        e.Length = length;
        dir += e.Tag.toString() + digits(length, 4) + digits(start, 5);
        start += length;
    }
    return dir + QChar(kFieldTerminator);
}

// Needs rec.Data, rec.Directory and rec.FieldCount already rebuilt. Only the two computed numbers
// change; the other leader positions are kept from the grid, cut or padded to 24 characters.
QString MarcWorksheet::strBuildMarcLeader(MarcRecord &rec)
{
    const QString old = strGetGridData(kLeaderRow).leftJustified(24, u' ', true);
    QString dir;
    for (int i = 0; i < rec.FieldCount; ++i) {
        const MarcDirEntry &e = rec.Directory[i];
        dir += e.Tag.toString() + digits(e.Length, 4) + digits(e.Start, 5);
    }
    dir += QChar(kFieldTerminator);
    const qint64 dataBytes = g_blnWideMarc ? codec::gbkLength(rec.Data) : rec.Data.size();
    // With 3 fields and 100 data bytes the directory takes 37 characters, so the total is 24 + 37
    // + 100 = 161 and the base address 24 + 36 + 1 = 61.
    const qint64 total = 24 + dir.size() + dataBytes;
    const qint64 base = 24 + 12 * qint64(rec.FieldCount) + 1;
    const QString leader = digits(total, 5) + old.mid(5, 7) + digits(base, 5) + old.mid(17, 7);
    rec.Leader = leader;
    subSetGridData(kLeaderRow, leader);
    return leader;
}

// Requires a non-empty MarcType. The seek position is reset before each read, so that one lookup
// does not affect the next, and once more at the end for later callers.
void MarcWorksheet::subSetMarcLangCountry(MarcRecord &rec)
{
    const QChar type = rec.MarcType.at(0);
    QString a101, a102, f008;
    if (type == u'C') {
        subResetGridSeek();
        a101 = strGetSubField(QStringLiteral("101a"));
        subResetGridSeek();
        a102 = strGetSubField(QStringLiteral("102a"));
    } else if (type == u'U') {
        subResetGridSeek();
        f008 = strGetSubField(QStringLiteral("008"));
    }
    subResetGridSeek();
    QString lang, country;
    // Without a result the record keeps the codes it had.
    if (!blnLangCountryOf(type, a101, a102, f008, lang, country))
        return;
    rec.LangCode = lang;
    rec.CountryCode = country;
}
