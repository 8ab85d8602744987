// The manager's export commands through the program's wiring, on a project
// calculated by the shell's 計算: the export of the selected project writes
// the standard text file while its lock "56" refuses a second workstation;
// the default settings open in mode 0 and are kept when they close.
#include "export/dialog_rules.h"
#include "export/text_file.h"
#include "export/ui/dlg_out_trv.h"
#include "projects/ui/s_menu.h"
#include "support/calc_project.h"
#include "support/workstation_process.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace export_command_test {

namespace {

using platform::Value;

class ExportCommandTest : public testsupport::CalcProject {
protected:
    // The dialog shown by the command, once it is up.
    static dlg_OutTrv* shownDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<dlg_OutTrv*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // Runs `act` on the dialog as soon as the command shows it.
    static void whenShown(std::function<void(dlg_OutTrv&)> act)
    {
        auto* timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            if (dlg_OutTrv* d = shownDialog()) {
                timer->stop();
                timer->deleteLater();
                act(*d);
            }
        });
        timer->start();
    }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
};

} // namespace

TEST_P(ExportCommandTest, TheSelectedProjectIsExportedUnderItsLock)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_TRUE(w);
        const QStringList shown = calculate(*w);
        ASSERT_TRUE(w->close()) << shown.join(u'|').toStdString();
    }
    const int heads = db()->scalar(QStringLiteral("SELECT COUNT(*) FROM 科目鑑")).toInt();
    ASSERT_GT(heads, 0);
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project ") + kDatabase), QStringLiteral("ok"));

    QString during;
    messages_->clear();
    whenShown([&](dlg_OutTrv& d) {
        // A second login is refused while the dialog is open.
        during = sato.ask(QStringLiteral("lock 56"));
        EXPECT_EQ(d.imText1->text(), kName);
        d.selectVersion(2);
        d.Command3->click();
    });
    manager->runCommand(QStringLiteral("trelvanout"));
    EXPECT_EQ(during, QStringLiteral("busy 田中"));
    EXPECT_TRUE(shownBoxes().contains(QStringLiteral("TRELVAN標準TXT出力終了"))) << shownBoxes().join(u'|').toStdString();
    QFile f(dlg_OutTrv_logic::defaultOutputFile(7));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    // The heading, the heads' S lines and, after them, the detail lines
    // under the deepest heads.
    ASSERT_EQ(file.size() % 2818, 0);
    ASSERT_GT(file.size(), (heads + 1) * 2818);
    EXPECT_EQ(file.mid(2818 * (heads + 1) + 70, 1), "M");
    EXPECT_EQ(file.left(2816),
              modOutTrv::TxtRec_Heading(7, db()->scalar(QStringLiteral("SELECT 工事名称 FROM O_共通概要A11"))));
    EXPECT_TRUE(file.endsWith("\r\n"));
    EXPECT_EQ(file.mid(2818 + 70, 1), "S");

    // The row is given back with the dialog: now the other login takes it,
    // and the export is refused with its name.
    EXPECT_EQ(sato.ask(QStringLiteral("lock 56")), QStringLiteral("ok"));
    messages_->clear();
    manager->runCommand(QStringLiteral("trelvanout"));
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("「 佐藤 」 が編集中です。")});
}

TEST_P(ExportCommandTest, TheDefaultSettingsOpenInSettingsModeAndAreKept)
{
    s_menu* manager = [&] {
        program_ = std::make_unique<wiring::Program>(s_);
        return program_->makeManager();
    }();
    QString title;
    whenShown([&](dlg_OutTrv& d) {
        title = d.windowTitle();
        EXPECT_EQ(d.DlgMode, 0);
        d.Option2[2]->setChecked(true);
        d.selectVersion(1);
        d.Command4->click();
    });
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
    EXPECT_EQ(title, QStringLiteral("TRELVAN標準TXT出力設定"));
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT V4_Opt_TRELVAN_数量端数丸め FROM オプションＶ４ WHERE キー = 1")).toInt(), 3);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT V4_Opt_TRELVAN_出力バージョン FROM オプションＶ４ WHERE キー = 1")).toInt(), 3);
    EXPECT_EQ(sys_->scalar(QStringLiteral("SELECT COUNT(*) FROM 排他制御 WHERE 排他区分 = '56'")).toInt(), 0);
    // Opened again, the dialog shows them.
    whenShown([&](dlg_OutTrv& d) {
        EXPECT_TRUE(d.Option2[2]->isChecked());
        EXPECT_TRUE(d.Option4[1]->isChecked());
        d.Command4->click();
    });
    manager->runCommand(QStringLiteral("mnu_OptOutTrelvan"));
}

TEV_DB_TEST_SUITE(ExportCommandTest);

} // namespace export_command_test
