#pragma once
// Creating a project ("新規作成", also the project of a building-model
// import): the dialog's name rules and the creation itself. The project is
// made from the empty project template of the schema in the current project
// folder, attached, registered, given the installation's option defaults,
// cost-item settings, automatic and memory formulas and name tables, its
// version row and job data, and left open for the editing shell under the
// project's open locks.
//
// The creation runs headless and shows the boxes of each refusal itself;
// the dialog shows the outcome (see NewProjectOutcome).
#include "app/appstate.h"
#include "app/project_masters.h"

#include <QString>
#include <functional>

namespace projects {

// The characters a project name never holds; the name fields drop them as
// they are typed or pasted.
inline const QString kForbiddenNameChars = QStringLiteral("\\/:,;*?<>|'.[]\"");
// The widest project name, in Shift-JIS bytes.
inline constexpr int kProjectNameBytes = 80;

// The text of a name field after a change: without the forbidden characters
// (and without control characters, which no file name holds).
QString FilterProjectName(const QString& text);
// True for a key the name fields swallow: the blank, " ' * , . / : ; < > ? \ |
// and the no-break space (code 160).
bool IsSwallowedNameKey(QChar key);
// The text of the name field after a change: FilterProjectName, then cut
// to kProjectNameBytes Shift-JIS bytes (never half a character).
QString FitProjectName(const QString& text);
// The name proposed for the project of a building-model import: key NAME of
// section COMMON of <root>/TEV8/QZ/BIM/INI/BIM.ini, cut to 80 bytes, without
// the forbidden characters and blanks.
QString IfcProjectName();
// A typed name that would not stay a plain file name in its folder (a
// forbidden or control character, "..", wider than 80 bytes): the refusal
// text; empty for a sound name. The creation, copy, rename and restore
// refuse such a name even when it did not come through a name field.
QString UnsafeNameText(const QString& name);

enum class NewProjectOutcome {
    Stopped,   // refused before any file was touched: the dialog stays open with the name
    Failed,    // a file step failed: the dialog closes (the user is sent to the repair)
    NotOpened, // made and registered, but its open locks were refused: list refresh, dialog closes
    Created,   // made and open: the editing shell shows it with the outline screen
};

struct NewProjectResult {
    NewProjectOutcome outcome = NewProjectOutcome::Stopped;
    // Created: whether this login holds the outline screen's lock "23".
    bool outlineLocked = false;
    // Created: the master choice the open lock read from the new option
    // row, on whose masters this login's in-use rows lie.
    app::MasterChoice masters;
};

// The creation of project `name` with management number `number` in the
// current folder s.bukkenFolder (the OK button of the dialog). On Created
// the new project's open locks are held, to be taken over by its
// OpenProject (OpenProject::adoptLocks).
NewProjectResult CreateProject(app::AppState& s, const QString& name, const QString& number);

// A project made from data read from outside (an exchange archive): its
// database is built from the empty template as a work file and handed to
// `fill` (which writes it in its own transaction and throws
// platform::Error at the first fault); only a filled database is then put
// in place, attached and registered in the current folder through the file
// journal, so a failure or a kill leaves no database, register row or work
// file. Exists: a project of that name is already somewhere in the tree
// (nothing done, no message); Failed: after the message of the failure
// (the filler's text as it stands).
enum class FilledProjectOutcome { Created, Exists, Stopped, Failed };
FilledProjectOutcome CreateFilledProject(app::AppState& s, const QString& name,
                                         const std::function<void(platform::db::Connection&)>& fill);
// The same for a project made from other outside data, with the steps the
// new-project command takes on its file before `fill` (`prepare`: option
// defaults, cost-item settings, automatic and memory formulas, name tables,
// version row), and `replace`: a project of that name in the current folder
// is replaced, its file given up only once the new one stands in its place
// (a project of that name in another folder is still Exists).
// `registerFailure`: the message (error icon, no title) shown when the
// project cannot be entered in the register; empty, the damaged-database
// message. Either way nothing of the project is left.
struct FilledProjectSteps {
    bool prepare = false;
    bool replace = false;
    QString registerFailure;
};
FilledProjectOutcome CreateFilledProject(app::AppState& s, const QString& name,
                                         const std::function<void(platform::db::Connection&)>& fill,
                                         const FilledProjectSteps& steps);

// The job-data row of a new project: `O_共通概要A11` with the name cut to
// 80 bytes and the titles and comments of section 概要１ of TEVQZ8.ini (the
// first four titles default to 施工面積, 建設地, 設計事務所, 積算担当者), and
// `O_共通概要A12`. Errors are thrown.
void WriteJobData(platform::db::Connection& project, const QString& name);

// The twelve name tables of a new project from its name master, unless the
// system default `V4_Opt_名称ﾏｽﾀｰ取込` is 1.
void NameMst_Copy(app::AppState& s, const QString& database);
// The same on an open connection to the new project.
void NameMst_Copy(app::AppState& s, platform::db::Connection& project);

} // namespace projects
