#include "finishlist/detail_items.h"

#include <set>
#include <tuple>

using platform::Value;
using platform::db::Connection;

namespace Module2 {

namespace {

constexpr int kLibrary = 4;

const QString kLineKey = QStringLiteral("拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ?");

QString code5(const QString& s) { return s.trimmed().isEmpty() ? QString() : s.trimmed().rightJustified(5, u' '); }

// The condition that a detail-item row (table alias `t`) of a finish-list
// line has no matching line any longer.
const QString kStale = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM O_仕上ﾘｽﾄB1 b WHERE b.仕上表部位ｺｰﾄﾞ = t.部位ｺｰﾄﾞ AND b.仕上表仕上ｺｰﾄﾞ = t.仕上ｺｰﾄﾞ"
    " AND b.枝番 = t.枝番 AND LTRIM(RTRIM(ISNULL(b.振替科目, ''))) = LTRIM(RTRIM(ISNULL(t.科目, '')))"
    " AND LTRIM(RTRIM(ISNULL(b.集計ｺｰﾄﾞ, ''))) = LTRIM(RTRIM(ISNULL(t.集計, ''))))");

} // namespace

std::vector<SaimokuRec> Sai_ReadLine(Connection& c, const QString& part, const QString& finish, int oldEdaban,
                                     int newEdaban)
{
    std::vector<SaimokuRec> out;
    auto rs = c.query(QStringLiteral("SELECT 仕上区分, 内外, キー１, キー２, 科目, 集計, 細目, 細目枝番, 更新 FROM 細目 WHERE ")
                          + kLineKey,
                      {Value(part), Value(finish), Value(oldEdaban)});
    for (; !rs->eof(); rs->moveNext()) {
        SaimokuRec r;
        r.siageKbn = int(rs->value(0).isNumeric() ? rs->value(0).toInt() : 0);
        r.naigai = rs->value(1).toDisplayText();
        r.part = part;
        r.finish = finish;
        r.oldEdaban = oldEdaban;
        r.edaban = newEdaban;
        r.key1 = int(rs->value(2).isNumeric() ? rs->value(2).toInt() : 0);
        r.key2 = int(rs->value(3).isNumeric() ? rs->value(3).toInt() : 0);
        r.kamoku = rs->value(4).isNull() ? QString() : rs->value(4).toDisplayText();
        r.shukei = rs->value(5).isNull() ? QString() : rs->value(5).toDisplayText();
        r.saimoku = rs->value(6).isNull() ? QString() : rs->value(6).toDisplayText();
        r.saimokuEda = int(rs->value(7).isNumeric() ? rs->value(7).toInt() : 0);
        r.koshin = int(rs->value(8).isNumeric() ? rs->value(8).toInt() : 0);
        out.push_back(std::move(r));
    }
    return out;
}

void Sai_Update(Connection& c, int host, int op, const QString& part, const QString& finish, int eda, int eda2,
                const std::vector<SaimokuRec>* buf)
{
    if (host == kLibrary)
        return;
    switch (op) {
    case 1: {
        if (!buf)
            return;
        std::set<std::tuple<QString, QString, int>> done;
        for (const SaimokuRec& r : *buf) {
            if (!done.insert({r.part, r.finish, r.oldEdaban}).second)
                continue;
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(r.part), Value(r.finish), Value(r.oldEdaban)});
            c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(r.part), Value(r.finish), Value(r.edaban)});
        }
        for (const SaimokuRec& r : *buf)
            Sai_RowSet(c, host, 5, r);
        break;
    }
    case 2: {
        c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(part), Value(finish), Value(eda)});
        c.execute(QStringLiteral("UPDATE 細目 SET 枝番 = ? WHERE ") + kLineKey,
                  {Value(eda), Value(part), Value(finish), Value(eda2)});
        break;
    }
    case 3:
        c.execute(QStringLiteral("UPDATE 細目 SET 細目 = '', 細目枝番 = 0 WHERE ") + kLineKey,
                  {Value(part), Value(finish), Value(eda)});
        break;
    case 4:
        c.execute(QStringLiteral("DELETE FROM 細目 WHERE ") + kLineKey, {Value(part), Value(finish), Value(eda)});
        break;
    default: break;
    }
}

void Sai_RowSet(Connection& c, int host, int op, const SaimokuRec& r)
{
    if (host == kLibrary)
        return;
    const QString key = QStringLiteral(" WHERE 拾い区分 = ? AND 仕上区分 = ? AND 内外 = ? AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ?"
                                       " AND 枝番 = ? AND キー１ = ? AND キー２ = ?");
    const platform::db::Params keyParams{Value(r.hiroiKbn), Value(r.siageKbn), Value(r.naigai), Value(r.part),
                                         Value(r.finish),   Value(r.edaban),   Value(r.key1),   Value(r.key2)};
    if (op == 5) {
        const Value n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM 細目") + key, keyParams);
        if (n.toInt() == 0) {
            c.execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, "
                                     "集計, 細目, 細目枝番, 更新) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {Value(r.hiroiKbn), Value(r.siageKbn), Value(r.naigai), Value(r.part), Value(r.finish),
                       Value(r.edaban), Value(r.key1), Value(r.key2), Value(r.kamoku), Value(r.shukei),
                       Value(code5(r.saimoku)), Value(r.saimokuEda), Value(r.koshin)});
        } else {
            platform::db::Params p{Value(code5(r.saimoku)), Value(r.saimokuEda)};
            p.insert(p.end(), keyParams.begin(), keyParams.end());
            c.execute(QStringLiteral("UPDATE 細目 SET 細目 = ?, 細目枝番 = ?") + key, p);
        }
    } else if (op == 6) {
        c.execute(QStringLiteral("UPDATE 細目 SET 細目 = '', 細目枝番 = 0") + key, keyParams);
    }
}

long long Sai_StaleGroupCount(Connection& c)
{
    const Value v = c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT t.部位ｺｰﾄﾞ, t.仕上ｺｰﾄﾞ, t.枝番 FROM 細目 t "
                                            "WHERE t.拾い区分 = 1 AND ")
                             + kStale + QStringLiteral(") g"));
    return v.isNumeric() ? v.toInt() : 0;
}

long long Sai_StaleDelete(Connection& c)
{
    return c.execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND EXISTS (SELECT 1 FROM 細目 t WHERE t.拾い区分 = 1"
                                    " AND t.部位ｺｰﾄﾞ = 細目.部位ｺｰﾄﾞ AND t.仕上ｺｰﾄﾞ = 細目.仕上ｺｰﾄﾞ AND t.枝番 = 細目.枝番 AND ")
                     + kStale + u')');
}

} // namespace Module2
