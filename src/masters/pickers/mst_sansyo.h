#pragma once
// The edit mode of the master pickers (`MstSansyo`): the right and the edit
// lock, the checks of the edit grid, the save of a whole kind into the name
// master in one transaction, and the list rebuilt from the edit grid.
#include "common/grid_rowops.h"
#include "masters/pickers/picker_list.h"

#include <QString>
#include <optional>
#include <vector>

namespace app {
struct AppState;
}
namespace platform::db {
class Connection;
}

namespace MstSansyo {

// One row of the edit grid: code (column 1) and name (column 2).
struct EditRow {
    QString code, name;
    bool operator==(const EditRow&) const = default;
};

// The master-edit right: the third byte of the login's rights is "1".
bool HasEditRight(const QString& kengen);
// "ﾛｸﾞｲﾝﾕｰｻﾞｰ｢<login>｣はﾏｽﾀｰを編集する権限がありません。"
QString NoRightMessage(const QString& login);

// The edit lock of a pick kind on the name master `db`: busy (true, the
// holder in s.haitaUser) while another login holds any other operation on
// it, or anybody holds a "01" row of the kind's lock group; else this
// login's row is taken, in one serialised step.
bool MstEditLock(app::AppState& s, int pickKind, const QString& db);
// Gives back this login's "01" row of that kind on that database only.
void MstEditUnlock(app::AppState& s, int pickKind, const QString& db);

// The work kind (`分類1`, as stored) that files the cost item `kamoku` (three
// characters with leading zeros) in `科目名称` of the name master; empty when
// no work kind does. Cost-item codes are unique over all work kinds, so the
// first row found is the owner.
QString OwnerShumoku(platform::db::Connection& master, const QString& kamoku);

// A code cell left: the text right-aligned and cut to the code width.
QString RightCode(const QString& text, int width);

// 区分: the first row (1-based) whose code is outside 11..999; blank codes
// are skipped. "仕上区分ｺｰﾄﾞは11～999範囲内で入力して下さい。"
std::optional<int> KubunCodeChk(const std::vector<EditRow>& rows);
// 内外・区分: rows with neither code nor name removed (rows below move up),
// then the first row whose code is in neither 1..3 nor 11..999.
// "内外ｺｰﾄﾞは1～3、仕上区分ｺｰﾄﾞは11～999範囲内で入力して下さい。"
std::optional<int> NgkbnCodeChk(std::vector<EditRow>& rows);

// Writes the rows of a pick kind (1..13) into the name master: the kind's
// rows (科目: of code1; 材料, 摘要: of code1 and code2) deleted and the rows
// with a code inserted, 内外's three rows with the codes 001 to 003, in one
// transaction. A refused row rolls everything back: the result is its
// 1-based grid row (0 when the delete failed), `error` the database text.
std::optional<int> Mst_SpdSave(platform::db::Connection& master, int pickKind, const std::vector<EditRow>& rows,
                               const QString& code1 = QStringLiteral("00"), const QString& code2 = QStringLiteral("000"),
                               QString* error = nullptr);
// The edit grid's 行挿入（ｺﾋﾟｰ）: `count` blank rows inserted at the active
// row (the grid grows), then the last copy pasted into columns 1 and 2 of
// those rows; a count of 0 does nothing.
void Mst_SpdInsertCopy(platform::GridModel& grid, int count, const Module2::CopyState& copy);
// The edit grid's 行削除: the selected rows deleted, the rows below moved up;
// the grid keeps its row count.
void Mst_SpdDeleteRows(platform::GridModel& grid);
// The row count ｺﾋﾟｰ keeps for 行挿入（ｺﾋﾟｰ）: 0 when the block lies in one
// column (whole rows included), else its number of rows.
int CopyRowCount(const platform::GridModel& grid);

// "<row>行目 ｺｰﾄﾞが重複しています。入力し直してください。"
QString DuplicateMessage(int row);

// The list rebuilt from the edit grid for codes of `width` (2 or 3)
// characters: the rows whose last code character is not blank, in order,
// the characters as they stand.
std::vector<pickers::ListRow> SpdToList(const std::vector<EditRow>& rows, int width);

} // namespace MstSansyo
