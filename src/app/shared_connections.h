#pragma once
// The thirteen shared connections to the project and the shared databases:
// each opened on first use by its opener, kept under its open flag, and
// closed by its closer. A set of them belongs to its holder: every open
// project keeps its own (app::OpenProject), and the application state keeps
// one for what is used outside an open project (the basic information, the
// empty database, the disk space, and the project while it is created,
// upgraded or worked on by the manager). The sign-in connection is not one
// of them.
#include "app/appstate.h"

#include <QString>
#include <array>
#include <optional>

namespace modDBCommon {

using app::AppState;

enum class Shared {
    Bukken, YotoMst, MeishoMst, TaniMst, SiageList, KozoMst, KamokuKigo, KamokuSet,
    SiageError, MeishoKihon, KihonJoho, KaraDB, DiskYoryo
};
inline constexpr int kSharedCount = 13;

// The databases a set opens for its project: the project's own, and its
// name master and finish-list file (empty: the shared ones).
struct ProjectDatabases {
    QString project, nameMaster, finishList;
};

class Connections {
public:
    // A set without a project (its project connection opens nothing), with
    // the shared name master and finish-list file; setDatabases names one.
    Connections() = default;
    // A set for one project, whatever the state names.
    explicit Connections(ProjectDatabases databases) : fixed_(std::move(databases)) {}
    ~Connections() { closeAll(); }
    Connections(const Connections&) = delete;
    Connections& operator=(const Connections&) = delete;

    // The project databases from now on (opened connections stay as they are).
    void setDatabases(ProjectDatabases databases) { fixed_ = std::move(databases); }

    // The database `which` opens on: fixed for most, the project's and its
    // masters' for the project, name master and finish list.
    QString databaseOf(const AppState& s, Shared which) const;
    // The box shown when an opener fails (empty for the disk-space connection).
    QString openFailureMessage(const AppState& s, Shared which) const;

    // Opens `which` unless its flag is set: true when open. A failure shows
    // the connection's message (critical icon) once and answers false; the
    // flag stays cleared and the next call tries again. `server` (name
    // master only): a server other than the signed-in one when not blank.
    bool open(AppState& s, Shared which, const QString& server = {});
    // Closes and drops the connection and clears the flag. Closing what is
    // not open does nothing.
    void close(Shared which);
    bool isOpen(Shared which) const { return slots_[index(which)].openFlg; }
    // The open connection, or null.
    platform::db::Connection* get(Shared which) const;
    // Closes every connection of the set, the project's first.
    void closeAll();
    // The settings the project connection was last prepared with.
    const platform::db::ConnectionSettings& projectSettings() const { return bukkenSettings_; }

private:
    struct Slot {
        std::unique_ptr<platform::db::Connection> cn;
        bool openFlg = false;
    };
    static size_t index(Shared which) { return static_cast<size_t>(which); }

    std::optional<ProjectDatabases> fixed_;
    std::array<Slot, kSharedCount> slots_;
    platform::db::ConnectionSettings bukkenSettings_;
};

// The application state's own set (made on first use).
Connections& StateConnections(AppState& s);

// ---- the state's set ----
// The forms below work on StateConnections(s).
QString databaseOf(const AppState& s, Shared which);
QString openFailureMessage(const AppState& s, Shared which);
bool Open(AppState& s, Shared which, const QString& server = {});
void Close(AppState& s, Shared which);
bool IsOpen(AppState& s, Shared which);
platform::db::Connection* Get(AppState& s, Shared which);
// Closes every connection of the state's set (start of the run).
void ClearAll(AppState& s);
// The settings the state's project connection was last prepared with (the
// name master's server is read from it).
const platform::db::ConnectionSettings& BukkenSettings(AppState& s);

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
