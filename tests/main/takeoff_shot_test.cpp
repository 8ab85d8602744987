// The shot outline of a room through the take-off screen's widgets: the
// dimension boxes A to D locked while the room has an outline, ｽﾞｰﾑ opening
// the enlarged viewer, ｾｯﾄ saving the room and opening the shot settings,
// whose 新規一括ｾｯﾄ and 個別ｾｯﾄ write take-off lines and whose 辺長変更
// corrects side lengths in one transaction, whose 仕上表参照 opens the finish
// picker, and whose grid walks with Enter, copies, pastes and clears through
// its edit menu and keeps its column widths.
#include "room_project_fixture.h"

#include "finishlist/columns.h"
#include "finishlist/library_paste.h"
#include "finishlist/ui/data_b1shot.h"
#include "main/takeoff_screens.h"
#include "platform/ui/drawingview.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/lines.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_d9_roomshapezoom.h"
#include "takeoff/ui/data_d9_shotlength.h"
#include "takeoff/ui/data_d9_shotsub.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace takeoff_shot_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;
using takeoff::ui::Data_D9_ShotChangeSideLength;
using takeoff::ui::Data_D9_ShotSub;
namespace mb = platform::mb;
namespace ss = finishlist::layout::ss;

namespace {

class TakeoffShotTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        db_->execute(QStringLiteral("DELETE FROM 部位ｺｰﾄﾞ設定"));
        db_->execute(QStringLiteral("INSERT INTO 部位ｺｰﾄﾞ設定 (内外ﾌﾗｸﾞ, 床部位ｺｰﾄﾞ, 巾木部位ｺｰﾄﾞ, 壁部位ｺｰﾄﾞ, 天井部位ｺｰﾄﾞ, 廻縁部位ｺｰﾄﾞ) "
                                    "VALUES (0, '001', '002', '003', '004', '005')"));
    }
    void TearDown() override
    {
        db_.reset();
        RoomProject::TearDown();
    }
    // Stored interior room 3 (5 × 4, ceiling 2.40, skirting 60) with outline
    // 7 of sides aa 5, ab 4, ac 5, ad 4 and a standard wall line 003/W1.
    void shotRoom()
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ, 床面積, 周長) "
                                    "VALUES ('D1', 3, 3, 3, ' 1', '  ', ' 101', '会議室', '  500', '  400', '  240', ' 60', ' ', 7, 0, 0, "
                                    "20, 18)"));
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) "
                                    "VALUES ('D9', 3, 3, 1, 1, '003', 'W1', '003', 'W1', 'ｸﾛｽ', 'M', 1, 'C')"));
        db_->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (7, 20, 18, 200, 0)"));
        const double pts[5][2] = {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}, {0, 0}};
        for (int i = 0; i < 4; ++i)
            db_->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, "
                                        "終点X座標, 終点Y座標, 変更フラグ) VALUES (7, ?, ?, ?, 0, ?, ?, ?, ?, 0)"),
                         {Value(i + 1), Value(QStringLiteral("a") + QChar(u'a' + i)), Value(i % 2 ? 4.0 : 5.0), Value(pts[i][0]),
                          Value(pts[i][1]), Value(pts[i + 1][0]), Value(pts[i + 1][1])});
    }
    Data_D9* open(MDI_data_main& shell)
    {
        auto* screen = new Data_D9(shell.project(), &shell);
        screen->setWindowFlag(Qt::Window);
        screen->setAttribute(Qt::WA_DeleteOnClose);
        screen->setCategory(0);
        screen->setTakenRoom(3, false);
        screen->DataS4_After(1);
        screen->Display();
        return screen;
    }
    // The shell, the take-off on the outline room and its shot settings
    // (false, with the reason recorded, when one of them did not open).
    bool openSettings(QPointer<MDI_data_main>& shell, QPointer<Data_D9>& d9, QPointer<Data_D9_ShotSub>& sub)
    {
        shell = openShell();
        if (shell.isNull())
            return false;
        d9 = open(*shell);
        sub = settings(*d9);
        return !sub.isNull();
    }
    // ｾｯﾄ: the room saved, the shot settings opened.
    Data_D9_ShotSub* settings(Data_D9& d9)
    {
        d9.commandButton(19).click();
        return d9.shotSubScreen();
    }
    QStringList lines(Data_D9& d9)
    {
        QStringList out;
        const platform::GridModel& g = d9.room().ss;
        for (int r = 1; r <= g.lastDataRow(); ++r)
            if (!g.text(ss::SiageCode, r).trimmed().isEmpty())
                out << g.text(ss::BuiCode, r).trimmed() + QLatin1Char('/') + g.text(ss::SiageCode, r).trimmed() + QLatin1Char('=') +
                           g.text(ss::Zogensiki, r) + QLatin1Char('|') + g.text(ss::MinusSiage, r).trimmed();
        return out;
    }
    Value cell(const QString& sql) { return db_->scalar(sql); }
    // Finish list: part 004 finish 5 with a further line below it (枝番 2,
    // shown without codes), part 003 finish 7.
    void finishList()
    {
        int key = 0;
        for (const auto& [part, finish, eda, name] : std::vector<std::tuple<QString, QString, int, QString>>{
                 {"004", "0000000005", 1, "天井ﾎﾞｰﾄﾞ"}, {"004", "0000000005", 2, "下地"}, {"003", "0000000007", 1, "ｸﾛｽ"}})
            db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                        "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 振替科目, 罫線指示) "
                                        "VALUES ('B1', ?, 0, ?, ?, ?, ?, ?, ?, '1', '010', 1)"),
                         {Value(++key), Value(eda), Value(part), Value(finish), Value(eda == 1 ? part : QStringLiteral("   ")),
                          Value(eda == 1 ? finish : QStringLiteral("          ")), Value(name)});
    }
    // Chooses the part in the picker's Combo1 as the user does.
    static bool choose(Data_B1Shot& picker, const QString& part)
    {
        for (int i = 1; i < picker.Combo1->count(); ++i) {
            picker.Combo1->setCurrentIndex(i);
            picker.choosePart(i);
            if (picker.engine().listBuiCode() == part)
                return true;
        }
        return false;
    }
    static QAction* action(QMenu& menu, const char* name)
    {
        for (QAction* a : menu.actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return nullptr;
    }

    std::unique_ptr<Connection> db_;
};

} // namespace

TEST_P(TakeoffShotTest, OutlineRoomLocksTheDimensionsAndZoomsAndHighlightsItsSides)
{
    shotRoom();
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d9->dimensionBox(i).isEnabled()) << i;
    EXPECT_TRUE(d9->dimensionBox(4).isEnabled());
    EXPECT_FALSE(d9->commandButton(18).isHidden());
    EXPECT_FALSE(d9->commandButton(19).isHidden());
    EXPECT_TRUE(d9->commandButton(20).isHidden());

    d9->commandButton(18).click();  // ｽﾞｰﾑ
    ASSERT_NE(d9->shotZoomWindow(), nullptr);
    const auto& zoomed = d9->shotZoomWindow()->view().scene();
    ASSERT_NE(zoomed.findBySymbol(QStringLiteral("ac")), 0);

    QPointer<Data_D9_ShotSub> sub = settings(*d9);
    ASSERT_FALSE(sub.isNull()) << boxes().toStdString();
    sub->highlightRow(3);
    const platform::drawing::Scene& small = d9->shotView(0).scene();
    for (const platform::drawing::Scene* scene : {&zoomed, &small}) {
        EXPECT_TRUE(scene->entity(scene->findBySymbol(QStringLiteral("ac")))->highlighted);
        EXPECT_FALSE(scene->entity(scene->findBySymbol(QStringLiteral("aa")))->highlighted);
    }
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_FALSE(zoomed.entity(zoomed.findBySymbol(QStringLiteral("ac")))->highlighted);
    messages_->clear();
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffShotTest, BulkAndIndividualSetWriteTakeoffLinesKeptByTheRoomSave)
{
    shotRoom();
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell);
    QPointer<Data_D9_ShotSub> sub = settings(*d9);
    ASSERT_FALSE(sub.isNull()) << boxes().toStdString();
    // the sides with their lengths, every side on the standard wall
    EXPECT_EQ(sub->grid().maxRows(), 4);
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::Kigo, 2), QStringLiteral("ab"));
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::Length, 2), QStringLiteral("4.00"));
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::SiageCode, 4), QStringLiteral("W1"));
    EXPECT_EQ(sub->ceilingLabel().text(), QStringLiteral("2.40"));
    EXPECT_EQ(sub->perimeterLabel().text(), QStringLiteral("18.00"));
    // 仕上一覧表を使用する is for the bulk set only.
    ASSERT_TRUE(sub->overviewCheck().isEnabled());
    sub->overviewCheck().setChecked(true);
    messages_->clear();
    sub->button(QStringLiteral("cmd_Kobetsu")).click();
    EXPECT_EQ(boxes(), QStringLiteral("仕上一覧表は個別セットでは使用できません。"));
    sub->overviewCheck().setChecked(false);

    // 個別ｾｯﾄ: side ac takes another finish and a window
    sub->grid().setText(Data_D9_ShotSub::SiageCode, 3, QStringLiteral("W2"));
    sub->grid().setText(Data_D9_ShotSub::Tategu1, 3, QStringLiteral("AW1"));
    d9->room().ss.setActiveCell(ss::SiageCode, 1);
    messages_->clear();
    sub->button(QStringLiteral("cmd_Kobetsu")).click();
    EXPECT_EQ(lines(*d9), QStringList({"3/W1=M|", "3/W2=ac*(E-F)-AW1|W1"})) << boxes().toStdString();

    // 新規一括ｾｯﾄ on the data: asked first; floor boxes give an S line
    sub->box(0, false).setText(QStringLiteral("1"));
    sub->box(0, true).setText(QStringLiteral("F1"));
    messages_->clear();
    messages_->answer(mb::Yes);
    sub->button(QStringLiteral("cmd_Ikkatsu")).click();
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("仕上拾いにデータが存在します。\r\n最終行に挿入されますがよろしいですか？"));
    EXPECT_EQ(lines(*d9).mid(2), QStringList({"1/F1=S|", "3/W1=(aa+ab+ad)*(E-F)|", "3/W2=ac*(E-F)-AW1|"}));

    // a reserved finish stops the set with its row
    sub->grid().setText(Data_D9_ShotSub::SiageCode, 3, QStringLiteral("ZZZZZZZZZZ"));
    messages_->clear();
    sub->button(QStringLiteral("cmd_Ikkatsu")).click();
    ASSERT_EQ(messages_->calls().size(), 1u);
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("3行目仕上ｺｰﾄﾞにZZZZZZZZZZは使用できません。"));
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("ショット設定　入力エラー"));
    EXPECT_EQ(lines(*d9).size(), 5);

    sub->close();
    messages_->clear();
    messages_->answer(mb::Yes); // the new lines carry no unit yet: stored as they are
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM O_仕上拾Ｄ９ WHERE キー１ = 3 AND 増減式 = 'ac*(E-F)-AW1'")).toInt(), 2);
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffShotTest, SideLengthChangeSavesTheMarkedSidesAndThePerimeter)
{
    shotRoom();
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<Data_D9> d9 = open(*shell);
    QPointer<Data_D9_ShotSub> sub = settings(*d9);
    ASSERT_FALSE(sub.isNull()) << boxes().toStdString();
    const QString length = QStringLiteral("SELECT 長さ FROM O_ショット座標 WHERE ショットコード = 7 AND 記号 = 'ab'");

    // ｷｬﾝｾﾙ after a change, answered Yes: nothing written
    sub->button(QStringLiteral("d9nCmdChangeSideLength")).click();
    QPointer<Data_D9_ShotChangeSideLength> w = sub->sideLengthWindow();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->lengths().text(2, 2), QStringLiteral("4.00"));
    w->typeInto(2, QStringLiteral("4.5"));
    messages_->clear();
    messages_->answer(mb::Yes);
    w->button(QStringLiteral("d9nCmdCancel")).click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_DOUBLE_EQ(cell(length).toDouble(), 4.0);

    // an emptied length keeps the window open with its message
    sub->button(QStringLiteral("d9nCmdChangeSideLength")).click();
    w = sub->sideLengthWindow();
    ASSERT_FALSE(w.isNull());
    w->typeInto(2, QStringLiteral("4.5"));
    w->leaveTyped();
    EXPECT_EQ(w->lengths().text(2, 2), QStringLiteral("4.50"));
    w->lengths().setText(2, 3, QString());
    messages_->clear();
    messages_->answer(mb::Yes);
    w->button(QStringLiteral("d9nCmdClose")).click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(messages_->calls().size(), 2u);
    EXPECT_EQ(messages_->calls()[1].text, QStringLiteral("3行目の辺長さが入力されていません。"));

    // closed with the frame after the change: saved without a question
    w->lengths().setText(2, 3, QStringLiteral("5.00"));
    messages_->clear();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    EXPECT_DOUBLE_EQ(cell(length).toDouble(), 4.5);
    EXPECT_EQ(cell(QStringLiteral("SELECT 変更フラグ FROM O_ショット座標 WHERE ショットコード = 7 AND 記号 = 'ab'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(cell(QStringLiteral("SELECT 周長 FROM O_ショット WHERE ショットコード = 7")).toDouble(), 18.5);
    EXPECT_EQ(cell(QStringLiteral("SELECT 変更フラグ FROM O_ショット座標 WHERE ショットコード = 7 AND 記号 = 'ad'")).toInt(), 0);
    // the settings and the take-off show the new values
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::Length, 2), QStringLiteral("4.50"));
    EXPECT_EQ(sub->grid().foreColor(Data_D9_ShotSub::Length, 2), QColor(Qt::red));
    EXPECT_EQ(d9->areaBox(1).text().trimmed(), QStringLiteral("18.50"));

    sub->close();
    messages_->clear();
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

TEST_P(TakeoffShotTest, FinishPickerSetsTheBoxesAndPastesIntoTheActiveSideInReferenceOnly)
{
    shotRoom();
    finishList();
    QPointer<MDI_data_main> shell;
    QPointer<Data_D9> d9;
    QPointer<Data_D9_ShotSub> sub;
    ASSERT_TRUE(openSettings(shell, d9, sub)) << boxes().toStdString();

    sub->button(QStringLiteral("d9nCmdReferenceB1")).click();
    QPointer<Data_B1Shot> picker = qobject_cast<Data_B1Shot*>(sub->finishPicker());
    ASSERT_FALSE(picker.isNull());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("仕上表"));
    for (QPushButton* b : picker->setButtons)
        EXPECT_FALSE(b->isHidden()) << b->objectName().toStdString();
    EXPECT_TRUE(picker->grid().isProtectedCell(finishlist::col::MatName, 1));
    ASSERT_TRUE(choose(*picker, QStringLiteral("004")));
    ASSERT_EQ(picker->grid().text(finishlist::col::MatName, 2).trimmed(), QStringLiteral("下地"));
    ASSERT_EQ(picker->grid().text(finishlist::col::Finish, 2).trimmed(), QString());

    // 天井ｾｯﾄ on the spec line takes the finish above it
    picker->grid().setActiveCell(finishlist::col::MatName, 2);
    picker->findChild<QPushButton*>(QStringLiteral("SetTnzyo"))->click();
    EXPECT_EQ(sub->box(takeoff::shot::Ceiling, false).text(), QStringLiteral("4"));
    EXPECT_EQ(sub->box(takeoff::shot::Ceiling, true).text(), QStringLiteral("5"));
    EXPECT_EQ(sub->box(takeoff::shot::Floor, true).text(), QString()); // the room has no floor line

    // a double click in 編集 pastes nothing; in 参照 into the active side, one row down
    sub->grid().setActiveCell(Data_D9_ShotSub::BuiName, 2);
    picker->Option1[1]->click();
    picker->SS_B1L_DblClick(finishlist::col::MatName, 1);
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::SiageCode, 2), QStringLiteral("W1"));
    picker->Option1[0]->click();
    picker->SS_B1L_DblClick(finishlist::col::MatName, 2);
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::BuiCode, 2).trimmed(), QStringLiteral("4"));
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::SiageCode, 2), QStringLiteral("5"));
    EXPECT_EQ(sub->grid().activeRow(), 3);
    EXPECT_EQ(sub->grid().text(Data_D9_ShotSub::SiageCode, 3), QStringLiteral("W1"));

    // the picker closes with the settings
    messages_->clear();
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    messages_->answer(mb::Yes);
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

namespace {
class TypeRoom : public finishlist::TypePasteTarget {
public:
    platform::GridModel grid{7, 3};
    int saves = 0;
    bool roomChosen() const override { return true; }
    platform::GridModel& typeFinishGrid() override { return grid; }
    void UpdSpread_spdTypeFinish() override { ++saves; }
};
} // namespace

TEST_P(TakeoffShotTest, FinishPickerForATypeTakeoffHasNoSetButtonsAndHonoursTheBlock)
{
    finishList();
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    TypeRoom room;
    {
        Data_B1Shot picker(shell->project());
        picker.setTypeTarget(&room);
        picker.Display(true, Data_B1Shot::TypeTakeoff);
        for (QPushButton* b : picker.setButtons)
            EXPECT_TRUE(b->isHidden());
        ASSERT_TRUE(choose(picker, QStringLiteral("003")));
        picker.SS_B1L_DblClick(finishlist::col::MatName, 1); // paste blocked
        EXPECT_EQ(room.saves, 0);
        picker.Display(false, Data_B1Shot::TypeTakeoff);
        picker.SS_B1L_DblClick(finishlist::col::MatName, 1);
        EXPECT_EQ(room.saves, 1);
        EXPECT_EQ(room.grid.text(2, 1), QStringLiteral("7"));
    }
    EXPECT_TRUE(shell->close());
}

// A type room on the take-off: 参照 › 仕上表(ﾀｲﾌﾟ拾い) opens the finish
// picker without its set buttons; a double click on a finish appends it
// after the room's items (one line per finish-list line, the codes on the
// first, each line followed by its further spec lines as the room shows
// them when it is read again) wherever the cursor is, and the room is
// saved; a finish room takes nothing; the picker goes with the screen.
TEST_P(TakeoffShotTest, FinishPickerGivesATypeRoomTheFinishAsANewItemAndSavesIt)
{
    finishList();
    // The further line of 004/5 with a unit carries its factor (the save checks it).
    db_->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = '  1000' WHERE 枝番 = 2"));
    // Line 1 of 004/5 has two further spec lines.
    db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB2 (部位コード, 仕上コード, 枝番, 規格名称２, 規格コード２, 規格名称３, "
                                "規格コード３) VALUES ('004', '0000000005', 1, '厚9.5', '010020', '目地処理', '')"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                "VALUES ('D1', 5, 5, 5, ' 1', '  ', ' 101', '住戸', '  500', '  400', '  240', ' 60', ' ', 0, 0, 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 枝番, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) "
                                "VALUES ('D9', 5, 5, 1, 1, 1, '003', 'W1', '003', 'W1', 'ｸﾛｽ', 'M', 1, 'C')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    {
        wiring::TakeoffScreens screens(nullptr, nullptr);
        QPointer<Data_D9> d9 = wiring::openTypeRoom(*shell, shell->project(), &screens, 5);
        ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
        ASSERT_EQ(d9->takeoffKind(), 2);
        auto* item = d9->findChild<QAction*>(QStringLiteral("mnu_TypeSiageHyo"));
        ASSERT_NE(item, nullptr);
        item->trigger();
        QPointer<Data_B1Shot> picker = d9->findChild<Data_B1Shot*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_FALSE(picker.isNull());
        EXPECT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->typeFlag(), int(Data_B1Shot::TypeTakeoff));
        for (QPushButton* b : picker->setButtons)
            EXPECT_TRUE(b->isHidden());
        item->trigger(); // shown again, not a second one
        EXPECT_EQ(d9->findChildren<Data_B1Shot*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        auto doubleClick = [&](int row) {
            const QRect r = picker->SS_B1L->cellRect(finishlist::col::MatName, row);
            ASSERT_FALSE(r.isEmpty());
            QTest::mouseDClick(picker->SS_B1L->viewport(), Qt::LeftButton, {}, r.center());
        };
        // The cursor on the room's first item: the finish still goes after it.
        d9->room().ss.setActiveCell(ss::Zogensiki, 1);
        ASSERT_TRUE(choose(*picker, QStringLiteral("004")));
        doubleClick(2); // the further line of 004/5 pastes the whole finish
        EXPECT_EQ(lines(*d9), (QStringList{"3/W1=M|", "4/5=|"})) << boxes().toStdString();
        const platform::GridModel& g = d9->room().ss;
        // Rows 2 to 5: the finish's line 1, its two spec lines, its line 2.
        const auto rows = [](const platform::GridModel& m) {
            QStringList out;
            for (int r = 2; r <= 5; ++r)
                out << m.text(ss::ZairyoName, r) + u'|' + m.text(ss::KikakuCode, r) + u'|' + m.text(ss::KikakuName, r) + u'|'
                           + m.text(ss::Kikaku2, r).trimmed();
            return out;
        };
        const QStringList pasted{"天井ﾎﾞｰﾄﾞ|||", "|010020|厚9.5|1", "||目地処理|1", "下地|||"};
        EXPECT_EQ(rows(g), pasted);
        EXPECT_TRUE(g.text(ss::BuiCode, 5).trimmed().isEmpty());
        EXPECT_FALSE(d9->room().changed); // saved in place
        {
            platform::GridModel read(g.maxCols(), 1);
            takeoff::screen::RecD9_Read(*db_, 2, 5, read, {});
            EXPECT_EQ(rows(read), pasted); // the room read again shows the same rows
        }
        QStringList stored;
        for (auto rs = db_->query(QStringLiteral("SELECT 仕上部位ｺｰﾄﾞ, 仕上名称, 増減式 FROM O_仕上拾D9TYPE WHERE キー１ = 5 "
                                                 "ORDER BY キー２, キー３"));
             !rs->eof(); rs->moveNext())
            stored << rs->value(0).toDisplayText().trimmed() + QLatin1Char('/') + rs->value(1).toDisplayText().trimmed() +
                          QLatin1Char('=') + rs->value(2).toDisplayText().trimmed();
        EXPECT_EQ(stored, (QStringList{"003/ｸﾛｽ=M", "004/天井ﾎﾞｰﾄﾞ=", "004/下地="}));

        ASSERT_TRUE(choose(*picker, QStringLiteral("003")));
        doubleClick(1);
        EXPECT_EQ(lines(*d9), (QStringList{"3/W1=M|", "4/5=|", "3/7=|"}));

        // A finish room takes nothing from the type picker.
        const int before = int(lines(*d9).size());
        d9->room().hiroiKbn = 1;
        doubleClick(1);
        EXPECT_EQ(int(lines(*d9).size()), before);
        d9->room().hiroiKbn = 2;
        EXPECT_TRUE(d9->close()) << boxes().toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(picker.isNull()); // gone with the screen
    }
    EXPECT_TRUE(shell->close()) << boxes().toStdString();
}

TEST_P(TakeoffShotTest, SettingsGridWalksWithEnterAndClicksAndCopiesPastesAndClearsThroughItsMenu)
{
    shotRoom();
    QPointer<MDI_data_main> shell;
    QPointer<Data_D9> d9;
    QPointer<Data_D9_ShotSub> sub;
    ASSERT_TRUE(openSettings(shell, d9, sub)) << boxes().toStdString();
    platform::GridModel& g = sub->grid();
    platform::GridView& view = sub->gridView();
    EXPECT_DOUBLE_EQ(g.colWidth(Data_D9_ShotSub::Kigo), 4.0);

    // Enter: 3 -> 4 -> 6; 15 -> next row's 3; Shift+Enter back; row 1's 3 stays
    g.setActiveCell(Data_D9_ShotSub::BuiName, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(g.activeCol(), Data_D9_ShotSub::SiageCode);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(g.activeCol(), Data_D9_ShotSub::Tategu1);
    EXPECT_TRUE(view.isEditing());
    view.stopEdit(true);
    g.setActiveCell(Data_D9_ShotSub::Tategu10, 1);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(std::make_pair(g.activeCol(), g.activeRow()), std::make_pair(int(Data_D9_ShotSub::BuiName), 2));
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(std::make_pair(g.activeCol(), g.activeRow()), std::make_pair(int(Data_D9_ShotSub::Tategu10), 1));
    view.stopEdit(true);
    g.setActiveCell(Data_D9_ShotSub::BuiName, 1);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(std::make_pair(g.activeCol(), g.activeRow()), std::make_pair(int(Data_D9_ShotSub::BuiName), 1));
    view.stopEdit(true);
    // a click on a symbol or a length edits the name or the finish of its row
    g.setActiveCell(Data_D9_ShotSub::Kigo, 2);
    g.setSelection(platform::CellRange(Data_D9_ShotSub::Kigo, 2));
    emit view.cellMouseReleased(Data_D9_ShotSub::Kigo, 2, Qt::LeftButton);
    EXPECT_EQ(std::make_pair(g.activeCol(), g.activeRow()), std::make_pair(int(Data_D9_ShotSub::BuiName), 2));
    view.stopEdit(true);
    g.setActiveCell(Data_D9_ShotSub::Length, 3);
    g.setSelection(platform::CellRange(Data_D9_ShotSub::Length, 3));
    emit view.cellMouseReleased(Data_D9_ShotSub::Length, 3, Qt::LeftButton);
    EXPECT_EQ(std::make_pair(g.activeCol(), g.activeRow()), std::make_pair(int(Data_D9_ShotSub::SiageCode), 3));
    EXPECT_TRUE(view.isEditing());
    view.stopEdit(true);
    // Enter in the boxes: floor part -> floor finish; the cornice finish -> the grid; Shift+Enter back
    QTest::keyClick(&sub->box(takeoff::shot::Floor, false), Qt::Key_Return);
    EXPECT_EQ(sub->focusWidget(), &sub->box(takeoff::shot::Floor, true));
    QTest::keyClick(&sub->box(takeoff::shot::Cornice, true), Qt::Key_Return);
    EXPECT_EQ(sub->focusWidget(), &view);
    QTest::keyClick(&sub->box(takeoff::shot::Ceiling, false), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sub->focusWidget(), &sub->box(takeoff::shot::Skirting, true));

    // copy of part name and finish of row 1 takes the hidden code along
    g.setText(Data_D9_ShotSub::BuiCode, 1, QStringLiteral("4"));
    g.setText(Data_D9_ShotSub::SiageCode, 1, QStringLiteral("C2"));
    g.setActiveCell(Data_D9_ShotSub::BuiName, 1);
    g.setSelection(platform::CellRange(Data_D9_ShotSub::BuiName, 1, Data_D9_ShotSub::SiageCode, 1));
    action(sub->editMenu(), "mnu_Copy")->trigger();
    g.setActiveCell(Data_D9_ShotSub::BuiName, 3);
    g.setSelection(platform::CellRange(Data_D9_ShotSub::BuiName, 3));
    action(sub->popupMenu(), "mnu_Paste")->trigger();
    EXPECT_EQ(g.text(Data_D9_ShotSub::BuiCode, 3), QStringLiteral("4"));
    EXPECT_EQ(g.text(Data_D9_ShotSub::SiageCode, 3), QStringLiteral("C2"));
    EXPECT_EQ(g.text(Data_D9_ShotSub::SiageCode, 2), QStringLiteral("W1"));
    // a paste or clear over the length column does nothing
    g.setSelection(platform::CellRange(Data_D9_ShotSub::SiageCode, 2, Data_D9_ShotSub::Length, 2));
    action(sub->editMenu(), "mnu_Paste")->trigger();
    action(sub->editMenu(), "mnu_Clear")->trigger();
    EXPECT_EQ(g.text(Data_D9_ShotSub::SiageCode, 2), QStringLiteral("W1"));
    EXPECT_EQ(g.text(Data_D9_ShotSub::Length, 2), QStringLiteral("4.00"));
    // a clear starting at the name empties the code with it
    g.setSelection(platform::CellRange(Data_D9_ShotSub::BuiName, 3, Data_D9_ShotSub::SiageCode, 3));
    action(sub->editMenu(), "mnu_Clear")->trigger();
    EXPECT_EQ(g.text(Data_D9_ShotSub::BuiCode, 3), QString());
    EXPECT_EQ(g.text(Data_D9_ShotSub::SiageCode, 3), QString());

    // typed finishes take letters in capitals and digits; fittings refuse
    // the formula's operators
    const auto typeInto = [&](int col, const QString& keys) {
        g.setActiveCell(col, 4);
        QTest::keyClick(&view, keys.at(0).toLatin1());
        ASSERT_NE(view.editorWidget(), nullptr);
        QTest::keyClicks(view.editorWidget(), keys.mid(1));
        view.stopEdit(false);
    };
    typeInto(Data_D9_ShotSub::SiageCode, QStringLiteral("w-3"));
    EXPECT_EQ(g.text(Data_D9_ShotSub::SiageCode, 4), QStringLiteral("W3"));
    typeInto(Data_D9_ShotSub::Tategu1, QStringLiteral("AW+1"));
    EXPECT_EQ(g.text(Data_D9_ShotSub::Tategu1, 4), QStringLiteral("AW1"));

    // widths are kept over a closing; 列幅を標準に戻す restores the defaults
    g.setColWidth(Data_D9_ShotSub::SiageCode, 12.5);
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sub = settings(*d9);
    ASSERT_FALSE(sub.isNull()) << boxes().toStdString();
    EXPECT_DOUBLE_EQ(sub->grid().colWidth(Data_D9_ShotSub::SiageCode), 12.5);
    EXPECT_DOUBLE_EQ(sub->grid().colWidth(Data_D9_ShotSub::BuiCode), 0.0);
    action(sub->editMenu(), "mnu_Reset")->trigger();
    EXPECT_DOUBLE_EQ(sub->grid().colWidth(Data_D9_ShotSub::SiageCode), 8.0);

    sub->close();
    messages_->clear();
    messages_->answer(mb::Yes);
    EXPECT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_TRUE(shell->close());
}

TEV_DB_TEST_SUITE(TakeoffShotTest);

} // namespace takeoff_shot_test
