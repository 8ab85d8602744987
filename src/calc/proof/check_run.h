#pragma once
// The context of the checks of one run: the run's calculation copy and the
// databases the checks look things up in, the project options the rules
// read, the run's floor list, the outline-3 structure, the state of the
// finish take-off checks, the room lists the room checks leave for the line
// checks, and the stop test that the long walks call as they go. One object
// per run; nothing of it is process-wide.
#include "app/caches.h"
#include "app/project_options.h"
#include "calc/proof/chksiaged1d9_state.h"
#include "calc/proof/k_errchk_gaiyo3.h"
#include "calc/proof/k_errchk_shared.h"
#include "takeoff/expand/moto_heya.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <vector>

namespace calc { class RunProgress; }

namespace proof {

using platform::db::Connection;

// What the checks read besides the copy. Any of them may be missing: a
// missing name master finds no name there, a missing unit master finds no
// unit, missing error texts give rows that the writer completes with the
// program's own texts.
struct CheckSources {
    Connection* project = nullptr;    // the project database: its automatic formulas
    Connection* nameMaster = nullptr; // the project's name master
    Connection* units = nullptr;      // 単位ﾏｽﾀｰ
    Connection* costItems = nullptr;  // 科目記号
    Connection* errorTexts = nullptr; // エラーファイル
};

struct CheckSettings {
    app::ProjectOptions options; // 階別指示, default finish classes, fitting symbols with X
    int rtnSelect = 0;           // 0 check and calculate, 1 without the formula check
    // The shell's 増減式チェック switch: while it is on, the formulas were
    // checked as each room was left, and the run leaves out the dimension,
    // formula and symbol rules.
    bool zogenChkFlg = false;
    // The stop button is asked at most this often (ms); 0 asks on every row.
    int yieldMs = 100;
};

// One room of a room check, as the line check of the same kind reads it.
struct RoomEntry {
    qint64 renban = 0;  // 連番
    qint64 key1 = 0, key2 = 0;
    QString shapeType;  // ﾀｲﾌﾟ as stored
};

// The formula check of the calculation for one take-off line (target 0):
// the formula evaluated against its room, its findings written through the
// take-off check state (chksiaged1d9::ErrorOut) with the line's positions.
struct FormulaLine {
    QString formula;      // normalised (ExpMulMark_Conv)
    qint64 roomRenban = 0; // 連番Ｄ１
    double seqNo = 0, seqNoSub = 0;
    QString area;         // 区分 of the line
    QString roomTable, lineTable;
    qint64 roomKey = 0;   // キー１
    int evaluatorKind = 1; // 1 ordinary, 2 type take-off
    bool minusItem = false; // the item deducts another item
};
class FormulaCheck {
public:
    virtual ~FormulaCheck() = default;
    virtual void check(const FormulaLine& line, chksiaged1d9::CheckState& state) = 0;
    // Reads now what check() reads besides the copy (the fitting
    // dictionaries of the project) for the run's checks that follow, so
    // that they may run on another thread and read the copy alone.
    virtual void prepare() {}
};

class CheckRun {
public:
    CheckRun(Connection& calc, CheckSources sources, CheckSettings settings, calc::RunProgress* progress);
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;

    Connection& calc;
    CheckSources sources;
    CheckSettings settings;
    calc::RunProgress* progress;
    K_ERRCHK::SharedTables shared;
    K_ERRCHK::Gaiyo3List gaiyo3;
    chksiaged1d9::CheckState state;
    motoHeya::FloorList floors;
    std::vector<RoomEntry> rooms[2]; // by take-off kind: 0 ordinary, 1 type
    FormulaCheck* formulaCheck = nullptr;
    mdlChgSQL::JidoEnzanCache autos; // the project's automatic formulas

    // The formula, dimension and symbol rules run.
    bool formulaRules() const { return settings.rtnSelect == 0 && !settings.zogenChkFlg; }
    // Reads the error texts, fills the portion work table, loads the
    // outline-3 structure, the finish-class list and the floor list.
    // Throws platform::Error.
    void open();
    // The user asked to stop (asked at most every yieldMs; the clock is
    // read on every 16th call; with yieldMs 0 asked every call, no clock
    // read).
    bool stopped();
    void caption(const QString& text);
    // Position of a floor code in the floor list, 0 when absent.
    int floorPosition(const QString& code) const;

    // A run of the same checks on `calc`, with the masters of `sources` and
    // `progress` (a group of checks beside others, see check_beside.h): what
    // this run read at its open (the error texts, the finish classes, the
    // outline-3 structure, the floors, the automatic formulas) is taken
    // over; the lookups' answers, the take-off checks' state and the room
    // lists start empty, as they change nothing a check finds.
    std::unique_ptr<CheckRun> besideRun(Connection& calc, CheckSources sources, calc::RunProgress* progress) const;

    // The writes of the run's checks into the copy, when they are held (a
    // check beside others, see check_beside.h); null: made at once.
    K_ERRCHK::HeldWrites* held() const { return held_; }
    // Holds the writes of the checks run on this run from now on (null:
    // makes them at once again): the proof-error rows, the name rows the
    // lookups copy, the rows of 名称未登録 and the lookups' boxes.
    void holdWrites(K_ERRCHK::HeldWrites* held);

private:
    K_ERRCHK::HeldWrites* held_ = nullptr;
    QElapsedTimer lastYield_;
    unsigned sinceClock_ = 0; // questions since the clock was last read
    bool stop_ = false;
};

// Runs `body` in one transaction on the copy: what it wrote is committed
// when it ends and when it fails (the failure is passed on). A run whose
// writes are held (a check beside others) writes nothing meanwhile: `body`
// runs without a transaction.
template <class F>
void inCheckTransaction(CheckRun& run, F&& body)
{
    if (run.held()) {
        body();
        return;
    }
    Connection& calc = run.calc;
    calc.beginWriteTrans();
    try {
        body();
    } catch (...) {
        calc.commitTrans();
        throw;
    }
    calc.commitTrans();
}

// inCheckTransaction with the findings of the check state gathered and
// written together: the rows still waiting are written before the commit,
// also when the body fails (a failing write then leaves the first failure
// to be passed on). Held rows are held as they come.
template <class F>
void inBatchedCheckTransaction(CheckRun& run, F&& body)
{
    if (run.held()) {
        body();
        return;
    }
    chksiaged1d9::CheckState& state = run.state;
    K_ERRCHK::ProofErrorBatch batch(run.calc);
    K_ERRCHK::ProofErrorBatch* const outer = state.batch;
    inCheckTransaction(run, [&] {
        state.batch = &batch;
        try {
            body();
        } catch (...) {
            state.batch = outer;
            try {
                batch.flush();
            } catch (...) {
            }
            throw;
        }
        state.batch = outer;
        batch.flush();
    });
}

} // namespace proof
