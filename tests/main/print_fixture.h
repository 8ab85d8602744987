#pragma once
// The report output screen over the program's wiring on the calculation
// project of tests/support/calc_project.h: the shell's 印刷 and its screen,
// test report kinds that make pages numbered as the runtime asks, printer
// choices onto a PDF file or the test CUPS queue, and the modal windows of a
// run (order dialog, preview) driven while they are open.
#include "support/calc_project.h"
#include "support/tools.h"

#include "app/workfile.h"
#include "platform/ui/report/preview.h"
#include "reports/conditions/ui/frm_opt_output.h"
#include "reports/runtime/dispatch.h"
#include "reports/ui/fprint.h"
#include "takeoff/shape/shot_outline.h"
#include "worktransfer/jobs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>

namespace printtest {

using reports_ui::FPrint;

// A report of `pages` pages whose header prints "PAGE-" and its number,
// from 1 or, in a complete print, on from the pages collected before.
class PagesKind : public mdlACT::ReportKind {
public:
    PagesKind(QString name, int pages) : name_(std::move(name)), pages_(pages) {}
    QStringList calls; // the title each run got
    bool fail = false;

    void ActMain(mdlACT::RunContext& ctx, const mdlACT::ReportArgs& args) override
    {
        calls << args.title;
        if (fail)
            throw std::runtime_error("test report failed");
        ctx.PrnOutFlg = args.output == QStringLiteral("1") ? 0 : 1;
        Events events(ctx, pages_, name_);
        platform::report::Report report(layout(), events);
        mdlACT::OutputReport(ctx, report, name_);
    }

private:
    class Events : public mdlACT::ReportHandler {
    public:
        Events(mdlACT::RunContext& ctx, int pages, QString name) : ReportHandler(ctx), pages_(pages), name_(std::move(name)) {}
        void reportStart(platform::report::Report&) override
        {
            page_ = ctx_.IssikiFlg == 1 ? ctx_.IssikiLastPage + 1 : 1;
            done_ = 0;
        }
        void format(platform::report::Report& r, platform::report::Section& s) override
        {
            if (s.kind == platform::report::SectionKind::PageHeader) {
                r.layout().setText(QStringLiteral("Hedページ"), QStringLiteral("PAGE-%1").arg(page_++, 4));
                return;
            }
            s.newPageAfter = false;
            if (done_ >= pages_)
                return;
            r.layout().setText(QStringLiteral("fld"), name_);
            ++done_;
            r.repeatDetail();
            if (done_ < pages_)
                s.newPageAfter = true;
        }

    private:
        int pages_;
        QString name_;
        int page_ = 1, done_ = 0;
    };
    static platform::report::Layout layout()
    {
        using namespace platform::report;
        LayoutBuilder b(QStringLiteral("pages"));
        b.page(kA4LongTwips, kA4ShortTwips).margins(900, 900, 0, 0);
        b.section(SectionKind::PageHeader, QStringLiteral("PageHeader"), 400).field(QStringLiteral("Hedページ"), 13000, 0, 1600, 300);
        b.section(SectionKind::Detail, QStringLiteral("Detail"), 300).field(QStringLiteral("fld"), 0, 0, 6000, 300);
        return b.build();
    }
    QString name_;
    int pages_;
};

// The printer dialog as the user confirms it: the program's printer set to
// a PDF file, to a queue, or nothing (cancelled).
class TestPrinter : public reports_ui::PrinterChooser {
public:
    explicit TestPrinter(QPrinter& printer) : printer_(printer) {}
    QString pdf;     // print into this PDF file
    QString queue;   // else print on this queue
    bool cancel = false;
    int asked = 0;
    bool choosePrinter(QWidget*) override
    {
        ++asked;
        if (cancel)
            return false;
        if (!pdf.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(pdf);
        } else {
            printer_.setOutputFormat(QPrinter::NativeFormat);
            printer_.setOutputFileName(QString());
            printer_.setPrinterName(queue);
        }
        return true;
    }

private:
    QPrinter& printer_;
};

// Runs `act` on the first modal window of type W once it is open.
template <class W>
void whenModal(std::function<void(W&)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            act(*w);
            return;
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// The test CUPS queue (scripts/cups-test-server.sh) and the file its jobs
// reach; empty when no such server runs.
struct TestQueue {
    QString queue, spooled;
    bool ok() const { return !queue.isEmpty() && !spooled.isEmpty(); }
    // The queue for this process alone while the result lives: every job
    // replaces the one file, so tests running side by side take turns
    // (null when the turn did not come within two minutes).
    std::unique_ptr<QLockFile> hold() const
    {
        auto lock = std::make_unique<QLockFile>(spooled + QStringLiteral(".lock"));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(120000)) {
            ADD_FAILURE() << "the test queue stayed busy: " << spooled.toStdString();
            return nullptr;
        }
        return lock;
    }
    static TestQueue fromEnvironment()
    {
        return {qEnvironmentVariable("TEV_TEST_PRINTER"), qEnvironmentVariable("TEV_TEST_PRINTER_FILE")};
    }
};

// The test queue into `var`; without one the test is skipped (fails under CI).
#define TEV_REQUIRE_TEST_QUEUE(var)                                                                                    \
    const printtest::TestQueue var = printtest::TestQueue::fromEnvironment();                                          \
    if (!var.ok()) {                                                                                                   \
        if (testsupport::inCi())                                                                                       \
            FAIL() << "no test printer queue (scripts/cups-test-server.sh)";                                          \
        GTEST_SKIP() << "no test printer queue";                                                                       \
    }

class PrintScreenFixture : public testsupport::CalcProject {
protected:
    void TearDown() override
    {
        printer_.reset();
        CalcProject::TearDown();
    }

    QPointer<MDI_data_main> openShellWithPrinter()
    {
        QPointer<MDI_data_main> w = openShell();
        printer_ = std::make_unique<TestPrinter>(program_->printScreens().services().printer());
        program_->printScreens().setPrinterChooser(printer_.get());
        return w;
    }
    // The shell over the calculated test project, with the test printer.
    QPointer<MDI_data_main> calculatedShell()
    {
        QPointer<MDI_data_main> w = openShellWithPrinter();
        if (w.isNull())
            return w;
        // A run that stopped shows why, so that a test reading its results names it.
        const QStringList shown = calculate(*w);
        EXPECT_EQ(shown.join(u'\n'), QStringLiteral("計算が終了しました。 印刷処理を開始しますか"));
        return w;
    }
    // The texts of the pages the report of `box` prints to a PDF (empty when
    // no PDF was written); the other boxes keep their state.
    QString runToPdf(FPrint& f, QCheckBox* box)
    {
        box->setChecked(true);
        f.Option2->setChecked(true);
        const QString pdf = tempPath() + QStringLiteral("/report.pdf");
        QFile::remove(pdf);
        printer_->pdf = pdf;
        printer_->queue.clear();
        messages_->clear();
        EXPECT_TRUE(f.Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
        if (!QFileInfo::exists(pdf))
            return {};
        return testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    // OK on the screen as it stands, printed on the test queue: the text of
    // what reached the queue's file (empty when nothing did). A run of
    // several jobs leaves the last in the file: with `last` given, the file
    // is read again (the queue still held) until it shows that text or ten
    // seconds have passed.
    QString printOnQueue(FPrint& f, const TestQueue& q, const QString& last = {})
    {
        const auto held = q.hold();
        if (!held)
            return {};
        QFile::remove(q.spooled);
        printer_->pdf.clear();
        printer_->queue = q.queue;
        EXPECT_TRUE(f.Command1_Click(FPrint_logic::RunCommand::Ok)) << boxes().toStdString();
        for (int i = 0; i < 300 && !QFileInfo::exists(q.spooled); ++i)
            QThread::msleep(100);
        if (!QFileInfo::exists(q.spooled))
            return {};
        QThread::msleep(300);
        const auto text = [&q] {
            return testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), q.spooled, QStringLiteral("-")});
        };
        QString printed = text();
        for (int i = 0; i < 100 && !last.isEmpty() && printed != last; ++i) {
            QThread::msleep(100);
            printed = text();
        }
        return printed;
    }
    // The pages of a PDF file as pdftotext -layout gives them.
    static QStringList pdfPages(const QString& pdf)
    {
        return testsupport::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .split(QChar(u'\f'), Qt::SkipEmptyParts);
    }
    // The row of the order dialog that lists report `number`; -1 none.
    static int orderRow(const reports_ui::Frm_PrintNo& d, const QString& number)
    {
        for (int r = 0; r < d.SS->rowCount(); ++r)
            if (d.SS->item(r, 1)->text() == number)
                return r;
        return -1;
    }
    // 印刷 by the shell's button; the screen, or null.
    FPrint* print(MDI_data_main& w)
    {
        w.button(QStringLiteral("Com_H11"))->click();
        return screen(w);
    }
    static FPrint* screen(MDI_data_main& w)
    {
        for (FPrint* f : w.findChildren<FPrint*>())
            if (!f->isHidden())
                return f;
        return nullptr;
    }
    static void close(FPrint* f)
    {
        f->Command2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList locks() { return lockRows().filter(kDatabase); }
    bool holds(const QString& code) { return locks().contains(QStringLiteral("田中 Q80_計算 ") + code); }
    // n unregistered names in the project (the print export copies them).
    void unregisteredNames(int n)
    {
        auto c = db();
        c->execute(QStringLiteral("DELETE FROM 名称未登録"));
        for (int i = 1; i <= n; ++i)
            c->execute(QStringLiteral("INSERT INTO 名称未登録 (名称ｺｰﾄﾞ, SEQNO, 区分, ｶﾗﾑ) VALUES (?, ?, 'D9', '7')"),
                       {QStringLiteral("8 00 %1").arg(i, 3, 10, QLatin1Char('0')), QString::number(i)});
    }
    QString localWorkFile() const { return worktransfer::LocalWorkFile(kDatabase); }
    QString printCopy() const { return worktransfer::PrintWorkFile(s_, kDatabase); }

    // The rows of tables copied from one project of the server to another.
    static void copyTables(platform::db::Connection& from, platform::db::Connection& to, std::initializer_list<const char*> tables)
    {
        for (const char* table : tables) {
            const QString name = QString::fromUtf8(table);
            to.execute(QStringLiteral("DELETE FROM ") + name);
            for (auto rs = from.query(QStringLiteral("SELECT * FROM ") + name); !rs->eof(); rs->moveNext()) {
                QStringList cols, marks;
                std::vector<platform::Value> values;
                for (int i = 0; i < rs->fieldCount(); ++i) {
                    cols << rs->field(i).name;
                    marks << QStringLiteral("?");
                    values.push_back(rs->value(i));
                }
                to.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, cols.join(u','), marks.join(u',')),
                           values);
            }
        }
    }

    // Another project of the server as the comparison project: a copy of the
    // calculated one's by-part summary and options with every room quantity
    // one more.
    static void makeComparisonProject(platform::db::Connection& from, platform::db::Connection& to)
    {
        copyTables(from, to, {"部位別集計横軸", "部位別集計縦軸", "C_仕上拾D1", "階構成", "オプションＶ２", "オプションＶ３",
                              "オプションＶ４", "O_建物ﾀｲﾌﾟA4"});
        to.execute(QStringLiteral("UPDATE 部位別集計縦軸 SET 数量 = 数量 + 1"));
    }
    // The calculated shell beside a comparison project 比較 (see
    // makeComparisonProject).
    QPointer<MDI_data_main> comparisonShell()
    {
        if (projects::CreateProject(s_, QStringLiteral("比較"), QStringLiteral("K-02")).outcome !=
            projects::NewProjectOutcome::Created) {
            ADD_FAILURE() << boxes().toStdString();
            return {};
        }
        closeProject();
        QPointer<MDI_data_main> w = calculatedShell();
        if (!w.isNull()) {
            auto from = db();
            auto to = s_.openDatabase(QStringLiteral("Q80_比較"));
            makeComparisonProject(*from, *to);
        }
        return w;
    }
    // 印刷 with 部位別集計表's 比較 ticked and 比較 named.
    FPrint* comparisonPrint(MDI_data_main& w)
    {
        FPrint* f = print(w);
        if (f) {
            f->CheckDiff[0]->setChecked(true);
            f->TextDiff[0]->setText(QStringLiteral("比較"));
        }
        return f;
    }
    // Gives the project's last room a shot outline of 5.40 × 3.20 in two
    // triangles.
    void addShotRoom()
    {
        auto c = db();
        const long long key = c->scalar(QStringLiteral("SELECT MAX(キー１) FROM O_仕上拾Ｄ１")).toDouble();
        c->execute(QStringLiteral("UPDATE O_仕上拾Ｄ１ SET ショットコード = 900 WHERE キー１ = ?"), {key});
        c->execute(QStringLiteral("INSERT INTO O_ショット (ショットコード, 面積, 周長, 文字サイズ, 変更フラグ) VALUES (900, 17.28, 17.2, 3, 0)"));
        const double p[5][2] = {{0, 0}, {5.4, 0}, {5.4, 3.2}, {0, 3.2}, {0, 0}};
        const char* syms[4] = {"aa", "ab", "ac", "ad"};
        for (int i = 0; i < 4; ++i)
            c->execute(QStringLiteral("INSERT INTO O_ショット座標 (ショットコード, 枝番, 記号, 長さ, 円弧ﾌﾗｸﾞ, 始点X座標, 始点Y座標, "
                                      "終点X座標, 終点Y座標, 変更フラグ) VALUES (900, ?, ?, ?, 0, ?, ?, ?, ?, 0)"),
                       {i + 1, syms[i], i % 2 == 0 ? 5.4 : 3.2, p[i][0], p[i][1], p[i + 1][0], p[i + 1][1]});
        const platform::Currency area = takeoff::shot::triangleArea(5.4, 3.2, 6.2769);
        for (int i = 0; i < 2; ++i)
            c->execute(QStringLiteral("INSERT INTO O_ショット三角形 (ショットコード, 枝番, 面積, ID, 円弧フラグ, X1, Y1, X2, Y2, X3, Y3, "
                                      "辺１, 辺２, 辺３) VALUES (900, ?, ?, ?, 0, 0, 0, 5.4, ?, ?, 3.2, 5.4, 3.2, 6.2769)"),
                       {i + 1, area, QString::number(i + 1), i == 0 ? 0.0 : 3.2, i == 0 ? 5.4 : 0.0});
    }
    // 部屋形状 to 出力する in the conditions dialog, 三角形の根拠 to 出力する
    // (or, with `shots` false, to 出力しない).
    bool setBlockOptions(MDI_data_main& w, bool shots = true)
    {
        QAction* item = w.action(QStringLiteral("mnu_CalJ"));
        if (!item)
            return false;
        bool shown = false;
        QTimer::singleShot(0, [&, shots] {
            if (auto* d = qobject_cast<Frm_Opt_Output*>(QApplication::activeModalWidget())) {
                shown = true;
                d->option(QStringLiteral("optHeyaKeijo"), 0)->click();
                d->option(QStringLiteral("optSankaku"), shots ? 0 : 1)->click();
                d->Command1->click();
                if (d->isVisible())
                    d->done(0);
            }
        });
        item->trigger();
        QCoreApplication::processEvents();
        return shown;
    }

    std::unique_ptr<TestPrinter> printer_;
};

} // namespace printtest
