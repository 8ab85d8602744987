// The OK procedure of the export dialog on both backends: its checks of the
// project, the output file and the comment-name widths keep the dialog open
// with their messages; the settings are saved in one transaction; the run's
// result is reported, with the repeat question for missing levels.
#include "export/out_exec.h"
#include "export_fixture.h"

namespace out_exec_test {

using namespace exporttest;
using dlg_OutTrv_logic::DialogEntries;
using dlg_OutTrv_logic::DialogFacts;
using dlg_OutTrv_logic::OutExecOutcome;
namespace mb = platform::mb;

namespace {

// Runs the dialog's checks and its OK procedure on the project database of `ExportDb`. A test sets
// up rows, queues answers with `messages->answer`, makes its call and then compares the message
// boxes in the order they came up.
class OutExec : public ExportDb {
protected:
    // Entries that pass the checks as they stand, so a test changes just the field it is about.
    // Version and kind keep the defaults of `DialogEntries`.
    DialogEntries entries(const QString& file = QStringLiteral("XJSTDW2.TXT"))
    {
        DialogEntries e;
        e.projectName = QStringLiteral("テスト");
        e.outputFile = file;
        e.naigaiL = dlg_OutTrv_logic::kNaigaiMarkL;
        e.naigaiR = dlg_OutTrv_logic::kNaigaiMarkR;
        e.kubunL = dlg_OutTrv_logic::kKubunMarkL;
        e.kubunR = dlg_OutTrv_logic::kKubunMarkR;
        e.daiBuiL = dlg_OutTrv_logic::kDaiBuiMarkL;
        e.daiBuiR = dlg_OutTrv_logic::kDaiBuiMarkR;
        return e;
    }
    // One connection serves as both settings and project, so a test can read what was saved
    // through `db`. The default folder is the one `output()` builds on, which is why a bare file
    // name ends up at that path.
    OutExecOutcome exec(const DialogEntries& e, const DialogFacts& f = {}, bool saveOnly = false)
    {
        dlg_OutTrv_logic::OutExecTarget t;
        t.settings = db.get();
        t.project = db.get();
        t.env = env();
        t.defaultFolder = root.root() + QStringLiteral("/TEV8");
        return dlg_OutTrv_logic::Out_Exec(e, f, t, saveOnly);
    }
    // The texts recorded so far, not just those of the last call. A test that looks at a second
    // call must run `messages->clear()` first, or the earlier boxes are counted again.
    QStringList boxes() const
    {
        QStringList t;
        for (const auto& c : messages->calls())
            t << c.text;
        return t;
    }
    // One head of each level and a summary row, so that an export runs.
    void heads()
    {
        db->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_科目別集計要素1) VALUES (1, 1, '1')"));
        db->execute(QStringLiteral("INSERT INTO 科目鑑 (階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, "
                                   "集計ｺｰﾄﾞ6, 集計名称, 出力順) VALUES (1, '001', '000', '000', '000', '000', '000', '内装', 1)"));
        // Without a row in 科目別集計 the procedure stops before the run, as the test of the empty
        // summary table shows.
        db->execute(QStringLiteral("INSERT INTO 科目別集計 (集計ｺｰﾄﾞ1, 出力順, SEQ) VALUES ('001', 1, 1)"));
    }
};

} // namespace

TEST_P(OutExec, TheOutputFileIsCheckedBeforeAnythingRuns)
{
    const QString folder = root.root() + QStringLiteral("/TEV8");
    struct Case {
        QString typed;
        std::optional<QString> path;
        // Null when no box may appear.
        const char* message;
    };
    // A bare name is placed in the default folder and a missing extension becomes `.txt`, while
    // `OUT.TXT` passes with its capitals kept. The folder `sub` is never created, so the last path
    // gives the device message.
    const std::vector<Case> cases = {
        {QString(), std::nullopt, "出力ﾌｧｲﾙ名が指定されていません。"},
        {QStringLiteral("out.csv"), std::nullopt, "ﾌｧｲﾙ out.csv は正しくありません。"},
        {QStringLiteral("OUT.TXT"), folder + QStringLiteral("/OUT.TXT"), nullptr},
        {QStringLiteral("out"), folder + QStringLiteral("/out.txt"), nullptr},
        {folder + QStringLiteral("/sub/x.txt"), std::nullopt,
         "ﾄﾞﾗｲﾌﾞを読み取れません。ﾃﾞﾊﾞｲｽが正しく動作しているか、ｲﾝｽﾄｰﾙされているかなどを確認してください。"},
    };
    for (const Case& c : cases) {
        messages->clear();
        EXPECT_EQ(dlg_OutTrv_logic::OutputFile_Chk(c.typed, folder), c.path) << c.typed.toStdString();
        EXPECT_EQ(boxes(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{}) << c.typed.toStdString();
    }
    // An existing file: Cancel keeps it and stops, OK goes on (the file stays
    // until the run replaces it); no work file is left.
    const QString old = root.write(QStringLiteral("TEV8/old.txt"), "old");
    messages->clear();
    // The answer has to be queued before the call that opens the box.
    messages->answer(mb::Cancel);
    EXPECT_FALSE(dlg_OutTrv_logic::OutputFile_Chk(old, folder));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("ﾌｧｲﾙ ") + old + QStringLiteral(" は既に存在しています。上書しますか？")});
    messages->answer(mb::OK);
    EXPECT_EQ(dlg_OutTrv_logic::OutputFile_Chk(old, folder), old);
    EXPECT_EQ(read(old), "old");
    // The listing includes hidden files, so a work file left behind by the check would show up
    // here.
    EXPECT_EQ(outputFolder(), QStringList{QStringLiteral("old.txt")});
}

TEST_P(OutExec, PathsSplitIntoDriveFolderNameAndExtension)
{
    // Both kinds of slash separate, and the last one of either kind starts the file name. The
    // drive comes without its colon; the folder keeps its leading backslash.
    const auto p = dlg_OutTrv_logic::Path_Split(QStringLiteral("C:\\TEV8\\sub/XJSTDW2.TXT"));
    EXPECT_EQ(p.drive, QStringLiteral("C"));
    EXPECT_EQ(p.folder, QStringLiteral("\\TEV8\\sub"));
    EXPECT_EQ(p.base, QStringLiteral("XJSTDW2"));
    EXPECT_EQ(p.ext, QStringLiteral("TXT"));
    // The dot belongs to the folder: only a dot after the last separator starts an extension.
    const auto q = dlg_OutTrv_logic::Path_Split(QStringLiteral("a.b/c"));
    EXPECT_EQ(q.folder, QStringLiteral("a.b"));
    EXPECT_TRUE(q.ext.isEmpty());
}

// The widths of the comment names by version: value, and the message's
// width (0: fits).
TEST_P(OutExec, CommentNamesMustFitTheirVersion)
{
    struct Case {
        int version, kind;
        QString naigaiL, kubunL;
        bool daiBui, siageKubun;
        int syukeiType, kubunSyukei;
        const char* what;
        // The limit quoted in the message, not the width of the name tried.
        int bytes;
    };
    // Widths count CP932 bytes, two for a full-width character.
    const QString n16 = QString(8, u'（'), n18 = QString(9, u'（'); // 16 and 18 bytes
    const std::vector<Case> cases = {
        {2, 0, n18, QString(), false, false, 1, 1, nullptr, 0},          // 18 + 2 (）) = 20
        {2, 0, n18 + u'a', QString(), false, false, 1, 1, "内外区分", 20}, // 21
        {3, 0, n18 + u'a', QString(), false, false, 1, 1, nullptr, 0},
        {3, 0, n16 + n16, QString(), false, false, 1, 1, "内外区分", 32}, // 34
        {2, 0, QString(), QString(18, u'＜') + u'a', false, false, 1, 1, nullptr, 0}, // 37 + 2 (＞) = 39
        {2, 0, QString(), QString(18, u'＜') + QStringLiteral("ab"), false, false, 1, 1, "仕上区分", 39},
        {2, 0, QString(), QString(18, u'＜') + QStringLiteral("ab"), false, false, 1, 0, nullptr, 0}, // not by class
        {2, 0, n18 + u'a', QString(), false, false, 2, 1, nullptr, 0},                                // not type 1
        {7, 0, QString(), QString(30, u'＜'), false, false, 1, 1, nullptr, 0},                        // 62
        {7, 0, QString(), QString(31, u'＜'), false, false, 1, 1, "仕上区分", 63},                   // 64
        {7, 3, n16 + n16, QString(), false, false, 1, 1, nullptr, 0},                                 // by part and room
        {7, 3, QString(), QString(31, u'＜'), false, false, 2, 0, "仕上区分", 63},
        {7, 3, n16 + n16, QString(), false, true, 1, 1, "内外区分", 32},               // with 仕上区分
        {2, 0, QString(), QString(), true, false, 1, 1, "大部位", 20},
        {3, 0, QString(), QString(), true, false, 1, 1, nullptr, 0},
    };
    for (const Case& c : cases) {
        DialogEntries e = entries();
        e.version = c.version;
        e.kind = c.kind;
        e.naigaiL = c.naigaiL;
        // The closing mark adds two bytes to the opening mark of each case.
        e.naigaiR = QStringLiteral("）");
        e.kubunL = c.kubunL;
        e.kubunR = QStringLiteral("＞");
        e.daiBui = c.daiBui;
        // Set in every case, but it counts only where `daiBui` is on: its 24 bytes exceed the 20
        // of Ver.2, yet the Ver.2 cases with `daiBui` off still pass.
        e.daiBuiL = QString(8, u'＜'); // 16 + 2 + 6 (大部位) = 24
        // The first of the eleven flags is the 仕上区分 switch. For kind 3 it decides whether the 内外区分
        // name is checked: the same 34 bytes pass with 0 and fail with 1.
        e.patternChecks = (c.siageKubun ? QStringLiteral("1") : QStringLiteral("0")) + QString(10, u'0');
        DialogFacts f;
        // With both lengths at 0 the widths come from the marks alone, as the sums in the table
        // assume.
        f.naigaiMaxLen = 0;
        f.kubunMaxLen = 0;
        f.syukeiType = c.syukeiType;
        f.kubunSyukeiFlg = c.kubunSyukei;
        const auto wide = dlg_OutTrv_logic::CommentWidth_Chk(e, f);
        if (!c.what) {
            EXPECT_FALSE(wide) << c.version << " " << wide.value_or(QString()).toStdString();
            continue;
        }
        const QString what = QString::fromUtf8(c.what), n = QString::number(c.bytes);
        // `value_or` turns a missing message into a failed comparison instead of reading an empty
        // optional.
        EXPECT_EQ(wide.value_or(QString()), what + QStringLiteral("変更ｺﾒﾝﾄ名称が") + n + QStringLiteral("ﾊﾞｲﾄを超えています。\r\n") + what
                                                + QStringLiteral("変更ｺﾒﾝﾄ名称が") + n + QStringLiteral("ﾊﾞｲﾄ以内で入力して下さい。"));
    }
}

TEST_P(OutExec, AnEmptySummaryTableStopsTheExport)
{
    EXPECT_EQ(exec(entries()), OutExecOutcome::Stopped);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("科目別集計テーブルにデータがありません．処理を中止します．\r\n"
                                                  "再計算後、TRELVANﾃﾞｰﾀ出力をおこなってください．")});
    // Nothing was saved.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ５")).toInt(), 0);
    messages->clear();
    DialogEntries e = entries();
    e.kind = 1;
    EXPECT_EQ(exec(e), OutExecOutcome::Stopped);
    // The text from the third line on, which speaks of the portion settings. `value(0)` gives an
    // empty string if no box came up.
    EXPECT_EQ(boxes().value(0).section(QStringLiteral("\r\n"), 2), QStringLiteral("または建物概要の部分設定をおこなっているか確認してください．"));
}

// A run: the warning of a calculation without formula checks, the settings
// saved (the missing option row inserted), the success message and the file.
TEST_P(OutExec, AnExportSavesTheSettingsAndReportsItsResult)
{
    heads();
    // Removes the row `heads()` has just added, so the save meets オプションＶ４ without a row.
    db->execute(QStringLiteral("DELETE FROM オプションＶ４"));
    db->execute(QStringLiteral("INSERT INTO バージョン (キー, チェック計算フラグ) VALUES (1, 10)"));
    DialogEntries e = entries();
    // The apostrophe must come back unchanged, so the save has to cope with a quote inside a
    // value.
    e.naigaiL = QStringLiteral("'(");
    e.patternIdx = 3;
    EXPECT_EQ(exec(e), OutExecOutcome::Ran);
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("計算式チェックなし集計のため、数量は正しくない可能性があります"),
                                    QStringLiteral("TRELVAN標準TXT出力終了\r\n出力ﾌｧｲﾙ：") + output()}));
    const auto s = dlg_OutTrv_logic::OutOpt_Read(*db);
    EXPECT_TRUE(s.rowExists);
    EXPECT_EQ(s.naigaiL, QStringLiteral("'("));
    EXPECT_EQ(s.pattern, 3);
    EXPECT_EQ(s.version, 2);
}

TEST_P(OutExec, MissingLevelsOfferTheRunAgainInCodeOrder)
{
    // This row gets past the check for an empty summary; 部分鑑 stays empty, so the run itself finds
    // no levels.
    db->execute(QStringLiteral("INSERT INTO 部分別集計 (SEQ) VALUES (1)"));
    DialogEntries e = entries();
    e.kind = 1;
    messages->answer(mb::Yes);
    // The outcome is `Ran` although both attempts fail: it tells that the run took place, not that
    // it succeeded. The question comes once, and the second failure ends with the closing message.
    EXPECT_EQ(exec(e), OutExecOutcome::Ran);
    EXPECT_EQ(boxes(), (QStringList{QStringLiteral("部分鑑にデータがありません"),
                                    QStringLiteral("集計階層作成に失敗しました。科目ｺｰﾄﾞ順にｿｰﾄし再実行しますか？"),
                                    QStringLiteral("部分鑑にデータがありません"),
                                    QStringLiteral("TRELVAN標準TXT出力は正常終了しませんでした。")}));
}

TEST_P(OutExec, AHeadOfEachLevelIsExportedAndReported)
{
    heads();
    EXPECT_EQ(exec(entries()), OutExecOutcome::Ran);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("TRELVAN標準TXT出力終了\r\n出力ﾌｧｲﾙ：") + output()}); // names the file
    const QList<QByteArray> l = lines(read(output()));
    ASSERT_EQ(l.size(), 2);
    // Level 1, position 001 and 21 zeros for the seven unused levels make 25 bytes. Then come
    // order 001, kind S, child level 0 with a blank kind as there is no lower head, M, two blanks
    // and 00.
    EXPECT_EQ(l[1].left(36), "1001000000000000000000000001S0 M  00");
}

TEV_DB_TEST_SUITE(OutExec);

} // namespace out_exec_test
