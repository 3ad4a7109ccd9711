// The call-number dialog on a library's holdings (StorageBenchData.h: 300,000 call numbers of
// 60 classes with 5,000 serials each) with full author tables: 10,400 ranges of 800 words in
// auth_char, 2,080 supplements in auth_fufen and 10,000 Western names in cartable, and the
// serial rows of group 01 of the 60 classes. Measures, as the median and slowest of 20 runs,
// from the key or the click: F1 proposing the next class serial of C7 (limit 50 ms), F2
// proposing the author number of 王小明 (limit 50 ms), and OK registering the proposed number
// with the class's serial advanced (limit 100 ms). On SQLite (a file in /tmp) and on each
// PostgreSQL server that BenchEngines.h finds.

#include "BenchEngines.h"
#include "BenchSession.h"
#include "BenchTiming.h"
#include "StorageBenchData.h"
#include <QSqlError> // before the database header, which needs it complete

#include "foundation/LibDb.h"
#include "platform/MessageBox.h"
#include "storage/frmOldCreateCallNo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>

namespace {

using namespace benchtiming;
using namespace storagebench;

constexpr int kRuns = 20;
constexpr int kWords = 800;
constexpr int kWesternNames = 10000;

void insert(
    const QString &table, const QStringList &columns, const QList<QVariantList> &rows, const char *what)
{
    must(LIB_DB_InsertRows(table, columns, rows) == 0, what);
}

void fillAuthorTables()
{
    // a word's ranges by the initial of the next character's pinyin
    const char *ranges[][2] = { { "a", "bzzzzz" }, { "c", "czzzzz" }, { "d", "ezzzzz" }, { "f", "gzzzzz" },
        { "h", "hzzzzz" }, { "j", "jzzzzz" }, { "k", "lzzzzz" }, { "m", "mzzzzz" }, { "n", "pzzzzz" },
        { "q", "rzzzzz" }, { "s", "szzzzz" }, { "t", "wzzzzz" }, { "x", "zzzzzz" } };
    QList<QVariantList> chars;
    for (int w = 0; w < kWords; ++w) {
        const QString word = w == 0 ? QStringLiteral("王") : QString(QChar(0x4E00 + w * 7));
        for (int r = 0; r < 13; ++r)
            chars.append({ word, QString::number(100 + (w * 13 + r) % 800), QString::number(w % 40 + 1),
                QString::fromLatin1(ranges[r][0]), QString::fromLatin1(ranges[r][1]) });
    }
    insert(QStringLiteral("auth_char"), { "chn_char", "code_num", "fufen_no", "top_py", "btm_py" }, chars,
        "auth_char");
    QList<QVariantList> fufen;
    for (int g = 1; g <= 40; ++g)
        for (const char *type : { "D", "S" })
            for (char letter = 'a'; letter <= 'z'; ++letter)
                fufen.append(
                    { QString::number(g), QString::fromLatin1(type), QString(QChar(letter)), letter - 'a' });
    insert(QStringLiteral("auth_fufen"), { "fufen_no", "NameType", "inial", "num" }, fufen, "auth_fufen");
    QList<QVariantList> western;
    for (int i = 0; i < kWesternNames; ++i) {
        QString name;
        for (int k = i, n = 0; n < 4; ++n, k /= 26)
            name.prepend(QChar('A' + k % 26));
        western.append({ name, QString::number(100 + i % 900) });
    }
    insert(QStringLiteral("cartable"), { "auth_name", "auth_code" }, western, "cartable");
}

void fillAll()
{
    fill();
    fillAuthorTables();
    exec(QStringLiteral("INSERT INTO max_class_serial (doc_type_code,cls_id,cls_no,grp_code,max_serial) ")
            + numbers(60) + QStringLiteral("SELECT '11', '1', 'C' || CAST(i-1 AS TEXT), '01', '5000' FROM n"),
        "class serials of group 01");
}

void key(frmOldCreateCallNo &d, Qt::Key k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(d.txtCallNo, &press);
}

void run(const char *engine, const platform::ConnectSettings &s)
{
    const double filled = benchsession::connectAndFill(engine, s, fillAll);
    std::printf("%-10s filled in %.1f s (load %.2f)\n", engine, filled, loadAverage());
    loadCodes();
    platform::MessageBoxAnswerer boxes;
    frmOldCreateCallNo d;
    d.m_strMARC = QStringLiteral("M35001");
    d.m_strDocType = QStringLiteral("11");
    d.strMarcType = QStringLiteral("C");
    d.strAuthor = QStringLiteral("王小明");
    d.strAuthorPY = QStringLiteral("wang xiao ming");
    d.m_strType = QStringLiteral("CheckStore");
    Spread f1, f2, ok;
    for (int r = 0; r < kRuns; ++r) {
        d.m_strCallNo = QStringLiteral("C7");
        d.show();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        key(d, Qt::Key_F2);
        f2.add(msSince(t));
        must(d.txtCallNo->text() == QStringLiteral("C7/w124"), qPrintable(d.txtCallNo->text()));
        t.start();
        key(d, Qt::Key_F1);
        f1.add(msSince(t));
        must(d.txtCallNo->text() == QStringLiteral("C7/%1").arg(5001 + r), "the next serial of C7");
        t.start();
        d.cmdOk->click();
        ok.add(msSince(t));
        must(d.m_blnSuc && !d.isVisible(), "registered");
    }
    DbResult stored;
    must(LIB_DB_Select(
             QStringLiteral("SELECT max_serial FROM max_class_serial WHERE cls_no='C7' AND grp_code='01'"),
             stored)
                == 0
            && stored.text(0, 0) == QString::number(5000 + kRuns),
        "the serial of C7");
    benchsession::report(engine, "F1: next class serial of C7", f1, 50);
    benchsession::report(engine, "F2: author number of 王小明", f2, 50);
    benchsession::report(engine, "OK: registered, serial advanced", ok, 100);
    must(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(u'\n')));
    benchsession::close();
}

} // namespace

int main(int argc, char **argv)
{
    return benchsession::runProgram(argc, argv, QStringLiteral("call_number"), {}, run);
}
