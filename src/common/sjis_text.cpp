/*
 * Measures and cuts text by its code page 932 bytes: positions are worked out on the encoded form,
 * and the chosen range is decoded again through piece. The plain piece functions take the range as
 * given, while the cuts and splits first move the position back to a character boundary. Pure
 * ASCII text takes a shortcut in some functions, and nothing is kept between calls.
 */
#include "common/sjis_text.h"

#include "common/runtime_errors.h"
#include "platform/cp932.h"
#include "platform/textfold.h"

#include <algorithm>

namespace cp932 = platform::cp932;

namespace {

bool isAscii(QStringView s)
{
    // Below 0x80 a character is one byte, so character and byte positions agree and callers can
    // slice the text without encoding it.
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Bytes [from, from + count) of the byte form, converted back; count is clipped.
QString piece(const QByteArray& bytes, qsizetype from, qsizetype count)
{
    // sliced needs a range inside the array, so a start past the end returns early and the count
    // is clipped to what remains.
    if (from >= bytes.size() || count <= 0)
        return {};
    return cp932::decode(QByteArrayView(bytes).sliced(from, std::min(count, bytes.size() - from)));
}

void requireArgument(bool ok)
{
    if (!ok)
        throw common::invalidArgument();
}

QString padLeft(QStringView text, int width, QChar fill)
{
    const int shortfall = width - kyotu::SjisLenB(text);
    // With zeros, "12" at width 5 lacks 3 bytes and becomes "00012"; at width 20 it lacks 18 and
    // stays as it is.
    if (shortfall < 1 || shortfall > 10)
        return text.toString();
    return QString(shortfall, fill).append(text);
}

} // namespace

namespace kyotu {

int SjisLenB(QStringView text)
{
    return cp932::inputByteLength(text);
}

QString SjisMidB(QStringView text, int start, int length)
{
    requireArgument(start >= 1 && length >= 0);
    if (isAscii(text))
        return text.mid(start - 1, length).toString();
    return piece(cp932::encodeInput(text), start - 1, length);
}

QString SjisLeftRightB(QStringView text, ByteSide side, int n)
{
    switch (side) {
    case ByteSide::Right:
        return func::SjisRightB(text, n);
    case ByteSide::Left:
        return func::SjisLeftB(text, n);
    }
    return {};
}

bool HasZenkaku(const platform::Value& value)
{
    if (value.isNull())
        return false;
    const QString text = value.toDisplayText();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            continue;
        if (cp932::inputByteLength(QStringView(text).sliced(i, 1)) == 2)
            return true;
        // A half-width katakana and the sound mark after it widen into one character.
        if (c >= 0xFF61 && c <= 0xFF9D && i + 1 < n) {
            const char16_t mark = text[i + 1].unicode();
            // Size 1 means kana and mark have merged; a pair that stays two characters does not
            // count, and the loop goes on.
            if ((mark == 0xFF9E || mark == 0xFF9F) && platform::textfold::toFullWidth(QStringView(text).sliced(i, 2)).size() == 1)
                return true;
        }
    }
    return false;
}

QString PadZeroLB(QStringView text, int width)
{
    return padLeft(text, width, QLatin1Char('0'));
}

QString PadSpaceLB(QStringView text, int width)
{
    return padLeft(text, width, QLatin1Char(' '));
}

QString PadSpaceRB(QStringView text, int width)
{
    const int shortfall = width - SjisLenB(text);
    if (width < 0 || width > 255 || shortfall < 0)
        throw common::overflow();
    return text.toString().append(QString(shortfall, QLatin1Char(' ')));
}

} // namespace kyotu

namespace func {

QString SjisMidBRest(QStringView text, int start, std::optional<int> length)
{
    requireArgument(start >= 1 && (!length || *length >= 0));
    const QByteArray bytes = cp932::encodeInput(text);
    return piece(bytes, start - 1, length ? *length : bytes.size());
}

QString SjisLeftB(QStringView text, int n)
{
    requireArgument(n >= 0);
    if (isAscii(text))
        return text.left(n).toString();
    return piece(cp932::encodeInput(text), 0, n);
}

QString SjisRightB(QStringView text, int n)
{
    requireArgument(n >= 0);
    if (isAscii(text))
        return text.right(n).toString();
    const QByteArray bytes = cp932::encodeInput(text);
    // Without the clip, 5 bytes asked of a 3-byte text would start at -2.
    const qsizetype count = std::min<qsizetype>(n, bytes.size());
    return piece(bytes, bytes.size() - count, count);
}

int SjisIsMidDbcs(QStringView text, int n)
{
    const QByteArray bytes = cp932::encodeInput(text);
    if (n >= bytes.size())
        return 0;
    if (n < 1)
        return 1;
    // For "aあ" (3 bytes), n = 2 has its boundary at 1 and gives 1; n = 1 is itself a boundary and
    // gives 0.
    return cp932::boundaryAtOrBefore(bytes, n) != n ? 1 : 0;
}

QString SjisCutB(QStringView text, int n)
{
    requireArgument(n >= 1 || text.isEmpty());
    return cp932::cutInput(text, n);
}

QString SjisCutBVar(const platform::Value& value, int n)
{
    return SjisCutB(value.toDisplayText(), n);
}

bool SjisSplitB(QStringView text, int n, QString& left, QString& right)
{
    const QByteArray bytes = cp932::encodeInput(text);
    // Tested before the argument check, so n = 0 on an empty text gives false instead of an error.
    if (n >= bytes.size())
        return false;
    requireArgument(n >= 1);
    // For n = 1 on "あい" the boundary is 0: left becomes empty and right the whole text, so a
    // caller splitting repeatedly cannot count on progress.
    const qsizetype cut = cp932::boundaryAtOrBefore(bytes, n);
    left = piece(bytes, 0, cut);
    right = piece(bytes, cut, bytes.size() - cut);
    return true;
}

std::pair<QString, QString> SjisTwoLinesB(QStringView text, int n)
{
    QString left, right;
    if (!SjisSplitB(text, n, left, right))
        return {text.toString(), QString()};
    // "aあいう" with n = 3 gives "aあ" and "い"; the う beyond the second line is dropped.
    return {left, SjisCutB(right, n)};
}

} // namespace func
