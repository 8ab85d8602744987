#pragma once
// The by-part summary table 部位別集計表: its run settings (the report's
// arguments and the project's options) and the data it prints, read from
// the project once per run: the finish columns of `部位別集計横軸` in print
// order, the cells of `部位別集計縦軸` and the rooms of `C_仕上拾D1` by group
// (one 内外区分 with one 仕上区分コード), the floor order, the building types,
// the specification-only lines of the finish list and the names of the
// finish classes and units. The page buffer and the format classes work on
// this data in memory; nothing is read again while the report formats.
#include "app/appstate.h"
#include "platform/value.h"
#include "reports/runtime/naigai_sort.h"
#include "reports/runtime/runtime.h"

#include <QHash>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace modMstBuf {
class MstBuf;
}
namespace platform::db {
class Connection;
}

namespace Printbuibet {

// One building type of the project.
struct BuiTypeRec {
    int TypeCd = 0;    // ﾀｲﾌﾟｺｰﾄﾞ as a number
    QString TypeName;  // its ﾀｲﾌﾟ名称, blank-padded or cut to 16 characters
    int TypeKosu = 0;  // ﾀｲﾌﾟ個数; 1 when blank
};

// The settings of one run: the fields of the argument list and the options.
struct Settings {
    // ---- arguments ----
    QString ServerName;            // 1
    QString BukkenDB;              // 2
    QString PrintDate = QStringLiteral(" "); // 3
    int PrnOutFlg = 0;             // 4: 0 screen ("1"), 2 Excel ("2"), 1 printer (anything else)
    QString NaigaiSel = QStringLiteral("0"); // 5: "0" all
    int SiageKbnSel = 0;           // 6: 0 all
    QString BuiCdFrom = QStringLiteral("   "), BuiCdTo = QStringLiteral("999"); // 7, 8
    int StartPage = 0;             // 9: 0 means 1
    QString CsvFileName;           // 10
    int CsvSplitCnt = 0;           // 11
    QString CsvTempDir;            // 12
    QString HikakuDB;              // 13: the comparison project's database; empty none
    int TypeKbn = 0;               // 14: 0 floor-wise, 1 type-wise

    // ---- options of the project ----
    QString KojiName;              // 工事名称 of O_共通概要A11
    QString KaiSiji;               // V4_Opt_階別指示: "" by floor, "1" none, "2" by type ("2" for the type-wise run)
    int SideCols = 6;              // 仕上ﾘｽﾄ出力列数: 0 six, else eight
    int SpaceColFlg = 0;           // 空白列出力設定: 0 a blank column where the part changes
    int OutOrder = 0;              // 仕上ﾘｽﾄ出力順: 0 part and finish code, 1 the editor's 横軸ＮＯ
    int CsvNameFlg = 0;            // CSV名称出力設定
    int SpaceLineFlg = 0;          // 部位別集計表空白行出力: 1 rooms without quantity are left out
    int KikakuOutKbn = 0;          // 部位別集計表規格行出力: 0 to 3
    int TumeFlg = 0;               // V3_Opt_3: blank heading lines closed up
    int BasyoAllFlg = 0;           // V4_Opt_場所印刷_部位別集計表: 1 places of substrate lines too
    std::vector<BuiTypeRec> TypeList;
    bool SiageCodeSort = false;    // finish codes ordered without their leading zeros
    app::NameMarks marks;          // marks stripped from finish and specification names
    bool pageRefs = false;         // 仕上計算書の頁番号出力 of this kind is ticked
    Csv_Create::NaigaiSort naigaiSort;

    // The trimmed floor mode.
    QString kaiSiji() const { return KaiSiji.trimmed(); }
    bool typeWise() const { return kaiSiji() == QStringLiteral("2"); }
    // The 0-based entry of TypeList with the type code of the text, -1 none
    // (a text that is not a number matches none).
    int FindTypeIdx(const QString& code) const;
};

inline const QString kNoParametersCsv =
    QStringLiteral("パラメータの指定に誤りがあります。\nこのモジュールでのCSV出力は比較の場合のみです。");

// Reads the argument list (ArgGet): false, with the message shown, when it
// is empty or holds fewer than its fourteen fields; a CSV file without a
// comparison project is told and the reading goes on.
bool ArgGet(const mdlACT::ReportArgs& args, Settings& s, platform::Messages& box);

// The finish-class and type names and the units, as the run's project has
// them: the project's names first, then the name master's.
class Names {
public:
    virtual ~Names() = default;
    virtual QString className(int siageKbn) const = 0; // 区分名称 of Format(code, "000")
    virtual QString typeName(const QString& nameCode) const = 0; // ﾀｲﾌﾟ名称
    virtual QString unitName(const QString& unitCode) const = 0; // 単位名称 of the unit master
};

// Names from the name caches of a project (kinds 43/33, 16/6 and 20 loaded).
class CacheNames : public Names {
public:
    explicit CacheNames(const modMstBuf::MstBuf& names) : names_(names) {}
    QString className(int siageKbn) const override;
    QString typeName(const QString& nameCode) const override;
    QString unitName(const QString& unitCode) const override;

private:
    const modMstBuf::MstBuf& names_;
};

class SpecLines;

// One row of the column query: one block of ten finish-list lines of a
// finish item, with the item's total and unit.
struct ColumnRow {
    QString naigai;               // 内外区分
    int siageKbn = 0;             // 仕上区分ｺｰﾄﾞ
    QString buiCd, siageCd;       // 部位コード, 仕上コード
    QString buiName;              // 部位名称
    int renban = 1;               // 仕上リスト内連番
    int yokoNo = 0;               // 横軸ＮＯ
    std::array<QString, 10> place, name, spec; // 場所名称１..１０, 仕上名称, 規格名称
    platform::Value total;        // 合計数量
    QString unitCd, unitName;     // 単位コード and its 単位名称
    // Set in a comparison with another project: where the finish is (0 in
    // both projects alike, 1 in the comparison project only, 2 in the
    // printed one only), its total in each project, and the
    // specification-only lines of the project the row comes from.
    int diff = 0;
    platform::Value cmpTotal, prjTotal;
    const SpecLines* specLines = nullptr;
};

// A cell of 部位別集計縦軸: a room's quantity of a finish item.
struct Cell {
    QString buiCd, siageCd;
    platform::Value qty;
};

// The floor's (or type's) order: 階構成.キー by floor, the type code by
// type; a floor without one sorts first.
struct FloorKey {
    bool known = false;
    qint64 number = 0;
    QString text;
    bool operator<(const FloorKey& o) const
    {
        return std::tie(known, number, text) < std::tie(o.known, o.number, o.text);
    }
};

// A room row of the detail lines with its cells.
struct RoomRow {
    FloorKey key;
    QString floor;      // Rec階ｺｰﾄﾞ
    QString roomNo;     // Rec部屋ｺｰﾄﾞ
    QString roomName;   // Rec部屋名称
    platform::Value kasho; // Rec部屋個所
    std::vector<Cell> cells;
    // Of each cell, in the cells' order: its pair of codes as a number of
    // the run's data (from 0, below RunData::codePairs; the cells of one
    // finish share it) and its quantity as an amount (none for Null). A
    // walk over a room's finishes reads these alone.
    struct CellKey {
        int pair = 0;
        std::optional<platform::Currency> amount;
    };
    std::vector<CellKey> cellKeys;
};

// The rooms of one group: every room of the group with its cells (form B),
// and the rooms that have cells, as the cells name them (form A; read only
// when rooms without quantity are left out, SpaceLineFlg).
struct GroupRooms {
    std::vector<RoomRow> all;
    std::vector<RoomRow> withCells;
};

// The specification-only lines of the finish list (P_仕上ﾘｽﾄB2) by part
// code, finish code and line number: the non-blank 規格名称２ to ５０ in order.
class SpecLines {
public:
    void add(const QString& buiCd, const QString& siageCd, int edaban, std::vector<QString> texts);
    // The lines of the first row of that finish-list line; null when none.
    const std::vector<QString>* find(const QString& buiCd, const QString& siageCd, int edaban) const;
    bool empty() const { return index_.isEmpty(); }

private:
    QHash<QString, std::vector<QString>> index_;
    static QString key(const QString& buiCd, const QString& siageCd, int edaban);
};

// Everything a run prints.
struct RunData {
    std::vector<ColumnRow> columns;
    std::map<std::pair<QString, int>, GroupRooms> groups; // by (内外区分, 仕上区分コード)
    SpecLines spec;
    int codePairs = 0;   // the distinct code pairs of the cells
    qint64 rowsRead = 0; // rows fetched from the project, for the benchmark
    const GroupRooms& group(const QString& naigai, int siageKbn) const;
};

// OptRead: the options of the project and the building types into the
// settings. Errors of the reads are thrown (platform::Error).
void OptRead(platform::db::Connection& project, const Names& names, Settings& s);
// DataExists: true when the summary holds a column in the range.
bool DataExists(platform::db::Connection& project, const Settings& s);
// The data of a run. Errors of the reads are thrown (platform::Error).
RunData ReadRunData(platform::db::Connection& project, const Names& names, const Settings& s);

} // namespace Printbuibet
