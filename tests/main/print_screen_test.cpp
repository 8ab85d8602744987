// The shell's 印刷 and the report output screen through the program's
// wiring, on both backends: the screen opens under lock "20" on the work file
// that job 3 makes (or the print copy), only the reports of the report table
// are offered, its close gives "20" back and keeps the choices; a second
// login is named for 印刷 and for OK; every stop of a run gives "21" back; OK
// previews the list of unregistered names, whose cancel stops the run; a
// complete print numbered from page 5 reads back page by page with IPA
// fonts; a run prints through the test printer queue.
#include "print_fixture.h"

#include "support/workstation_process.h"

#include <QFile>
#include <QFileInfo>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>

namespace print_screen_test {

using namespace printtest;
namespace mb = platform::mb;

namespace {

class PrintScreenTest : public PrintScreenFixture {};

TEST_P(PrintScreenTest, PrintOpensTheScreenUnderLock20AndItsCloseGivesItBack)
{
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    ASSERT_FALSE(QFileInfo::exists(printCopy()));
    messages_->clear();
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("帳票出力指示"));
    EXPECT_TRUE(holds(QStringLiteral("20"))) << locks().join(u',').toStdString();
    // Job 3 made the local work file and the print copy.
    EXPECT_TRUE(QFileInfo::exists(localWorkFile()));
    EXPECT_TRUE(QFileInfo::exists(printCopy()));
    EXPECT_FALSE(w->button(QStringLiteral("Com_H11"))->isEnabled());
    // Only the reports of the report table can be chosen.
    EXPECT_TRUE(f->Check18->isEnabled());
    EXPECT_TRUE(f->Check4->isEnabled());  // 部位別集計表
    EXPECT_TRUE(f->Check25->isEnabled()); // 仕上比較表
    EXPECT_TRUE(f->Check5->isEnabled());  // 仕上計算書
    EXPECT_TRUE(f->Check9->isEnabled());  // 科目別集計表
    EXPECT_TRUE(f->Check10->isEnabled()); // 部分別集計表
    EXPECT_TRUE(f->Check22->isEnabled()); // 部位別資料
    for (QCheckBox* b : {f->Check1, f->Check11, f->Check2, f->Check3}) // プルーフ, エラー, 登録名称, 仕上リスト
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->Check7->isEnabled());  // 木材集計表
    EXPECT_TRUE(f->Check8->isEnabled());  // 木材計算書
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();

    f->TextDiff[1]->setText(QStringLiteral("別件's"));
    close(f);
    EXPECT_EQ(screen(*w), nullptr);
    EXPECT_FALSE(holds(QStringLiteral("20"))) << locks().join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(localWorkFile()));
    EXPECT_TRUE(w->button(QStringLiteral("Com_H11"))->isEnabled());
    // The row was saved and copied into the print copy.
    EXPECT_EQ(db()->scalar(QStringLiteral("SELECT 科目別集計表比較物件 FROM 印刷情報")).toDisplayText(), QStringLiteral("別件's"));
    {
        auto copy = platform::db::Connection::open(app::JetSettings(printCopy()));
        EXPECT_EQ(copy->scalar(QStringLiteral("SELECT 科目別集計表比較物件 FROM 印刷情報")).toDisplayText(), QStringLiteral("別件's"));
    }

    // The second opening copies the print copy, and the choice comes back.
    f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_TRUE(QFileInfo::exists(localWorkFile()));
    EXPECT_EQ(f->TextDiff[1]->text(), QStringLiteral("別件's"));
    close(f);
}

TEST_P(PrintScreenTest, CalculateYesOpensTheScreen)
{
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    messages_->clear();
    messages_->answer(mb::Yes);
    w->button(QStringLiteral("Com_H10"))->click();
    ASSERT_FALSE(messages_->calls().empty());
    EXPECT_EQ(messages_->calls().back().text, QStringLiteral("計算が終了しました。 印刷処理を開始しますか")) << boxes().toStdString();
    FPrint* f = screen(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_TRUE(holds(QStringLiteral("20")));
    EXPECT_FALSE(holds(QStringLiteral("10")));
    // The run's work file became the print copy; the screen reads a local
    // copy of it.
    EXPECT_TRUE(QFileInfo::exists(printCopy()));
    EXPECT_TRUE(QFileInfo::exists(localWorkFile()));
    close(f);
    EXPECT_FALSE(holds(QStringLiteral("20")));
}

TEST_P(PrintScreenTest, ASecondLoginIsNamedAndEveryStopGivesTheLocksBack)
{
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    {
        // Another login's row on the project: 印刷 names it.
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_計算")), QStringLiteral("ok"));
        ASSERT_EQ(sato.ask(QStringLiteral("kbn 16")), QStringLiteral("ok"));
        messages_->clear();
        EXPECT_EQ(print(*w), nullptr);
        ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
        EXPECT_EQ(messages_->calls()[0].text, QStringLiteral("「 佐藤 」 が編集中です。"));
        EXPECT_FALSE(holds(QStringLiteral("20")));
    }
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    {
        // The system file held while job 3 must run: the open fails, "20" is given back.
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_ＱＺ空ＤＢ.Q80")), QStringLiteral("ok"));
        ASSERT_EQ(sato.ask(QStringLiteral("lock 99")), QStringLiteral("ok"));
        messages_->clear();
        EXPECT_EQ(print(*w), nullptr);
        EXPECT_EQ(boxes(), QStringLiteral("ｼｽﾃﾑﾌｧｲﾙが編集中です。しばらくしてから再実行して下さい。"));
        EXPECT_FALSE(holds(QStringLiteral("20")));
        EXPECT_TRUE(w->button(QStringLiteral("Com_H11"))->isEnabled());
    }
    sys_->execute(QStringLiteral("DELETE FROM 排他制御 WHERE ユーザー名 = '佐藤'"));
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    unregisteredNames(3);

    // Every stop after the printing lock gives "21" back; the screen stays.
    struct Stop {
        std::function<void(FPrint&)> set;
        FPrint_logic::RunCommand command;
        QString message;
    };
    const std::vector<Stop> stops = {
        {[](FPrint& s) { s.Check18->setChecked(false); }, FPrint_logic::RunCommand::Ok, QStringLiteral("出力帳票の指定がありません")},
        {[](FPrint& s) {
             s.Check9->setChecked(true);
             s.CheckDiff[1]->setChecked(true);
             s.TextDiff[1]->setText(QStringLiteral(" "));
         },
         FPrint_logic::RunCommand::Ok, QStringLiteral("比較印刷する比較先の物件を選択して下さい")},
        {[](FPrint& s) { s.TextDiff[1]->setText(QStringLiteral("無い")); }, FPrint_logic::RunCommand::Ok,
         QStringLiteral("比較印刷する比較先の物件「無い」が存在しません。")},
        {[this](FPrint& s) {
             s.Check9->setChecked(false);
             s.Check18->setChecked(true);
             s.Option2->setChecked(true);
             printer_->cancel = true;
         },
         FPrint_logic::RunCommand::Ok, QString()},
        {[this](FPrint& s) {
             s.Option1->setChecked(true);
             printer_->cancel = false;
             whenModal<reports_ui::Frm_PrintNo>([](reports_ui::Frm_PrintNo& d) { d.CANCEL->click(); });
         },
         FPrint_logic::RunCommand::Issiki, QString()},
    };
    for (const Stop& stop : stops) {
        stop.set(*f);
        messages_->clear();
        EXPECT_FALSE(f->Command1_Click(stop.command));
        EXPECT_EQ(boxes(), stop.message);
        EXPECT_FALSE(holds(QStringLiteral("21"))) << locks().join(u',').toStdString();
        EXPECT_TRUE(holds(QStringLiteral("20")));
        EXPECT_TRUE(f->isEnabled());
    }
    EXPECT_EQ(printer_->asked, 1);

    // Another login printing: OK names it and takes nothing.
    {
        f->Check18->setChecked(true);
        testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
        ASSERT_EQ(sato.ask(QStringLiteral("project Q80_計算")), QStringLiteral("ok"));
        ASSERT_EQ(sato.ask(QStringLiteral("kbn 21")), QStringLiteral("ok"));
        messages_->clear();
        EXPECT_FALSE(f->Command1_Click(FPrint_logic::RunCommand::Ok));
        EXPECT_EQ(boxes(), QStringLiteral("「 佐藤 」 が編集中です。"));
        EXPECT_FALSE(holds(QStringLiteral("21")));
        EXPECT_TRUE(f->isEnabled());
    }
    close(f);
    EXPECT_FALSE(holds(QStringLiteral("20")));
}

TEST_P(PrintScreenTest, OkPreviewsTheUnregisteredNamesAndTheirCancelStopsTheRun)
{
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    unregisteredNames(12);
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    EXPECT_FALSE(f->Check18->isChecked()); // never restored
    f->Check18->setChecked(true);
    int pages = 0;
    whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
        pages = p.windowTitle() == QStringLiteral("名称未登録リスト") ? 1 : 0;
        p.clickTool(mdlACT::ToolCancel);
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(f->Label19->text(), QStringLiteral("印刷処理を中止しました。"));
    EXPECT_FALSE(holds(QStringLiteral("21")));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    // The work file's row was written before the run with the tick.
    EXPECT_EQ(FPrint_logic::ReadWorkRow(localWorkFile()).number(QStringLiteral("名称未登録ﾘｽﾄ")), 1);
    close(f);
}

// The registered-names list and the finish list from the print copy job 3
// made: the project's name list reaches it, the finish list's lines and
// their unit names; both previews follow each other, no message.
TEST_P(PrintScreenTest, TheRegisteredNamesAndTheFinishListFromThePrintCopy)
{
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    {
        // What a check leaves in the project: the name list and the print copy of the finish list.
        auto c = db();
        c->execute(QStringLiteral("INSERT INTO 名称ﾘｽﾄ (名称ｺｰﾄﾞ, 名称) VALUES ('1   1   2', 'ビニル床タイル')"));
        c->execute(QStringLiteral("DELETE FROM P_仕上ﾘｽﾄB1"));
        c->execute(QStringLiteral("INSERT INTO P_仕上ﾘｽﾄB1 SELECT * FROM O_仕上ﾘｽﾄB1"));
    }
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check2->setChecked(true);
    f->Check3->setChecked(true);
    QStringList titles;
    std::function<void()> next = [&] {
        whenModal<platform::ui::ReportPreview>([&](platform::ui::ReportPreview& p) {
            titles << p.windowTitle();
            if (titles.size() < 2)
                next();
            p.clickTool(mdlACT::ToolNext);
        });
    };
    next();
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("登録名称リスト"), QStringLiteral("仕上リスト")}));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    close(f);
}

TEST_P(PrintScreenTest, ACompletePrintFromPage5IsNumberedOnWithEmbeddedIpaFonts)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TOOL(pdffonts, "pdffonts", "poppler-utils");
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    unregisteredNames(250); // two pages of 200
    // Two errors of area A and a warning of area B for the proof error list.
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM ﾌﾟﾙｰﾌｴﾗｰ"));
        for (auto [seq, level, area, name] : {std::tuple{1, "E", "A1", "内部仕上"}, {2, "E", "A1", "内部仕上"}, {1, "W", "B1", "外部仕上"}})
            c->execute(QStringLiteral("INSERT INTO ﾌﾟﾙｰﾌｴﾗｰ (SEQNO, エラーＮＯ, レベル, 区分, 区分名, 項目名, ｴﾗｰﾒｯｾｰｼﾞ, 内容, ﾍﾟｱSEQ) "
                                      "VALUES (?, 'E0101', ?, ?, ?, '名称ｺｰﾄﾞ', '名称が登録されていません', '名称を登録してください', 0)"),
                       {seq, QString::fromLatin1(level), QString::fromLatin1(area), QString::fromUtf8(name)});
    }
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    ASSERT_TRUE(f->Check11->isEnabled());
    f->Check11->setChecked(true);
    f->Check18->setChecked(true);

    // Excel is refused for a complete print, before the order is asked.
    f->Option3->setChecked(true);
    f->Check18->setChecked(true);
    messages_->clear();
    EXPECT_FALSE(f->Command1_Click(FPrint_logic::RunCommand::Issiki));
    ASSERT_EQ(messages_->calls().size(), 1u) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls()[0].text.startsWith(QStringLiteral("一式印刷はＥｘｃｅｌに出力できません。")));
    EXPECT_FALSE(holds(QStringLiteral("21")));

    f->Option2->setChecked(true);
    f->Check11->setChecked(true);
    f->Check18->setChecked(true);
    const QString pdf = tempPath() + QStringLiteral("/complete.pdf");
    printer_->pdf = pdf;
    QStringList listed;
    whenModal<reports_ui::Frm_PrintNo>([&](reports_ui::Frm_PrintNo& d) {
        for (int r = 0; r < d.SS->rowCount(); ++r)
            listed << d.SS->item(r, 1)->text() + QLatin1Char(' ') + d.SS->item(r, 0)->text();
        // the list of unregistered names first
        d.SS->selectRow(1);
        d.SS->setCurrentCell(1, 0);
        d.cmdDspChg_Click(0);
        d.imNumber1->setValue(5);
        d.PRT_OK_Click();
    });
    messages_->clear();
    EXPECT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Issiki)) << boxes().toStdString();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("14 プルーフエラーリスト"), QStringLiteral("25 名称未登録リスト")}));
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));

    const QStringList pages = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                  .split(QChar(u'\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("PAGE-   5"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("名称未登録リスト")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("8 00 001")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("PAGE-   6"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("8 00 250")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("PAGE-   7"))) << pages[2].toStdString();
    // The proof error list numbered on after the two pages of names.
    EXPECT_TRUE(pages[2].contains(QStringLiteral("プルーフエラーリスト")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("外部仕上")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("エラー件数"))) << pages[2].toStdString();
    const QStringList fonts =
        testsupport::runTool(pdffonts, {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        EXPECT_TRUE(line.contains(QStringLiteral("IPA"))) << line.toStdString();
        EXPECT_TRUE(line.split(u' ', Qt::SkipEmptyParts).contains(QStringLiteral("yes"))) << line.toStdString();
    }
    EXPECT_FALSE(holds(QStringLiteral("21")));
    close(f);
}

TEST_P(PrintScreenTest, PrintsThroughTheTestQueue)
{
    TEV_REQUIRE_TOOL(pdftotext, "pdftotext", "poppler-utils");
    TEV_REQUIRE_TEST_QUEUE(test_queue);
    const QString queue = test_queue.queue;
    const QString spooled = test_queue.spooled;
    QPointer<MDI_data_main> w = openShellWithPrinter();
    ASSERT_FALSE(w.isNull());
    unregisteredNames(205);
    FPrint* f = print(*w);
    ASSERT_NE(f, nullptr) << boxes().toStdString();
    f->Check18->setChecked(true);
    f->Option2->setChecked(true);

    // The same pages as a PDF file, then on the queue.
    const QString pdf = tempPath() + QStringLiteral("/list.pdf");
    printer_->pdf = pdf;
    messages_->clear();
    ASSERT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    const auto held = test_queue.hold();
    ASSERT_TRUE(held);
    QFile::remove(spooled);
    printer_->pdf.clear();
    printer_->queue = queue;
    ASSERT_TRUE(f->Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
    EXPECT_TRUE(messages_->calls().empty()) << boxes().toStdString();
    for (int i = 0; i < 300 && !QFileInfo::exists(spooled); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(spooled)) << "the job did not reach the queue's file";
    const QString expected = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QString printed = testsupport::runTool(pdftotext, {QStringLiteral("-layout"), spooled, QStringLiteral("-")});
    EXPECT_EQ(printed.split(QChar(u'\f'), Qt::SkipEmptyParts).size(), 2);
    EXPECT_EQ(printed.toStdString(), expected.toStdString());

    // A cancelled printer dialog prints nothing and gives "21" back.
    QFile::remove(spooled);
    printer_->cancel = true;
    EXPECT_FALSE(f->Command1_Click(FPrint_logic::RunCommand::Ok));
    EXPECT_FALSE(holds(QStringLiteral("21")));
    QThread::msleep(500);
    EXPECT_FALSE(QFileInfo::exists(spooled));
    close(f);
}

TEV_DB_TEST_SUITE(PrintScreenTest);

} // namespace

} // namespace print_screen_test
