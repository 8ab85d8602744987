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

#include <QDir>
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

} // namespace v2_import_test
