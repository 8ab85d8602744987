#pragma once
// Formula helpers of the finish take-off: the slope panel of exterior and
// miscellaneous rooms, writing the panel's values into an automatic formula,
// expanding shot-side and pillar symbols into their lengths, and resolving a
// memory reference ("#" part code "#" finish code) into the item totals it
// names.
#include "platform/value.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace platform { class GridArray; }
namespace platform::db { class Connection; }

namespace takeoff {

// The texts of the panel's six boxes A to F and of the slope coefficient box.
struct KobaiPanel {
    QString Txt_A, Txt_B, Txt_C, Txt_D, Txt_E, Txt_F;
    QString imKobai;
};

// What the panel shows after a calculation; empty texts for what the shape
// type does not have.
struct KobaiResult {
    QString Lbl_HYM;     // area "#####0.00"
    QString Lbl_HST;     // perimeter "###0.00"
    QString Lbl_HKM[2];  // net and gross wall area "###0.00"
    QString imKobai;     // slope coefficient (shape type 6)
    bool drawTriangle = false; // shape type 6: the slope triangle is to be drawn
};

// Works out area, perimeter and wall areas of the shape type (0 to 7) from
// the panel. `category` 0 (interior room) does nothing; A and B that are no
// numbers leave every result empty. `kobaiKeta` is the slope decimals.
KobaiResult Calc_Kobai(const KobaiPanel& panel, int shapeType, int category, int kobaiKeta);

// The slope triangle in a picture of width × height: the left corner's x, the
// top's y, the right edge W and the base H (all in the picture's units).
struct KobaiTriangle { int left = 0, top = 0, right = 0, bottom = 0; bool empty = true; };
KobaiTriangle Draw_KobaiTriangle(int width, int height, double e, double f);

// The formula with the panel's values written in (A to D, E or the slope
// coefficient for shape type 6, F as mm/1000 or "-F" removed), trimmed.
QString Repl_KobaiVars(QStringView formula, int shapeType, const KobaiPanel& panel);

// One symbol and its length.
struct KigoLength {
    QString kigo;
    double length = 0;
};
// An unsaved pillar row of the room shape being edited (Hashira_Buf entries
// 1 to n; the list being empty stands for "no rows").
struct HashiraBufRow {
    QString edaban, kigo, x, y, menseki, syucho;
};

// The symbols of a shot outline (O_ショット座標 by shot code) or, with
// `pillar`, of the pillars of a room (O_柱型 / O_柱型TYPE by 柱型キー１),
// with the unsaved pillar rows (the symbol and the perimeter of each) taken
// instead when there are any and the stored rows give nothing or, for the
// pillars, no more rows than the unsaved ones. False when no symbols are
// available.
bool Load_KigoLengths(platform::db::Connection& db, double shotCode, double pillarKey, bool pillar, int kind,
                      const std::vector<HashiraBufRow>& hashiraBuf, std::vector<KigoLength>& out);

// The length of side or pillar symbol `name` of stored room `roomKey`
// (キー１ of the finish rooms, or of the type rooms with `kind` 2): a side of
// its shot outline when it has one, else the perimeter of its pillar; 0 when
// the room has neither. The value a formula of that room gives the symbol.
double Stored_KigoLength(platform::db::Connection& db, double roomKey, int kind, QStringView name);

// Replaces the two-letter side symbols of the formula by their lengths from
// `symbols`. False, with `result` = the formula, when an unknown two-letter
// symbol stands between operators. `tatKigoInputX`: X may be part of fitting
// symbols (then X is no multiplication sign).
bool Expand_KigoLength(QStringView formula, const std::vector<KigoLength>& symbols, bool tatKigoInputX,
                       QString& result);
// The same with the symbols read from the database (false when none).
bool Expand_KigoLength(platform::db::Connection& db, double shotCode, QStringView formula, QString& result,
                       double pillarKey, bool pillar, int kind, const std::vector<HashiraBufRow>& hashiraBuf,
                       bool tatKigoInputX);

// Memory reference of row `refRow` (its formula `refText`): sums column 30 of
// the source rows 1 to `lastRowBefore` whose item key (columns 1 and 3) is the
// reference's, writes the sum (or "エラー" for 0) into column 28 of the
// target's reference row and refreshes the item total from row
// lastRowBefore + 1 on. False when the arrays differ in size or are empty.
bool Get_MemoryRefValue(const platform::GridArray& source, platform::GridArray& target, int lastRowBefore,
                        int refRow, QStringView refText);

} // namespace takeoff
