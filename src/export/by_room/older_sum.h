#pragma once
// The older "other" summary of an export work file (OtherSum_Write: the
// rows of `その他集計` under the detail nodes of `その他鑑`) and its
// numbering operations, which no command starts: the detail-item branch
// numbers of the finish rows of `科目別集計ワーク` (SaimokuEdaban_Set), the
// fitting-body detail numbers copied within an item (TMSaimoku_Copy) and the
// fitting and timber detail numbers of `部位別部屋別集計`
// (TMSaimoku_Number), with the small rules they share. Each reads its rows
// whole, works out the changes in memory and writes them in one
// transaction: a failure leaves the work file as it was. Rows are keyed
// with their pass (`タイプ区分`) too, so an update never reaches the other
// pass's row of the same source.
#include "export/by_room/older_layer.h"
#include "platform/db/connection.h"

#include <QString>
#include <vector>

namespace makeOtherKamokuSum {

// The detail-item settings the numbering reads: 1 in SaimokuKbn sorts and
// tells items apart by codes as well as names; SaimokuKbn2 orders place
// and material (0, 3, 4 place first; 1, 2, 5 material first; other values
// neither).
struct SaimokuSettings {
    int saimokuKbn = 0;
    int saimokuKbn2 = 0;
};

// The matching form of a name: trailing blanks removed, each full-width
// blank made two half-width ones.
QString ZenSpace_Conv(const QString& text);

// The detail column of an inside/outside kind and a finish class: "細目外",
// "細目内", "細目雑" or "細目無" (kinds 1 to 4; "0" counts as 4) followed by
// the class's place in `classes` (1 when absent) as a full-width digit;
// "" for another kind or a place above 9.
QString GetSaimokuColName(const QString& kind, const QString& classCode, const std::vector<int>& classes);

// The loss factor of a unit: 1 + its rate / 100 from `ロス率` rows (unit
// code, rate), 1 when the unit has none.
struct LossRateEntry {
    QString unitCode;
    double rate = 0;
};
double Get_LossRitu(const std::vector<LossRateEntry>& rates, const QString& unitCode);

// Numbers the detail branches marked 99999 of the finish rows (区分１ 2)
// of `科目別集計ワーク`, going on from the branch before them within a
// detail item.
void SaimokuEdaban_Set(platform::db::Connection& work, const SaimokuSettings& s);

// Gives every further row of a fitting-body item (区分１ 1, 区分２ 0 of
// `科目別集計ワーク`) the `細目建具木材` of the item's first row.
void TMSaimoku_Copy(platform::db::Connection& work, const SaimokuSettings& s);

// The counters of TMSaimoku_Number by work type, cost item and summary
// code, kept over its calls within one run.
struct TMSaimokuEntry {
    QString shumoku, kamoku, shukei;
    int counter = 0;
};
using TMSaimokuTable = std::vector<TMSaimokuEntry>;

// Sets `細目建具木材` of the rows of `部位別部屋別集計` of kind 1 (fitting
// bodies), 2 (surroundings), 3 (timber) or 4 (timber painting): ten times
// the counter of the item, blank-padded to 5; the counter of a group goes
// on across calls through `table`. Another kind is refused.
void TMSaimoku_Number(platform::db::Connection& work, int kind, const SaimokuSettings& s, TMSaimokuTable& table);

// Appends to `その他集計` the rows of every detail node of `その他鑑`
// (明細区分 1, in 出力順): the rows of `科目別集計ワーク` that the node's
// codes select under `flags` (with their further lines from
// `その他集計ワーク3`), grouped by detail item and added up, each group row
// followed by its specification rows; converted quantities from the first
// quantity and factor (timber with its unit's loss factor, four decimals;
// the rest two); the items numbered into blocks (SEQ, 細目枝番); and SEQ of
// the work rows still at 0 set to the group row's order. A node that
// selects by nothing is refused naming its type. One transaction.
void OtherSum_Write(platform::db::Connection& work, const makeOtherLayerData::OutFlags& flags);

} // namespace makeOtherKamokuSum
