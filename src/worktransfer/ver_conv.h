#pragma once
// The whole-project conversion from an older table layout: the data of one
// project database copied into another, table by table, the rows of the
// older layout reshaped on the way (names cut to 40 Shift-JIS bytes, fitting
// shapes mapped, the older cost-item table rebuilt from outline 3, the
// option row's master names and detail-code setting converted; a source of
// the later layout also gives the finish list its detail codes from the
// source's detail items and cost-item summary). The target
// is written in one transaction: a source that cannot be read leaves it as
// it was.
#include <QString>

namespace platform::db { class Connection; }

namespace mdlConvert {

struct VerConvRequest {
    int version = 0; // 40: the later older layout (locations, floors of fittings, six more tables)
    int jobFlag = 0; // 30, 35 or other: the prefix of the master names, the option tables carried
};

// What the conversion shows while it works and how it hears a stop.
class VerConvProgress {
public:
    virtual ~VerConvProgress() = default;
    // `label` is the table name followed by "変換中", `position` its place in the list.
    virtual void table(const QString& label, int position) = 0;
    virtual bool stopRequested() = 0;
};

enum class VerConvOutcome { Done, Stopped, Failed };

// Converts `source` into `target`. Stopped keeps the tables converted so
// far; Failed (a table or column the source lacks, a rejected row) shows
// "旧形式の物件を変換できませんでした。" with the cause and changes nothing.
VerConvOutcome Bukken_VerConv(platform::db::Connection& source, platform::db::Connection& target,
                              const VerConvRequest& request, VerConvProgress* progress = nullptr);

// Adds to `file`, the working copy of an older project file, the tables such
// a file may lack, before anything reads it: `部位別資料`, then
// `オプションＶ２` and `資料数量設定` with their default rows. A table the
// file holds is left as it is. Throws platform::Error when `オプションＶ２`
// or `資料数量設定` cannot be added; a failure to add `部位別資料` is passed
// over (the conversion reads nothing from it).
void OldFile_AddTables(const QString& file);

// The detail-code setting of the older option row: Null 1; by the first of
// three digits, 0 or 1 unchanged, 2 or 3 the last two digits, 4 or 5 100 plus
// them, any other 1.
int SaimokuSetting_Conv(const QString& value);

// The older cost-item table O_建物科目A2 rebuilt from O_概要３ of `source`
// into `target` (rows added), nothing when the summary type is 5 or 6. The
// version-2 file (`v2`) writes the cost item in three characters and the
// unused summary positions as two blanks.
void A2_Rebuild(platform::db::Connection& source, platform::db::Connection& target, bool v2 = false);

} // namespace mdlConvert
