#pragma once
// The job data and floor make-up of a project (outline 1, `Data_A11`): the
// one row of `O_共通概要A11` (job number, name, use and structure, four
// reference areas, dwelling count, five titles and comments) and the one row
// of `O_共通概要A12` (basement, ordinary and penthouse floor counts), as the
// screen's boxes hold them and as they are written.
//
// The boxes are kept as texts (JobData); the load fills them from the rows,
// the close checks test them with the screen's messages and the save writes
// both rows in their fixed widths in one transaction.
#include "platform/db/connection.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace outline {

// One entry of the use or structure list: the blank first entry has code 0.
struct MasterEntry {
    int code = 0;
    QString name;
};

// The entries of the use (`用途ﾏｽﾀｰ`) or structure (`構造ﾏｽﾀｰ`) list: the
// blank entry, then every row with a name in the order the table gives them.
// A master that cannot be read leaves the blank entry alone and `failure`
// holds the message naming the master.
struct MasterList {
    std::vector<MasterEntry> entries;
    QString failure;
    // The position of the entry with that code (from 1 on), else 0 (the blank).
    int indexOf(int code) const;
};
MasterList ReadUseList(platform::db::Connection& useMaster);
MasterList ReadStructureList(platform::db::Connection& structureMaster);

// The boxes of the screen as texts.
struct JobData {
    QString year, month, day, building; // 工事NO
    QString name;                       // 工事名称
    int useCode = 0, structureCode = 0; // the chosen list entries' codes
    // 建築面積, 外壁面積, 延床面積, 延容積 as shown ("123.46")
    std::array<QString, 4> areas;
    QString dwellings;                  // 戸数
    std::array<QString, 5> titles, comments;
    QString basement, floors, penthouse; // 階構成: B, ordinary, P counts
    bool operator==(const JobData&) const = default;
};

// Reads both rows. Only when both tables have a row is anything filled (the
// rest stays as it is) and true returned. Stored fields that do not read
// (wide, not numeric) leave their box empty.
bool LoadJobData(platform::db::Connection& project, JobData& into);

// The text a box shows after it is left: an area rounded half up to two
// decimals ("####0.00" with 0..3 the areas), the dwelling count to an
// integer. A text that is no number is kept, an empty one stays empty.
QString AreaBoxText(const QString& typed);
QString DwellingBoxText(const QString& typed);

// Where a refused close puts the focus.
enum class Field { None, Name, Area0, Area1, Area2, Area3, Grid };
struct Refusal {
    Field field = Field::None;
    int row = 0, col = 0; // the grid cell (Field::Grid)
};

// The close checks in order, with their messages (titled "入力確認"): the job
// name without ",", the four areas (empty ones filled with "1.00" after the
// question), titles of at most 20 and comments of at most 80 bytes. No value
// when the close may go on; `data` may have been changed by the question.
std::optional<Refusal> CloseChecks(JobData& data);

// A row as written: its columns and values in one order.
struct WrittenRow {
    QStringList columns;
    std::vector<platform::Value> values;
    platform::Value value(const QString& column) const;
};
WrittenRow JobDataRow(const JobData& data);
WrittenRow FloorRow(const JobData& data);

// Replaces both rows with the written forms in one transaction. A failure
// rolls back (the stored rows stay) and is thrown as platform::Error.
void SaveJobData(platform::db::Connection& project, const JobData& data);

// The floor codes of a make-up: "B1".."Bb", " 1".." 9", "10".."n", "P1".."Pp",
// in that order. Counts that are empty, 0 or no number give none of theirs.
QStringList FloorCodes(const QString& basement, const QString& floors, const QString& penthouse);

} // namespace outline
