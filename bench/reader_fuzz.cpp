// Random-mutation fuzzing of the file readers, meant for the sanitizer build: the
// cataloguing base-parameter, card and spine-label readers and the ISO 2709 record reader.
// Each round mutates one shipped or test file (bit flips, byte edits, cut and copied runs,
// separators and extreme numbers put in), writes it into a scratch folder and loads it; the
// loaded field descriptions then make the field hint box's rows, the fixed-field definitions
// go through the editors' text cutting, and a record read is written out as lines and as
// ISO bytes again. A memory fault or undefined behaviour ends the run in the sanitizer's
// report; a load that throws or takes longer than ten seconds is reported here with the input
// kept in the scratch folder.
//
//   reader_fuzz <reader> <seconds> [random seed]
//
// reader: fieldinfo, cnfix, usfix, us008, simple, dupcheck, autofield, cardbase, cardfield,
// label, isogbk, isoutf8, isomarc21, xls, mdb, accdb, or all (each reader in turn for the given
// seconds).
// Built on its own with the sanitizers:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSERIALS_SANITIZE=ON
//         -DSERIALS_BUILD_TESTS=OFF -DSERIALS_BUILD_BENCH=ON
//   cmake --build build/fuzz --target reader_fuzz
//   ASAN_OPTIONS=max_allocation_size_mb=512:allocator_may_return_null=0 build/fuzz/bench/reader_fuzz all 60

#include "foundation/LibDb.h"
#include "marc/CardParam.h"
#include "marc/CataBaseParam.h"
#include "marc/LabelParam.h"
#include "marc/MarcLines.h"
#include "marc/MarcRecord.h"
#include "marc/dialogs/FieldHint.h"
#include "marc/dialogs/FixFieldText.h"
#include "platform/TableReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <random>
#include <stdexcept>

#include <malloc.h>

namespace {

struct Reader
{
    const char *name;
    const char *seed; // relative to the checkout
    // Loads the mutated file at `path`; `folder` holds the unmutated companions.
    std::function<void(const QString &path, const QString &folder)> load;
};

QString sourcePath(const char *relative)
{
    return QStringLiteral(SERIALS_SOURCE_DIR "/") + QLatin1String(relative);
}

const char *const kBase = "cfg/BM/BaseParam/";

// Every record of an ISO 2709 file, read in the file's encoding into both storage forms, and
// its lines.
void readIsoFile(const QString &path, IsoEncoding encoding)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    for (const bool wide : { false, true }) {
        g_blnWideMarc = wide;
        IsoRecordSplitter records(bytes);
        QByteArrayView record;
        qsizetype offset = 0;
        while (records.next(record, offset)) {
            MarcRecord rec;
            QString problem;
            if (intIsoBytesToMarc(record, encoding, rec, &problem) == 0) {
                strMarcToLines(rec);
                strFileRecordToLines(record, rec);
                baMarcToIsoBytes(rec, encoding);
            }
        }
    }
    g_blnWideMarc = false;
}

// What the fixed-field editors do with the definitions of a kind: cut a field's text into
// groups and positions, check each position's value against its codes and apply the codes.
void useFixFields(int kind)
{
    const QString text = QStringLiteral("a20241217d2024    em y0chiy50      ea1234567890");
    for (int i = 0; i < g_intFixFieldCnt[kind]; ++i) {
        const FixFieldDef &def = g_udtFixField[kind][i];
        LIB_CutCNFixText(def, text, true);
        const QStringList groups
            = kind == 0 ? LIB_CutCNFixText(def, text, false) : LIB_CutUSFixText(def, text);
        for (int g = 0; g < LIB_FixGroupCount(def); ++g) {
            const QStringList values = LIB_SplitFixPositions(def, g, groups.value(g).mid(kind == 0 ? 2 : 0));
            for (int k = 0; k < LIB_FixPosCount(def, g); ++k) {
                const FixCodeList &codes = LIB_FixPosCodes(def, g, k);
                LIB_FixValueAllowed(codes, values.value(k));
                for (int e = 0; e < codes.Count; ++e) {
                    LIB_FixCodeLine(codes, e);
                    LIB_ApplyFixCode(values.value(k), codes.Code.value(e), LIB_FixPosLen(def, g, k));
                }
            }
        }
    }
}

// .xls and Access files through the client's own path: the reader program reads the file and
// the client takes every row of every table, as an import does. The program is built with the
// sanitizers too; its reports go to files of the scratch folder (log_path), since the client
// throws its standard error away. A report from inside FreeXL or libmdb is what the program
// exists for: the input is kept with the report in a folder beside the scratch folder
// (<scratch>-library/<kind>-N.<ending>) and the run goes on. A report from our own code, a
// client-side peak above 64 MiB plus five times the file's size, or a file the client refuses
// without naming it, ends the run (as a throw).
struct ProgramReadStats
{
    int libraryFaults = 0;
    QSet<QString> places; // the library functions that faulted
};

qint64 statusKiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The first frame of a sanitizer report outside the sanitizer runtime and the C library.
QString faultingFrame(const QString &report)
{
    static const QRegularExpression frame(QStringLiteral(R"(^\s*#\d+ 0x[0-9a-f]+\s+(?:in )?(.*)$)"));
    for (const QString &line : report.split(u'\n')) {
        const QRegularExpressionMatch m = frame.match(line);
        if (!m.hasMatch())
            continue;
        const QString where = m.captured(1);
        static const QStringList runtime { "libasan", "libubsan", "libsanitizer", "__interceptor_", "__asan_",
            "__sanitizer", "libc.so", "libm.so", "libstdc++" };
        if (std::none_of(runtime.begin(), runtime.end(), [&](const QString &r) { return where.contains(r); }))
            return where;
    }
    return {};
}

void readThroughReaderProgram(
    const QString &input, const QString &folder, const char *ending, ProgramReadStats &stats)
{
    static bool childOptionsSet = false;
    if (!childOptionsSet) {
        childOptionsSet = true;
        const QByteArray log = "log_path=" + QFile::encodeName(folder) + "/child-report";
        qputenv("ASAN_OPTIONS", qgetenv("ASAN_OPTIONS") + ":detect_leaks=0:" + log);
        qputenv("UBSAN_OPTIONS", qgetenv("UBSAN_OPTIONS") + ":print_stacktrace=1:" + log);
        if (qEnvironmentVariableIsEmpty("SERIALS_TABLE_READER"))
            qputenv("SERIALS_TABLE_READER", SERIALS_TABLE_READER_BUILT);
    }
    const QString file = input + u'.' + QLatin1String(ending);
    QFile::remove(file);
    if (!QFile::link(input, file))
        throw std::runtime_error("cannot link the input");
    const qint64 size = QFileInfo(input).size();

    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const qint64 before = statusKiB("VmRSS:");
    QString error;
    if (auto reader = TableReader::open(file, &error)) {
        QStringList cells;
        for (int s = 0; s < reader->sheetNames().size(); ++s) {
            if (!reader->selectSheet(s, &error))
                continue;
            while (reader->nextRow(cells)) { }
        }
    } else if (!error.contains(file)) {
        throw std::runtime_error(("a file refused without naming it: " + error).toStdString());
    }
    const qint64 peak = statusKiB("VmHWM:") - before;
    if (peak * 1024 > 64 * 1048576 + 5 * size)
        throw std::runtime_error(QStringLiteral("the client's peak rose by %1 KiB").arg(peak).toStdString());

    const QDir dir(folder);
    // beside the scratch folder, which a run without a finding of ours removes
    const QString keep = folder + QStringLiteral("-library");
    for (const QString &name : dir.entryList({ QStringLiteral("child-report.*") }, QDir::Files)) {
        QFile f(dir.filePath(name));
        const QString report = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        const QString where = faultingFrame(report);
        const bool library = !report.contains(u"runtime error:")
            && (where.contains(u"libfreexl") || where.contains(u"libmdb") || where.contains(u"libglib"));
        if (!library) {
            throw std::runtime_error(
                QStringLiteral("the reader program failed in our code (%1); report in %2")
                    .arg(where, dir.filePath(name))
                    .toStdString());
        }
        QDir().mkpath(keep);
        const QString kept
            = keep + QStringLiteral("/%1-%2.%3").arg(ending).arg(++stats.libraryFaults).arg(ending);
        QFile::copy(input, kept);
        QFile::rename(dir.filePath(name), kept + QStringLiteral(".report"));
        const QString place = where.section(u' ', 0, 0);
        if (!stats.places.contains(place)) {
            stats.places.insert(place);
            std::printf("  library fault in %s: %s\n", qPrintable(place), qPrintable(kept));
            std::fflush(stdout);
        }
    }
}

const std::vector<Reader> &readers()
{
    static const std::vector<Reader> all = {
        { "fieldinfo", "cfg/BM/BaseParam/BM_CN_FieldInfo.ini",
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadFieldInfoFile(p, 0, e);
                for (int i = 0; i < g_intFieldInfoCnt[0]; ++i)
                    FieldHintRows(g_udtFieldInfo[0][i], g_udtFieldInfo[0][i].Tag);
            } },
        { "cnfix", "cfg/BM/BaseParam/BM_CN_FixField.ini",
            [](const QString &p, const QString &) {
                QString e, f;
                LIB_LoadFixFieldFile(p, QString(), 0, QChar(31), e, f);
                useFixFields(0);
            } },
        { "usfix", "cfg/BM/BaseParam/BM_US_FixField.ini",
            [](const QString &p, const QString &folder) {
                QString e, f;
                LIB_LoadFixFieldFile(p, folder + "/BM_US_008_FixField.ini", 1, QChar(u'$'), e, f);
                useFixFields(1);
            } },
        { "us008", "cfg/BM/BaseParam/BM_US_008_FixField.ini",
            [](const QString &p, const QString &folder) {
                QString e, f;
                LIB_LoadFixFieldFile(folder + "/BM_US_FixField.ini", p, 1, QChar(u'$'), e, f);
                useFixFields(1);
            } },
        { "simple", "cfg/BM/BaseParam/BM_SimpleMarc.ini",
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadSimpleMarcFile(p, e);
            } },
        { "dupcheck", "cfg/BM/BaseParam/BM_MarcIDX.ini",
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadMarcDupStrategies(p, e);
            } },
        { "autofield", "cfg/BM/BaseParam/BM_AutoField.ini",
            [](const QString &p, const QString &) {
                QString e;
                LIB_LoadAutoFieldFile(p, e);
            } },
        { "cardbase", "cfg/BM/CardParam/BM_CardBase.ini",
            [](const QString &p, const QString &) { intLoadCardBaseParam(p); } },
        { "cardfield", "cfg/BM/CardParam/BM_CardField.ini",
            [](const QString &p, const QString &) { intLoadCardFieldParam(p); } },
        { "label", "cfg/BM/CardParam/BM_Label.ini",
            [](const QString &p, const QString &) { intLoadLabelParam(p); } },
        { "isogbk", "tests/data/marc/cnmarc-serials-gbk.iso",
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Gbk); } },
        { "isoutf8", "tests/data/marc/cnmarc-serials-utf8.iso",
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Utf8); } },
        { "isomarc21", "tests/data/marc/marc.dat",
            [](const QString &p, const QString &) { readIsoFile(p, IsoEncoding::Gbk); } },
        { "xls", "tests/data/xls/catalogue.xls",
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "xls", stats);
            } },
        { "mdb", "tests/data/access/catalogue.mdb",
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "mdb", stats);
            } },
        { "accdb", "tests/data/access/catalogue.accdb",
            [](const QString &p, const QString &folder) {
                static ProgramReadStats stats;
                readThroughReaderProgram(p, folder, "accdb", stats);
            } },
    };
    return all;
}

const QByteArray kTokens[] = { ",", ",,", "|", "||||", "=", "[", "]", "\n", "\r\n", "\r", "$", "_", "-", ":",
    ";", "\"", "0", "1", "-1", "99", "100", "101", "255", "256", "32767", "32768", "-32769", "65535",
    "2147483647", "-2147483648", "4294967296", "99999999999999999999", "1e308", "-1e308", "nan", "inf", "&H",
    "&HFFFF", "&O777", ".5", "2.5", "Field01", "Field24", "Field99", "Entry1", "Entry102",
    "SubField=", "MaxNum=", "paragraph=", "sectionnum=", "fieldnum=", "font=", "\xef\xbb\xbf", "\x81",
    "\xfe\xfe", "\xc0\x80", "\xed\xa0\x80", "\xf0\x9f\x98\x80", QByteArray(300, 'x'), QByteArray(1, '\0') };

class Mutator
{
public:
    explicit Mutator(quint32 seed)
        : m_rng(seed)
    {
    }

    QByteArray mutate(QByteArray data)
    {
        const int steps = 1 + pick(8);
        for (int s = 0; s < steps; ++s)
            step(data);
        return data;
    }

private:
    int pick(qsizetype n) { return n <= 0 ? 0 : int(m_rng() % quint64(n)); }

    void step(QByteArray &d)
    {
        const qsizetype size = d.size();
        switch (pick(9)) {
        case 0: // flip one bit
            if (size > 0)
                d[pick(size)] ^= char(1 << pick(8));
            break;
        case 1: // set a random byte
            if (size > 0)
                d[pick(size)] = char(pick(256));
            break;
        case 2: // insert a random byte
            d.insert(pick(size + 1), char(pick(256)));
            break;
        case 3: // delete a run
            if (size > 0) {
                const qsizetype at = pick(size);
                d.remove(at, 1 + pick(qMin<qsizetype>(size - at, 64)));
            }
            break;
        case 4: // copy a run elsewhere
            if (size > 0) {
                const qsizetype at = pick(size);
                const QByteArray run = d.mid(at, 1 + pick(qMin<qsizetype>(size - at, 256)));
                d.insert(pick(size + 1), run);
            }
            break;
        case 5: // put a token in
        case 6: {
            const QByteArray &t = kTokens[pick(std::size(kTokens))];
            d.insert(pick(size + 1), t);
            break;
        }
        case 7: { // replace the number at a random place by a token
            if (size == 0)
                break;
            qsizetype at = pick(size);
            while (at < size && !(d[at] >= '0' && d[at] <= '9'))
                ++at;
            qsizetype end = at;
            while (end < size && d[end] >= '0' && d[end] <= '9')
                ++end;
            d.replace(at, end - at, kTokens[16 + pick(25)]);
            break;
        }
        default: { // cut the line at a random place
            if (size == 0)
                break;
            const qsizetype at = pick(size);
            const qsizetype nl = d.indexOf('\n', at);
            d.remove(at, (nl < 0 ? size : nl) - at);
            break;
        }
        }
    }

    std::mt19937 m_rng;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Rounds of one reader for `seconds`; false after a finding.
bool fuzz(const Reader &r, double seconds, quint32 seed, const QString &folder)
{
    QFile seedFile(sourcePath(r.seed));
    if (!seedFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read\n", qPrintable(seedFile.fileName()));
        return false;
    }
    const QByteArray original = seedFile.readAll();
    const QString input = folder + QStringLiteral("/input-") + QLatin1String(r.name);
    Mutator m(seed);
    QElapsedTimer total;
    total.start();
    qint64 rounds = 0, slowest = 0;
    while (total.elapsed() < qint64(seconds * 1000)) {
        const QByteArray bytes = m.mutate(original);
        if (!writeFile(input, bytes)) {
            std::fprintf(stderr, "%s: cannot write\n", qPrintable(input));
            return false;
        }
        QElapsedTimer one;
        one.start();
        try {
            r.load(input, folder);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "%s: threw %s; input kept in %s\n", r.name, e.what(), qPrintable(input));
            return false;
        }
        const qint64 ms = one.elapsed();
        slowest = qMax(slowest, ms);
        if (ms > 10000) {
            std::fprintf(stderr, "%s: one load took %lld ms; input kept in %s\n", r.name,
                static_cast<long long>(ms), qPrintable(input));
            return false;
        }
        ++rounds;
    }
    std::printf("%-10s %8lld rounds in %.0f s, slowest load %lld ms\n", r.name,
        static_cast<long long>(rounds), seconds, static_cast<long long>(slowest));
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <reader|all> <seconds> [random seed]\n", argv[0]);
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    const double seconds = QString::fromLocal8Bit(argv[2]).toDouble();
    const quint32 seed = argc > 3 ? QString::fromLocal8Bit(argv[3]).toUInt() : std::random_device()();

    QTemporaryDir scratch;
    scratch.setAutoRemove(false); // a finding keeps its input
    const QString folder = scratch.path();
    for (const char *companion : { "BM_US_FixField.ini", "BM_US_008_FixField.ini" })
        QFile::copy(sourcePath(kBase) + QLatin1String(companion), folder + u'/' + QLatin1String(companion));
    QDir::setCurrent(folder); // the daily log of a failed load goes here
    std::printf("seed %u, scratch folder %s\n", seed, qPrintable(folder));

    bool known = false;
    for (const Reader &r : readers()) {
        if (which != QLatin1String("all") && which != QLatin1String(r.name))
            continue;
        known = true;
        if (!fuzz(r, seconds, seed, folder))
            return 1;
    }
    if (!known) {
        std::fprintf(stderr, "unknown reader %s\n", argv[1]);
        return 2;
    }
    QDir(folder).removeRecursively();
    return 0;
}
