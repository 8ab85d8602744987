/*
 * Shows the formulas of one shape type at a time in a grid, for editing or as a pick list, and
 * offers a small dialog of five options. `showType` fills the grid from the database, `gridRows`
 * reads it back and `leaveType` checks and stores it. Switching type and closing the window both
 * pass through `leaveType`, so edits are stored before the grid is refilled or lost. `shownType_`
 * tells which type the grid holds, and is -1 until the first fill.
 */
#include "takeoff/ui/aids/jido_enzan_edit.h"

#include "common/key_filters.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "takeoff/ui/data_d9_pictures.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace mb = platform::mb;

namespace {
enum Col { Code = 1, Formula = 2, Remark = 3 };
const QColor kBuiltin(255, 255, 190);
const QColor kPickGrey(224, 224, 224);
} // namespace

Frm_JidoEnzanEdit::Frm_JidoEnzanEdit(platform::db::Connection& db, Mode mode, bool checks, int roomType,
                                     int roomPicture, QWidget* parent)
    : dialogs::ModalDialog(parent), db_(db), mode_(mode), checks_(checks), roomType_(roomType)
{
    setObjectName(QStringLiteral("Frm_JidoEnzanEdit"));
    setWindowTitle(QStringLiteral("自動演算式編集"));
    grid_.setText(Code, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_.setText(Formula, 0, QStringLiteral("自動演算式"));
    grid_.setText(Remark, 0, QStringLiteral("備考"));
    grid_.setColWidth(Code, 5);
    grid_.setColWidth(Formula, 30);
    grid_.setColWidth(Remark, 24);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&grid_);
    view_->setKeyFilter(Formula, &func::KeyChk_Hankaku);
    // Enter is taken over by `enterKey`; the key is then zeroed so that whoever reads the event
    // after this slot finds no Enter in it.
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_Return || e->key == Qt::Key_Enter) {
            enterKey(e->key, e->modifiers);
            e->key = 0;
        }
    });

    typeList_ = new QComboBox(this);
    typeList_->setObjectName(QStringLiteral("Cmb_Type"));
    // The order is tied to `typeOfIndex`: entry 0 is type 0, entries 1 to 4 are types 4 to 7. A
    // new entry in between would shift the types stored.
    typeList_->addItems({QStringLiteral("　：形状未選択"), QStringLiteral("４：屋根（陸屋根標準）"),
                         QStringLiteral("５：屋根（陸屋根変形）"), QStringLiteral("６：屋根（勾配屋根）"),
                         QStringLiteral("７：外壁")});
    picture_ = new ShapeTypePicture(this);
    picture_->setObjectName(QStringLiteral("Picture2"));
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("Command1"));
    connect(close_, &QPushButton::clicked, this, [this] { closeByButton(); });

    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("タ　イ　プ"), this);
    label->setObjectName(QStringLiteral("Picture7"));
    top->addWidget(label);
    top->addWidget(typeList_);
    top->addWidget(picture_);
    top->addStretch();
    top->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_, 1);
    resize(620, 420);

    if (mode_ == Pick) {
        for (QWidget* w : {static_cast<QWidget*>(typeList_), static_cast<QWidget*>(picture_),
                           static_cast<QWidget*>(label), static_cast<QWidget*>(close_)})
            w->hide();
        showType(roomType_);
        picture_->setPicture(roomPicture);
        // n becomes the last row with a formula, and the rows after it are cut. Gaps stay:
        // formulas in rows 1 to 4 and 7 give n = 7, with 5 and 6 shown blank and refused by
        // `pickRow`.
        int n = 0;
        for (int r = aids::kAutoCodes; r >= 1 && n == 0; --r)
            if (!grid_.text(Formula, r).trimmed().isEmpty())
                n = r;
        grid_.setMaxRows(n);
        // Has to follow `showType`, which unlocks the cells and sets its own colours.
        grid_.setLocked(platform::CellRange::all(), true);
        // With no formula n is 0; the max keeps the range from ending above its first row.
        grid_.setBackColor(platform::CellRange(Formula, 1, Remark, std::max(n, 1)), kPickGrey);
        // Each row adds 17 pixels: n = 10 gives (2550 + 755) / 15 = 220.
        resize(width(), (n * 255 + 755) / 15);
        connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) { pickRow(row); });
    } else {
        connect(typeList_, &QComboBox::currentIndexChanged, this, [this](int index) { chooseType(index); });
        // Steps to the next entry and wraps round: from the last, (4 + 1) % 5 = 0. The index
        // change then runs `chooseType` as a choice in the list would.
        connect(picture_, &ShapeTypePicture::clicked, this,
                [this] { typeList_->setCurrentIndex((typeList_->currentIndex() + 1) % typeList_->count()); });
        // Called directly because the list already stands on entry 0, so no change signal would
        // bring up the first type.
        chooseType(0);
    }
}

void Frm_JidoEnzanEdit::showType(int type)
{
    shownType_ = type;
    // The picture number is one above the type, 4 giving 5 and 7 giving 8; type 0 gives -1. In
    // Pick mode the constructor sets the room's own picture instead.
    if (mode_ != Pick)
        picture_->setPicture(type >= 4 ? type + 1 : -1);
    aids::AutoRows rows;
    try {
        rows = aids::ReadTypeRows(db_, type);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
        // After a failed read the built-in formulas still appear and the other rows stay empty. b
        // counts from 0 but rows by code, so b[0] goes to row 1.
        const std::vector<aids::AutoRow> b = aids::BuiltinRows(type);
        for (size_t i = 0; i < b.size(); ++i)
            rows[i + 1] = b[i];
    }
    // The number of built-in rows depends on the type, so the locks and colours of the type shown
    // before are removed first.
    grid_.clearBlock(platform::CellRange::all());
    grid_.setLocked(platform::CellRange::all(), false);
    grid_.setBackColor(platform::CellRange::all(), Qt::white);
    const int builtin = aids::BuiltinCount(type);
    for (int r = 1; r <= aids::kAutoCodes; ++r) {
        grid_.setText(Code, r, QString::number(r));
        grid_.setText(Formula, r, rows[size_t(r)].formula);
        grid_.setText(Remark, r, rows[size_t(r)].remark);
    }
    grid_.setLocked(platform::CellRange::column(Code), true);
    grid_.setLocked(platform::CellRange(Formula, 1, Remark, builtin), true);
    grid_.setBackColor(platform::CellRange(Formula, 1, Remark, builtin), kBuiltin);
    grid_.setProtected(true);
    // The cursor goes to the first row the user may edit: with 4 built-in rows, row 5. When
    // built-in rows fill the grid it stays on the last one.
    grid_.setActiveCell(Formula, std::min(builtin + 1, aids::kAutoCodes));
}

// Entries are indexed by row number, which is also the code; entry 0 and those past the grid's
// last row stay empty.
aids::AutoRows Frm_JidoEnzanEdit::gridRows() const
{
    aids::AutoRows rows;
    for (int r = 1; r <= aids::kAutoCodes && r <= grid_.maxRows(); ++r)
        rows[size_t(r)] = {grid_.text(Formula, r), grid_.text(Remark, r)};
    return rows;
}

bool Frm_JidoEnzanEdit::leaveType()
{
    if (mode_ == Pick || shownType_ < 0)
        return true;
    // An open cell edit is ended before the grid is read, so that the rows are not taken in the
    // middle of typing.
    if (view_->isEditing())
        view_->stopEdit();
    const aids::AutoRows rows = gridRows();
    // Defaults are stored without usage checks. The second check runs only when the first finds
    // nothing, so one refusal shows at a time; a check that throws also refuses, since its result
    // is unknown.
    if (mode_ == Project && checks_) {
        try {
            std::optional<QString> refused = aids::ChkEmptyCodeUsed(db_, shownType_, rows);
            if (!refused)
                refused = aids::ChkUsedCodeDims(db_, shownType_, rows);
            if (refused) {
                platform::msgBox(*refused, mb::Exclamation, QStringLiteral("自動演算エラー"));
                return false;
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical);
            return false;
        }
    }
    try {
        aids::SaveType(db_, shownType_, rows);
    } catch (const platform::Error& e) {
        // The stored rows stay as they were; the window keeps the edits.
        platform::msgBox(e.description(), mb::Critical);
        return false;
    }
    return true;
}

bool Frm_JidoEnzanEdit::chooseType(int index)
{
    if (index < 0 || index >= typeList_->count())
        return false;
    // Nothing below returns early, so a refused switch also restores the cursor and enables the
    // window again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setEnabled(false);
    const bool leave = shownType_ < 0 || leaveType();
    if (leave) {
        showType(typeOfIndex(index));
        previous_ = index;
    }
    {
        // After a refusal this undoes the user's selection: on entry 1, choosing 3 leaves
        // `previous_` at 1 and the list goes back there. The blocker keeps this from calling
        // `chooseType` again.
        const QSignalBlocker block(typeList_);
        typeList_->setCurrentIndex(previous_);
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    return leave;
}

bool Frm_JidoEnzanEdit::pickRow(int row)
{
    if (mode_ != Pick || row < 1 || row > grid_.maxRows() || grid_.text(Formula, row).trimmed().isEmpty())
        return false;
    // Set before closing, so the caller finds the code once the dialog ends; closing any other way
    // leaves 0.
    chosen_ = row;
    closeByButton();
    return true;
}

// Enter walks Formula, Remark, then Formula of the next row; Shift walks the same path backwards.
// At the ends the row is held: Enter on the last Remark goes to Formula of that same row. In Pick
// mode Enter picks the row like a double-click.
void Frm_JidoEnzanEdit::enterKey(int, Qt::KeyboardModifiers mods)
{
    const int col = grid_.activeCol(), row = grid_.activeRow();
    if (mode_ == Pick) {
        pickRow(row);
        return;
    }
    if (view_->isEditing())
        view_->stopEdit();
    const bool back = mods & Qt::ShiftModifier;
    if (!back)
        view_->moveActiveCell(col == Formula ? Remark : Formula, col == Formula ? row : std::min(row + 1, grid_.maxRows()));
    else
        view_->moveActiveCell(col == Remark ? Formula : Remark, col == Remark ? row : std::max(row - 1, 1));
}

// The reason for closing makes no difference: a refused check or failed store keeps the window
// open.
bool Frm_JidoEnzanEdit::canClose(dialogs::CloseReason)
{
    return leaveType();
}

// ------------------------------------------------------------------ Frm_Auto

Frm_Auto::Frm_Auto(int type, const QString& code, QWidget* parent) : dialogs::ModalDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Auto"));
    setWindowTitle(QStringLiteral("自動演算指示"));
    move(8800 / 15, 5200 / 15);
    resize(6405 / 15, 2505 / 15);
    auto* menu = new QMenuBar(this);
    menu->addAction(QStringLiteral("閉じる(&C)"), this, [this] { closeByButton(); });
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menu);
    const std::array<QString, 5> captions = aids::AutoOptionCaptions(type);
    for (int i = 0; i < 5; ++i) {
        options_[i] = new QRadioButton(captions[size_t(i)], this);
        options_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // A choice without a caption is hidden but still created, so that the index of a button
        // remains its code.
        options_[i]->setVisible(!captions[size_t(i)].isEmpty());
        options_[i]->installEventFilter(this);
        layout->addWidget(options_[i]);
    }
    // The result is used as an index unchecked, so it must lie within 0 to 4.
    options_[aids::AutoOptionOf(code)]->setChecked(true);
}

// Also gives 0 when no button is checked.
int Frm_Auto::chosen() const
{
    for (int i = 0; i < 5; ++i)
        if (options_[i]->isChecked())
            return i;
    return 0;
}

bool Frm_Auto::eventFilter(QObject* watched, QEvent* e)
{
    // Releasing Enter or a mouse button on an option closes the window.
    if (e->type() == QEvent::MouseButtonRelease ||
        (e->type() == QEvent::KeyRelease &&
         (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter))) {
        if (auto* b = qobject_cast<QRadioButton*>(watched)) {
            // The filter runs before the button handles the release itself, so the option is
            // checked here; otherwise `chosen` could still give the old one when the window
            // closes.
            b->setChecked(true);
            closeByButton();
        }
    }
    return dialogs::ModalDialog::eventFilter(watched, e);
}

} // namespace takeoff::ui
