/*
 * Shortens the head of a file name until head and tail together fit a limit counted in encoded
 * bytes, not in QString units.
 */
#include "foundation/FileNames.h"

#include "platform/FileWrite.h"

#include <QFile>

namespace {

qsizetype nameBytes(QStringView name)
{
    return QFile::encodeName(name.toString()).size();
}

} // namespace

QString LIB_FitFileName(const QString &head, const QString &tail)
{
    // Negative when the tail alone is too long; then no character of the head fits and cut stays
    // 0.
    const qsizetype room = kFileNameMaxBytes - filewrite::kBesideSuffixBytes - nameBytes(tail);
    if (nameBytes(head) <= room)
        return head + tail;
    // the longest run of whole characters from the start that fits
    qsizetype cut = 0;
    qsizetype bytes = 0;
    for (qsizetype at = 0; at < head.size();) {
        // A surrogate pair is measured and kept as one, so the cut cannot split it. With 7 bytes
        // of room, three 3-byte characters add up to 3, 6 and 9: the cut stays after the second.
        const qsizetype width
            = head[at].isHighSurrogate() && at + 1 < head.size() && head[at + 1].isLowSurrogate() ? 2 : 1;
        bytes += nameBytes(QStringView(head).mid(at, width));
        if (bytes > room)
            break;
        at += width;
        cut = at;
    }
    return head.left(cut) + tail;
}
