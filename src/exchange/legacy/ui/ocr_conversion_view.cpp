/*
 * Shows the progress of a conversion that runs on the window's own thread: each new label moves
 * the bar one step and lets Qt repaint before the work goes on.
 */
#include "exchange/legacy/ui/ocr_conversion_view.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace exchange::legacy::ui {

namespace {
// The labels the conversion tells, one step of the bar each.
constexpr int kOcrViewSteps = 12;
} // namespace

OcrConversionView::OcrConversionView(QWidget* parent)
    : OcrConversionView(QStringLiteral("OCRデータ変換"), QStringLiteral("OCRﾃﾞｰﾀ変換準備中"), kOcrViewSteps, parent)
{
}

OcrConversionView::OcrConversionView(const QString& caption, const QString& firstLabel, int steps, QWidget* parent)
    : QWidget(parent, Qt::Window), steps_(steps)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    Lbl_Info = new QLabel(firstLabel, this);
    Lbl_Info->setObjectName(QStringLiteral("Lbl_Info"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, steps_);
    ProgressBar1->setValue(0);
    layout->addWidget(Lbl_Info);
    layout->addWidget(ProgressBar1);
    resize(360, 90);
}

void OcrConversionView::setInfo(const QString& label)
{
    Lbl_Info->setText(label);
    // The bar stops at its end: with 12 steps, a thirteenth label changes the text and leaves the
    // value at 12.
    ProgressBar1->setValue(std::min(++step_, steps_));
    // User input is held back during this call, so no click can start something else in the middle
    // of a conversion.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace exchange::legacy::ui
