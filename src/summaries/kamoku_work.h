#pragma once
// Rows of the cost-item work table `科目別集計ワーク` as the run builds them
// in memory: one value per written column, in the order of `workColumns()`,
// with the extra specification lines 2 to 50 of the row beside them.
#include "platform/value.h"

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace summaries {

// The written columns of a work row.
enum W : int {
    W_TypeKbn, W_Kbn1, W_Kbn2, W_Key1, W_Key2, W_Key3, W_SiageKbn, W_Kai,
    W_DataKind, W_Shumoku, W_Kamoku, W_Dummy, W_Shukei, W_Naigai, W_SiageSum, W_NaigaiSum,
    W_S_Shumoku, W_S_Kamoku, W_S_Shukei, W_S_Naigai, W_S_Siage, W_S_Kai,
    W_K_Shumoku, W_K_Kamoku, W_K_Shukei, W_K_Naigai, W_K_Siage, W_K_Kai,
    W_Saimoku, W_SaimokuTM, W_SaimokuEda, W_SaimokuKikaku,
    W_ListCode, W_BashoCode, W_BashoName, W_BuiCode, W_BuiName, W_ZairyoCode, W_SiageName,
    W_KikakuCode, W_KikakuName, W_TaniCode, W_TaniName, W_TateguKigo, W_SunpoMae, W_SunpoAto,
    W_Qty, W_Factor, W_ConvQty, W_Qty2, W_Factor2, W_ConvQty2,
    W_GlassW, W_GlassH, W_SunTate, W_SunYoko, W_SunTaka,
    W_Seq, W_SubSeq, W_OutOrder, W_OutOrder2, W_HontaiOrder, W_Kaigyo, W_Price, W_Biko,
    W_HyoBui, W_HyoSiage, W_HyoEda, W_Link1, W_Link2, W_DaiBuiCode, W_DaiBuiName, W_Gosei, W_Ketsugo,
    W_Count
};

// Column names of the written columns, by W.
const QStringList& workColumns();
// The eight key columns of the work tables.
const QStringList& workKeyColumns();

// A value other than a text or a date as a kind and 8 bytes (a whole
// number, a number's bits, a sum's scaled value, a truth value; nothing for
// Null and Empty), and back.
std::int64_t compactBits(const platform::Value& v);
platform::Value fromCompact(platform::Value::Type kind, std::int64_t bits);

// Values held once each and numbered (values equal as `==` takes them
// share a number; 0 is Null): the lines a sharing makes hold the numbers
// of their columns' values, a few hundred bytes a line, where the values
// themselves took some kilobytes (a fitting or a timber line mostly has
// a line of its own). Numbers stay valid, and values in place, while the
// pool lives.
class ValuePool {
public:
    ValuePool();
    std::uint32_t number(const platform::Value& v);
    const platform::Value& at(std::uint32_t n) const { return values_[n]; }
    // Lets go of the lookup of values by hash once no more values are
    // numbered for a while (the lines of a sharing hold the pool to the end
    // of the run); a later `number` makes it again.
    void seal();

private:
    // The slot of `v` (of hash `hash`), or the free slot where it would go;
    // with no `v`, the first free slot of the hash.
    size_t slotOf(size_t hash, const platform::Value* v) const;
    // The lookup made again with `size` slots.
    void makeSlots(size_t size);

    std::deque<platform::Value> values_;
    // The lookup of values by hash: open slots holding a value's number + 1
    // (0 a free slot), a power of two in number and at most half full, and
    // each value's hash by its number. A list of numbers a hash took a
    // block of its own for every value numbered.
    std::vector<std::uint32_t> slots_;
    std::vector<size_t> hashes_;
    bool sealed_ = false;
};

class WorkRow;

// A counted reference to a line: a row that rows of a line read their
// other columns from, let go with the last reference to it. Eight bytes,
// the count in the line (the run holds some hundred thousand rows of lines).
class LineRef {
public:
    LineRef() = default;
    // `line` (a row built column by column or a line a sharing made) as a line.
    static LineRef make(WorkRow&& line);
    LineRef(const LineRef& o) noexcept;
    LineRef(LineRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    LineRef& operator=(LineRef o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~LineRef();
    const WorkRow* get() const { return p_; }
    const WorkRow& operator*() const { return *p_; }
    const WorkRow* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(std::nullptr_t) const { return p_ == nullptr; }
    void reset() { *this = LineRef(); }

private:
    WorkRow* p_ = nullptr;
};

// A work row. A row built column by column holds all its columns. A row of
// a finish-list line refers to the columns it shares with every row of that
// line, finish class and floor (built once for each) and holds only the
// columns a row sets itself: its source keys, quantities and output numbers.
// Writing any other column of such a row first gives it all its columns of
// its own.
class WorkRow {
public:
    using Columns = std::array<platform::Value, W_Count>;
    // 規格名称２..５０ and 規格ｺｰﾄﾞ２..５０ (index 0 is line 2)
    struct Lines {
        std::vector<QString> names, codes;
    };

    WorkRow();  // every column Null
    // A row of the line `line` (a row built column by column).
    static WorkRow ofLine(LineRef line);
    WorkRow(const WorkRow& o);
    WorkRow(WorkRow&&) noexcept = default;
    WorkRow& operator=(const WorkRow& o);
    WorkRow& operator=(WorkRow&&) noexcept = default;

    // A column to write: assigning a value sets it (a row of a line takes
    // all its columns first when the column is not one of its own).
    class Cell {
    public:
        Cell& operator=(const platform::Value& v)
        {
            row_.set(c_, v);
            return *this;
        }
        Cell& operator=(const Cell& o) { return *this = platform::Value(o); }
        operator platform::Value() const { return std::as_const(row_)[c_]; }

    private:
        friend class WorkRow;
        Cell(WorkRow& row, W c) : row_(row), c_(c) {}
        WorkRow& row_;
        W c_;
    };
    Cell operator[](W c) { return Cell(*this, c); }
    // Read as a value: a row of a line keeps its own columns in a compact
    // form, so they are given as copies.
    platform::Value operator[](W c) const
    {
        if (!line_)
            return at(c);
        const int k = ownSlot(c);
        return k < 0 ? line_->at(c) : ownValue(static_cast<size_t>(k));
    }
    // Column `c` where the row holds it as a value (a column of its line or
    // of a row built column by column), else (an own column held compact)
    // made in `made`: read without a copy of the value where it is held.
    const platform::Value& ref(W c, platform::Value& made) const
    {
        if (const platform::Value* v = held(c))
            return *v;
        made = (*this)[c];
        return made;
    }
    void set(W c, const platform::Value& v);
    QString text(W c) const
    {
        platform::Value made;
        return ref(c, made).toDisplayText();
    }
    long long num(W c) const;
    platform::Currency cur(W c) const;

    // Whether a row of a line holds column `c` itself (else it reads it from its line).
    static bool ownColumn(W c) { return ownSlot(c) >= 0; }
    // A row of a line whose own column `c` is held compact: its line, and
    // the column's kind and bits in `key`, which equal values share; else
    // null.
    const WorkRow* lineWithOwn(W c, std::pair<std::uint8_t, std::int64_t>& key) const
    {
        if (!line_ || (body_ && body_->values))
            return nullptr;
        const auto k = static_cast<size_t>(ownSlot(c));
        key = {ownKind(k), ownBits(k)};
        return line_.get();
    }
    // The line of this row, null for a row built column by column.
    const WorkRow* line() const { return line_.get(); }
    // The columns of a row built column by column.
    const Columns& all() const { return *body_->full; }
    // The columns of a row built column by column or of a line, copied into `to`.
    void copyColumns(Columns& to) const;
    // This row's columns laid over `to`, which holds those of `before` as
    // they were laid there (with no `before`, anything): only a column in
    // which this row differs is set, and listed in `changed`; every other
    // keeps the very value it holds. The columns of two lines one sharing
    // made are told apart by their values' numbers in its pool, other
    // columns by value (`sameValue`). A bulk insert of rows laid one after
    // another over one set of columns binds only what a row changes.
    void layOver(Columns& to, const WorkRow* before, std::vector<int>& changed) const;

    // Extra specification lines, shared by the rows of a line.
    const std::vector<QString>& extraNames() const
    {
        const Lines* l = lines();
        return l ? l->names : noLines().names;
    }
    const std::vector<QString>& extraCodes() const
    {
        const Lines* l = lines();
        return l ? l->codes : noLines().codes;
    }
    void setExtra(std::vector<QString> names, std::vector<QString> codes);
    // The same lines as other rows hold (one list shared, not a copy).
    void setExtra(std::shared_ptr<const Lines> shared);
    bool hasExtra() const;

private:
    friend class LineSharing;
    friend class LineRef;
    // The columns a row of a line holds itself. The detail number of a
    // fitting or timber row is one of them: numbered row by row, it made
    // nearly every fitting body a line of its own. So are the link keys of
    // a row's detail group: a timber line mostly has a group of its own,
    // and with them in the line every timber row held all its columns.
    static constexpr std::array<W, 12> kOwn = {W_Key1,     W_Key2, W_Qty,       W_ConvQty,     W_Qty2,
                                              W_ConvQty2, W_Seq,  W_OutOrder2, W_HontaiOrder, W_SaimokuTM,
                                              W_Link1,    W_Link2};
    static constexpr size_t kOwnCount = kOwn.size();
    static constexpr std::array<signed char, W_Count> kSlot = [] {
        std::array<signed char, W_Count> s{};
        s.fill(-1);
        for (size_t k = 0; k < kOwn.size(); ++k)
            s[static_cast<size_t>(kOwn[k])] = static_cast<signed char>(k);
        return s;
    }();
    static int ownSlot(W c) { return kSlot[static_cast<size_t>(c)]; }
    // The columns a line a sharing made holds (every column but the own
    // ones), by W: their place among the line's numbers, else -1.
    static constexpr size_t kLineCount = W_Count - kOwnCount;
    static constexpr std::array<signed char, W_Count> kLineSlot = [] {
        std::array<signed char, W_Count> s{};
        signed char n = 0;
        for (size_t c = 0; c < s.size(); ++c)
            s[c] = kSlot[c] < 0 ? n++ : -1;
        return s;
    }();

    // A line a sharing made: the numbers of its values in the sharing's
    // pool, for every column but those its rows hold themselves (Null in
    // the line).
    struct Packed {
        std::shared_ptr<ValuePool> pool;
        std::array<std::uint32_t, kLineCount> numbers{};
        const platform::Value& at(W c) const
        {
            const int k = kLineSlot[static_cast<size_t>(c)];
            return pool->at(k < 0 ? 0 : numbers[static_cast<size_t>(k)]);
        }
    };
    // What a row holds beside its line and its own cells' four-byte bits,
    // made only where the row needs it (a large run holds some hundred
    // thousand rows of lines, mostly without it): a row built column by
    // column or a line holds its columns here; a row of a line its own
    // cells' bits in eight bytes once one does not fit in four, its own
    // cells as values once one is a text or a date (some 400 bytes: the
    // detail numbers are held compact), and extra lines set for it alone.
    struct Body {
        std::unique_ptr<Columns> full;   // a row built column by column
        std::unique_ptr<Packed> packed;  // a line a sharing made
        std::unique_ptr<std::array<std::int64_t, kOwnCount>> wide;
        std::unique_ptr<std::array<platform::Value, kOwnCount>> values;
        // The extra lines of a row built column by column or of a line;
        // of a row of a line where `ownLines` (else it reads its line's).
        std::shared_ptr<const Lines> lines;
        bool ownLines = false;
        // A line: the references to it (`LineRef`).
        mutable std::atomic<std::uint32_t> refs{0};
    };

    const platform::Value* held(W c) const
    {
        if (!line_)
            return &at(c);
        const int k = ownSlot(c);
        return k < 0 ? &line_->at(c) : ownHeld(static_cast<size_t>(k));
    }
    const platform::Value& at(W c) const
    {
        const size_t k = static_cast<size_t>(c);
        return body_->full ? (*body_->full)[k] : body_->packed->at(c);
    }
    const Lines* lines() const
    {
        if (line_ && !(body_ && body_->ownLines))
            return line_->lines();
        return body_ ? body_->lines.get() : nullptr;
    }
    WorkRow(LineRef line, std::nullptr_t);
    Body& body();
    void unpack();
    void takeAll();
    static const Lines& noLines();

    // The own cells of a row of a line: each a kind and 4 or 8 bytes (a whole
    // number, a number's bits, a sum's scaled value, a truth value, or a
    // detail number's text: five blanks, or a whole number right-aligned in
    // five or of more digits), about a sixth of the size of a value each.
    // Once one of them is another text or a date, all of them are held as
    // values in the row's body.
    void ownPut(size_t k, const platform::Value& v);
    platform::Value ownValue(size_t k) const;
    // Cell k where the cells are held as values, else null.
    const platform::Value* ownHeld(size_t k) const { return body_ && body_->values ? &(*body_->values)[k] : nullptr; }
    // Sets `cell` to cell k's value (left as it is when it holds it
    // already); whether it set it.
    bool ownWriteInto(size_t k, platform::Value& cell) const;
    // The text of a cell held as five blanks or a right-aligned number:
    // the characters from `from` on.
    struct Chars {
        std::array<char16_t, 19> text;
        size_t from = 0;
        QStringView view() const { return QStringView(text.data() + from, text.size() - from); }
    };
    Chars ownChars(size_t k) const;
    std::int64_t ownBits(size_t k) const { return body_ && body_->wide ? (*body_->wide)[k] : bits_[k]; }
    // The bits of own cell `c` of a line's row held compact, where it holds
    // a value of kind `want` (0 where it holds Null); nullopt where the
    // cell is not so held.
    std::optional<std::int64_t> compactOwn(W c, platform::Value::Type want) const;
    void setOwnBits(size_t k, std::int64_t b);
    // The kinds of the own cells, four bits each: a value kind, or one of
    // the two kinds of detail number texts.
    std::uint8_t ownKind(size_t k) const { return static_cast<std::uint8_t>((kinds_[k / 2] >> (4 * (k % 2))) & 0xF); }
    void setOwnKind(size_t k, std::uint8_t kind)
    {
        const unsigned shift = 4 * (k % 2);
        kinds_[k / 2] = static_cast<std::uint8_t>((kinds_[k / 2] & ~(0xFu << shift)) | (unsigned{kind} << shift));
    }

    LineRef line_;    // a row of a line: the line's columns
    std::unique_ptr<Body> body_;
    // The own cells' bits in four bytes while they fit (keys, counts,
    // output numbers and most quantities do), else all in eight in the body.
    std::array<std::int32_t, kOwnCount> bits_{};
    std::array<std::uint8_t, (kOwnCount + 1) / 2> kinds_{};
};

inline LineRef LineRef::make(WorkRow&& line)
{
    LineRef r;
    r.p_ = new WorkRow(std::move(line));
    r.p_->body().refs.store(1, std::memory_order_relaxed);
    return r;
}

inline LineRef::LineRef(const LineRef& o) noexcept : p_(o.p_)
{
    if (p_)
        p_->body_->refs.fetch_add(1, std::memory_order_relaxed);
}

inline LineRef::~LineRef()
{
    if (p_ && p_->body_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete p_;
}

// A hash of a value: values equal in type and content hash alike.
size_t valueHash(const platform::Value& v);

// The lines that rows built column by column share: a row finds the line
// of an earlier row equal to it in every column but those it holds itself
// (`own(c)`) and holding the same `tag`, or its columns become a new line.
// `Line` names a line (a shared row, a pointer to columns); `columnsOf`
// gives its columns.
template <class Line>
class AlikeLines {
public:
    template <size_t N, class Own, class ColumnsOf, class Make>
    Line take(const std::array<platform::Value, N>& all, const void* tag, Own own, ColumnsOf columnsOf, Make make)
    {
        size_t h = std::hash<const void*>{}(tag);
        for (size_t c = 0; c < N; ++c)
            if (!own(c))
                h = (h ^ valueHash(all[c])) * 1099511628211ULL;
        std::vector<Entry>& bucket = lines_[h];
        for (const Entry& e : bucket) {
            if (e.tag != tag)
                continue;
            const std::array<platform::Value, N>& line = columnsOf(e.line);
            bool same = true;
            for (size_t c = 0; c < N && same; ++c)
                same = own(c) || line[c] == all[c];
            if (same)
                return e.line;
        }
        Line line = make();
        bucket.push_back({tag, line});
        return line;
    }

private:
    struct Entry {
        const void* tag;
        Line line;
    };
    std::unordered_map<size_t, std::vector<Entry>> lines_;
};

// Copies of the columns of the lines that rows, written one after another,
// are put together over (a row lays its own columns over the copy). The
// rows of a line come close together, so the copies of the lines last met
// are kept, a few hundred at most: a copy of every line held thousands of
// full rows in a large run. A bulk insert writes each row before it asks
// for the next, so a copy dropped then is no longer read.
template <class Key, class Columns>
class LineCopies {
public:
    // The copy of the line `key`, made from `columns` when it is not kept.
    Columns& of(const Key* key, const Columns& columns)
    {
        return of(key, [&columns](Columns& to) { to = columns; });
    }
    // The copy of the line `key`, filled by `fill` when it is not kept.
    template <class Fill>
        requires std::invocable<Fill, Columns&>
    Columns& of(const Key* key, Fill fill)
    {
        // The rows of a line mostly come one after another: the copy asked
        // last is found without a lookup.
        if (key == lastKey_ && last_)
            return *last_;
        auto copy = copies_.find(key);
        if (copy == copies_.end()) {
            if (copies_.size() >= kKept)
                copies_.clear();
            auto columns = std::make_unique<Columns>();
            fill(*columns);
            copy = copies_.emplace(key, std::move(columns)).first;
        }
        lastKey_ = key;
        last_ = copy->second.get();
        return *last_;
    }

private:
    static constexpr size_t kKept = 512;
    std::unordered_map<const Key*, std::unique_ptr<Columns>> copies_;
    // The copy asked last (kept by `copies_`, dropped with it).
    const Key* lastKey_ = nullptr;
    Columns* last_ = nullptr;
};

// Rows built column by column made rows of a line as they are made: rows
// alike in every column but those a row of a line holds itself, and holding
// the same extra lines (one shared set of them, not equal texts), share one
// line, so that a large run holds per row
// only its keys and quantities. Rows of a line whose column is set later
// take a line that differs from theirs in that column only, shared by the
// rows of their line given the same value.
class LineSharing {
public:
    LineSharing() = default;
    LineSharing(const LineSharing&) = delete;
    LineSharing& operator=(const LineSharing&) = delete;
    ~LineSharing() { pool_->seal(); }
    // `row` as a row of a line; a row of a line is returned as it is.
    WorkRow share(WorkRow&& row);
    // Sets column `c` of `row` to `v`.
    void set(WorkRow& row, W c, const platform::Value& v);

private:
    // The number of `v` in column `c`: a text that is the very text
    // numbered last in that column (the same characters at the same
    // place, as rows copied from one source share them), or a value of the
    // kind and bits of the value numbered last there, takes its number
    // without being hashed and compared again.
    std::uint32_t numberIn(size_t c, const platform::Value& v);

    std::shared_ptr<ValuePool> pool_ = std::make_shared<ValuePool>();
    // The value numbered last in each column, a text held so that its
    // characters stay where they are while they name it.
    struct Recent {
        platform::Value value;
        std::uint32_t number = 0;
    };
    std::array<Recent, W_Count> recent_;
    // The lines made, with the hash of their tag and numbers, and the
    // lookup of them by it: open slots holding a line's place + 1 (0 a
    // free slot), a power of two in number and at most half full. A list
    // of lines a hash took a block of its own for nearly every line.
    struct Alike {
        const void* tag;
        size_t hash;
        LineRef line;
    };
    std::vector<Alike> lines_;
    std::vector<std::uint32_t> lineSlots_;
    // The first slot of `hash` that is free or holds a line for which
    // `isIt` (given its place) is true.
    template <class IsIt>
    size_t lineSlot(size_t hash, IsIt isIt) const;
    struct Variants {
        LineRef line;  // kept, so that its address names it while this lives
        struct Variant {
            W column;
            platform::Value value;
            LineRef line;
        };
        std::vector<Variant> of; // the line with one column set to another value
    };
    std::unordered_map<const WorkRow*, Variants> variants_;
};

// Whether two values are alike in type and content exactly: texts by their
// characters, other values by their bits (-0.0 is not 0.0); a date is
// alike no other value.
bool sameValue(const platform::Value& a, const platform::Value& b);

// Rows that follow from a few input values of a source line and from a
// small number looked up per line (a detail group): a row built once for a
// set of inputs is given again for the later lines with the same inputs,
// so that the many lines of one shape build their shared columns once.
// A few thousand sets of inputs are kept at most.
// `Info` is what the first build found about the inputs.
template <size_t N, class Info, class Row>
class RowsByInputs {
public:
    using Inputs = std::array<platform::Value, N>;
    using InputsAt = std::array<const platform::Value*, N>;
    struct Entry {
        Inputs inputs;
        Info info;
        // The rows by the number, found at once: the number is mostly the
        // detail group of one source entry, so a shape met by every entry
        // held a row per entry, and a search through them made the step
        // quadratic in the entries.
        std::unordered_map<int, Row> rows;
        const Row* row(int n) const
        {
            const auto it = rows.find(n);
            return it == rows.end() ? nullptr : &it->second;
        }
        // Keeps `r` as the row of number `n`; the first row kept for a
        // number stays.
        void add(int n, Row r) { rows.try_emplace(n, std::move(r)); }
    };
    // The entry of `in`, made empty (with `info` left to be filled) when
    // there is none; null when the inputs cannot be matched (a date).
    Entry* of(const Inputs& in, bool& made)
    {
        InputsAt at;
        for (size_t i = 0; i < N; ++i)
            at[i] = &in[i];
        return of(at, made);
    }
    // The same for inputs where they stand (a source row's cells): they are
    // copied only into an entry made for them.
    Entry* of(const InputsAt& in, bool& made)
    {
        made = false;
        size_t h = 1469598103934665603ULL;
        for (const platform::Value* v : in) {
            if (v->type() == platform::Value::Type::Date)
                return nullptr;
            h = (h ^ valueHash(*v)) * 1099511628211ULL;
        }
        std::vector<Entry>& bucket = entries_[h];
        for (Entry& e : bucket) {
            bool same = true;
            for (size_t i = 0; i < N && same; ++i)
                same = sameValue(e.inputs[i], *in[i]);
            if (same)
                return &e;
        }
        made = true;
        Inputs copy;
        for (size_t i = 0; i < N; ++i)
            copy[i] = *in[i];
        if (++count_ > kKept) {
            // A run of many shapes keeps only the latest: the entries are a
            // copy of what the rows hold.
            entries_.clear();
            count_ = 1;
            return &entries_[h].emplace_back(Entry{std::move(copy), {}, {}});
        }
        return &bucket.emplace_back(Entry{std::move(copy), {}, {}});
    }

private:
    static constexpr size_t kKept = 4096;
    size_t count_ = 0;
    std::unordered_map<size_t, std::vector<Entry>> entries_;
};

// A list of names from literals.
QStringList nameList(std::initializer_list<const char16_t*> names);

// Names of extra line n (2 to 50) of a column stem: "規格名称２".
QString extraColumn(const char16_t* stem, int n);

} // namespace summaries
