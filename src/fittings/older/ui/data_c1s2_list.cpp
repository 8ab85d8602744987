// The fittings list of the older fittings window: filling it, its rows and
// cells, the list commands (insert, add, delete, copy, cut) and 編集.
#include "fittings/older/ui/data_c1s2_p.h"
#include "app/lock_kind.h"
#include "app/dropdown_lists.h"

namespace fittings::older::ui {

namespace {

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

// The list's colours, painted from the window's rule for the cell (a
// thousand rows are filled on every move: no brush is stored per cell),
// and its editors with their column's key rule; Enter in an open cell
// moves on as in the grid.
class OcListColours : public OcEnterDelegate {
public:
    OcListColours(Data_C1S2* w, QObject* keys, QObject* parent) : OcEnterDelegate(keys, parent), w_(w) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int c = index.column();
        if (c == ListCol::FinishCode || c == ListCol::Floor || c == ListCol::Summary || c == ListCol::Skirting) {
            // 仕上区分, 階, 集計 and 巾木: a drop-down of the row's choices,
            // or the code typed.
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setMaxVisibleItems(6);
            box->addItems(w_->listChoices(index.row(), c));
            box->lineEdit()->setMaxLength(c == ListCol::Floor ? 2 : c == ListCol::Skirting ? 8 : 3);
            box->lineEdit()->setValidator(new OcListKeyValidator(c, box->lineEdit()));
            box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
            box->lineEdit()->installEventFilter(keys_); // Tab moves on
            return box;
        }
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(e)) {
            line->setValidator(new OcListKeyValidator(index.column(), line));
            if (index.column() == ListCol::Shape)
                line->setMaxLength(1);
            else if (index.column() == ListCol::Floor)
                line->setMaxLength(2);
            else if (index.column() == ListCol::FinishCode)
                line->setMaxLength(3);
        }
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(-1);
            box->setEditText(index.data(Qt::EditRole).toString().trimmed());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A summary picked keeps its code (the first two characters).
            QString text = box->currentText();
            if (index.column() == ListCol::Summary) {
                text = text.left(2).trimmed();
                bool ok = false;
                text.toInt(&ok);
                if (!ok)
                    text.clear();
            }
            model->setData(index, text.trimmed(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QColor c = w_->listCellColour(index.row(), index.column()); c.isValid())
            option->backgroundBrush = c;
    }

private:
    Data_C1S2* w_;
};


} // namespace

void OcFittingList::build(QSplitter* split)
{
    // The list area.
    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("PicS2"));
    auto* lv = new QVBoxLayout(left);
    w_.Frame1 = new QWidget(left);
    w_.Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame1 = new QHBoxLayout(w_.Frame1);
    frame1->setContentsMargins(0, 0, 0, 0);
    w_.CmCut = new QPushButton(QStringLiteral("切り取り"), w_.Frame1);
    w_.CmCut->setObjectName(QStringLiteral("CmCut"));
    frame1->addWidget(w_.CmCut);
    w_.CmCopy = new QPushButton(QStringLiteral("ｺﾋﾟｰ"), w_.Frame1);
    w_.CmCopy->setObjectName(QStringLiteral("CmCopy"));
    w_.ComInCopy = new QPushButton(QStringLiteral("行挿入(ｺﾋﾟｰ)"), w_.Frame1);
    w_.ComInCopy->setObjectName(QStringLiteral("ComInCopy"));
    w_.ComInSpc = new QPushButton(QStringLiteral("行挿入(空白)"), w_.Frame1);
    w_.ComInSpc->setObjectName(QStringLiteral("ComInSpc"));
    w_.ComDel = new QPushButton(QStringLiteral("行削除"), w_.Frame1);
    w_.ComDel->setObjectName(QStringLiteral("ComDel"));
    w_.ComAddR = new QPushButton(QStringLiteral("行追加"), w_.Frame1);
    w_.ComAddR->setObjectName(QStringLiteral("ComAddR"));
    frame1->addWidget(w_.CmCopy);
    frame1->addWidget(w_.ComInCopy);
    frame1->addWidget(w_.ComInSpc);
    frame1->addWidget(w_.ComDel);
    frame1->addWidget(w_.ComAddR);
    frame1->addStretch();
    auto* modes = new QHBoxLayout;
    w_.Option1_0 = new QRadioButton(QStringLiteral("参照"), left);
    w_.Option1_0->setObjectName(QStringLiteral("Option1_0"));
    w_.Option1_1 = new QRadioButton(QStringLiteral("編集"), left);
    w_.Option1_1->setObjectName(QStringLiteral("Option1_1"));
    w_.Option1_0->setChecked(true);
    modes->addWidget(w_.Option1_1);
    modes->addWidget(w_.Option1_0);
    modes->addStretch();
    lv->addLayout(modes);
    lv->addWidget(w_.Frame1);
    w_.SpS2 = new QTableWidget(0, ListCol::Count_, left);
    w_.SpS2->setObjectName(QStringLiteral("SpS2"));
    w_.SpS2->setHorizontalHeaderLabels(
        {QStringLiteral("建具記号"), QStringLiteral("形状"),     QStringLiteral("Ｗ"),       QStringLiteral("Ｈ"),
         QStringLiteral("LOGIN"),    QStringLiteral("±Ｗ"),      QStringLiteral("±Ｈ"),      QStringLiteral("内外"),
         QStringLiteral("個所"),     QStringLiteral("材料名称"), QStringLiteral("規格名称"), QStringLiteral("科目"),
         QStringLiteral("集計"),     QStringLiteral("巾木"),     QStringLiteral("SEQ"),      QStringLiteral("仕上区分"),
         QStringLiteral("仕上区分"), QStringLiteral("階"),       QStringLiteral("材料ｺｰﾄﾞ"), QStringLiteral("規格ｺｰﾄﾞ"),
         QStringLiteral("キー１")});
    w_.SpS2->setColumnHidden(ListCol::Key1, true);
    w_.SpS2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w_.SpS2->setSelectionBehavior(QAbstractItemView::SelectRows);
    w_.SpS2->setSelectionMode(QAbstractItemView::ContiguousSelection);
    lv->addWidget(w_.SpS2, 1);
    w_.c1n_end = new QPushButton(QStringLiteral("閉じる"), left);
    w_.c1n_end->setObjectName(QStringLiteral("c1n_end"));
    lv->addWidget(w_.c1n_end, 0, Qt::AlignRight);


    QObject::connect(w_.SpS2, &QTableWidget::cellChanged, &w_, [this](int row, int col) { listCellEdited(row, col); });
    w_.SpS2->setItemDelegate(new OcListColours(&w_, &w_, w_.SpS2));
    w_.SpS2->installEventFilter(&w_);
    QObject::connect(w_.CmCopy, &QPushButton::clicked, &w_, [this] { copyFittings(); });
    QObject::connect(w_.CmCut, &QPushButton::clicked, &w_, [this] { cutFittings(); });
    QObject::connect(w_.ComInCopy, &QPushButton::clicked, &w_, [this] { insertCopies(); });
    QObject::connect(w_.ComInSpc, &QPushButton::clicked, &w_, [this] { insertBlankFittings(); });
    QObject::connect(w_.ComAddR, &QPushButton::clicked, &w_, [this] { addListRows(); });
    QObject::connect(w_.Option1_1, &QRadioButton::clicked, &w_, [this] { w_.setEditMode(true); });
    QObject::connect(w_.Option1_0, &QRadioButton::clicked, &w_, [this] { w_.setEditMode(false); });
    QObject::connect(w_.SpS2, &QTableWidget::cellClicked, &w_, [this](int row, int) {
        if (w_.editMode_)
            return;
        if (row != w_.listRow_ && !w_.chooseRow(row)) {
            const QSignalBlocker b(w_.SpS2);
            w_.SpS2->selectRow(w_.listRow_);
        }
    });
    QObject::connect(w_.SpS2, &QTableWidget::currentCellChanged, &w_, [this](int row, int, int previous, int) {
        // 編集: the specification window follows the list's row, its lines
        // written back into the row it showed.
        if (w_.editMode_ && row != previous && row >= 0 && w_.setup_.kikaku && w_.setup_.kikaku->isOpen()
            && w_.actCtl_ == w_.SpS2)
            w_.setup_.kikaku->move(&w_, &w_, row + 1, 1);
    });
    QObject::connect(w_.ComDel, &QPushButton::clicked, &w_, [this] { deleteFitting(); });
    QObject::connect(w_.c1n_end, &QPushButton::clicked, &w_, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w_.parentWidget()))
            sub->close();
        else
            w_.close();
    });
}

bool OcFittingList::filter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && w_.editMode_ &&
        (o == w_.SpS2 || (qobject_cast<QLineEdit*>(o) && o->parent() && o->parent()->parent() == w_.SpS2))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int row = w_.SpS2->currentRow();
            if (row >= 0) {
                const auto [r, c] = nextListCell(row, w_.SpS2->currentColumn(), !(k->modifiers() & Qt::ShiftModifier));
                w_.SpS2->setCurrentCell(r, c); // commits the open editor first
            }
            return true;
        }
    }
    return false;
}

void OcFittingList::fillList()
{
    const QSignalBlocker b(w_.SpS2);
    // 編集 types into the list's cells (a key, F2 or a double click opens
    // the cell); 参照 only reads it. The cells keep the flags of 編集 in
    // both modes (参照 opens none), so a switch rewrites only their texts.
    w_.SpS2->setEditTriggers(w_.editMode_ ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    // 編集 colours the spec name by the body's further lines.
    withLines_.clear();
    if (w_.editMode_) {
        try {
            withLines_ = w_.store_->bodiesWithSpecLines();
        } catch (const platform::Error&) {
        }
    }
    w_.SpS2->setRowCount(int(w_.list_.size()));
    for (int r = 0; r < int(w_.list_.size()); ++r)
        fillListRow(r);
    // 編集 adds blank rows for new fittings.
    const int blank = (w_.editMode_ ? kOcBlankRows : 1) + extraRows_;
    w_.SpS2->setRowCount(int(w_.list_.size()) + blank);
    for (int r = int(w_.list_.size()); r < w_.SpS2->rowCount(); ++r)
        for (int c = 0; c < ListCol::Count_; ++c)
            ocSet(w_.SpS2, r, c, QString(), listCellTyped(c));
    for (int r = int(w_.list_.size()); r < w_.SpS2->rowCount(); ++r)
        forgetListLines(r);
    listColDisp();
    // The specification window of 編集 shows the lines of the row now under it.
    if (w_.editMode_ && w_.actCtl_ == w_.SpS2 && w_.SpS2->currentRow() >= 0)
        w_.pickers_.specLinesFollow();
}


void OcFittingList::fillListAfterInserts(const std::vector<Fitting>& before)
{
    // The rows of 参照 show their fittings exactly (nothing is typed into
    // them), so a row whose fitting reads as before keeps its cells.
    if (w_.editMode_ || w_.SpS2->rowCount() < int(before.size())) {
        fillList();
        return;
    }
    const QSignalBlocker b(w_.SpS2);
    QSet<long long> held;
    for (const Fitting& f : before)
        held.insert(f.key1);
    const auto isNew = [&](const Fitting& f) { return f.key1 != 0 && !held.contains(f.key1); };
    size_t old = 0;
    for (int r = 0; r < int(w_.list_.size()); ++r) {
        const Fitting& f = w_.list_[size_t(r)];
        if (old < before.size() && before[old].key1 == f.key1) {
            if (!SameListRow(before[old], f))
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
            while (last + 1 < int(w_.list_.size()) && isNew(w_.list_[size_t(last + 1)]))
                ++last;
            QAbstractItemModel* m = w_.SpS2->model();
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

void OcFittingList::fillListRow(int r)
{
    const QSignalBlocker b(w_.SpS2);
    {
        const ListCells cells = ListRowCells(w_.list_[size_t(r)], w_.codeLists_.finishNames_);
        for (int c = 0; c < ListCol::Count_; ++c)
            ocSet(w_.SpS2, r, c, cells[size_t(c)], listCellTyped(c));
    }
    forgetListLines(r);
}

void OcFittingList::forgetListLines(int r)
{
    // (A cell that holds none is left alone: each data set is a change the view hears.)
    if (QTableWidgetItem* it = w_.SpS2->item(r, ListCol::SpecName))
        for (const int role : {kOcLinesRole, kOcLinesEditedRole})
            if (it->data(role).isValid())
                it->setData(role, QVariant());
}

SpecLines OcFittingList::listLines(int r)
{
    SpecLines out(size_t(pickers::kikaku::kLines));
    QTableWidgetItem* it = w_.SpS2->item(r, ListCol::SpecName);
    if (!it)
        return out;
    if (!it->data(kOcLinesRole).isValid()) {
        // Read once from the stored body (a row without a key has none).
        const long long key = ocCell(w_.SpS2, r, ListCol::Key1).trimmed().toLongLong();
        SpecLines stored = key ? w_.store_->load(key).lines : SpecLines{};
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

bool OcFittingList::listLinesEdited(int r) const
{
    const QTableWidgetItem* it = w_.SpS2->item(r, ListCol::SpecName);
    return it && it->data(kOcLinesEditedRole).toBool();
}

void OcFittingList::listColDisp()
{
    // 参照 by the display chosen; 編集 without the finish-class name.
    const bool classes = !w_.editMode_ && dispKbn_ == 1;
    for (int c = 0; c < ListCol::Count_; ++c) {
        bool hidden = c == ListCol::Key1 || c == ListCol::MaterialCode || c == ListCol::SpecCode;
        if (classes)
            hidden = c != ListCol::Symbol && c != ListCol::Naigai && c != ListCol::FinishName && c != ListCol::Floor;
        else if (c == ListCol::FinishName)
            hidden = true;
        w_.SpS2->setColumnHidden(c, hidden);
    }
}

void OcFittingList::setListDisplay(int dispKbn)
{
    dispKbn_ = dispKbn == 1 ? 1 : 0;
    listColDisp();
}

bool OcFittingList::listCellTyped(int col) const
{
    return ListCellTyped(col, w_.setup_.options);
}

QStringList OcFittingList::listChoices(int row, int col)
{
    const std::optional<app::ProjectOptions>& o = w_.setup_.options;
    const QString naigai = ocCell(w_.SpS2, row, ListCol::Naigai).trimmed();
    const bool exterior = naigai.startsWith(u'外') || naigai == u"共用";
    QStringList items;
    if (col == ListCol::FinishCode) {
        items << QString();
        if (FinishClassesOffered(exterior, o)) {
            QList<int> codes = w_.codeLists_.finishNames_.keys();
            std::sort(codes.begin(), codes.end());
            for (int code : codes)
                items << QString::number(code);
        }
    } else if (col == ListCol::Floor) {
        if (ListFloorsOffered(exterior, o) && w_.setup_.codeNames)
            items = app::Get_FloorTypeList(*w_.setup_.codeNames, o->kaibetuSiji.trimmed(), 12).split(u'\t');
        while (!items.isEmpty() && items.back().isEmpty())
            items.removeLast();
        if (items.isEmpty())
            items << QStringLiteral("  ");
    } else if (col == ListCol::Skirting) {
        items << QString() << SkirtingName();
    } else if (col == ListCol::Summary && w_.codeLists_.lookupLists_) {
        const QString costItem = ocCell(w_.SpS2, row, ListCol::CostItem).trimmed().rightJustified(3, QLatin1Char('0'));
        try {
            for (const ListItem& i : w_.codeLists_.summaries_.listFor(costItem, w_.setup_.project,
                                                                       w_.setup_.nameMaster, w_.setup_.symbols))
                items << i.text;
        } catch (const platform::Error&) {
            // a list that cannot be read offers nothing
        }
    }
    return items;
}

QColor OcFittingList::listCellColour(int row, int col) const
{
    // The spec name's lines: as the specification window left them, else as stored.
    std::optional<bool> editedLines;
    bool storedLines = false;
    if (w_.editMode_ && col == ListCol::SpecName) {
        if (const QTableWidgetItem* it = w_.SpS2->item(row, col); it && it->data(kOcLinesEditedRole).toBool()) {
            const QStringList texts = it->data(kOcLinesRole).toStringList();
            editedLines =
                std::any_of(texts.begin(), texts.end(), [](const QString& t) { return !t.trimmed().isEmpty(); });
        } else {
            storedLines = withLines_.contains(ocCell(w_.SpS2, row, ListCol::Key1).trimmed().toLongLong());
        }
    }
    switch (ListCellShade(w_.editMode_, col, editedLines, storedLines)) {
    case ListShade::KeptBack: return kOcKeptBack;
    case ListShade::NoLines: return kOcNoLines;
    case ListShade::Lines: return kOcLines;
    case ListShade::Window: break;
    }
    return {};
}

void OcFittingList::reloadList(int filled)
{
    std::vector<int> blanks;
    for (int i = 0; i < int(w_.list_.size()); ++i)
        if (w_.list_[size_t(i)].key1 == 0 && i != filled)
            blanks.push_back(i);
    try {
        w_.list_ = w_.store_->list();
    } catch (const platform::Error&) {
        return; // the list as it was
    }
    for (int at : blanks)
        if (at < int(w_.list_.size()))
            w_.list_.insert(w_.list_.begin() + at, Fitting{});
}

long long OcFittingList::placeBeforeOf(int row) const
{
    for (int j = std::max(row + 1, 0); j < int(w_.list_.size()); ++j)
        if (w_.list_[size_t(j)].key1)
            return w_.list_[size_t(j)].key1;
    return 0;
}

int OcFittingList::storedAbove(int row) const
{
    int n = 0;
    for (int j = 0; j < std::min(row, int(w_.list_.size())); ++j)
        n += w_.list_[size_t(j)].key1 ? 1 : 0;
    return n;
}

void OcFittingList::insertBlankFittings()
{
    int first = -1, last = -1;
    for (const QTableWidgetSelectionRange& r : w_.SpS2->selectedRanges()) {
        first = first < 0 ? r.topRow() : std::min(first, r.topRow());
        last = std::max(last, r.bottomRow());
    }
    if (first < 0)
        first = last = w_.editMode_ ? w_.SpS2->currentRow() : w_.listRow_;
    if (first < 0)
        return;
    const int n = last - first + 1;
    if (w_.editMode_) {
        // The list edited as a table: blank rows for new fittings, stored
        // in their places when 編集 is left. The specification window
        // writes its lines back before the rows move and then shows the
        // active row.
        w_.pickers_.specLinesBack();
        {
            const QSignalBlocker b(w_.SpS2);
            for (int i = 0; i < n; ++i) {
                w_.SpS2->insertRow(first);
                for (int c = 0; c < ListCol::Count_; ++c)
                    ocSet(w_.SpS2, first, c, QString(), c != ListCol::Login && c != ListCol::Seq && c != ListCol::Key1);
            }
            w_.SpS2->setCurrentCell(first, ListCol::Symbol);
        }
        w_.pickers_.specLinesFollow();
        return;
    }
    if (!w_.saveShown())
        return;
    if (first >= int(w_.list_.size())) {
        // Below the list every row is a new fitting already.
        w_.chooseRow(first);
        return;
    }
    w_.list_.insert(w_.list_.begin() + first, size_t(n), Fitting{});
    // The fitting shown moves down with its row and gives up its row lock.
    try {
        if (w_.fitting_.key1)
            w_.store_->unlockRow(w_.fitting_.key1);
    } catch (const platform::Error&) {
    }
    for (Fitting& f : w_.list_)
        if (w_.fitting_.key1 && f.key1 == w_.fitting_.key1)
            f.login.clear();
    w_.fitting_ = Fitting{};
    w_.listRow_ = first;
    w_.changed_ = false;
    fillList();
    w_.showFitting();
    w_.Txt_Kigou->setFocus();
}

void OcFittingList::addListRows()
{
    extraRows_ += 50;
    if (w_.editMode_) {
        // 編集: blank rows below the list as typed; refilling it from the
        // stored fittings would drop what was typed and inserted.
        const QSignalBlocker b(w_.SpS2);
        const int from = w_.SpS2->rowCount();
        w_.SpS2->setRowCount(from + 50);
        for (int r = from; r < w_.SpS2->rowCount(); ++r)
            for (int c = 0; c < ListCol::Count_; ++c)
                ocSet(w_.SpS2, r, c, QString(), listCellTyped(c));
        w_.SpS2->setFocus();
        return;
    }
    fillList();
    if (!w_.editMode_) {
        const QSignalBlocker b(w_.SpS2);
        w_.SpS2->selectRow(w_.listRow_);
    }
    w_.SpS2->setFocus();
}

void OcFittingList::addFitting()
{
    w_.editArea_.readBodyFields();
    if (w_.fitting_.symbol.isEmpty())
        return;
    if (!w_.saveShown())
        return;
    w_.chooseRow(int(w_.list_.size()));
    w_.Txt_Kigou->setFocus();
}

void OcFittingList::deleteFitting()
{
    if (w_.listRow_ < 0 || w_.listRow_ >= int(w_.list_.size()))
        return;
    app::AppState& s = w_.setup_.state;
    const app::LockKind code = app::LockKind::TateguIchiran;
    if (Edit_C1S2::chk_HaitaLock(s, w_.setup_.database, code) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
        return;
    }
    if (platform::msgBox(QStringLiteral("建具の削除を行います。よろしいですか"),
                         mb::OKCancel | mb::Question | mb::DefaultButton2, kOcTitle)
        != mb::OK)
        return;
    const long long key = w_.list_[size_t(w_.listRow_)].key1;
    if (key == 0) {
        // A blank row of the list: it goes without a statement, and the
        // new fitting typed in it with it.
        w_.changed_ = false;
        goOnAfterRemoval(w_.listRow_);
        return;
    }
    try {
        // Taken only if still free: another login may have taken it while the question was open.
        if (Edit_C1S2::take_HaitaLock(s, w_.setup_.database, code) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
            return;
        }
        w_.store_->remove(key);
        Edit_C1S2::upd_HaitaLock(s, w_.setup_.database, code, true);
    } catch (const platform::Error& e) {
        Edit_C1S2::upd_HaitaLock(s, w_.setup_.database, code, true);
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return;
    }
    goOnAfterRemoval(w_.listRow_);
}

void OcFittingList::goOnAfterRemoval(int at)
{
    // The fitting shown is gone: the list read again, and the row at `at`
    // (after the list when beyond it) chosen and locked.
    w_.anyChange_ = true;
    w_.fitting_ = Fitting{};
    w_.changed_ = false;
    w_.listRow_ = -1;
    try {
        w_.list_ = w_.store_->list();
    } catch (const platform::Error&) {
        w_.list_.clear();
    }
    fillList();
    w_.SpS2->clearSelection();
    w_.chooseRow(std::clamp(at, 0, int(w_.list_.size())));
}

std::pair<int, int> OcFittingList::nextListCell(int row, int col, bool forward) const
{
    return NextListCell(row, col, forward, w_.SpS2->rowCount());
}

bool OcFittingList::takeList54()
{
    app::AppState& s = w_.setup_.state;
    if (Edit_C1S2::take_HaitaLock(s, w_.setup_.database, app::LockKind::TateguIchiran) == app::LockResult::Busy) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
        return false;
    }
    lock54_ = true;
    return true;
}

void OcFittingList::releaseList54()
{
    if (!lock54_)
        return;
    lock54_ = false;
    Edit_C1S2::upd_HaitaLock(w_.setup_.state, w_.setup_.database, app::LockKind::TateguIchiran, true);
}

bool OcFittingList::pickFittings(std::vector<long long>& keys)
{
    // The selected list rows from the top (the current row when none is
    // selected); refused, after the message, when another login holds one.
    std::vector<int> picked;
    for (const QModelIndex& i : w_.SpS2->selectionModel()->selectedRows())
        picked.push_back(i.row());
    if (picked.empty())
        picked.push_back(w_.listRow_);
    std::sort(picked.begin(), picked.end());
    for (int r : picked) {
        if (r < 0 || r >= int(w_.list_.size()))
            continue;
        const Fitting& f = w_.list_[size_t(r)];
        if (f.key1 == 0)
            continue; // a blank row holds no fitting
        if (!f.login.isEmpty() && f.login != w_.setup_.state.loginName) {
            platform::msgBox(mdlChgSQL::HaitaMessage(f.login), mb::Exclamation, kOcTitle);
            return false;
        }
        keys.push_back(f.key1);
    }
    return !keys.empty();
}

void OcFittingList::copyFittings()
{
    std::vector<long long> keys;
    if (w_.editMode_) {
        editListRows(true, false, false);
        return;
    }
    if (!w_.saveShown() || !pickFittings(keys))
        return;
    try {
        copies_.copy_ = w_.store_->copy(keys);
        ocSelectedRowsToClipboard(w_.SpS2, w_.listRow_);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
}

void OcFittingList::cutFittings()
{
    std::vector<long long> keys;
    if (w_.editMode_ || !w_.saveShown() || !pickFittings(keys) || !takeList54())
        return;
    int at = w_.listRow_; // the list goes on at the top of the cut block
    for (const QModelIndex& i : w_.SpS2->selectionModel()->selectedRows())
        at = std::min(at, i.row());
    try {
        // Copied, then removed with everything they own in one go; a failure
        // leaves both the tables and the copy as they were.
        store::CopiedFittings copied = w_.store_->copy(keys);
        w_.store_->remove(keys);
        copies_.copy_ = std::move(copied);
        ocSelectedRowsToClipboard(w_.SpS2, w_.listRow_);
    } catch (const platform::Error& e) {
        releaseList54();
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return;
    }
    releaseList54();
    goOnAfterRemoval(at);
}

void OcFittingList::insertCopies()
{
    if (copies_.copy_.empty())
        return;
    if (w_.editMode_) {
        insertCopiesInList();
        return;
    }
    if (!takeList54())
        return;
    if (w_.saveShown()) {
        std::vector<Fitting> before;
        bool read = false;
        try {
            // The list refilled as the paste's commit leaves it; the first
            // copy, in the row that was current, is the fitting shown and
            // takes the row lock.
            std::vector<Fitting> after;
            const std::vector<long long> keys = w_.store_->paste(copies_.copy_, storedAbove(w_.listRow_), &after);
            w_.anyChange_ = true;
            before = std::exchange(w_.list_, std::move(after));
            read = true;
            if (!keys.empty() && w_.store_->lockRow(keys.front())) {
                if (w_.fitting_.key1) {
                    w_.store_->unlockRow(w_.fitting_.key1);
                    for (Fitting& f : w_.list_)
                        if (f.key1 == w_.fitting_.key1)
                            f.login.clear();
                }
                w_.fitting_ = w_.store_->load(keys.front());
                for (Fitting& f : w_.list_)
                    if (f.key1 == w_.fitting_.key1)
                        f.login = w_.setup_.state.loginName;
            } else if (w_.fitting_.key1) {
                w_.fitting_ = w_.store_->load(w_.fitting_.key1);
            }
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        }
        for (int i = 0; i < int(w_.list_.size()); ++i)
            if (w_.fitting_.key1 && w_.list_[size_t(i)].key1 == w_.fitting_.key1)
                w_.listRow_ = i;
        if (!w_.fitting_.key1)
            w_.listRow_ = int(w_.list_.size());
        if (read)
            fillListAfterInserts(before);
        else
            fillList();
        w_.showFitting();
    }
    releaseList54();
}

void OcFittingList::insertCopiesInList()
{
    // 編集 already holds "54" for the whole list and keeps it. The list as
    // typed is stored first (as leaving 編集 stores it), so the list read
    // again after the paste keeps every typed cell; the copies go in above
    // the current row, the first of them current.
    if (w_.setup_.kikaku)
        w_.setup_.kikaku->hostClosing(&w_);
    int at = w_.SpS2->currentRow();
    for (const QTableWidgetSelectionRange& r : w_.SpS2->selectedRanges())
        at = at < 0 ? r.topRow() : std::min(at, r.topRow());
    at = std::max(at, 0);
    int before = 0;
    if (!saveTypedList(at, &before))
        return;
    w_.anyChange_ = true;
    try {
        // A failed paste writes nothing: the list stays as just stored.
        std::vector<Fitting> after;
        w_.store_->paste(copies_.copy_, before, &after);
        w_.list_ = std::move(after);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
    extraRows_ = 0;
    fillList();
    // The first copy, in the row that was current.
    w_.SpS2->setCurrentCell(std::min(before, w_.SpS2->rowCount() - 1), ListCol::Symbol);
}

void OcFittingList::showEditArea(bool on)
{
    w_.PicC1->setVisible(on);
    w_.Frame1->setVisible(on);
}

std::vector<int> OcFittingList::editRows() const
{
    std::vector<int> rows;
    for (const QModelIndex& i : w_.SpS2->selectionModel()->selectedRows())
        rows.push_back(i.row());
    if (rows.empty() && w_.SpS2->currentRow() >= 0)
        rows.push_back(w_.SpS2->currentRow());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void OcFittingList::editListRows(bool copy, bool remove, bool ask)
{
    const std::vector<int> picked = editRows();
    if (picked.empty())
        return;
    if (ask && platform::msgBox(QStringLiteral("建具の削除を行います。よろしいですか"),
                                mb::OKCancel | mb::Question | mb::DefaultButton2, kOcTitle) != mb::OK)
        return;
    if (copy)
        ocSelectedRowsToClipboard(w_.SpS2, w_.SpS2->currentRow());
    // The list as typed is stored first (as leaving 編集 stores it): the
    // copy holds what the rows show and the rows left keep what was typed.
    if (w_.setup_.kikaku)
        w_.setup_.kikaku->hostClosing(&w_);
    std::vector<int> placeOf;
    if (!saveTypedList(0, nullptr, &placeOf))
        return;
    w_.anyChange_ = true;
    std::vector<long long> keys;
    std::vector<int> places;
    for (int r : picked)
        if (r < int(placeOf.size()) && placeOf[size_t(r)] >= 0 && placeOf[size_t(r)] < int(w_.list_.size())) {
            places.push_back(placeOf[size_t(r)]);
            keys.push_back(w_.list_[size_t(placeOf[size_t(r)])].key1);
        }
    // Where the first picked row now stands.
    int first = int(w_.list_.size());
    for (int r = picked.front(); r < int(placeOf.size()); ++r)
        if (placeOf[size_t(r)] >= 0) {
            first = placeOf[size_t(r)];
            break;
        }
    try {
        if (copy && !keys.empty())
            copies_.copy_ = w_.store_->copy(keys);
        if (remove && !keys.empty()) {
            w_.store_->remove(keys); // one transaction: all of them or none
            w_.list_ = w_.store_->list();
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
    extraRows_ = 0;
    fillList();
    const QSignalBlocker b(w_.SpS2);
    if (remove) {
        w_.SpS2->setCurrentCell(std::min(first, w_.SpS2->rowCount() - 1), ListCol::Symbol);
        return;
    }
    // A copy keeps the rows selected.
    w_.SpS2->clearSelection();
    for (int p : places)
        w_.SpS2->selectRow(p);
    if (!places.empty())
        w_.SpS2->setCurrentCell(places.front(), ListCol::Symbol, QItemSelectionModel::NoUpdate);
}

bool OcFittingList::listRowSelected() const
{
    const int row = w_.SpS2->currentRow();
    return row >= 0 && w_.SpS2->selectionModel()->isRowSelected(row, QModelIndex());
}

QTableWidgetSelectionRange OcFittingList::listBlock() const
{
    const QList<QTableWidgetSelectionRange> ranges = w_.SpS2->selectedRanges();
    if (!ranges.isEmpty())
        return ranges.first();
    const int r = w_.SpS2->currentRow(), c = w_.SpS2->currentColumn();
    return r >= 0 && c >= 0 ? QTableWidgetSelectionRange(r, c, r, c) : QTableWidgetSelectionRange();
}

void OcFittingList::copyListCells()
{
    const QTableWidgetSelectionRange b = listBlock();
    if (b.rowCount() <= 0)
        return;
    ocListRowsToClipboard(w_.SpS2, b.topRow(), b.bottomRow(), b.leftColumn(), b.rightColumn());
}

void OcFittingList::pasteListCells()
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
    for (int i = 0; i < int(lines.size()) && b.topRow() + i < w_.SpS2->rowCount(); ++i) {
        const int r = b.topRow() + i;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        for (int j = 0, c = b.leftColumn(); j < int(cells.size()) && c < ListCol::Count_; ++j, ++c) {
            while (c < ListCol::Count_ && w_.SpS2->isColumnHidden(c))
                ++c;
            QTableWidgetItem* it = c < ListCol::Count_ ? w_.SpS2->item(r, c) : nullptr;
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

void OcFittingList::clearListCells()
{
    const QTableWidgetSelectionRange b = listBlock();
    for (int r = b.topRow(); r <= b.bottomRow() && b.rowCount() > 0; ++r)
        for (int c = b.leftColumn(); c <= b.rightColumn(); ++c)
            if (QTableWidgetItem* it = w_.SpS2->item(r, c);
                it && !w_.SpS2->isColumnHidden(c) && (it->flags() & Qt::ItemIsEditable))
                it->setText(QString());
}

void OcFittingList::listCellEdited(int row, int col)
{
    if (!w_.editMode_)
        return;
    // A list size of 1000 or more becomes 999.999; one that is no number
    // empties its cell; any other is rounded half up to three decimals and
    // shown with them.
    if (col == ListCol::Skirting) {
        // 巾木: "1" or 影響あり is 影響あり, anything else empty.
        const QSignalBlocker b(w_.SpS2);
        w_.SpS2->item(row, col)->setText(SkirtingTyped(ocCell(w_.SpS2, row, col)));
        return;
    }
    if (col != ListCol::W && col != ListCol::H && col != ListCol::A && col != ListCol::B)
        return;
    const std::optional<QString> shown = ListSizeTyped(ocCell(w_.SpS2, row, col));
    if (!shown)
        return;
    const QSignalBlocker b(w_.SpS2);
    w_.SpS2->item(row, col)->setText(*shown);
}

bool OcFittingList::saveTypedList(int before, int* above, std::vector<int>* placeOf)
{
    if (placeOf)
        placeOf->assign(size_t(w_.SpS2->rowCount()), -1);
    // Each grid row is the fitting of its key (blank rows inserted have none).
    QHash<long long, const Fitting*> byKey;
    for (const Fitting& f : w_.list_)
        byKey.insert(f.key1, &f);
    std::vector<Fitting> rows;
    int keptAbove = 0;
    for (int r = 0; r < w_.SpS2->rowCount(); ++r) {
        const long long key = ocCell(w_.SpS2, r, ListCol::Key1).trimmed().toLongLong();
        Fitting f = key && byKey.contains(key) ? *byKey.value(key) : Fitting{};
        ListCells cells;
        for (int c = 0; c < ListCol::Count_; ++c)
            cells[size_t(c)] = ocCell(w_.SpS2, r, c);
        ReadListCells(f, cells);
        if (listLinesEdited(r)) {
            // Lines 2 to 20 of the body from the specification window (21 to 50 stay).
            f.lines = listLines(r);
            f.linesEdited = true;
            f.specLines = std::any_of(f.lines.begin(), f.lines.end(),
                                      [](const SpecLine& l) { return !(l.code + l.name).trimmed().isEmpty(); });
        }
        if (ListRowEmpty(f))
            continue;
        if (r < before && !f.symbol.isEmpty())
            ++keptAbove;
        if (placeOf)
            (*placeOf)[size_t(r)] = int(rows.size());
        rows.push_back(std::move(f));
    }
    try {
        const QString refusal = w_.store_->saveList(rows);
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, mb::OKOnly, kOcTitle);
            return false;
        }
        w_.list_ = w_.store_->list();
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    if (above)
        *above = keptAbove;
    return true;
}

} // namespace fittings::older::ui
