#pragma once
// 建具廻一括入力 without its widgets (clsTateguIkkatsu and the checks of
// Data_C1S2_Ikkatsu): the list of the take-off's fittings with a tick each
// and three filters (floor, cost item, summary), a surroundings grid in the
// editor's layout (store::MawariCol), and 登録, which appends the lines
// after the existing surroundings of every ticked fitting, each with its
// quantities worked out by the editor's rule on that fitting's sizes and
// count, and the further specification lines of a line in the spec-line
// table. One transaction for the whole submission: a failure names the
// fitting, leaves the tables as they were and keeps the grids.
#include "fittings/store/code_names.h"
#include "fittings/store/codec.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QString>
#include <memory>
#include <vector>

namespace fittings::aids {

// The columns of the fitting list.
namespace IkkatsuCol {
enum : int {
    Tick = 1, Symbol, Shape, W, H, A, B, Naigai /* name */, Count, MaterialName, SpecName, CostItem, Summary,
    FinishClass /* name */, Floor, Key1, Key2,
    Count_ = Key2
};
inline constexpr int kMinRows = 20;
} // namespace IkkatsuCol

// A value of a filter: the text shown and the value searched (-1 / empty: none).
struct IkkatsuFilter {
    QString text;
    QString value;
};

// The key filter of the surroundings grid for column `col` of a cell
// holding `text`: 0 lets the key through (in upper case where the column
// reads capitals, through `key`), anything else swallows it. The keys that
// pick a class (column 1) or a unit (column 9) are clsTateguIkkatsu::PickByKey.
int Ikkatsu_KeyPress(int col, const QString& text, int& key);

// The cell rules of a surroundings grid in the editor's layout
// (store::MawariCol), shared by the batch entry and the elevation master's
// maintenance; clsTateguIkkatsu's members of the same names say what each does.
namespace MawariLines {
bool PickByKey(platform::GridModel& g, const store::CodeNames& names, int col, int row, int key);
void Change(platform::GridModel& g, const store::CodeNames& names, int col, int row);
bool Leave(platform::GridModel& g, int col, int row);
// Also a cost item (kind 3) into column 10 and a summary (kind 5) into
// column 12, each with its name.
void TakePicked(platform::GridModel& g, const store::CodeNames& names, int kind, int row, const QString& code,
                const QString& name);
} // namespace MawariLines

class clsTateguIkkatsu {
public:
    clsTateguIkkatsu(platform::db::Connection& db, const store::Kind& kind, store::CodeNames names,
                     codec::CostItemDefaults defaults, bool threeDecimals);
    virtual ~clsTateguIkkatsu() = default;
    clsTateguIkkatsu(const clsTateguIkkatsu&) = delete;
    clsTateguIkkatsu& operator=(const clsTateguIkkatsu&) = delete;

    platform::GridModel& list() { return *list_; }
    // The surroundings grid (store::MawariCol; the class column by name).
    platform::GridModel& lines() { return *lines_; }
    const store::CodeNames& names() const { return names_; }
    const store::Kind& kind() const { return kind_; }

    // The filter lists: a blank entry first, then the codes of the body
    // table (floors in floor order, cost items and summaries by code with
    // their names). Errors go to the caller.
    std::vector<IkkatsuFilter> floors();
    std::vector<IkkatsuFilter> costItems();
    std::vector<IkkatsuFilter> summaries();
    // GetDBTateguIkkatu: the list read again for the filters (empty: none),
    // every tick cleared, at least 20 rows. False after the message.
    bool Load(const QString& floor = {}, const QString& costItem = {}, const QString& summary = {});
    // 全選択 / 全解除.
    void tickAll(bool on);
    // CanWriteTKigou: the row is ticked and holds a fitting.
    bool CanWriteTKigou(int row) const;
    // CanWriteTMawari: the row is written; `continuation` for a further
    // specification line (only columns 5 to 7 filled).
    bool CanWriteTMawari(int row, bool& continuation) const;
    // 登録 after its checks (each refusal shown with its row, the active
    // cell put on it): the lines appended to every ticked fitting in one
    // transaction. False when refused or failed (nothing written).
    bool Submit();

    // A key typed in column 1 ("1" to "7": that class of the list) or in
    // column 9 ("0" to "9", "A" to "Z": unit list items 1 to 36, the
    // item's code into column 8, as the batch change does) of the
    // surroundings grid. True when it picked.
    bool PickByKey(int col, int row, int key);
    // A cell of the surroundings grid changed (typed and entered): a
    // cleared class clears the cost item; codes bring their names (unit,
    // cost item with the summary list of the row, summary); a formula
    // "=n:m" becomes the quantities of rows n to m joined by "+".
    void LinesChange(int col, int row);
    // A cell of the surroundings grid left: names split at 32 bytes, the
    // formula with a "0" before a leading ".", the factor in "0.0", then
    // the multiplier rule (倍数 normalised, over 1000 emptied and made the
    // active cell; no formula empties 個所). True when the active cell
    // was put on the cleared multiplier and must stay there.
    bool LinesLeave(int col, int row);
    // ｶﾞﾗｽ自動: the glass rule set of the first ticked fitting (its
    // inside/outside, shape, cost item, summary and skirting) inserted below
    // the active glass row's block, W and H replaced by that row's factors.
    // Refused with a message unless one row of class ｶﾞﾗｽ is selected and a
    // fitting is ticked. True when rows were added.
    bool AutoGlass();

    // The display of the surroundings grid, shared with the editor's
    // settings (建具廻り表示項目 / 建具廻り表示幅 and their タイプ twins): a
    // column shown when its key is "1" (no flag stored at all: the name
    // display), columns 20, 22, 26 and 27 always hidden; the stored widths.
    void ApplyDisplay();
    // Code display while column 2 or 5 is shown, name display otherwise.
    bool CodeDisplay() const;
    // 名称表示 (F8) / ｺｰﾄﾞ表示 (F9): nothing when the grid already shows
    // it; otherwise the preset's flags and the widths of the columns shown
    // until now written, then applied. False when nothing changed or a
    // write failed (its message shown).
    bool SwitchDisplay(bool codes);
    // 列幅を標準に戻す: the current display's flags and, for every column,
    // its standard width in that display (else in the other one) written,
    // then applied. False when a write failed.
    bool StandardWidths();
    // The widths of the shown surroundings columns written to the width
    // section (at closing); the first failed write (its message shown)
    // ends it.
    void SaveWidths();
    // The zoom factor the lines grid's widths carry: the widths are stored
    // at 100 % and applied times it. The window sets it with its zoom.
    void setWidthsRate(double rate) { widthsRate_ = rate > 0 ? rate : 1.0; }

    // ﾏｽﾀ参照 (F1): the picker of a surroundings column (2 to 4 materials
    // 8, 5 to 7 specifications 9, 8 and 9 units 10; 0 none) and the cost
    // item it starts from for a row (none for a class of the list, else
    // column 10 as three digits).
    static int PickerKindAt(int col);
    QString PickerKamoku(int row) const;
    // A pick of that kind for `row`: a material's code into column 2, its
    // first three characters into 10, its name over 3 and 4; a
    // specification's code into 5, its name over 6 and 7; a unit's code
    // into 8 and its name into 9.
    void TakePicked(int kind, int row, const QString& code, const QString& name);

protected:
    // After the rows of each fitting are made; a test makes one fail.
    virtual void fittingDone(int n) { (void)n; }

private:
    bool refuse(const QString& text, platform::GridModel& grid, int col, int row);
    // The キー２ of the surroundings rows of each listed fitting (list rows), by キー１.
    QHash<long long, QSet<long long>> surroundingsKeys(const std::vector<int>& fittings);
    // The symbol a refused 登録 names (`written`: the one being written then).
    QString refusedSymbol(const std::vector<int>& fittings, const QStringList& columns,
                          const std::vector<std::vector<platform::Value>>& items, const std::vector<int>& itemFitting,
                          const QString& written);

    platform::db::Connection& db_;
    const store::Kind& kind_;
    store::CodeNames names_;
    codec::CostItemDefaults defaults_;
    bool three_;
    std::unique_ptr<platform::GridModel> list_, lines_;
    double widthsRate_ = 1.0;
};

} // namespace fittings::aids
