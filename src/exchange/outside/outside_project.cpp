/*
 * Turns the answers of the name check, the overwrite question and the project builder into the
 * three results the callers know. The caller's `write` runs as the filling step of the builder,
 * inside a transaction opened and ended here, so it must not commit or roll back itself.
 */
#include "exchange/outside/outside_project.h"

#include "app/appstate.h"
#include "app/project_state.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

namespace exchange::outside {

OutsideCreation CreateOutsideProject(app::AppState& s, const QString& name, platform::Messages& box,
                                     const std::function<void(platform::db::Connection&)>& write)
{
    namespace mb = platform::mb;
    const QString db = projects::databaseOf(name);
    if (!app::Chk_NewName(s, db))
        return OutsideCreation::Refused;
    bool replace = false;
    if (projects::FindProjectMdf(s, db)) {
        if (box.msgBox(name + QStringLiteral("は既に存在します。上書きしますか？"), mb::YesNo | mb::Exclamation | mb::DefaultButton2,
                       QStringLiteral("ファイル名確認")) != mb::Yes)
            return OutsideCreation::Refused;
        // Any answer but Yes has returned above, so the builder may replace a project only after
        // the user agreed.
        replace = true;
    }
    const auto outcome = projects::CreateFilledProject(
        s, name,
        [&](platform::db::Connection& c) {
            c.beginWriteTrans();
            try {
                write(c);
                c.commitTrans();
            } catch (...) {
                // A failed commit also ends here. The exception goes on, since a filling step that
                // returns normally counts as done.
                c.rollbackTrans();
                throw;
            }
        },
        projects::FilledProjectSteps{true, replace, {}});
    switch (outcome) {
    case projects::FilledProjectOutcome::Created:
        // The recent list takes the trimmed upper-case name first and the name as typed second.
        projects::AppSaveRecent(name.trimmed().toUpper(), name);
        return OutsideCreation::Created;
    case projects::FilledProjectOutcome::Exists:
        // In another folder of the project tree: the name check's message.
        box.msgBox(QStringLiteral("『%1』は既に存在します。別の名前を指定してください。").arg(name), mb::Exclamation,
                   QStringLiteral("ファイル名確認"));
        return OutsideCreation::Refused;
    case projects::FilledProjectOutcome::Stopped:
        return OutsideCreation::Refused;
    case projects::FilledProjectOutcome::Failed:
        break;
    }
    return OutsideCreation::Failed;
}

} // namespace exchange::outside
