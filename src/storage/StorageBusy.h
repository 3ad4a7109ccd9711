#pragma once
// The hourglass of the storage windows, shown for as long as a database action runs and
// taken away however it ends.

#include <QApplication>

class StorageHourglass
{
public:
    StorageHourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~StorageHourglass() { QApplication::restoreOverrideCursor(); }
    StorageHourglass(const StorageHourglass &) = delete;
    StorageHourglass &operator=(const StorageHourglass &) = delete;
};
