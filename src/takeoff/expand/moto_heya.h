#pragma once
// Source rooms (元の部屋) in the calculation copy: a room that names another
// room by floor and room number counts that room's take-off lines as its own.
// Before the checks of a calculation run the lines of every source room are
// copied into every room that names it, then 枝番 is renumbered.
#include "platform/db/connection.h"
#include "takeoff/expand/eda_no_set.h"

#include <QString>
#include <vector>

namespace motoHeya {

using platform::db::Connection;

// The run's floors in their order (basement floors deepest first, ordinary
// floors, penthouse floors), each with its position number.
struct FloorEntry {
    QString code;
    int position = 0;
};
using FloorList = std::vector<FloorEntry>;

// The room under expansion and the source found for it.
struct MotoHeyaRec {
    QString floorCode;     // 階ｺｰﾄﾞ1
    QString roomNo;        // 部屋ＮＯ
    QString sourceRoomNo;  // 元の部屋部屋ＮＯ ("" when Null or blank)
    QString sourcesRoomNo; // 部屋ＮＯ of the source found
    double roomSeq = 0;    // 連番
    double sourceSeq = 0;  // 連番 of the source
    qint32 roomKey = 0;    // キー１
};

// Expands the source rooms of the finish, type and timber take-off of the
// calculation copy and renumbers the passes in which a source was found.
// Throws platform::Error on a failure of the database (the room being copied
// is then left as it was).
void MotoHeya_Main(Connection& calcCopy, const FloorList& floors, eda_no_set::Progress* progress = nullptr);

// Searches the source of a room; true when the room is to be left alone,
// otherwise false with the source's room number and 連番 filled in.
bool MotoHeya_FindD1(const QString& roomTable, Connection& db, MotoHeyaRec& rec);
bool MotoHeya_FindE1(Connection& db, MotoHeyaRec& rec);
// Copies the source's lines into the room: the source's items first, then
// the room's own, numbered as one sequence (finish and type tables); the
// timber room keeps its own lines first.
void MotoHeya_CopyD9(const QString& lineTable, Connection& db, const MotoHeyaRec& rec);
void MotoHeya_CopyE9(Connection& db, const MotoHeyaRec& rec);
// Copies the source room's memory formulas to the room; true on success or
// when there is nothing to copy. A failure is shown and gives false.
bool MotoHeya_CopyMemory(Connection& db, const MotoHeyaRec& rec);

} // namespace motoHeya
