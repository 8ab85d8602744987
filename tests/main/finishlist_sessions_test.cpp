// 仕上表 of one project in two sessions, each a program of its own with its
// own login, through the shells' commands: while one login's 仕上表 is open
// the other's command names the holder and opens nothing; once it is closed
// the other's opens, and the first login is refused in turn.
#include "room_project_fixture.h"

#include "finishlist/ui/data_b1new.h"
#include "masters/ui/name_change.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QComboBox>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace finishlist_sessions_test {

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

TEST_P(FinishListSessionsTest, PartNamesAddedWhileTheListIsOpenShowThereAtOnce)
{
    auto db = s_.openDatabase(QStringLiteral("Q80_部屋"));
    db->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, "
                               "仕上ﾘｽﾄ部位ｺｰﾄﾞ, 仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称, 単位, 罫線指示) VALUES ('B1', 1, 0, 1, '010', "
                               "'0000000001', '010', '0000000001', 'ﾋﾞﾆﾙ床ｼｰﾄ', 'C', 1)"));
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull()) << boxes().toStdString();
    QPointer<Data_B1New> list = openList(*shell);
    ASSERT_FALSE(list.isNull()) << boxes().toStdString();
    auto partText = [&] {
        for (int i = 0; i < list->Combo1->count(); ++i)
            if (list->Combo1->itemText(i).trimmed().startsWith(QStringLiteral("10")))
                return list->Combo1->itemText(i);
        return QString();
    };
    ASSERT_FALSE(partText().isEmpty());
    EXPECT_FALSE(partText().contains(QStringLiteral("yuka")));
    // The list's long steps show in the shell's progress panel, gone after the load.
    EXPECT_TRUE(shell->picPrg->isHidden());
    list->engine().controls().progress(QStringLiteral("仕上表更新中"), 5, 10);
    EXPECT_FALSE(shell->picPrg->isHidden());
    EXPECT_EQ(shell->lblPrg->text(), QStringLiteral("仕上表更新中"));
    EXPECT_EQ(shell->prgBar->value(), 5);
    list->engine().controls().progress({}, 0, 0);
    EXPECT_TRUE(shell->picPrg->isHidden());

    // 名称追加: part 010 named; closing it renews the list's part choice.
    shell->runCommand(shell::Cmd::NameAdd);
    auto* w = qobject_cast<name_change*>(shell->project().toolWindows().find(QStringLiteral("name_change")));
    ASSERT_NE(w, nullptr) << boxes().toStdString();
    w->Com_Kubun[3]->click(); // 部位
    // Typed as the user types: the keys to the grid, then to its editor.
    auto typeInto = [w](int col, const char* text) {
        w->grid().setActiveCell(col, 1);
        w->activateWindow();
        w->SS->setFocus();
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w->SS->isEditing() && w->SS->editorWidget() ? w->SS->editorWidget() : static_cast<QWidget*>(w->SS), *c);
        w->SS->stopEdit();
    };
    typeInto(1, "10");
    typeInto(2, "yuka");
    EXPECT_TRUE(w->close()) << boxes().toStdString();
    EXPECT_TRUE(partText().contains(QStringLiteral("yuka"))) << partText().toStdString();

    // Every window closed: the finish list and the take-off can be opened again.
    list->d9n_end->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(shell->button(QStringLiteral("Com_H3"))->isEnabled());
    EXPECT_TRUE(shell->button(QStringLiteral("Com_H5"))->isEnabled());
}

} // namespace finishlist_sessions_test
