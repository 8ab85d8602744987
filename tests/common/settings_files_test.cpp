#include "common/settings_files.h"
#include "platform/cp932.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/test_data_root.h"

#include <QFile>
#include <gtest/gtest.h>

namespace settings_files_test {

using namespace func;

namespace {

QByteArray sjis(const QString& s) { return platform::cp932::encode(s); }

struct Fixture : ::testing::Test {
    TestDataRoot root;
    std::shared_ptr<platform::ScriptedMessages> messages = std::make_shared<platform::ScriptedMessages>();
    Fixture() { platform::Messages::install(messages); }
    ~Fixture() override { platform::Messages::install(nullptr); }
    QString sys(const QString& name, const QString& content)
    {
        return root.write("TEV8/QZ/SYSTEM/" + name, sjis(content));
    }
};

using SettingsFiles = Fixture;

} // namespace

TEST_F(SettingsFiles, ReadIniCutsByBytes)
{
    const QString longValue = QString(300, 'x');
    const QString file = sys("TevQzApp.ini", "[S]\r\nv=建具表示\r\nlong=" + longValue + "\r\nkana=" + QString(126, u'あ') + "ｱｲ\r\nempty=\r\n"
                                             "c25=" + QString(25, 'a') + "\r\nc19z=" + QString(19, 'a') + "全\r\n"
                                             "c100=" + QString(100, 'b') + "\r\n");
    EXPECT_EQ(ReadIni(file, "S", "v"), "建具表示");
    EXPECT_EQ(ReadIni(file, "S", "long"), QString(254, 'x'));
    EXPECT_EQ(ReadIni(file, "S", "kana"), QString(126, u'あ') + "ｱｲ"); // exactly 254 bytes
    EXPECT_EQ(ReadIni(file, "S", "empty"), "");
    EXPECT_EQ(ReadIni(file, "S", "missing"), "");
    EXPECT_EQ(ReadIni(root.root() + "/nofile.ini", "S", "v"), "");

    EXPECT_EQ(ReadIni90(file, "S", "c25", IniCut::Bytes20), QString(20, 'a'));
    EXPECT_EQ(ReadIni90(file, "S", "c19z", IniCut::Bytes20), QString(19, 'a'));
    EXPECT_EQ(ReadIni90(file, "S", "c100", IniCut::Bytes80), QString(80, 'b'));
    EXPECT_EQ(ReadIni90(file, "S", "c100", IniCut::BufferOnly), QString(89, 'b')); // the buffer's limit only
    EXPECT_EQ(ReadIni90(file, "S", "missing", IniCut::Bytes20), "");
    // Written through the generic writer, read back.
    WriteIni(file, "新規", "キー", "値");
    EXPECT_EQ(ReadIni(file, "新規", "キー"), "値");
}

TEST_F(SettingsFiles, ZoomSkipAndColumnLists)
{
    sys("TEVQZ8.ini", "[ズーム]\r\nZOOM=abc\r\n[列]\r\nC001=" + QString(25, 'a') + "\r\nC006=" + QString(85, 'b')
                          + "\r\nC010=末尾\r\n");
    EXPECT_THROW(Get_IniZoom("ズーム"), platform::Error);
    try {
        Get_IniSkip("スキップ");
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
    Put_IniZoom(3, "ズーム");
    Put_IniSkip(1, "スキップ");
    EXPECT_EQ(Get_IniZoom("ズーム"), 3);
    EXPECT_EQ(Get_IniSkip("スキップ"), 1);

    QStringList list{"stale"};
    Read_IniColList("列", list);
    ASSERT_EQ(list.size(), 11);
    EXPECT_EQ(list[1], QString(20, 'a'));
    EXPECT_EQ(list[6], QString(80, 'b'));
    EXPECT_EQ(list[10], "末尾");
    EXPECT_EQ(list[0], "");
    Read_IniColList("空", list);
    EXPECT_EQ(list, QStringList(11, QString()));
}

TEST_F(SettingsFiles, Tevqz80ReadersAndWriter)
{
    const QString file = sys("TEVQZ80.ini", "[建具]\r\nFLG=1   \r\nempty=\r\n[C表示]\r\ntext=一行目■二行目\r\n[X表示]\r\ntext=a■b\r\n");
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue("建具", "FLG"), "1");
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue("建具", "empty"), MdlAPI_INIFile::MissingValueText());
    EXPECT_EQ(MdlAPI_INIFile::MissingValueText(),
              "警告：INIﾌｧｲﾙを読込む事が出来ませんでした．\r\n      正しくインストールして下さい．");
    EXPECT_EQ(MdlAPI_INIFile::GetIniText("C表示", "text"), "一行目\r\n二行目");
    EXPECT_EQ(MdlAPI_INIFile::GetIniText("X表示", "text"), "a■b");
    EXPECT_EQ(MdlAPI_INIFile::GetIniText("C表示", "missing"), "100");

    EXPECT_NE(MdlAPI_INIFile::PutIniValue("建具", "FLG", "0"), 0);
    EXPECT_EQ(MdlAPI_INIFile::GetIniValue("建具", "FLG"), "0");
    EXPECT_TRUE(messages->calls().empty());

    // A read-only file: one box, result 0, the file unchanged.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QByteArray before = TestDataRoot::read(file);
    EXPECT_EQ(MdlAPI_INIFile::PutIniValue("建具", "FLG", "1"), 0);
    EXPECT_EQ(TestDataRoot::read(file), before);
    ASSERT_EQ(messages->calls().size(), 1u);
    const auto& box = messages->calls()[0];
    EXPECT_EQ(box.title, "確認");
    EXPECT_EQ(box.icon, platform::mb::Critical);
    EXPECT_TRUE(box.text.startsWith("ＩＮＩファイルへの書込みに失敗しました．\r\nＩＮＩファイルが読み取り専用になっている可能性があります．\r\n\r\nFileName： "));
    EXPECT_TRUE(box.text.endsWith("/TEV8/QZ/SYSTEM/TEVQZ80.ini"));
}

// The file read once answers every key as the reader that reads the file
// for each key: cleaned, cut at 254 bytes, the warning for missing and
// empty keys; a write after the read is not seen.
TEST_F(SettingsFiles, KeysAsReadAnswerAsEachRead)
{
    sys("TEVQZ80.ini", QStringLiteral("[建具]\r\nFLG=1   \r\nempty=\r\nquoted=\" 2 \"\r\nlong=") + QString(126, u'あ') + "ｱｲｳ\r\n"
                           "[建具廻り表示幅]\r\n3=12.5\r\n 4 = 7 \r\n3=99\r\n[建具]\r\nlater=1\r\n");
    const MdlAPI_INIFile::KeysAsRead keys;
    for (const auto& [section, key] : {std::pair{"建具", "FLG"}, {"建具", "flg"}, {"建具", "empty"}, {"建具", "quoted"}, {"建具", "long"},
                                       {"建具", "missing"}, {"建具", "later"}, {"建具廻り表示幅", "3"}, {" 建具廻り表示幅", "4 "}, {"無い", "3"}}) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_EQ(keys.GetIniValue(section, key), MdlAPI_INIFile::GetIniValue(section, key));
    }
    EXPECT_EQ(keys.GetIniValue("建具", "long"), QString(126, u'あ') + "ｱｲ");
    EXPECT_NE(MdlAPI_INIFile::PutIniValue("建具", "FLG", "0"), 0);
    EXPECT_EQ(keys.GetIniValue("建具", "FLG"), "1");
    EXPECT_EQ(MdlAPI_INIFile::KeysAsRead().GetIniValue("建具", "FLG"), "0");
}

TEST_F(SettingsFiles, MawariKeysAreAddedWhereMissing)
{
    sys("TEVQZ80.ini", "[建具廻り表示項目]\r\n27=1\r\n[建具廻り表示幅]\r\n27=\r\n");
    MdlAPI_INIFile::Init_MawariIni();
    MdlAPI_INIFile::Init_TypeMawariIni();
    const QString file = SystemIni("TEVQZ80.ini");
    EXPECT_EQ(ReadIni(file, "建具廻り表示項目", "27"), "1");
    EXPECT_EQ(ReadIni(file, "建具廻り表示幅", "27"), "0");
    EXPECT_EQ(ReadIni(file, "タイプ建具廻り表示項目", "27"), "0");
    EXPECT_EQ(ReadIni(file, "タイプ建具廻り表示幅", "27"), "0");
}

} // namespace settings_files_test
