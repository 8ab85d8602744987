#pragma once
// The timber quantities of a calculation, on the calculation copy after the
// finish quantities: one row of C_木材拾E1 per timber room (its class after
// the defaults, count, portion, and the shape type and dimensions of the
// calculated finish room of its class, floor and number), and one row of
// C_木材拾E9 per timber line (section and length in metres, length total
// and volume, the painting quantity). Both empty their table and write it
// anew by bulk inserts on the caller's connection (the lines a part at a
// time, so that the whole table is never held in memory), whose transaction
// keeps the previous rows after a stop or a failure: the copy's, or that of
// the database where the run keeps its calculated tables (Target).
//
// Units: a line's section (縦, 横) and painting sizes are millimetres, its
// length (長) centimetres; a blank or zero section or length counts 1 m.
#include "app/project_options.h"
#include "calc/run/beside_writes.h"
#include "common/progress.h"
#include "platform/db/connection.h"
#include "takeoff/expand/moto_heya.h"

#include <QString>
#include <QStringView>

namespace Mokuzai_Module {

using platform::db::Connection;

using Progress = progress::StepProgress;

// A failure of the timber steps: its text names what was found.
struct Failure {
    QString text;
};

// Where a step writes its table: `to` (null: the copy). With `floors` each
// row is written as the floor multiplication of the run leaves it: a row of
// a range once for each floor of the range in the list's order, with that
// floor first and its last floor blank, a reversed range not at all, any
// other row once with its last floor blank (calcporland::FloorsOfRange).
// The lines step writes its rows into a `to` other than the copy on a
// thread beside its calculation, one part at a time (calc::BesideWrites).
// Each use of `to` takes `turn` (another step may be writing it at once).
struct Target {
    Connection* to = nullptr;
    const motoHeya::FloorList* floors = nullptr;
    ::calc::WriteTurn turn = {};
};

// True when done, false when stopped. Throws Failure for two timber rooms
// of one class, floors and number (room and floor named) and for a line
// whose room is missing (its SEQNO named); platform::Error for a database
// failure.
bool Calc_MokuzaiE1(Connection& copy, const app::ProjectOptions& classes, Progress& progress, const Target& target = {});
bool Calc_MokuzaiE9(Connection& copy, const app::ProjectOptions& classes, Progress& progress, const Target& target = {});

// ---- the rules, for the steps and their tests ----

// The perimeter factor of a painting shape (A to H, either case) from the
// section in metres; nothing for any other shape.
std::optional<double> PerimeterFactor(QStringView shape, double tate, double yoko);

// One line's quantities from its stored texts.
struct LineInput {
    QString tate, yoko, length; // 木材寸法縦, 木材寸法横 (mm), 木材寸法長 (cm)
    QString count;              // 個所
    QString extra;              // 余長個所: " 1" applies the extra length
    QString shape;              // 形状 of the painting
    QString instruction;        // 指示
    QString paintWidth, paintHeight; // 塗装寸法長, 塗装寸法高 (mm)
};
struct LineResult {
    double tate = 1, yoko = 1, length = 1; // metres after the defaults, 4 decimals
    int count = 1;
    bool extra = false;
    double lengthTotal = 0, volume = 0; // 4 decimals
    double paintWidth = 0, paintHeight = 0; // entered sizes in metres
    double quantity = 0; // 2 decimals
};
LineResult Line(const LineInput& in);

} // namespace Mokuzai_Module
