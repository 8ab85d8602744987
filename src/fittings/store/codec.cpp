/*
 * Turns fittings as the editor holds them into the fixed-width texts of the stored columns, and
 * reads such texts back into numbers, codes and name lines. Small converters, one for each kind of
 * field, do the cutting, padding and blank handling in Shift-JIS bytes; BodyRow and ItemRow run
 * them over a whole fitting or item and return ordered column/value pairs, which InsertRow turns
 * into one statement. ItemRow compares with the stored codes of the body, so those have to be
 * worked out before its items. The functions share no state that changes; only a CodeForms object
 * remembers earlier results.
 */
#include "fittings/store/codec.h"

#include "common/code_text.h"
#include "common/name_text.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace fittings::codec {

namespace {

using cell_text::rtrimmed;
using cell_text::trimmed;

// Blank texts of the stored widths are shared constants (a row is built of many).
QString blanks(int n)
{
    // Up to the two name lines (64): the stored rows share these texts.
    static const std::array<QString, 2 * kNameLine + 1> kBlanks = [] {
        // Entry i holds i blanks, so the table needs 65 entries for the lengths 0 to 64; it is
        // filled once, on the first call.
        std::array<QString, 2 * kNameLine + 1> b;
        for (int i = 0; i < int(b.size()); ++i)
            b[size_t(i)] = QString(i, u' ');
        return b;
    }();
    // The lower bound is tested before the cast to size_t, since a negative n would otherwise
    // become a huge index.
    return n >= 0 && n < int(kBlanks.size()) ? kBlanks[size_t(n)] : QString(n, u' ');
}

// Only the ASCII digits count, so full-width digits, signs and blanks fail. Empty text fails too,
// and callers such as Factor and ItemRow rely on that instead of testing for it.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// For such text one character is one Shift-JIS byte, so size() can stand for the byte length.
// Half-width katakana also take one byte but are not ASCII, and go the slower way.
bool asciiOnly(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// The last `width` bytes of a text, or the text padded on the left to them.
// A text of one-byte characters (nearly every size and code) is cut or
// padded in one allocation.
QString rightInBytes(QStringView text, int width, QChar fill)
{
    // With width 6 "12345678" gives "345678"; with width 3 and fill "0" the text "5" gives "005".
    if (asciiOnly(text)) {
        const qsizetype len = text.size();
        if (len >= width)
            return text.last(width).toString();
        // The result starts as all fill characters and the text is copied over its end, which
        // needs len < width, as tested just above.
        QString r(width, fill);
        std::copy(text.begin(), text.end(), r.data() + (width - len));
        return r;
    }
    // Here characters and bytes differ, so the length has to be measured in bytes before choosing
    // between cutting and padding.
    const int len = kyotu::SjisLenB(text);
    if (len >= width)
        return func::SjisRightB(text, width);
    return QString(width - len, fill) + text.toString();
}


} // namespace

namespace {

// How leading() treats a blank: "1 2" reads as 1 with End, 12 with Skip and 102 with Zero.
enum class Blanks { End, Skip, Zero };

// The leading number of a text (sign, digits, one point): a blank ends it,
// is left out, or reads as "0".
double leading(QStringView s, Blanks blanks)
{
    // Collects digits and point only. The sign is kept apart because std::from_chars does not
    // accept a leading "+".
    QVarLengthArray<char, 64> t;
    qsizetype i = 0;
    const auto skip = [&] {
        while (blanks == Blanks::Skip && i < s.size() && s[i] == u' ')
            ++i;
    };
    skip();
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    bool point = false, digits = false;
    // skip() runs before the first character and after every step, so in Skip mode the body never
    // sees a blank. A second point or any other character ends the number: "1.2.3" gives 1.2.
    for (skip(); i < s.size(); ++i, skip()) {
        const QChar c = s[i] == u' ' && blanks == Blanks::Zero ? QChar(u'0') : s[i];
        if (c >= u'0' && c <= u'9') {
            t.append(static_cast<char>(c.unicode()));
            digits = true;
        } else if (c == u'.' && !point) {
            t.append('.');
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point holds no number and gives plain 0.
    if (!digits)
        return 0.0;
    double v = 0;
    // std::from_chars ignores the locale, so the point is the decimal sign everywhere. It leaves v
    // at 0 when the number is out of range.
    std::from_chars(t.constData(), t.constData() + t.size(), v);
    return negative ? -v : v;
}

} // namespace

double LeadingNumber(QStringView s, bool skipBlanks) { return leading(s, skipBlanks ? Blanks::Skip : Blanks::End); }

double StoredNumber(QStringView text) { return leading(text, Blanks::Zero); }

double StoredNumber(const Value& v)
{
    // The order of the tests matters: null and empty first, then real numbers without a detour
    // through text, and only then the reading of text with blanks as "0".
    if (v.isNull() || v.isEmpty())
        return 0;
    if (v.isNumeric())
        return v.toDouble();
    if (v.isText())
        return StoredNumber(QStringView(v.asText()));
    return StoredNumber(QStringView(v.toDisplayText()));
}

bool IsNumber(const Value& v) { return kyotu::Is_NumOnly(v); }

// Works in two stages: a plain scan settles the common answers without building a Value, and
// whatever it does not recognise goes to the conversion of Value, whose error means "no number".
std::optional<double> TextNumber(QStringView text)
{
    // The evaluator's plain answers ("-12.5") directly.
    qsizetype i = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    bool digits = false, point = false, plain = i < text.size();
    for (; plain && i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9')
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            plain = false;
    }
    // Digits are required as well, because "-" or "." alone would pass the scan. Texts such as
    // "+5" or "1E3" are not plain and fall through to the conversion below.
    if (plain && digits)
        return LeadingNumber(text);
    if (trimmed(text).isEmpty())
        return std::nullopt;
    try {
        return Value(text.toString()).toDouble();
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

// Works on the absolute value, so halves go away from zero: -1.805 to 2 decimals gives -1.81.
// There are three ways down: direct, through Currency near a half, and RoundCur for other d or
// when Currency raises an error.
double RoundHalfUp(double x, int d)
{
    static constexpr double kPow10[] = {1, 10, 100, 1000, 10000};
    if (d >= 0 && d <= 4) {
        const double p = kPow10[d];
        // Away from a half the decimal reading of the value cannot move the
        // result: round directly; near one, through the fixed point.
        const double s = std::fabs(x) * p;
        const double f = s - std::floor(s);
        // For 1.804 and d = 2, s is about 180.4 and f about 0.4, clear of the half, so
        // floor(180.9) / 100 gives 1.8. The upper limit is needed because near 1e12 neighbouring
        // doubles lie about 0.0001 apart, as wide as the margin itself.
        if (s < 1e12 && std::fabs(f - 0.5) > 1e-4) {
            const double r = std::floor(s + 0.5) / p;
            return x < 0 ? -r : r;
        }
        try {
            // 1.805 with d = 2 comes here with s about 180.5. The fixed-point value drops the
            // binary error, half a unit is added, and the integer division cuts to 181, giving
            // 1.81. Cutting equals rounding down only because the value is not negative.
            const std::int64_t scaled = platform::Currency::fromDouble(std::fabs(x) * p).scaled;
            const double r = static_cast<double>((scaled + platform::Currency::Scale / 2) / platform::Currency::Scale) / p;
            return x < 0 ? -r : r;
        } catch (const platform::Error&) {
        }
    }
    // Reached for d outside 0 to 4, and after a platform::Error from the fixed-point conversion
    // above.
    return kyotu::RoundCur(Value(x), d, kyotu::RoundMode::HalfUp).toDouble();
}

QString NumberText(double v)
{
    QString s = QString::number(v, 'g', 15);
    // The 'g' format switches to an exponent for very small and very large values: 0.00001 comes
    // out as "1e-05". It is then written again with 15 decimals and stripped back to "0.00001".
    if (s.contains(u'e')) {
        s = QString::number(v, 'f', 15);
        // The point stops this loop, so the zeros of a whole number such as 1e20 stay; the point
        // itself goes afterwards.
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

QString Symbol(QStringView symbol)
{
    if (asciiOnly(symbol)) {
        const QStringView cut = symbol.first(std::min<qsizetype>(symbol.size(), kSymbolWidth));
        QString r(kSymbolWidth, u' ');
        std::copy(cut.begin(), cut.end(), r.data());
        return r;
    }
    // The cut can end at byte 7 when a two-byte character would cross byte 8, so the padding is
    // worked out from the bytes really kept.
    const QString cut = func::SjisCutB(symbol, kSymbolWidth);
    return cut + blanks(kSymbolWidth - kyotu::SjisLenB(cut));
}

QString RightAligned(QStringView text, int width)
{
    // Trimming first makes the result independent of blanks typed around the value: "900" and "
    // 900 " both give three blanks and "900" in 6 bytes.
    const QStringView t = cell_text::trimmedView(text);
    if (t.isEmpty())
        return blanks(width);
    return rightInBytes(t, width, u' ');
}

QString BodyCostItem(QStringView typed, QStringView defaultCode)
{
    QStringView code = typed;
    if (trimmed(code).isEmpty())
        code = defaultCode;
    if (trimmed(code).isEmpty())
        return blanks(3);
    QString t = code.toString();
    t.replace(u' ', u'0');
    // A code that is too long keeps its last 3 bytes, unlike in ItemCode: 1234 is 234 here and 123
    // there. No digit test is made, so letters stay.
    return rightInBytes(t, 3, u'0');
}

QString ItemCode(QStringView typed, int width)
{
    if (trimmed(typed).isEmpty())
        return blanks(width);
    QString t = typed.toString();
    t.replace(u' ', u'0');
    // Right-aligned in the width, then its first `width` bytes: a longer
    // code keeps its beginning (1234 in 3 is 123).
    const QString code = kyotu::SjisLenB(t) > width ? func::SjisCutB(t, width) : rightInBytes(t, width, u'0');
    // The test covers widths 6 and 2 only. A cost item, width 3, may hold letters: "A1" becomes
    // "0A1".
    if ((width == 6 || width == 2) && !allDigits(code))
        return blanks(width);
    return code;
}

QString SummaryCode(QStringView typed) { return ItemCode(typed, 2); }

QString Naigai(QStringView listCode)
{
    // Texts other than "2" and the empty choice are stored trimmed but otherwise unchanged; the
    // codes are not checked against the list.
    const QString t = trimmed(listCode);
    if (t.isEmpty())
        return QStringLiteral("0");
    if (t == u"2")
        return QStringLiteral(" ");
    return t;
}

QString NaigaiListCode(QStringView stored)
{
    // Reverses Naigai for the blank it stores for "2". An empty stored text reads as "2" as well,
    // while an empty choice was written as "0" and so comes back as "0".
    if (stored.isEmpty() || trimmed(stored).isEmpty())
        return QStringLiteral("2");
    return trimmed(stored);
}

QString Factor(QStringView shown)
{
    QString digits = trimmed(shown);
    // Taking out the point turns "1.2" into "12", while ".5" leaves "5", stored as " 5". A sign or
    // an empty text fails the digit test.
    digits.remove(u'.');
    if (!allDigits(digits))
        return QStringLiteral(" ");
    return rightInBytes(digits, 2, u' ');
}

QString Skirting(bool interrupts) { return interrupts ? QStringLiteral("1") : QStringLiteral(" "); }

QString JoinedAreaFormula(const QString& shown, const QString& manual)
{
    // With "1*2" shown, a manual "3*4" gives "1*2+3*4" and "-0.5" gives "1*2-0.5". The minus must
    // be the very first character; after a blank, a "+" is still put between.
    if (manual.trimmed().isEmpty() || manual.startsWith(u'-'))
        return shown + manual;
    return shown + u'+' + manual;
}

QString TwoLineName(QStringView first, QStringView second)
{
    const QString line1 = kyotu::DelCrLf(first);
    const QString line2 = rtrimmed(kyotu::DelCrLf(second));
    if (trimmed(line1).isEmpty() && line2.isEmpty())
        return blanks(kNameLine);
    // The first line always fills 32 bytes, even when blank or cut to 31 at a two-byte character,
    // so the second starts at byte 33, where NameLines splits. The second line is not shortened
    // here.
    const QString cut = func::SjisCutB(line1, kNameLine);
    return cut + blanks(kNameLine - kyotu::SjisLenB(cut)) + line2;
}

QString TwoLineName(QStringView whole)
{
    if (cell_text::trimmedView(whole).isEmpty())
        return blanks(kNameLine);
    // When the split falls at byte 31, joining the lines again puts a blank into byte 32 and moves
    // the rest one byte on. The stored text then splits cleanly at 32 when it is read.
    const auto [first, second] = NameLines(whole);
    return TwoLineName(first, second);
}

std::pair<QString, QString> NameLines(QStringView stored)
{
    const QString t = rtrimmed(stored);
    if (kyotu::SjisLenB(t) <= kNameLine)
        return {t, QString()};
    QString left, right;
    int at = kNameLine;
    // Byte 32 would be the first half of a two-byte character here; stepping back one byte sends
    // the whole character to the second line.
    if (func::SjisIsMidDbcs(t, at))
        --at;
    func::SjisSplitB(t, at, left, right);
    return {rtrimmed(left), rtrimmed(right)};
}

QString NameBytes(QStringView stored, int start, int length)
{
    // The last byte the field reaches. For start 33 and length 32 it is 64, so a 40-byte name
    // first gets 24 blanks and the second line comes out at full width.
    const int need = start + length - 1;
    QString padded = stored.toString();
    const int len = kyotu::SjisLenB(padded);
    if (len < need)
        padded += blanks(need - len);
    return kyotu::SjisMidB(padded, start, length);
}

std::pair<QString, QString> CodeHalves(QStringView code)
{
    if (code.isEmpty() || trimmed(code).isEmpty())
        return {blanks(3), blanks(3)};
    return {kyotu::SjisMidB(code, 1, 3), func::SjisMidBRest(code, 4, 6)};
}

// The result refers to the entry inside forms_. Use or copy it before the next call, since
// inserting another code may move the entries.
const QString& CodeForms::operator()(const QString& code)
{
    auto it = forms_.constFind(code);
    if (it == forms_.cend())
        it = forms_.insert(code, cell_text::text(kyotu::LSpaceToZeroCode(code)));
    return *it;
}

const QString& CodeForms::operator()(const Value& code) { return (*this)(cell_text::text(code)); }

platform::db::RowArray RowsOf(platform::db::Connection& db, const QString& sql)
{
    auto rs = db.query(sql);
    // A query without rows is answered with an empty array, before getRows is asked for anything.
    if (rs->eof())
        return {};
    return rs->getRows();
}

platform::db::RowArray RowsOf(platform::db::Connection& db, const QString& sql, const platform::db::Params& values)
{
    auto rs = db.query(sql, values);
    if (rs->eof())
        return {};
    return rs->getRows();
}

void InsertRow(platform::db::Connection& db, const QString& table, const Row& row)
{
    QStringList cols, marks;
    platform::db::Params values;
    // Names, marks and values grow together, because each "?" is matched to its value by position
    // alone. Column names go into the statement text itself, so they must be fixed names and not
    // typed text.
    for (const auto& [name, value] : row) {
        cols << name;
        marks << QStringLiteral("?");
        values.push_back(value);
    }
    // The three texts are passed to one arg() call, which replaces the places in a single pass; a
    // "%1" inside a name is not replaced again.
    db.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u", "), marks.join(u", ")), values);
}

namespace {

// The pattern letter as entered when it is A to I in either case.
QString pattern(QStringView s)
{
    const QString t = trimmed(s);
    // The case is kept, so "a" and "A" are stored as different letters.
    if (t.size() == 1 && ((t[0] >= u'A' && t[0] <= u'I') || (t[0] >= u'a' && t[0] <= u'i')))
        return t;
    return QStringLiteral(" ");
}

} // namespace

QString ItemUnit(QStringView s)
{
    const QString t = trimmed(s);
    if (t.size() != 1)
        return QStringLiteral(" ");
    const QChar c = t[0];
    const bool ok = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    return ok ? t : QStringLiteral(" ");
}

QString ItemCount(QStringView s)
{
    const QString t = trimmed(s);
    if (t.isEmpty())
        return blanks(3);
    if (!IsNumber(Value(t)))
        return blanks(5);
    // Cut only after the number test, and not padded: "2" is stored as "2", unlike the body's
    // count, which RightAligned fills to 3 bytes.
    return func::SjisLeftB(t, 5);
}

QString ItemQuantity(QStringView s)
{
    const QString t = trimmed(s);
    if (t.isEmpty() || !IsNumber(Value(t)))
        return blanks(20);
    // A number is kept at its own length; neither padding nor a cut to the 20 bytes of the blank
    // form takes place.
    return t;
}

// Fills the body's columns from the typed values and gives the item columns blanks of their
// widths, so a body row holds no item data. Formulas, multiplier and total go in exactly as they
// are held.
Row BodyRow(const Body& b, int key1, int key2, const CostItemDefaults& defaults)
{
    const QString floor = trimmed(b.floor).isEmpty() ? blanks(2) : RightAligned(b.floor, 2);
    const QString shape = trimmed(b.shape).isEmpty() ? QStringLiteral(" ") : trimmed(b.shape);
    // Built in place: a braced list would copy every name and value once more.
    Row row;
    // Room for the 48 columns below, so the vector does not grow while it is filled; keep it at
    // least as large when adding columns.
    row.reserve(50);
    row.emplace_back(QStringLiteral("区分"), QStringLiteral("C1"));
    // A body row takes key2 as 連番 with 枝番 0. Item rows take their own key1 as 連番 and count 枝番 from
    // 1, so items given the body's key2 as key1 share its number and follow it in 枝番 order.
    row.emplace_back(QStringLiteral("連番"), key2);
    row.emplace_back(QStringLiteral("枝番"), 0);
    row.emplace_back(QStringLiteral("建具記号"), Symbol(b.symbol));
    row.emplace_back(QStringLiteral("ﾀｲﾌﾟ１"), blanks(2));
    row.emplace_back(QStringLiteral("ﾀｲﾌﾟ２"), blanks(2));
    row.emplace_back(QStringLiteral("仕上区分ｺｰﾄﾞ"), b.finishClass);
    row.emplace_back(QStringLiteral("階ｺｰﾄﾞ1"), floor);
    row.emplace_back(QStringLiteral("階ｺｰﾄﾞ2"), blanks(2));
    // The default applies only when the typed code is blank, and is brought to the same three-byte
    // form, which ItemRow later needs for its comparison.
    row.emplace_back(QStringLiteral("本体科目コード"), BodyCostItem(b.costItem, defaults.body));
    row.emplace_back(QStringLiteral("本体場所名称ｺｰﾄﾞ"), blanks(3));
    row.emplace_back(QStringLiteral("本体材料名称コード"), ItemCode(b.materialCode, 6));
    row.emplace_back(QStringLiteral("本体規格名称コード"), ItemCode(b.specCode, 6));
    row.emplace_back(QStringLiteral("本体集計コード"), SummaryCode(b.summary));
    row.emplace_back(QStringLiteral("建具形状"), shape);
    row.emplace_back(QStringLiteral("本体巾"), RightAligned(b.W, kSizeWidth));
    row.emplace_back(QStringLiteral("本体高さ"), RightAligned(b.H, kSizeWidth));
    row.emplace_back(QStringLiteral("本体増減巾"), RightAligned(b.A, kSizeWidth));
    row.emplace_back(QStringLiteral("本体増減高さ"), RightAligned(b.B, kSizeWidth));
    row.emplace_back(QStringLiteral("内外"), Naigai(b.naigai));
    row.emplace_back(QStringLiteral("本体個所"), RightAligned(b.count, kCountWidth));
    row.emplace_back(QStringLiteral("巾木指示"), Skirting(b.skirting));
    row.emplace_back(QStringLiteral("附属科目コード"), blanks(3));
    row.emplace_back(QStringLiteral("材料区分"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("附属材料名称コード"), blanks(6));
    row.emplace_back(QStringLiteral("附属規格名称コード"), blanks(6));
    row.emplace_back(QStringLiteral("指示係数"), blanks(2));
    row.emplace_back(QStringLiteral("材料形状"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("単位"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("符号"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("附属巾"), blanks(6));
    row.emplace_back(QStringLiteral("附属高さ"), blanks(6));
    row.emplace_back(QStringLiteral("附属個所"), blanks(3));
    row.emplace_back(QStringLiteral("附属集計コード"), blanks(2));
    row.emplace_back(QStringLiteral("本体場所名称"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("本体材料名称"), TwoLineName(b.materialName));
    row.emplace_back(QStringLiteral("本体規格名称"), TwoLineName(b.specName));
    row.emplace_back(QStringLiteral("附属材料名称"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("附属規格名称"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("数量"), blanks(20));
    row.emplace_back(QStringLiteral("細目"), blanks(8));
    row.emplace_back(QStringLiteral("LOGIN"), blanks(20));
    row.emplace_back(QStringLiteral("キー１"), key1);
    row.emplace_back(QStringLiteral("キー２"), key2);
    row.emplace_back(QStringLiteral("計算式"), b.formula);
    row.emplace_back(QStringLiteral("倍数"), b.multiplier);
    row.emplace_back(QStringLiteral("合計数量"), b.total);
    row.emplace_back(QStringLiteral("表示計算式"), b.shownFormula);
    return row;
}

// Settles the cost item first, from the typed code or the default of the class, then the summary
// code, which depends on it, and only then lists the columns. bodyCostItem must be in stored form:
// "12" would not equal "012".
Row ItemRow(const Item& it, int key1, int n, const QString& symbol, const QString& bodyCostItem,
            const QString& bodySummary, const CostItemDefaults& defaults)
{
    const QString cls = trimmed(it.materialClass);
    // Some text other than white space in any of the typed values.
    bool anyText = false;
    for (const QString* t : {&cls, &it.costItem, &it.summary, &it.materialCode, &it.specCode, &it.materialName, &it.specName,
                             &it.factor, &it.pattern, &it.unit, &it.sign, &it.count, &it.formula, &it.multiplier})
        if (!QStringView(*t).trimmed().isEmpty()) {
            anyText = true;
            break;
        }
    QString cost = ItemCode(it.costItem, 3);
    if (trimmed(it.costItem).isEmpty() && anyText) {
        // The class digit is the index into byClass: "3" gives 3. Longer, empty or other text
        // falls outside 1 to 7 and leaves the cost item blank, which also keeps the index inside
        // the array of 8.
        const int c = cls.size() == 1 ? cls[0].unicode() - u'0' : 0;
        cost = c >= 1 && c <= 7 ? ItemCode(defaults.byClass[c], 3) : blanks(3);
    }
    QString summary = SummaryCode(it.summary);
    if (trimmed(it.summary).isEmpty()) {
        // A blank summary code takes over the body's when both have the same cost item: with "012"
        // on both and a body summary of "03" the item gets "03". A blank cost item or a body
        // summary that is not all digits gives two blanks.
        const bool follows = !trimmed(cost).isEmpty() && cost == bodyCostItem && allDigits(bodySummary);
        summary = follows ? bodySummary : blanks(2);
    }
    // Only a minus is stored; "+" or any other text becomes one blank.
    const QString sign = trimmed(it.sign) == u"-" ? QStringLiteral("-") : QStringLiteral(" ");
    // Built in place, as the body row.
    Row row;
    row.reserve(42);
    row.emplace_back(QStringLiteral("区分"), QStringLiteral("C1"));
    row.emplace_back(QStringLiteral("連番"), key1);
    row.emplace_back(QStringLiteral("枝番"), n);
    // Later items of the same body get 8 blanks, so the symbol appears once, on the row with 枝番 1.
    row.emplace_back(QStringLiteral("建具記号"), n == 1 ? Symbol(symbol) : blanks(kSymbolWidth));
    row.emplace_back(QStringLiteral("ﾀｲﾌﾟ１"), blanks(2));
    row.emplace_back(QStringLiteral("ﾀｲﾌﾟ２"), blanks(2));
    row.emplace_back(QStringLiteral("本体科目コード"), blanks(3));
    row.emplace_back(QStringLiteral("本体材料名称コード"), blanks(6));
    row.emplace_back(QStringLiteral("本体規格名称コード"), blanks(6));
    row.emplace_back(QStringLiteral("本体集計コード"), blanks(2));
    row.emplace_back(QStringLiteral("建具形状"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("本体巾"), blanks(6));
    row.emplace_back(QStringLiteral("本体高さ"), blanks(6));
    row.emplace_back(QStringLiteral("本体増減巾"), blanks(6));
    row.emplace_back(QStringLiteral("本体増減高さ"), blanks(6));
    row.emplace_back(QStringLiteral("内外"), QStringLiteral(" "));
    row.emplace_back(QStringLiteral("本体個所"), blanks(3));
    row.emplace_back(QStringLiteral("巾木指示"), QStringLiteral(" "));
    // The value settled above, which may be the default of the class, and not simply what was
    // typed.
    row.emplace_back(QStringLiteral("附属科目コード"), cost);
    row.emplace_back(QStringLiteral("材料区分"), cls.isEmpty() ? QStringLiteral(" ") : cls);
    row.emplace_back(QStringLiteral("附属材料名称コード"), ItemCode(it.materialCode, 6));
    row.emplace_back(QStringLiteral("附属規格名称コード"), ItemCode(it.specCode, 6));
    row.emplace_back(QStringLiteral("指示係数"), Factor(it.factor));
    row.emplace_back(QStringLiteral("材料形状"), pattern(it.pattern));
    row.emplace_back(QStringLiteral("単位"), ItemUnit(it.unit));
    row.emplace_back(QStringLiteral("符号"), sign);
    row.emplace_back(QStringLiteral("附属巾"), RightAligned(it.width, kSizeWidth));
    row.emplace_back(QStringLiteral("附属高さ"), RightAligned(it.height, kSizeWidth));
    row.emplace_back(QStringLiteral("附属個所"), ItemCount(it.count));
    row.emplace_back(QStringLiteral("附属集計コード"), summary);
    row.emplace_back(QStringLiteral("本体材料名称"), QString());
    row.emplace_back(QStringLiteral("本体規格名称"), QString());
    row.emplace_back(QStringLiteral("附属材料名称"), TwoLineName(it.materialName));
    row.emplace_back(QStringLiteral("附属規格名称"), TwoLineName(it.specName));
    row.emplace_back(QStringLiteral("数量"), ItemQuantity(it.quantity));
    row.emplace_back(QStringLiteral("キー１"), key1);
    row.emplace_back(QStringLiteral("キー２"), n);
    row.emplace_back(QStringLiteral("附属計算式"), it.formula);
    row.emplace_back(QStringLiteral("附属倍数"), it.multiplier);
    row.emplace_back(QStringLiteral("附属合計数量"), it.total);
    row.emplace_back(QStringLiteral("表示計算式"), it.shownFormula);
    return row;
}

} // namespace fittings::codec
