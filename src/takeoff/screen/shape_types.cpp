/*
 * Turns a room's category and shape code into the picture item and the captions of the dimension
 * and quantity panels. shapeCaptions fills in a full default set and then lets the shape code
 * replace or clear entries, so a code without a case keeps the defaults. An index means the same
 * row in title, unit and symbol, and the same quantity in the quantity and ratio arrays.
 */
#include "takeoff/screen/shape_types.h"

namespace takeoff::screen {

namespace {

constexpr int kExterior = 1;

} // namespace

int GetHeyaKeijoPictureItem(int category, int listIndex)
{
    // Exterior indexes 1 to 4 become items 5 to 8, and anything else gives -1 for no item. The
    // other categories map 1 to 3 onto 2 to 4 and fall back to item 1, so they always have one.
    if (category == kExterior)
        return listIndex >= 1 && listIndex <= 4 ? listIndex + 4 : -1;
    return listIndex >= 1 && listIndex <= 3 ? listIndex + 1 : 1;
}

ShapeCaptions shapeCaptions(int shapeCode, int category)
{
    ShapeCaptions c;
    const bool interior = category == 0;
    c.title = {QStringLiteral("部　屋　寸　法"), QStringLiteral("X方向"), QStringLiteral("Y方向"),
               interior ? QString() : QStringLiteral("X増減"), interior ? QString() : QStringLiteral("Y増減"),
               QStringLiteral("天井"), QStringLiteral("巾木"), QStringLiteral("床面積"), QStringLiteral("周長"),
               QStringLiteral("壁巾木減"), QStringLiteral("壁面積")};
    const QString m = QStringLiteral("ｍ"), m2 = QStringLiteral("㎡");
    c.unit = {QString(), m, m, interior ? QString() : m, interior ? QString() : m, m, QStringLiteral("mm"), m2, m, m2, m2};
    c.symbol = {QString(), QStringLiteral("(Ａ)"), QStringLiteral("(Ｂ)"), interior ? QString() : QStringLiteral("(Ｃ)"),
                interior ? QString() : QStringLiteral("(Ｄ)"), QStringLiteral("(Ｅ)"), QStringLiteral("(Ｆ)"),
                QStringLiteral("(Ｓ)"), QStringLiteral("(Ｌ)"), QStringLiteral("(Ｍ)"), QStringLiteral("(Ｎ)")};
    c.quantityCaption = {QStringLiteral("床"), QStringLiteral("巾木"), QStringLiteral("廻縁"), QStringLiteral("天井"),
                         QStringLiteral("壁")};
    c.ratioCaption = {QStringLiteral("床面積当り"), QStringLiteral("周長当り"), QStringLiteral("周長当り"),
                      QStringLiteral("床面積当り"), QStringLiteral("壁面積当り")};
    c.quantityUnit = {m2, m, m, m2, m2};
    c.quantityShown.fill(true);
    c.ratioShown.fill(true);

    // Empties a row but keeps its index, so the rows after it stay in place.
    const auto blank = [&c](int i) { c.title[i].clear(), c.unit[i].clear(), c.symbol[i].clear(); };
    // Shared by the roof shapes: only quantities 0 and 1 stay shown, renamed to roof and
    // perimeter.
    const auto roofRows = [&c] {
        c.quantityCaption[0] = QStringLiteral("屋根");
        c.quantityCaption[1] = QStringLiteral("周長");
        c.ratioCaption[0] = QStringLiteral("屋根面積当り");
        for (int i = 2; i < 5; ++i)
            c.quantityShown[i] = c.ratioShown[i] = false;
        c.wallPerFloorShown = false;
    };
    switch (shapeCode) {
    case 4:
    case 5:
        c.title[0] = QStringLiteral("屋　根　寸　法");
        // Rows 5 and 9 carry the same caption but keep their default units, ｍ here and ㎡ there,
        // which tells the length from the area.
        c.title[5] = QStringLiteral("立上り");
        blank(6);
        c.title[7] = QStringLiteral("屋根面積");
        c.title[9] = QStringLiteral("立上り");
        blank(10);
        roofRows();
        break;
    case 6:
        c.title[0] = QStringLiteral("屋　根　寸　法");
        c.title[3] = QStringLiteral("X方向軒");
        c.title[4] = QStringLiteral("Y方向軒");
        c.title[5] = QStringLiteral("勾配係数");
        c.titleWidthE = 1500;
        // Only the title is cleared, not the whole row: the slope factor takes two boxes, E1 and
        // E2, under the title of row 5.
        c.title[6].clear();
        c.unit[5].clear(), c.unit[6].clear();
        c.symbol[5] = QStringLiteral("(E1)");
        c.symbol[6] = QStringLiteral("(E2)");
        c.title[7] = QStringLiteral("屋根面積");
        blank(9);
        blank(10);
        roofRows();
        c.maxLengthF = 6;
        c.slopeShown = true;
        break;
    case 7:
        c.title[0] = QStringLiteral("外　壁　寸　法");
        c.title[1] = QStringLiteral("壁巾");
        c.title[2] = QStringLiteral("壁高");
        c.title[3] = QStringLiteral("手摺長");
        c.title[4] = QStringLiteral("手摺高");
        blank(5);
        blank(7);
        blank(8);
        // Leaves quantity 4, the wall, as the only one shown.
        for (int i = 0; i < 4; ++i)
            c.quantityShown[i] = c.ratioShown[i] = false;
        c.wallPerFloorShown = false;
        break;
    default:
        break;
    }
    return c;
}

} // namespace takeoff::screen
