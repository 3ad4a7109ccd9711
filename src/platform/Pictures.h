#pragma once
// The small pictures of grid cells, tree nodes and commands, drawn by the program itself
// at any size, and the program's own icon. Windows ask for a picture by its key.

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

class Pictures
{
public:
    // Every key that has a picture, aliases included.
    static QStringList keys();
    static bool has(const QString &key);
    // The picture drawn on a square of size × size pixels; transparent where nothing is drawn.
    // An unknown key gives a null image.
    static QImage image(const QString &key, int size = 16);
    static QPixmap pixmap(const QString &key, int size = 16);
    // The picture at the sizes menus, tool bars and trees use; null for an unknown key.
    static QIcon icon(const QString &key);

    // The program's icon, for every window and for the desktop entry.
    static QImage appImage(int size);
    static QIcon appIcon();
};
