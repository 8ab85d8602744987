/*
 * Builds the state the shell's tests start from in two steps: the two databases with just the
 * tables needed, then s_ set up as a signed-in program over them. SetUp runs both, while a derived
 * fixture may make the databases once, close them and run only the second step for each test.
 * Tests and helpers work on the same sys_, project_ and s_. Message boxes go to a scripted
 * answerer from the second step until TearDown removes it.
 */
#include "shell_fixture.h"
#include "app/shared_connections.h"

#include "app/schema/finishlist_tables.h"
#include "app/schema/fittings_tables.h"
#include "app/schema/option_tables.h"
#include "app/schema/outline_tables.h"
#include "app/schema/summary_tables.h"
#include "app/schema/system_tables.h"
#include "app/schema/takeoff_tables.h"
#include "app/schema/timber_tables.h"

namespace shelltest {

using platform::Value;

void ShellTest::SetUp()
{
    DbTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    makeDatabases();
    useDatabases();
}

void ShellTest::makeDatabases()
{
    sys_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
    for (const auto& t : schema::basicInfoSystemTables())
        sys_->createTable(t);

    project_ = newDatabase(kProject);
    const QStringList wanted{"O_建具拾１", "O_建具拾２", "O_建具拾３", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "O_仕上拾Ｄ１",
                             "O_仕上拾Ｄ９", "O_木材拾E1", "O_木材拾E9", "O_木材拾E91", "O_仕上拾Ｄ１BK", "O_仕上拾Ｄ９BK",
                             "Backup情報", "オプション", "オプションＶ２", "オプションＶ４", "オプションＶ５", "バージョン",
                             "ﾌﾟﾙｰﾌｴﾗｰ", "O_建物ﾀｲﾌﾟA4"};
    QStringList names = wanted;
    // The first ten names, O_建具拾１ to O_木材拾E91, also get a twin ending in "Backup". The order of
    // the list therefore matters: a name put in before the tenth pushes another out.
    for (int i = 0; i < 10; ++i)
        names << wanted[i] + QStringLiteral("Backup");
    // Table definitions come from the program's own schema; a wanted name that none of these lists
    // holds is passed over without an error.
    for (const auto& list : {schema::fittingsTables(), schema::finishListProjectTables(), schema::takeoffTables(),
                             schema::timberTables(), schema::projectOptionTables(), schema::outlineTables(),
                             schema::summaryProjectTables()})
        for (const auto& t : list)
            if (names.contains(t.name))
                project_->createTable(t);
}

void ShellTest::useDatabases()
{
    if (!sys_)
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
    if (!project_)
        project_ = connect(kProject);
    // A borrowed pointer: sys_ keeps ownership, so replacing sys_ later means setting this again.
    s_.cnSystem = sys_.get();
    s_.loginName = kMe;
    modDBCommon::StateConnections(s_).setDatabases({kProject, {}, {}});
    s_.openDatabase = [this](const QString& name) { return connect(name); };
    s_.resolveDatabase = [this](const QString&, const QString& db) { return settingsFor(db); };
    messages_ = std::make_shared<platform::ScriptedMessages>();
    platform::Messages::install(messages_);
}

void ShellTest::TearDown()
{
    platform::Messages::install(nullptr);
    DbTest::TearDown();
}

void ShellTest::lock(const QString& user, const QString& code, const QString& db)
{
    // Values follow the column order, project before code, unlike this method's parameters.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, ?, ?)"),
                  {Value(user), Value(db), Value(code)});
}

QStringList ShellTest::lockRows()
{
    return column(*sys_, QStringLiteral("SELECT ユーザー名 || '/' || 排他区分 FROM 排他制御 ORDER BY 登録順"));
}

QStringList ShellTest::column(platform::db::Connection& c, const QString& sql)
{
    QStringList r;
    auto rs = c.query(sql);
    for (; !rs->eof(); rs->moveNext())
        r << rs->value(0).toDisplayText();
    return r;
}

QStringList ShellTest::boxTexts() const
{
    QStringList r;
    for (const auto& call : messages_->calls())
        r << call.text;
    return r;
}

} // namespace shelltest
