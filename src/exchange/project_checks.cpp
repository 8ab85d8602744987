/*
 * Decides whether an open project can be saved in an older layout, with one entry point per target
 * version. Each runs its checks in a fixed order and returns the message of the first that hits,
 * or an empty string when nothing stands in the way; the project is only read. The helpers that
 * scan a table treat a missing one as nothing to refuse. No entry point calls another, so each
 * covers just its own conditions.
 */
#include "exchange/project_checks.h"

#include "platform/textfold.h"

#include <algorithm>


namespace exchange {

namespace {

using platform::db::Connection;

// The count is judged as text: a minus sign anywhere or the exact text "0" is bad, so "-2" is
// refused while "10" passes. NULL cells are left out by the query.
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

// A formula counts as new when it holds a colon or one of the ten lower-case pairs "ma" to "mj".
// "3+mb" is caught, while "3+MB" and "3+mk" are not, since case matters.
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
    // A row whose 控除区分 is NULL is not counted, because in SQL a comparison with NULL is not true.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM [%1] WHERE 控除区分 <> 0").arg(table)).toInt() > 0;
}

// The values of one column (found by the width fold) of a table; none when
// the table or column is missing.
QStringList columnValues(Connection& c, const QString& table, const QString& column)
{
    const auto stored = c.storedTableName(table);
    if (!stored)
        return {};
    QString name;
    // Both names are folded for the comparison, but the stored spelling is kept for the query
    // below.
    for (const auto& col : c.tableColumns(*stored))
        if (platform::textfold::identifierFold(col.name) == platform::textfold::identifierFold(column))
            name = col.name;
    if (name.isEmpty())
        return {};
    QStringList out;
    auto rs = c.query(QStringLiteral("SELECT [%1] FROM [%2]").arg(name, *stored));
    // NULL becomes an empty string, so the list keeps one entry per row and callers test for
    // blanks themselves.
    for (; !rs->eof(); rs->moveNext())
        out << (rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText());
    return out;
}

// Blank or non-numeric text counts as 0, so a caller that must tell a blank from a real 0 has to
// check for it first.
double number(const QString& v)
{
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

bool anyAbove(Connection& c, const QString& table, const QString& column, double limit)
{
    const QStringList values = columnValues(c, table, column);
    return std::any_of(values.begin(), values.end(), [&](const QString& v) { return number(v) > limit; });
}

// Blank cells are excluded before converting; otherwise a search for 0 would match them, as
// number() turns them into 0.
bool anyEqual(Connection& c, const QString& table, const QString& column, double value)
{
    const QStringList values = columnValues(c, table, column);
    return std::any_of(values.begin(), values.end(), [&](const QString& v) { return !v.trimmed().isEmpty() && number(v) == value; });
}

// A finish code the Ver.6.0 layout cannot hold: wider than three once the
// padding zeros "0000000" are taken out, or not a number.
bool wideCode(const QString& v)
{
    if (v.trimmed().isEmpty())
        return false;
    QString t = v;
    // For example, "0000000012" shrinks to "012" and fits, "0000001234" has no run of seven zeros
    // and stays ten wide, and "12A" is short enough but fails the number test.
    t.remove(QStringLiteral("0000000"));
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    bool numeric = false;
    v.trimmed().toDouble(&numeric);
    return t.size() > 3 || !numeric;
}

// True when a row for the key holds the number 1; a missing table, a missing key or another value
// means the option is off.
bool optionV5(Connection& c, const QString& key)
{
    if (!c.tableExists(QStringLiteral("オプションＶ５")))
        return false;
    auto rs = c.query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"), {platform::Value(key)});
    for (; !rs->eof(); rs->moveNext())
        if (number(rs->value(0).toDisplayText()) == 1)
            return true;
    return false;
}

// The first fitting symbol's character the Ver.6.0 layout refuses: 'a' for
// a lower-case letter, 'X' for a capital X, 0 for none.
char16_t symbolRefusal(Connection& c, const QString& table)
{
    // The scan stops at the first hit in row order, so a column holding both kinds reports
    // whichever comes first.
    for (const QString& v : columnValues(c, table, QStringLiteral("建具記号")))
        for (QChar ch : v.trimmed()) {
            if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
                return u'a';
            if (ch == QLatin1Char('X'))
                return u'X';
        }
    return 0;
}

} // namespace

QString SaveV6Refusal(Connection& project)
{
    const QStringList classes = columnValues(project, QStringLiteral("O_概要２"), QStringLiteral("仕上区分コード"));
    // Only filled class codes count, so 99 of them pass and the hundredth refuses.
    if (std::count_if(classes.begin(), classes.end(), [](const QString& v) { return !v.trimmed().isEmpty(); }) > 99)
        return QStringLiteral("下位バージョンへの変換は仕上区分ｺｰﾄﾞが100以上の場合、変換出来ません。");
    if (anyEqual(project, QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("部分別指示"), 1))
        return QStringLiteral("部分別指示にチェックが付与されている場合、変換出来ません。");
    const QStringList codes = columnValues(project, QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"));
    if (std::any_of(codes.begin(), codes.end(), wideCode))
        return QStringLiteral("仕上コードが4桁以上、もしくは英字が使用されている場合、変換出来ません。");
    const QStringList first = columnValues(project, QStringLiteral("オプション"), QStringLiteral("仕上ｺｰﾄﾞ初期値"));
    if (std::any_of(first.begin(), first.end(), wideCode))
        return QStringLiteral("仕上コード初期値が4桁以上、もしくは英字が使用されている場合、変換出来ません。");
    if (anyEqual(project, QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("合成ﾌﾗｸﾞ"), 1) ||
        anyEqual(project, QStringLiteral("O_仕上ﾘｽﾄB1"), QStringLiteral("結合ﾌﾗｸﾞ"), 1))
        return QStringLiteral("合成、結合フラグが使用されている場合、変換出来ません。");
    // Room number 999 still passes, and blank cells read as 0 and do not refuse.
    if (anyAbove(project, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("部屋ＮＯ"), 999) ||
        anyAbove(project, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("元の部屋部屋ＮＯ"), 999) ||
        anyAbove(project, QStringLiteral("O_仕上部屋定型"), QStringLiteral("部屋ＮＯ"), 999) ||
        anyAbove(project, QStringLiteral("O_木材拾E1"), QStringLiteral("部屋ＮＯ"), 999))
        return QStringLiteral("部屋NOが1000以上の場合、変換出来ません。");
    if (anyAbove(project, QStringLiteral("オプション"), QStringLiteral("部屋NO初期値"), 999))
        return QStringLiteral("部屋NO初期値が1000以上の場合、変換出来ません。");
    const QStringList minus = columnValues(project, QStringLiteral("O_仕上拾Ｄ９"), QStringLiteral("ﾏｲﾅｽ仕上"));
    if (std::any_of(minus.begin(), minus.end(), [](const QString& v) { return !v.trimmed().isEmpty(); }))
        return QStringLiteral("マイナス仕上が使用されている場合、変換出来ません。");
    if (anyEqual(project, QStringLiteral("オプションＶ２"), QStringLiteral("仕上リスト区分"), 1))
        return QStringLiteral("単位による建具寸法増減が使用されている場合、変換出来ません。");
    if (optionV5(project, QStringLiteral("TYPE_COEXIST")))
        return QStringLiteral("ﾀｲﾌﾟ共存の場合、変換出来ません。");
    // With a limit of 0, a positive code refuses, while blank cells read as 0 and pass.
    if (anyAbove(project, QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("ショットコード"), 0))
        return QStringLiteral("部屋形状をショット機能で行っている場合、変換出来ません。");
    // O_建具拾１ is scanned before O_建具拾２, so a hit in the first decides which message is returned.
    for (const QString& t : {QStringLiteral("O_建具拾１"), QStringLiteral("O_建具拾２")}) {
        const char16_t r = symbolRefusal(project, t);
        if (r == u'a')
            return QStringLiteral("建具記号にa～zを使用している場合、変換出来ません。");
        if (r == u'X')
            return QStringLiteral("建具記号にXを使用している場合、変換出来ません。");
    }
    if (optionV5(project, QStringLiteral("SIAGE_SIAGECODE_SORT")))
        return QStringLiteral("仕上コードの並び順が文字の場合、変換出来ません。");
    return {};
}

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

QString SaveV5Refusal(platform::db::Connection& project)
{
    // The table is queried without an existence check, so it must be present in the project.
    // Exactly 30 named classes still pass.
    const int classes = project.scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要２ WHERE 仕上区分名称 IS NOT NULL")).toInt();
    if (classes > 30)
        return QStringLiteral("下位バージョンへの変換の際は概要２で仕上区分の数を30個以下に修正して出力してください。");
    return {};
}

} // namespace exchange
