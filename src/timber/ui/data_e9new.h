#pragma once
// The timber take-off screen 木材拾い (`Data_E9NEW`): one timber room at a
// time, its header in a one-row grid and its lines in the line grid, as a
// child window of the shell. Every move to another room and the close save
// the room and all of its lines first (one transaction); a failed save shows
// the error and keeps the grids and the room. The screen holds the lock "19"
// while it is open and the record lock of the room it shows.
//
// `ComH6_Main` is the timber command of the shell: it shows the room list
// (`Data_S6`) over the screen, whose 移動 opens the chosen room here.
#include "masters/pickers/kikaku_host.h"
#include "platform/grid/gridmodel.h"
#include "timber/rooms.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class MDI_data_main;
class QLabel;
class QPushButton;

namespace app {
class OpenProject;
}
namespace platform {
class GridView;
}

namespace timber::ui {

class Data_E9NEW : public QWidget, public pickers::KikakuHost {
    Q_OBJECT
public:
    // The screen of the project in `shell`, made (and its lock "19" taken)
    // when none is open and `make`; nullptr when none is or a database error
    // was shown.
    // `kikaku` is the multi-line specification window (nullptr: none).
    static Data_E9NEW* ofShell(MDI_data_main& shell, app::OpenProject& project, bool make,
                               pickers::KikakuCalls* kikaku = nullptr);
    // The shell's 木材拾い: the room list, then the chosen room.
    static void ComH6_Main(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku = nullptr);

    Data_E9NEW(MDI_data_main& shell, app::OpenProject& project, pickers::KikakuCalls* kikaku = nullptr);
    ~Data_E9NEW() override;

    // Shows the list over the screen and opens what it chose; a screen not
    // yet shown closes when the list is cancelled.
    void showList();
    // Saves the room shown, then opens room `key1` (0: a new room in list
    // `kind`). False when the save failed or the room is held by another
    // login (the message shown).
    bool openRoom(long long key1, ListKind kind);
    // Rec_E1 and Rec_E9: the grids into the tables. 0 saved, 1 nothing to
    // save, 2 refused or failed (the message shown, the grids kept).
    int save();
    // Moves to line `line` (1-based) of the room shown.
    void moveToLine(long long line);
    // The error list's jump: the room and line of a SEQNO opened and shown.
    // False when no room or line has it; a held room or a failed save shows
    // its message and answers true.
    bool jumpToSeqNo(long long seqNo);
    // The painting dialog of the active line; its close writes the painting
    // part back into the line.
    void openPainting();

    // The specification lines 2 to 20 of the active line in Frm_Kikaku.
    void openKikaku();

    // ---- KikakuHost: the lines 2 to 20 in the hidden columns 34 to 71 ----
    pickers::KikakuHostForm kikakuHostForm() const override { return pickers::KikakuHostForm::Timber; }
    platform::GridModel* kikakuGrid() override { return &lines_; }
    void kikakuWrittenBack(int row) override;

    long long currentKey() const { return room_.key1; }
    ListKind listKind() const { return kind_; }
    platform::GridModel& header() { return header_; }
    platform::GridModel& lines() { return lines_; }
    platform::GridView* lineView() const { return lineView_; }

    // Columns of the line grid.
    enum Col {
        cPlaceCode = 1, cPlaceName, cMatCode, cMatName, cSpecCode, cSpecName, cCost, cSummary, cMemo, cUnit, cUnitName,
        cTate, cYoko, cLength, cCount, cExtra, cLengthTotal, cVolume, cPaintMark, cAdjust, cSeq, cPaintCost, cPaintCode,
        cPaintName, cPaintSpecCode, cPaintSpecName, cPaintSummary, cShape, cPaintUnit, cInstruction, cPaintWidth,
        cPaintHeight, cPaintQty, cSpec2, cCode2 = cSpec2 + kSpecLines, cKey2 = cCode2 + kSpecLines
    };

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void loadRoom(const Room& r);
    void clearGrids();
    Room headerRoom() const;
    std::vector<Line> gridLines() const;
    void lineChanged(int col, int row);
    void step(int delta);
    void deleteRoom();
    void release();

    MDI_data_main& shell_;
    app::OpenProject& project_;
    pickers::KikakuCalls* kikaku_ = nullptr;
    platform::GridModel header_{13, 1};
    platform::GridModel lines_{cKey2, 120};
    platform::GridView* headerView_ = nullptr;
    platform::GridView* lineView_ = nullptr;
    QLabel* kindLabel_ = nullptr;
    Room room_;
    ListKind kind_ = ListKind::Interior;
    bool loading_ = false;
    bool updated_ = false;
    bool released_ = false;
    QHash<QString, QString> unitNames_; // 単位ｺｰﾄﾞ -> 単位名称 of the unit master
};

} // namespace timber::ui
