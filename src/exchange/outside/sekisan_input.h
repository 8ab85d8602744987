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
#include <optional>
#include <vector>

namespace ModConvCode {
class ConvCode;
}

namespace exchange::outside {

inline constexpr int kSekisanReadFields = 46;
inline constexpr qsizetype kSekisanMaxLine = 1 << 20;

struct SekisanTable {
    // One entry per line of the file, empty lines empty; fields 0 to 45.
    std::vector<QStringList> lines;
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

} // namespace exchange::outside
