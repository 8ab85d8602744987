#pragma once
// Column numbers of the take-off grid (one row: an item's material columns
// and one formula line side by side) and of the memory-formula grid.
// Columns and rows are 1-based as in platform::grid::GridModel.

namespace finishlist::layout {

// Item and formula grid `SS`.
namespace ss {
constexpr int BuiCode = 1;        // part code of the finish (3)
constexpr int BuiName = 2;        // part name
constexpr int SiageCode = 3;      // finish code (10); a filled cell begins an item
constexpr int Gousei = 4;         // 合成 flag
constexpr int BasyoCode = 5;      // place code
constexpr int BasyoName = 6;      // place name
constexpr int ZairyoCode = 7;     // material-name code
constexpr int ZairyoName = 8;     // material name
constexpr int KikakuCode = 9;     // specification code
constexpr int KikakuName = 10;    // specification name
constexpr int Kamoku = 11;        // cost item 振替科目
constexpr int KamokuName = 12;    // cost item name
constexpr int Saimoku = 13;       // not used
constexpr int Siryo = 14;         // document flag 資料有無
constexpr int Syukei = 15;        // summary code
constexpr int TaniCode = 16;      // unit code
constexpr int Tani = 17;          // unit
constexpr int Henkan = 18;        // conversion factor
constexpr int SyukeiBuiCode = 19; // summary part code
constexpr int SyukeiBuiName = 20; // summary part name
constexpr int Ketugou = 21;       // 結合 flag
constexpr int JidoEnzan = 22;     // automatic-formula type
constexpr int Memo = 23;          // memo
constexpr int Zogensiki = 24;     // formula 増減式
constexpr int MinusBuiCode = 25;  // minus part code
constexpr int MinusBuiName = 26;  // minus part name
constexpr int MinusSiage = 27;    // minus finish code
constexpr int Gyokei = 28;        // value of the line 行計
constexpr int MinusKei = 29;      // deducted quantity ﾏｲﾅｽ仕上計
constexpr int Kei = 30;           // item total 計, on the item's last row
constexpr int Seq = 31;           // running number of the row's line
constexpr int Keisen = 32;        // 1 = ruled line above the row
constexpr int Kikaku2 = 33;       // "1" = extra specification row
constexpr int SeqNo = 34;         // ＳＥＱＮＯ of the formula line
constexpr int SeqNoSub = 35;      // ＳＥＱＮＯＳｕｂ of the material line
constexpr int SaimokuFirst = 36;  // detail codes 36 to 71
constexpr int SaimokuLast = 71;
constexpr int ColumnCount = 71;
} // namespace ss

// Memory-formula grid `SpdMemory`.
namespace mem {
constexpr int Kigo = 1;       // symbol 記号
constexpr int Siki = 2;       // formula 計算式
constexpr int Kei = 3;        // value 計
constexpr int Comment = 4;    // comment コメント
constexpr int Status = 5;     // hidden 循環チェック: status during the evaluation
constexpr int Tochu = 6;      // hidden 途中計算式: substituted text
constexpr int ColumnCount = 6;
constexpr int RowCount = 10;  // at most ten memory formulas per room
} // namespace mem

} // namespace finishlist::layout
