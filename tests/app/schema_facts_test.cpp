/*
 * Checks the recorded schema facts against the schema definitions, then against databases created
 * from those definitions, and finally against a database altered on purpose. The same
 * contradictions() comparison serves all three, taking either a definition or an open connection,
 * and an empty list means agreement.
 */
#include "app/schema_facts.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace schema_facts_test {

using platform::db::Connection;

namespace {

TEST(SchemaFacts, EveryDatabaseOfTheFactsIsDefinedAccordingly)
{
    ASSERT_EQ(schema_facts::facts().size(), 5u);
    for (const auto& f : schema_facts::facts()) {
        SCOPED_TRACE(f.database.toStdString());
        const auto* db = schema::systemDatabase(f.database);
        ASSERT_NE(db, nullptr);
        // Joining the list into one string makes a failure print every contradiction, not just
        // their number.
        EXPECT_EQ(schema_facts::contradictions(db->def, f).join(QLatin1Char('\n')).toStdString(), "");
    }
}

class SchemaFactsDb : public testsupport::DbTest {};

// As created on each backend, and as read back from its catalogue.
TEST_P(SchemaFactsDb, CreatedDatabasesHoldTheFacts)
{
    for (const auto& f : schema_facts::facts()) {
        SCOPED_TRACE(f.database.toStdString());
        // The offset of f within the list numbers the databases f0 to f4, which needs facts() to
        // return the same container on each call.
        auto c = newDatabase(QStringLiteral("f%1").arg(&f - schema_facts::facts().data()));
        schema::createDatabase(*c, schema::systemDatabase(f.database)->def);
        EXPECT_EQ(schema_facts::contradictions(*c, f).join(QLatin1Char('\n')).toStdString(), "");
    }
}

TEST_P(SchemaFactsDb, ContradictionsAreNamed)
{
    const auto* f = schema_facts::factsOf(schema::kCodeConversion);
    ASSERT_NE(f, nullptr);
    auto c = newDatabase(QStringLiteral("conv"));
    schema::createDatabase(*c, schema::systemDatabase(schema::kCodeConversion)->def);
    platform::db::ColumnDef wider{QStringLiteral("工種名称"), platform::db::SqlType::VarChar, 40};
    c->alterColumn(QStringLiteral("工種コード"), wider);
    c->addColumn(QStringLiteral("工種コード"), {QStringLiteral("備考"), platform::db::SqlType::VarChar, 10});
    c->dropPrimaryKey(QStringLiteral("工種コード"), QStringLiteral("PK_工種"));
    const QStringList found = schema_facts::contradictions(*c, *f);
    // One entry per alteration above; stopping here on another count keeps the indexing below in
    // range, and those checks also fix the order: altered column, added column, dropped key.
    ASSERT_EQ(found.size(), 3) << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(found[0].startsWith(QStringLiteral("工種コード.工種名称")));
    EXPECT_TRUE(found[1].contains(QStringLiteral("備考")));
    EXPECT_TRUE(found[2].contains(QStringLiteral("PK_工種")));
}

TEV_DB_TEST_SUITE(SchemaFactsDb);

} // namespace

} // namespace schema_facts_test
