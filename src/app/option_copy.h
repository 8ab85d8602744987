#pragma once
// Adapting a project database that the project exchange import has just
// built to this system, before the import commits: the master choice of the
// server's defaults, every input area marked changed, the type take-off's
// print choices reset, and for data of older versions the corrections of
// code formats, room numbers, option keys and formula precision.
//
// Both act on the import's connection to the new project; the defaults come
// from the basic-information database through AppState::cnSystem, which is
// only read. The first failing statement stops them with the box
// "UpdateVersionUpHosei : " + description + " : " + statement (critical
// icon) and a false result; what ran stays in the import's transaction.
#include "app/appstate.h"

namespace app {

bool Copy_OptMstNames(app::AppState& s, platform::db::Connection& target);
// The older-version corrections; where both run, this one comes first.
bool Copy_OptMstNames2(app::AppState& s, platform::db::Connection& target);

} // namespace app
