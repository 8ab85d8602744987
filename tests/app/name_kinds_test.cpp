// The numberings of the name tables: round trips and the fixed pairs.
#include "app/name_kinds.h"

#include "app/code_names.h"
#include "app/schema/databases.h"

#include <gtest/gtest.h>

namespace name_kinds_test {

using meisho::NameTable;

TEST(NameKinds, EveryNumberingRoundTrips)
{
    for (NameTable t : meisho::allTables()) {
        const std::string name = meisho::tableName(t).toStdString();
        EXPECT_EQ(meisho::fromTableNumber(meisho::tableNumber(t)), t) << name;
        EXPECT_EQ(meisho::fromLockTableCode(meisho::lockTableCode(t)), t) << name;
        EXPECT_EQ(meisho::fromCodeClass(QChar(meisho::info(t).codeClass)), t) << name;
        EXPECT_EQ(meisho::fromListPosition(meisho::listPosition(t)), t) << name;
        EXPECT_EQ(meisho::fromOpenKind(meisho::openKind(t)), t) << name;
        EXPECT_EQ(meisho::fromPickKind(meisho::pickKind(t)), t) << name;
        EXPECT_EQ(meisho::fromLblMaster(meisho::lblMaster(t)), t) << name;
        if (const auto k = meisho::codeNameKind(t)) {
            EXPECT_EQ(meisho::fromCodeNameKind(*k), t) << name;
        }
        if (const auto m = meisho::masterCacheKind(t)) {
            EXPECT_EQ(meisho::cacheKind(*m)->table, t) << name;
            const auto p = meisho::cacheKind(*meisho::projectCacheKind(t));
            EXPECT_EQ(p->table, t) << name;
            EXPECT_EQ(p->source, meisho::CacheSource::Project);
            EXPECT_EQ(p->fallback, *m);
        }
        // every table is one of the name master's
        const auto* master = schema::systemDatabase(schema::kNameMasterTemplate);
        ASSERT_NE(master, nullptr);
        EXPECT_NE(master->def.table(meisho::tableName(t)), nullptr) << name;
    }
}

TEST(NameKinds, FixedPairs)
{
    struct Case {
        NameTable t;
        char16_t codeClass;
        int list, open;
        std::optional<int> cache, codeName;
    };
    const Case cases[] = {
        {NameTable::Shumoku, u'1', 1, 1, 1, 1},    {NameTable::Bubun, u'2', 2, 2, 2, 2},
        {NameTable::Kamoku, u'3', 3, 3, 3, 3},     {NameTable::Bui, u'4', 4, 4, 4, 4},
        {NameTable::Shukei, u'5', 5, 5, 5, 5},     {NameTable::Type, u'6', 8, 6, 6, 6},
        {NameTable::Heya, u'7', 9, 7, std::nullopt, 7}, {NameTable::Zairyo, u'8', 11, 8, 8, 8},
        {NameTable::Tekiyo, u'9', 12, 9, 9, 9},    {NameTable::Basho, u'C', 10, 11, 31, 11},
        {NameTable::Naigai, u'A', 6, 12, 32, std::nullopt}, {NameTable::Kubun, u'B', 7, 13, 33, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name = meisho::tableName(c.t).toStdString();
        EXPECT_EQ(meisho::info(c.t).codeClass, c.codeClass) << name;
        EXPECT_EQ(meisho::listPosition(c.t), c.list) << name;
        EXPECT_EQ(meisho::openKind(c.t), c.open) << name;
        EXPECT_EQ(meisho::masterCacheKind(c.t), c.cache) << name;
        EXPECT_EQ(meisho::codeNameKind(c.t), c.codeName) << name;
    }
    EXPECT_EQ(meisho::lockTableCode(NameTable::Basho), QStringLiteral("10"));
    EXPECT_EQ(meisho::lblMaster(NameTable::Shumoku), 3);
    EXPECT_EQ(meisho::lblMaster(NameTable::Kubun), 14);
    EXPECT_EQ(meisho::codeNameKind(NameTable::Basho), app::NameBasho);
    // numbers that are no kind
    for (int k : {0, 10, 14, 15})
        EXPECT_FALSE(meisho::fromOpenKind(k)) << k;
    for (int k : {0, 7, 10, 17, 21, 30, 34, 40, 44})
        EXPECT_FALSE(meisho::cacheKind(k)) << k;
    EXPECT_EQ(meisho::cacheKind(meisho::kCacheKindUnit)->source, meisho::CacheSource::UnitMaster);
    EXPECT_TRUE(meisho::cacheKind(18)->grouped);
    EXPECT_FALSE(meisho::fromCodeNameKind(10));
    EXPECT_FALSE(meisho::fromCodeClass(QLatin1Char('D')));
    EXPECT_FALSE(meisho::fromLockTableCode(QStringLiteral("13")));
}

TEST(NameKinds, CodesOfANewRow)
{
    struct Case {
        NameTable t;
        const char* entered;
        bool ok;
        const char *b1, *b2, *b3;
    };
    const Case cases[] = {
        {NameTable::Shumoku, "5", true, "05", "000", "000"},
        {NameTable::Kamoku, " 7", true, "05", "007", "000"},
        {NameTable::Zairyo, "12 ", true, "05", "003", "012"},
        {NameTable::Bui, "12", true, "00", "000", "012"},
        {NameTable::Naigai, "2", true, "00", "000", "002"},
        {NameTable::Naigai, "4", false, "", "", ""},
        {NameTable::Naigai, "0", false, "", "", ""},
        {NameTable::Kubun, "10", false, "", "", ""},
        {NameTable::Kubun, "11", true, "00", "000", "011"},
        {NameTable::Kubun, "999", true, "00", "000", "999"},
        {NameTable::Shumoku, "100", false, "", "", ""},
        {NameTable::Bubun, "1a", false, "", "", ""},
        {NameTable::Bubun, "   ", false, "", "", ""},
        {NameTable::Bubun, "1 2", false, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto r = meisho::rowCodes(c.t, QString::fromLatin1(c.entered), QStringLiteral("05"), QStringLiteral("003"));
        ASSERT_EQ(r.has_value(), c.ok) << c.entered;
        if (!r)
            continue;
        EXPECT_EQ(r->bunrui1, QString::fromLatin1(c.b1)) << c.entered;
        EXPECT_EQ(r->bunrui2, QString::fromLatin1(c.b2)) << c.entered;
        EXPECT_EQ(r->bunrui3, QString::fromLatin1(c.b3)) << c.entered;
    }
    EXPECT_EQ(meisho::formCode(QStringLiteral(" 5 "), 3), QStringLiteral("005"));
    EXPECT_FALSE(meisho::formCode(QStringLiteral("  "), 3));
}

TEST(NameKinds, TakeoffTablesExistInTheProjectTemplate)
{
    const auto* project = schema::systemDatabase(schema::kProjectTemplate);
    ASSERT_NE(project, nullptr);
    for (meisho::TakeoffKind k : {meisho::TakeoffKind::Finish, meisho::TakeoffKind::Type}) {
        const meisho::TakeoffTables& t = meisho::takeoffTables(k);
        for (const char16_t* name : {t.rooms, t.lines, t.shapes, t.columns})
            EXPECT_NE(project->def.table(QString::fromUtf16(name)), nullptr) << QString::fromUtf16(name).toStdString();
    }
    EXPECT_EQ(meisho::fromTakeoffNumber(2), meisho::TakeoffKind::Type);
    EXPECT_FALSE(meisho::fromTakeoffNumber(3));
}

} // namespace name_kinds_test
