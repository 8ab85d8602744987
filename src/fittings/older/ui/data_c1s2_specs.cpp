// The specification lines and the pickers of the older fittings window
// (規格複数入力, F1, the master reference).
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

// Links the window to two helpers: the specification lines window in `setup_.kikaku` and the code
// pickers in `setup_.pickers`. The first addresses a line of the window by host row: normally 1 is
// the fitting's body and r + 2 is surroundings row r, while in 編集 r + 1 is list row r. The kikaku
// methods translate that number to read and write the data behind it. For the pickers,
// masterReference notes the target cell or box in `recorded_` before opening one, and takePick and
// takeLinkedPick later write the answer there, ignoring it when it no longer fits.
OcPickers::~OcPickers() = default;

// Made on the first call and the same object from then on. It stays owned by `kikakuGrid_`, so
// callers must not delete it.
platform::GridModel* OcPickers::kikakuGrid()
{
    if (!kikakuGrid_)
        kikakuGrid_ = std::make_unique<platform::GridModel>(1, 1);
    return kikakuGrid_.get();
}

// Null for the body's row 1, for rows past the grid's end and for grid rows with no surrounding
// behind them, whose `shownRows_` entry is negative. Host row 4 is grid row 2; if `shownRows_[2]`
// is 5, the answer is `rows[5]`.
const Surrounding* OcPickers::rowOfHost(int row) const
{
    const int r = row - 2;
    if (r < 0 || r >= int(w_.surroundings_.shownRows_.size()) || w_.surroundings_.shownRows_[size_t(r)] < 0)
        return nullptr;
    return &w_.fitting_.rows[size_t(w_.surroundings_.shownRows_[size_t(r)])];
}

// Without a current row, 編集 gives 0, which kikakuRowTakesLines refuses. Outside 編集 the answer
// falls back to 1, the body, unless the surroundings grid is worked in and has a current row.
int OcPickers::specHostRow() const
{
    // 編集: row r + 1 is the list's row r.
    if (w_.editMode_)
        return w_.SpS2->currentRow() + 1;
    const int r = w_.SpC1MeiEdit->currentRow();
    return w_.actCtl_ == w_.SpC1MeiEdit && r >= 0 ? r + 2 : 1;
}

// Also the guard of kikakuWriteLines, which indexes `shownRows_` and `rows` without further checks
// once this has said yes.
bool OcPickers::kikakuRowTakesLines(int row) const
{
    if (w_.editMode_)
        return row >= 1 && row <= w_.SpS2->rowCount();
    if (row == 1)
        return true;
    // A kept surrounding can be read through kikakuLines but takes no new lines.
    const Surrounding* s = rowOfHost(row);
    return s && !s->kept;
}

// The order is material code, material name, spec name, spec code. A row that doesn't exist
// answers with four blanks.
pickers::kikaku::Boxes OcPickers::kikakuBoxes(int row)
{
    if (w_.editMode_) {
        if (row < 1 || row > w_.SpS2->rowCount())
            return {};
        const int r = row - 1;
        return {ocCell(w_.SpS2, r, ListCol::MaterialCode), ocCell(w_.SpS2, r, ListCol::MaterialName),
                ocCell(w_.SpS2, r, ListCol::SpecName), ocCell(w_.SpS2, r, ListCol::SpecCode)};
    }
    // The body comes from `fitting_`, not from the text boxes, so edits in the boxes have to be
    // read into it beforehand.
    if (row == 1)
        return {w_.fitting_.materialCode, w_.fitting_.materialName, w_.fitting_.specName, w_.fitting_.specCode};
    if (const Surrounding* s = rowOfHost(row))
        return {s->materialCode, s->materialName, s->specName, s->specCode};
    return {};
}

// The answer has a fixed length: lines beyond those stored stay blank, and stored ones beyond
// `kLines` are left out.
pickers::kikaku::Lines OcPickers::kikakuLines(int row)
{
    pickers::kikaku::Lines out;
    if (w_.editMode_) {
        if (row < 1 || row > w_.SpS2->rowCount())
            return out;
        // Getting a list row's lines can fail. The user is told, and the caller gets blank lines
        // rather than an exception.
        try {
            const SpecLines lines = w_.fittingList_.listLines(row - 1);
            for (int i = 0; i < pickers::kikaku::kLines && i < int(lines.size()); ++i)
                out[size_t(i)] = {lines[size_t(i)].code, lines[size_t(i)].name};
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        }
        return out;
    }
    const Surrounding* s = row == 1 ? nullptr : rowOfHost(row);
    // Null for a row without data; the loop condition tests it before asking for a size.
    const SpecLines* lines = row == 1 ? &w_.fitting_.lines : s ? &s->lines : nullptr;
    for (int i = 0; lines && i < pickers::kikaku::kLines && i < int(lines->size()); ++i)
        out[size_t(i)] = {(*lines)[size_t(i)].code, (*lines)[size_t(i)].name};
    return out;
}

// Stores lines only when they differ from what is there, so looking at them without a change marks
// nothing as edited. The result is 0 on every path, refused rows included.
int OcPickers::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    if (!kikakuRowTakesLines(row))
        return 0;
    if (w_.editMode_) {
        // Kept on the row's spec name cell and stored when 編集 is left.
        const int r = row - 1;
        QTableWidgetItem* it = w_.SpS2->item(r, ListCol::SpecName);
        if (!it)
            return 0;
        SpecLines before;
        // If the old lines can't be read, `before` stays empty, the comparison below fails and the
        // new lines are stored.
        try {
            before = w_.fittingList_.listLines(r);
        } catch (const platform::Error&) {
        }
        const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
        // Codes first, then names, each block padded to `kLines`: the code at index 3 has its name
        // at index 3 + `kLines`. The comparison below and the readers of `kOcLinesRole` depend on
        // this layout.
        QStringList texts;
        for (size_t i = 0; i < size_t(pickers::kikaku::kLines); ++i)
            texts << (i < closed.size() ? closed[i].code : QString());
        for (size_t i = 0; i < size_t(pickers::kikaku::kLines); ++i)
            texts << (i < closed.size() ? closed[i].name : QString());
        bool same = true;
        for (int i = 0; i < pickers::kikaku::kLines; ++i)
            same = same && size_t(i) < before.size() && before[size_t(i)].code == texts[i] &&
                   before[size_t(i)].name == texts[i + pickers::kikaku::kLines];
        if (same)
            return 0;
        // Holds back the list's itemChanged, which would otherwise report these two roles like a
        // change to the cell. The repaint is therefore asked for by hand.
        const QSignalBlocker b(w_.SpS2);
        it->setData(kOcLinesRole, texts);
        it->setData(kOcLinesEditedRole, true);
        w_.SpS2->viewport()->update();
        return 0;
    }
    // The three pointers start at the body and move together to a surrounding for other rows, so
    // the storing code below serves both.
    SpecLines* target = &w_.fitting_.lines;
    bool* present = &w_.fitting_.specLines;
    bool* edited = &w_.fitting_.linesEdited;
    if (row != 1) {
        auto& s = w_.fitting_.rows[size_t(w_.surroundings_.shownRows_[size_t(row - 2)])];
        target = &s.lines;
        present = &s.specLines;
        edited = &s.linesEdited;
    }
    const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
    // Always `kLines` long, blank at the end, so the stored lines keep a fixed size.
    SpecLines out(size_t(pickers::kikaku::kLines));
    for (size_t i = 0; i < closed.size() && i < out.size(); ++i)
        out[i] = {closed[i].code, closed[i].name};
    // The form with both end iterators compares the lengths too, so a shorter `target` is never
    // read past its end.
    const bool same =
        std::equal(out.begin(), out.end(), target->begin(), target->end(),
                   [](const SpecLine& a, const SpecLine& b) { return a.code == b.code && a.name == b.name; });
    if (same)
        return 0;
    *target = std::move(out);
    *present = !closed.empty();
    *edited = true;
    w_.changed_ = true;
    // The spec name shows whether lines follow it.
    if (row == 1) {
        QPalette p = w_.Txt_KName->palette();
        p.setColor(QPalette::Base, *present ? kOcLines : kOcNoLines);
        w_.Txt_KName->setPalette(p);
    } else if (QTableWidgetItem* it = w_.SpC1MeiEdit->item(row - 2, MeiCol::SpecName)) {
        it->setBackground(*present ? kOcLines : kOcNoLines);
    }
    return 0;
}

void OcPickers::openSpecLines()
{
    if (!w_.setup_.kikaku)
        return;
    if (w_.editMode_) {
        // The lines of the list's active row; only from the list, and not
        // while the window is open already.
        if (w_.actCtl_ != w_.SpS2 || w_.SpS2->currentRow() < 0 || w_.setup_.kikaku->isOpen())
            return;
        w_.setup_.kikaku->display(&w_, &w_, w_.SpS2->currentRow() + 1);
        return;
    }
    // Has to come before the window is shown, because kikakuBoxes answers row 1 from `fitting_`.
    w_.editArea_.readBodyFields();
    w_.setup_.kikaku->display(&w_, &w_, specHostRow());
}

// A negative `gridRow` means the body: no class is passed on, which is different from a row whose
// class cell is blank.
QString OcPickers::pickerKamoku(int gridRow) const
{
    // The fitting's cost item (the body's default when blank); a row's by
    // its class: the default of the class, on 一覧 of the row's class.
    const std::optional<QString> rowClass =
        gridRow < 0 ? std::nullopt : std::optional<QString>(ocCell(w_.SpC1MeiEdit, gridRow, MeiCol::Class));
    return PickerCostItem(w_.Txt_KC->text(), w_.setup_.defaults, w_.surroundings_.tab_, rowClass);
}

// Works in three cases: a list cell in 編集, a surroundings cell, or a box known by its object name.
// `recorded_` and the caller are set before a picker opens, as the answer comes back separately.
void OcPickers::masterReference()
{
    if (w_.editMode_) {
        // 編集: the list's names, cost item and summary code.
        const int row = w_.SpS2->currentRow(), col = w_.SpS2->currentColumn();
        // With no current cell this is null, and the test below then returns.
        QTableWidgetItem* it = w_.SpS2->item(row, col);
        const int kind = ListPickerKind(col);
        if (w_.actCtl_ != w_.SpS2 || kind == 0 || !w_.setup_.pickers || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        // Stored counting from 1; takePick and takeLinkedPick subtract it again.
        recorded_ = {QStringLiteral("SpS2"), row + 1, col + 1, 0};
        if (kind != 5) {
            // A cost item of "7" is passed as "007". A blank one, or kind 3, uses the body's
            // default instead.
            const QString kc = ocCell(w_.SpS2, row, ListCol::CostItem).trimmed();
            w_.setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                              kind == 3 || kc.isEmpty() ? w_.setup_.defaults.body
                                                                        : kc.rightJustified(3, QLatin1Char('0')));
        }
        w_.setup_.pickers->setCaller(&w_);
        w_.setup_.pickers->open(kind, pickers::kOpenAdditions);
        return;
    }
    if (w_.actCtl_ == w_.SpC1MeiEdit) {
        const int row = w_.SpC1MeiEdit->currentRow(), col = w_.SpC1MeiEdit->currentColumn();
        QTableWidgetItem* it = w_.SpC1MeiEdit->item(row, col);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return; // a locked cell opens nothing
        // The shape picker answers at once, so `recorded_` isn't needed. Without a choice the cell
        // keeps its text.
        if (col == MeiCol::Pattern) {
            if (!w_.setup_.shapes)
                return;
            if (const std::optional<QString> letter = w_.setup_.shapes->pick(&w_, it->text().trimmed()))
                it->setText(*letter); // the row follows as if typed
            return;
        }
        const int kind = SurroundingsPickerKind(col);
        if (kind == 0 || !w_.setup_.pickers)
            return;
        recorded_ = {QStringLiteral("SpC1MeiEdit"), row + 1, col + 1, 0};
        if (kind == 8 || kind == 9 || kind == 3)
            w_.setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(), pickerKamoku(row));
        w_.setup_.pickers->setCaller(&w_);
        w_.setup_.pickers->open(kind, kind == 10 ? pickers::kOpenMaster : pickers::kOpenAdditions);
        return;
    }
    if (!w_.setup_.pickers || !w_.actCtl_)
        return;
    const QString box = w_.actCtl_->objectName();
    const int kind = BoxPickerKind(box);
    if (kind == 0)
        return;
    // For a box just the name matters; row and column are fillers.
    recorded_ = {box, 1, 1, 0};
    if (kind != 5)
        w_.setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                       kind == 3 ? w_.setup_.defaults.body : pickerKamoku(-1));
    w_.setup_.pickers->setCaller(&w_);
    w_.setup_.pickers->open(kind, pickers::kOpenAdditions);
}

// The cell is looked up and tested again, since the grid may have changed while the picker was
// open. A pick whose kind doesn't match the recorded column or box is dropped.
void OcPickers::takePick(const pickers::Pick& pick)
{
    // 科目 in three digits, 集計 in two, a unit as its code.
    const auto stored = [&](int width) { return PickedCode(pick.code, width); };
    if (recorded_.control == u"SpS2") {
        // 編集: the cost item or summary code into the list cell picked for.
        QTableWidgetItem* it = w_.SpS2->item(recorded_.row - 1, recorded_.col - 1);
        if (!w_.editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        if (recorded_.col - 1 == ListCol::CostItem && pick.pickKind == 3)
            it->setText(stored(3));
        else if (recorded_.col - 1 == ListCol::Summary && pick.pickKind == 5)
            it->setText(stored(2));
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1, col = recorded_.col - 1;
        QTableWidgetItem* it = w_.SpC1MeiEdit->item(row, col);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return;
        if (col == MeiCol::CostItem && pick.pickKind == 3)
            it->setText(stored(3));
        else if (col == MeiCol::Summary && pick.pickKind == 5)
            it->setText(stored(2));
        else if (col == MeiCol::Unit && pick.pickKind == 0)
            it->setText(pick.code.trimmed());
        return;
    }
    QLineEdit* box = recorded_.control == u"Txt_KC" && pick.pickKind == 3   ? w_.Txt_KC
                     : recorded_.control == u"Txt_SC" && pick.pickKind == 5 ? w_.Txt_SC
                                                                            : nullptr;
    if (!box)
        return;
    box->setText(stored(box == w_.Txt_KC ? 3 : 2));
    // setText doesn't emit textEdited, so it is sent by hand for the box's handlers to treat the
    // pick as typing.
    emit box->textEdited(box->text());
}

void OcPickers::takeLinkedPick(const pickers::LinkedPick& pick)
{
    const QString code = pick.code.trimmed();
    if (recorded_.control == u"SpS2") {
        // 編集: a material or spec name into its list cell, its code behind it.
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = w_.SpS2->item(row, pick.specification ? ListCol::SpecName : ListCol::MaterialName);
        if (!w_.editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        // The name's change is reported before the code cell is written, so a handler reacting to
        // it still finds the old code.
        it->setText(pick.name);
        ocSet(w_.SpS2, row, pick.specification ? ListCol::SpecCode : ListCol::MaterialCode, code, false);
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = w_.SpC1MeiEdit->item(row, pick.specification ? MeiCol::SpecName : MeiCol::MaterialName);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return;
        it->setText(pick.name); // the row follows as if typed
        ocSet(w_.SpC1MeiEdit, row, pick.specification ? MeiCol::SpecCode : MeiCol::MaterialCode, code);
        return;
    }
    // A pick begun in either a name box or its code box counts, as both are filled together.
    const bool body = recorded_.control == u"Txt_ZName" || recorded_.control == u"Txt_Z2" ||
                      recorded_.control == u"Txt_KName" || recorded_.control == u"Txt_K2";
    if (!body)
        return;
    QLineEdit* name = pick.specification ? w_.Txt_KName : w_.Txt_ZName;
    QLineEdit* codeBox = pick.specification ? w_.Txt_K2 : w_.Txt_Z2;
    name->setText(pick.name);
    // Both boxes are filled before the signal below, so its handlers see a name and code that
    // belong together.
    codeBox->setText(code);
    emit name->textEdited(name->text());
}

// Moves a window that is already open to the present host row and never opens one. It differs from
// specLinesFollow only in the last argument of `move`.
void OcPickers::specLinesBack()
{
    if (w_.setup_.kikaku && w_.setup_.kikaku->isOpen())
        w_.setup_.kikaku->move(&w_, &w_, specHostRow(), 2);
}

void OcPickers::specLinesFollow()
{
    if (w_.setup_.kikaku && w_.setup_.kikaku->isOpen())
        w_.setup_.kikaku->move(&w_, &w_, specHostRow(), 0);
}

} // namespace fittings::older::ui
