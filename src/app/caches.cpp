#include "app/caches.h"

#include "app/options.h"
#include "common/pooled_columns.h"
#include "common/text_pool.h"
#include "platform/textfold.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <tuple>

using platform::Value;
using platform::db::Connection;
using app::IntOrZero;

namespace mdlChgSQL {

namespace {

// The 内外 slot of a text, -1 when it is no digit 0 to 3.
int slotOf(const QString& naigai)
{
    if (naigai.size() == 1 && naigai[0].unicode() < 0x80)   // mostly the digit alone
        return naigai[0] >= u'0' && naigai[0] <= u'3' ? naigai[0].unicode() - u'0' : -1;
    bool ok = false;
    const int n = naigai.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? n : -1;
}

// Every row of a record set at once; none for an empty one.
platform::db::RowArray allRows(platform::db::Recordset& rs)
{
    return rs.eof() ? platform::db::RowArray{} : rs.getRows();
}

} // namespace

SaimokuRec SaimokuGroup::at(int siageKbn, int slot) const
{
    const SaimokuEntry* e = entry(siageKbn, slot);
    return e ? book_.record(*e) : SaimokuRec{};
}

const SaimokuEntry* SaimokuGroup::entry(int siageKbn, int slot) const
{
    const int key = siageKbn * 4 + slot;
    for (std::uint32_t e = first_; e < end_; ++e)
        if (book_.entries_[e].key == key)
            return &book_.entries_[e];
    return nullptr;
}

SaimokuRec SaimokuCache::record(const Entry& e) const
{
    SaimokuRec r;
    r.hiroiKbn = e.hiroiKbn;
    r.siageKbn = e.siageKbn;
    r.naigai = texts_[e.naigai];
    r.buiCode = texts_[e.buiCode];
    r.siageCode = texts_[e.siageCode];
    r.edaNo = e.edaNo;
    r.key1 = e.key1;
    r.key2 = e.key2;
    r.kamoku = texts_[e.kamoku];
    r.shukei = texts_[e.shukei];
    r.saimoku = texts_[e.saimoku];
    r.saimokuEda = e.saimokuEda;
    return r;
}

void SaimokuCache::clear()
{
    std::vector<Entry>().swap(entries_);
    std::vector<std::uint32_t>().swap(groupStart_);
    std::vector<QString>().swap(texts_);
    std::vector<std::uint32_t>().swap(firstGroup_);
    groupMask_ = ~0U;
    largestClass_ = 0;
}

void SaimokuCache::load(Connection& project, const QString& buiCode)
{
    clear();
    const Value largest = project.scalar(QStringLiteral("SELECT MAX(仕上区分コード) FROM O_概要２"));
    const int maxClass = IntOrZero(largest);
    QString sql = QStringLiteral(
        "SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, 細目枝番 "
        "FROM 細目 WHERE 仕上区分 <= ?");
    platform::db::Params params{maxClass};
    if (!buiCode.isEmpty()) {
        sql += QStringLiteral(" AND 部位ｺｰﾄﾞ = ?");
        params.push_back(buiCode);
    }
    // The rows come in the table's order and are put in line order (拾い区分,
    // 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, the codes in the program's own
    // collation) here, on both backends: a sort by the server was most of
    // the load. A PostgreSQL server sorts through its ICU collation; SQLite
    // walked the key's index, fetched each row by it and called the
    // collation at every comparison of the rest of the order. Rows that tie
    // on the order (codes the collation finds equal, in rows of other
    // classes or slots) stay in the order they came in: no lookup tells
    // them apart, as no two of them answer the same one.
    // The codes repeat from row to row: equal texts are one text of the book.
    kyotu::TextPool id;
    try {
        // A row's fields read without a value of their own where the
        // backend allows, and a text equal to the one of the row before in
        // its column taken as that one without a string made for it.
        // (内外, 部位ｺｰﾄﾞ (blank: three blanks), 仕上ｺｰﾄﾞ, 科目, 集計, 細目)
        kyotu::PooledColumns<6> texts({2, 3, 4, 8, 9, 10});
        const auto form = [](size_t k, QStringView v) {
            return k == 1 && v.trimmed().isEmpty() ? QStringLiteral("   ") : v.toString();
        };
        for (auto rs = project.query(sql, params); !rs->eof(); rs->moveNext()) {
            const auto number = [&rs](int i) {
                std::int64_t n = 0;
                return rs->numberAt(i, n) ? static_cast<int>(n) : IntOrZero(rs->value(i));
            };
            texts.next(*rs, id, form);
            const auto& last = texts.ids();
            Entry e{};
            e.key = static_cast<std::int32_t>(entries_.size());   // until the sort: its place as it came
            e.hiroiKbn = static_cast<std::int16_t>(number(0));
            e.siageKbn = static_cast<std::int16_t>(number(1));
            e.naigai = last[0];
            e.buiCode = last[1];
            e.siageCode = last[2];
            e.edaNo = number(5);
            e.key1 = number(6);
            e.key2 = number(7);
            e.kamoku = last[3];
            e.shukei = last[4];
            e.saimoku = last[5];
            e.saimokuEda = number(11);
            entries_.push_back(e);
        }
        // Each distinct part and finish code's place in the collation, codes
        // it finds equal sharing one: the sort compares numbers alone. The
        // other texts of the pool (内外, the cost items, summaries and detail
        // codes) are not in the order and take no place.
        std::vector<std::uint32_t> rank(id.size());
        {
            std::vector<char> ordered(id.size(), 0);
            for (const Entry& e : entries_)
                ordered[e.buiCode] = ordered[e.siageCode] = 1;
            std::vector<std::uint32_t> texts;
            for (std::uint32_t t = 0; t < ordered.size(); ++t)
                if (ordered[t])
                    texts.push_back(t);
            const auto order = [&id](std::uint32_t a, std::uint32_t b) {
                return platform::textfold::compare(id[a], id[b], platform::textfold::Collation::Default);
            };
            std::sort(texts.begin(), texts.end(), [&order](std::uint32_t a, std::uint32_t b) { return order(a, b) < 0; });
            for (size_t i = 1; i < texts.size(); ++i)
                rank[texts[i]] = rank[texts[i - 1]] + (order(texts[i - 1], texts[i]) != 0 ? 1U : 0U);
        }
        std::sort(entries_.begin(), entries_.end(), [&rank](const Entry& x, const Entry& y) {
            return std::tuple(x.hiroiKbn, rank[x.buiCode], rank[x.siageCode], x.edaNo, x.key1, x.key2, x.key) <
                   std::tuple(y.hiroiKbn, rank[y.buiCode], rank[y.siageCode], y.edaNo, y.key1, y.key2, y.key);
        });
        // The rows in line order become the entries, written from the front
        // over the rows already taken (a row gives at most one entry).
        size_t kept = 0;
        Entry previous{};
        for (size_t r = 0; r < entries_.size(); ++r) {
            Entry e = entries_[r];
            // A new take-off line starts a group.
            if (r == 0 || e.hiroiKbn != previous.hiroiKbn || e.buiCode != previous.buiCode ||
                e.siageCode != previous.siageCode || e.edaNo != previous.edaNo || e.key1 != previous.key1 ||
                e.key2 != previous.key2)
                groupStart_.push_back(static_cast<std::uint32_t>(kept));
            previous = e;
            // A row whose class or slot has no place (a class below 0, 内外
            // not 0 to 3) starts or continues its group but is not kept; a
            // row of the class and slot of an earlier one of its group
            // replaces it.
            const int slot = slotOf(id[e.naigai]);
            if (slot < 0 || e.siageKbn < 0)
                continue;
            e.key = e.siageKbn * 4 + slot;
            const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(kept);
            const auto same = std::find_if(entries_.begin() + groupStart_.back(), end,
                                           [&e](const Entry& x) { return x.key == e.key; });
            if (same != end)
                *same = e;
            else
                entries_[kept++] = e;
        }
        entries_.resize(kept);
    } catch (...) {
        clear();
        throw;
    }
    texts_ = id.takeTexts();
    largestClass_ = maxClass;
    if (groupStart_.empty())
        return;
    groupStart_.push_back(static_cast<std::uint32_t>(entries_.size()));
    entries_.shrink_to_fit();
    groupStart_.shrink_to_fit();
    // The first group holding each key (the entries come in group order),
    // in a table sized once to at most two thirds full.
    size_t size = 16;
    while (size < entries_.size() + entries_.size() / 2)
        size *= 2;
    firstGroup_.assign(size, 0);
    const int groupBits = std::bit_width(static_cast<std::uint64_t>(count()));
    groupMask_ = groupBits >= 32 ? ~0U : (1U << groupBits) - 1;
    for (std::uint32_t g = 1; g <= static_cast<std::uint32_t>(count()); ++g) {
        for (std::uint32_t e = groupStart_[g - 1]; e < groupStart_[g]; ++e) {
            const Entry& r = entries_[e];
            const Probe p{r.hiroiKbn, r.siageKbn, r.edaNo, r.key1, r.key2, r.key, texts_[r.naigai],
                          QStringView(texts_[r.buiCode]).trimmed(), texts_[r.siageCode]};
            const size_t hash = hashOf(p);
            std::uint32_t& at = firstGroup_[slotFor(p, hash)];
            if (at == 0)
                at = g | tagOf(hash);
        }
    }
}

size_t SaimokuCache::hashOf(const Probe& p)
{
    return qHashMulti(0, p.hiroiKbn, p.siageKbn, p.edaNo, p.key1, p.key2, p.entry, p.naigai, p.buiCode, p.siageCode);
}

bool SaimokuCache::matches(std::uint32_t g, const Probe& p) const
{
    // (a group holds one entry of a key at most)
    for (std::uint32_t e = groupStart_[g - 1]; e < groupStart_[g]; ++e) {
        const Entry& r = entries_[e];
        if (r.key == p.entry)
            return r.hiroiKbn == p.hiroiKbn && r.siageKbn == p.siageKbn && r.edaNo == p.edaNo && r.key1 == p.key1 &&
                   r.key2 == p.key2 && QStringView(texts_[r.naigai]) == p.naigai &&
                   QStringView(texts_[r.buiCode]).trimmed() == p.buiCode && QStringView(texts_[r.siageCode]) == p.siageCode;
    }
    return false;
}

size_t SaimokuCache::slotFor(const Probe& p, size_t hash) const
{
    const size_t mask = firstGroup_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t at = firstGroup_[s];
        if (at == 0 || ((at & ~groupMask_) == tag && matches(at & groupMask_, p)))
            return s;
    }
}

int SaimokuCache::find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode,
                       const QString& siageCode, int edaNo, int key1, int key2) const
{
    const int slot = slotOf(naigai);
    if (slot < 0 || siageKbn < 0 || siageKbn > largestClass_)
        return -1;
    if (firstGroup_.empty())
        return -1;
    const Probe p{hiroiKbn, siageKbn, edaNo, key1, key2, siageKbn * 4 + slot, naigai, QStringView(buiCode).trimmed(),
                  siageCode};
    const std::uint32_t g = firstGroup_[slotFor(p, hashOf(p))] & groupMask_;
    return g == 0 ? -1 : static_cast<int>(g);
}

void JidoEnzanCache::load(Connection& project)
{
    rows_.clear();
    const platform::db::RowArray rows =
        allRows(*project.query(QStringLiteral("SELECT ﾀｲﾌﾟ, コード, 演算式 FROM 自動演算式 ORDER BY ﾀｲﾌﾟ, コード")));
    std::vector<JidoEnzanRec> out;
    out.reserve(static_cast<size_t>(rows.rowCount));
    for (int r = 0; r < rows.rowCount; ++r)
        out.push_back({rows.at(0, r).toDisplayText(), rows.at(1, r).toDisplayText(), rows.at(2, r).toDisplayText()});
    rows_ = std::move(out);
}

int JidoEnzanCache::find(QStringView type, QStringView code) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].type == type && rows_[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

QString JidoEnzanCache::formula(QStringView type, QStringView code) const
{
    const QStringView t = type.trimmed().isEmpty() ? QStringView(u"0") : type;
    const QStringView c = code.trimmed().isEmpty() ? QStringView(u"0") : code;
    const int i = find(t, c);
    return i < 0 ? QString() : rows_[static_cast<size_t>(i)].formula;
}

SaimokuCache& SaimokuAry()
{
    static SaimokuCache cache;
    return cache;
}

JidoEnzanCache& JidoEnzanAry()
{
    static JidoEnzanCache cache;
    return cache;
}

void Saimoku_Load(Connection& project, const QString& buiCode) { SaimokuAry().load(project, buiCode); }

int Saimoku_Find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode, const QString& siageCode,
                 int edaNo, int key1, int key2)
{
    return SaimokuAry().find(hiroiKbn, siageKbn, naigai, buiCode, siageCode, edaNo, key1, key2);
}

void Saimoku_Clear() { SaimokuAry().clear(); }

void JidoEnzan_Load(Connection& project) { JidoEnzanAry().load(project); }

int JidoEnzan_Find(QStringView type, QStringView code) { return JidoEnzanAry().find(type, code); }

void JidoEnzan_Clear() { JidoEnzanAry().clear(); }

} // namespace mdlChgSQL
