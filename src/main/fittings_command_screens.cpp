/*
 * Supplies the openers behind the shell's fitting commands. The deletion and workbook commands run
 * modal dialogs, while symbol replacement hands its windows a SymbolUseMover, which checks that a
 * result's room still exists and then uses the take-off jumps. The structural import runs either
 * the older folder's dialog or a window that stays open after the command returns. That window
 * reaches the project through KdOpeningTarget, which writes the openings, shows import errors as
 * messages and gives the lock back on closing.
 */
#include "main/fittings_command_screens.h"

#include "app/editflags.h"
#include "app/locks.h"
#include "app/open_project.h"
#include "finishlist/ui/frm_shiage_cd_search.h"
#include "fittings/commands/symbol_replace.h"
#include "fittings/imports/opening_import.h"
#include "fittings/store/kind.h"
#include "fittings/ui/frm_kd.h"
#include "fittings/ui/frm_tategu_excel.h"
#include "fittings/ui/frm_tategu_all_delete.h"
#include "fittings/ui/frm_tategu_all_replace.h"
#include "main/error_list_takeoff.h"
#include "main/finishlist_screens.h"
#include "main/takeoff_screens.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "projects/ui/frm_tat_in.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/room_locks.h"
#include "takeoff/ui/data_d9.h"

#include <QPointer>

namespace wiring {

namespace {

class SurroundingsDeleteOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Without a project connection the command ends silently, as the dialog needs a reference
        // to one.
        platform::db::Connection* c = project.project();
        if (!c)
            return;
        fittings::ui::Frm_TateguAllDelete dialog(*c, &shell);
        dialog.exec();
    }
};

// The replacement result's room on the take-off screen, at the line of its
// SEQNO: a floor-wise line through the finish take-off's jump, a type line
// through the type take-off's. One per shell, a child of it.
class SymbolUseMover : public QObject, public finishlist::ResultMover {
public:
    SymbolUseMover(MDI_data_main& shell, app::OpenProject& project) : QObject(&shell), shell_(shell), project_(project)
    {
        // The key by which SymbolReplaceOpener finds the mover again; without Q_OBJECT the lookup
        // rests on this name, not on the class.
        setObjectName(QStringLiteral("fittings_SymbolUseMover"));
    }
    app::OpenProject& project() { return project_; }
    void setScreens(TakeoffScreenSource* screens)
    {
        // Null leaves the source set earlier in place.
        if (screens)
            screens_ = screens;
    }

    void moveTo(int kind, long long roomKey, long long seq) override
    {
        platform::db::Connection* c = project_.project();
        // Any kind but 1 and 2 is dropped here, so below this line a kind that is not 2 is 1.
        if (!c || (kind != 1 && kind != 2))
            return;
        bool exists = false;
        try {
            // The room can have been deleted since the search filled the result list, so it is
            // looked up again before any screen is opened or moved.
            exists = fittings::commands::ChkD1Find(*c, roomKey, kind);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Critical);
            return;
        }
        if (!exists) {
            platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), platform::mb::Critical);
            return;
        }
        const QString seqNo = QString::number(seq);
        if (kind == 2) {
            // The type take-off is reached by the line's SEQNO alone; the floor-wise jump below
            // needs the room key as well.
            jumpToTypeTakeoff(shell_, screens_, seqNo);
            return;
        }
        moveTakeoffToFoundRoom(shell_, project_, screens_, roomKey, seqNo);
    }

private:
    MDI_data_main& shell_;
    app::OpenProject& project_;
    TakeoffScreenSource* screens_ = nullptr;
};

class SymbolReplaceOpener : public shell::ScreenOpener {
public:
    explicit SymbolReplaceOpener(TakeoffScreenSource* screens) : screens_(screens) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        auto* m = shell.findChild<SymbolUseMover*>(QStringLiteral("fittings_SymbolUseMover"), Qt::FindDirectChildrenOnly);
        // A mover holds its project by reference, so one left from another project is replaced,
        // not reused.
        if (m && &m->project() != &project) {
            delete m;
            m = nullptr;
        }
        if (!m)
            m = new SymbolUseMover(shell, project);
        // Done at each opening, so a reused mover also gets this opener's source.
        m->setScreens(screens_);
        fittings::ui::OpenSymbolReplace(project, m, &shell);
    }

private:
    TakeoffScreenSource* screens_;
};

// The open project as the openings import window writes to it.
class KdOpeningTarget : public projects::kd::OpeningTarget {
public:
    explicit KdOpeningTarget(app::OpenProject& project) : project_(project) {}
    bool typeCoexists() override { return project_.options().typeCoexist; }
    // Copies from the structural database into the project, as type or normal fittings by
    // typeTarget. True means the import ran to its end; a missing project connection gives false
    // without a message. Only OpeningImportError is caught here, so other exceptions reach the
    // caller.
    bool importOpenings(platform::db::Connection& structural, bool typeTarget, const std::function<void(int)>& progress) override
    {
        platform::db::Connection* c = project_.project();
        if (!c)
            return false;
        try {
            fittings::imports::Exec_TateguKaiko(structural, *c,
                                                typeTarget ? fittings::store::Kind::typeTakeoff() : fittings::store::Kind::normal(),
                                                progress);
            return true;
        } catch (const fittings::imports::OpeningImportError& e) {
            // Two boxes in turn: first the step that failed, then the reason.
            platform::msgBox(e.step, platform::mb::Critical);
            platform::msgBox(e.description, platform::mb::Critical);
            return false;
        }
    }
    void setFittingsEdited() override { mdlChgSQL::SetInputEditChk(project_.project(), 1, 1); }
    void closed() override { mdlChgSQL::HaitaUnlock91(project_.state(), project_.database()); }

private:
    app::OpenProject& project_;
};

// KD建具取込: the older folder's import when no newer structural program
// is installed and that folder holds project files; otherwise the import
// window for the newest installed version (9.0 with none).
class KdFittingsOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Both conditions must hold for the older import. Version 0 with project files in the
        // folder opens frmKD; version 0 with none, or any other version, goes on to the import
        // window. The folder is not searched when the version is not 0.
        if (shell::KdImportVersion() == 0 && !fittings::imports::KdProjectFiles(project.state().shareRoot).empty()) {
            fittings::ui::frmKD dialog(project, &shell);
            dialog.exec();
            return;
        }
        const shell::KdImportChoice choice = shell::KdImportChoiceNow();
        // Not on the stack, since the window outlives this call; WA_DeleteOnClose frees it.
        auto* window = new frmTatIn(project.state(), &shell);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The window owns the target, but the target only refers to the project, which must
        // therefore stay open as long as the window. Set before Display so that the window has it
        // from the start.
        window->setTarget(std::make_unique<KdOpeningTarget>(project));
        window->Display(choice.version, project.state().serverName);
        // A negative option means no choice to preset; 0 is a valid option and is selected.
        if (choice.selectedOption >= 0)
            window->selectVersion(choice.selectedOption);
    }
};

class WorkbookFittingsOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // The dialog takes the project itself, but is not opened unless the project has a
        // connection.
        if (!project.project())
            return;
        fittings::ui::Frm_TateguExcel dialog(project, &shell);
        dialog.exec();
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> workbookFittingsOpener() { return std::make_unique<WorkbookFittingsOpener>(); }

std::unique_ptr<shell::ScreenOpener> kdFittingsOpener() { return std::make_unique<KdFittingsOpener>(); }

std::unique_ptr<shell::ScreenOpener> surroundingsDeleteOpener() { return std::make_unique<SurroundingsDeleteOpener>(); }

// The source is kept as a raw pointer, first by the opener and then by the shell's mover, so it
// must outlive both.
std::unique_ptr<shell::ScreenOpener> symbolReplaceOpener(TakeoffScreenSource* screens)
{
    return std::make_unique<SymbolReplaceOpener>(screens);
}

} // namespace wiring
