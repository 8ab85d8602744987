/*
 * Opens, hands out and closes the shared connections through a slot per Shared value, each slot
 * pairing a connection with its open flag. Connections::open turns the value into a database name,
 * the name into settings and the settings into a connection; get then lends the pointer until
 * close drops it. The free functions run the same steps on the set held by the application state,
 * which is created on first access. The last functions of modDBCommon work on a record set or
 * connection that the caller supplies.
 */
#include "app/shared_connections.h"

#include "app/serverconn.h"
#include "platform/messages.h"


using platform::db::Connection;
using platform::db::ConnectionSettings;

namespace modDBCommon {

namespace {

QString stopText(const QString& what)
{
    return QStringLiteral("｢") + what + QStringLiteral("｣が開けません．処理を中止します．");
}

} // namespace

// The name comes from fixed_ and the constants alone, not from the state. Without project
// databases the project's name is empty, which open treats as a failure. With nameMaster empty and
// finishList "A", MeishoMst gives kMeishoMstDB and SiageList gives "A".
QString Connections::databaseOf(const AppState&, Shared which) const
{
    using namespace mdlChgSQL;
    const QString nameMaster = fixed_ ? fixed_->nameMaster : QString();
    const QString finishList = fixed_ ? fixed_->finishList : QString();
    switch (which) {
    case Shared::Bukken: return fixed_ ? fixed_->project : QString();
    case Shared::YotoMst: return kYotoMstDB;
    case Shared::MeishoMst: return nameMaster.isEmpty() ? kMeishoMstDB : nameMaster;
    case Shared::TaniMst: return kTaniMstDB;
    case Shared::SiageList: return finishList.isEmpty() ? kSiageListDB : finishList;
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

QString Connections::openFailureMessage(const AppState& s, Shared which) const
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

bool Connections::open(AppState& s, Shared which, const QString& server)
{
    Slot& sl = slots_[index(which)];
    // An open slot is returned before `server` is looked at, so moving the name master to another
    // server needs a close first.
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
        // Kept before the connection is tried, so projectSettings also reflects an attempt that
        // failed.
        if (which == Shared::Bukken)
            bukkenSettings_ = cs;
        // Thrown inside the try so that a missing name ends in the same message and false result
        // as a failed connection.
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
    return true;
}

// The slot is emptied even when closing throws. The exception must stop here because the
// destructor reaches this through closeAll, and one leaving a destructor ends the program.
void Connections::close(Shared which)
{
    Slot& sl = slots_[index(which)];
    if (sl.cn) {
        try {
            sl.cn->close();
        } catch (...) {
        }
    }
    sl.cn.reset();
    sl.openFlg = false;
}

Connection* Connections::get(Shared which) const
{
    const Slot& sl = slots_[index(which)];
    return sl.openFlg ? sl.cn.get() : nullptr;
}

void Connections::closeAll()
{
    // The cast relies on the enumerators running from 0 without gaps and on kSharedCount matching
    // their number.
    for (int i = 0; i < kSharedCount; ++i)
        close(static_cast<Shared>(i));
}

// ---- the state's set ----

Connections& StateConnections(AppState& s) { return s.connections.get(); }

QString databaseOf(const AppState& s, Shared which)
{
    // The cast is needed because StateConnections may create the set on first use, even for a mere
    // name lookup.
    return StateConnections(const_cast<AppState&>(s)).databaseOf(s, which);
}

QString openFailureMessage(const AppState& s, Shared which)
{
    return StateConnections(const_cast<AppState&>(s)).openFailureMessage(s, which);
}

bool Open(AppState& s, Shared which, const QString& server)
{
    return StateConnections(s).open(s, which, server);
}

void Close(AppState& s, Shared which)
{
    StateConnections(s).close(which);
}

bool IsOpen(AppState& s, Shared which) { return StateConnections(s).isOpen(which); }

Connection* Get(AppState& s, Shared which) { return StateConnections(s).get(which); }

void ClearAll(AppState& s)
{
    for (int i = 0; i < kSharedCount; ++i)
        Close(s, static_cast<Shared>(i));
}

const ConnectionSettings& BukkenSettings(AppState& s) { return StateConnections(s).projectSettings(); }

// Counting walks the cursor to its end. A forward-only cursor cannot go back, so it is left there
// and its rows can't be read again from this record set.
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
        // Only the first row counts, and the value must fit 16 bits: " 90 " gives 90, while
        // "40000" or an empty text leaves 120.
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
    // The default is stored as empty text, which ReadConnTimeout turns back into 120. Typing "abc"
    // or "4.5" also lands here, since neither parses as a whole number; "45" is stored and
    // returned as 45.
    if (t.isEmpty() || !ok || n == 0 || n == 120) {
        c.execute(QStringLiteral("UPDATE オプションＶ２ SET 接続ﾀｲﾑｱｳﾄ秒数 = ''"));
        return 120;
    }
    c.execute(QStringLiteral("UPDATE オプションＶ２ SET 接続ﾀｲﾑｱｳﾄ秒数 = ?"), {QString::number(n)});
    return n;
}

} // namespace modDBCommon

namespace app {

StateConnectionSet::StateConnectionSet() = default;
// Copying never carries connections over: a copied holder starts without a set and makes its own
// on first get, and an assigned one keeps the set it had. Each set thus has one owner that closes
// it.
StateConnectionSet::StateConnectionSet(const StateConnectionSet&) {}
StateConnectionSet& StateConnectionSet::operator=(const StateConnectionSet&) { return *this; }
StateConnectionSet::~StateConnectionSet() = default;

modDBCommon::Connections& StateConnectionSet::get()
{
    if (!set_)
        set_ = std::make_unique<modDBCommon::Connections>();
    return *set_;
}

} // namespace app
