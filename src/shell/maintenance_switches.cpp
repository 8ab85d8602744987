/*
 * Turns switch columns and row counts into plain C++ values and back, keeping no state between
 * calls. The caller picks the database: the room backup pair works on the system connection, the
 * others on the project's.
 */
#include "shell/maintenance_switches.h"

using platform::Value;

namespace shell {

void SetOptionV2Switch(platform::db::Connection& project, V2Switch which, const QString& value)
{
    // Only the two switch columns are ever written here.
    project.execute(which == V2Switch::DemoMode ? QStringLiteral("UPDATE オプションＶ２ SET ﾃﾞﾓﾓｰﾄﾞ = ?")
                                                : QStringLiteral("UPDATE オプションＶ２ SET ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ = ?"),
                    {Value(value)});
}

std::optional<RoomBackup> RoomBackupState(platform::db::Connection& system)
{
    auto rs = system.query(QStringLiteral("SELECT 基本情報Opt FROM 基本情報"));
    if (rs->eof())
        return std::nullopt;
    const Value v = rs->value(0);
    if (v.isNull() || v.isEmpty())
        return RoomBackup::Off;
    switch (v.toInt()) {
    case 0: return RoomBackup::Off;
    case 1: return RoomBackup::On;
    default: return RoomBackup::Fixed;
    }
}

// Overwrites the column without looking at its old value, so ask RoomBackupState first and leave
// Fixed alone: a stored 10 would be lost.
void SetRoomBackup(platform::db::Connection& system, bool on)
{
    system.execute(QStringLiteral("UPDATE 基本情報 SET 基本情報Opt = ?"), {Value(on ? 1 : 0)});
}

bool V32ModeOn(platform::db::Connection& project)
{
    // The empty and null tests come before toInt so that a missing value reads as off.
    const Value v = project.scalar(QStringLiteral("SELECT V3_Opt_1 FROM オプションＶ３ WHERE キー = 1"));
    return !v.isEmpty() && !v.isNull() && v.toInt() != 0;
}

void SetV32Mode(platform::db::Connection& project, bool on)
{
    // Updates but never inserts: without a row of キー 1 nothing is stored.
    project.execute(QStringLiteral("UPDATE オプションＶ３ SET V3_Opt_1 = ? WHERE キー = 1"), {Value(on ? 1 : 0)});
}

bool HasBuildingTypes(platform::db::Connection& project)
{
    // The type table has no キー１: a row of it is a type.
    return project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物ﾀｲﾌﾟA4")).toInt() > 0;
}

bool HasProofErrors(platform::db::Connection& project)
{
    return project.scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt() > 0;
}

} // namespace shell
