#include "export/by_room/older_sum.h"

#include "app/schema/builder.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <tuple>

namespace makeOtherKamokuSum {

namespace {

using platform::Value;
using platform::db::Connection;

constexpr int kOlderSpecLines = 49; // lines 2 to 50

// One row as read: its columns by name, and its specification lines 2 to
// 50 (index 0 is line 2).
struct OlderSumRow {
    QHash<QString, Value> v;
    std::array<QString, kOlderSpecLines> specNames, specCodes;
    QString text(const char16_t* column) const { return v.value(QString::fromUtf16(column)).toDisplayText(); }
    Value value(const char16_t* column) const { return v.value(QString::fromUtf16(column)); }
    // The number of lines up to the first empty one.
    int specCount() const
    {
        int n = 0;
        while (n < kOlderSpecLines && !(specNames[size_t(n)].trimmed().isEmpty() && specCodes[size_t(n)].trimmed().isEmpty()))
            ++n;
        return n;
    }
};

// Reads `columns` of `table` (as w) left-joined to the specification lines
// of `specTable` (as s) on `on`, for the rows of `where`.
std::vector<OlderSumRow> olderSumRead(Connection& c, const QString& table, const QStringList& columns, const QString& specTable,
                                      const QString& on, const QString& where)
{
    QStringList items;
    for (const QString& col : columns)
        items << QStringLiteral("w.") + col;
    for (int n = 2; n <= 50; ++n)
        items << QStringLiteral("s.") + schema::numbered(u"規格名称", n) << QStringLiteral("s.") + schema::numbered(u"規格ｺｰﾄﾞ", n);
    auto rs = c.query(QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + table
                      + QStringLiteral(" AS w LEFT JOIN ") + specTable + QStringLiteral(" AS s ON ") + on + QStringLiteral(" WHERE ")
                      + where);
    std::vector<OlderSumRow> out;
    for (; !rs->eof(); rs->moveNext()) {
        OlderSumRow r;
        int i = 0;
        for (const QString& col : columns)
            r.v.insert(col, rs->value(i++));
        for (int n = 0; n < kOlderSpecLines; ++n) {
            r.specNames[size_t(n)] = rs->value(i++).toDisplayText();
            r.specCodes[size_t(n)] = rs->value(i++).toDisplayText();
        }
        out.push_back(std::move(r));
    }
    return out;
}

// The join of a work row with its line of `その他集計ワーク3`.
QString olderSumSpecJoin(bool withPass)
{
    QStringList on;
    if (withPass)
        on << QStringLiteral("s.タイプ区分 = w.タイプ区分");
    for (const char* c : {"区分１", "区分２", "キー１", "キー２", "キー３", "仕上区分ｺｰﾄﾞ", "階ｺｰﾄﾞ", "部屋NO"})
        on << QStringLiteral("s.%1 = w.%1").arg(QString::fromUtf8(c));
    return on.join(QStringLiteral(" AND "));
}

// The key of a work row and the update of one column by it.
const QStringList& olderSumWorkKey()
{
    static const QStringList k = {QStringLiteral("タイプ区分"), QStringLiteral("区分１"), QStringLiteral("区分２"),
                                  QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("キー３"),
                                  QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ")};
    return k;
}

QString olderSumWorkUpdate(const QString& column)
{
    QStringList where;
    for (const QString& k : olderSumWorkKey())
        where << k + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE 科目別集計ワーク SET ") + column + QStringLiteral(" = ? WHERE ") + where.join(QStringLiteral(" AND "));
}

platform::db::Params olderSumWorkParams(const Value& v, const OlderSumRow& r)
{
    platform::db::Params p{v};
    for (const QString& k : olderSumWorkKey())
        p.push_back(r.v.value(k));
    return p;
}

// A whole number of a row; Null and blanks read 0.
long long olderSumInt(const Value& v)
{
    return v.toDisplayText().trimmed().isEmpty() ? 0 : v.toInt();
}

QString olderSumOr(const QString& code, const char* blank)
{
    return code.trimmed().isEmpty() ? QString::fromLatin1(blank) : code;
}

// The name and code order of the sorts: with SaimokuKbn 1 codes (blank
// codes last) before names; place and material in SaimokuKbn2's order
// (`placeFirst` keeps place before material whatever it is); then the
// specification and its further lines.
QStringList olderSumNameOrder(const OlderSumRow& r, const SaimokuSettings& s, bool placeFirst, bool withLines)
{
    const bool codes = s.saimokuKbn == 1;
    QStringList place, material, out;
    if (codes) {
        place << olderSumOr(r.text(u"場所ｺｰﾄﾞ"), "999");
        material << olderSumOr(r.text(u"材料ｺｰﾄﾞ"), "999999");
    }
    place << r.text(u"場所名称");
    material << r.text(u"仕上名称");
    const int k2 = s.saimokuKbn2;
    if (placeFirst || k2 == 0 || k2 == 3 || k2 == 4)
        out << place << material;
    else if (k2 == 1 || k2 == 2 || k2 == 5)
        out << material << place;
    if (codes)
        out << olderSumOr(r.text(u"規格ｺｰﾄﾞ"), "999999");
    out << r.text(u"規格名称");
    if (withLines)
        for (int n = 0; n < kOlderSpecLines; ++n) {
            if (codes)
                out << olderSumOr(r.specCodes[size_t(n)], "999999");
            out << r.specNames[size_t(n)];
        }
    return out;
}

template <class Key>
void olderSumSort(std::vector<OlderSumRow>& rows, Key key)
{
    std::vector<std::pair<QStringList, size_t>> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keyed.push_back({key(rows[i]), i});
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<OlderSumRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(rows[k.second]));
    rows = std::move(sorted);
}

// Whether row `r` starts another item than `p`: `columns` differ, or with
// SaimokuKbn 1 `codeColumns`, or the further lines up to the first empty
// one of `r` (names in the form `conv` gives, codes with SaimokuKbn 1).
template <class Conv>
bool olderSumItemChanges(const OlderSumRow& r, const OlderSumRow& p, std::initializer_list<const char16_t*> columns,
                         const SaimokuSettings& s, Conv conv)
{
    for (const char16_t* c : columns)
        if (conv(r.text(c)) != conv(p.text(c)))
            return true;
    if (s.saimokuKbn == 1)
        for (const char16_t* c : {u"場所ｺｰﾄﾞ", u"材料ｺｰﾄﾞ", u"規格ｺｰﾄﾞ"})
            if (r.text(c) != p.text(c))
                return true;
    const int lines = r.specCount();
    for (int n = 0; n < lines; ++n) {
        if (conv(r.specNames[size_t(n)]) != conv(p.specNames[size_t(n)]))
            return true;
        if (s.saimokuKbn == 1 && r.specCodes[size_t(n)] != p.specCodes[size_t(n)])
            return true;
    }
    return false;
}

QString olderSumSame(const QString& t) { return t; }

} // namespace

QString ZenSpace_Conv(const QString& text)
{
    QString t = text;
    while (!t.isEmpty() && t.back() == u' ')
        t.chop(1);
    return t.replace(QChar(0x3000), QStringLiteral("  "));
}

QString GetSaimokuColName(const QString& kind, const QString& classCode, const std::vector<int>& classes)
{
    const QString k = kind.trimmed();
    const int n = k == QStringLiteral("0") ? 4 : k.toInt();
    const int code = classCode.trimmed().toInt();
    int place = 1;
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i] == code) {
            place = int(i) + 1;
            break;
        }
    static const char16_t* const stems[] = {u"細目外", u"細目内", u"細目雑", u"細目無"};
    if (n < 1 || n > 4 || place > 9)
        return QString();
    return QString::fromUtf16(stems[n - 1]) + platform::textfold::toFullWidth(QString::number(place));
}

double Get_LossRitu(const std::vector<LossRateEntry>& rates, const QString& unitCode)
{
    for (const LossRateEntry& e : rates)
        if (e.unitCode == unitCode)
            return 1 + e.rate / 100;
    return 1;
}

void SaimokuEdaban_Set(Connection& work, const SaimokuSettings& s)
{
    QStringList cols = olderSumWorkKey();
    cols << QStringLiteral("種目ｺｰﾄﾞ") << QStringLiteral("科目ｺｰﾄﾞ") << QStringLiteral("ﾀﾞﾐｰｺｰﾄﾞ") << QStringLiteral("集計ｺｰﾄﾞ")
         << QStringLiteral("内外区分ｺｰﾄﾞ") << QStringLiteral("内外帳票") << QStringLiteral("細目") << QStringLiteral("細目枝番")
         << QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ") << QStringLiteral("場所ｺｰﾄﾞ") << QStringLiteral("場所名称") << QStringLiteral("材料ｺｰﾄﾞ")
         << QStringLiteral("仕上名称") << QStringLiteral("規格ｺｰﾄﾞ") << QStringLiteral("規格名称") << QStringLiteral("単位ｺｰﾄﾞ");
    std::vector<OlderSumRow> rows = olderSumRead(work, QStringLiteral("科目別集計ワーク"), cols, QStringLiteral("その他集計ワーク3"),
                                                 olderSumSpecJoin(true), QStringLiteral("w.区分１ = 2"));
    olderSumSort(rows, [&](const OlderSumRow& r) {
        QStringList k{r.text(u"種目ｺｰﾄﾞ"), r.text(u"科目ｺｰﾄﾞ"), r.text(u"ﾀﾞﾐｰｺｰﾄﾞ"), r.text(u"集計ｺｰﾄﾞ"), r.text(u"内外区分ｺｰﾄﾞ"),
                      r.text(u"細目"), QStringLiteral("%1").arg(olderSumInt(r.value(u"細目枝番")), 10, 10, QLatin1Char('0')),
                      r.text(u"仕上ﾘｽﾄｺｰﾄﾞ")};
        return k << olderSumNameOrder(r, s, true, true) << r.text(u"単位ｺｰﾄﾞ");
    });
    std::vector<std::pair<int, const OlderSumRow*>> updates;
    long long c = 0;
    const OlderSumRow* prev = nullptr;
    for (const OlderSumRow& r : rows) {
        bool reset = !prev;
        if (prev) {
            for (const char16_t* col : {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"ﾀﾞﾐｰｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"細目"})
                reset = reset || r.text(col) != prev->text(col);
            reset = reset || r.text(u"内外区分ｺｰﾄﾞ") != prev->text(u"内外帳票");
        }
        if (reset)
            c = 0;
        const long long branch = olderSumInt(r.value(u"細目枝番"));
        if (branch != 99999)
            c = branch;
        else
            updates.push_back({int(++c), &r});
        prev = &r;
    }
    platform::db::inLockedTransaction(work, QStringLiteral("科目別集計ワーク"), [&] {
        const QString sql = olderSumWorkUpdate(QStringLiteral("細目枝番"));
        for (const auto& [branch, r] : updates)
            work.execute(sql, olderSumWorkParams(Value(branch), *r));
    });
}

void TMSaimoku_Copy(Connection& work, const SaimokuSettings& s)
{
    QStringList cols = olderSumWorkKey();
    cols << QStringLiteral("種目ｺｰﾄﾞ") << QStringLiteral("科目ｺｰﾄﾞ") << QStringLiteral("ﾀﾞﾐｰｺｰﾄﾞ") << QStringLiteral("集計ｺｰﾄﾞ")
         << QStringLiteral("細目") << QStringLiteral("細目建具木材") << QStringLiteral("建具記号") << QStringLiteral("場所ｺｰﾄﾞ")
         << QStringLiteral("場所名称") << QStringLiteral("材料ｺｰﾄﾞ") << QStringLiteral("仕上名称") << QStringLiteral("規格ｺｰﾄﾞ")
         << QStringLiteral("規格名称") << QStringLiteral("建具寸法前") << QStringLiteral("単位ｺｰﾄﾞ") << QStringLiteral("建具本体出力順");
    std::vector<OlderSumRow> rows = olderSumRead(work, QStringLiteral("科目別集計ワーク"), cols, QStringLiteral("その他集計ワーク3"),
                                                 olderSumSpecJoin(true), QStringLiteral("w.区分１ = 1 AND w.区分２ = 0"));
    olderSumSort(rows, [&](const OlderSumRow& r) {
        return QStringList{r.text(u"建具記号")} << olderSumNameOrder(r, s, false, true) << r.text(u"建具寸法前") << r.text(u"単位ｺｰﾄﾞ")
                                               << QStringLiteral("%1").arg(olderSumInt(r.value(u"建具本体出力順")), 10, 10, QLatin1Char('0'));
    });
    std::vector<std::pair<Value, const OlderSumRow*>> updates;
    const OlderSumRow* prev = nullptr;
    Value kept;
    for (const OlderSumRow& r : rows) {
        const bool item = !prev
                          || olderSumItemChanges(r, *prev,
                                                 {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"ﾀﾞﾐｰｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"細目", u"建具記号", u"場所名称",
                                                  u"仕上名称", u"規格名称", u"建具寸法前", u"単位ｺｰﾄﾞ"},
                                                 s, olderSumSame);
        if (item)
            kept = r.value(u"細目建具木材");
        else
            updates.push_back({kept, &r});
        prev = &r;
    }
    platform::db::inLockedTransaction(work, QStringLiteral("科目別集計ワーク"), [&] {
        const QString sql = olderSumWorkUpdate(QStringLiteral("細目建具木材"));
        for (const auto& [v, r] : updates)
            work.execute(sql, olderSumWorkParams(v, *r));
    });
}

void TMSaimoku_Number(Connection& work, int kind, const SaimokuSettings& s, TMSaimokuTable& counters)
{
    // The counters move on only when the numbers are written.
    TMSaimokuTable table = counters;
    QString where;
    switch (kind) {
    case 1: where = QStringLiteral("w.拾い区分 = 1 OR w.拾い区分 = 6"); break;
    case 2: where = QStringLiteral("w.拾い区分 = 2 OR w.拾い区分 = 7"); break;
    case 3: where = QStringLiteral("w.拾い区分 = 4"); break;
    case 4: where = QStringLiteral("w.拾い区分 = 5"); break;
    default:
        throw platform::Error(platform::err::TypeMismatch, QStringLiteral("細目番号の種類｢%1｣がありません。").arg(kind),
                              QStringLiteral("TMSaimoku_Number"));
    }
    const QStringList cols{QStringLiteral("発生順"),   QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ"),
                           QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("細目"),     QStringLiteral("建具記号"),
                           QStringLiteral("場所ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("材料ｺｰﾄﾞ"),
                           QStringLiteral("仕上名称"), QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("規格名称"),
                           QStringLiteral("建具寸法前"), QStringLiteral("単位ｺｰﾄﾞ")};
    std::vector<OlderSumRow> rows = olderSumRead(work, QStringLiteral("部位別部屋別集計"), cols, QStringLiteral("部位別部屋別集計２"),
                                                 QStringLiteral("s.発生順 = w.発生順"), where);
    olderSumSort(rows, [&](const OlderSumRow& r) {
        QStringList k{r.text(u"種目ｺｰﾄﾞ"), r.text(u"科目ｺｰﾄﾞ"), r.text(u"集計ｺｰﾄﾞ")};
        if (kind != 1)
            k << r.text(u"細目") << r.text(u"建具記号") << olderSumNameOrder(r, s, false, true) << r.text(u"建具寸法前")
              << r.text(u"単位ｺｰﾄﾞ");
        return k << QStringLiteral("%1").arg(olderSumInt(r.value(u"発生順")), 10, 10, QLatin1Char('0'));
    });
    std::vector<std::pair<QString, Value>> updates;
    const OlderSumRow* prev = nullptr;
    size_t current = 0;
    for (const OlderSumRow& r : rows) {
        bool group = !prev;
        if (prev)
            for (const char16_t* c : {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ"})
                group = group || r.text(c) != prev->text(c);
        const bool item = group
                          || olderSumItemChanges(r, *prev,
                                                 {u"細目", u"建具記号", u"場所名称", u"仕上名称", u"規格名称", u"建具寸法前", u"単位ｺｰﾄﾞ"},
                                                 s, ZenSpace_Conv);
        if (group) {
            auto it = std::find_if(table.begin(), table.end(), [&](const TMSaimokuEntry& e) {
                return e.shumoku == r.text(u"種目ｺｰﾄﾞ") && e.kamoku == r.text(u"科目ｺｰﾄﾞ") && e.shukei == r.text(u"集計ｺｰﾄﾞ");
            });
            if (it != table.end()) {
                ++it->counter;
                current = size_t(it - table.begin());
            } else {
                table.push_back({r.text(u"種目ｺｰﾄﾞ"), r.text(u"科目ｺｰﾄﾞ"), r.text(u"集計ｺｰﾄﾞ"), 1});
                current = table.size() - 1;
            }
        }
        if (item)
            ++table[current].counter;
        updates.push_back({kyotu::PadSpaceLB(QString::number(table[current].counter * 10), 5), r.value(u"発生順")});
        prev = &r;
    }
    platform::db::inLockedTransaction(work, QStringLiteral("部位別部屋別集計"), [&] {
        for (const auto& [text, seq] : updates)
            work.execute(QStringLiteral("UPDATE 部位別部屋別集計 SET 細目建具木材 = ? WHERE 発生順 = ?"), {Value(text), seq});
    });
    counters = std::move(table);
}

namespace {

// One condition of a node: the work row's column against the node's code
// of the next level, zero-padded (`zero`) or blank-padded to `width`.
struct OlderSumCond {
    const char16_t* column;
    int width;
    bool zero;
};

std::vector<OlderSumCond> olderSumConditions(int type, const makeOtherLayerData::OutFlags& f)
{
    std::vector<OlderSumCond> c;
    if (f[0])
        c.push_back({u"集計_仕上区分ｺｰﾄﾞ", 3, true});
    const OlderSumCond floor{u"階ｺｰﾄﾞ", 2, false}, room{u"部屋NO", 4, false}, kamoku{u"集計_科目ｺｰﾄﾞ", 3, true},
        daibui{u"大部位ｺｰﾄﾞ", 3, true}, naigai{u"集計_内外ｺｰﾄﾞ", 1, true};
    switch (type) {
    case 1:
        if (f[1])
            c.push_back(daibui);
        if (f[2])
            c.insert(c.end(), {floor, room});
        if (f[3])
            c.push_back(kamoku);
        break;
    case 2:
        if (f[6] != 1)
            c.push_back(daibui);
        if (f[4])
            c.insert(c.end(), {floor, room});
        if (f[5] || f[7])
            c.push_back(kamoku);
        break;
    case 3:
        c.push_back(floor);
        if (f[4])
            c.push_back(kamoku);
        break;
    case 4:
    case 6: c.insert(c.end(), {naigai, kamoku}); break;
    case 5:
    case 7: c.insert(c.end(), {naigai, floor, kamoku}); break;
    case 8: c.insert(c.end(), {floor, room}); break;
    default: break;
    }
    return c;
}

QString olderSumRTrim(const QString& t)
{
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == u' ')
        --n;
    return t.left(n);
}

platform::Currency olderSumMoney(const Value& v)
{
    const QString t = v.toDisplayText().trimmed();
    return t.isEmpty() ? platform::Currency{} : v.toCurrency();
}

} // namespace

void OtherSum_Write(Connection& work, const makeOtherLayerData::OutFlags& flags)
{
    std::vector<LossRateEntry> rates;
    for (auto rs = work.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率")); !rs->eof(); rs->moveNext())
        rates.push_back({rs->value(0).toDisplayText(), double(rs->value(1).toInt())});
    // The work rows with their further lines, in key order.
    QStringList cols = olderSumWorkKey();
    for (const char* c : {"部屋NO", "データ種別コード", "種目ｺｰﾄﾞ", "科目ｺｰﾄﾞ", "集計ｺｰﾄﾞ", "内外区分ｺｰﾄﾞ", "仕上区分ｺｰﾄﾞ集計用", "内外区分ｺｰﾄﾞ集計用",
                          "集計_仕上区分ｺｰﾄﾞ", "集計_科目ｺｰﾄﾞ", "集計_内外ｺｰﾄﾞ", "細目", "細目建具木材", "細目枝番", "細目規格出力順",
                          "仕上ﾘｽﾄｺｰﾄﾞ", "場所ｺｰﾄﾞ", "場所名称", "部位ｺｰﾄﾞ", "部位名称", "材料ｺｰﾄﾞ", "仕上名称", "規格ｺｰﾄﾞ", "規格名称",
                          "単位ｺｰﾄﾞ", "単位名称", "建具記号", "建具寸法前", "建具寸法後", "数量", "変換係数", "変換後数量", "数量２",
                          "変換係数２", "変換後数量２", "備考", "仕上表部位ｺｰﾄﾞ", "仕上表仕上ｺｰﾄﾞ", "仕上表枝番", "リンクキー１",
                          "リンクキー２", "大部位ｺｰﾄﾞ", "大部位名称", "合成フラグ", "結合フラグ", "改行数", "単価", "SEQ"})
        cols << QString::fromUtf8(c);
    std::vector<OlderSumRow> rows = olderSumRead(work, QStringLiteral("科目別集計ワーク"), cols, QStringLiteral("その他集計ワーク3"),
                                                 olderSumSpecJoin(true), QStringLiteral("1 = 1"));
    olderSumSort(rows, [&](const OlderSumRow& r) {
        QStringList k;
        for (const QString& c : olderSumWorkKey())
            k << r.v.value(c).toDisplayText().rightJustified(10);
        return k;
    });
    std::vector<bool> linked(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        linked[i] = olderSumInt(rows[i].value(u"SEQ")) != 0;

    struct Node {
        int type;
        std::array<QString, 8> codes;
    };
    std::vector<Node> nodes;
    {
        QStringList nc{QStringLiteral("階層ﾀｲﾌﾟ")};
        for (int n = 1; n <= 8; ++n)
            nc << QStringLiteral("集計ｺｰﾄﾞ%1").arg(n);
        auto rs = work.query(QStringLiteral("SELECT ") + nc.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM その他鑑 WHERE 明細区分 = 1 ORDER BY 出力順"));
        for (; !rs->eof(); rs->moveNext()) {
            Node n{int(rs->value(0).toInt()), {}};
            for (int i = 0; i < 8; ++i)
                n.codes[size_t(i)] = rs->value(1 + i).toDisplayText();
            nodes.push_back(std::move(n));
        }
    }

    const QStringList groupText = {QStringLiteral("データ種別コード"), QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ"),
                                   QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("内外区分ｺｰﾄﾞ"),
                                   QStringLiteral("仕上区分ｺｰﾄﾞ集計用"), QStringLiteral("内外区分ｺｰﾄﾞ集計用"), QStringLiteral("階ｺｰﾄﾞ"),
                                   QStringLiteral("細目"), QStringLiteral("細目建具木材"), QStringLiteral("細目規格出力順"),
                                   QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所ｺｰﾄﾞ"), QStringLiteral("場所名称"),
                                   QStringLiteral("部位ｺｰﾄﾞ"), QStringLiteral("部位名称"), QStringLiteral("材料ｺｰﾄﾞ"),
                                   QStringLiteral("仕上名称"), QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("規格名称"),
                                   QStringLiteral("単位ｺｰﾄﾞ"), QStringLiteral("単位名称"), QStringLiteral("建具記号"),
                                   QStringLiteral("建具寸法前"), QStringLiteral("建具寸法後"), QStringLiteral("変換係数"),
                                   QStringLiteral("変換係数２"), QStringLiteral("備考"), QStringLiteral("仕上表部位ｺｰﾄﾞ"),
                                   QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上表枝番"), QStringLiteral("リンクキー１"),
                                   QStringLiteral("リンクキー２"), QStringLiteral("大部位ｺｰﾄﾞ"), QStringLiteral("大部位名称"),
                                   QStringLiteral("タイプ区分"), QStringLiteral("合成フラグ"), QStringLiteral("結合フラグ")};
    // The blank texts of a specification row, with their widths.
    const std::vector<std::pair<const char16_t*, int>> blanks = {
        {u"場所ｺｰﾄﾞ", 3},  {u"場所名称", 24}, {u"部位ｺｰﾄﾞ", 3},     {u"部位名称", 24},     {u"材料ｺｰﾄﾞ", 6},      {u"仕上名称", 64},
        {u"単位ｺｰﾄﾞ", 1},  {u"単位名称", 4},  {u"建具記号", 8},     {u"建具寸法前", 15},   {u"建具寸法後", 15},   {u"備考", 20},
        {u"仕上表部位ｺｰﾄﾞ", 3}, {u"仕上表仕上ｺｰﾄﾞ", 3}, {u"大部位ｺｰﾄﾞ", 3}, {u"大部位名称", 40}};

    using Out = std::vector<std::pair<QString, Value>>;
    std::vector<Out> out;
    std::vector<std::pair<size_t, int>> backLinks; // work row, its SEQ
    int block = 0;
    QString remembered;
    for (const Node& node : nodes) {
        const std::vector<OlderSumCond> conds = olderSumConditions(node.type, flags);
        if (conds.empty())
            throw platform::Error(platform::err::ErrorsInCommand,
                                  QStringLiteral("階層ﾀｲﾌﾟ%1の集計条件がありません。").arg(node.type), QStringLiteral("OtherSum_Write"));
        // The node's rows, grouped by detail item.
        using GroupKey = std::tuple<QString, QString, QString, QString, long long, QString, long long, long long, QString, QString>;
        std::map<GroupKey, std::vector<size_t>> groups;
        for (size_t i = 0; i < rows.size(); ++i) {
            const OlderSumRow& r = rows[i];
            bool in = true;
            for (size_t n = 0; n < conds.size() && in; ++n) {
                const QString code = node.codes[n].trimmed();
                const QString want = conds[n].zero ? kyotu::PadZeroLB(code, conds[n].width) : kyotu::PadSpaceLB(code, conds[n].width);
                in = olderSumRTrim(r.text(conds[n].column)) == olderSumRTrim(want);
            }
            if (!in)
                continue;
            const GroupKey k{olderSumRTrim(r.text(u"内外区分ｺｰﾄﾞ集計用")), olderSumRTrim(r.text(u"仕上区分ｺｰﾄﾞ集計用")),
                             olderSumRTrim(r.text(u"細目")), olderSumRTrim(r.text(u"細目建具木材")), olderSumInt(r.value(u"細目枝番")),
                             olderSumRTrim(r.text(u"仕上ﾘｽﾄｺｰﾄﾞ")), olderSumInt(r.value(u"細目規格出力順")), olderSumInt(r.value(u"仕上表枝番")),
                             r.text(u"区分１"), r.text(u"区分２")};
            groups[k].push_back(i);
        }
        QString nodeKey = QString::number(node.type);
        for (const QString& c : node.codes)
            nodeKey += u'|' + c;
        int m = 0;
        std::optional<int> nodeBlock;
        int eda = 0;
        for (const auto& [key, members] : groups) {
            const OlderSumRow& g = rows[members.front()];
            platform::Currency q, kq, q2;
            for (size_t i : members) {
                q = q + olderSumMoney(rows[i].value(u"数量"));
                kq = kq + olderSumMoney(rows[i].value(u"変換後数量"));
                q2 = q2 + olderSumMoney(rows[i].value(u"数量２"));
            }
            const platform::Currency factor = olderSumMoney(g.value(u"変換係数"));
            Value converted;
            if (olderSumInt(g.value(u"データ種別コード")) == 8) {
                const platform::Currency loss = platform::Currency::fromDouble(Get_LossRitu(rates, g.text(u"単位ｺｰﾄﾞ")));
                const platform::Currency base = q != platform::Currency{} ? (factor != platform::Currency{} ? factor * q : q) : kq;
                converted = kyotu::RoundCur(Value(loss * base), 4, kyotu::RoundMode::HalfUp);
            } else if (q != platform::Currency{}) {
                converted = kyotu::RoundCur(Value(factor != platform::Currency{} ? factor * q : q), 2, kyotu::RoundMode::HalfUp);
            } else {
                converted = Value(kq);
            }
            const bool joined = olderSumInt(g.value(u"結合フラグ")) == 2;
            const bool head = g.text(u"細目規格出力順").trimmed() == QStringLiteral("0");
            const QString itemKey = nodeKey + u'|' + g.text(u"内外区分ｺｰﾄﾞ集計用") + u'|' + g.text(u"仕上区分ｺｰﾄﾞ集計用") + u'|'
                                    + g.text(u"細目");
            if (head && !joined && itemKey != remembered)
                ++block;
            if (!nodeBlock || *nodeBlock != block)
                eda = 1;
            else if (head)
                ++eda;
            if (!joined) {
                remembered = itemKey;
                nodeBlock = block;
            }
            auto nodeColumns = [&](Out& o, int order) {
                o.push_back({QStringLiteral("階層ﾀｲﾌﾟ"), Value(node.type)});
                for (int n = 0; n < 8; ++n)
                    o.push_back({QStringLiteral("集計ｺｰﾄﾞ%1").arg(n + 1), Value(node.codes[size_t(n)])});
                o.push_back({QStringLiteral("出力順"), Value(joined ? -order : order)});
            };
            auto orZero = [](const Value& v) { return v.isNull() ? Value(0) : v; };
            Out row;
            nodeColumns(row, ++m);
            for (const QString& c : groupText)
                row.push_back({c, g.v.value(c)});
            row.push_back({QStringLiteral("数量"), Value(q)});
            row.push_back({QStringLiteral("数量２"), Value(q2)});
            row.push_back({QStringLiteral("変換後数量"), converted});
            row.push_back({QStringLiteral("変換後数量２"), converted});
            row.push_back({QStringLiteral("改行数"), orZero(g.value(u"改行数"))});
            row.push_back({QStringLiteral("単価"), orZero(g.value(u"単価"))});
            row.push_back({QStringLiteral("移動ﾃﾞｰﾀﾌﾗｸﾞ"), Value(QStringLiteral(" "))});
            row.push_back({QStringLiteral("SEQ"), Value(block)});
            row.push_back({QStringLiteral("細目枝番"), Value(eda)});
            out.push_back(std::move(row));
            // The work rows of the group's item still without a SEQ.
            for (size_t i = 0; i < rows.size(); ++i) {
                if (linked[i])
                    continue;
                bool same = true;
                for (const char16_t* c : {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ集計用", u"仕上区分ｺｰﾄﾞ集計用", u"区分１", u"区分２",
                                          u"細目", u"細目建具木材", u"細目枝番", u"仕上ﾘｽﾄｺｰﾄﾞ", u"細目規格出力順"})
                    same = same && olderSumRTrim(rows[i].text(c)) == olderSumRTrim(g.text(c));
                if (same) {
                    linked[i] = true;
                    backLinks.push_back({i, m});
                }
            }
            for (int n = 0; n < g.specCount(); ++n) {
                Out spec;
                nodeColumns(spec, ++m);
                for (const char16_t* c : {u"データ種別コード", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"仕上区分ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ",
                                          u"仕上区分ｺｰﾄﾞ集計用", u"内外区分ｺｰﾄﾞ集計用", u"階ｺｰﾄﾞ", u"細目", u"細目建具木材", u"仕上ﾘｽﾄｺｰﾄﾞ",
                                          u"合成フラグ", u"結合フラグ"})
                    spec.push_back({QString::fromUtf16(c), g.value(c)});
                spec.push_back({QStringLiteral("細目枝番"), Value(eda)});
                spec.push_back({QStringLiteral("SEQ"), Value(block)});
                spec.push_back({QStringLiteral("細目規格出力順"), Value(n + 1)});
                spec.push_back({QStringLiteral("規格ｺｰﾄﾞ"), Value(g.specCodes[size_t(n)])});
                spec.push_back({QStringLiteral("規格名称"), Value(g.specNames[size_t(n)])});
                spec.push_back({QStringLiteral("改行数"), orZero(g.value(u"改行数"))});
                spec.push_back({QStringLiteral("移動ﾃﾞｰﾀﾌﾗｸﾞ"), Value(QStringLiteral(" "))});
                for (const char* c : {"数量", "変換係数", "変換後数量", "数量２", "変換係数２", "変換後数量２", "単価", "仕上表枝番",
                                      "リンクキー１", "リンクキー２"})
                    spec.push_back({QString::fromUtf8(c), Value(0)});
                for (const auto& [c, width] : blanks)
                    spec.push_back({QString::fromUtf16(c), Value(QString(width, u' '))});
                out.push_back(std::move(spec));
            }
        }
    }
    platform::db::inLockedTransaction(work, QStringLiteral("その他集計"), [&] {
        for (const Out& o : out) {
            QStringList names, marks;
            platform::db::Params p;
            for (const auto& [c, v] : o) {
                names << c;
                marks << QStringLiteral("?");
                p.push_back(v);
            }
            work.execute(QStringLiteral("INSERT INTO その他集計 (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                             + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                         p);
        }
        const QString sql = olderSumWorkUpdate(QStringLiteral("SEQ"));
        for (const auto& [i, seq] : backLinks)
            work.execute(sql, olderSumWorkParams(Value(seq), rows[i]));
    });
}

} // namespace makeOtherKamokuSum
