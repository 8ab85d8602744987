#pragma once
// 階別数量入力 / ﾀｲﾌﾟ別数量入力 without its widgets (the logic of
// Data_C1S2_FloorAnotherQuantity): one grid row per fitting symbol of one
// cost item and summary, one count column per floor (basements deepest
// first, the ordinary floors, the penthouse floors) or per building type.
// A count becomes the body of that symbol on that floor: an existing body
// is updated, a body of the symbol still without a floor takes the first
// floor, any further floor gets a copy of the row's representative body
// with keys of its own. Every body written gets the automatic surroundings
// of the fitting rules when it has none, and the quantities of its
// surroundings worked out by the editor's rule with the grid's count. The
// save gathers its rows cell by cell and writes them a table at a time (a
// keyed update, a bulk insert), so that a database server answers a few
// statements rather than a few for every cell. It is one transaction: a
// failure names the step, leaves the tables as they were and keeps the grid.
#include "fittings/rules/kanren.h"
#include "fittings/store/code_names.h"
#include "fittings/store/codec.h"
#include "fittings/store/kind.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fittings::aids {

namespace FloorQtyCol {
enum : int { Key = 1, Symbol = 2, FirstCount = 3 };
} // namespace FloorQtyCol

// One count column: the floor or type code a count is stored under, its
// header and (type mode) the type count that weights the totals.
struct FloorColumn {
    QString code, header;
    long long weight = 1;
};

// "[内外]・[仕上区分]・[科目]・[集計]・[記号]" of a body of `kind`,
// "一部データ" when it is not found or cannot be read, then `suffix`.
QString TateguDspName(platform::db::Connection& db, const store::Kind& kind, const store::CodeNames& names, long long key,
                      const QString& suffix);
// The duplicate-fitting check before the symbol entry: bodies of `kind`
// with the same symbol (matched exactly), floor, 内外 and finish class. The
// refusal's text, empty when there is none.
QString TateguFloorCheck(platform::db::Connection& db, const store::Kind& kind, const store::CodeNames& names);

class FloorAnotherQuantity {
public:
    // `typeMode`: building types as the columns (the type take-off, or the
    // floor take-off set to count by type). `names` gives the headings'
    // and the closing question's names, `defaults` the cost items of
    // surroundings without one, `typeNames` the building types' names by
    // their three-digit name code.
    FloorAnotherQuantity(platform::db::Connection& db, const store::Kind& kind, bool typeMode, bool threeDecimals,
                         store::CodeNames names, codec::CostItemDefaults defaults, QHash<QString, QString> typeNames = {});
    virtual ~FloorAnotherQuantity() = default;
    FloorAnotherQuantity(const FloorAnotherQuantity&) = delete;
    FloorAnotherQuantity& operator=(const FloorAnotherQuantity&) = delete;

    platform::GridModel& grid() { return *grid_; }
    // The totals: one column per grid row, one row per grid column, one cell.
    platform::GridModel& rowTotals() { return *rowTotals_; }
    platform::GridModel& columnTotals() { return *columnTotals_; }
    platform::GridModel& allTotal() { return *allTotal_; }
    const store::Kind& kind() const { return kind_; }
    bool typeMode() const { return typeMode_; }
    // The first row of counts (row 1 shows the type counts in type mode).
    int firstRow() const { return typeMode_ ? 2 : 1; }
    int lastCol() const { return FloorQtyCol::FirstCount + int(columns_.size()) - 1; }
    const std::vector<FloorColumn>& columns() const { return columns_; }
    // The key of the body shown in (col, row), 0 for none.
    long long keyAt(int col, int row) const { return keys_.value({col, row}, 0); }
    bool outlineUnreadable() const { return outlineBad_; }
    bool modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }
    bool written() const { return written_; }

    // The selection: cost item (3 digits), summary (2 digits or blanks),
    // finish class ("0" none) and inside/outside ("0", "1", " " 共用).
    void setSelection(const QString& costItem, const QString& summary, const QString& finishClass,
                      const QString& naigai);
    const QString& costItem() const { return costItem_; }
    const QString& summary() const { return summary_; }
    const QString& finishClass() const { return finishClass_; }
    const QString& naigai() const { return naigai_; }
    // 集計先科目１ and 集計先科目２ of 科目設定 (blank when unset).
    std::pair<QString, QString> summaryDestinations();  // SummaryDestinations of the project

    // Rows and columns for the cost item and summary, then the counts. An
    // outline that cannot be read is named ("GetDB_ComGaiyoA12 : ...") and
    // leaves the window without count columns and counts. Other database
    // errors go to the caller.
    void LoadRows();
    // The counts of the whole selection, the totals; modified cleared.
    void LoadCounts();
    // The row, column and grand totals (type columns weighted by their
    // type count) and the symbols of rows with a count in blue.
    void Totals();
    // CheckCounts: the grid row of the first count that is neither blank
    // nor a number, 0 when every count is valid.
    int CheckCounts() const;
    // SaveAllCounts in one transaction; false after the message (nothing
    // written, the grid kept, still modified).
    bool SaveAllCounts();
    // GetDeleteTarget: the bodies without a floor (type) of the cost items
    // and summaries this screen has shown. Errors go to the caller.
    std::vector<long long> GetDeleteTarget();
    // The closing question listing the first five of `keys`.
    QString DeleteQuestion(const std::vector<long long>& keys);
    // DeleteData: those bodies with their surroundings, specification lines
    // and detail items, in one transaction; false after the message.
    bool DeleteData(const std::vector<long long>& keys);
    // Get_TateguDspName: "[内外]・[仕上区分]・[科目]・[集計]・[記号]" of a
    // body, "一部データ" when it is not found, then `suffix`.
    QString Get_TateguDspName(long long key, const QString& suffix);

    // ｺﾋﾟｰ / 貼り付け / ｸﾘｱ of the selection through the screen's own buffer
    // (whole rows, whole columns or a block; a paste needs a selection of
    // the kind copied and does nothing otherwise).
    void copy();
    bool paste();
    void clear();

protected:
    enum class Step { Update, Insert, Surroundings };
    // After each kind of write (the bodies' updates, the copies' inserts,
    // the surroundings); a test makes one fail.
    virtual void stepDone(Step) {}

private:
    struct Attr {
        QString shape, skirting, formula;
        QString W, H, A, B; // as stored
    };
    enum class CopyKind { None, Rows, Columns, Block };
    // Rows of one table to insert, in order, as runs of the same columns.
    struct RowRuns {
        std::vector<std::pair<QStringList, std::vector<std::vector<platform::Value>>>> runs;
        bool empty() const { return runs.empty(); }
        void add(const codec::Row& row);
        void insertInto(platform::db::Connection& db, const QString& table) const;
    };
    // One count cell the save writes: a body that has its key (a count
    // shown, or a floorless body taking the count), or a copy of the row's
    // representative `source`.
    struct CellWrite {
        int row = 0;
        QString code, count;
        long long key = 0, source = 0;
        bool copy = false;
        const char* step = "";
    };
    // What one save reads once (the largest keys, the floorless bodies by
    // stored symbol, the representatives' rows and further lines, the rule
    // sets, the bodies that have surroundings) and what it writes, gathered
    // cell by cell in grid order and then written a table at a time.
    struct SaveCache {
        long long key1 = 0, key2 = 0;
        QHash<QString, std::vector<long long>> freeBodies;
        QHash<long long, codec::Row> sources, bodyLines;
        QHash<QString, std::vector<rules::RuleRow>> ruleSets;
        QSet<long long> withItems;
        std::optional<QString> defaultCost;
        std::vector<std::vector<platform::Value>> bodyUpdates;
        RowRuns bodies, items, specs;
        std::vector<long long> linesReplaced;            // further lines (キー２ 0) deleted first
        std::vector<std::pair<long long, QString>> quantities; // surroundings worked out with a count
        // The cell's step being gathered; the updates and the inserts of
        // bodies are named by that of their first cell.
        const char *step = "", *updateStep = "", *insertStep = "";
    };
    void buildFloorColumns();
    void buildTypeColumns();
    const Attr& attrOf(long long key);
    // The cells the save writes, in grid order, each floorless body taken
    // by the first count of its symbol without a body.
    std::vector<CellWrite> cellWrites();
    // What those writes need from the tables as they were before the save,
    // a statement for a few hundred keys.
    void readForWrites(const std::vector<CellWrite>& writes);
    void updateBody(long long key, const QString& code, const QString& count);
    void insertCopy(const CellWrite& w, const QString& symbol);
    // The rule set's surroundings for a body without any; a `fresh` body
    // (just copied) gets their quantities with `count` as they are inserted.
    void makeMawari(long long key, const QString& symbol, bool fresh, const QString& count = {});
    void copyBodyKikaku(int row, long long key);
    // The gathered rows: the bodies' updates, the copies, the surroundings
    // and further lines, then the quantities of the surroundings of the
    // bodies taken over. `step` names each part by its first cell's step,
    // the surroundings by `surroundingsStep` (the first cell's).
    void writeAll(const char* surroundingsStep, const char*& step);
    void updateMawariQty();

    platform::db::Connection& db_;
    const store::Kind& kind_;
    bool typeMode_, three_;
    store::CodeNames names_;
    codec::CostItemDefaults defaults_;
    QHash<QString, QString> typeNames_;
    QString costItem_, summary_, finishClass_ = QStringLiteral("0"), naigai_ = QStringLiteral("0");
    bool modified_ = false, written_ = false, outlineBad_ = false;
    std::unique_ptr<platform::GridModel> grid_, rowTotals_, columnTotals_, allTotal_, buffer_;
    std::vector<FloorColumn> columns_;
    QHash<std::pair<int, int>, long long> keys_;
    QHash<long long, Attr> attrs_;
    QSet<std::pair<QString, QString>> shown_;
    CopyKind copied_ = CopyKind::None;
    SaveCache* cache_ = nullptr;
};

} // namespace fittings::aids
