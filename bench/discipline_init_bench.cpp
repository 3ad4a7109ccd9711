// The subject navigation's rebuild of every assignment from the class numbers of the records
// (Initialise) over 50,000 serial records (CNMARC and MARC 21, each with a CLC and an SLC
// number) and 200 disciplines in three levels with their class lists, the old assignments
// deleted first: from the call until the commit, limit 20 s, three runs, median and slowest.
// The first argument scales the number of records. On SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds; each engine's database is filled before the
// timing starts.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include <QSqlError> // before the database header, which needs it complete

#include "marc/MarcField.h"
#include "marc/MarcRecord.h"
#include "withdrawal/DisciplineData.h"

#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

using namespace benchtiming;

constexpr int kRuns = 3;
constexpr double kLimitMs = 20000;
constexpr int kBatchRows = 500;
constexpr int kDisciplines = 200;

int g_records = 50000;

QString recNo(int i)
{
    return QString::number(i + 1).rightJustified(10, u'0');
}

// The CLC number of record i: letters A to Z, a two-digit class and, for every other record,
// a third digit.
QString clcOf(int i)
{
    const QChar letter(u'A' + i % 26);
    const int cls = (i / 26) % 100;
    QString n = QString(letter) + QString::number(cls).rightJustified(2, u'0');
    if (i % 2)
        n += QString::number(i % 10);
    return i % 7 == 0 ? n.toLower() : n;
}

QString slcOf(int i)
{
    return QStringLiteral("%1.%2").arg(10 + i % 80).arg(i % 10);
}

QString isoOf(int i)
{
    const bool cn = i % 5 != 0;
    MarcRecord m;
    m.MarcType = cn ? "C" : "U";
    m.Leader = "00000nas0 2200000   450 ";
    const QString d(QChar(0x1F));
    intAddField(m, MakeField(QStringLiteral("001"), QString(), recNo(i)));
    intAddField(m,
        MakeField(cn ? QStringLiteral("200") : QStringLiteral("245"), QStringLiteral("1 "),
            d + QStringLiteral("a期刊%1").arg(i)));
    intAddField(m,
        MakeField(cn ? QStringLiteral("690") : QStringLiteral("093"), QStringLiteral("  "),
            d + u'a' + clcOf(i) + d + QStringLiteral("v5")));
    intAddField(m,
        MakeField(
            cn ? QStringLiteral("692") : QStringLiteral("094"), QStringLiteral("  "), d + u'a' + slcOf(i)));
    return strMarcToIso(m);
}

void insertRows(const QString &head, const QStringList &rows, const char *what)
{
    for (qsizetype from = 0; from < rows.size(); from += kBatchRows)
        exec(head + rows.mid(from, kBatchRows).join(u','), what);
}

// 10 first-level disciplines, 4 second-level under each and 4 third-level under each of
// those, 200 in all: ranges of letters and classes, single classes, SLC ranges.
void fillDisciplines()
{
    QStringList rows;
    int made = 0;
    const auto add = [&](const QString &code, const QString &clc, const QString &slc) {
        if (made++ < kDisciplines)
            rows << QStringLiteral("(%1,%2,'1',%3,%4)")
                        .arg(LIB_SqlStr(code), LIB_SqlStr(QStringLiteral("学科") + code), LIB_SqlStr(clc),
                            LIB_SqlStr(slc));
    };
    for (int a = 0; a < 10; ++a) {
        const QString first = QString::number(a + 1).rightJustified(2, u'0');
        const QChar letter(u'A' + a * 2);
        add(first,
            QStringLiteral("%1~%2,%3")
                .arg(QString(letter) + QStringLiteral("00"), QString(letter) + QStringLiteral("99"),
                    QString(QChar(letter.unicode() + 1)) + QStringLiteral("50")),
            QString());
        for (int b = 0; b < 4; ++b) {
            const QString second = first + QString::number(b + 1).rightJustified(2, u'0');
            add(second,
                QStringLiteral("%1%2~%1%3")
                    .arg(letter)
                    .arg(b * 25, 2, 10, QLatin1Char('0'))
                    .arg(b * 25 + 24, 2, 10, QLatin1Char('0')),
                QStringLiteral("%1.0~%1.9").arg(10 + a * 8 + b));
            for (int c = 0; c < 4; ++c) {
                const int cls = b * 25 + c * 6;
                add(second + QString::number(c + 1).rightJustified(2, u'0'),
                    QStringLiteral("%1%2~%1%3,%1%4")
                        .arg(letter)
                        .arg(cls * 10 + 100)
                        .arg(cls * 10 + 159)
                        .arg(cls, 2, 10, QLatin1Char('0')),
                    QString());
            }
        }
    }
    insertRows(QStringLiteral("INSERT INTO discipline (dcp_code,dcp_name,use_flag,clc,slc) VALUES "), rows,
        "disciplines");
}

void fillRecords()
{
    QStringList marc, data;
    for (int i = 0; i < g_records; ++i) {
        const bool cn = i % 5 != 0;
        marc << QStringLiteral("(%1,%2,%3,'3',%4)")
                    .arg(LIB_SqlStr(recNo(i)), LIB_SqlStr(cn ? QStringLiteral("C") : QStringLiteral("U")),
                        LIB_SqlStr(cn ? QStringLiteral("11") : QStringLiteral("12")),
                        LIB_SqlStr(QStringLiteral("期刊%1").arg(i)));
        data << QStringLiteral("(%1,1,%2)").arg(LIB_SqlStr(recNo(i)), LIB_SqlStr(isoOf(i)));
        if (marc.size() == kBatchRows || i + 1 == g_records) {
            insertRows(
                QStringLiteral(
                    "INSERT INTO marc (marc_rec_no,marc_type,doc_type_code,marc_use_flag,m_title) VALUES "),
                marc, "records");
            insertRows(QStringLiteral("INSERT INTO marc_data (marc_rec_no,data_serial,marc01) VALUES "), data,
                "record texts");
            marc.clear();
            data.clear();
        }
    }
}

int assignments()
{
    int n = -1;
    must(intCountDisciplineTitles(n) == 0, "count");
    return n;
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, [&] {
        fillDisciplines();
        fillRecords();
    });
    std::printf("%-10s %d serial records, %d disciplines filled in %.1f s (load %.2f)\n", engine, g_records,
        kDisciplines, filled, loadAverage());
    std::fflush(stdout);
    Spread rebuild;
    int made = -1;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer one;
        one.start();
        must(intRebuildDisciplineTitles(r > 0) == 0, qPrintable(g_strErrDesc));
        rebuild.add(msSince(one));
        const int n = assignments();
        if (made >= 0 && n != made)
            qFatal("run %d made %d assignments, the first %d", r, n, made);
        made = n;
    }
    if (made <= g_records / 2)
        qFatal("only %d assignments were made", made);
    std::printf("%-10s %d assignments\n", engine, made);
    benchsession::report(engine, "Initialise: every assignment rebuilt", rebuild, kLimitMs);
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(
        argc, argv, QStringLiteral("discipline_init_bench"),
        [](const QString &n) { g_records = std::max(100, n.toInt()); }, run);
}
