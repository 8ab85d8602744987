/*
 * Walks the grid from row 1 to the last data row and stops at the first row that breaks a rule.
 * B1L_CodeScan finds the problem without changing the grid, and B1L_CodeChk turns its result into
 * a warning box. The other two checks write as they go, one folding code cells and one setting the
 * spec mark, so what they wrote before a refusal stays in the grid. Each signals success
 * differently: 1000 from the scan, 255 from its box, true from the cell check and 0 from the spec
 * check.
 */
#include "finishlist/checks.h"

#include "finishlist/codes.h"
#include "finishlist/columns.h"
#include "platform/messages.h"

#include <QSet>

using platform::GridModel;
namespace mb = platform::mb;
namespace col = finishlist::col;

namespace Edit_S1 {

namespace {

const QString kCodeTitle = QStringLiteral("仕上ｺｰﾄﾞｴﾗｰ");

bool blank(const GridModel& g, int c, int r) { return g.text(c, r).trimmed().isEmpty(); }

// A skip value of 0 matches no column, because the callers count columns from 1.
bool joinedBlank(const GridModel& g, int r, int c1, int c2, int skip1 = 0, int skip2 = 0)
{
    for (int c = c1; c <= c2; ++c)
        if (c != skip1 && c != skip2 && !blank(g, c, r))
            return false;
    return true;
}

// Text that is no integer, the empty text included, counts as part 0.
int partNumber(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Pads on the left, and cuts a longer text to its first `width` characters: "7" at width 3 becomes
// "  7".
QString right(const QString& t, int width) { return t.rightJustified(width, QLatin1Char(' '), true); }

// A part text whose number is 0 shows three blanks in its place.
QString blankZeroPart(const QString& part)
{
    return partNumber(part.left(3)) == 0 ? QStringLiteral("   ") + part.mid(3) : part;
}

constexpr int kMaxSpecRun = 50;

} // namespace

CodeScanResult B1L_CodeScan(const GridModel& g, bool allParts, const QString& comboPart)
{
    const int last = g.lastDataRow();
    QSet<QString> keys;
    bool met = false;
    for (int r = 1; r <= last; ++r) {
        const QString code = g.text(col::Finish, r).trimmed();
        if (!code.isEmpty()) {
            // Zero and duplicates are judged on the formatted code, the reserved code below on the
            // trimmed cell text.
            const QString stored = kyotu::SiageCd_Fmt(platform::Value(code), true);
            if (stored == QStringLiteral("0000000000"))
                return {0, {}, {}, r};
            if (code == QStringLiteral("ZZZZZZZZZZ"))
                return {7778, {}, {}, r};
            const int part = partNumber(g.text(col::Part, r));
            // With all parts shown, one finish code may stand under several parts, so the part
            // number joins the key: part 1 appends "#  1" to the formatted code. With a single
            // part shown the code must be unique by itself.
            const QString key = allParts ? stored + u'#' + right(QString::number(part), 3) : stored;
            if (keys.contains(key)) {
                CodeScanResult res{1111, {}, {}, r};
                if (allParts) {
                    res.finish = right(code, 10);
                    res.part = right(QString::number(part), 3) + u' ' + g.text(col::PartName, r).trimmed();
                } else {
                    res.finish = right(ShownCode(code), 10);
                    res.part = right(ShownCode(comboPart), 3);
                }
                return res;
            }
            keys.insert(key);
            met = true;
            continue;
        }
        // Wholly blank rows may precede the first finish code; a row there with text in columns 1
        // to 17 ends the scan.
        if (!met && !joinedBlank(g, r, 1, 17))
            return {8888, {}, {}, r};
        if (g.text(col::Gousei, r).trimmed() == QStringLiteral("1"))
            return {7777, {}, {}, r};
        // The part is column 1, so a filled part above the first finish code has already ended as
        // 8888; this case arises below one.
        if (allParts && !blank(g, col::Part, r)) {
            const QString part = right(g.text(col::Part, r).trimmed(), 3) + u' ' + g.text(col::PartName, r).trimmed();
            return {1, part, QStringLiteral("0000000000"), r};
        }
    }
    return {};
}

int B1L_CodeChk(const GridModel& g, bool allParts, const QString& comboPart)
{
    const CodeScanResult s = B1L_CodeScan(g, allParts, comboPart);
    const int warn = mb::Exclamation;
    switch (s.result) {
    case 1000: return 255;
    case 0: platform::msgBox(QStringLiteral("仕上ｺｰﾄﾞに０が入力されています"), warn, kCodeTitle); break;
    case 1: {
        platform::msgBox(QStringLiteral("部位ｺｰﾄﾞは入力されていますが仕上ｺｰﾄﾞが未入力の明細があります。\r　部位ｺｰﾄﾞ = ")
                             + blankZeroPart(s.part) + QStringLiteral("\r　仕上ｺｰﾄﾞ = ") + QStringLiteral("   ")
                             + QStringLiteral("\r　行No = ") + QString::number(s.row),
                         warn, kCodeTitle);
        break;
    }
    case 1111: {
        platform::msgBox(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ '") + blankZeroPart(s.part) + s.finish
                             + QStringLiteral("' が重複しています"),
                         warn, kCodeTitle);
        break;
    }
    case 7777:
        platform::msgBox(QStringLiteral("仕上Cが入力されていません。\r\n　行No = ") + QString::number(s.row), warn,
                         kCodeTitle);
        break;
    case 7778:
        platform::msgBox(QStringLiteral("仕上Cに「ZZZZZZZZZZ」を使用することは出来ません。\r\n　行No = ")
                             + QString::number(s.row),
                         warn, kCodeTitle);
        break;
    // 8888 ends up here, as the other results of the scan have their own case.
    default: platform::msgBox(QStringLiteral("先頭行の仕上ｺｰﾄﾞが未入力です"), warn, kCodeTitle); break;
    }
    return 0;
}

bool B1L_CodeCellChk(GridModel& g)
{
    static const int kCodeCols[] = {col::Part, col::Finish, col::LocCode, col::MatCode, col::SpecCode, col::Kamoku,
                                    col::Shiryo, col::Shukei, col::Tani, col::SumPart};
    const int last = g.lastDataRow();
    for (int r = 1; r <= last; ++r) {
        for (int c : kCodeCols) {
            const QString t = g.text(c, r);
            if (t.isEmpty())
                continue;
            const auto folded = FoldCodeCell(t);
            if (!folded) {
                g.setActiveCell(c, r);
                platform::msgBox(QStringLiteral("ｺｰﾄﾞ欄には半角の英数字を入力して下さい。\r\n　行No = ")
                                     + QString::number(r),
                                 mb::Exclamation, kCodeTitle);
                return false;
            }
            // Written back only when folding changed the text, so cells already in half width are
            // not touched.
            if (*folded != t)
                g.setText(c, r, *folded);
        }
    }
    return true;
}

int B1L_KikakuLineChk(GridModel& g, int host)
{
    const bool takeoff = host == 3;
    const int lastCol = takeoff ? 18 : 19;
    const int markCol = takeoff ? 33 : col::SpecFlag;
    const int last = g.lastDataRow();
    // Starts at 1 and goes back to 1 on any row that is no spec line. After 49 spec lines in a row
    // it is 50 and passes; the 50th makes it 51 and is refused.
    int counter = 1;
    for (int r = 1; r <= last; ++r) {
        // A spec line has text in its spec code or spec name and nothing else in columns 1 to
        // `lastCol`.
        const bool spec = !joinedBlank(g, r, col::SpecCode, col::SpecName)
                          && joinedBlank(g, r, 1, lastCol, col::SpecCode, col::SpecName);
        // Other rows get an empty mark, so one left from an earlier run disappears. B1L_SaiClear
        // reads this mark in the finish-list grid.
        g.setText(markCol, r, spec ? QStringLiteral("1") : QString());
        counter = spec ? counter + 1 : 1;
        if (counter > kMaxSpecRun) {
            platform::msgBox(QStringLiteral("規格行は５０行までしか入力できません"), mb::Exclamation,
                             QStringLiteral("規格ｴﾗｰ"));
            g.setTopRow(r);
            // The cursor goes to the spec code when the name column is hidden, so that it lands on
            // a visible cell of the pair.
            g.setActiveCell(g.isColHidden(col::SpecName) ? col::SpecCode : col::SpecName, r);
            return 1;
        }
    }
    return 0;
}

} // namespace Edit_S1
