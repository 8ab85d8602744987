#pragma once
// The writer of a pre-read JX-Transfer building-data file into a new
// project database, step by step: the outline (steps 1 and 2), one finish
// class per building with its class name and the summary options (step 3),
// and the fittings from the openings placed in rooms (step 6). Every value is
// bound; names from the file are cut on a character boundary to their
// columns' widths. A step writes on the caller's connection and transaction
// (the import writes the whole project in one); a failure raises
// platform::Error whose description names the step, the section and the
// record.
#include "exchange/outside/jx/jx_preread.h"

#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace exchange::jx {

// The targets of an outside work type in the chosen conversion pattern.
struct JxWorkTypeTarget {
    QString shumoku; // TEV種目コード
    QString kamoku;  // TEV科目コード: the cost-item code
    QString shukei;  // TEV集計コード
    // The summary code: the right-hand two characters of a three-character
    // 集計 code, otherwise two blanks.
    QString summaryCode() const;
};

// The conversions of the codes a file uses, keyed as the pre-read collected
// them (JxPreRead::workTypes, partCodes, units); the import fills them from
// the code conversion tables of its system kind and pattern. A code without
// a conversion gives empty texts.
// A row of the work-type or part conversion table as loaded (every system
// kind and pattern, in the table's order): the cost items and part names
// of the new project come from the rows of the chosen kind and pattern.
struct JxWorkTypeRow {
    QString kind, pattern;
    JxWorkTypeTarget target;
};
struct JxPartRow {
    QString kind, pattern;
    QString part; // TEV部位コード
    QString name; // its name in the name master's part names (empty when none)
};

struct JxCodeConversions {
    QString pattern = QStringLiteral("1");      // the chosen pattern "1".."5"; the system kind is "1"
    std::vector<JxWorkTypeRow> workTypeTable;   // the whole work-type table, in order
    std::vector<JxPartRow> partTable;           // the whole part table, in order
    QHash<QString, JxWorkTypeTarget> workTypes; // key: JxWorkTypeKey(code, detail code)
    QHash<QString, QString> parts;              // outside part code -> TEV部位コード
    QHash<QString, QString> units;              // outside unit name -> TEV単位コード

    const JxWorkTypeTarget& workType(const MemberRec& m) const;
    QString unit(const MemberRec& m) const;
};
QString JxWorkTypeKey(const QString& code, const QString& detailCode);

// Inside/outside code of a room kind: "1" -> "1" exterior, "2" -> "0" interior, else "2".
QString RoomKind_Conv(const QString& roomKind);
// True when a fitting symbol holds a character other than an apostrophe, a
// digit, a capital letter A-Z or an underscore (an empty symbol is valid).
bool Symbol_IsInvalid(const QString& symbol);
// The display formula of a fitting body of w × h millimetres: "1.8*1.2".
QString JxDisplayFormula(std::int32_t width, std::int32_t height);
// The rounded area of a body: w/1000 × h/1000 in four decimals, rounded half
// away from zero to a whole number (1800 × 1200 -> 2).
std::int64_t JxRoundedArea(std::int32_t width, std::int32_t height);

// The counters the finish-list, room and line steps continue from one to
// the next (the finish-list key, finish and line numbers; the room counter
// and the largest room id; the take-off line counters).
struct JxRunCounters {
    int listKey = 0;    // K1, one per finish-list row
    int finishNo = 0;   // n
    int finishLine = 0; // k
    int room = 0;       // c
    int maxRoomId = 0;
    int lineSeq = 0;    // q
    int roomGroup = 0;  // p
    int item = 0;       // l
    int lineKey = 0;    // t
    int lastItem = 0;   // w
};

// Steps 1 to 3: `O_共通概要A11` (job number of `today`), `O_共通概要A12`, per
// building `O_概要２` and its class name in `区分名称` (the name replaces one
// the name master already gave the class), and the summary options of
// `オプションＶ４` when the file has a building.
void JxWriteOutline(platform::db::Connection& db, const JxPreRead& data, const QDate& today);

// Step 4: `O_概要３`, one cost item per work-type row of kind "1" and the
// chosen pattern (a blank 種目 or 科目 code repeats the row above).
void JxWriteCostItems(platform::db::Connection& db, const JxCodeConversions& codes);
// Step 5: `部位名称`, one part name per part code of kind "1" and the chosen
// pattern not met in an earlier row of the table (the name replaces one the
// name master already gave the code).
void JxWritePartNames(platform::db::Connection& db, const JxCodeConversions& codes);

// Step 6: `O_建具拾１` for the openings of kind "1" placed in rooms, `O_建具拾２`
// for the other kinds. `merge` ("同一建具は合算する。") writes one body per
// symbol and inside/outside code with the number of its placements as the
// multiplier.
void JxWriteFittings(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes, bool merge);

// Step 7: `O_仕上ﾘｽﾄB1` from the layer lines of "[仕上下地リスト]" whose finish
// a building part, skirting or cornice of "[部位情報]" uses; a finish takes
// the part of its first use.
void JxWriteFinishList(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes,
                       JxRunCounters& counters);

// Step 8: a room of the take-off (`O_仕上拾Ｄ１`) per "[部屋情報]" line with an
// empty room shape (`O_部屋形状`) for an interior room, then the finish items
// of the building parts with their lines (`O_仕上拾Ｄ９`), a skirting and a
// cornice as items of their own. The parts of a room are taken by its
// building and room id wherever they stand in the file, so that every line
// joins its room by key.
void JxWriteRooms(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes,
                  JxRunCounters& counters);

// Step 9: the partitions' finishes in the finish list, one pseudo-room
// "間仕切" per building, room kind and (interior) floor with a room shape for
// the interior ones, and a line "0" per layer of every partition.
void JxWritePartitions(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes,
                       JxRunCounters& counters);

// Step 10: the miscellaneous items and hardware: each line one finish-list
// line, one pseudo-room "雑・金物" per building and group of consecutive lines,
// and one line "0" per item joined to its group's room by key.
void JxWriteMisc(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes,
                 JxRunCounters& counters);

struct JxWriteOptions {
    bool mergeFittings = false; // "同一建具は合算する。"
    QDate today;                // the job number's date
};

// The ten steps in their order on `db` in one transaction: nothing is left
// when one fails (platform::Error naming the step, section and record) or
// when `progress` (told 72 … 100 after each step) answers false
// (platform::kStopped).
void Data_Write(platform::db::Connection& db, const JxPreRead& data, const JxCodeConversions& codes,
                const JxWriteOptions& options, const std::function<bool(int)>& progress = {});

} // namespace exchange::jx
