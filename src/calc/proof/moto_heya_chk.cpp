/*
 * Tests whether the formulas of a source room can be evaluated with the values of the open room.
 * MotoHeya_Chk drives the run: it reads the source floor and number stored with the open room,
 * resolves them to a key and passes that key to the individual checks. The checks that read lines
 * query them afresh and either search them for given symbols or split them into symbols and return
 * the first unknown one. Findings go to the error list in the shared context, whose error flag is
 * set here but never cleared.
 */
#include "calc/proof/moto_heya_chk.h"

#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QHash>

namespace calc {

using platform::Value;

namespace {

// The text of a field; Null reads as empty.
QString str(const platform::Value& v) { return v.isNull() ? QString() : v.toText(); }

// The quote counts as part of a name, so A' is a different symbol from A and does not match it.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_' ||
           u == u'\'';
}

// Pads but never cuts: "12" at width 4 gains two leading blanks, and a longer text comes back
// whole. An empty text becomes all blanks.
QString rightAligned(const QString& text, int width)
{
    const QString t = text.trimmed();
    return t.size() >= width ? t : QString(width - t.size(), QLatin1Char(' ')) + t;
}

// Any kind other than 2 selects the finish tables. The names are joined into the SQL text because
// a table name cannot be bound as a parameter.
QString roomTable(int kind) { return kind == 2 ? QStringLiteral("O_仕上拾D1TYPE") : QStringLiteral("O_仕上拾Ｄ１"); }
QString lineTable(int kind) { return kind == 2 ? QStringLiteral("O_仕上拾D9TYPE") : QStringLiteral("O_仕上拾Ｄ９"); }

// The source room's lines in stored order: trimmed formula and automatic code.
struct SourceLine {
    QString formula;
    QString autoCode;
};
// The sort order matters to callers that report a symbol: it decides which missing one is met
// first.
std::vector<SourceLine> sourceLines(platform::db::Connection& db, int kind, const QString& sourceKey)
{
    std::vector<SourceLine> lines;
    auto rs = db.query(QStringLiteral("SELECT 増減式, 自動演算 FROM ") + lineTable(kind) +
                           QStringLiteral(" WHERE キー１ = ? ORDER BY キー２, キー３"),
                       {platform::Value(sourceKey.toLongLong())});
    for (; !rs->eof(); rs->moveNext())
        lines.push_back({str(rs->value(0)).trimmed(), str(rs->value(1)).trimmed()});
    return lines;
}

// Walks a formula symbol by symbol; `f` returns false to stop the walk.
template <class F>
void walkSymbols(const QString& formula, bool tatKigoInputX, F f)
{
    // Positions are 1-based for Get_SikiKigo, whereas indexOf counts from 0; hence the shifts by
    // one below.
    int pos = 1;
    while (pos <= formula.size()) {
        const QString s = D9_Cal::Get_SikiKigo(pos, formula, tatKigoInputX);
        if (s.isEmpty()) {
            ++pos;
            continue;
        }
        if (!f(s))
            return;
        // Continues behind the symbol's next occurrence. In "A+GH", a symbol "GH" found at index 2
        // gives 2 + 2 + 1 = 5, past the length 4, and the walk ends. If the returned text does not
        // occur literally, the position still moves on by its length, so the loop cannot hang.
        const int at = formula.indexOf(s, pos - 1);
        pos = (at < 0 ? pos - 1 : at) + s.size() + 1;
    }
}

// The first symbol of the source room's formulas, walked line by line,
// that `known` does not accept; empty when every symbol passes.
template <class Known>
QString firstMissing(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey, Known known)
{
    QString missing;
    for (const SourceLine& l : sourceLines(db, room.hiroiKbn, sourceKey)) {
        walkSymbols(l.formula, room.tatKigoInputX, [&](const QString& s) {
            if (known(s))
                return true;
            missing = s;
            return false;
        });
        // Returning false from the callback stops only the walk of one formula; this break ends
        // the loop over the lines.
        if (!missing.isEmpty())
            break;
    }
    return missing;
}

bool isZero(platform::Currency c) { return c.scaled == 0; }

} // namespace

bool StandsAlone(QStringView formula, QStringView symbol)
{
    if (symbol.isEmpty())
        return false;
    // The search resumes one character on, because an early hit inside a longer name must not hide
    // a later one: for "A" in "AB+A", index 0 is rejected for its neighbour B and index 3
    // succeeds.
    for (qsizetype at = formula.indexOf(symbol); at >= 0; at = formula.indexOf(symbol, at + 1)) {
        const qsizetype end = at + symbol.size();
        const bool before = at > 0 && isWordChar(formula[at - 1]);
        const bool after = end < formula.size() && isWordChar(formula[end]);
        if (!before && !after)
            return true;
    }
    return false;
}

QStringList MemoryGridSymbols(const platform::GridModel& memory)
{
    QStringList symbols;
    const int last = memory.lastDataRow();
    for (int r = 1; r <= last; ++r)
        symbols << memory.text(finishlist::layout::mem::Kigo, r).trimmed();
    return symbols;
}

QString Get_MotoHeyaKey(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& roomNo,
                        const QString& floor)
{
    // For a non-interior room the given floor is ignored. Both codes are compared in padded form,
    // so floor "1" is looked up as " 1" and room "12" with two leading blanks.
    const QString kai = room.category != 0 ? QStringLiteral("GG") : rightAligned(floor, 2);
    const platform::Value key = db.scalar(QStringLiteral("SELECT キー１ FROM ") + roomTable(room.hiroiKbn) +
                                    QStringLiteral(" WHERE 部屋ＮＯ = ? AND 階ｺｰﾄﾞ1 = ?"),
                                {platform::Value(rightAligned(roomNo, 4)), platform::Value(kai)});
    return key.isEmpty() || key.isNull() ? QString() : QString::number(key.toInt());
}

bool Chk_MotoHeyaSunpo(platform::db::Connection& db, const D9_Cal::Context& ctx, const MotoHeyaChkRoom& room,
                       const QString& sourceKey)
{
    // The 30 room symbols and their current values.
    std::vector<std::pair<QString, platform::Currency>> zero;
    // Each letter's place in these strings is its index in the context array, so the order must
    // follow the arrays. Only symbols whose value is zero are collected.
    const char* dims = "ABCDEF";
    for (int i = 0; i < 6; ++i)
        if (isZero(ctx.Heya_Sunpo[i]))
            zero.emplace_back(QString(QLatin1Char(dims[i])), ctx.Heya_Sunpo[i]);
    const char* areas = "SLMN";
    for (int i = 0; i < 4; ++i)
        if (isZero(ctx.Heya_Menseki[i]))
            zero.emplace_back(QString(QLatin1Char(areas[i])), ctx.Heya_Menseki[i]);
    // The sides are the lowercase letters a to t; the search is case-sensitive, so side a and
    // dimension A stay apart.
    for (int i = 0; i < 20; ++i)
        if (isZero(ctx.Heya_Hen[i]))
            zero.emplace_back(QString(QLatin1Char(char('a' + i))), ctx.Heya_Hen[i]);
    // With no zero value nothing can be missing, and the source lines need not be read.
    if (zero.empty())
        return true;
    for (const SourceLine& l : sourceLines(db, room.hiroiKbn, sourceKey))
        for (const auto& z : zero)
            if (StandsAlone(l.formula, z.first))
                return false;
    return true;
}

bool Chk_MotoHeyaMemory(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey,
                        QString& symbol)
{
    // Only single capitals from G to Z other than L, M, N, S and X must be in the memory grid. "H"
    // without an entry is returned as the missing symbol, while "A", "a" and longer symbols pass.
    symbol = firstMissing(db, room, sourceKey, [&](const QString& s) {
        if (s.size() != 1)
            return true;
        const char16_t c = s[0].unicode();
        return c < u'G' || c > u'Z' || c == u'L' || c == u'M' || c == u'N' || c == u'S' || c == u'X' ||
               room.memorySymbols.contains(s);
    });
    return symbol.isEmpty();
}

bool Chk_MotoHeyaShot(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey)
{
    const platform::Value shot = db.scalar(QStringLiteral("SELECT ショットコード FROM ") + roomTable(room.hiroiKbn) +
                                     QStringLiteral(" WHERE キー１ = ?"),
                                 {platform::Value(sourceKey.toLongLong())});
    // Fails only when the source room has an outline and the open room has none; two different
    // non-zero codes pass.
    return !(shot.toDouble() != 0 && room.shotCode == 0);
}

bool Chk_MotoHeyaShotHen(platform::db::Connection& db, const MotoHeyaChkRoom& room, const QString& sourceKey,
                         QString& symbol)
{
    // The accepted names are the fixed list from Set_RegKigoList plus the symbols stored for the
    // open room's outline, not the source room's.
    QStringList names = D9_Cal::Set_RegKigoList();
    auto rs = db.query(QStringLiteral("SELECT 記号 FROM O_ショット座標 WHERE ショットコード = ? ORDER BY 記号"),
                       {platform::Value(static_cast<long long>(room.shotCode))});
    for (; !rs->eof(); rs->moveNext())
        names << str(rs->value(0)).trimmed();
    symbol = firstMissing(db, room, sourceKey, [&](const QString& s) {
        bool numeric = false;
        s.toDouble(&numeric);
        // Only symbols of two characters are judged. A number such as "12" passes; any other pair
        // must be in the list.
        return s.size() != 2 || numeric || names.contains(s);
    });
    return symbol.isEmpty();
}

bool Chk_MotoHeyaJido(platform::db::Connection& db, const D9_Cal::Context& ctx, const MotoHeyaChkRoom& room,
                      QChar shapeType, const QString& sourceKey)
{
    if (shapeType < u'1' || shapeType > u'7')
        return true;
    QHash<QString, QString> autos;
    auto rs = db.query(QStringLiteral("SELECT コード, 演算式 FROM 自動演算式 WHERE ﾀｲﾌﾟ = ?"),
                       {platform::Value(int(shapeType.unicode() - u'0'))});
    // Codes are keyed as plain integer text because the lines' automatic codes are compared as
    // text. If a code occurs twice, the later row replaces the earlier one.
    for (; !rs->eof(); rs->moveNext())
        autos.insert(QString::number(rs->value(0).toInt()), str(rs->value(1)).trimmed());
    const char* dims = "ABCDEF";
    for (const SourceLine& l : sourceLines(db, room.hiroiKbn, sourceKey)) {
        const auto it = autos.constFind(l.autoCode);
        if (l.autoCode.isEmpty() || it == autos.constEnd())
            continue;
        // The dimensions are sought in the automatic formula behind the line's code, not in the
        // formula text of the line itself. Lines without a known code were skipped above.
        for (int i = 0; i < 6; ++i)
            if (isZero(ctx.Heya_Sunpo[i]) && StandsAlone(*it, QString(QLatin1Char(dims[i]))))
                return false;
    }
    return true;
}

void MotoHeya_Chk(platform::db::Connection& db, D9_Cal::Context& ctx, const MotoHeyaChkRoom& room)
{
    // The flag is set even when the context has no error list, so a caller can still see that a
    // check failed.
    auto finding = [&](const QString& deal) {
        if (ctx.errors)
            ctx.errors->setErrorInfo({QString(), QStringLiteral("E"), QStringLiteral("元の部屋エラー"), deal});
        ctx.Chk_ErrFound = true;
    };
    // Findings made before a failing read remain reported; only the checks after it are dropped.
    try {
        auto rs = db.query(QStringLiteral("SELECT 元の部屋階, 元の部屋部屋ＮＯ FROM ") + roomTable(room.hiroiKbn) +
                               QStringLiteral(" WHERE キー１ = ?"),
                           {platform::Value(static_cast<long long>(room.heyaKey1))});
        if (rs->eof())
            return;
        const QString floor = str(rs->value(0)), no = str(rs->value(1));
        rs.reset();
        const QString source = Get_MotoHeyaKey(db, room, no, floor);
        // A source that resolves to no room ends the run without a finding.
        if (source.isEmpty())
            return;
        if (!Chk_MotoHeyaSunpo(db, ctx, room, source))
            finding(QStringLiteral("部屋形状を確認する"));
        QString s;
        if (!Chk_MotoHeyaMemory(db, room, source, s))
            finding(QStringLiteral("メモリ式") + s + QStringLiteral("を登録する"));
        // The sides are checked only if the outline check passes, so a missing outline gives one
        // finding and not a second one about its sides.
        if (!Chk_MotoHeyaShot(db, room, source))
            finding(QStringLiteral("ショットを確認する"));
        else if (QString hen; !Chk_MotoHeyaShotHen(db, room, source, hen))
            finding(hen + QStringLiteral("辺までショットを実施する"));
        if (room.category == 1) {
            const QString t = str(db.scalar(QStringLiteral("SELECT ﾀｲﾌﾟ FROM ") + roomTable(room.hiroiKbn) +
                                                QStringLiteral(" WHERE キー１ = ?"),
                                            {platform::Value(source.toLongLong())}))
                                  .trimmed();
            // The type is the source room's. Anything but a single digit from 1 to 7 becomes a
            // blank, which the next check lets pass.
            const QChar type = t.size() == 1 && t[0] >= u'1' && t[0] <= u'7' ? t[0] : QLatin1Char(' ');
            if (!Chk_MotoHeyaJido(db, ctx, room, type, source))
                finding(QStringLiteral("部屋形状を確認する"));
        }
    } catch (const platform::Error&) {
        // A failing read ends the checks without a finding.
    }
}

} // namespace calc
