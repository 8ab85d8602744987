#pragma once
// The thirteen process-wide connections to the project and the shared
// databases: each opened on first use by its opener, kept under its open
// flag, and closed by its closer. The sign-in connection is not one of them.
#include "app/appstate.h"

#include <QString>

namespace modDBCommon {

using app::AppState;

enum class Shared {
    Bukken, YotoMst, MeishoMst, TaniMst, SiageList, KozoMst, KamokuKigo, KamokuSet,
    SiageError, MeishoKihon, KihonJoho, KaraDB, DiskYoryo
};
inline constexpr int kSharedCount = 13;

// The database a shared connection is opened on: fixed for most, the open
// project's and its masters' for the project, name master and finish list.
QString databaseOf(const AppState& s, Shared which);
// The box shown when an opener fails (empty for the disk-space connection).
QString openFailureMessage(const AppState& s, Shared which);

// Opens `which` unless its flag is set: true when open. A failure shows the
// connection's message (critical icon) once and answers false; the flag
// stays cleared and the next call tries again. `server` (name master only):
// a server other than the signed-in one when not blank.
bool Open(AppState& s, Shared which, const QString& server = {});
// Closes and drops the connection and clears the flag. Closing what is not
// open does nothing.
void Close(AppState& s, Shared which);
bool IsOpen(Shared which);
// The open connection, or null.
platform::db::Connection* Get(Shared which);
// Clears every flag and drops every connection without closing errors (start of the run).
void ClearAll(AppState& s);

// The settings the project connection was last prepared with (the name
// master's server is read from it).
const platform::db::ConnectionSettings& BukkenSettings();

inline bool BukkenDB_Open(AppState& s) { return Open(s, Shared::Bukken); }
inline bool YotoMst_Open(AppState& s) { return Open(s, Shared::YotoMst); }
inline bool MeishoMst_Open(AppState& s, const QString& server = {}) { return Open(s, Shared::MeishoMst, server); }
inline bool TaniMst_Open(AppState& s) { return Open(s, Shared::TaniMst); }
inline bool SiageList_Open(AppState& s) { return Open(s, Shared::SiageList); }
inline bool KozoMst_Open(AppState& s) { return Open(s, Shared::KozoMst); }
inline bool KamokuKigo_Open(AppState& s) { return Open(s, Shared::KamokuKigo); }
inline bool KamokuSet_Open(AppState& s) { return Open(s, Shared::KamokuSet); }
inline bool SiageError_Open(AppState& s) { return Open(s, Shared::SiageError); }
inline bool MeishoKihon_Open(AppState& s) { return Open(s, Shared::MeishoKihon); }
inline bool KihonJoho_Open(AppState& s) { return Open(s, Shared::KihonJoho); }
inline bool KaraDB_Open(AppState& s) { return Open(s, Shared::KaraDB); }
inline bool DiskYoryo_Open(AppState& s) { return Open(s, Shared::DiskYoryo); }

inline void BukkenDB_Close(AppState& s) { Close(s, Shared::Bukken); }
inline void YotoMst_Close(AppState& s) { Close(s, Shared::YotoMst); }
inline void MeishoMst_Close(AppState& s) { Close(s, Shared::MeishoMst); }
inline void TaniMst_Close(AppState& s) { Close(s, Shared::TaniMst); }
inline void SiageList_Close(AppState& s) { Close(s, Shared::SiageList); }
inline void KozoMst_Close(AppState& s) { Close(s, Shared::KozoMst); }
inline void KamokuKigo_Close(AppState& s) { Close(s, Shared::KamokuKigo); }
inline void KamokuSet_Close(AppState& s) { Close(s, Shared::KamokuSet); }
inline void SiageError_Close(AppState& s) { Close(s, Shared::SiageError); }
inline void MeishoKihon_Close(AppState& s) { Close(s, Shared::MeishoKihon); }
inline void KihonJoho_Close(AppState& s) { Close(s, Shared::KihonJoho); }
inline void KaraDB_Close(AppState& s) { Close(s, Shared::KaraDB); }
inline void DiskYoryo_Close(AppState& s) { Close(s, Shared::DiskYoryo); }

// The number of rows of a record set from its current row on; the record
// set is moved back to its first row. 0 for an empty one.
long long GetRecCount(platform::db::Recordset& rs);
// Runs a stored procedure without parameters; its results are dropped;
// failures are thrown.
void Exec_StoredProc(platform::db::Connection& c, const QString& procedure);

// The connection time-out kept in `オプションＶ２.接続ﾀｲﾑｱｳﾄ秒数` of `c`:
// the value when its trimmed text is a number that fits, else 120.
int ReadConnTimeout(platform::db::Connection& c);
// Stores a time-out typed into the dialog: 120, 0 or nothing store the empty
// text and give 120; any other number is stored and given. Errors are thrown.
int StoreConnTimeout(platform::db::Connection& c, const QString& typed);

} // namespace modDBCommon
