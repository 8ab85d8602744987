/*
 * Connects the timber take-off and loss-rate windows to the shell's commands, and opens the same
 * windows directly for a jump by sequence number and for the system defaults. The loss dialog is
 * one class run modally over either the project's database or the system one; the connection and
 * database name passed in decide which rates it works on.
 */
#include "main/timber_screens.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "timber/timber_locks.h"
#include "shell/ui/mdi_data_main.h"
#include "timber/ui/data_e9new.h"
#include "timber/ui/frm_loss.h"

namespace wiring {

namespace {

class TimberOpener : public shell::ScreenOpener {
public:
    // Both pointers are borrowed and may be null; non-null ones must outlive the registry's hold
    // on this opener.
    TimberOpener(pickers::KikakuCalls* kikaku, pickers::PickerCalls* pickers) : kikaku_(kikaku), pickers_(pickers) {}
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        timber::ui::Data_E9NEW::ComH6_Main(shell, project, kikaku_, pickers_);
    }

private:
    pickers::KikakuCalls* kikaku_;
    pickers::PickerCalls* pickers_;
};

class LossOpener : public shell::ScreenOpener {
public:
    void open(MDI_data_main& shell, app::OpenProject& project) override
    {
        app::AppState& s = project.state();
        // Stays null when the unit master cannot be opened; the dialog is shown all the same.
        platform::db::Connection* units = nullptr;
        if (project.connections().open(s, modDBCommon::Shared::TaniMst))
            units = project.connections().get(modDBCommon::Shared::TaniMst);
        timber::ui::Frm_Loss w(s, project.connection(), units, project.database(), &shell);
        w.showModal();
    }
};

} // namespace

void RegisterTimberScreens(shell::ScreenRegistry& screens, pickers::KikakuCalls* kikaku, pickers::PickerCalls* pickers)
{
    screens.set(shell::Cmd::MokuzaiHiroi, std::make_unique<TimberOpener>(kikaku, pickers));
    screens.set(shell::Cmd::Loss, std::make_unique<LossOpener>());
}

bool jumpToTimber(MDI_data_main& shell, app::OpenProject& project, const QString& seqNo, pickers::KikakuCalls* kikaku,
                  pickers::PickerCalls* pickers)
{
    app::AppState& s = project.state();
    bool number = false;
    const long long seq = seqNo.trimmed().toLongLong(&number);
    // Text such as "12a" or an empty string ends here, before any lock check or screen; " 120 " is
    // trimmed and passes as 120.
    if (!number)
        return false;
    try {
        if (!timber::locks::chk_E1E9Lock(s, project.database(), timber::locks::kListLock)) {
            platform::msgBox(QStringLiteral("「 ") + s.haitaUser + QStringLiteral(" 」 が一覧編集中です。"), platform::mb::Exclamation,
                             QStringLiteral("確認"));
            // True means the request was dealt with, not that the line was found: the user has
            // already had a message, so the caller should not report a missing line.
            return true;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return true;
    }
    timber::ui::Data_E9NEW* screen = timber::ui::Data_E9NEW::ofShell(shell, project, true, kikaku, pickers);
    if (!screen)
        return true;
    const bool found = screen->jumpToSeqNo(seq);
    // A screen still hidden after a failed search would linger unseen, so its enclosing window is
    // closed. One already visible stays open.
    if (!found && !screen->isVisible()) {
        if (auto* sub = screen->parentWidget())
            sub->close();
    }
    return found;
}

void showLossDefaults(app::AppState& s, QWidget* parent)
{
    if (!s.cnSystem) {
        // Without a system connection no dialog opens, so the loss lock on the system file is
        // released here rather than left held.
        mdlChgSQL::HaitaUnlockKbn(s, app::LockKind::MokuzaiLoss, mdlChgSQL::kSysFile);
        return;
    }
    platform::db::Connection* units = modDBCommon::TaniMst_Open(s) ? modDBCommon::Get(s, modDBCommon::Shared::TaniMst) : nullptr;
    timber::ui::Frm_Loss w(s, *s.cnSystem, units, mdlChgSQL::kSysFile, parent);
    w.showModal();
}

} // namespace wiring
