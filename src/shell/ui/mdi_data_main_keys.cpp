/*
 * Runs the shell's hidden Ctrl+Alt shortcuts, and follows layout changes of its bar and the
 * removal of child windows. The event filter hands a key press from either strip to the key
 * dispatcher, which starts a calculation, opens a restore dialog or changes a switch. Project
 * switches go over the open project's connection, the take-off backup switch over the system
 * connection. Errors raised while a switch is read or written end in a message box instead of
 * leaving the event filter.
 */
#include "shell/ui/mdi_data_main.h"

#include "app/locks.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "shell/maintenance_switches.h"
#include "shell/ui/restore_dialogs.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QScreen>

#include <algorithm>

// The hidden Ctrl+Alt keys of the toolbar strip: the calculation without
// checks, the demonstration and backup switches of the project, the
// server's take-off backup, the 3.2 layout of the by-part summary, the
// restore dialogs and the list of loaded windows.

namespace mb = platform::mb;
using shell::Cmd;

// ---- hidden keys ----

bool MDI_data_main::eventFilter(QObject* watched, QEvent* e)
{
    if ((watched == Picture_MENU || watched == Picture1) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Shift is part of the mask, so Ctrl+Alt+Shift+K does not count as Ctrl+Alt+K. Every exact
        // Ctrl+Alt press is swallowed below, also one for a letter the dispatcher has no case for.
        const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        if (mods == (Qt::ControlModifier | Qt::AltModifier)) {
            hiddenKey(k->key());
            return true;
        }
    }
    if (watched == Picture_MENU && e->type() == QEvent::LayoutRequest)
        fitBar();
    // A child window gone: the menu state again from what is open.
    if (mdiArea && watched == mdiArea->viewport() && e->type() == QEvent::ChildRemoved)
        refreshMenusLater();
    return QMainWindow::eventFilter(watched, e);
}

void MDI_data_main::fitBar()
{
    // The main window bounds its menu widget's height only: no narrower than
    // the bar, whose buttons and login would be cut otherwise (nor wider
    // than the screen).
    int need = Picture_MENU->minimumSizeHint().width();
    // With a size hint of 1400 on a screen that offers 1280, the minimum becomes 1280; without a
    // screen the hint stands alone.
    if (const QScreen* sc = screen())
        need = std::min(need, sc->availableGeometry().width());
    setMinimumWidth(need);
}

void MDI_data_main::setOptionV2(const QString& column, const QString& value)
{
    platform::db::Connection* c = project_->project();
    if (!c)
        return;
    try {
        shell::SetOptionV2Switch(*c, column == QLatin1String("ﾃﾞﾓﾓｰﾄﾞ") ? shell::V2Switch::DemoMode : shell::V2Switch::BackupMode,
                                 value);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical);
    }
}

void MDI_data_main::hiddenKey(int key)
{
    auto ask = [](const char* text) { return platform::msgBox(QString::fromUtf8(text), mb::Question | mb::YesNo) == mb::Yes; };
    switch (key) {
    case Qt::Key_K:
        if (links_.steps && links_.steps->hasCalculation())
            links_.steps->keisanMain(*this, *project_, shell::CalcChecks::Skip);
        break;
    case Qt::Key_T:
        if (links_.steps && links_.steps->hasCalculation() && isAvailable(Cmd::Keisan)) {
            // Set before runCommand, so that the run started here can see it; when the command is
            // not available the flag stays untouched.
            project_->d9ReCreateFlg = 1;
            runCommand(Cmd::Keisan);
        }
        break;
    case Qt::Key_B:
        if (ask("通常ﾓｰﾄﾞに変更します。よろしいですか。"))
            setOptionV2(QStringLiteral("ﾃﾞﾓﾓｰﾄﾞ"), QStringLiteral("0"));
        break;
    case Qt::Key_C:
        if (ask("ﾃﾞﾓﾓｰﾄﾞに変更します。よろしいですか。"))
            setOptionV2(QStringLiteral("ﾃﾞﾓﾓｰﾄﾞ"), QStringLiteral("1"));
        break;
    case Qt::Key_D:
        // The two columns count in opposite senses: by the questions asked, "1" turns the
        // demonstration mode on, while "0" turns the backup mode on and "1" lifts it.
        if (ask("ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞに変更します。よろしいですか。"))
            setOptionV2(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ"), QStringLiteral("0"));
        break;
    case Qt::Key_E:
        if (ask("ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞを解除します。よろしいですか。"))
            setOptionV2(QStringLiteral("ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ"), QStringLiteral("1"));
        break;
    case Qt::Key_R:
        openRoomRestore();
        break;
    case Qt::Key_S:
        if (platform::db::Connection* c = project_->project())
            dlg_CalcDataRestore::Display(s_, *c, project_->database(), this);
        break;
    case Qt::Key_O:
        switchRoomBackup();
        break;
    case Qt::Key_P:
        toggleV32Mode();
        break;
    case Qt::Key_F: {
        QString names;
        for (QWidget* w : loadedForms())
            names += w->objectName() + QStringLiteral("\r\n");
        if (!names.isEmpty())
            platform::msgBox(names);
        break;
    }
    default:
        break;
    }
}

void MDI_data_main::openRoomRestore()
{
    platform::db::Connection* c = project_->project();
    if (!c)
        return;
    // 16 is held while the dialog is open.
    if (!shell::RoomRestoreChecks(s_, project_->database()))
        return;
    // The two lock calls pair around the dialog, false before and true after; a return added
    // between them would leave the lock as the first call set it.
    Edit_C1S2::upd_HaitaLock(s_, project_->database(), app::LockKind::SiageHeyaIchiran, false);
    dlg_DataRestore::Display(s_, *c, project_->database(), this);
    Edit_C1S2::upd_HaitaLock(s_, project_->database(), app::LockKind::SiageHeyaIchiran, true);
}

void MDI_data_main::switchRoomBackup()
{
    const QString failed = QStringLiteral("[QZ基本情報].[基本情報Opt] へのｱｸｾｽできません.");
    try {
        // Without a system connection the error is thrown, not shown here, so that the catch below
        // gives the same message as a failed database call.
        if (!s_.cnSystem)
            throw platform::Error(platform::err::CannotOpen, failed);
        const std::optional<shell::RoomBackup> state = shell::RoomBackupState(*s_.cnSystem);
        if (!state) {
            platform::msgBox(failed, mb::Critical);
            return;
        }
        // Fixed has to be sorted out before the state becomes a bool: it would count as not on,
        // and the write of !on would then try to switch the backup on.
        if (*state == shell::RoomBackup::Fixed) {
            platform::msgBox(QStringLiteral("この版では仕上拾いﾊﾞｯｸｱｯﾌﾟ機能を切り替えできません."), mb::Exclamation);
            return;
        }
        const bool on = *state == shell::RoomBackup::On;
        platform::msgBox(on ? QStringLiteral("仕上拾いﾊﾞｯｸｱｯﾌﾟ機能を 'OFF' にしました.")
                            : QStringLiteral("仕上拾いﾊﾞｯｸｱｯﾌﾟ機能を 'ON' にしました."),
                         mb::Information);
        shell::SetRoomBackup(*s_.cnSystem, !on);
    } catch (const platform::Error&) {
        platform::msgBox(failed, mb::Critical);
    }
}

void MDI_data_main::toggleV32Mode()
{
    platform::db::Connection* c = project_->project();
    if (!c)
        return;
    try {
        // The state is read afresh at each press, and the question and the write both follow it:
        // when the mode is on, the question offers to switch it off and Yes writes false. Any
        // other answer leaves it as it was.
        const bool on = shell::V32ModeOn(*c);
        const QString q = on ? QStringLiteral("部位別集計表をVer3.2形式で出力するﾓｰﾄﾞをｵﾌにします。よろしいですか。")
                             : QStringLiteral("部位別集計表をVer3.2形式で出力するﾓｰﾄﾞをｵﾝにします。よろしいですか。");
        if (platform::msgBox(q, mb::Question | mb::YesNo) != mb::Yes)
            return;
        shell::SetV32Mode(*c, !on);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical);
    }
}
