// Program entry: one instance per data root, the first start of a fresh
// machine, the splash, the sign-in, and the hand-over to the project manager.
#include "app/appstate.h"
#include "app/firststart.h"
#include "app/schema/procedures.h"
#include "app/serverconn.h"
#include "app/startup.h"
#include "app/ui/lockscreens.h"
#include "app/ui/login_window.h"
#include "app/ui/splash.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TEVQZ8"));

    StartMain::SingleInstance instance;
    if (!instance.acquire())
        return 0; // another copy runs: end without a window

    schema::registerProcedures();
    app::AppState& s = app::state();
    StartMain::RunFirstStart(s);

    // Windows come and go in turn; the program ends where the sequence says so.
    QApplication::setQuitOnLastWindowClosed(false);

    Top_Menu splash(s);
    frm_Login login(s);
    login.setExclusiveClear([&login](app::AppState& st, const QString& name) {
        dlg_ExclusiveClear::Display(st, 0, name, {}, &login);
    });
    // The project manager is built by its own screen; until then a window
    // with its caption stands where it opens.
    QMainWindow manager;
    manager.setObjectName(QStringLiteral("s_menu"));
    manager.setWindowTitle(QStringLiteral("物件管理"));
    manager.setCentralWidget(new QLabel(QStringLiteral("LOGIN : "), &manager));
    manager.resize(800, 600);

    QObject::connect(&splash, &Top_Menu::unloaded, &login, [&] {
        if (!login.Form_Load()) {
            QApplication::quit();
            return;
        }
        login.show();
    });
    QObject::connect(&login, &frm_Login::programEnd, &app, &QApplication::quit, Qt::QueuedConnection);
    QObject::connect(&login, &frm_Login::handedOver, &manager, [&] {
        static_cast<QLabel*>(manager.centralWidget())->setText(QStringLiteral("LOGIN : ") + s.loginName);
        manager.show();
        QApplication::setQuitOnLastWindowClosed(true);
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
