/*
 * Holds work rows in a compact form in which rows alike in their shared columns point at one
 * common line. A row either holds its columns itself or refers to a line and keeps only its own
 * cells, as kinds and bits where it can. LineSharing::share numbers a full row's shared values
 * through a ValuePool, finds or makes the line with those numbers, and returns a row of that line.
 * Writing a shared column with WorkRow::set ends the sharing for that row, while LineSharing::set
 * moves it to a variant line. layOver writes successive rows into one set of columns and reports
 * what changed.
 */
#include "summaries/kamoku_work.h"

#include "platform/textfold.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>

namespace summaries {

// Built once, on the first call, and then handed out by reference. The names mix full-width and
// half-width katakana and must be matched exactly as spelt here.
const QStringList& workColumns()
{
    static const QStringList cols = [] {
        QStringList c = nameList({u"タイプ区分", u"区分１", u"区分２", u"キー１", u"キー２", u"キー３", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ",
                         u"データ種別コード", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"ﾀﾞﾐｰｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ",
                         u"仕上区分ｺｰﾄﾞ集計用", u"内外区分ｺｰﾄﾞ集計用"});
        // The prefix is the outer loop, so the six names of one prefix stand together: after the
        // 16 names above, 集計_種目ｺｰﾄﾞ has index 16, 階別集計_種目ｺｰﾄﾞ index 22, and 細目 below index 28.
        for (const char16_t* prefix : {u"集計_", u"階別集計_"})
            for (const char16_t* level : {u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外ｺｰﾄﾞ", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ"})
                c << QString::fromUtf16(prefix) + QString::fromUtf16(level);
        c << nameList({u"細目", u"細目建具木材", u"細目枝番", u"細目規格出力順", u"仕上ﾘｽﾄｺｰﾄﾞ", u"場所ｺｰﾄﾞ", u"場所名称",
                         u"部位ｺｰﾄﾞ", u"部位名称", u"材料ｺｰﾄﾞ", u"仕上名称", u"規格ｺｰﾄﾞ", u"規格名称", u"単位ｺｰﾄﾞ",
                         u"単位名称", u"建具記号", u"建具寸法前", u"建具寸法後", u"数量", u"変換係数", u"変換後数量",
                         u"数量２", u"変換係数２", u"変換後数量２", u"ガラス巾", u"ガラス高", u"寸法縦", u"寸法横",
                         u"寸法高", u"SEQ", u"ｻﾌﾞSEQ", u"出力順", u"出力順2", u"建具本体出力順", u"改行数", u"単価",
                         u"備考", u"仕上表部位ｺｰﾄﾞ", u"仕上表仕上ｺｰﾄﾞ", u"仕上表枝番", u"リンクキー１", u"リンクキー２",
                         u"大部位ｺｰﾄﾞ", u"大部位名称", u"合成フラグ", u"結合フラグ"});
        return c;
    }();
    return cols;
}

// These are the first eight names of workColumns, in the same order; a change to one list has to
// be made in the other.
const QStringList& workKeyColumns()
{
    static const QStringList cols = nameList({u"タイプ区分", u"区分１", u"区分２", u"キー１",
                                     u"キー２",     u"キー３", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ"});
    return cols;
}

// A new row holds its own columns and no line. The cells are filled with Null because a default
// Value is a different kind, which sameValue would tell apart from Null.
WorkRow::WorkRow() : body_(std::make_unique<Body>())
{
    body_->full = std::make_unique<Columns>();
    body_->full->fill(platform::Value::null());
}

// Null, text and dates all give 0 here, so the bits mean something only beside the value's kind,
// and a caller comparing bits has to deal with texts and dates first.
std::int64_t compactBits(const platform::Value& v)
{
    using T = platform::Value::Type;
    switch (v.type()) {
    case T::Int:
        return v.asInt();
    case T::Double:
        return std::bit_cast<std::int64_t>(v.asDouble());
    case T::Currency:
        return v.asCurrency().scaled;
    case T::Bool:
        return v.asBool() ? 1 : 0;
    default:
        return 0;
    }
}

// Undoes compactBits for the given kind. A double travels as its bit pattern, so the very same
// value comes back, negative zero included. A kind without a compact form gives a default Value.
platform::Value fromCompact(platform::Value::Type kind, std::int64_t bits)
{
    using T = platform::Value::Type;
    switch (kind) {
    case T::Null:
        return platform::Value::null();
    case T::Int:
        return platform::Value(static_cast<long long>(bits));
    case T::Double:
        return platform::Value(std::bit_cast<double>(bits));
    case T::Currency:
        return platform::Value(platform::Currency::fromScaled(bits));
    case T::Bool:
        return platform::Value(bits != 0);
    default:
        return platform::Value();
    }
}

namespace {

// A hash spread over the slots of an open table (a sum's hash keeps the low
// bits of its scaled value, mostly zeros).
size_t spreadHash(size_t hash)
{
    // The tables mask off the low bits of the result. The multiplication carries differences
    // between hashes upwards, and the shift folds the upper half back down to where the mask
    // reads.
    std::uint64_t spread = static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL;
    spread ^= spread >> 32;
    return static_cast<size_t>(spread);
}

} // namespace

// Number 0 is thus Null in every pool. The pool starts sealed, so the lookup tables are built only
// when a first value is numbered.
ValuePool::ValuePool()
{
    values_.push_back(platform::Value::null());
    seal();
}

// Swapping with empty vectors gives the memory back, which clear() would not do. The values stay,
// so numbers already given out keep their meaning; the next call of number() builds the tables
// again.
void ValuePool::seal()
{
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<size_t>().swap(hashes_);
    sealed_ = true;
}

// Returns the slot holding the value, or the empty slot where it belongs. Without a value it looks
// only for an empty slot, which suits refilling with values known to differ. The mask needs a
// power of two as the table size, and the loop ends only because some slot is empty.
size_t ValuePool::slotOf(size_t hash, const platform::Value* v) const
{
    const size_t mask = slots_.size() - 1;
    size_t at = spreadHash(hash) & mask;
    while (slots_[at] != 0) {
        const std::uint32_t n = slots_[at] - 1;
        if (v && hashes_[n] == hash && values_[n] == *v)
            break;
        at = (at + 1) & mask;
    }
    return at;
}

void ValuePool::makeSlots(size_t size)
{
    slots_.assign(size, 0);
    for (std::uint32_t n = 0; n < hashes_.size(); ++n)
        slots_[slotOf(hashes_[n], nullptr)] = n + 1;
}

std::uint32_t ValuePool::number(const platform::Value& v)
{
    // Sealing emptied hashes_, so pushing one hash per known value lines it up again with values_.
    // The table gets at least 64 slots and more than twice the known values: 40 values ask for 82
    // slots and get 128.
    if (sealed_) {
        hashes_.reserve(values_.size());
        for (const platform::Value& known : values_)
            hashes_.push_back(valueHash(known));
        makeSlots(std::bit_ceil(std::max<size_t>(64, 2 * values_.size() + 2)));
        sealed_ = false;
    }
    const size_t h = valueHash(v);
    const size_t at = slotOf(h, &v);
    if (slots_[at] != 0)
        return slots_[at] - 1;
    const auto n = static_cast<std::uint32_t>(values_.size());
    values_.push_back(v);
    hashes_.push_back(h);
    // Slots hold the number plus one, so that 0 can mark an empty slot even though 0 is itself a
    // valid number.
    slots_[at] = n + 1;
    // The table stays at most half full, which keeps the probing short and ensures an empty slot.
    // With 64 slots, the 33rd value doubles it to 128. The new value's hash must be stored by now,
    // as makeSlots refills from hashes_.
    if (2 * values_.size() > slots_.size())
        makeSlots(2 * slots_.size());
    return n;
}

namespace {

// The kinds of own cells beyond the value kinds (which take 0 to 7): a text
// of five blanks, and a text that is a whole number right-aligned in five,
// or a number of more digits with no blanks before it (the cell's bits hold
// the number), as detail numbers are written.
constexpr std::uint8_t kBlanks5 = 8, kRightAligned = 9;
// One byte holds either a value's kind or one of these two marks, so the numbers must not meet;
// otherwise a date would be read back as blanks.
static_assert(static_cast<int>(platform::Value::Type::Date) < kBlanks5);

// The number a detail number's text holds when it gives that very text back
// (the number's digits, right-aligned in five with blanks before them where
// it has fewer): told from its characters, as the numbering sets such a
// text on every row it numbers.
bool rightAligned(const QString& t, std::int64_t& n)
{
    const qsizetype size = t.size();
    // The last character must not be a blank, which also ends the loop over leading blanks below
    // inside the text.
    if (size < 5 || size > 19 || t.back() == u' ')
        return false;
    qsizetype at = 0;
    while (t[at] == u' ')
        ++at;
    // Blanks only before a number of fewer than five digits, and no zero
    // before a number's first digit.
    if ((size > 5 && at > 0) || (t[at] == u'0' && at + 1 < size))
        return false;
    std::uint64_t v = 0;
    for (qsizetype i = at; i < size; ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + static_cast<std::uint64_t>(c - u'0');   // 19 digits at most: no wrap
    }
    // Nineteen digits fit the unsigned type but can exceed the signed one, so such a text is
    // refused here and kept as text.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    n = static_cast<std::int64_t>(v);
    return true;
}

} // namespace

// A row of a line holds its line, its body pointer and its own cells'
// four-byte bits and kinds: the run holds some hundred thousand of them.
static_assert(sizeof(WorkRow) <= 72);

WorkRow::Body& WorkRow::body()
{
    if (!body_)
        body_ = std::make_unique<Body>();
    return *body_;
}

// Stores four bytes as long as the values fit. The first one that does not, such as the bit
// pattern of 1.0, moves all own cells to eight bytes, and the row then stays wide.
void WorkRow::setOwnBits(size_t k, std::int64_t b)
{
    const bool wide = body_ && body_->wide;
    if (!wide && b == static_cast<std::int32_t>(b)) {
        bits_[k] = static_cast<std::int32_t>(b);
        return;
    }
    if (!wide) {
        auto all = std::make_unique<std::array<std::int64_t, kOwnCount>>();
        std::copy(bits_.begin(), bits_.end(), all->begin());
        body().wide = std::move(all);
    }
    (*body_->wide)[k] = b;
}

// Tries the compact forms first: blanks, a right-aligned number, then a plain kind with its bits.
// Another text or a date turns all own cells of the row into full values, and later writes go
// there too, even for numbers.
void WorkRow::ownPut(size_t k, const platform::Value& v)
{
    using T = platform::Value::Type;
    const bool asValues = body_ && body_->values;
    if (!asValues && v.type() == T::Text) {
        const QString& t = v.asText();
        std::int64_t n = 0;
        if (t == u"     ") {
            setOwnBits(k, 0);
            setOwnKind(k, kBlanks5);
            return;
        }
        if (rightAligned(t, n)) {
            setOwnBits(k, n);
            setOwnKind(k, kRightAligned);
            return;
        }
    }
    // The cells are read while they are still compact, and only then is the array put in place, so
    // the other own cells keep their values when one cell needs the full form.
    if (!asValues && (v.type() == T::Text || v.type() == T::Date)) {
        auto all = std::make_unique<std::array<platform::Value, kOwnCount>>();
        for (size_t i = 0; i < all->size(); ++i)
            (*all)[i] = ownValue(i);
        body().values = std::move(all);
    }
    if (body_ && body_->values) {
        (*body_->values)[k] = v;
        return;
    }
    setOwnBits(k, compactBits(v));
    setOwnKind(k, static_cast<std::uint8_t>(v.type()));
}

// Fills the digits in from the right end of the buffer. The start is then moved back to leave at
// least five characters: 12 gives "   12", while 123456 starts at its first digit. A kind other
// than kRightAligned gives five blanks.
WorkRow::Chars WorkRow::ownChars(size_t k) const
{
    Chars c;
    c.text.fill(u' ');
    if (ownKind(k) == kRightAligned) {
        std::int64_t n = ownBits(k);
        size_t at = c.text.size();
        do {
            c.text[--at] = static_cast<char16_t>(u'0' + n % 10);
            n /= 10;
        } while (n > 0 && at > 0);
        c.from = std::min(at, c.text.size() - 5);
    } else {
        c.from = c.text.size() - 5;
    }
    return c;
}

// Writes an own cell only where it differs from what the target holds, and returns whether it
// wrote. A held date is written and reported each time, since sameValue never calls two dates the
// same.
bool WorkRow::ownWriteInto(size_t k, platform::Value& cell) const
{
    using T = platform::Value::Type;
    if (const platform::Value* v = ownHeld(k)) {
        if (sameValue(cell, *v))
            return false;
        cell = *v;
        return true;
    }
    const std::uint8_t kind = ownKind(k);
    if (kind == kBlanks5 || kind == kRightAligned) {
        // The rows of a line written one after another mostly share their
        // detail number: a text the cell holds already is kept.
        const Chars c = ownChars(k);
        if (cell.isText() && QStringView(cell.asText()) == c.view())
            return false;
        cell = platform::Value(c.view().toString());
        return true;
    }
    // The kinds must match before the bits are compared, because Null and a zero number have the
    // same bits. Texts and dates are left out, as their bits say nothing about them.
    const auto type = static_cast<T>(kind);
    if (cell.type() == type && type != T::Text && type != T::Date && compactBits(cell) == ownBits(k))
        return false;
    cell = fromCompact(type, ownBits(k));
    return true;
}

platform::Value WorkRow::ownValue(size_t k) const
{
    using T = platform::Value::Type;
    if (const platform::Value* v = ownHeld(k))
        return *v;
    const std::uint8_t kind = ownKind(k);
    if (kind == kBlanks5 || kind == kRightAligned)
        return platform::Value(ownChars(k).view().toString());
    return fromCompact(static_cast<T>(kind), ownBits(k));
}

WorkRow WorkRow::ofLine(LineRef line)
{
    WorkRow r{std::move(line), nullptr};
    // The line was moved into the new row above, so it is read through r.line_ and no longer
    // through the parameter.
    for (size_t k = 0; k < kOwnCount; ++k)
        r.ownPut(k, r.line_->at(kOwn[k]));
    return r;
}

// Leaves the body unset, which suits a row of a line. Given an empty line as well, the caller has
// to add a body before reading columns, since a row without a line is read through its body.
WorkRow::WorkRow(LineRef line, std::nullptr_t) : line_(std::move(line)) {}

// The body is owned by one row, so its parts are copied one by one. The line and the extra lines
// are shared with the source instead of being copied.
WorkRow::WorkRow(const WorkRow& o) : line_(o.line_), bits_(o.bits_), kinds_(o.kinds_)
{
    if (!o.body_)
        return;
    const Body& b = *o.body_;
    body_ = std::make_unique<Body>();
    if (b.full)
        body_->full = std::make_unique<Columns>(*b.full);
    if (b.packed)
        body_->packed = std::make_unique<Packed>(*b.packed);
    if (b.wide)
        body_->wide = std::make_unique<std::array<std::int64_t, kOwnCount>>(*b.wide);
    if (b.values)
        body_->values = std::make_unique<std::array<platform::Value, kOwnCount>>(*b.values);
    body_->lines = b.lines;
    body_->ownLines = b.ownLines;
}

WorkRow& WorkRow::operator=(const WorkRow& o)
{
    // The copy is complete before this row changes, so a failure while copying leaves it as it
    // was. The temporary has to reach the move assignment; without one, this line would call
    // itself endlessly.
    if (this != &o)
        *this = WorkRow(o);
    return *this;
}

// Works on a row that has no line, such as a line itself, and needs its body to hold either full
// or packed columns.
void WorkRow::copyColumns(Columns& to) const
{
    if (body_->full) {
        to = *body_->full;
        return;
    }
    for (size_t c = 0; c < to.size(); ++c)
        to[c] = body_->packed->at(static_cast<W>(c));
}

void WorkRow::unpack()
{
    auto all = std::make_unique<Columns>();
    copyColumns(*all);
    body_->full = std::move(all);
    body_->packed.reset();
}

// Makes a row of a line independent: the line's columns are copied, the row's own cells laid over
// them, and its own extra lines preferred to the line's. The old body, line and bits are all read
// before they are replaced or cleared, so the order of the steps matters.
void WorkRow::takeAll()
{
    auto all = std::make_unique<Columns>();
    line_->copyColumns(*all);
    for (size_t k = 0; k < kOwnCount; ++k)
        (*all)[static_cast<size_t>(kOwn[k])] = ownValue(k);
    auto b = std::make_unique<Body>();
    b->full = std::move(all);
    b->lines = body_ && body_->ownLines ? body_->lines : line_->body_->lines;
    body_ = std::move(b);
    line_.reset();
    bits_ = {};
    kinds_ = {};
}

// Without a line, the value goes into the row's own body. In a row of a line, an own column stays
// compact, but any other column makes the row copy all its columns first, so that the shared line
// and its other rows stay unchanged.
void WorkRow::set(W c, const platform::Value& v)
{
    if (!line_) {
        // A line holds no value of its rows' own columns: given one, it
        // holds all its columns as values.
        if (body_->packed && kLineSlot[static_cast<size_t>(c)] < 0)
            unpack();
        if (body_->packed)
            body_->packed->numbers[static_cast<size_t>(kLineSlot[static_cast<size_t>(c)])] =
                body_->packed->pool->number(v);
        else
            (*body_->full)[static_cast<size_t>(c)] = v;
        return;
    }
    const int k = ownSlot(c);
    if (k >= 0) {
        ownPut(static_cast<size_t>(k), v);
        return;
    }
    takeAll();
    (*body_->full)[static_cast<size_t>(c)] = v;
}

// When before is given, the target must already hold that row's values, because columns taken to
// be equal are skipped unread. Without it, all columns are written and reported. For a row of a
// line, the shared columns come first in changed and the own ones after them, so the list is not
// sorted.
void WorkRow::layOver(Columns& to, const WorkRow* before, std::vector<int>& changed) const
{
    changed.clear();
    const auto set = [&](size_t c, const platform::Value& v) {
        if (before && sameValue(to[c], v))
            return;
        to[c] = v;
        changed.push_back(static_cast<int>(c));
    };
    if (!line_) {
        for (size_t c = 0; c < to.size(); ++c)
            set(c, (*body_->full)[c]);
        return;
    }
    const WorkRow* const line = line_.get();
    const WorkRow* const lineBefore = before ? before->line() : nullptr;
    const Packed* const mine = line->body_->packed.get();
    const Packed* const theirs = lineBefore ? lineBefore->body_->packed.get() : nullptr;
    if (line == lineBefore) {
        // (the line's columns hold its values already)
    } else if (mine && theirs && mine->pool == theirs->pool) {
        // Equal values share their number in the pool.
        for (size_t c = 0; c < to.size(); ++c) {
            const int k = kLineSlot[c];
            if (k >= 0 && mine->numbers[static_cast<size_t>(k)] != theirs->numbers[static_cast<size_t>(k)]) {
                to[c] = mine->pool->at(mine->numbers[static_cast<size_t>(k)]);
                changed.push_back(static_cast<int>(c));
            }
        }
    } else {
        for (size_t c = 0; c < to.size(); ++c)
            if (kSlot[c] < 0)
                set(c, line->at(static_cast<W>(c)));
    }
    // The write stands to the left of the || on purpose: the other way round, a missing before
    // would cut the test short and leave the cell unwritten.
    for (size_t k = 0; k < kOwnCount; ++k)
        if (ownWriteInto(k, to[static_cast<size_t>(kOwn[k])]) || !before)
            changed.push_back(static_cast<int>(kOwn[k]));
}

const WorkRow::Lines& WorkRow::noLines()
{
    static const Lines none;
    return none;
}

void WorkRow::setExtra(std::vector<QString> names, std::vector<QString> codes)
{
    setExtra(std::make_shared<const Lines>(Lines{std::move(names), std::move(codes)}));
}

// On a row of a line, the mark says that these lines replace those of the line; takeAll relies on
// it when it chooses which to keep.
void WorkRow::setExtra(std::shared_ptr<const Lines> shared)
{
    Body& b = body();
    b.lines = std::move(shared);
    b.ownLines = line_ != nullptr;
}

// Texts of blanks alone do not count. The two lists may differ in length: with two names and four
// codes, the first loop tests both names and codes 0 and 1, the second codes 2 and 3.
bool WorkRow::hasExtra() const
{
    const Lines* l = lines();
    if (!l)
        return false;
    const std::vector<QString>& extraNames = l->names;
    const std::vector<QString>& extraCodes = l->codes;
    for (size_t i = 0; i < extraNames.size(); ++i)
        if (!extraNames[i].trimmed().isEmpty() || (i < extraCodes.size() && !extraCodes[i].trimmed().isEmpty()))
            return true;
    for (size_t i = extraNames.size(); i < extraCodes.size(); ++i)
        if (!extraCodes[i].trimmed().isEmpty())
            return true;
    return false;
}

// An own cell of a row of a line held compact as a whole number, a sum or
// Null is read from its bits (the summary rows sum four quantities of every
// work row and test every row's output number): a value made of it gave
// the same number.
std::optional<std::int64_t> WorkRow::compactOwn(W c, platform::Value::Type want) const
{
    using T = platform::Value::Type;
    // Own cells turn into full values all together, so asking about cell 0 answers for the whole
    // row.
    if (!line_ || ownHeld(0))
        return std::nullopt;
    const int k = ownSlot(c);
    if (k < 0)
        return std::nullopt;
    const auto kind = static_cast<T>(ownKind(static_cast<size_t>(k)));
    if (kind == want)
        return ownBits(static_cast<size_t>(k));
    // Null counts as 0, just as num and cur treat it on their longer path. Any other kind is left
    // to that path, which converts it.
    if (kind == T::Null)
        return 0;
    return std::nullopt;
}

long long WorkRow::num(W c) const
{
    if (const auto bits = compactOwn(c, platform::Value::Type::Int))
        return *bits;
    platform::Value made;
    const platform::Value& x = ref(c, made);
    return x.isNull() || x.isEmpty() ? 0 : x.toInt();
}

platform::Currency WorkRow::cur(W c) const
{
    if (const auto bits = compactOwn(c, platform::Value::Type::Currency))
        return platform::Currency::fromScaled(*bits);
    platform::Value made;
    const platform::Value& x = ref(c, made);
    return x.isNull() || x.isEmpty() ? platform::Currency{} : x.toCurrency();
}

bool sameValue(const platform::Value& a, const platform::Value& b)
{
    using T = platform::Value::Type;
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case T::Text:
        return a.asText() == b.asText();
    case T::Date:
        return false;
    default:
        return compactBits(a) == compactBits(b);
    }
}

// The kind goes into the hash, so that the number 1 and the Bool true, for example, do not land on
// one hash.
size_t valueHash(const platform::Value& v)
{
    using T = platform::Value::Type;
    const size_t kind = static_cast<size_t>(v.type());
    size_t h = 0;
    switch (v.type()) {
    case T::Int:
        h = std::hash<std::int64_t>{}(v.asInt());
        break;
    case T::Double:
        h = std::hash<double>{}(v.asDouble());
        break;
    case T::Currency:
        h = std::hash<std::int64_t>{}(v.asCurrency().scaled);
        break;
    case T::Text:
        h = qHash(v.asText());
        break;
    case T::Bool:
        h = v.asBool() ? 1 : 0;
        break;
    case T::Date:
        h = std::hash<qint64>{}(v.toDate().toMSecsSinceEpoch());
        break;
    default:
        break;
    }
    return h * 31 + kind;
}

// Remembers the last value of each column, since neighbouring rows often repeat it, and so spares
// a hash and a lookup in the pool.
std::uint32_t LineSharing::numberIn(size_t c, const platform::Value& v)
{
    using T = platform::Value::Type;
    Recent& last = recent_[c];
    if (v.type() == T::Text) {
        const QString& t = v.asText();
        // Compares the address and length of the text, not its characters. The remembered copy
        // keeps its buffer alive, so the address cannot pass to another text meanwhile. An equal
        // text in another buffer simply goes to the pool.
        if (last.value.type() == T::Text && last.value.asText().constData() == t.constData() &&
            last.value.asText().size() == t.size())
            return last.number;
    } else if (v.type() == T::Date) {
        return pool_->number(v);
    } else if (last.value.type() == v.type() && compactBits(last.value) == compactBits(v)) {
        return last.number;   // the very value: the same kind and bits
    }
    last = {v, pool_->number(v)};
    return last.number;
}

template <class IsIt>
size_t LineSharing::lineSlot(size_t hash, IsIt isIt) const
{
    const size_t mask = lineSlots_.size() - 1;
    size_t at = spreadHash(hash) & mask;
    while (lineSlots_[at] != 0 && !isIt(lineSlots_[at] - 1))
        at = (at + 1) & mask;
    return at;
}

WorkRow LineSharing::share(WorkRow&& row)
{
    // A row that already has a line, or whose columns are not held as full values, goes back
    // unchanged.
    if (row.line_ || !row.body_->full)
        return std::move(row);
    const WorkRow::Columns& all = *row.body_->full;
    // The line of an earlier row alike in every column but the row's own,
    // holding the same extra lines; else a new line.
    WorkRow::Packed packed{pool_, {}};
    const std::shared_ptr<const WorkRow::Lines>& extra = row.body_->lines;
    // Extra lines are told apart by address, so rows with equal but separately built extra lines
    // get different lines. The stored line holds on to its extra lines, which keeps that address
    // from being used again.
    const void* tag = extra.get();
    size_t h = std::hash<const void*>{}(tag);
    for (size_t c = 0; c < all.size(); ++c) {
        const int k = WorkRow::kLineSlot[c];
        if (k < 0)
            continue;
        const std::uint32_t n = numberIn(c, all[c]);
        packed.numbers[static_cast<size_t>(k)] = n;
        h = (h ^ n) * 1099511628211ULL;
    }
    if (lineSlots_.empty())
        lineSlots_.assign(1024, 0);
    const size_t at = lineSlot(h, [&](std::uint32_t k) {
        const Alike& e = lines_[k];
        return e.hash == h && e.tag == tag && e.line->body_->packed->numbers == packed.numbers;
    });
    LineRef line;
    if (lineSlots_[at] != 0) {
        line = lines_[lineSlots_[at] - 1].line;
    } else {
        WorkRow made(LineRef(), nullptr);
        WorkRow::Body& body = made.body();
        body.packed = std::make_unique<WorkRow::Packed>(std::move(packed));
        body.lines = extra;
        line = LineRef::make(std::move(made));
        lines_.push_back({tag, h, line});
        lineSlots_[at] = static_cast<std::uint32_t>(lines_.size());
        // As in the value pool, the table stays at most half full: the 513th line doubles 1024
        // slots to 2048. The lines differ from one another, so refilling takes the first empty
        // slot without comparing.
        if (2 * lines_.size() > lineSlots_.size()) {
            lineSlots_.assign(2 * lineSlots_.size(), 0);
            for (std::uint32_t k = 0; k < lines_.size(); ++k)
                lineSlots_[lineSlot(lines_[k].hash, [](std::uint32_t) { return false; })] = k + 1;
        }
    }
    WorkRow r{line, nullptr};
    for (size_t k = 0; k < WorkRow::kOwnCount; ++k)
        r.ownPut(k, all[static_cast<size_t>(WorkRow::kOwn[k])]);
    return r;
}

// Changes a shared column without giving up the sharing: the row moves to a copy of its line that
// differs in this column, and later rows of the same line given the same value find that copy.
void LineSharing::set(WorkRow& row, W c, const platform::Value& v)
{
    if (!row.line_ || WorkRow::ownColumn(c)) {
        row.set(c, v);
        return;
    }
    if (row.line_->at(c) == v)
        return;
    // Variants are kept under the address of the line they came from, and holding the line here
    // keeps that address from being reused. Changing two columns in opposite orders passes through
    // different lines and ends on two separate ones with equal contents.
    Variants& vs = variants_[row.line_.get()];
    if (!vs.line)
        vs.line = row.line_;
    for (const Variants::Variant& x : vs.of)
        if (x.column == c && x.value == v) {
            row.line_ = x.line;
            return;
        }
    WorkRow copy(*row.line_);
    copy[c] = v;
    LineRef line = LineRef::make(std::move(copy));
    vs.of.push_back({c, v, line});
    row.line_ = std::move(line);
}

QStringList nameList(std::initializer_list<const char16_t*> names)
{
    QStringList r;
    for (const char16_t* n : names)
        r << QString::fromUtf16(n);
    return r;
}

// The number goes through toFullWidth before it is joined to the stem, so a lookup by column name
// has to use the same form of the digits.
QString extraColumn(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + platform::textfold::toFullWidth(QString::number(n));
}

} // namespace summaries
