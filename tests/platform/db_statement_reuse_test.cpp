// Record sets opened again from the same statement text reuse the
// connection's prepared statement and the fields built for it: what they
// show must still follow the tables as they are now, and record sets of the
// same text open at once must not share their rows.
#include "db_fixture.h"
#include "support/dbtest.h"

namespace db_statement_reuse_test {

using namespace dbfixture;

namespace {

class DbStatementReuse : public testsupport::DbTest {};

TEST_P(DbStatementReuse, ReopenedQueryFollowsColumnsAddedByThisOrAnotherConnection)
{
    auto a = newDatabase();
    fillItems(*a, 3);
    const QString sql = QStringLiteral("SELECT * FROM 品目 WHERE ID = ?");
    for (int i = 0; i < 2; ++i) {
        auto rs = a->query(sql, {2});
        ASSERT_EQ(rs->fieldCount(), 5);
        EXPECT_EQ(rs->value(QStringLiteral("名称")).toText(), QStringLiteral("品目2"));
        EXPECT_EQ(rs->fieldIndex(QStringLiteral("備考")), -1);
    }

    auto b = connect();
    b->addColumn(QStringLiteral("品目"), col(QStringLiteral("備考"), SqlType::VarChar, 10));
    b->execute(QStringLiteral("UPDATE 品目 SET 備考 = ? WHERE ID = ?"), {QStringLiteral("他"), 2});
    {
        auto rs = a->query(sql, {2});
        ASSERT_EQ(rs->fieldCount(), 6);
        EXPECT_EQ(rs->value(QStringLiteral("備考")).toText(), QStringLiteral("他"));
        EXPECT_EQ(rs->field(QStringLiteral("備考")).definedSize, 10);
    }

    a->addColumn(QStringLiteral("品目"), col(QStringLiteral("単価"), SqlType::Money));
    a->execute(QStringLiteral("UPDATE 品目 SET 単価 = ? WHERE ID = ?"), {Currency::fromScaled(12345), 2});
    auto rs = a->query(sql, {2});
    ASSERT_EQ(rs->fieldCount(), 7);
    EXPECT_EQ(rs->value(QStringLiteral("単価")).toCurrency(), Currency::fromScaled(12345));
    EXPECT_EQ(rs->value(QStringLiteral("備考")).toText(), QStringLiteral("他"));
}

TEST_P(DbStatementReuse, RecordsetsOfOneTextOpenAtOnceKeepTheirOwnRows)
{
    auto c = newDatabase();
    fillItems(*c, 6);
    const QString sql = QStringLiteral("SELECT ID, 名称, 数量 FROM 品目 WHERE ID >= ? ORDER BY ID");
    auto first = c->query(sql, {1});
    auto second = c->query(sql, {4});
    std::vector<int> seen;
    // Each row is read after other statements ran on the connection (one of
    // them the same text again, one changing the row it stands on): the row
    // is what the query read when it moved there.
    for (; !first->eof(); first->moveNext()) {
        const int id = first->value(0).toInt();
        c->execute(QStringLiteral("UPDATE 品目 SET 名称 = ? WHERE ID = ?"), {QStringLiteral("変更"), id});
        auto inner = c->query(sql, {id});
        EXPECT_EQ(inner->value(QStringLiteral("名称")).toText(), QStringLiteral("変更"));
        inner.reset();
        EXPECT_EQ(first->value(QStringLiteral("名称")).toText(), QStringLiteral("品目%1").arg(id));
        EXPECT_DOUBLE_EQ(first->value(QStringLiteral("ＩＤ")).toDouble(), id);
        seen.push_back(id);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ids(*second), (std::vector<long long>{4, 5, 6}));
    EXPECT_EQ(second->fieldIndex(QStringLiteral("なし")), -1);
    EXPECT_EQ(errorNumberOf([&] { (void)first->value(QStringLiteral("名称")); }), err::NoCurrentRecord);
}

// A statement comparing with a list of many values (which the server side
// plans for its values each time) read and run more often than a prepared
// plan is kept for the values it was first run with: every run reads and
// deletes the rows of its own values, and a column another connection adds
// in between shows.
TEST_P(DbStatementReuse, ManyValueListsRunAgainFollowTheirValuesAndTheTable)
{
    auto c = newDatabase();
    fillItems(*c, 120);
    QStringList marks(20, QStringLiteral("?"));
    const QString list = QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const auto namesFrom = [](int first) {
        Params p;
        for (int i = 0; i < 20; ++i)
            p.push_back(Value(QStringLiteral("品目%1  ").arg(first + i))); // trailing blanks do not count
        return p;
    };
    const QString select = QStringLiteral("SELECT * FROM 品目 WHERE 名称") + list + QStringLiteral(" ORDER BY ID");
    auto other = connect();
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        if (run == 6)
            other->addColumn(QStringLiteral("品目"), col(QStringLiteral("備考"), SqlType::VarChar, 10));
        auto rs = c->query(select, namesFrom(1 + 5 * run));
        EXPECT_EQ(rs->fieldCount(), run >= 6 ? 6 : 5);
        std::vector<long long> want;
        for (int i = 0; i < 20; ++i)
            want.push_back(1 + 5 * run + i);
        EXPECT_EQ(ids(*rs), want);
    }
    const QString del = QStringLiteral("DELETE FROM 品目 WHERE 名称") + list;
    for (int run = 0; run < 6; ++run)
        EXPECT_EQ(c->execute(del, namesFrom(1 + 20 * run)), 20) << run;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 品目")).toInt(), 0);
}

TEV_DB_TEST_SUITE(DbStatementReuse);

} // namespace

} // namespace db_statement_reuse_test
