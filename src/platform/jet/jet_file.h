#pragma once
// Files of versions 1 and 2 are Jet databases. A Jet file is read by copying
// it into an SQLite work copy with the copy program (tev_jetcopy, started as
// a process of its own, so that a file libmdb cannot cope with fails the one
// job and nothing else); the copy is then opened like every SQLite file.
#include <QString>

namespace platform::jet {

// True when the file begins with the Jet header (jet_header.h).
bool IsJetFile(const QString& path);

// The copy program beside the running program (where it is installed), else
// the one the build made.
QString JetCopyProgram();

struct JetCopyRun {
    QString program = JetCopyProgram();
    int timeLimitMs = 10 * 60 * 1000;
};

// "旧バージョンのファイルを読めません。" with the file's name.
QString UnreadableText(const QString& jetFile);

// Copies the Jet file `jetFile` into a new SQLite file `sqliteFile` (an
// existing one is replaced). A file without the Jet header, one the program
// refuses, a program that dies or runs over its time all throw
// platform::Error with UnreadableText, and no `sqliteFile` is left.
void CopyJetToSqlite(const QString& jetFile, const QString& sqliteFile, const JetCopyRun& run = {});

} // namespace platform::jet
