#pragma once
// "Ver.8.0標準CSV出力" › "Ver7.0形式" › "物件" of the project manager's
// outside-data menu: the selected project written as its standard exchange
// archive "<database>.Q40" into a folder the user chooses, after the checks
// of what the layout cannot hold. The writer is implemented above the
// manager (the exchange area) and connected by the program's wiring.
#include "projects/manager.h"

#include <QString>

class QWidget;

namespace platform::db {
class Connection;
}

namespace projects {

class StdCsvWriter {
public:
    virtual ~StdCsvWriter() = default;
    // The message of the first thing the project uses that the layout
    // cannot hold; empty when it can be written.
    // `format`: 60 the Ver.7.0 layout, 55 the Ver.6.0 layout, 50 the Ver.5 layout.
    virtual QString refusal(platform::db::Connection& project, int format) = 0;
    // Writes `<folder>/<database>.Q40` (Ver.6.0: `Q70_<project>.Q30`, Ver.5:
    // `<database>.Q20`) and
    // answers its path; throws platform::Error with the message to show.
    // `ver5Run`: the Ver.5 layout whatever the code; with 55 the Ver.5.5
    // archive `<database>.Q10`.
    virtual QString writeProject(platform::db::Connection& project, const QString& database, const QString& folder,
                                 int format, bool ver5Run) = 0;
    // "Ver.7.0標準CSV入力" › "物件" for the archive chosen: a new project in
    // the current folder; shows its own messages, true when one was made.
    virtual bool readProject(app::AppState& s, const QString& archive) = 0;
};

// The master screens of the standard exchange archives, implemented above
// the manager (the exchange area's screens) and connected by the wiring.
class StdCsvMasterScreens {
public:
    virtual ~StdCsvMasterScreens() = default;
    // "Ver7.0形式" (format 60) or "Ver6.0形式" (55) › 1 "仕上名称マスタ", 2
    // "仕上リストファイル" (the list of masters, then the save screen), 3
    // "マスタ" (the other masters; Ver.7.0 only).
    virtual void masterOut(int index, QWidget* parent, int format) = 0;
    // "Ver.7.0標準CSV入力" (60) or "Ver.6.0標準CSV入力" (55) › "マスタ": the
    // master archive input screen.
    virtual void masterIn(QWidget* parent, int format) = 0;
    // "Ver.7.0標準CSV入力" › "物件": the listed-archives window; true when
    // a project was made.
    // `format` 60 (Ver.7.0), 55 ("Ver.6.0標準CSV入力") or 50 (the Ver.5 layout).
    virtual bool projectIn(QWidget* parent, int format) = 0;
};

// The run on the manager's selected project (its name box) under the
// project's output lock "60": the folder dialog "保存先ﾌｫﾙﾀﾞの選択"
// (cancelled: nothing happens), the question, the checks, the archive.
// Every outcome is shown in a message box.
// `ver5Run`: the Ver.5 checks and layout under `format` (55: the Ver.5.5
// archive).
void StdCsvProjectOut(Manager& m, StdCsvWriter& writer, int format = 60, bool ver5Run = false);

// The input run: the file dialog for a Ver.7.0 archive ("Q70*.Q50"), the
// question, the import, the list read again.
void StdCsvProjectIn(Manager& m, StdCsvWriter& writer);

} // namespace projects
