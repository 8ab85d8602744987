/*
 * Lists the projects registered for a folder and saves one of them as compressed parts. batchRows
 * joins two tables in memory: it reads the lock rows first, then walks the register, filters,
 * attaches the lock holder, and fills in colours before sorting. saveBatchProject finds the
 * project's data file and hands a filled DatabaseSave to saveDatabase; it handles one project per
 * call.
 */
#include "projects/batch_archive.h"

#include "app/appstate.h"
#include "app/serverconn.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "projects/lha_service.h"
#include "projects/manager.h"
#include "projects/project_files.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace archives {

namespace {

platform::db::Connection& systemOf(app::AppState& s)
{
    if (!s.cnSystem)
        throw platform::Error(91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"),
                              QStringLiteral("archives"));
    return *s.cnSystem;
}

} // namespace

QList<BatchRow> batchRows(app::AppState& s, const QString& folder, const std::optional<Narrowing>& narrow)
{
    auto& cn = systemOf(s);
    QList<std::pair<QString, QString>> locks; // user, database
    {
        // Copied into a list inside its own scope, so this recordset is gone before the register
        // query opens.
        auto rs = cn.query(QStringLiteral("SELECT DISTINCT ユーザー名, 工事名称 FROM 排他制御"), {},
                           platform::db::CursorType::ForwardOnly, platform::db::LockType::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            locks.append({rs->value(0).toDisplayText(), rs->value(1).toDisplayText()});
    }
    auto rs = cn.query(QStringLiteral("SELECT 物件名, 更新日付, 物件フォルダ, 物件管理番号, 背景色 FROM DATATBL ORDER BY 物件名, 更新日付"),
                       {}, platform::db::CursorType::ForwardOnly, platform::db::LockType::ReadOnly);
    QList<BatchRow> rows;
    QHash<QString, int> colors; // the first colour of each name among the folder's rows
    for (; !rs->eof(); rs->moveNext()) {
        if (rs->value(2).toDisplayText().toUpper() != folder.toUpper())
            continue;
        BatchRow r;
        r.name = rs->value(0).toDisplayText().trimmed();
        r.date = projects::listDate(rs->value(1).toDisplayText());
        r.kanriNo = rs->value(3).isNull() ? QString() : rs->value(3).toDisplayText();
        const platform::Value c = rs->value(4);
        // Taken before the narrowing below, so a row that the narrowing drops can still give its
        // colour to listed rows of the same name.
        if (!c.isNull() && !c.isEmpty() && !colors.contains(r.name))
            colors.insert(r.name, static_cast<int>(c.toInt()));
        if (narrow) {
            if (!narrow->kanriNo.isEmpty() && !r.kanriNo.startsWith(narrow->kanriNo))
                continue;
            // Text comparison gives date order because the months and days are zero-padded; both
            // limits are inclusive.
            if ((!narrow->from.isEmpty() && r.date < narrow->from) || (!narrow->to.isEmpty() && r.date > narrow->to))
                continue;
        }
        const QString db = kDbPrefix + r.name;
        for (const auto& [user, lockedDb] : std::as_const(locks))
            if (lockedDb == db) {
                r.holder = user;
                break;
            }
        rows.append(r);
    }
    // A second pass, because the row that supplies a name's colour may come after a row already
    // appended.
    for (BatchRow& r : rows)
        if (colors.contains(r.name))
            r.color = colors.value(r.name);
    // Rows with equal date and name keep the order of the query.
    std::stable_sort(rows.begin(), rows.end(), [](const BatchRow& a, const BatchRow& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return rows;
}

Outcome saveBatchProject(ArchiveHost& host, const QString& folder, const QString& name, const QString& destFolder,
                         bool registerFiles)
{
    app::AppState& s = host.state();
    const QString local = projects::shareFolder(s, folder);
    // Without a local folder the lookup is skipped, and the empty name meets the same refusal as a
    // missing file.
    const QString file = local.isEmpty() ? QString() : mdlChgSQL::dataFileIn(local, kDbPrefix + name);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        Module1::box(name + QStringLiteral("ﾌｧｲﾙが見つかりませんでした"), platform::mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }
    DatabaseSave save;
    save.kind = kKindProject;
    save.dataFile = file;
    save.base = kDbPrefix + name;
    save.destFolder = Module1::withSeparator(destFolder);
    save.objectName = name;
    save.registerFiles = registerFiles;
    save.flavor = Flavor::Batch;
    return saveDatabase(host, save);
}

} // namespace archives
