#include "support/TestData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

QString testDataDir()
{
    const QString dir = qEnvironmentVariable("SERIALS_TESTDATA");
    return dir.isEmpty() ? QStringLiteral(SERIALS_TESTDATA_DIR) : dir;
}

QString testDataPath(const QString &relative)
{
    return testDataDir() + u'/' + relative;
}

QByteArray readTestData(const QString &relative)
{
    const QString path = testDataPath(relative);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing test data file " << path.toStdString() << ": "
                      << f.errorString().toStdString();
        return QByteArray();
    }
    return f.readAll();
}

QString shippedCfgDir()
{
    return QStringLiteral(SERIALS_CFG_DIR);
}

bool installShippedCfg(const QString &programFolder)
{
    const QDir from(shippedCfgDir());
    const QDir to(programFolder + QStringLiteral("/CFG"));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = from.relativeFilePath(it.next());
        const QString target = to.filePath(relative);
        if (QFile::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(it.filePath(), target))
            return false;
    }
    return true;
}
