/*
 * Projects and masters are written out as .RU2 files in two stages: a writer puts its file into
 * the server's TEMP folder, then deliver copies it to the target. V2DataOut and V2MstOut each take
 * a lock, settle the target with chooseTarget and hand a writer call to writeAndDeliver. A Release
 * object created right after the lock gives it back on every later exit. Database errors arrive as
 * exceptions and are turned into message boxes inside the two runs, except in OutlineChecks, which
 * swallows them because its findings are advice.
 */
#include "projects/v2_output.h"

#include "app/locks.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <functional>

namespace mb = platform::mb;
using platform::db::Connection;

namespace projects {

namespace {

const QString kFailed = QStringLiteral("変換処理に失敗しました。");
const QString kDone = QStringLiteral("変換処理が終了しました。");

// Qt keeps override cursors on a stack, so each set needs its restore. Tying the pair to a scope
// keeps them balanced when a writer throws.
struct Hourglass {
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

// Gives a lock row back when the run ends, whichever way.
struct Release {
    app::AppState& s;
    app::LockKind code;
    // Held by value, so the unlock names the very row that was locked, independent of the caller's
    // string.
    QString database;
    ~Release() { mdlChgSQL::HaitaUnlock(s, code, database); }
};

// The server's TEMP folder, where the writers put their files.
QString stagingFolder(const app::AppState& s) { return localPath(s, kQzFolder + QStringLiteral("TEMP\\")); }

// The target of `name` in `folder`; empty when the name would leave the
// data root (the name dialog lets no separator through, this makes sure).
QString targetOf(const QString& folder, const QString& name)
{
    // For the name "A" in the master folder this gives <data root>/TEV2/MST/A.RU2. An empty answer
    // is turned into the failure message by chooseTarget.
    const QString target = folder + u'/' + name + QStringLiteral(".RU2");
    return platform::paths::insideRoot(platform::paths::dataRoot(), target) ? target : QString();
}

// The staged file copied onto the target under a work name and put in
// place when complete; the staged file is removed (a failed removal is
// passed over). False after the failure's message.
bool deliver(const QString& staged, const QString& target)
{
    const QString work = platform::paths::workFileFor(target, QStringLiteral("copy"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy refuses to overwrite, so a work file left by an earlier run has to go first.
    QFile::remove(work);
    QFile from(staged);
    QString cause;
    if (!from.copy(work)) {
        cause = from.errorString();
    } else {
        // QFile::rename does not replace an existing file either, hence the removal. It comes
        // after the complete copy, so a copy that fails leaves the old target untouched.
        QFile::remove(target);
        QFile done(work);
        if (!done.rename(target))
            cause = done.errorString();
    }
    // Runs after success and failure alike, so another attempt has to start with the writer again.
    QFile::remove(staged);
    if (cause.isEmpty())
        return true;
    QFile::remove(work);
    platform::msgBox(kFailed + QStringLiteral("\r\n") + platform::paths::shown(target) + QStringLiteral("\r\n") + cause, mb::Critical);
    return false;
}

void failedBox(const platform::Error& e) { platform::msgBox(kFailed + QStringLiteral("\r\n") + e.description(), mb::Critical); }

// The file `write` stages (empty: its writer said why) delivered onto the
// target, then the end message.
void writeAndDeliver(const std::function<QString()>& write, const QString& target)
{
    QString staged;
    {
        // The inner scope ends the wait cursor before deliver or the end message can open a box.
        // An empty result skips both, as the writer has already spoken.
        Hourglass wait;
        staged = write();
    }
    if (!staged.isEmpty() && deliver(staged, target))
        platform::msgBox(kDone);
}

} // namespace

// The version word goes directly between "Ｖer" and the following text, so it brings its own
// blanks, as " 2.0 " does.
QString V2ConfirmText(const QString& versionWord)
{
    return QStringLiteral("建具拾いの附属材の数量はすべて面積にセットされます。\r\n\r\nＶer") + versionWord
           + QStringLiteral("に存在しない建具形状パターンを使用した場合、数量が異なる場合があります。\r\n"
                            "変換後は建具形状、寸法を確認してください。");
}

void OutlineChecks(Connection& project, int version)
{
    // The checks only inform: a table an older project lacks is passed over.
    if (version != 40) {
        // Each check has a try block of its own, so a missing column in this one does not keep the
        // second from running.
        try {
            auto rs = project.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ FROM オプションＶ４"));
            if (!rs->eof()) {
                bool numeric = false;
                const int type = textOf(rs->value(0)).trimmed().toInt(&numeric);
                // Blank or non-numeric text sets numeric to false and is passed over without a
                // message.
                if (numeric && (type == 5 || type == 6)) {
                    // The type number shown depends on the output version: stored type 5 is named
                    // 5 for version 2 but 4 for versions 30 and 35, and stored type 6 becomes 5
                    // there.
                    const int shown = version == 2 ? type : type - 1;
                    const QString word = version == 2    ? QStringLiteral("Ver2")
                                         : version == 30 ? QStringLiteral(" Ver3.2")
                                                         : QStringLiteral(" Ver3.5");
                    platform::msgBox(QStringLiteral("概要3の集計ﾀｲﾌﾟが【") + QString::number(shown) + QStringLiteral("】の場合､") + word
                                         + QStringLiteral("形式の建物概要(科目)データ\r\nを作成できません。建物概要(科目)はデータ変換後、入力して下さい。"),
                                     mb::Information);
                }
            }
        } catch (const platform::Error&) {
        }
    }
    try {
        int count = 0;
        // Rows come in serial order and count upwards while their second code is blank; a row with
        // a second code starts a new group at 0. The twentieth blank row in succession raises the
        // message, and the break limits it to one.
        for (auto rs = project.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ2 FROM O_概要３ WHERE LTRIM(COALESCE(集計ｺｰﾄﾞ3, '')) <> '' "
                                                    "ORDER BY 連番"));
             !rs->eof(); rs->moveNext()) {
            if (!textOf(rs->value(0)).trimmed().isEmpty())
                count = 0;
            else
                ++count;
            if (count >= 20) {
                platform::msgBox(QStringLiteral("集計コードが同一科目に２０以上あります。\r\n２０以上の項目はデータ変換後、入力して下さい。"),
                                 mb::Information);
                break;
            }
        }
    } catch (const platform::Error&) {
    }
}

V2MasterLock v2MasterLock(app::AppState& s, int kind)
{
    using K = app::LockKind;
    // The order is that of the kind numbers 0 to 5, so the kind serves as the index. A kind
    // outside that range gets the first code here, but the default branch below answers with an
    // empty database.
    static constexpr K kinds[] = {K::V2MeishoMstOut, K::V2TaniMstOut, K::V2YotoMstOut,
                                  K::V2KozoMstOut,   K::V2SiageListOut, K::V2KamokuSetOut};
    const K code = kind >= 0 && kind < 6 ? kinds[kind] : K::V2MeishoMstOut;
    switch (kind) {
    case 0:
    case 4: {
        // The column holds the name set in the system options. The lock for these two kinds is
        // taken on that database, before the user picks the one to write.
        const QString column = kind == 0 ? QStringLiteral("名称ﾏｽﾀｰ") : QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ");
        return {code, textOf(s.cnSystem->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM オプション"))).trimmed()};
    }
    case 1: return {code, QStringLiteral("Q80_単位ﾏｽﾀｰ")};
    case 2: return {code, QStringLiteral("Q80_用途ﾏｽﾀｰ")};
    case 3: return {code, QStringLiteral("Q80_構造ﾏｽﾀｰ")};
    case 5: return {code, QStringLiteral("Q80_科目設定")};
    default: return {};
    }
}

// The missing-folder message appears on each call, so it belongs after the user has given a name,
// where chooseTarget makes the call.
QString V2TargetFolder(bool master)
{
    const QString folder = platform::paths::fromWindows(master ? QStringLiteral("\\TEV2\\MST\\") : QStringLiteral("\\TEV2\\QZ\\DATA\\"));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QDir::cleanPath(folder);
    const QString root = platform::paths::dataRoot();
    platform::msgBox(platform::paths::shown(folder, true) + QStringLiteral("ﾌｫﾙﾀﾞが存在しないため、変換ﾌｧｲﾙは ")
                     + platform::paths::shown(root, true) + QStringLiteral(" に作成します。"));
    return root;
}

namespace {

// What a No to the overwrite question does: ask for another name, or give up.
enum class Existing { AskAgain, End };

// The name loop: `ask` gives the name (empty: end); the target in the
// folder; an existing file is confirmed, No asking again or ending.
QString chooseTarget(bool master, const std::function<QString()>& ask, Existing onNo)
{
    for (;;) {
        const QString name = ask();
        if (name.isEmpty())
            return {};
        const QString target = targetOf(V2TargetFolder(master), name);
        if (target.isEmpty()) {
            platform::msgBox(kFailed + QStringLiteral("\r\n") + name, mb::Critical);
            return {};
        }
        if (!QFileInfo::exists(target))
            return target;
        if (platform::msgBox(platform::paths::shown(target) + QStringLiteral("は既に存在します。上書きしますか？"),
                             mb::YesNo | mb::Exclamation, QStringLiteral("ファイル名確認"))
            == mb::Yes)
            return target;
        // Needed for the fixed-name masters: their ask function returns the same name every time,
        // so asking again would repeat the overwrite question until Yes.
        if (onNo == Existing::End)
            return {};
    }
}

} // namespace

void V2DataOut(Manager& m, V2Writer& writer, V2Questions& questions)
{
    app::AppState& s = m.state();
    const QString name = m.txtName.trimmed();
    if (name.isEmpty())
        return;
    // The question comes before the lock, so cancelling leaves nothing to give back.
    if (platform::msgBox(V2ConfirmText(QStringLiteral(" 2.0 ")) + QStringLiteral("\r\n\r\n") + writer.formatNotice(),
                         mb::OKCancel | mb::Information, kConfirmTitle)
        != mb::OK)
        return;
    const QString db = databaseOf(name);
    try {
        if (mdlChgSQL::HaitaLock(s, app::LockKind::V2BukkenOut, db) == app::LockResult::Busy) {
            busyBox(s);
            return;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    // Declared outside the try block, so the project connection goes out of scope first and the
    // lock is still held while a failure box is shown.
    Release release{s, app::LockKind::V2BukkenOut, db};
    try {
        auto project = s.openDatabase(db);
        OutlineChecks(*project, 2);
        // Each round proposes the project's own name again, not the name last typed.
        const QString target = chooseTarget(
            false, [&] { return questions.askName(name, NameSubject::Data); }, Existing::AskAgain);
        if (target.isEmpty())
            return;
        writeAndDeliver([&] { return writer.writeProject(*project, db, stagingFolder(s)); }, target);
    } catch (const platform::Error& e) {
        failedBox(e);
    }
}

void V2MstOut(Manager& m, int kind, V2Writer& writer, V2Questions& questions)
{
    // Kinds outside 0 to 5 end here, which keeps the default answer of v2MasterLock from being
    // used as a lock.
    if (kind < 0 || kind > 5)
        return;
    app::AppState& s = m.state();
    V2MasterLock lock;
    try {
        lock = v2MasterLock(s, kind);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, kErrorTitle);
        return;
    }
    if (!TakeMasterLock(m, lock.code, lock.database))
        return;
    Release release{s, lock.code, lock.database};
    const bool picked = kind == 0 || kind == 4;
    // Kinds 0 and 4 write the database chosen in the picker; the others write the one that was
    // locked.
    const QString source = picked ? questions.pickMaster(kind).trimmed() : lock.database;
    if (source.isEmpty())
        return;
    // The four-character prefix is dropped for the file name: "Q80_単位ﾏｽﾀｰ" leads to 単位ﾏｽﾀｰ.RU2.
    // The database is still opened under its full name.
    const QString base = source.startsWith(QStringLiteral("Q80_")) ? source.mid(4) : source;
    const QString target =
        picked ? chooseTarget(
            true,
            [&] { return questions.askName(base, kind == 0 ? NameSubject::NameMaster : NameSubject::FinishList); },
            Existing::AskAgain)
               : chooseTarget(
                   true, [&] { return base; }, Existing::End);
    if (target.isEmpty())
        return;
    // This box has no cancel choice; the way out for the user was the name dialog or the overwrite
    // question.
    platform::msgBox(writer.formatNotice(), mb::Information, kConfirmTitle);
    try {
        auto master = s.openDatabase(source);
        writeAndDeliver([&] { return writer.writeMaster(kind, *master, source, stagingFolder(s)); }, target);
    } catch (const platform::Error& e) {
        failedBox(e);
    }
}

} // namespace projects
