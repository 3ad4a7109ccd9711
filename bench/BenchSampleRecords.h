#pragma once
// The records of the CN MARC serials sample of the test data (GBK ISO 2709), for the
// benchmarks that repeat them: held wide, as the program holds them once connected to
// either engine, so that no benchmark measures the narrow form.

#include "foundation/LibDb.h"
#include "marc/MarcRecord.h"

#include <QFile>
#include <QVector>

inline QVector<MarcRecord> benchSampleRecords()
{
    g_blnWideMarc = true;
    const QString dir = qEnvironmentVariable("SERIALS_TESTDATA", QStringLiteral(SERIALS_TESTDATA_DIR));
    QFile in(dir + QStringLiteral("/marc/cnmarc-serials-gbk.iso"));
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read the CN MARC sample");
    const QByteArray file = in.readAll();
    QVector<MarcRecord> records;
    IsoRecordSplitter split(file);
    QByteArrayView r;
    qsizetype off = 0;
    while (split.next(r, off)) {
        MarcRecord rec;
        if (intIsoBytesToMarc(r, IsoEncoding::Gbk, rec) == 0)
            records.append(rec);
    }
    if (records.isEmpty())
        qFatal("no record in the sample");
    return records;
}
