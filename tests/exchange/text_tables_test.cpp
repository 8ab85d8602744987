// The text tables of the Ver.7.0 exchange archive: the byte form of values
// and lines, the writer's and loader's rules, a round trip of a project
// database and the loader's refusals with table, line and cause, on both
// backends.
#include "app/schema/databases.h"
#include "exchange/texttables/text_format.h"
#include "exchange/texttables/text_tables.h"
#include "platform/cp932.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace text_tables_test {
namespace {

namespace tt = exchange::texttables;
using platform::Value;
using platform::db::Connection;
using platform::db::SqlType;

// A file that won't open is recorded as a failure but the test goes on, and the caller then gets
// empty bytes. So a check that a file is empty also proves that it exists. The mode has no text
// translation, so CR LF reaches the checks as it stands on disk.
QByteArray readTextTableFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The fatal assertion needs a void function and leaves only this helper: after a failed open the
// calling test still runs on, with whatever file was there before. Truncating matters because the
// tests overwrite longer files saved earlier.
void writeTextTableFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

TEST(TextTableFormat, ValuesAsTheyAreWritten)
{
    struct Case {
        Value v;
        SqlType type;
        const char* text;
    };
    const QDateTime noon(QDate(2024, 3, 5), QTime(9, 7, 3));
    const QDateTime midnight(QDate(2024, 3, 5), QTime(0, 0));
    // Currency counts in ten-thousandths, so 15000 is written 1.5 and -1 is written -0.0001. The
    // column type decides the form along with the value: a double in a Money column loses its
    // ".0". Floats are rounded, so the sum 0.1 + 0.2 gives 0.3 and not its full binary expansion,
    // and their exponents have a sign and two digits. A time of midnight is dropped from the text,
    // and hours have no leading zero.
    const Case cases[] = {
        {Value::null(), SqlType::VarChar, ""},
        {Value::null(), SqlType::Int, ""},
        {Value(QStringLiteral(" a'b ")), SqlType::VarChar, " a'b "},
        {Value(0), SqlType::Int, "0"},
        {Value(-12), SqlType::SmallInt, "-12"},
        {Value(platform::Currency::fromScaled(15000)), SqlType::Money, "1.5"},
        {Value(platform::Currency::fromScaled(-1)), SqlType::Money, "-0.0001"},
        {Value(2.0), SqlType::Money, "2"},
        {Value(0.1 + 0.2), SqlType::Float, "0.3"},
        {Value(0.00001), SqlType::Float, "1E-05"},
        {Value(1.5e20), SqlType::Float, "1.5E+20"},
        {Value(123456.789), SqlType::Float, "123456.789"},
        {Value(true), SqlType::Bit, "1"},
        {Value(false), SqlType::Bit, "0"},
        {Value(noon), SqlType::DateTime, "2024/03/05 9:07:03"},
        {Value(midnight), SqlType::DateTime, "2024/03/05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tt::valueText(c.v, c.type).toStdString(), std::string(c.text)) << c.text;

    // TAB, CR and LF would break the line and field structure of a file, so each becomes one blank
    // and is counted. CR LF is two characters: the text gets two blanks there, and the count for
    // this value is 3.
    int replaced = 0;
    EXPECT_EQ(tt::valueText(Value(QStringLiteral("a\tb\r\nc")), SqlType::VarChar, &replaced), QStringLiteral("a b  c"));
    EXPECT_EQ(replaced, 3);
}

TEST(TextTableFormat, ValuesReadBackByColumnType)
{
    struct Case {
        const char* text;
        SqlType type;
        Value expected;
    };
    // An empty field has two readings: in a text column it is an empty text, in a number or date
    // column NULL. A NULL text therefore can't survive a save and a load, while a NULL number can.
    // A date without a time reads back as midnight, which undoes the shortening done by valueText.
    const Case cases[] = {
        {"", SqlType::VarChar, Value(QString())},
        {"", SqlType::Int, Value::null()},
        {"", SqlType::DateTime, Value::null()},
        {"0", SqlType::Int, Value(0)},
        {"a'b", SqlType::VarChar, Value(QStringLiteral("a'b"))},
        {"1.5", SqlType::Money, Value(platform::Currency::fromScaled(15000))},
        {"1E-05", SqlType::Float, Value(0.00001)},
        {"1", SqlType::Bit, Value(true)},
        {"2024/03/05 9:07:03", SqlType::DateTime, Value(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3)))},
        {"2024/03/05", SqlType::DateTime, Value(QDateTime(QDate(2024, 3, 5), QTime(0, 0)))},
    };
    for (const Case& c : cases) {
        Value v;
        QString cause;
        ASSERT_TRUE(tt::fieldValue(QString::fromUtf8(c.text), c.type, v, cause)) << c.text;
        EXPECT_TRUE(v == c.expected) << c.text << " -> " << v.toDisplayText().toStdString();
    }
    // A refused field must return false and also set a cause, because the loader puts that cause
    // into the message the user sees. The date has the impossible month 13; the second number has
    // two decimal points.
    for (const auto& [text, type] : {std::pair{"x1", SqlType::Int}, std::pair{"1.2.3", SqlType::Float},
                                     std::pair{"2024-13-01", SqlType::DateTime}, std::pair{"yes", SqlType::Bit}}) {
        Value v;
        QString cause;
        EXPECT_FALSE(tt::fieldValue(QString::fromUtf8(text), type, v, cause)) << text;
        EXPECT_FALSE(cause.isEmpty());
    }
}

TEST(TextTableFormat, LinesSplitAtCrLf)
{
    // A bare LF ends a line just as CR LF does, a blank line in the middle is kept as an empty
    // entry, and a last line without an ending still counts: four lines here. Keeping blank lines
    // keeps the line numbers of the loader's messages right.
    const std::vector<QByteArray> lines = tt::splitLines(QByteArray("a\tb\r\n\r\nc\nd"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], QByteArray("a\tb"));
    EXPECT_EQ(lines[1], QByteArray());
    EXPECT_EQ(lines[2], QByteArray("c"));
    EXPECT_EQ(lines[3], QByteArray("d"));
    // No bytes means no lines, not one empty line. Tables written as empty files depend on this,
    // since one empty line would be taken for a row.
    EXPECT_TRUE(tt::splitLines(QByteArray()).empty());
    // A line is encoded as CP932, with TABs between the fields only and CR LF at the end. The null
    // QString gives an empty last field, so the TAB before it has to stay or the field count would
    // be one short.
    EXPECT_EQ(tt::lineBytes({QStringLiteral("部屋"), QString()}), QByteArray("\x95\x94\x89\xae\t\r\n"));
}

TEST(TextTableLists, SizesOfTheVer7Layout)
{
    // The counts fit together as 85 = 20 written empty + 65 loaded, and the loop below shows that
    // the last two lists share no table. A table added to the layout has to go into the full list
    // and one of the other two, and these numbers change with it.
    EXPECT_EQ(tt::extendedTables().size(), 85);
    // A set drops duplicates, so equal sizes mean that no table is listed twice.
    EXPECT_EQ(tt::extendedTables().size(), QSet<QString>(tt::extendedTables().begin(), tt::extendedTables().end()).size());
    EXPECT_EQ(tt::extendedEmptyTables().size(), 20);
    EXPECT_EQ(tt::extendedLoadTables().size(), 65);
    for (const QString& t : tt::extendedLoadTables())
        EXPECT_FALSE(tt::extendedEmptyTables().contains(t)) << t.toStdString();
}

// Fixture for the tests that need a database. A test saves into and loads from the one folder set
// up here, so a later save in the same test replaces the files of the earlier one.
class TextTablesDb : public testsupport::DbTest {
protected:
    // Most tests make a second project: the template with a spare one.
    QByteArray serverDatabaseTemplate() override { return templateWithSpareProject(); }
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function. Without
        // this check the code below would go on with a fixture that isn't ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = tempPath() + QStringLiteral("/exchange");
        QDir().mkpath(folder);
    }
    // Builds a database with the tables of the project template under the given name and hands the
    // connection to the caller. Source and target are open at the same time in these tests, so
    // they need different names.
    std::unique_ptr<Connection> newProjectDatabase(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
    // Every row of a table in key order, each value as its text in the file.
    static QStringList tableRowsAsText(Connection& c, const QString& table)
    {
        QStringList out;
        // The query has no ORDER BY. The order comes from sorting the joined texts at the end, so
        // two databases compare equal even if they return their rows in a different order.
        auto rs = c.query(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("]"));
        while (!rs->eof()) {
            QStringList vals;
            // Text is taken raw, because valueText would turn a TAB into a blank and hide the
            // difference that the round trip test has to see. NULL and an empty text both come out
            // as "", so this comparison treats them as equal; a NULL number still differs from 0.
            for (int i = 0; i < rs->fieldCount(); ++i)
                vals << (rs->value(i).isText() ? rs->value(i).asText() : tt::valueText(rs->value(i), rs->field(i).type));
            out << vals.join(QLatin1Char('|'));
            rs->moveNext();
        }
        out.sort();
        return out;
    }
    QString folder;
};

TEST_P(TextTablesDb, LossRateGoldenAndBack)
{
    // ロス率 without its key, so that a NULL code can be stored on both backends.
    platform::db::TableDef def = *schema::systemDatabase(schema::kProjectTemplate)->def.table(u"ロス率");
    def.primaryKey.reset();
    // The columns carry their own nullable flag, apart from the key, so it has to be set as well
    // before the third INSERT can store a NULL code.
    for (auto& col : def.columns)
        col.nullable = true;
    auto src = newDatabase(QStringLiteral("src"));
    src->createTable(def);
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('2', NULL)"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES (NULL, 3)"));
    // The source holds one table of the long list, and one file is the result: tables that the
    // database lacks are passed over without an error. The load below relies on the same rule.
    const tt::SaveResult saved = tt::SaveExtended(*src, folder);
    EXPECT_EQ(saved.files, QStringList{QStringLiteral("ロス率.txt")});
    // Pins the exact bytes for the three rows in the order they were inserted. A NULL rate and a
    // NULL code both become empty fields, and the TAB between the two fields is there in either
    // case.
    EXPECT_EQ(readTextTableFile(folder + QStringLiteral("/ロス率.txt")),
              QByteArray::fromHex("3109350D0A32090D0A09330D0A"));

    auto dst = newDatabase(QStringLiteral("dst"));
    dst->createTable(def);
    // This row isn't in the file. It has to be gone after the load, which shows that loading
    // replaces the contents of a table and doesn't add to them.
    dst->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('9', 9)"));
    // The transaction belongs to the caller: LoadExtended runs inside it, and the caller commits
    // here or rolls back as in the refusal test.
    dst->beginTrans();
    const tt::LoadResult loaded = tt::LoadExtended(*dst, folder);
    dst->commitTrans();
    EXPECT_EQ(loaded.rows, 3);
    auto rs = dst->query(QStringLiteral("SELECT 単位ｺｰﾄﾞ, ロス率 FROM ロス率 ORDER BY ロス率"));
    std::vector<std::pair<Value, Value>> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.emplace_back(rs->value(0), rs->value(1));
    ASSERT_EQ(rows.size(), 3u);
    // NULL sorts first on SQLite, last on PostgreSQL: find the rows by code.
    std::map<QString, Value> byCode;
    for (const auto& [code, rate] : rows) {
        EXPECT_FALSE(code.isNull()) << "a NULL code comes back as an empty text";
        byCode[code.toDisplayText()] = rate;
    }
    EXPECT_EQ(byCode[QStringLiteral("1")].toInt(), 5);
    EXPECT_TRUE(byCode[QStringLiteral("2")].isNull());
    // The row stored with a NULL code is found under the empty key, since a null QString and an
    // empty one compare equal. Its rate of 3 shows that it is the third row.
    EXPECT_EQ(byCode[QString()].toInt(), 3);
}

TEST_P(TextTablesDb, ProjectRoundTripCarriesEveryColumn)
{
    auto src = newProjectDatabase(QStringLiteral("Q80_ABC"));
    // Clears what the template may have brought along, so that the table holds just the row
    // inserted next.
    src->execute(QStringLiteral("DELETE FROM O_共通概要A11"));
    src->execute(QStringLiteral("INSERT INTO O_共通概要A11 (工事名称) VALUES ('テスト工事')"));
    // The room name goes in as a parameter because it holds a real TAB, the one character here
    // that can't stand inside a field.
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, 部屋名称, 床面積, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ) "
                                "VALUES ('1', 1, 0, ?, 12.5, 1, '01', '0001')"),
                 {Value(QStringLiteral("A\tB"))});
    // The NULL floor area tests that a missing number comes back as NULL: a 0 would show as "0"
    // against "" in the row comparison.
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, 部屋名称, 床面積, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ) "
                                "VALUES ('1', 2, 0, 'ホール', NULL, 2, '01', '0002')"));

    const tt::SaveResult saved = tt::SaveExtended(*src, folder);
    EXPECT_EQ(saved.replaced, 0) << "the TAB of the room name is removed, not counted";
    // A lower bound and not the full 85, since a table missing from the database gets no file.
    EXPECT_GE(saved.files.size(), 80);
    QStringList sorted = saved.files;
    sorted.sort();
    EXPECT_EQ(saved.files, sorted);
    EXPECT_TRUE(readTextTableFile(folder + QStringLiteral("/科目鑑.txt")).isEmpty()) << "result tables are written empty";
    const QByteArray d1 = readTextTableFile(folder + QStringLiteral("/O_仕上拾Ｄ１.txt"));
    EXPECT_TRUE(d1.contains(QByteArray("\tAB\t"))) << d1.toStdString();

    auto dst = newProjectDatabase(QStringLiteral("Q80_ABC2"));
    dst->beginWriteTrans();
    tt::LoadExtended(*dst, folder);
    dst->commitTrans();
    for (const QString& t : tt::extendedLoadTables()) {
        if (!src->tableExists(t))
            continue;
        QStringList a = tableRowsAsText(*src, t), b = tableRowsAsText(*dst, t);
        // This table is the one place where source and target may differ, so the expected losses
        // are applied to the source rows before comparing. Any other difference, in this table or
        // another, fails the test.
        if (t == QStringLiteral("O_仕上拾Ｄ１")) {
            // Column 11 loses its TAB; the last column is not carried and comes back as 0.
            for (QString& row : a) {
                QStringList v = row.split(QLatin1Char('|'));
                v[10].remove(QLatin1Char('\t'));
                v.last() = QStringLiteral("0");
                row = v.join(QLatin1Char('|'));
            }
            // The rows were sorted with their old texts; after the changes that order may no
            // longer hold, so they are sorted again to line up with the target.
            a.sort();
        }
        EXPECT_EQ(a, b) << t.toStdString();
    }
}

TEST_P(TextTablesDb, FormulaDigitsSettingIsReported)
{
    auto src = newProjectDatabase(QStringLiteral("Q80_V2"));
    // The UPDATE in the loop does nothing on an empty table, so a row has to exist first.
    if (src->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
        src->execute(QStringLiteral("INSERT INTO オプションＶ２ (行計指示) VALUES (1)"));
    // The setting "1" must load without the flag, "0" must raise it. Both passes save into the
    // same folder, and the setting is added to the target name, so the second pass gets a database
    // of its own (Q80_V2B1, then Q80_V2B0).
    for (const auto& [setting, flagged] : {std::pair{"1", false}, std::pair{"0", true}}) {
        src->execute(QStringLiteral("UPDATE オプションＶ２ SET 増減式小数設定 = ?"), {Value(QString::fromUtf8(setting))});
        tt::SaveExtended(*src, folder);
        auto dst = newProjectDatabase(QStringLiteral("Q80_V2B") + QString::fromUtf8(setting));
        dst->beginWriteTrans();
        EXPECT_EQ(tt::LoadExtended(*dst, folder).zogenKetaFlg, flagged) << setting;
        dst->commitTrans();
        // The flag is only a report to the caller: the setting itself is stored as the file has
        // it, also when it is "0".
        EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 増減式小数設定 FROM オプションＶ２")).toDisplayText(), QString::fromUtf8(setting));
    }
}

TEST_P(TextTablesDb, LoadRefusalsNameTableLineAndCauseAndRollBack)
{
    auto src = newProjectDatabase(QStringLiteral("Q80_SRC"));
    src->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('1', 5)"));
    tt::SaveExtended(*src, folder);
    auto dst = newProjectDatabase(QStringLiteral("Q80_DST"));
    // Code 7 is in none of the files below. A load that gets as far as replacing the table removes
    // it, so finding it again after the rollback proves that nothing of the refused load stayed.
    dst->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('7', 7)"));
    const QString lossFile = folder + QStringLiteral("/ロス率.txt");
    struct Case {
        QByteArray bytes;  // empty: the file removed
        const char* part;  // what the message holds
    };
    // One case for each stage that can refuse: the field count (a line "2" without a TAB is one
    // field against two columns), the value of a field, the decoding of the bytes (a lone lead
    // byte), the insert (code 1 twice breaks the key, which this table still has) and the missing
    // file. A missing file is an error here because the target does have the table.
    const Case cases[] = {
        {QByteArray("1\t5\r\n2\r\n"), "ロス率とテキストファイルの項目数が一致しません。\r（2行目：項目数 1、列数 2）"},
        {QByteArray("1\t5\r\n2\tx\r\n"), "取込対象ロス率：2行目、列「ロス率」：数値ではありません（x）"},
        {QByteArray("\x82\r\n"), "1行目"},
        {QByteArray("1\t5\r\n1\t6\r\n"), "ロス率の登録に失敗しました。"},
        {QByteArray(), "取込対象ロス率のファイルが存在しません。"},
    };
    for (const Case& c : cases) {
        if (c.bytes.isEmpty())
            QFile::remove(lossFile);
        else
            writeTextTableFile(lossFile, c.bytes);
        // Every case opens its own transaction. The refused load leaves it open, and the rollback
        // after the catch closes it, which has to happen before the next query: PostgreSQL takes
        // no further statements in a transaction after a failed insert.
        dst->beginWriteTrans();
        try {
            tt::LoadExtended(*dst, folder);
            ADD_FAILURE() << c.part;
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.part))) << e.description().toStdString();
        }
        dst->rollbackTrans();
        EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ロス率 FROM ロス率 WHERE 単位ｺｰﾄﾞ = '7'")).toInt(), 7) << c.part;
    }
}

TEST_P(TextTablesDb, Ver6LayoutGoldensAndBack)
{
    auto src = newProjectDatabase(QStringLiteral("Q80_V6"));
    // The code A0123 is longer than the three characters the older layout keeps, and the edit flag
    // '1' has no column there. Both are chosen so that the loss shows in the file and again after
    // loading.
    src->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 部位別集計編集ﾌﾗｸﾞ) "
                                "VALUES ('1', 1, '001', 'A0123', NULL, '1')"));
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, 階ｺｰﾄﾞ1, 部屋ＮＯ, ショットコード) "
                                "VALUES ('1', 1, 0, 1, '01', '0012', 0)"));
    src->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 記号, 計算式) VALUES ('1', 1, 1, 'G', '2*3')"));
    src->execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));
    const tt::SaveResult saved = tt::SaveBasic(*src, folder);
    EXPECT_EQ(saved.files.size(), 68);
    EXPECT_EQ(tt::basicTables().size(), 68);
    EXPECT_EQ(tt::basicLoadTables().size(), 47);
    // Gives the fields of the first line, so a table checked this way should hold a single row. An
    // empty file gives an empty list, and the size assertion then stops the test before a field is
    // read by its index.
    auto fields = [&](const char* table) {
        const auto lines = tt::splitLines(readTextTableFile(folder + u'/' + QString::fromUtf8(table) + QStringLiteral(".txt")));
        return lines.empty() ? QList<QByteArray>() : lines.front().split('\t');
    };
    const QList<QByteArray> b1 = fields("O_仕上ﾘｽﾄB1");
    ASSERT_EQ(b1.size(), 103) << "without the two edit flags";
    EXPECT_EQ(b1[5], QByteArray("123")) << "the finish code as its last three";
    EXPECT_EQ(b1[7], QByteArray());
    const QList<QByteArray> d1 = fields("O_仕上拾Ｄ１");
    ASSERT_EQ(d1.size(), 76);
    // 0012 is cut from the left to 012, the same way as the finish code above.
    EXPECT_EQ(d1[6], QByteArray("012")) << "the room number as its last three";
    EXPECT_EQ(fields("印刷情報").size(), 126);
    // With its leading column left out, the fields move up by one: the key comes first and the
    // formula is at index 3.
    const QList<QByteArray> memo = fields("ﾒﾓﾘ式物件");
    ASSERT_EQ(memo.size(), 6) << "without タイプ区分";
    EXPECT_EQ(memo[0], QByteArray("1"));
    EXPECT_EQ(memo[3], QByteArray("2*3"));
    EXPECT_TRUE(readTextTableFile(folder + QStringLiteral("/科目鑑.txt")).isEmpty());

    auto dst = newProjectDatabase(QStringLiteral("Q80_V6B"));
    dst->beginWriteTrans();
    tt::LoadBasic(*dst, folder);
    dst->commitTrans();
    auto rs = dst->query(QStringLiteral("SELECT 仕上表仕上ｺｰﾄﾞ, 部位別集計編集ﾌﾗｸﾞ FROM O_仕上ﾘｽﾄB1"));
    ASSERT_FALSE(rs->eof());
    // The cut made on saving isn't undone: A0123 went in and 123 comes back.
    EXPECT_EQ(rs->value(0).toText(), QStringLiteral("123"));
    EXPECT_EQ(rs->value(1).toDisplayText(), QString()) << "a column the layout lacks: an empty text";
    // The source row had '1' here. The layout doesn't carry the column, and the loader fills it
    // with 0, not with an empty text as for the edit flag above.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT タイプ区分 FROM ﾒﾓﾘ式物件")).toDisplayText(), QStringLiteral("0"));
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 計算式 FROM ﾒﾓﾘ式物件")).toText(), QStringLiteral("2*3"));
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１")).toInt(), 0);
    // This layout carries 印刷情報 with its row, unlike SaveAll and LoadAll in the next test, which
    // write it empty and don't insert it.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT COUNT(*) FROM 印刷情報")).toInt(), 1);
}

TEST_P(TextTablesDb, AllTablesRulesOfTheMasterArchives)
{
    auto src = newDatabase(QStringLiteral("Q80_科目設定"));
    schema::createDatabase(*src, schema::systemDatabase(schema::kCostItemSettings)->def);
    src->execute(QStringLiteral("DELETE FROM 科目設定"));
    src->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('077')"));
    QStringList candidates;
    for (const auto& t : schema::systemDatabase(schema::kCostItemSettings)->def.tables)
        candidates << t.name;
    // Two names are added that must not come back: 無い表 exists nowhere, and オプション isn't part of
    // this kind of archive. The result is the list that both SaveAll and LoadAll are given below.
    const QStringList tables = tt::allTablesOf(*src, candidates + QStringList{QStringLiteral("オプション"), QStringLiteral("無い表")});
    EXPECT_EQ(tables, QStringList{QStringLiteral("科目設定")}) << "excluded and missing tables left out";
    tt::SaveAll(*src, tables, folder);
    // A second line with blanks takes the first row's values.
    QByteArray bytes = readTextTableFile(folder + QStringLiteral("/科目設定.txt"));
    const int columns = int(tt::splitLines(bytes).front().split('\t').size());
    QByteArray blank;
    // A line of n fields has n - 1 TABs, so the loop starts at 1: three columns would need two
    // TABs. With one TAB more or less the loader would see a wrong field count.
    for (int i = 1; i < columns; ++i)
        blank += '\t';
    writeTextTableFile(folder + QStringLiteral("/科目設定.txt"), bytes + blank + "\r\n");
    src->beginWriteTrans();
    const tt::LoadResult r = tt::LoadAll(*src, tables, folder);
    src->commitTrans();
    // Both lines count as rows. Without this check the loop below would also pass on an empty
    // table.
    EXPECT_EQ(r.rows, 2);
    auto rs = src->query(QStringLiteral("SELECT 建具本体 FROM 科目設定"));
    for (; !rs->eof(); rs->moveNext())
        EXPECT_EQ(rs->value(0).toText(), QStringLiteral("077"));

    // 印刷情報 is written empty and never inserted; バージョン gets DBVer 0.
    auto project = newProjectDatabase(QStringLiteral("Q80_ALL"));
    project->execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));
    const QStringList some = {QStringLiteral("バージョン"), QStringLiteral("印刷情報")};
    tt::SaveAll(*project, some, folder);
    EXPECT_TRUE(readTextTableFile(folder + QStringLiteral("/印刷情報.txt")).isEmpty());
    // Puts a line into the file that was saved empty, to show that the loader ignores what it
    // holds. The table ends up with no rows, so the row inserted before the save was cleared too.
    writeTextTableFile(folder + QStringLiteral("/印刷情報.txt"), "1\r\n");
    project->beginWriteTrans();
    tt::LoadAll(*project, some, folder);
    project->commitTrans();
    EXPECT_EQ(project->scalar(QStringLiteral("SELECT COUNT(*) FROM 印刷情報")).toInt(), 0);
    // The template may have no version row, and MAX over no rows gives NULL, so the value is
    // checked only if there is one.
    if (project->scalar(QStringLiteral("SELECT COUNT(*) FROM バージョン")).toInt() > 0) {
        EXPECT_EQ(project->scalar(QStringLiteral("SELECT MAX(DBVer) FROM バージョン")).toInt(), 0);
    }
}

// GoogleTest runs TEST_P bodies only for a suite that is instantiated, so the fixture has to be
// named here.
TEV_DB_TEST_SUITE(TextTablesDb);

} // namespace
} // namespace text_tables_test
