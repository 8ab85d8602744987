// A job flag the runner does not know is refused with its message and a
// failed outcome; the program goes on. The print copy of an older
// installation gains the fitting key its reports read.
#include "app/project_masters.h"
#include "app/schema/databases.h"
#include "app/workfile.h"
#include "platform/db/connection.h"
#include "platform/messages.h"
#include "worktransfer/jobs.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace jobs_test {

TEST(TransferJobs, AnUnknownFlagIsRefusedWithItsMessage)
{
    auto ui = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(ui);
    app::AppState s;
    for (int flag : {13, 1, 99}) {
        ui->clear();
        ui->answer(platform::mb::OK);
        EXPECT_EQ(worktransfer::Convert_Main(s, {}, {flag, {}}), worktransfer::JobOutcome::Failed);
        ASSERT_EQ(ui->calls().size(), 1u);
        EXPECT_EQ(ui->calls()[0].text, QStringLiteral("処理選択ﾌﾗｸﾞ(%1)は処理対象外です。").arg(flag));
    }
    platform::Messages::install(nullptr);
}

// C_建具拾 without キー１ gets the column with its rows kept; a copy that has
// it, and a copy that is not there, are left as they are. (A local file.)
TEST(TransferJobs, PrintCopyGainsTheFittingKeyOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("WKQ80_印刷.Q80"));
    size_t columns = 0;
    {
        auto cs = kyotu::JetSettings(file);
        cs.createIfMissing = true;
        auto c = platform::db::Connection::open(cs);
        // The table as an older installation wrote it: without キー１.
        platform::db::TableDef t = *schema::databaseLike(schema::kWorkFileTemplate, QString()).table(QStringLiteral("C_建具拾"));
        std::erase_if(t.columns, [](const auto& col) { return col.name == QStringLiteral("キー１"); });
        columns = t.columns.size();
        c->createTable(t);
        c->execute(QStringLiteral("INSERT INTO C_建具拾 (タイプ区分, 仕上区分ｺｰﾄﾞ, 建具記号, 階ｺｰﾄﾞ1, 内外指示, SEQNO) "
                                  "VALUES (0, 1, 'AW1', ' 1', '0', 3)"));
    }
    for (int pass = 0; pass < 2; ++pass) {
        worktransfer::CreateField_C1(file);
        auto c = platform::db::Connection::open(kyotu::JetSettings(file));
        ASSERT_TRUE(c->columnExists(QStringLiteral("C_建具拾"), QStringLiteral("キー１")));
        EXPECT_EQ(c->tableColumns(QStringLiteral("C_建具拾")).size(), columns + 1);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT SEQNO FROM C_建具拾 WHERE キー１ IS NULL")).toInt(), 3);
    }
    const QString none = QDir(dir.path()).filePath(QStringLiteral("none.Q80"));
    worktransfer::CreateField_C1(none);
    EXPECT_FALSE(QFileInfo::exists(none));
}

} // namespace jobs_test
