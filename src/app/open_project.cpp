#include "app/open_project.h"

#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/options.h"
#include "app/project_masters.h"
#include "app/shared_connections.h"
#include "app/workfile.h"
#include "app/serverconn.h"
#include "platform/error.h"
#include "platform/textfold.h"

using platform::Value;

namespace app {

// ---- tool windows ----

void ToolWindows::add(const QString& name, QObject* window)
{
    for (auto& w : windows_) {
        if (w.first == name) {
            w.second = window;
            return;
        }
    }
    windows_.append({name, QPointer<QObject>(window)});
}

QObject* ToolWindows::find(const QString& name) const
{
    for (const auto& w : windows_)
        if (w.first == name && w.second)
            return w.second.data();
    for (const func::WindowSet* other : attached_)
        if (QObject* w = other->find(name))
            return w;
    return nullptr;
}

void ToolWindows::attach(const func::WindowSet* other)
{
    if (other && other != this && !attached_.contains(other))
        attached_.append(other);
}

void ToolWindows::detach(const func::WindowSet* other) { attached_.removeAll(other); }

QList<QObject*> ToolWindows::all() const
{
    QList<QObject*> r;
    for (const auto& w : windows_)
        if (w.second)
            r << w.second.data();
    return r;
}

void ToolWindows::closeAll()
{
    for (auto& w : windows_)
        if (w.second)
            w.second->deleteLater();
    windows_.clear();
}

// ---- options ----

ProjectOptions ReadProjectOptions(platform::db::Connection& project)
{
    ProjectOptions o;
    app::Read_OptV5Flags(project, o); // quiet on its own errors
    try {
        o.typeCoexist = app::Is_TypeCoexist(project);
    } catch (const platform::Error&) {
    }
    try {
        app::Read_OptV4Switches(project, o);
    } catch (const platform::Error&) {
    }
    try {
        o.siageListKbn = app::IntOrZero(project.scalar(QStringLiteral("SELECT TOP 1 仕上リスト区分 FROM オプションＶ２")));
    } catch (const platform::Error&) {
    }
    try {
        auto rs = project.query(QStringLiteral("SELECT TOP 1 建具本体, 建具塗装, 建具ガラス, 建具モルタル, 建具コーキング, 建具金物, "
                                               "建具その他, 仕上拾い, 木材本体, 木材塗装, 建具内装 FROM 科目設定"));
        if (!rs->eof())
            for (int i = 0; i < 11; ++i)
                o.kamokuSetCd[static_cast<size_t>(i + 1)] = rs->value(i).toDisplayText();
    } catch (const platform::Error&) {
    }
    return o;
}

// ---- the open project ----

namespace {

using modDBCommon::Shared;

// The connections a project opens for its shell, in the order they open.
constexpr Shared kProjectConnections[] = {Shared::Bukken, Shared::YotoMst, Shared::TaniMst, Shared::KozoMst,
                                          Shared::KamokuKigo, Shared::SiageError};

} // namespace

OpenProject::OpenProject(AppState& s, const QString& projectName)
    : s_(s), name_(projectName), database_(QStringLiteral("Q80_") + projectName),
      connections_(modDBCommon::ProjectDatabases{database_, {}, {}})
{
}

OpenProject::~OpenProject() { close(); }

bool OpenProject::takeOpenLocks(bool refuseWhileSummaryEdit)
{
    app::MasterChoice read;
    const bool taken = refuseWhileSummaryEdit ? mdlChgSQL::BukkenOpenLock2(s_, database_, &read) == app::LockResult::Free
                                              : mdlChgSQL::BukkenOpenLock(s_, database_, &read) == app::LockResult::Free;
    if (!taken)
        return false;
    useMasters(read);
    lockedDbs_ = mdlChgSQL::OpenLockDatabases(database_, masters_);
    locked_ = true;
    return true;
}

void OpenProject::adoptLocks(const QList<app::LockKind>& heldCodes, const app::MasterChoice& masters)
{
    locked_ = true;
    useMasters(masters);
    for (const app::LockKind c : heldCodes)
        if (!adopted_.contains(c))
            adopted_ << c;
}

void OpenProject::releaseLocks()
{
    if (!locked_ || !s_.cnSystem)
        return;
    mdlChgSQL::HaitaReleaseProject(s_, database_, lockedDbs_.isEmpty() ? QStringList{database_} : lockedDbs_);
    locked_ = false;
    adopted_.clear();
}

void OpenProject::useMasters(const app::MasterChoice& masters)
{
    masters_ = masters;
    mastersRead_ = true;
    connections_.setDatabases({database_, masters_.meishoMst, masters_.siageList});
    // The in-use rows held follow the masters (the environment settings
    // move them when the choice changes), so that closing gives up those.
    if (locked_)
        lockedDbs_ = mdlChgSQL::OpenLockDatabases(database_, masters_);
}

void OpenProject::loadMasters()
{
    // Read the way the open lock reads it, so that the marks it wrote and
    // those this project gives up name the same masters.
    if (s_.openDatabase) {
        auto c = s_.openDatabase(database_);
        useMasters(app::ReadBukkenMstConn(*c));
        return;
    }
    useMasters(app::ReadBukkenMstConn(mdlChgSQL::ConnSettings(s_, database_)));
}

bool OpenProject::openConnections()
{
    if (!mastersRead_) {
        // Not read by the opener: read here, once; a row that cannot be read
        // leaves the shared name master and finish-list file.
        try {
            loadMasters();
        } catch (const platform::Error&) {
        }
    }
    for (Shared w : kProjectConnections) {
        if (!connections_.open(s_, w)) {
            connected_ = true;
            closeConnections();
            return false;
        }
    }
    connected_ = true;
    connections_.open(s_, Shared::MeishoMst, masters_.meishoMstOption);
    connections_.open(s_, Shared::SiageList);
    return true;
}

void OpenProject::closeConnections()
{
    // The project's own connections (those the name caches opened before
    // the project connected included) close first, so that nothing of this
    // project keeps its file or schema open once the shell is gone; the
    // state's own connection to the same database goes too.
    connections_.closeAll();
    if (!connected_)
        return;
    if (modDBCommon::IsOpen(s_, Shared::Bukken)
        && platform::textfold::identifierFold(modDBCommon::databaseOf(s_, Shared::Bukken))
               == platform::textfold::identifierFold(database_))
        mdlChgSQL::DB_AutoClose(s_);
    connected_ = false;
}

platform::db::Connection* OpenProject::openProjectConnection()
{
    return connections_.open(s_, Shared::Bukken) ? connections_.get(Shared::Bukken) : nullptr;
}

platform::db::Connection* OpenProject::projectConnectionIfOpen() const { return connections_.get(Shared::Bukken); }

platform::db::Connection* OpenProject::project() const
{
    return connected_ ? connections_.get(Shared::Bukken) : nullptr;
}

platform::db::Connection& OpenProject::connection() const
{
    if (platform::db::Connection* c = project())
        return *c;
    throw platform::Error(platform::err::CannotOpen, QStringLiteral("物件データベースが開いていません。"));
}

void OpenProject::loadOptions()
{
    if (platform::db::Connection* c = project())
        loadOptions(*c);
}

void OpenProject::loadOptions(platform::db::Connection& project)
{
    const ProjectOptions::Checks checks = options_.checks;
    options_ = ReadProjectOptions(project);
    options_.checks = checks;
}

void OpenProject::loadNames(int kind)
{
    const auto k = meisho::cacheKind(kind);
    if (!k)
        return;
    const Shared which = k->source == meisho::CacheSource::Project      ? Shared::Bukken
                         : k->source == meisho::CacheSource::UnitMaster ? Shared::TaniMst
                                                                         : Shared::MeishoMst;
    // Through the project's own set, which opens on its database and
    // masters; the project connection itself once connections are open.
    if (!connected_)
        names_.load(kind, app::SharedConnection(connections_, s_, which));
    else if (which == Shared::Bukken)
        names_.load(kind, connection());
    else
        names_.load(kind, app::SharedConnection(connections_, s_, which));
}

void OpenProject::close()
{
    tools_.closeAll();
    releaseLocks();
    closeConnections();
}

} // namespace app
