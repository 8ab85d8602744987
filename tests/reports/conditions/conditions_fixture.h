#pragma once
// A project database with the tables the conditions dialog reads and
// writes (the option and part-setting tables, the name tables, the tables
// whose names the 32-byte cut changes, the shot triangles and the type
// take-off tables), a name master beside it, and the option rows a project
// starts with.
#include "app/schema/databases.h"
#include "platform/db/connection.h"
#include "support/dbtest.h"

#include <QStringList>

namespace conditionstest {

using platform::Value;
using platform::db::Connection;

inline const QStringList& projectTables()
{
    static const QStringList t{
        "オプション", "オプションＶ２", "オプションＶ３", "オプションＶ４", "オプションＶ５", "資料数量設定", "自動部位設定",
        "部位ｺｰﾄﾞ設定", "大小部位定義", "ﾏｲﾅｽ部位設定", "部位名称", "科目名称", "O_仕上ﾘｽﾄB1", "O_仕上ﾘｽﾄB2", "O_仕上拾Ｄ９",
        "O_仕上拾D9TYPE", "O_木材拾E9", "O_木材拾E91", "O_ショット三角形", "O_仕上拾D1TYPE", "O_建具拾1TYPE", "O_建具拾2TYPE",
        "P_仕上ﾘｽﾄB1"};
    return t;
}

// Every row of `table` as one text, in a fixed order: what a write changed.
inline QString rowsText(Connection& c, const QString& table)
{
    QStringList out;
    auto rs = c.query(QStringLiteral("SELECT * FROM %1").arg(table));
    for (; !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const Value v = rs->value(i);
            row << (v.isNull() ? QStringLiteral("<null>") : v.toDisplayText().trimmed());
        }
        out << row.join(u'|');
    }
    out.sort();
    return out.join(u'\n');
}

// The rows of every table of the dialog and of the name cut.
inline QString allRows(Connection& c)
{
    QStringList out;
    for (const QString& t : projectTables())
        out << t + QStringLiteral(":\n") + rowsText(c, t);
    return out.join(u'\n');
}

class ConditionsDb : public testsupport::DbTest {
protected:
    // The databases are made once per build of the test program and backend
    // (support/made_once.h) and copied for each test.
    void SetUp() override
    {
        if (!setUpMadeOnce(QStringLiteral("conditions-db"), [this] {
                makeDatabases();
                project_.reset();
                names_.reset();
            }))
            return;
        project_ = connect(QStringLiteral("Q80_試験"));
        names_ = connect(QStringLiteral("Q80_名称試験"));
    }
    void makeDatabases()
    {
        project_ = newDatabase(QStringLiteral("Q80_試験"));
        const auto& def = schema::systemDatabase(schema::kProjectTemplate)->def;
        for (const QString& t : projectTables())
            project_->createTable(*def.table(t));
        names_ = newDatabase(QStringLiteral("Q80_名称試験"));
        const auto& n = schema::systemDatabase(schema::kNameMasterTemplate)->def;
        for (const char* t : {"部位名称", "科目名称"})
            names_->createTable(*n.table(QString::fromUtf8(t)));
        project_->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
        project_->execute(QStringLiteral("INSERT INTO オプションＶ３ (キー) VALUES (1)"));
        project_->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー) VALUES (1)"));
        project_->execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 天井１, 天井２, 廻縁１, 廻縁２) "
                                         "VALUES (1, '010', '019', '020', '029', '030', '039', '040', '049', '050', '059')"));
    }
    void TearDown() override
    {
        project_.reset();
        names_.reset();
        DbTest::TearDown();
    }
    QString column(const QString& table, const QString& col)
    {
        const Value v = project_->scalar(QStringLiteral("SELECT %1 FROM %2").arg(col, table));
        return v.isNull() ? QStringLiteral("<null>") : v.toDisplayText().trimmed();
    }
    QString key(const QString& k)
    {
        auto rs = project_->query(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"), {Value(k)});
        return rs->eof() ? QStringLiteral("<missing>") : rs->value(0).toDisplayText();
    }
    void setKey(const QString& k, const Value& v)
    {
        project_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = ?"), {Value(k)});
        project_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES (?, ?)"), {Value(k), v});
    }
    void part(Connection& c, const QString& code, const QString& name)
    {
        c.execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', ?, ?)"),
                  {Value(code), Value(name)});
    }

    std::unique_ptr<Connection> project_, names_;
};

} // namespace conditionstest
