#pragma once
// The floating reference windows beside a data-entry screen: actions on a
// form only when it is loaded, the same action on every name picker, and
// their topmost state around modal dialogs. Also the enabling of the
// editing shell's type take-off commands.
//
// The reference windows of a screen are those its owner keeps
// (func::WindowSet, an open project's tool windows with the windows of the
// name pickers' desk and the shell's screens), found there by name; a window
// of the same name that another owner keeps is never touched. Unloading
// closes and deletes a form. Nothing here ever creates a form.
#include "common/pickers.h"

#include <QString>
#include <functional>

class QWidget;

namespace func {

// The form of exactly that name that `windows` holds and that is not being
// unloaded, or nullptr.
QWidget* LoadedForm(const WindowSet& windows, const QString& name);

// What CtlLoadedForm does to a loaded form: unload it; a warning box with
// the prompt (result 1); a Yes/No warning (No the default: No sets result
// 1, Yes unloads); hide it; show it.
enum class FormAction { Unload, Warn, AskUnload, Hide, Show };
// When `windows` holds a form named formName, acts on `form` (nullptr: on
// that form). Not there: nothing, result untouched.
void CtlLoadedForm(const WindowSet& windows, const QString& formName, QWidget* form, FormAction mode, const QString& prompt,
                   int& result);
// CtlLoadedForm with the action on every name picker of `windows`.
void CtlPickerForms(const WindowSet& windows, FormAction mode);
// CtlLoadedForm with the action on the floating tools of `windows`: the
// finish-code search and its results, the fitting-symbol replace and its
// results (Hide, then Show again).
void CtlFloatingTools(const WindowSet& windows, FormAction mode);
// Raise (RaiseWithRoomList with "Data_S4"): the reference windows of
// `windows` become topmost; Release (ReleaseWithRoomList with "Data_S4"):
// those not minimised leave the topmost layer. On release, an open
// "Frm_Kikaku" is released as well while "Data_S1New" is loaded. Without
// windows (nullptr) nothing changes.
enum class TopMost { Raise, Release, RaiseWithRoomList, ReleaseWithRoomList };
void SetPickersTopMost(const WindowSet& windows, TopMost mode);
void SetPickersTopMost(const WindowSet* windows, TopMost mode);

} // namespace func

namespace kyotu {

// What a screen tells the shell's menus: it opens (or is activated) or
// closes; the name additions open and close with NamesOpen and NamesClose
// while an input entry is off.
enum class FormMenu { Close = 0, Open = 1, NamesOpen = 2, NamesClose = 3 };
// Which screens the type checks look at: the open input screens other than
// the form (OthersOnly), or the form too (WithForm).
enum class TypeCheck { OthersOnly = 0, WithForm = 1 };

// The editing shell's side of the type take-off commands, implemented by
// the shell and handed to the screens it opens: the Enabled state of the
// type-fittings and type take-off commands (toolbar button, menu item and
// the open form's copies), the checks that refuse them while a conflicting
// screen is open, and the shell's enabling of its commands for a screen
// that opens or closes.
class TypeMenuHost {
public:
    virtual ~TypeMenuHost() = default;
    virtual void setTypeTateguEnabled(bool on) = 0;
    virtual void setTypeHiroiEnabled(bool on) = 0;
    virtual bool chkTypeTateguOk(QWidget* form, TypeCheck check) = 0;
    virtual bool chkTypeHiroiOk(QWidget* form, TypeCheck check) = 0;
    virtual void menuCtlInputForm(QWidget* form, FormMenu mode) = 0;
    // The kind of the finish take-off screen last recorded by MenuCtl_D9Kind.
    int d9MenuKind = 0;
};

// Without a host (no shell) each does nothing. false: both commands
// disabled; true without a form: both enabled; true with a form: each as
// its check allows.
void TypeMenu_Enable(TypeMenuHost* host, bool enable, QWidget* form, TypeCheck check);
void TypeMenu_Refresh(TypeMenuHost* host, bool enable);
// Records the take-off's kind, then lets the shell enable its commands for
// the screen opening or closing.
void MenuCtl_D9Kind(TypeMenuHost* host, QWidget* form, FormMenu mode, int kind);

} // namespace kyotu
