// The summary-only run of CalcRun: the summaries rebuilt from the calculated
// tables of the local work file without evaluating any formula again.
#include "app/upgrade_workfile.h"
#include "app/name_kinds.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/run/kan_create.h"
#include "calc/run/normalise.h"
#include "calc/run/presteps.h"
#include "common/progress.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace calc {

using platform::Value;
using platform::db::Connection;

namespace {

// A finish-list line whose transfer cost item is blank or "999" makes the
// run hold a provisional proof row (SEQNO 0, level C) and the cost-item name
// 20/999, copied from the name master when the work file lacks it. True when
// the row was written.
bool provisionalProofRow(Connection& work, Connection* names)
{
    // A code of three spaces counts as blank here. With no such line the function leaves before
    // writing anything, and the caller then has no row to remove.
    if (work.scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 振替科目 = '   ' OR 振替科目 = '999'")).toInt() == 0)
        return false;
    // Written before Summary_Main opens its write transaction, so the rollback of a failed
    // renumbering does not take this row away; the caller deletes it by the same SEQNO and level.
    work.execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, レベル) VALUES (0, 'C')"));
    const QString where = QStringLiteral(" FROM %1 WHERE 分類1 = '20' AND 分類2 = '999'")
                              .arg(meisho::tableName(meisho::NameTable::Kamoku));
    // The count keeps a second 20/999 out of a work file that already has one. Without a name
    // master the proof row stands alone.
    if (names && work.scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt() == 0) {
        const QString cols = QStringLiteral("ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称");
        auto rs = names->query(QStringLiteral("SELECT ") + cols + where);
        if (!rs->eof())
            work.execute(QStringLiteral("INSERT INTO %1 (").arg(meisho::tableName(meisho::NameTable::Kamoku)) + cols
                             + QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                         {rs->value(0), rs->value(1), rs->value(2), rs->value(3), rs->value(4)});
    }
    // Tells of the proof row only: it is true as well when no name was copied.
    return true;
}

} // namespace

// Returns 0 when the results were written and committed, 2 when the run was stopped, a step failed
// or something threw.
int CalcRun::Summary_Main()
{
    // Starts as the failure value, so each condition below that does not hold can simply fall
    // through to the common ending.
    int result = 2;
    bool provisional = false;
    marksRun_ = false; // the outcome flag is not touched
    std::unique_ptr<StepContext> ctx;
    try {
        mover_.reset();
        work_ = Connection::open(app::JetSettings(s_.workFile));
        app::WorkDB_Upgrade(*work_);
        provisional = provisionalProofRow(*work_, nameMaster().get());
        const bool perFloor =
            optionValue(*work_, QStringLiteral("オプションＶ４"), QStringLiteral("V4_Opt_階別科目別集計選択")) == 1;
        progress_.caption(QStringLiteral("計算処理"));
        // Both renumberings share one transaction: if the second throws, the first is undone too,
        // and the rethrow skips the rest of the run.
        work_->beginWriteTrans();
        try {
            B1_KeyRenum(*work_, progress_);
            D1D9_KeyRenum(*work_, progress_);
            work_->commitTrans();
        } catch (...) {
            work_->rollbackTrans();
            throw;
        }
        progress_.bar(0);
        // Decides whether the run goes on. A step that ended Done still halts it when stop was
        // pressed meanwhile; passing Done itself makes a pure stop test. The first call comes
        // before ctx exists, hence the null test.
        const auto go = [&](StepStatus st) {
            if (st == StepStatus::Failed && failure_.isEmpty())
                failure_ = ctx ? ctx->failure : QString();
            return st == StepStatus::Done && !progress_.stopRequested();
        };
        if (go(StepStatus::Done)) {
            progress_.step(QStringLiteral("チェック処理開始 "));
            if (CalcFile_Create()) {
                // Filled by position, so the order must match the members of StepContext; the
                // empty braces are its failure text. `calculated` stays null, which sends the
                // steps to the copy.
                ctx = std::make_unique<StepContext>(StepContext{*copy_, *work_, project_, s_.copyFile, s_.nameMasterPath,
                                                                s_.errorTextPath, s_.rtnSelect, s_.typeCoexist, perFloor,
                                                                progress_, {}, SummaryScope::WithoutAxes});
                if (!steps_.detailCodes || go(steps_.detailCodes->assign(*ctx))) {
                    NtS_B1::B1_Main(*copy_);
                    writeCheckResults();
                    progress_.bar(0);
                    progress_.step(QStringLiteral("計算処理開始 "));
                    if (go(StepStatus::Done)) {
                        maesyori::Kan_Create(*copy_, nameMaster().get());
                        if (go(StepStatus::Done)
                            && (!steps_.summaries || go(steps_.summaries->run(*ctx)))) {
                            progress_.step(QStringLiteral("書込み処理"));
                            writeResults();
                            result = 0;
                        }
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        failure_ = platform::describe(e);
        result = 2;
    }
    // What was written back stands (the summary run writes no flag).
    try {
        // Reached after a stop or an exception too, so check results already written by
        // writeCheckResults are committed even when 2 is returned.
        commitWork();
    } catch (const platform::Error& e) {
        if (work_)
            work_->rollbackTrans();
        mover_.reset();
        if (failure_.isEmpty())
            failure_ = e.description();
        result = 2;
    }
    progress_.step(QStringLiteral("  "));
    if (provisional && work_) {
        try {
            work_->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE SEQNO = 0 AND レベル = 'C'"));
        } catch (const platform::Error& e) {
            if (failure_.isEmpty())
                failure_ = e.description();
        }
    }
    // A plain stop sets no failure text, so it adds no message box of its own.
    if (result != 0 && !failure_.isEmpty())
        platform::msgBox(failure_, platform::mb::Critical, QStringLiteral("計算処理"));
    return result;
}

} // namespace calc
