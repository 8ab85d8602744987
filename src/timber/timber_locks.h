#pragma once
// The two operation locks of the timber take-off, rows of `排他制御` on the
// open project's database: "18" while a user edits the timber room list
// (also for one cut, insert-copy, delete or 細目 copy of the list), "19"
// while a user has the timber take-off screen open. Every take is one
// serialised step (its test and its insert in one transaction under the
// lock table's update lock), so two workstations never both get the list.
// Database errors go to the caller.
#include "app/appstate.h"
#include "app/lock_kind.h"

#include <QString>

namespace timber::locks {

inline constexpr app::LockKind kListLock = app::LockKind::MokuzaiHeyaIchiran;
inline constexpr app::LockKind kScreenLock = app::LockKind::MokuzaiHiroi;

// Free when nobody holds the kind on the project; for "19" the login's own
// rows are left out. Busy: the holder in AppState::haitaUser.
bool chk_E1E9Lock(app::AppState& s, const QString& projectDb, app::LockKind kind);
// The list edit: refused (false, holder in haitaUser, `listBusy` telling
// which kind) while anybody holds "18" or another login holds "19"; else
// the login's "18" row is written.
bool TakeListLock(app::AppState& s, const QString& projectDb, bool* listBusy = nullptr);
// The screen: refused while another login edits the list ("18"); else the
// login's "19" row is written unless present.
bool TakeScreenLock(app::AppState& s, const QString& projectDb);
// Deletes the login's rows of the kind on the project.
void ReleaseLock(app::AppState& s, const QString& projectDb, app::LockKind kind);

} // namespace timber::locks
