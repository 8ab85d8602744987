#include "projects/compressed_read.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "app/serverconn.h"
#include "common/progress.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/storage_errors.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "projects/file_journal.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "projects/project_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

#include <set>

namespace archives {
namespace {

namespace mb = platform::mb;

const QString kReadDone = QStringLiteral("圧縮ﾌｧｲﾙ読込が終了しました。");
const QString kNotMaster = QStringLiteral("このﾌｧｲﾙはQZﾏｽﾀではありません。");
const QString kNotProject = QStringLiteral("このﾌｧｲﾙはQZﾃﾞｰﾀではありません。");
constexpr app::LockKind kLockRead = app::LockKind::FddYomikomi;
// The run window's caption while an archive is read.
const QString kReadCaption = QStringLiteral("圧縮ﾌｧｲﾙ読込");
constexpr int kProjectNameBytes = 76;
constexpr int kDrawingNameBytes = 36;

QString stamp(const QFileInfo& fi)
{
    return fi.lastModified().toString(QStringLiteral("yyyy/MM/dd  H:mm:ss"));
}

// The data file of `db` in `folder` (found by the width fold, any case of
// its extension); empty when there is none.
QString dataFileIn(const QString& folder, const QString& db)
{
    const QString f = mdlChgSQL::dataFileIn(folder, db);
    return QFileInfo(f).isFile() ? f : QString();
}

// A read's own folder inside the share's TEMP folder.
std::unique_ptr<WorkFolder> ownFolder(const app::AppState& s)
{
    const QString temp = shareWorkFolder(s);
    errno = 0;
    auto d = std::make_unique<WorkFolder>(temp, QStringLiteral("read"));
    if (!d->isValid()) {
        // (a disk that is full or read-only named as such, at the share's folder)
        const int cause = errno;
        Module1::programErrorBox(cause == ENOSPC || cause == EROFS || cause == EIO
                                     ? platform::db::fileError(platform::paths::shown(d->path(), true), cause)
                                     : fileError(d->path(), QStringLiteral("作成できません")));
        return nullptr;
    }
    return d;
}

// The files of an installed database (data file and, when there is one, the
// log file) kept aside while a new one takes its place. What is set aside is
// planned first, so that the read's journal record names it before it moves.
class Replacement {
public:
    Replacement(QString folder, QString keepFolder) : folder_(std::move(folder)), keep_(std::move(keepFolder)) {}

    // The existing files of db and where they go aside: {original, aside}.
    QList<std::pair<QString, QString>> plan(const QString& db) const
    {
        QList<std::pair<QString, QString>> out;
        for (const QString& ext : {QStringLiteral(".MDF"), QStringLiteral(".ldf")}) {
            const QString f = ext == QLatin1String(".MDF") ? dataFileIn(folder_, db) : findFileNoCase(folder_, db + ext);
            if (!f.isEmpty())
                out.append({f, keep_ + QFileInfo(f).fileName()});
        }
        return out;
    }
    // Moves the planned files aside. False when they cannot be moved.
    bool keepOld(const QList<std::pair<QString, QString>>& planned)
    {
        QDir().mkpath(keep_);
        for (const auto& [original, aside] : planned) {
            if (!QFile::rename(original, aside))
                return false;
            moved_.append({original, aside});
        }
        return true;
    }
    // Copies the new files in; throws fileError.
    void putNew(const QStringList& files)
    {
        for (const QString& f : files) {
            const QString to = folder_ + QFileInfo(f).fileName();
            added_.append(to);
            copyReplacing(f, to);
        }
    }
    // Removes the new files and puts the old ones back.
    void undo()
    {
        for (const QString& f : std::as_const(added_))
            QFile::remove(f);
        added_.clear();
        for (const auto& [place, aside] : std::as_const(moved_))
            if (!QFile::rename(aside, place))
                copyBack(aside, place);
        moved_.clear();
    }
    bool hadOld() const { return !moved_.isEmpty(); }

private:
    static void copyBack(const QString& from, const QString& to)
    {
        try {
            copyReplacing(from, to);
        } catch (const platform::Error&) {
        }
    }
    QString folder_;
    QString keep_;
    QStringList added_;
    QList<std::pair<QString, QString>> moved_;
};

// The journal record of a read: the database, its data file when the read is
// done, the read's own folder (the old files are set aside inside it).
projects::FileIntent readIntent(const app::AppState& s, const QString& db, const QString& kind, const QString& target,
                                const QString& own, const QString& name)
{
    projects::FileIntent intent = projects::MakeIntent(projects::kOpRead, db, name, target, kind);
    intent.work = QDir::cleanPath(own);
    intent.folder = s.bukkenFolder;
    intent.date = QDate::currentDate();
    return intent;
}

// What the record of a read over a database that is there names before
// anything changes: the files set aside and, where the database is set
// aside on its server, its aside name.
void setAsideIn(ArchiveHost& host, projects::FileIntent& intent, const Replacement& r)
{
    intent.asides = r.plan(intent.database);
    if (host.setsAsideOnServer(intent.database))
        intent.asideDatabase = projects::AsideDatabaseName(intent.database, intent.work);
}

// The database that was there attached again after its files are back
// (r.undo()): set aside on its server, it takes its name again first. True
// for failure; a database that cannot take its name again leaves the
// read's record to the next start's recovery.
bool attachOld(ArchiveHost& host, projects::JournalEntry& entry, const QString& db, const QString& kind)
{
    const QString& aside = entry.intent().asideDatabase;
    if (!aside.isEmpty() && host.takeBack(db, aside)) {
        entry.leave();
        return true;
    }
    return host.attach(db, kind);
}

// Sets the database that is there aside, detached into its data file or,
// where the record names an aside name, set aside on its server, and moves
// its files aside (the record names them from its start); false after the
// message (everything put back).
bool setOldAside(ArchiveHost& host, projects::JournalEntry& entry, Replacement& r, const QString& db, const QString& kind)
{
    const QString& aside = entry.intent().asideDatabase;
    if (aside.isEmpty() ? host.detach(db, kind) : host.setAside(db, aside, kind)) {
        // Whatever of the setting aside was done is undone (a failed detach
        // leaves the database attached).
        if (!aside.isEmpty())
            attachOld(host, entry, db, kind);
        Module1::box(kMsgBadDatabase, mb::Exclamation, kTitleConfirm);
        return false;
    }
    try {
        entry.reach(1);
    } catch (const platform::Error&) {
        attachOld(host, entry, db, kind);
        Module1::box(kMsgStartOver, mb::Exclamation, kTitleConfirm);
        return false;
    }
    if (!r.keepOld(entry.intent().asides)) {
        r.undo();
        attachOld(host, entry, db, kind);
        Module1::box(kMsgStartOver, mb::Exclamation, kTitleConfirm);
        return false;
    }
    projects::JournalCheckpoint(projects::kOpRead);
    return true;
}

// Joins and extracts an archive into `own`: the extracted files' folder, or
// empty after the message (kMsgStartOver with `icon`).
bool joinAndExtract(ArchiveHost& host, const QString& firstPiece, const QString& code, const QString& own, int missingIcon, int icon,
                    QString* joined)
{
    // (a failure whose cause was told gets no second message)
    bool told = false;
    if (lzhpieces::File_Joint(firstPiece, own, code, missingIcon, &told) == -1) {
        if (!told)
            Module1::box(kMsgStartOver, icon);
        return false;
    }
    *joined = own + lzhpieces::MinusPathFile(firstPiece).chopped(4) + QStringLiteral(".lzh");
    if (Module1::LzhExtract(host.owner(), QStringLiteral("e"), *joined, own + QStringLiteral("x/"), &told, firstPiece)) {
        if (!told)
            Module1::box(kMsgStartOver, icon);
        return false;
    }
    return true;
}

// Copies the new database files in (old ones kept aside by `r`) and
// attaches: true when installed (an old database set aside on its server is
// dropped then). On failure everything is put back (and the old database
// attached again) after the message.
bool install(ArchiveHost& host, projects::JournalEntry& entry, Replacement& r, const QStringList& files, const QString& db,
             const QString& kind)
{
    try {
        entry.reach(2);
        r.putNew(files);
        projects::JournalCheckpoint(projects::kOpRead);
    } catch (const platform::Error& e) {
        const bool hadOld = r.hadOld();
        r.undo();
        if (hadOld && attachOld(host, entry, db, kind))
            Module1::box(kMsgBadDatabase, mb::Exclamation, kTitleConfirm);
        else
            Module1::programErrorBox(e);
        return false;
    }
    if (!host.attach(db, kind)) {
        if (const QString& aside = entry.intent().asideDatabase; !aside.isEmpty()) {
            projects::JournalCheckpoint(projects::kOpRead);
            host.dropAside(aside);
        }
        return true;
    }
    const bool hadOld = r.hadOld();
    r.undo();
    // With the old files back and attached, what was there is intact.
    if (hadOld && !attachOld(host, entry, db, kind))
        Module1::box(kMsgStartOver, mb::Exclamation, kTitleConfirm);
    else
        Module1::box(kMsgBadDatabase, mb::Exclamation, kTitleConfirm);
    return false;
}

// The database files extracted into `x`: the data file and its log file when present.
QStringList extractedFiles(const QString& x, const QString& mdfName, const QString& db)
{
    QStringList files{x + mdfName};
    const QString ldf = findFileNoCase(x, db + QStringLiteral(".ldf"));
    if (!ldf.isEmpty())
        files.append(ldf);
    return files;
}

// ---- the learning master ----

ReadResult readLearning(ArchiveHost& host, const QString& file)
{
    app::AppState& s = host.state();
    if (mdlChgSQL::HaitaLock(s, kLockRead, kLearningDb) == app::LockResult::Busy) {
        Module1::box(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kTitleConfirm);
        return {};
    }
    struct Unlock {
        app::AppState& s;
        ~Unlock() { mdlChgSQL::HaitaUnlock(s, kLockRead, kLearningDb); }
    } unlock{s};

    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        Module1::programErrorBox(fileError(file, f.errorString()));
        return {};
    }
    bool valid = true;
    const QString text = platform::cp932::decode(f.readAll(), &valid);
    std::vector<std::vector<platform::Value>> rows;
    std::set<QString> seen;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString name = fields[0];
        QString code = fields.size() > 1 ? fields[1] : QString();
        code = learningLine(name, code).mid(name.size() + 1);
        if (fields.size() < 2 || name.trimmed().isEmpty() || kyotu::SjisLenB(name) > 64 || kyotu::SjisLenB(code) > 3) {
            valid = false;
            break;
        }
        // A name met twice keeps its first code.
        if (seen.insert(platform::textfold::identifierFold(name.trimmed())).second)
            rows.push_back({platform::Value(name), platform::Value(code)});
    }
    if (!valid || rows.empty()) {
        Module1::box(kNotMaster, mb::Critical);
        return {};
    }
    try {
        if (!s.openDatabase)
            throw platform::Error(91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"),
                                  QStringLiteral("archives"));
        auto cn = s.openDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
        // All rows or none: a failed import keeps the rows that were there.
        cn->beginWriteTrans();
        try {
            cn->execute(QStringLiteral("DELETE FROM 学習マスター"));
            cn->bulkInsert(QStringLiteral("学習マスター"), {QStringLiteral("仕上名称"), QStringLiteral("振替科目")}, rows);
            cn->commitTrans();
        } catch (...) {
            cn->rollbackTrans();
            throw;
        }
    } catch (const platform::Error& e) {
        Module1::programErrorBox(e);
        return {};
    }
    Module1::box(kReadDone, mb::OKOnly);
    return {Outcome::Saved, true};
}

// ---- drawings ----

ReadResult readDrawing(ArchiveHost& host, const QString& firstPiece, const ArchiveKind& k)
{
    app::AppState& s = host.state();
    const bool shot = k.folderKind == kKindShot;
    const QString name = lzhpieces::MinusPathFile(firstPiece).chopped(4);
    const QString root = drawingRoot(s, k.folderKind);
    const QString folder = root + name;
    if (!soundArchiveName(name, kDrawingNameBytes) || !platform::paths::insideRoot(root, folder)) {
        Module1::box(kMsgStartOver, mb::Exclamation);
        return {};
    }
    auto own = ownFolder(s);
    if (!own)
        return {};
    const QString work = own->path();
    QString joined;
    bool told = false;
    if (lzhpieces::File_Joint(firstPiece, work, k.code, mb::Exclamation, &told) == -1) {
        if (!told)
            Module1::box(kMsgStartOver, mb::Exclamation);
        return {};
    }
    joined = work + name + QStringLiteral(".lzh");
    const bool exists = QFileInfo(folder).isDir();
    if (exists
        && Module1::box(folder + QStringLiteral("が既に存在しています。\r\n 上書きしてもよろしいですか？"),
                        mb::YesNo | mb::Question | mb::DefaultButton2)
            != mb::Yes)
        return {Outcome::Cancelled, true};
    // The archive is extracted and checked before the old folder is touched.
    const QString x = work + QStringLiteral("x/");
    QDir().mkpath(x);
    if (Module1::LzhExtract(host.owner(), QStringLiteral("e"), joined, x, &told, firstPiece)) {
        if (!told)
            Module1::box(kMsgStartOver, mb::Exclamation);
        return {};
    }
    // The new folder is made whole beside the old one, which is set aside
    // (the record naming it first) only for the moment the new one takes
    // its name.
    const QString aside = work + QStringLiteral("old");
    WorkFolder staging(root, QStringLiteral("new"));
    projects::JournalEntry entry;
    try {
        if (!staging.isValid())
            throw fileError(staging.path(), QStringLiteral("作成できません"));
        for (const QFileInfo& fi : QDir(x).entryInfoList(QDir::Files | QDir::Hidden))
            copyReplacing(fi.filePath(), staging.path() + fi.fileName());
        projects::FileIntent intent = readIntent(s, name, k.folderKind, folder, work, name);
        if (exists)
            intent.asides = {{folder, aside}};
        entry = projects::BeginFileOperation(s, intent);
    } catch (const platform::Error& e) {
        Module1::programErrorBox(e);
        return {};
    }
    if (exists && !QDir().rename(folder, aside)) {
        Module1::box(shot ? QStringLiteral("ｼｮｯﾄ図面ﾃﾞｰﾀの削除に失敗しました") : QStringLiteral("図面ﾃﾞｰﾀの削除に失敗しました"),
                     mb::Critical);
        return {Outcome::Failed, false};
    }
    bool placed = false;
    try {
        entry.reach(2);
        placed = QDir().rename(QDir::cleanPath(staging.path()), folder);
    } catch (const platform::Error&) {
    }
    if (!placed) {
        if (exists)
            QDir().rename(aside, folder);
        Module1::programErrorBox(fileError(folder, QStringLiteral("作成できません")));
        return {};
    }
    Module1::box(shot ? QStringLiteral("ｼｮｯﾄ図面ﾃﾞｰﾀの読み込みが終了しました。") : QStringLiteral("ＦＤＤ読み込みが終了しました。"), mb::OKOnly);
    return {Outcome::Saved, false};
}

} // namespace

std::optional<ArchiveKind> archiveKindOf(const QString& firstPieceName)
{
    static const ArchiveKind kinds[] = {
        {QStringLiteral(".001"), QStringLiteral("000"), kKindProject},
        {QStringLiteral(".101"), QStringLiteral("100"), kKindMaster},
        {QStringLiteral(".201"), QStringLiteral("200"), kKindNameMaster},
        {QStringLiteral(".301"), QStringLiteral("300"), kKindFinishList},
        {QStringLiteral(".D01"), QStringLiteral("D00"), kKindDrawing},
        {QStringLiteral(".S01"), QStringLiteral("S00"), kKindShot},
    };
    for (const auto& k : kinds)
        if (firstPieceName.endsWith(k.ending))
            return k;
    return std::nullopt;
}

bool soundArchiveName(const QString& name, int maxBytes)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || kyotu::SjisLenB(name) > maxBytes)
        return false;
    static const QString bad = QStringLiteral("\\/:,;*?<>|'[]\" 　");
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || bad.contains(c))
            return false;
    return true;
}

bool isOurDatabaseFile(const QString& file, const QString& requiredTable)
{
    try {
        platform::db::ConnectionSettings cs;
        cs.backend = platform::db::Backend::Sqlite;
        cs.file = file;
        cs.database = QFileInfo(file).completeBaseName();
        auto cn = platform::db::Connection::open(cs);
        // Reading the catalogue proves the file is a database at all.
        if (cn->scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt() <= 0)
            return false;
        return requiredTable.isEmpty() || cn->tableExists(requiredTable);
    } catch (const platform::Error&) {
        return false;
    }
}

ReadResult readArchive(ArchiveHost& host, const QString& firstPiece)
{
    progress::FileJob job(kReadCaption);
    const auto kind = archiveKindOf(lzhpieces::MinusPathFile(firstPiece));
    if (!kind || kind->folderKind == kKindProject) {
        Module1::box(QStringLiteral("拡張子が<.001>または<.101>または<.201>または<.301>のファイルを選択してください"), mb::OKOnly);
        return {Outcome::Failed, false};
    }
    if (!app::rights::check(host.state(), archiveNeed(kind->folderKind, false)))
        return {Outcome::Cancelled, true};
    if (kind->folderKind == kKindDrawing || kind->folderKind == kKindShot)
        return readDrawing(host, firstPiece, *kind);

    app::AppState& s = host.state();
    auto own = ownFolder(s);
    if (!own)
        return {};
    const QString work = own->path();
    const QString x = work + QStringLiteral("x/");
    QDir().mkpath(x);
    QString joined;
    if (!joinAndExtract(host, firstPiece, kind->code, work, 0, mb::OKOnly, &joined))
        return {};
    if (Module1::LzhFindFile(host.owner(), joined, Module1::LzhFind::Tsv) == kLearningFile) {
        const QString tsv = findFileNoCase(x, kLearningFile);
        return readLearning(host, tsv.isEmpty() ? x + kLearningFile : tsv);
    }
    const QString mdf = Module1::LzhFindFile(host.owner(), joined, Module1::LzhFind::Mdf);
    QFile::remove(joined);
    const QString db = mdf.chopped(4);
    if (!mdf.startsWith(kDbPrefix) || !soundArchiveName(db.mid(kDbPrefix.size()), 124)
        || !isOurDatabaseFile(x + mdf)) {
        Module1::box(kNotMaster, mb::Critical);
        return {};
    }
    const QString master = db.mid(kDbPrefix.size());
    if (mdlChgSQL::HaitaLock(s, kLockRead, db) == app::LockResult::Busy) {
        Module1::box(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kTitleConfirm);
        return {};
    }
    struct Unlock {
        app::AppState& s;
        QString db;
        ~Unlock() { mdlChgSQL::HaitaUnlock(s, kLockRead, db); }
    } unlock{s, db};

    const QString found = host.findProject(db);
    if (!found.isEmpty()) {
        Module1::box(QStringLiteral("下記フォルダに『 ") + master
                         + QStringLiteral(" 』と同じ名前の物件が存在します。物件名と同じ名前のデータを読込む事はできません。\r\n")
                         + found,
                     mb::Exclamation, QStringLiteral("ファイル名確認"));
        return {};
    }
    const QString dest = projects::kindFolder(s, kind->folderKind);
    QDir().mkpath(dest);
    Replacement r(dest, work + QStringLiteral("old/"));
    const QString existing = dataFileIn(dest, db);
    if (!existing.isEmpty()) {
        const QFileInfo fi(existing);
        if (!(fi.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther))) {
            Module1::box(QStringLiteral("コピー先のファイルは読み取り専用のため上書きできません。"), mb::Critical,
                         Module1::withSeparator(s.shareRoot) + QStringLiteral("TEV8SVQZ/QZ/DATA/") + mdf);
            return {};
        }
    }
    projects::JournalEntry entry;
    try {
        projects::FileIntent intent = readIntent(s, db, kind->folderKind, dest + mdf, work, master);
        if (!existing.isEmpty())
            setAsideIn(host, intent, r);
        entry = projects::BeginFileOperation(s, intent);
    } catch (const platform::Error&) {
        Module1::box(kMsgStartOver, mb::Exclamation, kTitleConfirm);
        return {};
    }
    // Detached from its own folder: the data are written back there, never over the extracted files.
    if (!existing.isEmpty() && !setOldAside(host, entry, r, db, kind->folderKind))
        return {};
    host.showProgress(QStringLiteral("複写中・・・"), QStringLiteral("複写中"), db + QStringLiteral(" 複写中"));
    const bool ok = install(host, entry, r, extractedFiles(x, mdf, db), db, kind->folderKind);
    host.closeProgress();
    if (!ok)
        return {};
    Module1::box(kReadDone, mb::OKOnly);
    host.refreshList();
    return {Outcome::Saved, true};
}

Outcome readProject(ArchiveHost& host, const QString& firstPiece)
{
    app::AppState& s = host.state();
    if (!app::rights::check(s, archiveNeed(kKindProject, false)))
        return Outcome::Cancelled;
    progress::FileJob job(kReadCaption);
    auto own = ownFolder(s);
    if (!own)
        return Outcome::Failed;
    const QString work = own->path();
    const QString x = work + QStringLiteral("x/");
    QDir().mkpath(x);
    QString joined;
    if (!joinAndExtract(host, firstPiece, QStringLiteral("000"), work, mb::Exclamation, mb::Exclamation, &joined))
        return Outcome::Failed;
    const QString mdf = Module1::LzhFindFile(host.owner(), joined, Module1::LzhFind::Mdf);
    QFile::remove(joined);
    const QString db = mdf.chopped(4);
    const QString name = db.mid(kDbPrefix.size());
    if (!mdf.startsWith(kDbPrefix) || !soundArchiveName(name, kProjectNameBytes)
        || !isOurDatabaseFile(x + mdf, QStringLiteral("バージョン"))) {
        Module1::box(kNotProject, mb::Critical);
        return Outcome::Failed;
    }
    const QString folder = projects::kindFolder(s, kKindProject);
    QDir().mkpath(folder);
    Replacement r(folder, work + QStringLiteral("old/"));
    const QString found = host.findProject(db);
    const QString existing = dataFileIn(folder, db);
    if (!existing.isEmpty()) {
        const QString q = folder + mdf + QStringLiteral("が既に存在しています。\r      コピー先ファイル  作成日時  ")
            + stamp(QFileInfo(existing)) + QStringLiteral("\r      コピー元ファイル  作成日時  ")
            + stamp(QFileInfo(x + mdf)) + QStringLiteral("\r 上書きしてもよろしいですか？");
        if (Module1::box(q, mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
            return Outcome::Cancelled;
    } else if (!found.isEmpty()) {
        Module1::box(QStringLiteral("別ﾌｫﾙﾀﾞ「") + found
                         + QStringLiteral("」に同一ﾌｧｲﾙが存在します。そのﾌｫﾙﾀﾞに移動してから読込してください。"),
                     mb::Exclamation, kTitleConfirm);
        return Outcome::Failed;
    }
    // The register values the archive carries, read before anything changes:
    // the read's journal record holds them for the row.
    RegisterValues v;
    auto value = [&](const QString& ext) -> std::optional<QString> {
        const QString f = findFileNoCase(x, db + ext);
        QFile in(f);
        if (f.isEmpty() || !in.open(QIODevice::ReadOnly))
            return std::nullopt;
        QStringList lines = platform::cp932::decode(in.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.join(QStringLiteral("\r\n"));
    };
    auto orNull = [](std::optional<QString> t, bool* isNull) {
        *isNull = t && *t == QLatin1String("Null");
        return t;
    };
    bool isNull = false;
    if (auto t = orNull(value(QStringLiteral(".001")), &isNull))
        v.managementNumber = isNull ? QString() : func::SjisCutB(*t, 50);
    if (auto t = orNull(value(QStringLiteral(".002")), &isNull)) {
        bool num = false;
        const int c = t->trimmed().toInt(&num);
        v.color = isNull || !num ? 16777215 : c;
    }
    if (auto t = orNull(value(QStringLiteral(".003")), &isNull))
        v.remarks = isNull ? QString() : func::SjisCutB(*t, 1024);
    projects::JournalEntry entry;
    try {
        projects::FileIntent intent = readIntent(s, db, kKindProject, folder + mdf, work, name);
        if (!existing.isEmpty())
            setAsideIn(host, intent, r);
        intent.registers = true;
        intent.kanriNo = v.managementNumber;
        intent.biko = v.remarks;
        intent.color = v.color;
        entry = projects::BeginFileOperation(s, intent);
    } catch (const platform::Error&) {
        Module1::box(kMsgStartOver, mb::Exclamation, kTitleConfirm);
        return Outcome::Failed;
    }
    if (!existing.isEmpty() && !setOldAside(host, entry, r, db, kKindProject))
        return Outcome::Failed;
    host.showProgress(QStringLiteral("複写中・・・"), QStringLiteral("複写中"), name + QStringLiteral(" 複写中"));
    const bool ok = install(host, entry, r, extractedFiles(x, mdf, db), db, kKindProject);
    if (ok) {
        projects::JournalCheckpoint(projects::kOpRead);
        host.registerProject(name, s.bukkenFolder, v);
        projects::JournalCheckpoint(projects::kOpRead);
    }
    host.closeProgress();
    return ok ? Outcome::Saved : Outcome::Failed;
}

// ---- listings ----

QList<ListedFile> listFiles(const QString& folder, const std::function<bool(const QString&)>& keep)
{
    QList<ListedFile> out;
    const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& fi : files)
        if (keep(fi.fileName()))
            out.append({fi.fileName(), fi.lastModified().toString(QStringLiteral("yyyy/MM/dd"))});
    std::stable_sort(out.begin(), out.end(), [](const ListedFile& a, const ListedFile& b) {
        return a.date != b.date ? a.date > b.date : a.name < b.name;
    });
    return out;
}

namespace {

std::function<QList<Drive>()>& driveSource()
{
    static std::function<QList<Drive>()> source;
    return source;
}

} // namespace

QList<Drive> drives()
{
    if (driveSource())
        return driveSource()();
    QList<Drive> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString root = v.rootPath();
        if (v.isValid() && v.isReady() && (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/"))))
            out.append({Module1::withSeparator(root), true});
    }
    out.append({QStringLiteral("/"), false});
    return out;
}

void setDriveSource(std::function<QList<Drive>()> source)
{
    driveSource() = std::move(source);
}

} // namespace archives
