#pragma once
// 建具記号入力 without its widgets (Data_C1S2_SymbolJoinery's logic): the
// fitting types of one cost item and summary, one grid row per symbol group
// (the body rows that share symbol, shape, sizes and skirting flag, one per
// floor or type). Editing a row rewrites every body of its group; a new row
// becomes one body without floor; an emptied or deleted row deletes its
// group with its surroundings, specification lines and detail items. The
// save is one transaction: a failure names the step, leaves the tables as
// they were and keeps the grid and the deleted rows.
#include "fittings/store/codec.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace fittings::aids {

namespace SymbolCol {
enum : int { GroupKey = 1, Formula, Symbol, Shape, W, H, A, B, Skirting, Count_ = Skirting };
inline constexpr int kMinRows = 54;
} // namespace SymbolCol

// A check's outcome: 0 none, 1 to 7 the fault (3 only a warning: a
// duplicate symbol), with its message.
struct SymbolCheck {
    int code = 0;
    QString message;
};

// 集計先科目１ and 集計先科目２ of the project's 科目設定 (blank when unset),
// the cost items the symbol and per-floor windows offer.
std::pair<QString, QString> SummaryDestinations(platform::db::Connection& db);

class SymbolJoinery {
public:
    SymbolJoinery(platform::db::Connection& db, const store::Kind& kind, codec::CostItemDefaults defaults,
                  bool threeDecimals, bool allowX);
    virtual ~SymbolJoinery() = default;
    SymbolJoinery(const SymbolJoinery&) = delete;
    SymbolJoinery& operator=(const SymbolJoinery&) = delete;

    platform::GridModel& grid() { return *grid_; }
    const store::Kind& kind() const { return kind_; }
    const QString& costItem() const { return costItem_; }
    const QString& summary() const { return summary_; }
    bool allowX() const { return allowX_; }
    bool modified() const { return modified_; }
    // A save has written the tables since the window opened.
    bool written() const { return written_; }
    void setModified(bool on) { modified_ = on; }
    // The rows kept by 行削除 since the last load (all nine columns).
    int deletedRows() const { return int(deleted_.size()); }

    // 集計先科目１ and 集計先科目２ of 科目設定 (blank when unset).
    std::pair<QString, QString> summaryDestinations() { return SummaryDestinations(db_); }
    // LoadData: the groups of cost item `costItem` (3 digits) and summary
    // `summary` (2 digits or blanks), at least 54 rows. Errors go to the caller.
    void LoadData(const QString& costItem, const QString& summary);
    // SetRowKeisanSiki: column 2 of `row` rebuilt from its shape and sizes.
    void SetRowKeisanSiki(int row);
    // CheckData: the first faulty row decides.
    SymbolCheck CheckData();
    // 行削除 of rows first..last (after the questions): rows with data kept
    // for the save, the rows removed.
    void deleteRows(int first, int last);
    // SaveData in one transaction; false after the message (nothing written,
    // grid and deleted rows kept, still modified).
    bool SaveData();

protected:
    enum class Step { Delete, Update, Insert };
    // After each statement group; a test makes one fail.
    virtual void stepDone(Step) {}

private:
    bool rowHasData(int row) const;
    codec::Row rowValues(int row) const;
    void deleteGroup(const QString& key);

    platform::db::Connection& db_;
    const store::Kind& kind_;
    codec::CostItemDefaults defaults_;
    bool three_, allowX_;
    QString costItem_, summary_;
    bool modified_ = false, written_ = false;
    std::unique_ptr<platform::GridModel> grid_;
    QHash<QString, std::vector<long long>> groups_;
    std::vector<QStringList> deleted_;
};

} // namespace fittings::aids
