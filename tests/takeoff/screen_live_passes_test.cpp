// The live formula passes of the take-off screen (symbol pass, then the
// character pass while nothing was found) over the cases of the formula
// syntax check, with the open room's own shot sides or pillars.
#include "takeoff/screen/live_passes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace screen_live_passes_test {

using namespace D9_Cal;

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

struct Passes {
    explicit Passes(std::vector<QString> symbols = {}, bool tatX = false)
        : passes(takeoff::screen::LivePasses(std::move(symbols), tatX))
    {
        ctx.errors = &errors;
        ctx.Chk_ErrMode = true;
        std::memset(reg, 0, sizeof reg);
        table.TateguKigo_List = {U("AW1")};
    }
    // The listed advice of one formula, "" when it passes.
    QString check(const char* formula, int row = 1)
    {
        errors.rows.clear();
        LineCheckArgs a;
        a.row = row;
        a.errorRow = QString::number(row);
        a.formula = U(formula);
        a.checkTable = reg;
        const bool found = passes(ctx, a, table);
        QStringList l;
        for (const auto& e : errors.rows)
            l << e.errorContent + U("/") + e.errorDeal;
        EXPECT_EQ(found, !l.isEmpty()) << formula;
        return l.join(U(" | "));
    }
    takeoff::screen::FormulaPasses passes;
    Context ctx;
    FormulaErrorList errors;
    TateguKigoTable table;
    std::uint8_t reg[26][26];
};

TEST(ScreenLivePasses, CasesOfTheSyntaxCheck)
{
    const QString syntax = U("数式エラー/");
    struct Case {
        const char* formula;
        const char* advice; // "" passes
    };
    const Case cases[] = {
        {"A*B", ""},
        {"A**B", "１行内で四則演算が出来る式を入力する"},
        {"(A+B", "増減式の（　）は１行で完結させる"},
        {"A+B)", "増減式の（　）は１行で完結させる"},          // the character pass finds it
        {"A+B))", "１行内で四則演算が出来る式を入力する"},
        {"1.2.3", "１行内で四則演算が出来る式を入力する"},
        {"1.1234567", "増減式は小数６桁以内とする"},
        {"1.123456", ""},
        {"2A", "増減式で使用できる部屋寸法記号はＡ～Ｆである"},
        {"05+A", "１行内で四則演算が出来る式を入力する"},
        {"0.5+A", ""},
        {"(A+B)C", "１行内で四則演算が出来る式を入力する"},  // the character pass
        {"(A+B)X2", ""},
        {"AW1*2", ""},                                    // a fitting of the project
    };
    for (const Case& c : cases) {
        Passes r;
        const QString got = r.check(c.formula);
        if (!*c.advice)
            EXPECT_EQ(got, QString()) << c.formula;
        else
            EXPECT_TRUE(got.startsWith(syntax + U(c.advice))) << c.formula << ": " << got.toStdString();
    }
    // With X read as part of fitting symbols, X after ")" is a fault.
    Passes x({}, true);
    EXPECT_FALSE(x.check("(A+B)X2").isEmpty());
}

TEST(ScreenLivePasses, RegistersCarryFromLineToLine)
{
    Passes r;
    EXPECT_EQ(r.check("A*2=1AB", 1), QString());
    EXPECT_EQ(r.check("AB+1", 2), QString());        // registered by line 1
    EXPECT_FALSE(r.check("A*2=4AB", 3).isEmpty());   // register mode 4
    EXPECT_FALSE(r.check("A*2=1A", 4).isEmpty());
    EXPECT_EQ(r.errors.rows.value(0).errorRow, U("4"));
}

TEST(ScreenLivePasses, TheOpenRoomsOwnOutlineAndPillars)
{
    Passes withSides({U("aa"), U("ab")});
    EXPECT_EQ(withSides.check("aa+ab"), QString());
    EXPECT_EQ(withSides.check("ac"), U("数式エラー/ショット記号aa～zzを確認する"));
    Passes withPillars({U("ma")});
    EXPECT_EQ(withPillars.check("ma*2.5"), QString());
    EXPECT_FALSE(withPillars.check("aa").isEmpty());
}

TEST(ScreenLivePasses, MemorySymbolsFollowTheirFormulasStates)
{
    Passes r;
    r.ctx.Memory_Kei[1][0] = Currency{};                     // G evaluated
    r.ctx.Memory_Kei[1][1] = Currency::fromDouble(1);         // H not registered
    EXPECT_EQ(r.check("G*2"), QString());
    EXPECT_EQ(r.check("H*2"), U("メモリ式記号登録無し/登録したメモリ式記号を使用する"));
}

} // namespace

} // namespace screen_live_passes_test
