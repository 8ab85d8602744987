#pragma once
// The lookup lists of the single-window fittings take-off, built when the
// window opens: the 36 unit slots, the cost-item list of the body with the
// default cost item of a new fitting, and the summary names offered for a
// cost item (the project's cost-item structure O_概要３ read in the layout
// of V4_Opt_科目別集計ﾀｲﾌﾟ).
#include "app/name_caches.h"
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <vector>

namespace fittings::older {

// One item of a drop-down list: its text and its number (item data).
struct ListItem {
    QString text;
    int data = 0;
    bool operator==(const ListItem&) const = default;
};

// A unit slot: slots 1 to 10 (index 0 to 9) have the codes "0" to "9",
// slots 11 to 36 the character codes of A to Z as decimal numbers ("65" …
// "90"). The n-th unit of the unit master in code order names slot n only
// when its key is the slot's code, so a missing unit leaves its slot and
// every later one without a name.
struct UnitSlot {
    QString code, name;
};
using UnitTable = std::array<UnitSlot, 36>;
UnitTable ReadUnitTable(platform::db::Connection* units);

// The cost-item list of the body: 24 blanks (0), then the names of the two
// summary-destination cost items of 科目設定 with their codes as numbers;
// `defaultCode` becomes the second one's code (three characters) and stays
// as it was when 科目設定 has no row. Names come from the project's
// 科目名称 and then the name master's (kind 13 of `names`).
std::vector<ListItem> ReadCostItemList(platform::db::Connection* settings, const modMstBuf::MstBuf& names,
                                       QString& defaultCode);

// The summary names offered for a cost item.
class SummaryLists {
public:
    // The full list: an empty entry (0), then every code 001 to 999 that
    // has a name in 集計名称, the project's name first (kind 15 of
    // `names`), else the master's without trailing blanks.
    void load(const modMstBuf::MstBuf& names);
    const std::vector<ListItem>& all() const { return all_; }

    // The list for the cost item `costItem` (three characters, leading
    // "0"): the summary codes the structure places under it, sorted by
    // code after a blank item; "集　計　名　称　　なし" alone when the
    // structure has the cost item without any; the full list when the
    // structure does not have it. `symbols` (科目記号, may be null) gives
    // the cost item's one-character symbol, which counts as the cost item
    // too. A summary code is named from 集計名称 of `project`, then of
    // `nameMaster` (may be null); 24 blanks when neither names it. When the
    // summary type cannot be read the previous one is used and `typeMissing`
    // is set. Database errors reach the caller.
    std::vector<ListItem> listFor(const QString& costItem, platform::db::Connection& project,
                                  platform::db::Connection* nameMaster, platform::db::Connection* symbols,
                                  bool* typeMissing = nullptr);
    int type() const { return type_; }

private:
    std::vector<ListItem> all_;
    int type_ = 0;
};

} // namespace fittings::older
