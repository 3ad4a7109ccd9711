// The bounds a file read through the reader program keeps on the client's side: its peak
// memory rises by at most 64 MiB plus five times the file's size, and a file under 10 MB is
// read in under 10 seconds, for the largest files of each kind the tests make and for the
// damaged files that crashed or hung the libraries.

#include "platform/TableReader.h"
#include "support/JetFileWriter.h"
#include "support/PeakResident.h"
#include "support/TestData.h"
#include "support/XlsFileWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

struct WholeRead
{
    qint64 rows = 0;
    QString error;
    qint64 peakRise = 0;
    qint64 ms = 0;
};

// Every row of every table, taken as the import takes them.
WholeRead readWhole(const QString &file)
{
    WholeRead read;
    QElapsedTimer t;
    t.start();
    read.peakRise = peakResidentRise([&] {
        auto reader = TableReader::open(file, &read.error);
        if (!reader)
            return;
        for (int s = 0; s < reader->sheetNames().size(); ++s) {
            if (!reader->selectSheet(s, &read.error))
                continue;
            QStringList cells;
            while (reader->nextRow(cells))
                ++read.rows;
            if (!reader->error().isEmpty())
                read.error = reader->error();
        }
    });
    read.ms = t.elapsed();
    return read;
}

void expectWithinBounds(const QString &file, const WholeRead &read)
{
    const qint64 size = QFileInfo(file).size();
    ASSERT_LT(size, 10 * 1000 * 1000) << "the bound on time holds for files under 10 MB";
    ASSERT_GE(read.peakRise, 0) << "the system does not tell the peak memory";
    EXPECT_LE(read.peakRise, 64 * kMiB + 5 * size)
        << QFileInfo(file).fileName().toStdString() << ": " << read.peakRise / kMiB << " MiB";
    EXPECT_LT(read.ms, 10000) << QFileInfo(file).fileName().toStdString();
    std::printf("%s: %.2f MiB, %lld rows in %lld ms, client peak memory +%lld KiB\n",
        qPrintable(QFileInfo(file).fileName()), double(size) / kMiB, static_cast<long long>(read.rows),
        static_cast<long long>(read.ms), static_cast<long long>(read.peakRise / 1024));
}

// The probe sees memory that work takes and gives back before it ends.
TEST(TableReaderProgramBounds, ThePeakProbeSeesMemoryTaken)
{
    const qint64 rise = peakResidentRise([] {
        QByteArray block(32 * kMiB, Qt::Uninitialized);
        for (qsizetype i = 0; i < block.size(); i += 4096)
            block[i] = char(i);
    });
    EXPECT_GE(rise, 30 * kMiB);
    EXPECT_LT(rise, 40 * kMiB);
}

TEST(TableReaderProgramBounds, TheLargestFilesOfEachKind)
{
    QTemporaryDir dir;
    // a workbook of the most rows a sheet holds
    xlsfile::Sheet sheet { QStringLiteral("目录"), {}, {}, {} };
    sheet.rows.append({ QStringLiteral("统一刊号"), QStringLiteral("题名"), QStringLiteral("定价"),
        QStringLiteral("份数") });
    for (int i = 1; i < 65536; ++i)
        sheet.rows.append(
            { QStringLiteral("CN%1").arg(i), QStringLiteral("期刊 %1").arg(i), 12.5 + i % 100, i % 9 });
    const QString xls = dir.filePath(QStringLiteral("largest.xls"));
    ASSERT_EQ(xlsfile::writeXlsFile(xls, { sheet }), QString());

    jetfile::Table table { QStringLiteral("Catalogue"),
        { { QStringLiteral("No"), jetfile::ColumnType::LongInteger },
            { QStringLiteral("Title"), jetfile::ColumnType::Text, 60 },
            { QStringLiteral("Price"), jetfile::ColumnType::Currency },
            { QStringLiteral("Note"), jetfile::ColumnType::Text, 20 } },
        {} };
    for (int i = 0; i < 100000; ++i)
        table.rows.append({ i, QStringLiteral("中国期刊 Journal number %1").arg(i), i + 0.5,
            i % 7 == 0 ? QVariant() : QVariant(QStringLiteral("第%1期").arg(i % 12 + 1)) });
    const QString mdb = dir.filePath(QStringLiteral("largest.mdb"));
    const QString accdb = dir.filePath(QStringLiteral("largest.accdb"));
    ASSERT_EQ(jetfile::writeJetFile(mdb, { table }), QString());
    ASSERT_EQ(jetfile::writeJetFile(accdb, { table }, jetfile::FileVersion::Access2007), QString());

    for (const auto &[file, rows] : { std::pair { xls, qint64(65536) }, std::pair { mdb, qint64(100001) },
             std::pair { accdb, qint64(100001) } }) {
        SCOPED_TRACE(file.toStdString());
        const WholeRead read = readWhole(file);
        EXPECT_EQ(read.error, QString());
        EXPECT_EQ(read.rows, rows);
        expectWithinBounds(file, read);
    }
}

TEST(TableReaderProgramBounds, TheDamagedFilesThatCrashedOrHungTheLibraries)
{
    const QDir damaged(testDataPath(QStringLiteral("damaged")));
    const QStringList files
        = damaged.entryList({ QStringLiteral("*.xls"), QStringLiteral("*.mdb"), QStringLiteral("*.accdb") },
            QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString file = damaged.filePath(name);
        const WholeRead read = readWhole(file);
        expectWithinBounds(file, read);
    }
}

} // namespace
