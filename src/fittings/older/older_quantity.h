#pragma once
// The quantity of a surroundings row of the single-window fittings take-off
// (建具拾い（旧画面）): the row's class, unit, shape letter, sign, own
// width and height, coefficient and count with the body's shape, sizes and
// count give the quantity the screen shows, and the stored columns the
// calculation reads (附属計算式, 附属個所, 附属倍数) that give the same
// value there, so 計算 reaches what the screen showed.
#include <QString>

namespace fittings::older {

// The inputs of one surroundings row as typed (sizes in millimetres).
struct RowInput {
    QString cls;         // 材料区分 "1" .. "6"
    QString unit;        // 単位 code
    QString pattern;     // shape letter A to I (the 形 cell)
    QString sign;        // "-" or blank
    QString width, height;
    QString coefficient; // 係 (the multiplier of the current editor)
    QString count;       // 個所
    // The row's other cells joined (OtherCells): a row whose inputs and
    // other cells are all blank has no quantity.
    QString other;
};

// The class a row is stored with: a row with the sign "-" deducts glass,
// so its class is ガラス ("2") whatever was typed; any other row keeps its own.
QString StoredClass(const RowInput& row);

// The cells of a row besides its inputs that make it a row: its names,
// codes, cost item and summary, and the class where it was typed (一覧).
QString OtherCells(const QString& materialName, const QString& specName, const QString& materialCode,
                   const QString& specCode, const QString& costItem, const QString& summary, const QString& typedClass);

// The body's values of the edit area: its shape (" ", "1", "2", "3"; any
// other text counts as none) and its sizes and count as typed.
struct BodyInput {
    QString shape, count, W, H, A, B;
};

// The decimals of the sizes from 建具寸法小数区分: 0 gives 2, 1 gives 3,
// any other value 0.
int SizeDecimals(int sunpoDecKbn);

// What a row shows in its quantity cells.
struct RowQuantity {
    enum Kind { Empty, Error, Number, Unchanged } kind = Empty;
    double value = 0;
    // "" / "E" / "#######0.00" (99999999.00 for a letter outside A to I).
    QString text() const;
    bool storable() const { return kind == Empty || (kind == Number && value != 99999999.0); }
};

// Calc_MawariSuu: the quantity of one row. `countOnly` is true when the
// unit's 内訳数量連動区分 is "0" (the quantity is the count factor).
RowQuantity Calc_MawariSuu(const RowInput& row, const BodyInput& body, bool countOnly, int d);

// The stored columns of a row that give its quantity in the calculation:
// the formula over the body's W, H, A and B (own sizes as numbers), the
// coefficient as 附属個所 (normalised as the multiplier column keeps it)
// and the count factor as 附属倍数. A row with a negative sign gets a
// formula that subtracts from 0, so the flattening keeps its cost item.
struct StoredQuantity {
    QString formula, count, multiplier;
};
StoredQuantity StoredOf(const RowInput& row, const BodyInput& body, bool countOnly, int d);

} // namespace fittings::older
