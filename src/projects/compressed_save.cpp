#include "projects/compressed_save.h"

#include "app/appstate.h"
#include "app/register.h"
#include "common/progress.h"
#include "projects/file_journal.h"
#include "projects/project_files.h"
#include "common/code_text.h"
#include "platform/cp932.h"
#include "platform/db/connection.h"
#include "platform/db/storage_errors.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "platform/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <vector>

namespace archives {
namespace {

namespace mb = platform::mb;

const QString kSaveFailed = QStringLiteral("保存処理中に異常が発生しました。最初からやり直してください");
const QString kCopyFailed = QStringLiteral("ファイルの修復が失敗しました。はじめからやり直してください");
const QString kAddCommand = QStringLiteral("a -r");
// The run window's caption while an archive is saved.
const QString kSaveCaption = QStringLiteral("圧縮保存");

// The copy window of a save, `line2` naming what is copied.
void showProgress(ArchiveHost& host, const QString& line2)
{
    host.showProgress(QStringLiteral("複写中・・・"), QStringLiteral("複写中"), line2);
}

// The piece writer with the messages of the flavour: Saved, Cancelled or
// Failed (after its message).
Outcome writePieces(const QString& archive, const QString& dest, const QString& pattern, const QString& checkFlg,
                    Flavor flavor)
{
    bool cancelled = false;
    if (lzhpieces::File_Copy(archive, dest, lzhpieces::SavePieceSize, pattern,
                             flavor == Flavor::Batch ? lzhpieces::DoneNotice::Quiet : lzhpieces::DoneNotice::Show,
                             checkFlg, &cancelled)) {
        Module1::box(flavor == Flavor::Dialog ? kSaveFailed : kMsgStartOver, mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }
    return cancelled ? Outcome::Cancelled : Outcome::Saved;
}

} // namespace

// ---- file helpers ----

QString WorkFiles::add(const QString& name)
{
    if (!names_.contains(name))
        names_.append(name);
    return folder_ + name;
}

void WorkFiles::remove()
{
    for (const QString& n : std::as_const(names_))
        QFile::remove(folder_ + n);
    names_.clear();
}

platform::Error fileError(const QString& path, const QString& reason)
{
    return platform::Error(75, QStringLiteral("パス名が無効です。") + path + QStringLiteral(": ") + reason,
                           QStringLiteral("archives"));
}

namespace {

// A write into `path` that failed: the disk's refusal (full, read-only, an
// input/output error) told as such, naming the file as the user knows it;
// any other failure as fileError tells it.
platform::Error writeError(const QString& path, const QFile& f)
{
    const int cause = errno;
    if (cause == ENOSPC || cause == EDQUOT || cause == EROFS || cause == EIO)
        return platform::db::fileError(platform::paths::shown(platform::paths::userPathOf(path)), cause);
    return fileError(path, f.errorString());
}

} // namespace

WorkFolder::WorkFolder(const QString& parent, const QString& operation)
    : path_(platform::paths::workFolderIn(parent, operation) + QLatin1Char('/'))
{
    valid_ = QDir().mkpath(path_);
}

WorkFolder::~WorkFolder()
{
    if (valid_)
        QDir(path_).removeRecursively();
}

void copyReplacing(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw fileError(from, in.errorString());
    const QString work = platform::paths::workFileFor(to, QStringLiteral("copy"));
    QFile out(work);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw writeError(to, out);
    struct Drop {
        QFile& f;
        bool armed = true;
        ~Drop()
        {
            if (armed) {
                f.close();
                f.remove();
            }
        }
    } drop{out};
    progress::step({}, in.size());
    std::vector<char> buf(1 << 20);
    for (;;) {
        const qint64 n = in.read(buf.data(), static_cast<qint64>(buf.size()));
        if (n < 0)
            throw fileError(from, in.errorString());
        if (n == 0)
            break;
        if (out.write(buf.data(), n) != n)
            throw writeError(to, out);
        if (!progress::advance(n))
            throw fileError(to, platform::kStopped); // the new file is not put in place
    }
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw writeError(to, out);
    out.close();
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(to).constData()) != 0)
        throw fileError(to, QString::fromLocal8Bit(std::strerror(errno)));
    drop.armed = false;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw fileError(path, f.errorString());
}

QString findFileNoCase(const QString& folder, const QString& name)
{
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : entries)
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return fi.filePath();
    return {};
}

// ---- the program's own host ----

bool FileLayerHost::detach(const QString& database, const QString& kind)
{
    return projects::DB_Detach(state_, database, kind);
}

bool FileLayerHost::attach(const QString& database, const QString& kind)
{
    return projects::DB_Attach(state_, database, kind);
}

bool FileLayerHost::setsAsideOnServer(const QString& database)
{
    try {
        return projects::SetsAsideOnServer(state_, database);
    } catch (const platform::Error&) {
        return false;
    }
}

bool FileLayerHost::setAside(const QString& database, const QString& aside, const QString& kind)
{
    try {
        projects::SetAsideOnServer(state_, database, aside, kind);
        return false;
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical, QStringLiteral("detach_Proc"));
        return true;
    }
}

bool FileLayerHost::takeBack(const QString& database, const QString& aside)
{
    try {
        projects::TakeBackAside(state_, database, aside);
        return false;
    } catch (const platform::Error&) {
        return true;
    }
}

void FileLayerHost::dropAside(const QString& aside)
{
    try {
        projects::DropAside(state_, aside);
    } catch (const platform::Error& e) {
        // The replacement stands; what is left aside is only a leftover.
        platform::log::error(QStringLiteral("退避したデータベース '%1' を削除できません。%2").arg(aside, e.description()));
    }
}

QString FileLayerHost::findProject(const QString& database)
{
    const auto m = projects::FindProjectMdf(state_, database);
    return m ? m->folder : QString();
}

void FileLayerHost::registerProject(const QString& projectName, const QString& folder, const RegisterValues& values)
{
    auto& st = state_;
    const QString keep = st.bukkenFolder;
    st.bukkenFolder = folder;
    app::DataTblFields f;
    f.kanriNo = values.managementNumber;
    f.biko = values.remarks;
    f.color = values.color;
    // A project read over one of the same name keeps one register row.
    const bool known = st.cnSystem
        && !st.cnSystem->query(QStringLiteral("SELECT 物件名 FROM DATATBL WHERE 物件名 = ?"), {platform::Value(projectName)})->eof();
    if (!known)
        app::Upd_DataTbl(st, app::DataTblInsert, projectName, QDate::currentDate());
    app::Upd_DataTbl(st, app::DataTblUpdate, projectName, QDate::currentDate(), {}, f);
    st.bukkenFolder = keep;
}

void FileLayerHost::showProgress(const QString&, const QString&, const QString& line2)
{
    // Within a file job the copy is a step of its run window.
    if (progress::jobRunning()) {
        progress::step(line2, 0);
        return;
    }
    progress::busyWindow().ShowCopying(line2.left(line2.size() - QStringLiteral(" 複写中").size()));
}

void FileLayerHost::closeProgress()
{
    if (!progress::jobRunning())
        progress::busyWindow().close();
}

// ---- folders ----

QString localWorkFolder()
{
    return platform::paths::workstationPath(QStringLiteral("QZ/TEMP")) + QLatin1Char('/');
}

QString shareWorkFolder(const app::AppState& s)
{
    return projects::kindFolder(s, kKindTemp);
}

QString drawingRoot(const app::AppState& s, const QString& kind)
{
    return Module1::withSeparator(s.shareRoot) + QStringLiteral("TEV8SVQZ/QZ/")
        + (kind == kKindShot ? QStringLiteral("QZSHOT/") : QStringLiteral("QZDRW/"));
}

// ---- formats ----

QString learningLine(const QString& finishName, const QString& code)
{
    const QString aligned = code.size() >= 3 ? code : QString(3 - code.size(), QLatin1Char(' ')) + code;
    return finishName + QLatin1Char('\t') + kyotu::LSpaceToZero(aligned).toDisplayText();
}

QByteArray registerFileText(const std::optional<QString>& value)
{
    return platform::cp932::encode(value ? *value : QStringLiteral("Null")) + "\r\n";
}

RegisterValues readRegisterValues(app::AppState& s, const QString& projectName)
{
    RegisterValues v;
    auto* cn = s.cnSystem;
    if (!cn)
        throw platform::Error(91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"),
                              QStringLiteral("archives"));
    auto rs = cn->query(QStringLiteral("SELECT 物件管理番号, 背景色, 備考 FROM DATATBL WHERE 物件名 = ?"),
                        {platform::Value(projectName)}, platform::db::CursorType::ForwardOnly,
                        platform::db::LockType::ReadOnly);
    if (rs->eof())
        return v;
    auto text = [&](const QString& col) -> std::optional<QString> {
        const platform::Value x = rs->value(col);
        if (x.isNull())
            return std::nullopt;
        return x.toDisplayText();
    };
    v.managementNumber = text(QStringLiteral("物件管理番号"));
    v.remarks = text(QStringLiteral("備考"));
    const platform::Value c = rs->value(QStringLiteral("背景色"));
    if (!c.isNull() && !c.isEmpty())
        v.color = static_cast<int>(c.toInt());
    return v;
}

// ---- runs ----

app::rights::Need archiveNeed(const QString& kind, bool save)
{
    using app::rights::Need;
    if (kind == kKindProject)
        return save ? Need::ProjectSave : Need::Project;
    if (kind == kKindMaster || kind == kKindNameMaster || kind == kKindFinishList)
        return Need::Master;
    if (kind == kKindShot)
        return Need::Project;
    return Need::None;
}

Outcome saveDatabase(ArchiveHost& host, const DatabaseSave& save)
{
    if (!app::rights::check(host.state(), archiveNeed(save.kind, true)))
        return Outcome::Cancelled;
    progress::FileJob job(kSaveCaption);
    const QFileInfo data(save.dataFile);
    const QString db = data.fileName().chopped(4);
    const QString source = Module1::withSeparator(data.absolutePath());
    const QString pattern = save.kind == kKindProject ? QStringLiteral("000")
        : save.kind == kKindNameMaster              ? QStringLiteral("200")
        : save.kind == kKindFinishList              ? QStringLiteral("300")
                                                    : QStringLiteral("100");
    WorkFolder own(localWorkFolder(), QStringLiteral("save"));
    WorkFiles made(own.path());

    // While the database is detached for its copy, the journal's record
    // says so: a program killed meanwhile has it attached again at the
    // next start.
    projects::JournalEntry entry;
    try {
        projects::FileIntent intent = projects::MakeIntent(projects::kOpSave, db, save.objectName, save.dataFile, save.kind);
        intent.work = QDir::cleanPath(own.path());
        entry = projects::BeginFileOperation(host.state(), intent);
    } catch (const platform::Error&) {
        Module1::box(kCopyFailed, mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }
    if (host.detach(db, save.kind)) {
        Module1::box(kMsgBadDatabase, mb::Exclamation, kTitleConfirm);
        return Outcome::Failed;
    }
    // Files to pack, in their order.
    QStringList packed;
    bool attached = false;
    try {
        QDir().mkpath(made.folder());
        showProgress(host, save.flavor == Flavor::Batch ? QStringLiteral(" 複写中") : save.objectName + QStringLiteral(" 複写中"));
        packed.append(made.add(save.base + QStringLiteral(".MDF")));
        copyReplacing(save.dataFile, packed.last());
        // Database files of this system have no log file; one that is there goes along.
        const QString ldf = findFileNoCase(source, db + QStringLiteral(".ldf"));
        if (!ldf.isEmpty()) {
            packed.append(made.add(save.base + QStringLiteral(".ldf")));
            copyReplacing(ldf, packed.last());
        }
        entry.reach(1);
        attached = true;
        if (host.attach(db, save.kind)) {
            host.closeProgress();
            Module1::box(kMsgBadDatabase, mb::Exclamation, kTitleConfirm);
            return Outcome::Failed;
        }
        entry.end();
        if (save.kind == kKindProject && save.registerFiles) {
            const RegisterValues reg = readRegisterValues(host.state(), save.objectName);
            const std::optional<QString> color =
                reg.color ? std::optional<QString>(QString::number(*reg.color)) : std::nullopt;
            const std::optional<QString> values[] = {reg.managementNumber, color, reg.remarks};
            for (int i = 0; i < 3; ++i) {
                packed.append(made.add(save.base + QStringLiteral(".00%1").arg(i + 1)));
                writeBytes(packed.last(), registerFileText(values[i]));
            }
        }
        host.closeProgress();
    } catch (const platform::Error&) {
        if (!attached)
            host.attach(db, save.kind);
        host.closeProgress();
        Module1::box(kCopyFailed, mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }

    const QString archive = made.add(save.base + QStringLiteral(".lzh"));
    QFile::remove(archive); // an archive left by an earlier run would take the files in
    for (const QString& f : std::as_const(packed)) {
        if (Module1::LzhCompress(host.owner(), kAddCommand, f, made.folder())) {
            Module1::box(kMsgStartOver, mb::OKOnly, kTitleConfirm);
            return Outcome::Failed;
        }
    }
    return writePieces(archive, save.destFolder, pattern, {}, save.flavor);
}

Outcome saveLearningMaster(ArchiveHost& host, const QString& destFolder)
{
    if (!app::rights::check(host.state(), app::rights::Need::Master))
        return Outcome::Cancelled;
    progress::FileJob job(kSaveCaption);
    WorkFolder own(localWorkFolder(), QStringLiteral("save"));
    WorkFiles made(own.path());
    QDir().mkpath(made.folder());
    const QString file = made.add(kLearningFile);
    QByteArray bytes;
    try {
        auto& s = host.state();
        if (!s.openDatabase)
            throw platform::Error(91, QStringLiteral("オブジェクト変数または With ブロック変数が設定されていません。"),
                                  QStringLiteral("archives"));
        auto cn = s.openDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
        auto rs = cn->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター ORDER BY 振替科目"), {},
                            platform::db::CursorType::ForwardOnly, platform::db::LockType::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            bytes += platform::cp932::encode(learningLine(rs->value(0).toDisplayText(), rs->value(1).toDisplayText())) + "\r\n";
    } catch (const platform::Error& e) {
        Module1::programErrorBox(e);
        return Outcome::Failed;
    }
    if (bytes.isEmpty()) {
        Module1::box(QStringLiteral("学習マスタにデータがありません"), mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }
    const QString archive = made.add(kLearningDb + QStringLiteral(".lzh"));
    QFile::remove(archive);
    try {
        writeBytes(file, bytes);
    } catch (const platform::Error& e) {
        Module1::programErrorBox(e);
        return Outcome::Failed;
    }
    if (Module1::LzhCompress(host.owner(), kAddCommand, file, made.folder())) {
        Module1::box(kMsgStartOver, mb::OKOnly, kTitleConfirm);
        return Outcome::Failed;
    }
    return writePieces(archive, destFolder, QStringLiteral("100"), {}, Flavor::Dialog);
}

Outcome saveDrawingFolder(ArchiveHost& host, const QString& folder, const QString& name, const QString& kind, const QString& destFolder)
{
    if (!app::rights::check(host.state(), archiveNeed(kind, true)))
        return Outcome::Cancelled;
    progress::FileJob job(kSaveCaption);
    // A folder of this run's own inside the share's work folder: the copies
    // never meet another workstation's files of the same name.
    WorkFolder own(shareWorkFolder(host.state()), QStringLiteral("save"));
    if (!own.isValid()) {
        Module1::box(fileError(own.path(), QStringLiteral("作成できません")).description(), mb::Critical,
                     QStringLiteral("エラーメッセージ"));
        return Outcome::Failed;
    }
    WorkFiles made(own.path());
    const QString archive = made.add(name + QStringLiteral(".lzh"));
    const auto files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& fi : files) {
        const QString copy = made.add(fi.fileName());
        try {
            copyReplacing(fi.filePath(), copy);
        } catch (const platform::Error& e) {
            Module1::box(e.description(), mb::Critical, QStringLiteral("エラーメッセージ"));
            return Outcome::Failed;
        }
        if (lzhpieces::LHAFrozen2(host.owner(), kAddCommand, copy, archive)) {
            Module1::box(QStringLiteral("圧縮処理に異常が発生しました。最初からやり直してください"), mb::OKOnly, kTitleConfirm);
            return Outcome::Failed;
        }
    }
    return writePieces(archive, destFolder, QStringLiteral("00"), kind, Flavor::Dialog);
}

} // namespace archives
