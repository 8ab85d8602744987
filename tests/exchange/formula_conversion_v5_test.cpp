// The take-off formulas of a Ver.5 project rewritten for the current engine:
// the register doubling and the dimension letters as tables of formulas,
// and a project's rooms with automatic lines, moved quantities and the
// floors left alone. On both backends.
#include "app/schema/databases.h"
#include "exchange/formula_conversion_v5.h"
#include "support/dbtest.h"

#include <gtest/gtest.h>

namespace formula_conversion_v5_test {
namespace {

using platform::Value;
using platform::db::Connection;

// The flag tells whether the text gained a doubled register, not whether it holds one: GG*2 comes
// back unchanged with false. A digit before the letter blocks the doubling in 2G but not after an
// equals sign, so 1.5=1G becomes 1.5=1GG. A letter beside it blocks it too, as in AG+1 and 1=2GH,
// except X, which counts as an operator in GX3.
TEST(FormulaConversionV5, RegistersDoubledWhereFreeStanding)
{
    struct Case {
        const char* in;
        const char* out;
        bool doubled;
    } cases[] = {
        {"G*2", "GG*2", true},          {"AG+1", "AG+1", false},     {"2G", "2G", false},
        {"3.5X2=1H", "3.5X2=1HH", true}, {"GX3", "GGX3", true},        {" 1.5=1G ", "1.5=1GG", true},
        {"=3G", "=3GG", true},          {"GG*2", "GG*2", false},     {"W*H", "W*HH", true},
        {"(H+V)/2", "(HH+VV)/2", true}, {"1=2GH", "1=2GH", false},   {"", "", false},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a true left by one formula cannot pass for the result of the
        // next.
        bool doubled = false;
        EXPECT_EQ(exchange::V5_DoubleRegisters(QString::fromUtf8(c.in), &doubled), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(doubled, c.doubled) << c.in;
    }
}

TEST(FormulaConversionV5, DimensionLettersBeforeTheSuffixOnly)
{
    // The four entries stand for A, B, C and D in that order. C turns into d while D turns into p,
    // so a replaced letter must not be replaced again.
    const QString type3[4] = {QStringLiteral("q"), QStringLiteral("t"), QStringLiteral("d"), QStringLiteral("p")};
    EXPECT_EQ(exchange::V5_ReplaceDims(QStringLiteral("AXB+C*D=2A"), type3), QStringLiteral("qXt+d*p=2A"));
    // Letters that touch another letter or follow a digit are no dimensions, so nothing changes
    // here.
    EXPECT_EQ(exchange::V5_ReplaceDims(QStringLiteral("AB+2C"), type3), QStringLiteral("AB+2C"));
    // An empty entry leaves its letter as it is: A stays while C and D become d and e.
    const QString type1[4] = {QString(), QString(), QStringLiteral("d"), QStringLiteral("e")};
    EXPECT_EQ(exchange::V5_ReplaceDims(QStringLiteral("A*C-D"), type1), QStringLiteral("A*d-e"));
}

class FormulaConversionV5Db : public testsupport::DbTest {
protected:
    std::unique_ptr<Connection> project()
    {
        auto c = newDatabase(QStringLiteral("Q80_V5"));
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_V5")));
        return c;
    }
    // The key serves as both 連番 and キー１, and the room number is fixed at 001, so rooms differ by
    // key and floor.
    static void room(Connection& p, int key, const char* floor, const char* type, const char* x, const char* y,
                     double area)
    {
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
                                 "増減寸法Ｘ, 増減寸法Ｙ, 天井, 巾木, 床面積) VALUES ('1', ?, 0, ?, ?, '001', ?, ?, ?, '0', '0', '250', '60', ?)"),
                  {Value(key), Value(key), Value(QString::fromUtf8(floor)), Value(QString::fromUtf8(type)),
                   Value(QString::fromUtf8(x)), Value(QString::fromUtf8(y)), Value(area)});
    }
    // k1 is the key of the room, k2 the item within it and k3 the line within the item, which is
    // also stored as 枝番.
    static void line(Connection& p, int k1, int k2, int k3, const char* formula, const char* code, const char* memo = "")
    {
        p.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, メモ, 自動演算, 増減式, "
                                 "キー１, キー２, キー３, ＳＥＱＮＯ) VALUES ('1', 1, 1, ?, '010', '001', ?, ?, ?, ?, ?, ?, 0)"),
                  {Value(k3), Value(QString::fromUtf8(memo)), Value(QString::fromUtf8(code)), Value(QString::fromUtf8(formula)),
                   Value(k1), Value(k2), Value(k3)});
    }
    // Key order puts a moved quantity right after its automatic line. A null formula reads as
    // <null>, while a null memo reads the same as an empty one.
    static std::vector<std::pair<QString, QString>> lines(Connection& p, int k1)
    {
        std::vector<std::pair<QString, QString>> r;
        auto rs = p.query(QStringLiteral("SELECT 増減式, メモ FROM O_仕上拾Ｄ９ WHERE キー１ = ? ORDER BY キー２, キー３"), {Value(k1)});
        for (; !rs->eof(); rs->moveNext())
            r.emplace_back(rs->value(0).isNull() ? QStringLiteral("<null>") : rs->value(0).toDisplayText(),
                           rs->value(1).isNull() ? QString() : rs->value(1).toDisplayText());
        return r;
    }
};

using Lines = std::vector<std::pair<QString, QString>>;

TEST_P(FormulaConversionV5Db, AutomaticLinesTakeTheirFormulaAndMoveTheQuantityDown)
{
    auto p = project();
    // Cleared first so that codes 1, 2 and 5 are the only ones known, whatever a new project
    // starts with.
    p->execute(QStringLiteral("DELETE FROM 自動演算式"));
    for (const char* v : {"1, 'AXB'", "2, '(A+B)X2'", "5, 'A+C'"})
        p->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (0, ") + QString::fromUtf8(v) + QStringLiteral(")"));
    room(*p, 1, "1F", "0", "400", "500", 20.0);  // 4 m × 5 m = 20: code 1 is S
    room(*p, 2, "1F", "0", "400", "500", 19.5);  // typed apart: code 1 is the formula
    room(*p, 3, "GG", "0", "400", "500", 20.0);  // the type take-off floors keep their lines
    // Room 1: an automatic line whose quantity moves into the next (blank) line;
    // a suffix-only automatic line; a plain line whose =3 suffix goes.
    line(*p, 1, 1, 1, "1.5=1G", "1", "メモ1");
    line(*p, 1, 1, 2, "", "");
    line(*p, 1, 2, 1, "=3G", "2");
    line(*p, 1, 3, 1, "2.0=3GG", "");
    // The only line of item 4, so its quantity needs a new line. Its C must survive both there and
    // in the formula of code 5, since type 0 replaces only A and B.
    line(*p, 1, 4, 1, "C*2", "5");
    // No formula has code A, so this line is reported and keeps its 4.
    line(*p, 1, 5, 1, "4", "A");
    // Room 2: the item has no further line, so the quantity becomes a new one.
    line(*p, 2, 1, 1, "3", "1");
    line(*p, 3, 1, 1, "G+1", "1");
    // Set beforehand so that the zero read at the end can only come from the conversion.
    p->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 1"));

    const exchange::FormulaConversionV5 r = exchange::ConvFormula_V5(*p);
    EXPECT_TRUE(r.memorySymbols);
    EXPECT_TRUE(r.automaticLines);
    EXPECT_EQ(r.unknownCodes, QStringList{QStringLiteral("1F-001 5-1")});

    // In item 1 the suffix =1G ends as =2GG on both the formula and the moved quantity, and the
    // memo travels with the quantity, leaving a single space behind. Item 2 had only a suffix, so
    // no quantity line follows it.
    EXPECT_EQ(lines(*p, 1), (Lines{{QStringLiteral("S=2GG"), QStringLiteral(" ")},
                                   {QStringLiteral("1.5=2GG"), QStringLiteral("メモ1")},
                                   {QStringLiteral("(q+t)X2=2GG"), QString()},
                                   {QStringLiteral("2.0"), QString()},
                                   {QStringLiteral("q+C"), QStringLiteral(" ")},
                                   {QStringLiteral("C*2"), QString()},
                                   {QStringLiteral("4"), QString()}}));
    EXPECT_EQ(lines(*p, 2), (Lines{{QStringLiteral("qXt"), QStringLiteral(" ")}, {QStringLiteral("3"), QString()}}));
    // Registers are doubled on this floor as well; only the automatic line is not expanded, and
    // its code stays 1.
    EXPECT_EQ(lines(*p, 3), (Lines{{QStringLiteral("GG+1"), QString()}}));
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT キー３ FROM O_仕上拾Ｄ９ WHERE キー１ = 2 AND キー２ = 1 AND 増減式 = '3'")).toInt(), 2);
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT 自動演算 FROM O_仕上拾Ｄ９ WHERE キー１ = 1 AND キー２ = 1 AND キー３ = 1")).toDisplayText(),
              QStringLiteral(" "));
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT 自動演算 FROM O_仕上拾Ｄ９ WHERE キー１ = 3")).toDisplayText(), QStringLiteral("1"));
    // Inserted as 0 and read from a plain line, so the numbering is cleared beyond the automatic
    // lines.
    EXPECT_TRUE(p->scalar(QStringLiteral("SELECT ＳＥＱＮＯ FROM O_仕上拾Ｄ９ WHERE キー１ = 1 AND キー２ = 3")).isNull());
    EXPECT_EQ(p->scalar(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")).toInt(), 0);
}

TEV_DB_TEST_SUITE(FormulaConversionV5Db);

} // namespace
} // namespace formula_conversion_v5_test
