#pragma once
// The outline and timber take-off of an optical-reader conversion: the
// outline work tables copied into the project's outline tables, the
// cost-item structure `O_概要３` from the cost-item rows, the timber rooms
// and lines (codes converted, names looked up, total length, volume and
// painting quantity worked out), and the cost-item settings of the master
// copied into the project. All on the conversion's connection, inside its
// transaction; a failure throws.
#include "platform/value.h"

#include <QString>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

class OcrKamokuCodes;

struct OcrOutlineReport {
    int structureRows = 0;
    int timberRooms = 0;
    int timberLines = 0;
};

// `settings`: the cost-item settings master (`科目設定`).
OcrOutlineReport OcrTrans_Gaiyo(platform::db::Connection& project, platform::db::Connection& nameMaster,
                                platform::db::Connection& settings, OcrKamokuCodes& codes);

// The painting quantity of a timber line: by the shape letter (A-H, the
// painted faces of the section) perimeter × length × count; without a
// shape, width × height (texts in millimetres, the height optional) ×
// count; two decimals half up. An unknown letter or a width that is no
// number gives 0. Lengths in metres.
platform::Currency Toso_Suryo_Keisan_OCR(const QString& shape, platform::Currency tate, platform::Currency yoko,
                                         platform::Currency nagasa, int count, const QString& width,
                                         const QString& height);

} // namespace exchange::legacy
