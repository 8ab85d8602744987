/*
 * Opens the cost-item summary editor and serves it while it is up. KamsumOpener::open raises an
 * editor that is already there, or runs the prologue, takes the project's editor lock and asks
 * KamSumOpen_Chk. It then builds a Host, an Editor that reads its names through the Host, and a
 * window that takes over both. Up to the display of the window a refusal gives the lock back in
 * open; afterwards Host::closed does. The project, its connections and the CalcCommands are
 * borrowed throughout and must outlive the window.
 */
#include "main/kamsum_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/options.h"
#include "app/project_state.h"
#include "main/calc_commands.h"
#include "main/summary_editor_opening.h"
#include "outline/cost_items.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "shell/shell_commands.h"
#include "shell/ui/mdi_data_main.h"
#include "shell/ui/menu_state.h"
#include "summaries/cost_item_editor/ui/frm_edit_kamsum.h"
#include "summaries/run_context.h"
#include "summaries/summary_step.h"
#include "worktransfer/jobs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace wiring {

namespace {

namespace mb = platform::mb;
namespace ke = summaries::cost_item_editor;
using ke::ui::FrmEditKamSum;

// Taking and giving back use this one constant, so the lock released is the kind that was taken.
constexpr app::LockKind kLock = app::LockKind::KamSum;

// The tree, the unit and class names from the project and its masters.
class Names : public ke::EditorHost {
public:
    // The connections go into from_ first because book_.load reads its five name tables through
    // them. from_ holds bare pointers into the project and is used again by rebuildTree, so it
    // must stay filled.
    explicit Names(app::OpenProject& p) : p_(p)
    {
        app::AppState& s = p.state();
        from_.project = &p.connection();
        from_.master = &app::SharedConnection(p.connections(), s, modDBCommon::Shared::MeishoMst);
        from_.units = &app::SharedConnection(p.connections(), s, modDBCommon::Shared::TaniMst);
        from_.cache = &p.names();
        book_.load(from_, {meisho::NameTable::Shumoku, meisho::NameTable::Kamoku, meisho::NameTable::Shukei,
                           meisho::NameTable::Naigai, meisho::NameTable::Kubun});
        // The units are read once, in code order, and trimmed; a unit added to the master later is
        // not seen until another Names is built. The lookups below compare exactly, so codes and
        // names must be passed trimmed.
        for (auto rs = from_.units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"));
             !rs->eof(); rs->moveNext())
            units_.push_back({rs->value(0).toDisplayText().trimmed(), rs->value(1).toDisplayText().trimmed(),
                              rs->value(2).toDisplayText().trimmed()});
    }
    // Works on the connection passed in, with the names from from_. A failed step comes back as a
    // result, not an exception; it is thrown on here with number 0 and the step's message, so
    // callers must be ready for platform::Error.
    void rebuildTree(platform::db::Connection& project) override
    {
        summaries::SummaryRequest req;
        req.names = from_;
        req.showErrors = false;
        req.kaibetuSiji = p_.options().kaibetuSiji;
        const summaries::StepResult r = summaries::RebuildProjectIndex(project, req);
        if (!r.ok)
            throw platform::Error(0, r.message);
    }
    QString unitName(const QString& code) const override
    {
        for (const Unit& u : units_)
            if (u.code == code)
                return u.name;
        return {};
    }
    QStringList unitNames() const override
    {
        QStringList out;
        for (const Unit& u : units_)
            out << u.name;
        return out;
    }
    // The first match in code order wins: if codes 3 and 7 both carry the name m, the answer is 3.
    // A name without a unit gives an empty text.
    QString unitCode(const QString& name) const override
    {
        for (const Unit& u : units_)
            if (u.name == name)
                return u.code;
        return {};
    }
    // Empty both for an unknown code and for a unit whose 内訳数量連動区分 is blank; the caller cannot
    // tell the two apart.
    QString unitLink(const QString& code) const override
    {
        for (const Unit& u : units_)
            if (u.code == code)
                return u.link;
        return {};
    }
    QString className(const QString& code) const override { return book_.name(meisho::NameTable::Kubun, code); }
    QString nodeName(meisho::NameTable table, const QString& code) const override { return book_.name(table, code); }

private:
    struct Unit {
        QString code, name, link;
    };
    app::OpenProject& p_;
    summaries::NameSources from_;
    summaries::NameBook book_;
    std::vector<Unit> units_;
};

// Every committed save drops the print copy: 印刷 exports afresh.
class DropPrintCopy : public ke::AfterCommit {
public:
    explicit DropPrintCopy(app::OpenProject& p) : p_(p) {}
    // The PrintCopy object lives for this call only; what it discards is found from the project's
    // state and databases.
    void committed() override { FPrint_logic::PrintCopy(p_.state(), p_.databases()).discard(); }

private:
    app::OpenProject& p_;
};

class Host : public ke::ui::KamSumHost {
public:
    Host(CalcCommands& calc, MDI_data_main& shell, app::OpenProject& project)
        : calc_(calc), shell_(&shell), project_(project), names_(project), drop_(project)
    {
    }
    Names& names() { return names_; }
    DropPrintCopy& drop() { return drop_; }
    // A database error ends here as a message and false, so it does not travel on into the editor.
    bool createA2Data() override
    {
        try {
            platform::db::Connection& master =
                app::SharedConnection(project_.connections(), project_.state(), modDBCommon::Shared::MeishoMst);
            return modCreateA2Data::CreateA2Data(project_.connection(), master, false, false, false);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
            return false;
        }
    }
    // kaiKamSumSel decides: 0 runs the export and returns its outcome, 1 asks first, anything else
    // does nothing and returns true. With 1 and kaiKamSumKind 20 the question names ﾀｲﾌﾟ別科目別集計;
    // Yes starts that calculation, while No runs the export, tells the user to run the calculation
    // before printing, and returns true whatever the export gave.
    bool runSummary() override
    {
        const app::ProjectOptions& o = project_.options();
        if (o.kaiKamSumSel == 0)
            return exportForSummary();
        if (o.kaiKamSumSel != 1)
            return true;
        QString kind;
        switch (o.kaiKamSumKind) {
        case 10: kind = QStringLiteral("階別科目別集計"); break;
        case 11: kind = QStringLiteral("科目別階別集計"); break;
        case 20: kind = QStringLiteral("ﾀｲﾌﾟ別科目別集計"); break;
        case 21: kind = QStringLiteral("科目別ﾀｲﾌﾟ別集計"); break;
        default: break;
        }
        if (platform::msgBox(kind + QStringLiteral("も集計しますか？"), mb::YesNo | mb::Question, QStringLiteral("集計")) !=
            mb::Yes) {
            exportForSummary();
            platform::msgBox(kind + QStringLiteral("を印刷する前に､\rﾒﾆｭｰ｢計算｣の｢") + kind + QStringLiteral("｣を実行して下さい。"),
                             mb::Information);
            return true;
        }
        // shell_ turns null when the shell window is destroyed; the calculation is then left out
        // and the answer is still true.
        if (shell_)
            calc_.calcKamSumMain(*shell_, project_, true);
        return true;
    }
    // The unlock needs only the project, so it is done even when the shell is already gone; the
    // menu is released only while there is a shell to release it on.
    void closed() override
    {
        mdlChgSQL::HaitaUnlock(project_.state(), kLock, project_.database());
        if (shell_)
            shell::MenuCtl_SumForm(*shell_, nullptr, shell::SumMenu::Release);
    }

private:
    // Job 5 under the system-file lock of the work-file template.
    bool exportForSummary()
    {
        app::AppState& s = project_.state();
        // The flag true must match the one given to SysFileUnlock below. Busy returns before
        // anything is converted and leaves nothing to unlock.
        if (mdlChgSQL::SysFileLock(s, true) == app::LockResult::Busy) {
            platform::msgBox(QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"), mb::Exclamation,
                             QStringLiteral("確認"));
            return false;
        }
        const auto outcome = worktransfer::Convert_Main(
            s, project_.databases(), {static_cast<int>(worktransfer::JobFlag::KamSumExport), {}}, &project_.connection());
        mdlChgSQL::SysFileUnlock(s, true);
        // Outcomes other than Done count as failure, without telling them apart.
        return outcome == worktransfer::JobOutcome::Done;
    }

    CalcCommands& calc_;
    QPointer<MDI_data_main> shell_;
    app::OpenProject& project_;
    // Lives inside the Host because the Editor is given names() and needs it as long as the window
    // runs.
    Names names_;
    DropPrintCopy drop_;
};

using Window = HostedSummaryEditor<FrmEditKamSum, Host, ke::Editor>;

class KamsumOpener : public shell::ScreenOpener {
public:
    KamsumOpener(CalcCommands& calc, pickers::PickerCalls* pickers) : calc_(calc), pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        // The order matters: when an editor was raised, the prologue is skipped and no second lock
        // is taken. Nothing is held yet, so both cases can simply return.
        if (RaiseSummaryEditor<FrmEditKamSum>(shell) || !SummaryEditorPrologue(shell, project))
            return;
        app::AppState& s = project.state();
        const QString db = project.database();
        // On Busy the lock was not obtained, so this path must not unlock; the message takes the
        // holder from s.haitaUser.
        if (mdlChgSQL::HaitaLockKamSum(s, kLock, db) == app::LockResult::Busy) {
            shell::Refuse(s.haitaUser, QStringLiteral("科目別編集"));
            return;
        }
        // The way out for refusals once the lock is held: message, unlock, menu release. It uses
        // only s, db and shell, so it also works after the window has been deleted.
        auto refuse = [&](const QString& text, int icon) {
            platform::msgBox(text, icon);
            mdlChgSQL::HaitaUnlock(s, kLock, db);
            shell::MenuCtl_SumForm(shell, nullptr, shell::SumMenu::Release);
        };
        // Empty means the editor may open. A database error is turned into a Refusal with the
        // critical icon, so both kinds of failure leave through the same branch.
        std::optional<ke::Refusal> refusal;
        try {
            refusal = ke::KamSumOpen_Chk(project.connection());
        } catch (const platform::Error& e) {
            refusal = ke::Refusal{e.description(), mb::Critical};
        }
        if (refusal) {
            refuse(refusal->message, refusal->icon);
            return;
        }
        auto host = std::make_unique<Host>(calc_, shell, project);
        ke::EditorSettings settings;
        settings.login = s.loginName;
        settings.typeCoexist = project.options().typeCoexist;
        // Only a siageCodeSort of 1 switches this off; 0 or 2 leave it on. Likewise below,
        // trelvanOutVer 2 gives a width of 20 and other values 32.
        settings.siageCodeNum = project.options().siageCodeSort != 1;
        settings.nameLineWidth = project.options().trelvanOutVer == 2 ? 20 : 32;
        // The Editor gets names() before the Host is moved into the window. Moving the unique_ptr
        // does not move the Host itself, so the reference stays good.
        auto editor = std::make_unique<ke::Editor>(project.connection(), host->names(), settings);
        auto* w = new Window(std::move(host), std::move(editor), nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setPickerCalls(pickers_);
        // Display runs before the window is handed to the shell. Until then it has no parent and
        // no close event would delete it, so a failure has to delete it by hand.
        try {
            w->Display();
        } catch (const platform::Error& e) {
            delete w;
            refuse(e.description(), mb::Critical);
            return;
        }
        ShowSummaryEditor(shell, w);
    }

private:
    CalcCommands& calc_;
    pickers::PickerCalls* pickers_;
};

} // namespace

// The opener keeps calc by reference and pickers as a bare pointer; both must live as long as the
// opener and the editors it opens.
std::unique_ptr<shell::ScreenOpener> kamSumOpener(CalcCommands& calc, pickers::PickerCalls* pickers)
{
    return std::make_unique<KamsumOpener>(calc, pickers);
}

} // namespace wiring
