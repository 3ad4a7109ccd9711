/*
 * Splits a call number with system parameter 20 as the separator.
 */
#include "foundation/SysPara.h"
#include "marc/MarcText.h"

void subSplitAuthorNo(const QString &text)
{
    subSplitAuthorNoBy(text, LIB_GetSysPara(20).toString());
}
