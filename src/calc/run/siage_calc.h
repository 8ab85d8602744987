#pragma once
// The batch finish take-off calculation of one take-off kind on the
// calculation copy: every line of O_仕上拾Ｄ９ (kind 0) or O_仕上拾D9TYPE
// (kind 1) evaluated in room and line order with the batch resolver, the
// written formula rows in 増減式 and 増減式新, one C_仕上拾D9 row per finish
// item with its quantity, one C_仕上拾D1 row per room. The four tables of
// the kind are replaced in one transaction on the copy (増減式, 増減式新 and
// C_仕上拾D9 where SiageCalcOptions::formulaTarget says).
#include "calc/batch/batch_resolver.h"
#include "calc/run/steps.h"
#include "takeoff/expand/moto_heya.h"

#include <QString>
#include <QHash>
#include <optional>
#include <unordered_map>
#include <vector>

namespace K_ERRCHK { class ErrorTexts; }
namespace tategu_jyoho { class TermData; }

namespace app { struct ProjectOptions; }

namespace calcporland {

struct SiageCalcOptions {
    int gyokeiSiji = 0;   // 行計指示: 0 no rounding of lines, 1 lines and items, 2 also the last item
    int opt10 = 0;        // Opt_10: 1 marks over-long expansions as D91210; 2 notes memory symbols expanded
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
    // The run's floors. When given with `formulaTarget`, the formula lines
    // per floor (増減式新) and the calculated items (C_仕上拾D9) go there
    // too, written once as the floor multiplication leaves them
    // (FloorsOfRange): the later steps read them there, not in the copy.
    const motoHeya::FloorList* floors = nullptr;
    // A later pass of the same transaction blanks the error marks of every
    // row of the other kinds (the run's type take-off pass follows its
    // ordinary one): this pass leaves the marks to it. Nothing between the
    // two reads them, and the later pass replaces the rows of its own kind.
    bool marksBlankedLater = false;
    // The run's ordinary pass (kind 0) takes the rows of both kinds out of
    // 増減式, 増減式新 and C_仕上拾D9 where they go, in one look over each
    // table, and its type take-off pass (kind 1), which follows it in the
    // same transaction of those tables, looks for none of its own again
    // (the ordinary pass writes rows of its kind alone).
    bool kindsTakenOutTogether = false;
    // With kindsTakenOutTogether, for the type pass: no row of another kind
    // holds an error mark (the ordinary pass blanked those of the rows of
    // neither kind before it wrote, and its own rows hold none:
    // SiageCalcResult::marksWritten false), so where the pass's own rows
    // hold only blanks the blanking looks at no row.
    bool othersMarkFree = false;
    // The turn each use of `formulaTarget` takes while another step writes
    // it beside the calculation (calc::SharedWrites); the default: at once.
    calc::WriteTurn turn = {};
};

// The floors a calculated row of `floor1` to `floor2` stands for, in the
// order the floor multiplication writes its copies: none for a reversed
// range; `floor1` alone (nullopt) when the row has no range or a floor the
// list does not hold; else every floor of the list from the first entry of
// `floor1` to the first entry of `floor2`. The codes are compared as stored.
std::optional<std::vector<QString>> FloorsOfRange(const QString& floor1, const QString& floor2,
                                                  const motoHeya::FloorList& floors);

struct SiageCalcResult {
    calc::StepStatus status = calc::StepStatus::Done;
    QString failure;            // floor, room and formula of a failing line
    bool warnExpPrint = false;  // an expansion over 1,024 characters was marked
    bool warnMinus = false;     // an item total below 0
    long long lines = 0;
    long long failedLines = 0;  // method 1: lines counted 0 after an evaluation failure
    long long deductions = 0;   // items that received a deduction
    // Some row written holds a text in ﾏｲﾅｽ仕上計 (from its line, or a deduction).
    bool marksWritten = false;
    // D91210 / D91230 findings (written into ﾌﾟﾙｰﾌｴﾗｰ): SEQNO of the line or item.
    std::vector<std::pair<QString, long long>> findings;
};

// Defaults of the finish classes by floor (app::Get_SiageKbnDef kind 2).
struct FinishClassDefaults {
    int interior = 0, exterior = 0, misc = 0;
    int of(const QString& room, const QString& floor) const;
};

// The line values of the kind's calculated formula lines (増減式新 as
// calculated, before the floor multiplication), by キー１, キー２ and seq:
// what the deduction pass reads for each take-off line (at least those of
// the rooms that hold a deduction line).
struct LineKey {
    qint64 key1 = 0, key2 = 0, seq = 0;
    bool operator==(const LineKey&) const = default;
};
struct LineKeyHash {
    size_t operator()(const LineKey& k) const noexcept { return qHashMulti(0, k.key1, k.key2, k.seq); }
};
using LineValues = std::unordered_multimap<LineKey, double, LineKeyHash>;

// The deduction pass: every item named by a deduction line of its room
// (ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) has the deducting item's total, its fitting terms put
// back, added to its 数量 in C_仕上拾D9 (every floor's row) of `results`;
// the amount goes into ﾏｲﾅｽ仕上計 of the item's first 増減式新 row (of every
// floor) there. The take-off lines are read from `copy`.
// `categories` gives the category of a room by its キー１ ("0" interior,
// "1" exterior, " " miscellaneous; missing: "0"). Runs inside the callers'
// transactions; throws platform::Error. First an error mark ("エラー",
// "ｴﾗｰ") in ﾏｲﾅｽ仕上計 of 増減式新 is blanked (unless
// SiageCalcOptions::marksBlankedLater); `kindBlank`: the kind's rows there
// hold only blanks, so only the other rows are looked at. `deducting`: the
// line table of the kind holds a deduction line (without one nothing else
// changes).
void MinusShiage_Calc(platform::db::Connection& copy, platform::db::Connection& results, int kind,
                      const SiageCalcOptions& options, const QHash<qint64, QString>& categories,
                      const LineValues& values, SiageCalcResult& out, bool kindBlank, bool deducting);

// The failure of a calculation that meets two rooms of one kind with the
// same finish class, floors and room number: they would be one row of the
// calculated rooms, so the run cannot go on.
QString DuplicateRoomText(const QString& floor, const QString& roomNo);

// "AD1" (1) or "AD2" (2) read at `pos` of `text` (pos at the "A"): pos then
// moves on two characters, to the digit; anything else answers 0 and
// leaves pos where it was. The formula language itself has no such term,
// so the evaluator does not call it.
int Siki_IsAD(QStringView text, qsizetype& pos);

// Calculates the lines of one kind (0 ordinary, 1 type take-off). Two rooms
// of the kind alike in finish class, floors and room number fail the call
// (DuplicateRoomText) before anything is written.
SiageCalcResult SiageCalc_Main(platform::db::Connection& copy, int kind, BatchResolver& resolver,
                               const SiageCalcOptions& options, const FinishClassDefaults& classes,
                               calc::RunProgress& progress);

} // namespace calcporland
