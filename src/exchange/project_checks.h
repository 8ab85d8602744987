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

} // namespace exchange
