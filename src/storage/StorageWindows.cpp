/*
 * Registers four storage windows under their names: two with a function that creates a new window
 * on each call, two through a template that is given the window class.
 */
#include "storage/StorageWindows.h"

#include "shell/CommandTable.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmOldSnglStore.h"
#include "storage/frmOldRecycle.h"
#include "storage/frmWkrMaxNumber.h"

void LIB_RegisterStorageNumberWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmWkrMaxNumber"), [] { return new frmWkrMaxNumber; });
    LIB_RegisterFeatureWindow(QStringLiteral("frmOldRecycle"), [] { return new frmOldRecycle; });
    LIB_RegisterLoadingWindow<frmOldCheckStore>(QStringLiteral("frmOldCheckStore"));
    LIB_RegisterLoadingWindow<frmOldSnglStore>(QStringLiteral("frmOldSnglStore"));
}
