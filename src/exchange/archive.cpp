#include "exchange/archive.h"

#include "exchange/texttables/text_tables.h"
#include "platform/lha/archive.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace exchange {

namespace {

constexpr long kFileError = 75;

[[noreturn]] void failWith(const QString& message)
{
    throw platform::Error(kFileError, message);
}

// A work folder that goes when the run ends.
class WorkFolder {
public:
    WorkFolder(const QString& parent, const QString& operation)
        : path_(platform::paths::workFolderIn(parent, operation))
    {
        if (!QDir().mkpath(path_))
            failWith(QStringLiteral("作業フォルダを作成できません。"));
    }
    ~WorkFolder() { QDir(path_).removeRecursively(); }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace

QString projectCheckFile()
{
    return QStringLiteral("Q80_物件ファイル.txt");
}

QString projectArchiveName(const QString& database)
{
    return database + QStringLiteral(".Q40");
}

QString WriteProjectArchive(platform::db::Connection& db, const QString& database, const QString& folder)
{
    const QString target = QDir(folder).filePath(projectArchiveName(database));
    WorkFolder work(folder, QStringLiteral("stdcsv"));
    const texttables::SaveResult saved = texttables::SaveExtended(db, work.path());
    if (saved.files.isEmpty())
        failWith(QStringLiteral("出力対象のテーブルがありません。"));
    const QString checkPath = QDir(work.path()).filePath(projectCheckFile());
    {
        QFile check(checkPath);
        if (!check.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failWith(QStringLiteral("チェックファイルの作成に失敗しました。\r変換を中止します。"));
    }
    const QString packed = QDir(work.path()).filePath(projectArchiveName(database));
    QString error;
    for (const QString& f : saved.files + QStringList{projectCheckFile()}) {
        const QString path = QDir(work.path()).filePath(f);
        if (!platform::lha::addFile(packed, path, &error))
            failWith(error);
        QFile::remove(path);
    }
    // The whole archive takes the target's name in one rename.
    const QString beside = platform::paths::workFileFor(target, QStringLiteral("stdcsv"));
    QFile::remove(beside);
    if (!QFile::rename(packed, beside) && !QFile::copy(packed, beside))
        failWith(QStringLiteral("ファイルを作成できません: ") + QFileInfo(target).fileName());
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(beside).toStdString(), QFile::encodeName(target).toStdString(), ec);
    if (ec) {
        QFile::remove(beside);
        failWith(QStringLiteral("ファイルを作成できません: ") + QFileInfo(target).fileName());
    }
    return target;
}

ProjectArchiveLoad ReadProjectArchive(platform::db::Connection& db, const QString& archive, const QString& workParent)
{
    WorkFolder work(workParent, QStringLiteral("stdcsvin"));
    QString error;
    if (!platform::lha::extractAll(archive, work.path(), nullptr, &error))
        failWith(error);
    if (!QFile::exists(QDir(work.path()).filePath(projectCheckFile())))
        failWith(QFileInfo(archive).fileName() + QStringLiteral(" は標準CSVの物件ファイルではありません。"));
    ProjectArchiveLoad out;
    db.beginWriteTrans();
    try {
        const texttables::LoadResult r = texttables::LoadExtended(db, work.path());
        db.commitTrans();
        out.rows = r.rows;
        out.zogenKetaFlg = r.zogenKetaFlg;
    } catch (...) {
        db.rollbackTrans();
        throw;
    }
    return out;
}

} // namespace exchange
