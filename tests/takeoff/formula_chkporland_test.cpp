// The formula syntax check: the grammar, the symbol rules and the live
// target's error list.
#include "takeoff/formula/chkporland.h"

#include <gtest/gtest.h>

namespace formula_chkporland_test {

using namespace chkporland;

namespace {

// Records the faults and the fitting symbols the check hands over.
class Recorder : public Target {
public:
    int number() const override { return 3; }
    void raise(int fault) override { faults.push_back(fault); }
    bool fittingSymbol(QStringView symbol) override
    {
        fittings << symbol.toString();
        return false;
    }
    std::vector<int> faults;
    QStringList fittings;
};

std::vector<int> symbolFaults(const QString& formula, bool tatX = false, Checker* reuse = nullptr)
{
    Recorder r;
    Checker c(r, tatX);
    if (reuse)
        std::memcpy(c.tables.reg, reuse->tables.reg, sizeof c.tables.reg);
    c.symbolPass(formula);
    if (reuse)
        std::memcpy(reuse->tables.reg, c.tables.reg, sizeof c.tables.reg);
    return r.faults;
}

std::vector<int> characterFaults(const QString& formula, bool tatX = false)
{
    Recorder r;
    Checker c(r, tatX);
    c.characterPass(formula);
    return r.faults;
}

} // namespace

TEST(FormulaSyntaxCheck, GrammarCases)
{
    struct Case {
        const char16_t* formula;
        bool tatX;
        std::vector<int> symbol;
        std::vector<int> character;
    };
    const Case cases[] = {
        {u"A*B", false, {}, {}},
        {u"A**B", false, {20090}, {}},
        {u"(A+B", false, {20210}, {}},
        {u"A+B)", false, {}, {20210}},
        {u"A+B))", false, {20090}, {20210}},
        {u"1.2.3", false, {20090}, {}},
        {u"1.1234567", false, {20220}, {}},
        {u"1.12345678", false, {20220, 20220}, {}},
        {u"1.123456", false, {}, {}},
        {u"2A", false, {20200}, {}},
        {u"05+A", false, {20090}, {}},
        {u"A*0B", false, {20200, 20090}, {}},
        {u"0.5+A", false, {}, {}},
        {u"A*2=4AB", false, {20110}, {}},
        {u"A*2=1A", false, {20120}, {}},
        {u"A*2=1A1", false, {20120}, {}},
        {u"(A+B)C", false, {}, {20090}},
        {u"(A+B)X2", false, {}, {}},
        {u"(A+B)X2", true, {20090}, {20090}},
        {u"0-A*B", false, {}, {}},
        {u"-A+", false, {}, {}},          // reaches the check without normalising: reads as "0"
        {u"A+ 05", false, {}, {}},        // the blank belongs to the operand
        {u"1 2+A B", false, {}, {}},      // blanks are skipped
        {u"X", false, {20090}, {}},       // X is the multiplication sign
        {u"", false, {}, {}},
    };
    for (const Case& c : cases) {
        const QString f = QString::fromUtf16(c.formula);
        EXPECT_EQ(symbolFaults(f, c.tatX), c.symbol) << f.toStdString() << (c.tatX ? " X" : "");
        EXPECT_EQ(characterFaults(f, c.tatX), c.character) << f.toStdString() << (c.tatX ? " X" : "");
    }
}

TEST(FormulaSyntaxCheck, RegistersShotsMemoryAndFittings)
{
    Recorder r;
    Checker c(r, false);
    // A register set by one line is known to the following lines; unset it
    // is a fitting symbol.
    c.symbolPass(u"AB+1");
    EXPECT_EQ(r.fittings, QStringList{QStringLiteral("AB")});
    c.symbolPass(u"A*2=1AB");
    r.fittings.clear();
    c.symbolPass(u"AB+1");
    EXPECT_TRUE(r.fittings.isEmpty());
    EXPECT_TRUE(r.faults.empty());

    // AX2 is one name, checked as the fitting AX2; longer names are cut to ten.
    c.symbolPass(u"AX2+DOOR1234567");
    EXPECT_EQ(r.fittings, (QStringList{QStringLiteral("AX2"), QStringLiteral("DOOR123456")}));

    // Shot sides: present pass, absent 21460 for the live targets.
    c.tables.markShot(u"ab");
    c.symbolPass(u"ab+ac");
    EXPECT_EQ(r.faults, std::vector<int>{21460});

    // Memory symbols by their formula's state.
    r.faults.clear();
    c.tables.memoryState['H' - 'G'] = 4;
    c.tables.memoryState['Y' - 'G'] = 10;
    c.symbolPass(u"H+Y+G+S+L");
    EXPECT_EQ(r.faults, (std::vector<int>{20330, 20320}));
}

TEST(FormulaSyntaxCheck, FittingColonSuffix)
{
    const QHash<QString, QString> keijo{{QStringLiteral("AW1"), QStringLiteral("13")}};
    const QHash<QString, QString> zogenW{{QStringLiteral("AW1"), QStringLiteral("  ")}};
    const QHash<QString, QString> zogenH{{QStringLiteral("AW1"), QStringLiteral("100")}};
    // The character after the suffix letter is examined and the dictionary
    // checks skipped after ")"; the ")" itself then ends the grammar (20090).
    struct Case {
        const char16_t* formula;
        std::vector<int> faults;
    };
    const Case cases[] = {
        {u"AW1:W+1", {}},          {u"AW1:Q", {22000}},       {u"AW1:W(1)", {22100, 22100, 20090}},
        {u"AW1:w)+1", {20090}},    {u"AW1:H", {25000}},       {u"AW1:w*2", {23000}},
        {u"AW1:h*2", {}},          {u"AW1:W2", {22100}},      {u"AW1:Wx2", {22100}},
    };
    for (const Case& cs : cases) {
        Recorder r;
        Checker c(r, false);
        c.dics = {&keijo, &zogenW, &zogenH};
        c.symbolPass(QString::fromUtf16(cs.formula));
        EXPECT_EQ(r.faults, cs.faults) << QString::fromUtf16(cs.formula).toStdString();
    }
}

TEST(FormulaSyntaxCheck, ErrorListTarget)
{
    D9_Cal::FormulaErrorList list;
    ErrorListTarget t;
    t.errors = &list;
    t.errorRow = QStringLiteral("4");
    const QStringList fittings{QStringLiteral("AW1  ")};
    t.fittingSymbols = &fittings;
    Checker c(t, false);
    std::uint8_t reg[26][26] = {};

    // Without error checking only the flag is set.
    EXPECT_TRUE(ExpChk_Kigo(c, u"(A+B", reg));
    EXPECT_TRUE(t.Siki_ErrFlg);
    EXPECT_TRUE(list.rows.isEmpty());

    t.Chk_ErrMode = true;
    EXPECT_FALSE(ExpChk_Kigo(c, u"A*2=1CD", reg));
    EXPECT_EQ(reg['D' - 'A']['C' - 'A'], 1); // handed back to the caller
    EXPECT_FALSE(ExpChk_Kigo(c, u"CD+AW1", reg));
    EXPECT_TRUE(ExpChk_Kigo(c, u"ZZ9+1", reg));
    EXPECT_TRUE(ExpChk_Moji(c, u"(A)B", reg));
    ASSERT_EQ(list.rows.size(), 2);
    EXPECT_EQ(list.rows[0], (D9_Cal::FormulaErrorRow{QStringLiteral("4"), QStringLiteral("E"),
                                                     QStringLiteral("建具記号登録なし"),
                                                     QStringLiteral("建具拾いデータで登録した建具記号を入力する")}));
    EXPECT_EQ(list.rows[1].errorContent, QStringLiteral("数式エラー"));
    EXPECT_EQ(list.rows[1].errorDeal, QStringLiteral("１行内で四則演算が出来る式を入力する"));
    EXPECT_TRUE(t.Chk_ErrFound);
}

TEST(FormulaSyntaxCheck, DeepBracketsEndTheCheck)
{
    const QString deep = QString(5000, u'(') + QStringLiteral("A");
    const std::vector<int> faults = symbolFaults(deep);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults.front(), 20210);
}

} // namespace formula_chkporland_test
