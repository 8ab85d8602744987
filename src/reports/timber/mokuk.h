#pragma once
// The timber calculation sheet (木材計算書, program "MokuK"): room by room,
// a page header with the room's data, dimensions and quantities, then one
// row per calculated timber line (material, section, length, count, length
// total, volume, painting name, unit, sizes, quantity), a place heading
// before a line of a named place; 17 rows a page, every room on pages of its
// own, the rest of a room's last page filled with blank rows. In a CSV run
// the five header lines come at the head of the file and again wherever a
// page follows a heading, a room change or filler rows; timber lines and
// place headings give one line each, filler rows none.
//
// Before the layout the print rows `P_木材印刷E1` are rebuilt in the work
// file (one transaction), the calculated lines of the print range are read
// with their room's row and the room's finish-room quantities, and laid out
// into pages (LayOutPages), which the format class prints.
//
// Cells from 5: start floor, start room, end floor, end room (the range is
// read from 印刷情報), first page, room-dimension setting, CSV file.
#include "platform/value.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <array>
#include <memory>
#include <vector>

namespace platform::db {
class Connection;
}
namespace platform {
class Messages;
}

namespace PrintPMokuK {

inline const QString kProgram = QStringLiteral("MokuK");
inline const QString kDocumentName = QStringLiteral("木材計算書");
inline constexpr int kRowsPerPage = 17;
inline constexpr int kDetailFields = 16;

struct Args {
    QString workFile, title, date;
    bool printer = false;
    int startPage = 0; // cell 9
    bool roomBlank = false; // cell 10 not 0: the room's type, sizes and quantities blank
    QString csvFile;   // cell 11, trimmed
};
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// One row of the print query: a calculated line with its room's print row
// and the finish room's quantities (Null when there is no finish room).
struct Line {
    // The room (P_木材印刷E1).
    int cls = 0;
    QString floor1, floor2, roomNo, roomName, count, type;
    platform::Value maxX, maxY, plusX, plusY, ceiling, skirting;
    // The finish room of the same class (after defaults), floors and number.
    platform::Value floorArea, perimeter, wallArea;
    // The line (C_木材拾E9).
    QString placeCode, place, finishCode, material, spec, memo, unit, paintName, paintSpec, paintUnit;
    platform::Value tate, yoko, length, pieces, lengthSum, volume, paintWidth, paintHeight, quantity;
    int seq = 0;
    QString roomKey() const { return QString::number(cls) + floor1 + floor2 + roomNo; }
};

// What the page header and the type captions read.
struct Sheet {
    std::vector<Line> lines;        // in print order
    QString floorMode;              // V4_Opt_階別指示 of the first option row, " " when none
    bool hasV4 = false;
    int kobaiKeta = 2;
    std::vector<std::pair<QString, QString>> classNames; // 分類3 as text -> 分類名称 (20 bytes)
    QHash<QString, std::pair<QString, int>> types;       // ﾀｲﾌﾟｺｰﾄﾞ -> (type name, 個数)
    QHash<QString, QString> units;                       // 単位ｺｰﾄﾞ (trimmed) -> 単位名称
};

// Rebuilds P_木材印刷E1 in one transaction of the work file and reads the
// lines of the print range with everything the layout looks up. No lines
// when there is no calculated room or none in the range. Throws
// platform::Error naming what could not be opened.
Sheet MakePrintData(platform::db::Connection& work);

// The room's area (面積), perimeter (周長) or wall area (壁面積); 0 for any
// other kind.
platform::Currency GetRoomQty(const Line& l, const QString& kind, int kobaiKeta);

enum class RowKind { Place, Timber, Blank };
struct Row {
    RowKind kind = RowKind::Blank;
    int line = -1;           // the line printed (Timber) or announced (Place)
    bool last = false;       // drawn as the page's last row (rules to the solid rule)
    bool solid = false;      // the solid rule under the row
    bool csv = false;        // a CSV detail line
};
struct SheetPage {
    int head = 0;            // the line whose room the header shows
    bool csvHead = false;    // the header block goes to the CSV file
    std::vector<Row> rows;
};
std::vector<SheetPage> LayOutPages(const Sheet& sheet);

platform::report::Layout apPrintPMokuK();

class clsPrintPMokuK : public mdlACT::ReportHandler {
public:
    clsPrintPMokuK(mdlACT::RunContext& ctx, const Args& args, const Sheet& sheet, std::vector<SheetPage> pages);
    ~clsPrintPMokuK() override;
    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;
    void reportEnd(platform::report::Report& r) override;

private:
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    bool csvRun() const;
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);

    Args args_;
    const Sheet& sheet_;
    std::vector<SheetPage> pages_;
    int page_ = -1, row_ = 0, pageNo_ = 1;
    bool csvFirst_ = true, ended_ = false, csvLine_ = false;
};

// The entry: unit names from the run's project (its unit master), the
// sheet from the work file; nothing when no line is in the range.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintPMokuK
