/*
 * Rewrites the finish take-off formulas of a whole project in place through one connection and
 * returns flags on what it met. ConvFormula_V5 first doubles the single-letter symbols in the
 * stored lines, then takes the rooms one at a time: it works out the room's automatic texts, reads
 * its lines into a V5Lines buffer, edits them there and replaces the stored lines with the buffer.
 * The order counts, because the suffix test in the room pass relies on symbols that are already
 * doubled. Last, the project's calculation flag is cleared.
 */
#include "exchange/formula_conversion_v5.h"

#include "platform/error.h"
#include "platform/value.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace exchange {

using platform::Value;
using platform::db::Connection;

namespace {

// A neighbour of class Other leaves a letter standing alone. Operators, blanks, kana and
// full-width letters or digits all fall into it, since only ASCII is classified.
enum class V5CharClass { Letter, Digit, Other };

V5CharClass v5ClassOf(QChar c)
{
    const char16_t u = c.unicode();
    // Tested before the letter range, which contains X as well. In "GXH" both G and H therefore
    // stand alone, and the formula becomes "GGXHH".
    if (u == u'X' || u == u'x')
        return V5CharClass::Other;
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return V5CharClass::Letter;
    if (u >= u'0' && u <= u'9')
        return V5CharClass::Digit;
    return V5CharClass::Other;
}

// Whether the letter at `i` has neither a letter nor a digit beside it
// (X and x count as the multiplication sign).
bool v5LoneLetter(const QString& s, qsizetype i)
{
    const bool before = i == 0 || v5ClassOf(s[i - 1]) == V5CharClass::Other;
    const bool after = i + 1 >= s.size() || v5ClassOf(s[i + 1]) == V5CharClass::Other;
    return before && after;
}

bool v5Register(QChar c) { return c.unicode() >= u'G' && c.unicode() <= u'V'; }

// One pass over the formula. Neighbours are looked up in the unchanged input, never in the growing
// output, so a letter doubled here does not alter the verdict on the next one. `doubled` is set on
// a change and never cleared.
QString v5DoubleOnce(const QString& f, bool& doubled)
{
    const qsizetype eq = f.indexOf(u'=');
    QString out;
    out.reserve(f.size() + 4);
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        out += c;
        if (!v5Register(c))
            continue;
        const bool beforeEq = eq < 0 || i < eq;
        // Before the first "=", or anywhere when there is none, the letter must stand alone, so
        // "2G" keeps its single G. After it only the last character counts, and only behind a
        // digit: "=2G" becomes "=2GG".
        if ((beforeEq && v5LoneLetter(f, i)) ||
            (!beforeEq && i == f.size() - 1 && i > 0 && v5ClassOf(f[i - 1]) == V5CharClass::Digit)) {
            out += c;
            doubled = true;
        }
    }
    return out;
}

double v5Round4(double v) { return std::round(v * 10000.0) / 10000.0; }
// The small nudge lifts halves that binary arithmetic leaves just short: 1.005 * 100 comes out
// slightly below 100.5 and would round to 1.00, with the nudge it gives 1.01.
double v5Round2(double v) { return std::round(v * 100.0 + (v >= 0 ? 1e-9 : -1e-9)) / 100.0; }

// A stored value as a number; NULL, empty or not a number is 0.
double v5Number(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0.0;
    if (v.isNumeric())
        return v.toDouble();
    bool ok = false;
    const double d = v.toDisplayText().trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QString v5Text(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

// The letters A–D of the automatic formulas and of the lines, by old type.
void v5AutoDims(int type, QString (&d)[4])
{
    // An empty entry keeps the letter in the formula: with type 0, "A*B+C" becomes "q*t+C". A type
    // outside 0–3 gets four empty texts, so nothing is replaced.
    const char16_t* const table[4][4] = {
        {u"q", u"t", u"", u""}, {u"q", u"t", u"d", u"e"}, {u"q", u"t", u"o", u"p"}, {u"q", u"t", u"d", u"e"}};
    for (int i = 0; i < 4; ++i)
        d[i] = type >= 0 && type <= 3 ? QString::fromUtf16(table[type][i]) : QString();
}

// Typed lines follow their own table: type 0 keeps all four letters, types 1 and 2 exchange only C
// and D, and type 3 exchanges all four.
void v5LineDims(int type, QString (&d)[4])
{
    const char16_t* const table[4][4] = {
        {u"", u"", u"", u""}, {u"", u"", u"d", u"e"}, {u"", u"", u"o", u"p"}, {u"q", u"t", u"d", u"p"}};
    for (int i = 0; i < 4; ++i)
        d[i] = type >= 0 && type <= 3 ? QString::fromUtf16(table[type][i]) : QString();
}

// One row of O_仕上拾Ｄ１ as numbers. The sides and `h` are the stored values divided by 100, while `k`
// is kept as stored and divided by 1000 where the wall is worked out. `area`, `perimeter` and
// `wall` are the stored results, kept for comparison with recalculated ones.
struct V5Room {
    Value key;
    QString label;
    int type = -1;
    double x = 0, y = 0, dx = 0, dy = 0, h = 0, k = 0;
    double area = 0, perimeter = 0, wall = 0;
};

// The automatic texts 1–20 of one room: S, L, M for the room values that
// equal the old dimensions' results, N, then the automatic formulas of the
// room's type, their A–D as the current room sides.
std::vector<QString> v5AutoSymbols(Connection& db, const V5Room& r)
{
    // Slot 0 is spare, so that codes 1–20 index the list directly.
    std::vector<QString> sym(21);
    double area = 0, perimeter = 0;
    const double X = r.x, Y = r.y, dX = r.dx, dY = r.dy;
    switch (r.type) {
    case 0: area = X * Y; perimeter = 2 * (X + Y); break;
    case 1: area = X * Y - dX * dY; perimeter = 2 * (X + Y); break;
    case 2: area = X * Y - dX * dY; perimeter = 2 * (X + Y) + 2 * dX; break;
    case 3: area = X * Y + dX * dY; perimeter = 2 * (X + Y + dX); break;
    default: break;
    }
    area = v5Round4(area);
    perimeter = v5Round4(perimeter);
    // With a stored 天井 of 250 and 巾木 of 60 the height is 2.5 - 0.06 = 2.44, and a perimeter of 18
    // gives a wall of 43.92.
    const double wall = r.type >= 0 && r.type <= 3 ? v5Round4(perimeter * v5Round4(r.h - v5Round4(r.k / 1000.0))) : 0.0;
    // Sides of 3.33 and 2.55 give 8.4915, which rounds to 8.49, so a stored 8.49 earns the symbol
    // "S". When the stored value differs, the slot stays empty and the table's formula can fill it
    // below.
    if (v5Round4(r.area) == v5Round2(area))
        sym[1] = QStringLiteral("S");
    if (v5Round4(r.perimeter) == v5Round2(perimeter))
        sym[2] = QStringLiteral("L");
    if (v5Round4(r.wall) == v5Round2(wall))
        sym[3] = QStringLiteral("M");
    sym[4] = QStringLiteral("N");
    auto rs = db.query(QStringLiteral("SELECT コード, 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ? ORDER BY コード"), {Value(r.type)});
    for (; !rs->eof(); rs->moveNext()) {
        const int code = int(v5Number(rs->value(0)));
        // A slot already filled wins over the table. Code 4 is thus always "N", and of several
        // rows with the same code the first with a text stands.
        if (code >= 1 && code <= 20 && sym[size_t(code)].isEmpty())
            sym[size_t(code)] = v5Text(rs->value(1));
    }
    QString dims[4];
    v5AutoDims(r.type, dims);
    for (QString& s : sym)
        s = V5_ReplaceDims(s, dims);
    return sym;
}

// One room's lines, every column of the table, with the places of the
// columns the conversion works on.
struct V5Lines {
    // `columns` and every entry of `rows` share one order, and the int members are positions in
    // it. The SELECT and the bulk insert are built on the same order.
    QStringList columns;
    int kubun, ren1, ren9, edaban, bui, siage, listBui, listSiage, basyoCode, basyo, kamoku, zairyo, furikae, siryo,
        syukei, meisyo, kikakuBunrui, kikaku, kikakuMei, tani, keisu, memo, jido, formula, gyokei, kei, seq, seqSub,
        keisen, key1, key2, key3, syukeiBui;
    std::vector<std::vector<Value>> rows;

    void locate(Connection& db)
    {
        // Appends to `columns`, so it is meant to run once per object, before the SELECT is put
        // together.
        for (const auto& c : db.tableColumns(QStringLiteral("O_仕上拾Ｄ９")))
            columns << c.name;
        auto at = [&](const char16_t* name) {
            const int i = int(columns.indexOf(QString::fromUtf16(name)));
            // A missing column ends the conversion here, before any room's lines are deleted.
            if (i < 0)
                throw platform::Error(75, QStringLiteral("O_仕上拾Ｄ９ に列「") + QString::fromUtf16(name) +
                                      QStringLiteral("」がありません。"));
            return i;
        };
        kubun = at(u"区分"); ren1 = at(u"連番Ｄ１"); ren9 = at(u"連番Ｄ９"); edaban = at(u"枝番");
        bui = at(u"仕上部位ｺｰﾄﾞ"); siage = at(u"仕上仕上ｺｰﾄﾞ"); listBui = at(u"仕上ﾘｽﾄｺｰﾄﾞ部位");
        listSiage = at(u"仕上ﾘｽﾄｺｰﾄﾞ仕上"); basyoCode = at(u"場所名称ｺｰﾄﾞ"); basyo = at(u"場所名称");
        kamoku = at(u"仕上名称ｺｰﾄﾞ科目"); zairyo = at(u"仕上名称ｺｰﾄﾞ材料"); furikae = at(u"振替科目");
        siryo = at(u"資料有無"); syukei = at(u"集計ｺｰﾄﾞ"); meisyo = at(u"仕上名称");
        kikakuBunrui = at(u"規格名称ｺｰﾄﾞ分類"); kikaku = at(u"規格名称ｺｰﾄﾞ規格"); kikakuMei = at(u"規格名称");
        tani = at(u"単位"); keisu = at(u"変換係数"); memo = at(u"メモ"); jido = at(u"自動演算");
        formula = at(u"増減式"); gyokei = at(u"行計"); kei = at(u"計"); seq = at(u"ＳＥＱＮＯ");
        seqSub = at(u"ＳＥＱＮＯＳｕｂ"); keisen = at(u"罫線指示"); key1 = at(u"キー１"); key2 = at(u"キー２");
        key3 = at(u"キー３"); syukeiBui = at(u"集計先部位ｺｰﾄﾞ");
    }
    QString text(size_t line, int col) const { return v5Text(rows[line][size_t(col)]); }
    bool sameItem(size_t a, size_t b) const
    {
        // The keys are compared as numbers, so 3 and a text "3" belong to the same item.
        return v5Number(rows[a][size_t(key1)]) == v5Number(rows[b][size_t(key1)]) &&
               v5Number(rows[a][size_t(key2)]) == v5Number(rows[b][size_t(key2)]);
    }
};

// Moves line s's formula (and memo) one line down its finish item: each
// following line of the item hands its own on until one with a blank
// formula takes it; what is left over becomes a new line at the end.
void v5MoveFormula(V5Lines& L, size_t s)
{
    // Needs the lines of an item to lie next to each other in key order. Moving from the first of
    // three lines "5", "7", "" puts "5" on the second and "7" on the third. With "9" on the third,
    // "9" goes to a new line.
    auto& rows = L.rows;
    QString carriedFormula = L.text(s, L.formula), carriedMemo = L.text(s, L.memo);
    if (!carriedFormula.trimmed().isEmpty())
        rows[s][size_t(L.memo)] = Value(QString());
    bool leftOver = true;
    size_t k = s + 1;
    for (; k < rows.size() && L.sameItem(k, s); ++k) {
        // The line's own texts are saved before they are overwritten, because they are what the
        // next line receives.
        const QString ownFormula = L.text(k, L.formula), ownMemo = L.text(k, L.memo);
        rows[k][size_t(L.formula)] = Value(carriedFormula);
        rows[k][size_t(L.memo)] = Value(carriedMemo);
        if (k == s + 1)
            rows[s][size_t(L.memo)] = Value(QStringLiteral(" "));
        // A line with a blank formula takes the carried one and ends the chain, so no line is
        // added.
        if (ownFormula.trimmed().isEmpty()) {
            leftOver = false;
            break;
        }
        carriedFormula = ownFormula;
        carriedMemo = ownMemo;
    }
    // No line of the item follows, so the loop never ran and the memo of line s is blanked here
    // instead.
    if (k == s + 1 && leftOver)
        rows[s][size_t(L.memo)] = Value(QStringLiteral(" "));
    if (!leftOver || carriedFormula.trimmed().isEmpty())
        return;
    double lastKey3 = 0;
    // All rows are searched, not just the neighbours, because a line added earlier for this item
    // sits at the end of the list. With 1 to 3 in use the new line gets 4 as both キー３ and 枝番.
    for (size_t i = 0; i < rows.size(); ++i)
        if (L.sameItem(i, s))
            lastKey3 = std::max(lastKey3, v5Number(rows[i][size_t(L.key3)]));
    // Columns not set below stay NULL, ＳＥＱＮＯ and ＳＥＱＮＯＳｕｂ among them.
    std::vector<Value> n(L.columns.size(), Value::null());
    for (int c : {L.kubun, L.ren1, L.ren9, L.bui, L.siage, L.key1, L.key2})
        n[size_t(c)] = rows[s][size_t(c)];
    n[size_t(L.key3)] = Value(static_cast<long long>(lastKey3) + 1);
    n[size_t(L.edaban)] = Value(static_cast<long long>(lastKey3) + 1);
    n[size_t(L.memo)] = Value(carriedMemo);
    n[size_t(L.formula)] = Value(carriedFormula);
    for (int c : {L.listBui, L.listSiage, L.basyoCode, L.kamoku, L.syukeiBui})
        n[size_t(c)] = Value(QStringLiteral("   "));
    for (int c : {L.basyo, L.zairyo, L.furikae, L.siryo, L.syukei, L.meisyo, L.kikakuBunrui, L.kikaku, L.kikakuMei,
                  L.tani, L.keisu, L.jido, L.gyokei, L.kei})
        n[size_t(c)] = Value(QStringLiteral(" "));
    n[size_t(L.keisen)] = Value(0);
    // Growing the vector can move the rows in memory, so callers must hold indexes across this
    // call, not references to a row.
    rows.push_back(std::move(n));
}

} // namespace

QString V5_DoubleRegisters(const QString& formula, bool* doubled)
{
    // The loop ends because a doubled letter has a letter beside it and no longer qualifies.
    // "G+H=2K" becomes "GG+HH=2KK" in one pass, and the second finds nothing to do.
    QString f = formula.trimmed();
    for (;;) {
        bool changed = false;
        QString next = v5DoubleOnce(f, changed);
        if (!changed)
            return f;
        if (doubled)
            *doubled = true;
        f = std::move(next);
    }
}

QString V5_ReplaceDims(const QString& formula, const QString (&dims)[4])
{
    const qsizetype eq = formula.indexOf(u'=');
    QString out;
    out.reserve(formula.size());
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const char16_t u = formula[i].unicode();
        // The range test comes before the index into `dims`. Only lone letters are exchanged: in
        // "A*BC" the A may be replaced, while B and C shield each other.
        if ((eq < 0 || i < eq) && u >= u'A' && u <= u'D' && !dims[u - u'A'].isEmpty() && v5LoneLetter(formula, i))
            out += dims[u - u'A'];
        else
            out += formula[i];
    }
    return out;
}

FormulaConversionV5 ConvFormula_V5(Connection& db)
{
    FormulaConversionV5 r;

    // Step 1: registers and memory symbols, every line of the finish take-off.
    {
        struct Change {
            Value k1, k2, k3, formula;
        };
        // Changes are gathered first and written afterwards, so the table is not updated while it
        // is still being read.
        std::vector<Change> changes;
        auto rs = db.query(QStringLiteral("SELECT キー１, キー２, キー３, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        for (; !rs->eof(); rs->moveNext()) {
            const Value stored = rs->value(3);
            // A NULL formula stays NULL instead of turning into an empty text.
            if (stored.isNull())
                continue;
            const QString now = V5_DoubleRegisters(stored.toDisplayText(), &r.memorySymbols);
            // Trimmed blanks alone also count as a change and are written back, but they do not
            // raise memorySymbols.
            if (now != stored.toDisplayText())
                changes.push_back({rs->value(0), rs->value(1), rs->value(2), Value(now)});
        }
        for (const Change& c : changes)
            db.execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = ? AND キー２ = ? AND キー３ = ?"),
                       {c.formula, c.k1, c.k2, c.k3});
    }

    // Step 2: the rooms (not the floors GG and ZZ), one by one.
    std::vector<V5Room> rooms;
    {
        auto rs = db.query(QStringLiteral("SELECT キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, "
                                          "床面積, 周長, 壁面積 FROM O_仕上拾Ｄ１ ORDER BY キー１"));
        for (; !rs->eof(); rs->moveNext()) {
            const QString floor = v5Text(rs->value(1)).trimmed();
            // Lines under these floors had their symbols doubled above and are not changed any
            // further.
            if (floor == QLatin1String("GG") || floor == QLatin1String("ZZ"))
                continue;
            V5Room m;
            m.key = rs->value(0);
            m.label = floor + QLatin1Char('-') + v5Text(rs->value(2)).trimmed();
            bool ok = false;
            const int type = v5Text(rs->value(3)).trimmed().toInt(&ok);
            // A blank type counts as 0. A text that is no number becomes -1, for which no
            // dimension letters are replaced.
            m.type = ok ? type : (v5Text(rs->value(3)).trimmed().isEmpty() ? 0 : -1);
            m.x = v5Round4(v5Number(rs->value(4)) / 100.0);
            m.y = v5Round4(v5Number(rs->value(5)) / 100.0);
            m.dx = v5Round4(v5Number(rs->value(6)) / 100.0);
            m.dy = v5Round4(v5Number(rs->value(7)) / 100.0);
            m.h = v5Round4(v5Number(rs->value(8)) / 100.0);
            m.k = v5Number(rs->value(9));
            m.area = v5Number(rs->value(10));
            m.perimeter = v5Number(rs->value(11));
            m.wall = v5Number(rs->value(12));
            rooms.push_back(m);
        }
    }

    V5Lines L;
    L.locate(db);
    QString select = QStringLiteral("SELECT ");
    // Naming the columns in the order of L.columns makes result column i match every position
    // found by locate().
    for (qsizetype i = 0; i < L.columns.size(); ++i)
        select += (i ? QStringLiteral(", ") : QString()) + L.columns[i];
    select += QStringLiteral(" FROM O_仕上拾Ｄ９ WHERE キー１ = ? ORDER BY キー１, キー２, キー３");

    for (const V5Room& room : rooms) {
        try {
            const std::vector<QString> sym = v5AutoSymbols(db, room);
            QString dims[4];
            v5LineDims(room.type, dims);
            L.rows.clear();
            {
                auto rs = db.query(select, {room.key});
                for (; !rs->eof(); rs->moveNext()) {
                    std::vector<Value> row;
                    row.reserve(size_t(L.columns.size()));
                    for (int i = 0; i < int(L.columns.size()); ++i)
                        row.push_back(rs->value(i));
                    // The old letters go before any automatic text is put in, so this table
                    // touches only what was typed on the line.
                    row[size_t(L.formula)] = row[size_t(L.formula)].isNull()
                                                 ? Value::null()
                                                 : Value(V5_ReplaceDims(v5Text(row[size_t(L.formula)]), dims));
                    L.rows.push_back(std::move(row));
                }
            }
            if (L.rows.empty())
                continue;
            // The size is read anew on each turn, so lines added by v5MoveFormula are visited too,
            // and a formula handed down gets its suffix converted when its new line is reached.
            for (size_t i = 0; i < L.rows.size(); ++i) {
                QString f = L.text(i, L.formula).trimmed();
                const qsizetype eq = f.indexOf(u'=');
                // From the "=" on at least four characters are needed. "5=1G" would fall short,
                // but the doubling in step 1 has already made it "5=1GG".
                const bool suffixed = f.size() > 3 && eq >= 0 && f.size() - eq >= 4;
                const bool has1 = suffixed && f.contains(QLatin1String("=1"));
                const bool has3 = suffixed && !has1 && f.contains(QLatin1String("=3"));
                const QString code = L.text(i, L.jido).trimmed();
                bool codeOk = false;
                const int n = code.toInt(&codeOk);
                if (!code.isEmpty() && codeOk && n >= 1 && n <= 20) {
                    r.automaticLines = true;
                    QString aside;
                    // The suffix goes to the automatic text as well as staying with the quantity:
                    // "5=1GG" leaves "=2GG" aside and moves "5=2GG" down.
                    if (has1) {
                        aside = f.mid(eq, 4).replace(QLatin1String("=1"), QLatin1String("=2"));
                        f.replace(QLatin1String("=1"), QLatin1String("=2"));
                    } else if (has3) {
                        // Here the quantity loses its suffix: "5=3GG" leaves "=2GG" aside and
                        // moves a plain "5" down.
                        aside = f.mid(eq, 4).replace(QLatin1String("=3"), QLatin1String("=2"));
                        f.truncate(eq);
                    }
                    L.rows[i][size_t(L.formula)] = Value(f);
                    // Must run before the automatic text is stored, since v5MoveFormula reads the
                    // quantity from this line. A formula that is only a suffix, such as "=2GG",
                    // holds no quantity and is not moved.
                    if (!f.isEmpty() && !f.startsWith(u'='))
                        v5MoveFormula(L, i);
                    // For code 1 with the symbol "S" and the suffix from above, the line now reads
                    // "S=2GG".
                    L.rows[i][size_t(L.formula)] = Value(sym[size_t(n)] + aside);
                    L.rows[i][size_t(L.jido)] = Value(QStringLiteral(" "));
                    continue;
                }
                // The line is reported and then falls through, so its own formula still has the
                // suffix converted below.
                if (!code.isEmpty()) {
                    r.automaticLines = true;
                    r.unknownCodes << room.label + QLatin1Char(' ') + L.text(i, L.key2) + QLatin1Char('-') +
                                          L.text(i, L.key3);
                }
                // Nothing to convert; the stored value is left untouched, so NULL stays NULL.
                if (f.isEmpty())
                    continue;
                if (has1)
                    f.replace(QLatin1String("=1"), QLatin1String("=2"));
                else if (has3)
                    f.truncate(eq);
                L.rows[i][size_t(L.formula)] = Value(f);
            }
            // Blank or non-numeric texts count as 0 in v5Number and become NULL here too.
            for (auto& row : L.rows)
                for (int c : {L.seq, L.seqSub})
                    if (!row[size_t(c)].isNull() && v5Number(row[size_t(c)]) == 0)
                        row[size_t(c)] = Value::null();
            // The room's lines are replaced as a whole, because the buffer may hold more lines
            // than were read. Between the two statements the room has none, so both must lie in
            // one transaction.
            db.execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = ?"), {room.key});
            db.bulkInsert(QStringLiteral("O_仕上拾Ｄ９"), L.columns, L.rows);
        } catch (const platform::Error& e) {
            throw platform::Error(75, QStringLiteral("部屋 ") + room.label +
                                  QStringLiteral(" の拾い式を変換できませんでした。\r") + e.description());
        }
    }

    // Step 3: the project counts as not calculated.
    db.execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 0"));
    return r;
}

} // namespace exchange
