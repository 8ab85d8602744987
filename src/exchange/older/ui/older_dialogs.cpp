/*
 * Connects the manager's commands for older versions to the dialogs they ask. Each command builds
 * an OlderDialogs on the stack, with the manager window as parent, and passes it to the matching
 * run function, which can put its questions through it until it returns. A command does nothing
 * until setWindow has supplied a window.
 */
#include "exchange/older/ui/older_dialogs.h"

#include "exchange/older/ui/frm_data_conv_in.h"
#include "projects/ui/frm_bkcnv.h"
#include "projects/ui/frm_mst_edit.h"
#include "projects/ui/s_menu.h"

namespace modVer3Conv::ui {

SourceChoice OlderDialogs::chooseSource(int versionCode, int kind)
{
    return Frm_DataConvIn::Display(s_, Frm_DataConvIn::Direction::Input, versionCode, kind, parent_);
}

QString OlderDialogs::askName(const QString& proposed, projects::NameDialogMode mode, projects::NameSubject subMode,
                              int versionCode)
{
    return Frm_BKCNV::DlgMain(s_, proposed, mode, subMode, versionCode, parent_);
}

QString OlderDialogs::pickMaster(int kind)
{
    // Kind 5 opens the list in its List mode, every other kind in Reference mode.
    name_master_list list(s_, kind == 5 ? name_master_list::Mode::List : name_master_list::Mode::Reference, parent_);
    list.setWindowTitle(QStringLiteral("マスタ選択"));
    list.showModal();
    // Read after the modal run has ended, while the local list object still exists.
    return list.chosenDatabase();
}

} // namespace modVer3Conv::ui

namespace modVer3Conv::ui {

void OlderVersionScreens::dataIn(int versionCode)
{
    // Without a window there is neither a manager to run on nor a parent for the dialogs.
    if (!window_)
        return;
    OlderDialogs d(s_, window_);
    OldDataIn_Run(window_->manager(), versionCode, d);
}

void OlderVersionScreens::dataOut(int versionCode)
{
    if (!window_)
        return;
    OlderDialogs d(s_, window_);
    OldDataOut_Run(window_->manager(), versionCode, d);
}

void OlderVersionScreens::masterIn(int versionCode, int kind)
{
    if (!window_)
        return;
    OlderDialogs d(s_, window_);
    OldMstIn_Run(window_->manager(), versionCode, kind, d);
}

void OlderVersionScreens::masterOut(int versionCode, int kind)
{
    if (!window_)
        return;
    OlderDialogs d(s_, window_);
    OldMstOut_Run(window_->manager(), versionCode, kind, d);
}

} // namespace modVer3Conv::ui
