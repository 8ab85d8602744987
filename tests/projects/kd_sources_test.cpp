// Where the openings import finds the structural program's projects: the
// server history, the server list from either settings application, stored
// passwords, share roots of named instances, the folder tree of the data
// folder, the register's projects of a folder, and the basic information's
// tables read on both backends.
#include "app/schema/builder.h"
#include "app/serverconn.h"
#include "platform/paths.h"
#include "platform/userstore.h"
#include "projects/kd_sources.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace kd_sources_test {

namespace kd = projects::kd;
using platform::Value;

namespace {

const kd::Version& v80() { return *kd::versionOf(80); }

} // namespace

TEST(KdServerHistory, ChosenServerGoesFirstAtMostFourAndALoneServerGetsLocal)
{
    struct Case {
        QStringList before;
        const char* chosen;
        QStringList after;
    };
    const QStringList h3{QStringLiteral("SRV1"), QStringLiteral("SRV2"), QStringLiteral("SRV3")};
    const QStringList h4 = h3 + QStringList{QStringLiteral("SRV4")};
    const Case cases[] = {
        {h3, "SRV3", {QStringLiteral("SRV3"), QStringLiteral("SRV1"), QStringLiteral("SRV2")}},
        {h4, "SRV9", {QStringLiteral("SRV9"), QStringLiteral("SRV1"), QStringLiteral("SRV2"), QStringLiteral("SRV3")}},
        {{}, "SRV1", {QStringLiteral("SRV1"), QStringLiteral("(local)")}},
        {{}, "(LOCAL)", {QStringLiteral("(LOCAL)")}},
        {{QStringLiteral("srv1")}, "SRV1", {QStringLiteral("SRV1"), QStringLiteral("(local)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kd::historyAfter(c.before, QString::fromUtf8(c.chosen)), c.after) << c.chosen;

    QTemporaryDir dir;
    platform::UserStore store(dir.filePath(QStringLiteral("settings.ini")));
    for (const char* s : {"SRV1", "SRV2", "SRV3", "SRV2"})
        kd::Save_ServerHistory(store, v80(), QString::fromUtf8(s));
    // The "(local)" the first choice brought stays behind the servers chosen.
    EXPECT_EQ(kd::serverHistory(store, v80()),
              (QStringList{QStringLiteral("SRV2"), QStringLiteral("SRV3"), QStringLiteral("SRV1"), QStringLiteral("(local)")}));
    EXPECT_EQ(store.getSetting(QStringLiteral("TEV8\\QZ"), QStringLiteral("Kd80ServerGroup"), QStringLiteral("SelectServer1")),
              QStringLiteral("SRV2"));
    EXPECT_TRUE(kd::serverHistory(store, *kd::versionOf(90)).isEmpty()); // each version its own
}

TEST(KdServerList, TheStructuralProgramsOwnListElseOursWithTheCurrentServer)
{
    QTemporaryDir dir;
    platform::UserStore store(dir.filePath(QStringLiteral("settings.ini")));
    // Nothing stored: ours, first set to the current server.
    kd::ServerList l = kd::Set_ServerList(store, v80(), QStringLiteral("SRVA"));
    EXPECT_EQ(l.servers, QStringList{QStringLiteral("SRVA")});
    EXPECT_EQ(l.selected, QStringLiteral("SRVA"));
    l = kd::Set_ServerList(store, v80(), QStringLiteral("SRVB"));
    EXPECT_EQ(l.servers, (QStringList{QStringLiteral("SRVA"), QStringLiteral("SRVB")}));
    EXPECT_EQ(l.selected, QStringLiteral("SRVA"));
    // The structural program's own list wins once it names a selection.
    store.saveSetting(QStringLiteral("TEV8\\KD80"), QStringLiteral("ServerGroup"), QStringLiteral("S1"), QStringLiteral("KDSRV"));
    store.saveSetting(QStringLiteral("TEV8\\KD80"), QStringLiteral("ServerGroup"), QStringLiteral("S2"), QStringLiteral("KDSRV\\SQL"));
    store.saveSetting(QStringLiteral("TEV8\\KD80"), QStringLiteral("ServerGroup"), QStringLiteral("SelectServer"), QStringLiteral("kdsrv\\sql"));
    l = kd::Set_ServerList(store, v80(), QStringLiteral("SRVB"));
    EXPECT_EQ(l.servers, (QStringList{QStringLiteral("KDSRV"), QStringLiteral("KDSRV\\SQL")}));
    EXPECT_EQ(l.selected, QStringLiteral("KDSRV\\SQL"));
}

TEST(KdServerNames, NamedInstancesShareTheMachinesRootAndTypedPasswordsWin)
{
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("srv"));
    ASSERT_TRUE(platform::paths::setShareRoot(QStringLiteral("KDSRVX"), root));
    EXPECT_EQ(kd::machinePart(QStringLiteral(" KDSRVX\\SQLEXPRESS ")), QStringLiteral("KDSRVX"));
    EXPECT_EQ(kd::shareRootOf(QStringLiteral("KDSRVX"), QStringLiteral("/local")), QDir::cleanPath(root));
    EXPECT_EQ(kd::shareRootOf(QStringLiteral("KDSRVX\\SQLEXPRESS"), QStringLiteral("/local")), QDir::cleanPath(root));
    EXPECT_EQ(kd::shareRootOf(QStringLiteral("（ＬＯＣＡＬ）"), QStringLiteral("/local")), QStringLiteral("/local"));
    EXPECT_EQ(kd::shareRootOf(QStringLiteral("NOSUCH"), QStringLiteral("/local")), QString());
    EXPECT_TRUE(kd::ChkDataShare(QString(), v80()));
    EXPECT_TRUE(kd::ChkDataShare(root, v80()));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Tev8SvKd/Kd80/DATA")));
    EXPECT_FALSE(kd::ChkDataShare(root, v80()));
    EXPECT_TRUE(kd::ChkDataShare(root, *kd::versionOf(90)));
    platform::paths::setShareRoot(QStringLiteral("KDSRVX"), QString());

    // Stored under the version's application, sealed; a typed one wins; no built-in one.
    EXPECT_EQ(kd::Get_ServerPwd(v80(), QStringLiteral("PWSRV"), QString()), QString());
    ASSERT_TRUE(app::StorePassword(QStringLiteral("TEV8"), QStringLiteral("PWSRV"), QStringLiteral("s3cret")));
    EXPECT_EQ(kd::Get_ServerPwd(v80(), QStringLiteral("PWSRV"), QString()), QStringLiteral("s3cret"));
    EXPECT_EQ(kd::Get_ServerPwd(v80(), QStringLiteral("PWSRV"), QStringLiteral("typed")), QStringLiteral("typed"));
    EXPECT_EQ(kd::Get_ServerPwd(*kd::versionOf(90), QStringLiteral("PWSRV"), QString()), QString());
    EXPECT_NE(platform::UserStore().getSetting(QStringLiteral("TEV8"), QStringLiteral("ServerPWD"), QStringLiteral("PWSRV")),
              QStringLiteral("s3cret"));

    EXPECT_EQ(kd::localShareRoot(QStringLiteral("(Local)"), QStringLiteral("D:\\TEV")), platform::paths::fromWindows(QStringLiteral("D:\\")));
    EXPECT_EQ(kd::localShareRoot(QStringLiteral("/mnt/x"), QStringLiteral("D:")), QStringLiteral("/mnt/x"));
    EXPECT_EQ(kd::localShareRoot(QStringLiteral("(local)"), QString()), QStringLiteral("(local)"));
    EXPECT_FALSE(kd::nameMasterFolderHasFiles(root));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/TEV8SVQZ/QZ/MEI")));
    QFile f(root + QStringLiteral("/TEV8SVQZ/QZ/MEI/Q80_名称ﾏｽﾀｰ.mdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(kd::nameMasterFolderHasFiles(root));
}

TEST(KdFolders, TreeInPathOrderWithDepthsAndRegisterRowsOfAFolder)
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("Tev8SvKd/Kd80/DATA"));
    for (const char* f : {"b現場", "a/x", "a/x/y", "b現場/2024"})
        ASSERT_TRUE(QDir().mkpath(data + u'/' + QString::fromUtf8(f)));
    const QString deep(120, u'z');
    ASSERT_TRUE(QDir().mkpath(data + u'/' + deep + u'/' + deep)); // a full path of 256 bytes or more is left out
    QStringList shown;
    for (const kd::FolderItem& i : kd::Set_ImCombo(data))
        shown << QStringLiteral("%1:%2:%3").arg(i.indent).arg(i.text, i.key.mid(data.size()));
    EXPECT_EQ(shown.join(u' '), QStringLiteral("0:DATA: 1:a:/a/ 2:x:/a/x/ 3:y:/a/x/y/ 1:b現場:/b現場/ 2:2024:/b現場/2024/ 1:%1:/%1/").arg(deep));

    QString last;
    EXPECT_EQ(kd::Set_Imcombo_Txt(QStringLiteral("\\\\SRV\\Tev8SvKd\\Kd80\\DATA\\a\\x\\"), &last), 2);
    EXPECT_EQ(last, QStringLiteral("x"));
    EXPECT_EQ(kd::Set_Imcombo_Txt(QStringLiteral("/elsewhere/q"), &last), 1);
    EXPECT_EQ(last, QStringLiteral("q"));

    bool inside = false;
    EXPECT_EQ(kd::folderFromData(data, data + QStringLiteral("/b現場/2024/"), &inside), QStringLiteral("b現場/2024"));
    EXPECT_TRUE(inside);
    kd::folderFromData(data, dir.path(), &inside);
    EXPECT_FALSE(inside);

    const std::vector<kd::RegisterRow> reg{{QStringLiteral("B"), QStringLiteral("b現場\\2024\\"), QDate(2024, 1, 2)},
                                           {QStringLiteral("A"), QStringLiteral("DATA\\B現場\\2024"), QDate(2024, 1, 2)},
                                           {QStringLiteral("C"), QStringLiteral("b現場\\2024\\"), QDate(2024, 3, 1)},
                                           {QStringLiteral("D"), QStringLiteral("b現場\\"), QDate(2025, 1, 1)}};
    QStringList names;
    for (const kd::ListRow& r : kd::Set_BukkenList(reg, QStringLiteral("b現場/2024"), v80()))
        names << r.name;
    EXPECT_EQ(names.join(u','), QStringLiteral("K80_C,K80_A,K80_B"));
}

class KdBasicInfo : public testsupport::DbTest {};

TEST_P(KdBasicInfo, RegisterAndServerDrivesAreReadAndAMissingTableGivesNoDrive)
{
    std::unique_ptr<platform::db::Connection> c = newDatabase(QStringLiteral("K80_ＫＤ基本情報"));
    EXPECT_EQ(kd::readServerDrive(*c, v80()), QString());
    EXPECT_EQ(kd::GetOtherServerDrive(*c, 0), QString());
    EXPECT_THROW(kd::OtherGetDataTbl(*c), platform::Error);
    c->createTable(schema::Table(u"BASETBL").integer(u"キー").varchar(u"ServerDrive", 40).def());
    c->createTable(schema::Table(u"基本情報").integer(u"キー").varchar(u"ServerDrive", 40).def());
    c->createTable(schema::Table(u"DATATBL").varchar(u"物件名", 60).datetime(u"更新日付").varchar(u"物件フォルダ", 255).def());
    c->execute(QStringLiteral("INSERT INTO BASETBL (キー, ServerDrive) VALUES (0, ?)"), {Value(QStringLiteral("E:\\KD"))});
    for (const auto& [key, drive] : {std::pair{0, "F:"}, {3, "G:\\X"}})
        c->execute(QStringLiteral("INSERT INTO 基本情報 (キー, ServerDrive) VALUES (?, ?)"), {Value(key), Value(QString::fromUtf8(drive))});
    c->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)"),
               {Value(QStringLiteral(" 本社 ")), Value(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), Value(QStringLiteral("現場\\"))});
    EXPECT_EQ(kd::readServerDrive(*c, v80()), QStringLiteral("E:"));
    EXPECT_EQ(kd::readServerDrive(*c, *kd::versionOf(70)), QStringLiteral("F:"));
    EXPECT_EQ(kd::GetOtherServerDrive(*c, 3), QStringLiteral("G:\\X"));
    EXPECT_EQ(kd::GetOtherServerDrive(*c, 9), QString());
    const std::vector<kd::RegisterRow> rows = kd::OtherGetDataTbl(*c);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QStringLiteral("本社"));
    EXPECT_EQ(rows[0].folder, QStringLiteral("現場\\"));
    EXPECT_EQ(rows[0].date, QDate(2024, 5, 1));
}

// A register of this version keeps its dates as texts: a row whose date has
// no date's form is listed without a date, and the list is still read.
TEST_P(KdBasicInfo, ARegisterRowWithABadDateIsListedWithoutOne)
{
    std::unique_ptr<platform::db::Connection> c = newDatabase(QStringLiteral("K80_ＫＤ基本情報"));
    c->createTable(schema::Table(u"DATATBL").varchar(u"物件名", 60).varchar(u"更新日付", 10).varchar(u"物件フォルダ", 255).def());
    const char* const rows[][3] = {{" A ", "2024/05/01", "現場\\ "}, {"B", "壊れた日付", "現場\\"}, {"C", "", ""}, {"D", "2024/13/01", nullptr}};
    for (const auto& r : rows)
        c->execute(QStringLiteral("INSERT INTO DATATBL (物件名, 更新日付, 物件フォルダ) VALUES (?, ?, ?)"),
                   {Value(QString::fromUtf8(r[0])), Value(QString::fromUtf8(r[1])), r[2] ? Value(QString::fromUtf8(r[2])) : Value::null()});
    std::vector<kd::RegisterRow> read = kd::OtherGetDataTbl(*c);
    std::sort(read.begin(), read.end(), [](const kd::RegisterRow& a, const kd::RegisterRow& b) { return a.name < b.name; });
    ASSERT_EQ(read.size(), 4u);
    const char* const names[] = {"A", "B", "C", "D"};
    const char* const folders[] = {"現場\\", "現場\\", "", ""};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read[i].name, QString::fromUtf8(names[i]));
        EXPECT_EQ(read[i].folder, QString::fromUtf8(folders[i]));
        EXPECT_EQ(read[i].date, i == 0 ? QDate(2024, 5, 1) : QDate());
    }
}

TEV_DB_TEST_SUITE(KdBasicInfo);

} // namespace kd_sources_test
