#pragma once
// The formula services behind the automatic-formula cells of the take-off
// grid: the automatic formula of a shape type and code, and the formula with
// the slope panel's values written in, for the take-off screen (0) and its
// reference twin (1).
#include "common/checklabel.h"
#include "takeoff/roomcalc/func_kobai.h"

#include <functional>

namespace D9_Cal { class Resolver; }

namespace takeoff::roomcalc {

class AutoShikiFormulaServices : public func::AutoShikiServices {
public:
    // `resolver` gives the automatic formulas; `panel(screen)` the slope panel
    // of screen 0 or 1 as it stands.
    AutoShikiFormulaServices(D9_Cal::Resolver* resolver, std::function<takeoff::KobaiPanel(int screen)> panel)
        : resolver_(resolver), panel_(std::move(panel)) {}

    QString Get_AutoShiki(const QString& shapeType, int code) override;
    QString Repl_KobaiVars(const QString& formula, const QString& shapeType, int screen) override;

private:
    D9_Cal::Resolver* resolver_;
    std::function<takeoff::KobaiPanel(int screen)> panel_;
};

} // namespace takeoff::roomcalc
