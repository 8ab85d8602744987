/*
 * Builds the project database that a database-backed link test starts from and offers short
 * helpers to fill and read it. SetUp takes a prebuilt copy, points TEV_DATA_ROOT at the test's
 * temporary folder and opens db_, and TearDown puts the variable back. The helpers exec, count and
 * textOf all work on db_, so they may run only after a SetUp that went through. A derived fixture
 * calls this SetUp first and stops when the test is skipped or has failed fatally.
 */
#pragma once
// A project database on both backends for the CAD and digitiser link tests,
// with a data root of its own, and small writers of its rows.
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "platform/cp932.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QDir>
#include <QFile>

namespace cadtest {

using platform::Value;

class CadLinkTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The empty project, built once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("cad-link"), [this] {
                schema::buildDatabase(*newDatabase(QStringLiteral("Q80_現場")),
                                      schema::databaseLike(schema::kProjectTemplate, QStringLiteral("Q80_現場")),
                                      schema::systemDatabase(schema::kProjectTemplate)->kind);
            }))
            return;
        schema::registerProcedures();
        oldRoot_ = qgetenv("TEV_DATA_ROOT");
        qputenv("TEV_DATA_ROOT", tempPath().toUtf8());
        db_ = connect(QStringLiteral("Q80_現場"));
    }
    void TearDown() override
    {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so isNull keeps the two cases apart.
        if (oldRoot_.isNull())
            qunsetenv("TEV_DATA_ROOT");
        else
            qputenv("TEV_DATA_ROOT", oldRoot_);
        DbTest::TearDown();
    }
    void exec(const QString& sql, const platform::db::Params& p = {}) { db_->execute(sql, p); }
    // A finish-list line.
    void listLine(long long key, const QString& part, const QString& finish, int branch, const QString& name, const QString& unit,
                  int rule, const QString& listPart = {}, const QString& listFinish = {})
    {
        // The key fills both キー１ and 連番. The list codes fall back to the table codes only when
        // null; an empty but non-null string is stored as given.
        exec(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, "
                            "場所名称, 仕上名称, 規格名称, 単位, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', ?, ?, ?, ?, ?, ?, ?, '', ?, '', ?, ?, 0, 0)"),
             {Value(key), Value(key), Value(branch), Value(part), Value(finish), Value(listPart.isNull() ? part : listPart),
              Value(listFinish.isNull() ? finish : listFinish), Value(name), Value(unit), Value(rule)});
    }
    long long count(const QString& table, const QString& where = {}, const platform::db::Params& p = {})
    {
        // Table and condition are spliced into the SQL text; only p is bound.
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where), p)
            .toInt();
    }
    QString textOf(const QString& sql, const platform::db::Params& p = {})
    {
        const Value v = db_->scalar(sql, p);
        // A NULL column compares equal to an empty string in the tests.
        return v.isNull() ? QString() : v.toText();
    }
    // Writes a Shift-JIS file with CR LF line ends.
    static void writeSjis(const QString& path, const QStringList& lines)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed open ends this helper alone; the calling test runs on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write(platform::cp932::encode(l) + "\r\n");
    }

    std::unique_ptr<platform::db::Connection> db_;
    testsupport::ScriptedMessagesScope messages_;

private:
    QByteArray oldRoot_;
};

} // namespace cadtest
