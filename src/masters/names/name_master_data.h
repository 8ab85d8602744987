#pragma once
// The name-master maintenance (`name_master`) apart from its widgets: the
// edit master named by the master environment and an optional reference
// master, the table, 種目 and 科目 shown on each side, the lock rows and
// 科目 marks the window holds, the lists and grids of both sides, the
// editing commands of the edit grid and its save.
//
// The questions asked while editing a 科目 row (move, copy or delete the
// materials and specifications of a cost item) are answered at once, but
// what they decide is kept as a list of cascades and carried out by the
// save, in the save's transaction with the rows of the grid: a save that
// fails at any row leaves the name tables and the materials as they were,
// and the grid, its marks and the kept cascades as the user left them.
// Whether a cost item "has materials" is asked of the master as the kept
// cascades would leave it (they are replayed in a transaction that is
// rolled back).
#include "app/appstate.h"
#include "app/name_kinds.h"
#include "masters/pickers/name_checks.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace name_master_data {

using meisho::NameTable;

enum class Side { Edit = 0, Reference = 1 };

// One entry of a 種目 or 科目 list: the text shown and the code as a number.
struct ListItem {
    QString text;
    int code = 0;
};

// One grid row as the save takes it: the code as entered, the name.
struct Row {
    QString code;
    QString name;
};

// What the edit grid stands for: the table, and for 科目 the 種目, for
// 材料 and 摘要 the 種目 and 科目 (stored forms, "00" and "000" for none).
struct Scope {
    NameTable table = NameTable::Shumoku;
    QString shumoku = QStringLiteral("00");
    QString kamoku = QStringLiteral("000");
};

// A kept decision about the materials and specifications of a cost item.
struct Cascade {
    enum Kind { Delete, Move, Copy } kind = Delete;
    ::Func_name::KamokuKey key; // Delete: the row's pair; Move: the old pair; Copy: the copied pair
    QString newKamoku;          // Move and Copy: the new 科目 code (3 characters)
    QString editShumoku;        // Copy: the 種目 the copy joins
    QString referenceDatabase;  // Copy from the reference master: its database; else empty
};

// ---- reading ----

// The 種目 list: "  " + code right-aligned in 2 + " |" + the first 24
// characters of the name, in code order.
std::vector<ListItem> S2S5_Set(platform::db::Connection& c);
// The 科目 list of a 種目: " " + code right-aligned in 3 + " |" + name.
std::vector<ListItem> S3S6_Set(platform::db::Connection& c, const QString& shumoku);
// The stored rows the grid of `scope` shows, in code order: the code as
// shown (no leading zeros, right-aligned to the table's code width; 内外 in
// one, 区分 on the reference side in two) and the name without trailing
// blanks, cut to 24 characters except for 材料 and 摘要.
std::vector<Row> S4S7_Set(platform::db::Connection& c, const Scope& scope, Side side = Side::Edit);
// The code a grid cell holds in stored form: two characters for 種目,
// three otherwise, leading blanks as "0" (an empty cell all zeros).
QString storedCode(NameTable t, const QString& cell);
// Why an entered code is refused for table `t`, as the user is told; empty
// when it is taken: not a number, more than three digits, 内外 outside 1 to
// 3, 区分 not above 10.
QString codeError(NameTable t, const QString& entered);
// Whether materials or specifications are filed under the pair, in the
// master as the cascades would leave it.
bool hasMaterials(platform::db::Connection& c, const ::Func_name::KamokuKey& key,
                  const std::vector<Cascade>& pending = {});

// ---- saving ----

struct SaveResult {
    bool ok = false;
    int duplicateRow = 0; // the grid row whose code repeats an earlier row's key
    int invalidRow = 0;   // the grid row whose code the table does not take (codeError)
};
// Replaces the stored rows of `scope` by the grid's rows (index 0 = grid
// row 1; rows with a blank code skipped; a blank name stored as one blank)
// after carrying out `cascades` in order, all in one transaction. A row
// whose key repeats an earlier one ends the save with nothing written (the
// row named); a database error is thrown as platform::Error after the
// rollback; a cascade that fails has shown its error and gives a failed
// result with no row named.
SaveResult S_Write(platform::db::Connection& c, const Scope& scope, const std::vector<Row>& rows,
                   const std::vector<Cascade>& cascades);

// The table title of a table number as the name list prints it ("種目名" ...).
QString tableTitle(NameTable t);
// The button caption of a table ("種目" ... "規格").
QString buttonCaption(NameTable t);

} // namespace name_master_data
