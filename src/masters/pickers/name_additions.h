#pragma once
// The project's own name additions, kind by kind (the name-addition screen
// `name_change`): loading one kind into the screen's grid rows, writing the
// rows back in one transaction, and the locks that keep two workstations
// off the same names: the kind lock (group "22" of the lock table, one row
// per login, kind and project) and, for materials and specifications, the
// per-cost-item marks `LOGIN材料` / `LOGIN規格` of the project's `科目名称`.
//
// The screen's kinds are the table numbers 1..12 (meisho::NameTable).
#include "app/name_kinds.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace app {
struct AppState;
}
namespace platform::db {
class Connection;
}

namespace name_additions {

using meisho::NameTable;

// The project's name of a 種目 (`b1`) or 科目 (`b1` and `b2`, or `b2` alone
// when `b1` is empty) for the labels beside the screen's code boxes: the
// stored name trimmed, a single blank for a stored empty name, "" when the
// project has no such row. Database errors go to the caller.
QString StoredParentName(platform::db::Connection& project, NameTable table, const QString& b1, const QString& b2);

// What the screen shows of a kind.
struct KindInfo {
    NameTable table;
    QString button;   // the kind button's caption (タイプ for ﾀｲﾌﾟ)
    int codeChars;    // the code column's width: 2 種目, 1 内外, 3 the others
    int nameChars;    // 24, or 64 for 材料 and 規格
    int pickerKind;   // the open kind of its master picker
    bool fixedRows;   // 内外: exactly three rows, no row commands
};
const KindInfo& kindInfo(NameTable t);
// The grid's caption label: the button caption followed by 名称.
QString captionOf(NameTable t);

// The screen's current parent codes in their stored form.
struct Parents {
    QString shumoku = QStringLiteral("00");  // 2 characters
    QString kamoku = QStringLiteral("000");  // 3 characters
};

// One grid row as the user sees it.
struct GridRow {
    QString code; // as shown: the number without leading zeros
    QString name;
};

// The stored rows of a kind (科目: of the work kind; 材料, 摘要: of the work
// kind and cost item), in the kind's order: codes as numbers ("007" shows
// 7; a code that is no number as stored), names without trailing blanks,
// the 24-character kinds cut to their first 24 characters. Errors go to
// the caller (platform::Error).
std::vector<GridRow> Load(platform::db::Connection& project, NameTable t, const Parents& p);

// The stored values of a grid row; none for a blank code.
struct StoredRow {
    QString codeClass, bunrui1, bunrui2, bunrui3, name;
};
std::optional<StoredRow> storedRow(NameTable t, const Parents& p, const GridRow& row);

// Writes the rows back: the kind's stored rows (under the parents) deleted
// and every row with a code inserted in grid order, in one transaction.
// A failure rolls everything back; the result is then the 1-based grid row
// whose insert failed (0 when the delete failed), and `error` the
// database's text. Success: nullopt.
std::optional<int> Save(platform::db::Connection& project, NameTable t, const Parents& p,
                        const std::vector<GridRow>& rows, QString* error = nullptr);
// "<row>行目 ｺｰﾄﾞが重複しています。入力し直してください。"
QString duplicateMessage(int row);

// ---- locks ----
// The kind lock: busy (true, the holder in s.haitaUser) while anybody holds
// a "22" row of the project in the kind's conflict set.
bool KubunLock(app::AppState& s, const QString& projectDb, NameTable t);
// Gives back this login's "22" row of that kind on the project only.
void KubunUnlock(app::AppState& s, const QString& projectDb, NameTable t);

// The material (ZaiRowLock) or specification (KikRowLock) mark of the
// project's `科目名称` row of the pair: busy (true, holder in s.haitaUser)
// while another login holds it; free without marking when the pair has no
// row. Errors go to the caller.
bool ZaiRowLock(app::AppState& s, platform::db::Connection& project, const Parents& p);
bool KikRowLock(app::AppState& s, platform::db::Connection& project, const Parents& p);
// Blank the mark of the pair while it is this login's.
void del_Zairyoumstuse(app::AppState& s, platform::db::Connection& project, const Parents& p);
void del_Kikakumstuse(app::AppState& s, platform::db::Connection& project, const Parents& p);

} // namespace name_additions

namespace name_additions {

// The test of a code typed into column 1 of the grid: none when it passes,
// else the message and its title. The code must be plain digits of at most
// the kind's width (内外 1 to 3, 区分 from 11); a 科目 code must not stand in
// another row (`otherCodes`, compared trimmed).
struct CellError {
    QString text;
    QString title;
};
std::optional<CellError> CodeEditError(NameTable t, const QString& text, const QStringList& otherCodes);

// The refusal of a paste into a name cell being edited that would make the
// name (without the selected text) longer than the kind's bytes: none when
// it fits.
std::optional<CellError> PasteWidthError(NameTable t, const QString& cellText, const QString& selected,
                                         const QString& pasted);

} // namespace name_additions
