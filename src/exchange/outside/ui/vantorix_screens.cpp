/*
 * Takes the user from choosing a file to an opened project, and stops at the first step that
 * yields nothing: a cancelled dialog, a refused file, an empty name or an outcome other than
 * Created.
 */
#include "exchange/outside/ui/vantorix_screens.h"

#include "app/appstate.h"
#include "exchange/outside/ui/frm_sekisan_message.h"
#include "exchange/outside/vantorix/vantorix_run.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/manager.h"
#include "projects/ui/frm_bkcnv.h"

#include <QApplication>
#include <QFileInfo>

namespace exchange::outside::ui {

void VantorixImportScreens::input(projects::Manager& manager, QWidget* parent)
{
    using namespace exchange::outside::vantorix;
    platform::Messages& box = platform::Messages::current();
    platform::FileDialogRequest r;
    r.title = QStringLiteral("Vantorix CSVﾌｧｲﾙ変換 ﾌｧｲﾙ選択");
    r.folder = platform::paths::workstationPath();
    r.filter = QStringLiteral("入力ﾌｧｲﾙ(*.vx1)|*.vx1");
    const std::optional<QString> chosen = box.fileDialog(r);
    if (!chosen || chosen->trimmed().isEmpty() || !VantorixFileCheck(*chosen, box))
        return;
    const QString file = QFileInfo(*chosen).fileName();
    // The last four characters, the length of ".vx1", are cut to propose a name: "plan.vx1"
    // proposes "plan".
    const QString name = Frm_BKCNV::DlgMain(s_, file.left(file.size() - 4), projects::NameDialogMode::VantorixIn,
                                            projects::NameSubject::Data, 0, parent);
    if (name.isEmpty())
        return;
    VxRowsWritten written;
    // The wait cursor covers just the run, which also fills `written`; it is restored before the
    // warning and the new project are shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const VxOutcome outcome = RunVantorixInput(s_, *chosen, name, box, &written);
    QApplication::restoreOverrideCursor();
    if (outcome != VxOutcome::Created)
        return;
    if (const QString warning = SquaredRoomsWarning(written); !warning.isEmpty())
        box.msgBox(warning, platform::mb::Exclamation, kVxTitle);
    OpenCreatedProject(s_, manager, name);
}

} // namespace exchange::outside::ui
