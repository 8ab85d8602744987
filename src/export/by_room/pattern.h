#pragma once
// The output patterns of the by-part-by-room export. The export dialog's
// pattern list offers twelve entries; each checks a set of the ten pattern
// boxes, stored as the first ten characters of the output condition
// (V4_Opt_TRELVAN_その他出力条件, "0"/"1" per box). The summary run and the
// level builder read the pattern number that text stands for: 1 to 4, 6 to
// 9 and 11 to 14 (5 and 10 are not given), 0 for any other text.
#include <QString>

namespace makeOtherKamokuSum {

// The pattern number of an output condition (its first ten characters);
// 0 for a text of no pattern, a shorter text or a null one.
int OutPattern_Get(const QString& conditions);

// The pattern number of the dialog's list entry 1 to 12 (パターン１ …
// パターン１２); 0 outside that range.
int OutPattern_OfEntry(int entry);

// The ten-character condition text of a pattern number; empty for 0 and the
// numbers no pattern has.
QString OutPattern_Text(int pattern);

// Whether box `position` (1 to 11) is set in the pattern: 2 outside
// finishes by category, 3 by each place, 4 and 6 by cost item, 5 inside
// finishes by room, 7 type output by type, 8 by cost item, 9 openings on
// levels of their own, 10 openings apart per building type. Position 1 (the
// finish class) and 11 (per finish class) are no part of a pattern.
bool OutPattern_Has(int pattern, int position);

// "20", the 種目ｺｰﾄﾞ every row of the by-part-by-room summary carries.
QString Get_SyumokuCd();

} // namespace makeOtherKamokuSum
