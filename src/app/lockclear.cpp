#include "app/lockclear.h"

#include "app/name_kinds.h"
#include "app/rights.h"
#include "app/serverconn.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <map>

using platform::Error;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
namespace mb = platform::mb;

namespace Frm_UsrView_logic {

QString GetKbnText(const QString& code)
{
    static const std::map<QString, QString> texts{
        {"01", "仕上名称ﾏｽﾀｰ編集中"}, {"02", "単位ﾏｽﾀｰ編集中"}, {"03", "用途ﾏｽﾀｰ編集中"},
        {"04", "仕上ﾘｽﾄﾌｧｲﾙ編集中"}, {"05", "科目設定ﾏｽﾀｰ編集中"}, {"06", "構造ﾏｽﾀｰ編集中"},
        {"10", "計算中"}, {"11", "細目設定編集中"}, {"12", "木材ロス率編集中"}, {"13", "条件設定編集中"},
        {"14", "コード設定編集中"}, {"15", "名称ﾏｽﾀ取込設定編集中"}, {"16", "仕上部屋一覧編集中"},
        {"17", "仕上拾い編集中"}, {"18", "木材部屋一覧編集中"}, {"19", "木材拾い編集中"},
        {"20", "帳票出力画面編集中"}, {"21", "印刷中"}, {"22", "追加名称編集中"}, {"23", "共通概要編集中"},
        {"24", "建物概要科目編集中"}, {"25", "建物概要部分編集中"}, {"26", "建物概要ﾀｲﾌﾟ編集中"},
        {"27", "部位別集計編集中"}, {"28", "科目別集計編集中"}, {"30", "複写中"}, {"31", "削除中"},
        {"32", "FDD保存中"}, {"33", "FDD読込中"}, {"34", "名前の変更中"}, {"35", "フォルダ移動中"},
        {"40", "OCR入力中"}, {"41", "V1物件データ変換中"}, {"42", "V2物件データ変換中"},
        {"43", "V1ﾏｽﾀｰ変換中"}, {"44", "V2ﾏｽﾀｰ変換中"}, {"50", "基本情報編集中"}, {"51", "ﾏｽﾀｰ環境設定中"},
        {"52", "ユーザ設定中"}, {"53", "新規、修復、復元中"}, {"54", "建具一覧編集中"}, {"55", "建具編集中"},
        {"56", "TRELVANﾃﾞｰﾀ出力中"}, {"57", "CSV出力中"}, {"80", "仕上一覧表編集中"}, {"90", "ドッキング中"},
        {"91", "ＫＤ建具取込中"}, {"95", "データ情報編集中"}, {"96", "背景色編集中"}, {"97", "備考編集中"},
        {"C3", "建具記号入力編集中"}, {"C4", "建具廻一括変更編集中"}, {"T1", "ﾀｲﾌﾟ建具編集中"},
        {"T2", "ﾀｲﾌﾟ建具一覧編集中"}, {"T3", "ﾀｲﾌﾟ建具記号入力編集中"}, {"T4", "ﾀｲﾌﾟ建具廻一括変更編集中"},
        {"D1", "ﾀｲﾌﾟ一覧編集中"}, {"D2", "ﾀｲﾌﾟ拾い編集中"}};
    const auto it = texts.find(code.trimmed());
    return it == texts.end() ? QString() : it->second;
}

std::vector<Line> Lines(app::AppState& s, const QString& projectName)
{
    auto rs = s.cnSystem->query(
        QStringLiteral("SELECT DISTINCT ユーザー名, 排他区分 FROM 排他制御 WHERE 工事名称 = ? ORDER BY ユーザー名, 排他区分"),
        {Value(QStringLiteral("Q80_") + projectName)});
    std::vector<Line> lines;
    QString previous;
    for (; !rs->eof(); rs->moveNext()) {
        const QString user = rs->value(0).toDisplayText();
        const QString code = rs->value(1).toDisplayText();
        if (lines.empty() || !app::sameLogin(user, previous))
            lines.push_back({user, QString()});
        previous = user;
        if (code != QLatin1String("99"))
            lines.back().operation = GetKbnText(code);
    }
    return lines;
}

} // namespace Frm_UsrView_logic

namespace dlg_ExclusiveClear_logic {

namespace {

// Codes kept on masters and settings: their databases hold no record locks.
const QStringList kNoRecordLocks{"01", "02", "03", "04", "05", "06", "11", "12", "13", "14", "15", "43", "44",
                                 "50", "51", "52", "60", "61", "62", "63", "64", "65", "66", "68", "69", "70",
                                 "71", "99"};

// Tables whose record locks a login may have left in a project.
const std::vector<std::pair<QString, QString>> kRecordLockTables{
    {"O_共通概要A11", "LOGIN"}, {"O_共通概要A12", "LOGIN"}, {"O_建物ﾀｲﾌﾟA4", "ＬＯＧＩＮ"}, {"O_建物科目A2", "LOGIN"},
    {"O_建物部分別A3", "LOGIN"}, {"O_仕上拾Ｄ１", "ＬＯＧＩＮ"}, {"O_木材拾E1", "ＬＯＧＩＮ"}, {"O_建具拾１", "LOGIN"}};

// A project database of the login's rows that cannot be opened.
struct ProjectUnreadable : Error {
    using Error::Error;
};

const QString kAdvice = QStringLiteral("｢ﾛｸﾞｲﾝ｣を｢全ての排他情報｣に変更し｢排他情報ｸﾘｱ｣を実行して下さい。");

std::unique_ptr<Connection> openDb(app::AppState& s, const QString& name)
{
    if (!s.openDatabase)
        throw Error(platform::err::CannotOpen, QStringLiteral("データベース %1 を開けません。").arg(name));
    return s.openDatabase(name);
}

// The name master named in the basic-information option row.
std::unique_ptr<Connection> openNameMaster(app::AppState& s)
{
    const Value v = s.cnSystem->scalar(QStringLiteral("SELECT TOP 1 名称ﾏｽﾀｰ FROM オプション"));
    return openDb(s, v.isEmpty() ? QStringLiteral(" ") : v.toDisplayText());
}

// True when the server answers that it has no database of that name.
bool databaseGone(app::AppState& s, const QString& name)
{
    try {
        return !platform::db::databaseExists(mdlChgSQL::ConnSettings(s, name));
    } catch (const std::exception&) {
        return false; // what cannot be told is not taken for gone
    }
}

void clearAll(app::AppState& s, ClearFrom w_flg, const QString& actor)
{
    Connection& c = *s.cnSystem;
    if (w_flg == ClearFrom::SignIn)
        c.execute(QStringLiteral("UPDATE ログイン SET 使用状況 = ''"));
    else // the clearing program's own login stays signed in
        c.execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '' WHERE ユーザー名 <> ?"), {Value(actor.trimmed())});
    c.execute(QStringLiteral("DELETE FROM 排他制御"));
    openNameMaster(s)->execute(QStringLiteral("UPDATE %1 SET LOGIN材料 = '', LOGIN規格 = ''")
                                   .arg(meisho::tableName(meisho::NameTable::Kamoku)));
}

// Gives back the login's record locks in one database its rows name. Most
// such rows name a project; a few codes are held on a master (the elevation
// master's "07", the learning master's "G1"), which has none of these tables
// and so no record locks to give back: a table the database does not have is
// passed over.
void clearProject(Connection& db, const QString& login)
{
    const Value who(login);
    for (const auto& [table, col] : kRecordLockTables)
        if (db.tableExists(table))
            db.execute(QStringLiteral("UPDATE %1 SET %2 = '', 排他区分 = NULL WHERE %2 = ?").arg(table, col), {who});
    const QString names = meisho::tableName(meisho::NameTable::Kamoku);
    if (db.tableExists(names)) {
        db.execute(QStringLiteral("UPDATE %1 SET LOGIN材料 = '' WHERE LOGIN材料 = ?").arg(names), {who});
        db.execute(QStringLiteral("UPDATE %1 SET LOGIN規格 = '' WHERE LOGIN規格 = ?").arg(names), {who});
    }
    if (db.tableExists(QStringLiteral("科目鑑")))
        db.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = '' WHERE ＬＯＧＩＮ = ?"), {who});
}

void clearLogin(app::AppState& s, const QString& login, ClearFrom w_flg)
{
    Connection& c = *s.cnSystem;
    Params p{Value(login)};
    QStringList q;
    for (const QString& code : kNoRecordLocks) {
        p.emplace_back(code);
        q << QStringLiteral("?");
    }
    std::vector<QString> databases;
    {
        auto rs = c.query(QStringLiteral("SELECT DISTINCT 工事名称, ユーザー名 FROM 排他制御 WHERE ユーザー名 = ? AND "
                                         "排他区分 NOT IN (%1)").arg(q.join(QStringLiteral(", "))),
                          p);
        for (; !rs->eof(); rs->moveNext())
            databases.push_back(rs->value(0).toDisplayText());
    }
    for (const QString& name : databases) {
        try {
            clearProject(*openDb(s, name), login);
        } catch (const Error& e) {
            // A database that is no longer there (the project was renamed,
            // moved or deleted since) holds no record locks: its rows go
            // with the others. One that is there but cannot be opened stops.
            if (e.number() == platform::err::CannotOpen && databaseGone(s, name))
                continue;
            if (e.number() == platform::err::CannotOpen)
                throw ProjectUnreadable(e.number(), QStringLiteral("物件｢") + name + QStringLiteral("｣の情報を取得できません。"));
            throw;
        }
    }
    if (w_flg == ClearFrom::SignIn)
        c.execute(QStringLiteral("UPDATE ログイン SET 使用状況 = '' WHERE ユーザー名 = ?"), {Value(login)});
    c.execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = ?"), {Value(login)});
    openNameMaster(s)->execute(
        QStringLiteral("UPDATE %1 SET LOGIN材料 = '', LOGIN規格 = '' WHERE LOGIN材料 = ? OR LOGIN規格 = ?")
            .arg(meisho::tableName(meisho::NameTable::Kamoku)),
        {Value(login), Value(login)});
}

} // namespace

QStringList Logins(app::AppState& s, const QString& actor)
{
    const bool all = app::rights::grants(s, app::rights::Need::Master);
    QStringList r;
    if (all)
        r << kAll;
    auto rs = s.cnSystem->query(QStringLiteral("SELECT ユーザー名 FROM ログイン ORDER BY ユーザー名"));
    for (; !rs->eof(); rs->moveNext()) {
        const QString name = rs->value(0).toDisplayText();
        if (all || app::sameLogin(name, actor))
            r << name;
    }
    return r;
}

bool MayClear(const app::AppState& s, const QString& selection, const QString& actor)
{
    if (selection != kAll && app::sameLogin(selection, actor))
        return true;
    return app::rights::grants(s, app::rights::Need::Master);
}

bool ClearHaita(app::AppState& s, const QString& selection, ClearFrom w_flg, const QString& actor)
{
    if (!MayClear(s, selection, actor)) {
        platform::msgBox(app::rights::refusalText(actor, s.kihonJohoOpt, app::rights::Need::Master), mb::Critical);
        return false;
    }
    if (selection == kAll) {
        try {
            clearAll(s, w_flg, actor);
        } catch (const Error& e) {
            platform::msgBox(e.description(), mb::Critical);
        }
        return true;
    }
    try {
        clearLogin(s, selection, w_flg);
    } catch (const ProjectUnreadable& e) {
        platform::msgBox(e.description() + QStringLiteral("\n") + kAdvice, mb::Critical);
    } catch (const Error&) {
        platform::msgBox(QStringLiteral("｢") + selection + QStringLiteral("｣の排他情報ｸﾘｱに失敗しました。\n") + kAdvice,
                         mb::Critical);
    }
    return true;
}

} // namespace dlg_ExclusiveClear_logic
