#pragma once
// The undo history of one finish-list window: whole-grid snapshots in
// files of its own, named by the window and the login
// (<snapshot folder>/<window>_<login>_<generation>.Tmp), with a generation
// counter of its own. Two windows (the list beside the take-off and the
// list of another project) therefore never load or wipe each other's
// history, and two logins on one workstation keep theirs apart.
#include <QString>

namespace platform {
class GridModel;
}

namespace finishlist {

class UndoSet {
public:
    UndoSet(const QString& window, const QString& login);
    ~UndoSet();
    UndoSet(const UndoSet&) = delete;
    UndoSet& operator=(const UndoSet&) = delete;

    // A fresh history starting with the grid as it is (undo impossible).
    void restart(const platform::GridModel& grid);
    // An added snapshot after a change; newer ones (the redo chain) dropped.
    void add(const platform::GridModel& grid);
    // Loads the older or newer snapshot; false (with the message box) when
    // there is none.
    bool undo(platform::GridModel& grid);
    bool redo(platform::GridModel& grid);
    bool canUndo() const;
    bool canRedo() const;
    // Deletes every file of the set.
    void clear();

    QString fileName(int generation) const;
    int generation() const { return gen_; }

private:
    bool load(platform::GridModel& grid, int generation);
    void write(const platform::GridModel& grid);

    QString stem_;
    int gen_ = 0;
};

} // namespace finishlist
