// Writes the program's icon as PNG files, one per size, into <folder>/<size>x<size>/apps/,
// the layout of the desktop's icon theme folders.
#include "platform/Pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: serials_icon_files <folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(dir)
            || !Pictures::appImage(size).save(out.filePath(dir + QStringLiteral("/serials.png")))) {
            std::fprintf(stderr, "cannot write the icon of size %d into %s\n", size, argv[1]);
            return 1;
        }
    }
    return 0;
}
