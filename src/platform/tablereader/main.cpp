// serials-tablereader FILE: reads the tables of one .xls workbook or Access database for
// the client, which starts it for the file, and answers the client's requests on its standard
// input and output (ReaderWire.h). The libraries that read these formats can crash or hang
// on a damaged file; here that ends this process only, and the client reports the file.

#include "platform/tablereader/ReaderWire.h"
#include "platform/tablereader/SheetSource.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using readerwire::Type;

// A row request is answered in pieces of about this size, so the client holds little at a time.
constexpr qsizetype kBatchBytes = 1024 * 1024;

class Wire
{
public:
    // The replies go to what was standard output; standard output itself goes to standard
    // error, so that nothing a library prints can be taken for a reply.
    Wire()
        : m_out(::dup(STDOUT_FILENO))
    {
        if (m_out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
            std::exit(1);
        m_sinceFlush.start();
    }

    // Gathered into writes of some size; a slow table still shows the client its progress.
    void send(Type type, QByteArrayView body = {})
    {
        m_pending.append(readerwire::frame(type, body));
        if (m_pending.size() >= 64 * 1024 || m_sinceFlush.elapsed() >= 500)
            flush();
    }

    // The client has gone when a write fails: nothing is left to do.
    void flush()
    {
        qsizetype done = 0;
        while (done < m_pending.size()) {
            const ssize_t n = ::write(m_out, m_pending.constData() + done, size_t(m_pending.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                std::exit(1);
            done += n;
        }
        m_pending.clear();
        m_sinceFlush.start();
    }

    // the next request; false when the client has closed its end or sent what is no request
    bool receive(readerwire::Message &message)
    {
        for (;;) {
            switch (m_in.take(message)) {
            case readerwire::MessageReader::Step::Message:
                return true;
            case readerwire::MessageReader::Step::Garbage:
                return false;
            case readerwire::MessageReader::Step::NeedMore:
                break;
            }
            char bytes[4096];
            const qsizetype want = std::min<qsizetype>(sizeof bytes, m_in.missing());
            const ssize_t n = ::read(STDIN_FILENO, bytes, size_t(want));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_in.append(QByteArrayView(bytes, n));
        }
    }

private:
    int m_out;
    QByteArray m_pending;
    QElapsedTimer m_sinceFlush;
    readerwire::MessageReader m_in;
};

std::unique_ptr<SheetSource> openSource(const QString &path, QString *error)
{
    const QString ending = QFileInfo(path).suffix().toLower();
    if (ending == u"xls")
        return openXlsSource(path, error);
    if (ending == u"mdb" || ending == u"accdb")
        return openMdbSource(path, error);
    *error = QStringLiteral("不是 .xls 或 Access 文件：%1").arg(path);
    return nullptr;
}

// Answers one request for up to `count` rows, with their texts or their widths only.
void sendRows(Wire &wire, SheetSource &source, const QString &sheet, quint32 count, bool texts)
{
    qsizetype bytes = 0;
    QStringList cells;
    for (quint32 i = 0; i < count && bytes < kBatchBytes; ++i) {
        QString error;
        qsizetype width = 0;
        const SheetSource::Fetch fetched
            = texts ? source.fetchRow(cells, &error) : source.skipRow(&width, &error);
        if (fetched == SheetSource::Fetch::End)
            return wire.send(Type::SheetEnd);
        if (fetched == SheetSource::Fetch::Failed)
            return wire.send(Type::Failed, readerwire::textBody(error));
        if (!texts) {
            wire.send(Type::RowWidth, readerwire::numberBody(quint32(width)));
            bytes += 9;
            continue;
        }
        const QByteArray body = readerwire::rowBody(cells, source.rowKinds());
        if (cells.size() > readerwire::kMaxCells || body.size() >= readerwire::kMaxMessage)
            return wire.send(
                Type::Failed, readerwire::textBody(QStringLiteral("表 %1 的一行过大，无法读取").arg(sheet)));
        wire.send(Type::Row, body);
        bytes += body.size();
    }
    wire.send(Type::More);
}

// A damaged file can make a library allocate without end. Past this bound an allocation fails
// and the program ends, which the client reports as a damaged file, long before the
// machine runs short. The bound is the client's own for a file of this size, with room for
// the libraries' code and tables. A sanitizer build reserves far more address space for its
// own use and is left unbounded.
void boundMemory(const QString &path)
{
#if !defined(__SANITIZE_ADDRESS__)
    const rlim_t base = rlim_t(256) * 1024 * 1024;
    const rlim_t bytes = base + rlim_t(std::max<qint64>(0, QFileInfo(path).size())) * 5;
    const rlimit limit { bytes, bytes };
    // without the bound the client's time-out still ends a runaway
    (void)::setrlimit(RLIMIT_DATA, &limit);
#else
    (void)path;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE (.xls, .mdb or .accdb)\n", argv[0]);
        return 2;
    }
    Wire wire;
    const QString path = QFile::decodeName(argv[1]);
    boundMemory(path);
    QString error;
    const std::unique_ptr<SheetSource> source = openSource(path, &error);
    if (!source) {
        wire.send(Type::Failed, readerwire::textBody(error));
        wire.flush();
        return 0;
    }
    const QStringList names = source->sheetNames();
    wire.send(Type::SheetNames, readerwire::namesBody(names.mid(0, readerwire::kMaxSheets)));
    wire.flush();

    QString sheet;
    bool started = false;
    readerwire::Message request;
    while (wire.receive(request)) {
        const std::optional<quint32> n = readerwire::parseNumber(request.body);
        if (!n)
            return 1;
        switch (request.type) {
        case Type::StartSheet:
            started = source->startSheet(int(std::min<quint32>(*n, INT_MAX)), &error);
            sheet = names.value(int(std::min<quint32>(*n, INT_MAX)));
            if (started)
                wire.send(Type::SheetStarted);
            else
                wire.send(Type::Failed, readerwire::textBody(error));
            break;
        case Type::FetchRows:
        case Type::SkipRows:
            if (!started)
                return 1;
            sendRows(wire, *source, sheet, *n, request.type == Type::FetchRows);
            break;
        default:
            return 1;
        }
        wire.flush();
    }
    return 0;
}
