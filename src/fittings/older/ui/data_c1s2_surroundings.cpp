// The surroundings grid of the older fittings window: its commands (clear,
// copy, paste, insert, cut, delete) and the moves of Enter.
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

QLineEdit* Data_C1S2::openSurroundingsEditor() const
{
    // The open editor of the current cell, if any.
    return qobject_cast<QLineEdit*>(SpC1MeiEdit->indexWidget(SpC1MeiEdit->currentIndex()));
}

void Data_C1S2::surroundingsRowChanged(int row)
{
    rowEdited(row, MeiCol::MaterialName);
}

void Data_C1S2::clearSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        if (e->hasSelectedText())
            e->del();
        return;
    }
    std::vector<int> touched;
    filling_ = true;
    for (const QTableWidgetSelectionRange& range : SpC1MeiEdit->selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            if (r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
                continue;
            Surrounding& row = fitting_.rows[size_t(shownRows_[size_t(r)])];
            if (row.kept)
                continue;
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
                if (ocShownOnly(c) || SpC1MeiEdit->isColumnHidden(c))
                    continue;
                if (QTableWidgetItem* it = SpC1MeiEdit->item(r, c))
                    it->setText(QString());
                // The code behind a name goes with it.
                if (c == MeiCol::MaterialName)
                    ocSet(SpC1MeiEdit, r, MeiCol::MaterialCode, QString());
                else if (c == MeiCol::SpecName)
                    ocSet(SpC1MeiEdit, r, MeiCol::SpecCode, QString());
            }
            touched.push_back(r);
        }
    }
    filling_ = false;
    for (int r : touched)
        surroundingsRowChanged(r);
}

void Data_C1S2::copySurroundings()
{
    // From the surroundings grid or the reference, whose first column is
    // the fitting's symbol and whose others are the grid's.
    const bool reference = actCtl_ == SpC1MeiS && !SpC1MeiS->isHidden();
    QTableWidget* from = reference ? SpC1MeiS : SpC1MeiEdit;
    const int offset = reference ? 1 : 0;
    if (!reference)
        if (QLineEdit* e = openSurroundingsEditor()) {
            e->copy(); // the selected text only
            return;
        }
    const QList<QTableWidgetSelectionRange> ranges = from->selectedRanges();
    const int cr = from->currentRow(), cc = from->currentColumn();
    if (ranges.isEmpty() && (cr < 0 || cc < 0))
        return;
    const QTableWidgetSelectionRange range = ranges.isEmpty() ? QTableWidgetSelectionRange(cr, cc, cr, cc) : ranges.first();
    copyCol1_ = std::max(0, range.leftColumn() - offset);
    copyCol2_ = range.rightColumn() - offset;
    if (copyCol2_ < 0)
        return; // the symbol alone
    copyWholeRows_ = copyCol1_ == 0 && copyCol2_ == MeiCol::Count_ - 1;
    copiedCodes_.clear();
    copiedRows_.clear();
    QStringList lines;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        // The cells shown; the codes behind the names and the names behind
        // the codes go with them, and whole rows with all they hold.
        QStringList cells;
        for (int c = copyCol1_; c <= copyCol2_; ++c)
            if (!from->isColumnHidden(c + offset))
                cells << ocCell(from, r, c + offset);
        lines << cells.join(QLatin1Char('\t'));
        const Surrounding* row = nullptr;
        if (reference && r < int(reference_.size()))
            row = &reference_[size_t(r)].second;
        else if (!reference && r < int(shownRows_.size()) && shownRows_[size_t(r)] >= 0)
            row = &fitting_.rows[size_t(shownRows_[size_t(r)])];
        OcCopiedCodes codes;
        if (row)
            codes = {row->materialCode, row->specCode, row->materialName, row->specName};
        copiedCodes_.push_back(codes);
        copiedRows_.push_back(row ? *row : Surrounding{});
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void Data_C1S2::pasteCopiedRows(int top)
{
    // Whole rows: every row copied goes into a row from `top` on (a
    // stored row keeps its key and lines), on a class tab as that class.
    const int n = int(copiedRows_.size());
    if (top + n > int(shownRows_.size()))
        shownRows_.resize(size_t(top + n), -1);
    for (int i = 0; i < n; ++i) {
        const int r = top + i;
        Surrounding s = copiedRows_[size_t(i)];
        s.kept = false;
        s.seq.clear();
        s.storedQuantity.clear();
        s.lines.clear();
        s.specLines = false;
        s.linesEdited = false;
        if (tab_ != 0) {
            s.in.cls = QString::number(tab_);
            s.in.cls = StoredClass(s.in); // a minus row stays a glass row
        }
        if (const int at = shownRows_[size_t(r)]; at >= 0) {
            Surrounding& target = fitting_.rows[size_t(at)];
            if (target.kept)
                continue;
            s.key2 = target.key2;
            s.lines = target.lines;
            s.specLines = target.specLines;
            target = s;
        } else {
            s.key2 = 0;
            fitting_.rows.push_back(s);
            shownRows_[size_t(r)] = int(fitting_.rows.size()) - 1;
        }
    }
    changed_ = true;
    const int current = SpC1MeiEdit->currentColumn();
    fillSurroundings();
    SpC1MeiEdit->setCurrentCell(top, std::max(0, current));
}

void Data_C1S2::pasteSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        e->paste();
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return;
    const QList<QTableWidgetSelectionRange> ranges = SpC1MeiEdit->selectedRanges();
    const int top = ranges.isEmpty() ? SpC1MeiEdit->currentRow() : ranges.first().topRow();
    const int left = ranges.isEmpty() ? SpC1MeiEdit->currentColumn() : ranges.first().leftColumn();
    if (top < 0 || left < 0)
        return;
    if (copyWholeRows_ && left == 0 && !copiedRows_.empty()) {
        pasteCopiedRows(top);
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (top + int(lines.size()) > SpC1MeiEdit->rowCount()) {
        // Blank rows enough for the block.
        const QSignalBlocker b(SpC1MeiEdit);
        const int from = SpC1MeiEdit->rowCount();
        SpC1MeiEdit->setRowCount(top + int(lines.size()));
        shownRows_.resize(size_t(SpC1MeiEdit->rowCount()), -1);
        for (int r = from; r < SpC1MeiEdit->rowCount(); ++r)
            for (int c = 0; c < MeiCol::Count_; ++c)
                ocSet(SpC1MeiEdit, r, c, QString(), !ocShownOnly(c));
    }
    std::vector<int> touched;
    filling_ = true;
    for (int i = 0; i < int(lines.size()); ++i) {
        const int r = top + i;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        bool any = false;
        // Each cell into the next column shown.
        for (int j = 0, c = left; j < int(cells.size()) && c < MeiCol::Count_; ++j, ++c) {
            while (c < MeiCol::Count_ && SpC1MeiEdit->isColumnHidden(c))
                ++c;
            if (c >= MeiCol::Count_)
                break;
            QTableWidgetItem* it = SpC1MeiEdit->item(r, c);
            if (ocShownOnly(c) || !it || !(it->flags() & Qt::ItemIsEditable))
                continue;
            // A text the column would not take as typed is not pasted.
            QString v = cells[j];
            if (c == MeiCol::Unit)
                if (const std::optional<QString> code = ocUnitCodeOfName(&units_, v))
                    v = *code; // a unit's name: its code
            if (c == MeiCol::Class || c == MeiCol::Unit || c == MeiCol::Pattern || c == MeiCol::Sign)
                v = v.left(1);
            int pos = 0;
            if (OcMeiKeyValidator(c, nullptr).validate(v, pos) != QValidator::Acceptable)
                continue;
            it->setText(v);
            any = true;
        }
        if (any)
            touched.push_back(r);
    }
    filling_ = false;
    for (int r : touched)
        surroundingsRowChanged(r);
    // The codes behind the names pasted, when the paste starts where the copy started.
    if (left != copyCol1_)
        return;
    const auto copied = [this](int c) { return copyCol1_ <= c && c <= copyCol2_; };
    const bool material = copied(MeiCol::MaterialName), spec = copied(MeiCol::SpecName);
    const bool materialName = copied(MeiCol::MaterialCode) && !material, specName = copied(MeiCol::SpecCode) && !spec;
    for (int i = 0; i < int(copiedCodes_.size()) && i < int(lines.size()); ++i) {
        const int r = top + i;
        if (r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
            continue;
        Surrounding& row = fitting_.rows[size_t(shownRows_[size_t(r)])];
        if (row.kept)
            continue;
        const OcCopiedCodes& from = copiedCodes_[size_t(i)];
        if (material)
            ocSet(SpC1MeiEdit, r, MeiCol::MaterialCode, from.materialCode);
        if (spec)
            ocSet(SpC1MeiEdit, r, MeiCol::SpecCode, from.specCode);
        if (materialName)
            ocSet(SpC1MeiEdit, r, MeiCol::MaterialName, from.materialName);
        if (specName)
            ocSet(SpC1MeiEdit, r, MeiCol::SpecName, from.specName);
        surroundingsRowChanged(r);
    }
}

void Data_C1S2::insertBlankSurroundings()
{
    // As many blank rows as rows are selected, above the selection.
    int top = SpC1MeiEdit->currentRow(), n = top >= 0 ? 1 : 0;
    if (const QList<QTableWidgetSelectionRange> ranges = SpC1MeiEdit->selectedRanges(); !ranges.isEmpty()) {
        top = ranges.first().topRow();
        n = ranges.first().rowCount();
    }
    insertBlankSurroundingsAt(top, n);
}

void Data_C1S2::insertCopiedSurroundings()
{
    // As many rows as were copied whole go in above the current row, the
    // copies in them.
    if (!copyWholeRows_ || copiedRows_.empty())
        return;
    const int top = std::max(0, SpC1MeiEdit->currentRow());
    insertBlankSurroundingsAt(top, int(copiedRows_.size()));
    pasteCopiedRows(top);
    SpC1MeiEdit->clearSelection();
    SpC1MeiEdit->setRangeSelected(QTableWidgetSelectionRange(top, 0, top + int(copiedRows_.size()) - 1, MeiCol::Count_ - 1),
                                  true);
}

void Data_C1S2::insertBlankSurroundingsAt(int top, int n)
{
    // On a class tab the blank rows are rows of the tab's class.
    if (top < 0 || n <= 0 || top >= int(shownRows_.size()))
        return;
    specLinesBack();
    const int at = shownRows_[size_t(top)];
    if (at >= 0) {
        Surrounding blank;
        if (tab_ != 0)
            blank.in.cls = QString::number(tab_);
        fitting_.rows.insert(fitting_.rows.begin() + at, size_t(n), blank);
    }
    fillSurroundings();
    if (at < 0) {
        // Below the rows: the grid grows by as many blank rows.
        const QSignalBlocker b(SpC1MeiEdit);
        filling_ = true;
        const int from = SpC1MeiEdit->rowCount();
        SpC1MeiEdit->setRowCount(from + n);
        shownRows_.resize(size_t(from + n), -1);
        for (int r = from; r < from + n; ++r)
            for (int c = 0; c < MeiCol::Count_; ++c)
                ocSet(SpC1MeiEdit, r, c, QString(), !ocShownOnly(c));
        filling_ = false;
    }
    SpC1MeiEdit->setCurrentCell(top, std::max(0, SpC1MeiEdit->currentColumn()));
    specLinesFollow();
}

void Data_C1S2::cutSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        e->cut();
        return;
    }
    copySurroundings();
    if (copyWholeRows_)
        deleteSurroundingRows(false);
    else
        clearSurroundings();
}

void Data_C1S2::deleteSurroundingRows(bool ask)
{
    std::vector<int> picked;
    for (const QModelIndex& i : SpC1MeiEdit->selectionModel()->selectedRows())
        picked.push_back(i.row());
    if (picked.empty() && SpC1MeiEdit->currentRow() >= 0)
        picked.push_back(SpC1MeiEdit->currentRow());
    std::vector<int> rows;
    for (int r : picked)
        if (r < int(shownRows_.size()) && shownRows_[size_t(r)] >= 0)
            rows.push_back(shownRows_[size_t(r)]);
    if (rows.empty())
        return;
    if (ask && platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                                QStringLiteral("削除確認")) != mb::OK)
        return;
    specLinesBack();
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int i : rows) {
        if (const long long k2 = fitting_.rows[size_t(i)].key2)
            fitting_.deleted.push_back(k2);
        fitting_.rows.erase(fitting_.rows.begin() + i);
    }
    changed_ = true;
    fillSurroundings();
    specLinesFollow();
}

std::pair<int, int> Data_C1S2::nextSurroundingsCell(int row, int col, bool forward) const
{
    const QTableWidget* g = SpC1MeiEdit;
    // 分類 (一覧 only) … 個所 of the display shown.
    int first = tab_ == 0 ? int(MeiCol::Class) : int(MeiCol::MaterialName);
    while (first < MeiCol::Count && g->isColumnHidden(first))
        ++first;
    const int last = MeiCol::Count;
    int r = row, c = col;
    if (col > last)
        return {row, col}; // other columns do not move
    if (col < 0)
        c = first; // the row's first cell that can be typed in
    else if (forward) {
        if (col < last)
            c = col + 1;
        else if (row < g->rowCount() - 1)
            r = row + 1, c = first;
    } else if (col > first) {
        c = col - 1;
    } else if (row > 0) {
        r = row - 1, c = last;
    }
    // On to the first cell that can be typed in, in the direction of the move.
    const auto open = [&](int cc) {
        const QTableWidgetItem* it = g->item(r, cc);
        return !g->isColumnHidden(cc) && (!it || (it->flags() & Qt::ItemIsEditable));
    };
    const int n = g->columnCount();
    for (int i = 0, cc = c; i < n; ++i, cc = (cc + (forward ? 1 : n - 1)) % n)
        if (open(cc))
            return {r, cc};
    return {r, c};
}

std::pair<int, int> ocNextOpenCell(const QTableWidget* g, int row, int col, bool forward)
{
    const int cols = g->columnCount();
    const long long cells = (long long)g->rowCount() * cols;
    for (long long at = (long long)row * cols + col + (forward ? 1 : -1); at >= 0 && at < cells; at += forward ? 1 : -1) {
        const int r = int(at / cols), c = int(at % cols);
        const QTableWidgetItem* it = g->item(r, c);
        if (!g->isColumnHidden(c) && it && (it->flags() & Qt::ItemIsEditable))
            return {r, c};
    }
    return {row, col};
}

void Data_C1S2::enterInSurroundings(bool forward)
{
    const int row = SpC1MeiEdit->currentRow(), col = SpC1MeiEdit->currentColumn();
    if (row < 0)
        return;
    const auto [r, c] = nextSurroundingsCell(row, col, forward);
    // Moving the current cell commits the open editor first.
    SpC1MeiEdit->setCurrentCell(r, c);
}

} // namespace fittings::older::ui
