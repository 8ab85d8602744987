#pragma once
// One-room totals (一室集計): for a saved room, one total per finish code of
// its lines, with the finish-list texts of that code, laid out as the rows
// of the totals window. Read only; nothing is written back.
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

namespace platform::db { class Connection; }

namespace takeoff::aids {

// The names the window shows for codes; empty when no cache holds them.
class TotalNames {
public:
    virtual ~TotalNames() = default;
    // The project's part name first, the name master's second.
    virtual QString partName(const QString& partCode) const = 0;
    virtual QString unitName(const QString& unitCode) const = 0;
};

// Column numbers of the totals grid.
namespace totals {
constexpr int Bui = 1, Siage = 2, Basyo = 3, Zairyo = 4, Kikaku = 5, Tani = 6, Kei = 7, ColumnCount = 7;
}

// One row of the grid: its seven texts (index 1..7), a rule along its top
// (each code after the first starts a ruled block) and a red total.
struct TotalRow {
    QString cells[totals::ColumnCount + 1];
    bool ruled = false;
    bool red = false;
};

struct TotalsOptions {
    int kind = 1;              // 1 finish take-off lines, 2 type take-off lines
    bool siageCodeSort = false; // finish codes are characters (SIAGE_SIAGECODE_SORT 1)
};

// The sort key of a finish code: the code itself, or with the option the
// code without its leading "0" characters (at most nine).
QString FinishSortKey(const QString& finishCode, bool siageCodeSort);

// The rows of the room `roomKey`: lines whose 行計 or ﾏｲﾅｽ仕上計 is not
// blank, grouped by part and finish code; each total is the sum of both
// columns as fixed-point numbers (a text that is no number counts 0).
// Database errors are thrown.
std::vector<TotalRow> RoomTotals(platform::db::Connection& db, long long roomKey, const TotalsOptions& options,
                                 const TotalNames& names);

} // namespace takeoff::aids
