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
#include <QList>
#include <QString>

class QWidget;

namespace kyotu {

class TypeMenuHost;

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
    virtual TypeMenuHost* typeMenu() { return nullptr; }
    // True while a room list switches the take-off screen it serves: the
    // closing screen then gives the focus to no run button.
    virtual bool heyaListChanging() const { return false; }
};

// The shell's run buttons.
const QStringList& RunButtons();

// mode 1: an input screen is activated or loaded; 0: it closes; the
// name-addition screen passes 2 and 3.
void MenuCtl_InputForm(ShellControls& shell, QWidget* form, int mode);
// mode 1 switches the shell off, 0 on; 2 and 3 for the name-addition screen.
void MenuCtl_SumForm(ShellControls& shell, QWidget* form, int mode);

// False when a screen that excludes the type fittings (type take-off) is
// loaded: any loaded form other than `form` (also `form` itself when mode is 1).
bool ChkTypeTateguOk(const ShellControls& shell, QWidget* form, int mode);
bool ChkTypeHiroiOk(const ShellControls& shell, QWidget* form, int mode);

} // namespace kyotu
