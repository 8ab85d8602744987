/*
 * Turns code and name texts between the form kept in the tables and the form a grid shows.
 * StoredCode does the right-aligning and zero-filling that the part and six-character codes build
 * on, ShownCode strips it again, and SplitCode6 and JoinCode6 work as a pair, so a change to one
 * must be matched in the other. The functions hold no state and answer unusable input with blanks,
 * an empty text or nullopt.
 */
#include "finishlist/codes.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/textfold.h"

#include <algorithm>
#include <cmath>

namespace Edit_S1 {

namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// An empty text does not count as zero, so callers can tell a missing code from "000".
bool isZeroValue(QStringView t)
{
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// Three characters of a stored code part, "000" and blanks as blanks.
QString part3(const QString& s)
{
    const QString t = StoredCode(s, 3);
    return (t.trimmed().isEmpty() || t == QStringLiteral("000")) ? blanks(3) : t;
}

} // namespace

QString ShownCode(const QString& stored)
{
    // Leading zeros and blanks go, then white space at both ends; one copy
    // at most.
    qsizetype i = 0, n = stored.size();
    while (i < n && (stored[i] == QLatin1Char('0') || stored[i] == QLatin1Char(' ')))
        ++i;
    // Other white space, such as a tab or the full-width blank, goes here; a zero behind it stays.
    while (i < n && stored[i].isSpace())
        ++i;
    while (n > i && stored[n - 1].isSpace())
        --n;
    return (i == 0 && n == stored.size()) ? stored : stored.mid(i, n - i);
}

QString StoredCode(const QString& typed, int width)
{
    const QString t = kyotu::RTrim(typed);
    if (t.trimmed().isEmpty())
        return blanks(width);
    // With width 3, "1234" gives "234" and "12" gives " 12", which the loop below turns into
    // "012". That loop stops at the first character that is no blank, so "1 2" keeps its inner
    // blank.
    QString r = t.size() >= width ? t.right(width) : blanks(width - int(t.size())) + t;
    for (qsizetype i = 0; i < r.size() && r[i] == QLatin1Char(' '); ++i)
        r[i] = QLatin1Char('0');
    return r;
}

QString PartCodeStore(const QString& typed)
{
    const QString t = StoredCode(typed, 3);
    return isZeroValue(t) ? blanks(3) : t;
}

QString FinishCodeStore(const QString& typed)
{
    return typed.trimmed().isEmpty() ? blanks(10) : kyotu::SiageCd_Fmt(platform::Value(typed), true);
}

bool IsRefusedFinishCode(const QString& stored)
{
    return stored == QStringLiteral("0000000000") || stored == QStringLiteral("ZZZZZZZZZZ");
}

Code6 SplitCode6(const QString& typed)
{
    // Trailing blanks count: "12   " is a class part alone.
    const QString& t = typed;
    if (t.trimmed().isEmpty())
        return {blanks(3), blanks(3)};
    // "12005" becomes " 12005" and splits into " 12" and "005", stored as "012" and "005".
    const QString r = t.size() >= 6 ? t.right(6) : blanks(6 - int(t.size())) + t;
    return {part3(r.left(3)), part3(r.mid(3))};
}

QString JoinCode6(const QString& cls, const QString& code)
{
    const QStringView clsT = QStringView(cls).trimmed(), codeT = QStringView(code).trimmed();
    const bool hasClass = !clsT.isEmpty() && !isZeroValue(clsT);
    const bool hasCode = !codeT.isEmpty() && !isZeroValue(codeT);
    const QString c = hasClass ? ShownCode(cls) : QString();
    if (!hasCode)
        return hasClass ? c + blanks(3) : QString();
    if (!hasClass)
        return ShownCode(code);
    return c + StoredCode(codeT.toString(), 3);
}

QString FactorStore(const QString& shown)
{
    bool ok = false;
    const double v = shown.trimmed().toDouble(&ok);
    if (!ok)
        return blanks(6);
    // Ties go to the even neighbour under the default rounding mode: 0.0005 gives 0.5, then 0, and
    // is stored as blanks.
    double milli = std::nearbyint(v * 1000.0);
    if (milli == 0)
        return blanks(6);
    // The sign takes one of the six characters, hence the smaller negative limit; 1000 is held at
    // 999999 and shows as 999.999.
    milli = std::clamp(milli, -99999.0, 999999.0);
    return QString::number(qint64(milli)).rightJustified(6, QLatin1Char(' '));
}

QString FactorShown(const QString& stored)
{
    const QStringView t = QStringView(stored).trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const qint64 milli = t.toLongLong(&ok);
    if (!ok)
        return t.toString();
    return QString::number(double(milli) / 1000.0, 'f', 3);
}

std::optional<QString> FoldCodeCell(const QString& text)
{
    const QString t = platform::textfold::toHalfWidth(text);
    for (QChar c : t) {
        const ushort u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == ' ';
        if (!ok)
            return std::nullopt;
    }
    return t;
}

QString FitBytes(const QString& text, int bytes)
{
    QString t = text;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    // Line breaks are gone before the cut, so they use up none of the bytes.
    t = func::SjisCutB(t, bytes);
    return kyotu::PadSpaceRB(t, bytes);
}

} // namespace Edit_S1
