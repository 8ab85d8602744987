// The formula rules of take-off lines: normalising, the register suffix,
// each rule's condition, and what each target receives.
#include "calc/proof/chksiaged1d9_rules.h"

#include <gtest/gtest.h>

namespace proof_formula_rules_test {

using namespace chksiaged1d9;

// A leading sign or "=" gets a 0 in front, so "-A*B" becomes "0-A*B" and the formula starts with
// an operand. A small x turns into "*" depending on its neighbours, while a capital X depends on
// allowX.
TEST(FormulaRules, Normalising)
{
    struct Case {
        const char16_t* in;
        // True keeps a capital X as a letter, because it may belong to a fitting symbol: "AX3"
        // stays whole. False turns it into "*".
        bool allowX;
        const char16_t* out;
    };
    // A small x needs something on both sides, so "x", "xA" and "Ax" stay. A single small letter
    // before it with another after it also leaves it alone ("axb", "bxz"), but in "abxc" the pair
    // "ab" is already complete and the x becomes "*". Capital X has no such condition: in "AxX"
    // and "Xx2" it is replaced even at the end or the start.
    const Case cases[] = {
        {u"-A*B", false, u"0-A*B"}, {u"=1AB", false, u"0=1AB"}, {u"+2", false, u"0+2"},
        {u"AX3", true, u"AX3"},     {u"AX3", false, u"A*3"},    {u"3x4", false, u"3*4"},
        {u"(A+B)xC", false, u"(A+B)*C"}, {u"x", false, u"x"},   {u"xA", false, u"xA"},
        {u"Ax", false, u"Ax"},      {u"axb", false, u"axb"},    {u"ax(", false, u"a*("},
        {u"bxz", false, u"bxz"},    {u"abxc", false, u"ab*c"},  {u"AxX", false, u"A**"},
        {u"Yx2", false, u"Y*2"},    {u"Xx2", false, u"**2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpMulMark_Conv(QString::fromUtf16(c.in), c.allowX), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

// The suffix is the number directly after "=". -1 means there is no "=" at all, which callers must
// keep apart from 0.
TEST(FormulaRules, RegisterSuffix)
{
    struct Case {
        const char16_t* in;
        int want;
    };
    // Without digits after "=" the answer is 0, the same as for a written 0, so "A=AB" and
    // "(A+B=0AB" can't be told apart by the result. Digits further on don't count: "A=2AB3" gives
    // 2.
    const Case cases[] = {{u"A+B", -1}, {u"A=1AB", 1}, {u"A=AB", 0}, {u"A=", 0}, {u"A=12AB", 12},
                          {u"A=2AB3", 2}, {u"(A+B=0AB", 0}, {u"A=3ABCD", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(RegSuffix_Get(QString::fromUtf16(c.in)), c.want) << QString::fromUtf16(c.in).toStdString();
}

// A rule answers true when it finds a fault, not when the formula passes.
TEST(FormulaRules, ConditionsWithTheErrorList)
{
    // Target 3: the flag, and with Chk_ErrMode an entry of the error list.
    struct Case {
        const char* rule;
        std::function<bool(RuleTargets&)> run;
        // Compared with the answer, Siki_ErrFlg and Chk_ErrFound alike, since in target 3 these
        // rules must keep all three in step.
        bool fails;
        const char16_t* content;
        const char16_t* remedy;
    };
    const QString row = QStringLiteral("7");
    // The cases sit at the edges of each rule. A lone ")" passes the end rule. Only register 1
    // demands an automatic code, so "=2AB" passes with a blank one. The bracket rule looks at
    // register 0 alone and has two remedies, one for no brackets and one for an unclosed bracket.
    // Between "#" marks 12 is accepted but 0 and 1234 are not, and a number must follow the second
    // mark.
    const Case cases[] = {
        {"end (A+B)", [&](RuleTargets& t) { return ChkExpEnd(u"(A+B)", u"90090", 3, t, row); }, false, nullptr, nullptr},
        {"end (A+B)*2", [&](RuleTargets& t) { return ChkExpEnd(u"(A+B)*2", u"90090", 3, t, row); }, false, nullptr, nullptr},
        {"end (A+B)2", [&](RuleTargets& t) { return ChkExpEnd(u"(A+B)2 ", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"end one char", [&](RuleTargets& t) { return ChkExpEnd(u")", u"90090", 3, t, row); }, false, nullptr, nullptr},
        {"memory =1AB", [&](RuleTargets& t) { return ChkMemoryJidoEnzan(u"A=1AB", u" ", u"90180", 3, t, row); }, true,
         u"メモリ登録指示コードエラー", u"自動演算の指示をする"},
        {"memory =3AB with code", [&](RuleTargets& t) { return ChkMemoryJidoEnzan(u"A=3AB", u"1", u"90180", 3, t, row); }, false,
         nullptr, nullptr},
        {"memory =2AB", [&](RuleTargets& t) { return ChkMemoryJidoEnzan(u"A=2AB", u" ", u"90180", 3, t, row); }, false, nullptr,
         nullptr},
        {"kakko none", [&](RuleTargets& t) { return ChkExpKakko(u"A=0AB", u"90170", 3, t, row); }, true,
         u"メモリ登録指示コードエラー", u"増減式に（　）をつける"},
        {"kakko open", [&](RuleTargets& t) { return ChkExpKakko(u"(A+B=0AB", u"90170", 3, t, row); }, true,
         u"メモリ登録指示コードエラー", u"増減式の（　）は１行で完結させる"},
        {"kakko no =", [&](RuleTargets& t) { return ChkExpKakko(u"A+B", u"90170", 3, t, row); }, false, nullptr, nullptr},
        {"kakko =1", [&](RuleTargets& t) { return ChkExpKakko(u"A=1AB", u"90170", 3, t, row); }, false, nullptr, nullptr},
        {"bui", [&](RuleTargets& t) { return ChkJidoEnzanBui(u"1", u"   ", u"", 3, t, row); }, true, u"自動演算指示コードエラー",
         u"スペースにする"},
        {"bui with part", [&](RuleTargets& t) { return ChkJidoEnzanBui(u"1", u"055", u"", 3, t, row); }, false, nullptr, nullptr},
        {"nothing", [&](RuleTargets& t) { return ChkExpNothing(u"", u"0000000001", u" ", u"90190", 3, t, row); }, true,
         u"数式エラー", u"自動演算の指示又は増減式を入力する"},
        {"nothing without finish", [&](RuleTargets& t) { return ChkExpNothing(u"", u"   ", u" ", u"90190", 3, t, row); }, false,
         nullptr, nullptr},
        {"char #12#3", [&](RuleTargets& t) { return ChkExpChar(u"#12#3", u"90090", 3, t, row); }, false, nullptr, nullptr},
        {"char #12#", [&](RuleTargets& t) { return ChkExpChar(u"#12#", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"char #0#3", [&](RuleTargets& t) { return ChkExpChar(u"#0#3", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"char #1234#5", [&](RuleTargets& t) { return ChkExpChar(u"#1234#5", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"char #12#abc", [&](RuleTargets& t) { return ChkExpChar(u"#12#abc", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"char A*B+C", [&](RuleTargets& t) { return ChkExpChar(u"A*B+C", u"90090", 3, t, row); }, false, nullptr, nullptr},
        {"char full-width *", [&](RuleTargets& t) { return ChkExpChar(u"A＊B+C", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
        {"char blanks", [&](RuleTargets& t) { return ChkExpChar(u"A * B+C", u"90090", 3, t, row); }, true, u"数式エラー",
         u"１行内で四則演算が出来る式を入力する"},
    };
    for (const Case& c : cases) {
        // All rules run through the same lines below, so a failure would not otherwise tell which
        // case it came from.
        SCOPED_TRACE(c.rule);
        // A new list and new targets for each case: the flags are never reset here, and the row
        // count of 1 holds only for a list that starts empty.
        D9_Cal::FormulaErrorList list;
        RuleTargets t;
        t.errors = &list;
        t.Chk_ErrMode = true;
        EXPECT_EQ(c.run(t), c.fails);
        EXPECT_EQ(t.Siki_ErrFlg, c.fails);
        EXPECT_EQ(t.Chk_ErrFound, c.fails);
        if (c.fails) {
            // ASSERT rather than EXPECT, because rows[0] must not be read from an empty list. A
            // failure here also ends the remaining cases.
            ASSERT_EQ(list.rows.size(), 1);
            EXPECT_EQ(list.rows[0], (D9_Cal::FormulaErrorRow{row, QStringLiteral("E"), QString::fromUtf16(c.content),
                                                             QString::fromUtf16(c.remedy)}));
        } else {
            EXPECT_TRUE(list.rows.isEmpty());
        }
    }
}

TEST(FormulaRules, TargetsAndSpecialResults)
{
    QStringList dialog, editor;
    RuleTargets t;
    t.dialogBuf = [&](const QString& c) { dialog << c; };
    t.editorBuf = [&](const QString& c) { editor << c; };
    // Knows a single formula, code 1 of shape "0". Any other pair counts as missing.
    t.jidoEnzanFind = [](QStringView shape, QStringView code) { return shape == u"0" && code == u"1"; };
    EXPECT_TRUE(ChkExpEnd(u"(A)2", u"90090", 1, t, {}));
    EXPECT_TRUE(ChkExpEnd(u"(A)2", u"90090", 2, t, {}));
    // The same faulty formula in target 5 is answered false and reaches neither buffer, so false
    // alone does not prove a formula correct.
    EXPECT_FALSE(ChkExpEnd(u"(A)2", u"90090", 5, t, {}));
    EXPECT_EQ(dialog, QStringList{QStringLiteral("90090")});
    EXPECT_EQ(editor, QStringList{QStringLiteral("90090")});

    // Automatic codes: found for a blank shape type as "0"; 90080 / 90081 by shape.
    EXPECT_FALSE(ChkJidoEnzanCode(u"1", 1, t, u" ", {}));
    // Code 5 is missing for both shapes, but shape 6 reports 90080 and shape 4 reports 90081.
    EXPECT_TRUE(ChkJidoEnzanCode(u"5", 1, t, u"6", {}));
    EXPECT_TRUE(ChkJidoEnzanCode(u"5", 1, t, u"4", {}));
    // mid(1) skips the 90090 left by the end rule above. That just two codes follow also shows
    // that the blank shape type reported nothing.
    EXPECT_EQ(dialog.mid(1), (QStringList{QStringLiteral("90080"), QStringLiteral("90081")}));
    // Target 3: listed, but the rule answers false and leaves the flag.
    D9_Cal::FormulaErrorList list;
    t.errors = &list;
    t.Chk_ErrMode = true;
    EXPECT_FALSE(ChkJidoEnzanCode(u"5", 3, t, u"4", QStringLiteral("3")));
    // The same targets served all calls so far, so this also shows that none of the earlier ones
    // in targets 1, 2 and 5 left the flag set.
    EXPECT_FALSE(t.Siki_ErrFlg);
    ASSERT_EQ(list.rows.size(), 1);
    // The range in the remedy goes with the shape type, here 4.
    EXPECT_EQ(list.rows[0].errorDeal, QStringLiteral("スペース又は１～３を入力する"));
    EXPECT_EQ(list.rows[0].errorContent, QStringLiteral("自動演算指示コードエラー"));

    // The "#" form answers true in every target; the bracket-follow rule
    // only sets the flag in target 3.
    EXPECT_TRUE(ChkExpChar(u"#1", u"90090", 1, t, {}));
    RuleTargets t3;
    // Target 0 with no callbacks and no list: the answer does not depend on anything being there
    // to receive the code.
    EXPECT_TRUE(ChkExpChar(u"#1", u"90090", 0, t3, {}));
    D9_Cal::FormulaErrorList none;
    t3.errors = &none;
    t3.Chk_ErrMode = true;
    EXPECT_TRUE(ChkExpAfterKakko(u"(A+B)C", u"90090", 3, t3));
    EXPECT_TRUE(t3.Siki_ErrFlg);
    // Stays empty although reporting is on and a list is attached, so a caller must look at the
    // flag or the answer.
    EXPECT_TRUE(none.rows.isEmpty());
    QStringList codes;
    RuleTargets t1;
    t1.dialogBuf = [&](const QString& c) { codes << c; };
    // A letter straight after ")" reports the code passed in. The unopened bracket of the next
    // call reports 90210 instead of the 90090 it was given.
    EXPECT_TRUE(ChkExpAfterKakko(u"(A+B)C", u"90090", 1, t1));
    EXPECT_TRUE(ChkExpAfterKakko(u"A+B)", u"90090", 1, t1));
    // Blanks after ")" are skipped before the next character is judged, and "=" may follow a
    // bracket as an operator does.
    EXPECT_FALSE(ChkExpAfterKakko(u"(A+B) *2", u"90090", 1, t1));
    EXPECT_FALSE(ChkExpAfterKakko(u"((A)+B)=1AB", u"90090", 1, t1));
    EXPECT_EQ(codes, (QStringList{QStringLiteral("90090"), QStringLiteral("90210")}));
}

} // namespace proof_formula_rules_test
