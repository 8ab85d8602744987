/*
 * Opens the export dialog in two modes: for exporting one project, and for editing the default
 * settings held in the basic-information database. Both entry points take the same kind of lock on
 * the database they work on, open it, run the upgrade steps, fill an OutTrvContext and run the
 * dialog, then release the lock. The context holds plain pointers to the application state and the
 * open connection, so both have to outlive the dialog.
 */
#include "export/ui/commands.h"

#include "app/copy_jobs.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "app/serverconn.h"
#include "app/schema/databases.h"
#include "app/upgrade_kihonjoho.h"
#include "app/upgrade_project.h"
#include "common/settings_files.h"
#include "export/ui/dlg_out_trv.h"
#include "platform/messages.h"
#include "platform/paths.h"

namespace modOutTrv_ui {

namespace {

namespace mb = platform::mb;

constexpr app::LockKind kLock = app::LockKind::TrelvanOut;

void busy(const app::AppState& s)
{
    platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
}

// The three lines shown when the settings database cannot be opened: its
// name, the error, and the connection without its password.
QString openFailure(const app::AppState& s, const QString& db, const platform::Error& e)
{
    // Drops the four-character prefix for display: "Q80_ABC" is shown as "ABC", while a name
    // without it is shown unchanged.
    const QString name = db.startsWith(u"Q80_") ? db.mid(4) : db;
    return QStringLiteral("ﾌｧｲﾙ ") + name + QStringLiteral("が開けません．処理を中止します．\r\n")
           + QStringLiteral("ｴﾗｰ番号 [") + QString::number(e.number()) + QStringLiteral("], ｴﾗｰ内容 [") + e.description()
           + QStringLiteral("]\r\nｺﾈｸｼｮﾝ [") + mdlChgSQL::describeSettings(mdlChgSQL::ConnSettings(s, db))
           + QStringLiteral("]");
}

} // namespace

// Fills only what the application state can supply. The project connection, database names and
// units stay unset until dg_TrelvanOut adds them from its open project.
modOutTrv::ExportEnv exportEnv(app::AppState& s)
{
    modOutTrv::ExportEnv env;
    env.templateFile = mdlChgSQL::ShareQzFolder(s, QStringLiteral("CALC")) + QString::fromUtf16(schema::kEstimateExportWork);
    env.workFile = platform::paths::workstationPath(QStringLiteral("QZ/TEMP/") + QString::fromUtf16(schema::kEstimateExportWork));
    env.edition = s.kihonJohoOpt;
    env.marks = s.nameMarks;
    env.settingsIni = func::SystemIni(QStringLiteral("TEVQZ8.ini"));
    env.app = &s;
    return env;
}

void dg_TrelvanOut(app::AppState& s, const QString& projectName, QWidget* parent, modOutTrv::TrvKindSteps* steps)
{
    const QString name = projectName.trimmed();
    // A name of blanks only ends here, before any lock is taken.
    if (name.isEmpty())
        return;
    const QString db = QStringLiteral("Q80_") + name;
    if (mdlChgSQL::HaitaLock(s, kLock, db) == app::LockResult::Busy) {
        busy(s);
        return;
    }
    {
        // The inner block ends the dialog first, then the project, before the lock is released
        // below. close() is also reached when openConnections() returns false.
        app::OpenProject project(s, name);
        if (project.openConnections()) {
            app::BukkenDB_Upgrade2(project.connection());
            app::CodeBunrui_Fill(project.connection());
            OutTrvContext ctx;
            ctx.state = &s;
            ctx.settings = &project.connection();
            ctx.project = &project.connection();
            ctx.projectName = name;
            // Assigns the whole environment, so it must come before the three project fields
            // below, which it would otherwise overwrite.
            ctx.env = exportEnv(s);
            ctx.env.project = &project.connection();
            ctx.env.names = project.databases();
            ctx.env.units = project.connections().get(modDBCommon::Shared::TaniMst);
            ctx.parts.steps = steps;
            dlg_OutTrv d(dlg_OutTrv_logic::OutTrvMode::Export, ctx, parent);
            d.Display();
        }
        project.close();
    }
    mdlChgSQL::HaitaUnlock(s, kLock, db);
}

void mnu_OptOutTrelvan(app::AppState& s, QWidget* parent)
{
    // The lock is on the shared settings database, not on a project, and the context gets no
    // project or environment.
    const QString db = QString::fromUtf16(schema::kBasicInfoDatabase);
    try {
        if (mdlChgSQL::HaitaLockMst(s, kLock, db, false) == app::LockResult::Busy) {
            busy(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, QStringLiteral("排他制御"));
        return;
    }
    std::unique_ptr<platform::db::Connection> settings;
    try {
        settings = s.openDatabase(db);
    } catch (const platform::Error& e) {
        // No return here: settings stays null, the dialog is skipped and control still reaches the
        // unlock at the end.
        platform::msgBox(openFailure(s, db, e), mb::Critical);
    }
    if (settings) {
        try {
            app::OutOpt_Upgrade(s, *settings);
            OutTrvContext ctx;
            ctx.state = &s;
            ctx.settings = settings.get();
            dlg_OutTrv d(dlg_OutTrv_logic::OutTrvMode::DefaultSettings, ctx, parent);
            d.Display();
        } catch (const platform::Error& e) {
            // Caught here so that a failed upgrade or dialog also goes on to the unlock.
            platform::msgBox(e.description(), mb::Critical);
        }
    }
    mdlChgSQL::HaitaUnlock(s, kLock, db);
}

} // namespace modOutTrv_ui
