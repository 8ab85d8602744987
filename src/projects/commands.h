#pragma once
// The project manager's commands whose work the manager does itself: the
// folder check, the move of the selected projects, the row colour, the
// search loop, the data information update, the drawing-data deletion, the
// master lock-information clear, and the file operations that other parts
// of the program provide (the manager's FileLayer; without one its commands
// stay disabled).
#include "projects/manager.h"

#include <QString>
#include <functional>


namespace projects {

// The file layer over the project files (projects/project_files.h): what
// the program gives the manager.
class ProjectFileLayer : public FileLayer {
public:
    bool detach(app::AppState& s, const QString& database, const QString& kind) override;
    bool attach(app::AppState& s, const QString& database, const QString& kind) override;
    void killSleeping(app::AppState& s, const QString& database) override;
};

// The folder check of the commands that work on the selected folder: false
// when the folder is blank or above DATA (after its box).
bool folderCheck(Manager& m);

// "移動選択": the active row's project becomes the move selection.
void moveSelect(Manager& m);
// "移動": moves the selection into the selected folder. True when every
// project was moved.
bool moveExecute(Manager& m);

// "色設定" around the window's colour dialog: colorLock takes code 96 on
// the active project and gives the row's colour as RGB for the dialog
// (false with no project, or after the busy box); colorStore stores the
// chosen RGB (-1: cancelled, nothing stored) into the row and the register
// and gives 96 up again.
bool colorLock(Manager& m, int& currentRgb);
void colorStore(Manager& m, int chosenRgb);

// "検索": shows the search dialog until it is closed (`seek` answers 0 with
// the text to look for, 1 when closed); each text selects the next row
// below the active one whose name holds it.
void search(Manager& m, const std::function<int(QString& text)>& seek);

// "ﾃﾞｰﾀ情報更新": true when code 95 was taken on the active project (the
// dialog may open), false after the busy box or with no project.
bool dataInfoLock(Manager& m);
// The dialog's "更新": false when the date is not valid (after its box) or
// the user says No; true when the register was written (or its write
// failed silently, as the register reports nothing).
bool dataInfoStore(app::AppState& s, const QString& name, const QString& dateText, const QString& number);
// The dialog's close, by whatever path: releases 95 and the in-use rows and
// refreshes the list.
void dataInfoClose(app::AppState& s, const QString& name, ListRefresh* refresh = nullptr);

// Drawing data: the drawings (QZDRW) or the shot drawings (QZSHOT).
enum class DrawingFolder { Drawings = 0, Shots = 1 };
QString drawingRoot(DrawingFolder kind);
// Deletes the drawing folder `folder` after the question; true when it was removed.
bool drawingDelete(app::AppState& s, DrawingFolder kind, const QString& folder);

// "基本情報": the project-file path kept in `基本情報.基本情報` of the
// basic-information database, trimmed; empty without a row or on any error.
// The path holds at most kKihonPathChars characters; the column is wide
// enough for that many two-byte characters, so a path of that length is
// always stored whole.
constexpr int kKihonPathChars = 50;
QString ReadKihonPath(app::AppState& s);
// Stores the path in every row. Errors are thrown, a path longer than
// kKihonPathChars among them (nothing is written then).
void StoreKihonPath(app::AppState& s, const QString& path);

// The master menu's "排他情報ｸﾘｱ": clears the record locks of the name master.
void masterLockClear(app::AppState& s);

} // namespace projects
