#pragma once
// The databases of the finish-list screens' tests (仕上表, 仕上横): the seven
// masters, the basic information with its lock table and a project with the
// finish list's tables, made by the first test of a build of the test
// program and copied for every later one (DbTest::setUpMadeOnce), then
// opened as the program opens a project.
#include "app/open_project.h"
#include "app/schema/databases.h"
#include "app/schema/system_tables.h"
#include "app/serverconn.h"
#include "app/shared_connections.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

#include <functional>
#include <memory>
#include <vector>

namespace finishlist_test {

class FinishScreenDb : public testsupport::DbTest {
protected:
    // Sets the test up on fixture state `fixture` of project database `db`:
    // on first use the common tables and rows, then `fill` (the fixture's own
    // rows, through master(), sys_ and db_); sys_ and db_ open after it.
    // False when the test was skipped or failed on the way.
    bool setUpDatabases(const QString& fixture, const QString& db, const std::function<void()>& fill)
    {
        if (!setUpMadeOnce(fixture, [&] {
                makeDatabases(db);
                fill();
                keep_.clear();
                sys_.reset();
                db_.reset();
            }))
            return false;
        keep_.resize(static_cast<size_t>(masterDatabases().size()));
        sys_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        db_ = connect(db);
        return true;
    }
    // The connection to master `i` (see keep_), opened on first use: the
    // screens read the masters through the project's own connections, so a
    // test that writes to none opens none of these (on PostgreSQL each is a
    // server session of its own to start and end).
    platform::db::Connection* master(size_t i)
    {
        if (!keep_.at(i))
            keep_[i] = connect(masterDatabases().at(static_cast<qsizetype>(i)));
        return keep_[i].get();
    }
    // Opens project `name` of database `db` for login "me" in state `s`.
    void openProject(app::AppState& s, std::unique_ptr<app::OpenProject>& project, const QString& db, const QString& name)
    {
        s.resolveDatabase = [this](const QString&, const QString& d) { return settingsFor(d); };
        s.cnSystem = sys_.get();
        s.loginName = QStringLiteral("me");
        modDBCommon::StateConnections(s).setDatabases({db, {}, {}});
        project = std::make_unique<app::OpenProject>(s, name);
        project->loadMasters();
        ASSERT_TRUE(project->openConnections());
    }

    std::unique_ptr<platform::db::Connection> sys_, db_;

private:
    // The masters' connections, by master(): 用途, 単位 (1), 構造, 科目記号,
    // 仕上エラー, 仕上リスト and 名称 (6); null until opened.
    std::vector<std::unique_ptr<platform::db::Connection>> keep_;
    static QStringList masterDatabases()
    {
        return {mdlChgSQL::kYotoMstDB,    mdlChgSQL::kTaniMstDB,   mdlChgSQL::kKozoMstDB,        mdlChgSQL::kKamokuKigoDB,
                mdlChgSQL::kSiageErrorDB, mdlChgSQL::kSiageListDB, QStringLiteral("Q80_名称")};
    }
    void makeDatabases(const QString& db)
    {
        using platform::Value;
        for (const QString& name : masterDatabases())
            keep_.push_back(newDatabase(name));
        testsupport::createTables(*keep_[1], schema::systemDatabase(schema::kUnitMaster)->def.tables, {u"単位ﾏｽﾀｰ"});
        sys_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
        sys_->createTable(schema::lockTable());
        db_ = newDatabase(db);
        const auto& project = schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables;
        testsupport::createTables(*db_, project,
                                  {u"オプション", u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE",
                                   u"細目", u"O_概要２", u"入力編集ﾁｪｯｸ", u"オプションＶ５", u"部位名称"});
        testsupport::createTables(*keep_[6], project, {u"部位名称"});
        db_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 用途ﾏｽﾀｰ, 構造ﾏｽﾀｰ, 仕上ﾘｽﾄﾌｧｲﾙ) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {Value(QStringLiteral("Q80_名称")), Value(mdlChgSQL::kTaniMstDB), Value(mdlChgSQL::kYotoMstDB),
                      Value(mdlChgSQL::kKozoMstDB), Value(mdlChgSQL::kSiageListDB)});
        db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 仕上) VALUES (0, 0)"));
    }
};

} // namespace finishlist_test
