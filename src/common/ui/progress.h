#pragma once
// The progress windows of long jobs (see common/progress.h for what each
// shows and the stop flags they set):
//
// - sak_jyoho ("作表情報"): two bars with a percentage scale, a step text and
//   the button "中 止".
// - P_Prn ("メッセージ"): the window of a report being printed (M_Start,
//   M_Dsp, M_End).
// - Frm_M ("メッセージ"): the print-all window of the report runtime, the
//   same controls as P_Prn; the run hides its stop button.
// - Frm_Repair_Msg ("実行中"): a busy indicator while files are copied.
//
// The windows are one instance each, loaded by their first use and unloaded
// by the job. progress::ui::installWindows makes them the windows behind
// progress::runWindow(), printWindow() and busyWindow().
#include "common/progress.h"

#include <QDialog>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace progress::ui {

// Installs sak_jyoho, P_Prn and Frm_Repair_Msg as the jobs' windows; called
// once by the program at start. From then on a modal window shown while a
// progress window is up stands above it (its transient window, on top).
void installWindows();

} // namespace progress::ui

// The progress window of the runs. Size and place are fixed (5115 x 2880
// twips, centred over the editing shell MDI_data_main, else over the
// project manager s_menu); it has no close command and goes away only by
// Unload. Jobs that must not be interrupted hide ComCancel. Its place is
// written to TevQzApp.ini when it is first placed and when it unloads.
class sak_jyoho : public QDialog {
    Q_OBJECT
public:
    // The loaded window, loaded (not shown) on first use.
    static sak_jyoho& instance();
    static bool isLoaded();
    // Stores the position, closes and deletes the loaded window.
    static void Unload();

    // Places the window on its first showing, then shows it topmost.
    void Show();
    // Label1 = text, then yields.
    void setStep(const QString& text);
    // Bar1 / Bar2 from 0 to max with the value; Bar1 is usually a percentage.
    void setBar1(int value, int max = 100);
    void setBar2(int value, int max = 100);

    // "中 止": asks, then Yes sets the run window's stop flag to 1 and
    // disables the button, No sets it to 0 (also over a 2 a step has set)
    // and enables it.
    void ComCancel_Click();
    // Where the window stands, in twips (as last placed or stored).
    progress::FormPosition position() const { return position_; }

    QGroupBox* Frame1 = nullptr;
    QProgressBar* Bar1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QProgressBar* Bar2 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* ComCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    sak_jyoho();
    void place();
    void storePosition();
    bool placed_ = false;
    bool unloading_ = false;
    progress::FormPosition position_;
};

// The controls and the stop button shared by P_Prn and Frm_M.
class PrintProgressWindow : public QDialog {
    Q_OBJECT
public:
    // "中止": asks, then Yes marks the window stopped and disables the
    // button; No clears the mark and enables the button.
    void Command1_Click();
    // The stop was confirmed (or the window closed while its stop button
    // showed) since the last M_Start. The run reads it into its own flags.
    bool stopRequested() const { return stopRequested_; }

    QProgressBar* Gauge1 = nullptr;
    QLabel* Label6 = nullptr; // first title
    QLabel* Label5 = nullptr; // second title
    QLabel* Label4 = nullptr; // a text line (the report being printed)
    QPushButton* Command1 = nullptr;

protected:
    explicit PrintProgressWindow(const QString& name);
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool stopRequested_ = false;

private:
    bool centred_ = false;
};

// The window of a report going to the printer.
class P_Prn : public PrintProgressWindow {
    Q_OBJECT
public:
    static P_Prn& instance();
    static bool isLoaded();
    static void Unload();

    // Titles into Label6 and Label5, the bar from 0 to max (max 0: 1), the
    // stop button visible exactly when comType is 0 and not stopped; shows
    // and yields.
    void M_Start(const QString& title1, const QString& title2, long max, std::uint8_t comType);
    // Label5 = title2; the bar takes cnt unless it is above the maximum.
    void M_Dsp(const QString& title2, long cnt);
    // Both titles emptied, the bar to 0; yields.
    void M_End();

protected:
    // Closed while its stop button is visible: counts as a stop.
    void closeEvent(QCloseEvent* e) override;

private:
    P_Prn();
};

// The print-all window of the report runtime: the reports write Label4 and
// drive Gauge1 themselves; the run hides Command1.
class Frm_M : public PrintProgressWindow {
    Q_OBJECT
public:
    static Frm_M& instance();
    static bool isLoaded();
    static void Unload();

private:
    Frm_M();
};

// The busy window shown (modeless) while files are copied; no stop button,
// no close command.
class Frm_Repair_Msg : public QDialog {
    Q_OBJECT
public:
    static Frm_Repair_Msg& instance();
    static bool isLoaded();
    static void Unload();

    // What the copying screens show: caption "複写中・・・", Label1 "複写中",
    // Label2 name + " 複写中"; shown and repainted.
    void ShowCopying(const QString& name);

    QProgressBar* Animation1 = nullptr; // runs by itself
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Frm_Repair_Msg();
    bool unloading_ = false;
    bool centred_ = false;
};
