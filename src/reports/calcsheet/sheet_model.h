#pragma once
// The finish calculation sheet as pages: the rooms of the run with their
// lines from `仕上計算書`, laid out the way every output shows them (the
// preview and the printer, the Excel workbook and the CSV file). A page has
// 40 line rows: row 1 is always empty, rows 2 to the page's last line row
// (39; 27 under a room-shape block) carry the lines, an empty row stands
// where the part or the code changes; a room takes as many pages as its
// lines need, each with the room's header, and its totals by part family
// stand in the footer of its last page. The first page of every room is
// recorded for the by-part summary's page references.
#include "platform/value.h"
#include "reports/calcsheet/sheet_rooms.h"
#include "reports/runtime/part_families.h"
#include "reports/runtime/run_context.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintP_ShiageK {

// The options the sheet reads when it opens (each run afresh).
struct SheetOptions {
    QString kaibetuSiji;     // V4_Opt_階別指示: blank by floor, "1" none, "2" by type
    int tateguKigo = 0;      // オプションＶ２.建具記号変換
    int keijoHyoji = 1;      // オプションＶ２.形状表示: 0 the room-shape block
    int minusPrint = 0;      // オプションＶ５ MINUS_PRINT_OUT
    int heyaSunpoOut = 0;    // オプションＶ２.部屋寸法出力設定: not 0 leaves the dimensions out
    int siryoSuryoOut = 0;   // オプションＶ４.V4_Opt_資料数量出力設定: 1 no totals
    int kobaiKeta = 2;       // オプションＶ４.V4_Opt_屋根勾配小数桁
    reports::PartFamilies families;
    bool familiesFound = true; // 資料数量設定 has its row
};
SheetOptions ReadSheetOptions(platform::db::Connection& work);

// One line of `仕上計算書`.
struct SheetLine {
    QString partName, partCode, name, spec, place, memo, factor, formula, unit, siryo, minusBui, minusSiage, minusTotal;
    platform::Value quantity;
    QString key; // the key of its room (RoomKey)
};

// Everything one run prints, read from the work file.
struct SheetData {
    std::vector<SheetRoom> rooms;
    std::vector<SheetLine> lines;
    QHash<QString, QString> classNames; // 分類3 as a number → 分類名称 cut to 24 bytes
    QHash<QString, QString> partNames;  // 分類3 → 分類名称 (部位名称)
    QHash<QString, QString> typeNames;  // 分類3 → 分類名称 (ﾀｲﾌﾟ名称)
    struct Type {
        QString nameCode;
        platform::Value count;
    };
    QHash<QString, Type> types; // O_建物ﾀｲﾌﾟA4 by the trimmed ﾀｲﾌﾟｺｰﾄﾞ
};
SheetData ReadSheetData(platform::db::Connection& work, int typeKbn,
                        Csv_Create::NaigaiSort sort = Csv_Create::NaigaiSort{});

// The run's arguments and switches the pages need.
struct SheetArgs {
    QString title, date;
    int startPage = 0; // cell 9; 0 or less: page 1
    int typeKbn = 0;   // cell 11
    QString meishoSiji, meishoKigo, kikakuSiji, kikakuKigo; // the name marks of the project
};

// One row of a page, as its fields show it.
struct SheetRow {
    enum class Rule { None, Solid, Dotted };
    bool data = false;       // a line (or a piece of its formula); otherwise an empty row
    bool csv = false;        // the CSV file gets this row
    bool placeRow = false;   // the name field shows the place
    Rule rule = Rule::None;  // the separator drawn across an empty row
    QString buiName, code, name, spec, factor, memo, formula, minus, kei, qty, unit;
    QString csvCode, csvName; // the code and name of the CSV file
    double nameSize = 6, specSize = 6; // points
};

// The room header of a page.
struct SheetHeader {
    QString label33, className, label2, label4, label6;
    QString typeName, typeCount, floor, roomNo, roomName, count, kind;
    // Captions by room kind, and whether each shows.
    QString saidaiMei, saidaiX, saidaiY, zogenMei, zogenX, zogenY, eMei, eTan, fMei, fTan, sMei, sTan, lMei, lTan, mMei,
        mTan, nMei, nTan;
    QString maxX, maxY, zogenXv, zogenYv, ceiling, skirting, area, perimeter, wall, wallNoSkirting;
    bool showSkirting = true, showArea = true, showPerimeter = true, showWall = true, showWallN = true;
    bool minusColumn = false;
};

struct SheetFooter {
    bool shown = false;
    std::array<QString, 11> values; // 床1 床2 巾木1 巾木2 廻縁1 廻縁2 天井1 天井2 壁面積1 壁面積2 壁面積3
};

struct SheetPage {
    int room = 0;       // index into SheetData::rooms
    int number = 1;     // the page number printed
    bool firstOfRoom = false;
    bool shapeBlock = false; // the room-shape block stands on this page
    int lineMax = 39;
    SheetHeader header;
    std::vector<SheetRow> rows; // 40
    SheetFooter footer;
};

inline constexpr int kPageUnits = 40;
inline constexpr int kLineMax = 39;
inline constexpr int kLineMaxUnderShape = 27;

// The place of the room-shape block: whether a room's first page carries
// it, and the line rows and units such a page has (27 rows and 12 units
// less in print, 25 and 10 in the workbook).
class ShapeBlock {
public:
    virtual ~ShapeBlock() = default;
    virtual bool shown(const SheetRoom& room, const SheetOptions& o) const = 0;
    virtual int lineMax() const { return kLineMaxUnderShape; }
    virtual int unitsTaken() const { return 12; }
};

// Lays the rooms and lines out as pages. `pageRefs`, when given, gets the
// first page of every room under its key.
std::vector<SheetPage> MakePages(const SheetData& data, const SheetOptions& o, const SheetArgs& a, int firstPage,
                                 mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape = nullptr);

// Text helpers of the sheet, shared with its tests.
QString FmtHenkanKeisu(const QString& factor);
// The quantity field: "###,###,##0.00" right-aligned in 14.
QString QuantityText(const platform::Value& quantity, const QString& unit);
QString PageText(int page);

} // namespace PrintP_ShiageK
