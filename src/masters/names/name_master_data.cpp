#include "masters/names/name_master_data.h"

#include "app/name_kinds.h"
#include "app/schema/master_tables.h"
#include "platform/db/key_chunks.h"
#include "platform/error.h"
#include "platform/textfold.h"

#include <QHash>
#include <algorithm>
#include <utility>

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

// The rows a save replaces: every stored row of the scope's table, of its
// 種目 for 科目, of its 種目 and 科目 for 材料 and 摘要.
struct ScopeRows {
    QString where; // empty: the whole table
    Params params;
};

ScopeRows scopeRows(const Scope& s)
{
    switch (s.table) {
    case NameTable::Kamoku: return {QStringLiteral(" WHERE 分類1 = ?"), {Value(zeroLed(s.shumoku))}};
    case NameTable::Zairyo:
    case NameTable::Tekiyo:
        return {QStringLiteral(" WHERE 分類1 = ? AND 分類2 = ?"), {Value(zeroLed(s.shumoku)), Value(zeroLed(s.kamoku))}};
    default: return {};
    }
}

// The columns a save writes: the four that key a row, then the name.
const QStringList& savedColumns()
{
    static const QStringList c{QStringLiteral("ｺｰﾄﾞ分類"), QStringLiteral("分類1"), QStringLiteral("分類2"),
                               QStringLiteral("分類3"), QStringLiteral("分類名称")};
    return c;
}

// A row's key as its four stored texts (views of texts held elsewhere),
// compared exactly.
struct Key {
    QStringView codeClass, bunrui1, bunrui2, bunrui3;
    bool operator==(const Key&) const = default;
};
size_t qHash(const Key& k, size_t seed = 0)
{
    return qHashMulti(seed, k.codeClass, k.bunrui1, k.bunrui2, k.bunrui3);
}

// The grid's rows as the insert takes them, and each one's place by its key.
struct GridRows {
    std::vector<std::vector<Value>> values;
    QHash<Key, size_t> byKey;
};

// What a save changes in the stored rows of its scope, so that the table
// ends as a delete of the scope and an insert of the grid's rows leave it.
struct Changes {
    std::vector<Value> deleted;              // identities of the stored rows that do not stay
    std::vector<Value> renamed;              // identities of the stored rows that take the grid's name
    std::vector<Value> names;                // the name each of them takes
    std::vector<std::vector<Value>> added;   // the grid's rows no stored row stays for
    size_t kept = 0;                         // stored rows that stay as they are
};

// Compares the stored rows of the scope with the grid's rows (the values the
// insert takes) on their exact stored texts: the database's collation holds
// texts equal that differ in case, width or trailing blanks, and the insert
// would store the grid's own text. A row stays only where every column is
// what the insert would store (the columns it does not write hold their
// defaults); a row that differs in its name alone takes the grid's name, any
// other stored row is deleted and its grid row inserted. No answer (the save
// rewrites the scope) for a table with a column the master schema does not
// know. The rows' identities hold while the transaction does, unless another
// writer moves a row.
std::optional<Changes> changesOf(Connection& c, const Scope& scope, const QString& table, const GridRows& grid)
{
    const std::vector<std::vector<Value>>& values = grid.values;
    const ScopeRows sr = scopeRows(scope);
    auto rs = c.query(QStringLiteral("SELECT %1, * FROM %2").arg(c.rowIdColumn(), table) + sr.where, sr.params);
    Changes out;
    if (rs->eof()) {
        out.added = values;
        return out;
    }
    const platform::db::TableDef def = schema::nameTable(meisho::tableNumber(scope.table));
    int fields[5] = {-1, -1, -1, -1, -1}; // the four keys and the name
    std::vector<std::pair<int, Value>> others; // field, the value an insert gives it
    for (int f = 1; f < rs->fieldCount(); ++f) {
        const QString name = platform::textfold::identifierFold(rs->field(f).name);
        const auto col = std::find_if(def.columns.begin(), def.columns.end(), [&](const platform::db::ColumnDef& d) {
            return platform::textfold::identifierFold(d.name) == name;
        });
        if (col == def.columns.end())
            return std::nullopt;
        const qsizetype k = savedColumns().indexOf(col->name);
        if (k >= 0)
            fields[k] = f;
        else
            others.push_back({f, col->defaultValue.value_or(Value::null())});
    }
    if (std::find(std::begin(fields), std::end(fields), -1) != std::end(fields))
        return std::nullopt;
    std::vector<char> stays(values.size(), 0);
    for (; !rs->eof(); rs->moveNext()) {
        Value v[5];
        for (int k = 0; k < 5; ++k)
            v[k] = rs->value(fields[k]);
        bool texts = true;
        for (int k = 0; k < 4; ++k)
            texts = texts && v[k].isText();
        const auto g = texts ? grid.byKey.constFind(Key{v[0].asText(), v[1].asText(), v[2].asText(), v[3].asText()})
                             : grid.byKey.cend();
        bool defaults = g != grid.byKey.cend();
        for (const auto& [f, d] : others)
            defaults = defaults && rs->value(f) == d;
        if (!defaults) {
            out.deleted.push_back(rs->value(0));
            continue;
        }
        stays[*g] = 1;
        const Value& name = values[*g][4];
        if (v[4].isText() && v[4].asText() == name.asText()) {
            ++out.kept;
            continue;
        }
        out.renamed.push_back(rs->value(0));
        out.names.push_back(name);
    }
    for (size_t i = 0; i < values.size(); ++i)
        if (!stays[i])
            out.added.push_back(values[i]);
    return out;
}

// Deletes the rows by their identities read in this transaction, many a
// statement; false when a statement found fewer rows than it was given
// (another writer moved one), the rest then left.
bool deleteRows(Connection& c, const QString& table, const std::vector<Value>& ids)
{
    constexpr size_t kRowsAStatement = 256;
    const QString head = QStringLiteral("DELETE FROM %1 WHERE ").arg(table);
    for (const auto& k : platform::db::keyChunks(ids, c.rowIdColumn(), kRowsAStatement))
        if (c.execute(head + k.condition, k.params) != qint64(k.to - k.from))
            return false;
    return true;
}

// Gives the rows (identities read in this transaction) their new names,
// many a statement; false as deleteRows.
bool renameRows(Connection& c, const QString& table, const std::vector<Value>& ids, const std::vector<Value>& names)
{
    constexpr size_t kRowsAStatement = 128;
    const QString id = c.rowIdColumn();
    for (const auto& k : platform::db::keyChunks(ids, id, kRowsAStatement)) {
        const size_t n = k.to - k.from;
        Params p;
        p.reserve(3 * n);
        for (size_t i = k.from; i < k.to; ++i)
            p.insert(p.end(), {ids[i], names[i]});
        p.insert(p.end(), k.params.begin(), k.params.end());
        const QString sql = QStringLiteral("UPDATE %1 SET 分類名称 = CASE %2%3 END WHERE ")
                                .arg(table, id, QStringLiteral(" WHEN ? THEN ?").repeated(qsizetype(n)))
                            + k.condition;
        if (c.execute(sql, p) != qint64(n))
            return false;
    }
    return true;
}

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
    const QString shumoku = zeroLed(scope.shumoku), kamoku = zeroLed(scope.kamoku);
    // The rows as stored; a repeated key names its row before anything is
    // written. The keys view the texts of `values`, which stay in place.
    GridRows grid;
    std::vector<std::vector<Value>>& values = grid.values;
    values.reserve(rows.size());
    grid.byKey.reserve(qsizetype(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (r.code.trimmed().isEmpty())
            continue;
        const auto codes = meisho::rowCodes(scope.table, r.code, shumoku, kamoku);
        if (!codes)
            return {false, 0, int(i) + 1};
        QString name = r.name;
        while (name.endsWith(QLatin1Char(' ')))
            name.chop(1);
        if (name.isEmpty())
            name = QStringLiteral(" ");
        const auto& v = values.emplace_back(std::vector<Value>{Value(codeClass), Value(codes->bunrui1),
                                                                Value(codes->bunrui2), Value(codes->bunrui3), Value(name)});
        const Key key{v[0].asText(), v[1].asText(), v[2].asText(), v[3].asText()};
        if (grid.byKey.contains(key))
            return {false, int(i) + 1};
        grid.byKey.insert(key, values.size() - 1);
    }

    c.beginWriteTrans();
    Rollback guard{c};
    for (const Cascade& k : cascades)
        if (!run(c, k))
            return {false, 0};
    // Only what differs is written: a save of a few edited rows of a large
    // grid writes those rows alone. Where no stored row stays, or a row is
    // no longer where it was read, the scope is deleted and the grid's rows
    // inserted.
    const std::optional<Changes> ch = changesOf(c, scope, table, grid);
    if (ch && ch->kept + ch->renamed.size() > 0 && deleteRows(c, table, ch->deleted) &&
        renameRows(c, table, ch->renamed, ch->names)) {
        if (!ch->added.empty())
            c.bulkInsert(table, savedColumns(), ch->added);
    } else {
        const ScopeRows sr = scopeRows(scope);
        c.execute(QStringLiteral("DELETE FROM %1").arg(table) + sr.where, sr.params);
        if (!values.empty())
            c.bulkInsert(table, savedColumns(), values);
    }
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
