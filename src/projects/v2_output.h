#pragma once
// The version-2 output runs of the project manager's outside-data menu: a
// project ("Ver．2物件ﾃﾞｰﾀ変換出力...") or a master ("Ver．2ﾏｽﾀｰ変換出力")
// written as a version-2 file <name>.RU2 for installations of version 2.
// The run confirms, takes its lock, informs about outline data the older
// file cannot hold, asks for the file name, has the file written into the
// server's TEMP folder by the writer it is handed and copies it to
// \TEV2\QZ\DATA\ (projects) or \TEV2\MST\ (masters) below the data root,
// or to the data root itself when that folder is missing. The copy is
// written under a work name and put in place when complete, so a target is
// never left half-written.
#include "projects/manager.h"
#include "projects/name_dialog_mode.h"

#include <QString>
#include <QStringList>

namespace platform::db {
class Connection;
}

namespace projects {

// The writers of the version-2 files (the transfer jobs 12 and 14 to 19),
// implemented above the manager. Each writes <folder>/<database>.QD2 (the
// small masters under their fixed names) and answers the file, or an empty
// text after its own message.
class V2Writer {
public:
    virtual ~V2Writer() = default;
    // The project's keys renumbered, then the project file.
    virtual QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder) = 0;
    // Master kind 0 name master, 1 unit, 2 use, 3 structure master,
    // 4 finish-list file, 5 cost-item settings.
    virtual QString writeMaster(int kind, platform::db::Connection& master, const QString& database,
                                const QString& folder) = 0;
    // What the run says before writing: the file is not in the older
    // database format, so installations of that format cannot open it.
    virtual QString formatNotice() const = 0;
};

// What the runs ask beside their message boxes, implemented by the manager
// window's dialogs.
class V2Questions {
public:
    virtual ~V2Questions() = default;
    // The file-name dialog of the version-2 output with `proposed` for a
    // project, a name master or a finish-list file. Empty: cancelled.
    virtual QString askName(const QString& proposed, NameSubject subMode) = 0;
    // The master picker: kind 0 the name masters, 4 the finish-list files.
    // The database chosen ("Q80_" + name); empty when none was.
    virtual QString pickMaster(int kind) = 0;
};

// The question before a project output; `versionWord` " 2.0 ", " 3.2 ", ...
QString V2ConfirmText(const QString& versionWord);

// The outline checks before a project output on the project's connection:
// the summary type 5 or 6 and twenty summary codes or more under one cost
// item each show their message (information icon); they never stop the run.
// `version` 2, 30, 35 or 40 (no summary-type message for 40).
void OutlineChecks(platform::db::Connection& project, int version);

// The master kind's lock code ("61" to "66") and the database it is taken
// on: the fixed master database, or for kinds 0 and 4 the name master or
// finish-list file of the system defaults. Errors are thrown.
struct V2MasterLock {
    app::LockKind code = app::LockKind::V2MeishoMstOut;
    QString database;
};
V2MasterLock v2MasterLock(app::AppState& s, int kind);

// The folder a version-2 file goes to: <data root>/TEV2/QZ/DATA
// (projects) or <data root>/TEV2/MST (masters); when it is missing, the
// message naming it and the data root.
QString V2TargetFolder(bool master);

// "Ver．2物件ﾃﾞｰﾀ変換出力...": the selected project (the manager's name box)
// under lock "60".
void V2DataOut(Manager& m, V2Writer& writer, V2Questions& questions);
// "Ver．2ﾏｽﾀｰ変換出力" item `kind` under the kind's master lock.
void V2MstOut(Manager& m, int kind, V2Writer& writer, V2Questions& questions);

} // namespace projects
