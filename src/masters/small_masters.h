#pragma once
// The three small shared masters, each in a database of its own, and the
// logic of their editors: the unit master `単位ﾏｽﾀｰ` (codes "0" to "9" and
// "A" to "Z", a name of up to 4 bytes and the quantity-linkage class "0" to
// "3"), the use master `用途ﾏｽﾀｰ` (codes 1 to 99) and the structure master
// `構造ﾏｽﾀｰ` (codes 1 to 9).
//
// An editor shows one fixed row per possible code and rewrites the whole
// table from its rows: after a save the table holds exactly one row per
// code, in code order, named or not. Stored rows whose code is none of the
// fixed codes are not shown and do not survive a save.
#include <QString>
#include <QStringList>
#include <vector>

namespace platform::db {
class Connection;
}

namespace small_masters {

enum class Kind { Tani, Yoto, Kozo };

struct Spec {
    QString database;  // Q80_単位ﾏｽﾀｰ, ...
    QString table;     // 単位ﾏｽﾀｰ, ...
    QString codeColumn;
    QString nameColumn;
    QString classColumn; // unit master only
    QString caption;
    int rows = 0;        // 36, 99, 9
    int widthTwips = 0, heightTwips = 0;
    QStringList headings; // the column headings above the grid
};
const Spec& spec(Kind kind);

// The code a grid row (from 1) shows: "0".."9", "A".."Z" (unit); "01".."99"
// (use); "1".."9" (structure).
QString rowCode(Kind kind, int row);
// The grid row of a stored code; 0 for a code that is none of the fixed ones.
int rowOfCode(Kind kind, const QString& storedCode);

// One grid row as typed: the name, and the unit's class ("" = "0").
struct Row {
    QString name;
    QString cls;
    bool operator==(const Row&) const = default;
};

// Every fixed row filled from the table (spec(kind).rows rows): a unit name
// as stored ("" for Null) with its class trimmed ("0" for Null); a use or
// structure name with Null and a single blank both as "". Database errors go
// to the caller.
std::vector<Row> load(platform::db::Connection& c, Kind kind);

// Rewrites the table from the rows, in one transaction: every stored row
// deleted, then one row per code in code order. Unit: the name when not
// empty (else Null), the class or "0"; use and structure: the name or a
// single blank. A failure rolls everything back (the stored rows stay) and
// goes to the caller as platform::Error. Bad input is refused before any
// write: a unit class other than "", "0".."3", a unit name over 4 bytes, a
// unit name holding a character the code page lacks (it would be stored,
// printed and written to CSV files as "?").
void save(platform::db::Connection& c, Kind kind, const std::vector<Row>& rows);

// The first character of a typed unit name that the code page lacks (e.g.
// "㎥"), a surrogate pair as one; empty when every character is stored as
// typed.
QString lackingCharacter(QStringView name);
// The refusal of such a character, naming it and its code point:
// "使用できない文字「㎥」（U+33A5）が含まれています。".
QString lackingCharacterMessage(const QString& character);

// The key filter of the unit class column: 0 (accepted) for the keys 8 to
// 10, 13 and the digits "0" to "3", anything else refused.
int classKeyFilter(int code);

} // namespace small_masters
