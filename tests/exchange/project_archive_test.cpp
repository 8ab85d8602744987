// The Ver.7.0 project archive: written with its text tables and the check
// file last, read back into a new project database in one transaction, and
// refused whole when broken or without its check file; the work folders go
// in every case. On both backends.
#include "app/schema/databases.h"
#include "exchange/archive.h"
#include "exchange/formula_conversion_v5.h"
#include "exchange/project_checks.h"
#include "exchange/room_shape_conversion.h"
#include "platform/lha/archive.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace project_archive_test {
namespace {

using platform::Value;
using platform::db::Connection;

// Keeps finished archives and the reader's work folders in two separate folders, so that a test
// can tell a leftover work folder from a wanted result by listing one of them.
class ProjectArchiveDb : public testsupport::DbTest {
protected:
    // Most tests make a second project: the template with a spare one.
    QByteArray serverDatabaseTemplate() override { return templateWithSpareProject(); }
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked for here before the folders are made.
        if (IsSkipped() || HasFatalFailure())
            return;
        outFolder = tempPath() + QStringLiteral("/out");
        tempFolder = tempPath() + QStringLiteral("/TEMP");
        QDir().mkpath(outFolder);
        QDir().mkpath(tempFolder);
    }
    // The new database gets the project template's layout under the given name. The caller owns
    // the connection and with it the project for the length of the test.
    std::unique_ptr<Connection> makeArchiveProject(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
    // Hidden entries are listed so that a hidden leftover shows up too. Without "." and ".." an
    // empty folder gives an empty list, which the cleanup checks rely on.
    static QStringList folderEntries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QString outFolder, tempFolder;
};

TEST_P(ProjectArchiveDb, WrittenAndReadBackIntoANewProject)
{
    auto src = makeArchiveProject(QStringLiteral("Q80_ABC"));
    // Emptied first so that the row inserted next is the one that gets archived, and the scalar
    // query on the copy has a single row to find.
    src->execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    src->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('テスト工事')"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));

    const QString path = exchange::WriteProjectArchive(*src, QStringLiteral("Q80_ABC"), outFolder);
    EXPECT_EQ(path, outFolder + QStringLiteral("/Q80_ABC.Q40"));
    EXPECT_EQ(folderEntries(outFolder), QStringList{QStringLiteral("Q80_ABC.Q40")}) << "no work file or folder left";
    std::vector<platform::lha::Entry> entries;
    ASSERT_TRUE(platform::lha::readEntries(path, entries));
    // A lower bound, so that the test still holds when the schema gains a table.
    ASSERT_GE(entries.size(), 80u);
    // The empty check file marks a complete archive. Because it is written last, an archive that
    // broke off earlier doesn't have it, and the reader can refuse it.
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_物件ファイル.txt"));
    EXPECT_EQ(entries.back().size, 0u);

    // A second project, so that the values found after the load can only have come through the
    // archive.
    auto dst = makeArchiveProject(QStringLiteral("Q80_ABC2"));
    QStringList steps;
    const exchange::ProjectArchiveLoad r = exchange::ReadProjectArchive(*dst, path, tempFolder, {}, exchange::ProjectFormat::V7,
                                                                        [&](const QString& t) { steps << t; });
    // The two rows inserted above are the least that must arrive; other tables may bring rows of
    // their own.
    EXPECT_GE(r.rows, 2);
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps.front(), QStringLiteral("物件データベース作成中．．．"));
    EXPECT_TRUE(steps.contains(QStringLiteral("ロス率 データ登録中．．．")));
    // The conversion step is reported last even though no conversion function was passed in.
    EXPECT_EQ(steps.back(), QStringLiteral("データ変換中．．．"));
    EXPECT_FALSE(dst->inTransaction());
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText(), QStringLiteral("テスト工事"));
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '1'")).toInt(), 5);
    EXPECT_TRUE(folderEntries(tempFolder).isEmpty());
}

TEST_P(ProjectArchiveDb, BrokenOrUnmarkedArchivesLoadNothing)
{
    // The source needs nothing but a valid archive to cut in half, so one row is enough.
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
        // The entry's file name is the table name, and the content is one row with tab-separated
        // values and CR LF. The archive therefore looks like a real one except for the missing
        // check file.
        const QString t = tempPath() + QStringLiteral("/ロス率.txt");
        QFile f(t);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\t5\r\n");
        f.close();
        ASSERT_TRUE(platform::lha::addFile(unmarked, t));
    }
    auto dst = makeArchiveProject(QStringLiteral("Q80_DST"));
    // A row that is in neither archive. Finding it afterwards shows that the refused load neither
    // emptied nor replaced the table.
    dst->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('7', 7)"));
    // Each pair holds an archive and the exact message expected. The truncated file goes without
    // one, since its wording belongs to the LHA layer, and is checked for a non-empty description
    // instead.
    for (const auto& [archive, part] : {std::pair{cut, QString()}, std::pair{unmarked, QStringLiteral("チェックファイルが存在しません。")}}) {
        try {
            exchange::ReadProjectArchive(*dst, archive, tempFolder);
            // Reached when nothing was thrown. Without it a load that went through would pass
            // unnoticed.
            ADD_FAILURE() << archive.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_FALSE(e.description().isEmpty());
            if (!part.isEmpty()) {
                EXPECT_EQ(e.description(), part);
            }
        }
        // Checked after each refusal, because both archives are loaded into the same project: an
        // open transaction or a leftover folder from the first would spoil the second.
        EXPECT_FALSE(dst->inTransaction());
        EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '7'")).toInt(), 7);
        EXPECT_TRUE(folderEntries(tempFolder).isEmpty()) << archive.toStdString();
    }
}

TEST_P(ProjectArchiveDb, Ver6RefusalsInTheirOrder)
{
    auto p = makeArchiveProject(QStringLiteral("Q80_V6R"));
    struct Case {
        const char* sql;
        const char* message;
    };
    // One insert per case, with the refusal it must cause, or null where the project may pass. The
    // passing cases mark the limits: finish code 0000000123 is accepted where 0000001234 and
    // 000000012A are refused, and a full-width "ｘ" in a fitting's mark is accepted where a
    // half-width "X" is not.
    const Case cases[] = {
        {"INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, 部分別指示) VALUES ('1', 1, 0, 1)", "部分別指示にチェックが付与されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表仕上ｺｰﾄﾞ) VALUES ('1', 1, '0000001234')", "仕上コードが4桁以上、もしくは英字が使用されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表仕上ｺｰﾄﾞ) VALUES ('1', 1, '000000012A')", "仕上コードが4桁以上、もしくは英字が使用されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表仕上ｺｰﾄﾞ, 結合ﾌﾗｸﾞ) VALUES ('1', 1, '0000000123', 1)", "合成、結合フラグが使用されている場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 部屋ＮＯ) VALUES ('1', 1, 0, 1, '1000')", "部屋NOが1000以上の場合、変換出来ません。"},
        {"INSERT INTO O_木材拾E1 (区分, 連番, 枝番, 部屋NO, キー１, キー２) VALUES ('1', 1, 0, '1000', 1, 1)", "部屋NOが1000以上の場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ９ (区分, キー１, キー２, キー３, ﾏｲﾅｽ仕上) VALUES ('1', 1, 1, 1, '001')", "マイナス仕上が使用されている場合、変換出来ません。"},
        {"INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')", "ﾀｲﾌﾟ共存の場合、変換出来ません。"},
        {"INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, ショットコード) VALUES ('1', 1, 0, 1, 2)", "部屋形状をショット機能で行っている場合、変換出来ません。"},
        {"INSERT INTO O_建具拾１ (区分, 連番, 枝番, キー１, 建具記号) VALUES ('1', 1, 0, 1, 'AX1')", "建具記号にXを使用している場合、変換出来ません。"},
        {"INSERT INTO O_建具拾２ (区分, 連番, 枝番, キー１, キー２, 建具記号) VALUES ('1', 1, 0, 1, 1, 'a1')", "建具記号にa～zを使用している場合、変換出来ません。"},
        {"INSERT INTO O_建具拾１ (区分, 連番, 枝番, キー１, 建具記号) VALUES ('1', 1, 0, 1, 'Aｘ1')", nullptr},
        {"INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表仕上ｺｰﾄﾞ) VALUES ('1', 1, '0000000123')", nullptr},
        {"INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('SIAGE_SIAGECODE_SORT', '1')", "仕上コードの並び順が文字の場合、変換出来ません。"},
    };
    // Must name every table the cases insert into. A row left over from an earlier case could
    // otherwise raise its own refusal in place of the one under test.
    const char* tables[] = {"O_建物ﾀｲﾌﾟA4", "O_仕上ﾘｽﾄB1", "O_仕上拾Ｄ１", "O_木材拾E1", "O_仕上拾Ｄ９", "オプションＶ５", "O_建具拾１", "O_建具拾２"};
    for (const char* t : tables)
        p->execute(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
    EXPECT_EQ(exchange::SaveV6Refusal(*p), QString()) << "an empty project passes";
    for (const Case& c : cases) {
        for (const char* t : tables)
            p->execute(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
        p->execute(QString::fromUtf8(c.sql));
        EXPECT_EQ(exchange::SaveV6Refusal(*p), c.message ? QString::fromUtf8(c.message) : QString()) << c.sql;
    }
    // 100 finish classes are refused, 99 pass.
    for (const char* t : tables)
        p->execute(QStringLiteral("DELETE FROM [%1]").arg(QString::fromUtf8(t)));
    // This table is not in the list above, so it is emptied separately to let the count start from
    // nothing.
    p->execute(QStringLiteral("DELETE FROM O_概要２"));
    for (int i = 1; i <= 100; ++i) {
        // Codes are padded to two digits: 1 becomes "01" and 99 stays "99", while the hundredth
        // row is the first with three digits. The rows add up, so the state with 99 has to be
        // checked inside the loop.
        p->execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('1', ?, ?)"),
                   {Value(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))), Value(i)});
        if (i == 99) {
            EXPECT_EQ(exchange::SaveV6Refusal(*p), QString());
        }
    }
    EXPECT_EQ(exchange::SaveV6Refusal(*p), QStringLiteral("下位バージョンへの変換は仕上区分ｺｰﾄﾞが100以上の場合、変換出来ません。"));
}

TEST_P(ProjectArchiveDb, OldRoomShapesBecomeEdgeLengths)
{
    auto p = makeArchiveProject(QStringLiteral("Q80_SHAPE"));
    // Dimensions go in as text and come out as numbers divided by 100, so "500" becomes 5. Since
    // no expected length is negative, -1 is free to mean a column that stays NULL.
    struct Case {
        int key;
        const char* floor;
        const char* type;
        const char* x;
        const char* y;
        const char* dx;
        const char* dy;
        const char* h;
        // 上中X, 右中Y, 右上X, 右上Y, 右下Y, 壁巾木影響無 (-1: unchanged NULL), 最大寸法Ｘ, ﾀｲﾌﾟ
        double top, rightMid, ruX, ruY, rdY, wall;
        const char* maxX;
        const char* typeAfter;
    };
    // Type 0 keeps the full sides 5 and 4. Type 1 cuts a corner: 5 - 1 = 4 and 4 - 1.5 = 2.5. Type
    // 3 adds a bay: the longest side grows to 500 + 100, and the right side splits into 1, 2 and
    // 1. The wall value is perimeter times height: 2 * (5 + 4) * 2.5 = 45 for the first two, 2 *
    // (6 + 4) * 2.5 = 50 for the bay. Height 0 leaves it NULL. Floor "GG" and type "7" are left
    // alone and keep their type.
    const Case cases[] = {
        {1, "01", "0", "500", "400", "", "", "250", 5, 4, -1, -1, -1, 45, "500", ""},
        {2, "01", "1", "500", "400", "100", "150", "250", 4, 2.5, 1, 1.5, -1, 45, "500", ""},
        {3, "01", "3", "500", "400", "100", "200", "250", 5, 2, 1, 1, 1, 50, "600", ""},
        {4, "01", "0", "500", "400", "", "", "0", 5, 4, -1, -1, -1, -1, "500", ""},
        {5, "GG", "0", "500", "400", "", "", "250", -1, -1, -1, -1, -1, -1, "500", "0"},
        {6, "01", "7", "500", "400", "", "", "250", -1, -1, -1, -1, -1, -1, "500", "7"},
    };
    p->execute(QStringLiteral("DELETE FROM O_仕上拾Ｄ１"));
    for (const Case& c : cases)
        p->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 増減寸法Ｘ, "
                                  "増減寸法Ｙ, 天井) VALUES ('1', ?, 0, ?, ?, '001', ?, ?, ?, ?, ?, ?)"),
                   {Value(c.key), Value(c.key), Value(QString::fromUtf8(c.floor)), Value(QString::fromUtf8(c.type)),
                    Value(QString::fromUtf8(c.x)), Value(QString::fromUtf8(c.y)), Value(QString::fromUtf8(c.dx)),
                    Value(QString::fromUtf8(c.dy)), Value(QString::fromUtf8(c.h))});
    exchange::ConvRoomShape(*p);
    for (const Case& c : cases) {
        // The first six columns stand in the order of the expected array below, which compares by
        // index; the last two are compared as text.
        auto rs = p->query(QStringLiteral("SELECT 上中X, 右中Y, 右上X, 右上Y, 右下Y, 壁巾木影響無, 最大寸法Ｘ, ﾀｲﾌﾟ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"),
                           {Value(c.key)});
        // Values may be read only from an existing row, so a missing one ends the test here.
        ASSERT_FALSE(rs->eof());
        const double expected[] = {c.top, c.rightMid, c.ruX, c.ruY, c.rdY, c.wall};
        for (int i = 0; i < 6; ++i) {
            if (expected[i] < 0) {
                EXPECT_TRUE(rs->value(i).isNull()) << c.key << " column " << i;
            } else {
                // Compares within a few units in the last place, as the lengths come from
                // divisions and products.
                EXPECT_DOUBLE_EQ(rs->value(i).toDouble(), expected[i]) << c.key << " column " << i;
            }
        }
        EXPECT_EQ(rs->value(6).toDisplayText(), QString::fromUtf8(c.maxX)) << c.key;
        EXPECT_EQ(rs->value(7).toDisplayText(), QString::fromUtf8(c.typeAfter)) << c.key;
    }
}

TEST_P(ProjectArchiveDb, Ver5ArchiveWrittenReadBackAndRefused)
{
    auto src = makeArchiveProject(QStringLiteral("Q80_ABC"));
    // The room's floor area, 12, is what the "S" in the next row's formula stands for. Both rows
    // carry the same room number and keys, so the formula can be matched to its room.
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
                                "天井, 巾木, 床面積) VALUES ('1', 1, 0, 1, 1, '1F', '001', '0', '400', '300', '250', '60', 12)"));
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, キー１, "
                                "キー２, キー３) VALUES ('1', 1, 1, 1, '010', '001', 'S*2=1AB', 1, 1, 1)"));
    // Filled by the writer with what it had to change in the formulas; v5SaveNotice turns it into
    // a text for the user.
    D9_Cal::ConvFlags flags;
    const QString path = exchange::WriteProjectArchiveV5(*src, QStringLiteral("Q80_ABC"), outFolder, flags);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Q80_ABC.Q20"));
    EXPECT_TRUE(flags.roomValues) << "S became the room's floor area";
    EXPECT_FALSE(exchange::v5SaveNotice(flags).isEmpty());
    std::vector<platform::lha::Entry> entries;
    ASSERT_TRUE(platform::lha::readEntries(path, entries));
    EXPECT_EQ(entries.back().fileName, QStringLiteral("Q80_物件ファイル.txt"));

    // Renamed to the input naming (the check file of the Ver.5 input).
    const QString unpacked = tempPath() + QStringLiteral("/unpacked");
    QDir().mkpath(unpacked);
    ASSERT_TRUE(platform::lha::extractAll(path, unpacked));
    // The Ver.5 output and the Ver.5 input use check files with different names. The output's own
    // is removed here, and WriteArchive is given the input's name instead.
    QFile::remove(unpacked + QStringLiteral("/Q80_物件ファイル.txt"));
    // The callback receives the work folder, copies the unpacked table files into it and returns
    // their names, which tells WriteArchive what to pack.
    const QString input = exchange::WriteArchive(outFolder, QStringLiteral("Q50_ABC.Q30"), QStringLiteral("Q50_物件ファイル.txt"),
                                                 [&](const QString& work) {
                                                     QStringList files;
                                                     for (const QString& f : folderEntries(unpacked)) {
                                                         QFile::copy(unpacked + QLatin1Char('/') + f, work + QLatin1Char('/') + f);
                                                         files << f;
                                                     }
                                                     return files;
                                                 });
    EXPECT_TRUE(exchange::isProjectInputArchive(QStringLiteral("Q50_ABC.Q30"), exchange::ProjectFormat::V5));
    EXPECT_FALSE(exchange::isProjectInputArchive(QStringLiteral("Q50_ABC.Q30"), exchange::ProjectFormat::V6));
    // The project name is what remains without the "Q50_" prefix and the extension.
    EXPECT_EQ(exchange::projectNameOfInputArchive(QStringLiteral("Q50_ABC.Q30")), QStringLiteral("ABC"));

    auto dst = makeArchiveProject(QStringLiteral("Q80_ABC2"));
    // The same target is used for the next load, so this refusal must also leave it fit for use.
    EXPECT_THROW(exchange::ReadProjectArchive(*dst, path, tempFolder, {}, exchange::ProjectFormat::V5), platform::Error)
        << "the output's own check file is not the input's";
    // The conversions run on the target's connection once the tables are loaded, turning the old
    // formulas and room shapes into the present form.
    exchange::ReadProjectArchive(*dst, input, tempFolder,
                                 [](Connection& t) {
                                     exchange::ConvFormula_V5(t);
                                     exchange::ConvRoomShape(t);
                                 },
                                 exchange::ProjectFormat::V5);
    // The archived formula was "S*2=1AB". After the way out and back, "S" is the number 12 and the
    // part from "=" on is gone.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９")).toDisplayText(), QStringLiteral("12*2"));
    // The longest side "400" of a type 0 room becomes the edge length 4.
    EXPECT_DOUBLE_EQ(dst->scalar(QStringLiteral("SELECT 上中X FROM O_仕上拾Ｄ１")).toDouble(), 4.0);
    EXPECT_TRUE(folderEntries(tempFolder).isEmpty());

    // More than 30 finish classes: refused, nothing written.
    for (int i = 1; i <= 31; ++i)
        src->execute(QStringLiteral("INSERT INTO O_概要２ (仕上区分コード, 仕上区分名称) VALUES (?, ?)"),
                     {Value(i + 100), Value(QStringLiteral("区分%1").arg(i))});
    EXPECT_FALSE(exchange::SaveV5Refusal(*src).isEmpty());
    // The archive written earlier has the same path. Unless it is removed first, the check at the
    // end would find that old file and could not show that the refused save wrote none.
    QFile::remove(path);
    EXPECT_THROW(exchange::WriteProjectArchiveV5(*src, QStringLiteral("Q80_ABC"), outFolder, flags), platform::Error);
    EXPECT_FALSE(QFile::exists(path));
}

TEV_DB_TEST_SUITE(ProjectArchiveDb);

} // namespace
} // namespace project_archive_test
