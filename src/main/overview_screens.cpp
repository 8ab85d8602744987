/*
 * Opens the finish overview table in the shell and ties it to the room take-off. The opener keeps
 * to one table per shell: it activates one that is already there, otherwise it builds one, loads
 * it and shows it. The table is handed a shared Links object, which asks the user how rooms are to
 * be made and afterwards shows the new rooms through the take-off commands.
 */
#include "main/overview_screens.h"

#include "app/open_project.h"
#include "finishlist/ui/frm_edit_stable.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/roomlist/overview_rooms.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/shape/room_creation.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/ui/frm_confirmation_message.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace wiring {

namespace {

using finishlist::overview::View;

class Links : public finishlist::ui::OverviewLinks {
public:
    finishlist::overview::RoomAllocators& allocators() override { return allocators_; }

    finishlist::overview::CreationChoice confirmCreation(QWidget* owner, View view, platform::db::Connection& project) override
    {
        // The confirmation window takes the view as a number: 1 for Exterior, 2 for Type, 0 for
        // Interior.
        const int kind = view == View::Exterior ? 1 : view == View::Type ? 2 : 0;
        bool bim = false;
        // Checked for the interior view alone. A platform::Error from the query counts as no such
        // data, so the user still gets the question.
        if (view == View::Interior) {
            try {
                bim = takeoff::shape::bimShotExists(project);
            } catch (const platform::Error&) {
                bim = false;
            }
        }
        const takeoff::shape::RoomCreationChoice c = takeoff::ui::FrmConfirmationMessage::ask(kind, bim, owner);
        finishlist::overview::CreationChoice out;
        out.flag = c.flag;
        out.zogenFlag = c.zogenFlag;
        out.shotData = c.shotData == 1;
        out.openingData = c.tateguKaikoData == 1;
        return out;
    }

    void openCreatedRooms(MDI_data_main& shell, app::OpenProject& project, View view, const std::vector<long long>& rooms) override
    {
        if (view == View::Type) {
            // The type take-off screen opens the type list.
            shell.runCommand(shell::Cmd::TypeHiroi, true);
            return;
        }
        // The command has to run before the lookup, because the list is then searched for among
        // the project's tool windows. If it is not there, nothing is selected.
        shell.runCommand(shell::Cmd::SiageHiroi, true);
        auto* list = qobject_cast<takeoff::ui::Data_S4*>(project.toolWindows().find(QStringLiteral("Data_S4")));
        if (!list)
            return;
        const int category = view == View::Exterior ? takeoff::roomlist::Exterior : takeoff::roomlist::Interior;
        if (list->category() != category && !list->setCategory(category))
            return;
        // The rooms made selected, the first of them the active row.
        platform::GridModel& g = list->grid();
        // Rows count from 1, so 0 means no match yet. With new rooms in rows 4, 5 and 6, first
        // stays at 4 while last moves on to 6.
        int first = 0, last = 0;
        for (int r = 1; r <= g.maxRows(); ++r) {
            bool ok = false;
            const long long key = g.text(takeoff::roomlist::cKey1, r).trimmed().toLongLong(&ok);
            // An empty or non-numeric key cell fails the conversion and is passed over like a room
            // that is not in the list.
            if (!ok || std::find(rooms.begin(), rooms.end(), key) == rooms.end())
                continue;
            if (first == 0)
                first = r;
            last = r;
        }
        if (first > 0) {
            g.setActiveCell(1, first);
            g.setSelection(platform::CellRange::rows(first, last));
        }
    }

private:
    takeoff::roomlist::OverviewRoomAllocators allocators_;
};

class OverviewOpener : public shell::ScreenOpener {
public:
    explicit OverviewOpener(pickers::PickerCalls* pickers) : pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        if (auto* open = shell.findChild<finishlist::ui::FrmEditSTable*>()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
                shell.mdiArea->setActiveSubWindow(sub);
            open->raise();
            return;
        }
        auto* screen = new finishlist::ui::FrmEditSTable(shell, project, &overviewLinks(), pickers_);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        // Loading comes before showing. A screen that fails to load is deleted directly, since the
        // delete-on-close attribute takes effect when a widget closes.
        if (!screen->Load()) {
            delete screen;
            return;
        }
        screen->showInShell();
    }

private:
    pickers::PickerCalls* pickers_;
};

} // namespace

finishlist::ui::OverviewLinks& overviewLinks()
{
    // Built on the first call and kept until the program ends, so the pointer given to each table
    // stays valid.
    static Links links;
    return links;
}

std::unique_ptr<shell::ScreenOpener> overviewOpener(pickers::PickerCalls* pickers) { return std::make_unique<OverviewOpener>(pickers); }

} // namespace wiring
