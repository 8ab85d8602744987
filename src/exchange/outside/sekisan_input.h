#pragma once
// The reading of a building-estimating message file (mco_CsvRead and
// StoreLine): the file decoded from Shift-JIS, its lines split at CR LF, CR
// or LF, double quotes deleted, empty lines counted but not stored, every
// other line split at each comma and kept with its fields 0 to 45; the
// outside codes of every line collected into the pending lists of the code
// conversion and the highest basement, ordinary and penthouse floors noted.
// A file that cannot be read to its end (bytes that are no Shift-JIS, a line
// of fewer than 46 fields or of more than 1 MiB) is refused with the index
// of its line (counted from 0), and what was read is not used.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#include <vector>

namespace ModConvCode {
class ConvCode;
}
namespace app {
struct AppState;
}
namespace platform {
class Messages;
}

namespace exchange::outside {

inline constexpr int kSekisanReadFields = 46;
inline constexpr qsizetype kSekisanMaxLine = 1 << 20;

// One line of the file: its text (quotes deleted) and where each of its
// fields 0 to 45 lies in it. Fields are read as views of the text and
// copied only where they are kept; an empty line has no fields.
class SekisanLine {
public:
    SekisanLine() = default;
    // The line of the given fields (missing ones empty, later ones dropped).
    SekisanLine(const QStringList& fields);
    // The line `text` whose fields start at `starts` (46 of them, each
    // field ending one character before the next one's start; the last
    // start is that of field 46, or one past the end of the text).
    SekisanLine(QString text, const std::array<qsizetype, kSekisanReadFields + 1>& starts);

    bool isEmpty() const { return !hasFields_; }
    qsizetype size() const { return hasFields_ ? kSekisanReadFields : 0; }
    QStringView operator[](qsizetype i) const
    {
        return QStringView(text_).mid(starts_[size_t(i)], starts_[size_t(i) + 1] - starts_[size_t(i)] - 1);
    }
    QString field(qsizetype i) const { return (*this)[i].toString(); }
    friend bool operator==(const SekisanLine& a, const SekisanLine& b);

private:
    QString text_;
    std::array<qsizetype, kSekisanReadFields + 1> starts_{};
    bool hasFields_ = false;
};

struct SekisanTable {
    // One entry per line of the file, empty lines empty.
    std::vector<SekisanLine> lines;
    int maxBasement = 0, maxFloor = 0, maxPenthouse = 0;
};

struct SekisanReadError {
    QString message; // the description followed by the line's index
    int line = -1;
};

// StoreLine: keeps `fields` as entry `index`, collects its codes into
// `codes` and the floor of field 14. False (nothing stored) for fewer than
// 46 fields.
bool StoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, const QStringList& fields, int index);

// mco_CsvRead over the file's bytes: the table, or nullopt with `error` set.
// The code lists are filled by the lines read.
std::optional<SekisanTable> ReadSekisanBytes(const QByteArray& bytes, ModConvCode::ConvCode& codes, SekisanReadError* error);
// The same over a file (a file that cannot be opened is refused as line 0).
std::optional<SekisanTable> ReadSekisanFile(const QString& path, ModConvCode::ConvCode& codes, SekisanReadError* error);

// Messages of the input run.
inline const QString kInputNoFile = QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。");
inline const QString kInputExtension = QStringLiteral("拡張子が<.csv>のファイルを選択してください。");
inline const QString kInputNotConverted = QStringLiteral("コード変換設定が正しく行われていません。");

// The work-type file of the cost items: TEV8/QZ/SYSTEM/Vantorix_Koshu.ini.
QString WorkTypesIniPath();

enum class InputOutcome {
    Nothing,      // no file or no name: nothing happens
    Refused,      // the file or the name refused, its message shown
    NotConverted, // outside codes without a conversion row: the editor is to be offered
    Created,      // the new project stands in the register
    Failed,       // the creation failed, its message shown; nothing of it left
};

// The input run (mco_CsvIn) of the file `path` as the new project `name`
// with conversion pattern `pattern` (1 to 5): the file checks, the reading,
// the conversion check, the name check and the overwrite question, then
// the project built whole from the empty template, filled in one
// transaction and only then registered (an existing project of that name in
// the current folder replaced only at that point). `codes` must be loaded;
// its pending lists are those of the file afterwards.
InputOutcome RunSekisanInput(app::AppState& s, const QString& path, const QString& name, int pattern,
                             ModConvCode::ConvCode& codes, platform::Messages& box);

} // namespace exchange::outside
