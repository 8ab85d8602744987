#pragma once
// The shape type list of the take-off header (`Cmb_Type`): the pictures of
// the types and the captions of the dimension, area and
// quantity boxes for a type.
#include <QString>
#include <QStringList>
#include <array>

namespace takeoff::screen {

// GetHeyaKeijoPictureItem: the picture number (1 to 8) of a list entry, -1
// for none. (The entries and codes of the list are in record.h.)
int GetHeyaKeijoPictureItem(int category, int listIndex);

// Captions of the header boxes for a shape type (the click handler of the
// list). Index 0 of `title` is the frame title; 1 to 10 are the titles of
// A to F and S, L, M, N; `unit` and `symbol` likewise 1 to 10. An empty caption hides nothing by itself; the
// visibility of the quantity rows is in `quantityShown` and `ratioShown`.
struct ShapeCaptions {
    std::array<QString, 11> title;
    std::array<QString, 11> unit;
    std::array<QString, 11> symbol;
    // The quantity part: captions of the five rows (床, 巾木, 廻縁, 天井, 壁)
    // and their per-area captions; the sixth ratio (壁 per floor area).
    std::array<QString, 5> quantityCaption;
    std::array<QString, 5> ratioCaption;
    std::array<QString, 5> quantityUnit;
    std::array<bool, 5> quantityShown{};  // caption, unit and quantity box
    std::array<bool, 5> ratioShown{};     // per-area caption and box
    bool wallPerFloorShown = true;        // Label1 32 and Lbl_TK3
    int maxLengthF = 3;                   // Txt_F
    bool slopeShown = false;              // the slope parts of a pitched roof
    int titleWidthE = 675;                // Lbl_Title 5 width (twips)
};
ShapeCaptions shapeCaptions(int shapeCode, int category);

} // namespace takeoff::screen
