// The conditions dialog through the program's wiring, headless, on both
// backends: 条件設定 of the shell over the open project (a range typed
// backwards refused on its tab, 行計 and 8列 changed and closed with the
// recalculation notice once, the project's options read again equal to a
// fresh read, 32 bytes refused and then agreed with the names cut in the
// finish list and the take-off lines, floors and types side by side turning
// the type-wise project floor-wise and enabling ﾀｲﾌﾟ建具), 計算条件設定 of the manager over the
// defaults that a project created afterwards has, and the lock "13" held
// against a second workstation in both modes, given back by the close and
// by a load that fails.
#include "room_project_fixture.h"

#include "app/options.h"
#include "platform/messages.h"
#include "projects/ui/s_menu.h"
#include "reports/conditions/ui/frm_opt_output.h"
#include "support/workstation_process.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>

namespace conditions_test {

using namespace filestest;
using platform::Value;
namespace mb = platform::mb;

namespace {

class ConditionsTest : public RoomProject {
protected:
    void SetUp() override
    {
        RoomProject::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // First fitting ranges for 床, 巾木 and 壁, so that a close tells nothing of them.
        const QString ranges = QStringLiteral("建具部位床１Ｓ = '001', 建具部位床１Ｅ = '009', 建具部位巾木１Ｓ = '011', "
                                              "建具部位巾木１Ｅ = '019', 建具部位壁１Ｓ = '021', 建具部位壁１Ｅ = '029'");
        auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
        for (Connection* db : {c.get(), sys_.get()}) {
            if (db->scalar(QStringLiteral("SELECT COUNT(*) FROM オプションＶ２")).toInt() == 0)
                db->execute(QStringLiteral("INSERT INTO オプションＶ２ (乗算記号指示) VALUES (0)"));
            db->execute(QStringLiteral("UPDATE オプションＶ２ SET ") + ranges);
        }
    }
    // Runs `step` on the dialog once the item opens it; false when none opened.
    bool withDialog(QAction* item, const std::function<void(Frm_Opt_Output&)>& step)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (auto* w = qobject_cast<Frm_Opt_Output*>(QApplication::activeModalWidget())) {
                shown = true;
                step(*w);
                if (w->isVisible())
                    w->done(0); // leave a dialog the step left open
            }
        });
        item->trigger();
        QCoreApplication::processEvents();
        return shown;
    }
    QString project(const QString& sql)
    {
        return s_.openDatabase(QStringLiteral("Q80_部屋"))->scalar(sql).toDisplayText().trimmed();
    }
    QString key(Connection& c, const char* k)
    {
        return c.scalar(QStringLiteral("SELECT オプション値 FROM オプションＶ５ WHERE オプションキー = ?"), {QString::fromUtf8(k)})
            .toDisplayText();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& c : messages_->calls())
            t << c.text;
        return t;
    }
};

const QString k40 = QString(40, QLatin1Char('x'));

} // namespace

TEST_P(ConditionsTest, TheShellsConditionsFollowTheOpenProject)
{
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (キー１, 仕上名称, 規格名称) VALUES (1, ?, '短い')"), {k40});
        c->execute(QStringLiteral("INSERT INTO O_仕上拾Ｄ９ (キー１, キー２, キー３, 仕上名称) VALUES (1, 1, 1, ?)"), {k40});
    }
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QAction* item = shell->action(QStringLiteral("mnu_CalJ"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(shell->action(QStringLiteral("mnu_TYPE_TATEGU"))->isEnabled());
    messages_->clear();

    ASSERT_TRUE(withDialog(item, [&](Frm_Opt_Output& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("計算､印刷条件設定"));
        EXPECT_EQ(w.model().mode(), conditions::Mode::Project);
        EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_部屋 13")));
        EXPECT_EQ(w.SSTab1->currentIndex(), 1);
        // A range typed backwards is refused on its tab, nothing written.
        const QString floor = w.ImText1[0]->text(), floorEnd = w.ImText1[5]->text();
        w.ImText1[0]->setText(QStringLiteral("19"));
        w.ImText1[5]->setText(QStringLiteral("10"));
        w.SSTab1->setCurrentIndex(4);
        w.Command1->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(texts().value(0), QStringLiteral("[資料数量] 部位ｺｰﾄﾞの小さい方を左に入力してください。"));
        EXPECT_EQ(w.SSTab1->currentIndex(), 1);
        w.ImText1[0]->setText(floor);
        w.ImText1[5]->setText(floorEnd);
        messages_->clear();
        // 行計 and 8列 changed: the close writes them and asks for a new calculation once.
        w.option(QStringLiteral("Option2"), 1)->click();
        w.SSTab1->setCurrentIndex(4);
        w.option(QStringLiteral("OptRow"), 1)->click();
        w.SSTab1->setCurrentIndex(1);
        w.option(QStringLiteral("Option15"), 1)->click();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << texts().join(" | ").toStdString();
    }));
    EXPECT_EQ(texts().count(QStringLiteral("新しい設定で帳票を出力するには再計算をしてください。")), 1) << texts().join(" | ").toStdString();
    EXPECT_EQ(project(QStringLiteral("SELECT 行計指示 FROM オプションＶ２")), QStringLiteral("1"));
    EXPECT_EQ(project(QStringLiteral("SELECT 仕上ﾘｽﾄ出力列数 FROM オプションＶ２")), QStringLiteral("1"));
    EXPECT_FALSE(lockRows().contains(QStringLiteral("田中 Q80_部屋 13")));
    // The open project read its options again: as a fresh read gives them.
    app::OpenProject& open = shell->project();
    EXPECT_EQ(open.options().kobaiKeta, 3);
    app::ProjectOptions fresh = app::ReadProjectOptions(open.connection());
    fresh.checks = open.options().checks;
    EXPECT_TRUE(open.options() == fresh);

    // Reopened it shows what was stored; only 8列 changed back asks nothing.
    messages_->clear();
    ASSERT_TRUE(withDialog(item, [&](Frm_Opt_Output& w) {
        EXPECT_TRUE(w.option(QStringLiteral("Option2"), 1)->isChecked());
        EXPECT_TRUE(w.option(QStringLiteral("OptRow"), 1)->isChecked());
        w.SSTab1->setCurrentIndex(4);
        w.option(QStringLiteral("OptRow"), 0)->click();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible());
    }));
    EXPECT_EQ(texts(), QStringList());
    EXPECT_EQ(project(QStringLiteral("SELECT 仕上ﾘｽﾄ出力列数 FROM オプションＶ２")), QStringLiteral("0"));

    // 32 bytes: No writes nothing and shows 64 again; Yes cuts the names.
    messages_->clear();
    ASSERT_TRUE(withDialog(item, [&](Frm_Opt_Output& w) {
        w.SSTab1->setCurrentIndex(6);
        w.option(QStringLiteral("optSlistMaxByte"), 1)->click();
        messages_->answer(mb::No);
        w.Command1->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.option(QStringLiteral("optSlistMaxByte"), 0)->isChecked());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("材料名称・規格名称へ入力している32バイト以上の文言は切り捨てられます。よろしいですか？")});
        EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("名称入力"));
        EXPECT_EQ(project(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1")), k40);
        auto c = s_.openDatabase(QStringLiteral("Q80_部屋"));
        EXPECT_NE(key(*c, "SIAGE_NAME_MAX_BYTE"), QStringLiteral("1"));
        messages_->clear();
        w.option(QStringLiteral("optSlistMaxByte"), 1)->click();
        w.SSTab1->setCurrentIndex(1);
        w.option(QStringLiteral("optSankaku"), 0)->click();
        // Floors and types side by side: the type fittings open from the shell.
        w.SSTab1->setCurrentIndex(8);
        w.option(QStringLiteral("optType"), 1)->click();
        messages_->answer(mb::Yes);
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << texts().join(" | ").toStdString();
    }));
    // The project summarised by type is summarised by floor again, once.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("材料名称・規格名称へ入力している32バイト以上の文言は切り捨てられます。よろしいですか？"),
                                    QStringLiteral("[階別・ﾀｲﾌﾟ別を共存可能にする]に変更したため、\r\n階別指示を[階別集計有り]に変更しました。"),
                                    QStringLiteral("集計結果の材料名称・規格名称は変更されません。再計算を実施してください。"),
                                    QStringLiteral("ショット三角形のデータがないため、三角計算式の根拠は出力されません。")}));
    EXPECT_EQ(project(QStringLiteral("SELECT 仕上名称 FROM O_仕上ﾘｽﾄB1")), k40.left(32));
    EXPECT_EQ(project(QStringLiteral("SELECT 仕上名称 FROM O_仕上拾Ｄ９")), k40.left(32));
    EXPECT_EQ(open.options().siageNameMaxByte, 1);
    EXPECT_EQ(open.options().shotSankaku, 1);
    EXPECT_TRUE(open.options().typeCoexist);
    EXPECT_EQ(open.options().kaibetuSiji.trimmed(), QString());
    EXPECT_TRUE(shell->action(QStringLiteral("mnu_TYPE_TATEGU"))->isEnabled());
    EXPECT_TRUE(shell->button(QStringLiteral("Com_H15"))->isEnabled());
    EXPECT_TRUE(shell->close());
}

TEST_P(ConditionsTest, TheManagersConditionsEditTheDefaultsANewProjectTakes)
{
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    QAction* item = manager->item(QStringLiteral("mnu_SKout"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());

    // Another login edits the defaults: refused, naming him.
    sys_->execute(QStringLiteral("INSERT INTO 排他制御 (ユーザー名, 工事名称, 排他区分) VALUES ('佐藤', 'Q80_ＱＺ空ＤＢ', '13')"));
    EXPECT_FALSE(withDialog(item, [](Frm_Opt_Output&) {}));
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    messages_->clear();

    ASSERT_TRUE(withDialog(item, [&](Frm_Opt_Output& w) {
        EXPECT_EQ(w.model().mode(), conditions::Mode::Defaults);
        EXPECT_TRUE(lockRows().contains(QStringLiteral("田中 Q80_ＱＺ空ＤＢ 13")));
        w.option(QStringLiteral("Option2"), 1)->click();
        w.SSTab1->setCurrentIndex(4);
        w.option(QStringLiteral("OptRow"), 1)->click();
        w.SSTab1->setCurrentIndex(6);
        w.option(QStringLiteral("optSlistMaxByte"), 1)->click();
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    // Defaults: no name question, no recalculation notice.
    EXPECT_EQ(boxes(), QString());
    EXPECT_FALSE(lockRows().contains(QStringLiteral("田中 Q80_ＱＺ空ＤＢ 13")));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT 行計指示 FROM オプションＶ２")).toDisplayText(), QStringLiteral("1"));
    EXPECT_EQ(key(*sys_, "SIAGE_NAME_MAX_BYTE"), QStringLiteral("1"));

    // A project created afterwards has them.
    ASSERT_EQ(CreateProject(s_, QStringLiteral("新規"), QStringLiteral("N-02")).outcome, NewProjectOutcome::Created) << boxes().toStdString();
    closeProject();
    auto c = s_.openDatabase(QStringLiteral("Q80_新規"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 行計指示 FROM オプションＶ２")).toDisplayText(), QStringLiteral("1"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 仕上ﾘｽﾄ出力列数 FROM オプションＶ２")).toDisplayText(), QStringLiteral("1"));
    EXPECT_EQ(key(*c, "SIAGE_NAME_MAX_BYTE"), QStringLiteral("1"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT 床１ FROM 資料数量設定")).toDisplayText(), QStringLiteral("010"));
}

TEST_P(ConditionsTest, LockThirteenKeepsASecondWorkstationOutInBothModes)
{
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project Q80_部屋")), QStringLiteral("ok"));

    // The project's conditions: the other workstation holds them first.
    QPointer<MDI_data_main> shell = openShell();
    ASSERT_FALSE(shell.isNull());
    QAction* item = shell->action(QStringLiteral("mnu_CalJ"));
    ASSERT_EQ(sato.ask(QStringLiteral("optlock 13")), QStringLiteral("ok"));
    messages_->clear();
    EXPECT_FALSE(withDialog(item, [](Frm_Opt_Output&) {}));
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    ASSERT_EQ(sato.ask(QStringLiteral("unlock 13 Q80_部屋")), QStringLiteral("ok"));
    // Open here: the other is refused with this login's name; the close frees it.
    messages_->clear();
    ASSERT_TRUE(withDialog(item, [&](Frm_Opt_Output& w) {
        EXPECT_EQ(sato.ask(QStringLiteral("optlock 13")), QStringLiteral("busy 田中"));
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    EXPECT_EQ(sato.ask(QStringLiteral("optlock 13")), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("unlock 13 Q80_部屋")), QStringLiteral("ok"));
    // A load that fails shows its message, opens nothing and frees the lock.
    s_.openDatabase(QStringLiteral("Q80_部屋"))->dropTable(QStringLiteral("ﾏｲﾅｽ部位設定"));
    messages_->clear();
    EXPECT_FALSE(withDialog(item, [](Frm_Opt_Output&) {}));
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_EQ(messages_->calls()[0].title, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    EXPECT_FALSE(lockRows().contains(QStringLiteral("田中 Q80_部屋 13")));
    EXPECT_EQ(sato.ask(QStringLiteral("optlock 13")), QStringLiteral("ok"));
    ASSERT_EQ(sato.ask(QStringLiteral("unlock 13 Q80_部屋")), QStringLiteral("ok"));
    EXPECT_TRUE(shell->close());

    // The defaults, from the manager.
    s_menu* manager = program_->makeManager();
    QAction* defaults = manager->item(QStringLiteral("mnu_SKout"));
    ASSERT_EQ(sato.ask(QStringLiteral("mstlock 13 Q80_ＱＺ空ＤＢ")), QStringLiteral("ok"));
    messages_->clear();
    EXPECT_FALSE(withDialog(defaults, [](Frm_Opt_Output&) {}));
    EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
    ASSERT_EQ(sato.ask(QStringLiteral("unlock 13 Q80_ＱＺ空ＤＢ")), QStringLiteral("ok"));
    messages_->clear();
    ASSERT_TRUE(withDialog(defaults, [&](Frm_Opt_Output& w) {
        EXPECT_EQ(sato.ask(QStringLiteral("mstlock 13 Q80_ＱＺ空ＤＢ")), QStringLiteral("busy 田中"));
        w.Command1->click();
        EXPECT_FALSE(w.isVisible()) << boxes().toStdString();
    }));
    EXPECT_EQ(sato.ask(QStringLiteral("mstlock 13 Q80_ＱＺ空ＤＢ")), QStringLiteral("ok"));
}

TEV_DB_TEST_SUITE(ConditionsTest);

} // namespace conditions_test
