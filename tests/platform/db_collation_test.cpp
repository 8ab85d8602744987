// Text comparison under the three collations, LIKE, the layer functions and
// exact money sums: one table of cases, the same answers on both backends.
#include "db_fixture.h"
#include "platform/cp932.h"
#include "platform/textfold.h"
#include "support/dbtest.h"

namespace db_collation_test {

using namespace platform;
using namespace platform::db;
using namespace dbfixture;

namespace {

class DbCollation : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> textTable()
    {
        auto c = newDatabase();
        TableDef t;
        t.name = QStringLiteral("文字");
        t.columns = {col(QStringLiteral("ID"), SqlType::Int), col(QStringLiteral("v"), SqlType::VarChar, 40)};
        c->createTable(t);
        return c;
    }
};

TEST_P(DbCollation, ComparisonsUnderEachCollation)
{
    auto c = textTable();
    struct Case {
        const char16_t* stored;
        const char16_t* asked;
        bool byDefault, caseOnly, exact;
    };
    const Case cases[] = {
        {u"ab", u"AB", true, false, false},
        {u"ＡＢ", u"AB", true, true, false}, // case-only: width does not count
        {u"ＡＢ", u"ab", true, false, false},
        {u"ｶﾞ", u"ガ", true, false, false}, // the half-width sound mark has a case of its own
        {u"が", u"ガ", true, true, false},
        {u"か", u"が", false, false, false},
        {u"AB", u"AB  ", true, true, true},
        {u"AB  ", u"AB", true, true, true},
        {u"  AB", u"AB", false, false, false}, // leading blanks count
        {u"ab", u"ab", true, true, true},
    };
    // The list form as a server reuses its plan for it (a statement run more than five times).
    const char* where[] = {"v = ?", "v COLLATE Japanese_CS_AS = ?", "v COLLATE Japanese_CS_AS_KS_WS = ?",
                           "v IN ('zz', ?, 'yy')"};
    int id = 0;
    for (const Case& k : cases) {
        ++id;
        c->execute(QStringLiteral("DELETE FROM 文字"));
        c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, ?)"), {id, QString::fromUtf16(k.stored)});
        const bool expected[] = {k.byDefault, k.caseOnly, k.exact, k.byDefault};
        for (int w = 0; w < 4; ++w) {
            const long long n =
                c->scalar(QStringLiteral("SELECT COUNT(*) FROM 文字 WHERE ") + QLatin1String(where[w]), {QString::fromUtf16(k.asked)})
                    .toInt();
            EXPECT_EQ(n, expected[w] ? 1 : 0)
                << QString::fromUtf16(k.stored).toStdString() << " / " << QString::fromUtf16(k.asked).toStdString() << " under "
                << where[w];
        }
    }
}

// Codes of ASCII (most of them ordered without the collator) and texts
// around them: an indexed column orders them as compare() does.
TEST_P(DbCollation, IndexedCodesOrderAsCompare)
{
    auto c = textTable();
    c->createIndex(QStringLiteral("文字"), IndexDef{QStringLiteral("IX_文字"), {QStringLiteral("v")}, false, {}});
    const QStringList texts = {QStringLiteral("A10"), QStringLiteral("a1"),   QStringLiteral("A1 "),  QStringLiteral("A-1"),
                               QStringLiteral("A1-"), QStringLiteral("B"),    QStringLiteral("b  "),  QString(),
                               QStringLiteral("  "),  QStringLiteral("A1x"),  QStringLiteral("A1\tx"), QStringLiteral("A1建"),
                               QStringLiteral("Ａ1"), QStringLiteral("009"),  QStringLiteral("0010"), QStringLiteral("a.b"),
                               QStringLiteral("a_b"), QStringLiteral("A1 x"), QStringLiteral("z~"),   QStringLiteral("Z")};
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < int(texts.size()); ++i)
        rows.push_back({i, texts[i].isNull() ? QStringLiteral("") : texts[i]});
    c->bulkInsert(QStringLiteral("文字"), {QStringLiteral("ID"), QStringLiteral("v")}, rows);
    std::vector<int> want(texts.size());
    for (int i = 0; i < int(want.size()); ++i)
        want[size_t(i)] = i;
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) {
        return platform::textfold::compare(texts[a], texts[b], platform::textfold::Collation::Default) < 0;
    });
    auto rs = c->query(QStringLiteral("SELECT ID FROM 文字 ORDER BY v, ID"));
    std::vector<int> got;
    for (; !rs->eof(); rs->moveNext())
        got.push_back(int(rs->value(0).toInt()));
    EXPECT_EQ(got, want);
}

TEST_P(DbCollation, LikeAndTheLayerFunctions)
{
    auto c = textTable();
    c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, ?)"), {1, QStringLiteral("ＡＢＣ")});
    c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, ?)"), {2, QStringLiteral("abc  ")});
    c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, ?)"), {3, QStringLiteral("xAbx")});
    struct Case {
        const char* sql;
        Params params;
        Value expected;
    };
    const std::vector<Case> cases = {
        {"SELECT COUNT(*) FROM 文字 WHERE v LIKE 'a%'", {}, Value(2LL)},       // ＡＢＣ and abc
        {"SELECT COUNT(*) FROM 文字 WHERE ID = 1 AND v LIKE ?", {QStringLiteral("a%")}, Value(1LL)},
        {"SELECT COUNT(*) FROM 文字 WHERE ID = 2 AND v LIKE 'abc'", {}, Value(1LL)},  // trailing blanks of the value
        {"SELECT COUNT(*) FROM 文字 WHERE ID = 2 AND v LIKE 'abc '", {}, Value(0LL)}, // ... not those of the pattern
        {"SELECT COUNT(*) FROM 文字 WHERE ID = 2 AND v LIKE 'abc %'", {}, Value(0LL)},
        {"SELECT COUNT(*) FROM 文字 WHERE v COLLATE Japanese_CS_AS_KS_WS LIKE 'a%'", {}, Value(1LL)},
        {"SELECT LEN(v) FROM 文字 WHERE ID = 2", {}, Value(3LL)},
        {"SELECT DATALENGTH(v) FROM 文字 WHERE ID = 1", {}, Value(6LL)},
        {"SELECT REPLACE(v, 'Ab', 'Z') FROM 文字 WHERE ID = 3", {}, Value(QStringLiteral("xZx"))},
        {"SELECT REPLACE(v, 'ab', 'Z') FROM 文字 WHERE ID = 3", {}, Value(QStringLiteral("xAbx"))},
        {"SELECT RIGHT(v, 2) FROM 文字 WHERE ID = 3", {}, Value(QStringLiteral("bx"))},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c->scalar(QString::fromUtf8(k.sql), k.params), k.expected) << k.sql;
}

// SJISCUT: a text that fits stays as it is, a longer one is cut before the
// character that would pass the bytes, as the program's own cut does.
TEST_P(DbCollation, ShiftJisCutKeepsWhatFitsAndCutsBeforeACharacter)
{
    auto c = textTable();
    struct Case {
        const char16_t* text;
        int n;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"abcdef", 4, u"abcd"},     {u"abcd", 4, u"abcd"},   {u"事務室", 6, u"事務室"}, {u"事務室", 5, u"事務"},
        {u"a事務", 2, u"a"},          {u"ｱｲｳｴ", 3, u"ｱｲｳ"},    {u"ｱ事ｲ", 4, u"ｱ事ｲ"},    {u"床 仕上", 3, u"床 "},
        {u"", 5, u""},
    };
    int id = 0;
    for (const Case& k : cases) {
        c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, ?)"), {++id, QString::fromUtf16(k.text)});
        const QString got = c->scalar(QStringLiteral("SELECT SJISCUT(v, ?) FROM 文字 WHERE ID = ?"), {k.n, id}).toDisplayText();
        EXPECT_EQ(got, QString::fromUtf16(k.expected)) << id;
        EXPECT_EQ(got, platform::cp932::cutInput(QString::fromUtf16(k.text), k.n)) << id;
    }
    c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, NULL)"), {++id});
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT SJISCUT(v, 3) FROM 文字 WHERE ID = ?"), {id}).isNull());
    // A length below 0 is refused alike on both backends, also for an empty
    // text; an empty text fits in 0 bytes.
    c->execute(QStringLiteral("INSERT INTO 文字 (ID, v) VALUES (?, '')"), {++id});
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT SJISCUT(v, 0) FROM 文字 WHERE ID = ?"), {id}).toDisplayText(), QString());
    for (int n : {-1, -2})
        EXPECT_THROW(c->scalar(QStringLiteral("SELECT SJISCUT(v, ?) FROM 文字 WHERE ID = ?"), {n, id}), platform::Error) << n;
}

TEST_P(DbCollation, MoneySumsAreExact)
{
    auto c = newDatabase();
    TableDef t;
    t.name = QStringLiteral("金");
    t.columns = {col(QStringLiteral("g"), SqlType::Int), col(QStringLiteral("m"), SqlType::Money)};
    c->createTable(t);
    std::vector<std::vector<Value>> rows;
    // Group 1: 0.1 ten times (a double sum gives 0.9999999999999999).
    for (int i = 0; i < 10; ++i)
        rows.push_back({1, Currency::fromScaled(1000)});
    // Group 2: halves and quarters whose rounding ties must not drift.
    for (std::int64_t s : {5LL, 15LL, 25LL, 35LL, -5LL, 12345LL, 6789LL})
        rows.push_back({2, Currency::fromScaled(s)});
    // Group 3: large amounts.
    for (int i = 0; i < 1000; ++i)
        rows.push_back({3, Currency::fromScaled(123456789012345LL)});
    // Group 4: none but Null.
    rows.push_back({4, Value::null()});
    c->bulkInsert(QStringLiteral("金"), {QStringLiteral("g"), QStringLiteral("m")}, rows);
    auto rs = c->query(QStringLiteral("SELECT g, SUM(m) AS s FROM 金 GROUP BY g ORDER BY g"), {}, CursorType::Static);
    ASSERT_EQ(rs->recordCount(), 4);
    const Value expected[] = {Value(Currency::fromScaled(10000)), Value(Currency::fromScaled(19209)),
                              Value(Currency::fromScaled(123456789012345000LL)), Value::null()};
    for (const Value& e : expected) {
        const Value got = rs->value(QStringLiteral("s"));
        EXPECT_TRUE(e.isNull() ? got.isNull() : !got.isNull() && got.toCurrency() == e.toCurrency())
            << "group " << rs->value(0).toInt() << ": " << got.toText().toStdString();
        rs->moveNext();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 金 WHERE m = ?"), {Currency::fromScaled(1000)}).toInt(), 10);
}

TEV_DB_TEST_SUITE(DbCollation);

} // namespace

} // namespace db_collation_test
