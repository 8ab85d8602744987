// The flat name list of a work file. A work file is always a local SQLite file, whatever the server's
// backend, so these tests need no PostgreSQL half.
#include "masters/names/name_list.h"

#include "app/schema/databases.h"
#include "platform/error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace name_list_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Each test gets its own fixture object and so its own directory, which is why two tests can both
// use the name WK.Q80 without seeing each other's rows.
class WorkFileTest : public ::testing::Test {
protected:
    // Builds an empty work file with its full set of tables and returns its path. The connection
    // used for this is closed again, so a test reaches the file through open() or by handing the
    // path to the code under test.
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
    // createIfMissing is left unset here, unlike in workFile(), so the file has to be made first.
    static std::unique_ptr<Connection> open(const QString& file)
    {
        platform::db::ConnectionSettings s;
        s.file = file;
        s.database = QStringLiteral("work");
        return Connection::open(s);
    }
    // The table name is put into the statement text because a name cannot be bound as a parameter.
    // The five values are bound, so a test can store NULL as well as text.
    static void add(Connection& c, const char16_t* table, const QString& cls, const Value& b1, const Value& b2,
                    const Value& b3, const Value& name)
    {
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES (?, ?, ?, ?, ?)")
                      .arg(QString::fromUtf16(table)),
                  {cls, b1, b2, b3, name});
    }
    // Gives one "code|name" text per row. There is no ORDER BY, so comparing two results also
    // compares the order in which the rows come back. NULL shows as empty text, so tests that care
    // about a missing code query the column as well.
    static QStringList list(Connection& c)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 名称ｺｰﾄﾞ, 名称 FROM 名称ﾘｽﾄ")); !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText() + QLatin1Char('|') + rs->value(1).toDisplayText();
        return out;
    }
    QTemporaryDir dir_;
};

} // namespace

// The code is the class, a blank, then the three parts as numbers, right-aligned in 2, 3 and 3
// places. A part that is zero or empty becomes blanks.
TEST(NameListCode, Forms)
{
    struct Case {
        const char *cls, *b1, *b2, *b3, *expected;
    };
    // Traced for 1, 05, 0, 12: "1", a blank, " 5", three blanks for the zero, " 12", ten
    // characters together. Leading zeros make no difference, so the second case gives the same
    // code. A part wider than its place is not cut: 1000 makes the fourth code eleven characters
    // long.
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
    // Null parts are left blank like zeros, and a part may be a number instead of text.
    EXPECT_EQ(meisho_lst_mak::NameListCode(Value(QStringLiteral("1")), Value::null(), Value(3), Value()),
              QStringLiteral("1     3   "));
    // A part that is not a number throws here; the list builder turns such a failure into a row
    // without a code, as the tests below show.
    EXPECT_THROW(meisho_lst_mak::NameListCode(Value(QStringLiteral("1")), Value(QStringLiteral("0A")), Value(), Value()),
                 platform::Error);
}

TEST_F(WorkFileTest, NameListIsRebuiltInTableOrderAndOneGo)
{
    const QString file = workFile(QStringLiteral("WK.Q80"));
    auto c = open(file);
    meisho_lst_mak::MeishoList_Make(file);
    EXPECT_TRUE(list(*c).isEmpty()); // all tables empty

    // This leftover row must be gone after the next run, which shows that the list is replaced and
    // not added to.
    c->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('old', 'old')"));
    // The rows go in against the expected order: class C first, class 1 last, and 部屋名称's 002
    // before its 001.
    add(*c, u"場所名称", QStringLiteral("C"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"),
        QStringLiteral("一階"));
    add(*c, u"部屋名称", QStringLiteral("7"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("002"),
        Value::null());
    add(*c, u"部屋名称", QStringLiteral("7"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"),
        QStringLiteral("居間"));
    // The limit counts bytes, with two for each of these kana: 19 x 2 = 38, "ab" fills up to 40
    // and the "c" is dropped. Counted in characters the name has 22 and would seem to fit.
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

    // A row whose code cannot be formed is listed with its name and no code.
    add(*c, u"区分名称", QStringLiteral("B"), QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("1x"),
        QStringLiteral("x"));
    meisho_lst_mak::MeishoList_Make(file);
    EXPECT_TRUE(list(*c).contains(QStringLiteral("|x")));
    // The listing above shows NULL and empty text alike, so the missing code is checked in the
    // table itself.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 名称ﾘｽﾄ WHERE 名称ｺｰﾄﾞ IS NULL")).toInt(), 1);
    // A work file without a name table fails the run and leaves the list as it was.
    c->execute(QStringLiteral("DELETE FROM 区分名称"));
    // Rebuilding without the bad row gives a filled list of five rows, so a run that cleared it
    // and then failed would be noticed below.
    meisho_lst_mak::MeishoList_Make(file);
    const QStringList before = list(*c);
    c->dropTable(QStringLiteral("摘要名称"));
    EXPECT_THROW(meisho_lst_mak::MeishoList_Make(file), platform::Error);
    // Neither the clearing of the list nor rows written before the failure may remain.
    EXPECT_EQ(list(*c), before);
}

// The list made inside the file must hold the very rows the row path writes.
TEST_F(WorkFileTest, NameListInFileMatchesRowByRow)
{
    const QString file = workFile(QStringLiteral("WK.Q80"));
    auto c = open(file);
    const QString kana20 = QString(20, QChar(0x3042));                 // 40 bytes, 20 units: kept
    const QString kana21 = QString(21, QChar(0x3042));                 // 42 bytes: cut to 20
    const QString ascii40 = QString(40, QLatin1Char('a'));             // 40 bytes in 40 units: kept
    // 39 + 2 = 41 bytes. The kana is dropped whole and not split, so 39 characters remain.
    const QString straddle = QString(39, QLatin1Char('b')) + QChar(0x3044); // the kana crosses byte 40
    // 30 x 1 + 15 x 2 = 60 bytes, so a cut at 40 keeps the 30 narrow kana and five of the wide
    // ones.
    const QString halfKana = QString(30, QChar(0xFF71)) + QString(15, QChar(0x3046)); // 1-byte kana, then cut
    const QString waveShort = QStringLiteral("波\u301C線");            // lacking character, short: as typed
    const QString waveLong = QString(20, QChar(0x3048)) + QChar(0x301C); // lacking character, long: read back
    const QString surrogate = QString(19, QLatin1Char('c')) + QString::fromUcs4(U"\U0001F600"); // 21 units
    // 19 x 2 + 2 = 40 bytes, which just fits, so both blanks must survive.
    const QString blankTail = QString(19, QChar(0x304A)) + QStringLiteral("  "); // trailing blanks count
    struct Row {
        const char16_t* table;
        const char* cls;
        Value b1, b2, b3, name;
    };
    // Some rows differ as stored but form the same code: 02 and 2 in 種目名称, and 003/1, 03/001 and
    // 003/001 in 材料名称. Both paths must put such ties in the same order, since the lists are
    // compared row by row.
    const Row rows[] = {
        // every table, codes of every kind; rows given out of order
        {u"種目名称", "1", QStringLiteral("10"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("仕上")},
        {u"種目名称", "1", QStringLiteral("02"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("内装")},
        {u"種目名称", "1", QStringLiteral("2"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("内装2")},
        {u"部分名称", "2", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"), Value::null()},
        {u"科目名称", "3", QStringLiteral("05"), QStringLiteral("003"), QStringLiteral("000"), QString()},
        {u"部位名称", "4", QStringLiteral(""), QStringLiteral(""), QStringLiteral("12"), QStringLiteral(" ")},
        {u"集計名称", "5", QStringLiteral(""), QStringLiteral("0"), QStringLiteral("999"), ascii40},
        {u"ﾀｲﾌﾟ名称", "6", QStringLiteral("00"), QStringLiteral("100"), QStringLiteral("010"), blankTail},
        {u"部屋名称", "7", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("002"), surrogate},
        {u"部屋名称", "7", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"), kana20},
        // 64-byte names, cut to 40 bytes
        {u"材料名称", "8", QStringLiteral("05"), QStringLiteral("003"), QStringLiteral("002"), halfKana},
        {u"材料名称", "8", QStringLiteral("05"), QStringLiteral("003"), QStringLiteral("1"), waveShort},
        {u"材料名称", "8", QStringLiteral("05"), QStringLiteral("03"), QStringLiteral("001"), kana21},
        {u"材料名称", "8", QStringLiteral("05"), QStringLiteral("003"), QStringLiteral("001"), straddle},
        {u"摘要名称", "9", QStringLiteral("99"), QStringLiteral("999"), QStringLiteral("999"), waveLong},
        {u"内外名称", "A", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("内部")},
        {u"区分名称", "B", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("011"), QStringLiteral("一般")},
        {u"場所名称", "C", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("001"), QStringLiteral("一階")},
        // the same code in another table is listed again
        {u"場所名称", "1", QStringLiteral("10"), QStringLiteral("000"), QStringLiteral("000"), QStringLiteral("仕上")},
        {u"場所名称", "", QStringLiteral("00"), QStringLiteral("000"), QStringLiteral("002"), QStringLiteral("無分類")},
    };
    for (const Row& r : rows)
        add(*c, r.table, QString::fromLatin1(r.cls), r.b1, r.b2, r.b3, r.name);

    meisho_lst_mak::makeByRows(*c);
    const QStringList byRows = list(*c);
    // One list row for each stored row: equal codes are neither merged nor dropped.
    ASSERT_EQ(byRows.size(), static_cast<qsizetype>(std::size(rows)));
    // Without this, rows left by the row path could make the next comparison pass even if
    // makeInFile wrote nothing.
    c->execute(QStringLiteral("DELETE FROM 名称ﾘｽﾄ"));
    // True means that makeInFile made the list itself; false would mean that it left the work to
    // the row path.
    ASSERT_TRUE(meisho_lst_mak::makeInFile(*c));
    EXPECT_EQ(list(*c), byRows);
    // A few rows spelled out, so that both paths cannot be wrong alike.
    EXPECT_TRUE(byRows.contains(QStringLiteral("8  5  3  1|") + QString(20, QChar(0x3042))));
    EXPECT_TRUE(byRows.contains(QStringLiteral("8  5  3  1|") + QString(39, QLatin1Char('b'))));
    EXPECT_TRUE(byRows.contains(QStringLiteral("8  5  3  1|") + waveShort));
    EXPECT_TRUE(byRows.contains(QStringLiteral("9 99999999|") + QString(20, QChar(0x3048))));
    EXPECT_TRUE(byRows.contains(QStringLiteral("5      999|") + ascii40));
    EXPECT_TRUE(byRows.contains(QStringLiteral("6   100 10|") + blankTail));
    EXPECT_TRUE(byRows.contains(QStringLiteral("7        1|") + kana20));
    EXPECT_TRUE(byRows.contains(QStringLiteral("2        1|")));
}

// Code parts with blanks are trimmed on both paths; parts that are no
// digits leave the run to the row path, which lists the row without a code.
TEST_F(WorkFileTest, NameListInFileTrimsOrRefusesOddCodes)
{
    struct Case {
        Value b3;
        const char* expected; // nullptr: the row has no code
    };
    // Blanks around a digit are accepted, while a letter, a sign and a full-width digit are each
    // refused.
    const Case cases[] = {
        {QStringLiteral(" 5"), "3        5|x"},
        {QStringLiteral("5 "), "3        5|x"},
        {QStringLiteral("1x"), nullptr},
        {QStringLiteral("-1"), nullptr},
        {QString::fromUtf16(u"０"), nullptr},
    };
    // The directory lasts for the whole test, so each case needs a file name of its own, W0.Q80 to
    // W4.Q80, to start from an empty work file.
    int n = 0;
    for (const Case& k : cases) {
        const QString file = workFile(QStringLiteral("W%1.Q80").arg(n++));
        auto c = open(file);
        // Tells the two outcomes apart: a list that was made no longer has this row, a refused one
        // still does.
        c->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('old', 'old')"));
        add(*c, u"科目名称", QStringLiteral("3"), QStringLiteral("00"), QStringLiteral("000"), k.b3,
            QStringLiteral("x"));
        const std::string shown = k.b3.toText().toStdString();
        if (k.expected) {
            EXPECT_TRUE(meisho_lst_mak::makeInFile(*c)) << shown;
            EXPECT_EQ(list(*c), QStringList{QString::fromUtf8(k.expected)}) << shown;
            // The list is already filled at this point, so finding one row and not two also shows
            // that makeByRows clears it first.
            meisho_lst_mak::makeByRows(*c);
            EXPECT_EQ(list(*c), QStringList{QString::fromUtf8(k.expected)}) << shown;
        } else {
            EXPECT_FALSE(meisho_lst_mak::makeInFile(*c)) << shown;
            // A refusal must come without any change to the list.
            EXPECT_EQ(list(*c), QStringList{QStringLiteral("old|old")}) << shown;
            // The full run on the same file gets past the refusal and lists the row by the row
            // path.
            meisho_lst_mak::MeishoList_Make(file);
            EXPECT_EQ(list(*c), QStringList{QStringLiteral("|x")}) << shown;
            EXPECT_TRUE(c->scalar(QStringLiteral("SELECT 名称ｺｰﾄﾞ FROM 名称ﾘｽﾄ")).isNull()) << shown;
        }
    }
}

} // namespace name_list_test
