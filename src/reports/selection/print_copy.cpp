/*
 * Provides the local work file a print run reads, either by copying the shared print copy or, when
 * there is none, by exporting the project under the system file lock. Both paths are derived from
 * the project's database name, so the methods agree on the files without storing them.
 */
#include "reports/selection/print_copy.h"

#include "app/locks.h"
#include "common/progress.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"

#include <QFileInfo>

namespace FPrint_logic {

namespace mb = platform::mb;

PrintCopy::PrintCopy(app::AppState& s, app::ProjectDatabaseNames names) : s_(s), names_(std::move(names)) {}

QString PrintCopy::serverCopy() const { return worktransfer::PrintWorkFile(s_, names_.database); }

QString PrintCopy::localWorkFile() const { return worktransfer::LocalWorkFile(names_.database); }

bool PrintCopy::exists() const { return QFileInfo::exists(serverCopy()); }

PrintCopy::Made PrintCopy::make(platform::db::Connection* project)
{
    // A failed copy ends in Failed and does not fall back to the export.
    if (exists()) {
        try {
            // The copy gets the fitting key column an older installation's
            // file lacks; the shared print copy itself is only read.
            worktransfer::CopyWorkFile(serverCopy(), localWorkFile());
            worktransfer::CreateField_C1(localWorkFile());
            return Made::Copied;
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("エクスポート"));
            return Made::Failed;
        }
    }
    // Only the export takes the lock; when it is busy, nothing has been converted yet.
    if (mdlChgSQL::SysFileLock(s_, true) == app::LockResult::Busy) {
        platform::msgBox(kSysFileBusy, mb::Exclamation, QStringLiteral("確認"));
        return Made::SysFileBusy;
    }
    const worktransfer::JobOutcome out = worktransfer::Convert_Main(
        s_, names_, {static_cast<int>(worktransfer::JobFlag::PrintExport), {}}, project);
    // Released before the outcome is looked at, so a stopped or failed export does not keep it.
    mdlChgSQL::SysFileUnlock(s_, true);
    if (out == worktransfer::JobOutcome::Stopped)
        return Made::Stopped;
    // Done alone is not enough: the local file must also be there.
    if (out != worktransfer::JobOutcome::Done || !QFileInfo::exists(localWorkFile()))
        return Made::Failed;
    return Made::Exported;
}

// Once the shared copy is gone, the next make exports the project afresh.
void PrintCopy::discard() { worktransfer::RemoveDatabaseFile(serverCopy()); }

void PrintCopy::removeLocalWorkFile() { worktransfer::RemoveDatabaseFile(localWorkFile()); }

} // namespace FPrint_logic
