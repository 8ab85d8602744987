/*
 * Matches a whole text against a wildcard pattern without recursion. WildcardMatch walks both
 * strings, hands bracket items to matchClass and, on a mismatch, returns to the last any-run to
 * let it take one more character. With the literal option "%", "_" and "[" are ordinary
 * characters, while "*", "?" and "#" keep their meaning.
 */
#include "common/wildcard.h"

namespace kyotu {

namespace {

bool sameChar(QChar a, QChar b, bool fold)
{
    return a == b || (fold && a.toCaseFolded() == b.toCaseFolded());
}

// The bracket item at pattern[p] ("[" included): whether `c` matches it and
// where the pattern goes on. False in `isClass` when there is no closing "]".
bool matchClass(QStringView pattern, qsizetype p, QChar c, bool fold, qsizetype& next, bool& isClass)
{
    qsizetype q = p + 1;
    bool negate = false;
    if (q < pattern.size() && pattern[q] == QLatin1Char('!')) {
        negate = true;
        ++q;
    }
    const qsizetype close = pattern.indexOf(QLatin1Char(']'), q);
    if (close < 0) {
        isClass = false;
        return false;
    }
    isClass = true;
    next = close + 1;
    bool in = false;
    for (qsizetype i = q; i < close; ++i) {
        // A range needs a character on both sides of the dash: in "[a-c]" it spans a to c, but in
        // "[a-]" the dash stands for itself.
        if (i + 2 < close && pattern[i + 1] == QLatin1Char('-')) {
            QChar lo = pattern[i], hi = pattern[i + 2], x = c;
            if (fold) {
                lo = lo.toCaseFolded();
                hi = hi.toCaseFolded();
                x = x.toCaseFolded();
            }
            if (x >= lo && x <= hi)
                in = true;
            i += 2;
        } else if (sameChar(pattern[i], c, fold)) {
            in = true;
        }
    }
    // An empty list matches nothing, so "[]" and "[!]" both fail for every character.
    return close > q && in != negate;
}

} // namespace

bool WildcardMatch(QStringView text, QStringView pattern, WildcardOptions o)
{
    // Iterative matching with one back-track point for the last "any run".
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    auto isAnyRun = [&](QChar c) { return c == QLatin1Char('*') || (!o.literal && c == QLatin1Char('%')); };
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern[p];
            if (isAnyRun(pc)) {
                starP = p++;
                starT = t;
                continue;
            }
            bool ok = false;
            qsizetype next = p + 1;
            if (pc == QLatin1Char('?') || (!o.literal && pc == QLatin1Char('_'))) {
                ok = true;
            } else if (pc == QLatin1Char('#')) {
                ok = text[t] >= QLatin1Char('0') && text[t] <= QLatin1Char('9');
            } else if (pc == QLatin1Char('[') && !o.literal) {
                bool isClass = false;
                ok = matchClass(pattern, p, text[t], o.foldCase, next, isClass);
                // A "[" that is never closed is compared as a plain character, and the pattern
                // goes on right after it.
                if (!isClass) {
                    ok = text[t] == pc;
                    next = p + 1;
                }
            } else {
                ok = sameChar(pc, text[t], o.foldCase);
            }
            if (ok) {
                ++t;
                p = next;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // With text "abcbd" and pattern "a*bd", the "b" at index 1 fits but "c" then fails against
        // "d". The run grows until the "b" at index 3 is tried, which matches to the end.
        p = starP + 1;
        t = ++starT;
    }
    // Any-runs left over once the text is used up match nothing, so "ab" fits "ab**"; other
    // leftovers make the match fail.
    while (p < pattern.size() && isAnyRun(pattern[p]))
        ++p;
    return p == pattern.size();
}

} // namespace kyotu
