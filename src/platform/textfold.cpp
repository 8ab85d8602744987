/*
 * Folds Japanese, Latin, Greek and Cyrillic text and compares it through ICU. fold() is the
 * character loop behind identifierFold(), likeFold() and hiraganaToKatakana(), with bits choosing
 * its steps; buildPairs() lists the same mappings as data, so a change to one must be made to the
 * other. like() folds both sides, parses the pattern into tokens and matches them without ICU.
 * compare() asks ICU only where the quick check cannot decide, and sortKey() takes its bytes from
 * the same collators, one per collation and thread.
 */
#include "platform/textfold.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform::textfold {

namespace {

// Half-width katakana U+FF61-U+FF9F and their full-width forms.
constexpr char16_t kHalfKanaFirst = 0xFF61;
constexpr char16_t kHalfKanaLast = 0xFF9F;
constexpr char16_t kHalfVoiced = 0xFF9E;     // ﾞ
constexpr char16_t kHalfSemiVoiced = 0xFF9F; // ﾟ
constexpr std::u16string_view kFullKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// The table is indexed by the distance from U+FF61, so one missing character would shift all later
// ones; 0xFF9F - 0xFF61 + 1 is 63.
static_assert(kFullKana.size() == kHalfKanaLast - kHalfKanaFirst + 1);

inline bool isHalfKana(char16_t c) { return c >= kHalfKanaFirst && c <= kHalfKanaLast; }
inline char16_t fullKana(char16_t half) { return kFullKana[half - kHalfKanaFirst]; }

// The full-width character that a half-width kana and a following sound mark
// join into, or 0 when they do not join (only where the code page has the result).
char16_t joinedKana(char16_t half, char16_t mark)
{
    const char16_t full = fullKana(half);
    if (mark == kHalfVoiced) {
        // ヴ (U+30F4) does not follow ウ in Unicode, so it needs its own case.
        if (full == u'ウ')
            return u'ヴ';
        // From カ to ト the voiced form is the next code: カ U+30AB gives ガ U+30AC. ッ is left out
        // because its next code is ツ.
        if ((full >= u'カ' && full <= u'ト') && full != u'ッ')
            return full + 1;
        // ハ, ヒ, フ, ヘ and ホ stand three apart, each followed by its voiced and then its semi-voiced
        // form: ハ U+30CF, バ U+30D0, パ U+30D1.
        if (full >= u'ハ' && full <= u'ホ' && (full - u'ハ') % 3 == 0)
            return full + 1;
    } else if (mark == kHalfSemiVoiced) {
        if (full >= u'ハ' && full <= u'ホ' && (full - u'ハ') % 3 == 0)
            return full + 2;
    }
    return 0;
}

inline bool isFullAscii(char16_t c) { return c >= 0xFF01 && c <= 0xFF5E; }

enum Fold : unsigned {
    Width = 1,      // full-width ASCII and U+3000 to half width, half-width kana to full width
    Kana = 2,       // hiragana to katakana
    Lower = 4,      // A-Z lower case
    OtherCase = 8,  // Greek and Cyrillic capitals to small letters
};

inline char16_t otherLower(char16_t c)
{
    // U+03A2 is unassigned among the Greek capitals. Ё (U+0401) is 0x50 from its small letter
    // instead of 0x20, hence the case below.
    if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c == 0x0401)
        return 0x0451;
    return c;
}

// The steps run in a fixed order on each character, so one feeds the next: full-width Ａ (U+FF21)
// becomes A by Width and then a by Lower. The text never grows, as an input character gives at
// most one.
QString fold(QStringView s, unsigned what)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = s[i].unicode();
        if (what & Width) {
            if (isFullAscii(c)) {
                c = c - 0xFEE0;
            } else if (c == 0x3000) {
                c = u' ';
            } else if (isHalfKana(c)) {
                if (i + 1 < n) {
                    // A kana and its sound mark are consumed together; the joined katakana is
                    // final, as none of the later steps would change it.
                    if (char16_t j = joinedKana(c, s[i + 1].unicode())) {
                        out.append(QChar(j));
                        ++i;
                        continue;
                    }
                }
                c = fullKana(c);
            }
        }
        if ((what & Kana) && c >= 0x3041 && c <= 0x3096)
            c += 0x60;
        if ((what & Lower) && c >= u'A' && c <= u'Z')
            c += 0x20;
        if (what & OtherCase)
            c = otherLower(c);
        out.append(QChar(c));
    }
    return out;
}

unsigned foldsOf(Collation c)
{
    switch (c) {
    case Collation::Default: return Width | Kana | Lower | OtherCase;
    case Collation::CaseSensitive: return Width | Kana;
    case Collation::Exact: return 0;
    }
    return 0;
}

// One collator per collation per thread (a UCollator is not safe to share
// between threads for comparisons with state).
class Collators {
public:
    ~Collators()
    {
        for (UCollator* c : coll_)
            if (c)
                ucol_close(c);
    }
    UCollator* get(Collation c)
    {
        const auto i = static_cast<std::size_t>(c);
        // Opened on first use. When open() throws, the slot stays null and the next call tries
        // again.
        if (!coll_[i])
            coll_[i] = open(c);
        return coll_[i];
    }

private:
    static UCollator* open(Collation c)
    {
        // Indexed by the value of Collation, so the order must follow the enum.
        static const char* const tags[] = {"und-u-ks-level2", "und-u-ks-level2-kc-true", "und-u-ks-level3"};
        const char* tag = tags[static_cast<std::size_t>(c)];
        char locale[ULOC_FULLNAME_CAPACITY];
        int32_t parsed = 0;
        UErrorCode status = U_ZERO_ERROR;
        uloc_forLanguageTag(tag, locale, sizeof locale, &parsed, &status);
        UCollator* coll = U_SUCCESS(status) ? ucol_open(locale, &status) : nullptr;
        // ICU warnings, such as a fallback to the root rules, count as success; only errors throw.
        if (!coll || U_FAILURE(status)) {
            if (coll)
                ucol_close(coll);
            throw std::runtime_error(std::string("ICU collator unavailable: ") + tag + " (" + u_errorName(status) + ")");
        }
        return coll;
    }
    std::array<UCollator*, 3> coll_{};
};

UCollator* collator(Collation c)
{
    thread_local Collators collators;
    return collators.get(c);
}

// A pattern element of LIKE: one character, any one character, any run, or a class.
struct Token {
    enum Kind { Char, One, Run, Class };
    explicit Token(Kind k, char16_t c = 0) : kind(k), ch(c) {}
    Kind kind;
    char16_t ch;
    bool negate = false;
    std::u16string set; // pairs of range bounds (a single character is a range a-a)
    bool matches(char16_t c) const
    {
        switch (kind) {
        case Char: return c == ch;
        case One: return true;
        case Run: return true;
        case Class: {
            bool in = false;
            // Bounds come in pairs: [a-cx] is stored as a, c, x, x. The comparison is by code
            // unit, not by collation order.
            for (std::size_t i = 0; i + 1 < set.size() && !in; i += 2)
                in = c >= set[i] && c <= set[i + 1];
            return in != negate;
        }
        }
        return false;
    }
};

// Parses a folded pattern; false for a pattern that ends with the escape character.
bool parsePattern(QStringView p, char16_t esc, bool hasEscape, std::vector<Token>& out)
{
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // An escaped character is literal, even % or [. With nothing after the escape the pattern
        // is invalid and like() answers false.
        if (hasEscape && c == esc) {
            if (i + 1 >= n)
                return false;
            out.emplace_back(Token::Char, p[++i].unicode());
        } else if (c == u'%') {
            // Runs in a row mean the same as one, so %% yields a single token.
            if (out.empty() || out.back().kind != Token::Run)
                out.emplace_back(Token::Run);
        } else if (c == u'_') {
            out.emplace_back(Token::One);
        } else if (c == u'[') {
            // A class runs to the first ']' after at least one member; without one '[' is literal.
            qsizetype j = i + 1;
            bool negate = false;
            if (j < n && p[j] == QLatin1Char('^')) {
                negate = true;
                ++j;
            }
            qsizetype close = -1;
            // The search starts one past the first member, so a ] in that place is a member: []a]
            // matches ] or a, while a lone [] has no close and its [ becomes a literal.
            for (qsizetype k = j + 1; k < n; ++k) {
                if (p[k] == QLatin1Char(']')) {
                    close = k;
                    break;
                }
            }
            if (close < 0) {
                out.emplace_back(Token::Char, c);
                continue;
            }
            Token t(Token::Class);
            t.negate = negate;
            for (qsizetype k = j; k < close; ++k) {
                const char16_t lo = p[k].unicode();
                // A hyphen makes a range only with a bound on both sides inside the class: [a-c]
                // gives a to c, [a-] gives a and the hyphen.
                if (k + 2 < close && p[k + 1] == QLatin1Char('-')) {
                    t.set.push_back(lo);
                    t.set.push_back(p[k + 2].unicode());
                    k += 2;
                } else {
                    t.set.push_back(lo);
                    t.set.push_back(lo);
                }
            }
            out.push_back(std::move(t));
            i = close;
        } else {
            out.emplace_back(Token::Char, c);
        }
    }
    return true;
}

// Matching with backtracking to the last run only: linear in practice, at
// worst value length times pattern length.
bool matchTokens(QStringView v, const std::vector<Token>& t)
{
    std::size_t ti = 0;
    qsizetype vi = 0;
    // t.size() means that no run has been met yet, so a mismatch is final.
    std::size_t starT = t.size();
    qsizetype starV = 0;
    const qsizetype n = v.size();
    while (vi < n) {
        // The run is tested before matches(), which would also answer true for it; at first it
        // takes no characters.
        if (ti < t.size() && t[ti].kind == Token::Run) {
            starT = ti++;
            starV = vi;
        } else if (ti < t.size() && t[ti].matches(v[vi].unicode())) {
            ++ti;
            ++vi;
        } else if (starT < t.size()) {
            // Lets the last run take one more character and retries after it. With %ab on aab, the
            // second a fails against b, so starV goes to 1 and ab then matches.
            ti = starT + 1;
            vi = ++starV;
        } else {
            return false;
        }
    }
    // Runs left over can match nothing, so a% accepts a.
    while (ti < t.size() && t[ti].kind == Token::Run)
        ++ti;
    return ti == t.size();
}

std::vector<FoldPair> buildPairs(unsigned what)
{
    std::vector<FoldPair> pairs;
    if (!(what & Width))
        return pairs;
    auto add = [&pairs](QString from, char16_t to) { pairs.push_back({std::move(from), QString(QChar(to))}); };
    for (char16_t h = kHalfKanaFirst; h <= kHalfKanaLast; ++h)
        for (char16_t mark : {kHalfVoiced, kHalfSemiVoiced})
            if (char16_t j = joinedKana(h, mark))
                add(QString(QChar(h)) + QChar(mark), j);
    for (char16_t c = 0xFF01; c <= 0xFF5E; ++c)
        add(QString(QChar(c)), c - 0xFEE0);
    add(QString(QChar(0x3000)), u' ');
    for (char16_t h = kHalfKanaFirst; h <= kHalfKanaLast; ++h)
        add(QString(QChar(h)), fullKana(h));
    if (what & Kana)
        for (char16_t c = 0x3041; c <= 0x3096; ++c)
            add(QString(QChar(c)), c + 0x60);
    if (what & OtherCase)
        for (char16_t c = 0x0391; c <= 0x042F; ++c)
            if (otherLower(c) != c)
                add(QString(QChar(c)), otherLower(c));
    return pairs;
}

} // namespace

QStringView withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.first(n);
}

QString identifierFold(QStringView s)
{
    return fold(s, Width | Lower);
}

QString likeFold(QStringView s, Collation c)
{
    const unsigned what = foldsOf(c);
    return what ? fold(s, what) : s.toString();
}

int compare(QStringView a, QStringView b, Collation c)
{
    if (const int quick = orderWithoutCollator(a.utf16(), a.size(), b.utf16(), b.size()); quick != 2)
        return quick;
    return collatorOrder(a, b, c);
}

int collatorOrder(QStringView a, QStringView b, Collation c)
{
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    const UCollationResult r = ucol_strcoll(collator(c),
        reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
        reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

QByteArray sortKey(QStringView s, Collation c)
{
    s = withoutTrailingBlanks(s);
    const auto* text = reinterpret_cast<const UChar*>(s.utf16());
    const auto length = static_cast<int32_t>(s.size());
    // A first guess, 56 bytes for 10 characters. ICU returns the size it needs even when the
    // buffer is too small, so an n above the size means that the key is not complete and the call
    // is repeated with enough room.
    QByteArray key(static_cast<qsizetype>(length) * 4 + 16, Qt::Uninitialized);
    int32_t n = ucol_getSortKey(collator(c), text, length, reinterpret_cast<uint8_t*>(key.data()),
                                static_cast<int32_t>(key.size()));
    if (n > key.size()) {
        key.resize(n);
        n = ucol_getSortKey(collator(c), text, length, reinterpret_cast<uint8_t*>(key.data()), n);
    }
    // The count includes the closing zero; 0 signals a failure and gives an empty key.
    key.resize(n > 0 ? n - 1 : 0); // without its closing zero
    return key;
}

bool like(QStringView value, QStringView pattern, Collation c, QChar escape)
{
    // Blanks are cut before folding, so outside Exact a trailing U+3000 turns into a blank that
    // still counts. Folding precedes parsing too: there a full-width ％ acts as a wildcard.
    const QString v = likeFold(withoutTrailingBlanks(value), c);
    const QString p = likeFold(pattern, c);
    const bool hasEscape = !escape.isNull();
    // Folded like the pattern so that the two still meet; one character folds to exactly one, so
    // at(0) exists.
    const char16_t esc = hasEscape ? likeFold(QStringView(&escape, 1), c).at(0).unicode() : 0;
    std::vector<Token> tokens;
    if (!parsePattern(p, esc, hasEscape, tokens))
        return false;
    return matchTokens(v, tokens);
}

const std::vector<FoldPair>& foldPairs(Collation c)
{
    // Built once, on the first call; the returned references stay valid until the program ends.
    static const std::vector<FoldPair> def = buildPairs(foldsOf(Collation::Default));
    static const std::vector<FoldPair> cs = buildPairs(foldsOf(Collation::CaseSensitive));
    static const std::vector<FoldPair> exact;
    switch (c) {
    case Collation::Default: return def;
    case Collation::CaseSensitive: return cs;
    case Collation::Exact: return exact;
    }
    return exact;
}

QString toFullWidth(QStringView s)
{
    QString out;
    out.reserve(s.size());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x21 && c <= 0x7E) {
            out.append(QChar(c + 0xFEE0));
        } else if (c == u' ') {
            out.append(QChar(0x3000));
        } else if (isHalfKana(c)) {
            // A mark that joins is consumed here; any other following character is converted on
            // its own in the next round.
            char16_t j = i + 1 < n ? joinedKana(c, s[i + 1].unicode()) : 0;
            if (j)
                ++i;
            out.append(QChar(j ? j : fullKana(c)));
        } else {
            out.append(QChar(c));
        }
    }
    return out;
}

QString toHalfWidth(QStringView s)
{
    // Full-width kana and punctuation to their half-width spelling (one or two characters).
    static const auto table = [] {
        // The full-width forms all lie in U+3001-U+30FF, so 256 entries cover them. An empty entry
        // means no half-width form, and the character then stays as it is.
        std::array<std::u16string, 0x100> t; // indexed by c - 0x3000
        for (char16_t h = kHalfKanaFirst; h <= kHalfKanaLast; ++h) {
            t[fullKana(h) - 0x3000] = std::u16string(1, h);
            for (char16_t mark : {kHalfVoiced, kHalfSemiVoiced})
                if (char16_t j = joinedKana(h, mark))
                    t[j - 0x3000] = std::u16string{h, mark};
        }
        return t;
    }();
    QString out;
    out.reserve(s.size());
    for (QChar qc : s) {
        const char16_t c = qc.unicode();
        if (isFullAscii(c)) {
            out.append(QChar(c - 0xFEE0));
        } else if (c == 0x3000) {
            out.append(QLatin1Char(' '));
        } else if (c > 0x3000 && c < 0x3100 && !table[c - 0x3000].empty()) {
            // ガ (U+30AC) is entry 0xAC and gives two characters, ｶ and ﾞ.
            const std::u16string& h = table[c - 0x3000];
            out.append(QStringView(h.data(), static_cast<qsizetype>(h.size())));
        } else {
            out.append(qc);
        }
    }
    return out;
}

QString hiraganaToKatakana(QStringView s)
{
    return fold(s, Kana);
}

} // namespace platform::textfold
