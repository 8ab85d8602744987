#pragma once
// What long jobs show while they run on the user-interface thread, and the
// stop flags their windows keep:
//
// - the run window (sak_jyoho, "作表情報"): two bars, a step text and the
//   stop button "中 止" that sets the run window's stop flag. Used by the
//   calculation, check and summary runs, the transfer and copy jobs.
// - the print window (P_Prn, "メッセージ"): a report being printed; its
//   "中止" marks the window stopped, and the run that shows the window reads
//   the mark into its own stop flags (no flag outlives the run).
// - the busy window (Frm_Repair_Msg, "実行中") while files are copied.
//
// A job drives its window through the interfaces below, tests its flag
// after each step, after yielding (progress::DoEvents), and decides itself
// what to undo. The windows themselves are screens (common/ui/progress.h);
// the program installs them at start. Until then, and in tests that install
// their own, a job shows nothing and runs on.
#include <QString>
#include <cstdint>
#include <memory>

namespace progress {

// Lets the event loop run once (the windows repaint, a stop button is heard).
void DoEvents();

// The section and keys of the stored position of sak_jyoho in TevQzApp.ini.
inline const QString kPositionSection = QStringLiteral("処理中フォーム表示位置");
// The position of sak_jyoho, in twips.
struct FormPosition {
    int top = 0;
    int left = 0;
    bool operator==(const FormPosition&) const = default;
};
// FormTop / FormLeft of TevQzApp.ini (a missing or non-numeric value reads
// as 0); the window writes its own place when it is placed and when it
// closes.
FormPosition ReadFormPosition();
void WriteFormPosition(const FormPosition& position);

// The question of both live stop buttons ("処理を中止しますか", Yes/No, "確認"):
// true when the user answers Yes.
bool AskStop();

// The bar range of M_Start: a maximum of 0 becomes 1.
long GaugeMaximum(long max);

// What a step of a run shows and how it hears the stop button, for the
// steps the areas below the calculation supply (the calculation hands them
// its run's progress through this).
class StepProgress {
public:
    virtual ~StepProgress() = default;
    virtual void caption(const QString& text) { (void)text; }
    virtual void bar(int value, int max) { (void)value, (void)max; }
    // True when the user asked to stop.
    virtual bool stopRequested() = 0;
};

// The run window as a job drives it.
class RunWindow {
public:
    virtual ~RunWindow() = default;
    // Shows the window with `caption` and Bar1 at 0; the stop button is
    // shown (and enabled) only when `stoppable`.
    virtual void open(const QString& caption, bool stoppable) = 0;
    // The same for a file job: the program's other windows take no input
    // while it runs (the stop button and the job's own questions do).
    virtual void openForFileJob(const QString& caption) { open(caption, true); }
    // The step text beside the stop button; the window repaints.
    virtual void setStep(const QString& text) = 0;
    // Bar1 / Bar2 from 0 to max with the value; Bar1 is usually a percentage.
    virtual void setBar1(int value, int max = 100) = 0;
    virtual void setBar2(int value, int max = 100) = 0;
    // Stores the window's place and closes it; nothing when it is not open.
    virtual void close() = 0;
    // Whether the window is shown now (a job may have closed it).
    virtual bool isOpen() const { return false; }

    // The stop flag of the job the window shows: 0 running, 1 stopped by
    // the user (the stop button), 2 stopped by an error. The job sets 0 when
    // it starts and 2 on an error, and tests it after each step.
    std::int16_t cancelFlg() const { return cancelFlg_; }
    void setCancelFlg(std::int16_t flag) { cancelFlg_ = flag; }

private:
    std::int16_t cancelFlg_ = 0;
};

// The print window as a report run drives it.
class PrintWindow {
public:
    virtual ~PrintWindow() = default;
    // Both titles, the bar from 0 to max (max 0: 1), the stop button shown
    // exactly when comType is 0; shown, then the loop yields.
    virtual void M_Start(const QString& title1, const QString& title2, long max, std::uint8_t comType) = 0;
    // The second title; the bar takes cnt unless it is above the maximum.
    virtual void M_Dsp(const QString& title2, long cnt) = 0;
    // Both titles emptied, the bar to 0.
    virtual void M_End() = 0;
    virtual void close() = 0;
    // Whether the stop was confirmed since the last M_Start; the run asks
    // after yielding and keeps the answer in its own state.
    virtual bool stopRequested() const = 0;
};

// The busy window as a file copy drives it.
class BusyWindow {
public:
    virtual ~BusyWindow() = default;
    // Caption "複写中・・・", the name followed by " 複写中"; shown and repainted.
    virtual void ShowCopying(const QString& name) = 0;
    virtual void close() = 0;
};

// ---- long file jobs ----
//
// A copy, an archive save or an archive read of any size runs with the run
// window: its caption, a step text, Bar1 the share of the step done and the
// stop button. The job reports its bytes with advance(), which repaints the
// window and lets the event loop run at most every few tenths of a second,
// so that the screen stays alive and a stop is heard; advance() answers
// false once the user has stopped the job (its run window's stop flag 1). The
// archive operations of platform/lha report to the running job by
// themselves. Jobs nest: an inner job (a save of a batch save) shares the
// window of the outer one, which closes it.
class FileJob {
public:
    explicit FileJob(const QString& caption);
    ~FileJob();
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

private:
    struct Lha;
    std::unique_ptr<Lha> lha_;
};
// The step of the running job: its text (an empty text keeps the one
// shown) and the bytes it will take (0: not known); Bar1 starts again.
void step(const QString& text, qint64 total);
// `bytes` more of the step are done; false when the user has stopped the
// job. Without a running job: true, nothing shown.
bool advance(qint64 bytes);
// True while a running job has been stopped by the user: the job unwinds
// and says nothing more.
bool stopped();
// True while a file job runs.
bool jobRunning();

// The installed windows; a member left empty shows nothing.
struct Windows {
    std::shared_ptr<RunWindow> run;
    std::shared_ptr<PrintWindow> print;
    std::shared_ptr<BusyWindow> busy;
};
void installWindows(Windows windows);
RunWindow& runWindow();
PrintWindow& printWindow();
BusyWindow& busyWindow();

} // namespace progress
