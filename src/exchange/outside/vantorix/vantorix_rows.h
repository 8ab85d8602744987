#pragma once
// The rows of a project made from a Vantorix cost-data file (Data_Write):
// the part "雑" and the six part codes from the project's part names, the
// cost items of the work-type file, the job data and floor make-up, the
// fittings, the dwelling types, the finish list (identical part groups
// sharing one finish) and the rooms with their take-off lines, each room
// sized as the rectangle of its floor area and perimeter. Written on the
// new project's connection, in the caller's transaction; errors thrown.
#include "exchange/outside/work_types.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace platform::db {
class Connection;
}

namespace exchange::outside::vantorix {

struct VantorixFile;

struct VxRowsInput {
    const VantorixFile* file = nullptr;
    std::vector<std::pair<QString, QString>> units;  // unit code, unit name, in the unit master's order
    WorkTypeSettings workTypes;                      // of Vantorix_Koshu.ini; missing: empty cost-item codes
    // The part names of the name master the project uses (分類3, 分類名称), in
    // its order: where the project's own part names lack a part.
    std::vector<std::pair<QString, QString>> masterParts;
};

struct VxRowsWritten {
    int fittings = 0, finishRows = 0, rooms = 0, lines = 0;
    // Rooms whose perimeter is too short for their floor area (or both 0):
    // sized as the square of the area instead, for the closing warning.
    QStringList squared;
};

// The equivalent rectangle of floor area `a` and perimeter `b`: the long
// side X = (B + √(B² − 16A)) / 4 and Y = A / X; when B² < 16A no such
// rectangle exists and the square √A × √A is given (`squared` set).
struct VxRectangle {
    double x = 0, y = 0;
    bool squared = false;
};
VxRectangle EquivalentRectangle(double a, double b);

VxRowsWritten WriteVantorixRows(platform::db::Connection& c, const VxRowsInput& in);

} // namespace exchange::outside::vantorix
