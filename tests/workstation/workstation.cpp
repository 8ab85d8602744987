// A second workstation for the tests: a separate process that signs in with
// one login and works on the databases of a test through the real lock
// operations. It reads one command a line on stdin and answers one line on
// stdout, so a test can hold it in any state, race it against others, or
// kill it.
//
//   workstation <sqlite|pg> <test folder> <name prefix> <login>
//
// Commands (answers: "ok", "busy <holder>", "no", "error <text>"):
//   signin           mark the login in use (the sign-in's conditional update)
//   takeover         take over the login's mark when its program has ended
//   open <project>   the project-open check and in-use rows
//   project <db>     works on that project without opening it
//   lock <code>      take an exclusive operation on the open project (refused
//                    while anybody, itself included, holds anything on it)
//   kbn <code>       take an operation unless another login holds that code
//   solo <code>      take a code that nobody else may hold beside it (the
//                    by-part summary editor's "27")
//   optlock <code>   the shell's option-dialog take of a code on the project
//                    (refused while anybody, itself included, holds it)
//   mstlock <code> <db>  the manager's settings take of a code on db
//   unlock <code> <db>   give up its rows of that code on db
//   room <key>       take the record lock of a room of the finish take-off
//   projectdb <db>   works on that project through its connection
//   listedit         the room list's edit mode ("16", refused by another's "17")
//   listtake <code>  the room list's check-and-take of a lock kind
//   moveroom <old> <new>  move the room lock of the room list
//   group <01|22> <table> <db>     take a table of a lock group on db
//   ungroup <01|22> <table> <db>   give it up
//   mark <db> <zai|kik> <work kind> <cost item>    take a cost item's mark
//   unmark <db> <zai|kik> <work kind> <cost item>  give it up
//   shotcodes <n>    stores n imported shot outlines under new codes, each in
//                    its own transaction as the room save does
//   sysfile          take the system-file lock in its work-file form (the
//                    by-part-by-room export's)
//   unsysfile        give it up
//   fitting <key>    take the row lock of a fitting (the fittings editor's take)
//   unfitting <key>  give it up
//   fittingeditor    the fittings editor's lock while it is open ("55")
//   fittingbatch     the fittings editor's batch layout lock (refused while
//                    another login has a fittings take-off open)
//   quit
#include "app/locks.h"
#include "app/recordlocks.h"
#include "app/signin.h"
#include "fittings/editor/editor.h"
#include "fittings/store/kind.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "platform/db/transaction.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/shot/shot_store.h"

#include <QCoreApplication>
#include <QTextStream>

#include <iostream>
#include <map>
#include <string>

using platform::db::Backend;
using platform::db::Connection;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::cerr << "usage: workstation <sqlite|pg> <folder> <prefix> <login>\n";
        return 2;
    }
    const Backend backend = args[1] == QLatin1String("pg") ? Backend::Postgres : Backend::Sqlite;
    const QString dir = args[2], prefix = args[3];
    auto settings = [&](const QString& name) { return testsupport::settingsForDatabase(backend, dir, prefix, name); };

    // Boxes are answered with their defaults and never wait for a screen.
    platform::Messages::install(std::make_shared<platform::ScriptedMessages>());

    std::unique_ptr<Connection> system = Connection::open(settings(QStringLiteral("Q80_ＱＺ基本情報")));
    std::unique_ptr<Connection> project;
    std::map<QString, std::unique_ptr<Connection>> names;
    app::AppState s;
    s.cnSystem = system.get();
    s.loginName = args[4];
    s.openDatabase = [&](const QString& name) { return Connection::open(settings(name)); };
    QString projectDb; // the project database the lock commands name

    std::string line;
    while (std::getline(std::cin, line)) {
        const QString cmd = QString::fromStdString(line).trimmed();
        const QString verb = cmd.section(QLatin1Char(' '), 0, 0);
        const QString arg = cmd.section(QLatin1Char(' '), 1);
        QString answer;
        try {
            auto busy = [&](bool isBusy) { return isBusy ? QStringLiteral("busy ") + s.haitaUser : QStringLiteral("ok"); };
            // A lock code of the script as its kind; an unknown code ends the run.
            auto kindOf = [](const QString& code) { return app::lockKindOf(code).value(); };
            if (verb == QLatin1String("quit"))
                break;
            if (verb == QLatin1String("signin")) {
                answer = signin::Chk_User(s, s.loginName) ? QStringLiteral("ok") : QStringLiteral("no");
            } else if (verb == QLatin1String("takeover")) {
                answer = signin::TakeOverStale(s, s.loginName) ? QStringLiteral("ok") : QStringLiteral("no");
            } else if (verb == QLatin1String("open")) {
                projectDb = arg;
                project = Connection::open(settings(arg));
                answer = busy(mdlChgSQL::BukkenOpenLock(s, projectDb) == app::LockResult::Busy);
            } else if (verb == QLatin1String("project")) {
                projectDb = arg;
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("lock")) {
                answer = busy(mdlChgSQL::HaitaLock(s, kindOf(arg), projectDb) == app::LockResult::Busy);
            } else if (verb == QLatin1String("sysfile")) {
                // The system-file lock in its work-file form (the by-room export's).
                answer = busy(mdlChgSQL::SysFileLock(s, true) == app::LockResult::Busy);
            } else if (verb == QLatin1String("unsysfile")) {
                mdlChgSQL::SysFileUnlock(s, true);
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("solo")) {
                answer = busy(mdlChgSQL::HaitaLockSolo(s, kindOf(arg), projectDb) == app::LockResult::Busy);
            } else if (verb == QLatin1String("kbn")) {
                answer = busy(mdlChgSQL::HaitaLockKbn(s, kindOf(arg), projectDb) == app::LockResult::Busy);
            } else if (verb == QLatin1String("optlock")) {
                answer = busy(MDI_data_main_logic::HaitaLockKbn(s, kindOf(arg), projectDb) == app::LockResult::Busy);
            } else if (verb == QLatin1String("mstlock")) {
                answer = busy(mdlChgSQL::HaitaLockMst(s, kindOf(arg.section(QLatin1Char(' '), 0, 0)), arg.section(QLatin1Char(' '), 1), false) == app::LockResult::Busy);
            } else if (verb == QLatin1String("unlock")) {
                mdlChgSQL::HaitaUnlockKbn(s, kindOf(arg.section(QLatin1Char(' '), 0, 0)), arg.section(QLatin1Char(' '), 1));
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("group") || verb == QLatin1String("ungroup")) {
                const QStringList a = arg.split(QLatin1Char(' '));
                const auto group = a.value(0) == QLatin1String("01") ? mdlChgSQL::LockGroup::NameMaster
                                                                      : mdlChgSQL::LockGroup::NameAddition;
                if (verb == QLatin1String("group")) {
                    answer = busy(mdlChgSQL::LockGroupTake(s, group, a.value(1).toInt(), a.value(2)) == app::LockResult::Busy);
                } else {
                    mdlChgSQL::LockGroupRelease(s, group, a.value(1).toInt(), a.value(2));
                    answer = QStringLiteral("ok");
                }
            } else if (verb == QLatin1String("mark") || verb == QLatin1String("unmark")) {
                const QStringList a = arg.split(QLatin1Char(' '));
                auto& c = names[a.value(0)];
                if (!c)
                    c = Connection::open(settings(a.value(0)));
                const auto mark = a.value(1) == QLatin1String("zai") ? kamoku_marks::Mark::Zairyo : kamoku_marks::Mark::Kikaku;
                if (verb == QLatin1String("mark")) {
                    const auto r = kamoku_marks::take(*c, mark, s.loginName, a.value(2), a.value(3));
                    answer = r.busy ? QStringLiteral("busy ") + r.holder : QStringLiteral("ok");
                } else {
                    kamoku_marks::release(*c, mark, s.loginName, a.value(2), a.value(3));
                    answer = QStringLiteral("ok");
                }
            } else if (verb == QLatin1String("projectdb")) {
                projectDb = arg;
                project = Connection::open(settings(arg));
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("listedit")) {
                answer = busy(!takeoff::roomlist::RoomLocks(s, projectDb, project.get()).enterEdit());
            } else if (verb == QLatin1String("listtake")) {
                answer = busy(!takeoff::roomlist::RoomLocks(s, projectDb, project.get()).take(kindOf(arg)));
            } else if (verb == QLatin1String("moveroom")) {
                const QStringList a = arg.split(QLatin1Char(' '));
                const auto m = takeoff::roomlist::RoomLocks(s, projectDb, project.get()).moveRoomLock(a.value(0).toLongLong(), a.value(1).toLongLong());
                answer = busy(m != takeoff::roomlist::RoomLocks::Move::Moved);
            } else if (verb == QLatin1String("room")) {
                answer = busy(!mdlChgSQL::setLockD1(s, *project, s.loginName, arg.toLongLong(), 1, 1));
            } else if (verb == QLatin1String("fitting")) {
                answer = busy(!mdlChgSQL::setLockC1(s, *project, s.loginName, arg.toLongLong(), QStringLiteral("1")));
            } else if (verb == QLatin1String("unfitting")) {
                mdlChgSQL::setLockC1(s, *project, QString(), arg.toLongLong(), QString());
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("fittingeditor")) {
                fittings::editor::locks::TakeEditorLock(s, projectDb, fittings::store::Kind::normal());
                answer = QStringLiteral("ok");
            } else if (verb == QLatin1String("fittingbatch")) {
                answer = busy(!fittings::editor::locks::TakeBatchLock(s, projectDb, fittings::store::Kind::normal()));
            } else if (verb == QLatin1String("shotcodes")) {
                takeoff::shot::ShotOutline outline;
                outline.header.area = QStringLiteral("20");
                outline.sides.push_back({1, QStringLiteral("aa"), 5, 0, 0, 0, 5000, 0, 0, 0, 0, 0, 0});
                for (int i = 0; i < arg.toInt(); ++i)
                    platform::db::inLockedTransaction(*project, QStringLiteral("O_仕上拾Ｄ１"),
                                                      [&] { takeoff::shot::storeOutlineUnder(*project, 0, outline); });
                answer = QStringLiteral("ok");
            } else {
                answer = QStringLiteral("error unknown command");
            }
        } catch (const std::exception& e) {
            answer = QStringLiteral("error ") + QString::fromUtf8(e.what());
        }
        std::cout << answer.toStdString() << std::endl;
    }
    return 0;
}
