/*
 * Turns a cost-data file path and a project name into a new project, stopping at the first step
 * that fails. The path is checked, the file parsed and the work-type settings read before any
 * creation starts; the unit and part lists then join them as one input for the row writer. Those
 * two lists fall back to empty on a database error, while a failed parse or refused settings end
 * the run with a message.
 */
#include "exchange/outside/vantorix/vantorix_run.h"

#include "app/appstate.h"
#include "app/project_masters.h"
#include "app/project_state.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "exchange/outside/outside_project.h"
#include "exchange/outside/sekisan_input.h"
#include "exchange/outside/vantorix/vantorix_read.h"
#include "exchange/outside/work_types.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QFileInfo>

namespace exchange::outside::vantorix {

bool VantorixFileCheck(const QString& path, platform::Messages& box)
{
    // An empty path fails without a message; RunVantorixInput then reports it as Nothing rather
    // than Refused.
    if (path.isEmpty())
        return false;
    if (!QFileInfo(path).isFile()) {
        box.msgBox(kVxNoFile, platform::mb::OKOnly);
        return false;
    }
    // Upper-casing the last four characters lets both "data.vx1" and "DATA.VX1" pass.
    if (QFileInfo(path).fileName().right(4).toUpper() != QStringLiteral(".VX1")) {
        box.msgBox(kVxExtension, platform::mb::OKOnly);
        return false;
    }
    return true;
}

std::vector<std::pair<QString, QString>> VantorixUnits(app::AppState& s)
{
    std::vector<std::pair<QString, QString>> out;
    try {
        modDBCommon::Connections& set = s.connections.get();
        if (!set.open(s, modDBCommon::Shared::TaniMst))
            return out;
        if (platform::db::Connection* c = set.get(modDBCommon::Shared::TaniMst))
            for (auto rs = c->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ")); !rs->eof(); rs->moveNext())
                out.emplace_back(rs->value(0).toDisplayText().trimmed(), rs->value(1).toDisplayText().trimmed());
    } catch (const platform::Error&) {
        // Rows read before the error are dropped, so the caller gets the full list or none, not a
        // part of it.
        out.clear();
    }
    return out;
}

std::vector<std::pair<QString, QString>> VantorixMasterParts(app::AppState& s)
{
    std::vector<std::pair<QString, QString>> out;
    try {
        // The installation's default name master, which the new project names.
        const QString master = app::GetBukkenMstName(mdlChgSQL::ConnSettings(s, mdlChgSQL::kKihonJohoDB), 11).trimmed();
        if (master.isEmpty())
            return out;
        auto c = s.openDatabase(master);
        for (auto rs = c->query(QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY ｺｰﾄﾞ分類, 分類1, 分類2, 分類3")); !rs->eof();
             rs->moveNext())
            out.emplace_back(rs->value(0).toDisplayText(), rs->value(1).toDisplayText().trimmed());
    } catch (const platform::Error&) {
        out.clear();
    }
    return out;
}

QString SquaredRoomsWarning(const VxRowsWritten& written)
{
    if (written.squared.isEmpty())
        return QString();
    return QStringLiteral("床面積と周長から部屋の寸法が求められないため、正方形としました。\n") + written.squared.join(u'\n');
}

VxOutcome RunVantorixInput(app::AppState& s, const QString& path, const QString& name, platform::Messages& box,
                           VxRowsWritten* written)
{
    namespace mb = platform::mb;
    // The path check runs first, so a bad path shows its message even when the name is empty; the
    // outcome is then still Nothing.
    if (!VantorixFileCheck(path, box) || name.isEmpty())
        return path.isEmpty() || name.isEmpty() ? VxOutcome::Nothing : VxOutcome::Refused;
    // The whole file first: one that cannot be read to its end makes nothing.
    VxReadError error;
    std::optional<VantorixFile> file = ReadVantorixFile(path, &error);
    if (!file) {
        box.msgBox(error.message, mb::OKOnly);
        return VxOutcome::Refused;
    }
    QString iniError;
    // A missing settings file still yields 26 empty entries and the import goes on; only a refused
    // file gives no value and stops it.
    const std::optional<WorkTypeSettings> workTypes = ReadWorkTypeSettings(WorkTypesIniPath(), &iniError);
    if (!workTypes) {
        box.msgBox(iniError, mb::Critical, QStringLiteral("確認"));
        return VxOutcome::Refused;
    }
    VxRowsInput in;
    // Only a pointer is stored, so `file` has to stay alive until the rows are written.
    in.file = &*file;
    in.units = VantorixUnits(s);
    in.masterParts = VantorixMasterParts(s);
    in.workTypes = *workTypes;
    VxRowsWritten done;
    // The lambda fills `done` during creation, but the caller's `written` is set only on Created,
    // so after a refusal or failure it keeps its earlier contents.
    switch (CreateOutsideProject(s, name, box, [&](platform::db::Connection& c) { done = WriteVantorixRows(c, in); })) {
    case OutsideCreation::Created:
        if (written)
            *written = done;
        return VxOutcome::Created;
    case OutsideCreation::Refused: return VxOutcome::Refused;
    case OutsideCreation::Failed: break;
    }
    return VxOutcome::Failed;
}

} // namespace exchange::outside::vantorix
