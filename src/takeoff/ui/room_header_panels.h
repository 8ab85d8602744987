#pragma once
// The parts of the room header that the take-off screen and the reference
// take-off lay out alike: the small builders of its labels and one-row
// grids, the dimension and area block (Frame8) with its captions by shape
// type, and the room-data quantities with their ratios (FrameS_0).
#include <QString>
#include <array>
#include <functional>

class QColor;
class QGridLayout;
class QLabel;
class QWidget;

namespace platform { class GridModel; class GridView; }
namespace takeoff::screen { struct OpenRoom; struct ShapeCaptions; }

namespace takeoff::ui {

QLabel* headerLabel(QWidget* owner, const QString& text, const QString& name = {});
// A value shown right-aligned in a sunken frame.
QLabel* headerValue(QWidget* owner, const QString& name, int width);
// A one-row header grid over `model`, without scroll bars.
platform::GridView* headerRowGrid(QWidget* owner, platform::GridModel& model, const QString& name);
// A one-row grid made as wide as its shown columns.
void fitHeaderGridWidth(platform::GridView* v);
// The base and window colour of a box.
void setHeaderBack(QWidget* w, const QColor& c);

// The header panel Picture1 with its grid layout, and on its first row the
// title imTitleGZ, the input mode Lbl_IMode and the display mode
// Lbl_DspMode across `columns` columns.
struct HeaderFrame {
    QWidget* picture1 = nullptr;
    QGridLayout* grid = nullptr;
    QLabel* title = nullptr;
    QLabel* inputMode = nullptr;
    QLabel* displayMode = nullptr;
    void build(QWidget* owner, const QString& inputMark, const QString& displayText, int columns);
};

// Frame8: the title row, the boxes A to F on the left and the areas S, L,
// M, N on the right, each with its title, symbol and unit, and SEQ with
// Lbl_SEQNO. `box(panel, i, name)` makes box i (0 to 5 the dimensions, 6 to
// 9 the areas).
struct DimensionPanel {
    QWidget* panel = nullptr;
    std::array<QLabel*, 11> titles{};
    std::array<QLabel*, 11> symbols{};
    std::array<QLabel*, 11> units{};
    QLabel* seqNo = nullptr;
    void build(QWidget* owner, const std::function<QWidget*(QWidget* panel, int i, const QString& name)>& box);
    void applyCaptions(const screen::ShapeCaptions& c);
};

// FrameS_0: the five room-data quantities with captions and units, their
// ratios and the wall per floor area.
struct QuantityPanel {
    QWidget* panel = nullptr;
    std::array<QLabel*, 5> captions{};
    std::array<QLabel*, 5> values{};
    std::array<QLabel*, 5> units{};
    std::array<QLabel*, 5> ratioCaptions{};
    std::array<QLabel*, 6> ratios{};
    QLabel* wallPerFloorCaption = nullptr;
    void build(QWidget* owner);
    void applyCaptions(const screen::ShapeCaptions& c);
    // The room's quantities and ratios; a ratio above 1, or one the
    // calculation marked, in red (the wall per floor area never).
    void show(const screen::OpenRoom& room, const std::array<bool, 6>& ratioRed);
};

} // namespace takeoff::ui
