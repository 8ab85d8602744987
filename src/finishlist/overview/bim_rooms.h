#pragma once
// The building-model outlines a room made from the finish overview table
// takes over: `O_ショットBIM` (the outline with its area and perimeter),
// `O_ショット座標BIM` (its sides) and `O_建具開口BIM` (the room's openings),
// written by the building-model link program and only read here. A row of
// the overview refers to an outline by its shot code (a 32-bit number).
#include "finishlist/overview/element_groups.h"
#include "platform/value.h"

#include <optional>

namespace platform::db { class Connection; }

namespace finishlist::overview {

class RoomAllocators;

// A shot code of a row: a whole number of 32 bits, none for a blank or
// other text.
std::optional<long long> shotCodeOf(const QString& text);

// The room figures of an outline copied for a new room.
struct BimOutline {
    long long shotCode = 0; // the copy's code
    // Written only when the outline's 面積 and 周長 are both above 0.
    bool figures = false;
    platform::Currency area, perimeter;
    // Empty when the room has no ceiling height.
    std::optional<platform::Currency> wallArea, wallNoSkirting;
};

// The wall areas of a perimeter with the ceiling height (hundredths of a
// metre) and the skirting height (millimetres, blank for none): perimeter ×
// (ceiling − skirting) and perimeter × ceiling, each rounded half up to two
// decimals; none when the ceiling is blank.
std::pair<std::optional<platform::Currency>, std::optional<platform::Currency>>
wallAreas(platform::Currency perimeter, const QString& ceiling, const QString& skirting);

// Copies outline `bimCode` into the take-off's shot tables under a new
// code (inside the caller's transaction); none when there is no such
// outline. The building-model rows stay.
std::optional<BimOutline> copyBimOutline(platform::db::Connection& c, RoomAllocators& alloc, long long bimCode,
                                         const QString& ceiling, const QString& skirting);

// The opening deductions of outline `bimCode` for an element's starting
// formula ("-AW1-(0.8*2.1)…", at most 1,023 characters): the floor takes
// the openings of kinds 7, 10 and 11, the ceiling 10 and 11, the wall 1
// and 9, the skirting 1 and 9 at positions 7 to 9; the cornice and the
// others none. A null width or height reads 0.
QString openingDeductions(platform::db::Connection& c, long long bimCode, Element e);

} // namespace finishlist::overview
