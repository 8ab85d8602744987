#pragma once
// The twelve name tables and every numbering the program uses for them.
//
// A name table is known by its table number (1 to 12, `NameTable`); that
// number is also what the lock table stores in `テーブルコード` while the
// table is edited, the pick kind a picker hands back, and, plus 2, the pick
// target of the name-addition screen. The other numberings map onto it:
// the code class stored in each row (`ｺｰﾄﾞ分類`), the open kinds by which
// screens ask for a picker, the cache kinds of the name caches, the kinds
// of the code-to-name lookup and the list order of printed name lists.
// Table names are taken from here and nowhere else.
//
// The take-off kinds (finish and type take-off) name the four tables each
// kind keeps its rooms, lines, shapes and column shapes in.
#include <QChar>
#include <QString>
#include <array>
#include <optional>

namespace meisho {

enum class NameTable : int {
    Shumoku = 1, // 種目名称: work kinds
    Bubun = 2,   // 部分名称: building portions
    Kamoku = 3,  // 科目名称: cost items
    Bui = 4,     // 部位名称: building parts
    Shukei = 5,  // 集計名称: summary codes
    Type = 6,    // ﾀｲﾌﾟ名称: building types
    Heya = 7,    // 部屋名称: room names
    Zairyo = 8,  // 材料名称: materials
    Tekiyo = 9,  // 摘要名称: specifications (規格)
    Basho = 10,  // 場所名称: locations
    Naigai = 11, // 内外名称: interior, exterior, miscellaneous
    Kubun = 12,  // 区分名称: finish classes
};

// The twelve in table-number order.
const std::array<NameTable, 12>& allTables();
// The twelve in the order of printed name lists and of `ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ`'s
// `出力順`: 種目 部分 科目 部位 集計 内外 区分 ﾀｲﾌﾟ 部屋 場所 材料 摘要.
const std::array<NameTable, 12>& listOrder();

// Which code column of a row holds the row's own code.
enum class CodeColumn { Bunrui1, Bunrui2, Bunrui3 };

struct NameTableInfo {
    NameTable table;
    const char16_t* name;      // the table, e.g. 種目名称
    char16_t codeClass;        // ｺｰﾄﾞ分類 of its rows: '1'..'9', 'C', 'A', 'B'
    const char16_t* shortName; // 区分名 of the code-class table
    CodeColumn codeColumn;     // the row's own code
    int codeWidth;             // 2 for 種目, 3 for the others
    int minCode, maxCode;      // the codes a user may enter
    int parents;               // 0 none, 1 分類1 (科目), 2 分類1 and 分類2 (材料, 摘要)
    int nameBytes;             // longest name: 24, or 64 for 材料 and 摘要
};

const NameTableInfo& info(NameTable t);
inline QString tableName(NameTable t) { return QString::fromUtf16(info(t).name); }

// ---- table number (also the lock table's テーブルコード and the pick kind) ----
inline int tableNumber(NameTable t) { return static_cast<int>(t); }
std::optional<NameTable> fromTableNumber(int number);
// `テーブルコード` of the lock rows of a table: its number as text.
inline QString lockTableCode(NameTable t) { return QString::number(tableNumber(t)); }
std::optional<NameTable> fromLockTableCode(const QString& code);

// ---- code class ----
std::optional<NameTable> fromCodeClass(QChar codeClass);
// ---- position in the list order, 1 to 12 ----
int listPosition(NameTable t);
std::optional<NameTable> fromListPosition(int position);

// ---- picker kinds ----
// Open kinds 1 to 14: the tables 1 to 9 by their number, 10 the unit
// master, 11 to 13 the tables 10 to 12, 14 内外 and 区分 together.
inline constexpr int kOpenKindUnit = 10;
inline constexpr int kOpenKindNaigaiKubun = 14;
int openKind(NameTable t);
std::optional<NameTable> fromOpenKind(int openKind); // none for 10, 14 and outside 1..14
// Pick kinds 0 to 13: 0 the unit master, 1 to 12 the table numbers, 13 内外
// and 区分 together.
inline constexpr int kPickKindUnit = 0;
inline constexpr int kPickKindNaigaiKubun = 13;
inline int pickKind(NameTable t) { return tableNumber(t); }
std::optional<NameTable> fromPickKind(int pickKind);
// The name-addition screen's pick target `Lbl_Master` of a table: its number + 2.
inline int lblMaster(NameTable t) { return tableNumber(t) + 2; }
std::optional<NameTable> fromLblMaster(int target);

// ---- cache kinds ----
// The unit master's cache kind.
inline constexpr int kCacheKindUnit = 20;
enum class CacheSource { NameMaster, Project, UnitMaster };
// The master and project cache kinds of a table: 1 to 6, 8, 9 and 31 to 33
// (+10 for the project); 部屋名称 has none.
std::optional<int> masterCacheKind(NameTable t);
std::optional<int> projectCacheKind(NameTable t);
// The same for a table named in code, worked out when compiling: naming
// 部屋名称, which has no cache kind, does not compile.
consteval int masterKind(NameTable t)
{
    switch (t) {
    case NameTable::Heya: throw "部屋名称 has no cache kind";
    case NameTable::Basho: return 31;
    case NameTable::Naigai: return 32;
    case NameTable::Kubun: return 33;
    default: return static_cast<int>(t);
    }
}
consteval int projectKind(NameTable t) { return masterKind(t) + 10; }
struct CacheKindInfo {
    std::optional<NameTable> table; // none for the unit master
    CacheSource source;
    int fallback; // the master kind a project kind's miss goes on to; 0 none
    bool grouped; // 材料 and 摘要: groups by 分類2, items by 分類3
};
// What a cache kind is; none for a number that is no kind (7, 10, 17, ...).
std::optional<CacheKindInfo> cacheKind(int kind);

// ---- the code-to-name lookup's kinds: 1 to 9 the tables, 10 the unit
// master, 11 場所名称; 内外 and 区分 have none ----
inline constexpr int kCodeNameKindUnit = 10;
std::optional<int> codeNameKind(NameTable t);
std::optional<NameTable> fromCodeNameKind(int kind);

// ---- codes ----
// An entered code as stored: trimmed, right-aligned in `width`, leading
// blanks as "0"; none for an entry that trims to empty.
std::optional<QString> formCode(const QString& entered, int width);
// The three code columns of a new row of table `t` from the entered code
// and the current 種目 and 科目 codes (already in their stored form). None
// when the entered code is empty, holds anything but digits (blanks around
// it aside), does not fit the width, or lies outside the table's range
// (内外 1 to 3, 区分 11 to 999).
struct RowCodes {
    QString bunrui1, bunrui2, bunrui3;
};
std::optional<RowCodes> rowCodes(NameTable t, const QString& entered, const QString& shumoku = {},
                                 const QString& kamoku = {});

// ---- take-off kinds ----
enum class TakeoffKind : int { Finish = 1, Type = 2 };
struct TakeoffTables {
    const char16_t* rooms;   // O_仕上拾Ｄ１ / O_仕上拾D1TYPE
    const char16_t* lines;   // O_仕上拾Ｄ９ / O_仕上拾D9TYPE
    const char16_t* shapes;  // O_部屋形状 / O_部屋形状TYPE
    const char16_t* columns; // O_柱型 / O_柱型TYPE
};
const TakeoffTables& takeoffTables(TakeoffKind k);
std::optional<TakeoffKind> fromTakeoffNumber(int number);

} // namespace meisho
