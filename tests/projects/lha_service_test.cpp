// The archive service and split archives: a project's files saved into an
// archive, cut into pieces, joined and extracted again byte for byte; the
// service's checks and messages; the piece writer's names, sizes and
// questions; a damaged archive and a truncated piece refused.
#include "platform/error.h"
#include "platform/lha/archive.h"
#include "platform/messages.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lha_service_test {

using namespace platform;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray someBytes(int n, quint32 seed)
{
    QRandomGenerator g(seed);
    QByteArray b;
    while (b.size() < n) {
        b += "工事名称";
        b += QByteArray::number(g.bounded(1000));
        b += char(g.bounded(256));
    }
    b.resize(n);
    return b;
}

class LhaService : public ::testing::Test {
protected:
    void SetUp() override { Messages::install(msgs); }
    void TearDown() override
    {
        Messages::install(nullptr);
        Module1::setLibrary(nullptr);
    }
    QString path(const QString& rel) const { return tmp.path() + QLatin1Char('/') + rel; }
    QString mkdir(const QString& rel) const
    {
        QDir().mkpath(path(rel));
        return path(rel);
    }
    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto& c : msgs->calls())
            t.append(c.text);
        return t;
    }

    QTemporaryDir tmp;
    std::shared_ptr<ScriptedMessages> msgs = std::make_shared<ScriptedMessages>();
};

// A library that acts as told, recording the commands it gets.
class FakeLibrary : public Module1::Library {
public:
    bool missing = false;
    bool isRunning = false;
    int result = 0;
    QStringList commands;

    void version() override { fail(); }
    bool running() override { return fail(), isRunning; }
    bool checkArchive(const QString&) override { return fail(), true; }
    int command(const QString& c, const QString& archive, const QString& arg) override
    {
        fail();
        commands.append(c + QLatin1Char('|') + archive + QLatin1Char('|') + arg);
        return result;
    }
    std::optional<QStringList> find(const QString&, const QString&) override { return fail(), QStringList{}; }

private:
    void fail() const
    {
        if (missing)
            throw Error(53, QStringLiteral("ファイルが見つかりません。: liblhasa"), QStringLiteral("Module1"));
    }
};

const QString kCheckArchiveText = QStringLiteral(
    " は LHx形式で圧縮されたファイルでないか、壊れている可能性があります。\r\n　ファイルの解凍は行われませんでした。");

} // namespace

// The whole way of a project save and read: the data and log files added to
// the archive, the archive cut into pieces, the pieces joined elsewhere and
// extracted, the files identical to those saved.
TEST_F(LhaService, SaveCutJoinAndReadBackAProject)
{
    const QString work = mkdir(QStringLiteral("TEMP"));
    const QByteArray mdf = someBytes(120000, 1);
    const QByteArray ldf = someBytes(3000, 2);
    writeFile(work + QStringLiteral("/Q80_A.MDF"), mdf);
    writeFile(work + QStringLiteral("/Q80_A.ldf"), ldf);

    // No final separator on the folder: one is added.
    EXPECT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + QStringLiteral("/Q80_A.MDF"), work));
    EXPECT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + QStringLiteral("/Q80_A.ldf"), work + '/'));
    const QString archive = work + QStringLiteral("/Q80_A.lzh");
    ASSERT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(Module1::LzhFindFile(nullptr, archive, Module1::LzhFind::Mdf), QStringLiteral("Q80_A.MDF"));
    EXPECT_EQ(Module1::LzhFindFile(nullptr, archive, Module1::LzhFind::Tsv), QString());

    const QString fdd = mkdir(QStringLiteral("fdd"));
    const qint64 size = QFileInfo(archive).size();
    const int pieceSize = static_cast<int>(size / 3 + 1);
    bool cancelled = true;
    QStringList status;
    EXPECT_FALSE(lzhpieces::File_Copy(archive, fdd, pieceSize, QStringLiteral("000"), lzhpieces::DoneNotice::Show, {},
                                      &cancelled, {[&](const QString& s) { status.append(s); }}));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(QFileInfo::exists(archive), true); // left for the caller to delete
    EXPECT_EQ(QDir(fdd).entryList(QDir::Files),
              (QStringList{QStringLiteral("Q80_A.001"), QStringLiteral("Q80_A.002"), QStringLiteral("Q80_A.003")}));
    EXPECT_TRUE(status.contains(QStringLiteral("ＦＤＤ書込み中")));
    EXPECT_TRUE(status.last().isEmpty());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("圧縮ファイルの保存が終了しました。")});

    // Joined in the server's temporary folder: the pieces lie side by side
    // and make a whole archive, so nothing is asked.
    msgs->clear();
    const QString server = mkdir(QStringLiteral("server/TEMP"));
    ASSERT_EQ(lzhpieces::File_Joint(fdd + QStringLiteral("/Q80_A.001"), server, QStringLiteral("000")), 0);
    EXPECT_EQ(readFile(server + QStringLiteral("/Q80_A.lzh")), readFile(archive));
    EXPECT_TRUE(msgs->calls().empty()) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(lzhpieces::completeArchive(archive));

    msgs->clear();
    EXPECT_FALSE(Module1::LzhExtract(nullptr, QStringLiteral("e"), server + QStringLiteral("/Q80_A.lzh"), server + '/'));
    EXPECT_TRUE(msgs->calls().empty());
    EXPECT_EQ(readFile(server + QStringLiteral("/Q80_A.MDF")), mdf);
    EXPECT_EQ(readFile(server + QStringLiteral("/Q80_A.ldf")), ldf);

    // A piece that is missing from the unfinished archive is asked for by name.
    ASSERT_TRUE(QFile::remove(fdd + QStringLiteral("/Q80_A.002")));
    msgs->clear();
    msgs->answer(mb::No);
    ASSERT_EQ(lzhpieces::File_Joint(fdd + QStringLiteral("/Q80_A.001"), server, QStringLiteral("000")), 0);
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("継続する場合は、") + fdd
                                          + QStringLiteral("/Q80_A.002の存在するフロッピーに入替えて’はい’を、\r\nそうでなければ､ 'いいえ’を選択してください。"));
    EXPECT_EQ(msgs->calls()[0].defaultButton, mb::No);
    EXPECT_FALSE(lzhpieces::completeArchive(server + QStringLiteral("/Q80_A.lzh")));

    if (!QStandardPaths::findExecutable(QStringLiteral("lha")).isEmpty()) {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("lha")), {QStringLiteral("t"), archive});
        p.waitForFinished();
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    } else {
        EXPECT_NE(qgetenv("CI"), QByteArray("true")) << "the lha tool (Debian package lhasa) is missing in CI";
    }
}

TEST_F(LhaService, FindTellsTheLearningMasterAndTheDatabase)
{
    const QString work = mkdir(QStringLiteral("TEMP"));
    writeFile(work + QStringLiteral("/Q80_学習ﾏｽﾀｰ.TSV"), "壁\t012\r\n");
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + QStringLiteral("/Q80_学習ﾏｽﾀｰ.TSV"), work));
    const QString archive = work + QStringLiteral("/Q80_学習ﾏｽﾀｰ.lzh");
    EXPECT_EQ(Module1::LzhFindFile(nullptr, archive, Module1::LzhFind::Tsv), QStringLiteral("Q80_学習ﾏｽﾀｰ.TSV"));
    EXPECT_EQ(Module1::LzhFindFile(nullptr, archive, Module1::LzhFind::Mdf), QString());
    EXPECT_EQ(Module1::LzhFindFile(nullptr, work + QStringLiteral("/none.lzh"), Module1::LzhFind::Mdf), QString());
}

// A damaged archive, one joined from a truncated piece, and a file that is
// no archive: the check box, True, nothing extracted.
TEST_F(LhaService, DamagedArchivesAreNotExtracted)
{
    const QString work = mkdir(QStringLiteral("TEMP"));
    writeFile(work + QStringLiteral("/Q80_B.MDF"), someBytes(50000, 3));
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + QStringLiteral("/Q80_B.MDF"), work));
    const QString fdd = mkdir(QStringLiteral("fdd"));
    const int half = static_cast<int>(QFileInfo(work + QStringLiteral("/Q80_B.lzh")).size() / 2 + 1);
    ASSERT_FALSE(lzhpieces::File_Copy(work + QStringLiteral("/Q80_B.lzh"), fdd, half, QStringLiteral("000"),
                                      lzhpieces::DoneNotice::Quiet));
    // The second piece loses its last bytes on the way.
    QFile second(fdd + QStringLiteral("/Q80_B.002"));
    ASSERT_TRUE(second.resize(second.size() - 10));
    writeFile(work + QStringLiteral("/plain.lzh"), "これは書庫ではありません。");

    const QString server = mkdir(QStringLiteral("server"));
    msgs->answer(mb::No); // the unfinished archive asks for a third piece
    ASSERT_EQ(lzhpieces::File_Joint(fdd + QStringLiteral("/Q80_B.001"), server, QStringLiteral("000")), 0);

    for (const QString& archive : {server + QStringLiteral("/Q80_B.lzh"), work + QStringLiteral("/plain.lzh")}) {
        SCOPED_TRACE(archive.toStdString());
        const QString dest = mkdir(QStringLiteral("dest"));
        msgs->clear();
        EXPECT_TRUE(Module1::LzhExtract(nullptr, QStringLiteral("e"), archive, dest + '/'));
        ASSERT_EQ(msgs->calls().size(), 1u);
        EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("ファイル ") + archive + kCheckArchiveText);
        EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("Check Archive Error"));
        EXPECT_EQ(msgs->calls()[0].icon, mb::Critical);
        EXPECT_TRUE(QDir(dest).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }
}

TEST_F(LhaService, MissingOrBusyLibraryAndAnArchiveThatNeverAppears)
{
    auto fake = std::make_shared<FakeLibrary>();
    Module1::setLibrary(fake);
    const QString errorBox = QStringLiteral("エラー番号 53Module1 でエラーが発生しました。 \rファイルが見つかりません。: liblhasa");

    fake->missing = true;
    EXPECT_TRUE(Module1::LzhExtract(nullptr, QStringLiteral("e"), path(QStringLiteral("a.lzh")), path(QString())));
    // Every check runs and reports.
    EXPECT_EQ(boxTexts(), QStringList(3, errorBox));
    EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("エラーメッセージ"));
    msgs->clear();
    EXPECT_TRUE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), path(QStringLiteral("Q80_A.MDF")), tmp.path()));
    EXPECT_EQ(boxTexts(), QStringList{errorBox});

    fake->missing = false;
    fake->isRunning = true;
    msgs->clear();
    EXPECT_TRUE(Module1::LzhExtract(nullptr, QStringLiteral("e"), path(QStringLiteral("a.lzh")), path(QString())));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("＜unlha32.dll＞は現在作動中です。")});
    EXPECT_EQ(msgs->calls()[0].title, QStringLiteral("Running Check Error"));
    EXPECT_TRUE(fake->commands.isEmpty());

    // The library says it succeeded, yet no archive is there.
    msgs->clear();
    EXPECT_TRUE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), path(QStringLiteral("Q80_A.MDF")), tmp.path()));
    EXPECT_EQ(fake->commands, QStringList{QStringLiteral("a -r|") + path(QStringLiteral("Q80_A.lzh")) + '|'
                                          + path(QStringLiteral("Q80_A.MDF"))});
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("物件の圧縮中にｴﾗｰが発生しました。\r(物件名にｽﾍﾟｰｽ､または記号を使用している場合、\r"
                                                     " FDD保存が異常終了する場合があります。\r 物件名を変更後､再度FDD保存を実行して下さい。)")});

    // A failing command: its low 16 bits count.
    fake->result = 0x10000;
    msgs->clear();
    writeFile(path(QStringLiteral("Q80_A.lzh")), "x");
    EXPECT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), path(QStringLiteral("Q80_A.MDF")), tmp.path()));
    fake->result = 0x18001;
    EXPECT_TRUE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), path(QStringLiteral("Q80_A.MDF")), tmp.path()));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("ファイルの圧縮中にエラーが発生しました。")});
    EXPECT_TRUE(lzhpieces::LHAFrozen2(nullptr, QStringLiteral("a -r"), path(QStringLiteral("x.txt")), path(QStringLiteral("x.lzh"))));
}

TEST(LzhPieces, SuffixesOfEveryKind)
{
    const struct { const char* pattern; int n; const char* suffix; } cases[] = {
        {"000", 1, "001"}, {"000", 10, "010"}, {"000", 100, "100"}, {"000", 1000, "1000"},
        {"100", 1, "101"}, {"100", 10, "110"}, {"100", 100, "1100"},
        {"200", 2, "202"}, {"300", 10, "310"}, {"D00", 1, "D01"}, {"D00", 10, "D10"}, {"S00", 2, "S02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lzhpieces::pieceSuffix(QLatin1String(c.pattern), c.n), QLatin1String(c.suffix)) << c.pattern << " " << c.n;
}

// Piece counts and sizes at the boundaries, the kinds' names, the silent flag.
TEST_F(LhaService, PieceSizesAndNames)
{
    struct Case {
        int archiveSize;
        int pieceSize;
        const char* pattern;
        const char* checkFlg;
        QStringList names;
        QList<qint64> sizes;
    };
    const std::vector<Case> cases = {
        {3000000, lzhpieces::OldVersionPieceSize, "000", "", {"Q80_A.001", "Q80_A.002", "Q80_A.003"}, {1400000, 1400000, 200000}},
        {2000, 1000, "000", "", {"Q80_A.001", "Q80_A.002"}, {1000, 1000}},
        {2001, 1000, "100", "", {"Q80_A.101", "Q80_A.102", "Q80_A.103"}, {1000, 1000, 1}},
        {100, 10, "100", "", {}, {}},
        {25, 10, "00", "5", {"Q80_A.D01", "Q80_A.D02", "Q80_A.D03"}, {10, 10, 5}},
        {25, 10, "00", "6", {"Q80_A.S01", "Q80_A.S02", "Q80_A.S03"}, {10, 10, 5}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const QString archive = path(QStringLiteral("Q80_A.lzh"));
        const QByteArray bytes = someBytes(c.archiveSize, 9);
        writeFile(archive, bytes);
        const QString dest = mkdir(QStringLiteral("dest%1").arg(i));
        msgs->clear();
        EXPECT_FALSE(lzhpieces::File_Copy(archive, dest, c.pieceSize, QLatin1String(c.pattern),
                                          lzhpieces::DoneNotice::Quiet, QLatin1String(c.checkFlg)));
        EXPECT_TRUE(msgs->calls().empty());
        QStringList names = QDir(dest).entryList(QDir::Files, QDir::Name);
        if (c.names.isEmpty()) {
            // Ten pieces of a master: the tenth is .110.
            EXPECT_EQ(names.size(), 10);
            EXPECT_EQ(names.last(), QStringLiteral("Q80_A.110"));
            continue;
        }
        EXPECT_EQ(names, c.names);
        QByteArray joined;
        for (int k = 0; k < names.size(); ++k) {
            EXPECT_EQ(QFileInfo(dest + '/' + names[k]).size(), c.sizes[k]);
            joined += readFile(dest + '/' + names[k]);
        }
        EXPECT_EQ(joined, bytes);
    }
}

TEST_F(LhaService, PieceWriterQuestionsAndFailures)
{
    const QString archive = path(QStringLiteral("Q80_A.lzh"));
    writeFile(archive, someBytes(30, 4));
    const QString dest = mkdir(QStringLiteral("fdd"));

    // An existing second piece answered No: the first stays, nothing more.
    writeFile(dest + QStringLiteral("/Q80_A.002"), "old");
    msgs->answer(mb::No);
    bool cancelled = false;
    EXPECT_FALSE(
        lzhpieces::File_Copy(archive, dest, 10, QStringLiteral("000"), lzhpieces::DoneNotice::Show, {}, &cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/Q80_A.001")).size(), 10);
    EXPECT_EQ(readFile(dest + QStringLiteral("/Q80_A.002")), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("/Q80_A.003")));
    ASSERT_EQ(msgs->calls().size(), 1u);
    const auto& q = msgs->calls()[0];
    EXPECT_TRUE(q.text.startsWith(dest + QStringLiteral("/Q80_A.002が既に存在しています。\r      作成日時 ")));
    EXPECT_TRUE(q.text.endsWith(QStringLiteral("\r 上書きしてもよろしいですか？")));
    EXPECT_EQ(q.defaultButton, mb::No);

    // Yes replaces it.
    msgs->clear();
    msgs->answer(mb::Yes); // .001 exists now
    msgs->answer(mb::Yes); // .002
    EXPECT_FALSE(
        lzhpieces::File_Copy(archive, dest, 10, QStringLiteral("000"), lzhpieces::DoneNotice::Quiet, {}, &cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("/Q80_A.002")).size(), 10);

    // A destination that is not there: the retry box; Cancel fails the save.
    msgs->clear();
    msgs->answer(mb::Cancel);
    EXPECT_TRUE(lzhpieces::File_Copy(archive, path(QStringLiteral("gone")), 10, QStringLiteral("000"),
                                     lzhpieces::DoneNotice::Show));
    ASSERT_EQ(msgs->calls().size(), 1u);
    EXPECT_EQ(msgs->calls()[0].text, QStringLiteral("ドライブの準備ができていません フロッピーをセットして下さい\r\n"
                                                    "続ける時は､フロッピーをセットし<OK>(Enter)を選んで下さい\r\n"
                                                    "処理を中止する時は、<ｷｬﾝｾﾙ>(Esc)を選んで下さい"));
    EXPECT_EQ(msgs->calls()[0].icon, mb::Information);

    // No archive at all: nothing written, the completion message all the same.
    msgs->clear();
    const QString empty = mkdir(QStringLiteral("empty"));
    EXPECT_FALSE(lzhpieces::File_Copy(path(QStringLiteral("none.lzh")), empty, 10, QStringLiteral("000"),
                                      lzhpieces::DoneNotice::Show));
    EXPECT_TRUE(QDir(empty).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("圧縮ファイルの保存が終了しました。")});
}

TEST_F(LhaService, JoinerAsksAgainForAMissingPieceAndNeverSkipsOne)
{
    const QString fdd = mkdir(QStringLiteral("fdd"));
    writeFile(fdd + QStringLiteral("/Q80_M.101"), "first-");
    writeFile(fdd + QStringLiteral("/Q80_M.103"), "third");
    const QString server = mkdir(QStringLiteral("server"));
    msgs->answer(mb::Yes); // .102 is not there
    msgs->answer(mb::OK);  // the missing-piece box
    msgs->answer(mb::No);  // asked again for .102: stop
    ASSERT_EQ(lzhpieces::File_Joint(fdd + QStringLiteral("/Q80_M.101"), server, QStringLiteral("100"), mb::Exclamation), 0);
    EXPECT_EQ(readFile(server + QStringLiteral("/Q80_M.lzh")), QByteArray("first-"));
    ASSERT_EQ(msgs->calls().size(), 3u);
    EXPECT_EQ(msgs->calls()[1].text, fdd + QStringLiteral("/Q80_M.102が存在しませんＦＤＤを確認してください"));
    EXPECT_EQ(msgs->calls()[1].icon, mb::Exclamation);
    EXPECT_EQ(msgs->calls()[2].text, msgs->calls()[0].text);

    // A first piece that cannot be read: Cancel gives -1 and no joined file.
    msgs->clear();
    msgs->answer(mb::Cancel);
    EXPECT_EQ(lzhpieces::File_Joint(fdd + QStringLiteral("/Q80_X.001"), server, QStringLiteral("000")), -1);
    EXPECT_TRUE(msgs->calls()[0].text.startsWith(QStringLiteral("対照ファイルがありません内容を確認して下さい\r\n")));
    EXPECT_FALSE(QFileInfo::exists(server + QStringLiteral("/Q80_X.lzh")));
}

} // namespace lha_service_test
