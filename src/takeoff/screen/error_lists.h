#pragma once
// The two error lists of the finish take-off as data, shown by the windows
// Frm_ErrorListD9 and Frm_ErrorListHeya (takeoff/ui/frm_error_lists.h):
// - the formula error list: the errors the checks and the room calculation
//   find in the open room, one row per error with the grid row of its line;
// - the room error list: the stored rooms whose lines carry formula errors,
//   one row per room with the key the jump opens.
// Each holds its rows in a grid model; `appended` tells the window to show.
#include "platform/grid/gridmodel.h"
#include "takeoff/formula/d9_cal.h"

#include <functional>

namespace takeoff::screen {

class FormulaErrorList : public D9_Cal::ErrorReporter {
public:
    enum Column { Row = 1, Level = 2, Content = 3, Deal = 4, ColumnCount = 4 };
    FormulaErrorList();

    // Appends one error; with the clear flag set the list is emptied first
    // and the flag reset.
    void setErrorInfo(const D9_Cal::FormulaErrorRow& row) override;
    // ErrListD9_Clear: the next entry starts a new list.
    void requestClear() { clearNext_ = true; }
    bool clearRequested() const { return clearNext_; }
    // Closing the window: the list is kept, the flag reset.
    void closed() { clearNext_ = false; }
    void clear();

    int count() const { return count_; }
    D9_Cal::FormulaErrorRow rowAt(int row) const;
    // SS_Click: row 0 sorts ascending by the column (line numbers as
    // numbers); a data row does nothing.
    void SS_Click(int col, int row);
    // The take-off grid row a double-click on a list row jumps to, 0 for
    // none (a row without a line number).
    int jumpRow(int row) const;

    platform::GridModel& grid() { return grid_; }
    std::function<void()> appended;  // the window shows itself

private:
    platform::GridModel grid_;
    int count_ = 0;
    bool clearNext_ = false;
};

// One room of the room error list.
struct RoomErrorRow {
    QString kai;       // floor code 階ｺｰﾄﾞ1
    QString heya;      // room number
    QString key;       // キー１
    int typeFlag = 1;  // 1 finish take-off, 2 type take-off
    QString typeCd;    // building type code of a type room, "0" else
};

class RoomErrorList {
public:
    enum Column { Kubun = 1, Kai = 2, Heya = 3, Level = 4, Content = 5, Deal = 6, Key = 7, TypeFlag = 8, TypeCode = 9,
                  ColumnCount = 9 };
    RoomErrorList();
    void setErrorInfo(const RoomErrorRow& row);
    void clear();
    int count() const { return count_; }
    void SS_Click(int col, int row);
    // The room of a list row; nullopt-like: key empty for row 0 or outside.
    RoomErrorRow rowAt(int row) const;

    platform::GridModel& grid() { return grid_; }
    std::function<void()> appended;

private:
    platform::GridModel grid_;
    int count_ = 0;
};

// Column 1 of the room error list: the take-off category of the room.
QString roomErrorKubun(QStringView floorCode, int typeFlag);

} // namespace takeoff::screen
