/*
 * Stateless conversions of field values and texts for the report classes. They differ mainly in
 * what counts as missing and in whether lengths are characters or bytes.
 */
#include "reports/runtime/field_helpers.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/cp932.h"

namespace mdlACT {

QString Str_PadSpace(QString& text, int length, bool left)
{
    // Counts characters, not bytes: "12" padded to 5 with left false becomes three blanks and
    // "12".
    if (text.size() < length) {
        const QString pad(length - text.size(), QLatin1Char(' '));
        text = left ? text + pad : pad + text;
    }
    return text;
}

QString SpaceToZero(const QString& text)
{
    QString out = text;
    for (auto& c : out)
        if (QString(c).trimmed().isEmpty())
            c = QLatin1Char('0');
    return out;
}

platform::Value NullChk(const platform::Value& value, NullAs mode)
{
    if (mode == NullAs::Zero) {
        if (value.isNull() || value.toDisplayText().trimmed().isEmpty())
            return platform::Value(0);
        return value;
    }
    // Only Null is replaced here; a text of blanks is kept, unlike in Zero mode.
    if (mode == NullAs::Blank)
        return value.isNull() ? platform::Value(QString()) : value;
    return {};
}

QString MidB_Str(const QString& text, int start, int length)
{
    QString rest = text;
    // The size of the cut prefix turns the byte offset into a character index.
    if (start > 1)
        rest = text.mid(func::SjisCutB(text, start - 1).size());
    if (length < 1)
        return {};
    return func::SjisCutB(rest, length);
}

QString RTrimSpace(const QString& text)
{
    return kyotu::RTrim(text);
}

int LeadingDigits(const QString& text)
{
    const QString s = text.trimmed();
    // Stopping at nine significant digits keeps n at 999999999 or less, within int.
    int n = 0;
    for (qsizetype i = 0; i < s.size() && s[i].isDigit() && n < 100000000; ++i)
        n = n * 10 + s[i].digitValue();
    return n;
}


QString FieldText(const platform::Value& value)
{
    return value.isNull() ? QString() : value.toDisplayText();
}

std::optional<int> WholeNumber(const QString& text)
{
    bool ok = false;
    // The whole text must be a number in int range: "12a" gives nullopt, where LeadingDigits gives
    // 12.
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace mdlACT
