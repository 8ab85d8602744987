// The Ver.5 project layout: the surroundings count rule as a table of rows,
// and a project written in the layout and read back into a new one, with
// its take-off formulas cut and replaced by values and the columns the
// layout lacks filled. On both backends.
#include "app/schema/databases.h"
#include "exchange/formula_conversion_v5.h"
#include "exchange/texttables/text_format.h"
#include "exchange/texttables/text_tables.h"
#include "exchange/texttables/v5_layout.h"
#include "support/dbtest.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace v5_layout_test {
namespace {

namespace tt = exchange::texttables;
using platform::Value;
using platform::db::Connection;

TEST(V5Layout, SurroundingsCountRule)
{
    // A count with a fraction is blanked to three spaces and moves into the formula as a factor; a
    // whole one is only tidied, 2.0 to 2. A formula that is too long and passes the checks is
    // replaced by quantity / count, 3 / 1.5 = 2. If it fails a check, the text is kept up to 34
    // characters: the 20 of the third row stay whole, the 40 of the fourth lose six.
    struct Case {
        const char* count;
        const char* formula;
        const char* quantity;
        const char* countOut;
        const char* formulaOut;
    } cases[] = {
        {"1.5", "W*H", "3", "   ", "(W*H)*1.5"},
        {"1.5", "W*H+W*H+W*H+W*H+W*20", "3", "   ", "(2)*1.5"},          // too long, passes the checks
        {"1.5", "W*H+W*H+W*H+W*H+Z*20", "3", "   ", "(W*H+W*H+W*H+W*H+Z*20)*1.5"}, // fails one: cut to 34
        {"1.5", "W*H+W*H+W*H+W*H+Z*20+W*H+W*H+W*H+W*H+W*H", "3", "   ", "(W*H+W*H+W*H+W*H+Z*20+W*H+W*H+W*H+W)*1.5"},
        {"2.0", "W*H", "6", "2", "W*H"},
        {" 3 ", "W", "6", "3", "W"},
        {"", "W*H", "6", "", "W*H"},
    };
    for (const Case& c : cases) {
        QString count = QString::fromUtf8(c.count), formula = QString::fromUtf8(c.formula);
        // The rule changes count and formula in place, so each row works on fresh copies.
        tt::V5_CountRule(count, formula, QString::fromUtf8(c.quantity));
        EXPECT_EQ(count, QString::fromUtf8(c.countOut)) << c.count << " " << c.formula;
        EXPECT_EQ(formula, QString::fromUtf8(c.formulaOut)) << c.count << " " << c.formula;
    }
}

// Fixture with a folder for the files of one test and helpers that build a project, list its
// tables and read a saved file.
class V5LayoutDb : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Leaving the base SetUp early doesn't stop this one, so a skipped or failed setup is
        // checked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        folder = tempPath() + QStringLiteral("/v5");
        QDir().mkpath(folder);
    }
    std::unique_ptr<Connection> project(const QString& name)
    {
        auto c = newDatabase(name);
        schema::createDatabase(*c, schema::databaseLike(schema::kProjectTemplate, name));
        return c;
    }
    // Takes the names from the schema and lets allTablesOf drop those that the archive excludes or
    // the database lacks. Saving and loading both use it, so they agree on the list.
    static QStringList projectTables(Connection& db, const QString& name)
    {
        QStringList candidates;
        for (const auto& t : schema::databaseLike(schema::kProjectTemplate, name).tables)
            candidates << t.name;
        return tt::allTablesOf(db, candidates);
    }
    // A missing file gives a marker text and not an empty result, so it can't be mistaken for a
    // table written empty, and taking its first line still works.
    QByteArray file(const QString& table) const
    {
        QFile f(folder + QLatin1Char('/') + table + QStringLiteral(".txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString folder;
};

TEST_P(V5LayoutDb, ProjectWrittenAndReadBack)
{
    auto src = project(QStringLiteral("Q80_V5A"));
    src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, 連番, 枝番, キー１, キー２, 階ｺｰﾄﾞ1, 部屋ＮＯ, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, "
                                "天井, 巾木, 床面積, 周長) VALUES ('1', 1, 0, 1, 1, '1F', '001', '0', '400', '300', '250', '60', 12, 14)"));
    // One formula for each path: a suffix after "=" to be cut, a sum too long for the layout, and
    // a plain one with a register letter.
    const char* formulas[] = {"12*2=1AB", "1.25+1.25+1.25+1.25+1.25+1.25+1.25+1.25+1.25+1.25+0+0+0", "G*2"};
    // The loop index gives each row its own part code (001 to 003) and its own キー２ (1 to 3); the
    // queries after the load pick the first row by that key.
    for (int i = 0; i < 3; ++i)
        src->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, 連番Ｄ９, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, 増減式, キー１, "
                                    "キー２, キー３, 集計先部位ｺｰﾄﾞ) VALUES ('1', 1, 1, 1, ?, '001', ?, 1, ?, 1, '010')"),
                     {Value(QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))), Value(QString::fromUtf8(formulas[i])),
                      Value(i + 1)});
    // The same values as the first row of the count rule test, here sent through the file and
    // back.
    src->execute(QStringLiteral("INSERT INTO O_建具拾２ (区分, 連番, 枝番, キー１, キー２, 附属個所, 数量, 附属計算式) "
                                "VALUES ('1', 1, 1, 1, 1, '1.5', '3', 'W*H')"));

    // Leaves exactly one row, so that the first line of the file is the one inserted here.
    src->execute(QStringLiteral("DELETE FROM 印刷情報"));
    src->execute(QStringLiteral("INSERT INTO 印刷情報 (キー) VALUES (1)"));

    const QStringList tables = projectTables(*src, QStringLiteral("Q80_V5A"));
    D9_Cal::ConvFlags flags;
    const tt::SaveResult saved = tt::SaveAllV5(*src, tables, folder, flags);
    EXPECT_TRUE(saved.files.contains(QStringLiteral("O_仕上拾Ｄ９.txt")));
    EXPECT_FALSE(saved.files.contains(QStringLiteral("オプション.txt")));

    // 印刷情報: five columns short for Ver.5, whole for the Ver.5.5 archive.
    const qsizetype printColumns = qsizetype(src->tableColumns(QStringLiteral("印刷情報")).size());
    EXPECT_EQ(tt::splitLines(file(QStringLiteral("印刷情報"))).front().split('\t').size(), printColumns - 5);
    {
        // A folder of its own keeps this save from replacing the Ver.5 file of the same name.
        const QString v55 = folder + QStringLiteral("/v55");
        QDir().mkpath(v55);
        D9_Cal::ConvFlags unused;
        tt::SaveAllV5(*src, {QStringLiteral("印刷情報")}, v55, unused, {}, 55);
        QFile f(v55 + QStringLiteral("/印刷情報.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(tt::splitLines(f.readAll()).front().split('\t').size(), printColumns);
    }

    // 32 values a line, the suffix cut, the long formula as its value.
    const std::vector<QByteArray> lines = tt::splitLines(file(QStringLiteral("O_仕上拾Ｄ９")));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<QString> written;
    for (const QByteArray& l : lines) {
        const QList<QByteArray> v = l.split('\t');
        ASSERT_EQ(v.size(), 32);
        // Index 23 is the take-off formula in this layout. A column added or dropped before it
        // would move it, which is why the width of 32 is asserted first.
        written.push_back(QString::fromLatin1(v[23]));
    }
    EXPECT_EQ(written[0], QStringLiteral("12*2"));
    // Ten times 1.25 plus three zeros is 12.5: the value takes the place of the formula.
    EXPECT_EQ(written[1], QStringLiteral("12.5"));
    // The three blanks between TABs are the count that moved into the formula; the next check
    // finds it there as the factor 1.5.
    EXPECT_TRUE(tt::splitLines(file(QStringLiteral("O_建具拾２"))).front().contains("\t   \t"));
    EXPECT_TRUE(file(QStringLiteral("O_建具拾２")).contains("(W*H)*1.5"));

    auto dst = project(QStringLiteral("Q80_V5B"));
    dst->beginWriteTrans();
    tt::LoadAllV5(*dst, projectTables(*dst, QStringLiteral("Q80_V5B")), folder);
    // Works on the rows just loaded, so it has to come after the load. Both are in one transaction
    // and are committed together.
    exchange::ConvFormula_V5(*dst);
    dst->commitTrans();
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９")).toInt(), 3);
    // The suffix cut on saving doesn't come back, and the conversion leaves the rest of the
    // formula as it was.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９ WHERE キー２ = 1")).toDisplayText(), QStringLiteral("12*2"));
    // The source had 010 here; the layout has no place for it, so the loader fills in an empty
    // text.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 集計先部位ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー２ = 1")).toDisplayText(), QString());
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 部屋ＮＯ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("001"));
    // Neither the load nor the conversion takes the factor out again: the formula keeps the form
    // it was given on saving.
    EXPECT_EQ(dst->scalar(QStringLiteral("SELECT 附属計算式 FROM O_建具拾２")).toDisplayText(), QStringLiteral("(W*H)*1.5"));
}

TEV_DB_TEST_SUITE(V5LayoutDb);

} // namespace
} // namespace v5_layout_test
