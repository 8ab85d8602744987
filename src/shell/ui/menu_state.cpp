#include "shell/ui/menu_state.h"

#include "common/ui/pickers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace shell {

namespace {

QString nameOf(const QWidget* form) { return form ? form->objectName().toUpper() : QString(); }

// A screen's own menu entry (an action or a menu) by object name.
void setOwn(QWidget* form, const QString& name, bool on)
{
    if (!form)
        return;
    if (auto* a = form->findChild<QAction*>(name))
        a->setEnabled(on);
    else if (auto* m = form->findChild<QMenu*>(name))
        m->menuAction()->setEnabled(on);
}

void setAll(ShellControls& c, const QStringList& names, bool on)
{
    for (const QString& n : names)
        c.setEnabled(n, on);
}

const QStringList kTopMenus{"mnu_file", "mnu_HENSYUU", "mnu_HIROI", "mnu_KEISAN", "mnu_MASTER", "mnu_INSATU", "mnu_OPTION"};
const QStringList kHiroiItems{"mnu_KYOUTUU_GAIYOU", "mnuGaiyou2", "mnu_TATEMONO_GAIYOU", "mnu_TATEGU_HIROI", "mnu_SIAGE_HIROI",
                              "mnu_MOKUZAI_HIROI", "mnu_NAME_ADD", "mnu_TYPE_TATEGU", "mnu_TYPE_HIROI"};
const QStringList kEntryButtons{"Com_H1", "Com_H14", "Com_H2", "Com_H4", "Com_H3", "Com_H17", "Com_H5", "Com_H6", "Com_H7", "Com_H8"};
const QStringList kDrawing{"Digitaiza", "DigitaizaIn", "ShiageList"};

void shellTops(ShellControls& c, bool on)
{
    // 編集 comes on only with a screen's editing commands (the shell's own
    // state); ﾏｽﾀｰ stays off: the input screens carry its items in their own menus.
    for (const QString& t : kTopMenus)
        c.setEnabled(t, on && t != QLatin1String("mnu_HENSYUU") && t != QLatin1String("mnu_MASTER"));
}

// Whether the menu state counts a screen as open or closed: opened through
// MenuCtl_InputForm (also while hidden for a moment), or closed through it
// (also while its window is still going).
const char* const kMenuOpened = "tevMenuOpened";
const char* const kMenuClosed = "tevMenuClosed";

// The screens whose opening and closing the menu state follows.
const QStringList& inputNames()
{
    static const QStringList n{"DATA_A11",       "DATA_A12",       "DATA_A2NEW",          "DATA_A3",       "DATA_A4",
                               "DATA_C1S2_MAIN", "DATA_C1S2",      "DATA_C1S2_TYPE_MAIN", "DATA_B1NEW",    "DATA_D9",
                               "DATA_E9NEW",     "DATA_S6",        "FRMEDITSTABLE",  "FRMTYPEESTIMATIONMAIN", "NAME_CHANGE", "FRM_ERRORLIST"};
    return n;
}

// The shell entries of each input screen: its menu item and its button.
struct Entry {
    QStringList forms;
    QString item, button;
};
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> e{
        {{"DATA_A11"}, "mnu_KYOUTUU_GAIYOU", "Com_H1"},
        {{"DATA_A12"}, "mnuGaiyou2", "Com_H14"},
        {{"DATA_A2NEW", "DATA_A3", "DATA_A4"}, "mnu_TATEMONO_GAIYOU", "Com_H2"},
        {{"DATA_C1S2_MAIN"}, "mnu_TATEGU_HIROI", "Com_H4"},
        {{"DATA_B1NEW"}, "mnu_SIAGE_HYO", "Com_H3"},
        {{"DATA_D9"}, "mnu_SIAGE_HIROI", "Com_H5"},
        {{"DATA_E9NEW"}, "mnu_MOKUZAI_HIROI", "Com_H6"},
        {{"DATA_C1S2_TYPE_MAIN"}, "mnu_TYPE_TATEGU", "Com_H15"},
    };
    return e;
}

// Step of the whole-shell switch for one loaded screen (on: mode 3, off: mode 2).
void sumFormScreen(ShellControls& c, QWidget* f, bool on)
{
    const QString n = nameOf(f);
    auto ownTops = [&] {
        setOwn(f, "mnu_file", false);
        for (const char* m : {"mnu_HENSYUU", "mnu_HIROI", "mnu_MASTER", "mnu_WINDOW"})
            setOwn(f, m, on);
        for (const char* m : {"mnu_KEISAN", "mnu_INSATU", "mnu_OPTION"})
            setOwn(f, m, false);
        setAll(c, RunButtons(), false);
    };
    if (n == QLatin1String("DATA_D9")) {
        setAll(c, {"Com_H3", "mnu_SIAGE_HYO", "Com_H5", "mnu_SIAGE_HIROI", "Com_H16", "mnu_TYPE_HIROI"}, false);
        ownTops();
        f->setEnabled(on);
        return;
    }
    for (const Entry& e : entries()) {
        if (!e.forms.contains(n))
            continue;
        c.setEnabled(e.item, false);
        c.setEnabled(e.button, false);
        if (n == QLatin1String("DATA_B1NEW"))
            setAll(c, {"Com_H5", "mnu_SIAGE_HIROI"}, false);
        ownTops();
        f->setEnabled(on);
        return;
    }
    static const QStringList subWindows{"DATA_S2", "DATA_S4", "DATA_S6"};
    static const QStringList parents{"DATA_C1S2_MAIN", "DATA_D9", "DATA_E9NEW"};
    const int sub = subWindows.indexOf(n);
    if (sub >= 0) {
        f->setEnabled(on);
        if (on)
            for (QWidget* p : c.loadedForms())
                if (nameOf(p) == parents[sub])
                    p->setEnabled(false);
        return;
    }
    if (n == QLatin1String("FRM_ERRORLIST"))
        setAll(c, {"Com_H8", "mnu_ErrorList"}, false);
}

bool typeCheck(const ShellControls& c, QWidget* form, kyotu::TypeCheck check, const QStringList& excluding)
{
    for (QWidget* f : OpenInputForms(c)) {
        if (f == form && check != kyotu::TypeCheck::WithForm)
            continue;
        if (excluding.contains(nameOf(f)))
            return false;
    }
    if (check == kyotu::TypeCheck::WithForm && form && excluding.contains(nameOf(form)))
        return false;
    return true;
}

bool allEnabled(const ShellControls& c, const QStringList& names)
{
    for (const QString& n : names)
        if (!c.isEnabled(n))
            return false;
    return true;
}

// The whole-shell switch (Release is the state from the open screens).
void sumFormSwitch(ShellControls& c, SumMenu mode)
{
    const bool coexist = c.typeCoexist();
    setAll(c, {"mnu_KYOUTUU_GAIYOU", "mnuGaiyou2", "mnu_TATEMONO_GAIYOU", "mnu_TATEGU_HIROI", "mnu_SIAGE_HYO", "mnu_SIAGE_HIROI",
               "mnu_MOKUZAI_HIROI", "mnu_NAME_ADD"},
           true);
    setAll(c, kEntryButtons, true);
    setAll(c, RunButtons(), true);
    c.setEnabled("Com_H15", coexist);
    c.setEnabled("Com_H16", coexist);
    switch (mode) {
    case SumMenu::HoldOff:
    case SumMenu::NamesOpen:
        shellTops(c, false);
        setAll(c, kHiroiItems, false);
        setAll(c, kEntryButtons, false);
        setAll(c, RunButtons(), false);
        c.setEnabled("Com_H15", false);
        c.setEnabled("Com_H16", false);
        if (mode == SumMenu::HoldOff)
            setAll(c, kDrawing, false);
        break;
    case SumMenu::NamesClose:
        shellTops(c, true);
        setAll(c, {"mnu_NAME_ADD", "mnu_ErrorList", "Com_H7"}, true);
        setAll(c, kDrawing, true);
        break;
    case SumMenu::Release:
        break;
    }
    if (mode == SumMenu::NamesOpen || mode == SumMenu::NamesClose)
        for (QWidget* f : c.loadedForms())
            sumFormScreen(c, f, mode == SumMenu::NamesClose);
}

// What one open screen switches off: its own entry, the entries of the
// screens it cannot be open with and the runs; its own items of screens
// already open off, those of free entries mirrored on.
void openingStep(ShellControls& c, QWidget* form, bool coexist)
{
    const QString n = nameOf(form);
    if (n == QLatin1String("FRM_ERRORLIST"))
        setAll(c, {"mnu_ErrorList", "Com_H8", "mnu_TateguAllDelete"}, false);

    struct Row {
        QStringList forms;
        QString tested;
        QStringList off, own;
    };
    // The finish list, the take-off and the overview table exclude one
    // another: each switches off the other two's buttons and menu items.
    const QStringList finishOff{"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI", "mnu_SIAGE_TABLE", "Com_H3",    "Com_H5",
                                "Digitaiza",     "DigitaizaIn",     "ShiageList",      "Com_H17"};
    QStringList d9Off = finishOff;
    if (c.typeMenu() && c.typeMenu()->d9MenuKind == 2)
        d9Off << "Com_H2";
    const std::vector<Row> rows{
        {{"DATA_A11"}, "Com_H1", {"mnu_KYOUTUU_GAIYOU", "Com_H1"}, {"mnu_KYOUTUU_GAIYOU"}},
        {{"DATA_A12"}, "Com_H14", {"mnuGaiyou2", "Com_H14"}, {"mnuGaiyou2"}},
        {{"DATA_A2NEW", "DATA_A3", "DATA_A4"}, "Com_H2", {"mnu_TATEMONO_GAIYOU", "Com_H2"}, {"mnu_TATEMONO_GAIYOU"}},
        {{"DATA_C1S2_MAIN", "DATA_C1S2"}, "Com_H4", {"mnu_TATEGU_HIROI", "mnu_TATEGU_HIROI_OLD", "Com_H4"}, {"mnu_TATEGU_HIROI"}},
        {{"DATA_B1NEW"}, "Com_H3", finishOff, {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}},
        {{"DATA_D9"}, "Com_H5", d9Off, {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}},
        // The timber room list holds the timber entry as its room screen does.
        {{"DATA_E9NEW", "DATA_S6"}, "Com_H6", {"mnu_MOKUZAI_HIROI", "Com_H6"}, {"mnu_MOKUZAI_HIROI"}},
        {{"FRMEDITSTABLE"}, "Com_H5", finishOff, {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}},
    };
    for (const Row& r : rows) {
        const bool mine = r.forms.contains(n);
        if (c.isEnabled(r.tested)) {
            if (mine) {
                setAll(c, r.off, false);
                setAll(c, RunButtons(), false);
                for (const QString& o : r.own)
                    setOwn(form, o, false);
            }
        } else if (n != QLatin1String("FRM_ERRORLIST")) {
            for (const QString& o : r.own)
                setOwn(form, o, false);
        }
    }
    if (n == QLatin1String("DATA_C1S2_TYPE_MAIN")) {
        c.setEnabled("Com_H2", false);
        setAll(c, RunButtons(), false);
    }

    kyotu::TypeMenu_Enable(c.typeMenu(), coexist, form, kyotu::TypeCheck::WithForm);
    if (n == QLatin1String("NAME_CHANGE") || n == QLatin1String("FRM_ERRORLIST"))
        return;
    setOwn(form, "mnu_TYPE_TATEGU", c.isEnabled("mnu_TYPE_TATEGU"));
    setOwn(form, "mnu_TYPE_HIROI", c.isEnabled("mnu_TYPE_HIROI"));
    const std::vector<std::pair<QString, QString>> pairs{
        {"Com_H1", "mnu_KYOUTUU_GAIYOU"}, {"Com_H14", "mnuGaiyou2"},   {"Com_H2", "mnu_TATEMONO_GAIYOU"},
        {"Com_H4", "mnu_TATEGU_HIROI"},   {"Com_H3", "mnu_SIAGE_HYO"}, {"Com_H5", "mnu_SIAGE_HIROI"},
        {"Com_H6", "mnu_MOKUZAI_HIROI"}};
    for (const auto& [button, item] : pairs) {
        const bool own = std::any_of(rows.begin(), rows.end(), [&, button = button, item = item](const Row& r) {
            return r.forms.contains(n) && r.tested == button && r.own.contains(item);
        });
        if (own)
            continue;
        if (c.isEnabled(button))
            setOwn(form, item, true);
    }
}

} // namespace

const QStringList& RunButtons()
{
    static const QStringList r{"Com_H10", "Com_H11", "Com_H12", "Com_H13"};
    return r;
}

bool ChkTypeTateguOk(const ShellControls& shell, QWidget* form, kyotu::TypeCheck check)
{
    return typeCheck(shell, form, check,
                     {"DATA_A2NEW", "DATA_A3", "DATA_A4", "FRMEDITSTABLE", "NAME_CHANGE", "DATA_C1S2_TYPE_MAIN"});
}

bool ChkTypeHiroiOk(const ShellControls& shell, QWidget* form, kyotu::TypeCheck check)
{
    return typeCheck(shell, form, check,
                     {"DATA_A2NEW", "DATA_A3", "DATA_A4", "DATA_B1NEW", "DATA_D9", "FRMEDITSTABLE", "NAME_CHANGE",
                      "FRMTYPEESTIMATIONMAIN"});
}

void MenuCtl_SumForm(ShellControls& c, QWidget* form, SumMenu mode)
{
    if (mode == SumMenu::Release) {
        // The run or editor that held the shell off has ended: the state
        // again from the screens open now.
        c.setHeldOff(false);
        MenuCtl_Refresh(c);
        return;
    }
    if (mode == SumMenu::HoldOff)
        c.setHeldOff(true);
    sumFormSwitch(c, mode);
    Q_UNUSED(form);
}

QList<QWidget*> OpenInputForms(const ShellControls& c)
{
    QList<QWidget*> r;
    for (QWidget* f : c.loadedForms()) {
        if (!f || !inputNames().contains(nameOf(f)) || f->property(kMenuClosed).toBool())
            continue;
        if (f->property(kMenuOpened).toBool() || f->isVisible())
            r << f;
    }
    return r;
}

void MenuCtl_Refresh(ShellControls& c, QWidget* opening, QWidget* closing)
{
    if (c.heldOff())
        return;
    if (opening) {
        opening->setProperty(kMenuOpened, true);
        opening->setProperty(kMenuClosed, false);
    }
    if (closing && closing != opening) {
        closing->setProperty(kMenuOpened, false);
        closing->setProperty(kMenuClosed, true);
    }
    QList<QWidget*> open = OpenInputForms(c);
    if (opening && !open.contains(opening) && inputNames().contains(nameOf(opening)))
        open << opening;

    // The name additions stand alone: the whole shell off, and every open
    // input screen with it when there are any.
    const auto names = std::find_if(open.begin(), open.end(), [](QWidget* f) { return nameOf(f) == QLatin1String("NAME_CHANGE"); });
    if (names != open.end()) {
        const bool others = open.size() > 1;
        sumFormSwitch(c, others ? SumMenu::NamesOpen : SumMenu::HoldOff);
        return;
    }

    // Every entry on.
    const bool coexist = c.typeCoexist();
    shellTops(c, true);
    setAll(c, kHiroiItems, true);
    setAll(c, kEntryButtons, true);
    setAll(c, kDrawing, true);
    setAll(c, {"mnu_SIAGE_HYO", "mnu_SIAGE_TABLE", "mnu_TATEGU_HIROI_OLD", "mnu_ErrorList", "mnu_TateguAllDelete"}, true);
    kyotu::TypeMenu_Refresh(c.typeMenu(), coexist);
    // Then what each open screen excludes, twice over, so that every
    // screen's own items also see the screens opened after it.
    for (int pass = 0; pass < 2; ++pass)
        for (QWidget* f : open)
            openingStep(c, f, coexist);
    // The runs only while every input entry is free.
    const bool free = allEnabled(c, {"Com_H1", "Com_H14", "Com_H2", "Com_H3", "Com_H4", "Com_H5", "Com_H6", "Com_H7"})
                      && (!coexist || (c.isEnabled("Com_H16") && c.isEnabled("Com_H15")));
    setAll(c, RunButtons(), free);
}

void MenuCtl_InputForm(ShellControls& c, QWidget* form, kyotu::FormMenu mode)
{
    const bool opening = mode == kyotu::FormMenu::Open || mode == kyotu::FormMenu::NamesOpen;
    const QString n = nameOf(form);
    if (c.heldOff()) {
        // A run holds the shell off: only the screen's open or closed mark is kept,
        // for the state its end computes.
        if (form) {
            form->setProperty(kMenuOpened, opening);
            form->setProperty(kMenuClosed, !opening);
        }
        return;
    }
    // The name additions closing over open screens gives them back.
    if (mode == kyotu::FormMenu::NamesClose && n == QLatin1String("NAME_CHANGE"))
        for (QWidget* f : c.loadedForms())
            if (f != form)
                sumFormScreen(c, f, true);
    MenuCtl_Refresh(c, opening ? form : nullptr, opening ? nullptr : form);

    if (mode == kyotu::FormMenu::Close && !c.heyaListChanging()) {
        static const std::vector<std::pair<QStringList, QString>> focus{
            {{"DATA_A11"}, "Com_H1"}, {{"DATA_A12"}, "Com_H14"}, {{"DATA_A2NEW", "DATA_A3", "DATA_A4"}, "Com_H2"},
            {{"DATA_C1S2_MAIN"}, "Com_H4"}, {{"DATA_B1NEW"}, "Com_H3"}, {{"DATA_D9"}, "Com_H5"}, {{"DATA_E9NEW"}, "Com_H6"},
            {{"NAME_CHANGE"}, "Com_H7"}, {{"DATA_C1S2_TYPE_MAIN"}, "Com_H15"}, {{"FRMTYPEESTIMATIONMAIN"}, "Com_H16"},
            {{"FRMEDITSTABLE"}, "Com_H17"}};
        for (const auto& [forms, button] : focus)
            if (forms.contains(n))
                c.focusControl(button);
    }
}

} // namespace shell
