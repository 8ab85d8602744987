// The by-part summary editor through the program's wiring on the calculation
// project, on both backends: 計算, then 部位別; a finish re-coded and
// renamed and two columns swapped in the editor; the close answered Yes
// runs the summaries; a second 計算 gives the same tables and the editor
// shows the same state. A failing statement at any write step of a save
// leaves every table as it was and the edits on screen; the lock "27" is
// held while the window is open and refuses another login; the open checks.
#include "support/calc_project.h"

#include "app/locks.h"
#include "calc/buisum/buisum_cell_engine.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/room_edit.h"
#include "summaries/by_part_editor/ui/dlg_dsp_buisum_suu_err.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_dsps1.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_s1new.h"
#include "common/settings_files.h"
#include "finishlist/columns.h"
#include "finishlist/engine.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/ui/list_host.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "common/ui/checklabel.h"
#include "summaries/by_part_editor/room_dialog.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_s4.h"
#include "summaries/by_part_editor/ui/dlg_edit_buisum_suu.h"
#include "summaries/by_part_editor/ui/frm_edit_buisum.h"
#include "summaries/by_part_editor/ui/frm_opt_buisum_inpmode.h"
#include "takeoff/roomlist/room_store.h"
#include "support/workstation_process.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace buisum_editor_test {


namespace {

using summaries::by_part_editor::ui::FrmEditBuiSum;
namespace row = summaries::by_part_editor::row;
namespace mb = platform::mb;

// The pickers' calls a screen makes, one line each.
struct RecordingPickers : pickers::PickerCalls {
    QStringList calls;
    void setCallingScreen(QObject* screen, pickers::PickReceiver*) override { calls << (screen ? "caller" : "none"); }
    void setPickContext(pickers::PickSource s, const QString& shumoku, const QString& kamoku) override
    {
        calls << QStringLiteral("context %1 %2 %3").arg(int(s)).arg(shumoku, kamoku);
    }
    void open(int kind, int source) override { calls << QStringLiteral("open %1 %2").arg(kind).arg(source); }
    void unload(const QString&) override {}
};

class ByPartEditorTest : public testsupport::CalcProject {
protected:
    FrmEditBuiSum* editorWindow(MDI_data_main& w)
    {
        for (FrmEditBuiSum* f : w.findChildren<FrmEditBuiSum*>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    // 部位別 by the shell's button, the combination chosen.
    FrmEditBuiSum* openEditor(MDI_data_main& w)
    {
        messages_->clear();
        w.button(QStringLiteral("Com_H12"))->click();
        FrmEditBuiSum* f = editorWindow(w);
        if (!f)
            return nullptr;
        EXPECT_EQ(f->cmbKbn->count(), 1) << boxes().toStdString();
        EXPECT_EQ(f->cmbKbn->itemText(0), QStringLiteral("内部 一般"));
        EXPECT_TRUE(f->chooseCombination(0)) << boxes().toStdString();
        return f;
    }
    // The shell of the project calculated, and the editor open on it.
    FrmEditBuiSum* calculatedEditor(QPointer<MDI_data_main>& w)
    {
        w = openShell();
        if (w.isNull())
            return nullptr;
        // A run that stopped shows why, so that a test reading its results names it.
        EXPECT_EQ(calculate(*w).join(u'\n'), QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
        return openEditor(*w);
    }
    static void type(FrmEditBuiSum& f, int col, int r, const QString& text)
    {
        f.SS1().setText(col, r, text);
        f.SS1_Change(col, r);
    }
    static QStringList finishes(FrmEditBuiSum& f)
    {
        QStringList out;
        for (int c = 1; c <= f.editor().columnCount(); ++c)
            out << f.SS1().text(c, row::Finish) + u'|' + f.SS1().text(c, 6);
        return out;
    }
    // Re-code finish 1 to 7, rename its material, swap the columns of finishes 2 and 3.
    void edit(FrmEditBuiSum& f)
    {
        ASSERT_EQ(finishes(f), (QStringList{"1|ビニル床シート", "2|ビニル床シート", "3|ビニル床シート"}));
        type(f, 1, row::Finish, QStringLiteral("７")); // full width folds
        ASSERT_EQ(f.editor().column(1).finishCode(), QStringLiteral("0000000007")) << boxes().toStdString();
        type(f, 1, 6, QStringLiteral("ビニル床タイル"));
        f.SS1().setActiveCell(2, 6);
        f.cmdRight->click();
        ASSERT_EQ(finishes(f), (QStringList{"7|ビニル床タイル", "3|ビニル床シート", "2|ビニル床シート"}))
            << boxes().toStdString();
    }
    // The summary tables on their natural keys (numbers and order kept,
    // SEQNO and SEQ left out).
    std::map<QString, QStringList> state()
    {
        const Reading reading(*this);
        std::map<QString, QStringList> out;
        out["横軸"] = rows(QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 部位コード, 仕上コード, 仕上リスト内連番, 出力順コード, 横軸ＮＯ, "
                                         "仕上名称1, 規格名称1, 合計数量 FROM 部位別集計横軸 ORDER BY 横軸ＮＯ, 仕上リスト内連番"));
        out["縦軸"] = rows(QStringLiteral("SELECT 内外区分, 仕上区分コード, 階コード, 部屋コード, 部位コード, 仕上コード, 数量, 横軸ＮＯ "
                                         "FROM 部位別集計縦軸 ORDER BY 階コード, 部屋コード, 部位コード, 仕上コード"));
        out["C_仕上拾D9"] = rows(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量 "
                                               "FROM C_仕上拾D9 ORDER BY 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上"));
        out["増減式新"] = rows(QStringLiteral("SELECT 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式, 行計 FROM 増減式新 "
                                             "ORDER BY 階ｺｰﾄﾞ1, 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式"));
        // The detail number of a material is given by 計算's detail-code step,
        // which the summaries alone do not run.
        out["科目別集計"] = naturalRows(QStringLiteral("科目別集計"),
                                         {QStringLiteral("SEQ"), QStringLiteral("ｻﾌﾞSEQ"), QStringLiteral("出力順"),
                                          QStringLiteral("出力順2"), QStringLiteral("細目"), QStringLiteral("細目枝番")});
        out["O_仕上ﾘｽﾄB1"] = rows(QStringLiteral("SELECT 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上名称, 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 "
                                                "ORDER BY 仕上表仕上ｺｰﾄﾞ, 枝番"));
        out["O_仕上拾Ｄ９"] = rows(QStringLiteral("SELECT キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称 "
                                                "FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        return out;
    }
    // Every row of `table` without the running numbers `skip`, sorted.
    QStringList naturalRows(const QString& table, const QStringList& skip)
    {
        QStringList out;
        std::unique_ptr<platform::db::Connection> own;
        platform::db::Connection& c = reader(own);
        for (auto rs = c.query(QStringLiteral("SELECT * FROM %1").arg(table)); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                if (!skip.contains(rs->field(i).name))
                    cells << rs->value(i).toDisplayText().trimmed();
            out << cells.join(u'|');
        }
        out.sort();
        return out;
    }
    // A checksum of every table an editor save writes.
    QByteArray checksum()
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t : {"部位別集計横軸", "部位別集計縦軸", "C_仕上拾D9", "増減式新", "増減式", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2",
                              "O_仕上拾Ｄ９", "O_仕上拾D9TYPE", "O_仕上拾D91"})
            for (const QString& r : rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t))))
                h.addData(r.toUtf8());
        return h.result();
    }
    // The kill child's `operation` on the project, killed at its first, second, ...
    // write step until a run gets past its commit (`committed` checks that
    // state); every killed run leaves `sum` as it was.
    void killAtEachStep(const QString& operation, int most, const std::function<QByteArray()>& sum,
                        const std::function<void()>& committed)
    {
        const QByteArray before = sum();
        // The child opens the project where this process has it: the file's
        // folder (SQLite), the database of the test server (PostgreSQL).
        const QString folder =
            backend() == platform::db::Backend::Sqlite ? QFileInfo(db()->settings().file).absolutePath() : tempPath();
        int kills = 0;
        bool done = false;
        for (int n = 1; n <= most && !done; ++n) {
            SCOPED_TRACE(n);
            QProcess p;
            p.setProgram(QStringLiteral(TEV_KILL_CHILD_EXE));
            p.setArguments({backend() == platform::db::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), folder,
                            prefix(), operation, QString::number(n), QStringLiteral("Q80_計算")});
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start();
            ASSERT_TRUE(p.waitForFinished(120000));
            const QString out = QString::fromUtf8(p.readAll());
            ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << out.toStdString();
            ASSERT_TRUE(out.contains(QStringLiteral("at buisum "))) << out.toStdString();
            if (out.contains(QStringLiteral("at buisum committed"))) {
                done = true;
                committed();
            } else {
                ++kills;
                EXPECT_EQ(sum(), before) << out.toStdString();
            }
        }
        EXPECT_TRUE(done);
        EXPECT_GE(kills, 8) << "killed at each write step";
    }
    static void closeWindow(FrmEditBuiSum* f)
    {
        f->cmdClose->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_P(ByPartEditorTest, EditsSurviveTheSummariesAndTheNextCalculation)
{
    // The project's outline-3 row holds its codes with leading zeros
    // ('01', '010', '01') and no inside/outside summary: the cost-item build
    // of the close finds the combination of the take-off there and adds no
    // second row, which the next 計算 would refuse as a repeated path.
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_計算 27"))) << lockRows().join(u',').toStdString();
    // Room 101's quantity of finish 1 under column 1, finish 3 under column 3.
    EXPECT_EQ(f->SS3().text(8, 1), QStringLiteral("17.28"));
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47"));
    edit(*f);
    EXPECT_EQ(f->SS3().text(9, 1), QStringLiteral("16.47")) << "quantities move with their column";
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty()) {
        w->resize(1280, 800);
        QCoreApplication::processEvents();
        w->grab().save(keep + QStringLiteral("/buisum_editor.png"));
    }

    messages_->clear();
    messages_->answer(mb::Yes); // the summaries
    closeWindow(f);
    EXPECT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral(" 27")));
    EXPECT_EQ(rows(QStringLiteral("SELECT 部位別集計 FROM 入力編集ﾁｪｯｸ")), QStringList{"0"}) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 集計ｺｰﾄﾞ1 || '|' || 集計ｺｰﾄﾞ2 || '|' || 集計ｺｰﾄﾞ3 || '|' || 内外集計 FROM O_概要３")),
              QStringList{"01|010|01|0"})
        << "the stored row is kept as it is and no row is added beside it";
    const auto edited = state();
    EXPECT_TRUE(edited.at("O_仕上ﾘｽﾄB1").contains(QStringLiteral("001|0000000007|1|ビニル床タイル|100")))
        << edited.at("O_仕上ﾘｽﾄB1").join(u'\n').toStdString();
    EXPECT_TRUE(edited.at("O_仕上拾Ｄ９").contains(QStringLiteral("1|1|1|001|0000000007|0000000007|ビニル床タイル")))
        << edited.at("O_仕上拾Ｄ９").join(u'\n').toStdString();
    EXPECT_TRUE(edited.at("横軸").contains(QStringLiteral("1|11|001|0000000003|1|200|2|ビニル床シート|t2.5|16.47")))
        << edited.at("横軸").join(u'\n').toStdString();

    // 計算 again: the same tables.
    const QStringList boxesOfRun = calculate(*w);
    const auto again = state();
    for (const auto& [table, rowsOf] : edited)
        EXPECT_EQ(again.at(table).join(u'\n').toStdString(), rowsOf.join(u'\n').toStdString())
            << table.toStdString() << " " << boxesOfRun.join(u'|').toStdString() << " "
            << findings().join(u',').toStdString();

    // The editor shows the edited state.
    f = openEditor(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(finishes(*f), (QStringList{"7|ビニル床タイル", "3|ビニル床シート", "2|ビニル床シート"}));
    messages_->clear();
    closeWindow(f); // nothing changed: no question
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
}

// A material name whose 32-byte cut falls inside a double-byte character
// shows on its two lines without a lone byte: the second line starts where
// the first ended.
TEST_P(ByPartEditorTest, ANameCutInsideACharacterShowsOnTwoWholeLines)
{
    const QString name = QStringLiteral("a") + QString(20, QChar(u'材'));
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ? WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001'"), {name});
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 仕上名称 = ? WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000001'"), {name});
    }
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(f->SS1().text(1, 6), QStringLiteral("a") + QString(15, QChar(u'材')));
    EXPECT_EQ(f->SS1().text(1, 7), QString(5, QChar(u'材')));
    closeWindow(f);
}

TEST_P(ByPartEditorTest, AFailureAtAnyWriteStepLeavesEveryTableAndTheEdits)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    type(*f, 1, row::Finish, QStringLiteral("7"));
    type(*f, 1, 6, QStringLiteral("ビニル床タイル"));
    const QByteArray before = checksum();
    struct Failing : summaries::by_part_editor::WriteProbe {
        QString at;
        QStringList seen;
        void step(const char* name) override
        {
            seen << QString::fromUtf8(name);
            if (at == QString::fromUtf8(name))
                throw platform::Error(3000, QStringLiteral("injected at ") + at);
        }
    } probe;
    f->editor().setProbe(&probe);
    // The steps a save of a re-coded column passes.
    ASSERT_FALSE(f->editor().plan(summaries::by_part_editor::SaveMode::MarkedColumns, *std::make_unique<summaries::by_part_editor::SavePlan>()).has_value());
    const QStringList steps = {"calculated", "finish list", "take-off", "axes", "finish list lines", "axis", "take-off lines", "end"};
    for (const QString& at : steps) {
        probe.at = at;
        probe.seen.clear();
        const auto r = f->editor().BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns);
        ASSERT_TRUE(r.has_value()) << at.toStdString() << " seen " << probe.seen.join(u',').toStdString();
        EXPECT_EQ(r->message, QStringLiteral("injected at ") + at);
        EXPECT_EQ(checksum(), before) << at.toStdString();
        EXPECT_EQ(f->editor().column(1)[row::UpdMode], QStringLiteral("4")) << at.toStdString();
        EXPECT_EQ(f->editor().column(1).oldFinishCode(), QStringLiteral("0000000001"));
        EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("7"));
    }
    // Without a failure it writes.
    probe.at.clear();
    EXPECT_FALSE(f->editor().BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns).has_value());
    EXPECT_NE(checksum(), before);
    EXPECT_EQ(f->editor().column(1).oldFinishCode(), QStringLiteral("0000000007"));
    EXPECT_TRUE(f->editor().column(1)[row::UpdMode].isEmpty());
    f->editor().setProbe(nullptr);
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    EXPECT_EQ(rows(QStringLiteral("SELECT 部位別集計 FROM 入力編集ﾁｪｯｸ")), QStringList{"2"}) << boxes().toStdString();
}

TEST_P(ByPartEditorTest, RefusalsOfTheCellsAndTheSave)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    struct Case {
        int col, row;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {1, row::Finish, "2", "仕上ﾘｽﾄが重複しています。"},
        {1, row::Finish, "0", "部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。"},
        {1, row::Finish, "ｱ1", "ｺｰﾄﾞ欄には半角の英数字を入力して下さい。"},
        {1, row::Part, "000", "部位ｺｰﾄﾞ､仕上ﾘｽﾄｺｰﾄﾞが未入力です。"},
    };
    for (const Case& c : cases) {
        messages_->clear();
        type(*f, c.col, c.row, QString::fromUtf8(c.typed));
        ASSERT_EQ(messages_->calls().size(), 1u) << c.typed;
        EXPECT_EQ(messages_->calls()[0].text, QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("1")) << c.typed << ": the cell restored";
    }
    EXPECT_TRUE(f->editor().column(1)[row::UpdMode].isEmpty());
    // A column without a main finish refuses the save with the focus on it.
    type(*f, 2, 6, QString());
    messages_->clear();
    closeWindow(f);
    ASSERT_NE(editorWindow(*w), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("主仕上は必ず入力して下さい。")) << boxes().toStdString();
    EXPECT_EQ(f->SS1().activeCol(), 2);
    EXPECT_EQ(f->SS1().activeRow(), 6);
    // A name longer than 32 bytes keeps 32 + 32 bytes, cut at a character.
    type(*f, 2, 6, QString(40, QChar(u'床')));
    EXPECT_EQ(f->SS1().text(2, 6), QString(16, QChar(u'床')) + QString(16, QChar(u'床')));
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    EXPECT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(ByPartEditorTest, OpenChecksAndTheLock)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    // Not calculated yet.
    messages_->clear();
    w->button(QStringLiteral("Com_H12"))->click();
    EXPECT_EQ(editorWindow(*w), nullptr);
    EXPECT_TRUE(boxes().contains(QStringLiteral("部位別集計編集を開くことができません"))) << boxes().toStdString();
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral(" 27")));
    calculate(*w);
    // Edited after the calculation.
    db()->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 1"));
    messages_->clear();
    w->button(QStringLiteral("Com_H12"))->click();
    EXPECT_EQ(editorWindow(*w), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("計算後にﾃﾞｰﾀ編集している場合､部位別集計編集を開くことができません。"));
    db()->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    // Another login holds the project: refused with its name.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('鈴木', 'Q80_計算', '27')"));
    messages_->clear();
    w->button(QStringLiteral("Com_H12"))->click();
    EXPECT_EQ(editorWindow(*w), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("「 鈴木 」 が編集中です。")) << boxes().toStdString();
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '鈴木'"));
    FrmEditBuiSum* f = openEditor(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // While it is open another login's editor is refused, also from a
    // second workstation.
    const QString own = s_.loginName;
    s_.loginName = QStringLiteral("鈴木");
    EXPECT_EQ(mdlChgSQL::HaitaLockSolo(s_, app::LockKind::BuiSum, QStringLiteral("Q80_計算")), app::LockResult::Busy);
    s_.loginName = own;
    {
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_計算")), QStringLiteral("ok"));
        EXPECT_EQ(sato.ask(QStringLiteral("solo 27")), QStringLiteral("busy 田中"));
    }
    closeWindow(f);
    {
        // Closed: the second workstation gets it.
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_計算")), QStringLiteral("ok"));
        EXPECT_EQ(sato.ask(QStringLiteral("solo 27")), QStringLiteral("ok"));
        EXPECT_EQ(sato.ask(QStringLiteral("unlock 27 Q80_計算")), QStringLiteral("ok"));
    }
}

TEST_P(ByPartEditorTest, TheProgramEndingWithTheEditorOpenTakesItDownFirst)
{
    QPointer<MDI_data_main> w;
    QPointer<FrmEditBuiSum> f = calculatedEditor(w);
    ASSERT_FALSE(f.isNull()) << boxes().toStdString();
    // The editor holds the project's name caches; the program going while
    // it is still open takes it down before the project it was opened over.
    program_.reset();
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(w.isNull());
}

TEST_P(ByPartEditorTest, TheGridsScrollTogetherAndTheDebugDisplayShowsEveryRow)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Each finish item's heading stands above its quantities: the columns
    // begin at the same place in the window, before and after a scroll.
    auto* v1 = f->findChild<platform::GridView*>(QStringLiteral("SS1"));
    auto* v2 = f->findChild<platform::GridView*>(QStringLiteral("SS2"));
    auto* v3 = f->findChild<platform::GridView*>(QStringLiteral("SS3"));
    ASSERT_TRUE(v1 && v2 && v3);
    f->resize(1200, 800);
    f->show();
    QCoreApplication::processEvents();
    const auto left = [f](platform::GridView* v, int col, int row) { return v->viewport()->mapTo(f, v->cellRect(col, row).topLeft()).x(); };
    EXPECT_EQ(left(v1, 1, 1), left(v3, 8, 1));
    EXPECT_EQ(left(v2, 1, 1), left(v3, 8, 1));
    EXPECT_EQ(left(v1, 2, 1), left(v3, 9, 1));
    // The room columns hold their headings.
    const QFontMetrics fm(v3->font());
    for (int c = 4; c <= 7; ++c)
        EXPECT_LE(fm.horizontalAdvance(f->SS3().text(c, 0)) + 5, platform::gridunits::widthToPixels(f->SS3().colWidth(c)))
            << f->SS3().text(c, 0).toStdString();
    // Column c of SS1 and SS2 is column c + 7 of SS3.
    f->SS1().setLeftCol(2);
    EXPECT_EQ(f->SS2().leftCol(), 2);
    EXPECT_EQ(f->SS3().leftCol(), 9);
    f->SS3().setLeftCol(10);
    EXPECT_EQ(f->SS1().leftCol(), 3);
    EXPECT_EQ(f->SS2().leftCol(), 3);
    // Ctrl+Alt+A: every row of the columns shown, their stored codes among
    // them; Ctrl+Alt+Z back to the edit layout.
    messages_->clear();
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(boxes(), QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。"));
    EXPECT_EQ(f->SS1().maxRows(), row::Count);
    EXPECT_EQ(f->SS1().text(1, row::OldFinish), QStringLiteral("0000000001"));
    EXPECT_FALSE(f->SS1().isRowHidden(row::Furikae));
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(f->SS1().maxRows(), row::Shown);
    EXPECT_TRUE(f->SS1().isRowHidden(row::Furikae));
    messages_->clear();
    closeWindow(f);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
}

// The panels over the grids: the display type and the part search; the
// order commands refused while a quantity is chosen, the batch order change
// with its 実 行 and ｷｬﾝｾﾙ, the arrows between two parts.
TEST_P(ByPartEditorTest, TheOrderPanelTheDisplayTypesAndThePartSearch)
{
    {
        auto units = s_.openDatabase(QString::fromUtf16(schema::kUnitMaster));
        units->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ WHERE 単位ｺｰﾄﾞ = '1'"));
        units->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm', '1')"));
    }
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Nine display types; type k shows the main finish and k - 1 materials.
    ASSERT_EQ(f->cmbDspRow->count(), 9);
    EXPECT_EQ(f->cmbDspRow->itemText(1), QStringLiteral("主仕上 + 下地材１行"));
    EXPECT_EQ(f->cmbDspRow->itemText(8), QStringLiteral("主仕上 + 下地材８行"));
    struct Type {
        int k, lastShown;
    };
    for (const Type t : {Type{1, 9}, Type{3, 13}, Type{9, 25}}) {
        f->DspType_Set(t.k);
        EXPECT_FALSE(f->SS1().isRowHidden(t.lastShown)) << t.k;
        EXPECT_TRUE(f->SS1().isRowHidden(t.lastShown + 1)) << t.k;
        EXPECT_FALSE(f->SS1().isRowHidden(row::MainName)) << t.k;
    }
    // The room number and the count of the quantity grid take digits only.
    for (int c : {5, 7}) {
        EXPECT_EQ(f->SS3().cellType(c, 1).charSet, platform::CharSet::Numeric) << c;
        EXPECT_EQ(f->SS3().cellType(c, 1).maxLength, c == 5 ? 4 : 3) << c;
    }
    // One entry a part; it goes to the part's first column, row 6.
    ASSERT_EQ(f->cmbBuiSrch->count(), 1);
    EXPECT_EQ(f->cmbBuiSrch->itemText(0), f->SS1().text(1, row::Part));
    f->SS1().setActiveCell(3, 2);
    f->BuiSrch_Jump(0);
    EXPECT_EQ(f->SS1().activeCol(), 1);
    EXPECT_EQ(f->SS1().activeRow(), 6);

    // The colours of the modes: specifications pink, totals yellow, the
    // quantities of formulas cyan; a chosen item or quantity black.
    struct Colour {
        platform::GridModel* grid;
        int col, row;
        QColor normal, chosen;
    };
    const QColor white(Qt::white), black(Qt::black), pink(255, 192, 192), yellow(255, 255, 192), cyan(192, 255, 255);
    const Colour colours[] = {{&f->SS1(), 2, 6, white, black}, {&f->SS1(), 2, 8, pink, black}, {&f->SS1(), 1, 11, pink, pink},
                              {&f->SS2(), 2, 2, yellow, black}, {&f->SS3(), 9, 1, cyan, black}, {&f->SS3(), 8, 1, cyan, cyan}};
    for (const Colour& c : colours)
        EXPECT_EQ(c.grid->backColor(c.col, c.row), c.normal) << c.col << "," << c.row;
    ASSERT_TRUE(f->SList_Select(2));
    for (const Colour& c : colours)
        EXPECT_EQ(c.grid->backColor(c.col, c.row), c.chosen) << c.col << "," << c.row;
    messages_->clear();
    EXPECT_FALSE(f->SS3_SuuSelect(8, 1));
    EXPECT_EQ(boxes(), QStringLiteral("仕上表選択時は選択できません。"));
    f->SList_SelCancel();
    for (const Colour& c : colours)
        EXPECT_EQ(c.grid->backColor(c.col, c.row), c.normal) << c.col << "," << c.row;

    // A quantity chosen: every order command refused.
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
    EXPECT_EQ(f->SS3().backColor(8, 1), black);
    for (QPushButton* b : {f->cmdRight, f->cmdDspNoAll, f->cmdDspNoCode}) {
        messages_->clear();
        b->click();
        EXPECT_EQ(boxes(), QStringLiteral("仕上表､または､数量を選択している状態で出力順変更することはできません。"))
            << b->text().toStdString();
    }
    EXPECT_TRUE(f->cmdDspNoAllOK->isHidden());
    f->SS3_SuuSelClear();
    EXPECT_EQ(f->SS3().backColor(8, 1), cyan);

    // 一括変更: only the order row open; 300, 100, 200 typed, 実 行 orders
    // the columns by them and stores them.
    messages_->clear();
    f->cmdDspNoAll->click();
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_FALSE(f->cmdDspNoAllOK->isHidden());
    EXPECT_TRUE(f->cmdDspNoAll->isHidden());
    EXPECT_TRUE(f->cmdRight->isHidden());
    EXPECT_FALSE(f->SS1().isRowHidden(row::Order));
    EXPECT_TRUE(f->SS1().isProtectedCell(1, 6));
    EXPECT_FALSE(f->SS1().isProtectedCell(1, row::Order));
    EXPECT_TRUE(f->SS3().isProtectedCell(6, 1));
    EXPECT_EQ(f->SS3_PopupMenu(8, 1), nullptr);
    EXPECT_EQ(f->SS1().backColor(1, 8), yellow);
    EXPECT_EQ(f->SS1().backColor(1, row::Order), white);
    const char* typed[] = {"300", "100", "200"};
    for (int c = 1; c <= 3; ++c)
        type(*f, c, row::Order, QString::fromLatin1(typed[c - 1]));
    f->cmdDspNoAllOK->click();
    EXPECT_EQ(finishes(*f), (QStringList{"2|ビニル床シート", "3|ビニル床シート", "1|ビニル床シート"})) << boxes().toStdString();
    EXPECT_TRUE(f->SS1().isRowHidden(row::Order));
    EXPECT_FALSE(f->SS1().isProtectedCell(1, 6));
    EXPECT_FALSE(f->cmdDspNoAll->isHidden());
    EXPECT_TRUE(f->cmdDspNoAllCan->isHidden());
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上コード, 出力順コード, 横軸ＮＯ FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 "
                                  "ORDER BY 横軸ＮＯ")),
              (QStringList{"0000000002|100|1", "0000000003|200|2", "0000000001|300|3"}));
    EXPECT_EQ(f->SS3_PopupMenu(8, 1)->actions().first(), f->mnuSuuSel);
    EXPECT_EQ(f->SS3_PopupMenu(6, 1)->actions(), (QList<QAction*>{f->mnuBEdit1Mst, f->mnuBEdit1}));
    // ｷｬﾝｾﾙ: nothing ordered.
    f->cmdDspNoAll->click();
    type(*f, 3, row::Order, QStringLiteral("50"));
    f->cmdDspNoAllCan->click();
    EXPECT_EQ(finishes(*f), (QStringList{"2|ビニル床シート", "3|ビニル床シート", "1|ビニル床シート"}));
    EXPECT_FALSE(f->cmdRight->isHidden());

    // The part and the unit from their lists; a text that names no unit
    // changes nothing.
    const platform::CellType partCell = f->SS1().cellType(1, row::Part);
    EXPECT_EQ(partCell.kind, platform::CellKind::ComboBox);
    EXPECT_FALSE(partCell.editable);
    EXPECT_TRUE(partCell.items.contains(f->SS1().text(1, row::Part))) << partCell.items.join(u',').toStdString();
    const auto units = f->editor().names().units();
    const auto other = std::find_if(units.begin(), units.end(),
                                    [&](const auto& u) { return u.first != f->editor().column(1)[row::Unit].trimmed(); });
    ASSERT_NE(other, units.end());
    EXPECT_TRUE(f->SS2().cellType(1, 1).items.contains(other->second));
    EXPECT_FALSE(f->SS2().isProtectedCell(1, 1));
    const QString mark = f->editor().column(1)[row::UpdMode], unit = f->editor().column(1)[row::UnitName];
    f->SS2().setText(1, 1, QStringLiteral("無い単位"));
    f->SS2_Change(1, 1);
    EXPECT_EQ(f->editor().column(1)[row::UpdMode], mark);
    EXPECT_EQ(f->SS2().text(1, 1), unit);
    f->SS2().setText(1, 1, other->second);
    f->SS2_Change(1, 1);
    EXPECT_EQ(f->editor().column(1)[row::Unit], other->first);
    EXPECT_EQ(f->editor().column(1)[row::UnitName], other->second);
    EXPECT_EQ(f->editor().column(1)[row::UpdMode], QStringLiteral("5"));

    // No code changes while a quantity is chosen.
    ASSERT_TRUE(f->SS3_SuuSelect(8, 3));
    messages_->clear();
    type(*f, 1, row::Finish, QStringLiteral("9"));
    EXPECT_EQ(boxes(), QStringLiteral("仕上表､または､数量を選択している状態で部位･仕上ｺｰﾄﾞを変更することはできません。"));
    EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("2"));
    f->SS3_SuuSelClear();
    // The first column given part 002 moves behind the columns of 001; the
    // arrows stop at the part's edge.
    messages_->clear();
    f->SS1().setActiveCell(1, row::Part);
    type(*f, 1, row::Part, QStringLiteral("002"));
    EXPECT_EQ(finishes(*f), (QStringList{"3|ビニル床シート", "1|ビニル床シート", "2|ビニル床シート"})) << boxes().toStdString();
    ASSERT_EQ(f->editor().column(3).partCode(), QStringLiteral("002")) << boxes().toStdString();
    EXPECT_EQ(f->SS1().activeCol(), 3);
    f->SS1().setActiveCell(2, 1);
    messages_->clear();
    f->cmdRight->click();
    EXPECT_EQ(boxes(), QStringLiteral("部位が違うので､出力順変更できません。"));
    EXPECT_EQ(f->cmbBuiSrch->count(), 2);
    f->BuiSrch_Jump(1);
    EXPECT_EQ(f->SS1().activeCol(), 3);
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    EXPECT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(ByPartEditorTest, TheQuantityGridGroupsTheRoomsWithSubtotals)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const auto grid = [&] {
        QStringList out;
        for (int r = 1; r <= f->SS3().maxRows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= f->SS3().maxCols(); ++c)
                if (c != 2 && c != 3)
                    cells << f->SS3().text(c, r);
            out << cells.join(u'|');
        }
        return out;
    };
    const auto totals = [&] {
        QStringList out;
        for (int c = 1; c <= f->SS2().maxCols(); ++c)
            out << f->SS2().text(c, 2);
        return out;
    };
    // By floor: a subtotal after each floor, the floors in the order of the
    // calculation's floor list; the group rows locked.
    EXPECT_EQ(grid(), (QStringList{"0| 1| 101|事務室|1|17.28||16.47", "1|||　　　小　　　計|1|17.28||16.47",
                                   "0| 2| 201|事務室|1||17.28|", "1|||　　　小　　　計|1||17.28|"}));
    EXPECT_EQ(totals(), (QStringList{"17.28", "17.28", "16.47"}));
    EXPECT_TRUE(f->SS3().isLocked(8, 2));
    EXPECT_FALSE(f->SS3().isLocked(5, 1));
    closeWindow(f);
    // The cells stored with the rooms interleaved, both rooms numbered 101:
    // each cell reaches the room of its floor and number, each subtotal its floor.
    {
        std::vector<std::vector<platform::Value>> cells;
        QStringList names;
        const auto c = db();
        auto rs = c->query(QStringLiteral("SELECT * FROM 部位別集計縦軸 ORDER BY 横軸ＮＯ"));
        for (int i = 0; i < rs->fieldCount(); ++i)
            names << rs->field(i).name;
        for (; !rs->eof(); rs->moveNext()) {
            cells.emplace_back();
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells.back().push_back(rs->value(i));
        }
        rs.reset();
        ASSERT_EQ(cells.size(), 3u); // floor 1, floor 2, floor 1
        c->execute(QStringLiteral("DELETE FROM 部位別集計縦軸"));
        c->bulkInsert(QStringLiteral("部位別集計縦軸"), names, cells);
    }
    // floor 2's room given the number of floor 1's, and back
    const auto number = [&](const char* floor) {
        return db()->scalar(QStringLiteral("SELECT 部屋NO FROM C_仕上拾D1 WHERE 階ｺｰﾄﾞ1 = ?"), {platform::Value(QString::fromUtf8(floor))});
    };
    const platform::Value first = number(" 1"), second = number(" 2");
    const auto renumber = [&](const platform::Value& to) {
        db()->execute(QStringLiteral("UPDATE C_仕上拾D1 SET 部屋NO = ? WHERE 階ｺｰﾄﾞ1 = ' 2'"), {to});
        db()->execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 部屋コード = ? WHERE 階コード = ' 2'"), {to});
    };
    renumber(first);
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(grid(), (QStringList{"0| 1| 101|事務室|1|17.28||16.47", "1|||　　　小　　　計|1|17.28||16.47",
                                   "0| 2| 101|事務室|1||17.28|", "1|||　　　小　　　計|1||17.28|"}));
    EXPECT_EQ(totals(), (QStringList{"17.28", "17.28", "16.47"}));
    closeWindow(f);
    renumber(second);
    db()->execute(QStringLiteral("UPDATE 階構成 SET キー = 0 WHERE 階ｺｰﾄﾞ = ' 2'"));
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(grid(), (QStringList{"0| 2| 201|事務室|1||17.28|", "1|||　　　小　　　計|1||17.28|", "0| 1| 101|事務室|1|17.28||16.47",
                                   "1|||　　　小　　　計|1|17.28||16.47"}));
    closeWindow(f);
    // All rooms as one group.
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '1'"));
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(grid(), (QStringList{"0| 1| 101|事務室|1|17.28||16.47", "0| 2| 201|事務室|1||17.28|",
                                   "1|||　　　小　　　計|2|17.28|17.28|16.47"}));
    closeWindow(f);
    // By type: a total and a type row times the type count; a floor that is
    // no type gets an empty type row and adds nothing.
    db()->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '2'"));
    db()->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数) "
                                 "VALUES ('A4', 1, 1, ' 1', '999', '3')"));
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(grid(), (QStringList{"0| 2| 201|事務室|1||17.28|", "1|||　　　　　　　計|1||17.28|", "2|||||||",
                                   "0| 1| 101|事務室|1|17.28||16.47", "1|||　　　　　　　計|1|17.28||16.47",
                                   "2||||3|51.84||49.41"}));
    EXPECT_EQ(totals(), (QStringList{"51.84", "", "49.41"}));
    closeWindow(f);
}

TEST_P(ByPartEditorTest, NamesPickedFromTheMastersLandInTheActiveCellWithTheirCodes)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // F1 on a name row opens the material picker on the 科目 of its name code.
    RecordingPickers calls;
    f->setPickerCalls(&calls, 1);
    ASSERT_EQ(f->editor().column(1)[128], QStringLiteral("010"));
    f->SS1().setActiveCell(1, 6);
    QTest::keyClick(f->SS1View(), Qt::Key_F1);
    ASSERT_EQ(calls.calls, (QStringList{"caller", "context 2 20 010", "open 8 0"}));
    calls.calls.clear();
    f->SS1().setActiveCell(1, row::Place);
    QTest::keyClick(f->SS1View(), Qt::Key_F1);
    EXPECT_EQ(calls.calls, (QStringList{"caller", "open 11 0"}));
    // The window's menus: マスタ参照 as F1; ﾏｽﾀｰ's 名称追加 材料 on the
    // project's additions; the room columns' ﾏｽﾀｰ参照 on the room name.
    ASSERT_NE(f->screenMenuBar(), nullptr);
    auto* edit = f->screenMenuBar()->findChild<QMenu*>(QStringLiteral("mnuEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->actions().contains(f->mnuSListPurge));
    EXPECT_TRUE(edit->actions().contains(f->mnuDspS1));
    f->SS1().setActiveCell(1, 6);
    calls.calls.clear();
    f->mnuEditMst->trigger();
    EXPECT_EQ(calls.calls, (QStringList{"caller", "context 2 20 010", "open 8 0"}));
    auto* additions = f->screenMenuBar()->findChild<QMenu*>(QStringLiteral("mnuMstT"));
    ASSERT_NE(additions, nullptr);
    ASSERT_EQ(additions->actions().size(), 3);
    calls.calls.clear();
    additions->actions()[1]->trigger();
    EXPECT_EQ(calls.calls, (QStringList{"caller", QStringLiteral("context %1 20 010").arg(int(pickers::PickSource::Additions)),
                                        QStringLiteral("open 8 %1").arg(pickers::kOpenAdditions)}));
    f->SS3().setActiveCell(6, 1);
    calls.calls.clear();
    f->mnuBEdit1Mst->trigger();
    EXPECT_EQ(calls.calls, (QStringList{"caller", "open 7 0"}));

    // A material of 40 bytes whose 32nd byte begins a double-byte character:
    // 31 bytes and a blank, then the rest; the code parts zero-padded.
    pickers::Pick material{8, QStringLiteral(" 2 1  "), QString(15, u'床') + QStringLiteral("a") + QString(5, u'板') + QStringLiteral("cd"),
                           pickers::PickSource::Master, QStringLiteral("nm_zai")};
    f->SS1().setActiveCell(1, 7);
    f->takePick(material);
    EXPECT_EQ(f->SS1().text(1, 6), QString(15, u'床') + QStringLiteral("a "));
    EXPECT_EQ(f->SS1().text(1, 7), QString(5, u'板') + QStringLiteral("cd"));
    EXPECT_EQ(f->editor().column(1)[128], QStringLiteral("002"));
    EXPECT_EQ(f->editor().column(1)[129], QStringLiteral("001"));
    EXPECT_EQ(f->editor().column(1)[row::UpdMode], QStringLiteral("5"));
    // A material picked on a specification row writes nothing; a linked
    // specification pick does.
    f->SS1().setActiveCell(1, 8);
    f->takePick(material);
    EXPECT_NE(f->SS1().text(1, 8), material.name);
    f->takeLinkedPick(pickers::LinkedPick{true, QStringLiteral("040007"), QStringLiteral("t3.0"), QStringLiteral("040"),
                                          pickers::PickSource::Additions});
    EXPECT_EQ(f->SS1().text(1, 8), QStringLiteral("t3.0"));
    EXPECT_EQ(f->editor().column(1)[208], QStringLiteral("040"));
    EXPECT_EQ(f->editor().column(1)[209], QStringLiteral("007"));
    // A place whole, its code in row 288.
    f->SS1().setActiveCell(1, row::Place);
    f->takePick(pickers::Pick{10, QStringLiteral("5"), QStringLiteral("床"), pickers::PickSource::Master, QStringLiteral("nm_basho")});
    EXPECT_EQ(f->SS1().text(1, row::Place), QStringLiteral("床"));
    EXPECT_EQ(f->editor().column(1)[288], QStringLiteral("005"));
    // Written back with the codes.
    ASSERT_FALSE(f->editor().BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns).has_value());
    // Delete clears a name with its code; the part row keeps its part.
    f->SS1().setActiveCell(2, 8);
    QTest::keyClick(f->SS1View(), Qt::Key_Delete);
    EXPECT_EQ(f->SS1().text(2, 8), QString());
    EXPECT_EQ(f->editor().column(2)[208], QStringLiteral("   "));
    EXPECT_EQ(f->editor().column(2)[row::UpdMode], QStringLiteral("5"));
    f->SS1().setActiveCell(2, row::Part);
    QTest::keyClick(f->SS1View(), Qt::Key_Delete);
    EXPECT_FALSE(f->SS1().text(2, row::Part).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 場所名称ｺｰﾄﾞ "
                                  "FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001' AND 枝番 = 1")),
              QStringList{"002|001|040|007|t3.0|005"});
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
}

TEST_P(ByPartEditorTest, TheSummaryKindBesideATypeTakeoff)
{
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    messages_->clear();
    w->button(QStringLiteral("Com_H12"))->click();
    FrmEditBuiSum* f = editorWindow(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_FALSE(f->cboSyukei->isHidden());
    ASSERT_EQ(f->cboSyukei->count(), 2);
    EXPECT_EQ(f->cboSyukei->itemText(1), QStringLiteral("ﾀｲﾌﾟ拾い"));
    EXPECT_EQ(f->cboSyukei->currentIndex(), 0);
    // Enter in the summary kind goes on to the combination box.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(f->eventFilter(f->cboSyukei, &enter));
    // No combination chosen: the kind changes without a question.
    messages_->clear();
    EXPECT_TRUE(f->chooseSummaryKind(1));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_EQ(f->editor().typeKbn(), QStringLiteral("1"));
    EXPECT_EQ(f->SS3().text(4, 0), QStringLiteral("ﾀｲﾌﾟ"));
    // Back, a combination chosen and edited: the question, No keeps it all.
    EXPECT_TRUE(f->chooseSummaryKind(0));
    ASSERT_TRUE(f->chooseCombination(0)) << boxes().toStdString();
    // A quantity cell chosen for a move: the kind is refused at once.
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1)) << boxes().toStdString();
    messages_->clear();
    EXPECT_FALSE(f->chooseSummaryKind(1));
    EXPECT_EQ(boxes(), QStringLiteral("仕上表､または､数量を選択している状態で集計区分を切替えることはできません。"));
    EXPECT_EQ(f->cboSyukei->currentIndex(), 0);
    f->SS3_SuuSelClear();
    type(*f, 1, 6, QStringLiteral("ビニル床タイル"));
    messages_->clear();
    messages_->answer(mb::No);
    EXPECT_FALSE(f->chooseSummaryKind(1));
    EXPECT_EQ(boxes(), QStringLiteral("集計区分を変更します。よろしいですか？"));
    EXPECT_EQ(f->cboSyukei->currentIndex(), 0);
    EXPECT_EQ(f->editor().columnCount(), 3);
    // Yes: the edit saved, the grids emptied, the other kind's list offered.
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_TRUE(f->chooseSummaryKind(1)) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001' AND 枝番 = 1")),
              QStringList{"ビニル床タイル"});
    EXPECT_EQ(f->editor().columnCount(), 0);
    EXPECT_EQ(f->SS1().maxCols(), 0);
    EXPECT_EQ(f->cboSyukei->currentIndex(), 1);
    EXPECT_EQ(f->cmbKbn->currentIndex(), -1);
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    EXPECT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(ByPartEditorTest, TheInputModeFromTheShellsMenuWritesTheProjectsSetting)
{
    {
        auto c = db();
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
        c->execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式入力設定 = NULL"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    bool shown = false, firstChecked = false, stillOpen = false, lockHeld = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<summaries::by_part_editor::ui::Frm_Opt_BuiSumInpMode*>(QApplication::activeModalWidget());
        if (!d)
            return;
        shown = true;
        firstChecked = d->Option1->isChecked(); // Null: formulas
        lockHeld = lockRows().join(u',').contains(QStringLiteral("Q80_計算 14"));
        d->Option2->click();
        d->Option2->setFocus();
        QTest::keyClick(d->Option2, Qt::Key_Escape); // only moves the focus
        stillOpen = d->isVisible() && d->focusWidget() == d->Command1;
        d->Command1->click();
    });
    messages_->clear();
    w->runCommand(shell::Cmd::D9ZSuuInp);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown) << boxes().toStdString();
    EXPECT_TRUE(firstChecked);
    EXPECT_TRUE(lockHeld) << lockRows().join(u',').toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式入力設定 FROM オプションＶ２")), QStringList{"1"});
    EXPECT_FALSE(lockRows().join(u',').contains(QStringLiteral("Q80_計算 14"))) << lockRows().join(u',').toStdString();
}

TEST_P(ByPartEditorTest, TheReadOnlyFinishListFollowsTheCursor)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Finish 2 with a long name, a second line and a further specification.
    db()->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 仕上名称 = ? WHERE 仕上表仕上ｺｰﾄﾞ = '0000000002' AND 枝番 = 1"),
                  {QString(12, u'床') + QStringLiteral("x")});
    db()->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２) "
                                 "VALUES ('001', '0000000002', 1, 'JIS A 5705', '12')"));
    const auto listed = [&] {
        QStringList out;
        auto& g = f->finishList()->SS();
        for (int r = 1; r <= g.maxRows(); ++r)
            out << g.text(1, r) + u'|' + g.text(2, r) + u'|' + g.text(3, r);
        return out;
    };
    f->SS1().setActiveCell(1, 6);
    f->showFinishList();
    ASSERT_NE(f->finishList(), nullptr);
    EXPECT_TRUE(f->finishList()->isVisible());
    EXPECT_TRUE(f->finishList()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(f->finishList()->lblSlist->text(), QStringLiteral("001 床  1"));
    const QStringList first = listed();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("ビニル床シート|"))) << first.join(u'\n').toStdString();
    // The cursor moves to finish 2 in the quantity grid: the list follows,
    // the long name on two rows, the further specification with its code.
    ASSERT_TRUE(f->SS3View()->moveActiveCell(9, 1));
    const QStringList second = listed();
    ASSERT_GE(second.size(), 3) << second.join(u'\n').toStdString();
    EXPECT_EQ(second[0].section(u'|', 0, 0), QString(10, u'床'));
    EXPECT_EQ(second[1].section(u'|', 0, 0), QStringLiteral("床床x"));
    EXPECT_EQ(second[0].section(u'|', 2, 2), QStringLiteral("0"));
    EXPECT_TRUE(second.contains(QStringLiteral("  JIS A 5705|000012|1"))) << second.join(u'\n').toStdString();
    // Outside the item columns: an empty list.
    ASSERT_TRUE(f->SS3View()->moveActiveCell(6, 1));
    EXPECT_TRUE(listed().isEmpty());
    f->finishList()->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->finishList(), nullptr);
    closeWindow(f);
}

TEST_P(ByPartEditorTest, ASaveKilledAtAnyStepLeavesTheProjectAsBeforeOrAsAfter)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    const QByteArray before = checksum();
    killAtEachStep(QStringLiteral("buisum"), 30, [&] { return checksum(); }, [&] {
            // Killed after the commit: everything written.
            EXPECT_NE(checksum(), before);
            EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ")),
                      (QStringList{"0000000002", "0000000003", "0000000007"}));
            EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上コード, 仕上名称1 FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 "
                                          "ORDER BY 仕上コード")),
                      (QStringList{"0000000002|ビニル床タイル 2", "0000000003|ビニル床タイル 3", "0000000007|ビニル床タイル 1"}));
            EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー３ = 1 ORDER BY 仕上仕上ｺｰﾄﾞ")),
                      (QStringList{"0000000002|ビニル床タイル 2", "0000000003|ビニル床タイル 3", "0000000007|ビニル床タイル 1"}));
        });
}

// The rows of `table` that `where` picks copied with the columns of `set`
// changed.
void copyEditorRows(platform::db::Connection& c, const QString& table, const QString& where,
                    const std::map<QString, platform::Value>& set)
{
    QStringList cols;
    for (const auto& info : c.tableColumns(table))
        cols << info.name;
    std::vector<std::vector<platform::Value>> rows;
    for (auto rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(cols.join(QStringLiteral(", ")), table, where)); !rs->eof();
         rs->moveNext()) {
        std::vector<platform::Value> r;
        for (int i = 0; i < cols.size(); ++i) {
            const auto it = set.find(cols[i]);
            r.push_back(it == set.end() ? rs->value(i) : it->second);
        }
        rows.push_back(std::move(r));
    }
    ASSERT_FALSE(rows.empty()) << table.toStdString() << " " << where.toStdString();
    c.bulkInsert(table, cols, rows);
}

TEST_P(ByPartEditorTest, ACodeChangeAsksAboutTheOtherClassesAndNoKeepsTheOldEntry)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    {
        // Finishes 2 and 3 also in the exterior class 21, and a finish 5
        // only there; finish 2 with a calculated item of class 21.
        auto c = db();
        using platform::Value;
        for (const char* f : {"0000000002", "0000000003"}) {
            const QString where = QStringLiteral("仕上コード = '%1'").arg(QString::fromUtf8(f));
            copyEditorRows(*c, QStringLiteral("部位別集計横軸"), where, {{QStringLiteral("内外区分"), Value(QStringLiteral("2"))},
                                                                    {QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(21)}});
            copyEditorRows(*c, QStringLiteral("部位別集計縦軸"), where, {{QStringLiteral("内外区分"), Value(QStringLiteral("2"))},
                                                                    {QStringLiteral("仕上区分コード"), Value(21)}});
        }
        copyEditorRows(*c, QStringLiteral("部位別集計横軸"), QStringLiteral("仕上コード = '0000000001'"),
                       {{QStringLiteral("内外区分"), Value(QStringLiteral("2"))},
                        {QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(21)},
                        {QStringLiteral("仕上コード"), Value(QStringLiteral("0000000005"))}});
        copyEditorRows(*c, QStringLiteral("C_仕上拾D9"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000002'"),
                       {{QStringLiteral("仕上区分ｺｰﾄﾞ"), Value(21)}});
    }
    messages_->clear();
    w->button(QStringLiteral("Com_H12"))->click();
    FrmEditBuiSum* f = editorWindow(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->cmbKbn->count(), 2);
    ASSERT_TRUE(f->chooseCombination(0)) << boxes().toStdString();
    // A quantity cell chosen for a move: the other combination is refused
    // after its question.
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1)) << boxes().toStdString();
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_FALSE(f->chooseCombination(1));
    EXPECT_EQ(boxes(), QStringLiteral("内外､仕上区分を変更します。よろしいですか。 | "
                                      "仕上表､または､数量を選択している状態で内部､外部を切替えることはできません。"));
    EXPECT_EQ(f->cmbKbn->currentIndex(), 0);
    f->SS3_SuuSelClear();
    ASSERT_EQ(f->SS1().text(2, row::Finish), QStringLiteral("2"));
    const QString question = QStringLiteral("内部の他の仕上区分､または､外部に同一仕上ﾘｽﾄ明細があります。"
                                            "内部の他の仕上区分､または､外部の仕上ﾘｽﾄもｺｰﾄﾞ変更してよろしいですか？");
    // Yes, to codes another class holds: refused after the question.
    messages_->clear();
    messages_->answer(mb::Yes);
    type(*f, 2, row::Finish, QStringLiteral("5"));
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, question);
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("内部の他の仕上区分､または､外部に変更先仕上ﾘｽﾄと同一の仕上ﾘｽﾄがあります。"));
    EXPECT_EQ(f->SS1().text(2, row::Finish), QStringLiteral("2"));
    EXPECT_TRUE(f->editor().column(2)[row::UpdMode].isEmpty());

    // No: only the shown class moves; the old entry stays beside a copy.
    messages_->clear();
    messages_->answer(mb::No);
    type(*f, 2, row::Finish, QStringLiteral("8"));
    ASSERT_EQ(boxes(), question);
    // Yes: finish 3 moves in every class.
    messages_->clear();
    messages_->answer(mb::Yes);
    type(*f, 3, row::Finish, QStringLiteral("9"));
    ASSERT_EQ(boxes(), question);
    // A calculated item already held under the codes typed in the same
    // room clashes: the save is refused with the clash, nothing is written
    // and the edits stay.
    const QString tables = QStringLiteral(
        "SELECT 仕上区分ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, COUNT(*) FROM C_仕上拾D9 GROUP BY 仕上区分ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 "
        "UNION ALL SELECT 0, 仕上仕上ｺｰﾄﾞ, COUNT(*) FROM O_仕上拾Ｄ９ GROUP BY 仕上仕上ｺｰﾄﾞ "
        "UNION ALL SELECT 1, 仕上コード, COUNT(*) FROM 部位別集計縦軸 GROUP BY 仕上コード ORDER BY 1, 2");
    copyEditorRows(*db(), QStringLiteral("C_仕上拾D9"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000001'"),
                   {{QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ仕上"), platform::Value(QStringLiteral("0000000007"))}});
    const QStringList before = rows(tables);
    messages_->clear();
    type(*f, 1, row::Finish, QStringLiteral("7"));
    ASSERT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    const auto clash = f->editor().BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns);
    ASSERT_TRUE(clash.has_value());
    EXPECT_EQ(clash->message, summaries::by_part_editor::kDuplicateError);
    EXPECT_EQ(rows(tables), before);
    EXPECT_EQ(f->editor().column(1)[row::Finish], QStringLiteral("7"));
    db()->execute(QStringLiteral("DELETE FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000007'"));
    // Finish 1 has rows in no other class: no question.
    messages_->clear();
    type(*f, 1, row::Finish, QStringLiteral("6"));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    ASSERT_FALSE(f->editor().BuiSum_Save(summaries::by_part_editor::SaveMode::MarkedColumns).has_value()) << boxes().toStdString();

    EXPECT_EQ(rows(QStringLiteral("SELECT 内外区分, 仕上区分ｺｰﾄﾞ, 仕上コード FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 "
                                  "ORDER BY 内外区分, 仕上コード")),
              (QStringList{"1|11|0000000006", "1|11|0000000008", "1|11|0000000009", "2|21|0000000002", "2|21|0000000005",
                           "2|21|0000000009"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 内外区分, 仕上区分コード, 仕上コード FROM 部位別集計縦軸 ORDER BY 内外区分, 仕上コード")),
              (QStringList{"1|11|0000000006", "1|11|0000000008", "1|11|0000000009", "2|21|0000000002", "2|21|0000000009"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上区分ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM C_仕上拾D9 ORDER BY 仕上区分ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上")),
              (QStringList{"11|0000000006", "11|0000000008", "11|0000000009", "21|0000000002"}));
    // The finish list: 2 kept with its copy 8 (same lines, new keys), 3 moved to 9.
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 枝番, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ, 枝番")),
              (QStringList{"0000000002|1|0000000002|ビニル床シート", "0000000006|1|0000000006|ビニル床シート",
                           "0000000008|1|0000000008|ビニル床シート", "0000000009|1|0000000009|ビニル床シート"}));
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(DISTINCT キー１) FROM O_仕上ﾘｽﾄB1")).toInt(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ ORDER BY 仕上仕上ｺｰﾄﾞ")),
              (QStringList{"0000000006", "0000000008", "0000000009"}));
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    EXPECT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
}

TEST_P(ByPartEditorTest, JapaneseInputBeginsTheEditOfACodeCellAndItsDigitsFold)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    platform::GridView& v = *f->SS1View();
    f->SS1().setActiveCell(1, row::Finish);
    v.setFocus();
    // Backspace in a code being edited gives the cell its text back.
    QTest::keyClick(&v, Qt::Key_9);
    ASSERT_TRUE(v.isEditing());
    QLineEdit* typing = nullptr;
    for (QLineEdit* le : v.findChildren<QLineEdit*>())
        if (le->isVisibleTo(&v))
            typing = le;
    ASSERT_NE(typing, nullptr);
    QTest::keyClick(typing, Qt::Key_Backspace);
    EXPECT_FALSE(v.isEditing());
    EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("1"));
    EXPECT_TRUE(f->editor().column(1)[row::UpdMode].isEmpty());
    // A composition begins the edit; its commit is the cell's text.
    QInputMethodEvent compose(QStringLiteral("７"), {});
    QCoreApplication::sendEvent(&v, &compose);
    ASSERT_TRUE(v.isEditing());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("７"));
    QCoreApplication::sendEvent(&v, &commit);
    v.stopEdit();
    EXPECT_EQ(f->editor().column(1).finishCode(), QStringLiteral("0000000007")) << boxes().toStdString();
    EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("7"));
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
}

TEV_DB_TEST_SUITE(ByPartEditorTest);

namespace {

using summaries::by_part_editor::ui::dlg_EditBuiSumSuu;
namespace suu = summaries::by_part_editor::suu;

// A failing statement at the named write step of the quantity write.
struct QuantityStepFailure : summaries::by_part_editor::WriteProbe {
    QString at;
    void step(const char* name) override
    {
        if (at == QString::fromUtf8(name))
            throw platform::Error(3000, QStringLiteral("書き込みに失敗しました。(") + at + u')');
    }
};

class ByPartQuantityTest : public ByPartEditorTest {
protected:
    // The calculated rows of every kind on their natural keys.
    std::map<QString, QStringList> calculatedRows()
    {
        const Reading reading(*this);
        auto out = state();
        for (const char* t : {"増減式", "増減式新", "C_仕上拾D9"})
            out[QStringLiteral("all ") + QString::fromUtf8(t)] = naturalRows(QString::fromUtf8(t), {QStringLiteral("D9seq")});
        // 計算 numbers the lines afresh: ＳＥＱＮＯ is no natural key.
        out["lines"] = rows(QStringLiteral("SELECT キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 自動演算, 増減式, メモ "
                                          "FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２, キー３"));
        return out;
    }
    // The formula dialog of SS3's cell (col, row) by a double-click.
    dlg_EditBuiSumSuu* openCell(FrmEditBuiSum& f, int col, int r)
    {
        platform::GridView& v = *f.SS3View();
        const QRect rect = v.cellRect(col, r);
        EXPECT_FALSE(rect.isEmpty()) << col << "," << r;
        QTest::mouseDClick(v.viewport(), Qt::LeftButton, {}, rect.center());
        return f.formulaDialog();
    }
    static void typeFormula(dlg_EditBuiSumSuu& d, int r, const QString& formula)
    {
        d.edit().grid().setText(suu::Siki, r, formula);
    }
    // Closed answering Yes to the summaries, then 計算: every calculated
    // table as the editor left it.
    void expectTheCalculationAgrees(QPointer<MDI_data_main>& w, FrmEditBuiSum* f, const char* what,
                                    const QStringList& differs = {})
    {
        messages_->clear();
        messages_->answer(mb::Yes);
        closeWindow(f);
        ASSERT_EQ(editorWindow(*w), nullptr) << what << boxes().toStdString();
        const auto edited = calculatedRows();
        // The boxes 計算 showed, in the message of a difference: they name a failed step.
        const QString shown = calculate(*w).join(u" / ");
        const auto again = calculatedRows();
        for (const auto& [table, rowsOf] : edited) {
            if (differs.contains(table))
                continue;
            EXPECT_EQ(again.at(table).join(u'\n').toStdString(), rowsOf.join(u'\n').toStdString())
                << what << " " << table.toStdString() << "; 計算 showed: " << shown.toStdString();
        }
    }
    void setInputMode(int mode)
    {
        auto c = db();
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
        c->execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式入力設定 = ?"), {mode});
    }
    void SetUp() override
    {
        ByPartEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db()->execute(QStringLiteral("UPDATE O_概要３ SET 集計ｺｰﾄﾞ1 = '  1', 集計ｺｰﾄﾞ2 = ' 10', 集計ｺｰﾄﾞ3 = '  1', 内外集計 = 1"));
    }
};

} // namespace

TEST_P(ByPartQuantityTest, AFormulaChangedInTheDialogIsWhatTheNextCalculationGives)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47"));
    const QStringList costBefore = rows(QStringLiteral("SELECT 数量 FROM 科目別集計 WHERE 数量 <> 0 ORDER BY 数量"));
    dlg_EditBuiSumSuu* d = openCell(*f, 10, 1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    EXPECT_FALSE(w->QWidget::isEnabled()) << "the shell waits for the dialog";
    EXPECT_EQ(d->Txt_HNo->text(), QStringLiteral(" 101"));
    platform::GridModel& g = d->edit().grid();
    EXPECT_EQ(g.text(suu::Siki, 1), QStringLiteral("A*B-0.9*0.9"));
    EXPECT_EQ(g.text(suu::Kei, 1), QStringLiteral("16.47")) << "calculated on opening";
    typeFormula(*d, 1, QStringLiteral("A*B-1*1"));
    d->cmdCalc->click();
    EXPECT_EQ(g.text(suu::Value, 1), QStringLiteral("16.28"));
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty())
        d->grab().save(keep + QStringLiteral("/buisum_formula_dialog.png"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")), QStringList{"16.47"})
        << "計 算 writes nothing";
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->formulaDialog(), nullptr) << boxes().toStdString();
    EXPECT_TRUE(w->QWidget::isEnabled());
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("16.28"));
    EXPECT_EQ(f->SS2().text(3, 2), QStringLiteral("16.28")) << "the column total follows";
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")), QStringList{"16.28"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式, 行計 FROM 増減式新 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")),
              QStringList{"A*B-1*1|16.28"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM 部位別集計縦軸 WHERE 仕上コード = '0000000003'")), QStringList{"16.28"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE 仕上仕上ｺｰﾄﾞ = '0000000003'")), QStringList{"A*B-1*1"});
    expectTheCalculationAgrees(w, f, "formula");
    const QStringList costAfter = rows(QStringLiteral("SELECT 数量 FROM 科目別集計 WHERE 数量 <> 0 ORDER BY 数量"));
    EXPECT_NE(costAfter, costBefore);
    EXPECT_TRUE(costAfter.contains(QStringLiteral("16.28"))) << costAfter.join(u',').toStdString();
}

TEST_P(ByPartQuantityTest, NewDeletedAndTypedCellsAreWhatTheNextCalculationGives)
{
    {
        // An empty cell takes a new item; the dialog's Ｏ Ｋ writes it.
        QPointer<MDI_data_main> w;
        FrmEditBuiSum* f = calculatedEditor(w);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        ASSERT_EQ(f->SS3().text(9, 1), QString());
        dlg_EditBuiSumSuu* d = openCell(*f, 9, 1);
        ASSERT_NE(d, nullptr) << boxes().toStdString();
        EXPECT_TRUE(d->edit().newItem());
        EXPECT_EQ(d->edit().grid().text(suu::Key2, 1), QStringLiteral("3")) << "after the room's items 1 and 2";
        typeFormula(*d, 1, QStringLiteral("2.5"));
        d->edit().grid().setText(suu::Memo, 1, QStringLiteral("追加"));
        d->cmdOK->click();
        EXPECT_EQ(f->SS3().text(9, 1), QStringLiteral("2.50")) << boxes().toStdString();
        // The new line is numbered after every line of the project until 計算
        // numbers them afresh in room order; the merged cost-item row of the
        // finish takes the floor of its first line in that order.
        expectTheCalculationAgrees(w, f, "new item", {QStringLiteral("科目別集計")});
        EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000002' AND 部屋NO = ' 101'")),
                  QStringList{"2.5"});

        // Every line of a cell deleted: asked, then the cell is empty.
        f = openEditor(*w);
        ASSERT_NE(f, nullptr) << boxes().toStdString();
        d = openCell(*f, 10, 1);
        ASSERT_NE(d, nullptr);
        typeFormula(*d, 1, QString());
        messages_->clear();
        messages_->answer(mb::No);
        d->cmdOK->click();
        EXPECT_EQ(f->formulaDialog(), d) << "No keeps the dialog";
        messages_->answer(mb::Yes);
        d->cmdOK->click();
        EXPECT_TRUE(boxes().contains(QStringLiteral("この拾いを削除してよろしいですか。"))) << boxes().toStdString();
        EXPECT_EQ(f->SS3().text(10, 1), QString());
        EXPECT_TRUE(rows(QStringLiteral("SELECT 数量 FROM 部位別集計縦軸 WHERE 仕上コード = '0000000003'")).isEmpty());
        // The emptied column stays in the editor with total 0 until it is
        // purged; 計算 makes columns only of items with lines.
        EXPECT_TRUE(rows(QStringLiteral("SELECT 合計数量 FROM 部位別集計横軸 WHERE 仕上コード = '0000000003'")).contains(QStringLiteral("0")));
        expectTheCalculationAgrees(w, f, "deleted", {QStringLiteral("横軸")});
        EXPECT_TRUE(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")).isEmpty());
    }
    // 増減式入力設定 1: typed quantities, a non-number refused.
    setInputMode(1);
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(openCell(*f, 8, 1), nullptr) << "no formula dialog";
    f->SS3View()->stopEdit(); // the double-click began editing the cell
    const QByteArray before = checksum();
    messages_->clear();
    f->SS3().setText(8, 1, QStringLiteral("abc"));
    f->SS3_Change(8, 1);
    EXPECT_EQ(boxes(), QStringLiteral("入力が不正です"));
    EXPECT_EQ(checksum(), before);
    f->SS3().setText(8, 1, QStringLiteral("3"));
    f->SS3_Change(8, 1);
    EXPECT_EQ(f->SS3().text(8, 1), QStringLiteral("3.00")) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE 仕上仕上ｺｰﾄﾞ = '0000000001' AND キー１ = 1")), QStringList{"3"});
    expectTheCalculationAgrees(w, f, "typed");
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->SS3().text(8, 1), QStringLiteral("3.00")) << "the typed cell is kept";
    closeWindow(f);
}

TEST_P(ByPartQuantityTest, ABadFormulaOrAFailedWriteLeavesEveryTableAndTheDialogAsTyped)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QByteArray before = checksum();
    dlg_EditBuiSumSuu* d = openCell(*f, 10, 1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    // An unclosed bracket: the error list in front, 計 算 and Ｏ Ｋ stopped.
    typeFormula(*d, 1, QStringLiteral("A*(B-1"));
    d->cmdCalc->click();
    auto* list = f->errorList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_GE(list->SS().maxRows(), 1);
    EXPECT_EQ(list->SS().text(1, 1), QStringLiteral("1"));
    // Listed under its code, with the code's texts.
    EXPECT_EQ(list->SS().text(5, 1), QStringLiteral("D90210"));
    EXPECT_EQ(list->SS().text(3, 1), QStringLiteral("数式エラー"));
    // A side of the room's pillar is a symbol of the room, worth the pillar's
    // perimeter as in the calculation (5.40 × 3.20 − 1.5); one it lacks is not.
    db()->execute(QStringLiteral("INSERT INTO O_柱型 (柱型キー１, 枝番, 記号, X方向, Y方向, 周長) SELECT キー１, 1, 'ab', '  100', "
                                 "'   50', 1.5 FROM O_仕上拾Ｄ１"));
    for (const char* formula : {"A*B-ab", "A*B-ac"}) {
        typeFormula(*d, 1, QString::fromUtf8(formula));
        d->cmdCalc->click();
        QStringList listed;
        for (const auto& e : d->edit().errors())
            listed << e.code;
        EXPECT_EQ(listed, formula[5] == 'b' ? QStringList{} : QStringList{QStringLiteral("D91460")}) << formula;
        if (formula[5] == 'b') {
            EXPECT_EQ(d->edit().grid().text(suu::Kei, 1), QStringLiteral("15.78"));
        }
    }
    typeFormula(*d, 1, QStringLiteral("A*(B-1"));
    d->cmdOK->click();
    EXPECT_EQ(f->formulaDialog(), d);
    EXPECT_EQ(checksum(), before);

    // A failing statement at each write step: nothing written, the dialog
    // open with the formula as typed and the failure shown.
    QuantityStepFailure failure;
    d->edit().setProbe(&failure);
    typeFormula(*d, 1, QStringLiteral("A*B-1*1"));
    for (const char* step : {"take-off lines", "calculated rows", "cells", "end"}) {
        failure.at = QString::fromUtf8(step);
        messages_->clear();
        d->cmdOK->click();
        EXPECT_EQ(f->formulaDialog(), d) << step;
        EXPECT_TRUE(boxes().contains(failure.at)) << step << boxes().toStdString();
        EXPECT_EQ(checksum(), before) << step;
        EXPECT_EQ(d->edit().grid().text(suu::Siki, 1), QStringLiteral("A*B-1*1")) << step;
    }
    failure.at.clear();
    d->cmdCancel->click();
    EXPECT_TRUE(w->QWidget::isEnabled());
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47")) << "ｷｬﾝｾﾙ changes nothing";
    EXPECT_EQ(checksum(), before);
    closeWindow(f);
}

TEST_P(ByPartQuantityTest, ARegisterChangedInOneItemReachesTheRoomsLaterItems)
{
    // Item 1 of room 101 defines AB, item 2 (finish 3) uses it.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*B=2AB' WHERE キー１ = 1 AND キー２ = 1"));
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'AB-0.81' WHERE キー１ = 1 AND キー２ = 2"));
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47"));
    const QByteArray before = checksum();
    dlg_EditBuiSumSuu* d = openCell(*f, 8, 1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    // Without its register the later item's formula has an unknown symbol:
    // refused before anything is written, the list shows the later line.
    typeFormula(*d, 1, QStringLiteral("A*B"));
    messages_->clear();
    d->cmdOK->click();
    EXPECT_EQ(f->formulaDialog(), d);
    EXPECT_TRUE(boxes().contains(summaries::by_part_editor::kMemoryError)) << boxes().toStdString();
    ASSERT_NE(f->errorList(), nullptr);
    EXPECT_TRUE(f->errorList()->isVisible());
    EXPECT_EQ(checksum(), before);
    // A new value of the register: the later item is evaluated and written again.
    typeFormula(*d, 1, QStringLiteral("A*2=2AB"));
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->formulaDialog(), nullptr) << boxes().toStdString();
    EXPECT_EQ(f->SS3().text(8, 1), QStringLiteral("10.80"));
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("9.99")) << "item 2 with the new AB";
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")), QStringList{"9.99"});
    expectTheCalculationAgrees(w, f, "register");
}

TEST_P(ByPartQuantityTest, AQuantityMovedToAnotherRoomIsEvaluatedThere)
{
    // Room 201 is wider: the moved A*B gives 6.00 × 3.20 there.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 最大寸法Ｘ = '600' WHERE キー１ = 2"));
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Rows: room 101, floor 1's subtotal, room 201, floor 2's subtotal.
    ASSERT_EQ(f->SS3().text(5, 3).trimmed(), QStringLiteral("201"));
    ASSERT_EQ(f->SS3().text(8, 1), QStringLiteral("17.28"));
    const QByteArray before = checksum();
    struct Refused {
        int col, row;
        QString message;
    };
    for (const Refused& c : {Refused{8, 2, QStringLiteral("集計行には移動できません。")},
                             Refused{8, 1, summaries::by_part_editor::kMoveSameDetail}}) {
        ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
        EXPECT_TRUE(f->mnuSuuMove->isEnabled());
        messages_->clear();
        f->SS3_SuuMove(c.col, c.row);
        EXPECT_EQ(boxes(), c.message) << c.col << "," << c.row;
        EXPECT_FALSE(f->mnuSuuMove->isEnabled()) << "the selection ends";
        EXPECT_EQ(checksum(), before);
    }
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
    messages_->clear();
    f->SS3_SuuMove(8, 3);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(f->SS3().text(8, 1), QString());
    EXPECT_EQ(f->SS3().text(8, 3), QStringLiteral("19.20"));
    EXPECT_EQ(f->SS2().text(1, 2), QStringLiteral("19.20"));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 増減式 FROM O_仕上拾Ｄ９ WHERE 仕上仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"2|2|A*B"}) << "after room 201's own item";
    expectTheCalculationAgrees(w, f, "move");
}


namespace {

// A failing statement at the n-th write step of a command.
struct NthStepFailure : summaries::by_part_editor::WriteProbe {
    int at = 0, seen = 0;
    void step(const char* name) override
    {
        if (++seen == at)
            throw platform::Error(3000, QStringLiteral("書き込みに失敗しました。(") + QString::fromUtf8(name) + u')');
    }
};

} // namespace

TEST_P(ByPartQuantityTest, MovesToAnotherItemAndRoomAndInTheRowAreWhatTheNextCalculationGives)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Columns: finishes 1, 2, 3 (SS3 8, 9, 10); rows: room 101, floor 1,
    // room 201, floor 2.
    ASSERT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47"));
    ASSERT_EQ(f->SS3().text(8, 3), QString());

    // A failing statement at each write step of the move: every table as
    // before, the grid still showing the quantity where it was.
    NthStepFailure failure;
    f->editor().setProbe(&failure);
    const QByteArray before = checksum();
    for (int n = 1; n <= 8; ++n) {
        failure.at = n;
        failure.seen = 0;
        ASSERT_TRUE(f->SS3_SuuSelect(10, 1));
        messages_->clear();
        f->SS3_SuuMove(8, 3);
        EXPECT_TRUE(boxes().contains(QStringLiteral("書き込みに失敗しました。"))) << n << boxes().toStdString();
        EXPECT_EQ(checksum(), before) << n;
        EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47")) << n;
    }
    EXPECT_EQ(failure.seen, 8) << "four steps for each room";
    f->editor().setProbe(nullptr);

    // Room and item: finish 3 of room 101 becomes finish 1 of room 201,
    // after that room's own item.
    ASSERT_TRUE(f->SS3_SuuSelect(10, 1));
    messages_->clear();
    f->SS3_SuuMove(8, 3);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(f->SS3().text(10, 1), QString());
    EXPECT_EQ(f->SS3().text(8, 3), QStringLiteral("16.47"));
    EXPECT_EQ(f->SS2().text(1, 2), QStringLiteral("33.75")) << "17.28 + 16.47";
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, キー２, 仕上仕上ｺｰﾄﾞ, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 増減式 FROM O_仕上拾Ｄ９ ORDER BY キー１, キー２")),
              (QStringList{"1|1|0000000001|0000000001|A*B", "2|1|0000000002|0000000002|A*B",
                           "2|2|0000000001|0000000001|A*B-0.9*0.9"}));
    // 計算 makes columns only of items with lines: finish 3's goes. The
    // moved line is numbered after every line of the project until 計算
    // numbers them afresh; the merged cost-item row of finish 1 takes the
    // floor of its first line in that order.
    expectTheCalculationAgrees(w, f, "room and item", {QStringLiteral("横軸"), QStringLiteral("科目別集計")});

    // In the row: finish 1 of room 101 becomes its finish 2, keeping its key.
    f = openEditor(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->editor().columnCount(), 2);
    ASSERT_EQ(f->SS3().text(8, 1), QStringLiteral("17.28"));
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
    messages_->clear();
    f->SS3_SuuMove(9, 1);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(f->SS3().text(8, 1), QString());
    EXPECT_EQ(f->SS3().text(9, 1), QStringLiteral("17.28"));
    EXPECT_EQ(f->SS2().text(2, 2), QStringLiteral("34.56"));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 仕上仕上ｺｰﾄﾞ, 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー１ = 1")),
              QStringList{"1|0000000002|ビニル床シート"});
    expectTheCalculationAgrees(w, f, "in the row");
}

TEST_P(ByPartQuantityTest, AMovedRegisterIsCheckedAndEvaluatedInTheRoomItLeaves)
{
    // Item 1 of room 101 (finish 1) defines AB; item 2 (finish 3) uses it.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*B=2AB' WHERE キー１ = 1 AND キー２ = 1"));
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'AB-0.81' WHERE キー１ = 1 AND キー２ = 2"));
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->SS3().text(10, 1), QStringLiteral("16.47"));
    const QByteArray before = checksum();
    // Item 2 would lose its register: refused before anything is written.
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
    messages_->clear();
    f->SS3_SuuMove(8, 3);
    EXPECT_EQ(boxes(), summaries::by_part_editor::kMoveMemory);
    EXPECT_EQ(checksum(), before);
    // With AB defined again by item 2 itself, the move goes, and item 2 is
    // evaluated again without item 1.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '2*2=2AB' WHERE キー１ = 1 AND キー２ = 2"));
    ASSERT_TRUE(f->SS3_SuuSelect(8, 1));
    messages_->clear();
    f->SS3_SuuMove(8, 3);
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("4.00"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'")), QStringList{"4"});
    expectTheCalculationAgrees(w, f, "register moved");
}

TEST_P(ByPartQuantityTest, ARoomChangedInTheGridReachesItsTablesAndTheNextCalculation)
{
    addRoom(*db(), 3, QStringLiteral(" 102"), QStringLiteral(" 1"), QStringLiteral("会議室"), {{3, 1, 1, 2, "A*B"}});
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_EQ(f->SS3().text(5, 1), QStringLiteral(" 101"));
    ASSERT_EQ(f->SS3().text(5, 2), QStringLiteral(" 102"));
    auto allTables = [&] {
        return checksum() + QCryptographicHash::hash(
                                (rows(QStringLiteral("SELECT * FROM O_仕上拾Ｄ１ ORDER BY キー１")) +
                                 rows(QStringLiteral("SELECT * FROM C_仕上拾D1 ORDER BY D1seq")))
                                    .join(u'\n')
                                    .toUtf8(),
                                QCryptographicHash::Sha1);
    };
    const QByteArray before = allTables();
    auto change = [&](int col, int r, const QString& text) {
        messages_->clear();
        f->SS3().setText(col, r, text);
        f->SS3_Change(col, r);
    };
    // Refusals: the number of another room of the floor, a cleared number,
    // a room another names as its base room; the stored number comes back.
    change(5, 1, QStringLiteral("102"));
    EXPECT_EQ(boxes(), summaries::by_part_editor::kRoomNoExists);
    EXPECT_EQ(f->SS3().text(5, 1), QStringLiteral(" 101"));
    change(5, 1, QString());
    EXPECT_EQ(boxes(), summaries::by_part_editor::kRoomNoBlank);
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 元の部屋階 = ' 1', 元の部屋部屋ＮＯ = ' 101' WHERE キー１ = 2"));
    change(5, 1, QStringLiteral("105"));
    EXPECT_EQ(boxes(), summaries::by_part_editor::kRoomIsBase);
    EXPECT_EQ(f->SS3().text(5, 1), QStringLiteral(" 101"));
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 元の部屋階 = NULL, 元の部屋部屋ＮＯ = NULL WHERE キー１ = 2"));
    EXPECT_EQ(allTables(), before);

    // A failing statement at each write step of a new number.
    NthStepFailure failure;
    f->editor().setProbe(&failure);
    for (int n = 1; n <= 5; ++n) {
        failure.at = n;
        failure.seen = 0;
        change(5, 1, QStringLiteral("0105"));
        EXPECT_TRUE(boxes().contains(QStringLiteral("書き込みに失敗しました。"))) << n << boxes().toStdString();
        EXPECT_EQ(allTables(), before) << n;
        EXPECT_EQ(f->SS3().text(5, 1), QStringLiteral(" 101")) << n;
    }
    f->editor().setProbe(nullptr);

    // The number, leading zeros as blanks: every table of the room. The
    // rooms are shown in number order: 105 now after 102.
    change(5, 1, QStringLiteral("0105"));
    EXPECT_EQ(boxes(), QString());
    ASSERT_EQ(f->SS3().text(5, 2), QStringLiteral(" 105"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringList{"105"});
    for (const char* t : {"C_仕上拾D1", "C_仕上拾D9", "増減式新", "増減式"})
        EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 部屋NO = ' 101'").arg(QString::fromUtf8(t))).toInt(), 0) << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋コード, 仕上コード, 数量 FROM 部位別集計縦軸 WHERE 階コード = ' 1' ORDER BY 部屋コード, 仕上コード")),
              (QStringList{"102|0000000002|17.28", "105|0000000001|17.28", "105|0000000003|16.47"}));
    // The name, typed: its code blank.
    change(6, 2, QStringLiteral("応接室"));
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋名称, 部屋名称ｺｰﾄﾞ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringList{"応接室|"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 部屋名称 FROM 部位別集計縦軸 WHERE 部屋コード = ' 105'")), QStringList{"応接室"});
    EXPECT_EQ(f->SS3().text(6, 2), QStringLiteral("応接室"));
    // The count: every cell of the room twice, the totals with them.
    change(7, 2, QStringLiteral("2"));
    EXPECT_EQ(boxes(), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT 個所 FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringList{"2"});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT 個所 FROM O_仕上拾Ｄ１ WHERE キー１ = 1")).toDisplayText(), QStringLiteral("  2"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上コード, 個所, 数量 FROM 部位別集計縦軸 WHERE 部屋コード = ' 105' ORDER BY 仕上コード")),
              (QStringList{"0000000001|2|34.56", "0000000003|2|32.94"}));
    EXPECT_EQ(f->SS3().text(8, 2), QStringLiteral("34.56"));
    EXPECT_EQ(f->SS2().text(3, 2), QStringLiteral("32.94"));
    expectTheCalculationAgrees(w, f, "room");
    // Back to 1 (Delete on the count): stored as three blanks.
    f = openEditor(*w);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->SS3().text(5, 2), QStringLiteral(" 105"));
    f->SS3().setText(7, 2, QStringLiteral("  1"));
    f->SS3_RoomChange(7, 2, QStringLiteral("  1"), QString());
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT 個所 FROM O_仕上拾Ｄ１ WHERE キー１ = 1")).toDisplayText(), QStringLiteral("   "));
    EXPECT_EQ(f->SS3().text(8, 2), QStringLiteral("17.28"));
    expectTheCalculationAgrees(w, f, "count 1");
}

TEST_P(ByPartQuantityTest, ADeletedColumnTakesItsTakeOffAndThePurgeDropsColumnsNoRoomUses)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    const QByteArray before = checksum();
    // 仕上ﾘｽﾄ削除 on finish 3, which room 101 takes off: asked, No changes nothing.
    messages_->clear();
    messages_->answer(mb::No);
    EXPECT_FALSE(f->SList_Delete(3));
    EXPECT_TRUE(boxes().contains(QStringLiteral("の仕上ﾘｽﾄには部屋の拾いﾃﾞｰﾀがあります。"))) << boxes().toStdString();
    EXPECT_EQ(checksum(), before);
    // A failing statement at each write step: the column stays.
    QuantityStepFailure failure;
    f->editor().setProbe(&failure);
    for (const char* step : {"axes", "take-off", "calculated", "order"}) {
        failure.at = QString::fromUtf8(step);
        messages_->clear();
        messages_->answer(mb::Yes);
        EXPECT_FALSE(f->SList_Delete(3)) << step;
        EXPECT_EQ(checksum(), before) << step;
        EXPECT_EQ(f->editor().columnCount(), 3) << step;
    }
    f->editor().setProbe(nullptr);
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(f->SList_Delete(3)) << boxes().toStdString();
    EXPECT_EQ(f->editor().columnCount(), 2);
    EXPECT_EQ(f->SS3().maxCols(), 9);
    for (const char* t : {"C_仕上拾D9", "増減式新", "増減式"})
        EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003'").arg(QString::fromUtf8(t))).toInt(), 0)
            << t;
    for (const char* t : {"部位別集計横軸", "部位別集計縦軸"})
        EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 仕上コード = '0000000003'").arg(QString::fromUtf8(t))).toInt(), 0)
            << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー１ = 1")), QStringList{"1|0000000001"});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000003'")).toInt(), 1)
        << "the finish list keeps the item";

    // Finish 2 of room 201 moved in the row to finish 1: its column has no
    // room left and the purge removes it.
    ASSERT_TRUE(f->SS3_SuuSelect(9, 3));
    f->SS3_SuuMove(8, 3);
    ASSERT_EQ(f->SS3().text(9, 3), QString()) << boxes().toStdString();
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(f->SList_Purge()) << boxes().toStdString();
    EXPECT_EQ(f->editor().columnCount(), 1);
    EXPECT_EQ(f->SS1().text(1, row::Finish), QStringLiteral("1"));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上コード, 横軸ＮＯ FROM 部位別集計横軸")), QStringList{"0000000001|1"});
    EXPECT_EQ(f->SS2().text(1, 2), QStringLiteral("34.56"));
    expectTheCalculationAgrees(w, f, "deleted and purged");
}


TEST_P(ByPartQuantityTest, AMergeMovesTheSourceIntoTheTargetInEveryRoomAndDropsItsColumn)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->SList_Select(3));
    EXPECT_TRUE(f->mnuSListGas->isEnabled());
    // The source itself as the target: asked, then refused.
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_FALSE(f->SList_Merge(3));
    EXPECT_EQ(boxes(), QStringLiteral("仕上ﾘｽﾄを合算します。よろしいですか。 | ") + summaries::by_part_editor::kMergeSame)
        << boxes().toStdString();
    // A failing statement at each write step: nothing written, the columns kept.
    const QByteArray before = checksum();
    NthStepFailure failure;
    f->editor().setProbe(&failure);
    for (int n = 1; n <= 12; ++n) {
        failure.at = n;
        failure.seen = 0;
        messages_->clear();
        messages_->answer(mb::Yes);
        EXPECT_FALSE(f->SList_Merge(1)) << n;
        EXPECT_TRUE(boxes().contains(QStringLiteral("書き込みに失敗しました。"))) << n << boxes().toStdString();
        EXPECT_EQ(checksum(), before) << n;
        EXPECT_EQ(f->editor().columnCount(), 3) << n;
    }
    EXPECT_EQ(failure.seen, 12) << "a room's move, then the source column";
    f->editor().setProbe(nullptr);
    messages_->clear();
    messages_->answer(mb::Yes);
    ASSERT_TRUE(f->SList_Merge(1)) << boxes().toStdString();
    EXPECT_EQ(boxes(), QStringLiteral("仕上ﾘｽﾄを合算します。よろしいですか。")) << boxes().toStdString();
    EXPECT_FALSE(f->mnuSListGas->isEnabled()) << "the selection ends";
    ASSERT_EQ(f->editor().columnCount(), 2);
    EXPECT_EQ(f->SS3().text(8, 1), QStringLiteral("33.75")) << "17.28 + 16.47";
    EXPECT_EQ(f->SS2().text(1, 2), QStringLiteral("33.75"));
    EXPECT_EQ(rows(QStringLiteral("SELECT キー２, 仕上仕上ｺｰﾄﾞ, 増減式 FROM O_仕上拾Ｄ９ WHERE キー１ = 1 ORDER BY キー２")),
              (QStringList{"1|0000000001|A*B", "2|0000000001|A*B-0.9*0.9"}));
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計横軸 WHERE 仕上コード = '0000000003'")).toInt(), 0);
    // 計算 takes adjacent items of one finish in a room as one calculated
    // item; the editor keeps the merged items apart: the same figures in
    // the cells and summaries, the calculated rows split differently.
    expectTheCalculationAgrees(w, f, "merge",
                               {QStringLiteral("C_仕上拾D9"), QStringLiteral("増減式新"), QStringLiteral("all 増減式"),
                                QStringLiteral("all 増減式新"), QStringLiteral("all C_仕上拾D9")});
}


TEST_P(ByPartQuantityTest, AFormulaTooLongForTheCalculationSheetIsWrittenWithAWarning)
{
    auto c = db();
    if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
    c->execute(QStringLiteral("UPDATE オプションＶ２ SET Opt_10 = 1"));
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // Within 70 characters: no warning.
    dlg_EditBuiSumSuu* d = openCell(*f, 10, 1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    typeFormula(*d, 1, QStringLiteral("A*B-1*1"));
    messages_->clear();
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes(), QString());
    // Over 70 with the symbols' values: written, then the warning.
    d = openCell(*f, 10, 1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    QString longFormula = QStringLiteral("A*B");
    for (int i = 0; i < 12; ++i)
        longFormula += QStringLiteral("-0.1*0.1");
    typeFormula(*d, 1, longFormula);
    messages_->clear();
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->formulaDialog(), nullptr);
    EXPECT_EQ(boxes(), summaries::by_part_editor::kExpPrintWarning);
    EXPECT_EQ(f->SS3().text(10, 1), QStringLiteral("17.16"));
    closeWindow(f);
}

namespace {

using summaries::by_part_editor::ui::dlg_EditBuiSumS1New;
namespace fcol = finishlist::col;

// The finish-list dialog's OK; the dialog gone when it closed.
bool pressOk(dlg_EditBuiSumS1New* d)
{
    QPointer<dlg_EditBuiSumS1New> alive(d);
    d->cmdOK->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return alive.isNull();
}

} // namespace

TEST_P(ByPartQuantityTest, TheFinishListDialogRenamesAndReCodesAnItemAsTheNextCalculationGives)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // 仕上ﾘｽﾄ編集 on finish 1: the entry in the grid, the shell disabled.
    dlg_EditBuiSumS1New* d = f->SList_Edit(1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(f->window()->isEnabled());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("部位別集計編集 仕上表"));
    EXPECT_EQ(d->imSListCode->text(), QStringLiteral("1"));
    EXPECT_EQ(d->Combo1->currentIndex() >= 0 ? d->state().partCode() : QString(), QStringLiteral("001"));
    platform::GridModel& g = d->state().grid();
    ASSERT_EQ(g.text(fcol::MatName, 1), QStringLiteral("ビニル床シート"));
    // An edit committed in the grid is an undo step.
    g.setText(fcol::MatName, 1, QStringLiteral("ビニル床タイル"));
    emit d->SS_B1L->cellChanged(fcol::MatName, 1);
    EXPECT_EQ(g.text(fcol::Changed, 1), QStringLiteral("1"));
    d->mnu_Edit_Undo->trigger();
    EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("ビニル床シート"));
    d->mnu_Edit_Redo->trigger();
    EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("ビニル床タイル"));
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty()) {
        QCoreApplication::processEvents();
        d->grab().save(keep + QStringLiteral("/buisum_finish_list_dialog.png"));
    }

    // A failing statement at each write step: every table as it was, the
    // dialog open with the name as typed.
    const QByteArray before = checksum();
    NthStepFailure failure;
    f->editor().setProbe(&failure);
    int steps = 0;
    for (int n = 1; n <= 12; ++n) {
        failure.at = n;
        failure.seen = 0;
        messages_->clear();
        if (pressOk(d)) {
            steps = n;
            break;
        }
        EXPECT_TRUE(boxes().contains(QStringLiteral("書き込みに失敗しました。"))) << n << boxes().toStdString();
        EXPECT_EQ(checksum(), before) << n;
        EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("ビニル床タイル")) << n;
        EXPECT_EQ(f->SS1().text(1, 6), QStringLiteral("ビニル床シート")) << n;
    }
    EXPECT_GE(steps, 4) << "the entry, the axis, the take-off lines and the end each refused";
    f->editor().setProbe(nullptr);
    EXPECT_TRUE(f->window()->isEnabled());
    EXPECT_EQ(f->finishListDialog(), nullptr);
    EXPECT_EQ(f->SS1().text(1, 6), QStringLiteral("ビニル床タイル"));
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty()) {
        w->resize(1280, 800);
        QCoreApplication::processEvents();
        w->grab().save(keep + QStringLiteral("/buisum_after_finish_list_dialog.png"));
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"ビニル床タイル"});
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称1, 横軸ＮＯ FROM 部位別集計横軸 WHERE 仕上コード = '0000000001'")),
              QStringList{"ビニル床タイル|1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上名称 FROM O_仕上拾Ｄ９ WHERE 仕上仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"ビニル床タイル"});

    // Finish 2 re-pointed to 7: the item moves, the old entry stays.
    d = f->SList_Edit(2);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    d->imSListCode->setText(QStringLiteral("7"));
    messages_->clear();
    ASSERT_TRUE(pressOk(d)) << boxes().toStdString();
    EXPECT_EQ(f->SS1().text(2, row::Finish), QStringLiteral("7"));
    for (const char* t : {"部位別集計横軸", "部位別集計縦軸"})
        EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上コード FROM %1 ORDER BY 仕上コード").arg(QString::fromUtf8(t))),
                  (QStringList{"0000000001", "0000000003", "0000000007"}))
            << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄｺｰﾄﾞ仕上 FROM C_仕上拾D9 ORDER BY 仕上ﾘｽﾄｺｰﾄﾞ仕上")),
              (QStringList{"0000000001", "0000000003", "0000000007"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ")),
              (QStringList{"0000000001", "0000000002", "0000000003", "0000000007"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ ORDER BY 仕上仕上ｺｰﾄﾞ")),
              (QStringList{"0000000001", "0000000003", "0000000007"}));

    // Refusals keep the dialog open and write nothing: the item of another
    // column, an all-zero code, an empty code.
    const QByteArray kept = checksum();
    d = f->SList_Edit(3);
    ASSERT_NE(d, nullptr);
    const std::vector<std::pair<QString, QString>> refused = {
        {QStringLiteral("1"), QStringLiteral("部位別集計表で同一仕上ﾘｽﾄを使用しています。")},
        {QStringLiteral("000"), QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞは0以外の数値を入力して下さい。")},
        {QString(), QStringLiteral("部位ｺｰﾄﾞ･仕上ｺｰﾄﾞが未入力です。")}};
    for (const auto& [code, message] : refused) {
        d->imSListCode->setText(code);
        messages_->clear();
        EXPECT_FALSE(pressOk(d)) << code.toStdString();
        EXPECT_EQ(boxes(), message) << code.toStdString();
    }
    EXPECT_EQ(checksum(), kept);
    // Closing by the window asks; No closes without saving.
    messages_->clear();
    messages_->answer(mb::No);
    d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->finishListDialog(), nullptr);
    EXPECT_EQ(boxes(), QStringLiteral("変更内容を保存します。よろしいですか？"));
    EXPECT_EQ(checksum(), kept);
    // Its place is kept for the next opening (in twips).
    const QString ini = func::SystemIni(QStringLiteral("TevQzApp.ini"));
    EXPECT_EQ(func::ReadIni(ini, QStringLiteral("部位別仕上表表示位置"), QStringLiteral("FormWidth")), QStringLiteral("18000"));
    func::WriteIni(ini, QStringLiteral("部位別仕上表表示位置"), QStringLiteral("FormWidth"), QStringLiteral("12000"));
    d = f->SList_Edit(3);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width(), 800);
    d->cmdCan->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectTheCalculationAgrees(w, f, "finish-list dialog");
}

TEST_P(ByPartQuantityTest, TheFinishListDialogsDetailCodesPicksSpecWindowAndCheckPanelReachTheEntry)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    RecordingPickers calls;
    struct RecordingSpecWindow : pickers::KikakuCalls {
        pickers::KikakuHost* host = nullptr;
        int row = 0;
        void display(QObject*, pickers::KikakuHost* h, int r) override { host = h, row = r; }
        int move(QObject*, pickers::KikakuHost*, int r, int) override { return r; }
        void hostClosing(QObject*) override {}
        bool isOpen() const override { return false; }
    } spec;
    f->setPickerCalls(&calls, 1);
    f->setKikakuCalls(&spec);
    // Line 1 of finish 1 holds detail code 12 for class 11 inside.
    db()->execute(QStringLiteral("DELETE FROM 細目 WHERE 拾い区分 = 1 AND 仕上ｺｰﾄﾞ = '0000000001'"));
    db()->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                 "細目枝番, 更新) VALUES (1, 11, '0', '001', '0000000001', 1, 0, 0, '010', '01', '   12', 0, 0)"));
    dlg_EditBuiSumS1New* d = f->SList_Edit(1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    platform::GridModel& g = d->state().grid();

    // 細目表示: the codes by class and kind, the selector above the grid.
    d->mnu_SaimokuIn->trigger();
    EXPECT_FALSE(d->FrameS->isHidden());
    EXPECT_EQ(g.text(fcol::slotCode(5), 1), QStringLiteral("12"));
    EXPECT_FALSE(g.isColHidden(fcol::slotCode(1)));
    EXPECT_TRUE(g.isColHidden(fcol::MatCode));
    d->SSKbn->setCurrentIndex(1); // class 11 alone
    EXPECT_TRUE(g.isColHidden(fcol::slotCode(1)));
    EXPECT_FALSE(g.isColHidden(fcol::slotCode(6)));
    d->ChkS[1]->setChecked(false); // no outside codes
    EXPECT_TRUE(g.isColHidden(fcol::slotCode(6)));
    d->ChkS[1]->setChecked(true);
    g.setText(fcol::slotCode(6), 1, QStringLiteral("34"));
    emit d->SS_B1L->cellChanged(fcol::slotCode(6), 1);
    d->mnu_NameIn->trigger();
    EXPECT_TRUE(d->FrameS->isHidden());
    EXPECT_TRUE(g.isColHidden(fcol::slotCode(5)));

    // F4 on the material name: the check panel over it.
    g.setActiveCell(fcol::MatName, 1);
    QTest::keyClick(d->SS_B1L, Qt::Key_F4);
    EXPECT_TRUE(d->blnDispCheck);
    EXPECT_TRUE(d->fraDispCheck->isVisible());
    EXPECT_TRUE(d->fraDispCheck->label()->text().startsWith(QStringLiteral("ビニル床シート")));
    d->ps_ShowDispCheck();
    EXPECT_FALSE(d->fraDispCheck->isVisible());

    // マスタ参照 on the material: its picker on the line's cost item; the
    // picked code brings its name.
    d->mnu_Select_In->trigger();
    EXPECT_EQ(calls.calls, (QStringList{"caller", "context 2  010", "open 8 0"}));
    g.setText(fcol::MatName, 1, QStringLiteral("x"));
    pickers::PickerState picks;
    picks.setCaller(d, d);
    pickers::Func_name::Sansyou_Set(picks, pickers::Pick{8, QStringLiteral("010001"), QStringLiteral("ビニル床シート"),
                                                         pickers::PickSource::Master, QStringLiteral("nm_zai")});
    EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("ビニル床シート"));
    EXPECT_EQ(g.text(fcol::Changed, 1), QStringLiteral("1"));

    // 規格複数入力: the window on the line; a spec line it writes back
    // becomes the line's continuation row.
    d->mnu_KikakuIn->trigger();
    ASSERT_EQ(spec.host, static_cast<pickers::KikakuHost*>(d));
    EXPECT_EQ(spec.row, 1);
    pickers::kikaku::Lines lines;
    lines[0] = {QString(), QStringLiteral("防滑")};
    EXPECT_EQ(d->kikakuWriteLines(1, lines), 1);
    EXPECT_EQ(g.text(fcol::SpecName, 2), QStringLiteral("防滑"));

    messages_->clear();
    ASSERT_TRUE(pressOk(d)) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 枝番, 仕上区分, 内外, 細目 FROM 細目 WHERE 拾い区分 = 1 AND 仕上ｺｰﾄﾞ = '0000000001' "
                                  "ORDER BY 枝番, 仕上区分, 内外"))
                  .join(u'/')
                  .toStdString(),
              "1|11|0|12/1|11|1|34");
    EXPECT_EQ(rows(QStringLiteral("SELECT 規格名称２ FROM O_仕上ﾘｽﾄB2 WHERE 仕上コード = '0000000001' AND 枝番 = 1")),
              QStringList{"防滑"});
}

TEST_P(ByPartQuantityTest, TheFinishListDialogsPastesCopiedRowsPricesAndZoomReachTheEntry)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    dlg_EditBuiSumS1New* d = f->SList_Edit(1);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    platform::GridModel& g = d->state().grid();
    // The pop-up carries the row commands and the three spreadsheet pastes.
    QStringList popup;
    for (QAction* a : d->mnu_pop_Edit->actions())
        if (!a->isSeparator())
            popup << a->text();
    for (const char* item : {"切り取り(&T)", "行挿入(ｺﾋﾟｰ)(&I)", "行削除(&D)", "EXCEL材料・規格名称貼り付け"})
        EXPECT_TRUE(popup.contains(QString::fromUtf8(item))) << item;

    // A material and a spec name copied from a spreadsheet land in row 1.
    g.setActiveCell(fcol::MatName, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("長尺シート\t耐動荷重\r\n"));
    d->mnu_Xls_PasteZaiKikaku->trigger();
    EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("長尺シート"));
    EXPECT_EQ(g.text(fcol::SpecName, 1), QStringLiteral("耐動荷重"));
    EXPECT_EQ(g.text(fcol::Changed, 1), QStringLiteral("1"));
    // 行挿入（ｺﾋﾟｰ）, also from the pop-up: the line copied above itself, the
    // undo history started again.
    g.setSelection(platform::CellRange::rows(1, 1));
    d->mnu_Copy->trigger();
    for (QAction* a : d->mnu_pop_Edit->actions())
        if (a->text() == QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"))
            a->trigger();
    EXPECT_EQ(g.text(fcol::MatName, 1), QStringLiteral("長尺シート"));
    EXPECT_EQ(g.text(fcol::MatName, 2), QStringLiteral("長尺シート"));
    EXPECT_FALSE(d->undoSet().canUndo());
    // The zoom buttons step the stored index and stop at its ends.
    d->mnu_ViewZoom_Click(6);
    d->Zoom[0]->click();
    EXPECT_EQ(finishlist::ui::storedZoom(), 6);
    d->Zoom[1]->click();
    EXPECT_EQ(finishlist::ui::storedZoom(), 5);
    d->mnu_ViewZoom_Click(2);
    // A width the user sets is kept for the display and applied again after
    // a switch; 列幅を標準に戻す puts the built-in width back.
    const double builtIn = g.colWidth(fcol::MatName);
    g.setColWidth(fcol::MatName, builtIn + 7);
    emit d->SS_B1L->colWidthChanged(fcol::MatName, fcol::MatName);
    d->mnu_CodeIn->trigger();
    d->mnu_NameIn->trigger();
    EXPECT_DOUBLE_EQ(g.colWidth(fcol::MatName), builtIn + 7);
    d->mnu_StdColWidth->trigger();
    EXPECT_DOUBLE_EQ(g.colWidth(fcol::MatName), builtIn);
    // A unit price typed in 単価・備考表示 is stored with the entry.
    d->mnu_TankaBikoIn->trigger();
    EXPECT_EQ(g.activeCol(), fcol::Tanka);
    g.setText(fcol::Tanka, 2, QStringLiteral("1200"));
    emit d->SS_B1L->cellChanged(fcol::Tanka, 2);

    messages_->clear();
    ASSERT_TRUE(pressOk(d)) << boxes().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称, 規格名称, 単価 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000001' "
                                  "ORDER BY 枝番")),
              (QStringList{"長尺シート|耐動荷重|", "長尺シート|耐動荷重|1200"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上名称 FROM O_仕上拾Ｄ９ WHERE 仕上仕上ｺｰﾄﾞ = '0000000001'")),
              QStringList{"長尺シート"});
    EXPECT_EQ(f->SS1().text(1, 6), QStringLiteral("長尺シート"));

    // 部位追加: the part joins the list and is chosen with an empty code;
    // a part already listed is refused.
    d = f->SList_Edit(2);
    ASSERT_NE(d, nullptr);
    QStringList refusals;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* a = qobject_cast<Add_Bui*>(QApplication::activeModalWidget());
        if (!a)
            return;
        poll.stop();
        a->Combo1->addItem(QStringLiteral("  1 床"));
        a->Combo1->addItem(QStringLiteral("  9 巾木"));
        for (int i : {a->Combo1->count() - 2, a->Combo1->count() - 1}) {
            messages_->clear();
            a->Combo1->setCurrentIndex(i);
            a->Command1_Click();
            refusals << boxes();
        }
    });
    poll.start();
    d->Command2->click();
    poll.stop();
    EXPECT_EQ(refusals, (QStringList{"この部位は既に登録されています", ""}));
    EXPECT_EQ(d->Combo1->currentText(), QStringLiteral("  9 巾木"));
    EXPECT_EQ(d->state().partCode(), QStringLiteral("009"));
    EXPECT_TRUE(d->imSListCode->text().isEmpty());
    d->cmdCan->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(ByPartQuantityTest, TheFinishListDialogDefinesAnInsertedColumnOrGivesItUp)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // The lines of finish 1 as its dialog shows them, to type into a new item.
    dlg_EditBuiSumS1New* d = f->SList_Edit(1);
    ASSERT_NE(d, nullptr);
    QStringList line;
    for (int c = fcol::Gousei; c <= fcol::Kaigyo; ++c)
        line << d->state().grid().text(c, 1);
    d->cmdCan->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QByteArray before = checksum();

    // 仕上ﾘｽﾄ挿入 before column 2, given up: the column goes again.
    d = f->SList_Insert(2);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    EXPECT_EQ(f->editor().columnCount(), 4);
    EXPECT_EQ(f->SS3().maxCols(), 11);
    EXPECT_EQ(d->imSListCode->text(), QString());
    EXPECT_EQ(d->Combo1->currentIndex(), -1);
    d->cmdCan->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f->editor().columnCount(), 3);
    EXPECT_EQ(f->SS3().maxCols(), 10);
    EXPECT_EQ(checksum(), before);

    // Inserted again and defined as finish 8 of part 001.
    d = f->SList_Insert(2);
    ASSERT_NE(d, nullptr);
    const int part = int(d->state().combo2.indexOf(QStringLiteral("001")) >= 0 ? d->state().combo2.indexOf(QStringLiteral("001"))
                                                                                 : d->state().combo2.indexOf(QStringLiteral("  1")));
    ASSERT_GE(part, 0) << d->state().combo2.join(u',').toStdString();
    d->Combo1_Click(part);
    d->imSListCode->setText(QStringLiteral("8"));
    messages_->clear();
    EXPECT_FALSE(pressOk(d));
    EXPECT_EQ(boxes(), QStringLiteral("仕上表が未入力です。"));
    for (int c = fcol::Gousei; c <= fcol::Kaigyo; ++c)
        d->state().grid().setText(c, 1, line.at(c - fcol::Gousei));
    d->state().grid().setText(fcol::MatName, 1, QStringLiteral("新しい床材"));
    // 行削除 asks first; Cancel keeps the line.
    messages_->clear();
    messages_->answer(mb::Cancel);
    d->mnu_Delete->trigger();
    EXPECT_EQ(boxes(), QStringLiteral("行削除を行います。よろしいですか"));
    EXPECT_EQ(d->state().grid().text(fcol::MatName, 1), QStringLiteral("新しい床材"));
    messages_->clear();
    ASSERT_TRUE(pressOk(d)) << boxes().toStdString();
    ASSERT_EQ(f->editor().columnCount(), 4);
    EXPECT_EQ(f->SS1().text(2, row::Finish), QStringLiteral("8"));
    EXPECT_EQ(f->SS1().text(2, 6), QStringLiteral("新しい床材"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上コード, 横軸ＮＯ FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 ORDER BY 横軸ＮＯ")),
              (QStringList{"0000000001|1", "0000000008|2", "0000000002|3", "0000000003|4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 仕上コード, 横軸ＮＯ FROM 部位別集計縦軸 ORDER BY 横軸ＮＯ")),
              (QStringList{"0000000001|1", "0000000002|3", "0000000003|4"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000008'")), QStringList{"新しい床材"});
    // The editor opened again shows the same columns.
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
    ASSERT_EQ(editorWindow(*w), nullptr) << boxes().toStdString();
    f = openEditor(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(f->editor().columnCount(), 4);
    EXPECT_EQ(f->SS1().text(2, row::Finish), QStringLiteral("8"));
    EXPECT_EQ(f->SS1().text(2, 6), QStringLiteral("新しい床材"));
    messages_->clear();
    messages_->answer(mb::No);
    messages_->answer(mb::OK);
    closeWindow(f);
}

TEV_DB_TEST_SUITE(ByPartQuantityTest);

namespace {

using summaries::by_part_editor::HeyaDialog;
using summaries::by_part_editor::ui::dlg_EditBuiSumS4;
namespace s4 = summaries::by_part_editor::s4;

class ByPartRoomsTest : public ByPartQuantityTest {
protected:
    // Every table the room dialog's save writes, as one checksum of each
    // table's rows in sorted order (a row rewritten with the same values
    // may come back elsewhere in PostgreSQL's order).
    QByteArray roomTables()
    {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const char* t : {"部位別集計横軸", "部位別集計縦軸", "C_仕上拾D9", "増減式新", "増減式", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2",
                              "O_仕上拾Ｄ９", "O_仕上拾D9TYPE", "O_仕上拾D91", "O_仕上拾Ｄ１", "C_仕上拾D1", "O_部屋形状", "ﾒﾓﾘ式物件",
                              "O_仕上TYPEﾘﾝｸ"}) {
            QStringList all = rows(QStringLiteral("SELECT * FROM %1").arg(QString::fromUtf8(t)));
            all.sort();
            h.addData(QString::fromUtf8(t).toUtf8());
            for (const QString& r : all)
                h.addData(r.toUtf8() + '\n');
        }
        return h.result();
    }
    // 仕上部屋編集 from the quantity grid's menu.
    dlg_EditBuiSumS4* openRooms(FrmEditBuiSum& f)
    {
        messages_->clear();
        f.mnuBEdit1->trigger();
        return f.roomDialog();
    }
    static void typeCell(dlg_EditBuiSumS4& d, int col, int r, const QString& text)
    {
        d.SS().setText(col, r, text);
        d.SS_Change(col, r);
    }
    static void selectRows(dlg_EditBuiSumS4& d, int r1, int r2)
    {
        d.SS().setActiveCell(1, r1);
        d.SS().setSelection(platform::CellRange::rows(r1, r2));
    }
    static int rowOf(dlg_EditBuiSumS4& d, const QString& number)
    {
        for (int r = 1; r <= d.rooms().rowCount(); ++r)
            if (d.SS().text(s4::RoomNo, r).trimmed() == number)
                return r;
        return 0;
    }
};

} // namespace

TEST_P(ByPartRoomsTest, RoomsChangedAndCopiedInTheDialogAreWhatTheNextCalculationGives)
{
    addRoom(*db(), 3, QStringLiteral(" 103"), QStringLiteral(" 1"), QStringLiteral("倉庫"), {{3, 1, 1, 1, "A*B"}});
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    // What the shell's progress panel shows while the close writes.
    struct PanelSeen : summaries::by_part_editor::WriteProbe {
        MDI_data_main* shell = nullptr;
        QStringList seen;
        void step(const char*) override
        {
            if (shell->picPrg->isHidden() || seen.contains(shell->lblPrg->text()))
                return;
            seen << shell->lblPrg->text();
            if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty())
                shell->grab().save(keep + QStringLiteral("/buisum_rooms_saving.png"));
        }
    } panel;
    panel.shell = w.data();
    f->editor().setProbe(&panel);
    dlg_EditBuiSumS4* d = openRooms(*f);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    EXPECT_FALSE(w->QWidget::isEnabled()) << "the shell waits for the dialog";
    EXPECT_EQ(d->windowTitle(), QStringLiteral("仕上部屋一覧"));
    ASSERT_EQ(d->rooms().rowCount(), 3);
    EXPECT_EQ(d->SS().text(s4::RoomNo, 1), QStringLiteral("101"));
    EXPECT_EQ(d->SS().text(s4::X, 1), QStringLiteral("5.40"));
    EXPECT_EQ(d->SS().maxRows(), 103) << "100 spare rows";
    // Room 103 deleted after the question.
    selectRows(*d, 3, 3);
    messages_->clear();
    messages_->answer(mb::OK);
    d->mnu_Edit_Child_Click(9);
    EXPECT_EQ(boxes(), QStringLiteral("選択された部屋を削除します"));
    ASSERT_EQ(d->rooms().rowCount(), 2);
    // ﾏｽﾀ参照 on 101's name: the editor's room-name picker; the pick lands
    // in the dialog with its code.
    struct RoomPickers : pickers::PickerCalls {
        QStringList calls;
        void setCallingScreen(QObject* screen, pickers::PickReceiver*) override { calls << (screen ? "caller" : "none"); }
        void setPickContext(pickers::PickSource, const QString&, const QString&) override {}
        void open(int kind, int) override { calls << QStringLiteral("open %1").arg(kind); }
        void unload(const QString&) override {}
    } roomPickers;
    f->setPickerCalls(&roomPickers, 1);
    d->SS().setActiveCell(s4::Name, 1);
    d->mnu_Edit_Child_Click(0);
    EXPECT_EQ(roomPickers.calls, (QStringList{"caller", QStringLiteral("open %1").arg(meisho::openKind(meisho::NameTable::Heya))}));
    f->takePick(pickers::Pick{int(meisho::NameTable::Heya), QStringLiteral("012"), QStringLiteral("応接室"), pickers::PickSource::Master,
                              QStringLiteral("nm_heya")});
    EXPECT_EQ(d->SS().text(s4::Name, 1), QStringLiteral("応接室"));
    EXPECT_EQ(d->rooms().rows()[0].r[takeoff::roomlist::cNameCode], QStringLiteral("012"));

    // A letter is dropped by the cell's filter; a malformed number refused.
    typeCell(*d, s4::X, 1, QStringLiteral("6x"));
    EXPECT_EQ(d->SS().text(s4::X, 1), QStringLiteral("6.00"));
    messages_->clear();
    typeCell(*d, s4::Y, 1, QStringLiteral("3..2"));
    EXPECT_EQ(boxes(), summaries::by_part_editor::kBadInput);
    EXPECT_EQ(d->SS().text(s4::Y, 1), QStringLiteral("3.20")) << "the stored value back";
    EXPECT_FALSE(HeyaDialog::keeps(s4::X, u'a'));
    EXPECT_TRUE(HeyaDialog::keeps(s4::X, u'.'));

    // Room 101 copied as a new room 102 on its floor.
    selectRows(*d, 1, 1);
    d->mnu_Edit_Child_Click(4);
    d->SS().setActiveCell(1, 3);
    d->mnu_Edit_Child_Click(7);
    ASSERT_EQ(d->rooms().rowCount(), 3);
    EXPECT_EQ(d->SS().text(s4::X, 3), QStringLiteral("6.00")) << "the copy takes the typed row";
    // Closing with the copy still numbered 101 on its floor: the findings in
    // the error list, the dialog kept open, nothing written.
    const QByteArray unsaved = roomTables();
    messages_->clear();
    d->cmdClose->click();
    ASSERT_EQ(f->roomDialog(), d);
    ASSERT_NE(f->errorList(), nullptr);
    EXPECT_TRUE(f->errorList()->isVisible());
    QStringList listed;
    for (int r = 1; r <= f->errorList()->SS().maxRows(); ++r)
        listed << f->errorList()->SS().text(5, r) + u'@' + f->errorList()->SS().text(1, r);
    EXPECT_EQ(listed, (QStringList{"D10120@1", "D10120@3"}));
    EXPECT_EQ(roomTables(), unsaved);
    typeCell(*d, s4::RoomNo, 3, QStringLiteral("102"));
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty()) {
        QCoreApplication::processEvents();
        d->grab().save(keep + QStringLiteral("/buisum_rooms_dialog.png"));
        f->errorList()->grab().save(keep + QStringLiteral("/buisum_rooms_errors.png"));
    }
    // Finish 2's columns gone meanwhile: the close builds them again from
    // the finish list, named by their part.
    const QString columnOf2 = QStringLiteral("SELECT RTRIM(部位名称), 単位コード FROM 部位別集計横軸 WHERE 仕上コード = '0000000002' "
                                             "AND 仕上リスト内連番 = 1");
    const QStringList part2 = rows(columnOf2);
    ASSERT_EQ(part2.size(), 1);
    ASSERT_FALSE(part2[0].startsWith(u'|'));
    db()->execute(QStringLiteral("DELETE FROM 部位別集計横軸 WHERE 仕上コード = '0000000002'"));
    messages_->clear();
    d->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f->roomDialog(), nullptr) << boxes().toStdString();
    EXPECT_TRUE(w->QWidget::isEnabled());
    EXPECT_EQ(panel.seen, QStringList{QStringLiteral("部屋ﾃﾞｰﾀ更新")}) << "the panel while the rooms are saved";
    EXPECT_TRUE(w->picPrg->isHidden()) << "and hidden afterwards";
    f->editor().setProbe(nullptr);
    EXPECT_EQ(rows(columnOf2), part2);

    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋名称, 部屋名称ｺｰﾄﾞ FROM C_仕上拾D1 WHERE キー１ = 1")), QStringList{"応接室|012"});
    EXPECT_EQ(rows(QStringLiteral("SELECT DISTINCT 部屋名称 FROM 部位別集計縦軸 WHERE 部屋コード = ' 101'")), QStringList{"応接室"});
    EXPECT_EQ(rows(QStringLiteral("SELECT キー１, 部屋ＮＯ, 最大寸法Ｘ, 床面積 FROM O_仕上拾Ｄ１ ORDER BY キー１")),
              (QStringList{"1|101|600|19.2", "2|201|540|", "4|102|600|19.2"}));
    // Item 001 (A*B) and item 002 (A*B-0.9*0.9) of 101 and of its copy, each under its own key.
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 数量, キー１ FROM C_仕上拾D9 WHERE 階ｺｰﾄﾞ1 = ' 1' "
                                  "ORDER BY 部屋NO, 仕上ﾘｽﾄｺｰﾄﾞ仕上")),
              (QStringList{"101|0000000001|19.2|1", "101|0000000003|18.39|1", "102|0000000001|19.2|4",
                           "102|0000000003|18.39|4"}));
    for (const char* t : {"C_仕上拾D1", "C_仕上拾D9", "増減式", "増減式新"})
        EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 部屋NO = ' 103'").arg(QString::fromUtf8(t))).toInt(), 0) << t;
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計縦軸 WHERE 部屋コード = ' 103'")).toInt(), 0);
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 3")).toInt(), 0);
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(DISTINCT D9seq) FROM C_仕上拾D9")).toInt(), 5) << "own line numbers";
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋コード, 仕上コード, 数量 FROM 部位別集計縦軸 WHERE 階コード = ' 1' ORDER BY 部屋コード, 仕上コード")),
              (QStringList{"101|0000000001|19.2", "101|0000000003|18.39", "102|0000000001|19.2", "102|0000000003|18.39"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 仕上コード, 合計数量 FROM 部位別集計横軸 WHERE 仕上リスト内連番 = 1 ORDER BY 仕上コード")),
              (QStringList{"0000000001|38.4", "0000000002|17.28", "0000000003|36.78"}));
    // The editor shows the rooms again, and is marked edited.
    EXPECT_EQ(f->editor().EditFlg, -1);
    QStringList shown;
    for (int r = 1; r <= 6; ++r)
        shown << f->SS3().text(5, r).trimmed() + u'|' + f->SS3().text(8, r);
    EXPECT_TRUE(shown.contains(QStringLiteral("101|19.20")) && shown.contains(QStringLiteral("102|19.20")))
        << shown.join(u',').toStdString();
    if (const QString keep = qEnvironmentVariable("TEV_SCREENSHOT_DIR"); !keep.isEmpty())
        f->window()->grab().save(keep + QStringLiteral("/buisum_rooms_after.png"));

    const QString roomRows = QStringLiteral("SELECT タイプ区分, 仕上区分ｺｰﾄﾞ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋NO, 部屋名称ｺｰﾄﾞ, 個所, 最大寸法X, 最大寸法Y, "
                                            "ﾀｲﾌﾟ, 天井, 巾木, 部屋名称, キー１ FROM C_仕上拾D1 ORDER BY 階ｺｰﾄﾞ1, 部屋NO");
    const QStringList carried = rows(roomRows);
    expectTheCalculationAgrees(w, f, "rooms");
    EXPECT_EQ(rows(roomRows).join(u'\n').toStdString(), carried.join(u'\n').toStdString());
}

TEST_P(ByPartRoomsTest, TheRowCommandsAndTheirRefusals)
{
    auto c = db();
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 階ｺｰﾄﾞ1 = ' 1' WHERE キー１ = 2"));
    addRoom(*c, 3, QStringLiteral(" 103"), QStringLiteral(" 1"), QStringLiteral("会議室"), {{3, 1, 1, 2, "A*B"}});
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ショットコード = 7 WHERE キー１ = 3"));
    namespace be = summaries::by_part_editor;
    HeyaDialog h(*c, QStringLiteral("田中"), 0, 0, 11);
    h.Heya_Load();
    ASSERT_EQ(h.rowCount(), 3);
    EXPECT_FALSE(h.editable(2, s4::X)) << "a shot room's dimensions come from its outline";
    EXPECT_TRUE(h.editable(0, s4::X));
    EXPECT_FALSE(h.editable(0, s4::Type)) << "interior shape types are set in the take-off";
    struct Case {
        const char* what;
        std::function<std::optional<be::Refusal>()> run;
        QString message; // empty: taken
        int rowsAfter;
    };
    const std::vector<Case> cases = {
        {"a copy with a shot room", [&] { return h.copyRows({1, 2}); }, be::kCopyShot, 3},
        {"a move without marked rows", [&] { return h.insertMoved(0); }, be::kNoMoveRows, 3},
        {"a copy of room 101", [&] { return h.copyRows({0}); }, QString(), 3},
        {"pasted after the rooms", [&] { return h.pasteRows(3); }, QString(), 4},
        {"the copy's source deleted", [&] { return h.deleteRows({0}); }, QStringLiteral("ｺﾋﾟｰ元明細なので削除できません。"), 4},
        {"201 moved before 101", [&] {
             h.markMove(1, 1);
             return h.insertMoved(0);
         },
         QString(), 4},
        {"201 deleted", [&] { return h.deleteRows({0}); }, QString(), 3},
        {"two blank rows inserted", [&] {
             h.insertBlank(1, 2);
             return std::optional<be::Refusal>{};
         },
         QString(), 5},
    };
    for (const Case& k : cases) {
        const auto r = k.run();
        if (k.message.isEmpty())
            EXPECT_FALSE(r) << k.what << " " << (r ? r->message.toStdString() : "");
        else
            EXPECT_TRUE(r && r->message.contains(k.message)) << k.what << " " << (r ? r->message.toStdString() : "taken");
        EXPECT_EQ(h.rowCount(), k.rowsAfter) << k.what;
    }
    EXPECT_EQ(h.text(0, s4::RoomNo), QStringLiteral("101"));
    EXPECT_EQ(h.text(3, s4::RoomNo), QStringLiteral("103"));
    EXPECT_EQ(h.rows()[4].copyOf, 1);
    // The two-room message names both rooms.
    EXPECT_EQ(be::copySourceMessage(h.rows()[0], h.rows()[4]).left(13), QStringLiteral("選択した明細\r　｢階： 1"));

    // The checks: the copy of 101 on floor 1 collides with 101 (D10120 on
    // both); blank rows go; the error list rows are those of the grid.
    std::vector<finishlist::ExpErr> errors;
    EXPECT_TRUE(h.HeyaData_Check(errors));
    EXPECT_EQ(h.rowCount(), 3) << "blank rows dropped";
    QStringList codes;
    for (const auto& e : errors)
        codes << e.code + u'@' + QString::number(e.row);
    EXPECT_EQ(codes, (QStringList{"D10120@1", "D10120@3"}));
    // The cells' forms: floors in capitals, room numbers without leading
    // zeros, sizes "##0.00" from their last three whole digits, cut after two decimals.
    struct Form {
        int col;
        const char* typed;
        const char* shown;
    };
    for (const Form& f : {Form{s4::Floor1, "b1", "B1"}, Form{s4::RoomNo, "0012", "12"}, Form{s4::X, "12.345", "12.34"},
                          Form{s4::X, "1234.5", "234.50"}, Form{s4::X, "7", "7.00"}, Form{s4::Y, "", ""},
                          Form{s4::Count, "2a", "2"}}) {
        EXPECT_FALSE(h.setText(0, f.col, QString::fromUtf8(f.typed))) << f.col << " " << f.typed;
        EXPECT_EQ(h.text(0, f.col), QString::fromUtf8(f.shown)) << f.col << " " << f.typed;
    }
    // A room another login holds cannot be changed.
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤' WHERE キー１ = 1"));
    HeyaDialog held(*c, QStringLiteral("田中"), 0, 0, 11);
    held.Heya_Load();
    const auto r = held.setText(0, s4::X, QStringLiteral("6"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(held.text(0, s4::X), QStringLiteral("5.40"));
    const auto del = held.deleteRows({0});
    EXPECT_TRUE(del && del->message == QStringLiteral("「 佐藤 」 が編集中です。"));
}

TEST_P(ByPartRoomsTest, AFailureAtAnyStepOfTheCloseLeavesEveryTableAndTheGridAsTyped)
{
    QPointer<MDI_data_main> w;
    FrmEditBuiSum* f = calculatedEditor(w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    NthStepFailure failure; // at 0: no failure yet
    f->editor().setProbe(&failure);
    dlg_EditBuiSumS4* d = openRooms(*f);
    ASSERT_NE(d, nullptr) << boxes().toStdString();
    typeCell(*d, s4::X, 1, QStringLiteral("6"));
    selectRows(*d, 1, 1);
    d->mnu_Edit_Child_Click(4);
    d->SS().setActiveCell(1, 3);
    d->mnu_Edit_Child_Click(7);
    typeCell(*d, s4::RoomNo, 3, QStringLiteral("102"));
    const QByteArray before = roomTables();
    const int steps = 8; // deleted rooms, copied rooms, room rows, numbers, calculated rooms, hand-back, columns, end
    for (int n = 1; n <= steps; ++n) {
        failure.at = n;
        failure.seen = 0;
        messages_->clear();
        EXPECT_FALSE(d->closeRooms()) << n;
        EXPECT_TRUE(boxes().contains(QStringLiteral("書き込みに失敗しました。"))) << n << boxes().toStdString();
        EXPECT_EQ(roomTables(), before) << n;
        EXPECT_EQ(d->SS().text(s4::X, 1), QStringLiteral("6.00")) << n;
        EXPECT_EQ(d->SS().text(s4::RoomNo, 3), QStringLiteral(" 102")) << n;
        EXPECT_EQ(d->rooms().rowCount(), 3) << n;
    }
    // Then the save goes through.
    failure.at = 0;
    messages_->clear();
    EXPECT_TRUE(d->closeRooms()) << boxes().toStdString();
    EXPECT_NE(roomTables(), before);
    f->editor().setProbe(nullptr);
}

TEST_P(ByPartRoomsTest, TheAreasTheDialogSavesAreTheTakeoffsForTheSameDimensions)
{
    auto c = db();
    calc::BuiSumCellEngine engine;
    struct Case {
        const char* what;
        const char* x;
        const char* y;
        const char* cutOuts; // the SET of the room's cut-out columns
        long long shot;
        QString areas;       // 床面積|周長 after the save
    };
    const std::vector<Case> cases = {
        {"a rectangular cut 1 x 1 at the top left", "5", "4", "左上形状 = 1, 左上X = 1, 左上Y = 1", 0, "19|18"},
        {"a diagonal cut 3 x 4 at the bottom right", "10", "8", "右下形状 = 2, 右下X = 3, 右下Y = 4", 0, "74|34"},
        {"no cut", "3.5", "2.25", "左上形状 = 0", 0, "7.88|11.5"},
        {"a shot room keeps its outline's area", "5", "4", "左上形状 = 0, 床面積 = 12.34, 周長 = 15", 5, "12.34|15"},
    };
    int key = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const int a = ++key, b = ++key;
        for (int room : {a, b}) {
            addRoom(*c, room, QStringLiteral(" %1").arg(room + 300), QStringLiteral(" 2"), QStringLiteral("室"), {});
            c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET %1, ショットコード = ? WHERE キー１ = ?").arg(QString::fromUtf8(k.cutOuts)),
                       {k.shot, room});
        }
        // b stands outside the dialog's class; the take-off re-dimensions it.
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 仕上区分ｺｰﾄﾞ = 12 WHERE キー１ = ?"), {b});
        HeyaDialog d(*c, QStringLiteral("田中"), 0, 0, 11);
        d.Heya_Load();
        int row = -1;
        for (int i = 0; i < d.rowCount(); ++i)
            if (d.rows()[size_t(i)].key() == a)
                row = i;
        ASSERT_GE(row, 0);
        if (k.shot == 0) {
            EXPECT_FALSE(d.setText(row, s4::X, QString::fromUtf8(k.x)));
            EXPECT_FALSE(d.setText(row, s4::Y, QString::fromUtf8(k.y)));
        }
        EXPECT_FALSE(d.setText(row, s4::Ceiling, QStringLiteral("2.6")));
        EXPECT_FALSE(d.setText(row, s4::Skirting, QStringLiteral("100")));
        const auto refused = d.save(engine);
        ASSERT_FALSE(refused) << refused->message.toStdString();
        takeoff::roomlist::RoomStore store(*c, QStringLiteral("田中"));
        const double x = k.shot ? 0 : QString::fromUtf8(k.x).toDouble(), y = k.shot ? 0 : QString::fromUtf8(k.y).toDouble();
        ASSERT_TRUE(store.redimension(b, {x, y, 5.40, 3.20, 2.6, 100}, k.shot, 0, {}));
        const QString cols = QStringLiteral("床面積, 周長, 壁面積, 壁巾木影響無, 左上X, 左上Y, 左上Z, 右上X, 右上Y, 右上Z, 左下X, 左下Y, 左下Z, "
                                            "右下X, 右下Y, 右下Z, 上中X, 上中Y, 下中X, 下中Y, 左中X, 左中Y, 右中X, 右中Y");
        const QStringList dialog = rows(QStringLiteral("SELECT %1 FROM O_仕上拾Ｄ１ WHERE キー１ = %2").arg(cols).arg(a));
        EXPECT_EQ(dialog, rows(QStringLiteral("SELECT %1 FROM O_仕上拾Ｄ１ WHERE キー１ = %2").arg(cols).arg(b)));
        ASSERT_EQ(dialog.size(), 1);
        EXPECT_EQ(dialog.front().section(u'|', 0, 1), k.areas);
        const QString sides = QStringLiteral("SELECT A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T FROM O_部屋形状 "
                                             "WHERE 部屋形状キー１ = %1");
        EXPECT_EQ(rows(sides.arg(a)), rows(sides.arg(b)));
        if (k.what == cases.front().what) {
            EXPECT_EQ(rows(sides.arg(a)), QStringList{"1|1|4|4|5|3|0|0|0|0|0|0|0|0|0|0|0|0|0|0"});
        }
    }
}

TEST_P(ByPartRoomsTest, ALongEvaluatedFormulaIsToldAndARoomTakenMeanwhileWritesNothing)
{
    auto c = db();
    calc::BuiSumCellEngine engine;
    QString longFormula = QStringLiteral("A*B");
    for (int i = 0; i < 40; ++i)
        longFormula += QStringLiteral("-0.1*0.1");
    addRoom(*c, 3, QStringLiteral(" 102"), QStringLiteral(" 1"), QStringLiteral("会議室"), {{3, 1, 1, 1, "A*B"}});
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = 3"), {longFormula});
    const QByteArray before = roomTables();
    {
        HeyaDialog d(*c, QStringLiteral("田中"), 0, 0, 11);
        d.Heya_Load();
        ASSERT_EQ(d.text(2, s4::RoomNo), QStringLiteral("102"));
        EXPECT_FALSE(d.setText(2, s4::X, QStringLiteral("6")));
        // Told after the write, which goes on with the whole formula.
        EXPECT_FALSE(d.save(engine));
        EXPECT_EQ(d.takeWarning(), summaries::by_part_editor::kFormulaTooLongForRooms);
        EXPECT_EQ(d.takeWarning(), QString());
        EXPECT_NE(roomTables(), before);
        EXPECT_EQ(d.text(2, s4::X), QStringLiteral("6.00"));
        const QString evaluated = db()->scalar(QStringLiteral("SELECT 増減式計算 FROM 増減式 WHERE キー１ = 3")).toDisplayText();
        EXPECT_GT(evaluated.trimmed().size(), 255) << evaluated.toStdString();
        EXPECT_TRUE(evaluated.endsWith(QStringLiteral("-0.1X0.1"))) << evaluated.toStdString();
    }
    // Another login takes room 101 in the take-off after the dialog opened.
    HeyaDialog d(*c, QStringLiteral("田中"), 0, 0, 11);
    d.Heya_Load();
    EXPECT_FALSE(d.setText(0, s4::X, QStringLiteral("6")));
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤' WHERE キー１ = 1"));
    const QByteArray held = roomTables();
    const auto r = d.save(engine);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(roomTables(), held);

    // A copy whose source room another login deletes meanwhile: the
    // message names the room table of the take-off kind.
    db()->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = NULL WHERE キー１ = 1"));
    HeyaDialog copy(*c, QStringLiteral("田中"), 0, 0, 11);
    copy.Heya_Load();
    EXPECT_FALSE(copy.copyRows({0}));
    EXPECT_FALSE(copy.pasteRows(copy.rowCount()));
    EXPECT_FALSE(copy.setText(copy.rowCount() - 1, s4::Floor1, QStringLiteral("2")));
    db()->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１ WHERE キー１ = 1"));
    const QByteArray gone = roomTables();
    const auto missing = copy.save(engine);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message, QStringLiteral("ｺﾋﾟｰ元の｢O_仕上拾D1｣ﾃﾞｰﾀの検索に失敗しました。部位別集計編集後に再計算して下さい。"));
    EXPECT_EQ(roomTables(), gone);
    EXPECT_EQ(summaries::by_part_editor::CopySourceMissing(1),
              QStringLiteral("ｺﾋﾟｰ元の｢O_仕上拾D1TYPE｣ﾃﾞｰﾀの検索に失敗しました。部位別集計編集後に再計算して下さい。"));
}

// A second process takes room 101 in the take-off as 佐藤 (the room lock
// of its row), as another workstation does.
TEST_P(ByPartRoomsTest, ARoomHeldByAnotherProcessCannotBeChangedFromTheDialog)
{
    const QString folder =
        backend() == platform::db::Backend::Sqlite ? QFileInfo(db()->settings().file).absolutePath() : tempPath();
    QProcess other;
    other.setProgram(QStringLiteral(TEV_KILL_CHILD_EXE));
    other.setArguments({backend() == platform::db::Backend::Postgres ? QStringLiteral("pg") : QStringLiteral("sqlite"), folder,
                        prefix(), QStringLiteral("holdroom"), QStringLiteral("0"), QStringLiteral("Q80_計算"),
                        QStringLiteral("佐藤"), QStringLiteral("1")});
    other.start();
    auto answer = [&](const char* line) {
        if (line)
            other.write(QByteArray(line) + '\n');
        while (!other.canReadLine() && other.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(other.readLine()).trimmed();
    };
    ASSERT_EQ(answer(nullptr), QStringLiteral("held"));
    auto c = db();
    calc::BuiSumCellEngine engine;
    const QString held = QStringLiteral("「 佐藤 」 が編集中です。");
    const QByteArray before = roomTables();
    {
        // Held before the dialog opens: its row shows the holder and takes no typing.
        HeyaDialog d(*c, QStringLiteral("田中"), 0, 0, 11);
        d.Heya_Load();
        ASSERT_EQ(d.text(0, s4::RoomNo), QStringLiteral("101"));
        EXPECT_EQ(d.text(0, s4::Login).trimmed(), QStringLiteral("佐藤"));
        const auto r = d.setText(0, s4::X, QStringLiteral("6"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->message, held);
        EXPECT_EQ(d.text(0, s4::X), QStringLiteral("5.40"));
        EXPECT_FALSE(d.save(engine));
        EXPECT_EQ(roomTables(), before);
    }
    ASSERT_EQ(answer("release"), QStringLiteral("released"));
    // Taken after the dialog opened: the close refuses and writes nothing;
    // once freed, the same edits save.
    HeyaDialog d(*c, QStringLiteral("田中"), 0, 0, 11);
    d.Heya_Load();
    EXPECT_FALSE(d.setText(0, s4::X, QStringLiteral("6")));
    ASSERT_EQ(answer("take"), QStringLiteral("held"));
    const auto r = d.save(engine);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, held);
    EXPECT_EQ(roomTables(), before);
    EXPECT_EQ(d.text(0, s4::X), QStringLiteral("6.00")) << "the row as typed";
    ASSERT_EQ(answer("release"), QStringLiteral("released"));
    EXPECT_FALSE(d.save(engine));
    EXPECT_EQ(rows(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringList{QStringLiteral("600")});
    other.write("quit\n");
    EXPECT_TRUE(other.waitForFinished(30000));
}

TEST_P(ByPartRoomsTest, ACloseKilledAtAnyStepLeavesTheProjectAsBeforeOrAsAfter)
{
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    calculate(*w);
    const QByteArray before = roomTables();
    killAtEachStep(QStringLiteral("buisumrooms"), 20, [&] { return roomTables(); }, [&] {
        EXPECT_NE(roomTables(), before);
        EXPECT_EQ(rows(QStringLiteral("SELECT 部屋NO, 数量 FROM C_仕上拾D9 WHERE 仕上ﾘｽﾄｺｰﾄﾞ仕上 = '0000000003' ORDER BY 部屋NO")),
                  (QStringList{"101|18.39", "102|18.39"}));
    });
}

// Opened to switch: the category options and the class list; a switch
// checks, saves the rows typed and lists the rooms of the new choice; a
// row the checks refuse keeps the list as it is and writes nothing.
TEST_P(ByPartRoomsTest, OpenedToSwitchTheCategoryAndClassSavesAndReloads)
{
    namespace be = summaries::by_part_editor;
    auto c = db();
    c->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称, SEQNO) VALUES ('A2', 12, '特殊', 2)"));
    addRoom(*c, 3, QStringLiteral(" 301"), QStringLiteral(" 1"), QStringLiteral("倉庫"), {{3, 1, 1, 1, "A*B"}});
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 仕上区分ｺｰﾄﾞ = 12 WHERE キー１ = 3"));
    addRoom(*c, 4, QStringLiteral("   1"), QStringLiteral("GG"), QStringLiteral("外構"), {});
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 仕上区分ｺｰﾄﾞ = 0, ﾀｲﾌﾟ = ' ' WHERE キー１ = 4"));
    calc::BuiSumCellEngine engine;
    summaries::by_part_editor::ui::dlg_DspBuiSumSuuErr errors(nullptr);
    dlg_EditBuiSumS4 d(std::make_unique<HeyaDialog>(*c, QStringLiteral("田中"), 0, 0, 11, be::HeyaOpen::Full), engine, &errors);
    d.setClassNames([](int k) { return k == 11 ? QStringLiteral("一般") : k == 12 ? QStringLiteral("特殊") : QString(); });
    messages_->clear();
    ASSERT_TRUE(d.Display()) << boxes().toStdString();
    auto listed = [&] {
        QStringList out;
        for (int r = 1; r <= d.rooms().rowCount(); ++r)
            out << d.SS().text(s4::RoomNo, r).trimmed();
        return out;
    };
    EXPECT_FALSE(d.Frame3->isHidden());
    EXPECT_TRUE(d.Option2[0]->isChecked());
    ASSERT_FALSE(d.cmbSKbn->isHidden());
    EXPECT_EQ(d.cmbSKbn->count(), 2);
    EXPECT_EQ(d.cmbSKbn->itemText(1), QStringLiteral("特殊"));
    EXPECT_EQ(d.cmbSKbn->currentIndex(), 0);
    EXPECT_EQ(listed(), (QStringList{"101", "201"}));

    // The class: room 101 as typed is saved, class 12's rooms listed.
    typeCell(d, s4::X, 1, QStringLiteral("6"));
    emit d.cmbSKbn->activated(1);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().toStdString();
    EXPECT_EQ(d.rooms().sKbn(), 12);
    EXPECT_EQ(listed(), (QStringList{"301"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), (QStringList{"600"}));

    // The category: exterior is not summarised by class, its list is "全体".
    // Room 301 changed with a formula too long once its values are put in:
    // the save writes it and then tells.
    QString longFormula = QStringLiteral("A*B");
    for (int i = 0; i < 40; ++i)
        longFormula += QStringLiteral("-0.1*0.1");
    c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = ? WHERE キー１ = 3"), {longFormula});
    typeCell(d, s4::X, 1, QStringLiteral("7"));
    d.Option2[1]->click();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, be::kFormulaTooLongForRooms);
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("部位別集計編集"));
    EXPECT_EQ(rows(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１ WHERE キー１ = 3")), (QStringList{"700"}));
    messages_->clear();
    EXPECT_EQ(d.rooms().category(), 1);
    EXPECT_TRUE(d.cmbSKbn->isHidden());
    EXPECT_EQ(d.cmbSKbn->itemText(0), QStringLiteral("全体"));
    EXPECT_FALSE(d.LblGGZZ->isHidden());
    EXPECT_EQ(d.LblGGZZ->text(), QStringLiteral("外部拾い"));
    EXPECT_EQ(listed(), (QStringList{"1"}));
    EXPECT_FALSE(d.rooms().editable(0, s4::Floor1));

    // A row without a room number: refused, the exterior list kept.
    typeCell(d, s4::Name, 2, QStringLiteral("駐車場"));
    const QByteArray before = roomTables();
    d.Option2[0]->click();
    EXPECT_EQ(d.rooms().category(), 1);
    EXPECT_TRUE(d.Option2[1]->isChecked());
    EXPECT_FALSE(d.Option2[0]->isChecked());
    EXPECT_FALSE(errors.isHidden()) << "the findings in the error list";
    EXPECT_EQ(roomTables(), before);
    EXPECT_EQ(d.SS().text(s4::Name, 2), QStringLiteral("駐車場"));
    EXPECT_EQ(d.SS().activeCol(), s4::RoomNo);
    // Numbered, the switch goes through and the new room is written.
    typeCell(d, s4::RoomNo, 2, QStringLiteral("2"));
    d.Option2[0]->click();
    EXPECT_EQ(d.rooms().category(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１ WHERE 階ｺｰﾄﾞ1 = 'GG' AND 部屋ＮＯ = '   2'")).size(), 1);
    EXPECT_FALSE(d.cmbSKbn->isHidden());
    EXPECT_EQ(d.cmbSKbn->currentIndex(), 0);
    EXPECT_EQ(listed(), (QStringList{"101", "201"}));
    errors.close();
}

TEV_DB_TEST_SUITE(ByPartRoomsTest);

} // namespace

} // namespace buisum_editor_test
