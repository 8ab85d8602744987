#pragma once
// The body of the Jet copy program (tev_jetcopy): every user table of a Jet
// database (version 3 or 4) read with libmdb and written, with its columns
// and rows, into a new SQLite database. It runs in a process of its own
// (platform/jet/jet_file.h starts it), so that a file libmdb cannot cope
// with ends that process only.
//
// Column types become the database layer's type names (tinyint, smallint,
// int, money, real, float, datetime, varchar(n), text, bit, image), so the
// layer reads the copy as it reads its own files. Jet 3 text is in code page
// 932 and is decoded by the system's own table; Jet 4 text and long texts
// come through libmdb.

namespace platform::jet {

// Exit codes of the program.
enum JetCopyStatus : int {
    kJetCopyOk = 0,
    kJetCopyUsage = 2,
    kJetCopyNotJet = 3,      // no Jet header
    kJetCopyUnreadable = 4,  // libmdb refused the file or a table
    kJetCopyCannotWrite = 5, // the SQLite file could not be made
};

// Copies `jetPath` into the SQLite file `sqlitePath`, which must not exist.
int CopyJetFileToSqlite(const char* jetPath, const char* sqlitePath);

} // namespace platform::jet
