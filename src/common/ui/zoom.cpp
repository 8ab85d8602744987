/*
 * Keeps a form's zoom menu, zoom factor and stored index in step, and converts the S4 window size
 * between stored twips and Qt pixels. Choose_Zoom checks the index before it touches anything,
 * then updates menu, factor and settings in that order.
 */
#include "common/ui/zoom.h"

#include "common/settings_files.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QWidget>

namespace func {

namespace {
using platform::gridunits::kTwipsPerPixel;
} // namespace

void Set_ZoomMenu(QWidget* form, int zoomIndex)
{
    if (!form)
        return;
    // Missing actions are skipped, so a form may have only some of them. An index outside the
    // range leaves each one found unchecked.
    for (int i = 0; i < platform::kZoomSteps; ++i)
        if (auto* item = form->findChild<QAction*>(QStringLiteral("mnu_ViewZoom_%1").arg(i))) {
            item->setCheckable(true);
            item->setChecked(i == zoomIndex);
        }
}

bool Choose_Zoom(QWidget* form, int zoomIndex, ZoomFactor& zoom)
{
    if (zoomIndex < 0 || zoomIndex >= platform::kZoomSteps)
        return false;
    Set_ZoomMenu(form, zoomIndex);
    Set_ZoomRate(zoomIndex, zoom);
    try {
        // Stored last, so a platform::Error thrown here cannot undo the menu mark or the factor.
        Put_IniZoom(zoomIndex, QStringLiteral("ズーム"));
    } catch (const platform::Error&) {
        // The zoom applies; only its keeping for the next opening is lost.
    }
    return true;
}

void Load_FormSizeS4(QWidget* form, const QString& screenCode, FormWidth wide)
{
    if (!form || screenCode != QLatin1String("S4"))
        return;
    const FormSizeTwips size = Read_FormSizeS4(wide);
    form->resize(int(size.width / kTwipsPerPixel), int(size.height / kTwipsPerPixel));
}

void Save_FormSizeS4(QWidget* form, const QString& screenCode, bool heightOnly)
{
    if (!form || screenCode != QLatin1String("S4"))
        return;
    Write_FormSizeS4({double(form->height() * kTwipsPerPixel), double(form->width() * kTwipsPerPixel)}, heightOnly);
}

bool SetComboDropWidth(QComboBox* combo, int widthPixels)
{
    if (!combo || !combo->view())
        return false;
    QAbstractItemView* list = combo->view();
    if (list->minimumWidth() == widthPixels)
        return false;
    list->setMinimumWidth(widthPixels);
    // Read back because Qt may adjust the value: a negative width becomes 0, and the result is
    // then false.
    return list->minimumWidth() == widthPixels;
}

void SetComboDropHeight(QComboBox* combo, int items)
{
    if (combo && items > 0)
        combo->setMaxVisibleItems(items);
}

} // namespace func
