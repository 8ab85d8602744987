#pragma once
// Cell texts as the take-off tables hold them: Null and Empty read as "",
// and trimming removes half-width blanks only.
#include "platform/value.h"
#include "platform/value_text.h"

#include <QString>
#include <QStringView>
#include <concepts>

namespace cell_text {

using platform::fieldtext::text;

inline QString rtrimmed(QStringView s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1] == u' ')
        --e;
    return s.first(e).toString();
}

// The text without its leading and trailing half-width blanks, as a view.
inline QStringView trimmedView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.sliced(b, e - b);
}

inline QString trimmed(QStringView s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b] == u' ')
        ++b;
    return rtrimmed(s.sliced(b));
}

// The same for a stored value (only a Value itself, so that texts take the
// overloads above).
template <class T>
    requires std::same_as<T, platform::Value>
QString trimmed(const T& v)
{
    return trimmed(QStringView(text(v)));
}

// Nothing but half-width blanks (or nothing at all).
inline bool blank(QStringView s)
{
    for (QChar c : s)
        if (c != u' ')
            return false;
    return true;
}

template <class T>
    requires std::same_as<T, platform::Value>
bool blank(const T& v)
{
    return blank(QStringView(text(v)));
}

} // namespace cell_text
