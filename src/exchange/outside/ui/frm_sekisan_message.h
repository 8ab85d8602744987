#pragma once
// The building-estimating message dialog 建築積算データ入出力
// (Frm_SekisanMessage). Output (建築積算メッセージ出力, modal): the project
// named in the manager, the output file (参照), the question before an
// existing file is replaced, and the run of WriteMessageFile with its
// progress bar. Input (建築積算メッセージ入力, modeless): the input file
// (参照), the new project's name, the conversion pattern, コード変換設定 (the
// file's codes read and the code conversion editor opened while this window
// is hidden) and OK, the input run; a created project is opened from the
// manager.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/sekisan_input.h"
#include "exchange/outside/sekisan_message.h"
#include "projects/sekisan_message.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {
struct AppState;
}
namespace pickers {
class PickerCalls;
}

namespace exchange::outside::ui {

// Loads the code conversion of an import window: the tables of
// `Q80_コード変換` and the target names of the installation's default name
// master and the unit master. False with the failure shown (error icon,
// "確認").
bool LoadConversion(app::AppState& s, ModConvCode::ConvCode& codes, platform::Messages& box);
// Opens a project an import has just made as a new project opens: under its
// open locks and, when "23" is free, on its outline 1; the manager's list
// shows it selected.
void OpenCreatedProject(app::AppState& s, projects::Manager& manager, const QString& name);
// The name field of a new project: the characters no project name takes
// are dropped as typed.
void KeepProjectNameKeys(QLineEdit* edit);
// Opens the code conversion editor of `kind` on `codes` (its pattern kept
// in `pattern`) and hides `owner` until it closes.
void ShowConvCodeEditor(app::AppState& s, ModConvCode::ConvCode& codes, const QString& kind, QComboBox* pattern,
                        platform::Messages& box, QDialog& owner, pickers::PickerCalls* pickers);

class Frm_SekisanMessage : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    enum Mode { Input = 0, Output = 1 };
    // `manager`: the project manager the input opens its project from (input
    // mode; may be null).
    Frm_SekisanMessage(app::AppState& s, Mode mode, const QString& projectName, platform::Messages& box,
                       projects::Manager* manager = nullptr, QWidget* parent = nullptr,
                       pickers::PickerCalls* pickers = nullptr);

    // The default file: the workstation folder, the project name and ".CSV".
    static QString DefaultPath(const QString& projectName);
    // OK: output: the question when the file exists (No ends here), then the
    // run; input: the input run.
    void okClicked();
    // 参照 of either mode; cancel changes nothing.
    void browseClicked();
    // コード変換設定: the file's codes read and the editor opened.
    void convClicked();
    OutputResult lastResult() const { return last_; }
    InputOutcome lastInput() const { return lastInput_; }
    ModConvCode::ConvCode& codes() { return codes_; }
    // The code conversion loaded on the first showing (input mode); false
    // when it could not be (its message shown, the window closes).
    bool loaded() const { return loaded_; }

    void setProgress(int value) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool loadCodes();
    app::AppState& s_;
    Mode mode_;
    QString project_;
    platform::Messages& box_;
    projects::Manager* manager_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    QLabel* lblFileName_ = nullptr;
    QLineEdit* txtFileName_ = nullptr;
    QComboBox* cmbPattern_ = nullptr;
    QPushButton* cmdConvCode_ = nullptr;
    QProgressBar* bar_ = nullptr;
    OutputResult last_ = OutputResult::NoData;
    InputOutcome lastInput_ = InputOutcome::Nothing;
    ModConvCode::ConvCode codes_;
    bool activated_ = false;
    bool loaded_ = false;
};

// The manager's 入力 and 出力 over the dialog.
class SekisanMessageScreens : public projects::SekisanMessage {
public:
    // `pickers`: the name pickers the code conversion window references.
    SekisanMessageScreens(app::AppState& s, pickers::PickerCalls* pickers) : s_(s), pickers_(pickers) {}
    void output(const QString& projectName, QWidget* parent) override;
    void input(projects::Manager& manager, QWidget* parent) override;

private:
    app::AppState& s_;
    pickers::PickerCalls* pickers_ = nullptr;
};

} // namespace exchange::outside::ui
