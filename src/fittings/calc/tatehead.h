#pragma once
// The work file of the fittings summary tables (建具集計表): Tatehead.txt,
// one 215-byte Shift-JIS record for each distinct item of one material class
// among the calculated surroundings items (C_建具廻) of a work file, in
// print order. The report reads the records and looks the quantities up in
// C_建具廻 itself; the file carries none.
//
// A record (byte positions from 1): finish class (1-3), inside/outside (4:
// "0" inside, "1" outside, "2" shared: a blank mark is written as "2"), unit (5), unit name (6-9), material class and material
// codes (10-12, 13-15), the material name's bytes 1-64 (16-79) and 33-64
// (80-111), the two specification codes (112-117), the specification name's
// bytes 1-64 (118-181) and 33-64 (182-213) or, for glass counted by piece,
// the size text "  1800 X   900", CR LF (214-215). Every field is its text
// cut to the field's bytes and padded with blanks.
//
// Rows that follow one another form one record while they agree (trailing
// blanks left out) on finish class, inside/outside, the two names and the
// unit, with the 細目設定 of the code kinds also on the two code pairs, and
// for glass in a unit whose quantities follow its dimensions also on the
// body's width and height.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>

namespace Tategu {

using platform::db::Connection;

inline constexpr int kTateheadRecord = 215;

// <data root>/TEV8/QZ/TEMP/Tatehead.txt
QString TateheadPath();
// The progress caption of a material class ("建具集計表（塗装）出力用ファイル作成中"),
// empty for a class the summaries do not have.
QString TateheadCaption(int materialClass);

// What the report output screen shows while the file is written.
class TateheadDisplay {
public:
    virtual ~TateheadDisplay() = default;
    virtual void maximum(int rows) = 0;
    // `text`: the class's caption and the share written, "建具集計表（塗装）出力用ファイル作成中  45%".
    virtual void progress(int rows, const QString& text) = 0;
};

struct TateheadRequest {
    int materialClass = 1; // 1, 2, 3 (with 4), 5, 6 or 7
    int naigai = -1;       // -1 all, else the 内外指示 to keep (as stored: a blank is not 0)
    int siageKbn = 0;     // 0 all, else the 仕上区分ｺｰﾄﾞ to keep
    int kind = 0;          // タイプ区分: 0 floor-wise, 1 type take-off
};

// Writes the file at `path` for the request from the work file's C_建具廻 and
// オプション, the unit names and 内訳数量連動区分 from `units` (the local
// copy of the unit master; nullptr: no unit names, no linked unit), through
// QSaveFile (the old file is replaced whole). True when rows were selected and
// the file written; false, with an empty file, when no row was selected;
// false after the messages of the fittings summary when a source cannot be
// read. Throws platform::Error when the file cannot be written.
bool Tatehead_Create(Connection& work, Connection* units, const TateheadRequest& request,
                     TateheadDisplay* display = nullptr, const QString& path = TateheadPath());

// The same on the files a report run names: the work file and the local copy
// of the unit master (a missing file: no unit names, no linked unit). The
// pre-step of the fittings summary reports: true runs the report of the class.
bool Tatehead_CreateFiles(const QString& workFile, const QString& unitMasterFile, const TateheadRequest& request,
                          TateheadDisplay* display = nullptr, const QString& path = TateheadPath());

} // namespace Tategu
