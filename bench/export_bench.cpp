// Times the file exports on a list of 100,000 rows by 10 columns.
#include "platform/TableExport.h"
#include "platform/TableReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace tableexport;

namespace {

ExportTable makeTable(int rows, int cols)
{
    ExportTable table;
    for (int c = 0; c < cols; ++c)
        table.captions.append(QStringLiteral("列%1").arg(c));
    table.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QStringList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row.append(c % 3 == 0 ? QStringLiteral("%1").arg(r * 10 + c, 8, 10, QLatin1Char('0'))
                                  : QStringLiteral("期刊名称%1-%2").arg(r).arg(c));
        table.rows.append(row);
    }
    return table;
}

template <typename F> void timed(const char *what, const QString &file, F &&write)
{
    QElapsedTimer timer;
    timer.start();
    const QString error = write();
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%-28s %7.2f s  %10lld bytes  %s\n", what, seconds, QFileInfo(file).size(),
        error.isEmpty() ? "ok" : qPrintable(error));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    const ExportTable table = makeTable(rows, 10);
    std::printf("%d rows x 10 columns\n", rows);
    const QString xlsx = dir.filePath("bench.xlsx");
    timed("xlsx", xlsx, [&] { return writeXlsx(xlsx, { { "", "title" } }, table); });
    const QString gbk = dir.filePath("bench-gbk.txt");
    timed("text (GBK)", gbk, [&] { return writeText(gbk, "title", {}, table, TextEncoding::Gbk); });
    const QString utf8 = dir.filePath("bench-utf8.txt");
    timed("text (UTF-8)", utf8, [&] { return writeText(utf8, "title", {}, table, TextEncoding::Utf8); });
    const QString html = dir.filePath("bench.html");
    timed("html", html, [&] { return writeHtml(html, "title", "", table); });
    const QString xml = dir.filePath("bench.xml");
    timed("xml", xml, [&] { return writeXml(xml, table); });
    const QString db = dir.filePath("bench.db");
    timed("sqlite table", db, [&] { return writeDbTable({ db, "BENCH", true, {} }, table); });
    timed("read xlsx back", xlsx, [&] {
        QString error;
        auto reader = TableReader::open(xlsx, &error);
        if (reader && reader->selectSheet(0, &error) && reader->rowCount() != rows + 2)
            error = QStringLiteral("row count %1").arg(reader->rowCount());
        return error;
    });
    return 0;
}
