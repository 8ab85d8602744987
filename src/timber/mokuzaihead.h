#pragma once
// The work file of the timber summary (木材集計表): Mokuzaihead.txt, one
// 315-byte Shift-JIS record per summary line of the calculated timber
// lines (C_木材拾E9) of a print work file, in the lines' sort order. Lines
// of one place, material, specification and unit (and, for the counted
// units 4, 5 and 6, one section and length; in the code mode also one pair
// of codes) form one record. Its quantity is summed over the lines with the
// room counts and, under type-wise take-off, the type counts; the quantity
// including loss applies the loss rate of the unit as (rate + 100) / 100.
//
// Record (byte offsets): unit code (0, 1), unit name (1, 4), material code
// (5, 6), material name (11, 64) and its bytes 33-64 (75, 32), spec code
// (107, 6), spec name (113, 64) and its bytes 33-64 (177, 32), quantity
// (209, int64 little-endian × 10⁴), size text (217, 19), quantity with loss
// (236, int64 × 10⁴), rate text (244, 3), place code (247, 6), place name
// (253, 40) and its bytes 21-40 (293, 20), CR LF.
#include "platform/db/connection.h"

#include <QByteArray>
#include <QString>

namespace mokuzai {

using platform::db::Connection;

inline constexpr int kRecord = 315;

// <data root>/TEV8/QZ/TEMP/Mokuzaihead.txt
QString MokuzaiheadPath();

// What the report output screen shows while the file is written.
class Display {
public:
    virtual ~Display() = default;
    virtual void maximum(int lines) = 0;
    // "木材集計表出力用ファイル作成中  45%"
    virtual void progress(int lines, const QString& text) = 0;
};

struct Request {
    QString kaibetuSiji; // "2": the floor column carries building types
};

// Writes the file at `path` from the work file (C_木材拾E9, C_木材拾E1,
// 階構成, ロス率, 印刷情報, オプション, O_建物ﾀｲﾌﾟA4) and the unit names of
// `units` (the unit master; nullptr: no names), through QSaveFile. True
// when lines qualified and the records were written; false, with an empty
// file, when none did. Throws platform::Error when a source cannot be read
// or the file cannot be written (nothing is then replaced).
bool Mokuzaihead_Create(Connection& work, Connection* units, const Request& request, Display* display = nullptr,
                        const QString& path = MokuzaiheadPath());

// The same on the files a report run names (a missing unit master file: no
// unit names). A source that cannot be opened shows the timber summary's
// messages and answers false.
bool Mokuzaihead_CreateFiles(const QString& workFile, const QString& unitMasterFile, const Request& request,
                             Display* display = nullptr, const QString& path = MokuzaiheadPath());

// The 19-byte size text of a unit code from the sizes in metres.
QByteArray SizeText(const QString& unit, double tate, double yoko, double length);

} // namespace mokuzai
