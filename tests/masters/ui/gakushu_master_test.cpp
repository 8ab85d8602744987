// The learning master window through its widgets on both backends: nothing
// listed before a choice, a failed check putting the previous choice back,
// a code typed as "12" stored as "012", the "G1" rows given back, and a
// save failing at a row keeping the stored rows, the grid, its changed
// mark and the window.
#include "masters/ui/gakushu_master.h"

#include "app/schema/master_tables.h"
#include "app/schema/system_tables.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/scripted_messages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace gakushu_master_test {

namespace {

class GakushuMasterTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The lock and learning tables with their rows, made once and copied for
        // each test.
        if (!setUpMadeOnce(QStringLiteral("gakushu-master"), [this] {
                c_ = newDatabase(QStringLiteral("Q80_ＱＺ基本情報"));
                c_->createTable(schema::lockTable());
                for (const auto& t : schema::basicInfoMasterTables())
                    if (t.name == QStringLiteral("学習マスター"))
                        c_->createTable(t);
                for (auto [name, code] : {std::pair{"床", "012"}, {"床2", "012"}, {"壁", "005"}})
                    c_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES (?, ?)"),
                                {QString::fromUtf8(name), QString::fromLatin1(code)});
                c_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('田中', 'Q80_学習ﾏｽﾀｰ', 'G1')"));
                c_.reset();
            }))
            return;
        c_ = connect(QStringLiteral("Q80_ＱＺ基本情報"));
        s_.cnSystem = c_.get();
        s_.loginName = QStringLiteral("田中");
    }
    QString stored(const char* name)
    {
        return c_->scalar(QStringLiteral("SELECT 振替科目 FROM 学習マスター WHERE 仕上名称 = ?"), {QString::fromUtf8(name)})
            .toDisplayText();
    }
    testsupport::ScriptedMessagesScope messages_;
    std::unique_ptr<platform::db::Connection> c_;
    app::AppState s_;
};

} // namespace

TEST_P(GakushuMasterTest, ChoosingCheckingSavingAndClosing)
{
    Gakushu_master w(s_, *c_);
    w.show();
    ASSERT_EQ(w.cmb_HurikaeKamoku->count(), 3); // 全件, 5, 12
    EXPECT_EQ(w.cmb_HurikaeKamoku->itemText(2), QStringLiteral("12"));
    EXPECT_TRUE(w.grid().text(1, 1).isEmpty()); // nothing listed yet
    EXPECT_FALSE(w.com_Serch->isEnabled());

    w.cmb_HurikaeKamoku->setCurrentIndex(2);
    emit w.cmb_HurikaeKamoku->activated(2);
    EXPECT_EQ(w.grid().text(1, 1), QStringLiteral("床"));
    EXPECT_EQ(w.grid().text(2, 1), QStringLiteral("12"));
    EXPECT_EQ(w.grid().maxRows(), 32);
    EXPECT_TRUE(w.com_Serch->isEnabled());

    // 壁 is stored under 5: leaving the list is refused, the choice put back.
    w.grid().setText(1, 2, QStringLiteral("壁"));
    emit w.SS_GakushuMst->cellChanged(1, 2);
    w.cmb_HurikaeKamoku->setCurrentIndex(0);
    emit w.cmb_HurikaeKamoku->activated(0);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("2行目の材料名称は\r振替科目｢5｣で登録されています。"));
    EXPECT_EQ(w.cmb_HurikaeKamoku->currentIndex(), 2);
    EXPECT_EQ(stored("床2"), QStringLiteral("012"));

    // A new name with the code typed as 13: saved as "013" when the search runs.
    w.grid().setText(1, 2, QStringLiteral("床3"));
    w.grid().setText(2, 2, QStringLiteral("13"));
    emit w.SS_GakushuMst->cellChanged(2, 2);
    w.txt_SerchStr->setText(QStringLiteral("床"));
    QTest::mouseClick(w.com_Serch, Qt::LeftButton);
    EXPECT_EQ(stored("床3"), QStringLiteral("013"));
    EXPECT_EQ(stored("床2"), QString());
    EXPECT_EQ(w.LblSerchText->text(), QStringLiteral("検索文字列： 床"));
    EXPECT_FALSE(w.changed());

    QTest::mouseClick(w.com_close, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEST_P(GakushuMasterTest, ASaveFailingAtARowKeepsTheStoredRowsTheGridAndTheWindow)
{
    Gakushu_master w(s_, *c_);
    w.show();
    w.cmb_HurikaeKamoku->setCurrentIndex(2);
    emit w.cmb_HurikaeKamoku->activated(2);
    ASSERT_EQ(w.grid().text(1, 2), QStringLiteral("床2"));
    w.grid().setText(1, 2, QStringLiteral("床二"));
    for (int r = 3; r <= 6; ++r) {
        w.grid().setText(1, r, QStringLiteral("名%1").arg(r));
        w.grid().setText(2, r, r == 5 ? QStringLiteral("1234") : QStringLiteral("12")); // row 5 cannot be stored
    }
    emit w.SS_GakushuMst->cellChanged(2, 6);

    QTest::mouseClick(w.com_close, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages_->calls().size(), 1u);
    EXPECT_TRUE(w.changed());
    EXPECT_EQ(w.grid().text(1, 2), QStringLiteral("床二"));
    EXPECT_EQ(w.grid().text(2, 5), QStringLiteral("1234"));
    EXPECT_EQ(stored("床2"), QStringLiteral("012"));
    EXPECT_EQ(stored("床二"), QString());
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT COUNT(*) FROM 学習マスター")).toInt(), 3);
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 1); // still held

    // Mended, the next close stores the grid and gives the row back.
    w.grid().setText(2, 5, QStringLiteral("12"));
    QTest::mouseClick(w.com_close, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("床二"), QStringLiteral("012"));
    EXPECT_EQ(stored("名5"), QStringLiteral("012"));
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT COUNT(*) FROM 学習マスター")).toInt(), 7);
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御")).toInt(), 0);
}

TEV_DB_TEST_SUITE(GakushuMasterTest);

} // namespace gakushu_master_test
