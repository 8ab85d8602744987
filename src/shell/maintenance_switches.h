#pragma once
// The reads and writes behind the shell's hidden maintenance keys and two
// of its commands' preconditions. Every one runs one statement with bound
// values and throws platform::Error on a database error; the shell shows
// the boxes.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace shell {

// オプションＶ２: the demonstration switch ﾃﾞﾓﾓｰﾄﾞ or the backup switch
// ﾊﾞｯｸｱｯﾌﾟﾓｰﾄﾞ set to "0" or "1" in every row.
enum class V2Switch { DemoMode, BackupMode };
void SetOptionV2Switch(platform::db::Connection& project, V2Switch which, const QString& value);

// The finish take-off backup of the server (基本情報.基本情報Opt = 1): its
// state, or nothing when the table has no row. Fixed: the value is neither
// 0, 1 nor empty but the installation's edition code, which a switch to 1 or
// 0 would erase.
enum class RoomBackup { Off, On, Fixed };
std::optional<RoomBackup> RoomBackupState(platform::db::Connection& system);
void SetRoomBackup(platform::db::Connection& system, bool on);

// The by-part summary in the 3.2 layout (オプションＶ３.V3_Opt_1 of row キー 1, not 0).
bool V32ModeOn(platform::db::Connection& project);
void SetV32Mode(platform::db::Connection& project, bool on);

// Whether the outline 3 holds building types (O_建物ﾀｲﾌﾟA4 has a key).
bool HasBuildingTypes(platform::db::Connection& project);
// Whether the last proof check left errors or warnings (ﾌﾟﾙｰﾌｴﾗｰ has rows).
bool HasProofErrors(platform::db::Connection& project);
// The error button's word when there are no findings but the input changed
// since the last calculation or check.
inline QString NoCheckYetMessage() { return QStringLiteral("入力の変更後、ﾁｪｯｸ（計算）がまだ実行されていません。"); }

} // namespace shell
