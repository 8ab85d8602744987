// The digitiser input window through its widgets on both backends: the
// rooms of the drawing folder listed and ticked, 全解除/全選択 and 実行's
// enabling, 実行 importing the ticked rooms after its question, the
// duplicate warning answered No importing nothing, a missing TYPE_COEXIST
// row opening an empty list.
#include "../cadlink_fixture.h"
#include "takeoff/ui/frm_digitaiza.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

namespace frm_digitaiza_test {

using takeoff::ui::Frm_Digitaiza;
namespace mb = platform::mb;

namespace {

class FrmDigitaizaTest : public cadtest::CadLinkTest {
protected:
    void SetUp() override
    {
        CadLinkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = tempPath() + QStringLiteral("/QZDRW/現場");
        exec(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', 0)"));
        exec(QStringLiteral("INSERT INTO O_概要２ (区分, 仕上区分コード, 仕上区分名称) VALUES ('A2', 1, '住宅')"));
        listLine(1, QStringLiteral("031"), QStringLiteral("0000000005"), 1, QStringLiteral("床"), QStringLiteral("1"), 1);
        writeSjis(folder_ + QStringLiteral("/TEVData1F.DAT"),
                  {QStringLiteral("H\t1\t1\t101\t事務室\t\t1\t3600\t2700\t2400\t60"), QStringLiteral("D\t31\t5\t\t\tA*B\t"),
                   QStringLiteral("H\t1\tGG\t1\t外周\t\t\t\t\t\t")});
        writeSjis(folder_ + QStringLiteral("/1F.FDR"), {});
    }
    QString folder_;
};

TEST_P(FrmDigitaizaTest, ExecuteImportsTheTickedRooms)
{
    Frm_Digitaiza w(*db_, folder_, QStringLiteral("田中"));
    QTableWidget* grid = w.roomGrid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_FALSE(w.destinationFrame()->isVisibleTo(&w));
    EXPECT_EQ(grid->item(0, 3)->text(), QStringLiteral("住宅"));
    EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("外部"));
    EXPECT_EQ(static_cast<QComboBox*>(grid->cellWidget(0, 1))->currentText(), QStringLiteral("拾いデータを全てクリアして取込"));
    w.noneButton()->click();
    EXPECT_FALSE(w.okButton()->isEnabled());
    w.allButton()->click();
    EXPECT_TRUE(w.okButton()->isEnabled());
    grid->item(1, 0)->setCheckState(Qt::Unchecked); // 外周 left out

    messages_->answer(mb::Yes);
    messages_->answer(mb::OK);
    w.okButton()->click();
    EXPECT_TRUE(w.imported());
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("指定した条件でデータを取込します。よろしいですか？"));
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("データ取込終了"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 1);
    EXPECT_EQ(textOf(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾Ｄ１")), QStringLiteral("事務室"));
    EXPECT_EQ(textOf(QStringLiteral("SELECT 増減式 FROM O_仕上拾Ｄ９")), QStringLiteral("A*B"));
}

TEST_P(FrmDigitaizaTest, DuplicateWarningAnsweredNoImportsNothing)
{
    writeSjis(folder_ + QStringLiteral("/TEVData2F.DAT"), {QStringLiteral("H\t1\t1\t101\t別室\t\t\t\t\t\t")});
    writeSjis(folder_ + QStringLiteral("/2F.FDR"), {});
    Frm_Digitaiza w(*db_, folder_, QStringLiteral("田中"));
    ASSERT_EQ(w.roomGrid()->rowCount(), 3);
    messages_->answer(mb::Yes);
    messages_->answer(mb::No);
    w.okButton()->click();
    EXPECT_FALSE(w.imported());
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].text,
              QStringLiteral("取込データに区分,階,部屋Noが重複するデータが存在します。\r\n計算時にエラーになりますが実行しますか？"));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾Ｄ１")), 0);
}

TEST_P(FrmDigitaizaTest, MissingTypeSettingOpensEmpty)
{
    exec(QStringLiteral("DELETE FROM オプションＶ５"));
    Frm_Digitaiza w(*db_, folder_, QStringLiteral("田中"));
    EXPECT_EQ(w.roomGrid()->rowCount(), 0);
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("オプションＶ５テーブルの階別・ﾀｲﾌﾟ共存の可否の設定情報が登録されていません。"));
    EXPECT_FALSE(w.okButton()->isEnabled());
}

} // namespace

TEV_DB_TEST_SUITE(FrmDigitaizaTest);

} // namespace frm_digitaiza_test
