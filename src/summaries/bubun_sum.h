#pragma once
// The portion summary: every calculated finish line, fitting body and
// surroundings item, timber line and timber painting of the work copy as a
// work row of `部分別集計ワーク` under the portion (部分) of its room or of its
// fitting class, then the finish rows summed by portion, finish-list code,
// material, specification and unit into `部分別集計`, the fitting, timber
// and painting rows carried over one for one, each summary row followed by
// its further specification lines.
#include "summaries/run_context.h"

#include <functional>
#include <optional>

namespace MBubun {

using summaries::Connection;
using summaries::RunContext;

// The rows of `O_建物部分別A3` in `連番` order: a row with `部分ｺｰﾄﾞ1` opens a
// portion, one with `部分ｺｰﾄﾞ2` a sub-portion, one with `部位ｺｰﾄﾞ` places a
// building part in the portion above it.
struct PortionOutlineRow {
    long long seq = 0;
    QString portion1, portion2, part;
};

struct PortionCodes {
    QString code1 = QStringLiteral("   "), code2 = QStringLiteral("   ");
    // The portion a row is summed under: the sub-portion when there is one.
    QString summed() const { return code2 == u"   " ? code1 : code2; }
};

// The portion lookup: a portion code (a sub-portion takes the portion above
// it; a code the outline does not know is a portion of its own), or, with a
// blank code, the place of the part code `part` in the outline.
PortionCodes BubunCode_Get(const std::vector<PortionOutlineRow>& outline, const QString& code, const QString& part);

// The work-kind code of a cost item from `O_概要３` rows (their levels 1 to 6
// in `連番` order) under the summary layout's elements; two blanks when none.
QString SyumokuCode_Get(const std::vector<std::array<QString, 6>>& outline, const std::array<QString, 6>& elements,
                        const QString& kamoku);

// The finish rows of one summary row: quantities rounded to 3 decimals and
// summed; the converted quantity summed likewise, or with a factor the
// factor times the summed quantity.
struct FinishQuantity {
    platform::Currency qty, factor, conv;
};
std::pair<platform::Currency, platform::Currency> SumFinishQuantities(const std::vector<FinishQuantity>& rows);

// The whole portion summary on `work`, on the caller's transaction. Without
// `部分鑑` rows the three tables end empty and nothing is collected.
// `stage` (may be empty) is told the caption of the summing stage when the
// collection has rows.
void BubunSum_Main(Connection& work, RunContext& ctx, const std::function<void(const QString&)>& stage = {});

} // namespace MBubun
