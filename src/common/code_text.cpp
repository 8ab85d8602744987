/*
 * Converts, tests and splits short texts such as item codes, names, formulas and argument lists.
 * Most functions only return a result, built on a few private helpers that trim, count, replace or
 * remove characters and know just the half-width space as a blank. Some also write into an
 * argument passed by reference, and SplitComma replaces the shared array CmdPrm. Bad arguments to
 * the radix converter, the sort and the splitter are raised as runtime errors.
 */
#include "common/code_text.h"

#include "common/runtime_errors.h"
#include "platform/cp932.h"
#include "platform/textfold.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using platform::Value;

namespace {

constexpr QChar kBlank = QLatin1Char(' ');
constexpr QChar kZero = QLatin1Char('0');

// Half-width blanks only.
QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == kBlank)
        ++b;
    while (e > b && s[e - 1] == kBlank)
        --e;
    return s.sliced(b, e - b);
}

qsizetype leadingCount(QStringView s, QChar c)
{
    qsizetype n = 0;
    while (n < s.size() && s[n] == c)
        ++n;
    return n;
}

// Replaces one for one, so a fixed-width code keeps its length: "  7" becomes "007".
QString replaceLeading(QStringView s, QChar from, QChar to)
{
    QString out = s.toString();
    const qsizetype n = leadingCount(s, from);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = to;
    return out;
}

QString replaced(QStringView s, QChar from, QStringView to)
{
    return s.toString().replace(from, to.toString());
}

QString removed(QStringView s, QStringView chars)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!chars.contains(c))
            out.append(c);
    return out;
}

} // namespace

namespace kyotu {

Value LSpaceToZero(QStringView text)
{
    if (text.isEmpty())
        return {};
    return replaceLeading(text, kBlank, kZero);
}

Value RSpaceToZero(QStringView text)
{
    if (text.isEmpty())
        return {};
    QString out = text.toString();
    // Runs from the end and stops at the first other character, so "1 2 " becomes "1 20".
    for (qsizetype i = out.size() - 1; i >= 0 && out[i] == kBlank; --i)
        out[i] = kZero;
    return out;
}

Value LZeroToSpace(QStringView text)
{
    if (trimmed(text).isEmpty())
        return text.toString();
    return replaceLeading(text, kZero, kBlank);
}

Value LSpaceToZeroCode(QStringView text)
{
    if (trimmed(text).isEmpty())
        return text.toString();
    const QString out = replaceLeading(text, kBlank, kZero);
    // A zero code counts as no code: "  0" is first filled to "000" and then comes back as one
    // blank.
    return out == QLatin1String("000") ? QString(kBlank) : out;
}

Value SpaceToZeroB(const Value& value)
{
    const QString text = value.toDisplayText();
    if (trimmed(text).isEmpty())
        return value;
    // Working on code page bytes is what makes the result a round trip: a character the code page
    // lacks does not come back as it was.
    QByteArray bytes = platform::cp932::encodeInput(text);
    bytes.replace(' ', '0'); // a blank is never the second byte of a character
    return platform::cp932::decode(bytes);
}

QString RTrim(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString DelCrLf(QStringView text)
{
    return removed(text, u"\r\n");
}

bool IsNullOrBlank(const Value& value)
{
    // The null test comes first, so a null value is never turned into text. The temporary text
    // lives until the whole expression is done, which the view from trimmed needs.
    return value.isNull() || trimmed(value.toDisplayText()).isEmpty();
}

bool IsEmptyText(QStringView text)
{
    return text.isEmpty();
}

bool IsOneWord(QStringView text)
{
    if (trimmed(text).isEmpty())
        return true;
    return !text.sliced(leadingCount(text, kBlank)).contains(kBlank);
}

bool IsDigitSpace(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        // The explicit range keeps out full-width digits, which QChar::isDigit would accept.
        return c == kBlank || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

QString CsvQuote(QStringView text)
{
    return replaced(text, QLatin1Char('"'), u"\"\"");
}

} // namespace kyotu

namespace func {

QString SpaceToZero(QStringView text)
{
    return text.toString().replace(kBlank, kZero);
}

QString EmptyToSpace(QStringView text)
{
    return text.isEmpty() ? QString(kBlank) : text.toString();
}

QString DelSpaces(QStringView text)
{
    return removed(text, u" \u3000");
}

QString DelTabCrLf(QStringView text)
{
    return removed(text, u"\t\r\n");
}

QString DelChars(QStringView text, QStringView chars)
{
    return removed(text, chars);
}

bool IsBlank(QStringView text)
{
    return trimmed(text).isEmpty();
}

bool IsLower2(QStringView text)
{
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    return text.size() == 2 && lower(text[0]) && lower(text[1]);
}

bool IsLower2Msg(QStringView text)
{
    return IsLower2(text);
}

bool IsMemoryRef(QStringView text)
{
    // Two "#" make the three parts, and an arithmetic sign marks a formula instead: "a#b#c"
    // passes, "a#b#c+1" does not.
    if (text.count(QLatin1Char('#')) != 2)
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return QStringView(u"=+-*/()").contains(c); });
}

bool HasNameBadChar(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return QStringView(u"', \u3000").contains(c); });
}

bool IsDigitUpper(int code)
{
    return (code >= 48 && code <= 57) || (code >= 65 && code <= 90);
}

QString SqlQuote(QStringView text)
{
    return replaced(text, QLatin1Char('\''), u"''");
}

QString SqlQuote2(QStringView text)
{
    return SqlQuote(text);
}

QString NormalizeText(QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QChar(0xFFE5));
    s.replace(QLatin1Char('"'), QChar(0x201D));
    s.replace(QLatin1Char('\''), QChar(0x2019));
    // Hiragana has no half-width forms, so it must become katakana before the text is narrowed.
    s = platform::textfold::toHalfWidth(platform::textfold::hiraganaToKatakana(s));
    text = s;
    return s.toUpper();
}

QString ConvWidth(QStringView text, WidthMode mode)
{
    switch (mode) {
    case WidthMode::Half: return platform::textfold::toHalfWidth(text);
    case WidthMode::Full: return platform::textfold::toFullWidth(text);
    case WidthMode::Keep: break;
    }
    return text.toString();
}

QString ToSafeFileName(QStringView text)
{
    QString out = text.toString();
    // The full-width form of an ASCII character lies 0xFEE0 above it: ":" (0x3A) becomes 0xFF1A.
    // The dot is replaced too, so an extension has to be added after this call.
    for (QChar c : QStringView(u"\\/:,;*?\"<>|'.()"))
        out.replace(c, QChar(c.unicode() + 0xFEE0));
    return out;
}

QString GetFileName(QStringView path)
{
    // lastIndexOf gives -1 when there is no separator, and the slice from 0 is then the whole
    // path. A path ending in a separator gives an empty name.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.sliced(slash + 1).toString();
}

QString ConvRadix(int fromRadix, int toRadix, QStringView text)
{
    // With a radix of 1 or 0 the digit loop below would never pass the value and would not end.
    if (toRadix < 2)
        throw common::invalidArgument();
    double value = 0;
    double weight = 1;
    // Adds up the digits from the right: "1F" in radix 16 is 15 + 1 * 16 = 31. A character below
    // "A" that is no digit counts as 0 but still takes up a place.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const char16_t c = text[i].toUpper().unicode();
        double digit = 0;
        if (c > 64)
            digit = c - 55;
        else if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        value += digit * weight;
        weight *= fromRadix;
    }
    // A very long text drives the weight to infinity, and a "0" digit times infinity is not a
    // number; this test catches both.
    if (!std::isfinite(value))
        throw common::overflow();
    if (value < 0)
        return {};
    // The loop below starts at 1 and would leave the text for 0 empty.
    if (value == 0)
        return QStringLiteral("0");
    QString digits;
    for (double d = 1; d <= value; d *= toRadix) {
        // Takes the value modulo d * toRadix and divides it by d, which leaves the digit at place
        // d. For 31 in radix 8: d = 1 gives 31 - 24 = 7, d = 8 gives 3, and d = 64 ends the loop
        // with "37".
        const int digit = static_cast<int>(std::floor((value - std::floor(value / (d * toRadix)) * d * toRadix) / d));
        digits.prepend(digit < 10 ? QChar(u'0' + digit) : QChar(u'A' + digit - 10));
    }
    return digits;
}

bool AddZeroBeforeDot(QStringView formula, QString& result)
{
    result = formula.toString();
    for (qsizetype i = result.indexOf(QLatin1Char('.')); i >= 0; i = result.indexOf(QLatin1Char('.'), i + 1)) {
        const bool digitAfter = i + 1 < result.size() && result[i + 1] >= QLatin1Char('0') && result[i + 1] <= QLatin1Char('9');
        const bool startsNumber = i == 0 || QStringView(u"+-*/(").contains(result[i - 1]);
        // The insertion pushes the dot one place on, and i++ follows it, so the next search starts
        // behind this dot.
        if (digitAfter && startsNumber)
            result.insert(i++, kZero);
    }
    return true;
}

void QSortStr(QStringList& array, int low, int high)
{
    // Tested before the bounds, so sorting an empty list with 0 and -1 does nothing instead of
    // raising an error.
    if (low > high)
        return;
    if (low < 0 || high >= array.size())
        throw common::subscriptOutOfRange();
    // Compares UTF-16 units. The sort is not stable, but texts that compare equal are identical,
    // so their order cannot be seen.
    std::sort(array.begin() + low, array.begin() + high + 1, [](const QString& a, const QString& b) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(a.utf16()), a.size())
             < std::u16string_view(reinterpret_cast<const char16_t*>(b.utf16()), b.size());
    });
}

void FixedBufToText(QStringView buffer, QString& result)
{
    constexpr qsizetype kWidth = 100;
    // The result is 100 characters long whatever the buffer holds. A NUL does not end the text;
    // characters after it are still copied.
    result = QString(kWidth, kBlank);
    for (qsizetype i = 0; i < kWidth && i < buffer.size(); ++i) {
        const QChar c = buffer[i];
        if (c != QLatin1Char('\t') && !c.isNull())
            result[i] = c;
    }
}

} // namespace func

namespace moji {

Value SpaceToZeroVar(QStringView text)
{
    if (text.isEmpty())
        return Value(0);
    return func::SpaceToZero(text);
}

Value SignedSpaceToZero(QStringView text)
{
    if (trimmed(text).isEmpty())
        return text.toString();
    if (!text.contains(QLatin1Char('-')))
        return func::SpaceToZero(text);
    // The sign takes the place of the first character, so the length stays the same.
    QString out = QStringLiteral("-");
    for (QChar c : text.sliced(1))
        out.append((c == kBlank || c == QLatin1Char('-')) ? kZero : c);
    return out;
}

} // namespace moji

namespace ComCk {

// Each SplitComma call replaces the whole array, so a caller must take its fields before the next
// split.
QStringList CmdPrm;

namespace {

// The items up to `count`, stored as far as the list goes; false when it has fewer.
bool splitItems(int count, QStringView text, QStringList& items)
{
    if (count < 0)
        throw common::invalidArgument();
    QStringView rest = text;
    for (int item = 1; item <= count; ++item) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            // Without a further comma the rest can only be the last item wanted; before that, the
            // list is too short.
            if (item != count)
                return false;
            items.append(rest.toString());
            break;
        }
        items.append(rest.first(comma).toString());
        rest = rest.sliced(comma + 1);
    }
    return true;
}

} // namespace

std::optional<QStringList> SplitCommaItems(int count, QStringView text)
{
    QStringList items;
    if (!splitItems(count, text, items))
        return std::nullopt;
    return items;
}

Value SplitComma(int count, QStringView text)
{
    QStringList items;
    const bool complete = splitItems(count, text, items);
    // Replaced only after the split, so a negative count raises its error and leaves the old
    // fields. "a,b,c" with count 2 gives an empty text, "a", "b" and another empty text.
    CmdPrm = QStringList(count + 2);
    for (qsizetype i = 0; i < items.size(); ++i)
        CmdPrm[i + 1] = items.at(i);
    return complete ? Value() : Value(-1);
}

} // namespace ComCk
