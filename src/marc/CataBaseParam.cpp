#include "marc/CataBaseParam.h"

FieldInfo g_udtFieldInfo[4][kFieldInfoSlots];
int g_intFieldInfoCnt[4] = { 0, 0, 0, 0 };
FixFieldDef g_udtFixField[4][kFixFieldSlots];
int g_intFixFieldCnt[4] = { 0, 0, 0, 0 };
