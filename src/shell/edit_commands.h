#pragma once
// The editing commands a screen of the shell offers to the shell's
// 編集(&E) menu: while such a screen is open the menu is on, each item runs
// the screen's own command, and opening the menu asks the screen which of
// them apply to the control that has its focus.
namespace shell {

enum class EditCmd { Undo, Cut, Copy, Paste, InsertBlank, InsertCopy, Clear, Delete };

class EditCommands {
public:
    virtual ~EditCommands() = default;
    virtual bool editEnabled(EditCmd cmd) = 0;
    virtual void runEdit(EditCmd cmd) = 0;
};

} // namespace shell
