// The portable SQL subset written for SQLite and PostgreSQL, against a small
// fake catalogue (no database). Expected texts are in the translator's one
// canonical form: upper-case keywords, single blanks, names double-quoted in
// their stored spelling, parameters ?n / $n.
#include "platform/db/translator.h"
#include "platform/textfold.h"

#include <gtest/gtest.h>

namespace translator_test {

using namespace platform::db;
using platform::textfold::identifierFold;

namespace {

// The name is decoded from UTF-8 because the catalogue's names contain kanji and half-width
// katakana. A size of 0 is given to the numeric columns; the character columns below pass their
// declared length.
ColumnInfo col(const char* name, SqlType t, int size = 0)
{
    ColumnInfo c;
    c.name = QString::fromUtf8(name);
    c.type = t;
    c.size = size;
    return c;
}

// Answers the translator's questions from a fixed list of tables and notes which databases and
// files it asked about. Lookups scan the list in order and the first match wins. The list is
// filled in the constructor and not changed later, so the column pointers handed out stay valid
// for the catalogue's life.
class FakeCatalog : public TranslatorCatalog {
public:
    // One stored table. An empty database means the table is found by a name without a database
    // part.
    struct Table {
        QString database;
        QString name;
        std::vector<ColumnInfo> columns;
    };

    // The names mix half-width and full-width letters on purpose, so that a statement written in
    // another width or case has to be matched by folding. The expected texts repeat the spellings
    // entered here, so changing a name, a type or the column order changes what the tests must
    // expect.
    FakeCatalog()
    {
        // Money makes SUM(単価) become tev_money_sum on SQLite, and "Name" is the column that ｎａｍｅ,
        // [name] and NAME must all find.
        add("", "O_仕上ﾘｽﾄB1",
            {col("仕上表部位ｺｰﾄﾞ", SqlType::VarChar, 3), col("仕上表仕上ｺｰﾄﾞ", SqlType::VarChar, 10),
             col("枝番", SqlType::Int), col("単価", SqlType::Money), col("Name", SqlType::VarChar, 20)});
        // 枝番 exists here and in the table above, so the joins between the two have to qualify it.
        // The full-width コード of these names stands against the half-width ｺｰﾄﾞ used elsewhere.
        add("", "O_仕上ﾘｽﾄB2",
            {col("部位コード", SqlType::VarChar, 3), col("仕上コード", SqlType::VarChar, 10), col("枝番", SqlType::Int)});
        // Most cases use this table. Its two columns are one text and one integer, so a single
        // statement can show which operands get trimmed on PostgreSQL and which are left alone.
        // Tests that expand * count on exactly these two columns in this order.
        add("", "ABC表", {col("ｺｰﾄﾞ", SqlType::Char, 4), col("Ｎｏ", SqlType::Int)});
        // SmallMoney is reported as Money once it passes through MAX or SUM, which the result
        // column test checks.
        add("", "O_ショット", {col("ショットコード", SqlType::Int), col("金額", SqlType::SmallMoney)});
        // Stored under a database name, so it is found when the statement names that database and
        // not by the bare table name.
        add("Q80_単位ﾏｽﾀｰ", "単位ﾏｽﾀｰ", {col("単位ｺｰﾄﾞ", SqlType::VarChar, 3), col("単位名称", SqlType::VarChar, 10)});
    }

    // Both parts are folded before comparing, so abc表 finds ABC表, and the stored spelling is what
    // comes back to be written out. An empty result means unknown: the translator then keeps the
    // name as the statement has it, as with unknown_t.
    std::optional<QString> resolveTable(const QString& database, const QString& name) override
    {
        for (const Table& t : tables_)
            if (identifierFold(t.database) == identifierFold(database) && identifierFold(t.name) == identifierFold(name))
                return t.name;
        return std::nullopt;
    }
    // The table name is compared exactly, because it is expected in the spelling resolveTable
    // returned; the database still comes as the statement wrote it and is folded. The pointer
    // leads into tables_ and belongs to the catalogue. A null pointer means that nothing is known
    // about the columns.
    const std::vector<ColumnInfo>* tableColumns(const QString& database, const QString& stored) override
    {
        for (const Table& t : tables_)
            if (identifierFold(t.database) == identifierFold(database) && t.name == stored)
                return &t.columns;
        return nullptr;
    }
    // Gives the same schema name for whatever database is asked, so the expected texts can contain
    // "d7" literally. The request is recorded first, which lets a test check what was asked for
    // and how often.
    QString qualifierFor(const QString& database) override
    {
        databases << database;
        return QStringLiteral("d7");
    }
    // As for databases, a fixed name: the path in a Jet IN clause leaves no trace in the
    // translated text, only this qualifier does.
    QString qualifierForFile(const QString& file) override
    {
        files << file;
        return QStringLiteral("tev_file1");
    }

    // One entry for each request, in order and with repeats kept, spelled as the translator passed
    // it.
    QStringList databases;
    QStringList files;

private:
    // The columns are taken by value and moved into the list, so the braced lists in the
    // constructor are not copied a second time.
    void add(const char* db, const char* name, std::vector<ColumnInfo> cols)
    {
        tables_.push_back({QString::fromUtf8(db), QString::fromUtf8(name), std::move(cols)});
    }
    // Must not grow once a translation has started, since tableColumns returns addresses inside
    // its elements.
    std::vector<Table> tables_;
};

// One statement with the exact text expected for each dialect, all in UTF-8. The comparison is
// character for character, so blanks, quotes and letter widths count.
struct Case {
    const char* input;
    const char* sqlite;
    const char* postgres; // nullptr: same as sqlite
};

// Translates each input once per dialect against one shared catalogue. A refusal is turned into a
// failure of that case and the loop goes on, so one bad statement does not hide the results of
// those after it.
void runCases(const std::vector<Case>& cases)
{
    FakeCatalog cat;
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.input);
        // Adds the input to the message of any failure in this pass of the loop, including the one
        // reported from the catch block, as the cases share the same source lines.
        SCOPED_TRACE(c.input);
        // Both dialects share the try block: if the SQLite translation throws, the PostgreSQL text
        // of that case is not compared.
        try {
            EXPECT_EQ(translate(in, Dialect::Sqlite, cat).sql, QString::fromUtf8(c.sqlite));
            // A null expectation means that the dialects agree, as for statements without text
            // comparisons, parameters or functions that differ.
            EXPECT_EQ(translate(in, Dialect::Postgres, cat).sql, QString::fromUtf8(c.postgres ? c.postgres : c.sqlite));
        } catch (const platform::Error& e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
}

} // namespace

// Covers the statement kinds, name resolution and parameters. Parameters are numbered by their
// place in the input, not in the output: in SELECT TOP (?) ... 金額 > ? the first one moves to the
// end as LIMIT ?1 while the comparison has ?2, so the caller binds values in the order it wrote
// them. On PostgreSQL a text column is wrapped in rtrim where it is compared or sorted, and a
// literal beside it loses its trailing blanks during translation: 'A1  ' becomes 'A1' there and
// stays whole on SQLite.
TEST(Translator, StatementsIdentifiersAndParameters)
{
    // Where an expression is rebuilt, parentheses keep its meaning. In UPDATE ... FROM the join
    // conditions are put before the old WHERE with AND, so an OR there is bracketed; without that,
    // rows with Ｎｏ < -5 would match regardless of the join. Likewise Ｎｏ + 1 || 'x' becomes ("Ｎｏ" +
    // 1) || 'x', but ｺｰﾄﾞ + 'x' || ｺｰﾄﾞ needs none, since its + is itself a concatenation. UNION
    // branches on PostgreSQL select rtrim(column) AS column: the trim lets values differing in
    // trailing blanks count as duplicates, the alias keeps the result's name.
    runCases({
        // width fold against the catalogue, stored spelling written out
        {"select ｺｰﾄﾞ, [no] from abc表 where コード = 'A1  ' -- comment",
         R"(SELECT "ｺｰﾄﾞ", "Ｎｏ" FROM "ABC表" WHERE "ｺｰﾄﾞ" = 'A1  ')",
         R"(SELECT "ｺｰﾄﾞ", "Ｎｏ" FROM "ABC表" WHERE rtrim("ｺｰﾄﾞ") = 'A1')"},
        // comments, U+3000 between tokens, quoted names, trailing semicolon
        {"SELECT /* c /* nested */ */ \"ｺｰﾄﾞ\"　FROM　[ABC表] WHERE Ｎｏ = 1;",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" WHERE "Ｎｏ" = 1)", nullptr},
        // U+3000 inside brackets belongs to the name; ]] and "" escapes
        {"SELECT [a　b], \"x\"\"y\" FROM [t]]x]", R"(SELECT "a　b", "x""y" FROM "t]x")", nullptr},
        // unknown names as written; aliases kept
        {"SELECT * FROM unknown_t u WHERE u.x = 1 AND y = ?",
         R"(SELECT * FROM "unknown_t" AS "u" WHERE "u"."x" = 1 AND "y" = ?1)",
         R"(SELECT * FROM "unknown_t" AS "u" WHERE "u"."x" = 1 AND "y" = $1)"},
        {"INSERT INTO O_仕上ﾘｽﾄB1 (ｎａｍｅ, 枝番) VALUES (?, 2), (N'x''y', ?)",
         R"(INSERT INTO "O_仕上ﾘｽﾄB1" ("Name", "枝番") VALUES (?1, 2), ('x''y', ?2))",
         R"(INSERT INTO "O_仕上ﾘｽﾄB1" ("Name", "枝番") VALUES ($1, 2), ('x''y', $2))"},
        {"INSERT ABC表 VALUES ('a', 1)", R"(INSERT INTO "ABC表" VALUES ('a', 1))", nullptr},
        {"INSERT INTO ABC表 (ｺｰﾄﾞ) SELECT TOP 3 部位コード FROM O_仕上ﾘｽﾄB2 ORDER BY 部位コード",
         R"(INSERT INTO "ABC表" ("ｺｰﾄﾞ") SELECT "部位コード" FROM "O_仕上ﾘｽﾄB2" ORDER BY "部位コード" LIMIT 3)",
         R"(INSERT INTO "ABC表" ("ｺｰﾄﾞ") SELECT "部位コード" FROM "O_仕上ﾘｽﾄB2" ORDER BY rtrim("部位コード") LIMIT 3)"},
        {"UPDATE ABC表 SET [no] = [no] + ?, ABC表.ｺｰﾄﾞ = 'x' WHERE Ｎｏ = ?",
         R"(UPDATE "ABC表" SET "Ｎｏ" = "Ｎｏ" + ?1, "ｺｰﾄﾞ" = 'x' WHERE "Ｎｏ" = ?2)",
         R"(UPDATE "ABC表" SET "Ｎｏ" = "Ｎｏ" + $1, "ｺｰﾄﾞ" = 'x' WHERE "Ｎｏ" = $2)"},
        // the updated table named again in FROM: inner joins become conditions
        {"UPDATE a SET ｺｰﾄﾞ = b.部位コード FROM ABC表 a JOIN O_仕上ﾘｽﾄB2 b ON a.Ｎｏ = b.枝番 "
         "INNER JOIN O_ショット s ON s.ショットコード = b.枝番 WHERE a.Ｎｏ > 0 OR a.Ｎｏ < -5",
         R"(UPDATE "ABC表" AS "a" SET "ｺｰﾄﾞ" = "b"."部位コード" FROM "O_仕上ﾘｽﾄB2" AS "b", "O_ショット" AS "s" WHERE "a"."Ｎｏ" = "b"."枝番" AND "s"."ショットコード" = "b"."枝番" AND ("a"."Ｎｏ" > 0 OR "a"."Ｎｏ" < -5))",
         nullptr},
        {"UPDATE O_仕上ﾘｽﾄB1 SET Name = B2.仕上コード FROM O_仕上ﾘｽﾄB1 INNER JOIN O_仕上ﾘｽﾄB2 B2 "
         "ON O_仕上ﾘｽﾄB1.枝番 = B2.枝番 WHERE B2.部位コード = ?",
         R"(UPDATE "O_仕上ﾘｽﾄB1" SET "Name" = "B2"."仕上コード" FROM "O_仕上ﾘｽﾄB2" AS "B2" WHERE "O_仕上ﾘｽﾄB1"."枝番" = "B2"."枝番" AND "B2"."部位コード" = ?1)",
         R"(UPDATE "O_仕上ﾘｽﾄB1" SET "Name" = "B2"."仕上コード" FROM "O_仕上ﾘｽﾄB2" AS "B2" WHERE "O_仕上ﾘｽﾄB1"."枝番" = "B2"."枝番" AND rtrim("B2"."部位コード") = $1)"},
        {"DELETE ABC表 WHERE Ｎｏ = ?", R"(DELETE FROM "ABC表" WHERE "Ｎｏ" = ?1)",
         R"(DELETE FROM "ABC表" WHERE "Ｎｏ" = $1)"},
        {"DELETE * FROM ABC表", R"(DELETE FROM "ABC表")", nullptr},
        {"DELETE del FROM O_仕上ﾘｽﾄB1 As del WHERE del.枝番 in (1,2)",
         R"(DELETE FROM "O_仕上ﾘｽﾄB1" AS "del" WHERE "del"."枝番" IN (1, 2))", nullptr},
        {"TRUNCATE TABLE o_仕上ﾘｽﾄb1", R"(DELETE FROM "O_仕上ﾘｽﾄB1")", R"(TRUNCATE TABLE "O_仕上ﾘｽﾄB1")"},
        // TOP moves to LIMIT; numbered parameters keep their places
        {"SELECT TOP (?) * FROM O_ショット WHERE 金額 > ? ORDER BY ショットコード DESC",
         R"(SELECT * FROM "O_ショット" WHERE "金額" > ?2 ORDER BY "ショットコード" DESC LIMIT ?1)",
         R"(SELECT * FROM "O_ショット" WHERE "金額" > $2 ORDER BY "ショットコード" DESC LIMIT $1)"},
        // other databases and Jet IN 'file'
        {"SELECT * FROM [Q80_単位ﾏｽﾀｰ].dbo.単位ﾏｽﾀｰ t, Q80_単位ﾏｽﾀｰ..単位ﾏｽﾀｰ u WHERE t.単位ｺｰﾄﾞ = u.単位ｺｰﾄﾞ",
         R"(SELECT * FROM "d7"."単位ﾏｽﾀｰ" AS "t", "d7"."単位ﾏｽﾀｰ" AS "u" WHERE "t"."単位ｺｰﾄﾞ" = "u"."単位ｺｰﾄﾞ")",
         R"(SELECT * FROM "d7"."単位ﾏｽﾀｰ" AS "t", "d7"."単位ﾏｽﾀｰ" AS "u" WHERE rtrim("t"."単位ｺｰﾄﾞ") = rtrim("u"."単位ｺｰﾄﾞ"))"},
        {"INSERT INTO O_ショット IN 'C:\\x\\y.mdb' SELECT DISTINCTROW O_ショット.* FROM O_ショット;",
         R"(INSERT INTO "tev_file1"."O_ショット" SELECT "O_ショット".* FROM "O_ショット")", nullptr},
        // joins in parentheses, scalar subquery on another database, outer column in a subquery
        {"SELECT Sl.*, tm.単位名称, (Select 単位ｺｰﾄﾞ From Q80_単位ﾏｽﾀｰ.dbo.単位ﾏｽﾀｰ mk "
         "Where mk.単位ｺｰﾄﾞ = Left(Sl.仕上表仕上ｺｰﾄﾞ, 1)) As 科目_Z1 "
         "FROM ((O_仕上ﾘｽﾄB1 Sl LEFT JOIN O_仕上ﾘｽﾄB2 S2 ON Sl.枝番 = S2.枝番) "
         "LEFT JOIN [Q80_単位ﾏｽﾀｰ]..単位ﾏｽﾀｰ tm ON Sl.Name = tm.単位ｺｰﾄﾞ) ORDER BY Sl.枝番",
         R"(SELECT "Sl".*, "tm"."単位名称", (SELECT "単位ｺｰﾄﾞ" FROM "d7"."単位ﾏｽﾀｰ" AS "mk" WHERE "mk"."単位ｺｰﾄﾞ" = substr("Sl"."仕上表仕上ｺｰﾄﾞ", 1, 1)) AS "科目_Z1" FROM (("O_仕上ﾘｽﾄB1" AS "Sl" LEFT JOIN "O_仕上ﾘｽﾄB2" AS "S2" ON "Sl"."枝番" = "S2"."枝番") LEFT JOIN "d7"."単位ﾏｽﾀｰ" AS "tm" ON "Sl"."Name" = "tm"."単位ｺｰﾄﾞ") ORDER BY "Sl"."枝番")",
         R"(SELECT "Sl".*, "tm"."単位名称", (SELECT "単位ｺｰﾄﾞ" FROM "d7"."単位ﾏｽﾀｰ" AS "mk" WHERE rtrim("mk"."単位ｺｰﾄﾞ") = rtrim(left("Sl"."仕上表仕上ｺｰﾄﾞ", 1))) AS "科目_Z1" FROM (("O_仕上ﾘｽﾄB1" AS "Sl" LEFT JOIN "O_仕上ﾘｽﾄB2" AS "S2" ON "Sl"."枝番" = "S2"."枝番") LEFT JOIN "d7"."単位ﾏｽﾀｰ" AS "tm" ON rtrim("Sl"."Name") = rtrim("tm"."単位ｺｰﾄﾞ")) ORDER BY "Sl"."枝番")"},
        // derived table: its columns resolve through the alias
        {"SELECT x.n FROM (SELECT ｺｰﾄﾞ AS n FROM ABC表) x WHERE x.N = ?",
         R"(SELECT "x"."n" FROM (SELECT "ｺｰﾄﾞ" AS "n" FROM "ABC表") AS "x" WHERE "x"."n" = ?1)",
         R"(SELECT "x"."n" FROM (SELECT "ｺｰﾄﾞ" AS "n" FROM "ABC表") AS "x" WHERE rtrim("x"."n") = $1)"},
        {"SELECT ｺｰﾄﾞ FROM ABC表 a WHERE EXISTS (SELECT * FROM O_仕上ﾘｽﾄB2 b WHERE b.部位コード = a.ｺｰﾄﾞ) AND NOT ｺｰﾄﾞ IS NULL",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" AS "a" WHERE EXISTS (SELECT * FROM "O_仕上ﾘｽﾄB2" AS "b" WHERE "b"."部位コード" = "a"."ｺｰﾄﾞ") AND NOT "ｺｰﾄﾞ" IS NULL)",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" AS "a" WHERE EXISTS (SELECT * FROM "O_仕上ﾘｽﾄB2" AS "b" WHERE rtrim("b"."部位コード") = rtrim("a"."ｺｰﾄﾞ")) AND NOT "ｺｰﾄﾞ" IS NULL)"},
        // UNION: whole-result ORDER BY by output name or number
        {"SELECT a FROM x UNION SELECT b FROM y ORDER BY a",
         R"(SELECT "a" FROM "x" UNION SELECT "b" FROM "y" ORDER BY "a")", nullptr},
        {"SELECT ｺｰﾄﾞ FROM ABC表 UNION ALL SELECT 部位コード FROM O_仕上ﾘｽﾄB2 UNION SELECT 'x' ORDER BY 1",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" UNION ALL SELECT "部位コード" FROM "O_仕上ﾘｽﾄB2" UNION SELECT 'x' ORDER BY 1)",
         R"(SELECT rtrim("ｺｰﾄﾞ") AS "ｺｰﾄﾞ" FROM "ABC表" UNION ALL SELECT rtrim("部位コード") AS "部位コード" FROM "O_仕上ﾘｽﾄB2" UNION SELECT 'x' ORDER BY 1)"},
        {"SELECT Name AS n, 枝番 FROM O_仕上ﾘｽﾄB1 ORDER BY n, 2",
         R"(SELECT "Name" AS "n", "枝番" FROM "O_仕上ﾘｽﾄB1" ORDER BY "n", 2)",
         R"(SELECT "Name" AS "n", "枝番" FROM "O_仕上ﾘｽﾄB1" ORDER BY rtrim("Name"), 2)"},
        // operators, precedence kept, string + becomes ||
        {"SELECT -Ｎｏ, Ｎｏ % 3, (Ｎｏ + 1) * 2, 'a' + ?, ｺｰﾄﾞ + 'x' || ｺｰﾄﾞ, Ｎｏ + 1 || 'x', 1.5 FROM ABC表",
         R"(SELECT -"Ｎｏ", "Ｎｏ" % 3, ("Ｎｏ" + 1) * 2, 'a' || ?1, "ｺｰﾄﾞ" || 'x' || "ｺｰﾄﾞ", ("Ｎｏ" + 1) || 'x', 1.5 FROM "ABC表")",
         R"(SELECT -"Ｎｏ", "Ｎｏ" % 3, ("Ｎｏ" + 1) * 2, CAST('a' AS text) || $1, "ｺｰﾄﾞ" || 'x' || "ｺｰﾄﾞ", ("Ｎｏ" + 1) || 'x', 1.5 FROM "ABC表")"},
        {"SELECT CASE ｺｰﾄﾞ WHEN 'A' THEN 1 ELSE 2 END AS k, CASE WHEN Ｎｏ > 1 THEN 'x' END FROM ABC表",
         R"(SELECT CASE "ｺｰﾄﾞ" WHEN 'A' THEN 1 ELSE 2 END AS "k", CASE WHEN "Ｎｏ" > 1 THEN 'x' END FROM "ABC表")",
         R"(SELECT CASE rtrim("ｺｰﾄﾞ") WHEN 'A' THEN 1 ELSE 2 END AS "k", CASE WHEN "Ｎｏ" > 1 THEN 'x' END FROM "ABC表")"},
    });
}

// Functions map to a built-in of the target where one fits and otherwise to a tev_ function. LEN
// leaves out trailing blanks, hence length(rtrim(...)) on PostgreSQL, and DATALENGTH counts
// Shift-JIS bytes, so a kanji counts two. ROUND casts its argument to numeric there because
// PostgreSQL has no two-argument round for floating-point values. The length in varchar(10) is
// dropped from a CAST in both dialects, while decimal(10,2) keeps its precision on PostgreSQL.
TEST(Translator, LayerFunctions)
{
    // CHARINDEX with a start searches the rest of the text and shifts the hit back. For 'a' in
    // 'banana' from 3, the rest is 'nana', the hit there is 2, and 2 + 3 - 1 gives 4. The CASE is
    // needed because a miss would otherwise give start - 1 instead of 0, and a start below 1 is
    // raised to 1. SUM depends on its argument's type: 金額 * 2 is still money and uses
    // tev_money_sum on SQLite, the integer ショットコード uses plain sum.
    runCases({
        {"SELECT RIGHT('000' + LTRIM(Name),3), LEN(Name), SUBSTRING(Name, 2, 3), REPLACE(Name,' ','0'), "
         "CHARINDEX('a', Name), ISNULL(Name, ''), DATALENGTH(Name), GETDATE() FROM O_仕上ﾘｽﾄB1",
         R"(SELECT tev_right('000' || ltrim("Name"), 3), tev_len("Name"), substr("Name", 2, 3), replace("Name", ' ', '0'), instr("Name", 'a'), coalesce("Name", ''), tev_sjislen("Name"), tev_getdate() FROM "O_仕上ﾘｽﾄB1")",
         R"(SELECT right('000' || ltrim("Name"), 3), length(rtrim("Name")), substr("Name" COLLATE "C", 2, 3) COLLATE tev_ci, replace("Name" COLLATE "C", ' ', '0') COLLATE tev_ci, strpos("Name" COLLATE "C", 'a'), coalesce("Name", ''), octet_length(convert_to("Name", 'SJIS')), CAST(statement_timestamp() AS timestamp(3)) FROM "O_仕上ﾘｽﾄB1")"},
        {"SELECT SJISCUT(Name, 40) FROM O_仕上ﾘｽﾄB1", R"(SELECT tev_sjisfit("Name", 40) FROM "O_仕上ﾘｽﾄB1")",
         R"(SELECT public.tev_sjisfit("Name", 40) FROM "O_仕上ﾘｽﾄB1")"},
        // a start position: the parameter is used three times under one number
        {"SELECT CHARINDEX('a', Name, ?) FROM O_仕上ﾘｽﾄB1",
         R"(SELECT CASE WHEN instr(substr("Name", max(?1, 1)), 'a') > 0 THEN instr(substr("Name", max(?1, 1)), 'a') + max(?1, 1) - 1 ELSE 0 END FROM "O_仕上ﾘｽﾄB1")",
         R"(SELECT CASE WHEN strpos(substr("Name" COLLATE "C", greatest($1, 1)), 'a') > 0 THEN strpos(substr("Name" COLLATE "C", greatest($1, 1)), 'a') + greatest($1, 1) - 1 ELSE 0 END FROM "O_仕上ﾘｽﾄB1")"},
        {"SELECT LEFT(ｺｰﾄﾞ, 2) FROM ABC表 WHERE LEFT(ｺｰﾄﾞ, 2) = 'AB' ORDER BY SUBSTRING(ｺｰﾄﾞ, 2, 1)",
         R"(SELECT substr("ｺｰﾄﾞ", 1, 2) FROM "ABC表" WHERE substr("ｺｰﾄﾞ", 1, 2) COLLATE tev_ci = 'AB' ORDER BY substr("ｺｰﾄﾞ", 2, 1) COLLATE tev_ci)",
         R"(SELECT left("ｺｰﾄﾞ", 2) FROM "ABC表" WHERE rtrim(left("ｺｰﾄﾞ", 2)) = 'AB' ORDER BY rtrim(substr("ｺｰﾄﾞ" COLLATE "C", 2, 1) COLLATE tev_ci))"},
        {"SELECT ROUND(金額, 2), FLOOR(1.5), CEILING(金額), ABS(-1), SIGN(Ｎｏ), NULLIF(ｺｰﾄﾞ, ''), "
         "COALESCE(ｺｰﾄﾞ, 'a', 'b'), UPPER(ｺｰﾄﾞ), LOWER(ｺｰﾄﾞ), RTRIM(ｺｰﾄﾞ), CONCAT(ｺｰﾄﾞ, Ｎｏ) FROM O_ショット, ABC表",
         R"(SELECT round("金額", 2), floor(1.5), ceiling("金額"), abs(-1), sign("Ｎｏ"), nullif("ｺｰﾄﾞ", ''), coalesce("ｺｰﾄﾞ", 'a', 'b'), upper("ｺｰﾄﾞ"), lower("ｺｰﾄﾞ"), rtrim("ｺｰﾄﾞ"), tev_concat("ｺｰﾄﾞ", "Ｎｏ") FROM "O_ショット", "ABC表")",
         R"(SELECT round(CAST("金額" AS numeric), 2), floor(1.5), ceiling("金額"), abs(-1), sign("Ｎｏ"), nullif("ｺｰﾄﾞ", ''), coalesce("ｺｰﾄﾞ", 'a', 'b'), upper("ｺｰﾄﾞ"), lower("ｺｰﾄﾞ"), rtrim("ｺｰﾄﾞ"), concat("ｺｰﾄﾞ", "Ｎｏ") FROM "O_ショット", "ABC表")"},
        {"SELECT CAST(Ｎｏ AS varchar(10)), CAST(? AS datetime), CONVERT(decimal(10,2), Ｎｏ), CAST(Ｎｏ AS float), "
         "CAST(Ｎｏ AS bit), CAST(Ｎｏ AS money) FROM ABC表",
         R"(SELECT CAST("Ｎｏ" AS TEXT), CAST(?1 AS TEXT), CAST("Ｎｏ" AS NUMERIC), CAST("Ｎｏ" AS REAL), CAST("Ｎｏ" AS INTEGER), CAST("Ｎｏ" AS REAL) FROM "ABC表")",
         R"(SELECT CAST("Ｎｏ" AS text), CAST($1 AS timestamp(3)), CAST("Ｎｏ" AS numeric(10,2)), CAST("Ｎｏ" AS double precision), CAST("Ｎｏ" AS smallint), CAST("Ｎｏ" AS numeric(19,4)) FROM "ABC表")"},
        // SUM of money exact on SQLite (also of a money expression); COUNT(DISTINCT text) trimmed on PostgreSQL
        // window functions: the keys compare as ORDER BY keys do
        {"SELECT ROW_NUMBER() OVER (PARTITION BY ｺｰﾄﾞ ORDER BY Ｎｏ DESC, ｺｰﾄﾞ) AS n, "
         "SUM(Ｎｏ + 1) OVER (ORDER BY Ｎｏ) - Ｎｏ, COUNT(*) OVER (PARTITION BY ｺｰﾄﾞ) FROM ABC表",
         R"(SELECT row_number() OVER (PARTITION BY "ｺｰﾄﾞ" ORDER BY "Ｎｏ" DESC, "ｺｰﾄﾞ") AS "n", sum("Ｎｏ" + 1) OVER (ORDER BY "Ｎｏ") - "Ｎｏ", count(*) OVER (PARTITION BY "ｺｰﾄﾞ") FROM "ABC表")",
         R"(SELECT row_number() OVER (PARTITION BY rtrim("ｺｰﾄﾞ") ORDER BY "Ｎｏ" DESC, rtrim("ｺｰﾄﾞ")) AS "n", sum("Ｎｏ" + 1) OVER (ORDER BY "Ｎｏ") - "Ｎｏ", count(*) OVER (PARTITION BY rtrim("ｺｰﾄﾞ")) FROM "ABC表")"},
        {"SELECT SUM(金額 * 2), SUM(ショットコード), MAX(ｺｰﾄﾞ), COUNT(DISTINCT ｺｰﾄﾞ), AVG(金額) FROM O_ショット, ABC表",
         R"(SELECT tev_money_sum("金額" * 2), sum("ショットコード"), max("ｺｰﾄﾞ"), count(DISTINCT "ｺｰﾄﾞ"), avg("金額") FROM "O_ショット", "ABC表")",
         R"(SELECT sum("金額" * 2), sum("ショットコード"), max("ｺｰﾄﾞ"), count(DISTINCT rtrim("ｺｰﾄﾞ")), avg("金額") FROM "O_ショット", "ABC表")"},
    });
}

// On SQLite a bare column is compared without an added collation, but a function result or a lone
// parameter carries none, so substr(...) and ?1 get COLLATE tev_ci. On PostgreSQL trailing blanks
// are removed by rtrim on columns and expressions and by shortening literals. A parameter beside a
// column stays bare, as in IN ('a', $2), whereas one compared with a literal becomes rtrim($1).
// The integer comparison 枝番 = ? is left alone in both.
TEST(Translator, TextComparisonAndKeys)
{
    // PostgreSQL wants a selected column to match its GROUP BY expression, and the ORDER BY of a
    // SELECT DISTINCT to match a selected one; so the same rtrim(...) appears in each place, with
    // an alias to keep the column's name. 'A' and 'A ' thus form one group. COUNT(T1.ｺｰﾄﾞ) stays
    // untrimmed because trimming does not change which values are null. A plain SELECT returns the
    // stored text, blanks included, and trims in ORDER BY alone.
    runCases({
        // a comparison without a column gets tev_ci; PostgreSQL trims every text operand (literals here,
        // a parameter compared with a column when it is bound)
        {"SELECT Name FROM O_仕上ﾘｽﾄB1 WHERE ? = 'abc ' OR SUBSTRING(Name,1,1) <> '0' OR Name IN ('a', ?) "
         "OR Name BETWEEN 'a' AND 'b' OR 枝番 = ?",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE ?1 COLLATE tev_ci = 'abc ' OR substr("Name", 1, 1) COLLATE tev_ci <> '0' OR "Name" IN ('a', ?2) OR "Name" BETWEEN 'a' AND 'b' OR "枝番" = ?3)",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE rtrim($1) COLLATE tev_ci = 'abc' OR rtrim(substr("Name" COLLATE "C", 1, 1) COLLATE tev_ci) <> '0' OR rtrim("Name") IN ('a', $2) OR rtrim("Name") BETWEEN 'a' AND 'b' OR "枝番" = $3)"},
        // IN (SELECT ...): the subquery's text column trimmed too
        {"DELETE FROM ABC表 WHERE ｺｰﾄﾞ IN (SELECT 部位コード FROM O_仕上ﾘｽﾄB2)",
         R"(DELETE FROM "ABC表" WHERE "ｺｰﾄﾞ" IN (SELECT "部位コード" FROM "O_仕上ﾘｽﾄB2"))",
         R"(DELETE FROM "ABC表" WHERE rtrim("ｺｰﾄﾞ") IN (SELECT rtrim("部位コード") AS "部位コード" FROM "O_仕上ﾘｽﾄB2"))"},
        // GROUP BY a selected text column: selected as rtrim(col) AS col
        {"SELECT T1.ｺｰﾄﾞ, COUNT(*) AS n FROM ABC表 T1 GROUP BY T1.ｺｰﾄﾞ HAVING COUNT(T1.ｺｰﾄﾞ) <> 1 ORDER BY T1.ｺｰﾄﾞ",
         R"(SELECT "T1"."ｺｰﾄﾞ", count(*) AS "n" FROM "ABC表" AS "T1" GROUP BY "T1"."ｺｰﾄﾞ" HAVING count("T1"."ｺｰﾄﾞ") <> 1 ORDER BY "T1"."ｺｰﾄﾞ")",
         R"(SELECT rtrim("T1"."ｺｰﾄﾞ") AS "ｺｰﾄﾞ", count(*) AS "n" FROM "ABC表" AS "T1" GROUP BY rtrim("T1"."ｺｰﾄﾞ") HAVING count("T1"."ｺｰﾄﾞ") <> 1 ORDER BY rtrim("T1"."ｺｰﾄﾞ"))"},
        {"SELECT 仕上表部位ｺｰﾄﾞ, SUM(単価) AS 合計 FROM O_仕上ﾘｽﾄB1 GROUP BY 仕上表部位ｺｰﾄﾞ",
         R"(SELECT "仕上表部位ｺｰﾄﾞ", tev_money_sum("単価") AS "合計" FROM "O_仕上ﾘｽﾄB1" GROUP BY "仕上表部位ｺｰﾄﾞ")",
         R"(SELECT rtrim("仕上表部位ｺｰﾄﾞ") AS "仕上表部位ｺｰﾄﾞ", sum("単価") AS "合計" FROM "O_仕上ﾘｽﾄB1" GROUP BY rtrim("仕上表部位ｺｰﾄﾞ"))"},
        // DISTINCT: text items trimmed, ORDER BY through the same expression; * spelled out
        {"SELECT DISTINCT ｺｰﾄﾞ AS c, Ｎｏ FROM ABC表 ORDER BY c",
         R"(SELECT DISTINCT "ｺｰﾄﾞ" AS "c", "Ｎｏ" FROM "ABC表" ORDER BY "c")",
         R"(SELECT DISTINCT rtrim("ｺｰﾄﾞ") AS "c", "Ｎｏ" FROM "ABC表" ORDER BY rtrim("ｺｰﾄﾞ"))"},
        {"SELECT DISTINCT * FROM ABC表", R"(SELECT DISTINCT * FROM "ABC表")",
         R"(SELECT DISTINCT rtrim("ABC表"."ｺｰﾄﾞ") AS "ｺｰﾄﾞ", "ABC表"."Ｎｏ" FROM "ABC表")"},
        {"select [name] from o_仕上ﾘｽﾄb1 order by NAME desc",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" ORDER BY "Name" DESC)",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" ORDER BY rtrim("Name") DESC)"},
    });
}

// The parameters PostgreSQL compares bare, to be bound without their
// trailing blanks: only those compared with a column or a collated text.
TEST(Translator, ParametersComparedWithTextColumnsAreBoundTrimmed)
{
    FakeCatalog cat;
    // Eight parameters, each in a different setting: against a literal, in an IN list, against an
    // integer, against each other, against a collated column and as a bound of BETWEEN.
    const Translation t = translate(u"SELECT Name FROM O_仕上ﾘｽﾄB1 WHERE ? = 'abc' OR Name IN (?, ?) OR 枝番 = ? "
                                    u"OR ? = ? OR Name COLLATE Japanese_CS_AS = ? OR 仕上表部位ｺｰﾄﾞ BETWEEN ? AND 'z'",
                                    Dialect::Postgres, cat);
    // The positions count from 0, unlike $1 in the text. Position 0 faces a literal and is trimmed
    // in the SQL, 3 faces the integer 枝番, and 4 and 5 face each other; that leaves the two of the
    // IN list, the one beside COLLATE and the lower bound of BETWEEN.
    EXPECT_EQ(t.trimmedParams, (std::vector<int>{1, 2, 6, 7}));
    // For SQLite the list stays empty even for a parameter compared with a text column, so the
    // values are bound as given.
    EXPECT_TRUE(translate(u"SELECT Name FROM O_仕上ﾘｽﾄB1 WHERE Name = ?", Dialect::Sqlite, cat).trimmedParams.empty());
}

// The collation picks one of three strengths, passed as the second argument of tev_fold on
// PostgreSQL: 0 without a collation or with CI_AS, 1 for CS_AS, 2 for BIN and CS_AS_KS_WS. SQLite
// uses plain LIKE, tev_like_cs and tev_like_exact for the same three. COLLATE may stand on either
// operand, and its name is matched without regard to case.
TEST(Translator, LikeAndCollations)
{
    // Column and pattern must be folded at the same strength, or equal letters would no longer
    // meet; the "C" collation then compares the folded texts exactly. The column is trimmed but
    // the pattern is not, because blanks in a pattern are part of what it asks for. Equality needs
    // no folding and takes COLLATE tev_cs instead.
    runCases({
        {"SELECT Name FROM O_仕上ﾘｽﾄB1 WHERE Name LIKE 'a%'",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE "Name" LIKE 'a%')",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE tev_fold(rtrim("Name"), 0) COLLATE "C" LIKE tev_fold('a%', 0) COLLATE "C")"},
        {"SELECT Name FROM O_仕上ﾘｽﾄB1 WHERE Name COLLATE Japanese_BIN LIKE ? ESCAPE '!'",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE tev_like_exact("Name", ?1, '!'))",
         R"(SELECT "Name" FROM "O_仕上ﾘｽﾄB1" WHERE tev_fold(rtrim("Name"), 2) COLLATE "C" LIKE tev_fold($1, 2) COLLATE "C" ESCAPE '!')"},
        {"SELECT ｺｰﾄﾞ FROM ABC表 WHERE ｺｰﾄﾞ COLLATE Japanese_CS_AS = 'a' AND ｺｰﾄﾞ NOT LIKE 'b%' COLLATE Japanese_CS_AS_KS_WS "
         "AND ｺｰﾄﾞ COLLATE japanese_cs_as LIKE 'c%'",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" WHERE "ｺｰﾄﾞ" COLLATE tev_cs = 'a' AND NOT tev_like_exact("ｺｰﾄﾞ", 'b%') AND tev_like_cs("ｺｰﾄﾞ", 'c%'))",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" WHERE rtrim("ｺｰﾄﾞ" COLLATE tev_cs) = 'a' AND tev_fold(rtrim("ｺｰﾄﾞ"), 2) COLLATE "C" NOT LIKE tev_fold('b%', 2) COLLATE "C" AND tev_fold(rtrim("ｺｰﾄﾞ"), 1) COLLATE "C" LIKE tev_fold('c%', 1) COLLATE "C")"},
        // an escape character the fold changes is folded like the pattern
        {"SELECT ｺｰﾄﾞ FROM ABC表 WHERE ｺｰﾄﾞ LIKE ? ESCAPE '＃' AND ｺｰﾄﾞ COLLATE Japanese_CI_AS LIKE 'a%'",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" WHERE "ｺｰﾄﾞ" LIKE ?1 ESCAPE '＃' AND "ｺｰﾄﾞ" COLLATE tev_ci LIKE 'a%')",
         R"(SELECT "ｺｰﾄﾞ" FROM "ABC表" WHERE tev_fold(rtrim("ｺｰﾄﾞ"), 0) COLLATE "C" LIKE tev_fold($1, 0) COLLATE "C" ESCAPE tev_fold('＃', 0) AND tev_fold(rtrim("ｺｰﾄﾞ"), 0) COLLATE "C" LIKE tev_fold('a%', 0) COLLATE "C")"},
    });
}

TEST(Translator, ResultColumnsKindAndSingleTable)
{
    // Shared by all the translations in this test, so the list of requested databases checked at
    // the end covers every one of them.
    FakeCatalog cat;
    // One item of each kind: a plain column, a renamed one, an aggregate, two literals and a
    // scalar subquery. The statement is only translated, never run.
    Translation t = translate(u"SELECT ｺｰﾄﾞ, Ｎｏ AS n, COUNT(*) AS c, 'x' AS s, 1.5, (SELECT MAX(金額) FROM O_ショット) "
                              u"FROM ABC表 WHERE Ｎｏ = ?",
                              Dialect::Sqlite, cat);
    EXPECT_EQ(t.kind, Translation::Kind::Select);
    EXPECT_TRUE(t.isQuery());
    EXPECT_EQ(t.parameterCount, 1);
    // Asserted rather than expected, since the checks below index into the list and would read
    // past its end.
    ASSERT_EQ(t.resultColumns.size(), 6u);
    EXPECT_EQ(t.resultColumns[0].name, u"ｺｰﾄﾞ");
    EXPECT_EQ(t.resultColumns[0].type, SqlType::Char);
    EXPECT_EQ(t.resultColumns[0].size, 4);
    // A column selected under its own name reports its table, in the stored spelling, which is
    // what allows a value to be written back.
    EXPECT_EQ(t.resultColumns[0].table, u"ABC表");
    EXPECT_EQ(t.resultColumns[1].name, u"n");           // renamed: no longer a column to write back
    EXPECT_EQ(t.resultColumns[1].type, SqlType::Int);
    EXPECT_TRUE(t.resultColumns[1].table.isEmpty());
    EXPECT_EQ(t.resultColumns[2].type, SqlType::Int);
    EXPECT_EQ(t.resultColumns[3].type, SqlType::VarChar);
    // A literal with a decimal point counts as Float, not as a decimal or money type.
    EXPECT_EQ(t.resultColumns[4].type, SqlType::Float);
    // The type is taken from inside the subquery, where MAX of a SmallMoney column gives Money.
    EXPECT_EQ(t.resultColumns[5].type, SqlType::Money);
    EXPECT_TRUE(t.singleTable.isEmpty()); // an aggregate: not updatable

    // WHERE and ORDER BY do not stop a statement from counting as a single-table one, and * is
    // expanded through the catalogue into named columns.
    t = translate(u"SELECT * FROM abc表 WHERE Ｎｏ > 1 ORDER BY ｺｰﾄﾞ", Dialect::Postgres, cat);
    // The statement says abc表; the stored spelling is reported.
    EXPECT_EQ(t.singleTable, u"ABC表");
    ASSERT_EQ(t.resultColumns.size(), 2u);
    EXPECT_EQ(t.resultColumns[1].name, u"Ｎｏ");
    EXPECT_EQ(t.resultColumns[1].table, u"ABC表");

    // SUM keeps the family of its argument: money stays Money and an integer stays Int, also for
    // the column without an alias.
    t = translate(u"SELECT SUM(金額) AS s, SUM(ショットコード) FROM O_ショット", Dialect::Postgres, cat);
    EXPECT_EQ(t.resultColumns[0].type, SqlType::Money);
    EXPECT_EQ(t.resultColumns[1].type, SqlType::Int);

    // Each statement breaks one condition for a single table: a join, DISTINCT, GROUP BY, UNION, a
    // table of another database, and a table the catalogue does not know.
    for (const char16_t* notSingle :
         {u"SELECT a.ｺｰﾄﾞ FROM ABC表 a JOIN O_ショット s ON a.Ｎｏ = s.ショットコード", u"SELECT DISTINCT ｺｰﾄﾞ FROM ABC表",
          u"SELECT ｺｰﾄﾞ FROM ABC表 GROUP BY ｺｰﾄﾞ", u"SELECT ｺｰﾄﾞ FROM ABC表 UNION SELECT ｺｰﾄﾞ FROM ABC表",
          u"SELECT * FROM Q80_単位ﾏｽﾀｰ..単位ﾏｽﾀｰ", u"SELECT * FROM nothing"}) {
        SCOPED_TRACE(QString::fromUtf16(notSingle).toStdString());
        EXPECT_TRUE(translate(notSingle, Dialect::Sqlite, cat).singleTable.isEmpty());
    }
    // a * over a table the catalogue does not know: nothing is claimed about the columns
    EXPECT_TRUE(translate(u"SELECT * FROM nothing", Dialect::Sqlite, cat).resultColumns.empty());

    EXPECT_EQ(translate(u"UPDATE ABC表 SET Ｎｏ = ?", Dialect::Sqlite, cat).kind, Translation::Kind::Update);
    // Parameters are counted in a VALUES list as well, not just in conditions.
    EXPECT_EQ(translate(u"INSERT INTO ABC表 VALUES (?, ?)", Dialect::Sqlite, cat).parameterCount, 2);
    EXPECT_EQ(translate(u"DELETE FROM ABC表", Dialect::Sqlite, cat).kind, Translation::Kind::Delete);
    // The kind follows the statement as written and is checked here for PostgreSQL; on SQLite the
    // text of a TRUNCATE is a DELETE FROM.
    EXPECT_EQ(translate(u"TRUNCATE TABLE ABC表", Dialect::Postgres, cat).kind, Translation::Kind::Truncate);
    // One statement in this test names another database, so exactly one request is expected, in
    // the statement's spelling. A request for a table of the current database, or a repeated one,
    // would lengthen the list and fail here.
    EXPECT_EQ(cat.databases, QStringList{u"Q80_単位ﾏｽﾀｰ"_qs});
}

// A statement outside the subset must raise an error and not come out half translated. The
// description has to name the culprit, either by its position or by the word at fault.
TEST(Translator, StatementsOutsideTheSubsetAreRefusedWithThePlace)
{
    struct Bad {
        const char* input;
        // A piece of the Japanese message. "n 文字目" means the nth character, counted from 1 in
        // characters and not bytes: in SELECT * FROM ABC表 WITH (NOLOCK) the table takes 15 to 18,
        // so WITH is at 20. For an unclosed quote, bracket or comment the position is that of its
        // opening sign.
        const char* where; // expected in the description
    };
    // Being valid in the target is no excuse: LIMIT 3 and WITH are refused although both databases
    // know them. Several entries are near misses of accepted forms: SUM(Ｎｏ + 1) OVER is translated
    // but SUM(金額) OVER is not, and an inner join in UPDATE ... FROM works where a LEFT JOIN is
    // refused.
    const Bad bad[] = {
        {"", "空"},
        {"WITH x AS (SELECT 1) SELECT * FROM x", "1 文字目"},
        {"SELECT * FROM ABC表 WITH (NOLOCK)", "20 文字目"},
        {"SELECT FOO(1)", "関数 FOO"},
        {"SELECT 'abc", "8 文字目"},
        {"SELECT [abc FROM t", "8 文字目"},
        {"SELECT 1 /* open", "10 文字目"},
        {"SELECT 1; SELECT 2", "11 文字目"},
        {"CREATE TABLE t (a int)", "1 文字目"},
        {"SELECT * FROM ABC表 LIMIT 3", "TOP"},
        {"SELECT a = 1 FROM ABC表", "AS"},
        {"SELECT * INTO x FROM ABC表", "INTO"},
        {"SELECT * FROM a FULL JOIN b ON a.x = b.x", "17 文字目"},
        {"SELECT ｺｰﾄﾞ FROM ABC表 WHERE ｺｰﾄﾞ COLLATE Latin1_General_CI_AS = 'a'", "Latin1_General_CI_AS"},
        {"SELECT LEN(a, b) FROM ABC表", "LEN"},
        {"SELECT CONVERT(varchar, Ｎｏ, 112) FROM ABC表", "CONVERT"},
        {"SELECT CAST(Ｎｏ AS geography) FROM ABC表", "geography"},
        {"SELECT Ｎｏ FROM ABC表 WHERE Ｎｏ > ALL (SELECT 1)", "ALL"},
        {"SELECT TOP 1 a FROM x UNION SELECT b FROM y", "UNION"},
        {"SELECT a FROM x UNION SELECT b FROM y ORDER BY z", "UNION"},
        {"SELECT DISTINCTROW a.* FROM ABC表 a JOIN O_ショット b ON a.Ｎｏ = b.ショットコード", "DISTINCTROW"},
        {"UPDATE a SET ｺｰﾄﾞ = 'x' FROM ABC表 a LEFT JOIN O_仕上ﾘｽﾄB2 b ON a.Ｎｏ = b.枝番", "37 文字目"},
        {"DELETE FROM ABC表 FROM ABC表 JOIN O_ショット s ON s.ショットコード = ABC表.Ｎｏ", "DELETE"},
        {"INSERT INTO ABC表 (ｺｰﾄﾞ, Ｎｏ) VALUES (1)", "VALUES"},
        {"SELECT * FROM x.y.z.w", "修飾"},
        {"SELECT * FROM sys.objects", "dbo"},
        {"SELECT 1 ^ 2", "使えない文字"},
        {"SELECT ROW_NUMBER() FROM ABC表", "OVER"},
        {"SELECT ROW_NUMBER(Ｎｏ) OVER (ORDER BY Ｎｏ) FROM ABC表", "引数"},
        {"SELECT AVG(Ｎｏ) OVER (ORDER BY Ｎｏ) FROM ABC表", "ROW_NUMBER"},
        {"SELECT SUM(金額) OVER (ORDER BY ショットコード) FROM O_ショット", "SUM"},
        {"SELECT ROW_NUMBER() OVER (ORDER BY Ｎｏ ROWS UNBOUNDED PRECEDING) FROM ABC表", "「)」"},
    };
    FakeCatalog cat;
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.input);
        // Both dialects must refuse with the same number and the same expected piece of text, so
        // that a statement is not accepted on one database and rejected on the other.
        for (Dialect d : {Dialect::Sqlite, Dialect::Postgres}) {
            try {
                translate(QString::fromUtf8(b.input), d, cat);
                // Reached only when translate returned normally; the failure is recorded and the
                // remaining statements are still tried.
                ADD_FAILURE() << "accepted";
            } catch (const platform::Error& e) {
                // Every refusal carries this one number, so callers tell the causes apart by the
                // description.
                EXPECT_EQ(e.number(), platform::err::ErrorsInCommand);
                EXPECT_TRUE(e.description().contains(QString::fromUtf8(b.where))) << e.description().toStdString();
            }
        }
    }
}

} // namespace translator_test
