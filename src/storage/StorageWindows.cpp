#include "storage/StorageWindows.h"

#include "shell/CommandTable.h"
#include "storage/frmOldCheckStore.h"
#include "storage/frmWkrMaxNumber.h"

void LIB_RegisterStorageNumberWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmWkrMaxNumber"), [] { return new frmWkrMaxNumber; });
    LIB_RegisterLoadingWindow<frmOldCheckStore>(QStringLiteral("frmOldCheckStore"));
}
