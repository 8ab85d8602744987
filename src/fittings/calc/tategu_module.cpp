/*
 * Computes two result tables from the flat take-off rows of O_建具拾C1: C_建具拾 with one row per
 * fitting and C_建具廻 with one row per surrounding item. ReadFlatRows fixes the row order, and both
 * steps depend on it, because a fitting's width stands in its first row and its height in the
 * next. Calc_TateguHontai pairs those rows and takes the area from ShapeArea or a formula.
 * Calc_TateguMawari walks the rows once, carrying the fitting and the last item along, and gets
 * the quantity from ItemQuantity and the printed formula from DisplayFormula. Both steps empty
 * their table first and return false when the user stops them.
 */
#include "fittings/calc/tategu_module.h"

#include "app/code_names.h"
#include "app/options.h"
#include "common/code_text.h"
#include "fittings/editor/mdl_tategu_spd.h"
#include "fittings/store/codec.h"
#include "platform/error.h"
#include "takeoff/expand/cell_text.h"
#include "takeoff/formula/cls_keisan.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace Tategu_Module {

using platform::Value;
namespace codec = fittings::codec;

namespace {

QString str(const Value& v) { return cell_text::text(v); }
using platform::fieldtext::textOf;
QString trimmed(const Value& v) { return cell_text::trimmed(v); }
// A stored text is looked at where it is, without a copy.
bool blank(const Value& v) { return v.isText() ? cell_text::blank(QStringView(v.asText())) : cell_text::blank(v); }

// A size in millimetres as metres; a value that is no number counts 0.
double metres(const Value& v) { return codec::IsNumber(v) ? codec::StoredNumber(v) / 1000 : 0; }

QString blanks(int n) { return QString(n, u' '); }

// The steps listen for the stop button and move the bar at every this many
// fittings (the first among them): each listening lets the window's events
// run, which cost more than the fitting's own rows.
constexpr int kListenEvery = 32;

// The formula evaluated: its value, nothing for a text that is no number.
std::optional<double> evaluate(QStringView formula)
{
    ClsKeisan k;
    k.start(formula);
    return codec::TextNumber(k.Get_Kaitou());
}

// The same through the values of a walk: each text evaluated once.
std::optional<double> evaluate(const QString& formula, FormulaValues* values)
{
    // Without a store the formula is simply evaluated each time.
    if (!values)
        return evaluate(formula);
    auto known = values->constFind(formula);
    // A formula that gave no number is kept too, as an empty value, so it is not evaluated again
    // either.
    if (known == values->cend())
        known = values->insert(formula, evaluate(QStringView(formula)));
    return *known;
}

// The columns of O_建具拾C1 the steps read, in this order.
const QString kFlatColumns = QStringLiteral(
    "タイプ区分, 仕上区分ｺｰﾄﾞ, 内外, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 建具記号, ﾀｲﾌﾟ, 建具振替科目, 科目分類ｺｰﾄﾞ, 名称規格, 建具集計, 建具形状, "
    "建具個所, 巾木指示, 建具, 増減分, 建具本体名称, SEQNO, 計算式, 倍数, 合計数量, 規格用キー１, 規格用キー２, 材料振替科目, "
    "材料区分, 名称科目, 名称材料, 規格分類, 規格ｺｰﾄﾞ, 指示係数, 材料形状, 単位, 附属材料名称, 附属規格名称, 附属計算式, 符号, "
    "寸法長, 寸法高, 個所, 材料集計, 附属倍数, 附属合計数量, 枝番");
// The positions must match kFlatColumns one for one, from cKind = 0 to cBranch = 42; a column put
// into one list alone shifts the meaning of those after it. cSize and cPart hold widths in a
// fitting's first row and heights in its second.
enum Col {
    cKind, cClass, cNaigai, cFloor1, cFloor2, cSymbol, cType, cFurikae, cKamokuBunrui, cMeisho, cShukei, cShape,
    cCount, cSkirting, cSize, cPart, cName, cSeq, cFormula, cMultiplier, cTotal, cKey1, cKey2, cItemCost, cItemClass,
    cNameKamoku, cNameZairyo, cKikBunrui, cKikCode, cFactor, cPattern, cUnit, cItemName, cItemSpec, cItemFormula,
    cSign, cLength, cHeight, cItemCount, cItemShukei, cItemMultiplier, cItemTotal, cBranch
};

// The finish class of a fitting: its own unless blank or 0, else the
// project's default for its 内外.
int finishClass(const CalcOptions& o, const Value& cls, const Value& naigai)
{
    return app::Get_SiageKbnDef(o.classes, 1, str(cls), QString(), str(naigai));
}

// A blank floor becomes two spaces, so the output column holds text and not null.
QString floorCode(const Value& v) { return blank(v) ? blanks(2) : str(v); }

// The output rows of a step one after the other in one array, each value
// made in its place; written with one bulk insert of `columns`.
class FlatRows {
public:
    // width_ is the number of columns and stays fixed; `rows` is only the room reserved, and more
    // rows may be added.
    explicit FlatRows(const QStringList& columns, size_t rows) : width_(static_cast<size_t>(columns.size()))
    {
        cells_.reserve(rows * width_);
    }
    template <class... V>
    void add(V&&... values)
    {
        // The caller must pass exactly one value per column, in column order. Rows are found by
        // position alone: with 28 columns row 2 starts at cell 56, so one value too few would
        // shift the rows after it.
        static_assert(sizeof...(V) > 0);
        (cells_.emplace_back(std::forward<V>(values)), ...);
    }
    void insert(Connection& c, const QString& table, const QStringList& columns) const
    {
        if (cells_.empty())
            return;
        // The spans point straight into cells_, which therefore must not be changed or cleared
        // until the insert is done.
        c.bulkInsert(table, columns, rows(),
                     [this](size_t r) { return std::span<const Value>(cells_.data() + r * width_, width_); });
    }
    size_t rows() const { return cells_.size() / width_; }
    // (the storage stays for the next rows)
    void clear() { cells_.clear(); }

private:
    size_t width_;
    std::vector<Value> cells_;
};

} // namespace

// Decimal places for sizes from the option: null, empty or 0 gives 2, 1 gives 3, and another
// number gives 0.
int DecimalsOf(const Value& option)
{
    if (option.isNull() || option.isEmpty())
        return 2;
    const double v = codec::StoredNumber(option);
    return v == 0 ? 2 : v == 1 ? 3 : 0;
}

// Gathers what both steps need from the project. With a null unitMaster linkedUnits stays empty,
// and DisplayFormula then treats no unit as linked.
CalcOptions ReadOptions(Connection& copy, Connection* unitMaster)
{
    CalcOptions o;
    {
        auto rs = copy.query(QStringLiteral("SELECT 建具寸法小数区分 FROM オプションＶ２"));
        o.decimals = rs->eof() ? 2 : DecimalsOf(rs->value(0));
    }
    app::Read_OptV4Switches(copy, o.classes);
    if (unitMaster) {
        auto rs = unitMaster->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ"));
        // Units whose 内訳数量連動区分 is 0 are collected by trimmed code; the lookup in Calc_TateguMawari
        // trims its side as well, so padding does not matter.
        for (; !rs->eof(); rs->moveNext())
            if (trimmed(rs->value(1)) == u"0")
                o.linkedUnits.insert(trimmed(rs->value(0)));
    }
    return o;
}

double R(double x, int d) { return codec::RoundHalfUp(x, d); }

// The sizes are rounded before they are multiplied and the area itself is not rounded. With W 1.8,
// H 2.0, A 0.6 and B 0.5, shape 1 gives 3.6 - 0.3 = 3.3 and shape 9 gives 1.8 * 1.5 + 0.3 = 3.0.
double ShapeArea(QStringView shape, double W, double H, double A, double B, int d)
{
    const QString s = shape.trimmed().toString();
    bool ok = false;
    const int n = s.toInt(&ok);
    const double w = R(W, d), h = R(H, d), a = R(A, d), b = R(B, d);
    // The comparison with the number written back keeps out other spellings: "01" reads as 1 but
    // is not "1", so it falls through to the plain w * h, as do a blank and an unknown shape.
    if (ok && n >= 1 && n <= 8 && s == QString::number(n))
        return w * h - a * b;
    if (ok && n >= 9 && n <= 12 && s == QString::number(n))
        return w * (h - b) + a * b;
    // Here w serves as the radius: 0.5 gives 3.14 * 0.25 = 0.785. H, A and B play no part.
    if (s == u"13")
        return 3.14 * w * w;
    return w * h;
}

// The item's own count goes before the fitting's, and 1 stands in when both are 0: (4, 2) gives 2,
// (4, 0) gives 4, (0, 0) gives 1.
double PickCount(double fittingCount, double itemCount)
{
    if (itemCount != 0)
        return itemCount;
    if (fittingCount != 0)
        return fittingCount;
    return 1;
}

namespace {

// W or H for the texts: 0 read as 1, rounded to 3 then to d decimals.
QString sizeText(double v, int d, bool zeroAsOne)
{
    if (zeroAsOne && v == 0)
        v = 1;
    // The two roundings are not the same as one: at two decimals 0.8446 first becomes 0.845 and is
    // rounded from there, not from 0.8446.
    return codec::NumberText(R(R(v, 3), d));
}

} // namespace

// Makes the size texts once and returns them again while d stays the same. The store is keyed by d
// alone, so W, H, A, B and Nf must be set before the first call; the walk starts a new
// FittingValues for each fitting. A call with another d rewrites the texts behind a reference
// returned earlier.
const FittingValues::Texts& FittingValues::texts(int d) const
{
    if (textsFor_ != d) {
        // W and H come in two forms: with 0 read as 1 for the formula that is evaluated, and as
        // they are for the one that is printed. A and B keep their 0 in both.
        texts_ = {sizeText(W, d, true),  sizeText(H, d, true),  sizeText(A, d, false), sizeText(B, d, false),
                  codec::NumberText(Nf), sizeText(W, d, false), sizeText(H, d, false)};
        textsFor_ = d;
    }
    return texts_;
}

Quantity ItemQuantity(QStringView formula, QStringView countText, QStringView multiplier, const FittingValues& f, int d)
{
    return ItemQuantity(formula, fittings::MdlTateguSpd::ChkShiki_First(formula) != 0, countText, multiplier, f, d);
}

// Puts the sizes into the formula, appends the counts and evaluates the result. With W 1.5, H 2.1,
// formula W+H*2, count 2, a blank multiplier and a fitting count of 3, the text is (1.5+2.1*2)*2*3
// and the quantity 34.2.
Quantity ItemQuantity(QStringView formula, bool refused, QStringView countText, QStringView multiplier,
                      const FittingValues& f, int d, FormulaValues* values)
{
    Quantity q;
    // A refused formula is passed on as it was typed, for display, and the quantity keeps its
    // initial value.
    if (refused) {
        q.expanded = formula.toString();
        return q;
    }
    QString e;
    e.reserve(formula.size() + 24);
    const FittingValues::Texts& t = f.texts(d);
    const QString &w = t.wq, &h = t.hq, &a = t.a, &b = t.b;
    // One pass over the characters, so a text put in is not searched again. Only the capitals are
    // replaced; a small w goes through unchanged.
    for (QChar c : formula) {
        switch (c.unicode()) {
        case u'W': e += w; break;
        case u'H': e += h; break;
        case u'A': e += a; break;
        case u'B': e += b; break;
        default: e += c;
        }
    }
    // The brackets make the counts apply to the whole sum; without them 1.5+2.1*2*2*3 would
    // multiply the last term alone. A minus sign from a negative size brings them in too.
    if (e.contains(u'+') || e.contains(u'-'))
        e = QStringLiteral("(") + e + QStringLiteral(")");
    const QString count = countText.trimmed().toString();
    e += QStringLiteral("*") + (count.isEmpty() ? QStringLiteral("1") : count);
    const QString m = multiplier.trimmed().toString();
    // A blank multiplier means the fitting's count, whereas a blank count above means 1.
    e += QStringLiteral("*") + (m.isEmpty() ? f.texts(d).nf : m);
    q.expanded = e;
    // When the text gives no number the quantity is left as it was, while the expanded text is
    // still returned. The rounding is to two decimals whatever d is.
    if (const auto v = evaluate(e, values))
        q.quantity = R(*v, 2);
    return q;
}

// Builds the formula text that is printed beside a quantity; it is not evaluated here. The tests
// run from the most particular to the general and the first that fits decides: count only, factor
// beginning with A, own length, numeric factor, then the pattern letter by shape.
QString DisplayFormula(QStringView materialClass, QStringView factor, std::optional<QString> pattern, double ownLength,
                       double itemCount, bool linkedUnit, const FittingValues& f, int d)
{
    const FittingValues::Texts& t = f.texts(d);
    const QString &w = t.w, &h = t.h, &a = t.a, &b = t.b;
    // n: the count rounded half up, at most its last three digits.
    const long long whole = static_cast<long long>(R(PickCount(f.Nf, itemCount), 0));
    // The remainder is written without leading zeros: 1234 gives 234 and 1005 gives 5.
    const QString n = QString::number(whole % 1000);
    QString digits = factor.toString();
    // The factor counts in tenths over two places, and a blank place reads as 0: "15" gives 1.5, "
    // 5" becomes "05" and gives 0.5, "1 " becomes "10" and gives 1.0.
    digits.replace(u' ', u'0');
    const QString k = QString::number(R(codec::LeadingNumber(digits) / 10, 1), 'f', 1);
    const double factorValue = codec::LeadingNumber(factor, true);
    const QString X = QStringLiteral("X");

    // Tested first, so that for class 5 or a linked unit neither the factor nor the pattern
    // matters.
    if (materialClass.trimmed() == u"5" || linkedUnit)
        return n;
    if (factor.startsWith(u'A') || factor.startsWith(u'a'))
        return w + X + n;
    if (ownLength != 0 && factorValue == 0)
        return w + X + h + X + n;
    if (ownLength != 0)
        return w + X + h + X + k + X + n;
    const QString shape = f.shape.trimmed();
    // A factor other than 0 goes before the pattern. With W 1.8, H 2.1, A 1.2, B 1.1, factor "15"
    // and n 2, shape 1 gives (1.8X2.1-1.2X1.1)X1.5X2.
    if (factorValue != 0) {
        if (shape == u"1" || shape == u"2")
            return QStringLiteral("(") + w + X + h + u'-' + a + X + b + QStringLiteral(")X") + k + X + n;
        if (shape == u"3")
            return QStringLiteral("(") + w + QStringLiteral("X(") + h + u'-' + b + QStringLiteral(")+") + a + X + b
                   + QStringLiteral(")X") + k + X + n;
        return w + X + h + X + k + X + n;
    }
    // A missing pattern gives 0, but a pattern of one space is a letter of its own, handled last
    // below; the caller must therefore not trim it.
    if (!pattern || pattern->isEmpty())
        return QStringLiteral("0");
    // Small letters use the same table rows as capitals.
    const QString letter = pattern->toUpper();
    // The pattern table by the fitting's shape ("1", "2", "3" or any other).
    const int col = shape == u"1" ? 0 : shape == u"2" ? 1 : shape == u"3" ? 2 : 3;
    // Adds up the lengths first, so that the text is joined in one allocation; this runs for each
    // item row.
    const auto P = [](std::initializer_list<QStringView> parts) {
        qsizetype size = 0;
        for (QStringView p : parts)
            size += p.size();
        QString s;
        s.reserve(size);
        for (QStringView p : parts)
            s += p;
        return s;
    };
    const QStringView o = u"(";
    if (letter == u"A") {
        const QString s2 = P({o, w, u"X2+", h, u"X2+", b, u"X2)X", n});
        return col == 1 ? s2 : P({o, w, u"X2+", h, u"X2)X", n});
    }
    if (letter == u"B") {
        switch (col) {
        case 0: return P({o, w, u"+", h, u"X2+", a, u")X", n});
        case 2: return P({o, w, u"X2+", h, u"X2-", a, u")X", n});
        default: return P({o, w, u"+", h, u"X2)X", n});
        }
    }
    // Example for the table: pattern C, shape 2 (col 1), W 1.8, H 2.1, B 1.1 and n 3 give
    // (1.8X2+2.1+1.1X2)X3; with a shape outside 1 to 3 B drops out and the text is (1.8X2+2.1)X3.
    if (letter == u"C") {
        switch (col) {
        case 1: return P({o, w, u"X2+", h, u"+", b, u"X2)X", n});
        case 3: return P({o, w, u"X2+", h, u")X", n});
        default: return P({o, w, u"X2+", h, u"+", b, u")X", n});
        }
    }
    if (letter == u"D") {
        switch (col) {
        case 1: return P({o, w, u"+", h, u"+", b, u"X2)X", n});
        case 3: return P({o, w, u"+", h, u")X", n});
        default: return P({o, w, u"+", h, u"+", b, u")X", n});
        }
    }
    if (letter == u"E") {
        switch (col) {
        // The space after the last X, here and in a few other entries, is part of the text that
        // goes into 塗装計算式.
        case 0: return P({o, h, u"X2+", a, u")X ", n});
        case 1: return P({o, h, u"X2+", b, u"X2)X", n});
        case 2: return P({o, w, u"+", h, u"X2-", a, u")X", n});
        default: return P({o, h, u"X2)X ", n});
        }
    }
    if (letter == u"F") {
        switch (col) {
        case 0: return P({o, w, u"X2+", b, u")X", n});
        case 3: return P({o, w, u"X2)X", n});
        default: return P({o, w, u"X2+", b, u"X2)X", n});
        }
    }
    if (letter == u"G") {
        switch (col) {
        case 0: return P({o, h, u"+", a, u")X ", n});
        case 2: return P({h, u"X ", n});
        default: return P({h, u"X", n});
        }
    }
    if (letter == u"H") {
        switch (col) {
        case 0: return P({o, w, u"+", b, u")X", n});
        case 3: return P({w, u"X", n});
        default: return P({o, w, u"+", b, u"X2)X", n});
        }
    }
    if (letter == u"I") {
        const QString s2 = P({o, w, u"X3+", h, u"X2+", b, u"X2)X", n});
        return col == 1 ? s2 : P({o, w, u"X3+", h, u"X2)X", n});
    }
    // The blank pattern prints the plain area, less A by B for shapes 1 and 2 and in two parts for
    // shape 3, without a factor.
    if (letter == u" ") {
        switch (col) {
        case 2: return P({o, w, u"X(", h, u"-", b, u")+", a, u"X", b, u")X", n});
        case 3: return P({o, w, u"X", h, u")X", n});
        default: return P({o, w, u"X", h, u"-", a, u"X", b, u")X", n});
        }
    }
    // Reached by a letter outside the table and also by a pattern longer than one character, as
    // the comparisons are with the whole text.
    return QStringLiteral("99999999");
}

// Reads the rows both steps work on, so that a caller can read once and pass the same array to
// each. An empty table gives an array without rows.
platform::db::RowArray ReadFlatRows(Connection& copy)
{
    // The array is made the size of the table up front, so that it never
    // grows by copies of all it holds (tens of thousands of rows of 43
    // values on a large project).
    long long expected = 0;
    {
        auto count = copy.query(QStringLiteral("SELECT COUNT(*) FROM O_建具拾C1"));
        if (!count->eof())
            expected = static_cast<long long>(codec::StoredNumber(count->value(0)));
    }
    // The order is part of the contract: 連番 keeps a fitting's rows together and 枝番 puts its width
    // row before its height row. 連番 is sorted by but not read.
    auto rs = copy.query(QStringLiteral("SELECT ") + kFlatColumns + QStringLiteral(" FROM O_建具拾C1 ORDER BY タイプ区分, 連番, 枝番"));
    if (rs->eof())
        return {};
    return rs->getRows(-1, expected);
}

// Tells the term cache where its columns stand in an array from ReadFlatRows; being built from
// Col, it follows when the query's columns are moved.
tategu_jyoho::TermCache::FlatColumns FlatTermColumns() { return {cSymbol, cNaigai, cShape, cSkirting, cSize, cPart}; }

bool Calc_TateguHontai(Connection& copy, const CalcOptions& o, Progress& progress)
{
    return Calc_TateguHontai(ReadFlatRows(copy), o, progress, copy);
}

// Writes one row of C_建具拾 for each pair of rows 1 and 2. The delete comes first and the insert
// last, so a stop between them leaves the table emptied with nothing written.
bool Calc_TateguHontai(const platform::db::RowArray& rows, const CalcOptions& o, Progress& progress, Connection& target)
{
    target.execute(QStringLiteral("DELETE FROM C_建具拾"));
    // The rows 1 and 2 of every fitting; each SEQNO counts once.
    std::vector<int> order;
    order.reserve(static_cast<size_t>(rows.rowCount));
    for (int r = 0; r < rows.rowCount; ++r) {
        const double branch = codec::StoredNumber(rows.at(cBranch, r));
        // SEQNO is compared with the last row taken only, which is enough because equal ones stand
        // next to each other in the sorted rows.
        if ((branch == 1 || branch == 2) && (order.empty() || !(rows.at(cSeq, r) == rows.at(cSeq, order.back()))))
            order.push_back(r);
    }
    static const QStringList cols = {
        QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
        QStringLiteral("建具記号"), QStringLiteral("ﾀｲﾌﾟ1"), QStringLiteral("ﾀｲﾌﾟ2"), QStringLiteral("振替科目"),
        QStringLiteral("科目分類ｺｰﾄﾞ"), QStringLiteral("名称"), QStringLiteral("規格"), QStringLiteral("集計"),
        QStringLiteral("形状"), QStringLiteral("建具巾"), QStringLiteral("建具高"), QStringLiteral("増減分巾"),
        QStringLiteral("増減分高"), QStringLiteral("内外指示"), QStringLiteral("建具個所"), QStringLiteral("巾木指示"),
        QStringLiteral("建具面積"), QStringLiteral("SEQNO"), QStringLiteral("材料名称"), QStringLiteral("規格名称"),
        QStringLiteral("キー１"), QStringLiteral("計算式"), QStringLiteral("倍数"), QStringLiteral("合計数量")};
    FlatRows out(cols, order.size() / 2);
    FormulaValues values;
    codec::CodeForms code;
    const int total = static_cast<int>(order.size());
    // Pairs are made by position, first row then second, so each fitting has to bring both; a
    // single row left at the end is not used.
    for (size_t i = 0; i + 1 < order.size(); i += 2) {
        if ((i / 2) % kListenEvery == 0) {
            if (progress.stopRequested())
                return false;
            progress.bar(static_cast<int>(i), total);
        }
        const int a = order[i], b = order[i + 1];
        const auto first = [&](int c) -> const Value& { return rows.at(c, a); };
        const auto second = [&](int c) -> const Value& { return rows.at(c, b); };
        // W and A come from the first row, H and B from the second, in metres: a stored 1800
        // becomes 1.8.
        const double W = metres(first(cSize)), A = metres(first(cPart)), H = metres(second(cSize)),
                     B = metres(second(cPart));
        double area = ShapeArea(str(first(cShape)), W, H, A, B, o.decimals);
        // A formula in the second row replaces the area by shape. It is evaluated as written, with
        // no size letters put in, and counts 0 when it gives no number.
        if (!blank(second(cFormula)))
            area = evaluate(str(second(cFormula)), &values).value_or(0);
        const Value kind = first(cKind).isNull() ? Value(0) : Value(static_cast<int>(codec::StoredNumber(first(cKind))));
        // The values follow the order of cols above, 28 of each; a change to one list needs the
        // same change in the other.
        out.add(kind,
                       finishClass(o, first(cClass), first(cNaigai)),
                       floorCode(first(cFloor1)),
                       floorCode(first(cFloor2)),
                       first(cSymbol),
                       first(cType),
                       second(cType),
                       code(first(cFurikae)),
                       code(first(cKamokuBunrui)),
                       code(first(cMeisho)),
                       code(second(cMeisho)),
                       first(cShukei),
                       first(cShape),
                       W,
                       H,
                       A,
                       B,
                       first(cNaigai),
                       codec::IsNumber(first(cCount)) ? first(cCount) : Value(QStringLiteral("1")),
                       first(cSkirting),
                       area,
                       first(cSeq),
                       first(cName),
                       second(cName),
                       second(cKey1),
                       second(cFormula),
                       second(cMultiplier),
                       second(cTotal));
    }
    out.insert(target, QStringLiteral("C_建具拾"), cols);
    return true;
}

bool Calc_TateguMawari(Connection& copy, const CalcOptions& o, Progress& progress)
{
    return Calc_TateguMawari(ReadFlatRows(copy), o, progress, copy);
}

// Writes one row of C_建具廻 for each row that has an item or continues one. Without `writes` the
// rows are inserted together at the end; with it they are handed over in batches while the walk
// goes on, and settle() is called before each return.
bool Calc_TateguMawari(const platform::db::RowArray& rows, const CalcOptions& o, Progress& progress, Connection& target,
                       BatchWrites* writes)
{
    // Handed over like the batches and ahead of them, so that the table is emptied before the
    // first rows arrive.
    if (writes)
        writes->hand([&target] { target.execute(QStringLiteral("DELETE FROM C_建具廻")); });
    else
        target.execute(QStringLiteral("DELETE FROM C_建具廻"));
    if (rows.rowCount == 0) {
        if (writes)
            writes->settle();
        return true;
    }
    progress.caption(QStringLiteral("建具計算処理"));
    static const QStringList cols = {
        QStringLiteral("タイプ区分"), QStringLiteral("仕上区分ｺｰﾄﾞ"), QStringLiteral("階ｺｰﾄﾞ1"), QStringLiteral("階ｺｰﾄﾞ2"),
        QStringLiteral("建具記号"), QStringLiteral("内外指示"), QStringLiteral("材料区分"), QStringLiteral("名称科目ｺｰﾄﾞ"),
        QStringLiteral("名称材料ｺｰﾄﾞ"), QStringLiteral("規格分類ｺｰﾄﾞ"), QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("指示係数"),
        QStringLiteral("形状"), QStringLiteral("単位"), QStringLiteral("符号"), QStringLiteral("寸法長"),
        QStringLiteral("寸法高"), QStringLiteral("個所"), QStringLiteral("振替科目"), QStringLiteral("集計"),
        QStringLiteral("塗装計算式"), QStringLiteral("数量"), QStringLiteral("SEQNO"), QStringLiteral("附属材料名称"),
        QStringLiteral("附属規格名称"), QStringLiteral("キー１"), QStringLiteral("キー２"), QStringLiteral("附属計算式"),
        QStringLiteral("附属倍数"), QStringLiteral("附属合計数量")};

    // The fitting of the rows now walked.
    struct Fitting {
        // Filled at a head row and used for the rows below it until the next symbol.
        Value kind = 0, floor1, floor2, symbol, naigai;
        int cls = 0;
        FittingValues v;
    } fit;
    // The item values a continuation row takes from the last row with an
    // item: the values of that row, where they stay while the step runs (a
    // copy of each would share its text again for every item row), none
    // before a fitting's first item.
    const Value none, blankFactor = blanks(2);
    // Pointers into `rows`, or to none and blankFactor, so these must outlive the walk and must
    // not change during it.
    struct ItemValues {
        const Value *cost, *cls, *nameKamoku, *nameZairyo, *kikBunrui, *kikCode, *factor, *pattern, *unit, *name, *spec;
    };
    const ItemValues noItem = {&none, &none, &none, &none, &none, &none, &none, &none, &none, &none, &none};
    ItemValues item = noItem;
    // The remembered cost item and summary code start blank (the summary
    // code in the two characters of its column).
    Value rememberedCost = blanks(3), rememberedShukei = blanks(2);
    // Handed over, the rows go a batch at a time, two batches taking turns
    // (one written while the other is made); else all at once at the end.
    const size_t batch = writes ? kSurroundingsBatch : static_cast<size_t>(rows.rowCount);
    // Without `writes` the second array is never used and gets no room.
    FlatRows parts[2] = {FlatRows(cols, std::min(batch, static_cast<size_t>(rows.rowCount))),
                         FlatRows(cols, writes ? batch : 0)};
    int turn = 0;
    // A step ended by a failure waits for its write still going (whose own
    // failure gives way to the step's) before its rows go.
    struct Waited {
        // Declared after parts, so it is destroyed before them: on an exception the write still
        // going ends while its rows exist. The error is caught because one leaving a destructor
        // during unwinding would end the program.
        BatchWrites* writes;
        ~Waited()
        {
            if (writes) {
                try {
                    writes->settle();
                } catch (const platform::Error&) {
                }
            }
        }
    } waited{writes};
    const auto handOut = [&] {
        FlatRows& full = parts[turn];
        if (full.rows() == 0)
            return;
        // Handing over waits for the write before it, which used the other array; only after that
        // may the other be cleared and filled. Clearing first would take the rows from under that
        // write.
        writes->hand([&full, &target] { full.insert(target, QStringLiteral("C_建具廻"), cols); });
        turn = 1 - turn;
        parts[turn].clear(); // (written: the hand-over waited for it)
    };
    QHash<QString, bool> refused;
    FormulaValues values;
    codec::CodeForms code;
    int seq = 0;
    int fittings = 0; // the head rows met
    for (int r = 0; r < rows.rowCount; ++r) {
        const auto at = [&](int c) -> const Value& { return rows.at(c, r); };
        // A row with a symbol starts a fitting; the rows below it with a blank symbol belong to
        // the same one.
        if (!blank(at(cSymbol))) {
            // A head row: the fitting's values, the carried ones reset.
            const bool listen = fittings++ % kListenEvery == 0;
            if (listen && progress.stopRequested()) {
                // The write in progress refers to parts and has to end before they go. Batches
                // written by then stay in the table.
                if (writes)
                    writes->settle();
                return false;
            }
            // Tested at head rows only, so a fitting's rows stay in one batch, which may therefore
            // run a little over the batch size.
            if (writes && parts[turn].rows() >= batch)
                handOut();
            if (listen)
                progress.bar(r + 1, rows.rowCount);
            fit.kind = at(cKind).isNull() ? Value(0) : Value(static_cast<int>(codec::StoredNumber(at(cKind))));
            fit.cls = finishClass(o, at(cClass), at(cNaigai));
            fit.floor1 = floorCode(at(cFloor1));
            fit.floor2 = floorCode(at(cFloor2));
            fit.symbol = at(cSymbol);
            fit.naigai = at(cNaigai);
            // A new object rather than new values in the old one, since that also drops the size
            // texts kept for the fitting before.
            fit.v = FittingValues();
            fit.v.shape = str(at(cShape));
            // A count that is blank or no number counts 1, as for the bodies.
            fit.v.Nf = codec::IsNumber(at(cCount)) ? codec::StoredNumber(at(cCount)) : 1;
            // Metres to four places, a tenth of a millimetre: 1234.56 becomes 1.23456 and then
            // 1.2346.
            fit.v.W = R(metres(at(cSize)), 4);
            fit.v.A = R(metres(at(cPart)), 4);
            const bool next = r + 1 < rows.rowCount;
            // Height and its part stand in the row after the head; a head in the very last row
            // gets 0 for both.
            fit.v.H = next ? R(metres(rows.at(cSize, r + 1)), 4) : 0;
            fit.v.B = next ? R(metres(rows.at(cPart, r + 1)), 4) : 0;
            item = noItem;
            rememberedCost = blanks(3);
            rememberedShukei = blanks(2);
        }
        const auto allBlank = [&](std::initializer_list<int> columns) {
            return std::all_of(columns.begin(), columns.end(), [&](int c) { return blank(at(c)); });
        };
        // One filled column is enough to make a row a new item, and then all its values are taken,
        // blank ones included; nothing is mixed in from the item before. A null factor becomes two
        // spaces.
        if (!allBlank({cItemCost, cItemClass, cNameKamoku, cNameZairyo, cKikBunrui, cKikCode, cFactor, cPattern, cUnit})) {
            item = {&at(cItemCost),  &at(cItemClass), &at(cNameKamoku), &at(cNameZairyo),
                    &at(cKikBunrui), &at(cKikCode),   at(cFactor).isNull() ? &blankFactor : &at(cFactor),
                    &at(cPattern),   &at(cUnit),      &at(cItemName),   &at(cItemSpec)};
        } else if (blank(at(cItemFormula))) {
            // Neither an item nor a formula: nothing to write. The remembered cost item is not
            // affected, because cItemCost is among the columns just found blank.
            continue;
        }
        const double ownLength = metres(at(cLength));
        const double itemCount = codec::StoredNumber(at(cItemCount));
        // An item count that is no number reads as none (the fitting's count).
        // The row's texts are looked at where they are (textOf).
        QString spare[5];
        // An empty view makes ItemQuantity count 1, while the fitting's count comes in through a
        // blank multiplier.
        const QStringView countText =
            codec::IsNumber(at(cItemCount)) ? cell_text::trimmedView(textOf(at(cItemCount), spare[0])) : QStringView();
        // The checks of a formula text, worked out once a run.
        const QString& formula = textOf(at(cItemFormula), spare[1]);
        // Looked up by the formula text, which many rows share, so the check runs once for each
        // different text.
        auto check = refused.constFind(formula);
        if (check == refused.cend())
            check = refused.insert(formula, fittings::MdlTateguSpd::ChkShiki_First(formula) != 0);
        const Quantity q =
            ItemQuantity(formula, *check, countText, textOf(at(cItemMultiplier), spare[2]), fit.v, o.decimals, &values);
        // Taken untrimmed, because DisplayFormula tells a single space from no pattern at all.
        const std::optional<QString> pattern =
            item.pattern->isNull() || item.pattern->isEmpty() ? std::nullopt : std::optional<QString>(str(*item.pattern));
        const bool linked = !o.linkedUnits.isEmpty() && o.linkedUnits.contains(trimmed(*item.unit));
        const QString shown = DisplayFormula(cell_text::trimmedView(textOf(*item.cls, spare[3])), textOf(*item.factor, spare[4]),
                                             pattern, ownLength, itemCount, linked, fit.v, o.decimals);
        // An item without a material class gets no output row, though its cost item can still be
        // remembered below.
        if (!blank(*item.cls)) {
            // A row with no name, specification, codes or unit of its own takes the cost item and
            // summary remembered from an earlier row of the fitting; its own are remembered only
            // after it is written.
            const bool bare = allBlank({cNameKamoku, cNameZairyo, cKikBunrui, cKikCode, cItemName, cItemSpec, cUnit});
            // The same fallback as in ItemQuantity, so the multiplier stored agrees with the one
            // in the expanded formula.
            const Value multiplier = blank(at(cItemMultiplier)) ? Value(fit.v.texts(o.decimals).nf) : at(cItemMultiplier);
            // Thirty values in the order of cols. SEQNO is a running number from 1 over this
            // table, not the one read; the expanded formula is cut to 50 characters, and the
            // quantity is rounded to a whole number of currency units after scaling, so that
            // binary fractions do not creep in.
            parts[turn].add(fit.kind,
                           fit.cls,
                           fit.floor1,
                           fit.floor2,
                           fit.symbol,
                           fit.naigai,
                           *item.cls,
                           code(*item.nameKamoku),
                           code(*item.nameZairyo),
                           code(*item.kikBunrui),
                           code(*item.kikCode),
                           *item.factor,
                           *item.pattern,
                           *item.unit,
                           at(cSign),
                           fit.v.W,
                           fit.v.H,
                           codec::NumberText(itemCount),
                           bare ? rememberedCost : Value(code(*item.cost)),
                           bare ? rememberedShukei : at(cItemShukei),
                           shown,
                           platform::Currency::fromScaled(std::llround(q.quantity * platform::Currency::Scale)),
                           ++seq,
                           *item.name,
                           *item.spec,
                           at(cKey1),
                           at(cKey2),
                           q.expanded.left(50),
                           multiplier,
                           at(cItemTotal));
        }
        // Done after the row is written, so that a bare row sees the values of the rows above it.
        // Cost item and summary change together, even when the summary is blank.
        if (!blank(at(cItemCost))) {
            rememberedCost = at(cItemCost);
            rememberedShukei = at(cItemShukei);
        }
    }
    if (!writes) {
        parts[turn].insert(target, QStringLiteral("C_建具廻"), cols);
        return true;
    }
    // The last batch is usually not full and has not been handed over in the loop; settle() then
    // waits, so the table is complete when true is returned.
    handOut();
    writes->settle();
    return true;
}

} // namespace Tategu_Module
