#pragma once
// What the editing shell asks of a screen it shows as its active child
// window. The shell reaches it by type, never by a method's name:
// - the screen's activation follows the shell's (Form_Activate when the
//   shell is activated while an input screen is open, Form_Deactivate when
//   it is deactivated);
// - the shell's zoom items and buttons go to a screen that zooms itself;
// - the screen's menus are shown in the shell's menu bar while it is the active
//   child, in their own order, in place of the shell's (as in any window of
//   several documents); the screen's own bar is then hidden.
class QMenuBar;

namespace kyotu {

class ShellChild {
public:
    virtual ~ShellChild() = default;
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    // Whether the screen has a zoom of its own; zoomTo gets the index 0..6.
    virtual bool zoomsItself() const { return false; }
    virtual void zoomTo(int index) { (void)index; }
    // The screen's menu bar, whose menus the shell shows; none keeps the shell's.
    virtual QMenuBar* screenMenuBar() const { return nullptr; }
};

} // namespace kyotu
