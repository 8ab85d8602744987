// The code checks of a name grid and the cascades that keep the materials
// and specifications of a cost item in step, inside the caller's transaction.
#include "masters/pickers/name_checks.h"

#include "app/schema/master_tables.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

namespace name_checks_test {

using platform::GridModel;
using platform::Value;
using platform::db::Connection;

namespace {

// Exercises the Func_name helpers in two groups: grid checks that need no database, and checks and
// cascades run against name tables created afresh for each test. Messages go to a scripted scope,
// and this helper flattens each call to "text / title" so that wording, title and number of
// messages are compared at once. The cascade tests seed rows with add(), call a helper, and
// compare the tables through rows(). Transactions are begun and ended by the tests themselves,
// which shows that the helpers leave that to their caller.
QStringList texts(const testsupport::ScriptedMessagesScope& m)
{
    QStringList out;
    for (const auto& c : m->calls())
        out << c.text + QStringLiteral(" / ") + c.title;
    return out;
}

class NameChecksTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The databases are made anew for every test rather than copied from a prepared set; some
        // tests drop a table. A skipped or failed base setup ends here, before any database is
        // created.
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        master_ = newDatabase(QStringLiteral("Q80_名称"));
        reference_ = newDatabase(QStringLiteral("Q80_参照"));
        for (auto* c : {master_.get(), reference_.get()})
            testsupport::createTables(*c, schema::nameMasterTables(), {u"科目名称", u"材料名称", u"摘要名称"});
    }
    // Writes '8' as ｺｰﾄﾞ分類 whichever table is named, and rows() does not read that column back.
    // The table name goes in through arg() because an identifier cannot be a bound parameter; the
    // codes and the name are bound.
    static void add(Connection& c, const char16_t* table, const char* b1, const char* b2, const char* b3,
                    const char* name)
    {
        c.execute(QStringLiteral("INSERT INTO %1 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('8', ?, ?, ?, ?)")
                      .arg(QString::fromUtf16(table)),
                  {QString::fromLatin1(b1), QString::fromLatin1(b2), QString::fromLatin1(b3), QString::fromUtf8(name)});
    }
    // Sorted by the three code columns, so the expected lists can be written in a fixed order,
    // each row as "05/007/001 a".
    static QStringList rows(Connection& c, const char16_t* table)
    {
        QStringList out;
        for (auto rs = c.query(QStringLiteral("SELECT 分類1, 分類2, 分類3, 分類名称 FROM %1 ORDER BY 分類1, 分類2, 分類3")
                                   .arg(QString::fromUtf16(table)));
             !rs->eof(); rs->moveNext())
            out << QStringLiteral("%1/%2/%3 %4").arg(rs->value(0).toText(), rs->value(1).toText(), rs->value(2).toText(),
                                                   rs->value(3).toText());
        return out;
    }
    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<Connection> master_, reference_;
};

} // namespace

// A suite name of its own, since googletest does not allow TEST and TEST_P to share one.
TEST(NameChecks, CodeColumn)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows; // code, name
        bool ok;
        QString message;
        // 0 means the active cell is not checked for that case.
        int activeRow;
    };
    // Blank rows are passed over but still counted, so "1a" below a blank row is reported as row
    // 3. " 12" in row 5 duplicates "12" in row 2, so the leading blank does not count. The last
    // case shows that a code without a name is accepted, while a name without a code is not.
    const std::vector<Case> cases = {
        {{}, true, {}, 0},
        {{{"", "名前"}}, false, QStringLiteral("1行目 ｺｰﾄﾞを入力してください。 / 確認"), 1},
        {{{"1", "a"}, {"", ""}, {"1a", "b"}}, false, QStringLiteral("3行目 ｺｰﾄﾞに数値を入力してください。 / 確認"), 3},
        {{{"1", "a"}, {"12", "b"}, {"3", "c"}, {"4", "d"}, {" 12", "e"}}, false,
         QStringLiteral("2行目と5行目でｺｰﾄﾞが重複しています。入力し直してください。 / 重複ｴﾗｰ"), 0},
        {{{"1", "a"}, {"", ""}, {"2", ""}}, true, {}, 0},
    };
    for (const Case& c : cases) {
        // A new scope for each case, so its list of messages starts empty.
        testsupport::ScriptedMessagesScope messages;
        GridModel grid(7, 20);
        int row = 1;
        for (const auto& [code, name] : c.rows) {
            grid.setText(1, row, QString::fromUtf8(code));
            grid.setText(2, row, QString::fromUtf8(name));
            ++row;
        }
        EXPECT_EQ(Func_name::Spd_CodeChk(grid), c.ok);
        EXPECT_EQ(texts(messages), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (c.activeRow) {
            EXPECT_EQ(grid.activeRow(), c.activeRow);
            EXPECT_EQ(grid.activeCol(), 1);
        }
    }
}

TEST(NameChecks, RefitNames)
{
    GridModel grid(7, 3);
    // With あ counted as two bytes, "a" and nine of them fill 19 bytes, and the tenth would take
    // bytes 20 and 21. The expected text has a blank at byte 20, so the tenth starts whole at byte
    // 21.
    grid.setText(2, 1, QStringLiteral("a") + QString(10, QChar(0x3042)));
    grid.setText(2, 2, QStringLiteral("   "));
    // Row 2 has only blanks as its name, so the text already in column 7 must survive; row 1 gets
    // its fitted name copied there.
    grid.setText(7, 2, QStringLiteral("keep"));
    Func_name::Refit_Names(grid, 2);
    const QString fitted = QStringLiteral("a") + QString(9, QChar(0x3042)) + QLatin1Char(' ') + QChar(0x3042);
    EXPECT_EQ(grid.text(2, 1), fitted);
    EXPECT_EQ(grid.text(7, 1), fitted);
    EXPECT_EQ(grid.text(7, 2), QStringLiteral("keep"));
    Func_name::Refit_Names(grid, 1); // 32 bytes: the name is short enough
    EXPECT_EQ(grid.text(2, 1), fitted);
}

TEST_P(NameChecksTest, KamokuUsedUnderAnotherShumoku)
{
    master_->execute(QStringLiteral("INSERT INTO 科目名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES "
                                    "('3', '02', '007', '000', 'x'), ('3', '05', '003', '000', 'y')"));
    GridModel grid(2, 10);
    // 3 is stored under 05, the 種目 being edited, and is no clash; 7 is stored under 02 and is; 8
    // is not stored at all. Passing "5" must match the stored "05", or row 1 would be reported
    // against its own 種目.
    grid.setText(1, 1, QStringLiteral("3"));
    grid.setText(1, 2, QStringLiteral("7"));
    grid.setText(1, 3, QStringLiteral("8"));
    EXPECT_FALSE(Func_name::Spd_KamokuDupChk(*master_, grid, QStringLiteral("5")));
    EXPECT_EQ(texts(messages_), QStringList{QStringLiteral("2行目の科目ｺｰﾄﾞと種目ｺｰﾄﾞ = 02 の科目ｺｰﾄﾞが重複しています。"
                                                           "入力し直してください。 / 重複ｴﾗｰ")});
    // With 7 replaced by 9, the only remaining match is 003 under 05 itself, so the check passes.
    grid.setText(1, 2, QStringLiteral("9"));
    EXPECT_TRUE(Func_name::Spd_KamokuDupChk(*master_, grid, QStringLiteral("05")));
    // A database error is shown and fails the check.
    master_->dropTable(QStringLiteral("科目名称"));
    EXPECT_FALSE(Func_name::Spd_KamokuDupChk(*master_, grid, QStringLiteral("05")));
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("Error"));
}

TEST_P(NameChecksTest, DeleteAndRenumberCascades)
{
    add(*master_, u"材料名称", "05", "003", "001", "a");
    add(*master_, u"材料名称", "05", "007", "001", "old");
    add(*master_, u"材料名称", "06", "003", "001", "other");
    add(*master_, u"摘要名称", "05", "007", "009", "spec");
    // 003 -> 007 under 05: materials move, the old 05/007 ones go; 摘要名称
    // has nothing under 05/003 and is not touched.
    EXPECT_TRUE(Func_name::ZaiKikaku_KamokuChg(*master_, {QStringLiteral(" 5"), QStringLiteral("3")}, QStringLiteral("007")));
    // The row "a" has taken the place of "old" under the same key 05/007/001, and 003 under 06
    // shows that the parent code limits the change.
    EXPECT_EQ(rows(*master_, u"材料名称"), (QStringList{QStringLiteral("05/007/001 a"), QStringLiteral("06/003/001 other")}));
    EXPECT_EQ(rows(*master_, u"摘要名称"), QStringList{QStringLiteral("05/007/009 spec")});
    // One call clears the pair 05/007 from both tables; the 06 row stays.
    EXPECT_TRUE(Func_name::ZaiKikaku_Delete(*master_, {QStringLiteral("05"), QStringLiteral("007")}));
    EXPECT_EQ(rows(*master_, u"材料名称"), QStringList{QStringLiteral("06/003/001 other")});
    EXPECT_TRUE(rows(*master_, u"摘要名称").isEmpty());
    EXPECT_TRUE(messages_->calls().empty());
}

TEST_P(NameChecksTest, CopyFromTheReferenceMasterAndRollbackByTheCaller)
{
    add(*reference_, u"材料名称", "02", "004", "001", "ref1");
    add(*reference_, u"材料名称", "02", "004", "002", "ref2");
    add(*reference_, u"摘要名称", "02", "004", "001", "spec");
    add(*master_, u"材料名称", "05", "010", "001", "replaced");
    add(*master_, u"材料名称", "05", "011", "001", "kept");
    // The copy runs on the master's connection and reaches the reference rows by database name, so
    // reference_ itself is not passed.
    const QString ref = reference_->settings().database;
    master_->beginTrans();
    // Arguments are the source pair, the new 科目 code, the 種目 to paste under, and the source
    // database: 02/004 becomes 05/010. The last part of the key, 001 and 002, is kept.
    EXPECT_TRUE(Func_name::ZaiKikaku_Copy(*master_, {QStringLiteral("02"), QStringLiteral("004")}, QStringLiteral("010"),
                                          QStringLiteral(" 5"), ref));
    master_->commitTrans();
    // "replaced" had the key 05/010/001 and is gone, while 05/011 next to it is untouched.
    EXPECT_EQ(rows(*master_, u"材料名称"), (QStringList{QStringLiteral("05/010/001 ref1"), QStringLiteral("05/010/002 ref2"),
                                                     QStringLiteral("05/011/001 kept")}));
    EXPECT_EQ(rows(*master_, u"摘要名称"), QStringList{QStringLiteral("05/010/001 spec")});

    // Within the master: 05/011 pasted as 012; then the caller's own write
    // fails and it rolls back: nothing of the cascade stays.
    const QStringList before = rows(*master_, u"材料名称");
    master_->beginTrans();
    EXPECT_TRUE(Func_name::ZaiKikaku_Copy(*master_, {QStringLiteral("05"), QStringLiteral("011")}, QStringLiteral("012"),
                                          QStringLiteral("05")));
    // Read on the same connection inside the open transaction, so the pasted row shows before
    // anything is committed.
    EXPECT_EQ(rows(*master_, u"材料名称").size(), before.size() + 1);
    master_->rollbackTrans();
    EXPECT_EQ(rows(*master_, u"材料名称"), before);

    // A renumbering whose cascade fails part-way is rolled back as a whole.
    master_->beginTrans();
    // The drop belongs to the transaction too, so the rollback brings the table back with its
    // rows. The failure inside the cascade comes back as false with a message, not as an
    // exception, which leaves the rollback to the caller.
    master_->dropTable(QStringLiteral("材料名称"));
    EXPECT_FALSE(Func_name::ZaiKikaku_KamokuChg(*master_, {QStringLiteral("05"), QStringLiteral("010")},
                                                QStringLiteral("020")));
    master_->rollbackTrans();
    EXPECT_EQ(rows(*master_, u"材料名称"), before);
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("Error"));
}

TEST_P(NameChecksTest, TwoCopiesAtOnceDoNotMeet)
{
    add(*master_, u"材料名称", "05", "001", "001", "one");
    add(*master_, u"材料名称", "05", "002", "001", "two");
    // A second connection to the same database. The first copy is committed before the second
    // begins, so the two run one after the other.
    auto second = connect(QStringLiteral("Q80_名称"));
    master_->beginTrans();
    EXPECT_TRUE(Func_name::ZaiKikaku_Copy(*master_, {QStringLiteral("05"), QStringLiteral("001")}, QStringLiteral("101"),
                                          QStringLiteral("05")));
    master_->commitTrans();
    second->beginTrans();
    EXPECT_TRUE(Func_name::ZaiKikaku_Copy(*second, {QStringLiteral("05"), QStringLiteral("002")}, QStringLiteral("102"),
                                          QStringLiteral("05")));
    second->commitTrans();
    EXPECT_EQ(rows(*master_, u"材料名称"),
              (QStringList{QStringLiteral("05/001/001 one"), QStringLiteral("05/002/001 two"),
                           QStringLiteral("05/101/001 one"), QStringLiteral("05/102/001 two")}));
    // No table called Work_Table may remain in the database after the copies.
    EXPECT_FALSE(master_->tableExists(QStringLiteral("Work_Table")));
}

TEV_DB_TEST_SUITE(NameChecksTest);

} // namespace name_checks_test
