/*
 * Edits counts per symbol and per floor or building type in a grid flanked by read-only total
 * grids, and stores them through the model. The widgets are wired once in build; Display then
 * fills the boxes, hands the model its first selection and loads the rows. A later change of a box
 * or radio button goes through changeSelection, which saves the pending counts under the old
 * selection before it loads the new one. closeEvent makes the last save and settles which bodies
 * to delete, unless the window was cancelled. The remembered box texts and the model's selection
 * are the state that a change is measured against.
 */
#include "fittings/aids/ui/data_c1s2_floor_quantity.h"

#include "common/zoom.h"
#include "fittings/aids/ui/aid_menu.h"
#include "fittings/aids/ui/code_boxes.h"
#include "fittings/aids/ui/key_filter.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QButtonGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace FQ = FloorQtyCol;

namespace {

// The code of a box: its list item's code, else the typed text's part
// before the three blanks.
QString fqBoxCode(const QComboBox* box)
{
    // The text is looked up instead of reading the current index, because typing in an editable
    // box leaves the index on the item chosen last.
    const int i = box->findText(box->currentText());
    if (i >= 0)
        return box->itemData(i).toString();
    // "012   name" gives "012". Text without three blanks comes back whole, and an empty box gives
    // an empty code, which the callers handle themselves.
    return box->currentText().section(QStringLiteral("   "), 0, 0).trimmed();
}

// Pads a numeric code with leading zeros: "5" at width 3 becomes "005". A longer number is not
// cut, since rightJustified truncates only on request.
QString fqDigits(const QString& code, int width)
{
    const QString t = code.trimmed();
    bool ok = false;
    (void)t.toInt(&ok);
    // Text that is not a number, the empty text included, fails toInt and is returned trimmed but
    // not padded.
    return ok ? t.rightJustified(width, u'0') : t;
}

// Indexed by the radio button's id, so the order must match the captions in build. The third entry
// is one blank, not an empty string, and it is compared exactly with the model's value.
const char16_t* const kFqNaigai[] = {u"0", u"1", u" "};

// The TevQzApp.ini section of the count grid's widths.
QString fqWidthSection(bool typeMode)
{
    // Each mode has its own section because the standard widths differ (10 for types, 8 for
    // floors), so neither window overwrites the widths of the other.
    return typeMode ? QStringLiteral("ﾀｲﾌﾟ別数量入力表示幅") : QStringLiteral("階別数量入力表示幅");
}

} // namespace

// Members are initialised in the order the class declares them, model_ before names_. That is why
// names can be handed to the model first and moved from afterwards; with the two declarations
// swapped the model would be given a moved-from value.
Data_C1S2_FloorAnotherQuantity::Data_C1S2_FloorAnotherQuantity(platform::db::Connection& project, const store::Kind& kind,
                                                               bool typeMode, bool threeDecimals, store::CodeNames names,
                                                               codec::CostItemDefaults defaults,
                                                               QHash<QString, QString> typeNames, QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(std::make_unique<FloorAnotherQuantity>(project, kind, typeMode, threeDecimals, names, std::move(defaults),
                                                    std::move(typeNames))),
      names_(std::move(names))
{
    setObjectName(QStringLiteral("Data_C1S2_FloorAnotherQuantity"));
    setWindowTitle(typeMode ? QStringLiteral("ﾀｲﾌﾟ別数量入力画面") : QStringLiteral("階別数量入力画面"));
    build();
}

Data_C1S2_FloorAnotherQuantity::~Data_C1S2_FloorAnotherQuantity() = default;

// Runs once, from the constructor, before anything is loaded. The boxes stay empty and the layout
// is not applied until Display.
void Data_C1S2_FloorAnotherQuantity::build()
{
    auto* top = new QVBoxLayout(this);
    editMenu_ = AidEditMenu(this, top);
    // The menu handlers capture the window and read grid_ when they are chosen, so the menu can be
    // built before the grid exists.
    const auto item = [this](const char* name, const QString& text, auto slot) { AidMenuItem(editMenu_, this, name, text, slot); };
    item("menu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] {
        // The open editor is closed first, so that the model copies, pastes or clears cells with
        // no edit pending in them.
        grid_->stopEdit();
        model_->copy();
    });
    item("menu_Paste", QStringLiteral("貼り付け(&P)"), [this] {
        grid_->stopEdit();
        model_->paste();
    });
    item("menu_Clear", QStringLiteral("ｸﾘｱ(&K)"), [this] {
        grid_->stopEdit();
        model_->clear();
    });
    editMenu_->addSeparator();
    item("menu_StdColWidth", QStringLiteral("列幅を標準に戻す(&U)"), [this] { applyLayout(true); });

    auto* bar = new QHBoxLayout;
    const auto box = [&](const char* name, const QString& label) {
        bar->addWidget(new QLabel(label, this));
        auto* b = new QComboBox(this);
        b->setObjectName(QLatin1String(name));
        b->setEditable(true);
        // Typed text must not become a list item: the lists hold known codes, and fqBoxCode tells
        // a listed text from a typed one by looking it up.
        b->setInsertPolicy(QComboBox::NoInsert);
        bar->addWidget(b, 1);
        return b;
    };
    kamoku_ = box("KamokuCombo", QStringLiteral("科目"));
    syukei_ = box("SyukeiCombo", QStringLiteral("集計"));
    siage_ = box("ShiageCombo", QStringLiteral("仕上区分"));
    QComboBox* boxes[] = {kamoku_, syukei_, siage_};
    for (int i = 0; i < 3; ++i) {
        // Choosing from the list and leaving the edit line can both report the same change.
        // changeSelection compares the text with the remembered one, so the second report does
        // nothing.
        connect(boxes[i], &QComboBox::activated, this, [this, i] { changeSelection(i); });
        connect(boxes[i]->lineEdit(), &QLineEdit::editingFinished, this, [this, i] { changeSelection(i); });
    }
    auto* group = new QButtonGroup(this);
    const char16_t* captions[] = {u"内部", u"外部", u"共用"};
    for (int i = 0; i < 3; ++i) {
        naigai_[i] = new QRadioButton(QString::fromUtf16(captions[i]), this);
        naigai_[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        group->addButton(naigai_[i], i);
        bar->addWidget(naigai_[i]);
    }
    naigai_[0]->setChecked(true);
    // idClicked comes from a user's click and not from setChecked, so changeSelection can put the
    // buttons back without calling itself again.
    connect(group, &QButtonGroup::idClicked, this, [this](int) { changeSelection(3); });
    top->addLayout(bar);

    auto* grids = new QGridLayout;
    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("fpSpread1_FloorAnotherQuantity"));
    grid_->setGridModel(&model_->grid());
    model_->grid().setProtected(true);
    grid_->setImeEnabled(-1, false);
    rowTotals_ = new platform::GridView(this);
    rowTotals_->setObjectName(QStringLiteral("fpSpread1_RowTotal"));
    rowTotals_->setGridModel(&model_->rowTotals());
    columnTotals_ = new platform::GridView(this);
    columnTotals_->setObjectName(QStringLiteral("fpSpread1_ColumnTotal"));
    columnTotals_->setGridModel(&model_->columnTotals());
    allTotal_ = new platform::GridView(this);
    allTotal_->setObjectName(QStringLiteral("fpSpread1_AllTotal"));
    allTotal_->setGridModel(&model_->allTotal());
    // The total grids show results of the model, so all their cells are locked, and protection
    // makes the locks take effect.
    for (platform::GridModel* t : {&model_->rowTotals(), &model_->columnTotals(), &model_->allTotal()}) {
        t->setLocked(platform::CellRange::all(), true);
        t->setProtected(true);
        t->setHAlign(platform::CellRange::all(), Qt::AlignRight);
    }
    columnTotals_->setMaximumHeight(60);
    allTotal_->setMaximumHeight(60);
    rowTotals_->setMaximumWidth(90);
    allTotal_->setMaximumWidth(90);
    grids->addWidget(grid_, 0, 0);
    grids->addWidget(rowTotals_, 0, 1);
    grids->addWidget(columnTotals_, 1, 0);
    grids->addWidget(allTotal_, 1, 1);
    top->addLayout(grids, 1);

    // Counts take digits and a minus sign, never the symbol or the type counts.
    connect(grid_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        // The active cell is read when the key arrives; keys outside the count columns or above
        // the first count row are refused below.
        const platform::GridModel& g = model_->grid();
        model_->setModified(true);
        if (e->code == 3) {
            model_->copy();
            e->code = 0;
            return;
        }
        // Backspace, tab, line feed and return pass as control characters. A decimal point or a
        // letter is not in the allowed set, so it is refused.
        const bool control = e->code == 8 || e->code == 9 || e->code == 10 || e->code == 13;
        const bool allowed = control || (e->code >= '0' && e->code <= '9') || e->code == '-';
        if (!allowed || g.activeCol() < FQ::FirstCount || g.activeRow() < model_->firstRow()) {
            e->code = 0;
            e->refused = true;
        }
    });
    connect(grid_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // Ctrl+V is taken here and the key cleared, so that the grid does not act on it as well;
        // the return keeps it away from the range check below.
        if (e->key == Qt::Key_V && (e->modifiers & Qt::ControlModifier)) {
            grid_->stopEdit();
            model_->paste();
            e->key = 0;
            return;
        }
        // The cursor keys stay inside the counts.
        Spd_KeyDownRange(*e, *grid_, FQ::FirstCount, model_->lastCol(), model_->firstRow(), model_->grid().maxRows());
    });
    // One changed cell and a changed block arrive as separate signals, so both are connected;
    // otherwise the totals would go stale after one of the two kinds of edit.
    connect(grid_, &platform::GridView::cellChanged, this, [this](int, int) {
        model_->setModified(true);
        model_->Totals();
    });
    connect(grid_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) {
        model_->setModified(true);
        model_->Totals();
    });
    // A mouse selection reaching into the symbol columns goes to the row's
    // first count; one reaching above the counts to the first row of counts
    // (in the column, else the first count column); there, or on a single
    // cell, typing replaces the count. A double-click on the symbol does the same.
    connect(grid_, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton button) {
        if (button != Qt::LeftButton)
            return;
        // Whole-row and whole-column selections are exempt from the matching test, so that picking
        // a header does not collapse the selection to one cell.
        const platform::GridModel& g = model_->grid();
        bool moved = false;
        if (const platform::CellRange sel = g.selection();
            !sel.allColumns() && std::min(sel.col1, sel.col2) < FQ::FirstCount)
            moved = grid_->moveActiveCell(FQ::FirstCount, g.activeRow());
        // The selection is read again because the move above may have changed it. In the test
        // below the move stands before "|| moved", so that it runs even if the first move already
        // succeeded.
        const platform::CellRange sel = g.selection();
        if (!sel.allRows() && std::min(sel.row1, sel.row2) < model_->firstRow())
            moved = grid_->moveActiveCell(std::max<int>(g.activeCol(), FQ::FirstCount), model_->firstRow()) || moved;
        if (moved || sel.isSingleCell())
            grid_->startEditReplacing();
    });
    connect(grid_, &platform::GridView::cellDoubleClicked, this, [this](int col, int row) {
        if (col != FQ::Symbol || row < model_->firstRow())
            return;
        grid_->moveActiveCell(FQ::FirstCount, row);
        grid_->startEditReplacing();
    });
    // The totals follow the counts: the row totals scroll with its rows,
    // the column totals with its columns and take a column's new width.
    connect(&model_->grid(), &platform::GridModel::topLeftMoved, this, [this](int left, int top) {
        // The scroll is passed on in one direction, from the counts to the totals, so that each
        // total stays beside the row or column it adds up.
        model_->rowTotals().setTopRow(top);
        model_->columnTotals().setLeftCol(left);
    });
    connect(grid_, &platform::GridView::colWidthChanged, this, [this](int col1, int col2) {
        // The signal gives a range of columns: dragging several at once, say 4 to 6, copies three
        // widths.
        for (int c = col1; c <= col2; ++c)
            model_->columnTotals().setColWidth(c, model_->grid().colWidth(c));
    });
    connect(grid_, &platform::GridView::cellRightClicked, this,
            [this](int, int, const QPoint& at) { editMenu_->popup(at); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("SSCmd_FloorAnotherQuantity_Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { SSCmd_FloorAnotherQuantity_Cancel_Click(); });
    buttons->addWidget(cancel);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("SSCmd_FloorAnotherQuantity_Close"));
    connect(close, &QPushButton::clicked, this, [this] { SSCmd_FloorAnotherQuantity_Close_Click(); });
    buttons->addWidget(close);
    top->addLayout(buttons);
    // At 15 twips per pixel 12,750 / 15 = 850, and 9,350 / 15 = 623.3, cut to 623.
    resize(850, 623); // 12,750 × 9,350 twips
    move(0, 0);
}

bool Data_C1S2_FloorAnotherQuantity::Display()
{
    try {
        // The cost items come first, since fillSummaries reads the code of the chosen one to
        // decide which summaries to list.
        Fill_KamokuCombo(kamoku_, model_->summaryDestinations(), names_);
        fillSummaries();
        siage_->clear();
        // The blank item carries "0", the code for no finish class, so an empty box still yields a
        // usable code. The other items pad the code to three places for show, "1" as two blanks
        // and "1", but keep it trimmed as their data.
        siage_->addItem(QString(), QStringLiteral("0"));
        for (const store::CodeName& n : names_.siageKbn)
            siage_->addItem(n.code.trimmed().rightJustified(3, u' ') + QStringLiteral("   ") + n.name, n.code.trimmed());
        siage_->setCurrentIndex(0);
        // These texts are the baseline for changeSelection. They are taken after all three boxes
        // are filled, or the first focus change would look like a new selection.
        texts_[0] = kamoku_->currentText();
        texts_[1] = syukei_->currentText();
        texts_[2] = siage_->currentText();
        // The fixed values mirror what the widgets show: blank summary, finish class "0", and
        // inside/outside "0", the first radio button that build checked.
        model_->setSelection(fqBoxCode(kamoku_), QStringLiteral("  "), QStringLiteral("0"), QStringLiteral("0"));
        model_->LoadRows();
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical);
        return false;
    }
    // The layout comes after LoadRows because it works on the columns the model has then, up to
    // maxCols.
    applyLayout(false);
    show();
    raise();
    return true;
}

void Data_C1S2_FloorAnotherQuantity::fillSummaries()
{
    Fill_SyukeiCombo(syukei_, fqBoxCode(kamoku_), names_);
}

// Sets widths, headings, alignment and cell types. With `standard` the stored widths are ignored
// and replaced by the standard ones; otherwise they are used if they are complete.
void Data_C1S2_FloorAnotherQuantity::applyLayout(bool standard)
{
    platform::GridModel& g = model_->grid();
    const QString section = fqWidthSection(model_->typeMode());
    QStringList widths;
    if (!standard)
        func::Load_SpdColWidth(g, section, widths);
    bool stored = !standard;
    for (int c = FQ::Symbol; c <= g.maxCols() && stored; ++c) {
        bool ok = false;
        widths.value(c).toDouble(&ok);
        stored = ok;
    }
    platform::GridModel& totals = model_->columnTotals();
    for (int c = FQ::Symbol; c <= g.maxCols(); ++c) {
        // Without stored widths the symbol column gets 9 and a count column 10 for types or 8 for
        // floors. The totals get the same width, to stay in line with the counts.
        const double w = stored ? widths.value(c).toDouble() : c == FQ::Symbol ? 9 : model_->typeMode() ? 10 : 8;
        g.setColWidth(c, w);
        totals.setColWidth(c, w);
    }
    g.setColHidden(FQ::Key, true);
    totals.setColHidden(FQ::Key, true);
    // The totals headed by what they add up, wide enough for their sums.
    for (int c = 1; c <= totals.maxCols(); ++c)
        totals.setText(c, 0, c == FQ::Symbol ? QStringLiteral("計") : QStringLiteral(" "));
    for (platform::GridModel* t : {&model_->rowTotals(), &model_->allTotal()}) {
        t->setText(1, 0, t == &model_->allTotal() ? QStringLiteral("合計") : QStringLiteral("計"));
        t->setColWidth(1, 7);
    }
    // With no count column maxCols lies below FirstCount; std::max then keeps the range from
    // running backwards.
    g.setHAlign(platform::CellRange::columns(FQ::FirstCount, std::max<int>(FQ::FirstCount, g.maxCols())), Qt::AlignRight);
    g.setCellType(platform::CellRange::columns(FQ::FirstCount, std::max<int>(FQ::FirstCount, g.maxCols())),
                  platform::CellType::edit(3));
    // Saving at once replaces an incomplete set, so the next load finds a width for all the
    // columns shown now.
    if (!stored)
        func::Save_SpdColWidth(g, section);
    // With no rows or no count columns there is no cell to activate, so the active cell is left
    // alone.
    if (g.maxRows() >= model_->firstRow() && g.maxCols() >= FQ::FirstCount)
        g.setActiveCell(FQ::FirstCount, model_->firstRow());
}

bool Data_C1S2_FloorAnotherQuantity::saveBeforeChange()
{
    // The open edit is ended first, so that its count takes part in the modified flag and the
    // check.
    grid_->stopEdit();
    if (!model_->modified())
        return true;
    // CheckCounts returns the number of a bad row, or 0 when the counts are valid; a result of 4
    // is shown as row 4.
    if (const int row = model_->CheckCounts()) {
        platform::msgBox(QStringLiteral("〈個所〉に不正なデータが設定されています。\r\n%1行目　").arg(row), platform::mb::Exclamation);
        return false;
    }
    // A failed save has named its step and written nothing: the selection
    // stays with the counts typed.
    return model_->SaveAllCounts();
}

// `which` is 0 for the cost item, 1 for the summary, 2 for the finish class and 3 for the radio
// buttons. Nothing happens when the value equals the remembered one.
void Data_C1S2_FloorAnotherQuantity::changeSelection(int which)
{
    QComboBox* boxes[] = {kamoku_, syukei_, siage_};
    QString naigai = model_->naigai();
    if (which < 3) {
        if (boxes[which]->currentText() == texts_[which])
            return;
    } else {
        for (int i = 0; i < 3; ++i)
            if (naigai_[i]->isChecked())
                naigai = QString::fromUtf16(kFqNaigai[i]);
        if (naigai == model_->naigai())
            return;
    }
    // The save must come before setSelection, as the model still holds the selection these counts
    // were typed under; later they would be stored under the new one.
    if (!saveBeforeChange()) {
        kamoku_->setEditText(texts_[0]);
        syukei_->setEditText(texts_[1]);
        for (int i = 0; i < 3; ++i)
            naigai_[i]->setChecked(QString::fromUtf16(kFqNaigai[i]) == model_->naigai());
        return;
    }
    // applyLayout(false) reads the widths back after a reload, so widths the user has just dragged
    // must be stored now or they would be lost.
    func::Save_SpdColWidth(model_->grid(), fqWidthSection(model_->typeMode()));
    QString cost = model_->costItem(), summary = model_->summary(), finish = model_->finishClass();
    bool rows = false;
    if (which == 0) {
        // An emptied box falls back to the last cost item, the one Fill_KamokuCombo chooses at the
        // start. A typed "12" becomes "012" and, if listed, selects its item; an unlisted code
        // still goes to the model as typed and padded.
        cost = fqBoxCode(kamoku_);
        if (cost.isEmpty())
            cost = kamoku_->itemData(kamoku_->count() - 1).toString();
        cost = fqDigits(cost, 3);
        const int i = kamoku_->findData(cost);
        if (i >= 0)
            kamoku_->setCurrentIndex(i);
        // The allowed summaries depend on the cost item, so the list is rebuilt and the old
        // summary dropped in favour of the blank one.
        fillSummaries();
        summary = QStringLiteral("  ");
        rows = true;
    } else if (which == 1) {
        summary = fqDigits(fqBoxCode(syukei_), 2);
        const int i = syukei_->findData(summary);
        if (i >= 0)
            syukei_->setCurrentIndex(i);
        rows = true;
    } else if (which == 2) {
        finish = fqBoxCode(siage_);
        if (finish.isEmpty())
            finish = QStringLiteral("0");
    }
    // Taken after the boxes have settled on their items, because "12" may by now read "012
    // name". Remembering the earlier text would make the next focus change count as another
    // selection.
    texts_[0] = kamoku_->currentText();
    texts_[1] = syukei_->currentText();
    texts_[2] = siage_->currentText();
    model_->setSelection(cost, summary, finish, naigai);
    try {
        // A new cost item or summary reloads the rows and the layout; a new finish class or
        // inside/outside value reloads just the counts.
        if (rows) {
            model_->LoadRows();
            applyLayout(false);
        } else {
            model_->LoadCounts();
        }
    } catch (const platform::Error& e) {
        // A failed load is reported, but the new selection stays set in the model and the boxes.
        platform::msgBox(e.description(), platform::mb::Critical);
    }
}

void Data_C1S2_FloorAnotherQuantity::SSCmd_FloorAnotherQuantity_Cancel_Click()
{
    // Set before close(), which runs closeEvent at once. Cancelling drops the counts typed since
    // the last save; counts already saved by a change of selection stay written.
    cancelled_ = true;
    close();
}

void Data_C1S2_FloorAnotherQuantity::closeEvent(QCloseEvent* e)
{
    grid_->stopEdit();
    if (!cancelled_) {
        if (model_->modified()) {
            // A bad count keeps the window open, so that it can be corrected before anything is
            // saved.
            if (const int row = model_->CheckCounts()) {
                platform::msgBox(QStringLiteral("〈個所〉に不正なデータが設定されています。\r\n%1行目　").arg(row),
                                 platform::mb::Exclamation);
                e->ignore();
                return;
            }
            if (!model_->SaveAllCounts()) {
                e->ignore();
                return;
            }
        }
        // Asked for after the save, so that the bodies without a floor are judged by the counts
        // just stored. This runs even when nothing was modified.
        std::vector<long long> keys;
        try {
            keys = model_->GetDeleteTarget();
        } catch (const platform::Error& err) {
            platform::msgBox(QStringLiteral("GetDeleteTarget : ") + err.description(), platform::mb::Critical);
            e->ignore();
            return;
        }
        if (!keys.empty()) {
            // The second button, No, is the default, so a stray Enter deletes nothing.
            if (platform::msgBox(model_->DeleteQuestion(keys),
                                 platform::mb::YesNo | platform::mb::Information | platform::mb::DefaultButton2,
                                 QStringLiteral("確認")) != platform::mb::Yes) {
                try {
                    // After No the counts are read again and the window stays open for entering
                    // the missing floors. A failure of this reload is not reported.
                    model_->LoadCounts();
                } catch (const platform::Error&) {
                }
                e->ignore();
                return;
            }
            if (!model_->DeleteData(keys)) {
                e->ignore(); // the question comes again at the next closing
                return;
            }
        }
    }
    // Reached after cancelling too: column widths are kept even when counts are dropped.
    func::Save_SpdColWidth(model_->grid(), fqWidthSection(model_->typeMode()));
    e->accept();
    emit closed(model_->written());
}

} // namespace fittings::aids::ui
