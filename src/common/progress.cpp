#include "common/progress.h"

#include "common/settings_files.h"
#include "platform/messages.h"

#include <QCoreApplication>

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
    static NoWindow none;
    return none;
}

Windows& installed()
{
    static Windows w;
    return w;
}

} // namespace

void installWindows(Windows windows) { installed() = std::move(windows); }

RunWindow& runWindow() { return installed().run ? *installed().run : noWindow(); }

PrintWindow& printWindow() { return installed().print ? *installed().print : noWindow(); }

BusyWindow& busyWindow() { return installed().busy ? *installed().busy : noWindow(); }

void DoEvents() { QCoreApplication::processEvents(); }

void ReadFormPosition()
{
    const QString file = func::SystemIni(kAppIni);
    global::ShoriFormTop = func::ReadIni(file, kPositionSection, QStringLiteral("FormTop")).toInt();
    global::ShoriFormLeft = func::ReadIni(file, kPositionSection, QStringLiteral("FormLeft")).toInt();
}

void WriteFormPosition()
{
    const QString file = func::SystemIni(kAppIni);
    func::WriteIni(file, kPositionSection, QStringLiteral("FormTop"), QString::number(global::ShoriFormTop));
    func::WriteIni(file, kPositionSection, QStringLiteral("FormLeft"), QString::number(global::ShoriFormLeft));
}

bool AskStop()
{
    return platform::msgBox(QStringLiteral("処理を中止しますか"), platform::mb::YesNo + platform::mb::Question,
                            QStringLiteral("確認")) == platform::mb::Yes;
}

long GaugeMaximum(long max) { return max == 0 ? 1 : max; }

} // namespace progress
