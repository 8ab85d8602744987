/*
 * Reads take-off formulas as text, symbol by symbol, and decides whether the names in them may
 * stand there, without working out a value. The checks for one-letter symbols go character by
 * character and look at the neighbours; the checks for fitting symbols cut out whole names with
 * Get_SikiKigo and compare them with lists. Chk_SikiTateguKigo joins the parts: it collects the
 * symbols of the grid and of the table once, then passes the stored formulas through
 * Find_NoTateguKigo until one fails. The context is written only by Chk_ZeroSunpoKigo; the grids
 * are only read.
 */
#include "takeoff/roomcalc/d9_kigo.h"

#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomcalc/numtext.h"

namespace D9_Cal {

namespace {

bool isAsciiLetter(QChar c) { return IsEiji(c.unicode()); }
bool isDigitChar(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool symbolChar(QChar c)
{
    return isAsciiLetter(c) || isDigitChar(c) || c == QLatin1Char('\'') || c == QLatin1Char('_')
        || c == QLatin1Char('.') || c == QLatin1Char(':');
}

// A neighbour that joins a one-letter symbol into a longer name.
bool joins(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('\'');
}

// The A of "A*2" stands alone; the A of "AW1" does not, because the W joins it. The ends of the
// text count as free sides.
bool standsAlone(QStringView f, qsizetype i)
{
    return (i == 0 || !joins(f[i - 1])) && (i + 1 >= f.size() || !joins(f[i + 1]));
}

bool isMulSign(QChar c, bool tatKigoInputX)
{
    // While fitting symbols may contain X, an x belongs to a name and only "*" multiplies.
    return c == QLatin1Char('*') || (!tatKigoInputX && (c == QLatin1Char('x') || c == QLatin1Char('X')));
}

bool isMulOrDiv(QStringView f, qsizetype i0, bool tatKigoInputX)
{
    return i0 >= 0 && i0 < f.size() && (isMulSign(f[i0], tatKigoInputX) || f[i0] == QLatin1Char('/'));
}

bool inList(const QStringList& list, const QString& s, int from = 0)
{
    for (int i = from; i < list.size(); ++i)
        if (list[i] == s)
            return true;
    return false;
}

} // namespace

QString Get_SikiKigo(int start, QStringView text, bool tatKigoInputX)
{
    qsizetype i = start - 1;
    const qsizetype begin = i;
    if (i < 0)
        return QString();
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!symbolChar(c))
            break;
        // With the option off, "12X3" gives "12" and the X is left to the caller as a
        // multiplication sign.
        if (!tatKigoInputX && (c == QLatin1Char('X') || c == QLatin1Char('x')))
            break;
    }
    return begin < text.size() ? text.mid(begin, i - begin).toString() : QString();
}

const QStringList& Set_RegKigoList()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList list = [] {
        QStringList l;
        for (char a = 'A'; a <= 'Z'; ++a)
            for (char b = 'A'; b <= 'Z'; ++b)
                l << QString(QLatin1Char(a)) + QLatin1Char(b);
        return l;
    }();
    return list;
}

const QStringList& Set_ShotKigoList()
{
    static const QStringList list = [] {
        QStringList l;
        // 27 gives "bb" (27 / 26 = 1, 27 % 26 = 1); the last, 199, gives "hr".
        for (int n = 0; n < 200; ++n)
            l << QString(QLatin1Char(char('a' + n / 26))) + QLatin1Char(char('a' + n % 26));
        for (char b = 'a'; b <= 'j'; ++b)
            l << QStringLiteral("m") + QLatin1Char(b);
        return l;
    }();
    return list;
}

QStringList Get_SpreadCol1List(const platform::GridModel& grid)
{
    // The empty entry makes list index and row number agree. Searches start at index 1 so that it
    // never matches.
    QStringList l{QString()};
    for (int r = 1; r <= grid.maxRows(); ++r)
        l << grid.text(1, r);
    return l;
}

bool IsEijiText(QStringView text)
{
    return !text.isEmpty() && isAsciiLetter(text[0]);
}

bool Chk_ZeroSunpoKigo(Context& ctx, QStringView formula, QStringView errorRow)
{
    const QStringView f = formula.trimmed();
    struct Sym { char16_t c; Currency v; };
    Sym syms[30];
    int n = 0;
    // The 6 + 4 + 20 entries fill the array exactly. They are tried in this order, so the symbol
    // reported is the first in the table, not the first in the formula.
    for (int i = 0; i < 6; ++i) syms[n++] = {char16_t(u'A' + i), ctx.Heya_Sunpo[i]};
    const char16_t rv[4] = {u'S', u'L', u'M', u'N'};
    for (int i = 0; i < 4; ++i) syms[n++] = {rv[i], ctx.Heya_Menseki[i]};
    for (int i = 0; i < 20; ++i) syms[n++] = {char16_t(u'a' + i), ctx.Heya_Hen[i]};
    for (int s = 0; s < n; ++s) {
        if (syms[s].v.scaled != 0)
            continue;
        bool found = false;
        for (qsizetype i = 0; i < f.size(); ++i) {
            const QChar c = f[i];
            if (c == QLatin1Char(':')) {
                // After a colon everything up to and including the next H or W is passed over, so
                // in "AW1:W+A" only the last A counts as a room symbol. Without an H or W the rest
                // of the formula is passed over.
                while (i + 1 < f.size()) {
                    const QChar d = f[++i];
                    if (d == QLatin1Char('H') || d == QLatin1Char('W') || d == QLatin1Char('h') || d == QLatin1Char('w'))
                        break;
                }
                continue;
            }
            if (c.unicode() == syms[s].c && standsAlone(f, i)) {
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        // The answer is true with the mode off as well; only the message and the flag depend on
        // it.
        if (ctx.Chk_ErrMode) {
            const bool side = syms[s].c >= u'a' && syms[s].c <= u't';
            if (ctx.errors)
                ctx.errors->setErrorInfo({errorRow.toString(), QStringLiteral("E"), QStringLiteral("数式エラー"),
                                          side ? QStringLiteral("部屋形状記号a～tを確認する")
                                               : QStringLiteral("部屋寸法の入力無しの時は部屋寸法記号Ａ～Ｆ、Ｌ～Ｎ、Ｓは使用しない")});
            ctx.Chk_ErrFound = true;
        }
        return true;
    }
    return false;
}

bool Chk_MemoryErrKigo(const Context& ctx, QStringView formula)
{
    const QStringView f = formula.trimmed();
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        if (c == QLatin1Char(':')) {
            // This skip stops before the operator: in "AW1:H*K" the H, which lies in the range of
            // memory symbols, is passed over and K is still tested.
            while (i + 1 < f.size()) {
                const QChar d = f[i + 1];
                if (d == QLatin1Char('+') || d == QLatin1Char('-') || d == QLatin1Char('*') || d == QLatin1Char('/'))
                    break;
                ++i;
            }
            continue;
        }
        const char16_t u = c.unicode();
        // L, M, N and S are room values and X can be a multiplication sign, so they are not looked
        // up. The status index counts from G: K reads index 4.
        if (u < u'G' || u > u'Z' || u == u'L' || u == u'M' || u == u'N' || u == u'S' || u == u'X')
            continue;
        if (ctx.Memory_Kei[1][u - u'G'].scaled != 0 && standsAlone(f, i))
            return true;
    }
    return false;
}

bool Find_RegDefLine(const platform::GridModel& ss, QStringView name, int lastRow)
{
    for (int r = 1; r <= lastRow && r <= ss.maxRows(); ++r) {
        const QString t = ss.text(finishlist::layout::ss::Zogensiki, r).trimmed();
        if (t.contains(QLatin1Char('=')) && t.contains(name))
            return true;
    }
    return false;
}

bool Chk_TateguKigoMulDiv(const platform::GridModel& ss, QStringView formula, int lastRow, bool tatKigoInputX)
{
    bool ok = true, inBracket = false;
    const QStringList& regs = Set_RegKigoList();
    const QStringList& shots = Set_ShotKigoList();
    qsizetype p = 0; // 0-based
    while (p < formula.size()) {
        QString s = Get_SikiKigo(int(p) + 1, formula, tatKigoInputX);
        const bool opening = formula[p] == QLatin1Char('(');
        bool bracket = opening || inBracket;
        if (s.size() >= 2 && !isDigitChar(s[0])) {
            // A two-letter name defined in an "=" line down to lastRow, or a shot symbol, is
            // exempt and may be multiplied or bracketed.
            if ((Find_RegDefLine(ss, s, lastRow) && regs.contains(s)) || shots.contains(s)) {
                p += s.size();
                inBracket = bracket;
                continue;
            }
            if (inBracket)
                ok = false;
            // Position p - 2 finds the sign in front of a bracket, as in "2*(AW1"; the last test
            // finds the one behind a bracket, as in "AW1)*2".
            const qsizetype after = p + s.size();
            if (isMulOrDiv(formula, p - 1, tatKigoInputX) || isMulOrDiv(formula, p - 2, tatKigoInputX)
                || isMulOrDiv(formula, after, tatKigoInputX)
                || (after < formula.size() && formula[after] == QLatin1Char(')')
                    && isMulOrDiv(formula, after + 1, tatKigoInputX)))
                return false;
        }
        // A character that starts no symbol is taken singly; with an empty text p would never
        // advance.
        if (s.isEmpty())
            s = formula.mid(p, 1).toString();
        // The closing bracket ends the bracketed state only for what follows it, so it is tested
        // before p moves on.
        if (formula[p] == QLatin1Char(')'))
            bracket = false;
        p += s.size();
        inBracket = bracket;
    }
    return ok;
}

bool Find_NoTateguKigo(QStringView formula, const QStringList& screenList, const QStringList& tableList,
                       QString& symbol, bool tatKigoInputX)
{
    const QStringList& regs = Set_RegKigoList();
    const QStringList& shots = Set_ShotKigoList();
    qsizetype p = 0;
    while (p < formula.size()) {
        QString s = Get_SikiKigo(int(p) + 1, formula, tatKigoInputX);
        // Only the part before the colon is a registered name. "AW1:H*2" is read as "AW1", ":",
        // "H", "*" and "2"; a text that starts with its last colon becomes empty and is then taken
        // as one character.
        const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
        if (colon >= 0)
            s.truncate(colon);
        bool accepted = false;
        double num = 0;
        if (s.size() < 2 || isDigitChar(s[0])) {
            if (s.isEmpty())
                s = formula.mid(p, 1).toString();
            // Single characters pass without a lookup, so operators, brackets and one-letter
            // symbols never count as missing fittings.
            if (s.size() == 1)
                accepted = true;
            else if (s.size() == 2)
                accepted = isDigitChar(s[1]) || regs.contains(s) || shots.contains(s);
            else
                accepted = takeoff::roomcalc::numericText(s, num)
                    || (formula.size() >= 4 && p >= 1 && formula[p - 1] == QLatin1Char('='));
        } else {
            accepted = inList(screenList, s, 1) || inList(tableList, s, 1) || regs.contains(s) || shots.contains(s);
        }
        if (s == QLatin1String(")") || takeoff::roomcalc::numericText(s, num))
            accepted = true;
        if (!accepted) {
            symbol = s;
            return false;
        }
        p += s.size();
    }
    return true;
}

QStringList Get_TateguKigouArr(platform::db::Connection& db, const QString& table)
{
    QStringList l{QString()};
    // The name is joined into the SQL text, so only these two are let through. The first is
    // written with a full-width １, the second with a half-width 1.
    if (table != u"O_建具拾１" && table != u"O_建具拾1TYPE")
        return l;
    try {
        auto rs = db.query(QStringLiteral("SELECT DISTINCT 建具記号 FROM %1 ORDER BY 建具記号").arg(table));
        for (; !rs->eof(); rs->moveNext()) {
            const platform::Value v = rs->value(0);
            if (!v.isNull())
                l << v.toDisplayText().trimmed();
        }
    } catch (...) {
    }
    return l;
}

bool Chk_SikiTateguKigo(platform::db::Connection& db, const platform::GridModel& fittingsGrid, const QString& table,
                        bool tatKigoInputX, const std::function<void(const WarningBox&)>& warn)
{
    // Both lists are read once before the loop, since they serve every formula.
    const QStringList screen = Get_SpreadCol1List(fittingsGrid);
    const QStringList stored = Get_TateguKigouArr(db, table);
    auto rs = db.query(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE RTRIM(増減式) <> '' "
                                      "UNION ALL SELECT 増減式 FROM O_仕上拾D9TYPE WHERE RTRIM(増減式) <> ''"));
    // The query sets no order, so which faulty formula is found first is up to the database. A
    // failure of this read is not caught here and reaches the caller.
    for (; !rs->eof(); rs->moveNext()) {
        const QString f = rs->value(0).toDisplayText().trimmed();
        QString symbol;
        if (!Find_NoTateguKigo(f, screen, stored, symbol, tatKigoInputX)) {
            if (warn)
                warn({QStringLiteral("増減式エラー"),
                      QStringLiteral("増減式に使用している建具記号") + symbol + QStringLiteral("がありません。") + QLatin1Char('\r')
                          + QStringLiteral("登録してください。")});
            return false;
        }
    }
    return true;
}

} // namespace D9_Cal
