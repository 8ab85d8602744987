#include "app/locks.h"
#include "app/project_masters.h"
#include "app/name_kinds.h"

#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <vector>

using app::codeText;
using app::LockKind;
using app::LockResult;
using platform::Error;
using platform::Value;
using platform::db::Connection;
using platform::db::Params;
namespace mb = platform::mb;

namespace {

const QString kTable = QStringLiteral("排他制御");
const QString kTitle = QStringLiteral("排他制御");
const QString kSysFileBusy = QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。");

struct LockRow {
    QString user;
    QString db;
    QString code;
};

Connection& sys(app::AppState& s)
{
    if (!s.cnSystem)
        throw Error(platform::err::CannotOpen, QStringLiteral("サインイン接続が開いていません。"), kTitle);
    return *s.cnSystem;
}

using app::sameLogin;

QString placeholders(qsizetype n)
{
    QStringList q;
    for (qsizetype i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

void append(Params& p, const QStringList& values)
{
    for (const QString& v : values)
        p.emplace_back(v);
}

LockResult result(bool busy) { return busy ? LockResult::Busy : LockResult::Free; }

// Rows of the lock table matching `where`, oldest first.
std::vector<LockRow> readRows(Connection& c, const QString& where, const Params& params, int limit = 0)
{
    const QString top = limit > 0 ? QStringLiteral("TOP %1 ").arg(limit) : QString();
    auto rs = c.query(QStringLiteral("SELECT %1ユーザー名, 工事名称, 排他区分 FROM 排他制御 WHERE %2 ORDER BY 登録順")
                          .arg(top, where),
                      params);
    std::vector<LockRow> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText()});
    return rows;
}

std::vector<LockRow> rowsOn(Connection& c, const QString& db)
{
    return readRows(c, QStringLiteral("工事名称 = ?"), {Value(db)});
}

void insertRow(app::AppState& s, const QString& db, const QString& code)
{
    sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                   {Value(s.loginName), Value(db), Value(code)});
}

// The login's rows of `code` on each of `dbs`, in their order.
void insertRows(app::AppState& s, const QStringList& dbs, const QString& code)
{
    std::vector<std::vector<Value>> rows;
    rows.reserve(static_cast<size_t>(dbs.size()));
    for (const QString& db : dbs)
        rows.push_back({Value(s.loginName), Value(db), Value(code)});
    sys(s).bulkInsert(kTable, {QStringLiteral("ユーザー名"), QStringLiteral("工事名称"), QStringLiteral("排他区分")}, rows);
}

void failureBox(const QString& description)
{
    platform::msgBox(description, mb::Critical, kTitle);
}

void warn(const QString& text)
{
    platform::msgBox(text, mb::Exclamation, QStringLiteral("確認"));
}

// Runs `f` as one step against the other workstations' takes: in a
// transaction that holds the lock table's update lock (or inside the
// caller's transaction). Rolled back when `f` throws.
template <class F>
auto serialised(app::AppState& s, F f) -> decltype(f())
{
    return platform::db::inLockedTransaction(sys(s), kTable, f);
}

// Runs `f`; a database error shows the failure box and gives `onError`.
template <class F, class R>
R guarded(F f, R onError)
{
    try {
        return f();
    } catch (const Error& e) {
        failureBox(e.description());
    } catch (const std::exception& e) {
        failureBox(QString::fromLocal8Bit(e.what()));
    }
    return onError;
}

template <class F>
void guardedVoid(F f)
{
    guarded([&] { f(); return true; }, false);
}

// The outcome of a take decided inside the serialised step: taken, or busy
// with the holder to name.
struct Take {
    bool busy = false;
    QString holder;
    bool held = false; // free, but the caller holds it already: nothing written
};

LockResult finishTake(app::AppState& s, const Take& t)
{
    if (t.busy)
        s.haitaUser = t.holder;
    return result(t.busy);
}

// A take decided by `decide` from the rows on db.
// A refusal by another holder names it in s.haitaUser; one for a failure
// (its box shown) leaves that empty.
template <class D>
LockResult take(app::AppState& s, LockKind kind, const QString& db, D decide)
{
    const QString code = codeText(kind);
    bool failed = true;
    const LockResult refused = guarded(
        [&] {
            const Take t = serialised(s, [&] {
                const Take t = decide(rowsOn(sys(s), db));
                if (!t.busy && !t.held)
                    insertRow(s, db, code);
                return t;
            });
            failed = false;
            return finishTake(s, t);
        },
        LockResult::Busy);
    if (failed)
        s.haitaUser.clear();
    return refused;
}

void deleteRows(app::AppState& s, const QString& where, Params params)
{
    params.insert(params.begin(), Value(s.loginName));
    sys(s).execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = ? AND ") + where, params);
}

} // namespace

namespace mdlChgSQL {

QString SysFileName(bool workFile) { return workFile ? kSysWorkFile : kSysFile; }

QString HaitaMessage(const QString& holder)
{
    return QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。");
}

LockResult HaitaLock(AppState& s, LockKind kind, const QString& db)
{
    return take(s, kind, db, [](const std::vector<LockRow>& rows) {
        return rows.empty() ? Take{} : Take{true, rows.front().user};
    });
}

LockResult HaitaLockKbn(AppState& s, LockKind kind, const QString& db)
{
    const QString kbn = codeText(kind);
    return take(s, kind, db, [&](const std::vector<LockRow>& rows) {
        for (const LockRow& r : rows) {
            if (r.code != kbn)
                continue;
            if (sameLogin(r.user, s.loginName))
                return Take{false, QString(), true};
            return Take{true, r.user};
        }
        return Take{};
    });
}

static Take soloHolder(const std::vector<LockRow>& rows, const QString& login)
{
    if (rows.size() < 2)
        return Take{};
    return Take{true, sameLogin(rows[0].user, login) ? rows[1].user : rows[0].user};
}

LockResult HaitaLockSolo(AppState& s, LockKind kind, const QString& db)
{
    return take(s, kind, db, [&](const std::vector<LockRow>& rows) { return soloHolder(rows, s.loginName); });
}

LockResult HaitaLockSolo2(AppState& s, LockKind kind, const QString& db) { return HaitaLockSolo(s, kind, db); }

LockResult HaitaLockKamSum(AppState& s, LockKind kind, const QString& db)
{
    return take(s, kind, db, [&](const std::vector<LockRow>& rows) {
        if (rows.size() < 2)
            return Take{};
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].code == codeText(LockKind::Shiyochu) || rows[i].code == codeText(LockKind::KamSum))
                continue;
            if (!sameLogin(rows[i].user, s.loginName))
                return Take{true, rows[i].user};
            return Take{true, i + 1 < rows.size() ? rows[i + 1].user : rows[i].user};
        }
        return Take{};
    });
}

void HaitaUseAdd(AppState& s, const QString& db)
{
    guardedVoid([&] { insertRow(s, db, codeText(LockKind::Shiyochu)); });
}

LockResult HaitaUseAddIfFree(AppState& s, const QString& projectDb)
{
    const int r = guarded(
        [&] {
            return serialised(s, [&] {
                if (!rowsOn(sys(s), projectDb).empty())
                    return 0;
                insertRow(s, projectDb, codeText(LockKind::Shiyochu));
                return 1;
            });
        },
        -1);
    if (r == 0)
        warn(kSysFileBusy);
    return result(r != 1);
}

LockResult SysFileLock(AppState& s, bool workFile)
{
    const QString name = SysFileName(workFile);
    const Take t = serialised(s, [&] {
        const std::vector<LockRow> rows = rowsOn(sys(s), name);
        if (!rows.empty())
            return Take{true, rows.front().user};
        insertRow(s, name, codeText(LockKind::Shiyochu));
        return Take{};
    });
    return finishTake(s, t);
}

LockResult HaitaChkOther(AppState& s, LockKind kind, const QString& db)
{
    return guarded(
        [&] {
            const auto rows = readRows(sys(s), QStringLiteral("工事名称 = ? AND 排他区分 <> ? AND 排他区分 <> '99' AND ユーザー名 <> ?"),
                                       {Value(db), Value(codeText(kind)), Value(s.loginName)}, 1);
            if (rows.empty())
                return LockResult::Free;
            s.haitaUser = rows.front().user;
            return LockResult::Busy;
        },
        LockResult::Busy);
}

LockResult SysFileChk(AppState& s, bool workFile)
{
    const auto rows = readRows(sys(s), QStringLiteral("工事名称 = ? AND 排他区分 = '99'"), {Value(SysFileName(workFile))}, 1);
    if (rows.empty())
        return LockResult::Free;
    s.haitaUser = rows.front().user;
    return LockResult::Busy;
}

LockResult ChkKamSumFree(AppState& s, const QString& projectDb)
{
    const auto rows = readRows(sys(s), QStringLiteral("排他区分 = '28' AND 工事名称 = ?"), {Value(projectDb)}, 1);
    if (rows.empty())
        return LockResult::Free;
    s.haitaUser = rows.front().user;
    return LockResult::Busy;
}

std::optional<LockKind> GetSumHaitaKbn(AppState& s, const QString& projectDb)
{
    const auto rows = readRows(sys(s), QStringLiteral("工事名称 = ? AND 排他区分 IN ('28', '27', '58')"),
                               {Value(projectDb)}, 1);
    if (rows.empty())
        return std::nullopt;
    return app::lockKindOf(rows.front().code);
}

LockResult chkHaitaAry(AppState& s, const QString& projectDb, const QList<LockKind>& kinds, std::optional<LockKind>& heldKind)
{
    if (kinds.isEmpty())
        return LockResult::Free;
    try {
        Params p{Value(projectDb)};
        append(p, app::codeTexts(kinds));
        const auto rows = readRows(sys(s), QStringLiteral("工事名称 = ? AND 排他区分 IN (%1)").arg(placeholders(kinds.size())), p, 1);
        if (rows.empty())
            return LockResult::Free;
        s.haitaUser = rows.front().user;
        heldKind = app::lockKindOf(rows.front().code);
        return LockResult::Busy;
    } catch (const Error& e) {
        platform::msgBox(QStringLiteral("chkHaitaAry : ") + e.description(), mb::Critical);
        return LockResult::Busy;
    }
}

LockResult chkHaitaD1D9(AppState& s, const QString& projectDb, const QList<LockKind>& kinds)
{
    if (kinds.isEmpty())
        return LockResult::Free;
    try {
        Params p{Value(projectDb)};
        append(p, app::codeTexts(kinds));
        const Value n = sys(s).scalar(
            QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 工事名称 = ? AND 排他区分 IN (%1)").arg(placeholders(kinds.size())), p);
        return result(!(n.isEmpty() || n.isNull() || n.toInt() == 0));
    } catch (const Error& e) {
        platform::msgBox(QStringLiteral("chkHaitaD1D9 : ") + e.description(), mb::Critical);
        return LockResult::Busy;
    }
}

void HaitaUnlock(AppState& s, LockKind kind, const QString& db)
{
    guardedVoid([&] { deleteRows(s, QStringLiteral("工事名称 = ? AND 排他区分 = ?"), {Value(db), Value(codeText(kind))}); });
}

void HaitaUnlock2(AppState& s, LockKind kind, const QString& db) { HaitaUnlock(s, kind, db); }

void HaitaUnlockKbn(AppState& s, LockKind kind, const QString& db)
{
    if (db.isEmpty())
        deleteRows(s, QStringLiteral("排他区分 = ?"), {Value(codeText(kind))});
    else
        deleteRows(s, QStringLiteral("排他区分 = ? AND 工事名称 = ?"), {Value(codeText(kind)), Value(db)});
}

void HaitaUnlock35(AppState& s)
{
    guardedVoid([&] { deleteRows(s, QStringLiteral("排他区分 = '35'"), {}); });
}

void HaitaUnlock90(AppState& s, const QString& sourceDb, const QString& projectDb)
{
    deleteRows(s, QStringLiteral("排他区分 = '90' AND 工事名称 = ?"), {Value(sourceDb)});
    deleteRows(s, QStringLiteral("排他区分 = '90' AND 工事名称 = ?"), {Value(projectDb)});
}

void HaitaUnlock91(AppState& s, const QString& projectDb)
{
    deleteRows(s, QStringLiteral("排他区分 = '91' AND 工事名称 = ?"), {Value(projectDb)});
}

void HaitaUseDel(AppState& s, const QString& db)
{
    guardedVoid([&] { deleteRows(s, QStringLiteral("工事名称 = ? AND 排他区分 = '99'"), {Value(db)}); });
}

void HaitaUseDelAll(AppState& s)
{
    guardedVoid([&] { deleteRows(s, QStringLiteral("排他区分 = '99'"), {}); });
}

void SysFileUnlock(AppState& s, bool workFile)
{
    deleteRows(s, QStringLiteral("工事名称 = ? AND 排他区分 = '99'"), {Value(SysFileName(workFile))});
}

int HaitaKbnChange(AppState& s, const QString& projectDb, LockKind oldKind, LockKind newKind)
{
    const Take t = serialised(s, [&] {
        const auto rows = rowsOn(sys(s), projectDb);
        if (rows.size() >= 2)
            return Take{true, rows.front().user};
        const long long n = sys(s).execute(
            QStringLiteral("UPDATE 排他制御 SET 排他区分 = ? WHERE ユーザー名 = ? AND 工事名称 = ? AND 排他区分 = ?"),
            {Value(codeText(newKind)), Value(s.loginName), Value(projectDb), Value(codeText(oldKind))});
        return Take{false, n > 0 ? QStringLiteral("1") : QString()};
    });
    if (t.busy) {
        s.haitaUser = t.holder;
        warn(HaitaMessage(t.holder));
        return 0;
    }
    return t.holder.isEmpty() ? 0 : 1;
}

void HaitaKamSumUpd(AppState& s, const QString& projectDb, bool release)
{
    Edit_C1S2::upd_HaitaLock(s, projectDb, LockKind::KamSum, release);
}

// ---- project open ----

namespace {

const QList<LockKind> kOpenRefusing{
    LockKind::Keisan,       LockKind::ChohyoGamen,    LockKind::Insatu,         LockKind::Fukusha,
    LockKind::Sakujo,       LockKind::FddHozon,       LockKind::FddYomikomi,    LockKind::NamaeHenko,
    LockKind::OcrNyuryoku,  LockKind::V1BukkenHenkan, LockKind::V2BukkenHenkan, LockKind::V1MstHenkan,
    LockKind::V2MstHenkan,  LockKind::BuiSum,         LockKind::SinkiShufuku,   LockKind::TrelvanOut,
    LockKind::CsvOut,       LockKind::Dokkingu,       LockKind::FolderIdo,      LockKind::KdTategu};
const QList<LockKind> kMasterRefusing{LockKind::Fukusha,     LockKind::Sakujo,     LockKind::FddHozon,   LockKind::FddYomikomi,
                                      LockKind::NamaeHenko,  LockKind::V1MstHenkan, LockKind::V2MstHenkan};

// The project's master choice from its option row; a single blank each
// when the row is missing.
app::MasterChoice readProjectMasters(AppState& s, const QString& projectDb)
{
    if (!s.openDatabase)
        throw Error(platform::err::CannotOpen, QStringLiteral("物件データベースを開けません。"), kTitle);
    auto c = s.openDatabase(projectDb);
    return app::ReadBukkenMstConn(*c);
}

LockResult openLock(AppState& s, const QString& projectDb, bool withKamSum, app::MasterChoice* read)
{
    QList<LockKind> kinds = kOpenRefusing;
    app::MasterChoice masters;
    if (withKamSum)
        kinds << LockKind::KamSum;
    const QStringList refusing = app::codeTexts(kinds);
    try {
        const Take t = serialised(s, [&] {
            Connection& c = sys(s);
            Params p{Value(projectDb)};
            append(p, refusing);
            auto rows = readRows(c, QStringLiteral("工事名称 = ? AND 排他区分 IN (%1)").arg(placeholders(refusing.size())), p, 1);
            if (!rows.empty())
                return Take{true, rows.front().user};

            masters = readProjectMasters(s, projectDb);
            const QStringList checked{QStringLiteral("Q80_科目設定"), QStringLiteral("Q80_構造ﾏｽﾀｰ"),
                                      QStringLiteral("Q80_単位ﾏｽﾀｰ"), QStringLiteral("Q80_用途ﾏｽﾀｰ"),
                                      masters.meishoMst, masters.siageList};
            Params mp;
            append(mp, checked);
            append(mp, app::codeTexts(kMasterRefusing));
            rows = readRows(c, QStringLiteral("工事名称 IN (%1) AND 排他区分 IN (%2)")
                                   .arg(placeholders(checked.size()), placeholders(kMasterRefusing.size())),
                            mp, 1);
            if (!rows.empty())
                return Take{true, rows.front().user};

            // In-use rows: a failing one fails the whole open, so that no
            // project is opened without the marks that guard it. All in one
            // statement (a server takes them in one round trip), in order.
            insertRows(s, mdlChgSQL::OpenLockDatabases(projectDb, masters), codeText(LockKind::Shiyochu));
            return Take{};
        });
        if (t.busy) {
            s.haitaUser = t.holder;
            warn(HaitaMessage(t.holder));
            return LockResult::Busy;
        }
        if (read)
            *read = masters;
        return LockResult::Free;
    } catch (const Error& e) {
        failureBox(e.description());
    } catch (const std::exception& e) {
        failureBox(QString::fromLocal8Bit(e.what()));
    }
    return LockResult::Busy;
}

} // namespace

QStringList OpenLockDatabases(const QString& projectDb, const app::MasterChoice& masters)
{
    return {QStringLiteral("Q80_科目設定"), QStringLiteral("Q80_構造ﾏｽﾀｰ"), QStringLiteral("Q80_単位ﾏｽﾀｰ"),
            QStringLiteral("Q80_用途ﾏｽﾀｰ"),  masters.meishoMst,           masters.siageList,
            QStringLiteral("Q80_姿図ﾏｽﾀｰ"), QStringLiteral("Q80_建具ﾏｽﾀｰ"), projectDb};
}

void HaitaReleaseProject(AppState& s, const QString& projectDb, const QStringList& openLockDbs)
{
    QStringList masters;
    for (const QString& db : openLockDbs)
        if (db != projectDb && !masters.contains(db))
            masters << db;
    Params p{Value(projectDb)};
    QString where = QStringLiteral("(工事名称 = ?");
    if (!masters.isEmpty()) {
        where += QStringLiteral(" OR (排他区分 = '99' AND 工事名称 IN (%1))").arg(placeholders(masters.size()));
        append(p, masters);
    }
    where += QLatin1Char(')');
    guardedVoid([&] { deleteRows(s, where, p); });
}

LockResult BukkenOpenLock(AppState& s, const QString& projectDb, app::MasterChoice* masters)
{
    return openLock(s, projectDb, false, masters);
}
LockResult BukkenOpenLock2(AppState& s, const QString& projectDb, app::MasterChoice* masters)
{
    return openLock(s, projectDb, true, masters);
}

} // namespace mdlChgSQL

namespace Edit_C1S2 {

// Inside the serialised step: the login's row of code on the project, added
// unless the login holds it already.
static void addUnlessHeld(AppState& s, const QString& projectDb, LockKind kind)
{
    const QString kbn = codeText(kind);
    const auto own = readRows(sys(s), QStringLiteral("ユーザー名 = ? AND 工事名称 = ? AND 排他区分 = ?"),
                              {Value(s.loginName), Value(projectDb), Value(kbn)}, 1);
    if (own.empty())
        insertRow(s, projectDb, kbn);
}

void upd_HaitaLock(AppState& s, const QString& projectDb, LockKind kind, bool release)
{
    const QString kbn = codeText(kind);
    if (release) {
        deleteRows(s, QStringLiteral("排他区分 = ? AND 工事名称 = ?"), {Value(kbn), Value(projectDb)});
        return;
    }
    serialised(s, [&] {
        addUnlessHeld(s, projectDb, kind);
        return true;
    });
}

// The lock rows of `kind` on the project that refuse the login (with
// `leaveOwnOut` those of other logins only), their values added to `p`.
static QString refusingRows(AppState& s, const QString& projectDb, LockKind kind, bool leaveOwnOut, Params& p)
{
    QString where = QStringLiteral("排他区分 = ? AND 工事名称 = ?");
    p.insert(p.end(), {Value(codeText(kind)), Value(projectDb)});
    if (leaveOwnOut) {
        where += QStringLiteral(" AND ユーザー名 <> ?");
        p.emplace_back(s.loginName);
    }
    return where;
}

static bool leavesOwnOut(LockKind kind) { return kind == LockKind::TateguHiroi; }

static LockResult chkFree(AppState& s, const QString& projectDb, LockKind kind, bool leaveOwnOut)
{
    Params p;
    const QString where = refusingRows(s, projectDb, kind, leaveOwnOut, p);
    const auto rows = readRows(sys(s), where, p, 1);
    if (rows.empty())
        return LockResult::Free;
    s.haitaUser = rows.front().user;
    return LockResult::Busy;
}

LockResult chk_HaitaLock(AppState& s, const QString& projectDb, LockKind kind)
{
    return chkFree(s, projectDb, kind, leavesOwnOut(kind));
}

LockResult chk_HaitaLockType(AppState& s, const QString& projectDb, LockKind kind)
{
    return chkFree(s, projectDb, kind, kind == LockKind::TypeTateguHiroi);
}

LockResult take_HaitaLock(AppState& s, const QString& projectDb, LockKind kind)
{
    // The test and the take as one statement: the login's row goes in when
    // no row refuses it (those chk_HaitaLock reads) and the login holds none
    // yet; only when nothing went in is the lock read again, for the holder
    // to name or to find it held by the login already.
    const QString kbn = codeText(kind);
    Params p{Value(s.loginName), Value(projectDb), Value(kbn)};
    const QString refusing = refusingRows(s, projectDb, kind, leavesOwnOut(kind), p);
    p.insert(p.end(), {Value(s.loginName), Value(projectDb), Value(kbn)});
    return serialised(s, [&] {
        if (sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) SELECT ?, ?, ? WHERE NOT EXISTS (SELECT 1 FROM 排他制御 WHERE ") +
                               refusing +
                               QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM 排他制御 WHERE ユーザー名 = ? AND 工事名称 = ? AND 排他区分 = ?)"),
                           p) == 1)
            return LockResult::Free;
        return chk_HaitaLock(s, projectDb, kind);
    });
}

} // namespace Edit_C1S2

// ---- lock groups ----

namespace mdlChgSQL {

LockKind LockGroupCode(LockGroup group) { return group == LockGroup::NameMaster ? LockKind::MeishoMst : LockKind::TsuikaMeisho; }

QList<int> LockGroupConflicts(LockGroup group, int table)
{
    switch (table) {
    case 1:
    case 3: return {1, 3, 8, 9};
    case 8:
    case 9: return {1, 3};
    default: break;
    }
    if (group == LockGroup::NameMaster) {
        switch (table) {
        case 11: return {11, 13};
        case 12: return {12, 13};
        case 13: return {11, 12, 13};
        default: break;
        }
    }
    return {table};
}

LockResult LockGroupTake(AppState& s, LockGroup group, int table, const QString& db)
{
    const QString code = codeText(LockGroupCode(group));
    return guarded(
        [&] {
            const Take t = serialised(s, [&] {
                Params p{Value(code), Value(db)};
                QStringList tables;
                for (int n : LockGroupConflicts(group, table))
                    tables << QString::number(n);
                append(p, tables);
                const auto rows = readRows(sys(s), QStringLiteral("排他区分 = ? AND 工事名称 = ? AND テーブルコード IN (%1)")
                                                       .arg(placeholders(tables.size())),
                                           p, 1);
                if (!rows.empty())
                    return Take{true, rows.front().user};
                sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分, テーブルコード) VALUES (?, ?, ?, ?)"),
                               {Value(s.loginName), Value(db), Value(code), Value(QString::number(table))});
                return Take{};
            });
            return finishTake(s, t);
        },
        LockResult::Busy);
}

void LockGroupRelease(AppState& s, LockGroup group, int table, const QString& db)
{
    guardedVoid([&] {
        deleteRows(s, QStringLiteral("排他区分 = ? AND テーブルコード = ? AND 工事名称 = ?"),
                   {Value(codeText(LockGroupCode(group))), Value(QString::number(table)), Value(db)});
    });
}

LockResult NameMasterWindowTake(AppState& s, const QString& db)
{
    return guarded(
        [&] {
            const Take t = serialised(s, [&] {
                const auto rows = readRows(sys(s), QStringLiteral("工事名称 = ? AND 排他区分 <> '01' AND 排他区分 <> '99' AND ユーザー名 <> ?"),
                                           {Value(db), Value(s.loginName)}, 1);
                if (!rows.empty())
                    return Take{true, rows.front().user};
                insertRow(s, db, codeText(LockKind::MeishoMst));
                return Take{};
            });
            return finishTake(s, t);
        },
        LockResult::Busy);
}

void NameMasterWindowRelease(AppState& s, const QString& db)
{
    guardedVoid([&] {
        deleteRows(s, QStringLiteral("排他区分 = '01' AND テーブルコード IS NULL AND 工事名称 = ?"), {Value(db)});
    });
}

LockResult HaitaLockMst(AppState& s, LockKind kind, const QString& db, bool force)
{
    const QString code = codeText(kind);
    const Take t = serialised(s, [&] {
        QString where = QStringLiteral("排他区分 = ? AND ユーザー名 <> ?");
        Params p{Value(code), Value(s.loginName)};
        if (!db.isEmpty()) {
            where += QStringLiteral(" AND 工事名称 = ?");
            p.emplace_back(db);
        }
        const auto rows = readRows(sys(s), where, p, 1);
        if (!rows.empty() && !force)
            return Take{true, rows.front().user};
        sys(s).execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 排他区分, 工事名称) VALUES (?, ?, ?)"),
                       {Value(s.loginName), Value(code), Value(db)});
        return Take{};
    });
    return finishTake(s, t);
}

} // namespace mdlChgSQL

namespace MDI_data_main_logic {

LockResult HaitaLockKbn(app::AppState& s, LockKind kind, const QString& db)
{
    const QString kbn = codeText(kind);
    return take(s, kind, db, [&](const std::vector<LockRow>& rows) {
        for (const LockRow& r : rows)
            if (r.code == kbn)
                return Take{true, r.user.trimmed()};
        return Take{};
    });
}

} // namespace MDI_data_main_logic

// ---- per-cost-item marks ----

namespace kamoku_marks {

QString column(Mark m) { return m == Mark::Zairyo ? QStringLiteral("LOGIN材料") : QStringLiteral("LOGIN規格"); }

Result take(Connection& c, Mark m, const QString& login, const QString& shumoku, const QString& kamoku)
{
    const QString col = column(m);
    // A mark given up between the update and the read is tried again, so
    // that "busy" always names a login that held it at the read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const long long n = c.execute(QStringLiteral("UPDATE %2 SET %1 = ? WHERE 分類1 = ? AND 分類2 = ? "
                                                     "AND (%1 IS NULL OR %1 = '' OR %1 = ?)")
                                          .arg(col, meisho::tableName(meisho::NameTable::Kamoku)),
                                      {Value(login), Value(shumoku), Value(kamoku), Value(login)});
        if (n > 0)
            return Result{false, QString(), true};
        auto rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE 分類1 = ? AND 分類2 = ?")
                              .arg(col, meisho::tableName(meisho::NameTable::Kamoku)),
                          {Value(shumoku), Value(kamoku)});
        if (rs->eof())
            return Result{};
        const Value v = rs->value(0);
        const QString holder = v.isNull() || v.isEmpty() ? QString() : v.toDisplayText().trimmed();
        if (!holder.isEmpty() && !sameLogin(holder, login))
            return Result{true, holder, false};
    }
    return Result{true, QString(), false};
}

void release(Connection& c, Mark m, const QString& login, const QString& shumoku, const QString& kamoku)
{
    c.execute(QStringLiteral("UPDATE %2 SET %1 = '' WHERE 分類1 = ? AND 分類2 = ? AND %1 = ?")
                  .arg(column(m), meisho::tableName(meisho::NameTable::Kamoku)),
              {Value(shumoku), Value(kamoku), Value(login)});
}

} // namespace kamoku_marks
