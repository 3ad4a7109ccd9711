#include "platform/tablereader/SheetSource.h"

#include <QDate>
#include <QFile>
#include <QList>
#include <QTime>

#include <mdbtools.h>

#include <cmath>
#include <vector>

namespace {

// The user tables of an Access database (system tables left out). Files of Access
// 97 and earlier keep their texts in a code page of their own: read as GBK.
class MdbSource final : public SheetSource
{
public:
    ~MdbSource() override
    {
        closeTable();
        if (m_mdb)
            mdb_close(m_mdb);
    }

    bool load(const QString &path, QString *error)
    {
        if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
            qputenv("MDB_JET3_CHARSET", "CP936");
        m_mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
        if (!m_mdb || !mdb_read_catalog(m_mdb, MDB_TABLE)) {
            *error = QStringLiteral("不是可以读取的 Access 数据库：%1").arg(path);
            return false;
        }
        mdb_set_date_fmt(m_mdb, "%Y-%m-%d %H:%M:%S");
        for (unsigned int i = 0; i < m_mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(m_mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) {
                m_entries.append(entry);
                m_names.append(QString::fromUtf8(entry->object_name));
            }
        }
        return true;
    }

    QStringList sheetNames() const override { return m_names; }

    bool startSheet(int index, QString *error) override
    {
        closeTable();
        m_table = index >= 0 && index < m_entries.size() ? mdb_read_table(m_entries[index]) : nullptr;
        if (!m_table || !mdb_read_columns(m_table)) {
            closeTable();
            *error = QStringLiteral("无法读取表 %1").arg(m_names.value(index));
            return false;
        }
        const unsigned int cols = m_table->num_cols;
        m_bound.assign(cols, QByteArray());
        m_lengths.assign(cols, 0);
        m_columns.assign(cols, nullptr);
        for (unsigned int c = 0; c < cols; ++c) {
            m_bound[c] = QByteArray(MDB_BIND_SIZE, '\0');
            m_columns[c] = static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, c));
            mdb_bind_column(m_table, int(c) + 1, m_bound[c].data(), &m_lengths[c]);
        }
        mdb_rewind_table(m_table);
        m_headingGiven = false;
        m_fetched = 0;
        return true;
    }

    // the column names first, then the rows as libmdb fetches them
    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        const unsigned int cols = m_table->num_cols;
        cells.clear();
        cells.reserve(cols);
        if (!m_headingGiven) {
            for (unsigned int c = 0; c < cols; ++c)
                cells.append(QString::fromUtf8(m_columns[c]->name));
            m_headingGiven = true;
            return Fetch::Row;
        }
        const Fetch fetched = fetchNext(error);
        if (fetched != Fetch::Row)
            return fetched;
        for (unsigned int c = 0; c < cols; ++c)
            cells.append(
                m_lengths[c] > 0 ? cellText(m_columns[c], m_bound[c].constData(), m_lengths[c]) : QString());
        return Fetch::Row;
    }

    // the row without its texts
    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        const Fetch fetched = m_headingGiven ? fetchNext(error) : Fetch::Row;
        m_headingGiven = true;
        *cellCount = m_table->num_cols;
        return fetched;
    }

private:
    // the next row into the bound buffers
    Fetch fetchNext(QString *error)
    {
        if (mdb_fetch_row(m_table)) {
            ++m_fetched;
            return Fetch::Row;
        }
        // libmdb passes over a data page that is not the table's (damaged, zeroed) without a
        // word: the count in the table's definition tells.
        const unsigned int expected = m_table->num_rows;
        if (m_fetched == qint64(expected))
            return Fetch::End;
        *error = QStringLiteral("表 %1 已损坏：应有 %2 行，只读出 %3 行")
                     .arg(QString::fromUtf8(m_table->name))
                     .arg(expected)
                     .arg(m_fetched);
        return Fetch::Failed;
    }

    // Currency and decimal values come with all their places ("12.5000"), dates with a
    // time of day even at midnight: given here as a spreadsheet's cells are.
    QString cellText(const MdbColumn *col, const char *raw, int length) const
    {
        QString s = QString::fromUtf8(raw, length);
        const int type = col->col_type;
        if ((type == MDB_MONEY || type == MDB_NUMERIC) && s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        } else if (type == MDB_DATETIME) {
            if (s.startsWith(u"1900-01-00"))
                s = dateBefore1900(col, s);
            if (s.endsWith(u" 00:00:00"))
                s.chop(9);
        }
        return s;
    }

    // libmdb gives "1900-01-00" for every day before 1899-12-30, whose day numbers are
    // negative (the time of day still counts forward): counted here from the row's value.
    QString dateBefore1900(const MdbColumn *col, const QString &libmdbText) const
    {
        if (col->cur_value_len != 8)
            return libmdbText;
        const double v = mdb_get_double(m_mdb->pg_buf, col->cur_value_start);
        if (!std::isfinite(v) || v >= 0 || v < -700000)
            return libmdbText;
        const double days = std::trunc(v);
        const qint64 seconds = std::llround(std::abs(v - days) * 86400.0);
        const QDate day = QDate(1899, 12, 30).addDays(qint64(days) + seconds / 86400);
        return day.toString(QStringLiteral("yyyy-MM-dd "))
            + QTime::fromMSecsSinceStartOfDay(int(seconds % 86400) * 1000)
                  .toString(QStringLiteral("HH:mm:ss"));
    }

    void closeTable()
    {
        if (m_table)
            mdb_free_tabledef(m_table);
        m_table = nullptr;
    }

    MdbHandle *m_mdb = nullptr;
    QList<MdbCatalogEntry *> m_entries;
    QStringList m_names;
    MdbTableDef *m_table = nullptr;
    std::vector<QByteArray> m_bound; // the buffers libmdb writes a fetched row into
    std::vector<int> m_lengths;
    std::vector<const MdbColumn *> m_columns;
    bool m_headingGiven = false;
    qint64 m_fetched = 0; // rows fetched since the heading
};

} // namespace

std::unique_ptr<SheetSource> openMdbSource(const QString &path, QString *error)
{
    auto source = std::make_unique<MdbSource>();
    if (!source->load(path, error))
        return nullptr;
    return source;
}
