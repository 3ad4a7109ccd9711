// Opens the import format editor with a stored format, the ISO 2709 import window
// with a record of the CN MARC sample shown, the tabular import window with the
// format's rows and then with the first row of a workbook previewed, and the ISO 2709
// import window with the report of a run in which damaged records failed (bad_records.mrc
// beside the sample), on a new embedded database in $SERIALS_HOME, and saves each as a PNG
// file into the folder given as the first argument. Run it under an X server
// (scripts/screenshot.sh).
#include "../support/ScreenShotHome.h"
#include "foundation/LibDb.h"
#include "foundation/LibEnv.h"
#include "foundation/QKBaseData.h"
#include "foundation/Startup.h"
#include "import/ImportRun.h"
#include "import/frmCataMarcAutoInImple.h"
#include "import/frmCataMarcMarcTrans.h"
#include "import/frmCataMarcTrans.h"
#include "import/FormatDetailGrid.h"
#include "import/frmCataMarcTransFormat.h"
#include "import/frmImportReport.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/SpdGrid.h"
#include "platform/TableExport.h"
#include "support/ScreenShotHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("连续出版物"));
    QApplication::setWindowIcon(Pictures::appIcon());
    if (argc < 3 || qEnvironmentVariableIsEmpty("SERIALS_HOME")) {
        std::fprintf(
            stderr, "usage: SERIALS_HOME=<new folder> import_screenshots <output folder> <ISO 2709 file>\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!LIB_WriteScreenShotHome(qEnvironmentVariable("SERIALS_HOME"))) {
        std::fprintf(stderr, "cannot write the settings file\n");
        return 1;
    }
    platform::MessageBoxAnswerer answerer;
    LIB_StartUp(QString());
    const FormatEditSettings settings { QStringLiteral("邮局期刊目录"), kFormatTableFile,
        FormatDelimiter::Tab, {}, true };
    const QVector<FormatEditRow> rows = {
        { QStringLiteral("征订号"), QStringLiteral("邮发代号"), {}, QStringLiteral("092"),
            QStringLiteral("b"), 0, true },
        { QStringLiteral("刊名"), QStringLiteral("正题名"), {}, QStringLiteral("200"), QStringLiteral("a"), 0,
            true },
        { QStringLiteral("ISSN"), {}, {}, QStringLiteral("011"), QStringLiteral("a"), 0, true },
        { QStringLiteral("单价"), {}, {}, {}, {}, 1, true },
        { QStringLiteral("年价"), {}, {}, {}, {}, 2, true },
        { QStringLiteral("刊期"), QStringLiteral("出版频率"), {}, {}, {}, 3, true },
        { QStringLiteral("备注"), {}, {}, {}, {}, 4, false },
    };
    int failed = 0;
    if (intSaveImportFormat(settings, rows, false) != 0) {
        std::fprintf(stderr, "cannot store the format\n");
        ++failed;
    }
    auto *editor = new frmCataMarcTransFormat;
    editor->show();
    if (!LIB_SaveScreenShot(editor, out.filePath(QStringLiteral("frmCataMarcTransFormat.png"))))
        ++failed;
    {
        // a list cell of the format opened with F4, as a user opens it
        SpdGrid *g = editor->spdFormatDetail();
        editor->activateWindow();
        for (int r = 1; r <= g->maxRows() && !g->viewport()->findChild<QComboBox *>(); ++r) {
            g->setActiveCell(kFmtEntryValue, r);
            g->setFocus();
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QApplication::sendEvent(g, &f4);
        }
        if (!LIB_SaveScreenArea(editor, out.filePath(QStringLiteral("frmCataMarcTransFormat-list.png")), 240))
            ++failed;
    }
    editor->close();

    auto *iso = new frmCataMarcMarcTrans;
    iso->show();
    iso->subOpenFile(QString::fromLocal8Bit(argv[2]), IsoFileEncoding::Gbk);
    if (!LIB_SaveScreenShot(iso, out.filePath(QStringLiteral("frmCataMarcMarcTrans.png"))))
        ++failed;
    iso->chkShowList()->click();
    if (!LIB_SaveScreenShot(iso, out.filePath(QStringLiteral("frmCataMarcMarcTrans-list.png"))))
        ++failed;
    iso->close();
    // a distributor's workbook of two rows, previewed through the stored format
    QTemporaryDir dir;
    const tableexport::ExportTable table {
        { QStringLiteral("征订号"), QStringLiteral("刊名"), QStringLiteral("ISSN"), QStringLiteral("单价"),
            QStringLiteral("年价"), QStringLiteral("刊期"), QStringLiteral("备注") },
        { { QStringLiteral("2-245"), QStringLiteral("中国图书馆学报"), QStringLiteral("1001-8867"),
              QStringLiteral("25.00"), QStringLiteral("150.00"), QStringLiteral("双月刊"),
              QStringLiteral("核心") },
            { QStringLiteral("82-375"), QStringLiteral("图书情报工作"), QStringLiteral("0252-3116"),
                QStringLiteral("30.00"), QStringLiteral("720.00"), QStringLiteral("半月刊"), QString() } }
    };
    const QString book = dir.filePath(QStringLiteral("目录.xlsx"));
    if (!tableexport::writeXlsx(book, {}, table).isEmpty())
        ++failed;
    auto *tabular = new frmCataMarcTrans;
    tabular->show();
    if (!LIB_SaveScreenShot(tabular, out.filePath(QStringLiteral("frmCataMarcTrans-format.png"))))
        ++failed;
    if (!tabular->subOpenFile(book))
        ++failed;
    if (!LIB_SaveScreenShot(tabular, out.filePath(QStringLiteral("frmCataMarcTrans.png"))))
        ++failed;
    tabular->close();
    auto *target = new frmCataMarcAutoInImple;
    target->show();
    if (!LIB_SaveScreenShot(target, out.filePath(QStringLiteral("frmCataMarcAutoInImple.png"))))
        ++failed;
    target->close();

    // a run with failed rows: the report over the window, as the user sees them both
    if (LIB_DB_Execute(
            QStringLiteral("insert into publish_busi (publ_code, publ_name) values ('P1', '邮局发行')"))
            != 0
        || LIB_DB_Execute(QStringLiteral(
               "insert into publish_sort (publ_code, oper_type, sequence) values ('P1', '1', 0)"))
            != 0
        || intLoadPublisher(QStringLiteral("-1")) != 0) {
        std::fprintf(stderr, "cannot store the distributor\n");
        ++failed;
    }
    const QString damaged
        = QFileInfo(QString::fromLocal8Bit(argv[2])).dir().filePath(QStringLiteral("bad_records.mrc"));
    frmCataMarcMarcTrans::setConversion(subConvertIsoFile);
    auto *run = new frmCataMarcMarcTrans;
    run->move(40, 40);
    run->show();
    answerer.answerWith(platform::MsgButton::Yes); // read as the UTF-8 it is
    answerer.answerWith(platform::MsgButton::Yes); // the damaged records passed over in the preview
    run->subOpenFile(damaged, IsoFileEncoding::Gbk);
    const ImportTarget runTarget { QStringLiteral("P1"), QStringLiteral("202401"),
        QStringLiteral("2024-03-01"), QString(), QString(), QStringLiteral("CN"), QStringLiteral("CHI"),
        QStringLiteral("11") };
    ImportRunResult result;
    if (intImportIsoFile(damaged, run->encoding(), u'C', runTarget, {}, result) != 0)
        ++failed;
    const QString log = strWriteImportLog(LIB_GetEnv(15).toString(), result.failures);
    auto *report = new frmImportReport(run->windowTitle(), result, log, run);
    report->show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QRect both = run->frameGeometry().united(report->frameGeometry()).adjusted(-8, -8, 8, 8);
    const bool saved = QGuiApplication::primaryScreen()
                           ->grabWindow(0, both.x(), both.y(), both.width(), both.height())
                           .save(out.filePath(QStringLiteral("frmImportReport.png")));
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write",
        qPrintable(out.filePath(QStringLiteral("frmImportReport.png"))));
    if (!saved)
        ++failed;
    report->close();
    run->close();

    for (const QString &t : answerer.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(t));
    return failed == 0 ? 0 : 1;
}
