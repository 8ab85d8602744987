#pragma once
// The sources of the cost-item summary and the collectors that turn the
// calculated lines of one pass into work rows.
#include "summaries/kamoku_work.h"
#include "summaries/run_context.h"

namespace Mkamoku {

using summaries::Connection;
using summaries::RunContext;
using summaries::WorkRow;

// The places (`個所`) of the rooms of one pass of a room table, found by
// finish class, floor, second floor code and room number as stored.
class RoomPlaces {
public:
    RoomPlaces(Connection& work, const QString& table, int pass);
    // The stored value, Empty when the room is not there.
    const platform::Value& find(const QString& siage, const QString& kai, const QString& kai2, const QString& room) const;

private:
    summaries::TextsMap<4, platform::Value> places_;
};

// The further specification lines of the source lines of a pass, made once
// a spec row and shared by what they read: rows whose lines read alike hold
// one list, so that the rows of one shape share their line (a list of its
// own made every fitting row a full row of its own, some kilobytes each).
class ExtraLinesBook {
public:
    // The lines of row `s` of `specs`: the names from column `first`, the
    // codes from `first + 49`, 49 of each.
    std::shared_ptr<const WorkRow::Lines> of(const platform::db::RowArray& specs, int s, int first);
    // The same, found by what they read alone (row `s` of a block read
    // once, not kept).
    std::shared_ptr<const WorkRow::Lines> alike(const platform::db::RowArray& specs, int s, int first);

private:
    std::unordered_map<int, std::shared_ptr<const WorkRow::Lines>> bySpec_;
    std::unordered_map<size_t, std::vector<std::shared_ptr<const WorkRow::Lines>>> byContent_;
};

// Reads what every pass shares: type counts, finish classes, floor keys and
// lists, loss rates, major-part ranges, detail codes (the `細目` of
// `detailCodes`) and the name books.
void LoadRunTables(Connection& work, RunContext& ctx, const summaries::NameSources& names, Connection& detailCodes);

// Completes the continuation lines of the finish list (their joint flag and
// unit from the head line above them); writes only the lines that change.
void CompleteFinishList(Connection& work);

// The finish rows of one pass (0 ordinary, 1 type take-off), appended to
// `out`; `keySeq` is the pass's running key of rows without source keys.
void SiageSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, int& keySeq);

// The timber and timber painting rows of one pass, appended to `out`; the
// running key continues from the finish rows of the pass.
void MokuSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, int& keySeq);

// The fitting rows of one pass: one per fitting body, one per surroundings
// item of a material class 1 to 7, appended to `out`. `progress` counts the
// source rows of the pass read so far (the finish rows before it); a
// surroundings row takes it as its `出力順2`. Passes without bodies give no rows.
void TateguSum_Set(Connection& work, RunContext& ctx, int pass, std::vector<WorkRow>& out, long long& progress);

// The dimension text of a fitting body (15 blanks when bodies carry none):
// width and height in metres, or the radius of a circular body (shape "13").
QString TateguBodySizeText(const summaries::SummaryOptions& opt, const QString& shape, platform::Currency width,
                           platform::Currency height);
// Width and height of a body in whole millimetres around the separator of
// `sepOpt` (0 "×", 1 "＊", 2 "*"), each right-aligned in six unless closed
// up, with the letters W and H when asked for.
QString BodySizePair(platform::Currency width, platform::Currency height, int sepOpt, bool closeUp, bool letters);
// The dimension text of a surroundings item that carries one: length and
// height in metres, or the radius when its body is circular.
QString TateguItemSizeText(const QString& bodyShape, platform::Currency length, platform::Currency height);

// Gives fitting bodies that describe the same fitting (same symbol, names,
// codes, dimensions and unit) the detail number of the first of them; `idx`
// the fitting body rows (kind 1 of NumberingRows).
void TateguSaimokuNo_Merge(const RunContext& ctx, std::vector<WorkRow>& rows, std::vector<int> idx);

// The detail link of work row `w` (detail code, its branch 1, the linked
// part, finish, branch and keys) from detail-code group `group` (1-based, as
// `SaimokuCache::find` gives it) at finish class `sumClass` and slot `kind`;
// no group (0) clears the link.
void DetailLink_Set(WorkRow& w, const RunContext& ctx, int group, int sumClass, int kind);

// A length in metres as whole units of 1/perMetre metre (millimetres by
// default; 2000 gives the diameter of a radius), half away from zero.
QString WholeMillimetres(platform::Currency metres, int perMetre = 1000);

// The dimension text of a timber row by the number of its unit (15 blanks
// for other units): measures in metres, written in whole millimetres.
QString TimberSizeText(int unit, platform::Currency height, platform::Currency width, platform::Currency length);

// The detail numbers `細目建具木材` of one numbering kind (1 fitting bodies,
// 2 surroundings, 3 timber, 4 timber painting), counting on in `counters`.
struct SaimokuCounter {
    QString shumoku, kamoku, shukei;
    long long counter = 0;
};
// The rows of each numbering kind (1 to 4 at 0 to 3; 区分１ 1, 3 and 4 with
// 区分２ 0, and 4 with 1), in their order: found once for all the kinds.
std::array<std::vector<int>, 4> NumberingRows(const std::vector<WorkRow>& rows);
// `idx`: the rows of `kind` that NumberingRows gives.
void SaimokuNo_Set(const RunContext& ctx, std::vector<WorkRow>& rows, int kind, std::vector<int> idx,
                   std::vector<SaimokuCounter>& counters);

// The large part of a part code and its display name ("" when no range holds it).
std::pair<QString, QString> DaiSyoBui_Find(const RunContext& ctx, const QString& partCode);

// A cell as text, Null and Empty as "".
QString cellText(const platform::Value& v);
inline QString cellText(const platform::db::RowArray& rows, int col, int r)
{
    return cellText(rows.at(col, r));
}
// A cell as a number: numbers as they are (to four decimals), a text by the
// number at its start, Null and Empty as 0.
platform::Currency cellNumber(const platform::Value& v);
inline platform::Currency cellNumber(const platform::db::RowArray& rows, int col, int r)
{
    return cellNumber(rows.at(col, r));
}
// Whether a value holds a number (a number, or a text that is one).
bool IsNumber(const platform::Value& v);
// A cost-item code with its leading blanks as "0"; "" or "000" gives a single blank.
QString zeroCode(const QString& code);

// A name fitted to its column: trailing blanks dropped, cut at a character
// boundary to `bytes`, padded with blanks to `bytes`.
QString fitName(const QString& name, int bytes);

} // namespace Mkamoku
