#pragma once
// The building-estimating message file (建築積算データ) written from a
// project's calculated by-part summary: one line per finish-list line of a
// summary cell, then one line per further specification text of that line,
// in Shift-JIS with CR LF, 53 comma-separated fields, one empty line at the
// end. The format has no quoting: a comma or a double quote inside a value
// is written as its full-width form ("，", "”") and counted, so no value
// moves the fields after it.
//
// The rows are read table by table and joined in memory: the by-part cells
// (`部位別集計縦軸`, pass 0) with their finish-list lines, the first block of
// their column (`部位別集計横軸`), the finish class, building type, floor,
// unit, cost-item and summary names, the spec lines and the room order
// numbers, which are counted over the joined rows.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

class QWidget;

namespace app {
struct AppState;
}
namespace platform {
class Messages;
}
namespace platform::db {
class Connection;
}
namespace finishlist { struct SiryoRange; }

namespace exchange::outside {

// The part groups of field 16: floor, skirting, cornice, ceiling, wall, each
// with two ranges of part codes (bounds included; a range whose bounds are
// both blank is no range), tried in that order.
struct PartRanges {
    struct Range {
        bool used = false;
        long long low = 0, high = 0;
    };
    std::array<std::array<Range, 2>, 5> part{};
    static PartRanges of(const finishlist::SiryoRange& siryo);
};
// "2020" floor, "2030" skirting, "2070" cornice, "2080" ceiling, "2040"
// wall, "2900" any other part code (a code that is no number counts 0).
QString PartGroupOf(const PartRanges& ranges, const QString& partCode);

// The 53 fields of a line as the file holds them: commas and double quotes
// of a value replaced by their full-width forms (`replaced` counts the
// values changed), joined by commas.
QString JoinLine(const QStringList& fields, int* replaced = nullptr);

struct MessageFile {
    QByteArray bytes;      // the whole file; empty when there is no summary row
    int mainLines = 0;     // finish lines
    int lines = 0;         // every line, continuations included
    int replacedValues = 0;
};

// Builds the file of the project on `project`, with the type names of
// `nameMaster` (`ﾀｲﾌﾟ名称`) and the units of `unitMaster` (`単位ﾏｽﾀｰ`).
// Read failures are thrown (platform::Error).
MessageFile BuildMessageFile(platform::db::Connection& project, platform::db::Connection& nameMaster,
                             platform::db::Connection& unitMaster, const PartRanges& ranges);

// Messages of the output run.
inline const QString kOutputNoData = QStringLiteral("データが存在しません。");
inline const QString kOutputDone = QStringLiteral("出力が完了しました。");
inline const QString kOutputFailed = QStringLiteral("出力に失敗しました。");
// The closing message: kOutputDone, and when values held a comma or a double
// quote, how many were written with full-width ones.
QString OutputDoneMessage(const MessageFile& file);

enum class OutputResult { Written, NoData, Failed };

// The output run of the project `projectName` to `path`: the project opened
// on connections of its own (its masters by its option row), the part
// ranges from the basic information's `資料数量設定`, the file written whole
// (replacing an earlier one only once complete) and the outcome shown in a
// box. `progress` gets 0, 50 and 100.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void setProgress(int value) = 0;
};
OutputResult WriteMessageFile(app::AppState& s, const QString& projectName, const QString& path,
                              platform::Messages& box, ProgressSink* progress = nullptr);

} // namespace exchange::outside
