#pragma once
// The fittings and timber parts of the docking run (建具拾い, タイプ建具拾い,
// 木材拾い), inside the run's one transaction on the open project.
//
// Fittings: the source bodies in キー２ order get new keys after the open
// project's largest (キー１ and キー２ each one above the largest, 連番 =
// the new キー２, as every fitting writer numbers them), no record lock, and
// their surroundings and specification lines follow under the new キー１
// with キー２ unchanged. Timber: the source rooms in キー2 order get new
// keys the same way (連番 = the new キー1), their lines and specification
// lines follow under the new key. Every table is copied by INSERT … SELECT
// from the source, a few hundred keys a statement, line breaks removed from
// the name columns in the statement itself.
//
// With 細目 ticked the detail items of the docked rows follow when their
// finish class is 0 or one of the open project's O_概要２ classes (read in
// the transaction, so classes docked earlier in the run count) and the open
// project does not hold that key yet. They go under the new キー１ with
// their キー２ unchanged (a body's item is keyed by the body alone, キー２ 0).
#include "exchange/docking/docking_run.h"
#include "fittings/store/kind.h"

namespace docking {

class FittingsTimberDocking : public OtherTakeoffs {
public:
    void dock(Context& ctx, int part) override;

    // The fittings of one take-off kind (C1C2_Dokkingu / C1C2_DokkinguType).
    static void C1C2_Dokkingu(Context& ctx, const fittings::store::Kind& kind);
    // The timber rooms with their lines and specification lines.
    static void E1E9_Dokkingu(Context& ctx);
    // The specification lines of the fittings alone, for fittings already
    // docked: `keys` maps source キー１ to the open project's. Same rules as
    // the part's own copy.
    static void C3_Dokkingu(Context& ctx, const fittings::store::Kind& kind,
                            const std::vector<std::pair<long long, long long>>& keys);
};

} // namespace docking
