#pragma once
// The building-estimating message dialog 建築積算データ入出力 in its output
// mode (建築積算メッセージ出力): the project named in the manager, the output
// file (typed path or 参照), the question before an existing file is
// replaced, and the run of exchange::outside::WriteMessageFile with its
// progress bar. The conversion pattern and the conversion button belong to
// the input mode and stay unavailable here.
#include "exchange/outside/sekisan_message.h"
#include "projects/sekisan_message.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace app {
class AppState;
}

namespace exchange::outside::ui {

class Frm_SekisanMessage : public QDialog, public ProgressSink {
    Q_OBJECT
public:
    Frm_SekisanMessage(app::AppState& s, const QString& projectName, platform::Messages& box, QWidget* parent = nullptr);

    // The default output path: the workstation folder, the project name and ".CSV".
    static QString DefaultPath(const QString& projectName);
    // OK: the question when the file exists (No ends here), then the run.
    void okClicked();
    // 参照: the output file dialog; cancel changes nothing.
    void browseClicked();
    OutputResult lastResult() const { return last_; }

    void setProgress(int value) override;

private:
    app::AppState& s_;
    QString project_;
    platform::Messages& box_;
    QLabel* lblFileName_ = nullptr;
    QLineEdit* txtFileName_ = nullptr;
    QComboBox* cmbPattern_ = nullptr;
    QPushButton* cmdConvCode_ = nullptr;
    QProgressBar* bar_ = nullptr;
    OutputResult last_ = OutputResult::NoData;
};

// The manager's 出力 over the dialog, shown modally.
class SekisanMessageScreens : public projects::SekisanMessage {
public:
    explicit SekisanMessageScreens(app::AppState& s) : s_(s) {}
    void output(const QString& projectName, QWidget* parent) override;

private:
    app::AppState& s_;
};

} // namespace exchange::outside::ui
