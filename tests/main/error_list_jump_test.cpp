// The error list's jumps into the finish take-off through the program: a
// room error opens the room, a line error the room and its line; a line of
// the room shown is selected in place; a room held by another login or a
// list in another login's 編集 refuse with the holder's name; the finish
// list's errors go where the error display setting says. The take-off's
// room error list opens its room the same way; a finish-list error shows
// the part of its line; the type take-off's errors open the type rooms.
#include "room_project_fixture.h"
#include "support/calc_project.h"

#include "calc/ui/frm_error_list.h"
#include "finishlist/columns.h"
#include "finishlist/ui/data_b1new.h"
#include "finishlist/ui/data_s1new.h"
#include "outline/ui/data_a11.h"
#include "main/error_list_takeoff.h"
#include "main/takeoff_screens.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"
#include "shell/maintenance_switches.h"
#include "shell/shell_commands.h"
#include "takeoff/roomcalc/grid_layout.h"
#include "takeoff/ui/data_d9.h"
#include "takeoff/ui/data_s4.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

namespace error_list_jump_test {

using namespace filestest;
using platform::Value;
using takeoff::ui::Data_D9;
namespace ss = finishlist::layout::ss;

namespace {

class ErrorListJumpTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db_ = s_.openDatabase(QStringLiteral("Q80_部屋"));
        sys_ = s_.openDatabase(QString::fromUtf16(schema::kBasicInfoDatabase));
        // Room 1 (SEQNO 100) with lines 101, 102; room 2 (SEQNO 200) with 201, 202.
        room(1, QStringLiteral(" 1"), QStringLiteral("10"), 100);
        room(2, QStringLiteral("GG"), QStringLiteral("20"), 200);
        int seq = 1;
        for (const auto& [kubun, no] : std::initializer_list<std::pair<const char*, int>>{
                 {"仕上部屋", 100}, {"仕上拾い", 202}, {"仕上拾い", 102}, {"仕上拾い", 999}, {"仕上表", 7}})
            db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                        "VALUES (?, ?, 'E', 'D9', ?, '項目', '対処', 0)"),
                         {Value(no), Value(QStringLiteral("E%1").arg(seq++)), Value(QString::fromUtf8(kubun))});
    }
    void TearDown() override
    {
        db_.reset();
        sys_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RoomProject::TearDown();
    }
    void room(long long key, const QString& floor, const QString& no, int seq)
    {
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ１ (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 部屋ＮＯ, 部屋名称, "
                                    "最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ﾀｲﾌﾟ, ショットコード, 仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) "
                                    "VALUES ('D1', ?, ?, ?, ?, '  ', ?, '会議室', '  500', '  400', '  240', ' 60', ' ', 0, 0, ?)"),
                     {Value(key), Value(key * (floor == QLatin1String("GG") ? 10001 : 1)), Value(key), Value(floor),
                      Value(no.rightJustified(4)), Value(seq)});
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) "
                                        "VALUES ('D9', ?, ?, 1, ?, '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', 'A*B', ?, 'C')"),
                         {Value(key), Value(key), Value(k3), Value(seq + k3)});
    }
    // The error list of the shell, its row of SEQNO `seq` double-clicked.
    void jump(MDI_data_main& shell, int seq)
    {
        shell.runCommand(shell::Cmd::ErrorList);
        auto* w = qobject_cast<Frm_ErrorList*>(shell.project().toolWindows().find(QStringLiteral("Frm_ErrorList")));
        ASSERT_NE(w, nullptr);
        w->Option1[0]->click();
        for (int r = 1; r <= w->grid().lastDataRow(); ++r)
            if (w->grid().text(3, r).trimmed() == QString::number(seq))
            {
                w->SS_DblClick(r);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return;
            }
        FAIL() << "no error row " << seq;
    }
    QString login(long long key)
    {
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾Ｄ１ WHERE キー１ = ?"), {Value(key)}).toDisplayText().trimmed();
    }
    static QString seqOfActiveLine(Data_D9& d9)
    {
        return d9.room().ss.text(ss::Seq, d9.room().ss.activeRow()).trimmed();
    }
    // The error list closed first: the shell closes when no screen shows.
    bool closeShell(MDI_data_main& shell)
    {
        if (auto* w = qobject_cast<QWidget*>(shell.project().toolWindows().find(QStringLiteral("Frm_ErrorList"))))
            w->close();
        return shell.close();
    }
    takeoff::ui::Data_S4* roomList(MDI_data_main& shell)
    {
        return qobject_cast<takeoff::ui::Data_S4*>(shell.project().toolWindows().find(QStringLiteral("Data_S4")));
    }

    std::unique_ptr<Connection> db_, sys_;
};

} // namespace

TEST_P(ErrorListJumpTest, RoomAndLineErrorsOpenTheTakeoffThere)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    EXPECT_EQ(wiring::findSeqTarget(*db_, QStringLiteral("202")).key, 2);
    EXPECT_TRUE(wiring::findSeqTarget(*db_, QStringLiteral("202")).line);
    EXPECT_EQ(wiring::findSeqTarget(*db_, QStringLiteral("202")).category, 1);
    EXPECT_EQ(wiring::findSeqTarget(*db_, QStringLiteral("999")).key, 0);

    // 仕上部屋: the take-off opens on room 1, which this login now holds.
    messages_->clear();
    jump(*shell, 100);
    QPointer<Data_D9> d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_TRUE(d9->isVisible());
    EXPECT_EQ(d9->openRoomKey(), 1);
    EXPECT_EQ(login(1), s_.loginName);
    EXPECT_TRUE(roomList(*shell) == nullptr);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    // 仕上拾い of the room shown: the line is selected in place.
    jump(*shell, 102);
    EXPECT_EQ(d9->openRoomKey(), 1);
    EXPECT_EQ(seqOfActiveLine(*d9), QStringLiteral("102"));
    EXPECT_EQ(d9->room().ss.activeCol(), 2); // name entry: the name column

    // 仕上拾い of another room (exterior): that room opens at its line; the
    // first room's lock is given back.
    jump(*shell, 202);
    ASSERT_FALSE(d9.isNull());
    EXPECT_EQ(d9->openRoomKey(), 2);
    EXPECT_EQ(d9->category(), 1);
    EXPECT_EQ(seqOfActiveLine(*d9), QStringLiteral("202"));
    EXPECT_EQ(login(1), QString());
    EXPECT_EQ(login(2), s_.loginName);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    // A SEQNO that no longer exists: the error list's own message.
    jump(*shell, 999);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("移動先の SEQNOが見つかりません。"));
    EXPECT_EQ(d9->openRoomKey(), 2);
    ASSERT_TRUE(d9->close());
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

TEST_P(ErrorListJumpTest, AnotherLoginsLocksRefuseTheJump)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // The list in another login's 編集.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '16')"));
    messages_->clear();
    jump(*shell, 100);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    EXPECT_EQ(shell->findChild<Data_D9*>(), nullptr);
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    // The room held by another login: named, nothing taken.
    db_->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ＬＯＧＩＮ = '佐藤', 排他区分 = '1' WHERE キー１ = 1"));
    messages_->clear();
    jump(*shell, 102);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().front().text, QStringLiteral("「 佐藤 」 が編集中です。"));
    EXPECT_EQ(login(1), QStringLiteral("佐藤"));
    Data_D9* d9 = shell->findChild<Data_D9*>();
    EXPECT_TRUE(!d9 || !d9->isVisible() || d9->openRoomKey() != 1);

    // A type fittings error while outline 3 is edited, here or by another
    // login: refused in the words of the move, the editor stays shut.
    db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                "VALUES (500, 'C10010', 'E', 'B1', 'ﾀｲﾌﾟ建具', '項目', '対処', 0)"));
    for (const auto& [user, text] : std::initializer_list<std::pair<QString, const char*>>{
             {s_.loginName, "概要３表示中はﾀｲﾌﾟ建具に移動できません。"}, {QStringLiteral("佐藤"), "「 佐藤 」 が概要３部分編集中です。"}}) {
        sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES (?, 'Q80_部屋', '25')"),
                      {Value(user)});
        messages_->clear();
        jump(*shell, 500);
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].text, QString::fromUtf8(text));
        EXPECT_TRUE(!shell->mdiArea->activeSubWindow() || !shell->mdiArea->activeSubWindow()->widget()->inherits("Data_C1S2_Main"));
        sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = '25'"));
    }
    // A fittings error while another login edits the fittings list: named.
    db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                "VALUES (600, 'C10010', 'E', 'B0', '建具拾い', '項目', '対処', 0)"));
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '54')"));
    messages_->clear();
    jump(*shell, 600);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));
    EXPECT_TRUE(!shell->mdiArea->activeSubWindow() || !shell->mdiArea->activeSubWindow()->widget()->inherits("Data_C1S2_Main"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE 排他区分 = '54'"));
    if (auto* list = roomList(*shell))
        list->close();
    if (d9)
        d9->close();
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

TEST_P(ErrorListJumpTest, TheRoomErrorListOpensItsRoomAndFinishListErrorsFollowTheSetting)
{
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    wiring::TakeoffRoomJump rooms(*shell);
    takeoff::screen::RoomErrorRow r;
    r.kai = QStringLiteral("GG");
    r.key = QStringLiteral("2");
    rooms.jumpToRoom(r);
    QPointer<Data_D9> d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_EQ(d9->openRoomKey(), 2);
    EXPECT_EQ(login(2), s_.loginName);

    // 仕上表 set to the finish list screen while the take-off is open: refused.
    db_->execute(QStringLiteral("INSERT INTO オプションＶ２ (ｴﾗｰ表示画面設定) VALUES (1)"));
    messages_->clear();
    jump(*shell, 7);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().front().text,
              QStringLiteral("ｴﾗｰ表示設定画面で設定している画面と異なる仕上表編集画面を開いている為､移動することができません。"));
    ASSERT_TRUE(d9->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Set to the take-off, none shown: the finish list screen opens rather
    // than the take-off on an empty new room, and only once.
    db_->execute(QStringLiteral("UPDATE オプションＶ２ SET ｴﾗｰ表示画面設定 = 0"));
    messages_->clear();
    jump(*shell, 7);
    EXPECT_TRUE(wiring::openTakeoff(*shell) == nullptr);
    EXPECT_TRUE(roomList(*shell) == nullptr);
    EXPECT_EQ(shell->findChildren<Data_B1New*>().size(), 1) << boxes().toStdString();
    jump(*shell, 7);
    EXPECT_EQ(shell->findChildren<Data_B1New*>().size(), 1) << boxes().toStdString();
    if (auto* b1 = shell->findChild<Data_B1New*>()) {
        EXPECT_TRUE(b1->close()) << boxes().toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With the take-off shown, its finish list shows the line.
    rooms.jumpToRoom(r);
    d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    messages_->clear();
    jump(*shell, 7);
    EXPECT_EQ(wiring::openTakeoff(*shell), d9.data());
    EXPECT_FALSE(d9->newRoomOpen());
    EXPECT_EQ(d9->openRoomKey(), 2);
    if (d9->finishListWindow())
        d9->finishListWindow()->close();
    d9->close();
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

TEST_P(ErrorListJumpTest, WithoutFindingsTheButtonSaysWhetherTheInputWasCheckedSinceItChanged)
{
    db_->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
    db_->execute(QStringLiteral("DELETE FROM 入力編集ﾁｪｯｸ"));
    db_->execute(QStringLiteral("INSERT INTO 入力編集ﾁｪｯｸ (ﾘｽﾄ, 建具, 仕上, 木材, 部位別集計, 科目別集計, 概要２, 概要科目, 概要部分, "
                                "概要ﾀｲﾌﾟ) VALUES (0, 0, 1, 0, 0, 0, 0, 0, 0, 0)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    // The take-off changed since the last check: no check has run on it yet.
    messages_->clear();
    shell->runCommand(shell::Cmd::ErrorList);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls().back().text, shell::NoCheckYetMessage());
    EXPECT_EQ(shell->project().toolWindows().find(QStringLiteral("Frm_ErrorList")), nullptr);
    // After a check that found nothing (the flags cleared): nothing to list.
    db_->execute(QStringLiteral("UPDATE 入力編集ﾁｪｯｸ SET 仕上 = 0"));
    messages_->clear();
    shell->runCommand(shell::Cmd::ErrorList);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("ｴﾗｰ･ﾜｰﾆﾝｸﾞはありません。"));
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

TEST_P(ErrorListJumpTest, AFinishListErrorShowsThePartOfItsLine)
{
    // 部位 001 holds SEQNO 31, 部位 002 SEQNOs 32 and 33.
    int key = 0;
    for (const auto& [part, seq] : std::initializer_list<std::pair<const char*, int>>{{"001", 31}, {"002", 33}, {"002", 32}}) {
        ++key;
        db_->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, SEQNO, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                                    "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 罫線指示) VALUES ('B1', ?, ?, ?, 1, ?, ?, ?, ?, "
                                    "'ﾋﾞﾆﾙ床ｼｰﾄ', 'C', 1)"),
                     {Value(key), Value(key), Value(seq), Value(QString::fromUtf8(part)),
                      Value(QString::number(key).rightJustified(10, u'0')), Value(QString::fromUtf8(part)),
                      Value(QString::number(key).rightJustified(10, u'0'))});
    }
    for (int seq : {31, 32, 34})
        db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                    "VALUES (?, ?, 'E', 'C0', '仕上表', '項目', '対処', 0)"),
                     {Value(seq), Value(QStringLiteral("C%1").arg(seq))});
    db_->execute(QStringLiteral("INSERT INTO オプションＶ２ (ｴﾗｰ表示画面設定) VALUES (1)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    const auto shownSeq = [](Data_B1New& b1) {
        return b1.grid().text(finishlist::col::Seq, b1.grid().activeRow()).trimmed();
    };
    messages_->clear();
    jump(*shell, 32);
    QPointer<Data_B1New> b1 = shell->findChild<Data_B1New*>();
    ASSERT_FALSE(b1.isNull()) << boxes().toStdString();
    EXPECT_EQ(b1->chosenPartCode(), QStringLiteral("002"));
    EXPECT_EQ(shownSeq(*b1), QStringLiteral("32"));
    EXPECT_EQ(b1->grid().activeCol(), 1);
    // A line of another part: that part is shown.
    jump(*shell, 31);
    EXPECT_EQ(b1->chosenPartCode(), QStringLiteral("001"));
    EXPECT_EQ(shownSeq(*b1), QStringLiteral("31"));
    // A line that is gone: the part stays, the error list says so.
    jump(*shell, 34);
    EXPECT_EQ(b1->chosenPartCode(), QStringLiteral("001"));
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("移動先の SEQNOが見つかりません。"));
    ASSERT_TRUE(b1->close()) << boxes().toStdString();
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

// The type take-off's errors: ﾀｲﾌﾟ部屋 opens the type room, ﾀｲﾌﾟ仕上 its
// line (in place when the room is shown, else the room that holds it, the
// lock moving along); a finish take-off shown, another login's outline-3
// edit and a vanished SEQNO refuse.
TEST_P(ErrorListJumpTest, TypeRoomAndLineErrorsOpenTheTypeTakeoff)
{
    // Type rooms 7 (SEQNO 700, lines 701, 702) and 8 (800; 801, 802) of building type " 1".
    for (long long key : {7, 8}) {
        const int seq = static_cast<int>(key) * 100;
        db_->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 階ｺｰﾄﾞ1, 部屋ＮＯ, 部屋名称, "
                                    "仕上区分ｺｰﾄﾞ, ＳＥＱＮＯ) VALUES ('DA', ?, ?, ?, ' 1', ?, '住戸', 0, ?)"),
                     {Value(key), Value(key), Value(key), Value(QString::number(key).rightJustified(4)), Value(seq)});
        for (int k3 = 1; k3 <= 2; ++k3)
            db_->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上ﾘｽﾄｺｰﾄﾞ部位, "
                                        "仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称, 増減式, ＳＥＱＮＯ, 単位) "
                                        "VALUES ('DB', ?, ?, 1, ?, '001', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', '2*3', ?, 'C')"),
                         {Value(key), Value(key), Value(k3), Value(seq + k3)});
        db_->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 50, ?)"), {Value(key)});
    }
    db_->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟﾘﾝｸｷｰ) VALUES ('A4', 1, 0, ' 1', 50)"));
    for (const auto& [area, name, no] : std::initializer_list<std::tuple<const char*, const char*, int>>{
             {"DA", "ﾀｲﾌﾟ部屋", 700}, {"DB", "ﾀｲﾌﾟ仕上", 702}, {"DB", "ﾀｲﾌﾟ仕上", 801}, {"DB", "ﾀｲﾌﾟ仕上", 899}})
        db_->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, 内容, ﾍﾟｱSEQ) "
                                    "VALUES (?, 'D90040', 'E', ?, ?, '項目', '対処', 0)"),
                     {Value(no), Value(QString::fromUtf8(area)), Value(QString::fromUtf8(name))});
    const auto typeLogin = [this](long long key) {
        return db_->scalar(QStringLiteral("SELECT ＬＯＧＩＮ FROM O_仕上拾D1TYPE WHERE キー１ = ?"), {Value(key)})
            .toDisplayText()
            .trimmed();
    };
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());

    // A finish take-off shown keeps the type rooms out.
    jump(*shell, 100);
    QPointer<Data_D9> d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    messages_->clear();
    jump(*shell, 702);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("仕上拾い表示中はﾀｲﾌﾟ拾いに移動できません。"));
    EXPECT_EQ(d9->openRoomKey(), 1);
    EXPECT_EQ(typeLogin(7), QString());
    ASSERT_TRUE(d9->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // ﾀｲﾌﾟ部屋: the type take-off opens on room 7, which this login holds.
    messages_->clear();
    jump(*shell, 700);
    d9 = shell->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_TRUE(d9->isVisible());
    EXPECT_EQ(d9->takeoffKind(), 2);
    EXPECT_EQ(d9->openRoomKey(), 7);
    EXPECT_EQ(typeLogin(7), s_.loginName);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    // ﾀｲﾌﾟ仕上 of the room shown: selected in place.
    jump(*shell, 702);
    EXPECT_EQ(d9->openRoomKey(), 7);
    EXPECT_EQ(seqOfActiveLine(*d9), QStringLiteral("702"));
    // Of another type room: that room opens at its line, room 7 is given back.
    jump(*shell, 801);
    ASSERT_FALSE(d9.isNull());
    EXPECT_EQ(d9->openRoomKey(), 8);
    EXPECT_EQ(seqOfActiveLine(*d9), QStringLiteral("801"));
    EXPECT_EQ(typeLogin(7), QString());
    EXPECT_EQ(typeLogin(8), s_.loginName);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    // A vanished line: the error list's own message; the room stays.
    jump(*shell, 899);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("移動先の SEQNOが見つかりません。"));
    EXPECT_EQ(d9->openRoomKey(), 8);

    // Another login's outline-3 cost-item edit: named, nothing moves.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_部屋', '24')"));
    messages_->clear();
    jump(*shell, 700);
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が概要３科目編集中です。"));
    EXPECT_EQ(d9->openRoomKey(), 8);
    EXPECT_EQ(typeLogin(7), QString());
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));

    // The screen closed and, in the same event turn (before its deletion),
    // a jump to a type room: a new take-off screen shows the room.
    ASSERT_TRUE(d9->close()) << boxes().toStdString();
    EXPECT_EQ(typeLogin(8), QString());
    EXPECT_EQ(wiring::openTakeoff(*shell), nullptr);
    messages_->clear();
    jump(*shell, 702);
    EXPECT_TRUE(d9.isNull());
    QPointer<Data_D9> reopened = wiring::openTakeoff(*shell);
    ASSERT_FALSE(reopened.isNull()) << boxes().toStdString();
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(reopened->takeoffKind(), 2);
    EXPECT_EQ(reopened->openRoomKey(), 7);
    EXPECT_EQ(seqOfActiveLine(*reopened), QStringLiteral("702"));
    EXPECT_EQ(typeLogin(7), s_.loginName);
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    ASSERT_TRUE(reopened->close()) << boxes().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(typeLogin(7), QString());
    EXPECT_TRUE(closeShell(*shell)) << boxes().toStdString();
}

TEV_DB_TEST_SUITE(ErrorListJumpTest);

// The chain a user walks on a faulty project: 計算 stops on the level-E
// findings, ｴﾗｰ lists them, a double click opens the outline, the finish
// list and the take-off line; ticks stay when the list is opened again;
// the mended project calculates; ﾁｪｯｸ lists the findings the same way.
namespace {

namespace mb = platform::mb;

class ErrorListChainTest : public testsupport::CalcProject {
protected:
    Frm_ErrorList* errorList(MDI_data_main& w)
    {
        return qobject_cast<Frm_ErrorList*>(w.project().toolWindows().find(QStringLiteral("Frm_ErrorList")));
    }
    // ｴﾗｰ of the shell: the list as shown, "区分|SEQ|ｴﾗｰNo|tick".
    QStringList listed(MDI_data_main& w)
    {
        w.button(QStringLiteral("Com_H8"))->click();
        Frm_ErrorList* list = errorList(w);
        if (!list)
            return {QStringLiteral("<no list>")};
        QStringList out;
        platform::GridModel& g = list->grid();
        for (int r = 1; r <= g.lastDataRow(); ++r)
            out << QStringList{g.text(2, r), g.text(3, r).trimmed(), g.text(7, r), g.text(1, r)}.join(u'|');
        return out;
    }
    int rowOf(Frm_ErrorList& list, const QString& errorNo)
    {
        for (int r = 1; r <= list.grid().lastDataRow(); ++r)
            if (list.grid().text(7, r) == errorNo)
                return r;
        return 0;
    }
    void closeList(MDI_data_main& w)
    {
        if (Frm_ErrorList* list = errorList(w))
            list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <class Screen>
    Screen* screen(MDI_data_main& w)
    {
        for (QMdiSubWindow* sub : w.mdiArea->subWindowList())
            if (auto* s = qobject_cast<Screen*>(sub->widget()))
                return s;
        return w.findChild<Screen*>();
    }
};

TEST_P(ErrorListChainTest, AFaultyProjectIsRefusedListedOpenedAndMended)
{
    {
        auto c = db();
        // The outline: a basement floor code that is no "B" code.
        c->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成地下 = 'BX'"));
        // The finish list: a factor that is no number on finish 3.
        c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = 'x' WHERE キー１ = 3"));
        // The take-off: a formula whose bracket is not closed in room 201.
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*(B' WHERE キー１ = 2"));
        // Finish-list errors open the finish list screen.
        c->execute(QStringLiteral("DELETE FROM オプションＶ２"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ２ (ｴﾗｰ表示画面設定) VALUES (1)"));
    }
    QPointer<MDI_data_main> w = openShell();
    ASSERT_FALSE(w.isNull());
    setFormulaCheckSwitch(*w, false);

    // 計算: the outline check of the simplified checks stops the run.
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")});
    EXPECT_EQ(findings(), QStringList{"1|共通概要|A10120|E"});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9")).toInt(), 0);
    // ｴﾗｰ lists it; its double click opens 概要１.
    EXPECT_EQ(listed(*w), QStringList{"共通概要|1|A10120|0"});
    Frm_ErrorList* list = errorList(*w);
    ASSERT_TRUE(list);
    messages_->clear();
    list->SS_DblClick(1);
    Data_A11* a11 = screen<Data_A11>(*w);
    ASSERT_NE(a11, nullptr) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    closeList(*w);
    messages_->clear();
    a11->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The outline mended: the full checks find the finish list and the line.
    db()->execute(QStringLiteral("UPDATE O_共通概要A12 SET 階構成地下 = '  '"));
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("入力エラーがあるため、計算を中止します。 印刷処理を開始しますか")});
    const QStringList found = findings();
    EXPECT_EQ(found, (QStringList{"3|仕上表|B10280|E", "3|仕上表|B10290|E", "5|仕上拾い|D90210|E"}))
        << found.join(u'\n').toStdString();

    // Ticks are saved as they are set and shown again by the next list.
    QStringList shown = listed(*w);
    list = errorList(*w);
    ASSERT_TRUE(list);
    const int lineRow = rowOf(*list, QStringLiteral("D90210"));
    ASSERT_GT(lineRow, 0) << shown.join(u'\n').toStdString();
    emit list->SS->buttonClicked(1, lineRow, true);
    closeList(*w);
    shown = listed(*w);
    EXPECT_TRUE(shown.contains(QStringLiteral("仕上拾い|5|D90210|1"))) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("仕上表|3|B10280|0"))) << shown.join(u'\n').toStdString();

    // The line error opens the take-off on room 201 at its line.
    list = errorList(*w);
    ASSERT_TRUE(list);
    messages_->clear();
    list->SS_DblClick(rowOf(*list, QStringLiteral("D90210")));
    QPointer<Data_D9> d9 = w->findChild<Data_D9*>();
    ASSERT_FALSE(d9.isNull()) << boxes().toStdString();
    EXPECT_EQ(d9->openRoomKey(), 2);
    EXPECT_EQ(d9->room().ss.text(ss::Seq, d9->room().ss.activeRow()).trimmed(), QStringLiteral("5"));
    closeList(*w);
    messages_->clear();
    d9->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The finish-list error opens the finish list on its line.
    listed(*w);
    list = errorList(*w);
    ASSERT_TRUE(list);
    messages_->clear();
    list->SS_DblClick(rowOf(*list, QStringLiteral("B10280")));
    QPointer<Data_B1New> b1 = w->findChild<Data_B1New*>();
    ASSERT_FALSE(b1.isNull()) << boxes().toStdString();
    EXPECT_EQ(b1->grid().text(finishlist::col::Seq, b1->grid().activeRow()).trimmed(), QStringLiteral("3"));
    // Its close asks whether to save the faulty line as it is: yes.
    closeList(*w);
    messages_->clear();
    messages_->answer(mb::Yes);
    b1->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b1.isNull() || !b1->isVisible()) << boxes().toStdString();

    // Mended data calculates.
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = NULL WHERE 仕上表仕上ｺｰﾄﾞ = '0000000003'"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*B' WHERE キー１ = 2"));
    }
    EXPECT_EQ(calculate(*w), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")}) << findings().join(u'\n').toStdString();
    EXPECT_EQ(findings(), QStringList{});
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT COUNT(*) FROM C_仕上拾D9")).toInt(), 3);

    // ﾁｪｯｸ on the faults again lists them the same way.
    {
        auto c = db();
        c->execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 変換係数 = 'x' WHERE 仕上表仕上ｺｰﾄﾞ = '0000000003'"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = 'A*(B' WHERE キー１ = 2"));
    }
    messages_->clear();
    w->runCommand(shell::Cmd::Check);
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("エラーリストがあります。データ修正後再チェックしてください。"))
        << boxes().toStdString();
    const QStringList checked = listed(*w);
    EXPECT_EQ(checked, (QStringList{"仕上表|3|B10280|0", "仕上表|3|B10290|0", "仕上拾い|5|D90210|0"}))
        << checked.join(u'\n').toStdString();
    closeList(*w);
    EXPECT_TRUE(w->close()) << boxes().toStdString();
}

} // namespace

TEV_DB_TEST_SUITE(ErrorListChainTest);

} // namespace error_list_jump_test
