// Writes catalogue.mdb (Access 2000) and catalogue.accdb (Access 2007) with the tests' own
// Access file writer, once; the tests and the reader fuzzer read the committed files:
//   g++ -std=c++20 -fPIC -I../.. $(pkg-config --cflags Qt6Core) make-catalogue.cpp \
//       ../../support/JetFileWriter.cpp $(pkg-config --libs Qt6Core) -o make-catalogue
//   ./make-catalogue .

#include "support/JetFileWriter.h"

#include <QDate>

#include <cstdio>

using namespace jetfile;

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    Table t { QStringLiteral("征订目录"),
        { { QStringLiteral("统一刊号"), ColumnType::Text, 20 },
            { QStringLiteral("刊名"), ColumnType::Text, 100 },
            { QStringLiteral("定价"), ColumnType::Currency }, { QStringLiteral("期数"), ColumnType::Integer },
            { QStringLiteral("邮发代号"), ColumnType::LongInteger },
            { QStringLiteral("年价"), ColumnType::Double },
            { QStringLiteral("到刊日期"), ColumnType::DateTime },
            { QStringLiteral("备注"), ColumnType::Text, 50 } },
        {} };
    for (int i = 0; i < 80; ++i)
        t.rows.append(
            { QStringLiteral("CN11-%1/G2").arg(1000 + i), QStringLiteral("期刊 Journal %1（月刊）").arg(i),
                12.5 + i, 12, 80000 + i, (12.5 + i) * 12, QDate(2024, 1 + i % 12, 1 + i % 28),
                i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("备注 %1").arg(i)) });
    Table s { QStringLiteral("出版社"),
        { { QStringLiteral("名称"), ColumnType::Text, 60 },
            { QStringLiteral("城市"), ColumnType::Text, 20 } },
        { { QStringLiteral("中华书局"), QStringLiteral("北京") },
            { QStringLiteral("Elsevier"), QVariant() } } };
    for (auto [name, v] : { std::pair { "catalogue.mdb", FileVersion::Access2000 },
             std::pair { "catalogue.accdb", FileVersion::Access2007 } }) {
        const QString e = writeJetFile(QString::fromUtf8(argv[1]) + "/" + name, { t, s }, v);
        if (!e.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(e));
            return 1;
        }
    }
    return 0;
}
