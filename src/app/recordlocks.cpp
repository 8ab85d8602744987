#include "app/recordlocks.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"

using platform::Error;
using platform::Value;
using platform::db::Connection;
namespace err = platform::err;

namespace {

const QString kRoom = QStringLiteral("O_仕上拾Ｄ１");
const QString kTypeRoom = QStringLiteral("O_仕上拾D1TYPE");
const QString kTimberRoom = QStringLiteral("O_木材拾E1");
const QString kFitting = QStringLiteral("O_建具拾１");
const QString kTypeFitting = QStringLiteral("O_建具拾1TYPE");
const QString kBuildingType = QStringLiteral("O_建物ﾀｲﾌﾟA4");
// Holder columns: `ＬＯＧＩＮ` in the room tables and the building types, `LOGIN` elsewhere.
const QString kWide = QStringLiteral("ＬＯＧＩＮ");
const QString kNarrow = QStringLiteral("LOGIN");

QString roomTable(int roomKind)
{
    if (roomKind == 1)
        return kRoom;
    if (roomKind == 2)
        return kTypeRoom;
    throw Error(err::ErrorsInCommand, QStringLiteral("部屋区分 %1 に対応するテーブルがありません。").arg(roomKind));
}

bool isBlank(const Value& v) { return v.isNull() || v.isEmpty() || v.toDisplayText().trimmed().isEmpty(); }

// Free for the login: no row, a blank holder, or the login itself; else the holder is named.
bool freeFor(app::AppState& s, const Value& holder)
{
    if (isBlank(holder) || app::sameLogin(holder.toDisplayText(), s.loginName))
        return true;
    s.haitaUser = holder.toDisplayText();
    return false;
}

bool chkRecord(app::AppState& s, Connection& project, const QString& table, const QString& col, long long key)
{
    const Value holder = project.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ?").arg(col, table), {Value(key)});
    return freeFor(s, holder);
}

// Writes holder and kind into the record `key` while it is free or held by
// the one who asks (the holder when taking, the login when freeing).
bool setRecord(app::AppState& s, Connection& project, const QString& table, const QString& col, long long key, const Value& holder,
               const Value& kind)
{
    Connection& c = project;
    const Value asker = isBlank(holder) ? Value(s.loginName) : Value(holder.toDisplayText().trimmed());
    const long long n = c.execute(
        QStringLiteral("UPDATE %2 SET %1 = ?, 排他区分 = ? WHERE キー１ = ? AND (%1 IS NULL OR LTRIM(RTRIM(%1)) = '' OR "
                       "LTRIM(RTRIM(%1)) = ?)")
            .arg(col, table),
        {holder, kind, Value(key), asker});
    if (n > 0)
        return true;
    return chkRecord(s, project, table, col, key);
}

Value kindText(int kindValue) { return Value(QString::number(kindValue)); }

Value fittingKind(const QString& kind)
{
    if (kind.isEmpty())
        return Value::null();
    const std::int64_t n = Value(kind.trimmed()).toInt(); // error 13 when no number
    if (n < 0 || n > 255)
        throw Error(err::Overflow, QStringLiteral("オーバーフローしました。"));
    return Value(QString::number(n));
}

bool setFitting(app::AppState& s, Connection& project, const QString& table, const QString& holder, long long key, const QString& kind)
{
    if (key == 0)
        return true;
    const Value k = fittingKind(kind);
    return setRecord(s, project, table, kNarrow, key, holder.isEmpty() ? Value::null() : Value(holder), k);
}

// No row carries a holder other than blank or the login.
bool chkAll(app::AppState& s, Connection& project, const QString& table, const QString& col)
{
    const Value other = project.scalar(
        QStringLiteral("SELECT TOP 1 %1 FROM %2 WHERE LTRIM(RTRIM(%1)) <> '' AND LTRIM(RTRIM(%1)) <> ?").arg(col, table),
        {Value(s.loginName)});
    return freeFor(s, other);
}

void setFirst(Connection& project, const QString& table, const QString& col, const QString& holder)
{
    auto rs = project.openTable(table);
    if (rs->eof())
        return;
    rs->setValue(col, Value(holder));
    rs->update();
}

} // namespace

namespace mdlChgSQL {

bool setLockD1(AppState& s, Connection& project, const QString& holder, long long key, int kindValue, int roomKind)
{
    if (key == 0)
        return true;
    return setRecord(s, project, roomTable(roomKind), kWide, key, Value(holder), kindText(kindValue));
}

bool setLockD1Type(AppState& s, Connection& project, const QString& holder, long long key, int kindValue)
{
    return setRecord(s, project, kTypeRoom, kWide, key, Value(holder), kindText(kindValue));
}

bool setLockE1(AppState& s, Connection& project, const QString& holder, long long key, int kindValue)
{
    if (key == 0)
        return true;
    return setRecord(s, project, kTimberRoom, kWide, key, Value(holder), kindText(kindValue));
}

bool setLockC1(AppState& s, Connection& project, const QString& holder, long long key, const QString& kind)
{
    return setFitting(s, project, kFitting, holder, key, kind);
}

void setLockA4Link(Connection& project, const QString& holder, long long key)
{
    try {
        Connection& c = project;
        const Value link = c.scalar(QStringLiteral("SELECT ﾀｲﾌﾟﾘﾝｸｷｰ FROM O_仕上TYPEﾘﾝｸ WHERE 仕上ﾘﾝｸｷｰ = ?"), {Value(key)});
        const long long typeKey = (link.isEmpty() || link.isNull()) ? 0 : link.toInt();
        c.execute(QStringLiteral("UPDATE O_建物ﾀｲﾌﾟA4 SET ＬＯＧＩＮ = ? WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = ?"), {Value(holder), Value(typeKey)});
    } catch (const Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("建物ﾀｲﾌﾟA4排他"));
    }
}

void clrLockA4(Connection& project, const QString& holder)
{
    project.execute(QStringLiteral("UPDATE O_建物ﾀｲﾌﾟA4 SET ＬＯＧＩＮ = NULL WHERE ＬＯＧＩＮ = ?"), {Value(holder)});
}

bool chkLockD1(AppState& s, Connection& project, long long key, int roomKind) { return chkRecord(s, project, roomTable(roomKind), kWide, key); }
bool chkLockD1Type(AppState& s, Connection& project, long long key) { return chkRecord(s, project, kTypeRoom, kWide, key); }

bool chkLockD1Kind(AppState& s, Connection& project, int roomKind, long long key)
{
    if (roomKind == 1)
        return chkLockD1(s, project, key, 1);
    if (roomKind == 2)
        return chkLockD1Type(s, project, key);
    return true;
}

bool chkLockE1(AppState& s, Connection& project, long long key) { return chkRecord(s, project, kTimberRoom, kWide, key); }
bool chkLockC1(AppState& s, Connection& project, long long key) { return chkRecord(s, project, kFitting, kNarrow, key); }

bool chkLockA3All(AppState& s, Connection& project) { return chkAll(s, project, QStringLiteral("O_建物部分別A3"), kNarrow); }
bool chkLockA4All(AppState& s, Connection& project) { return chkAll(s, project, kBuildingType, kWide); }
bool chkLockA2All(AppState& s, Connection& project) { return chkAll(s, project, QStringLiteral("O_建物科目A2"), kNarrow); }

bool chkLockA11(AppState& s, Connection& project)
{
    return freeFor(s, project.scalar(QStringLiteral("SELECT TOP 1 LOGIN FROM O_共通概要A11")));
}

void setLockA4First(Connection& project, const QString& holder) { setFirst(project, kBuildingType, kWide, holder); }
void setLockA3First(Connection& project, const QString& holder) { setFirst(project, QStringLiteral("O_建物部分別A3"), kNarrow, holder); }
void setLockA11First(Connection& project, const QString& holder) { setFirst(project, QStringLiteral("O_共通概要A11"), kNarrow, holder); }
void setLockA2First(Connection& project, const QString& holder) { setFirst(project, QStringLiteral("O_建物科目A2"), kNarrow, holder); }

} // namespace mdlChgSQL

namespace MdlChgSQLType {

bool setLockC1Type(AppState& s, Connection& project, const QString& holder, long long key, const QString& kind)
{
    return setFitting(s, project, kTypeFitting, holder, key, kind);
}

bool chkLockC1Type(AppState& s, Connection& project, long long key) { return chkRecord(s, project, kTypeFitting, kNarrow, key); }

} // namespace MdlChgSQLType
