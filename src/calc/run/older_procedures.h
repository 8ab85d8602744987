#pragma once
// Calculation procedures that no command of the program starts, kept as
// operations of their modules: the code and text helpers, the conversion of
// one-character cost-item symbols into cost-item codes, the output order of
// the calculated finish items and the version row of an edited project.
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace platform::db { class Connection; }
namespace calc { class RunProgress; }

namespace maesyori {
// Every blank becomes "0"; a result of "000" is three blanks.
QString Space_ZeroFill(QStringView text);
} // namespace maesyori

namespace Frm_SaimokuSet {
// Trailing blanks removed, every full-width blank as two half-width ones.
QString Sai_RTrimZen(QStringView text);
} // namespace Frm_SaimokuSet

namespace KMOKU_HENKAN {
// Converts the cost-item columns of the work file (O_建物科目A2, the finish
// list, the fittings and the timber lines) whose value begins with a cost-item
// symbol (neither a digit nor a blank) into the symbol's cost-item code, in
// one transaction. The symbols come from 科目記号 of `symbolFile` (default:
// Q80_科目記号.Q80 of the local master folder). "OK" when converted; "NG"
// when the symbol table is empty or missing, or a file or table cannot be
// opened, after a message; the work file is then unchanged.
QString Henkan_Main(const QString& workFile, const QString& symbolFile = {});
} // namespace KMOKU_HENKAN

namespace Calculate {
// 出力順ＮＯ of every calculated finish item (C_仕上拾D9 of the file at
// `file`) from its finish-list line (by 仕上ﾘｽﾄ部位ｺｰﾄﾞ and 仕上ﾘｽﾄ仕上ｺｰﾄﾞ):
// ten digits, "0000100000" when the line has none; items without a line keep
// theirs. Errors are thrown.
void OutputOrder_Set(const QString& file);
// The version row marked edited (チェック計算フラグ 99): a new row with this
// program's version and `now` when there is none. Errors are thrown.
void VersionEdit_Write(platform::db::Connection& project, const QDateTime& now);
// The finish take-off's keys on the project, in one transaction: the rooms
// (O_仕上拾Ｄ１ by キー２) numbered 1, 2, ... in 連番 with their by-part
// edit marks cleared (部位別集計編集ﾌﾗｸﾞ1/2 one blank, 部位別集計編集キー１ 0);
// one running 枝番 over each room and its lines (by キー２, キー３), which
// take the room's 連番 as 連番Ｄ１ and their own キー２ as 連番Ｄ９. Throws
// platform::Error with nothing changed.
void D1D9Key_Create(platform::db::Connection& project, calc::RunProgress& progress);
} // namespace Calculate

namespace SEQ_RENUM {
enum class Kind { Ordinary, Type };
enum class Outcome { Done, Stopped, Failed };
// The older renumbering of one kind of the finish take-off (the rooms
// O_仕上拾Ｄ１ and lines O_仕上拾Ｄ９, or their TYPE twins), in one
// transaction on the project. The rooms in キー２ order, each followed by
// its lines in キー１, キー２, キー３ order, take one running number as 枝番
// and SEQNO; the rooms are numbered 1, 2, ... in 連番 and their by-part edit
// marks cleared (部位別集計編集ﾌﾗｸﾞ1/2 one blank, 部位別集計編集キー１ 0); a
// line takes its room's 連番 as 連番Ｄ１ and its own キー２ as 連番Ｄ９.
// ＳＥＱＮＯＳｕｂ counts the lines that name an item apart, each leaving
// room after it for its further spec lines (O_仕上ﾘｽﾄB2 of its part code,
// finish code and キー３: the pairs of name and code from the second on, up
// to the first empty pair); a line without an item gets Null. The bar runs
// over the rooms and lines; a stop leaves everything as it was (Stopped);
// a failure is shown titled "ｴﾗｰﾒｯｾｰｼﾞ" and leaves everything as it was
// (Failed).
Outcome SeqNoSet_D19Old(platform::db::Connection& project, Kind kind, calc::RunProgress& progress);
} // namespace SEQ_RENUM
