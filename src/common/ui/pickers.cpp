#include "common/ui/pickers.h"

#include "common/ui/window_helpers.h"
#include "platform/messages.h"

#include <QVariant>
#include <QWidget>

namespace func {

namespace {

// Set on a form that is being unloaded (its deletion is still pending).
const char* const kUnloaded = "tevUnloaded";

void unload(QWidget* form)
{
    form->setProperty(kUnloaded, true);
    form->close();
    form->deleteLater();
}

} // namespace

QWidget* LoadedForm(const WindowSet& windows, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    auto* w = qobject_cast<QWidget*>(windows.find(name));
    return w && !w->property(kUnloaded).toBool() ? w : nullptr;
}

void CtlLoadedForm(const WindowSet& windows, const QString& formName, QWidget* form, FormAction mode, const QString& prompt,
                   int& result)
{
    QWidget* loaded = LoadedForm(windows, formName);
    if (!loaded)
        return;
    QWidget* target = form ? form : loaded;
    switch (mode) {
    case FormAction::Unload:
        unload(target);
        break;
    case FormAction::Warn:
        kyotu::SetMousePos(0, 0);
        platform::msgBox(prompt, platform::mb::Exclamation | platform::mb::OKOnly);
        result = 1;
        break;
    case FormAction::AskUnload:
        kyotu::SetMousePos(0, 0);
        if (platform::msgBox(prompt, platform::mb::Exclamation | platform::mb::YesNo | platform::mb::DefaultButton2)
            == platform::mb::Yes)
            unload(target);
        else
            result = 1;
        break;
    case FormAction::Hide:
        target->hide();
        break;
    case FormAction::Show:
        target->show();
        break;
    }
}

void CtlPickerForms(const WindowSet& windows, FormAction mode)
{
    for (const QString& name : PickerFormNames()) {
        int flag = 0;
        CtlLoadedForm(windows, name, nullptr, mode, QString(), flag);
    }
}

void CtlFloatingTools(const WindowSet& windows, FormAction mode)
{
    for (const char* name : {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"}) {
        int flag = 0;
        CtlLoadedForm(windows, QString::fromLatin1(name), nullptr, mode, QString(), flag);
    }
}

void SetPickersTopMost(const WindowSet* windows, TopMost mode)
{
    if (windows)
        SetPickersTopMost(*windows, mode);
}

void SetPickersTopMost(const WindowSet& windows, TopMost mode)
{
    const bool release = mode == TopMost::Release || mode == TopMost::ReleaseWithRoomList;
    const bool withRoomList = mode == TopMost::RaiseWithRoomList || mode == TopMost::ReleaseWithRoomList;
    for (const QString& name : TopMostFormNames()) {
        if (name == QLatin1String("Data_S4") && !withRoomList)
            continue;
        QWidget* w = LoadedForm(windows, name);
        if (!w)
            continue;
        if (!release)
            SetTopMost(w, 0, 0, func::OnTop::On);
        else if (!w->isMinimized())
            SetTopMost(w, 0, 0, func::OnTop::Off);
    }
    if (release && LoadedForm(windows, QStringLiteral("Data_S1New")))
        if (QWidget* kikaku = LoadedForm(windows, QStringLiteral("Frm_Kikaku")))
            SetTopMost(kikaku, 0, 0, func::OnTop::Off);
}

} // namespace func

namespace kyotu {

void TypeMenu_Enable(TypeMenuHost* host, bool enable, QWidget* form, TypeCheck check)
{
    if (!host)
        return;
    bool tategu = enable, hiroi = enable;
    if (enable && form) {
        tategu = host->chkTypeTateguOk(form, check);
        hiroi = host->chkTypeHiroiOk(form, check);
    }
    host->setTypeTateguEnabled(tategu);
    host->setTypeHiroiEnabled(hiroi);
}

void TypeMenu_Refresh(TypeMenuHost* host, bool enable)
{
    TypeMenu_Enable(host, enable, nullptr, TypeCheck::OthersOnly);
}

void MenuCtl_D9Kind(TypeMenuHost* host, QWidget* form, FormMenu mode, int kind)
{
    if (!host)
        return;
    host->d9MenuKind = kind;
    host->menuCtlInputForm(form, mode);
}

} // namespace kyotu
