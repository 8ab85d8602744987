// The list modes of a part: 仕上ｺｰﾄﾞ振替 merges the finishes beside which a
// new code was typed into the finish of that code, in the list, its spec
// lines and detail items and every take-off line; 出力順変更 writes typed
// or renumbered output orders onto the first line of each finish. Typed
// values are checked before anything is written.
#include "finishlist/list_modes.h"
#include "finishlist/fake_host.h"

#include "app/schema/databases.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

namespace list_modes_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

using Host = finishlist::testing::FakeHost;

// Codes are stored as ten digits with leading zeros, so a typed "15" has to end up as the third of
// these.
const QString F12 = QStringLiteral("0000000012");
const QString F13 = QStringLiteral("0000000013");
const QString F15 = QStringLiteral("0000000015");

// Fixture that takes a list through a mode: begin() loads the list, enters the mode and types the
// values, then run() checks them and writes under the list lock. The typed values live only in
// grid_ until run() writes them.
class ListModesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The project's tables, made one by one once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("list-modes"), [this] {
                auto db = newDatabase(QStringLiteral("Q80_一覧モード"));
                testsupport::createTables(*db, schema::systemDatabase(QString::fromUtf16(schema::kProjectTemplate))->def.tables,
                                          {u"O_仕上ﾘｽﾄB1", u"O_仕上ﾘｽﾄB2", u"O_仕上拾Ｄ９", u"O_仕上拾D9TYPE", u"細目", u"O_概要２",
                                           u"入力編集ﾁｪｯｸ", u"オプションＶ５"});
            }))
            return;
        db_ = connect(QStringLiteral("Q80_一覧モード"));
        grid_ = std::make_unique<platform::GridModel>(col::kDesignCols, 100);
        engine_ = std::make_unique<finishlist::Engine>(finishlist::HostList, *grid_, host_);
        engine_->SaiColsAdd();
    }
    void line(const QString& finish, int eda, const QString& name, const QString& order = QString(10, u' '))
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目, 罫線指示, SEQNO, 出力順ＮＯ) "
                                    "VALUES ('B1', ?, 0, ?, '001', ?, ?, ?, ?, '999', ?, ?, ?)"),
                     {Value(nextKey_++), Value(eda), Value(finish), Value(eda == 1 ? QStringLiteral("001") : QStringLiteral("   ")),
                      Value(eda == 1 ? finish : QString(10, u' ')), Value(name), Value(eda == 1 ? 1 : 0), Value(nextKey_),
                      Value(order)});
    }
    // A take-off item of one line copying `finish` (its minus reference `minus`).
    void item(int key1, const QString& finish, const QString& minus = QString())
    {
        // The name '古い' matches no list line, so a test can tell whether the item was rewritten.
        // キー２, キー３ and 枝番 are fixed at 1, so key1 must differ from item to item. The minus part is
        // filled only together with a minus finish.
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ﾏｲﾅｽ部位, ﾏｲﾅｽ仕上) "
                                    "VALUES (?, 1, 1, 1, '001', ?, '001', ?, '古い', '1+1', ?, ?)"),
                     {Value(key1), Value(finish), Value(finish), Value(minus.isEmpty() ? QString() : QStringLiteral("001")),
                      Value(minus)});
    }
    QStringList names(const QString& finish)
    {
        QStringList out;
        // Selects by the 仕上表 code, which every line holds; the 仕上ﾘｽﾄ code would find first lines
        // only.
        auto rs = db_->query(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番"),
                             {Value(finish)});
        for (; !rs->eof(); rs->moveNext())
            out << rs->value(0).toDisplayText().trimmed();
        return out;
    }
    QString scalar(const QString& sql) { return db_->scalar(sql).toDisplayText().trimmed(); }
    // Loads part 001, begins the mode and types `typed` (row -> text) into its column.
    void begin(finishlist::ListMode mode, const std::map<int, QString>& typed)
    {
        // Loading comes first because a mode cannot begin on an empty list, and it also discards
        // what an earlier begin() typed.
        engine_->B1L_Load(*db_, nullptr, true);
        // A failed assertion leaves begin() only; the calling test carries on.
        ASSERT_TRUE(finishlist::B1L_ModeBegin(*engine_, mode));
        for (const auto& [row, text] : typed)
            grid_->setText(mode == finishlist::ListMode::Transfer ? col::Transfer : col::OutOrder, row, text);
    }
    bool run()
    {
        // A refused check returns before the lock is taken, so nothing is written.
        if (!finishlist::B1L_ModeCheck(*engine_))
            return false;
        return finishlist::RunUnderListLock(*engine_, *db_, [&] {
            finishlist::B1L_ModeWrite(*engine_, *db_, false);
            return true;
        });
    }

    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<platform::GridModel> grid_;
    Host host_;
    std::unique_ptr<finishlist::Engine> engine_;
    int nextKey_ = 1;
};

} // namespace

TEST_P(ListModesTest, BeginningLocksAllButTheColumnOfTheMode)
{
    line(F12, 1, "a");
    begin(finishlist::ListMode::Transfer, {});
    EXPECT_EQ(engine_->updMode, finishlist::ListMode::Transfer);
    EXPECT_FALSE(grid_->isColHidden(col::Transfer));
    EXPECT_TRUE(grid_->isColHidden(col::Seq));
    EXPECT_TRUE(grid_->isProtectedCell(col::MatName, 1));
    EXPECT_FALSE(grid_->isProtectedCell(col::Transfer, 1));
    // The mode's own column is open only on rows that hold lines, so no value can be typed beside
    // nothing.
    EXPECT_TRUE(grid_->isProtectedCell(col::Transfer, 2)) << "below the data";
    // Ending the mode hides its column again and lifts the protection it put on the others.
    finishlist::B1L_ModeEnd(*engine_);
    EXPECT_EQ(engine_->updMode, finishlist::ListMode::None);
    EXPECT_TRUE(grid_->isColHidden(col::Transfer));
    EXPECT_FALSE(grid_->isProtectedCell(col::MatName, 1));

    // A part without lines cannot begin a mode.
    grid_->clearAll();
    EXPECT_FALSE(finishlist::B1L_ModeBegin(*engine_, finishlist::ListMode::OutputOrder));
    // The count of one also shows that beginning and ending the mode above gave no message.
    ASSERT_EQ(msgs_->calls().size(), 1u);
    EXPECT_EQ(msgs_->calls()[0].text, QStringLiteral("この部位には仕上ﾘｽﾄが１件もありません"));
}

TEST_P(ListModesTest, TransferToANewCodeMovesTheLinesWithTheirSpecLinesAndDetailItems)
{
    line(F12, 1, "十二の一");
    line(F12, 2, "十二の二");
    line(F13, 1, "十三");
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２) VALUES ('001', ?, 1, '規格')"),
                 {Value(F12)});
    db_->execute(QStringLiteral("INSERT INTO 細目 (拾い区分, 仕上区分, 内外, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２, 科目, 集計, 細目, "
                                "細目枝番, 更新) VALUES (1, 0, '0', '001', ?, 1, 0, 0, '999', '', 'D12', 0, 0)"),
                 {Value(F12)});
    item(1, F12);
    item(2, F13);
    // Its own finish 99 has no list line and is not transferred; only its minus reference should
    // change.
    item(3, QStringLiteral("0000000099"), F12); // refers to 12 as its minus finish
    // Rows: 12 (and its spec line), 12 line 2, 13; 12 and 13 both typed 15.
    begin(finishlist::ListMode::Transfer, {{1, "15"}, {4, "15"}});
    ASSERT_TRUE(run());
    // Finish 15 has no lines yet, so it takes those of the first source, 12. The line of 13 is
    // dropped, not appended.
    EXPECT_EQ(names(F15), (QStringList{"十二の一", "十二の二"})) << "the first source's lines";
    EXPECT_TRUE(names(F12).isEmpty());
    EXPECT_TRUE(names(F13).isEmpty()) << "a second source is merged away";
    EXPECT_EQ(scalar("SELECT 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 1"), F15);
    EXPECT_EQ(scalar("SELECT 仕上ﾘｽﾄ仕上ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 枝番 = 2"), "");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM O_仕上ﾘｽﾄB1 WHERE SEQNO IS NOT NULL"), "0");
    EXPECT_EQ(scalar("SELECT 仕上コード FROM O_仕上ﾘｽﾄB2"), F15);
    EXPECT_EQ(scalar("SELECT 仕上ｺｰﾄﾞ FROM 細目 WHERE 細目 = 'D12'"), F15);
    // Both items now copy 15, rewritten from its lines; the minus reference follows.
    for (int key : {1, 2}) {
        // The item of 13 ends up with the text of 12 as well, since 13's own line is gone.
        EXPECT_EQ(scalar(QStringLiteral("SELECT 仕上仕上ｺｰﾄﾞ FROM O_仕上拾Ｄ９ WHERE キー１ = %1 AND キー３ = 1").arg(key)), F15);
        EXPECT_EQ(scalar(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー１ = %1 AND キー３ = 1").arg(key)),
                  QStringLiteral("十二の一"));
    }
    EXPECT_EQ(scalar("SELECT ﾏｲﾅｽ仕上 FROM O_仕上拾Ｄ９ WHERE キー１ = 3"), F15);
    EXPECT_EQ(engine_->changed.size(), 2u);
    EXPECT_TRUE(msgs_->calls().empty());
}

// Finish 15 has a line already, so the line of 12 is deleted and the take-off item of 12 takes
// over the name of 15.
TEST_P(ListModesTest, TransferToAnExistingCodeKeepsItsLines)
{
    line(F12, 1, "十二");
    line(F15, 1, "十五");
    item(1, F12);
    begin(finishlist::ListMode::Transfer, {{1, "15"}});
    ASSERT_TRUE(run());
    EXPECT_EQ(names(F15), (QStringList{"十五"}));
    EXPECT_TRUE(names(F12).isEmpty());
    EXPECT_EQ(scalar("SELECT 仕上名称 FROM O_仕上拾Ｄ９ WHERE キー１ = 1"), QStringLiteral("十五"));
}

TEST_P(ListModesTest, TypedValuesAreCheckedBeforeAnythingIsWritten)
{
    line(F12, 1, "十二", QStringLiteral("       300"));
    line(F13, 1, "十三");
    struct Case {
        finishlist::ListMode mode;
        std::map<int, QString> typed;
        QString message;
    };
    // In the first case "015" beside "15" counts as a second target code and is refused in its
    // row. Typing 12 beside finish 12 itself names no target at all, so that message carries no
    // row number. For orders, "000" is refused as less than 1 and ten digits as one too many.
    const Case cases[] = {
        {finishlist::ListMode::Transfer, {{1, "15"}, {2, "015"}}, "2 行目：振り替える仕上ｺｰﾄﾞは１種類にしてください"},
        {finishlist::ListMode::Transfer, {{2, "0"}}, "2 行目：仕上ｺｰﾄﾞ '0'には振り替えられません"},
        {finishlist::ListMode::Transfer,
         {{1, "ZZZZZZZZZZ"}},
         "1 行目：仕上ｺｰﾄﾞに「ZZZZZZZZZZ」を使用することは出来ません。"},
        {finishlist::ListMode::Transfer, {{1, "12"}}, "振り替え先仕上ｺｰﾄﾞを記入してください"},
        {finishlist::ListMode::OutputOrder, {{2, "1a"}}, "2 行目：数字以外の文字が入力されています"},
        {finishlist::ListMode::OutputOrder, {{2, "000"}}, "2 行目：出力順NOは1以上にしてください"},
        {finishlist::ListMode::OutputOrder, {{1, "1234567890"}}, "1 行目：出力順NOは９桁以内にしてください"},
    };
    for (const Case& c : cases) {
        msgs_->clear();
        begin(c.mode, c.typed);
        EXPECT_FALSE(run());
        ASSERT_EQ(msgs_->calls().size(), 1u) << c.message.toStdString();
        EXPECT_EQ(msgs_->calls()[0].text, c.message);
        // Each case leaves its mode, so the next one begins on a list that is in none.
        finishlist::B1L_ModeEnd(*engine_);
    }
    // After seven refusals the stored name and order are as they were inserted.
    EXPECT_EQ(names(F12), (QStringList{"十二"}));
    EXPECT_EQ(scalar("SELECT 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 WHERE 仕上表仕上ｺｰﾄﾞ = '0000000012'"), "300");
}

TEST_P(ListModesTest, OutputOrdersGoOntoFirstLinesTypedOrRenumbered)
{
    line(F12, 1, "十二", QStringLiteral("       300"));
    line(F12, 2, "十二の二");
    line(F13, 1, "十三", QStringLiteral("       100"));
    line(F15, 1, "十五", QStringLiteral("       200"));
    const auto orders = [&] {
        QStringList out;
        auto rs = db_->query(QStringLiteral("SELECT 出力順ＮＯ FROM O_仕上ﾘｽﾄB1 ORDER BY 仕上表仕上ｺｰﾄﾞ, 枝番"));
        for (; !rs->eof(); rs->moveNext())
            out << QStringLiteral("[%1]").arg(rs->value(0).toDisplayText());
        return out.join(u' ');
    };
    // Typed: 12 gets 123456789 on its first line, 13 is cleared, 15 keeps 200.
    begin(finishlist::ListMode::OutputOrder, {{1, "123456789"}, {3, ""}});
    EXPECT_EQ(grid_->text(col::OutOrder, 4), "200") << "the whole stored number";
    ASSERT_TRUE(run());
    // Nine digits are stored with one blank in front, and a cleared order as ten blanks, the same
    // as one never given.
    EXPECT_EQ(orders(), "[ 123456789] [          ] [          ] [       200]");
    // 100: in the present order, unnumbered first (13, 15, 12).
    engine_->B1L_Load(*db_, nullptr, true);
    // After the typed orders, 13 has none, 15 has 200 and 12 has 123456789, so they get 100, 200
    // and 300 in that sequence. The second line of 12 stays blank.
    ASSERT_TRUE(finishlist::RunUnderListLock(*engine_, *db_, [&] { return finishlist::B1L_OutOrderRenum(*engine_, *db_, 1); }));
    EXPECT_EQ(orders(), "[       300] [          ] [       100] [       200]");
    // 初期: in finish-code order.
    engine_->B1L_Load(*db_, nullptr, true);
    // The last argument 0 ignores the present numbers: 12, 13 and 15 get 100, 200 and 300 by their
    // codes.
    ASSERT_TRUE(finishlist::RunUnderListLock(*engine_, *db_, [&] { return finishlist::B1L_OutOrderRenum(*engine_, *db_, 0); }));
    EXPECT_EQ(orders(), "[       100] [          ] [       200] [       300]");
}

TEV_DB_TEST_SUITE(ListModesTest);

} // namespace list_modes_test
