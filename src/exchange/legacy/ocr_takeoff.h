#pragma once
// The finish take-off of an optical-reader conversion: the rooms of the work
// table `O_V1仕上拾D1` and the formula lines of `O_V1仕上拾D9` become rooms
// and take-off lines of the project (`O_仕上拾Ｄ１`, `O_仕上拾Ｄ９`) of the
// same database. Both run on the conversion's connection inside its
// transaction; a failure throws and the conversion leaves nothing.
#include <QString>

namespace platform::db {
class Connection;
}

namespace exchange::legacy {

struct OcrRoad;

// One room per work row, keyed by its running room number (`キー１` =
// `連番`, `キー２` = `枝番`); dimensions with inner blanks read as zeros and
// right-aligned, the portion code zero-filled, the room name from the name
// master's `部屋名称` by `分類３` (cut at a character boundary and padded to
// 24 bytes; not written when the master lacks the code).
// On the Ver.1 road the room name is looked up in the file's own
// `部屋名称` first, `ﾀｲﾌﾟ` is always written (one blank unless it is a blank,
// "1", "2" or "3") and each room gets finish class 0 and blank place codes
// and names.
int OcrTrans_SiageD1(platform::db::Connection& project, platform::db::Connection& nameMaster, const OcrRoad& road);

// The formula lines gathered into finish items (a line with a finish code
// starts one, the lines without join it) and written beside the lines of
// the item's finish-list entry in `O_仕上ﾘｽﾄB1`; the rooms and lines
// renumbered as one running number, as the renumbering of the take-off
// does. Answers the lines written.
int OcrTrans_SiageD9(platform::db::Connection& project);

// A code with its leading blanks as "0"; "000" gives three blanks, "" stays "".
QString Trans_Code_OCR(const QString& code);

} // namespace exchange::legacy
