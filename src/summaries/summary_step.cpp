#include "summaries/summary_step.h"

#include "common/progress.h"
#include "platform/error.h"
#include "platform/db/sqlite_driver.h"
#include "platform/messages.h"
#include "platform/process_memory.h"
#include "summaries/bubun_sum.h"
#include "summaries/bui_sum_axes.h"
#include "summaries/kamoku_collect.h"
#include "summaries/kamoku_index.h"
#include "summaries/kamoku_write.h"

#include <array>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <vector>

namespace summaries {

using platform::Value;

namespace {

// The page cache of the work file while the step runs, in KiB. The step
// reads the calculated lines once, in order, and writes its tables once;
// a cache of a few MiB holds the index pages its inserts come back to, and
// the memory no longer grows with the project. A larger cache wrote no
// faster (8 and 16 MiB took the time 4 MiB does) and held its pages beside
// the step's rows at its peak.
constexpr int kSummaryPageCacheKib = 4096;

void setBar(const SummaryRequest& req, int value)
{
    if (req.window)
        req.window->setBar1(value, 100);
}

std::vector<std::vector<Value>> extraRowValues(const std::vector<WorkRow>& rows, QStringList& cols)
{
    cols = workKeyColumns();
    for (int n = 2; n <= 50; ++n)
        cols << extraColumn(u"規格名称", n);
    for (int n = 2; n <= 50; ++n)
        cols << extraColumn(u"規格ｺｰﾄﾞ", n);
    std::vector<std::vector<Value>> out;
    for (const WorkRow& r : rows) {
        if (!r.hasExtra())
            continue;
        std::vector<Value> v;
        v.reserve(8 + 98);
        for (int k = 0; k < 8; ++k)
            v.push_back(r[static_cast<W>(k)]);
        for (int k = 0; k < 49; ++k)
            v.emplace_back(k < static_cast<int>(r.extraNames().size()) ? r.extraNames()[static_cast<size_t>(k)] : QString());
        for (int k = 0; k < 49; ++k)
            v.emplace_back(k < static_cast<int>(r.extraCodes().size()) ? r.extraCodes()[static_cast<size_t>(k)] : QString());
        out.push_back(std::move(v));
    }
    return out;
}

StepResult failed(const SummaryRequest& req, const QString& message)
{
    if (req.showErrors)
        platform::msgBox(message, platform::mb::Critical);
    return {false, message};
}

} // namespace

void KamokuSum_Main(Connection& work, RunContext& ctx, const SummaryRequest& req)
{
    if (req.window)
        req.window->setStep(QStringLiteral("科目別集計 計算"));
    ctx.opt = readSummaryOptions(work, req.kaibetuSiji);
    ctx.names.load(req.names, MKamokuV4::nodeNameTables());
    MKamokuV4::KamokuKan_Write(work, ctx);
    Mkamoku::LoadRunTables(work, ctx, req.names, req.detailCodes ? *req.detailCodes : work);

    Connection& workRowsDb = req.workRows ? *req.workRows : work;
    work.execute(QStringLiteral("DELETE FROM 科目別集計ワーク"));
    if (&workRowsDb != &work)
        workRowsDb.execute(QStringLiteral("DELETE FROM 科目別集計ワーク"));
    work.execute(QStringLiteral("DELETE FROM 科目別集計ワーク2"));
    work.execute(QStringLiteral("DELETE FROM 科目別集計"));
    Mkamoku::CompleteFinishList(work);

    // One work row per finish-list line of a finish line, up to two per
    // timber line: room for the usual case at once.
    std::vector<WorkRow>& rows = ctx.workRows;
    rows.clear();
    Connection& calculated = ctx.calculatedDb(work);
    rows.reserve(static_cast<size_t>(calculated.scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9")).toInt() +
                                     calculated.scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具拾")).toInt() +
                                     calculated.scalar(QStringLiteral("SELECT COUNT(*) FROM C_建具廻")).toInt() +
                                     2 * calculated.scalar(QStringLiteral("SELECT COUNT(*) FROM C_木材拾E9")).toInt()));
    // The finish rows of both passes are built first, and the ranks their
    // sorts made and the lines' keys are let go before the fitting and
    // timber rows; the finish lines themselves, held compact, are kept for
    // the portion, by-part and axis parts (they were read again for them
    // after the work rows were let go). The rows keep the order of the
    // passes: the finishes, fittings and timber of pass 0, then of pass 1;
    // each pass carries its own key numbers and type multiplier on from its
    // finishes to its fittings and timber.
    std::array<int, 2> keySeq{};
    std::array<platform::Currency, 2> typeRate;
    std::vector<WorkRow> typeFinishes;
    for (int pass = 0; pass <= 1; ++pass) {
        ctx.typeRate = platform::Currency::fromScaled(platform::Currency::Scale);
        Mkamoku::SiageSum_Set(work, ctx, pass, pass == 0 ? rows : typeFinishes, keySeq[static_cast<size_t>(pass)]);
        typeRate[static_cast<size_t>(pass)] = ctx.typeRate;
    }
    ctx.trimFinishLines();
    for (int pass = 0; pass <= 1; ++pass) {
        size_t before = 0;
        if (pass == 1) {
            if (req.window)
                req.window->setStep(QStringLiteral("ﾀｲﾌﾟ科目別集計"));
            before = rows.size();
            rows.insert(rows.end(), std::make_move_iterator(typeFinishes.begin()),
                        std::make_move_iterator(typeFinishes.end()));
            std::vector<WorkRow>().swap(typeFinishes);
        }
        ctx.typeRate = typeRate[static_cast<size_t>(pass)];
        // The fittings count on from the finish rows of the pass.
        long long progress = static_cast<long long>(rows.size() - before);
        Mkamoku::TateguSum_Set(work, ctx, pass, rows, progress);
        platform::returnFreedMemory(); // the fittings' read rows and sort lists
        if (pass == 1 && req.window &&
            calculated.scalar(QStringLiteral("SELECT COUNT(*) FROM C_木材拾E9 WHERE タイプ区分 = 1")).toInt() > 0)
            req.window->setStep(QStringLiteral("ﾀｲﾌﾟ別科目別集計 計算"));
        Mkamoku::MokuSum_Set(work, ctx, pass, rows, keySeq[static_cast<size_t>(pass)]);
        // The pages the pass's read blocks and sorts left free go back
        // before the type pass: its rows come on top of the first pass's
        // (after the last pass they go back with the book, below).
        if (pass == 0)
            platform::returnFreedMemory();
        setBar(req, 25 * (pass + 1) / 2);
    }
    // Only the collectors look up detail codes: the book of them, as large
    // as the project's lines, goes before the numbering and the writes,
    // and with it the collectors' read rows and sort lists: the pages they
    // leave free go back, as the numbering's and the writes' blocks seldom
    // fit in them.
    ctx.saimoku = mdlChgSQL::SaimokuCache();
    platform::returnFreedMemory();
    // Detail numbers of the fitting and timber rows, one counter list for
    // all kinds; equal fitting bodies share the number of the first.
    std::vector<Mkamoku::SaimokuCounter> counters;
    std::array<std::vector<int>, 4> ofKind = Mkamoku::NumberingRows(rows);
    for (int kind = 1; kind <= 4; ++kind) {
        std::vector<int>& idx = ofKind[static_cast<size_t>(kind - 1)];
        if (kind == 1) {
            Mkamoku::SaimokuNo_Set(ctx, rows, kind, idx, counters);
            Mkamoku::TateguSaimokuNo_Merge(ctx, rows, std::move(idx));
        } else {
            Mkamoku::SaimokuNo_Set(ctx, rows, kind, std::move(idx), counters);
        }
        setBar(req, 40 + 5 * kind);
    }
    setBar(req, 60);
    // The numbering's sort and compared lists go back before the summary
    // rows are made: its freed pages were left beside the rows' at the
    // step's peak.
    platform::returnFreedMemory();
    const std::vector<Mkamoku::LeafNode> leaves = Mkamoku::ReadLeaves(work);
    // The summary rows go into their table part by part as they are made
    // (their order kept): held whole until the work rows were written, they
    // were the step's peak.
    Mkamoku::KamokuSum_Write(ctx, leaves, rows, [&](const Mkamoku::SummaryRows& part) {
        work.bulkInsert(QStringLiteral("科目別集計"), Mkamoku::summaryColumns(), part);
    });

    if (!rows.empty()) {
        QStringList cols;
        const auto extra = extraRowValues(rows, cols);
        // Written into the work file, the rows take no more of its page
        // cache than they do of the work copy's.
        std::optional<platform::db::SqlitePageCacheHold> workRowsCache;
        if (&workRowsDb != &work)
            workRowsCache.emplace(workRowsDb, kSummaryPageCacheKib);
        // Each row is laid over the one before it, in one set of columns,
        // and tells the insert the columns it changed: the rows of a line
        // seldom follow one another, but rows of neighbouring lines share
        // most of their values.
        WorkRow::Columns laid;
        std::vector<int> changed;
        changed.reserve(W_Count);
        const WorkRow* before = nullptr;
        const platform::db::Driver::RowChanges changes = [&](size_t) { return std::span<const int>(changed); };
        workRowsDb.bulkInsert(
            QStringLiteral("科目別集計ワーク"), workColumns(), rows.size(),
            [&](size_t i) {
                rows[i].layOver(laid, before, changed);
                before = &rows[i];
                return std::span<const Value>(laid);
            },
            nullptr, &changes);
        if (!extra.empty())
            work.bulkInsert(QStringLiteral("科目別集計ワーク2"), cols, extra);
    }
    setBar(req, 100);
}

void KamokuKaiSum_Main(Connection& work, RunContext& ctx, const SummaryRequest& req)
{
    if (req.window) {
        req.window->setStep(QStringLiteral("階別科目別集計 計算"));
        req.window->setBar1(0, 100);
    }
    ctx.names.load(req.names, {meisho::NameTable::Type});
    MKamokuV4::KamokuKaiKan_Write(work, ctx, ctx.workRows);
    work.execute(QStringLiteral("DELETE FROM 科目別階別集計"));
    const Mkamoku::FloorWriteOrder order = Mkamoku::ReadFloorWriteOrder(work);
    const auto rows = Mkamoku::KamokuKaiSum_Write(ctx, Mkamoku::ReadLeaves(work, QStringLiteral("科目階鑑")),
                                                  ctx.workRows, order);
    if (!rows.empty())
        work.bulkInsert(QStringLiteral("科目別階別集計"), Mkamoku::summaryColumns(), rows);
    setBar(req, 100);
}

StepResult RunSummaryStep(Connection& work, const SummaryRequest& req)
{
    RunContext ctx;
    ctx.calculatedSource = req.calculated;
    const platform::db::SqlitePageCacheHold cache(work, kSummaryPageCacheKib);
    // The detail-code book is read from its database once, in order: at
    // that database's full cache its pages stayed there beside the step's
    // rows at its peak (tens of MB at a large project).
    std::optional<platform::db::SqlitePageCacheHold> bookCache;
    if (req.detailCodes && req.detailCodes != &work)
        bookCache.emplace(*req.detailCodes, kSummaryPageCacheKib);
    work.beginWriteTrans();
    try {
        KamokuSum_Main(work, ctx, req);
        if (req.floorSummary)
            KamokuKaiSum_Main(work, ctx, req);
        // No later part of the step reads the work rows; the pages they
        // and the writes held go back before the portions and documents.
        std::vector<WorkRow>().swap(ctx.workRows);
        platform::returnFreedMemory();
        if (req.portions) {
            if (req.window) {
                req.window->setStep(QStringLiteral("部分別集計 計算"));
                req.window->setBar1(0, 100);
            }
            MBubun::BubunSum_Main(work, ctx, [&](const QString& caption) {
                if (req.window)
                    req.window->setStep(caption);
            });
            if (req.window) {
                req.window->setStep(QStringLiteral("部位別資料集計処理  "));
                req.window->setBar1(0, 100);
            }
            BuiSiryou::BuiSiryou_Main(work, ctx, req.masters);
        }
        if (req.axes)
            for (int pass = 0; pass <= 1; ++pass)
                ModCreateBuiSumTbl::BuiSumTbl_Create(work, ctx, pass, req.siageCodeSort);
        work.commitTrans();
    } catch (const platform::Error& e) {
        work.rollbackTrans();
        return failed(req, e.description());
    } catch (const std::exception& e) {
        work.rollbackTrans();
        return failed(req, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

StepResult RebuildProjectIndex(Connection& project, const SummaryRequest& req)
{
    RunContext ctx;
    try {
        ctx.opt = readSummaryOptions(project, req.kaibetuSiji);
        ctx.names.load(req.names, MKamokuV4::nodeNameTables());
        MKamokuV4::KamokuKan_Create(project, ctx);
    } catch (const platform::Error& e) {
        return failed(req, e.description());
    }
    return {};
}

} // namespace summaries
