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
    firstGroup_.clear();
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
    // The first group of each key: one probe a key (an index is never 0),
    // in a table sized once.
    QHash<LineKey, int> first;
    first.reserve(static_cast<qsizetype>(entries));
    for (size_t i = 0; i < groups.size(); ++i)
        for (const auto& [entry, r] : groups[i].entries) {
            int& at = first[lineKey(r.hiroiKbn, r.siageKbn, r.edaNo, r.key1, r.key2, entry, r.naigai,
                                    QStringView(r.buiCode).trimmed(), r.siageCode)];
            if (at == 0)
                at = static_cast<int>(i) + 1;
        }
    groups_ = std::move(groups);
    firstGroup_ = std::move(first);
    largestClass_ = maxClass;
}

SaimokuCache::LineKey SaimokuCache::lineKey(int hiroiKbn, int siageKbn, int edaNo, int key1, int key2, int entry,
                                            QStringView naigai, QStringView buiCode, QStringView siageCode)
{
    LineKey k;
    k.hiroiKbn = hiroiKbn;
    k.siageKbn = siageKbn;
    k.edaNo = edaNo;
    k.key1 = key1;
    k.key2 = key2;
    k.entry = entry;
    const std::array<QStringView, 3> parts{naigai, buiCode, siageCode};
    if (naigai.size() + buiCode.size() + siageCode.size() <= static_cast<qsizetype>(LineKey::kRoom)) {
        char16_t* at = k.texts.data();
        for (size_t i = 0; i < parts.size(); ++i) {
            at = std::copy(parts[i].utf16(), parts[i].utf16() + parts[i].size(), at);
            k.lengths[i] = static_cast<std::uint8_t>(parts[i].size());
        }
        return k;
    }
    k.lengths.fill(0xff);
    for (const QStringView p : parts) {
        k.longer += QString::number(p.size()) + u':';
        k.longer += p;
    }
    return k;
}

int SaimokuCache::find(int hiroiKbn, int siageKbn, const QString& naigai, const QString& buiCode,
                       const QString& siageCode, int edaNo, int key1, int key2) const
{
    const int slot = slotOf(naigai);
    if (slot < 0 || siageKbn < 0 || siageKbn > largestClass_)
        return -1;
    if (firstGroup_.isEmpty())
        return -1;
    return firstGroup_.value(
        lineKey(hiroiKbn, siageKbn, edaNo, key1, key2, siageKbn * 4 + slot, naigai, QStringView(buiCode).trimmed(), siageCode),
        -1);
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
