#include "statistics/StatWindows.h"

#include "shell/CommandTable.h"
#include "statistics/frmStatLoca.h"
#include "statistics/frmStatLocaAll.h"
#include "statistics/frmStatSort.h"

void LIB_RegisterStatisticsWindows()
{
    LIB_RegisterLoadingWindow<frmStatSort>(QStringLiteral("frmStatSort"));
    LIB_RegisterLoadingWindow<frmStatLoca>(QStringLiteral("frmStatLoca"));
    LIB_RegisterLoadingWindow<frmStatLocaAll>(QStringLiteral("frmStatLocaAll"));
}
