#pragma once
// Copy and rename of projects ("複写", "名前の変更"), copy and rename of
// drawing and shot-drawing folders ("図面複写"), and the entries of the
// choice list of drawing folders and projects.
//
// A project copy is taken from the live database (a consistent snapshot),
// so the source is never detached and stays open to use whatever happens to
// the copy; a project it overwrites is set aside until the copy stands, and
// the register row of the new project is written in the transaction that
// records its attach. A rename detaches, renames the data file and attaches
// under the new name, the register row renamed with the attach; a failure
// on the way renames the file back and attaches the source again. Both go
// through the file journal (projects/file_journal.h), so a program killed
// half way has them rolled back or completed at its next start. Every
// refusal and failure shows its box.
#include "app/appstate.h"

#include <QString>
#include <QStringList>

namespace projects {

enum class CopyMode { Copy, Rename };
enum class CopyOutcome {
    Stopped, // refused by a check: the dialog stays open
    Done,    // copied or renamed: list refresh, the dialog closes
    Failed,  // a step failed and was reported: list refresh, the dialog closes
};

// Copies or renames project `source` (its name, without "Q80_") in the
// current folder s.bukkenFolder to the typed name. The caller holds lock
// "30" on the source; an overwrite takes and releases it on the target.
CopyOutcome CopyProject(app::AppState& s, const QString& source, const QString& typedNew, CopyMode mode);

// Kinds of the drawing-folder dialog.
enum class DrawingKind { CopyDrawing = 1, RenameDrawing = 2, CopyShot = 3, RenameShot = 4 };
// The copy or rename of a drawing folder (QZDRW) or shot-drawing folder
// (QZSHOT) of the share; true when done (the dialog closes).
bool DataCopy(app::AppState& s, DrawingKind kind, const QString& source, const QString& newName);

// What the choice list (`Frm_DSelect`) chooses, and so its caption and its
// entries: a drawing folder or a shot-drawing folder to copy, delete, save
// or rename, or the new name among the projects of the top DATA folder.
enum class DSelectMode {
    DrawingCopySource = 1,
    DrawingDelete = 2,
    DrawingSave = 3,
    DrawingRenameSource = 5,
    NewName = 6,
    ShotCopySource = 7,
    ShotDelete = 8,
    ShotSave = 9,
    ShotRenameSource = 10,
};
// The choice of the source folder for the drawing-folder dialog of `kind`.
DSelectMode DSelectSourceMode(DrawingKind kind);

// The entries the choice list shows in `mode` (drawing or shot-drawing
// folders; for NewName the projects of the top DATA folder, without "Q80_"
// and extension), in the folder's order.
QStringList DSelectEntries(const app::AppState& s, DSelectMode mode);

} // namespace projects
