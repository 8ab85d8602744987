#include "common/kyotu_copytable.h"
#include "platform/messages.h"
#include "support/dbtest.h"

#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace kyotu_copytable_test {

using platform::Currency;
using platform::Value;
using platform::db::Backend;
using platform::db::ColumnDef;
using platform::db::Connection;
using platform::db::IndexDef;
using platform::db::SqlType;
using platform::db::TableDef;
using platform::db::TriggerDef;

namespace {

const QString kTable = QStringLiteral("工事");

// The source has a 30-byte name and a column the target lacks; the target has
// a 20-byte name and a column the source lacks, with a default.
TableDef sourceDef(const QString& name = kTable)
{
    TableDef t;
    t.name = name;
    t.columns = {
        ColumnDef{QStringLiteral("ID"), SqlType::Int, 0, 0, 0, false},
        ColumnDef{QStringLiteral("名称"), SqlType::VarChar, 30},
        ColumnDef{QStringLiteral("旧"), SqlType::VarChar, 10},
        ColumnDef{QStringLiteral("金額"), SqlType::Money},
        ColumnDef{QStringLiteral("日付"), SqlType::DateTime},
    };
    return t;
}

TableDef targetDef(const QString& name = kTable)
{
    TableDef t;
    t.name = name;
    ColumnDef fresh{QStringLiteral("新"), SqlType::VarChar, 10};
    fresh.defaultValue = Value("DEF");
    t.columns = {
        ColumnDef{QStringLiteral("ID"), SqlType::Int, 0, 0, 0, false},
        ColumnDef{QStringLiteral("名称"), SqlType::VarChar, 20},
        fresh,
        ColumnDef{QStringLiteral("金額"), SqlType::Money},
        ColumnDef{QStringLiteral("日付"), SqlType::DateTime},
    };
    t.primaryKey = IndexDef{QStringLiteral("PK_") + name, {QStringLiteral("ID")}, true};
    return t;
}

void fillSource(Connection& c, const QString& table = kTable)
{
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5, 678));
    const QString insert = QStringLiteral("INSERT INTO [%1] (ID, 名称, 旧, 金額, 日付) VALUES (?, ?, ?, ?, ?)").arg(table);
    // 30 bytes; 21 bytes whose 20th byte is the first half of こ; Null.
    c.execute(insert, {1, "あいうえおかきくけこ1234567890", "old", Currency::fromScaled(12345678), when});
    c.execute(insert, {2, "aあいうえおかきくけこ", Value::null(), Value::null(), Value::null()});
    c.execute(insert, {3, Value::null(), "x", Currency{}, when});
}

const std::string kCopied = "1|あいうえおかきくけこ|DEF|1234.5678|2024-01-02 03:04:05.678\n"
                            "2|aあいうえおかきくけ|DEF|-|-\n"
                            "3|-|DEF|0|2024-01-02 03:04:05.678";

QString cell(const Value& v)
{
    if (v.isNull())
        return QStringLiteral("-");
    switch (v.type()) {
    case Value::Type::Date: return Value::isoDateText(v.asDate());
    case Value::Type::Currency:
    case Value::Type::Double: return v.toCurrency().toString();
    default: return v.toText();
    }
}

// The target's rows, a line each, in ID order.
std::string rows(Connection& c, const QString& table = kTable)
{
    auto rs = c.query(QStringLiteral("SELECT ID, 名称, 新, 金額, 日付 FROM [%1] ORDER BY ID").arg(table));
    QStringList out;
    for (; !rs->eof(); rs->moveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->fieldCount(); ++i)
            cells << cell(rs->value(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

void prefill(Connection& target, const QString& table = kTable)
{
    target.execute(QStringLiteral("INSERT INTO [%1] (ID, 名称, 新) VALUES (99, '前', 'keep')").arg(table));
}

class CopyTableTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        messages_ = std::make_shared<platform::ScriptedMessages>();
        platform::Messages::install(messages_);
    }

    void TearDown() override
    {
        platform::Messages::install(nullptr);
        DbTest::TearDown();
    }

    QString failureText(const char* reason, Connection& source, Connection& target) const
    {
        return QString::fromUtf8(reason) + QStringLiteral("\r\n元DB:") + source.name() + QStringLiteral("\r\n先DB:")
            + target.name();
    }

    std::shared_ptr<platform::ScriptedMessages> messages_;
};

TEST_P(CopyTableTest, CopiesSharedFieldsAndCutsWideTexts)
{
    auto source = newDatabase(QStringLiteral("src"));
    auto target = newDatabase(QStringLiteral("dst"));
    source->createTable(sourceDef());
    target->createTable(targetDef());
    fillSource(*source);
    prefill(*target);

    EXPECT_TRUE(kyotu::CopyTable(kTable, *source, *target));
    EXPECT_EQ(rows(*target), kCopied);
    // Again: the target holds exactly the source rows, not twice.
    EXPECT_EQ(kyotu::CopyTableA(kTable, *source, *target), -1);
    EXPECT_EQ(kyotu::CopyTableB(kTable, *source, *target), -1);
    EXPECT_EQ(rows(*target), kCopied);
    EXPECT_TRUE(messages_->calls().empty());
    EXPECT_FALSE(target->inTransaction());
    EXPECT_FALSE(target->collectErrors());
    EXPECT_FALSE(source->collectErrors());
}

TEST_P(CopyTableTest, FailureLeavesTheTargetAsItWas)
{
    struct Case {
        const char* name;
        const char* reason;
        bool connectionErrorsShown;
        std::function<void(Connection& source, Connection& target, TableDef& targetTable)> setUp;
    };
    const Case cases[] = {
        {"delete refused", "テーブルコピー失敗(先レコード全削除)", true,
         [](Connection& s, Connection& t, TableDef& td) {
             s.createTable(sourceDef());
             t.createTable(td);
             TriggerDef refuse;
             refuse.name = QStringLiteral("tev_nodelete");
             refuse.table = kTable;
             refuse.sqliteSql = QStringLiteral(
                 "CREATE TRIGGER tev_nodelete BEFORE DELETE ON \"工事\" BEGIN SELECT RAISE(ABORT, 'no delete'); END");
             refuse.postgresSql = QStringLiteral(
                 "CREATE FUNCTION tev_nodelete() RETURNS trigger LANGUAGE plpgsql AS "
                 "$$BEGIN RAISE EXCEPTION 'no delete'; END$$; "
                 "CREATE TRIGGER tev_nodelete BEFORE DELETE ON \"工事\" FOR EACH ROW EXECUTE FUNCTION tev_nodelete();");
             t.createTrigger(refuse);
         }},
        // A table that does not open is named by the failure box alone.
        {"source table missing", "テーブルコピー失敗(元テーブルオープンエラー)", false,
         [](Connection&, Connection& t, TableDef& td) { t.createTable(td); }},
        {"row refused", "テーブルコピー失敗(フィールド値コピーエラー)", false,
         [](Connection& s, Connection& t, TableDef& td) {
             s.createTable(sourceDef());
             td.columns[1].nullable = false; // row 3 has no 名称
             t.createTable(td);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_->clear();
        const QString suffix = QString::number(++n);
        auto source = newDatabase(QStringLiteral("src") + suffix);
        auto target = newDatabase(QStringLiteral("dst") + suffix);
        TableDef td = targetDef();
        c.setUp(*source, *target, td);
        if (source->tableExists(kTable))
            fillSource(*source);
        prefill(*target);
        const std::string before = rows(*target);

        EXPECT_FALSE(kyotu::CopyTable(kTable, *source, *target));
        EXPECT_EQ(kyotu::CopyTableB(kTable, *source, *target), 0);
        EXPECT_EQ(rows(*target), before);
        EXPECT_FALSE(target->inTransaction());
        EXPECT_FALSE(target->collectErrors());

        const auto& calls = messages_->calls();
        ASSERT_EQ(calls.size(), c.connectionErrorsShown ? 4u : 2u);
        const auto& last = calls.back();
        EXPECT_EQ(last.text, failureText(c.reason, *source, *target));
        EXPECT_EQ(last.icon, platform::mb::Critical);
        EXPECT_TRUE(last.title.isEmpty());
        if (c.connectionErrorsShown) {
            EXPECT_TRUE(calls[0].text.startsWith(QStringLiteral("データベースにエラーが発生しました。(エラー数=1)\r\nError #")))
                << calls[0].text.toStdString();
            EXPECT_EQ(calls[0].icon, 0);
        }
    }
}

// Both directions between the backends. It needs PostgreSQL, so it runs in the
// PostgreSQL instance only (skipped with it when there is no test server).
TEST_P(CopyTableTest, CopiesBetweenBackends)
{
    if (backend() == Backend::Sqlite) {
        GTEST_SKIP() << "runs in the PostgreSQL instance";
    }
    auto pg = newDatabase(QStringLiteral("pg"));
    platform::db::ConnectionSettings ls;
    ls.backend = Backend::Sqlite;
    ls.database = QStringLiteral("lite");
    ls.file = QDir(tempPath()).filePath(QStringLiteral("lite.MDF"));
    platform::db::createDatabase(ls);
    auto lite = Connection::open(ls);

    const QString back = QStringLiteral("戻し");
    lite->createTable(sourceDef());
    lite->createTable(targetDef(back));
    pg->createTable(targetDef());
    pg->createTable(sourceDef(back));
    fillSource(*lite);
    fillSource(*pg, back);
    prefill(*pg);
    prefill(*lite, back);

    EXPECT_TRUE(kyotu::CopyTable(kTable, *lite, *pg));
    EXPECT_EQ(rows(*pg), kCopied);
    EXPECT_TRUE(kyotu::CopyTable(back, *pg, *lite));
    EXPECT_EQ(rows(*lite, back), kCopied);
    EXPECT_TRUE(messages_->calls().empty());
}

TEV_DB_TEST_SUITE(CopyTableTest);

} // namespace

} // namespace kyotu_copytable_test
