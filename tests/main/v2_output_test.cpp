// The version-2 outputs of the project manager's outside-data menu through
// the program's wiring: a project written as <name>.RU2 under \TEV2\QZ\DATA
// with the outline notices, the name dialog and the lock "60" given back;
// the masters under their locks with the folder message and the overwrite
// question; a refused lock and a failed job deliver nothing.
#include "projects/new_project_fixture.h"

#include "support/jet3_writer.h"

#include "app/schema/builder.h"
#include "app/shared_connections.h"
#include "exchange/legacy/v2mst_import.h"
#include "exchange/legacy/ver2_master.h"
#include "worktransfer/v2_import.h"
#include "main/program.h"
#include "main/v2_output_files.h"
#include "exchange/ocr_sheet.h"
#include "platform/cp932.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "projects/new_project.h"
#include "projects/ui/frm_bkcnv.h"
#include "projects/ui/s_menu.h"
#include "projects/project_files.h"
#include "projects/v2_input.h"
#include "projects/v2_output.h"
#include "worktransfer/v2_output.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace v2_output_test {

using namespace filestest;
using platform::Value;
using projects::NameDialogMode;
using projects::NameSubject;

namespace {

// The name as the user sees it. databaseOf turns it into the database name, which is what
// openDatabase takes and what the lock rows hold, so the tests switch between the two forms.
const QString kName = QStringLiteral("旧版出力");

// Fixture for the tests below. SetUp leaves one finished project open in project_, manager()
// builds the program's wiring around it, and answerNames() arms a timer that fills in the name
// dialog while a menu action runs. Message boxes and file dialogs are scripted through messages_
// beforehand; boxes(), captions_ and lockRows() tell afterwards what happened. Scripts must be in
// place before trigger(), because the action runs its dialogs to the end before it returns.
class V2OutputTest : public NewProject {
protected:
    // The project is made once per build of the test program and backend;
    // each test gets a copy of that state (support/made_once.h).
    void SetUp() override
    {
        // The block below is skipped when a kept state is found. Whatever a test needs from it
        // must therefore live in the databases; connections and other members of this class are
        // set after the block.
        testsupport::FixtureSnapshot snapshot(QStringLiteral("v2-output"), backend());
        if (!useSnapshot(snapshot, nullptr)) {
            NewProject::SetUp();
            // A skip or fatal failure inside the base SetUp ends that function alone, so it has to
            // be looked for here before going on.
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_EQ(CreateProject(s_, kName, QStringLiteral("K-02")).outcome, NewProjectOutcome::Created)
                << boxes().toStdString();
            closeProject();
            {
                // The inner scope closes this connection before the state is kept further down.
                auto c = s_.openDatabase(databaseOf(kName));
                // One known range row: 床１ empty and 床２ "005". The project output test relies on
                // both, the empty one becoming "1" in the written file and the filled one staying
                // as it is.
                c->execute(QStringLiteral("DELETE FROM 資料数量設定"));
                c->execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２) VALUES (1, '', '005')"));
                // The output job needs a row in this table;
                // AFailedJobDeliversNoFileAndGivesTheLockBack empties it to make the job fail. The
                // row is added just when there is none, so a project that already has one keeps
                // its values.
                if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
                    c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
            }
            // Boxes shown while the project was made must not count, since tests compare the
            // number of calls and read them by index from 0.
            messages_->clear();
            keepSnapshot(snapshot, nullptr);
        }
        if (IsSkipped() || HasFatalFailure())
            return;
        // Stays open for the whole test: tests change the project through it before a run and read
        // it again afterwards to see that the output left it alone.
        project_ = s_.openDatabase(databaseOf(kName));
    }
    void TearDown() override
    {
        // The program was built on s_, and the two connections reach databases of the fixture, so
        // all three go before the base class takes down what they use.
        program_.reset();
        project_.reset();
        units_.reset();
        NewProject::TearDown();
    }
    // Builds a fresh program and menu with the test project chosen. Assigning program_ destroys
    // the program of an earlier call, so menu and action pointers from before must not be used
    // after calling this again.
    s_menu* manager()
    {
        program_ = std::make_unique<wiring::Program>(s_);
        s_menu* m = program_->makeManager();
        m->manager().txtName = kName;
        return m;
    }
    // The name dialog answers the names in turn as it opens (opens_ counts).
    void answerNames(const QStringList& names)
    {
        // Starts a new round of answers. captions_ is not cleared here, so it grows over a test,
        // and later checks look at its last entry.
        opens_ = 0;
        names_ = names;
        watch();
    }
    // Looks once for the name dialog and answers it. trigger() blocks in the dialog's own event
    // loop, and that loop is what fires this zero timer, so the watch must be armed before the
    // action is triggered.
    void watch()
    {
        // Tied to the fixture's own object, so that a watch still waiting when
        // a test ends dies with that test instead of firing in the next one.
        QTimer::singleShot(0, &alive_, [this] {
            // The cast gives null both when no modal window is up and when it is one of another
            // class; such a window is left alone.
            auto* d = qobject_cast<Frm_BKCNV*>(QApplication::activeModalWidget());
            if (!d) {
                // Nothing to answer yet. The watch is armed again just while names are left,
                // otherwise it would go round the event loop without end.
                if (opens_ < names_.size())
                    watch();
                return;
            }
            // Taken before the click, while the dialog still shows its proposal: title, Text1 and
            // Label4 joined by bars. Tests cut it by position, so section 0 is the title and
            // section 1 the proposed name.
            captions_ << d->windowTitle() + u'|' + d->Text1->text() + u'|' + d->Label4->text();
            // value() gives an empty string past the end of the list, so a dialog that opens with
            // no name left gets an empty one instead of an index error.
            d->Text2->setText(names_.value(opens_++));
            // Runs the dialog's own check on the name. With two names the count is 1 after the
            // first dialog, so a second watch is armed for the next; after the second it is 2 and
            // the watching stops.
            d->Com_Close->click();
            if (opens_ < names_.size())
                watch();
        });
    }
    // Lock rows that mention the database, whoever holds them. The match is by substring, so a
    // database whose name contains db counts too; an empty list means that no lock on it is left.
    QStringList locksOn(const QString& db)
    {
        QStringList out;
        for (const QString& r : lockRows())
            if (r.contains(db))
                out << r;
        return out;
    }
    // The version-2 tree under the data root. The fixture does not create it; a test that wants
    // its folders makes them itself, and other tests rely on its absence.
    QString v2Root() { return platform::paths::dataRoot() + QStringLiteral("/TEV2"); }

    std::unique_ptr<Connection> project_, units_;

    // The rows of a query, cells joined by "|", Null as "-".
    static QStringList rowsOf(Connection& c, const QString& sql)
    {
        // Rows come in the order of the query, so a query expected to give several rows needs an
        // ORDER BY. A Null cell shows as "-" and an empty text as nothing, which keeps "1|m|-"
        // apart from "1|m|".
        QStringList out;
        for (auto rs = c.query(sql); !rs->eof(); rs->moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs->fieldCount(); ++i)
                cells << (rs->value(i).isNull() ? QStringLiteral("-") : rs->value(i).toDisplayText());
            out << cells.join(u'|');
        }
        return out;
    }
    std::unique_ptr<wiring::Program> program_;
    QStringList names_, captions_;
    int opens_ = 0;
    QObject alive_;
};

} // namespace

// Runs the project output twice from the menu: first onto a new name, checking captions, notices,
// file content and leftovers, then onto the same name, checking the overwrite question. The second
// run uses the action and the project data of the first.
TEST_P(V2OutputTest, TheProjectIsWrittenWithItsNoticesAndTheLockGivenBack)
{
    // The folder must exist before the run, because the file is looked for in it.
    // TheUnitMasterGoesToTheDataRootWithoutItsFolderAndNoEndsTheRun covers a run without its
    // folder.
    QDir().mkpath(v2Root() + QStringLiteral("/QZ/DATA"));
    // The value 6 brings up the first outline notice, which quotes it as 【6】 and is checked as
    // calls[1].
    project_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計ﾀｲﾌﾟ = 6"));
    project_->execute(QStringLiteral("DELETE FROM O_概要３"));
    // Row 1 has its own codes "01" and "010". Rows 2 to 21 share blank ones and the third code
    // '1', which makes a group of exactly 20, the number from which the notice checked as calls[2]
    // speaks.
    for (int i = 1; i <= 21; ++i)
        project_->execute(QStringLiteral("INSERT INTO O_概要３ (区分, 連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES ('A3', ?, ?, ?, '1')"),
                          {Value(i), Value(i == 1 ? QStringLiteral("01") : QString()), Value(i == 1 ? QStringLiteral("010") : QString())});
    // shown on a machine that asks for the older layouts
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("外部入出力"), QStringLiteral("旧バージョン変換"),
                                                    QStringLiteral("1"), platform::paths::machineSettingsFile()));
    // The menu is built after the machine setting is written, since the setting decides whether
    // the older items show.
    s_menu* m = manager();
    QAction* item = m->item(QStringLiteral("dg_V2DataOut"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    // This item stays hidden even with the setting on.
    EXPECT_FALSE(m->item(QStringLiteral("dg_V2MstOut(4)"))->isVisible());

    answerNames({QStringLiteral("出力先")});
    // Returns when the whole run is over, name dialog included, so the checks can follow directly
    // without waiting.
    item->trigger();
    const QString target = v2Root() + QStringLiteral("/QZ/DATA/出力先.RU2");
    ASSERT_TRUE(QFileInfo::exists(target)) << boxes().toStdString();
    ASSERT_EQ(captions_.size(), 1);
    // The caption starts with the dialog title followed by the project's name in Text1; its last
    // part is the note on where the file goes.
    EXPECT_TRUE(captions_[0].startsWith(QStringLiteral("Ver2 物件ﾃﾞｰﾀ変換出力|") + kName + u'|')) << captions_[0].toStdString();
    EXPECT_TRUE(captions_[0].endsWith(QStringLiteral("または\\TEV2\\QZ\\DATAに作成します。")));

    // The question first (with the format notice), the two outline notices
    // (the summary-code notice for the twenty rows after the first, which
    // has its code 2), then the job's notice and the end.
    const auto& calls = messages_->calls();
    // Has to stop the test on a mismatch, because the checks below index up to calls[4].
    ASSERT_EQ(calls.size(), 5u) << boxes().toStdString();
    EXPECT_TRUE(calls[0].text.startsWith(QStringLiteral("建具拾いの附属材の数量はすべて面積にセットされます。\r\n\r\nＶer 2.0 に存在しない")));
    // The same format notice closes the question here and comes again as a box of its own in
    // calls[3].
    EXPECT_TRUE(calls[0].text.endsWith(mdlConvert::V2_FormatNotice()));
    EXPECT_EQ(calls[0].title, QStringLiteral("確認"));
    EXPECT_TRUE(calls[1].text.startsWith(QStringLiteral("概要3の集計ﾀｲﾌﾟが【6】の場合､Ver2形式の建物概要(科目)データ")));
    EXPECT_TRUE(calls[2].text.startsWith(QStringLiteral("集計コードが同一科目に２０以上あります。"))) << calls[2].text.toStdString();
    EXPECT_EQ(calls[3].text, mdlConvert::V2_FormatNotice());
    EXPECT_EQ(calls[4].text, QStringLiteral("変換処理が終了しました。"));

    // The file reads back; an empty range code is 1 in the file only.
    auto v2 = mdlConvert::OpenV2File(target);
    EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 床１ FROM 資料数量設定")).toDisplayText(), QStringLiteral("1"));
    EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 床２ FROM 資料数量設定")).toDisplayText(), QStringLiteral("005"));
    // trimmed() lets the comparison hold whether or not the stored name is padded.
    EXPECT_EQ(v2->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText().trimmed(), kName);
    // Releases the written file, which the second run below overwrites.
    v2.reset();
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT 床１ FROM 資料数量設定")).toDisplayText(), QString());
    EXPECT_TRUE(locksOn(databaseOf(kName)).isEmpty());
    // No working file named after the database may stay in the TEMP folder of the share once the
    // job is done.
    EXPECT_FALSE(QFileInfo::exists(share_ + QStringLiteral("/TEV8SVQZ/QZ/TEMP/") + databaseOf(kName) + QStringLiteral(".QD2")));
    // Hidden files are listed too, so any leftover beside the finished file would make the count
    // 2.
    EXPECT_TRUE(QDir(v2Root() + QStringLiteral("/QZ/DATA")).entryList(QDir::Files | QDir::Hidden).size() == 1);

    // Again onto the same file: No asks for another name, Yes overwrites.
    messages_->clear();
    // Answers are used up in order: three for the question and the two outline notices, then No
    // and Yes for the two overwrite questions. The job's notice and the end box are left without
    // an answer, as they were in the first run.
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::OK); // the summary-type notice
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::No);
    messages_->answer(platform::mb::Yes);
    // The name is given twice since No opens the dialog again: the first answer meets the existing
    // file and gets No, the second meets it again and gets Yes, so opens_ ends at 2.
    answerNames({QStringLiteral("出力先"), QStringLiteral("出力先")});
    item->trigger();
    EXPECT_EQ(opens_, 2) << boxes().toStdString();
    EXPECT_TRUE(boxes().contains(QStringLiteral("出力先.RU2は既に存在します。上書きしますか？")));
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("変換処理が終了しました。")));
}

// Ver．2物件ﾃﾞｰﾀ変換入力 beside the output reads back what the output wrote:
// the file dialog, the name dialog in mode 1 proposing the file's name, a new
// project registered and no lock left; a wrong extension asks again, a file
// of another kind makes nothing.
TEST_P(V2OutputTest, TheInputReadsBackWhatTheOutputWrote)
{
    QDir().mkpath(v2Root() + QStringLiteral("/QZ/DATA"));
    s_menu* m = manager();
    // The machine setting is not written in this test; the items are reached by name and triggered
    // directly, so their visibility plays no part.
    QAction* in = m->item(QStringLiteral("dg_tev2_inp"));
    ASSERT_NE(in, nullptr);
    answerNames({QStringLiteral("出力先")});
    m->item(QStringLiteral("dg_V2DataOut"))->trigger();
    const QString written = v2Root() + QStringLiteral("/QZ/DATA/出力先.RU2");
    ASSERT_TRUE(QFileInfo::exists(written)) << boxes().toStdString();

    // Has the right extension but holds just 4096 zero bytes, so it passes the test on the name
    // and is refused for its content.
    const QString other = v2Root() + QStringLiteral("/QZ/DATA/他.RU2");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\0'));
    }
    messages_->clear();
    messages_->answerText(other);
    in->trigger();
    EXPECT_TRUE(boxes().contains(QStringLiteral("この物件は Ver.2の物件データではありません。"))) << boxes().toStdString();

    {
        // An empty file is enough: it exists, so the refusal checked below comes from its
        // extension and not from a file that cannot be found.
        QFile f(v2Root() + QStringLiteral("/QZ/DATA/出力先.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    messages_->clear();
    // The first path is refused and the file dialog asks again; the second path answers that
    // second request within the same trigger().
    messages_->answerText(v2Root() + QStringLiteral("/QZ/DATA/出力先.txt"));
    messages_->answerText(written);
    // A name different from the one proposed, which shows that the new project is registered under
    // the answer and not under the file's name.
    answerNames({QStringLiteral("読戻し")});
    in->trigger();
    EXPECT_TRUE(boxes().contains(QStringLiteral("拡張子が<.RU2>または<.001>のファイルを選択してください。"))) << boxes().toStdString();
    EXPECT_TRUE(boxes().endsWith(projects::V2InputDoneText())) << boxes().toStdString();
    EXPECT_TRUE(projects::FindProjectMdf(s_, databaseOf(QStringLiteral("読戻し"))).has_value());
    EXPECT_TRUE(locksOn(databaseOf(QStringLiteral("読戻し"))).isEmpty());
    // the name dialog in mode 1, the file's own name proposed
    EXPECT_EQ(captions_.value(captions_.size() - 1), QStringLiteral("物件ﾃﾞｰﾀ変換|出力先|")) << captions_.join(u'\n').toStdString();
}

// OCR入力 on a machine that asks for the older inputs: the file dialog, the
// name dialog in mode 4 proposing the file's name, the sheet's project
// registered with no lock left; a missing file asks again, and the item
// stays hidden on a machine that does not ask for it. Ver．1物件ﾃﾞｰﾀ変換入力
// the same way with a Ver.1 file of the sheet.
TEST_P(V2OutputTest, TheOcrInputMakesTheSheetsProjectWhereTheMachineAsksForIt)
{
    {
        // The menu as it is without the machine setting. The pointer is kept inside this block,
        // since the next call of manager() destroys the program it came from.
        s_menu* plain = manager();
        ASSERT_TRUE(plain->Form_Load());
        ASSERT_NE(plain->item(QStringLiteral("dg_ocr_inp")), nullptr);
        EXPECT_FALSE(plain->item(QStringLiteral("dg_ocr_inp"))->isVisible());
        EXPECT_FALSE(plain->item(QStringLiteral("dg_tev1_inp"))->isVisible());
        // The version-2 items depend on the same setting and are hidden with the OCR and Ver.1
        // ones.
        for (const char* v2 : {"dg_tev2_inp", "dg_V2DataOut", "dg_V2MstOut"})
            EXPECT_FALSE(plain->item(QString::fromLatin1(v2))->isVisible()) << v2;
    }
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("外部入出力"), QStringLiteral("旧バージョン変換"),
                                                    QStringLiteral("1"), platform::paths::machineSettingsFile()));
    s_menu* m = manager();
    ASSERT_TRUE(m->Form_Load());
    QAction* in = m->item(QStringLiteral("dg_ocr_inp"));
    EXPECT_TRUE(in->isVisible());
    EXPECT_TRUE(m->item(QStringLiteral("dg_tev2_inp"))->isVisible());

    // The masters a new project reads, and the installation's finish-list file.
    const auto masters = newShellMasters();
    // The statement has no WHERE, so it sets the file name in every row of the options table.
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    const QString sheet = tempPath() + QStringLiteral("/OCRDATA.TXT");
    {
        // A sheet line is its two-character kind followed by texts placed at given columns. In the
        // D1 line the text at 15 splits into "001", "  1", "  350" and "  400"; the last two are
        // the sizes read back below as X and Y.
        const QStringList lines = {
            ocr_sheet::line("A1", {{3, QStringLiteral("1")}, {11, QStringLiteral("事務所ビル")}}),
            ocr_sheet::line("A1", {{3, QStringLiteral("2   2")}}),
            ocr_sheet::line("A2", {{4, QStringLiteral("01010")}, {9, QStringLiteral("01")}}),
            ocr_sheet::line("B1", {{3, QStringLiteral("001001")}, {15, QStringLiteral("010001")}, {29, QStringLiteral("01")},
                                {57, QStringLiteral("2")}}),
            ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1101")}, {15, QStringLiteral("001  1  350  400")},
                                {42, QStringLiteral("  250 60")}}),
            ocr_sheet::line("D9", {{3, QStringLiteral("001001")}, {20, QStringLiteral("A*B")}})};
        QFile f(sheet);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The sheet is written as bytes in code page 932, with CR LF after the last line as well
        // as between the lines.
        f.write(platform::cp932::encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    messages_->clear();
    // Nothing was written under this name, so the first choice brings the message about a file
    // that does not exist, and the sheet is taken on the second request.
    messages_->answerText(tempPath() + QStringLiteral("/OCRDATA9.TXT"));
    messages_->answerText(sheet);
    answerNames({QStringLiteral("OCR読込")});
    in->trigger();
    EXPECT_TRUE(boxes().contains(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。"))) << boxes().toStdString();
    EXPECT_TRUE(boxes().endsWith(projects::V2InputDoneText())) << boxes().toStdString();
    EXPECT_TRUE(projects::FindProjectMdf(s_, databaseOf(QStringLiteral("OCR読込"))).has_value());
    EXPECT_TRUE(locksOn(databaseOf(QStringLiteral("OCR読込"))).isEmpty());
    // Section 1 is the proposed name: the chosen file's name without folder and extension.
    EXPECT_EQ(captions_.value(captions_.size() - 1).section(u'|', 1, 1), QStringLiteral("OCRDATA")) << captions_.join(u'\n').toStdString();
    {
        auto made = s_.openDatabase(databaseOf(QStringLiteral("OCR読込")));
        // The size keeps the leading blanks of its five-character field: "  350", not "350".
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("  350"));
    }

    // Ver．1物件ﾃﾞｰﾀ変換入力 of a Ver.1 file of the same sheet: the name dialog
    // in mode 1, the project registered, no lock left.
    QAction* v1 = m->item(QStringLiteral("dg_tev1_inp"));
    EXPECT_TRUE(v1->isVisible());
    // A shorter sheet than the one above: a single A1 line and no A2 line, which is enough for the
    // Ver.1 file to become a project.
    const QStringList sheetLines = {
        ocr_sheet::line("A1", {{3, QStringLiteral("1")}, {11, QStringLiteral("事務所ビル")}}),
        ocr_sheet::line("B1", {{3, QStringLiteral("001001")}, {15, QStringLiteral("010001")}, {29, QStringLiteral("01")},
                            {57, QStringLiteral("2")}}),
        ocr_sheet::line("D1", {{3, QStringLiteral(" 1 1101")}, {15, QStringLiteral("001  1  350  400")},
                            {42, QStringLiteral("  250 60")}}),
        ocr_sheet::line("D9", {{3, QStringLiteral("001001")}, {20, QStringLiteral("A*B")}})};
    // mid(4) drops the four-character prefix of the database name, such as "Q80_", because the
    // Ver.1 file names its master as a plain .MDB file. The helper returns the path it wrote.
    const QString v1File =
        ocr_sheet::writeVer1File(tempPath() + QStringLiteral("/旧物件.QDB"), sheetLines, nameMaster_.mid(4) + QStringLiteral(".MDB"));
    messages_->clear();
    messages_->answerText(v1File);
    answerNames({QStringLiteral("V1読込")});
    v1->trigger();
    EXPECT_TRUE(boxes().endsWith(projects::V2InputDoneText())) << boxes().toStdString();
    EXPECT_TRUE(locksOn(databaseOf(QStringLiteral("V1読込"))).isEmpty());
    // Built like the caption of the Ver.2 input, with the name taken from 旧物件.QDB and an empty
    // Label4.
    EXPECT_EQ(captions_.value(captions_.size() - 1), QStringLiteral("物件ﾃﾞｰﾀ変換|旧物件|")) << captions_.join(u'\n').toStdString();
    {
        auto made = s_.openDatabase(databaseOf(QStringLiteral("V1読込")));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 最大寸法Ｙ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("  400"));
    }
}

// Two ways a run ends early: another login holds the project, or the user cancels the question.
// The first must leave the other login's lock, the second must not create one, and neither may
// leave a folder or file.
TEST_P(V2OutputTest, ABusyProjectAndACancelledQuestionWriteNothing)
{
    s_menu* m = manager();
    // Stands for another login at work on the project. The row carries the database name, not the
    // shown name, since that is what the program looks for.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', ?, '99')"),
                  {Value(databaseOf(kName))});
    // With an empty list a single watch is armed. Were a dialog to open against expectation, it
    // would get an empty name and be counted in opens_ and captions_.
    answerNames({});
    m->item(QStringLiteral("dg_V2DataOut"))->trigger();
    // Two boxes, with the refusal second: the project output asks its question first and tries for
    // the lock afterwards.
    ASSERT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("「 佐藤 」 が編集中です。"));
    // The refused run must not touch the row of the other login; giving back a lock is for the one
    // who took it.
    EXPECT_EQ(locksOn(databaseOf(kName)), QStringList{QStringLiteral("佐藤 ") + databaseOf(kName) + QStringLiteral(" 99")});
    // Removed so that the second half can stop at Cancel alone.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御"));

    // Cancel at the question: no lock, no dialog.
    messages_->clear();
    messages_->answer(platform::mb::Cancel);
    m->item(QStringLiteral("dg_V2DataOut"))->trigger();
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(lockRows().isEmpty());
    // This test never makes the version-2 folder, so its absence shows that neither run created it
    // on the way.
    EXPECT_FALSE(QFileInfo::exists(v2Root()));
}

// The job breaks after the lock was taken and the name given. Both must be undone: no file under
// the chosen name and no lock row left.
TEST_P(V2OutputTest, AFailedJobDeliversNoFileAndGivesTheLockBack)
{
    QDir().mkpath(v2Root() + QStringLiteral("/QZ/DATA"));
    // Takes away the option row that SetUp makes sure of, which is what makes the job fail.
    project_->execute(QStringLiteral("DELETE FROM オプションＶ２"));
    s_menu* m = manager();
    answerNames({QStringLiteral("壊れ")});
    m->item(QStringLiteral("dg_V2DataOut"))->trigger();
    EXPECT_TRUE(boxes().contains(QStringLiteral("変換処理に失敗しました。"))) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains(QStringLiteral("変換処理が終了しました。")));
    // Hidden files are included, so a half-written file under another name would be noticed too.
    EXPECT_TRUE(QDir(v2Root() + QStringLiteral("/QZ/DATA")).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
}

// Three runs of one menu item: the file is written to the data root, an existing file is kept
// after No, and a lock of another login stops the run before any question.
TEST_P(V2OutputTest, TheUnitMasterGoesToTheDataRootWithoutItsFolderAndNoEndsTheRun)
{
    // The menu works on the live unit master, so the test creates that database under its system
    // name, with the program's own table definitions, and leaves a single known row in it.
    units_ = newNamedDatabase(QString::fromUtf16(schema::kUnitMaster));
    schema::createDatabase(*units_, schema::systemDatabase(schema::kUnitMaster)->def);
    units_->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ"));
    units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称) VALUES ('1', 'm2')"));
    s_menu* m = manager();
    QAction* item = m->item(QStringLiteral("dg_V2MstOut(1)"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // No \TEV2 folder is made in this test, so the file is expected directly under the data root,
    // and the first message says so.
    const QString target = platform::paths::dataRoot() + QStringLiteral("/単位ﾏｽﾀｰ.RU2");
    ASSERT_TRUE(QFileInfo::exists(target)) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.endsWith(QStringLiteral("ﾌｫﾙﾀﾞが存在しないため、変換ﾌｧｲﾙは ")
                                                    + platform::paths::shown(platform::paths::dataRoot(), true)
                                                    + QStringLiteral(" に作成します。")))
        << boxes().toStdString();
    // The connection is a temporary and ends with this statement, so the file is not held open
    // when the next run comes upon it.
    EXPECT_EQ(mdlConvert::OpenV2File(target)->scalar(QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ")).toDisplayText(),
              QStringLiteral("m2"));
    EXPECT_TRUE(lockRows().isEmpty());

    // The file exists: No ends the run, the file stays as it was.
    units_->execute(QStringLiteral("UPDATE 単位ﾏｽﾀｰ SET 単位名称 = 'm3'"));
    messages_->clear();
    // OK passes the first question and No refuses the overwriting. This output has a fixed file
    // name, so there is no other name to ask for and the run ends after two boxes, unlike the
    // project output.
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::No);
    item->trigger();
    EXPECT_EQ(messages_->calls().size(), 2u) << boxes().toStdString();
    EXPECT_EQ(mdlConvert::OpenV2File(target)->scalar(QStringLiteral("SELECT 単位名称 FROM 単位ﾏｽﾀｰ")).toDisplayText(),
              QStringLiteral("m2"));

    // Another login working on the master refuses the output.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_単位ﾏｽﾀｰ', '02')"));
    messages_->clear();
    item->trigger();
    // The refusal is the only box: for a master the lock is tried before the question, the other
    // way round from the project output.
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
}

// Calls V2MstOut directly instead of through the menu. The questions come from a local class that
// records what it is asked, while the file is written by the program's own writer.
TEST_P(V2OutputTest, TheNameMasterIsPickedAndNamedAndTakesItsLock)
{
    // The picker and the name dialog answered by the test; the program's writer.
    struct Questions : projects::V2Questions {
        QString master;
        QStringList names;
        QStringList proposed;
        // Notes the proposed name and the subject as a number, then hands out the next name. An
        // empty return means that the user gave up, so a list that has run out ends the output.
        QString askName(const QString& p, projects::NameSubject subMode) override
        {
            proposed << p + u'/' + QString::number(int(subMode));
            return names.isEmpty() ? QString() : names.takeFirst();
        }
        // An empty master means that nothing was picked; the argument is not used.
        QString pickMaster(int) override { return master; }
    } q;
    // The name master set in the system options. It is both what the picker returns and what the
    // lock must be taken on.
    const QString nameMaster = sys_->scalar(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toDisplayText().trimmed();
    q.master = nameMaster;
    q.names = {QStringLiteral("名称出力")};
    wiring::V2OutputFiles writer;
    projects::Manager m(s_);
    const projects::V2MasterLock lock = projects::v2MasterLock(s_, 0);
    EXPECT_EQ(lock.code, app::LockKind::V2MeishoMstOut);
    EXPECT_EQ(lock.database, nameMaster);
    projects::V2MstOut(m, 0, writer, q);
    const QString target = platform::paths::dataRoot() + QStringLiteral("/名称出力.RU2");
    ASSERT_TRUE(QFileInfo::exists(target)) << boxes().toStdString();
    // The proposal is the database name without its four-character prefix, and the 1 after the
    // slash is the subject passed for a name master.
    EXPECT_EQ(q.proposed, QStringList{nameMaster.mid(4) + QStringLiteral("/1")});
    EXPECT_EQ(mdlConvert::OpenV2File(target)->scalar(QStringLiteral("SELECT 分類名称 FROM 種目名称")).toDisplayText(),
              QStringLiteral("試験種目"));
    EXPECT_TRUE(lockRows().isEmpty());

    // An existing file: No asks for the name again; an empty answer ends.
    q.names = {QStringLiteral("名称出力")};
    q.proposed.clear();
    messages_->clear();
    messages_->answer(platform::mb::OK);
    messages_->answer(platform::mb::No);
    projects::V2MstOut(m, 0, writer, q);
    EXPECT_EQ(q.proposed.size(), 2);
    // Nothing picked: nothing asked.
    q.master.clear();
    // Cleared so that the check below sees this run alone: without a picked master the run must
    // end before a name is asked for.
    q.proposed.clear();
    projects::V2MstOut(m, 0, writer, q);
    EXPECT_TRUE(q.proposed.isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
}

// Works on the dialog object itself without opening it: the button handlers are called directly
// and result() is what a caller would get.
TEST_P(V2OutputTest, TheNameDialogFiltersChecksAndCancels)
{
    Frm_BKCNV d(s_, QStringLiteral("ABC"), NameDialogMode::V2Out, NameSubject::NameMaster, 0);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ver2 名称ﾏｽﾀｰ変換出力"));
    EXPECT_EQ(d.Label2->text(), QStringLiteral("Ver.2.0 ﾌｧｲﾙ名"));
    EXPECT_EQ(d.Label3->text(), QStringLiteral(".RU2"));
    d.Text2->clear();
    d.Text2->setFocus();
    // Typed blanks, slashes, colons and dots are dropped as they come, so "a b/c:d.e" leaves
    // "abcde".
    QTest::keyClicks(d.Text2, QStringLiteral("a b/c:d.e"));
    EXPECT_EQ(d.Text2->text(), QStringLiteral("abcde"));
    // setText goes past the filter on typing, so the checks made on OK are reached. A text of
    // blanks alone counts as no name.
    d.Text2->setText(QStringLiteral("  "));
    d.Com_Close_Click();
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ファイル名を入力してください。"));
    // U+3000 is the full-width blank, which is refused like an ordinary one.
    d.Text2->setText(QStringLiteral("全角\u3000空白"));
    d.Com_Close_Click();
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ﾌｧｲﾙ名にｽﾍﾟｰｽが含まれています。"));
    // A refused OK leaves the result at the name given to the constructor. Insert_Click is the way
    // out without a name and makes it empty, which callers take as giving up.
    EXPECT_EQ(d.result(), QStringLiteral("ABC"));
    d.Insert_Click();
    EXPECT_EQ(d.result(), QString());

    // The last argument is the old version times ten: 35 gives "Ver.3.5" in the caption. Text1
    // keeps the full old name while Text2 proposes it without "Q35_".
    Frm_BKCNV older(s_, QStringLiteral("Q35_ABC"), NameDialogMode::OlderDataIn, NameSubject::Data, 35);
    EXPECT_EQ(older.Text1->text(), QStringLiteral("Q35_ABC"));
    EXPECT_EQ(older.Text2->text(), QStringLiteral("ABC"));
    EXPECT_EQ(older.Label1->text(), QStringLiteral("Ver.3.5 ﾌｧｲﾙ名"));

    // the modes of the older versions' names: captions, the prefix cut, the checks on OK
    const struct {
        NameDialogMode mode;
        NameSubject subMode;
        // label4End is the end expected of Label4; an empty text means that the label must be
        // empty.
        const char16_t *title, *label1, *label2, *text2, *label4End;
    } modes[] = {
        {NameDialogMode::V4DataIn, NameSubject::Data, u"物件ﾃﾞｰﾀ変換", u"Ver.4.0 ﾌｧｲﾙ名", u"Ver.5.0 ﾌｧｲﾙ名", u"ABC",
         u""},
        {NameDialogMode::V4MasterIn, NameSubject::NameMaster, u"名称ﾏｽﾀｰ変換", u"Ver.4.0 ﾏｽﾀｰ名", u"Ver.5.0 ﾏｽﾀｰ名",
         u"ABC", u""},
        {NameDialogMode::V4DataOut, NameSubject::Data, u"物件ﾃﾞｰﾀ変換", u"Ver.5.0 ﾌｧｲﾙ名", u"Ver.4.0 ﾌｧｲﾙ名",
         u"Q40_ABC", u"にFDD保存形式001で作成します。"},
        {NameDialogMode::V4MasterOut, NameSubject::FinishList, u"ﾘｽﾄﾌｧｲﾙ変換", u"Ver.5.0 ﾏｽﾀｰ名", u"Ver.4.0 ﾏｽﾀｰ名",
         u"Q40_ABC", u"にFDD保存形式301で作成します。"},
        {NameDialogMode::OlderMasterOut, NameSubject::NameMaster, u"名称ﾏｽﾀｰ変換", u"Ver.5.0 ﾏｽﾀｰ名", u"Ver.4.0 ﾏｽﾀｰ名",
         u"Q40_ABC", u"にFDD保存形式201で作成します。"},
    };
    // The dialog is made anew for each mode from the same name. The two input modes propose it
    // without its prefix, "ABC"; the output modes keep "Q40_ABC" and show the versions the other
    // way round.
    for (const auto& m : modes) {
        Frm_BKCNV d(s_, QStringLiteral("Q40_ABC"), m.mode, m.subMode, 40);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf16(m.title)) << int(m.mode);
        EXPECT_EQ(d.Label1->text(), QString::fromUtf16(m.label1)) << int(m.mode);
        EXPECT_EQ(d.Label2->text(), QString::fromUtf16(m.label2)) << int(m.mode);
        EXPECT_EQ(d.Text1->text(), QStringLiteral("Q40_ABC")) << int(m.mode);
        EXPECT_EQ(d.Text2->text(), QString::fromUtf16(m.text2)) << int(m.mode);
        const QString end = QString::fromUtf16(m.label4End);
        // The empty case needs its own test, because endsWith() with an empty text is true for any
        // label.
        EXPECT_TRUE(end.isEmpty() ? d.Label4->text().isEmpty() : d.Label4->text().endsWith(end)) << int(m.mode);
    }
    // mode 12 takes a sound new project name on OK
    Frm_BKCNV checked(s_, QStringLiteral("Q40_ABC"), NameDialogMode::V4DataIn, NameSubject::Data, 40);
    // No project of this name exists, so OK accepts it and the name becomes the result; boxes() is
    // printed if it does not.
    checked.Text2->setText(QStringLiteral("新規"));
    messages_->clear();
    checked.Com_Close_Click();
    EXPECT_EQ(checked.result(), QStringLiteral("新規")) << boxes().toStdString();
}

// Ver．2ﾏｽﾀｰ変換入力, shown on a machine that asks for the older layouts: a
// Jet unit master replaces the live one under its lock (given back); a
// refused row, the answer No and a project file leave the master as it was;
// a use master's split codes are joined; a name master is made, then
// replaced; a finish-list file is made from the old lines; the Ver.1 item
// reads a Ver.1 master the same way.
TEST_P(V2OutputTest, TheMasterInputReplacesTheLiveMasterFromAJetFile)
{
    namespace jet = testsupport::jet3;
    // Checked before the setting is written. The menu is used within this line and not kept, since
    // a new one is built further down.
    EXPECT_FALSE(manager()->item(QStringLiteral("dg_tev2Mst_inp"))->isVisible());
    ASSERT_TRUE(platform::writePrivateProfileString(QStringLiteral("外部入出力"), QStringLiteral("旧バージョン変換"),
                                                    QStringLiteral("1"), platform::paths::machineSettingsFile()));
    units_ = newNamedDatabase(QString::fromUtf16(schema::kUnitMaster));
    schema::createDatabase(*units_, schema::systemDatabase(schema::kUnitMaster)->def);
    units_->execute(QStringLiteral("DELETE FROM 単位ﾏｽﾀｰ"));
    // The last column is '0' here and is not in the version-2 files, so it shows in the results
    // whether a row is the old one ("0") or came from a file ("-").
    units_->execute(QStringLiteral("INSERT INTO 単位ﾏｽﾀｰ (単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分) VALUES ('1', 'm2', '0')"));
    auto uses = newNamedDatabase(QString::fromUtf16(schema::kUseMaster));
    schema::createDatabase(*uses, schema::systemDatabase(schema::kUseMaster)->def);
    const QString unitSql = QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称, 内訳数量連動区分 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ");
    const QStringList before{QStringLiteral("1|m2|0")};

    const QString folder = v2Root() + QStringLiteral("/MST");
    QDir().mkpath(folder);
    // The file has two of the three columns read back by unitSql; the third stays Null after the
    // import.
    const std::vector<jet::Column> unitColumns{{QStringLiteral("単位ｺｰﾄﾞ"), jet::Text, 1}, {QStringLiteral("単位名称"), jet::Text, 4}};
    const QString units = folder + QStringLiteral("/単位.RU2");
    jet::WriteFile(units, {{QStringLiteral("単位ﾏｽﾀｰ"), unitColumns, {{"1", "m"}, {"2", "m2"}, {"X", QStringLiteral("式")}}}});
    // Two rows with the code 1. The second cannot be stored, so the import stops at row 2 after
    // the first was already read, and the master must still come out unchanged.
    const QString twice = folder + QStringLiteral("/重複.RU2");
    jet::WriteFile(twice, {{QStringLiteral("単位ﾏｽﾀｰ"), unitColumns, {{"1", "m"}, {"1", "m2"}}}});
    const QString useFile = folder + QStringLiteral("/用途.RU2");
    jet::WriteFile(useFile, {{QStringLiteral("用途ﾏｽﾀｰ"),
                              {{QStringLiteral("用途ｺｰﾄﾞ1"), jet::Text, 1}, {QStringLiteral("用途ｺｰﾄﾞ2"), jet::Text, 1},
                               {QStringLiteral("用途名称"), jet::Text, 40}},
                              {{"0", "5", QStringLiteral("事務所")}, {"1", "2", QStringLiteral("店舗")}}}});
    const QString project = folder + QStringLiteral("/物件.RU2");
    // A real version-2 project file made by the output job itself, then copied beside the masters.
    // It opens like a master file and must be refused for what it contains.
    ASSERT_TRUE(QFile::copy(mdlConvert::Job_V2DataOut(*project_, databaseOf(kName), tempPath() + QStringLiteral("/v2")), project));

    s_menu* m = manager();
    QAction* in = m->item(QStringLiteral("dg_tev2Mst_inp"));
    ASSERT_TRUE(in->isVisible());
    const struct {
        QString file;
        int answer; // of the overwrite question; 0: none asked
        QString shown;
        QStringList units;
    } cases[] = {
        {twice, platform::mb::Yes, QStringLiteral("テーブル 単位ﾏｽﾀｰ の 2 行目を変換できません。"), before},
        {units, platform::mb::No, {}, before},
        {project, 0, projects::NotV2MasterText(), before},
        {units, platform::mb::Yes, QStringLiteral("変換処理が終了しました。"), {QStringLiteral("1|m|-"), QStringLiteral("2|m2|-"), QStringLiteral("X|式|-")}},
    };
    // The order of the cases matters: the first three must leave the master at its starting row,
    // and the one that replaces it comes last.
    for (const auto& c : cases) {
        messages_->clear();
        messages_->answerText(c.file);
        // An answer is scripted just for cases that reach the overwrite question, so the refused
        // project file has none waiting.
        if (c.answer)
            messages_->answer(c.answer);
        in->trigger();
        const std::string at = QFileInfo(c.file).fileName().toStdString() + " " + std::to_string(c.answer);
        if (c.answer) {
            ASSERT_GE(messages_->calls().size(), 2u) << at;
            EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("現在の 'Q80_単位ﾏｽﾀｰ' に上書きされます。よろしいですか？")) << at;
            EXPECT_EQ(messages_->calls()[1].title, QStringLiteral("ファイル名確認")) << at;
        }
        // One call comes before the overwrite question. The duplicate file gives 3 calls: that
        // one, the question and the error. No gives 2, and the project file gives 2 because its
        // refusal takes the place of the question.
        EXPECT_EQ(messages_->calls().size(), c.shown.isEmpty() ? 2u : c.answer ? 3u : 2u) << at << boxes().toStdString();
        EXPECT_TRUE(c.shown.isEmpty() || messages_->calls().back().text.startsWith(c.shown)) << at << boxes().toStdString();
        // Compared after every case, failed or not, which shows that a failed import puts back the
        // rows it had removed.
        EXPECT_EQ(rowsOf(*units_, unitSql), c.units) << at;
        EXPECT_TRUE(lockRows().isEmpty()) << at;
    }

    messages_->clear();
    messages_->answerText(useFile);
    messages_->answer(platform::mb::Yes);
    in->trigger();
    ASSERT_EQ(messages_->calls().size(), 3u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("現在の 'Q80_用途ﾏｽﾀｰ' に上書きされます。よろしいですか？"));
    EXPECT_EQ(messages_->calls()[2].text, QStringLiteral("変換処理が終了しました。"));
    // The two characters are joined and a leading zero dropped: "0" and "5" give 5, "1" and "2"
    // give 12. That 5 comes before 12 shows that the codes are not ordered as bare text.
    EXPECT_EQ(rowsOf(*uses, QStringLiteral("SELECT 用途ｺｰﾄﾞ, 用途名称 FROM 用途ﾏｽﾀｰ ORDER BY 用途ｺｰﾄﾞ")),
              (QStringList{QStringLiteral("5|事務所"), QStringLiteral("12|店舗")}));
    EXPECT_TRUE(lockRows().isEmpty());

    // A name master: made under the name given (mode 3) with its split codes
    // joined and the three inside/outside names; then, named again and
    // answered Yes, its tables replaced by another file's.
    const std::vector<jet::Column> roomColumns{{QStringLiteral("ｺｰﾄﾞ分類"), jet::Text, 1}, {QStringLiteral("分類1"), jet::Text, 2},
                                               {QStringLiteral("分類2"), jet::Text, 3}, {QStringLiteral("分類31"), jet::Text, 1},
                                               {QStringLiteral("分類32"), jet::Text, 1}, {QStringLiteral("分類33"), jet::Text, 1},
                                               {QStringLiteral("分類名称"), jet::Text, 24}};
    const QString names = folder + QStringLiteral("/名称.RU2");
    jet::WriteFile(names, {{QStringLiteral("部屋名称"), roomColumns, {{"C", "00", "000", "0", "0", "1", QStringLiteral("事務室")}}}});
    const QString names2 = folder + QStringLiteral("/名称2.RU2");
    jet::WriteFile(names2, {{QStringLiteral("部屋名称"), roomColumns, {{"C", "00", "000", "0", "0", "2", QStringLiteral("会議室")}}}});
    const QString nameDb = QStringLiteral("Q80_旧名称");
    // Both rounds give the same name. The first finds no such master and asks nothing more; the
    // second finds the one just made, so it needs a Yes. The split codes "0", "0", "1" become 001,
    // then "0", "0", "2" become 002.
    for (const auto& [file, answers, room] :
         {std::tuple{names, std::vector<int>{}, QStringLiteral("C|00|000|001|事務室")},
          std::tuple{names2, std::vector<int>{platform::mb::Yes}, QStringLiteral("C|00|000|002|会議室")}}) {
        messages_->clear();
        messages_->answerText(file);
        for (int a : answers)
            messages_->answer(a);
        answerNames({QStringLiteral("旧名称")});
        in->trigger();
        // answerNames starts the count again at 0, so each round must show exactly one name
        // dialog.
        EXPECT_EQ(opens_, 1);
        EXPECT_EQ(captions_.value(captions_.size() - 1).section(u'|', 0, 0), QStringLiteral("名称ﾏｽﾀｰ変換"));
        EXPECT_TRUE(boxes().endsWith(QStringLiteral("変換処理が終了しました。"))) << boxes().toStdString();
        // Ties the two facts together: the overwrite question must appear in the round with an
        // answer and must not in the one without.
        EXPECT_EQ(answers.empty(), !boxes().contains(nameDb + QStringLiteral("は既に存在します。上書きしますか？")));
        // Opened within the round and closed at its end, so no connection of the test is on the
        // master when the next round replaces it.
        auto c = s_.openDatabase(nameDb);
        EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称 FROM 部屋名称")), QStringList{room});
        // These three rows are not in either file; the import adds them. Three rows after the
        // second round as well show that they are not added twice.
        EXPECT_EQ(rowsOf(*c, QStringLiteral("SELECT 分類3, 分類名称 FROM 内外名称 ORDER BY 分類3")),
                  (QStringList{QStringLiteral("001|外部"), QStringLiteral("002|内部"), QStringLiteral("003|雑")}));
        EXPECT_TRUE(lockRows().isEmpty());
    }

    // A finish-list file: items numbered by part and finish code ("000" read
    // as blanks), the head line ruled, the symbol A turned into its cost-item
    // code and Q (unknown) kept, a transfer letter taking the place of the
    // cost item, names from the name master or kept, the detail code in
    // every column.
    auto symbols = newNamedDatabase(QString::fromUtf16(schema::kCostItemSymbols));
    schema::createDatabase(*symbols, schema::systemDatabase(schema::kCostItemSymbols)->def);
    // Makes the symbol A known as cost item 10, which appears in the list as "010". Q has no row,
    // so it stays as "00Q".
    symbols->execute(QStringLiteral("INSERT INTO 科目記号 (科目記号, 科目ｺｰﾄﾞ) VALUES ('A', '10')"));
    // Matches the line with symbol A and material "1": cost item 010 and material 001. Its name
    // from the file, 床, is therefore replaced by this one, while the other lines find no entry and
    // keep theirs.
    s_.openDatabase(nameMaster_)->execute(
        QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('E', '00', '010', '001', 'ﾌﾛｰﾘﾝｸﾞ')"));
    std::vector<jet::Column> listColumns;
    // The values of the rows below are given in the order of these columns, with the line number
    // added last as a number.
    for (const char16_t* c : {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"仕上名称ｺｰﾄﾞ科目", u"仕上名称ｺｰﾄﾞ材料", u"振替科目", u"細目ｺｰﾄﾞ", u"仕上名称",
                              u"規格名称ｺｰﾄﾞ分類", u"規格名称ｺｰﾄﾞ規格", u"規格名称", u"単位ｺｰﾄﾞ"})
        listColumns.push_back({QString::fromUtf16(c), jet::Text, 40});
    listColumns.push_back({QStringLiteral("連番"), jet::Long});
    const QString list = folder + QStringLiteral("/仕上.RU2");
    jet::WriteFile(list, {{QStringLiteral("仕上ﾘｽﾄF下位"), listColumns,
                           {{"001", "001", "Q", "1", "", "", QStringLiteral("外壁"), "", "", "", "2", 1},
                            {"000", "001", "010", "2", "B", "", QStringLiteral("巾木"), "", "3", QStringLiteral("H60"), "3", 2},
                            {"000", "001", "A", "1", "", "12", QStringLiteral("床"), "", "", "", "2", 1}}}});
    messages_->clear();
    messages_->answerText(list);
    answerNames({QStringLiteral("旧仕上")});
    in->trigger();
    EXPECT_EQ(captions_.value(captions_.size() - 1).section(u'|', 0, 0), QStringLiteral("ﾘｽﾄﾌｧｲﾙ変換"));
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("変換処理が終了しました。"))) << boxes().toStdString();
    // The file is made under the name given in the dialog with the prefix "Q80_" in front.
    auto lib = s_.openDatabase(QStringLiteral("Q80_旧仕上"));
    const QStringList listRows = rowsOf(*lib, QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 罫線指示, "
                                          "仕上名称ｺｰﾄﾞ科目, 振替科目, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称, 単位, 細目内１, 細目無９, "
                                          "細目雑５枝番 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"));
    // Blank parts sort before 001, so the two "000" lines become item 1 and the file's first line
    // becomes item 2. Within item 1 the line number decides: 床 (1) is branch 1 with the rule, 巾木
    // (2) is branch 2 without it and without the finish code. The key runs on over the items, 1 to
    // 3.
    EXPECT_EQ(listRows,
              (QStringList{QStringLiteral("1|1|1|   |   |001|1|010|   |ﾌﾛｰﾘﾝｸﾞ|   ||2|   12|   12|1"),
                           QStringLiteral("2|1|2|   |   |   |0|00B|020|巾木|00B|H60|3|     |     |1"),
                           QStringLiteral("3|2|1|001|001|001|1|00Q|   |外壁|   ||2|     |     |1")}))
        << listRows.join(u'\n').toStdString();
    EXPECT_TRUE(lockRows().isEmpty());

    // Ver．1ﾏｽﾀｰ変換入力: a Ver.1 structure master replaces the live one; a
    // cost-item settings file, which version 1 does not have, is refused.
    QAction* in1 = m->item(QStringLiteral("dg_tev1Mst_inp"));
    ASSERT_TRUE(in1->isVisible());
    auto structures = newNamedDatabase(QString::fromUtf16(schema::kStructureMaster));
    schema::createDatabase(*structures, schema::systemDatabase(schema::kStructureMaster)->def);
    const QString v1 = tempPath() + QStringLiteral("/構造.QDB");
    // The code is a number in the old file, and the master shows it as plain 1 and 2.
    jet::WriteFile(v1, {{QStringLiteral("構造ﾏｽﾀｰ"), {{QStringLiteral("構造ｺｰﾄﾞ"), jet::Int}, {QStringLiteral("構造名称"), jet::Text, 40}},
                         {{1, QStringLiteral("RC造")}, {2, QStringLiteral("S造")}}}});
    const QString v1Costs = tempPath() + QStringLiteral("/科目.QDB");
    jet::WriteFile(v1Costs, {{QStringLiteral("科目設定"), {{QStringLiteral("建具本体"), jet::Text, 3}}, {{"077"}}}});
    messages_->clear();
    // Refused from the content before any overwrite question, so no answer is scripted for it.
    messages_->answerText(v1Costs);
    in1->trigger();
    EXPECT_EQ(messages_->calls().back().text, projects::NotV2MasterText(1)) << boxes().toStdString();
    messages_->clear();
    messages_->answerText(v1);
    messages_->answer(platform::mb::Yes);
    in1->trigger();
    EXPECT_TRUE(boxes().endsWith(QStringLiteral("変換処理が終了しました。"))) << boxes().toStdString();
    EXPECT_EQ(rowsOf(*structures, QStringLiteral("SELECT 構造ｺｰﾄﾞ, 構造名称 FROM 構造ﾏｽﾀｰ ORDER BY 構造ｺｰﾄﾞ")),
              (QStringList{QStringLiteral("1|RC造"), QStringLiteral("2|S造")}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// The project's finish list replaced by the reference lines of a Ver.2 Jet
// file: the old list and spec lines gone, items numbered by part and finish
// code, codes and display names as they stand, detail columns blank with
// branch 0, line counts 0; a file without the table empties both.
TEST_P(V2OutputTest, TheReferenceListReplacesTheProjectsFinishList)
{
    namespace jet = testsupport::jet3;
    std::vector<jet::Column> columns;
    for (const char16_t* c : {u"部位ｺｰﾄﾞ", u"仕上ｺｰﾄﾞ", u"仕上名称ｺｰﾄﾞ科目", u"振替科目", u"表示用仕上名称", u"規格名称ｺｰﾄﾞ分類",
                              u"表示用規格名称", u"単位ｺｰﾄﾞ"})
        columns.push_back({QString::fromUtf16(c), jet::Text, 40});
    columns.push_back({QStringLiteral("連番"), jet::Long});
    const QString file = tempPath() + QStringLiteral("/参照.QD2");
    jet::WriteFile(file, {{QStringLiteral("仕上ﾘｽﾄF下位参照用"), columns,
                           {{"010", "005", "A", "B", QStringLiteral("床"), "X", QStringLiteral("長尺"), "2", 1},
                            {"010", "005", "01", "", QStringLiteral("巾木"), "", "", "3", 2},
                            {"000", "001", "02", "", QStringLiteral("壁"), "", "", "2", 1}}}});
    const QString copy = tempPath() + QStringLiteral("/WK参照.QD2");
    // Reads from a copy under another name, so the given file is not the one held open.
    auto source = mdlConvert::OpenV2WorkCopy(file, copy);
    // Leftovers of an old list, one in each table. Neither may survive: the key 99 must be missing
    // from the rows below and the spec table must be empty.
    project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 区分) VALUES (99, 'B1')"));
    project_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番) VALUES ('001', '001', 1)"));
    Frm_Ver2_T::V2Trans_SiageListFile(*source, *project_);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB2")).toInt(), 0);
    const QStringList rows = rowsOf(*project_, QStringLiteral("SELECT キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 罫線指示, "
                                                              "仕上名称ｺｰﾄﾞ科目, 振替科目, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称, "
                                                              "細目内１, 細目無９枝番, 改行数 FROM O_仕上ﾘｽﾄB1 ORDER BY キー１"));
    // The "000" part is read as blanks and comes first, as item 1. The two lines of 010 and 005
    // follow as item 2, branches 1 and 2; the second keeps the part code but has a blank finish
    // code and no rule. The letters A and B stay as they are, with no look-up of symbols.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1|1|1|   |001|1|02||壁|||     |0|0"),
                                 QStringLiteral("2|2|1|010|005|1|A|B|床|X|長尺|     |0|0"),
                                 QStringLiteral("3|2|2|010|   |0|01||巾木|||     |0|0")}))
        << rows.join(u'\n').toStdString();
    source->close();

    const QString other = tempPath() + QStringLiteral("/無し.QD2");
    jet::WriteFile(other, {{QStringLiteral("他"), {{QStringLiteral("a"), jet::Text, 3}}, {{"1"}}}});
    auto none = mdlConvert::OpenV2WorkCopy(other, tempPath() + QStringLiteral("/WK無し.QD2"));
    // The old lines are removed before the source table is read, and the error does not bring them
    // back. A caller who wants to keep the old list on failure has to see to that around this
    // call.
    EXPECT_THROW(Frm_Ver2_T::V2Trans_SiageListFile(*none, *project_), platform::Error);
    EXPECT_EQ(project_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1")).toInt(), 0);
    none->close();

    // The upper table's split-code text: a part code 1 as the fields blank,
    // blank, 1; the name in ten; both codes together at the end.
    const QString upper = tempPath() + QStringLiteral("/上位.QD2");
    // In the first row the finish code "12" is right-aligned to " 12" and split into blank, 1 and
    // 2, and the codes at the end read "  1 12". 床 is filled up to ten characters, while the name
    // of the second row is exactly ten long.
    jet::WriteFile(upper, {{QStringLiteral("仕上ｺｰﾄﾞF上位"),
                            {{QStringLiteral("部位ｺｰﾄﾞ1"), jet::Text, 1}, {QStringLiteral("部位ｺｰﾄﾞ2"), jet::Text, 1},
                             {QStringLiteral("部位ｺｰﾄﾞ3"), jet::Text, 1}, {QStringLiteral("仕上ｺｰﾄﾞ"), jet::Text, 3},
                             {QStringLiteral("部位名称"), jet::Text, 20}},
                            {{"", "", "1", "12", QStringLiteral("床")}, {"0", "1", "0", "005", QStringLiteral("内壁の仕上げ全部です")}}}});
    auto up = mdlConvert::OpenV2WorkCopy(upper, tempPath() + QStringLiteral("/WK上位.QD2"));
    // Returns the number of lines written.
    EXPECT_EQ(Frm_Ver2_T::V2SList_UpperText(*up, tempPath()), 2);
    up->close();
    QFile text(tempPath() + QStringLiteral("/wk仕上上位.txt"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(platform::cp932::decode(text.readAll()),
              QStringLiteral(" \t \t1\t \t1\t2\t床         \t  1 12\r\n0\t1\t0\t0\t0\t5\t内壁の仕上げ全部です\t010005\r\n"));
    // Expected after this one call: the lower table's text file is there even though no lower text
    // was asked for.
    EXPECT_TRUE(QFileInfo::exists(tempPath() + QStringLiteral("/wk仕上下位.txt")));
}

// The version-2 master import: the name tables, unit, use and finish-list
// masters the state uses replaced by Jet files of version 2 with their split
// codes joined (as they stand; in the finish-list file each part trimmed);
// a structure file without its table fails its step alone, told with the
// file, and leaves that master as it was.
TEST_P(V2OutputTest, TheMasterImportJoinsSplitCodesStepByStep)
{
    namespace jet = testsupport::jet3;
    using modDBCommon::Shared;
    // Gives a connection to the database the settings name for a kind of master. The fixture's own
    // name master exists already and is just opened; any other is created first with the tables of
    // its family.
    auto master = [&](Shared which, const char16_t* family) {
        const QString name = modDBCommon::databaseOf(s_, which);
        if (name == nameMaster_)
            return s_.openDatabase(name);
        auto c = newNamedDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(family, name));
        return c;
    };
    auto names = master(Shared::MeishoMst, schema::kNameMasterTemplate);
    auto units = master(Shared::TaniMst, schema::kUnitMaster);
    auto uses = master(Shared::YotoMst, schema::kUseMaster);
    auto structures = master(Shared::KozoMst, schema::kStructureMaster);
    auto list = master(Shared::SiageList, schema::kFinishListFileTemplate);
    // One old row that must survive, because the structure step fails, and below it one that must
    // go, because the name step succeeds.
    structures->execute(QStringLiteral("INSERT INTO 構造ﾏｽﾀｰ (構造ｺｰﾄﾞ, 構造名称) VALUES (1, 'RC造')"));
    names->execute(QStringLiteral("INSERT INTO 部屋名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('C', '00', '000', '009', '旧')"));

    const QString folder = tempPath() + QStringLiteral("/v2mst");
    QDir().mkpath(folder);
    auto text = [](const char16_t* n, int size) { return jet::Column{QString::fromUtf16(n), jet::Text, size}; };
    const QString nameFile = folder + QStringLiteral("/名称.RU2");
    // Each table splits a different code: the room names the third one into 0, 0, 1 and the
    // cost-item names the second into 0, 1, 5. The import has to join the right columns for each
    // table, giving 001 and 015.
    jet::WriteFile(nameFile, {{QStringLiteral("部屋名称"),
                               {text(u"ｺｰﾄﾞ分類", 1), text(u"分類1", 2), text(u"分類2", 3), text(u"分類31", 1), text(u"分類32", 1),
                                text(u"分類33", 1), text(u"分類名称", 24)},
                               {{"C", "00", "000", "0", "0", "1", QStringLiteral("事務室")}}},
                              {QStringLiteral("科目名称"),
                               {text(u"ｺｰﾄﾞ分類", 1), text(u"分類1", 2), text(u"分類21", 1), text(u"分類22", 1), text(u"分類23", 1),
                                text(u"分類3", 3), text(u"分類名称", 24)},
                               {{"B", "01", "0", "1", "5", "000", QStringLiteral("内装")}}}});
    const QString unitFile = folder + QStringLiteral("/単位.RU2");
    jet::WriteFile(unitFile, {{QStringLiteral("単位ﾏｽﾀｰ"), {text(u"単位ｺｰﾄﾞ", 1), text(u"単位名称", 4)}, {{"1", "m"}, {"2", "m2"}}}});
    const QString useFile = folder + QStringLiteral("/用途.RU2");
    jet::WriteFile(useFile, {{QStringLiteral("用途ﾏｽﾀｰ"), {text(u"用途ｺｰﾄﾞ1", 1), text(u"用途ｺｰﾄﾞ2", 1), text(u"用途名称", 40)},
                              {{"0", "5", QStringLiteral("事務所")}}}});
    const QString structureFile = folder + QStringLiteral("/構造.RU2");
    // The file opens, but its table has another name than the one the structure step reads.
    jet::WriteFile(structureFile, {{QStringLiteral("構造X"), {text(u"構造名称", 40)}, {{QStringLiteral("S造")}}}});
    const QString listFile = folder + QStringLiteral("/仕上.RU2");
    std::vector<jet::Column> lower;
    for (const char16_t* c : {u"部位ｺｰﾄﾞ1", u"部位ｺｰﾄﾞ2", u"部位ｺｰﾄﾞ3", u"仕上ｺｰﾄﾞ1", u"仕上ｺｰﾄﾞ2", u"仕上ｺｰﾄﾞ3", u"集計ｺｰﾄﾞ1",
                              u"集計ｺｰﾄﾞ2"})
        lower.push_back(text(c, 1));
    lower.push_back(text(u"仕上名称", 40));
    // The parts are joined after trimming: " ", "0", "1" gives 01, and " ", "1" gives 1, while
    // "0", "0", "1" keeps its zeros as 001.
    jet::WriteFile(listFile, {{QStringLiteral("仕上ｺｰﾄﾞF上位"),
                               {text(u"部位ｺｰﾄﾞ1", 1), text(u"部位ｺｰﾄﾞ2", 1), text(u"部位ｺｰﾄﾞ3", 1), text(u"仕上ｺｰﾄﾞ1", 1),
                                text(u"仕上ｺｰﾄﾞ2", 1), text(u"仕上ｺｰﾄﾞ3", 1), text(u"部位名称", 40)},
                               {{" ", "0", "1", "0", "0", "2", QStringLiteral("床")}}},
                              {QStringLiteral("仕上ﾘｽﾄF下位"), lower, {{"0", "0", "1", "0", "0", "2", " ", "1", QStringLiteral("フローリング")}}}});

    const exchange::V2MstImportReport r =
        exchange::V2Mst_Import(s_, {nameFile, structureFile, unitFile, useFile, listFile});
    // The four masters that were replaced, in the order of the steps. The unit, use and
    // finish-list steps show up here even though the structure step failed.
    EXPECT_EQ(r.done, (QStringList{modDBCommon::databaseOf(s_, Shared::MeishoMst), modDBCommon::databaseOf(s_, Shared::TaniMst),
                                   modDBCommon::databaseOf(s_, Shared::YotoMst), modDBCommon::databaseOf(s_, Shared::SiageList)}));
    ASSERT_EQ(r.failures.size(), 1) << r.failures.join(u'\n').toStdString();
    EXPECT_TRUE(r.failures[0].startsWith(QStringLiteral("｢構造.RU2｣を "))) << r.failures[0].toStdString();
    EXPECT_TRUE(r.failures[0].contains(QStringLiteral("構造ﾏｽﾀｰ"))) << r.failures[0].toStdString();

    EXPECT_EQ(rowsOf(*names, QStringLiteral("SELECT 分類3, 分類名称 FROM 部屋名称")), QStringList{QStringLiteral("001|事務室")});
    EXPECT_EQ(rowsOf(*names, QStringLiteral("SELECT 分類1, 分類2, 分類名称 FROM 科目名称")), QStringList{QStringLiteral("01|015|内装")});
    EXPECT_EQ(rowsOf(*units, QStringLiteral("SELECT 単位ｺｰﾄﾞ, 単位名称 FROM 単位ﾏｽﾀｰ ORDER BY 単位ｺｰﾄﾞ")),
              (QStringList{QStringLiteral("1|m"), QStringLiteral("2|m2")}));
    EXPECT_EQ(rowsOf(*uses, QStringLiteral("SELECT 用途ｺｰﾄﾞ, 用途名称 FROM 用途ﾏｽﾀｰ")), QStringList{QStringLiteral("5|事務所")});
    EXPECT_EQ(rowsOf(*structures, QStringLiteral("SELECT 構造ｺｰﾄﾞ, 構造名称 FROM 構造ﾏｽﾀｰ")), QStringList{QStringLiteral("1|RC造")});
    EXPECT_EQ(rowsOf(*list, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 部位名称 FROM 仕上ｺｰﾄﾞF上位")), QStringList{QStringLiteral("01|002|床")});
    EXPECT_EQ(rowsOf(*list, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 仕上名称 FROM 仕上ﾘｽﾄF下位")),
              QStringList{QStringLiteral("001|002|1|フローリング")});
}

// The finish-list master in the split-code form: the lower table's text of
// one finish in both modes (codes right-aligned, a character a field; the
// names whole or ten characters; a part and finish of blanks: an empty
// file), and the split-code file, which the master import reads back to the
// same codes.
TEST_P(V2OutputTest, TheLowerTextAndTheSplitCodeFileOfTheFinishList)
{
    using modDBCommon::Shared;
    const QString listName = modDBCommon::databaseOf(s_, Shared::SiageList);
    auto list = newNamedDatabase(listName);
    schema::createDatabase(*list, schema::databaseLike(schema::kFinishListFileTemplate, listName));
    // The codes are stored unpadded on purpose of the checks below, which expect them
    // right-aligned to three characters; the second name is Null and must come out as blanks.
    list->execute(QStringLiteral("INSERT INTO 仕上ｺｰﾄﾞF上位 (部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 部位名称) VALUES ('1', '2', '床'), ('010', '001', NULL)"));
    // Thirteen values per line: part, finish, line number, cost item, material, detail, summary,
    // name, spec code, spec name, unit code, unit name and factor. The transfer item, spec class
    // and quantity are fixed as empty and the documents mark as Null.
    const QString insert = QStringLiteral(
        "INSERT INTO 仕上ﾘｽﾄF下位 (部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 連番, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 細目ｺｰﾄﾞ, 資料有無, 集計ｺｰﾄﾞ, "
        "仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位ｺｰﾄﾞ, 単位名称, 変換係数, 内訳数量) "
        "VALUES (?, ?, ?, ?, ?, '', ?, NULL, ?, ?, '', ?, ?, ?, ?, ?, '')");
    list->execute(insert, {QStringLiteral("1"), QStringLiteral("2"), 2, QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("12"),
                           QStringLiteral("1"), QStringLiteral("長尺塩ビシート張り仕上げ"), QStringLiteral("2"), QString(),
                           QStringLiteral("2"), QStringLiteral("m2"), QStringLiteral("1.5")});
    list->execute(insert, {QStringLiteral("1"), QStringLiteral("2"), 1, QStringLiteral("10"), QString(), QString(), QString(),
                           QStringLiteral("ﾓﾙﾀﾙ"), QString(), QString(), QString(), QString(), QString()});
    list->execute(insert, {QStringLiteral("010"), QStringLiteral("001"), 1, QStringLiteral("020"), QStringLiteral("001"), QString(),
                           QString(), QStringLiteral("巾木"), QString(), QString(), QString(), QString(), QString()});

    const QString folder = tempPath() + QStringLiteral("/split");
    QDir().mkpath(folder);
    auto lowerText = [&] {
        QFile f(folder + QStringLiteral("/wk仕上下位.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return platform::cp932::decode(f.readAll());
    };
    // Fields: name cost item, material, transfer (3 each), detail 4,
    // documents 1, summary 2, name, spec class and code (3 each), spec
    // name, unit 1, factor 6, quantity 5; each tab-ended.
    auto chars = [](const QString& t) {
        // Cuts a text into fields of one character, the form in which codes and numbers stand in
        // the file.
        QStringList out;
        for (const QChar c : t)
            out << QString(c);
        return out;
    };
    const QString blank10(10, u' ');
    // " 10" and 13 blanks make the 16 code characters before the name (3+3+3+4+1+2); 6 more for
    // the spec codes follow it, and 11 for the factor and the quantity (6+5) end the list.
    const QStringList mortar = chars(QStringLiteral(" 10") + QString(13, u' ')) + QStringList{QStringLiteral("ﾓﾙﾀﾙ")} +
                               chars(QString(6, u' ')) + QStringList{blank10, QStringLiteral(" ")} + chars(QString(11, u' '));
    const QStringList sheet = chars(QStringLiteral(" 10  5   ") + QStringLiteral("  12") + QStringLiteral(" ") + QStringLiteral(" 1")) +
                              QStringList{QStringLiteral("長尺塩ビシート張り仕上げ")} + chars(QStringLiteral("     2")) +
                              QStringList{blank10, QStringLiteral("2")} + chars(QStringLiteral("   1.5") + QString(5, u' '));
    // The part is given padded and the finish not, and in the next call the other way round. Both
    // find the same two lines, so padding in the arguments does not matter.
    EXPECT_EQ(Frm_Ver2_T::V2SList_LowerText(*list, Frm_Ver2_T::LowerTextNames::NameFields, folder,
                                            QStringLiteral("  1"), QStringLiteral("2")),
              2);
    // In this mode the unit name follows the last tab: four blanks where the master has none, and
    // "m2" without filling where it has one.
    EXPECT_EQ(lowerText(), mortar.join(u'\t') + QStringLiteral("\t    \r\n") + sheet.join(u'\t') + QStringLiteral("\tm2\r\n"));
    EXPECT_EQ(Frm_Ver2_T::V2SList_LowerText(*list, Frm_Ver2_T::LowerTextNames::CharFields, folder, QStringLiteral("1"),
                                            QStringLiteral("  2")),
              2);
    const QStringList lines = lowerText().split(QStringLiteral("\r\n"));
    // Two lines and the empty rest after the last line end.
    ASSERT_EQ(lines.size(), 3);
    const QStringList fields = lines[1].split(u'\t');
    // 16 code fields, ten of the name, six codes, ten of the spec name
    // (blank: ten blanks), the unit, 11 number fields, the last tab.
    ASSERT_EQ(fields.size(), 16 + 10 + 6 + 10 + 1 + 11 + 1);
    // The name has twelve characters; the first ten get a field each and the last two are cut off.
    EXPECT_EQ(fields.mid(16, 10).join(QString()), QStringLiteral("長尺塩ビシート張り仕"));
    EXPECT_EQ(fields.mid(32, 10), QStringList(10, QStringLiteral(" ")));
    EXPECT_EQ(fields.last(), QString());
    // A short name is followed by empty fields, not blanks: ﾓﾙﾀﾙ takes four and leaves six empty.
    // An empty spec name, in contrast, gives ten fields with a blank each.
    EXPECT_EQ(lines[0].split(u'\t').mid(16, 10), (QStringList{QStringLiteral("ﾓ"), QStringLiteral("ﾙ"), QStringLiteral("ﾀ"),
                                                              QStringLiteral("ﾙ"), QString(), QString(), QString(), QString(),
                                                              QString(), QString()}));
    // No line is written, but the file still is, so the text of the call before does not remain to
    // be read by mistake.
    EXPECT_EQ(Frm_Ver2_T::V2SList_LowerText(*list, Frm_Ver2_T::LowerTextNames::NameFields, folder,
                                            QStringLiteral("   "), QString()),
              0);
    EXPECT_EQ(lowerText(), QString());

    // The split-code file, read back by the master import (the codes in
    // their right-aligned form).
    const QString file = Frm_Ver2_T::V2SList_ByteFile(*list, QStringLiteral("C:/tev2/mst/仕上L.RU2"), folder);
    // Just the last part of the given path is used: "BT" goes in front of the file name, and the
    // result is put into the folder passed last.
    EXPECT_EQ(file, folder + QStringLiteral("/BT仕上L.RU2"));
    {
        auto split = platform::db::Connection::open(app::JetSettings(file));
        // The whole code is kept beside its single characters, so "1" gives "  1" and the fields
        // blank, blank, 1. Names are right-aligned to ten characters, and the Null one becomes ten
        // blanks.
        EXPECT_EQ(rowsOf(*split, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 部位ｺｰﾄﾞ1, 部位ｺｰﾄﾞ2, 部位ｺｰﾄﾞ3, 仕上ｺｰﾄﾞ3, 部位名称 FROM 仕上ｺｰﾄﾞF上位")),
                  (QStringList{QStringLiteral("  1| | |1|2|         床"), QStringLiteral("010|0|1|0|1|          ")}));
        // The factor takes five characters here, right-aligned: 1.5 becomes blank, blank, 1, the
        // point and 5. The detail code takes four, "  12", so its third character is 1.
        EXPECT_EQ(rowsOf(*split, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目1, 仕上名称ｺｰﾄﾞ科目2, 仕上名称ｺｰﾄﾞ科目3, 細目ｺｰﾄﾞ3, "
                                                "変換係数1, 変換係数2, 変換係数3, 変換係数4, 変換係数5, 規格名称, 単位ｺｰﾄﾞ "
                                                "FROM 仕上ﾘｽﾄF下位 WHERE 仕上名称 = '長尺塩ビシート張り仕上げ'")),
                  QStringList{QStringLiteral("  1| |1|0|1| | |1|.|5|          |2")});
        // the documents mark and the unit name are not written
        EXPECT_EQ(split->scalar(QStringLiteral("SELECT COUNT(*) FROM 仕上ﾘｽﾄF下位 WHERE 資料有無 IS NULL AND 単位名称 IS NULL")).toInt(), 3);
        // Closed before the import below opens the same file.
        split->close();
    }
    // Both tables are emptied first, so the rows compared below can come from the file alone.
    list->execute(QStringLiteral("DELETE FROM 仕上ﾘｽﾄF下位"));
    list->execute(QStringLiteral("DELETE FROM 仕上ｺｰﾄﾞF上位"));
    EXPECT_EQ(exchange::V2Mst_SiageList(s_, file), QString());
    EXPECT_EQ(rowsOf(*list, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ FROM 仕上ｺｰﾄﾞF上位 ORDER BY 部位ｺｰﾄﾞ")),
              (QStringList{QStringLiteral("  1|  2"), QStringLiteral("010|001")}));
    // The part code comes back with its padding, while the cost item, joined again from its
    // characters, is 10 without any. The name is trimmed in the query so that padding does not
    // matter.
    EXPECT_EQ(rowsOf(*list, QStringLiteral("SELECT 部位ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 細目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 変換係数, rtrim(仕上名称) FROM 仕上ﾘｽﾄF下位 "
                                           "WHERE 仕上名称ｺｰﾄﾞ材料 = '5'")),
              QStringList{QStringLiteral("  1|10|12|1|1.5|長尺塩ビシート張り仕上げ")});
    // A master without its tables: refused, no file left.
    auto empty = newNamedDatabase(QStringLiteral("Q80_空"));
    // A database without tables fails while the split-code file is being made, and the check below
    // makes sure that nothing stays under the target name.
    EXPECT_THROW(Frm_Ver2_T::V2SList_ByteFile(*empty, QStringLiteral("空.RU2"), folder), platform::Error);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/BT空.RU2")));
}

TEV_DB_TEST_SUITE(V2OutputTest);

} // namespace v2_output_test
