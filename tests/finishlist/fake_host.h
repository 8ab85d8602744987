#pragma once
// The controls of a finish-list engine under test: no widgets, and a fixed
// part as the chosen one.
#include "finishlist/engine.h"

#include <QString>
#include <QStringList>

namespace finishlist::testing {

class FakeHost : public HostControls {
public:
    void setPartList(const QStringList&, const QStringList&) override {}
    QString chosenPartCode() const override { return QStringLiteral("001"); }
    void showDisplayMode(finishlist::DisplayMode) override {}
};

} // namespace finishlist::testing
