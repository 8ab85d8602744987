#include "platform/report/csv.h"

#include "platform/cp932.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <unistd.h>
#endif

namespace {

// The text a CSV file gathers before it is handed to the file.
constexpr qsizetype kPassOnBytes = 128 * 1024;

} // namespace

namespace platform::report {

CsvWriter::CsvWriter() = default;
CsvWriter::~CsvWriter() = default;
CsvWriter::CsvWriter(CsvWriter&&) noexcept = default;
CsvWriter& CsvWriter::operator=(CsvWriter&&) noexcept = default;

void CsvWriter::initialize()
{
    items_.clear();
    places_.clear();
    starts_.clear();
    body_.clear();
}

void CsvWriter::addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix,
                        const QString& suffix)
{
    if (!control.isEmpty() && section.isEmpty())
        throw std::invalid_argument("CSV item without a section");
    items_.push_back(Item{row, col, prefix, suffix, section, control, QString(), Trim::Blanks});
    places_.emplace_back(-1, -1);
    starts_.clear();
    ++col;
}

void CsvWriter::addItem(int row, int& col, const QString& section, const QString& control, const QString& prefix,
                        const QString& suffix, const QString& extra, Trim trim)
{
    addItem(row, col, section, control, prefix, suffix);
    items_.back().extra = extra;
    items_.back().trim = trim;
}

bool CsvWriter::open(const QString& path)
{
    // The temporary file the text goes to; a file that cannot be made fails
    // the open, before any line is built. Without a close it is discarded.
    auto out = std::make_unique<QSaveFile>(path);
    if (!out->open(QIODevice::WriteOnly))
        return false;
    out_ = std::move(out);
    passed_ = 0;
    passFailed_ = false;
    file_ = path;
    body_.clear();
    return true;
}

void CsvWriter::passOn()
{
    if (!out_ || body_.size() < kPassOnBytes)
        return;
    if (passFailed_ || out_->write(body_) != body_.size() || !out_->flush()) {
        passFailed_ = true; // close() tells it
    } else {
#ifdef Q_OS_LINUX
        // Its write-out to disk started now, not waited for.
        ::sync_file_range(out_->handle(), passed_, body_.size(), SYNC_FILE_RANGE_WRITE);
#endif
        passed_ += body_.size();
    }
    body_.truncate(0);
}

QString CsvWriter::cellText(const Item& item, const Layout& layout)
{
    QString shown;
    if (!item.control.isEmpty()) {
        const Control& c = layout.control(item.control);
        if (!c.visible)
            return {};
        shown = c.text;
    }
    if (item.trim != Trim::Blanks) {
        // Half-width blanks only.
        auto right = [](QString s) {
            qsizetype e = s.size();
            while (e > 0 && s[e - 1] == QLatin1Char(' '))
                --e;
            s.truncate(e);
            return s;
        };
        const bool deblank = item.trim == Trim::Right;
        QString out = item.prefix + (deblank ? right(shown) : shown);
        if (!item.extra.isEmpty()) {
            QString extra = layout.control(item.extra).text;
            qsizetype b = 0;
            while (b < extra.size() && extra[b] == QLatin1Char(' '))
                ++b;
            out += right(extra.mid(b));
        }
        out += item.suffix;
        return deblank ? right(out) : out;
    }
    auto trim = [](const QString& s) {
        qsizetype b = 0, e = s.size();
        while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QChar(0x3000)))
            ++b;
        while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QChar(0x3000)))
            --e;
        return b == 0 && e == s.size() ? s : s.mid(b, e - b);
    };
    if (item.prefix.isEmpty() && item.suffix.isEmpty())
        return trim(shown);
    return trim(item.prefix) + trim(shown) + trim(item.suffix);
}

namespace {

// A cell as the file holds it: in double quotes, a double quote inside it doubled.
void appendQuoted(QByteArray& line, QStringView text)
{
    if (text.isEmpty()) {
        line.append("\"\"", 2); // most cells of a wide matrix are empty
        return;
    }
    line += '"';
    if (text.contains(QLatin1Char('"'))) {
        QString t = text.toString();
        t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cp932::encodeAppend(t, line);
    } else {
        cp932::encodeAppend(text, line);
    }
    line += '"';
}

// The text without its leading and trailing blanks (half and full width).
Q_ALWAYS_INLINE QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QChar(0x3000)))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QChar(0x3000)))
        --e;
    return s.sliced(b, e - b);
}

// A cell text with a double quote, a carriage return or a character past
// ASCII written at `p` (writeQuoted's other cases), without its quotes.
char* writeEncoded(char* p, QStringView text, bool special)
{
    if (!special)
        return p + cp932::encodeWithin(text, p, 2 * text.size());
    // A quote or a carriage return: the cell's own quoting rule, the
    // carriage return left out.
    QByteArray quoted;
    appendQuoted(quoted, text);
    quoted.replace("\r", "");
    return std::copy(quoted.cbegin() + 1, quoted.cend() - 1, p);
}

// The bytes of a bound cell written at `p`, which has room for two quotes
// and two bytes a character: the text in double quotes, a double quote
// inside doubled and a carriage return left out (as finished() leaves it
// out of a built line). The end of what was written. Inline: it runs for
// every cell.
Q_ALWAYS_INLINE char* writeQuoted(char* p, QStringView text)
{
    *p++ = '"';
    // Most cells are empty or short ASCII texts: copied as they stand in
    // one pass, which stops at the first character that is not plain; the
    // cell is then written again from its start by writeEncoded. The pass
    // takes eight characters, then four, at a time where it can, and the
    // rest one by one.
    char* q = p;
    const char16_t* c = text.utf16();
    const char16_t* const end = c + text.size();
    bool plain = true;
#if defined(__SSE2__)
    const auto plainLanes = [](__m128i v) {
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(qint16(0xFF80))), _mm_setzero_si128());
        const __m128i special = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')), _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
        return _mm_movemask_epi8(_mm_andnot_si128(special, ascii));
    };
    for (; plain && end - c >= 8; c += 8, q += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        plain = plainLanes(v) == 0xFFFF;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(q), _mm_packus_epi16(v, v));
    }
    if (plain && end - c >= 4) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
        plain = (plainLanes(v) & 0xFF) == 0xFF;
        const int four = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
        std::memcpy(q, &four, 4);
        c += 4, q += 4;
    }
#endif
    for (; plain && c != end; ++c) {
        const char16_t u = *c;
        plain = u < 0x80 && u != u'"' && u != u'\r';
        *q++ = char(u);
    }
    if (!plain) {
        // A quote or a carriage return anywhere in the cell (one pass over
        // it: a cell past ASCII is mostly a name without either).
        bool special = false;
        for (const char16_t* u = text.utf16(); !special && u != end; ++u)
            special = *u == u'"' || *u == u'\r';
        q = writeEncoded(p, text, special);
    }
    *q++ = '"';
    return q;
}

// The text of item i of a bound section: its slot's text trimmed, or its fixed text.
// (i counted from the section's first item). Inline: it runs for every cell.
Q_ALWAYS_INLINE QStringView boundText(const CsvWriter::Bound& bound, size_t i, const QStringView* texts)
{
    const int slot = bound.slotOf[i];
    if (slot < 0)
        return QStringView(bound.fixed[i]);
    QStringView text = texts[slot];
    switch (bound.trims[i]) {
    case CsvWriter::Trim::Blanks: return trimmedBlanks(text);
    case CsvWriter::Trim::Right:
        while (!text.isEmpty() && text.back() == QLatin1Char(' '))
            text.chop(1);
        return text;
    case CsvWriter::Trim::Keep: return text;
    }
    return text;
}

// A built line as it is written: every carriage return removed (a line feed
// inside a cell stays).
QByteArray finished(QByteArray line)
{
    if (line.contains('\r'))
        line.replace('\r', QByteArray());
    return line;
}

// At most `count` fields of `line` from field `from` on (counted from 1),
// fields separated by the commas outside double quotes (every double quote
// switches between outside and inside). `taken` gets the fields taken,
// `ended` whether the slice reached the end of the line.
QByteArrayView slice(QByteArrayView line, int from, int count, int& taken, bool& ended)
{
    qsizetype at = 0;
    bool inside = false;
    for (int commas = 0; commas < from - 1; ++at) {
        if (at >= line.size())
            break;
        if (line[at] == '"')
            inside = !inside;
        else if (line[at] == ',' && !inside)
            ++commas;
    }
    taken = 0;
    ended = true;
    if (at >= line.size())
        return {};
    qsizetype end = at;
    int commas = 0;
    for (; end < line.size(); ++end) {
        if (line[end] == '"')
            inside = !inside;
        else if (line[end] == ',' && !inside && ++commas == count && count > 0)
            break;
    }
    if (end < line.size()) {
        taken = count;
        ended = false;
    } else {
        taken = commas + 1;
    }
    return line.sliced(at, end - at);
}

// Nothing but spaces, commas and double quotes, half or full width. The
// bytes before the first of a double-byte character are characters of
// their own, so a line is decoded only when none of those is telling.
bool blankText(QByteArrayView line)
{
    for (const char ch : line) {
        if (uchar(ch) >= 0x80)
            break;
        if (ch != ' ' && ch != ',' && ch != '"')
            return false;
    }
    for (const QChar c : cp932::decode(line))
        if (c != QLatin1Char(' ') && c != QLatin1Char(',') && c != QLatin1Char('"') && c != QChar(0x3000) &&
            c != QChar(0xFF0C) && c != QChar(0xFF02))
            return false;
    return true;
}

bool inRange(int j, int from, int to) { return from != 0 && j >= from && (to == 0 || j <= to); }

// The number of fields of a built line (0 for an empty one).
int fieldCount(const QByteArray& line)
{
    if (line.isEmpty())
        return 0;
    int n = 1;
    bool inside = false;
    for (char c : line) {
        if (c == '"')
            inside = !inside;
        else if (c == ',' && !inside)
            ++n;
    }
    return n;
}

QByteArray emptyCells(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += i == 0 ? QByteArray("\"\"") : QByteArray(",\"\"");
    return out;
}

} // namespace

const Control* CsvWriter::controlOf(size_t i, const Layout& layout) const
{
    const QString& name = items_[i].control;
    auto& [section, control] = places_[i];
    if (section >= 0 && size_t(section) < layout.sections.size()) {
        const auto& controls = layout.sections[size_t(section)].controls;
        // The control found before, when it still bears the name (its
        // characters compared in place: this runs for every cell).
        if (control >= 0 && size_t(control) < controls.size()) {
            const QString& found = controls[size_t(control)].name;
            if (found.size() == name.size() &&
                std::memcmp(found.constData(), name.constData(), size_t(name.size()) * sizeof(QChar)) == 0)
                return &controls[size_t(control)];
        }
    }
    const Control* c = &layout.control(name);
    for (size_t s = 0; s < layout.sections.size(); ++s) {
        const auto& controls = layout.sections[s].controls;
        if (!controls.empty() && c >= controls.data() && c < controls.data() + controls.size()) {
            section = int(s);
            control = int(c - controls.data());
            break;
        }
    }
    return c;
}

void CsvWriter::appendCell(QByteArray& line, size_t i, const Layout& layout) const
{
    const Item& item = items_[i];
    if (!item.prefix.isEmpty() || !item.suffix.isEmpty() || !item.extra.isEmpty()) {
        appendQuoted(line, cellText(item, layout));
        return;
    }
    if (item.control.isEmpty()) {
        appendQuoted(line, QStringView());
        return;
    }
    // A control's text alone: cellText's result, read in place.
    const Control* c = controlOf(i, layout);
    if (!c->visible) {
        appendQuoted(line, QStringView());
        return;
    }
    QStringView text = c->text;
    if (item.trim == Trim::Blanks) {
        text = trimmedBlanks(text);
    } else if (item.trim == Trim::Right) {
        while (!text.isEmpty() && text.back() == QLatin1Char(' '))
            text.chop(1);
    }
    appendQuoted(line, text);
}

size_t CsvWriter::sectionStart(const QString& section) const
{
    for (const auto& [name, at] : starts_)
        if (name == section)
            return at;
    size_t i = 0;
    while (i < items_.size() && items_[i].section != section)
        ++i;
    starts_.emplace_back(section, i);
    return i;
}

bool CsvWriter::put(const QString& section, const Layout& layout)
{
    // Each row is built in one reused line and appended to the file's text
    // with its line end, without a buffer of its own.
    size_t i = sectionStart(section);
    const bool found = i < items_.size();
    while (i < items_.size() && items_[i].section == section) {
        const int row = items_[i].row;
        line_.truncate(0);
        for (; i < items_.size() && items_[i].section == section && items_[i].row == row; ++i) {
            if (items_[i].col == 1)
                line_.truncate(0);
            else
                line_ += ',';
            appendCell(line_, i, layout);
        }
        endLine();
    }
    passOn();
    return found;
}

void CsvWriter::endLine()
{
    body_ += finished(line_); // shares line_ unless it holds a carriage return
    body_ += "\r\n";
}

CsvWriter::Bound CsvWriter::bind(const QString& section, const QStringList& controls) const
{
    Bound b;
    b.section = section;
    b.start = sectionStart(section);
    for (size_t i = b.start; i < items_.size() && items_[i].section == section; ++i) {
        const Item& item = items_[i];
        const int slot = item.control.isEmpty() ? -1 : int(controls.indexOf(item.control));
        if (!item.control.isEmpty() && slot < 0)
            throw std::invalid_argument(("CSV section " + section + " names a control not bound: " + item.control).toStdString());
        const bool affixed = !item.prefix.isEmpty() || !item.suffix.isEmpty();
        if (!item.extra.isEmpty() || (affixed && slot >= 0) || (slot < 0 && item.trim != Trim::Blanks))
            throw std::invalid_argument(("CSV section " + section + " has a cell that is not a plain text").toStdString());
        b.slotOf.push_back(slot);
        b.trims.push_back(item.trim);
        b.blanksTrimmed = b.blanksTrimmed && item.trim == Trim::Blanks;
        b.places.push_back({item.row, item.col});
        // A fixed cell's text as cellText() gives it.
        b.fixed.push_back(slot < 0 && affixed ? cellText(item, Layout()) : QString());
    }
    for (size_t i = 0; i < b.places.size();) {
        const int row = b.places[i].row;
        Bound::Line line{i, i, {}, {}, {}, false};
        bool leadingComma = true;
        for (; i < b.places.size() && b.places[i].row == row; ++i) {
            if (b.places[i].col == 1) { // a cell of column 1 starts the line afresh
                line.first = i;
                leadingComma = false;
            }
        }
        line.end = i;
        qsizetype room = 2; // the line end
        for (size_t k = line.first; k < line.end; ++k)
            room += 3 + 2 * b.fixed[k].size(); // a comma, two quotes, a fixed text
        line.blank.resize(room);
        char* p = line.blank.data();
        for (size_t k = line.first; k < line.end; ++k) {
            if (k > line.first || leadingComma)
                *p++ = ',';
            line.cellAt.push_back(p - line.blank.constData());
            p = writeQuoted(p, b.slotOf[k] < 0 ? QStringView(b.fixed[k]) : QStringView());
        }
        *p++ = '\r';
        *p++ = '\n';
        line.blank.truncate(p - line.blank.constData());
        line.itemOfSlot.assign(size_t(controls.size()), -1);
        for (size_t k = line.first; k < line.end; ++k)
            if (const int slot = b.slotOf[k]; slot >= 0) {
                int& item = line.itemOfSlot[size_t(slot)];
                line.slotTwice = line.slotTwice || item >= 0;
                if (item < 0)
                    item = int(k - line.first);
            }
        b.lines.push_back(std::move(line));
    }
    return b;
}

qsizetype CsvWriter::rowRoom(const Bound& bound, size_t i, const QStringView* texts) const
{
    const size_t end = bound.slotOf.size();
    const int row = bound.places[i].row;
    qsizetype room = 0;
    for (size_t k = i; k < end && bound.places[k].row == row; ++k) {
        const int slot = bound.slotOf[k];
        room += 3 + 2 * (slot < 0 ? bound.fixed[k].size() : texts[slot].size());
    }
    return room;
}

void CsvWriter::put(const Bound& bound, const QStringView* texts)
{
    // The lines are written straight into the file's text: room for the
    // longest form of a line is made once (a comma, two quotes and two
    // bytes a character per cell, a doubled quote two bytes too, and the
    // line end) and the text cut to what was written. A carriage return
    // inside a cell is left out as it is written, as endLine() removes it;
    // a double quote inside is doubled.
    // Items counted from the section's first (the bound section's lines,
    // slots and fixed texts).
    // The line is copied from its blank form (every bound cell "", the
    // fixed texts and the line end in place), each cell with a text written
    // in place of its "": an empty cell, most of a wide line's, costs no
    // step of its own.
    for (const Bound::Line& line : bound.lines) {
        qsizetype room = line.blank.size();
        for (size_t k = line.first; k < line.end; ++k)
            if (const int slot = bound.slotOf[k]; slot >= 0)
                room += 2 * texts[slot].size();
        const qsizetype at = body_.size();
        if (body_.capacity() < at + room)
            body_.reserve(std::max(at + room, 2 * body_.capacity()));
        body_.resize(at + room);
        char* p = body_.data() + at;
        const char* const blank = line.blank.constData();
        qsizetype from = 0; // the blank line copied up to here
        for (size_t k = line.first; k < line.end; ++k) {
            if (bound.slotOf[k] < 0)
                continue;
            const QStringView text = boundText(bound, k, texts);
            if (text.isEmpty())
                continue;
            const qsizetype cellAt = line.cellAt[k - line.first];
            p = copySegment(p, blank + from, cellAt - from);
            p = writeQuoted(p, text);
            from = cellAt + 2;
        }
        p = copySegment(p, blank + from, line.blank.size() - from);
        body_.truncate(p - body_.constData());
    }
    passOn();
}

void CsvWriter::quoteCell(QStringView text, QByteArray& out)
{
    const QStringView t = trimmedBlanks(text);
    out.resize(2 + 2 * t.size()); // two quotes and two bytes a character, as put() makes room
    char* const start = out.data();
    out.truncate(writeQuoted(start, t) - start);
}

void CsvWriter::putQuoted(const Bound& bound, std::span<const QuotedCell> filled)
{
    if (!bound.blanksTrimmed)
        throw std::logic_error("CsvWriter::putQuoted: a section whose cells are not trimmed of blanks");
    // Each line is copied from its blank form with the given cells put in
    // place of their "" in the order of their items: the room a line takes
    // is known exactly before it is written.
    for (const Bound::Line& line : bound.lines) {
        filled_.clear();
        qsizetype room = line.blank.size();
        bool ordered = true;
        const auto add = [&](int item, QByteArrayView bytes) {
            ordered = ordered && (filled_.empty() || filled_.back().first < item);
            filled_.emplace_back(item, bytes);
            room += bytes.size() - 2;
        };
        for (const QuotedCell& c : filled) {
            if (c.slot < 0 || size_t(c.slot) >= line.itemOfSlot.size() || line.itemOfSlot[size_t(c.slot)] < 0)
                continue; // a slot without a cell on this line
            if (!line.slotTwice) {
                add(line.itemOfSlot[size_t(c.slot)], c.bytes);
                continue;
            }
            for (size_t k = line.first; k < line.end; ++k)
                if (bound.slotOf[k] == c.slot)
                    add(int(k - line.first), c.bytes);
        }
        if (!ordered)
            std::stable_sort(filled_.begin(), filled_.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        const qsizetype at = body_.size();
        if (body_.capacity() < at + room)
            body_.reserve(std::max(at + room, 2 * body_.capacity()));
        body_.resize(at + room);
        char* p = body_.data() + at;
        const char* const blank = line.blank.constData();
        qsizetype from = 0; // the blank line copied up to here
        for (const auto& [item, bytes] : filled_) {
            const qsizetype cellAt = line.cellAt[size_t(item)];
            if (cellAt < from)
                continue; // a slot given twice: its first cell stands
            p = CsvWriter::copySegment(p, blank + from, cellAt - from);
            p = CsvWriter::copySegment(p, bytes.data(), bytes.size());
            from = cellAt + 2;
        }
        p = CsvWriter::copySegment(p, blank + from, line.blank.size() - from);
        if (p != body_.constData() + body_.size()) // a slot given twice: cut to what was written
            body_.truncate(p - body_.constData());
    }
    passOn();
}

CsvWriter::LineOut CsvWriter::openLines(const Bound& bound, qsizetype lines, qsizetype room)
{
    if (!bound.inPlace() || !bound.blanksTrimmed || lines < 0 || room < 0)
        throw std::logic_error("CsvWriter::openLines: a section of one line, each slot in one cell");
    const Bound::Line& line = bound.lines.front();
    const qsizetype at = body_.size();
    const qsizetype most = lines * line.blank.size() + room;
    if (body_.capacity() < at + most)
        body_.reserve(std::max(at + most, 2 * body_.capacity()));
    body_.resize(at + most);
    return LineOut(line, body_.data() + at, lines, room);
}

void CsvWriter::LineOut::misplaced()
{
    throw std::logic_error("CsvWriter::LineOut: a cell not on the line, out of its order or past its room, or a line past its count");
}

void CsvWriter::LineOut::text(int slot, QStringView text)
{
    const QStringView t = trimmedBlanks(text);
    if (t.isEmpty())
        return; // the blank line's ""
    char* p = toCell(slot, 2 + 2 * t.size());
    p_ = writeQuoted(p, t);
}

void CsvWriter::closeLines(const LineOut& out)
{
    body_.resize(out.ended_ - body_.constData());
    passOn();
}

void CsvWriter::setTitleInfo(int splitCount, int firstSideTitleFrom, int firstSideTitleTo, int otherSideTitleFrom,
                             int otherSideTitleTo)
{
    split_ = splitCount;
    title1From_ = firstSideTitleFrom, title1To_ = firstSideTitleTo;
    titleNFrom_ = otherSideTitleFrom, titleNTo_ = otherSideTitleTo;
}

void CsvWriter::openSide(int side)
{
    if (side == 1) {
        titles_.clear();
        sides_.clear();
    }
    sides_.emplace_back();
}

bool CsvWriter::putSide(const QString& section, int side, const Layout& layout)
{
    const size_t start = sectionStart(section);
    size_t end = start;
    while (end < items_.size() && items_[end].section == section)
        ++end;
    collectSide(start, end, side, [&](QByteArray& line, size_t i) { appendCell(line, i, layout); });
    return start < items_.size();
}

void CsvWriter::putSide(const Bound& bound, int side, const QStringView* texts)
{
    // The rows as collectSide() builds them, each cell written in place
    // into the title and data buffers sized once a row (as put() writes a
    // bound line).
    if (sides_.empty())
        openSide(side);
    const int from = side == 1 ? title1From_ : titleNFrom_;
    const int to = side == 1 ? title1To_ : titleNTo_;
    size_t i = 0; // as in put()
    const size_t end = bound.slotOf.size();
    while (i < end) {
        const int row = bound.places[i].row;
        const qsizetype room = rowRoom(bound, i, texts);
        sideTitle_.resize(room);
        sideData_.resize(room);
        char* const titleStart = sideTitle_.data();
        char* const dataStart = sideData_.data();
        char *title = titleStart, *data = dataStart;
        for (; i < end && bound.places[i].row == row; ++i) {
            const int col = bound.places[i].col;
            const bool isTitle = col >= from && col <= to;
            char*& p = isTitle ? title : data;
            if (col == (isTitle ? from : to + 1))
                p = isTitle ? titleStart : dataStart;
            else
                *p++ = ',';
            p = writeQuoted(p, boundText(bound, i, texts));
        }
        // The row titles come from side 1 alone.
        if (side == 1)
            titles_.emplace_back(titleStart, title - titleStart);
        sides_.back().emplace_back(dataStart, data - dataStart);
    }
}

void CsvWriter::collectSide(size_t i, size_t end, int side, const std::function<void(QByteArray&, size_t)>& cell)
{
    if (sides_.empty())
        openSide(side);
    const int from = side == 1 ? title1From_ : titleNFrom_;
    const int to = side == 1 ? title1To_ : titleNTo_;
    while (i < end) {
        const int row = items_[i].row;
        // The row is built in two reused buffers and kept as exact copies.
        QByteArray& title = sideTitle_;
        QByteArray& data = sideData_;
        title.truncate(0);
        data.truncate(0);
        for (; i < end && items_[i].row == row; ++i) {
            const int col = items_[i].col;
            const bool isTitle = col >= from && col <= to;
            QByteArray& line = isTitle ? title : data;
            if (col == (isTitle ? from : to + 1))
                line.truncate(0);
            else
                line += ',';
            cell(line, i);
        }
        // The row titles come from side 1 alone.
        if (side == 1)
            titles_.push_back(finished(QByteArray(title.constData(), title.size())));
        sides_.back().push_back(finished(QByteArray(data.constData(), data.size())));
    }
}

namespace {

#ifdef Q_OS_UNIX
// `fd` closed by the one thread that closes replaced files, made with the
// first and kept for the program's life: a thread started for every write
// cost more than the close it took away on a file system that frees pages
// at once. Where no thread can be had, closed here.
void closeAside(int fd)
{
    struct Closer {
        std::mutex m;
        std::condition_variable cv;
        std::vector<int> fds;
    };
    Closer* closer = nullptr;
    try {
        static Closer* const made = [] {
            auto* c = new Closer; // never freed: its thread outlives the program's statics
            std::thread([c] {
                std::unique_lock lock(c->m);
                for (;;) {
                    c->cv.wait(lock, [c] { return !c->fds.empty(); });
                    std::vector<int> fds;
                    fds.swap(c->fds);
                    lock.unlock();
                    for (const int f : fds)
                        ::close(f);
                    lock.lock();
                }
            }).detach();
            return c;
        }();
        closer = made;
        const std::lock_guard hold(closer->m);
        closer->fds.push_back(fd);
    } catch (const std::exception&) {
        ::close(fd);
        return;
    }
    closer->cv.notify_one();
}
#endif

// The file a durable write replaces, held open across the rename so that
// the rename only relinks the name: freeing the replaced file's blocks
// (a millisecond or more for a few hundred kilobytes on a disk that
// discards) happens when the last descriptor closes, which the closing
// thread (closeAside) does after the new file is in place. Nothing is held
// where the path names no file.
class ReplacedFile {
public:
    explicit ReplacedFile(const QString& path)
    {
#ifdef Q_OS_UNIX
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
#else
        Q_UNUSED(path);
#endif
    }
    ~ReplacedFile()
    {
#ifdef Q_OS_UNIX
        if (fd_ < 0)
            return;
        closeAside(fd_);
#endif
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
    int fd_ = -1;
};

// The rest of a file's text written to its open temporary file, which is
// then made durable (synced) and renamed over `path`.
bool commitDurably(QSaveFile& f, const QString& path, const QByteArray& rest)
{
    if (f.write(rest) != rest.size())
        return false;
    const ReplacedFile replaced(path);
    return f.commit();
}

// `text` written to `path` durably.
bool writeDurably(const QString& path, const QByteArray& text)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && commitDurably(f, path, text);
}

} // namespace

bool CsvWriter::writeText(const QString& path, const QByteArray& text) { return writeDurably(path, text); }

QString CsvWriter::nameWithSuffix(const QString& path, const QString& suffix)
{
    if (suffix.isEmpty())
        return path;
    return path.left(path.size() - 4) + QLatin1Char('_') + suffix + path.right(4);
}

QByteArray CsvWriter::encodeLine(const QStringList& cells)
{
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += ',';
        appendQuoted(line, cells[i]);
    }
    return finished(std::move(line)) + "\r\n";
}

QByteArray CsvWriter::encodeFields(const std::vector<std::optional<QString>>& fields)
{
    QByteArray line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        if (fields[i])
            appendQuoted(line, *fields[i]);
    }
    return finished(std::move(line)) + "\r\n";
}

bool CsvWriter::makeWide(const QString& path)
{
    // The join: each row's data line of side 1, then a comma and the row's
    // data line of every further side that has one.
    if (sides_.empty())
        sides_.emplace_back();
    // The tolerant join is made whole; the strict one row by row as it is
    // written, in one reused buffer.
    std::vector<QByteArray> joined;
    if (tolerant_) {
        size_t rows = titles_.size();
        for (const auto& side : sides_)
            rows = std::max(rows, side.size());
        const QByteArray noTitle = emptyCells(titles_.empty() ? 0 : fieldCount(titles_.front()));
        titles_.resize(rows, noTitle);
        joined.assign(rows, QByteArray());
        for (size_t k = 0; k < sides_.size(); ++k) {
            const QByteArray pad = emptyCells(sides_[k].empty() ? 0 : fieldCount(sides_[k].front()));
            for (size_t r = 0; r < rows; ++r) {
                const QByteArray& line = r < sides_[k].size() ? sides_[k][r] : pad;
                if (k == 0)
                    joined[r] = line;
                else if (!line.isEmpty())
                    joined[r] += ',' + line;
            }
        }
    } else {
        for (size_t k = 1; k < sides_.size(); ++k)
            if (sides_[k].size() < sides_.front().size())
                return false;
    }
    QByteArray joinedRow;
    const auto dataOf = [&](size_t r) -> QByteArrayView {
        if (tolerant_)
            return r < joined.size() ? QByteArrayView(joined[r]) : QByteArrayView();
        if (r >= sides_.front().size())
            return {};
        if (sides_.size() == 1)
            return sides_.front()[r];
        joinedRow.truncate(0);
        joinedRow += sides_.front()[r];
        for (size_t k = 1; k < sides_.size(); ++k)
            if (!sides_[k][r].isEmpty()) {
                joinedRow += ',';
                joinedRow += sides_[k][r];
            }
        return joinedRow;
    };
    // The write-out: each file holds every row's titles, a comma and the
    // row's next slice of data fields; the last row decides whether a
    // further file follows.
    qsizetype most = 0; // the longest a file's text can be
    for (size_t r = 0; r < titles_.size(); ++r) {
        most += titles_[r].size() + 3;
        if (tolerant_)
            most += r < joined.size() ? joined[r].size() : 0;
        else
            for (const auto& side : sides_)
                most += r < side.size() ? side[r].size() + 1 : 0;
    }
    int from = 1;
    for (int k = 1;; ++k) {
        QByteArray text; // the file's lines, each ended
        text.reserve(most);
        int taken = 0;
        bool ended = true;
        for (size_t r = 0; r < titles_.size(); ++r) {
            QByteArrayView data = dataOf(r);
            if (data.startsWith(','))
                data = data.sliced(1);
            // Without a split count the slice is the whole line.
            const QByteArrayView part = split_ > 0 ? slice(data, from, split_, taken, ended) : data;
            const int j = int(r) + 1;
            // Blank texts are looked for only in the rows a drop range covers.
            const bool titleRow = inRange(j, drop_.titleFrom, drop_.titleTo), qtyRow = inRange(j, drop_.qtyFrom, drop_.qtyTo);
            if ((titleRow || qtyRow) && blankText(part)) {
                const bool titleBlank = blankText(titles_[r]);
                if ((titleRow && titleBlank) || (qtyRow && !titleBlank))
                    continue;
            }
            text += titles_[r];
            text += ',';
            text.append(part);
            text += "\r\n";
        }
        const QString name = split_ > 0 ? nameWithSuffix(path, QString::number(k)) : path;
        if (!writeText(name, text))
            return false;
        if (ended)
            break;
        from += taken;
    }
    titles_.clear();
    sides_.clear();
    return true;
}

bool CsvWriter::close()
{
    if (!file_)
        return false;
    const bool ok = out_ && !passFailed_ && commitDurably(*out_, *file_, body_);
    out_.reset(); // a temporary file not committed is discarded
    file_.reset();
    body_.clear();
    return ok;
}

} // namespace platform::report
