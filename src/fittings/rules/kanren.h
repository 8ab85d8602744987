#pragma once
// The fittings-related master 建具関連ﾏｽﾀｰ (mdlTateguKanren): rule sets of
// surroundings items, each under a key of six values (glass family,
// inside/outside, body cost item, body summary code, shape, skirting cut),
// read into and written from the 15-column rule grid of the rules editor,
// on the open project's table or on the one of Q80_建具ﾏｽﾀｰ (the connection
// the caller passes). A set is written in one transaction: the old rows
// deleted, the grid's rows inserted with 枝番 1, 2, 3 … and empty rows
// dropped; a failure leaves the stored set as it was.
#include "fittings/store/code_names.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <vector>

namespace fittings::rules {

using platform::db::Connection;

// The six key values in their stored form.
struct RuleKey {
    int glass = 0;       // ガラスフラグ: 0 surroundings, 1 glass items
    QString naigai;      // "0", "1", one blank for 共用
    QString costItem;    // as held, not reformatted ("" when none)
    QString summary;     // two blanks when none
    QString shape;       // "1" .. "13", one blank for none or 0
    QString skirting;    // "1" for a door (扉), one blank otherwise
    bool operator==(const RuleKey&) const = default;
};

// The key of a body or of the editor's controls: the inside/outside list
// code ("2" 共用 becomes one blank), the cost item as held, the summary
// code (two blanks when empty), the shape number (0 or none one blank) and
// the skirting cut.
RuleKey KeyOf(int glass, const QString& naigaiListCode, const QString& costItem, const QString& summary,
              const QString& shape, bool skirting);

// Columns of the rule grid.
namespace RuleCol {
enum : int {
    Class = 1, MaterialCode, MaterialName1, MaterialName2, SpecCode, SpecName1, SpecName2, Unit, CostItem,
    CostItemName, Summary, SummaryName, UnitName, Formula, Multiplier,
    Count_ = Multiplier
};
}

// One stored row of a set (the twelve item columns as stored).
struct RuleRow {
    int branch = 0;
    QString materialClass, materialCode, materialName, specCode, specName, unit, costItem, costItemName, summary,
        summaryName, formula, multiplier;
};

// The rows of a set in 枝番 order; errors go to the caller.
std::vector<RuleRow> ReadSet(Connection& db, const RuleKey& key);

// One tab of the rules editor: its grid and the key its rows were read under.
struct RuleTab {
    RuleTab();
    std::unique_ptr<platform::GridModel> grid;
    RuleKey stored;
};

class KanrenStore {
public:
    KanrenStore(Connection& db, const store::CodeNames& names) : db_(db), names_(names) {}

    // Kanren_KeySet: the tab's stored key becomes `controls`.
    static void Kanren_KeySet(RuleTab& tab, const RuleKey& controls) { tab.stored = controls; }
    // True when the set of `controls` has a row; true also after a reported error.
    bool Kanren_Exists(const RuleKey& controls);
    // The stored key set, then the grid filled with that set (cleared when
    // it has none) and given 50 empty rows beyond its data.
    void Kanren_Read(RuleTab& tab, const RuleKey& controls);
    // The grid written as the set of the tab's stored key, then cleared.
    // False after a reported error or refusal (the grid and the stored set stay).
    bool Kanren_Write(RuleTab& tab);
    // The grid written as the set of `controls`; the grid stays.
    bool Kanren_WriteClose(const RuleTab& tab, const RuleKey& controls);
    // Deletes every row of a set (inside the caller's transaction when it has one).
    static void Kanren_Delete(Connection& db, const RuleKey& key);

private:
    bool write(const platform::GridModel& grid, const RuleKey& key);
    Connection& db_;
    const store::CodeNames& names_;
};

} // namespace fittings::rules
