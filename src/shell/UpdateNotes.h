#pragma once
// The update notes of the module's releases: XML files in one folder, each signed with
// the module's signature and dated with its release time, one note per item element.

#include <QList>
#include <QString>

struct UpdateNote
{
    QString releaseTime, file, catalog, date, subject, descript, level;
};

// Appends the notes of every signed file directly in the folder (one final backslash is
// dropped). False when the folder cannot be listed or a file cannot be read; the notes
// read so far stay. External entities are never resolved.
bool LoadUpdatings(const QString &folder, const QString &signature, QList<UpdateNote> &notes);
// The notes of one file's bytes; empty when it does not parse, is not signed or has no
// release time.
QList<UpdateNote> notesOfFile(const QByteArray &bytes, const QString &path, const QString &signature);
