#include "exchange/docking/other_takeoffs.h"

#include "fittings/store/saimoku_rows.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QSet>
#include <algorithm>
#include <set>
#include <tuple>

namespace docking {

using platform::Value;
using platform::db::Connection;
using platform::db::Params;
using SetExpr = DockingRun::SetExpr;
using KeyMap = DockingRun::KeyMap;

namespace {

long long otherLong(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    return static_cast<long long>(v.isNumeric() ? v.toDouble() : v.toDisplayText().trimmed().toDouble());
}

QString otherText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

bool otherSame(const QString& a, const QString& b)
{
    return platform::textfold::identifierFold(a) == platform::textfold::identifierFold(b);
}

// A text column with CR and LF removed in the copy statement.
SetExpr otherNoCrLf(const QString& column)
{
    return SetExpr{column, QStringLiteral("REPLACE(REPLACE(m.%1, ?, ''), ?, '')").arg(column),
                   {Value(QStringLiteral("\r")), Value(QStringLiteral("\n"))}, true};
}

// The CR/LF clean-up for those of `columns` both projects' `table` have.
void otherCleanUp(DockingRun& run, const QString& table, const QStringList& columns, std::vector<SetExpr>& set)
{
    const auto& cols = run.columnsOf(table);
    for (const QString& c : columns)
        if (cols.has(c))
            set.push_back(otherNoCrLf(c));
}

// How a docked row's column is filled where the source holds a Null:
// `blanks` half-width blanks, or (kName) blanks of the open project's width
// with CR and LF removed from a value, or (kZero) the number 0.
constexpr int kName = -1;
constexpr int kZero = -2;
struct NullFill {
    const char16_t* column;
    int blanks;
};

// The fills of those of `fills` both projects' `table` have.
template <size_t N>
void otherNullFills(DockingRun& run, const QString& table, const NullFill (&fills)[N], std::vector<SetExpr>& set)
{
    const auto& cols = run.columnsOf(table);
    for (const NullFill& f : fills) {
        const QString column = QString::fromUtf16(f.column);
        if (!cols.has(column))
            continue;
        if (f.blanks == kZero) {
            set.push_back({column, QStringLiteral("CASE WHEN m.%1 IS NULL THEN 0 ELSE m.%1 END").arg(column), {}, false});
            continue;
        }
        const int width = f.blanks >= 0 ? f.blanks : std::max(0, cols.target.value(platform::textfold::identifierFold(column)).size);
        if (f.blanks == kName)
            set.push_back({column, QStringLiteral("CASE WHEN m.%1 IS NULL THEN ? ELSE REPLACE(REPLACE(m.%1, ?, ''), ?, '') END").arg(column),
                           {Value(QString(width, u' ')), Value(QStringLiteral("\r")), Value(QStringLiteral("\n"))}, true});
        else
            set.push_back({column, QStringLiteral("CASE WHEN m.%1 IS NULL THEN ? ELSE m.%1 END").arg(column), {Value(QString(width, u' '))}, true});
    }
}

// The columns of the open project's `table` less `leave` (those get the
// open project's defaults).
QStringList otherColumns(DockingRun& run, const QString& table, const QStringList& leave)
{
    QStringList out;
    for (const QString& c : run.columnsOf(table).names)
        if (std::none_of(leave.begin(), leave.end(), [&](const QString& l) { return otherSame(l, c); }))
            out << c;
    return out;
}

// The detail items (細目) of the docked rows. `kinds` the kinds of line,
// `keys` the source キー１ to the new one. Every item keeps its source キー２:
// a line's item is keyed by its line, a fitting body's by its body alone
// (キー２ 0), which is how the calculation, the detail-item check and the
// fittings editor find it; the body's new order value there would leave
// the docked body without its detail item.
void otherDetails(Context& ctx, const std::vector<int>& kinds, const KeyMap& keys)
{
    if (!ctx.choice.details || keys.empty())
        return;
    Connection& cn = ctx.project;
    // The finish classes of the open project, as this transaction sees them.
    QSet<int> classes{0};
    for (auto rs = cn.query(QStringLiteral("SELECT 仕上区分コード FROM O_概要２")); !rs->eof(); rs->moveNext())
        if (!rs->value(0).isNull())
            classes.insert(int(otherLong(rs->value(0))));
    std::map<long long, long long> newKey(keys.begin(), keys.end());
    long long lowest = keys.front().second;
    for (const auto& k : keys)
        lowest = std::min(lowest, k.second);

    QStringList marks;
    Params kindParams;
    for (int k : kinds) {
        marks << QStringLiteral("?");
        kindParams.push_back(Value(k));
    }
    using Key = std::tuple<int, long long, long long, int, QString>;
    std::set<Key> present;
    {
        Params p = kindParams;
        p.push_back(Value(lowest));
        for (auto rs = cn.query(QStringLiteral("SELECT 拾い区分, キー１, キー２, 仕上区分, 内外 FROM 細目 WHERE 拾い区分 IN (%1) AND キー１ >= ?")
                                    .arg(marks.join(QStringLiteral(", "))),
                                p);
             !rs->eof(); rs->moveNext())
            present.emplace(int(otherLong(rs->value(0))), otherLong(rs->value(1)), otherLong(rs->value(2)),
                            int(otherLong(rs->value(3))), otherText(rs->value(4)));
    }
    fittings::store::saimoku::MoveBuffer buffer;
    for (auto rs = cn.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                           "細目枝番, 更新 FROM %1 m WHERE m.拾い区分 IN (%2) ORDER BY m.拾い区分, m.キー１, m.キー２")
                                .arg(ctx.run->src(QStringLiteral("細目")), marks.join(QStringLiteral(", "))),
                            kindParams);
         !rs->eof(); rs->moveNext()) {
        // The keys decide first; the texts are read as texts, straight from the row.
        const auto key = newKey.find(otherLong(rs->value(6)));
        if (key == newKey.end())
            continue;
        const int finishClass = int(otherLong(rs->value(1)));
        if (!classes.contains(finishClass))
            continue;
        const int kind = int(otherLong(rs->value(0)));
        const long long key2 = otherLong(rs->value(7));
        QString naigai = rs->text(2);
        if (!present.emplace(kind, key->second, key2, finishClass, naigai).second)
            continue; // the open project has that key already
        fittings::store::saimoku::MovedRow m;
        m.kind = kind;
        m.finishClass = finishClass;
        m.naigai = std::move(naigai);
        m.partCode = rs->text(3);
        m.finishCode = rs->text(4);
        m.branch = int(otherLong(rs->value(5)));
        m.key1 = key->second;
        m.previousKey2 = 0;
        m.newKey2 = key2;
        m.costItem = rs->text(8);
        m.summary = rs->text(9);
        m.code = rs->text(10);
        m.codeBranch = int(otherLong(rs->value(11)));
        m.updated = int(otherLong(rs->value(12)));
        buffer.push_back(std::move(m));
    }
    // Mode 1 of kind 0: the buffer written as new rows, on the run's connection.
    fittings::store::saimoku::SaimokuRec_Upd(cn, fittings::store::saimoku::SaimokuMode::Rewrite, 0, 0, 0, 0, QString(), QString(), buffer);
}

// The source's rows of `table` in key order: (キー１, キー２).
KeyMap otherSourceKeys(Context& ctx, const QString& table)
{
    KeyMap out;
    for (auto rs = ctx.project.query(QStringLiteral("SELECT m.キー１, m.キー２ FROM %1 m ORDER BY m.キー２, m.キー１").arg(ctx.run->src(table)));
         !rs->eof(); rs->moveNext())
        out.emplace_back(otherLong(rs->value(0)), otherLong(rs->value(1)));
    return out;
}

// The new keys of the source rows (in their order) after the open
// project's largest キー１ and キー２ of `table`: source キー１ to the new
// キー１ and to the new キー２.
void otherNewKeys(Connection& cn, const QString& table, const KeyMap& source, KeyMap& key1s, KeyMap& key2s)
{
    long long key1 = 0, key2 = 0;
    auto rs = cn.query(QStringLiteral("SELECT MAX(キー１), MAX(キー２) FROM %1").arg(table));
    if (!rs->eof()) {
        key1 = otherLong(rs->value(0));
        key2 = otherLong(rs->value(1));
    }
    for (const auto& s : source) {
        key1s.emplace_back(s.first, ++key1);
        key2s.emplace_back(s.first, ++key2);
    }
}

// The specification lines 2-50 under the new keys, キー２ kept; the names
// lose CR and LF.
void otherSpecLines(DockingRun& run, const QString& table, const KeyMap& keys)
{
    std::vector<SetExpr> set;
    QStringList names;
    for (const QString& c : run.columnsOf(table).names)
        if (c.startsWith(QStringLiteral("規格名称")))
            names << c;
    otherCleanUp(run, table, names, set);
    run.copyMapped(table, otherColumns(run, table, {}), QStringLiteral("キー１"), {{{QStringLiteral("キー１")}, &keys}}, set);
}

} // namespace

void FittingsTimberDocking::dock(Context& ctx, int part)
{
    if (!ctx.run)
        throw platform::Error(0, QStringLiteral("ドッキングの実行がありません。"), QStringLiteral("Frm_Dokkingu"));
    switch (part) {
    case kTateguHiroi: C1C2_Dokkingu(ctx, fittings::store::Kind::normal()); break;
    case kTypeTategu: C1C2_Dokkingu(ctx, fittings::store::Kind::typeTakeoff()); break;
    case kMokuzaiHiroi: E1E9_Dokkingu(ctx); break;
    default: break;
    }
}

void FittingsTimberDocking::C1C2_Dokkingu(Context& ctx, const fittings::store::Kind& kind)
{
    DockingRun& run = *ctx.run;
    Connection& cn = ctx.project;
    const KeyMap source = otherSourceKeys(ctx, kind.body);
    if (source.empty())
        return;
    // C1_DokkinguNew1: the new keys after the open project's largest, taken
    // in this transaction.
    KeyMap keys, bodyKey2;
    otherNewKeys(cn, kind.body, source, keys, bodyKey2);
    const QStringList names{QStringLiteral("本体材料名称"), QStringLiteral("本体規格名称"), QStringLiteral("附属材料名称"),
                            QStringLiteral("附属規格名称")};
    // The body's columns: a Null gives blanks, an empty text or 0; the names
    // lose CR and LF.
    static const NullFill bodyFills[] = {
        {u"建具記号", 8},         {u"ﾀｲﾌﾟ１", 2},           {u"ﾀｲﾌﾟ２", 2},           {u"仕上区分ｺｰﾄﾞ", kZero},
        {u"階ｺｰﾄﾞ1", 2},          {u"階ｺｰﾄﾞ2", 2},          {u"本体科目コード", 3},   {u"本体場所名称ｺｰﾄﾞ", 3},
        {u"本体増減巾", 3},       {u"本体個所", 3},         {u"附属科目コード", 3},   {u"附属材料名称コード", 3},
        {u"附属規格名称コード", 3}, {u"附属個所", 3},         {u"本体材料名称コード", 6}, {u"本体規格名称コード", 6},
        {u"本体巾", 6},           {u"本体高さ", 6},         {u"本体増減高さ", 6},     {u"附属巾", 6},
        {u"附属高さ", 6},         {u"本体集計コード", 2},   {u"指示係数", 2},         {u"附属集計コード", 2},
        {u"建具形状", 1},         {u"内外", 1},             {u"巾木指示", 1},         {u"材料区分", 1},
        {u"材料形状", 1},         {u"単位", 1},             {u"符号", 1},             {u"本体場所名称", kName},
        {u"本体材料名称", kName}, {u"本体規格名称", kName}, {u"附属材料名称", kName}, {u"附属規格名称", kName},
        {u"建具面積", kZero},     {u"細目", 0},             {u"計算式", 0},           {u"倍数", 0},
        {u"合計数量", 0},         {u"附属計算式", 0},       {u"附属倍数", 0},         {u"附属合計数量", 0},
        {u"表示計算式", 0},
    };
    std::vector<SetExpr> bodySet;
    otherNullFills(run, kind.body, bodyFills, bodySet);
    bodySet.push_back({QStringLiteral("LOGIN"), QStringLiteral("?"), {Value(QString())}});
    // The new キー２ (and 連番) by a second CASE over the source キー１.
    run.copyMapped(kind.body, otherColumns(run, kind.body, {QStringLiteral("排他区分")}), QStringLiteral("キー１"),
                   {{{QStringLiteral("キー１")}, &keys}, {{QStringLiteral("キー２"), QStringLiteral("連番")}, &bodyKey2}}, bodySet);
    // C1_DokkinguNew2: the surroundings under the new キー１.
    std::vector<SetExpr> itemSet;
    otherCleanUp(run, kind.items, names, itemSet);
    if (kind.itemsHaveLock && run.columnsOf(kind.items).has(QStringLiteral("LOGIN")))
        itemSet.push_back({QStringLiteral("LOGIN"), QStringLiteral("?"), {Value(QString())}});
    run.copyMapped(kind.items, otherColumns(run, kind.items, {QStringLiteral("排他区分")}), QStringLiteral("キー１"),
                   {{{QStringLiteral("キー１")}, &keys}}, itemSet);
    // C1_DokkinguNew3: the specification lines 2-50.
    otherSpecLines(run, kind.specs, keys);
    otherDetails(ctx, {kind.bodyKind, kind.itemKind}, keys);
}

void FittingsTimberDocking::C3_Dokkingu(Context& ctx, const fittings::store::Kind& kind, const KeyMap& keys)
{
    if (!ctx.run || keys.empty())
        return;
    otherSpecLines(*ctx.run, kind.specs, keys);
}

void FittingsTimberDocking::E1E9_Dokkingu(Context& ctx)
{
    DockingRun& run = *ctx.run;
    Connection& cn = ctx.project;
    const QString rooms = QStringLiteral("O_木材拾E1"), lines = QStringLiteral("O_木材拾E9"), specs = QStringLiteral("O_木材拾E91");
    const KeyMap source = otherSourceKeys(ctx, rooms);
    if (source.empty())
        return;
    KeyMap keys, roomKey2;
    otherNewKeys(cn, rooms, source, keys, roomKey2);
    // The room's texts: a Null gives blanks (the names: of the open
    // project's width, without CR and LF).
    static const NullFill roomFills[] = {
        {u"階ｺｰﾄﾞ1", 2},      {u"階ｺｰﾄﾞ2", 2},     {u"部屋NO", 3},     {u"元の部屋階", 2},
        {u"元の部屋部屋NO", 3}, {u"部屋名称ｺｰﾄﾞ", 3}, {u"部屋名称", kName}, {u"場所名称ｺｰﾄﾞ", 3},
        {u"場所名称", kName},  {u"個所", 3},        {u"部分別ｺｰﾄﾞ", 3}, {u"細目", 8},
    };
    std::vector<SetExpr> roomSet;
    otherNullFills(run, rooms, roomFills, roomSet);
    const auto& roomCols = run.columnsOf(rooms);
    if (roomCols.has(QStringLiteral("LOGIN")))
        roomSet.push_back({QStringLiteral("LOGIN"), QStringLiteral("?"), {Value(QString())}});
    run.copyMapped(rooms, otherColumns(run, rooms, {QStringLiteral("排他区分")}), QStringLiteral("キー１"),
                   {{{QStringLiteral("キー１"), QStringLiteral("連番")}, &keys}, {{QStringLiteral("キー２")}, &roomKey2}}, roomSet);
    std::vector<SetExpr> lineSet;
    otherCleanUp(run, lines,
                 {QStringLiteral("メモ"), QStringLiteral("木材材料名称"), QStringLiteral("木材規格名称"), QStringLiteral("塗装名称"),
                  QStringLiteral("塗装規格名称")},
                 lineSet);
    run.copyMapped(lines, otherColumns(run, lines, {}), QStringLiteral("キー１"),
                   {{{QStringLiteral("連番E1"), QStringLiteral("キー１")}, &keys}}, lineSet);
    otherSpecLines(run, specs, keys);
    otherDetails(ctx, {4, 5}, keys);
}

} // namespace docking
