/*
 * Resolves test files against the folder in SERIALS_TESTDATA, or the compiled-in one when that is
 * unset or empty, and reads them whole.
 */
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
        // ADD_FAILURE records the failure without leaving the test, so the caller goes on with the
        // empty array.
        ADD_FAILURE() << "missing test data file " << path.toStdString() << ": "
                      << f.errorString().toStdString();
        return QByteArray();
    }
    return f.readAll();
}
