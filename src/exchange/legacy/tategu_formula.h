#pragma once
// The rebuild of fittings copied from the older data: fitting bodies and
// their accessories described by raw sizes, signs, coefficients and shape
// letters become shape codes, formulas in W, H, A and B, multipliers and
// specification names that carry the size. The formula texts are worked out
// here without a database (the fuzz target takes them alone); the passes
// over a project are in tategu_rebuild.h.
#include <QString>

namespace modVer3Conv {

// The current shape code of a body's older code (trimmed): "1" -> "1",
// "2" -> "5", "3" -> "9", anything else " ".
QString Tategu_BodyShape(const QString& olderShape);

// The display formula of a body: widths and heights in millimetres as the
// columns hold them (texts, read as numbers; blank or not a number is 0),
// shown in metres rounded half up to `decimals` (2 or 3).
QString Tategu_BodyFormula(const QString& olderShape, const QString& width, const QString& height,
                           const QString& dWidth, const QString& dHeight, int decimals);

// The accessory formula of a material shape letter (trimmed, either case)
// on a body of the older shape code; an unknown letter gives "99999999".
QString Tategu_ShapeFormula(const QString& letter, const QString& olderBodyShape);

// The formula of a plain accessory (no shape, size, sign or coefficient).
QString Tategu_PlainFormula(const QString& olderBodyShape);

// One accessory row before and after the rebuild of its formula, multiplier,
// count and specification name.
struct TateguAccessory {
    QString width, height, sign, factor, shape, materialKind, count, multiplier, formula, specName;
};
struct TateguBody {
    QString olderShape, width, height, count;
};
// `linkKind`: the unit's 内訳数量連動区分 (empty for an unknown unit).
// The older columns (width, height, sign, factor, shape) come back blanked
// to the widths the fittings save writes (6, 6, 1, 2, 1).
TateguAccessory Tategu_Accessory(const TateguAccessory& in, const TateguBody& body, const QString& linkKind);

// A number of a millimetre column as the formulas write it: the shortest
// decimal text ("0.9" for 900 / 1000; "900" for 900).
QString Tategu_NumberText(double v);

} // namespace modVer3Conv
