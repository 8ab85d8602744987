#pragma once
// The earlier optical-reader input dialog "ＯＣＲ入力": the new project's file
// name typed into `Text1` (the characters a file name cannot hold dropped
// as they are typed), Ｏ Ｋ (`Command1`) runs the conversion of
// legacy/ocr_dbname.h on the progress window, ｷｬﾝｾﾙ (`Command2`) closes.
// An empty name or one with a blank is refused with its message and the
// dialog stays; after a made project the opener is told to show it.
#include "exchange/legacy/ocr_dbname.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace exchange::legacy::ui {

// What the opener does with the new project (the editing window on its
// outline screen).
class OcrDbnameHost {
public:
    virtual ~OcrDbnameHost() = default;
    virtual void openConvertedProject(const QString& name) = 0;
};

class OCR_dbname : public QDialog {
    Q_OBJECT
public:
    OCR_dbname(app::AppState& s, OcrDbnameSource source, OcrDbnameHost* host, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // The result of the last conversion (0 made, 1 stopped); -1 before.
    int lastResult() const { return lastResult_; }

private:
    void Command1_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;

    app::AppState& s_;
    OcrDbnameSource source_;
    OcrDbnameHost* host_;
    int lastResult_ = -1;
};

} // namespace exchange::legacy::ui
