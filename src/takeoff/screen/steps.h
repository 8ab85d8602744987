#pragma once
// The fast-entry aids of the item grid (the RoomSteps of the recalculation
// and of leaving a cell) over the open project:
// - automatic parts: a part that `自動部位設定` links to other parts adds
//   one item for each linked part directly below the current item, and the
//   row gets the minus-part default of `ﾏｲﾅｽ部位設定`;
// - the memory-reference step of the recalculation ("#part#finish" formulas
//   resolved against the items above);
// - the learning master: a material name fills an empty (or "999") cost
//   item from the learned names.
// The minus-finish step needs the fittings of the project and lives with
// the program's wiring, which derives from ProjectRoomSteps and writes its
// result back with PutKeiArray.
//
// Part codes are matched trimmed with their leading zeros as blanks, so the
// table code "012" matches "12" in the grid and "000" an empty cell.
#include "takeoff/screen/entry_leave.h"
#include "takeoff/screen/recalc.h"

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace platform { class GridArray; }

namespace takeoff::screen {

struct OpenRoom;

// A part code as the grid shows it: leading zeros as blanks, trimmed.
QString shownPartCode(const QString& stored);
// The trimmed finish code of the first row (1 .. last row with data) whose
// trimmed part code is `part`; empty when no row carries it.
QString Siage_FindByBui(const platform::GridModel& ss, const QString& part);
// The nearest row at or above `row` whose finish code is filled; `row` when none.
int ItemTop_Up(const platform::GridModel& ss, int row);
// The first row below `row` (up to the last row with data) that begins an item.
bool ItemTop_Down(const platform::GridModel& ss, int row, int& found);
// Columns 25 to 27 of the row all blank.
bool MinusCols_Empty(const platform::GridModel& ss, int row);
// Columns 28 to 30 of the array (rows from 1) into the grid: the three
// columns emptied as one block, then every non-empty value written.
void PutKeiArray(const platform::GridArray& values, platform::GridModel& ss);

class ProjectRoomSteps : public RoomSteps {
public:
    explicit ProjectRoomSteps(platform::db::Connection* project) : project_(project) {}

    // The screen's entry state and environment the linked parts are filled
    // with (their names and finish lines as if column 3 had been left).
    // `room`: the open room the steps serve (its category, kind, skirting).
    void attach(EntryState* state, EntryEnv* entry, LeaveCellHost* host, const OpenRoom* room);

    // `MinusBui_Load`: the minus-part list, read when a room is shown. A
    // table that cannot be read leaves the list empty.
    void MinusBui_Load();
    // `MinusBui_Find`: the minus part of `part`; false when none.
    bool MinusBui_Find(const QString& part, QString& minus) const;
    // `MinusBui_Default`: columns 25 to 27 of `row` from the minus-part list.
    void MinusBui_Default(platform::GridModel& ss, int row);

    // `Gakushu_Load`: the learning dictionary from `学習マスター` of the
    // basic-information database (`on`: the settings key reads "1").
    // Errors end the load quietly; the entries read so far stay.
    void Gakushu_Load(platform::db::Connection* basicInfo, bool on);
    // Whether the settings key is on at the moment of use.
    void setLearningOn(bool on) { learningOn_ = on; }
    int learnedCount() const { return int(learned_.size()); }

    void autoBuiSet(platform::GridModel& ss, const QString& buiCode, int row) override;
    void gakusyuKamoku(platform::GridModel& ss, int row) override;
    bool memoryRefCal(platform::GridModel& ss) override;

protected:
    platform::db::Connection* project() const { return project_; }
    const OpenRoom* openRoom() const { return room_; }

private:
    platform::db::Connection* project_;
    EntryState* state_ = nullptr;
    EntryEnv* entry_ = nullptr;
    LeaveCellHost* host_ = nullptr;
    const OpenRoom* room_ = nullptr;
    std::vector<std::pair<QString, QString>> minusParts_;
    bool minusLoaded_ = false;
    QHash<QString, QString> learned_;
    bool learningOn_ = false;
};

} // namespace takeoff::screen
