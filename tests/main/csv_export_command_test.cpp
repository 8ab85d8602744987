// The manager's CSV出力 through the program's wiring on a project calculated
// by the shell's 計算 and then closed: the selected project (not opened) is
// written as the by-part summary files, the finish calculation sheet's and
// the by-part documents' CSV files, each decoding from code page 932, while
// the lock "57" refuses a second login with the holder's name; no work file
// or folder is left. A report whose CSV write fails leaves no file of the
// run, the file it would have replaced unchanged, and gives the lock back.
#include "platform/cp932.h"
#include "platform/paths.h"
#include "projects/copy_rename.h"
#include "projects/ui/s_menu.h"
#include "reports/csv/ui/frm_csv_out.h"
#include "reports/runtime/runtime.h"
#include "reports/selection/print_info_row.h"
#include "print_fixture.h"
#include "support/calc_project.h"
#include "support/workstation_process.h"
#include "worktransfer/jobs.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QCheckBox>
#include <QTest>
#include <QTimer>

namespace csv_export_command_test {

namespace {

using Csv_Create_ui::Frm_CSV_OUT;

// A fittings body summary whose CSV file fails after its first file: it
// writes "_1", then reports its second file as failed, as a CSV routine does.
class FailingSecondFile : public mdlACT::ReportKind {
public:
    int runs = 0;
    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override
    {
        ++runs;
        const QString file = args.cells.value(1); // the timber summary's CSV file cell
        QFile f(platform::report::CsvWriter::nameWithSuffix(file, QStringLiteral("1")));
        if (f.open(QIODevice::WriteOnly))
            f.write(platform::report::CsvWriter::encodeLine({QStringLiteral("本体")}));
        ctx.CsvFailed = true;
    }
};

class CsvExportCommandTest : public testsupport::CalcProject {
protected:
    static void whenShown(std::function<void(Frm_CSV_OUT&)> act) { printtest::whenModal<Frm_CSV_OUT>(std::move(act)); }
    QStringList shownBoxes() const
    {
        QStringList out;
        for (const auto& c : messages_->calls())
            out << c.text;
        return out;
    }
    // Calculated, closed, and the manager with the project selected.
    s_menu* calculatedManager()
    {
        {
            QPointer<MDI_data_main> w = openShell();
            if (!w)
                return nullptr;
            const QStringList shown = calculate(*w);
            EXPECT_TRUE(w->close()) << shown.join(u'|').toStdString();
        }
        s_menu* manager = program_->makeManager();
        manager->manager().txtName = kName;
        return manager;
    }
    static QStringList filesIn(const QString& dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QString decoded(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        bool valid = false;
        const QByteArray bytes = f.readAll();
        const QString text = platform::cp932::decode(bytes, &valid);
        EXPECT_TRUE(valid) << path.toStdString();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
        return text;
    }
};

} // namespace

TEST_P(CsvExportCommandTest, TheSelectedProjectIsWrittenUnderItsLock)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    const QString out = tempPath() + QStringLiteral("/出力");
    ASSERT_TRUE(QDir().mkpath(out));
    testsupport::Workstation sato(backend(), tempPath(), prefix(), QStringLiteral("佐藤"));
    ASSERT_EQ(sato.ask(QStringLiteral("project ") + kDatabase), QStringLiteral("ok"));

    QString during;
    bool byPart = false, sheet = false, documents = false, costItems = false;
    QList<int> others;
    QString defaultName;
    messages_->clear();
    whenShown([&](Frm_CSV_OUT& d) {
        during = sato.ask(QStringLiteral("lock 57"));
        defaultName = d.fileNameBox()->text();
        EXPECT_TRUE(d.runButton()->isEnabled());
        // Every kind's report is in the program's table.
        for (int kind = 0; kind <= 30; ++kind)
            EXPECT_TRUE(d.kindButton(kind)->isEnabled()) << kind;
        EXPECT_TRUE(d.outputFormPanel()->isVisibleTo(&d));
        EXPECT_FALSE(d.quantityPanel()->isVisibleTo(&d));
        // 参照 puts the chosen path into the name box.
        messages_->answerText(out + QStringLiteral("/部位"));
        d.referButton()->click();
        EXPECT_EQ(d.fileNameBox()->text(), out + QStringLiteral("/部位"));
        byPart = d.Command1_Click();
        d.kindButton(4)->click();
        // Typed into the box: the folder separator stays, a refused
        // character is dropped.
        d.fileNameBox()->setText(out);
        QTest::keyClicks(d.fileNameBox(), QStringLiteral(";/"));
        EXPECT_EQ(d.fileNameBox()->text(), out + QStringLiteral("/"));
        d.fileNameBox()->insert(QStringLiteral("計算書"));
        sheet = d.Command1_Click();
        d.kindButton(3)->click();
        d.fileNameBox()->setText(out + QStringLiteral("/資料.CSV"));
        documents = d.Command1_Click();
        d.kindButton(1)->click();
        EXPECT_TRUE(d.quantityPanel()->isVisibleTo(&d));
        d.fileNameBox()->setText(out + QStringLiteral("/科目"));
        costItems = d.Command1_Click();
        // Further kinds through the report run.
        for (int kind : {6, 13, 14, 15}) {
            d.kindButton(kind)->click();
            d.fileNameBox()->setText(out + QStringLiteral("/kind%1").arg(kind));
            others << (d.Command1_Click() ? kind : -kind);
        }
        // A wrong extension is refused; nothing is written.
        d.fileNameBox()->setText(out + QStringLiteral("/資料.txt"));
        EXPECT_FALSE(d.Command1_Click());
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_EQ(during, QStringLiteral("busy 田中"));
    EXPECT_EQ(defaultName, platform::paths::shown(platform::paths::workstationPath(kName + QStringLiteral(".CSV"))));
    const QStringList boxes = shownBoxes();
    EXPECT_TRUE(byPart && sheet && documents && costItems) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.contains(Csv_Create::kBuiSumDone)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(boxes.contains(QStringLiteral("仕上計算書ＣＳＶファイル出力終了")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("部位別資料ＣＳＶファイル出力終了")));
    EXPECT_TRUE(boxes.contains(QStringLiteral("ﾌｧｲﾙ ") + out + QStringLiteral("/資料.txt は正しくありません。")));

    // The inside file of the project's finish class, the two report files;
    // no work folder in the chosen folder.
    const QStringList files = filesIn(out);
    ASSERT_TRUE(files.contains(QStringLiteral("計算書.csv"))) << files.join(u'|').toStdString();
    ASSERT_TRUE(files.contains(QStringLiteral("資料.CSV"))) << files.join(u'|').toStdString();
    QString inside;
    for (const QString& f : files) {
        EXPECT_FALSE(f.startsWith(QLatin1Char('.'))) << f.toStdString();
        if (f.startsWith(QStringLiteral("部位_内部集計")))
            inside = f;
    }
    ASSERT_FALSE(inside.isEmpty()) << files.join(u'|').toStdString();
    const QStringList lines = decoded(QDir(out).filePath(inside)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"(内部集計)\",\"\",\"\",\"部位ｺｰﾄﾞ\""))) << lines[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"階\",\"部屋No.\",\"部屋名称\",\"個所\"") +
                               QStringLiteral(",\"\"").repeated(lines[0].count(QStringLiteral("\",\"")) - 3)))
        << lines.join(u'\n').toStdString();
    // The rooms carry their quantities, two decimals each.
    EXPECT_FALSE(lines.filter(QRegularExpression(QStringLiteral("^\"[^\"]*\",\"[^\"]+\",.*\"[0-9]+\\.[0-9]{2}\""))).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(decoded(QDir(out).filePath(QStringLiteral("計算書.csv"))).isEmpty());
    EXPECT_FALSE(decoded(QDir(out).filePath(QStringLiteral("資料.CSV"))).isEmpty());
    EXPECT_TRUE(boxes.contains(Csv_Create::kKamokuSumDone));
    EXPECT_EQ(others, (QList<int>{6, 13, 14, 15})) << boxes.join(u'|').toStdString();
    // The project has no fittings: the paint summary's class has no items,
    // its run ends with its end message, says it wrote nothing and writes no file.
    const QString none = QStringLiteral("\n") + Csv_Create::kNothingWritten;
    EXPECT_TRUE(boxes.contains(QStringLiteral("建具塗装集計表ＣＳＶファイル出力終了") + none)) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(filesIn(out).filter(QRegularExpression(QStringLiteral("^kind6"))).isEmpty()) << filesIn(out).join(u'|').toStdString();
    // The project has no portions: the portion summary ends without a file.
    // The comparison table writes a file per finish class.
    EXPECT_TRUE(boxes.contains(QStringLiteral("部分別集計表ＣＳＶファイル出力終了") + none));
    // The finish list is one file of its own lines.
    EXPECT_TRUE(boxes.contains(QStringLiteral("仕上リストＣＳＶファイル出力終了"))) << boxes.join(u'|').toStdString();
    const QStringList finishList = decoded(QDir(out).filePath(QStringLiteral("kind14.csv"))).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(finishList[0].startsWith(QStringLiteral("\"ｺｰﾄﾞ\",\"部位名称\""))) << finishList[0].toStdString();
    EXPECT_FALSE(finishList.filter(QStringLiteral("ビニル床シート")).isEmpty()) << finishList.join(u'\n').toStdString();
    const QStringList comparison = filesIn(out).filter(QRegularExpression(QStringLiteral("^kind15")));
    ASSERT_EQ(comparison.size(), 1) << filesIn(out).join(u'|').toStdString();
    EXPECT_TRUE(comparison[0].startsWith(QStringLiteral("kind15_"))) << comparison[0].toStdString();
    EXPECT_FALSE(decoded(QDir(out).filePath(comparison[0])).isEmpty());
    const QStringList kamoku = decoded(QDir(out).filePath(QStringLiteral("科目.csv"))).split(QStringLiteral("\r\n"));
    ASSERT_GT(kamoku.size(), 3);
    EXPECT_TRUE(kamoku[0].startsWith(QStringLiteral("\"No.\","))) << kamoku[0].toStdString();
    EXPECT_EQ(kamoku[1], QString());
    // The dialog's work file is gone with it, and so is every run's folder.
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(kDatabase)));
    for (const QString& f : filesIn(Csv_Create::CsvExport::tempRoot()))
        EXPECT_FALSE(f.contains(QStringLiteral(".csv~"))) << f.toStdString();

    // The row went with the dialog: now the other login holds it, and the
    // export is refused with its name.
    EXPECT_EQ(sato.ask(QStringLiteral("lock 57")), QStringLiteral("ok"));
    messages_->clear();
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_EQ(shownBoxes(), QStringList{QStringLiteral("「 佐藤 」 が編集中です。")});
}

TEST_P(CsvExportCommandTest, AFailedFileLeavesNothingOfTheRun)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    FailingSecondFile body;
    // The timber calculation sheet's program writes one file and fails for
    // this run; its own kind comes back at the end.
    auto& registry = program_->printScreens().registry();
    mdlACT::ReportKind* own = registry.replace(QStringLiteral("MokuK"), body);
    ASSERT_TRUE(own);
    struct Restore {
        mdlACT::ReportRegistry& r;
        mdlACT::ReportKind* k;
        ~Restore() { r.replace(QStringLiteral("MokuK"), *k); }
    } restore{registry, own};
    const QString out = tempPath() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    {
        QFile old(QDir(out).filePath(QStringLiteral("本体.csv")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QString keep = QDir(Csv_Create::CsvExport::tempRoot()).filePath(QStringLiteral("other.txt"));
    {
        QDir().mkpath(Csv_Create::CsvExport::tempRoot());
        QFile k(keep);
        ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    }
    bool ran = true;
    messages_->clear();
    whenShown([&](Frm_CSV_OUT& d) {
        EXPECT_TRUE(d.kindButton(12)->isEnabled());
        EXPECT_TRUE(d.kindButton(11)->isEnabled()); // 木材集計表,
        EXPECT_TRUE(d.kindButton(6)->isEnabled());  // 建具塗装集計表,
        EXPECT_TRUE(d.kindButton(5)->isEnabled());  // 建具本体集計表 and
        EXPECT_TRUE(d.kindButton(16)->isEnabled()); // 建具計算書 are in the table
        d.kindButton(12)->click();
        d.fileNameBox()->setText(out + QStringLiteral("/本体"));
        messages_->answer(platform::mb::OK); // replace the existing file
        ran = d.Command1_Click();
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_EQ(body.runs, 1);
    EXPECT_FALSE(ran);
    const QStringList boxes = shownBoxes();
    EXPECT_TRUE(boxes.contains(QStringLiteral("ＣＳＶファイル ") + out +
                               QStringLiteral("/本体.csv を作成できませんでした。出力したﾌｧｲﾙは削除しました。")))
        << boxes.join(u'|').toStdString();
    EXPECT_FALSE(boxes.contains(QStringLiteral("木材計算書ＣＳＶファイル出力終了")));
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("本体.csv")});
    QFile old(QDir(out).filePath(QStringLiteral("本体.csv")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old");
    EXPECT_TRUE(QFileInfo::exists(keep));
    for (const QString& f : filesIn(Csv_Create::CsvExport::tempRoot()))
        EXPECT_FALSE(f.contains(QStringLiteral(".csv~"))) << f.toStdString();
    // The lock went back.
    EXPECT_TRUE(lockRows().filter(QStringLiteral(" 57")).isEmpty()) << lockRows().join(u'|').toStdString();
}

TEST_P(CsvExportCommandTest, AComparisonProjectThatIsGoneIsNamed)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    {
        auto c = db();
        FPrint_logic::PrintInfoRow row;
        ASSERT_TRUE(FPrint_logic::GetDbMS(*c, *messages_, row));
        c->execute(QStringLiteral("UPDATE 印刷情報 SET 部位別集計表比較 = 1, 部位別集計表比較物件 = ? WHERE キー = 1"),
                   {QStringLiteral("無い物件")});
    }
    const QString out = tempPath() + QStringLiteral("/cmp");
    ASSERT_TRUE(QDir().mkpath(out));
    bool ran = true, workFileDuring = false;
    messages_->clear();
    whenShown([&](Frm_CSV_OUT& d) {
        EXPECT_TRUE(d.compareBox()->isEnabled());
        EXPECT_TRUE(d.compareBox()->isChecked());
        d.fileNameBox()->setText(out + QStringLiteral("/比較"));
        ran = d.Command1_Click();
        workFileDuring = QFileInfo::exists(worktransfer::LocalWorkFile(kDatabase));
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(workFileDuring);
    EXPECT_TRUE(shownBoxes().contains(
        QStringLiteral("比較先データベースを開くことができません。\n物件データが存在することを確認してください。(無い物件)")))
        << shownBoxes().join(u'|').toStdString();
    EXPECT_TRUE(filesIn(out).isEmpty()) << filesIn(out).join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(kDatabase)));
}

TEST_P(CsvExportCommandTest, AComparisonRunSetsBothProjectsSideBySide)
{
    s_menu* manager = calculatedManager();
    ASSERT_TRUE(manager);
    ASSERT_EQ(projects::CopyProject(s_, kName, QStringLiteral("比較"), projects::CopyMode::Copy), projects::CopyOutcome::Done)
        << shownBoxes().join(u'|').toStdString();
    {
        auto c = s_.openDatabase(QStringLiteral("Q80_比較"));
        c->execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = 数量 + 1"));
        auto own = db();
        FPrint_logic::PrintInfoRow row;
        ASSERT_TRUE(FPrint_logic::GetDbMS(*own, *messages_, row));
        own->execute(QStringLiteral("UPDATE 印刷情報 SET 部位別集計表比較 = 1, 部位別集計表比較物件 = ? WHERE キー = 1"),
                     {QStringLiteral("比較")});
    }
    const QString out = tempPath() + QStringLiteral("/cmp");
    ASSERT_TRUE(QDir().mkpath(out));
    bool ran = false;
    messages_->clear();
    whenShown([&](Frm_CSV_OUT& d) {
        EXPECT_TRUE(d.compareBox()->isChecked());
        d.fileNameBox()->setText(out + QStringLiteral("/比較"));
        ran = d.Command1_Click();
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_TRUE(ran) << shownBoxes().join(u'|').toStdString();
    // Each room's cell: the comparison project's quantity over the open
    // one's (one more of everything there).
    const QStringList files = filesIn(out);
    ASSERT_EQ(files, QStringList{QStringLiteral("比較_内部集計 一般.csv")});
    const QStringList lines = decoded(QDir(out).filePath(files[0])).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.contains(QStringLiteral("\" 1\",\" 101\",\"事務室\",\"1\",\"18.28   ↓17.28\",\"\",\"17.47   ↓16.47\",\"\",\"\",\"\"")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("\"\",\"\",\"\",\"合　計\",\"17.28\",\"17.28\",\"16.47\",\"\",\"\",\"\"")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(worktransfer::LocalWorkFile(kDatabase)));
}

TEV_DB_TEST_SUITE(CsvExportCommandTest);

} // namespace csv_export_command_test
