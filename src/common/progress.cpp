#include "common/progress.h"

#include "common/settings_files.h"
#include "platform/messages.h"

#include "platform/progress.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>

namespace progress {

namespace {

const QString kAppIni = QStringLiteral("TevQzApp.ini");

// Shown when no window is installed: the job runs on without a window.
class NoWindow : public RunWindow, public PrintWindow, public BusyWindow {
public:
    void open(const QString&, bool) override {}
    void setStep(const QString&) override {}
    void setBar1(int, int) override {}
    void setBar2(int, int) override {}
    void M_Start(const QString&, const QString&, long, std::uint8_t) override {}
    void M_Dsp(const QString&, long) override {}
    void M_End() override {}
    void ShowCopying(const QString&) override {}
    void close() override {}
    bool stopRequested() const override { return false; }
};

NoWindow& noWindow()
{
    // Its stop flag is real state of RunWindow, so setting and clearing it work the same without a
    // window.
    static NoWindow none;
    return none;
}

Windows& installed()
{
    static Windows w;
    return w;
}

} // namespace

// Replacing a window can destroy the old one, so references from runWindow and its siblings are
// fetched anew at each use.
void installWindows(Windows windows) { installed() = std::move(windows); }

RunWindow& runWindow() { return installed().run ? *installed().run : noWindow(); }

PrintWindow& printWindow() { return installed().print ? *installed().print : noWindow(); }

BusyWindow& busyWindow() { return installed().busy ? *installed().busy : noWindow(); }

void DoEvents() { QCoreApplication::processEvents(); }

// ---- long file jobs ----

namespace {

// How often a job repaints its window and listens for the stop button.
constexpr qint64 kYieldMs = 100;

struct JobState {
    int depth = 0;
    qint64 total = 0;
    qint64 done = 0;
    int shown = -1; // the bar's value last shown
    QElapsedTimer tick;
};

JobState& job()
{
    static JobState j;
    return j;
}

void showBar(JobState& j)
{
    // 1000 of 3000 bytes give 33; more bytes than announced stay at 100.
    const int value = j.total > 0 ? static_cast<int>(std::min<qint64>(100, j.done * 100 / j.total)) : 0;
    if (value != j.shown) {
        j.shown = value;
        runWindow().setBar1(value, 100);
    }
}

} // namespace

// Exists in the outermost job alone, so archive bytes are counted once.
struct FileJob::Lha {
    platform::ProgressScope scope{[](qint64 bytes) { return advance(bytes); }};
};

FileJob::FileJob(const QString& caption)
{
    JobState& j = job();
    if (j.depth++ > 0)
        return;
    // Cleared before the event loop can run: a 1 left over would make advance answer false at
    // once.
    runWindow().setCancelFlg(0);
    j.total = j.done = 0;
    j.shown = -1;
    j.tick.start();
    lha_ = std::make_unique<Lha>();
    runWindow().openForFileJob(caption);
    DoEvents();
}

FileJob::~FileJob()
{
    // An inner job lowers the depth and leaves a stop set for the outer one. At depth 0 a 1 is
    // cleared, while a 2 stays.
    JobState& j = job();
    if (--j.depth > 0)
        return;
    lha_.reset();
    runWindow().close();
    // A stop ends with its job.
    if (runWindow().cancelFlg() == 1)
        runWindow().setCancelFlg(0);
}

void step(const QString& text, qint64 total)
{
    JobState& j = job();
    if (j.depth == 0)
        return;
    // An inner job's step overwrites the outer count, since both share the state.
    j.total = std::max<qint64>(0, total);
    j.done = 0;
    if (!text.isEmpty())
        runWindow().setStep(text);
    showBar(j);
}

bool advance(qint64 bytes)
{
    JobState& j = job();
    if (j.depth == 0)
        return true;
    j.done += std::max<qint64>(0, bytes);
    if (j.tick.elapsed() >= kYieldMs) {
        // Restarted first, so that an advance called from within DoEvents does not yield again at
        // once.
        j.tick.restart();
        showBar(j);
        DoEvents();
    }
    return runWindow().cancelFlg() != 1;
}

bool stopped() { return job().depth > 0 && runWindow().cancelFlg() == 1; }

bool jobRunning() { return job().depth > 0; }

FormPosition ReadFormPosition()
{
    const QString file = func::SystemIni(kAppIni);
    FormPosition p;
    p.top = func::ReadIni(file, kPositionSection, QStringLiteral("FormTop")).toInt();
    p.left = func::ReadIni(file, kPositionSection, QStringLiteral("FormLeft")).toInt();
    return p;
}

void WriteFormPosition(const FormPosition& position)
{
    const QString file = func::SystemIni(kAppIni);
    func::WriteIni(file, kPositionSection, QStringLiteral("FormTop"), QString::number(position.top));
    func::WriteIni(file, kPositionSection, QStringLiteral("FormLeft"), QString::number(position.left));
}

bool AskStop()
{
    return platform::msgBox(QStringLiteral("処理を中止しますか"), platform::mb::YesNo + platform::mb::Question,
                            QStringLiteral("確認")) == platform::mb::Yes;
}

long GaugeMaximum(long max) { return max == 0 ? 1 : max; }

} // namespace progress
