// ﾀｲﾌﾟ拾い through the program's wiring: the type take-off opens over the
// disabled shell on a project whose outline has two types, rooms and
// finish items are typed in 編集 and saved when their grid is left, rooms
// are copied and pasted, 移動 opens a room in the take-off screen's type
// mode and its close comes back to the type list on that room, 編集 is
// refused under another login's "D1" (and the own row an abnormal end
// left), and the read-only view lists the rows and writes nothing.
#include "room_project_fixture.h"

#include "app/schema/databases.h"
#include "finishlist/takeoff_grid.h"
#include "main/takeoff_screens.h"
#include "main/type_screens.h"
#include "masters/pickers/picker_state.h"
#include "masters/pickers/transfer.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "support/workstation_process.h"
#include "takeoff/reference/ui/data_d9_sansyo.h"
#include "takeoff/ui/data_d9.h"
#include "common/sjis_text.h"
#include "types/ui/frm_type_estimation_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QSplitter>
#include <QTest>
#include <QTimer>

namespace type_takeoff_test {

using namespace filestest;
using platform::Value;
using types::ui::frmTypeEstimationMain;
namespace mb = platform::mb;
namespace ss = finishlist::layout::ss;

namespace {

class TypeTakeoffTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        sys_ = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        // Floor-wise and type-wise take-off side by side: ﾀｲﾌﾟ拾い is offered.
        db_->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        db_->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')"));
        // A finish of the list for the rooms' items.
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 資料有無, "
                                    "集計ｺｰﾄﾞ, 仕上名称, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 単位, 変換係数, 集計先部位ｺｰﾄﾞ, "
                                    "罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 1, 0, 1, '001', '0000000001', '001', '0000000001', "
                                    "'000', '床', '   ', '   ', '999', ' ', '00', 'ﾋﾞﾆﾙ床ｼｰﾄ', '   ', '   ', '2mm', ' ', '      ', "
                                    "'   ', 1, 0, 0)"));
        for (int n = 1; n <= 2; ++n)
            db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) "
                                        "VALUES ('A4', ?, 0, ?, '001', ?, ?)"),
                         {Value(n), Value(QString::number(n + 4)), Value(QString::number(n * 4)), Value(n * 10)});
    }
    void TearDown() override
    {
        db_.reset();
        sys_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
    static frmTypeEstimationMain* typeScreen(MDI_data_main& shell)
    {
        return qobject_cast<frmTypeEstimationMain*>(shell.project().toolWindows().find(QStringLiteral("frmTypeEstimationMain")));
    }
    std::vector<std::pair<QString, long long>> rooms(long long link)
    {
        std::vector<std::pair<QString, long long>> r;
        auto rs = db_->query(QStringLiteral("SELECT D.部屋ＮＯ, D.キー２ FROM O_仕上拾D1TYPE D INNER JOIN O_仕上TYPEﾘﾝｸ L "
                                            "ON L.仕上ﾘﾝｸｷｰ = D.キー１ WHERE L.ﾀｲﾌﾟﾘﾝｸｷｰ = ? ORDER BY D.キー２"),
                             {Value(link)});
        for (; !rs->eof(); rs->moveNext())
            r.emplace_back(rs->value(0).toDisplayText().trimmed(), rs->value(1).toInt());
        return r;
    }
    long long count(const QString& table, const QString& where = {})
    {
        return db_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
            .toInt();
    }
    long long locks(const QString& kind)
    {
        return sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 工事名称 = 'Q80_部屋' AND 排他区分 = ?"), {Value(kind)})
            .toInt();
    }
    // The shell's ﾀｲﾌﾟ拾い button and the screen it opened.
    frmTypeEstimationMain* openTypes(MDI_data_main& shell)
    {
        QAbstractButton* b = shell.button(QStringLiteral("Com_H16"));
        EXPECT_TRUE(b && b->isEnabled());
        if (b)
            b->click();
        return typeScreen(shell);
    }

    std::unique_ptr<Connection> db_, sys_;
};

} // namespace

TEST_P(TypeTakeoffTest, RoomsAndItemsAreTypedMovedToTheTakeoffAndBack)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // The error list stands aside while the screen is open.
    QPointer<QWidget> errors = new QWidget(shell, Qt::Window);
    shell->project().toolWindows().add(QStringLiteral("Frm_ErrorList"), errors);
    errors->show();
    QPointer<frmTypeEstimationMain> types = openTypes(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    EXPECT_FALSE(errors->isVisible());
    EXPECT_EQ(types->windowTitle(), QStringLiteral("タイプ一覧"));
    EXPECT_FALSE(shell->QWidget::isEnabled());
    EXPECT_EQ(locks(QStringLiteral("D3")), 1);
    EXPECT_EQ(types->typeGrid().maxRows(), 2);
    EXPECT_EQ(types->typeGrid().text(1, 1), QStringLiteral(" 5"));
    EXPECT_EQ(types->typeGrid().text(3, 2), QStringLiteral("8"));
    EXPECT_EQ(types->roomGrid().maxRows(), 50);
    EXPECT_TRUE(types->roomGrid().isLocked(1, 1)); // 参照

    // 編集: rooms typed and saved when the grid is left.
    types->findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
    ASSERT_TRUE(types->editMode()) << boxes().toStdString();
    EXPECT_EQ(locks(QStringLiteral("D1")), 1);
    EXPECT_FALSE(types->roomGrid().isLocked(2, 1));
    platform::GridModel& g = types->roomGrid();
    g.setText(types::rNo, 1, QStringLiteral("101"));
    g.setText(types::rName, 1, QStringLiteral("居間"));
    g.setText(types::rCeiling, 1, QStringLiteral("2.40"));
    g.setText(types::rNo, 2, QStringLiteral("102"));
    g.setText(types::rName, 2, QStringLiteral("寝室"));
    types->m_Edit_SpdTypeIn = true;
    ASSERT_TRUE(types->leaveRoomGrid()) << boxes().toStdString();
    EXPECT_EQ(rooms(10), (std::vector<std::pair<QString, long long>>{{"101", 1}, {"102", 2}}));
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 天井 FROM O_仕上拾D1TYPE WHERE 部屋ＮＯ = ' 101'")).toDisplayText(), QStringLiteral("  240"));
    const long long key101 = g.text(types::rKey1, 1).toLongLong();
    ASSERT_NE(key101, 0);

    // A repeated room number keeps the cursor in the grid with its message.
    g.setText(types::rNo, 2, QStringLiteral("101"));
    messages_->clear();
    EXPECT_FALSE(types->leaveRoomGrid());
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("1行目と2行目の部屋Noが重複しています。"));
    g.setText(types::rNo, 2, QStringLiteral("102"));
    // A lone "." typed as the ceiling is 0.00 when its cell is left.
    g.setActiveCell(types::rCeiling, 2);
    g.setText(types::rCeiling, 2, QStringLiteral("."));
    messages_->clear();
    EXPECT_TRUE(types->roomView().moveActiveCell(types::rSkirting, 2)) << boxes().toStdString();
    EXPECT_EQ(g.text(types::rCeiling, 2), QStringLiteral("0.00"));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    g.setText(types::rCeiling, 2, QString());

    // A finish item of room 101, saved when its grid is left.
    types->selectRoom(1);
    EXPECT_EQ(types->selRoomKey(), key101);
    platform::GridModel& f = types->finishGrid();
    EXPECT_FALSE(f.isLocked(types::fCode, 1));
    f.setText(types::fPartKey, 1, QStringLiteral("  1"));
    f.setText(types::fCode, 1, QStringLiteral("1"));
    types->UpdSpread_spdTypeFinish();
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE"), QStringLiteral("キー１ = %1 AND 仕上仕上ｺｰﾄﾞ = '0000000001'").arg(key101)), 1);
    EXPECT_EQ(f.text(types::fKey2, 1), QStringLiteral("1"));
    EXPECT_EQ(f.maxRows(), 51);

    // Row 1 picked by its header while its name is being edited: the
    // editor closes and Ctrl+C copies the room, not the cell's text.
    {
        platform::GridView& v = types->roomView();
        types->activateWindow();
        QApplication::setActiveWindow(types);
        v.setFocus();
        ASSERT_TRUE(v.moveActiveCell(types::rName, 1));
        v.startEdit();
        ASSERT_TRUE(v.isEditing());
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, v.cellRect(0, 1).center());
        EXPECT_TRUE(g.isWholeRowsSelected());
        EXPECT_FALSE(v.isEditing());
        QTest::keyClick(&v, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(types->roomClipboard().rooms.size(), 1u);
    }

    // Copy room 101 as a whole row; paste it before room 102.
    g.setSelection(platform::CellRange::row(1));
    types->Exec_EditMenu(4, true);
    EXPECT_EQ(types->roomClipboard().rooms.size(), 1u);
    g.setActiveCell(1, 2);
    g.setSelection(platform::CellRange::row(2));
    types->Exec_EditMenu(7, true);
    EXPECT_EQ(rooms(10), (std::vector<std::pair<QString, long long>>{{"101", 1}, {"101", 2}, {"102", 3}}));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE")), 2);
    // Delete the copy again (its question answered OK).
    g.setActiveCell(1, 2);
    g.setSelection(platform::CellRange::row(2));
    messages_->answer(mb::OK);
    types->Exec_EditMenu(8, true);
    EXPECT_EQ(rooms(10), (std::vector<std::pair<QString, long long>>{{"101", 1}, {"102", 2}}));
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D9TYPE")), 1);

    // A cut is written to its file first: a screen that ended without its
    // close (an abnormal end) gets it back the next time, and pastes it.
    g.setActiveCell(1, 2);
    g.setSelection(platform::CellRange::row(2));
    types->Exec_EditMenu(3, true);
    EXPECT_EQ(rooms(10), (std::vector<std::pair<QString, long long>>{{"101", 1}}));
    EXPECT_TRUE(types->roomClipboard().cutPending);
    delete types.data();
    messages_->clear();
    shell->runCommand(shell::Cmd::TypeHiroi, true);
    types = typeScreen(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("切り取りした部屋が貼り付けられていません。貼り付けで戻すことができます。"));
    ASSERT_TRUE(types->roomClipboard().cutPending);
    types->roomGrid().setActiveCell(1, 2);
    types->roomGrid().setSelection(platform::CellRange::row(2));
    types->Exec_EditMenu(7, true);
    EXPECT_EQ(rooms(10), (std::vector<std::pair<QString, long long>>{{"101", 1}, {"102", 2}}));
    EXPECT_FALSE(types->roomClipboard().cutPending);

    // Back to 参照: "D1" given up. Another login's "D1" refuses 編集 by name,
    // and so does this login's own row left by an abnormal end.
    types->findChild<QAbstractButton*>(QStringLiteral("Option1_0"))->click();
    EXPECT_FALSE(types->editMode());
    EXPECT_EQ(locks(QStringLiteral("D1")), 0);
    for (const QString& who : {QStringLiteral("佐藤"), s_.loginName}) {
        sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, 'Q80_部屋', 'D1')"), {Value(who)});
        messages_->clear();
        types->findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
        EXPECT_FALSE(types->editMode()) << who.toStdString();
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 ") + who + QStringLiteral(" 」 が一覧編集中です。"));
        sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = 'D1'"));
    }
    // A room another login holds is refused 移動.
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＬＯＧＩＮ = '佐藤' WHERE 部屋ＮＯ = ' 102'"));
    types->roomGrid().setActiveCell(1, 2);
    messages_->clear();
    types->CmdTypeFinish_Click();
    ASSERT_FALSE(types.isNull());
    EXPECT_TRUE(types->isVisible());
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET ＬＯＧＩＮ = NULL"));

    // 移動 on room 101: the type list closes, the take-off shows the room.
    types->roomGrid().setActiveCell(1, 1);
    types->CmdTypeFinish_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(types.isNull());
    EXPECT_EQ(locks(QStringLiteral("D3")), 0);
    QPointer<takeoff::ui::Data_D9> d9 = wiring::openTakeoff(*shell);
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_EQ(d9->takeoffKind(), 2);
    EXPECT_EQ(d9->openRoomKey(), key101);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾D1TYPE WHERE キー１ = ?"), {Value(key101)}).toDisplayText().trimmed(),
              s_.loginName);

    // Its lines are typed there: the item's own formula and a further line.
    platform::GridModel& lines = d9->room().ss;
    EXPECT_FALSE(lines.text(ss::SiageCode, 1).trimmed().isEmpty()); // the item begins the room
    // Typed keys go to the cell editor once the first key opened it.
    const auto typeInto = [&](int col, int row, const QString& text) {
        platform::GridView& v = d9->itemView();
        lines.setActiveCell(col, row);
        v.setFocus();
        for (QChar ch : text) {
            QWidget* target = v.isEditing() && v.editorWidget() ? v.editorWidget() : &v;
            QKeyEvent press(QEvent::KeyPress, ch.toUpper().unicode(), Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
        if (v.isEditing())
            v.stopEdit();
    };
    typeInto(ss::Zogensiki, 1, QStringLiteral("10"));
    typeInto(ss::Zogensiki, 2, QStringLiteral("2*3"));
    EXPECT_EQ(lines.text(ss::Zogensiki, 2), QStringLiteral("2*3"));
    EXPECT_TRUE(d9->room().changed);

    // Its close saves them and comes back to タイプ一覧 on the same type and room.
    messages_->answer(mb::Yes); // the unit check of the item: saved as it stands
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    {
        QStringList stored;
        for (auto rs = db_->query(QStringLiteral("SELECT キー２, キー３, 増減式 FROM O_仕上拾D9TYPE WHERE キー１ = ? ORDER BY キー２, キー３"),
                                  {Value(key101)});
             !rs->eof(); rs->moveNext())
            stored << rs->value(0).toDisplayText().trimmed() + QLatin1Char('/') + rs->value(1).toDisplayText().trimmed() +
                          QLatin1Char('=') + rs->value(2).toDisplayText().trimmed();
        EXPECT_EQ(stored, (QStringList{"1/1=10", "1/2=2*3"}));
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    types = typeScreen(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    EXPECT_EQ(types->selTypeRow(), 1);
    EXPECT_EQ(types->selRoomKey(), key101);
    EXPECT_EQ(types->roomGrid().activeRow(), 1);

    // The splitter keeps both parts at their least height; 列幅を標準に戻す.
    const QList<int> sizes = types->splitter().sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GE(sizes[0], 80);
    EXPECT_GE(sizes[1], 80);
    types->roomGrid().setColWidth(3, 40);
    types->Exec_EditMenu(10, false);
    EXPECT_DOUBLE_EQ(types->roomGrid().colWidth(3), 19.00);

    // Closing gives the shell back, frees "D3" and the building types the
    // login holds (another login's stay held).
    db_->execute(QStringLiteral("UPDATE O_建物ﾀｲﾌﾟA4 SET ＬＯＧＩＮ = CASE WHEN ﾀｲﾌﾟﾘﾝｸｷｰ = 10 THEN ? ELSE '佐藤' END"),
                 {Value(s_.loginName)});
    ASSERT_TRUE(types->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shell->QWidget::isEnabled());
    ASSERT_FALSE(errors.isNull());
    EXPECT_TRUE(errors->isVisible());
    EXPECT_EQ(locks(QStringLiteral("D3")), 0);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = 10 AND ＬＯＧＩＮ IS NULL")).toInt(), 1);
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_建物ﾀｲﾌﾟA4 WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = 20")).toDisplayText(), QStringLiteral("佐藤"));
}

// A second program (its own process and login) against the type take-off's
// 編集: the one that takes "D1" first edits, the other is refused by name,
// and a program that ended without giving "D1" back still refuses until
// its row is cleared.
TEST_P(TypeTakeoffTest, ASecondProgramAndEditTakeTurnsOnTheTypeList)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<frmTypeEstimationMain> types = openTypes(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    QAbstractButton* edit = types->findChild<QAbstractButton*>(QStringLiteral("Option1_1"));
    QAbstractButton* look = types->findChild<QAbstractButton*>(QStringLiteral("Option1_0"));
    ASSERT_TRUE(edit && look);
    const QString refused = QStringLiteral("「 佐藤 」 が一覧編集中です。");
    {
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_部屋")), QStringLiteral("ok"));
        // This program edits first: the other is refused "D1" while it does.
        edit->click();
        ASSERT_TRUE(types->editMode()) << boxes().toStdString();
        EXPECT_EQ(sato.ask(QStringLiteral("kbn D1")), QStringLiteral("busy ") + s_.loginName);
        look->click();
        ASSERT_FALSE(types->editMode());
        // Now the other takes it: 編集 is refused by its name, the grids stay locked.
        ASSERT_EQ(sato.ask(QStringLiteral("kbn D1")), QStringLiteral("ok"));
        messages_->clear();
        edit->click();
        EXPECT_FALSE(types->editMode());
        EXPECT_TRUE(types->roomGrid().isLocked(1, 1));
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].text, refused);
        // The other program ends abnormally: its "D1" row stays and still refuses.
        sato.kill();
    }
    EXPECT_EQ(locks(QStringLiteral("D1")), 1);
    messages_->clear();
    edit->click();
    EXPECT_FALSE(types->editMode());
    EXPECT_EQ(boxes(), refused);
    // Once the row is cleared (排他情報ｸﾘｱ), 編集 is given.
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = 'D1' AND ユーザー名 = '佐藤'"));
    edit->click();
    EXPECT_TRUE(types->editMode()) << boxes().toStdString();
    look->click();
    ASSERT_TRUE(types->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(locks(QStringLiteral("D1")), 0);
}

TEST_P(TypeTakeoffTest, TheReadOnlyViewListsAndWritesNothing)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード) "
                                "VALUES ('D1', 3, 1, 1, ' 5', ' 101', '居間', 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, 3)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード) "
                                "VALUES ('D1', 4, 2, 2, ' 5', '    ', '番号なし', 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, 4)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    ASSERT_TRUE(wiring::showTypeReference(shell->project(), shell, QStringLiteral("Q80_部屋"))) << boxes().toStdString();
    auto* view = shell->findChild<frmTypeEstimationMain*>(QStringLiteral("frmTypeEstimationMain_Sansho"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isReference());
    EXPECT_EQ(view->typeGrid().maxRows(), 2);
    EXPECT_EQ(view->roomGrid().text(types::rNo, 1), QStringLiteral("101"));
    EXPECT_EQ(view->roomGrid().text(types::rName, 2), QStringLiteral("番号なし"));
    EXPECT_TRUE(view->roomGrid().isLocked(2, 1));
    EXPECT_FALSE(view->setEditMode(true));
    // 移動: the room in the reference take-off (type tables); the list stays.
    auto* move = view->findChild<QAbstractButton*>(QStringLiteral("CmdTypeFinish"));
    ASSERT_TRUE(move->isEnabled());
    view->roomGrid().setActiveCell(types::rName, 1);
    move->click();
    auto* reference = shell->findChild<takeoff::ui::Data_D9_Sansyo*>(QStringLiteral("Data_D9_Sansyo"));
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(reference->isVisible());
    EXPECT_EQ(reference->view().room().heyaKey1, 3);
    EXPECT_EQ(reference->view().room().hiroiKbn, 2);
    EXPECT_EQ(reference->windowTitle(), QStringLiteral("仕上拾い参照 [ 部屋 ] "));
    EXPECT_FALSE(view->isVisible());
    // 閉じる brings the list back.
    reference->findChild<QAbstractButton*>(QStringLiteral("d9n_Cmd_0"))->click();
    EXPECT_TRUE(view->isVisible());
    // Leaving its room grid and closing delete nothing and take no lock.
    EXPECT_TRUE(view->leaveRoomGrid());
    ASSERT_TRUE(view->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(count(QStringLiteral("O_仕上拾D1TYPE")), 2);
    EXPECT_EQ(locks(QStringLiteral("D3")), 0);
    // A database that cannot be opened: the message names it and the view
    // shows the open project under its own caption.
    messages_->clear();
    EXPECT_TRUE(wiring::showTypeReference(shell->project(), shell, QStringLiteral("Q80_無い物件")));
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("｢Q80_無い物件｣が開けません．処理を中止します．"));
    view = shell->findChild<frmTypeEstimationMain*>(QStringLiteral("frmTypeEstimationMain_Sansho"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("タイプ一覧"));
    EXPECT_EQ(view->roomGrid().text(types::rNo, 1), QStringLiteral("101"));
    ASSERT_TRUE(view->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A type that another login is taking off shows no rooms, and 移動 does
    // nothing until another type is shown.
    db_->execute(QStringLiteral("UPDATE O_建物ﾀｲﾌﾟA4 SET ＬＯＧＩＮ = '佐藤' WHERE ﾀｲﾌﾟﾘﾝｸｷｰ = 10"));
    messages_->clear();
    ASSERT_TRUE(wiring::showTypeReference(shell->project(), shell, QStringLiteral("Q80_部屋")));
    view = shell->findChild<frmTypeEstimationMain*>(QStringLiteral("frmTypeEstimationMain_Sansho"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」  がﾀｲﾌﾟ拾いを使用中です。"));
    EXPECT_EQ(messages_->calls()[0].title, QString());
    EXPECT_FALSE(view->typeShown());
    EXPECT_EQ(view->roomGrid().text(types::rNo, 1), QString());
    EXPECT_EQ(view->roomGrid().text(types::rName, 2), QString());
    view->CmdTypeFinish_Click();
    EXPECT_TRUE(view->isVisible());
    view->Select_TypeRow(2);
    EXPECT_TRUE(view->typeShown());
    // 他物件 cancelled: the view again, read anew, on the project it showed;
    // the finish-code search stands aside while the pick is open and
    // while the view is shown.
    QPointer<QWidget> search = new QWidget(shell, Qt::Window);
    shell->project().toolWindows().add(QStringLiteral("Frm_ShiageCdSearch"), search);
    search->show();
    bool searchAside = false;
    QTimer::singleShot(0, [&searchAside, search] {
        searchAside = search && !search->isVisible();
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    view->findChild<QAbstractButton*>(QStringLiteral("CmbOtherDB"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view = shell->findChild<frmTypeEstimationMain*>(QStringLiteral("frmTypeEstimationMain_Sansho"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("タイプ一覧"));
    EXPECT_EQ(view->otherDatabase(), QStringLiteral("Q80_部屋"));
    EXPECT_EQ(view->typeGrid().maxRows(), 2);
    EXPECT_TRUE(searchAside);
    EXPECT_FALSE(search->isVisible());
    ASSERT_TRUE(view->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(count(QStringLiteral("O_建物ﾀｲﾌﾟA4"), QStringLiteral("ＬＯＧＩＮ = '佐藤'")), 1);
}

TEST(TypeTakeoffKeys, EnterWalksRoomAndFinishColumns)
{
    using W = frmTypeEstimationMain;
    EXPECT_EQ(W::roomEnterTarget(7, 4, false, 50), std::pair(1, 5));
    EXPECT_EQ(W::roomEnterTarget(1, 5, true, 50), std::pair(7, 4));
    EXPECT_EQ(W::roomEnterTarget(3, 2, false, 50), std::pair(4, 2));
    EXPECT_EQ(W::roomEnterTarget(1, 1, true, 50), std::pair(1, 1));
    EXPECT_EQ(W::roomEnterTarget(7, 50, false, 50), std::pair(7, 50));
    EXPECT_EQ(W::finishEnterTarget(2, 4, false, 50), std::pair(1, 5));
    EXPECT_EQ(W::finishEnterTarget(1, 4, true, 50), std::pair(2, 3));
    EXPECT_EQ(W::finishEnterTarget(1, 1, true, 50), std::pair(1, 1));
    EXPECT_EQ(W::finishEnterTarget(1, 3, false, 50), std::pair(2, 3));
}

// Enter through the real grids, マスタ参照's room name into column 3, and
// the type list's first click after it lost the focus reading the rooms anew.
// A part name of 25 bytes whose 24-byte cut falls inside its last
// character: its drop-down entry keeps whole characters, the name filled
// to 24 bytes before the blank and the key.
TEST_P(TypeTakeoffTest, APartNameCutInsideACharacterStaysWholeInTheDropDown)
{
    db_->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) "
                                "VALUES ('4', '00', '000', '001', 'a部分名称長い名前試験用語')"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<frmTypeEstimationMain> types = openTypes(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    const QStringList items = types->finishGrid().cellType(types::fPart, 1).items;
    ASSERT_EQ(items.size(), 1) << items.join(u'|').toStdString();
    EXPECT_EQ(kyotu::SjisLenB(items[0]), 28);
    EXPECT_TRUE(items[0].startsWith(QStringLiteral("a部分名称長い名前試験用  "))) << items[0].toStdString();
    ASSERT_TRUE(types->close()) << boxes().toStdString();
}

TEST_P(TypeTakeoffTest, EnterWalkRoomNamePickAndTypeRefresh)
{
    db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, ショットコード) "
                                "VALUES ('D1', 3, 1, 1, ' 5', ' 101', '居間', 0)"));
    db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, 3)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QPointer<frmTypeEstimationMain> types = openTypes(*shell);
    ASSERT_FALSE(types.isNull()) << boxes().toStdString();
    types->findChild<QAbstractButton*>(QStringLiteral("Option1_1"))->click();
    ASSERT_TRUE(types->editMode()) << boxes().toStdString();
    platform::GridModel& g = types->roomGrid();
    EXPECT_EQ(g.text(types::rName, 1), QStringLiteral("居間"));

    // Enter: column 7 to column 1 of the next row, Shift+Enter back.
    types->roomView().setFocus();
    ASSERT_TRUE(types->roomView().moveActiveCell(types::rEditor, 1));
    QTest::keyClick(&types->roomView(), Qt::Key_Return);
    EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(1, 2));
    QTest::keyClick(&types->roomView(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(std::pair(g.activeCol(), g.activeRow()), std::pair(int(types::rEditor), 1));
    platform::GridModel& f = types->finishGrid();
    ASSERT_TRUE(types->finishView().moveActiveCell(types::fCode, 1));
    QTest::keyClick(&types->finishView(), Qt::Key_Return);
    EXPECT_EQ(std::pair(f.activeCol(), f.activeRow()), std::pair(int(types::fPart), 2));

    // マスタ参照 on the room name: the room-name picker's pick lands in column 3.
    ASSERT_TRUE(types->roomView().moveActiveCell(types::rName, 1));
    types->Exec_EditMenu(0, true);
    EXPECT_EQ(types->recordedCell().col, int(types::rName));
    pickers::PickerState state;
    state.setCaller(types, types);
    pickers::Pick pick;
    pick.pickKind = 7;
    pick.code = QStringLiteral("  2");
    pick.name = QStringLiteral("会議室  ");
    pickers::Func_name::Sansyou_Set(state, pick);
    EXPECT_EQ(g.text(types::rName, 1), QStringLiteral("会議室"));
    EXPECT_TRUE(types->m_Edit_SpdTypeIn);
    ASSERT_TRUE(types->leaveRoomGrid()) << boxes().toStdString();
    EXPECT_EQ(db_->scalar(QStringLiteral("SELECT 部屋名称 FROM O_仕上拾D1TYPE WHERE キー１ = 3")).toDisplayText().trimmed(),
              QStringLiteral("会議室"));
    // Another kind of pick writes nothing.
    pick.pickKind = 4;
    pick.name = QStringLiteral("床");
    pickers::Func_name::Sansyou_Set(state, pick);
    EXPECT_EQ(g.text(types::rName, 1), QStringLiteral("会議室"));

    // The first click on the type list reads its rooms anew; the next does not.
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 部屋名称 = '和室' WHERE キー１ = 3"));
    emit types->typeView().cellClicked(1, 1);
    EXPECT_EQ(g.text(types::rName, 1), QStringLiteral("和室"));
    db_->execute(QStringLiteral("UPDATE O_仕上拾D1TYPE SET 部屋名称 = '洋室' WHERE キー１ = 3"));
    emit types->typeView().cellClicked(1, 1);
    EXPECT_EQ(g.text(types::rName, 1), QStringLiteral("和室"));
    ASSERT_TRUE(types->close()) << boxes().toStdString();
}

TEV_DB_TEST_SUITE(TypeTakeoffTest);

} // namespace type_takeoff_test
