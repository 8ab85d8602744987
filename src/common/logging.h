#pragma once
// The log file per login: warning and error lines of the calculation's
// preparation, appended to
//   <share root>/TEV8SVQZ/QZ/TEMP/LOG/<login>/<program>.log
// in Shift-JIS with CR LF, one line "yyyy/mm/dd hh:nn:ss <login> <tag> <text>".
// The file is rotated at 1 MiB into .1 (newest) to .5 (oldest). Writing a
// line never disturbs the user: every failure is ignored and the line lost.
#include <QDate>
#include <QString>

namespace mdlLogging {

// Set at sign-in: the share root of the server (a folder of this machine, or
// a stored "\\server\" or drive path with backslashes, which is mapped) and the login.
// The program name gives the file name ("TEVQZ80" -> TEVQZ80.log).
void SetLogContext(const QString& shareRoot, const QString& login,
                   const QString& programName = QStringLiteral("TEVQZ80"));

// Levels: 0 TRACE, 1 DEBUG, 2 INFO (not written), 3 WARN, 4 ERROR, 5 FATAL;
// other levels of 3 or more are written with an empty tag.
void WriteLog(int level, const QString& text);
// The same line for another login's file under `shareRoot` (the program name
// of the context), the context left as it is: what the sign-in writes about
// a login before it has signed in.
void WriteLogFor(const QString& shareRoot, const QString& login, int level, const QString& text);
QString GetLevelTag(int level);
// The folder and file WriteLog uses; empty when no share root or login is set
// or the login would lead outside the log folder.
QString LogFolder();
QString LogFile();
// Creates every missing folder of `path`. For a network path ("\\server\share\...")
// nothing is created unless the share's folder exists. False when not created.
bool CreateFolders(const QString& path);
// Sends the lines of the layers below (platform/log.h: the database's own
// text of a storage failure, the file operations taken back at start) to
// the login's file, or before the sign-in to the day's log of
// func::WriteDayLog. Installed once by the program at start.
void InstallPlatformLog();

// Rotates the file when it has reached 1,048,576 bytes.
void RotateFile(const QString& file);

constexpr qint64 RotateSize = 1048576;

} // namespace mdlLogging

namespace func {

// Appends "yyyy/mm/dd hh:nn:ss:<text>" to <data root>/TEV8/QZ/TEMP/<yyyymmdd>.log.
// Failures are ignored.
void WriteDayLog(const QString& text);
// That file for `day`.
QString DayLogFile(const QDate& day);

} // namespace func
