// The fittings editor's commands beyond the row commands: the zoom, the
// standard widths, the detail-code copy and clear, the sort entry and the
// menu 表示.
#include "fittings/ui/data_c1s2_main.h"

#include "common/ui/zoom.h"
#include "finishlist/ui/data_b1sai.h"
#include "finishlist/ui/list_host.h"
#include "fittings/ui/data_c1s2_reference.h"
#include "fittings/editor/row_ops.h"
#include "fittings/ui/data_c1s2_sub.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace fittings::ui {

using editor::Layout;

namespace {

// A caption's position is the zoom index handed to mnu_ViewZoom_Click: "100%", at position 2,
// triggers it with 2. makeViewMenu loops to a fixed 7, so a caption added here needs that bound
// raised too.
constexpr const char* kZoomMenuCaptions[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};

} // namespace

QMenu* Data_C1S2_Main::makeViewMenu()
{
    viewMenu_ = new QMenu(QStringLiteral("表示(&V)"), this);
    viewMenu_->setObjectName(QStringLiteral("mnu_View"));
    QMenu* zoom = viewMenu_->addMenu(QStringLiteral("ズーム"));
    zoom->setObjectName(QStringLiteral("mnu_Zoom"));
    for (int i = 0; i < 7; ++i) {
        QAction* a = zoom->addAction(QString::fromLatin1(kZoomMenuCaptions[i]));
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { mnu_ViewZoom_Click(i); });
    }
    // This entry resets the list grid; the one for the surroundings grid is mnu_TujouStdColWidth.
    // The zoom rate goes along so that the standard widths suit the zoom now shown.
    QAction* standard = viewMenu_->addAction(QStringLiteral("列幅を標準に戻す(&U)"), this, [this] {
        listView()->stopEdit();
        editor().Reset_IkkatuDsp(zoom_.rate);
        refresh();
    });
    standard->setObjectName(QStringLiteral("mnu_StdColWidth"));
    return viewMenu_;
}

// Appends to the edit menu and the popup menu, so both must exist before the call.
void Data_C1S2_Main::buildMoreCommands()
{
    const auto add = [this](QMenu* m, const char* name, const QString& caption, auto slot) {
        QAction* a = m->addAction(caption, this, slot);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    const auto standardWidths = [this] {
        mawariView()->stopEdit();
        editor().Tujou_StdColWidth(zoom_.rate);
        refresh();
    };
    editMenu_->addSeparator();
    add(editMenu_, "mnu_Sort", QStringLiteral("表示順変更(&S)"), [this] {
        // Goes through the button, so the entry follows its state: a disabled button ignores
        // click(), and a missing one leaves the entry without effect.
        if (QPushButton* b = button(QStringLiteral("SSCmd_Sort")))
            b->click();
    });
    add(editMenu_, "mnu_SaiCopy", QStringLiteral("細目ｺﾋﾟｰ"), [this] { detailCopy(); });
    add(editMenu_, "mnu_SaiCrear", QStringLiteral("細目ｸﾘｱ"), [this] { detailClear(focusTag()); });
    add(editMenu_, "mnu_TujouStdColWidth", QStringLiteral("通常画面の列幅を標準に戻す"), standardWidths);

    popupMenu()->addSeparator()->setObjectName(QStringLiteral("mnu_pop_Sep3"));
    add(popupMenu(), "mnu_pop_SaiCopy", QStringLiteral("細目ｺﾋﾟｰ"), [this] { detailCopy(); });
    add(popupMenu(), "mnu_pop_SaiCrear", QStringLiteral("細目ｸﾘｱ"), [this] { detailClear(popTag_); });
    add(popupMenu(), "mnu_pop_TujouStdColWidth", QStringLiteral("通常画面の列幅を標準に戻す"), standardWidths);
}

// Carries both grids from the old zoom to the new one. Choose_Zoom writes into zoom_, so the old
// factor is copied first; the rescaling needs both, for example from rate 1.0 to 1.5. When it
// returns false the grids are left alone.
void Data_C1S2_Main::mnu_ViewZoom_Click(int index)
{
    const func::ZoomFactor before = zoom_;
    if (!func::Choose_Zoom(this, index, zoom_))
        return;
    for (platform::GridView* v : {mawariView(), listView()}) {
        if (v->isEditing())
            v->stopEdit();
        platform::GridModel& g = *v->gridModel();
        // The active cell is noted before the zoom is applied and set again afterwards. Row 0
        // holds the captions, so a position below 1 is not restored.
        const int c = g.activeCol(), r = g.activeRow();
        func::Spd_RescaleColWidths(g, before.rate, zoom_.rate);
        func::Spd_ApplyZoom(g, zoom_, 1, 0);
        if (c >= 1 && r >= 1)
            g.setActiveCell(c, r);
    }
}

// Good for a single call at opening, because it takes the present widths to be at rate 1.0. At a
// stored rate of 1.5, a second call would widen the columns by 1.5 again, to 2.25 times.
void Data_C1S2_Main::applyOpeningZoom()
{
    const int index = finishlist::ui::storedZoom();
    func::Set_ZoomMenu(this, index);
    func::Set_ZoomRate(index, zoom_);
    // The stored widths are the 100 % ones: shown at the zoom.
    for (platform::GridView* v : {mawariView(), listView()}) {
        func::Spd_RescaleColWidths(*v->gridModel(), 1.0, zoom_.rate);
        func::Spd_ApplyZoom(*v->gridModel(), zoom_, 1, 0);
    }
}

void Data_C1S2_Main::detailCopy()
{
    for (platform::GridView* v : {listView(), mawariView()})
        v->stopEdit();
    if (!editor().readyForDetailCopy()) {
        refresh();
        return;
    }
    Data_B1Sai dialog(editor().project(), this);
    dialog.Display(Data_B1Sai::Mode::Copy, editor().kind().bodyKind);
    editor().detailCodesCopied();
    refresh();
}

void Data_C1S2_Main::detailClear(const QString& tag)
{
    for (platform::GridView* v : {listView(), mawariView()})
        v->stopEdit();
    editor().clearDetailCodesOfSelection(tag);
    refresh();
}

void Data_C1S2_Main::openScreenSettings()
{
    if (editor().layout() != Layout::Normal)
        return;
    closeShapePicker();
    mawariView()->stopEdit();
    // The dialog is given the zoom rate because it holds widths at 100 % and multiplies them for
    // the grid on screen.
    Data_C1S2_Sub dialog(editor(), Layout::Normal, zoom_.rate, this);
    dialog.Display();
    editor().freshSnapshot(false);
    refresh();
}

QString Data_C1S2_Main::activeFittingKey()
{
    const platform::GridModel& list = *editor().grids().list;
    // With no active row the first one stands in: activeRow 0 reads row 1.
    return list.text(store::ListCol::Key1, std::max(list.activeRow(), 1)).trimmed();
}

void Data_C1S2_Main::openReference()
{
    if (editor().layout() != Layout::Normal)
        return;
    const QString key = activeFittingKey();
    if (key.isEmpty())
        return;
    // Made at the first use and kept: closing merely hides it, and later calls load new rows into
    // the same window.
    if (!reference_)
        reference_ = new Data_C1S2_Reference(*this);
    // False means a key that is no number or a failed load. After a failed load the database error
    // has already been shown, and this message follows it.
    if (!reference_->Show_Reference(key))
        platform::msgBox(QStringLiteral("データの取得に失敗致しました．"));
}

void Data_C1S2_Main::showBuffer()
{
    if (!bufferWindow_) {
        auto* w = new QWidget(this, Qt::Window);
        w->setObjectName(QStringLiteral("Data_C1S2_Buffer"));
        w->setWindowTitle(QStringLiteral("建具拾い　バッファ画面"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto* box = new QVBoxLayout(w);
        editor::Data_C1S2_Buffer& b = editor().buffer();
        // The whole fittings as copied (a picture of the buffer when the
        // window opened), then the live row buffers.
        const auto table = [w](const store::CopiedTable& t) {
            // An empty table still gives a grid of one column and one row. The table counts from 0
            // and the grid from 1, with row 0 for the captions: rows[0][2] lands in column 3, row
            // 1.
            auto* g = new platform::GridModel(std::max(1, int(t.columns.size())), std::max(1, int(t.rows.size())), w);
            for (int c = 0; c < t.columns.size(); ++c)
                g->setText(c + 1, 0, t.columns[c]);
            for (size_t r = 0; r < t.rows.size(); ++r)
                for (size_t c = 0; c < t.rows[r].size(); ++c)
                    g->setText(int(c) + 1, int(r) + 1, t.rows[r][c].toDisplayText());
            g->setLocked(platform::CellRange::all(), true);
            return g;
        };
        // The first three models are children of the window and go with it when it closes. The
        // last two belong to the editor's buffer and outlive it.
        const std::pair<const char*, platform::GridModel*> grids[] = {
            {"vaSpd_THontai_Buffer", table(b.whole.bodies)},
            {"vaSpd_TMawari_Buffer", table(b.whole.items)},
            {"vaSpd_THukusu_Buffer", table(b.whole.specs)},
            {"vaSpd_TMawariOnly_Buffer", b.mawariOnly.get()},
            {"Data_C1S2_DeLbuffer", b.deL.get()},
        };
        for (const auto& [name, model] : grids) {
            auto* v = new platform::GridView(w);
            v->setObjectName(QLatin1String(name));
            v->setGridModel(model);
            box->addWidget(new QLabel(QLatin1String(name), w));
            box->addWidget(v);
        }
        w->resize(1004, 630);
        w->move(0, 0);
        bufferWindow_ = w;
    }
    bufferWindow_->show();
    bufferWindow_->raise();
}

} // namespace fittings::ui
