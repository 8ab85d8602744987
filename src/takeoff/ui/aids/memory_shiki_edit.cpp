/*
 * Edits one set of stored formula rows in a three-column grid, either the master's or the open
 * project's. The constructor lays out the grid, hooks the keys and calls LoadRows; from then on
 * edits live in grid_ until canClose has SaveRows write the rows back. LoadRows and SaveRows
 * choose their target from mode_ by the same test, and the two must stay alike or rows read from
 * one place would be stored in the other.
 */
#include "takeoff/ui/aids/memory_shiki_edit.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace {
enum Col { Kigo = 1, Siki = 2, Comment = 3 };
} // namespace

Frm_MemoryShikiEdit::Frm_MemoryShikiEdit(platform::db::Connection& db, Mode mode, QWidget* parent)
    : dialogs::ModalDialog(parent), db_(db), mode_(mode)
{
    setObjectName(QStringLiteral("Frm_MemoryShikiEdit"));
    setWindowTitle(QStringLiteral("ﾒﾓﾘ式編集"));
    grid_.setText(Kigo, 0, QStringLiteral("記号"));
    grid_.setText(Siki, 0, QStringLiteral("計算式"));
    grid_.setText(Comment, 0, QStringLiteral("コメント"));
    grid_.setColWidth(Kigo, 5);
    grid_.setColWidth(Siki, 30);
    grid_.setColWidth(Comment, 24);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&grid_);
    view_->setImeEnabled(Kigo, false);
    view_->setImeEnabled(Siki, false);
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_Return || e->key == Qt::Key_Enter) {
            enterKey(e->modifiers);
            // Zeroing the key marks it as used, so the grid does not act on Enter again after
            // enterKey has moved the cell.
            e->key = 0;
        }
    });
    // The symbol column takes the allowed letters, as capitals, and backspace.
    connect(view_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        if (grid_.activeCol() != Kigo || e->code == 8)
            return;
        // Codes outside 1 to 127 are refused before the lookup. A letter the lookup accepts is
        // replaced by the character it returns, and a refused one becomes 0.
        const auto c = e->code > 0 && e->code < 128 ? aids::MemorySymbolKey(QChar(e->code)) : std::nullopt;
        e->code = c ? c->unicode() : 0;
    });
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("Command1"));
    connect(close_, &QPushButton::clicked, this, [this] { closeByButton(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_, 1);
    layout->addWidget(close_, 0, Qt::AlignRight);
    resize(560, 300);
    LoadRows();
}

void Frm_MemoryShikiEdit::LoadRows()
{
    grid_.clearBlock(platform::CellRange::all());
    aids::MemoryRows rows;
    try {
        rows = aids::ReadMemoryDefaults(db_, mode_ == Master ? aids::MemoryTarget::Master : aids::MemoryTarget::Project);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
    }
    for (int r = 1; r <= aids::kMemoryRows; ++r) {
        grid_.setText(Kigo, r, rows[size_t(r)].symbol);
        grid_.setText(Siki, r, rows[size_t(r)].formula);
        grid_.setText(Comment, r, rows[size_t(r)].comment);
    }
    grid_.setActiveCell(Kigo, 1);
}

bool Frm_MemoryShikiEdit::SaveRows()
{
    // Text in an open cell editor is not yet in grid_, so the editor is closed before the rows are
    // collected.
    if (view_->isEditing())
        view_->stopEdit();
    aids::MemoryRows rows;
    for (int r = 1; r <= aids::kMemoryRows; ++r)
        rows[size_t(r)] = {grid_.text(Kigo, r), grid_.text(Siki, r), QString(), grid_.text(Comment, r)};
    try {
        aids::SaveMemoryDefaults(db_, mode_ == Master ? aids::MemoryTarget::Master : aids::MemoryTarget::Project, rows);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    return true;
}

bool Frm_MemoryShikiEdit::canClose(dialogs::CloseReason)
{
    // The reason for closing is ignored, so every close that asks here stores the rows first.
    return SaveRows();
}

// Enter walks Kigo, Siki, Comment and then the next row; Shift reverses it. From Comment in row 3
// it goes to Kigo in row 4, and with Shift from Kigo in row 3 to Comment in row 2. At either end
// of the grid the cell stays and is opened for editing again.
void Frm_MemoryShikiEdit::enterKey(Qt::KeyboardModifiers mods)
{
    if (view_->isEditing())
        view_->stopEdit();
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (!(mods & Qt::ShiftModifier)) {
        if (col < Comment)
            view_->moveActiveCell(col + 1, row);
        else if (row < aids::kMemoryRows)
            view_->moveActiveCell(Kigo, row + 1);
    } else {
        if (col > Kigo)
            view_->moveActiveCell(col - 1, row);
        else if (row > 1)
            view_->moveActiveCell(Comment, row - 1);
    }
    view_->startEdit();
}

} // namespace takeoff::ui
