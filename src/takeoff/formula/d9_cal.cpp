/*
 * Reads a take-off formula from left to right and computes it in one pass, either in doubles or in
 * four-decimal fixed point. A recursive-descent evaluator pushes operands on a value stack and
 * folds each operator as soon as its right side is read. Symbols are looked up in the caller's
 * Context or through its Resolver, and the display texts grow in the same pass. A suffix after "="
 * adds an amount to a register, which later formulas of the same Context can name. So room values,
 * memory values and earlier registers must be filled in before a formula that uses them is
 * evaluated.
 */
#include "takeoff/formula/d9_cal.h"

#include "common/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using platform::Value;

namespace D9_Cal {

// ---------------------------------------------------------------- resolver

QStringView Resolver::autoFormula(QChar, QStringView) { return {}; }

// Default for a resolver that does not override it: the lookup succeeds with 0, so the name counts
// as 0 in the formula instead of stopping it with Fault::LookupFailed.
bool Resolver::shotSideOrPillar(double, int, QStringView, double& value)
{
    value = 0;
    return true;
}

// Succeeds with a reset result, for the same reason as shotSideOrPillar. Returning false here
// would turn a fitting symbol into a fault.
bool Resolver::fitting(const FittingQuery&, FittingValue& out)
{
    out = {};
    return true;
}

bool Resolver::fittingOther(const FittingQuery&, FittingValue& out)
{
    out = {};
    return true;
}

// ---------------------------------------------------------------- context

void RegisterTable::clear() { std::memset(cell, 0, sizeof cell); }

// The second letter is the outer index: register "AB" lies at cell[..][1][0]. Plane 1 holds the
// defined flag and plane 0 the sum. The letter tests must come first, because they keep the
// subtraction of 'A' inside the table.
bool RegisterTable::isDefined(char16_t first, char16_t second) const
{
    return IsEijiUpper(first) && IsEijiUpper(second) && cell[1][second - 'A'][first - 'A'] != 0;
}

// Gives 0 both for a register that sums to 0 and for one nothing was added to; isDefined tells the
// two apart.
double RegisterTable::value(char16_t first, char16_t second) const
{
    return IsEijiUpper(first) && IsEijiUpper(second) ? cell[0][second - 'A'][first - 'A'] : 0;
}

// Evaluation appends to both texts and does not empty them, so call this before a formula whose
// display should stand alone.
void Context::clearDisplays()
{
    Siki_DispStr.truncate(0);
    Siki_KigoDispStr.truncate(0);
}

// Resets the values that belong to one room, including the registers. The memory formula texts,
// the options and the display texts are left as they are.
void Context::clearRoom()
{
    for (auto& v : Heya_Sunpo) v = {};
    for (auto& v : Heya_Menseki) v = {};
    for (auto& v : Heya_Hen) v = {};
    for (auto& row : Memory_Kei)
        for (auto& v : row) v = {};
    Reg_Tbl.clear();
}

// ---------------------------------------------------------------- number texts

namespace {

// Lies outside the range of a char16_t, so no character of a formula can be taken for the end.
// This is why the current character is held as an int.
constexpr int kEnd = -1;
constexpr int kMaxBracketDepth = 2000;  // a 1,024-byte formula nests at most 1,023 deep
constexpr int kMaxSuffixNesting = 16;   // an automatic formula that registers into itself
// Stack entries held inside the evaluator itself. Each nested evaluation carries its own set, so
// raising this also raises the call-stack use of nested suffixes.
constexpr int kSmallStack = 256;

constexpr std::uint64_t kPow10[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL,
    10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
    10000000000000ULL, 100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL,
    100000000000000000ULL, 1000000000000000000ULL};

// A short text assembled without allocation.
struct Buf {
    // Characters beyond 64 are dropped without notice. The number texts built here stay well below
    // that: at most 20 digits, a sign, a point and the decimals.
    char16_t d[64];
    int n = 0;
    void put(char16_t c) { if (n < 64) d[n++] = c; }
    // Digits are produced from the lowest up and then written out reversed. minDigits pads with
    // zeros on the left, which decimals need: 5 with minDigits 2 gives "05". The do loop makes 0
    // come out as "0" and not as an empty text.
    void putUInt(std::uint64_t v, int minDigits = 1)
    {
        char t[24];
        int k = 0;
        do { t[k++] = static_cast<char>('0' + v % 10); v /= 10; } while (v);
        while (k < minDigits) t[k++] = '0';
        while (k) put(static_cast<char16_t>(t[--k]));
    }
    // Points into this object, so the view must not outlive it.
    QStringView view() const { return QStringView(d, n); }
};

// Exact "###0.00" / "###0.000" of a fixed-point value rounded half up on the
// absolute value.
void putCurDecimals(Buf& b, Currency c, int decimals)
{
    // decimals must lie in 0 to 4. With two decimals unit is 100: 1.2350 is stored as 12350, which
    // gives 123 and a rest of 50; twice the rest reaches 100, so the result is 124, "1.24". 1.2345
    // leaves a rest of 45 and gives "1.23".
    const std::uint64_t unit = kPow10[4 - decimals];
    // Negating in unsigned arithmetic also covers the most negative stored value, whose positive
    // counterpart does not fit in a signed 64-bit integer.
    const std::uint64_t mag = c.scaled < 0 ? 0ULL - static_cast<std::uint64_t>(c.scaled) : static_cast<std::uint64_t>(c.scaled);
    const std::uint64_t h = mag / unit + ((mag % unit) * 2 >= unit ? 1 : 0);
    // The sign depends on the rounded figure, so -0.0040 shows as "0.00" and not as "-0.00".
    if (c.scaled < 0 && h != 0)
        b.put(u'-');
    b.putUInt(h / kPow10[decimals]);
    b.put(u'.');
    b.putUInt(h % kPow10[decimals], decimals);
}

// The decimal text of a fixed-point value: no trailing zeros ("1.5", "-0.0001", "12").
void putCurPlain(Buf& b, std::int64_t scaled)
{
    const std::uint64_t mag = scaled < 0 ? 0ULL - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    if (scaled < 0)
        b.put(u'-');
    b.putUInt(mag / 10000);
    std::uint64_t frac = mag % 10000;
    if (frac) {
        int digits = 4;
        // The width shrinks with each zero removed, so leading zeros of the fraction survive:
        // 0.0500 has frac 500, which becomes 5 with two digits and prints as ".05".
        while (frac % 10 == 0) {
            frac /= 10;
            --digits;
        }
        b.put(u'.');
        b.putUInt(frac, digits);
    }
}

// A display text: short ones without allocation, others spilled into a QString.
struct Text {
    // Once set() has been called, view() returns the spilled text and ignores whatever is in buf.
    // Either way the view is valid only while this object lives and is unchanged.
    Buf buf;
    QString spill;
    bool spilled = false;
    void set(QString s)
    {
        spill = std::move(s);
        spilled = true;
    }
    QStringView view() const { return spilled ? QStringView(spill) : buf.view(); }
};

// The plain text of a double (fifteen significant digits, no trailing
// zeros). Values that are a fixed-point value apart from the binary noise
// below the fifteenth digit are written from their ten-thousandths.
void putPlainDbl(Text& t, double v)
{
    // The limit keeps v * 10000 below 1e14, where a double still holds whole numbers exactly and
    // the cast to 64 bits cannot overflow. The sum 0.1 + 0.2 scales to just above 3000, within the
    // tolerance, and prints as "0.3"; 1/3 scales to 3333.33.. and goes to the general text below.
    if (std::fabs(v) < 1e10) {
        const double s = v * 10000.0;
        const double r = std::nearbyint(s);
        if (std::fabs(s - r) <= std::fabs(s) * 2.5e-16) {
            putCurPlain(t.buf, static_cast<std::int64_t>(r));
            return;
        }
    }
    t.set(Value::doubleText(v));
}

// "###0.00" of a double; away from an exact half of the last digit the
// fifteen-digit form cannot change the rounding, so it is done directly.
void putFmt2Dbl(Text& t, double v)
{
    if (std::fabs(v) < 1e10) {
        const double s = std::fabs(v) * 100.0;
        const double whole = std::floor(s);
        const double frac = s - whole;
        // 1.234 scales to 123.4, clear of a half, and gives "1.23" directly. 1.005 scales to
        // slightly under 100.5 because of binary noise; plain rounding would give "1.00", so it
        // goes to formatDecimals, which sees the digits 1.00500 and gives "1.01".
        if (std::fabs(frac - 0.5) > 1e-3) {
            const auto h = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
            if (v < 0 && h != 0)
                t.buf.put(u'-');
            t.buf.putUInt(h / 100);
            t.buf.put(u'.');
            t.buf.putUInt(h % 100, 2);
            return;
        }
    }
    t.set(formatDecimals(v, 2));
}

// Conversion of a double to fixed point: nearest ten-thousandth, ties to
// even, as the currency conversion sees the value. False beyond the range.
bool toFixed(double d, Currency& out)
{
    // Must reject infinities and NaN before the casts below, which are undefined for them.
    if (!std::isfinite(d))
        return false;
    if (std::fabs(d) < 1e9) {
        const double s = d * 10000.0;
        const double f = s - std::floor(s);
        // Below 1e9 the product stays under 1e13, where its rounding error is about 0.001. A
        // fraction more than 0.01 away from a half therefore cannot fall on the wrong side; closer
        // ones are left to the full conversion.
        if (std::fabs(f - 0.5) > 0.01) {
            out.scaled = static_cast<std::int64_t>(std::nearbyint(s));
            return true;
        }
    }
    // This is 2^63 ten-thousandths, the first magnitude that no longer fits the 64-bit store.
    if (std::fabs(d) >= 922337203685477.5808)
        return false;
    // The evaluator reports failures as Fault values through return codes, so a range exception of
    // the conversion is turned into false here.
    try {
        out = Currency::fromDouble(d);
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

// ---------------------------------------------------------------- numeric modes

struct DblOps {
    using T = double;
    // Each operation returns false when the result is no finite number, which the evaluator turns
    // into Fault::OutOfRange.
    static bool add(T a, T b, T& r) { r = a + b; return std::isfinite(r); }
    static bool sub(T a, T b, T& r) { r = a - b; return std::isfinite(r); }
    static bool mul(T a, T b, T& r) { r = a * b; return std::isfinite(r); }
    // Division by zero is no fault but gives 0, in both numeric modes: "5/0+2" evaluates to 2.
    static bool div(T a, T b, T& r)
    {
        if (b == 0) { r = 0; return true; }
        r = a / b;
        return std::isfinite(r);
    }
    static T fromCur(Currency c) { return c.toDouble(); }
    static bool fromDbl(double d, T& r) { r = d; return std::isfinite(d); }
    static double toDbl(T v) { return v; }
    static void putPlain(Text& t, T v) { putPlainDbl(t, v); }
    static void putFmt2(Text& t, T v) { putFmt2Dbl(t, v); }
    // A number of `decs` decimals whose significant digits are `mant`.
    static bool fromMantissa(std::uint64_t mant, int decs, T& r)
    {
        // The caller passes at most fifteen digits, so both operands are exact in a double and the
        // single division gives the double nearest to the written number: "1.05" becomes 105 /
        // 100. Building the value digit by digit would add up rounding errors.
        r = static_cast<double>(mant) / static_cast<double>(kPow10[decs]);
        return true;
    }
    static bool fromText(const std::string& t, T& r)
    {
        r = std::strtod(t.c_str(), nullptr);
        return std::isfinite(r);
    }
    // Half up to two decimals by the rounding rule of the amounts: a value
    // beyond its fixed-point range is reported there and adds 0.
    static T roundForRegister(T v) { return kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toDouble(); }
    // The register is changed only after the sum has proved finite, so a failed addition leaves
    // the old sum in place.
    static bool addToRegister(double& reg, T v)
    {
        const double s = reg + v;
        if (!std::isfinite(s))
            return false;
        reg = s;
        return true;
    }
};

// Fixed-point counterpart of DblOps with the same members, so the evaluator is written once for
// both. Values are whole ten-thousandths, and each multiplication or division rounds back to that
// grid, so intermediate results can differ from the double mode.
struct CurOps {
    using T = Currency;
    static bool add(T a, T b, T& r) { return !__builtin_add_overflow(a.scaled, b.scaled, &r.scaled); }
    static bool sub(T a, T b, T& r) { return !__builtin_sub_overflow(a.scaled, b.scaled, &r.scaled); }
    static bool mul(T a, T b, T& r)
    {
        // The product of two values in ten-thousandths carries the factor 10000 twice and can
        // exceed 64 bits, hence the 128-bit intermediate and one division by Scale.
        const __int128 p = static_cast<__int128>(a.scaled) * b.scaled;
        __int128 q = p / Currency::Scale;
        __int128 rem = p % Currency::Scale;
        if (rem < 0) rem = -rem;
        // Ties go to the even neighbour. 0.0003 * 0.5 is 3 * 5000 = 15000: q is 1, the rest 5000
        // is an exact half and 1 is odd, so the result is 0.0002. 0.0001 * 0.5 has q 0, which is
        // even, and stays 0.
        if (rem * 2 > Currency::Scale || (rem * 2 == Currency::Scale && (q & 1)))
            q += p < 0 ? -1 : 1;
        if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
            return false;
        r.scaled = static_cast<std::int64_t>(q);
        return true;
    }
    static bool div(T a, T b, T& r)
    {
        if (b.scaled == 0) { r = {}; return true; }
        // The quotient is taken in doubles and then put on the ten-thousandth grid: 1/3 becomes
        // 0.3333, so "1/3*3" gives 0.9999 in this mode.
        return toFixed(a.toDouble() / b.toDouble(), r);
    }
    static T fromCur(Currency c) { return c; }
    static bool fromDbl(double d, T& r) { return toFixed(d, r); }
    static double toDbl(T v) { return v.toDouble(); }
    static void putPlain(Text& t, T v) { putCurPlain(t.buf, v.scaled); }
    static void putFmt2(Text& t, T v) { putCurDecimals(t.buf, v, 2); }
    static bool fromMantissa(std::uint64_t mant, int decs, T& r)
    {
        // mant < 10^15: at most four decimals are exact, more round ties to even.
        if (decs <= 4) {
            // Fifteen digits without decimals, scaled by 10000, can pass the 64-bit limit, so the
            // bound is tested by division before multiplying.
            if (mant > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / kPow10[4 - decs])
                return false;
            r.scaled = static_cast<std::int64_t>(mant * kPow10[4 - decs]);
            return true;
        }
        // "1.23456" arrives as mant 123456 with five decimals: p is 10, q is 12345 and the rest 6
        // rounds up to 12346, that is 1.2346.
        const std::uint64_t p = kPow10[decs - 4];
        std::uint64_t q = mant / p;
        const std::uint64_t rem = mant % p;
        if (rem * 2 > p || (rem * 2 == p && (q & 1)))
            ++q;
        r.scaled = static_cast<std::int64_t>(q);
        return true;
    }
    static bool fromText(const std::string& t, T& r)
    {
        // The direct parse avoids a detour through binary; the double conversion is the fallback
        // for texts the parse does not accept.
        if (Currency::parse(QString::fromLatin1(t.c_str()), r))
            return true;
        return toFixed(std::strtod(t.c_str(), nullptr), r);
    }
    static T roundForRegister(T v) { return kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toCurrency(); }
    static bool addToRegister(double& reg, T v)
    {
        Currency c;
        // Registers are stored as doubles in both modes. Converting to fixed point, adding and
        // converting back keeps the sum on the ten-thousandth grid; on failure the register keeps
        // its old value.
        if (!toFixed(reg, c) || !add(c, v, c))
            return false;
        reg = c.toDouble();
        return true;
    }
};

// Decimals of a room dimension in the displays: F three, E of a roof room
// three when the run's slope coefficient has three, else two.
int dimensionDecimals(const Context& c, char16_t letter)
{
    if (letter == u'F' || (letter == u'E' && c.Opt_RoofE3 && c.Heya_KeijoType == QLatin1Char('6')))
        return 3;
    return 2;
}

// The formula of memory `slot` with each room dimension, room value and
// side followed by its value in brackets, and each memory symbol by its own
// formula, expanded the same way. A memory met again inside its own
// expansion is not expanded again (its brackets stay empty).
void expandMemory(const Context& c, int slot, QString& out, std::uint32_t open)
{
    const QString& f = c.Memory_SikiText[slot];
    // One bit per memory on the current path, passed by value, so it blocks a memory only inside
    // its own expansion: a formula naming H twice expands it both times. With A = 2.5, G = "A*H"
    // and H = "G+1", memory G expands to "A[2.50]*H[G[]+1]".
    open |= 1U << slot;
    for (const QChar q : f) {
        const char16_t ch = q.unicode();
        out.append(q);
        Buf b;
        // The order of the tests matters: S, L, M and N also lie between G and Z, and must be
        // taken as room values before the memory range is tested.
        if (ch >= u'A' && ch <= u'F')
            putCurDecimals(b, c.Heya_Sunpo[ch - u'A'], dimensionDecimals(c, ch));
        else if (ch == u'S' || ch == u'L' || ch == u'M' || ch == u'N')
            putCurDecimals(b, c.Heya_Menseki[ch == u'S' ? 0 : ch == u'L' ? 1 : ch == u'M' ? 2 : 3], 2);
        else if (ch >= u'a' && ch <= u't')
            putCurDecimals(b, c.Heya_Hen[ch - u'a'], 2);
        else if (ch >= u'G' && ch <= u'Z') {
            out.append(u'[');
            if (!(open & (1U << (ch - u'G'))))
                expandMemory(c, ch - u'G', out, open);
            out.append(u']');
            continue;
        } else
            continue;
        out.append(u'[');
        out.append(b.view());
        out.append(u']');
    }
}

// Note of a memory value or register ("note A") and of a fitting ("note B").
// "Up to two decimals" is the double cut to hundredths as kyotu::RoundDbl
// mode 2 does it (floor of the magnitude times 100, divided back).
template <class Ops>
void putNote(Text& t, typename Ops::T v, bool registerNote)
{
    const double d = Ops::toDbl(v);
    // A value with at most two decimals is shown with exactly two, so 1.5 becomes "1.50". Other
    // values keep their decimals; a register note whose double has noise beyond the tenth decimal
    // is shown rounded to ten.
    if (std::fabs(d) == std::floor(std::fabs(d) * 100.0) / 100.0) {
        Ops::putFmt2(t, v);
        return;
    }
    const double r10 = kyotu::RoundDbl(Value(d), 10, kyotu::RoundMode::HalfUp);
    if (!registerNote || d == r10)
        Ops::putPlain(t, v);
    else if (r10 == 0)
        t.set(QStringLiteral("0.0000000000"));
    else
        t.set(Value::doubleText(r10));
}

// ---------------------------------------------------------------- evaluator

template <class Ops>
Result<typename Ops::T> evaluate(Context& c, QStringView formula, QStringView autoCode, int kind,
                                 QStringView lineNo, bool exportVariant, int nesting);

// One evaluator serves one formula and one call of run(). The parse methods keep ch_ on the first
// character not yet consumed, push each operand on stack_, and return false with fault_ set on
// failure. By then earlier symbols may already have added to the displays, and nested suffixes to
// the registers; nothing is rolled back.
template <class Ops>
class Evaluator {
public:
    using T = typename Ops::T;

    Evaluator(Context& c, QStringView formula, QStringView autoCode, int kind, QStringView lineNo,
              bool exportVariant, int nesting)
        : c_(c), text_(formula), autoCode_(autoCode), lineNo_(lineNo), kind_(kind),
          export_(exportVariant), nesting_(nesting), disp_(c.Build_Displays)
    {
        const char16_t first = formula.isEmpty() ? 0 : formula[0].unicode();
        // A leading sign has no left operand, so a "0" is read in front of the text: "-3+5" is
        // evaluated as 0-3+5 = 2, and the displays show that 0 too. This applies to the first
        // character of the formula only, not to a sign after a bracket.
        pre_ = (first == u'+' || first == u'-') ? 1 : 0;
        len_ = formula.size() + pre_;
        // Each operand uses up at least one character, so a stack as long as the text plus a small
        // margin is enough. Usual formulas fit small_ and need no allocation.
        if (len_ + 4 > kSmallStack) {
            big_.reset(new T[len_ + 4]);
            stack_ = big_.get();
        } else {
            stack_ = small_;
        }
    }

    Result<T> run()
    {
        // Loads the first character; the grammar methods expect ch_ to be set already.
        next();
        if (!expr())
            return {T{}, fault_};
        // A text without any operand leaves the stack empty and gives 0. The suffix receives this
        // result but does not alter it, so run() returns the formula's own value even when another
        // amount goes to the register.
        const T result = sp_ > 0 ? stack_[0] : T{};
        if (ch_ == u'=' && !regSet(result))
            return {T{}, fault_};
        return {result, Fault::None};
    }

private:
    int at(qsizetype i) const { return i < pre_ ? u'0' : text_[i - pre_].unicode(); }

    // Blanks are dropped everywhere, also inside numbers and names: "1 2" reads as 12. While a
    // character is current, its position is pos_ - 1, which number() relies on.
    void next()
    {
        while (pos_ < len_) {
            ch_ = at(pos_++);
            if (ch_ != u' ')
                return;
        }
        ch_ = kEnd;
    }

    bool fail(Fault f)
    {
        fault_ = f;
        return false;
    }

    bool push(T v)
    {
        if (sp_ >= len_ + 4)
            return fail(Fault::TooDeep);
        stack_[sp_++] = v;
        return true;
    }

    // Display output: the value display always, the symbol display unless
    // notes are suppressed.
    void toValueDisp(QStringView s) { c_.Siki_DispStr.append(s); }
    void toSymbolDisp(QStringView s)
    {
        if (!c_.Siki_KigoDspOff)
            c_.Siki_KigoDispStr.append(s);
    }
    void toBoth(QStringView s)
    {
        toValueDisp(s);
        toSymbolDisp(s);
    }
    void showOperator(char16_t op)
    {
        if (!disp_)
            return;
        const char16_t shown = op == u'*' ? c_.Opt_MulSign : op;
        toBoth(QStringView(&shown, 1));
    }

    // One grammar level: operands of the next level joined left to right by
    // either of two operators.
    bool level(bool (Evaluator::*operand)(), char16_t op1, char16_t op2)
    {
        // Folding after each operand makes operators of equal rank work from the left: "8-3-2" is
        // (8-3)-2 = 3. The operator is saved before next() overwrites ch_, and shown before the
        // operand so that the displays keep the order of the formula.
        if (!(this->*operand)())
            return false;
        while (ch_ == op1 || ch_ == op2) {
            const int op = ch_;
            showOperator(static_cast<char16_t>(op));
            next();
            if (!(this->*operand)() || !apply(op))
                return false;
        }
        return true;
    }

    // Multiplication binds tighter because the operands of + and - are whole terms.
    bool expr() { return level(&Evaluator::term, u'+', u'-'); }
    bool term() { return level(&Evaluator::factor, u'*', u'/'); }

    bool apply(int op)
    {
        // factor() succeeds without pushing when no operand starts, so a missing one is noticed
        // here: "3+" arrives with a single entry and fails.
        if (sp_ < 2)
            return fail(Fault::MissingOperand);
        // The right operand was pushed last and comes off first; swapping the two lines would
        // reverse subtraction and division.
        const T right = stack_[--sp_];
        const T left = stack_[--sp_];
        T r;
        bool ok;
        switch (op) {
        case u'+': ok = Ops::add(left, right, r); break;
        case u'-': ok = Ops::sub(left, right, r); break;
        case u'*': ok = Ops::mul(left, right, r); break;
        default: ok = Ops::div(left, right, r); break;
        }
        if (!ok)
            return fail(Fault::OutOfRange);
        stack_[sp_++] = r;
        return true;
    }

    bool factor()
    {
        if (ch_ == u'(') {
            if (++depth_ > kMaxBracketDepth)
                return fail(Fault::TooDeep);
            showOperator(u'(');
            next();
            if (!expr())
                return false;
            // The closing bracket is optional: "(1+2" gives 3 and is displayed without one.
            if (ch_ == u')') {
                showOperator(u')');
                next();
            }
            --depth_;
            return true;
        }
        if (ch_ >= u'0' && ch_ <= u'9')
            return number();
        if (IsEiji(ch_) || (c_.Opt_RunSymbols && (ch_ == u'_' || ch_ == u'`')))
            return name();
        return true; // starts no operand
    }

    // ------------------------------------------------------------ numbers

    bool number()
    {
        // Collects the digits as one whole number and counts the decimals. "0012.50" gives mant
        // 1250, intLen 2 (leading zeros do not count) and decs 2, and is displayed as "12.50" with
        // its written decimals.
        const qsizetype startPos = pos_ - 1;
        std::uint64_t mant = 0;
        int intLen = 0, decs = 0;
        bool point = false;
        while ((ch_ >= u'0' && ch_ <= u'9') || ch_ == u'.') {
            if (ch_ == u'.') {
                point = true;
            } else {
                const int dgt = ch_ - u'0';
                if (point)
                    ++decs;
                else if (intLen > 0 || dgt != 0)
                    ++intLen;
                // Eighteen digits fit in 64 bits. Longer numbers leave mant incomplete, which does
                // no harm because mant is used only up to fifteen digits and longer numbers are
                // read again from the text.
                if (intLen + decs <= 18)
                    mant = mant * 10 + static_cast<std::uint64_t>(dgt);
            }
            next();
        }
        const qsizetype endPos = ch_ == kEnd ? len_ : pos_ - 1;

        if constexpr (std::is_same_v<T, Currency>) {
            if (decs >= 15)
                return fail(Fault::TooManyDecimals);
        }
        T v;
        Buf text;
        QString longText;
        if (intLen + decs <= 15) {
            if (!Ops::fromMantissa(mant, decs, v))
                return fail(Fault::OutOfRange);
            if (disp_) {
                if (decs == 0) {
                    text.putUInt(mant);
                } else if (decs <= 9) {
                    text.putUInt(mant / kPow10[decs]);
                    text.put(u'.');
                    text.putUInt(mant % kPow10[decs], decs);
                } else {
                    longText = Value::doubleText(static_cast<double>(mant) / static_cast<double>(kPow10[decs]));
                }
            }
        } else {
            // More than fifteen significant digits: through the double's
            // fifteen-digit text, as the display shows it.
            std::string digits;
            digits.reserve(static_cast<size_t>(endPos - startPos + 2));
            bool seenPoint = false;
            for (qsizetype i = startPos; i < endPos; ++i) {
                const int ch = at(i);
                if (ch >= u'0' && ch <= u'9')
                    digits.push_back(static_cast<char>(ch));
                else if (ch == u'.' && !seenPoint) {
                    digits.push_back('.');
                    seenPoint = true;
                }
            }
            const double d = std::strtod(digits.c_str(), nullptr);
            if (!std::isfinite(d))
                return fail(Fault::OutOfRange);
            longText = (decs >= 1 && decs <= 9) ? formatDecimals(d, decs) : Value::doubleText(d);
            if (!Ops::fromText(longText.toStdString(), v))
                return fail(Fault::OutOfRange);
        }
        if (!push(v))
            return false;
        // A null longText means the number was short enough for the buffer.
        if (disp_)
            toBoth(longText.isNull() ? text.view() : QStringView(longText));
        return true;
    }

    // ------------------------------------------------------------ names

    static bool nameChar(int ch)
    {
        // Digits, apostrophe, underscore and colon may continue a name, so "A2" is a single symbol
        // and not A followed by 2.
        return IsEiji(ch) || (ch >= u'0' && ch <= u'9') || ch == u'\'' || ch == u'_' || ch == u':';
    }

    bool name()
    {
        // (the first character is the one that started the symbol)
        char16_t nm[10];
        int n = 0;
        do {
            // Ten characters are kept but n counts on, so a long name cannot pass for a one- or
            // two-letter symbol below.
            if (n < 10)
                nm[n] = static_cast<char16_t>(ch_);
            ++n;
            next();
        } while (nameChar(ch_));
        const QStringView shown(nm, n < 10 ? n : 10);
        const char16_t c0 = nm[0];
        if (n == 1) {
            if (c0 >= u'A' && c0 <= u'F')
                return dimension(shown, c_.Heya_Sunpo[c0 - u'A'], dimensionDecimals(c_, c0));
            if (c0 == u'S' || c0 == u'L' || c0 == u'M' || c0 == u'N') {
                const int i = c0 == u'S' ? 0 : c0 == u'L' ? 1 : c0 == u'M' ? 2 : 3;
                return roomValue(shown, c_.Heya_Menseki[i]);
            }
            if (c0 >= u'a' && c0 <= u't')
                return roomValue(shown, c_.Heya_Hen[c0 - u'a']);
            // A letter past the shape sides, an underscore or a grave accent
            // names no value of the room: the calculation run reads it as 0
            // (never the value of an earlier symbol); elsewhere it is a fault.
            if (c_.Opt_RunSymbols && ((c0 >= u'u' && c0 <= u'z') || c0 == u'_' || c0 == u'`'))
                return roomValue(shown, Currency{});
            // G to Z map to slots 0 to 19. S, L, M and N were taken above, and letters after t,
            // the underscore and the grave accent land beyond 19 and are refused.
            const int col = c0 - u'G';
            if (col < 0 || col > 19)
                return fail(Fault::NoMemorySlot);
            if (expandedNotes())
                return memoryExpanded(shown, col);
            return memoryOrRegister(shown, Ops::fromCur(c_.Memory_Kei[0][col]));
        }
        if (n == 2) {
            const char16_t c1 = nm[1];
            // The export variant takes any two capitals as a register, with 0 if nothing was
            // added, and refuses two letters that are not both capitals. Otherwise two small
            // letters ask for a shot side, and capitals count as a register only once defined; an
            // undefined pair falls through to the fittings.
            if (export_) {
                if (IsEiji(c0) && IsEiji(c1)) {
                    if (!IsEijiUpper(c0) || !IsEijiUpper(c1))
                        return fail(Fault::LowerCaseRegister);
                    return registerValue(shown, c0, c1);
                }
            } else {
                if (c0 >= u'a' && c0 <= u'z' && c1 >= u'a' && c1 <= u'z')
                    return shotSide(shown);
                if (c_.Reg_Tbl.isDefined(c0, c1))
                    return registerValue(shown, c0, c1);
            }
        }
        return fitting(shown);
    }

    // A room dimension A to F: one that is 0 was not entered and is reported
    // (with a line to name) before it reads as 0.
    bool dimension(QStringView nm, Currency value, int decimals)
    {
        // Reporting does not stop the evaluation. Chk_ErrFound is set even without an error sink,
        // so the caller can still tell. Nested suffix formulas pass no line number and therefore
        // report nothing here.
        if (value.scaled == 0 && c_.Chk_ErrMode && !export_ && !lineNo_.isEmpty()) {
            if (c_.errors)
                c_.errors->setErrorInfo({lineNo_.toString(), QStringLiteral("E"), QStringLiteral("数式エラー"),
                                         QStringLiteral("部屋寸法を入力する")});
            c_.Chk_ErrFound = true;
        }
        return roomValue(nm, value, decimals);
    }

    // A room value, shape side or dimension onto the stack and into the displays.
    bool roomValue(QStringView nm, Currency value, int decimals = 2)
    {
        // With A = 2.5 the value display receives "2.50" and the symbol display "A[2.50]".
        if (!push(Ops::fromCur(value)))
            return false;
        if (disp_) {
            Buf b;
            putCurDecimals(b, value, decimals);
            toValueDisp(b.view());
            symbolNote(nm, b.view());
        }
        return true;
    }

    // name "[" note "]"
    static void bracketNote(QString& s, QStringView nm, QStringView note)
    {
        s.append(nm);
        s.append(u'[');
        s.append(note);
        s.append(u']');
    }

    void symbolNote(QStringView nm, QStringView note)
    {
        if (disp_ && !c_.Siki_KigoDspOff)
            bracketNote(c_.Siki_KigoDispStr, nm, note);
    }

    void valueNote(QStringView nm, QStringView text) { bracketNote(c_.Siki_DispStr, nm, text); }

    // A looked-up value onto the stack, converted to the mode.
    bool pushLooked(double d, T& v)
    {
        if (!Ops::fromDbl(d, v))
            return fail(Fault::OutOfRange);
        return push(v);
    }

    // A value pushed with its notes: the plain value, and unless the symbol
    // display is off the symbol's own note (`symbol`).
    template <class SymbolNote>
    bool pushNoted(QStringView nm, T v, SymbolNote symbol)
    {
        // The symbol note comes as a callable so that its text, possibly a whole expanded formula,
        // is built only when it will be shown.
        if (!push(v))
            return false;
        if (disp_) {
            Text plain;
            Ops::putPlain(plain, v);
            valueNote(nm, plain.view());
            if (!c_.Siki_KigoDspOff)
                symbol();
        }
        return true;
    }

    bool memoryOrRegister(QStringView nm, T v)
    {
        return pushNoted(nm, v, [&] {
            Text noted;
            putNote<Ops>(noted, v, true);
            symbolNote(nm, noted.view());
        });
    }

    // The calculation run's Opt_KigoDsp 2: memory and fitting symbols are
    // noted with their formulas.
    bool expandedNotes() const { return c_.Memory_SikiText && c_.Opt_KigoDsp == 2; }

    // A memory symbol noted with its formula expanded.
    bool memoryExpanded(QStringView nm, int slot)
    {
        // The value is the stored one of Memory_Kei; the formula text serves the note alone and is
        // not evaluated here.
        const T v = Ops::fromCur(c_.Memory_Kei[0][slot]);
        return pushNoted(nm, v, [&] { bracketNote(c_.Siki_KigoDispStr, nm, Memory_Expand(c_, slot)); });
    }

    bool registerValue(QStringView nm, char16_t c0, char16_t c1)
    {
        T v;
        // Indexes the table without a check: callers must have made sure that both letters are
        // capitals, as the two branches of name() do.
        if (!Ops::fromDbl(c_.Reg_Tbl.cell[0][c1 - u'A'][c0 - u'A'], v))
            return fail(Fault::OutOfRange);
        return memoryOrRegister(nm, v);
    }

    bool shotSide(QStringView nm)
    {
        double d = 0;
        if (c_.resolver && !c_.resolver->shotSideOrPillar(c_.D9_HeyaKey1, c_.D9_HiroiKbn, nm, d))
            return fail(Fault::LookupFailed);
        T v;
        if (!pushLooked(d, v))
            return false;
        if (disp_) { // noted also while notes are suppressed
            Text noted;
            putFmt2Dbl(noted, d);
            bracketNote(c_.Siki_KigoDispStr, nm, noted.view());
        }
        return true;
    }

    bool fitting(QStringView nm)
    {
        Resolver::FittingValue fv;
        if (c_.resolver) {
            Resolver::FittingQuery q;
            q.roomKey = c_.D9_HeyaKey1;
            q.symbol = nm;
            q.partOrUnit = (!export_ && c_.Opt_SiageListKbn) ? QStringView(c_.Gyo_Tani) : QStringView(c_.Gyo_BuiCode);
            q.mode = 0;
            q.kind = kind_;
            q.naigai = c_.Tategu_Naigai;
            q.withFormula = expandedNotes();
            const bool ok = export_ ? c_.resolver->fittingOther(q, fv) : c_.resolver->fitting(q, fv);
            if (!ok)
                return fail(Fault::LookupFailed);
        }
        double d = fv.value;
        // With Opt_TateguKaiko 0, a fitting of 0.5 or less counts as 0, while 0.51 counts in full.
        // Symbols with a dimension suffix are exempt and keep small values.
        if (c_.Opt_TateguKaiko == 0 && !fv.dimensionSuffix && d <= 0.5)
            d = 0;
        T v;
        if (!pushLooked(d, v))
            return false;
        if (disp_) {
            // Unlike memories and registers, a fitting appears in the value display by name alone;
            // its value or formula goes to the symbol display.
            toValueDisp(nm);
            if (expandedNotes()) {
                symbolNote(nm, fv.formula);
            } else if (!c_.Siki_KigoDspOff) {
                Text noted;
                putNote<Ops>(noted, v, false);
                symbolNote(nm, noted.view());
            }
        }
        return true;
    }

    // ------------------------------------------------------------ register suffix

    bool nested(QStringView text, bool suppressNotes, T& out)
    {
        // An automatic formula can end in a suffix that asks for an automatic formula again;
        // without this limit such a chain would recurse until the call stack ran out.
        if (nesting_ + 1 > kMaxSuffixNesting)
            return fail(Fault::TooDeep);
        const std::uint8_t saved = c_.Siki_KigoDspOff;
        if (suppressNotes)
            c_.Siki_KigoDspOff = 1;
        const Result<T> r = evaluate<Ops>(c_, text, u" ", kind_, {}, false, nesting_ + 1);
        // Restored before the result is checked, so a failing nested formula does not leave the
        // notes suppressed for the caller.
        c_.Siki_KigoDspOff = saved;
        if (!r.ok())
            return fail(r.fault);
        out = r.value;
        return true;
    }

    // The text of the last bracket: the last "(" that a ")" follows, up to
    // the first ")" after it. Empty view when there is none.
    bool lastBracket(QStringView& inner) const
    {
        // Scanning from the right, each ")" overwrites close, so an inner pair wins: "((1+2)*3)"
        // yields "1+2", and "(1+2)*(3+4)" yields "3+4".
        qsizetype close = -1;
        for (qsizetype i = text_.size() - 1; i >= 0; --i) {
            const char16_t ch = text_[i].unicode();
            if (ch == u')')
                close = i;
            else if (ch == u'(' && close > i) {
                inner = text_.sliced(i + 1, close - i - 1);
                return true;
            }
        }
        return false;
    }

    // The suffix is a mode digit and two capitals. Mode 0 adds the value of the last bracket, 1
    // the result plus the automatic formula, 2 the result, 3 the automatic formula alone.
    // "(2+3)*4=0AB" evaluates to 20 but adds 5 to register AB.
    bool regSet(T result)
    {
        int mode = kEnd, x = kEnd, y = kEnd;
        next();
        mode = ch_;
        if (mode != kEnd) { next(); x = ch_; }
        if (x != kEnd) { next(); y = ch_; }
        if (y == kEnd)
            return fail(Fault::SuffixCut);

        T add{};
        switch (mode) {
        case u'0': {
            QStringView inner;
            if (lastBracket(inner) && !nested(inner, true, add))
                return false;
            break;
        }
        case u'1':
        case u'3': {
            // Without a resolver the text is empty and evaluates to 0, so mode 1 then adds the
            // plain result.
            const QStringView autoText = c_.resolver ? c_.resolver->autoFormula(c_.Heya_KeijoType, autoCode_) : QStringView();
            T a{};
            if (!nested(autoText, true, a))
                return false;
            if (mode == u'3')
                add = a;
            else if (!Ops::add(result, a, add))
                return fail(Fault::OutOfRange);
            break;
        }
        case u'2':
            add = result;
            break;
        default:
            break;
        }
        // Has to precede the table access below, since x and y become indexes.
        if (!IsEijiUpper(x) || !IsEijiUpper(y))
            return fail(Fault::RegisterName);
        if (c_.Opt_GyokeiSiji)
            add = Ops::roundForRegister(add);
        if (!Ops::addToRegister(c_.Reg_Tbl.cell[0][y - u'A'][x - u'A'], add))
            return fail(Fault::OutOfRange);
        // Marks the register as defined even when the amount is 0. Without the flag a later
        // formula naming it would look for a fitting instead.
        c_.Reg_Tbl.cell[1][y - u'A'][x - u'A'] = 1;
        if (disp_) {
            const char16_t s[4] = {u'=', static_cast<char16_t>(mode), static_cast<char16_t>(x), static_cast<char16_t>(y)};
            c_.Siki_KigoDispStr.append(QStringView(s, 4));
        }
        return true;
    }

    Context& c_;
    // A view: the caller's formula text must stay alive and unchanged until run() returns.
    QStringView text_;
    QStringView autoCode_;
    QStringView lineNo_;
    int kind_;
    bool export_;
    int nesting_;
    bool disp_;
    int pre_ = 0;
    qsizetype len_ = 0;
    qsizetype pos_ = 0;
    int ch_ = kEnd;
    int depth_ = 0;
    Fault fault_ = Fault::None;
    T small_[kSmallStack];
    std::unique_ptr<T[]> big_;
    // Points either into small_ or to big_, so an evaluator must stay where it was constructed.
    T* stack_ = nullptr;
    int sp_ = 0;
};

template <class Ops>
Result<typename Ops::T> evaluate(Context& c, QStringView formula, QStringView autoCode, int kind,
                                 QStringView lineNo, bool exportVariant, int nesting)
{
    // Suffixes rely on this: an empty bracket or a missing automatic formula simply contributes
    // nothing.
    if (formula.isEmpty())
        return {};
    Evaluator<Ops> e(c, formula, autoCode, kind, lineNo, exportVariant, nesting);
    return e.run();
}

} // namespace

// Returns an empty text when no memory formulas are attached or the slot lies outside 0 to 19.
// Otherwise Memory_SikiText must hold a text for every slot that can be reached.
QString Memory_Expand(const Context& ctx, int slot)
{
    QString out;
    if (ctx.Memory_SikiText && slot >= 0 && slot < 20)
        expandMemory(ctx, slot, out, 0);
    return out;
}

QString formatDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return Value::doubleText(value);
    // Fifteen significant digits, then rounded half up at the decimals.
    char buf[40];
    // The layout is fixed: one digit, the point, fourteen digits, "e" and the exponent from index
    // 17. Taking the absolute value keeps a minus sign from shifting these positions.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    char sig[15];
    sig[0] = buf[0];
    std::memcpy(sig + 1, buf + 2, 14);
    const int exp = std::atoi(buf + 17);
    // Weights outside the fifteen digits read as 0, which supplies the zero before the point of a
    // small number and the zeros after the last digit kept.
    auto digitAt = [&](int weight) -> int { // digit of 10^weight
        const int i = exp - weight;
        return (i >= 0 && i < 15) ? sig[i] - '0' : 0;
    };
    const int top = exp > 0 ? exp : 0;
    std::string digits; // from 10^top down to 10^-decimals
    for (int w = top; w >= -decimals; --w)
        digits.push_back(static_cast<char>('0' + digitAt(w)));
    // 1.005 to two decimals: the digits are "100" and the next one is 5, so they become "101",
    // printed as "1.01".
    if (digitAt(-decimals - 1) >= 5) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[static_cast<size_t>(i)] == '9') {
                digits[static_cast<size_t>(i)] = '0';
            } else {
                ++digits[static_cast<size_t>(i)];
                break;
            }
        }
        // A carry through every digit needs one more place: 9.999 to two decimals goes from "999"
        // to "000" and then "1000", printed as "10.00". intLen is taken afterwards so that it
        // includes the new digit.
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    const size_t intLen = digits.size() - static_cast<size_t>(decimals);
    size_t lead = 0;
    while (lead + 1 < intLen && digits[lead] == '0')
        ++lead;
    std::string out;
    // The minus sign is left out when the rounded digits are all zero: -0.004 gives "0.00".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos)
        out.push_back('-');
    out.append(digits, lead, intLen - lead);
    if (decimals > 0) {
        out.push_back('.');
        out.append(digits, intLen, std::string::npos);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// The caller must check the result's fault before using the value. An empty lineNo switches off
// the report of missing room dimensions.
Result<double> SikiCal_Dbl(Context& ctx, QStringView formula, QStringView autoCode, int kind, QStringView lineNo)
{
    return evaluate<DblOps>(ctx, formula, autoCode, kind, lineNo, false, 0);
}

// Same rules in fixed point, with each step rounded to four decimals: "1/3*3" gives 0.9999 here
// and 1 in the double form.
Result<Currency> SikiCal_Cur(Context& ctx, QStringView formula, QStringView autoCode, int kind, QStringView lineNo)
{
    return evaluate<CurOps>(ctx, formula, autoCode, kind, lineNo, false, 0);
}

// The export variant: it asks fittingOther instead of fitting, and has no line number because it
// reports no missing dimensions. Formulas nested in a suffix are still evaluated by the ordinary
// rules.
Result<double> SikiCal2_Dbl(Context& ctx, QStringView formula, QStringView autoCode, int kind)
{
    return evaluate<DblOps>(ctx, formula, autoCode, kind, {}, true, 0);
}

Result<Currency> SikiCal2_Cur(Context& ctx, QStringView formula, QStringView autoCode, int kind)
{
    return evaluate<CurOps>(ctx, formula, autoCode, kind, {}, true, 0);
}

} // namespace D9_Cal
