#pragma once
// The tables of one file as the reader program reads them, a row at a time: the sheets of
// an .xls workbook (FreeXL) or the user tables of an Access database (libmdb). Texts and
// numbers come as TableReader.h describes; a cell without a value is a null QString.

#include "platform/tablereader/CellKind.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SheetSource
{
public:
    enum class Fetch { Row, End, Failed };

    virtual ~SheetSource() = default;
    virtual QStringList sheetNames() const = 0;
    // Stands before the first row of the sheet; false with the reason in *error.
    virtual bool startSheet(int index, QString *error) = 0;
    // The sheet's next row into cells; Failed with the reason in *error.
    virtual Fetch fetchRow(QStringList &cells, QString *error) = 0;
    // What the cells of the row fetchRow gave last hold besides their texts, by column up to
    // the last that is not Plain (TableReader::cellKind); empty for a row of plain cells.
    const QList<tablecells::CellKind> &rowKinds() const { return m_kinds; }
    // As fetchRow, for counting: only the number of cells the row has, into *cellCount.
    virtual Fetch skipRow(qsizetype *cellCount, QString *error)
    {
        QStringList cells;
        const Fetch fetched = fetchRow(cells, error);
        *cellCount = cells.size();
        return fetched;
    }

protected:
    QList<tablecells::CellKind> m_kinds; // set by fetchRow
};

// nullptr with the reason in *error when the file cannot be read
std::unique_ptr<SheetSource> openXlsSource(const QString &path, QString *error);
std::unique_ptr<SheetSource> openMdbSource(const QString &path, QString *error);
