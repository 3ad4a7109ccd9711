// The MARC worksheet with a record of 200 fields (Chinese subfields, repeated tags):
// showing it (filling the grid, names, colours, row heights) and taking it back into the
// record (data area, directory, leader, header codes), each as one take.

#include "foundation/OptionVars.h"
#include "marc/MarcField.h"
#include "marc/worksheet/MarcWorksheet.h"
#include "platform/FlexGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Counts the fields 001 and 005 too, which is why the loop in bigRecord starts at 2.
constexpr int kFields = 200;

MarcRecord bigRecord()
{
    MarcRecord rec;
    rec.MarcType = "C";
    rec.DocType = "11";
    // A record without fields: the leader of 24 characters and two terminators make the length 26,
    // and the data would start at 25, as the leader says.
    const QString empty
        = QStringLiteral("00026nas0 2200025   450 ") + QChar(kFieldTerminator) + QChar(kRecordTerminator);
    intIsoToMarc(empty, rec);
    const QChar d(kSubfieldDelimiter);
    const char *const tags[] = { "200", "210", "300", "606", "701", "801" };
    intAddField(rec, MakeField(QStringLiteral("001"), QString(), QStringLiteral("0120000001")));
    intAddField(rec, MakeField(QStringLiteral("005"), QString(), QStringLiteral("20230515101010.0")));
    // The remaining 198 fields go through the six tags in turn, 33 of each, so tags repeat and are
    // not in ascending order. For i = 2 the tag is 300 and the year 1983.
    for (int i = 2; i < kFields; ++i)
        intAddField(rec,
            MakeField(QString::fromLatin1(tags[i % 6]), QStringLiteral("1 "),
                d + QStringLiteral("a读者出版集团有限公司第%1期").arg(i) + d
                    + QStringLiteral("bdu zhe chu ban") + d + QStringLiteral("c兰州")
                    + QString::number(1981 + i)));
    return rec;
}

// Shows the worksheet and handles its events once, so that the first layout stays out of the
// timings. It holds a widget, so it can be made only after main has created the QApplication.
struct Sheet
{
    MarcWorksheet ws { WorksheetHost::OrdList };
    MarcRecord rec = bigRecord();
    Sheet()
    {
        ws.resize(900, 600);
        ws.show();
        QCoreApplication::processEvents();
    }
};

void BM_ShowRecord(benchmark::State &state)
{
    Sheet s;
    for (auto _ : state) {
        s.ws.m_udtMarc = s.rec;
        s.ws.subMarcToGrid(s.rec);
        // Counts the repaint as part of showing the record.
        QCoreApplication::processEvents();
    }
    // Checked after the loop, so untimed; the grid has two rows more than the record has fields.
    if (s.ws.vsfBM->rows() != kFields + 2)
        state.SkipWithError("the grid does not show every field");
}
BENCHMARK(BM_ShowRecord)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TakeBack(benchmark::State &state)
{
    Sheet s;
    s.ws.m_udtMarc = s.rec;
    s.ws.subMarcToGrid(s.rec);
    MarcRecord back;
    for (auto _ : state) {
        // Each pass starts from the full record again, not from the result of the pass before.
        back = s.rec;
        s.ws.intGridToMarc(back, 1);
    }
    // Comparing the ISO texts covers leader, directory and data at once.
    if (strMarcToIso(back) != strMarcToIso(s.rec))
        state.SkipWithError("the record taken back differs");
}
BENCHMARK(BM_TakeBack)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which picks its platform when constructed. A value already
    // set is kept, so the worksheet can also be watched on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
