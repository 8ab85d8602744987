#pragma once
// The exchange with the shot-drawing program through three Shift-JIS text
// files in <data root>/TEV8/QZ/TEMP:
//   QZSHOT.txt   the outline: line 1 the label text size; line 2 the room
//                values (-, floor, room number, name, area, perimeter,
//                ceiling, skirting); lines 3 on one side each (number,
//                length, arc flag, start X Y, end X Y, centre X Y, radius,
//                start and end angle); at most 202 lines (200 sides)
//   QZSHOT2.txt  a formula for the active take-off line, or "EXIT"
//   QZSHOT3.txt  the area pieces: ID, arc flag, then a segment's centre,
//                radius, angles, arc length and chord, or a triangle's four
//                points and three sides
// A file is taken only once its size has held over two polls, so a file the
// program is still writing is waited for; each file is read once and
// deleted.
#include "platform/process_start.h"
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace takeoff::shot {

inline constexpr int kMaxSides = 200;
inline constexpr int kMaxOutlineLines = 202;

struct ShotHeader {
    QString floor, roomNo, name, area, perimeter, ceiling, skirting, textSize;
};

struct ShotSide {
    int no = 0;
    QString symbol;
    double length = 0;
    int arc = 0;
    double sx = 0, sy = 0, ex = 0, ey = 0, cx = 0, cy = 0, radius = 0, startAngle = 0, endAngle = 0;
};

struct ShotPiece {
    QString id;
    int arc = 0;
    std::array<double, 8> points{}; // X1 Y1 .. X4 Y4 (triangle)
    std::array<double, 3> sides{};  // 辺１..辺３ (triangle)
    double cx = 0, cy = 0, radius = 0, startAngle = 0, endAngle = 0, arcLength = 0, chord = 0; // segment
    platform::Currency area;
};

// An outline read from the files, held with the open room until its save.
struct ShotOutline {
    ShotHeader header;
    std::vector<ShotSide> sides;
    std::vector<ShotPiece> pieces;
};

enum class ReadStatus { Ok, TooManySides, Unreadable };

// The outline file: Ok with the outline (sides numbered and named aa, ab …),
// TooManySides beyond 202 lines, Unreadable when it is not Shift-JIS text or
// too short (no room line).
ReadStatus readOutlineFile(const QString& path, ShotOutline& out);
// The piece file: every piece with its area (no limit on their number).
ReadStatus readPieceFile(const QString& path, std::vector<ShotPiece>& out);

// The files' folder and paths.
QString tempFolder();
QString outlineFile();  // QZSHOT.txt
QString formulaFile();  // QZSHOT2.txt
QString pieceFile();    // QZSHOT3.txt
// The shot program: machine setting QZ8SHOT.EXE of section 外部プログラム,
// else <data root>/TEV8/QZ/SYSTEM/QZ8SHOT.EXE.
QString shotProgram();

// Starts the shot program with the outline file, the project's shot folder
// and the SYSTEM folder as its three arguments. 0 when it is missing (then
// "QZ8SHOT.EXE ファイルが存在しません。" is shown) or cannot start.
long long startShotProgram(platform::ProgramStarter& starter, const QString& shotFolder);

// One poll of the TEMP folder.
class ShotPoll {
public:
    struct Tick {
        std::optional<QString> formula; // from QZSHOT2.txt (not "EXIT")
        bool outlineReady = false;      // QZSHOT.txt is complete: read it with takeOutline
    };
    Tick poll();
    // Reads and deletes QZSHOT.txt and, when the outline was read, QZSHOT3.txt.
    ReadStatus takeOutline(ShotOutline& out);
    // Deletes QZSHOT.txt and QZSHOT3.txt unread (refused or declined).
    static void discardOutline();

private:
    qint64 outlineSize_ = -1, formulaSize_ = -1;
};

} // namespace takeoff::shot
