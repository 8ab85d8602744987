#include "summaries/run_context.h"

#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <algorithm>
#include <unordered_map>
#include <vector>
#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace summaries {

namespace {

int intOr(const Value& v, int fallback)
{
    if (v.isNull() || v.isEmpty())
        return fallback;
    if (v.isText()) {
        const QString t = v.toText().trimmed();
        if (t.isEmpty())
            return fallback;
        return static_cast<int>(leadingNumber(t).scaled / Currency::Scale);
    }
    return static_cast<int>(v.toInt());
}

} // namespace

NameBook::~NameBook()
{
    for (const int kind : holds_)
        cache().clear(kind);
}

void NameBook::take(int kind, Connection& db)
{
    // The hold is taken even when the read fails (MstBuf::load), so it is
    // recorded before the read.
    holds_.push_back(kind);
    cache().load(kind, db);
}

void NameBook::load(const NameSources& from, const std::vector<meisho::NameTable>& tables)
{
    if (from.cache && from.cache != shared_ && holds_.empty())
        shared_ = from.cache;
    // Which name tables each side has: its schema version read once for
    // all of them.
    std::optional<Connection::VersionHold> projectHold, masterHold;
    if (from.project)
        projectHold.emplace(*from.project);
    if (from.master && from.master != from.project)
        masterHold.emplace(*from.master);
    for (const meisho::NameTable table : tables) {
        const auto master = meisho::masterCacheKind(table);
        if (!master)
            continue;
        const QString t = meisho::tableName(table);
        if (from.project && from.project->tableExists(t))
            take(*meisho::projectCacheKind(table), *from.project);
        if (from.master && from.master != from.project && from.master->tableExists(t))
            take(*master, *from.master);
    }
    loadUnits(from);
}

void NameBook::loadUnits(const NameSources& from)
{
    if (from.cache && from.cache != shared_ && holds_.empty())
        shared_ = from.cache;
    linkedUnits_.clear();
    if (!from.units || !from.units->tableExists(QStringLiteral("単位ﾏｽﾀｰ")))
        return;
    take(meisho::kCacheKindUnit, *from.units);
    for (const QString& code : modMstBuf::Get_TaniRendoWhere(*from.units).codes)
        linkedUnits_.insert(code);
}

QString NameBook::name(meisho::NameTable table, const QString& code) const
{
    const auto kind = meisho::projectCacheKind(table);
    return kind ? cache().getName(*kind, code.trimmed()) : QString();
}

SummaryOptions readSummaryOptions(Connection& work, const QString& kaibetuSiji)
{
    SummaryOptions o;
    auto v4 = work.query(QStringLiteral("SELECT * FROM オプションＶ４ WHERE キー = 1"));
    if (!v4->eof()) {
        o.hasV4Row = true;
        o.sumType = intOr(v4->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")), 0);
        o.collectType = intOr(v4->value(QStringLiteral("V4_Opt_科目別集計ﾀｲﾌﾟ")), 1);
        for (int n = 0; n < 6; ++n)
            o.elements[static_cast<size_t>(n)] =
                v4->value(QStringLiteral("V4_Opt_科目別集計要素%1").arg(n + 1)).toDisplayText().trimmed();
        o.kaiSumType = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計ﾀｲﾌﾟ")), 1);
        o.kaiSelect = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計選択")), 0);
        o.kaiTategu = intOr(v4->value(QStringLiteral("V4_Opt_階別科目別集計建具")), 0);
        for (int n = 0; n < 3; ++n)
            o.tatSunpoOpt[static_cast<size_t>(n)] = intOr(v4->value(QStringLiteral("V4_Opt_%1").arg(11 + n)), 0);
        o.kaibetuSiji = kaibetuSiji.trimmed().isEmpty() ? QStringLiteral(" ") : kaibetuSiji.trimmed();
    }
    auto opt = work.query(QStringLiteral("SELECT 細目設定 FROM オプション"));
    if (!opt->eof())
        o.saimokuSetting = intOr(opt->value(0), 0);
    auto v2 = work.query(QStringLiteral("SELECT 建具付属材規格指示, 木材規格指示 FROM オプションＶ２"));
    if (!v2->eof()) {
        auto switchOf = [](const Value& v) {
            const int n = intOr(v, 0);
            return n >= 0 && n <= 3 ? n : 0;
        };
        o.tatKikaku = switchOf(v2->value(0));
        o.mokuKikaku = switchOf(v2->value(1));
    }
    return o;
}

platform::db::RowArray allRows(Connection& db, const QString& sql, const platform::db::Params& params)
{
    auto rs = db.query(sql, params);
    if (rs->eof())
        return {rs->fieldCount(), 0, {}};
    return rs->getRows();
}

namespace {
constexpr long long kBlockRows = 4096;

// A line of the order missing from its block, or a row more than the block
// holds: the table changed under the read (which runs inside the step's
// transaction, so only a fault of the program or of the file gets here).
[[noreturn]] void linesChangedWhileRead()
{
    throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("木材拾いの行が読込中に変更されました。"));
}
} // namespace

BlockRead::BlockRead(Connection& db, const QString& sql, const platform::db::Params& params)
    : rows_(db.query(sql, params))
{
}

BlockRead::BlockRead(Connection& db, const Sorted& sorted, const platform::db::Params& params)
{
    const QString where = sorted.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + sorted.where;
    if (db.backend() != platform::db::Backend::Sqlite) {
        rows_ = db.query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4").arg(sorted.columns, sorted.table, where, sorted.order),
                         params);
        return;
    }
    // The rowids, and below the rows, are taken a block at a time as the
    // statement gives them (a value read for a row alone went through the
    // record set's current row and was copied out of it).
    auto ids = db.query(QStringLiteral("SELECT rowid FROM %1%2 ORDER BY %3").arg(sorted.table, where, sorted.order), params);
    while (!ids->eof()) {
        const platform::db::RowArray got = ids->getRows(kBlockRows);
        for (const Value& id : got.cells)
            ids_.push_back(id.toInt());
    }
    db_ = &db;
    byIds_ = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (").arg(sorted.columns, sorted.table);
    byRange_ = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ? AND ?").arg(sorted.columns, sorted.table);
    inOrder_ = QStringLiteral("SELECT %1 FROM %2 WHERE rowid BETWEEN ? AND ? ORDER BY rowid").arg(sorted.columns, sorted.table);
}

BlockRead::~BlockRead() = default;

bool BlockRead::atEnd() const
{
    return rows_ ? rows_->eof() : nextId_ >= ids_.size();
}

bool BlockRead::next()
{
    if (rows_) {
        if (rows_->eof())
            return false;
        block_ = rows_->getRows(kBlockRows);
        return true;
    }
    if (nextId_ >= ids_.size())
        return false;
    const size_t n = std::min(ids_.size() - nextId_, static_cast<size_t>(kBlockRows));
    // A block whose rowids follow one another in the order (a table mostly
    // stores its lines in the order they are read in) is the range of them
    // as the table gives it: its rows go into the block as they come, with
    // no rowid read, no part of rows beside it and no row moved into place.
    {
        const long long first = ids_[nextId_];
        size_t k = 1;
        while (k < n && ids_[nextId_ + k] == first + static_cast<long long>(k))
            ++k;
        if (k == n) {
            nextId_ += n;
            auto rs = db_->query(inOrder_, {Value(first), Value(first + static_cast<long long>(n) - 1)});
            if (rs->eof())
                linesChangedWhileRead();
            block_ = rs->getRows(static_cast<long long>(n), static_cast<long long>(n));
            if (static_cast<size_t>(block_.rowCount) != n || !rs->eof())
                linesChangedWhileRead();
            return true;
        }
    }
    // The block's rowids with their places in the order, by rowid, to put
    // each row read back in its place.
    std::vector<std::pair<long long, size_t>> places(n);
    for (size_t i = 0; i < n; ++i)
        places[i] = {ids_[nextId_ + i], i};
    std::sort(places.begin(), places.end());
    // A table mostly stores its lines near the order they are read in: a
    // block whose rowids lie close together is read as one range of them
    // (one seek, and the rows of the range outside the block passed over),
    // where a list of four thousand rowids was a statement to prepare and
    // a seek a row.
    const long long low = places.front().first, high = places.back().first;
    const bool range = static_cast<unsigned long long>(high - low) < 2 * n;
    platform::db::Params params;
    QString sql;
    if (range) {
        sql = byRange_;
        params = {Value(low), Value(high)};
    } else {
        params.reserve(n);
        sql = byIds_;
        for (size_t i = 0; i < n; ++i) {
            params.emplace_back(ids_[nextId_ + i]);
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        }
        sql += u')';
    }
    nextId_ += n;
    auto rs = db_->query(sql, params);
    const int fields = rs->fieldCount() - 1;
    block_.fieldCount = fields;
    block_.rowCount = static_cast<int>(n);
    block_.cells.assign(n * static_cast<size_t>(fields), Value());
    // A few hundred rows at a time beside the block: all of them would
    // hold the block twice.
    constexpr long long kPartRows = 256;
    const size_t width = static_cast<size_t>(fields) + 1;
    size_t got = 0;
    while (!rs->eof()) {
        platform::db::RowArray part = rs->getRows(kPartRows);
        for (auto from = part.cells.begin(); from != part.cells.end(); from += static_cast<std::ptrdiff_t>(width)) {
            const long long id = from->toInt();
            const auto at = std::lower_bound(places.begin(), places.end(), std::pair<long long, size_t>(id, 0));
            if (at == places.end() || at->first != id) {
                if (range)
                    continue;   // a row of the range outside the block
                linesChangedWhileRead();
            }
            if (++got > n)
                linesChangedWhileRead();
            std::move(from + 1, from + static_cast<std::ptrdiff_t>(width),
                      block_.cells.begin() + static_cast<std::ptrdiff_t>(at->second * static_cast<size_t>(fields)));
        }
    }
    if (got != n)
        linesChangedWhileRead();
    return true;
}

PooledRows::PooledRows(Connection& db, const QString& sql, const platform::db::Params& params)
{
    BlockRead read(db, sql, params);
    // By column: an open table of the values met (their number + 1, 0 for
    // a free slot, a power of two in size, at most half full), let go once
    // read: a map with a list a value took some hundred bytes a value.
    std::vector<std::vector<std::uint32_t>> known;
    const auto place = [](const std::vector<std::uint32_t>& table, size_t hash, const auto& isAt) {
        const size_t mask = table.size() - 1;
        size_t at = hash & mask;
        while (table[at] != 0 && !isAt(table[at] - 1))
            at = (at + 1) & mask;
        return at;
    };
    while (read.next()) {
        const platform::db::RowArray& block = read.block();
        if (values_.empty()) {
            fieldCount = block.fieldCount;
            values_.resize(static_cast<size_t>(fieldCount));
            known.assign(static_cast<size_t>(fieldCount), std::vector<std::uint32_t>(64, 0));
        }
        for (int r = 0; r < block.rowCount; ++r) {
            for (int f = 0; f < fieldCount; ++f) {
                const Value& v = block.at(f, r);
                std::vector<Value>& values = values_[static_cast<size_t>(f)];
                if (v.type() == Value::Type::Date) {   // alike no other value
                    ids_.push_back(static_cast<std::uint32_t>(values.size()));
                    values.push_back(v);
                    continue;
                }
                std::vector<std::uint32_t>& table = known[static_cast<size_t>(f)];
                size_t at = place(table, valueHash(v), [&](std::uint32_t k) { return sameValue(values[k], v); });
                if (table[at] == 0) {
                    values.push_back(v);
                    table[at] = static_cast<std::uint32_t>(values.size());
                    if (values.size() * 2 > table.size()) {
                        std::vector<std::uint32_t> wider(table.size() * 2, 0);
                        for (std::uint32_t n : table)
                            if (n != 0)
                                wider[place(wider, valueHash(values[n - 1]), [](std::uint32_t) { return false; })] = n;
                        table = std::move(wider);
                        at = place(table, valueHash(v), [&](std::uint32_t k) { return sameValue(values[k], v); });
                    }
                }
                ids_.push_back(table[at] - 1);
            }
            ++rowCount;
        }
    }
    for (std::vector<Value>& values : values_)
        values.shrink_to_fit();
    ids_.shrink_to_fit();
}

namespace detail {

const FinishLines& finishLines(Connection& work, const RunContext& ctx)
{
    if (ctx.finishLines)
        return *ctx.finishLines;
    Connection& from = ctx.calculatedDb(work);
    BlockRead read(from, QStringLiteral("SELECT タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２ FROM C_仕上拾D9"));
    FinishLines all;
    all.reserve(static_cast<size_t>(from.scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9")).toInt()));
    while (read.next()) {
        const platform::db::RowArray& block = read.block();
        all.rowCount += block.rowCount;
        for (const Value& v : block.cells)
            all.add(v);
    }
    ctx.finishLines = std::move(all);
    return *ctx.finishLines;
}

} // namespace detail

void FinishLines::reserve(size_t lines)
{
    for (size_t k = 0; k < kOwn; ++k) {
        ownBits_[k].reserve(lines);
        ownKind_[k].reserve(lines);
    }
    ids_.reserve(lines * kRepeated);
}

void FinishLines::dropKeys()
{
    for (const int field : {flKey1, flKey2}) {
        const size_t k = kSlot[static_cast<size_t>(field)];
        std::vector<std::int64_t>().swap(ownBits_[k]);
        std::vector<std::uint8_t>().swap(ownKind_[k]);
        std::erase_if(aside_, [k](const auto& cell) { return cell.first % kOwn == k; });
    }
}

Value FinishLines::ownValue(std::uint8_t kind, std::int64_t bits)
{
    return fromCompact(static_cast<Value::Type>(kind), bits);
}

void FinishLines::add(const Value& v)
{
    const size_t f = next_;
    next_ = next_ + 1 == static_cast<size_t>(fieldCount) ? 0 : next_ + 1;
    if (!kRepeats[f]) {
        const size_t k = kSlot[f];
        if (v.isText() || v.type() == Value::Type::Date) {
            aside_.emplace(ownKind_[k].size() * kOwn + k, v);
            ownKind_[k].push_back(kAside);
            ownBits_[k].push_back(0);
        } else {
            ownKind_[k].push_back(static_cast<std::uint8_t>(v.type()));
            ownBits_[k].push_back(compactBits(v));
        }
        return;
    }
    // Mostly the value of the line before (the same floor, room, part), then
    // one of the column's values met before; else a new one.
    std::vector<Value>& values = distinct_[f];
    // Alike in kind and content, a number by its bits (-0 is not 0).
    const auto same = [&v](const Value& x) {
        if (x.type() != v.type())
            return false;
        if (v.type() == Value::Type::Double)
            return std::bit_cast<std::int64_t>(x.asDouble()) == std::bit_cast<std::int64_t>(v.asDouble());
        return x == v;
    };
    std::uint32_t id = static_cast<std::uint32_t>(values.size());
    if (ids_.size() >= kRepeated) {
        const std::uint32_t before = ids_[ids_.size() - kRepeated];
        if (same(values[before]))
            id = before;
    }
    if (id == values.size()) {
        if (v.isText()) {
            const auto known = texts_[f].constFind(v.asText());
            if (known != texts_[f].cend())
                id = *known;
            else
                texts_[f].insert(v.asText(), id);
        } else if (v.type() == Value::Type::Int) {
            id = numbers_[f].try_emplace(v.asInt(), id).first->second;
        } else {
            // Null and the rare other kinds: looked for among the first few.
            for (size_t i = 0; i < values.size() && i < 64; ++i)
                if (same(values[i])) {
                    id = static_cast<std::uint32_t>(i);
                    break;
                }
        }
        if (id == values.size())
            values.push_back(v);
    }
    ids_.push_back(id);
}

namespace detail {

namespace {

// The rank of each row's value of `field` among the column's distinct
// values in ORDER BY order (Null first, numbers before texts, texts by the
// default collation); values the collation holds equal share a rank.
std::vector<int> columnRanks(const FinishLines& all, int field)
{
    // A column whose values repeat has them numbered already: each line's
    // number is its value's place among them.
    const bool numbered = FinishLines::repeats(field);
    QHash<QString, int> textIds;
    std::unordered_map<std::int64_t, int> intIds;
    std::vector<Value> own;
    const std::vector<Value>& distinct = numbered ? all.distinctValues(field) : own;
    std::vector<int> ids(static_cast<size_t>(all.rowCount));
    if (numbered) {
        for (int i = 0; i < all.rowCount; ++i)
            ids[static_cast<size_t>(i)] = static_cast<int>(all.idAt(field, i));
    } else {
        for (int i = 0; i < all.rowCount; ++i) {
            const Value v = all.at(field, i);
            int id = -1;
            if (v.isText()) {
                auto it = textIds.constFind(v.asText());
                id = it != textIds.cend() ? *it : textIds.insert(v.asText(), static_cast<int>(own.size())).value();
            } else if (v.type() == Value::Type::Int) {
                id = intIds.try_emplace(v.toInt(), static_cast<int>(own.size())).first->second;
            } else {
                id = static_cast<int>(own.size());
            }
            if (id == static_cast<int>(own.size()))
                own.push_back(v);
            ids[static_cast<size_t>(i)] = id;
        }
    }
    // What the order asks of each distinct value, worked out once before
    // the sort: its class (Null, number, text) and its number.
    struct Cell {
        int cls;   // 0 Null, 1 a number, 2 a text
        double number;
        const Value* v;
    };
    std::vector<Cell> cells;
    cells.reserve(distinct.size());
    for (const Value& v : distinct) {
        const bool none = v.isNull() || v.isEmpty();
        cells.push_back({none ? 0 : v.isText() ? 2 : 1, none || v.isText() ? 0.0 : v.toDouble(), &v});
    }
    const std::vector<int> rank = ranksInOrder(distinct.size(), [&](int a, int b) {
        const Cell& x = cells[static_cast<size_t>(a)];
        const Cell& y = cells[static_cast<size_t>(b)];
        if (x.cls != y.cls)
            return x.cls < y.cls;
        if (x.cls == 2)
            return platform::textfold::compare(x.v->asText(), y.v->asText(), platform::textfold::Collation::Default) < 0;
        return x.number < y.number;
    });
    for (int& id : ids)
        id = rank[static_cast<size_t>(id)];
    return ids;
}

} // namespace

FinishLinePick pickRows(const RunContext& ctx, std::vector<int> rows, std::initializer_list<int> columns,
                        std::initializer_list<int> by)
{
    // Sorted by the ranks of the key columns, rows of equal keys in the
    // order they were read.
    const FinishLines& all = *ctx.finishLines;
    for (const std::initializer_list<int>& fields : {columns, by})
        for (const int field : fields)
            if (!all.holds(field))
                throw std::logic_error("a finish-line column asked for after it was let go");
    std::vector<const std::vector<int>*> ranks;
    ranks.reserve(by.size());
    for (int field : by) {
        std::vector<int>& rank = ctx.finishLineRanks[static_cast<size_t>(field)];
        if (rank.empty() && all.rowCount > 0)
            rank = columnRanks(all, field);
        ranks.push_back(&rank);
    }
    // The ranks of a row taken together as one number (the first key the
    // most significant) when their ranges fit in 63 bits, and the rows
    // sorted by it and their place: the same order, one comparison a pair.
    std::vector<std::uint64_t> spans;
    spans.reserve(ranks.size());
    unsigned __int128 range = 1;
    for (const std::vector<int>* k : ranks) {
        const std::uint64_t span = k->empty() ? 1 : static_cast<std::uint64_t>(*std::max_element(k->begin(), k->end())) + 1;
        spans.push_back(span);
        range *= span;
    }
    const auto keyOf = [&](size_t p) {
        std::uint64_t key = 0;
        for (size_t k = 0; k < ranks.size(); ++k)
            key = key * spans[k] + static_cast<std::uint64_t>((*ranks[k])[static_cast<size_t>(rows[p])]);
        return key;
    };
    // With the row's place in the low bits as well, one number a row.
    const int placeBits = std::bit_width(rows.size());
    if (placeBits < 64 && range < (static_cast<unsigned __int128>(1) << (64 - placeBits))) {
        std::vector<std::uint64_t> keyed(rows.size());
        for (size_t p = 0; p < rows.size(); ++p)
            keyed[p] = (keyOf(p) << placeBits) | p;
        std::sort(keyed.begin(), keyed.end());
        const std::uint64_t place = (std::uint64_t{1} << placeBits) - 1;
        std::vector<int> sorted(rows.size());
        for (size_t p = 0; p < keyed.size(); ++p)
            sorted[p] = rows[keyed[p] & place];
        rows = std::move(sorted);
    } else if (range < (static_cast<unsigned __int128>(1) << 63)) {
        std::vector<std::pair<std::uint64_t, size_t>> keyed(rows.size());
        for (size_t p = 0; p < rows.size(); ++p)
            keyed[p] = {keyOf(p), p};
        std::sort(keyed.begin(), keyed.end());
        std::vector<int> sorted(rows.size());
        for (size_t p = 0; p < keyed.size(); ++p)
            sorted[p] = rows[keyed[p].second];
        rows = std::move(sorted);
    } else {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const std::vector<int>* k : ranks)
                if ((*k)[static_cast<size_t>(a)] != (*k)[static_cast<size_t>(b)])
                    return (*k)[static_cast<size_t>(a)] < (*k)[static_cast<size_t>(b)];
            return false;
        });
    }
    FinishLinePick out;
    if (columns.size() > out.columns.size())
        throw std::logic_error("more finish-line columns asked for than there are");
    out.all = &all;
    out.fieldCount = static_cast<int>(columns.size());
    out.rowCount = static_cast<int>(rows.size());
    std::copy(columns.begin(), columns.end(), out.columns.begin());
    out.rows = std::move(rows);
    return out;
}

} // namespace detail

QString joinedKey(std::initializer_list<QStringView> parts)
{
    qsizetype size = static_cast<qsizetype>(parts.size());
    for (const QStringView p : parts)
        size += p.size();
    QString key;
    key.reserve(size);
    bool first = true;
    for (const QStringView p : parts) {
        if (!first)
            key += u'\x1f';
        key += p;
        first = false;
    }
    return key;
}

Currency leadingNumber(QStringView text)
{
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n && text[i] == u' ')
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return {};
    Currency c;
    QString piece = text.mid(start, i - start).toString();
    if (piece.endsWith(u'.'))
        piece.chop(1);
    Currency::parse(piece, c);
    return c;
}

QString pad3(const QString& code)
{
    return kyotu::PadZeroLB(code.trimmed(), 3);
}

} // namespace summaries
