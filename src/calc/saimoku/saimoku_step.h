#pragma once
// The detail-item code steps of a full calculation run: the setting before
// the full checks (細目セット) and the check after them (細目チェック), on
// the project database, with the check's findings in ﾌﾟﾙｰﾌｴﾗｰ of the
// calculation copy. The check walks the rows of 細目 the setting left in
// memory instead of reading the table again; on a SQLite project the
// setting's keys of the fittings and timber lines and then the check's
// source lines are read on a thread beside the setting (SourcesAhead).
#include "calc/run/steps.h"
#include "calc/saimoku/saimoku_set.h"

#include <memory>

namespace platform::db { class Connection; }

namespace Frm_SaimokuSet {

class SourcesAhead;

class DetailCodeSteps : public calc::DetailCodeSteps {
public:
    DetailCodeSteps();
    ~DetailCodeSteps() override;
    DetailCodeSteps(const DetailCodeSteps&) = delete;
    DetailCodeSteps& operator=(const DetailCodeSteps&) = delete;

    // The unit master of the project being calculated (its linked units tell
    // surroundings items apart); null when there is none.
    void setUnitMaster(platform::db::Connection* unitMaster) { unitMaster_ = unitMaster; }

    // Display: the setting (with the by-part flag in the summary-only run).
    // A failure leaves 細目 as it was and fails the run.
    calc::StepStatus assign(calc::StepContext& ctx) override;
    // Display2: the check.
    calc::StepStatus check(calc::StepContext& ctx) override;

private:
    platform::db::Connection* unitMaster_ = nullptr;
    // 細目 as the last setting left it, until the check that follows it.
    DetailRows left_;
    // The check's source lines, read beside the setting, until the check.
    std::unique_ptr<SourcesAhead> sourcesAhead_;
};

} // namespace Frm_SaimokuSet
