#pragma once
// The source-room checks of the open room: a room that repeats the lines of
// a source room (元の部屋) counts formulas written for that room, which can
// name what the open room lacks: a room value that is 0, a memory symbol, a
// shot outline or a shot side, a dimension of an automatic formula. Each
// finding becomes a row "元の部屋エラー" (no row number) of the formula
// error list; no data changes.
#include "takeoff/roomcalc/heya_cal.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace calc {

// True when `symbol` occurs in `formula` with neither neighbour a digit, a
// letter A-Z/a-z, "_" or "'".
bool StandsAlone(QStringView formula, QStringView symbol);

// What the checks read besides the context: the open room and its memory grid.
struct MotoHeyaChkRoom {
    double heyaKey1 = 0;
    int category = 0;        // 0 interior, 1 exterior, 2 miscellaneous
    double shotCode = 0;     // the open room's shot outline, 0 none
    int hiroiKbn = 1;        // 1 finish tables, 2 type tables
    bool tatKigoInputX = false;
    QStringList memorySymbols; // trimmed symbols of the memory grid's data rows
};

// The trimmed symbols of column 1 of the memory grid, rows 1 to its last data row.
QStringList MemoryGridSymbols(const platform::GridModel& memory);

// The source room's キー１ as text: the first room whose 部屋ＮＯ is the
// number right-aligned in four characters and whose 階ｺｰﾄﾞ1 is "GG" for an
// exterior or miscellaneous open room, else the floor right-aligned in two.
// Empty when none.
QString Get_MotoHeyaKey(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& roomNo,
                        const QString& floor);
// Each true when the check passes.
bool Chk_MotoHeyaSunpo(platform::db::Connection& db, const D9_Cal::Context& ctx, const MotoHeyaChkRoom& room,
                       const QString& sourceKey);
bool Chk_MotoHeyaMemory(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey,
                        QString& symbol);
bool Chk_MotoHeyaShot(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey);
bool Chk_MotoHeyaShotHen(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey,
                         QString& symbol);
// `shapeType` " " or "1".."7"; a blank type passes.
bool Chk_MotoHeyaJido(platform::db::Connection& db, const D9_Cal::Context& ctx, const MotoHeyaChkRoom& room,
                      QChar shapeType, const QString& sourceKey);

// Runs the checks for the open room and reports each finding through
// ctx.errors (setting ctx.Chk_ErrFound). A failing read ends the checks.
void MotoHeya_Chk(platform::db::Connection& db, D9_Cal::Context& ctx, const MotoHeyaChkRoom& room);

} // namespace calc
