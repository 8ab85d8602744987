#pragma once
// Keeps the editing shell's menus and toolbar consistent with what is open:
// while an input screen is open its own entry in the shell is off, the run
// buttons (計算, 印刷, 部位別, 科目別) stay off until every input entry is free
// again, and screens that cannot be open together exclude one another; a
// summary editor, the print selection, docking and the runs switch the
// whole shell off and on. Every input screen carries a menu bar of its own
// with the shell's item names (QAction / QMenu object names), into which the
// shell's state is mirrored.
//
// The logic works on ShellControls, the shell's controls addressed by
// name; a screen is recognised by its object name in upper case.
#include "common/ui/pickers.h"

#include <QList>
#include <QString>

class QWidget;

namespace kyotu { class TypeMenuHost; }
namespace shell {

class ShellControls {
public:
    virtual ~ShellControls() = default;
    virtual bool isEnabled(const QString& control) const = 0;
    virtual void setEnabled(const QString& control, bool on) = 0;
    // Types and ordinary take-off side by side (option TYPE_COEXIST 1).
    virtual bool typeCoexist() const = 0;
    // The screens loaded beside the shell (shown or hidden).
    virtual QList<QWidget*> loadedForms() const = 0;
    virtual void focusControl(const QString& control) = 0;
    // The shell's type take-off commands (none: they are left alone).
    virtual kyotu::TypeMenuHost* typeMenu() { return nullptr; }
    // True while a room list switches the take-off screen it serves: the
    // closing screen then gives the focus to no run button.
    virtual bool heyaListChanging() const { return false; }
    // True from MenuCtl_SumForm mode 1 (a run, a summary editor, the print
    // selection or docking holds the whole shell off) to its mode 0.
    virtual bool heldOff() const { return false; }
    virtual void setHeldOff(bool) {}
};

// The shell's run buttons.
const QStringList& RunButtons();

// Open: an input screen is activated or loaded; Close: it closes; the
// name-addition screen passes NamesOpen and NamesClose. Each call
// recomputes the whole state from the screens open now (MenuCtl_Refresh),
// so a call missed or made twice, or screens closed in any order, never leave an entry off that
// nothing holds, nor on while its screen is open.
void MenuCtl_InputForm(ShellControls& shell, QWidget* form, kyotu::FormMenu mode);
// How a summary editor, a run or the name additions switch the whole
// shell: HoldOff switches it off, Release on again as the open screens
// allow; NamesOpen and NamesClose for the name-addition screen over open
// input screens.
enum class SumMenu { Release = 0, HoldOff = 1, NamesOpen = 2, NamesClose = 3 };
void MenuCtl_SumForm(ShellControls& shell, QWidget* form, SumMenu mode);

// The state from the open input screens: every entry on, then each open
// screen's exclusions (its own entry, the screens it cannot be open with,
// the run buttons and the type entries), its own menu items mirrored from
// the shell's; the run buttons on only while every input entry is free.
// `opening` counts as open even before it is shown; `closing` no longer.
// Nothing changes while a run holds the shell off.
void MenuCtl_Refresh(ShellControls& shell, QWidget* opening = nullptr, QWidget* closing = nullptr);

// The input screens that count as open: loaded, named as an input screen,
// not closed through MenuCtl_InputForm, and either opened through it or shown.
QList<QWidget*> OpenInputForms(const ShellControls& shell);

// False when a screen that excludes the type fittings (type take-off) is
// loaded: any loaded form other than `form` (also `form` itself with WithForm).
bool ChkTypeTateguOk(const ShellControls& shell, QWidget* form, kyotu::TypeCheck check);
bool ChkTypeHiroiOk(const ShellControls& shell, QWidget* form, kyotu::TypeCheck check);

} // namespace shell
