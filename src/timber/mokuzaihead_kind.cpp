#include "timber/mokuzaihead_kind.h"

#include "timber/mokuzaihead.h"
#include "worktransfer/jobs.h"

namespace mokuzai {

bool MokuzaiheadPreStep(const mdlACT::PreStepArgs& args, const QString& unitMasterFile, const QString& path)
{
    const QString units =
        unitMasterFile.isEmpty() ? worktransfer::LocalMasterFolder() + QStringLiteral("Q80_単位ﾏｽﾀｰ.Q80") : unitMasterFile;
    Request r;
    r.kaibetuSiji = args.kaibetuSiji;
    return Mokuzaihead_CreateFiles(args.workFile, units, r, nullptr, path.isEmpty() ? MokuzaiheadPath() : path);
}

} // namespace mokuzai
