#pragma once
// Room calculation of the open room: every formula line of the take-off grid
// is evaluated in grid order; each line's value goes into 行計, each item's
// total into 計 on its last row, the document-flagged totals into the five
// per-area quantities, the memory formulas are evaluated into the memory
// grid, and each finding becomes a row of the formula error list while
// reporting (ctx.Chk_ErrMode) is on.
#include "takeoff/roomcalc/memory_cal.h"
#include "takeoff/roomcalc/siryo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>

namespace platform { class GridModel; }
namespace platform::db { class Connection; class Recordset; }

namespace D9_Cal {

// What the calculation reads of the screen besides the two grids.
struct OpenRoom {
    RoomScreen header;           // dimensions, shape type, room values, sides
    int category = 0;            // F_F1: 0 interior, 1 exterior, 2 miscellaneous
    QString motoKai, motoNo;     // source floor and room number of the header, trimmed
    double heyaKey1 = 0;         // D9_HeyaKey1: キー１ of the open room
    double shotCode = 0;         // 0: no shot outline
    bool hasPillars = false;     // the room has pillar rows
    int editionCode = 0;         // 7: the automatic formula already stands in the formula cell
    bool tatKigoInputX = false;  // X may be part of fitting symbols
    bool zogenChkFlg = false;    // the shell's formula check switch
};

// Project options the calculation reads.
struct HeyaCalOptions {
    bool gyokeiSiji = false;     // 行計指示 of オプションＶ２
    std::uint8_t tateguKaiko = 0;// 建具開口指示
    std::uint8_t kigoDsp = 0;    // Opt_10
    finishlist::SiryoRange range = finishlist::SiryoRange::defaults();
    // False when only the line values and item totals are wanted (an
    // import's stored totals): the 資料 quantities are not worked out, they
    // stay zero and their labels empty.
    bool siryo = true;
};

// 行計指示, 建具開口指示 and Opt_10 of オプションＶ２ and the part-code ranges
// of 資料数量設定; an unreadable option keeps its default (0).
HeyaCalOptions Read_HeyaCalOptions(platform::db::Connection& db,
                                   const std::function<void(const QString&)>& notice = {});

// The fitting symbols of the finish and type take-off for the live formula
// checks: every 建具記号 as stored, in symbol order, and per trimmed symbol
// the trimmed 建具形状, 本体増減巾 and 本体増減高さ of its first row.
struct TateguKigoTable {
    QStringList TateguKigo_List;
    QHash<QString, QString> TateguKeijo_Map, TateguZogenW_Map, TateguZogenH_Map;
};
// The fitting bodies of the project, ordinary and type: one row for each
// distinct (建具記号, 本体増減巾, 本体増減高さ, 建具形状), in that column
// order and sorted by it; symbols are told apart by case and width. Errors
// are thrown.
std::unique_ptr<platform::db::Recordset> TateguKigo_Query(platform::db::Connection& db);
// Empty when both tables are empty or the read fails.
TateguKigoTable TateguKigo_Read(platform::db::Connection& db);

// The arguments of the line checks of the proof-check services.
struct LineCheckArgs {
    int row = 0;
    QString errorRow;
    QString buiCode, siageCode, autoCode;
    QString formula;           // normalised
    QString shapeCode;         // " " or "1".."7"
    QString headAutoCode;
    int hiroiKbn = 1;
    std::uint8_t (*checkTable)[26] = nullptr; // registers defined by earlier lines
};

// Services of the neighbouring modules; the defaults do nothing (no
// expansion, no further line checks, no source room).
class HeyaCalServices {
public:
    virtual ~HeyaCalServices() = default;
    // Shot-side symbols into lengths; false when that fails.
    virtual bool expandShot(QStringView formula, QString& out) { out = formula.toString(); return true; }
    // Pillar symbols of the open room into perimeters; false when that fails.
    virtual bool expandPillars(QStringView formula, QString& out) { out = formula.toString(); return true; }
    // Normalisation of the multiplication marks of a trimmed formula.
    virtual QString expMulMarkConv(QStringView formula) { return formula.toString(); }
    // The automatic-code, character, symbol, bracket and register checks;
    // true when one fails (they report their own rows).
    virtual bool lineChecks(Context&, const LineCheckArgs&) { return false; }
    // Rebuilds the fitting symbol table before the lines and empties it after.
    virtual void tateguKigoRead() {}
    virtual void tateguKigoClear() {}
    // Adds the source rooms' document-flagged item totals.
    virtual void motoHeyaD9Cal(Context&, const QString&, const QString&, int, std::array<Currency, 5>&) {}
    // Source-room checks when a room is being left (the open room and its
    // memory grid).
    virtual void motoHeyaChk(Context&, const OpenRoom&, const platform::GridModel&) {}
};

struct HeyaCalResult {
    std::array<Currency, 5> siryo{};  // D9_Cal.Siryo_Suryo
    std::array<QString, 5> labels;   // Lbl_TY, Lbl_TH, Lbl_TM, Lbl_TT, Lbl_TK
};

// The first step of D9_HeyaCal on its own: the context prepared for the
// open room (kind, key, dimensions, sides) and its memory formulas
// evaluated into the memory grid. The screen runs it when a memory formula
// is typed, so that its value shows before the room is recalculated.
void D9_MemoryCal(Context& ctx, MemorySiki& siki, platform::GridModel& memory, const OpenRoom& room,
                  const HeyaCalOptions& options, int hiroiKbn, HeyaCalServices& services);

// Evaluates the open room. `ss` is the take-off grid, `memory` the memory
// grid; ctx carries the resolver, the error reporter and Chk_ErrMode.
HeyaCalResult D9_HeyaCal(Context& ctx, MemorySiki& siki, platform::GridModel& ss, platform::GridModel& memory,
                         const OpenRoom& room, const HeyaCalOptions& options, int hiroiKbn,
                         HeyaCalServices& services);

// The inside/outside kind of the fitting lookup for a room category (0
// interior, 1 exterior, 2 miscellaneous): "0", "1" or " ".
QString Tategu_NaigaiOf(int category);
// The category of a stored room by its floor code 階ｺｰﾄﾞ1: "GG" exterior (1),
// "ZZ" miscellaneous (2), any other interior (0).
int RoomCategoryOf(QStringView floorCode);

// The automatic formula of a shape type and a code through the resolver.
QString Get_JidoEnzanSiki(Context& ctx, QChar shapeType, QStringView code);

} // namespace D9_Cal
