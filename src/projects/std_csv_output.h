#pragma once
// "Ver.8.0標準CSV出力" › "Ver7.0形式" › "物件" of the project manager's
// outside-data menu: the selected project written as its standard exchange
// archive "<database>.Q40" into a folder the user chooses, after the checks
// of what the layout cannot hold. The writer is implemented above the
// manager (the exchange area) and connected by the program's wiring.
#include "projects/manager.h"

#include <QString>
#include <functional>
#include <optional>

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

// The save dialog "データ保存" of a project output, by the layout it writes.
enum class SaveFormat { V5 = 2, V55 = 4, V60 = 5, V70 = 6 };
SaveFormat saveFormatOf(int format, bool ver5Run);
// Its file dialog's filter ("保存ﾌｧｲﾙ (*.Q40)") and its caption
// ("TEV/QZ Ver.8.0 物件データ出力").
QString saveFilter(SaveFormat f);
QString saveCaption(SaveFormat f);
// The file name the dialog proposes for project database `database`
// (Ver.6.0: "Q70_" in place of "Q80_"), cut to 44 Shift-JIS bytes.
QString proposedSaveName(SaveFormat f, const QString& database);
// The name without its folder and without its last extension.
QString removeExtension(const QString& file);
// A save name cut to its longest beginning of at most 44 Shift-JIS bytes.
QString cutSaveName(const QString& name);
// The characters a save name may not hold: \ / : , ; * ? " < > |
bool forbiddenInSaveName(QChar c);
// The message that refuses save name `name`, or empty.
QString saveNameRefusal(const QString& name);
// The save folder chosen in the dialog for project database `database`;
// nullopt when cancelled.
using SaveDialog = std::function<std::optional<QString>(SaveFormat, const QString& database)>;

// Whether project `database` may be written: calculated (its check flag 1
// or 99), not edited since and with its outline row. The message that
// refuses it, or empty. Errors are thrown (platform::Error).
QString projectOutRefusal(platform::db::Connection& project, const QString& database);

// The run on the manager's selected project (its name box) under the
// project's output lock "60": the save dialog (cancelled: nothing
// happens), the checks that the project is calculated and not edited
// since, the checks of what the layout cannot hold, the question, the
// archive. Every outcome is shown in a message box.
// `ver5Run`: the Ver.5 checks and layout under `format` (55: the Ver.5.5
// archive).
void StdCsvProjectOut(Manager& m, StdCsvWriter& writer, const SaveDialog& dialog, int format = 60, bool ver5Run = false);

// The input run: the file dialog for a Ver.7.0 archive ("Q70*.Q50"), the
// question, the import, the list read again.
void StdCsvProjectIn(Manager& m, StdCsvWriter& writer);

} // namespace projects
