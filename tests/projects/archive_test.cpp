// Compressed save and read of projects, masters, the learning master and
// drawing folders through the share: round trips read back by us and by
// the lha tool, and reads of damaged, truncated, foreign and hostile
// archives that must leave what was there intact and report the failure.
#include "app/appstate.h"
#include "app/schema/builder.h"
#include "app/schema/master_tables.h"
#include "app/schema/system_tables.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/test_data_root.h"
#include "projects/compressed_read.h"
#include "projects/compressed_save.h"
#include "projects/lha_service.h"
#include "projects/lzh_pieces.h"
#include "common/progress.h"
#include "run_window_recorder.h"
#include "common/ui/progress.h"
#include "projects/project_files.h"
#include "projects/ui/compress_dialog.h"
#include "projects/ui/dlg_lzh_read.h"
#include "projects/ui/frm_fdd_read.h"
#include "projects/ui/frm_fdd_writelist.h"
#include "projects/ui/frm_select_write.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QDir>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

namespace archive_test {

using namespace platform;
namespace mb = platform::mb;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file, so callers that
// need the file to exist have to check that separately.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT ends only this helper: the calling test runs on with the failure recorded. Parent
// folders are made first, which lets tests write straight into folders they have not created.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file under `dir`, relative, sorted.
QStringList tree(const QString& dir)
{
    // Walks depth first. A folder with content shows up only through its files' paths, an empty
    // one as its name with a slash. Comparing against a list of files therefore also proves that
    // no empty folder was left behind.
    QStringList out;
    QDir d(dir);
    // Hidden entries are included so that a leftover dot file counts as a difference too.
    for (const QFileInfo& fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isDir()) {
            for (const QString& s : tree(fi.filePath()))
                out.append(fi.fileName() + QLatin1Char('/') + s);
            // An empty folder gets its own entry, as in "DATA/u1/" for a user folder without
            // projects.
            if (QDir(fi.filePath()).isEmpty())
                out.append(fi.fileName() + QLatin1Char('/'));
        } else {
            out.append(fi.fileName());
        }
    }
    return out;
}

// `lha t` on the archive joined from pieces: 0 when the tool accepts it;
// its listing in *listing.
int lhaTool(const QStringList& pieces, const QString& work, QString* listing)
{
    // Without the tool the function returns 0 and leaves *listing untouched. Callers pass an empty
    // string and skip the content checks when it is still empty.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("lha"));
    if (tool.isEmpty()) {
        // On a build server the missing tool is a recorded failure, elsewhere the check is
        // skipped. The return value is 0 in both cases, so the caller's own check adds no second
        // failure.
        EXPECT_NE(qgetenv("CI"), QByteArray("true")) << "the lha tool (Debian package lhasa) is missing in CI";
        return 0;
    }
    // Pieces are plain slices of one archive, so appending their bytes in the order given restores
    // it. A piece that cannot be read adds nothing, and the tool then judges the shorter archive.
    QByteArray joined;
    for (const QString& p : pieces)
        joined += readAll(p);
    const QString archive = work + QStringLiteral("/joined.lzh");
    writeAll(archive, joined);
    QProcess p;
    // Two runs of the tool: the test run gives the exit code that is returned, the listing run
    // only the names for the caller.
    p.start(tool, {QStringLiteral("t"), archive});
    p.waitForFinished();
    QProcess l;
    l.start(tool, {QStringLiteral("l"), archive});
    l.waitForFinished();
    *listing = QString::fromLocal8Bit(l.readAllStandardOutput());
    // The joined copy lies in the caller's work folder and goes away here, so a later look at that
    // folder does not find it.
    QFile::remove(archive);
    return p.exitCode();
}

// A level-0 entry stored without compression, named as given.
QByteArray storedEntry(const QByteArray& name, const QByteArray& data)
{
    // Appends the n low bytes of v, lowest first, independent of the machine's byte order. The 30
    // bytes of text in the foreign-file case give a size field of 1E 00 00 00.
    auto le = [](QByteArray& b, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b += char((v >> (8 * i)) & 0xFF);
    };
    // Starts at zero and works each byte from its lowest bit. The single byte 0x01 goes through
    // A001, F001, D801, CC01, C601, C301 and C181 to end at C0C1. A wrong sum would make the
    // reader refuse the entry as damaged before the check under test is reached.
    quint16 crc = 0; // CRC-16 (reflected 0xA001), as LHA uses
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    QByteArray h = "-lh0-";
    // Packed size and original size are the same number, because the data is stored as it is.
    le(h, data.size(), 4);
    le(h, data.size(), 4);
    le(h, 0x5A6E5000, 4);
    h += char(0x20);
    h += char(0);
    // The name's length is one byte, and so is the header's length below. The fixed fields take 22
    // bytes, which leaves at most 233 for the name.
    h += char(name.size());
    h += name;
    le(h, crc, 2);
    // The header checksum is the sum of the bytes after the two leading ones, cut to 8 bits. It
    // has to be taken once every field is in place.
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    // The leading length does not count itself or the checksum byte: for "Q80_A.MDF" it is 22 + 9
    // = 31. The entry has no end mark, so callers append a zero byte, a header length of 0, to
    // close the archive.
    return QByteArray(1, char(h.size())) + char(sum & 0xFF) + h + data;
}

// The fixture gives each test a share in a temporary folder, a basic information database, a queue
// of scripted answers and a host that notes detach and attach. Tests queue the answers first,
// start a save or read, then compare messages, calls and folder trees.
class Archives : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // From here on message boxes and file dialogs go to the script: they take the queued
        // answers in order and are recorded for texts().
        Messages::install(msgs);
        // The basic information's three tables, made once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("archives"), [this] {
                // Starts with the lock and register tables and adds the basic information masters,
                // so that the learning master's definition is among those createTables can pick
                // from.
                std::vector<platform::db::TableDef> all{schema::lockTable(), schema::projectRegisterTable()};
                for (auto& t : schema::basicInfoMasterTables())
                    all.push_back(t);
                testsupport::createTables(*newDatabase(QStringLiteral("kihon")), all, {u"排他制御", u"DATATBL", u"学習マスター"});
            }))
            return;
        // This connection is used by the tests for their own checks and by the code under test
        // through st.cnSystem, so rows written by one are seen by the other.
        system = connect(QStringLiteral("kihon"));
        share = root.temp() + QStringLiteral("/share");
        st.shareRoot = share;
        st.loginName = QStringLiteral("user1");
        st.userKengen = QStringLiteral("11111"); // every right
        // The same place as folder("DATA/u1"), written the way the register stores it: relative to
        // the share, with backslashes and a closing backslash.
        st.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u1\\");
        st.cnSystem = system.get();
        // Whatever database name is asked for, a new connection to the basic information database
        // is returned.
        st.openDatabase = [this](const QString&) { return connect(QStringLiteral("kihon")); };
        // The drawing folder QZDRW is not among these. The drawing test creates it by writing its
        // files.
        for (const char* f : {"DATA/u1", "DATA/u2", "MST", "MEI", "LIST", "TEMP"})
            QDir().mkpath(share + QStringLiteral("/TEV8SVQZ/QZ/") + QLatin1String(f));

    }
    void TearDown() override
    {
        // A drive source set by a test captures that test's paths, so it is reset before the next
        // test runs. The connection is released before the base class ends its own part of the
        // test.
        archives::setDriveSource({});
        Messages::install(nullptr);
        system.reset();
        DbTest::TearDown();
    }

    // The result ends with a slash, so names can be appended directly. Code that wants the folder
    // without it has to chop one character.
    QString folder(const QString& rel) const { return share + QStringLiteral("/TEV8SVQZ/QZ/") + rel + QLatin1Char('/'); }

    // A database file of this system with a version row that tells it apart.
    QString makeDatabase(const QString& path, const QString& marker)
    {
        // The connection goes out of scope when the function returns, which is why the tests can
        // go on to compress, copy or delete the file as an ordinary one.
        QDir().mkpath(QFileInfo(path).absolutePath());
        platform::db::ConnectionSettings cs;
        cs.file = path;
        cs.database = QFileInfo(path).completeBaseName();
        // Asks for the file to be created. markerOf leaves this unset, because it is meant to look
        // at a file that is already there.
        cs.createIfMissing = true;
        auto cn = platform::db::Connection::open(cs);
        cn->createTable(schema::Table(u"バージョン").integer(u"キー").varchar(u"PS", 20).def());
        // The marker is what distinguishes an old database from a new one after a read: the file
        // names are equal, the PS value is not. The column holds 20 characters.
        cn->execute(QStringLiteral("INSERT INTO バージョン (キー, PS) VALUES (1, ?)"), {Value(marker)});
        return path;
    }
    static QString markerOf(const QString& path)
    {
        // Opens the file directly by its path, without the host, so it shows what really lies in
        // the folder whatever the host noted about attaching.
        platform::db::ConnectionSettings cs;
        cs.file = path;
        cs.database = QFileInfo(path).completeBaseName();
        return platform::db::Connection::open(cs)->scalar(QStringLiteral("SELECT PS FROM バージョン")).toDisplayText();
    }
    // Sets the modification date by which the windows sort their lists. Call it after the last
    // write to the file, since writing sets the date anew. Noon keeps the day clear of midnight.
    static void dated(const QString& path, const QDate& d)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(d, QTime(12, 0)), QFileDevice::FileModificationTime);
    }
    static QStringList column(QTableWidget* g, int c)
    {
        QStringList out;
        // A cell without an item becomes an empty string, so the result has one entry for each row
        // and positions can be compared with other columns.
        for (int r = 0; r < g->rowCount(); ++r)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
    // Runs the deletions of windows that closed.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Contains questions and file dialogs as well as plain messages, in the order they came up.
    // Tests that only want the outcome use last(), mid(1) or filter().
    QStringList texts() const
    {
        QStringList t;
        for (const auto& c : msgs->calls())
            t.append(c.text);
        return t;
    }

    // Declared before the connection and the message script, hence destroyed after them.
    TestDataRoot root;
    QString share;
    app::AppState st;
    std::unique_ptr<platform::db::Connection> system;
    std::shared_ptr<ScriptedMessages> msgs = std::make_shared<ScriptedMessages>();
    QStringList calls;
    // While set, each detach reports failure. It is not reset by a call, so a test has to clear it
    // before trying again.
    bool failDetach = false;
    // How many of the next attaches fail; each failure takes one off. With 1, the attach of the
    // newly read database fails and the following attach, which brings the old one back, succeeds.
    int failAttach = 0;

    // The archive host of these tests: detach and attach noted in `calls`
    // (failing as failDetach and failAttach ask; an attach checks the file
    // is a database of this system), the project search over the two user
    // folders, the register row written straight, list refreshes counted.
    class Host : public archives::ArchiveHost {
    public:
        explicit Host(Archives& t) : t_(t) {}
        app::AppState& state() override { return t_.st; }
        QWidget* owner() override { return nullptr; }
        // The result is true for a failure, as with attach. The call is noted before the result is
        // decided, so refused detaches appear in `calls` too.
        bool detach(const QString& db, const QString& kind) override
        {
            t_.calls.append(QStringLiteral("detach ") + db + QLatin1Char(' ') + kind);
            return t_.failDetach;
        }
        bool attach(const QString& db, const QString& kind) override
        {
            t_.calls.append(QStringLiteral("attach ") + db + QLatin1Char(' ') + kind);
            // A requested failure is used up before the file is looked at, so it works even when
            // the file is good.
            if (t_.failAttach > 0) {
                --t_.failAttach;
                return true;
            }
            // The kind decides the folder, so an attach also checks that the file was installed in
            // the folder of its own kind: a master looked for in a project folder would be
            // reported as a failure.
            const QString file = projects::kindFolder(t_.st, kind) + db + QStringLiteral(".MDF");
            return !archives::isOurDatabaseFile(file);
        }
        // Takes the name with its Q80_ prefix and only tests whether the file exists, so a file
        // with any content counts as a project. The folder comes back in the register's backslash
        // form, or empty when neither user has it.
        QString findProject(const QString& db) override
        {
            for (const char* f : {"u1", "u2"})
                if (QFileInfo::exists(t_.share + QStringLiteral("/TEV8SVQZ/QZ/DATA/") + QLatin1String(f) + '/' + db + QStringLiteral(".MDF")))
                    return QStringLiteral("TEV8SVQZ\\QZ\\DATA\\") + QLatin1String(f) + QLatin1Char('\\');
            return {};
        }
        // Values missing from the archive arrive as empty optionals and are stored as NULL, which
        // keeps "not given" apart from an empty text or colour 0.
        void registerProject(const QString& name, const QString& folder, const archives::RegisterValues& v) override
        {
            t_.system->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 物件フォルダ, 物件管理番号, 背景色, 備考) VALUES (?, ?, ?, ?, ?)"),
                               {Value(name), Value(folder), v.managementNumber ? Value(*v.managementNumber) : Value::null(),
                                v.color ? Value(*v.color) : Value::null(), v.remarks ? Value(*v.remarks) : Value::null()});
        }
        // The host's own progress display is left silent. The tests of the run window watch the
        // one set with progress::installWindows instead.
        void showProgress(const QString&, const QString&, const QString&) override {}
        void closeProgress() override {}
        void refreshList() override { ++refreshes; }
        // Read by the batch tests to show that one run refreshes the list once, however many
        // archives it handled.
        int refreshes = 0;

    private:
        Archives& t_;
    };
    // Only the reference is stored here, so it does not matter that the fixture is still being
    // built.
    Host host{*this};
};

} // namespace

// A project saved under another name with its register values, read back
// into another folder on the same server: the pieces are what the lha tool
// reads, the database and the register row arrive, the work folders are clean.
TEST_P(Archives, ProjectRoundTripWithRegisterValues)
{
    const QString mdf = makeDatabase(folder(QStringLiteral("DATA/u1")) + QStringLiteral("Q80_A.MDF"), QStringLiteral("A-data"));
    // The register knows the project as A, without the prefix its file name carries. The line
    // break in the remarks and the nonzero colour are there to show that both survive the trip.
    system->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 物件フォルダ, 物件管理番号, 背景色, 備考) VALUES (?, ?, ?, ?, ?)"),
                    {Value(QStringLiteral("A")), Value(st.bukkenFolder), Value(QStringLiteral("12-3")), Value(255),
                     Value(QStringLiteral("一行目\r\n二行目"))});
    const QString dest = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(dest);

    // The file Q80_A is saved as Q80_B while the register row is still looked up under A. The
    // final true asks for the register values to go into the archive.
    archives::DatabaseSave save{archives::kKindProject, mdf, QStringLiteral("Q80_B"), dest, QStringLiteral("A"), true};
    ASSERT_EQ(archives::saveDatabase(host, save), archives::Outcome::Saved) << texts().join('|').toStdString();
    // The database is detached while its file is packed and attached again under its own name. The
    // new name exists in the archive only.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("detach Q80_A 0"), QStringLiteral("attach Q80_A 0")}));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("圧縮ファイルの保存が終了しました。")});
    EXPECT_EQ(tree(dest), QStringList{QStringLiteral("Q80_B.001")});
    EXPECT_TRUE(tree(archives::localWorkFolder()).isEmpty());
    QString listing;
    EXPECT_EQ(lhaTool({dest + QStringLiteral("Q80_B.001")}, root.temp(), &listing), 0) << listing.toStdString();
    // The database is listed under the new name, and the register values travel as three small
    // members beside it. Without the tool the listing is empty and these checks are skipped.
    for (const char* entry : {"Q80_B.MDF", "Q80_B.001", "Q80_B.002", "Q80_B.003"})
        if (!listing.isEmpty()) {
            EXPECT_TRUE(listing.contains(QLatin1String(entry))) << entry;
        }

    // Read into u2 (the project B exists nowhere yet).
    st.bukkenFolder = QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u2\\");
    // Emptied so that the checks below see the read's messages and calls alone.
    msgs->clear();
    calls.clear();
    ASSERT_EQ(archives::readProject(host, dest + QStringLiteral("Q80_B.001")), archives::Outcome::Saved) << texts().join('|').toStdString();
    EXPECT_EQ(markerOf(folder(QStringLiteral("DATA/u2")) + QStringLiteral("Q80_B.MDF")), QStringLiteral("A-data"));
    // There is no detach, because no Q80_B was there to be replaced.
    EXPECT_EQ(calls, QStringList{QStringLiteral("attach Q80_B 0")});
    auto rs = system->query(QStringLiteral("SELECT 物件フォルダ, 物件管理番号, 背景色, 備考 FROM DATATBL WHERE 物件名 = ?"),
                            {Value(QStringLiteral("B"))});
    ASSERT_FALSE(rs->eof());
    // The folder is the reader's current one, not the u1 the project was saved from.
    EXPECT_EQ(rs->value(0).toDisplayText(), QStringLiteral("TEV8SVQZ\\QZ\\DATA\\u2\\"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QStringLiteral("12-3"));
    EXPECT_EQ(rs->value(2).toInt(), 255);
    EXPECT_EQ(rs->value(3).toDisplayText(), QStringLiteral("一行目\r\n二行目"));
    // The read unpacks under the share's TEMP, and nothing of that may stay behind.
    EXPECT_TRUE(tree(folder(QStringLiteral("TEMP"))).isEmpty());
}

// A project archive in three pieces side by side reads without a single
// question; the run window shows the read's steps and closes at its end.
TEST_P(Archives, SplitProjectArchiveReadsWithoutAQuestion)
{
    const QString mdf = makeDatabase(folder(QStringLiteral("DATA/u2")) + QStringLiteral("Q80_S.MDF"), QStringLiteral("S-data"));
    const QString work = root.temp() + QStringLiteral("/work/");
    QDir().mkpath(work);
    // LzhCompress and File_Copy return true for a failure, hence ASSERT_FALSE.
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), mdf, work));
    // Were the original still there, the read would find a project of that name and ask about
    // replacing it, which this test rules out.
    QFile::remove(mdf);
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    const QString archive = work + QStringLiteral("Q80_S.lzh");
    // Dividing and adding one rounds the piece size up so that no fourth piece is needed: 10000
    // bytes give 3334 a piece, cut as 3334, 3334 and 3332.
    ASSERT_FALSE(lzhpieces::File_Copy(archive, usb, static_cast<int>(QFileInfo(archive).size() / 3 + 1),
                                      QStringLiteral("000"), lzhpieces::DoneNotice::Quiet));
    ASSERT_EQ(tree(usb).size(), 3);

    auto steps = std::make_shared<RecordingRunWindow>();
    // The recorder is in place for this one read and is taken out before the first check on the
    // result, because a failing ASSERT would leave the test with it still installed.
    progress::installWindows({steps, nullptr, nullptr});
    msgs->clear();
    const auto outcome = archives::readProject(host, usb + QStringLiteral("Q80_S.001"));
    progress::installWindows({});
    ASSERT_EQ(outcome, archives::Outcome::Saved) << texts().join('|').toStdString();
    // Not even a closing message appears: readProject leaves that to its callers, so success shows
    // in the outcome alone.
    EXPECT_TRUE(msgs->calls().empty()) << texts().join('|').toStdString();
    EXPECT_EQ(markerOf(folder(QStringLiteral("DATA/u1")) + QStringLiteral("Q80_S.MDF")), QStringLiteral("S-data"));
    EXPECT_EQ(steps->seen.value(0), QStringLiteral("圧縮ﾌｧｲﾙ読込+stop"));
    // Each piece is announced as it is joined, and the joined archive is then named once more when
    // it is unpacked.
    for (const char* piece : {"Q80_S.001", "Q80_S.002", "Q80_S.003"})
        EXPECT_TRUE(steps->seen.contains(QStringLiteral("圧縮ﾌｧｲﾙ結合中  ") + QLatin1String(piece))) << piece;
    EXPECT_TRUE(steps->seen.contains(QStringLiteral("圧縮ﾌｧｲﾙ解凍中  Q80_S.lzh")));
    // Exactly one close, and nothing after it: a step reported later would turn up behind it in
    // the list.
    EXPECT_EQ(steps->seen.filter(QStringLiteral("closed")).size(), 1);
    EXPECT_EQ(steps->seen.last(), QStringLiteral("closed"));
}

// A read and a save stopped with the run window's stop button: the window
// answers while the job runs, the job ends at once without another word,
// nothing is installed and no work file stays.
TEST_P(Archives, StoppedReadAndSaveLeaveEverythingAsItWas)
{
    const QString u1 = folder(QStringLiteral("DATA/u1"));
    const QString mdf = makeDatabase(u1 + QStringLiteral("Q80_A.MDF"), QStringLiteral("A-data"));
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    archives::DatabaseSave save{archives::kKindProject, mdf, QStringLiteral("Q80_B"), usb, QStringLiteral("A")};
    // Makes the archive that the stopped read works on; its name Q80_B is not on the share, so the
    // only question expected is the one about stopping.
    ASSERT_EQ(archives::saveDatabase(host, save), archives::Outcome::Saved);
    const QStringList before = tree(share);

    // The real windows are needed here, since the test presses an actual button.
    progress::ui::installWindows();
    struct Seen {
        bool running = false;
        bool windowShown = false;
        QString caption;
    };
    // The timer fires when events are next processed, which is inside the job, so the press
    // reaches a running job without a second thread. The Seen object is held by reference and must
    // live until the job has returned.
    auto pressStop = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            seen.running = progress::jobRunning();
            seen.windowShown = sak_jyoho::isLoaded() && sak_jyoho::instance().isVisible();
            // Asking first keeps instance() from being used when the window is not loaded. The
            // flags then stay false and the checks after the job report it.
            if (sak_jyoho::isLoaded()) {
                seen.caption = sak_jyoho::instance().windowTitle();
                sak_jyoho::instance().ComCancel->click();
            }
        });
    };

    Seen read;
    msgs->clear();
    calls.clear();
    // Queued before the job starts, because the question is asked within the click, while
    // readProject is still running.
    msgs->answer(mb::Yes); // 処理を中止しますか
    pressStop(read);
    // Either way of not being saved is accepted here. What matters is the state left behind, which
    // is compared below.
    EXPECT_NE(archives::readProject(host, usb + QStringLiteral("Q80_B.001")), archives::Outcome::Saved);
    EXPECT_TRUE(read.running);
    EXPECT_TRUE(read.windowShown);
    EXPECT_EQ(read.caption, QStringLiteral("圧縮ﾌｧｲﾙ読込"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("処理を中止しますか")});
    EXPECT_EQ(tree(share), before);
    EXPECT_FALSE(sak_jyoho::isLoaded());
    // The cancel flag is back at 0 after the stopped read. The save that follows uses the same run
    // window.
    EXPECT_EQ(progress::runWindow().cancelFlg(), 0);

    Seen saved;
    // The archive of the first save has to go, otherwise the empty-folder check after the stopped
    // save would find it.
    QFile::remove(usb + QStringLiteral("Q80_B.001"));
    msgs->clear();
    calls.clear();
    msgs->answer(mb::Yes);
    pressStop(saved);
    EXPECT_NE(archives::saveDatabase(host, save), archives::Outcome::Saved);
    EXPECT_TRUE(saved.running);
    EXPECT_EQ(saved.caption, QStringLiteral("圧縮保存"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("処理を中止しますか")});
    // A stop between detach and the end of the save still leads to the attach, so the project can
    // be used again.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("detach Q80_A 0"), QStringLiteral("attach Q80_A 0")}));
    EXPECT_TRUE(tree(usb).isEmpty());
    EXPECT_TRUE(tree(archives::localWorkFolder()).isEmpty());
    EXPECT_EQ(markerOf(mdf), QStringLiteral("A-data"));
    // Takes the real windows out again, so that later tests do not start with them.
    progress::installWindows({});
}

// Reads that fail half way: the project that is there stays as it was and
// attached, a message tells, nothing is written outside the read's folder.
TEST_P(Archives, FailedReadsLeaveTheExistingProjectIntact)
{
    const QString u1 = folder(QStringLiteral("DATA/u1"));
    const QString work = root.temp() + QStringLiteral("/work/");
    const QString good = makeDatabase(work + QStringLiteral("Q80_A.MDF"), QStringLiteral("new"));
    writeAll(work + QStringLiteral("Q80_A.ldf"), "log");
    // Both calls work on the same archive, named after the files' base name: the first creates
    // Q80_A.lzh with the database, the second adds the log file to it.
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), good, work));
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + QStringLiteral("Q80_A.ldf"), work));
    const QByteArray archive = readAll(work + QStringLiteral("Q80_A.lzh"));

    // One way for a read to fail. `message` may be found in a box's text or in its title, because
    // some boxes are recognised by their title alone.
    struct Case {
        const char* what;
        QByteArray pieces[2];
        int pieceQuestions;    // questions for a missing piece (answered No)
        int failAttach;
        // A folder with the log file's name lies in the target, so the log cannot be put in place
        // although the archive is sound.
        bool ldfFolderInTheWay;
        const char* message;
    };
    QByteArray flipped = archive;
    // XOR with a nonzero value is certain to change the byte, whatever it was. The length stays
    // the same, so this differs from the truncated case.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    // The entry's sums are right and the archive is properly ended, so unpacking succeeds and it
    // is the content check that must refuse it.
    const QByteArray foreign = storedEntry("Q80_A.MDF", "Microsoft SQL Server data file") + '\0';
    // The name leads three folders up. The comparison of the whole share before and after shows
    // that no file was put elsewhere on it.
    const QByteArray hostile = storedEntry("..\\..\\..\\Q80_A.MDF", "not a database") + '\0';
    // A member name ending in the first half of a double-byte character
    // would be written as another name ("・" for the lone byte): not stored.
    const QByteArray splitName = storedEntry("Q80_A\x83", "not a database") + '\0';
    const QString checkBox = QStringLiteral(" は LHx形式で圧縮されたファイルでないか、壊れている可能性があります。");
    // For the truncated case the second piece holds just 20 bytes, so the reader looks for a third
    // one and asks. The No ends the search, and the incomplete archive is then checked and
    // refused.
    const std::vector<Case> cases = {
        {"a damaged archive", {flipped, {}}, 0, 0, false, "Check Archive Error"},
        {"a truncated second piece", {archive.left(archive.size() / 2), archive.mid(archive.size() / 2, 20)}, 1, 0, false,
         "Check Archive Error"},
        {"a foreign database file", {foreign, {}}, 0, 0, false, "このﾌｧｲﾙはQZﾃﾞｰﾀではありません。"},
        {"names that climb out", {hostile, {}}, 0, 0, false, "このﾌｧｲﾙはQZﾃﾞｰﾀではありません。"},
        {"a member name split in a character", {splitName, {}}, 0, 0, false, "Check Archive Error"},
        {"a target that refuses the log file", {archive, {}}, 0, 0, true, "エラーメッセージ"},
        {"an attach that fails", {archive, {}}, 0, 1, false, "処理に異常が発生しました。最初からやり直してください"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a newly built share, so what one failure leaves cannot hide or
        // cause another.
        QDir(share).removeRecursively();
        for (const char* f : {"DATA/u1", "TEMP"})
            QDir().mkpath(folder(QLatin1String(f)));
        makeDatabase(u1 + QStringLiteral("Q80_A.MDF"), QStringLiteral("old"));
        if (c.ldfFolderInTheWay)
            QDir().mkpath(u1 + QStringLiteral("Q80_A.ldf"));
        // Taken after the obstructing folder is made, so that folder is expected to be still there
        // as well.
        const QStringList before = tree(share);
        const QString fdd = root.temp() + QStringLiteral("/fdd/");
        QDir(fdd).removeRecursively();
        writeAll(fdd + QStringLiteral("Q80_A.001"), c.pieces[0]);
        if (!c.pieces[1].isEmpty())
            writeAll(fdd + QStringLiteral("Q80_A.002"), c.pieces[1]);
        msgs->clear();
        calls.clear();
        // Must be set anew for each case, as the count runs down during the read.
        failAttach = c.failAttach;
        // Answers are used in order. The question about the missing piece comes while the archive
        // is being joined, ahead of the one about replacing the project.
        for (int i = 0; i < c.pieceQuestions; ++i)
            msgs->answer(mb::No); // the piece after the truncated one is not there
        msgs->answer(mb::Yes); // replace the project that is there (when asked)

        EXPECT_EQ(archives::readProject(host, fdd + QStringLiteral("Q80_A.001")), archives::Outcome::Failed);
        // The marker shows that the file still has its old content; the tree comparison below
        // covers names only.
        EXPECT_EQ(markerOf(u1 + QStringLiteral("Q80_A.MDF")), QStringLiteral("old"));
        EXPECT_EQ(tree(share), before);
        // Whatever was detached is attached again.
        EXPECT_EQ(calls.filter(QStringLiteral("detach")).size() > 0, calls.filter(QStringLiteral("attach")).size() > 0);
        if (!calls.isEmpty()) {
            // For the failing attach the calls are a detach, the attach that fails and the attach
            // of the restored database, so the last one is what counts.
            EXPECT_EQ(calls.last(), QStringLiteral("attach Q80_A 0"));
        }
        // Searches all the messages instead of the last, as the box that names the cause can be
        // followed by a more general one.
        bool told = false;
        for (const auto& m : msgs->calls())
            told = told || m.text.contains(QString::fromUtf8(c.message)) || m.title == QString::fromUtf8(c.message);
        EXPECT_TRUE(told) << texts().join('|').toStdString();
    }
}

// Masters: a busy lock, a project of the same name and a read-only master
// are refused; a master that is there is replaced; the lock is released.
TEST_P(Archives, MasterReadsAndTheirRefusals)
{
    const QString work = root.temp() + QStringLiteral("/work/");
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    // Masters get the extension .101 on their first piece, projects .001. The extension is how
    // readArchive can tell the kinds apart.
    const QString mst = makeDatabase(folder(QStringLiteral("MST")) + QStringLiteral("Q80_単位ﾏｽﾀｰ.MDF"), QStringLiteral("v1"));
    archives::DatabaseSave save{archives::kKindMaster, mst, QStringLiteral("Q80_単位ﾏｽﾀｰ"), usb, QStringLiteral("単位ﾏｽﾀｰ")};
    ASSERT_EQ(archives::saveDatabase(host, save), archives::Outcome::Saved);
    ASSERT_TRUE(QFileInfo::exists(usb + QStringLiteral("Q80_単位ﾏｽﾀｰ.101")));
    makeDatabase(work + QStringLiteral("v2.MDF"), QStringLiteral("v2"));
    // QFile::copy does not overwrite an existing file, so the old one is removed first. Afterwards
    // the archive holds v1 and the server v2, and the marker tells whether the read replaced
    // anything.
    QFile::remove(mst);
    ASSERT_TRUE(QFile::copy(work + QStringLiteral("v2.MDF"), mst));
    const QString piece = usb + QStringLiteral("Q80_単位ﾏｽﾀｰ.101");
    // Clears the messages and calls before each attempt, so that last() and `calls` speak of the
    // latest read alone.
    auto read = [&](std::initializer_list<int> answers) {
        msgs->clear();
        calls.clear();
        for (int a : answers)
            msgs->answer(a);
        return archives::readArchive(host, piece);
    };
    // Counts the rows of all users: 0 means that the read took its own lock away again.
    auto lockRows = [&] { return system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(); };

    // Somebody has it open.
    system->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('other', 'Q80_単位ﾏｽﾀｰ', '99')"));
    read({});
    // The text names the user from the lock row, not the one who is reading.
    EXPECT_EQ(texts().last(), QStringLiteral("「 other 」 が編集中です。"));
    system->execute(QStringLiteral("DELETE FROM 排他制御"));

    // A project of that name exists.
    writeAll(folder(QStringLiteral("DATA/u2")) + QStringLiteral("Q80_単位ﾏｽﾀｰ.MDF"), "x");
    read({});
    // The clash is searched in the project folders, although the archive goes to the master
    // folder. The message ends with the folder findProject returned.
    EXPECT_EQ(msgs->calls().back().title, QStringLiteral("ファイル名確認"));
    EXPECT_TRUE(texts().last().endsWith(QStringLiteral("\r\nTEV8SVQZ\\QZ\\DATA\\u2\\")));
    // Each obstacle is removed before the next is set up, so each refusal has a single cause.
    QFile::remove(folder(QStringLiteral("DATA/u2")) + QStringLiteral("Q80_単位ﾏｽﾀｰ.MDF"));

    // Read-only.
    QFile::setPermissions(mst, QFile::ReadOwner | QFile::ReadGroup);
    read({});
    EXPECT_EQ(texts().last(), QStringLiteral("コピー先のファイルは読み取り専用のため上書きできません。"));
    // Writable again, or the replacing read below would be refused as well.
    QFile::setPermissions(mst, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(markerOf(mst), QStringLiteral("v2"));
    // The refusal comes before the detach, so a database that cannot be replaced is not taken away
    // from its users even briefly.
    EXPECT_TRUE(calls.isEmpty());

    // Replaced, detached from its own folder and attached again.
    const auto r = read({});
    EXPECT_EQ(r.outcome, archives::Outcome::Saved) << texts().join('|').toStdString();
    EXPECT_EQ(texts().last(), QStringLiteral("圧縮ﾌｧｲﾙ読込が終了しました。"));
    EXPECT_EQ(markerOf(mst), QStringLiteral("v1"));
    // Kind 1 stands behind both names: the host was asked for the master's folder, not the current
    // project folder.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("detach Q80_単位ﾏｽﾀｰ 1"), QStringLiteral("attach Q80_単位ﾏｽﾀｰ 1")}));
    EXPECT_EQ(lockRows(), 0);
    EXPECT_TRUE(tree(folder(QStringLiteral("TEMP"))).isEmpty());
}

// The learning master: codes written right-aligned with zeros, read back
// replacing every row; a file that does not fit keeps the rows there.
TEST_P(Archives, LearningMasterRoundTrip)
{
    // Codes of one, two and three digits, so that the padding shows: 5 becomes 005, 12 becomes 012
    // and 123 stays as it is.
    system->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('壁', '12'), ('床', '5'), ('天井', '123')"));
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(archives::saveLearningMaster(host, usb), archives::Outcome::Saved);
    system->execute(QStringLiteral("DELETE FROM 学習マスター"));
    // A different row stands in the table before the read. It must be gone afterwards, which tells
    // replacing from adding.
    system->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('古い', '999')"));
    msgs->clear();
    EXPECT_EQ(archives::readArchive(host, usb + QStringLiteral("Q80_学習ﾏｽﾀｰ.101")).outcome, archives::Outcome::Saved);
    auto rows = system->query(QStringLiteral("SELECT 仕上名称, 振替科目 FROM 学習マスター ORDER BY 振替科目"))->getRows();
    QStringList got;
    // getRows is indexed by column first and row second.
    for (int i = 0; i < rows.rowCount; ++i)
        got.append(rows.at(0, i).toDisplayText() + '=' + rows.at(1, i).toDisplayText());
    // The padded codes sort as text in the order of their numbers, which makes the expected order
    // definite.
    EXPECT_EQ(got, (QStringList{QStringLiteral("床=005"), QStringLiteral("壁=012"), QStringLiteral("天井=123")}));

    // A learning file with a name too long for the table: refused, rows kept.
    const QString work = root.temp() + QStringLiteral("/work/");
    // One line of name, tab and code, with 70 characters for the name.
    writeAll(work + archives::kLearningFile, QByteArray(70, 'x') + "\t1\r\n");
    QFile::remove(work + QStringLiteral("Q80_学習ﾏｽﾀｰ.lzh"));
    ASSERT_FALSE(Module1::LzhCompress(nullptr, QStringLiteral("a -r"), work + archives::kLearningFile, work));
    // Removed because QFile::copy refuses an existing target, and the read would otherwise get the
    // good archive again.
    QFile::remove(usb + QStringLiteral("Q80_学習ﾏｽﾀｰ.101"));
    // An archive that fits in one piece is the archive itself under the piece's name, so a plain
    // copy is enough.
    QFile::copy(work + QStringLiteral("Q80_学習ﾏｽﾀｰ.lzh"), usb + QStringLiteral("Q80_学習ﾏｽﾀｰ.101"));
    msgs->clear();
    EXPECT_EQ(archives::readArchive(host, usb + QStringLiteral("Q80_学習ﾏｽﾀｰ.101")).outcome, archives::Outcome::Failed);
    EXPECT_EQ(texts().last(), QStringLiteral("このﾌｧｲﾙはQZﾏｽﾀではありません。"));
    // Still the three rows of the successful read: the refused file must not have emptied the
    // table first.
    EXPECT_EQ(system->scalar(QStringLiteral("SELECT COUNT(*) FROM 学習マスター")).toInt(), 3);
    EXPECT_EQ(system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEV_DB_TEST_SUITE(Archives);

// Save failures: a detach refused, a destination that is not there.
TEST_P(Archives, SaveFailuresReattachAndLeaveNoWorkFiles)
{
    const QString mdf = makeDatabase(folder(QStringLiteral("DATA/u1")) + QStringLiteral("Q80_A.MDF"), QStringLiteral("A"));
    // The destination folder is not created, so the failure comes after packing, when the pieces
    // are to be written.
    archives::DatabaseSave save{archives::kKindProject, mdf, QStringLiteral("Q80_A"), root.temp() + QStringLiteral("/gone/"),
                                QStringLiteral("A")};
    failDetach = true;
    EXPECT_EQ(archives::saveDatabase(host, save), archives::Outcome::Failed);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("データベースが不正です。修復して下さい。")});
    // No attach follows a refused detach, as the database was not taken off the server.
    EXPECT_EQ(calls, QStringList{QStringLiteral("detach Q80_A 0")});

    failDetach = false;
    msgs->clear();
    calls.clear();
    // The piece writer asks for the drive when it cannot reach the destination. Cancel turns that
    // into a failed save.
    msgs->answer(mb::Cancel); // the drive box of the piece writer
    EXPECT_EQ(archives::saveDatabase(host, save), archives::Outcome::Failed);
    EXPECT_EQ(texts().last(), QStringLiteral("保存処理中に異常が発生しました。最初からやり直してください"));
    // With the detach done, the failure in writing must still end in an attach.
    EXPECT_EQ(calls.last(), QStringLiteral("attach Q80_A 0"));
    EXPECT_TRUE(tree(archives::localWorkFolder()).isEmpty());
}

// Drawings: saved without their sub-folders, read back over the folder
// that is there after the question; No leaves it as it was.
TEST_P(Archives, DrawingFolderRoundTrip)
{
    // Ends with a slash so that file names can follow; the save below wants the folder without it
    // and gets it chopped.
    const QString drw = folder(QStringLiteral("QZDRW/現場A"));
    writeAll(drw + QStringLiteral("平面図.dwg"), "plan");
    writeAll(drw + QStringLiteral("立面.jww"), "elev");
    // An empty sub-folder would be listed as "sub/" in the tree after the read, so its absence
    // there shows that it was not saved.
    QDir().mkpath(drw + QStringLiteral("sub"));
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    ASSERT_EQ(archives::saveDrawingFolder(host, drw.chopped(1), QStringLiteral("現場B"), archives::kKindDrawing, usb),
              archives::Outcome::Saved);
    // Drawing archives take the chosen name without the Q80_ prefix and have their own extension,
    // .D01.
    EXPECT_EQ(tree(usb), QStringList{QStringLiteral("現場B.D01")});
    QString listing;
    EXPECT_EQ(lhaTool({usb + QStringLiteral("現場B.D01")}, root.temp(), &listing), 0) << listing.toStdString();

    const QString b = folder(QStringLiteral("QZDRW/現場B"));
    // Makes the target exist with a file that is not in the archive. Its fate tells the two
    // answers apart.
    writeAll(b + QStringLiteral("old.txt"), "old");
    msgs->clear();
    msgs->answer(mb::No); // keep the folder
    EXPECT_EQ(archives::readArchive(host, usb + QStringLiteral("現場B.D01")).outcome, archives::Outcome::Cancelled);
    EXPECT_EQ(tree(b), QStringList{QStringLiteral("old.txt")});
    msgs->clear();
    msgs->answer(mb::Yes);
    const auto r = archives::readArchive(host, usb + QStringLiteral("現場B.D01"));
    EXPECT_EQ(r.outcome, archives::Outcome::Saved);
    // A drawing read leaves the window it was started from open, so the caller has to look at
    // closeWindow as well as at the outcome.
    EXPECT_FALSE(r.closeWindow);
    // old.txt is gone, so Yes replaces the whole folder and does not merge the two.
    EXPECT_EQ(tree(b), (QStringList{QStringLiteral("平面図.dwg"), QStringLiteral("立面.jww")}));
    EXPECT_EQ(texts().last(), QStringLiteral("ＦＤＤ読み込みが終了しました。"));
    EXPECT_TRUE(tree(folder(QStringLiteral("TEMP"))).isEmpty());
}

// checkSaveChoice works on the three texts alone, which is why this test needs neither the fixture
// nor a database.
TEST(ArchiveSaveDialog, ChosenNamesAndTheirRefusals)
{
    const QString f = QStringLiteral("/mnt/usb.d/");
    // Pairs around the limits: a project name of 77 characters is refused at a limit of 76, a name
    // of 37 at 36. For kind 3, 28 non-ASCII characters pass and 29 plain letters do not, so there
    // the count is of characters, not bytes. An empty message means accepted.
    const struct {
        const char* kind;
        const char* object;
        QString chosen;
        const char* message;
        const char* base;
    } cases[] = {
        {"0", "A", f + QStringLiteral("B.001"), "", "Q80_B"},
        {"0", "A", f + QString(38, QChar(0x58EA)) + QStringLiteral(".001"), "", nullptr},
        {"0", "A", f + QString(77, QLatin1Char('x')) + QStringLiteral(".001"), "ﾌｧｲﾙ名は76文字以下にして下さい。", nullptr},
        {"0", "A", f + QStringLiteral("B.txt"), "拡張子は不用です。", nullptr},
        {"1", "単位ﾏｽﾀｰ", f + QStringLiteral("単位ﾏｽﾀｰ.101"), "", "Q80_単位ﾏｽﾀｰ"},
        {"1", "単位ﾏｽﾀｰ", f + QStringLiteral("別.101"), "ﾏｽﾀｰ名称は変更できません。", nullptr},
        {"5", "現場", f + QStringLiteral("現場2.D01"), "", "現場2"},
        {"6", "現場", f + QString(37, QLatin1Char('s')) + QStringLiteral(".S01"), "ﾌｧｲﾙ名は36文字以下にして下さい。", nullptr},
        {"2", "A", f + QStringLiteral("別.201"), "", "Q80_別"},
        {"3", "L", f + QString(28, QChar(0x58EA)) + QStringLiteral(".301"), "", nullptr},
        {"3", "L", f + QString(29, QLatin1Char('f')) + QStringLiteral(".301"), "ﾌｧｲﾙ名は28文字以下にして下さい。", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const auto r = archives::checkSaveChoice(QString::fromUtf8(c.kind), QString::fromUtf8(c.object), c.chosen);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // A null base means that only the message is checked. The bases show the prefix: kinds 0,
        // 1 and 2 get Q80_ in front, the drawing kind 5 keeps the chosen name.
        if (c.base) {
            EXPECT_EQ(r.base, QString::fromUtf8(c.base));
            EXPECT_EQ(r.destFolder, f); // the dot in the folder is not the extension's
        }
    }
}

// The dialog through its widgets: the project saved under the typed name
// with the register option, lock "32" of the project's own database
// released when it closes.
TEST_P(Archives, SaveDialogSavesAndReleasesItsLock)
{
    const QString mdf = makeDatabase(folder(QStringLiteral("DATA/u1")) + QStringLiteral("Q80_A.MDF"), QStringLiteral("A"));
    // Stands for the lock the user got before opening the dialog; the dialog is expected to remove
    // it on closing.
    system->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('user1', 'Q80_A', '32')"));
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    Frm_FDD_Write dlg(host);
    dlg.setup(archives::kKindProject, QStringLiteral("A"), mdf);
    // setup reports through this flag instead of a return value, so it has to be asked before the
    // dialog is shown.
    ASSERT_EQ(dlg.executionFlag(), QStringLiteral("1"));
    // isVisible would be false here, since the dialog is not shown yet. isVisibleTo tells whether
    // the option will appear along with it.
    EXPECT_TRUE(dlg.registerOption()->isVisibleTo(&dlg));
    dlg.registerOption()->setChecked(true);
    bool closed = false;
    QObject::connect(&dlg, &Frm_FDD_Write::closed, [&] { closed = true; });
    dlg.show();
    // Both answers serve a single click: after a refused name the file dialog comes up again
    // within the same handler.
    msgs->answerText(usb + QStringLiteral("B.txt")); // refused, asked again
    msgs->answerText(usb + QStringLiteral("B"));
    dlg.saveButton()->click();
    EXPECT_EQ(msgs->calls().front().title, QStringLiteral("ﾃﾞｰﾀ圧縮保存 ﾌｫﾙﾀﾞ選択"));
    EXPECT_TRUE(texts().contains(QStringLiteral("拡張子は不用です。")));
    EXPECT_EQ(texts().last(), QStringLiteral("圧縮ファイルの保存が終了しました。"));
    // The typed "B" has gained the prefix and the first piece's extension.
    EXPECT_TRUE(QFileInfo::exists(usb + QStringLiteral("Q80_B.001")));
    EXPECT_TRUE(closed);
    EXPECT_EQ(system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

// The compressed-read window through its widgets: the first removable
// drive's pieces of masters listed newest first, a picked file checked
// before it is read, the listed master read and the window closed.
TEST_P(Archives, ReadWindowListsChecksAndReads)
{
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    const QString mst = makeDatabase(folder(QStringLiteral("MST")) + QStringLiteral("Q80_単位ﾏｽﾀｰ.MDF"), QStringLiteral("v1"));
    archives::DatabaseSave save{archives::kKindMaster, mst, QStringLiteral("Q80_単位ﾏｽﾀｰ"), usb, QStringLiteral("単位ﾏｽﾀｰ")};
    ASSERT_EQ(archives::saveDatabase(host, save), archives::Outcome::Saved);
    // Of these only the .201 file belongs in a list of masters. "b.1011" begins like a .101
    // extension but goes on, so it must not match.
    for (const char* f : {"Q80_名称.201", "現場.D01", "a.txt", "b.1011"})
        writeAll(usb + QString::fromUtf8(f), "x");
    // The dates make the newer file the second kind of master, so the order cannot come from the
    // names' extensions.
    dated(usb + QStringLiteral("Q80_単位ﾏｽﾀｰ.101"), QDate(2020, 1, 1));
    dated(usb + QStringLiteral("Q80_名称.201"), QDate(2021, 1, 1));

    // A removable drive that cannot be read: refused before the window shows.
    QWidget manager;
    // The path does not exist, while the drive is reported as removable: the window has to find
    // out by itself that it cannot be read.
    archives::setDriveSource([] { return QList<archives::Drive>{{QStringLiteral("/nowhere-drive/"), true}}; });
    msgs->clear();
    EXPECT_EQ(Frm_FDD_Read::open(host, QStringLiteral("1"), &manager), nullptr);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts().front().startsWith(QStringLiteral("ドライブの準備ができていないか")));
    // A refused open must leave the calling window usable. On success it is disabled until the
    // read window closes.
    EXPECT_TRUE(manager.isEnabled());

    // The fixed drive comes first in the list, so choosing simply the first entry would be
    // noticed.
    archives::setDriveSource([usb] { return QList<archives::Drive>{{QStringLiteral("/"), false}, {usb, true}}; });
    // The window deletes itself after closing. The QPointer turns null then and can be tested,
    // where a plain pointer would dangle.
    QPointer<Frm_FDD_Read> w = Frm_FDD_Read::open(host, QStringLiteral("1"), &manager);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾏｽﾀｰ圧縮ﾌｧｲﾙ読込"));
    EXPECT_FALSE(manager.isEnabled());
    EXPECT_EQ(w->driveList()->currentData().toString(), usb);
    EXPECT_EQ(column(w->grid(), 0), (QStringList{QStringLiteral("Q80_名称.201"), QStringLiteral("Q80_単位ﾏｽﾀｰ.101")}));
    EXPECT_EQ(column(w->grid(), 1), (QStringList{QStringLiteral("2021/01/01"), QStringLiteral("2020/01/01")}));

    msgs->clear();
    // Three rounds of one click: a file that does not exist, one with a foreign extension, then a
    // cancelled dialog, which ends the asking.
    msgs->answerText(usb + QStringLiteral("gone.101"));
    msgs->answerText(usb + QStringLiteral("a.txt"));
    msgs->answerText(std::nullopt);
    w->chooseButton()->click();
    EXPECT_EQ(msgs->calls().front().title, QStringLiteral("ﾏｽﾀｰ圧縮読込 ﾌｧｲﾙ選択"));
    EXPECT_EQ(msgs->calls().front().file.folder, platform::paths::dataRoot()); // the program's drive, never "/"
    EXPECT_EQ(texts().filter(QStringLiteral("選択してください")), QStringList{QStringLiteral("拡張子が<.101>または<.201>または<.301>のファイルを選択してください。")});
    EXPECT_TRUE(texts().contains(QStringLiteral("選択されたファイルは存在しません。フォルダを確認して下さい。")));
    // Cancelling the file choice does not close the window, so the list can still be used.
    EXPECT_TRUE(w);

    // Row 1 is the older file, the real archive. Row 0 holds a single "x" and would fail.
    w->grid()->setCurrentCell(1, 0);
    msgs->clear();
    w->readButton()->click();
    EXPECT_EQ(texts().last(), QStringLiteral("圧縮ﾌｧｲﾙ読込が終了しました。"));
    // Closing only schedules the deletion. Outside a running event loop it happens when the
    // deferred events are sent, so the null check must come after this.
    settle();
    EXPECT_FALSE(w);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

// The batch read through its widgets: the folder's first pieces of projects
// listed, the marked ones read in turn (a name without its dot refused on
// the way), then a second run that stops at the project the user keeps.
TEST_P(Archives, BatchReadWindowReadsMarkedArchivesInTurn)
{
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    const QString u1 = folder(QStringLiteral("DATA/u1"));
    for (const char* name : {"A", "B"}) {
        const QString db = QStringLiteral("Q80_") + QLatin1String(name);
        const QString mdf = makeDatabase(u1 + db + QStringLiteral(".MDF"), QLatin1String(name));
        archives::DatabaseSave save{archives::kKindProject, mdf, db, usb, QLatin1String(name)};
        ASSERT_EQ(archives::saveDatabase(host, save), archives::Outcome::Saved);
        // The databases are removed once packed, so the first run finds no project to replace and
        // asks nothing about it.
        QFile::remove(mdf);
    }
    // A second piece and a lower-case name must stay out of the list. "Q80_C001" is listed
    // although it lacks the dot, and is refused when its turn comes.
    for (const char* f : {"Q80_A.002", "q80_c.001", "Q80_C001"})
        writeAll(usb + QLatin1String(f), "x");
    // The newest date puts the faulty name first, so the run meets it before the good archives. A
    // and B share a date and are expected in the order of their names.
    dated(usb + QStringLiteral("Q80_C001"), QDate(2022, 1, 1));
    dated(usb + QStringLiteral("Q80_A.001"), QDate(2021, 1, 1));
    dated(usb + QStringLiteral("Q80_B.001"), QDate(2021, 1, 1));
    // A reference, so the later check sees the count as it is then.
    const int& refreshes = host.refreshes;
    // The user's lock on some other database. The count of 0 after the run shows that this row is
    // gone as well.
    system->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('user1', 'Q80_X', '99')"));

    QWidget manager;
    QPointer<dlgLzhRead> w = dlgLzhRead::open(host, &manager);
    EXPECT_FALSE(manager.isEnabled());
    msgs->clear();
    w->readButton()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("読込先を選択してください。")});
    // The browser returns the folder without its closing slash; the box must show it with one.
    msgs->answerText(usb.chopped(1));
    w->browseButton()->click();
    EXPECT_EQ(w->folderBox()->text(), usb);
    EXPECT_EQ(column(w->grid(), 1),
              (QStringList{QStringLiteral("Q80_C001"), QStringLiteral("Q80_A.001"), QStringLiteral("Q80_B.001")}));
    // Nothing marked: said so, the window stays.
    msgs->clear();
    w->readButton()->click();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("ファイルを選択して下さい.")});
    EXPECT_TRUE(w->isVisible());
    // The marks show as check boxes.
    auto marks = [&] {
        // Reads the check state from the model, as the view would draw it. "-" would mean that a
        // cell has no check box, which is different from an unmarked one.
        QStringList out;
        for (int r = 0; r < w->grid()->rowCount(); ++r) {
            const QVariant v = w->grid()->model()->index(r, 0).data(Qt::CheckStateRole);
            out << (!v.isValid() ? QStringLiteral("-") : v.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return out;
    };
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}));
    w->selectAllButton()->click();
    // A click on the first column turns the mark over. The signal is emitted directly, so no mouse
    // position is needed, and a second one marks B again.
    emit w->grid()->cellClicked(2, 0); // B unmarked
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0")}));
    emit w->grid()->cellClicked(2, 0);
    msgs->clear();
    // Acknowledges the refusal of the name without a dot. The run then goes on with A and B.
    msgs->answer(mb::OK);
    w->readButton()->click();
    EXPECT_EQ(texts().first(), QStringLiteral("拡張子が<.001>または<.101>のファイルを選択してください"));
    EXPECT_EQ(texts().last(), QStringLiteral("圧縮ファイル読み込みが終了しました。"));
    EXPECT_EQ(markerOf(u1 + QStringLiteral("Q80_A.MDF")), QStringLiteral("A"));
    EXPECT_EQ(markerOf(u1 + QStringLiteral("Q80_B.MDF")), QStringLiteral("B"));
    settle();
    EXPECT_FALSE(w);
    EXPECT_TRUE(manager.isEnabled());
    // One refresh for the whole run, not one for each archive.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);

    // Both are there now: keeping A ends the run before B is asked about.
    w = dlgLzhRead::open(host, &manager);
    // Setting the text is enough to fill the list, so the marks can be set right after it.
    w->folderBox()->setText(usb);
    w->selectAllButton()->click();
    msgs->clear();
    // The OK is for the name without a dot, which comes first again; the No then meets the
    // question about A.
    msgs->answer(mb::OK);
    msgs->answer(mb::No); // A: keep the project that is there
    w->readButton()->click();
    // One question and no answer left over: B was not reached, although it was marked too.
    EXPECT_EQ(texts().filter(QStringLiteral("上書きしてもよろしいですか")).size(), 1);
    EXPECT_EQ(texts().last(), QStringLiteral("圧縮ファイル読み込みが終了しました。"));
    EXPECT_EQ(msgs->pendingAnswers(), 0u);
    settle();
    EXPECT_FALSE(w);

    // A truncated archive ends with its failure: the check box and the
    // start-over message, never the end message.
    const QByteArray whole = readAll(usb + QStringLiteral("Q80_A.001"));
    // Half of a sound archive in a single piece. The reader takes it that more pieces follow and
    // asks for the next one.
    writeAll(usb + QStringLiteral("Q80_T.001"), whole.left(whole.size() / 2));
    dated(usb + QStringLiteral("Q80_T.001"), QDate(2023, 1, 1));
    w = dlgLzhRead::open(host, &manager);
    w->folderBox()->setText(usb);
    // Makes sure that the truncated archive is in row 0, since the next line marks a row by its
    // number.
    ASSERT_EQ(column(w->grid(), 1).value(0), QStringLiteral("Q80_T.001"));
    emit w->grid()->cellClicked(0, 0);
    msgs->clear();
    msgs->answer(mb::No); // the piece after the truncated one is not there
    w->readButton()->click();
    // Stops here when fewer than two messages came, as the next check reaches back to the one
    // before the last.
    ASSERT_GE(texts().size(), 2);
    EXPECT_TRUE(texts().at(texts().size() - 2).contains(QStringLiteral("LHx形式で圧縮されたファイルでないか、壊れている可能性があります")))
        << texts().join('|').toStdString();
    EXPECT_EQ(texts().last(), QStringLiteral("処理に異常が発生しました。最初からやり直してください"));
    EXPECT_FALSE(texts().contains(QStringLiteral("圧縮ファイル読み込みが終了しました。")));
    settle();
    EXPECT_FALSE(w);
    QFile::remove(usb + QStringLiteral("Q80_T.001"));

    // A cancelled folder browser empties the box and the list.
    w = dlgLzhRead::open(host, &manager);
    w->folderBox()->setText(usb);
    // An empty optional stands for the dialog being cancelled, as opposed to an empty text being
    // entered.
    msgs->answerText(std::nullopt);
    w->browseButton()->click();
    EXPECT_TRUE(w->folderBox()->text().isEmpty());
    EXPECT_EQ(w->grid()->rowCount(), 0);
    w->close();
}

// The batch save through its widgets: the folder's register rows newest
// first with their lock holders and colours, sorting, narrowing and its
// refusal, then runs that save the marked projects and stop at the first
// that fails.
TEST_P(Archives, BatchSaveWindowListsNarrowsAndSaves)
{
    const QString u1 = folder(QStringLiteral("DATA/u1"));
    // D belongs to another user's folder and must not be listed in spite of its newest date and
    // matching number. The apostrophe in C's number tries out the quoting in the search. A colour
    // of -1 is written as NULL.
    const struct {
        const char* name;
        const char* folder;
        const char* kanri;
        const char* date;
        int color;
    } reg[] = {{"A", "u1", "12-1", "2021/01/01", 255}, {"B", "u1", "13", "2022/01/01", -1},
               {"C", "u1", "12'x", "2020/06/01", -1}, {"D", "u2", "12", "2023/01/01", -1}};
    for (const auto& r : reg)
        system->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 物件フォルダ, 物件管理番号, 更新日付, 背景色) VALUES (?, ?, ?, ?, ?)"),
                        {Value(QLatin1String(r.name)), Value(QStringLiteral("TEV8SVQZ\\QZ\\DATA\\") + QLatin1String(r.folder) + '\\'),
                         Value(QString::fromUtf8(r.kanri)), Value(QLatin1String(r.date)), r.color < 0 ? Value::null() : Value(r.color)});
    system->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('other', 'Q80_B', '99')"));
    // C gets no data file. It is listed from its register row, and the last run below depends on
    // its absence.
    makeDatabase(u1 + QStringLiteral("Q80_A.MDF"), QStringLiteral("A"));
    makeDatabase(u1 + QStringLiteral("Q80_B.MDF"), QStringLiteral("B"));
    const int& refreshes = host.refreshes;
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);

    Frm_SelectWrite w(host, st.bukkenFolder);
    auto names = [&] { return column(w.grid(), 2); };
    // By date: 2022 for B, 2021 for A, 2020 for C.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(column(w.grid(), 4), (QStringList{QStringLiteral("other"), QString(), QString()}));
    // Looks the row up by name each time, so it can show that the colour moves with its row when
    // the list is sorted.
    auto colourOfA = [&] { return w.grid()->item(names().indexOf(QStringLiteral("A")), 2)->background().color(); };
    // The register keeps red in the lowest byte, so 255 is pure red and not blue.
    EXPECT_EQ(colourOfA(), QColor(255, 0, 0));
    w.sortByColumn(3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Sorting by the same column again turns the order round.
    w.sortByColumn(3);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(colourOfA(), QColor(255, 0, 0));

    // The steps build on each other: a refused condition leaves the rows of the step before, so
    // the two bad dates still expect A and C. "12" finds 12-1 and 12'x but not 13, and "12'" finds
    // C alone. Empty conditions bring the full list back.
    const struct {
        const char* kanri;
        const char* from;
        const char* to;
        QStringList rows;
        const char* message;
    } narrowings[] = {
        {"12", "", "", {QStringLiteral("A"), QStringLiteral("C")}, ""},
        {"12", "2021/01/01", "2020/01/01", {QStringLiteral("A"), QStringLiteral("C")}, "条件が不正です。もう一度日付を確認してください。"},
        {"", "2020/13/01", "", {QStringLiteral("A"), QStringLiteral("C")}, "条件が不正です。もう一度日付を確認してください。"},
        {"12'", "", "", {QStringLiteral("C")}, ""},
        {"", "2021/01/01", "2021/12/31", {QStringLiteral("A")}, ""},
        {"99", "", "", {}, "該当する物件が存在しません"},
        {"", "", "", {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}, ""},
    };
    for (const auto& n : narrowings) {
        SCOPED_TRACE(n.kanri);
        w.kanriNoBox()->setText(QString::fromUtf8(n.kanri));
        w.fromBox()->setText(QLatin1String(n.from));
        w.toBox()->setText(QLatin1String(n.to));
        msgs->clear();
        w.narrowButton()->click();
        // Rows come back newest first, whatever column they were sorted by before.
        EXPECT_EQ(names(), n.rows);
        EXPECT_EQ(texts().join('|'), QString::fromUtf8(n.message));
    }

    // Three clicks go through the checks in order: no destination, nothing marked, then the
    // question, answered No. The messages are collected over all three and compared at once.
    msgs->clear();
    w.okButton()->click();
    w.destBox()->setText(usb);
    w.okButton()->click();
    msgs->answer(mb::No);
    w.grid()->item(0, 0)->setCheckState(Qt::Checked);
    w.grid()->item(1, 0)->setCheckState(Qt::Checked);
    w.okButton()->click();
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("保存場所が選択されていません。[参照]ボタンから保存場所を選択して下さい。"),
                                    QStringLiteral("圧縮する工事名称にチェックをして下さい。"),
                                    QStringLiteral("2件の一括圧縮を実行します。よろしいですか")}));
    // No to the question means that nothing has been written yet.
    EXPECT_TRUE(tree(usb).isEmpty());
    msgs->clear();
    // The marks from before are still set, so the same two projects are saved now.
    msgs->answer(mb::Yes);
    w.registerOption()->setChecked(true);
    w.okButton()->click();
    EXPECT_EQ(tree(usb), (QStringList{QStringLiteral("Q80_A.001"), QStringLiteral("Q80_B.001")}));
    QString listing;
    EXPECT_EQ(lhaTool({usb + QStringLiteral("Q80_A.001")}, root.temp(), &listing), 0);
    // The third register member is in the archive because the option was switched on. An empty
    // listing means that the tool is not installed.
    EXPECT_TRUE(listing.isEmpty() || listing.contains(QStringLiteral("Q80_A.003"))) << listing.toStdString();
    // The first text is the question, so mid(1) leaves the messages of the run itself.
    EXPECT_EQ(texts().mid(1), QStringList{QStringLiteral("圧縮ファイルの保存が終了しました。")});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(refreshes, 1);

    // C has a register row but no data file: refused, and the run ends there
    // with that message.
    QDir(usb).removeRecursively();
    QDir().mkpath(usb);
    Frm_SelectWrite w2(host, st.bukkenFolder);
    // Sorting twice brings C to the top, so the project without a data file is the first one
    // tried.
    w2.sortByColumn(3);
    w2.sortByColumn(3); // C, B, A
    w2.destBox()->setText(usb);
    w2.selectAllButton()->click();
    msgs->clear();
    msgs->answer(mb::Yes);
    w2.okButton()->click();
    EXPECT_EQ(texts().mid(1), (QStringList{QStringLiteral("Cﾌｧｲﾙが見つかりませんでした")})); // no end message after a failure
    // A and B were marked as well and could have been saved, so the empty folder shows that the
    // run stopped at C.
    EXPECT_TRUE(tree(usb).isEmpty());
}

// The list save of name masters and finish-list files through its widgets:
// the folder's databases newest first, a master in use refused with the
// window left open, a save under a typed name, and the double-click save
// to the removable drive (refused while there is none).
TEST_P(Archives, ListSaveWindowLocksAndSaves)
{
    const QString mei = folder(QStringLiteral("MEI"));
    makeDatabase(mei + QStringLiteral("Q80_A.MDF"), QStringLiteral("A"));
    makeDatabase(mei + QStringLiteral("Q80_B.MDF"), QStringLiteral("B"));
    // Without the Q80_ prefix the file is not taken for a database of this system and must not be
    // listed.
    writeAll(mei + QStringLiteral("other.MDF"), "x");
    dated(mei + QStringLiteral("Q80_A.MDF"), QDate(2020, 1, 1));
    dated(mei + QStringLiteral("Q80_B.MDF"), QDate(2021, 1, 1));
    const QString usb = root.temp() + QStringLiteral("/usb/");
    QDir().mkpath(usb);
    // With only a fixed drive, the save by double-click has nowhere to go.
    archives::setDriveSource([] { return QList<archives::Drive>{{QStringLiteral("/"), false}}; });
    auto lockRows = [&] { return system->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(); };

    QWidget manager;
    QPointer<Frm_FDD_WriteList> w = Frm_FDD_WriteList::open(host, archives::kKindNameMaster, &manager);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("名称ﾏｽﾀｰ圧縮保存"));
    EXPECT_FALSE(manager.isEnabled());
    // The list shows the names without prefix and extension.
    EXPECT_EQ(column(w->grid(), 0), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));

    system->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('other', 'Q80_B', '99')"));
    msgs->clear();
    // The file name is asked for before the lock is tried, so an answer is needed even though the
    // save is refused.
    msgs->answerText(usb + QStringLiteral("B"));
    w->saveButton()->click();
    EXPECT_EQ(msgs->calls().front().title, QStringLiteral("名称ﾏｽﾀｰ圧縮保存 ﾌｫﾙﾀﾞ選択"));
    // No row was chosen in this test, so the first one is current from the start and supplies the
    // suggested name.
    EXPECT_EQ(msgs->calls().front().defaultText, QStringLiteral("B"));
    EXPECT_EQ(texts().last(), QStringLiteral("「 other 」 が編集中です。"));
    // The refused save must give the buttons back, or the window could not even be left.
    EXPECT_TRUE(w && w->cancelButton()->isEnabled());
    EXPECT_TRUE(calls.isEmpty());
    w->rowDoubleClicked(1); // no removable drive
    EXPECT_TRUE(texts().last().startsWith(QStringLiteral("ドライブの準備ができていないか")));
    // The one row is the other user's: neither refused attempt left a lock of its own.
    EXPECT_EQ(lockRows(), 1);
    system->execute(QStringLiteral("DELETE FROM 排他制御"));

    w->grid()->setCurrentCell(0, 0);
    msgs->clear();
    // One character over the limit of 36, so the dialog comes up again and takes the second name.
    msgs->answerText(usb + QString(37, QLatin1Char('n')));
    msgs->answerText(usb + QStringLiteral("別名"));
    w->saveButton()->click();
    // Keeps the texts with a full stop, which drops the two file dialogs from the comparison.
    EXPECT_EQ(texts().filter(QStringLiteral("。")),
              (QStringList{QStringLiteral("ﾌｧｲﾙ名は36文字以下にして下さい。"), QStringLiteral("圧縮ファイルの保存が終了しました。")}));
    EXPECT_EQ(tree(usb), QStringList{QStringLiteral("Q80_別名.201")});
    // The source is detached and attached under its own name; the typed one appears only in the
    // archive's file name.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("detach Q80_B 2"), QStringLiteral("attach Q80_B 2")}));
    settle();
    EXPECT_FALSE(w);
    EXPECT_TRUE(manager.isEnabled());
    EXPECT_EQ(lockRows(), 0);

    // A finish-list file saved by a double-click to the removable drive under its own name.
    makeDatabase(folder(QStringLiteral("LIST")) + QStringLiteral("Q80_L.MDF"), QStringLiteral("L"));
    const QString stick = root.temp() + QStringLiteral("/stick/");
    QDir().mkpath(stick);
    archives::setDriveSource([stick] { return QList<archives::Drive>{{QStringLiteral("/"), false}, {stick, true}}; });
    w = Frm_FDD_WriteList::open(host, archives::kKindFinishList, &manager);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ圧縮保存"));
    msgs->clear();
    // Emitted through the grid this time, which also covers the connection from the signal to the
    // save.
    emit w->grid()->cellDoubleClicked(0, 0);
    // The first box, if there is any, is no file dialog: the drive and the file's own name settle
    // where the archive goes.
    EXPECT_TRUE(msgs->calls().empty() || msgs->calls().front().kind != platform::ScriptedMessages::Kind::FileDialog);
    EXPECT_EQ(tree(stick), QStringList{QStringLiteral("Q80_L.301")});
    settle();
    EXPECT_FALSE(w);
    // The lock taken for this save is released again, as after the save with a typed name.
    EXPECT_EQ(lockRows(), 0);
}

} // namespace archive_test
