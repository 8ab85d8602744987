/*
 * Turns fitting rows read from the database into area texts, girth-style formulas and picture
 * names, and writes the chosen ones into a finish grid. LoadFittings supplies FittingRow values
 * whose sizes stay text in millimetres; the builders parse them on use and put metres into the
 * formulas. The shape code decides which formula applies, and an empty result means that there is
 * none for that shape or that a needed size is missing. The grid functions append to what a cell
 * already holds and return false, changing nothing, when the starting row is outside the grid.
 */
#include "takeoff/aids/fitting_aids.h"

#include "common/rounding.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/value.h"
#include "takeoff/formula/cls_keisan.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <algorithm>
#include <tuple>

namespace takeoff::aids {

using platform::Value;
namespace ss = finishlist::layout::ss;

namespace {

// The text of a field; Null reads as empty.
QString str(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

QString U(const char* s) { return QString::fromUtf8(s); }

// An empty or non-numeric text gives nullopt, which keeps a missing size apart from a typed 0.
std::optional<double> typedNumber(const QString& t)
{
    bool ok = false;
    const double d = t.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A size in metres with three decimals for the areas; empty when no number.
QString areaSize(const QString& mm)
{
    const auto d = typedNumber(mm);
    return d ? QString::number(*d / 1000.0, 'f', 3) : QString();
}

// Blank and non-numeric shapes both set blank and return -1. A number outside 1 to 13, such as 0
// or 14, leaves blank false, so it matches no case in the callers and gets no formula.
int shapeNumber(const QString& shape, bool& blank)
{
    blank = shape.trimmed().isEmpty();
    bool ok = false;
    const int c = shape.trimmed().toInt(&ok);
    if (!ok && !blank)
        blank = true;  // not a number: treated as no shape
    return ok ? c : -1;
}

void appendTo(platform::GridModel& ss, int col, int row, const QString& sep, const QString& text)
{
    const QString old = ss.text(col, row);
    ss.setText(col, row, old.isEmpty() ? text : old + sep + text);
}

// Grid rows count from 1 here, so row 0 is refused.
bool inGrid(const platform::GridModel& ss, int row) { return row >= 1 && row <= ss.maxRows(); }

} // namespace

std::vector<FittingRow> LoadFittings(platform::db::Connection& db)
{
    std::vector<FittingRow> all;
    for (const char* table : {"O_建具拾１", "O_建具拾1TYPE"}) {
        // Declared outside the try so that rows read before an error are still added, and a
        // failure in the first table does not stop the second from being read.
        std::vector<FittingRow> own;
        try {
            auto rs = db.query(U("SELECT 建具記号, 建具形状, 本体巾, 本体高さ, 本体増減巾, 本体増減高さ FROM ") + U(table) +
                               U(" ORDER BY キー２"));
            for (; !rs->eof(); rs->moveNext()) {
                FittingRow f{str(rs->value(0)).trimmed(), str(rs->value(1)).trimmed(),
                             str(rs->value(2)).trimmed(), str(rs->value(3)).trimmed(),
                             str(rs->value(4)).trimmed(), str(rs->value(5)).trimmed()};
                // Equality is on all six trimmed texts, so 900 and 900.0 count as different. The
                // check covers one table only: the same fitting in both tables is listed twice.
                auto same = [&](const FittingRow& o) {
                    return std::tie(o.symbol, o.shape, o.w, o.h, o.a, o.b) == std::tie(f.symbol, f.shape, f.w, f.h, f.a, f.b);
                };
                if (std::none_of(own.begin(), own.end(), same))
                    own.push_back(f);
            }
        } catch (const platform::Error&) {
            // The list shows what could be read.
        }
        all.insert(all.end(), own.begin(), own.end());
    }
    return all;
}

QString MazikiriAreaFormula(const FittingRow& f)
{
    const QString W = areaSize(f.w), H = areaSize(f.h), A = areaSize(f.a), B = areaSize(f.b);
    bool blank = false;
    const int c = shapeNumber(f.shape, blank);
    // Shapes 1 to 12 all subtract A by B here, and all four sizes must be numbers; a typed 0
    // counts, an empty one gives no formula.
    if (c >= 1 && c <= 12 && !W.isEmpty() && !H.isEmpty() && !A.isEmpty() && !B.isEmpty())
        return W + U(" * ") + H + U(" - ") + A + U(" * ") + B;
    if (c == 13 && !W.isEmpty())
        return W + U(" * ") + W + U(" * 3.14");
    if (blank && !W.isEmpty() && !H.isEmpty())
        return W + U(" * ") + H;
    return {};
}

QString TateguAreaFormula(const FittingRow& f)
{
    const QString W = areaSize(f.w), H = areaSize(f.h), A = areaSize(f.a), B = areaSize(f.b);
    bool blank = false;
    const int c = shapeNumber(f.shape, blank);
    const bool all = !W.isEmpty() && !H.isEmpty() && !A.isEmpty() && !B.isEmpty();
    if (c >= 1 && c <= 8 && all)
        return W + U(" * ") + H + U(" - ") + A + U(" * ") + B;
    // Full width over the height less B, plus a piece A by B. With W 2000, H 2100, A 800 and B 500
    // the text is "2.000 * (2.100-0.500) + 0.800 * 0.500", which comes to 3.60.
    if ((c == 9 || c == 11) && all)
        return W + U(" * (") + H + U("-") + B + U(") + ") + A + U(" * ") + B;
    // The counterpart of the case above: full height over the width less A, plus the same A by B
    // piece.
    if ((c == 10 || c == 12) && all)
        return U("(") + W + U("-") + A + U(") * ") + H + U(" + ") + A + U(" * ") + B;
    if (c == 13 && !W.isEmpty())
        return W + U(" * ") + W + U(" * 3.14");
    if (blank && !W.isEmpty() && !H.isEmpty())
        return W + U(" * ") + H;
    return {};
}

QString AreaText(const QString& formula)
{
    if (formula.isEmpty())
        return {};
    QString f = formula;
    f.remove(u' ');
    ClsKeisan k;
    k.start(f);
    const auto v = typedNumber(k.Get_Kaitou());
    if (!v)
        return {};
    // Rounding half up comes before the formatting, so that QString::number only lays out two
    // decimals and does not decide the rounding itself.
    const Value r = kyotu::RoundCur(Value(k.Get_Kaitou()), 2, kyotu::RoundMode::HalfUp);
    return QString::number(r.toDouble(), 'f', 2);
}

// Returns a template with the letters W, H, A, B and the word 間仕切高 still in it; PatternFormula
// fills them in. The shapes answered for each pattern must agree with VisiblePatterns, or a
// pattern on offer would give an empty formula.
QString PatternFormulaText(int pattern, const QString& shape)
{
    bool blank = false;
    const int c = shapeNumber(shape, blank);
    // A blank shape matches only where withBlank is set, never through the code list.
    auto in = [&](std::initializer_list<int> codes, bool withBlank) {
        return (withBlank && blank) || (!blank && std::find(codes.begin(), codes.end(), c) != codes.end());
    };
    switch (pattern) {
    case 0:
    case 1: {
        const char* add = pattern == 0 ? "0.8)" : "0.4)";
        if (in({1, 4, 5, 6, 8, 9}, true)) return U("(W+") + U(add);
        if (in({2, 3, 7, 10, 12}, false)) return U("((W-A)+") + U(add);
        if (in({11}, false)) return U("(A+") + U(add);
        if (in({13}, false)) return U("(2*W+") + U(add);
        return {};
    }
    case 2:
        if (in({2, 3, 11}, true)) return U("(W+2*H)");
        if (in({1, 4, 10, 12}, false)) return U("(W+2*H+A)");
        if (in({5}, false)) return U("(W+2*H+A+2*B)");
        if (in({6, 8}, false)) return U("(W+2*H+2*A)");
        if (in({7}, false)) return U("(W+2*H+2*B)");
        if (in({9}, false)) return U("(W+2*H+(W-A))");
        if (in({13}, false)) return U("(8*W)");
        return {};
    case 3:
        if (in({1, 2, 3, 4, 9, 10, 11, 12}, true)) return U("(2*(W+H))");
        if (in({5, 7}, false)) return U("(2*(W+H)+2*B)");
        if (in({6, 8}, false)) return U("(2*(W+H)+2*A)");
        return {};
    case 4:
        if (blank) return U("(W+2*間仕切高)");
        if (in({1, 4}, false)) return U("(W+2*間仕切高+A+B)");
        if (in({2, 3}, false)) return U("(W+2*間仕切高+B)");
        if (in({5}, false)) return U("(W+2*間仕切高+A+2*B)");
        if (in({6, 8}, false)) return U("(W+2*間仕切高+2*A+B)");
        if (in({7, 11}, false)) return U("(W+2*間仕切高+2*B)");
        if (in({9}, false)) return U("(W+2*間仕切高+(W-A)+2*B)");
        if (in({10, 12}, false)) return U("(W+2*間仕切高+A+(H-B))");
        return {};
    case 5:
        if (blank) return U("(2*(W+間仕切高))");
        if (in({1, 2, 3, 4}, false)) return U("(2*(W+間仕切高)+B)");
        if (in({5, 7, 9, 11}, false)) return U("(2*(W+間仕切高)+2*B)");
        if (in({6, 8}, false)) return U("(2*(W+間仕切高)+2*A+B)");
        if (in({10, 12}, false)) return U("(2*(W+間仕切高)+(H-B))");
        return {};
    // Patterns 6 to 9 exist for blank shapes only.
    case 6: return blank ? U("(2*W+H)") : QString();
    case 7: return blank ? U("(W+H)") : QString();
    case 8: return blank ? U("(W+間仕切高)") : QString();
    case 9: return blank ? U("(2*W+間仕切高)") : QString();
    default: return {};
    }
}

// A missing or non-numeric size becomes "0.00" rather than an empty text, so a pattern formula
// always stays complete, unlike the area formulas.
QString MetreText(const QString& mm)
{
    const auto d = typedNumber(mm);
    return QString::number(d ? *d / 1000.0 : 0.0, 'f', 2);
}

QString PatternFormula(int pattern, const FittingRow& f, const QString& partitionHeight)
{
    QString t = PatternFormulaText(pattern, f.shape);
    if (t.isEmpty())
        return {};
    const QString height = partitionHeight.trimmed().isEmpty() ? U("E") : partitionHeight.trimmed();
    // The height's placeholder shrinks to one marker character so the loop below can replace
    // everything in a single pass. Inserted text is not scanned again, so a height holding a
    // letter such as W stays as typed. Pattern 4 with shape 1, W 900, A 0, B 100 and height 2.5
    // gives "(0.90+2*2.5+0.00+0.10)".
    t.replace(U("間仕切高"), QStringLiteral("\x01"));
    QString out;
    for (QChar c : t) {
        switch (c.unicode()) {
        case u'W': out += MetreText(f.w); break;
        case u'H': out += MetreText(f.h); break;
        case u'A': out += MetreText(f.a); break;
        case u'B': out += MetreText(f.b); break;
        case 0x01: out += height; break;
        default: out += c;
        }
    }
    return out;
}

std::vector<int> VisiblePatterns(const QString& shape)
{
    bool blank = false;
    const int c = shapeNumber(shape, blank);
    if (blank)
        return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (c >= 1 && c <= 12)
        return {0, 1, 2, 3, 4, 5};
    if (c == 13)
        return {0, 1, 2};
    return {};
}

QString ShapePictureName(const QString& shape)
{
    bool blank = false;
    const int c = shapeNumber(shape, blank);
    if (blank)
        return U("0_1");
    // Four pictures to a group: shape 7 gives 6 / 4 + 1 = 2 and 6 % 4 + 1 = 3, so "2_3". Shape 13
    // below continues the same numbering.
    if (c >= 1 && c <= 12)
        return QString::number((c - 1) / 4 + 1) + U("_") + QString::number((c - 1) % 4 + 1);
    if (c == 13)
        return U("4_1");
    return {};
}

QString PatternPictureName(int pattern, const QString& shape)
{
    bool blank = false;
    const int c = shapeNumber(shape, blank);
    return (blank ? U("0") : QString::number(c)) + U("_") + QString::number(pattern);
}

// Empty input is accepted and returns an empty text; nullopt is kept for input that is not a
// number, so callers must tell the two apart.
std::optional<QString> NormalisePartitionHeight(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QString();
    if (!typedNumber(text))
        return std::nullopt;
    const Value fixed = func::Fmt_NumFixed(Value(text.trimmed()), 3, 2);
    return func::Fmt_NumDisp(fixed.toText(), 3, 2, func::MinusMode::AsLaid, text.trimmed());
}

bool AppendPattern(platform::GridModel& ss, int row, const QString& symbol, const QString& formula)
{
    if (!inGrid(ss, row) || formula.isEmpty())
        return false;
    appendTo(ss, ss::Memo, row, U(" "), symbol);
    // Joining with a plus keeps the cell one sum when several patterns are added to the same row.
    appendTo(ss, ss::Zogensiki, row, U("+"), formula);
    return true;
}

bool LintelSet(platform::GridModel& ss, int row, const FittingRow& f)
{
    if (!inGrid(ss, row))
        return false;
    const QString W = MetreText(f.w), H = MetreText(f.h);
    const QString parts[3][2] = {{U("まぐさ"), W}, {U("だき"), U("(") + H + U("*2)")}, {U("窓台"), W}};
    // The three parts take consecutive rows from the given one, appended to whatever those rows
    // hold. Parts that fall below the last row are dropped, and the result is still true.
    for (int i = 0; i < 3 && inGrid(ss, row + i); ++i) {
        appendTo(ss, ss::Memo, row + i, U(" "), f.symbol + U(" ") + parts[i][0]);
        appendTo(ss, ss::Zogensiki, row + i, U("+"), parts[i][1]);
    }
    return true;
}

bool AppendFittingSymbol(platform::GridModel& ss, int row, const QString& symbol, bool minus)
{
    if (!inGrid(ss, row))
        return false;
    // The sign is written even into an empty cell, so a first symbol starts with + or -; appendTo
    // would leave it out.
    ss.setText(ss::Zogensiki, row, ss.text(ss::Zogensiki, row) + (minus ? U("-") : U("+")) + symbol.trimmed());
    return true;
}

} // namespace takeoff::aids
