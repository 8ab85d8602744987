// The Ver.7.0 project archive: written with its text tables and the check
// file last, read back into a new project database in one transaction, and
// refused whole when broken or without its check file; the work folders go
// in every case. On both backends.
#include "app/schema/databases.h"
#include "exchange/archive.h"
#include "platform/lha/archive.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace project_archive_test {
namespace {

using platform::Value;
using platform::db::Connection;

class ProjectArchiveDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        outFolder = tempPath() + QStringLiteral("/out");
        tempFolder = tempPath() + QStringLiteral("/TEMP");
        QDir().mkpath(outFolder);
        QDir().mkpath(tempFolder);
    }
    std::unique_ptr<Connection> makeArchiveProject(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
    static QStringList folderEntries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString outFolder, tempFolder;
};

TEST_P(ProjectArchiveDb, WrittenAndReadBackIntoANewProject)
{
    auto src = makeArchiveProject(QStringLiteral("Q80_ABC"));
    src->execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    src->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('テスト工事')"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));

    const QString path = exchange::WriteProjectArchive(*src, QStringLiteral("Q80_ABC"), outFolder);
    EXPECT_EQ(path, outFolder + QStringLiteral("/Q80_ABC.Q40"));
    EXPECT_EQ(folderEntries(outFolder), QStringList{QStringLiteral("Q80_ABC.Q40")}) << "no work file or folder left";
    std::vector<platform::lha::Entry> entries;
    ASSERT_TRUE(platform::lha::readEntries(path, entries));
    ASSERT_GE(entries.size(), 80u);
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_物件ファイル.txt"));
    EXPECT_EQ(entries.back().size, 0u);

    auto dst = makeArchiveProject(QStringLiteral("Q80_ABC2"));
    const exchange::ProjectArchiveLoad r = exchange::ReadProjectArchive(*dst, path, tempFolder);
    EXPECT_GE(r.rows, 2);
    EXPECT_FALSE(dst->inTransaction());
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText(), QStringLiteral("テスト工事"));
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '1'")).toInt(), 5);
    EXPECT_TRUE(folderEntries(tempFolder).isEmpty());
}

TEST_P(ProjectArchiveDb, BrokenOrUnmarkedArchivesLoadNothing)
{
    auto src = makeArchiveProject(QStringLiteral("Q80_ABC"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    const QString good = exchange::WriteProjectArchive(*src, QStringLiteral("Q80_ABC"), outFolder);

    // Truncated: the LHA layer's refusal.
    const QString cut = outFolder + QStringLiteral("/cut.Q40");
    {
        QFile in(good), out(cut);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.readAll().left(int(in.size() / 2)));
    }
    // Without the check file: one table only.
    const QString unmarked = outFolder + QStringLiteral("/unmarked.Q40");
    {
        const QString t = tempPath() + QStringLiteral("/ロス率.txt");
        QFile f(t);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\t5\r\n");
        f.close();
        ASSERT_TRUE(platform::lha::addFile(unmarked, t));
    }
    auto dst = makeArchiveProject(QStringLiteral("Q80_DST"));
    dst->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('7', 7)"));
    for (const auto& [archive, part] : {std::pair{cut, QString()}, std::pair{unmarked, QStringLiteral("unmarked.Q40 は標準CSVの物件ファイルではありません。")}}) {
        try {
            exchange::ReadProjectArchive(*dst, archive, tempFolder);
            ADD_FAILURE() << archive.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_FALSE(e.description().isEmpty());
            if (!part.isEmpty()) {
                EXPECT_EQ(e.description(), part);
            }
        }
        EXPECT_FALSE(dst->inTransaction());
        EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '7'")).toInt(), 7);
        EXPECT_TRUE(folderEntries(tempFolder).isEmpty()) << archive.toStdString();
    }
}

TEV_DB_TEST_SUITE(ProjectArchiveDb);

} // namespace
} // namespace project_archive_test
