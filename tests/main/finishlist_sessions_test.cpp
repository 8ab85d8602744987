// 仕上表 of one project in two sessions, each a program of its own with its
// own login, through the shells' commands: while one login's 仕上表 is open
// the other's command names the holder and opens nothing; once it is closed
// the other's opens, and the first login is refused in turn.
#include "room_project_fixture.h"

#include "finishlist/ui/data_b1new.h"

#include <QPushButton>

using namespace filestest;

namespace {

class FinishListSessionsTest : public RoomProject {
protected:
    QPointer<Data_B1New> openList(MDI_data_main& shell)
    {
        messages_->clear();
        shell.runCommand(shell::Cmd::SiageHyo);
        return shell.findChild<Data_B1New*>();
    }
    long long locks58(const QString& login)
    {
        return sys_
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE ユーザー名 = ? AND 工事名称 = 'Q80_部屋' AND 排他区分 = '58'"),
                     {Value(login)})
            .toInt();
    }
};

} // namespace

TEST_P(FinishListSessionsTest, ASecondLoginIsRefusedWhileTheFirstHoldsTheList)
{
    app::AppState sato = s_;
    sato.loginName = QStringLiteral("佐藤");
    QPointer<MDI_data_main> tanaka = openShell();
    ASSERT_FALSE(tanaka.isNull()) << boxes().toStdString();
    QPointer<Data_B1New> tanakasList = openList(*tanaka);
    ASSERT_FALSE(tanakasList.isNull()) << boxes().toStdString();
    EXPECT_EQ(locks58(QStringLiteral("田中")), 1);

    wiring::Program second(sato);
    projects::OpenRequest r;
    r.projectName = QStringLiteral("部屋");
    ASSERT_TRUE(second.opener().open(r)) << boxes().toStdString();
    QPointer<MDI_data_main> satosShell = second.opener().shell();
    ASSERT_FALSE(satosShell.isNull());
    EXPECT_TRUE(openList(*satosShell).isNull());
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 田中 」 が一覧編集中です。"));
    EXPECT_EQ(messages_->calls().back().title, QStringLiteral("確認"));
    EXPECT_EQ(locks58(QStringLiteral("佐藤")), 0);

    // 田中 closes his list: 佐藤's opens, and 田中 is refused in turn.
    tanakasList->d9n_end->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(locks58(QStringLiteral("田中")), 0) << boxes().toStdString();
    QPointer<Data_B1New> satosList = openList(*satosShell);
    ASSERT_FALSE(satosList.isNull()) << boxes().toStdString();
    EXPECT_EQ(locks58(QStringLiteral("佐藤")), 1);
    EXPECT_TRUE(openList(*tanaka).isNull());
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("「 佐藤 」 が一覧編集中です。"));

    satosList->d9n_end->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(satosShell->close());
    EXPECT_TRUE(tanaka->close());
}

TEV_DB_TEST_SUITE(FinishListSessionsTest);
