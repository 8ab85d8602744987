// The flat name list of a work file. A work file is always a local SQLite file, whatever the server's
// backend, so these tests need no PostgreSQL half.
#include "masters/names/name_list.h"

#include "app/schema/databases.h"
#include "platform/error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::Value;
using platform::db::Connection;

namespace {

class WorkFileTest : public ::testing::Test {
protected:
    QString workFile(const QString& name)
    {
        platform::db::ConnectionSettings s;
        s.file = QDir(dir_.path()).filePath(name);
        s.database = name;
        s.createIfMissing = true;
        auto c = Connection::open(s);
        schema::createDatabase(*c, schema::systemDatabase(schema::kWorkFileTemplate)->def);
        c->close();
        return s.file;
    }
    static std::unique_ptr<Connection> open(const QString& file)
    {
        platform::db::ConnectionSettings s;
        s.file = file;
        s.database = QStringLiteral("work");
        return Connection::open(s);
    }
    static void add(Connection& c, const char16_t* table, const QString& cls, const Value& b1, const Value& b2,
                    const Value& b3, const Value& name)
    {
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)")
                      .arg(QString::fromUtf16(table)),
                  {cls, b1, b2, b3, name});
    }
    static QStringList list(Connection& c)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 名称ｺｰﾄﾞ, 名称 FROM 名称ﾘｽﾄ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toText() + QLatin1Char('|') + rs->value(1).toDisplayText();
        return out;
    }
    QTemporaryDir dir_;
};

} // namespace

TEST(NameListCode, Forms)
{
    struct Case {
        const char *cls, *b1, *b2, *b3, *expected;
    };
    const Case cases[] = {
        {"1", "05", "0", "12", "1  5    12"},
        {"1", "05", "000", "012", "1  5    12"},
        {"3", "01", "005", "000", "3  1  5   "},
        {"8", "01", "005", "1000", "8  1  51000"},
        {"A", "", "", "1", "A        1"},
        {"C", "00", "000", "003", "C        3"},
        {"9", "12", "345", "678", "9 12345678"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meisho_lst_mak::NameListCode(Value(QString::fromLatin1(c.cls)), Value(QString::fromLatin1(c.b1)),
                                               Value(QString::fromLatin1(c.b2)), Value(QString::fromLatin1(c.b3))),
                  QString::fromLatin1(c.expected))
            << c.b1 << "/" << c.b2 << "/" << c.b3;
    EXPECT_EQ(meisho_lst_mak::NameListCode(Value(QStringLiteral("1")), Value::null(), Value(3), Value()),
              QStringLiteral("1     3   "));
    EXPECT_THROW(meisho_lst_mak::NameListCode(Value(QStringLiteral("1")), Value(QStringLiteral("0A")), Value(), Value()),
                 platform::Error);
}

TEST_F(WorkFileTest, NameListIsRebuiltInTableOrderAndOneGo)
{
    const QString file = workFile(QStringLiteral("WK.Q80"));
    auto c = open(file);
    meisho_lst_mak::MeishoList_Make(file);
    EXPECT_TRUE(list(*c).isEmpty()); // all tables empty

    c->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('old', 'old')"));
    add(*c, u"場所名称", QStringLiteral("C"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"),
        QStringLiteral("一階"));
    add(*c, u"部屋名称", QStringLiteral("7"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("002"),
        Value::null());
    add(*c, u"部屋名称", QStringLiteral("7"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"),
        QStringLiteral("居間"));
    const QString longName = QString(19, QChar(0x3042)) + QStringLiteral("abc"); // 41 bytes
    add(*c, u"材料名称", QStringLiteral("8"), QStringLiteral("05"), QStringLiteral("003"), QStringLiteral("001"),
        longName);
    add(*c, u"種目名称", QStringLiteral("1"), QStringLiteral("05"), QStringLiteral("000"), QStringLiteral("000"),
        QStringLiteral("内装"));
    meisho_lst_mak::MeishoList_Make(file);
    EXPECT_EQ(list(*c), (QStringList{QStringLiteral("1  5      |内装"), QStringLiteral("7        1|居間"),
                                     QStringLiteral("7        2|"),
                                     QStringLiteral("8  5  3  1|") + QString(19, QChar(0x3042)) + QStringLiteral("ab"),
                                     QStringLiteral("C        1|一階")}));

    // A code that cannot be formed fails the run and leaves the list as it was.
    add(*c, u"区分名称", QStringLiteral("B"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("1x"),
        QStringLiteral("x"));
    const QStringList before = list(*c);
    EXPECT_THROW(meisho_lst_mak::MeishoList_Make(file), platform::Error);
    EXPECT_EQ(list(*c), before);
    // So does a work file without a name table.
    c->execute(QStringLiteral("DELETE FROM 区分名称"));
    c->dropTable(QStringLiteral("摘要名称"));
    EXPECT_THROW(meisho_lst_mak::MeishoList_Make(file), platform::Error);
    EXPECT_EQ(list(*c), before);
}
