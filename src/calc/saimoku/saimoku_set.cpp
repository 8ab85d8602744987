#include "calc/saimoku/saimoku_set.h"

#include "app/name_caches.h"
#include "calc/run/steps.h"
#include "common/pooled_columns.h"
#include "common/text_pool.h"
#include "platform/db/keyed_update.h"
#include "platform/process_memory.h"
#include "platform/textfold.h"
#include "platform/value_text.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

namespace Frm_SaimokuSet {

using platform::Value;

namespace {

constexpr int kSpecLines = 49; // spec lines 2 to 50
const QChar kSep(0x1f);

// ---------------------------------------------------------------- forms

// A cost item as 細目 keeps it: three digits when it is a number.
QString kamokuForm(const QString& raw)
{
    const QString t = raw.trimmed();
    long long n = 0;
    return codeNumber(t, n) && n >= 0 ? QString::number(n).rightJustified(3, u'0') : t;
}

// A summary code: two digits when it is a number, two blanks when blank.
QString syukeiForm(const QString& raw)
{
    const QString t = raw.trimmed();
    if (t.isEmpty())
        return QStringLiteral("  ");
    long long n = 0;
    return codeNumber(t, n) && n >= 0 ? QString::number(n).rightJustified(2, u'0') : t;
}

QString partForm(const QString& raw)
{
    const QString t = raw.trimmed();
    long long n = 0;
    return codeNumber(t, n) && n >= 0 ? QString::number(n).rightJustified(3, u'0') : raw;
}

QString finishForm(const QString& raw) { return raw.trimmed().rightJustified(10, u'0'); }

QString codeText(long long n) { return QString::number(n).rightJustified(5, u' '); }

QString joinKey(std::initializer_list<QString> parts)
{
    QString k;
    for (const QString& p : parts) {
        k += p;
        k += kSep;
    }
    return k;
}

// ---------------------------------------------------------------- 細目 in memory

// The key of a row of 細目 with its texts by their numbers in the table's
// pool of texts: a search hashes and compares numbers alone.
struct PackedKey {
    long long kind, cls, naigai, part, finish, eda, key1, key2;
    bool operator==(const PackedKey&) const = default;
};

// The places of rows by their keys: open addressing over a table of slots,
// each holding a row's place with the upper half of its key's hash, so
// that a search compares the slot's own bits and reads a row only where
// they match (one cache line a probe where a separate array of hashes cost
// a second). Places are given in order, from 0; the hash of a held place,
// which a growth of the table needs again, comes from `hashAt`.
class KeyPlaces {
public:
    static std::uint64_t hashOf(const PackedKey& k)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (const long long v : {k.kind, k.cls, k.naigai, k.part, k.finish, k.eda, k.key1, k.key2}) {
            h = (h ^ static_cast<std::uint64_t>(v)) * 0xbf58476d1ce4e5b9ULL;
            h ^= h >> 29;
        }
        return h;
    }
    template <class HashAt>
    void reserve(size_t n, const HashAt& hashAt)
    {
        if (2 * n > slots_.size())
            rehash(capacityFor(n), hashAt);
    }
    // The place of the key hashed `h`, where same(place) tells the key's
    // row from another of the same hash bits.
    template <class Same>
    std::optional<size_t> find(std::uint64_t h, const Same& same) const
    {
        if (slots_.empty())
            return std::nullopt;
        const std::uint64_t tag = h & kTagBits;
        for (size_t i = static_cast<size_t>(h) & mask_;; i = (i + 1) & mask_) {
            const std::uint64_t s = slots_[i];
            if (s == 0)
                return std::nullopt;
            if ((s & kTagBits) == tag && same(placeIn(s)))
                return placeIn(s);
        }
    }
    // Asks for the first slot a search of `h` reads ahead of the search.
    void prefetch(std::uint64_t h) const
    {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[static_cast<size_t>(h) & mask_]);
    }
    // The place named by the first slot a search of `h` reads when its
    // bits match, else nothing.
    std::optional<size_t> firstPlace(std::uint64_t h) const
    {
        if (slots_.empty())
            return std::nullopt;
        const std::uint64_t s = slots_[static_cast<size_t>(h) & mask_];
        if (s == 0 || (s & kTagBits) != (h & kTagBits))
            return std::nullopt;
        return placeIn(s);
    }
    // The next place, for a key not held, hashed `h`.
    template <class HashAt>
    void add(std::uint64_t h, const HashAt& hashAt)
    {
        if (2 * (size_ + 1) > slots_.size())
            rehash(capacityFor(size_ + 1), hashAt);
        put(size_++, h);
    }
    void clear()
    {
        std::vector<std::uint64_t>().swap(slots_);
        size_ = 0;
        mask_ = 0;
    }

private:
    static constexpr std::uint64_t kTagBits = 0xffffffff00000000ULL;
    static size_t placeIn(std::uint64_t slot) { return static_cast<size_t>((slot & ~kTagBits) - 1); }
    static size_t capacityFor(size_t n)
    {
        size_t c = 16;
        while (c < 2 * n)
            c *= 2;
        return c;
    }
    template <class HashAt>
    void rehash(size_t capacity, const HashAt& hashAt)
    {
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        for (size_t p = 0; p < size_; ++p)
            put(p, hashAt(p));
    }
    void put(size_t place, std::uint64_t h)
    {
        size_t i = static_cast<size_t>(h) & mask_;
        while (slots_[i] != 0)
            i = (i + 1) & mask_;
        // (a place + 1 in the lower half: an empty slot is 0)
        slots_[i] = (h & kTagBits) | static_cast<std::uint64_t>(place + 1);
    }
    std::vector<std::uint64_t> slots_;
    size_t size_ = 0;
    size_t mask_ = 0;
};

// A numbering group (kind 0, no code), or a code of a kind inside one.
struct GroupKey {
    int kind = 0, cls = 0;
    QString naigai, kamoku, syukei, code;
    bool operator==(const GroupKey&) const = default;
};

size_t qHash(const GroupKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.kind, k.cls, k.naigai, k.kamoku, k.syukei, k.code);
}

// The rows of 細目 and the largest numbers the numbering asks for.
class DetailTable {
    // A row's texts: 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 科目, 集計, 細目.
    static constexpr size_t kTextColumns = 6;
    using TextIds = std::array<kyotu::TextPool::Id, kTextColumns>;

public:
    void load(Connection& db)
    {
        // (the rows' places taken at once, where growing would move them
        // again and again)
        const auto count = static_cast<size_t>(std::max(0LL, longOf(db.scalar(QStringLiteral("SELECT COUNT(*) FROM 細目")))));
        places_.reserve(rows_.size() + count, hashAt());
        // (内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 科目, 集計, 細目: the rows of a kind
        // come in runs of one class, side, part, cost item and summary)
        kyotu::PooledColumns<kTextColumns> pooled({2, 3, 4, 8, 9, 10});
        // The rows are held a few at a time, the first slot of each key's
        // search asked for as the row is read: the keys' slots lie far
        // apart, and the searches of the few wait for memory together.
        constexpr size_t kAhead = 16;
        std::array<Held, kAhead> ahead;
        std::array<std::uint64_t, kAhead> hashes{};
        size_t waiting = 0;
        const auto storeWaiting = [&] {
            for (size_t i = 0; i < waiting; ++i)
                store(ahead[i], hashes[i]);
            waiting = 0;
        };
        for (auto rs = db.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, "
                                               "科目, 集計, 細目, 細目枝番 FROM 細目"));
             !rs->eof(); rs->moveNext()) {
            pooled.next(*rs, texts_);
            // (held as read: its texts are the pool's already)
            const Held r{static_cast<std::int32_t>(longAt(*rs, 0)),
                         static_cast<std::int32_t>(longAt(*rs, 1)),
                         pooled.ids(),
                         longAt(*rs, 5),
                         longAt(*rs, 6),
                         longAt(*rs, 7),
                         longAt(*rs, 11)};
            // (a branch number whose text is not that number: one a later
            // step reads by its text, which these rows do not hold)
            std::int64_t n = 0;
            long long asText = 0;
            if (!rs->numberAt(11, n) && (!codeNumber(rs->text(11), asText) || asText != r.branch))
                oddBranch_ = true;
            ahead[waiting] = r;
            hashes[waiting] = KeyPlaces::hashOf(keyOf(r));
            places_.prefetch(hashes[waiting]);
            if (++waiting == kAhead)
                storeWaiting();
        }
        storeWaiting();
    }
    // A held row: its key and branch number, its texts by their numbers
    // in the pool (内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 科目, 集計, 細目).
    struct Held {
        std::int32_t kind = 0, cls = 0;
        TextIds ids{};
        long long eda = 0, key1 = 0, key2 = 0, branch = 0;
    };
    const Held* find(int kind, int cls, const QString& naigai, const QString& part, const QString& finish, long long eda,
                     long long key1, long long key2) const
    {
        return find(kind, cls, numberOf(naigai), numberOf(part), numberOf(finish), eda, key1, key2);
    }
    // The same, the key's texts by their numbers (numberOf).
    const Held* find(int kind, int cls, long long naigai, long long part, long long finish, long long eda, long long key1,
                     long long key2) const
    {
        // A text the pool lacks is in no row.
        if (naigai < 0 || part < 0 || finish < 0)
            return nullptr;
        const std::optional<size_t> at = placeOf(PackedKey{kind, cls, naigai, part, finish, eda, key1, key2});
        return at ? &rows_[*at] : nullptr;
    }
    // The same for a key of the pool's numbers (none negative) and its
    // hash, after asks ahead (prefetchSlot, then prefetchRow) of what it
    // reads: searches of many keys made one after the other wait for
    // memory together.
    const Held* find(const PackedKey& key, std::uint64_t hash) const
    {
        const std::optional<size_t> at = placeOf(key, hash);
        return at ? &rows_[*at] : nullptr;
    }
    void prefetchSlot(std::uint64_t hash) const { places_.prefetch(hash); }
    void prefetchRow(std::uint64_t hash) const
    {
        if (const std::optional<size_t> at = places_.firstPlace(hash))
            __builtin_prefetch(&rows_[*at]);
    }
    // A held row's 細目 (valid until the next row is held).
    const QString& code(const Held& h) const { return texts_[h.ids[5]]; }
    // The row at `at` (a place of added() or changed()), and the number of
    // rows, in the order they were first held (a row replaced keeps its
    // place).
    DetailRow row(size_t at) const { return rowOf(rows_[at]); }
    const Held& held(size_t at) const { return rows_[at]; }
    DetailRow rowOf(const Held& h) const
    {
        const auto text = [&](size_t k) { return texts_[h.ids[k]]; };
        return {h.kind, h.cls, text(0), text(1), text(2), h.eda, h.key1, h.key2, text(3), text(4), text(5), h.branch};
    }
    size_t size() const { return rows_.size(); }
    // The number a text of a key has in the rows' pool, -1 when no row
    // holds it (the number stays while the table is only read).
    long long numberOf(const QString& t) const
    {
        const auto id = texts_.find(t);
        return id ? static_cast<long long>(*id) : -1;
    }
    // Holds `r` as a row 細目 holds as it stands.
    void put(DetailRow r)
    {
        summarise();
        store(std::move(r));
    }
    // Holds `r` as a row set anew, to be written at the next write(): a row
    // of a key held before goes as an update, one of a new key as an insert.
    void set(DetailRow r)
    {
        summarise();
        const auto [at, added] = store(std::move(r));
        char& state = state_[at];
        if (state != kStored)
            return;
        state = added ? kAdded : kChanged;
        (added ? added_ : changed_).push_back(at);
    }
    // The places of the rows set since the last written(), new keys and
    // keys held before, each in the order it was first set.
    const std::vector<size_t>& added() const { return added_; }
    const std::vector<size_t>& changed() const { return changed_; }
    // The rows set so far are as 細目 holds them.
    void written()
    {
        for (const std::vector<size_t>* l : {&added_, &changed_})
            for (size_t at : *l)
                state_[at] = kStored;
        added_.clear();
        changed_.clear();
    }
    void clear()
    {
        rows_.clear();
        state_.clear();
        added_.clear();
        changed_.clear();
        places_.clear();
        texts_.takeTexts();
        groupMax_.clear();
        codeBranch_.clear();
        summarised_ = false;
        oddBranch_ = false;
    }
    // Largest numeric code of a numbering group, 0 when none.
    long long groupMax(int cls, const QString& naigai, const QString& kamoku, const QString& syukei) const
    {
        summarise();
        return groupMax_.value({0, cls, naigai, kamoku, syukei, {}}, 0);
    }
    // Largest branch number of the rows holding `code`, -1 when none.
    long long codeBranch(int kind, int cls, const QString& naigai, const QString& kamoku, const QString& syukei,
                         const QString& code) const
    {
        summarise();
        return codeBranch_.value({kind, cls, naigai, kamoku, syukei, code}, -1);
    }
    // The rows into `out` (`db`'s), as 細目 holds them when unlikeStored()
    // is false; the table is cleared. False, `out` untouched, when a number
    // does not fit a held row's.
    bool takeRows(const Connection& db, DetailRows& out)
    {
        const auto small = [](long long n) { return n == static_cast<std::int32_t>(n); };
        for (const Held& r : rows_)
            if (!small(r.eda) || !small(r.key1) || !small(r.key2) || !small(r.branch))
                return false;
        // Each row goes as its held form is made, the keys' places before
        // them: the two forms of the rows never stand whole side by side.
        places_.clear();
        std::vector<DetailRows::Row> rows;
        rows.reserve(rows_.size());
        for (; !rows_.empty(); rows_.pop_front()) {
            const Held& r = rows_.front();
            const TextIds& t = r.ids;
            const auto n = [](long long v) { return static_cast<std::int32_t>(v); };
            rows.push_back({r.kind, r.cls, n(r.eda), n(r.key1), n(r.key2), n(r.branch), t[0], t[1], t[2], t[3], t[4], t[5]});
        }
        out = {&db, texts_.takeTexts(), std::move(rows)};
        clear();
        return true;
    }
    // Rows set and not written yet, or a branch number read as another
    // text than its number: the rows are not 細目 as a reader of it sees it.
    bool unlikeStored() const { return !added_.empty() || !changed_.empty() || oddBranch_; }

private:
    // The texts repeat from row to row (a few classes, parts, items and
    // codes across every line): each is held once, shared by its rows, and
    // known in the keys by its number.
    long long pool(QString& t)
    {
        const kyotu::TextPool::Id id = texts_(t);
        t = texts_[id];
        return id;
    }
    // The row's place, and whether its key is new.
    std::pair<size_t, bool> store(DetailRow r)
    {
        TextIds ids;
        QString* const texts[] = {&r.naigai, &r.part, &r.finish, &r.kamoku, &r.syukei, &r.code};
        for (size_t k = 0; k < kTextColumns; ++k)
            ids[k] = static_cast<kyotu::TextPool::Id>(pool(*texts[k]));
        return store(Held{r.kind, r.cls, ids, r.eda, r.key1, r.key2, r.branch});
    }
    // The same for a row whose texts are the pool's.
    std::pair<size_t, bool> store(const Held& held) { return store(held, KeyPlaces::hashOf(keyOf(held))); }
    // The same, the hash of its key given.
    std::pair<size_t, bool> store(const Held& held, std::uint64_t hash)
    {
        const std::optional<size_t> at = placeOf(keyOf(held), hash);
        // The largest numbers count every row ever held: a row replaced
        // counts before it goes.
        if (at)
            summarise();
        if (summarised_)
            note(rowOf(held));
        if (at) {
            rows_[*at] = held;
            return {*at, false};
        }
        rows_.push_back(held);
        state_.push_back(kStored);
        places_.add(hash, hashAt());
        return {rows_.size() - 1, true};
    }
    // The hash of the key of the row at a place.
    struct HashAt {
        const DetailTable* table;
        std::uint64_t operator()(size_t p) const { return KeyPlaces::hashOf(keyOf(table->rows_[p])); }
    };
    HashAt hashAt() const { return {this}; }
    static PackedKey keyOf(const Held& r) { return {r.kind, r.cls, r.ids[0], r.ids[1], r.ids[2], r.eda, r.key1, r.key2}; }
    std::optional<size_t> placeOf(const PackedKey& key) const { return placeOf(key, KeyPlaces::hashOf(key)); }
    std::optional<size_t> placeOf(const PackedKey& key, std::uint64_t hash) const
    {
        return places_.find(hash, [&](size_t p) { return keyOf(rows_[p]) == key; });
    }
    void note(const DetailRow& r) const
    {
        long long n = 0;
        if (codeNumber(r.code, n)) {
            long long& g = groupMax_[{0, r.cls, r.naigai, r.kamoku, r.syukei, {}}];
            g = std::max(g, n);
        }
        long long& b = codeBranch_[{r.kind, r.cls, r.naigai, r.kamoku, r.syukei, r.code}];
        b = std::max(b, r.branch);
    }
    // The largest numbers are formed when the numbering first asks for
    // them: a run that numbers nothing forms none.
    void summarise() const
    {
        if (summarised_)
            return;
        summarised_ = true;
        for (const Held& r : rows_)
            note(rowOf(r));
    }
    // (a deque, so that a row found stays where it is while rows are added;
    // each row small, its texts by their numbers: a project holds a row
    // for every priced item)
    std::deque<Held> rows_;
    bool oddBranch_ = false;
    // Each row's state against 細目, and the places of the rows set.
    enum : char { kStored, kAdded, kChanged };
    std::vector<char> state_;
    std::vector<size_t> added_, changed_;
    KeyPlaces places_;
    kyotu::TextPool texts_;
    mutable QHash<GroupKey, long long> groupMax_;
    mutable QHash<GroupKey, long long> codeBranch_;
    mutable bool summarised_ = false;
};

// Whether some of many items has no row of a code in 細目 (as selected():
// an item numbered has one), the items' rows looked for a few at a time,
// what each search reads asked for ahead of the searches: the rows of
// neighbouring items lie far apart in the table.
class UncodedSearch {
public:
    explicit UncodedSearch(const DetailTable& table) : table_(table) {}
    // The item of `key` (its texts by their numbers in the table's pool)
    // waits for its search; false where it has no row for certain (a text
    // no row holds).
    bool add(const PackedKey& key)
    {
        if (key.naigai < 0 || key.part < 0 || key.finish < 0)
            return false;
        Probe& p = probes_[waiting_++];
        p.key = key;
        p.hash = KeyPlaces::hashOf(key);
        table_.prefetchSlot(p.hash);
        return true;
    }
    // Whether no room is left for two more items.
    bool full() const { return waiting_ + 2 > kAhead; }
    // Whether an item waiting has no row of a code; none waits after.
    bool anyUncoded()
    {
        for (size_t i = 0; i < waiting_; ++i)
            table_.prefetchRow(probes_[i].hash);
        bool any = false;
        for (size_t i = 0; i < waiting_ && !any; ++i) {
            const DetailTable::Held* r = table_.find(probes_[i].key, probes_[i].hash);
            any = !r || platform::fieldtext::blank(table_.code(*r));
        }
        waiting_ = 0;
        return any;
    }

private:
    struct Probe {
        PackedKey key;
        std::uint64_t hash = 0;
    };
    static constexpr size_t kAhead = 32;
    const DetailTable& table_;
    std::array<Probe, kAhead> probes_;
    size_t waiting_ = 0;
};

// ---------------------------------------------------------------- sources

// One source item with the fields the ordering and the likeness read.
struct Item {
    int kind = 0;
    int cls = 0;
    QString naigai = QStringLiteral("0");
    QString part, finish; // in the forms 細目 keeps
    long long eda = 0, key1 = 0, key2 = 0, key3 = 0;
    QString kamoku, syukei; // as the source holds them
    QString sakiBui = QStringLiteral(" ");
    QString zaiKbn, hontaiW, hontaiH, zogenW, zogenH;
    QString buiTategu, basyoCode, basyo, zaiKamoku, zaiMeiCode, siageMei, kikakuKamoku, kikakuMeiCode, kikaku;
    QStringList specCodes, specNames;
    QString unit, sunTate, sunYoko, sunNaga, codeSort;
    QString paintName; // kind 5: 塗装名称
    bool marked = false; // the cost-item split marking touched it (finish list)
    // The classification the marking leaves on a finish-list line standing
    // at class 1 and interior.
    int markCls = 1;
    QString markNaigai = QStringLiteral("0");
};

QString specOf(const QStringList& l, int i) { return i < l.size() ? l[i] : QString(); }

// An item to be numbered, as the numbering reads it: its row of 細目, its
// cost item and summary code in the forms 細目 keeps, its likeness keys and
// its place in the order (the collation keys of the texts it is ordered
// by). Its texts and keys are numbers in the pools of its pass (Todos): a
// run that numbers every line holds this much a line, and each distinct
// text and key once.
struct Todo {
    int kind = 0, cls = 0;
    long long eda = 0, key1 = 0, key2 = 0, key3 = 0;
    std::uint32_t naigai = 0, part = 0, finish = 0, kamoku = 0, syukei = 0;
    std::uint32_t likeOwn = 0, likeDestination = 0;
    std::uint32_t head = 0, tail = 0; // order keys: numbers in the pool, ranks once ordered
    bool byDestination = false;       // a finish-list line redirected to another part
    long long rowKey2() const { return kind == 2 || kind == 6 ? 0 : key2; }
};

// The items a numbering pass is to number, with the pools of their texts and
// order keys.
struct Todos {
    std::vector<Todo> items;
    kyotu::TextPool texts;
    std::vector<QByteArray> keys;
    QHash<QByteArray, std::uint32_t> keyAt;
    std::uint32_t key(QByteArray&& k)
    {
        const auto at = keyAt.constFind(k);
        if (at != keyAt.constEnd())
            return *at;
        const auto id = static_cast<std::uint32_t>(keys.size());
        keys.push_back(k);
        keyAt.insert(std::move(k), id);
        return id;
    }
    // Each order key becomes its rank among the pass's keys: the items'
    // keys then compare as their numbers, and the keys themselves go.
    void rankKeys()
    {
        std::vector<std::uint32_t> byKey(keys.size());
        for (std::uint32_t i = 0; i < byKey.size(); ++i)
            byKey[i] = i;
        std::sort(byKey.begin(), byKey.end(), [this](std::uint32_t a, std::uint32_t b) { return keys[a].compare(keys[b]) < 0; });
        std::vector<std::uint32_t> rank(keys.size());
        for (std::uint32_t r = 0; r < byKey.size(); ++r)
            rank[byKey[r]] = r;
        for (Todo& t : items)
            t.head = rank[t.head], t.tail = rank[t.tail];
        keyAt = {};
        std::vector<QByteArray>().swap(keys);
    }
};

QStringList readSpecs(const platform::db::Recordset& rs, int from)
{
    QStringList out;
    out.reserve(kSpecLines);
    for (int i = 0; i < kSpecLines; ++i)
        out << rtrimmed(textOf(rs.value(from + i)));
    return out;
}

QString fullWidthNumber(int n)
{
    QString s = QString::number(n);
    for (QChar& c : s)
        c = QChar(c.unicode() - u'0' + 0xFF10);
    return s;
}

QString specColumns(const QString& stem)
{
    QStringList c;
    for (int n = 2; n <= 50; ++n)
        c << stem + fullWidthNumber(n);
    return c.join(QStringLiteral(", "));
}

// The spec lines of a table keyed by two keys.
struct SpecLines {
    QHash<QString, QPair<QStringList, QStringList>> byKey; // key -> (codes, names)
    void load(Connection& db, const QString& table, const QString& keyColumns)
    {
        auto rs = db.query(QStringLiteral("SELECT ") + keyColumns + QStringLiteral(", ") + specColumns(QStringLiteral("規格コード")) +
                           QStringLiteral(", ") + specColumns(QStringLiteral("規格名称")) + QStringLiteral(" FROM ") + table);
        const int keys = static_cast<int>(keyColumns.count(u',')) + 1;
        for (; !rs->eof(); rs->moveNext()) {
            QStringList k;
            for (int i = 0; i < keys; ++i)
                k << rtrimmed(textOf(rs->value(i)));
            const QString key = k.join(kSep);
            if (byKey.contains(key))
                continue;
            QPair<QStringList, QStringList> lines{readSpecs(*rs, keys), readSpecs(*rs, keys + kSpecLines)};
            // Most rows hold no spec line: they share one blank pair rather
            // than each holding its own ninety-eight empty texts.
            if (blank(lines.first) && blank(lines.second)) {
                if (blank_.first.isEmpty())
                    blank_ = lines;
                lines = blank_;
            }
            byKey.insert(key, lines);
        }
    }
    void apply(Item& it, const QString& key) const
    {
        const auto f = byKey.constFind(key);
        if (f != byKey.constEnd()) {
            it.specCodes = f->first;
            it.specNames = f->second;
        }
    }

private:
    static bool blank(const QStringList& l)
    {
        return std::all_of(l.cbegin(), l.cend(), [](const QString& t) { return t.isEmpty(); });
    }
    QPair<QStringList, QStringList> blank_;
};

// ---------------------------------------------------------------- the cost-item split marking

struct Mark {
    QString K, S, N, F;
};

std::vector<Mark> loadMarks(Connection& db, int type)
{
    std::vector<Mark> out;
    auto rs = db.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 内外集計, "
                                      "仕上区分集計 FROM O_概要３ ORDER BY SEQNO"));
    auto zero = [](const QString& t, int w) {
        const QString s = t.trimmed();
        if (s.isEmpty())
            return QString();
        long long n = 0;
        return codeNumber(s, n) && n >= 0 ? QString::number(n).rightJustified(w, u'0') : s;
    };
    auto sForm = [&](const QString& t) { return zero(t.trimmed().right(2), 2); };
    auto splitNF = [](const QString& t, QString& n, QString& f) {
        const QString s = t.trimmed();
        long long v = 0;
        if (s.isEmpty())
            return;
        if (codeNumber(s, v) && v <= 10)
            n = s;
        else
            f = s;
    };
    bool first = true;
    QString pL, pK, pS, pN, pF;
    for (; !rs->eof(); rs->moveNext()) {
        QString c[6];
        for (int i = 0; i < 6; ++i)
            c[i] = textOf(rs->value(i));
        const QString naigaiSum = textOf(rs->value(6)).trimmed(), classSum = textOf(rs->value(7)).trimmed();
        QString L = zero(c[0], 2), K, S, N, F;
        switch (type) {
        case 1:
            K = zero(c[1], 3), S = sForm(c[2]);
            N = naigaiSum == u"0" ? QString() : naigaiSum;
            F = classSum == u"0" ? QString() : classSum;
            break;
        case 2: break;
        case 3: K = zero(c[1], 3), S = sForm(c[2]), splitNF(c[3], N, F); break;
        case 4: K = zero(c[1], 3), S = sForm(c[2]), N = c[3].trimmed(), F = c[4].trimmed(); break;
        case 5: K = zero(c[2], 3), S = sForm(c[3]), splitNF(c[1], N, F); break;
        case 6: K = zero(c[3], 3), S = sForm(c[4]), N = c[1].trimmed(), F = c[2].trimmed(); break;
        default: break;
        }
        if (first) {
            pL = L, pK = K, pS = S, pN = N, pF = F;
            first = false;
        }
        if (L.isEmpty())
            L = pL;
        if (L != pL)
            pK.clear(), pS.clear();
        if (K.isEmpty())
            K = pK;
        if (K != pK)
            pS.clear();
        if (S.isEmpty())
            S = pS;
        if (type >= 1 && type <= 4) {
            if (L == pL && K == pK && S == pS) {
                if (N.isEmpty())
                    N = pN;
                if (F.isEmpty())
                    F = pF;
            }
        } else if (type == 5) {
            if (L == pL && pF.isEmpty() && N.isEmpty())
                N = pN, F = pF;
        } else if (type == 6 && L == pL) {
            if (N.isEmpty())
                N = pN;
            if (F.isEmpty())
                F = pF;
        }
        if (type == 3 || type == 5) {
            if (N.isEmpty())
                N = QStringLiteral("1");
            if (F.isEmpty())
                F = QStringLiteral("1");
        }
        out.push_back({K, S.isEmpty() ? QStringLiteral("  ") : S, N, F});
        pL = L, pK = K, pS = S, pN = N, pF = F;
    }
    return out;
}

// Applies the marks to one row standing at (cls, naigai) with its cost item
// and summary code in their 細目 forms. `fittings` maps N as the fittings do.
bool applyMarks(const std::vector<Mark>& marks, int type, bool fittings, const QString& kamoku, const QString& syukei,
                int& cls, QString& naigai)
{
    bool marked = false;
    auto mapN = [&](const QString& n) {
        if (n == u"1")
            return QStringLiteral("1");
        if (fittings || n == u"2")
            return QStringLiteral("0");
        return QStringLiteral("2");
    };
    for (const Mark& m : marks) {
        if (m.K != kamoku || m.S != syukei)
            continue;
        const bool n = !m.N.isEmpty(), f = !m.F.isEmpty();
        if (n && f)
            continue;
        if (n) {
            if (type == 1 || naigai == mapN(m.N))
                cls = 0, marked = true;
        } else if (f) {
            long long fv = 0;
            if (type == 1 || (codeNumber(m.F, fv) && cls == fv))
                naigai = QStringLiteral("3"), marked = true;
        } else {
            naigai = QStringLiteral("3"), cls = 0, marked = true;
        }
    }
    return marked;
}

// What decides the marking of an item, and what it leaves.
struct MarkKey {
    QString kamoku, syukei, naigai;
    int cls = 0;
    bool fittings = false;
    bool operator==(const MarkKey&) const = default;
};

size_t qHash(const MarkKey& k, size_t seed = 0) { return qHashMulti(seed, k.kamoku, k.syukei, k.naigai, k.cls, k.fittings); }

struct Marked {
    int cls = 0;
    QString naigai;
    bool marked = false;
};

// ---------------------------------------------------------------- the numbering

class Numbering {
public:
    Numbering(Connection& db, const Settings& s, const Environment& env) : db_(db), s_(s), env_(env) {}

    DetailTable table;

    // Codes `items` of one kind in the sort order; `candidates` are the
    // source rows of the kind as they stand (their classification decides
    // which 細目 row lends its code).
    Outcome collect(int kind, const std::vector<Item>& items, const std::vector<const Item*>& candidates);

    struct Found {
        long long code = -1, branch = 0;
    };
    // The codes alike items lend: by the part itself, and for finish-list
    // lines redirected to a part P by P.
    struct Lends {
        QHash<QString, Found> byPart, byDestination;
    };
    // A source row of `kind` as it stands lends its stored code.
    void lendStored(int kind, const Item& c, Lends& l) const;
    // Whether an item is to be numbered.
    bool selected(const Item& it) const;
    // Keeps in `todo` what the numbering reads of an item to be numbered.
    void prepare(const Item& it, Todos& todo);
    // Codes `todo` (items of one kind) in the sort order.
    Outcome number(int kind, Todos& todo, Lends& l);

private:
    QString likeBase(const Item& it) const;
    QString likeKey(const Item& it, bool byDestination) const;
    static void lend(QHash<QString, Found>& map, const QString& key, const QString& code, long long branch);
    QStringList sortKeys(const Item& it) const;
    QString tanRendo(const QString& unit);
    void write(const Todo& it, const Todos& todo, const QString& code, long long branch);
    // The rows a numbering pass set go in at its end, the new ones in one
    // bulk insert, read from the table as it holds them.
    void flush();

    Connection& db_;
    const Settings& s_;
    const Environment& env_;
    QHash<QString, QString> rendo_;
    // Each text's collation key is formed once.
    QHash<QString, QByteArray> collationKeys_;
    QByteArray emptyKey_; // with its closing zero
};

QString Numbering::tanRendo(const QString& unit)
{
    if (!env_.unitMaster)
        return {};
    const auto it = rendo_.constFind(unit);
    if (it != rendo_.constEnd())
        return *it;
    const QString r = modMstBuf::Get_TaniRendoKbn(*env_.unitMaster, unit).trimmed();
    rendo_.insert(unit, r);
    return r;
}

// The texts of a likeness key, each after the one before it and a
// separator, written into one text as they come.
class KeyText {
public:
    KeyText& operator<<(const QString& t)
    {
        if (!first_)
            s_ += kSep;
        s_ += t;
        first_ = false;
        return *this;
    }
    KeyText& operator<<(const QStringList& l)
    {
        for (const QString& t : l)
            *this << t;
        return *this;
    }
    QString take() { return std::move(s_); }

private:
    QString s_;
    bool first_ = true;
};

// Everything an alike item must share, but the part of a finish-list line.
QString Numbering::likeBase(const Item& it) const
{
    KeyText k;
    k << QString::number(it.cls) << it.naigai << rtrimmed(it.kamoku) << rtrimmed(it.syukei);
    switch (it.kind) {
    case 1:
        k << it.basyoCode << it.basyo << it.siageMei << it.kikaku << it.specNames << it.unit;
        break;
    case 2:
    case 6:
        if (s_.TatFuzokuSw1)
            k << it.hontaiW << it.hontaiH << it.zogenW << it.zogenH;
        k << it.buiTategu << it.basyoCode << it.basyo << it.siageMei << it.kikaku << it.specNames << it.unit;
        break;
    case 3:
    case 7:
        k << it.siageMei;
        if (s_.TatFuzokuSw2 && it.zaiKbn.trimmed() != u"5" && const_cast<Numbering*>(this)->tanRendo(it.unit) == u"0")
            k << it.kikaku.left(32) << it.hontaiW << it.hontaiH;
        else
            k << it.kikaku;
        k << it.specNames << it.unit;
        break;
    case 4:
        k << it.basyoCode << it.basyo << it.siageMei << it.kikaku << it.specNames << it.unit;
        if (s_.MokuKikakuSiji == 0 || s_.MokuKikakuSiji == 1)
            k << it.sunTate << it.sunYoko << it.sunNaga;
        break;
    case 5:
        k << it.siageMei << it.kikaku << it.unit;
        break;
    default: break;
    }
    return k.take();
}

QString Numbering::likeKey(const Item& it, bool byDestination) const
{
    QString part = it.part;
    if (byDestination && !platform::fieldtext::blank(it.sakiBui))
        part = it.sakiBui.trimmed();
    return likeBase(it) + kSep + part;
}

void Numbering::lend(QHash<QString, Found>& map, const QString& key, const QString& code, long long branch)
{
    if (platform::fieldtext::blank(code))
        return;
    Found& f = map[key];
    long long n = 0;
    if (codeNumber(code, n))
        f.code = std::max(f.code, n);
    f.branch = std::max(f.branch, branch);
}

bool Numbering::selected(const Item& it) const
{
    if (it.kind == 5 && platform::fieldtext::blank(it.paintName))
        return false;
    const DetailTable::Held* r =
        table.find(it.kind, it.cls, it.naigai, it.part, it.finish, it.eda, it.key1, it.kind == 2 || it.kind == 6 ? 0 : it.key2);
    if (!r || platform::fieldtext::blank(table.code(*r)))
        return true;
    return it.kind == 1 && r->branch == 0;
}

QStringList Numbering::sortKeys(const Item& it) const
{
    const bool codes = s_.SaiOrderSw == 1;
    const int order = s_.SaiOrder >= 1 && s_.SaiOrder <= 5 ? s_.SaiOrder : 0;
    const bool listCode = s_.SaiCodeSortSw == 1;
    QStringList part{it.part};
    if (listCode)
        part << it.codeSort;
    QStringList sizes;
    if (it.kind == 4 && (s_.MokuKikakuSiji == 0 || s_.MokuKikakuSiji == 1))
        sizes << it.sunTate << it.sunYoko << it.sunNaga;
    const QStringList place{it.basyoCode, it.basyo};
    const QStringList material{it.zaiKamoku, it.zaiMeiCode, it.siageMei};
    QStringList k;
    k.reserve(16 + 2 * kSpecLines);
    if (codes) {
        switch (order) {
        case 0: k << part << place << material; break;
        case 1: k << material << part << place; break;
        case 2: k << part << material << place; break;
        case 3: k << place << part << material; break;
        case 4: k << place << material << part; break;
        case 5: k << material << place << sizes << part; break;
        }
        k << it.kikakuKamoku << it.kikakuMeiCode << it.kikaku;
        for (int i = 0; i < kSpecLines; ++i)
            k << specOf(it.specCodes, i) << specOf(it.specNames, i);
    } else {
        switch (order) {
        case 0: k << it.sakiBui << part << it.basyo << it.siageMei; break;
        case 1: k << it.siageMei << it.sakiBui << part << it.basyo; break;
        case 2: k << it.sakiBui << part << it.siageMei << it.basyo; break;
        case 3: k << it.basyo << it.sakiBui << part << it.siageMei; break;
        case 4: k << it.basyo << it.siageMei << sizes << it.sakiBui << part; break;
        case 5: k << it.siageMei << it.basyo << it.sakiBui << part; break;
        }
        k << it.kikaku;
        for (int i = 0; i < kSpecLines; ++i)
            k << specOf(it.specNames, i);
    }
    k << it.unit;
    if (!listCode)
        k << it.codeSort;
    return k;
}

void Numbering::write(const Todo& it, const Todos& todo, const QString& code, long long branch)
{
    const long long key2 = it.rowKey2();
    const QString& kamoku = todo.texts[it.kamoku];
    const QString& syukei = todo.texts[it.syukei];
    DetailRow row;
    if (const DetailTable::Held* r = table.find(it.kind, it.cls, todo.texts[it.naigai], todo.texts[it.part],
                                                todo.texts[it.finish], it.eda, it.key1, key2)) {
        row = table.rowOf(*r);
        if (platform::fieldtext::blank(row.code) || row.code.trimmed() == u"0")
            row.code = code;
        row.kamoku = kamoku;
        row.syukei = syukei;
        row.branch = branch;
    } else {
        row = {it.kind, it.cls, todo.texts[it.naigai], todo.texts[it.part], todo.texts[it.finish], it.eda, it.key1, key2,
               kamoku, syukei, code, branch};
    }
    table.set(std::move(row));
}

// The key columns of a row of 細目 and its values, in the order its rows
// are written.
const QStringList& detailKeys()
{
    static const QStringList keys{QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                                  QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２")};
    return keys;
}
const QStringList& detailValues()
{
    static const QStringList values{QStringLiteral("科目"), QStringLiteral("集計"), QStringLiteral("細目"), QStringLiteral("細目枝番"),
                                    QStringLiteral("更新")};
    return values;
}

// A row of 細目 as it is written: its keys, then its values.
constexpr size_t kDetailColumns = 13;

void detailValuesOf(const DetailRow& r, std::span<Value, kDetailColumns> to)
{
    to[0] = Value(r.kind), to[1] = Value(r.cls), to[2] = Value(r.naigai), to[3] = Value(r.part), to[4] = Value(r.finish);
    to[5] = Value(r.eda), to[6] = Value(r.key1), to[7] = Value(r.key2);
    to[8] = Value(r.kamoku), to[9] = Value(r.syukei), to[10] = Value(r.code), to[11] = Value(r.branch), to[12] = Value(0);
}

void Numbering::flush()
{
    // The rows already stored take their new codes in one keyed update (a
    // joined update for many), the new ones come in one bulk insert.
    std::vector<std::vector<Value>> updates;
    updates.reserve(table.changed().size());
    for (size_t at : table.changed()) {
        std::vector<Value> u(kDetailColumns);
        detailValuesOf(table.row(at), std::span<Value, kDetailColumns>(u.data(), kDetailColumns));
        updates.push_back(std::move(u));
    }
    platform::db::updateByKeys(db_, {QStringLiteral("細目"), detailKeys(), detailValues(), {}, QStringLiteral("WK_細目")}, updates);
    const std::vector<size_t>& added = table.added();
    if (!added.empty()) {
        std::array<Value, kDetailColumns> row;
        db_.bulkInsert(QStringLiteral("細目"), detailKeys() + detailValues(), added.size(), [&](size_t i) {
            detailValuesOf(table.row(added[i]), row);
            return std::span<const Value>(row);
        });
    }
    table.written();
}

Outcome Numbering::collect(int kind, const std::vector<Item>& items, const std::vector<const Item*>& candidates)
{
    Todos todo;
    for (const Item& it : items)
        if (it.kind == kind && selected(it))
            prepare(it, todo);
    if (todo.items.empty())
        return Outcome::Done;
    Lends lends;
    for (const Item* c : candidates)
        lendStored(kind, *c, lends);
    return number(kind, todo, lends);
}

void Numbering::lendStored(int kind, const Item& c, Lends& l) const
{
    const DetailTable::Held* r =
        table.find(c.kind, c.cls, c.naigai, c.part, c.finish, c.eda, c.key1, kind == 2 || kind == 6 ? 0 : c.key2);
    if (!r)
        return;
    lend(l.byPart, likeKey(c, false), table.code(*r), r->branch);
    if (kind == 1)
        lend(l.byDestination, likeKey(c, true), table.code(*r), r->branch);
}

void Numbering::prepare(const Item& it, Todos& todo)
{
    // Each text of the order is turned into its collation key: the sort
    // compares keys as bytes, in the order the texts compare. The keys of
    // an item are held joined, each closed by a zero byte (a collation key
    // holds none), so that the joined bytes compare as the keys do one after
    // the other: the head (科目, 集計, 内外) and the tail (the sort keys), two
    // arrays an item where a hundred would be held.
    if (emptyKey_.isNull())
        emptyKey_ = platform::textfold::sortKey(QString(), platform::textfold::Collation::Default) + '\0';
    const auto join = [this](QByteArray& to, const QString& t) {
        // Most texts of the order are empty spec lines.
        if (t.isEmpty()) {
            to += emptyKey_;
            return;
        }
        auto at = collationKeys_.constFind(t);
        if (at == collationKeys_.constEnd())
            at = collationKeys_.insert(t, platform::textfold::sortKey(t, platform::textfold::Collation::Default));
        to += *at;
        to += '\0';
    };
    Todo t;
    t.kind = it.kind;
    t.cls = it.cls;
    t.naigai = todo.texts(it.naigai);
    t.part = todo.texts(it.part);
    t.finish = todo.texts(it.finish);
    t.eda = it.eda;
    t.key1 = it.key1;
    t.key2 = it.key2;
    t.key3 = it.key3;
    t.kamoku = todo.texts(kamokuForm(it.kamoku));
    t.syukei = todo.texts(syukeiForm(it.syukei));
    t.byDestination = it.kind == 1 && !platform::fieldtext::blank(it.sakiBui);
    t.likeOwn = todo.texts(likeKey(it, false));
    if (it.kind == 1)
        t.likeDestination = t.byDestination ? todo.texts(likeKey(it, true)) : t.likeOwn;
    QByteArray head, tail;
    head.reserve(64);
    tail.reserve(1024);
    for (const QString* x : {&it.kamoku, &it.syukei, &it.naigai})
        join(head, *x);
    for (const QString& x : sortKeys(it))
        join(tail, x);
    head.squeeze();
    tail.squeeze();
    t.head = todo.key(std::move(head));
    t.tail = todo.key(std::move(tail));
    todo.items.push_back(t);
}

Outcome Numbering::number(int kind, Todos& todo, Lends& lends)
{
    if (todo.items.empty())
        return Outcome::Done;
    QHash<QString, Found>& byPart = lends.byPart;
    QHash<QString, Found>& byDestination = lends.byDestination;

    todo.rankKeys();
    std::vector<const Todo*> ordered;
    ordered.reserve(todo.items.size());
    for (const Todo& t : todo.items)
        ordered.push_back(&t);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Todo* a, const Todo* b) {
        const Todo& x = *a;
        const Todo& y = *b;
        return std::tie(x.cls, x.head, x.kind, x.key3, x.tail, x.key2) < std::tie(y.cls, y.head, y.kind, y.key3, y.tail, y.key2);
    });
    const auto text = [&todo](std::uint32_t id) -> const QString& { return todo.texts[id]; };

    if (env_.progress) {
        static const char16_t* names[] = {u"", u"仕上拾い", u"建具本体", u"建具廻り", u"木材拾い", u"木材塗装", u"建具本体", u"建具廻り"};
        const Todo& first = *ordered.front();
        const QString& naigai = text(first.naigai);
        const QString n = naigai == u"1"   ? QStringLiteral("外部")
                          : naigai == u"2" ? QStringLiteral("雑")
                          : naigai == u"3" ? QStringLiteral("内外なし")
                                           : QStringLiteral("内部");
        QString label = QStringLiteral("細目セット") + QString::fromUtf16(names[kind]) + u' ' + n;
        const QString className =
            textOf(db_.scalar(QStringLiteral("SELECT 仕上区分名称 FROM O_概要２ WHERE 仕上区分コード = ?"), {Value(first.cls)}));
        if (!className.isEmpty())
            label += u' ' + className;
        env_.progress->step(label);
    }

    int done = 0;
    for (const Todo* it : ordered) {
        if (env_.progress && (++done % 256) == 0 && env_.progress->stopRequested()) {
            flush();
            return Outcome::Stopped;
        }
        const QString& kamoku = text(it->kamoku);
        const QString& syukei = text(it->syukei);
        const QString& naigai = text(it->naigai);
        const QString& part = text(it->part);
        const QString& finish = text(it->finish);
        const QString& likeOwn = text(it->likeOwn);
        const long long key2 = it->rowKey2();
        const DetailTable::Held* own = table.find(kind, it->cls, naigai, part, finish, it->eda, it->key1, key2);
        Found f;
        if (own && !platform::fieldtext::blank(table.code(*own)) && own->branch == 0) {
            long long n = 0;
            const QString ownCode = table.code(*own);
            const long long b = table.codeBranch(kind, it->cls, naigai, kamoku, syukei, ownCode);
            if (codeNumber(ownCode, n))
                f = {n, std::max<long long>(b, 0)};
        } else {
            f = it->byDestination ? byDestination.value(text(it->likeDestination), Found{}) : byPart.value(likeOwn, Found{});
        }
        QString code;
        long long branch = 1;
        if (f.code >= 0) {
            code = codeText(f.code);
            branch = f.branch + 1;
        } else {
            code = codeText(table.groupMax(it->cls, naigai, kamoku, syukei) + 10);
        }
        write(*it, todo, code, branch);
        const DetailTable::Held* now = table.find(kind, it->cls, naigai, part, finish, it->eda, it->key1, key2);
        const QString nowCode = table.code(*now);
        lend(byPart, likeOwn, nowCode, now->branch);
        if (kind == 1)
            lend(byDestination, text(it->likeDestination), nowCode, now->branch);
    }
    flush();
    return Outcome::Done;
}

// The source rows of one kind, offered one at a time as they are read:
// each lends its stored code at once, and only the rows to be numbered are
// kept, so that a run that numbers few rows holds few.
class KindPass {
public:
    KindPass(Numbering& num, int kind) : num_(num), kind_(kind) {}
    void offer(Item&& it, bool candidate = true)
    {
        if (candidate)
            num_.lendStored(kind_, it, lends_);
        if (it.kind == kind_ && num_.selected(it))
            num_.prepare(it, kept_);
    }
    Outcome finish()
    {
        const Outcome o = num_.number(kind_, kept_, lends_);
        kept_ = {};
        lends_ = {};
        return o;
    }

private:
    Numbering& num_;
    int kind_;
    Numbering::Lends lends_;
    Todos kept_;
};

// ---------------------------------------------------------------- reading the sources

// The material name code (three and three characters), material name,
// spec name code, spec name and unit of a fitting row, from column `from` on.
void readFittingNames(Item& it, const platform::db::Recordset& rs, int from)
{
    const QString mat = textOf(rs.value(from));
    it.zaiKamoku = rtrimmed(mat.left(3));
    it.zaiMeiCode = rtrimmed(mat.mid(3, 3));
    it.siageMei = rtrimmed(textOf(rs.value(from + 1)));
    const QString spc = textOf(rs.value(from + 2));
    it.kikakuKamoku = rtrimmed(spc.left(3));
    it.kikakuMeiCode = rtrimmed(spc.mid(3, 3));
    it.kikaku = rtrimmed(textOf(rs.value(from + 3)));
    it.unit = textOf(rs.value(from + 4));
}

// ---------------------------------------------------------------- the keys the look for work reads

// A fitting body or surroundings item as the look for work reads it: its
// keys, a body's own 仕上区分ｺｰﾄﾞ and whether its 内外 is "1", and its cost
// item and summary code as stored (the views valid until the next one).
struct FittingKey {
    bool body = false;
    long long key1 = 0, key2 = 0;
    int own = 0;
    bool outside = false;
    QStringView kamoku, syukei;
};

// A timber line as the look for work reads it: its keys, its wood and
// painting items' cost items and summary codes as stored, and whether it
// names a painting (the views valid until the next one).
struct TimberKey {
    long long key1 = 0, key2 = 0;
    QStringView woodItem, woodSum, paintItem, paintSum;
    bool painted = false;
};

// The tables of the fittings of one type: the bodies, their surroundings
// items and the items' specification lines.
struct FittingTables {
    QString bodies, items, specs;
    int type = 0; // 1: the type fittings
};

// The floor-wise fittings' tables, then the type fittings'.
std::array<FittingTables, 2> fittingTables()
{
    return {FittingTables{QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２"), QStringLiteral("O_建具拾３"), 0},
            FittingTables{QStringLiteral("O_建具拾1TYPE"), QStringLiteral("O_建具拾2TYPE"), QStringLiteral("O_建具拾3TYPE"), 1}};
}

// The fittings' keys, the bodies and then the items of the floor-wise
// fittings, then those of the type fittings, each handed to take(key,
// type) (type 1: the type fittings); true from it ends the read.
template <class Take>
void readFittingKeys(Connection& db, const Take& take)
{
    for (const FittingTables& t : fittingTables()) {
        // (内外, 本体科目コード, 本体集計コード)
        static constexpr int kBodyTexts[] = {2, 3, 4};
        QStringView body[std::size(kBodyTexts)];
        for (auto rs = db.query(
                 QStringLiteral("SELECT キー１, 仕上区分ｺｰﾄﾞ, 内外, 本体科目コード, 本体集計コード FROM ") + t.bodies);
             !rs->eof(); rs->moveNext()) {
            rs->textViews(kBodyTexts, body);
            if (take(FittingKey{true, longAt(*rs, 0), 0, static_cast<int>(longAt(*rs, 1)), body[0].trimmed() == u"1",
                                body[1], body[2]},
                     t.type))
                return;
        }
        // (附属科目コード, 附属集計コード)
        static constexpr int kItemTexts[] = {2, 3};
        QStringView item[std::size(kItemTexts)];
        for (auto rs = db.query(QStringLiteral("SELECT キー１, キー２, 附属科目コード, 附属集計コード FROM ") + t.items);
             !rs->eof(); rs->moveNext()) {
            rs->textViews(kItemTexts, item);
            if (take(FittingKey{false, longAt(*rs, 0), longAt(*rs, 1), 0, false, item[0], item[1]}, t.type))
                return;
        }
    }
}

// The timber lines' keys, each handed to take(key); true from it ends the
// read.
template <class Take>
void readTimberKeys(Connection& db, const Take& take)
{
    // (木材振替科目, 集計コード, 塗装振替科目, 塗装集計コード, 塗装名称)
    static constexpr int kTexts[] = {2, 3, 4, 5, 6};
    QStringView views[std::size(kTexts)];
    for (auto rs = db.query(
             QStringLiteral("SELECT キー１, キー２, 木材振替科目, 集計コード, 塗装振替科目, 塗装集計コード, 塗装名称 "
                            "FROM O_木材拾E9"));
         !rs->eof(); rs->moveNext()) {
        rs->textViews(kTexts, views);
        if (take(TimberKey{longAt(*rs, 0), longAt(*rs, 1), views[0], views[1], views[2], views[3],
                           !views[4].trimmed().isEmpty()}))
            return;
    }
}

// The keys of the fittings and the timber lines read whole, their texts
// pooled (the rows come in runs of one cost item and summary).
class KeysRead : public SettingKeys {
public:
    using TextId = kyotu::TextPool::Id;
    struct Fitting {
        int type = 0;
        bool body = false, outside = false;
        int own = 0;
        long long key1 = 0, key2 = 0;
        TextId kamoku = 0, syukei = 0;
    };
    struct Timber {
        long long key1 = 0, key2 = 0;
        TextId woodItem = 0, woodSum = 0, paintItem = 0, paintSum = 0;
        bool painted = false;
    };

    explicit KeysRead(Connection& db)
    {
        kyotu::PooledColumns<2> fitting;
        readFittingKeys(db, [&](const FittingKey& k, int type) {
            fitting.next({k.kamoku, k.syukei}, pool_);
            fittings_.push_back({type, k.body, k.outside, k.own, k.key1, k.key2, fitting[0], fitting[1]});
            return false;
        });
        kyotu::PooledColumns<4> timber;
        readTimberKeys(db, [&](const TimberKey& k) {
            timber.next({k.woodItem, k.woodSum, k.paintItem, k.paintSum}, pool_);
            timber_.push_back({k.key1, k.key2, timber[0], timber[1], timber[2], timber[3], k.painted});
            return false;
        });
    }
    // The keys as they were read, to take(key, type) / take(key), then let
    // go (a first run numbers while the rest are held); true from take
    // ends the walk.
    template <class Take>
    void walkFittings(const Take& take)
    {
        for (const Fitting& f : fittings_)
            if (take(FittingKey{f.body, f.key1, f.key2, f.own, f.outside, pool_[f.kamoku], pool_[f.syukei]}, f.type))
                break;
        std::vector<Fitting>().swap(fittings_);
    }
    template <class Take>
    void walkTimber(const Take& take)
    {
        for (const Timber& t : timber_)
            if (take(TimberKey{t.key1, t.key2, pool_[t.woodItem], pool_[t.woodSum], pool_[t.paintItem],
                               pool_[t.paintSum], t.painted}))
                break;
        std::vector<Timber>().swap(timber_);
    }

private:
    kyotu::TextPool pool_;
    std::vector<Fitting> fittings_;
    std::vector<Timber> timber_;
};

struct Room {
    int cls = 0;
    QString naigai;
};

Room classify(const Settings& s, const QString& floor, int roomClass)
{
    Room r;
    int def = s.SKbnKitei_Naibu;
    r.naigai = QStringLiteral("0");
    if (floor == u"GG")
        r.naigai = QStringLiteral("1"), def = s.SKbnKitei_Gaibu;
    else if (floor == u"ZZ")
        r.naigai = QStringLiteral("2"), def = s.SKbnKitei_Zatsu;
    r.cls = roomClass == 0 && def != 0 ? def : roomClass;
    return r;
}

struct FinishList {
    std::vector<Item> lines;
    QHash<QString, std::vector<int>> byFinish; // part|finish (trimmed) -> line indexes
};

FinishList readFinishList(Connection& db, const Settings& s)
{
    FinishList fl;
    SpecLines specs;
    specs.load(db, QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("枝番, 部位コード, 仕上コード"));
    QHash<QString, QString> firstUnit;
    auto rs = db.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 振替科目, 集計ｺｰﾄﾞ, 集計先部位ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, "
                                      "場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, "
                                      "規格名称, 単位 FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番"));
    for (; !rs->eof(); rs->moveNext()) {
        Item it;
        it.kind = 1;
        const QString rawPart = textOf(rs->value(0)), rawFinish = textOf(rs->value(1));
        it.part = partForm(rawPart);
        it.finish = finishForm(rawFinish);
        it.eda = longOf(rs->value(2));
        it.kamoku = textOf(rs->value(3));
        it.syukei = textOf(rs->value(4));
        const QString saki = rtrimmed(textOf(rs->value(5)));
        it.sakiBui = saki.isEmpty() ? QStringLiteral(" ") : saki;
        it.basyoCode = rtrimmed(textOf(rs->value(6)));
        it.basyo = rtrimmed(textOf(rs->value(7)));
        it.zaiKamoku = rtrimmed(textOf(rs->value(8)));
        it.zaiMeiCode = rtrimmed(textOf(rs->value(9)));
        it.siageMei = rtrimmed(textOf(rs->value(10)));
        it.kikakuKamoku = rtrimmed(textOf(rs->value(11)));
        it.kikakuMeiCode = rtrimmed(textOf(rs->value(12)));
        it.kikaku = rtrimmed(textOf(rs->value(13)));
        it.unit = textOf(rs->value(14));
        it.codeSort = codeSortKey(it.finish, s.SiageCodeSort);
        specs.apply(it, joinKey({QString::number(it.eda), rtrimmed(rawPart), rtrimmed(rawFinish)}).chopped(1));
        const QString fk = rtrimmed(rawPart) + kSep + rtrimmed(rawFinish);
        if (it.eda == 1 && !platform::fieldtext::blank(it.unit))
            firstUnit.insert(fk, it.unit);
        fl.byFinish[fk].push_back(static_cast<int>(fl.lines.size()));
        fl.lines.push_back(std::move(it));
    }
    // A line without a unit is known by the unit of line 1 of its finish.
    for (auto it = fl.byFinish.cbegin(); it != fl.byFinish.cend(); ++it)
        for (int i : it.value())
            if (platform::fieldtext::blank(fl.lines[i].unit))
                fl.lines[i].unit = firstUnit.value(it.key(), fl.lines[i].unit);
    return fl;
}

// The FROM texts of what the setting visits: the take-off lines of the
// floor-wise and the type take-off joined with their rooms and finish-list
// lines, the fitting bodies of both, the timber rooms (counted twice).
QStringList visitedSources()
{
    QStringList out;
    for (const auto& [rooms, lines] : {std::pair{QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９ワーク")},
                                       {QStringLiteral("O_仕上拾D1TYPE"), QStringLiteral("O_仕上拾Ｄ９TYPEワーク")}})
        out << rooms + QStringLiteral(" d INNER JOIN ") + lines +
                   QStringLiteral(" w ON d.キー１ = w.キー１ INNER JOIN O_仕上ﾘｽﾄB1 b ON w.仕上部位ｺｰﾄﾞ = "
                                  "b.仕上表部位ｺｰﾄﾞ AND w.仕上仕上ｺｰﾄﾞ = b.仕上表仕上ｺｰﾄﾞ");
    for (const FittingTables& fitting : fittingTables())
        out << fitting.bodies;
    out << QStringLiteral("O_木材拾E1");
    return out;
}

// Whether the setting visits anything: one statement, each test ending at
// its first row, rather than counting every joined line.
bool anythingToSet(Connection& project)
{
    QStringList tests;
    for (const QString& from : visitedSources())
        tests << QStringLiteral("EXISTS (SELECT 1 FROM ") + from + QLatin1Char(')');
    return longOf(project.scalar(QStringLiteral("SELECT CASE WHEN ") + tests.join(QStringLiteral(" OR ")) +
                                 QStringLiteral(" THEN 1 ELSE 0 END"))) == 1;
}

} // namespace

long long SaimokuSet_Count(Connection& project)
{
    long long n = 0;
    const QStringList sources = visitedSources();
    for (qsizetype i = 0; i < sources.size(); ++i)
        n += (i == sources.size() - 1 ? 2 : 1) * longOf(project.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sources[i]));
    return n;
}

namespace {

class Setter {
public:
    Setter(Connection& db, const Settings& s, const Environment& env,
           const std::function<std::unique_ptr<SettingKeys>()>& keysAhead)
        : db_(db), s_(s), env_(env), num_(db, s, env), keysAhead_(keysAhead)
    {}

    Outcome run(bool byPartEdit)
    {
        int mode = s_.SaiMode;
        if (byPartEdit && mode == 2)
            mode = 0;
        num_.table.load(db_);
        if (mode == 1)
            clearAll();
        else if (mode == 0)
            removeStale();
        if (!anythingToSet(db_))
            return Outcome::Done;
        marks_ = loadMarks(db_, s_.SaiSyukeiType);
        if (finishList() == Outcome::Stopped || fittings() == Outcome::Stopped || timber() == Outcome::Stopped)
            return Outcome::Stopped;
        return Outcome::Done;
    }

    // 細目 as the setting holds it.
    DetailTable& table() { return num_.table; }

private:
    bool stop() { return env_.progress && env_.progress->stopRequested(); }

    // The marking of an item standing at (cls, naigai) with its cost item
    // and summary code as its source holds them: formed once for each such
    // standing (the items of a project share a few), then looked up.
    bool mark(bool fittings, const QString& kamoku, const QString& syukei, int& cls, QString& naigai)
    {
        const MarkKey key{kamoku, syukei, naigai, cls, fittings};
        auto at = marked_.constFind(key);
        if (at == marked_.cend()) {
            Marked m{cls, naigai, false};
            m.marked = applyMarks(marks_, s_.SaiSyukeiType, fittings, kamokuForm(kamoku), syukeiForm(syukei), m.cls, m.naigai);
            at = marked_.insert(key, m);
        }
        cls = at->cls;
        naigai = at->naigai;
        return at->marked;
    }

    // Where the marking puts an item of a cost item and summary found at a
    // class and side, the side by its number in the table's pool.
    struct Place {
        bool valid = false;
        int ownCls = 0;
        QString ownNaigai, item, syukei; // as the item stands
        int cls = 0;
        long long naigai = -1;
    };
    // `at` made the place of an item of `item` and `syukei` found at
    // (cls, naigai), unless it is that already (the items come in runs of
    // one); a blank item of `blankItem`, given, is marked as that item with
    // a blank summary.
    void place(Place& at, bool fittings, int cls, const QString& naigai, QStringView item, QStringView syukei,
               const QString* blankItem = nullptr)
    {
        if (at.valid && at.ownCls == cls && at.ownNaigai == naigai && at.item == item && at.syukei == syukei)
            return;
        at.valid = true;
        at.ownCls = cls;
        at.ownNaigai = naigai;
        at.item = item.toString();
        at.syukei = syukei.toString();
        const bool blank = blankItem && platform::fieldtext::blank(at.item);
        at.cls = cls;
        QString marked = naigai;
        mark(fittings, blank ? *blankItem : at.item, blank ? QStringLiteral("  ") : at.syukei, at.cls, marked);
        at.naigai = num_.table.numberOf(marked);
    }

    // Every row goes but the codes typed by hand: those not numbered yet
    // (branch 0) and those that are no number, which no numbering gives.
    void clearAll()
    {
        std::vector<DetailRow> kept;
        long long n = 0;
        for (size_t at = 0; at < num_.table.size(); ++at) {
            DetailRow r = num_.table.row(at);
            if (!platform::fieldtext::blank(r.code) && (r.branch == 0 || !codeNumber(r.code, n)))
                kept.push_back(std::move(r));
        }
        db_.execute(QStringLiteral("DELETE FROM 細目"));
        num_.table.clear();
        for (const DetailRow& r : kept)
            num_.table.put(r);
        if (!kept.empty()) {
            std::array<Value, kDetailColumns> row;
            db_.bulkInsert(QStringLiteral("細目"), detailKeys() + detailValues(), kept.size(), [&](size_t i) {
                detailValuesOf(kept[i], row);
                return std::span<const Value>(row);
            });
        }
    }

    void removeStale()
    {
        QHash<QString, QPair<QString, QString>> lines; // part|finish|eda -> (振替科目, 集計ｺｰﾄﾞ)
        for (auto rs = db_.query(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 振替科目, 集計ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1"));
             !rs->eof(); rs->moveNext())
            lines.insert(joinKey({rtrimmed(textOf(rs->value(0))), rtrimmed(textOf(rs->value(1))),
                                  QString::number(longOf(rs->value(2)))}),
                         {rtrimmed(textOf(rs->value(3))), rtrimmed(textOf(rs->value(4)))});
        QSet<QString> gone;
        std::vector<DetailRow> stale;
        for (size_t at = 0; at < num_.table.size(); ++at) {
            if (num_.table.held(at).kind != 1)
                continue;
            const DetailRow r = num_.table.row(at);
            const QString k = joinKey({rtrimmed(r.part), rtrimmed(r.finish), QString::number(r.eda)});
            const auto it = lines.constFind(k);
            const bool bad = it == lines.constEnd() || it->first != rtrimmed(r.kamoku) || it->second != rtrimmed(r.syukei);
            if (bad && !gone.contains(k)) {
                gone.insert(k);
                stale.push_back(r);
            }
        }
        if (stale.empty())
            return;
        for (const DetailRow& r : stale)
            db_.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ?"),
                        {Value(r.part), Value(r.finish), Value(r.eda)});
        num_.table.clear();
        num_.table.load(db_);
    }

    // A finish-list line placed in a group of rooms of class `cls` and
    // side `naigai`.
    static void placeInGroup(Item& it, int cls, const QString& naigai)
    {
        it.cls = it.markCls == 0 ? 0 : cls;
        it.naigai = it.markNaigai == u"3" ? QStringLiteral("3") : naigai;
    }

    // Whether a line of `fl`, in a group at the class and side of one of
    // `rooms`, is to be numbered.
    bool wantedAtAnyPlace(const FinishList& fl, const QHash<std::pair<int, long long>, Room>& rooms) const
    {
        QSet<std::pair<int, QString>> places;
        for (const Room& room : rooms)
            places.insert({room.cls, room.naigai});
        for (const std::pair<int, QString>& at : places)
            for (const Item& line : fl.lines) {
                Item it = line;
                placeInGroup(it, at.first, at.second);
                if (num_.selected(it))
                    return true;
            }
        return false;
    }

    Outcome finishList()
    {
        FinishList fl = readFinishList(db_, s_);
        for (Item& it : fl.lines) {
            int cls = 1;
            QString naigai = QStringLiteral("0");
            it.marked = mark(false, it.kamoku, it.syukei, cls, naigai);
            it.markCls = cls;
            it.markNaigai = naigai;
        }
        // Rooms and their classification.
        QHash<std::pair<int, long long>, Room> rooms; // (type, キー１)
        for (const auto& [table, type] : {std::pair{QStringLiteral("O_仕上拾Ｄ１"), 0}, {QStringLiteral("O_仕上拾D1TYPE"), 1}})
            for (auto rs = db_.query(QStringLiteral("SELECT キー１, 階ｺｰﾄﾞ1, 仕上区分ｺｰﾄﾞ FROM ") + table); !rs->eof(); rs->moveNext())
                rooms.insert({type, longOf(rs->value(0))}, classify(s_, textOf(rs->value(1)), intOf(rs->value(2))));
        // A group is the rooms of one class and side, and lends only when
        // one of its lines is to be numbered: when no line of the list is to
        // be at any class and side a room has (a run after the first where
        // the rooms are all of one), no group lends, and the rooms' finishes
        // need not be grouped.
        if (!wantedAtAnyPlace(fl, rooms))
            return stop() ? Outcome::Stopped : Outcome::Done;
        // Usage: finish, class and inside/outside of the rooms using it.
        std::map<std::pair<int, QString>, QSet<QString>> groups;
        for (const auto& [table, type] : {std::pair{QStringLiteral("O_仕上拾Ｄ９ワーク"), 0}, {QStringLiteral("O_仕上拾Ｄ９TYPEワーク"), 1}})
            for (auto rs = db_.query(QStringLiteral("SELECT キー１, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, COUNT(*) FROM ") + table +
                                     QStringLiteral(" GROUP BY キー１, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ"));
                 !rs->eof(); rs->moveNext()) {
                const auto room = rooms.constFind({type, longOf(rs->value(0))});
                if (room == rooms.constEnd())
                    continue;
                const QString fk = rtrimmed(textOf(rs->value(1))) + kSep + rtrimmed(textOf(rs->value(2)));
                if (fl.byFinish.contains(fk))
                    groups[{room->cls, room->naigai}].insert(fk);
            }
        for (const auto& entry : groups) {
            const auto& group = entry.first;
            const auto& finishes = entry.second;
            if (stop())
                return Outcome::Stopped;
            // Lines of the group take its class unless the marking made them
            // unsplit; the others stand as the marking left them.
            const auto inGroup = [&](Item& it) { placeInGroup(it, group.first, group.second); };
            std::vector<Item> items;
            for (const QString& fk : finishes)
                for (int i : fl.byFinish.value(fk)) {
                    Item it = fl.lines[static_cast<size_t>(i)];
                    inGroup(it);
                    items.push_back(std::move(it));
                }
            // A group whose lines all have their codes lends to none.
            if (std::none_of(items.cbegin(), items.cend(), [&](const Item& it) { return num_.selected(it); }))
                continue;
            std::vector<Item> asMarked = fl.lines;
            for (Item& it : asMarked) {
                it.cls = it.markCls;
                it.naigai = it.markNaigai;
            }
            for (const QString& fk : finishes)
                for (int i : fl.byFinish.value(fk))
                    inGroup(asMarked[static_cast<size_t>(i)]);
            std::vector<const Item*> candidates;
            candidates.reserve(asMarked.size());
            for (const Item& it : asMarked)
                candidates.push_back(&it);
            if (num_.collect(1, items, candidates) == Outcome::Stopped)
                return Outcome::Stopped;
        }
        return Outcome::Done;
    }

    // A surroundings item stands where its body stands, before the marking
    // moves either.
    struct Body {
        int cls = 0;
        QString naigai, hontaiW, hontaiH;
    };

    // The class of a fitting body whose 内外 is "1" (`outside`) or not and
    // whose own 仕上区分ｺｰﾄﾞ is `own`, before the marking.
    int bodyClass(bool outside, int own) const
    {
        const int def = outside ? s_.SKbnKitei_Gaibu : s_.SKbnKitei_Naibu;
        return def != 0 && own == 0 ? def : own;
    }

    // A fitting body of `type` (1: the type fittings) as read by
    // fittings(), before the marking.
    Item fittingBody(const platform::db::Recordset& rs, int type) const
    {
        Item it;
        it.kind = type ? 6 : 2;
        const bool outside = textOf(rs.value(3)).trimmed() == u"1";
        it.naigai = outside ? QStringLiteral("1") : QStringLiteral("0");
        it.cls = bodyClass(outside, intOf(rs.value(2)));
        it.part = QStringLiteral("TAT");
        it.finish = QStringLiteral("0000000000");
        it.key1 = longOf(rs.value(0));
        it.key2 = 0;
        it.kamoku = textOf(rs.value(9));
        it.syukei = textOf(rs.value(10));
        it.key3 = longOf(rs.value(1));
        it.buiTategu = rtrimmed(textOf(rs.value(4)));
        it.hontaiW = rtrimmed(textOf(rs.value(5)));
        it.hontaiH = rtrimmed(textOf(rs.value(6)));
        it.zogenW = rtrimmed(textOf(rs.value(7)));
        it.zogenH = rtrimmed(textOf(rs.value(8)));
        it.basyoCode = rtrimmed(textOf(rs.value(11)));
        it.basyo = rtrimmed(textOf(rs.value(12)));
        readFittingNames(it, rs, 13);
        it.codeSort = s_.SiageCodeSort ? QStringLiteral("0") : QStringLiteral("0000000000");
        return it;
    }

    // A surroundings item of `body`, before the marking.
    Item fittingItem(const platform::db::Recordset& rs, int type, const Body& body) const
    {
        Item it;
        it.kind = type ? 7 : 3;
        it.cls = body.cls;
        it.naigai = body.naigai;
        it.part = QStringLiteral("TAF");
        it.finish = QStringLiteral("0000000000");
        it.key1 = longOf(rs.value(0));
        it.key2 = longOf(rs.value(1));
        it.kamoku = textOf(rs.value(3));
        it.syukei = textOf(rs.value(4));
        it.zaiKbn = textOf(rs.value(2));
        it.hontaiW = body.hontaiW;
        it.hontaiH = body.hontaiH;
        readFittingNames(it, rs, 5);
        it.codeSort = s_.SiageCodeSort ? QStringLiteral("0") : QStringLiteral("0000000000");
        return it;
    }

    // Reads the fittings of both kinds whole, each item marked and handed
    // to `take` with its type.
    template <typename Take>
    void readFittings(const Take& take)
    {
        for (const auto& [bodies, items, specs, type] : fittingTables()) {
            SpecLines spec;
            spec.load(db_, specs, QStringLiteral("キー１, キー２"));
            QHash<long long, Body> bodyAt;
            for (auto rs =
                     db_.query(QStringLiteral("SELECT キー１, キー２, 仕上区分ｺｰﾄﾞ, 内外, 建具記号, 本体巾, 本体高さ, "
                                              "本体増減巾, 本体増減高さ, 本体科目コード, 本体集計コード, "
                                              "本体場所名称ｺｰﾄﾞ, 本体場所名称, 本体材料名称コード, 本体材料名称, "
                                              "本体規格名称コード, 本体規格名称, 単位 FROM ")
                               + bodies);
                 !rs->eof(); rs->moveNext()) {
                Item it = fittingBody(*rs, type);
                spec.apply(it, QString::number(it.key1) + kSep + u'0');
                bodyAt.insert(it.key1, {it.cls, it.naigai, it.hontaiW, it.hontaiH});
                mark(true, it.kamoku, it.syukei, it.cls, it.naigai);
                take(std::move(it), type);
            }
            for (auto rs = db_.query(
                     QStringLiteral("SELECT キー１, キー２, 材料区分, 附属科目コード, 附属集計コード, "
                                    "附属材料名称コード, 附属材料名称, 附属規格名称コード, 附属規格名称, 単位 FROM ")
                     + items);
                 !rs->eof(); rs->moveNext()) {
                const auto b = bodyAt.constFind(longOf(rs->value(0)));
                if (b == bodyAt.constEnd())
                    continue;
                Item it = fittingItem(*rs, type, *b);
                spec.apply(it, QString::number(it.key1) + kSep + QString::number(it.key2));
                mark(true, it.kamoku, it.syukei, it.cls, it.naigai);
                take(std::move(it), type);
            }
        }
    }

    Outcome fittings()
    {
        // The fittings lend their stored codes only to fittings to be
        // numbered: when every one has its code (every run after the
        // first), they are read for their keys alone, up to the first
        // without (or walked as read ahead, keys()).
        bool numbering = false;
        bool any = false; // a fitting was read (an item counts with its body)
        const DetailTable& table = num_.table;
        UncodedSearch search(table);
        const long long bodyPart = table.numberOf(QStringLiteral("TAT")), itemPart = table.numberOf(QStringLiteral("TAF"));
        const long long zeros = table.numberOf(QStringLiteral("0000000000"));
        // The bodies of the type being read: their class and side, before
        // the marking.
        QHash<long long, std::pair<int, bool>> bodyAt;
        int bodiesOf = -1;
        // The place the marking gives the last item: the items come in runs
        // of one class, side, cost item and summary.
        Place last;
        const auto look = [&](const FittingKey& k, int type) {
            if (type != bodiesOf) {
                bodyAt.clear();
                bodiesOf = type;
            }
            std::pair<int, bool> at;
            if (k.body) {
                at = {bodyClass(k.outside, k.own), k.outside};
                bodyAt.insert(k.key1, at);
            } else {
                const auto b = bodyAt.constFind(k.key1);
                if (b == bodyAt.constEnd())
                    return false;
                at = *b;
            }
            any = true;
            place(last, true, at.first, at.second ? QStringLiteral("1") : QStringLiteral("0"), k.kamoku, k.syukei);
            // (as selected(): a body's row has no キー２)
            const int kind = k.body ? (type ? 6 : 2) : (type ? 7 : 3);
            numbering = !search.add(
                {kind, last.cls, last.naigai, k.body ? bodyPart : itemPart, zeros, 0, k.key1, k.body ? 0 : k.key2});
            if (!numbering && search.full())
                numbering = search.anyUncoded();
            return numbering;
        };
        if (KeysRead* ahead = keys())
            ahead->walkFittings(look);
        else
            readFittingKeys(db_, look);
        if (!numbering)
            numbering = search.anyUncoded();
        if (!any)
            return Outcome::Done;
        if (!numbering)
            return stop() ? Outcome::Stopped : Outcome::Done;
        KindPass passes[] = {{num_, 2}, {num_, 3}, {num_, 6}, {num_, 7}};
        readFittings([&](Item&& it, int type) {
            passes[type * 2 + (it.kind == 3 || it.kind == 7 ? 1 : 0)].offer(std::move(it));
        });
        if (stop())
            return Outcome::Stopped;
        for (KindPass& pass : passes)
            if (pass.finish() == Outcome::Stopped)
                return Outcome::Stopped;
        return Outcome::Done;
    }

    // A timber line as its wood item `w` and its painting item `p`, in the
    // room it stands in.
    void timberLine(const platform::db::Recordset& rs, const Room& room, Item& w, Item& p)
    {
        w.cls = room.cls;
        w.naigai = room.naigai;
        w.finish = QStringLiteral("0000000000");
        w.key1 = longAt(rs, 0);
        w.key2 = longAt(rs, 1);
        w.codeSort = s_.SiageCodeSort ? QStringLiteral("0") : QStringLiteral("0000000000");
        p = w;
        w.kind = 4;
        w.part = QStringLiteral("MOK");
        const QString woodItem = rs.text(2);
        const bool woodBlank = platform::fieldtext::blank(woodItem);
        w.kamoku = woodBlank ? s_.MokuHontaiKamoku : woodItem;
        w.syukei = woodBlank ? QStringLiteral("  ") : rs.text(3);
        p.kind = 5;
        p.part = QStringLiteral("MOT");
        const QString paintItem = rs.text(16);
        const bool paintBlank = platform::fieldtext::blank(paintItem);
        p.kamoku = paintBlank ? s_.MokuTosoKamoku : paintItem;
        p.syukei = paintBlank ? QStringLiteral("  ") : rs.text(17);
        p.paintName = rs.text(20);
        for (Item* it : {&w, &p})
            mark(false, it->kamoku, it->syukei, it->cls, it->naigai);
        w.basyoCode = rtrimmed(textOf(rs.value(4)));
        w.basyo = rtrimmed(textOf(rs.value(5)));
        w.zaiKamoku = rtrimmed(textOf(rs.value(6)));
        w.zaiMeiCode = rtrimmed(textOf(rs.value(7)));
        w.siageMei = rtrimmed(textOf(rs.value(8)));
        w.kikakuKamoku = rtrimmed(textOf(rs.value(9)));
        w.kikakuMeiCode = rtrimmed(textOf(rs.value(10)));
        w.kikaku = rtrimmed(textOf(rs.value(11)));
        w.unit = textOf(rs.value(12));
        if (s_.MokuKikakuSiji == 0 || s_.MokuKikakuSiji == 1) {
            w.sunTate = rtrimmed(textOf(rs.value(13)));
            w.sunYoko = rtrimmed(textOf(rs.value(14)));
            w.sunNaga = rtrimmed(textOf(rs.value(15)));
        }
        p.zaiKamoku = rtrimmed(textOf(rs.value(18)));
        p.zaiMeiCode = rtrimmed(textOf(rs.value(19)));
        p.siageMei = rtrimmed(p.paintName);
        p.kikakuKamoku = rtrimmed(textOf(rs.value(21)));
        p.kikakuMeiCode = rtrimmed(textOf(rs.value(22)));
        p.kikaku = rtrimmed(textOf(rs.value(23)));
        p.unit = textOf(rs.value(24));
    }

    Outcome timber()
    {
        QHash<long long, Room> rooms;
        for (auto rs = db_.query(QStringLiteral("SELECT キー１, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1 FROM O_木材拾E1")); !rs->eof(); rs->moveNext())
            rooms.insert(longOf(rs->value(0)), classify(s_, textOf(rs->value(2)), intOf(rs->value(1))));
        if (rooms.isEmpty()) {
            letKeysGo();
            return Outcome::Done;
        }
        // The lines lend their stored codes only to lines to be numbered:
        // when every line has its code (every run after the first), the
        // lines are read for their keys alone, up to the first without (or
        // walked as read ahead, keys()).
        bool numbering = false;
        {
            // A line's wood and painting items stand where the marking puts
            // the room's class and side for their cost items and summaries:
            // the lines come in runs of one room and one pair of cost items
            // and summaries, which stand where the run's first line does.
            const DetailTable& table = num_.table;
            Place wood, paint;
            const long long zeros = table.numberOf(QStringLiteral("0000000000"));
            const long long woodPart = table.numberOf(QStringLiteral("MOK")),
                            paintPart = table.numberOf(QStringLiteral("MOT"));
            UncodedSearch search(table);
            const auto look = [&](const TimberKey& k) {
                const auto room = rooms.constFind(k.key1);
                if (room == rooms.constEnd())
                    return false;
                place(wood, false, room->cls, room->naigai, k.woodItem, k.woodSum, &s_.MokuHontaiKamoku);
                numbering = !search.add({4, wood.cls, wood.naigai, woodPart, zeros, 0, k.key1, k.key2});
                if (!numbering && k.painted) {
                    place(paint, false, room->cls, room->naigai, k.paintItem, k.paintSum, &s_.MokuTosoKamoku);
                    numbering = !search.add({5, paint.cls, paint.naigai, paintPart, zeros, 0, k.key1, k.key2});
                }
                if (!numbering && search.full())
                    numbering = search.anyUncoded();
                return numbering;
            };
            if (KeysRead* ahead = keys())
                ahead->walkTimber(look);
            else
                readTimberKeys(db_, look);
            letKeysGo();
            if (!numbering)
                numbering = search.anyUncoded();
        }
        if (!numbering)
            return stop() ? Outcome::Stopped : Outcome::Done;
        SpecLines spec;
        spec.load(db_, QStringLiteral("O_木材拾E91"), QStringLiteral("キー１, キー２"));
        KindPass wood(num_, 4), paint(num_, 5);
        for (auto rs = db_.query(
                 QStringLiteral("SELECT キー１, キー２, 木材振替科目, 集計コード, 木材場所ｺｰﾄﾞ, 木材場所名称, "
                                "木材名称ｺｰﾄﾞ科目, 木材名称ｺｰﾄﾞ材料, 木材材料名称, 木材規格ｺｰﾄﾞ科目, 木材規格ｺｰﾄﾞ規格, "
                                "木材規格名称, 木材単位, 木材寸法縦, 木材寸法横, 木材寸法長, 塗装振替科目, "
                                "塗装集計コード, 塗装名称ｺｰﾄﾞ科目, 塗装名称ｺｰﾄﾞ材料, 塗装名称, 塗装規格ｺｰﾄﾞ分類, "
                                "塗装規格ｺｰﾄﾞ規格, 塗装規格名称, 塗装単位 FROM O_木材拾E9"));
             !rs->eof(); rs->moveNext()) {
            const auto room = rooms.constFind(longOf(rs->value(0)));
            if (room == rooms.constEnd())
                continue;
            Item w, p;
            timberLine(*rs, *room, w, p);
            spec.apply(w, QString::number(w.key1) + kSep + QString::number(w.key2));
            const bool painted = !platform::fieldtext::blank(p.paintName);
            wood.offer(std::move(w));
            paint.offer(std::move(p), painted);
        }
        for (KindPass* family : {&wood, &paint}) {
            if (stop())
                return Outcome::Stopped;
            if (family->finish() == Outcome::Stopped)
                return Outcome::Stopped;
            // The pages the wood items held go back before the painting
            // items are numbered: kept, the painting's tables came on top
            // of them and set the step's peak at a large project.
            platform::returnFreedMemory();
        }
        return Outcome::Done;
    }

    // The keys of the fittings and timber lines read ahead, asked for once;
    // null: read here.
    KeysRead* keys()
    {
        if (keysAsked_)
            return keys_.get();
        keysAsked_ = true;
        if (keysAhead_) {
            std::unique_ptr<SettingKeys> k = keysAhead_();
            if (auto* read = dynamic_cast<KeysRead*>(k.get())) {
                k.release();
                keys_.reset(read);
            }
        }
        return keys_.get();
    }
    // The keys read ahead let go, the timber lines' walk (their last
    // reader) done or not to be done: their texts are not held while the
    // lines are numbered.
    void letKeysGo() { keys_.reset(); }

    Connection& db_;
    const Settings& s_;
    const Environment& env_;
    Numbering num_;
    const std::function<std::unique_ptr<SettingKeys>()>& keysAhead_;
    bool keysAsked_ = false;
    std::unique_ptr<KeysRead> keys_;
    std::vector<Mark> marks_;
    QHash<MarkKey, Marked> marked_;
};

} // namespace

std::unique_ptr<SettingKeys> SaimokuSet_ReadKeys(Connection& project) { return std::make_unique<KeysRead>(project); }

Outcome SaimokuSet_Main(Connection& project, const Settings& s, const Environment& env, bool byPartEdit,
                        DetailRows* left, const std::function<std::unique_ptr<SettingKeys>()>& keysAhead)
{
    if (left)
        *left = {};
    project.beginWriteTrans();
    try {
        Setter setter(project, s, env, keysAhead);
        const Outcome o = setter.run(byPartEdit);
        project.commitTrans();
        if (left && o == Outcome::Done && !setter.table().unlikeStored())
            setter.table().takeRows(project, *left);
        return o;
    } catch (...) {
        if (project.inTransaction())
            project.rollbackTrans();
        throw;
    }
}

} // namespace Frm_SaimokuSet
