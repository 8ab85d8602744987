// 計算 and ﾁｪｯｸ through the program's wiring, as the shell's button and menu
// start them: the project's rooms are calculated into its tables, the
// outcome recorded, the locks and the work file gone afterwards.
#include "projects/new_project_fixture.h"
#include "support/calc_project.h"

#include "app/open_project.h"
#include "app/register.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "calc/run/calc_run.h"
#include "calc/ui/frm_error_list.h"
#include "common/progress.h"
#include "common/ui/progress.h"
#include "main/program.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "projects/new_project.h"
#include "shell/ui/mdi_data_main.h"
#include "takeoff/formula/d9_cal.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/roomlist/room_store.h"
#include "takeoff/ui/frm_error_lists.h"
#include "worktransfer/jobs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QWindow>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

namespace calc_command_test {

using namespace filestest;
using platform::Value;
using shell::Cmd;
namespace mb = platform::mb;

namespace {

struct FixedMethod : wiring::MethodChooser {
    std::optional<int> method = 0;
    std::optional<int> choose(QWidget*) override { return method; }
};

class CalcCommandTest : public NewProject {
protected:
    // The project is made once per build of the test program and backend;
    // each test gets a copy of that state (support/made_once.h).
    void SetUp() override
    {
        testsupport::FixtureSnapshot snapshot(QStringLiteral("calc-command"), backend());
        if (useSnapshot(snapshot, &masters_))
            return;
        NewProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        masters_ = newShellMasters();
        ASSERT_EQ(CreateProject(s_, QStringLiteral("計算"), QStringLiteral("K-01")).outcome, NewProjectOutcome::Created)
            << boxes().toStdString();
        closeProject();
        {
            auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
            c->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
            c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '1'"));
            fill(*c);
        }
        keepSnapshot(snapshot, &masters_);
    }
    void TearDown() override
    {
        program_.reset();
        masters_.clear();
        NewProject::TearDown();
    }

    // The outline (floors B1, 1-3, P1; one cost item) and three rooms.
    static void fill(Connection& c)
    {
        c.execute(QStringLiteral("DELETE FROM O_共通概要A12"));
        c.execute(QStringLiteral("INSERT INTO O_共通概要A12 (階構成地下, 階構成一般, 階構成PH) VALUES ('B1', '3', 'P1')"));
        c.execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番) VALUES ('A3', 1)"));
        c.execute(QStringLiteral("DELETE FROM 自動演算式"));
        c.execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (1, 1, 'S')"));
        const QString room = QStringLiteral(
            "INSERT INTO O_仕上拾Ｄ１ (キー１, キー２, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
            "天井, 巾木, 床面積) VALUES (?, ?, ?, ?, ?, 1, '1', '540', '320', '250', '60', 17.28)");
        c.execute(room, {1, 1, QStringLiteral(" 1"), QStringLiteral(" 1"), QStringLiteral("  ")});
        c.execute(room, {2, 2, QStringLiteral(" 2"), QStringLiteral(" 1"), QStringLiteral(" 3")});
        c.execute(room, {3, 3, QStringLiteral(" 3"), QStringLiteral(" 2"), QStringLiteral("  ")});
        c.execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES (0, 1, 1, 'G', 'A*B')"));
        struct Line {
            int room, item, sub;
            const char16_t *part, *finish, *formula, *autoCode;
        };
        const Line lines[] = {
            {1, 1, 1, u"001", u"0000000001", u"A*B", u""},
            {1, 1, 2, u"   ", u"          ", u"-0.9*0.9", u""},
            {1, 2, 1, u"055", u"0000000002", u"(A+B)*2*E=2AB", u""},
            {1, 2, 2, u"   ", u"          ", u"AB-0.8*2*2", u""},
            {1, 3, 1, u"001", u"0000000003", u"12.345", u""},
            {1, 4, 1, u"001", u"0000000004", u"-0.005", u""},
            {1, 5, 1, u"001", u"0000000005", u"-0.5", u"1"},
            {1, 6, 1, u"001", u"0000000006", u"G*E", u""},
            {2, 1, 1, u"001", u"0000000001", u"1", u""},
            {3, 1, 1, u"001", u"0000000001", u"A+B", u""},
        };
        for (const Line& l : lines)
            c.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, "
                                     "自動演算) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {l.room, l.item, l.sub, QString::fromUtf16(l.part), QString::fromUtf16(l.finish),
                       QString::fromUtf16(l.formula), QString::fromUtf16(l.autoCode)});
    }

    QPointer<MDI_data_main> openShell()
    {
        program_ = std::make_unique<wiring::Program>(s_);
        program_->calcCommands().setMethodChooser(&method_);
        projects::OpenRequest r;
        r.projectName = QStringLiteral("計算");
        EXPECT_TRUE(program_->opener().open(r)) << boxes().toStdString();
        return program_->opener().shell();
    }
    std::map<QString, QString> quantities(Connection& c, const QString& room)
    {
        std::map<QString, QString> out;
        auto rs = c.query(QStringLiteral("SELECT 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 WHERE 部屋NO = ? ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ仕上"), {room});
        for (; !rs->eof(); rs->moveNext())
            out[rs->value(0).toDisplayText().right(1)] = D9_Cal::formatDecimals(rs->value(1).toDouble(), 2);
        return out;
    }

    std::vector<std::unique_ptr<Connection>> masters_;
    std::unique_ptr<wiring::Program> program_;
    FixedMethod method_;
};

TEST_P(CalcCommandTest, CalculateThenCheckThroughTheShell)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    // 計算 runs the checks first; they refuse this fixture (its finishes are
    // in no finish list), so nothing is calculated.
    messages_->clear();
    messages_->answer(mb::No); // no printing now
    ASSERT_TRUE(w->button(QStringLiteral("Com_H10"))->isEnabled());
    w->button(QStringLiteral("Com_H10"))->click();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.startsWith(QStringLiteral("入力エラーがあるため、計算を中止します。")))
        << boxes().toStdString();

    // The calculation without checks (Ctrl+Alt+K on the toolbar strip), the
    // manager's current folder another one than the project's (a recent
    // project opened from there): the register keeps the project's folder.
    const QString ownFolder = s_.bukkenFolder;
    s_.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\他\\");
    messages_->clear();
    messages_->answer(mb::OK); // the minus warning
    messages_->answer(mb::No); // no printing now
    QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("計算が終了しました。 印刷処理を開始しますか")) << boxes().toStdString();
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 物件フォルダ FROM DATATBL WHERE 物件名 = '計算'")).toDisplayText(), ownFolder);
    s_.bukkenFolder = ownFolder;

    auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
    EXPECT_EQ(quantities(*c, QStringLiteral(" 1")), (std::map<QString, QString>{{"1", "16.47"}, {"2", "82.80"},
                                                                                {"3", "12.35"}, {"4", "-0.01"},
                                                                                {"5", "16.78"}, {"6", "43.20"}}));
    EXPECT_EQ(quantities(*c, QStringLiteral(" 3")), (std::map<QString, QString>{{"1", "8.60"}}));
    // Room " 2" ranges over floors 1 to 3.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9 WHERE 部屋NO = ' 2'")).toInt(), 3);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 階構成")).toInt(), 7);
    EXPECT_EQ(app::Version_Read(*c)->outcome, 1);
    // The take-off lines went to the detail items' work table (job 50).
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ワーク")).toInt(), 10);
    EXPECT_FALSE(lockRows().join(QLatin1Char(',')).contains(QStringLiteral(" 10"))) << lockRows().join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(QStringLiteral("Q80_計算"))));
    // Neither 計算 took a generation of the entered data: a run starts
    // without the calculation backup (its restore, Ctrl+Alt+S, works on
    // whatever generations the tables hold).
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Backup情報")).toInt(), 0);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９Backup")).toInt(), 0);

    // ﾁｪｯｸ finds the same faults the checked 計算 refused, and takes no backup either.
    messages_->clear();
    for (int i = 0; i < 4; ++i)
        messages_->answer(mb::OK);
    w->runCommand(Cmd::Check);
    EXPECT_FALSE(messages_->calls().empty());
    EXPECT_NE(app::Version_Read(*c)->outcome, 5) << boxes().toStdString();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Backup情報")).toInt(), 0);

    // ｴﾗｰ lists them.
    const int errors = static_cast<int>(c->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt());
    ASSERT_GT(errors, 0);
    w->button(QStringLiteral("Com_H8"))->click();
    auto* list = qobject_cast<Frm_ErrorList*>(w->project().toolWindows().find(QStringLiteral("Frm_ErrorList")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->grid().lastDataRow(), errors);
    list->close();
    c.reset();
    EXPECT_TRUE(w->close());
}

// The calculation reads the take-off in its keys' order, not in the order
// the database happens to keep the rows in: a server keeps an updated row
// at a new place, so a saved room would otherwise move its lines (and the
// registers and continuation lines they carry) before the other rooms'. The
// rooms and lines stored again in reverse give the same results, table by
// table and row by row.
TEST_P(CalcCommandTest, TheTakeoffsStoredOrderLeavesTheResultsAsTheyAre)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    const auto calculate = [&] {
        messages_->clear();
        messages_->answer(mb::OK); // the minus warning
        messages_->answer(mb::No); // no printing now
        QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    };
    // Each result table's rows, each row its cells, in sorted order.
    const auto results = [&] {
        auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
        std::map<QString, QStringList> out;
        for (const QString& t : calc::CalcRun::ResultTargets()) {
            if (!c->tableExists(t))
                continue;
            QStringList& rows = out[t];
            for (auto rs = c->query(QStringLiteral("SELECT * FROM ") + t); !rs->eof(); rs->moveNext()) {
                QStringList cells;
                for (int i = 0; i < rs->fieldCount(); ++i)
                    cells << rs->field(i).name + u'=' + rs->value(i).toDisplayText();
                rows << cells.join(u'|');
            }
            rows.sort();
        }
        return out;
    };
    calculate();
    if (HasFatalFailure())
        return;
    const auto before = results();
    ASSERT_FALSE(before.at(QStringLiteral("C_仕上拾Ｄ９")).isEmpty());
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
        c->beginWriteTrans();
        for (const QString& t : {QStringLiteral("O_仕上拾Ｄ１"), QStringLiteral("O_仕上拾Ｄ９")}) {
            auto rs = c->query(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" ORDER BY キー１ DESC")
                               + (t.endsWith(u'９') ? QStringLiteral(", キー２ DESC, キー３ DESC") : QString()));
            QStringList cols;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cols << rs->field(i).name;
            std::vector<std::vector<Value>> rows;
            for (; !rs->eof(); rs->moveNext()) {
                rows.emplace_back();
                for (int i = 0; i < rs->fieldCount(); ++i)
                    rows.back().push_back(rs->value(i));
            }
            rs.reset();
            c->execute(QStringLiteral("DELETE FROM ") + t);
            c->bulkInsert(t, cols, rows);
        }
        c->commitTrans();
    }
    calculate();
    if (HasFatalFailure())
        return;
    const auto after = results();
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table).join(u'\n').toStdString(), rows.join(u'\n').toStdString()) << table.toStdString();
    // Item 2's second line reads AB, which its first line sets.
    EXPECT_EQ(quantities(*s_.openDatabase(QStringLiteral("Q80_計算")), QStringLiteral(" 1")).at(QStringLiteral("2")),
              QStringLiteral("82.80"));
    EXPECT_TRUE(w->close());
}

// The type golden: type 5 (ﾀｲﾌﾟ個数 4) with rooms 101 (個所 1) and 102
// (個所 2), one line of 10.00 each: the calculation gives each room's line
// once, marked as a type line, not multiplied by the type count.
TEST_P(CalcCommandTest, TypeRoomsAreCalculatedOnceEach)
{
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'")); // summaries by type
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 0, ' 5', '  4', 10)"));
        for (const auto& [key, no, count] : {std::tuple{7, " 101", "  1"}, {8, " 102", "  2"}}) {
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, "
                                      "個所, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ショットコード) "
                                      "VALUES ('D1', ?, ?, ?, ?, ' 5', '  ', 1, ?, '1', '540', '320', '250', '60', 0)"),
                       {key, key - 6, key - 6, QString::fromUtf8(no), QString::fromUtf8(count)});
            c->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, ?)"), {key});
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式) VALUES ('D9', ?, ?, 1, 1, '001', '0000000009', '10')"),
                       {key, key});
        }
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    messages_->clear();
    messages_->answer(mb::OK); // the minus warning
    messages_->answer(mb::No); // no printing now
    QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
    QStringList lines;
    for (auto rs = c->query(QStringLiteral("SELECT 部屋NO, 数量 FROM C_仕上拾D9 WHERE タイプ区分 = 1 ORDER BY 部屋NO"));
         !rs->eof(); rs->moveNext())
        lines << rs->value(0).toDisplayText().trimmed() + QLatin1Char('|') + D9_Cal::formatDecimals(rs->value(1).toDouble(), 2);
    EXPECT_EQ(lines, (QStringList{"101|10.00", "102|10.00"}));
    c.reset();
    EXPECT_TRUE(w->close());
}

// The program's own progress windows: the method dialog comes before the
// run window opens and the closing question after the result import has
// closed it, so neither stands behind it; a modal window shown while the
// run window is up is stacked above it.
TEST_P(CalcCommandTest, TheRunWindowNeverStandsBesideTheMethodDialogOrTheClosingQuestion)
{
    struct Seen : platform::ScriptedMessages {
        std::vector<bool> runWindowOpen;
        int msgBox(const QString& text, int style, const QString& title) override
        {
            runWindowOpen.push_back(progress::runWindow().isOpen());
            return ScriptedMessages::msgBox(text, style, title);
        }
    };
    struct SeenMethod : wiring::MethodChooser {
        std::optional<bool> runWindowOpen;
        std::optional<int> choose(QWidget*) override
        {
            runWindowOpen = progress::runWindow().isOpen();
            return 0;
        }
    };
    progress::ui::installWindows();
    auto seen = std::make_shared<Seen>();
    platform::Messages::install(seen);
    SeenMethod method;
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    program_->calcCommands().setMethodChooser(&method);
    seen->clear();
    seen->answer(mb::OK); // the minus warning
    seen->answer(mb::No); // no printing now
    QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(method.runWindowOpen, std::optional<bool>(false));
    ASSERT_EQ(seen->calls().size(), 2u);
    EXPECT_EQ(seen->calls()[1].text, QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
    EXPECT_FALSE(seen->runWindowOpen[1]);
    EXPECT_FALSE(progress::runWindow().isOpen());

    // A dialog of a job while the window is up.
    progress::runWindow().open(QStringLiteral("計算処理"), true);
    ASSERT_TRUE(progress::runWindow().isOpen());
    QDialog dialog;
    QPointer<QWindow> transientOf;
    bool onTop = false;
    QTimer::singleShot(0, &dialog, [&] {
        transientOf = dialog.windowHandle()->transientParent();
        onTop = dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(transientOf.data(), sak_jyoho::instance().windowHandle());
    EXPECT_TRUE(onTop);
    progress::runWindow().close();
    platform::Messages::install(messages_);
    progress::installWindows({});
    EXPECT_TRUE(w->close());
}

TEST_P(CalcCommandTest, OutlineChecksAndACancelledMethodStartNothing)
{
    s_.openDatabase(QStringLiteral("Q80_計算"))->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = '81'"));
    s_.openDatabase(QStringLiteral("Q80_計算"))->execute(QStringLiteral("DELETE FROM O_概要３"));
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    messages_->clear();
    messages_->answer(mb::OK);
    messages_->answer(mb::OK);
    w->button(QStringLiteral("Com_H10"))->click();
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("概要１の階構成（一般）は、１～８０を入力してください。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("概要３科目が1件も設定されていません。"));
    method_.method.reset();
    messages_->clear();
    w->button(QStringLiteral("Com_H10"))->click();
    EXPECT_TRUE(messages_->calls().empty());
    EXPECT_EQ(app::Version_Read(*s_.openDatabase(QStringLiteral("Q80_計算")))->outcome, 0);
    EXPECT_TRUE(w->close());
}

TEST_P(CalcCommandTest, SummaryCommandsAfterACalculationThroughTheShell)
{
    {
        // Layout 1 (elements 1, 3, 5) and the summary per floor on.
        auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 1, V4_Opt_科目別集計要素1 = '1', "
                                  "V4_Opt_科目別集計要素2 = '3', V4_Opt_科目別集計要素3 = '5', V4_Opt_階別科目別集計選択 = 1, "
                                  "V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    // Before any calculation the summary is refused.
    messages_->clear();
    w->runCommand(Cmd::CalcSum);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("計算処理が実行されていないので､集計処理を実行することができません。"));

    messages_->clear();
    messages_->answer(mb::OK); // the minus warning
    messages_->answer(mb::No); // no printing now
    QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();

    // The calculated tables replaced by the worked example of the summaries:
    // one finish (part 010) with cost item " 20" and summary code "1", two
    // lines on floors 1 and 2; outline 3 with 種目 01, 科目 20, 集計 1.
    auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
    for (const char* t : {"C_仕上拾D1", "C_仕上拾D9", "O_仕上ﾘｽﾄB1", "O_概要３", "科目別集計", "科目別階別集計"})
        c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
    int seq = 0;
    for (const auto& [level, code] : {std::pair{1, "01"}, {2, "20"}, {3, "1"}})
        c->execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ%1, 内外集計, 仕上区分集計) VALUES (?, ?, 0, 0)").arg(level),
                   {++seq, QString::fromUtf8(code)});
    c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                              "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 振替科目, 仕上名称ｺｰﾄﾞ科目, 集計ｺｰﾄﾞ, 変換係数, 単位, 仕上名称, 場所名称) "
                              "VALUES (1, 1, 1, '010', '0000000001', '010', '0000000001', '', ' 20', '1', '', '1', ?, ?)"),
               {QStringLiteral("ビニル床シート"), QStringLiteral("床")});
    for (const auto& [floor, qty, key] : {std::tuple{" 1", 1.125, 1}, {" 2", 2.125, 2}}) {
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D1 (タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 個所) "
                                  "VALUES (0, 11, ?, '', '0001', 1)"),
                   {QString::fromUtf8(floor)});
        c->execute(QStringLiteral("INSERT INTO C_仕上拾D9 (タイプ区分, D9seq, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, "
                                  "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１, キー２) "
                                  "VALUES (0, ?, 11, ?, '', '0001', '010', '0000000001', ?, ?, 1)"),
                   {key, QString::fromUtf8(floor), qty, key});
    }
    const auto rows = [&](const QString& sql) {
        QStringList out;
        for (auto rs = c->query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << rs->value(i).toDisplayText();
            out << cells.join(u'|');
        }
        return out;
    };

    // 集計: the summary-only run over the calculated tables.
    messages_->clear();
    messages_->answer(mb::OK); // start
    messages_->answer(mb::No); // no printing now
    w->runCommand(Cmd::CalcSum);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("集計処理を開始します。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("集計が終了しました。 印刷処理を開始しますか"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 明細区分, 出力順 FROM 科目鑑 ORDER BY 出力順")),
              (QStringList{"1|001|000|000|0|1", "2|001|020|000|0|2", "3|001|020|001|1|3"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順, SEQ, 細目枝番, 数量, 変換後数量, 数量２, "
                                  "変換後数量２, 階ｺｰﾄﾞ FROM 科目別集計")),
              (QStringList{"001|020|001|1|1|1|3.25|3.25|3.25|3.25| 1"}));
    EXPECT_FALSE(lockRows().join(QLatin1Char(',')).contains(QStringLiteral(" 10")));
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(QStringLiteral("Q80_計算"))));
    EXPECT_TRUE(QFileInfo::exists(worktransfer::PrintWorkFile(s_, QStringLiteral("Q80_計算"))));
    // The calculation copy goes as well, its bytes deleted beside: neither
    // its name nor a work name of it is left.
    worktransfer::WaitForRemovals();
    const QFileInfo copy(worktransfer::CalcCopyFile());
    EXPECT_EQ(copy.absoluteDir().entryList({QLatin1Char('*') + copy.fileName() + QLatin1Char('*')},
                                           QDir::Files | QDir::Hidden | QDir::System),
              QStringList());

    // Formula errors in the proof list: only their message, no "finished"
    // question, the by-part summary flag 1 and the calculation lock given back.
    c->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分) VALUES (1, 'D00001', 'E', 'D9')"));
    messages_->clear();
    messages_->answer(mb::OK); // start
    w->runCommand(Cmd::CalcSum);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("増減式に入力ｴﾗｰがあります。入力ｴﾗｰを修正した後､再計算して下さい。"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 部位別集計 FROM 入力編集ﾁｪｯｸ")).toInt(), 1);
    EXPECT_FALSE(lockRows().join(QLatin1Char(',')).contains(QStringLiteral(" 10")));
    c->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    c->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 部位別集計 = 0"));

    // 階別科目別集計: the same lines per floor (B1 is the first floor of the list).
    messages_->clear();
    messages_->answer(mb::Yes); // start
    messages_->answer(mb::No);  // no printing now
    w->runCommand(Cmd::CalcKamSum);
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("階別科目別集計を開始します。"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("階別科目別集計が終了しました。 印刷処理を開始しますか"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 出力順, SEQ, 細目枝番, 数量, 変換後数量, 変換後数量２, 階ｺｰﾄﾞ "
                                  "FROM 科目別階別集計 ORDER BY SEQ")),
              (QStringList{"002|002|1|1|1|1.125|1.13|1.13| 1", "002|003|1|2|1|2.125|2.13|2.13| 2"}));
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(QStringLiteral("Q80_計算"))));

    c.reset();
    EXPECT_TRUE(w->close());
}


TEST_P(CalcCommandTest, RoomsWithFailedFormulasAreListedAndOpenInTheTakeoff)
{
    {
        // Room 3 (floor 2) has a failed line, room 2 (floor 1) a zero line,
        // which counts because the take-off was edited since the last run.
        auto c = s_.openDatabase(QStringLiteral("Q80_計算"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 行計 = 'エラー' WHERE キー１ = 3"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 行計 = '0' WHERE キー１ = 2"));
        c->execute(QStringLiteral("DELETE FROM 入力編集ﾁｪｯｸ"));
        c->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (仕上) VALUES (1)"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    const auto list = [&] {
        return qobject_cast<takeoff::ui::Frm_ErrorListHeya*>(w->project().toolWindows().find(QStringLiteral("Frm_ErrorListHeya")));
    };
    const auto rows = [&] {
        QStringList out;
        platform::GridModel& g = list()->list().grid();
        for (int r = 1; r <= list()->list().count(); ++r)
            out << QStringList{g.text(1, r), g.text(2, r), g.text(3, r), g.text(7, r), g.text(8, r), g.text(9, r)}.join(u'|');
        return out;
    };
    // 計算 lists both rooms, zero lines first, and starts no run; a second
    // 計算 lists them again in the window left open.
    for (int run = 0; run < 2; ++run) {
        messages_->clear();
        w->button(QStringLiteral("Com_H10"))->click();
        EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
        ASSERT_TRUE(list());
        EXPECT_TRUE(list()->isVisible());
        EXPECT_EQ(rows(), (QStringList{"仕上拾い内部| 1| 2|2|1|0", "仕上拾い内部| 2| 3|3|1|0"}));
    }
    EXPECT_EQ(list()->windowTitle(), QStringLiteral("部屋エラー表示"));
    EXPECT_EQ(app::Version_Read(*s_.openDatabase(QStringLiteral("Q80_計算")))->outcome, 0);
    EXPECT_FALSE(lockRows().join(QLatin1Char(',')).contains(QStringLiteral(" 10")));

    // A double click on the second room opens it in the take-off.
    messages_->clear();
    emit list()->view().cellDoubleClicked(2, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<takeoff::ui::Data_D9> d9 = w->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_TRUE(d9->isVisible());
    EXPECT_EQ(d9->openRoomKey(), 3);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    ASSERT_TRUE(list());
    EXPECT_TRUE(list()->isVisible());

    // Another login editing the finish list: the jump is refused.
    auto sys = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
    sys->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_計算', '58')"));
    emit list()->view().cellDoubleClicked(2, 1);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("仕上表編集中は他の画面へ移動できません。"));
    EXPECT_EQ(d9->openRoomKey(), 3);
    sys->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    list()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list());
    // Leaving the room: its lines without units are saved as they are.
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(w->close()) << boxes().toStdString();
}

} // namespace

TEV_DB_TEST_SUITE(CalcCommandTest);

// 計算 and ﾁｪｯｸ through the shell on a project complete as the screens leave
// one: the detail codes of a real run, a faulty formula refused before it
// is evaluated, the register scope of the run's formula check, and rooms
// that share number, floor and class.
namespace {

using testsupport::CalcProject;

class CalcProjectCommandTest : public CalcProject {
protected:
    // 細目 of the finish take-off as "class part finish | code branch".
    QStringList detailCodes()
    {
        return rows(QStringLiteral("SELECT 仕上区分, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 細目, 細目枝番 FROM 細目 WHERE 拾い区分 = 1 "
                                   "ORDER BY 仕上区分, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番"));
    }
};

TEST_P(CalcProjectCommandTest, ACompleteProjectCalculatesWithItsDetailCodes)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);
    const QStringList shown = calculate(*w);
    EXPECT_EQ(shown, QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")}) << findings().join(u'\n').toStdString();
    EXPECT_EQ(findings(), QStringList{});
    // Finishes 1 and 2 are alike: one code, two branches; finish 3 the next code.
    EXPECT_EQ(detailCodes(), (QStringList{"11|001|0000000001|10|1", "11|001|0000000002|10|2", "11|001|0000000003|20|1"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 ORDER BY 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上")),
              (QStringList{"101|0000000001|17.28", "101|0000000003|16.47", "201|0000000002|17.28"}));
    EXPECT_TRUE(w->close());
}

// Every name the calculation copies into a column narrower than its name
// table, each one byte longer than the column with the cut falling inside
// its last character: the run completes and every copy is cut before that
// character.
TEST_P(CalcProjectCommandTest, NamesCutInsideACharacterAreFittedAndTheRunCompletes)
{
    // 25 bytes each: one letter and twelve double-byte characters.
    putNames({
        {"種目名称", "1", "01", "000", "000", "a内装工事長い名前試験用語"},
        {"科目名称", "3", "01", "010", "000", "a床仕上長い名前試験用語句"},
        {"部位名称", "4", "00", "000", "001", "a床部位名称長い名前試験用"},
        {"集計名称", "5", "00", "000", "001", "a床集計名称長い名前試験用"},
        {"集計名称", "5", "00", "000", "01", "a床集計名称長い名前試験用"},
        {"部分名称", "2", "00", "000", "001", "a部分名称長い名前試験用語"},
    });
    {
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, SEQNO) "
                                  "VALUES ('A3', 1, 1, '01', '001', '   ', '01', 1)"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = '001'"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
        << findings().join(u'\n').toStdString();
    EXPECT_TRUE(w->close());
    program_.reset();
    // Each copy: the name without its last character, 23 bytes.
    const struct {
        const char* sql;
        const char* name;
    } copies[] = {
        {"SELECT 名称 FROM 部分鑑 WHERE 区分 = '0'", "a内装工事長い名前試験用"},
        {"SELECT 名称 FROM 部分鑑 WHERE 区分 = '1' AND 部分1ｺｰﾄﾞ = '001' AND 集計ｺｰﾄﾞ = '   '", "a部分名称長い名前試験用"},
        {"SELECT 名称 FROM 部分鑑 WHERE 区分 = '1' AND 集計ｺｰﾄﾞ <> '   '", "a床集計名称長い名前試験"},
        {"SELECT DISTINCT 部位名称 FROM 部分別集計 WHERE 部位ｺｰﾄﾞ = '001'", "a床部位名称長い名前試験"},
        {"SELECT 集計名称 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = 1", "a内装工事長い名前試験用"},
        {"SELECT 集計名称 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = 2", "a床仕上長い名前試験用語"},
    };
    for (const auto& c : copies)
        EXPECT_EQ(rows(QString::fromUtf8(c.sql)), QStringList{QString::fromUtf8(c.name)}) << c.sql;
}

// The first hand-worked project typed as a new user types it, through the
// take-off screen from the shell's 仕上拾い: four floors, two finish
// classes, the three finishes of the list, four rooms - an L-shaped room
// with a memory formula, a register and formula lines of their own, a room
// that takes that room as its source room, and a room with a deduction -
// then the normal 計算 with method 0.
TEST_P(CalcProjectCommandTest, TheFirstProjectTypedRoomByRoomCalculates)
{
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９"));
        c->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成一般 = ' 4'"));
        c->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 12, '特殊', 2)"));
    }
    putNames({{"区分名称", "C", "00", "000", "012", "特殊"}, {"部屋名称", "7", "00", "000", "002", "会議室"}});
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    setFormulaCheckSwitch(*shell, false);
    messages_->clear();
    shell->button(QStringLiteral("Com_H5"))->click();
    auto* list = qobject_cast<takeoff::ui::Data_S4*>(shell->project().toolWindows().find(QStringLiteral("Data_S4")));
    ASSERT_NE(list, nullptr) << boxes().toStdString();
    list->grid().setActiveCell(takeoff::roomlist::cName, 1);
    list->takeRoom();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QPointer<takeoff::ui::Data_D9> d9 = shell->findChild<takeoff::ui::Data_D9*>();
    ASSERT_FALSE(d9.isNull());
    ASSERT_TRUE(d9->newRoomOpen());
    namespace ss = finishlist::layout::ss;
    namespace mem = finishlist::layout::mem;
    // A header cell typed and left by the grid's cursor.
    const auto header = [&](int grid, int col, const char* text) {
        platform::GridView& v = d9->headerView(grid);
        v.moveActiveCell(col, 1);
        v.gridModel()->setText(col, 1, QString::fromUtf8(text));
        v.moveActiveCell(col + 1, 1);
    };
    const auto room = [&](const char* cls, const char* floor, const char* no, const char* name,
                          std::array<const char*, 6> dims) {
        header(11, 1, cls);
        header(11, 2, floor);
        header(11, 4, no);
        header(11, 5, name);
        for (int i = 0; i < 6; ++i) {
            d9->dimensionBox(i).setText(QString::fromUtf8(dims[size_t(i)]));
            d9->leaveDimension(i);
        }
    };
    // A cell typed and left towards the next row.
    const auto cell = [&](int col, int row, const char* text) {
        d9->room().ss.setText(col, row, QString::fromUtf8(text));
        d9->leaveItemCell(col, row, col, row + 1);
    };
    // A finish of the list by its part and finish code, with its first formula.
    const auto finish = [&](int row, const char* code, const char* formula) {
        cell(ss::BuiCode, row, "1");
        cell(ss::SiageCode, row, code);
        cell(ss::Zogensiki, row, formula);
    };
    const auto next = [&] {
        d9->commandButton(10).click(); // 部屋計算
        d9->commandButton(2).click();  // 部屋追加
        ASSERT_TRUE(d9->newRoomOpen()) << boxes().toStdString();
    };

    // 101: L-shaped (6.00 × 5.00 less 2.00 × 1.50), ceiling 2.50, skirting
    // 60 mm; G = A*2 in the memory grid.
    room("11", "1", "101", "事務室", {"6", "5", "2", "1.5", "2.5", "60"});
    d9->room().memory.setText(mem::Kigo, 1, QStringLiteral("G"));
    d9->room().memory.setText(mem::Siki, 1, QStringLiteral("A*2"));
    finish(1, "1", "A*B-C*D");
    cell(ss::Zogensiki, 2, "B*0.6");
    finish(3, "3", "(A+B)*2*E=2AB");
    cell(ss::Zogensiki, 4, "-0.8*(2.0-F)");
    cell(ss::Zogensiki, 5, "AB*0.1+G");
    next();
    // 201: its own floor finish, and the lines of 101 as its source room.
    room("11", "2", "201", "事務室", {"6", "5", "2", "1.5", "2.5", "60"});
    header(13, 1, "1");
    header(13, 2, "101");
    finish(1, "2", "A*B");
    next();
    // 301: class 12.
    room("12", "3", "301", "会議室", {"4", "3", "", "", "2.4", "60"});
    finish(1, "2", "A*B");
    next();
    // 401: class 12; finish 3, 1.20, deducted from finish 2.
    room("12", "4", "401", "会議室", {"4", "3", "", "", "2.4", "60"});
    finish(1, "2", "A*B");
    cell(ss::BuiCode, 2, "1");
    cell(ss::SiageCode, 2, "3");
    cell(ss::MinusBuiCode, 2, "1");
    cell(ss::MinusSiage, 2, "2");
    cell(ss::Zogensiki, 2, "1.2");
    d9->commandButton(10).click();
    d9->commandButton(0).click(); // 終了
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(d9.isNull()) << boxes().toStdString();
    // The typed finish classes reach the rooms.
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋ＮＯ, 仕上区分ｺｰﾄﾞ FROM O_仕上拾Ｄ１ ORDER BY 部屋ＮＯ")),
              (QStringList{"101|11", "201|11", "301|12", "401|12"}));

    EXPECT_EQ(calculate(*shell), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
        << findings().join(u'\n').toStdString();
    EXPECT_EQ(findings(), QStringList{});
    // 101: 6 × 5 − 2 × 1.5 + 5 × 0.6 = 30; (6 + 5) × 2 × 2.5 = 55 (AB),
    // −0.8 × (2.0 − 0.06) = −1.55, 55 × 0.1 + G 12 = 17.5: 70.95. 201: its
    // own 30 and the lines of 101 on its dimensions, where G, a memory
    // formula of 101 the expansion does not copy, is 0: 30 and 58.95.
    // 401: 12 less the 1.20 of finish 3. The cost items are summed by
    // finish class: class 11 (101, 201) finishes 1 to 3, then class 12 (301,
    // 401) finishes 2 (12 + 10.8) and 3.
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 FROM C_仕上拾D9 ORDER BY 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上")),
              (QStringList{"101|0000000001|30", "101|0000000003|70.95", "201|0000000001|30", "201|0000000002|30",
                           "201|0000000003|58.95", "301|0000000002|12", "401|0000000002|10.8", "401|0000000003|1.2"}));
    // The lines without a finish of their own carry no material code.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE 仕上名称ｺｰﾄﾞ材料 = '000' OR 規格名称ｺｰﾄﾞ規格 = '000'")),
              QStringList{"0"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 変換後数量 FROM 科目別集計 ORDER BY 出力順, SEQ")),
              (QStringList{"001|010|001|60", "001|010|001|30", "001|010|001|129.9", "001|010|001|22.8",
                           "001|010|001|1.2"}));
    EXPECT_TRUE(shell->close());
}

// Room 101 registers AB on its item 2. The next room has the same number,
// floor and class (another ceiling floor) and reads it; the room after it
// is of class 12 and AB is a fitting symbol there. ﾁｪｯｸ with the formula
// rules on reports 90140 on the last room's line only.
TEST_P(CalcProjectCommandTest, TheCheckKeepsRegistersInTheRoomScope)
{
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)*2*E=2AB' WHERE キー１ = 1 AND キー２ = 2 AND キー３ = 1"));
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 2"));
        c->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ９ WHERE キー１ = 2"));
        addRoom(*c, 2, QStringLiteral(" 101"), QStringLiteral(" 1"), QStringLiteral("事務室"), {{2, 1, 1, 1, "AB*2"}});
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ2 = ' 2' WHERE キー１ = 2"));
        addRoom(*c, 3, QStringLiteral(" 101"), QStringLiteral(" 1"), QStringLiteral("事務室"), {{3, 1, 1, 1, "AB*2"}});
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 仕上区分ｺｰﾄﾞ = 12 WHERE キー１ = 3"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);
    messages_->clear();
    w->runCommand(Cmd::Check);
    ASSERT_FALSE(messages_->calls().empty());
    // Rooms and lines numbered room by room: room 3's line is SEQNO 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT SEQNO FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE エラーＮＯ = 'D90140'")), QStringList{"7"})
        << findings().join(u'\n').toStdString();
    EXPECT_TRUE(w->close());
}

// Two rooms with the same number, floor and class: the simplified room
// check finds the second (10120) and the run stops on it; the run without
// checks stops with the floor and number before it writes anything. So
// does a room of a floor range that meets another on one of its floors.
// The work file a stopped run leaves is not the one the next run reads (its
// print copy is made of a new one), and every run that ends takes its work
// file and its calculation copy away, leaving no file of them in the folder
// once deleted.
TEST_P(CalcProjectCommandTest, RoomsAlikeInNumberFloorAndClassStopTheRunWithAMessage)
{
    {
        auto c = db();
        addRoom(*c, 3, QStringLiteral(" 101"), QStringLiteral(" 1"), QStringLiteral("会議室"), {{3, 1, 1, 1, "2"}});
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")});
    EXPECT_EQ(findings(), QStringList{"6|仕上部屋|D10120|E"});

    const QString duplicate = QStringLiteral("階ｺｰﾄﾞ： 1  部屋No.： 101\r\n\r\n区分,階,部屋Noが重複する部屋があるため、計算できません。");
    const auto withoutChecks = [&] {
        messages_->clear();
        QTest::keyClick(w->Picture1, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QStringList out;
        for (const auto& call : messages_->calls())
            out << call.text;
        return out;
    };
    EXPECT_EQ(withoutChecks(), QStringList{duplicate});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1")).toInt(), 0);
    const QString work = worktransfer::LocalWorkFile(kDatabase);
    const auto workFilesLeft = [&] {
        worktransfer::WaitForRemovals();
        QStringList out;
        for (const QFileInfo& fi : {QFileInfo(work), QFileInfo(worktransfer::CalcCopyFile())})
            out << fi.absoluteDir().entryList({QLatin1Char('*') + fi.fileName() + QLatin1Char('*')},
                                              QDir::Files | QDir::Hidden | QDir::System);
        return out;
    };
    ASSERT_TRUE(QFileInfo::exists(work));
    platform::db::Connection::open(app::JetSettings(work))->driver().exec(QStringLiteral("CREATE TABLE 前回の残り (x)"));
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")});
    EXPECT_EQ(workFilesLeft(), QStringList());
    EXPECT_FALSE(platform::db::Connection::open(app::JetSettings(worktransfer::PrintWorkFile(s_, kDatabase)))
                     ->tableExists(QStringLiteral("前回の残り")));

    // Room 3 spans floors 1 and 2 and moves to number 201: it meets room 2
    // on floor 2 when the floors are multiplied.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋ＮＯ = ' 201', 階ｺｰﾄﾞ2 = ' 2' WHERE キー１ = 3"));
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")});
    EXPECT_EQ(findings(), QStringList{"6|仕上部屋|D10120|E"});
    EXPECT_EQ(withoutChecks(), QStringList{QStringLiteral("階ｺｰﾄﾞ： 2  部屋No.： 201\r\n\r\n区分,階,部屋Noが重複する部屋があるため、計算できません。")});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D1")).toInt(), 0);
    EXPECT_TRUE(w->close());
}

} // namespace

TEV_DB_TEST_SUITE(CalcProjectCommandTest);

} // namespace calc_command_test
