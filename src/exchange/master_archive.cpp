#include "exchange/master_archive.h"

#include "app/locks.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "exchange/archive.h"
#include "exchange/texttables/text_tables.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/textfold.h"
#include "projects/lzh_pieces.h"
#include "projects/manager.h"
#include "projects/master_files.h"
#include "projects/project_files.h"
#include "takeoff/formula/conv_d9cal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace exchange {

namespace mb = platform::mb;
using platform::Value;
using platform::db::Connection;

namespace {

constexpr long kFileError = 75;
const QString kPrefixIn = QStringLiteral("Q70_");
const QString kPrefixOwn = QStringLiteral("Q80_");
constexpr app::LockKind kInputLock = app::LockKind::Ver3MstIn;
const QString kLearning = QStringLiteral("Q80_学習マスター");
const QString kConfirm = QStringLiteral("確認");
const QString kSample = QStringLiteral("サンプル");
const QString kCreating = QStringLiteral("マスターデータベース作成中．．．");

[[noreturn]] void failWith(const QString& message)
{
    throw platform::Error(kFileError, message);
}

bool sameName(const QString& a, const QString& b)
{
    return platform::textfold::identifierFold(a) == platform::textfold::identifierFold(b);
}

struct Hourglass {
    Hourglass() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QGuiApplication::restoreOverrideCursor(); }
};

// A lock on a database held for the life of the object.
struct InputLock {
    app::AppState& s;
    QString db;
    bool held = false;
    bool take()
    {
        held = mdlChgSQL::HaitaLock(s, kInputLock, db) == app::LockResult::Free;
        if (!held)
            projects::busyBox(s);
        return held;
    }
    ~InputLock()
    {
        if (held)
            mdlChgSQL::HaitaUnlock(s, kInputLock, db);
    }
};

QString kindWord(MasterArchiveKind kind)
{
    return kind == MasterArchiveKind::Names ? QStringLiteral("仕上名称マスタ") : QStringLiteral("仕上リストファイル");
}

// The tables of a master database as its schema lists them: the system's
// master of that name, else a name master or finish-list file of the kind.
QStringList schemaTables(const QString& database, MasterArchiveKind kind)
{
    QStringList out;
    if (sameName(database, kLearning) || sameName(database, QString::fromUtf16(schema::kBasicInfoDatabase)))
        return {QStringLiteral("学習マスター")};
    const schema::SystemDatabase* sys = schema::systemDatabase(database);
    platform::db::DatabaseDef def;
    if (sys)
        def = sys->def;
    else if (kind == MasterArchiveKind::Names)
        def = schema::databaseLike(schema::kNameMasterTemplate, database);
    else if (kind == MasterArchiveKind::FinishList)
        def = schema::databaseLike(schema::kFinishListFileTemplate, database);
    for (const auto& t : def.tables)
        out << t.name;
    return out;
}

QString tempParent(app::AppState& s)
{
    QString t = projects::kindFolder(s, projects::kKindTemp);
    if (t.isEmpty())
        t = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/TEMP");
    QDir().mkpath(t);
    return t;
}

// The text tables of a master written into `work` by the rules of
// `format`'s all-tables writer (the Ver.5 one for V5).
QStringList dumpMasterTables(Connection& c, const QStringList& tables, const QString& work, MasterFormat format,
                             const texttables::TableProgress& step)
{
    if (format == MasterFormat::V5) {
        D9_Cal::ConvFlags unused;
        return texttables::SaveAllV5(c, tables, work, unused, step).files;
    }
    return texttables::SaveAll(c, tables, work, step).files;
}

// The load of a master's text tables in one transaction on `c`.
void loadMasterTables(Connection& c, MasterArchiveKind kind, const QString& database, const QString& folder, MasterFormat format,
                      const texttables::TableProgress& step)
{
    c.beginWriteTrans();
    try {
        if (format == MasterFormat::V6)
            texttables::LoadAll(c, texttables::allTablesOf(c, schemaTables(database, kind)), folder, step, true);
        else if (kind == MasterArchiveKind::FinishList)
            texttables::LoadExtended(c, folder, step);
        else
            texttables::LoadAll(c, texttables::allTablesOf(c, schemaTables(database, kind)), folder, step);
        c.commitTrans();
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
}

void doneBox(const QString& file, const texttables::TableProgress& step)
{
    if (step)
        step(QString()); // the run is over before its closing message
    platform::msgBox(file + QStringLiteral("の取込処理が終了しました。"), mb::Information, kConfirm);
}

bool existsBox(const QString& file)
{
    platform::msgBox(QStringLiteral("物件：") + file + QStringLiteral("は既に取り込み済みです。"), mb::Exclamation);
    return false;
}

bool isSqliteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

// The text-table run of one archive (extension ".Q51").
bool importTextTables(app::AppState& s, const QString& archive, MasterFormat format, const texttables::TableProgress& step)
{
    const QString file = QFileInfo(archive).fileName();
    const QString target = masterTargetOfArchive(file);
    WorkFolder work(tempParent(s), QStringLiteral("mstin"));
    ExtractArchive(archive, work);
    const std::optional<MasterArchiveKind> kind = MasterKindOfFolder(work.path(), file, format);
    if (!kind) {
        platform::msgBox(QStringLiteral("チェックファイルが存在しません。"), mb::Exclamation);
        return false;
    }
    if (step)
        step(kCreating);
    if (*kind != MasterArchiveKind::Other) {
        InputLock lock{s, target};
        if (!lock.take())
            return false;
        const projects::MasterKind mk = *kind == MasterArchiveKind::Names ? projects::MasterKind::Mei : projects::MasterKind::List;
        switch (projects::CreateFilledMaster(s, mk, target, {}, [&](Connection& c) {
            loadMasterTables(c, *kind, target, work.path(), format, step);
        })) {
        case projects::FilledMasterOutcome::Exists: return existsBox(file);
        case projects::FilledMasterOutcome::Failed: return false;
        case projects::FilledMasterOutcome::Created: break;
        }
        doneBox(file, step);
        return true;
    }
    // Any other master is reloaded into its database, which must exist.
    QString database = target;
    if (sameName(target, kLearning))
        database = QString::fromUtf16(schema::kBasicInfoDatabase);
    else if (const schema::SystemDatabase* sys = schema::systemDatabase(target))
        database = sys->def.name;
    InputLock lock{s, database};
    if (!lock.take())
        return false;
    std::unique_ptr<Connection> c;
    try {
        c = s.openDatabase(database);
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("マスタデータベース接続に失敗しました。"), mb::Exclamation);
        return false;
    }
    loadMasterTables(*c, *kind, database, work.path(), format, step);
    doneBox(file, step);
    return true;
}

// The data-file run (".201" a name master, ".301" a finish-list file): the
// archive holds the master's own data file, which must be a database of
// this system with the kind's tables.
bool importDataFile(app::AppState& s, const QString& archive, const texttables::TableProgress& step)
{
    const QString file = QFileInfo(archive).fileName();
    const bool names = file.endsWith(QLatin1String(".201"));
    const QString target = masterTargetOfArchive(file);
    WorkFolder work(tempParent(s), QStringLiteral("mstin"));
    // ".201" and ".301" are also the first volumes of a set cut into pieces:
    // the set is joined first (a whole archive is taken as it is).
    bool told = false;
    if (lzhpieces::File_Joint(archive, work.path(), names ? QStringLiteral("200") : QStringLiteral("300"), mb::Exclamation,
                              &told)
        == -1) {
        if (!told)
            platform::msgBox(QStringLiteral("結合処理に異常が発生しました。最初からやり直してください"), mb::Exclamation);
        return false;
    }
    const QString joined = QDir(work.path()).filePath(file.chopped(4) + QStringLiteral(".lzh"));
    WorkFolder extracted(work.path(), QStringLiteral("x"));
    ExtractArchive(joined, extracted);
    QFile::remove(joined);
    QString mdf;
    int ldf = 0;
    bool sound = true;
    for (const QString& e : QDir(extracted.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString lower = e.toLower();
        if (!e.startsWith(QLatin1String("Q60_")) || !(lower.endsWith(QLatin1String(".mdf")) || lower.endsWith(QLatin1String(".ldf")))) {
            sound = false;
            continue;
        }
        if (lower.endsWith(QLatin1String(".mdf"))) {
            if (!mdf.isEmpty())
                sound = false;
            mdf = QDir(extracted.path()).filePath(e);
        } else {
            ++ldf;
        }
    }
    if (!sound || mdf.isEmpty() || ldf > 1) {
        platform::msgBox(QStringLiteral("LDFもしくはMDFファイルが存在しません。"), mb::Exclamation);
        return false;
    }
    if (step)
        step(kCreating);
    const MasterArchiveKind kind = names ? MasterArchiveKind::Names : MasterArchiveKind::FinishList;
    const QString refused = QFileInfo(mdf).fileName() + QStringLiteral(" は") + kindWord(kind) +
                            QStringLiteral("のデータファイルではありません。");
    if (!isSqliteFile(mdf)) {
        platform::msgBox(refused, mb::Exclamation);
        return false;
    }
    InputLock lock{s, target};
    if (!lock.take())
        return false;
    const projects::MasterKind mk = names ? projects::MasterKind::Mei : projects::MasterKind::List;
    switch (projects::CreateFilledMaster(s, mk, target, mdf, [&](Connection& c) {
        for (const QString& t : schemaTables(target, kind))
            if (!c.tableExists(t))
                failWith(refused);
        if (names)
            return;
        c.beginWriteTrans();
        try {
            UpdateVerUpListMaster(c);
            c.commitTrans();
        } catch (...) {
            c.rollbackTrans();
            throw;
        }
    })) {
    case projects::FilledMasterOutcome::Exists: return existsBox(file);
    case projects::FilledMasterOutcome::Failed: return false;
    case projects::FilledMasterOutcome::Created: break;
    }
    doneBox(file, step);
    return true;
}

QString tenDigits(const QString& code)
{
    QString t = code;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    const QString padded = (QString(10, QLatin1Char('0')) + t).right(10);
    return padded == QString(10, QLatin1Char('0')) ? QString(10, QLatin1Char(' ')) : padded;
}

void normaliseColumn(Connection& c, const QString& table, const QString& column)
{
    if (!c.tableExists(table) || !c.columnExists(table, column))
        return;
    QStringList values;
    auto rs = c.query(QStringLiteral("SELECT DISTINCT [%1] FROM [%2] WHERE [%1] IS NOT NULL").arg(column, table));
    for (; !rs->eof(); rs->moveNext())
        values << rs->value(0).toDisplayText();
    rs.reset();
    // Each value maps to one that maps to itself, so the order of the
    // updates does not matter.
    for (const QString& v : values) {
        const QString to = tenDigits(v);
        if (to != v)
            c.execute(QStringLiteral("UPDATE [%2] SET [%1] = ? WHERE [%1] = ?").arg(column, table), {Value(to), Value(v)});
    }
}

} // namespace

const std::vector<OtherMasterEntry>& otherMasterEntries()
{
    static const std::vector<OtherMasterEntry> t = {
        {QStringLiteral("単位マスター"), QString::fromUtf16(schema::kUnitMaster), QStringLiteral("Q80_単位マスター")},
        {QStringLiteral("構造マスター"), QString::fromUtf16(schema::kStructureMaster), QStringLiteral("Q80_構造マスター")},
        {QStringLiteral("用途マスター"), QString::fromUtf16(schema::kUseMaster), QStringLiteral("Q80_用途マスター")},
        {QStringLiteral("科目マスター"), QString::fromUtf16(schema::kCostItemSettings), QStringLiteral("Q80_科目設定")},
        {QStringLiteral("学習マスター"), QString::fromUtf16(schema::kBasicInfoDatabase), kLearning, true},
        {QStringLiteral("建具マスター"), QString::fromUtf16(schema::kFittingsMaster), QStringLiteral("Q80_建具マスター")},
        {QStringLiteral("姿図マスター"), QString::fromUtf16(schema::kElevationMaster), QStringLiteral("Q80_姿図マスター")},
    };
    return t;
}

QString masterArchiveExtension(MasterFormat format)
{
    switch (format) {
    case MasterFormat::V6: return QStringLiteral(".Q31");
    case MasterFormat::V5: return QStringLiteral(".Q21");
    case MasterFormat::V7: break;
    }
    return QStringLiteral(".Q41");
}

QString masterCheckFile(MasterArchiveKind kind, const QString& base, MasterFormat format)
{
    if (kind == MasterArchiveKind::Other)
        return base + QStringLiteral(".txt");
    return (format == MasterFormat::V6 ? kPrefixIn : kPrefixOwn) + kindWord(kind) + QStringLiteral(".txt");
}

QString WriteMasterArchive(Connection& master, MasterArchiveKind kind, const QString& base, const QString& folder,
                           MasterFormat format, const texttables::TableProgress& step)
{
    if (format == MasterFormat::V6)
        return WriteArchive(folder, kPrefixIn + base.mid(4) + QStringLiteral(".Q31"), masterCheckFile(kind, base, format),
                            [&](const QString& work) { return texttables::SaveBasic(master, work, step).files; });
    const QString database = master.settings().database.isEmpty() ? base : master.settings().database;
    const QStringList tables = texttables::allTablesOf(master, schemaTables(database, kind));
    return WriteArchive(folder, base + masterArchiveExtension(format), masterCheckFile(kind, base),
                        [&](const QString& work) { return dumpMasterTables(master, tables, work, format, step); });
}

bool SaveMasterRun(app::AppState& s, MasterArchiveKind kind, const QString& name, const QString& folder,
                   const std::function<void()>& started, MasterFormat format, const texttables::TableProgress& step)
{
    const QString db = kPrefixOwn + name;
    std::unique_ptr<Connection> c;
    if (format == MasterFormat::V7) {
        try {
            c = s.openDatabase(db);
        } catch (const platform::Error&) {
            platform::msgBox(QStringLiteral("物件データベース接続に失敗しました。"), mb::Exclamation);
            return false;
        }
    }
    if (folder.isEmpty()) {
        platform::msgBox(QStringLiteral("保存先フォルダを指定してください。"), mb::Exclamation, kSample);
        return false;
    }
    if (platform::msgBox(QStringLiteral("選択されたマスタを圧縮出力しますか"), mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
        return false;
    if (started)
        started();
    if (!c) {
        try {
            c = s.openDatabase(db);
        } catch (const platform::Error&) {
            platform::msgBox(QStringLiteral("データベース'") + name + QStringLiteral("'に接続できませんでした。\r変換を中止します。"),
                             mb::Critical);
            return false;
        }
    }
    try {
        Hourglass wait;
        WriteMasterArchive(*c, kind, db, folder, format, step);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description() + QStringLiteral("\r変換を中止します。"), mb::Critical);
        return false;
    }
    if (step)
        step(QString());
    platform::msgBox(QStringLiteral("マスタの圧縮出力処理が終了しました。"), mb::Information);
    return true;
}

int SaveOtherMastersRun(app::AppState& s, const std::vector<int>& chosen, const QString& folder,
                        const std::function<void()>& started, MasterFormat format, const texttables::TableProgress& step)
{
    if (folder.isEmpty()) {
        platform::msgBox(QStringLiteral("保存先フォルダを指定してください。"), mb::Exclamation, kSample);
        return -1;
    }
    if (chosen.empty()) {
        platform::msgBox(QStringLiteral("出力対象のマスターをチェックしてください。"), mb::Exclamation, kSample);
        return -1;
    }
    if (platform::msgBox(QStringLiteral("マスターデータを圧縮出力しますか"), mb::YesNo | mb::Question | mb::DefaultButton2) != mb::Yes)
        return -1;
    if (started)
        started();
    int written = 0;
    {
        Hourglass wait;
        for (int i : chosen) {
            if (i < 0 || i >= int(otherMasterEntries().size()))
                continue;
            const OtherMasterEntry& e = otherMasterEntries()[size_t(i)];
            std::unique_ptr<Connection> c;
            try {
                c = s.openDatabase(e.database);
            } catch (const platform::Error&) {
                platform::msgBox(QStringLiteral("データベース'") + e.database + QStringLiteral("'に接続できませんでした。\r変換を中止します。"),
                                 mb::Critical);
                break;
            }
            try {
                const QStringList tables = texttables::allTablesOf(*c, schemaTables(e.database, MasterArchiveKind::Other));
                WriteArchive(folder, e.base + masterArchiveExtension(format), masterCheckFile(MasterArchiveKind::Other, e.base),
                             [&](const QString& work) { return dumpMasterTables(*c, tables, work, format, step); });
            } catch (const platform::Error& err) {
                platform::msgBox(err.description() + QStringLiteral("\r変換を中止します。"), mb::Critical);
                break;
            }
            ++written;
        }
    }
    if (step)
        step(QString());
    platform::msgBox(QStringLiteral("マスターデータ圧縮出力処理が終了しました。"), mb::Information);
    return written;
}

bool isMasterInputArchive(const QString& fileName, MasterFormat format)
{
    if (format == MasterFormat::V6)
        return fileName.startsWith(QLatin1String("Q60_")) && fileName.endsWith(QLatin1String(".Q41")) && fileName.size() > 8;
    if (format == MasterFormat::V5)
        return fileName.startsWith(QLatin1String("Q50_")) && fileName.endsWith(QLatin1String(".Q31")) && fileName.size() > 8;
    if (!fileName.startsWith(kPrefixIn) || fileName.size() <= 8)
        return false;
    return fileName.endsWith(QLatin1String(".Q51")) || fileName.endsWith(QLatin1String(".201")) ||
           fileName.endsWith(QLatin1String(".301"));
}

QString masterTargetOfArchive(const QString& fileName)
{
    QString base = fileName;
    base.chop(4);
    return kPrefixOwn + base.mid(4);
}

std::vector<MasterArchiveFile> ListMasterInputArchives(const QString& folder, MasterFormat format)
{
    std::vector<MasterArchiveFile> out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& f : entries)
        if (isMasterInputArchive(f.fileName(), format))
            out.push_back({f.fileName(), f.lastModified().date()});
    return out;
}

std::optional<MasterArchiveKind> MasterKindOfFolder(const QString& folder, const QString& archiveName, MasterFormat format)
{
    const QStringList prefixes = format == MasterFormat::V6   ? QStringList{QStringLiteral("Q60_"), kPrefixIn}
                                 : format == MasterFormat::V5 ? QStringList{QStringLiteral("Q50_"), kPrefixOwn}
                                                              : QStringList{kPrefixIn, kPrefixOwn};
    QString rest = archiveName;
    rest.chop(4);
    rest = rest.mid(4) + QStringLiteral(".TXT");
    std::optional<MasterArchiveKind> found;
    for (const QString& e : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString upper = e.toUpper();
        const QString prefix = upper.left(4);
        if (!prefixes.contains(prefix))
            continue;
        if (upper.mid(4) == QStringLiteral("仕上名称マスタ.TXT"))
            return MasterArchiveKind::Names;
        if (upper.mid(4) == QStringLiteral("仕上リストファイル.TXT"))
            return MasterArchiveKind::FinishList;
        if (upper.mid(4) == rest)
            found = MasterArchiveKind::Other;
    }
    return found;
}

bool ImportMasterArchive(app::AppState& s, const QString& archive, MasterFormat format, const texttables::TableProgress& step)
{
    const QString file = QFileInfo(archive).fileName();
    if (!isMasterInputArchive(file, format)) {
        platform::msgBox(QStringLiteral("該当フォルダに読込対象のファイルが存在しません。"), mb::Exclamation);
        return false;
    }
    try {
        Hourglass wait;
        if (format != MasterFormat::V7 || file.endsWith(QLatin1String(".Q51")))
            return importTextTables(s, archive, format, step);
        return importDataFile(s, archive, step);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Exclamation);
        return false;
    }
}

void UpdateVerUpListMaster(Connection& list)
{
    const QString b1 = QStringLiteral("O_仕上ﾘｽﾄB1");
    normaliseColumn(list, b1, QStringLiteral("仕上表仕上ｺｰﾄﾞ"));
    normaliseColumn(list, b1, QStringLiteral("仕上ﾘｽﾄ仕上ｺｰﾄﾞ"));
    for (const QString& flag : {QStringLiteral("合成ﾌﾗｸﾞ"), QStringLiteral("結合ﾌﾗｸﾞ")})
        if (list.tableExists(b1) && list.columnExists(b1, flag))
            list.execute(QStringLiteral("UPDATE [%1] SET [%2] = 0").arg(b1, flag));
    normaliseColumn(list, QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("仕上コード"));
}

} // namespace exchange
