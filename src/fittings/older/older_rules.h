#pragma once
// The rules of the single-window fittings take-off that its panels apply:
// the grids' columns, which cells are typed in and how they are shaded,
// the list's sizes, the cells a row's class closes, the tabs' counts, the
// floor and finish classes offered, the codes looked up as they are typed,
// the pickers of each box and cell and the items of the pop-up menu 編集２.
#include "app/project_options.h"
#include "fittings/older/older_lists.h"
#include "fittings/older/older_store.h"
#include "fittings/store/codec.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace fittings::older {

// The surroundings grid's columns (0-based).
// The name display shows the names, the code display (ｺｰﾄﾞ表示) the codes
// of material and spec and the names of cost item and summary in their
// place; the other columns are shown in both.
namespace MeiCol {
enum : int {
    Class = 0,
    MaterialName,
    SpecName,
    MaterialCode,
    SpecCode,
    Unit,
    CostItem,
    CostItemName,
    Summary,
    SummaryName,
    Pattern,
    Sign,
    Width,
    Height,
    Coefficient,
    Count,
    Quantity,
    Seq,
    Count_
};
}
// The list grid's columns (0-based).
namespace ListCol {
enum : int {
    Symbol = 0,
    Shape,
    W,
    H,
    Login,
    A,
    B,
    Naigai,
    Count,
    MaterialName,
    SpecName,
    CostItem,
    Summary,
    Skirting,     // 巾木: empty or 影響あり
    Seq,
    FinishCode,   // 仕上区分 (its code), shown but not typed in
    FinishName,   // 仕上区分 (its name), shown by 区分・階表示
    Floor,        // 階, shown but not typed in
    MaterialCode, // never shown: the codes behind the names (a pick of 編集 sets them)
    SpecCode,
    Key1,
    Count_
};
}

using Options = std::optional<app::ProjectOptions>;

// The surroundings cells the window fills and nobody types in.
bool SurroundingsShownOnly(int column);
// The list cells of 編集 that are not typed in: the login, SEQ, the
// finish class's name (its code is typed), the codes behind the names (set
// by a pick) and the key.
bool ListShownOnly(int column);
// Whether a list cell of 編集 is open to typing: 階 is closed where the
// floor division is given by floor instruction.
bool ListCellTyped(int column, const Options& options);

// The shade of a list cell.
enum class ListShade { Window, KeptBack, NoLines, Lines };
// 参照: every cell grey. 編集: the cells not typed in grey, the material
// name green, the spec name green or, with further lines, cyan (the lines
// the specification window left when it changed them, `editedLines`, else
// whether the stored body has lines).
ListShade ListCellShade(bool editMode, int column, const std::optional<bool>& editedLines, bool storedLines);

// 内外 by its code ("0" 内, "1" 外, "2" 共用; anything else 内) and back.
QString NaigaiName(const QString& code);
QString NaigaiCode(const QString& name);
// The list's 巾木 choice: the skirting affects the finishes take-off.
QString SkirtingName();
// 巾木 as typed into the list: "1" or its name is the choice, anything
// else empty.
QString SkirtingTyped(const QString& typed);

// A size of the list in metres (three decimals), 999.999 at most; empty
// for a size that is no number.
QString ListSizeShown(const QString& mm);
// A list size as typed in 編集: 1000 or more becomes 999.999, one that is
// no number empties its cell, any other is rounded half up to three
// decimals and shown with them; nothing for an empty cell (left as it is).
std::optional<QString> ListSizeTyped(const QString& typed);
// The millimetres stored for a list size cell: the stored ones while the
// cell shows them, else the cell's metres (999.999 at most), empty when it
// is no number.
QString ListSizeStored(const QString& cell, const QString& storedMm);

// The cells of a list row, by ListCol.
using ListCells = std::array<QString, ListCol::Count_>;
// The cells a list row shows for a fitting (`finishNames`: the finish
// classes' names by code); a blank row inserted into the list shows none.
ListCells ListRowCells(const Fitting& f, const QHash<int, QString>& finishNames);
// Whether two fittings show the same list row.
bool SameListRow(const Fitting& a, const Fitting& b);
// The list row of 編集 as typed, into the row's fitting `f` (as stored, or a
// new one): the cells are read trimmed; a size or name the cell still
// shows as stored keeps the stored one; a blank 形状 is " ".
void ReadListCells(Fitting& f, const ListCells& cells);
// Whether a list row of 編集 holds nothing to store: a new fitting without
// a symbol, sizes, count, names or further lines.
bool ListRowEmpty(const Fitting& f);

// Whether the surroundings grid hides a column in the name display or the
// code display (`codes`) on tab `tab`: 分類 shows on 一覧 only. The
// reference shows the grid's columns but 分類, which it always shows.
bool SurroundingsColumnHidden(int column, bool codes, int tab);
bool ReferenceColumnHidden(int column, bool codes, int tab);
// The heading of the surroundings grid's 形, width and height columns (the
// others keep theirs; empty for them): モルタル and コーキング take their
// rows by length, which the width column says on their tabs; the code
// display names 形状 and 高さ without their unit.
QString SurroundingsHeading(int column, bool codes, int tab);

// The class of a surroundings row: 1 to 6, 0 for none or any other.
int RowClass(const QString& cls);
// Whether a row's class closes one of its cells (a cell the class does not use).
bool ClassLocksColumn(int rowClass, int column);
// A row put in by 行挿入（空白） and not typed into yet: no row of the
// fitting (not counted, not written).
bool InsertedBlank(const Surrounding& s);
// The rows of each tab: 一覧 (0) every row, 1 to 6 those of the class;
// blank rows inserted are not counted.
std::array<int, 7> TabCounts(const std::vector<Surrounding>& rows);

// Whether the floor applies to a fitting: not outside (`outside`: 外部),
// and only where fittings sum by floor (always without options).
bool FloorApplies(bool outside, const Options& options);
// Whether the finish classes are offered for work of the 内外 given
// (`exterior`): where its work sums by them (always without options).
bool FinishClassesOffered(bool exterior, const Options& options);
// Whether the list's 階 offers the floors or types: where fittings sum by
// floor or type and the row is not exterior (外 or 共用).
bool ListFloorsOffered(bool exterior, const Options& options);

// Whether a code reads as the number 0 (blanks skipped): such a code, like
// a blank one, looks nothing up.
bool ZeroCode(const QString& code);
// The code a spec code typed looks up: up to three characters are the
// spec's own part, the material's first three (of six) go in front of
// them (none when the material code is that short); a longer text is the
// whole code. Nothing when it looks nothing up.
std::optional<QString> SpecLookupCode(const QString& typed, const QString& materialCode);
// The code a material code typed looks up; nothing when it looks nothing up.
std::optional<QString> MaterialLookupCode(const QString& typed);

// The cost item the pickers of a fitting work under: the body's typed one
// (the body's default when blank) for the body (`rowClass` nothing); for a
// row of the tab `tab`, the default of its class (on 一覧 the row's own
// class, the body's when it has none), on the tabs of hardware and other
// rows the fitting's own cost item when one is typed.
QString PickerCostItem(const QString& bodyTyped, const codec::CostItemDefaults& defaults, int tab,
                       const std::optional<QString>& rowClass);
// The picker kinds: 8 材料, 9 規格, 3 科目, 5 集計, 10 単位; 0 none.
int ListPickerKind(int column);
int SurroundingsPickerKind(int column);
int BoxPickerKind(const QString& box);
// A picked code as stored: a number in `width` digits, else as picked.
QString PickedCode(const QString& code, int width);

// What a cell or box accepts as it is typed: a refused key leaves the text
// as it was; a text on its way to an accepted one is Intermediate.
enum class KeyCheck { Invalid, Intermediate, Acceptable };
// A surroundings cell of `column`: blanks pass everywhere; 形 and 単位 take
// lower-case letters as upper case; 係 takes "." only as its second
// character. 単位 also takes a unit's name (the beginning of one while it is
// typed) of `units` (may be null).
KeyCheck SurroundingsKeys(int column, QString& input, const UnitTable* units = nullptr);
// A list cell of 編集 of `column`: the symbol takes the characters of one
// byte but X, lower-case letters as upper case; 形状 1 to 3; sizes digits
// and "."; 個所, 科目 and 集計 digits; 0, 1 or 2 in 内外 puts 内, 外 or 共用
// in the cell, 0 or 1 in 巾木 the empty entry or 影響あり (the cursor `pos`
// after them). Names take everything.
KeyCheck ListKeys(int column, QString& input, int& pos);
// The edit area's symbol box: blanks, signs, digits and letters but X
// (lower case as upper case), and half-width katakana.
KeyCheck SymbolKeys(QString& input);
// The stored code of a unit typed by its name (as the unit master names
// it, exactly); nothing when no unit has that name.
std::optional<QString> UnitCodeOfName(const UnitTable* units, const QString& typed);
// Enter in the list of 編集 from (row, col) of a list of `rows` rows
// (backward unless `forward`): on along 建具記号 … 巾木, from 巾木 to the
// next row's 建具記号; the login and SEQ do not move.
std::pair<int, int> NextListCell(int row, int col, bool forward, int rows);

// The control the pop-up menu 編集２ is shown for.
enum class WorkedIn { List, Surroundings, Reference, Other };
struct PopupContext {
    WorkedIn control = WorkedIn::Other;
    bool editMode = false;
    bool codeDisplay = false;
    bool rowSelected = false; // the current row selected whole
    int column = -1;          // the current column of the grid
    QString box;              // WorkedIn::Other: the name of the box worked in
};
struct PopupItem {
    const char* name;
    bool visible = true, enabled = true;
};
// Every item of 編集２ (its separators named mnu_pop_Line1 … 4), shown and
// enabled for the control worked in; mnu_pop_KikakuIn's state is that of
// 編集's 規格複数入力 too.
std::vector<PopupItem> PopupItems(const PopupContext& c);

} // namespace fittings::older
