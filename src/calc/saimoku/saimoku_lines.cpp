#include "calc/saimoku/saimoku_lines.h"

#include "app/workfile.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "worktransfer/table_move.h"

#include <future>
#include <system_error>
#include <utility>

namespace Frm_SaimokuSet {

using platform::db::Backend;
using platform::db::Connection;

namespace {

// The page caches of the move's project connection and of the copy
// attached to it, in KiB: the copy's rows are read once, in order, and
// written once, in key order.
constexpr int kMovePageCacheKib = 1024;

// The tables moved, source and target.
const std::pair<const char16_t*, const char16_t*> kLines[] = {{u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９ワーク"},
                                                                {u"O_仕上拾D9TYPE", u"O_仕上拾Ｄ９TYPEワーク"}};

// The connections of a move: the copy's, the project's and the mover
// between them.
struct Move {
    std::unique_ptr<Connection> copy, project;
    std::unique_ptr<worktransfer::TableMover> mover;
};

// The move's connections opened and the copy held as it stands: by a read
// of the copy's own connection (whose rows version the move compares
// between its tables) and by the project's write transaction, which fixes
// its view of the attached copy at its begin. False where the copy keeps
// no write-ahead log, is not attached or anything failed.
bool holdCopy(Move& m, const platform::db::ConnectionSettings& projectSettings, const QString& copyFile)
{
    try {
        m.copy = Connection::open(app::JetSettings(copyFile));
        if (!m.copy->keepsWriteAheadLog())
            return false;
        m.project = Connection::open(projectSettings);
        m.project->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kMovePageCacheKib));
        // The statement's journal of the pages it rewrites (the emptied
        // tables' pages, reused for the new rows) in a file rather than in
        // memory: it would be held beside what the run's steps hold.
        m.project->driver().exec(QStringLiteral("PRAGMA temp_store = FILE"));
        m.mover = std::make_unique<worktransfer::TableMover>(*m.copy, *m.project);
        const QString alias = m.mover->attachedSource();
        if (alias.isEmpty())
            return false;
        m.project->driver().exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(alias).arg(kMovePageCacheKib));
        m.copy->beginTrans();
        m.copy->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        m.project->beginWriteTrans();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Both tables moved and the project's transaction committed; throws on a
// failure, whose text `failure` takes where a table's move failed.
void moveLines(Move& m, QString& failure)
{
    for (const auto& [from, to] : kLines) {
        try {
            m.mover->move(QString::fromUtf16(from), QString::fromUtf16(to));
        } catch (const platform::Error& e) {
            failure = e.description() + QStringLiteral("\r\n元DB:") + m.copy->name() + QStringLiteral("\r\n先DB:")
                      + m.project->name();
            throw;
        }
    }
    m.project->commitTrans();
}

// The transactions still open rolled back (a move that failed, or a start
// that stopped half way, changes nothing) and the connections closed.
void closeMove(Move& m) noexcept
{
    for (Connection* c : {m.project.get(), m.copy.get()}) {
        if (c && c->inTransaction()) {
            try {
                c->rollbackTrans();
            } catch (const std::exception&) {
            }
        }
    }
    try {
        m.mover.reset();
        m.project.reset();
        m.copy.reset();
    } catch (const std::exception&) {
    }
}

} // namespace

std::unique_ptr<DetailLinesBeside> DetailLinesBeside::start(Connection& project, const QString& copyFile)
{
    if (project.backend() != Backend::Sqlite || project.settings().file.isEmpty() || project.inTransaction())
        return {};
    try {
        if (!project.keepsWriteAheadLog())
            return {};
    } catch (const platform::Error&) {
        return {};
    }
    std::unique_ptr<DetailLinesBeside> out(new DetailLinesBeside);
    // The thread opens its connections itself (so that none is taken from,
    // or left to, the handles a job keeps idle on this thread) and tells
    // when it holds the copy as it stands; until then nothing else may
    // write the copy.
    std::promise<bool> held;
    std::future<bool> isHeld = held.get_future();
    try {
        out->thread_ = std::thread([p = out.get(), settings = project.settings(), copyFile, held = std::move(held)]() mutable {
            p->run(settings, copyFile, held);
        });
    } catch (const std::system_error&) {
        return {};
    }
    if (!isHeld.get()) {
        out->finish();
        return {};
    }
    return out;
}

DetailLinesBeside::~DetailLinesBeside()
{
    finish();
}

void DetailLinesBeside::run(const platform::db::ConnectionSettings& projectSettings, const QString& copyFile,
                            std::promise<bool>& held) noexcept
{
    Move m;
    const bool started = holdCopy(m, projectSettings, copyFile);
    held.set_value(started);
    if (started) {
        try {
            moveLines(m, failure_);
        } catch (const std::exception& e) {
            failed_ = true;
            if (failure_.isEmpty())
                failure_ = platform::describe(e);
        }
    }
    closeMove(m);
}

bool DetailLinesBeside::finish()
{
    if (thread_.joinable())
        thread_.join();
    return !failed_;
}

} // namespace Frm_SaimokuSet
