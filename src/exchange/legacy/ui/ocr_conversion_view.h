#pragma once
// The window of the optical-reader conversion: caption "OCRデータ変換", the
// information label `Lbl_Info` with the step that runs and the progress bar
// `ProgressBar1`, repainted at each step (the conversion runs on this
// thread). Not modal; no stop button. The Ver.1 conversion shows it with its
// own caption ("Ver.1データ変換"), first label and number of steps.
#include "exchange/legacy/ocr_driver.h"

#include <QWidget>

class QLabel;
class QProgressBar;

namespace exchange::legacy::ui {

class OcrConversionView : public QWidget, public OcrConversionWindow {
    Q_OBJECT
public:
    explicit OcrConversionView(QWidget* parent = nullptr);
    OcrConversionView(const QString& caption, const QString& firstLabel, int steps, QWidget* parent = nullptr);
    void setInfo(const QString& label) override;

    QLabel* Lbl_Info = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

private:
    int step_ = 0;
    int steps_ = 0;
};

} // namespace exchange::legacy::ui
