/*
 * Opens the two formula editors either over the open project or over the basic-information
 * database. The shell's commands get an opener object that wraps a lambda and hands it the
 * project's connection when the command runs. The manager's functions open a connection for the
 * one window and show no editor when that fails.
 */
#include "main/takeoff_aids.h"

#include "app/appstate.h"
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/ui/aids/jido_enzan_edit.h"
#include "takeoff/ui/aids/memory_shiki_edit.h"

namespace wiring {

namespace {

// The shell hides its tool windows around these commands and shows them again.
template <class F>
class ProjectEditorOpener : public shell::ScreenOpener {
public:
    explicit ProjectEditorOpener(F show) : show_(show) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // Without a project connection the command does nothing, so the lambdas can take the
        // connection by reference.
        if (platform::db::Connection* c = project.project())
            show_(shell, project, *c);
    }

private:
    F show_;
};

// Deduces F, since a lambda's type has no name to write as the template argument.
template <class F>
std::unique_ptr<shell::ScreenOpener> editorOpener(F show)
{
    return std::make_unique<ProjectEditorOpener<F>>(show);
}

std::unique_ptr<platform::db::Connection> basicInfo(app::AppState& s)
{
    try {
        return s.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    } catch (const platform::Error& e) {
        // Reported here, so callers only test for null.
        platform::msgBox(e.description(), platform::mb::Critical);
        return nullptr;
    }
}

} // namespace

std::unique_ptr<shell::ScreenOpener> autoFormulaEditOpener()
{
    return editorOpener([](MDI_data_main& shell, app::OpenProject& project, platform::db::Connection& c) {
        // The zogenChk setting is read from the project's options at each opening; the defaults
        // window passes false instead.
        takeoff::ui::Frm_JidoEnzanEdit w(c, takeoff::ui::Frm_JidoEnzanEdit::Project,
                                         project.options().checks.zogenChk, 0, -1, &shell);
        w.showModal();
    });
}

std::unique_ptr<shell::ScreenOpener> memoryFormulaEditOpener()
{
    return editorOpener([](MDI_data_main& shell, app::OpenProject&, platform::db::Connection& c) {
        takeoff::ui::Frm_MemoryShikiEdit w(c, takeoff::ui::Frm_MemoryShikiEdit::Project, &shell);
        w.showModal();
    });
}

void showAutoFormulaDefaults(app::AppState& s, QWidget* parent)
{
    // c outlives w, which is built on *c: the inner local is destroyed first.
    if (auto c = basicInfo(s)) {
        takeoff::ui::Frm_JidoEnzanEdit w(*c, takeoff::ui::Frm_JidoEnzanEdit::Defaults, false, 0, -1, parent);
        w.showModal();
    }
}

void showMemoryFormulaDefaults(app::AppState& s, QWidget* parent)
{
    if (auto c = basicInfo(s)) {
        takeoff::ui::Frm_MemoryShikiEdit w(*c, takeoff::ui::Frm_MemoryShikiEdit::Master, parent);
        w.showModal();
    }
}

} // namespace wiring
