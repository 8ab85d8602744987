#pragma once
// The portion heads of a calculation: 部分鑑 of the calculation copy
// rebuilt from the portion outline O_建物部分別A3, one row per work type,
// portion level 1, portion level 2 and summary code, each with its name
// (from the copy's own name tables, else the project's name master) and a
// running number in writing order. The portion summary reads it.
#include "platform/db/connection.h"

namespace maesyori {

// `names` is the local copy of the name master (nullptr: the copy's names
// only). One transaction on the copy; throws platform::Error (nothing changed).
void Kan_Create(platform::db::Connection& copy, platform::db::Connection* names);

} // namespace maesyori
