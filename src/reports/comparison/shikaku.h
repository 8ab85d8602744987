#pragma once
// The finish comparison table 仕上比較表 (printed as "（仕上　仕上部屋別数量比較表）"):
// per room its floor area, perimeter and wall area, the number of such
// rooms, and the quantities of the five part families (floor F, skirting B,
// cornice M, wall W, ceiling C) of one room, each also as a ratio to the
// floor quantity; sub-totals per floor or building type and totals per
// finish class, 30 rows a page, a new page for every class. Registered as
// SHikaku (the finish take-off) and SHikakuType (the type take-off); it
// reads the run's work file and goes to the preview, the printer, the
// complete print's collector or, in CSV mode, to one CSV file per class.
#include "platform/value.h"
#include "reports/runtime/part_families.h"
#include "reports/runtime/print_csv_out.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintSHikaku {

// The arguments (cells 5 to 9 of the run).
struct Args {
    QString workFile, title, date;
    bool printer = false;  // 出力先 other than "1"
    int siageKbn = 0;      // 5: 0 every class
    int startPage = 0;     // 6
    int floorMode = 0;     // 7: V4_Opt_階別指示 0 none... 1 by floor, 2 by type
    QString csvFile;       // 8
    int typeKbn = 0;       // 9: 0 finish take-off, 1 type take-off
    // Rooms are grouped by building type: the type take-off, or floor mode 2.
    bool typeGrouping() const { return typeKbn != 0 || floorMode == 2; }
};
// Reads the cells; false with the message shown when they are missing.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// One finish item of a room on a floor, as the query gives it.
struct Row {
    int siageKbn = 0;
    QString roomNo, roomName;
    platform::Value roomCount;  // 個所 of the room
    platform::Value quantity;   // 数量 of the item
    QString floor;              // 階ｺｰﾄﾞ1 of the item
    platform::Value floorArea, perimeter, wallArea;
    QString partCode, finishCode;
    QString siryo;              // the greatest 資料有無 of the item's formula lines
    platform::Value typeCount;  // ﾀｲﾌﾟ個数 of the floor's type (type grouping)
};

// The rows of the run in print order (class, floor or type order, the
// room's order, part, finish), each item of a room on a floor once.
// Errors are thrown (platform::Error).
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a);
// The class names: 分類3 as a number → 分類名称 cut to 24 bytes.
QHash<QString, QString> ReadClassNames(platform::db::Connection& work);

platform::report::Layout apPrintSHikaku();

// Part families → the columns F, B, M, W, C.
enum Col { F = 0, B, M, W, C, kCols };

class clsPrintSHikaku : public mdlACT::ReportHandler {
public:
    clsPrintSHikaku(mdlACT::RunContext& ctx, const Args& args, std::vector<Row> rows, QHash<QString, QString> classNames,
                    reports::PartFamilies families, platform::Messages& box);

    void initialize(platform::report::Report& r) override;
    void reportStart(platform::report::Report& r) override;
    void format(platform::report::Report& r, platform::report::Section& s) override;
    void printed(platform::report::Report& r, const platform::report::Section& s) override;
    void pageEnd(platform::report::Report& r) override;
    void queryClose(platform::report::Report& r) override;
    void reportEnd(platform::report::Report& r) override;

    bool IsDataEnd() const { return dataEnd_; }
    bool IsDetailEnd() const { return detailEnd_; }
    int PrnPageCount = 0;

private:
    struct Sums {
        platform::Currency area, perimeter, wall;
        std::array<platform::Currency, kCols> parts{};
        int count = 0;
    };
    void headFormat(platform::report::Report& r);
    void detailFormat(platform::report::Report& r, platform::report::Section& s);
    bool cancelWhilePrinting(platform::report::Report& r);
    void clearDetail(platform::report::Layout& l);
    void roomLine(platform::report::Layout& l);
    void sumLine(platform::report::Layout& l, const QString& name, Sums& sums);
    void ratios(platform::report::Layout& l, const std::array<platform::Currency, kCols>& parts);
    void endOnce(platform::report::Report& r);
    static QString floorKind(const QString& floor);
    const Row* current() const { return next_ < rows_.size() ? &rows_[next_] : nullptr; }

    Args args_;
    std::vector<Row> rows_;
    QHash<QString, QString> classNames_;
    reports::PartFamilies families_;
    platform::Messages& box_;
    size_t next_ = 0;
    int rowNo_ = 0;
    int page_ = 1;
    QString prevFloor_, prevRoom_;
    int prevClass_ = 0;
    QString kind_ = QStringLiteral("0");
    bool sameFloor_ = false, subPending_ = false, totalPending_ = false, classBreak_ = false, blankRow_ = false;
    bool detailEnd_ = false, dataEnd_ = false;
    Sums sub_, total_;
    QString classKey_;
    bool ended_ = false;
    // CSV mode.
    class CsvMap;
    std::unique_ptr<CsvMap> csv_;
    bool firstHeader_ = false, prevDetailEnd_ = false;
};

inline const QString kDocumentName = QStringLiteral("仕上部屋別数量比較表");
inline const QString kProgram = QStringLiteral("SHikaku");
inline const QString kTypeProgram = QStringLiteral("SHikakuType");

// A class name as a part of a file name: characters no file name may hold
// become "_".
QString FileNamePart(const QString& name);

// The entry (PrintSHikaku.ActMain): arguments, data, output; nothing and no
// message when the query gives no row.
class Entry : public mdlACT::ReportKind {
public:
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override;
};

} // namespace PrintSHikaku
