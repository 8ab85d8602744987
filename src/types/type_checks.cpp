/*
 * Tests the stored formulas of type rooms against symbol values taken partly from the database and
 * partly from the grid. Chk_TypeHeyaSunpo walks the grid down to its last used row and passes a
 * saved row's key, ceiling and skirting to Chk_TypeHeyaSiki, which gets the values from
 * typeRoomValues and scans the room's lines and memory formulas. The first failing row ends the
 * walk.
 */
#include "types/type_checks.h"

#include "platform/db/connection.h"

namespace types {

using platform::Currency;
using platform::Value;
using takeoff::roomlist::SymbolValues;

namespace {

// Null, empty and unreadable values become 0, the value the check objects to when a formula uses
// it.
Currency num(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    Currency c;
    return Currency::parse(v.toDisplayText().trimmed(), c) ? c : Currency{};
}

Currency num(const QString& s)
{
    Currency c;
    return Currency::parse(s.trimmed(), c) ? c : Currency{};
}

Currency nonNegative(Currency c) { return c.scaled < 0 ? Currency{} : c; }

} // namespace

SymbolValues typeRoomValues(platform::db::Connection& c, long long key, const QString& ceiling, const QString& skirting)
{
    SymbolValues v{};
    auto rs = c.query(QStringLiteral("SELECT 最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, 増減寸法Ｙ, 床面積, 周長 FROM O_仕上拾D1TYPE "
                                     "WHERE キー１ = ?"),
                      {Value(key)});
    Currency S, L;
    if (!rs->eof()) {
        for (int i = 0; i < 4; ++i)
            v[size_t(i)] = num(rs->value(i));
        S = nonNegative(num(rs->value(4)));
        L = nonNegative(num(rs->value(5)));
    }
    const Currency E = num(ceiling.trimmed().isEmpty() ? QStringLiteral("0") : ceiling);
    const Currency F = num(skirting.trimmed().isEmpty() ? QStringLiteral("0") : skirting);
    v[4] = E;
    v[5] = F;
    v[6] = S;
    v[7] = L;
    // E is in metres and F in millimetres: L 10, E 2.50 and F 60 give M = 10 × (2.50 − 0.06) =
    // 24.40. A skirting higher than the ceiling gives 0, not a negative area.
    v[8] = nonNegative(L * (E - Currency::fromDouble(F.toDouble() / 1000.0)));
    v[9] = nonNegative(L * E);
    // The sides are fetched by column name, A to T, into positions 10 to 29; without a shape row
    // they stay 0.
    auto ss = c.query(QStringLiteral("SELECT * FROM O_部屋形状TYPE WHERE 部屋形状キー１ = ?"), {Value(key)});
    if (!ss->eof())
        for (int i = 0; i < 20; ++i)
            v[size_t(10 + i)] = num(ss->value(QString(QChar(u'A' + i))));
    return v;
}

bool Chk_TypeHeyaSiki(platform::db::Connection& c, const QString& ceiling, const QString& skirting, long long key,
                      bool& memory, bool tatKigoInputX)
{
    const SymbolValues v = typeRoomValues(c, key, ceiling, skirting);
    std::vector<std::pair<QString, QString>> memo; // symbol, formula in コード order
    {
        auto ms = c.query(QStringLiteral("SELECT 記号, 計算式 FROM ﾒﾓﾘ式物件 WHERE キー１ = ? AND タイプ区分 = 1 ORDER BY コード"),
                          {Value(key)});
        for (; !ms->eof(); ms->moveNext())
            memo.emplace_back(ms->value(0).isNull() ? QString() : ms->value(0).toDisplayText().trimmed(),
                              ms->value(1).isNull() ? QString() : ms->value(1).toDisplayText());
    }
    // A direct offence is noted and the scan goes on, because an offending memory formula on a
    // later line takes precedence and decides the message.
    bool direct = false;
    auto rs = c.query(QStringLiteral("SELECT 増減式 FROM O_仕上拾D9TYPE WHERE キー１ = ?"), {Value(key)});
    for (; !rs->eof(); rs->moveNext()) {
        const QString f = rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText().trimmed();
        if (takeoff::roomlist::symbolOffends(f, v))
            direct = true;
        for (const QString& sym : takeoff::roomlist::memorySymbols(f, tatKigoInputX))
            for (const auto& [s, formula] : memo)
                if (s == sym && takeoff::roomlist::symbolOffends(formula, v)) {
                    // Set here and not cleared in this method, so the caller has to pass `memory`
                    // in as false.
                    memory = true;
                    return false;
                }
    }
    return !direct;
}

std::optional<SunpoFailure> Chk_TypeHeyaSunpo(platform::db::Connection& c, const std::vector<RoomRow>& rows,
                                              bool tatKigoInputX)
{
    const int n = usedRoomRows(rows);
    for (int i = 0; i < n; ++i) {
        const RoomRow& r = rows[size_t(i)];
        bool ok = false;
        const long long key = r[rKey1].trimmed().toLongLong(&ok);
        // A key that is not a whole number, such as a blank one, means the row has no stored room
        // to check.
        if (!ok)
            continue;
        bool memory = false;
        if (!Chk_TypeHeyaSiki(c, r[rCeiling], r[rSkirting], key, memory, tatKigoInputX))
            return SunpoFailure{i, (memory ? QStringLiteral("メモリ式に部屋寸法記号を使用しているため、")
                                           : QStringLiteral("増減式に部屋寸法記号を使用しているため、"))
                                       + QChar(13) + QString::number(i + 1)
                                       + QStringLiteral("行目の部屋寸法を入力してください。")};
    }
    return std::nullopt;
}

} // namespace types
