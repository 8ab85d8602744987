#include "app/shared_connections.h"

#include "app/serverconn.h"
#include "platform/messages.h"

#include <array>

using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace modDBCommon {

namespace {

struct Slot {
    std::unique_ptr<Connection> cn;
    bool openFlg = false;
};

std::array<Slot, kSharedCount>& connSlots()
{
    static std::array<Slot, kSharedCount> s;
    return s;
}

Slot& slot(Shared which) { return connSlots()[static_cast<size_t>(which)]; }

ConnectionSettings& bukkenSettings()
{
    static ConnectionSettings s;
    return s;
}

QString stopText(const QString& what)
{
    return QStringLiteral("｢") + what + QStringLiteral("｣が開けません．処理を中止します．");
}

void syncState(AppState& s)
{
    s.cnBukken = slot(Shared::Bukken).openFlg ? slot(Shared::Bukken).cn.get() : nullptr;
}

} // namespace

QString databaseOf(const AppState& s, Shared which)
{
    using namespace mdlChgSQL;
    switch (which) {
    case Shared::Bukken: return s.bukkenDBName;
    case Shared::YotoMst: return kYotoMstDB;
    case Shared::MeishoMst: return s.bukkenMeishoMst.isEmpty() ? kMeishoMstDB : s.bukkenMeishoMst;
    case Shared::TaniMst: return kTaniMstDB;
    case Shared::SiageList: return s.bukkenSiageList.isEmpty() ? kSiageListDB : s.bukkenSiageList;
    case Shared::KozoMst: return kKozoMstDB;
    case Shared::KamokuKigo: return kKamokuKigoDB;
    case Shared::KamokuSet: return kKamokuSetDB;
    case Shared::SiageError: return kSiageErrorDB;
    case Shared::MeishoKihon: return kMeishoKihonDB;
    case Shared::KihonJoho: return kKihonJohoDB;
    case Shared::KaraDB: return kKaraDB;
    case Shared::DiskYoryo: return kDiskYoryoDB;
    }
    return {};
}

QString openFailureMessage(const AppState& s, Shared which)
{
    const QString db = databaseOf(s, which);
    switch (which) {
    case Shared::Bukken: return stopText(db);
    case Shared::YotoMst: return stopText(QStringLiteral("用途ﾏｽﾀｰ"));
    case Shared::MeishoMst: return QStringLiteral("名称ﾏｽﾀｰﾌｧｲﾙ ｢") + db + QStringLiteral("｣が開けません．");
    case Shared::TaniMst: return stopText(QStringLiteral("単位ﾏｽﾀｰ"));
    case Shared::SiageList: return QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ ｢") + db + QStringLiteral("｣が開けません．");
    case Shared::KozoMst: return stopText(QStringLiteral("構造ﾏｽﾀｰ"));
    case Shared::KamokuKigo: return stopText(QStringLiteral("科目記号"));
    case Shared::KamokuSet: return stopText(QStringLiteral("科目設定"));
    case Shared::SiageError: return stopText(QStringLiteral("仕上ｴﾗｰ"));
    case Shared::MeishoKihon: return stopText(QStringLiteral("名称ﾏｽﾀ基本"));
    case Shared::KihonJoho: return stopText(QStringLiteral("ＱＺ基本情報"));
    case Shared::KaraDB: return stopText(QStringLiteral("ＱＺ空ＤＢ"));
    case Shared::DiskYoryo: return {};
    }
    return {};
}

bool Open(AppState& s, Shared which, const QString& server)
{
    Slot& sl = slot(which);
    if (sl.openFlg)
        return true;
    try {
        ConnectionSettings cs;
        if (which == Shared::MeishoMst && !server.trimmed().isEmpty()) {
            cs = mdlChgSQL::serverDatabaseSettings(s, server, databaseOf(s, which));
            cs.password = s.baseSettings.password; // the signed-in server's password, as before
        } else {
            cs = mdlChgSQL::ConnSettings(s, databaseOf(s, which));
        }
        if (which == Shared::Bukken)
            bukkenSettings() = cs;
        if (databaseOf(s, which).isEmpty())
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("no database"));
        sl.cn = Connection::open(cs);
    } catch (const std::exception&) {
        sl.cn.reset();
        const QString text = openFailureMessage(s, which);
        if (!text.isEmpty())
            platform::msgBox(text, platform::mb::Critical);
        return false;
    }
    sl.openFlg = true;
    syncState(s);
    return true;
}

void Close(AppState& s, Shared which)
{
    Slot& sl = slot(which);
    if (sl.cn) {
        try {
            sl.cn->close();
        } catch (...) {
        }
    }
    sl.cn.reset();
    sl.openFlg = false;
    syncState(s);
}

bool IsOpen(Shared which) { return slot(which).openFlg; }

Connection* Get(Shared which) { return slot(which).openFlg ? slot(which).cn.get() : nullptr; }

void ClearAll(AppState& s)
{
    for (int i = 0; i < kSharedCount; ++i)
        Close(s, static_cast<Shared>(i));
}

const ConnectionSettings& BukkenSettings() { return bukkenSettings(); }

long long GetRecCount(platform::db::Recordset& rs)
{
    if (rs.eof() && rs.bof())
        return 0;
    long long n = 0;
    while (!rs.eof()) {
        ++n;
        rs.moveNext();
    }
    if (rs.cursorType() != platform::db::CursorType::ForwardOnly)
        rs.moveFirst();
    return n;
}

void Exec_StoredProc(Connection& c, const QString& procedure)
{
    auto rs = c.callProcedure(procedure);
    if (rs)
        rs->close();
}

int ReadConnTimeout(Connection& c)
{
    auto rs = c.query(QStringLiteral("SELECT 接続ﾀｲﾑｱｳﾄ秒数 FROM オプションＶ２"));
    int value = 120;
    if (rs && !rs->eof()) {
        const QString t = rs->value(0).toDisplayText().trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!t.isEmpty() && ok && n >= -32768 && n <= 32767)
            value = n;
    }
    return value;
}

int StoreConnTimeout(Connection& c, const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    if (t.isEmpty() || !ok || n == 0 || n == 120) {
        c.execute(QStringLiteral("UPDATE オプションＶ２ SET 接続ﾀｲﾑｱｳﾄ秒数 = ''"));
        return 120;
    }
    c.execute(QStringLiteral("UPDATE オプションＶ２ SET 接続ﾀｲﾑｱｳﾄ秒数 = ?"), {QString::number(n)});
    return n;
}

} // namespace modDBCommon
