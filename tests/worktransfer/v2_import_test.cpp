// The work copy of a version-2 file: the by-part document table and the
// option tables an older file lacks are added to the copy, the option
// tables with their default rows, an existing table is left
// alone, and the old file is never changed. A work file is always a local
// SQLite file, whatever the server's backend, so these tests need no
// PostgreSQL half.
#include "worktransfer/v2_import.h"
#include "worktransfer/work_option_tables.h"

#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/jet/jet_file.h"
#include "support/jet3_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace v2_import_test {

using platform::db::Connection;

namespace {

std::unique_ptr<Connection> open(const QString& file)
{
    platform::db::ConnectionSettings s;
    s.file = file;
    s.database = QStringLiteral("work");
    return Connection::open(s);
}

// A file of the work-file layout without the two option tables.
QString oldFile(const QTemporaryDir& dir)
{
    platform::db::ConnectionSettings s;
    s.file = QDir(dir.path()).filePath(QStringLiteral("old.QD2"));
    s.database = QStringLiteral("old");
    s.createIfMissing = true;
    auto c = Connection::open(s);
    schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
    c->dropTable(QStringLiteral("資料数量設定"));
    c->dropTable(QStringLiteral("オプションＶ２"));
    c->dropTable(QStringLiteral("部位別資料"));
    c->close();
    return s.file;
}

} // namespace

TEST(V2Import, TheWorkCopyGetsTheOptionTablesAndTheOldFileStaysAsItWas)
{
    QTemporaryDir dir;
    const QString file = oldFile(dir);
    const QString copy = mdlConvert::V2WorkCopyPath(dir.path(), QStringLiteral("Q80_旧"));
    EXPECT_EQ(copy, dir.path() + QStringLiteral("/TEV8SVQZ/QZ/TEMP/WKQ80_旧.QD2"));
    QDir().mkpath(QFileInfo(copy).path());
    {
        auto c = mdlConvert::OpenV2WorkCopy(file, copy);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 資料数量設定")).toInt(), 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別資料")).toInt(), 0);
        auto v2 = c->query(QStringLiteral("SELECT 乗算記号指示, Opt_10, 接続ﾀｲﾑｱｳﾄ秒数, Opt_20, 部屋NO自動設定 FROM オプションＶ２"));
        EXPECT_EQ(v2->value(0).toInt(), 0);
        EXPECT_EQ(v2->value(1).toInt(), 0);
        EXPECT_TRUE(v2->value(2).isNull());
        EXPECT_TRUE(v2->value(3).isNull());
        EXPECT_EQ(v2->value(4).toInt(), 0);
        auto r = c->query(QStringLiteral("SELECT ID, 床１, 床２, 床３, 巾木１, 壁２, 天井１, 廻縁２, 廻縁４ FROM 資料数量設定"));
        EXPECT_EQ(r->value(0).toInt(), 1);
        const QStringList texts = {QStringLiteral("10"), QStringLiteral("19"), QString(), QStringLiteral("20"),
                                   QStringLiteral("39"), QStringLiteral("40"), QStringLiteral("59"), QString()};
        for (int i = 0; i < texts.size(); ++i)
            EXPECT_EQ(r->value(i + 1).isNull() ? QString() : r->value(i + 1).toText(), texts[i]) << i;
        // A table already there, even an empty one, is left alone.
        c->execute(QStringLiteral("DELETE FROM 資料数量設定"));
    }
    EXPECT_FALSE(CreateOptTBL::Create_OptionV2Tbl(copy));
    EXPECT_FALSE(CreateOptTBL::Create_SiryoSuryoTbl(copy));
    EXPECT_EQ(open(copy)->scalar(QStringLiteral("SELECT COUNT(*) FROM 資料数量設定")).toInt(), 0);
    EXPECT_FALSE(open(file)->tableExists(QStringLiteral("オプションＶ２")));
    EXPECT_FALSE(open(file)->tableExists(QStringLiteral("部位別資料")));

    // A second import replaces the copy; a file that cannot be copied leaves none.
    EXPECT_EQ(mdlConvert::OpenV2WorkCopy(file, copy)->scalar(QStringLiteral("SELECT COUNT(*) FROM 資料数量設定")).toInt(), 1);
    EXPECT_THROW(mdlConvert::OpenV2WorkCopy(QDir(dir.path()).filePath(QStringLiteral("none.QD2")), copy), platform::Error);
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_THROW(CreateOptTBL::Create_OptionV2Tbl(QDir(dir.path()).filePath(QStringLiteral("none.Q80"))), platform::Error);
}

// A file of version 2 itself is a Jet database: it is copied into the same
// SQLite work copy, its rows and texts as they were, the option tables
// added; one the Jet reader refuses leaves no copy.
TEST(V2Import, AJetFileBecomesTheSameWorkCopy)
{
    QTemporaryDir dir;
    const QString sqlite = oldFile(dir);
    open(sqlite)->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (キー１, 区分, 連番, 枝番, 階ｺｰﾄﾞ1, 部屋名称, 最大寸法X) "
                                         "VALUES (1, '1', 3, 0, 'GG', '外部 北面', 12.5)"));
    const QString jet = QDir(dir.path()).filePath(QStringLiteral("jet.QD2"));
    testsupport::jet3::WriteFile(jet, testsupport::jet3::TablesOfSqlite(sqlite));
    ASSERT_TRUE(platform::jet::IsJetFile(jet));
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("WKQ80_旧.QD2"));
    {
        auto c = mdlConvert::OpenV2WorkCopy(jet, copy);
        auto r = c->query(QStringLiteral("SELECT 連番, 階ｺｰﾄﾞ1, 部屋名称, 最大寸法X FROM O_仕上拾Ｄ１"));
        ASSERT_FALSE(r->eof());
        EXPECT_EQ(r->value(0).toInt(), 3);
        EXPECT_EQ(r->value(1).toText(), QStringLiteral("GG"));
        EXPECT_EQ(r->value(2).toText().trimmed(), QStringLiteral("外部 北面"));
        EXPECT_DOUBLE_EQ(r->value(3).toDouble(), 12.5);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 資料数量設定")).toInt(), 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 1);
    }
    QFile zero(QDir(dir.path()).filePath(QStringLiteral("zero.QD2")));
    ASSERT_TRUE(zero.open(QIODevice::WriteOnly));
    zero.write(QByteArray(4096, '\0'));
    zero.close();
    QFile cut(QDir(dir.path()).filePath(QStringLiteral("cut.QD2")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    QFile whole(jet);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    cut.write(whole.read(2048));
    cut.close();
    try {
        mdlConvert::OpenV2WorkCopy(cut.fileName(), copy);
        ADD_FAILURE() << "a Jet file without its pages was read";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.description(), platform::jet::UnreadableText(cut.fileName()));
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    // a zero-filled file is not taken for a Jet database and is no database either
    EXPECT_THROW(mdlConvert::OpenV2WorkCopy(zero.fileName(), copy), platform::Error);
    EXPECT_FALSE(QFileInfo::exists(copy));
}

} // namespace v2_import_test
