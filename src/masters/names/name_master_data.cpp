#include "masters/names/name_master_data.h"

#include "app/name_kinds.h"
#include "platform/error.h"

#include <set>
#include <tuple>

using platform::Value;
using platform::db::Connection;
using platform::db::Params;

namespace name_master_data {

namespace {

QString zeroLed(QString c)
{
    for (qsizetype i = 0; i < c.size() && c[i] == QLatin1Char(' '); ++i)
        c[i] = QLatin1Char('0');
    return c;
}

// A stored code as a grid shows it: no leading zeros, right-aligned.
QString shown(const Value& v, int width)
{
    bool ok = false;
    const int n = v.toDisplayText().trimmed().toInt(&ok);
    if (!ok)
        return v.toDisplayText().trimmed().rightJustified(width, QLatin1Char(' '));
    return QString::number(n).rightJustified(width, QLatin1Char(' '));
}

// List entries from (code, name) rows: the lead, the code right-aligned in
// `width`, " |" and the first 24 characters of the name.
std::vector<ListItem> listItems(std::unique_ptr<platform::db::Recordset> rs, const QString& lead, int width)
{
    std::vector<ListItem> out;
    for (; !rs->eof(); rs->moveNext()) {
        const int code = rs->value(0).toDisplayText().trimmed().toInt();
        out.push_back({lead + QString::number(code).rightJustified(width, QLatin1Char(' ')) + QStringLiteral(" |") +
                           rs->value(1).toDisplayText().left(24),
                       code});
    }
    return out;
}

// Carries out one kept cascade on `c`; false when it failed (it has shown why).
bool run(Connection& c, const Cascade& k)
{
    switch (k.kind) {
    case Cascade::Delete: return Func_name::ZaiKikaku_Delete(c, k.key);
    case Cascade::Move: return Func_name::ZaiKikaku_KamokuChg(c, k.key, k.newKamoku);
    case Cascade::Copy: return Func_name::ZaiKikaku_Copy(c, k.key, k.newKamoku, k.editShumoku, k.referenceDatabase);
    }
    return false;
}

struct Rollback {
    Connection& c;
    bool done = false;
    ~Rollback()
    {
        if (!done && c.inTransaction()) {
            try {
                c.rollbackTrans();
            } catch (const platform::Error&) {
            }
        }
    }
};

} // namespace

std::vector<ListItem> S2S5_Set(Connection& c)
{
    return listItems(c.query(QStringLiteral("SELECT DISTINCT 分類1, 分類名称 FROM %1 ORDER BY 分類1")
                                 .arg(meisho::tableName(meisho::NameTable::Shumoku))),
                     QStringLiteral("  "), 2);
}

std::vector<ListItem> S3S6_Set(Connection& c, const QString& shumoku)
{
    return listItems(c.query(QStringLiteral("SELECT 分類2, 分類名称 FROM %1 WHERE 分類1 = ? ORDER BY 分類1, 分類2")
                                 .arg(meisho::tableName(meisho::NameTable::Kamoku)),
                             {Value(zeroLed(shumoku))}),
                     QStringLiteral(" "), 3);
}

std::vector<Row> S4S7_Set(Connection& c, const Scope& scope, Side side)
{
    const meisho::NameTableInfo& inf = meisho::info(scope.table);
    const QString table = meisho::tableName(scope.table);
    QString sql;
    Params params;
    QString codeCol = QStringLiteral("分類3");
    switch (scope.table) {
    case NameTable::Shumoku:
        codeCol = QStringLiteral("分類1");
        sql = QStringLiteral("SELECT DISTINCT 分類1, 分類名称 FROM %1 ORDER BY 分類1")
                  .arg(meisho::tableName(meisho::NameTable::Shumoku));
        break;
    case NameTable::Bubun:
        sql = QStringLiteral("SELECT DISTINCT 分類3, 分類名称 FROM %1 ORDER BY 分類3")
                  .arg(meisho::tableName(meisho::NameTable::Bubun));
        break;
    case NameTable::Kamoku:
        codeCol = QStringLiteral("分類2");
        sql = QStringLiteral("SELECT DISTINCT 分類1, 分類2, 分類名称 FROM %1 WHERE 分類1 = ? ORDER BY 分類1, 分類2")
                  .arg(meisho::tableName(meisho::NameTable::Kamoku));
        params = {Value(zeroLed(scope.shumoku))};
        break;
    case NameTable::Zairyo:
    case NameTable::Tekiyo:
        sql = QStringLiteral("SELECT DISTINCT 分類1, 分類2, 分類3, 分類名称 FROM %1 WHERE 分類1 = ? AND 分類2 = ? "
                             "ORDER BY 分類1, 分類2, 分類3")
                  .arg(table);
        params = {Value(zeroLed(scope.shumoku)), Value(zeroLed(scope.kamoku))};
        break;
    default:
        sql = QStringLiteral("SELECT DISTINCT 分類3, 分類名称 FROM %1 ORDER BY 分類3").arg(table);
        break;
    }
    int width = inf.codeWidth;
    if (scope.table == NameTable::Naigai)
        width = 1;
    else if (scope.table == NameTable::Kubun && side == Side::Reference)
        width = 2;
    const bool longNames = inf.nameBytes > 24;
    std::vector<Row> out;
    auto rs = c.query(sql, params);
    const int ci = rs->fieldIndex(codeCol);
    const int ni = rs->fieldIndex(QStringLiteral("分類名称"));
    for (; !rs->eof(); rs->moveNext()) {
        QString name = rs->value(ni).toDisplayText();
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (!longNames)
            name = name.left(24);
        out.push_back({shown(rs->value(ci), width), name});
    }
    return out;
}

QString storedCode(NameTable t, const QString& cell)
{
    const int width = t == NameTable::Shumoku ? 2 : 3;
    return zeroLed(cell.trimmed().rightJustified(width, QLatin1Char(' ')));
}

QString codeError(NameTable t, const QString& entered)
{
    const QString code = entered.trimmed();
    bool digits = !code.isEmpty();
    for (QChar ch : code)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digits)
        return QStringLiteral("ｺｰﾄﾞには数値を入力してください。");
    if (code.size() > 3)
        return QStringLiteral("３桁の数値を入力してください。");
    const int n = code.toInt();
    if (t == NameTable::Naigai && (n < 1 || n > 3))
        return QStringLiteral("内外ｺｰﾄﾞは1～3範囲内で入力してください。");
    if (t == NameTable::Kubun && n <= 10)
        return QStringLiteral("仕上区分ｺｰﾄﾞは11～999範囲内で入力してください。");
    return {};
}

bool hasMaterials(Connection& c, const Func_name::KamokuKey& key, const std::vector<Cascade>& pending)
{
    const Params p{Value(zeroLed(key.shumoku)), Value(zeroLed(key.kamoku))};
    auto count = [&] {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 分類1 = ? AND 分類2 = ?")
                            .arg(meisho::tableName(meisho::NameTable::Zairyo)),
                        p)
                   .toInt()
            + c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 分類1 = ? AND 分類2 = ?")
                           .arg(meisho::tableName(meisho::NameTable::Tekiyo)),
                       p)
                  .toInt();
    };
    if (pending.empty())
        return count() > 0;
    c.beginWriteTrans();
    Rollback guard{c};
    for (const Cascade& k : pending)
        if (!run(c, k))
            return false;
    return count() > 0;
}

SaveResult S_Write(Connection& c, const Scope& scope, const std::vector<Row>& rows, const std::vector<Cascade>& cascades)
{
    const QString table = meisho::tableName(scope.table);
    const QString codeClass(QChar(meisho::info(scope.table).codeClass));
    // The rows as stored; a repeated key names its row before anything is written.
    std::vector<std::vector<Value>> values;
    std::set<std::tuple<QString, QString, QString>> keys;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.code.trimmed().isEmpty())
            continue;
        const auto codes = meisho::rowCodes(scope.table, r.code, zeroLed(scope.shumoku), zeroLed(scope.kamoku));
        if (!codes)
            return {false, 0, int(i) + 1};
        if (!keys.insert({codes->bunrui1, codes->bunrui2, codes->bunrui3}).second)
            return {false, int(i) + 1};
        QString name = r.name;
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (name.isEmpty())
            name = QStringLiteral(" ");
        values.push_back({Value(codeClass), Value(codes->bunrui1), Value(codes->bunrui2), Value(codes->bunrui3), Value(name)});
    }

    c.beginWriteTrans();
    Rollback guard{c};
    for (const Cascade& k : cascades)
        if (!run(c, k))
            return {false, 0};
    switch (scope.table) {
    case NameTable::Kamoku:
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ?").arg(meisho::tableName(meisho::NameTable::Kamoku)),
                  {Value(zeroLed(scope.shumoku))});
        break;
    case NameTable::Zairyo:
    case NameTable::Tekiyo:
        c.execute(QStringLiteral("DELETE FROM %1 WHERE 分類1 = ? AND 分類2 = ?").arg(table),
                  {Value(zeroLed(scope.shumoku)), Value(zeroLed(scope.kamoku))});
        break;
    default: c.execute(QStringLiteral("DELETE FROM %1").arg(table)); break;
    }
    if (!values.empty())
        c.bulkInsert(table,
                     {QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"), QStringLiteral("分類3"),
                      QStringLiteral("分類名称")},
                     values);
    c.commitTrans();
    guard.done = true;
    return {true, 0};
}

QString tableTitle(NameTable t)
{
    static const char16_t* const titles[] = {u"種目名", u"部分名", u"科目名", u"部位名", u"集計名", u"ﾀｲﾌﾟ名",
                                             u"部屋名", u"材料名", u"摘要名", u"場所名", u"内外名", u"区分名"};
    return QString::fromUtf16(titles[meisho::tableNumber(t) - 1]);
}

QString buttonCaption(NameTable t)
{
    static const char16_t* const captions[] = {u"種目", u"部分", u"科目", u"部位", u"集計", u"タイプ",
                                               u"部屋", u"材料", u"規格", u"場所", u"内外", u"区分"};
    return QString::fromUtf16(captions[meisho::tableNumber(t) - 1]);
}

} // namespace name_master_data
