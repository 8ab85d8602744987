#pragma once
// The cell editor of a grid on screen, as logic that moves the active cell
// sees it: a search closes an open editor before it makes a hit active, and
// opens the hit's cell for editing after. GridView (platform/ui) is one.
namespace platform {

class GridEditor {
public:
    virtual ~GridEditor() = default;
    virtual bool isEditing() const = 0;
    // Opens the editor of the active cell (false when the cell takes no input).
    virtual bool startEdit() = 0;
    // Closes the editor, committing its text unless `cancel`.
    virtual void stopEdit(bool cancel = false) = 0;
};

} // namespace platform
