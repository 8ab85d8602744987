/*
 * Upgrades a local work file in place and tests such a file for a table. The overloads form a
 * chain: a path becomes settings, settings become an opened connection, and the connection
 * overload runs the steps. Failures in this chain are swallowed, so callers get no sign that a
 * step was skipped.
 */
#include "app/upgrade_workfile.h"

#include "app/schema/databases.h"
#include "app/upgrade_steps.h"
#include "app/workfile.h"

namespace app {

using platform::db::Connection;

void Upgrade_BuiSummaryColumns(upgrade::Steps& st)
{
    // One finish-list entry may hold several rows told apart by
    // 仕上リスト内連番; the rows there are its first ones.
    const QString columns = QStringLiteral("部位別集計横軸");
    // This must precede setKey: a key over the column needs a value in every row, so existing rows
    // get 1 first.
    st.addColumnFilled(columns, QStringLiteral("仕上リスト内連番"), platform::Value(1));
    st.setKey(columns);
    st.addColumns(columns, {QStringLiteral("場所名称１０"), QStringLiteral("仕上名称１０"), QStringLiteral("規格名称１０"),
                            QStringLiteral("場所名称ｺｰﾄﾞ１０"), QStringLiteral("仕上名称ｺｰﾄﾞ科目１０"),
                            QStringLiteral("仕上名称ｺｰﾄﾞ材料１０"), QStringLiteral("規格名称ｺｰﾄﾞ科目１０"),
                            QStringLiteral("規格名称ｺｰﾄﾞ規格１０")});
}

void WorkDB_Upgrade(const QString& file) { WorkDB_Upgrade(JetSettings(file)); }

void WorkDB_Upgrade(const platform::db::ConnectionSettings& settings)
{
    // Covers a failed open. The inner call swallows its own step errors, so close is still reached
    // after one.
    upgrade::ignoreErrors([&] {
        auto c = Connection::open(settings);
        WorkDB_Upgrade(*c);
        c->close();
    });
}

void WorkDB_Upgrade(Connection& c)
{
    upgrade::ignoreErrors([&] {
        upgrade::Steps st(c, QString::fromUtf16(schema::kWorkFileTemplate));
        st.setReportChecks(false);
        Upgrade_BuiSummaryColumns(st);
        upgrade::WidenLevelElements(st);
        st.createIndex(QStringLiteral("科目別集計ワーク"), QStringLiteral("KamokuWorkIndex"));
    });
    // A step that failed half-way leaves nothing open for the job.
    if (c.inTransaction())
        upgrade::ignoreErrors([&] { c.rollbackTrans(); });
}

int Exists_JetTable(const QString& file, const QString& table, const QString&)
{
    return OnJetFile(file, [&](Connection& c) { return c.tableExists(table, true) ? 0 : -1; });
}

} // namespace app
