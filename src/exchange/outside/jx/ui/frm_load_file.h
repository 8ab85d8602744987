#pragma once
// The JX-Transfer import window FrmLoadFile ("JX-Transfer/仕上", modeless):
// 入力ファイル名 with 参照 (a .csv file), the conversion pattern
// (変換パターン１ to ５), コード変換設定 (the file's codes read without
// messages and the code conversion editor opened on them while this window
// is hidden), "同一建具は合算する。", the new project's name (Ver.7.0 ﾌｧｲﾙ名;
// the characters no project name takes are dropped as typed), ＯＫ (the run,
// its progress in sak_jyoho) and ｷｬﾝｾﾙ. The code conversion is loaded on the
// first showing and dropped with the window; a project made is opened from
// the manager.
#include "exchange/outside/conv_code.h"
#include "exchange/outside/jx/jx_run.h"
#include "projects/jx_transfer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace app {
struct AppState;
}
namespace pickers {
class PickerCalls;
}

namespace exchange::jx::ui {

class FrmLoadFile : public QDialog {
    Q_OBJECT
public:
    // `manager`: the project manager whose selected folder takes the new
    // project and which opens it (may be null: no folder, nothing opened).
    FrmLoadFile(app::AppState& s, platform::Messages& box, projects::Manager* manager = nullptr, QWidget* parent = nullptr,
                pickers::PickerCalls* pickers = nullptr);

    void cmdSearch_Click();
    void cmdConvCode_Click();
    void cmdOK_Click();

    // The chosen file's full path.
    const QString& inputPath() const { return inputPath_; }
    JxRunResult lastRun() const { return last_; }
    bool loaded() const { return loaded_; }
    ModConvCode::ConvCode& codes() { return codes_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    app::AppState& s_;
    platform::Messages& box_;
    projects::Manager* manager_ = nullptr;
    pickers::PickerCalls* pickers_ = nullptr;
    QLineEdit* txtInputFile_ = nullptr;
    QPushButton* cmdSearch_ = nullptr;
    QComboBox* cmbPattern_ = nullptr;
    QPushButton* cmdConvCode_ = nullptr;
    QCheckBox* chkSummary_ = nullptr;
    QLineEdit* txtOutputFile_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QString inputPath_;
    ModConvCode::ConvCode codes_;
    JxRunResult last_;
    bool activated_ = false;
    bool loaded_ = false;
};

// The manager's JX-Transfer/仕上ﾃﾞｰﾀ入力 over the window.
class JxTransferScreens : public projects::JxTransfer {
public:
    // `pickers`: the name pickers the code conversion window references.
    JxTransferScreens(app::AppState& s, pickers::PickerCalls* pickers) : s_(s), pickers_(pickers) {}
    void input(projects::Manager& manager, QWidget* parent) override;

private:
    app::AppState& s_;
    pickers::PickerCalls* pickers_ = nullptr;
};

} // namespace exchange::jx::ui
