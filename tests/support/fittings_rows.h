#pragma once
// Fittings written into a project or a work file as the editor stores them,
// through the fittings codec: one body row and its surroundings rows.
#include "app/schema/builder.h"
#include "fittings/store/codec.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <array>
#include <initializer_list>
#include <tuple>
#include <vector>

namespace testsupport {

inline void insertCodecRow(platform::db::Connection& c, const QString& table, const fittings::codec::Row& row)
{
    QStringList cols, marks;
    platform::db::Params params;
    for (const auto& [name, value] : row) {
        cols << name;
        marks << QStringLiteral("?");
        params.push_back(value);
    }
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              params);
}

// The opening list 建具開口リスト of a structural project, made in `kd` with
// one row per entry (記号, 寸法Ｗ, 寸法Ｈ, 寸法Ａ, 寸法Ｂ, 建具形状) under キー 1, 2, ...
inline void structuralOpenings(platform::db::Connection& kd, std::initializer_list<std::array<const char*, 6>> rows)
{
    kd.createTable(schema::Table(u"建具開口リスト")
                       .integer(u"キー")
                       .varchar(u"記号", 20)
                       .varchar(u"寸法Ｗ", 10)
                       .varchar(u"寸法Ｈ", 10)
                       .varchar(u"寸法Ａ", 10)
                       .varchar(u"寸法Ｂ", 10)
                       .varchar(u"建具形状", 4)
                       .def());
    int key = 0;
    for (const auto& r : rows) {
        platform::db::Params values{platform::Value(++key)};
        for (const char* v : r)
            values.emplace_back(QString::fromUtf8(v));
        kd.execute(QStringLiteral("INSERT INTO 建具開口リスト (キー, 記号, 寸法Ｗ, 寸法Ｈ, 寸法Ａ, 寸法Ｂ, 建具形状) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   values);
    }
}

// A fitting body without a floor of cost item 010, summary code 01.
inline fittings::codec::Body fittingBody(const char16_t* symbol, const char16_t* naigai, const char16_t* shape,
                                         const char16_t* W, const char16_t* H, const char16_t* count, const char16_t* name)
{
    fittings::codec::Body b;
    b.symbol = QString::fromUtf16(symbol);
    b.naigai = QString::fromUtf16(naigai);
    b.costItem = QStringLiteral("010");
    b.summary = QStringLiteral("01");
    b.shape = QString::fromUtf16(shape);
    b.W = QString::fromUtf16(W);
    b.H = QString::fromUtf16(H);
    b.count = QString::fromUtf16(count);
    b.materialName = QString::fromUtf16(name);
    return b;
}

// A surroundings item of cost item 010 in unit 2.
inline fittings::codec::Item fittingItem(const char16_t* cls, const char16_t* code, const char16_t* name,
                                         const char16_t* formula, const char16_t* count = u"",
                                         const char16_t* multiplier = u"")
{
    fittings::codec::Item it;
    it.materialClass = QString::fromUtf16(cls);
    it.costItem = QStringLiteral("010");
    it.materialCode = QString::fromUtf16(code);
    it.materialName = QString::fromUtf16(name);
    it.unit = QStringLiteral("2");
    it.formula = QString::fromUtf16(formula);
    it.count = QString::fromUtf16(count);
    it.multiplier = QString::fromUtf16(multiplier);
    return it;
}

// The rows of the fitting `body` with its items under キー１ `key1` at place
// `key2`: its body row, then its item rows.
inline std::vector<fittings::codec::Row> fittingRows(int key1, int key2, const fittings::codec::Body& body,
                                                     const std::vector<fittings::codec::Item>& items,
                                                     const fittings::codec::CostItemDefaults& defaults = {})
{
    namespace codec = fittings::codec;
    std::vector<codec::Row> out{codec::BodyRow(body, key1, key2, defaults)};
    QString cost, summary;
    for (const auto& [name, value] : out.front()) {
        if (name == QStringLiteral("本体科目コード"))
            cost = value.toDisplayText();
        else if (name == QStringLiteral("本体集計コード"))
            summary = value.toDisplayText();
    }
    int n = 0;
    for (const codec::Item& it : items)
        out.push_back(codec::ItemRow(it, key1, ++n, body.symbol, cost, summary, defaults));
    return out;
}

inline QString fittingBodyTable(bool type) { return type ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１"); }
inline QString fittingItemTable(bool type) { return type ? QStringLiteral("O_建具拾2TYPE") : QStringLiteral("O_建具拾２"); }

// The fitting `body` with its items under キー１ `key1` at place `key2` of
// the ordinary (type false) or the type take-off's list.
inline void insertFitting(platform::db::Connection& c, bool type, int key1, int key2, const fittings::codec::Body& body,
                          const std::vector<fittings::codec::Item>& items,
                          const fittings::codec::CostItemDefaults& defaults = {})
{
    const std::vector<fittings::codec::Row> rows = fittingRows(key1, key2, body, items, defaults);
    for (size_t i = 0; i < rows.size(); ++i)
        insertCodecRow(c, i == 0 ? fittingBodyTable(type) : fittingItemTable(type), rows[i]);
}

// Fitting rows gathered and then written by a bulk insert a table (rows of
// one table with the same columns in one statement), for a test that makes
// many fittings inside a transaction.
class FittingBatch {
public:
    explicit FittingBatch(bool type) : type_(type) {}

    void add(int key1, int key2, const fittings::codec::Body& body, const std::vector<fittings::codec::Item>& items,
             const fittings::codec::CostItemDefaults& defaults = {})
    {
        const std::vector<fittings::codec::Row> rows = fittingRows(key1, key2, body, items, defaults);
        for (size_t i = 0; i < rows.size(); ++i)
            put(i == 0 ? bodies_ : items_, rows[i]);
    }

    void write(platform::db::Connection& c)
    {
        const auto flush = [&c](const QString& table, std::vector<Group>& groups) {
            for (const Group& g : groups)
                c.bulkInsert(table, g.columns, g.rows);
            groups.clear();
        };
        flush(fittingBodyTable(type_), bodies_);
        flush(fittingItemTable(type_), items_);
    }

private:
    struct Group {
        QStringList columns;
        std::vector<std::vector<platform::Value>> rows;
    };
    static void put(std::vector<Group>& groups, const fittings::codec::Row& row)
    {
        QStringList columns;
        std::vector<platform::Value> values;
        for (const auto& [name, value] : row) {
            columns << name;
            values.push_back(value);
        }
        if (groups.empty() || groups.back().columns != columns)
            groups.push_back({columns, {}});
        groups.back().rows.push_back(std::move(values));
    }

    bool type_;
    std::vector<Group> bodies_, items_;
};

// The surroundings rules of the per-floor counts' example, in the project's
// 建具関連ﾏｽﾀｰ: family 0, interior, body cost item 190 without a summary,
// any shape: 塗装 W*H with 附属倍数 2.0 and ｺｰｷﾝｸﾞ (W+H)*2.
inline void insertCountExampleRules(platform::db::Connection& c)
{
    for (const auto& [branch, cls, name, formula, multiplier] :
         {std::tuple{1, "1", "ＳＯＰ", "W*H", "2.0"}, std::tuple{2, "4", "シーリング", "(W+H)*2", ""}})
        c.execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, 巾木欠除, 枝番, "
                                 "附属分類コード, 附属材料名称, 附属単位コード, 附属科目コード, 附属計算式, 附属倍数) "
                                 "VALUES (0, '0', '190', '  ', ' ', ' ', ?, ?, ?, '2', '190', ?, ?)"),
                  {branch, QString::fromUtf8(cls), QString::fromUtf8(name), QString::fromUtf8(formula),
                   QString::fromUtf8(multiplier)});
}

} // namespace testsupport
