// The Ver.2 project conversion on both backends: the calculation project
// written as a version-2 file (as this system writes it, and the same as a
// Jet 3 database) and converted back gives a project whose 計算 gives the
// source's quantities; a failure in the table copies, the finish list, the
// rooms and lines or the timber step leaves no project file and the message
// names the table; a project of the same name anywhere refuses at once.
#include "support/calc_project.h"

#include "exchange/legacy/ver2_conversion.h"
#include "support/jet3_writer.h"
#include "worktransfer/v2_output.h"

#include <QDir>
#include <QDirIterator>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace ver2_conversion_test {

namespace {

class Ver2ConversionTest : public testsupport::CalcProject {
protected:
    // The project's options as the new-project command leaves them: one row.
    void ensureOptionRow()
    {
        releaseReader();
        auto c = db();
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
            c->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (0)"));
    }

    QString v2File()
    {
        ensureOptionRow();
        const QString folder = tempPath() + QStringLiteral("/v2");
        auto c = db();
        const QString file = mdlConvert::Job_V2DataOut(*c, kDatabase, folder);
        EXPECT_FALSE(file.isEmpty()) << boxes().toStdString();
        messages_->clear();
        return file;
    }

    // The data files of `database` anywhere under the data root.
    QStringList filesOf(const QString& database)
    {
        QStringList out;
        for (QDirIterator it(s_.shareRoot, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString f = it.next();
            if (QFileInfo(f).fileName().startsWith(database, Qt::CaseInsensitive))
                out << f;
        }
        return out;
    }
};

void runSql(const QString& file, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // the database layer's collation and width check, as the file's tables name them
    sqlite3_create_collation(db, "tev_ci", SQLITE_UTF8, nullptr, [](void*, int a, const void* x, int b, const void* y) {
        const int c = std::memcmp(x, y, size_t(std::min(a, b)));
        return c != 0 ? c : a - b;
    });
    sqlite3_create_function(db, "tev_sjislen", 1, SQLITE_UTF8, nullptr,
                            [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int(ctx, 0); }, nullptr, nullptr);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace

TEST_P(Ver2ConversionTest, TheVer2FileOfAProjectInBothFormsCalculatesToTheSameQuantities)
{
    ensureOptionRow();
    ASSERT_EQ(calculateProject(kName), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
        << findings().join(u'\n').toStdString();
    const QStringList source = quantitiesOf(kDatabase);
    ASSERT_GT(source.size(), 3);

    const QString file = v2File();
    const QString jet = tempPath() + QStringLiteral("/v2/jet.QD2");
    testsupport::jet3::WriteFile(jet, testsupport::jet3::TablesOfSqlite(file));

    for (const auto& [form, name] : {std::pair{file, QStringLiteral("計算S")}, std::pair{jet, QStringLiteral("計算J")}}) {
        messages_->clear();
        ASSERT_EQ(Frm_Ver2_T::Main2(s_, form, QStringLiteral("Q80_") + name, 1), 0) << boxes().toStdString();
        EXPECT_EQ(boxes(), QString()) << name.toStdString();
        {
            auto c = s_.openDatabase(QStringLiteral("Q80_") + name);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt(), 1);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ１ WHERE SEQNO IS NOT NULL")).toInt(), 0);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物科目A2 WHERE SEQNO IS NOT NULL")).toInt(), 0);
            EXPECT_GT(c->scalar(QStringLiteral("SELECT COUNT(*) FROM O_概要３")).toInt(), 0);
        }
        EXPECT_EQ(calculateProject(name), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
            << name.toStdString() << boxes().toStdString();
        EXPECT_EQ(quantitiesOf(QStringLiteral("Q80_") + name), source) << name.toStdString();
    }

    // a project of the name anywhere in the tree: refused before anything is made
    messages_->clear();
    EXPECT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_計算S"), 1), 1);
    EXPECT_TRUE(boxes().contains(QStringLiteral("は既に下記フォルダに存在します。物件変換では上書き変換できません。"))) << boxes().toStdString();
}

TEST_P(Ver2ConversionTest, AFailureInAnyStepLeavesNoProject)
{
    const QString file = v2File();
    const struct {
        const char* step;
        QString spoil;   // on the Ver.2 file
        QString named;   // in the message
    } cases[] = {
        {"table copies",
         QStringLiteral("CREATE TABLE t AS SELECT * FROM 種目名称; DROP TABLE 種目名称; ALTER TABLE t RENAME TO 種目名称; "
                        "INSERT INTO 種目名称 SELECT * FROM 種目名称; INSERT INTO 種目名称 SELECT * FROM 種目名称"),
         QStringLiteral("種目名称")},
        {"finish list", QStringLiteral("DROP TABLE O_仕上ﾘｽﾄB1"), QStringLiteral("O_仕上ﾘｽﾄB1")},
        {"rooms and lines", QStringLiteral("DROP TABLE O_仕上拾Ｄ９"), QStringLiteral("O_仕上拾Ｄ９")},
        {"timber", QStringLiteral("DROP TABLE O_木材拾E9"), QStringLiteral("O_木材拾E9")},
    };
    for (const auto& c : cases) {
        const QString spoilt = tempPath() + QStringLiteral("/spoilt.QD2");
        QFile::remove(spoilt);
        ASSERT_TRUE(QFile::copy(file, spoilt));
        runSql(spoilt, c.spoil);
        messages_->clear();
        EXPECT_EQ(Frm_Ver2_T::Main2(s_, spoilt, QStringLiteral("Q80_失敗"), 1), 1) << c.step;
        EXPECT_TRUE(boxes().contains(c.named)) << c.step << ": " << boxes().toStdString();
        EXPECT_EQ(filesOf(QStringLiteral("Q80_失敗")), QStringList{}) << c.step;
    }
    // then the same name converts
    messages_->clear();
    EXPECT_EQ(Frm_Ver2_T::Main2(s_, file, QStringLiteral("Q80_失敗"), 1), 0) << boxes().toStdString();
}

TEV_DB_TEST_SUITE(Ver2ConversionTest);

} // namespace ver2_conversion_test
