// The finish-list file screen in maintenance: it reads the learning master
// when it opens (a material name typed gets the learnt cost item, a line
// with a cost item of its own keeps it, with the switch off nothing is
// filled), and a unit picked from its list keeps its code.
#include "finishlist/ui/data_sl.h"

#include "app/schema/databases.h"
#include "app/schema/procedures.h"
#include "common/settings_files.h"
#include "finishlist/columns.h"
#include "finishlist/library.h"
#include "platform/test_data_root.h"
#include "platform/ui/gridview.h"
#include "support/dbtest.h"
#include "support/grid_pick.h"
#include "support/schema_check.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace data_sl_learning_test {

using platform::Value;
using platform::db::Connection;
namespace col = finishlist::col;

namespace {

class LibraryLearningTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The finish-list file and the learning master with their rows, built
        // once and copied for each test.
        if (!setUpMadeOnce(QStringLiteral("library-learning"), [this] {
                lib_ = newDatabase(QStringLiteral("Q80_仕上学習L"));
                schema::buildDatabase(*lib_, schema::databaseLike(schema::kFinishListFileTemplate, QStringLiteral("Q80_仕上学習L")),
                                      schema::systemDatabase(schema::kFinishListFileTemplate)->kind);
                for (int eda : {1, 2})
                    lib_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                                 "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 振替科目) "
                                                 "VALUES ('B1', ?, 0, ?, '001', '0000000005', ?, ?, 'OLD', ?)"),
                                  {Value(eda), Value(eda), Value(eda == 1 ? QStringLiteral("001") : QStringLiteral("   ")),
                                   Value(eda == 1 ? QStringLiteral("0000000005") : QString(10, u' ')),
                                   eda == 1 ? Value(QStringLiteral("123")) : Value()});
                basic_ = newDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
                testsupport::createTables(*basic_, schema::systemDatabase(QString::fromUtf16(schema::kBasicInfoDatabase))->def.tables,
                                          {u"学習マスター"});
                basic_->execute(QStringLiteral("INSERT INTO 学習マスター (仕上名称, 振替科目) VALUES ('LEARNT', '045')"));
                lib_.reset();
                basic_.reset();
            }))
            return;
        schema::registerProcedures();
        lib_ = connect(QStringLiteral("Q80_仕上学習L"));
        basic_ = connect(QString::fromUtf16(schema::kBasicInfoDatabase));
    }

    // The maintenance screen on part 001 with the learning switch as given;
    // "LEARNT" typed as the material name of lines 1 and 2.
    void typeLearntName(bool on, QString& kamoku1, QString& kamoku2)
    {
        MdlAPI_INIFile::PutIniValue(QStringLiteral("学習マスター登録"), QStringLiteral("FLG"), on ? "1" : "0");
        finishlist::Library lib(QStringLiteral("Q80_仕上学習L"), *lib_, nullptr, nullptr);
        Data_SL screen(lib, Data_SL::Role::Maintenance, nullptr);
        screen.setBasicInfo(basic_.get());
        screen.Load();
        ASSERT_TRUE(screen.choosePart(1));
        for (int r : {1, 2}) {
            screen.grid().setText(col::MatName, r, QStringLiteral("LEARNT"));
            emit screen.view()->cellChanged(col::MatName, r);
        }
        kamoku1 = screen.grid().text(col::Kamoku, 1);
        kamoku2 = screen.grid().text(col::Kamoku, 2);
    }

    TestDataRoot root_;
    testsupport::ScriptedMessagesScope msgs_;
    std::unique_ptr<Connection> lib_, basic_;
};

} // namespace

TEST_P(LibraryLearningTest, TypedNameTakesTheLearntCostItem)
{
    QString k1, k2;
    typeLearntName(true, k1, k2);
    EXPECT_EQ(k1, "123"); // its own cost item stays
    EXPECT_EQ(k2, "45");
    typeLearntName(false, k1, k2);
    EXPECT_EQ(k2, "");
}

// In maintenance a unit picked with the mouse from the unit column's list
// keeps its code: the close of the list leaves it to the cell's commit.
TEST_P(LibraryLearningTest, UnitPickedFromTheListKeepsItsCode)
{
    finishlist::Library lib(QStringLiteral("Q80_仕上学習L"), *lib_, nullptr, nullptr);
    Data_SL screen(lib, Data_SL::Role::Maintenance, nullptr);
    screen.Load();
    screen.resize(900, 500);
    screen.show();
    QApplication::setActiveWindow(&screen);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    ASSERT_TRUE(screen.choosePart(1));
    screen.engine().B1L_ComboListSet(QString(26, u' ') + u'\t', QStringLiteral(" \tm2\tm\t"));
    ASSERT_TRUE(testsupport::PickFromDropDown(*screen.view(), col::TaniName, 1, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.grid().text(col::Tani, 1) == u"1"; }, 2000))
        << screen.grid().text(col::Tani, 1).toStdString();
    EXPECT_EQ(screen.grid().text(col::TaniName, 1).trimmed(), QStringLiteral("m"));
    EXPECT_EQ(screen.grid().text(col::Changed, 1), "1");
}

TEV_DB_TEST_SUITE(LibraryLearningTest);

} // namespace data_sl_learning_test
