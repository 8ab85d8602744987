#include "masters/pickers/dispatch.h"

#include "common/logging.h"
#include "common/name_text.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <exception>

namespace pickers::Func_name {

namespace {

void logFailure(const QString& where, const QString& what)
{
    mdlLogging::WriteLog(4, where + QStringLiteral(": ") + what);
}

void openChecked(PickerWindows& windows, int openKind, int source)
{
    const WindowKind* window = windowFor(openKind, source);
    if (!window)
        return;
    const bool additions = source != 0;
    if (openKind == 8 || openKind == 9) {
        if (windows.masterConnect()) {
            if (additions && !windows.projectOpen()) {
                platform::msgBox(QStringLiteral("名称追加は参照できません。"),
                                 platform::mb::Exclamation | platform::mb::OKOnly, QStringLiteral("名称追加参照"));
                return;
            }
            windows.show(linkedWindow(additions));
            const QString prefix = additions ? QStringLiteral("nt_") : QStringLiteral("nm_");
            Sansyou_UnloadIfOpen(windows, prefix + QStringLiteral("zairyo_s"));
            Sansyou_UnloadIfOpen(windows, prefix + QStringLiteral("tekiyo_s"));
            return;
        }
        Sansyou_UnloadIfOpen(windows, linkedWindow(additions).name);
    }
    windows.show(*window);
}

} // namespace

void Sansyou_Open(PickerWindows& windows, int openKind, int source)
{
    try {
        openChecked(windows, openKind, source);
    } catch (const platform::Error& e) {
        logFailure(QStringLiteral("Sansyou_Open"), e.description());
    } catch (const std::exception& e) {
        logFailure(QStringLiteral("Sansyou_Open"), QString::fromLocal8Bit(e.what()));
    }
}

void Sansyou_Unload(PickerWindows& windows, const QString& formName)
{
    const QString upper = formName.toUpper();
    if (!unloadableNames().contains(upper))
        return;
    // The windows carry their names in lower case (Frm_Kikaku as it stands).
    const WindowKind* w = windowNamed(upper);
    const QString name = w ? w->name
                         : upper == QStringLiteral("FRM_KIKAKU") ? QStringLiteral("Frm_Kikaku")
                                                                  : formName;
    if (windows.isLoaded(name))
        windows.unloadWindow(name);
}

void Sansyou_UnloadIfOpen(PickerWindows& windows, const QString& formName)
{
    if (windows.isLoaded(formName))
        Sansyou_Unload(windows, formName);
}

bool IsMasterConnectValue(const std::optional<QString>& stored)
{
    if (!stored)
        return false;
    if (!kyotu::Is_NumOnly(platform::Value(*stored)))
        return false;
    bool ok = false;
    const double v = stored->trimmed().toDouble(&ok);
    return ok && v == 1.0;
}

bool Is_MasterConnect(platform::db::Connection* project, platform::db::Connection* basicInfo)
{
    platform::db::Connection* c = project ? project : basicInfo;
    if (!c)
        return false;
    try {
        auto rs = c->query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"),
                           {platform::Value(QStringLiteral("MASTER_CONNECT"))});
        if (rs->eof())
            return IsMasterConnectValue(std::nullopt);
        const platform::Value v = rs->value(QStringLiteral("オプション値"));
        if (v.isNull() || v.isEmpty())
            return false;
        return IsMasterConnectValue(v.toText());
    } catch (const platform::Error& e) {
        logFailure(QStringLiteral("Is_MasterConnect"), e.description());
        return false;
    }
}

} // namespace pickers::Func_name
