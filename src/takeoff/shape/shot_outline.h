#pragma once
// Shot outlines of rooms: the floor outline drawn in the shot program, kept
// in `O_ショット` (one row), `O_ショット座標` (its sides, symbols aa … hr)
// and `O_ショット三角形` (the pieces of its area). A room refers to its
// outline by `ショットコード`; 0 means none.
#include "platform/value.h"

#include <QString>

namespace platform::db { class Connection; }

namespace takeoff::shot {

// The symbol of side n (from 1): "aa", "ab", … "az", "ba", … "hr" (200).
QString sideSymbol(int n);
// Area of a triangle piece by its three sides (Heron), four decimals half up.
platform::Currency triangleArea(double a, double b, double c);
// Area of an arc segment of radius r, arc length and chord, four decimals
// half up: the sector, plus the chord's triangle beyond a half circle, less
// it below one.
platform::Currency segmentArea(double radius, double arcLength, double chord);
// The next free outline code: the largest code of `O_ショット` plus 1, or 1.
// Call inside the writing transaction that holds the table's update lock.
long long nextCode(platform::db::Connection& db);
// Deletes the rows of outline `code` from the three tables.
void deleteOutline(platform::db::Connection& db, long long code);
// Copies the rows of outline `from` in the three tables under `to`.
void copyOutline(platform::db::Connection& db, long long from, long long to);

} // namespace takeoff::shot
