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
class OcrConversionWindow;
struct OcrRoad;

struct OcrOutlineReport {
    int structureRows = 0;
    int timberRooms = 0;
    int timberLines = 0;
};

// `settings`: the cost-item settings master (`科目設定`). On the Ver.1 road
// the cost-item structure is left to the caller (a Ver.1 file's structure
// comes from its cost items, Frm_Ver1_T::V1Trans_A3Set), names are looked
// up in the file's own tables first, the timber rooms get finish class 0
// and blank place codes and names, and a timber line's key within its room
// is the file's `枝番E9`. `window` is told each step's label ("建物ﾀｲﾌﾟﾃﾞｰﾀ変換中"
// … "科目設定ﾃﾞｰﾀ変換中", then "書込み中").
OcrOutlineReport OcrTrans_Gaiyo(platform::db::Connection& project, platform::db::Connection& nameMaster,
                                platform::db::Connection& settings, OcrKamokuCodes& codes, const OcrRoad& road,
                                OcrConversionWindow* window = nullptr);

// The painting quantity of a timber line: by the shape letter (A-H, the
// painted faces of the section) perimeter × length × count; without a
// shape, width × height (texts in millimetres, the height optional) ×
// count; two decimals half up. An unknown letter or a width that is no
// number gives 0. Lengths in metres.
platform::Currency Toso_Suryo_Keisan_OCR(const QString& shape, platform::Currency tate, platform::Currency yoko,
                                         platform::Currency nagasa, int count, const QString& width,
                                         const QString& height);

} // namespace exchange::legacy
