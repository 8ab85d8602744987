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
#include <memory>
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

// The lines of the rooms of SheetData::rooms, a room at a time (rooms asked
// in their order, each once).
class SheetLines {
public:
    virtual ~SheetLines() = default;
    virtual std::vector<SheetLine> take(size_t room) = 0;
};

// The run's rooms and name tables read at once, its lines of `仕上計算書`
// room by room through one cursor, so the first pages are made before the
// last room is read. The print data are written room after room in rising
// ＳＥＱ, in the room order with outside first; under the plain inside/outside
// order the sheet's rooms follow another order and the lines are read whole
// on the first request. Errors of the reads are thrown (platform::Error).
class SheetReader : public SheetLines {
public:
    SheetReader(platform::db::Connection& work, int typeKbn, Csv_Create::NaigaiSort sort = Csv_Create::NaigaiSort{});
    ~SheetReader() override;
    // The rooms and names; `lines` stays empty.
    const SheetData& data() const;
    // No room, or no line of the kind.
    bool empty() const;
    std::vector<SheetLine> take(size_t room) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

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
std::vector<SheetPage> MakePages(SheetReader& reader, const SheetOptions& o, const SheetArgs& a, int firstPage,
                                 mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape = nullptr);

// The same pages made a room at a time as they are asked for: the preview
// shows its first page and the CSV file is written while later rooms are
// still unread. `data` holds the rooms and names (its lines are not used).
class SheetPager {
public:
    SheetPager(const SheetData& data, SheetLines& lines, const SheetOptions& o, const SheetArgs& a, int firstPage,
               mdlACT::PageRefMap* pageRefs, const ShapeBlock* shape = nullptr);
    ~SheetPager();
    // Page i of the run (0 the first), made when first asked for; nullptr
    // past the last. Pages before i - 1 are let go.
    const SheetPage* page(size_t i);
    // Ends the run: with page references wanted, the pages not yet made
    // are laid out (not drawn) for their references. The number of pages
    // made; no page is given afterwards.
    size_t finish();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Text helpers of the sheet, shared with its tests.
QString FmtHenkanKeisu(const QString& factor);
// The quantity field: "###,###,##0.00" right-aligned in 14.
QString QuantityText(const platform::Value& quantity, const QString& unit);
QString PageText(int page);

} // namespace PrintP_ShiageK
