// The inside/outside order of the report queries: the option of the
// per-user setting, the sort term of each column kind in both orders, the
// order the terms give on both backends, and "表示" writing the clause to
// the log file.
#include "common/logging.h"
#include "platform/userstore.h"
#include "reports/runtime/naigai_sort.h"
#include "support/dbtest.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace naigai_sort_test {

using Csv_Create::NaigaiColumn;
using Csv_Create::NaigaiOrder;
using Csv_Create::NaigaiSort;

// read takes the option from the user store, while fromSetting takes its text directly, so the
// table of terms below needs no saved setting.
TEST(NaigaiSort, TheSettingAndTheTermOfEachColumnKind)
{
    QTemporaryDir dir;
    // The store lies in the temporary folder, so the first read finds no value and shows the
    // default order.
    platform::UserStore store(dir.filePath(QStringLiteral("settings.ini")));
    EXPECT_EQ(NaigaiSort::read(store).order, NaigaiOrder::OutsideFirst); // none
    store.saveSetting(QStringLiteral("TEVQZ80"), QStringLiteral("印刷"), QStringLiteral("SORT"), QStringLiteral("内外"));
    EXPECT_EQ(NaigaiSort::read(store).order, NaigaiOrder::Plain);
    store.saveSetting(QStringLiteral("TEVQZ80"), QStringLiteral("印刷"), QStringLiteral("SORT"), QStringLiteral("表示"));
    // 表示 keeps the default order, outside first, and only switches the logging of clauses on. An
    // unknown text such as "x" also gives the default order.
    EXPECT_EQ(NaigaiSort::read(store).order, NaigaiOrder::OutsideFirst);
    EXPECT_TRUE(NaigaiSort::read(store).logClauses);
    EXPECT_EQ(NaigaiSort::fromSetting(QStringLiteral("x")).order, NaigaiOrder::OutsideFirst);

    // The column goes into the term as given, qualifier included. Text codes are compared with
    // quoted literals, numbers with bare ones. FittingMark first turns Null or blanks into '0',
    // which matches neither '1' nor '2' and so takes the ELSE rank 3.
    struct Case {
        const char* setting;
        NaigaiColumn kind;
        const char* column;
        const char* term;
    } cases[] = {
        {"", NaigaiColumn::Text, "内外区分", "CASE 内外区分 WHEN '2' THEN 1 WHEN '1' THEN 2 ELSE 9 END"},
        {"内外", NaigaiColumn::Text, "内外区分", "内外区分"},
        {"", NaigaiColumn::Number, "階構成.内外", "CASE 階構成.内外 WHEN 2 THEN 1 WHEN 1 THEN 2 ELSE 3 END"},
        {"内外", NaigaiColumn::Number, "階構成.内外", "階構成.内外"},
        {"", NaigaiColumn::FittingMark, "C.内外指示",
         "CASE CASE WHEN C.内外指示 IS NULL OR LTRIM(RTRIM(C.内外指示)) = '' THEN '0' ELSE LTRIM(RTRIM(C.内外指示)) END "
         "WHEN '2' THEN 1 WHEN '1' THEN 2 ELSE 3 END"},
        {"内外", NaigaiColumn::FittingMark, "C.内外指示",
         "CASE WHEN C.内外指示 IS NULL OR LTRIM(RTRIM(C.内外指示)) = '' THEN '0' ELSE LTRIM(RTRIM(C.内外指示)) END"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NaigaiSort::fromSetting(QString::fromUtf8(c.setting)).term(c.kind, QString::fromUtf8(c.column)),
                  QString::fromUtf8(c.term))
            << c.setting << " " << c.column;
}

TEST(NaigaiSort, ShowWritesTheClauseToTheLogFile)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("TEV8SVQZ")));
    // The log context is shared state outside the test, so it has to be set before the log calls
    // and before LogFile() is asked for the path.
    mdlLogging::SetLogContext(dir.path(), QStringLiteral("田中"));
    NaigaiSort::fromSetting(QStringLiteral("表示")).log(QStringLiteral(" ORDER BY CASE 内外区分 WHEN '2' THEN 1 END"));
    // The two clauses differ in their text, so the file shows which call wrote: the one with 表示
    // does, the one with an empty setting does not.
    NaigaiSort::fromSetting(QString()).log(QStringLiteral(" ORDER BY x"));
    QFile f(mdlLogging::LogFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(log.contains("ORDER BY CASE"));
    EXPECT_FALSE(log.contains("ORDER BY x"));
    // Clears the context again, because the temporary folder goes away with this test.
    mdlLogging::SetLogContext(QString(), QString());
}

namespace {

class NaigaiSortDb : public testsupport::DbTest {};

TEST_P(NaigaiSortDb, TheTermsOrderOutsideFirstOnEveryBackend)
{
    auto c = newDatabase();
    platform::db::TableDef t;
    t.name = QStringLiteral("t");
    t.columns = {{QStringLiteral("k"), platform::db::SqlType::VarChar, 1},
                 {QStringLiteral("n"), platform::db::SqlType::Int},
                 {QStringLiteral("m"), platform::db::SqlType::VarChar, 1},
                 {QStringLiteral("id"), platform::db::SqlType::Int}};
    c->createTable(t);
    int id = 1;
    // The rows get ids 1 to 5. Ids 2 and 5 are equal in k, n and m, which makes a tie; id 3 has a
    // blank mark and id 4 the number 0, for the values outside 1 and 2.
    for (const auto& [k, n, m] : std::vector<std::tuple<const char*, int, const char*>>{
             {"1", 1, "1"}, {"2", 2, "2"}, {"3", 3, " "}, {"1", 0, "0"}, {"2", 2, "2"}})
        c->execute(QStringLiteral("INSERT INTO t (k, n, m, id) VALUES (?, ?, ?, ?)"), {k, n, m, id++});
    // The id is added as the last sort key, since rows with equal terms would otherwise come in an
    // order that may differ between backends.
    auto ids = [&](const QString& term) {
        QStringList out;
        for (auto rs = c->query(QStringLiteral("SELECT id FROM t ORDER BY ") + term + QStringLiteral(", id")); !rs->eof();
             rs->moveNext())
            out << rs->value(0).toDisplayText();
        return out.join(u',');
    };
    const NaigaiSort out = NaigaiSort::fromSetting(QString()), plain = NaigaiSort::fromSetting(QStringLiteral("内外"));
    EXPECT_EQ(ids(out.term(NaigaiColumn::Text, QStringLiteral("k"))), QStringLiteral("2,5,1,4,3"));
    EXPECT_EQ(ids(plain.term(NaigaiColumn::Text, QStringLiteral("k"))), QStringLiteral("1,4,2,5,3"));
    // The 2s (ids 2 and 5) rank 1 and the 1 (id 1) ranks 2. Both 3 and 0 fall to rank 3, so ids 3
    // and 4 follow by id.
    EXPECT_EQ(ids(out.term(NaigaiColumn::Number, QStringLiteral("n"))), QStringLiteral("2,5,1,3,4"));
    EXPECT_EQ(ids(out.term(NaigaiColumn::FittingMark, QStringLiteral("m"))), QStringLiteral("2,5,1,3,4"));
    // In the plain order the blank mark of id 3 counts as '0', so it ties with id 4 and both stand
    // before '1' and '2'.
    EXPECT_EQ(ids(plain.term(NaigaiColumn::FittingMark, QStringLiteral("m"))), QStringLiteral("3,4,1,2,5"));
}

TEV_DB_TEST_SUITE(NaigaiSortDb);

} // namespace

} // namespace naigai_sort_test
