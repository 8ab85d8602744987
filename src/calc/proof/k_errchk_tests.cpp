/*
 * Judges field texts character by character, without state or database access. Most of the
 * multi-character tests hand a predicate to one shared loop that refuses empty text; those that
 * accept empty text run loops of their own. The two tests for padded codes first bring a short
 * text to full width through kyotu::PadZeroLB and judge that form, not the text as given.
 */
#include "calc/proof/k_errchk_tests.h"

#include "common/sjis_text.h"

namespace K_ERRCHK {

namespace {

bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool capital(QChar c) { return c >= u'A' && c <= u'Z'; }

// Empty text fails here, so a test that must accept it cannot be built on this helper.
template <class Pred>
bool every(QStringView s, Pred p)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!p(c))
            return false;
    return true;
}

} // namespace

bool IsNum(QStringView s) { return s.size() == 1 && digit(s[0]); }

bool AreNum(QStringView s)
{
    return every(s, [](QChar c) { return digit(c) || c == u' ' || c == u'.'; });
}

bool AreNumSign(QStringView s)
{
    return every(s, [](QChar c) { return digit(c) || c == u' ' || c == u'.' || c == u'-'; });
}

bool IsSpace(QStringView s) { return s.size() == 1 && s[0] == u' '; }

bool AreSpace(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

bool IsLeftFull(QStringView s) { return s.isEmpty() || s[0] != u' '; }

bool IsAlpha(QStringView s)
{
    return s.size() == 1 && (capital(s[0]) || (s[0] >= u'a' && s[0] <= u'z'));
}

bool AreRange(QStringView s, QChar low, QChar high)
{
    return every(s, [&](QChar c) { return c >= low && c <= high; });
}

bool AreZero(QStringView s)
{
    return every(s, [](QChar c) { return c == u'0' || c == u' '; });
}

bool IsZero(QStringView s) { return s == u"0" || s == u" "; }

bool IsStrCheck(QStringView a, QStringView b) { return a.size() == b.size() && a == b; }

bool IsDecimalStr(QStringView s)
{
    bool onlyBlanks = true;
    for (QChar c : s)
        if (c != u' ')
            onlyBlanks = false;
    // Blank text, the empty one included, is accepted before the character rules apply.
    if (onlyBlanks)
        return true;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!(digit(c) || c == u' ' || c == u'.' || c == u'-'))
            return false;
        // A digit may be followed only by a digit, a point or the end: " 12.5" passes, while "12 "
        // and "1-2" fail.
        if (digit(c) && i + 1 < s.size() && !(digit(s[i + 1]) || s[i + 1] == u'.'))
            return false;
    }
    return true;
}

bool IsCodeChar(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ')
        ++b;
    // When all characters are blanks, b equals the size and the slice is empty, so the text
    // passes. A blank after the first code character fails: " A1" passes, "A 1" does not.
    for (QChar c : s.sliced(b))
        if (!(digit(c) || capital(c)))
            return false;
    return true;
}

bool IsNumCode3(QStringView s)
{
    if (s.isEmpty() || s.size() >= 4)
        return false;
    // Text of three characters is taken unpadded, so " 12" fails on its blank while "012" passes
    // as 12.
    const QString p = s.size() == 3 ? s.toString() : kyotu::PadZeroLB(s, 3);
    for (QChar c : p)
        if (!digit(c))
            return false;
    return p.toInt() != 0;
}

bool IsCode10(QStringView s)
{
    if (s.isEmpty() || s.size() > 10)
        return false;
    const QString p = s.size() == 10 ? s.toString() : kyotu::PadZeroLB(s, 10);
    // These two codes would pass the character test below, so they have to be refused first.
    if (p == QLatin1String("ZZZZZZZZZZ") || p == QLatin1String("0000000000"))
        return false;
    for (QChar c : p)
        if (!(digit(c) || capital(c)))
            return false;
    return true;
}

} // namespace K_ERRCHK
