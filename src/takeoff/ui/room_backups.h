#pragma once
// What the room list's hidden backup items ask of the editing shell, which
// keeps the copies of single rooms: implemented by the program over the
// shell's room backups.
class QWidget;

namespace takeoff::ui {

class RoomBackups {
public:
    virtual ~RoomBackups() = default;
    // Copies the room and sets its check mark; true when a copy was made
    // (the copy reports itself).
    virtual bool backup(long long roomKey) = 0;
    // The restore dialog over the copies, modal over `parent`.
    virtual void restore(QWidget* parent) = 0;
    // Stores the check mark (`D1_Chk`) of one room.
    virtual void setCheck(long long roomKey, int flag) = 0;
};

} // namespace takeoff::ui
