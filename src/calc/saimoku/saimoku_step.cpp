#include "calc/saimoku/saimoku_step.h"

#include "app/workfile.h"
#include "calc/proof/k_errchk_errors.h"
#include "calc/saimoku/saimoku_set.h"
#include "platform/db/sqlite_driver.h"
#include "platform/error.h"

#include <chrono>
#include <exception>
#include <future>
#include <system_error>
#include <thread>
#include <utility>


namespace Frm_SaimokuSet {

namespace {

// The page cache of the project file while a step runs, in KiB: the steps
// read each source table once, in order, and the pages they went through
// would otherwise stay in the cache, at its full size, after them.
constexpr int kStepPageCacheKib = 4096;

Settings loadSettings(calc::StepContext& ctx)
{
    Settings s;
    SaimokuOpt_Load(ctx.project, s);
    SaimokuMst_Load(ctx.project, s);
    MokuKikakuSiji_Load(ctx.work, s);
    return s;
}

calc::StepStatus failed(calc::StepContext& ctx, const QString& what, const std::exception& e)
{
    ctx.failure = what + QStringLiteral("\r\n") + platform::describe(e);
    return calc::StepStatus::Failed;
}

// The frame of both steps: the bar and label before and after, a failure
// as the run's message.
template <class Body>
calc::StepStatus framed(calc::StepContext& ctx, const QString& label, const QString& failure, Body body)
{
    ctx.progress.bar(0, 100);
    ctx.progress.step(label);
    Outcome o = Outcome::Done;
    const platform::db::SqlitePageCacheHold cache(ctx.project, kStepPageCacheKib);
    try {
        o = body(loadSettings(ctx));
    } catch (const std::exception& e) {
        return failed(ctx, failure, e);
    }
    ctx.progress.bar(100, 100);
    ctx.progress.step(label);
    return o == Outcome::Stopped ? calc::StepStatus::Stopped : calc::StepStatus::Done;
}

// The page cache of the connection the check's source lines are read
// through beside the setting, in KiB (each table is read once, in order).
constexpr int kAheadPageCacheKib = 1024;

} // namespace

// The setting's keys of the fittings and timber lines, then the check's
// source lines, read on a thread beside the setting, through a connection
// of their own: only where the project is a SQLite file with a write-ahead
// log, whose readers go beside the setting's writes of 細目 (which changes
// none of the lines). The setting reads 細目 meanwhile.
class SourcesAhead {
public:
    static std::unique_ptr<SourcesAhead> start(platform::db::Connection& project)
    {
        if (project.backend() != platform::db::Backend::Sqlite || project.settings().file.isEmpty())
            return {};
        std::unique_ptr<SourcesAhead> out(new SourcesAhead);
        try {
            auto reader = platform::db::Connection::open(project.settings());
            if (!reader->keepsWriteAheadLog())
                return {};
            // (the connection is closed on the thread, so that it is not
            // kept idle for the job's later opens with the cache set here)
            out->thread_ = std::thread([p = out.get(), c = std::move(reader)]() mutable {
                std::unique_ptr<SettingKeys> keys;
                try {
                    c->driver().exec(QStringLiteral("PRAGMA cache_size = -") + QString::number(kAheadPageCacheKib));
                    keys = SaimokuSet_ReadKeys(*c);
                } catch (const std::exception&) {
                    keys.reset(); // (the setting reads them itself, and meets the failure there)
                }
                p->keys_.set_value(std::move(keys));
                try {
                    p->sources_ = SaimokuChk_ReadSources(*c);
                } catch (const std::exception&) {
                    p->sources_.reset(); // (the check reads them itself, and meets the failure there)
                }
                try {
                    c.reset();
                } catch (const std::exception&) {
                }
            });
        } catch (const platform::Error&) {
            return {};
        } catch (const std::system_error&) {
            return {};
        }
        return out;
    }
    ~SourcesAhead() { join(); }
    SourcesAhead(const SourcesAhead&) = delete;
    SourcesAhead& operator=(const SourcesAhead&) = delete;

    // The setting's keys; null when they are not read yet (a first run,
    // whose 細目 is read at once, reads them itself, up to the first item
    // to be numbered, rather than wait for all of them) or their read
    // failed. Asked once.
    std::unique_ptr<SettingKeys> takeKeys()
    {
        if (keysRead_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return nullptr;
        return keysRead_.get();
    }
    // The lines read; null when their read failed.
    std::unique_ptr<CheckSources> take()
    {
        join();
        return std::move(sources_);
    }

private:
    SourcesAhead() : keysRead_(keys_.get_future()) {}
    void join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::promise<std::unique_ptr<SettingKeys>> keys_;
    std::future<std::unique_ptr<SettingKeys>> keysRead_;
    std::unique_ptr<CheckSources> sources_;
    std::thread thread_;
};

DetailCodeSteps::DetailCodeSteps() = default;
DetailCodeSteps::~DetailCodeSteps() = default;

calc::StepStatus DetailCodeSteps::assign(calc::StepContext& ctx)
{
    // The summary-only run (the by-part summary's) sets the codes as its
    // editor does: a project that wants no clearing still loses the codes
    // of lines whose cost item or summary changed.
    const bool byPartEdit = ctx.summaryScope == calc::SummaryScope::WithoutAxes;
    // The rows of 細目 the setting leaves go to the check of a calculation
    // (the full checks between them leave 細目 as it is); the summary-only
    // run has no check.
    left_ = {};
    sourcesAhead_.reset();
    DetailRows* const left = byPartEdit ? nullptr : &left_;
    const calc::StepStatus st =
        framed(ctx, QStringLiteral("細目セット"), QStringLiteral("細目の設定に失敗しました。細目は変更されていません。"),
               [&](const Settings& s) {
                   // (the check that follows runs for the clearing digit 0 alone)
                   if (left && s.SaiMode == 0)
                       sourcesAhead_ = SourcesAhead::start(ctx.project);
                   SourcesAhead* const ahead = sourcesAhead_.get();
                   return SaimokuSet_Main(
                       ctx.project, s, {unitMaster_, &ctx.progress}, byPartEdit, left,
                       [ahead]() -> std::unique_ptr<SettingKeys> { return ahead ? ahead->takeKeys() : nullptr; });
               });
    if (st != calc::StepStatus::Done)
        sourcesAhead_.reset();
    return st;
}

calc::StepStatus DetailCodeSteps::check(calc::StepContext& ctx)
{
    // (the rows the setting left serve this check alone)
    DetailRows left = std::exchange(left_, {});
    const std::unique_ptr<SourcesAhead> ahead = std::move(sourcesAhead_);
    return framed(ctx, QStringLiteral("細目チェック"), QStringLiteral("細目チェックに失敗しました。"), [&](const Settings& s) {
        ErrorSink sink{&ctx.copy, calc::LocalErrorTexts(ctx)};
        return SaimokuChk_Main(ctx.project, s, sink, {unitMaster_, &ctx.progress}, &left, ahead ? ahead->take() : nullptr);
    });
}

} // namespace Frm_SaimokuSet
