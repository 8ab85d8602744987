// Program entry: one instance per data root, the first start of a fresh
// machine, the splash, the sign-in, and the hand-over to the project
// manager, whose parts the Program wires (main/program.h).
#include "app/appstate.h"
#include "app/firststart.h"
#include "app/schema/procedures.h"
#include "app/serverconn.h"
#include "app/startup.h"
#include "app/upgrade_kihonjoho.h"
#include "app/ui/lockscreens.h"
#include "app/ui/login_window.h"
#include "app/ui/splash.h"
#include "common/logging.h"
#include "common/ui/progress.h"
#include "main/program.h"
#include "main/program_icon.h"
#include "main/translations.h"
#include "platform/db/writer_queue.h"
#include "platform/ui/messages_qt.h"
#include "platform/ui/window_keeper.h"
#include "projects/file_journal.h"
#include "projects/manager.h"
#include "projects/ui/s_menu.h"
#include "worktransfer/jobs.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVQZ8"));
    QApplication::setWindowIcon(wiring::programIcon());
    wiring::installQtTranslations(app);
    platform::ui::installQtMessages();
    // Every window inside its screen, every dialog above its owner.
    platform::ui::installWindowKeeper(app);
    progress::ui::installWindows();
    mdlLogging::InstallPlatformLog();

    StartMain::ProtectDataRoot();
    StartMain::SingleInstance instance;
    if (!instance.acquire()) {
        if (instance.failure().isEmpty())
            return 0; // another copy runs: end without a window
        platform::msgBox(instance.failure(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return 1;
    }
    // The writer queues of database files a killed program left behind.
    platform::db::WriterQueue::removeAbandonedFileQueues();

    schema::registerProcedures();
    app::InstallSignInUpgrades();
    app::AppState& s = app::state();
    StartMain::RunFirstStart(s);

    // Windows come and go in turn; the program ends where the sequence says so.
    QApplication::setQuitOnLastWindowClosed(false);

    Top_Menu splash(s);
    frm_Login login(s);
    login.setExclusiveClear([&login](app::AppState& st, const QString& name) {
        dlg_ExclusiveClear::Display(st, dlg_ExclusiveClear_logic::ClearFrom::SignIn, name, {}, &login);
    });
    wiring::Program program(s);
    // File operations a killed program left half way on the embedded
    // server's share are rolled back or completed before anything uses it.
    projects::RecoverAtStart(s);

    QObject::connect(&splash, &Top_Menu::unloaded, &login, [&] {
        if (!login.Form_Load()) {
            QApplication::quit();
            return;
        }
        login.show();
    });
    QObject::connect(&login, &frm_Login::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);

    QObject::connect(&login, &frm_Login::handedOver, &app, [&] {
        // The same for the share signed in to, before its work files are
        // cleared, its modes set and its masters placed.
        projects::RecoverFileOperations(s);
        StartMain::ProtectSignedInShare(s);
        StartMain::PrepareSignedInShare(s);
        if (s.cnSystem)
            StartMain::PlaceDefaultMasters(s, s.serverName, s.shareRoot, *s.cnSystem);
        s_menu* manager = program.makeManager();
        QObject::connect(manager, &s_menu::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
        if (!manager->Form_Load())
            return; // the system file is being edited: the window closed and the program ends
        manager->show();
        manager->applyRights();
    });
    QObject::connect(&app, &QApplication::aboutToQuit, [&] {
        if (login.signedIn()) {
            try {
                mdlChgSQL::Login_Release(s);
            } catch (...) {
            }
        }
        mdlChgSQL::CloseSystem(s);
        // (the run files the last command left go before the program does)
        worktransfer::WaitForRemovals();
    });

    splash.show();
    return app.exec();
}
