#pragma once
// The cost-item builder of outline 3 (`modCreateA2Data`): every
// combination of work type, cost item, summary code, inside/outside side and
// finish class that the finish, fittings and timber take-off use becomes a
// line of the cost-item structure `O_概要３` when the structure does not
// hold it yet. Existing lines keep their codes, flags, detail mark and SEQ;
// lines that are only a leading part of another line's path, and repeated
// lines, go.
//
// The build is headless and works on in-memory lists with hashed look-ups:
// - the sources are read by a few distinct selections (ReadSources);
// - each source row gives a combination record (CombKey), collected once;
// - the outline lines become key records with their full paths (GridKeyRead);
// - the combinations no line covers are merged in beside the lines that
//   share their leading codes (CombMerge);
// - covered lines are removed (GridKeyReduce);
// - the records are written back as an outline (GridRebuild).
//
// Summary types (`V4_Opt_科目別集計ﾀｲﾌﾟ`) and their levels 1 to 5 (work type,
// then C cost item, S summary code, N side, K finish class, NK the side or
// the finish class):
//   1: C S   3: C S NK   4: C S N K   5: NK C S   6: N K C S
// A stored type 2 is built and saved as type 1; no type (0) builds nothing.
#include "app/name_caches.h"
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace modCreateA2Data {

// One combination or outline line: 0 work type, 1..4 levels 2 to 5 (three
// characters each, blanks where unused), 5 and 6 the split flags ("1"/"0"),
// 7 the detail mark, 8 the SEQ.
using Record = std::array<QString, 9>;
// A line of the outline-3 grid, columns 1 to 14 at 0 to 13: codes in 0, 2,
// 4, 6, 8 (a blank code repeats the line above), names in 1, 3, 5, 7, 9,
// the flags as "有"/"無" in 10 and 11 (types 1 and 2), the detail mark in
// 12, the SEQ in 13.
using Line = std::array<QString, 14>;

// Settings of one build.
struct Settings {
    int type = 0;               // 1, 3, 4, 5, 6 (2 is built as 1); 0 none
    bool only999 = false;       // the sources give only cost item "999"
    bool displayForm = true;    // the side and class codes in their shown form
    bool addNames = false;      // names of new codes added to the project
    bool buiMeishoSiji = false; // `部位名称指示` of `オプションＶ２` set
    QString kojiKamoku;         // `工事科目コード`, leading zeros as blanks, three characters
    std::array<bool, 3> sideByClass{}; // inside, outside, miscellaneous summarised by class
    std::array<int, 3> defaults{};     // default finish class of each side
    std::array<QString, 11> slotItems; // default cost item of each slot 0..10
    bool typeCoexist = false;
};

// A row of a source selection.
struct Source {
    QString kamCode, syuCode;
    QString side;     // floor code (sideKind 1) or the fitting's `内外` (sideKind 2)
    QString sKbn;     // finish class
    int sideKind = 1; // 1 floor-coded, 2 fitting
    int slot = 1;     // default cost-item slot
};

// The work type of each cost item (`科目名称`: 分類2 → 分類1), the project's
// rows before the name master's.
class WorkTypes {
public:
    void add(const QString& costItem, const QString& workType); // the first one of a code stays
    // In the outline's code form (leading zeros as blanks, right-aligned in
    // three characters); " 20" for a cost item that is 0,
    // blank or unknown, or whose work type is 0 or blank.
    QString of(const QString& costItem) const;

private:
    QHash<QString, QString> map_;
};

// The side of a source row: 0 inside, 1 outside, 2 miscellaneous.
int SideOf(const Source& s);
// The combination record of a source row (columns 0 to 6).
Record CombKey(const Settings& st, const Source& s, const WorkTypes& types);

// The collected combinations: each one once, in the order first seen.
class Collected {
public:
    void add(const Record& r);
    const std::vector<Record>& records() const { return records_; }

private:
    std::vector<Record> records_;
    QHash<QString, int> seen_;
};

// The outline lines as key records with their full paths, each code in the
// code form of the combinations (a stored "010" is " 10").
std::vector<Record> GridKeyRead(const Settings& st, const std::vector<Line>& grid);
// Merges the combinations no line covers into `lines` beside the lines that
// share their leading codes (detail mark "10", no SEQ); returns them.
std::vector<Record> CombMerge(const Settings& st, std::vector<Record> collected, std::vector<Record>& lines);
// Removes every line another line covers (keeps the first of equal lines).
void GridKeyReduce(const Settings& st, std::vector<Record>& lines);
// The records as grid lines in outline form.
std::vector<Line> GridRebuild(const Settings& st, const std::vector<Record>& lines);

// A project name to add: kind "3" 科目, "5" 集計, "A" 内外, "B" 区分; the
// code zero-padded to three characters.
struct NameAddition {
    QString kind, code;
    bool operator==(const NameAddition&) const = default;
};
std::vector<NameAddition> NamesOf(const Settings& st, const std::vector<Record>& added);

struct BuildResult {
    std::vector<Line> grid;          // the rebuilt lines (the grid gets 50 empty rows more)
    std::vector<Record> added;       // the merged combinations
    std::vector<NameAddition> names; // when names are added
    bool grew = false;               // more lines than the grid held
};
// The whole build over read sources and the grid of the summary type. With
// no type, nothing is built (the grid as it was, grew false).
BuildResult Build(const Settings& st, const std::vector<Source>& sources, const std::vector<Line>& grid,
                  const WorkTypes& types);

// ---- the database side ----

// The settings of a build from the project (and `typeArg` when not 0).
Settings ReadSettings(platform::db::Connection& project, int typeArg);
// The cost-item symbols of the symbol master (`科目記号`): symbol (trimmed)
// to cost-item code. Database errors go to the caller.
QHash<QString, QString> ReadCostItemSymbols(platform::db::Connection& symbols);
// The work types of the project's cost items, then the name master's.
WorkTypes ReadWorkTypes(platform::db::Connection& project, platform::db::Connection& nameMaster);
// The source rows of the three scans (finish, fittings, timber; the type
// take-off twins only when types coexist).
std::vector<Source> ReadSources(platform::db::Connection& project, const Settings& st);

// The grid of a summary type from `O_概要３` (codes trimmed; flags "有"/"無"
// for types 1 and 2).
std::vector<Line> LoadA2Grid(platform::db::Connection& project, int type);
// The rows of `O_概要３` as written from grid lines: lines without a code are
// skipped; codes in their stored form (leading zeros as blanks, three
// characters); type 1 and 2 flags from "有"/"無" (blank 0).
struct A2Row {
    std::array<QString, 5> codes;
    int naigai = 0, siage = 0;
    QString detail;
    std::optional<int> seq;
};
std::vector<A2Row> A2Rows(int type, const std::vector<Line>& grid);
// Replaces the rows of `O_概要３` (inside the caller's transaction).
void WriteA2Rows(platform::db::Connection& project, const std::vector<A2Row>& rows);
// Replaces `O_概要３` with the rows and adds the missing names, in one
// transaction. A failure rolls back and is thrown.
void SaveA2Grid(platform::db::Connection& project, const std::vector<A2Row>& rows,
                const std::vector<NameAddition>& names, const modMstBuf::MstBuf& caches);

// The hidden build (`Data_A2New.CreateA2Data`): reads the options, clears
// the detail marks when asked, builds with names added, saves when lines
// were merged in, and shows "概要３に科目明細が追加されました。" when asked
// and the outline grew. True when it grew. No type: nothing, false.
// Failures are thrown (platform::Error); the stored rows then stay.
bool CreateA2Data(platform::db::Connection& project, platform::db::Connection& nameMaster, bool only999, bool message,
                  bool clearDetail);

} // namespace modCreateA2Data
