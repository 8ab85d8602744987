/*
 * Compares the tables, columns and primary keys expected of five databases with either schema data
 * or an open database. build() gathers the expectations once through the chained calls of Facts,
 * and factsOf picks the entry of one database by its folded name. Both forms of contradictions
 * wrap their source in a Reader of two lookups, so a single check() holds the rules for both. The
 * result is a list of texts, empty when nothing contradicts.
 */
#include "app/schema_facts.h"

#include "app/schema/builder.h"
#include "app/schema/databases.h"
#include "platform/textfold.h"

#include <functional>

namespace schema_facts {

using platform::db::ColumnInfo;
using platform::db::DatabaseDef;
using platform::db::IndexDef;

namespace {

// Both sides are folded, so two spellings with the same fold count as one name. The column list of
// a complete table is the exception: check compares it letter by letter.
bool same(const QString& a, const QString& b)
{
    return platform::textfold::identifierFold(a) == platform::textfold::identifierFold(b);
}

// Collects the facts of one database.
class Facts {
public:
    explicit Facts(const char16_t* database) { f_.database = QString::fromUtf16(database); }

    // Crosses every table with every column, all of one type and width: the two tables 増減式 and
    // 増減式新 with three columns each give six facts. The last argument here is the least-width mark;
    // in col the same position holds the nullability.
    Facts& cols(std::initializer_list<const char16_t*> tables, std::initializer_list<const char16_t*> columns,
                SqlType type, int size = 0, bool atLeast = false)
    {
        for (const char16_t* t : tables)
            for (const char16_t* c : columns)
                f_.columns.push_back({QString::fromUtf16(t), QString::fromUtf16(c), type, size, atLeast, std::nullopt});
        return *this;
    }
    // Both ends count: 1 to 5 gives five facts, each column name built from the stem and its
    // number.
    Facts& numbered(const char16_t* table, const char16_t* stem, int from, int to, SqlType type, int size)
    {
        for (int n = from; n <= to; ++n)
            f_.columns.push_back({QString::fromUtf16(table), schema::numbered(QStringView(stem), n), type, size, false,
                                  std::nullopt});
        return *this;
    }
    // The one way to state nullability. Left out, it stays unset and check passes over it; `false`
    // demands NOT NULL. The width given here is an exact one.
    Facts& col(const char16_t* table, const char16_t* column, SqlType type, int size = 0,
               std::optional<bool> nullable = std::nullopt)
    {
        f_.columns.push_back({QString::fromUtf16(table), QString::fromUtf16(column), type, size, false, nullable});
        return *this;
    }
    // A null name is kept as an empty string, which check takes as any name. The columns must come
    // in key order, because they are compared place by place.
    Facts& key(const char16_t* table, const char16_t* name, std::initializer_list<const char16_t*> columns)
    {
        KeyFact k{QString::fromUtf16(table), name ? QString::fromUtf16(name) : QString(), {}};
        for (const char16_t* c : columns)
            k.columns << QString::fromUtf16(c);
        f_.keys.push_back(std::move(k));
        return *this;
    }
    // Works only if the facts of the table name each of its columns in table order, as check
    // builds the wanted list from them.
    Facts& complete(const char16_t* table)
    {
        f_.completeTables << QString::fromUtf16(table);
        return *this;
    }
    // Moves the collected facts out, so it has to be the last call of a chain.
    DatabaseFacts done() { return std::move(f_); }

private:
    DatabaseFacts f_;
};

std::vector<DatabaseFacts> build()
{
    using T = SqlType;
    std::vector<DatabaseFacts> r;

    Facts work(schema::kWorkFileTemplate);
    work.numbered(u"O_共通概要A11", u"タイトル", 1, 5, T::VarChar, 20)
        .numbered(u"O_共通概要A11", u"コメント", 1, 5, T::VarChar, 80)
        .col(u"O_共通概要A11", u"工事名称", T::VarChar, 80);
    // One list of tables for three calls below; it stays valid because the array behind it lives
    // as long as `rooms`.
    const auto rooms = {u"O_仕上拾Ｄ１", u"O_仕上拾Ｄ１Backup", u"O_仕上拾Ｄ１BK"};
    work.cols(rooms, {u"備考"}, T::VarChar, 50)
        .cols(rooms, {u"編集者"}, T::VarChar, 20)
        .cols(rooms,
              {u"左上X", u"左上Y", u"左上Z", u"左下X", u"左下Y", u"左下Z", u"右上X", u"右上Y", u"右上Z", u"右下X",
               u"右下Y", u"右下Z", u"上中X", u"上中Y", u"下中X", u"下中Y", u"左中X", u"左中Y", u"右中X", u"右中Y",
               u"左上形状", u"左下形状", u"右上形状", u"右下形状", u"上中形状", u"下中形状", u"左中形状", u"右中形状",
               u"壁巾木影響無"},
              T::Money)
        .col(u"O_仕上拾Ｄ９", u"増減式", T::Text)
        .cols({u"O_仕上拾Ｄ９", u"O_仕上拾Ｄ９Backup", u"仕上計算書", u"O_仕上ﾘｽﾄB1", u"P_仕上ﾘｽﾄB1", u"S_仕上ﾘｽﾄ"},
              {u"集計先部位ｺｰﾄﾞ"}, T::VarChar, 3)
        .cols({u"増減式", u"増減式新"}, {u"増減式", u"増減式2", u"増減式計算"}, T::Text)
        .col(u"仕上計算書", u"計算式", T::Text)
        .cols({u"オプションＶ２"}, {u"建具記号変換", u"形状表示"}, T::TinyInt)
        // The fittings' backups stay in the project; the work file has none.
        .col(u"O_建具拾２", u"附属個所", T::VarChar, 5)
        .cols({u"O_建具拾C1", u"C_建具廻"}, {u"個所"}, T::VarChar, 5)
        .cols({u"印刷情報"}, {u"部位別集計表比較物件", u"科目別集計表比較物件", u"階別科目別集計表比較物件"}, T::VarChar, 80)
        .col(u"部位別資料", u"工事名称", T::VarChar, 80)
        .cols({u"ﾌﾟﾙｰﾌｴﾗｰ"}, {u"内容"}, T::VarChar, 80, true)
        .col(u"ﾒﾓﾘ式物件", u"キー１", T::Int, 0, false)
        .col(u"ﾒﾓﾘ式物件", u"コード", T::Int, 0, false)
        .col(u"ﾒﾓﾘ式物件", u"記号", T::VarChar, 2)
        .col(u"ﾒﾓﾘ式物件", u"計算式", T::VarChar, 54)
        .col(u"ﾒﾓﾘ式物件", u"計", T::Money)
        .col(u"ﾒﾓﾘ式物件", u"コメント", T::VarChar, 60)
        // The memory formulas of the type rooms are kept apart by the type kind.
        .key(u"ﾒﾓﾘ式物件", u"PK_ﾒﾓﾘ式物件", {u"タイプ区分", u"キー１", u"コード"});
    r.push_back(work.done());

    r.push_back(Facts(schema::kBasicInfoDatabase)
                    .col(u"ﾒﾓﾘ式マスター", u"コード", T::Int, 0, false)
                    .col(u"ﾒﾓﾘ式マスター", u"記号", T::VarChar, 2)
                    .col(u"ﾒﾓﾘ式マスター", u"計算式", T::VarChar, 54)
                    .col(u"ﾒﾓﾘ式マスター", u"コメント", T::VarChar, 60)
                    .key(u"ﾒﾓﾘ式マスター", nullptr, {u"コード"})
                    .cols({u"オプションＶ２"}, {u"建具記号変換", u"形状表示"}, T::TinyInt)
                    .col(u"排他制御", u"工事名称", T::VarChar, 84)
                    .done());
    // The master's places go into the fitting items' places (five wide).
    r.push_back(Facts(schema::kElevationMaster).cols({u"姿図ﾏｽﾀｰ"}, {u"附属個所"}, T::VarChar, 3, true).done());
    r.push_back(Facts(schema::kFinishListFileTemplate).col(u"O_仕上ﾘｽﾄB1", u"集計先部位ｺｰﾄﾞ", T::VarChar, 3).done());
    // As this table is marked complete, the order of these calls is itself checked: a new column
    // needs its fact at its place in the table. The last argument is the nullability, so the two
    // names may be Null and the codes may not.
    r.push_back(Facts(schema::kCodeConversion)
                    .col(u"工種コード", u"システム区分", T::VarChar, 2, false)
                    .col(u"工種コード", u"変換パターン", T::VarChar, 1, false)
                    .col(u"工種コード", u"工種コード", T::VarChar, 7, false)
                    .col(u"工種コード", u"工種名称", T::VarChar, 32, true)
                    .col(u"工種コード", u"細目コード", T::VarChar, 7, false)
                    .col(u"工種コード", u"細目名称", T::VarChar, 32, true)
                    .col(u"工種コード", u"TEV種目コード", T::VarChar, 2, false)
                    .col(u"工種コード", u"TEV科目コード", T::VarChar, 3, false)
                    .col(u"工種コード", u"TEV集計コード", T::VarChar, 3, false)
                    .complete(u"工種コード")
                    .key(u"工種コード", u"PK_工種", {u"システム区分", u"変換パターン", u"工種コード", u"細目コード"})
                    .done());
    return r;
}

// What the checks read of a database: a table's columns and its key.
struct Reader {
    // nullopt means that the table does not exist.
    std::function<std::optional<std::vector<ColumnInfo>>(const QString&)> columns;
    // nullopt for a missing table as well as for a table without a primary key.
    std::function<std::optional<IndexDef>(const QString&)> key;
};

QString typeText(SqlType t, int size) { return platform::db::sqlTypeName(t, size); }

// A missing table or column gives one text and ends the work on that fact; a column that exists
// can give two, one for type or width and one for nullability.
QStringList check(const Reader& read, const DatabaseFacts& f)
{
    QStringList out;
    for (const ColumnFact& fact : f.columns) {
        const QString where = fact.table + QLatin1Char('.') + fact.column;
        const auto cols = read.columns(fact.table);
        if (!cols) {
            out << QStringLiteral("%1: テーブルがありません").arg(where);
            continue;
        }
        // Points into `cols`, so it must not be used beyond this pass of the loop.
        const ColumnInfo* found = nullptr;
        for (const ColumnInfo& c : *cols)
            if (same(c.name, fact.column))
                found = &c;
        if (!found) {
            out << QStringLiteral("%1: 列がありません").arg(where);
            continue;
        }
        // With a least width of 3, a column of width 5 passes and one of width 2 does not. The
        // width is compared for the other types too, so their facts, written with 0, need a
        // reported size of 0.
        const bool sizeOk = fact.atLeast ? found->size >= fact.size : found->size == fact.size;
        if (found->type != fact.type || !sizeOk)
            out << QStringLiteral("%1: %2%3 のはずが %4").arg(where, fact.atLeast ? QStringLiteral("少なくとも ") : QString(),
                                                              typeText(fact.type, fact.size), typeText(found->type, found->size));
        if (fact.nullable && found->nullable != *fact.nullable)
            out << QStringLiteral("%1: %2 のはず").arg(where, *fact.nullable ? QStringLiteral("NULL 可") : QStringLiteral("NOT NULL"));
    }
    for (const QString& table : f.completeTables) {
        const auto cols = read.columns(table);
        // For a missing table `have` stays empty, and the comparison below reports it with an
        // empty list.
        QStringList have, want;
        if (cols)
            for (const ColumnInfo& c : *cols)
                have << c.name;
        for (const ColumnFact& fact : f.columns)
            if (same(fact.table, table))
                want << fact.column;
        if (have != want)
            out << QStringLiteral("%1: 列は %2 のはずが %3").arg(table, want.join(QLatin1Char(',')), have.join(QLatin1Char(',')));
    }
    for (const KeyFact& k : f.keys) {
        const auto key = read.key(k.table);
        // The order of the tests matters: the key is looked into only if there is one, and the
        // equal column counts let the loop below index both lists.
        bool ok = key && (k.name.isEmpty() || same(key->name, k.name)) && key->columns.size() == k.columns.size();
        for (qsizetype i = 0; ok && i < k.columns.size(); ++i)
            ok = same(key->columns[i], k.columns[i]);
        if (!ok)
            out << QStringLiteral("%1: 主キー %2 (%3) がありません").arg(k.table, k.name, k.columns.join(QLatin1Char(',')));
    }
    return out;
}

} // namespace

const std::vector<DatabaseFacts>& facts()
{
    // Built at the first call and never changed, so the pointers that factsOf returns stay valid
    // until the program ends.
    static const std::vector<DatabaseFacts> all = build();
    return all;
}

const DatabaseFacts* factsOf(QStringView database)
{
    for (const DatabaseFacts& f : facts())
        if (same(f.database, database.toString()))
            return &f;
    return nullptr;
}

// Turns the column definitions into the form a catalogue reading gives, so check need not know its
// source. The lookups refer to `def`, which is enough because check finishes before the return.
QStringList contradictions(const DatabaseDef& def, const DatabaseFacts& f)
{
    Reader r;
    r.columns = [&](const QString& name) -> std::optional<std::vector<ColumnInfo>> {
        const auto* t = def.table(name);
        if (!t)
            return std::nullopt;
        std::vector<ColumnInfo> cols;
        for (const auto& c : t->columns)
            cols.push_back({c.name, c.type, c.size, c.precision, c.scale, c.nullable, t->name});
        return cols;
    };
    r.key = [&](const QString& name) -> std::optional<IndexDef> {
        const auto* t = def.table(name);
        return t ? t->primaryKey : std::nullopt;
    };
    return check(r, f);
}

QStringList contradictions(platform::db::Connection& c, const DatabaseFacts& f)
{
    Reader r;
    // Existence is asked first, so that a missing table becomes nullopt and is reported as such by
    // check.
    r.columns = [&](const QString& name) -> std::optional<std::vector<ColumnInfo>> {
        if (!c.tableExists(name))
            return std::nullopt;
        return c.tableColumns(name);
    };
    r.key = [&](const QString& name) -> std::optional<IndexDef> {
        // The driver is asked with the name as the database stores it, which can differ in
        // spelling from the name in the fact.
        const auto stored = c.storedTableName(name);
        return stored ? c.driver().primaryKey(*stored) : std::nullopt;
    };
    return check(r, f);
}

} // namespace schema_facts
