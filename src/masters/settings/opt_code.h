#pragma once
// The code settings (`Frm_Opt_Code` "ｺｰﾄﾞ設定") apart from the dialog: the
// fitting portions of `オプション` (`内部建具`, `外部建具`, `共用建具`), the
// start values of automatic finish codes and room numbers, the automatic
// switches of `オプションＶ２` and the two key rows of `オプションＶ５`, read
// from and written to one option database (the system defaults or a
// project). The write is one transaction: all of it is stored, or nothing.
#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace OptCode {

struct Values {
    QString naibu, gaibu, kyoyo;         // 部分 codes of the fittings, as the boxes show them
    QString siageStart = QStringLiteral("1"); // 仕上ｺｰﾄﾞ初期値
    QString heyaStart = QStringLiteral("1");  // 部屋NO初期値
    int shiryo = 0;       // 資料有無指示: 0 set automatically, 1 not
    int siageAuto = 0;    // 仕上ｺｰﾄﾞ自動設定: 0 automatic, 1 not
    int heyaAuto = 0;     // 部屋NO自動設定: 0 automatic, 1 not
    int heyaNoSet = 1;    // HEYA_NO_SET: 0 a picked room name's code is the room number, 1 not
    int siageAutoNum = 0; // SIAGECODE_AUTONUM: 0 digits and letters, 1 digits only
    bool operator==(const Values&) const = default;
};

// The stored settings as the dialog shows them (start values trimmed, an
// empty one "1"; a flag 1 is 1, anything else 0; a missing HEYA_NO_SET row 1).
Values read(platform::db::Connection& c);

// Which start value a check refused.
enum class Field { SiageStart, HeyaStart };
struct CheckError {
    Field field;
    QString message;
};
// The checks of both start values, finish code first; none when both pass.
std::optional<CheckError> checkStarts(const QString& siageStart, const QString& heyaStart);

// A fitting code as stored: a blank box three blanks, else right-aligned
// in three with its leading "0"s as blanks ("5" and "005" give "  5").
QString storedFittingCode(const QString& box);

// Writes every setting in one transaction (rows added where missing).
// Throws platform::Error after the rollback.
void write(platform::db::Connection& c, const Values& v);

// The name of the 部分 code `code` (trimmed, right-aligned in 3, "0"
// filled): in `project`'s `部分名称` first when given, then in the name
// master's; empty when none has it.
QString bubunName(platform::db::Connection* project, platform::db::Connection* master, const QString& code);

} // namespace OptCode
