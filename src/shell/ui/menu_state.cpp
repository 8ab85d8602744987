#include "shell/ui/menu_state.h"

#include "common/ui/pickers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace kyotu {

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
    // 編集 comes on only with a screen's editing commands (the shell's own state).
    for (const QString& t : kTopMenus)
        c.setEnabled(t, on && t != QLatin1String("mnu_HENSYUU"));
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

bool typeCheck(const ShellControls& c, QWidget* form, int mode, const QStringList& excluding)
{
    for (QWidget* f : c.loadedForms()) {
        if (f == form && mode != 1)
            continue;
        if (excluding.contains(nameOf(f)))
            return false;
    }
    if (mode == 1 && form && excluding.contains(nameOf(form)))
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

} // namespace

const QStringList& RunButtons()
{
    static const QStringList r{"Com_H10", "Com_H11", "Com_H12", "Com_H13"};
    return r;
}

bool ChkTypeTateguOk(const ShellControls& shell, QWidget* form, int mode)
{
    return typeCheck(shell, form, mode, {"DATA_A2NEW", "DATA_A3", "DATA_A4", "FRMEDITSTABLE", "NAME_CHANGE", "DATA_C1S2_TYPE_MAIN"});
}

bool ChkTypeHiroiOk(const ShellControls& shell, QWidget* form, int mode)
{
    return typeCheck(shell, form, mode,
                     {"DATA_A2NEW", "DATA_A3", "DATA_A4", "DATA_B1NEW", "DATA_D9", "FRMEDITSTABLE", "NAME_CHANGE",
                      "FRMTYPEESTIMATIONMAIN"});
}

void MenuCtl_SumForm(ShellControls& c, QWidget* form, int mode)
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
    case 0:
        shellTops(c, true);
        setAll(c, kHiroiItems, true);
        setAll(c, kDrawing, true);
        break;
    case 1:
    case 2:
        shellTops(c, false);
        setAll(c, kHiroiItems, false);
        setAll(c, kEntryButtons, false);
        setAll(c, RunButtons(), false);
        c.setEnabled("Com_H15", false);
        c.setEnabled("Com_H16", false);
        if (mode == 1)
            setAll(c, kDrawing, false);
        break;
    case 3:
        shellTops(c, true);
        setAll(c, {"mnu_NAME_ADD", "mnu_ErrorList", "Com_H7"}, true);
        setAll(c, kDrawing, true);
        break;
    default:
        break;
    }
    if (mode == 2 || mode == 3)
        for (QWidget* f : c.loadedForms())
            sumFormScreen(c, f, mode == 3);
    Q_UNUSED(form);
}

void MenuCtl_InputForm(ShellControls& c, QWidget* form, int mode)
{
    const bool opening = mode == 1;
    const bool coexist = c.typeCoexist();
    const QString n = nameOf(form);

    if (n == QLatin1String("FRM_ERRORLIST"))
        setAll(c, {"mnu_ErrorList", "Com_H8", "mnu_TateguAllDelete"}, !opening);

    struct Row {
        QStringList forms;
        QString tested;
        QStringList off, own, on;
    };
    const QStringList finishOff{"mnu_SIAGE_HIROI", "Com_H3", "Com_H5", "Digitaiza", "DigitaizaIn", "ShiageList", "Com_H17"};
    const QStringList finishOn{"mnu_SIAGE_HIROI", "Com_H5", "mnu_SIAGE_HYO", "Com_H3", "Digitaiza", "DigitaizaIn", "ShiageList", "Com_H17"};
    QStringList d9Off = finishOff, d9On = finishOn;
    if (c.typeMenu() && c.typeMenu()->d9MenuKind == 2) {
        d9Off << "Com_H2";
        d9On << "Com_H2";
    }
    const std::vector<Row> rows{
        {{"DATA_A11"}, "Com_H1", {"mnu_KYOUTUU_GAIYOU", "Com_H1"}, {"mnu_KYOUTUU_GAIYOU"}, {"mnu_KYOUTUU_GAIYOU", "Com_H1"}},
        {{"DATA_A12"}, "Com_H14", {"mnuGaiyou2", "Com_H14"}, {"mnuGaiyou2"}, {"mnuGaiyou2", "Com_H14"}},
        {{"DATA_A2NEW", "DATA_A3", "DATA_A4"}, "Com_H2", {"mnu_TATEMONO_GAIYOU", "Com_H2"}, {"mnu_TATEMONO_GAIYOU"},
         {"mnu_TATEMONO_GAIYOU", "Com_H2"}},
        {{"DATA_C1S2_MAIN", "DATA_C1S2"}, "Com_H4", {"mnu_TATEGU_HIROI", "mnu_TATEGU_HIROI_OLD", "Com_H4"}, {"mnu_TATEGU_HIROI"},
         {"mnu_TATEGU_HIROI", "mnu_TATEGU_HIROI_OLD", "Com_H4"}},
        {{"DATA_B1NEW"}, "Com_H3",
         {"mnu_SIAGE_HYO", "Com_H3", "Com_H5", "Digitaiza", "DigitaizaIn", "ShiageList", "Com_H17"},
         {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"},
         {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI", "Com_H3", "Com_H5", "Digitaiza", "DigitaizaIn", "ShiageList", "Com_H17"}},
        {{"DATA_D9"}, "Com_H5", d9Off, {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}, d9On},
        {{"DATA_E9NEW"}, "Com_H6", {"mnu_MOKUZAI_HIROI", "Com_H6"}, {"mnu_MOKUZAI_HIROI"}, {"mnu_MOKUZAI_HIROI", "Com_H6"}},
        {{"FRMEDITSTABLE"}, "Com_H5", finishOff, {"mnu_SIAGE_HYO", "mnu_SIAGE_HIROI"}, finishOn},
    };
    for (const Row& r : rows) {
        const bool mine = r.forms.contains(n);
        if (opening) {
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
        } else if (mine) {
            setAll(c, r.on, true);
        }
    }
    if (n == QLatin1String("DATA_C1S2_TYPE_MAIN")) {
        c.setEnabled("Com_H2", !opening);
        setAll(c, RunButtons(), !opening);
    }

    kyotu::TypeMenu_Enable(c.typeMenu(), coexist, form, mode);
    if (form && n != QLatin1String("NAME_CHANGE") && n != QLatin1String("FRM_ERRORLIST")) {
        setOwn(form, "mnu_TYPE_TATEGU", c.isEnabled("mnu_TYPE_TATEGU"));
        setOwn(form, "mnu_TYPE_HIROI", c.isEnabled("mnu_TYPE_HIROI"));
        const std::vector<std::pair<QString, QString>> pairs{
            {"Com_H1", "mnu_KYOUTUU_GAIYOU"}, {"Com_H14", "mnuGaiyou2"},   {"Com_H2", "mnu_TATEMONO_GAIYOU"},
            {"Com_H4", "mnu_TATEGU_HIROI"},   {"Com_H3", "mnu_SIAGE_HYO"}, {"Com_H5", "mnu_SIAGE_HIROI"},
            {"Com_H6", "mnu_MOKUZAI_HIROI"}};
        for (const auto& [button, item] : pairs) {
            if (opening) {
                const bool own = std::any_of(rows.begin(), rows.end(), [&](const Row& r) {
                    return r.forms.contains(n) && r.tested == button && r.own.contains(item);
                });
                if (own)
                    continue;
            }
            if (c.isEnabled(button))
                setOwn(form, item, true);
        }
    }
    if (n == QLatin1String("NAME_CHANGE"))
        MenuCtl_SumForm(c, form, mode);

    if (allEnabled(c, {"Com_H1", "Com_H14", "Com_H2", "Com_H3", "Com_H4", "Com_H5", "Com_H6", "Com_H7"}) &&
        (!coexist || (c.isEnabled("Com_H16") && c.isEnabled("Com_H15"))))
        setAll(c, RunButtons(), true);

    if (mode == 0 && !c.heyaListChanging()) {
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

} // namespace kyotu
