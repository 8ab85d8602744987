#pragma once
// A run window that notes what a file job shows: its caption (with "+stop"
// when the stop button is offered), every step text, and "closed".
#include "common/progress.h"

#include <QStringList>

struct RecordingRunWindow : progress::RunWindow {
    void open(const QString& caption, bool stoppable) override
    {
        seen << caption + (stoppable ? QStringLiteral("+stop") : QString());
    }
    void setStep(const QString& text) override { seen << text; }
    void setBar1(int, int) override {}
    void setBar2(int, int) override {}
    void close() override { seen << QStringLiteral("closed"); }
    QStringList seen;
};
