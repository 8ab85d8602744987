#pragma once
// The formula engine and the formula rules behind the by-part editor's
// quantity cells: the room and grid evaluations of buisum_recalc handed to
// the editor's sink, and the formula dialog's checks (the rules' target 1).
#include "summaries/by_part_editor/quantity_cell.h"

#include "app/caches.h"
#include "calc/buisum/buisum_recalc.h"

namespace calc {

struct BuiSumCellOptions {
    bool tatKigoInputX = false; // X may be part of fitting symbols
    int kobaiKeta = 2;          // decimals of the roof slope coefficient
};

class BuiSumCellEngine final : public summaries::by_part_editor::QuantityEngine {
public:
    explicit BuiSumCellEngine(BuiSumCellOptions options = {}) : options_(options) {}

    void roomItems(platform::db::Connection& project, summaries::by_part_editor::CellSink* sink,
                   const summaries::by_part_editor::CellRoom& room, qint32 first, qint32 end, Registers& registers,
                   int naigai, int typeNo) override;
    void gridItems(platform::db::Connection& project, summaries::by_part_editor::CellSink* sink,
                   const summaries::by_part_editor::CellRoom& room, const QString& part, const QString& finish,
                   const QString& unit, platform::GridModel& grid, int first, int last, Registers& registers, int naigai,
                   int typeNo) override;
    void checkRows(platform::db::Connection& project, const summaries::by_part_editor::CellRoom& room, const QString& part,
                   const QString& finish, platform::GridModel& grid, int typeNo,
                   const std::function<void(const QString& code, int row)>& report) override;
    void checkLaterLines(platform::db::Connection& project, const summaries::by_part_editor::CellRoom& room, qint32 afterKey2,
                         const QString& part, const QString& finish, const std::vector<std::pair<qint32, QString>>& cellLines,
                         int typeNo, const std::function<void(const QString& code, qint64 seqNo)>& report) override;

private:
    void loadAutos(platform::db::Connection& project);
    // The engine prepared (automatic formulas, options, the sink's adapter,
    // the registers in and out) around one evaluation.
    void evaluate(platform::db::Connection& project, summaries::by_part_editor::CellSink* sink, Registers& registers,
                  const std::function<void(calc::BuiSumEditor&, D9_Cal::RegisterTable&, const calc::BuiSumEnv&)>& run);

    BuiSumCellOptions options_;
    mdlChgSQL::JidoEnzanCache autos_;
    bool autosLoaded_ = false;
};

} // namespace calc
