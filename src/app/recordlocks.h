#pragma once
// Record locks kept in the project's own tables: a room of the finish,
// type or timber take-off, a fitting body, a building type and a few outline
// records carry the login of the user editing them in a holder column
// (`ＬＯＧＩＮ` / `LOGIN`) and "1" in `排他区分`. A record is free when its
// holder is Null or blank, and free for the login that holds it.
//
// All operations run on the project connection the caller passes, as the
// login `AppState::loginName`. Database errors go to the caller except
// where stated. Tests answer true for free; when another login holds the
// record they write it into `AppState::haitaUser` and answer false.
//
// Setting a holder is one conditional update: it takes the record only while
// it is free or already the login's, and frees it only while it is the
// login's (or free), so two workstations never both get one record and a
// workstation never frees a record that another has taken meanwhile. The
// setters answer true when the record now carries what was asked (or there
// is nothing to do), false, with the holder named, when another login holds it.
#include "app/appstate.h"

#include <QString>

namespace mdlChgSQL {

using app::AppState;
using platform::db::Connection;

// Room kinds: 1 `O_仕上拾Ｄ１`, 2 `O_仕上拾D1TYPE`; any other kind names no
// table (the operation fails with an error).
bool setLockD1(AppState& s, Connection& project, const QString& holder, long long key, int kindValue, int roomKind); // key 0: nothing
bool setLockD1Type(AppState& s, Connection& project, const QString& holder, long long key, int kindValue);            // also key 0
bool setLockE1(AppState& s, Connection& project, const QString& holder, long long key, int kindValue);                // key 0: nothing
// Fitting bodies: an empty holder writes Null; the kind is written as a
// number 0..255 (text that is no number: error 13, out of range: error 6),
// an empty kind as Null. Key 0: nothing.
bool setLockC1(AppState& s, Connection& project, const QString& holder, long long key, const QString& kind);
// Marks the building types linked to the type room `key` (link 0 when the
// room has no link row). A database error shows a box titled "建物ﾀｲﾌﾟA4排他".
void setLockA4Link(Connection& project, const QString& holder, long long key);
// Frees every building type that `holder` holds.
void clrLockA4(Connection& project, const QString& holder);

bool chkLockD1(AppState& s, Connection& project, long long key, int roomKind);
bool chkLockD1Type(AppState& s, Connection& project, long long key);
bool chkLockD1Kind(AppState& s, Connection& project, int roomKind, long long key); // other kinds: free without reading
bool chkLockE1(AppState& s, Connection& project, long long key);
bool chkLockC1(AppState& s, Connection& project, long long key);

// Whole-table tests: free when no row carries another login's holder.
bool chkLockA3All(AppState& s, Connection& project);
bool chkLockA4All(AppState& s, Connection& project);
bool chkLockA2All(AppState& s, Connection& project);
// The first row of `O_共通概要A11`: free when its holder is Null, blank or the login.
bool chkLockA11(AppState& s, Connection& project);
// Write `holder` into the holder of the first row (nothing when the table is empty).
void setLockA4First(Connection& project, const QString& holder);
void setLockA3First(Connection& project, const QString& holder);
void setLockA11First(Connection& project, const QString& holder);
void setLockA2First(Connection& project, const QString& holder);

} // namespace mdlChgSQL

namespace MdlChgSQLType {

using app::AppState;
using platform::db::Connection;

bool setLockC1Type(AppState& s, Connection& project, const QString& holder, long long key, const QString& kind);
bool chkLockC1Type(AppState& s, Connection& project, long long key);

} // namespace MdlChgSQLType
