#pragma once
// The two error list windows of the finish take-off: Frm_ErrorListD9
// ("増減式エラー", the formula errors of the open room; a double-click moves
// the take-off grid to the line) and Frm_ErrorListHeya ("部屋エラー表示",
// the rooms with formula errors; a double-click opens the room in the
// take-off). Modeless, thin windows over takeoff/screen/error_lists.h.
#include "takeoff/screen/error_lists.h"

#include <QWidget>

namespace platform { class GridView; }

namespace takeoff::ui {

class Frm_ErrorListD9 : public QWidget {
    Q_OBJECT
public:
    explicit Frm_ErrorListD9(screen::FormulaErrorList& list, QWidget* parent = nullptr);
    platform::GridView& view() { return *view_; }

signals:
    // A double-click on an error with a line number.
    void jumpToLine(int row);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    screen::FormulaErrorList& list_;
    platform::GridView* view_ = nullptr;
};

// What a double-click on a room of the room error list asks for.
class RoomErrorJump {
public:
    virtual ~RoomErrorJump() = default;
    virtual void jumpToRoom(const screen::RoomErrorRow& room) = 0;
};

class Frm_ErrorListHeya : public QWidget {
    Q_OBJECT
public:
    Frm_ErrorListHeya(RoomErrorJump* jump, QWidget* parent = nullptr);
    screen::RoomErrorList& list() { return list_; }
    platform::GridView& view() { return *view_; }

private:
    screen::RoomErrorList list_;
    RoomErrorJump* jump_;
    platform::GridView* view_ = nullptr;
};

} // namespace takeoff::ui
