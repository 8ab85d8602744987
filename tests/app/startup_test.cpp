// Start-up and the settings written at sign-in: the leading-number rule of
// the master reference kind, the splash that resets the shared connections
// and hands over, one instance per data root, the shared connections opened
// once and reporting their failures, and the INI defaults that only fill
// what is missing.
#include "app/firststart.h"
#include "app/inidefaults.h"
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "app/startup.h"
#include "app/ui/splash.h"
#include "app/ui/timeout_dialog.h"
#include "common/settings_files.h"
#include "platform/inifile.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/process_identity.h"
#include "support/dbtest.h"
#include "../platform/test_data_root.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace startup_test {

using platform::ScriptedMessages;
namespace mb = platform::mb;

namespace {

TEST(StartLeadingNumber, NumberAtTheFrontRounded)
{
    // The two halves pin the rounding: 2.5 gives 2 and 3.5 gives 4, so a half goes to the even
    // neighbour, and a rule that rounded halves up would fail on the first. Text without a number
    // at its front, the lone point among it, counts as 0, while a leading blank is skipped.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("2abc"), 2}, {QString(), 0},  {QStringLiteral("abc"), 0}, {QStringLiteral(" 3"), 3},
        {QStringLiteral("-1"), -1},  {QStringLiteral("2.5"), 2}, {QStringLiteral("3.5x"), 4}, {QStringLiteral("."), 0},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(app::LeadingNumber(text), want) << text.toStdString();
}

TEST(StartSplash, ReadsTheReferenceKindResetsConnectionsAndUnloads)
{
    TestDataRoot root;
    // The value carries text after its digit, so the splash has to go through the leading-number
    // rule to arrive at 2; a strict conversion of the whole text would fail.
    func::WriteIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("MASTER_SANSHO"),
                   QStringLiteral("SANSHO_KIND"), QStringLiteral("2番"));
    app::AppState s;
    Top_Menu splash(s, 20);
    int unloaded = 0;
    // A counter rather than a flag, so that a splash which hands over twice within one round of
    // events is noticed by the check for exactly 1.
    QObject::connect(&splash, &Top_Menu::unloaded, [&] { ++unloaded; });
    splash.show();
    // Checked before the first event is processed: the reference kind must be in the state as soon
    // as show() has returned, not only at the hand-over.
    EXPECT_EQ(s.sanshoKind, 2);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Top Menu"));
    // The hand-over arrives through the event loop, so the test has to run that loop itself. The
    // limit of 10,000 ms turns a splash that never unloads into a failed count instead of a
    // hanging run.
    QDeadlineTimer deadline(10000);
    while (unloaded == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(splash.isVisible());
}

// Whatever the user's region, Japanese file names open, so the project
// manager's start shows no warning about the regional settings.
TEST(StartLocale, JapaneseFileNamesOpenAndNoRegionWarningIsShown)
{
    TestDataRoot root;
    // The name mixes kanji, half-width katakana and a full-width space, characters that a Western
    // single-byte code page cannot hold.
    const QString file = root.temp() + QStringLiteral("/Q80_物件ﾃﾞｰﾀ　工事.MDF");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A second QFile converts the name anew. The folder listing after it compares the name as the
    // file system gives it back, which would show a name that was altered on writing yet could
    // still be opened.
    QFile back(file);
    EXPECT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QDir(root.temp()).entryList(QDir::Files).contains(QStringLiteral("Q80_物件ﾃﾞｰﾀ　工事.MDF")));

    auto ui = std::make_shared<ScriptedMessages>();
    platform::Messages::install(ui);
    EXPECT_TRUE(app::LocaleOpensFiles());
    app::Chk_Locale();
    // The scripted box is taken out before the check, so a failure there leaves nothing installed
    // for later tests. The test's own shared pointer keeps the recorded calls readable.
    platform::Messages::install(nullptr);
    EXPECT_TRUE(ui->calls().empty()) << "region of this run: " << QLocale::territoryToString(QLocale::system().territory()).toStdString();
}

// A fresh data root, and one whose folders were removed since: the start
// makes every folder the system uses (the trash among them) and removes the
// work files that a killed file operation left, keeping everything else.
TEST(StartFolders, EveryFolderIsMadeAndLeftWorkFilesGo)
{
    TestDataRoot t;
    auto ui = std::make_shared<ScriptedMessages>();
    platform::Messages::install(ui);
    const QString share = platform::paths::shareRoot(QStringLiteral("(local)"));
    // An assertion, since everything below builds its paths from share. Were it another place than
    // the test's own root, the test would go on to remove folders there.
    ASSERT_EQ(share, t.root());
    const QStringList all = StartMain::WorkstationFolders() + StartMain::ShareFolders(share);
    for (const char* f : {"/TEV8/QZ/SYSTEM", "/TEV8/QZ/TEMP", "/TEV8/QZ/BIM/INI", "/WINDOWS", "/TEV8SVQZ/QZ/DATA",
                          "/TEV8SVQZ/QZ/TRASH", "/TEV8SVQZ/QZ/TEMP/LOG", "/TEV8SVQZ/QZ/PRINT", "/TEV8SVQZ/QZ/CALC",
                          "/TEV8SVQZ/QZ/MST", "/TEV8SVQZ/QZ/QZDRW", "/TEV8SVQZ/QZ/QZSHOT"})
        EXPECT_TRUE(all.contains(t.root() + QLatin1String(f))) << f;

    // MakeFolders answers with a list, and an empty one means that nothing failed. The workstation
    // folders are made here and the share's by PrepareShare, so the loop over both lists needs
    // both calls.
    EXPECT_TRUE(StartMain::MakeFolders(StartMain::WorkstationFolders()).isEmpty());
    StartMain::PrepareShare(share, true);
    for (const QString& f : all)
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();

    // A copy killed half way, and the trash removed by hand.
    const QString data = share + QStringLiteral("/TEV8SVQZ/QZ/DATA/");
    // The work file bears the host name of this process, so it looks like one left behind by a
    // program on this very machine.
    const QString work = data + QStringLiteral(".Q80_複写先.MDF.copy~") + platform::process::self().host
        + QStringLiteral("~2147483646-1.tmp");
    // Three leftovers and one ordinary database: a work file, the journal beside it, and a name
    // that was itself copied while still a work file. Only Q80_物件.MDF may survive the next
    // PrepareShare.
    for (const QString& f : {work, work + QStringLiteral("-journal"), data + QStringLiteral("..Q80_古い.copy.tmp.copy.tmp"),
                             data + QStringLiteral("Q80_物件.MDF")}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(share + QStringLiteral("/TEV8SVQZ/QZ/TRASH")).removeRecursively());
    StartMain::PrepareShare(share, true);
    EXPECT_TRUE(QFileInfo(share + QStringLiteral("/TEV8SVQZ/QZ/TRASH")).isDir());
    // The leftovers begin with a dot and so are hidden on Unix. Without QDir::Hidden the list
    // would leave them out, and the check would pass even if they were still there.
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Q80_物件.MDF")});
    // No box up to here also means that the count in the next step starts from zero.
    EXPECT_TRUE(ui->calls().empty());

    // A folder that cannot be made is named in one box.
    QFile blocker(share + QStringLiteral("/TEV8SVQZ/QZ/LIST"));
    // A plain file takes the folder's name, so the folder cannot be made. The folder from the
    // earlier runs has to go first, because a file cannot be opened for writing under the name of
    // an existing folder.
    ASSERT_TRUE(QDir(blocker.fileName()).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    StartMain::PrepareShare(share, false);
    // Asserted, because the next line reads element 0. The path in the box ends with a slash, so
    // the text depends on the way the folder list spells its entries.
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_EQ(ui->calls()[0].text, QStringLiteral("フォルダ '") + share + QStringLiteral("/TEV8SVQZ/QZ/LIST/' を作成できません。"));
    platform::Messages::install(nullptr);
}

TEST(StartSingleInstance, SecondHolderOfTheDataRootIsRefusedUntilTheFirstEnds)
{
    TestDataRoot root;
    // Held by pointer so that the first holder can end before the second one. Both live in the
    // same process, so the refusal cannot rest on telling processes apart.
    auto first = std::make_unique<StartMain::SingleInstance>();
    ASSERT_TRUE(first->acquire());
    StartMain::SingleInstance second;
    EXPECT_FALSE(second.acquire());
    // The destructor gives the data root free. The object that was refused before then tries
    // again, which shows that a failed acquire() does not spoil it for later.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

// Gives the shared connections a state of their own: database names resolve to the test's
// databases, boxes are recorded, and only the basic-information database exists. The other shared
// connections therefore meet a missing database.
class SharedConnTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be asked for here; otherwise the lines below would work without a usable server.
        if (IsSkipped() || HasFatalFailure())
            return;
        ui_ = std::make_shared<ScriptedMessages>();
        platform::Messages::install(ui_);
        s_.serverName = QStringLiteral("srv");
        // The server name is ignored, so "srv" never has to exist. The lambda keeps this, which is
        // fine as s_ is a member and ends with the fixture.
        s_.resolveDatabase = [this](const QString&, const QString& database) { return settingsFor(database); };
        auto c = newDatabase(mdlChgSQL::kKihonJohoDB);
        schema::createDatabase(*c, schema::systemDatabase(mdlChgSQL::kKihonJohoDB)->def);
    }
    void TearDown() override
    {
        // The shared connections are cleared before the base class takes its databases down. gtest
        // calls TearDown also after a SetUp that stopped early, so this has to work on a state
        // that was never filled.
        modDBCommon::ClearAll(s_);
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }
    std::shared_ptr<ScriptedMessages> ui_;
    app::AppState s_;
};

TEST_P(SharedConnTest, OpenedOnceFailuresShownAndRetried)
{
    using modDBCommon::Shared;
    ASSERT_TRUE(modDBCommon::KihonJoho_Open(s_));
    // The pointer is kept to compare after the second open: the same address shows that the
    // connection was reused and not opened anew.
    auto* first = modDBCommon::Get(s_, Shared::KihonJoho);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(modDBCommon::KihonJoho_Open(s_));
    EXPECT_EQ(modDBCommon::Get(s_, Shared::KihonJoho), first);

    // A missing database: its box once per try, the flag stays clear.
    for (int i = 0; i < 2; ++i) {
        // The answer is queued before the call, since the box appears inside it. One answer per
        // round matches the one box expected per try.
        ui_->answer(mb::OK);
        EXPECT_FALSE(modDBCommon::TaniMst_Open(s_));
    }
    ASSERT_EQ(ui_->calls().size(), 2u);
    EXPECT_EQ(ui_->calls()[0].text, QStringLiteral("｢単位ﾏｽﾀｰ｣が開けません．処理を中止します．"));
    EXPECT_EQ(ui_->calls()[0].icon, mb::Critical);
    EXPECT_FALSE(modDBCommon::IsOpen(s_, Shared::TaniMst));
    // The disk-space connection fails silently; the project names its database.
    EXPECT_FALSE(modDBCommon::DiskYoryo_Open(s_));
    // Still the two boxes of the loop above, so the failed open added none.
    EXPECT_EQ(ui_->calls().size(), 2u);
    // Only the first name is set. The box further down quotes it, so here the text comes from the
    // state and not from a fixed title as for TaniMst.
    modDBCommon::StateConnections(s_).setDatabases({QStringLiteral("Q80_現場"), {}, {}});
    ui_->answer(mb::OK);
    EXPECT_FALSE(modDBCommon::BukkenDB_Open(s_));
    EXPECT_EQ(ui_->calls().back().text, QStringLiteral("｢Q80_現場｣が開けません．処理を中止します．"));
    EXPECT_EQ(modDBCommon::Get(s_, modDBCommon::Shared::Bukken), nullptr);

    // The time-out kept in the option row.
    auto& c = *first;
    // The time-out lives in a column of an existing row, so the test makes sure there is one
    // before it stores.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        c.execute(QStringLiteral("INSERT INTO オプションＶ２ (接続ﾀｲﾑｱｳﾄ秒数) VALUES ('')"));
    struct Case {
        QString typed;
        int result;
        QString stored;
    };
    // "0" and an empty entry both come back as 120 while the column is left blank, so the default
    // is applied on reading and not written down. "300" is stored as typed and read back as 300.
    for (const Case& k : {Case{QStringLiteral("0"), 120, QString()}, Case{QString(), 120, QString()},
                          Case{QStringLiteral("300"), 300, QStringLiteral("300")}}) {
        EXPECT_EQ(modDBCommon::StoreConnTimeout(c, k.typed), k.result);
        // Trimmed, so that a column which pads its text with blanks still compares equal to an
        // empty value.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT 接続ﾀｲﾑｱｳﾄ秒数 FROM オプションＶ２")).toDisplayText().trimmed(), k.stored);
        EXPECT_EQ(modDBCommon::ReadConnTimeout(c), k.result);
    }

    modDBCommon::KihonJoho_Close(s_);
    // From here on the connection is asked for anew through Get() instead of through first or c,
    // which belong to the opening that has just ended.
    EXPECT_FALSE(modDBCommon::IsOpen(s_, Shared::KihonJoho));
    modDBCommon::KihonJoho_Close(s_); // closing again is harmless

    // The dialog of the system default: shows the stored value, stores the typed one.
    dlg_SQLTimeOut dlg(s_, dlg_SQLTimeOut::Scope::System);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("SQL接続時間設定"));
    ASSERT_TRUE(dlg.Form_Load());
    // The 300 is what the last case of the loop above left in the row, so this step depends on the
    // order of those cases.
    EXPECT_EQ(dlg.imTimeOut->text(), QStringLiteral("300"));
    // Loading the dialog reads the database but leaves the shared connection closed, as it was
    // before.
    EXPECT_FALSE(modDBCommon::IsOpen(s_, Shared::KihonJoho));
    // A typed 0 has to reach two places as 120: the running state, checked first, and the value
    // read back from the database after a fresh open.
    dlg.imTimeOut->setText(QStringLiteral("0"));
    dlg.cmdOK->click();
    EXPECT_EQ(s_.connTimeout, 120);
    ASSERT_TRUE(modDBCommon::KihonJoho_Open(s_));
    EXPECT_EQ(modDBCommon::ReadConnTimeout(*modDBCommon::Get(s_, Shared::KihonJoho)), 120);
}

TEV_DB_TEST_SUITE(SharedConnTest);

class IniDefaultsTest : public ::testing::Test {
protected:
    QString sys(const QString& name) { return func::SystemIni(name); }
    QString read(const QString& file, const QString& section, const QString& key)
    {
        return func::ReadIni(sys(file), section, key);
    }
    // gtest builds a new fixture object for each test, so each one starts with a data root of its
    // own and no INI files from the other.
    TestDataRoot root_;
};

TEST_F(IniDefaultsTest, FillsOnlyWhatIsMissingAndShiftsTheListOnce)
{
    const QString app = QStringLiteral("TevQzApp.ini"), main = QStringLiteral("TEVQZ8.ini");
    // A value that is there before the sign-in; it must come through unchanged.
    func::WriteIni(sys(main), QStringLiteral("ズーム"), QStringLiteral("ZOOM"), QStringLiteral("1"));
    const QString wide = QStringLiteral("建具塗装一括表示幅");
    // C001 to C031 hold their own number, so that any entry that moves can be recognised by its
    // value afterwards.
    for (int i = 1; i <= 31; ++i)
        func::WriteIni(sys(app), wide, QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QString::number(i));
    app::Init_DefaultIni();
    EXPECT_EQ(read(main, QStringLiteral("ズーム"), QStringLiteral("ZOOM")), QStringLiteral("1"));
    EXPECT_EQ(read(main, QStringLiteral("階層3"), QStringLiteral("01")), QStringLiteral("外部開口部"));
    EXPECT_EQ(read(main, QStringLiteral("階層3"), QStringLiteral("09")), QStringLiteral("建具雑"));
    // Read through IniFile, whose value() is optional and so tells a missing key from an empty
    // one; read() returns plain text. The list has to end at 09, with no key 10 at all.
    platform::IniFile ini(sys(main));
    ini.load();
    EXPECT_FALSE(ini.value(QStringLiteral("階層3"), QStringLiteral("10")).has_value());
    EXPECT_EQ(read(main, QStringLiteral("階層2"), QStringLiteral("06")), QStringLiteral("雑工事"));
    EXPECT_EQ(read(main, QStringLiteral("ﾀｲﾌﾟ一覧"), QStringLiteral("01")), QStringLiteral("3730"));
    EXPECT_EQ(read(main, QStringLiteral("スキップ"), QStringLiteral("SKIP")), QStringLiteral("1"));
    EXPECT_EQ(read(app, QStringLiteral("ﾀｲﾌﾟ一覧・部屋"), QStringLiteral("C012")), QStringLiteral("0"));
    EXPECT_EQ(read(app, wide, QStringLiteral("C022")), QStringLiteral("22"));
    // One entry with the value 16 is put in at C023 and the rest move up by one: 22 stays at C022,
    // the old 23 is now at C024 and the old 31 at C032.
    EXPECT_EQ(read(app, wide, QStringLiteral("C023")), QStringLiteral("16"));
    EXPECT_EQ(read(app, wide, QStringLiteral("C024")), QStringLiteral("23"));
    EXPECT_EQ(read(app, wide, QStringLiteral("C032")), QStringLiteral("31"));
    EXPECT_EQ(read(QStringLiteral("TEVQZ80.ini"), QStringLiteral("仕上部屋定型色"), QStringLiteral("7")), QStringLiteral("60138"));
    // A second sign-in changes nothing more.
    QFile f(sys(app));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared byte by byte. A repeated shift would show at once, as 23 would
    // then move on from C024 to C025.
    const QByteArray before = f.readAll();
    f.close();
    app::Init_DefaultIni();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(IniDefaultsTest, BuildingModelFilesFilledAndObsoleteKeysRemoved)
{
    app::Init_BimIni(); // no folder: nothing is created
    const QString folder = platform::paths::workstationPath(QStringLiteral("QZ/BIM/INI"));
    EXPECT_FALSE(QDir(folder).exists());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString prop = QDir(folder).filePath(QStringLiteral("REVITPROPERTY.ini"));
    // Three keys set before the run: 数量（㎡） and 建具・開口符号 are obsolete and must go, while 構造区分 is a
    // current key holding a user's own value and must stay.
    func::WriteIni(prop, QStringLiteral("間仕切"), QStringLiteral("数量（㎡）"), QStringLiteral("x"));
    func::WriteIni(prop, QStringLiteral("間仕切"), QStringLiteral("構造区分"), QStringLiteral("自分の値"));
    func::WriteIni(prop, QStringLiteral("建具・開口"), QStringLiteral("建具・開口符号"), QStringLiteral("y"));
    app::Init_BimIni();
    const QString tev = QDir(folder).filePath(QStringLiteral("TEV.INI"));
    EXPECT_EQ(func::ReadIni(tev, QStringLiteral("KAMOKU"), QStringLiteral("木建具")), QStringLiteral("木製建具工事"));
    EXPECT_EQ(func::ReadIni(tev, QStringLiteral("KAMOKU"), QStringLiteral("シャッター")), QStringLiteral("金属製建具工事"));
    const QString marks(9, QChar(0x25A0));
    EXPECT_EQ(func::ReadIni(prop, QStringLiteral("間仕切"), QStringLiteral("間仕切判別文字列")), marks);
    EXPECT_EQ(func::ReadIni(prop, QStringLiteral("間仕切"), QStringLiteral("構造区分")), QStringLiteral("自分の値"));
    EXPECT_EQ(func::ReadIni(prop, QStringLiteral("建具・開口"), QStringLiteral("建具番号")), marks);
    // A removed key and an emptied one would look alike as plain text, so the optional value is
    // asked.
    platform::IniFile ini(prop);
    ini.load();
    EXPECT_FALSE(ini.value(QStringLiteral("間仕切"), QStringLiteral("数量（㎡）")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("建具・開口"), QStringLiteral("建具・開口符号")).has_value());
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("ARCHICADPROPERTY.ini"))));
}

} // namespace

namespace {

class ProjectMastersTest : public testsupport::DbTest {};

TEST_P(ProjectMastersTest, OptionRowChoosesTheMastersAndTheNameMasterServer)
{
    auto c = newDatabase(QStringLiteral("Q80_現場"));
    const auto settings = settingsFor(QStringLiteral("Q80_現場"));
    // Only the option table is made, with the template's definition; the rest of a project is not
    // needed to choose the masters.
    const auto* options = schema::systemDatabase(mdlChgSQL::kKaraDB)->def.table(u"オプション");
    ASSERT_NE(options, nullptr);
    c->createTable(*options);
    // No row: a single blank.
    EXPECT_EQ(app::GetBukkenMstName(settings, 11), QStringLiteral(" "));
    // On the same table without rows the number 9 gives empty text where 11 gave a blank, so the
    // two results cannot be tested in one way.
    EXPECT_EQ(app::GetBukkenMstName(settings, 9), QString());
    c->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ, 名称ﾏｽﾀｰserver名) VALUES (?, ?, ?, ?)"),
               {QStringLiteral("Q80_名称ﾏｽﾀｰ"), QStringLiteral("Q80_単位ﾏｽﾀｰ"), QStringLiteral("Q80_仕上ﾘｽﾄA"),
                QStringLiteral("other")});
    // Read by way of the settings while c is still open, so it has to see what c has just written.
    // The overload that takes the connection must give an equal result.
    app::MasterChoice m = app::ReadBukkenMstConn(settings);
    EXPECT_EQ(m.meishoMst, QStringLiteral("Q80_名称ﾏｽﾀｰ"));
    EXPECT_EQ(m.taniMst, QStringLiteral("Q80_単位ﾏｽﾀｰ"));
    EXPECT_EQ(m.siageList, QStringLiteral("Q80_仕上ﾘｽﾄA"));
    EXPECT_TRUE(m.meishoMstServer.isEmpty()); // a Q80_ name master lies on the chosen server
    EXPECT_EQ(app::ReadBukkenMstConn(*c), m) << "the same from an open connection";
    // Only the name changes and the stored server stays "other". Without the Q80_ prefix that
    // server is now reported, where the same column was passed over before.
    c->execute(QStringLiteral("UPDATE オプション SET 名称ﾏｽﾀｰ = ?"), {QStringLiteral("外部名称")});
    m = app::ReadBukkenMstConn(settings);
    EXPECT_EQ(m.meishoMstServer, QStringLiteral("other"));
    EXPECT_EQ(app::CutAtNul(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), QStringLiteral("ab"));
    // Without a NUL the result is empty and not the whole text: "abc" gives nothing, while "ab",
    // NUL, "c" gives "ab".
    EXPECT_EQ(app::CutAtNul(QStringLiteral("abc")), QString());
}

TEV_DB_TEST_SUITE(ProjectMastersTest);

} // namespace

} // namespace startup_test
