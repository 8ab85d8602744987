#pragma once
// The reference take-off screen `Data_D9_Sansyo` (仕上拾い参照): one room
// of another project (or of the open project) as the take-off shows it,
// read only: the header, the area and quantity boxes, the memory formulas
// and the line grid with the quantities worked out on screen. 前の部屋 and
// 次の部屋 page within the category, 他部屋参照 goes back to the list,
// 資料 and ﾒﾓﾘ式 toggle the panels, Ctrl+C copies lines or blocks for the
// take-off screen's paste. It is the RoomTaker of the reference room list;
// it writes nothing and takes no lock.
#include "takeoff/reference/reference_view.h"
#include "takeoff/roomlist/room_taker.h"
#include "takeoff/ui/room_header_panels.h"

#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace app { class OpenProject; }
namespace platform { class DrawingView; class GridView; }

namespace takeoff::ui {

class ShapePicture;
class ShapeTypePicture;

class Data_D9_Sansyo : public QWidget, public RoomTaker {
    Q_OBJECT
public:
    Data_D9_Sansyo(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_D9_Sansyo() override;

    // 他部屋参照: the list the rooms come from shown again; `onClose` runs
    // when 閉じる closes the screen (the picker shown again when the list
    // came from it).
    void setOtherRoomsAction(std::function<void()> onOtherRooms) { onOtherRooms_ = std::move(onOtherRooms); }
    void setCloseAction(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // The connection the rooms are read through and its database.
    void setSource(std::shared_ptr<platform::db::Connection> source, const QString& database, int hiroiKbn);

    // The fittings and line checks of the calculation over the source.
    void setReferenceLinks(std::unique_ptr<reference::ReferenceLinks> links) { view_.setLinks(std::move(links)); }

    // ---- RoomTaker ----
    long long openRoomKey() const override { return view_.room().heyaKey1; }
    bool newRoomOpen() const override { return false; }
    int category() const override { return view_.room().category; }
    void setCategory(int category) override;
    void setTakenRoom(long long key, bool newRoom) override;
    void DataS4_After(int kind) override;
    void Display() override;
    void setSourceConnection(const std::shared_ptr<platform::db::Connection>& source, const QString& database,
                             int hiroiKbn) override
    {
        setSource(source, database, hiroiKbn);
    }

    // `MoveD1`: 前の部屋 (`before`) and 次の部屋.
    void MoveD1(bool before);
    void PN_B_Control();
    // Ctrl+C of the line grid.
    void editCopy();
    // The display edits of the line grid: Ctrl+X, Ctrl+D (asked first),
    // Ctrl+H, Ctrl+R and Ctrl+B. Nothing is written.
    void editCut();
    void editDelete();
    void editInsertSpc();
    void editAddRows();
    void editPlaceNames();
    // 行固定 / 行固定解除 (edition code 7).
    void RowKoteiSet();
    void RowKoteiClear();
    // The right-click menu of the line grid: ｺﾋﾟｰ, with edition code 7 also
    // the row-freeze items.
    QMenu& popupMenu();
    // A column border of the line grid dragged: the shown widths stored
    // with the take-off screen's for the room kind and display mode.
    void SS_ColWidthChange(int col);
    void toggleSiryo();
    void toggleMemory();

    reference::ReferenceView& view() { return view_; }
    std::array<QPushButton*, 12> d9n_Cmd{};

    // The shape panel: the shape type (shown, never changed), the plan of an
    // interior room without shot outline and the shot outline of one with.
    QComboBox* shapeTypeCombo() const { return cmbType_; }
    ShapePicture* shapePicture() const { return shapePicture_; }
    ShapeTypePicture* typePicture() const { return typePicture_; }
    platform::DrawingView* shotView() const { return shotView_; }
    // The header grids SpD11 (11) to SpD16 (16).
    platform::GridView* headerView(int n) const { return headerViews_[size_t(std::clamp(n, 11, 16) - 11)]; }

private:
    void buildHeader(QVBoxLayout* root);
    void showRoom();
    void showShape();
    void RowKoteiMenuSet();
    int editionCode() const;
    void applyPanels();

    app::OpenProject& project_;
    reference::ReferenceView view_;
    long long takenKey_ = 0;
    std::function<void()> onOtherRooms_;
    std::function<void()> onClose_;
    platform::GridView* ssView_ = nullptr;
    platform::GridView* memoryView_ = nullptr;
    // SpD11 .. SpD16
    std::array<platform::GridView*, 6> headerViews_{};
    QWidget* picture1_ = nullptr;
    QWidget* identityPanel_ = nullptr;
    QWidget* placePanel_ = nullptr;
    QWidget* dimsPanel_ = nullptr;
    QWidget* quantityPanel_ = nullptr;
    QWidget* shapeFrame_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* lblIMode_ = nullptr;
    QLabel* lblDspMode_ = nullptr;
    QLabel* lblSeqNo_ = nullptr;
    QComboBox* cmbType_ = nullptr;
    ShapeTypePicture* typePicture_ = nullptr;
    ShapePicture* shapePicture_ = nullptr;
    platform::DrawingView* shotView_ = nullptr;
    QMenu* popup_ = nullptr;
    std::array<QLabel*, 6> txt_{};
    std::array<QLabel*, 4> areas_{};
    DimensionPanel dims_;
    QuantityPanel quantityBoxes_;
};

} // namespace takeoff::ui
