#include "export/by_room/older_sum.h"

#include "app/schema/builder.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>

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
                      r.text(u"細目"), QStringLiteral("%1").arg(r.value(u"細目枝番").toInt(), 10, 10, QLatin1Char('0')),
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
        const long long branch = r.value(u"細目枝番").toInt();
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
                                               << QStringLiteral("%1").arg(r.value(u"建具本体出力順").toInt(), 10, 10, QLatin1Char('0'));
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
        return k << QStringLiteral("%1").arg(r.value(u"発生順").toInt(), 10, 10, QLatin1Char('0'));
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

} // namespace makeOtherKamokuSum
