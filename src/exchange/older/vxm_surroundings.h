#pragma once
// The surroundings of fittings in the older form: a project written out in
// an older version's layout gives each surroundings row of `O_建具拾２` the
// fixed width, sign and count the older versions stored in place of the
// quantity formula (`附属巾`, `符号`, `附属個所`), and its material class with
// "7" as "6"; the legacy columns of the project itself are reset to blanks.
#include "platform/value.h"

#include <QString>

namespace platform::db { class Connection; }

namespace modVer3Conv {

// One surroundings row with its body, as the project holds them.
struct OutSurroundings {
    QString formula;        // 附属計算式 (W, H, A, B: the body's sizes in metres)
    QString unitLink;       // 内訳数量連動区分 of the row's unit: "0" a count, else a length or area
    QString multiplier;     // 附属倍数
    QString count;          // 附属個所
    QString materialClass;  // 材料区分
    platform::Value bodyWidth, bodyHeight, bodyWidthDelta, bodyHeightDelta; // 本体巾 … 本体増減高さ (mm)
    QString bodyCount;      // 本体個所
};

// The older columns of the row.
struct OlderSurroundings {
    QString materialClass;  // 材料区分, "7" written as "6"
    QString sign;           // 符号: "-" for a negative value, else one blank
    QString width;          // 附属巾: millimetres right-aligned in six characters (a length unit), six blanks (a count)
    QString height;         // 附属高さ: six blanks
    QString count;          // 附属個所: a whole number, or three blanks for as many as the body
};

// The older values of one row. A formula that fails one of the fittings'
// formula checks counts as 0.
OlderSurroundings Tategu2_OutValues(const OutSurroundings& row);

// Writes the older values of every surroundings row of `project` into the
// row of the same `キー１` and `キー２` of `O_建具拾２` in `work`, the units
// looked up in `unitMaster`. Throws platform::Error.
void Tategu2_OutCalc(platform::db::Connection& project, platform::db::Connection& work,
                     platform::db::Connection& unitMaster);

} // namespace modVer3Conv
