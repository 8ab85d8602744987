/*
 * Shows the finish-list rows of one item in a read-only grid, each row coloured by its kind.
 * Display stores the item in members, and fill reads the rows for these members from the project
 * and rewrites the grid. A closed window is filled only when the caller asks for it to be opened.
 * The place-print setting is read once in the constructor and goes into each query.
 */
#include "summaries/by_part_editor/ui/dlg_edit_buisum_dsps1.h"

#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "summaries/by_part_editor/finish_view.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace summaries::by_part_editor::ui {

using platform::CellRange;

dlg_EditBuiSumDspS1::dlg_EditBuiSumDspS1(platform::db::Connection& project, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), project_(project)
{
    setObjectName(QStringLiteral("dlg_EditBuiSumDspS1"));
    setWindowTitle(QStringLiteral("部位別集計編集 仕上表表示"));
    setModal(false);
    lblSlist = new QLabel(this);
    lblSlist->setObjectName(QStringLiteral("lblSlist"));
    ss_ = std::make_unique<platform::GridModel>(3, 0);
    ss_->setText(1, 0, QStringLiteral("材料名称／規格名称"));
    ss_->setColWidth(1, 24);
    // Columns 2 and 3 hold each row's code and kind number; they are hidden from the user but stay
    // readable through SS().
    ss_->setColHidden(2, true);
    ss_->setColHidden(3, true);
    ss_->setLocked(CellRange::all(), true);
    ss_->setProtected(true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(ss_.get());
    cmdDspMode = new QPushButton(QStringLiteral("常に手前に表示"), this);
    cmdDspMode->setObjectName(QStringLiteral("cmdDspMode"));
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDspMode);
    buttons->addWidget(cmdClose);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblSlist);
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
    resize(260, 520);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdDspMode, &QPushButton::clicked, this, [this] {
        // Qt hides a window when its flags change, so show() has to follow before raise() can have
        // an effect.
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
    });
    try {
        placePrint_ = placePrintSetting(project_);
    } catch (const platform::Error&) {
        // A setting that can't be read does not keep the dialog from being built; the list is then
        // queried with 0.
        placePrint_ = 0;
    }
}

dlg_EditBuiSumDspS1::~dlg_EditBuiSumDspS1() = default;

void dlg_EditBuiSumDspS1::Display(IfClosed ifClosed, const QString& caption, const QString& partCode,
                                  const QString& finishCode)
{
    // Stored before the visibility test because fill() has no parameters and works from these
    // members.
    caption_ = caption;
    part_ = partCode;
    finish_ = finishCode;
    // An open window is refilled whatever ifClosed says, without show() or raise().
    if (isVisible()) {
        fill();
        return;
    }
    if (ifClosed == IfClosed::Open) {
        fill();
        QDialog::show();
    }
}

void dlg_EditBuiSumDspS1::fill()
{
    lblSlist->setText(caption_);
    std::vector<FinishViewRow> rows;
    try {
        // If this throws, rows stays empty, so after the message the grid is cut to 0 rows and
        // does not go on showing the previous item under the new caption.
        rows = finishViewRows(project_, part_, finish_, placePrint_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, windowTitle());
    }
    ss_->setMaxRows(int(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = int(i) + 1;
        ss_->setText(1, r, rows[i].text);
        ss_->setText(2, r, rows[i].code);
        ss_->setText(3, r, QString::number(int(rows[i].kind)));
        // The last colour is the one for any kind other than Location and Material.
        const QColor back = rows[i].kind == FinishViewRow::Location   ? QColor(224, 224, 255)
                            : rows[i].kind == FinishViewRow::Material ? QColor(255, 255, 192)
                                                                      : QColor(255, 224, 224);
        ss_->setBackColor(CellRange(1, r, 3, r), back);
    }
}

} // namespace summaries::by_part_editor::ui
