/*
 * Serves the sheets of an .xls workbook row by row through FreeXL. Loading opens the workbook and
 * collects the sheet names; startSheet then makes one sheet active in the FreeXL handle and notes
 * its extent. fetchRow and skipRow move the same row position, so they can be mixed, and both
 * report End until a sheet has been started successfully.
 */
#include "platform/tablereader/NumberText.h"
#include "platform/tablereader/SheetSource.h"

#include <QFile>

#include <freexl.h>

namespace {

// The largest sheet an Excel 97-2003 workbook can hold. FreeXL takes a sheet's size from
// the file as it stands, so a damaged file could make a sheet of billions of cells.
constexpr unsigned int kMaxXlsRows = 65536;
constexpr unsigned short kMaxXlsColumns = 256;

const QString kNotAWorkbook = QStringLiteral("文件不是 Excel 97-2003 工作簿（.xls），或者已经损坏。");

class XlsSource final : public SheetSource
{
public:
    ~XlsSource() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    bool load(const QString &path, QString *error)
    {
        m_path = path;
        const int opened = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (opened != FREEXL_OK) {
            // Keeps the destructor from closing a handle that was not opened successfully.
            m_handle = nullptr;
            *error = QStringLiteral("无法打开文件 %1：%2")
                         .arg(path,
                             opened == FREEXL_FILE_NOT_FOUND ? QStringLiteral("文件不存在或者不能读。")
                                 : opened == FREEXL_INSUFFICIENT_MEMORY ? QStringLiteral("内存不足。")
                                                                        : kNotAWorkbook);
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            *error = QStringLiteral("无法打开文件 %1：%2").arg(path, kNotAWorkbook);
            // The handle is open here; the destructor closes it when openXlsSource drops the
            // source.
            return false;
        }
        // FreeXL takes a 16-bit sheet index, so the loop stops before the cast could wrap round to
        // sheet 0.
        for (unsigned int i = 0; i < count && i <= 0xFFFF; ++i) {
            const char *name = nullptr;
            // A sheet whose name cannot be read still gets an entry, an empty one, so that
            // positions in m_names stay equal to FreeXL's sheet indexes.
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
                name = nullptr;
            m_names.append(QString::fromUtf8(name ? name : ""));
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool startSheet(int index, QString *error) override
    {
        // Cleared before anything can fail: after a failed start the rows of the previous sheet
        // are no longer served.
        m_row = 0;
        m_rows = 0;
        m_cols = 0;
        unsigned int rows = 0;
        unsigned short cols = 0;
        // The index is checked first, which also keeps it within the 16 bits of the cast.
        if (index < 0 || index >= m_names.size()
            || freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK) {
            *error = QStringLiteral("无法读取第 %1 个工作表").arg(index + 1);
            return false;
        }
        // A sheet of exactly 65536 rows and 256 columns passes; one more of either is refused
        // before the extent is stored.
        if (rows > kMaxXlsRows || cols > kMaxXlsColumns) {
            *error = QStringLiteral(
                "文件 %1 的工作表 %2 已损坏：记为 %3 行 %4 列，超出 .xls 工作表的 %5 行 %6 列")
                         .arg(m_path, m_names[index])
                         .arg(rows)
                         .arg(cols)
                         .arg(kMaxXlsRows)
                         .arg(kMaxXlsColumns);
            return false;
        }
        m_rows = rows;
        m_cols = cols;
        return true;
    }

    Fetch fetchRow(QStringList &cells, QString *) override
    {
        if (m_row >= m_rows)
            return Fetch::End;
        cells.clear();
        cells.reserve(m_cols);
        // The list belongs to the base class and outlives the call, so the previous row's kinds
        // must go.
        m_kinds.clear();
        for (unsigned short c = 0; c < m_cols; ++c) {
            FreeXL_CellValue value;
            const bool read = freexl_get_cell_value(m_handle, m_row, c, &value) == FREEXL_OK;
            // A cell that cannot be read becomes an empty one and the row goes on, keeping later
            // cells in their columns.
            cells.append(read ? cellText(value) : QString());
            if (read
                && (value.type == FREEXL_CELL_DATE || value.type == FREEXL_CELL_DATETIME
                    || value.type == FREEXL_CELL_TIME)) {
                // With a date in column 2 only, the list becomes Plain, Plain, Date and ends
                // there; columns past it count as Plain.
                m_kinds.resize(c + 1, tablecells::CellKind::Plain);
                m_kinds[c] = tablecells::CellKind::Date;
            }
        }
        ++m_row;
        return Fetch::Row;
    }

    // every row of a sheet has its width
    Fetch skipRow(qsizetype *cellCount, QString *) override
    {
        if (m_row >= m_rows)
            return Fetch::End;
        *cellCount = m_cols;
        // Advances the position fetchRow reads from, so a skipped row is not given again.
        ++m_row;
        return Fetch::Row;
    }

private:
    static QString cellText(const FreeXL_CellValue &value)
    {
        switch (value.type) {
        case FREEXL_CELL_INT:
            return QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            // At 15 significant digits 12.0 gives "12", and 0.1 + 0.2 gives "0.3" without its
            // binary remainder.
            return tablecells::numberText(value.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            // FreeXL hands over dates and times as text already. A missing text pointer gives an
            // empty string, not the null one that marks a cell without a value.
            return QString::fromUtf8(value.value.text_value ? value.value.text_value : "");
        default:
            return {};
        }
    }

    QString m_path;
    const void *m_handle = nullptr;
    QStringList m_names;
    // The next row to give, from 0; the sheet is at its end once this reaches m_rows.
    unsigned int m_row = 0;
    unsigned int m_rows = 0;
    unsigned short m_cols = 0;
};

} // namespace

std::unique_ptr<SheetSource> openXlsSource(const QString &path, QString *error)
{
    auto source = std::make_unique<XlsSource>();
    if (!source->load(path, error))
        return nullptr;
    return source;
}
