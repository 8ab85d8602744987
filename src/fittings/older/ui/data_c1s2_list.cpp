// The fittings list of the older fittings window: filling it, its rows and
// cells, the list commands (insert, add, delete, copy, cut) and 編集.
#include "fittings/older/ui/data_c1s2_p.h"
#include "app/lock_kind.h"
#include "app/dropdown_lists.h"

namespace fittings::older::ui {

namespace {

// The list cells of 編集 that are not typed in: the login, SEQ, the
// finish class's name (its code is typed), the codes behind the names (set
// by a pick) and the key.
bool ocListShownOnly(int column)
{
    return column == ListCol::Login || column == ListCol::Seq || column == ListCol::FinishName ||
           column == ListCol::MaterialCode || column == ListCol::SpecCode || column == ListCol::Key1;
}

// A size of the list in metres (three decimals), 999.999 at most.
QString ocListSize(const QString& mm)
{
    bool ok = false;
    const double v = mm.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return QString::number(std::min(v / 1000, 999.999), 'f', 3);
}

// The block of list rows `top` to `bottom` and columns `left` to `right`
// on the clipboard as the grid's text: the cells shown, TAB between cells
// and a line a row.
void ocListRowsToClipboard(const QTableWidget* g, int top, int bottom, int left = 0, int right = ListCol::Count_ - 1)
{
    QStringList lines;
    for (int r = std::max(top, 0); r <= bottom && r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = left; c <= right && c < g->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                cells << ocCell(g, r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    if (!lines.isEmpty())
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// The whole rows selected in the list, from the smaller to the larger end
// of the selection (the current row when none is selected), on the clipboard.
void ocSelectedRowsToClipboard(const QTableWidget* g, int current)
{
    const QModelIndexList rows = g->selectionModel()->selectedRows();
    int top = rows.isEmpty() ? current : rows.front().row(), bottom = top;
    for (const QModelIndex& i : rows) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
    }
    ocListRowsToClipboard(g, top, bottom);
}

} // namespace

void Data_C1S2::fillList()
{
    const QSignalBlocker b(SpS2);
    // 編集 types into the list's cells (a key, F2 or a double click opens
    // the cell); 参照 only reads it. The cells keep the flags of 編集 in
    // both modes (参照 opens none), so a switch rewrites only their texts.
    SpS2->setEditTriggers(editMode_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    // 編集 colours the spec name by the body's further lines.
    withLines_.clear();
    if (editMode_) {
        try {
            withLines_ = store_->bodiesWithSpecLines();
        } catch (const platform::Error&) {
        }
    }
    SpS2->setRowCount(int(list_.size()));
    for (int r = 0; r < int(list_.size()); ++r)
        fillListRow(r);
    // 編集 adds blank rows for new fittings.
    const int blank = (editMode_ ? kOcBlankRows : 1) + extraRows_;
    SpS2->setRowCount(int(list_.size()) + blank);
    for (int r = int(list_.size()); r < SpS2->rowCount(); ++r)
        for (int c = 0; c < ListCol::Count_; ++c)
            ocSet(SpS2, r, c, QString(), listCellTyped(c));
    for (int r = int(list_.size()); r < SpS2->rowCount(); ++r)
        forgetListLines(r);
    listColDisp();
    // The specification window of 編集 shows the lines of the row now under it.
    if (editMode_ && actCtl_ == SpS2 && SpS2->currentRow() >= 0)
        specLinesFollow();
}

namespace {

// The cells a list row shows are the same for both fittings.
bool ocSameListRow(const Fitting& a, const Fitting& b)
{
    return a.key1 == b.key1 && a.symbol == b.symbol && a.shape.trimmed() == b.shape.trimmed() && a.W == b.W && a.H == b.H &&
           a.login == b.login && a.A == b.A && a.B == b.B && a.naigai == b.naigai && a.count == b.count &&
           a.materialName == b.materialName && a.specName == b.specName && a.costItem == b.costItem &&
           a.summary == b.summary && a.seq == b.seq && a.finishClass == b.finishClass && a.floor == b.floor &&
           a.materialCode == b.materialCode && a.specCode == b.specCode;
}

} // namespace

void Data_C1S2::fillListAfterInserts(const std::vector<Fitting>& before)
{
    // The rows of 参照 show their fittings exactly (nothing is typed into
    // them), so a row whose fitting reads as before keeps its cells.
    if (editMode_ || SpS2->rowCount() < int(before.size())) {
        fillList();
        return;
    }
    const QSignalBlocker b(SpS2);
    QSet<long long> held;
    for (const Fitting& f : before)
        held.insert(f.key1);
    const auto isNew = [&](const Fitting& f) { return f.key1 != 0 && !held.contains(f.key1); };
    size_t old = 0;
    for (int r = 0; r < int(list_.size()); ++r) {
        const Fitting& f = list_[size_t(r)];
        if (old < before.size() && before[old].key1 == f.key1) {
            if (!ocSameListRow(before[old], f))
                fillListRow(r);
            ++old;
        } else if (!isNew(f)) {
            fillList(); // the list moved otherwise: filled again whole
            return;
        } else {
            // The new fittings that follow one another go in as one block of
            // rows, their cells told to the view as one change of the block
            // instead of one a cell.
            int last = r;
            while (last + 1 < int(list_.size()) && isNew(list_[size_t(last + 1)]))
                ++last;
            QAbstractItemModel* m = SpS2->model();
            m->insertRows(r, last - r + 1);
            {
                const QSignalBlocker quiet(m);
                for (int k = r; k <= last; ++k)
                    fillListRow(k);
            }
            emit m->dataChanged(m->index(r, 0), m->index(last, ListCol::Count_ - 1));
            r = last;
        }
    }
    if (old != before.size()) {
        fillList();
        return;
    }
    listColDisp();
}

void Data_C1S2::fillListRow(int r)
{
    const QSignalBlocker b(SpS2);
    {
        const Fitting& f = list_[size_t(r)];
        const QString cells[ListCol::Count_] = {f.symbol, f.shape.trimmed(), ocListSize(f.W), ocListSize(f.H), f.login,
                                                ocListSize(f.A), ocListSize(f.B), ocNaigaiName(f.naigai), f.count,
                                                f.materialName, f.specName, f.costItem, f.summary,
                                                f.skirting ? ocSkirtingName() : QString(), f.seq,
                                                f.finishClass ? QString::number(f.finishClass) : QString(),
                                                finishNames_.value(f.finishClass), f.floor, f.materialCode, f.specCode,
                                                QString::number(f.key1)};
        // A blank row inserted in the list holds nothing.
        for (int c = 0; c < ListCol::Count_; ++c)
            ocSet(SpS2, r, c, f.key1 == 0 ? QString() : cells[c], listCellTyped(c));
    }
    forgetListLines(r);
}

void Data_C1S2::forgetListLines(int r)
{
    // (A cell that holds none is left alone: each data set is a change the view hears.)
    if (QTableWidgetItem* it = SpS2->item(r, ListCol::SpecName))
        for (const int role : {kOcLinesRole, kOcLinesEditedRole})
            if (it->data(role).isValid())
                it->setData(role, QVariant());
}

SpecLines Data_C1S2::listLines(int r)
{
    SpecLines out(size_t(pickers::kikaku::kLines));
    QTableWidgetItem* it = SpS2->item(r, ListCol::SpecName);
    if (!it)
        return out;
    if (!it->data(kOcLinesRole).isValid()) {
        // Read once from the stored body (a row without a key has none).
        const long long key = ocCell(SpS2, r, ListCol::Key1).trimmed().toLongLong();
        SpecLines stored = key ? store_->load(key).lines : SpecLines{};
        QStringList texts;
        for (int i = 0; i < pickers::kikaku::kLines; ++i)
            texts << (size_t(i) < stored.size() ? stored[size_t(i)].code : QString());
        for (int i = 0; i < pickers::kikaku::kLines; ++i)
            texts << (size_t(i) < stored.size() ? stored[size_t(i)].name : QString());
        it->setData(kOcLinesRole, texts);
    }
    const QStringList texts = it->data(kOcLinesRole).toStringList();
    for (int i = 0; i < pickers::kikaku::kLines && i + pickers::kikaku::kLines < texts.size(); ++i)
        out[size_t(i)] = {texts[i], texts[i + pickers::kikaku::kLines]};
    return out;
}

bool Data_C1S2::listLinesEdited(int r) const
{
    const QTableWidgetItem* it = SpS2->item(r, ListCol::SpecName);
    return it && it->data(kOcLinesEditedRole).toBool();
}

void Data_C1S2::listColDisp()
{
    // 参照 by the display chosen; 編集 without the finish-class name.
    const bool classes = !editMode_ && dispKbn_ == 1;
    for (int c = 0; c < ListCol::Count_; ++c) {
        bool hidden = c == ListCol::Key1 || c == ListCol::MaterialCode || c == ListCol::SpecCode;
        if (classes)
            hidden = c != ListCol::Symbol && c != ListCol::Naigai && c != ListCol::FinishName && c != ListCol::Floor;
        else if (c == ListCol::FinishName)
            hidden = true;
        SpS2->setColumnHidden(c, hidden);
    }
}

void Data_C1S2::setListDisplay(int dispKbn)
{
    dispKbn_ = dispKbn == 1 ? 1 : 0;
    listColDisp();
}

bool Data_C1S2::listCellTyped(int col) const
{
    // 階 is closed where the floor division is given by floor instruction.
    if (col == ListCol::Floor && setup_.options && setup_.options->kaibetuSiji.trimmed() == u"1")
        return false;
    return !ocListShownOnly(col);
}

QStringList Data_C1S2::listChoices(int row, int col)
{
    const std::optional<app::ProjectOptions>& o = setup_.options;
    const QString naigai = ocCell(SpS2, row, ListCol::Naigai).trimmed();
    const bool exterior = naigai.startsWith(u'外') || naigai == u"共用";
    QStringList items;
    if (col == ListCol::FinishCode) {
        items << QString();
        if (!o || (exterior ? o->siageKbnSumGaibu : o->siageKbnSumNaibu) == u"1") {
            QList<int> codes = finishNames_.keys();
            std::sort(codes.begin(), codes.end());
            for (int code : codes)
                items << QString::number(code);
        }
    } else if (col == ListCol::Floor) {
        const bool floors = o && o->kaiKamSumTategu == u"1" &&
                            (o->kaibetuSiji.trimmed() == u"2" || o->kaibetuSiji.trimmed().isEmpty()) && !exterior;
        if (floors && setup_.codeNames)
            items = func::Get_FloorTypeList(*setup_.codeNames, o->kaibetuSiji.trimmed(), 12).split(u'\t');
        while (!items.isEmpty() && items.back().isEmpty())
            items.removeLast();
        if (items.isEmpty())
            items << QStringLiteral("  ");
    } else if (col == ListCol::Skirting) {
        items << QString() << ocSkirtingName();
    } else if (col == ListCol::Summary && lookupLists_) {
        const QString costItem = ocCell(SpS2, row, ListCol::CostItem).trimmed().rightJustified(3, QLatin1Char('0'));
        try {
            for (const ListItem& i : summaries_.listFor(costItem, setup_.project, setup_.nameMaster, setup_.symbols))
                items << i.text;
        } catch (const platform::Error&) {
            // a list that cannot be read offers nothing
        }
    }
    return items;
}

QColor Data_C1S2::listCellColour(int row, int col) const
{
    // 参照: every cell locked and grey. 編集: the cells not typed in (login,
    // SEQ) grey, the material name green, the spec
    // name green or, with further lines, cyan.
    if (!editMode_ || ocListShownOnly(col))
        return kOcKeptBack;
    if (col == ListCol::MaterialName)
        return kOcNoLines;
    if (col == ListCol::SpecName) {
        if (const QTableWidgetItem* it = SpS2->item(row, col); it && it->data(kOcLinesEditedRole).toBool()) {
            const QStringList texts = it->data(kOcLinesRole).toStringList();
            const bool any = std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.trimmed().isEmpty(); });
            return any ? kOcLines : kOcNoLines;
        }
        return withLines_.contains(ocCell(SpS2, row, ListCol::Key1).trimmed().toLongLong()) ? kOcLines : kOcNoLines;
    }
    return {};
}

void Data_C1S2::reloadList(int filled)
{
    std::vector<int> blanks;
    for (int i = 0; i < int(list_.size()); ++i)
        if (list_[size_t(i)].key1 == 0 && i != filled)
            blanks.push_back(i);
    try {
        list_ = store_->list();
    } catch (const platform::Error&) {
        return; // the list as it was
    }
    for (int at : blanks)
        if (at < int(list_.size()))
            list_.insert(list_.begin() + at, Fitting{});
}

long long Data_C1S2::placeBeforeOf(int row) const
{
    for (int j = std::max(row + 1, 0); j < int(list_.size()); ++j)
        if (list_[size_t(j)].key1)
            return list_[size_t(j)].key1;
    return 0;
}

int Data_C1S2::storedAbove(int row) const
{
    int n = 0;
    for (int j = 0; j < std::min(row, int(list_.size())); ++j)
        n += list_[size_t(j)].key1 ? 1 : 0;
    return n;
}

void Data_C1S2::insertBlankFittings()
{
    int first = -1, last = -1;
    for (const QTableWidgetSelectionRange& r : SpS2->selectedRanges()) {
        first = first < 0 ? r.topRow() : std::min(first, r.topRow());
        last = std::max(last, r.bottomRow());
    }
    if (first < 0)
        first = last = editMode_ ? SpS2->currentRow() : listRow_;
    if (first < 0)
        return;
    const int n = last - first + 1;
    if (editMode_) {
        // The list edited as a table: blank rows for new fittings, stored
        // in their places when 編集 is left. The specification window
        // writes its lines back before the rows move and then shows the
        // active row.
        specLinesBack();
        {
            const QSignalBlocker b(SpS2);
            for (int i = 0; i < n; ++i) {
                SpS2->insertRow(first);
                for (int c = 0; c < ListCol::Count_; ++c)
                    ocSet(SpS2, first, c, QString(), c != ListCol::Login && c != ListCol::Seq && c != ListCol::Key1);
            }
            SpS2->setCurrentCell(first, ListCol::Symbol);
        }
        specLinesFollow();
        return;
    }
    if (!saveShown())
        return;
    if (first >= int(list_.size())) {
        // Below the list every row is a new fitting already.
        chooseRow(first);
        return;
    }
    list_.insert(list_.begin() + first, size_t(n), Fitting{});
    // The fitting shown moves down with its row and gives up its row lock.
    try {
        if (fitting_.key1)
            store_->unlockRow(fitting_.key1);
    } catch (const platform::Error&) {
    }
    for (Fitting& f : list_)
        if (fitting_.key1 && f.key1 == fitting_.key1)
            f.login.clear();
    fitting_ = Fitting{};
    listRow_ = first;
    changed_ = false;
    fillList();
    showFitting();
    Txt_Kigou->setFocus();
}

void Data_C1S2::addListRows()
{
    extraRows_ += 50;
    if (editMode_) {
        // 編集: blank rows below the list as typed; refilling it from the
        // stored fittings would drop what was typed and inserted.
        const QSignalBlocker b(SpS2);
        const int from = SpS2->rowCount();
        SpS2->setRowCount(from + 50);
        for (int r = from; r < SpS2->rowCount(); ++r)
            for (int c = 0; c < ListCol::Count_; ++c)
                ocSet(SpS2, r, c, QString(), listCellTyped(c));
        SpS2->setFocus();
        return;
    }
    fillList();
    if (!editMode_) {
        const QSignalBlocker b(SpS2);
        SpS2->selectRow(listRow_);
    }
    SpS2->setFocus();
}

void Data_C1S2::addFitting()
{
    readBodyFields();
    if (fitting_.symbol.isEmpty())
        return;
    if (!saveShown())
        return;
    chooseRow(int(list_.size()));
    Txt_Kigou->setFocus();
}

void Data_C1S2::deleteFitting()
{
    if (listRow_ < 0 || listRow_ >= int(list_.size()))
        return;
    app::AppState& s = setup_.state;
    const app::LockKind code = app::LockKind::TateguIchiran;
    if (Edit_C1S2::chk_HaitaLock(s, setup_.database, code) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
        return;
    }
    if (platform::msgBox(QStringLiteral("建具の削除を行います。よろしいですか"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                         kOcTitle) != mb::OK)
        return;
    const long long key = list_[size_t(listRow_)].key1;
    if (key == 0) {
        // A blank row of the list: it goes without a statement, and the
        // new fitting typed in it with it.
        changed_ = false;
        goOnAfterRemoval(listRow_);
        return;
    }
    try {
        // Taken only if still free: another login may have taken it while the question was open.
        if (Edit_C1S2::take_HaitaLock(s, setup_.database, code) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
            return;
        }
        store_->remove(key);
        Edit_C1S2::upd_HaitaLock(s, setup_.database, code, true);
    } catch (const platform::Error& e) {
        Edit_C1S2::upd_HaitaLock(s, setup_.database, code, true);
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return;
    }
    goOnAfterRemoval(listRow_);
}

void Data_C1S2::goOnAfterRemoval(int at)
{
    // The fitting shown is gone: the list read again, and the row at `at`
    // (after the list when beyond it) chosen and locked.
    anyChange_ = true;
    fitting_ = Fitting{};
    changed_ = false;
    listRow_ = -1;
    try {
        list_ = store_->list();
    } catch (const platform::Error&) {
        list_.clear();
    }
    fillList();
    SpS2->clearSelection();
    chooseRow(std::clamp(at, 0, int(list_.size())));
}

std::pair<int, int> Data_C1S2::nextListCell(int row, int col, bool forward) const
{
    static constexpr int order[] = {ListCol::Symbol, ListCol::Shape,        ListCol::W,        ListCol::H,
                                    ListCol::A,      ListCol::B,            ListCol::Naigai,   ListCol::FinishCode,
                                    ListCol::Floor,  ListCol::Count,
                                    ListCol::MaterialName, ListCol::SpecName, ListCol::CostItem, ListCol::Summary,
                                    ListCol::Skirting};
    constexpr int n = int(std::size(order));
    const int at = int(std::find(order, order + n, col) - order);
    if (at == n)
        return {row, col}; // the login and SEQ do not move
    if (forward) {
        if (at + 1 < n)
            return {row, order[at + 1]};
        return row + 1 < SpS2->rowCount() ? std::pair{row + 1, order[0]} : std::pair{row, col};
    }
    if (at > 0)
        return {row, order[at - 1]};
    return row > 0 ? std::pair{row - 1, order[n - 1]} : std::pair{row, col};
}

bool Data_C1S2::takeList54()
{
    app::AppState& s = setup_.state;
    if (Edit_C1S2::take_HaitaLock(s, setup_.database, app::LockKind::TateguIchiran) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
        return false;
    }
    lock54_ = true;
    return true;
}

void Data_C1S2::releaseList54()
{
    if (!lock54_)
        return;
    lock54_ = false;
    Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguIchiran, true);
}

bool Data_C1S2::pickFittings(std::vector<long long>& keys)
{
    // The selected list rows from the top (the current row when none is
    // selected); refused, after the message, when another login holds one.
    std::vector<int> picked;
    for (const QModelIndex& i : SpS2->selectionModel()->selectedRows())
        picked.push_back(i.row());
    if (picked.empty())
        picked.push_back(listRow_);
    std::sort(picked.begin(), picked.end());
    for (int r : picked) {
        if (r < 0 || r >= int(list_.size()))
            continue;
        const Fitting& f = list_[size_t(r)];
        if (f.key1 == 0)
            continue; // a blank row holds no fitting
        if (!f.login.isEmpty() && f.login != setup_.state.loginName) {
            platform::msgBox(mdlChgSQL::HaitaMessage(f.login), mb::Exclamation, kOcTitle);
            return false;
        }
        keys.push_back(f.key1);
    }
    return !keys.empty();
}

void Data_C1S2::copyFittings()
{
    std::vector<long long> keys;
    if (editMode_) {
        editListRows(true, false, false);
        return;
    }
    if (!saveShown() || !pickFittings(keys))
        return;
    try {
        copy_ = store_->copy(keys);
        ocSelectedRowsToClipboard(SpS2, listRow_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
}

void Data_C1S2::cutFittings()
{
    std::vector<long long> keys;
    if (editMode_ || !saveShown() || !pickFittings(keys) || !takeList54())
        return;
    int at = listRow_; // the list goes on at the top of the cut block
    for (const QModelIndex& i : SpS2->selectionModel()->selectedRows())
        at = std::min(at, i.row());
    try {
        // Copied, then removed with everything they own in one go; a failure
        // leaves both the tables and the copy as they were.
        store::CopiedFittings copied = store_->copy(keys);
        store_->remove(keys);
        copy_ = std::move(copied);
        ocSelectedRowsToClipboard(SpS2, listRow_);
    } catch (const platform::Error& e) {
        releaseList54();
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return;
    }
    releaseList54();
    goOnAfterRemoval(at);
}

void Data_C1S2::insertCopies()
{
    if (copy_.empty())
        return;
    if (editMode_) {
        insertCopiesInList();
        return;
    }
    if (!takeList54())
        return;
    if (saveShown()) {
        std::vector<Fitting> before;
        bool read = false;
        try {
            // The list refilled as the paste's commit leaves it; the first
            // copy, in the row that was current, is the fitting shown and
            // takes the row lock.
            std::vector<Fitting> after;
            const std::vector<long long> keys = store_->paste(copy_, storedAbove(listRow_), &after);
            anyChange_ = true;
            before = std::exchange(list_, std::move(after));
            read = true;
            if (!keys.empty() && store_->lockRow(keys.front())) {
                if (fitting_.key1) {
                    store_->unlockRow(fitting_.key1);
                    for (Fitting& f : list_)
                        if (f.key1 == fitting_.key1)
                            f.login.clear();
                }
                fitting_ = store_->load(keys.front());
                for (Fitting& f : list_)
                    if (f.key1 == fitting_.key1)
                        f.login = setup_.state.loginName;
            } else if (fitting_.key1) {
                fitting_ = store_->load(fitting_.key1);
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        }
        for (int i = 0; i < int(list_.size()); ++i)
            if (fitting_.key1 && list_[size_t(i)].key1 == fitting_.key1)
                listRow_ = i;
        if (!fitting_.key1)
            listRow_ = int(list_.size());
        if (read)
            fillListAfterInserts(before);
        else
            fillList();
        showFitting();
    }
    releaseList54();
}

void Data_C1S2::insertCopiesInList()
{
    // 編集 already holds "54" for the whole list and keeps it. The list as
    // typed is stored first (as leaving 編集 stores it), so the list read
    // again after the paste keeps every typed cell; the copies go in above
    // the current row, the first of them current.
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    int at = SpS2->currentRow();
    for (const QTableWidgetSelectionRange& r : SpS2->selectedRanges())
        at = at < 0 ? r.topRow() : std::min(at, r.topRow());
    at = std::max(at, 0);
    int before = 0;
    if (!saveTypedList(at, &before))
        return;
    anyChange_ = true;
    try {
        // A failed paste writes nothing: the list stays as just stored.
        std::vector<Fitting> after;
        store_->paste(copy_, before, &after);
        list_ = std::move(after);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
    extraRows_ = 0;
    fillList();
    // The first copy, in the row that was current.
    SpS2->setCurrentCell(std::min(before, SpS2->rowCount() - 1), ListCol::Symbol);
}

void Data_C1S2::showEditArea(bool on)
{
    PicC1->setVisible(on);
    Frame1->setVisible(on);
}

std::vector<int> Data_C1S2::editRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : SpS2->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && SpS2->currentRow() >= 0)
        rows.push_back(SpS2->currentRow());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Data_C1S2::editListRows(bool copy, bool remove, bool ask)
{
    const std::vector<int> picked = editRows();
    if (picked.empty())
        return;
    if (ask && platform::msgBox(QStringLiteral("建具の削除を行います。よろしいですか"),
                                mb::OKCancel | mb::Question | mb::DefaultButton2, kOcTitle) != mb::OK)
        return;
    if (copy)
        ocSelectedRowsToClipboard(SpS2, SpS2->currentRow());
    // The list as typed is stored first (as leaving 編集 stores it): the
    // copy holds what the rows show and the rows left keep what was typed.
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    std::vector<int> placeOf;
    if (!saveTypedList(0, nullptr, &placeOf))
        return;
    anyChange_ = true;
    std::vector<long long> keys;
    std::vector<int> places;
    for (int r : picked)
        if (r < int(placeOf.size()) && placeOf[size_t(r)] >= 0 && placeOf[size_t(r)] < int(list_.size())) {
            places.push_back(placeOf[size_t(r)]);
            keys.push_back(list_[size_t(placeOf[size_t(r)])].key1);
        }
    // Where the first picked row now stands.
    int first = int(list_.size());
    for (int r = picked.front(); r < int(placeOf.size()); ++r)
        if (placeOf[size_t(r)] >= 0) {
            first = placeOf[size_t(r)];
            break;
        }
    try {
        if (copy && !keys.empty())
            copy_ = store_->copy(keys);
        if (remove && !keys.empty()) {
            store_->remove(keys); // one transaction: all of them or none
            list_ = store_->list();
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
    extraRows_ = 0;
    fillList();
    const QSignalBlocker b(SpS2);
    if (remove) {
        SpS2->setCurrentCell(std::min(first, SpS2->rowCount() - 1), ListCol::Symbol);
        return;
    }
    // A copy keeps the rows selected.
    SpS2->clearSelection();
    for (int p : places)
        SpS2->selectRow(p);
    if (!places.empty())
        SpS2->setCurrentCell(places.front(), ListCol::Symbol, QItemSelectionModel::NoUpdate);
}

bool Data_C1S2::listRowSelected() const
{
    const int row = SpS2->currentRow();
    return row >= 0 && SpS2->selectionModel()->isRowSelected(row, QModelIndex());
}

QTableWidgetSelectionRange Data_C1S2::listBlock() const
{
    const QList<QTableWidgetSelectionRange> ranges = SpS2->selectedRanges();
    if (!ranges.isEmpty())
        return ranges.first();
    const int r = SpS2->currentRow(), c = SpS2->currentColumn();
    return r >= 0 && c >= 0 ? QTableWidgetSelectionRange(r, c, r, c) : QTableWidgetSelectionRange();
}

void Data_C1S2::copyListCells()
{
    const QTableWidgetSelectionRange b = listBlock();
    if (b.rowCount() <= 0)
        return;
    ocListRowsToClipboard(SpS2, b.topRow(), b.bottomRow(), b.leftColumn(), b.rightColumn());
}

void Data_C1S2::pasteListCells()
{
    // The block from the current cell on, each cell into the next column
    // shown; a text the cell would not take as typed is not pasted, and a
    // size goes through the rule of a typed one.
    QString text = QGuiApplication::clipboard()->text();
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QTableWidgetSelectionRange b = listBlock();
    if (text.isEmpty() || b.rowCount() <= 0)
        return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < int(lines.size()) && b.topRow() + i < SpS2->rowCount(); ++i) {
        const int r = b.topRow() + i;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0, c = b.leftColumn(); j < int(cells.size()) && c < ListCol::Count_; ++j, ++c) {
            while (c < ListCol::Count_ && SpS2->isColumnHidden(c))
                ++c;
            QTableWidgetItem* it = c < ListCol::Count_ ? SpS2->item(r, c) : nullptr;
            if (!it || !(it->flags() & Qt::ItemIsEditable))
                continue;
            QString v = cells[j];
            int pos = int(v.size());
            if (OcListKeyValidator(c, nullptr).validate(v, pos) != QValidator::Acceptable)
                continue;
            it->setText(v); // the size rule follows the change
        }
    }
}

void Data_C1S2::clearListCells()
{
    const QTableWidgetSelectionRange b = listBlock();
    for (int r = b.topRow(); r <= b.bottomRow() && b.rowCount() > 0; ++r)
        for (int c = b.leftColumn(); c <= b.rightColumn(); ++c)
            if (QTableWidgetItem* it = SpS2->item(r, c); it && !SpS2->isColumnHidden(c) && (it->flags() & Qt::ItemIsEditable))
                it->setText(QString());
}

void Data_C1S2::listCellEdited(int row, int col)
{
    if (!editMode_)
        return;
    // A list size of 1000 or more becomes 999.999; one that is no number
    // empties its cell; any other is rounded half up to three decimals and
    // shown with them.
    if (col == ListCol::Skirting) {
        // 巾木: "1" or 影響あり is 影響あり, anything else empty.
        const QString t = ocCell(SpS2, row, col).trimmed();
        const QSignalBlocker b(SpS2);
        SpS2->item(row, col)->setText(t == u"1" || t == ocSkirtingName() ? ocSkirtingName() : QString());
        return;
    }
    if (col != ListCol::W && col != ListCol::H && col != ListCol::A && col != ListCol::B)
        return;
    const QString t = ocCell(SpS2, row, col).trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const double v = t.toDouble(&ok);
    const QSignalBlocker b(SpS2);
    if (!ok)
        SpS2->item(row, col)->setText(QString());
    else if (v >= 1000)
        SpS2->item(row, col)->setText(QStringLiteral("999.999"));
    else
        SpS2->item(row, col)->setText(QString::number(kyotu::RoundCur(platform::Value(t), 3, 0).toDouble(), 'f', 3));
}

bool Data_C1S2::saveTypedList(int before, int* above, std::vector<int>* placeOf)
{
    if (placeOf)
        placeOf->assign(size_t(SpS2->rowCount()), -1);
    // Each grid row is the fitting of its key (blank rows inserted have none).
    QHash<long long, const Fitting*> byKey;
    for (const Fitting& f : list_)
        byKey.insert(f.key1, &f);
    std::vector<Fitting> rows;
    int keptAbove = 0;
    for (int r = 0; r < SpS2->rowCount(); ++r) {
        const long long key = ocCell(SpS2, r, ListCol::Key1).trimmed().toLongLong();
        Fitting f = key && byKey.contains(key) ? *byKey.value(key) : Fitting{};
        const auto cell = [&](int c) { return ocCell(SpS2, r, c).trimmed(); };
        const auto size = [&](int c, QString& mm) {
            if (cell(c) == ocListSize(mm))
                return; // unchanged: the stored millimetres stay
            bool ok = false;
            const double m = cell(c).toDouble(&ok);
            mm = ok ? QString::number(qRound64(std::min(m, 999.999) * 1000)) : QString();
        };
        f.symbol = cell(ListCol::Symbol);
        const QString shape = cell(ListCol::Shape);
        if (shape != f.shape.trimmed())
            f.shape = shape.isEmpty() ? QStringLiteral(" ") : shape;
        size(ListCol::W, f.W);
        size(ListCol::H, f.H);
        size(ListCol::A, f.A);
        size(ListCol::B, f.B);
        const QString naigai = cell(ListCol::Naigai);
        f.naigai = naigai == u"外" ? QStringLiteral("1") : naigai == u"共用" ? QStringLiteral("2") : QStringLiteral("0");
        f.count = cell(ListCol::Count);
        f.finishClass = cell(ListCol::FinishCode).toInt();
        f.floor = cell(ListCol::Floor).left(2);
        if (cell(ListCol::MaterialName) != f.materialName.trimmed())
            f.materialName = cell(ListCol::MaterialName);
        if (cell(ListCol::SpecName) != f.specName.trimmed())
            f.specName = cell(ListCol::SpecName);
        f.materialCode = cell(ListCol::MaterialCode);
        f.specCode = cell(ListCol::SpecCode);
        f.costItem = cell(ListCol::CostItem);
        f.summary = cell(ListCol::Summary);
        f.skirting = cell(ListCol::Skirting) == ocSkirtingName();
        if (listLinesEdited(r)) {
            // Lines 2 to 20 of the body from the specification window (21 to 50 stay).
            f.lines = listLines(r);
            f.linesEdited = true;
            f.specLines = std::any_of(f.lines.begin(), f.lines.end(),
                                      [](const SpecLine& l) { return !(l.code + l.name).trimmed().isEmpty(); });
        }
        if (f.key1 == 0 && f.symbol.isEmpty() && (f.W + f.H + f.count + f.materialName + f.specName).isEmpty() &&
            !f.specLines)
            continue;
        if (r < before && !f.symbol.isEmpty())
            ++keptAbove;
        if (placeOf)
            (*placeOf)[size_t(r)] = int(rows.size());
        rows.push_back(std::move(f));
    }
    try {
        const QString refusal = store_->saveList(rows);
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, mb::OKOnly, kOcTitle);
            return false;
        }
        list_ = store_->list();
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    if (above)
        *above = keptAbove;
    return true;
}

} // namespace fittings::older::ui
