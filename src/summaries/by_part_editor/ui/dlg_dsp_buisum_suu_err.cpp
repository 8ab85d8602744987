/*
 * Builds a five-column, read-only error grid in a modeless window and refills it on each call to
 * Display. The constructor sets up the model, the view on it and the close button once; Display
 * afterwards changes only the row count and the cell texts, so it can be called again while the
 * window is open.
 */
#include "summaries/by_part_editor/ui/dlg_dsp_buisum_suu_err.h"

#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

dlg_DspBuiSumSuuErr::dlg_DspBuiSumSuuErr(platform::db::Connection* errorTexts, QWidget* parent)
    : QDialog(parent), texts_(errorTexts), ss_(std::make_unique<platform::GridModel>(5, 0))
{
    setObjectName(QStringLiteral("dlg_DspBuiSumSuuErr"));
    setWindowTitle(QStringLiteral("部位別集計 ｴﾗｰ表示"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const QString heads[] = {QStringLiteral("行No"), QStringLiteral("ﾚﾍﾞﾙ"), QStringLiteral("項  目  名"),
                             QStringLiteral("対          処"), QStringLiteral("ｴﾗｰNo")};
    // Grid columns count from 1 and row 0 is the heading row, so column c takes heads[c - 1].
    for (int c = 1; c <= 5; ++c)
        ss_->setText(c, 0, heads[c - 1]);
    for (const auto& [c, w] : {std::pair{1, 5.0}, {2, 5.0}, {3, 40.0}, {4, 40.0}, {5, 8.0}})
        ss_->setColWidth(c, w);
    ss_->setLocked(platform::CellRange::all(), true);
    ss_->setProtected(true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(ss_.get());
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(view_);
    lay->addWidget(cmdClose, 0, Qt::AlignRight);
    resize(760, 260);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

dlg_DspBuiSumSuuErr::~dlg_DspBuiSumSuuErr() = default;

void dlg_DspBuiSumSuuErr::Display(const std::vector<finishlist::ExpErr>& errors)
{
    // fillErrorTexts works on this copy because the caller's list is const.
    std::vector<finishlist::ExpErr> list = errors;
    finishlist::fillErrorTexts(list, texts_);
    // For an empty list the count is 0, the loop below is skipped and the window still comes up.
    ss_->setMaxRows(int(list.size()));
    for (int i = 0; i < int(list.size()); ++i) {
        const finishlist::ExpErr& e = list[size_t(i)];
        const QString cells[] = {QString::number(e.row), e.kubun, e.text, e.remedy, e.code};
        for (int c = 1; c <= 5; ++c)
            ss_->setText(c, i + 1, cells[c - 1]);
    }
    if (QWidget* p = parentWidget()) {
        // Centres the window over the parent's top-level window: with that at left 100 and 1000
        // wide, a width of 760 gives 100 + (1000 - 760) / 2 = 220.
        const QRect g = p->window()->geometry();
        move(g.left() + (g.width() - width()) / 2, g.top() + (g.height() - height()) / 2);
    }
    show();
    raise();
}

} // namespace summaries::by_part_editor::ui
