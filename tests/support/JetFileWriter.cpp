#include "support/JetFileWriter.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <limits>
#include <optional>

namespace jetfile {
namespace {

    constexpr int kPageSize = 4096;
    constexpr int kDataPageHeader = 14; // type, 1, free space, table page, 4 unknown, row count
    constexpr int kUsageMapSize = 64; // map type, first page, bitmap
    constexpr int kPagesPerMap = (kUsageMapSize - 5) * 8;
    constexpr int kPagesPerMapPage = (kPageSize - 4) * 8;
    constexpr int kUsageMapPage = 1;
    constexpr int kCatalogPage = 2; // readers look for the system catalog's definition here

    // Jet's codes of the column types
    enum : quint8 {
        kInteger = 0x03,
        kLongInteger = 0x04,
        kCurrency = 0x05,
        kDouble = 0x07,
        kDateTime = 0x08,
        kText = 0x0A,
        kLongBinary = 0x0B,
    };

    struct ColumnDef
    {
        QString name;
        quint8 type = kText;
        int maxChars = 0;
        bool compressed = false;
    };

    int fixedLength(quint8 type)
    {
        switch (type) {
        case kInteger:
            return 2;
        case kLongInteger:
            return 4;
        case kCurrency:
        case kDouble:
        case kDateTime:
            return 8;
        default:
            return 0; // variable length
        }
    }

    void put16(QByteArray &b, int at, int v)
    {
        qToLittleEndian(quint16(v), b.data() + at);
    }
    void put32(QByteArray &b, int at, qint64 v)
    {
        qToLittleEndian(quint32(v), b.data() + at);
    }
    void append16(QByteArray &b, int v)
    {
        b.resize(b.size() + 2);
        put16(b, int(b.size()) - 2, v);
    }
    template <typename T> void putRaw(QByteArray &b, int at, T v)
    {
        qToLittleEndian(v, b.data() + at);
    }

    QByteArray ucs2(const QString &s)
    {
        QByteArray out;
        for (const QChar ch : s)
            append16(out, ch.unicode());
        return out;
    }

    // Compressed text starts with FF FE and holds characters 1..255 a byte each; a zero byte
    // switches to two bytes a character and back. A character whose low byte is zero cannot
    // stand among two-byte characters (it would read as the switch), so such a text is never
    // compressed; neither is one that would not come out shorter.
    QByteArray textBytes(const QString &s, bool compress)
    {
        const QByteArray plain = ucs2(s);
        if (!compress)
            return plain;
        QByteArray out("\xff\xfe", 2);
        bool oneByte = true;
        for (const QChar ch : s) {
            const char16_t c = ch.unicode();
            if ((c & 0xff) == 0)
                return plain;
            const bool fits = c < 0x100;
            if (fits != oneByte) {
                out.append('\0');
                oneByte = fits;
            }
            if (oneByte)
                out.append(char(c));
            else
                append16(out, c);
        }
        return out.size() < plain.size() ? out : plain;
    }

    // Days since 1899-12-30 with the time of day as the fraction; before that day the
    // fraction still counts forward from midnight.
    double jetDate(const QDateTime &t)
    {
        const double days = double(QDate(1899, 12, 30).daysTo(t.date()));
        const double fraction = t.time().msecsSinceStartOfDay() / 86400000.0;
        return days < 0 ? days - fraction : days + fraction;
    }

    // false when v is no whole number or out of T's range
    template <typename T> bool putInteger(QByteArray &b, const QVariant &v)
    {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
            return false;
        putRaw(b, 0, T(n));
        return true;
    }

    std::optional<QByteArray> fixedValue(const ColumnDef &c, const QVariant &v)
    {
        QByteArray b(fixedLength(c.type), '\0');
        bool ok = false;
        switch (c.type) {
        case kInteger:
            if (!putInteger<qint16>(b, v))
                return std::nullopt;
            break;
        case kLongInteger:
            if (!putInteger<qint32>(b, v))
                return std::nullopt;
            break;
        case kCurrency: {
            // ten-thousandths of a unit
            const double d = v.toDouble(&ok);
            if (!ok || !std::isfinite(d) || std::abs(d) > 9e14)
                return std::nullopt;
            putRaw(b, 0, qint64(std::llround(d * 10000.0)));
            break;
        }
        case kDouble: {
            const double d = v.toDouble(&ok);
            if (!ok)
                return std::nullopt;
            putRaw(b, 0, d);
            break;
        }
        case kDateTime: {
            QDateTime t;
            if (v.metaType().id() == QMetaType::QDateTime)
                t = v.toDateTime();
            else if (v.metaType().id() == QMetaType::QDate)
                t = v.toDate().startOfDay();
            if (!t.isValid())
                return std::nullopt;
            putRaw(b, 0, jetDate(t));
            break;
        }
        default:
            return std::nullopt;
        }
        return b;
    }

    // A row: column count, the fixed-length values at their places, the variable-length values,
    // then from the end backwards: the null mask (a set bit is a value), the count of
    // variable-length columns, their start offsets and the offset where their data ends.
    QByteArray rowBytes(const QList<ColumnDef> &cols, const QVariantList &values, QString *error)
    {
        if (values.size() != cols.size()) {
            *error = QStringLiteral("a row has %1 values for %2 columns").arg(values.size()).arg(cols.size());
            return {};
        }
        QByteArray mask((cols.size() + 7) / 8, '\0');
        QByteArray row;
        append16(row, int(cols.size()));
        QList<int> varStarts;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < cols.size(); ++i) {
                const ColumnDef &c = cols[i];
                const bool fixed = fixedLength(c.type) > 0;
                if (fixed != (pass == 0))
                    continue;
                const QVariant &v = values[i];
                if (!fixed)
                    varStarts.append(int(row.size()));
                if (v.isNull()) {
                    if (fixed)
                        row.append(QByteArray(fixedLength(c.type), '\0'));
                    continue;
                }
                mask[i / 8] = char(mask[i / 8] | (1 << (i % 8)));
                if (fixed) {
                    const std::optional<QByteArray> b = fixedValue(c, v);
                    if (!b) {
                        *error = QStringLiteral("column %1 cannot hold %2").arg(c.name, v.toString());
                        return {};
                    }
                    row.append(*b);
                } else if (c.type == kText && v.metaType().id() == QMetaType::QString
                    && v.toString().size() <= c.maxChars) {
                    row.append(textBytes(v.toString(), c.compressed));
                } else {
                    *error = QStringLiteral("column %1 cannot hold %2").arg(c.name, v.toString());
                    return {};
                }
            }
        }
        append16(row, int(row.size()));
        for (auto it = varStarts.crbegin(); it != varStarts.crend(); ++it)
            append16(row, *it);
        append16(row, int(varStarts.size()));
        row.append(mask);
        return row;
    }

    QByteArray blankPage(quint8 type)
    {
        QByteArray p(kPageSize, '\0');
        p[0] = char(type);
        p[1] = 1;
        return p;
    }

    // Rows are laid from the end of the page towards its header, their offsets after the header.
    QByteArray dataPage(int tablePage, const QList<QByteArray> &rows)
    {
        QByteArray p = blankPage(0x01);
        put32(p, 4, tablePage);
        put16(p, 12, int(rows.size()));
        int end = kPageSize;
        for (int i = 0; i < rows.size(); ++i) {
            const int start = end - int(rows[i].size());
            p.replace(start, rows[i].size(), rows[i]);
            put16(p, kDataPageHeader + 2 * i, start);
            end = start;
        }
        put16(p, 2, end - (kDataPageHeader + 2 * int(rows.size())));
        return p;
    }

    // Rows grouped into the pages they fill.
    QList<QList<QByteArray>> pagesOfRows(const QList<QByteArray> &rows)
    {
        QList<QList<QByteArray>> pages;
        int used = kPageSize;
        for (const QByteArray &r : rows) {
            if (used + 2 + r.size() > kPageSize) {
                pages.emplaceBack();
                used = kDataPageHeader;
            }
            pages.last().append(r);
            used += 2 + int(r.size());
        }
        return pages;
    }

    void setBits(QByteArray &bitmap, int at, int first, int count)
    {
        for (int i = first; i < first + count; ++i)
            bitmap[at + i / 8] = char(bitmap[at + i / 8] | (1 << (i % 8)));
    }

    // An inline map: type 0, the first page it covers, a bit per page from there.
    QByteArray usageMap(int firstPage, int pageCount)
    {
        QByteArray m(kUsageMapSize, '\0');
        put32(m, 1, firstPage);
        setBits(m, 5, 0, pageCount);
        return m;
    }

    // More pages than an inline map covers: type 1, the address of a map page whose
    // bitmap covers the file from page 0.
    QByteArray indirectUsageMap(int mapPage)
    {
        QByteArray m(kUsageMapSize, '\0');
        m[0] = 1;
        put32(m, 1, mapPage);
        return m;
    }

    QByteArray usageMapPage(int firstPage, int pageCount)
    {
        QByteArray p = blankPage(0x05);
        setBits(p, 4, firstPage, pageCount);
        return p;
    }

    // A row's address: its page above the row number.
    qint64 rowPointer(int page, int row)
    {
        return (qint64(page) << 8) | row;
    }

    // The table definition: a header of counts and the usage maps' addresses, a block per
    // column, then the column names in UTF-16 with their byte lengths.
    QByteArray definitionPage(const QList<ColumnDef> &cols, int rowCount, int mapRow, bool system)
    {
        QByteArray d(55, '\0');
        put32(d, 8, rowCount);
        d[16] = 1;
        d[32] = char(system ? 0x53 : 0x4e);
        int varCount = 0;
        for (const ColumnDef &c : cols)
            varCount += fixedLength(c.type) == 0;
        put16(d, 33, int(cols.size()));
        put16(d, 35, varCount);
        put16(d, 37, int(cols.size()));
        put32(d, 47, rowPointer(kUsageMapPage, mapRow));
        put32(d, 51, rowPointer(kUsageMapPage, mapRow + 1));
        int fixedOffset = 0;
        int varIndex = 0;
        for (int i = 0; i < cols.size(); ++i) {
            const ColumnDef &c = cols[i];
            const int length = fixedLength(c.type);
            QByteArray b(25, '\0');
            b[0] = char(c.type);
            put16(b, 5, i);
            put16(b, 7, length ? 0 : varIndex++);
            put16(b, 9, i);
            if (c.type == kText)
                put16(b, 11, 0x409); // general sort order
            b[15] = char(0x02 | (length ? 0x01 : 0)); // may be null, fixed length
            b[16] = char(c.type == kText && c.compressed ? 0x01 : 0);
            put16(b, 21, length ? fixedOffset : 0);
            put16(b, 23, length ? length : c.type == kText ? 2 * c.maxChars : 0);
            fixedOffset += length;
            d.append(b);
        }
        for (const ColumnDef &c : cols) {
            const QByteArray name = ucs2(c.name);
            append16(d, int(name.size()));
            d.append(name);
        }
        put32(d, 0, d.size());
        if (8 + d.size() > kPageSize)
            return {};
        QByteArray p = blankPage(0x02);
        put16(p, 2, kPageSize - 8 - int(d.size()) - 8);
        p.replace(8, d.size(), d);
        return p;
    }

    QByteArray headerPage(FileVersion version)
    {
        QByteArray p(kPageSize, '\0');
        p[1] = 1;
        const bool ace = version == FileVersion::Access2007;
        p.replace(4, 16, QByteArray(ace ? "Standard ACE DB" : "Standard Jet DB", 16));
        put32(p, 0x14, ace ? 2 : 1);
        // The header from 0x18 on is masked; these are the mask's own bytes at the database
        // key, so the key reads as 0: pages not encrypted.
        put32(p, 0x3e, 0x4ebc8afb);
        return p;
    }

    struct Placed
    {
        QString name;
        QList<ColumnDef> columns;
        int definitionPage = 0;
        int firstDataPage = 0;
        QList<QList<QByteArray>> dataPages;
        int rowCount = 0;
        int mapPage = 0; // after the data pages when they are too many for an inline map

        int endPage() const { return firstDataPage + int(dataPages.size()) + (mapPage ? 1 : 0); }
        QByteArray usageMapRow() const
        {
            return mapPage ? indirectUsageMap(mapPage) : usageMap(firstDataPage, int(dataPages.size()));
        }
    };

    std::optional<Placed> placeRows(const QString &table, const QList<ColumnDef> &cols,
        const QList<QVariantList> &rows, int page, QString *error)
    {
        QList<QByteArray> encoded;
        for (int r = 0; r < rows.size(); ++r) {
            QByteArray row = rowBytes(cols, rows[r], error);
            if (row.isEmpty()) {
                *error = QStringLiteral("table %1, row %2: %3").arg(table).arg(r + 1).arg(*error);
                return std::nullopt;
            }
            if (kDataPageHeader + 2 + row.size() > kPageSize) {
                *error = QStringLiteral("table %1, row %2 does not fit a page").arg(table).arg(r + 1);
                return std::nullopt;
            }
            encoded.append(row);
        }
        Placed p { table, cols, page, page + 1, pagesOfRows(encoded), int(rows.size()) };
        if (p.dataPages.size() > kPagesPerMap)
            p.mapPage = p.firstDataPage + int(p.dataPages.size());
        if (p.endPage() > kPagesPerMapPage) {
            *error = QStringLiteral("table %1 ends beyond what one usage map page covers").arg(table);
            return std::nullopt;
        }
        return p;
    }

} // namespace

QByteArray jetFile(const QList<Table> &tables, QString *error, FileVersion version)
{
    const QList<ColumnDef> catalogColumns = {
        { QStringLiteral("Id"), kLongInteger },
        { QStringLiteral("ParentId"), kLongInteger },
        { QStringLiteral("Name"), kText, 128, true },
        { QStringLiteral("Type"), kInteger },
        { QStringLiteral("Flags"), kLongInteger },
        { QStringLiteral("LvProp"), kLongBinary },
    };
    constexpr qint64 kTablesId = 0x0F000001;
    constexpr qint64 kSystemFlag = 0x80000000;
    // the tables' container and the catalog itself come first, as in Access's own files
    QList<QVariantList> catalogRows = {
        { kTablesId, 0x0F000000, QStringLiteral("Tables"), 3, 0, {} },
        { kCatalogPage, kTablesId, QStringLiteral("MSysObjects"), 1, qint32(kSystemFlag), {} },
    };

    QList<Placed> placed;
    int nextPage = kCatalogPage + 1;
    for (const Table &t : tables) {
        QList<ColumnDef> cols;
        for (const Column &c : t.columns) {
            const quint8 type = c.type == ColumnType::Integer ? kInteger
                : c.type == ColumnType::LongInteger           ? kLongInteger
                : c.type == ColumnType::Currency              ? kCurrency
                : c.type == ColumnType::Double                ? kDouble
                : c.type == ColumnType::DateTime              ? kDateTime
                                                              : kText;
            if (type == kText && (c.maxChars < 1 || c.maxChars > 255)) {
                *error = QStringLiteral("text column %1 of table %2 holds 1 to 255 characters")
                             .arg(c.name, t.name);
                return {};
            }
            cols.append({ c.name, type, c.maxChars, c.compressed });
        }
        std::optional<Placed> p = placeRows(t.name, cols, t.rows, nextPage, error);
        if (!p)
            return {};
        nextPage = p->endPage();
        placed.append(*p);
        catalogRows.append({ p->definitionPage, kTablesId, t.name, 1, 0, {} });
    }
    std::optional<Placed> catalog
        = placeRows(QStringLiteral("MSysObjects"), catalogColumns, catalogRows, 0, error);
    if (!catalog)
        return {};
    if (catalog->mapPage) {
        *error = QStringLiteral("too many tables for the system catalog's usage map");
        return {};
    }
    catalog->definitionPage = kCatalogPage;
    catalog->firstDataPage = nextPage;
    nextPage = catalog->endPage();

    // two maps per table on the usage map page: the pages it owns, and (none) with free space
    QList<QByteArray> maps;
    auto addMaps = [&maps](const Placed &p) {
        maps.append(p.usageMapRow());
        maps.append(usageMap(0, 0));
    };
    addMaps(*catalog);
    for (const Placed &p : placed)
        addMaps(p);
    if (kDataPageHeader + maps.size() * (2 + kUsageMapSize) > kPageSize) {
        *error = QStringLiteral("too many tables for one usage map page");
        return {};
    }

    QList<QByteArray> pages(nextPage);
    pages[0] = headerPage(version);
    pages[kUsageMapPage] = dataPage(0, maps);
    auto addTable = [&pages, error](const Placed &p, int mapRow, bool system) {
        pages[p.definitionPage] = definitionPage(p.columns, p.rowCount, mapRow, system);
        if (pages[p.definitionPage].isEmpty()) {
            *error = QStringLiteral("the columns of table %1 do not fit a page").arg(p.name);
            return false;
        }
        for (int i = 0; i < p.dataPages.size(); ++i)
            pages[p.firstDataPage + i] = dataPage(p.definitionPage, p.dataPages[i]);
        if (p.mapPage)
            pages[p.mapPage] = usageMapPage(p.firstDataPage, int(p.dataPages.size()));
        return true;
    };
    if (!addTable(*catalog, 0, true))
        return {};
    for (int i = 0; i < placed.size(); ++i)
        if (!addTable(placed[i], 2 + 2 * int(i), false))
            return {};
    QByteArray file;
    file.reserve(qsizetype(nextPage) * kPageSize);
    for (const QByteArray &p : pages)
        file.append(p);
    return file;
}

QString writeJetFile(const QString &path, const QList<Table> &tables, FileVersion version)
{
    QString error;
    const QByteArray bytes = jetFile(tables, &error, version);
    if (bytes.isEmpty())
        return error;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        return QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
    return {};
}

} // namespace jetfile
