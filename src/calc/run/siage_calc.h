#pragma once
// The batch finish take-off calculation of one take-off kind on the
// calculation copy: every line of O_仕上拾Ｄ９ (kind 0) or O_仕上拾D9TYPE
// (kind 1) evaluated in room and line order with the batch resolver, the
// written formula rows in 増減式 and 増減式新, one C_仕上拾D9 row per finish
// item with its quantity, one C_仕上拾D1 row per room. The four tables of
// the kind are replaced in one transaction on the copy (増減式 where
// SiageCalcOptions::formulaTarget says).
#include "calc/batch/batch_resolver.h"
#include "calc/run/steps.h"

#include <QString>
#include <QHash>

namespace K_ERRCHK { class ErrorTexts; }
namespace tategu_jyoho { class TermData; }

namespace app { struct ProjectOptions; }

namespace calcporland {

struct SiageCalcOptions {
    int gyokeiSiji = 0;   // 行計指示: 0 no rounding of lines, 1 lines and items, 2 also the last item
    int opt10 = 0;        // Opt_10: 1 marks over-long expansions as D91210
    int rtnSelect = 0;    // Calc_RtnSelect: 1 a failing line counts 0 instead of failing the run
    int kaibetuSiji = 0;  // unused here; the floor list is the run's
    int jyosanKigo = 0;   // 乗算記号指示: 1 writes "*" for a multiplication in the texts, else "X"
    // What the deduction pass reads: the run's fitting rows, 仕上リスト区分,
    // 建具開口指示 and whether X and x are symbol letters.
    tategu_jyoho::TermData* fittings = nullptr;
    int siageListKbn = 0;
    int tateguKaiko = 0;
    bool tatKigoInputX = false;
    // The texts of the findings (nullptr: the texts delivered with the program).
    const K_ERRCHK::ErrorTexts* errorTexts = nullptr;
    // Where the rows of 増減式 go (nullptr: the copy). Nothing after the
    // calculation reads them from the copy, so the run writes them straight
    // into the work file, inside the work file's open transaction of the
    // run's results; the call neither begins nor ends that transaction.
    platform::db::Connection* formulaTarget = nullptr;
};

struct SiageCalcResult {
    calc::StepStatus status = calc::StepStatus::Done;
    QString failure;            // floor, room and formula of a failing line
    bool warnExpPrint = false;  // an expansion over 1,024 characters was marked
    bool warnMinus = false;     // an item total below 0
    long long lines = 0;
    long long failedLines = 0;  // method 1: lines counted 0 after an evaluation failure
    long long deductions = 0;   // items that received a deduction
    // D91210 / D91230 findings (written into ﾌﾟﾙｰﾌｴﾗｰ): SEQNO of the line or item.
    std::vector<std::pair<QString, long long>> findings;
};

// Defaults of the finish classes by floor (func::Get_SiageKbnDef kind 2).
struct FinishClassDefaults {
    int interior = 0, exterior = 0, misc = 0;
    int of(const QString& room, const QString& floor) const;
};

// The deduction pass: every item named by a deduction line of its room
// (ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) has the deducting item's total, its fitting terms put
// back, added to its 数量 in C_仕上拾D9; the amount goes into ﾏｲﾅｽ仕上計 of
// the item's first 増減式新 row. `categories` gives the category of a room
// by its キー１ ("0" interior, "1" exterior, " " miscellaneous; missing: "0").
// Runs inside the caller's transaction; throws platform::Error.
void MinusShiage_Calc(platform::db::Connection& copy, int kind, const SiageCalcOptions& options,
                      const QHash<qint64, QString>& categories, SiageCalcResult& out);

// The failure of a calculation that meets two rooms of one kind with the
// same finish class, floors and room number: they would be one row of the
// calculated rooms, so the run cannot go on.
QString DuplicateRoomText(const QString& floor, const QString& roomNo);

// Calculates the lines of one kind (0 ordinary, 1 type take-off). Two rooms
// of the kind alike in finish class, floors and room number fail the call
// (DuplicateRoomText) before anything is written.
SiageCalcResult SiageCalc_Main(platform::db::Connection& copy, int kind, BatchResolver& resolver,
                               const SiageCalcOptions& options, const FinishClassDefaults& classes,
                               calc::RunProgress& progress);

} // namespace calcporland
