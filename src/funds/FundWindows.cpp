#include "funds/FundWindows.h"

#include "funds/frmOptFundAcct.h"
#include "funds/frmOptLocaAcctIn.h"
#include "funds/frmOptLocaFundBal.h"
#include "shell/CommandTable.h"

void LIB_RegisterFundWindows()
{
    LIB_RegisterFeatureWindow(QStringLiteral("frmOptFundAcct"), [] { return new frmOptFundAcct; });
    LIB_RegisterLoadingWindow<frmOptLocaAcctIn>(QStringLiteral("frmOptLocaAcctIn"));
    LIB_RegisterLoadingWindow<frmOptLocaFundBal>(QStringLiteral("frmOptLocaFundBal"));
}
