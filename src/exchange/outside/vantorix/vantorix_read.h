#pragma once
// The reading of a Vantorix cost-data file (CsvFile_Read, CsvLine_Parse,
// RoomList_Line): Shift-JIS text, lines ended by CR LF, CR or LF, double
// quotes deleted, each line split at every comma with no trimming. Thirteen
// sections in a fixed order ([概要] … [住戸部屋リスト]); a section may be
// left out, but a header that comes before the current section in that
// order is refused. Every value the writer needs as a number is checked
// here, so a file that cannot be read to its end is refused with its line
// number (counted from 1) and nothing of it is used.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace exchange::outside::vantorix {

inline constexpr qsizetype kVxMaxLine = 1 << 20;

// One finish line of a part group. Its four fields (work type, name,
// specification, unit) are views into the line's text, which the line
// keeps: the reader copies nothing of it, the writer copies what it stores.
struct VxLine {
    QString text;               // the line as read, double quotes deleted
    std::array<int, 5> starts{}; // of fields 1 to 4; the last one past field 4's end and its comma
    int part = 0;               // 1 floor, 2 skirting, 3 wall, 4 ceiling, 5 cornice, 6 miscellaneous
    bool main = false;          // line 1 of the group
    int room = 0;               // the owning room record, from 1

    QStringView field(int i) const
    {
        return QStringView(text).sliced(starts[size_t(i)], starts[size_t(i) + 1] - starts[size_t(i)] - 1);
    }
    QStringView workType() const { return field(0); } // "1" to "26" as written
    QStringView name() const { return field(1); }
    QStringView spec() const { return field(2); }
    QStringView unit() const { return field(3); }
};

// One to nine lines; the part's last line in the file is line 1.
struct VxGroup {
    std::vector<VxLine> lines;
};

struct VxRoom {
    int number = 0;
    QString name;
    double area = 0, perimeter = 0, height = 0;
    int lineCount = 0; // the sum of the part counts
};

// [部屋リスト] or [住戸部屋リスト].
struct VxRoomList {
    int count = 0; // the section's first field
    std::vector<VxRoom> rooms;
    std::vector<VxGroup> groups;
};

struct VxPlaced {
    QString room; // room number as written
    int count = 0;
};

struct VxFloor {
    int number = 0;
    QString name; // the floor code of its rooms
    std::vector<VxPlaced> rooms;
};

struct VxDwellingType {
    QString code, name;
    std::vector<VxPlaced> rooms;
};

struct VantorixFile {
    QStringList gaiyo, kaisu, kaidaka, kozo, yoto; // items of [概要] … [主用途]
    int outsideCount = 0, insideCount = 0;         // announced fittings
    QStringList outside, inside;                   // six items per fitting
    std::vector<VxFloor> floors;                   // [部屋配置]
    VxRoomList roomList;                           // [部屋リスト]
    std::vector<std::pair<QString, long long>> dwellingCounts; // [住戸配置], index = type number - 1
    int dwellingTypeCount = 0;                     // [住戸リスト]'s first field
    std::vector<VxDwellingType> dwellingTypes;
    VxRoomList dwellingRooms;                      // [住戸部屋リスト]
};

struct VxReadError {
    QString message; // the description followed by " 行:" and the line
    int line = 0;    // from 1
};

std::optional<VantorixFile> ReadVantorixBytes(const QByteArray& bytes, VxReadError* error);
// The same over a file (one that cannot be opened is refused as line 0).
std::optional<VantorixFile> ReadVantorixFile(const QString& path, VxReadError* error);

} // namespace exchange::outside::vantorix
