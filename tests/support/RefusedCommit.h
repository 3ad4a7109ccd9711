#pragma once
// A server that refuses the COMMIT of every transaction that writes a given table: each
// row written there adds a row whose parent is missing under a deferred foreign key, which
// the engine checks only at COMMIT. The statements themselves all succeed.
//
//   refuseCommitsWriting(QStringLiteral("book_size"));
//   ... click Save: the COMMIT fails, nothing is stored ...

#include <QString>

// Installs the refusal on the session's database (outside a transaction); false with a
// test failure added when it could not be installed.
bool refuseCommitsWriting(const QString &table);
