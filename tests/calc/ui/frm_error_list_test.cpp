// The error list over a project's proof errors: the level filters, the
// areas' first rows and open counts, the ticks saved at once, the header
// sort and the double click handed to the program's jumps.
#include "app/schema/summary_tables.h"
#include "calc/proof/error_list.h"
#include "calc/ui/frm_error_list.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace frm_error_list_test {

namespace el = proof::errorlist;
using platform::Value;

namespace {

class Jumps : public el::ErrorJumps {
public:
    QStringList asked;
    bool answer = true;
    bool jump(const QString& kubun, const QString& seq) override
    {
        asked << kubun + QLatin1Char('/') + seq;
        return answer;
    }
};

class ErrorListTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = newDatabase(QStringLiteral("Q80_誤"));
        db_->createTable(*testsupport::find(schema::summaryWorkTables(), QStringLiteral("ﾌﾟﾙｰﾌｴﾗｰ")));
        // Rows in no particular order: the list orders them by 区分, ﾍﾟｱSEQ,
        // SEQNO, カラム位置.
        add(30, "E9001", "E", "D9", "仕上拾い", nullptr);
        add(12, "A5001", "W", "A5", "概要２", "1");
        add(10, "A2001", "E", "A2", "概要科目", nullptr);
        add(11, "A2002", "C", "A2", "概要科目", "0");
        add(5, "A1001", "Z", "A1", "共通概要", " ");
        add(31, "E9002", "E", "D9", "仕上拾い", nullptr);
        add(40, "X0001", "E", "ZZ", "どこか", nullptr);
    }
    void add(int seq, const char* no, const char* level, const char* kubun, const char* name, const char* check)
    {
        db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ, "
                                    "チェック) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                     {Value(seq), Value(no), Value(level), Value(kubun), Value(name), Value(QStringLiteral("項目")),
                      Value(QStringLiteral("対処")), check ? Value(check) : Value::null()});
    }
    QString stored(int seq)
    {
        const Value v = db_->scalar(QStringLiteral("SELECT チェック FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE SEQNO = ?"), {Value(seq)});
        return v.isNull() ? QStringLiteral("<null>") : v.toText();
    }

    std::unique_ptr<platform::db::Connection> db_;
    testsupport::ScriptedMessagesScope messages_;
};

TEST_P(ErrorListTest, FillFiltersCountsAndFirstRows)
{
    const el::ErrorList all = el::Fill(*db_, 0);
    QStringList order;
    for (const el::ErrorRow& r : all.rows)
        order << r.seqNo;
    EXPECT_EQ(order, (QStringList{"5", "10", "11", "12", "30", "31", "40"}));
    // 共通概要 row 1, 概要科目 rows 2-3, 概要２ row 4 (after 概要部分 and
    // 概要ﾀｲﾌﾟ, both empty), 仕上拾い rows 5-6; the unknown area nowhere.
    EXPECT_EQ(all.topRow[0], 1);
    EXPECT_EQ(all.topRow[2], 2);
    EXPECT_EQ(all.topRow[1], 4);
    EXPECT_EQ(all.topRow[8], 5);
    EXPECT_EQ(all.openCount[2], 2); // Null and "0" are open
    EXPECT_EQ(all.openCount[0], 1); // a blank is open
    EXPECT_EQ(all.openCount[1], 0);
    EXPECT_EQ(all.openCount[8], 2);

    const struct {
        int filter;
        QStringList seqs;
    } cases[] = {{1, {"10", "30", "31", "40"}}, {2, {"11"}}, {3, {"5"}}};
    for (const auto& c : cases) {
        QStringList got;
        for (const el::ErrorRow& r : el::Fill(*db_, c.filter).rows)
            got << r.seqNo;
        EXPECT_EQ(got, c.seqs) << c.filter;
    }
    EXPECT_EQ(el::countText(0), QString());
    EXPECT_EQ(el::countText(12), QStringLiteral("  12"));
}

TEST_P(ErrorListTest, TicksSortAndJumpsThroughTheWindow)
{
    Jumps jumps;
    QPointer<Frm_ErrorList> w = new Frm_ErrorList(*db_, &jumps);
    platform::GridModel& g = w->grid();
    ASSERT_EQ(g.maxRows(), 7);
    EXPECT_EQ(w->lblErrCnt[8]->text(), QStringLiteral("   2"));
    EXPECT_EQ(w->lblErrCnt[1]->text(), QString());

    // Ticking the first 仕上拾い row saves "1" at once and counts down;
    // unticking it saves "0" and counts up again.
    g.setActiveCell(1, 5);
    emit w->SS->buttonClicked(1, 5, true);
    EXPECT_EQ(stored(30), QStringLiteral("1"));
    EXPECT_EQ(w->lblErrCnt[8]->text(), QStringLiteral("   1"));
    emit w->SS->buttonClicked(1, 5, false);
    EXPECT_EQ(stored(30), QStringLiteral("0"));
    EXPECT_EQ(w->lblErrCnt[8]->text(), QStringLiteral("   2"));

    // A level filter refills; the button scrolls to its area.
    w->Option1[1]->click();
    EXPECT_EQ(g.lastDataRow(), 4);
    w->Option1[0]->click();
    w->optKbn_Click(8);
    EXPECT_EQ(g.activeRow(), 5);

    // A header click on ﾚﾍﾞﾙ orders by level, then by area.
    emit w->SS->cellClicked(4, 0);
    QStringList levels;
    for (int r = 1; r <= g.lastDataRow(); ++r)
        levels << g.text(4, r);
    EXPECT_EQ(levels, (QStringList{"C", "E", "E", "E", "E", "W", "Z"}));

    // A double click hands area and SEQ on; nothing found gives the message.
    const int row = [&] {
        for (int r = 1; r <= g.lastDataRow(); ++r)
            if (g.text(3, r) == QLatin1String("31"))
                return r;
        return 0;
    }();
    w->SS_DblClick(row);
    EXPECT_EQ(jumps.asked, QStringList{"仕上拾い/31"});
    EXPECT_TRUE(messages_->calls().empty());
    jumps.answer = false;
    w->SS_DblClick(row);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("移動先の SEQNOが見つかりません。"));
    EXPECT_TRUE(w->isEnabled());
    w->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

// The same finding written twice, and once more under another pair: each
// grid row keeps its own tick, in the table and in the next list.
TEST_P(ErrorListTest, EqualFindingsAreTickedApart)
{
    db_->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    for (int pair : {0, 0, 4})
        db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                    "VALUES (7, 'B10280', 'E', 'C0', '仕上表', '変換係数', '対処', ?)"),
                     {Value(pair)});
    const auto ticks = [&](int pair) {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ WHERE ﾍﾟｱSEQ = ? AND チェック = '1'"), {Value(pair)})
            .toInt();
    };
    Jumps jumps;
    QPointer<Frm_ErrorList> w = new Frm_ErrorList(*db_, &jumps);
    platform::GridModel& g = w->grid();
    ASSERT_EQ(g.lastDataRow(), 3);
    EXPECT_EQ(w->lblErrCnt[6]->text(), QStringLiteral("   3"));
    // The row of pair 4 (listed last) alone.
    emit w->SS->buttonClicked(1, 3, true);
    EXPECT_EQ(ticks(4), 1);
    EXPECT_EQ(ticks(0), 0);
    // The second of the two alike rows: one of them is ticked, not both.
    emit w->SS->buttonClicked(1, 2, true);
    EXPECT_EQ(ticks(0), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ﾌﾟﾙｰﾌｴﾗｰ")).toInt(), 3);
    EXPECT_EQ(w->lblErrCnt[6]->text(), QStringLiteral("   1"));
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A new list shows one of the alike rows ticked and counts one open row;
    // after a sort the tick still goes to the row clicked.
    w = new Frm_ErrorList(*db_, &jumps);
    platform::GridModel& g2 = w->grid();
    QStringList shown;
    for (int r = 1; r <= g2.lastDataRow(); ++r)
        shown << g2.text(1, r);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"0", "1", "1"}));
    EXPECT_EQ(w->lblErrCnt[6]->text(), QStringLiteral("   1"));
    emit w->SS->cellClicked(1, 0);
    int open = 0;
    for (int r = 1; r <= g2.lastDataRow(); ++r)
        if (g2.text(1, r) == QLatin1String("0"))
            open = r;
    ASSERT_GT(open, 0);
    emit w->SS->buttonClicked(1, open, true);
    EXPECT_EQ(ticks(0), 2);
    EXPECT_EQ(ticks(4), 1);
    emit w->SS->buttonClicked(1, open, false);
    EXPECT_EQ(ticks(0), 1);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ErrorListRefusal, ByTheEditThatHoldsTheProject)
{
    const struct {
        const char* code;
        const char* area;
        const char* refusal;
    } cases[] = {
        {"", "仕上部屋", ""},
        {"27", "仕上表", "部位別集計編集中は移動できません。"},
        {"28", "共通概要", "科目別集計編集中は移動できません。"},
        {"58", "仕上部屋", "仕上表編集中は他の画面へ移動できません。"},
        {"58", "仕上表", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(el::JumpRefusal(app::lockKindOf(QString::fromUtf8(c.code)), QString::fromUtf8(c.area)), QString::fromUtf8(c.refusal))
            << c.code << c.area;
}

TEV_DB_TEST_SUITE(ErrorListTest);

} // namespace

} // namespace frm_error_list_test
