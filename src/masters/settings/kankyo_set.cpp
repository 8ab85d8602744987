/*
 * Reads and changes the option row that names the name master and the finish-list file. save()
 * builds whole database names from the typed text, checks lengths, files and, for a project, one
 * table in each database, and then writes the row. With an open project it goes on to move the
 * in-use marks, reload the masters and reopen both connections. The kind that kindOfName() works
 * out from the built name decides which folder is searched and whether the short name tables are
 * created, and has a say in whether a server is stored.
 */
#include "masters/settings/kankyo_set.h"

#include "app/locks.h"
#include "app/name_master_tables.h"
#include "app/open_project.h"
#include "app/serverconn.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QFileInfo>

namespace mb = platform::mb;
using platform::Value;
using platform::db::Connection;

namespace MstKankyo {

namespace {

const QString kConfirm = QStringLiteral("確認");

bool samePrefix(const QString& name, const char16_t* prefix)
{
    return platform::textfold::identifierFold(name.left(4)) == platform::textfold::identifierFold(prefix);
}

bool fileIn(const QString& folder, const QString& database)
{
    // An empty folder means that no share is known, and it is refused first so that no path is
    // built from it.
    return !folder.isEmpty() && QFileInfo(mdlChgSQL::dataFileIn(folder, database)).isFile();
}

// True when `table` can be read in `database`: this system's own masters on
// the signed-in server, an estimating program's master on `server`.
bool tableReadable(app::AppState& s, const QString& database, const QString& server, const QString& table)
{
    try {
        std::unique_ptr<Connection> c = app::IsOtherServerMaster(database) ? app::OpenMasterOnServer(s, server, database)
                                                                             : s.openDatabase(database);
        // The condition 1 = 0 returns no rows, yet the query fails if the table is missing, so the
        // table is tested without reading data. A failed connection gives the same false as a
        // missing table.
        return c->query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

void box(const QString& text, int icon = mb::OKOnly) { platform::msgBox(text, icon, kConfirm); }

} // namespace

Names read(Connection& target)
{
    auto rs = target.query(QStringLiteral("SELECT 名称ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 名称ﾏｽﾀｰserver名 FROM オプション"));
    Names n;
    if (!rs->eof()) {
        n.meisho = rs->value(0).toDisplayText().trimmed();
        n.list = rs->value(1).toDisplayText().trimmed();
        n.server = rs->value(2).toDisplayText().trimmed();
    }
    return n;
}

int kindOfName(const QString& database, int last)
{
    // A name that begins with "Q" or "q" counts as own, whatever follows. "T30_ABC" gives 5, and
    // "ABC" gives back `last`.
    if (samePrefix(database, u"Q80_") || database.startsWith(QLatin1Char('Q'), Qt::CaseInsensitive))
        return KindOwn;
    if (samePrefix(database, u"T30_"))
        return KindT30;
    if (samePrefix(database, u"T40_"))
        return KindT40;
    return last;
}

QString prefixFor(int chosenKind, const QString& currentMaster)
{
    switch (chosenKind) {
    // With no kind chosen the current prefix is kept: "T40_ABC" gives "T40_". A name under four
    // characters has no whole prefix and gives "Q80_".
    case KindNone: return currentMaster.size() >= 4 ? currentMaster.left(4) : QStringLiteral("Q80_");
    case KindT30: return QStringLiteral("T30_");
    case KindT40: return QStringLiteral("T40_");
    default: return QStringLiteral("Q80_");
    }
}

QString finishListFolder(const app::AppState& s)
{
    // Without a share root the result is empty, which fileIn() takes as not found, so save()
    // refuses the finish-list file.
    return s.shareRoot.isEmpty() ? QString() : s.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/LIST/");
}

bool save(app::AppState& s, Connection& target, const Request& r, app::OpenProject* project)
{
    const QString name1 = r.text1.trimmed(), name5 = r.text5.trimmed();
    const QString meisho = prefixFor(r.chosenKind, r.currentMaster) + name1;
    const QString list = QStringLiteral("Q80_") + name5;
    // Taken from the built name and not from r.chosenKind: with kind 0 the prefix comes from the
    // current master, so "T30_" still has to lead to kind 5. A prefix of no known kind counts as
    // own.
    const int kind = kindOfName(meisho, KindOwn);

    // The limit is in Shift-JIS bytes and leaves out the prefix: 28 bytes pass, 29 are refused.
    // Fourteen full-width characters make 28 bytes.
    if (kyotu::SjisLenB(name1) >= 29) {
        platform::msgBox(QStringLiteral("名称ﾏｽﾀｰは半角28文字、全角14文字以下にして下さい。"), mb::Critical);
        return false;
    }
    if (kyotu::SjisLenB(name5) >= 29) {
        platform::msgBox(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙは半角28文字、全角14文字以下にして下さい。"), mb::Critical);
        return false;
    }

    // From here refusals are collected, so the user sees the problems of both names in one
    // attempt. Within one name the first refusal ends the rest, so a database is opened only after
    // its file was found.
    bool failed = false;
    if (name1.isEmpty()) {
        box(QStringLiteral("名称マスターが設定されていません"));
        failed = true;
    } else if (QString share, folder = app::NameMasterFolder(s, kind, r.server, &share); folder.isEmpty()) {
        box(app::ShareMissing(r.server, share), mb::Critical);
        failed = true;
    } else if (!fileIn(folder, meisho)) {
        box(QStringLiteral("名称マスターがありません"));
        failed = true;
    } else if (project && !tableReadable(s, meisho, r.server, QStringLiteral("ｺｰﾄﾞ分類ﾃｰﾌﾞﾙ"))) {
        box(QStringLiteral("選択した名称マスターが違います。"), mb::Exclamation);
        failed = true;
    }
    if (name5.isEmpty()) {
        box(QStringLiteral("仕上リストファイルが設定されていません"));
        failed = true;
    } else if (!fileIn(finishListFolder(s), list)) {
        box(QStringLiteral("仕上リストファイルがありません"));
        failed = true;
    } else if (project && !tableReadable(s, list, {}, QStringLiteral("O_仕上ﾘｽﾄB1"))) {
        box(QStringLiteral("選択した仕上リストファイルが違います。"), mb::Exclamation);
        failed = true;
    }
    if (failed)
        return false;

    // The short name tables first: a master that cannot take them is not stored.
    if (kind != KindOwn && app::CreateMeishoTbls(s, meisho, r.server) != 0)
        return false;

    // A server is stored only with a T30 or T40 master. An own master gets an empty string, even
    // if the hidden server box still holds text.
    const QString server = r.chosenKind == KindOwn || kind == KindOwn ? QString() : r.server.trimmed();
    try {
        target.execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = ?, 仕上ﾘｽﾄﾌｧｲﾙ = ?, 名称ﾏｽﾀｰserver名 = ?"),
                       {Value(meisho), Value(list), Value(server)});
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
        return false;
    }
    if (!project)
        return true;

    // The project's in-use marks follow its masters; then the masters are
    // read again from the row and their connections opened on them.
    mdlChgSQL::HaitaUseDel(s, project->masters().meishoMst);
    // Both old marks have to go before loadMasters(), because the old names are taken from
    // masters(), which the reload replaces.
    mdlChgSQL::HaitaUseDel(s, project->masters().siageList);
    try {
        project->loadMasters();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kConfirm);
    }
    mdlChgSQL::HaitaUseAdd(s, meisho);
    mdlChgSQL::HaitaUseAdd(s, list);
    auto& cns = project->connections();
    cns.close(modDBCommon::Shared::MeishoMst);
    cns.close(modDBCommon::Shared::SiageList);
    // The option comes from the reloaded masters, so this must stay after loadMasters().
    cns.open(s, modDBCommon::Shared::MeishoMst, project->masters().meishoMstOption);
    cns.open(s, modDBCommon::Shared::SiageList);
    return true;
}

} // namespace MstKankyo
