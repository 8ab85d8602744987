// The room shape editor through the take-off screen's widgets: 部屋形状 opens
// it on a copy of the open room's shape, 登録実行 hands the shape, pillar rows
// and deduction kind back and the room save stores them; キャンセル and a close
// by the frame drop the copy; a shot room keeps its outline until a register
// that passed its checks is saved.
#include "room_project_fixture.h"

#include "platform/ui/drawingview.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_d9_heyashape.h"
#include "takeoff/ui/data_d9_pictures.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace takeoff_shape_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;
using takeoff::ui::Data_D9_HeyaShape;
namespace sh = takeoff::shape;
namespace mb = platform::mb;

namespace {

// Tests work from both ends: the widgets drive the editor and the take-off screen, while db_ seeds
// the tables beforehand and reads them back afterwards. Screens and editors are held in QPointer
// because they delete themselves on closing.
class TakeoffShapeTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        // A skip or fatal failure in the base set-up only returns from the base function, so
        // without this check the code below would go on to open a database on a half-built
        // fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
    }
    void TearDown() override
    {
        // The connection is released before the base tear-down, so none is still held while the
        // fixture is dismantled.
        db_.reset();
        RoomProject::TearDown();
    }
    // A stored interior room 5 × 4 with one line (and the outline `shot` when given).
    void room(long long key, long long shot = 0)
    {
        // One key fills キー１, キー２ and 連番, so every later query can find the room by that number.
        // Dimensions are stored as padded text in hundredths: '  500' shows in the editor as 5.00.
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                    "VALUES ('D1', ?, ?, ?, ' 1', '  ', ' 101', '会議室', '  500', '  400', '  240', ' 60', ' ', ?, 0, 0)"),
                     {Value(key), Value(key), Value(key), Value(shot)});
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, "
                                    "仕上名称, 増減式, ＳＥＱＮＯ, 単位) VALUES ('D9', ?, ?, 1, 1, '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', "
                                    "'S', 1, 'C')"),
                     {Value(key), Value(key)});
        // Shot code 0 means a room without an outline, so the room row stands alone and no shot
        // rows are written.
        if (shot == 0)
            return;
        // Area and perimeter are stored as given, not computed here, so they must agree with the
        // sides below: 5 × 4 = 20 and 2 × (5 + 4) = 18.
        db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ) VALUES (?, 20, 18, 200)"),
                     {Value(shot)});
        // Five points give four sides. The last repeats the first, so side i can run from point i
        // to point i + 1 and the ring closes. Coordinates are a thousand times the stored lengths:
        // 5000 against 5.
        const double pts[5][2] = {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}, {0, 0}};
        // Sides alternate 5 and 4 and are named aa, ab, ac, ad; i = 1 gives 枝番 2, symbol ab,
        // length 4, from (5000, 0) to (5000, 4000).
        for (int i = 0; i < 4; ++i)
            db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, "
                                        "終点X座標, 終点Y座標) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                         {Value(shot), Value(i + 1), Value(QStringLiteral("a") + QChar(u'a' + i)), Value(i % 2 ? 4.0 : 5.0),
                          Value(pts[i][0]), Value(pts[i][1]), Value(pts[i + 1][0]), Value(pts[i + 1][1])});
    }
    Data_D9* open(MDI_data_main& shell, long long key)
    {
        auto* screen = new Data_D9(shell.project(), &shell);
        screen->setWindowFlag(Qt::Window);
        // Closing the screen also destroys it, so callers keep the result in a QPointer and never
        // delete it themselves.
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setCategory(0);
        screen->setTakenRoom(key, false);
        screen->DataS4_After(1);
        screen->Display();
        return screen;
    }
    Value cell(const QString& sql) { return db_->scalar(sql); }
    double number(const QString& sql) { return cell(sql).toDouble(); }

    std::unique_ptr<Connection> db_;
};

} // namespace

TEST_P(TakeoffShapeTest, RegisteredShapeAndPillarsAreStoredByTheRoomSave)
{
    room(3);
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    d9->commandButton(1).click();  // 部屋形状
    QPointer<Data_D9_HeyaShape> ed = d9->heyaShapeEditor();
    ASSERT_FALSE(ed.isNull());
    EXPECT_EQ(ed->textBox(0).text(), QStringLiteral("5.00"));
    EXPECT_EQ(ed->drawn().sides, (std::vector<double>{5, 4, 5, 4}));

    ed->clickSelector(0);  // top-left: notch
    ed->dimBox(sh::LeftUp, 0).setText(QStringLiteral("1"));
    ed->dimBox(sh::LeftUp, 1).setText(QStringLiteral("1.5"));
    // The pillar covers 0.60 × 0.60 = 0.36, under the 0.5 limit of the option clicked below, which
    // is why its area then reads 0.00.
    ed->pillarModel().setText(sh::pillar::X, 1, QStringLiteral("0.60"));
    ed->pillarModel().setText(sh::pillar::Y, 1, QStringLiteral("0.60"));
    ed->deductionOption(1).click();  // 0.5㎡以下のとき欠除しない
    EXPECT_EQ(ed->pillarModel().text(sh::pillar::Area, 1), QStringLiteral("0.00"));
    ed->button(0).click();  // 登録実行
    // Deletion on close is only posted, and no event loop runs here. Without this delivery by
    // hand, ed would still be non-null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ed.isNull()) << boxes().toStdString();
    EXPECT_EQ(d9->heyaShapeEditor(), nullptr);
    EXPECT_EQ(d9->room().shape.cuts[sh::LeftUp].stat, 1);
    EXPECT_EQ(d9->room().kojoKbn, 1);
    // Deducting the pillar's 0.36 as well would give 18.14, so this value tells the two deduction
    // kinds apart.
    EXPECT_EQ(d9->areaBox(0).text().trimmed(), QStringLiteral("18.50"));  // 20 − 1 × 1.5, the pillar exempt

    // Earlier boxes are cleared so that a failing close reports only its own messages.
    messages_->clear();
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString shapeRow = QStringLiteral("SELECT %1 FROM O_部屋形状 WHERE 部屋形状キー１ = 3");
    // Lengths follow the outline round from the notch: 1 and 1.5 are its two sides, then 5 − 1 = 4
    // is left of the top, 4 and 5 are full sides, and 4 − 1.5 = 2.5 is left of the last. Six sides
    // leave G at 0.
    const std::pair<const char*, double> sides[] = {{"A", 1}, {"B", 1.5}, {"C", 4}, {"D", 4}, {"E", 5}, {"F", 2.5}, {"G", 0}};
    for (const auto& [col, len] : sides)
        EXPECT_DOUBLE_EQ(number(shapeRow.arg(QString::fromLatin1(col))), len) << col;
    EXPECT_EQ(cell(QStringLiteral("SELECT 左上形状 FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toInt(), 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT 控除区分 FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toInt(), 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT 記号 FROM O_柱型 WHERE 柱型キー１ = 3 AND 枝番 = 1")).toDisplayText(), QStringLiteral("ma"));
    // The typed 0.60 is stored in hundredths as 60, while the perimeter keeps the typed unit: 4 ×
    // 0.60 = 2.4.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT X方向 FROM O_柱型 WHERE 柱型キー１ = 3")), 60);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT 周長 FROM O_柱型 WHERE 柱型キー１ = 3")), 2.4);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT 面積 FROM O_柱型 WHERE 柱型キー１ = 3")), 0);
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffShapeTest, CancelAndFrameCloseDropTheCopy)
{
    room(3);
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    // Both passes use the same screen, so the second also starts from a room that the first must
    // have left unchanged.
    for (bool byFrame : {false, true}) {
        d9->Open_HeyaShape();
        QPointer<Data_D9_HeyaShape> ed = d9->heyaShapeEditor();
        ASSERT_FALSE(ed.isNull());
        ed->clickSelector(2);
        ed->dimBox(sh::RightUp, 0).setText(QStringLiteral("1"));
        ed->dimBox(sh::RightUp, 1).setText(QStringLiteral("1"));
        ed->deductionOption(2).click();
        // The check passes, so the notch is a valid shape, and its absence from the room
        // afterwards is due to the closing and not to a refusal.
        EXPECT_TRUE(ed->MakeShape(Data_D9_HeyaShape::ShapeDraw::Check));
        if (byFrame)
            ed->close();
        else
            ed->button(3).click();  // キャンセル
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ed.isNull());
        EXPECT_EQ(d9->room().shape.cuts[sh::RightUp].stat, 0);
        EXPECT_EQ(d9->room().kojoKbn, 0);
        // A 1 × 1 notch that leaked into the room would make this 19.
        EXPECT_DOUBLE_EQ(d9->shapePicture().shape().area, 20.0);
    }
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffShapeTest, ShotRoomKeepsItsOutlineUntilAValidRegisterIsSaved)
{
    room(3, 7);
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell, 3);
    // the outline is drawn in the interior view, its sides carrying symbol and length
    ASSERT_FALSE(d9->shotView(0).isHidden());
    const auto& scene = d9->shotView(0).scene();
    // findBySymbol gives 0 when there is no match, so this must hold before the entity is
    // dereferenced below.
    ASSERT_NE(scene.findBySymbol(QStringLiteral("ab")), 0);
    EXPECT_DOUBLE_EQ(scene.entity(scene.findBySymbol(QStringLiteral("ab")))->number(), 4.0);

    d9->commandButton(1).click();
    QPointer<Data_D9_HeyaShape> ed = d9->heyaShapeEditor();
    ASSERT_FALSE(ed.isNull());
    ed->clickSelector(0);  // a notch without dimensions: refused before any question
    messages_->clear();
    // Called directly rather than through the button, so that the refusal shows in the return
    // value.
    EXPECT_FALSE(ed->registerShape());
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("左上コーナーの形状と寸法が不整合です"));
    EXPECT_EQ(d9->room().shotCode, 7);

    ed->clickSelector(0);
    // With the earlier click this makes three, which brings the corner round to plain and leaves a
    // valid rectangle to register.
    ed->clickSelector(0);  // back to plain
    messages_->answer(mb::No);
    // Answering No leaves the editor open with its copy, so the same editor can be asked again
    // below.
    EXPECT_FALSE(ed->registerShape());
    EXPECT_EQ(d9->room().shotCode, 7);
    messages_->answer(mb::Yes);
    EXPECT_TRUE(ed->registerShape());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Registering clears the code in the open room only; the stored row still holds 7 until the
    // screen closes.
    EXPECT_EQ(d9->room().shotCode, 0);
    EXPECT_TRUE(d9->shotView(0).isHidden());
    // nothing is written before the room save
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM O_ショット座標 WHERE ショットコード = 7")).toInt(), 4);
    EXPECT_EQ(cell(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toInt(), 7);

    messages_->clear();
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cell(QStringLiteral("SELECT ショットコード FROM O_仕上拾Ｄ１ WHERE キー１ = 3")).toInt(), 0);
    // The save removes the outline from both tables, so no side rows are left behind without their
    // shot.
    for (const char* t : {"O_ショット", "O_ショット座標"})
        EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ショットコード = 7").arg(QString::fromUtf8(t))).toInt(), 0) << t;
    // For a plain rectangle A is the full width, 5, where the notched room above stored 1.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT A FROM O_部屋形状 WHERE 部屋形状キー１ = 3")), 5);
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(TakeoffShapeTest);

} // namespace takeoff_shape_test
