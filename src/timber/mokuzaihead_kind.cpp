/*
 * Adapts a report run to the work-file writer: MokuzaiheadPreStep fills in the default paths,
 * copies the building-type choice into the request and returns the writer's answer unchanged. The
 * adapter turns the writer's callbacks into calls on the report screen, with the line total from
 * maximum() kept as the scale for later progress() calls.
 */
#include "timber/mokuzaihead_kind.h"

#include "timber/mokuzaihead.h"
#include "worktransfer/jobs.h"

#include <QCoreApplication>

#include <optional>

namespace mokuzai {

namespace {

// The report output screen's progress bar and status label as the file's
// progress; pending window messages are processed after each line.
class ScreenProgress : public Display {
public:
    explicit ScreenProgress(mdlACT::RunScreen& screen) : screen_(screen) {}
    void maximum(int lines) override
    {
        max_ = lines;
        screen_.showProgress(true);
        screen_.setProgress(0, lines);
    }
    void progress(int lines, const QString& text) override
    {
        screen_.setProgress(lines, max_);
        screen_.setStatus(text);
        QCoreApplication::processEvents();
    }

private:
    mdlACT::RunScreen& screen_;
    int max_ = 0;
};

} // namespace

bool MokuzaiheadPreStep(const mdlACT::PreStepArgs& args, const QString& unitMasterFile, const QString& path,
                        mdlACT::RunScreen* screen)
{
    const QString units =
        unitMasterFile.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80") : unitMasterFile;
    Request r;
    r.kaibetuSiji = args.kaibetuSiji;
    // Holds the adapter in this frame until the writer returns. It stays empty when the mode is
    // not 0 or no screen is given, and the writer then gets nullptr.
    std::optional<ScreenProgress> shown;
    if (args.mode == 0 && screen)
        shown.emplace(*screen);
    return Mokuzaihead_CreateFiles(args.workFile, units, r, shown ? &*shown : nullptr,
                                   path.isEmpty() ? MokuzaiheadPath() : path);
}

} // namespace mokuzai
