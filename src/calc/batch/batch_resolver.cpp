/*
 * Answers the formula engine's lookups from memory while a batch evaluates the lines of stored
 * rooms. The tables of rooms, shot sides and pillars are filled by load; loadRoom then sets one
 * room into a context and enters this object as its resolver, so the engine calls back here during
 * evaluation. load has to run first, otherwise the lookups find no rows. In the two-element arrays
 * slot 1 serves kind 2 and slot 0 serves the other kinds.
 */
#include "calc/batch/batch_resolver.h"

#include "platform/db/connection.h"

namespace calcporland {

using platform::Value;

namespace {

// A key as a whole number; false for a fraction (no row has such a key).
bool wholeKey(double key, qint64& out)
{
    // The cast cuts the fraction off and the comparison shows whether there was one: 12.0 gives 12
    // and true, 12.5 gives 12 and false. `out` is written in both cases, so callers must ignore it
    // on false.
    out = static_cast<qint64>(key);
    return static_cast<double>(out) == key;
}

// Null, empty and fractional values fall together on key 0, so side and pillar rows without a
// usable key are collected there.
qint64 keyOf(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return 0;
    qint64 k = 0;
    return wholeKey(v.toDouble(), k) ? k : 0;
}

// Symbol and length of a side or pillar row; a length that is empty reads 0.
takeoff::KigoLength symbolOf(const Value& symbol, const Value& length)
{
    // The symbol is trimmed because shotSideOrPillar compares names exactly.
    return {symbol.toDisplayText().trimmed(), length.isNull() || length.isEmpty() ? 0.0 : length.toDouble()};
}

} // namespace

// env_ is declared ahead of terms_ in the class, so it is already constructed when terms_ receives
// it. Keep that order of the members.
BatchResolver::BatchResolver(platform::db::Connection& db, tategu_jyoho::TermData& fittings,
                             const mdlChgSQL::JidoEnzanCache& autos, const BatchOptions& options)
    : db_(db), autos_(autos), options_(options), terms_(fittings, env_)
{
    env_.siageListKbn = options.siageListKbn;
    dataSet_.kobaiKeta = options.kobaiKeta;
    dataSet_.tatKigoInputX = options.tatKigoInputX;
    // The callback captures `this`, so a copy of the options taken from dataSetOptions must not be
    // used after the resolver is gone.
    dataSet_.expandShot = [this](double shotCode, QStringView formula, QString& out) {
        return expandShot(shotCode, formula, out);
    };
}

void BatchResolver::load()
{
    // Without clearing, a second load would append sides and pillars again, and the first-row-wins
    // test would keep the old rooms.
    for (int k = 0; k < 2; ++k) {
        rooms_[k].clear();
        pillars_[k].clear();
    }
    shotSides_.clear();
    const QString pillarTables[2] = {QStringLiteral("O_柱型"), QStringLiteral("O_柱型TYPE")};
    for (int k = 0; k < 2; ++k) {
        auto& rooms = rooms_[k];
        auto rs = db_.query(D9_Cal::Heya_RoomQuery(k == 1, false));
        for (; !rs->eof(); rs->moveNext()) {
            qint64 key = 0;
            const Value keyValue = rs->value(0);
            // A row answers only a query by its own whole key; the first row of a key wins.
            if (keyValue.isNull() || keyValue.isEmpty() || !wholeKey(keyValue.toDouble(), key) || rooms.contains(key))
                continue;
            Room& r = rooms[key];
            r.seq = keyOf(rs->value(1));
            r.shotCode = keyOf(rs->value(QStringLiteral("ショットコード")));
            D9_Cal::Heya_ReadRoom(*rs, r.values, dataSet_);
        }
        rs = db_.query(D9_Cal::Heya_MemoryQuery(false), {Value(k)});
        for (; !rs->eof(); rs->moveNext()) {
            qint64 key = 0;
            const Value keyValue = rs->value(0);
            if (keyValue.isNull() || keyValue.isEmpty() || !wholeKey(keyValue.toDouble(), key))
                continue;
            // Rooms are read before the memory formulas because these are attached to a room
            // already found; rows of an unknown room are dropped.
            const auto it = rooms.find(key);
            if (it != rooms.end())
                it->memory.push_back({rs->value(1).toDisplayText(), rs->value(2).toDisplayText(),
                                      rs->value(3).toDisplayText()});
        }
        // The order decides between equal names: shotSideOrPillar takes the first match, so the
        // pillar with the lower 枝番 wins.
        rs = db_.query(QStringLiteral("SELECT 柱型キー１, 記号, 周長 FROM ") + pillarTables[k]
                       + QStringLiteral(" ORDER BY 柱型キー１, 枝番"));
        for (; !rs->eof(); rs->moveNext())
            pillars_[k][keyOf(rs->value(0))].push_back(symbolOf(rs->value(1), rs->value(2)));
    }
    auto rs = db_.query(QStringLiteral("SELECT ショットコード, 記号, 長さ FROM O_ショット座標 ORDER BY ショットコード, 枝番"));
    for (; !rs->eof(); rs->moveNext())
        shotSides_[keyOf(rs->value(0))].push_back(symbolOf(rs->value(1), rs->value(2)));
}

bool BatchResolver::loadRoom(D9_Cal::Context& ctx, D9_Cal::MemorySiki& siki, double roomKey, int hiroiKbn)
{
    ctx.resolver = this;
    ctx.Opt_GyokeiSiji = options_.gyokeiSiji ? 1 : 0;
    ctx.Opt_TateguKaiko = options_.tateguKaiko;
    ctx.Opt_SiageListKbn = static_cast<std::uint8_t>(options_.siageListKbn != 0);
    ctx.Opt_RoofE3 = options_.kobaiKeta == 3;
    ctx.Memory_SikiText = siki.text.data();
    ctx.D9_HeyaKey1 = roomKey;
    ctx.D9_HiroiKbn = static_cast<std::uint8_t>(hiroiKbn == 2 ? 2 : 1);
    ctx.Reg_Tbl.clear();
    const Room* r = room(roomKey, ctx.D9_HiroiKbn);
    if (!r) {
        D9_Cal::Heya_SetStored(ctx, siki, nullptr, {}, {}, options_.tatKigoInputX);
        return false;
    }
    // The expander stays empty for shot code 0. Otherwise it holds the code by value and looks the
    // sides up in this resolver when called.
    D9_Cal::ShotExpander shot;
    const double shotCode = r->values.shotCode;
    if (shotCode != 0)
        shot = [this, shotCode](QStringView f, QString& out) { return expandShot(shotCode, f, out); };
    D9_Cal::Heya_SetStored(ctx, siki, &r->values, r->memory, shot, options_.tatKigoInputX);
    return true;
}

// A blank shape type or code is looked up as "0", so a blank type with code 5 searches for type 0,
// code 5. The returned view points into autos_ and is valid only while that cache is unchanged; an
// unknown pair gives an empty view.
QStringView BatchResolver::autoFormula(QChar shapeType, QStringView code)
{
    const QChar zero = QLatin1Char('0');
    const QChar type = shapeType.isSpace() ? zero : shapeType;
    const int i = autos_.find(QStringView(&type, 1), code.trimmed().isEmpty() ? QStringView(&zero, 1) : code);
    return i < 0 ? QStringView() : QStringView(autos_.at(i).formula);
}

// The pointer leads into the hash and is valid until the next load. A fractional key gives null,
// as a missing room does.
const BatchResolver::Room* BatchResolver::room(double roomKey, int kind) const
{
    qint64 key = 0;
    if (!wholeKey(roomKey, key))
        return nullptr;
    const auto& rooms = rooms_[kind == 2 ? 1 : 0];
    const auto it = rooms.constFind(key);
    return it == rooms.constEnd() ? nullptr : &it.value();
}

bool BatchResolver::shotSideOrPillar(double roomKey, int kind, QStringView name, double& value)
{
    value = 0;
    const Room* r = room(roomKey, kind);
    auto find = [&](const QHash<qint64, Symbols>& table, qint64 key) {
        const auto it = table.constFind(key);
        if (it == table.constEnd())
            return false;
        for (const takeoff::KigoLength& s : *it) {
            if (s.kigo == name) {
                value = s.length;
                return true;
            }
        }
        return false;
    };
    // Shot sides take precedence over pillars of the same name.
    if (find(shotSides_, r ? r->shotCode : 0))
        return true;
    qint64 key = 0;
    // Pillars hang on the room key itself, so they are found even when the room has no row. The
    // result of find can be ignored because `value` is still 0 when nothing matches.
    if (wholeKey(roomKey, key))
        find(pillars_[kind == 2 ? 1 : 0], key);
    return true;
}

bool BatchResolver::fitting(const FittingQuery& query, FittingValue& out)
{
    // The run's fitting rows know the rooms by their running number.
    const Room* r = room(query.roomKey, query.kind);
    FittingQuery q = query;
    q.roomKey = r ? static_cast<double>(r->seq) : 0;
    return terms_.fitting(q, out);
}

bool BatchResolver::expandShot(double shotCode, QStringView formula, QString& out) const
{
    qint64 key = 0;
    // A fractional shot code is treated like an unknown one: the formula comes back unchanged with
    // false.
    const auto it = wholeKey(shotCode, key) ? shotSides_.constFind(key) : shotSides_.constEnd();
    if (it == shotSides_.constEnd() || it->empty()) {
        out = formula.toString();
        return false;
    }
    return takeoff::Expand_KigoLength(formula, *it, options_.tatKigoInputX, out);
}

} // namespace calcporland
