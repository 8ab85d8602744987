#pragma once
// The take-off screen's item-grid aids with the minus-finish step, which
// reads the project's fittings: the deducted quantities of the rows that
// name a minus part and a minus finish, and the item totals they change.
#include "takeoff/screen/steps.h"

namespace app { class OpenProject; }

namespace wiring {

class TakeoffRoomSteps : public takeoff::screen::ProjectRoomSteps {
public:
    // The project's connection and its options; the learning dictionary is
    // filled from the basic-information database when the settings key
    // 学習マスター登録 is on.
    explicit TakeoffRoomSteps(app::OpenProject& project);
    bool minusCal(platform::GridModel& ss, double heyaKey1) override;

private:
    int siageListKbn_ = 0;
    int tateguKaiko_ = 0;
    bool tatKigoInputX_ = false;
};

} // namespace wiring
