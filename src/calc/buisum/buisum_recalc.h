#pragma once
// The evaluation of a room's take-off lines for the summary editors, outside
// the take-off screen: after the user changed rooms or formula lines of a
// calculated summary, the lines of the affected finish items are evaluated
// again and every line and item total is handed to the caller's update
// operations, which replace the calculated rows of those lines.
//
// BuiSum_HeyaReCal evaluates the stored lines of one room over a range of
// items; BuiSum_ShiageReCal evaluates the lines of one item as they stand in
// the quantity dialog's grid. Both take the caller's register table and
// give it back, so that a caller can chain calls over one room and carry
// register values from earlier items to later ones.
#include "takeoff/formula/d9_cal.h"

#include <QString>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace calc {

// The caller's copy of one room row.
struct HeyaD1Rec {
    int siageKbn = 0;             // 仕上区分ｺｰﾄﾞ
    QString floor1;               // 階ｺｰﾄﾞ1: "GG" and "ZZ" rooms have no shape
    QString roomNo;               // 部屋ＮＯ
    QString dimX, dimY;           // 最大寸法Ｘ, 最大寸法Ｙ (A, B in hundredths of a metre)
    QString type;                 // ﾀｲﾌﾟ: blank or "1" .. "7" ("6" the roof)
    QString zogenX, zogenY;       // 増減寸法Ｘ, 増減寸法Ｙ (C, D)
    QString ceiling, skirting;    // 天井 (E), 巾木 (F: millimetres, the rise for "6")
    platform::Currency S, L, M, N;          // 床面積, 周長, 壁面積, 壁巾木影響無
    qint32 key1 = 0;              // キー１
    qint32 shotCode = 0;          // ショットコード: its sides stand in memory formulas
};

// One line handed over.
struct BuiSumLine {
    QString seqNo;
    int siageKbn = 0;
    QString memo, formula, valueDisplay;
    QString symbolDisplay; // what Update_Tbl_Exp leaves in it goes to Update_Tbl_ExpNew
    platform::Currency value;
    int lineNo = 0;        // within the item, from 1
    QString partCode, finishCode, roomNo;
    qint32 key1 = 0, key2 = 0;
};

struct BuiSumTotal {
    QString seqNo;
    int siageKbn = 0;
    double total = 0; // rounded half up to two decimals
    QString partCode, finishCode, roomNo;
    qint32 key1 = 0, key2 = 0;
};

// The update operations of an editor or dialog that receives the results.
class BuiSumTarget {
public:
    virtual ~BuiSumTarget() = default;
    // Update_Tbl_Exp: may change line.symbolDisplay when it takes it by reference.
    virtual void Update_Tbl_Exp(BuiSumLine& line) = 0;
    virtual void Update_Tbl_ExpNew(const BuiSumLine& line) = 0;
    virtual void Update_Tbl_CD9(const BuiSumTotal& total) = 0;
    // The rooms dialog takes copies of the symbol display.
    virtual bool symbolDisplayByReference() const { return true; }
};

// The summary editor, which also receives the item resets (the three
// DelAll operations: this item of this room on every floor).
class BuiSumEditor : public BuiSumTarget {
public:
    virtual void itemReset(int seqNo, const QString& roomNo, const QString& partCode, const QString& finishCode) = 0;
};

// What the evaluation reads besides the room and the lines.
struct BuiSumEnv {
    D9_Cal::Resolver* resolver = nullptr; // automatic formulas, shot sides, fittings
    int kobaiKeta = 2;            // decimals of the roof slope coefficient
    bool tatKigoInputX = false;
};

// Evaluates the stored lines of `room` with firstKey2 ≤ キー２ < endKey2.
// Lines and item totals go to `target`, item resets to `editor`, all only
// with `handOver`. `naigai` 1 exterior; `hiroiKbn` 1 finish, 2 type tables.
// Errors pass to the caller; the register table is then left as it was.
void BuiSum_HeyaReCal(platform::db::Connection& db, BuiSumTarget& target, BuiSumEditor& editor, bool handOver,
                      const HeyaD1Rec& room, qint32 firstKey2, qint32 endKey2, D9_Cal::RegisterTable& registers, int naigai,
                      int hiroiKbn, const BuiSumEnv& env);

// The quantity dialog's grid columns.
namespace suu {
constexpr int Memo = 1, JidoEnzan = 2, Siki = 3, Value = 6, MinusKei = 7, Kei = 8, Key2 = 9, SeqNo = 10;
}

// Evaluates rows firstRow .. lastRow of the quantity dialog's grid for the
// item of partCode / finishCode, writing the line values (column 6) and the
// item totals (column 8 of an item's last row).
void BuiSum_ShiageReCal(platform::db::Connection& db, BuiSumTarget& dialog, bool handOver, const HeyaD1Rec& room,
                        const QString& partCode, const QString& finishCode, platform::GridModel& grid, int firstRow,
                        int lastRow, D9_Cal::RegisterTable& registers, int naigai, int hiroiKbn, qint32 shotCode,
                        const QString& unitCode, const BuiSumEnv& env);

// Sides a to t (elements 1 to 20) of the room's shape row; unchanged when
// there is none.
void Read_HeyaKeijoHen(platform::db::Connection& db, const QString& shapeTable, qint32 key1, double (&sides)[21]);

} // namespace calc
