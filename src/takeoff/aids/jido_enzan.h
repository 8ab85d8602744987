#pragma once
// The automatic formulas of the room shape types (自動演算式): the built-in
// rows each type carries, the store of one type as one transaction, the
// usage checks against the exterior rooms of the finish take-off, and the
// five choices of the small picker of a take-off line.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace platform::db { class Connection; }

namespace takeoff::aids {

inline constexpr int kAutoCodes = 20;  // codes 1 to 20 per type

struct AutoRow {
    QString formula;
    QString remark;
};
// Grid rows 1..20 (index 0 unused): row k holds code k.
using AutoRows = std::array<AutoRow, kAutoCodes + 1>;

// Built-in codes of a type: 3 for types 4, 5 and 7, otherwise 4.
int BuiltinCount(int type);
// The built-in rows of a type (codes 1 .. BuiltinCount).
std::vector<AutoRow> BuiltinRows(int type);

// The built-in rows of the type followed by its stored user rows (codes
// above the built-in ones, in code order, one grid row each). Errors are thrown.
AutoRows ReadTypeRows(platform::db::Connection& db, int type);

// Replaces every row of the type in one transaction: codes 1 up to the last
// row with a formula, formulas in upper case, the built-in rows from the
// fixed table. On failure nothing changes and the error is thrown.
void SaveType(platform::db::Connection& db, int type, const AutoRows& rows);

// True when no letter A-F used in the formula (with no digit, letter, "_"
// or "'" beside it) has a dimension of 0.
bool ChkFormulaDims(const std::array<double, 6>& dims, const QString& formula);

// The usage checks over the exterior rooms of the type (階ｺｰﾄﾞ1 'GG',
// ﾀｲﾌﾟ the type as text, "" for 0). Each gives the refusing message, or
// nothing when the type may be stored.
std::optional<QString> ChkEmptyCodeUsed(platform::db::Connection& db, int type, const AutoRows& rows);
std::optional<QString> ChkUsedCodeDims(platform::db::Connection& db, int type, const AutoRows& rows);

// The five captions of the picker 自動演算指示: "なし" and the built-in
// codes of the type; option 4 is empty (hidden) for types 4, 5 and 7.
std::array<QString, 5> AutoOptionCaptions(int type);
// The option preselected for a line's code text: "1".."4" that option, else 0.
int AutoOptionOf(const QString& code);

} // namespace takeoff::aids
