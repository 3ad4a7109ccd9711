// The print workbench's export commands on a list of 100,000 rows by 10 columns, as the user
// runs them: the list opened in the workbench (timed from the print command until the
// workbench is on screen), the menu item chosen, the file name typed into the save dialog;
// each command timed from the menu item to the message that the file is written, and beside
// it from the Return in that dialog. For each, the peak of the resident memory during the
// command against what the filled grid holds. The workbook is then read back cell by cell,
// by the program's own table reader and by a second one (openpyxl), each cell compared with
// the list.
//
//   export_bench [rows [command]]   command: xlsx, txt, html, xml or db for that one alone,
//                                   each in a process of its own for its memory figures

#include "BenchMemory.h"
#include "platform/MessageBox.h"
#include "platform/TableReader.h"
#include "printing/ExpTableChoice.h"
#include "printing/PrintTable.h"
#include "printing/frmFlexPrint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <malloc.h>
#include <sys/resource.h>

namespace {

constexpr int kCols = 10;

QString cellText(int r, int c)
{
    switch (c % 5) {
    case 1:
        return QStringLiteral("%1").arg(r * 10 + c, 8, 10, QLatin1Char('0'));
    case 2:
        return QStringLiteral("中国图书馆学报第%1期").arg(r);
    case 3:
        return QString::number(r % 997) + QStringLiteral(".50");
    case 4:
        return QStringLiteral("国家图书馆出版社%1").arg(r % 211);
    default:
        return QStringLiteral("ISSN 1001-%1").arg(r % 10000, 4, 10, QLatin1Char('0'));
    }
}

void fillPrintTable(int rows)
{
    g_varPrintData.redim(kCols, rows);
    g_lngPrintRows = rows;
    g_lngPrintCols = kCols;
    for (int c = 1; c <= kCols; ++c) {
        g_varPrintData.set(c, 0, QStringLiteral("列%1").arg(c));
        for (int r = 1; r <= rows; ++r)
            g_varPrintData.set(c, r, cellText(r, c));
    }
    for (int r = 1; r <= rows; ++r)
        g_varPrintData.set(0, r, 1000 + r);
}

// the resident size now, after the heap's free memory went back to the system; the peak
// starts again from it
qint64 settledKiB()
{
    malloc_trim(0);
    benchResetPeak();
    return benchStatusKb("VmRSS:");
}

QAction *menuItem(frmFlexPrint &w, const QString &text)
{
    for (QAction *top : w.menuBar()->actions())
        if (top->menu())
            for (QAction *a : top->menu()->actions())
                if (a->text() == text)
                    return a;
    return nullptr;
}

// each modal dialog the command opens gets its answer once it has the focus
void answerDialogs(const QString &path, const std::function<void()> &atReturn)
{
    QTimer::singleShot(5, [path, atReturn] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isActiveWindow() || !modal->isAncestorOf(QApplication::focusWidget())) {
            answerDialogs(path, atReturn);
            return;
        }
        if (qobject_cast<QFileDialog *>(modal)) {
            QTest::keyClicks(QApplication::focusWidget(), path);
            // the database export asks for its table next, and starts at its OK
            const bool table = path.endsWith(QLatin1String(".db"));
            if (!table)
                atReturn();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (table)
                answerDialogs(path, atReturn);
            return;
        }
        if (auto *table = qobject_cast<ExpTableChoice *>(modal)) {
            QTest::mouseClick(table->txtTable(), Qt::LeftButton);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BENCH"));
            atReturn();
            QTest::mouseClick(table->cmdOK(), Qt::LeftButton);
        }
    });
}

// the processor time of this process so far, user and system
double cpuSeconds()
{
    struct rusage use {};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

struct Outcome
{
    double fromMenu = 0; // the menu item chosen until the message
    double seconds = 0; // the Return in the save dialog until the message
    double cpu = 0; // processor seconds, which a loaded machine stretches less than the clock
    qint64 startKiB = 0; // resident at the start of the command's work
    qint64 peakKiB = 0;
    QString message;
};

Outcome runCommand(frmFlexPrint &w, const QString &item, const QString &path)
{
    Outcome out;
    QAction *action = menuItem(w, item);
    if (!action) {
        out.message = QStringLiteral("no menu item ") + item;
        return out;
    }
    platform::MessageBoxAnswerer answers;
    QElapsedTimer menu, timer;
    qint64 settling = 0; // the benchmark's own memory probe, taken out of the time from the menu
    double cpuStart = 0;
    answers.onShown([&](const platform::MessageBoxShown &box) {
        out.seconds = timer.nsecsElapsed() / 1e9;
        out.fromMenu = (menu.nsecsElapsed() - settling) / 1e9;
        out.cpu = cpuSeconds() - cpuStart;
        out.message = box.text;
    });
    answerDialogs(path, [&] {
        QElapsedTimer probe;
        probe.start();
        out.startKiB = settledKiB();
        settling = probe.nsecsElapsed();
        cpuStart = cpuSeconds();
        timer.start();
    });
    menu.start();
    action->trigger();
    out.peakKiB = benchStatusKb("VmHWM:");
    return out;
}

// a cell as read back against the list's text: a number column reads back as its value
// ("1.50" as 1.5)
QString cellMismatch(int r, int c, const QString &read)
{
    const QString expected = cellText(r, c);
    const bool same = c % 5 == 3 ? read.toDouble() == expected.toDouble() : read == expected;
    return same ? QString() : QStringLiteral("row %1 column %2: %3, not %4").arg(r).arg(c).arg(read, expected);
}

constexpr int kTitleRows = 3; // two title rows, then the captions

// every cell of the sheet read by the program's own table reader and compared with the list
QString readBack(const QString &path, int rows, qint64 *cells)
{
    QString error;
    auto reader = TableReader::open(path, &error);
    if (!reader || !reader->selectSheet(0, &error))
        return error;
    if (reader->rowCount() != rows + kTitleRows)
        return QStringLiteral("%1 rows").arg(reader->rowCount());
    *cells = 0;
    for (int r = 0; r < rows; ++r) {
        const QStringList row = reader->row(r + kTitleRows);
        for (int c = 1; c <= kCols; ++c) {
            const QString wrong = cellMismatch(r + 1, c, row.value(c));
            if (!wrong.isEmpty())
                return wrong;
            ++*cells;
        }
    }
    return {};
}

// every cell of the sheet read by a second reader, openpyxl (Debian's python3-openpyxl),
// into a file of one line a row, cells split by unit separators, and compared with the list
QString readBackByOpenpyxl(const QString &path, const QString &linesPath, int rows, qint64 *cells)
{
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
        "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
        "for row in book.worksheets[0].iter_rows(values_only=True):\n"
        "    out.write('\\x1f'.join('' if v is None else repr(v) if isinstance(v, float) else str(v)"
        " for v in row) + '\\n')\n"
        "out.close()\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { QStringLiteral("-c"), script, path, linesPath });
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
        return QStringLiteral("openpyxl did not read the workbook: ")
            + QString::fromUtf8(python.readAllStandardError()).trimmed();
    QFile lines(linesPath);
    if (!lines.open(QIODevice::ReadOnly))
        return lines.errorString();
    *cells = 0;
    int r = -kTitleRows;
    while (!lines.atEnd()) {
        const QByteArray line = lines.readLine();
        if (++r < 1)
            continue;
        if (r > rows)
            return QStringLiteral("more than %1 rows").arg(rows);
        const QStringList row = QString::fromUtf8(line.chopped(1)).split(QChar(0x1f));
        for (int c = 1; c <= kCols; ++c) {
            const QString wrong = cellMismatch(r, c, row.value(c));
            if (!wrong.isEmpty())
                return wrong;
            ++*cells;
        }
    }
    return r == rows ? QString() : QStringLiteral("%1 rows").arg(qMax(0, r));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/export_bench-XXXXXX"));

    fillPrintTable(rows);
    const qint64 before = settledKiB();
    QElapsedTimer opening;
    opening.start();
    auto *w = new frmFlexPrint;
    w->m_strApp = QStringLiteral("征订目录清单");
    w->m_iSimplePrint = 1;
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) {
        std::printf("the workbench did not open\n");
        return 1;
    }
    w->repaint();
    const double openSeconds = opening.nsecsElapsed() / 1e9;
    const qint64 filled = settledKiB();
    const qint64 grid = filled - before;
    std::printf("%d rows x %d columns; workbench open in %.2f s; grid %lld KiB (resident %lld KiB)\n", rows, kCols,
        openSeconds, grid, filled);
    std::printf("%-8s %10s %12s %10s %8s %12s %12s %10s  %s\n", "command", "from menu", "from command",
        "from Return", "cpu s", "bytes", "rise KiB", "peak/grid", "message");

    struct Command
    {
        const char *item;
        const char *file;
    };
    const Command commands[] = { { "导出Excel文件", "bench.xlsx" }, { "导出文本文件", "bench.txt" },
        { "导出html文件", "bench.html" }, { "导出xml文件", "bench.xml" }, { "导出Access文件", "bench.db" } };
    const QString only = argc > 2 ? QString::fromUtf8(argv[2]) : QString();
    for (const Command &c : commands) {
        if (!only.isEmpty() && !QString::fromUtf8(c.file).endsWith(QLatin1Char('.') + only))
            continue;
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        const Outcome out = runCommand(*w, QString::fromUtf8(c.item), path);
        // the peak over the resident size before the workbench opened, against the grid's
        const double ratio = grid > 0 ? double(out.peakKiB - before) / double(grid) : 0;
        // from the print command: the workbench opened, then this command from its menu
        std::printf("%-8s %10.2f %12.2f %10.2f %8.2f %12lld %12lld %10.2f  %s\n",
            QFileInfo(path).suffix().toUtf8().constData(), out.fromMenu, openSeconds + out.fromMenu,
            out.seconds, out.cpu, QFileInfo(path).size(), out.peakKiB - out.startKiB, ratio,
            qPrintable(out.message));
    }

    if (!only.isEmpty() && only != QLatin1String("xlsx")) {
        w->close();
        return 0;
    }
    const QString book = dir.filePath(QStringLiteral("bench.xlsx"));
    QElapsedTimer reading;
    reading.start();
    qint64 cells = 0;
    const QString readError = readBack(book, rows, &cells);
    std::printf("read xlsx back, own reader  %8.2f s  %lld cells compared  %s; resident %lld KiB\n",
        reading.nsecsElapsed() / 1e9, cells, readError.isEmpty() ? "ok" : qPrintable(readError), benchStatusKb("VmRSS:"));
    reading.start();
    qint64 otherCells = 0;
    const QString otherError = readBackByOpenpyxl(book, dir.filePath(QStringLiteral("bench.lines")), rows, &otherCells);
    std::printf("read xlsx back, openpyxl    %8.2f s  %lld cells compared  %s\n", reading.nsecsElapsed() / 1e9,
        otherCells, otherError.isEmpty() ? "ok" : qPrintable(otherError));
    w->close();
    return readError.isEmpty() && otherError.isEmpty() ? 0 : 1;
}
