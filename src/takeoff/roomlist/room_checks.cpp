/*
 * Finds formulas that lose their meaning because a symbol in them stands for 0 in the room
 * concerned. Both checks first load formula lines, memory formulas, shapes, stored areas and
 * automatic formulas into an Impl, then walk the list from the top. For a row with a numeric key,
 * values() turns the edited cells and the stored shape into thirty symbol values, and scan() tests
 * formula texts against them. ChkSunpoKigo scans the room's own lines, while ChkMotoHeya scans the
 * source room's lines with the derived room's values. The first failure ends a check, so a list
 * with several bad rows reports them one call at a time.
 */
#include "takeoff/roomlist/room_checks.h"

#include "platform/db/connection.h"
#include "takeoff/roomcalc/d9_kigo.h"
#include "takeoff/roomcalc/siryo.h"

#include <QHash>
#include <map>

namespace takeoff::roomlist {

using platform::Currency;
using platform::Value;

namespace {

// The apostrophe counts as a word character, so a symbol that touches one is not taken as a use of
// the room value.
bool isWordChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_') || c == QLatin1Char('\'');
}

// Gives the symbol for an index of SymbolValues, and must keep the same order as values() fills: 0
// is A, 6 is S, 10 is a and 29 is t.
QChar symbolAt(int i)
{
    static const char16_t upper[] = u"ABCDEFSLMN";
    return i < 10 ? QChar(upper[i]) : QChar(u'a' + (i - 10));
}

// Index of the first pair whose symbol offends in the text, -1 when none.
int firstOffending(QStringView raw, const SymbolValues& values)
{
    // The search goes by symbol index, not by place in the text: with a and A both 0, "a+A" gives
    // 0 for A, not 10 for a. Callers rely on this to tell a dimension from a side.
    const QStringView text = raw.trimmed();
    for (int i = 0; i < 30; ++i) {
        if (values[size_t(i)].scaled != 0)
            continue;
        const QChar sym = symbolAt(i);
        // Every occurrence is tried, since an early one may be part of a longer word: in "AB+A"
        // the first A is followed by B and skipped, the second one counts.
        for (qsizetype p = text.indexOf(sym); p >= 0; p = text.indexOf(sym, p + 1)) {
            const bool before = p > 0 && isWordChar(text[p - 1]);
            const bool after = p + 1 < text.size() && isWordChar(text[p + 1]);
            if (!before && !after)
                return i;
        }
    }
    return -1;
}

// Letters below G are dimensions, and L, M, N and S are room values, so those can never be memory
// symbols. X is left out as well.
bool isMemorySymbol(QStringView t)
{
    if (t.size() != 1)
        return false;
    const QChar c = t[0];
    return c >= QLatin1Char('G') && c <= QLatin1Char('Z') && c != QLatin1Char('L') && c != QLatin1Char('M')
        && c != QLatin1Char('N') && c != QLatin1Char('S') && c != QLatin1Char('X');
}

// The one-character memory symbols of a formula, in order.
QStringList memoryTokens(QStringView raw, bool tatX)
{
    QStringList out;
    const QString text = raw.trimmed().toString();
    for (int pos = 0; pos < text.size();) {
        // Get_SikiKigo is given a position counted from 1, while pos counts from 0.
        QString token = D9_Cal::Get_SikiKigo(pos + 1, text, tatX);
        // An empty token is replaced by the single character at pos, so that pos moves on and the
        // loop ends.
        if (token.isEmpty())
            token = text.mid(pos, 1);
        if (isMemorySymbol(token))
            out << token;
        pos += int(token.size());
    }
    return out;
}

// Blank or unreadable cells count as 0, which makes their symbols offend wherever a formula uses
// them.
double num(const QString& s)
{
    Currency c;
    return Currency::parse(s.trimmed(), c) ? c.toDouble() : 0;
}

QString twoParts(const QString& first, const QString& second)
{
    return second.isEmpty() ? first : first + QChar(13) + second;
}

} // namespace

bool symbolOffends(QStringView text, const SymbolValues& values)
{
    return firstOffending(text, values) >= 0;
}

QStringList memorySymbols(QStringView formula, bool tatKigoInputX)
{
    return memoryTokens(formula, tatKigoInputX);
}

QString checkTitle()
{
    return QStringLiteral("増減式エラー");
}

struct RoomChecks::Impl {
    struct Line {
        QString siki;
        QString auto_;
    };
    struct Stored {
        long long shot = 0;
        Currency floorArea, perimeter;
    };
    QHash<long long, std::vector<Line>> lines;
    QHash<long long, std::vector<std::pair<QString, QString>>> memory; // symbol, formula (コード order)
    QHash<long long, std::array<Currency, 20>> shapes;
    QHash<long long, Stored> stored;
    std::map<std::pair<int, int>, QString> autos; // (type, code) -> formula
    bool tatX = false;

    Impl(platform::db::Connection& db, bool tatKigoInputX) : tatX(tatKigoInputX) { load(db); }

    // Reads everything in a few queries up front, so that checking a row needs no further database
    // access. Lines and memory formulas are grouped by room key in query order, which decides what
    // scan() meets first.
    void load(platform::db::Connection& db)
    {
        auto rs = db.query(QStringLiteral("SELECT キー１, 増減式, 自動演算 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        for (; !rs->eof(); rs->moveNext()) {
            const Value k = rs->value(0);
            // A line without a room key belongs to no room; converted to a number it could land
            // under a key it does not have.
            if (k.isNull() || k.isEmpty())
                continue;
            lines[static_cast<long long>(k.toDouble())].push_back(
                {rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText(),
                 rs->value(2).isNull() ? QString() : rs->value(2).toDisplayText().trimmed()});
        }
        rs = db.query(QStringLiteral("SELECT キー１, 記号, 計算式 FROM ﾒﾓﾘ式物件 WHERE タイプ区分 = 0 ORDER BY キー１, コード"));
        for (; !rs->eof(); rs->moveNext())
            memory[static_cast<long long>(rs->value(0).toDouble())].emplace_back(
                rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText().trimmed(),
                rs->value(2).isNull() ? QString() : rs->value(2).toDisplayText());
        rs = db.query(QStringLiteral("SELECT * FROM O_部屋形状"));
        for (; !rs->eof(); rs->moveNext()) {
            std::array<Currency, 20> s{};
            for (int i = 0; i < 20; ++i) {
                // The shape columns are named A to T in the table but fill the sides a to t, so
                // column A becomes symbol index 10 in values().
                const Value v = rs->value(QString(QChar(u'A' + i)));
                s[size_t(i)] = v.isNull() || v.isEmpty() ? Currency{} : Currency::fromDouble(v.toDouble());
            }
            shapes.insert(static_cast<long long>(rs->value(QStringLiteral("部屋形状キー１")).toDouble()), s);
        }
        rs = db.query(QStringLiteral("SELECT キー１, ショットコード, 床面積, 周長 FROM O_仕上拾Ｄ１"));
        auto money = [](const Value& v) { return v.isNull() || v.isEmpty() ? Currency{} : Currency::fromDouble(v.toDouble()); };
        for (; !rs->eof(); rs->moveNext())
            stored.insert(static_cast<long long>(rs->value(0).toDouble()),
                          {rs->value(1).isNull() ? 0 : static_cast<long long>(rs->value(1).toDouble()), money(rs->value(2)),
                           money(rs->value(3))});
        try {
            rs = db.query(QStringLiteral("SELECT ﾀｲﾌﾟ, コード, 演算式 FROM 自動演算式"));
            for (; !rs->eof(); rs->moveNext())
                autos[{int(rs->value(0).toDouble()), int(rs->value(1).toDouble())}] =
                    rs->value(2).isNull() ? QString() : rs->value(2).toDisplayText();
        } catch (const platform::Error&) {
            // a project without automatic formulas
        }
    }

    // Step 2: the thirty values of a row against the stored room `key`.
    SymbolValues values(const Row& r, long long key, int category, int kobaiKeta) const
    {
        SymbolValues v{};
        double d[6];
        for (int i = 0; i < 6; ++i)
            d[i] = num(r[size_t(cX + i)]);
        const int type = int(num(r[cType]));
        auto c = [](double x) { return Currency::fromDouble(x); };
        Currency X = c(d[0]), Y = c(d[1]), C = c(d[2]), D = c(d[3]), E = c(d[4]), F = c(d[5]);
        // F is divided by 1000 before it is taken off a height. With X=4, Y=3, E=2.5 and F=100 in
        // an interior room, S=12, L=14, M=14×2.4=33.6 and N=35.
        const Currency two = c(2), f1000 = c(d[5] / 1000.0);
        Currency S, L, M, N;
        // A key without a stored row gives the default, shot 0, and so falls to the branches that
        // work from the dimensions.
        const Stored st = stored.value(key);
        std::array<Currency, 20> sides{};
        // For this category S, L, M, N and the sides stay 0, so a formula that names one of them
        // offends whatever the dimensions are.
        if (category == Misc) {
            // all 0
        } else if (st.shot != 0) {
            // An outlined room takes area and perimeter from its stored row, so S and L hold even
            // when X and Y are blank. M and N still need E from the edited row.
            S = st.floorArea;
            L = st.perimeter;
            M = L * (E - f1000);
            N = L * E;
            sides = shapes.value(key);
        } else if (d[0] != 0 && d[1] != 0) {
            // Sides are looked up only once X and Y are both non-zero; until then every side
            // symbol counts as 0, even if a shape row exists.
            sides = shapes.value(key);
            if (category == Interior || type == 0) {
                S = X * Y;
                L = two * (X + Y);
                M = L * (E - f1000);
                N = L * E;
            } else if (type == 4 || type == 5) {
                // Type 5 takes the C×D part off the floor but keeps the full perimeter. N is not
                // set for types 4 and 5, so a formula that uses it offends.
                S = type == 4 ? X * Y : X * Y - C * D;
                L = two * (X + Y);
                M = L * E;
            } else if (type == 6) {
                // E is replaced by the slope coefficient, so a formula that names E is tested
                // against that. With X=4, Y=3, E=4 and F=3 the coefficient is 5÷4=1.25, S=15 and
                // L=10+6=16. If E or F is 0, the coefficient and S are 0 too.
                const Currency k = D9_Cal::Get_KobaiKeisu(E, F, kobaiKeta);
                S = X * Y * k;
                L = two * X * k + two * Y;
                E = k;
            } else if (type == 7) {
                // Only M and N exist for type 7, here from X and Y: X=5, Y=3 and F=150 give
                // M=5×2.85=14.25 and N=15. S and L stay 0.
                M = X * (Y - f1000);
                N = X * Y;
            }
        }
        const Currency dims[6] = {X, Y, C, D, E, F};
        for (int i = 0; i < 6; ++i)
            v[size_t(i)] = dims[i];
        const Currency rv[4] = {S, L, M, N};
        // A negative result counts as missing: type 5 with X=Y=2, C=3 and D=2 gives S=4−6=−2,
        // stored as 0, so S offends. The six dimensions are passed on with their sign.
        for (int i = 0; i < 4; ++i)
            v[size_t(6 + i)] = rv[i].scaled < 0 ? Currency{} : rv[i];
        for (int i = 0; i < 20; ++i)
            v[size_t(10 + i)] = sides[size_t(i)];
        return v;
    }

    // Line means a formula line itself uses a zero symbol, Memory that a memory formula called by
    // the line does. The two lead to different messages.
    enum class Cause { None, Line, Memory };
    // Step 4 over the lines and memory formulas of `scanned`.
    Cause scan(long long scanned, const SymbolValues& v, int* kind) const
    {
        // Each line is tested together with the memory formulas it calls before the next line is
        // looked at, so the cause returned belongs to the earliest offending line.
        for (const Line& l : lines.value(scanned)) {
            const int off = firstOffending(l.siki, v);
            if (off >= 0) {
                if (kind)
                    *kind = off < 10 ? 0 : 1;
                return Cause::Line;
            }
            for (const QString& sym : memoryTokens(l.siki, tatX))
                for (const auto& [s, formula] : memory.value(scanned))
                    if (s == sym && firstOffending(formula, v) >= 0)
                        return Cause::Memory;
        }
        return Cause::None;
    }

    // Step 5 with the six dimension values.
    bool autosOffend(long long key, const Row& r) const
    {
        SymbolValues v{};
        // All symbols start at the smallest non-zero amount and only A to F then get real values,
        // so S, L, M, N and the sides can never offend here.
        for (auto& x : v)
            x = Currency::fromScaled(1);
        for (int i = 0; i < 6; ++i)
            v[size_t(i)] = Currency::fromDouble(num(r[size_t(cX + i)]));
        const int type = int(num(r[cType]));
        for (const Line& l : lines.value(key)) {
            bool ok = false;
            const int code = l.auto_.toInt(&ok);
            // Lines whose automatic cell is blank or not a whole number call no automatic formula.
            if (!ok)
                continue;
            // The formula is chosen by the type of the row passed in. For a derived room this
            // means the source's codes are looked up under the derived room's own type.
            const auto it = autos.find({type, code});
            if (it != autos.end() && firstOffending(it->second, v) >= 0)
                return true;
        }
        return false;
    }
};

// Only keeps the reference, so the connection must outlive this object. Reading is left to each
// check, which loads afresh and sees the rows as they are at that call.
RoomChecks::RoomChecks(platform::db::Connection& project, int category, const CheckOptions& options)
    : db_(project), category_(category), options_(options)
{
}

std::optional<CheckFailure> RoomChecks::ChkSunpoKigo(const std::vector<Row>& rows)
{
    const Impl d(db_, options_.tatKigoInputX);
    const int n = usedRows(rows);
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[size_t(i)];
        bool ok = false;
        const long long key = r[cKey1].trimmed().toLongLong(&ok);
        // A row without a numeric key has no stored lines to test and is passed over.
        if (!ok)
            continue;
        const QString rowText = QString::number(i + 1) + QStringLiteral("行目の部屋寸法を入力してください。");
        const auto cause = d.scan(key, d.values(r, key, category_, options_.kobaiKeta), nullptr);
        if (cause == Impl::Cause::Line)
            return CheckFailure{i, cX, twoParts(QStringLiteral("増減式に部屋寸法記号または部屋形状記号を使用しているため、"), rowText)};
        if (cause == Impl::Cause::Memory)
            return CheckFailure{i, cX, twoParts(QStringLiteral("メモリ式に部屋寸法記号または部屋形状記号を使用しているため、"), rowText)};
        // Reached only when the lines and memory formulas pass, so their messages come first.
        if (category_ == Exterior && d.autosOffend(key, r))
            return CheckFailure{i, cX, QStringLiteral("自動演算を使用しているため、") + rowText};
    }
    return std::nullopt;
}

std::optional<CheckFailure> RoomChecks::ChkMotoHeya(const std::vector<Row>& rows)
{
    bool perFloor = false;
    try {
        auto rs = db_.query(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４"));
        // Per-floor matching is on when the option row exists and its value is null or blank. A
        // filled value, no row or a failed query turns it off.
        perFloor = !rs->eof() && (rs->value(0).isNull() || rs->value(0).toDisplayText().trimmed().isEmpty());
    } catch (const platform::Error&) {
        perFloor = false;
    }
    const Impl d(db_, options_.tatKigoInputX);
    const int n = usedRows(rows);
    for (int i = 0; i < n; ++i) {
        const Row& r = rows[size_t(i)];
        const QString srcNo = r[cSrcNo].trimmed();
        if (srcNo.isEmpty())
            continue;
        const QString srcFloor = category_ == Interior ? r[cSrcFloor].trimmed() : QString();
        const QString row = QString::number(i + 1);
        // Tested before the key is read, so rows not yet saved must also name the source floor.
        if (category_ == Interior && perFloor && srcFloor.isEmpty())
            return CheckFailure{i, cSrcFloor, row + QStringLiteral("行目の元の階を入れてください。")};
        bool ok = false;
        const long long key = r[cKey1].trimmed().toLongLong(&ok);
        if (!ok)
            continue;
        // The source room: the first list row with that room number (and floor).
        QString sourceKey;
        // The search stops at the first match even if that row has no key; the derived row is then
        // skipped, and a later row with the same number is not tried.
        for (int j = 0; j < n; ++j) {
            const Row& s = rows[size_t(j)];
            if (s[cRoomNo].trimmed() != srcNo)
                continue;
            if (category_ == Interior && perFloor && s[cFloor1].trimmed() != srcFloor)
                continue;
            sourceKey = s[cKey1].trimmed();
            break;
        }
        const long long source = sourceKey.toLongLong(&ok);
        if (sourceKey.isEmpty() || !ok)
            continue;
        const QString dims = row + QStringLiteral("行目の部屋寸法を入力してください。");
        const QString dontName = row + QStringLiteral("行目の元の部屋を入力しないでください。");
        int kind = 0;
        // The source's formulas meet the derived room's values. If the source uses A and this row
        // has X=0, the check fails although the source room itself is fine.
        const auto cause = d.scan(source, d.values(r, key, category_, options_.kobaiKeta), &kind);
        if (cause == Impl::Cause::Line)
            return kind == 0
                ? CheckFailure{i, cX, twoParts(QStringLiteral("元の部屋の増減式に部屋寸法記号または部屋形状記号を使用しているため、"), dims)}
                : CheckFailure{i, cSrcNo, twoParts(QStringLiteral("元の部屋で使用している部屋形状記号がありません。"), dontName)};
        if (cause == Impl::Cause::Memory)
            return CheckFailure{i, cX, twoParts(QStringLiteral("元の部屋のメモリ式に部屋寸法記号または部屋形状記号を使用しているため、"), dims)};
        // The memory formulas the source's lines call must exist for the derived room.
        QStringList own;
        for (const auto& m : d.memory.value(key))
            own << m.first;
        // The test is by symbol alone: if a source line names G, this room needs a G of its own,
        // whatever its formula says.
        for (const Impl::Line& l : d.lines.value(source))
            for (const QString& sym : memoryTokens(l.siki, d.tatX))
                if (!own.contains(sym))
                    return CheckFailure{i, cSrcNo,
                                        twoParts(QStringLiteral("元の部屋で使用しているメモリ式が登録されていません。"), dontName)};
        if (category_ == Exterior && d.autosOffend(source, r))
            return CheckFailure{i, cX, twoParts(QStringLiteral("元の部屋で自動演算を使用しているため、"), dims)};
    }
    return std::nullopt;
}

} // namespace takeoff::roomlist
