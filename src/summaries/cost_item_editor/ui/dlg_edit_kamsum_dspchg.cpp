/*
 * Shows a working copy of the node order in a one-column list and lets the user shift nodes before
 * anything is stored. The constructor loads the order from the project and fills the grid; each
 * accepted move changes the copy in memory and refills the grid from it. The project is written
 * when O K hands the copy to the editor, and the saved flag then tells both the closing question
 * and the caller of the modal run that the order was stored.
 */
#include "summaries/cost_item_editor/ui/dlg_edit_kamsum_dspchg.h"

#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace summaries::cost_item_editor::ui {

namespace mb = platform::mb;
using platform::CellRange;

DlgEditKamSumDspChg::DlgEditKamSumDspChg(Editor& editor, QWidget* parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("dlg_EditKamSumDspChg"));
    setWindowTitle(QStringLiteral("科目別集計編集　科目鑑ﾃﾞｰﾀ出力順設定"));
    ss_ = std::make_unique<platform::GridModel>(6, 0);
    ss_->setText(1, 0, QStringLiteral("工種"));
    ss_->setColWidth(1, 48);
    // Columns 2 to 6 carry the code, the three outline values and the level of each node; they are
    // filled with the text but stay hidden.
    for (int c = 2; c <= 6; ++c)
        ss_->setColHidden(c, true);
    ss_->setLocked(CellRange::all(), true);
    ss_->setProtected(true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(ss_.get());
    cmdUp = new QPushButton(QStringLiteral("↑"), this);
    cmdDown = new QPushButton(QStringLiteral("↓"), this);
    Com_EXIT = new QPushButton(QStringLiteral("O K"), this);
    Com_Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUp);
    buttons->addWidget(cmdDown);
    buttons->addStretch();
    buttons->addWidget(Com_EXIT);
    buttons->addWidget(Com_Cancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("出力順を変更したい工種を選択し「↑」「↓」ﾎﾞﾀﾝをｸﾘｯｸして下さい。"), this));
    lay->addWidget(new QLabel(QStringLiteral("新たに追加された工種は赤文字で表示されます。"), this));
    lay->addWidget(view_, 1);
    lay->addLayout(buttons);
    // Near the top left of the screen, as tall as the screen less 1,000
    // twips (67 pixels), so that a long tree shows as much as it can.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect();
    resize(560, std::max(600, screen.height() - 67));
    if (!screen.isEmpty())
        move(screen.topLeft() + QPoint(1, 1));
    connect(cmdUp, &QPushButton::clicked, this, [this] { moveActive(-1); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { moveActive(1); });
    connect(Com_EXIT, &QPushButton::clicked, this, [this] { ok(); });
    connect(Com_Cancel, &QPushButton::clicked, this, [this] { reject(); });
    order_.load(editor_.project(), &editor_.host());
    // This is the class's own private show(), which fills the grid; it hides QWidget::show, so the
    // window itself appears later, in exec().
    show();
}

DlgEditKamSumDspChg::~DlgEditKamSumDspChg() = default;

void DlgEditKamSumDspChg::show()
{
    const auto& nodes = order_.nodes();
    ss_->setMaxRows(int(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int r = int(i) + 1;
        const OrderNode& n = nodes[i];
        const QString cells[] = {n.text, n.code, n.naigai, n.siage, n.meisai, QString::number(n.level)};
        for (int c = 1; c <= 6; ++c)
            ss_->setText(c, r, cells[c - 1]);
        ss_->setForeColor(CellRange(1, r), n.isNew() ? QColor(255, 0, 0) : QColor(Qt::black));
    }
}

bool DlgEditKamSumDspChg::moveActive(int dir)
{
    int to = 0;
    // The grid counts rows from 1 and the order from 0. With row 3 active, index 2 is moved; if it
    // lands at index 1, row 2 becomes active below, so repeated clicks carry the same node on. An
    // active row below 1 is taken as row 1.
    if (auto r = order_.move(std::max(1, ss_->activeRow()) - 1, dir, &to)) {
        platform::msgBox(r->message, r->icon);
        return false;
    }
    show();
    ss_->setActiveCell(1, to + 1);
    return true;
}

bool DlgEditKamSumDspChg::ok()
{
    if (platform::msgBox(QStringLiteral("変更内容を保存します。よろしいですか。"), mb::YesNo | mb::Question) != mb::Yes)
        return false;
    try {
        // When the write fails, the dialog stays open with the order as arranged, so O K can be
        // tried again.
        editor_.changeOrder(order_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    saved_ = true;
    accept();
    return true;
}

void DlgEditKamSumDspChg::reject()
{
    // Qt also comes here for Esc and the window's close button, so these ask the same question as
    // ｷｬﾝｾﾙ. Returning without the base call keeps the dialog open.
    if (!saved_ &&
        platform::msgBox(QStringLiteral("変更内容を保存せずに終了します。よろしいですか。"), mb::YesNo | mb::Question) != mb::Yes)
        return;
    QDialog::reject();
}

bool DlgEditKamSumDspChg::Display()
{
    exec();
    return saved_;
}

} // namespace summaries::cost_item_editor::ui
