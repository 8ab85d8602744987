// The manager's 外部入出力 › Vantorix CSV変換入力 through the program's wiring:
// the file chosen, the name asked with its base name proposed, the project
// made whole, registered and opened on its outline 1, and then calculated
// (the file without its fitting, whose blank summary code the fittings
// check refuses under this installation's cost-item layout);
// a file refused at its line and an overwrite answered No make nothing;
// the made project heads the menu's recent projects at once.
#include "exchange/vantorix_fixture.h"
#include "app/project_masters.h"
#include "app/serverconn.h"
#include "exchange/outside/sekisan_input.h"
#include "platform/cp932.h"
#include "print_fixture.h"
#include "projects/project_files.h"
#include "projects/ui/frm_bkcnv.h"
#include "projects/ui/s_menu.h"
#include "support/calc_project.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace vantorix_import_command_test {

namespace {

class VantorixImportCommandTest : public testsupport::CalcProject {
protected:
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
    QString writeFile(const QString& name, const QString& text)
    {
        const QString path = tempPath() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::cp932::encode(text));
        return path;
    }
    // The import of `path` as the project `name` ("" cancels the name dialog).
    void runImport(s_menu& manager, const QString& path, const QString& name, QString* proposed = nullptr, bool answerNo = false)
    {
        messages_->answerText(path);
        if (answerNo)
            messages_->answer(platform::mb::No);
        printtest::whenModal<Frm_BKCNV>([=](Frm_BKCNV& d) {
            if (proposed)
                *proposed = d.Text2->text();
            d.Text2->setText(name);
            if (name.isEmpty())
                d.Insert->click();
            else
                d.Com_Close->click();
        });
        manager.runCommand(QStringLiteral("dg_Vantorix_inp"));
        QApplication::processEvents();
    }
};

} // namespace

TEST_P(VantorixImportCommandTest, TheGoldenFileMakesAndOpensAProjectThatCalculates)
{
    // Work type 1 as a cost item, without which nothing calculates.
    {
        QDir().mkpath(QFileInfo(exchange::outside::WorkTypesIniPath()).absolutePath());
        QFile ini(exchange::outside::WorkTypesIniPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(platform::cp932::encode(QStringLiteral("[Name]\r\n1=床仕上\r\n[Code]\r\n1=10\r\n")));
    }
    putNames({{"種目名称", "1", "20", "000", "000", "建築"}});
    // The default name master's part 床 = "001", which a new project uses.
    auto names = s_.openDatabase(app::GetBukkenMstName(mdlChgSQL::ConnSettings(s_, mdlChgSQL::kKihonJohoDB), 11).trimmed());
    names->execute(QStringLiteral("DELETE FROM 部位名称 WHERE 分類名称 = '床'"));
    names->execute(QStringLiteral("INSERT INTO 部位名称 (ｺｰﾄﾞ分類, 分類1, 分類2, 分類3, 分類名称) VALUES ('4', '00', '000', '001', '床')"));
    // The installation's defaults: the finish-list file the new project
    // names, floors summarised as floors, cost items by work kind, cost item
    // and summary code.
    s_.cnSystem->execute(QStringLiteral("UPDATE オプション SET 仕上ﾘｽﾄﾌｧｲﾙ = 'Q80_仕上L'"));
    s_.cnSystem->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別指示 = '', V4_Opt_科目別集計ﾀｲﾌﾟ = 1"));
    program_ = std::make_unique<wiring::Program>(s_);
    program_->calcCommands().setMethodChooser(&method_);
    s_menu* manager = program_->makeManager();
    const QString path = writeFile(QStringLiteral("本社ビル.vx1"),
                                   vantorix_fixture::goldenText()
                                       .replace(QStringLiteral(",m2\r"), QStringLiteral(",㎡\r"))
                                       .replace(QStringLiteral("[外部建具]\r\n1\r\n1,AW-1,窓,2,1800,1200\r\n[内部建具]\r\n0\r\n"),
                                                QStringLiteral("[外部建具]\r\n0\r\n[内部建具]\r\n0\r\n")));
    // A bad file first: refused at its line, nothing made.
    messages_->clear();
    runImport(*manager, writeFile(QStringLiteral("不正.vx1"), QStringLiteral("[部屋リスト]\r\n1\r\n1,室\r\nx,1,2\r\n")),
              QStringLiteral("不正"));
    EXPECT_TRUE(shownBoxes().join(u'|').contains(QStringLiteral(" 行:4"))) << shownBoxes().join(u'|').toStdString();
    EXPECT_FALSE(projects::FindProjectMdf(s_, QStringLiteral("Q80_不正")));
    messages_->clear();
    runImport(*manager, writeFile(QStringLiteral("a.csv"), QStringLiteral("[概要]\r\n")), QStringLiteral("x"));
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("拡張子が<.vx1>のファイルを選択してください。")));

    QAction* recent = manager->findChild<QAction*>(QStringLiteral("MNUFILEARRAY(1)"));
    ASSERT_TRUE(recent);
    EXPECT_NE(recent->text(), QStringLiteral("本社"));
    messages_->clear();
    QString proposed;
    runImport(*manager, path, QStringLiteral("本社"), &proposed);
    // The menu's recent projects list the new project first at once.
    EXPECT_EQ(recent->text(), QStringLiteral("本社"));
    EXPECT_TRUE(recent->isVisible());
    EXPECT_EQ(proposed, QStringLiteral("本社ビル"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {QStringLiteral("本社")}).toInt(), 1)
        << shownBoxes().join(u'|').toStdString();
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_本社"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11")).toDisplayText(), QStringLiteral("本社ビル"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 単位 FROM O_仕上ﾘｽﾄB1")).toDisplayText(), QStringLiteral("2"));
        EXPECT_EQ(made->scalar(QStringLiteral("SELECT 最大寸法Ｘ FROM O_仕上拾Ｄ１")).toDisplayText(), QStringLiteral("  500"));
    }
    QPointer<MDI_data_main> shell = program_->opener().shell();
    ASSERT_TRUE(shell) << shownBoxes().join(u'|').toStdString();
    const QList<QMdiSubWindow*> screens = shell->findChildren<QMdiSubWindow*>();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_TRUE(screens[0]->close());
    QApplication::processEvents();
    const QStringList shown = calculate(*shell);
    {
        auto made = s_.openDatabase(QStringLiteral("Q80_本社"));
        QStringList errors;
        for (auto rs = made->query(QStringLiteral("SELECT SEQNO, 区分名, エラーＮＯ FROM ﾌﾟﾙｰﾌｴﾗｰ")); !rs->eof(); rs->moveNext())
            errors << rs->value(0).toDisplayText() + u' ' + rs->value(1).toDisplayText() + u' ' + rs->value(2).toDisplayText();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        EXPECT_GT(made->scalar(QStringLiteral("SELECT COUNT(*) FROM 部位別集計縦軸")).toInt(), 0) << shown.join(u'|').toStdString();
    }
    EXPECT_TRUE(shell->close());
    QApplication::processEvents();

    // The same name again: No to the overwrite question keeps the project.
    messages_->clear();
    runImport(*manager, path, QStringLiteral("本社"), nullptr, true);
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("本社は既に存在します。上書きしますか？"))) << shownBoxes().join(u'|').toStdString();
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM DATATBL WHERE 物件名 = ?"), {QStringLiteral("本社")}).toInt(), 1);
}

TEV_DB_TEST_SUITE(VantorixImportCommandTest);

} // namespace vantorix_import_command_test
