#pragma once
// The small rules the collectors of the cost-item summary share: the split
// flags of a cost-item and summary-code pair, the summary keys of a work row,
// the detail kind, the name of a detail column, the loss factor of a unit and
// the converted quantity of a summary row.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"

#include <QHash>
#include <initializer_list>

namespace Mkamoku {

using summaries::RunContext;
using summaries::WorkRow;

struct SyukeiFlag {
    int naigai = 0;   // 0 no split; 2 where a split is forced
    int siage = 0;
    int node = 0;     // index into ctx.nodes, 0 when none matched
};

// The split flags of a pair under the collectors' summary type.
SyukeiFlag GetSyukeiFlag(const RunContext& ctx, const QString& kamoku, const QString& shukei);

// Which floor list an interior row's per-floor code is looked up in.
enum class FloorList { Code, Type };

// The key rules of a row: fittings count a shared fitting (内外区分ｺｰﾄﾞ 0) as
// interior and keep interior fittings out of the per-floor split unless
// `V4_Opt_階別科目別集計建具` asks for it.
enum class KeyRules { General, Fitting };

// Fills 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, the 集計_ and 階別集計_ columns
// and 種目ｺｰﾄﾞ of a row whose 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 内外区分ｺｰﾄﾞ, 仕上区分ｺｰﾄﾞ and
// 階ｺｰﾄﾞ are set. Columns the rule leaves unset stay Null.
void SetSummaryKeys(const RunContext& ctx, WorkRow& row, const SyukeiFlag& flag, FloorList floors,
                    KeyRules rules = KeyRules::General);

// SetSummaryKeys with its results kept per cost item, summary code,
// inside/outside code, finish class, floor and floor list: a run meets few
// such combinations and many rows of each.
class SummaryKeyCache {
public:
    // Fills the row's key columns and gives the pair's split flags.
    SyukeiFlag apply(const RunContext& ctx, WorkRow& row, FloorList floors, KeyRules rules = KeyRules::General);

private:
    struct Entry {
        SyukeiFlag flag;
        std::array<platform::Value, 15> values;
    };
    QHash<QString, Entry> entries_;
};

// The detail kind: "1" exterior, "2" miscellaneous, "0" interior when the
// row is split by inside/outside kind, else "3".
QString DetailKind(int naigaiFlag, const QString& naigai);

// "細目内３" and its kin; "" for an unknown kind or a position above 9.
QString GetSaimokuColName(const QString& kind, const QString& siageKbn, const std::vector<int>& list);

// 1 plus the rate of the unit, 1 when the unit has none.
platform::Currency GetLossFactor(const RunContext& ctx, const QString& unit);

// The converted quantity of a summary row from the summed quantity q, the
// factor c, the summed converted quantity v and the loss factor f: timber
// (kind 8) to four decimals with the loss factor, the rest to two.
platform::Currency ConvertedQuantity(int dataKind, platform::Currency q, platform::Currency c, platform::Currency v,
                                     platform::Currency f);

// Rounds half away from zero to `digits` decimals (0 to 4).
platform::Currency roundHalfUp(platform::Currency x, int digits);

// The product of the amounts, exact before it is rounded half away from
// zero to `digits` decimals (0 to 4): a product of amounts rounded at each
// step (to four places, ties to even) can land on the other side of a half.
platform::Currency RoundedProduct(std::initializer_list<platform::Currency> factors, int digits);

} // namespace Mkamoku
