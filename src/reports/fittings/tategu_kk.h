#pragma once
// The fittings summary by floor (建具階別集計表, program TateguKaik) and by
// building type (建具ﾀｲﾌﾟ別集計表, program TateguType): a cross table of the
// entered fitting bodies, one row per fitting symbol, one column per floor of
// the floor make-up or per building type, each cell the number of that
// fitting there, with the row total and, per group of inside/outside, finish
// class, cost item and summary code, the column totals.
//
// The grid is read whole (ReadGrid), then cut into row pages of 25 rows of
// one group and each row page into page sides of 22 columns (PlanPages); the
// format class fills the bands page by page from that plan. A CSV run
// writes the bands of every page to one file (the CSV map of the report)
// straight from the plan, without pages formatted.
#include "platform/report/csv.h"
#include "reports/runtime/naigai_sort.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::db {
class Connection;
}
namespace platform {
class Messages;
}

namespace PrintTateguKK {

inline const QString kProgram = QStringLiteral("TateguKaik");
inline const QString kTypeProgram = QStringLiteral("TateguType");
inline const QString kFloorName = QStringLiteral("建具階別集計表");
inline const QString kTypeName = QStringLiteral("建具ﾀｲﾌﾟ別集計表");

constexpr int kRowsPerPage = 25;
constexpr int kColumnsPerSide = 22;

// Cells 1 to 9 of a run.
struct Args {
    QString workFile, title, date;
    bool printer = false; // 4: anything but "1"
    int naigai = 0;       // 5: 0 all, else the inside/outside code + 1
    int siage = 0;       // 6: the finish class, 0 all
    int startPage = 0;    // 7
    QString csvFile;      // 8, trimmed
    QString typeFlag;     // 9: "0" by floor, "1" by type (before the project's settings)
};
// The cells checked (the common head and five of the report's own); false
// after the check's message.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// The word of an inside/outside code of the grid: "内部" (0), "外部" (1),
// "共用" (2).
QString NaigaiWord(const QString& code);

struct Column {
    QString title;     // "B1", "1階", "P1" or the type name
    int typeCount = 0; // the type's count (ﾀｲﾌﾟ個数, 1 when not a number); 0 for floors
};

// One grid row: a fitting symbol of one group, its count per column
// (nullopt: none there; a view of its grid's cell store, valid while a
// grid holding that store lives) and its total. Its codes are numbers of
// their texts in the grid (Grid::code): one text, one number.
struct GridRow {
    int naigai = 0;  // "0" inside, "1" outside, "2" shared
    int siage = 0;  // 仕上区分ｺｰﾄﾞ
    int kamoku = 0;  // 本体科目コード, trimmed
    int shukei = 0;  // 本体集計コード, trimmed
    QStringView symbol; // 建具記号, trimmed (a view of its grid's symbol store, valid as `cells` is)
    int total = 0;
    std::span<const std::optional<int>> cells;
    bool sameGroup(const GridRow& o) const
    {
        return siage == o.siage && naigai == o.naigai && kamoku == o.kamoku && shukei == o.shukei;
    }
};

struct Grid {
    bool typeColumns = false;
    std::vector<Column> columns;
    std::vector<GridRow> rows;
    // The rows' cells, one run of a row's columns after another (shared by
    // the copies of a grid).
    std::shared_ptr<const std::vector<std::optional<int>>> cellStore;
    // The characters of the rows' symbols, one after another (shared as
    // the cells are).
    std::shared_ptr<const std::u16string> symbolStore;
    // The texts of the rows' codes by their numbers; a number without a
    // text is an empty text.
    std::vector<QString> codes;
    QString code(int number) const { return number >= 0 && size_t(number) < codes.size() ? codes[size_t(number)] : QString(); }
    // The names of the group headings: cost items by 分類2, summary names
    // by 分類3, finish classes by their code as a whole number.
    QHash<QString, QString> kamokuNames, shukeiNames, kubunNames;
    // The group heading of a row: the inside/outside word, then each name
    // found, separated by one blank.
    QString heading(const GridRow& row) const;
};

// The grid of a run from the work file: the column kind settled by
// `オプションＶ５`.TYPE_COEXIST and `オプションＶ４`.V4_Opt_階別指示, the
// columns, the bodies of `O_建具拾１` (or `O_建具拾1TYPE`) in the range of
// the arguments counted into them (two bodies of one cell add up; a body
// whose floor or type has no column is left out), the rows in the order of
// `sort` for the inside/outside code, then finish class, cost item, summary
// code and symbol. No columns or no rows: an empty grid. Throws
// platform::Error when a table cannot be read.
Grid ReadGrid(platform::db::Connection& work, const Args& a, Csv_Create::NaigaiSort sort);

// One printed page: a row page (at most 25 rows of one group) on one side.
struct PagePlan {
    int firstRow = 0;       // grid row index
    int rowCount = 0;
    int side = 1;           // from 1
    int sides = 1;
    bool groupEnds = false; // the group's last row is on this row page
    int groupFirstRow = 0;  // first grid row of the group
    bool firstRowPage = false;
};
// The pages of a grid: the row pages in order, each printed once per side.
std::vector<PagePlan> PlanPages(const Grid& grid);

// "PAGE-" and the number right-aligned in 4 (whole above 9999).
QString PageText(int page);
// "SIDE-" and the side right-aligned in 3.
QString SideText(int side);

platform::report::Layout apPrintTateguKK(bool typeColumns);

class clsPrintTateguKK : public mdlACT::ReportHandler {
public:
    clsPrintTateguKK(mdlACT::RunContext& ctx, const Args& args, Grid grid);
    ~clsPrintTateguKK() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;
    const std::vector<PagePlan>& plan() const { return plan_; }

    // The page header of a page (its number given), the texts of its
    // detail line `line` (from 0; a line past the page's rows is empty) and
    // its footer (the group's column totals on the group's last row page;
    // none without a page).
    using DetailLine = std::array<QString, 2 + kColumnsPerSide>; // symbol, total, the side's columns
    // The controls the page header and footer fill, found once in a layout
    // (which outlives them).
    struct PageControls {
        explicit PageControls(platform::report::Layout& l);
        platform::report::Control *title, *date, *page, *side, *naigai, *symbolTotal, *typeCount;
        platform::report::Control *sumLabel, *rowTotal, *weightedLabel, *weightedTotal;
        std::array<platform::report::Control*, kColumnsPerSide> floor, count, total, weighted;
        // What the header's controls hold already (one grid and one run's
        // arguments a PageControls): the title, the heading of the group
        // whose first grid row is `headingOf` (-1: none), and the column
        // titles of side `columnsOf` (0: none) with or without the counts.
        // The page and side numbers are filled (a CSV file holds neither).
        bool numbered = true;
        bool titled = false;
        int headingOf = -1;
        int columnsOf = 0;
        bool countsShown = false;
        // The footer's controls are all blank (as FillFooter leaves them
        // on a page that shows no totals).
        bool footerBlank = false;
    };
    static void FillHeader(PageControls& c, const Args& a, const Grid& g, const PagePlan& p, int pageNo);
    static void DetailTexts(const Grid& g, const PagePlan& p, int line, DetailLine& out);
    // A page's detail lines written to a CSV file in place, their cells
    // bound in the order of a DetailLine (`bound` written in place:
    // Bound::inPlace()): the lines put() writes from DetailTexts' texts.
    static void DetailInPlace(platform::report::CsvWriter& w, const platform::report::CsvWriter::Bound& bound, const Grid& g,
                              const PagePlan& p);
    static void FillFooter(PageControls& c, const Grid& g, const PagePlan* p);
    // The CSV file of a run (ctx.CsvFileName) straight from the page plan,
    // without pages formatted: the lines the report's bands give, page by
    // page (the header, 25 detail lines, the footer). False when a CSV step
    // failed (its message shown).
    static bool WriteCsv(mdlACT::RunContext& ctx, const Args& a, const Grid& grid, const std::vector<PagePlan>& plan);

private:
    class CsvMap;
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void footFormat(platform::report::Report& r);

    Args args_;
    Grid grid_;
    std::vector<PagePlan> plan_;
    int page_ = -1;   // index into plan_ of the page being formatted
    int rows_ = 0;    // detail rows on the page
    int pageNo_ = 1;  // the number the next page prints
    bool ended_ = false;
    // The detail line's controls, found once in the run's layout: the
    // symbol, the row total and the side's count columns.
    platform::report::Control* name_ = nullptr;
    platform::report::Control* total_ = nullptr;
    std::vector<platform::report::Control*> values_;
    std::optional<PageControls> page_controls_;
    DetailLine line_;
};

// The entry of both programs: the arguments checked, the grid read; nothing
// is produced when it has no row. A failure reading the work file throws,
// which the dispatcher reports as the report's print error.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintTateguKK
