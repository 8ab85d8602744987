#include "projects/std_csv_output.h"

#include "app/locks.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCursor>
#include <QGuiApplication>

namespace mb = platform::mb;

namespace projects {

namespace {

constexpr app::LockKind kOutLock = app::LockKind::V2BukkenOut;

struct StdCsvLockRelease {
    app::AppState& s;
    QString database;
    ~StdCsvLockRelease() { mdlChgSQL::HaitaUnlock(s, kOutLock, database); }
};

struct StdCsvHourglass {
    StdCsvHourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~StdCsvHourglass() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void StdCsvProjectOut(Manager& m, StdCsvWriter& writer, int format, bool ver5Run)
{
    app::AppState& s = m.state();
    const QString name = m.txtName.trimmed();
    if (name.isEmpty())
        return;
    const QString db = databaseOf(name);
    try {
        if (mdlChgSQL::HaitaLock(s, kOutLock, db) == app::LockResult::Busy) {
            busyBox(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    StdCsvLockRelease release{s, db};
    const std::optional<QString> folder =
        platform::Messages::current().folderDialog(QStringLiteral("保存先ﾌｫﾙﾀﾞの選択"), platform::paths::dataRoot());
    if (!folder || folder->isEmpty())
        return;
    if (platform::msgBox(QStringLiteral("物件データを圧縮出力しますか"), mb::YesNo | mb::Question, kConfirmTitle) != mb::Yes)
        return;
    std::unique_ptr<platform::db::Connection> project;
    try {
        project = s.openDatabase(db);
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("物件データベース接続に失敗しました。"), mb::Exclamation);
        return;
    }
    try {
        const QString refused = writer.refusal(*project, ver5Run ? 50 : format);
        if (!refused.isEmpty()) {
            platform::msgBox(refused, mb::Exclamation);
            return;
        }
        {
            StdCsvHourglass wait;
            writer.writeProject(*project, db, *folder, format, ver5Run);
        }
        platform::msgBox(QStringLiteral("物件データ圧縮出力処理が終了しました。"), mb::Information);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description() + QStringLiteral("\r変換を中止します。"), mb::Exclamation);
    }
}

void StdCsvProjectIn(Manager& m, StdCsvWriter& writer)
{
    platform::FileDialogRequest req;
    req.title = QStringLiteral("読込先ﾌｫﾙﾀﾞの選択");
    req.folder = platform::paths::dataRoot();
    req.filter = QStringLiteral("Ver.7.0標準CSV (Q70*.Q50)|Q70*.Q50");
    const std::optional<QString> file = platform::Messages::current().fileDialog(req);
    if (!file || file->isEmpty())
        return;
    if (platform::msgBox(QStringLiteral("チェックされた物件データを読み込みますか"), mb::YesNo | mb::Question | mb::DefaultButton2,
                         kConfirmTitle) != mb::Yes)
        return;
    bool made = false;
    {
        StdCsvHourglass wait;
        made = writer.readProject(m.state(), *file);
    }
    if (made && m.listRefresh())
        m.listRefresh()->refreshList();
}

} // namespace projects
