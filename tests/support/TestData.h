#pragma once
// Files of tests/data, or of the folder SERIALS_TESTDATA names instead.

#include <QByteArray>
#include <QString>

// The data folder, without a trailing slash.
QString testDataDir();

// The full path of a file given relative to the data folder ("marc/one.dat").
QString testDataPath(const QString &relative);

// The bytes of a data file; a missing or unreadable file fails the current test
// with its full path and gives an empty array.
QByteArray readTestData(const QString &relative);

// The configuration files the program ships (cfg/ of the checkout), without a trailing slash.
QString shippedCfgDir();
// Copies the shipped configuration files into CFG/ of a program folder as an installation
// does, keeping files already there; false when one cannot be copied.
bool installShippedCfg(const QString &programFolder);
