#include "calc/saimoku/saimoku_lines.h"

#include "app/workfile.h"
#include "platform/db/driver.h"
#include "platform/error.h"
#include "worktransfer/table_move.h"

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

bool logged(Connection& c)
{
    auto st = c.driver().prepare(QStringLiteral("PRAGMA journal_mode"));
    st->execute();
    return st->next() && st->value(0).toText().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
}

// The tables moved, source and target.
const std::pair<const char16_t*, const char16_t*> kLines[] = {{u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９ワーク"},
                                                                {u"O_仕上拾D9TYPE", u"O_仕上拾Ｄ９TYPEワーク"}};

} // namespace

std::unique_ptr<DetailLinesBeside> DetailLinesBeside::start(Connection& project, const QString& copyFile)
{
    if (project.backend() != Backend::Sqlite || project.settings().file.isEmpty() || project.inTransaction())
        return {};
    std::unique_ptr<DetailLinesBeside> out;
    try {
        if (!logged(project))
            return {};
        auto copy = Connection::open(app::JetSettings(copyFile));
        if (!logged(*copy))
            return {};
        auto own = Connection::open(project.settings());
        own->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kMovePageCacheKib));
        // The statement's journal of the pages it rewrites (the emptied
        // tables' pages, reused for the new rows) in a file rather than in
        // memory: it would be held beside what the run's steps hold then.
        own->driver().exec(QStringLiteral("PRAGMA temp_store = FILE"));
        out.reset(new DetailLinesBeside(std::move(copy), std::move(own)));
    } catch (const platform::Error&) {
        return {};
    }
    // The copy held as it stands before anything else writes it: by a read
    // of the copy's own connection (whose rows version the move compares
    // between its tables) and by the project's write transaction, which
    // fixes its view of the attached copy at its begin.
    try {
        out->mover_ = std::make_unique<worktransfer::TableMover>(*out->copy_, *out->project_);
        const QString alias = out->mover_->attachedSource();
        if (alias.isEmpty())
            return {};
        out->project_->driver().exec(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(alias).arg(kMovePageCacheKib));
        out->copy_->beginTrans();
        out->copy_->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        out->project_->beginWriteTrans();
    } catch (const platform::Error&) {
        return {};
    }
    try {
        out->thread_ = std::thread([p = out.get()] { p->move(); });
    } catch (const std::system_error&) {
        return {};
    }
    return out;
}

DetailLinesBeside::DetailLinesBeside(std::unique_ptr<Connection> copy, std::unique_ptr<Connection> project)
    : copy_(std::move(copy)), project_(std::move(project))
{
}

DetailLinesBeside::~DetailLinesBeside()
{
    finish();
}

void DetailLinesBeside::move() noexcept
{
    try {
        for (const auto& [from, to] : kLines) {
            try {
                mover_->move(QString::fromUtf16(from), QString::fromUtf16(to));
            } catch (const platform::Error& e) {
                failure_ = e.description() + QStringLiteral("\r\n元DB:") + copy_->name() + QStringLiteral("\r\n先DB:")
                           + project_->name();
                throw;
            }
        }
        project_->commitTrans();
    } catch (const std::exception& e) {
        failed_ = true;
        if (failure_.isEmpty()) {
            const auto* err = dynamic_cast<const platform::Error*>(&e);
            failure_ = err ? err->description() : QString::fromLocal8Bit(e.what());
        }
    }
}

bool DetailLinesBeside::finish()
{
    if (thread_.joinable())
        thread_.join();
    // (a start that stopped half way, or a move that failed, changes nothing)
    for (Connection* c : {project_.get(), copy_.get()}) {
        if (c && c->inTransaction()) {
            try {
                c->rollbackTrans();
            } catch (const platform::Error&) {
            }
        }
    }
    mover_.reset();
    project_.reset();
    copy_.reset();
    return !failed_;
}

} // namespace Frm_SaimokuSet
