#pragma once
// The detail-item codes (細目) of a project: the setting gives every priced
// item (finish-list lines per finish class and interior/exterior class of
// the rooms using them, fitting bodies and surroundings, timber and timber
// painting lines) a detail code numbered in steps of 10 inside its
// numbering group (finish class, 内外, cost item, summary code), alike items
// sharing one code with running branch numbers; the check reports codes
// shared by lines of different units, or by a fitting body and another kind.
//
// Both work on the project database. The sources are read and classified
// in memory (the fittings and the timber lines first for their keys alone,
// and whole only when one of them is to be numbered), so no source table
// gains or loses a column; the setting writes 細目 in one transaction (a
// failure leaves it as it was).
#include "calc/saimoku/saimoku_options.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace calc { class RunProgress; }

namespace Frm_SaimokuSet {

enum class Outcome { Done, Stopped };

// What the setting and the check are handed besides the project.
struct Environment {
    // 内訳数量連動区分 of the units (単位ﾏｽﾀｰ); null: no unit is linked.
    Connection* unitMaster = nullptr;
    // Step texts, bars and the stop test; null runs without them.
    calc::RunProgress* progress = nullptr;
};

// A row of 細目: its key (拾い区分 to キー２), its cost item, summary and
// detail code and the code's branch number.
struct DetailRow {
    int kind = 0, cls = 0;
    QString naigai, part, finish;
    long long eda = 0, key1 = 0, key2 = 0;
    QString kamoku, syukei, code;
    long long branch = 0;
};

// The rows of 細目 of a project as a setting left them, handed to the check
// that follows it on the same connection in place of a read of the table
// (nothing between the two writes 細目). Held small while the steps between
// run: each text once, the rows by the texts' numbers.
struct DetailRows {
    struct Row {
        std::int32_t kind = 0, cls = 0, eda = 0, key1 = 0, key2 = 0, branch = 0;
        // 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 科目, 集計, 細目 by their places in `texts`
        std::uint32_t naigai = 0, part = 0, finish = 0, kamoku = 0, syukei = 0, code = 0;
    };
    const Connection* project = nullptr;
    std::vector<QString> texts;
    std::vector<Row> rows;
};

// The setting (SaimokuSet_Main). `byPartEdit` is the summaries-only run of
// the by-part summary editor (the clearing digit 2 counts as 0). Settings
// come loaded (SaimokuOpt_Load, SaimokuMst_Load, MokuKikakuSiji_Load).
// Stopped: the user asked to stop; the codes set so far are kept. Throws
// platform::Error with 細目 unchanged.
// `left`, when given, takes the rows of 細目 as a finished setting left them
// (Done), each branch number as the number it reads as; it is emptied
// otherwise, and when a branch number read was Null or stored as another
// text than its number, or a number does not fit a Row's.
// The key columns of the fitting bodies and surroundings items and of the
// timber lines, as the setting reads them to learn whether any of them is
// to be numbered, read by SaimokuSet_ReadKeys ahead of the setting, on a
// connection of their own if need be (the setting writes none of those
// tables).
class SettingKeys {
public:
    virtual ~SettingKeys() = default;
};
std::unique_ptr<SettingKeys> SaimokuSet_ReadKeys(Connection& project);

// `keysAhead`, when given, is asked once, when the setting first looks
// among the fittings and timber lines, for their keys read ahead
// (SaimokuSet_ReadKeys on `project`'s file as it stands); null from it (not
// read, or not yet): the setting reads them itself.
Outcome SaimokuSet_Main(Connection& project, const Settings& s, const Environment& env, bool byPartEdit,
                        DetailRows* left = nullptr,
                        const std::function<std::unique_ptr<SettingKeys>()>& keysAhead = {});

// The number of items the setting visits (joined take-off lines, fitting
// bodies, timber rooms twice).
long long SaimokuSet_Count(Connection& project);

// The source lines the check reads (the units and SEQNOs of the finish-list
// lines, fittings and timber lines), read by SaimokuChk_ReadSources ahead of
// the check, on a connection of their own if need be (the setting changes
// none of them).
class CheckSources {
public:
    virtual ~CheckSources() = default;
};
std::unique_ptr<CheckSources> SaimokuChk_ReadSources(Connection& project);

// The check (SaimokuChk_Main): runs only for the clearing digit 0; findings
// go to `sink`. Stopped: the user asked to stop during the unit marking (no
// row written). Throws platform::Error.
// `rows`: 細目 as the setting of this run left it on `project`
// (SaimokuSet_Main's `left`), walked instead of reading the table and let
// go (emptied) once walked; null or of another connection: the table is
// read (and `rows` left as it is). `sources`: the source lines read ahead
// of the check since the setting, null: read here.
Outcome SaimokuChk_Main(Connection& project, const Settings& s, ErrorSink& sink, const Environment& env,
                        DetailRows* rows = nullptr, std::unique_ptr<CheckSources> sources = {});

// The number of rows the check visits.
long long SaimokuChk_Count(Connection& project);

} // namespace Frm_SaimokuSet
