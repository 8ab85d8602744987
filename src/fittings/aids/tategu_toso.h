#pragma once
// The batch change of surroundings 建具廻一括変更 without its widgets
// (MdlTateguToso and the state of Data_C1S2_Toso): every surroundings row
// (O_建具拾２ or its TYPE twin) of one material class across all fittings
// of the take-off in one grid, each followed by its further specification
// lines (O_建具拾３), recalculated by the surroundings quantity rule of the
// editor and written back when the class is switched or the window closes.
//
// A write-back is one transaction: the updated rows, their specification
// lines, the deleted rows with their lines and detail-item rows (細目), and
// the renumbering of the remaining rows of a fitting (their lines and
// 細目 following them). A failure rolls everything back, names the step
// and keeps the grid with its edits and the delete buffer.
#include "fittings/editor/area_formulas.h"
#include "fittings/store/code_names.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace fittings::aids {

using platform::db::Connection;

// The 32 columns of the batch change grid. A surroundings row has an empty
// Line; a specification-line row holds its line number (2 to 50) there, its
// text in Spec1/Spec2, its code in SpecCode and its row's keys.
namespace TosoCol {
enum : int {
    Symbol = 1, Naigai /* name */, FinishClass /* name */, Floor, Class, MaterialCode, Material1, Material2, SpecCode,
    Spec1, Spec2, UnitCode, Unit /* name */, CostItem, CostItemName, Summary, SummaryName, Formula,
    Multiplier /* 倍数: 附属個所 */, Quantity, Count /* 個所: 附属倍数 */, Total, Memo /* 表示計算式 */, SeqNo, W, H, A, B,
    BodyCount, Key1, Key2, Line,
    Count_ = Line
};
} // namespace TosoCol

// The option buttons of the frame 分類 in their order.
struct TosoClass {
    QString caption; // 塗装, ｶﾞﾗｽ, ...
    QString code;    // 材料区分 "1" .. "7"
    QString name;    // the name the messages use (ガラス, モルタル, ...)
};
const std::array<TosoClass, 7>& TosoClasses();
// The option of a class code, -1 for none.
int TosoOptionOf(const QString& code);

// The header of each column (index 1..32; 4 is "階" or "ﾀｲﾌﾟ") and the
// standard widths (0 hidden).
QString TosoHeader(int col, bool typeColumn);
double TosoDefaultWidth(int col);
// The largest text of a column (0: the unit list).
int TosoMaxLength(int col);

// The key filter of the grid (Toso_KeyPress) for column `col` of a cell
// holding `text`: 0 lets the key through, anything else swallows it.
// Formula letters come back in upper case through `key`.
int Toso_KeyPress(int col, const QString& text, int& key);

class MdlTateguToso {
public:
    MdlTateguToso(Connection& db, const store::Kind& kind, store::CodeNames names, bool threeDecimals);
    virtual ~MdlTateguToso() = default;
    MdlTateguToso(const MdlTateguToso&) = delete;
    MdlTateguToso& operator=(const MdlTateguToso&) = delete;
    // The cells of a row the quantity rule reads and writes.
    static constexpr size_t kRecalcCells = 11;

    platform::GridModel& grid() { return *grid_; }
    const store::Kind& kind() const { return kind_; }
    const store::CodeNames& names() const { return names_; }
    // The rows deleted in the grid and not yet written (grid layout).
    const std::vector<std::array<QString, TosoCol::Count_ + 1>>& deleted() const { return deleted_; }

    // Exist_Mawari: the surroundings table holds rows (of class `code`, or
    // any row for an empty code). Errors go to the caller.
    bool Exist_Mawari(const QString& code = {});
    // The first class in code order 1..7 with rows ("" when none).
    QString FirstClassWithRows();

    // Load_TosoRows: the grid emptied, then every surroundings row of class
    // `code` with its lines (basement floors descending, ordinary floors,
    // penthouse floors, then the others, each by 内外, finish class, symbol
    // and floor), every row recalculated, one closing empty row locked.
    // False after the message when the read failed.
    bool Load_TosoRows(const QString& code);
    // ReCalc_TosoRow / ReCalc_TosoAll: the editor's quantity rule with the
    // fitting's sizes, an empty count taking the body's 倍数. False when the
    // multiplier was over 1000 and cleared.
    // ReCalc_TosoAll passes over a row whose cells are as its last
    // recalculation left them (the rule reads nothing else).
    bool ReCalc_TosoRow(int row);
    void ReCalc_TosoAll();
    // The write-back of class `code`: ReCalc_TosoAll, every row written, the
    // deleted rows removed and the rest of their fittings renumbered, in one
    // transaction. False (nothing written, the grid and the delete buffer
    // kept) after the message naming the step that failed.
    bool Save_TosoRows(const QString& code);

    // The last data row (the closing empty row follows it).
    int lastRow() const;
    bool isLineRow(int row) const;
    // 行削除 on `row` after its checks and question: a surroundings row with
    // its lines, a line alone; lines renumbered. False when refused or
    // cancelled.
    bool Delete_TosoRow(int row);
    // 規格行追加 above `row` (the row above gives the keys). False when refused.
    bool Add_KikakuRow(int row);
    // The leave of cell (col, row): names cut to two lines, a "0" before
    // a leading point of the formula, the row recalculated.
    void Toso_LeaveCell(int col, int row);
    // The change of (col, row): a unit picked by name gives its code.
    void Toso_Change(int col, int row);
    // The unit column's key: a digit or letter picks list item 1..36 (item 0 is
    // the blank one), whose code goes into the unit code cell.
    bool PickUnitByKey(int row, int key);
    // The locks of the data rows (spec-line rows only their text) and of
    // the closing row.
    void LockRows();

    bool changed() const { return changed_; }
    void setChanged(bool on) { changed_ = on; }

protected:
    // The steps of a write-back; a test makes one of them fail.
    enum class Step { Rows, Deletes, Renumber };
    virtual void stepDone(Step) {}

private:
    void setRowLocks(int row, bool line);
    QString bodyMultiplierOf(long long key1) const;
    void writeRows(const QString& code);
    // What a write-back does to the lines: the stored lines of these
    // (キー１, キー２) deleted, these rows inserted.
    struct LineWrites {
        std::vector<std::pair<long long, long long>> deleted;
        std::vector<std::vector<platform::Value>> rows;
        QHash<QPair<long long, long long>, size_t> rowOf; // the row of each key in `rows`
    };
    void writeLines(long long key1, long long key2, int firstRow, int lastRow, LineWrites& out);
    void deleteBuffered();
    void renumber(const std::vector<long long>& fittings);

    Connection& db_;
    const store::Kind& kind_;
    store::CodeNames names_;
    bool three_;
    std::unique_ptr<platform::GridModel> grid_;
    std::vector<std::array<QString, TosoCol::Count_ + 1>> deleted_;
    // The body's 倍数 of each fitting read (the count of a row without one).
    QHash<long long, QString> bodyMultiplier_;
    // By row, the cells the quantity rule reads and writes as its last run
    // on the row left them.
    using RecalcCells = std::array<platform::Value, kRecalcCells>;
    std::vector<std::optional<RecalcCells>> recalculated_;
    RecalcCells recalcCells(int row) const;
    bool recalculatedAsIs(int row) const;
    // Stored lines the grid does not show (after the first empty line),
    // by (キー１, キー２): line number, text, code.
    struct HiddenLine {
        int n;
        QString text, code;
    };
    QHash<QPair<long long, long long>, std::vector<HiddenLine>> hidden_;
    // The rows whose spec-line row was read (only those, and rows with
    // lines, are written there).
    QSet<QPair<long long, long long>> withLines_;
    // The new キー２ of the rows a write-back renumbered, by (キー１, old キー２).
    QHash<QPair<long long, long long>, long long> renumbered_;
    bool changed_ = false;
};

// The window's class switch and close (Data_C1S2_Toso without widgets).
class TosoSession : public MdlTateguToso {
public:
    using MdlTateguToso::MdlTateguToso;
    // The first class with rows loaded (none: no class, an empty grid).
    bool open();
    const QString& classCode() const { return code_; }
    int option() const { return TosoOptionOf(code_); }
    // An option clicked: with changes, "データが変更されています。このまま
    // 更新しますか？" (Yes writes back, No keeps the class and its edits,
    // Cancel keeps everything); a class without rows is refused with its
    // name and "のデータが存在しません。" (the class shown reloaded after a
    // write). True when the clicked class is now shown.
    bool switchTo(int option);
    // The close question: false when the window stays (Cancel or a failed
    // write-back).
    bool closing();
    // The fittings were changed by a write-back (the editor marks them).
    bool wrote() const { return wrote_; }

private:
    // The changes pending answered: 1 go on, 0 stay (nothing more), -1 keep
    // the class (No).
    int answerPending();
    QString code_;
    bool wrote_ = false;
};

} // namespace fittings::aids
