#pragma once
// Finishes carried from a finish-list grid into another screen's grid by a
// double click: the whole finish into the take-off grid of the open room
// (its lines with their further spec lines), the first line's codes into
// the active row of the shot settings, and one row of a type room's
// finish grid. The finish is read from `O_仕上ﾘｽﾄB1` / `O_仕上ﾘｽﾄB2` on the
// source's connection (the project, its finish-list file or another
// project). The receiving screens are reached through small interfaces
// they implement, so that the pastes run on grid models alone.
#include "finishlist/engine.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace finishlist {

// One line of a finish with its further spec lines (2..50), as stored.
struct FinishLine {
    int edaban = 0;
    QString listPart, listFinish;
    QString locCode, locName, matCls, matCode, matName, specCls, specCode, specName;
    QString kamoku, shiryo, shukei, tani, factor, sumPart;
    QString gousei, ketsugo;
    int border = 0;
    std::array<QString, 36> details; // 細目内１, 細目外１, 細目雑１, 細目無１, 細目内２ … 細目無９
    std::vector<std::pair<QString, QString>> specs; // (name, code) of spec lines 2.. in order
};

// The stored columns of a line's own fields (枝番 to 罫線指示, without the
// detail codes and spec lines), each after `prefix` ("a." for an alias),
// in the order ReadFinishLineFields takes them.
QStringList FinishLineColumns(const QString& prefix = QString());
// Those fields of `l` from the record's columns `i` on; `i` moves past them.
void ReadFinishLineFields(const platform::db::Recordset& rs, int& i, FinishLine& l);

// The lines of (part, finish) ordered by 枝番, each with its spec lines
// (stopping at the first pair that is blank in name and code). Empty when
// the finish is not there (deleted meanwhile). Database errors go to the
// caller.
std::vector<FinishLine> ReadFinish(platform::db::Connection& c, const QString& part, const QString& finish);

// The finish a double click chose in a finish-list grid (756 columns):
// the part from the host's part choice, or, with all parts shown, from
// column 750 of the row (blanks when its value is 0); the finish code
// from column 746.
struct ChosenFinish {
    QString part;   // three characters
    QString finish; // ten characters, or empty
};
ChosenFinish ChosenInList(Engine& source, int row);
// The same in the shot picker's grid: with all parts shown the part of
// column 1 ("000" form, blanks when 0); the finish code of column 3, or of
// the nearest row above that has one.
ChosenFinish ChosenInPicker(Engine& source, int row);

// The take-off screen's side of the paste into its open room. The grid
// has the 71 columns of the take-off item grid.
class TakeoffPasteTarget {
public:
    virtual ~TakeoffPasteTarget() = default;
    virtual platform::GridModel& takeoffGrid() = 0;
    // The open room's category: 0 interior, 1 exterior, 2 miscellaneous.
    virtual int roomCategory() const = 0;
    // False while the screen cannot take a paste (minimised, no room).
    virtual bool canPaste() const { return true; }
    // Before the first row is inserted: the screen holds back its change
    // handling.
    virtual void pasteStarting() {}
    // The first inserted row carries the part and finish code: the screen
    // runs its cell-leave handling for column 1 of `row` as if the part
    // code had been typed there (automatic formulas of the part).
    virtual void firstRowPasted(int row) = 0;
    // After the paste: an undo snapshot, the zoom again, the room marked
    // changed, change handling resumed.
    virtual void pasteFinished() = 0;
};

// Writes the lines of a finish from row `firstRow` of a take-off grid, each
// line followed by its further spec lines (their spec names coloured as
// spec lines); the rows must be there and empty. `codeName` gives the names
// of codes by name kind (3 cost item, 4 part, 10 unit); the cost-item name
// is written with edition 7 only; `details` also writes the 細目 columns.
// Returns the rows written.
int WriteTakeoffLines(platform::GridModel& g, int firstRow, const std::vector<FinishLine>& lines,
                      const std::function<QString(int kind, const QString& code)>& codeName, const ListColours& colours,
                      int edition = 0, bool details = false);

// Messages of the refusals (title "確認", exclamation icon).
inline const QString kMsgUnderlayRow = QStringLiteral("下地材の行には挿入できません");
inline const QString kMsgNoPartRoom = QStringLiteral("部位なしの仕上リストは内部・外部の部屋への貼付けはできません");
inline const QString kMsgMiscRoom = QStringLiteral("雑の部屋へは部位なしの仕上リストしか貼付けはできません");
inline const QString kMsgNoPart = QStringLiteral("部位なしの仕上リストは貼付けはできません");

// Outcome of a paste: rows written (0 when nothing was), or refused.
struct PasteResult {
    bool refused = false;
    int rows = 0;
};

// The double click on (col, row) of a finish-list host (kinds 0, 4 and 6;
// nothing for the finish list itself) pastes the chosen finish into the
// take-off grid at its active row. Only in the host's reference mode and
// outside the list modes. `c` is the source's connection; names come from
// the source's HostControls::codeName (kind 3 the cost-item name, shown
// with edition 7 only).
PasteResult B1L_D9Paste(Engine& source, platform::db::Connection& c, int col, int row, TakeoffPasteTarget& target,
                        int edition = 0);

// The boxes of the shot settings that the picker's set buttons fill.
enum class ShotBox : int { Floor = 0, Skirting = 1, Ceiling = 2, Cornice = 3 };

// The shot settings window: its grid (columns 2 part code, 3 part name,
// 4 finish code), whether it takes a paste now, and its four part and
// finish boxes.
class ShotPasteTarget {
public:
    virtual ~ShotPasteTarget() = default;
    virtual platform::GridModel& shotGrid() = 0;
    virtual bool canPaste() const { return true; }
    // Part and finish code (as the picker shows them) into the boxes of `box`.
    virtual void setBoxCodes(ShotBox /*box*/, const QString& /*part*/, const QString& /*finish*/) {}
};

// The codes a set button of the shot picker takes from row `row`: the part
// code of column 1 and the finish code of column 3, each from that row or,
// when blank there, from the nearest row above that has one (a finish's
// spec lines stand below it with blank codes). Trimmed; empty when none.
struct SetCodes {
    QString part, finish;
};
SetCodes ChosenForSet(const platform::GridModel& picker, int row);
// Writes the first line's codes into the active row of the shot grid and
// moves the cursor one row down.
PasteResult B1Shot_Paste(Engine& picker, platform::db::Connection& c, int col, int row, ShotPasteTarget& target);

// The type take-off screen: the finish grid `spdTypeFinish` of the chosen
// type room (columns 1 part name, 2 finish code, 3 location, 4 material,
// 5 spec, 6 unit name, 7 part code) and the rewrite of that room's finish
// lines from the grid.
class TypePasteTarget {
public:
    virtual ~TypePasteTarget() = default;
    virtual bool roomChosen() const = 0;
    virtual platform::GridModel& typeFinishGrid() = 0;
    // UpdSpread_spdTypeFinish: the room's finish lines rewritten from the grid.
    virtual void UpdSpread_spdTypeFinish() = 0;
};
PasteResult B1Shot_TypePaste(Engine& picker, platform::db::Connection& c, int col, int row, TypePasteTarget& target);

} // namespace finishlist
