#pragma once
// The formula syntax check of the take-off line check of a calculation: the
// parser of takeoff/formula/chkporland.h with its findings written as proof
// errors of the line ("D" + fault + 70000, through chksiaged1d9::ErrorOut),
// fitting symbols checked against the calculated fittings of the copy
// (chksiaged1d9::ChkTateguKigo, "90140") and on a line whose part is no
// fitting part of the calculation conditions ("91240"), and an unknown shot
// symbol written as "D91460".
//
// Registers follow the evaluator's scope: rooms that agree in 部屋ＮＯ,
// 階ｺｰﾄﾞ1 and 仕上区分ｺｰﾄﾞ share them, so a register the check accepts is
// one the evaluation reads. The shot sides (or pillars) are loaded for every
// room anew. A line with ＳＥＱＮＯ 2 or less starts a new pass.
#include "calc/proof/chksiaged1d9_state.h"
#include "platform/error.h"
#include "takeoff/formula/chkporland.h"

#include <memory>
#include <optional>

namespace calc {

class ProofTarget;

// The two-letter lower-case symbols of a room into `tables` (cleared
// first): the sides of its shot outline when `shotCode` is not 0, else its
// pillars (O_柱型, or O_柱型TYPE for take-off kind 2) by the room key.
// Database failures are thrown (platform::Error).
void RoomSymbols_Load(platform::db::Connection& db, chkporland::SymbolTables& tables, double shotCode, double roomKey1, int hiroiKbn);

class ProofFormulaCheck {
public:
    // `s` gives the calculation copy, the error texts, the current line
    // (rsD9) and the deduction flag; `dic` the fitting dictionaries (may be
    // null: no dictionary checks).
    ProofFormulaCheck(chksiaged1d9::CheckState& s, bool tatKigoInputX, const chksiaged1d9::TateguDic* dic = nullptr);
    ~ProofFormulaCheck();
    ProofFormulaCheck(const ProofFormulaCheck&) = delete;
    ProofFormulaCheck& operator=(const ProofFormulaCheck&) = delete;

    // Checks one normalised formula of the line (`renbanD1` its room's 連番,
    // `kindTag` "D9" finish or "DB" type take-off). Sets s.rsD9 to the line.
    // Database failures are thrown (platform::Error).
    void ExpChk_Calc(QStringView formula, double renbanD1, const platform::Value& seqNo,
                     const platform::Value& seqNoSub, const QString& kindTag);

    // Forgets the loaded room (a new pass).
    void reset();

private:
    void loadRoom(double renbanD1, const QString& roomTable, int hiroiKbn);

    chksiaged1d9::CheckState& s_;
    std::unique_ptr<ProofTarget> target_;
    chkporland::Checker checker_;
    bool haveRoom_ = false;
    double roomRenban_ = -1;
    QString roomNo_, floor_, finishClass_;
};

} // namespace calc

#include "calc/proof/check_run.h"

namespace proof {

// The formula check of a run's line check: one parser state per run, made
// on the run's first formula with the fitting dictionaries of the project.
// The program binds it to the open project before each command.
class RunFormulaCheck : public FormulaCheck {
public:
    // `project` gives the fitting dictionaries (null: no dictionary checks);
    // `tatKigoInputX` is the project's choice of how "x" and "X" read in
    // fitting symbols. Forgets the state of an earlier run.
    void bind(platform::db::Connection* project, bool tatKigoInputX);
    void check(const FormulaLine& line, chksiaged1d9::CheckState& state) override;
    // The fitting dictionaries read now for the run's parser state, which
    // its first formula makes; when they cannot be read, every check of
    // that run fails with the failure, as each would have failed reading
    // them.
    void prepare() override;

private:
    void readDictionaries();

    platform::db::Connection* project_ = nullptr;
    bool tatKigoInputX_ = false;
    chksiaged1d9::CheckState* state_ = nullptr;
    chksiaged1d9::TateguDic dic_;
    std::unique_ptr<calc::ProofFormulaCheck> check_;
    bool prepared_ = false; // dic_ read for the next parser state
    std::optional<platform::Error> unreadable_;
};

} // namespace proof
