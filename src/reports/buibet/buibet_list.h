#pragma once
// The by-part summary set against a comparison project (clsPrintBuibetList
// and its shared logic): each finish column once with the totals of both
// projects, each room with the comparison project's quantity, an arrow and
// the printed project's, or one value where they agree.
//
// Side 1 is the comparison project, side 2 the printed one; every compared
// value shows side 1 first. Both projects are read once per run (each
// through its own connection) into a ListSide; the finish columns of both
// are sorted by one key and merged by the same comparator, so a finish both
// projects hold alike becomes one column (Diff 0) and any other one a
// column of its own project (Diff 1 or 2, the comparison project's first
// where the codes are equal). The rooms of both sides are merged by floor
// key and room number. Paging, page sides, carried columns and the line
// kinds follow the plain form's rules; ListFormat says what a page and a
// line hold, and the printed form, the Excel form and the CSV output put it
// into fields, cells or CSV lines.
#include "reports/buibet/buibet_csv.h"
#include "reports/buibet/buibet_format.h"
#include "reports/buibet/buibet_print.h"

#include <QHash>
#include <optional>
#include <utility>

namespace Printbuibet {

// The compared-quantity text of two values (side 1, side 2; none for no
// value), as wide as six or eight columns allow: "0.00   ↑12.50",
// "100.00↑2,500.00", one value where both are equal, "" where both are none.
QString PairText(int sideCols, std::optional<platform::Currency> cmp, std::optional<platform::Currency> prj);
// The same of two sums, a sum of 0 counting as no value.
QString SumPairText(int sideCols, platform::Currency cmp, platform::Currency prj);
// The font size of a compared text by its Shift-JIS bytes.
double PairFontSize(int sideCols, const QString& text);

// The order of the rooms of both sides: the floor key (B2 < B1 < a code
// neither number nor known letter < 1 < 2 < P1 < GG < ZZ) and the room
// number's leading digits.
int ListFloorKey(const QString& floor);
int ListRoomKey(const QString& room);

// The finish-list rows of a project (O_仕上ﾘｽﾄB2) by part and finish code:
// each row's line number and its 規格名称２ to ５０, trimmed.
struct FinishListRow {
    int edaban = 0;
    std::vector<QString> texts;
};
class FinishListRows {
public:
    void add(const QString& buiCd, const QString& siageCd, FinishListRow row);
    // The rows of one finish in line-number order; null when none.
    const std::vector<FinishListRow>* find(const QString& buiCd, const QString& siageCd) const;

private:
    QHash<QString, std::vector<FinishListRow>> rows_;
};

// One project of a comparison: its summary data, its finish-list rows for
// the content check and their non-blank lines for the headings.
struct ListSide {
    RunData data;
    FinishListRows finishRows;
    SpecLines spec;
};
// Reads a project's side (errors of the reads thrown as platform::Error).
ListSide ReadListSide(platform::db::Connection& project, const Names& names, const Settings& s);

// The key order of column rows: 内外区分, 仕上区分コード as a number, 部位コード,
// the finish code's sort form (without its leading zeros when the codes
// are ordered so), the finish code; -1, 0 or 1.
int CompareColumnKey(const ColumnRow& a, const ColumnRow& b, bool siageCodeSort);
// The two finishes (their column rows of one key, in 連番 order) differ in
// a place, finish or specification name, the unit, the number of rows, or
// a finish-list row of the entry (rows paired by position; an extra row
// with blank names is no difference).
bool IsColDiff(const std::vector<const ColumnRow*>& a, const std::vector<const ColumnRow*>& b,
               const FinishListRows& rowsA, const FinishListRows& rowsB);
// The column rows of both projects in merged order, each with its Diff,
// its totals in both projects and the specification lines of its project.
std::vector<ColumnRow> MergeColumns(const ListSide& cmp, const ListSide& prj, const Settings& s);

// One detail line with the font size of each value.
struct ListLine : DetailLine {
    std::array<double, 8> sizes{};
    QString kashoPlain; // the count without the parentheses of a room of the printed project only
};

class ListFormat {
public:
    ListFormat(mdlACT::RunContext& ctx, const Settings& s, const ListSide& cmp, const ListSide& prj,
               const Names& names, platform::Messages& box, bool cancellable);

    // A run for the CSV files: every page side on one page that ends with
    // the side's closing line, so that every side gives the same rows.
    void setUnpaged(bool on) { unpaged_ = on; }

    void ReportStart();
    BuibetFormat::Head HeadFormat();
    ListLine DetailFormat();
    bool IsDataEnd() const { return buf.ColEnd && SideState == 2 && !buf.CarryWaiting(); }
    bool IsDetailEnd() const { return DetailEnd; }
    int GetCurPageSide() const { return BufSide; }

    QString titleText() const { return QStringLiteral("*** ") + s_.KojiName + QStringLiteral(" ***"); }
    QString pageText() const;
    QString sideText() const;
    const QString& caption() const { return caption_; }
    QString groupValue() const;
    QString floorWord() const;
    int headLinesShown() const { return SidePage == 1 ? buf.HeadLines[0] : buf.HeadLines[1]; }
    // The compared total of a column of the page (empty where its finish
    // does not begin) and its font size.
    QString totalText(const BuiColBuf& c) const;
    int sideCols() const { return s_.SideCols; }
    const Settings& settings() const { return s_; }

private:
    std::vector<ColumnRow> merged_;

public:
    PageBuffer buf;
    QString NgKbn;
    int SKbn = 0;
    int BufSide = 0;
    int PageNo = 1;
    int SidePage = 1;
    bool FirstPage = true;
    int SideState = 0;
    std::array<bool, 2> RowEnd{};
    int LineCnt = 0;
    int LinesPerPage = 0;
    int EndLineCnt = 0;
    bool DetailEnd = false;
    int PrevKind = 0;
    int LineKind = 0;
    QString PrevRowKey;
    struct Sum {
        platform::Currency kasyo;
        std::array<platform::Currency, 8> qty{};
    };
    std::array<Sum, 2> Sums{};
    int StopFlg = 0;

private:
    // One side's rooms of the page side and the columns its cells go to.
    struct SideRows {
        std::vector<const RoomRow*> rooms;
        size_t at = 0;
        // The rooms' order keys (ListFloorKey, ListRoomKey), by position.
        std::vector<std::pair<int, int>> keys;
        QHash<QString, int> columnOf;
        // The column of each code pair's finish (0: none on the side; -1:
        // not looked up yet), found in columnOf once per pair.
        std::vector<int> cellColumn;
        const RoomRow* current() const { return at < rooms.size() ? rooms[at] : nullptr; }
        const std::pair<int, int>& currentKey() const { return keys[at]; }
        // The column of cell k of a room (its keys read).
        int columnOfCell(const RoomRow& room, size_t k);
    };
    void openRows(int side);
    int nextRowSource() const;
    void roomLine(ListLine& line, int source);
    void sumValues(ListLine& line, int times) const;

    mdlACT::RunContext& ctx_;
    const Settings& s_;
    std::array<const ListSide*, 2> sides_;
    const Names& names_;
    platform::Messages& box_;
    bool cancellable_;
    bool unpaged_ = false;
    QString caption_;
    int headedPage_ = 0;
    std::array<SideRows, 2> rows_;
    QSet<QString> toldTypes_;
};

// The printed form: the handler of the layouts apPrintBuibet6 and
// apPrintBuibet8 in a comparison run.
class clsPrintBuibetList : public BuibetHandler {
public:
    clsPrintBuibetList(mdlACT::RunContext& ctx, const Settings& s, const ListSide& cmp, const ListSide& prj,
                       const Names& names, platform::Messages& box);

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;

    ListFormat core;
    // The CSV output of a run with a CSV file name: one output per group.
    PrintCsvOut_BuiSyukei::BuiSyukeiCsvMap csv;

private:
    void headFormat(platform::report::Report& r, platform::report::Section& s);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    void ending(platform::report::Report& r) override;
    void csvHead(platform::report::Report& r);
    void csvGroup(platform::report::Report& r);
    void csvMake();

    const Settings& s_;
    int detailHeight_ = 0;
    bool csvFirstHead_ = false;
    bool csvMade_ = false;
};

} // namespace Printbuibet
