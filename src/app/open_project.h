#pragma once
// One open project: built once by the project opener when a project opens,
// handed to the editing shell and to every screen of that project, and
// closed with the shell. It holds
// - the project's connections (the project database, its masters, the
//   error texts) in a set of its own, and closes them, work files included;
// - the project's master choice, read once from its option row at open;
// - the option snapshot (ProjectOptions), read once when it loads;
// - the tool windows its screens keep beside them (pickers, reference and
//   search windows), closed with the project;
// - the locks taken for the project, including those its creator or opener
//   took before this object existed, all given up when it closes.
//
// The object is headless; what the shell shows of it is the shell's.
#include "app/appstate.h"
#include "app/lock_kind.h"
#include "app/name_caches.h"
#include "app/project_masters.h"
#include "app/project_options.h"
#include "app/shared_connections.h"
#include "common/pickers.h"
#include "common/zoom.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace app {

// The tool windows of one open project by name: the screens register the
// windows they open beside them and find them again here; closing the
// project closes every one still there. The windows other owners keep for
// the project (the name pickers' desk, the shell's screens) are found
// through their sets, attached while the project is open.
class ToolWindows : public func::WindowSet {
public:
    // Keeps `window` under `name` (an earlier one of that name is replaced).
    void add(const QString& name, QObject* window);
    // The window of that name still alive: this set's own first, then the
    // attached sets' in the order they were attached; else nullptr.
    QObject* find(const QString& name) const override;
    // Finds the windows of `other` as well, until detached (attaching twice
    // keeps one entry). Closing the project leaves them to their owner.
    void attach(const func::WindowSet* other);
    void detach(const func::WindowSet* other);
    QList<QObject*> all() const;
    // Deletes every window still alive (later, through the event loop) and
    // forgets them.
    void closeAll();

private:
    QList<QPair<QString, QPointer<QObject>>> windows_;
    QList<const func::WindowSet*> attached_;
};

class OpenProject {
public:
    // The project `projectName` ("Q80_" + name is its database) of the
    // signed-in program `s`. Nothing is opened or locked yet.
    OpenProject(AppState& s, const QString& projectName);
    ~OpenProject();
    OpenProject(const OpenProject&) = delete;
    OpenProject& operator=(const OpenProject&) = delete;

    AppState& state() { return s_; }
    const QString& name() const { return name_; }
    const QString& database() const { return database_; }

    // ---- locks ----
    // Takes the project-open locks; false when they are refused (nothing
    // held). `refuseWhileSummaryEdit`: also refused while the cost-item
    // summary is edited (the open from the recent projects). The master
    // choice the lock read from the option row becomes this project's
    // (mastersRead()), so the row is read once.
    bool takeOpenLocks(bool refuseWhileSummaryEdit = false);
    // Takes over the locks that the project's creator took before this
    // object existed: its open locks, written on the masters of `masters`
    // (the choice its open lock read, which becomes this project's, as
    // takeOpenLocks does) and the operation codes it holds on the project
    // (a new project's outline "23").
    void adoptLocks(const QList<app::LockKind>& heldCodes, const app::MasterChoice& masters);
    // The kinds taken over by adoptLocks, and whether open locks are held.
    const QList<app::LockKind>& adoptedCodes() const { return adopted_; }
    bool holdsLocks() const { return locked_; }
    // Gives up every row this login holds for the project (see
    // mdlChgSQL::HaitaReleaseProject). Nothing when none are held.
    void releaseLocks();

    // ---- master choice ----
    // Reads the project's master choice from its option row; its
    // connections open on those masters from now on. Errors are thrown and
    // nothing changes. Called again after the choice is changed.
    void loadMasters();
    // Whether the choice has been read (by loadMasters or by takeOpenLocks).
    bool mastersRead() const { return mastersRead_; }
    // The choice read (empty names before).
    const app::MasterChoice& masters() const { return masters_; }
    // The project's database and its masters by name, for the work-file
    // copies and transfer jobs.
    ProjectDatabaseNames databases() const { return {database_, masters_}; }

    // ---- connections ----
    // Opens the project connection and those of its masters (each opener
    // shows its own box on failure; the master choice is read first when it
    // was not read yet): true when all opened. On failure every
    // one opened is closed again.
    bool openConnections();
    // Lets the project and its work files close and closes every connection
    // this project opened.
    void closeConnections();
    // The project's own connection opened ahead of the others, for the
    // upgrades of the open (the shell's connections then use it); nullptr
    // when it cannot be opened, the project connection's box shown.
    platform::db::Connection* openProjectConnection();
    // That connection when it is open (ahead or with the others), else nullptr.
    platform::db::Connection* projectConnectionIfOpen() const;
    // The project's connection while open, else nullptr.
    platform::db::Connection* project() const;
    // The project's connection; throws platform::Error while it is not open.
    platform::db::Connection& connection() const;
    // The project's own set of shared connections: the name and unit
    // masters and the others open on first use through it.
    modDBCommon::Connections& connections() { return connections_; }

    // ---- options ----
    // Reads the option snapshot from the open project connection (or from
    // `project`); the check switches of the shell stay as they are.
    void loadOptions();
    void loadOptions(platform::db::Connection& project);
    ProjectOptions& options() { return options_; }
    const ProjectOptions& options() const { return options_; }

    // ---- name caches ----
    // The name caches of this project's screens and runs.
    modMstBuf::MstBuf& names() { return names_; }
    const modMstBuf::MstBuf& names() const { return names_; }
    // Loads a cache kind from its database: the project connection, or the
    // shared connection of the name master or the unit master. Errors are
    // thrown (platform::Error); see modMstBuf::MstBuf::load.
    void loadNames(int kind);

    // ---- tool windows ----
    ToolWindows& toolWindows() { return tools_; }

    // ---- run state kept while the project is open ----
    int zoomPrevIndex = 99;  // the zoom a screen remembered; 99 none
    func::ZoomFactor zoom;   // the zoom the shell's view menu chose for the project's grids
    int d9ReCreateFlg = 0;   // 1: the next run rebuilds the take-off lines
    int d9CurRenban = 0;     // the take-off line the type take-off starts from

    // The closing: tool windows closed, locks given up, connections closed.
    // Safe to call twice.
    void close();

private:
    void useMasters(const app::MasterChoice& masters);

    AppState& s_;
    QString name_, database_;
    QStringList lockedDbs_;
    QList<app::LockKind> adopted_;
    bool locked_ = false;
    bool connected_ = false;
    ProjectOptions options_;
    modMstBuf::MstBuf names_;
    app::MasterChoice masters_;
    bool mastersRead_ = false;
    modDBCommon::Connections connections_;
    ToolWindows tools_;
};

} // namespace app
