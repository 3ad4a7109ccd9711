/*
 * Runs a second program that reads the spreadsheet or database file, and presents what it sends
 * over its pipes as a TableReader. After load has taken in the sheet names, startSheet chooses a
 * sheet, and fetchRow and skipRow hand out rows from queues that request refills a batch at a
 * time. Each exchange is one framed request followed by its complete answer, so nothing of an
 * earlier answer is left when the next request goes out. A failure the program reports for a sheet
 * ends with the next startSheet, while a crash, a timeout or unreadable data sets m_broken and
 * ends all further reading.
 */
#include "platform/TableReaderChild.h"

#include "platform/tablereader/ReaderWire.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <deque>

namespace {

using readerwire::Message;
using readerwire::Type;

// rows asked for at a time: the first request brings the rows a sheet keeps in memory
constexpr quint32 kFetchBatch = 64;
// Larger than a fetch batch because each row comes back as a single number, so few round trips are
// needed to count a long sheet.
constexpr quint32 kSkipBatch = 4096;

class ProgramTableReader final : public TableReader
{
public:
    ~ProgramTableReader() override { stop(); }

    // The program speaks first: it answers its start with the sheet names or a reason for failing,
    // without being sent a request.
    bool load(const QString &path, QString *error)
    {
        m_path = path;
        const QString program = tableReaderProgram();
        m_process.setProgram(program);
        m_process.setArguments({ path });
        // Error output is discarded, as nothing here reads it and QProcess would otherwise keep it
        // in memory.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(tableReaderTimeoutMs())) {
            *error = QStringLiteral("无法读取文件 %1：读取 .xls 和 Access 文件的程序 %2 无法启动")
                         .arg(path, QDir::toNativeSeparators(program));
            return false;
        }
        Message answer;
        if (!receive(answer)) {
            *error = m_broken;
            return false;
        }
        if (answer.type == Type::Failed) {
            const std::optional<QString> why = readerwire::parseText(answer.body);
            if (why) {
                *error = *why;
                stop();
                return false;
            }
        } else if (answer.type == Type::SheetNames) {
            if (const std::optional<QStringList> names = readerwire::parseNames(answer.body)) {
                m_names = *names;
                return true;
            }
        }
        broken(garbled());
        *error = m_broken;
        return false;
    }

    QStringList sheetNames() const override { return m_names; }

protected:
    // Drops rows still queued from the sheet before, which would otherwise be given out as rows of
    // this one. Clearing m_sheetError lets another sheet be read after a damaged one; m_broken
    // stays, so send then fails at once.
    bool startSheet(int index, QString *error) override
    {
        m_rows.clear();
        m_kinds.clear();
        m_widths.clear();
        m_ended = false;
        m_sheetError.clear();
        Message answer;
        // a negative index reaches the program as one past every sheet
        if (!send(Type::StartSheet, index < 0 ? 0xFFFFFFFFu : quint32(index)) || !receive(answer)) {
            *error = m_broken;
            return false;
        }
        if (answer.type == Type::SheetStarted && answer.body.isEmpty())
            return true;
        const std::optional<QString> why
            = answer.type == Type::Failed ? readerwire::parseText(answer.body) : std::nullopt;
        if (!why)
            broken(garbled());
        *error = why ? *why : m_broken;
        return false;
    }

    Fetch fetchRow(QStringList &cells, QString *error) override
    {
        // Asks only when both queues are empty. With full batches, a sheet of 100 rows takes two
        // requests, 64 rows and then 36 with the end; the call after the last row sends nothing
        // and returns End.
        if (m_rows.empty() && m_widths.empty() && !request(Type::FetchRows, kFetchBatch)) {
            *error = m_broken;
            return Fetch::Failed;
        }
        if (!m_rows.empty()) {
            cells = std::move(m_rows.front());
            m_rows.pop_front();
            // The two queues move in step, one entry of kinds per row; popping only one would give
            // later rows the kinds of their neighbours.
            const QList<CellKind> kinds = std::move(m_kinds.front());
            m_kinds.pop_front();
            for (qsizetype c = 0; c < kinds.size(); ++c)
                setCellKind(int(c), kinds[c]);
            return Fetch::Row;
        }
        if (!m_widths.empty()) {
            // a count of cells cannot stand for a row's texts
            *error = garbled();
            return Fetch::Failed;
        }
        return ended(error);
    }

    Fetch skipRow(qsizetype *cellCount, QString *error) override
    {
        if (m_rows.empty() && m_widths.empty() && !request(Type::SkipRows, kSkipBatch)) {
            *error = m_broken;
            return Fetch::Failed;
        }
        // Rows fetched ahead but not yet given out come before any counts, so switching from
        // fetchRow to skipRow loses no row.
        if (!m_rows.empty()) {
            *cellCount = m_rows.front().size();
            m_rows.pop_front();
            m_kinds.pop_front();
            return Fetch::Row;
        }
        if (!m_widths.empty()) {
            *cellCount = m_widths.front();
            m_widths.pop_front();
            return Fetch::Row;
        }
        return ended(error);
    }

private:
    // past the rows given: the sheet's end, or the reason it could not be read on
    Fetch ended(QString *error) const
    {
        if (!m_broken.isEmpty()) {
            *error = m_broken;
            return Fetch::Failed;
        }
        if (!m_sheetError.isEmpty()) {
            *error = m_sheetError;
            return Fetch::Failed;
        }
        return Fetch::End;
    }

    // Asks for rows and takes the answer in; false when the program has failed (m_broken).
    bool request(Type type, quint32 count)
    {
        if (!m_broken.isEmpty())
            return false;
        if (m_ended || !m_sheetError.isEmpty())
            return true;
        if (!send(type, count))
            return false;
        const Type rowType = type == Type::FetchRows ? Type::Row : Type::RowWidth;
        for (quint32 given = 0;;) {
            Message answer;
            if (!receive(answer))
                return false;
            if (answer.type == rowType && given < count) {
                ++given;
                if (!takeRow(answer))
                    return broken(garbled());
                continue;
            }
            // More without a row is refused, since the empty queues would make ended report the
            // end of the sheet. A row beyond the count asked for matches no case here and is
            // refused as well.
            if (answer.type == Type::More && answer.body.isEmpty() && given > 0)
                return true;
            if (answer.type == Type::SheetEnd && answer.body.isEmpty()) {
                m_ended = true;
                return true;
            }
            const std::optional<QString> why
                = answer.type == Type::Failed ? readerwire::parseText(answer.body) : std::nullopt;
            // An empty reason cannot be stored: an empty m_sheetError means no error, and the
            // failure would pass for the end of the sheet.
            if (!why || why->isEmpty())
                return broken(garbled());
            m_sheetError = *why;
            return true;
        }
    }

    bool takeRow(const Message &answer)
    {
        if (answer.type == Type::Row) {
            QList<CellKind> kinds;
            std::optional<QStringList> cells = readerwire::parseRow(answer.body, &kinds);
            if (!cells)
                return false;
            m_rows.push_back(std::move(*cells));
            m_kinds.push_back(std::move(kinds));
            return true;
        }
        const std::optional<quint32> width = readerwire::parseNumber(answer.body);
        // The bound is checked on the unsigned number, before it becomes a column count.
        if (!width || *width > quint32(readerwire::kMaxCells))
            return false;
        m_widths.push_back(*width);
        return true;
    }

    bool send(Type type, quint32 n)
    {
        if (!m_broken.isEmpty())
            return false;
        const QByteArray bytes = readerwire::frame(type, readerwire::numberBody(n));
        if (m_process.write(bytes) != bytes.size()
            || (m_process.bytesToWrite() > 0 && !m_process.waitForBytesWritten(tableReaderTimeoutMs())))
            return broken(exited());
        return true;
    }

    // The next message of the program; false when it has gone, hung or sent garbage (m_broken).
    bool receive(Message &message)
    {
        if (!m_broken.isEmpty())
            return false;
        for (;;) {
            switch (m_in.take(message)) {
            case readerwire::MessageReader::Step::Message:
                return true;
            case readerwire::MessageReader::Step::Garbage:
                return broken(garbled());
            case readerwire::MessageReader::Step::NeedMore:
                break;
            }
            // The second look at bytesAvailable catches output that arrived although the wait
            // failed, as when the program wrote its answer and exited. The timeout applies to each
            // wait, not to the whole message, so a slow answer may take longer as long as bytes
            // keep coming.
            if (m_process.bytesAvailable() == 0 && !m_process.waitForReadyRead(tableReaderTimeoutMs())
                && m_process.bytesAvailable() == 0)
                return broken(m_process.state() == QProcess::NotRunning ? exited() : hung());
            // Takes no more than the current message still lacks; the rest stays with QProcess.
            m_in.append(m_process.read(std::min(m_process.bytesAvailable(), m_in.missing())));
        }
    }

    QString exited() const
    {
        return QStringLiteral("文件 %1 已损坏，无法读取：读取程序意外退出").arg(m_path);
    }
    QString hung() const
    {
        // Dividing by 1000.0 keeps fractions: 8000 ms shows as 8, 1500 ms as 1.5.
        return QStringLiteral("文件 %1 已损坏，无法读取：读取程序 %2 秒没有响应")
            .arg(m_path)
            .arg(tableReaderTimeoutMs() / 1000.0);
    }
    QString garbled() const
    {
        return QStringLiteral("文件 %1 已损坏，无法读取：读取程序送回的数据无法识别").arg(m_path);
    }

    // The program is of no more use: every later read fails for this reason.
    bool broken(const QString &reason)
    {
        m_broken = reason;
        m_rows.clear();
        m_kinds.clear();
        m_widths.clear();
        m_process.kill();
        m_process.waitForFinished(tableReaderTimeoutMs());
        return false;
    }

    // Closing the program's input gives it one second to end by itself before it is killed. Does
    // nothing when it never started or was already ended by broken.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(1000)) {
            m_process.kill();
            m_process.waitForFinished(tableReaderTimeoutMs());
        }
    }

    QString m_path;
    QProcess m_process;
    readerwire::MessageReader m_in;
    QStringList m_names;
    std::deque<QStringList> m_rows; // rows the program sent ahead
    std::deque<QList<CellKind>> m_kinds; // the kinds of their cells, as parseRow gives them
    std::deque<qsizetype> m_widths;
    bool m_ended = false; // the program said the sheet has no more rows
    QString m_sheetError; // the program said the sheet cannot be read on, and why
    // Never cleared once set; send, receive and request check it first and do not touch the
    // process again.
    QString m_broken;
};

} // namespace

// A non-empty environment variable takes precedence over the program beside the application, whose
// folder is known only once a QCoreApplication exists.
QString tableReaderProgram()
{
    const QString set = qEnvironmentVariable("SERIALS_TABLE_READER");
    if (!set.isEmpty())
        return set;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/serials-tablereader");
}

// Unset, non-numeric, zero and negative values all give 8000 ms.
int tableReaderTimeoutMs()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("SERIALS_TABLE_READER_TIMEOUT_MS", &ok);
    return ok && set > 0 ? set : 8000;
}

std::unique_ptr<TableReader> openWithReaderProgram(const QString &path, QString *error)
{
    auto reader = std::make_unique<ProgramTableReader>();
    if (!reader->load(path, error))
        return nullptr;
    return reader;
}
