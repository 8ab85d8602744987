#pragma once
// The formulas of the fittings editor: the automatic area formula of a body
// row (KeisanSikiSet), the area of one fitting and the total area
// (Calc_MensekiShiki, Calc_MensekiSokei), the pattern formulas of the
// length buttons A to I, the multiplier normalisation and the
// recalculation of the surroundings rows (ReCalc_MawariRow). The editor
// implements the store's AreaFormulas and MawariRecalc over these, so the
// batch save and the automatic surroundings reach the same rules.
#include "fittings/store/auto_surroundings.h"
#include "fittings/store/code_names.h"
#include "fittings/store/edit_grids.h"
#include "fittings/store/tategu_io.h"

#include <QString>

namespace fittings::editor {

// A size typed in millimetres in metres: rounded half up to three decimals
// when `threeDecimals`, else two, and written with that many ("900" gives
// "0.90"); empty for a text that is no number.
QString MetreText(const QString& millimetres, bool threeDecimals);

// The automatic area formula of a shape with the sizes in millimetres:
// shapes 1-8 W*H-A*B, 9 and 11 W*(H-B)+A*B, 10 and 12 (W-A)*H+A*B, 13
// W*W*3.14, any other W*H; empty when a size the shape needs is missing.
QString KeisanSiki(const QString& shape, const QString& W, const QString& H, const QString& A, const QString& B,
                   bool threeDecimals);

// The result of an area formula: the raw result ("ERR" when the formula
// fails a check) and the area of one place rounded to 2 decimals.
struct Area {
    QString raw, one;
};
// The automatic formula joined with the manual one ("+" unless the manual
// one starts with "-"), blanks removed, checked and evaluated.
Area Calc_MensekiShiki(const QString& automatic, const QString& manual);
// The total area: raw × count as "#,##0.00"; empty when either is no number.
QString Calc_MensekiSokei(const QString& raw, const QString& count);

// The formula of length pattern `letter` (A to I) for a body of shape
// `shape` (0 to 13); empty when the letter's table does not list the shape.
QString PatternFormula(QChar letter, int shape);
// The shape of a body as the pattern buttons read it: the number at the
// start of the text, 0 for none.
int LeadingShape(const QString& shapeText);

// A multiplier as the surroundings grid keeps it: blank stays blank; two
// points give "1"; a lone point "0.1"; otherwise one decimal, further ones
// cut (1.25 gives 1.2). Above 1000 it is removed (blank, `removed` set).
QString NormaliseMultiplier(const QString& text, bool* removed = nullptr);

// The sizes of a fitting (millimetres as typed) as the surroundings
// formulas take them: metres rounded half up to 2 decimals (3 when
// `threeDecimals`), a size that is no number 0.
struct MawariSizes {
    QString W, H, A, B;
};
MawariSizes MawariSizesOf(const QString& W, const QString& H, const QString& A, const QString& B, bool threeDecimals);
// One surroundings row worked out, the quantity rule of every screen that
// keeps surroundings: the multiplier (倍数) normalised (NormaliseMultiplier;
// `removed` over 1000, then no multiplier); the formula's W, H, A and B
// replaced by the sizes and evaluated (a formula failing a check gives 0);
// the quantity times the multiplier in "0.00", the total times the count
// (個所), or `countWhenBlank` for a blank count, in "0.00". A blank formula
// gives `blank` with empty quantity and total (the count is then emptied).
struct MawariAmounts {
    QString multiplier;
    bool removed = false;
    bool blank = false;
    QString quantity, total;
};
MawariAmounts MawariQuantity(const QString& formula, const QString& multiplier, const QString& count,
                             const MawariSizes& sizes, double countWhenBlank);

// The editor's formulas over its grids.
// SetText_2Lines: a name of more than 32 bytes in (col, row) keeps its first
// 32 (31 where byte 32 would cut a double-byte character); the rest goes
// into (col + 1, row) when that cell is empty and is dropped otherwise.
void SetText_2Lines(platform::GridModel& g, int col, int row);
// The range sum "=n:m" typed as the formula of surroundings row `row`: the
// numeric quantities of rows n to m joined with "+" (empty when none is a
// number). False, nothing changed, for another text, a bound that is not a
// number or n not smaller than m.
bool MawariRangeSum(platform::GridModel& mawari, int row);
// A cost item or summary code left in surroundings row `row` (the editor's
// surroundings grid and the batch entry's share its columns): a cost item
// fills its name and gives the summary column its drop-down list (a plain
// two-character cell where the item has none); a summary picked from the
// list ("01   床") leaves its code, with its name beside it. Other columns:
// nothing.
void MawariCodeLeft(platform::GridModel& mawari, const store::CodeNames& names, int col, int row);
// A cost-item (`width` 3) or summary (2) code as its cell keeps it: the
// first `width` characters of what was typed or picked ("010   建具"),
// right-aligned with leading zeros ("5" gives "005"); "000" a blank,
// nothing typed nothing.
QString CodeCell(const QString& typed, int width);
// The key filter of the symbol column: half-width letters, digits, signs
// and katakana (code-page codes), without blank, "#", ":" and "{" to "~";
// "X" and "x" only when `allowX` (TATKIGO_INPUT_X). As the common key
// filters: 0 accepts the key, anything else refuses it.
int SymbolKey(int code, bool allowX);

class EditorFormulas : public store::AreaFormulas, public store::MawariRecalc {
public:
    EditorFormulas(store::EditGrids& grids, bool threeDecimals) : grids_(grids), three_(threeDecimals) {}

    bool threeDecimals() const { return three_; }
    // KeisanSikiSet: the automatic formula of list row `row` (source 1) or of
    // body grid 1 (any other source) into the displayed-formula box, then the
    // area boxes worked out again.
    void KeisanSikiSet(int source, int row);
    // Calc_MensekiShiki and Calc_MensekiSokei on the boxes.
    void areaBoxes();
    // ReCalc_MawariRow: row `row` of the surroundings grid. Answers false
    // when its multiplier was removed (over 1000).
    bool ReCalc_MawariRow(int row);
    void ReCalc_MawariAll() override;

    // store::AreaFormulas
    QString shownFormula(const platform::GridModel& list, int row) override;
    QString areaOfOne(const QString& shownFormula, const QString& manualFormula) override;

private:
    store::EditGrids& grids_;
    bool three_;
};

} // namespace fittings::editor
