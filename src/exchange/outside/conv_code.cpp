/*
 * Answers whether, and to what, a code met by a reader converts. loadTables() indexes the stored
 * conversion rows by kind and pattern, then by code number or unit name; loadNames() fills the
 * separate name lists. The adders gather a reader's codes into sorted lists and keep each entry's
 * table key beside it, so MCCIsAllConverted() has nothing left to normalise. Both sides meet
 * because they build their keys with the same helpers, codeKey() and convUnitName(). Loading and
 * adding may come in either order, but a check sees the tables as loaded by then.
 */
#include "exchange/outside/conv_code.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/value.h"

#include <algorithm>
#include <limits>

namespace ModConvCode {

namespace {

QString convText(const platform::Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }

// CLng of a text, nullopt when it is no number or out of `lo`..`hi`.
long long convWhole(const QString& text, long long lo, long long hi)
{
    if (text.trimmed().isEmpty())
        return 0;
    try {
        const std::int64_t n = platform::Value(text.trimmed()).toInt();
        // An out-of-range number becomes 0 and is not clamped: with the 16-bit limits "40000"
        // gives 0, not 32767. Callers can't tell this 0, or the one for unreadable text, from a
        // genuine zero.
        return n < lo || n > hi ? 0 : n;
    } catch (const platform::Error&) {
        return 0;
    }
}

// Inserts `rec` in key order unless an entry of its key is there, and its
// lookup key at the same place of `keys`. The list is in `less` order, and
// `same` holds where neither entry is less than the other.
template <class Key, class Less, class Same>
void convInsert(std::vector<ConvCodeRec>& list, std::vector<Key>& keys, ConvCodeRec rec, Key lookup, Less less, Same same)
{
    const auto it = std::lower_bound(list.begin(), list.end(), rec, less);
    if (it != list.end() && same(*it, rec))
        return;
    // The two vectors must stay parallel, entry i with key i. The offset is taken before
    // list.insert(), which invalidates `it`.
    keys.insert(keys.begin() + (it - list.begin()), std::move(lookup));
    list.insert(it, std::move(rec));
}

// The tables by kind and pattern, then the code's key: the index of the
// row in the stored rows.
template <class Key>
using ConvIndex = QHash<QString, QHash<Key, qsizetype>>;

// The row of a two-level table: kind and pattern, then the code's key.
template <class Key>
ConvCodeRec convFound(const ConvIndex<Key>& table, const std::vector<ConvCodeRec>& rows, const QString& kindPattern, const Key& at)
{
    const auto outer = table.constFind(kindPattern);
    if (outer == table.cend())
        return ConvCodeRec{};
    const auto row = outer->constFind(at);
    // The index points into `rows`, so table and rows must come from the same load. The row is
    // returned as a copy and outlives a later reload.
    return row == outer->cend() ? ConvCodeRec{} : rows[size_t(*row)];
}
template <class Key>
bool convHas(const ConvIndex<Key>& table, const QString& kindPattern, const Key& at)
{
    const auto outer = table.constFind(kindPattern);
    return outer != table.cend() && outer->contains(at);
}

} // namespace

QString MCCNormCode(const QString& code)
{
    // Blank is kept apart from zero: " " gives "", while "0012" gives "12" and "abc" gives "0".
    if (code.trimmed().isEmpty())
        return QString();
    return QString::number(MCCToLong(code));
}

QString MCCPadCode(const QString& text, int width)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() >= width)
        return t;
    return QString(width - t.size(), QLatin1Char('0')) + t;
}

int MCCToInt(const QString& text)
{
    return int(convWhole(text, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

long MCCToLong(const QString& text)
{
    return long(convWhole(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

namespace {

// A unit name as the conversion matches it: trailing blanks carry no
// meaning ("㎡" and the padded "㎡  " that a blank unit defaults to are one
// unit), so they are dropped when names are stored, listed and looked up.
QString convUnitName(const QString& name)
{
    // Only the plain blank U+0020 is dropped, and only at the end: "m  " becomes "m", while a
    // leading blank or a full-width one stays part of the name. A name of blanks alone becomes
    // empty.
    qsizetype n = name.size();
    while (n > 0 && name[n - 1] == u' ')
        --n;
    return name.first(n);
}

} // namespace

QString ConvCode::key(std::initializer_list<QString> parts)
{
    // The separator closes each part, so parts can't run together: ("1", "12") and ("11", "2")
    // would both join to "112" without it.
    QString k;
    for (const QString& p : parts)
        k += p + QChar(0x1F);
    return k;
}

ConvCode::CodeKey ConvCode::codeKey(const QString& code, const QString& detail)
{
    // Code "0012" with a blank detail gives code 12, detail 0, present 1; with detail "0" the
    // numbers are the same but present is 3. The bits are what separates a blank from a zero.
    CodeKey k;
    if (!code.trimmed().isEmpty()) {
        k.code = MCCToLong(code);
        k.present |= 1;
    }
    if (!detail.trimmed().isEmpty()) {
        k.detail = MCCToLong(detail);
        k.present |= 2;
    }
    return k;
}

// Everything is built in locals and moved into the members at the end, so a query that throws
// leaves the previous tables whole. The pending lists aren't touched: their keys depend on the
// codes alone and stay valid across a reload.
void ConvCode::loadTables(platform::db::Connection& conversion)
{
    auto read = [&](const QString& sql, int columns) {
        std::vector<std::vector<QString>> rows;
        auto rs = conversion.query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            std::vector<QString> row;
            for (int i = 0; i < columns; ++i)
                row.push_back(convText(rs->value(i)));
            rows.push_back(std::move(row));
        }
        return rows;
    };
    // The order matters twice: storedRows() hands rows out in it, and of rows sharing a key the
    // first one read is the one the lookups find.
    const auto koshu = read(QStringLiteral("SELECT システム区分, 変換パターン, 工種コード, 工種名称, 細目コード, 細目名称, TEV種目コード, "
                                           "TEV科目コード, TEV集計コード FROM 工種コード ORDER BY システム区分, 変換パターン, 工種コード, 細目コード"),
                            9);
    const auto bui = read(QStringLiteral("SELECT システム区分, 変換パターン, 部位コード, 部位名称, TEV部位コード FROM 部位コード "
                                         "ORDER BY システム区分, 変換パターン, 部位コード"),
                          5);
    const auto tani = read(QStringLiteral("SELECT システム区分, 変換パターン, 単位コード, 単位名称, TEV単位コード FROM 単位コード "
                                          "ORDER BY システム区分, 変換パターン, 単位コード"),
                           5);
    ConvIndex<CodeKey> k, b;
    ConvIndex<QString> t;
    std::vector<ConvCodeRec> all[3];
    for (const auto& r : koshu) {
        all[0].push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]});
        QHash<CodeKey, qsizetype>& in = k[key({r[0], r[1]})];
        const CodeKey at = codeKey(r[2], r[4]);
        // Rows whose codes differ just in leading zeros share a key, for instance "12" and
        // "0000012". All of them stay in `all`, but the index keeps the first; its position is the
        // size after the push less one.
        if (!in.contains(at))
            in.insert(at, qsizetype(all[0].size()) - 1);
    }
    for (const auto& r : bui) {
        all[1].push_back({r[0], r[1], r[2], r[3], {}, {}, r[4], {}, {}});
        QHash<CodeKey, qsizetype>& in = b[key({r[0], r[1]})];
        const CodeKey at = codeKey(r[2]);
        if (!in.contains(at))
            in.insert(at, qsizetype(all[1].size()) - 1);
    }
    for (const auto& r : tani) {
        all[2].push_back({r[0], r[1], r[2], r[3], {}, {}, r[4], {}, {}});
        QHash<QString, qsizetype>& in = t[key({r[0], r[1]})];
        const QString at = convUnitName(r[3]);
        if (!in.contains(at))
            in.insert(at, qsizetype(all[2].size()) - 1);
    }
    koshuConv_ = std::move(k);
    buiConv_ = std::move(b);
    taniConv_ = std::move(t);
    for (int i = 0; i < 3; ++i)
        stored_[i] = std::move(all[i]);
}

void ConvCode::clearLists()
{
    koshu_.clear();
    bui_.clear();
    tani_.clear();
    koshuKeys_.clear();
    buiKeys_.clear();
    taniKeys_.clear();
    // Without this, a code met again after clearing would count as already added and never reach
    // the new list.
    for (auto& added : added_)
        added.clear();
}

bool ConvCode::firstAdded(int list, const QString& code, const QString& detail)
{
    // The same text again gives the same entry, which the list keeps once
    // with the name it came with first: the readers add a code for every
    // line, and a text met before is passed over here without being
    // normalised again. Other texts of one key ("12", "0012") meet in
    // convInsert.
    QSet<std::pair<QString, QString>>& added = added_[list];
    const qsizetype before = added.size();
    added.insert({code, detail});
    return added.size() != before;
}

void ConvCode::MCCAddKoshu(const QString& code, const QString& name, const QString& detailCode, const QString& detailName)
{
    if (code.trimmed().isEmpty() || !firstAdded(0, code, detailCode))
        return;
    ConvCodeRec r;
    // Padding makes text order agree with number order for non-negative codes of up to seven
    // digits: "0000009" sorts before "0000012", while "9" would sort after "12".
    r.code = MCCPadCode(QString::number(MCCToLong(code)), 7);
    r.name = name;
    // A blank detail stays blank rather than becoming "0000000", since its key differs from that
    // of detail 0. It also sorts ahead of the filled details of the same code.
    r.detailCode = detailCode.trimmed().isEmpty() ? QString() : MCCPadCode(QString::number(MCCToLong(detailCode)), 7);
    r.detailName = detailName;
    // The key must be made before `r` is moved from in the call.
    CodeKey lookup = codeKey(r.code, r.detailCode);
    convInsert(
        koshu_, koshuKeys_, std::move(r), std::move(lookup),
        [](const ConvCodeRec& a, const ConvCodeRec& b) {
            return a.code < b.code || (a.code == b.code && a.detailCode < b.detailCode);
        },
        [](const ConvCodeRec& a, const ConvCodeRec& b) { return a.code == b.code && a.detailCode == b.detailCode; });
}

void ConvCode::MCCAddBui(const QString& code, const QString& name)
{
    if (code.trimmed().isEmpty() || !firstAdded(1, code, QString()))
        return;
    ConvCodeRec r;
    r.code = MCCPadCode(QString::number(MCCToInt(code)), 4);
    r.name = name;
    CodeKey lookup = codeKey(r.code);
    convInsert(
        bui_, buiKeys_, std::move(r), std::move(lookup), [](const ConvCodeRec& a, const ConvCodeRec& b) { return a.code < b.code; },
        [](const ConvCodeRec& a, const ConvCodeRec& b) { return a.code == b.code; });
}

void ConvCode::MCCAddTani(const QString& unitName)
{
    if (unitName.trimmed().isEmpty() || !firstAdded(2, unitName, QString()))
        return;
    ConvCodeRec r;
    // The name is stored without its trailing blanks, the form used as key in the tables. "m" and
    // "m  " are different texts to firstAdded(), but become one entry in convInsert().
    r.name = convUnitName(unitName);
    QString lookup = r.name;
    convInsert(
        tani_, taniKeys_, std::move(r), std::move(lookup), [](const ConvCodeRec& a, const ConvCodeRec& b) { return a.name < b.name; },
        [](const ConvCodeRec& a, const ConvCodeRec& b) { return a.name == b.name; });
}

ConvCodeRec ConvCode::MCCGetKoshuConv(const QString& kind, const QString& pattern, const QString& code, const QString& detail) const
{
    // Kind and pattern are compared as exact texts; the codes go by number, so the padded
    // "0000012" of a pending entry finds a row stored as "12".
    return convFound(koshuConv_, stored_[0], key({kind, pattern}), codeKey(code, detail));
}

bool ConvCode::MCCHasKoshuConv(const QString& kind, const QString& pattern, const QString& code, const QString& detail) const
{
    return convHas(koshuConv_, key({kind, pattern}), codeKey(code, detail));
}

ConvCodeRec ConvCode::MCCGetBuiConv(const QString& kind, const QString& pattern, const QString& code) const
{
    return convFound(buiConv_, stored_[1], key({kind, pattern}), codeKey(code));
}

bool ConvCode::MCCHasBuiConv(const QString& kind, const QString& pattern, const QString& code) const
{
    return convHas(buiConv_, key({kind, pattern}), codeKey(code));
}

ConvCodeRec ConvCode::MCCGetTaniConv(const QString& kind, const QString& pattern, const QString& unitName) const
{
    return convFound(taniConv_, stored_[2], key({kind, pattern}), convUnitName(unitName));
}

bool ConvCode::MCCHasTaniConv(const QString& kind, const QString& pattern, const QString& unitName) const
{
    return convHas(taniConv_, key({kind, pattern}), convUnitName(unitName));
}

bool ConvCode::MCCIsAllConverted(const QString& kind, const QString& pattern) const
{
    // The pending entries' keys were made when they were added: one probe each
    // in the table of the kind and pattern.
    const QString kindPattern = key({kind, pattern});
    const auto allIn = [&](const auto& table, const auto& keys) {
        // An empty list passes even when the table has nothing for this kind and pattern; a filled
        // one then fails.
        if (keys.empty())
            return true;
        const auto outer = table.constFind(kindPattern);
        return outer != table.cend() && std::all_of(keys.begin(), keys.end(), [&](const auto& k) { return outer->contains(k); });
    };
    return allIn(koshuConv_, koshuKeys_) && allIn(buiConv_, buiKeys_) && allIn(taniConv_, taniKeys_);
}

std::vector<ConvCodeRec> ConvCode::storedRows(int table, const QString& kind, const QString& pattern) const
{
    std::vector<ConvCodeRec> out;
    if (table < 0 || table > 2)
        return out;
    // This scans the stored rows and not the index, so rows sharing a key are all returned;
    // ConvCodeEditor::addAll() drops the repeats.
    for (const ConvCodeRec& r : stored_[table])
        if (r.kind == kind && r.pattern == pattern)
            out.push_back(r);
    return out;
}

void ConvCode::loadNames(platform::db::Connection& nameMaster, platform::db::Connection& unitMaster)
{
    // `pair` selects a key of two columns, joined by key() just as MCCKamokuName() and
    // MCCHasKamoku() join theirs. Of a repeated key the first name stays.
    auto read = [](platform::db::Connection& c, const QString& sql, bool pair) {
        QHash<QString, QString> out;
        auto rs = c.query(sql);
        for (; !rs->eof(); rs->moveNext()) {
            const QString k = pair ? key({convText(rs->value(0)), convText(rs->value(1))}) : convText(rs->value(0));
            if (!out.contains(k))
                out.insert(k, convText(rs->value(pair ? 2 : 1)));
        }
        return out;
    };
    auto shumoku = read(nameMaster, QStringLiteral("SELECT 分類1, 分類名称 FROM 種目名称 ORDER BY 分類1"), false);
    auto kamoku = read(nameMaster, QStringLiteral("SELECT 分類1, 分類2, 分類名称 FROM 科目名称 ORDER BY 分類1, 分類2"), true);
    auto shukei = read(nameMaster, QStringLiteral("SELECT 分類3, 分類名称 FROM 集計名称 ORDER BY 分類3"), false);
    auto bui = read(nameMaster, QStringLiteral("SELECT 分類3, 分類名称 FROM 部位名称 ORDER BY 分類3"), false);
    auto tani = read(unitMaster, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ"), false);
    shumoku_ = std::move(shumoku);
    kamoku_ = std::move(kamoku);
    shukei_ = std::move(shukei);
    buiNames_ = std::move(bui);
    taniNames_ = std::move(tani);
}

} // namespace ModConvCode
