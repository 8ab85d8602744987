#pragma once
// The state of one summary run: the options read once from the work copy,
// the floor/type directive of the open project, the name books, the nodes of
// the cost-item tree built last, the floor and type lists, the type counts,
// the finish classes, the loss rates, the major-part ranges and the detail
// codes. A run makes one context and drops it at its end; nothing outlives
// a run.
#include "app/caches.h"
#include "app/name_caches.h"
#include "app/name_kinds.h"
#include "summaries/kamoku_work.h"
#include "platform/db/connection.h"
#include "platform/value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace summaries {

using platform::Currency;
using platform::Value;
using platform::db::Connection;

// The databases the names come from: the project's own names (the work copy
// or the project database), the name master and the unit master. Any of the
// three may be the same connection; a missing one is passed over. `cache` is
// the open project's name cache; a run without an open project (a test, a
// benchmark) leaves it null and its names live in a cache of the run's own.
struct NameSources {
    Connection* project = nullptr;
    Connection* master = nullptr;
    Connection* units = nullptr;
    modMstBuf::MstBuf* cache = nullptr;
};

// The names a summary run looks up, served by the program's name cache
// (modMstBuf::MstBuf): the open project's when the sources name it, else
// one of the run's own. Each load takes a hold on its kinds and reads them
// afresh, the project's names, then the name master's, then the unit
// master; the holds are given back when the book goes, so the screens that
// share the cache keep theirs. `種目名称` is keyed by `分類1`, `科目名称` by
// `分類2`, every other table by `分類3`. A table a database lacks is passed
// over; 部屋名称, which has no cache kind, is never loaded and finds nothing.
class NameBook {
public:
    NameBook() = default;
    ~NameBook();
    NameBook(const NameBook&) = delete;
    NameBook& operator=(const NameBook&) = delete;

    void load(const NameSources& from, const std::vector<meisho::NameTable>& tables);
    void loadUnits(const NameSources& from);
    // The name of `code` (trimmed; the project's names first), "" when
    // neither has it or the table was not loaded.
    QString name(meisho::NameTable table, const QString& code) const;
    QString unitName(const QString& code) const { return cache().getName(meisho::kCacheKindUnit, code); }
    bool hasUnit(const QString& code) const { return cache().find(meisho::kCacheKindUnit, code) != nullptr; }
    // Whether `内訳数量連動区分` of a unit is "0" (its quantity follows its
    // dimensions), and whether any unit has it.
    bool linkedUnit(const QString& code) const { return linkedUnits_.contains(code); }
    bool anyLinkedUnit() const { return !linkedUnits_.isEmpty(); }

private:
    modMstBuf::MstBuf& cache() { return shared_ ? *shared_ : own_; }
    const modMstBuf::MstBuf& cache() const { return shared_ ? *shared_ : own_; }
    // Loads `kind` from `db` into the cache, keeping the hold to give back.
    void take(int kind, Connection& db);

    modMstBuf::MstBuf own_;
    modMstBuf::MstBuf* shared_ = nullptr;
    std::vector<int> holds_;
    QSet<QString> linkedUnits_;
};

// The options that shape the summaries.
struct SummaryOptions {
    bool hasV4Row = false;
    int sumType = 0;                    // V4_Opt_科目別集計ﾀｲﾌﾟ as stored (0 when empty)
    std::array<QString, 6> elements;    // V4_Opt_科目別集計要素1..6, trimmed
    int collectType = 1;                // the summary type the collectors and the write use (Null: 1)
    int kaiSumType = 1;                 // V4_Opt_階別科目別集計ﾀｲﾌﾟ (Null: 1)
    int kaiSelect = 0;                  // V4_Opt_階別科目別集計選択
    int kaiTategu = 0;                  // V4_Opt_階別科目別集計建具
    std::array<int, 3> tatSunpoOpt{};   // V4_Opt_11..13
    int saimokuSetting = 0;             // オプション.細目設定 (Null: 0)
    int tatKikaku = 0;                  // オプションＶ２.建具付属材規格指示 (Null or out of range: 0)
    int mokuKikaku = 0;                 // オプションＶ２.木材規格指示 (Null or out of range: 0)
    QString kaibetuSiji;                // the open project's V4_Opt_階別指示 (" " when blank)

    int saimokuCodeMode() const { return (saimokuSetting % 100) / 10; }
    int saimokuOrder() const { return (saimokuSetting % 1000) / 100; }
};

// Reads the options from the first rows of the option tables of `work`;
// `kaibetuSiji` is the open project's floor/type directive.
SummaryOptions readSummaryOptions(Connection& work, const QString& kaibetuSiji);

// One node of the cost-item tree as the collectors search it.
struct KamokuNode {
    int level = 0;
    std::array<QString, 6> codes;   // three characters, "000" below the node
    int naigai = 0;                 // 内外集計
    int siage = 0;                  // 仕上区分集計
    int detail = 0;                 // 明細区分
};

// A row of `大小部位定義`.
struct DaiSyoBui {
    QString daiCode, name;
    long long lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
};

// The columns of the calculated finish lines as `FinishLineRows` names them.
enum FinishLineColumn { flType, flSeq, flSiage, flKai1, flKai2, flRoom, flPart, flFinish, flQty, flKey1, flKey2 };

// The calculated finish lines of a run, held compact: the columns that
// differ from line to line (the line's numbers and its quantity) a kind
// and 8 bytes a line (a text or a date there, which the columns do not
// hold as written by the calculation, kept aside as a value); the others
// (kind, class, floors, room, codes), which repeat, the number of their
// value among the column's distinct values, 4 bytes a line. Held so, the
// lines of a large run are small enough to be kept for the whole step.
class FinishLines {
public:
    static constexpr int fieldCount = flKey2 + 1;
    int rowCount = 0;
    void reserve(size_t lines);
    // Adds the next cell, row by row.
    void add(const platform::Value& v);
    platform::Value at(int field, int row) const
    {
        const size_t f = static_cast<size_t>(field);
        const size_t r = static_cast<size_t>(row);
        if (kRepeats[f])
            return distinct_[f][ids_[r * kRepeated + kSlot[f]]];
        const size_t k = kSlot[f];
        const std::uint8_t kind = ownKind_[k][r];
        return kind == kAside ? aside_.at(r * kOwn + k) : ownValue(kind, ownBits_[k][r]);
    }
    // The number of the value of column `field` on line `row` among the
    // column's values: lines of equal values (of one kind, bit for bit)
    // share it. Only for the columns whose values repeat from line to line
    // (not D9seq, 数量 and the keys, which every line holds itself).
    std::uint32_t idAt(int field, int row) const
    {
        const size_t f = static_cast<size_t>(field);
        if (!kRepeats[f])
            throw std::logic_error("a finish-line column without value numbers asked for its number");
        return ids_[static_cast<size_t>(row) * kRepeated + kSlot[f]];
    }
    // The column's distinct values, in the order of their numbers (`idAt`);
    // only for the columns whose values repeat.
    const std::vector<platform::Value>& distinctValues(int field) const
    {
        const size_t f = static_cast<size_t>(field);
        if (!kRepeats[f])
            throw std::logic_error("a finish-line column without value numbers asked for its values");
        return distinct_[f];
    }
    static constexpr bool repeats(int field) { return kRepeats[static_cast<size_t>(field)]; }
    // Whether column `field` is held (see `dropKeys`).
    bool holds(int field) const
    {
        const size_t f = static_cast<size_t>(field);
        return kRepeats[f] || rowCount == 0 || !ownKind_[kSlot[f]].empty();
    }
    // Lets the lines' keys (キー１, キー２) go: only the finish rows of the
    // cost-item summary read them, and the later parts keep the lines.
    void dropKeys();

private:
    static constexpr std::array<bool, fieldCount> kRepeats = {true, false, true, true, true, true,
                                                              true, true, false, false, false};
    static constexpr size_t kOwn = 4, kRepeated = fieldCount - kOwn;
    // Each column's place among the columns of its kind.
    static constexpr std::array<size_t, fieldCount> kSlot = [] {
        std::array<size_t, fieldCount> s{};
        size_t own = 0, repeated = 0;
        for (size_t f = 0; f < fieldCount; ++f)
            s[f] = kRepeats[f] ? repeated++ : own++;
        return s;
    }();
    static constexpr std::uint8_t kAside = 0xff;
    static platform::Value ownValue(std::uint8_t kind, std::int64_t bits);
    // By own column, line by line.
    std::array<std::vector<std::int64_t>, kOwn> ownBits_;
    std::array<std::vector<std::uint8_t>, kOwn> ownKind_;
    std::unordered_map<size_t, platform::Value> aside_;   // by line × kOwn + column: own cells held as values
    std::vector<std::uint32_t> ids_;
    std::array<std::vector<platform::Value>, fieldCount> distinct_;
    std::array<QHash<QString, std::uint32_t>, fieldCount> texts_;
    std::array<std::unordered_map<std::int64_t, std::uint32_t>, fieldCount> numbers_;
    size_t next_ = 0;   // the field of the next cell
};

struct RunContext {
    SummaryOptions opt;
    NameBook names;
    // Entry 0 is the empty node that a failed search answers.
    std::vector<KamokuNode> nodes = std::vector<KamokuNode>(1);
    QStringList kaiListCode;   // the interior floors (or building types) in order
    QStringList kaiListType;   // ﾀｲﾌﾟｺｰﾄﾞ of O_建物ﾀｲﾌﾟA4 in code order
    QString gaibuKaiKey = QStringLiteral("000"), zatsuKaiKey = QStringLiteral("000");
    std::array<int, 100> typeKosu{};
    // The multiplier of the current source row, carried from row to row and
    // from collector to collector within a pass; 1 at the start of a pass.
    platform::Currency typeRate = platform::Currency::fromScaled(platform::Currency::Scale);
    std::vector<int> siageKbnList{0};
    std::vector<std::pair<QString, Currency>> lossRate;
    std::vector<DaiSyoBui> daiSyoBui;
    mdlChgSQL::SaimokuCache saimoku;
    // The work rows of the cost-item summary as written, for the per-floor summary.
    std::vector<WorkRow> workRows;
    // Every calculated finish line (C_仕上拾D9), read for the run's
    // collectors when one first asks for them; the step writes none of them.
    mutable std::optional<FinishLines> finishLines;
    // Where they and the other calculated lines (C_建具拾, C_建具廻,
    // C_木材拾E1, C_木材拾E9) are read (null: the database the step runs on).
    Connection* calculatedSource = nullptr;
    Connection& calculatedDb(Connection& work) const { return calculatedSource ? *calculatedSource : work; }
    // By column of them: each line's rank in the column's ORDER BY order,
    // worked out when a collector first sorts by the column.
    mutable std::array<std::vector<int>, 11> finishLineRanks;
    // Lets the finish lines and their ranks go; a later collector reads
    // them again.
    void dropFinishLines()
    {
        finishLines.reset();
        for (std::vector<int>& r : finishLineRanks)
            std::vector<int>().swap(r);
    }
    // Lets the ranks and the lines' keys go and keeps the lines for the
    // later parts; a later sort ranks its columns again.
    void trimFinishLines()
    {
        for (std::vector<int>& r : finishLineRanks)
            std::vector<int>().swap(r);
        if (finishLines)
            finishLines->dropKeys();
    }

    int nodeCount() const { return static_cast<int>(nodes.size()) - 1; }
};

// Maps keyed by a few texts as stored, hashed together, so a lookup makes
// no joined key text.
struct TextsHash {
    template <size_t N>
    size_t operator()(const std::array<QString, N>& k) const
    {
        return qHashRange(k.begin(), k.end());
    }
};
template <size_t N, class V>
using TextsMap = std::unordered_map<std::array<QString, N>, V, TextsHash>;

// The rank of each of `n` items (0 for the first) in the order `less`
// (taking two item numbers) gives them; items neither less than the other
// share a rank. Sorts and groupings rank each distinct key once this way
// and then compare the ranks instead of the keys.
template <class Less>
std::vector<int> ranksInOrder(size_t n, Less less)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), less);
    std::vector<int> rank(n);
    int next = 0;
    for (size_t p = 0; p < n; ++p) {
        if (p > 0 && less(order[p - 1], order[p]))
            ++next;
        rank[static_cast<size_t>(order[p])] = next;
    }
    return rank;
}

// Every row of a query at once; no rows give an empty array.
platform::db::RowArray allRows(Connection& db, const QString& sql, const platform::db::Params& params = {});

// The rows of a query read a block of 4,096 at a time, in the query's
// order: a large table read at once held tens of megabytes. `next()`
// reads the next block into `block()` and is false when none is left.
class BlockRead {
public:
    BlockRead(Connection& db, const QString& sql, const platform::db::Params& params = {});
    // `SELECT columns FROM table WHERE where ORDER BY order`. Rows that tie
    // on the order come as a sort of the whole rows gives them (on SQLite
    // in the table's order, in which they are read). On SQLite the sort
    // holds only the order's terms and each row's rowid, and the rows are
    // read by their rowids a block at a time: the temporary store is in
    // memory, so a sort of the whole rows of a large table (the timber
    // lines at 8,000 rooms) held some seventy megabytes until its last row
    // was read.
    struct Sorted {
        QString columns, table, where, order;
    };
    BlockRead(Connection& db, const Sorted& sorted, const platform::db::Params& params = {});
    ~BlockRead();
    BlockRead(const BlockRead&) = delete;
    BlockRead& operator=(const BlockRead&) = delete;
    bool atEnd() const;
    bool next();
    const platform::db::RowArray& block() const { return block_; }

private:
    std::unique_ptr<platform::db::Recordset> rows_;
    platform::db::RowArray block_;
    // The rowids in the order, where the rows are read by them.
    Connection* db_ = nullptr;
    QString byIds_, byRange_, inOrder_;
    std::vector<long long> ids_;
    size_t nextId_ = 0;
};


// The rows of a query, in its order, with each column's equal values held
// once: a cell is the number of its value among the values of its column
// (4 bytes), where a row array held every cell as a value and every text
// of its own. Values are equal in type and content exactly (texts by their
// characters, numbers by their bits), so each reads back as it was read;
// a date is held once for every cell. Read a block at a time. For the
// source rows a collector reads whole and visits out of their order (the
// surroundings items of a large project took about a hundred megabytes).
class PooledRows {
public:
    PooledRows(Connection& db, const QString& sql, const platform::db::Params& params = {});
    int fieldCount = 0;
    int rowCount = 0;
    const Value& at(int field, int row) const
    {
        const size_t f = static_cast<size_t>(field);
        return values_[f][idAt(field, row)];
    }
    // The number of a cell's value among its column's values: cells of one
    // column are alike (`sameValue`) where their numbers are equal, but for
    // dates, each of which has a number of its own.
    std::uint32_t idAt(int field, int row) const
    {
        return ids_[static_cast<size_t>(row) * static_cast<size_t>(fieldCount) + static_cast<size_t>(field)];
    }

private:
    std::vector<std::uint32_t> ids_;               // row-major
    std::vector<std::vector<Value>> values_;       // by column, in the order met
};

// Calculated finish lines picked by `FinishLineRows`: the lines in their
// order and the columns in the order asked for, read in the run's lines
// rather than copied (a copy of a large run's lines was tens of megabytes).
// It reads the lines the run holds, so it is used before they are dropped.
struct FinishLinePick {
    const FinishLines* all = nullptr;
    std::vector<int> rows;
    std::array<int, 11> columns{};
    int rowCount = 0;
    int fieldCount = 0;
    Value at(int field, int row) const
    {
        return all->at(columns[static_cast<size_t>(field)], rows[static_cast<size_t>(row)]);
    }
    std::uint32_t idAt(int field, int row) const
    {
        return all->idAt(columns[static_cast<size_t>(field)], rows[static_cast<size_t>(row)]);
    }
};

// Two value numbers (`idAt`) as one key.
constexpr std::uint64_t idPair(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// What follows from a value of a finish-line column, worked out once for
// each value, found again by the value's number (`idAt`).
template <class T>
class ByValueNumber {
public:
    template <class Make>
    const T& get(std::uint32_t number, Make make)
    {
        if (number >= known_.size())
            known_.resize(number + 1);
        std::optional<T>& k = known_[number];
        if (!k)
            k = make();
        return *k;
    }

private:
    std::vector<std::optional<T>> known_;
};

// The calculated finish lines that `keep` passes (given the run's array
// and a row of it), with the columns `columns` in that order, sorted by
// the columns `by` as an ORDER BY on them sorts: texts by the column
// collation, numbers by value, Null first; lines of equal keys in the
// order they are stored, as a sorted query of the table gives them. The
// lines are read from the work copy at the first call and kept until
// `RunContext::dropFinishLines`.
template <class Keep>
FinishLinePick FinishLineRows(Connection& work, const RunContext& ctx, std::initializer_list<int> columns,
                              std::initializer_list<int> by, Keep keep);

// Keeps the finish lines of one take-off kind (タイプ区分 = `pass`).
struct OfPass {
    int pass;
    bool operator()(const FinishLines& all, int r) const
    {
        // By the kind's value number: the lines hold few kinds.
        const Value& v = all.distinctValues(flType)[all.idAt(flType, r)];
        return !v.isNull() && v.toInt() == pass;
    }
};

namespace detail {
const FinishLines& finishLines(Connection& work, const RunContext& ctx);
FinishLinePick pickRows(const RunContext& ctx, std::vector<int> rows, std::initializer_list<int> columns,
                        std::initializer_list<int> by);
} // namespace detail

template <class Keep>
FinishLinePick FinishLineRows(Connection& work, const RunContext& ctx, std::initializer_list<int> columns,
                              std::initializer_list<int> by, Keep keep)
{
    const FinishLines& all = detail::finishLines(work, ctx);
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(all.rowCount));
    for (int r = 0; r < all.rowCount; ++r)
        if (keep(all, r))
            rows.push_back(r);
    return detail::pickRows(ctx, std::move(rows), columns, by);
}

// Texts joined by U+001F, as a + u'\x1f' + b + … joins them, in one buffer
// made to size (a chain of + made a text at every step).
QString joinedKey(std::initializer_list<QStringView> parts);

// The number at the start of a text (sign, digits, decimals), 0 when none.
Currency leadingNumber(QStringView text);
// Trimmed and left-padded with "0" to three characters.
QString pad3(const QString& code);

} // namespace summaries
