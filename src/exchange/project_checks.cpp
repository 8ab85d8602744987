#include "exchange/project_checks.h"


namespace exchange {

namespace {

using platform::db::Connection;

bool hasBadCount(Connection& c, const QString& table)
{
    if (!c.tableExists(table))
        return false;
    auto rs = c.query(QStringLiteral("SELECT 本体個所 FROM [%1] WHERE 本体個所 IS NOT NULL").arg(table));
    for (; !rs->eof(); rs->moveNext()) {
        const QString v = rs->value(0).toDisplayText();
        if (v.contains(QLatin1Char('-')) || v == QLatin1String("0"))
            return true;
    }
    return false;
}

bool usesNewRegisters(const QString& formula)
{
    if (formula.contains(QLatin1Char(':')))
        return true;
    for (char16_t c = u'a'; c <= u'j'; ++c) {
        const QString reg = QStringLiteral("m") + QChar(c);
        if (formula.contains(reg, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool hasNewRegisters(Connection& c, const QString& table)
{
    if (!c.tableExists(table))
        return false;
    auto rs = c.query(QStringLiteral("SELECT 増減式 FROM [%1] WHERE 増減式 IS NOT NULL").arg(table));
    for (; !rs->eof(); rs->moveNext())
        if (usesNewRegisters(rs->value(0).toDisplayText()))
            return true;
    return false;
}

bool hasDeduction(Connection& c, const QString& table)
{
    if (!c.tableExists(table))
        return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE 控除区分 <> 0").arg(table)).toInt() > 0;
}

} // namespace

QString SaveV7Refusal(Connection& project)
{
    if (hasBadCount(project, QStringLiteral("O_建具拾１")))
        return QStringLiteral("建具個所数に「0」または負値が使用されている場合、変換出来ません。");
    if (hasBadCount(project, QStringLiteral("O_建具拾1TYPE")))
        return QStringLiteral("ﾀｲﾌﾟ建具個所数に「0」または負値が使用されている場合、変換出来ません。");
    if (hasNewRegisters(project, QStringLiteral("O_仕上拾Ｄ９")) || hasNewRegisters(project, QStringLiteral("O_仕上拾D9TYPE")))
        return QStringLiteral("増減式で｢:｣、｢ma｣～｢mj｣を使用している場合、変換出来ません。");
    if (hasDeduction(project, QStringLiteral("O_仕上拾Ｄ１")) || hasDeduction(project, QStringLiteral("O_仕上拾D1TYPE")))
        return QStringLiteral("床面積のｺｰﾅｰ、柱型欠除設定が欠除する以外に設定されている場合、変換出来ません。");
    return {};
}

} // namespace exchange
