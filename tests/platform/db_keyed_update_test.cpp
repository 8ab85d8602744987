// The keyed update of many rows (one statement each for a few, one joined
// update through a work table for many, or, when the caller asks for it on
// SQLite, a prepared statement each for any number) and the write
// transaction that waits for another writer.
#include "db_fixture.h"
#include "platform/db/keyed_arrays.h"
#include "platform/db/keyed_update.h"
#include "support/dbtest.h"

#include <chrono>
#include <future>
#include <thread>

namespace db_keyed_update_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbKeyedUpdate : public testsupport::DbTest {};

// 明細(区分 varchar(2), 番号 int, 名称 varchar(20), 順 int), no key: rows
// may share 区分 and 番号.
TableDef lineTable()
{
    TableDef t;
    t.name = QStringLiteral("明細");
    t.columns = {col(QStringLiteral("区分"), SqlType::VarChar, 2), col(QStringLiteral("番号"), SqlType::Int),
                 col(QStringLiteral("名称"), SqlType::VarChar, 20), col(QStringLiteral("順"), SqlType::Int)};
    return t;
}

// The same update by the joined path and by a statement a row.
KeyedUpdate byStatements(KeyedUpdate u, bool statements)
{
    u.statementsOnSqlite = statements;
    return u;
}

QStringList rowsOf(Connection& c, const QString& sql)
{
    QStringList out;
    for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
        QStringList r;
        for (int i = 0; i < rs->fieldCount(); ++i)
            r << (rs->value(i).isNull() ? QStringLiteral("<null>") : rs->value(i).toDisplayText());
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

TEST_P(DbKeyedUpdate, FewAndManyRowsAreWrittenByTheirKeysAsOneStatementEachWould)
{
    for (const bool statements : {false, true})
    for (const int count : {10, 300}) {
        SCOPED_TRACE(std::to_string(count) + (statements ? " rows by statements" : " rows joined"));
        auto c = newDatabase(QStringLiteral("keyed%1%2").arg(count).arg(int(statements)));
        fillItems(*c, count + 5);
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({i, QStringLiteral("新%1").arg(i), i * 2.5});
        // A row given twice: the later one holds, as its later statement would.
        rows.push_back({1, QStringLiteral("後"), 9.0});
        c->beginWriteTrans();
        EXPECT_EQ(updateByKeys(*c,
                               byStatements({QStringLiteral("品目"), {QStringLiteral("ID")}, {QStringLiteral("名称"), QStringLiteral("数量")}},
                                            statements),
                               rows),
                  count + 1);
        c->commitTrans();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("後")));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 数量 FROM 品目 WHERE ID = 1")).toDouble(), 9.0);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = ?"), {count}), Value(QStringLiteral("新%1").arg(count)));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE 名称 LIKE '新%'")).toInt(), count - 1);
        // The rows beyond those given keep their values.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = ?"), {count + 1}),
                  Value(QStringLiteral("品目%1").arg(count + 1)));
        EXPECT_FALSE(c->tableExists(QStringLiteral("WK_キー更新")));
    }
}

// A few rows joined at the caller's ask (`joinedFrom`), round after round
// with the columns and values changing, store what a statement a row
// stores in a second database: the same texts come again after others
// (a server keeps such an update prepared, more kinds than it keeps), and
// a round's rows differ or agree in each column.
TEST_P(DbKeyedUpdate, FewRowsJoinedRoundAfterRoundStoreWhatAStatementARowStores)
{
    auto joined = newDatabase(QStringLiteral("fewjoined"));
    auto single = newDatabase(QStringLiteral("fewsingle"));
    fillItems(*joined, 12);
    fillItems(*single, 12);
    const QStringList names{QStringLiteral("コード"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("金額")};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Columns 1 to 15 as bits; from round 15 on the rows' values differ.
        const int set = round % 15 + 1;
        const bool apart = round >= 15 && round % 2 == 0;
        KeyedUpdate u{QStringLiteral("品目"), {QStringLiteral("ID")}, {}};
        for (int c = 0; c < 4; ++c)
            if (set & (1 << c))
                u.columns << names[c];
        std::vector<std::vector<Value>> rows;
        for (int id = 1 + round % 3; id <= 10; id += 2) {
            const int n = apart ? id + round : round;
            std::vector<Value> r{id};
            for (int c = 0; c < 4; ++c) {
                if (!(set & (1 << c)))
                    continue;
                if (c == 0)
                    r.push_back(QStringLiteral("K%1").arg(n));
                else if (c == 1)
                    r.push_back(QStringLiteral("名%1 ").arg(n));
                else if (c == 2)
                    r.push_back(n * 0.25);
                else
                    r.push_back(Currency::fromScaled(n * 12345LL));
            }
            rows.push_back(r);
        }
        KeyedUpdate few = u;
        few.joinedFrom = 2;
        u.joinedFrom = rows.size() + 1; // (a statement a row on every backend)
        for (auto* c : {joined.get(), single.get()}) {
            c->beginWriteTrans();
            updateByKeys(*c, c == joined.get() ? few : u, rows);
            c->commitTrans();
        }
        ASSERT_EQ(rowsOf(*joined, QStringLiteral("SELECT * FROM 品目 ORDER BY ID")),
                  rowsOf(*single, QStringLiteral("SELECT * FROM 品目 ORDER BY ID")));
    }
    EXPECT_EQ(rowsOf(*joined, QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 12")), QStringList{QStringLiteral("品目12")});
}

TEST_P(DbKeyedUpdate, SharedKeysAreToldApartByTheirOldValuesAndNullKeysAreFound)
{
    for (const bool statements : {false, true}) {
        SCOPED_TRACE(statements ? "by statements" : "joined");
        auto c = newDatabase(QStringLiteral("shared%1").arg(int(statements)));
        c->createTable(lineTable());
        std::vector<std::vector<Value>> stored, rows;
        for (int i = 0; i < 100; ++i) {
            // Two rows for every key, the second told apart by its name.
            stored.push_back({QStringLiteral("A"), i, QStringLiteral("あ%1").arg(i), 0});
            stored.push_back({QStringLiteral("A"), i, QStringLiteral("い%1").arg(i), 0});
            rows.push_back({QStringLiteral("A"), i, QStringLiteral("う%1").arg(i), QStringLiteral("い%1").arg(i)});
        }
        stored.push_back({Value::null(), 7, QStringLiteral("無"), 0});
        rows.push_back({Value::null(), 7, QStringLiteral("有"), QStringLiteral("無")});
        const QStringList cols{QStringLiteral("区分"), QStringLiteral("番号"), QStringLiteral("名称"), QStringLiteral("順")};
        c->bulkInsert(QStringLiteral("明細"), cols, stored);
        // Outside a transaction the update takes one of its own.
        updateByKeys(*c,
                     byStatements({QStringLiteral("明細"), {QStringLiteral("区分"), QStringLiteral("番号")}, {QStringLiteral("名称")}, {QStringLiteral("名称")}},
                                  statements),
                     rows);
        EXPECT_FALSE(c->inTransaction());
        QStringList found = rowsOf(*c, QStringLiteral("SELECT 区分, 番号, 名称 FROM 明細 WHERE 番号 IN (0, 7)"));
        found.sort();
        EXPECT_EQ(found, (QStringList{QStringLiteral("<null>|7|有"), QStringLiteral("A|0|あ0"), QStringLiteral("A|0|う0"),
                                      QStringLiteral("A|7|あ7"), QStringLiteral("A|7|う7")}));
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 明細 WHERE 名称 LIKE 'う%'")).toInt(), 100);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 明細 WHERE 名称 LIKE 'あ%'")).toInt(), 100);
    }
}

// Codes stored with trailing blanks are found by the same codes without
// them, one statement each or joined, as a comparison of the layer finds them.
TEST_P(DbKeyedUpdate, TextKeysAreFoundWithoutTheirTrailingBlanksOneByOneOrJoined)
{
    for (const bool statements : {false, true})
    for (const int count : {10, 100}) {
        SCOPED_TRACE(std::to_string(count) + (statements ? " rows by statements" : " rows joined"));
        auto c = newDatabase(QStringLiteral("blanks%1%2").arg(count).arg(int(statements)));
        c->createTable(lineTable());
        std::vector<std::vector<Value>> stored, rows;
        for (int i = 0; i < count; ++i) {
            stored.push_back({QStringLiteral("A "), i, QStringLiteral("あ%1").arg(i), 0});
            stored.push_back({QStringLiteral("B"), i, QStringLiteral("い%1").arg(i), 0});
            rows.push_back({QStringLiteral("A"), i, i + 1});
        }
        c->bulkInsert(QStringLiteral("明細"), {QStringLiteral("区分"), QStringLiteral("番号"), QStringLiteral("名称"), QStringLiteral("順")},
                      stored);
        updateByKeys(*c, byStatements({QStringLiteral("明細"), {QStringLiteral("区分"), QStringLiteral("番号")}, {QStringLiteral("順")}}, statements),
                     rows);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 明細 WHERE 順 = 番号 + 1 AND 名称 LIKE 'あ%'")).toInt(), count)
            << rowsOf(*c, QStringLiteral("SELECT 区分, 番号, 順 FROM 明細 WHERE 名称 LIKE 'あ%' AND 順 <> 番号 + 1")).join(u' ').toStdString();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 明細 WHERE 順 = 0")).toInt(), count) << "the B rows kept";
    }
}

TEST_P(DbKeyedUpdate, AFailingUpdateLeavesTheCallersTransactionToRollBack)
{
    for (const bool statements : {false, true}) {
        SCOPED_TRACE(statements ? "by statements" : "joined");
        auto c = newDatabase(QStringLiteral("failing%1").arg(int(statements)));
        fillItems(*c, 100);
        std::vector<std::vector<Value>> rows;
        for (int i = 1; i <= 100; ++i)
            rows.push_back({i, i < 50 ? QStringLiteral("新%1").arg(i) : QStringLiteral("名称が二十文字を超えて長すぎる行%1").arg(i)});
        c->beginWriteTrans();
        c->execute(QStringLiteral("DELETE FROM 品目 WHERE ID = 100"));
        EXPECT_NE(errorNumberOf([&] {
                      updateByKeys(*c, byStatements({QStringLiteral("品目"), {QStringLiteral("ID")}, {QStringLiteral("名称")}}, statements),
                                   rows);
                  }),
                  0);
        c->rollbackTrans();
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 100);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("品目1")));
        EXPECT_FALSE(c->tableExists(QStringLiteral("WK_キー更新")));
    }
    auto c = newDatabase();
    // A row of the wrong width is refused before anything is written.
    EXPECT_EQ(errorNumberOf([&] { updateByKeys(*c, {QStringLiteral("品目"), {QStringLiteral("ID")}, {QStringLiteral("名称")}}, {{1}}); }),
              err::OperationNotAllowed);
}

TEST_P(DbKeyedUpdate, AWriteTransactionThatReadsFirstWaitsForAnotherWriter)
{
    auto a = newDatabase();
    fillItems(*a, 1);
    auto b = connect();
    b->setCommandTimeout(10);
    std::promise<void> started;
    std::thread writer([&] {
        a->beginWriteTrans();
        a->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("先")});
        started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        a->commitTrans();
    });
    started.get_future().wait();
    // It reads, then writes: the write waits for the other writer instead
    // of failing at once.
    long failure = 0;
    try {
        b->beginWriteTrans();
        const QString before = b->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")).toText();
        b->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {before + QStringLiteral("後")});
        b->commitTrans();
    } catch (const Error& e) {
        failure = e.number();
    }
    writer.join();
    EXPECT_EQ(failure, 0);
    // SQLite: the write lock at the start, so it read after the other
    // writer's commit. A server locks the row at the write and reads the
    // committed state before it.
    EXPECT_EQ(a->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")),
              Value(backend() == Backend::Sqlite ? QStringLiteral("先後") : QStringLiteral("品目1後")));
    // A writer that holds on past the command time-out: the busy time-out.
    b->setCommandTimeout(1);
    a->beginWriteTrans();
    a->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("長")});
    EXPECT_EQ(errorNumberOf([&] {
                  b->beginWriteTrans();
                  b->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = 1"), {QStringLiteral("待")});
              }),
              err::Timeout);
    b->rollbackTrans();
    a->commitTrans();
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT 名称 FROM 品目 WHERE ID = 1")), Value(QStringLiteral("長")));
}

// Group 1's rows written all at once and group 2's a statement a row (up to
// the first refusal), in one transaction: the error of each way (0: none).
std::pair<long, long> writeBothWays(Connection& c, const KeyedUpdate& u, const std::vector<std::vector<Value>>& group1,
                                    const std::vector<std::vector<Value>>& group2)
{
    c.beginWriteTrans();
    const long at = errorNumberOf([&] { updateByKeys(c, u, group1); });
    long each = 0;
    for (const auto& r : group2)
        if (!each)
            each = errorNumberOf([&] { updateByKeys(c, u, {r}); });
    c.commitTrans();
    return {at, each};
}

// A table keyed by 番号 and 組 with a column of each kind: 名 varchar(10),
// 額 money, 率 float, 日 datetime, 小 tinyint, 旗 bit; then `more`.
TableDef kindsTable(const QString& name, const std::vector<ColumnDef>& more = {})
{
    TableDef t;
    t.name = name;
    t.columns = {col(QStringLiteral("番号"), SqlType::Int),         col(QStringLiteral("組"), SqlType::Int),
                 col(QStringLiteral("名"), SqlType::VarChar, 10),    col(QStringLiteral("額"), SqlType::Money),
                 col(QStringLiteral("率"), SqlType::Float),          col(QStringLiteral("日"), SqlType::DateTime),
                 col(QStringLiteral("小"), SqlType::TinyInt),        col(QStringLiteral("旗"), SqlType::Bit)};
    t.columns.insert(t.columns.end(), more.begin(), more.end());
    return t;
}

// Many rows written in one statement store exactly what a statement a row
// stores, for every kind of column and for texts that a list of values must
// carry unchanged (quotes, backslashes, braces, commas, the word NULL, empty
// texts, trailing blanks, full-width texts at the column's width, tabs and
// line ends) and Nulls; a text one byte too wide is refused alike.
TEST_P(DbKeyedUpdate, ManyRowsAtOnceStoreWhatAStatementARowStores)
{
    auto c = newDatabase();
    c->createTable(kindsTable(QStringLiteral("値表")));
    const QStringList texts{QStringLiteral("\""),         QStringLiteral("\\"),       QStringLiteral("{a,b}"),
                            QStringLiteral("NULL"),       QStringLiteral("''x'"),     QString(),
                            QStringLiteral("ab  "),       QStringLiteral("全角全角全"), QStringLiteral("ｶﾀｶﾅ ｶﾞ"),
                            QStringLiteral("a\"b\\c{d}"), QStringLiteral("\t\r\n"),    QStringLiteral(" ")};
    const KeyedUpdate u{QStringLiteral("値表"),
                        {QStringLiteral("番号"), QStringLiteral("組")},
                        {QStringLiteral("名"), QStringLiteral("額"), QStringLiteral("率"), QStringLiteral("日"), QStringLiteral("小"),
                         QStringLiteral("旗")}};
    const auto rowsFor = [&](int group, const QString& wide) {
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < 120; ++i) {
            const int k = i % int(texts.size());
            const bool null = i % 7 == 3;
            rows.push_back({i, group, i == 60 ? Value(wide) : null ? Value::null() : Value(texts[k]),
                            null ? Value::null() : Value(Currency::fromDouble(i * 1234.5678 - 50000)),
                            null ? Value::null() : Value(i * 0.1 + 1e-9),
                            null ? Value::null() : Value(QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, 5, 7, 250))),
                            null ? Value::null() : Value(255 - i), null ? Value::null() : Value(i % 2 == 0)});
        }
        return rows;
    };
    for (const QString& wide : {QStringLiteral("全角全角全"), QStringLiteral("全角全角全a")}) {
        SCOPED_TRACE(wide.toStdString());
        c->execute(QStringLiteral("DELETE FROM 値表"));
        std::vector<std::vector<Value>> stored;
        for (int group : {1, 2})
            for (int i = 0; i < 120; ++i)
                stored.push_back({i, group, QStringLiteral("旧"), Value::null(), Value::null(), Value::null(), 0, false});
        c->bulkInsert(QStringLiteral("値表"), {QStringLiteral("番号"), QStringLiteral("組"), QStringLiteral("名"), QStringLiteral("額"),
                                               QStringLiteral("率"), QStringLiteral("日"), QStringLiteral("小"), QStringLiteral("旗")},
                      stored);
        const auto [at, each] = writeBothWays(*c, u, rowsFor(1, wide), rowsFor(2, wide));
        EXPECT_EQ(at, each);
        const auto group = [&](int g) {
            return rowsOf(*c, QStringLiteral("SELECT 番号, 名, 額, 率, 日, 小, 旗 FROM 値表 WHERE 組 = %1 ORDER BY 番号").arg(g));
        };
        if (wide.endsWith(u'a')) { // 11 bytes
            EXPECT_EQ(at, err::DataOverflow);
            EXPECT_EQ(group(1).filter(QStringLiteral("|旧|")).size(), 120) << "group 1 kept whole";
        } else {
            EXPECT_EQ(at, 0);
            EXPECT_EQ(group(1), group(2));
            EXPECT_EQ(group(1).filter(QStringLiteral("|旧|")).size(), 0);
        }
    }
}

// Many rows at once where most already hold their new values: a row that
// differs only by the case of a letter, a trailing blank, the sign of a
// zero or the scale of a number is written, as a statement a row writes
// it, and the rows that hold their values stay as they are.
TEST_P(DbKeyedUpdate, ManyRowsDifferingOnlyInCaseBlanksOrSignAreWrittenAsAStatementARowWritesThem)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("差表");
    t.columns = {col(QStringLiteral("番号"), SqlType::Int), col(QStringLiteral("組"), SqlType::Int),
                 col(QStringLiteral("名"), SqlType::VarChar, 10), col(QStringLiteral("率"), SqlType::Float),
                 col(QStringLiteral("量"), SqlType::Decimal), col(QStringLiteral("小"), SqlType::SmallInt)};
    c->createTable(t);
    const QStringList all{QStringLiteral("番号"), QStringLiteral("組"), QStringLiteral("名"),
                          QStringLiteral("率"),   QStringLiteral("量"), QStringLiteral("小")};
    std::vector<std::vector<Value>> stored;
    for (int group : {1, 2})
        for (int i = 0; i < 100; ++i)
            stored.push_back({i, group, QStringLiteral("abc"), 0.0, QStringLiteral("1.5"), 7});
    c->bulkInsert(QStringLiteral("差表"), all, stored);
    const KeyedUpdate u{QStringLiteral("差表"),
                        {QStringLiteral("番号"), QStringLiteral("組")},
                        {QStringLiteral("名"), QStringLiteral("率"), QStringLiteral("量"), QStringLiteral("小")}};
    const auto rowsFor = [](int group) {
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < 100; ++i) {
            const int k = i % 6;
            rows.push_back({i, group,
                            k == 1   ? QStringLiteral("ABC")
                            : k == 2 ? QStringLiteral("abc ")
                            : k == 5 ? QStringLiteral("abd")
                                     : QStringLiteral("abc"),
                            k == 3 ? -0.0 : 0.0, k == 4 ? QStringLiteral("1.50") : QStringLiteral("1.5"), k == 5 ? 8 : 7});
        }
        return rows;
    };
    c->beginWriteTrans();
    updateByKeys(*c, u, rowsFor(1));
    for (const auto& r : rowsFor(2))
        updateByKeys(*c, u, {r});
    c->commitTrans();
    const auto group = [&](int g) {
        return rowsOf(*c, QStringLiteral("SELECT 番号, 名, 率, 量, 小 FROM 差表 WHERE 組 = %1 ORDER BY 番号").arg(g));
    };
    EXPECT_EQ(group(1), group(2));
    EXPECT_EQ(group(1).filter(QStringLiteral("|ABC|")).size(), 17);
    EXPECT_EQ(group(1).filter(QStringLiteral("|abc |")).size(), 17);
    EXPECT_EQ(group(1).filter(QStringLiteral("|abd|")).size(), 16);
}

// Many rows at once where a new value or an old one is the same in every
// row (a server takes such a column as one value): each kind of column and
// value (an empty text, trailing blanks, quotes and braces, the word NULL,
// full width at the width, Null, Empty, -0, a decimal rounded to its scale,
// the ends of a tinyint, both truths) stores what a statement a row stores;
// only the rows whose old value matches are written; a text one byte too
// wide is refused alike and leaves every row as it was.
TEST_P(DbKeyedUpdate, ManyRowsSharingAValueInAColumnStoreWhatAStatementARowStores)
{
    auto c = newDatabase();
    ColumnDef amount = col(QStringLiteral("量"), SqlType::Decimal);
    amount.precision = 10;
    amount.scale = 2;
    c->createTable(kindsTable(QStringLiteral("常表"), {amount, col(QStringLiteral("順"), SqlType::Int), col(QStringLiteral("印"), SqlType::VarChar, 4)}));
    const QStringList all{QStringLiteral("番号"), QStringLiteral("組"), QStringLiteral("名"), QStringLiteral("額"),
                          QStringLiteral("率"),   QStringLiteral("日"), QStringLiteral("小"), QStringLiteral("旗"),
                          QStringLiteral("量"),   QStringLiteral("順"), QStringLiteral("印")};
    // The new values of 名, 額, 率, 日, 小, 旗, 量, the same in every row.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7, 250));
    const std::vector<std::vector<Value>> cases{
        {QString(""), Value::null(), -0.0, when, 255, true, QStringLiteral("1.50")},
        {QStringLiteral("ab  "), Currency::fromDouble(-1234.5678), 1e-9, Value::null(), 0, false, Value::null()},
        {QStringLiteral("a\"b\\c{d}"), Value(), Value(), Value(), Value(), Value(), Value()},
        {QStringLiteral("NULL"), Currency::fromDouble(0), 0.1, when, 7, 1, 12.345},
        {QStringLiteral("全角全角全"), Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), QStringLiteral("-0.00")},
        {QStringLiteral("全角全角全a"), Currency::fromDouble(1), 1.0, when, 1, true, 1},
    };
    const KeyedUpdate u{QStringLiteral("常表"),
                        {QStringLiteral("番号"), QStringLiteral("組")},
                        {QStringLiteral("名"), QStringLiteral("額"), QStringLiteral("率"), QStringLiteral("日"), QStringLiteral("小"),
                         QStringLiteral("旗"), QStringLiteral("量"), QStringLiteral("順")},
                        {QStringLiteral("印")}};
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        c->execute(QStringLiteral("DELETE FROM 常表"));
        std::vector<std::vector<Value>> stored;
        for (int group : {1, 2})
            for (int i = 0; i < 120; ++i)
                stored.push_back({i, group, QStringLiteral("旧"), Value::null(), 2.0, Value::null(), 9, false, 3, 0,
                                  i % 2 ? QStringLiteral("他") : QStringLiteral("旧")});
        c->bulkInsert(QStringLiteral("常表"), all, stored);
        const auto rowsFor = [&](int group) {
            std::vector<std::vector<Value>> rows;
            for (int i = 0; i < 120; ++i) {
                std::vector<Value> r{i, group};
                r.insert(r.end(), cases[n].begin(), cases[n].end());
                r.push_back(i * 3 + int(n));
                r.push_back(QStringLiteral("旧"));
                rows.push_back(r);
            }
            return rows;
        };
        const auto [at, each] = writeBothWays(*c, u, rowsFor(1), rowsFor(2));
        EXPECT_EQ(at, each);
        const auto group = [&](int g) {
            return rowsOf(*c, QStringLiteral("SELECT 番号, 名, 額, 率, 日, 小, 旗, 量, 順, 印 FROM 常表 WHERE 組 = %1 ORDER BY 番号").arg(g));
        };
        const qsizetype kept = group(1).filter(QStringLiteral("|旧|")).size();
        if (n + 1 == cases.size()) { // 11 bytes
            EXPECT_EQ(at, err::DataOverflow);
            EXPECT_EQ(kept, 120) << "group 1 kept whole";
        } else {
            EXPECT_EQ(at, 0);
            EXPECT_EQ(group(1), group(2));
            EXPECT_EQ(kept, 60) << "only the rows whose old value matches are written";
        }
    }
}

// More rows than one statement carries go in pieces: a later row of a key
// holds over an earlier one in the same piece or another (next to a
// boundary and across it); a text too wide in the last piece leaves every
// row as it was, as one statement would have left them.
TEST_P(DbKeyedUpdate, RowsBeyondOneStatementAreWrittenInPiecesAsOneStatementWould)
{
    constexpr int piece = int(kKeyedArrayRowsAStatement);
    constexpr int n = 2 * piece + 500;
    auto c = newDatabase();
    c->createTable(itemTable());
    std::vector<std::vector<Value>> stored;
    for (int i = 1; i <= n; ++i)
        stored.push_back({i, QStringLiteral("品目%1").arg(i), i * 1.5});
    c->bulkInsert(QStringLiteral("品目"), {QStringLiteral("ID"), QStringLiteral("名称"), QStringLiteral("数量")}, stored);
    const KeyedUpdate u{QStringLiteral("品目"), {QStringLiteral("ID")}, {QStringLiteral("名称"), QStringLiteral("数量")}};
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= n; ++i) {
        rows.push_back({i, QStringLiteral("新%1").arg(i), i * 0.5});
        if (i == piece - 1 || i == piece + 2) // (the next row is the first of a piece, or the last)
            rows.push_back({piece, QStringLiteral("中%1").arg(piece), -1.0});
        if (i == 3)
            rows.push_back({3, QStringLiteral("次3"), -3.0});
    }
    for (int id : {1, piece, piece + 1, 2 * piece + 1, 3})
        rows.push_back({id, QStringLiteral("後%1").arg(id), -2.0});
    c->beginWriteTrans();
    EXPECT_EQ(updateByKeys(*c, u, rows), static_cast<long long>(rows.size()));
    c->commitTrans();
    EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT ID, 名称, 数量 FROM 品目 WHERE 名称 NOT LIKE '新%' ORDER BY ID")),
              QStringList({QStringLiteral("1|後1|-2"), QStringLiteral("3|後3|-2"), QStringLiteral("%1|後%1|-2").arg(piece),
                           QStringLiteral("%1|後%1|-2").arg(piece + 1), QStringLiteral("%1|後%1|-2").arg(2 * piece + 1)}));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE 名称 LIKE '新%' AND 数量 = ID * 0.5")).toInt(), n - 5);
    // The last piece refused: none is written.
    for (auto& r : rows)
        r[1] = QStringLiteral("再");
    rows.back()[1] = QStringLiteral("名称が二十文字を超えて長すぎる行");
    c->beginWriteTrans();
    EXPECT_EQ(errorNumberOf([&] { updateByKeys(*c, u, rows); }), err::DataOverflow);
    c->commitTrans();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目 WHERE 名称 = '再'")).toInt(), 0);
}

TEV_DB_TEST_SUITE(DbKeyedUpdate);

} // namespace

} // namespace db_keyed_update_test
