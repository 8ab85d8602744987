/*
 * Decides whether a command of the editing shell may start, and supplies the command names and the
 * file and folder lookups around that. CommandChecks chains small helpers with &&: the master
 * databases must exist, conflicting locks must be free, and some commands also take a lock of
 * their own. The chain stops at the first helper that fails, and the helpers show the refusal
 * boxes themselves. The lock calls leave the holder's name in s.haitaUser, so a refusal has to be
 * shown before the next lock call can replace it.
 */
#include "shell/shell_commands.h"

#include "app/locks.h"
#include "app/project_masters.h"
#include "app/serverconn.h"
#include "common/wildcard.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <iterator>

namespace shell {

QString commandKey(Cmd cmd)
{
    // The position in this list is the numeric value of the Cmd, so the names must stand in the
    // order of the enumeration. The assertion below compares the counts and would not notice two
    // names that were swapped.
    static const char* const names[] = {
        "Gaiyou1", "Gaiyou2", "Gaiyou3", "TateguHiroi", "SiageHyo", "SiageTable", "SiageHiroi", "MokuzaiHiroi", "NameAdd",
        "TypeTategu", "TypeHiroi", "BuiSum", "KamSum", "Keisan", "CalcSum", "CalcKamSum", "Print", "Check", "Saimoku",
        "Loss", "CalJ", "KankyoSet", "OpCdSet", "KamokuSSet", "D9ZSuuInp", "OptOutKEdit", "MemoryMst", "OptErrorList",
        "TateguMst", "TateguAllDelete", "TateguAllReplace", "ShiageCdSearch", "Dokkingu", "KdTategu", "TateguExcel",
        "ErrorList", "FileInfo", "Digitaiza", "DigitaizaIn", "ShiageList", "TaniMst", "YotoMst", "KozoMst", "SiageListMst",
        "TateguHiroiOld"};
    // One name per command: a command added to Cmd must be named here too.
    static_assert(std::size(names) == static_cast<size_t>(kLastCmd) + 1);
    // A negative value becomes a very large index through the cast, so the range test catches it
    // as well and the result is an empty name.
    const auto i = static_cast<size_t>(cmd);
    return i < std::size(names) ? QLatin1String(names[i]) : QString();
}

using platform::Value;
namespace mb = platform::mb;

// `what` is the bare activity, because 中です。 is added here: 編集 gives "「 A 」 が編集中です。" for holder A.
void Refuse(const QString& holder, const QString& what)
{
    platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が") + what + QStringLiteral("中です。"), mb::Exclamation,
                     QStringLiteral("確認"));
}

QString OwnWindowOfLock(app::LockKind kind)
{
    using K = app::LockKind;
    // Several kinds can lead to the same window, as the three of 概要３ do. A kind without an entry
    // gives an empty text, which RefuseHeld takes as having no window to name.
    static const QMap<K, QString> windows{
        {K::SiageHeyaIchiran, "仕上部屋一覧"}, {K::SiageHiroi, "仕上拾い"}, {K::SiageHeyaIchiranOpen, "仕上拾い"},
        {K::SiageList, "仕上表"}, {K::SiageHyo, "仕上一覧表"}, {K::TateguAllReplace, "建具記号一括置換"},
        {K::BuiSum, "部位別集計"}, {K::KamSum, "科目別集計"}, {K::KyotuGaiyo, "概要１"}, {K::KyotuGaiyo2, "概要２"},
        {K::GaiyoKamoku, "概要３"}, {K::GaiyoBubun, "概要３"}, {K::GaiyoType, "概要３"}, {K::TateguIchiran, "建具拾い"},
        {K::TateguHiroi, "建具拾い"}, {K::TateguKigo, "建具記号入力"}, {K::TateguMawariHenko, "建具廻一括変更"},
        {K::TateguMawariNyuryoku, "建具廻一括入力"}, {K::TypeTateguHiroi, "ﾀｲﾌﾟ建具"}, {K::TypeTateguIchiran, "ﾀｲﾌﾟ建具"},
        {K::TypeTateguKigo, "ﾀｲﾌﾟ建具記号入力"}, {K::TypeTateguMawariHenko, "ﾀｲﾌﾟ建具廻一括変更"},
        {K::TypeTateguMawariNyuryoku, "ﾀｲﾌﾟ建具一括入力"}, {K::TypeIchiran, "ﾀｲﾌﾟ拾い"}, {K::TypeHiroi, "ﾀｲﾌﾟ拾い"}};
    return windows.value(kind);
}

// Call this right after a failed lock check, since it reads the holder that the check left in
// s.haitaUser.
void RefuseHeld(const app::AppState& s, app::LockKind kind, const QString& what)
{
    const QString window = OwnWindowOfLock(kind);
    // When the holder is this login itself, naming the user would not help, so the box asks to
    // close the window that holds the lock. Both names are compared without surrounding blanks.
    if (!window.isEmpty() && s.haitaUser.trimmed() == s.loginName.trimmed()) {
        platform::msgBox(QStringLiteral("先に") + window + QStringLiteral("画面を閉じてください"), mb::Exclamation,
                         QStringLiteral("確認"));
        return;
    }
    Refuse(s.haitaUser, what);
}

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kKamSum = QStringLiteral("科目別編集");
const QString kList = QStringLiteral("一覧編集");
const QString kReplace = QStringLiteral("建具記号一括置換 編集");

// An error while asking counts as an absent database, so an unreachable server ends in the
// caller's message about a missing master.
bool databasePresent(app::AppState& s, const QString& server, const QString& database)
{
    try {
        return platform::db::databaseExists(mdlChgSQL::serverDatabaseSettings(s, server, database));
    } catch (const platform::Error&) {
        return false;
    }
}

// Refuses while anyone holds 28.
bool kamSumFree(app::AppState& s, const QString& db)
{
    if (mdlChgSQL::ChkKamSumFree(s, db) == app::LockResult::Free)
        return true;
    RefuseHeld(s, app::LockKind::KamSum, kKamSum);
    return false;
}

// Refuses while anyone holds `kind` (55: other logins only).
bool codeFree(app::AppState& s, const QString& db, app::LockKind kind, const QString& what)
{
    if (Edit_C1S2::chk_HaitaLock(s, db, kind) == app::LockResult::Free)
        return true;
    RefuseHeld(s, kind, what);
    return false;
}

// Refuses while anyone holds one of the kinds, naming what the held kind does.
bool codesFree(app::AppState& s, const QString& db, const QList<std::pair<app::LockKind, QString>>& whatByKind)
{
    QList<app::LockKind> kinds;
    for (const auto& [kind, what] : whatByKind)
        kinds << kind;
    std::optional<app::LockKind> held;
    if (mdlChgSQL::chkHaitaAry(s, db, kinds, held) == app::LockResult::Free)
        return true;
    // Without a reported kind there is nobody to name: the command is still refused, but no box is
    // shown here.
    if (held) {
        // Stands in when the reported kind is not in the caller's list.
        QString what = kEdit;
        for (const auto& [kind, text] : whatByKind)
            if (kind == *held)
                what = text;
        RefuseHeld(s, *held, what);
    }
    return false;
}

// Takes `kind` on the project `db` unless another login holds it.
bool takeKbn(app::AppState& s, const QString& db, app::LockKind code)
{
    if (mdlChgSQL::HaitaLockKbn(s, code, db) == app::LockResult::Free)
        return true;
    Refuse(s.haitaUser, kEdit);
    return false;
}

// Serves the settings commands and goes through MDI_data_main_logic instead of the routine that
// takeKbn uses. As there, success means that the lock is now held.
bool optLock(app::AppState& s, const QString& db, app::LockKind code)
{
    if (MDI_data_main_logic::HaitaLockKbn(s, code, db) == app::LockResult::Free)
        return true;
    Refuse(s.haitaUser, kEdit);
    return false;
}

// Docking and the structural fittings import need the project to themselves.
bool soleUser(app::AppState& s, const QString& db, app::LockKind code)
{
    if (mdlChgSQL::HaitaLockSolo(s, code, db) == app::LockResult::Free)
        return true;
    Refuse(s.haitaUser, kEdit);
    return false;
}

// Turns the 0 of NameMstChk into true. On failure its box has already been shown.
bool masters(app::AppState& s, const QString& db) { return NameMstChk(s, db) == 0; }

} // namespace

// Checks that the name master and the finish list named by the project exist as databases; 0 means
// they passed, 1 that a box named the one to set again. The names are read through `project` when
// it is given, otherwise with the connection settings made for projectDb.
int NameMstChk(app::AppState& s, const QString& projectDb, platform::db::Connection* project)
{
    // Returns 1 so that each failing check can show its box and leave in one statement.
    auto missing = [](const QString& what) {
        platform::msgBox(QStringLiteral("この物件で参照している") + what + QStringLiteral("が見つかりません") + QStringLiteral("\r\n") +
                             QStringLiteral("ｵﾌﾟｼｮﾝのﾏｽﾀｰ環境設定で") + what + QStringLiteral("を再設定してください"),
                         mb::Critical);
        return 1;
    };
    QString meisho, server, list;
    try {
        const QList<int> wanted{11, 17, 15};
        const auto names = project ? app::GetBukkenMstNames(*project, wanted)
                                   : app::GetBukkenMstNames(mdlChgSQL::ConnSettings(s, projectDb), wanted);
        meisho = names.value(11).trimmed();
        server = names.value(17).trimmed();
        list = names.value(15).trimmed();
    } catch (const platform::Error&) {
        // When the names cannot be read at all, the name master is the one reported.
        return missing(QStringLiteral("名称ﾏｽﾀｰ"));
    }
    using platform::textfold::identifierFold;
    // The first four characters decide where the name master is looked for: Q80_ on the login's
    // own server, T30_ and T40_ on the server named by the project. A name with another prefix, or
    // an empty one, is not looked up. Both sides are folded, so the comparison follows the rules
    // for identifiers.
    const QString prefix = identifierFold(meisho.left(4));
    if (prefix == identifierFold(u"Q80_")) {
        if (meisho.isEmpty() || !databasePresent(s, s.serverName, meisho))
            return missing(QStringLiteral("名称ﾏｽﾀｰ"));
    } else if (prefix == identifierFold(u"T30_") || prefix == identifierFold(u"T40_")) {
        // A name master of the estimating program, on the server the option row names.
        const bool local = identifierFold(server) == identifierFold(u"(local)");
        // "(local)" in whatever spelling the fold accepts is passed on in this one form, and a
        // blank server means the login's own.
        const QString on = local ? QStringLiteral("(local)") : (server.isEmpty() ? s.serverName : server);
        if (!databasePresent(s, on, meisho))
            return missing(QStringLiteral("名称ﾏｽﾀｰ"));
    }
    // Unlike the name master, the finish list must have a name, and it is looked for on the
    // login's own server whatever its prefix.
    if (list.isEmpty() || !databasePresent(s, s.serverName, list))
        return missing(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ"));
    return 0;
}

int KdImportVersion()
{
    // The newest version stands first and the first existing folder wins: with both KD90 and KD70
    // present the result is 90. None present gives 0.
    for (const auto& [folder, version] : {std::pair{"\\TEV9\\KD90", 90}, std::pair{"\\TEV8\\KD80", 80},
                                          std::pair{"\\TEV7\\KD70", 70}})
        if (QFileInfo(platform::paths::fromWindows(QLatin1String(folder))).isDir())
            return version;
    return 0;
}

KdImportChoice KdImportChoiceFor(int installedVersion)
{
    // A result of 0 from KdImportVersion lands in the default, which keeps version 90 but pairs it
    // with -1 where an installed 90 has 11.
    switch (installedVersion) {
    case 90: return {90, 11};
    case 80: return {80, 10};
    case 70: return {70, -1};
    default: return {90, -1};
    }
}

KdImportChoice KdImportChoiceNow() { return KdImportChoiceFor(KdImportVersion()); }

bool HasDrawingFiles(const app::AppState& s, const QString& projectName)
{
    // An empty project name would make the path below point to the folder that holds the drawings
    // of all projects.
    if (s.shareRoot.isEmpty() || projectName.isEmpty())
        return false;
    const QString folder = s.shareRoot + QStringLiteral("/TEV8SVQZ/QZ/QZDRW/") + projectName;
    // The project name becomes part of the path, and one with ".." parts could lead out of the
    // share. Such a folder counts as having no drawings.
    if (!platform::paths::insideRoot(s.shareRoot, folder))
        return false;
    // Lists the folder itself without its subfolders. A folder that does not exist gives an empty
    // list and so false.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // Case is ignored, so tevdata01.dat matches too.
    return std::any_of(names.begin(), names.end(),
                       [](const QString& n) { return kyotu::WildcardMatch(n, u"TEVData*.DAT", {.foldCase = true}); });
}

bool RoomRestoreChecks(app::AppState& s, const QString& database)
{
    if (!codeFree(s, database, app::LockKind::SiageHeyaIchiran, kEdit))
        return false;
    try {
        // Asks the lock table directly for marks of 排他区分 17 held by other logins; this login's own
        // marks do not block the restore. With several holders the first by 登録順 is named.
        const Value other = s.cnSystem->scalar(
            QStringLiteral("SELECT TOP 1 ユーザー名 FROM 排他制御 WHERE 工事名称 = ? AND 排他区分 = '17' AND ユーザー名 <> ? ORDER BY 登録順"),
            {Value(database), Value(s.loginName)});
        if (!other.isEmpty()) {
            Refuse(other.toDisplayText().trimmed(), QStringLiteral("仕上拾い編集"));
            return false;
        }
    } catch (const platform::Error& e) {
        // If the lock table cannot be read, the restore is refused, because it is unknown whether
        // somebody is editing.
        platform::msgBox(e.info().description, mb::Critical, QStringLiteral("排他制御"));
        return false;
    }
    return true;
}

// The order within each chain matters, since a helper to the right runs only after those to its
// left have succeeded. A command that needs several things therefore shows the box of the first
// obstacle.
bool CommandChecks(app::AppState& s, const QString& database, Cmd cmd)
{
    using K = app::LockKind;
    const QString& db = database;
    switch (cmd) {
    case Cmd::Gaiyou1:
        return takeKbn(s, db, app::LockKind::KyotuGaiyo) && kamSumFree(s, db);
    case Cmd::Gaiyou2:
        return masters(s, db) && takeKbn(s, db, app::LockKind::KyotuGaiyo2) && kamSumFree(s, db);
    case Cmd::Gaiyou3:
        // The lock is taken last, so a refusal by the checks before it leaves no new lock behind.
        return masters(s, db) &&
               codesFree(s, db,
                         {{K::KamSum, kKamSum}, {K::TypeTateguHiroi, "ﾀｲﾌﾟ建具編集"}, {K::TypeTateguIchiran, kList},
                          {K::TypeTateguKigo, "ﾀｲﾌﾟ建具記号入力"}, {K::TypeTateguMawariHenko, "ﾀｲﾌﾟ建具廻一括変更"},
                          {K::TypeIchiran, "ﾀｲﾌﾟ一覧編集"}, {K::TypeHiroi, "ﾀｲﾌﾟ拾い編集"}}) &&
               takeKbn(s, db, app::LockKind::GaiyoKamoku);
    case Cmd::TateguHiroi:
    case Cmd::TateguHiroiOld:
        return masters(s, db) && codeFree(s, db, app::LockKind::TateguIchiran, kList) && codeFree(s, db, app::LockKind::TateguKigo, "建具記号入力") &&
               codeFree(s, db, app::LockKind::TateguMawariHenko, "建具廻一括変更") && codeFree(s, db, app::LockKind::TateguMawariNyuryoku, "建具廻一括入力") && kamSumFree(s, db);
    case Cmd::SiageHyo: {
        if (!masters(s, db))
            return false;
        // All three are asked; the holder named is the last one found.
        QString holder;
        app::LockKind heldCode = K::SiageList;
        // Each call can replace s.haitaUser, so the name is kept together with its kind. If A
        // holds SiageList and B holds SiageHiroi, the box speaks of B.
        for (const K code : {K::SiageList, K::SiageHeyaIchiranOpen, K::SiageHiroi})
            if (Edit_C1S2::chk_HaitaLock(s, db, code) == app::LockResult::Busy) {
                holder = s.haitaUser;
                heldCode = code;
            }
        if (!holder.isEmpty()) {
            // Put back because RefuseHeld reads the holder from here, and later rounds of the loop
            // may have changed it.
            s.haitaUser = holder;
            RefuseHeld(s, heldCode, kList);
            return false;
        }
        return codeFree(s, db, app::LockKind::TateguAllReplace, kReplace) && kamSumFree(s, db);
    }
    case Cmd::SiageTable:
        return masters(s, db) && codeFree(s, db, app::LockKind::SiageHyo, kList) && codeFree(s, db, app::LockKind::TateguAllReplace, kReplace) && kamSumFree(s, db);
    case Cmd::SiageHiroi:
        return masters(s, db) && codeFree(s, db, app::LockKind::TateguAllReplace, kReplace) && kamSumFree(s, db);
    case Cmd::MokuzaiHiroi:
    case Cmd::NameAdd:
        return masters(s, db) && kamSumFree(s, db);
    case Cmd::TypeTategu:
        return masters(s, db) &&
               codesFree(s, db,
                         {{K::TypeTateguIchiran, kList}, {K::TypeTateguKigo, "ﾀｲﾌﾟ建具記号入力"},
                          {K::TypeTateguMawariHenko, "ﾀｲﾌﾟ建具廻一括変更"}, {K::GaiyoKamoku, "概要３科目別編集"},
                          {K::GaiyoBubun, "概要３部分編集"}, {K::GaiyoType, "概要３ﾀｲﾌﾟ編集"},
                          {K::TypeTateguMawariNyuryoku, "ﾀｲﾌﾟ建具一括入力"}}) &&
               kamSumFree(s, db);
    case Cmd::TypeHiroi:
        // Asks for the masters nowhere in this chain, unlike TypeTategu above.
        return codesFree(s, db,
                         {{K::GaiyoKamoku, "概要３科目別編集"}, {K::GaiyoBubun, "概要３部分編集"},
                          {K::GaiyoType, "概要３ﾀｲﾌﾟ編集"}, {K::TateguAllReplace, kReplace}});
    case Cmd::Saimoku: return optLock(s, db, app::LockKind::SaimokuSet);
    case Cmd::Loss: return optLock(s, db, app::LockKind::MokuzaiLoss);
    case Cmd::CalJ: return masters(s, db) && optLock(s, db, app::LockKind::JokenSet);
    case Cmd::KankyoSet: return optLock(s, db, app::LockKind::MstKankyo);
    // These three commands use the same lock kind, so a holder in one of them counts against the
    // other two.
    case Cmd::OpCdSet:
    case Cmd::D9ZSuuInp:
    case Cmd::OptErrorList: return masters(s, db) && optLock(s, db, app::LockKind::CodeSet);
    case Cmd::KamokuSSet: return masters(s, db) && optLock(s, db, app::LockKind::KamokuSet);
    case Cmd::TateguMst: return optLock(s, db, app::LockKind::TateguKanrenMst);
    case Cmd::TateguAllDelete:
        // Looks at the locks of both fittings screens, the normal and the type one, but takes none
        // itself.
        return codesFree(s, db, {{K::TateguHiroi, "建具編集"}, {K::TypeTateguHiroi, "ﾀｲﾌﾟ建具編集"}}) && kamSumFree(s, db);
    case Cmd::TateguAllReplace:
        return codesFree(s, db, {{K::SiageHiroi, "仕上拾い編集"}, {K::TypeHiroi, "ﾀｲﾌﾟ仕上拾い編集"}});
    case Cmd::Dokkingu: return soleUser(s, db, app::LockKind::Dokkingu);
    case Cmd::KdTategu: return soleUser(s, db, app::LockKind::KdTategu);
    default:
        // Commands without a case start unchecked, so a new command that has preconditions needs
        // its own case above.
        return true;
    }
}

} // namespace shell
