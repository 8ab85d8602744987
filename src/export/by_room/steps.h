#pragma once
// The steps of the by-part-by-room output in the run, and the steps the
// export dialog hands to every run: the cost-item and portion steps for
// their kinds, the by-part-by-room steps for theirs.
//
// The by-part-by-room steps read the output pattern from the run's pattern
// boxes and, once per finish class, the classes of the summary. The
// statement of this output (its summary rebuilt from a fresh work file and
// the levels of work sections, categories, rooms and openings) is not built
// yet: the run then fails with its message and writes nothing.
#include "export/kamoku_meisai.h"

namespace modOutTrv {

class ByRoomSteps : public TrvKindSteps {
public:
    bool prepare(TrvRunState& st) override;
    // The pattern number the last prepare read (0: no pattern).
    int pattern() const { return pattern_; }

private:
    int pattern_ = 0;
};

// Hands each step to the steps of the run's kind.
class ExportSteps : public TrvKindSteps {
public:
    bool prepare(TrvRunState& st) override;
    bool details(TrvRunState& st, int version) override;
    bool finish(TrvRunState& st, int version) override;

private:
    TrvKindSteps& of(const TrvRunState& st);
    CostItemSteps costItem_;
    ByRoomSteps byRoom_;
};

} // namespace modOutTrv
