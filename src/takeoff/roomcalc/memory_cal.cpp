/*
 * Evaluates a room's memory formulas, named by the letters G to Z, into the memory values of ctx.
 * Memory_Cal does this for the screen grid and Memory_CalRows for stored rows, which Heya_DataSet
 * reads together with their room. A first scan replaces room symbols by numbers; further scans
 * replace memory letters by other rows' results, until a pass replaces nothing. A text without
 * letters is checked by MemChk and computed by Script_Eval. A row's status is empty while it
 * waits, "1" when it has a value and otherwise a code, so the room values must be in ctx before
 * the first scan.
 */
#include "takeoff/roomcalc/memory_cal.h"

#include "takeoff/shape/heya_shape.h"

#include "common/code_text.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/func_kobai.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/heya_cal.h"
#include "takeoff/roomcalc/numtext.h"
#include "takeoff/roomcalc/siryo.h"

#include <cmath>
#include <limits>

namespace D9_Cal {

using takeoff::roomcalc::numericText;
using takeoff::roomcalc::roundHalfUp;
namespace mcol = finishlist::layout::mem;

// ------------------------------------------------------------ arithmetic

namespace {

// Bounds the recursion of both parsers, so that a long run of brackets or signs fails instead of
// using up the stack. The tests are "depth > 256", so the 258th nested bracket is the first one
// refused.
constexpr int kMaxDepth = 256;
// The largest magnitude a fixed-point value holds.
constexpr double kCurrencyMax = 922337203685477.5807;

// Recursive descent in the order expr, term, unary, factor, which gives * and / precedence over +
// and -. An object serves one evaluation, as position and flags are not reset. After a failure the
// loops stop and the number returned has no meaning. The text is not copied and must outlive the
// object.
class Arith {
public:
    explicit Arith(QStringView t) : t_(t) {}
    // Script evaluation: signs allowed, division by zero flagged.
    bool eval(double& out)
    {
        skip();
        out = expr(0);
        // Trailing blanks are fine, but other text left over makes the evaluation fail, for
        // example the bracket in "2)".
        skip();
        return !fail_ && pos_ == t_.size();
    }
    bool divZero() const { return divZero_; }

private:
    void skip() { while (pos_ < t_.size() && t_[pos_] == QLatin1Char(' ')) ++pos_; }
    // Returns a null character at the end of the text, which matches no operator or bracket, so
    // the callers need no end test.
    QChar peek() { skip(); return pos_ < t_.size() ? t_[pos_] : QChar(); }

    double expr(int depth)
    {
        // Working in a loop keeps the operators left-associative: "8-3-2" is (8-3)-2 = 3.
        double v = term(depth);
        for (QChar c = peek(); !fail_ && (c == QLatin1Char('+') || c == QLatin1Char('-')); c = peek()) {
            ++pos_;
            const double r = term(depth);
            v = c == QLatin1Char('+') ? v + r : v - r;
        }
        return v;
    }
    double term(int depth)
    {
        double v = unary(depth);
        for (QChar c = peek(); !fail_ && (c == QLatin1Char('*') || c == QLatin1Char('/')); c = peek()) {
            ++pos_;
            const double r = unary(depth);
            if (c == QLatin1Char('*')) {
                v *= r;
            } else if (r == 0) {
                // Both flags are set: fail_ stops the parsing, and divZero_ lets Script_Eval tell
                // this case from malformed text. What follows the division is no longer examined,
                // so "5/0)" also counts as a division by zero.
                divZero_ = true;
                fail_ = true;
            } else {
                v /= r;
            }
        }
        return v;
    }
    double unary(int depth)
    {
        const QChar c = peek();
        if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            // Signs recurse like brackets and use the same depth, so "2*-3" gives -6 and "--2"
            // gives 2.
            if (depth > kMaxDepth) { fail_ = true; return 0; }
            ++pos_;
            const double v = unary(depth + 1);
            return c == QLatin1Char('-') ? -v : v;
        }
        return factor(depth);
    }
    double factor(int depth)
    {
        const QChar c = peek();
        if (c == QLatin1Char('(')) {
            if (depth > kMaxDepth) { fail_ = true; return 0; }
            ++pos_;
            const double v = expr(depth + 1);
            if (peek() != QLatin1Char(')')) { fail_ = true; return 0; }
            ++pos_;
            return v;
        }
        // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 128
        // keeps the scan to ASCII.
        const qsizetype start = pos_;
        while (pos_ < t_.size() && (t_[pos_].isDigit() && t_[pos_].unicode() < 128)) ++pos_;
        if (pos_ < t_.size() && t_[pos_] == QLatin1Char('.')) {
            ++pos_;
            while (pos_ < t_.size() && t_[pos_].unicode() >= '0' && t_[pos_].unicode() <= '9') ++pos_;
        }
        // The scan lets "5." and ".5" through but refuses a lone point, and also a place where no
        // number starts.
        if (pos_ == start || (pos_ - start == 1 && t_[start] == QLatin1Char('.'))) { fail_ = true; return 0; }
        bool ok = false;
        const double v = t_.mid(start, pos_ - start).toDouble(&ok);
        if (!ok) fail_ = true;
        return v;
    }

    QStringView t_;
    qsizetype pos_ = 0;
    bool fail_ = false;
    bool divZero_ = false;
};

// The grammar check of the memory texts: no signs, at most six decimals, no
// letter right after a number; text after the expression is not examined.
class MemChk {
public:
    explicit MemChk(QStringView t) : t_(t) {}
    // ch_ holds one character of look-ahead and pos_ stands behind it, so next() has to run before
    // expr(). "2)" passes this check, because the bracket comes after a complete expression;
    // Script_Eval then gives it no value.
    bool malformed()
    {
        next();
        expr(0);
        next();
        return err_;
    }

private:
    // Differs from every character the grammar tests for, so at the end of the text each rule
    // stops or reports an error.
    static constexpr int kEnd = 258;
    void next()
    {
        while (pos_ < t_.size() && t_[pos_] == QLatin1Char(' ')) ++pos_;
        ch_ = pos_ < t_.size() ? t_[pos_++].unicode() : kEnd;
    }
    static bool isLetter(int c) { return (c >= 'A' && c <= 'Z') || c == '_' || c == '`' || (c >= 'a' && c <= 'z'); }
    void expr(int d)
    {
        term(d);
        while (!err_ && (ch_ == '+' || ch_ == '-')) { next(); term(d); }
    }
    void term(int d)
    {
        factor(d);
        // X counts as multiplication here, while Arith knows just the asterisk: "(2)X3" passes
        // this check but gets no value from Script_Eval.
        while (!err_ && (ch_ == '*' || ch_ == 'X' || ch_ == 'x' || ch_ == '/')) { next(); factor(d); }
    }
    void factor(int d)
    {
        if (ch_ == '(') {
            if (d > kMaxDepth) { err_ = true; return; }
            next();
            expr(d + 1);
            if (ch_ != ')') { err_ = true; return; }
            next();
        } else if (ch_ >= '0' && ch_ <= '9') {
            number();
        } else {
            err_ = true;
        }
    }
    void number()
    {
        // "1.234567" passes and a seventh decimal is refused. "1." passes too, but ".5" does not,
        // since factor() wants a digit first.
        bool point = false;
        int decimals = 0;
        // ch_ is the first digit; the following characters are read raw.
        for (;;) {
            if (pos_ >= t_.size()) { ch_ = kEnd; return; }
            const int c = t_[pos_].unicode();
            if (c >= '0' && c <= '9') {
                if (point && ++decimals > 6) { err_ = true; return; }
            } else if (c == '.') {
                if (point) { err_ = true; return; }
                point = true;
            } else {
                // Looks at the raw next character, so a letter directly behind a number is an
                // error, while one after a blank is left to the calling rule.
                if (isLetter(c)) { err_ = true; return; }
                next();
                return;
            }
            ++pos_;
        }
    }

    QStringView t_;
    qsizetype pos_ = 0;
    int ch_ = 0;
    bool err_ = false;
};

} // namespace

std::optional<Currency> Script_Eval(QStringView text)
{
    Arith a(text);
    double v = 0;
    // Division by zero yields the value 0, not a failure. Malformed text and, below, results
    // outside the fixed-point range yield no value.
    if (!a.eval(v))
        return a.divZero() ? std::optional<Currency>(Currency{}) : std::nullopt;
    if (!std::isfinite(v) || std::fabs(v) > kCurrencyMax)
        return std::nullopt;
    return Currency::fromDouble(v);
}

bool MemChk_Malformed(QStringView text)
{
    return MemChk(text).malformed();
}

Currency NULL_Num(const platform::Value& value)
{
    // Null, non-numeric text and numbers beyond the range all become 0. The range is tested before
    // the conversion to fixed point.
    if (value.isNumeric()) {
        const double d = value.toDouble();
        return std::isfinite(d) && std::fabs(d) <= kCurrencyMax ? Currency::fromDouble(d) : Currency{};
    }
    double d = 0;
    if (value.isText() && numericText(value.asText(), d) && std::fabs(d) <= kCurrencyMax)
        return Currency::fromDouble(d);
    return Currency{};
}

bool Chk_SikiEndKakko(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
    // True when exactly one non-blank character follows a closing bracket at the end: "(A+B)2" and
    // "(A+B)+" are caught, "(A+B)12" and "(A)*2" are not. A second closing bracket is allowed.
    return n >= 2 && text[n - 2] == QLatin1Char(')') && text[n - 1] != QLatin1Char(')');
}

bool Chk_SikiKakko(QStringView text)
{
    int open = 0, close = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('(')) {
            ++open;
        } else if (text[i] == QLatin1Char(')')) {
            ++close;
            qsizetype j = i + 1;
            while (j < text.size() && text[j] == QLatin1Char(' ')) ++j;
            // After a closing bracket the next non-blank character has to be an operator, "=" or
            // another closing bracket, so "(A)B" and "(A)(B)" are refused.
            if (j < text.size() && !QStringView(u"+-*Xx/=)").contains(text[j]))
                return true;
        }
    }
    // Compares the counts, not the nesting: ")+(" passes and is left to the grammar check.
    return open != close;
}

// ------------------------------------------------------------ scanning

namespace {

// What stood before the current character. Value is a symbol, replaced or kept. It is separate
// from Digit because a digit may follow a digit but not a symbol.
enum class Prev { Start, Digit, Value, Op };

struct Scan {
    // 0, or the code for the row's status: 2 no such memory symbol, 3 malformed text, 5 room
    // symbol of value 0, 6 letter after a symbol, 7 side of value 0, 8 lower-case letter beyond t.
    // With an error set, text is incomplete.
    int error = 0;
    bool unresolved = false;
    QString text;
};

bool isOpChar(QChar c) { return QStringView(u"()*+-./").contains(c); }

QString valueText(Currency v) { return v.toString(); }

// First pass: room symbols replaced, memory letters kept. `lowerAfterValue`
// is the code of a lower-case letter right after a value (screen 3, batch 6).
// A letter right after a digit is refused with code 3, as a digit right after
// a value is.
Scan scanFirst(const Context& ctx, QStringView f, int lowerAfterValue)
{
    Scan s;
    s.text.reserve(f.size() + 16);
    Prev prev = Prev::Start;
    for (QChar c : f) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z') {
            // Without this test the replaced texts would run together: "AB" with A = 1.5 and B = 2
            // would read 1.52.
            if (prev == Prev::Value) { s.error = 6; break; }
            if (prev == Prev::Digit) { s.error = 3; break; }
            Currency v;
            bool room = true;
            if (u <= u'F') v = ctx.Heya_Sunpo[u - u'A'];
            else if (u == u'S') v = ctx.Heya_Menseki[0];
            else if (u == u'L') v = ctx.Heya_Menseki[1];
            else if (u == u'M') v = ctx.Heya_Menseki[2];
            else if (u == u'N') v = ctx.Heya_Menseki[3];
            else room = false;
            if (room) {
                // A room symbol whose value is 0 is an error, even where a 0 would do no harm to
                // the result.
                if (v.scaled == 0) { s.error = 5; break; }
                s.text += valueText(v);
            } else {
                s.text += c;
                // G to Z apart from L, M, N and S stay as letters and wait for scanFurther.
                s.unresolved = true;
            }
            prev = Prev::Value;
        } else if (u >= u'a' && u <= u'z') {
            if (prev == Prev::Value) { s.error = lowerAfterValue; break; }
            if (prev == Prev::Digit) { s.error = 3; break; }
            // There are 20 sides, a to t. This test also keeps the index into Heya_Hen within its
            // bounds.
            if (u >= u'u') { s.error = 8; break; }
            const Currency v = ctx.Heya_Hen[u - u'a'];
            if (v.scaled == 0) { s.error = 7; break; }
            s.text += valueText(v);
            prev = Prev::Value;
        } else if (u >= u'0' && u <= u'9') {
            if (prev == Prev::Value) { s.error = 3; break; }
            s.text += c;
            prev = Prev::Digit;
        } else if (isOpChar(c)) {
            s.text += c;
            prev = Prev::Op;
        } else {
            // Blanks inside the formula end here too.
            s.error = 3;
            break;
        }
    }
    return s;
}

// Further passes: memory letters replaced through `lookup`, which answers
// 0 with the value text, 3 (referred value not numeric), 2 (no such symbol)
// or -1 (not evaluated yet: the letter stays).
Scan scanFurther(QStringView f, const std::function<int(QChar, QString&)>& lookup, bool& progress)
{
    Scan s;
    Prev prev = Prev::Start;
    for (QChar c : f) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            if (prev == Prev::Value) { s.error = 3; break; }
            s.text += c;
            prev = Prev::Digit;
        } else if (isOpChar(c)) {
            s.text += c;
            prev = Prev::Op;
        } else if (u >= u'A' && u <= u'Z' && !(u <= u'F' || u == u'L' || u == u'M' || u == u'S')) {
            // A to F, L, M, S and lower-case letters are refused as characters in this scan,
            // because the first one has already replaced them.
            if (prev == Prev::Value) { s.error = 6; break; }
            if (prev == Prev::Digit) { s.error = 3; break; }
            QString value;
            const int r = lookup(c, value);
            if (r > 0) { s.error = r; break; }
            if (r == 0) {
                s.text += value;
                // Set on a real replacement and not when a letter is kept; the callers repeat
                // their passes on this flag.
                progress = true;
            } else {
                s.text += c;
                s.unresolved = true;
            }
            prev = Prev::Value;
        } else {
            s.error = 3;
            break;
        }
    }
    return s;
}

bool isMemoryLetter(QStringView k) { return k.size() == 1 && k[0] >= QLatin1Char('G') && k[0] <= QLatin1Char('Z'); }

void resetMemory(Context& ctx, MemorySiki& siki)
{
    for (int i = 0; i < 20; ++i) {
        // Slot 0 belongs to G and slot 19 to Z. The second array holds the status: 0 marks a valid
        // value, so a letter without a row starts at 1 and can be told from a valid 0.
        ctx.Memory_Kei[0][i] = Currency{};
        ctx.Memory_Kei[1][i] = Currency::fromScaled(Currency::Scale);
        ctx.Memory_Kei[2][i] = Currency{};
        siki.text[i].clear();
    }
}

QString normaliseX(QString f, bool tatKigoInputX)
{
    // When X is not a symbol character it means multiplication and must be replaced before
    // scanning, where an upper-case X would be taken for a memory letter and a lower-case one
    // refused with 8.
    if (!tatKigoInputX) {
        f.replace(QLatin1Char('X'), QLatin1Char('*'));
        f.replace(QLatin1Char('x'), QLatin1Char('*'));
    }
    return f;
}

Currency statusCode(int code) { return Currency::fromScaled(std::int64_t(code) * Currency::Scale); }

} // namespace

// ------------------------------------------------------------ screen

void Heya_ScreenSet(Context& ctx, const RoomScreen& room)
{
    // A shape code outside 1 to 7 becomes a blank.
    ctx.Heya_KeijoType = room.shapeCode >= 1 && room.shapeCode <= 7 ? QChar(u'0' + room.shapeCode) : QLatin1Char(' ');
    const bool roof = ctx.Heya_KeijoType == QLatin1Char('6');
    for (int i = 0; i < 6; ++i) {
        double d = 0;
        if (!numericText(room.Txt[i], d) || std::fabs(d) > kCurrencyMax)
            d = 0;
        // The sixth box is in millimetres, the others are taken as they stand: "60" becomes 0.06.
        // For shape type 6 it is an input of the slope, so it stays unscaled.
        if (i == 5 && !roof)
            d /= 1000.0;
        ctx.Heya_Sunpo[i] = Currency::fromDouble(d);
    }
    if (roof) {
        // Both slope inputs are read before E is overwritten by the coefficient and F is zeroed.
        // From then on a formula naming F gets code 5.
        ctx.Heya_Sunpo[4] = Get_KobaiKeisu(ctx.Heya_Sunpo[4], ctx.Heya_Sunpo[5], room.kobaiKeta);
        ctx.Heya_Sunpo[5] = Currency{};
    }
    for (int i = 0; i < 4; ++i) {
        double d = 0;
        ctx.Heya_Menseki[i] = numericText(room.Lbl[i], d) && std::fabs(d) <= kCurrencyMax ? Currency::fromDouble(d) : Currency{};
    }
}

void Memory_Cal(Context& ctx, MemorySiki& siki, platform::GridModel& memory, const RoomScreen& room,
                const ShotExpander& shot, bool tatKigoInputX)
{
    resetMemory(ctx, siki);
    Heya_ScreenSet(ctx, room);
    // With a shot expander the sides in ctx are left as the caller set them.
    if (!shot)
        for (int i = 0; i < 20; ++i) ctx.Heya_Hen[i] = room.HenTbl[i];
    const int last = memory.lastDataRow();
    // Runs over all rows, not just the used ones. The empty status set here is what marks a row as
    // waiting.
    for (int r = 1; r <= memory.maxRows(); ++r) {
        memory.setText(mcol::Status, r, QString());
        memory.setText(mcol::Tochu, r, QString());
    }
    static const QString kError = QStringLiteral("エラー");
    auto fail = [&](int r, int code) {
        memory.setText(mcol::Status, r, QString::number(code));
        memory.setText(mcol::Kei, r, kError);
    };
    // Checks and evaluates a substituted text without symbols.
    auto finish = [&](int r, const Scan& s) {
        if (s.error) { fail(r, s.error); return; }
        // The partly replaced text is kept, so the next pass goes on from it and not from the
        // formula.
        memory.setText(mcol::Tochu, r, s.text);
        if (s.unresolved)
            return;
        // The check comes first because Script_Eval alone would accept signs and any number of
        // decimals.
        if (MemChk_Malformed(s.text)) { fail(r, 3); return; }
        const std::optional<Currency> v = Script_Eval(s.text);
        // The status stays empty, so a text that cannot be computed ends with code 4 in the
        // closing loop.
        if (!v)
            return;
        // The text written here is what other rows insert, so they work with the rounded value: G
        // = 10/3 becomes 3.33, and H = G*3 gives 9.99.
        if (v->scaled == 0)
            memory.setText(mcol::Kei, r, QStringLiteral("0"));
        else
            memory.setText(mcol::Kei, r, formatDecimals(roundHalfUp(*v, 2).toDouble(), 2));
        memory.setText(mcol::Status, r, QStringLiteral("1"));
    };
    auto expand = [&](const QString& f) {
        if (!shot)
            return f;
        QString out;
        // If the expansion fails, the formula goes on unexpanded and the scan decides about the
        // symbols left in it.
        return shot(f, out) ? out : f;
    };
    for (int r = 1; r <= last; ++r) {
        QString f = expand(memory.text(mcol::Siki, r).trimmed());
        // The grammar check takes no leading sign, so "-3+5" is read as "0-3+5" and gives 2.
        if (f.startsWith(QLatin1Char('+')) || f.startsWith(QLatin1Char('-')))
            f.prepend(QLatin1Char('0'));
        if (f.isEmpty()) {
            memory.setText(mcol::Status, r, QStringLiteral("0"));
            memory.setText(mcol::Kei, r, QString());
            continue;
        }
        finish(r, scanFirst(ctx, normaliseX(f, tatKigoInputX), 3));
    }
    auto lookup = [&](int self, QChar letter, QString& value) {
        bool found = false;
        for (int o = 1; o <= last; ++o) {
            // A row does not see itself: naming its own letter gives 2 unless another row has the
            // same one. Among rows sharing a letter, the first with status "1" supplies the value.
            if (o == self || memory.text(mcol::Kigo, o).trimmed() != QStringView(&letter, 1))
                continue;
            found = true;
            if (memory.text(mcol::Status, o) == QLatin1String("1")) {
                double d = 0;
                value = memory.text(mcol::Kei, o);
                return numericText(value, d) ? 0 : 3;
            }
        }
        // The letter exists but has no value yet, so it stays for a later pass; if its row has
        // failed, this row waits to the end and gets code 4.
        return found ? -1 : 2;
    };
    // Repeating the passes lets a formula name rows further down. Rows that name each other in a
    // circle bring no replacement, so the loop ends and leaves them without a status.
    for (bool progress = true; progress;) {
        progress = false;
        for (int r = 1; r <= last; ++r) {
            if (!memory.text(mcol::Status, r).isEmpty())
                continue;
            const QString t = expand(memory.text(mcol::Tochu, r));
            if (t.isEmpty()) {
                memory.setText(mcol::Status, r, QStringLiteral("0"));
                continue;
            }
            finish(r, scanFurther(t, [&](QChar c, QString& v) { return lookup(r, c, v); }, progress));
        }
    }
    // Moves the results into ctx by letter. When several rows share a letter, the last one decides
    // its slot.
    for (int r = 1; r <= last; ++r) {
        const QString k = memory.text(mcol::Kigo, r).trimmed();
        if (k.isEmpty())
            continue;
        if (!isMemoryLetter(k)) {
            memory.setText(mcol::Kei, r, kError);
            // A longer name such as "G1" also invalidates the slot of its first letter, with code
            // 11, even if an earlier row had filled it.
            if (k[0] >= QLatin1Char('G') && k[0] <= QLatin1Char('Z')) {
                ctx.Memory_Kei[0][k[0].unicode() - u'G'] = Currency{};
                ctx.Memory_Kei[1][k[0].unicode() - u'G'] = statusCode(11);
            }
            continue;
        }
        const int slot = k[0].unicode() - u'G';
        // L, M, N and S already name room values and X can be the multiplication mark, so they
        // cannot hold a memory value. The row's own result in the grid is left as it is.
        if (QStringView(u"LMNSX").contains(k[0])) {
            ctx.Memory_Kei[0][slot] = Currency{};
            ctx.Memory_Kei[1][slot] = statusCode(10);
            continue;
        }
        const QString st = memory.text(mcol::Status, r);
        double d = 0;
        if (st == QLatin1String("1")) {
            if (numericText(memory.text(mcol::Kei, r), d)) {
                ctx.Memory_Kei[0][slot] = Currency::fromDouble(d);
                ctx.Memory_Kei[1][slot] = Currency{};
                siki.text[slot] = memory.text(mcol::Siki, r).trimmed();
            } else {
                ctx.Memory_Kei[0][slot] = Currency{};
                ctx.Memory_Kei[1][slot] = statusCode(3);
                memory.setText(mcol::Kei, r, kError);
            }
            continue;
        }
        // Codes above 0 are passed on. An empty status (still waiting or not computable) and "0"
        // (no formula) both become 4.
        const int code = numericText(st, d) && d > 0 ? int(d) : 4;
        ctx.Memory_Kei[0][slot] = Currency{};
        ctx.Memory_Kei[1][slot] = statusCode(code);
        memory.setText(mcol::Kei, r, kError);
    }
}

// ------------------------------------------------------------ batch

void Memory_CalRows(Context& ctx, MemorySiki& siki, const std::vector<MemoryRow>& rows, const ShotExpander& shot,
                    bool tatKigoInputX)
{
    struct Entry { QString kigo, siki, value, tochu, status; };
    std::vector<Entry> e;
    e.reserve(rows.size());
    // The stored total is the starting value and remains if the entry is never evaluated; errors
    // replace it by "0".
    for (const MemoryRow& r : rows)
        e.push_back({r.kigo.trimmed(), r.siki, r.kei, QString(), QString()});
    auto expand = [&](const QString& f) {
        if (!shot)
            return f;
        QString out;
        return shot(f, out) ? out : f;
    };
    // The arithmetic of a text without symbols; `round` rounds a value to
    // two decimals (first pass).
    auto finish = [&](Entry& x, Scan s, bool round, bool further) {
        // The bracket tests hold the formula as read, also one that still
        // names memory symbols of other entries.
        if (!s.error && (Chk_SikiEndKakko(s.text) || Chk_SikiKakko(s.text)))
            s.error = 3;
        if (s.error) {
            x.status = QString::number(s.error);
            x.value = QStringLiteral("0");
            return;
        }
        x.tochu = s.text;
        if (s.unresolved)
            return;
        if (MemChk_Malformed(s.text)) {
            x.status = QStringLiteral("3");
            x.value = QStringLiteral("0");
            return;
        }
        const std::optional<Currency> v = Script_Eval(s.text);
        if (!v)
            return;
        // First-pass results are rounded to two decimals, later ones keep the fixed-point digits:
        // "10/3" gives 3.33, but "G/3" with G = 10 gives 3.3333.
        x.value = (round ? roundHalfUp(*v, 2) : *v).toString();
        x.status = QStringLiteral("1");
        (void)further;
    };
    for (Entry& x : e) {
        // No 0 is put before a leading sign as in the grid, so "-3+5" fails the grammar check with
        // code 3.
        const QString f = expand(x.siki);
        if (f.trimmed().isEmpty()) {
            x.status = QStringLiteral("3");
            x.value = QStringLiteral("0");
            continue;
        }
        finish(x, scanFirst(ctx, normaliseX(f, tatKigoInputX), 6), true, false);
    }
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < e.size(); ++i) {
            Entry& x = e[i];
            if (!x.status.isEmpty())
                continue;
            const QString t = expand(x.tochu);
            if (t.isEmpty()) {
                x.status = QStringLiteral("3");
                continue;
            }
            auto lookup = [&](QChar letter, QString& value) {
                for (size_t o = 0; o < e.size(); ++o) {
                    // An entry without status "1" is passed over, and with no other match the
                    // answer is 2. Unlike the grid there is no waiting, so a chain of references
                    // depends on the order of the rows.
                    if (o == i || e[o].kigo != QStringView(&letter, 1) || e[o].status != QLatin1String("1"))
                        continue;
                    double d = 0;
                    value = e[o].value.trimmed();
                    return numericText(value, d) ? 0 : 3;
                }
                return 2;
            };
            finish(x, scanFurther(t, lookup, progress), false, true);
        }
    }
    for (const Entry& x : e) {
        if (!isMemoryLetter(x.kigo))
            continue;
        const int slot = x.kigo[0].unicode() - u'G';
        // The value is handed over whatever the status, so readers have to look at the status in
        // the second array as well.
        ctx.Memory_Kei[0][slot] = NULL_Num(platform::Value(x.value));
        double d = 0;
        if (x.status == QLatin1String("1")) {
            ctx.Memory_Kei[1][slot] = Currency{};
            siki.text[slot] = x.siki;
        } else {
            ctx.Memory_Kei[1][slot] = numericText(x.status, d) ? statusCode(int(d)) : Currency{};
        }
    }
}

QString Heya_RoomQuery(bool type, bool allColumns)
{
    // The columns the room load reads, or every column for a caller's own side reader.
    static const QString columns = QStringLiteral(
        "r.キー１, r.連番, r.ショットコード, r.ﾀｲﾌﾟ, r.最大寸法Ｘ, r.最大寸法Ｙ, r.増減寸法Ｘ, r.増減寸法Ｙ, r.天井, r.巾木, "
        "r.床面積, r.周長, r.壁面積, r.壁巾木影響無, r.階ｺｰﾄﾞ1, s.A, s.B, s.C, s.D, s.E, s.F, s.G, s.H, s.I, s.J, s.K, "
        "s.L, s.M, s.N, s.O, s.P, s.Q, s.R, s.S, s.T, s.部屋形状キー１, r.控除区分, r.左上形状, r.上中形状, r.右上形状, "
        "r.右中形状, r.右下形状, r.下中形状, r.左下形状, r.左中形状, r.左上X, r.左上Y, r.左上Z, r.上中X, r.上中Y, r.右上X, "
        "r.右上Y, r.右上Z, r.右中X, r.右中Y, r.右下X, r.右下Y, r.右下Z, r.下中X, r.下中Y, r.左下X, r.左下Y, r.左下Z, "
        "r.左中X, r.左中Y");
    // The left join keeps a room without a shape row; its side columns are then null. Callers
    // append their own condition.
    return QStringLiteral("SELECT ") + (allColumns ? QStringLiteral("*") : columns)
        + (type ? QStringLiteral(" FROM O_仕上拾D1TYPE r LEFT JOIN O_部屋形状TYPE s ON r.キー１ = s.部屋形状キー１")
                : QStringLiteral(" FROM O_仕上拾Ｄ１ r LEFT JOIN O_部屋形状 s ON r.キー１ = s.部屋形状キー１"));
}

void Heya_ReadRoom(const platform::db::Recordset& rs, StoredRoom& room, const HeyaDataSetOptions& options)
{
    room.shotCode = NULL_Num(rs.value(QStringLiteral("ショットコード"))).toDouble();
    const platform::Value typeValue = rs.value(QStringLiteral("ﾀｲﾌﾟ"));
    const QString typeText = typeValue.isNull() ? QString() : typeValue.toDisplayText();
    // The first character decides the type; a null or empty one becomes a blank.
    room.keijoType = typeText.isEmpty() ? QLatin1Char(' ') : typeText[0];
    const bool roof = room.keijoType == QLatin1Char('6');
    static const char16_t* const dims[6] = {u"最大寸法Ｘ", u"最大寸法Ｙ", u"増減寸法Ｘ", u"増減寸法Ｙ", u"天井", u"巾木"};
    for (int i = 0; i < 6; ++i) {
        const platform::Value v = rs.value(QString::fromUtf16(dims[i]));
        double d = 0;
        if (!v.isNull() && !numericText(func::SpaceToZero(v.toDisplayText()), d))
            d = 0;
        if (std::fabs(d) > kCurrencyMax)
            d = 0;
        // Stored dimensions are in hundredths: 350 becomes 3.5. The sixth is in thousandths, 60
        // becoming 0.06, except for shape type 6, where it belongs to the slope.
        room.sunpo[i] = Currency::fromDouble(d == 0 ? 0 : d / (i == 5 && !roof ? 1000.0 : 100.0));
    }
    if (roof) {
        room.sunpo[4] = Get_KobaiKeisu(room.sunpo[4], room.sunpo[5], options.kobaiKeta);
        room.sunpo[5] = Currency{};
    }
    static const char16_t* const values[4] = {u"床面積", u"周長", u"壁面積", u"壁巾木影響無"};
    for (int i = 0; i < 4; ++i)
        room.menseki[i] = NULL_Num(rs.value(QString::fromUtf16(values[i])));
    // The room's category by its floor code: the fitting lookup prefers
    // fittings of the room's own inside/outside kind.
    const int category = RoomCategoryOf(rs.value(QStringLiteral("階ｺｰﾄﾞ1")).toDisplayText());
    room.naigai = Tategu_NaigaiOf(category);
    // Zeroed first, so that a side the reader does not set is 0 and not left over from a room read
    // earlier.
    for (Currency& side : room.hen)
        side = Currency{};
    // A caller's own reader may need columns outside the fixed list, which is why Heya_DataSet
    // selects all columns when one is given.
    if (options.readSides)
        options.readSides(rs, room.hen);
    else
        takeoff::shape::readSides(rs, room.hen);
}

void Heya_SetStored(Context& ctx, MemorySiki& siki, const StoredRoom* room, const std::vector<MemoryRow>& memory,
                    const ShotExpander& shot, bool tatKigoInputX)
{
    resetMemory(ctx, siki);
    // Without a room, ctx keeps the dimensions, values and sides it has, and the memory formulas
    // are evaluated against those.
    if (room) {
        ctx.Heya_KeijoType = room->keijoType;
        for (int i = 0; i < 6; ++i)
            ctx.Heya_Sunpo[i] = room->sunpo[i];
        for (int i = 0; i < 4; ++i)
            ctx.Heya_Menseki[i] = room->menseki[i];
        ctx.Tategu_Naigai = room->naigai;
        for (int i = 0; i < 20; ++i)
            ctx.Heya_Hen[i] = room->hen[i];
    }
    // Has to follow the copying above, since the first scan takes the room symbols from ctx.
    // Without rows every letter stays in its reset state.
    if (!memory.empty())
        Memory_CalRows(ctx, siki, memory, shot, tatKigoInputX);
}

QString Heya_MemoryQuery(bool byRoom)
{
    // The form for all rooms has the room key in front, which moves the symbol, formula and total
    // one column to the right.
    return byRoom ? QStringLiteral("SELECT 記号, 計算式, 計 FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = ? AND キー１ = ? ORDER BY コード")
                  : QStringLiteral("SELECT キー１, 記号, 計算式, 計 FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = ? ORDER BY キー１, コード");
}

bool Heya_DataSet(platform::db::Connection& db, Context& ctx, MemorySiki& siki, double roomKey, bool loadRoom,
                  int hiroiKbn, const HeyaDataSetOptions& options)
{
    const bool type = hiroiKbn == 2;
    StoredRoom room;
    if (loadRoom) {
        auto rs = db.query(Heya_RoomQuery(type, bool(options.readSides)) + QStringLiteral(" WHERE r.キー１ = ?"),
                           {platform::Value(roomKey)});
        if (rs->eof()) {
            // For a missing room the memory is reset, but the room values in ctx stay as they
            // were; the caller has to act on false.
            resetMemory(ctx, siki);
            return false;
        }
        Heya_ReadRoom(*rs, room, options);
    }
    // The memory table marks type rooms with 1 and ordinary ones with 0, while hiroiKbn uses 2 for
    // type rooms.
    auto rs = db.query(Heya_MemoryQuery(true), {platform::Value(type ? 1 : 0), platform::Value(roomKey)});
    std::vector<MemoryRow> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.push_back({rs->value(0).toDisplayText(), rs->value(1).toDisplayText(), rs->value(2).toDisplayText()});
    const double shotCode = room.shotCode;
    ShotExpander shot;
    if (shotCode != 0) {
        // A caller's expander takes the place of the database lookup. Either lambda holds
        // references to locals and arguments, so it must not outlive this call.
        if (options.expandShot)
            shot = [&](QStringView f, QString& out) { return options.expandShot(shotCode, f, out); };
        else
            shot = [&](QStringView f, QString& out) {
                return takeoff::Expand_KigoLength(db, shotCode, f, out, 0, false, hiroiKbn, {}, options.tatKigoInputX);
            };
    }
    Heya_SetStored(ctx, siki, loadRoom ? &room : nullptr, rows, shot, options.tatKigoInputX);
    return true;
}

} // namespace D9_Cal
