// "Ver7.0形式" › "物件" of the project manager through the program's wiring:
// the selected project written as Q80_<project>.Q40 into the chosen folder
// and loaded back into a new project database with the same rows; the
// Ver.7.0 refusals as a table (nothing written, the lock given back); a
// cancelled folder dialog does nothing.
#include "projects/new_project_fixture.h"

#include "exchange/archive.h"
#include "exchange/project_checks.h"
#include "exchange/ui/frm_bukken_input.h"
#include "main/program.h"
#include "platform/lha/archive.h"
#include "projects/new_project.h"
#include "platform/paths.h"
#include "projects/project_files.h"
#include "projects/ui/fs_dwrite.h"
#include "projects/ui/s_menu.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QDir>

namespace std_csv_output_test {
namespace {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;

// This one name gives the manager's selection, the database found through databaseOf and the
// archive names the tests expect, for example Q80_標準出力.Q40.
const QString kStdCsvName = QStringLiteral("標準出力");

// Fixture with a calculated project open on project_, a folder for the archives and a program
// whose manager has that project selected. Modal windows block the test, so their answers and
// clicks are queued before the command that opens them.
class StdCsvOutputTest : public filestest::NewProject {
protected:
    // Most tests make a further project: copied from the state's spare one.
    bool makesFurtherProjects() const override { return true; }
    // The project is made once per build of the test program and backend;
    // each test gets a copy of that state (support/made_once.h).
    void SetUp() override
    {
        // With a usable snapshot the block below is skipped. What is done inside it must therefore
        // live in the kept state, not in members: project_ and outFolder_ are set after it, on
        // both paths.
        testsupport::FixtureSnapshot snapshot(QStringLiteral("std-csv") + spareSuffix(), backend());
        if (!useSnapshot(snapshot, nullptr)) {
            NewProject::SetUp();
            // A skip or a failed assertion in the base SetUp returns from that function alone, so
            // it has to be looked for here before a project is created on a missing server state.
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_EQ(projects::CreateProject(s_, kStdCsvName, QStringLiteral("K-03")).outcome,
                      projects::NewProjectOutcome::Created)
                << boxes().toStdString();
            closeProject();
            messages_->clear();
            keepSnapshot(snapshot, nullptr);
        }
        // Asked again because the snapshot path can end in a skip or failure too, and the
        // statements below need a usable s_.
        if (IsSkipped() || HasFatalFailure())
            return;
        project_ = s_.openDatabase(projects::databaseOf(kStdCsvName));
        // Calculated, nothing edited since: the project may be written.
        project_->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 1"));
        // The flag alone is not enough: a single mark left at 1, such as 建具 = 1, makes
        // projectOutRefusal turn the project down as edited after the calculation.
        project_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 概要２ = 0, 概要科目 = 0, 概要部分 = 0, 概要ﾀｲﾌﾟ = 0, ﾘｽﾄ = 0, "
                                         "建具 = 0, 仕上 = 0, 木材 = 0"));
        // The archives get a folder of their own, so that outFiles() can be compared with an exact
        // list and a refusal can be shown by an empty one.
        outFolder_ = tempPath() + QStringLiteral("/std_out");
        QDir().mkpath(outFolder_);
        // Boxes from the set-up are dropped, so the texts a test compares begin with its own first
        // command.
        messages_->clear();
    }
    // The program and the connection both come from s_, so they are released before the base class
    // takes its state down.
    void TearDown() override
    {
        program_.reset();
        project_.reset();
        NewProject::TearDown();
    }
    s_menu* stdCsvManager()
    {
        // The program is held by the fixture because the manager is used long after this method
        // returns. A second call would replace the program, so a test calls this once and keeps
        // the pointer.
        program_ = std::make_unique<wiring::Program>(s_);
        s_menu* m = program_->makeManager();
        m->manager().txtName = kStdCsvName;
        return m;
    }
    // The save dialog "データ保存" as a user: its file dialog answered with a
    // file of the output folder, the name it proposes taken, OK.
    void saveThroughDialog()
    {
        // Just the folder of this path shows in the result: the tests find the archive under the
        // proposed name, such as Q80_標準出力.Q40, and not as 保存.Q40.
        messages_->answerText(outFolder_ + QStringLiteral("/保存.Q40"));
        // The timer fires inside the event loop of the modal window, once the command has opened
        // it. If a command is refused before that, the cast yields null whenever the timer does
        // fire, and nothing is clicked.
        QTimer::singleShot(0, [] {
            if (auto* w = qobject_cast<FS_DWrite*>(QApplication::activeModalWidget()))
                w->Command1_Click(FS_DWrite::Button::Ok);
        });
    }
    // The texts of the message boxes shown, the dialogs left out.
    QString stdCsvBoxes() const
    {
        QStringList t;
        for (const auto& c : messages_->calls())
            if (c.kind == platform::ScriptedMessages::Kind::MsgBox)
                t << c.text;
        // Joining the texts lets one comparison check the wording, the number and the order of the
        // boxes. No box at all gives an empty string.
        return t.join(QStringLiteral(" | "));
    }
    // "Ver.7.0標準CSV入力" › "物件" as a user: the window's folder choice,
    // the archive `file` of `folder` ticked, 読込, はい, the window closed.
    void readThroughWindow(s_menu* m, const QString& folder, const QString& file,
                           const QString& itemName = QStringLiteral("dg_V70CSVIn(0)"))
    {
        // The lambda refers to this method's parameters. That holds because trigger() below blocks
        // in the modal window, so the timer runs while they still exist.
        QTimer::singleShot(0, [&] {
            auto* w = dynamic_cast<exchange::ui::FrmBukkenInput*>(QApplication::activeModalWidget());
            // A failed assertion leaves the lambda, not the test. The failure is recorded and the
            // test goes on to its own expectations.
            ASSERT_NE(w, nullptr);
            messages_->answerText(folder);
            // Button 4 asks for the folder and fills the grid from it, so the folder must be
            // queued before the click and the rows can be searched only after it.
            w->CmdBtn_Click(4);
            // Column 1 holds the file name and column 0 its tick. A file that is not listed leaves
            // everything unticked, which then shows in the boxes the test compares.
            for (int r = 0; r < w->SpdBukken->rowCount(); ++r)
                if (w->SpdBukken->item(r, 1)->text() == file)
                    w->SpdBukken->item(r, 0)->setCheckState(Qt::Checked);
            // The question comes up during the click on button 0, so its answer has to be waiting
            // already. The reject() at the end leaves the modal loop and lets trigger() return.
            messages_->answer(mb::Yes);
            w->CmdBtn_Click(0);
            w->reject();
        });
        m->item(itemName)->trigger();
    }
    QStringList outFiles() const
    {
        // Hidden files and folders are listed too, so a work file or work folder left behind by an
        // export makes the comparison fail.
        return QDir(outFolder_).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<Connection> project_;
    std::unique_ptr<wiring::Program> program_;
    QString outFolder_;
};

// A loss rate of 5 serves as the marker: it is put into the project, goes out through the menu and
// must be found in a second database filled from the archive.
TEST_P(StdCsvOutputTest, TheProjectIsWrittenAndLoadsBack)
{
    // The table is emptied first, so the inserted row cannot clash with one the project already
    // has for code '1'.
    project_->execute(QStringLiteral("DELETE FROM ロス率"));
    project_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    s_menu* m = stdCsvManager();
    QAction* item = m->item(QStringLiteral("dg_V55CSVOut(0)"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // Dialog click and answer are both queued before trigger(), which returns only when the whole
    // export, closing message included, is over.
    saveThroughDialog();
    messages_->answer(mb::Yes);
    item->trigger();
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("物件データを圧縮出力しますか | 物件データ圧縮出力処理が終了しました。"));
    const QString archive = QStringLiteral("Q80_") + kStdCsvName + QStringLiteral(".Q40");
    EXPECT_EQ(outFiles(), QStringList{archive});
    // Lock rows are compared by their ending. After the export none may end in " 60", which is how
    // the test sees that the lock was given back.
    for (const QString& r : lockRows())
        EXPECT_FALSE(r.endsWith(QStringLiteral(" 60"))) << r.toStdString();

    auto back = newDatabase(QStringLiteral("Q80_戻り"));
    // The target gets the tables of the project template under another name, so the comparisons
    // below set two separate databases against each other.
    schema::createDatabase(*back, schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_戻り")));
    const QString temp = tempPath() + QStringLiteral("/readtemp");
    QDir().mkpath(temp);
    exchange::ReadProjectArchive(*back, outFolder_ + u'/' + archive, temp);
    EXPECT_EQ(back->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '1'")).toInt(), 5);
    // For these tables the row counts are compared, not the contents. The loss rate above is the
    // one value followed through the archive.
    for (const char* t : {"O_共通概要A11", "オプション", "オプションＶ２", "O_概要２", "O_概要３", "階構成"}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(QString::fromUtf8(t));
        EXPECT_EQ(back->scalar(sql).toInt(), project_->scalar(sql).toInt()) << t;
    }
}

// The table of cases asks SaveV7Refusal directly. One refusal is then repeated through the menu,
// to show that the command obeys the answer and leaves the folder empty.
TEST_P(StdCsvOutputTest, RefusalsWriteNothing)
{
    // A null message means that the project may be written. It is compared as a null QString,
    // which Qt treats as equal to an empty one.
    struct Case {
        const char* sql;
        const char* message;
    };
    // The last two cases mark the limits. 'mc' is refused but 'MA' passes, so the formula check
    // depends on upper and lower case; '0' and '-1' are refused but '10' passes, so a zero digit
    // inside a count does not matter.
    const Case cases[] = {
        {"INSERT INTO O_建具拾１ (区分, キー１, 本体個所) VALUES ('1', 1, '0')", "建具個所数に「0」または負値が使用されている場合、変換出来ません。"},
        {"INSERT INTO O_建具拾１ (区分, キー１, 本体個所) VALUES ('1', 1, '-1')", "建具個所数に「0」または負値が使用されている場合、変換出来ません。"},
        {"INSERT INTO O_建具拾1TYPE (区分, キー１, 本体個所) VALUES ('1', 1, '0')", "ﾀｲﾌﾟ建具個所数に「0」または負値が使用されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 増減式) VALUES ('1', 1, 1, 1, '2*mc')", "増減式で｢:｣、｢ma｣～｢mj｣を使用している場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 増減式) VALUES ('1', 1, 1, 1, '1:2')", "増減式で｢:｣、｢ma｣～｢mj｣を使用している場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 控除区分) VALUES ('1', 1, 0, 1, 2)", "床面積のｺｰﾅｰ、柱型欠除設定が欠除する以外に設定されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, 増減式) VALUES ('1', 1, 1, 1, '2*MA')", nullptr},
        {"INSERT INTO O_建具拾１ (区分, キー１, 本体個所) VALUES ('1', 1, '10')", nullptr},
    };
    for (const Case& c : cases) {
        // All four tables are emptied before each case, since a refusing row left from an earlier
        // case would decide the later ones.
        for (const char* t : {"O_建具拾１", "O_建具拾1TYPE", "O_仕上拾Ｄ９", "O_仕上拾Ｄ１"})
            project_->execute(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
        project_->execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(exchange::SaveV7Refusal(*project_), c.message ? QString::fromUtf8(c.message) : QString()) << c.sql;
    }
    // Through the menu: the first refusal shown, nothing written.
    for (const char* t : {"O_建具拾１", "O_仕上拾Ｄ９"})
        project_->execute(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
    project_->execute(QStringLiteral("INSERT INTO O_建具拾１ (区分, キー１, 本体個所) VALUES ('1', 1, '0')"));
    s_menu* m = stdCsvManager();
    saveThroughDialog();
    // This Yes would let the export run if the check did not stop it. The empty folder below
    // therefore comes from the refusal and not from a missing answer.
    messages_->answer(mb::Yes);
    m->item(QStringLiteral("dg_V55CSVOut(0)"))->trigger();
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("建具個所数に「0」または負値が使用されている場合、変換出来ません。"));
    EXPECT_TRUE(outFiles().isEmpty());
    // A cancelled file dialog of the save dialog: nothing asked, nothing written.
    messages_->clear();
    // No click on the save window is queued this time, so the command has to return by itself once
    // the file dialog is cancelled.
    messages_->answerText(std::nullopt);
    m->item(QStringLiteral("dg_V55CSVOut(0)"))->trigger();
    // The row with the count '0' is still stored. The empty text thus also shows that the cancel
    // ends the command before the Ver.7.0 check can report it.
    EXPECT_EQ(stdCsvBoxes(), QString());
    EXPECT_TRUE(outFiles().isEmpty());
}


// The calculation flag and the edit marks decide: flag 0, flag 2 and an edit mark each have their
// own message, flags 1 and 99 pass, and a missing row gives the general message.
TEST_P(StdCsvOutputTest, OnlyACalculatedProjectNotEditedSinceIsWritten)
{
    struct Case {
        const char* sql;
        const char* message; // after the database name
    };
    // The order matters. An UPDATE cannot bring a deleted row back, so the three DELETE cases
    // stand last; placed earlier they would spoil the cases that expect another message.
    const Case cases[] = {
        {"UPDATE バージョン SET チェック計算フラグ = 0", "計算処理が実行されていないので､%1を出力することができません。"},
        {"UPDATE バージョン SET チェック計算フラグ = 2", "計算処理が正常終了していないので､%1を出力することができません。"},
        {"UPDATE 入力編集ﾁｪｯｸ SET 建具 = 1", "計算後にﾃﾞｰﾀ編集しているため､%1を出力することができません。"},
        {"UPDATE バージョン SET チェック計算フラグ = 99", nullptr},
        // (each row gone for the rest of the table)
        {"DELETE FROM O_共通概要A11", "%1を出力することができません。"},
        {"DELETE FROM 入力編集ﾁｪｯｸ", "%1を出力することができません。"},
        {"DELETE FROM バージョン", "%1を出力することができません。"},
    };
    const QString db = projects::databaseOf(kStdCsvName);
    // Through the menu: refused with the critical icon before anything else is asked, nothing written.
    project_->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 2"));
    s_menu* m = stdCsvManager();
    // The refusal is expected before any dialog. These answers are there for the other outcome, in
    // which an unanswered save window would keep trigger() from returning.
    saveThroughDialog();
    m->item(QStringLiteral("dg_V55CSVOut(0)"))->trigger();
    // An assertion is used because the next line reads the last recorded call, which has to exist.
    // That this call is the box also shows that no file dialog followed it.
    ASSERT_EQ(stdCsvBoxes(), QStringLiteral("計算処理が正常終了していないので､%1を出力することができません。").arg(db));
    EXPECT_EQ(mb::iconOf(messages_->calls().back().style), mb::Critical);
    EXPECT_TRUE(outFiles().isEmpty());
    for (const Case& c : cases) {
        // Flag and mark go back to the permitted state first, so a case differs from it by its own
        // statement. The flag 2 from the menu run above is cleared the same way.
        project_->execute(QStringLiteral("UPDATE バージョン SET チェック計算フラグ = 1"));
        project_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 建具 = 0"));
        project_->execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(projects::projectOutRefusal(*project_, db), c.message ? QString::fromUtf8(c.message).arg(db) : QString())
            << c.sql;
    }
}

// The naming rules are first checked as plain functions, then through the window, where typing,
// pasting and OK must lead to the same names.
TEST_P(StdCsvOutputTest, TheSaveDialogProposesChecksAndKeepsItsName)
{
    using projects::SaveFormat;
    // Both the folder and the last extension go: C:\A\B.C.Q30 becomes B.C, so a dot inside the
    // name survives. A name without a dot stays as it is.
    EXPECT_EQ(projects::removeExtension(QStringLiteral("C:\\A\\B.C.Q30")), QStringLiteral("B.C"));
    EXPECT_EQ(projects::removeExtension(QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(projects::proposedSaveName(SaveFormat::V60, QStringLiteral("Q80_ABC")), QStringLiteral("Q70_ABC"));
    EXPECT_EQ(projects::proposedSaveName(SaveFormat::V70, QStringLiteral("Q80_ABC")), QStringLiteral("Q80_ABC"));
    EXPECT_EQ(projects::cutSaveName(QString(30, QChar(0x3042))), QString(22, QChar(0x3042)));
    EXPECT_EQ(projects::cutSaveName(QString(43, u'a') + QChar(0x3042)), QString(43, u'a'));
    const QString forbidden = QStringLiteral("保存物件名には次の文字は使えません。\n            \\ / : , ; * ? \" < > |");
    const QString empty = QStringLiteral("保存物件名を入力してください");
    // Blanks alone count as no name. The empty entry {} stands for an accepted name and equals the
    // null text returned for it.
    const std::pair<const char*, QString> names[] = {{"", empty}, {"  ", empty}, {"a:b", forbidden}, {"a|b", forbidden}, {"工事１", {}}};
    for (const auto& [name, message] : names)
        EXPECT_EQ(projects::saveNameRefusal(QString::fromUtf8(name)), message) << name;
    EXPECT_EQ(projects::saveFormatOf(55, true), SaveFormat::V55);
    EXPECT_EQ(projects::saveFilter(SaveFormat::V55), QStringLiteral("保存ﾌｧｲﾙ (*.Q10)"));

    // The window as a user meets it.
    FS_DWrite w(SaveFormat::V70, QStringLiteral("Q80_ABC"));
    messages_->answerText(outFolder_ + QStringLiteral("/Q80_ABC.Q40"));
    ASSERT_TRUE(w.askPlace(w.imText1->text(), outFolder_));
    // A copy of the call is taken, so the checks below do not depend on the list of calls, which
    // is cleared further down.
    const auto asked = messages_->calls().back();
    EXPECT_EQ(asked.title, QStringLiteral("保存先"));
    EXPECT_EQ(asked.defaultText, QStringLiteral("Q80_ABC"));
    EXPECT_TRUE(asked.file.save);
    // The chosen path is split in two: the file name without .Q40 goes into the text field, the
    // rest becomes folder().
    EXPECT_EQ(w.imText1->text(), QStringLiteral("Q80_ABC"));
    EXPECT_EQ(w.folder(), outFolder_);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("保存先："));
    w.imText1->clear();
    QTest::keyClicks(w.imText1, QStringLiteral("a:b"));
    EXPECT_EQ(w.imText1->text(), QStringLiteral("ab")) << "a colon typed has no effect";
    w.imText1->setText(QStringLiteral("a;b"));
    EXPECT_EQ(w.imText1->text(), QStringLiteral("ab")) << "nor one pasted";
    w.imText1->setText(QStringLiteral("  "));
    messages_->clear();
    w.Command1_Click(FS_DWrite::Button::Ok);
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("保存物件名を入力してください"));
    // A QDialog starts with the result 0, so finding 0 after OK means that the blank name was not
    // accepted.
    EXPECT_EQ(w.result(), 0) << "the dialog stays open";
    // An extension typed by the user is cut off at OK: 名前.Q40 becomes 名前, and the window accepts
    // it without a further box.
    w.imText1->setText(QStringLiteral("名前.Q40"));
    w.Command1_Click(FS_DWrite::Button::Ok);
    EXPECT_EQ(w.imText1->text(), QStringLiteral("名前"));
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
}

// Output and input use different file names for the same contents: Q80_標準出力.Q40 is renamed to
// Q70_標準入力.Q50, and the import makes the database Q80_標準入力 from it.
TEST_P(StdCsvOutputTest, AnArchiveRenamedToTheInputNamingBecomesANewProject)
{
    project_->execute(QStringLiteral("DELETE FROM ロス率"));
    project_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('2', 8)"));
    s_menu* m = stdCsvManager();
    saveThroughDialog();
    messages_->answer(mb::Yes);
    m->item(QStringLiteral("dg_V55CSVOut(0)"))->trigger();
    const QString input = outFolder_ + QStringLiteral("/Q70_標準入力.Q50");
    // The rename also proves that the export wrote its file, since it fails when the source is
    // missing.
    ASSERT_TRUE(QFile::rename(outFolder_ + QStringLiteral("/Q80_") + kStdCsvName + QStringLiteral(".Q40"), input));

    messages_->clear();
    QAction* item = m->item(QStringLiteral("dg_V70CSVIn(0)"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    readThroughWindow(m, outFolder_, QStringLiteral("Q70_標準入力.Q50"));
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("チェックされた物件データを読み込みますか | Q70_標準入力.Q50の取込処理が終了しました。"));
    EXPECT_FALSE(registerFolder(QStringLiteral("標準入力")).isEmpty()) << "registered";
    {
        // The inner block closes this connection before the same archive is offered a second time.
        auto made = s_.openDatabase(QStringLiteral("Q80_標準入力"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '2'")).toInt(), 8);
    }

    // A second time: refused, nothing changed.
    messages_->clear();
    readThroughWindow(m, outFolder_, QStringLiteral("Q70_標準入力.Q50"));
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("チェックされた物件データを読み込みますか | 物件：Q70_標準入力.Q50は既に取り込み済みです。"));

    // A broken archive: its message, and no database, register row or work file.
    const QString broken = outFolder_ + QStringLiteral("/Q70_壊れ.Q50");
    {
        QFile in(input), out(broken);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        // The first third of a working archive makes the broken one. Both files are closed at the
        // end of the block, so the shortened copy is complete on disk before the window lists the
        // folder.
        out.write(in.readAll().left(int(in.size() / 3)));
    }
    messages_->clear();
    readThroughWindow(m, outFolder_, QStringLiteral("Q70_壊れ.Q50"));
    EXPECT_TRUE(registerFolder(QStringLiteral("壊れ")).isEmpty());
    EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_壊れ")).has_value());
    // Three calls are expected: the folder choice, the question and the message about the archive.
    // Its wording is not compared, just that something was said.
    EXPECT_EQ(messages_->calls().size(), 3u) << stdCsvBoxes().toStdString();
    // Hidden files are included, so a leftover of the broken import in the data folder is found by
    // the project name it carries.
    for (const QString& f : QDir(platform::paths::dataRoot()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(f.contains(QStringLiteral("壊れ"))) << f.toStdString();
}

// The Ver.6 round trip has its own names: Q70_標準出力.Q30 goes out and is renamed to Q60_六版.Q40 for
// the import, which again makes a Q80_ database.
TEST_P(StdCsvOutputTest, TheVer6ArchiveGoesOutAndComesBackThroughTheMenu)
{
    project_->execute(QStringLiteral("DELETE FROM ロス率"));
    project_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('3', 4)"));
    // The room is stored with an outline of 500 by 400 and the ﾀｲﾌﾟ '0'. After the import the 500
    // must be found as an edge of 5.0.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井) "
                                     "VALUES ('1', 1, 0, 1, '01', '001', '0', '500', '400', '250')"));
    s_menu* m = stdCsvManager();
    QAction* out = m->item(QStringLiteral("dg_V60CSVOut(0)"));
    ASSERT_TRUE(out->isEnabled());
    saveThroughDialog();
    messages_->answer(mb::Yes);
    out->trigger();
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("物件データを圧縮出力しますか | 物件データ圧縮出力処理が終了しました。"));
    const QString written = QStringLiteral("Q70_") + kStdCsvName + QStringLiteral(".Q30");
    ASSERT_EQ(outFiles(), QStringList{written});
    ASSERT_TRUE(QFile::rename(outFolder_ + u'/' + written, outFolder_ + QStringLiteral("/Q60_六版.Q40")));

    messages_->clear();
    readThroughWindow(m, outFolder_, QStringLiteral("Q60_六版.Q40"), QStringLiteral("dg_V60CSVIn(0)"));
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("チェックされた物件データを読み込みますか | Q60_六版.Q40の取込処理が終了しました。"));
    EXPECT_FALSE(registerFolder(QStringLiteral("六版")).isEmpty());
    auto made = s_.openDatabase(QStringLiteral("Q80_六版"));
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '3'")).toInt(), 4);
    // The old room outline became edge lengths inside the load.
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT 上中X FROM O_仕上拾Ｄ１")).toDouble(), 5.0);
    // The '0' stored above as ﾀｲﾌﾟ does not come back as '0' but empty.
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT ﾀｲﾌﾟ FROM O_仕上拾Ｄ１")).toDisplayText(), QString());

    // A refusal of the Ver.6.0 layout writes nothing.
    project_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部屋ＮＯ = '1000'"));
    // The imported archive is still in the folder and would make the check for an empty folder
    // fail.
    QFile::remove(outFolder_ + QStringLiteral("/Q60_六版.Q40"));
    m->manager().txtName = kStdCsvName; // the list read again after the import
    messages_->clear();
    saveThroughDialog();
    messages_->answer(mb::Yes);
    out->trigger();
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("部屋NOが1000以上の場合、変換出来ません。"));
    EXPECT_TRUE(outFiles().isEmpty());
}

// Ver.5 has no room symbols in its formulas, so the export replaces them by numbers and says so.
// The methods of the manager are called directly instead of through menu items.
TEST_P(StdCsvOutputTest, TheVer5ArchiveGoesOutAndComesBackThroughTheManager)
{
    project_->execute(QStringLiteral("DELETE FROM ロス率"));
    project_->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('3', 4)"));
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, "
                                     "床面積) VALUES ('1', 1, 0, 1, 1, '01', '001', '0', '500', '400', '250', 20)"));
    // The formula S+1 belongs to the room above, whose floor area is 20. It is the line that
    // brings up the message about converted symbols.
    project_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, キー１, "
                                     "キー２, キー３) VALUES ('1', 1, 1, 1, '010', '001', 'S+1', 1, 1, 1)"));
    s_menu* m = stdCsvManager();
    saveThroughDialog();
    messages_->answer(mb::Yes);
    m->StdCsvOut_V50(0);
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("物件データを圧縮出力しますか | 仕上拾いの整合を取るために増減式に使用されている以下の内容を"
                                            "数値に変換しました。\r・部屋寸法記号 | 物件データ圧縮出力処理が終了しました。"));
    const QString written = QStringLiteral("Q80_") + kStdCsvName + QStringLiteral(".Q20");
    ASSERT_EQ(outFiles(), QStringList{written});

    // Packed again under the Ver.5 input naming with its check file.
    const QString unpacked = tempPath() + QStringLiteral("/v5unpacked");
    QDir().mkpath(unpacked);
    ASSERT_TRUE(platform::lha::extractAll(outFolder_ + u'/' + written, unpacked));
    // The check file in the archive carries the output name. It is removed because WriteArchive
    // below is given the input name for it, Q50_物件ファイル.txt.
    QFile::remove(unpacked + QStringLiteral("/Q80_物件ファイル.txt"));
    // With the exported file gone, the repacked archive is the only one in the folder, which the
    // row count of 1 in the window relies on.
    QFile::remove(outFolder_ + u'/' + written);
    // The callback puts the files into the work folder it is handed and returns their names, so
    // the list must be read from the folder that was copied.
    exchange::WriteArchive(outFolder_, QStringLiteral("Q50_五版.Q30"), QStringLiteral("Q50_物件ファイル.txt"), [&](const QString& work) {
        QStringList files = QDir(unpacked).entryList(QDir::Files);
        for (const QString& f : files)
            QFile::copy(unpacked + u'/' + f, work + u'/' + f);
        return files;
    });

    messages_->clear();
    QTimer::singleShot(0, [&] {
        auto* w = dynamic_cast<exchange::ui::FrmBukkenInput*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        messages_->answerText(outFolder_);
        w->CmdBtn_Click(4);
        ASSERT_EQ(w->SpdBukken->rowCount(), 1);
        w->SpdBukken->item(0, 0)->setCheckState(Qt::Checked);
        messages_->answer(mb::Yes);
        w->CmdBtn_Click(0);
        w->reject();
    });
    m->StdCsvIn_V50(0);
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("チェックされた物件データを読み込みますか | Q50_五版.Q30の取込処理が終了しました。"));
    EXPECT_FALSE(registerFolder(QStringLiteral("五版")).isEmpty());
    auto made = s_.openDatabase(QStringLiteral("Q80_五版"));
    // The loss rates are not part of the layout: the template's stay.
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT COUNT(*) FROM ロス率 WHERE 単位ｺｰﾄﾞ = '3' AND ロス率 = 4")).toInt(), 0);
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("001"));
    // S was replaced by the floor area 20 on the way out, so S+1 comes back as 20+1.
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９")).toDisplayText(), QStringLiteral("20+1"));
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT 上中X FROM O_仕上拾Ｄ１")).toDouble(), 5.0);
    // The imported project counts as not calculated. With this flag at 0, projectOutRefusal would
    // turn it down until a calculation has been run.
    EXPECT_EQ(made->scalar(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")).toInt(), 0);

    // The Ver.5 run under the Ver.6.0 code: the same layout as the Ver.5.5 archive.
    messages_->clear();
    saveThroughDialog();
    messages_->answer(mb::Yes);
    m->manager().txtName = kStdCsvName; // the list read again chose no row
    m->StdCsvOut_V55(0);
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("物件データを圧縮出力しますか | 仕上拾いの整合を取るために増減式に使用されている以下の内容を"
                                            "数値に変換しました。\r・部屋寸法記号 | 物件データ圧縮出力処理が終了しました。"));
    std::vector<platform::lha::Entry> entries;
    // The Ver.5.5 export ends in .Q10, and its check file has to be the last entry of the archive.
    ASSERT_TRUE(platform::lha::readEntries(outFolder_ + QStringLiteral("/Q80_") + kStdCsvName + QStringLiteral(".Q10"), entries));
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_物件ファイル.txt"));
}

// Two archives with the same contents are ticked, one of them already imported. The refusal of
// that one must end the run and leave out the closing message.
TEST_P(StdCsvOutputTest, TickedArchivesLoadTopToBottomUntilTheFirstRefusal)
{
    s_menu* m = stdCsvManager();
    saveThroughDialog();
    messages_->answer(mb::Yes);
    m->item(QStringLiteral("dg_V55CSVOut(0)"))->trigger();
    const QString written = outFolder_ + QStringLiteral("/Q80_") + kStdCsvName + QStringLiteral(".Q40");
    // The copy has to come first, because the rename takes the exported file away.
    ASSERT_TRUE(QFile::copy(written, outFolder_ + QStringLiteral("/Q70_一.Q50")));
    ASSERT_TRUE(QFile::rename(written, outFolder_ + QStringLiteral("/Q70_二.Q50")));
    messages_->clear();
    // Importing 二 alone beforehand makes it the archive that will be refused in the second run.
    readThroughWindow(m, outFolder_, QStringLiteral("Q70_二.Q50"));
    ASSERT_FALSE(registerFolder(QStringLiteral("二")).isEmpty());

    // Both ticked: the grid's order decides which comes first.
    messages_->clear();
    QStringList order;
    QTimer::singleShot(0, [&] {
        auto* w = dynamic_cast<exchange::ui::FrmBukkenInput*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        messages_->answerText(outFolder_);
        w->CmdBtn_Click(4);
        w->CmdBtn_Click(2); // 全選択
        // The order is taken from the window before the import starts, so the test does not have
        // to assume how the grid sorts the two names.
        order = w->ticked();
        messages_->answer(mb::Yes);
        w->CmdBtn_Click(0);
        w->reject();
    });
    m->item(QStringLiteral("dg_V70CSVIn(0)"))->trigger();
    ASSERT_EQ(order.size(), 2);
    const QString refused = QStringLiteral("物件：Q70_二.Q50は既に取り込み済みです。");
    EXPECT_EQ(stdCsvBoxes(), QStringLiteral("チェックされた物件データを読み込みますか | ") + refused) << "no closing message";
    // Both orders are covered by one comparison. With 二 first the run stops at once and 一 stays
    // unregistered, true on both sides; with 一 first it is registered before the stop, false on
    // both sides.
    EXPECT_EQ(registerFolder(QStringLiteral("一")).isEmpty(), order.front() == QStringLiteral("Q70_二.Q50"))
        << "the archive before the refused one is loaded, the one after it is not";
}

TEV_DB_TEST_SUITE(StdCsvOutputTest);

} // namespace
} // namespace std_csv_output_test
