#pragma once
// The conversions of the take-off header grids when a cell is left or
// changed: floors in two characters, names looked up from their codes
// (room names, place names), the places copied to their mirror, and the
// mirrors between SpD11 and SpD14/SpD15 of an interior room.
#include <QString>
#include <functional>
#include <optional>

namespace func { class CodeDictionary; }

namespace takeoff::screen {

struct OpenRoom;

// The name of a code of a name table (app::CodeNameKind: 7 room names,
// 11 place names); nullopt when the lookup found nothing to say.
using HeaderNames = std::function<std::optional<QString>(int kind, const QString& code)>;

// A floor as the cells hold it: the trimmed text in two characters,
// right-aligned when numeric ("1" → " 1"), left-aligned otherwise ("P" →
// "P ").
QString floorText(const QString& text);

// Leaving a cell of SpD11 (col) / SpD12 / SpD13 / SpD14 / SpD15.
void SpD11_LeaveCell(OpenRoom& room, int col, const HeaderNames& names);
void SpD12_LeaveCell(OpenRoom& room, int col, const HeaderNames& names);
void SpD13_LeaveCell(OpenRoom& room, int col);
void SpD14_LeaveCell(OpenRoom& room, int col);
void SpD15_LeaveCell(OpenRoom& room);

// A change of a mirrored cell copied to its twin (`grid` 11, 14 or 15 is
// the grid that changed): SpD11 and SpD14 columns 1 to 3, SpD11 column 7
// and SpD15 column 1.
void mirrorHeaderCell(OpenRoom& room, int grid, int col);

// The finish class cell (column 1 of SpD11, `grid` 11, or of SpD14, 14)
// changed or left: a typed or chosen code becomes the class's name and
// goes to the code cell (SpD11 column 14, SpD14 column 4), "0" for a
// code the project's classes lack and for a blank cell; a name keeps the
// code there. The cell and its code are copied to the other grid.
void finishClassChanged(OpenRoom& room, int grid, const func::CodeDictionary& classes);

} // namespace takeoff::screen
