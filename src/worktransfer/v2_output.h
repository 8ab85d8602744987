#pragma once
// Version-2 output files: a project handed to installations of version 2 as
// <db>.QD2 in a staging folder. No library here writes the older database
// file format, so the file is an SQLite database with the tables, names and
// file name version 2 uses; this system reads it back (OpenV2File). The
// file is written under a temporary name and renamed only when every table
// is in it, so a half-filled file is never delivered.
#include <QString>
#include <memory>

namespace platform::db { class Connection; }

namespace mdlConvert {

// What the opener says before writing and the job at its end.
QString V2_FormatNotice();

// Flag 12: the project behind `project` (database name `dbName`, its
// `オプション` master names without their first four bytes) into
// <folder>/<dbName>.QD2. Returns the file, or an empty text after the
// message "変換処理に失敗しました。" with the cause (nothing left behind).
QString Job_V2DataOut(platform::db::Connection& project, const QString& dbName, const QString& folder);

// Flag 14: the nine name tables of the name master behind `names` into
// <folder>/<dbName>.QD2.
QString Job_V2MeishoOut(platform::db::Connection& names, const QString& dbName, const QString& folder);
// Flags 15, 16, 17 and 19 (kinds 0 to 3): the unit, use and structure
// masters and the cost-item settings into <folder>/Q80_単位ﾏｽﾀｰ.QD2,
// Q80_用途ﾏｽﾀｰ.QD2, Q80_構造ﾏｽﾀｰ.QD2 and Q80_科目設定.QD2.
QString Job_V2MstOut(platform::db::Connection& master, int kind, const QString& folder);
// Flag 18: a finish-list file into <folder>/<dbName>.QD2: the finishes and
// lines of the older layout and the finish-list lines, each table the file
// holds.
QString Job_V2SListOut(platform::db::Connection& library, const QString& dbName, const QString& folder);
// Every job returns the file, or an empty text after "変換処理に失敗しました。"
// with the cause; a file is written whole or not at all.

// The run window of a version-2 conversion (output or input) without its
// stop button, open from its making to close() or its end; step() and bar()
// write the step text and the first bar and let the window repaint.
class V2Window {
public:
    V2Window(const QString& caption, const QString& step);
    ~V2Window();
    V2Window(const V2Window&) = delete;
    V2Window& operator=(const V2Window&) = delete;
    static void step(const QString& text);
    static void bar(int value, int max = 100);
    void close();

private:
    bool open_ = true;
};

// A version-2 file opened for reading; throws platform::Error.
std::unique_ptr<platform::db::Connection> OpenV2File(const QString& file);

} // namespace mdlConvert
