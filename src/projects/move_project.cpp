#include "projects/move_project.h"

#include "app/locks.h"
#include "app/register.h"
#include "platform/messages.h"
#include "projects/manager.h"
#include "projects/new_project.h"
#include "projects/project_files.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace projects {

using app::AppState;
namespace mb = platform::mb;

MoveOutcome MoveProject(AppState& s, const QString& name, const QString& from, const QString& to, const QDate& date)
{
    if (from == to) {
        platform::msgBox(QStringLiteral("移動先と移動元が同じです。異なるフォルダを選択してください。"), mb::Critical);
        return MoveOutcome::Refused;
    }
    const QString db = kProjectPrefix + name;
    const QString fromFolder = shareFolder(s, from), toFolder = shareFolder(s, to);
    if (!UnsafeNameText(name).isEmpty() || fromFolder.isEmpty() || toFolder.isEmpty())
        return MoveOutcome::Refused;
    if (mdlChgSQL::HaitaLock(s, QStringLiteral("35"), db)) {
        busyBox(s);
        return MoveOutcome::Refused;
    }
    const QString saved = s.bukkenFolder;
    auto end = [&](MoveOutcome o) {
        mdlChgSQL::HaitaUnlock35(s);
        return o;
    };
    s.bukkenFolder = from;
    const QString source = dataFileOf(s, db, kKindProject);
    const QString target = toFolder + QFileInfo(source).fileName();
    if (QFileInfo::exists(target) || !QFileInfo(toFolder).isDir()) {
        s.bukkenFolder = saved;
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return end(MoveOutcome::Failed);
    }
    if (DB_Detach(s, db, kKindProject)) {
        s.bukkenFolder = saved;
        platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
        return end(MoveOutcome::Failed);
    }
    auto backToSource = [&] {
        s.bukkenFolder = from;
        if (DB_Attach(s, db, kKindProject))
            platform::msgBox(QStringLiteral("データベースが不正です。修復して下さい。"), mb::Exclamation);
        s.bukkenFolder = saved;
        return end(MoveOutcome::Failed);
    };
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return backToSource();
    }
    s.bukkenFolder = to;
    if (DB_Attach(s, db, kKindProject)) {
        std::rename(QFile::encodeName(target).constData(), QFile::encodeName(source).constData());
        platform::msgBox(QStringLiteral("移動に失敗しました"), mb::Critical);
        return backToSource();
    }
    kyotu::Upd_DataTbl(s, kyotu::DataTblUpdate, name, date);
    return end(MoveOutcome::Moved);
}

} // namespace projects
