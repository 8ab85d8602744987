#include "exchange/archive.h"

#include "exchange/texttables/text_tables.h"
#include "app/option_copy.h"
#include "platform/lha/archive.h"
#include "platform/messages.h"
#include "projects/new_project.h"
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

} // namespace

WorkFolder::WorkFolder(const QString& parent, const QString& operation)
    : path_(platform::paths::workFolderIn(parent, operation))
{
    if (!QDir().mkpath(path_))
        failWith(QStringLiteral("作業フォルダを作成できません。"));
}

WorkFolder::~WorkFolder() { QDir(path_).removeRecursively(); }

QString WriteArchive(const QString& folder, const QString& archiveName, const QString& checkFile,
                     const std::function<QStringList(const QString& work)>& dump)
{
    const QString target = QDir(folder).filePath(archiveName);
    WorkFolder work(folder, QStringLiteral("stdcsv"));
    const QStringList files = dump(work.path());
    if (files.isEmpty())
        failWith(QStringLiteral("出力対象のテーブルがありません。"));
    const QString checkPath = QDir(work.path()).filePath(checkFile);
    {
        QFile check(checkPath);
        if (!check.open(QIODevice::WriteOnly | QIODevice::Truncate))
            failWith(QStringLiteral("チェックファイルの作成に失敗しました。\r変換を中止します。"));
    }
    const QString packed = QDir(work.path()).filePath(archiveName);
    QString error;
    for (const QString& f : files + QStringList{checkFile}) {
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

void ExtractArchive(const QString& archive, const WorkFolder& work)
{
    QString error;
    if (!platform::lha::extractAll(archive, work.path(), nullptr, &error))
        failWith(error);
}

QString projectCheckFile()
{
    return QStringLiteral("Q80_物件ファイル.txt");
}

QString projectInputCheckFile()
{
    return QStringLiteral("Q70_物件ファイル.txt");
}

QString projectArchiveName(const QString& database)
{
    return database + QStringLiteral(".Q40");
}

QString WriteProjectArchive(platform::db::Connection& db, const QString& database, const QString& folder)
{
    return WriteArchive(folder, projectArchiveName(database), projectCheckFile(),
                        [&](const QString& work) { return texttables::SaveExtended(db, work).files; });
}

ProjectArchiveLoad ReadProjectArchive(platform::db::Connection& db, const QString& archive, const QString& workParent,
                                      const std::function<void(platform::db::Connection&)>& inTransaction)
{
    WorkFolder work(workParent, QStringLiteral("stdcsvin"));
    ExtractArchive(archive, work);
    if (!QFile::exists(QDir(work.path()).filePath(projectCheckFile())) &&
        !QFile::exists(QDir(work.path()).filePath(projectInputCheckFile())))
        failWith(QFileInfo(archive).fileName() + QStringLiteral(" は標準CSVの物件ファイルではありません。"));
    ProjectArchiveLoad out;
    db.beginWriteTrans();
    try {
        const texttables::LoadResult r = texttables::LoadExtended(db, work.path());
        if (inTransaction)
            inTransaction(db);
        db.commitTrans();
        out.rows = r.rows;
        out.zogenKetaFlg = r.zogenKetaFlg;
    } catch (...) {
        db.rollbackTrans();
        throw;
    }
    return out;
}

bool isProjectInputArchive(const QString& fileName)
{
    return fileName.startsWith(QLatin1String("Q70")) && fileName.endsWith(QLatin1String(".Q50")) && fileName.size() > 8;
}

QString projectNameOfInputArchive(const QString& fileName)
{
    QString base = fileName;
    base.chop(4);
    return base.mid(4);
}

bool ImportProjectArchive(app::AppState& s, const QString& archive)
{
    const QString file = QFileInfo(archive).fileName();
    if (!isProjectInputArchive(file)) {
        platform::msgBox(QStringLiteral("該当フォルダに読込対象のファイルが存在しません。"), platform::mb::Exclamation);
        return false;
    }
    const QString name = projectNameOfInputArchive(file);
    const QString temp = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/TEMP");
    QDir().mkpath(temp);
    bool zogen = false;
    const projects::FilledProjectOutcome outcome = projects::CreateFilledProject(s, name, [&](platform::db::Connection& c) {
        const ProjectArchiveLoad r = ReadProjectArchive(c, archive, temp, [&](platform::db::Connection& t) {
            if (!kyotu::Copy_OptMstNames(s, t))
                throw platform::Error(kFileError, QStringLiteral("オプションの補正に失敗しました。"));
        });
        zogen = r.zogenKetaFlg;
    });
    switch (outcome) {
    case projects::FilledProjectOutcome::Exists:
        platform::msgBox(QStringLiteral("物件：") + file + QStringLiteral("は既に取り込み済みです。"), platform::mb::Exclamation);
        return false;
    case projects::FilledProjectOutcome::Stopped:
    case projects::FilledProjectOutcome::Failed:
        return false;
    case projects::FilledProjectOutcome::Created:
        break;
    }
    if (zogen)
        platform::msgBox(QStringLiteral("増減式有効桁数を「小数部10桁まで有効」に変更しました。"), platform::mb::Exclamation,
                         QStringLiteral("変更メッセージ"));
    platform::msgBox(file + QStringLiteral("の取込処理が終了しました。"), platform::mb::Information);
    return true;
}

} // namespace exchange
