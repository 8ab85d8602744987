/*
 * Turns an estimating message file into a new project: a chain of checks, each of which can end
 * the run, followed by one creation step. The file, the converted codes and the work-type settings
 * are all settled before CreateOutsideProject is called, so a refusal up to that point leaves no
 * project behind. Reading fills the caller's `codes`, and the conversion check and the row writer
 * then use those same codes under the same pattern.
 */
#include "exchange/outside/sekisan_input.h"

#include "app/appstate.h"
#include "app/project_state.h"
#include "exchange/outside/conv_code.h"
#include "exchange/outside/outside_project.h"
#include "exchange/outside/sekisan_rows.h"
#include "exchange/outside/work_types.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace exchange::outside {

QString WorkTypesIniPath() { return QDir(platform::paths::systemFolder()).filePath(QStringLiteral("Vantorix_Koshu.ini")); }

InputOutcome RunSekisanInput(app::AppState& s, const QString& path, const QString& name, int pattern,
                             ModConvCode::ConvCode& codes, platform::Messages& box)
{
    namespace mb = platform::mb;
    if (path.isEmpty())
        return InputOutcome::Nothing;
    if (!QFileInfo(path).isFile()) {
        box.msgBox(kInputNoFile, mb::OKOnly);
        return InputOutcome::Refused;
    }
    // The last four characters are compared in upper case: `data.csv` passes, `data.csv.txt` gives
    // `.TXT` and is refused.
    if (!QFileInfo(path).fileName().right(4).toUpper().endsWith(QStringLiteral(".CSV"))) {
        box.msgBox(kInputExtension, mb::OKOnly);
        return InputOutcome::Refused;
    }
    if (name.isEmpty())
        return InputOutcome::Nothing;
    // The whole file first: one that cannot be read to its end makes nothing.
    codes.clearLists();
    SekisanReadError error;
    const std::optional<SekisanTable> table = ReadSekisanFile(path, codes, &error);
    if (!table) {
        box.msgBox(error.message, mb::OKOnly);
        return InputOutcome::Refused;
    }
    // A pattern outside 1 to 5 falls back to 1, so 0 and 6 both give "1".
    const QString p = QString::number(pattern < 1 || pattern > 5 ? 1 : pattern);
    if (!codes.MCCIsAllConverted(ModConvCode::kSekisanData, p)) {
        box.msgBox(kInputNotConverted, mb::Critical, QStringLiteral("確認"));
        return InputOutcome::NotConverted;
    }
    QString iniError;
    const std::optional<WorkTypeSettings> workTypes = ReadWorkTypeSettings(WorkTypesIniPath(), &iniError);
    if (!workTypes) {
        box.msgBox(iniError, mb::Critical, QStringLiteral("確認"));
        return InputOutcome::Refused;
    }
    SekisanRowsInput in;
    in.table = &*table;
    in.codes = &codes;
    in.pattern = p;
    in.projectName = name;
    in.workTypes = *workTypes;
    in.today = QDate::currentDate();
    // `in` holds pointers to `table` and `codes`, not copies, so both must live until this call
    // has returned.
    switch (CreateOutsideProject(s, name, box, [&](platform::db::Connection& c) { WriteSekisanRows(c, in); })) {
    case OutsideCreation::Created: return InputOutcome::Created;
    case OutsideCreation::Refused: return InputOutcome::Refused;
    case OutsideCreation::Failed: break;
    }
    return InputOutcome::Failed;
}

} // namespace exchange::outside
