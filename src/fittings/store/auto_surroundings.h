#pragma once
// Automatic surroundings: the rule set of 建具関連ﾏｽﾀｰ whose six key values
// match the body shown in the edit grids exactly is added to the
// surroundings grid: the ordinary set (glass flag 0) after the last item,
// the glass set (1) after the block of the active glass row, with W and H
// of its formulas replaced by that row's sizes when its formula splits at
// "*". Nothing is written to the tables until the fitting is saved.
#include "fittings/store/code_names.h"
#include "fittings/store/edit_grids.h"
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace fittings::rules {
struct RuleKey;
}

namespace fittings::store {

// The editor's recalculation of every surroundings row (ReCalc_MawariAll),
// run after rows were added.
class MawariRecalc {
public:
    virtual ~MawariRecalc() = default;
    virtual void ReCalc_MawariAll() = 0;
};

enum class AutoResult { Added, NoSymbol, NoMatch, Failed };

// Add_KanrenMawari: the set of the body's keys added (the caller refuses a
// fitting with neither symbol nor body); no matching set leaves the grid
// unchanged; a database error is shown ("確認") and the grid keeps what it
// had.
AutoResult Add_KanrenMawari(platform::db::Connection& db, EditGrids& grids, const CodeNames& names, int glassFlag,
                            MawariRecalc* recalc = nullptr);

// The rule set of `key` added to the surroundings grid `mawari` as
// Add_KanrenMawari adds it (the glass set after the active glass row's
// block, its W and H replaced by that row's factors), for a screen whose
// key comes from elsewhere (the batch entry's first ticked fitting).
AutoResult AddRuleSet(platform::db::Connection& db, const rules::RuleKey& key, platform::GridModel& mawari,
                      const CodeNames& names);

// Split_ShikiWH: true when the trimmed formula holds "*": W the text
// before the first "*", H the text after it.
bool Split_ShikiWH(const QString& formula, QString& W, QString& H);
// Get_ShikiWH: the formula of the grid's active row split into one-element lists.
bool Get_ShikiWH(const platform::GridModel& grid, QStringList& W, QStringList& H);
// Expand_ShikiWH: the rows (27 texts from column 1, index 0 unused)
// repeated once per (W, H) pair with every "W" of the formula replaced by
// W(i), then every "H" by H(i).
std::vector<std::vector<QString>> Expand_ShikiWH(const std::vector<std::vector<QString>>& rows, const QStringList& W,
                                                 const QStringList& H);

} // namespace fittings::store
