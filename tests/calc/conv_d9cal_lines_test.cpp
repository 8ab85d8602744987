// The take-off lines of a room made fit for the older-version exchange file,
// on both backends: room values, memory formulas and registers replaced in
// the formulas, each line's value as text, "エラー" for a line that fails its
// checks (a fitting symbol the exported fittings lack included), automatic
// lines, and the edition that ignores automatic codes.
#include "app/schema/fittings_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/takeoff_tables.h"
#include "calc/exchange/conv_d9cal_lines.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <gtest/gtest.h>

namespace conv_d9cal_lines_test {

using namespace D9_Cal;
using platform::Value;

namespace {

struct Autos : Resolver {
    QStringView autoFormula(QChar, QStringView) override { return u"2*3"; }
};

class ConvD9CalLinesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db = newDatabase();
        std::vector<schema::TableDef> all = schema::takeoffTables();
        for (const auto& more : {schema::projectOptionTables(), schema::fittingsTables()})
            all.insert(all.end(), more.begin(), more.end());
        for (const char16_t* t : {u"O_仕上拾Ｄ１", u"ﾒﾓﾘ式物件", u"O_建具拾１", u"オプションＶ２"})
            db->createTable(*testsupport::find(all, QString::fromUtf16(t)));
        db->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
        db->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 階ｺｰﾄﾞ1, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 床面積, 周長) "
                                   "VALUES (1, ' 1', ' ', '  400', '  300', 12, 14)"));
        db->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式, 計) VALUES (0, 1, 1, 'G', 'A*2', 0)"));
        db->execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, 建具記号) VALUES (1, 'WD1')"));
        ex.exchange = db.get();
        ex.project = db.get();
        ex.resolver = &autos;
    }
    std::unique_ptr<platform::db::Connection> db;
    Autos autos;
    calc::ConvExport ex;
};

calc::ConvD9LineRec line(const char* part, const char* finish, const char* formula, const char* autoCode = "")
{
    return {QString::fromLatin1(part), QString::fromLatin1(finish), QString::fromLatin1(autoCode), QString::fromLatin1(formula), {}};
}

} // namespace

TEST_P(ConvD9CalLinesTest, FormulasLoseTheirSymbolsAndLinesGetTheirValues)
{
    std::vector<calc::ConvD9LineRec> lines = {
        line("001", "A", "S*2"),     // room value
        line("", "", ""),            // a further line of the item without formula
        line("002", "B", "G+1"),     // memory formula G = A × 2 = 8
        line("003", "C", "", "1"),   // automatic line with an empty formula: 2 × 3 + 0
        line("004", "D", "WD1*2"),   // an exported fitting
        line("005", "E", "WD9"),     // a fitting the export lacks
        line("006", "F", ""),        // a code without formula or automatic code
    };
    calc::Conv_D9Cal(ex, calc::readConvRoom(*db, 1), lines);
    EXPECT_EQ(lines[0].siki, QStringLiteral("12*2"));
    EXPECT_EQ(lines[0].value, QStringLiteral("24.00"));
    EXPECT_EQ(lines[1].value, QString());
    EXPECT_EQ(lines[2].siki, QStringLiteral("8+1"));
    EXPECT_EQ(lines[2].value, QStringLiteral("9.00"));
    EXPECT_EQ(lines[3].value, QStringLiteral("6.00"));
    EXPECT_NE(lines[4].value, QStringLiteral("エラー"));
    EXPECT_EQ(lines[5].value, QStringLiteral("エラー"));
    EXPECT_EQ(lines[6].value, QStringLiteral("エラー"));
    EXPECT_TRUE(ex.flags.roomValues);
    EXPECT_TRUE(ex.flags.memory);
    EXPECT_FALSE(ex.flags.registers);
    EXPECT_FALSE(ex.flags.sides);

    // the edition that knows no automatic formulas
    ex.editionCode = 7;
    lines = {line("003", "C", "", "1")};
    calc::Conv_D9Cal(ex, calc::readConvRoom(*db, 1), lines);
    EXPECT_EQ(lines[0].value, QString());
}

TEV_DB_TEST_SUITE(ConvD9CalLinesTest);

} // namespace conv_d9cal_lines_test
