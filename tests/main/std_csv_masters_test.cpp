// The master exchange archives of the project manager's outside-data menu:
// a name master written as Q80_<name>.Q41 and read back, renamed to the
// input naming, into a new master of MEI through ﾏｽﾀｰ圧縮ﾌｧｲﾙ読込; the other
// masters written in the order of their boxes and reloaded into their
// databases in one transaction; broken archives, a missing check file and a
// failing load creating or changing nothing; the data-file archives (.301)
// of this system's own files only. Both backends.
#include "projects/new_project_fixture.h"

#include "app/schema/databases.h"
#include "exchange/master_archive.h"
#include "exchange/ui/master_screens.h"
#include "main/program.h"
#include "platform/db/attach.h"
#include "platform/lha/archive.h"
#include "platform/paths.h"
#include "projects/master_files.h"
#include "projects/project_files.h"
#include "projects/ui/s_menu.h"

#include <QAction>
#include <functional>
#include <QApplication>
#include <QTimer>
#include <QDir>

namespace std_csv_masters_test {
namespace {

using platform::Value;
using platform::db::Connection;
namespace mb = platform::mb;
using exchange::MasterArchiveKind;

// Fixture for the archive round trips. The base fixture supplies the databases and the scripted
// messages_, which both feeds answers to prompts and records the boxes shown. Answers therefore
// have to be queued before the click or call that asks for them, and messages_ is cleared between
// runs because the box texts are compared as one string.
class StdCsvMastersTest : public filestest::NewProject {
protected:
    void SetUp() override
    {
        NewProject::SetUp();
        // A skip or fatal failure in the base SetUp returns control here instead of ending this
        // function, so the rest must not run on a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        outFolder_ = tempPath() + QStringLiteral("/mst_out");
        QDir().mkpath(outFolder_);
        // Drops whatever the base set-up recorded, so the first mstBoxes() of a test starts empty.
        messages_->clear();
    }
    // Joins the texts of the message boxes in the order shown, leaving out other kinds of call
    // such as the folder prompt. Two boxes give "a | b", so n boxes have n-1 separators; the
    // broken-archive test counts separators for this reason.
    QString mstBoxes() const
    {
        QStringList t;
        for (const auto& c : messages_->calls())
            if (c.kind == platform::ScriptedMessages::Kind::MsgBox)
                t << c.text;
        return t.join(QStringLiteral(" | "));
    }
    QString meiFile(const QString& db) const { return share_ + QStringLiteral("/TEV8SVQZ/QZ/MEI/") + db + QStringLiteral(".MDF"); }
    QString listFile(const QString& db) const { return share_ + QStringLiteral("/TEV8SVQZ/QZ/LIST/") + db + QStringLiteral(".MDF"); }
    // Names whatever an import left in the three share folders besides database files. Hidden
    // entries and subfolders count too, and the suffix test is case-sensitive, so a file ending in
    // ".mdf" in lower case would be reported as a leftover.
    QStringList leftovers() const
    {
        QStringList out;
        for (const char* f : {"MEI", "LIST", "TEMP"})
            for (const QString& e : QDir(share_ + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f))
                                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                if (!e.endsWith(QLatin1String(".MDF")))
                    out << e;
        return out;
    }
    // Reads `archive` through the input screen as a user would: folder, 読込, はい.
    void readThroughScreen(const QString& archive)
    {
        exchange::ui::FrmMasterInput w(s_);
        // The folder answer has to wait in messages_ before button 2 is clicked, since that click
        // asks for it and fills the list.
        messages_->answerText(QFileInfo(archive).absolutePath());
        w.CmdBtn_Click(2);
        // Other archives of the test may lie in the same folder, so the row is chosen by file name
        // and not by position.
        for (int r = 0; r < w.SpdMaster->rowCount(); ++r)
            if (w.SpdMaster->item(r, 0)->text() == QFileInfo(archive).fileName())
                w.SpdMaster->setCurrentCell(r, 0);
        messages_->answer(mb::Yes);
        w.CmdBtn_Click(0);
        // Checked after successful and refused reads alike: whatever the outcome, the screen must
        // be usable again and its progress text cleared.
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.LblInfo->text().isEmpty());
    }
    // Gives a written archive the prefix and extension the input side expects, and returns the new
    // full path. A file already under the new name is removed first because QFile::rename does not
    // overwrite.
    QString rename(const QString& from, const QString& to)
    {
        const QString path = outFolder_ + u'/' + to;
        QFile::remove(path);
        EXPECT_TRUE(QFile::rename(outFolder_ + u'/' + from, path)) << from.toStdString();
        return path;
    }
    QString outFolder_;
};

TEST_P(StdCsvMastersTest, ANameMasterGoesOutAndComesBackAsANewMaster)
{
    const QString source = names_->settings().database;
    const QString path = exchange::WriteMasterArchive(*names_, MasterArchiveKind::Names, source, outFolder_);
    EXPECT_EQ(QFileInfo(path).fileName(), source + QStringLiteral(".Q41"));
    std::vector<platform::lha::Entry> entries;
    ASSERT_TRUE(platform::lha::readEntries(path, entries));
    // Fatal on purpose: entries.back() below needs a non-empty list. The check file is expected as
    // the last member, after the tables.
    ASSERT_EQ(entries.size(), 14u) << "13 name tables and the check file";
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_仕上名称マスタ.txt"));

    // The target database takes its name from the archive: Q70_取込名称.Q51 becomes Q80_取込名称, which
    // does not exist yet, so this read creates a master.
    const QString input = rename(QFileInfo(path).fileName(), QStringLiteral("Q70_取込名称.Q51"));
    readThroughScreen(input);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | Q70_取込名称.Q51の取込処理が終了しました。"));
    EXPECT_TRUE(QFileInfo::exists(meiFile(QStringLiteral("Q80_取込名称"))));
    {
        // The block closes this connection before the folders are inspected. The row read here
        // shows that table contents made the trip, not just an empty schema.
        auto made = s_.openDatabase(QStringLiteral("Q80_取込名称"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 分類名称 FROM 種目名称 WHERE 分類1 = '99'")).toText(), QStringLiteral("試験種目"));
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    for (const QString& r : lockRows())
        EXPECT_FALSE(r.endsWith(QStringLiteral(" 69"))) << r.toStdString();

    // The steps the screen shows while a master is read.
    QStringList steps;
    // A copy under a second name is needed because the first archive's target now exists and would
    // be refused as already read.
    QFile::copy(input, outFolder_ + QStringLiteral("/Q70_取込名称二.Q51"));
    messages_->clear();
    EXPECT_TRUE(exchange::ImportMasterArchive(s_, outFolder_ + QStringLiteral("/Q70_取込名称二.Q51"), exchange::MasterFormat::V7,
                                              [&](const QString& t) { steps << t; }));
    ASSERT_GE(steps.size(), 2);
    EXPECT_EQ(steps.front(), QStringLiteral("マスターデータベース作成中．．．"));
    EXPECT_TRUE(steps.contains(QStringLiteral("種目名称 データ登録中．．．"))) << steps.join(u'|').toStdString();
    EXPECT_EQ(steps.back(), QString()) << "the window is given back before the closing message";

    // Listed among the name masters, and written again from there.
    bool listed = false;
    // The list gives names without the Q80_ prefix, so the new master appears as 取込名称;
    // SaveMasterRun below takes that same short form.
    for (const auto& f : projects::Mst_Read_Proc(s_, projects::MasterKind::Mei))
        listed = listed || f.name == QStringLiteral("取込名称");
    EXPECT_TRUE(listed);
    messages_->clear();
    messages_->answer(mb::Yes);
    // A separate folder keeps this output apart from the archives already in outFolder_.
    const QString again = outFolder_ + QStringLiteral("/again");
    QDir().mkpath(again);
    QStringList written;
    EXPECT_TRUE(exchange::SaveMasterRun(s_, MasterArchiveKind::Names, QStringLiteral("取込名称"), again, {},
                                        exchange::MasterFormat::V7, [&](const QString& t) { written << t; }));
    EXPECT_TRUE(written.contains(QStringLiteral("種目名称 情報出力中．．．"))) << written.join(u'|').toStdString();
    EXPECT_EQ(written.back(), QString());
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択されたマスタを圧縮出力しますか | マスタの圧縮出力処理が終了しました。"));
    EXPECT_TRUE(QFileInfo::exists(again + QStringLiteral("/Q80_取込名称.Q41")));

    // A second read: refused, the master unchanged.
    messages_->clear();
    readThroughScreen(input);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | 物件：Q70_取込名称.Q51は既に取り込み済みです。"));
}

// Three archives, each broken in a different way, go through the screen. Each must end in one
// error box and leave no database file, no attached database and no working files behind.
TEST_P(StdCsvMastersTest, BrokenArchivesAndFailingLoadsCreateNothing)
{
    const QString source = names_->settings().database;
    const QString good = exchange::WriteMasterArchive(*names_, MasterArchiveKind::Names, source, outFolder_);
    struct Case {
        QString archive;
        // Left empty where the text comes from a lower layer; the loop then checks the number of
        // boxes but not the wording.
        QString message; // empty: any
    };
    std::vector<Case> cases;
    // Truncated: the LHA layer's message.
    {
        // Keeps the first half of a good archive, so the start of the file is still valid and the
        // damage shows only further in.
        const QString cut = outFolder_ + QStringLiteral("/Q70_切断.Q51");
        QFile in(good), out(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(int(in.size() / 2)));
        cases.push_back({cut, {}});
    }
    // Without a check file; and whole but for a line one value short.
    const QString t = tempPath() + QStringLiteral("/種目名称.txt");
    {
        const QString archive = outFolder_ + QStringLiteral("/Q70_無印.Q51");
        QFile f(t);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Four values, against three in the short-line case below. Here the missing check file is
        // what must stop the read.
        f.write("1\t99\t000\t000\r\n");
        f.close();
        ASSERT_TRUE(platform::lha::addFile(archive, t));
        cases.push_back({archive, QStringLiteral("チェックファイルが存在しません。")});
    }
    {
        // Unpacks a good archive, replaces one table's text and packs everything again. The check
        // file is still included, so the read gets past that test and fails on the short row
        // during the load.
        const QString parts = tempPath() + QStringLiteral("/parts");
        QDir().mkpath(parts);
        ASSERT_TRUE(platform::lha::extractAll(good, parts));
        QFile f(parts + QStringLiteral("/種目名称.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("1\t99\t000\r\n");
        f.close();
        const QString archive = outFolder_ + QStringLiteral("/Q70_短行.Q51");
        for (const QString& e : QDir(parts).entryList(QDir::Files))
            ASSERT_TRUE(platform::lha::addFile(archive, parts + u'/' + e));
        cases.push_back({archive, {}});
    }
    for (const Case& c : cases) {
        messages_->clear();
        readThroughScreen(c.archive);
        const QString target = exchange::masterTargetOfArchive(QFileInfo(c.archive).fileName());
        // One separator means exactly two boxes: the question and one error. A second error, or a
        // closing message after the failure, would raise the count.
        EXPECT_EQ(mstBoxes().count(QStringLiteral(" | ")), 1) << mstBoxes().toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(messages_->calls().back().text, c.message);
        }
        EXPECT_FALSE(QFileInfo::exists(meiFile(target))) << target.toStdString();
        // The missing file alone is not enough: the database must not stay attached under the
        // target name either.
        EXPECT_FALSE(projects::attachedFile(s_, target).has_value());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
    // After the loop messages_ still holds the last case, the short line, so this checks that its
    // error names the table at fault.
    EXPECT_TRUE(messages_->calls().back().text.contains(QStringLiteral("種目名称"))) << mstBoxes().toStdString();
}

TEST_P(StdCsvMastersTest, OtherMastersAreWrittenInOrderAndReloadedInOneTransaction)
{
    // The unit master is missing here: the loop ends at it, after the cost items.
    messages_->answer(mb::Yes);
    // The numbers are box indexes: 3 writes 科目設定 and 5 writes 建具マスター. The return value is the
    // number of masters written, here 2.
    EXPECT_EQ(exchange::SaveOtherMastersRun(s_, {3, 5}, outFolder_), 2);
    EXPECT_EQ(mstBoxes(), QStringLiteral("マスターデータを圧縮出力しますか | マスターデータ圧縮出力処理が終了しました。"));
    EXPECT_TRUE(QFileInfo::exists(outFolder_ + QStringLiteral("/Q80_科目設定.Q41")));
    EXPECT_TRUE(QFileInfo::exists(outFolder_ + QStringLiteral("/Q80_建具マスター.Q41")));
    messages_->clear();
    messages_->answer(mb::Yes);
    // Box 3 is written before box 6 fails to connect, so the result is 1. The closing message
    // still follows the connection error.
    EXPECT_EQ(exchange::SaveOtherMastersRun(s_, {3, 6}, outFolder_), 1);
    EXPECT_TRUE(mstBoxes().contains(QStringLiteral("'に接続できませんでした。\r変換を中止します。 | マスターデータ圧縮出力処理が終了しました。")))
        << mstBoxes().toStdString();
    messages_->clear();
    // Both preconditions are tested before the question is asked: an empty selection and an empty
    // folder each show their own box and return -1, so no はい is queued here.
    EXPECT_EQ(exchange::SaveOtherMastersRun(s_, {}, outFolder_), -1);
    EXPECT_EQ(exchange::SaveOtherMastersRun(s_, {3}, QString()), -1);
    EXPECT_EQ(mstBoxes(), QStringLiteral("出力対象のマスターをチェックしてください。 | 保存先フォルダを指定してください。"));

    // Reloaded: the cost-item settings come back as written.
    const QString input = rename(QStringLiteral("Q80_科目設定.Q41"), QStringLiteral("Q70_科目設定.Q51"));
    costs_->execute(QStringLiteral("DELETE FROM 科目設定"));
    // Replaces the settings with a marker row. Reading 077 afterwards can then only mean that the
    // archive's row was loaded and the marker removed.
    costs_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('999')"));
    messages_->clear();
    readThroughScreen(input);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | Q70_科目設定.Q51の取込処理が終了しました。"));
    EXPECT_EQ(costs_->scalar(QStringLiteral("SELECT 建具本体 FROM 科目設定")).toText(), QStringLiteral("077"));

    // A fault in the file: the table keeps what it held.
    const QString t = tempPath() + QStringLiteral("/科目設定.txt");
    {
        QFile f(t);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Two values do not match the columns of 科目設定, which is the fault the load has to report.
        f.write("1\t2\r\n");
    }
    const QString bad = outFolder_ + QStringLiteral("/Q70_科目設定.Q51");
    // The good archive has this same path. It has to go first, or addFile would work on the
    // existing archive instead of starting a new one.
    QFile::remove(bad);
    ASSERT_TRUE(platform::lha::addFile(bad, t));
    const QString check = tempPath() + QStringLiteral("/Q80_科目設定.txt");
    // Opening for writing creates an empty file, closed again when the temporary ends. Its
    // presence in the archive is enough as a check file: the read goes on to the column-count
    // error.
    QFile(check).open(QIODevice::WriteOnly);
    ASSERT_TRUE(platform::lha::addFile(bad, check));
    messages_->clear();
    readThroughScreen(bad);
    EXPECT_TRUE(messages_->calls().back().text.contains(QStringLiteral("取込対象：科目設定とテキストファイルの項目数が一致しません。")))
        << mstBoxes().toStdString();
    EXPECT_EQ(costs_->scalar(QStringLiteral("SELECT 建具本体 FROM 科目設定")).toText(), QStringLiteral("077"));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_P(StdCsvMastersTest, DataFileArchivesAreThisSystemsOwnFilesOnly)
{
    // A finish-list file of this system as Q60_*.mdf in a ".301" archive.
    const QString mdf = tempPath() + QStringLiteral("/Q60_単価.mdf");
    {
        platform::db::ConnectionSettings cs;
        // The data file is built with SQLite whichever backend the test runs on, so the input is
        // the same kind of file in both runs.
        cs.backend = platform::db::Backend::Sqlite;
        cs.database = QStringLiteral("Q60_単価");
        cs.file = mdf;
        platform::db::createDatabase(cs);
        auto c = Connection::open(cs);
        schema::createDatabase(*c, schema::databaseLike(schema::kFinishListFileTemplate, cs.database));
        // Values chosen to show the conversion on import: ' 123' comes back as '0000000123', '0'
        // as ten spaces, and the flag 5 as 0.
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 合成ﾌﾗｸﾞ) VALUES ('1', 1, ' 123', '0', 5)"));
    }
    // The connection has gone out of scope above; the file is also released before it is packed as
    // an ordinary file.
    platform::db::releaseSqliteFile(mdf);
    const QString archive = outFolder_ + QStringLiteral("/Q70_単価.301");
    ASSERT_TRUE(platform::lha::addFile(archive, mdf));
    readThroughScreen(archive);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | Q70_単価.301の取込処理が終了しました。"));
    // A .301 archive ends up in the LIST folder, while the .201 archives further down are checked
    // against MEI.
    EXPECT_TRUE(QFileInfo::exists(listFile(QStringLiteral("Q80_単価"))));
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_単価"));
        auto rs = made->query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 合成ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1"));
        ASSERT_FALSE(rs->eof());
        EXPECT_EQ(rs->value(0).toText(), QStringLiteral("0000000123"));
        EXPECT_EQ(rs->value(1).toText(), QString(10, u' '));
        EXPECT_EQ(rs->value(2).toInt(), 0);
    }

    // The same archive cut into two volumes is joined first.
    {
        QFile in(archive);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        const int cut = int(bytes.size() / 2);
        // left(cut) and mid(cut) share no byte and lose none: 1001 bytes would give 500 and 501.
        // Only the .301 part is picked on the screen, so the reader has to find the .302 beside
        // it.
        for (const auto& [ext, part] : {std::pair{".301", bytes.left(cut)}, std::pair{".302", bytes.mid(cut)}}) {
            QFile out(outFolder_ + QStringLiteral("/Q70_分割") + QLatin1String(ext));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(part);
        }
    }
    messages_->clear();
    readThroughScreen(outFolder_ + QStringLiteral("/Q70_分割.301"));
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | Q70_分割.301の取込処理が終了しました。"));
    EXPECT_TRUE(QFileInfo::exists(listFile(QStringLiteral("Q80_分割"))));

    // Another program's file, and a stray member: refused, nothing made.
    const QString foreign = tempPath() + QStringLiteral("/Q60_他社.mdf");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A block of equal bytes under a plausible member name: the name passes, so the refusal
        // must come from the content.
        f.write(QByteArray(4096, '\x01'));
    }
    const QString other = outFolder_ + QStringLiteral("/Q70_他社.201");
    ASSERT_TRUE(platform::lha::addFile(other, foreign));
    const QString stray = outFolder_ + QStringLiteral("/Q70_混在.201");
    // Holds the same foreign file plus a text file. The expected message is about the members and
    // not the foreign content, so the member list has to be judged before any file is examined.
    ASSERT_TRUE(platform::lha::addFile(stray, foreign));
    const QString note = tempPath() + QStringLiteral("/readme.txt");
    QFile(note).open(QIODevice::WriteOnly);
    ASSERT_TRUE(platform::lha::addFile(stray, note));
    for (const auto& [path, message] : {std::pair{other, QStringLiteral("Q60_他社.mdf は仕上名称マスタのデータファイルではありません。")},
                                        std::pair{stray, QStringLiteral("LDFもしくはMDFファイルが存在しません。")}}) {
        messages_->clear();
        readThroughScreen(path);
        EXPECT_EQ(messages_->calls().back().text, message);
        EXPECT_FALSE(QFileInfo::exists(meiFile(exchange::masterTargetOfArchive(QFileInfo(path).fileName()))));
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_P(StdCsvMastersTest, TheVer6LayoutOfANameMasterGoesOutAndComesBack)
{
    const QString source = names_->settings().database;
    const QString path = exchange::WriteMasterArchive(*names_, MasterArchiveKind::Names, source, outFolder_, exchange::MasterFormat::V6);
    // mid(4) drops the Q80_ prefix, so Q80_X goes out as Q70_X.Q31 in this format; the check
    // file's name changes to Q70_ as well.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Q70_") + source.mid(4) + QStringLiteral(".Q31"));
    std::vector<platform::lha::Entry> entries;
    ASSERT_TRUE(platform::lha::readEntries(path, entries));
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q70_仕上名称マスタ.txt"));
    const QString input = rename(QFileInfo(path).fileName(), QStringLiteral("Q60_六名称.Q41"));
    // The same name is refused under the default format and accepted under V6, so the format has
    // to be passed wherever archives are listed or read.
    EXPECT_FALSE(exchange::isMasterInputArchive(QStringLiteral("Q60_六名称.Q41")));
    EXPECT_TRUE(exchange::isMasterInputArchive(QStringLiteral("Q60_六名称.Q41"), exchange::MasterFormat::V6));

    // Built here because readThroughScreen uses the default format. The rename left a single
    // archive in the folder, hence the one row, and it is read without selecting a cell first.
    exchange::ui::FrmMasterInput w(s_, exchange::MasterFormat::V6);
    messages_->answerText(outFolder_);
    w.CmdBtn_Click(2);
    ASSERT_EQ(w.SpdMaster->rowCount(), 1);
    messages_->answer(mb::Yes);
    w.CmdBtn_Click(0);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択したマスターを読み込みますか | Q60_六名称.Q41の取込処理が終了しました。"));
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_六名称"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 分類名称 FROM 種目名称 WHERE 分類1 = '99'")).toText(), QStringLiteral("試験種目"));
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_P(StdCsvMastersTest, TheVer5LayoutOfTheMastersGoesOutAndComesBackThroughTheManager)
{
    wiring::Program program(s_);
    s_menu* m = program.makeManager();
    const QString source = names_->settings().database;
    // 仕上名称マスタ: the list of the share's name masters (the fixture's
    // master is not among them), then the save screen of a master.
    QString caption;
    // The menu call below runs a modal dialog and does not return until it closes. The zero timer
    // is queued beforehand so that it fires inside the dialog's own event loop and can drive it.
    QTimer::singleShot(0, [&] {
        auto* list = dynamic_cast<exchange::ui::FrmMasterSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(list, nullptr);
        caption = list->windowTitle();
        list->reject();
    });
    m->StdCsvOut_V50(1);
    EXPECT_EQ(caption, QStringLiteral("仕上名称ﾏｽﾀｰCSV出力"));
    {
        // The save screen is opened directly, since the list cannot offer the fixture's master. It
        // takes the name without its Q80_ prefix.
        exchange::ui::FrmMasterOutput out(s_, MasterArchiveKind::Names, source.mid(4), exchange::MasterFormat::V5);
        messages_->answerText(outFolder_);
        out.CmdBtn_Click(2);
        messages_->answer(mb::Yes);
        out.CmdBtn_Click(0);
    }
    // マスタ: the cost-item settings.
    QTimer::singleShot(0, [&] {
        auto* out = dynamic_cast<exchange::ui::FrmMasterOutput2*>(QApplication::activeModalWidget());
        ASSERT_NE(out, nullptr);
        out->ChkMaster[3]->setChecked(true);
        messages_->answerText(outFolder_);
        // On this screen the folder button has index 4; on FrmMasterOutput and FrmMasterInput it
        // is 2.
        out->CmdBtn_Click(4);
        messages_->answer(mb::Yes);
        out->CmdBtn_Click(0);
        // The screen stays open after a run, so it is closed here to let StdCsvOut_V50 return.
        out->reject();
    });
    m->StdCsvOut_V50(3);
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択されたマスタを圧縮出力しますか | マスタの圧縮出力処理が終了しました。 | "
                                         "マスターデータを圧縮出力しますか | マスターデータ圧縮出力処理が終了しました。"));
    std::vector<platform::lha::Entry> entries;
    // This format keeps the Q80_ prefix and changes the extension to .Q21, for name masters and
    // other masters alike.
    ASSERT_TRUE(platform::lha::readEntries(outFolder_ + u'/' + source + QStringLiteral(".Q21"), entries));
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_仕上名称マスタ.txt"));
    entries.clear();
    ASSERT_TRUE(platform::lha::readEntries(outFolder_ + QStringLiteral("/Q80_科目設定.Q21"), entries));
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_科目設定.txt"));

    // In under the Ver.5 naming: only Q50_*.Q31 is listed; the name master
    // becomes a new master, the cost items are reloaded.
    rename(source + QStringLiteral(".Q21"), QStringLiteral("Q50_五名称.Q31"));
    rename(QStringLiteral("Q80_科目設定.Q21"), QStringLiteral("Q50_科目設定.Q31"));
    // An empty decoy with the default format's input naming; it must not show up in the Ver.5
    // list.
    QFile(outFolder_ + QStringLiteral("/Q70_七名称.Q51")).open(QIODevice::WriteOnly);
    // Overwrites the setting so that 077 further down proves the reload.
    costs_->execute(QStringLiteral("UPDATE 科目設定 SET 建具本体 = '999'"));
    messages_->clear();
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* in = dynamic_cast<exchange::ui::FrmMasterInput*>(QApplication::activeModalWidget());
        ASSERT_NE(in, nullptr);
        messages_->answerText(outFolder_);
        in->CmdBtn_Click(2);
        for (int r = 0; r < in->SpdMaster->rowCount(); ++r)
            listed << in->SpdMaster->item(r, 0)->text();
        for (int r = 0; r < in->SpdMaster->rowCount(); ++r) {
            in->SpdMaster->setCurrentCell(r, 0);
            // Each read asks once, so one はい is queued per row just before its click.
            messages_->answer(mb::Yes);
            in->CmdBtn_Click(0);
        }
        in->reject();
    });
    m->StdCsvIn_V50(1);
    // Sorted because the order of the rows is not what is being tested.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Q50_五名称.Q31"), QStringLiteral("Q50_科目設定.Q31")}));
    EXPECT_EQ(mstBoxes().count(QStringLiteral("の取込処理が終了しました。")), 2) << mstBoxes().toStdString();
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_五名称"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 分類名称 FROM 種目名称 WHERE 分類1 = '99'")).toText(), QStringLiteral("試験種目"));
    }
    EXPECT_TRUE(QFileInfo::exists(meiFile(QStringLiteral("Q80_五名称"))));
    EXPECT_EQ(costs_->scalar(QStringLiteral("SELECT 建具本体 FROM 科目設定")).toText(), QStringLiteral("077"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    // The save screen's ｷｬﾝｾﾙ brings the list back, the list's own ends.
    QStringList seen;
    // Each call handles the dialog now on top and queues itself for the one that follows, which is
    // why it is a std::function that can refer to itself. The next call must be queued before the
    // click that closes the current dialog. seen records the path and also tells the first list
    // (size 1) from the returning one (size 4), which is rejected to end the chain.
    std::function<void()> next = [&] {
        QWidget* w = QApplication::activeModalWidget();
        seen << (w ? w->objectName() : QStringLiteral("none"));
        if (auto* list = dynamic_cast<exchange::ui::FrmMasterSelect*>(w)) {
            if (seen.size() > 1) {
                list->reject();
                return;
            }
            for (int r = 0; r < list->vaSpread1->rowCount(); ++r)
                if (list->vaSpread1->item(r, 0)->text() == QStringLiteral("五名称"))
                    list->vaSpread1->setCurrentCell(r, 0);
            QTimer::singleShot(0, next);
            list->close_Click();
        } else if (auto* out = dynamic_cast<exchange::ui::FrmMasterOutput*>(w)) {
            seen << out->LblBukkenName->text();
            QTimer::singleShot(0, next);
            // Button 1 is ｷｬﾝｾﾙ on this screen; nothing is written on this pass.
            out->CmdBtn_Click(1);
        }
    };
    QTimer::singleShot(0, next);
    m->StdCsvOut_V50(1);
    EXPECT_EQ(seen.join(u'|'), QStringLiteral("FrmMasterSelect|FrmMasterOutput|五名称|FrmMasterSelect"));

    // A master that cannot be opened: asked first, then the run stops.
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_FALSE(exchange::SaveMasterRun(s_, MasterArchiveKind::Names, QStringLiteral("無い"), outFolder_, {},
                                         exchange::MasterFormat::V5));
    EXPECT_EQ(mstBoxes(), QStringLiteral("選択されたマスタを圧縮出力しますか | データベース'無い'に接続できませんでした。\r変換を中止します。"));
    // The failed connection must not leave an empty archive behind.
    EXPECT_FALSE(QFileInfo::exists(outFolder_ + QStringLiteral("/Q80_無い.Q21")));
}

// Finds each menu item by its name and checks that it exists and is enabled, without triggering
// it; the two screens are then tested on their own.
TEST_P(StdCsvMastersTest, TheMenuItemsAreConnected)
{
    wiring::Program program(s_);
    s_menu* m = program.makeManager();
    for (const char* name : {"dg_V55CSVOut(1)", "dg_V55CSVOut(2)", "dg_V55CSVOut(3)", "dg_V70CSVIn(1)", "dg_V60CSVOut(1)",
                             "dg_V60CSVOut(2)", "dg_V60CSVIn(0)", "dg_V60CSVIn(1)"}) {
        QAction* a = m->item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    // The input screen asks for a folder before anything else.
    exchange::ui::FrmMasterInput w(s_);
    // No folder has been chosen, so the read button must stop at its message; no answer is queued
    // for any later question.
    w.CmdBtn_Click(0);
    EXPECT_EQ(mstBoxes(), QStringLiteral("読込先フォルダを選択してください。"));
    // 全選択 leaves the learning master out.
    exchange::ui::FrmMasterOutput2 out(s_);
    out.CmdBtn_Click(2);
    // Button 2 is 全選択; every box must be checked except index 4.
    for (size_t i = 0; i < out.ChkMaster.size(); ++i)
        EXPECT_EQ(out.ChkMaster[i]->isChecked(), i != 4) << i;
}

TEV_DB_TEST_SUITE(StdCsvMastersTest);

} // namespace
} // namespace std_csv_masters_test
