#pragma once
// The data of the cost-item summary 科目別集計表 (program `kamoku`): the
// arguments of its entry, the nodes of the cost-item tree, the range of
// output orders a chosen code range gives, and the summary rows in print
// order, read once from the run's work file. The overall form reads
// `科目別集計` under `科目鑑`, the form by floor or by type `科目別階別集計`
// under `科目階鑑`; the table names come from that choice only.
#include "platform/value.h"
#include "reports/runtime/runtime.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::db {
class Connection;
}

namespace PrintPKamoku {

inline const QString kProgram = QStringLiteral("kamoku");
inline const QString kOverallTitle = QStringLiteral("科目別集計表");

// The arguments: cells 1 to 22 of the run.
struct Args {
    QString workFile, title, date;
    int output = 0;            // 0 preview, 1 printer, 2 Excel (cell 4)
    QString rangeFirst, rangeLast; // 5, 6: "-1" for the whole summary
    int startPage = 0;         // 7
    QString buiNameSiji;       // 8 部位名称指示
    QString kojiKamokuCode;    // 9 工事科目コード
    QString tateguFuzokuSiji;  // 10 建具付属材規格指示
    QString mokuzaiSiji;       // 11 木材規格指示
    QString quantityChoice;    // 12 "0" 変換後数量, "1" 変換後数量２
    int level = 7;             // 13 the element whose code is the cost-item code
    bool byFloor = false;      // 14
    QString floorTitle;        // 15
    QString csvFile;           // 20
    QString comparisonFile;    // 21
    QString remarkMode;        // 22 "0" 備考指示なし, "1" 集計関連付け印刷, "2" 備考文字印刷
    bool secondQuantity() const { return quantityChoice.trimmed() == QStringLiteral("1"); }
    QString reportTitle() const { return byFloor ? floorTitle : kOverallTitle; }
    QString summaryTable() const { return byFloor ? QStringLiteral("科目別階別集計") : QStringLiteral("科目別集計"); }
    QString nodeTable() const { return byFloor ? QStringLiteral("科目階鑑") : QStringLiteral("科目鑑"); }
};
// Reads the cells; false with the message shown when they are missing.
bool ParseArgs(const mdlACT::ReportArgs& in, Args& out, platform::Messages& box);

// A node of the cost-item tree.
struct Node {
    std::array<QString, 6> code; // 集計ｺｰﾄﾞ1 to 集計ｺｰﾄﾞ6
    QString name;                // 集計名称
    QString naigaiSyukei, siageSyukei; // 内外集計, 仕上区分集計 as text
    int order = 0;               // 出力順
};

// A quantity or factor of a summary row: its Value in half the room (the
// rows of a summary are many and large). A number, a truth, Null and Empty
// are held in place, another form (a text, a date) as a Value of its own;
// it reads back as the same Value.
class Quantity {
public:
    Quantity() = default;
    Quantity(const platform::Value& v) { set(v); }
    Quantity(double d) : type_(platform::Value::Type::Double) { u_.d = d; }
    Quantity(int i) : type_(platform::Value::Type::Int) { u_.i = i; }
    Quantity(const Quantity& o) { copy(o); }
    Quantity(Quantity&& o) noexcept : type_(o.type_), u_(o.u_) { o.type_ = platform::Value::Type::Empty; }
    Quantity& operator=(const Quantity& o)
    {
        if (this != &o) {
            reset();
            copy(o);
        }
        return *this;
    }
    Quantity& operator=(Quantity&& o) noexcept
    {
        if (this != &o) {
            reset();
            type_ = o.type_;
            u_ = o.u_;
            o.type_ = platform::Value::Type::Empty;
        }
        return *this;
    }
    ~Quantity() { reset(); }
    operator platform::Value() const { return value(); }
    platform::Value value() const;

private:
    void set(const platform::Value& v);
    void copy(const Quantity& o);
    void reset();
    bool held() const { return type_ == platform::Value::Type::Text || type_ == platform::Value::Type::Date; }
    platform::Value::Type type_ = platform::Value::Type::Empty;
    union {
        std::int64_t i;
        double d;
        bool b;
        platform::Value* other;
    } u_{};
};

// One summary row with the split flags of its node.
struct Row {
    std::array<QString, 6> code;
    int order = 0;               // the row's 出力順
    int seq = 0;                 // SEQ
    QString saimoku;             // 細目
    int specOrder = 0;           // 細目規格出力順 (0: a main row)
    int dataKind = 0;            // データ種別コード
    platform::Value listCode;    // 仕上ﾘｽﾄｺｰﾄﾞ (Null kept)
    QString siageKbn;            // 仕上区分ｺｰﾄﾞ
    QString tateguKigo, buiName, bashoName, siageName, kikakuName, sizeBefore, unitCode, unitName, biko;
    Quantity qty, factor, conv, qty2, factor2, conv2;
    QString naigaiSy, siageSy;   // 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用
    QString naigaiSyukei, siageSyukei; // of the node
    QString nodeName;            // 集計名称 of the node
    // The columns the comparison matches on.
    QString naigaiKbn, bashoCode, buiCode, zairyoCode, kikakuCode, sizeAfter, floorCode, hyoBuiCode;
    // The comparison form: 0 a row of the current project, 1 a row of the
    // comparison project listed on its own; `compared` the matching row's
    // quantity (0 without a match) for a current row; `takeOver` marks the
    // first row of a run of comparison rows, which prints its headings anew.
    int side = 0;
    platform::Value compared;
    bool takeOver = false;
};

// The rows a form prints, in print order: the rows of one project as read,
// or the rows of the current project and of the comparison project in the
// order the comparison puts them. Each row stays where it was read; the
// merged order only names it (its list and its place there).
class RowList {
public:
    RowList() = default;
    RowList(std::vector<Row> rows) : first_(std::move(rows)) {}
    // `order` names each row as first(i) or second(i).
    RowList(std::vector<Row> first, std::vector<Row> second, std::vector<std::uint32_t> order)
        : first_(std::move(first)), second_(std::move(second)), order_(std::move(order)), merged_(true)
    {
    }
    static std::uint32_t first(size_t i) { return std::uint32_t(i); }
    static std::uint32_t second(size_t i) { return std::uint32_t(i) | kSecond; }

    size_t size() const { return merged_ ? order_.size() : first_.size(); }
    bool empty() const { return size() == 0; }
    const Row& operator[](size_t i) const
    {
        if (!merged_)
            return first_[i];
        const std::uint32_t o = order_[i];
        return o & kSecond ? second_[o & ~kSecond] : first_[o];
    }
    const Row& front() const { return (*this)[0]; }

private:
    static constexpr std::uint32_t kSecond = 0x80000000u;
    std::vector<Row> first_, second_;
    std::vector<std::uint32_t> order_;
    bool merged_ = false;
};

// The bounds of the node's 出力順; 0 is open.
struct OrderRange {
    int start = 0, end = 0;
};

// Every node in 出力順 order.
std::vector<Node> ReadNodes(platform::db::Connection& work, const Args& a);
// The output-order range of the chosen codes (印刷情報's range columns of
// the form): per end the codes of levels 1 to the last level whose code is
// not "000" pick the first node (the last for the end); no such node leaves
// the bound open. Cell 5 "-1" gives the whole summary.
OrderRange GetKamokuRange(platform::db::Connection& work, const Args& a);
// The rows of leaves (明細区分 1) within the range, joined rows (結合フラグ 2)
// left out, by the node's 出力順, then the row's; of the quantities only
// those of the argument's quantity choice (and the first factor) are read.
std::vector<Row> ReadRows(platform::db::Connection& work, const Args& a, OrderRange range);
// オプションＶ２.建具記号変換, 0 without a row.
int ReadSymbolConversion(platform::db::Connection& work);

// The inside/outside and finish-class names the headings show.
class HeadingNames {
public:
    virtual ~HeadingNames() = default;
    // The name of an inside/outside code (内外名称, 分類3), or nullopt.
    virtual std::optional<QString> naigai(const QString& code) const = 0;
    // The name of a finish class (区分名称, 分類3), or nullopt.
    virtual std::optional<QString> kubun(const QString& code) const = 0;
};

} // namespace PrintPKamoku
