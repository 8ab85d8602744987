/*
 * Opens the summary editor window on a project and serves it while it is open; a second, simpler
 * opener shows the input mode dialog. BuisumOpener takes the project's edit lock, runs the opening
 * check, then builds a Host, an Editor over the Host's names and a window that receives both. From
 * then on the window calls back into Host for summary runs, progress and closing. The lock and the
 * menu state span both classes: what BuisumOpener::open takes or disables, Host::closed gives
 * back.
 */
#include "main/buisum_screens.h"

#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/project_state.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "main/calc_commands.h"
#include "main/summary_editor_opening.h"
#include "outline/cost_items.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "shell/ui/menu_state.h"
#include "summaries/by_part_editor/ui/frm_edit_buisum.h"
#include "summaries/by_part_editor/ui/frm_opt_buisum_inpmode.h"
#include "summaries/run_context.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace wiring {

namespace {

namespace mb = platform::mb;
using summaries::by_part_editor::ui::FrmEditBuiSum;

// BuisumOpener::open takes this kind and both it and Host::closed release it, so the three calls
// must keep using the same constant.
constexpr app::LockKind kLock = app::LockKind::BuiSum;

// The part, unit and class names from the project and its masters.
class Names : public summaries::by_part_editor::EditorNames {
public:
    // Reads the lists once, when the editor is opened: parts_ and units_ do not follow later
    // changes in the masters. The connections are borrowed from the project's shared ones, so this
    // object must not outlive the project.
    explicit Names(app::OpenProject& p)
    {
        app::AppState& s = p.state();
        summaries::NameSources from;
        from.project = &p.connection();
        from.master = &app::SharedConnection(p.connections(), s, modDBCommon::Shared::MeishoMst);
        master_ = from.master;
        from.units = &app::SharedConnection(p.connections(), s, modDBCommon::Shared::TaniMst);
        from.cache = &p.names();
        // The sources must be filled in before this call, as both load calls work from them.
        book_.load(from, {meisho::NameTable::Bui, meisho::NameTable::Kubun, meisho::NameTable::Type});
        book_.loadUnits(from);
        // The first item of the list is the blank of no part.
        parts_ = app::Get_BuiCdList(app::NameSources(p)).split(u'\t', Qt::SkipEmptyParts).mid(1);
        // Units whose name is blank after trimming are left out of the choices; the rest keep the
        // order of their codes.
        for (auto rs = from.units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ")); !rs->eof();
             rs->moveNext())
            if (const QString name = rs->value(1).toDisplayText().trimmed(); !name.isEmpty())
                units_.emplace_back(rs->value(0).toDisplayText().trimmed(), name);
    }
    QStringList partChoices() const override { return parts_; }
    std::vector<std::pair<QString, QString>> units() const override { return units_; }
    QString partName(const QString& code) const override { return book_.name(meisho::NameTable::Bui, code); }
    QString unitName(const QString& code) const override { return book_.unitName(code); }
    QString className(int sKbn) const override
    {
        // Class names are keyed by a code of at least three digits, padded with zeros: 5 is looked
        // up as "005", 12 as "012".
        return book_.name(meisho::NameTable::Kubun, QStringLiteral("%1").arg(sKbn, 3, 10, QLatin1Char('0')));
    }
    platform::db::Connection* nameMaster() const override { return master_; }
    QString typeName(const QString& code) const override { return book_.name(meisho::NameTable::Type, code); }

private:
    summaries::NameBook book_;
    platform::db::Connection* master_ = nullptr;
    QStringList parts_;
    std::vector<std::pair<QString, QString>> units_;
};

// Every committed write-back drops the print copy: 印刷 exports afresh.
class DropPrintCopy : public summaries::by_part_editor::AfterCommit {
public:
    explicit DropPrintCopy(app::OpenProject& p) : p_(p) {}
    void committed() override { FPrint_logic::PrintCopy(p_.state(), p_.databases()).discard(); }

private:
    app::OpenProject& p_;
};

class Host : public summaries::by_part_editor::ui::BuiSumHost {
public:
    // The two options for the quantity engine are read here, so a change of them reaches the
    // engine only when the editor is opened again.
    Host(CalcCommands& calc, MDI_data_main& shell, app::OpenProject& project)
        : calc_(calc), shell_(&shell), project_(project), names_(project), drop_(project),
          engine_({project.options().tatKigoInputX, project.options().kobaiKeta})
    {
    }
    // This and the two accessors below hand out references to members, which stay valid only as
    // long as the Host does.
    const Names& names() const { return names_; }
    DropPrintCopy& drop() { return drop_; }
    calc::BuiSumCellEngine& engine() { return engine_; }
    // The error texts of the dialogs' error list; none when they cannot be opened.
    platform::db::Connection* errorTexts()
    {
        try {
            return &app::SharedConnection(project_.connections(), project_.state(), modDBCommon::Shared::SiageError);
        } catch (const platform::Error&) {
            return nullptr;
        }
    }
    // The finish-list file the finish-list dialog falls back on; none when
    // it cannot be opened.
    platform::db::Connection* finishListFile()
    {
        try {
            return &app::SharedConnection(project_.connections(), project_.state(), modDBCommon::Shared::SiageList);
        } catch (const platform::Error&) {
            return nullptr;
        }
    }
    // A database error is shown and goes no further, so the caller gets no sign of failure and
    // carries on.
    void createA2Data() override
    {
        try {
            platform::db::Connection& master =
                app::SharedConnection(project_.connections(), project_.state(), modDBCommon::Shared::MeishoMst);
            modCreateA2Data::CreateA2Data(project_.connection(), master, false, true, false);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
        }
    }
    bool runSummaries() override
    {
        // Set until a summary run has brought the summaries back.
        mdlChgSQL::SetInputEditChk(&project_.connection(), 4, 2);
        return shell_ && calc_.calcSumMain(*shell_, project_, true);
    }
    // Leaves the same mark as runSummaries but starts no run, so the summaries stay recorded as
    // out of date.
    void summariesDeclined() override { mdlChgSQL::SetInputEditChk(&project_.connection(), 4, 2); }
    QString login() const override { return project_.state().loginName; }
    void progress(const QString& caption, int value, int max) override
    {
        if (shell_)
            shell_->showProgress(caption, value, max);
    }
    // Undoes what BuisumOpener::open set up. The lock is released first and without regard to the
    // main window; the menu and the zoom commands are restored only if that window still exists.
    void closed() override
    {
        mdlChgSQL::HaitaUnlock(project_.state(), kLock, project_.database());
        if (shell_) {
            shell::MenuCtl_SumForm(*shell_, nullptr, shell::SumMenu::Release);
            shell_->setEnabled(QStringLiteral("Zoom_0"), true);
            shell_->setEnabled(QStringLiteral("Zoom_1"), true);
        }
    }

private:
    CalcCommands& calc_;
    // Becomes null by itself when the main window is destroyed, which is why each use tests it
    // first.
    QPointer<MDI_data_main> shell_;
    app::OpenProject& project_;
    Names names_;
    DropPrintCopy drop_;
    calc::BuiSumCellEngine engine_;
};

using Window = HostedSummaryEditor<FrmEditBuiSum, Host, summaries::by_part_editor::Editor>;

class BuisumOpener : public shell::ScreenOpener {
public:
    // The picker pointers are only kept and passed on to each window; they and calc must outlive
    // this opener and the editors it opens.
    BuisumOpener(CalcCommands& calc, pickers::PickerCalls* pickers, pickers::KikakuCalls* kikaku)
        : calc_(calc), pickers_(pickers), kikaku_(kikaku)
    {
    }
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // The order matters: an editor that is already open is brought forward and the prologue is
        // not run again. Both cases return before the lock is taken, so there is nothing to give
        // back.
        if (RaiseSummaryEditor<FrmEditBuiSum>(shell) || !SummaryEditorPrologue(shell, project))
            return;
        app::AppState& s = project.state();
        const QString db = project.database();
        // From here on each early return has to see that the lock is released. Only Busy refuses;
        // it returns without an unlock, because the lock was not obtained.
        if (mdlChgSQL::HaitaLockSolo(s, kLock, db) == app::LockResult::Busy) {
            shell::Refuse(s.haitaUser, QStringLiteral("編集"));
            return;
        }
        // Stays empty when the editor may open. A database error during the check is turned into a
        // refusal, so that both cases share the one path below that shows the message, unlocks and
        // releases the menu.
        std::optional<summaries::by_part_editor::OpenRefusal> refusal;
        try {
            refusal = summaries::by_part_editor::BuiSumOpen_Chk(project.connection(), QStringLiteral("0"));
        } catch (const platform::Error& e) {
            refusal = summaries::by_part_editor::OpenRefusal{e.description(), mb::Critical};
        }
        if (refusal) {
            platform::msgBox(refusal->message, refusal->icon);
            mdlChgSQL::HaitaUnlock(s, kLock, db);
            shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::Release);
            return;
        }
        auto host = std::make_unique<Host>(calc_, shell, project);
        summaries::by_part_editor::EditorSettings settings;
        // Must match the value given to BuiSumOpen_Chk above, or the check and the editor would
        // work on different kinds.
        settings.typeKbn = QStringLiteral("0");
        settings.typeCoexist = project.options().typeCoexist;
        // Only the option value 1 turns this sorting on; any other value leaves it off.
        settings.siageCodeSort = project.options().siageCodeSort == 1;
        // The editor is built on the Host's names, so the Host has to exist first and live at
        // least as long as the editor.
        auto editor = std::make_unique<summaries::by_part_editor::Editor>(project.connection(), host->names(), settings);
        // Taken before the move below empties the unique_ptr. The move passes on ownership but
        // leaves the Host where it is in memory, so h stays valid while the window lives.
        Host& h = *host;
        auto* w = new Window(std::move(host), std::move(editor), nullptr);
        w->setQuantityEngine(&h.engine(), h.errorTexts());
        w->setFinishListSources(&project, &project.names(), h.finishListFile());
        // Nothing here deletes the window, so closing it must. Set before Display(), because the
        // failure path below relies on close() to dispose of it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPickerCalls(pickers_, s.sanshoKind);
        w->setKikakuCalls(kikaku_);
        try {
            // The data is loaded before the window is placed in the main window, so a failure
            // never shows a half-filled editor. After close() neither w nor h may be used, as the
            // window may already be deleted.
            w->Display();
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
            w->close();
            return;
        }
        ShowSummaryEditor(shell, w);
        // Reached only with the editor on screen; Host::closed enables both commands again.
        shell.setEnabled(QStringLiteral("Zoom_0"), false);
        shell.setEnabled(QStringLiteral("Zoom_1"), false);
    }

private:
    CalcCommands& calc_;
    pickers::PickerCalls* pickers_;
    pickers::KikakuCalls* kikaku_;
};

} // namespace

// The opener keeps a reference to calc and the two pointers without owning them, so they must
// outlive it.
std::unique_ptr<shell::ScreenOpener> buiSumOpener(CalcCommands& calc, pickers::PickerCalls* pickers,
                                                  pickers::KikakuCalls* kikaku)
{
    return std::make_unique<BuisumOpener>(calc, pickers, kikaku);
}

namespace {

// Needs no Host and takes no lock here: the dialog lives on the stack and showModal() returns
// before it is destroyed. Without a project connection nothing happens and no message appears.
class InputModeOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        if (platform::db::Connection* c = project.project()) {
            summaries::by_part_editor::ui::Frm_Opt_BuiSumInpMode w(project.state(), *c, project.database(), &shell);
            w.showModal();
        }
    }
};

} // namespace

std::unique_ptr<shell::ScreenOpener> buiSumInputModeOpener() { return std::make_unique<InputModeOpener>(); }

} // namespace wiring
