/*
 * Turns part codes between box text and stored text, names the column behind a box number, and
 * checks the three groups of boxes. A check returns its first failure, with the tab and box to
 * point at, or nullopt when the boxes pass. The range checks run in passes, presence and zero
 * first, then order, then overlap; the later passes compare through num(), which reads an empty
 * box as 0, so they depend on the earlier ones. Column names and checks share the same box
 * numbering and have to change together.
 */
#include "reports/conditions/part_codes.h"

#include "common/code_text.h"

namespace conditions {

using platform::Value;

QString storedCode(const QString& box)
{
    const QString t = box.trimmed();
    if (t.isEmpty())
        return QStringLiteral("000");
    // Padding never cuts, so a four-character entry keeps its length. "12" becomes " 12" and then
    // "012".
    return kyotu::LSpaceToZero(t.rightJustified(3, QLatin1Char(' '))).toDisplayText();
}

QString shownCode(const Value& stored)
{
    if (stored.isNull() || stored.isEmpty())
        return {};
    // Leading zeros made blanks, then trimmed: the code without them.
    const QString t = stored.toDisplayText();
    // "050" moves `from` to 1 and shows "50", as zeros behind the first other character stay.
    // "000" moves `from` to the end and leaves an empty text.
    qsizetype from = 0, to = t.size();
    while (from < to && (t[from] == u'0' || t[from] == u' '))
        ++from;
    while (to > from && t[to - 1] == u' ')
        --to;
    return t.mid(from, to - from);
}

namespace {

const char16_t* const kSiryoParts[] = {u"床", u"巾木", u"壁", u"天井", u"廻縁"};
// The wording for messages. Its last entry is spelled differently from the column name in
// kSiryoParts, so one list cannot stand in for the other.
const char16_t* const kSiryoNames[] = {u"床", u"巾木", u"壁", u"天井", u"廻り縁"};
const char16_t* const kTateguParts[] = {u"床", u"天井", u"巾木", u"廻縁", u"壁"};
const char16_t* const kShotParts[] = {u"床", u"巾木", u"壁", u"天井", u"廻縁"};
const char16_t* const kFullDigits[] = {u"１", u"２", u"３", u"４"};

const QString kTitle = QStringLiteral("ｺｰﾄﾞ設定");

bool filled(const QString& box) { return !box.trimmed().isEmpty(); }
bool isZeroText(const QString& box) { return box.trimmed() == QLatin1String("0"); }
// A box as a number: its digits, an empty box 0.
int num(const QString& box)
{
    bool ok = false;
    const int n = box.trimmed().toInt(&ok);
    // Text that does not parse counts as 0 too, so a caller that must tell an empty box from a
    // zero asks filled() first.
    return ok ? n : 0;
}
bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }

CodeFailure fail(const QString& message, int tab, Boxes boxes, int box)
{
    return CodeFailure{message, kTitle, tab, boxes, box};
}

} // namespace

QString siryoColumn(int box)
{
    if (box < 0 || box >= 20)
        return {};
    // Box 7 gives 7 % 5 = 2 and 7 / 5 = 1, which is 壁２.
    return QString::fromUtf16(kSiryoParts[box % 5]) + QString::fromUtf16(kFullDigits[box / 5]);
}

QString tateguColumn(int box)
{
    if (box < 0 || box >= 30)
        return {};
    // Box 15 gives q = 2 and r = 3 / 2 = 1, and it is odd, which is 建具部位巾木２Ｅ.
    const int q = box / 6, r = (box % 6) / 2;
    return QStringLiteral("建具部位") + QString::fromUtf16(kTateguParts[q]) + QString::fromUtf16(kFullDigits[r]) +
           (box % 2 == 0 ? QStringLiteral("Ｓ") : QStringLiteral("Ｅ"));
}

QString shotColumn(int box)
{
    if (box < 0 || box >= 5)
        return {};
    return QString::fromUtf16(kShotParts[box]) + QStringLiteral("部位ｺｰﾄﾞ");
}

std::optional<CodeFailure> checkSiryo(const SiryoBoxes& b)
{
    constexpr int tab = 1;
    const QString zero = QStringLiteral("資料数量 部位ｺｰﾄﾞは '0'以外を入力してください。");
    for (int p = 0; p < 5; ++p) {
        const QString missing =
            QStringLiteral("資料数量 ") + QString::fromUtf16(kSiryoNames[p]) + QStringLiteral("の部位ｺｰﾄﾞが未入力です");
        // Boxes p and p + 5 are the two ends of the element's first range, which must be entered.
        for (int box : {p, p + 5}) {
            if (!filled(b[box]))
                return fail(missing, tab, Boxes::Siryo, box);
            if (isZeroText(b[box]))
                return fail(zero, tab, Boxes::Siryo, box);
        }
        // The second range is optional, but one end without the other is refused.
        if (filled(b[p + 10]) != filled(b[p + 15]))
            return fail(missing, tab, Boxes::Siryo, p + 10);
        if (isZeroText(b[p + 10]))
            return fail(zero, tab, Boxes::Siryo, p + 10);
    }
    const QString order = QStringLiteral("[資料数量] 部位ｺｰﾄﾞの小さい方を左に入力してください。");
    for (int p = 0; p < 5; ++p) {
        // Equal ends pass, as a range of a single code.
        if (num(b[p + 5]) < num(b[p]))
            return fail(order, tab, Boxes::Siryo, p);
        if (filled(b[p + 10]) && filled(b[p + 15]) && num(b[p + 15]) < num(b[p + 10]))
            return fail(order, tab, Boxes::Siryo, p + 10);
    }
    const QString overlap = QStringLiteral("選択範囲が重複しています。");
    for (int j = 0; j < 5; ++j) {
        for (int k = 0; k < 20; ++k) {
            // The ends belong to the range: with 床 1 to 5 and 巾木 5 to 8, box 1 holds 5 and fails.
            // A range enclosing another is found when j reaches the outer one, whose span then
            // holds the inner ends.
            if (k != j && k != j + 5 && between(num(b[k]), num(b[j]), num(b[j + 5])))
                return fail(overlap, tab, Boxes::Siryo, k);
            // Without the filled() tests an empty second range would run from 0 to 0 and match the
            // other empty boxes.
            if (k != j + 10 && k != j + 15 && filled(b[j + 10]) && filled(b[j + 15]) &&
                between(num(b[k]), num(b[j + 10]), num(b[j + 15])))
                return fail(overlap, tab, Boxes::Siryo, k);
        }
    }
    return std::nullopt;
}

std::optional<CodeFailure> checkTategu(const TateguBoxes& b, QStringList& notices)
{
    constexpr int tab = 2;
    const QString missing = QStringLiteral("部位ｺｰﾄﾞが未入力です");
    const QString zero = QStringLiteral("建具記号 部位ｺｰﾄﾞは '0'以外を入力してください。");
    for (int q = 0; q < 5; ++q) {
        for (int j = 0; j < 6; ++j) {
            const int a = q * 6 + j;
            if (j % 2 == 0) {
                // Tested at the start box for the pair, so a failure points at the start even when
                // that is the filled one. Ranges may be empty as a whole here.
                if (filled(b[a]) != filled(b[a + 1]))
                    return fail(missing, tab, Boxes::Tategu, a);
                // An empty first range of 床, 巾木 and 壁 is told, and the check goes on.
                if (j == 0 && !filled(b[a]) && !filled(b[a + 1]) && q % 2 == 0)
                    notices << missing;
            }
            if (isZeroText(b[a]))
                return fail(zero, tab, Boxes::Tategu, a);
        }
    }
    const QString order = QStringLiteral("[建具記号] 部位ｺｰﾄﾞの小さい方を左に入力してください。");
    for (int q = 0; q < 5; ++q) {
        const int o = q * 6;
        if (num(b[o + 1]) < num(b[o]))
            return fail(order, tab, Boxes::Tategu, o);
        if (filled(b[o]) && filled(b[o + 1]) && num(b[o + 3]) < num(b[o + 2]))
            return fail(order, tab, Boxes::Tategu, o + 3);
        if (!filled(b[o]) || !filled(b[o + 1]) || !filled(b[o + 2]) || !filled(b[o + 3]))
            continue;
        if (num(b[o + 5]) < num(b[o + 4]))
            return fail(order, tab, Boxes::Tategu, o + 4);
    }
    const QString overlap = QStringLiteral("選択範囲が重複しています。");
    for (int k = 0; k < 5; ++k) {
        const int c = k * 6;
        for (int j = 0; j < 30; ++j) {
            // The three ranges of element k. A range skips its own two boxes, but the element's
            // other ranges are compared like those of other elements.
            for (int lo : {c, c + 2, c + 4}) {
                if (j == lo || j == lo + 1 || !filled(b[lo]) || !filled(b[lo + 1]))
                    continue;
                if (between(num(b[j]), num(b[lo]), num(b[lo + 1])))
                    return fail(overlap, tab, Boxes::Tategu, j);
            }
        }
    }
    return std::nullopt;
}

std::optional<CodeFailure> checkShot(const ShotBoxes& inside, const ShotBoxes& outside)
{
    const QString zero = QStringLiteral("ショット用（内部・外部）の設定値が０です。");
    // Compares the number, not the text, so "000" is refused as well. An empty box does not parse
    // and passes.
    auto isZeroNumber = [](const QString& t) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        return ok && n == 0;
    };
    for (int i = 0; i < 5; ++i)
        if (isZeroNumber(inside[static_cast<size_t>(i)]))
            return fail(zero, 7, Boxes::ShotInside, i);
    for (int i = 0; i < 5; ++i)
        if (isZeroNumber(outside[static_cast<size_t>(i)]))
            return fail(zero, 7, Boxes::ShotOutside, i);
    return std::nullopt;
}

} // namespace conditions
