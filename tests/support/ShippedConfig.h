#pragma once
// The configuration files the program ships (cfg/ of the checkout), laid out in a test's
// program folder the way the installation lays them out.

#include <QString>

// The shipped file's path, given relative to cfg/ ("BM/BaseParam/BM_CN_FieldInfo.ini").
QString shippedCfgPath(const QString &relative);

// Copies every shipped file into <programFolder>/CFG/, keeping a file that is already there;
// false when one cannot be copied.
bool layOutShippedCfg(const QString &programFolder);
