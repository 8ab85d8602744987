#pragma once
// Take-off lines from the settings of a shot outline: a floor and a ceiling
// line with the room's area (S), a skirting and a cornice line with its
// perimeter (L), and one wall line per distinct part and finish of the
// sides, whose formula adds up those sides, multiplies them by the wall
// height and takes off the fittings of those sides.
//
// 新規一括ｾｯﾄ (bulk) appends every line; 個別ｾｯﾄ (individual) adds only the
// finishes that differ from the room's standard finishes, each new line
// reducing the standard finish it replaces. The lines are handed to the
// take-off grid by the screen; nothing here touches a database.
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace takeoff::shot {

// The five elements of a room's standard finishes.
enum Element { Floor = 0, Skirting = 1, Wall = 2, Ceiling = 3, Cornice = 4 };

struct PartFinish {
    QString part;   // part code, up to 3 characters, leading zeros as blanks, trimmed
    QString finish; // finish code, up to 10 characters
    bool empty() const { return part.trimmed().isEmpty() && finish.trimmed().isEmpty(); }
};

// One side row of the shot settings grid.
struct SideSetting {
    QString symbol;  // 記号
    QString length;  // "0.00"
    QString part, finish;
    std::array<QString, 10> fittings; // 建具記号1 .. 10
};

struct ShotSetInput {
    std::vector<SideSetting> rows;      // by 枝番
    std::array<PartFinish, 5> boxes;    // floor, skirting, (wall unused), ceiling, cornice
    std::array<PartFinish, 5> standard; // the room's standard finishes
    QString ceilingHeight;  // metres, "2.50"
    QString skirtingHeight; // millimetres, "60"
    QString perimeter;      // "20.00"
    bool symbols = true;      // 増減式を記号でセット (else numbers)
    bool ceilingOnly = false; // 天井H (else 天井H-巾木H)
};

// The standard finish a new line reduces (columns 25 to 27 of the take-off grid).
enum class Reduces { None = -1, Floor = Floor, Skirting = Skirting, Wall = Wall, Ceiling = Ceiling, Cornice = Cornice };

struct ShotLine {
    QString part, finish, formula;
    Reduces reduces = Reduces::None;
    bool insert = false; // after the current item of the take-off grid (else appended)
};

// The side key: part code right-aligned to 3, finish right-aligned to 10,
// leading blanks as zeros, joined.
QString sideKey(const QString& part, const QString& finish);
// A code with its leading zeros turned into blanks, trimmed.
QString unzero(const QString& code);

// The wall formulas by side key, in ascending key order. `keepStandard`:
// some side keeps the standard wall; such sides (and their fittings) take
// no part.
std::vector<std::pair<QString, QString>> wallFormulas(const ShotSetInput& in, const std::vector<QString>& keys,
                                                      bool keepStandard);

// 新規一括ｾｯﾄ and 個別ｾｯﾄ (the latter is the bulk set when the room has no
// standard finish at all).
std::vector<ShotLine> bulkLines(const ShotSetInput& in);
std::vector<ShotLine> individualLines(const ShotSetInput& in);

// The input check. Where the focus goes on a failure: a box (element and
// part or finish) or a grid cell (row, column 3 part or 4 finish).
struct ShotInputError {
    QString message;
    int element = -1; // box of an element, or -1 for the grid
    bool partBox = false;
    int row = 0, col = 0;
};
std::optional<ShotInputError> checkShotInput(const ShotSetInput& in);

inline constexpr const char* kReservedFinish = "ZZZZZZZZZZ";

} // namespace takeoff::shot
