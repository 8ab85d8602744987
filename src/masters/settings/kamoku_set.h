#pragma once
// The default cost items (`Kamoku_Com` "科目設定") apart from the window:
// the one-row table `科目設定` (the system defaults in `Q80_科目設定`, or a
// project's own row), its thirteen codes as the window shows and stores
// them, the names of the codes and the open project's defaults in memory.
// The save replaces the row in one transaction: a failure leaves the old
// row where it was.
#include "app/project_options.h"
#include "platform/db/connection.h"

#include <QString>
#include <array>
#include <vector>

namespace KamokuSet {

inline constexpr int kCount = 13;

// The thirteen codes in column order, which is also the window's Enter cycle.
struct Item {
    const char16_t* column; // `建具本体` ...
    const char16_t* label;  // the window's label, also the name in its message
    int slot;               // the open project's default slot (1..11), 0 for the summary items
};
const std::array<Item, kCount>& items();

using Codes = std::array<QString, kCount>;

// The stored codes as the boxes show them: leading zeros dropped, trimmed;
// all empty when the table has no row. Throws platform::Error.
Codes read(platform::db::Connection& c);
// A box's code as stored: right-aligned in three with leading zeros, three
// blanks for an empty box.
QString storedCode(const QString& box);
// Replaces the row by the boxes' codes in one transaction. Throws
// platform::Error after the rollback.
void write(platform::db::Connection& c, const Codes& boxes);
// The boxes left empty, in cycle order.
std::vector<int> emptyBoxes(const Codes& boxes);
// The one question of a close with empty boxes (`empty` not empty): their
// labels in cycle order ("建具本体、木製建具工事のｺｰﾄﾞが未入力です。"), that the
// cost items cannot be set so, and the three answers: Yes saves as typed
// (an empty box stored as blanks), No closes without saving, Cancel goes
// back to the first empty box.
QString emptyBoxesQuestion(const std::vector<int>& empty);
// The name of a code (as typed; empty looks up "000"): `分類名称` of the
// first `科目名称` row in key order whose `分類2` is the zero-filled code,
// in `project` first when given, then in `master`. Empty when none.
QString name(platform::db::Connection* project, platform::db::Connection* master, const QString& code);
// The open project's default cost items after a save: each slot the stored
// code, "000" for an empty box.
void refreshDefaults(app::ProjectOptions& options, const Codes& boxes);

// KTable_MstSet: the project's row replaced by the system defaults
// (`defaults`, the database Q80_科目設定; nullptr when it could not be
// opened): 建具本体, 建具塗装, 建具ガラス, 建具モルタル, 建具コーキング, 建具金物,
// 建具その他, 仕上拾い, 木材本体 and 木材塗装 copied, the two summary items and
// 建具内装 left empty. Without a default row the project's row is left as it
// was. One transaction on the project; a failure shows its message and
// changes nothing. True when the row was replaced.
bool KTable_MstSet(platform::db::Connection& project, platform::db::Connection* defaults);

} // namespace KamokuSet
