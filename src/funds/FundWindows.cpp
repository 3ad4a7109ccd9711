/*
 * Registers a factory by name; each call of it creates a new frmOptFundAcct.
 */
#include "funds/FundWindows.h"

#include "funds/frmOptFundAcct.h"
#include "shell/CommandTable.h"

void LIB_RegisterFundWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptFundAcct"), [] { return new frmOptFundAcct; });
}
