// A new project's option and settings tables come from the system defaults:
// nothing of the old copies survives, empty defaults become "" or their
// number, the keyed option rows fall back to a fixed row, and the three
// master copies take what each one names.
#include "projects/option_defaults.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"

namespace option_defaults_test {

using platform::Value;
using platform::db::Connection;

namespace {

// These names do double duty: the databases are created under them, and the code under test opens
// them by the same names through the state. kBasic also picks the schema definition.
const QString kBasic = QStringLiteral("Q80_ＱＺ基本情報");
const QString kProject = QStringLiteral("Q80_新規");

// Sets up the three sources and one project, each a separate database. The basic information is
// built whole, with the rows it is delivered with, while the other three get just the tables the
// copies touch. A copy that reads or writes a further table needs it added in SetUp.
class OptionDefaultsTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this test the lines below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        basic_ = newDatabase(kBasic);
        schema::createDatabase(*basic_, schema::systemDatabase(kBasic)->def);
        fittings_ = newDatabase(QStringLiteral("Q80_建具ﾏｽﾀｰ"));
        testsupport::createTables(*fittings_, schema::systemDatabase(u"Q80_建具ﾏｽﾀｰ")->def.tables, {u"建具関連ﾏｽﾀｰ"});
        costs_ = newDatabase(QStringLiteral("Q80_科目設定"));
        testsupport::createTables(*costs_, schema::systemDatabase(u"Q80_科目設定")->def.tables, {u"科目設定"});
        project_ = newDatabase(kProject);
        testsupport::createTables(*project_, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                  {u"オプション", u"オプションＶ２", u"オプションＶ３", u"オプションＶ４", u"オプションＶ５",
                                   u"ロス率", u"資料数量設定", u"自動部位設定", u"大小部位定義", u"部位ｺｰﾄﾞ設定",
                                   u"建具関連ﾏｽﾀｰ", u"ﾏｲﾅｽ部位設定", u"科目設定", u"自動演算式", u"ﾒﾓﾘ式物件"});
        // A borrowed pointer: basic_ owns the connection. s_ is declared after the connections and
        // is therefore destroyed before them, so the pointer never outlives its target.
        s_.cnSystem = basic_.get();
        // Projects and masters named by a string are reached through this hook, so the name
        // overloads of the copies work against the databases made above.
        s_.openDatabase = [this](const QString& name) { return connect(name); };
    }

    Value at(const QString& sql) { return project_->scalar(sql); }
    // The table name is pasted into the statement as it is, so it has to be a plain identifier
    // from the test itself.
    long long count(const QString& table) { return at(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    std::unique_ptr<Connection> basic_, fittings_, costs_, project_;
    app::AppState s_;
};

// Every target starts with something stale or a default that is NULL, and the checks then tell
// three results apart: a value carried over, a NULL replaced by "" or a number, and a column that
// is not copied at all.
TEST_P(OptionDefaultsTest, ProjectCopiesAreReplacedByTheDefaults)
{
    // What the template or an older database brought.
    project_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('OLD', 5)"));
    // Uses the same key as the default row. Afterwards there must be one row holding 10, so
    // neither this 3 nor a second row may survive.
    project_->execute(QStringLiteral("INSERT INTO オプションＶ３ (キー, 細目コード番号) VALUES (1, 3)"));
    project_->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, "
                                     "巾木欠除, 枝番) VALUES (9, '9', '999', '99', '99', '9', 9)"));
    // The defaults.
    basic_->execute(QStringLiteral("DELETE FROM オプション"));
    // The stored name contains a single quote, so the copy has to carry values without breaking
    // its own statement. The two NULLs end differently, 単位ﾏｽﾀｰ as "" and 細目設定 as 0, while 科目設定 has
    // a value here that must not arrive.
    basic_->execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 細目設定, 科目設定) "
                                   "VALUES ('Q80_名称''s', NULL, NULL, 'Q80_他')"));
    // In one row, a NULL with a number to fall back on (細目コード番号 becomes 10), a NULL that becomes
    // "" (V3_Opt_21), and a set value that must stay 4.
    basic_->execute(QStringLiteral("UPDATE オプションＶ３ SET 細目コード番号 = NULL, V3_Opt_21 = NULL, V3_Opt_5 = 4 WHERE キー = 1"));
    // A second key among the defaults must not come along: the project's table is expected to hold
    // a single row.
    basic_->execute(QStringLiteral("INSERT INTO オプションＶ３ (キー, 細目コード番号) VALUES (2, 7)"));
    // The fallback depends on the column: the first two NULLs become 2 and V4_Opt_1 becomes 0. The
    // bracket in V5_Opt_TRELVAN_部位括弧前 is set here but stays NULL in the project.
    basic_->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_屋根勾配小数桁 = NULL, V4_Opt_TRELVAN_出力バージョン = NULL, "
                                   "V4_Opt_階別指示 = '2', V4_Opt_1 = NULL, V5_Opt_TRELVAN_部位括弧前 = '(' WHERE キー = 1"));
    basic_->execute(QStringLiteral("DELETE FROM オプションＶ５"));
    // This table has one row for each option name, and all its rows are copied. Here a NULL stays
    // NULL, unlike in the tables with one column for each option.
    basic_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 1), ('NULLVAL', NULL)"));
    basic_->execute(QStringLiteral("INSERT INTO 大小部位定義 (ｷｰ, 大部位ｺｰﾄﾞ, 表示名称) VALUES (3, '010', NULL)"));
    // 附属材料名称 is left out and so is NULL in the master; the project's copy must read as empty text.
    fittings_->execute(QStringLiteral("INSERT INTO 建具関連ﾏｽﾀｰ (ガラスフラグ, 内外, 本体科目コード, 本体集計コード, 建具形状, "
                                      "巾木欠除, 枝番, 附属計算式) VALUES (1, '1', '020', '01', 'AW', '0', 2, 'W*H')"));

    projects::Opt_SetDefault(s_, kProject);

    EXPECT_EQ(at(QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")).toText(), QStringLiteral("Q80_名称's"));
    EXPECT_EQ(at(QStringLiteral("SELECT 単位ﾏｽﾀｰ FROM オプション")).toText(), QString());
    EXPECT_EQ(at(QStringLiteral("SELECT 細目設定 FROM オプション")).toInt(), 0);
    EXPECT_TRUE(at(QStringLiteral("SELECT 科目設定 FROM オプション")).isNull()) << "not in the copy list";
    EXPECT_EQ(count(QStringLiteral("オプションＶ３")), 1);
    EXPECT_EQ(at(QStringLiteral("SELECT 細目コード番号 FROM オプションＶ３ WHERE キー = 1")).toInt(), 10);
    EXPECT_EQ(at(QStringLiteral("SELECT V3_Opt_5 FROM オプションＶ３")).toInt(), 4);
    EXPECT_EQ(at(QStringLiteral("SELECT V3_Opt_21 FROM オプションＶ３")).toText(), QString());
    EXPECT_EQ(at(QStringLiteral("SELECT V4_Opt_屋根勾配小数桁 FROM オプションＶ４")).toInt(), 2);
    EXPECT_EQ(at(QStringLiteral("SELECT V4_Opt_TRELVAN_出力バージョン FROM オプションＶ４")).toInt(), 2);
    EXPECT_EQ(at(QStringLiteral("SELECT V4_Opt_1 FROM オプションＶ４")).toInt(), 0);
    EXPECT_EQ(at(QStringLiteral("SELECT V4_Opt_階別指示 FROM オプションＶ４")).toText(), QStringLiteral("2"));
    EXPECT_TRUE(at(QStringLiteral("SELECT V5_Opt_TRELVAN_部位括弧前 FROM オプションＶ４")).isNull());
    EXPECT_EQ(count(QStringLiteral("オプションＶ５")), 2);
    EXPECT_EQ(at(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'")).toInt(), 1);
    EXPECT_TRUE(at(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = 'NULLVAL'")).isNull());
    EXPECT_EQ(at(QStringLiteral("SELECT 表示名称 FROM 大小部位定義 WHERE ｷｰ = 3")).toText(), QString());
    EXPECT_EQ(count(QStringLiteral("建具関連ﾏｽﾀｰ")), 1);
    EXPECT_EQ(at(QStringLiteral("SELECT 附属計算式 FROM 建具関連ﾏｽﾀｰ WHERE 枝番 = 2")).toText(), QStringLiteral("W*H"));
    EXPECT_EQ(at(QStringLiteral("SELECT 附属材料名称 FROM 建具関連ﾏｽﾀｰ")).toText(), QString());
}

// Two ways of lacking key 1: オプションＶ３ has no row at all, and the row of オプションＶ４ carries key 2. The
// row with the other key must not be used in its place. The call passes an open connection, where
// the test before passed a name.
TEST_P(OptionDefaultsTest, DefaultsWithoutKeyOneGiveTheFixedRows)
{
    basic_->execute(QStringLiteral("DELETE FROM オプションＶ３"));
    basic_->execute(QStringLiteral("UPDATE オプションＶ４ SET キー = 2"));
    projects::Opt_SetDefault(s_, *project_);
    EXPECT_EQ(count(QStringLiteral("オプションＶ３")), 1);
    EXPECT_EQ(at(QStringLiteral("SELECT 細目コード番号 FROM オプションＶ３ WHERE キー = 1")).toInt(), 10);
    EXPECT_EQ(at(QStringLiteral("SELECT V3_Opt_30 FROM オプションＶ３")).toText(), QString());
    auto rs = project_->query(QStringLiteral("SELECT * FROM オプションＶ４"));
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->value(QStringLiteral("キー")).toInt(), 1);
    // Within the fixed row the text columns differ: these three hold "0", while V4_Opt_階別指示 is
    // empty.
    for (const char* c : {"V4_Opt_内部仕上区分集計", "V4_Opt_外部仕上区分集計", "V4_Opt_雑仕上区分集計"})
        EXPECT_EQ(rs->value(QString::fromUtf8(c)).toText(), QStringLiteral("0")) << c;
    EXPECT_EQ(rs->value(QStringLiteral("V4_Opt_階別指示")).toText(), QString());
    EXPECT_EQ(rs->value(QStringLiteral("V4_Opt_屋根勾配小数桁")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("V4_Opt_TRELVAN_出力バージョン")).toInt(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("V4_Opt_仕上区分既定値_雑")).toInt(), 0);
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
}

// Each copy begins with a stale row in the project's table, so a copy that merely added rows would
// be caught. The calls alternate between the project's name and its open connection.
TEST_P(OptionDefaultsTest, MasterCopiesTakeWhatEachNames)
{
    project_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体) VALUES ('999')"));
    project_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式物件 (タイプ区分, キー１, コード, 計) VALUES (1, 5, 1, 3)"));
    projects::KamokuSet_Copy(s_, kProject);
    EXPECT_EQ(count(QStringLiteral("科目設定")), 0) << "an empty master leaves the project's table empty";

    costs_->execute(QStringLiteral("INSERT INTO 科目設定 (建具本体, 木材塗装) VALUES ('010', '0''1')"));
    projects::KamokuSet_Copy(s_, *project_);
    EXPECT_EQ(count(QStringLiteral("科目設定")), 1);
    EXPECT_EQ(at(QStringLiteral("SELECT 木材塗装 FROM 科目設定")).toText(), QStringLiteral("0'1"));

    basic_->execute(QStringLiteral("INSERT INTO ﾒﾓﾘ式マスター (コード, 記号, 計算式, コメント) VALUES (4, 'ab', 'A*2', '柱')"));
    projects::MemoryShiki_Copy(s_, kProject);
    auto rs = project_->query(QStringLiteral("SELECT タイプ区分, キー１, コード, 記号, 計算式, 計, コメント FROM ﾒﾓﾘ式物件"));
    ASSERT_FALSE(rs->eof());
    QStringList got;
    for (int i = 0; i < 7; ++i)
        got << rs->value(i).toDisplayText();
    // Code, sign, formula and comment come from the master row. The type, キー１ and 計 are not among
    // the values given there and arrive as 0. The old row 1, 5, 1, 3 is gone, as the end of the
    // result confirms.
    EXPECT_EQ(got.join(u'|'), QStringLiteral("0|0|4|ab|A*2|0|柱"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());

    project_->execute(QStringLiteral("INSERT INTO 自動演算式 (ﾀｲﾌﾟ, コード, 演算式) VALUES (9, 9, 'X')"));
    projects::JidoEnzan_Copy(s_, kProject);
    // The expected number is read from the master, so it follows the delivered rows. The check for
    // type 9 then shows that the stale row is not among them.
    EXPECT_EQ(count(QStringLiteral("自動演算式")),
              basic_->scalar(QStringLiteral("SELECT COUNT(*) FROM 自動演算式")).toInt());
    EXPECT_EQ(at(QStringLiteral("SELECT COUNT(*) FROM 自動演算式 WHERE ﾀｲﾌﾟ = 9")).toInt(), 0);
}

TEV_DB_TEST_SUITE(OptionDefaultsTest);

} // namespace

} // namespace option_defaults_test
