#pragma once
// `Data_D9_MemoryCopy` (メモリ式コピー画面): the rooms of the project, and a
// double-click takes over the memory formulas of one into the take-off
// screen's memory grid (the room's rows are written when it is saved).
// Kept above the take-off screen, at the shell's top right.
#include "takeoff/aids/memory_shiki.h"

#include "platform/grid/gridmodel.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace platform { class GridView; }

namespace takeoff::ui {

class Data_D9;

class Data_D9_MemoryCopy : public QWidget {
    Q_OBJECT
public:
    // `typeFlag`: the take-off kind of the calling screen (1 finish, 2 type).
    Data_D9_MemoryCopy(Data_D9& screen, int typeFlag, QWidget* parent = nullptr);

    platform::GridModel& grid() { return grid_; }
    QRadioButton& typeOption(int i) { return *options_[i]; }
    QGroupBox& typeFrame() { return *frame_; }
    int listedKind() const { return listed_; }

    // Lists the rooms of a kind; false (the list unchanged) when it has none.
    bool ListRooms(int kind);
    // The copy of list row `row`; true when the memory grid was replaced.
    bool CopyMemory(int row);

private:
    void chooseKind(int kind);

    QPointer<Data_D9> screen_;
    int typeFlag_;
    int listed_ = 0;
    std::vector<aids::CopyRoom> rooms_;
    platform::GridModel grid_{4, 0};
    platform::GridView* view_ = nullptr;
    QGroupBox* frame_ = nullptr;
    QRadioButton* options_[2] = {};
    QPushButton* close_ = nullptr;
};

} // namespace takeoff::ui
