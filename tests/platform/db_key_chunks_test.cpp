// Conditions over many keys of one or two columns asked a chunk of keys a
// statement (platform::db::keyChunks): each chunk's statement finds the
// rows a plain query a key finds, within the backends' limit on bound values.
#include "db_fixture.h"
#include "platform/db/key_chunks.h"
#include "support/dbtest.h"

#include <algorithm>
#include <random>
#include <set>

namespace db_key_chunks_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbKeyChunks : public testsupport::DbTest {};

// The most bound values a statement takes on both backends (the
// PostgreSQL client's description of a prepared statement; SQLite takes 32766).
constexpr size_t kBackendLimit = 7498;

struct Case {
    const char* name;
    int columns;      // 1: keys of `a`; 2: keys (a, b)
    bool text;        // text keys, else integers
    size_t keys;
    size_t chunk;
    size_t perFirst;  // keys of one first value (two columns)
};

// Key i: first value i / perFirst, second i % perFirst.
Value keyValue(bool text, size_t n, const char* prefix)
{
    return text ? Value(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(n)) : Value(static_cast<long long>(n));
}

std::set<long long> idsOf(Connection& c, const QString& sql, const Params& p)
{
    std::set<long long> out;
    for (auto rs = c.query(sql, p); !rs->eof(); rs->moveNext())
        out.insert(rs->value(0).toInt());
    return out;
}

TEST_P(DbKeyChunks, EachChunkFindsTheRowsOfItsKeysAsAQueryAKeyDoes)
{
    const Case cases[] = {
        {"no keys", 2, true, 0, 5, 1},
        {"one key, one column", 1, false, 1, 5, 1},
        {"a chunk, one column", 1, true, 5, 5, 1},
        {"a chunk and one, one column", 1, true, 6, 5, 1},
        {"a key a chunk", 2, true, 3, 1, 2},
        {"a chunk, distinct firsts", 2, true, 5, 5, 1},
        {"a chunk and one, distinct firsts", 2, false, 6, 5, 1},
        {"repeated firsts split over chunks", 2, false, 11, 5, 4},
        {"repeated firsts, text", 2, true, 250, kKeyChunk, 7},
        {"the limit, one column", 1, false, kMaxKeysOfOneColumn + 1, kMaxKeysOfOneColumn, 1},
        {"the limit, two columns", 2, false, kMaxKeysOfTwoColumns + 1, kMaxKeysOfTwoColumns, 1},
        {"beyond the limit, one column", 1, true, 2 * kMaxKeysOfOneColumn + 1, 100000, 1},
        {"beyond the limit, two columns", 2, true, 2 * kMaxKeysOfTwoColumns + 1, 100000, 3},
    };
    int n = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        auto c = newDatabase(QStringLiteral("chunks%1").arg(n++));
        const SqlType type = t.text ? SqlType::VarChar : SqlType::Int;
        TableDef def;
        def.name = QStringLiteral("鍵表");
        def.columns = {col(QStringLiteral("a"), type, 12), col(QStringLiteral("b"), type, 12), col(QStringLiteral("v"), SqlType::Int)};
        def.indexes = {IndexDef{QStringLiteral("IX_鍵表"), {QStringLiteral("a"), QStringLiteral("b")}, false, {}}};
        c->createTable(def);
        // Rows of every first value asked, with seconds beyond those asked,
        // and none for every third key asked.
        const size_t firsts = (t.keys + t.perFirst - 1) / t.perFirst + 1;
        std::vector<std::vector<Value>> rows;
        for (size_t f = 0; f < firsts; ++f)
            for (size_t s = 0; s < t.perFirst + 1; ++s)
                if ((f * t.perFirst + s) % 3 != 2)
                    rows.push_back({keyValue(t.text, f, "F"), keyValue(t.text, s, "S"), Value(static_cast<long long>(rows.size()))});
        c->bulkInsert(def.name, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("v")}, rows);
        // The keys out of order, so that keys of one first value are apart,
        // one of them twice.
        std::vector<std::pair<Value, Value>> keys;
        for (size_t i = 0; i < t.keys; ++i)
            keys.emplace_back(keyValue(t.text, i / t.perFirst, "F"), keyValue(t.text, i % t.perFirst, "S"));
        std::shuffle(keys.begin(), keys.end(), std::mt19937(47));
        if (keys.size() > 2)
            keys.back() = keys.front();

        std::vector<Value> firstsOnly;
        for (const auto& [first, second] : keys)
            firstsOnly.push_back(first);
        const std::vector<KeyChunk> chunks =
            t.columns == 1 ? keyChunks(firstsOnly, QStringLiteral("a"), t.chunk)
                           : keyChunks(keys, QStringLiteral("a"), QStringLiteral("b"), t.chunk);
        const size_t chunk = std::min(t.chunk, t.columns == 1 ? kMaxKeysOfOneColumn : kMaxKeysOfTwoColumns);
        ASSERT_EQ(chunks.size(), (t.keys + chunk - 1) / chunk);
        std::set<long long> found, plain;
        size_t next = 0;
        for (const KeyChunk& k : chunks) {
            ASSERT_EQ(k.from, next);
            ASSERT_EQ(k.to, std::min(t.keys, next + chunk));
            next = k.to;
            // Keys of one first value bound once for the chunk.
            std::set<QString> heads;
            for (size_t i = k.from; i < k.to; ++i)
                heads.insert(keys[i].first.toDisplayText());
            EXPECT_EQ(k.params.size(), (k.to - k.from) + (t.columns == 2 ? heads.size() : 0));
            EXPECT_EQ(size_t(k.condition.count(QLatin1Char('?'))), k.params.size());
            EXPECT_LE(k.params.size(), kBackendLimit);
            // Within a statement's further terms, as the callers ask.
            const std::set<long long> ids =
                idsOf(*c, QStringLiteral("SELECT v FROM 鍵表 WHERE v >= 0 AND (") + k.condition + QLatin1Char(')'), k.params);
            found.insert(ids.begin(), ids.end());
        }
        for (const auto& [first, second] : keys) {
            const std::set<long long> ids =
                t.columns == 1 ? idsOf(*c, QStringLiteral("SELECT v FROM 鍵表 WHERE a = ?"), {first})
                               : idsOf(*c, QStringLiteral("SELECT v FROM 鍵表 WHERE a = ? AND b = ?"), {first, second});
            plain.insert(ids.begin(), ids.end());
        }
        EXPECT_EQ(found, plain);
        if (t.keys > 2) {
            EXPECT_LT(found.size(), rows.size()) << "the rows of keys not asked are left";
        }
    }
}

// The same keys from the callers' own types give the same statements.
TEST(KeyChunks, KeysOfAnyValueTypeGiveTheSameConditions)
{
    const std::vector<std::pair<QString, QString>> texts{{"p", "1"}, {"q", "2"}, {"p", "3"}, {"p", "1"}};
    std::vector<std::pair<Value, Value>> values;
    for (const auto& [a, b] : texts)
        values.emplace_back(a, b);
    const auto fromTexts = keyChunks(texts, QStringLiteral("a"), QStringLiteral("b"), 3);
    const auto fromValues = keyChunks(values, QStringLiteral("a"), QStringLiteral("b"), 3);
    ASSERT_EQ(fromTexts.size(), 2u);
    for (size_t i = 0; i < fromTexts.size(); ++i) {
        EXPECT_EQ(fromTexts[i].condition, fromValues[i].condition);
        EXPECT_EQ(fromTexts[i].params, fromValues[i].params);
    }
    EXPECT_EQ(fromTexts[0].condition, QStringLiteral("(a = ? AND b IN (?, ?)) OR (a = ? AND b = ?)"));
    EXPECT_EQ(fromTexts[0].params, (Params{Value("p"), Value("1"), Value("3"), Value("q"), Value("2")}));
    const std::vector<long long> numbers{4, 5, 6};
    const auto one = keyChunks(numbers, QStringLiteral("k"), 2);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].condition, QStringLiteral("k IN (?, ?)"));
    EXPECT_EQ(one[1].params, (Params{Value(6LL)}));
}

TEV_DB_TEST_SUITE(DbKeyChunks);

} // namespace

} // namespace db_key_chunks_test
