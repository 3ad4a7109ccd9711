#pragma once
// A file layer for SQLite that gathers the pages a commit appends to the write-ahead log
// and hands them to the file system in one write, instead of two writes a page (a
// frame's header, then its page). Every other file, and every other use of the log,
// goes straight through.
//
// A commit's frames reach the file before the commit's write call returns, so the
// commit is visible to other connections (which read the log's index first) only
// when its pages are on file, and a failed write fails the commit. Reads, syncs, size
// queries and truncations of the log first write what is gathered.

struct sqlite3_vfs;

namespace platform {

// A layer named name over below (the current default when null), registered with
// SQLite; makeDefault makes new connections use it. Returns the layer, or null when
// it could not be registered. The layer lives to the end of the process.
sqlite3_vfs *registerSqliteWalBuffer(const char *name, sqlite3_vfs *below, bool makeDefault);

} // namespace platform
