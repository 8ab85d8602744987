/*
 * Brings the shell up for one project and takes it down again. Load opens the connections, reads
 * the options and then sets the menu checks, status bar, zoom and menu state, so later steps lean
 * on earlier ones. Check items keep their state in the settings file and, where the project has a
 * matching option, in that option too. Closing has two stages: queryClose may refuse and keep the
 * shell, and only when it agrees does unloadShell store the window's place, close the project and
 * either end the program or go back to the manager.
 */
#include "shell/ui/mdi_data_main.h"

#include "common/pickers.h"
#include "common/ui/pickers.h"
#include "common/progress.h"
#include "common/settings_files.h"
#include "common/ui/window_helpers.h"
#include "common/window_helpers.h"
#include "common/ui/zoom.h"
#include "common/zoom.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolButton>

// The shell's load of its project and its closing.

namespace mb = platform::mb;

// ---- load ----

bool MDI_data_main::Load()
{
    applyEditionTexts(s_.kihonJohoOpt);
    setWindowTitle(shell::kDesignCaption);
    restorePlace();

    app::ProjectOptions& o = project_->options();
    actions_["SkipZogen"]->setVisible(true);
    bool zogenChk = true; // not stored yet: the check stays on
    try {
        zogenChk = func::Get_IniSkip(QStringLiteral("スキップ")) != 0;
    } catch (const platform::Error&) {
    }
    actions_["SkipZogen"]->setChecked(zogenChk);

    // A failed open ends the load here, before the options, status bar and menu state are touched;
    // the steps below may therefore rely on open connections.
    if (!project_->openConnections())
        return false;
    // The option snapshot: every option table read once, here; then the
    // project's take-off settings.
    project_->loadOptions();
    // Kept in a local until here because loadOptions runs in between; written earlier, the value
    // from the settings file could be replaced by that read.
    o.checks.zogenChk = zogenChk;
    if (links_.steps)
        links_.steps->loadTakeoffSettings(*project_);
    applyOptions();

    Label3->setText(s_.loginName);
    // unloadShell ends the program when this is 1, so each load starts with the way back to the
    // manager.
    EndFlg = 0;
    if (links_.pickers)
        links_.pickers->projectOpened(*project_);

    // The labels are made once, so a second load does not add 15 more. Panels 1 to 11 are at least
    // 80 wide and 12 to 15 at least 34; the list counts from 0, so the first narrow one, NUM, is
    // index 11.
    if (panels_.isEmpty()) {
        for (int i = 1; i <= 15; ++i) {
            auto* l = new QLabel(this);
            l->setAlignment(Qt::AlignCenter);
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setMinimumWidth(i <= 11 ? 80 : 34);
            statusBar()->addPermanentWidget(l);
            panels_ << l;
        }
        panels_[11]->setText(QStringLiteral("NUM"));
        panels_[12]->setText(QStringLiteral("CAPS"));
        panels_[13]->setText(QStringLiteral("INS"));
        panels_[14]->setText(QStringLiteral("KANA"));
    }

    CadMode = links_.steps && links_.steps->cadInstalled() ? 2 : 0;
    for (const char* n : {"Digitaiza", "DigitaizaIn", "ShiageList"})
        buttons_[n]->setVisible(CadMode == 2);
    loadCheckItems();

    if (links_.steps)
        links_.steps->shellLoadUpgrade(*project_);

    try {
        mnu_ViewZoom_Click(func::Get_IniZoom(QStringLiteral("ズーム")));
    } catch (const platform::Error&) {
        mnu_ViewZoom_Click(2);
    }
    project_->zoomPrevIndex = 99;
    shell::MenuCtl_Refresh(*this);
    return true;
}

// What the options show in the shell: the floor-wise cost-item summary item
// and the type take-off commands.
void MDI_data_main::applyOptions()
{
    const app::ProjectOptions& o = project_->options();
    QAction* kamSum = actions_["mnu_CalcKamSum"];
    if (o.kaiKamSumSel == 0)
        setEnabled(QStringLiteral("mnu_CalcKamSum"), false);
    else if (o.kaiKamSumSel == 1)
        setEnabled(QStringLiteral("mnu_CalcKamSum"), true);
    switch (o.kaiKamSumKind) {
    case 10: kamSum->setText(QStringLiteral("階別科目別集計(&K)...")); break;
    case 11: kamSum->setText(QStringLiteral("科目別階別集計(&K)...")); break;
    case 20: kamSum->setText(QStringLiteral("ﾀｲﾌﾟ別科目別集計(&K)...")); break;
    case 21: kamSum->setText(QStringLiteral("科目別ﾀｲﾌﾟ別集計(&K)...")); break;
    default: break;
    }
    kyotu::TypeMenu_Refresh(this, o.typeCoexist);
}

// Button and menu item must change together: MenuCtl_Refresh may test the button before it frees
// the runs, while an input screen's own menu copies the state of the item.
void MDI_data_main::setTypeTateguEnabled(bool on)
{
    setEnabled("Com_H15", on);
    setEnabled("mnu_TYPE_TATEGU", on);
}

void MDI_data_main::setTypeHiroiEnabled(bool on)
{
    setEnabled("Com_H16", on);
    setEnabled("mnu_TYPE_HIROI", on);
}

// False while a screen that excludes the type fittings screen is open; the form passed in is left
// out of that test unless check is WithForm.
bool MDI_data_main::chkTypeTateguOk(QWidget* form, kyotu::TypeCheck check)
{
    return shell::ChkTypeTateguOk(*this, form, check);
}

bool MDI_data_main::chkTypeHiroiOk(QWidget* form, kyotu::TypeCheck check)
{
    return shell::ChkTypeHiroiOk(*this, form, check);
}

void MDI_data_main::menuCtlInputForm(QWidget* form, kyotu::FormMenu mode)
{
    shell::MenuCtl_InputForm(*this, form, mode);
}

void MDI_data_main::loadCheckItems()
{
    app::ProjectOptions& o = project_->options();
    auto flag = [](const char* section) { return MdlAPI_INIFile::GetIniValue(QString::fromUtf8(section), QStringLiteral("FLG")); };
    const QString heya = flag("部屋計算ボタン");
    // Any other text leaves the item's check as it stands, whereas the next item takes everything
    // but "1" as off.
    if (heya == QLatin1String("0") || heya == QLatin1String("1"))
        actions_["HEYACAL"]->setChecked(heya == QLatin1String("1"));
    actions_["SETGAKUSHUMST"]->setVisible(true);
    actions_["SETGAKUSHUMST"]->setChecked(flag("学習マスター登録") == QLatin1String("1"));
    struct Pair {
        const char* section;
        const char* item;
        bool* option;
    };
    // Each option pointer aims into the project's live options, so this has to run after
    // loadOptions, or that read could undo what is set here.
    const Pair pairs[] = {{"仕上拾Sコード変更確認", "mnu_D9ChgSCdMsg", &o.checks.d9ChgSCdMsg},
                          {"仕上部屋重複チェック", "mnu_ShiageHeyaChohukuChk", &o.checks.siageHeyaDupChk},
                          {"建具重複チェック", "mnu_TateguIkkatuChk", &o.checks.tateguDupChk}};
    for (const Pair& p : pairs) {
        const QString v = flag(p.section);
        actions_[p.item]->setChecked(v == QLatin1String("1"));
        if (v == QLatin1String("0") || v == QLatin1String("1"))
            *p.option = v == QLatin1String("1");
    }
}

void MDI_data_main::checkItemClicked(const QString& name)
{
    app::ProjectOptions& o = project_->options();
    QAction* a = actions_[name];
    const bool on = a->isChecked();
    // This item has its own pair of settings functions and no entry in the table below, so it must
    // return before the lookup.
    if (name == QLatin1String("SkipZogen")) {
        func::Put_IniSkip(on ? 1 : 0, QStringLiteral("スキップ"));
        o.checks.zogenChk = on;
        return;
    }
    static const QHash<QString, QString> sections{{"HEYACAL", "部屋計算ボタン"},
                                                   {"SETGAKUSHUMST", "学習マスター登録"},
                                                   {"mnu_TateguIkkatuChk", "建具重複チェック"},
                                                   {"mnu_ShiageHeyaChohukuChk", "仕上部屋重複チェック"},
                                                   {"mnu_D9ChgSCdMsg", "仕上拾Sコード変更確認"}};
    MdlAPI_INIFile::PutIniValue(sections.value(name), QStringLiteral("FLG"), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (name == QLatin1String("mnu_TateguIkkatuChk"))
        o.checks.tateguDupChk = on;
    else if (name == QLatin1String("mnu_ShiageHeyaChohukuChk"))
        o.checks.siageHeyaDupChk = on;
    else if (name == QLatin1String("mnu_D9ChgSCdMsg"))
        o.checks.d9ChgSCdMsg = on;
}

// ---- tool windows ----

// The tool windows the project's screens registered with the open project
// (the take-off's search and replace windows among them): hidden, or
// shown again.
void MDI_data_main::closeToolWindows(ToolWindows mode)
{
    for (QObject* o : project_->toolWindows().all())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->setVisible(mode == ToolWindows::Show);
}

void MDI_data_main::deleteShotFiles()
{
    const QString folder = platform::paths::workstationPath(QStringLiteral("QZ/TEMP"));
    for (const char* f : {"QZSHOT.txt", "QZSHOT2.txt"})
        QFile::remove(folder + QLatin1Char('/') + QLatin1String(f));
}

// ---- closing ----

void MDI_data_main::closeEvent(QCloseEvent* e)
{
    if (!queryClose()) {
        e->ignore();
        return;
    }
    unloadShell();
    e->accept();
}

bool MDI_data_main::queryClose()
{
    const QList<QWidget*> others = loadedForms();
    // Nothing is closed until no screen is visible: with two hidden windows and one visible, the
    // close is refused and all three stay as they are.
    for (QWidget* w : others) {
        if (w->isVisible()) {
            kyotu::SetMousePos(0, 0);
            platform::msgBox(QStringLiteral("修正中の画面をすべて閉じてください"), mb::Exclamation, QStringLiteral("確認"));
            return false;
        }
    }
    for (QWidget* w : others) {
        // Hidden windows are closed (those that delete themselves on closing
        // go); one that refuses to close keeps the shell open.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // A screen in the MDI area is closed through its subwindow, which asks the screen in turn;
        // a window without one is closed directly.
        if (!(sub ? sub->close() : w->close())) {
            platform::msgBox(QStringLiteral("修正中の画面をすべて閉じてください"), mb::Exclamation, QStringLiteral("確認"));
            return false;
        }
    }
    // Reached only after every window has agreed to close, so a refused close keeps the project's
    // locks.
    if (links_.manager)
        links_.manager->refreshList();
    progress::runWindow().setCancelFlg(0);
    // Every lock taken for the project goes, those its creator took included.
    project_->releaseLocks();
    return true;
}

void MDI_data_main::unloadShell()
{
    storePlace();
    // The name is copied before the project closes, as showManager needs it at the end.
    const QString name = project_->name();
    // The project's database set to close, then every connection closed.
    project_->close();
    if (EndFlg == 1) {
        if (links_.manager)
            links_.manager->endProgram();
        return;
    }
    if (links_.manager)
        links_.manager->refreshList();
    if (manager_)
        manager_->show();
    if (links_.manager)
        links_.manager->showManager(name);
}
