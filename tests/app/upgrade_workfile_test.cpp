// The work file is always a local SQLite file, whatever the server's
// backend, so these tests need no PostgreSQL half.
#include "app/upgrade_workfile.h"

#include "app/schema/databases.h"
#include "support/schema_check.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace upgrade_workfile_test {

using platform::Value;
using platform::db::Connection;
using testsupport::catalogueShape;
using testsupport::catalogueText;

namespace {

// Fixture for tests that upgrade a work file and compare it with one built directly from the
// template. Each test gets its own temporary directory, so file names such as old.Q80 cannot
// collide between tests.
class WorkFileUpgrade : public ::testing::Test {
protected:
    const platform::db::DatabaseDef& templ() { return schema::systemDatabase(schema::kWorkFileTemplate)->def; }

    // Builds a complete work file from the template and hands back its path. The connection is
    // closed before returning, so a test starts with no handle open on the file.
    QString workFile(const QString& name)
    {
        platform::db::ConnectionSettings s;
        s.file = QDir(dir_.path()).filePath(name);
        s.database = name;
        s.createIfMissing = true;
        auto c = Connection::open(s);
        schema::createDatabase(*c, templ());
        c->close();
        return s.file;
    }

    static std::unique_ptr<Connection> open(const QString& file)
    {
        platform::db::ConnectionSettings s;
        s.file = file;
        s.database = QFileInfo(file).fileName();
        return Connection::open(s);
    }

    QTemporaryDir dir_;
};

TEST_F(WorkFileUpgrade, OlderWorkFileGetsTheTemplateLayoutAndKeepsItsRows)
{
    const QString fresh = workFile(QStringLiteral("fresh.Q80"));
    const QString old = workFile(QStringLiteral("old.Q80"));
    const QString axis = QStringLiteral("部位別集計横軸");
    {
        auto c = open(old);
        // A copy, because the shortened key below is derived from it. The key goes before the
        // columns, since a column cannot be dropped while a primary key still uses it.
        const auto key = *templ().table(axis)->primaryKey;
        c->dropPrimaryKey(axis, key.name);
        for (const char16_t* col : {u"仕上リスト内連番", u"場所名称１０", u"仕上名称１０", u"規格名称１０", u"場所名称ｺｰﾄﾞ１０",
                                    u"仕上名称ｺｰﾄﾞ科目１０", u"仕上名称ｺｰﾄﾞ材料１０", u"規格名称ｺｰﾄﾞ科目１０", u"規格名称ｺｰﾄﾞ規格１０"})
            c->dropColumn(axis, QString::fromUtf16(col));
        auto older = key;
        older.columns.removeLast();
        c->addPrimaryKey(axis, older);
        c->dropIndex(QStringLiteral("科目別集計ワーク"), QStringLiteral("KamokuWorkIndex"));
        // Inserted only after the shorter key is in place, so the row has the older layout; the
        // upgrade has to carry it over.
        testsupport::insertSampleRow(*c, *templ().table(axis), older.columns);
        // The level elements of an older file hold one character.
        const QString options = QStringLiteral("オプションＶ４");
        // Narrows twelve columns, two for each n: n = 1 gives V4_Opt_科目別集計要素1 and
        // V4_Opt_科目別階別集計要素1.
        for (int n = 1; n <= 6; ++n)
            for (const QString& col : {QStringLiteral("V4_Opt_科目別集計要素%1").arg(n), QStringLiteral("V4_Opt_科目別階別集計要素%1").arg(n)}) {
                auto narrow = *templ().table(options)->column(col);
                narrow.size = 1;
                c->alterColumn(options, narrow);
            }
        testsupport::insertSampleRow(*c, *templ().table(options),
                                     {QStringLiteral("キー"), QStringLiteral("V4_Opt_科目別集計要素1")});
    }
    {
        auto c = open(old);
        // Proves the ageing steps had an effect; otherwise the equality after the upgrade would
        // hold even if the upgrade did nothing.
        ASSERT_NE(catalogueShape(*c), catalogueShape(*open(fresh)));
    }

    app::WorkDB_Upgrade(old);
    auto o = open(old);
    auto f = open(fresh);
    EXPECT_EQ(catalogueShape(*o), catalogueShape(*f));
    // This column was dropped before the row was inserted, so the 1 has to come from the upgrade.
    EXPECT_EQ(o->scalar(QStringLiteral("SELECT 仕上リスト内連番 FROM 部位別集計横軸")).toInt(), 1);
    EXPECT_EQ(o->scalar(QStringLiteral("SELECT V4_Opt_科目別集計要素1 FROM オプションＶ４")).toText(), QStringLiteral("1"));
    // Element 6 was narrowed to one character above; now two must go in and come back whole.
    o->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_科目別集計要素6 = 'AB'"));
    EXPECT_EQ(o->scalar(QStringLiteral("SELECT V4_Opt_科目別集計要素6 FROM オプションＶ４")).toText(), QStringLiteral("AB"));

    // Both texts are taken before a further run on each file. Each file is compared with its own
    // earlier text, which shows that upgrading a current layout changes nothing.
    const QString once = catalogueText(*o);
    const QString current = catalogueText(*f);
    o->close();
    f->close();
    app::WorkDB_Upgrade(old);
    app::WorkDB_Upgrade(fresh);
    EXPECT_EQ(catalogueText(*open(old)), once);
    EXPECT_EQ(catalogueText(*open(fresh)), current);
}

TEST_F(WorkFileUpgrade, MissingFileStaysMissing)
{
    const QString none = QDir(dir_.path()).filePath(QStringLiteral("none.Q80"));
    app::WorkDB_Upgrade(none);
    EXPECT_FALSE(QFileInfo::exists(none));
    // Three outcomes are told apart: 0 for a table that exists, -1 for one that does not, and
    // another number when the file cannot be read. The last check makes sure that asking did not
    // create the file.
    EXPECT_NE(app::Exists_JetTable(none, QStringLiteral("増減式新")), 0);
    EXPECT_NE(app::Exists_JetTable(none, QStringLiteral("増減式新")), -1);
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(WorkFileUpgrade, TableTestMatchesTheExactName)
{
    const QString file = workFile(QStringLiteral("wk.Q80"));
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("増減式新")), 0);
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("増減式新"), QStringLiteral("pw")), 0);
    // A prefix of the name tested above, yet found in its own right; the next name shares the same
    // prefix and must give -1.
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("増減式")), 0);
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("増減式無")), -1);
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("o_仕上拾ｄ１")), -1);  // case and width differ
    EXPECT_EQ(app::Exists_JetTable(file, QStringLiteral("O_仕上拾D１")), -1);
}

} // namespace

} // namespace upgrade_workfile_test
