// Every kind of the manager's CSV出力 on one calculated project that holds
// rooms, finishes, fittings, timber and types: the files 実行 writes equal,
// byte for byte, the files the kind's own CSV routine writes when called
// directly for the same project (the by-part and cost-item summaries from
// the summary tables, every other kind its report's CSV entry on a print
// work file of its own, with the report's arguments as the print
// dispatcher builds them and its CSV cells filled), and both equal the
// committed files of golden/csv_kinds/<kind>/ (no folder: no file).
#include "app/open_project.h"
#include "app/workfile.h"
#include "common/kyotu_copytable.h"
#include "reports/selection/print_info_row.h"
#include "reports/csv/bui_sum_csv.h"
#include "reports/csv/kamoku_sum_csv.h"
#include "reports/csv/ui/frm_csv_out.h"
#include "reports/runtime/dispatch.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/print_dispatch.h"
#include "print_fixture.h"
#include "projects/ui/s_menu.h"
#include "main/print_screens.h"
#include "support/fittings_project.h"
#include "support/report_services.h"
#include "worktransfer/jobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <map>
#include <set>

namespace csv_export_kinds_test {

namespace {

using Csv_Create_ui::Frm_CSV_OUT;

// A report kind's CSV cells, counted after the four head fields, as the
// reports read them, and the material class of the fittings summaries by
// material; the report code its pre-step is told.
struct ReportCells {
    int kind, code, report, materialClass, file, split, temp;
};
constexpr ReportCells kReportKinds[] = {
    {3, 10, 1, 0, 4, -1, -1},    {4, 20, 3, 0, 5, -1, -1},    {5, 70, 6, 0, 3, -1, -1},    {6, 81, 7, 1, 3, 4, 5},
    {7, 82, 7, 2, 3, 4, 5},      {8, 83, 7, 3, 3, 4, 5},      {9, 84, 7, 5, 3, 4, 5},      {10, 85, 7, 6, 3, 4, 5},
    {11, 30, 8, 0, 1, 2, 3},     {12, 40, 9, 0, 6, -1, -1},   {13, 50, 12, 0, 5, -1, -1},  {14, 60, 16, 0, 5, -1, -1},
    {15, 65, 4, 0, 3, -1, -1},   {16, 71, 5, 0, 4, -1, -1},   {17, 86, 7, 7, 3, 4, 5},     {18, 72, 17, 0, 3, -1, -1},
    {20, 120, 19, 0, 5, -1, -1}, {21, 165, 20, 0, 3, -1, -1}, {22, 171, 21, 0, 4, -1, -1}, {23, 170, 22, 0, 3, -1, -1},
    {24, 181, 23, 1, 3, 4, 5},   {25, 182, 23, 2, 3, 4, 5},   {26, 183, 23, 3, 3, 4, 5},   {27, 184, 23, 5, 3, 4, 5},
    {28, 186, 23, 7, 3, 4, 5},   {29, 185, 23, 6, 3, 4, 5},   {30, 172, 24, 0, 3, -1, -1},
};

const QString kBase = QStringLiteral("出力");

QString kindDir(const QString& root, int kind) { return root + QStringLiteral("/%1").arg(kind); }

// 実行 for each kind 0 to `last` in the manager's CSV dialog, the project
// `name` selected, each into the folder of its number under `root`: the
// boxes each kind showed.
std::map<int, QStringList> exportEachKind(wiring::Program& program, platform::ScriptedMessages& messages,
                                          const QString& name, const QString& root, int last)
{
    for (int kind = 0; kind <= last; ++kind)
        QDir().mkpath(kindDir(root, kind));
    s_menu* manager = program.makeManager();
    manager->manager().txtName = name;
    std::map<int, QStringList> shown;
    messages.clear();
    printtest::whenModal<Frm_CSV_OUT>([&](Frm_CSV_OUT& d) {
        for (int kind = 0; kind <= last; ++kind) {
            const auto before = messages.calls().size();
            d.kindButton(kind)->click();
            d.fileNameBox()->setText(kindDir(root, kind) + u'/' + kBase);
            d.Command1_Click();
            for (size_t i = before; i < messages.calls().size(); ++i)
                shown[kind] << messages.calls()[i].text;
        }
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    return shown;
}

class CsvExportKindsTest : public testsupport::FittingsProject {
protected:
    QString snapshotName() const override { return QStringLiteral("calc-csv-kinds"); }
    void addToState() override
    {
        FittingsProject::addToState();
        auto c = db();
        // The type take-off beside the floors: the CSV export shows its kinds.
        c->execute(QStringLiteral("DELETE FROM オプションＶ５ WHERE オプションキー = 'TYPE_COEXIST'"));
        c->execute(QStringLiteral("INSERT INTO オプションＶ５ (オプションキー, オプション値) VALUES ('TYPE_COEXIST', '1')"));
        // Portion 001 (事務所部分) in the outline, room 201 and the fittings in it.
        putNames({{"部分名称", "2", "00", "000", "001", "事務所部分"}});
        c->execute(QStringLiteral("INSERT INTO O_建物部分別A3 (区分, 連番, 枝番, 種目ｺｰﾄﾞ, 部分ｺｰﾄﾞ1, 部分ｺｰﾄﾞ2, 集計ｺｰﾄﾞ, 部位ｺｰﾄﾞ, SEQNO) "
                                  "VALUES ('A3', 1, 0, '01', '001', '   ', '  ', '   ', 1)"));
        c->execute(QStringLiteral("UPDATE オプション SET 内部建具 = '001', 外部建具 = '001', 共用建具 = '001'"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET 部分別ｺｰﾄﾞ = '001' WHERE 部屋ＮＯ = ' 201'"));
        // Type 5 (Ａタイプ, 4 of it) with rooms 101 (個所 1) and 102 (個所 2), a wall
        // line of 10 each of finish 6 (タイプ壁).
        putNames({{"ﾀｲﾌﾟ名称", "6", "00", "000", "001", "Ａタイプ"}});
        c->execute(QStringLiteral("INSERT INTO O_建物ﾀｲﾌﾟA4 (区分, 連番, 枝番, ﾀｲﾌﾟｺｰﾄﾞ, ﾀｲﾌﾟ名称ｺｰﾄﾞ, ﾀｲﾌﾟ個数, ﾀｲﾌﾟﾘﾝｸｷｰ) "
                                  "VALUES ('A4', 1, 0, ' 5', '001', '  4', 10)"));
        c->execute(QStringLiteral("INSERT INTO O_仕上ﾘｽﾄB1 (区分, キー１, 連番, 枝番, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上ﾘｽﾄ部位ｺｰﾄﾞ, "
                                  "仕上ﾘｽﾄ仕上ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, 仕上名称, 規格名称, 単位, "
                                  "SEQNO, 罫線指示, 合成ﾌﾗｸﾞ, 結合ﾌﾗｸﾞ) VALUES ('B1', 6, 6, 1, '021', '0000000006', '021', "
                                  "'0000000006', '010', '010', '010', '01', 'タイプ壁', ' ', '2', 6, 1, 0, 0)"));
        for (const auto& [key, no, count] : {std::tuple{7, " 101", "  1"}, {8, " 102", "  2"}}) {
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D1TYPE (区分, キー１, キー２, 連番, 部屋ＮＯ, 階ｺｰﾄﾞ1, 階ｺｰﾄﾞ2, 仕上区分ｺｰﾄﾞ, "
                                      "個所, ﾀｲﾌﾟ, 最大寸法Ｘ, 最大寸法Ｙ, 天井, 巾木, ショットコード) "
                                      "VALUES ('D1', ?, ?, ?, ?, ' 5', '  ', 11, ?, '1', '540', '320', '250', '60', 0)"),
                        {key, key - 6, key - 6, QString::fromUtf8(no), QString::fromUtf8(count)});
            c->execute(QStringLiteral("INSERT INTO O_仕上TYPEﾘﾝｸ (区分, ﾀｲﾌﾟﾘﾝｸｷｰ, 仕上ﾘﾝｸｷｰ) VALUES ('A4', 10, ?)"), {key});
            c->execute(QStringLiteral("INSERT INTO O_仕上拾D9TYPE (区分, 連番Ｄ１, キー１, キー２, キー３, 仕上部位ｺｰﾄﾞ, 仕上仕上ｺｰﾄﾞ, "
                                      "仕上ﾘｽﾄｺｰﾄﾞ部位, 仕上ﾘｽﾄｺｰﾄﾞ仕上, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 振替科目, 集計ｺｰﾄﾞ, "
                                      "仕上名称, 単位, 増減式) VALUES ('D9', ?, ?, 1, 1, '021', '0000000006', '021', '0000000006', "
                                      "'010', '010', '010', '01', 'タイプ壁', '2', '10')"),
                        {key, key});
        }
        // The parts of the document quantities: floor 001-010, skirting
        // 011-020, wall 021-030, cornice 031-040, ceiling 041-050.
        c->execute(QStringLiteral("DELETE FROM 資料数量設定"));
        c->execute(QStringLiteral("INSERT INTO 資料数量設定 (ID, 床１, 床２, 巾木１, 巾木２, 壁１, 壁２, 廻縁１, 廻縁２, 天井１, 天井２) "
                                  "VALUES (1, '001', '010', '011', '020', '021', '030', '031', '040', '041', '050')"));
        // The cost-item summary per floor as well, with the elements the
        // outline screen gives layout 1: work kind, inside/outside, floor,
        // cost item, summary code.
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計選択 = 1, V4_Opt_階別科目別集計ﾀｲﾌﾟ = 0, "
                                  "V4_Opt_科目別階別集計要素1 = '1', V4_Opt_科目別階別集計要素2 = 'A', V4_Opt_科目別階別集計要素3 = 'K', "
                                  "V4_Opt_科目別階別集計要素4 = '3', V4_Opt_科目別階別集計要素5 = '5'"));
        // The fittings summarised by floor, on floor 1, SH1 with items of the
        // classes その他 and 内装; a fitting of type 5 with an item of every
        // class.
        c->execute(QStringLiteral("UPDATE オプションＶ４ SET V4_Opt_階別科目別集計建具 = '1'"));
        testsupport::insertFitting(*c, false, 4, 4, fitting(u"SH1", u"0", u"", u"1000", u"2000", u"1", u"シャッター"),
                                   {part(u"6", u"010005", u"シーリング", u"W"), part(u"7", u"010007", u"ビニルクロス", u"W*H")});
        c->execute(QStringLiteral("UPDATE O_建具拾１ SET 階ｺｰﾄﾞ1 = ' 1'"));
        testsupport::insertFitting(*c, true, 1, 1, fitting(u"AW2", u"2", u"", u"1500", u"1000", u"3", u"アルミサッシ"),
                                   {part(u"1", u"010003", u"ＳＯＰ", u"(W+H)*2"), part(u"2", u"010004", u"透明ガラス", u"W*H"),
                                    part(u"4", u"010005", u"シーリング", u"(W+H)*2"), part(u"5", u"010006", u"丁番", u"1", u"2"),
                                    part(u"6", u"010005", u"シーリング", u"W"), part(u"7", u"010007", u"ビニルクロス", u"W*H")});
        c->execute(QStringLiteral("UPDATE O_建具拾1TYPE SET 階ｺｰﾄﾞ1 = ' 5'"));
    }

    static QStringList filesIn(const QString& dir)
    {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The files of `kind` written by its own routine into `dir`.
    void writeDirect(int kind, app::OpenProject& project, const QString& work, const QString& dir)
    {
        const QString path = dir + u'/' + kBase + QStringLiteral(".csv");
        platform::db::Connection& c = project.connection();
        auto write = [](const QString& file, const QByteArray& bytes) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << file.toStdString();
            f.write(bytes);
        };
        if (kind == 1 || kind == 2) {
            const Csv_Create::KamokuSumCsvSettings st = Csv_Create::ReadKamokuSumSettings(c, kind == 2, 1);
            write(path, Csv_Create::MakeKamokuSumCsv(c, st, Csv_Create::LoadSiageKubun(c),
                                                     project.connections().get(modDBCommon::Shared::TaniMst)));
            return;
        }
        if (kind == 0 || kind == 19) {
            Csv_Create::BuiSumCsvSettings st = Csv_Create::ReadBuiSumSettings(c, kind == 19 ? 1 : 0, project.options().siageCodeSort == 1);
            for (int k : {20, 16, 6})
                project.loadNames(k);
            for (int side : {1, 2}) {
                const QString base = dir + u'/' + kBase + (side == 1 ? QStringLiteral("_内部集計.csv") : QStringLiteral("_外部集計.csv"));
                for (const auto& f : Csv_Create::MakeBuiSumCsv(c, side, 0, base, st, project.names(), Csv_Create::LoadSiageKubun(c)))
                    write(f.path, f.bytes);
            }
            return;
        }
        const ReportCells* cells = nullptr;
        for (const auto& r : kReportKinds)
            if (r.kind == kind)
                cells = &r;
        ASSERT_TRUE(cells) << kind;
        const mdlACT::DispatchReport* report = mdlACT::ReportOfNumber(cells->report);
        ASSERT_TRUE(report) << kind;
        const QString program = mdlACT::ReportRegistry::programPath(report->program);
        mdlACT::ReportKind* entry = program_->printScreens().registry().find(program);
        ASSERT_TRUE(entry) << kind;

        mdlACT::RunContext ctx;
        ctx.services = &program_->printScreens().services();
        ctx.project = &project;
        ctx.PrintOutKbn = 1;
        mdlACT::PrintInfo info(QStringLiteral("ﾌﾟﾘﾝﾄ起動"));
        ASSERT_NE(info.OpenPrintInfo(work, *messages_), mdlACT::PrintInfo::Result::Failed);
        FPrint_logic::PrintInfoRow row;
        auto* rs = info.PrintInfoRs();
        for (const QString& col : FPrint_logic::PrintInfoColumns()) {
            const int at = rs->fieldIndex(col);
            row.set(col, at >= 0 ? rs->value(at) : platform::Value::null());
        }
        const mdlACT::DispatchInputs in = mdlACT::PrintDispatch::Inputs(ctx, work, info);
        mdlACT::ReportArgs args = mdlACT::ReportArgsFor(*report, row, in, cells->materialClass);
        const QString temp = dir + QStringLiteral("/.temp/");
        QDir().mkpath(temp);
        ctx.CsvFileName = path;
        ctx.CsvTempDir = temp;
        args.cells[cells->file] = path;
        if (cells->split >= 0)
            args.cells[cells->split] = QStringLiteral("0");
        if (cells->temp >= 0)
            args.cells[cells->temp] = temp;

        mdlACT::PreStepArgs pre;
        pre.workFile = work;
        pre.mode = cells->code;
        pre.typeTakeoff = kind >= 19 ? 1 : 0;
        pre.kaibetuSiji = in.kaibetuSiji;
        bool run = true;
        if (cells->report == 3 || cells->report == 19) {
            pre.specLines = in.v3.number(QStringLiteral("仕上計算書規格行出力"));
            pre.placePrint = in.v4.number(QStringLiteral("V4_Opt_場所印刷_仕上計算書"));
            run = entry->preStep(ctx, pre);
        } else if (cells->report == 7 || cells->report == 23) {
            const QString p = (kind >= 19 ? QStringLiteral("ﾀｲﾌﾟ積算_") : QString()) + QStringLiteral("建具集計表");
            const bool range = row.number(p + QStringLiteral("範囲")) == 1;
            pre.materialClass = cells->materialClass;
            pre.naigai = range ? 1 - row.number(p + QStringLiteral("範囲内外")) : -1;
            pre.siageKbn = range ? row.number(p + QStringLiteral("範囲仕上区分")) : 0;
            run = entry->preStep(ctx, pre);
        } else if (cells->report == 8) {
            run = entry->preStep(ctx, pre);
        }
        info.close();
        if (run)
            entry->ActMain(ctx, args);
        EXPECT_FALSE(ctx.CsvFailed) << kind;
        QDir(temp).removeRecursively();
    }
};

} // namespace

TEST_P(CsvExportKindsTest, EveryKindThroughRunEqualsItsOwnRoutineAndTheGoldens)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(calculate(*w).join(u'|').toStdString(), "計算が終了しました。 印刷処理を開始しますか")
            << findings().join(u'\n').toStdString();
        ASSERT_TRUE(w->close());
    }
    const QString viaRun = tempPath() + QStringLiteral("/実行");
    const QString direct = tempPath() + QStringLiteral("/直接");
    for (int kind = 0; kind <= 30; ++kind)
        ASSERT_TRUE(QDir().mkpath(kindDir(direct, kind)));
    std::map<int, QStringList> shown = exportEachKind(*program_, *messages_, kName, viaRun, 30);

    // Each kind's own routine on a print work file of the project's own.
    releaseReader();
    app::OpenProject project(s_, kName);
    project.loadMasters();
    ASSERT_TRUE(project.openConnections());
    project.loadOptions();
    FPrint_logic::PrintCopy copy(s_, project.databases());
    ASSERT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project.project())));
    const QString work = copy.localWorkFile();
    {
        // The project's print settings in it, as the export screen's run has them.
        FPrint_logic::PrintInfoRow stored;
        ASSERT_TRUE(FPrint_logic::GetDbMS(project.connection(), *messages_, stored) && FPrint_logic::GetDb(work, *messages_));
        auto w = platform::db::Connection::open(app::JetSettings(work));
        ASSERT_TRUE(kyotu::CopyTable(QStringLiteral("印刷情報"), project.connection(), *w));
    }
    for (int kind = 0; kind <= 30; ++kind)
        writeDirect(kind, project, work, kindDir(direct, kind));
    worktransfer::RemoveDatabaseFile(work);
    project.close();

    const QString golden = QStringLiteral(TEV_MAIN_GOLDEN_DIR "/csv_kinds");
    const bool writeGolden = qEnvironmentVariableIsSet("TEV_REPORT_WRITE_GOLDEN");
    for (int kind = 0; kind <= 30; ++kind) {
        const QStringList files = filesIn(kindDir(viaRun, kind));
        EXPECT_EQ(files, filesIn(kindDir(direct, kind))) << "kind " << kind << ": " << shown[kind].join(u'|').toStdString();
        // Every kind has data here: its end message alone, no failure.
        const QString done = kind == 0 || kind == 19 ? Csv_Create::kBuiSumDone
                             : kind == 1 || kind == 2 ? Csv_Create::kKamokuSumDone
                                                      : Csv_Create::KindOf(kind)->endMessage;
        EXPECT_EQ(shown[kind].value(shown[kind].size() - 1).toStdString(), done.toStdString()) << "kind " << kind;
        EXPECT_TRUE(shown[kind].filter(QStringLiteral("作成できませんでした")).isEmpty()) << "kind " << kind;
        if (writeGolden) {
            QDir(kindDir(golden, kind)).removeRecursively();
            for (const QString& f : files) {
                QDir().mkpath(kindDir(golden, kind));
                QFile::copy(kindDir(viaRun, kind) + u'/' + f, kindDir(golden, kind) + u'/' + f);
            }
        }
        EXPECT_EQ(files, filesIn(kindDir(golden, kind))) << "kind " << kind;
        for (const QString& f : files) {
            const QByteArray bytes = bytesOf(kindDir(viaRun, kind) + u'/' + f);
            EXPECT_EQ(bytes.toStdString(), bytesOf(kindDir(direct, kind) + u'/' + f).toStdString()) << "kind " << kind << " " << f.toStdString();
            EXPECT_EQ(bytes.toStdString(), bytesOf(kindDir(golden, kind) + u'/' + f).toStdString()) << "kind " << kind << " " << f.toStdString();
        }
    }
}

// A report that writes files of other names than the typed one (one a
// group) asks before replacing the first of them that exists, after the
// screen's question about the typed file: Cancel leaves every file byte for
// byte and adds none, OK replaces them. 部位別資料 writes the typed file and
// a group file, the fitting reports group files only.
TEST_P(CsvExportKindsTest, AnExistingGroupFileIsAskedAboutBeforeItIsReplaced)
{
    {
        QPointer<MDI_data_main> w = openShell();
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(calculate(*w).join(u'|').toStdString(), "計算が終了しました。 印刷処理を開始しますか");
        ASSERT_TRUE(w->close());
    }
    const QString root = tempPath() + QStringLiteral("/再実行");
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    messages_->clear();
    const QByteArray old("OLD");
    printtest::whenModal<Frm_CSV_OUT>([&](Frm_CSV_OUT& d) {
        for (int kind : {3, 5, 6, 16}) {
            SCOPED_TRACE(kind);
            const QString dir = kindDir(root, kind);
            ASSERT_TRUE(QDir().mkpath(dir));
            d.kindButton(kind)->click();
            d.fileNameBox()->setText(dir + u'/' + kBase);
            auto run = [&](const std::vector<int>& answers) {
                const auto before = messages_->calls().size();
                for (int a : answers)
                    messages_->answer(a);
                d.Command1_Click();
                QStringList texts;
                for (size_t i = before; i < messages_->calls().size(); ++i)
                    texts << messages_->calls()[i].text;
                return texts;
            };
            const QString done = Csv_Create::KindOf(kind)->endMessage;
            ASSERT_EQ(run({}).join(u'|').toStdString(), done.toStdString());
            const QStringList written = filesIn(dir);
            std::map<QString, QByteArray> fresh;
            for (const QString& f : written) {
                fresh[f] = bytesOf(dir + u'/' + f);
                QFile out(dir + u'/' + f);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(old) == old.size());
            }
            const QString typed = dir + u'/' + kBase + QStringLiteral(".csv");
            const bool typedWritten = written.contains(QFileInfo(typed).fileName());
            QStringList questions;
            if (typedWritten)
                questions << Csv_Create::ExistsQuestion(typed, kind);
            for (const QString& f : written)
                if (dir + u'/' + f != typed) {
                    questions << Csv_Create::ExistsQuestion(dir + u'/' + f, kind);
                    break;
                }
            ASSERT_EQ(questions.size(), typedWritten ? 2 : 1) << written.join(u' ').toStdString();

            // Cancel to the group file's question (after OK to the screen's).
            QStringList shown = typedWritten ? run({int(platform::mb::OK), int(platform::mb::Cancel)})
                                             : run({int(platform::mb::Cancel)});
            EXPECT_EQ(shown.join(u'|').toStdString(), questions.join(u'|').toStdString());
            EXPECT_EQ(filesIn(dir), written);
            for (const QString& f : written)
                EXPECT_EQ(bytesOf(dir + u'/' + f).toStdString(), old.toStdString()) << f.toStdString();

            shown = run(std::vector<int>(questions.size(), platform::mb::OK));
            EXPECT_EQ(shown.join(u'|').toStdString(), (questions + QStringList{done}).join(u'|').toStdString());
            EXPECT_EQ(messages_->pendingAnswers(), 0u);
            EXPECT_EQ(filesIn(dir), written);
            for (const QString& f : written)
                EXPECT_EQ(bytesOf(dir + u'/' + f).toStdString(), fresh[f].toStdString()) << f.toStdString();
        }
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
}

// The window keeps its layout whichever kind is chosen: the two kind
// columns and every option stay where they are (so the pointer stays on the
// kind it went for), 印刷数量の選択 comes up where 出力形式 stands, and the
// panels shown are those of the kind.
TEST_P(CsvExportKindsTest, TheKindsAndPanelsKeepTheirPlacesWhicheverKindIsChosen)
{
    releaseReader();
    program_ = std::make_unique<wiring::Program>(s_);
    s_menu* manager = program_->makeManager();
    manager->manager().txtName = kName;
    bool shown = false;
    printtest::whenModal<Frm_CSV_OUT>([&](Frm_CSV_OUT& d) {
        shown = true;
        const QStringList frames = {QStringLiteral("Frame1"), QStringLiteral("Frame6"), QStringLiteral("Frame7"),
                                    QStringLiteral("Frame3"), QStringLiteral("Frame4"), QStringLiteral("Frame5")};
        auto layout = [&] {
            QCoreApplication::processEvents();
            QStringList out;
            for (const QString& f : frames) {
                auto* w = d.findChild<QWidget*>(f);
                out << (w ? f + QStringLiteral(" %1,%2 %3x%4").arg(w->mapTo(&d, QPoint()).x()).arg(w->mapTo(&d, QPoint()).y())
                                    .arg(w->width()).arg(w->height())
                          : f + QStringLiteral(" missing"));
            }
            for (int kind = 0; kind <= 30; ++kind) {
                const QRadioButton* b = d.kindButton(kind);
                out << QStringLiteral("%1 %2,%3").arg(kind).arg(b->mapTo(&d, QPoint()).x()).arg(b->mapTo(&d, QPoint()).y());
            }
            return out.join(u'\n').toStdString();
        };
        ASSERT_TRUE(d.kindButton(19)->isVisibleTo(&d));
        const std::string first = layout();
        for (int kind : {5, 6, 1, 16, 30, 24, 19, 2, 14, 0}) {
            SCOPED_TRACE(kind);
            d.kindButton(kind)->click();
            ASSERT_TRUE(d.kindButton(kind)->isChecked());
            EXPECT_EQ(layout(), first);
            const int panels = Csv_Create::KindOf(kind)->panels;
            EXPECT_EQ(d.outputFormPanel()->isVisible(), bool(panels & Csv_Create::OutputForm));
            EXPECT_EQ(d.quantityPanel()->isVisible(), bool(panels & Csv_Create::Quantity));
            if (d.quantityPanel()->isVisible()) {
                EXPECT_EQ(d.quantityPanel()->geometry().topLeft(), d.outputFormPanel()->geometry().topLeft());
            }
        }
        d.closeButton()->click();
    });
    manager->runCommand(QStringLiteral("csvout"));
    EXPECT_TRUE(shown);
}

TEV_DB_TEST_SUITE(CsvExportKindsTest);

} // namespace csv_export_kinds_test

namespace csv_export_kinds_test {
namespace {

class CsvSmallProjectTest : public testsupport::FittingsProject {
protected:
    QString snapshotName() const override { return QStringLiteral("calc-one-fitting"); }
    void addToState() override
    {
        FittingsProject::addToState();
        auto c = db();
        for (const char* t : {"O_建具拾１", "O_建具拾２"})
            c->execute(QStringLiteral("DELETE FROM %1 WHERE キー１ <> 1").arg(QString::fromUtf8(t)));
        for (const char* t : {"O_木材拾E1", "O_木材拾E9"})
            c->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(t));
        // The wall and the skirting deduct AW1 alone.
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)*2*E-AW1*2' WHERE 増減式 = '(A+B)*2*E-AW1*2-SD1-KV1'"));
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ９ SET 増減式 = '(A+B)*2' WHERE 増減式 = '(A+B)*2-SD1'"));
    }
};

// A small project (the finishes and one fitting, AW1 with its painting,
// glass and caulking, no floor, no timber, no portion): each kind with data
// writes it; each kind without says so under its end message and writes
// no file.
TEST_P(CsvSmallProjectTest, EachKindWritesItsDataOrSaysItHadNone)
{
    ASSERT_EQ(calculateProject(kName), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")})
        << findings().join(u'\n').toStdString();
    program_ = std::make_unique<wiring::Program>(s_);
    const QString viaRun = tempPath() + QStringLiteral("/実行");
    std::map<int, QStringList> shown = exportEachKind(*program_, *messages_, kName, viaRun, 18);
    // 金物, その他 and 内装 have no item, the timber kinds no timber, the
    // portion summary no portion, the by-floor summary no fitting on a floor.
    const std::set<int> none{9, 10, 11, 12, 13, 17, 18};
    for (int kind = 0; kind <= 18; ++kind) {
        SCOPED_TRACE(kind);
        const QString done = kind == 0 ? Csv_Create::kBuiSumDone
                             : kind == 1 || kind == 2 ? Csv_Create::kKamokuSumDone
                                                      : Csv_Create::KindOf(kind)->endMessage;
        const bool had = !none.count(kind);
        EXPECT_EQ(QDir(kindDir(viaRun, kind)).entryList(QDir::Files).isEmpty(), !had);
        EXPECT_EQ(shown[kind], QStringList{had ? done : done + QStringLiteral("\n") + Csv_Create::kNothingWritten});
    }
}

// The previews of a run as "name:pages".
struct PreviewNames : testsupport::FakeReportServices {
    PreviewNames()
    {
        currentMessages = true;
        preview = Preview::RunUnlessCollector;
    }
};

// The same project printed with 建具集計表, 建具階別集計表 and 部分別集計表
// ticked: the classes with items preview, and the end of the run names the
// two reports that had nothing to print.
TEST_P(CsvSmallProjectTest, TickedReportsWithoutDataAreNamedAtTheEnd)
{
    ASSERT_EQ(calculateProject(kName), QStringList{QStringLiteral("計算が終了しました。 印刷処理を開始しますか")});
    auto project = std::make_unique<app::OpenProject>(s_, kName);
    project->loadMasters();
    ASSERT_TRUE(project->openConnections());
    project->loadOptions();
    FPrint_logic::PrintCopy copy(s_, project->databases());
    ASSERT_TRUE(FPrint_logic::PrintCopy::ok(copy.make(project->project())));
    const QString work = copy.localWorkFile();
    ASSERT_TRUE(FPrint_logic::GetDb(work, *messages_));
    {
        auto c = platform::db::Connection::open(app::JetSettings(work));
        QStringList set;
        const QStringList on{QStringLiteral("建具集計表"), QStringLiteral("建具階別集計表"), QStringLiteral("部分別集計表")};
        for (const auto& r : mdlACT::DispatchReports())
            set << r.column + (on.contains(r.column) ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
        c->execute(QStringLiteral("UPDATE 印刷情報 SET ") + set.join(QStringLiteral(", ")));
        c->close();
    }
    wiring::PrintScreens screens(s_);
    mdlACT::PrintDispatch dispatch(screens.registry());
    PreviewNames services;
    mdlACT::RunContext ctx;
    ctx.services = &services;
    ctx.project = project.get();
    messages_->clear();
    EXPECT_EQ(dispatch.ActPrintMain(ctx, work, mdlACT::DispatchMode::ReportScreen), -1);
    EXPECT_EQ(services.previewsWithCounts(), (QStringList{QStringLiteral("建具塗装集計表:1"), QStringLiteral("建具ガラス集計表:1"),
                                              QStringLiteral("建具ﾓﾙﾀﾙ･ｺｰｷﾝｸﾞ集計表:1")}));
    EXPECT_EQ(boxes(), mdlACT::NothingToPrintText({QStringLiteral("部分別集計表"), QStringLiteral("建具階別集計表")}));
    project->close();
}

TEV_DB_TEST_SUITE(CsvSmallProjectTest);

} // namespace
} // namespace csv_export_kinds_test
