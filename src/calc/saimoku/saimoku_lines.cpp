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
    std::unique_ptr<Connection> copy, project;
    std::unique_ptr<worktransfer::TableMover> mover;
    bool started = false;
    try {
        copy = Connection::open(app::JetSettings(copyFile));
        if (copy->keepsWriteAheadLog()) {
            project = Connection::open(projectSettings);
            project->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kMovePageCacheKib));
            // The statement's journal of the pages it rewrites (the emptied
            // tables' pages, reused for the new rows) in a file rather than
            // in memory: it would be held beside what the run's steps hold.
            project->driver().exec(QStringLiteral("PRAGMA temp_store = FILE"));
            mover = std::make_unique<worktransfer::TableMover>(*copy, *project);
            const QString alias = mover->attachedSource();
            if (!alias.isEmpty()) {
                project->driver().exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(alias).arg(kMovePageCacheKib));
                // The copy held as it stands: by a read of the copy's own
                // connection (whose rows version the move compares between
                // its tables) and by the project's write transaction, which
                // fixes its view of the attached copy at its begin.
                copy->beginTrans();
                copy->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
                project->beginWriteTrans();
                started = true;
            }
        }
    } catch (const std::exception&) {
        started = false;
    }
    held.set_value(started);
    if (started) {
        try {
            for (const auto& [from, to] : kLines) {
                try {
                    mover->move(QString::fromUtf16(from), QString::fromUtf16(to));
                } catch (const platform::Error& e) {
                    failure_ = e.description() + QStringLiteral("\r\n元DB:") + copy->name() + QStringLiteral("\r\n先DB:")
                               + project->name();
                    throw;
                }
            }
            project->commitTrans();
        } catch (const std::exception& e) {
            failed_ = true;
            if (failure_.isEmpty())
                failure_ = platform::describe(e);
        }
    }
    // (a move that failed, or a start that stopped half way, changes nothing)
    for (Connection* c : {project.get(), copy.get()}) {
        if (c && c->inTransaction()) {
            try {
                c->rollbackTrans();
            } catch (const std::exception&) {
            }
        }
    }
    try {
        mover.reset();
        project.reset();
        copy.reset();
    } catch (const std::exception&) {
    }
}

bool DetailLinesBeside::finish()
{
    if (thread_.joinable())
        thread_.join();
    return !failed_;
}

} // namespace Frm_SaimokuSet
