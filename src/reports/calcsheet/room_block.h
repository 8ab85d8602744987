#pragma once
// The room-shape block of the finish calculation sheet: on the first page of
// a room, above its header, the room's outline drawn to scale with the
// letters a to t of its sides, the side lengths under "部屋寸法", the floor
// area as a formula after "面積 S = " with what is not deducted, the voids
// and pillars with their perimeters, and up to ten memory formulas with
// their comments under "ﾒﾓﾘ式". A room with a shot outline shows the
// outline's drawing and the lengths of its sides instead.
//
// Everything drawn and printed comes from the room's one geometry
// (takeoff::shape::calc and outline of the shape the room row holds): the
// letters, lengths and the area the block prints are those the take-off
// screen shows and the calculation stored.
//
// The workbook gets the same content as 14 text rows.
#include "platform/report/layout.h"
#include "platform/value.h"
#include "reports/calcsheet/sheet_model.h"
#include "takeoff/shape/heya_shape.h"

#include <QLineF>
#include <QPolygonF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace platform::db {
class Connection;
}
namespace platform::drawing {
class Scene;
}

namespace PrintP_ShiageK {

// The shape of a room row (the room's columns by name): the extent from
// `最大寸法Ｘ`/`最大寸法Ｙ`, the kinds and sizes of the eight places rounded
// to two decimals, `控除区分`. Exterior ("GG") and miscellaneous ("ZZ")
// rooms keep their extent and have no cuts. A row of the old format
// (`新旧フラグ` 0) held the straight parts of a side with a middle recess in
// the corner sizes of that side: those corners become plain.
takeoff::shape::Shape BlockShape(const SheetRoom& room);

// The frame of the drawing in twips of the block: top left (270, 540), the
// longer extent 1800 twips, the shorter in the room's proportion; square
// without an extent.
QRectF BlockFrame(double X, double Y);

// Where a side's letter stands, in twips of the block: the centre of its
// label box, moved off a vertical or slanted side to the room's side of the
// line by kLetterInset, so that the line does not run through the letter (a
// horizontal side's box already stands beside its line).
inline constexpr double kLetterInset = 90;
QPointF LetterCentre(const QRectF& box, const QLineF& side);

// A pillar or void row of the room (`O_柱型`, `O_柱型TYPE` for types).
struct BlockPillar {
    QString kigo, x, y; // x and y as stored (hundredths)
    platform::Currency area, length;
};
std::vector<BlockPillar> ReadPillars(platform::db::Connection& work, int typeKbn, qint64 roomKey);

// The pillar texts of a room: the deducted terms with their sum and what is
// not deducted, the perimeters; the sum deducted; the shape's deduction list
// closed.
struct PillarTexts {
    QString areas, perimeters;
    platform::Currency sum;
};
PillarTexts HashiraText(const std::vector<BlockPillar>& pillars, int koujoKbn, QString& list);

// The area texts of a worked-out room: the formula line after "面積 S = "
// and the parts not deducted.
struct AreaTexts {
    QString formula, notDeducted;
    PillarTexts pillars;
};
// `result` is calc() of BlockShape with the deducted pillar area.
AreaTexts MakeSetSideArea(const takeoff::shape::Result& result, const SheetRoom& room,
                          const std::vector<BlockPillar>& pillars, int kobaiKeta);
// The wrapped text of the parts not deducted: "  [欠除なし:...]", empty for none.
QString WrapNotDeducted(const QString& text);
// The letter of side n (from 1): "a" … "t".
QString ret_LineName(int index);

// One memory formula of the room (codes 1 to 10).
struct BlockMemo {
    QString formula, comment;
};

// The content of one room's block.
struct RoomBlock {
    bool shot = false;
    bool exterior = false; // floor "GG": no outline, letters or lengths
    bool drawn = false;    // a shaped room with an outline
    takeoff::shape::Result result;
    QPolygonF outline; // in twips of the block
    struct Letter {
        QString text;
        QPointF centre;
    };
    std::vector<Letter> letters;
    std::array<QString, 60> lengths; // lblSun1 to lblSun60
    QString area;                    // after "面積 S = "
    QString notDeducted;             // wrapped
    AreaTexts texts;
    std::array<BlockMemo, 10> memos;
    // A shot room's drawing, in twips of its picture box.
    std::vector<platform::report::Shape> shotShapes;
    std::vector<platform::report::PictureText> shotTexts;
    std::vector<QString> shotLengths; // "aa = 12.50" in side order
};

// The shot drawing as picture shapes and texts in a box of `size` twips:
// lines and polylines as paths, arcs as polylines, texts at their points.
void SceneToPicture(const platform::drawing::Scene& scene, QSizeF size, std::vector<platform::report::Shape>& shapes,
                    std::vector<platform::report::PictureText>& texts);

// The blocks of a run: decides which room gets one and builds it from the
// work file (pillars, memory formulas, shot outlines), once per room.
class RoomBlocks : public ShapeBlock {
public:
    RoomBlocks(platform::db::Connection& work, const SheetData& data, int typeKbn, const SheetOptions& o);
    // The workbook's pages: 25 line rows and 10 units under a block.
    void setExcel(bool excel) { excel_ = excel; }
    bool shown(const SheetRoom& room, const SheetOptions& o) const override;
    int lineMax() const override { return excel_ ? 25 : kLineMaxUnderShape; }
    int unitsTaken() const override { return excel_ ? 10 : 12; }
    // The block of room `index` of the run's data. Read errors leave the
    // part concerned out.
    const RoomBlock& block(int index);

private:
    RoomBlock make(const SheetRoom& room);
    platform::db::Connection& work_;
    const SheetData& data_;
    int typeKbn_;
    int kobaiKeta_;
    bool excel_ = false;
    std::map<int, RoomBlock> made_;
};

// The block in the page header of apPrintPSiageK.
inline constexpr int kBlockTop = 360;     // below the page title
inline constexpr int kBlockHeight = 3150; // the room header moves down by this
// Adds the block's controls (hidden) to the page header being built.
void AddBlockControls(platform::report::LayoutBuilder& b);
// Shows the block of a page, or hides it; moves the room header below it and
// sets the page header's height.
class BlockPlacer {
public:
    void place(platform::report::Layout& l, platform::report::Section& header, const RoomBlock* block);

private:
    struct Base {
        QString name;
        int top, y1, y2;
    };
    std::vector<Base> base_;
    int baseHeight_ = 0;
    bool captured_ = false;
};

// The workbook rows of a block: 14 rows of 24 cells, the text in column 2
// (C) and the memory formulas' right halves in 13, comments in 9 and 20.
std::array<std::array<QString, 24>, 14> ExcelBlockRows(const RoomBlock& block);
inline constexpr int kExcelBlockRows14 = 14;

} // namespace PrintP_ShiageK
