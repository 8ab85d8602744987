// The whole-project conversion from an older table layout on a small
// fixture: names cut, fitting shapes and room types mapped, the older
// cost-item table rebuilt, the option row converted, empty source tables,
// and a source that cannot be read leaving the target as it was.
#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "app/workfile.h"
#include "summaries/bui_siryou.h"
#include "platform/messages.h"
#include "support/dbtest.h"
#include "worktransfer/ver_conv.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ver_conv_test {

using platform::Value;
using platform::db::Connection;

namespace {

// Folds NULL and empty into a null QString, so a test cannot tell those two apart through it. A
// value of one space is kept, which matters because many expectations below are exactly " ".
QString text(Connection& c, const QString& sql)
{
    const Value v = c.scalar(sql);
    return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText();
}

// Fixture with two projects, source in the older layout and target in the present one, plus ui to
// record the boxes. Tests convert source into target and then query target, changing the source
// rows first where they need another case.
class VerConvTest : public testsupport::DbTest {
protected:
    // Each test makes a second project.
    QByteArray serverDatabaseTemplate() override { return templateWithSpareProject(); }
    void SetUp() override
    {
        // The source and target projects with their rows, built once and
        // copied for each test.
        if (!setUpMadeOnce(QStringLiteral("ver-conv"), [this] {
                // Both projects are built from the same template, so what makes the source "older"
                // is only its rows and the narrowed column below. The name decides which member
                // takes the connection.
                for (const QString& n : {QStringLiteral("Q35_旧"), QStringLiteral("Q80_新")}) {
                    auto db = newDatabase(n);
                    schema::buildDatabase(*db, schema::databaseLike(schema::kProjectTemplate, n),
                                          schema::systemDatabase(schema::kProjectTemplate)->kind);
                    (n == QStringLiteral("Q35_旧") ? source : target) = std::move(db);
                }
                Connection& s = *source;
                const QString longName = QString(30, QChar(0x3042)); // 60 bytes
                // Row 1 has shape 7, which maps to 2; row 2 has shape 13, which has no counterpart
                // and becomes a space. The empty 内外 turns into a space too, and LOGIN must not be
                // carried over.
                s.execute(QStringLiteral("INSERT INTO O_建具拾１ (キー１, キー２, 建具記号, 建具形状, 内外, 本体材料名称, LOGIN) VALUES "
                                         "(1, 1, 'AW1', '7', '', ?, 'someone'), (2, 2, 'SD1', '13', '1', 'x', NULL)"),
                          {Value(longName)});
                // The older layout kept two bytes of the item's shape.
                platform::db::ColumnDef shape;
                shape.name = QStringLiteral("建具形状");
                shape.size = 2;
                // Narrowed before the rows go in, so that '35' is stored at the older width. The
                // conversion is expected to turn it into "3".
                s.alterColumn(QStringLiteral("O_建具拾２"), shape);
                // The expression's leading number feeds 附属個所: '12 3' gives "12", while the 0 of '0
                // A*B' gives a space.
                s.execute(QStringLiteral("INSERT INTO O_建具拾２ (キー１, キー２, 建具形状, 表示計算式) VALUES (1, 1, '35', '0  A*B'), "
                                         "(1, 2, NULL, '12 3')"));
                // Room type 6 is dropped to a space and type 3 is kept. The 巾木 value '6000' is cut
                // to its first three characters, "600".
                s.execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (連番, キー１, 部屋ＮＯ, ﾀｲﾌﾟ, 巾木) VALUES (1, 1, ' 1', '6', '6000'), "
                                         "(2, 2, ' 2', '3', '60')"));
                s.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上名称, 規格名称) VALUES "
                                         "(1, 1, '001', '0000000001', ?, 'it''s')"),
                          {Value(longName)});
                // Source rows for the rebuilt cost-item table, as code 1, code 2 and code 3. The
                // third row leaves the first two blank and so continues the item above it, 01/10.
                const char* a3[][3] = {{"01", "10", ""}, {"01", "10", "1"}, {"", "", "2"}, {"01", "20", "1"}};
                int n = 0;
                for (const auto& r : a3)
                    s.execute(QStringLiteral("INSERT INTO O_概要３ (連番, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3) VALUES (?, ?, ?, ?)"),
                              {++n, QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), QString::fromLatin1(r[2])});
                // 細目設定 460 lies outside the range taken over unchanged and must come out as 160;
                // the master names are expected to keep their Q35_ prefix.
                s.execute(QStringLiteral("INSERT INTO オプション (名称ﾏｽﾀｰ, 単位ﾏｽﾀｰ, 細目設定) VALUES ('Q35_名称ﾏｽﾀｰ', 'Q35_単位ﾏｽﾀｰ', 460)"));
                s.execute(QStringLiteral("INSERT INTO 材料名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('1', '1', '2', '3', ?)"),
                          {Value(longName)});
                // The target's own rows: timber lines stay (the source has none), ロス率 is emptied.
                target->execute(QStringLiteral("INSERT INTO O_木材拾E9 (キー１, キー２, 木材材料名称) VALUES (9, 9, '残る')"));
                target->execute(QStringLiteral("INSERT INTO ロス率 (単位ｺｰﾄﾞ, ロス率) VALUES ('3', 5)"));
                // Both connections are dropped at the end of the build; the ones the tests use are
                // opened below.
                source.reset();
                target.reset();
            }))
            return;
        schema::registerProcedures();
        platform::Messages::install(ui);
        source = connect(QStringLiteral("Q35_旧"));
        target = connect(QStringLiteral("Q80_新"));
    }
    void TearDown() override
    {
        platform::Messages::install(nullptr);
        source.reset();
        target.reset();
        DbTest::TearDown();
    }

    std::unique_ptr<Connection> source, target;
    std::shared_ptr<platform::ScriptedMessages> ui = std::make_shared<platform::ScriptedMessages>();
};

TEST_P(VerConvTest, ConvertsTheOlderLayout)
{
    // The pair {0, 35} selects the earlier layout. TheLaterLayoutGivesTheFinishListItsDetailCodes
    // passes {40, 40}, which adds the detail code step.
    ASSERT_EQ(mdlConvert::Bukken_VerConv(*source, *target, {0, 35}), mdlConvert::VerConvOutcome::Done);
    Connection& t = *target;
    EXPECT_EQ(text(t, QStringLiteral("SELECT 建具形状 FROM O_建具拾１ WHERE キー１ = 1")), QStringLiteral("2"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 建具形状 FROM O_建具拾１ WHERE キー１ = 2")), QStringLiteral(" "));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 内外 FROM O_建具拾１ WHERE キー１ = 1")), QStringLiteral(" "));
    EXPECT_EQ(text(t, QStringLiteral("SELECT LOGIN FROM O_建具拾１ WHERE キー１ = 1")), QString());
    // 30 characters of two bytes each are cut to 20, that is from 60 bytes to 40, with no
    // character split. The same limit is checked on 仕上名称 and 分類名称 below.
    EXPECT_EQ(text(t, QStringLiteral("SELECT 本体材料名称 FROM O_建具拾１ WHERE キー１ = 1")), QString(20, QChar(0x3042)));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 建具形状 FROM O_建具拾２ WHERE キー２ = 1")), QStringLiteral("3"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 建具形状 FROM O_建具拾２ WHERE キー２ = 2")), QStringLiteral(" "));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 附属個所 FROM O_建具拾２ WHERE キー２ = 1")), QStringLiteral(" "));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 附属個所 FROM O_建具拾２ WHERE キー２ = 2")), QStringLiteral("12"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT ﾀｲﾌﾟ FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringLiteral(" "));
    EXPECT_EQ(text(t, QStringLiteral("SELECT ﾀｲﾌﾟ FROM O_仕上拾Ｄ１ WHERE キー１ = 2")), QStringLiteral("3"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 巾木 FROM O_仕上拾Ｄ１ WHERE キー１ = 1")), QStringLiteral("600"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 規格名称 FROM O_仕上ﾘｽﾄB1")), QStringLiteral("it's"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1")), QString(20, QChar(0x3042)));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 分類名称 FROM 材料名称")), QString(20, QChar(0x3042)));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 名称ﾏｽﾀｰ FROM オプション")), QStringLiteral("Q35_名称ﾏｽﾀｰ"));
    EXPECT_EQ(text(t, QStringLiteral("SELECT 細目設定 FROM オプション")), QStringLiteral("160"));
    // Two tables that are empty in the source are treated differently: the timber row already in
    // the target survives, while ロス率 loses its row.
    EXPECT_EQ(text(t, QStringLiteral("SELECT 木材材料名称 FROM O_木材拾E9")), QStringLiteral("残る"));
    EXPECT_EQ(t.scalar(QStringLiteral("SELECT COUNT(*) FROM ロス率")).toInt(), 0);
    // Outline 3: 01/10 without codes, 01/10 with " 1" and " 2", 01/20 with " 1".
    QStringList a2;
    // Joins the six columns with a bar and writes NULL as "-", so NULL, empty and blank-filled
    // codes all look different in the comparison.
    for (auto rs = t.query(QStringLiteral("SELECT 連番, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3 FROM O_建物科目A2 ORDER BY 連番"));
         !rs->eof(); rs->moveNext()) {
        QStringList f;
        for (int i = 0; i < 6; ++i)
            f << (rs->value(i).isNull() ? QStringLiteral("-") : rs->value(i).toDisplayText());
        a2 << f.join(u'|');
    }
    EXPECT_EQ(a2.join(u'\n').toStdString(), "1|01|10|  |  |  \n2|01|10| 1| 2|\n3|01|20| 1||");
}

TEST_P(VerConvTest, SettingAndSummaryTypeRules)
{
    // 205 loses 200 and 460 loses 300, while 7, 34 and 150 pass unchanged. 700 and an empty text
    // fall back to 1.
    const struct {
        const char* in;
        int out;
    } cases[] = {{"205", 5}, {"150", 150}, {"460", 160}, {"700", 1}, {"", 1}, {"7", 7}, {"34", 34}};
    for (const auto& c : cases)
        EXPECT_EQ(mdlConvert::SaimokuSetting_Conv(QString::fromLatin1(c.in)), c.out) << c.in;
    // With this summary type set to 5 the rebuild writes nothing, although the fixture's four
    // O_概要３ rows are there to be read. A2_Rebuild is called directly, so no other conversion step
    // can affect the count.
    source->execute(QStringLiteral("INSERT INTO オプションＶ４ (キー, V4_Opt_科目別集計ﾀｲﾌﾟ) VALUES (1, 5)"));
    mdlConvert::A2_Rebuild(*source, *target);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物科目A2")).toInt(), 0);
}

TEST_P(VerConvTest, UnreadableSourceChangesNothing)
{
    // One missing table is enough to make the whole conversion fail, even though the others could
    // be read.
    source->dropTable(QStringLiteral("O_木材拾E91"));
    EXPECT_EQ(mdlConvert::Bukken_VerConv(*source, *target, {0, 35}), mdlConvert::VerConvOutcome::Failed);
    ASSERT_EQ(ui->calls().size(), 1u);
    EXPECT_TRUE(ui->calls()[0].text.startsWith(QStringLiteral("旧形式の物件を変換できませんでした。")));
    // The source has two rows here, so a count of 0 shows that none of them stayed in the target.
    // The ロス率 row, which a successful run deletes, must still be there.
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建具拾１")).toInt(), 0);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM ロス率")).toInt(), 1);
    // A transaction left open would keep the failed run's state pending on the connection the
    // caller goes on using.
    EXPECT_FALSE(target->inTransaction());
}

TEST_P(VerConvTest, TheLaterLayoutGivesTheFinishListItsDetailCodes)
{
    Connection& s = *source;
    // Lines 1 to 5 of finish 001/0000000001; class 3 placed 2, class 4 placed 10.
    s.execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    // The line number serves as both key and branch, so each item below can name its line by
    // branch alone.
    for (int eda = 1; eda <= 5; ++eda)
        s.execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ) VALUES (?, ?, '001', '0000000001')"),
                  {eda, eda});
    // The place decides the column number: class 3 at place 2 goes to column ２. Place 10 is past
    // the nine columns a line has for each kind, so class 4 gets none.
    s.execute(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, SEQNO) VALUES ('A2', 3, 2), ('A2', 4, 10)"));
    // The items: (take-off kind, class, side, branch of the line, code, code branch).
    const struct {
        int kind, cls;
        const char* side;
        int eda;
        const char* code;
        int branch;
        const char* summarySide; // nullptr: no summary row
        // The loop gives every item a summary row; a nullptr here is stored as a NULL code.
        const char* summaryCode;
    } items[] = {
        {1, 3, "0", 1, "   10", 1, "0", "   10"},  // interior, class placed 2: 細目内２
        {1, 9, "1", 2, "   20", 2, "1", "   20"},  // exterior, no class row: 細目外１
        {1, 9, "1", 3, "   30", 1, "2", "   30"},  // exterior item, summary row of another side: nothing
        {1, 4, "0", 4, "   40", 1, "0", "   40"},  // class placed 10: nothing
        {1, 3, "2", 5, "   50", 3, "3", nullptr}, // summary row without a code: nothing
        {2, 3, "0", 5, "   60", 1, "0", "   60"},  // a fitting item: nothing
    };
    // Counts up once per item and links its two rows: it is written as キー１ in 細目 and as リンクキー１ in
    // 科目別集計.
    int key = 0;
    for (const auto& i : items) {
        ++key;
        s.execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 細目, 細目枝番) "
                                 "VALUES (?, ?, ?, '001', '0000000001', ?, ?, 0, ?, ?)"),
                  {i.kind, i.cls, QString::fromLatin1(i.side), i.eda, key, QString::fromLatin1(i.code), i.branch});
        s.execute(QStringLiteral("INSERT INTO 科目別集計 (仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上表枝番, リンクキー１, リンクキー２, 細目, 内外区分ｺｰﾄﾞ) "
                                 "VALUES ('001', '0000000001', ?, ?, 0, ?, ?)"),
                  {i.eda, key, i.summaryCode ? Value(QString::fromLatin1(i.summaryCode)) : Value(), QString::fromLatin1(i.summarySide)});
    }
    // Collects the label of each step reported and never asks for a stop, so the conversion runs
    // to its end.
    struct Progress : mdlConvert::VerConvProgress {
        QStringList labels;
        void table(const QString& label, int) override { labels << label; }
        bool stopRequested() override { return false; }
    } progress;
    ASSERT_EQ(mdlConvert::Bukken_VerConv(s, *target, {40, 40}, &progress), mdlConvert::VerConvOutcome::Done)
        << (ui->calls().empty() ? std::string() : ui->calls()[0].text.toStdString());
    // The detail code step has to be the last one reported.
    EXPECT_EQ(progress.labels.back(), QStringLiteral("細目ｺｰﾄﾞ変換中"));
    QStringList set;
    QStringList columns;
    // Builds 27 column names, three kinds by nine full-width digits; adding n to U+FF10 gives １
    // for 1 and ９ for 9.
    for (const char* kind : {"細目内", "細目外", "細目雑"})
        for (int n = 1; n <= 9; ++n)
            columns << QString::fromUtf8(kind) + QChar(0xFF10 + n);
    // Joining with "枝番, " puts the suffix on all names but the last, which gets it from the text
    // before FROM. The result has the line's branch in column 0, the 27 codes in 1 to 27 and their
    // branches in 28 to 54, so a code at 1 + c has its branch at 1 + 27 + c.
    for (auto rs = target->query(QStringLiteral("SELECT 枝番, ") + columns.join(QStringLiteral(", ")) + QStringLiteral(", ")
                                 + columns.join(QStringLiteral("枝番, ")) + QStringLiteral("枝番 FROM O_仕上ﾘｽﾄB1 ORDER BY 枝番"));
         !rs->eof(); rs->moveNext())
        for (int c = 0; c < columns.size(); ++c)
            if (!rs->value(1 + c).isNull() && !rs->value(1 + c).toDisplayText().trimmed().isEmpty())
                set << QStringLiteral("%1 %2 %3 %4").arg(rs->value(0).toDisplayText(), columns[c], rs->value(1 + c).toDisplayText(),
                                                       rs->value(1 + columns.size() + c).toDisplayText());
    EXPECT_EQ(set, (QStringList{QStringLiteral("1 細目内２    10 1"), QStringLiteral("2 細目外１    20 2")}));

    // The earlier layout leaves the codes alone.
    target->execute(QStringLiteral("DELETE FROM O_仕上ﾘｽﾄB1"));
    // The same source is converted again, so the changed layout pair is what has to keep 細目内２
    // empty. Clearing the target's list first removes the codes set by the first run.
    ASSERT_EQ(mdlConvert::Bukken_VerConv(s, *target, {0, 35}), mdlConvert::VerConvOutcome::Done);
    EXPECT_EQ(target->scalar(QStringLiteral("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE 細目内２ IS NOT NULL AND 細目内２ <> ''")).toInt(), 0);
}

TEV_DB_TEST_SUITE(VerConvTest);

// The working copy of an older file gains the tables it lacks, once; the
// tables it holds keep their rows. (A local file: no server involved.)
TEST(OlderFileTables, AddedWhenMissingAndLeftWhenPresent)
{
    // The directory and the file in it are deleted when this object goes out of scope, so it must
    // outlive the connections opened below.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = QDir(dir.path()).filePath(QStringLiteral("WKold.QD2"));
    {
        auto cs = app::JetSettings(file);
        // Set only for this first opening, which has to make the file. The inner block then closes
        // the connection before OldFile_AddTables is given the path.
        cs.createIfMissing = true;
        auto c = Connection::open(cs);
        // The file gets a single table of the work file template, so the ones checked below can
        // only come from OldFile_AddTables.
        c->createTable(*schema::databaseLike(schema::kWorkFileTemplate, QString()).table(QStringLiteral("O_共通概要A11")));
    }
    mdlConvert::OldFile_AddTables(file);
    auto c = Connection::open(app::JetSettings(file));
    ASSERT_TRUE(c->tableExists(QStringLiteral("部位別資料")));
    QStringList columns;
    for (const auto& col : c->tableColumns(QStringLiteral("部位別資料")))
        columns << col.name;
    // The count and the order of the first six columns are both fixed here, so adding or moving a
    // column of the by-part table needs a change in this test.
    EXPECT_EQ(columns.size(), 41);
    EXPECT_EQ(columns.mid(0, 6).join(u','), QStringLiteral("区分,キー,内外区分,仕上区分ｺｰﾄﾞ,部位ｺｰﾄﾞ,仕上数量"));
    EXPECT_TRUE(columns.contains(QStringLiteral("外部ｺｰｷﾝｸﾞ数量")));
    // The option tables arrive with a row of default values rather than empty: one オプションＶ２ row,
    // and 床１ reading 10 in 資料数量設定.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 床１ FROM 資料数量設定")).toText(), QStringLiteral("10"));

    // The key holds and a second pass changes nothing.
    c->execute(QStringLiteral("INSERT INTO 部位別資料 (区分, キー, 内外区分, 仕上区分ｺｰﾄﾞ, 部位ｺｰﾄﾞ, 仕上数量) "
                              "VALUES (0, 1, 0, 0, '010', 12.5)"));
    // This repeats the key values 0, 1, 0, 0, '010' of the row just inserted and must be refused.
    // The quantity is left out, so its absence does not make the row a different one.
    EXPECT_ANY_THROW(c->execute(QStringLiteral("INSERT INTO 部位別資料 (区分, キー, 内外区分, 仕上区分ｺｰﾄﾞ, 部位ｺｰﾄﾞ) "
                                               "VALUES (0, 1, 0, 0, '010')")));
    // The connection is closed so that the second pass, which works from the path, does not meet
    // it still open.
    c->close();
    mdlConvert::OldFile_AddTables(file);
    // False here means that nothing was created, because the table is already in the file.
    EXPECT_FALSE(BuiSiryou::BuiSiryouTbl_Create(file));
    c = Connection::open(app::JetSettings(file));
    // The inserted row is still there, so the table was not made anew. The counts of 1 below show
    // that the second pass added no further default rows.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別資料")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt(), 1);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM 資料数量設定")).toInt(), 1);
    c->close();

    // A file that cannot be opened: the by-part table is passed over, the
    // option tables are an error.
    const QString none = QDir(dir.path()).filePath(QStringLiteral("missing/none.QD2"));
    // The folder "missing" is never made, so the file cannot be opened. The result is the same
    // false as for a table already present; a caller cannot tell the two apart by it.
    EXPECT_FALSE(BuiSiryou::BuiSiryouTbl_Create(none));
    EXPECT_ANY_THROW(mdlConvert::OldFile_AddTables(none));
}

} // namespace

} // namespace ver_conv_test
