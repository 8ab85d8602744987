#pragma once
// The print copies of one project: the server's print copy (the share's
// PRINT folder, WK + database + .Q80), which the calculation and summary
// runs leave behind and whoever prints last refreshes, and the local work
// file the reports read.
//
// make() gives the local work file for a print: an existing print copy is
// copied over the local work file, which then gets the fitting key column an
// older installation's file lacks; without one, transfer job 3 builds both
// under the system-file lock. discard() deletes the print copy, so that the next
// print exports the project again: the summary editors call it after each
// committed write-back.
#include "app/appstate.h"
#include "app/project_masters.h"

#include <QString>

namespace platform::db {
class Connection;
}

namespace FPrint_logic {

class PrintCopy {
public:
    PrintCopy(app::AppState& s, app::ProjectDatabaseNames names);

    QString serverCopy() const;
    QString localWorkFile() const;
    bool exists() const;

    enum class Made {
        Copied,      // the print copy was there and was copied
        Exported,    // job 3 made both files
        SysFileBusy, // the system-file lock was held (its message shown)
        Failed,      // the copy or the job failed (its message shown)
        Stopped      // the user stopped the job
    };
    // `project` is the project's open connection for the job, or null for
    // one of its own (a comparison project).
    Made make(platform::db::Connection* project = nullptr);
    static bool ok(Made m) { return m == Made::Copied || m == Made::Exported; }

    void discard();
    void removeLocalWorkFile();

private:
    app::AppState& s_;
    app::ProjectDatabaseNames names_;
};

inline const QString kSysFileBusy = QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。");

} // namespace FPrint_logic
