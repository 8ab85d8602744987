#pragma once
// Per-area quantities of a room (floor, skirting, cornice, ceiling, wall sums
// of the item totals whose part code lies in the ranges of 資料数量設定), their
// ratios to the room's floor area, perimeter and wall area, and the roof slope
// coefficient of pitched-roof rooms.
#include "finishlist/siryo_range.h"
#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace D9_Cal {

using platform::Currency;

// The five kinds in the order of every per-area array.
enum SiryoKind { SiryoYuka = 0, SiryoHabaki, SiryoMawaribuchi, SiryoTenjo, SiryoKabe, SiryoKindCount };

// Adds an item total (rounded half up to two decimals first) to the kinds its
// part code belongs to. A blank or non-numeric part code adds nothing.
void Siryo_Add(const finishlist::SiryoRange& range, QStringView buiCode, double total, std::array<Currency, 5>& suryo);

// The five quantities shown under the grid, "####0.00".
std::array<QString, 5> Siryo_Texts(const std::array<Currency, 5>& suryo);

// Sums the item totals (column 計) of a take-off grid into the five
// quantities. `gyokeiSiji` is 行計指示 (each line total rounded before it adds).
std::array<Currency, 5> Siryo_SuryoCal(const platform::GridModel& ss, const finishlist::SiryoRange& range, bool gyokeiSiji);

// The six ratios: floor/S, skirting/L, cornice/L, ceiling/S, wall/M, wall/S.
// A zero or unreadable base leaves its text empty; a ratio above 1 is red,
// except the last one.
struct SiryoAtari {
    std::array<QString, 6> text;
    std::array<bool, 6> red{};
};
// S, L, M are the texts of the room-value labels.
SiryoAtari Disp_SiryoAtari(const std::array<Currency, 5>& suryo, QStringView s, QStringView l, QStringView m);

// Roof slope coefficient √(E² + F²) ÷ E rounded half up to `keta` (2 or 3)
// decimals; 0 when E or F is 0. `text` (when given) receives it in "0.00" or
// "0.000", and is left alone when the result is 0.
Currency Get_KobaiKeisu(Currency e, Currency f, int keta, QString* text = nullptr);

// 2 or 3 from V4_Opt_屋根勾配小数桁 of オプションＶ４; 2 when unreadable.
int Read_KobaiKeta(platform::db::Connection& db);

// Fills an empty project table 自動演算式 with every row of the same table of
// the basic-information database (`basicInfo`, the system's name of that
// database) in one statement. A failure hands its description to `error`
// and leaves the project's table as it was; a filled table is left alone.
void Init_JidoEnzanSiki(platform::db::Connection& db, const QString& basicInfo,
                        const std::function<void(const QString&)>& error = {});

} // namespace D9_Cal
