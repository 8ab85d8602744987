#pragma once
// What a project may not use to be written in the Ver.7.0 exchange layout,
// which cannot hold it: checked before anything is written, the first
// refusal's message shown and nothing written.
#include "platform/db/connection.h"

#include <QString>

namespace exchange {

// The message of the first check the project fails, in this order: a
// fitting count "0" or negative (O_建具拾１, then O_建具拾1TYPE), a formula
// holding ":" or one of the lower-case registers ma to mj (O_仕上拾Ｄ９, or
// else O_仕上拾D9TYPE; letter case counts), a room whose 控除区分 is not 0
// (O_仕上拾Ｄ１, or else O_仕上拾D1TYPE). Empty when it passes.
QString SaveV7Refusal(platform::db::Connection& project);

// The same for the Ver.6.0 layout, fifteen checks in this order: more than
// 99 finish classes; a type with 部分別指示 1; a finish code (O_仕上ﾘｽﾄB1,
// then オプション's initial code) wider than three once its padding zeros
// "0000000" are taken out, or not a number; 合成ﾌﾗｸﾞ or 結合ﾌﾗｸﾞ 1; a room
// number above 999 (rooms, room patterns, timber rooms), an initial room
// number above 999; a ﾏｲﾅｽ仕上; 仕上リスト区分 1; the options TYPE_COEXIST;
// a shot room; a fitting symbol with a lower-case letter or a capital X
// (the first such character decides the message); SIAGE_SIAGECODE_SORT.
QString SaveV6Refusal(platform::db::Connection& project);
// The check of the Ver.5 layout: at most 30 finish classes named in
// O_概要２ ("下位バージョンへの変換の際は概要２で仕上区分の数を30個以下に…").
QString SaveV5Refusal(platform::db::Connection& project);

} // namespace exchange
