/*
 * Opens the finish-list library screen in one of two ways. Maintenance is modal and works under a
 * library lock with a library object opened for the call; the reference window is modeless, uses
 * the project's shared connections and is registered among its tool windows, so that a second call
 * finds and raises it. In both, the edition, basic information and callbacks are set before
 * Load(), and the screen is shown after it.
 */
#include "finishlist/ui/library_open.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/rights.h"
#include "finishlist/library.h"
#include "finishlist/ui/data_sl.h"
#include "platform/messages.h"

#include <QPointer>

namespace mb = platform::mb;
using modDBCommon::Shared;

namespace finishlist::ui {

namespace {

// The reference window owns its library object.
class ReferenceWindow : public Data_SL {
public:
    // The base class is built first, so *lib is read before the move empties the parameter; the
    // Library itself keeps its address.
    ReferenceWindow(std::unique_ptr<Library> lib, platform::db::Connection* options, QWidget* parent)
        : Data_SL(*lib, Role::Reference, options, parent), lib_(std::move(lib))
    {
    }

private:
    std::unique_ptr<Library> lib_;
};

} // namespace

void OpenLibraryMaintenance(app::AppState& s, QWidget* parent, pickers::PickerCalls* pickers, LibraryPrinter* printer)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return;
    QString db;
    try {
        db = DefaultLibraryName(s);
        if (!TakeLibraryLock(s, db)) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return;
    }
    // Declared before the library and the screen, so its destructor runs last: screen, library,
    // lock, in that order. Errors are swallowed because an exception leaving a destructor would
    // end the program.
    struct Release {
        app::AppState& s;
        const QString& db;
        ~Release()
        {
            try {
                ReleaseLibraryLock(s, db);
            } catch (const platform::Error&) {
                // The row stays for the lock clearing of the manager.
            }
        }
    } release{s, db};
    std::unique_ptr<Library> lib = Library::openDefault(s);
    if (!lib)
        return;
    Data_SL screen(*lib, Data_SL::Role::Maintenance, s.cnSystem, parent);
    screen.setEdition(s.kihonJohoOpt);
    screen.setBasicInfo(s.cnSystem);
    screen.setPickerCalls(pickers);
    screen.setLibraryPrinter(printer);
    screen.Load();
    screen.showModal();
}

QWidget* OpenLibraryReference(app::OpenProject& project, TakeoffPasteTarget* target, QWidget* parent)
{
    // An open window keeps its library and its place; only the paste target is replaced.
    if (auto* open = qobject_cast<Data_SL*>(project.toolWindows().find(QStringLiteral("Data_SL")))) {
        open->setPasteTarget(target);
        open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    app::AppState& s = project.state();
    modDBCommon::Connections& cn = project.connections();
    // hasListTables is reached only after a successful open, so get() is not dereferenced for a
    // connection that failed.
    if (!cn.open(s, Shared::SiageList) || !Library::hasListTables(*cn.get(Shared::SiageList))) {
        platform::msgBox(QStringLiteral("仕上リストファイルが見つかりません"), mb::Exclamation, QStringLiteral("確認"));
        return nullptr;
    }
    if (!cn.open(s, Shared::MeishoMst, project.masters().meishoMstOption))
        platform::msgBox(QStringLiteral("名称マスターが見つかりません"), mb::Exclamation, QStringLiteral("確認"));
    cn.open(s, Shared::TaniMst);
    auto lib = std::make_unique<Library>(cn.databaseOf(s, Shared::SiageList), *cn.get(Shared::SiageList),
                                         cn.get(Shared::MeishoMst), cn.get(Shared::TaniMst));
    auto* w = new ReferenceWindow(std::move(lib), project.project(), parent);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlag(Qt::Window, true);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    w->setEdition(s.kihonJohoOpt);
    if (cn.open(s, Shared::KihonJoho))
        w->setBasicInfo(cn.get(Shared::KihonJoho));
    w->setPasteTarget(target);
    w->Load();
    // Integer division makes this the point (0, 1).
    w->move(10 / 15, 20 / 15);
    w->show();
    project.toolWindows().add(QStringLiteral("Data_SL"), w);
    return w;
}

} // namespace finishlist::ui
