#pragma once
// Recalculating the open room of the take-off screen (`ShiageHeyaCal`):
// the area boxes from the slope and area panel, every formula line and the
// memory formulas through the room calculation (D9_Cal::D9_HeyaCal), the
// minus finishes and memory references, the five per-area quantities and
// their ratios. Headless: the screen hands in its grids and header texts
// and shows what comes back (box texts and colours, quantity labels); it
// keeps the top row, the redraw switch and the display mode itself.
//
// What the calculation needs from outside the take-off comes through two
// small interfaces: RecalcLinks (the proof-check services of one
// calculation and the fitting lookups, made by the program over the
// calculation and fittings libraries) and RoomSteps (automatic parts,
// learning master, minus finishes and memory references, filled by the
// fast-entry aids; the default does nothing).
#include "app/caches.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/siryo.h"
#include "takeoff/screen/live_passes.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform { class GridModel; }
namespace platform::db { class Connection; }

namespace takeoff::screen {

// The aids of the item grid that live with the fast entry of take-off
// lines. Every default does nothing and reports no change, so that until
// the aids are connected a part code adds no linked parts, a material name
// fills no cost item, and minus finishes and memory references stay
// unresolved (their cells keep what the room calculation wrote).
class RoomSteps {
public:
    virtual ~RoomSteps() = default;
    // `AutoBui_Set`: the linked parts and the minus-part default of the part
    // code `buiCode` entered in `row`.
    virtual void autoBuiSet(platform::GridModel& ss, const QString& buiCode, int row);
    // `Gakusyu_Kamoku`: the cost item of `row` from the learned names,
    // after its material name (column 8) was left.
    virtual void gakusyuKamoku(platform::GridModel& ss, int row);
    // `d9MinusCal`: the minus totals of the room `heyaKey1`; true when it
    // wrote into the grid.
    virtual bool minusCal(platform::GridModel& ss, double heyaKey1);
    // `MemoryRef_Cal`: the values of the memory references; true when it
    // wrote into the grid.
    virtual bool memoryRefCal(platform::GridModel& ss);
};

// What one calculation of the open room asks of the project.
struct ProofRequest {
    bool tatKigoInputX = false;
    finishlist::SiryoRange range;       // 資料数量設定 of the project
    FormulaPasses formulaPasses;    // the live passes of this calculation
    // The automatic formulas the line checks know; nullptr: none.
    const mdlChgSQL::JidoEnzanCache* autos = nullptr;
};

class RecalcLinks {
public:
    virtual ~RecalcLinks() = default;
    // The proof-check services of one calculation (line checks, fitting
    // symbol table, multiplication marks, source rooms) over the project.
    virtual std::unique_ptr<D9_Cal::HeyaCalServices> proofServices(const ProofRequest& request) = 0;
    // The fitting term of the open room (mode 0: the project's fittings),
    // `skirtingMm` the skirting box of the screen.
    virtual bool fitting(const D9_Cal::Resolver::FittingQuery& query, double skirtingMm,
                         D9_Cal::Resolver::FittingValue& out) = 0;
};

// The formula engine's resolver of the open room: automatic formulas from
// the project's automatic formulas held in memory (`JidoEnzan_Load` at
// screen load), fittings through the links, and the shot sides and pillars
// of the open room from the room in memory (unsaved rows included). Other
// rooms (the source rooms of a room) have theirs read from the project.
class OpenRoomResolver : public D9_Cal::Resolver {
public:
    OpenRoomResolver(const mdlChgSQL::JidoEnzanCache& autos, RecalcLinks* links, platform::db::Connection* project)
        : autos_(autos), links_(links), project_(project) {}

    // The open room: its key (0 for a new room), take-off kind, shot sides
    // (empty without an outline), pillar rows and skirting box.
    void setOpenRoom(double heyaKey1, int hiroiKbn, std::vector<takeoff::KigoLength> shotSides,
                     std::vector<takeoff::KigoLength> pillars, double skirtingMm);

    QStringView autoFormula(QChar shapeType, QStringView code) override;
    bool shotSideOrPillar(double roomKey, int kind, QStringView name, double& value) override;
    bool fitting(const FittingQuery& query, FittingValue& out) override;

private:
    const mdlChgSQL::JidoEnzanCache& autos_;
    RecalcLinks* links_;
    platform::db::Connection* project_;
    double key_ = 0;
    int kind_ = 1;
    std::vector<takeoff::KigoLength> shot_, pillars_;
    double skirting_ = 0;
};

// The open room as the recalculation reads it.
struct RecalcRoom {
    D9_Cal::OpenRoom room;       // header texts (A to F, S L M N boxes, shape type, sides a to t),
                                 // category, source room, keys, shot code, edition, switches
    int hiroiKbn = 1;            // 1 finish tables, 2 type tables
    // The open room's shot sides (O_ショット座標 of its shot code) and its
    // pillar and void rows (symbol and perimeter), as the screen holds them.
    std::vector<takeoff::KigoLength> shotSides, pillars;
    int kobaiKeta = 2;           // slope decimals
    bool siageListKbn = false;   // 仕上リスト区分: fittings by the line's unit
    // The S, L, M, N the shape of an interior room works out: a box that
    // differs from its value is one the user typed over. None: the panel's.
    std::optional<std::array<QString, 4>> shapeBoxes;
};

// Where the recalculation reports and what it reads besides the room.
struct RecalcEnv {
    platform::db::Connection* project = nullptr;     // options; nullptr: defaults
    // Where the calculation options are read when not from `project` (the
    // reference take-off: the open project's options over another
    // project's rooms); nullptr: from `project`.
    platform::db::Connection* options = nullptr;
    const mdlChgSQL::JidoEnzanCache* autos = nullptr; // nullptr: no automatic formulas
    RecalcLinks* links = nullptr;                    // nullptr: no fittings, no proof services
    RoomSteps* steps = nullptr;                      // nullptr: the defaults
    D9_Cal::ErrorReporter* errors = nullptr;         // the formula error list
    bool chkErrMode = false;                         // errors are listed (leave checks)
    // Told when the room-data ranges have no row (the defaults are used);
    // empty: nobody is told.
    std::function<void(const QString&)> notice;
};

struct RecalcResult {
    // The area boxes S, L, M, N after the panel, and whether each shows the
    // window colour (a value the user typed that differs from the worked-out
    // one) rather than light grey.
    std::array<QString, 4> boxes;
    std::array<bool, 4> typedOver{};
    bool boxesChanged = false;            // false: a shot room, boxes untouched
    QString imKobai;                      // the slope coefficient box (shape type 6)
    D9_Cal::HeyaCalResult calc;           // the five quantities and their labels
    D9_Cal::SiryoAtari atari;             // the per-area ratios
    bool errorFound = false;              // a finding went to the error list
};

// Recalculates the open room: `ss` the item grid (71 columns), `memory` the
// memory-formula grid. Writes the line values, item totals, memory values
// and, for edition 7, the automatic formulas into the grids. The caller
// then runs SS_LeaveCell for the active cell (unless the room is being
// opened), restores its top row and applies the results to the header.
RecalcResult ShiageHeyaCal(platform::GridModel& ss, platform::GridModel& memory, const RecalcRoom& room,
                           RecalcEnv& env);
// Evaluates the memory formulas of the open room alone (columns 3, 5 and 6
// of `memory`), as a typed memory formula shows its value at once.
void MemoryGrid_Cal(platform::GridModel& memory, const RecalcRoom& room, RecalcEnv& env);

// The project's values the recalculation reads besides the open room.
struct RecalcSwitches {
    int editionCode = 0;         // 7: automatic formulas stand in the formula cells
    bool tatKigoInputX = false;  // X may be part of fitting symbols
    bool zogenChkFlg = false;    // the shell's formula check switch
    bool siageListKbn = false;   // 仕上リスト区分
    int kobaiKeta = 2;           // slope decimals
};
struct OpenRoom;
// The recalculation's view of the open room: header boxes, shape type,
// sides, category, keys, the source room of SpD13, the shot sides and the
// pillar rows (symbol and perimeter) of the room in memory.
RecalcRoom RecalcRoomOf(const OpenRoom& room, const RecalcSwitches& switches);
// The results into the open room: area boxes and their colours (unless the
// room has a shot outline), the five quantities and the six ratios.
void ApplyRecalc(OpenRoom& room, const RecalcResult& result);

// True when a line holds a minus part code, minus part name or minus
// finish code (`Chk_MinusInput`).
bool Chk_MinusInput(const platform::GridModel& ss);

} // namespace takeoff::screen
