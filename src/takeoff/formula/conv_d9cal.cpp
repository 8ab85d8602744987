/*
 * Turns the symbols of take-off formulas into numbers. readKadoColumns and Set_KadoHen derive the
 * sides a to t from a room's corner and edge features, Conv_MemoryCal evaluates the room's memory
 * formulas, and Conv_KigoSuchi writes the values into a formula text. They share the Context, and
 * the order matters: memory formulas read Heya_Hen, Heya_Sunpo and Heya_Menseki, and the
 * substitution reads Memory_Kei, so each must be filled before the step that uses it.
 */
#include "takeoff/formula/conv_d9cal.h"

#include "common/rounding.h"
#include "platform/db/connection.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "platform/value_text.h"

#include <utility>

namespace D9_Cal {

using platform::Value;

namespace {

double round2(double v)
{
    return kyotu::RoundCur(Value(v), 2, kyotu::RoundMode::HalfUp).toDouble();
}

QString numberText(Currency c)
{
    return c.toString();
}

bool isOperator(QChar c)
{
    return QStringLiteral("()*+-./").contains(c);
}

using platform::fieldtext::text;

} // namespace

// The select list fixes the indexes used below: 0 is the floor, position p has its code, X and Y
// at 1 + 3p, 2 + 3p and 3 + 3p, and the Z of the four corners follows at 25 + p. The order of the
// names must match the position constants that Set_KadoHen uses as indexes. Without a row the
// result keeps its initial values.
KadoColumns readKadoColumns(platform::db::Connection& c, const QString& rooms, long long heyaKey1)
{
    static const char16_t* const names[8] = {u"左上", u"右上", u"右下", u"左下", u"上中", u"下中", u"左中", u"右中"};
    QStringList cols{QStringLiteral("階ｺｰﾄﾞ1")};
    for (const char16_t* n : names) {
        const QString p = QString::fromUtf16(n);
        cols << p + QStringLiteral("形状") << p + QLatin1Char('X') << p + QLatin1Char('Y');
    }
    for (int i = 0; i < 4; ++i)
        cols << QString::fromUtf16(names[i]) + QLatin1Char('Z');
    KadoColumns k;
    auto rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ?").arg(cols.join(QStringLiteral(", ")), rooms),
                      {Value(heyaKey1)});
    if (rs->eof())
        return k;
    const auto num = [&](int i) { return NULL_Num(rs->value(i)).toDouble(); };
    k.floor1 = text(rs->value(0));
    for (int p = 0; p < 8; ++p) {
        k.code[size_t(p)] = int(num(1 + 3 * p));
        k.x[size_t(p)] = num(2 + 3 * p);
        k.y[size_t(p)] = num(3 + 3 * p);
    }
    for (int p = 0; p < 4; ++p)
        k.z[size_t(p)] = num(25 + p);
    return k;
}

void Set_KadoHen(Context& ctx, const KadoColumns& room)
{
    for (Currency& h : ctx.Heya_Hen)
        h = Currency{};
    const QString floor = room.floor1.trimmed();
    // Rooms with one of these two floor codes keep all sides at 0, whatever their columns hold.
    if (floor == QLatin1String("GG") || floor == QLatin1String("ZZ"))
        return;
    std::array<double, 8> x{}, y{};
    std::array<double, 4> z{};
    for (int p = 0; p < 8; ++p) {
        x[size_t(p)] = round2(room.x[size_t(p)]);
        y[size_t(p)] = round2(room.y[size_t(p)]);
    }
    for (int p = 0; p < 4; ++p)
        z[size_t(p)] = round2(room.z[size_t(p)]);
    const auto& code = room.code;
    // A feature at an edge middle takes the adjoining corners out of the corner sides.
    std::array<double, 8> cx = x, cy = y;
    // The copies are changed while x, y and z keep the rounded columns, because the edge sides at
    // the end read the originals.
    std::array<double, 4> cz = z;
    const auto zero = [&](int p) { cx[size_t(p)] = cy[size_t(p)] = cz[size_t(p)] = 0; };
    if (code[TopMid] != 0)
        zero(LeftUp), zero(RightUp);
    if (code[BottomMid] != 0)
        zero(LeftDown), zero(RightDown);
    if (code[LeftMid] != 0)
        zero(LeftUp), zero(LeftDown);
    if (code[RightMid] != 0)
        zero(RightUp), zero(RightDown);
    for (int p = TopMid; p <= RightMid; ++p)
        if (code[size_t(p)] == 0)
            cx[size_t(p)] = cy[size_t(p)] = 0;
    const auto set = [&](char side, double v) {
        if (v != 0)
            ctx.Heya_Hen[side - 'a'] = Currency::fromDouble(v);
    };
    struct Corner {
        int pos;
        char first, zSide;
    };
    // Code 1 is described by an X and a Y side, code 2 by the Z side alone. The top left corner
    // fills a and b with code 1 and c with code 2. set leaves out zeros, so such a side stays at
    // the 0 it was cleared to.
    for (const Corner& k : {Corner{LeftUp, 'a', 'c'}, Corner{RightUp, 'd', 'f'}, Corner{RightDown, 'g', 'i'}, Corner{LeftDown, 'j', 'l'}}) {
        if (code[size_t(k.pos)] == 1) {
            set(k.first, cx[size_t(k.pos)]);
            set(char(k.first + 1), cy[size_t(k.pos)]);
        } else if (code[size_t(k.pos)] == 2) {
            set(k.zSide, cz[size_t(k.pos)]);
        }
    }
    for (const auto& [pos, first] : {std::pair{TopMid, 'm'}, std::pair{RightMid, 'o'}, std::pair{BottomMid, 'q'}, std::pair{LeftMid, 's'}})
        if (code[size_t(pos)] == 1) {
            set(first, cx[size_t(pos)]);
            set(char(first + 1), cy[size_t(pos)]);
        }
    // The edge sides, from the rounded columns, also when 0.
    const auto put = [&](char side, double v) { ctx.Heya_Hen[side - 'a'] = Currency::fromDouble(v); };
    // A top feature zeroed the copies of both upper corners, so a and d get their widths here. Say
    // the top left has X 0.5 and Y 0.3 and the left edge has no feature: a becomes 0.5 and b stays
    // 0. This must run after the loops above, because it overwrites what they set.
    if (code[TopMid] != 0)
        put('a', x[LeftUp]), put('d', x[RightUp]);
    else
        put('m', x[TopMid]);
    if (code[BottomMid] != 0)
        put('i', x[LeftDown]), put('g', x[RightDown]);
    else
        put('q', x[BottomMid]);
    if (code[LeftMid] != 0)
        put('b', y[LeftUp]), put('k', y[LeftDown]);
    else
        put('t', y[LeftMid]);
    if (code[RightMid] != 0)
        put('e', y[RightUp]), put('h', y[RightDown]);
    else
        put('p', y[RightMid]);
}

// Repeats the replacement until a pass changes nothing. A changed formula comes back trimmed, an
// unchanged one as it was, blanks included. Symbols without a value here, such as A to F or a
// register not yet set, stay in the text. The flags are switched on but not cleared, so the caller
// has to reset them.
bool Conv_KigoSuchi(const Context& ctx, QString& formula, ConvFlags& flags, bool tatKigoInputX)
{
    bool changedAny = false;
    for (;;) {
        QString f = formula.trimmed();
        const QString before = f;
        qsizetype pos = 0;
        // Stops at "=", so the register name behind it, as in "G*2=1AB", is not replaced by its
        // value.
        while (pos < f.size() && f[pos] != QLatin1Char('=')) {
            const QString sym = Get_SikiKigo(int(pos) + 1, f, tatKigoInputX);
            if (sym.isEmpty()) {
                ++pos;
                continue;
            }
            QString value;
            if (sym.size() == 2 && IsEijiUpper(sym[0].unicode()) && IsEijiUpper(sym[1].unicode()) && sym[0] != QLatin1Char('X')
                && sym[1] != QLatin1Char('X') && ctx.Reg_Tbl.isDefined(sym[0].unicode(), sym[1].unicode())) {
                value = numberText(kyotu::RoundCur(Value(ctx.Reg_Tbl.value(sym[0].unicode(), sym[1].unicode())), 4, kyotu::RoundMode::HalfUp).toCurrency());
                flags.registers = true;
            } else if (sym.size() == 1) {
                const char16_t c = sym[0].unicode();
                if (QStringView(u"GHIJKOPQRTUVWYZ").contains(QChar(c))) {
                    value = numberText(ctx.Memory_Kei[0][c - u'G']);
                    flags.memory = true;
                } else if (QStringView(u"SLMN").contains(QChar(c))) {
                    // The place in "SLMN" is the index into Heya_Menseki, S at 0 to N at 3;
                    // firstPass relies on the same order.
                    value = numberText(ctx.Heya_Menseki[QStringView(u"SLMN").indexOf(QChar(c))]);
                    flags.roomValues = true;
                } else if (c >= u'a' && c <= u't') {
                    value = numberText(ctx.Heya_Hen[c - u'a']);
                    flags.sides = true;
                }
            }
            if (value.isEmpty()) {
                pos += sym.size();
                continue;
            }
            f.replace(pos, sym.size(), value);
            // Steps over the inserted number so that its digits are not searched for symbols in
            // this pass.
            pos += value.size();
        }
        if (f == before)
            break;
        formula = f;
        changedAny = true;
    }
    return changedAny;
}

std::vector<MemoryRow> readMemoryRows(platform::db::Connection& c, long long heyaKey1)
{
    // The row order carries meaning: laterPass works through the entries in this order, and of two
    // rows with the same symbol the later one wins.
    std::vector<MemoryRow> rows;
    for (auto rs = c.query(QStringLiteral("SELECT 記号, 計算式, 計 FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 AND キー１ = ? ORDER BY コード"),
                           {Value(heyaKey1)});
         !rs->eof(); rs->moveNext())
        rows.push_back({text(rs->value(0)).trimmed(), text(rs->value(1)), text(rs->value(2))});
    return rows;
}

namespace {

// One memory formula on its way to a value. sub is the text with the symbols replaced so far, and
// pending means that memory letters were left in it. An empty status is undecided, "1" has a
// value, "0" is an empty formula, and higher numbers say why it was refused. value starts as the
// stored 計, which an entry with an empty formula keeps.
struct Work {
    QString symbol, formula, value, sub, status;
    bool pending = false;
};

bool numeric(const QString& s, double* out = nullptr)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    if (out)
        *out = d;
    return ok;
}

void fail(Work& w, const QString& status)
{
    w.status = status;
    w.value = QStringLiteral("0");
}

// Checks and evaluates a substituted text without references.
void evaluate(Work& w, bool roundValue)
{
    if (MemChk_Malformed(w.sub)) {
        fail(w, QStringLiteral("3"));
        return;
    }
    if (w.sub.trimmed().isEmpty())
        return; // nothing to evaluate yet
    const std::optional<Currency> v = Script_Eval(w.sub);
    if (!v) {
        fail(w, QStringLiteral("3"));
        return;
    }
    w.status = QStringLiteral("1");
    // The first pass rounds to two decimals; a result that builds on other formulas is kept as
    // evaluated.
    w.value = roundValue ? numberText(kyotu::RoundCur(Value(*v), 2, kyotu::RoundMode::HalfUp).toCurrency()) : numberText(*v);
}

// The scan both passes make of a formula into `sub`: digits and operators
// are copied; a digit straight after a symbol is refused (3), a symbol
// straight after one too (6), and any other character (3). A symbol is an
// upper-case letter, and with `lower` a lower-case one; `symbol(ch, sub)`
// appends its text and returns "", or returns the status that refuses it.
// Returns the status of the scan ("" when the formula was read whole).
template <class Symbol> QString scanFormula(const QString& formula, bool lower, QString& sub, Symbol symbol)
{
    // Only an operator clears this. The point counts as one, so "2.5" is copied as it stands.
    bool afterSymbol = false;
    for (QChar ch : formula) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9') {
            if (afterSymbol)
                return QStringLiteral("3");
            sub += ch;
        } else if ((c >= u'A' && c <= u'Z') || (lower && c >= u'a' && c <= u'z')) {
            if (afterSymbol)
                return QStringLiteral("6");
            afterSymbol = true;
            if (QString status = symbol(ch, sub); !status.isEmpty())
                return status;
        } else if (isOperator(ch)) {
            sub += ch;
            afterSymbol = false;
        } else {
            return QStringLiteral("3");
        }
    }
    return {};
}

// Replaces the symbols known from the room. With A at 3, "A*G" becomes "3*G" and waits for
// laterPass, while "A*2" is evaluated at once. A zero refuses the formula instead of counting as
// 0: status 5 for A to F, S and L to N, status 7 for a side.
void firstPass(const Context& ctx, Work& w)
{
    if (w.formula.trimmed().isEmpty()) {
        w.status = QStringLiteral("0");
        return;
    }
    QString f = w.formula;
    // Must come before the scan, which would otherwise take X for a memory letter.
    f.replace(QLatin1Char('X'), QLatin1Char('*')).replace(QLatin1Char('x'), QLatin1Char('*'));
    QString sub;
    // a value that is zero refuses its symbol with `status`
    const auto nonZero = [&sub](const Currency& v, const char* status) {
        if (v.scaled == 0)
            return QString::fromLatin1(status);
        sub += numberText(v);
        return QString();
    };
    const QString status = scanFormula(f, true, sub, [&](QChar ch, QString& out) {
        const char16_t c = ch.unicode();
        if (c >= u'a') {
            if (c > u't')
                return QStringLiteral("8");
            return nonZero(ctx.Heya_Hen[c - u'a'], "7");
        }
        if (c <= u'F')
            return nonZero(ctx.Heya_Sunpo[c - u'A'], "5");
        if (QStringView(u"SLMN").contains(ch))
            return nonZero(ctx.Heya_Menseki[QStringView(u"SLMN").indexOf(ch)], "5");
        out += ch;
        w.pending = true;
        return QString();
    });
    if (!status.isEmpty()) {
        fail(w, status);
        return;
    }
    w.sub = sub;
    if (!w.pending)
        evaluate(w, true);
}

// One further pass over a pending entry; true when it made progress.
bool laterPass(std::vector<Work>& all, Work& w)
{
    if (w.sub.trimmed().isEmpty()) {
        w.status = QStringLiteral("0");
        return false;
    }
    QString sub;
    bool progress = false;
    const QString status = scanFormula(w.sub, false, sub, [&](QChar ch, QString& out) {
        if (ch <= QLatin1Char('F') || ch == QLatin1Char('L') || ch == QLatin1Char('M') || ch == QLatin1Char('S'))
            return QStringLiteral("3");
        const Work* found = nullptr;
        // The other entry must already stand at status 1. The entry itself is left out, so a
        // formula that names itself gives 2.
        for (const Work& o : all)
            if (&o != &w && o.symbol == QString(ch) && o.status == QLatin1String("1"))
                found = &o;
        if (!found)
            return QStringLiteral("2");
        double v = 0;
        // A referenced value of 0 refuses the formula too, as zero room values do in firstPass.
        if (!numeric(found->value, &v) || v == 0)
            return QStringLiteral("3");
        out += found->value.trimmed();
        progress = true;
        return QString();
    });
    if (!status.isEmpty()) {
        fail(w, status);
        return progress;
    }
    w.sub = sub;
    bool references = false;
    for (QChar ch : sub)
        references = references || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'));
    if (!references) {
        evaluate(w, false);
        // evaluate leaves the status empty for a blank text; 3 settles the entry so that no
        // further round takes it up.
        if (w.status.isEmpty())
            fail(w, QStringLiteral("3"));
    }
    return progress;
}

} // namespace

// Files the outcome by letter, G at index 0 to Z at 19: the value in Memory_Kei[0] and the state
// in Memory_Kei[1], where 0 is valid. The returned texts hold the formulas as entered, for letters
// with status 1.
MemorySiki Conv_MemoryCal(Context& ctx, const std::vector<MemoryRow>& rows)
{
    for (int i = 0; i < 20; ++i) {
        ctx.Memory_Kei[0][i] = Currency{};
        // State 1 stands until a row for the letter overwrites it, so it marks a letter without a
        // formula.
        ctx.Memory_Kei[1][i] = Currency::fromScaled(Currency::Scale);
        ctx.Memory_Kei[2][i] = Currency{};
    }
    MemorySiki siki;
    std::vector<Work> work;
    for (const MemoryRow& r : rows)
        work.push_back({r.kigo.trimmed(), r.siki, r.kei, {}, {}, false});
    for (Work& w : work)
        if (w.status.isEmpty())
            firstPass(ctx, w);
    for (bool progress = true; progress;) {
        progress = false;
        // laterPass stands on the left of the "||" so that it runs for each waiting entry even
        // after progress was made. A value found in this round can be used by the entries behind
        // it. Settled entries are skipped, and a round that replaces no letter ends the loop.
        for (Work& w : work)
            if (w.status.isEmpty() && w.pending)
                progress = laterPass(work, w) || progress;
    }
    for (const Work& w : work) {
        if (w.symbol.size() != 1 || w.symbol[0] < QLatin1Char('G') || w.symbol[0] > QLatin1Char('Z'))
            continue;
        const int i = w.symbol[0].unicode() - u'G';
        Currency v;
        // A value that does not parse, such as a blank 計, counts as 0.
        ctx.Memory_Kei[0][i] = Currency::parse(w.value.trimmed(), v) ? v : Currency{};
        if (w.status == QLatin1String("1")) {
            ctx.Memory_Kei[1][i] = Currency{};
            siki.text[size_t(i)] = w.formula;
        } else {
            bool ok = false;
            const int status = w.status.toInt(&ok);
            // States are stored as whole Currency numbers, so status 3 becomes 3 times Scale.
            ctx.Memory_Kei[1][i] = Currency::fromScaled(ok ? status * Currency::Scale : 0);
        }
    }
    return siki;
}

} // namespace D9_Cal
