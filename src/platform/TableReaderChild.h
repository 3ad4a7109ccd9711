#pragma once
// .xls workbooks and Access databases are read by the reader program serials-tablereader,
// started for the file as a process of its own: the libraries that read these formats can
// crash or hang on a damaged file, which must end the reading of that file only. When the
// program crashes, stops answering or sends what cannot be a reply, the reading ends with
// "文件 … 已损坏" naming the file, the program is killed and the client goes on.

#include "platform/TableReader.h"

#include <memory>

// The program: the path in SERIALS_TABLE_READER when that is set, else serials-tablereader
// beside the running program.
QString tableReaderProgram();

// How long the program may go without sending anything while the client waits for it before
// it counts as hung: SERIALS_TABLE_READER_TIMEOUT_MS when that is set, else 8 seconds. FreeXL
// reads the whole workbook before it answers: about a second for 6 MB, several under load.
int tableReaderTimeoutMs();

// The file (.xls, .mdb, .accdb) as TableReader::open gives it; nullptr with the reason in *error.
std::unique_ptr<TableReader> openWithReaderProgram(const QString &path, QString *error);
