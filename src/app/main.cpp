// Program entry: one instance per data root, the first start of a fresh
// machine, the splash, the sign-in, and the hand-over to the project manager.
#include "app/appstate.h"
#include "app/firststart.h"
#include "app/schema/procedures.h"
#include "app/serverconn.h"
#include "app/startup.h"
#include "app/upgrade_kihonjoho.h"
#include "app/ui/lockscreens.h"
#include "app/ui/login_window.h"
#include "app/ui/splash.h"
#include "common/ui/progress.h"
#include "platform/ui/messages_qt.h"
#include "projects/commands.h"
#include "projects/manager.h"
#include "projects/project_files.h"
#include "projects/ui/s_menu.h"
#include "shell/mdi_data_main.h"

#include <QApplication>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVQZ8"));
    platform::ui::installQtMessages();
    progress::ui::installWindows();

    StartMain::SingleInstance instance;
    if (!instance.acquire())
        return 0; // another copy runs: end without a window

    schema::registerProcedures();
    kyotu::InstallSignInUpgrades();
    app::AppState& s = app::state();
    StartMain::RunFirstStart(s);

    // Windows come and go in turn; the program ends where the sequence says so.
    QApplication::setQuitOnLastWindowClosed(false);

    Top_Menu splash(s);
    frm_Login login(s);
    login.setExclusiveClear([&login](app::AppState& st, const QString& name) {
        dlg_ExclusiveClear::Display(st, 0, name, {}, &login);
    });
    // The project manager, made at the hand-over.
    std::unique_ptr<s_menu> manager;
    shell::services().refreshManagerList = [] { mdlChgSQL::BukkenList_Refresh(); };
    shell::services().showManager = [&manager](const QString& projectName) {
        if (manager)
            manager->returnFromShell(projects::databaseOf(projectName));
    };
    shell::services().endProgram = [&manager] {
        if (manager)
            manager->close();
        else
            QApplication::quit();
    };
    shell::services().addRecentProject = [&manager](app::AppState&, const QString& projectName) {
        projects::AppSaveRecent(projectName.trimmed(), projectName);
        if (manager)
            manager->AppSetRecent();
    };

    QObject::connect(&splash, &Top_Menu::unloaded, &login, [&] {
        if (!login.Form_Load()) {
            QApplication::quit();
            return;
        }
        login.show();
    });
    QObject::connect(&login, &frm_Login::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    // The project file layer behind the manager's move, repair and folder deletion.
    projects::fileOps().detach = [](app::AppState& st, const QString& db, const QString& kind) {
        return !projects::DB_Detach(st, db, kind);
    };
    projects::fileOps().attach = [](app::AppState& st, const QString& db, const QString& kind) {
        return !projects::DB_Attach(st, db, kind);
    };
    projects::fileOps().killSleeping = [](app::AppState& st, const QString& db) { projects::DB_KillSleeping(st, db); };

    QObject::connect(&login, &frm_Login::handedOver, &app, [&] {
        projects::InstallAttachedDatabases(s);
        manager = std::make_unique<s_menu>(s);
        QObject::connect(manager.get(), &s_menu::unloaded, &app, &QApplication::quit, Qt::QueuedConnection);
        projects::OpenHooks hooks;
        hooks.openProject = [&manager](app::AppState& st, const QString& name) {
            return shell::OpenProject(st, name, manager.get()) != nullptr;
        };
        hooks.showShell = [&manager](app::AppState& st, const QString& captionSuffix, const QString&) {
            auto* w = new MDI_data_main(st, manager.get());
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->Load();
            w->show();
            w->setWindowTitle(shell::kDesignCaption + captionSuffix);
        };
        manager->setOpenHooks(std::move(hooks));
        if (!manager->Form_Load())
            return; // the system file is being edited: the window closed and the program ends
        manager->show();
        manager->applyRights(signin::handOverRights(s.userKengen, s.kihonJohoOpt));
    });
    QObject::connect(&app, &QApplication::aboutToQuit, [&] {
        if (login.signedIn()) {
            try {
                mdlChgSQL::Login_Release(s);
            } catch (...) {
            }
        }
        mdlChgSQL::CloseSystem(s);
    });

    splash.show();
    return app.exec();
}
