#pragma once
// The column map of every finish-list grid: the line's visible fields
// (1 to 24), the detail-item (細目) slots, and the hidden columns that carry
// the line's state. Every part of the finish-list engine uses these numbers.
namespace finishlist::col {

constexpr int Part = 1;        // 部位C
constexpr int PartName = 2;    // 部位
constexpr int Finish = 3;      // 仕上C
constexpr int Gousei = 4;      // 合成: combined line
constexpr int LocCode = 5;
constexpr int LocName = 6;
constexpr int MatCode = 7;
constexpr int MatName = 8;
constexpr int SpecCode = 9;
constexpr int SpecName = 10;
constexpr int Kamoku = 11;     // cost item
constexpr int KamokuName = 12;
constexpr int Shiryo = 13;     // document flag
constexpr int Shukei = 14;     // summary code
constexpr int Tani = 15;       // unit code
constexpr int TaniName = 16;
constexpr int Factor = 17;     // conversion factor "##0.000"
constexpr int SumPart = 18;
constexpr int SumPartName = 19;
constexpr int Kaigyo = 20;
constexpr int Tanka = 21;
constexpr int Biko = 22;
constexpr int Ketsugo = 23;    // 結合: joined line
constexpr int Seq = 24;

constexpr int kSlots = 360;
constexpr int kSlotsPerGroup = 4;
constexpr int kMaxClasses = 89; // finish classes shown besides class 0
constexpr int slotCode(int slot) { return slot + 24; }
constexpr int slotBranch(int slot) { return slot + 384; }
constexpr int FirstSlotCode = 25;
constexpr int LastSlotCode = 384;
constexpr int LastSlotBranch = 744;

constexpr int Border = 745;        // 罫線指示
constexpr int CarriedFinish = 746; // finish code, zero-filled to 10
constexpr int Changed = 747;       // "1" once the line was edited
constexpr int Transfer = 748;      // new finish code (transfer mode)
constexpr int OutOrder = 749;      // output order (output-order mode)
constexpr int CarriedPart = 750;   // part code, three digits
constexpr int Sort1 = 751, Sort2 = 752, Sort3 = 753, Sort4 = 754;
constexpr int Edaban = 755;        // stored 枝番 of the line
constexpr int SpecFlag = 756;      // "1" on a spec continuation line

constexpr int kCols = 756;
constexpr int kDesignCols = 108;

} // namespace finishlist::col
