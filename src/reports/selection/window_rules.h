#pragma once
// The print window's enable rules that need no widget: from what is ticked
// and chosen in a report's range, which of its controls are enabled and
// which of its lists are emptied. The window reads its widgets into a
// choice and applies the state to them.

namespace FPrint_logic {

// The range of a calculation sheet (仕上計算書, 木材計算書) as chosen.
struct SheetRangeChoice {
    bool report = false;      // the sheet is ticked
    bool range = false;       // its 範囲 is ticked
    int naigai = 0;           // the 内外 chosen: 0 none, 1 内部, 2 外部, 3 雑
    bool classChosen = false; // a finish class is chosen (not the first entry)
    bool hasClasses = false;  // the project has finish classes for that 内外
    bool noFloors = false;    // the project's floor mode is "none"
    bool bothFloors = false;  // a floor is chosen in both floor lists
};

// What the range shows: its 内外, finish class and start page (`heads`),
// its floor and room lists enabled, and those emptied (and disabled).
struct SheetRangeState {
    bool heads = false;
    bool floors = false, rooms = false;
    bool clearFloors = false, clearRooms = false;
    bool operator==(const SheetRangeState&) const = default;
};

SheetRangeState SheetRange(const SheetRangeChoice& c);

// The range of 木材集計表 as chosen (the fields as in SheetRangeChoice).
struct TimberRangeChoice {
    bool report = false, range = false;
    int naigai = 0;
    bool classChosen = false;
    bool hasInnerClasses = false; // the project has finish classes for 内部
};

// Its 内外, finish class and start page (`heads`) and its floor lists.
struct TimberRangeState {
    bool heads = false, floors = false;
    bool operator==(const TimberRangeState&) const = default;
};

TimberRangeState TimberRange(const TimberRangeChoice& c);

// The range of プルーフリスト: the screen list, and the SEQ numbers once a
// screen is chosen.
struct ProofRangeState {
    bool screen = false, numbers = false;
    bool operator==(const ProofRangeState&) const = default;
};

ProofRangeState ProofRange(bool report, bool range, bool screenChosen);

// The range of the type take-off's 仕上計算書: its finish class and start
// page (`heads`), the type lists once a class is chosen, and the floor lists
// once both types are.
struct TypeSheetRangeState {
    bool heads = false, types = false, floors = false;
    bool operator==(const TypeSheetRangeState&) const = default;
};

TypeSheetRangeState TypeSheetRange(bool report, bool range, bool classChosen, bool bothTypes);

} // namespace FPrint_logic
