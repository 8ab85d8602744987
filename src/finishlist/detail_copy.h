#pragma once
// The detail-item (細目) copy and clear of a take-off kind: the codes held
// for one finish class and inside/outside kind copied to another class and
// kinds, replacing what the destination held, or the detail codes of one
// finish class emptied in the finish list. Each runs as one transaction on
// the project connection; a failure leaves the tables as they were.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace finishlist {

// The 拾い区分 values a take-off kind (1..7) covers: 1 {1}, 2 {2, 3},
// 3 {3}, 4 {4, 5}, 5 {5}, 6 {6, 7}, 7 {7}; empty for any other kind.
std::vector<int> SaiHiroiKubun(int kind);
// The confirmation asked before the copy of a kind; empty for other kinds.
QString SaiCopyConfirmText(int kind);
// The caption of the third inside/outside box: "共用" for the fitting
// kinds 2, 3, 6 and 7, else "雑".
QString SaiThirdKindCaption(int kind);

// The finish-class codes in ascending 仕上区分コード, position 0 standing
// for class 0 (codes that apply whatever the class).
std::vector<int> SaiClassCodes(platform::db::Connection& c);
// The entries of the class lists: 16 blanks for class 0, then the names of
// the classes in the same order.
QStringList SaiClassEntries(platform::db::Connection& c);

struct SaiCopyRequest {
    int kind = 1;                 // SwKubun
    int fromClass = 0, toClass = 0; // positions in the class list (0 the blank entry)
    std::array<bool, 4> from{};   // 内部, 外部, 雑/共用, 内外無し (内外 "0".."3")
    std::array<bool, 4> to{};
};

// The refusal of a selection ("選択ｴﾗｰ"), empty when it may be copied.
QString SaiCopyRefusal(const SaiCopyRequest& r);

// Deletes the destination rows and inserts the copies (更新 = 1) in one
// transaction. False for a kind without rows (nothing done). Database
// errors roll back and go to the caller.
bool SaiCopy_Exec(platform::db::Connection& c, const SaiCopyRequest& r, const std::vector<int>& classCodes);

// The clear: the slot group of the chosen class (blank entry 1, the k-th
// class k + 1) emptied in every finish-list line for the ticked kinds:
// 細目内g … to five blanks, their 枝番 to Null, in one statement.
// Refusals (empty when none): no kind ticked "内外区分を選択して下さい";
// a group above 9, which the lines have no columns for.
QString SaiClearRefusal(int classPos, const std::array<bool, 4>& kinds);
void SaiClear_Exec(platform::db::Connection& c, int classPos, const std::array<bool, 4>& kinds);

} // namespace finishlist
