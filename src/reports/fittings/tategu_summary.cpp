#include "reports/fittings/tategu_summary.h"

#include "fittings/calc/tatehead.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"

namespace PrintTateguS {

namespace {

// The report output screen's bar and status line as the work file fills.
class ScreenDisplay : public Tategu::TateheadDisplay {
public:
    explicit ScreenDisplay(mdlACT::RunScreen& s) : s_(s) {}
    void maximum(int rows) override
    {
        max_ = rows;
        s_.setProgress(0, rows);
    }
    void progress(int rows, const QString& text) override
    {
        s_.setProgress(rows, max_);
        s_.setStatus(text);
    }

private:
    mdlACT::RunScreen& s_;
    int max_ = 0;
};

} // namespace

int MaterialKindOfCode(int code)
{
    if ((code < 81 || code > 86) && (code < 181 || code > 186))
        return 0;
    static constexpr int kKinds[] = {0, 1, 2, 3, 5, 6, 7};
    return kKinds[code % 10];
}

bool TateheadPreStep(mdlACT::RunContext& ctx, const mdlACT::PreStepArgs& args, const QString& unitMasterFile)
{
    Tategu::TateheadRequest r;
    r.materialClass = args.materialClass;
    r.naigai = args.naigai;
    r.siageKbn = args.siageKbn;
    r.kind = args.typeTakeoff;
    const QString units =
        unitMasterFile.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80") : unitMasterFile;
    std::unique_ptr<ScreenDisplay> display;
    if (args.mode == 0 && ctx.screen)
        display = std::make_unique<ScreenDisplay>(*ctx.screen);
    try {
        return Tategu::Tatehead_CreateFiles(args.workFile, units, r, display.get());
    } catch (const platform::Error& e) {
        // The file could not be written: the class's report is left out, the
        // run goes on with the next class.
        platform::msgBox(e.description(), platform::mb::Exclamation, QStringLiteral("建具ＨＥＤＡ作成"));
        return false;
    }
}

} // namespace PrintTateguS
