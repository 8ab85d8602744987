#pragma once
// The room shape editor `Data_D9_HeyaShape` (部屋形状設定): the room's X, Y,
// ceiling and skirting heights, the form of each corner and mid-side
// position with its dimensions, the pillar and void grid (中抜き設定), the
// deduction options and the drawing of the outline with its sides a … t.
//
// It edits a copy of the open room's shape: 登録実行 hands the shape, the
// pillar rows and the deduction kind to its host (the take-off screen),
// which keeps them in the open room until the room is saved; キャンセル and a
// close by the window frame drop the copy.
#include "takeoff/shape/heya_shape.h"
#include "takeoff/shape/heya_shape_edit.h"

#include <QWidget>
#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app { class OpenProject; }
namespace platform { class GridView; }

namespace takeoff::ui {

class ShapePicture;

// What a register hands back.
struct HeyaShapeResult {
    shape::Shape shape;          // X, Y, cut-outs (worked out) and deduction kind
    double ceiling = 0;          // metres, 0 when the box is empty
    double skirting = 0;         // millimetres, 0 when the box is empty
    shape::PillarRows pillars;
    bool removeShot = false;     // the user agreed to drop the room's shot outline
};

// The side of the take-off screen the editor talks to.
class HeyaShapeHost {
public:
    virtual ~HeyaShapeHost() = default;
    virtual void takeShape(const HeyaShapeResult& result) = 0;
    // The editor closed (after a register or not).
    virtual void shapeEditorClosed() = 0;
};

// What the editor opens on.
struct HeyaShapeInput {
    double X = 0, Y = 0, ceiling = 0, skirting = 0;
    long long shotCode = 0;
    int kind = 1;                 // 1 finish, 2 type take-off
    shape::Shape shape;           // cut-outs and deduction kind of the open room
    std::vector<takeoff::HashiraBufRow> tableRows;  // the room's stored pillar rows
    std::vector<takeoff::HashiraBufRow> bufRows;    // the open room's rows
    bool bufMarked = false;
};

// The selector: a small plan with one click area per position, showing the
// chosen form of each.
class HeyaShapeSelector : public QWidget {
    Q_OBJECT
public:
    explicit HeyaShapeSelector(QWidget* parent = nullptr);
    void setStates(const std::array<int, shape::PositionCount>& states);
    QSize sizeHint() const override { return {180, 180}; }
    // The area (0 … 7) under a point, -1 for none.
    int areaAt(QPointF p) const;

signals:
    void areaClicked(int area);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::array<int, shape::PositionCount> states_{};
};

class Data_D9_HeyaShape : public QWidget {
    Q_OBJECT
public:
    Data_D9_HeyaShape(HeyaShapeHost& host, QWidget* parent = nullptr);
    ~Data_D9_HeyaShape() override;

    void Display(const HeyaShapeInput& in);
    // When the shape is drawn: at the opening of the editor (Opening: a shape
    // whose X or Y is not above 0 is not validated) or on request (Check).
    enum class ShapeDraw { Opening = -1, Check = 0 };
    // Validates, draws and works out the shape; false leaves the drawing
    // blank.
    bool MakeShape(ShapeDraw when);
    void clickSelector(int area);
    void clearDimensions();       // クリア
    bool registerShape();         // 登録実行; false leaves the editor open
    void cancel();                // キャンセル
    void chooseDeduction(int kind);

    const shape::Shape& shapeCopy() const { return shape_; }
    const shape::Result& drawn() const { return drawn_; }

    // ---- controls ----
    QLineEdit& textBox(int i) { return *text_[size_t(i)]; }  // 0 X, 1 Y, 2 ceiling, 3 skirting
    QLineEdit& dimBox(shape::Position p, int axis) { return *dims_[size_t(p)][size_t(axis)]; }
    platform::GridModel& pillarModel() { return pillars_; }
    platform::GridView& pillarView() { return *pillarView_; }
    QRadioButton& deductionOption(int i) { return *options_[size_t(i)]; }
    QPushButton& button(int i) { return *buttons_[size_t(i)]; }  // 0 登録実行, 1 作図, 2 クリア, 3 キャンセル
    ShapePicture& picture() { return *picture_; }
    HeyaShapeSelector& selector() { return *selector_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void readBoxes();
    void showSelector();
    // Lays out a box being left (3 integer digits); false with the message
    // when it holds no number.
    bool leaveBox(QLineEdit* box, int decimals, bool emptyAsZero);
    QWidget* ringWidget(const shape::RingStop& s);
    void focusBox(QWidget* w);

    HeyaShapeHost& host_;
    shape::Shape shape_;
    shape::Result drawn_;
    long long shotCode_ = 0;
    int kind_ = 1;
    platform::GridModel pillars_{shape::pillar::ColCount, shape::pillar::Rows};

    std::array<QLineEdit*, 4> text_{};
    std::array<std::array<QLineEdit*, 2>, shape::PositionCount> dims_{};
    std::array<QRadioButton*, 3> options_{};
    std::array<QPushButton*, 4> buttons_{};
    platform::GridView* pillarView_ = nullptr;
    ShapePicture* picture_ = nullptr;
    HeyaShapeSelector* selector_ = nullptr;
};

} // namespace takeoff::ui
