/*
 * Finds the shipped configuration tree under the compiled-in SERIALS_CFG_DIR and copies it file by
 * file, subfolders included, into the CFG folder of a program folder.
 */
#include "support/ShippedConfig.h"

#include "support/TestData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString shippedCfgPath(const QString &relative)
{
    return QStringLiteral(SERIALS_CFG_DIR "/") + relative;
}

bool layOutShippedCfg(const QString &programFolder)
{
    const QDir from(shippedCfgPath(QString()));
    const QDir to(QDir(programFolder).filePath(QStringLiteral("CFG")));
    QDirIterator files(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        const QString target = to.filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy does not create folders, so the target's folder is made first; a failure
        // leaves the files copied so far in place.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}
