// The fitting checks on a calculation copy: the stop button between lines,
// a failure in the middle of a check (the rows written stay, the phase
// fails), the rules left out without the formula check, and the texts of
// every code the two checks can write.
#include "app/schema/check_texts.h"
#include "calc/check_copy_fixture.h"
#include "calc/proof/c1_chk.h"
#include "calc/proof/run_checks.h"
#include "calc/run/presteps.h"
#include "platform/error.h"
#include "support/fittings_rows.h"

#include <gtest/gtest.h>

namespace proof_fittings_check_test {

namespace {

namespace codec = fittings::codec;

class FittingsCheck : public testsupport::CheckCopyTest {
protected:
    // `n` fittings of floor 1, cost item 010, each with one item whose
    // formula is `formula`; the flat rows as the run makes them.
    void fill(int n, const QString& formula)
    {
        for (const char* t : {"O_建具拾１", "O_建具拾２", "ﾌﾟﾙｰﾌｴﾗｰ", "O_概要２", "O_概要３", "科目名称"})
            copy->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        copy->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('A2', 11, 1)"));
        copy->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A2', 1, '01', '010', '01')"));
        copy->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('3', '00', '010', '000', '建具')"));
        copy->execute(QStringLiteral("DELETE FROM 集計名称"));
        copy->execute(QStringLiteral("INSERT INTO 集計名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('5', '00', '000', '01', '一般')"));
        for (int f = 1; f <= n; ++f) {
            codec::Body b;
            b.symbol = QStringLiteral("D%1").arg(f);
            b.costItem = QStringLiteral("010");
            b.summary = QStringLiteral("01");
            b.W = QStringLiteral("900");
            b.H = QStringLiteral("2000");
            b.count = QStringLiteral("1");
            b.materialName = QStringLiteral("扉");
            codec::Item it;
            it.materialClass = QStringLiteral("1");
            it.costItem = QStringLiteral("010");
            it.summary = QStringLiteral("01");
            it.materialName = QStringLiteral("塗装");
            it.unit = QStringLiteral("2");
            it.formula = formula;
            testsupport::insertFitting(*copy, false, f, f, b, {it});
        }
        calc::TateguC1_Create(*copy);
        calc::SeqNoSet_C1(*copy);
    }
    QStringList found()
    {
        QStringList out;
        for (auto rs = copy->query(QStringLiteral("SELECT エラーＮＯ, SEQNO FROM ﾌﾟﾙｰﾌｴﾗｰ ORDER BY SEQNO, エラーＮＯ"));
             !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText();
        return out;
    }
    static proof::CheckSettings settings(int rtnSelect = 0)
    {
        proof::CheckSettings s;
        s.rtnSelect = rtnSelect;
        s.yieldMs = 0;
        s.options.skbnKiteiNaibu = 11;
        s.options.siageKbnSumNaibu = QStringLiteral("1");
        return s;
    }
};

// The light check: the summary code of a body and of its item is named by 集計名称 in either
// stored form: the code with one blank ("01 ", as two-digit rows read) or in
// three digits ("001", as the names screen stores it); another code is not.
TEST_P(FittingsCheck, SummaryCodesAreNamedInEitherStoredForm)
{
    struct Case {
        const char* stored;
        const char* want;
    };
    for (const Case& c : {Case{"01", ""}, Case{"001", ""}, Case{"002", "C10860 1,C10870 1"}}) {
        SCOPED_TRACE(c.stored);
        fill(1, QStringLiteral("W*H"));
        copy->execute(QStringLiteral("UPDATE 集計名称 SET 分類3 = ?"), {QString::fromUtf8(c.stored)});
        testsupport::CheckProgress progress;
        proof::CheckRun run(*copy, {}, settings(), &progress);
        run.open();
        C1_LiteChk::checkLiteMainC1(run);
        QStringList names;
        for (const QString& f : found())
            if (f.startsWith(u"C1086") || f.startsWith(u"C1087"))
                names << f;
        EXPECT_EQ(names.join(u',').toStdString(), c.want) << found().join(u',').toStdString();
    }
}

// The light check's rules that read columns beside their own: the item's
// class without a cost item, the item's summary path by its material code,
// the pattern beside a factor, the body's summary path by its code, the
// symbol of the other take-off.
TEST_P(FittingsCheck, TheLightRulesReadTheColumnsBesideTheirOwn)
{
    struct Case {
        const char* name;
        const char* sql;
        const char* want;
    };
    const Case cases[] = {
        {"item class without cost item", "UPDATE O_建具拾C1 SET 材料振替科目 = '   ' WHERE 材料区分 = '1'", "C10420 1,C10770 1,C10420 3,C10770 3"},
        {"item summary by material", "UPDATE O_建具拾C1 SET 材料振替科目 = '   ', 名称科目 = '010' WHERE 材料区分 = '1'", "C10420 1,C10420 3"},
        {"pattern beside a factor", "UPDATE O_建具拾C1 SET 材料形状 = 'A', 指示係数 = '2' WHERE 材料区分 = '1'", "C10580 1,C10580 3"},
        {"body summary by its code", "UPDATE O_建具拾C1 SET 建具振替科目 = '   ', 科目分類ｺｰﾄﾞ = '020' WHERE 枝番 = 1", "C10210 1,C10210 3"},
        {"symbol of the other take-off", "UPDATE O_建具拾C1 SET タイプ区分 = 1, 建具記号 = 'D1' WHERE 連番 = 2 AND 枝番 = 1", "C19020 1,C19020 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(2, QStringLiteral("W*H"));
        copy->execute(QString::fromUtf8(c.sql));
        proof::CheckRun run(*copy, {}, settings(), nullptr);
        run.open();
        C1_LiteChk::checkLiteMainC1(run);
        EXPECT_EQ(found().join(u',').toStdString(), c.want);
    }
}

// A faulty formula on every fitting: the stop asked at the third line ends
// the check there; the lines before it keep their rows.
TEST_P(FittingsCheck, AStopEndsTheCheckAtTheNextLine)
{
    fill(3, QStringLiteral("W*C"));
    testsupport::CheckProgress progress;
    progress.stopAfter = 2;
    proof::CheckRun run(*copy, {}, settings(), &progress);
    run.open();
    EXPECT_EQ(C1_CHK::C1Ck_Main(run), 99);
    EXPECT_TRUE(run.stopped());
    EXPECT_EQ(found().join(u',').toStdString(), "C12301 1,C12302 1");
}

// A failure in the middle of the full check: the rows written before it are
// committed (seen from another connection) and the failure is passed on;
// a check that cannot read its tables fails its phase with the check's
// message, and the run fails instead of reading the rows as clean.
TEST_P(FittingsCheck, AFailureKeepsTheRowsWrittenAndFailsThePhase)
{
    fill(3, QStringLiteral("W*C"));
    struct Failing : testsupport::CheckProgress {
        bool stopRequested() override
        {
            if (++asked == 4)
                throw platform::Error(platform::err::NoCurrentRecord, QStringLiteral("読めません"));
            return false;
        }
    } progress;
    {
        proof::CheckRun run(*copy, {}, settings(), &progress);
        run.open();
        EXPECT_THROW(C1_CHK::C1Ck_Main(run), platform::Error);
    }
    const auto other = connect(QStringLiteral("copy"));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt(), 4);

    copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    copy->dropTable(QStringLiteral("O_建具拾2TYPE"));
    testsupport::CheckProgress quiet;
    proof::RunChecks phases;
    proof::RunChecks::Binding b;
    b.settings = settings();
    phases.bind(b);
    calc::StepContext ctx{*copy, *copy, *copy, QString(), QString(), QString(), 0, false, false, quiet, QString(),
                          calc::SummaryScope::Full};
    ASSERT_EQ(phases.open(ctx), calc::StepStatus::Done);
    EXPECT_EQ(phases.full(ctx), calc::StepStatus::Failed);
    EXPECT_TRUE(ctx.failure.startsWith(QStringLiteral("チェック処理でエラーが発生しました。\r\n"))) << ctx.failure.toStdString();
    phases.close(ctx);
}

// Without the formula check the F entries are left out; the simplified
// check's lists do not depend on it.
TEST_P(FittingsCheck, TheRunWithoutTheFormulaCheckLeavesOutTheFormulaRules)
{
    fill(1, QStringLiteral("W*C"));
    copy->execute(QStringLiteral("UPDATE O_建具拾C1 SET 寸法長 = ' 20000', 寸法高 = '   100'"));
    copy->execute(QStringLiteral("UPDATE O_建具拾C1 SET 巾木指示 = '2' WHERE 枝番 = 1"));
    for (int rtnSelect : {0, 1}) {
        SCOPED_TRACE(rtnSelect);
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        proof::CheckRun run(*copy, {}, settings(rtnSelect), nullptr);
        run.open();
        C1_CHK::C1Ck_Main(run);
        C1_LiteChk::checkLiteMainC1(run);
        EXPECT_EQ(found().join(u',').toStdString(), rtnSelect == 1 ? "C10390 1" : "C10390 1,C10820 1,C12301 1,C12302 1,C10820 2");
    }
}

// A clean copy gives nothing; a second line with a column that must be
// blank, and a fitting whose second line is missing (the next symbol line
// follows its first), give the finding of that line and the check goes on.
TEST_P(FittingsCheck, SecondLinesAndAMissingSecondLine)
{
    fill(2, QStringLiteral("W*H"));
    const auto both = [&] {
        copy->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        proof::CheckRun run(*copy, {}, settings(), nullptr);
        run.open();
        const int lite = C1_LiteChk::checkLiteMainC1(run);
        const int full = C1_CHK::C1Ck_Main(run);
        return (QString::number(lite) + u' ' + QString::number(full) + u' ' + found().join(u',')).toStdString();
    };
    EXPECT_EQ(both(), "0 0 ");
    copy->execute(QStringLiteral("UPDATE O_建具拾C1 SET 内外 = '1' WHERE 連番 = 1 AND 枝番 = 2"));
    EXPECT_EQ(both(), "99 0 C10340 2");
    copy->execute(QStringLiteral("DELETE FROM O_建具拾C1 WHERE 連番 = 1 AND 枝番 = 2"));
    EXPECT_EQ(both(), "99 99 C10010 3,C10010 3");
}

// Every code either check can write has a row with a level among the texts
// the error database is delivered with; a copy of the texts that lacks one
// still gets the finding, with the delivered row.
TEST_P(FittingsCheck, EveryCodeHasItsTextAndIsWrittenWhenTheTextsLackIt)
{
    QStringList codes = C1_CHK::Codes() + C1_LiteChk::Codes();
    codes.removeDuplicates();
    EXPECT_EQ(codes.size(), 79);
    const std::vector<schema::DeliveredErrorText> delivered = schema::deliveredErrorTexts();
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        const auto it = std::find_if(delivered.begin(), delivered.end(), [&](const auto& d) { return d.code == code; });
        ASSERT_NE(it, delivered.end());
        EXPECT_TRUE(it->level == u"E" || it->level == u"C") << it->level.toStdString();
        EXPECT_FALSE(it->message.isEmpty());
        EXPECT_FALSE(it->remedy.isEmpty());
    }

    fill(1, QStringLiteral("W*C"));
    auto texts = newDatabase(QStringLiteral("texts"));
    schema::createDatabase(*texts, schema::systemDatabase(schema::kErrorTexts)->def);
    texts->execute(QStringLiteral("DELETE FROM エラーファイル WHERE エラーコード = 'C12301'"));
    proof::CheckSources sources;
    sources.errorTexts = texts.get();
    proof::CheckRun run(*copy, sources, settings(), nullptr);
    run.open();
    EXPECT_EQ(C1_CHK::C1Ck_Main(run), 99);
    EXPECT_EQ(copy->scalar(QStringLiteral("SELECT ｴﾗｰﾒｯｾｰｼﾞ FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'C12301'")).toDisplayText(),
              QStringLiteral("数式エラー"));
}

TEV_DB_TEST_SUITE(FittingsCheck);

} // namespace

} // namespace proof_fittings_check_test
