// Saves pictures of the MARC worksheet as PNG files into the folder given as the first
// argument: worksheet.png, the first CN MARC serial of the test data in the full worksheet
// of the catalogue list with two rows marked, and worksheet-simple.png, the same record in
// the simple view of a serial template. Run it under an X server (scripts/screenshot.sh).

#include "foundation/OptionVars.h"
#include "marc/CataBaseParam.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The field names the cataloguing parameters give the fields of the record.
void fillFieldNames()
{
    const char *const names[][2]
        = { { "HDR", "头标区" }, { "001", "记录标识号" }, { "005", "记录处理时间标识" },
              { "011", "国际标准连续出版物号" }, { "091", "统一书刊号" }, { "100", "通用处理数据" },
              { "101", "作品语种" }, { "102", "出版国别" }, { "110", "编码数据字段：连续出版物" },
              { "200", "题名与责任说明" }, { "207", "资料特殊细节项：连续出版物卷期编号" },
              { "210", "出版发行等" }, { "215", "载体形态项" }, { "326", "出版周期附注" },
              { "606", "论题名称主题" }, { "690", "中图法分类号" }, { "801", "记录来源字段" } };
    int i = 0;
    for (const auto &n : names) {
        g_udtFieldInfo[0][i].Tag = QString::fromLatin1(n[0]);
        g_udtFieldInfo[0][i].Name = QString::fromUtf8(n[1]);
        ++i;
    }
    g_intFieldInfoCnt[0] = i;
}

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
    fillFieldNames();
    g_intSubIdRep = '$';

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

    ws.m_simpleTemplate = [](int, int) -> QVector<WorksheetSimpleRow> {
        return { { "题名", "200a" }, { "并列题名", "200d" }, { "责任者", "200f" }, { "ISSN", "011a" },
            { "出版地", "210a" }, { "出版者", "210c" }, { "出版周期", "326a" }, { "分类号", "690a" } };
    };
    ws.subSimpleBM(true);
    ok = save(ws, out, "worksheet-simple.png") && ok;
    return ok ? 0 : 1;
}
