#pragma once
// The detail-item code settings (`Saimoku_Set` "細目コードセット"): the
// column `細目設定` of `オプション`, one number of four decimal digits that
// tells the calculation's detail-code assignment which lines get codes
// (ones), the sort by names or codes (tens), the priority of building
// part, location and finish name (hundreds) and whether the finish-list
// code order comes first (thousands). The column is a `smallint` in the
// schema; nothing here changes its type.
#include "platform/db/connection.h"
#include "platform/value.h"

#include <optional>

namespace Saimoku {

// The window's choice by option index: option1 0 "不要", 1 "空白データのみ",
// 2 "全データ"; option2 0 "名称", 1 "コード"; option3 0 "部位、場所名称、
// 仕上名称", 1 "部位、仕上名称、場所名称", 2 "場所名称、部位、仕上名称",
// 3 "場所名称、仕上名称、部位", 4 "仕上名称、部位、場所名称", 5 "仕上名称、
// 場所名称、部位"; listOrder "リストコード順".
struct Choice {
    int option1 = 2;
    int option2 = 0;
    int option3 = 0;
    bool listOrder = true;
    bool operator==(const Choice&) const = default;
};

// A stored value as the window shows it: Null gives the defaults; a digit
// outside its list counts as 0 (the ones as "空白データのみ").
Choice decode(const platform::Value& stored);
// The value the window stores for a choice.
int encode(const Choice& c);

// The choice of the option row of `c`; none when the table has no row.
// Errors are thrown.
std::optional<Choice> read(platform::db::Connection& c);
// Writes the choice into the option row (nothing when there is none).
// Errors are thrown.
void write(platform::db::Connection& c, const Choice& choice);

} // namespace Saimoku
