/*
 * Registers the eight statistics dialogs with the command table, each under a text equal to its
 * class name.
 */
#include "statistics/StatWindows.h"

#include "shell/CommandTable.h"
#include "statistics/frmStatArrival.h"
#include "statistics/frmStatIndiAcct.h"
#include "statistics/frmStatJob.h"
#include "statistics/frmStatLoca.h"
#include "statistics/frmStatLocaAll.h"
#include "statistics/frmStatOther.h"
#include "statistics/frmStatSearch.h"
#include "statistics/frmStatSort.h"

void LIB_RegisterStatisticsWindows()
{
    // The compiler checks the class but not the text beside it, so a misspelt text still builds.
    // When a dialog is renamed, change both, and include its header above, since the template
    // needs the class.
    LIB_RegisterLoadingWindow<frmStatSort>(QStringLiteral("frmStatSort"));
    LIB_RegisterLoadingWindow<frmStatLoca>(QStringLiteral("frmStatLoca"));
    LIB_RegisterLoadingWindow<frmStatLocaAll>(QStringLiteral("frmStatLocaAll"));
    LIB_RegisterLoadingWindow<frmStatArrival>(QStringLiteral("frmStatArrival"));
    LIB_RegisterLoadingWindow<frmStatOther>(QStringLiteral("frmStatOther"));
    LIB_RegisterLoadingWindow<frmStatSearch>(QStringLiteral("frmStatSearch"));
    LIB_RegisterLoadingWindow<frmStatIndiAcct>(QStringLiteral("frmStatIndiAcct"));
    LIB_RegisterLoadingWindow<frmStatJob>(QStringLiteral("frmStatJob"));
}
