#include "common/ui/placement.h"

#include "common/settings_files.h"
#include "platform/grid/gridtypes.h"

#include <QWidget>

namespace func {

namespace {

QString appIni() { return func::SystemIni(QStringLiteral("TevQzApp.ini")); }

// A stored measure in pixels, or -1 when the key holds no number.
int stored(const QString& section, const char* key)
{
    bool ok = false;
    const double twips = func::ReadIni(appIni(), section, QString::fromLatin1(key)).trimmed().toDouble(&ok);
    return ok ? int(twips / platform::gridunits::kTwipsPerPixel) : -1;
}

} // namespace

void restorePlacement(QWidget& window, const QString& section, bool withWidth)
{
    const int h = stored(section, "FormHeight"), w = withWidth ? stored(section, "FormWidth") : -1;
    const int top = stored(section, "FormTop"), left = stored(section, "FormLeft");
    if (h > 0 || w > 0)
        window.resize(w > 0 ? w : window.width(), h > 0 ? h : window.height());
    if (top >= 0 || left >= 0)
        window.move(left >= 0 ? left : window.x(), top >= 0 ? top : window.y());
}

void savePlacement(const QWidget& window, const QString& section, bool withWidth)
{
    if (window.isMinimized() || window.isMaximized())
        return;
    const QString file = appIni();
    auto put = [&](const char* key, int px) {
        func::WriteIni(file, section, QString::fromLatin1(key), QString::number(px * platform::gridunits::kTwipsPerPixel));
    };
    put("FormHeight", window.height());
    if (withWidth)
        put("FormWidth", window.width());
    put("FormTop", window.y());
    put("FormLeft", window.x());
}

} // namespace func
