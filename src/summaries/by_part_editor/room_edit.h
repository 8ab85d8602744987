#pragma once
// A room changed in the quantity grid `SS3` (Update_SS3_Room): its number
// (column 5), its name with the name code (column 6) or, in the floor-wise
// take-off, its count (column 7). The change reaches the take-off room, the
// calculated room rows of every floor the room stands for, for a new number
// the calculated lines and formula lines, and the room's cells of
// `部位別集計縦軸`; a new count also figures the room's cells again (the count
// times the sum of each item's calculated quantities) and moves the column
// totals by the difference. The checks of a new number (free on every floor
// of the room, no other room naming this one as its base room) run before
// anything is written; the writes are one transaction under the update lock
// of `部位別集計横軸`.
#include "platform/db/connection.h"
#include "summaries/by_part_editor/buisum_editor.h"
#include "summaries/by_part_editor/quantity_cell.h"

#include <optional>

namespace summaries::by_part_editor {

struct RoomChange {
    int col = 0;        // 5 number, 6 name, 7 count
    QString value;      // as typed
    QString nameCode;   // column 6: the name code (three blanks for a typed name)
};

// The room of `room` (its d1seq, kind and selection; col and codes unused)
// changed. A refusal names the message; `restore` then holds the stored
// value to put back into the cell. nullopt after the commit (or when the
// row finds no room: nothing to do).
std::optional<Refusal> Update_SS3_Room(Connection& project, const CellRef& room, const RoomChange& change,
                                       QString* restore = nullptr, WriteProbe* probe = nullptr);

// The change handler's forms: a room number right-aligned in four
// characters with its leading zeros as blanks; a count blank or "0" as
// "  1", else right-aligned in three.
QString roomNoForm(const QString& typed);
QString countForm(const QString& typed);

inline const QString kRoomNoExists = QStringLiteral("この部屋ｺｰﾄﾞは既に存在します。");
inline const QString kRoomIsBase = QStringLiteral("この部屋は他の部屋で｢元の部屋｣として使用されている為､変更できません。\r"
                                                  "変更する場合は､仕上拾い画面で変更して下さい。");
inline const QString kRoomNoBlank = QStringLiteral("部屋Noはｸﾘｱできません。");
inline const QString kRoomNoWhileSelected =
    QStringLiteral("仕上表､または､数量を選択している状態で部屋Noを変更することはできません。");

} // namespace summaries::by_part_editor
