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

protected:
    // After each fitting written; a test makes one fail.
    virtual void fittingDone(int n) { (void)n; }

private:
    bool refuse(const QString& text, platform::GridModel& grid, int col, int row);

    platform::db::Connection& db_;
    const store::Kind& kind_;
    store::CodeNames names_;
    codec::CostItemDefaults defaults_;
    bool three_;
    std::unique_ptr<platform::GridModel> list_, lines_;
};

} // namespace fittings::aids
