/*
 * Tests and formats codes and names as text, without keeping state. The name rule counts bytes of
 * code page 932 through SjisLenB, the other two work on characters.
 */
#include "common/name_text.h"

#include "common/sjis_text.h"

namespace kyotu {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A plain decimal number: an optional sign, digits with optional thousands
// separators, an optional decimal part; at least one digit.
bool isPlainNumber(QStringView t)
{
    // Commas are accepted after a digit and before the point, whatever the group size: "1,2,3"
    // passes, ",5" and "1.2,3" fail.
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    bool digits = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            digits = true;
        } else if (c == QLatin1Char(',') && !point && digits) {
            continue;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

} // namespace

bool Is_NumOnly(const platform::Value& value)
{
    if (value.isNull() || value.isEmpty())
        return false;
    if (value.type() != platform::Value::Type::Text)
        return value.isNumeric();
    const QString t = value.toDisplayText().trimmed();
    return !t.isEmpty() && isPlainNumber(t);
}

QString SiageCd_Fmt(const platform::Value& code, bool zeroWhenBlank)
{
    const QString t = (code.isNull() || code.isEmpty()) ? QString() : code.toDisplayText().trimmed();
    if (t.isEmpty())
        return zeroWhenBlank ? QStringLiteral("0000000000") : QString();
    // The ten zeros make the text long enough for right(10); a code of twelve characters loses its
    // first two.
    return (QStringLiteral("0000000000") + t).right(10);
}

} // namespace kyotu

namespace TK_ZAI_NM_EDIT {

QString ZaiNm_Edit(const QString& name, int n)
{
    QStringView trimmed(name);
    while (trimmed.endsWith(QLatin1Char(' ')))
        trimmed.chop(1);
    if (kyotu::SjisLenB(trimmed) < n)
        return name;
    QString out;
    out.reserve(name.size() + 1);
    int b = 0;
    bool passed = false;
    for (qsizetype i = 0; i < name.size();) {
        // A surrogate pair is one character and must stay together, or the blank could split it.
        const qsizetype len = (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) ? 2 : 1;
        const QStringView ch = QStringView(name).mid(i, len);
        i += len;
        if (passed) {
            out += ch;
            continue;
        }
        const int w = kyotu::SjisLenB(ch) >= 2 ? 2 : 1;
        int e = b + w;
        if (e >= n) {
            // With n = 5 and "ABCD漢", b is 4 and the width 2, so the blank takes byte 5 and 漢
            // starts at byte 6. From then on passed copies the rest, so at most one blank is
            // added.
            if (w == 2 && b == n - 1) {
                out += QLatin1Char(' ');
                ++e;
            }
            passed = true;
        }
        out += ch;
        b = e;
    }
    return out;
}

} // namespace TK_ZAI_NM_EDIT
