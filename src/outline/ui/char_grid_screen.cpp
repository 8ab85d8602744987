/*
 * Runs grids typed one character per cell, and the move from one outline-3 screen to another. Keys
 * from the GridView reach onKeyDown and onKeyPress, which write into the GridModel directly and
 * ask the cells functions where the cursor goes next. Command1_Click and namesAfterChar are
 * supplied by the subclass, so loadScreen can run only once the subclass part exists. self_ has to
 * be set before addButtons, which fixes the switch targets and gives the grid its place in the
 * form. Name caches taken by loadScreen stay listed in cacheKinds_ until releaseCaches gives them
 * back.
 */
#include "outline/ui/char_grid_screen.h"

#include "app/locks.h"
#include "app/open_project.h"
#include "common/ui/inp_seqno.h"
#include "outline/ui/data_a2new.h"
#include "outline/ui/data_a3.h"
#include "outline/ui/data_a4.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace outline {

app::LockKind LockCodeOf(Outline3 which)
{
    switch (which) {
    case Outline3::CostItems: return app::LockKind::GaiyoKamoku;
    case Outline3::Parts: return app::LockKind::GaiyoBubun;
    case Outline3::Types: return app::LockKind::GaiyoType;
    }
    // Reached only by a value outside the three enumerators, which then gets the cost items' lock.
    return app::LockKind::GaiyoKamoku;
}

OutlineScreen* OpenOutline3(Outline3 which, MDI_data_main& shell, app::OpenProject& project, pickers::PickerCalls* calls)
{
    OutlineScreen* s = nullptr;
    switch (which) {
    case Outline3::CostItems: s = new Data_A2New(shell, project); break;
    case Outline3::Parts: s = new Data_A3(shell, project); break;
    case Outline3::Types: s = new Data_A4(shell, project); break;
    }
    // The pickers are set before the screen is shown, so they are in place when it appears.
    s->setPickers(calls);
    s->showInShell();
    return s;
}

bool SwitchOutline3(OutlineScreen& from, Outline3 to, MDI_data_main& shell, app::OpenProject& project, pickers::PickerCalls* calls)
{
    app::AppState& st = project.state();
    const app::LockKind code = LockCodeOf(to);
    // The target's lock is tried before the open screen is touched, so a busy target costs
    // nothing: no save has run and the edits are as they were.
    if (mdlChgSQL::HaitaLockKbn(st, code, project.database()) == app::LockResult::Busy) {
        // With no holder's name to show, the switch is refused without a message.
        if (!st.haitaUser.isEmpty())
            platform::msgBox(mdlChgSQL::HaitaMessage(st.haitaUser), platform::mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    if (!from.closeScreen()) {
        // The save refused: the target's lock goes back, this screen stays.
        mdlChgSQL::HaitaUnlock2(st, code, project.database());
        return false;
    }
    from.closeFromButton();
    OpenOutline3(to, shell, project, calls);
    return true;
}

// The layout is kept by reference, so it must outlive the screen. The grid has 50 rows until
// loadScreen sizes it.
CharGridScreen::CharGridScreen(MDI_data_main& shell, app::OpenProject& project, const QString& name, const QString& caption,
                               const cells::Layout& layout, int cols, int seqCol)
    : OutlineScreen(shell, project, name, caption), grid_(std::make_unique<platform::GridModel>(cols, 50)), layout_(layout),
      seqCol_(seqCol)
{
    SS = new platform::GridView(this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setGridModel(grid_.get());
    connect(SS, &platform::GridView::keyDown, this, &CharGridScreen::onKeyDown);
    connect(SS, &platform::GridView::keyPress, this, &CharGridScreen::onKeyPress);
    // Both change signals raise modified_. The key handlers also set it by hand where they write
    // into the model themselves.
    connect(SS, &platform::GridView::cellChanged, this, [this] { modified_ = true; });
    connect(SS, &platform::GridView::cellsChanged, this, [this] { modified_ = true; });
}

CharGridScreen::~CharGridScreen() { releaseCaches(); }

QString CharGridScreen::cellText(int col, int row) { return grid().text(col, row); }

// Emptying the list makes a second call do nothing, so the destructor can follow an explicit
// release without clearing a kind twice.
void CharGridScreen::releaseCaches()
{
    for (int k : cacheKinds_)
        project_.names().clear(k);
    cacheKinds_.clear();
}

void CharGridScreen::loadScreen(std::vector<int> kinds, const std::vector<QStringList>& rows)
{
    try {
        for (int k : kinds)
            project_.loadNames(k);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, platform::mb::Critical, QStringLiteral("概要３"));
    }
    // The kinds are recorded even when a load has thrown, so a cache loaded before the failure is
    // still given back.
    cacheKinds_ = std::move(kinds);
    const int n = int(rows.size());
    // 50 stored rows give a grid of 50, 51 give one of 61.
    grid().setMaxRows(n > 50 ? n + 10 : 50);
    // The stored rows count from 0 and the grid's cells from 1, so rows[0][0] goes to cell (1, 1).
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            grid().setText(c + 1, r + 1, rows[size_t(r)][c]);
    Command1_Click();
    shell_.setEnabled(QStringLiteral("Zoom_0"), false);
    shell_.setEnabled(QStringLiteral("Zoom_1"), false);
    loading_ = false;
    // Cleared last, because filling the grid and showing the names may have raised it.
    modified_ = false;
}

void CharGridScreen::addButtons(const QString& h1, const QString& h2)
{
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    Command1 = button("Command1", QStringLiteral("名称表示"));
    Com_H1 = button("Com_H1", h1);
    Com_H2 = button("Com_H2", h2);
    Insert = button("Insert", QStringLiteral("行追加"));
    Com_EXIT = button("Com_EXIT", QStringLiteral("閉じる"));
    // Indexed by the value of self_: the parts screen, 1, gets cost items and then types. The
    // captions h1 and h2 must name the targets in this same order.
    const Outline3 targets[3][2] = {{Outline3::Parts, Outline3::Types},
                                    {Outline3::CostItems, Outline3::Types},
                                    {Outline3::Parts, Outline3::CostItems}};
    const Outline3 t1 = targets[int(self_)][0], t2 = targets[int(self_)][1];
    connect(Com_H1, &QPushButton::clicked, this, [this, t1] { switchTo(t1); });
    connect(Com_H2, &QPushButton::clicked, this, [this, t2] { switchTo(t2); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Insert, &QPushButton::clicked, this, [this] {
        // The new rows go to the end, 50 becoming 150, and the focus returns to the grid so that
        // typing can go on.
        grid().setMaxRows(grid().maxRows() + 100);
        SS->setFocus();
    });
    connect(Com_EXIT, &QPushButton::clicked, this, &OutlineScreen::closeFromButton);
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {Command1, Com_H1, Com_H2, Insert, Com_EXIT})
        top->addWidget(b);
    top->addStretch(1);
    body()->addLayout(top);
    body()->addWidget(SS, 1);
}

bool CharGridScreen::switchTo(Outline3 to)
{
    // Closed first, so that a cell still being edited is in the grid when the save reads it.
    SS->stopEdit();
    return SwitchOutline3(*this, to, shell_, project_, pickerCalls());
}

// A column past lastInput takes no typed character, whatever it is.
bool CharGridScreen::takes(int col, QChar c) const { return col >= 1 && col <= layout_.lastInput && cells::TakesChar(c); }

void CharGridScreen::moveTo(cells::Pos p) { SS->moveActiveCell(p.col, p.row); }

void CharGridScreen::seqSearch() { FindSeq::SeqSearch(this, project_.toolWindows(), grid(), seqCol_); }

void CharGridScreen::onKeyPress(platform::GridKeyEvent* e)
{
    const int col = grid().activeCol(), row = grid().activeRow();
    const int code = e->code;
    e->code = 0; // the screen places the characters itself
    if (code <= 0 || code == '\r' || code == '\b' || code == '\t')
        return;
    const QChar c(code);
    if (!takes(col, c))
        return;
    SS->stopEdit(true); // the cell's editor closed without its text
    grid().setText(col, row, QString(c));
    modified_ = true;
    moveTo(cells::AfterChar(layout_, {col, row}, grid().maxRows()));
    // Decided by the column typed into, not by the one the cursor has just reached.
    if (namesAfterChar(col))
        Command1_Click();
}

// A key set to 0 is finished with here; a key left as it is stays with the grid's own handling.
void CharGridScreen::onKeyDown(platform::GridKeyEvent* e)
{
    const int col = grid().activeCol(), row = grid().activeRow();
    const bool shift = e->modifiers & Qt::ShiftModifier;
    const bool plain = !(e->modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
    const int maxRows = grid().maxRows();
    switch (e->key) {
    case Qt::Key_F7: e->key = 0; seqSearch(); return;
    case Qt::Key_Home:
    case Qt::Key_Clear: e->key = 0; moveTo({1, row}); return;
    case Qt::Key_End:
    case Qt::Key_Help: e->key = 0; moveTo({layout_.lastInput, row}); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        e->key = 0;
        SS->stopEdit();
        // A negative index means that the column belongs to no group, and Enter then only moves
        // the cursor.
        const int g = cells::GroupOf(layout_, col);
        if (g >= 0) {
            const cells::Group& gr = layout_.groups[size_t(g)];
            std::vector<QString> cs;
            for (int i = 0; i < gr.width; ++i)
                cs.push_back(grid().text(gr.first + i, row));
            const auto packed = cells::Packed(cs);
            for (int i = 0; i < gr.width; ++i)
                grid().setText(gr.first + i, row, packed[size_t(i)]);
            // Enter on a group that packing leaves as it was does not count as an edit.
            if (packed != cs)
                modified_ = true;
        }
        moveTo(cells::AfterEnter(layout_, {col, row}, shift, maxRows));
        if (g >= 0 && namesAfterChar(layout_.groups[size_t(g)].first))
            Command1_Click();
        return;
    }
    case Qt::Key_Backspace:
        e->key = 0;
        SS->stopEdit(true);
        // Backspace on an empty cell, or past lastInput, erases nothing and only moves the cursor.
        if (col >= 1 && col <= layout_.lastInput && !grid().text(col, row).isEmpty()) {
            grid().setText(col, row, QString());
            modified_ = true;
        }
        moveTo(cells::AfterBackspace(layout_, {col, row}));
        return;
    case Qt::Key_Tab:
        // Tab is taken over only on leaving the last input column forwards; the other cases stay
        // with the grid.
        if (shift || col < layout_.lastInput)
            return;
        e->key = 0;
        moveTo(cells::AfterTab(layout_, {col, row}, maxRows));
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!plain)
            return;
        // The direction is read from e->key, so the key can be zeroed only afterwards.
        moveTo(cells::AfterArrow(layout_, {col, row}, e->key == Qt::Key_Right, maxRows));
        e->key = 0;
        return;
    default: return;
    }
}

} // namespace outline
