#pragma once
// One cell of the by-part editor's quantity grid `SS3`: the take-off lines
// that one room holds for one finish item, and what they become when they
// change. The formula dialog `dlg_EditBuiSumSuu` and the typed quantities of
// the direct input mode both end here.
//
// A change is planned first and written afterwards: the lines are checked
// and evaluated read-only (the formula engine hands back every expanded
// line and item total, `CellRows`), then `writeCell` writes the take-off
// lines, `増減式`, `増減式新`, `C_仕上拾D9`, the cells of `部位別集計縦軸` and
// the column totals of `部位別集計横軸` in one transaction. The calculated
// rows take the form the calculation gives them, so that the next 計算
// writes the same rows: `増減式` once per line with the room's floor range,
// `増減式新` and `C_仕上拾D9` once per floor of that range.
#include "platform/db/connection.h"
#include "summaries/by_part_editor/buisum_editor.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace platform {
class GridModel;
}

namespace summaries::by_part_editor {

// The formula grid's columns (the dialog's `SS`).
namespace suu {
constexpr int Memo = 1, JidoEnzan = 2, Siki = 3, MinusBui = 4, MinusSiage = 5, Value = 6, MinusKei = 7, Kei = 8, Key2 = 9,
              SeqNo = 10, Cols = 10;
}

// Which cell: the shown take-off kind and selection, the room's head row and
// the column's codes as the tables store them.
struct CellRef {
    int typeNo = 0;                          // 0 floor-wise, 1 type take-off
    QString naigai = QStringLiteral("1");    // "1" inside, "2" exterior
    int sKbn = 0;
    QString d1seq;                           // ＳＥＱＮＯ of the room's head row
    QString part, finish;                    // 3 and 10 characters
    int col = 0;                             // the finish-item column, from 1
    QString unitCode;
};

// The room of a cell, from its head row in `O_仕上拾Ｄ１` (or the type twin).
struct CellRoom {
    bool found = false;
    qint64 renban = 0, key1 = 0, shotCode = 0;
    int siageKbn = 0; // the row's class, or the project's default for its floor
    QString floor1, floor2, roomNo, nameCode, name, kosho, motoFloor, motoNo;
    QString dimX, dimY, type, zogenX, zogenY, ceiling, skirting;
    double S = 0, L = 0, M = 0, N = 0;
    QStringList floors; // the floors the room stands for, first to last
};

// The floors of the take-off kind in the calculation's order (`階構成`, or
// the building types' order); KaiList_Code.
QStringList floorList(Connection& project, int typeNo);
// The room of `d1seq`; `floors` from floorList (SS3_Kai2Chk). Not found: an
// empty record.
CellRoom readCellRoom(Connection& project, int typeNo, const QString& d1seq, const QStringList& floors);
// The room of `キー１` (a room whose ＳＥＱＮＯ is not given yet).
CellRoom readCellRoomByKey(Connection& project, int typeNo, qint64 key1, const QStringList& floors);

// What the formula engine hands back while it evaluates with hand-over.
struct CellLine {
    QString seqNo;                 // the item's ＳＥＱＮＯ (its D9seq)
    QString memo, formula, valueDisplay, symbolDisplay;
    double value = 0;
    int lineNo = 0;                // the expanded line within the item, from 1
    qint32 key2 = 0;
    QString partCode, finishCode;
};
struct CellItem {
    QString seqNo;
    double total = 0;              // rounded half up to two decimals
    qint32 key2 = 0;
    QString partCode, finishCode;
};
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void line(const CellLine& line) = 0;
    virtual void item(const CellItem& item) = 0;
    // A stored item is evaluated again: its calculated rows are replaced.
    virtual void reset(int seqNo) = 0;
};

// The formula engine and the formula rules, as the editor needs them. The
// register tables are copied in and out as plain values so that the caller
// can keep a baseline and compare.
class QuantityEngine {
public:
    virtual ~QuantityEngine() = default;
    using Registers = std::vector<double>;
    // The stored items of the room with first ≤ キー２ < end; hand-over when
    // `sink` is given.
    virtual void roomItems(Connection& project, CellSink* sink, const CellRoom& room, qint32 first, qint32 end,
                           Registers& registers, int naigai, int typeNo) = 0;
    // Rows first..last of the formula grid (one or more items): column 6 of
    // each row, column 8 of an item's last row.
    virtual void gridItems(Connection& project, CellSink* sink, const CellRoom& room, const QString& part,
                           const QString& finish, const QString& unit, platform::GridModel& grid, int first, int last,
                           Registers& registers, int naigai, int typeNo) = 0;
    // The formula checks of every row holding data; each finding as its
    // code (five digits) and the grid row.
    virtual void checkRows(Connection& project, const CellRoom& room, const QString& part, const QString& finish,
                           platform::GridModel& grid, int typeNo,
                           const std::function<void(const QString& code, int row)>& report) = 0;
    // RecD9_ExpErrCheck before the write: the symbols of the formulas of the
    // room's lines after item `afterKey2`, against the registers the lines
    // before them define, the room's lines of `part` / `finish` taken as
    // `cellLines` (item key, formula) instead of as stored. Each finding as
    // its code and the line's ＳＥＱＮＯ.
    virtual void checkLaterLines(Connection& project, const CellRoom& room, qint32 afterKey2, const QString& part,
                                 const QString& finish, const std::vector<std::pair<qint32, QString>>& cellLines, int typeNo,
                                 const std::function<void(const QString& code, qint64 seqNo)>& report) = 0;
};

// ExpCheckMemoryMark's rule: the register a formula defines by its suffix
// ("=" , one digit, two letters at its end; lower case counts), as "AB";
// empty when it defines none.
QString definedRegister(const QString& formula);

// The rows the evaluation handed back, collected for the write.
class CellRows : public CellSink {
public:
    void line(const CellLine& l) override;
    void item(const CellItem& i) override { items.push_back(i); }
    void reset(int seqNo) override { resets.insert(seqNo); }
    std::vector<CellLine> lines;
    std::vector<CellItem> items;
    std::set<int> resets;
    // The first line whose expanded formula is over 1,024 characters.
    QString tooLong;
    void clear();
};

// The lines of one take-off item as they are to be stored.
struct ItemLines {
    qint32 key2 = 0;
    qint64 seqNo = 0; // the item's ＳＥＱＮＯ: its first line's
    struct Line {
        QString memo, code, formula;
        qint64 seqNo = 0; // 0: a new line
    };
    std::vector<Line> lines;
};

struct CellWrite {
    CellRef cell;
    CellRoom room;
    // The cell's items, replacing every stored item of the room with the
    // cell's codes (none: the cell emptied).
    std::vector<ItemLines> items;
    // The calculated rows: those of `rows.resets` and of `dropped` are
    // replaced by `rows`.
    CellRows rows;
    std::set<int> dropped;
    // Every cell of the room figured again (registers changed), else the
    // cell's own.
    bool wholeRoom = false;
};

// The largest ＳＥＱＮＯ of the take-off lines of the kind (OD9_SEQSrch).
qint64 OD9_SEQSrch(Connection& project, int typeNo);
// The largest キー２ of the room's lines, 0 without lines.
qint32 maxKey2(Connection& project, int typeNo, qint64 key1);

// The write: one transaction under the update lock of `部位別集計横軸`;
// platform::Error after the rollback. `probe` sees every write step.
void writeCell(Connection& project, const CellWrite& w, WriteProbe* probe = nullptr);

// The rows of many rooms evaluated whole, gathered for one insert per table.
struct CalculatedRows {
    std::vector<std::vector<platform::Value>> formulas, formulasNew, items, cells;
};
// A room's calculated rows (`増減式`, `増減式新`, `C_仕上拾D9`) in the
// calculation's form, as writeCell writes them (its old rows must be gone),
// gathered into `out`.
void collectCalculated(Connection& project, const CellWrite& w, CalculatedRows& out);
// The cells of a room evaluated whole (`w.rows`) on every floor of its
// range (its old cells must be gone): each the count times its items' sum,
// under its column's number (`numbers`, by part and finish code; none:
// Null), gathered into `out`. The column totals are the caller's.
void collectRoomCells(const CellWrite& w, const std::map<std::pair<QString, QString>, platform::Value>& numbers, CalculatedRows& out);
// The gathered rows written, one insert per table.
void insertCalculated(Connection& project, const CalculatedRows& rows);

// Update_Tbl_BuiSumY for the whole room, inside the caller's transaction:
// every cell of the room on each of its floors figured again from its
// calculated items (`個所` of `room` times their sum), a missing cell
// inserted, and the column totals moved by the differences.
void refigureRoomCells(Connection& project, const CellRef& cell, const CellRoom& room);

// The quantity of a typed cell (SS3_SuuDirectUpdate): the room's items of
// the column's codes replaced by one line holding the number (or removed
// for 0) and the calculated rows and cell written as for a formula.
// "入力が不正です" for a text that is not a number; nullopt after the commit.
std::optional<Refusal> SS3_SuuDirectUpdate(Connection& project, const CellRef& cell, const QString& typed,
                                           WriteProbe* probe = nullptr);

// SS3_SuuMove: the take-off items of `from`'s codes in its room moved to
// the cell `to`, all in one transaction with both rooms' calculated rows and
// cells. Another column of the same room: an in-row move, the items keep
// their keys and numbers and take the destination's codes; the same column
// of another room: a room move; another column of another room: both. Items
// moving to another room go after its last item under new keys and new
// ＳＥＱＮＯ numbers. Every moved line is evaluated where it lands. When the moved lines
// define registers, the source room's later lines are checked without them
// (a line that would lose its register refuses the move) and evaluated
// again. Refused with the message: the same cell, a destination cell holding
// minus-finish lines, another type. nullopt after the commit. The caller
// refuses a group row and another floor row of the same room.
std::optional<Refusal> SS3_SuuMove(Connection& project, QuantityEngine& engine, const CellRef& from, const CellRef& to,
                                   WriteProbe* probe = nullptr);

// The read-only half of SS3_SuuMove: the checks, the evaluation and the
// writes of both rooms; `moves` false when there is nothing to move.
struct MovePlan {
    CellWrite src, dst;
    bool moves = false;
};
std::optional<Refusal> planMove(Connection& project, QuantityEngine& engine, const CellRef& from, const CellRef& to,
                                MovePlan& out);
// The writing half, inside the caller's transaction or in one of its own.
void writeMove(Connection& project, const MovePlan& plan, WriteProbe* probe = nullptr);
// Chk_MinusData: whether a take-off line of the cell's items carries a minus
// finish (such a quantity is neither chosen nor moved into). Database errors
// go to the caller.
bool Chk_MinusData(Connection& project, const CellRef& cell);

inline const QString kMoveSameDetail = QStringLiteral("移動元と移動先で同じ明細を選択しています。");
inline const QString kMoveOtherType = QStringLiteral("別のﾀｲﾌﾟに移動できません。");
inline const QString kMoveMemory =
    QStringLiteral("数量移動により増減式のﾒﾓﾘ記号で入力ｴﾗｰが発生するため、移動できません。");
inline const QString kMoveMinus = QStringLiteral("移動先にマイナス仕上データが登録されているため、移動できません。");
inline const QString kSelectMinus = QStringLiteral("マイナス仕上データが登録されているため、選択できません");

} // namespace summaries::by_part_editor
