/*
 * Edits the extra lines of one host row in a private grid and hands them back to the host. DspMove
 * drives the cycle: it writes the lines of the previous row back through writeBack, loads the new
 * row and then sets what may be edited. Between those calls the grid alone holds the changes, with
 * Pre_SpRow and host_ telling where they belong. Key, popup and picker actions all work on this
 * grid, and a code entered in column 1 has its name filled in by lineCodeLeft. Closing writes back
 * once more and returns the picker desk to the host screen.
 */
#include "masters/ui/frm_kikaku.h"

#include "app/code_names.h"
#include "app/open_project.h"
#include "common/code_text.h"
#include "common/grid_helpers.h"
#include "common/logging.h"
#include "common/name_text.h"
#include "common/ui/pickers.h"
#include "masters/ui/picker_desk.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kk = pickers::kikaku;

Frm_Kikaku::Frm_Kikaku(PickerDesk& desk)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), desk_(desk)
{
    // Closing destroys the window, so whatever must reach the host has to be written in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Frm_Kikaku"));
    setWindowTitle(QStringLiteral("規格名称複数行入力"));
    resize(6150 / 15, 6585 / 15);
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        return l;
    };
    Lbl_FormNm = label("Lbl_FormNm");
    Lbl_ZCode = label("Lbl_ZCode");
    Lbl_ZNm = label("Lbl_ZNm");
    Lbl_KCode = label("Lbl_KCode");
    Lbl_KNm = label("Lbl_KNm");
    boxes->addWidget(Lbl_FormNm, 0, 0, 1, 2);
    boxes->addWidget(Lbl_ZCode, 1, 0);
    boxes->addWidget(Lbl_ZNm, 1, 1);
    boxes->addWidget(Lbl_KCode, 2, 0);
    boxes->addWidget(Lbl_KNm, 2, 1);
    layout->addLayout(boxes);

    grid_ = std::make_unique<platform::GridModel>(2, kk::kLines);
    grid_->setHeaderNumbers(false);
    grid_->setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_->setText(2, 0, QStringLiteral("規格名称"));
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 1, 0, 6, 0);
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 2, 0, 64, 0);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    vaSpread1->setImeEnabled(1, false);
    // Column 1 takes digits, the space and the editing keys only.
    vaSpread1->setKeyFilter(1, [](int code) {
        return (code >= '0' && code <= '9') || code == ' ' || code == 8 || code == 9 || code == 10 || code == 13 ? 0 : 1;
    });
    layout->addWidget(vaSpread1, 1);
    cmdClose = new QPushButton(QStringLiteral("閉じる"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    buildPopup();
    connect(vaSpread1, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) { keyDown(e); });
    connect(vaSpread1, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { popMenu->popup(at); });
    // A block is dragged with permanent edit off; a single cell released
    // puts it back, and from then on only cell blocks are selected.
    connect(vaSpread1, &platform::GridView::cellMousePressed, this, [this](int, int, Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            grid_->setEditModePermanent(false);
    });
    connect(vaSpread1, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton b) {
        if (b == Qt::LeftButton && grid_->selection().isSingleCell()) {
            grid_->setEditModePermanent(true);
            grid_->setSelBlockOptions(platform::GridModel::SelCells);
        }
    });
    setView(1);
    // Leaving a code looks up its name, while leaving a name refits it to the byte width the host
    // gives for folding. The cell is written only when the fitted text differs.
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
        if (col == 1)
            lineCodeLeft(row);
        else if (col == 2 && !grid_->text(2, row).isEmpty() && host_) {
            const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(grid_->text(2, row), host_->kikakuFoldBytes());
            if (fitted != grid_->text(2, row))
                grid_->setText(2, row, fitted);
        }
    });
}

Frm_Kikaku::~Frm_Kikaku() = default;

int Frm_Kikaku::DspMove(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre)
{
    // Keeps the row the write-back is for, because Pre_SpRow is replaced further down. With
    // previous row 5 and target row 12, a shift of 2 gives 14, and a shift of -10 gives 5, since
    // the result is not let above the previous row. A shift in one host means nothing for a row of
    // another, hence the host comparison.
    const int previous = Pre_SpRow;
    int shift = 0;
    if (fPre == 1 || fPre == 2)
        shift = writeBack();
    // Rows added or removed below the previous row move the rows after it.
    if (shift != 0 && host == host_ && row > previous)
        row = std::max(previous, row + shift);
    // Without a usable host the window keeps its present host and lines, but the caller still gets
    // the corrected row.
    if (!host || !hostScreen || !host->kikakuGrid())
        return row;
    const pickers::KikakuHostForm form = host->kikakuHostForm();
    // With fPre 2 or a row below 1 the old lines stay on display, yet the host, the form label and
    // the edit rights below are still brought up to date.
    if (fPre != 2 && row > 0) {
        // The host decides which row the lines belong to, so Pre_SpRow can differ from the row
        // asked for. The boxes, the lines and the later write-back all use this answer.
        Pre_SpRow = host->kikakuLineRow(row);
        const kk::Boxes b = host->kikakuBoxes(Pre_SpRow);
        Lbl_ZCode->setText(b.materialCode);
        Lbl_ZNm->setText(b.materialName);
        Lbl_KCode->setText(b.specCode);
        Lbl_KNm->setText(b.specName);
        const kk::Lines lines = host->kikakuLines(Pre_SpRow);
        grid_->setRedraw(false);
        GblMdlSpreadSupportFunc::SetColEdit(*grid_, 2, 0, host->kikakuNameChars(), 0);
        for (int i = 0; i < kk::kLines; ++i) {
            grid_->setText(1, i + 1, lines[size_t(i)].code);
            grid_->setText(2, i + 1, lines[size_t(i)].name);
        }
        grid_->setRedraw(true);
    }
    // Set only now because writeBack above needs the previous host. Both members must be set
    // together: hostScreen_ is a QPointer that turns null when the screen is destroyed, and
    // hostAlive relies on it to tell whether the raw host_ pointer may still be used.
    hostScreen_ = hostScreen;
    host_ = host;
    Lbl_FormNm->setText(kk::layoutOf(form).formLabel);
    const bool editable = host->kikakuEditable();
    // Two levels of permission: an editable host whose current row takes no lines still locks the
    // cells, but the popup keeps its editing items. Those commands then return early through
    // takesPicks.
    const bool writable = editable && host->kikakuRowTakesLines(Pre_SpRow);
    grid_->setProtected(!writable);
    grid_->setLocked(platform::CellRange(1, 1, 2, kk::kLines), !writable);
    // The editing items of the popup are shown only while the lines may be
    // edited (the finish-list hosts outside 編集 show the lines only).
    for (QAction* a : popMenu->actions())
        if (a != mnuNameView && a != mnuCodeView)
            a->setVisible(editable);
    return row;
}

bool Frm_Kikaku::fittingsHost() const
{
    return hostAlive() && host_->kikakuHostForm() == pickers::KikakuHostForm::Fittings;
}

void Frm_Kikaku::setView(int view)
{
    // A value other than 2 means the name view.
    F_DspView = view == 2 ? 2 : 1;
    const bool code = F_DspView == 2;
    const int row = std::max(1, grid_->activeRow());
    grid_->setColHidden(1, !code);
    Lbl_ZCode->setVisible(code);
    Lbl_KCode->setVisible(code);
    // The name column gives up width to the code column when codes are shown and takes it back
    // when they are hidden.
    if (code) {
        grid_->setColWidth(1, 7.25);
        grid_->setColWidth(2, 38.75);
    } else {
        grid_->setColWidth(2, 45.5);
    }
    mnuNameView->setEnabled(code);
    mnuCodeView->setEnabled(!code);
    // The row is kept, but the cursor goes to the name column because the code column may just
    // have been hidden.
    grid_->setActiveCell(2, row);
}

// Handles the navigation, view and picker keys. A handled key has its code set to 0 in the event,
// while other keys are left as they came.
void Frm_Kikaku::keyDown(platform::GridKeyEvent* e)
{
    const int col = grid_->activeCol(), row = std::max(1, grid_->activeRow());
    const bool codeView = F_DspView == 2;
    switch (e->key) {
    case Qt::Key_End:
        vaSpread1->moveActiveCell(2, row);
        e->key = 0;
        return;
    case Qt::Key_Home:
        vaSpread1->moveActiveCell(codeView ? 1 : 2, row);
        e->key = 0;
        return;
    case Qt::Key_F1:
        e->key = 0;
        masterReference();
        return;
    case Qt::Key_F8:
        e->key = 0;
        setView(1);
        return;
    case Qt::Key_F9:
        e->key = 0;
        setView(2);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        e->key = 0;
        vaSpread1->stopEdit();
        const bool back = e->modifiers & Qt::ShiftModifier;
        // Enter walks the visible cells in reading order, so in the code view it goes from (1, 4)
        // to (2, 4) and then (1, 5), and in the name view from (2, 4) to (2, 5). Shift walks the
        // same path backwards. At the first and last cell the target stays equal to the current
        // cell.
        int c = col, r = row;
        if (!back) {
            if (col == 1) {
                c = 2;
            } else if (codeView) {
                if (row < kk::kLines) {
                    c = 1;
                    r = row + 1;
                }
            } else if (row < kk::kLines) {
                r = row + 1;
            }
        } else if (col == 1) {
            if (row > 1) {
                c = 2;
                r = row - 1;
            }
        } else if (codeView) {
            c = 1;
        } else if (row > 1) {
            r = row - 1;
        }
        // Shift+Enter on the first code cell has nowhere to go, so no cell is left and the name
        // lookup has to be called directly.
        if (c != col || r != row)
            vaSpread1->moveActiveCell(c, r);
        else if (col == 1)
            lineCodeLeft(row);
        return;
    }
    default:
        return;
    }
}

void Frm_Kikaku::buildPopup()
{
    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("mnuPopup"));
    auto add = [this](const char* name, const QString& caption, const QKeySequence& keys, void (Frm_Kikaku::*run)()) {
        QAction* a = popMenu->addAction(caption, this, [this, run] { (this->*run)(); });
        a->setObjectName(QLatin1String(name));
        // The shortcut context covers the widget an action belongs to and its children, so the
        // action is also added to the window. On the popup menu alone the keys would not work
        // while the grid has the focus.
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        return a;
    };
    mnuMaster = add("mnuMaster", QStringLiteral("マスタ参照(&A)..."), QKeySequence(), &Frm_Kikaku::masterReference);
    popMenu->addSeparator();
    mnuCut = add("mnuCut", QStringLiteral("切り取り"), QKeySequence(Qt::CTRL | Qt::Key_X), &Frm_Kikaku::cutLines);
    mnuCopy = add("mnuCopy", QStringLiteral("ｺﾋﾟｰ"), QKeySequence(Qt::CTRL | Qt::Key_C), &Frm_Kikaku::copyLines);
    mnuPaste = add("mnuPaste", QStringLiteral("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V), &Frm_Kikaku::pasteLines);
    mnuClear = add("mnuClear", QStringLiteral("ｸﾘｱ"), QKeySequence(Qt::CTRL | Qt::Key_K), &Frm_Kikaku::clearLines);
    mnuDelete = add("mnuDelete", QStringLiteral("行削除"), QKeySequence(Qt::CTRL | Qt::Key_D), &Frm_Kikaku::deleteLines);
    popMenu->addSeparator();
    mnuNameView = popMenu->addAction(QStringLiteral("名称表示"), this, [this] { setView(1); });
    mnuNameView->setObjectName(QStringLiteral("mnuNameView"));
    mnuCodeView = popMenu->addAction(QStringLiteral("ｺｰﾄﾞ表示"), this, [this] { setView(2); });
    mnuCodeView->setObjectName(QStringLiteral("mnuCodeView"));
    // The grid's own clipboard keys would bypass the widening of the block.
    vaSpread1->setClipboardKeysEnabled(false);
}

void Frm_Kikaku::masterReference()
{
    if (!takesPicks())
        return;
    // Takes the first three places of the code once it is right-aligned to six: "123456" gives
    // "123" and "12345" gives " 12", while "45" gives only blanks and counts as no code.
    auto head = [](const QString& code) { return code.rightJustified(6, QLatin1Char(' ')).right(6).left(3); };
    QString k = head(grid_->text(1, std::max(1, grid_->activeRow())));
    // The starting code comes from the active line, else from the first line, else from the last
    // time the picker was opened.
    if (k.trimmed().isEmpty())
        k = head(grid_->text(1, 1));
    if (k.trimmed().isEmpty())
        k = KamNmCd;
    KamNmCd = k;
    // The context and the receiving window are set before the picker opens, so that it starts with
    // this code and its picks come here.
    desk_.setPickContext(pickers::PickSource::Additions, QString(), k);
    desk_.setCaller(this);
    desk_.open(9, pickers::kOpenAdditions);
}

void Frm_Kikaku::widenToLines()
{
    if (fittingsHost())
        return;
    platform::CellRange sel = grid_->selection();
    if (sel.allRows())
        return;
    // Sorts the rows as well, so a name block dragged from row 5 up to row 3 becomes columns 1 to
    // 2 of rows 3 to 5.
    grid_->setSelection(platform::CellRange(1, std::min(sel.row1, sel.row2), 2, std::max(sel.row1, sel.row2)));
}

void Frm_Kikaku::copyLines()
{
    // While a cell is being edited only its text is copied, and a block copied earlier stays the
    // one pasteLines uses. Unlike the cut, copying has no check on edit rights, so it also works
    // on lines that are only shown.
    if (vaSpread1->isEditing()) {
        vaSpread1->editorCopy();
        return;
    }
    widenToLines();
    Module2::Spd_Copy(*grid_, copy_);
    copied_ = true;
    copiedFromFittings_ = fittingsHost();
}

void Frm_Kikaku::cutLines()
{
    if (!takesPicks())
        return;
    if (vaSpread1->isEditing()) {
        vaSpread1->editorCut();
        return;
    }
    widenToLines();
    Module2::Spd_Cut(*grid_, Module2::RowOpMode::Plain, copy_, nullptr);
    copied_ = true;
    // Remembers which kind of host the block came from, because pasteLines picks the target column
    // by it even if the window serves another host by then.
    copiedFromFittings_ = fittingsHost();
}

void Frm_Kikaku::pasteLines()
{
    if (!takesPicks())
        return;
    // Until a block has been copied or cut here, pasting is left to the cell editor or the grid.
    // After that copied_ stays set, so the window's own block is pasted even if a cell was being
    // edited.
    if (!copied_) {
        if (vaSpread1->isEditing())
            vaSpread1->editorPaste();
        else
            vaSpread1->pasteBlock();
        return;
    }
    vaSpread1->stopEdit();
    platform::CellRange sel = grid_->selection();
    if (!sel.allRows() && !copy_.SpdCopyRowMode) {
        // A block from other hosts normally starts with the code column, so pasting at (2, 8) is
        // moved to (1, 8) to keep codes and names in their columns. A fittings block may hold one
        // column only and goes where the cursor is. Only the top left cell is kept as target.
        const int col = sel.col1 == 2 && !copiedFromFittings_ ? 1 : sel.col1;
        grid_->setSelection(platform::CellRange(col, std::min(sel.row1, sel.row2), col, std::min(sel.row1, sel.row2)));
    }
    Module2::Spd_Paste(*grid_, copy_);
}

void Frm_Kikaku::clearLines()
{
    if (!takesPicks())
        return;
    if (vaSpread1->isEditing()) {
        vaSpread1->editorDeleteSelection();
        return;
    }
    platform::CellRange sel = grid_->selection();
    // Clearing names takes their codes along, so that no code is left without its name. A
    // selection in the code column alone clears only the codes.
    if (!sel.allColumns() && sel.col1 == 2)
        grid_->setSelection(platform::CellRange(1, sel.row1, sel.col2, sel.row2));
    Module2::Spd_Clear(*grid_);
}

void Frm_Kikaku::deleteLines()
{
    if (!takesPicks())
        return;
    vaSpread1->stopEdit();
    // The picker windows stay on top of others and could cover the question, so they give that up
    // while it is shown. They are raised again before the answer is tested, which covers a cancel
    // too.
    func::SetPickersTopMost(desk_.referenceWindows(), func::TopMost::Release);
    const int answer = platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"),
                                        platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                                        QStringLiteral("削除確認"));
    func::SetPickersTopMost(desk_.referenceWindows(), func::TopMost::Raise);
    if (answer != platform::mb::OK)
        return;
    const platform::CellRange sel = grid_->selection();
    const int r1 = sel.allRows() ? 1 : std::min(sel.row1, sel.row2);
    const int r2 = sel.allRows() ? kk::kLines : std::max(sel.row1, sel.row2);
    grid_->deleteRows(r1, r2 - r1 + 1);
    // Keeps the grid at its fixed number of lines, which the loading loop in DspMove and writeBack
    // count on. Deleting rows 4 to 6 moves row 7 to row 4 and leaves blank lines at the end.
    grid_->setMaxRows(kk::kLines);
}

int Frm_Kikaku::writeBack()
{
    // Nothing is written when the host is gone, no row has been loaded or the row may not be
    // changed, and the shift is then 0.
    if (!hostAlive() || Pre_SpRow < 1 || !host_->kikakuEditable() || !host_->kikakuRowTakesLines(Pre_SpRow))
        return 0;
    vaSpread1->stopEdit();
    // Lines beyond the last row with data stay blank in this array, so the host receives the full
    // set and lines emptied here are passed on as blank.
    kk::Lines lines;
    const int last = grid_->lastDataRow();
    for (int i = 1; i <= kk::kLines && i <= last; ++i)
        lines[size_t(i - 1)] = {grid_->text(1, i), grid_->text(2, i)};
    return host_->kikakuWriteLines(Pre_SpRow, lines);
}

void Frm_Kikaku::lineCodeLeft(int row)
{
    const QString code = grid_->text(1, row);
    // A blank code leaves the name alone, so a name typed without a code survives.
    if (kyotu::LZeroToSpace(code).toText().trimmed().isEmpty())
        return;
    QString c = code;
    std::optional<QString> name;
    try {
        // The open project's names first, else the state's (the desk of the manager).
        name = desk_.project() ? app::Code_To_Name(*desk_.project(), c, 9)
                               : app::Code_To_Name(desk_.appState(), c, 9);
    } catch (const platform::Error& e) {
        mdlLogging::WriteLog(4, QStringLiteral("Frm_Kikaku: ") + e.description());
    }
    // A code that is not found, or whose lookup failed and was logged, empties the name, so the
    // old name does not stay beside a new code.
    grid_->setText(2, row, name.value_or(QString()));
}

bool Frm_Kikaku::takesPicks() const
{
    return hostAlive() && host_->kikakuEditable() && host_->kikakuRowTakesLines(Pre_SpRow);
}

pickers::RecordedCell Frm_Kikaku::recordedCell() const
{
    return {QStringLiteral("vaSpread1"), grid_->activeRow(), grid_->activeCol(), 0};
}

platform::GridModel* Frm_Kikaku::pickGrid(const QString& control)
{
    return control == QStringLiteral("vaSpread1") ? grid_.get() : nullptr;
}

void Frm_Kikaku::followUp(pickers::FollowUp what, const QString&, int col, int row)
{
    // A picked code gets the same name lookup as one typed and left by the cursor.
    if (what == pickers::FollowUp::LeaveCell && col == 1)
        lineCodeLeft(row);
}

void Frm_Kikaku::changeEvent(QEvent* e)
{
    // Active, it is the screen picks land in.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        desk_.setCaller(this);
    QWidget::changeEvent(e);
}

void Frm_Kikaku::closeEvent(QCloseEvent* e)
{
    // Must come before the host is cleared, since writeBack does nothing without it.
    writeBack();
    // Later picks go to the host screen again. If that screen is already destroyed the cast gives
    // null and the desk is left as it is.
    if (auto* r = dynamic_cast<pickers::PickReceiver*>(hostScreen_.data()))
        desk_.setCallingScreen(hostScreen_, r);
    // Deletion on close is deferred, so events can still arrive, and with the host cleared
    // takesPicks and writeBack refuse them.
    hostScreen_ = nullptr;
    host_ = nullptr;
    e->accept();
}
