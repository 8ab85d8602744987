#include "summaries/kamoku_work.h"

#include "platform/textfold.h"

#include <QDateTime>
#include <QHash>
#include <bit>
#include <functional>

namespace summaries {

const QStringList& workColumns()
{
    static const QStringList cols = [] {
        QStringList c = nameList({u"タイプ区分", u"区分１", u"区分２", u"キー１", u"キー２", u"キー３", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ",
                         u"データ種別コード", u"種目ｺｰﾄﾞ", u"科目ｺｰﾄﾞ", u"ﾀﾞﾐｰｺｰﾄﾞ", u"集計ｺｰﾄﾞ", u"内外区分ｺｰﾄﾞ",
                         u"仕上区分ｺｰﾄﾞ集計用", u"内外区分ｺｰﾄﾞ集計用"});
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

const QStringList& workKeyColumns()
{
    static const QStringList cols = nameList({u"タイプ区分", u"区分１", u"区分２", u"キー１",
                                     u"キー２",     u"キー３", u"仕上区分ｺｰﾄﾞ", u"階ｺｰﾄﾞ"});
    return cols;
}

WorkRow::WorkRow() : full_(std::make_unique<Columns>())
{
    full_->fill(platform::Value::null());
}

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

ValuePool::ValuePool()
{
    values_.push_back(platform::Value::null());
    byHash_[valueHash(values_.front())].push_back(0);
}

std::uint32_t ValuePool::number(const platform::Value& v)
{
    std::vector<std::uint32_t>& alike = byHash_[valueHash(v)];
    for (std::uint32_t n : alike)
        if (values_[n] == v)
            return n;
    const auto n = static_cast<std::uint32_t>(values_.size());
    values_.push_back(v);
    alike.push_back(n);
    return n;
}

WorkRow::OwnCells::OwnCells(const OwnCells& o)
    : bits_(o.bits_), wide_(o.wide_ ? std::make_unique<std::array<std::int64_t, kOwn.size()>>(*o.wide_) : nullptr),
      kind_(o.kind_), values_(o.values_ ? std::make_unique<std::array<platform::Value, kOwn.size()>>(*o.values_) : nullptr)
{
}

WorkRow::OwnCells& WorkRow::OwnCells::operator=(const OwnCells& o)
{
    if (this != &o)
        *this = OwnCells(o);
    return *this;
}

namespace {

// The kinds of own cells beyond the value kinds: a text of five blanks, and
// a text that is a whole number right-aligned in five, or a number of more
// digits with no blanks before it (the cell's bits hold the number), as
// detail numbers are written.
constexpr std::uint8_t kBlanks5 = 0x40, kRightAligned = 0x41;

// The number a detail number's text holds when it gives that very text back.
bool rightAligned(const QString& t, std::int64_t& n)
{
    if (t.size() < 5 || t.size() > 19 || t.back() == u' ')
        return false;
    bool ok = false;
    n = QStringView(t).trimmed().toLongLong(&ok);
    return ok && n >= 0 && QString::number(n).rightJustified(5, u' ') == t;
}

} // namespace

void WorkRow::OwnCells::setBits(size_t k, std::int64_t b)
{
    if (!wide_ && b == static_cast<std::int32_t>(b)) {
        bits_[k] = static_cast<std::int32_t>(b);
        return;
    }
    if (!wide_) {
        wide_ = std::make_unique<std::array<std::int64_t, kOwn.size()>>();
        std::copy(bits_.begin(), bits_.end(), wide_->begin());
    }
    (*wide_)[k] = b;
}

bool WorkRow::OwnCells::compact(size_t k, std::uint8_t& kind, std::int64_t& bits) const
{
    if (values_)
        return false;
    kind = kind_[k];
    bits = this->bits(k);
    return true;
}

void WorkRow::OwnCells::put(size_t k, const platform::Value& v)
{
    using T = platform::Value::Type;
    if (!values_ && v.type() == T::Text) {
        const QString& t = v.asText();
        std::int64_t n = 0;
        if (t == u"     ") {
            setBits(k, 0);
            kind_[k] = kBlanks5;
            return;
        }
        if (rightAligned(t, n)) {
            setBits(k, n);
            kind_[k] = kRightAligned;
            return;
        }
    }
    if (!values_ && (v.type() == T::Text || v.type() == T::Date)) {
        auto all = std::make_unique<std::array<platform::Value, kOwn.size()>>();
        for (size_t i = 0; i < all->size(); ++i)
            (*all)[i] = value(i);
        values_ = std::move(all);
    }
    if (values_) {
        (*values_)[k] = v;
        return;
    }
    setBits(k, compactBits(v));
    kind_[k] = static_cast<std::uint8_t>(v.type());
}

WorkRow::OwnCells::Chars WorkRow::OwnCells::chars(size_t k) const
{
    Chars c;
    c.text.fill(u' ');
    if (kind_[k] == kRightAligned) {
        std::int64_t n = bits(k);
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

void WorkRow::OwnCells::writeInto(size_t k, platform::Value& cell) const
{
    using T = platform::Value::Type;
    if (values_) {
        cell = (*values_)[k];
        return;
    }
    if (kind_[k] == kBlanks5 || kind_[k] == kRightAligned) {
        // The rows of a line written one after another mostly share their
        // detail number: a text the cell holds already is kept.
        const Chars c = chars(k);
        if (cell.isText() && QStringView(cell.asText()) == c.view())
            return;
        cell = platform::Value(c.view().toString());
        return;
    }
    const auto kind = static_cast<T>(kind_[k]);
    if (cell.type() == kind && kind != T::Text && kind != T::Date && compactBits(cell) == bits(k))
        return;
    cell = fromCompact(kind, bits(k));
}

platform::Value WorkRow::OwnCells::value(size_t k) const
{
    using T = platform::Value::Type;
    if (values_)
        return (*values_)[k];
    if (kind_[k] == kBlanks5 || kind_[k] == kRightAligned)
        return platform::Value(chars(k).view().toString());
    return fromCompact(static_cast<T>(kind_[k]), bits(k));
}

WorkRow WorkRow::ofLine(std::shared_ptr<const WorkRow> line)
{
    WorkRow r{std::move(line), nullptr};
    for (size_t k = 0; k < kOwn.size(); ++k)
        r.own_.put(k, r.line_->at(kOwn[k]));
    r.lines_ = r.line_->lines_;
    return r;
}

WorkRow::WorkRow(std::shared_ptr<const WorkRow> line, std::nullptr_t) : line_(std::move(line)) {}

WorkRow::WorkRow(const WorkRow& o)
    : full_(o.full_ ? std::make_unique<Columns>(*o.full_) : nullptr),
      packed_(o.packed_ ? std::make_unique<Packed>(*o.packed_) : nullptr), line_(o.line_), own_(o.own_),
      lines_(o.lines_)
{
}

WorkRow& WorkRow::operator=(const WorkRow& o)
{
    if (this != &o) {
        full_ = o.full_ ? std::make_unique<Columns>(*o.full_) : nullptr;
        packed_ = o.packed_ ? std::make_unique<Packed>(*o.packed_) : nullptr;
        line_ = o.line_;
        own_ = o.own_;
        lines_ = o.lines_;
    }
    return *this;
}

void WorkRow::copyColumns(Columns& to) const
{
    if (full_) {
        to = *full_;
        return;
    }
    for (size_t c = 0; c < to.size(); ++c)
        to[c] = packed_->pool->at(packed_->numbers[c]);
}

void WorkRow::takeAll()
{
    auto all = std::make_unique<Columns>();
    line_->copyColumns(*all);
    for (size_t k = 0; k < kOwn.size(); ++k)
        (*all)[static_cast<size_t>(kOwn[k])] = own_.value(k);
    full_ = std::move(all);
    line_.reset();
}

void WorkRow::set(W c, const platform::Value& v)
{
    if (packed_) {
        packed_->numbers[static_cast<size_t>(c)] = packed_->pool->number(v);
        return;
    }
    if (!full_) {
        const int k = ownSlot(c);
        if (k >= 0) {
            own_.put(static_cast<size_t>(k), v);
            return;
        }
        takeAll();
    }
    (*full_)[static_cast<size_t>(c)] = v;
}

std::span<const platform::Value> WorkRow::columns(Columns& scratch) const
{
    if (full_)
        return *full_;
    for (size_t k = 0; k < kOwn.size(); ++k)
        own_.writeInto(k, scratch[static_cast<size_t>(kOwn[k])]);
    return scratch;
}

const WorkRow::Lines& WorkRow::noLines()
{
    static const Lines none;
    return none;
}

void WorkRow::setExtra(std::vector<QString> names, std::vector<QString> codes)
{
    lines_ = std::make_shared<const Lines>(Lines{std::move(names), std::move(codes)});
}

bool WorkRow::hasExtra() const
{
    if (!lines_)
        return false;
    const std::vector<QString>& extraNames = lines_->names;
    const std::vector<QString>& extraCodes = lines_->codes;
    for (size_t i = 0; i < extraNames.size(); ++i)
        if (!extraNames[i].trimmed().isEmpty() || (i < extraCodes.size() && !extraCodes[i].trimmed().isEmpty()))
            return true;
    for (size_t i = extraNames.size(); i < extraCodes.size(); ++i)
        if (!extraCodes[i].trimmed().isEmpty())
            return true;
    return false;
}

long long WorkRow::num(W c) const
{
    platform::Value made;
    const platform::Value& x = ref(c, made);
    return x.isNull() || x.isEmpty() ? 0 : x.toInt();
}

platform::Currency WorkRow::cur(W c) const
{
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

std::uint32_t LineSharing::numberIn(size_t c, const platform::Value& v)
{
    if (v.type() != platform::Value::Type::Text)
        return pool_->number(v);
    const QString& t = v.asText();
    Recent& last = recent_[c];
    if (last.text.type() == platform::Value::Type::Text && last.text.asText().constData() == t.constData() &&
        last.text.asText().size() == t.size())
        return last.number;
    last = {v, pool_->number(v)};
    return last.number;
}

WorkRow LineSharing::share(WorkRow&& row)
{
    if (!row.full_)
        return std::move(row);
    const WorkRow::Columns& all = *row.full_;
    WorkRow::OwnCells own;
    for (size_t k = 0; k < WorkRow::kOwn.size(); ++k)
        own.put(k, all[static_cast<size_t>(WorkRow::kOwn[k])]);
    // The line of an earlier row alike in every column but the row's own,
    // holding the same extra lines; else a new line.
    WorkRow::Packed packed{pool_, {}};
    const void* tag = row.lines_.get();
    size_t h = std::hash<const void*>{}(tag);
    for (size_t c = 0; c < all.size(); ++c) {
        if (WorkRow::kSlot[c] < 0)
            packed.numbers[c] = numberIn(c, all[c]);
        h = (h ^ packed.numbers[c]) * 1099511628211ULL;
    }
    std::vector<Alike>& bucket = lines_[h];
    std::shared_ptr<const WorkRow> line;
    for (const Alike& e : bucket)
        if (e.tag == tag && e.line->packed_->numbers == packed.numbers) {
            line = e.line;
            break;
        }
    if (!line) {
        std::shared_ptr<WorkRow> made(new WorkRow(nullptr, nullptr));
        made->packed_ = std::make_unique<WorkRow::Packed>(std::move(packed));
        made->lines_ = row.lines_;
        line = made;
        bucket.push_back({tag, line});
    }
    WorkRow r{line, nullptr};
    r.own_ = std::move(own);
    r.lines_ = line->lines_;
    return r;
}

void LineSharing::set(WorkRow& row, W c, const platform::Value& v)
{
    if (row.full_ || WorkRow::ownColumn(c)) {
        row.set(c, v);
        return;
    }
    if (row.line_->at(c) == v)
        return;
    Variants& vs = variants_[row.line_.get()];
    if (!vs.line)
        vs.line = row.line_;
    for (const Variants::Variant& x : vs.of)
        if (x.column == c && x.value == v) {
            row.line_ = x.line;
            return;
        }
    auto copy = std::make_shared<WorkRow>(*row.line_);
    (*copy)[c] = v;
    vs.of.push_back({c, v, copy});
    row.line_ = std::move(copy);
}

QStringList nameList(std::initializer_list<const char16_t*> names)
{
    QStringList r;
    for (const char16_t* n : names)
        r << QString::fromUtf16(n);
    return r;
}

QString extraColumn(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + platform::textfold::toFullWidth(QString::number(n));
}

} // namespace summaries
