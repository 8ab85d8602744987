// The take-off screen's zoom and the widths of its item grid: the 表示 menu,
// the zoom the shell and the row commands apply, and the widths the user
// sets, kept per display mode.
#include "takeoff/ui/data_d9.h"

#include "common/ui/zoom.h"
#include "finishlist/ui/list_host.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomcalc/grid_layout.h"

#include <QAction>
#include <QMenu>

namespace takeoff::ui {

namespace {
constexpr int kMiscCategory = 2;
const char* const kZoomCaptions[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
} // namespace

void Data_D9::addViewModeItems(QMenu& menu, const QString& prefix)
{
    // The display modes; the shortcut text names the key that switches too.
    const struct {
        const char* name;
        const char16_t* caption;
        const char* key;
        std::optional<screen::ItemView> view; // none: 計非表示
    } items[] = {{"NameIn", u"名称表示(&N)", "F8", screen::ItemView::Names},
                 {"CodeIn", u"ｺｰﾄﾞ表示(&Z)", "F9", screen::ItemView::Codes},
                 {"ZIn", u"増減式表示(&L)", "F11", screen::ItemView::Formulas},
                 {"SKIn", u"集計科目ｺｰﾄﾞ表示(&K)", "F12", screen::ItemView::CostItems},
                 {"VOff", u"計非表示", nullptr, std::nullopt}};
    for (const auto& it : items) {
        QString text = QString::fromUtf16(it.caption);
        if (it.key)
            text += QLatin1Char('\t') + QLatin1String(it.key);
        QAction* a = menu.addAction(text);
        a->setObjectName(prefix + QLatin1String(it.name));
        connect(a, &QAction::triggered, this, [this, view = it.view] { viewModeCommand(view); });
    }
}

void Data_D9::setViewModeItems()
{
    using screen::ItemView;
    const ItemView mode = room_.displayMode;
    const std::pair<const char*, bool> items[] = {
        {"NameIn", mode != ItemView::Names && mode != ItemView::NamesBuiltIn},
        {"CodeIn", mode != ItemView::Codes && mode != ItemView::CodesBuiltIn},
        {"ZIn", mode != ItemView::Formulas && mode != ItemView::FormulasBuiltIn},
        {"SKIn", mode != ItemView::CostItems},
        {"VOff", mode != ItemView::CostItems}};
    for (QMenu* m : {popup_.data(), viewMenu_.data()})
        if (m)
            for (QAction* a : m->actions())
                for (const auto& [name, on] : items)
                    if (a->objectName().endsWith(QLatin1Char('_') + QLatin1String(name)))
                        a->setEnabled(on);
}

void Data_D9::buildViewMenu(QMenu& menu)
{
    viewMenu_ = &menu;
    addViewModeItems(menu, QStringLiteral("mnu_"));
    menu.addSeparator();
    QMenu* zoom = menu.addMenu(QStringLiteral("ズーム"));
    zoom->setObjectName(QStringLiteral("mnu_Zoom"));
    for (int i = 0; i < 7; ++i) {
        QAction* a = zoom->addAction(QString::fromLatin1(kZoomCaptions[i]));
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { mnu_ViewZoom_Click(i); });
    }
    QAction* standard = menu.addAction(QStringLiteral("列幅を標準に戻す(&U)"));
    standard->setObjectName(QStringLiteral("mnu_StdColWidth"));
    connect(standard, &QAction::triggered, this, &Data_D9::mnu_StdColWidth_Click);
    setViewModeItems();
}

void Data_D9::mnu_ViewZoom_Click(int index)
{
    if (!func::Choose_Zoom(this, index, zoom_))
        return;
    platform::GridModel& g = room_.ss;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    const int c = g.activeCol(), r = g.activeRow();
    const bool redraw = g.redraw();
    g.setRedraw(false);
    // The column widths scale with the font: from the factor they carry to
    // the new one (the mode's widths are kept at 100 %), never twice.
    func::Spd_RescaleColWidths(g, widthsRate_, zoom_.rate);
    widthsRate_ = zoom_.rate;
    func::Spd_ApplyZoom(g, zoom_, 1, 0);
    if (r >= 1 && c >= 1)
        g.setActiveCell(c, r);
    g.setRedraw(redraw);
}

void Data_D9::applyStoredZoom() { mnu_ViewZoom_Click(finishlist::ui::storedZoom()); }

void Data_D9::RowOpsHost::reapplyZoom(Module2::RowOpMode) { screen.applyStoredZoom(); }

int Data_D9::widthKind() const { return room_.category == kMiscCategory ? 2 : 0; }

void Data_D9::SS_ColWidthChange(int col)
{
    // Columns from the ruled-line mark on are the grid's own: never shown.
    if (col >= finishlist::layout::ss::Keisen) {
        room_.ss.setColWidth(col, 0);
        return;
    }
    func::Save_DispColWidth(QStringLiteral("D9"), screen::viewNumber(room_.displayMode), room_.ss, widthKind(),
                            widthsRate_);
}

void Data_D9::mnu_StdColWidth_Click()
{
    if (ssView_->isEditing())
        ssView_->stopEdit();
    func::Reset_DispColWidth(QStringLiteral("D9"), screen::viewNumber(room_.displayMode), room_.ss, widthKind(),
                             editionCode());
    // The standard widths are the 100 % ones: shown at the zoom in use.
    widthsRate_ = 1.0;
    applyStoredZoom();
}

} // namespace takeoff::ui
