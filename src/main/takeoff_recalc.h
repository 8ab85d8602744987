#pragma once
// The take-off screen's recalculation connected to the calculation and
// fittings libraries: one set of proof-check services per calculation
// (line checks with the live formula passes, the fitting symbol table,
// source rooms) over the open project's connection, and the fitting terms
// of the open room read from the project's fittings.
#include "takeoff/reference/reference_view.h"
#include "takeoff/screen/recalc.h"

#include <memory>

namespace platform::db { class Connection; }

namespace wiring {

class TakeoffRecalcLinks : public takeoff::screen::RecalcLinks {
public:
    // `project`: the open project's connection; `siageListKbn` its
    // 仕上リスト区分 (fittings looked up by the line's unit when not 0).
    TakeoffRecalcLinks(platform::db::Connection* project, int siageListKbn)
        : project_(project), siageListKbn_(siageListKbn) {}

    std::unique_ptr<D9_Cal::HeyaCalServices> proofServices(const takeoff::screen::ProofRequest& request) override;
    bool fitting(const D9_Cal::Resolver::FittingQuery& query, double skirtingMm,
                 D9_Cal::Resolver::FittingValue& out) override;

private:
    platform::db::Connection* project_;
    int siageListKbn_;
};

// The same links over the rooms of the reference take-off: the fittings
// and fitting symbols of the project the rooms come from, the open
// project's fittings setting.
class ReferenceRecalcLinks : public takeoff::reference::ReferenceLinks {
public:
    explicit ReferenceRecalcLinks(int siageListKbn) : siageListKbn_(siageListKbn) {}
    std::unique_ptr<takeoff::screen::RecalcLinks> linksOver(platform::db::Connection& source) override
    {
        return std::make_unique<TakeoffRecalcLinks>(&source, siageListKbn_);
    }

private:
    int siageListKbn_;
};

} // namespace wiring
