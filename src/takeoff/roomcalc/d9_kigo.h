#pragma once
// Checks that read a formula symbol by symbol without evaluating it: room
// symbols whose value is 0, memory symbols without a valid memory formula,
// fitting symbols only added or subtracted in a minus-finish item, and
// fitting symbols that are registered nowhere. Each answers a truth value and
// leaves the message to its caller, except where noted.
#include "takeoff/formula/d9_cal.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace D9_Cal {

// The symbol that starts at the 1-based position `start` of `text`: letters,
// digits, "'", "_", "." and ":"; X and x end it unless fitting symbols may
// contain X (`tatKigoInputX`). Empty when no symbol starts there.
QString Get_SikiKigo(int start, QStringView text, bool tatKigoInputX);

// "AA" … "ZZ" (676 texts, first letter major).
const QStringList& Set_RegKigoList();
// "aa" … "hr" (200 shot sides), then "ma" … "mj" (10 pillars).
const QStringList& Set_ShotKigoList();
// Column 1 of every row of a fittings grid, at indices 1 to the row count
// (index 0 empty).
QStringList Get_SpreadCol1List(const platform::GridModel& grid);
// True when the first character is a letter A-Z or a-z.
bool IsEijiText(QStringView text);

// True when a room symbol (A-F, S, L, M, N, a-t) whose value in the context is
// 0 stands alone in the formula; reports the first one (row `errorRow`) while
// ctx.Chk_ErrMode is on.
bool Chk_ZeroSunpoKigo(Context& ctx, QStringView formula, QStringView errorRow);
// True when a memory symbol whose memory formula is missing or faulty (status
// row of Memory_Kei not 0) stands alone in the formula. Reports nothing.
bool Chk_MemoryErrKigo(const Context& ctx, QStringView formula);

// True when one of rows 1 to `lastRow` of the take-off grid has a formula
// that contains "=" and `name`.
bool Find_RegDefLine(const platform::GridModel& ss, QStringView name, int lastRow);
// False when a fitting symbol of the minus-finish formula (as typed) is
// multiplied, divided or put in brackets. `lastRow` is the last row of its item.
bool Chk_TateguKigoMulDiv(const platform::GridModel& ss, QStringView formula, int lastRow, bool tatKigoInputX);
// False, with the symbol, when the (stored) formula uses a fitting symbol
// that is in neither list (both lists from index 1).
bool Find_NoTateguKigo(QStringView formula, const QStringList& screenList, const QStringList& tableList,
                       QString& symbol, bool tatKigoInputX);

// The distinct fitting symbols (建具記号) of a fittings table, at indices 1 to
// n (index 0 empty); the table is O_建具拾１ or O_建具拾1TYPE. A failing read
// leaves the list as far as it was filled.
QStringList Get_TateguKigouArr(platform::db::Connection& db, const QString& table);

// A warning box: icon, title and text.
struct WarningBox {
    QString title;
    QString text;
};
// Checks every stored formula of the finish and type take-off against the
// fitting symbols of the grid and of its table; on the first unregistered
// one `warn` gets "増減式エラー" / "増減式に使用している建具記号…" and the
// answer is false.
bool Chk_SikiTateguKigo(platform::db::Connection& db, const platform::GridModel& fittingsGrid, const QString& table,
                        bool tatKigoInputX, const std::function<void(const WarningBox&)>& warn);

} // namespace D9_Cal
