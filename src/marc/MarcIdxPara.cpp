/*
 * Holds parameter tables that stay empty until intInitMarcIdxPara fills them.
 */
#include "marc/MarcIdxPara.h"

std::array<QVector<IdxGroup>, 4> g_udtIdxPara1;
int g_intIdxParaMax = 0;
std::array<QStringList, 2> g_strTitleField;
std::array<QString, 4> g_strStopword;
