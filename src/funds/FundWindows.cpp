#include "funds/FundWindows.h"

#include "funds/frmOptFundAcct.h"
#include "funds/frmOptLocaAcctIn.h"
#include "shell/CommandTable.h"

void LIB_RegisterFundWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptFundAcct"), [] { return new frmOptFundAcct; });
    LIB_RegisterLoadingWindow<frmOptLocaAcctIn>(QStringLiteral("frmOptLocaAcctIn"));
}
