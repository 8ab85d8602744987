#include "app/project_state.h"

#include "app/findmdf.h"
#include "app/options.h"
#include "platform/messages.h"
#include "platform/paths.h"

#include <QFileInfo>

using platform::db::Connection;

namespace app {

namespace {

struct NameCheck {
    const char* kind;        // folder kind
    QString message;         // "" when this check does not search that folder
};

bool runChecks(app::AppState& s, const QString& database, const std::vector<NameCheck>& checks)
{
    for (const NameCheck& c : checks) {
        if (c.message.isEmpty())
            continue;
        const QString kind = QString::fromLatin1(c.kind);
        if (!mdlChgSQL::FindMdf(s, mdlChgSQL::MdfPath(s, database, kind), kind).isEmpty()) {
            platform::msgBox(c.message, platform::mb::Critical);
            return false;
        }
    }
    return true;
}

const QString kSystemName = QStringLiteral("この名前はシステムファイル名です。別の名前を付けてください。");
const QString kMasterName = QStringLiteral("この名前は名称マスター名です。別の名前を付けてください。");
const QString kListName = QStringLiteral("この名前はリストファイル名です。別の名前を付けてください。");

} // namespace

bool Has_TypeData(app::AppState& s)
{
    return Has_TypeData(ProjectConnection(s));
}

bool Has_TypeData(Connection& c)
{
    for (const char16_t* table : {u"O_仕上拾D1TYPE", u"O_建具拾1TYPE", u"O_建具拾2TYPE"})
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf16(table)).toInt() > 0)
            return true;
    return false;
}

bool Is_CreatedByV7(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT 作成メジャー FROM バージョン"));
    if (rs->eof())
        return true;
    return IntOrZero(rs->value(0)) == 7;
}

bool Need_ReCalc(app::AppState& s, const QString& databaseOrPath, platform::db::Connection* project)
{
    bool result = true;
    try {
        std::unique_ptr<platform::db::Connection> own;
        platform::db::Connection* c = project;
        if (!c) {
            own = OpenDatabase(s, DatabaseOfPath(databaseOrPath));
            c = own.get();
        }
        auto rs = c->query(QStringLiteral("SELECT * FROM バージョン"));
        // No row: reading it fails like any other error.
        const QString version = QString::number(IntOrZero(rs->value(QStringLiteral("運用メジャー"))))
                                + QString::number(IntOrZero(rs->value(QStringLiteral("運用マイナ"))))
                                + QStringLiteral("%1").arg(IntOrZero(rs->value(QStringLiteral("運用リビジョン"))), 4, 10,
                                                           QLatin1Char('0'));
        const int outcome = IntOrZero(rs->value(QStringLiteral("チェック計算フラグ")));
        if (version != QStringLiteral("000000") && version < QStringLiteral("700005") && outcome == 1)
            result = false;
        rs->close();
        if (own)
            own->close();
    } catch (const std::exception& e) {
        platform::msgBox(platform::describe(e), platform::mb::Critical);
        return true;
    }
    return result;
}

QString NeedReCalcMessage()
{
    return QStringLiteral("計算時の製品バージョンが7.0.5以前の場合は再計算が必要です。");
}

bool Chk_NewName(app::AppState& s, const QString& database)
{
    return runChecks(s, database, {{"1", kSystemName}, {"2", kMasterName}, {"3", kListName}});
}

bool Chk_RestoreName(app::AppState& s, const QString& database)
{
    return runChecks(s, database,
                     {{"1", QStringLiteral("このファイル名は、システムファイル名のため復元できません。")},
                      {"2", QStringLiteral("このファイル名は、名称マスター名のため復元できません。")},
                      {"3", QStringLiteral("このファイル名は、リストファイル名のため復元できません。")}});
}

bool Chk_MstName(app::AppState& s, const QString& database, int kind)
{
    if (!mdlChgSQL::FindMdf(s, mdlChgSQL::MdfPath(s, database, QStringLiteral("0")), QStringLiteral("0")).isEmpty()) {
        platform::msgBox(QStringLiteral("下記フォルダに『 ") + database.mid(4)
                             + QStringLiteral(" 』と同名称の物件が存在します。マスター名に物件名を付けることはできません。")
                             + QStringLiteral("\r\n") + mdlChgSQL::DupMdfFolder(),
                         platform::mb::Exclamation, QStringLiteral("ファイル名確認"));
        return false;
    }
    return runChecks(s, database,
                     {{"1", kSystemName}, {"2", kind == 2 ? kMasterName : QString()},
                      {"3", kind == 1 ? kListName : QString()}});
}

bool Exists_CadExe(int index)
{
    static const char* const kPrograms[] = {"VADA32.exe", "QZVM31.exe", "DUZIV02.exe", "ZADAV01.exe"};
    if (index < 0 || index > 3)
        return false;
    return QFileInfo::exists(platform::paths::workstationPath(QStringLiteral("QZ/TEVCAD/")
                                                              + QString::fromLatin1(kPrograms[index])));
}

} // namespace app
