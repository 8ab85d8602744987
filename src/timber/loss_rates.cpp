/*
 * Loads the loss rates as one row per unit code for editing and writes the edited rows back as the
 * whole table. The unit name decides in both directions: Load shows a rate only for a named code,
 * and Save skips rows without a name. A stored rate whose code has no name is therefore dropped by
 * the next Save.
 */
#include "timber/loss_rates.h"

#include "platform/db/transaction.h"

#include <QHash>

namespace Frm_Loss_logic {

using platform::Value;

QStringList UnitCodes()
{
    QStringList l;
    for (char c = '0'; c <= '9'; ++c)
        l << QString(QLatin1Char(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        l << QString(QLatin1Char(c));
    return l;
}

std::vector<Row> Load(platform::db::Connection* units, platform::db::Connection& rates)
{
    QHash<QString, QString> names, stored;
    if (units) {
        auto rs = units->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ"));
        for (; !rs->eof(); rs->moveNext())
            names.insert(rs->value(0).toDisplayText().trimmed(), rs->value(1).toDisplayText().trimmed());
    }
    auto rs = rates.query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率"));
    for (; !rs->eof(); rs->moveNext()) {
        const Value v = rs->value(1);
        bool ok = false;
        // Only whole numbers pass: NULL or "2.5" leaves ok false and shows "0".
        const long long n = v.isNull() ? 0 : v.toDisplayText().trimmed().toLongLong(&ok);
        stored.insert(rs->value(0).toDisplayText().trimmed(), ok ? QString::number(n) : QStringLiteral("0"));
    }
    std::vector<Row> rows;
    for (const QString& c : UnitCodes()) {
        Row r{c, names.value(c), QString()};
        if (!r.name.isEmpty())
            r.rate = stored.value(c);
        rows.push_back(r);
    }
    return rows;
}

void Save(platform::db::Connection& rates, const std::vector<Row>& rows)
{
    // The delete and the inserts must stay in one transaction, or a failed insert would leave the
    // table emptied.
    platform::db::inLockedTransaction(rates, QStringLiteral("ロス率"), [&] {
        rates.execute(QStringLiteral("DELETE FROM ロス率"));
        for (const Row& r : rows) {
            if (r.name.trimmed().isEmpty())
                continue;
            bool ok = false;
            const int n = r.rate.trimmed().toInt(&ok);
            rates.execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES (?, ?)"), {Value(r.code), Value(ok ? n : 0)});
        }
    });
}

} // namespace Frm_Loss_logic
