#include "exchange/archive.h"

#include "exchange/texttables/text_tables.h"
#include "app/option_copy.h"
#include "exchange/room_shape_conversion.h"
#include "exchange/formula_conversion_v5.h"
#include "exchange/project_checks.h"
#include "app/schema/databases.h"
#include "finishlist/propagation.h"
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
        check.close();
        if (check.error() != QFileDevice::NoError)
            failWith(QStringLiteral("チェックファイルのCloseに失敗しました。\r変換を中止します。"));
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

QString projectArchiveName(const QString& database)
{
    return database + QStringLiteral(".Q40");
}

QString WriteProjectArchive(platform::db::Connection& db, const QString& database, const QString& folder)
{
    return WriteArchive(folder, projectArchiveName(database), projectCheckFile(),
                        [&](const QString& work) { return texttables::SaveExtended(db, work).files; });
}

QString projectArchiveNameV6(const QString& database)
{
    return QStringLiteral("Q70_") + database.mid(4) + QStringLiteral(".Q30");
}

QString WriteProjectArchiveV6(platform::db::Connection& db, const QString& database, const QString& folder)
{
    return WriteArchive(folder, projectArchiveNameV6(database), projectInputCheckFile(),
                        [&](const QString& work) { return texttables::SaveBasic(db, work).files; });
}

QString projectArchiveNameV5(const QString& database, int formatCode)
{
    return database + (formatCode == 55 ? QStringLiteral(".Q10") : QStringLiteral(".Q20"));
}

namespace {

QStringList projectTablesOf(platform::db::Connection& db, const QString& database)
{
    QStringList candidates;
    for (const auto& t : schema::databaseLike(schema::kProjectTemplate, database).tables)
        candidates << t.name;
    return texttables::allTablesOf(db, candidates);
}

} // namespace

QString WriteProjectArchiveV5(platform::db::Connection& db, const QString& database, const QString& folder,
                              D9_Cal::ConvFlags& flags, int formatCode)
{
    const QString refused = SaveV5Refusal(db);
    if (!refused.isEmpty())
        failWith(refused);
    return WriteArchive(folder, projectArchiveNameV5(database, formatCode), projectCheckFile(), [&](const QString& work) {
        return texttables::SaveAllV5(db, projectTablesOf(db, database), work, flags, {}, formatCode).files;
    });
}

QString v5SaveNotice(const D9_Cal::ConvFlags& flags)
{
    if (!flags.registers && !flags.memory && !flags.roomValues && !flags.sides)
        return {};
    QString m = QStringLiteral("仕上拾いの整合を取るために増減式に使用されている以下の内容を数値に変換しました。");
    if (flags.registers)
        m += QStringLiteral("\r・メモリ記号");
    if (flags.memory)
        m += QStringLiteral("\r・ﾒﾓﾘ式");
    if (flags.roomValues)
        m += QStringLiteral("\r・部屋寸法記号");
    if (flags.sides)
        m += QStringLiteral("\r・部屋形状寸法記号");
    return m;
}

ProjectArchiveLoad ReadProjectArchive(platform::db::Connection& db, const QString& archive, const QString& workParent,
                                      const std::function<void(platform::db::Connection&)>& inTransaction,
                                      ProjectFormat format, const texttables::TableProgress& step)
{
    WorkFolder work(workParent, QStringLiteral("stdcsvin"));
    ExtractArchive(archive, work);
    if (!projectArchiveMarked(work.path(), format))
        failWith(QStringLiteral("チェックファイルが存在しません。"));
    if (step)
        step(QStringLiteral("物件データベース作成中．．．"));
    ProjectArchiveLoad out;
    db.beginWriteTrans();
    try {
        const texttables::LoadResult r =
            format == ProjectFormat::V6   ? texttables::LoadBasic(db, work.path(), step)
            : format == ProjectFormat::V5 ? texttables::LoadAllV5(db, projectTablesOf(db, QString()), work.path(), step)
                                          : texttables::LoadExtended(db, work.path(), step);
        if (step)
            step(QStringLiteral("データ変換中．．．"));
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

void PropagateFinishList(platform::db::Connection& c)
{
    const QString b1 = QStringLiteral("O_仕上ﾘｽﾄB1");
    if (!c.tableExists(b1))
        return;
    std::vector<std::pair<QString, QString>> finishes;
    {
        auto rs = c.query(QStringLiteral("SELECT DISTINCT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ FROM [%1]").arg(b1));
        for (; !rs->eof(); rs->moveNext())
            finishes.emplace_back(rs->value(0).toDisplayText(), rs->value(1).toDisplayText());
    }
    for (const auto& [part, finish] : finishes)
        finishlist::Read_SiageListOn(c, part, finish, 0);
}

namespace {

enum class ImportOutcome { Created, Exists, Failed };

// One archive into a new project; no closing message.
ImportOutcome importOne(app::AppState& s, const QString& archive, bool& zogen, ProjectFormat format,
                        FormulaConversionV5* v5 = nullptr, const texttables::TableProgress& step = {})
{
    if (step)
        step(QStringLiteral("圧縮ファイル解凍中．．．"));
    const QString name = projectNameOfInputArchive(QFileInfo(archive).fileName());
    const QString temp = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/TEMP");
    QDir().mkpath(temp);
    const projects::FilledProjectOutcome outcome = projects::CreateFilledProject(s, name, [&](platform::db::Connection& c) {
        const ProjectArchiveLoad r = ReadProjectArchive(
            c, archive, temp,
            [&](platform::db::Connection& t) {
                if (format == ProjectFormat::V5) {
                    const FormulaConversionV5 c5 = ConvFormula_V5(t);
                    ConvRoomShape(t);
                    if (v5) {
                        v5->memorySymbols = v5->memorySymbols || c5.memorySymbols;
                        v5->automaticLines = v5->automaticLines || c5.automaticLines;
                        v5->unknownCodes += c5.unknownCodes;
                    }
                    return;
                }
                if (format == ProjectFormat::V6) {
                    ConvRoomShape(t);
                    if (!app::Copy_OptMstNames2(s, t))
                        throw platform::Error(kFileError, QStringLiteral("オプションの補正に失敗しました。"));
                }
                if (!app::Copy_OptMstNames(s, t))
                    throw platform::Error(kFileError, QStringLiteral("オプションの補正に失敗しました。"));
                if (format == ProjectFormat::V7)
                    PropagateFinishList(t);
            },
            format, step);
        zogen = zogen || r.zogenKetaFlg;
    });
    switch (outcome) {
    case projects::FilledProjectOutcome::Exists:
        platform::msgBox(QStringLiteral("物件：") + QFileInfo(archive).fileName() + QStringLiteral("は既に取り込み済みです。"),
                         platform::mb::Exclamation);
        return ImportOutcome::Exists;
    case projects::FilledProjectOutcome::Stopped:
    case projects::FilledProjectOutcome::Failed:
        return ImportOutcome::Failed;
    case projects::FilledProjectOutcome::Created:
        break;
    }
    return ImportOutcome::Created;
}

// The notice of a Ver.5 load: which kinds of formula content were
// rewritten, and the lines whose automatic code has no automatic formula.
void v5LoadNotice(const FormulaConversionV5& c)
{
    if (!c.memorySymbols && !c.automaticLines)
        return;
    QString m = QStringLiteral("仕上拾いの整合を取る為に増減式に使用されている以下の内容を変換しました。");
    if (c.memorySymbols)
        m += QStringLiteral("\r・メモリ記号");
    if (c.automaticLines)
        m += QStringLiteral("\r・自動演算指示（内部）");
    if (!c.unknownCodes.isEmpty())
        m += QStringLiteral("\r\r自動演算式の無い自動演算指示は式のまま残しました：\r") + c.unknownCodes.join(QStringLiteral("\r"));
    platform::msgBox(m, platform::mb::Information);
}

void zogenNotice(bool zogen)
{
    if (zogen)
        platform::msgBox(QStringLiteral("増減式有効桁数を「小数部10桁まで有効」に変更しました。"), platform::mb::Exclamation,
                         QStringLiteral("変更メッセージ"));
}

} // namespace

bool ImportProjectArchive(app::AppState& s, const QString& archive)
{
    const QString file = QFileInfo(archive).fileName();
    if (!isProjectInputArchive(file)) {
        platform::msgBox(QStringLiteral("該当フォルダに読込対象のファイルが存在しません。"), platform::mb::Exclamation);
        return false;
    }
    bool zogen = false;
    if (importOne(s, archive, zogen, ProjectFormat::V7) != ImportOutcome::Created)
        return false;
    zogenNotice(zogen);
    platform::msgBox(file + QStringLiteral("の取込処理が終了しました。"), platform::mb::Information);
    return true;
}

int ImportProjectArchives(app::AppState& s, const QString& folder, const QStringList& archives, ProjectFormat format,
                          const texttables::TableProgress& step)
{
    int made = 0;
    bool zogen = false;
    FormulaConversionV5 v5;
    for (const QString& file : archives) {
        if (!isProjectInputArchive(file, format))
            continue;
        if (importOne(s, QDir(folder).filePath(file), zogen, format, &v5, step) != ImportOutcome::Created)
            return made;
        ++made;
    }
    // The window is given back before the closing messages (after the
    // digits notice of a Ver.7.0 run).
    if (format == ProjectFormat::V7)
        zogenNotice(zogen);
    if (step && made > 0)
        step(QString());
    if (format == ProjectFormat::V5 && made > 0)
        v5LoadNotice(v5);
    if (made > 0)
        platform::msgBox(archives.back() + QStringLiteral("の取込処理が終了しました。"), platform::mb::Information);
    return made;
}

std::vector<ProjectInputArchive> ListProjectInputArchives(const QString& folder, ProjectFormat format)
{
    std::vector<ProjectInputArchive> out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& f : entries)
        if (isProjectInputArchive(f.fileName(), format))
            out.push_back({f.fileName(), f.lastModified().date()});
    return out;
}

} // namespace exchange
