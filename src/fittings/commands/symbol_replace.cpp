/*
 * Finds the finish take-off formulas that use a fitting symbol and rewrites them on request.
 * FindSymbolUses lets the database pick rows that contain the text at all, then UsesSymbol reads
 * each formula symbol by symbol to decide. The lines the user ticks go to ReplaceSymbolUses, which
 * works out all new formulas before it opens a transaction and writes only where the stored text
 * still equals the listed one. Search and replacement walk a formula in the same way, through
 * symbolPartAt and useFollows, but the replacement accepts more uses. No state is kept between
 * calls.
 */
#include "fittings/commands/symbol_replace.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/transaction.h"
#include "takeoff/roomcalc/d9_kigo.h"

#include <algorithm>

namespace fittings::commands {

using platform::Value;
using platform::db::Connection;

namespace {

QString replaceText(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toText(); }
// A key or SEQNO of a listed line; 0 when it has none (lines the take-off
// saved before a calculation numbered them carry no SEQNO).
long long replaceNumber(const Value& v) { return v.isNull() || v.isEmpty() ? 0 : v.toInt(); }

// Only the plain space is cut. Leading spaces and full-width blanks stay and count in every later
// comparison.
QString withoutTrailingBlanks(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n).toString();
}

// The symbol at 0-based position p, cut at its last ":".
QStringView symbolPartAt(QStringView f, qsizetype p, bool x, QString& holder)
{
    // The returned part is a view into `holder`, so it holds only until the next call with the
    // same holder. The position handed on is 1-based, hence the + 1.
    holder = D9_Cal::Get_SikiKigo(int(p) + 1, f, x);
    QStringView part(holder);
    const qsizetype colon = part.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? part.left(colon) : part;
}

// The use test after a symbol equal to the old one ending before `after`.
// The search counts a colon only before W, H, w or h; the replacement in a
// ticked line takes the symbol before any colon.
bool useFollows(QStringView f, qsizetype after, bool replacing = false)
{
    if (after >= f.size())
        return true;
    const QChar c = f[after];
    if (QStringView(u"+-*/()").contains(c))
        return true;
    if (c != QLatin1Char(':'))
        return false;
    // A colon at the very end of the formula has no letter after it, so the search rejects it
    // while the replacement accepts it.
    return replacing || (after + 1 < f.size() && QStringView(u"WHwh").contains(f[after + 1]));
}

} // namespace

QString OldSymbolRefusal(const QString& symbol)
{
    const QString s = withoutTrailingBlanks(symbol);
    if (s.isEmpty())
        return QStringLiteral("建具記号が未入力です。");
    // The length is taken after the trailing blanks are cut: "AW " counts as two characters and is
    // refused, "AW1" passes.
    if (s.size() <= 2)
        return QStringLiteral("２桁以下の建具記号は置換できません。");
    return {};
}

QString NewSymbolRefusal(const QString& symbol)
{
    return withoutTrailingBlanks(symbol).isEmpty() ? QStringLiteral("建具記号が未入力です。") : QString();
}

bool UsesSymbol(QStringView formula, QStringView symbol, bool tatKigoInputX)
{
    // An empty symbol could otherwise equal an empty part and report a use that is not there.
    if (symbol.isEmpty())
        return false;
    // `formula` is a view, so the trimmed copy needs a variable that lives as long as the loop.
    const QString held = withoutTrailingBlanks(formula);
    formula = held;
    QString holder;
    for (qsizetype p = 0; p < formula.size();) {
        const QStringView part = symbolPartAt(formula, p, tatKigoInputX, holder);
        if (part == symbol && useFollows(formula, p + part.size()))
            return true;
        // Steps over the part and the one character behind it, so even an empty part moves on and
        // the loop ends. In "AW1+AW12" the walk goes from 0 to 4 and reads AW12 whole, which is
        // why AW1 is not found inside it.
        p += part.size() + 1;
    }
    return false;
}

// `from` is compared as given, so the caller has to strip its trailing blanks first, as
// ReplaceSymbolUses does. An empty `to` would simply remove the symbol.
QString ReplaceSymbol(QStringView formula, QStringView from, const QString& to, bool tatKigoInputX)
{
    QString f = withoutTrailingBlanks(formula);
    if (from.isEmpty())
        return f;
    const QString target = withoutTrailingBlanks(to);
    QString holder;
    for (qsizetype p = 0; p < f.size();) {
        const QStringView part = symbolPartAt(f, p, tatKigoInputX, holder);
        if (part == from && useFollows(f, p + part.size(), true)) {
            f.replace(p, from.size(), target);
            // The walk resumes behind the inserted text, so a new symbol that contains the old one
            // is not replaced again. With AW1 to AW10, "AW1*2" becomes "AW10*2" and p goes to 5,
            // the digit after the operator. The loop condition reads the size afresh because the
            // formula may have grown or shrunk.
            p += target.size() + 1;
            continue;
        }
        p += part.size() + 1;
    }
    return f;
}

QStringList SymbolList(Connection& project)
{
    QStringList all;
    for (const char* table : {"O_建具拾１", "O_建具拾1TYPE"}) {
        // Distinct as exact texts: the layer's comparison would fold case and width.
        QStringList one;
        auto rs = project.query(QStringLiteral("SELECT 建具記号 FROM %1").arg(QString::fromUtf8(table)));
        for (; !rs->eof(); rs->moveNext()) {
            const Value v = rs->value(0);
            // Null symbols are skipped, but a blank one stays in the list as an empty entry.
            if (v.isNull())
                continue;
            const QString s = withoutTrailingBlanks(v.toText());
            if (!one.contains(s))
                one << s;
        }
        all += one;
    }
    // QString's own order compares code units, so upper case sorts before lower case and no locale
    // is involved.
    std::stable_sort(all.begin(), all.end());
    return all;
}

QStringList ReplaceFloorItems(Connection& project)
{
    QStringList items{QString()};
    auto rs = project.query(QStringLiteral("SELECT 階ｺｰﾄﾞ FROM 階構成 WHERE 階ｺｰﾄﾞ <> ? AND 階ｺｰﾄﾞ <> ? ORDER BY キー"),
                            {Value(QStringLiteral("GG")), Value(QStringLiteral("ZZ"))});
    for (; !rs->eof(); rs->moveNext())
        items << replaceText(rs->value(0)).trimmed() + QStringLiteral("階");
    return items;
}

std::vector<SymbolUse> FindSymbolUses(Connection& project, const ReplaceConditions& q, bool tatKigoInputX)
{
    std::vector<SymbolUse> uses;
    const QString symbol = withoutTrailingBlanks(q.symbol);
    if (symbol.isEmpty())
        return uses;
    const finishlist::ClassOptions o = finishlist::ReadClassOptions(project);
    // A floor or type narrows only the interior or the whole project.
    const bool floorNarrows = q.category == finishlist::AnyCategory || q.category == finishlist::Interior;
    for (const bool type : {false, true}) {
        // Each kind alone skips the other pass; any other value of `kind` runs both, floor-wise
        // first.
        if ((type && q.kind == finishlist::FloorKind) || (!type && q.kind == finishlist::TypeKind))
            continue;
        // The placeholders are positional. The symbol belongs to CHARINDEX and comes first; every
        // clause added below must append its values in the order its text is appended.
        platform::db::Params p{Value(symbol)};
        // CHARINDEX is only a coarse filter, since AW1 is also contained in AW12. The LEFT JOIN
        // keeps rooms whose class code has no name; they are listed with an empty class name.
        QString sql = QStringLiteral("SELECT D1.部屋名称, G2.仕上区分名称, D1.階ｺｰﾄﾞ1, D1.部屋ＮＯ, D9.増減式, D9.キー１, D9.キー２, "
                                     "D9.キー３, D9.ＳＥＱＮＯ, D9.区分 FROM (%1 AS D9 INNER JOIN %2 AS D1 ON D9.キー１ = D1.キー１) "
                                     "LEFT JOIN O_概要２ AS G2 ON D1.仕上区分ｺｰﾄﾞ = G2.仕上区分コード WHERE CHARINDEX(?, D9.増減式) > 0")
                          .arg(type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"),
                               type ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"));
        sql += finishlist::ClassClause(q.finishClass, q.category, o, type, p);
        sql += finishlist::CategoryClause(q.category);
        if (floorNarrows && !type && q.kind == finishlist::FloorKind && !q.floorItem.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = ?");
            p.emplace_back(finishlist::SearchFloorCode(q.floorItem));
        }
        if (floorNarrows && type && q.kind == finishlist::TypeKind && q.typeCode >= 0) {
            sql += QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = ?");
            p.emplace_back(kyotu::LZeroToSpace(kyotu::PadSpaceLB(QString::number(q.typeCode), 2)).toText());
        }
        sql += QStringLiteral(" ORDER BY D1.階ｺｰﾄﾞ1, D1.部屋ＮＯ, D9.キー１, D9.キー２, D9.キー３");
        auto rs = project.query(sql, p);
        for (; !rs->eof(); rs->moveNext()) {
            SymbolUse u;
            u.formula = replaceText(rs->value(4));
            // The real decision, exact in case and width, on the formula text as stored.
            if (!UsesSymbol(u.formula, symbol, tatKigoInputX))
                continue;
            u.roomName = replaceText(rs->value(0));
            u.className = replaceText(rs->value(1));
            u.type = type;
            u.floor = replaceText(rs->value(2));
            u.roomNo = replaceText(rs->value(3)).trimmed();
            u.key1 = replaceNumber(rs->value(5));
            u.key2 = replaceNumber(rs->value(6));
            u.key3 = replaceNumber(rs->value(7));
            u.seq = replaceNumber(rs->value(8));
            u.kubun = replaceText(rs->value(9));
            uses.push_back(std::move(u));
        }
    }
    return uses;
}

int ReplaceSymbolUses(Connection& project, const std::vector<SymbolUse>& ticked, const QString& from, const QString& to,
                      bool tatKigoInputX)
{
    struct Change {
        // Points into `ticked`, which the caller keeps alive for the whole call.
        const SymbolUse* line;
        QString formula;
    };
    std::vector<Change> changes;
    const QString old = withoutTrailingBlanks(from);
    for (const SymbolUse& u : ticked) {
        const QString before = withoutTrailingBlanks(u.formula);
        QString after = ReplaceSymbol(before, old, to, tatKigoInputX);
        // Both sides are without trailing blanks, so a line that differs only in those is not
        // written.
        if (after != before)
            changes.push_back({&u, std::move(after)});
    }
    // Returning here avoids taking the lock when there is nothing to write.
    if (changes.empty())
        return 0;
    // A line whose formula is no longer the one listed (the take-off saved
    // its room since the search) is left as it is.
    return platform::db::inLockedTransaction(project, QStringLiteral("O_仕上拾Ｄ９"), [&] {
        long long written = 0;
        // RTRIM and the binary collation make the comparison exact in case and width, matching the
        // trimmed text bound to it. A line changed since the search matches no row and adds 0, so
        // the result can be lower than the number of changes.
        for (const Change& c : changes)
            written += project.execute(
                QStringLiteral("UPDATE %1 SET 増減式 = ? WHERE キー１ = ? AND キー２ = ? AND キー３ = ? AND "
                               "RTRIM(増減式) COLLATE Japanese_BIN = ?")
                    .arg(c.line->type ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９")),
                {Value(c.formula), Value(c.line->key1), Value(c.line->key2), Value(c.line->key3),
                 Value(withoutTrailingBlanks(c.line->formula))});
        return int(written);
    });
}

bool ChkD1Find(Connection& project, long long key1, int typeF)
{
    const Value v = project.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE キー１ = ?")
                                       .arg(typeF == 1 ? QStringLiteral("O_仕上拾Ｄ１") : QStringLiteral("O_仕上拾D1TYPE")),
                                   {Value(key1)});
    return v.toInt() > 0;
}

} // namespace fittings::commands
