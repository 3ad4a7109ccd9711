// Saves pictures of the MARC worksheet as PNG files into the folder given as the first
// argument: worksheet.png, the first CN MARC serial of the test data in the full worksheet
// of the catalogue list with two rows marked, and worksheet-simple.png, the same record in
// the simple view of the shipped serial template. Run it under an X server (scripts/screenshot.sh).

#include "foundation/OptionVars.h"
#include "marc/CataBaseParam.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool save(QWidget &w, const QDir &out, const char *name)
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const QString file = out.filePath(QString::fromLatin1(name));
    const bool ok = w.grab().save(file);
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: worksheet_screenshots <output folder>\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QFile file(QStringLiteral(SERIALS_TESTDATA_DIR "/marc/cnmarc-serials-gbk.iso"));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const QByteArray bytes = file.readAll();
    IsoRecordSplitter split(bytes);
    QByteArrayView first;
    qsizetype offset = 0;
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    rec.UseFlag = "2";
    rec.CataDate = "2026-12-17";
    rec.CataOper = "0007";
    if (!split.next(first, offset) || intIsoBytesToMarc(first, IsoEncoding::Gbk, rec) != 0) {
        std::fprintf(stderr, "no record in %s\n", qPrintable(file.fileName()));
        return 1;
    }
    g_intSubIdRep = 31; // the shipped default: drawn on screen as a mark of its own
    QString error, faultFile;
    if (!LIB_LoadCataBaseParamFiles(
            QStringLiteral(SERIALS_CFG_DIR "/BM/BaseParam/"), g_intSubIdRep, error, faultFile)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(faultFile), qPrintable(error));
        return 1;
    }

    MarcWorksheet ws(WorksheetHost::CataList);
    ws.setWindowTitle(QStringLiteral("MARC 工作单"));
    ws.resize(900, 460);
    ws.show();
    ws.subInitMarcGrid();
    ws.m_MarcMode = 2; // no database here for the authority look-up
    ws.m_udtMarc = rec;
    ws.MARC_BROWSE_ShowMarcPage(QString());
    ws.m_MarcMode = 1;
    ws.subMarkRow(11);
    ws.subMarkRow(12);
    ws.vsfBM->select(11, 3);
    bool ok = save(ws, out, "worksheet.png");

    ws.subSimpleBM(true);
    ok = save(ws, out, "worksheet-simple.png") && ok;
    return ok ? 0 : 1;
}
