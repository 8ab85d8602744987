#include "app/caches.h"

#include "app/options.h"

#include <QSet>
#include <algorithm>

using platform::Value;
using platform::db::Connection;
using app::IntOrZero;

namespace mdlChgSQL {

namespace {

// The 内外 slot of a text, -1 when it is no digit 0 to 3.
int slotOf(const QString& naigai)
{
    bool ok = false;
    const int n = naigai.trimmed().toInt(&ok);
    return ok && n >= 0 && n <= 3 ? n : -1;
}

// Every row of a record set at once; none for an empty one.
platform::db::RowArray allRows(platform::db::Recordset& rs)
{
    return rs.eof() ? platform::db::RowArray{} : rs.getRows();
}

bool sameLine(const SaimokuRec& a, const SaimokuRec& b)
{
    return a.hiroiKbn == b.hiroiKbn && a.buiCode == b.buiCode && a.siageCode == b.siageCode && a.edaNo == b.edaNo &&
           a.key1 == b.key1 && a.key2 == b.key2;
}

} // namespace

const SaimokuRec& SaimokuGroup::at(int siageKbn, int slot) const
{
    static const SaimokuRec none;
    const int key = siageKbn * 4 + slot;
    for (const auto& [k, rec] : entries)
        if (k == key)
            return rec;
    return none;
}

void SaimokuGroup::put(int key, const SaimokuRec& rec)
{
    for (auto& [k, r] : entries)
        if (k == key) {
            r = rec;
            return;
        }
    entries.emplace_back(key, rec);
}

void SaimokuCache::clear()
{
    groups_.clear();
    std::vector<std::uint64_t>().swap(firstEntry_);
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
    sql += QStringLiteral(" ORDER BY 拾い区分, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２");
    // The rows are walked as they come: each field read once, the texts
    // straight from the row (a copy of every row first cost as much again).
    std::vector<SaimokuGroup> groups;
    SaimokuRec previous;
    size_t entries = 0;
    // The codes repeat from row to row: equal texts share one copy (a text
    // of its own a field made the book of a large project tens of
    // megabytes larger).
    QSet<QString> texts;
    auto shared = [&texts](const QString& t) { return *texts.insert(t); };
    for (auto rs = project.query(sql, params); !rs->eof(); rs->moveNext()) {
        SaimokuRec rec;
        rec.hiroiKbn = static_cast<std::int16_t>(IntOrZero(rs->value(0)));
        rec.siageKbn = static_cast<std::int16_t>(IntOrZero(rs->value(1)));
        rec.naigai = shared(rs->text(2));
        rec.buiCode = rs->text(3);
        if (rec.buiCode.trimmed().isEmpty())
            rec.buiCode = QStringLiteral("   ");
        rec.buiCode = shared(rec.buiCode);
        rec.siageCode = shared(rs->text(4));
        rec.edaNo = IntOrZero(rs->value(5));
        rec.key1 = IntOrZero(rs->value(6));
        rec.key2 = IntOrZero(rs->value(7));
        rec.kamoku = shared(rs->text(8));
        rec.shukei = shared(rs->text(9));
        rec.saimoku = shared(rs->text(10));
        rec.saimokuEda = IntOrZero(rs->value(11));
        if (groups.empty() || !sameLine(rec, previous))
            groups.emplace_back();
        // A row whose class or slot has no place (a class below 0, 内外 not
        // 0 to 3) starts or continues its group but is not stored.
        const int slot = slotOf(rec.naigai);
        if (slot >= 0 && rec.siageKbn >= 0) {
            const size_t before = groups.back().entries.size();
            groups.back().put(rec.siageKbn * 4 + slot, rec);
            entries += groups.back().entries.size() - before;
        }
        previous = std::move(rec);
    }
    // The first group of each key, in a table sized once to at most half full.
    size_t size = 16;
    while (size < 2 * entries)
        size *= 2;
    groups_ = std::move(groups);
    firstEntry_.assign(size, 0);
    for (size_t i = 0; i < groups_.size(); ++i) {
        const std::vector<std::pair<int, SaimokuRec>>& es = groups_[i].entries;
        for (size_t e = 0; e < es.size(); ++e) {
            const SaimokuRec& r = es[e].second;
            const Probe p{r.hiroiKbn, r.siageKbn, r.edaNo, r.key1, r.key2, es[e].first, r.naigai,
                          QStringView(r.buiCode).trimmed(), r.siageCode};
            std::uint64_t& at = firstEntry_[slotFor(p, hashOf(p))];
            if (at == 0)
                at = (static_cast<std::uint64_t>(i) + 1) << 32 | e;
        }
    }
    largestClass_ = maxClass;
}

size_t SaimokuCache::hashOf(const Probe& p)
{
    return qHashMulti(0, p.hiroiKbn, p.siageKbn, p.edaNo, p.key1, p.key2, p.entry, p.naigai, p.buiCode, p.siageCode);
}

bool SaimokuCache::matches(std::uint64_t at, const Probe& p) const
{
    const auto& [entry, r] = groups_[static_cast<size_t>((at >> 32) - 1)].entries[static_cast<size_t>(at & 0xffffffffU)];
    return entry == p.entry && r.hiroiKbn == p.hiroiKbn && r.siageKbn == p.siageKbn && r.edaNo == p.edaNo &&
           r.key1 == p.key1 && r.key2 == p.key2 && QStringView(r.naigai) == p.naigai &&
           QStringView(r.buiCode).trimmed() == p.buiCode && QStringView(r.siageCode) == p.siageCode;
}

size_t SaimokuCache::slotFor(const Probe& p, size_t hash) const
{
    const size_t mask = firstEntry_.size() - 1;
    for (size_t s = hash & mask;; s = (s + 1) & mask)
        if (firstEntry_[s] == 0 || matches(firstEntry_[s], p))
            return s;
}

int SaimokuCache::find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode,
                       const QString& siageCode, int edaNo, int key1, int key2) const
{
    const int slot = slotOf(naigai);
    if (slot < 0 || siageKbn < 0 || siageKbn > largestClass_)
        return -1;
    if (firstEntry_.empty())
        return -1;
    const Probe p{hiroiKbn, siageKbn, edaNo, key1, key2, siageKbn * 4 + slot, naigai, QStringView(buiCode).trimmed(),
                  siageCode};
    const std::uint64_t at = firstEntry_[slotFor(p, hashOf(p))];
    return at == 0 ? -1 : static_cast<int>(at >> 32);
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
