#pragma once
// The conversion of one Ver.2 or Ver.1 master file (a Jet database of
// that version, or an SQLite file as this system writes it) into the live
// master of this version, shown on the conversion window "Ver.2マスタ変換"
// (or "Ver.1マスタ変換").
//
// Master kinds: 1 the name master, 2 a finish-list file, 3 the unit master
// (`単位ﾏｽﾀｰ` of Q80_単位ﾏｽﾀｰ), 4 the use master (`用途ﾏｽﾀｰ` of Q80_用途ﾏｽﾀｰ),
// 5 the structure master (`構造ﾏｽﾀｰ` of Q80_構造ﾏｽﾀｰ), 6 the cost-item
// settings (`科目設定` of Q80_科目設定). Kind 1 makes the name master
// named by the caller from the template (put in place only when every table
// is written), or, after the question "<name>は既に存在します。上書きしますか？",
// replaces the name tables of the existing one in one transaction: the ten
// name tables the old file holds, and `内外名称` given the three standard
// names. Kinds 3 to 6 are converted: after
// the overwrite question the master's table is replaced by the old rows in
// one transaction on the master's database, so that a failure leaves the
// master as it was and its message names the table and the row. The columns
// of the target table are taken from the old table by name (width-
// insensitive); a code column the old file holds split into one column per
// character (`用途ｺｰﾄﾞ1`, `用途ｺｰﾄﾞ2` for `用途ｺｰﾄﾞ`) is joined, a Null part
// making the joined code Null; a column the old table lacks is Null.
// Kind 2 makes or replaces the finish-list file named by the caller in the
// same way, its finish list `O_仕上ﾘｽﾄB1` written from the old lines
// (SetSLTWorkV1V2). Any other kind is refused before anything is opened.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace app {
struct AppState;
}
namespace platform::db {
class Connection;
}

namespace Frm_Ver2_T {

// The tables a kind takes from the old file, in their order: eleven for
// kind 1 (the ten name tables, then `内外名称`), one empty entry for kind 2,
// one table for kinds 3 to 6, none for any other kind.
QStringList MstTableList(int kind);

// The live master database of kinds 3 to 6; empty for any other kind.
QString MstDatabaseOf(int kind);

// The master kind of an opened old master file: the first of kinds 3 to 6
// whose table it holds, 1 for a file with the name tables, 2 for one with
// the finish-list tables, 0 otherwise.
int MstKindOf(platform::db::Connection& source);

// Replaces every row of `table` in `target` by the rows of the same table of
// `source`, inside the caller's transaction. Throws platform::Error naming
// the table and, for a refused row, its number. `trimParts`: each part of a
// split code trimmed before it is joined.
void V2Mst_CopyTable(platform::db::Connection& source, platform::db::Connection& target, const QString& table,
                     bool trimParts = false);

// Converts `V2FileName` into the master of `kind`, whose database is
// `V3FileName` (kinds 1 and 2: "Q80_" + the new name; kinds 3 to 6:
// MstDatabaseOf(kind)). 0 when the master was
// replaced; 1 when the user declined, the kind or the file was refused, or
// the conversion failed (the master unchanged), after its message.
std::uint8_t Main2M(app::AppState& s, const QString& V2FileName, const QString& V3FileName, int kind);

// Main2M for `version` 2, and for version 1 (Frm_Ver1_T::Main1M): the
// window "Ver.1マスタ変換", the kinds 1 to 5 (version 1 has no cost-item
// settings master), the same tables and steps.
std::uint8_t MstConvert(app::AppState& s, const QString& V2FileName, const QString& V3FileName, int kind, int version);

// The finish list `O_仕上ﾘｽﾄB1` of the finish-list file `target` appended
// from the old lines `仕上ﾘｽﾄF下位` of `source` (split code columns joined,
// each part trimmed), ordered by part code, finish code and running number:
// items numbered at each change of part or finish code, the head line ruled
// and carrying the list codes, cost-item symbols turned into codes through
// `科目記号` of `symbols`, material and spec names taken from `材料名称` and
// `摘要名称` of the name master `names` (the old name where it has none),
// the transfer cost item from its letter, the detail code in all 36 detail
// columns. Inside the caller's transaction; throws platform::Error naming
// the row.
void SetSLTWorkV1V2(platform::db::Connection& source, platform::db::Connection& target, platform::db::Connection& names,
                    platform::db::Connection& symbols);

// The project's finish list replaced by the reference lines
// `仕上ﾘｽﾄF下位参照用` of the Ver.2 work copy `source`: `O_仕上ﾘｽﾄB1` and
// `O_仕上ﾘｽﾄB2` emptied first, then the lines numbered as above with the
// codes, the transfer cost item and the display names (`表示用仕上名称`,
// `表示用規格名称`) as they stand, five blanks and branch 0 in the detail
// columns, `改行数` 0 and the edit marks empty. Inside the caller's
// transaction; a source without the table throws after the emptying.
void V2Trans_SiageListFile(platform::db::Connection& source, platform::db::Connection& project);

// The split-code text of the finish-list master's upper table: "wk仕上上位.txt"
// in `folder` (and "wk仕上下位.txt" made empty beside it), one line a row of
// `仕上ｺｰﾄﾞF上位` of `source` (split codes joined): the part and finish codes
// right-aligned in three, each character a tab-ended field, the part name
// in ten, then both codes together; CR LF, Shift-JIS. Answers the rows.
int V2SList_UpperText(platform::db::Connection& source, const QString& folder);

// The split-code text of the lower table: "wk仕上下位.txt" in `folder` (made
// empty first), one line a row of `仕上ﾘｽﾄF下位` of `source` with the part
// code `partCode` and the finish code `finishCode` (compared right-aligned
// in three; both blank: no line). Every code right-aligned in its width,
// each character a tab-ended field (the name and transfer cost items,
// detail code 4, documents mark 1, summary code 2, the spec class and code,
// unit code 1, conversion factor 6, breakdown quantity 5); a blank name 10
// blanks. NameFields: each name one field and the unit name (4 blanks when
// blank) after the last tab; CharFields: each name's first ten characters
// ten fields, no unit name. CR LF, Shift-JIS. Answers the rows.
enum class LowerTextNames { NameFields = 0, CharFields = 1 };
int V2SList_LowerText(platform::db::Connection& source, LowerTextNames mode, const QString& folder,
                      const QString& partCode, const QString& finishCode);

// The finish-list master `finishList` written in the split-code form into a
// new file "BT" + the file name of `givenFile` in `folder`, in this system's
// file format: `仕上ｺｰﾄﾞF上位` with the part and finish codes right-aligned in
// three, whole and as their split columns, the part name right-aligned in
// ten; `仕上ﾘｽﾄF下位` with the codes whole, the name and transfer cost items,
// spec class and code (3), summary code (2), conversion factor and
// breakdown quantity (5) and detail code (4) as split columns only, the
// names whole (blank: 10 blanks), the unit code whole (blank: one blank).
// The file is written under a work name and put in place whole; a failure
// throws and leaves no file. Answers the file's path.
QString V2SList_ByteFile(platform::db::Connection& finishList, const QString& givenFile, const QString& folder);

// `table` given the three standard inside/outside names ("001" 外部,
// "002" 内部, "003" 雑 under ｺｰﾄﾞ分類 "A", 分類1 "00", 分類2 "000") in place
// of its rows, inside the caller's transaction.
void NaigaiMei_Add(platform::db::Connection& target, const QString& table);

// The message of a kind that is not converted.
QString MstKindRefusedText();

} // namespace Frm_Ver2_T

namespace Frm_Ver1_T {

// The master conversion of a Ver.1 master file (Frm_Ver2_T::MstConvert
// with version 1).
std::uint8_t Main1M(app::AppState& s, const QString& V1FileName, const QString& V3FileName, int kind);

} // namespace Frm_Ver1_T
