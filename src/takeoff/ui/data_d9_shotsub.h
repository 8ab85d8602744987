#pragma once
// The shot settings screen `Data_D9_ShotSub` (ショット設定) over the take-off
// screen: the sides of the open room's outline with their lengths, for each
// side the part and finish of its wall and up to ten fitting symbols, and a
// part and finish for floor, skirting, ceiling and cornice. 新規一括ｾｯﾄ and
// 個別ｾｯﾄ turn them into lines of the take-off grid (takeoff/shot/shot_set.h);
// the screen writes nothing to the database itself. 辺長変更 opens the
// side-length window and 仕上表参照 the finish picker; the side of the active
// row is highlighted in every drawing of the outline. The grid walks with
// Enter over the columns that take input, its edit menu copies, pastes and
// clears with the part code kept beside its name, and its column widths are
// kept on the machine.
#include "finishlist/library_paste.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/shot/shot_settings.h"
#include "takeoff/ui/data_d9_shotlength.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform { class GridView; }
namespace platform::db { class Connection; }

namespace takeoff::ui {


// The take-off screen as the shot settings see it.
class ShotSubHost {
public:
    virtual ~ShotSubHost() = default;
    // The name of part `code` (right-aligned, zero-filled to three).
    virtual QString partName(const QString& code) = 0;
    // The entries of the part drop-down (name padded to 24 bytes, a blank, the code).
    virtual QStringList partItems() = 0;
    // True when the take-off grid holds lines.
    virtual bool takeoffHasData() = 0;
    // Writes one line into the take-off grid (its leave-cell processing
    // runs); `reduced` is the standard finish the line reduces (empty: none).
    virtual void writeLine(const shot::ShotLine& line, const shot::PartFinish& reduced) = 0;
    // After a set: the room recalculated, the linked-part flag cleared.
    virtual void setFinished() = 0;
    // Highlights the sides with this symbol in every drawing of the outline.
    virtual void highlightSide(const QString& symbol) = 0;
    // The side-length window saved: area and perimeter shown, the outline
    // redrawn and the room recalculated.
    virtual void sideLengthsSaved(const SideLengthSaved& saved) = 0;
    virtual void shotSubClosed() = 0;
    // 仕上表参照: the finish picker shown beside `owner` (a window of its
    // own, closed with the owner), pasting into `target`; nullptr when the
    // take-off offers none.
    virtual QWidget* openFinishPicker(finishlist::ShotPasteTarget& /*target*/, QWidget* /*owner*/) { return nullptr; }
    // 新規一括ｾｯﾄ with 仕上一覧表を使用する: the standard-finish picker over the
    // take-off, modal; true when a row's finishes went into the room.
    virtual bool openStandardFinishPicker(QWidget* /*owner*/) { return false; }
};

class Data_D9_ShotSub : public QWidget, public finishlist::ShotPasteTarget {
    Q_OBJECT
public:
    // Grid columns.
    enum Col {
        Kigo = shot::sidecol::Kigo,
        BuiCode = shot::sidecol::BuiCode,
        BuiName = shot::sidecol::BuiName,
        SiageCode = shot::sidecol::SiageCode,
        Length = shot::sidecol::Length,
        Tategu1 = shot::sidecol::Tategu1,
        Tategu10 = shot::sidecol::Tategu10,
        ColCount = shot::sidecol::Tategu10
    };

    Data_D9_ShotSub(ShotSubHost& host, platform::db::Connection& db, QWidget* parent = nullptr);
    ~Data_D9_ShotSub() override;

    // Opens the screen on stored room `heyaKey1` of take-off kind `hiroiKbn`.
    // False (the error shown) when the outline cannot be read.
    bool Display(int hiroiKbn, long long heyaKey1, bool exterior);

    // `changeCodeName`: the part name of the row's code into column 3.
    void changeCodeName(int col, int row);
    // `shotSubRefresh`: the outline read again after the side lengths were saved.
    void shotSubRefresh();
    // 新規一括ｾｯﾄ, 個別ｾｯﾄ, 初期化 and 複写.
    void bulkSet();
    void individualSet();
    void reset();
    void copyFirstSide();
    // 辺長変更: the side-length window of the outline.
    void openSideLengths();
    // 仕上表参照: the finish picker (raised when it is open).
    void openFinishPicker();
    QWidget* finishPicker() const { return picker_; }

    // ---- finishlist::ShotPasteTarget (the picker's pastes) ----
    platform::GridModel& shotGrid() override { return grid_; }
    bool canPaste() const override { return !isMinimized(); }
    void setBoxCodes(finishlist::ShotBox box, const QString& part, const QString& finish) override;
    // Highlights the side of `row` (every side back to normal for none).
    void highlightRow(int row);
    // A drop-down entry chosen in column 3 of `row` (`index` into the part items).
    void choosePart(int row, int index);
    // Enter (Shift+Enter: `back`) in the grid: the walk over the columns
    // that take input, the left cell processed, the new one in editing.
    void enterKey(bool back);
    // The edit menu: コピー, 貼り付け, ｸﾘｱ, 列幅を標準に戻す.
    void copy();
    void paste();
    void clear();
    void resetWidths();

    // The controls (tests).
    platform::GridModel& grid() { return grid_; }
    platform::GridView& gridView() { return *view_; }
    // 0 floor, 1 skirting, 3 ceiling, 4 cornice; `finish` the finish box.
    QLineEdit& box(int element, bool finish);
    QLabel& areaLabel() { return *area_; }
    QLabel& perimeterLabel() { return *perimeter_; }
    QLabel& ceilingLabel() { return *ceiling_; }
    QLabel& skirtingLabel() { return *skirting_; }
    QRadioButton& option(int i) { return *options_[size_t(i - 1)]; } // Option1 .. Option4
    QCheckBox& overviewCheck() { return *useOverview_; }
    QPushButton& button(const QString& name);
    QMenu& editMenu() { return *mnu_Edit_; }
    QMenu& popupMenu() { return *mnu_pop_Edit_; }
    Data_D9_ShotChangeSideLength* sideLengthWindow() const { return sideLength_; }
    long long shotCode() const { return settings_.shotCode; }

protected:
    void closeEvent(QCloseEvent* e) override;
    // Enter and Shift+Enter in the eight boxes.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    shot::ShotSetInput input() const;
    bool inputCheck(const shot::ShotSetInput& in);
    void write(const std::vector<shot::ShotLine>& lines);
    void leaveCell(int col, int row);
    bool anyTyped() const;
    void fillStandard();
    void showOutline();
    void loadWidths();
    void saveWidths();
    void buildMenus();
    void afterClipboard();
    // The mouse released on the grid: a single cell into editing; a
    // selection over the symbol or the length moved to the name or finish.
    void mouseReleased();

    ShotSubHost& host_;
    platform::db::Connection& db_;
    shot::ShotSettings settings_;
    int hiroiKbn_ = 1;
    long long heyaKey1_ = 0;
    bool typing_ = false;
    platform::GridModel grid_{ColCount, 1};
    platform::GridView* view_ = nullptr;
    std::array<QLineEdit*, 8> boxes_{}; // part, finish of floor, skirting, ceiling, cornice
    QLabel *area_ = nullptr, *perimeter_ = nullptr, *ceiling_ = nullptr, *skirting_ = nullptr;
    std::array<QRadioButton*, 4> options_{};
    QCheckBox* useOverview_ = nullptr;
    QPointer<Data_D9_ShotChangeSideLength> sideLength_;
    QPointer<QWidget> picker_;
    QMenu* mnu_Edit_ = nullptr;
    QMenu* mnu_pop_Edit_ = nullptr;
    // The block last copied from the grid: columns and rows minus one
    // (columns -1 for whole rows); both 0 after a text copy.
    int copiedCols_ = 0, copiedRows_ = 0;
    bool blockCopied_ = false;
};

} // namespace takeoff::ui
