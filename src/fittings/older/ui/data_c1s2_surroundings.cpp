// The material tabs of the older fittings window: the surroundings grid of
// the fitting shown (filled, typed into, its commands clear, copy, paste,
// insert, cut and delete, the moves of Enter), the tabs' counts and the
// reference of the other fittings.
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

namespace {

// The headers of the surroundings grid's columns.
QStringList SpC1MeiEditHeads()
{
    // The labels are used by position, both as the grid's headers and, read one by one in build,
    // as the reference's. fillSurroundings and fillReference list their cell texts in this same
    // order, so a column added, moved or dropped in MeiCol has to change in all of these places
    // together.
    return {QStringLiteral("分類"),      QStringLiteral("材料名称"), QStringLiteral("規格名称"),
            QStringLiteral("材料"),      QStringLiteral("規格"),     QStringLiteral("単位"),
            QStringLiteral("科目"),      QStringLiteral("科目名称"), QStringLiteral("集計"),
            QStringLiteral("集計名称"),  QStringLiteral("形"),       QStringLiteral("符"),
            QStringLiteral("巾･面積㎜"), QStringLiteral("高さ㎜"),   QStringLiteral("係"),
            QStringLiteral("個所"),      QStringLiteral("数量"),     QStringLiteral("SEQ")};
}

// The surroundings grid's editors, each with its column's key rule and
// length (one character for 分類, 形 and 符; 単位 one, or a unit's name,
// which is stored as that unit's code).
class OcMeiDelegate : public OcEnterDelegate {
public:
    // The unit table is held by pointer and not copied, so it must outlive the delegate, and a
    // table read again later is what the next editor shows. It may be null: the unit column then
    // gets the plain line editor at the end of createEditor instead of a drop-down.
    OcMeiDelegate(QObject* keys, const UnitTable* units, QObject* parent) : OcEnterDelegate(keys, parent), units_(units)
    {}
    // Two kinds of drop-down are built here and all other columns take Qt's standard editor,
    // narrowed below if it is a line edit. Each drop-down installs the key filter on its inner
    // line edit, because that is the widget the keys arrive at.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int c = index.column();
        if (c == MeiCol::Class || c == MeiCol::Pattern) {
            // 分類 and 形: a drop-down of the words, or a letter typed; the
            // cell keeps the letter (the class's digit).
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            // What is typed must not become a list entry; the list stays exactly the words added
            // below.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setMaxVisibleItems(6);
            box->addItems(c == MeiCol::Class ? ocClassItems() : ocShapeItems());
            // A word picked from the list is also put into this line edit, and the limit of one
            // cuts it to its first character, which is what the cell keeps.
            box->lineEdit()->setMaxLength(1);
            box->lineEdit()->setValidator(new OcMeiKeyValidator(c, box->lineEdit(), units_));
            box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
            box->lineEdit()->installEventFilter(keys_); // Tab moves on
            return box;
        }
        if (c == MeiCol::Unit && units_) {
            // 単位: a drop-down of the unit names in code order (a blank
            // first), or a code or name typed; the cell keeps the code.
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            // An editable drop-down completes typed text by default, so a one-letter code could
            // turn into the first unit name that begins with it. Without a completer the code
            // stays as typed.
            box->setCompleter(nullptr);
            box->setMaxVisibleItems(6);
            // `named` ends up one past the last unit that has a name. Unnamed units at the end are
            // left out, but unnamed ones in between keep their blank entry so that positions still
            // match the table. With names at 0 and 2 of five units, named is 3 and the list has
            // four entries, entry 2 being blank.
            int named = 0;
            for (int i = 0; i < int(units_->size()); ++i)
                if (!(*units_)[size_t(i)].name.trimmed().isEmpty())
                    named = i + 1;
            // This blank entry shifts the list by one: entry i + 1 stands for units_[i].
            // setEditorData and setModelData both count on that shift.
            box->addItem(QString());
            for (int i = 0; i < named; ++i)
                box->addItem((*units_)[size_t(i)].name.trimmed());
            box->lineEdit()->setMaxLength(8);
            box->lineEdit()->setValidator(new OcMeiKeyValidator(c, box->lineEdit(), units_));
            box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 24);
            box->lineEdit()->installEventFilter(keys_); // Tab moves on
            return box;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        // The unit column comes this far only without a unit table; the length limits stop longer
        // input while it is being typed.
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setValidator(new OcMeiKeyValidator(c, e, units_));
            if (c == MeiCol::Sign)
                e->setMaxLength(1);
            else if (c == MeiCol::Unit)
                e->setMaxLength(8);
            else if (c == MeiCol::MaterialCode || c == MeiCol::SpecCode)
                e->setMaxLength(6);
        }
        return w;
    }
    // A drop-down is given the stored code as its text. In the unit column a code found in the
    // table is then replaced by its entry, so the user sees the name; a code not found stays
    // visible as it is.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString code = index.data(Qt::EditRole).toString().trimmed();
            // Adding entries to an empty drop-down makes the first one current, so the choice is
            // dropped before the code is set as text. An index left standing would also mislead
            // setModelData, which looks at it.
            box->setCurrentIndex(-1);
            box->setEditText(code);
            if (index.column() == MeiCol::Unit && !code.isEmpty())
                for (int i = 0; i + 1 < box->count(); ++i)
                    if ((*units_)[size_t(i)].code == code)
                        box->setCurrentIndex(i + 1); // the unit's name
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // Turns what the editor shows back into the code the cell stores. Writing it to the model
    // makes the grid report a changed cell, and through that rowEdited takes the row over.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString typed = box->currentText();
            if (index.column() == MeiCol::Unit) {
                const int i = box->currentIndex();
                const std::optional<QString> named = UnitCodeOfName(units_, typed);
                // Three cases in order. An entry chosen and not typed over gives its own unit's
                // code, so entry 3 gives units_[2].code even if another unit has the same name.
                // Otherwise a typed text that is a unit's name gives that unit's code. Otherwise
                // its first character in capitals is taken as the code, so "k" becomes "K". The
                // comparison with itemText rules out an index left from before the typing, and i >
                // 0 rules out the blank entry and no choice at all.
                const QString code = i > 0 && !typed.trimmed().isEmpty() && box->itemText(i) == typed
                                         ? (*units_)[size_t(i - 1)].code
                                     : named ? *named
                                             : typed.trimmed().left(1).toUpper();
                model->setData(index, code, Qt::EditRole);
                return;
            }
            model->setData(index, typed.trimmed().left(1).toUpper(), Qt::EditRole);
            return;
        }
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (e && index.column() == MeiCol::Unit) {
            const QString typed = e->text();
            const std::optional<QString> code = UnitCodeOfName(units_, typed);
            model->setData(index, code ? *code : typed.left(1).toUpper(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // Not owned, and null when there is no table; the entries of the unit drop-down are positions
    // in it.
    const UnitTable* units_;
};

} // namespace

// Builds the widgets from top to bottom and then ties them to the methods below. The signal
// handlers use the window as their context object, so Qt drops the connections when the window is
// destroyed.
void OcSurroundings::build(QWidget* right, QVBoxLayout* rv)
{

    // The reference of 建具参照: the surroundings of the other fittings,
    // read-only, above the tabs while it is shown.
    w_.SpC1MeiS = new QTableWidget(0, MeiCol::Count_ + 1, right);
    w_.SpC1MeiS->setObjectName(QStringLiteral("SpC1MeiS"));
    {
        QStringList heads{QStringLiteral("記号")};
        for (int c = 0; c < MeiCol::Count_; ++c)
            heads << SpC1MeiEditHeads()[c];
        w_.SpC1MeiS->setHorizontalHeaderLabels(heads);
    }
    w_.SpC1MeiS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection is a single rectangle, which suits copySurroundings, as it copies the first
    // selected range.
    w_.SpC1MeiS->setSelectionMode(QAbstractItemView::ContiguousSelection);
    w_.SpC1MeiS->hide();
    rv->addWidget(w_.SpC1MeiS, 1);
    w_.TabZ = new QTabBar(right);
    w_.TabZ->setObjectName(QStringLiteral("TabZ"));
    // The tab's number is also the class it shows, with 0 for all rows, and the count labels below
    // use the same numbers.
    for (int t = 0; t <= 6; ++t)
        w_.TabZ->addTab(TabName(t));
    rv->addWidget(w_.TabZ);
    auto* counts = new QHBoxLayout;
    for (int t = 0; t <= 6; ++t) {
        w_.LblZSuu[t] = new QLabel(right);
        w_.LblZSuu[t]->setObjectName(QStringLiteral("LblZSuu%1").arg(t));
        counts->addWidget(w_.LblZSuu[t]);
    }
    rv->addLayout(counts);
    w_.SpC1MeiEdit = new QTableWidget(0, MeiCol::Count_, right);
    w_.SpC1MeiEdit->setObjectName(QStringLiteral("SpC1MeiEdit"));
    w_.SpC1MeiEdit->setHorizontalHeaderLabels(SpC1MeiEditHeads());
    rv->addWidget(w_.SpC1MeiEdit, 1);
    auto* buttons = new QHBoxLayout;
    w_.ComAddS2 = new QPushButton(QStringLiteral("建具追加"), right);
    w_.ComAddS2->setObjectName(QStringLiteral("ComAddS2"));
    w_.ComSansyo = new QPushButton(QStringLiteral("建具参照"), right);
    w_.ComSansyo->setObjectName(QStringLiteral("ComSansyo"));
    w_.ComNewData = new QPushButton(QStringLiteral("参照再表示"), right);
    w_.ComNewData->setObjectName(QStringLiteral("ComNewData"));
    w_.ComNewData->hide();
    buttons->addWidget(w_.ComSansyo);
    buttons->addWidget(w_.ComNewData);
    buttons->addStretch();
    buttons->addWidget(w_.ComAddS2);
    // The hidden state is passed as the new visibility, which makes the button a toggle. isHidden
    // tells whether the grid itself was hidden, whatever the state of the window around it.
    QObject::connect(w_.ComSansyo, &QPushButton::clicked, &w_, [this] { showReference(w_.SpC1MeiS->isHidden()); });
    QObject::connect(w_.ComNewData, &QPushButton::clicked, &w_, [this] { refreshReference(); });
    rv->addLayout(buttons);
    // Connected only after the tabs were added, since adding the first tab to a bar already emits
    // this signal, and showTab needs the grid that is created further up.
    QObject::connect(w_.TabZ, &QTabBar::currentChanged, &w_, [this](int t) {
        if (!w_.filling_)
            showTab(t);
    });
    // The signal also comes when the code writes to a cell, changes its flags or colours it. That
    // is why the fills below raise filling_, on which rowEdited returns at once.
    QObject::connect(w_.SpC1MeiEdit, &QTableWidget::cellChanged, &w_,
                     [this](int row, int col) { rowEdited(row, col); });
    // The signal is also sent for a move within the same row, hence the comparison with the
    // previous row, and with row -1 when no cell is current any more.
    QObject::connect(w_.SpC1MeiEdit, &QTableWidget::currentCellChanged, &w_, [this](int row, int, int previous, int) {
        // The specification window follows the row, its lines written back.
        if (!w_.filling_ && row != previous && row >= 0 && w_.setup_.kikaku && w_.setup_.kikaku->isOpen()
            && w_.actCtl_ == w_.SpC1MeiEdit)
            w_.setup_.kikaku->move(&w_, &w_, row + 2, 1);
    });
    // The grid does not take ownership of a delegate set on it, so the grid is passed as parent to
    // have it deleted along. The unit table is handed over by address and belongs to the window.
    w_.SpC1MeiEdit->setItemDelegate(new OcMeiDelegate(&w_, &w_.codeLists_.units_, w_.SpC1MeiEdit));
    w_.SpC1MeiEdit->installEventFilter(&w_);
    QObject::connect(w_.ComAddS2, &QPushButton::clicked, &w_, [this] { w_.fittingList_.addFitting(); });
}

// Returns true when the key was used up here and false to let it go its normal way. An open line
// editor is recognised two steps up: its parent is the grid's viewport and the viewport's parent
// is the grid.
bool OcSurroundings::filter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == w_.SpC1MeiEdit || (qobject_cast<QLineEdit*>(o) && o->parent() &&
                                                                o->parent()->parent() == w_.SpC1MeiEdit))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter moves forward, Shift+Enter backward.
            enterInSurroundings(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The grid's own copy and paste are the block's (an open cell keeps its own).
        if (o == w_.SpC1MeiEdit && !w_.editMode_) {
            // The key is first matched to a command and the command then run in one place, so that
            // each key handled is also reported as used. A key that matches none leaves the
            // pointer null and falls through to false.
            void (OcSurroundings::*command)() = nullptr;
            if (k->matches(QKeySequence::Copy))
                command = &OcSurroundings::copySurroundings;
            else if (k->matches(QKeySequence::Cut))
                command = &OcSurroundings::cutSurroundings;
            else if (k->matches(QKeySequence::Paste))
                command = &OcSurroundings::pasteSurroundings;
            else if (k->key() == Qt::Key_K && (k->modifiers() & Qt::ControlModifier))
                command = &OcSurroundings::clearSurroundings;
            if (command) {
                (this->*command)();
                return true;
            }
        }
    }
    return false;
}

// Gives positions in the fitting's rows, not copies, in the order the rows are stored. With
// classes 1, 2, 1 tab 1 yields 0 and 2. The positions go stale as soon as a row is inserted before
// them or erased, so the grid must be filled again after that.
std::vector<int> OcSurroundings::rowsOfTab() const
{
    std::vector<int> out;
    const QString cls = QString::number(tab_);
    for (int i = 0; i < int(w_.fitting_.rows.size()); ++i)
        if (tab_ == 0 || w_.fitting_.rows[size_t(i)].in.cls.trimmed() == cls)
            out.push_back(i);
    return out;
}

// Rebuilds the grid from the fitting's rows and with it shownRows_, the map from grid row to
// stored row that the editing methods rely on. filling_ is set to false at the end rather than put
// back to its earlier value, so a caller that still needs it raised has to raise it again.
void OcSurroundings::fillSurroundings()
{
    w_.filling_ = true;
    shownRows_ = rowsOfTab();
    // Blank lines for new entries follow the rows and carry -1 in the map. Three rows on the tab
    // give 0, 1, 2 in the first places of an unfiltered tab and -1 in all the rest; rowEdited
    // turns a -1 into a real row once something is typed there.
    shownRows_.resize(shownRows_.size() + kOcBlankRows, -1);
    applyDisplay();
    w_.SpC1MeiEdit->setRowCount(int(shownRows_.size()));
    for (int r = 0; r < w_.SpC1MeiEdit->rowCount(); ++r) {
        const int i = shownRows_[size_t(r)];
        const Surrounding* s = i >= 0 ? &w_.fitting_.rows[size_t(i)] : nullptr;
        const Surrounding blank;
        const Surrounding& v = s ? *s : blank;
        // The texts left empty here are the two names, the quantity and SEQ; refreshQuantity and
        // refreshRowCodes fill them in below.
        const QString cells[MeiCol::Count_] = {
            v.in.cls,   v.materialName, v.specName,       v.materialCode, v.specCode,   v.in.unit,
            v.costItem, QString(),      v.summary,        QString(),      v.in.pattern, v.in.sign,
            v.in.width, v.in.height,    v.in.coefficient, v.in.count,     QString(),    QString()};
        for (int c = 0; c < MeiCol::Count_; ++c) {
            const bool shownOnly = SurroundingsShownOnly(c);
            ocSet(w_.SpC1MeiEdit, r, c, cells[c], !v.kept && !shownOnly);
            // Grey marks what cannot be typed in. The specification cell of an open row instead
            // shows by its colour whether the row has specification lines.
            QBrush back = v.kept || shownOnly ? QBrush(kOcKeptBack) : QBrush();
            if (!v.kept && c == MeiCol::SpecName)
                back = QBrush(v.specLines ? kOcLines : kOcNoLines);
            w_.SpC1MeiEdit->item(r, c)->setBackground(back);
        }
        // Both calls must come after the loop over the columns: refreshRowCodes changes the flags
        // and colours of the items just set, and the loop would undo its locks if it ran later.
        // Each puts filling_ back as it found it, so it stays raised for the next row.
        refreshQuantity(r);
        refreshRowCodes(r);
    }
    w_.filling_ = false;
    refreshCounts();
}

// Hides columns and sets headings from codeDisplay_ and tab_ alone and touches no cell text. It
// has to run after either of the two changes: fillSurroundings calls it for the tab,
// setCodeDisplay for the display.
void OcSurroundings::applyDisplay()
{
    const bool codes = codeDisplay_;
    for (int c = 0; c < MeiCol::Count_; ++c) {
        w_.SpC1MeiEdit->setColumnHidden(c, SurroundingsColumnHidden(c, codes, tab_));
        w_.SpC1MeiS->setColumnHidden(c + 1, ReferenceColumnHidden(c, codes, tab_));
    }
    for (int c : {int(MeiCol::Pattern), int(MeiCol::Width), int(MeiCol::Height)}) {
        w_.SpC1MeiEdit->horizontalHeaderItem(c)->setText(SurroundingsHeading(c, codes, tab_));
        // The reference names 形 形状 in both displays.
        w_.SpC1MeiS->horizontalHeaderItem(c + 1)->setText(
            c == MeiCol::Pattern ? QStringLiteral("形状") : SurroundingsHeading(c, codes, tab_));
    }
}

// The list is emptied before the read, so when the read fails the message is shown and the grid
// ends up without the previous rows.
void OcSurroundings::fillReference()
{
    // The rows of the other fittings, of the tab's class on a class tab.
    reference_.clear();
    try {
        for (auto& row : w_.store_->referenceRows(w_.fitting_.key1))
            if (tab_ == 0 || row.second.in.cls.trimmed() == QString::number(tab_))
                reference_.push_back(std::move(row));
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, kOcTitle);
    }
    w_.SpC1MeiS->setRowCount(int(reference_.size()));
    for (int r = 0; r < int(reference_.size()); ++r) {
        const auto& [symbol, v] = reference_[size_t(r)];
        // The symbol comes first, then the surroundings grid's column order. Unlike in that grid,
        // the quantity is the stored one and nothing is calculated.
        const QString cells[MeiCol::Count_ + 1] = {symbol,
                                                   v.in.cls,
                                                   v.materialName,
                                                   v.specName,
                                                   v.materialCode,
                                                   v.specCode,
                                                   v.in.unit,
                                                   v.costItem,
                                                   w_.codeLists_.costItemNames_.value(v.costItem.toInt()),
                                                   v.summary,
                                                   w_.codeLists_.summaryNameOf(v.summary),
                                                   v.in.pattern,
                                                   v.in.sign,
                                                   v.in.width,
                                                   v.in.height,
                                                   v.in.coefficient,
                                                   v.in.count,
                                                   v.storedQuantity,
                                                   v.seq};
        // The upper bound is included because of the extra symbol column.
        for (int c = 0; c <= MeiCol::Count_; ++c)
            ocSet(w_.SpC1MeiS, r, c, cells[c], false);
    }
}

// The rows are read each time the reference is switched on, so changes made while it was hidden
// need no tracking.
void OcSurroundings::showReference(bool on)
{
    if (on)
        fillReference();
    w_.SpC1MeiS->setVisible(on);
    w_.ComNewData->setVisible(on);
    w_.ComSansyo->setText(on ? QStringLiteral("参照非表示") : QStringLiteral("建具参照"));
    // copySurroundings chooses its source by the control worked in, so a reference that goes out
    // of sight hands that role back to the surroundings grid. This happens before the menus are
    // set again.
    if (!on && w_.actCtl_ == w_.SpC1MeiS)
        w_.actCtl_ = w_.SpC1MeiEdit;
    w_.menus_.menuCtlSet();
}

// If the save does not go through, nothing is read again and the fitting shown stays as it was
// typed. A hidden reference is skipped, as showReference reads it when it is next shown.
void OcSurroundings::refreshReference()
{
    // 参照再表示: the fitting shown saved, the list and the reference read again.
    if (!w_.saveShown())
        return;
    w_.fittingList_.reloadList();
    if (!w_.SpC1MeiS->isHidden())
        fillReference();
}

// The cell that was current may lie in a column the other display hides, so the current cell is
// chosen anew after applyDisplay, when the hidden columns are known. Column -1 asks
// nextSurroundingsCell for the first cell of the row that can be typed in.
void OcSurroundings::setCodeDisplay(bool codes)
{
    const int row = std::max(0, w_.SpC1MeiEdit->currentRow());
    codeDisplay_ = codes;
    applyDisplay();
    // The focus to the grid, at the row it was on, in its first column.
    const auto [r, c] = nextSurroundingsCell(row, -1, true);
    w_.SpC1MeiEdit->setCurrentCell(r, c);
    w_.SpC1MeiEdit->setFocus();
    w_.actCtl_ = w_.SpC1MeiEdit;
    w_.menus_.menuCtlSet();
}

// Rewrites the cells derived from the stored row and locks those its class does not use. It runs
// inside a fill as well as after an edit, so it saves filling_ and restores it instead of clearing
// it.
void OcSurroundings::refreshRowCodes(int gridRow)
{
    const bool was = w_.filling_;
    w_.filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    const Surrounding blank;
    // A blank line, with -1 in the map or beyond its end, is treated as an empty row, which
    // empties the cells without a separate branch.
    const Surrounding& s = i >= 0 ? w_.fitting_.rows[size_t(i)] : blank;
    const bool open = !s.kept;
    ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::MaterialCode, s.materialCode, open);
    ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::SpecCode, s.specCode, open);
    // A name is looked up only for a positive number: "12" looks up 12, while an empty text, "0"
    // or "x" gives an empty name.
    bool ok = false;
    const int costItem = s.costItem.trimmed().toInt(&ok);
    ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::CostItemName,
          ok && costItem > 0 ? w_.codeLists_.costItemNames_.value(costItem) : QString(), false);
    ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::SummaryName, w_.codeLists_.summaryNameOf(s.summary), false);
    ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::Seq, s.seq, false);
    // The cells that a row's class does not use are closed (light grey).
    using namespace MeiCol;
    const int k = RowClass(s.in.cls);
    for (int c : {int(Pattern), int(Sign), int(Width), int(Height), int(Coefficient)}) {
        const bool locked = ClassLocksColumn(k, c);
        if (QTableWidgetItem* it = w_.SpC1MeiEdit->item(gridRow, c)) {
            // Changing flags or background makes the table report a changed cell, another reason
            // for filling_ to be raised here. A cell is reopened when its class no longer locks
            // it, so a changed class takes effect both ways.
            it->setFlags(open && !locked ? it->flags() | Qt::ItemIsEditable : it->flags() & ~Qt::ItemIsEditable);
            it->setBackground(s.kept || locked ? QBrush(kOcKeptBack) : QBrush());
        }
    }
    w_.filling_ = was;
}

// An open row shows the quantity calculated from its present values, a kept row the stored one.
// The stored one also stays when the calculation reports Unchanged.
void OcSurroundings::refreshQuantity(int gridRow)
{
    const bool was = w_.filling_;
    w_.filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    if (i >= 0) {
        const Surrounding& s = w_.fitting_.rows[size_t(i)];
        QString text = s.storedQuantity;
        if (!s.kept) {
            const RowQuantity q = w_.store_->quantityOf(s, w_.fitting_);
            if (q.kind != RowQuantity::Unchanged)
                text = q.text();
        }
        ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::Quantity, text, false);
    } else {
        ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::Quantity, QString(), false);
    }
    w_.filling_ = was;
}

// Counts all rows of the fitting and not just those shown, so an edit that changes a row's class
// is seen in the counts of both tabs.
void OcSurroundings::refreshCounts()
{
    const std::array<int, 7> n = TabCounts(w_.fitting_.rows);
    // Each tab's count in 件, the shown tab's white on black.
    for (int t = 0; t <= 6; ++t) {
        w_.LblZSuu[t]->setText(QString::number(n[t]) + QStringLiteral("件"));
        w_.LblZSuu[t]->setStyleSheet(t == tab_ ? QStringLiteral("background: black; color: white;")
                                            : QStringLiteral("background: white; color: black;"));
    }
}

// Takes the whole grid row into the stored row, whichever cell was changed; `col` decides only
// whether the call counts and whether a name is fitted. The order is: find or create the row, tidy
// the cells, read them, then refresh what depends on them.
void OcSurroundings::rowEdited(int row, int col)
{
    if (w_.filling_ || SurroundingsShownOnly(col) || row < 0 || row >= int(shownRows_.size()))
        return;
    if (shownRows_[size_t(row)] < 0) {
        // A blank row typed in: a new row of the tab's class.
        Surrounding fresh;
        // On the tab of all rows the class stays empty here and is read from its cell further
        // down.
        if (tab_ != 0)
            fresh.in.cls = QString::number(tab_);
        w_.fitting_.rows.push_back(fresh);
        shownRows_[size_t(row)] = int(w_.fitting_.rows.size()) - 1;
    }
    // Taken only after the push_back above, which can move the rows in memory and would leave an
    // earlier reference dangling.
    Surrounding& s = w_.fitting_.rows[size_t(shownRows_[size_t(row)])];
    if (s.kept)
        return;
    const int gridRow = row;
    if (col == MeiCol::MaterialName || col == MeiCol::SpecName) {
        const QString typed = ocCell(w_.SpC1MeiEdit, gridRow, col);
        // The fitted text is written back with filling_ raised, because the write would otherwise
        // call this method again from within itself. The reads below then find the fitted text in
        // the cell.
        if (const QString fitted = w_.editArea_.fitName(typed); fitted != typed) {
            w_.filling_ = true;
            ocSet(w_.SpC1MeiEdit, gridRow, col, fitted);
            w_.filling_ = false;
        }
    }
    const auto cell = [&](int c) { return ocCell(w_.SpC1MeiEdit, gridRow, c); };
    // On a class tab the cell is not read and the row keeps the class it has.
    if (tab_ == 0)
        s.in.cls = cell(MeiCol::Class).trimmed();
    s.materialName = cell(MeiCol::MaterialName);
    s.specName = cell(MeiCol::SpecName);
    s.in.unit = cell(MeiCol::Unit).trimmed();
    s.costItem = cell(MeiCol::CostItem).trimmed();
    s.summary = cell(MeiCol::Summary).trimmed();
    s.in.pattern = cell(MeiCol::Pattern).trimmed().left(1).toUpper();
    s.in.sign = cell(MeiCol::Sign).trimmed() == u"-" ? QStringLiteral("-") : QString();
    // On a class tab only the stored class changes here. The map is not rebuilt, so the row stays
    // in view until the next fillSurroundings and then appears under its new class.
    if (const QString cls = StoredClass(s.in); cls != s.in.cls) {
        s.in.cls = cls; // a minus row is a glass row
        if (tab_ == 0) {
            w_.filling_ = true;
            ocSet(w_.SpC1MeiEdit, gridRow, MeiCol::Class, cls);
            w_.filling_ = false;
        }
    }
    // A size that is no number empties its cell.
    for (int c : {int(MeiCol::Width), int(MeiCol::Height)}) {
        bool ok = false;
        const QString t = cell(c).trimmed();
        if (!t.isEmpty()) {
            t.toDouble(&ok);
            if (!ok) {
                w_.filling_ = true;
                ocSet(w_.SpC1MeiEdit, gridRow, c, QString());
                w_.filling_ = false;
            }
        }
    }
    s.in.width = cell(MeiCol::Width).trimmed();
    s.in.height = cell(MeiCol::Height).trimmed();
    // Coefficient and count keep their first three characters, so "1234" is stored as "123".
    s.in.coefficient = cell(MeiCol::Coefficient).trimmed().left(3);
    s.in.count = cell(MeiCol::Count).trimmed().left(3);
    // The codes as their cells hold them (typed in the code display, or
    // set there with their names by a pick, a paste or a clear).
    s.materialCode = cell(MeiCol::MaterialCode).trimmed();
    s.specCode = cell(MeiCol::SpecCode).trimmed();
    // Worked out after all the fields it is given have been read. The class takes part only on the
    // tab of all rows.
    s.in.other = OtherCells(s.materialName, s.specName, s.materialCode, s.specCode, s.costItem, s.summary,
                            tab_ == 0 ? s.in.cls : QString());
    w_.changed_ = true;
    // The refreshes come last because they read the stored row: the quantity needs the new sizes
    // and counts, the locks the new class.
    refreshQuantity(gridRow);
    refreshRowCodes(gridRow);
    refreshCounts();
}

// Numbers outside 0 to 6 are ignored, which includes the -1 a tab bar reports when no tab is
// current.
void OcSurroundings::showTab(int tab)
{
    if (tab < 0 || tab > 6)
        return;
    w_.pickers_.specLinesBack(); // the grid's rows change
    tab_ = tab;
    if (w_.TabZ->currentIndex() != tab) {
        // When called from elsewhere than the tab bar, the bar has to follow; with its signals
        // open, that would start showTab a second time.
        const QSignalBlocker b(w_.TabZ);
        w_.TabZ->setCurrentIndex(tab);
    }
    fillSurroundings();
    if (!w_.SpC1MeiS->isHidden())
        fillReference();
    // The specification window is told to follow only once the new rows stand in the grid.
    w_.pickers_.specLinesFollow();
}


// The view's indexWidget also returns a delegate's open editor, and the cast gives null when there
// is none. Clear, copy, cut and paste ask this first, so that they act on the text being edited
// rather than on cells.
QLineEdit* OcSurroundings::openSurroundingsEditor() const
{
    // The open editor of the current cell, if any.
    return qobject_cast<QLineEdit*>(w_.SpC1MeiEdit->indexWidget(w_.SpC1MeiEdit->currentIndex()));
}

// For changes made with filling_ raised, where the cell signals were ignored. Any column that can
// be typed in would do, as rowEdited reads the whole row; the material name is passed so that this
// name is fitted as well.
void OcSurroundings::surroundingsRowChanged(int row)
{
    rowEdited(row, MeiCol::MaterialName);
}

// With an editor open only its selected text goes. Otherwise the cells are emptied while filling_
// holds rowEdited back, and each row touched is taken over afterwards, when its name and code are
// both gone.
void OcSurroundings::clearSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        if (e->hasSelectedText())
            e->del();
        return;
    }
    std::vector<int> touched;
    w_.filling_ = true;
    for (const QTableWidgetSelectionRange& range : w_.SpC1MeiEdit->selectedRanges()) {
        for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
            // Blank lines are passed over because taking them over through rowEdited would add an
            // empty row to the fitting.
            if (r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
                continue;
            Surrounding& row = w_.fitting_.rows[size_t(shownRows_[size_t(r)])];
            if (row.kept)
                continue;
            for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
                // A hidden column inside the selected rectangle keeps its content, apart from the
                // codes that go with a cleared name.
                if (SurroundingsShownOnly(c) || w_.SpC1MeiEdit->isColumnHidden(c))
                    continue;
                if (QTableWidgetItem* it = w_.SpC1MeiEdit->item(r, c))
                    it->setText(QString());
                // The code behind a name goes with it.
                if (c == MeiCol::MaterialName)
                    ocSet(w_.SpC1MeiEdit, r, MeiCol::MaterialCode, QString());
                else if (c == MeiCol::SpecName)
                    ocSet(w_.SpC1MeiEdit, r, MeiCol::SpecCode, QString());
            }
            touched.push_back(r);
        }
    }
    w_.filling_ = false;
    // This loop has to follow the reset of filling_, since rowEdited does nothing while it is
    // raised.
    for (int r : touched)
        surroundingsRowChanged(r);
}

// Puts the shown texts on the clipboard and keeps in copies_ what the text cannot carry: the range
// of columns, the codes and names of each row, and the rows themselves. pasteSurroundings and
// insertCopiedSurroundings draw on both.
void OcSurroundings::copySurroundings()
{
    // From the surroundings grid or the reference, whose first column is
    // the fitting's symbol and whose others are the grid's.
    const bool reference = w_.actCtl_ == w_.SpC1MeiS && !w_.SpC1MeiS->isHidden();
    QTableWidget* from = reference ? w_.SpC1MeiS : w_.SpC1MeiEdit;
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
    // Without a selection the current cell counts as a block of one; of several ranges the first
    // is copied.
    const QTableWidgetSelectionRange range =
        ranges.isEmpty() ? QTableWidgetSelectionRange(cr, cc, cr, cc) : ranges.first();
    // The range is remembered in the surroundings grid's columns. Columns 0 to 3 of the reference
    // become 0 to 2, the symbol being dropped, and the symbol column by itself gives an end of -1,
    // at which the copy stops.
    copies_.copyCol1_ = std::max(0, range.leftColumn() - offset);
    copies_.copyCol2_ = range.rightColumn() - offset;
    if (copies_.copyCol2_ < 0)
        return; // the symbol alone
    copies_.copyWholeRows_ = copies_.copyCol1_ == 0 && copies_.copyCol2_ == MeiCol::Count_ - 1;
    copies_.copiedCodes_.clear();
    copies_.copiedRows_.clear();
    QStringList lines;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        // The cells shown; the codes behind the names and the names behind
        // the codes go with them, and whole rows with all they hold.
        QStringList cells;
        for (int c = copies_.copyCol1_; c <= copies_.copyCol2_; ++c)
            if (!from->isColumnHidden(c + offset))
                cells << ocCell(from, r, c + offset);
        lines << cells.join(QLatin1Char('\t'));
        const Surrounding* row = nullptr;
        if (reference && r < int(reference_.size()))
            row = &reference_[size_t(r)].second;
        else if (!reference && r < int(shownRows_.size()) && shownRows_[size_t(r)] >= 0)
            row = &w_.fitting_.rows[size_t(shownRows_[size_t(r)])];
        OcCopiedCodes codes;
        if (row)
            codes = {row->materialCode, row->specCode, row->materialName, row->specName};
        // One entry goes into each list for every line copied, an empty one for a blank line.
        // Entry i must belong to text line i, because the paste pairs them by number.
        copies_.copiedCodes_.push_back(codes);
        copies_.copiedRows_.push_back(row ? *row : Surrounding{});
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// The target rows are found through shownRows_, and rows that go onto blank lines are appended to
// the fitting. The closing fillSurroundings rebuilds map and grid, so positions taken before it do
// not hold afterwards.
void OcSurroundings::pasteCopiedRows(int top)
{
    // Whole rows: every row copied goes into a row from `top` on (a
    // stored row keeps its key and lines), on a class tab as that class.
    const int n = int(copies_.copiedRows_.size());
    // Only the map is lengthened here; the grid gets its rows in the fill below. With top 8, five
    // copies and a map of 10, it grows to 13.
    if (top + n > int(shownRows_.size()))
        shownRows_.resize(size_t(top + n), -1);
    for (int i = 0; i < n; ++i) {
        const int r = top + i;
        // Works on a copy so that the same rows can be pasted again. What belongs to the source
        // row alone, such as its SEQ, stored quantity and specification lines, is removed first.
        Surrounding s = copies_.copiedRows_[size_t(i)];
        s.kept = false;
        s.seq.clear();
        s.storedQuantity.clear();
        s.lines.clear();
        s.specLines = false;
        s.linesEdited = false;
        if (tab_ != 0) {
            // The tab's class is set before StoredClass is asked, so that its answer has the last
            // word.
            s.in.cls = QString::number(tab_);
            s.in.cls = StoredClass(s.in); // a minus row stays a glass row
        }
        if (const int at = shownRows_[size_t(r)]; at >= 0) {
            Surrounding& target = w_.fitting_.rows[size_t(at)];
            // A kept row is left as it is and its copy is dropped, while the following copies
            // still go to their own places: of three copies onto a block whose second row is kept,
            // the first and third are written.
            if (target.kept)
                continue;
            s.key2 = target.key2;
            s.lines = target.lines;
            s.specLines = target.specLines;
            target = s;
        } else {
            // Key 0 marks a row that has no stored key yet; deleteSurroundingRows tells from it
            // that there is nothing to note as deleted.
            s.key2 = 0;
            w_.fitting_.rows.push_back(s);
            shownRows_[size_t(r)] = int(w_.fitting_.rows.size()) - 1;
        }
    }
    w_.changed_ = true;
    const int current = w_.SpC1MeiEdit->currentColumn();
    fillSurroundings();
    w_.SpC1MeiEdit->setCurrentCell(top, std::max(0, current));
}

// Works in two passes: first the texts go into the cells shown and the rows are taken over, then
// the codes or names remembered by the copy are added. Whole rows copied and pasted at the first
// column go to pasteCopiedRows instead.
void OcSurroundings::pasteSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        e->paste();
        return;
    }
    QString text = QGuiApplication::clipboard()->text();
    // A closing line break would count as one more, empty line: "a\nb\n" is to fill two rows and
    // not three.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return;
    const QList<QTableWidgetSelectionRange> ranges = w_.SpC1MeiEdit->selectedRanges();
    const int top = ranges.isEmpty() ? w_.SpC1MeiEdit->currentRow() : ranges.first().topRow();
    const int left = ranges.isEmpty() ? w_.SpC1MeiEdit->currentColumn() : ranges.first().leftColumn();
    if (top < 0 || left < 0)
        return;
    if (copies_.copyWholeRows_ && left == 0 && !copies_.copiedRows_.empty()) {
        pasteCopiedRows(top);
        return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    // With 10 rows, top 8 and four lines the grid grows to 12, and the map gets -1 for the two new
    // rows. Signals are blocked because filling_ is not raised yet and the new empty cells would
    // otherwise look typed in.
    if (top + int(lines.size()) > w_.SpC1MeiEdit->rowCount()) {
        // Blank rows enough for the block.
        const QSignalBlocker b(w_.SpC1MeiEdit);
        const int from = w_.SpC1MeiEdit->rowCount();
        w_.SpC1MeiEdit->setRowCount(top + int(lines.size()));
        shownRows_.resize(size_t(w_.SpC1MeiEdit->rowCount()), -1);
        for (int r = from; r < w_.SpC1MeiEdit->rowCount(); ++r)
            for (int c = 0; c < MeiCol::Count_; ++c)
                ocSet(w_.SpC1MeiEdit, r, c, QString(), !SurroundingsShownOnly(c));
    }
    std::vector<int> touched;
    w_.filling_ = true;
    for (int i = 0; i < int(lines.size()); ++i) {
        const int r = top + i;
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        bool any = false;
        // Each cell into the next column shown.
        for (int j = 0, c = left; j < int(cells.size()) && c < MeiCol::Count_; ++j, ++c) {
            // A hidden column uses up no text, just as the copy left hidden columns out. A shown
            // column that cannot be typed in does use up its text, through the continue below, so
            // the texts after it stay under their own columns.
            while (c < MeiCol::Count_ && w_.SpC1MeiEdit->isColumnHidden(c))
                ++c;
            if (c >= MeiCol::Count_)
                break;
            QTableWidgetItem* it = w_.SpC1MeiEdit->item(r, c);
            if (SurroundingsShownOnly(c) || !it || !(it->flags() & Qt::ItemIsEditable))
                continue;
            // A text the column would not take as typed is not pasted.
            QString v = cells[j];
            // The name has to be looked up before the next step cuts the text to one character, or
            // just its first letter would be left to match.
            if (c == MeiCol::Unit)
                if (const std::optional<QString> code = UnitCodeOfName(&w_.codeLists_.units_, v))
                    v = *code; // a unit's name: its code
            if (c == MeiCol::Class || c == MeiCol::Unit || c == MeiCol::Pattern || c == MeiCol::Sign)
                v = v.left(1);
            int pos = 0;
            // Only a text that is complete for the column is accepted; one the validator would
            // merely let the user go on typing is left out, and the cell keeps what it had.
            if (OcMeiKeyValidator(c, nullptr).validate(v, pos) != QValidator::Acceptable)
                continue;
            it->setText(v);
            any = true;
        }
        // A line of which nothing was accepted does not count, so it cannot turn a blank line into
        // a row.
        if (any)
            touched.push_back(r);
    }
    w_.filling_ = false;
    // Besides storing the texts, this gives pasted blank lines their stored rows. The pass below
    // needs them, as it skips lines that still have -1.
    for (int r : touched)
        surroundingsRowChanged(r);
    // The codes behind the names pasted, when the paste starts where the copy started.
    if (left != copies_.copyCol1_)
        return;
    const auto copied = [this](int c) { return copies_.copyCol1_ <= c && c <= copies_.copyCol2_; };
    // A copied name brings its code along, and a code copied without its name brings the name.
    // Copying from 材料名称 to 規格名称 therefore sets both codes, and copying 材料 alone sets the
    // material's name.
    const bool material = copied(MeiCol::MaterialName), spec = copied(MeiCol::SpecName);
    const bool materialName = copied(MeiCol::MaterialCode) && !material, specName = copied(MeiCol::SpecCode) && !spec;
    // Bounded by both lists, so a text with more or fewer lines than were copied reads past
    // neither.
    for (int i = 0; i < int(copies_.copiedCodes_.size()) && i < int(lines.size()); ++i) {
        const int r = top + i;
        if (r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
            continue;
        Surrounding& row = w_.fitting_.rows[size_t(shownRows_[size_t(r)])];
        if (row.kept)
            continue;
        const OcCopiedCodes& from = copies_.copiedCodes_[size_t(i)];
        if (material)
            ocSet(w_.SpC1MeiEdit, r, MeiCol::MaterialCode, from.materialCode);
        if (spec)
            ocSet(w_.SpC1MeiEdit, r, MeiCol::SpecCode, from.specCode);
        if (materialName)
            ocSet(w_.SpC1MeiEdit, r, MeiCol::MaterialName, from.materialName);
        if (specName)
            ocSet(w_.SpC1MeiEdit, r, MeiCol::SpecName, from.specName);
        surroundingsRowChanged(r);
    }
}

// Without a selection one row is inserted above the current one. Without a current row the count
// is 0, at which insertBlankSurroundingsAt returns.
void OcSurroundings::insertBlankSurroundings()
{
    // As many blank rows as rows are selected, above the selection.
    int top = w_.SpC1MeiEdit->currentRow(), n = top >= 0 ? 1 : 0;
    if (const QList<QTableWidgetSelectionRange> ranges = w_.SpC1MeiEdit->selectedRanges(); !ranges.isEmpty()) {
        top = ranges.first().topRow();
        n = ranges.first().rowCount();
    }
    insertBlankSurroundingsAt(top, n);
}

void OcSurroundings::insertCopiedSurroundings()
{
    // As many rows as were copied whole go in above the current row, the
    // copies in them.
    if (!copies_.copyWholeRows_ || copies_.copiedRows_.empty())
        return;
    const int top = std::max(0, w_.SpC1MeiEdit->currentRow());
    // Room is made first, so that the copies land on the new blank rows and the rows that stood
    // there move down instead of being overwritten.
    insertBlankSurroundingsAt(top, int(copies_.copiedRows_.size()));
    pasteCopiedRows(top);
    w_.SpC1MeiEdit->clearSelection();
    // The rows put in are left selected, whole: three copies at row 2 select rows 2 to 4.
    w_.SpC1MeiEdit->setRangeSelected(
        QTableWidgetSelectionRange(top, 0, top + int(copies_.copiedRows_.size()) - 1, MeiCol::Count_ - 1), true);
}

// On a stored row the blanks are inserted into the fitting itself; on a blank line only the grid
// gets longer and the fitting is untouched.
void OcSurroundings::insertBlankSurroundingsAt(int top, int n)
{
    // On a class tab the blank rows are rows of the tab's class.
    if (top < 0 || n <= 0 || top >= int(shownRows_.size()))
        return;
    w_.pickers_.specLinesBack();
    const int at = shownRows_[size_t(top)];
    if (at >= 0) {
        Surrounding blank;
        if (tab_ != 0)
            blank.in.cls = QString::number(tab_);
        // The position is that of the row shown there, in the list of all rows. If a class tab
        // shows rows 0 and 2, an insert at its second line goes in at 2, directly above that row.
        // Every later position moves, hence the fill that follows.
        w_.fitting_.rows.insert(w_.fitting_.rows.begin() + at, size_t(n), blank);
    }
    fillSurroundings();
    // This comes after the fill because filling sets the grid back to the tab's rows and the usual
    // number of blank lines, which would undo the growth.
    if (at < 0) {
        // Below the rows: the grid grows by as many blank rows.
        const QSignalBlocker b(w_.SpC1MeiEdit);
        w_.filling_ = true;
        const int from = w_.SpC1MeiEdit->rowCount();
        w_.SpC1MeiEdit->setRowCount(from + n);
        shownRows_.resize(size_t(from + n), -1);
        for (int r = from; r < from + n; ++r)
            for (int c = 0; c < MeiCol::Count_; ++c)
                ocSet(w_.SpC1MeiEdit, r, c, QString(), !SurroundingsShownOnly(c));
        w_.filling_ = false;
    }
    w_.SpC1MeiEdit->setCurrentCell(top, std::max(0, w_.SpC1MeiEdit->currentColumn()));
    w_.pickers_.specLinesFollow();
}

// The copy has to come first, while the cells still have their content; it also settles
// copyWholeRows_. Whole rows are then removed without a question, while part of a row is only
// emptied.
void OcSurroundings::cutSurroundings()
{
    if (QLineEdit* e = openSurroundingsEditor()) {
        e->cut();
        return;
    }
    copySurroundings();
    if (copies_.copyWholeRows_)
        deleteSurroundingRows(false);
    else
        clearSurroundings();
}

// Takes the rows selected over their full width, or the current row if there are none. The grid
// rows are turned into positions in the fitting before anything changes, and blank lines drop out
// on the way.
void OcSurroundings::deleteSurroundingRows(bool ask)
{
    std::vector<int> picked;
    for (const QModelIndex& i : w_.SpC1MeiEdit->selectionModel()->selectedRows())
        picked.push_back(i.row());
    if (picked.empty() && w_.SpC1MeiEdit->currentRow() >= 0)
        picked.push_back(w_.SpC1MeiEdit->currentRow());
    std::vector<int> rows;
    for (int r : picked)
        if (r < int(shownRows_.size()) && shownRows_[size_t(r)] >= 0)
            rows.push_back(shownRows_[size_t(r)]);
    if (rows.empty())
        return;
    if (ask
        && platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"),
                            mb::OKCancel | mb::Question | mb::DefaultButton2, QStringLiteral("削除確認"))
               != mb::OK)
        return;
    w_.pickers_.specLinesBack();
    // Erased from the highest position down, so the positions still to come stay right: with 1 and
    // 3, taking 1 first would move row 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (int i : rows) {
        // A row with a stored key is noted in `deleted` before it goes; one with key 0 just
        // disappears from the list.
        if (const long long k2 = w_.fitting_.rows[size_t(i)].key2)
            w_.fitting_.deleted.push_back(k2);
        w_.fitting_.rows.erase(w_.fitting_.rows.begin() + i);
    }
    w_.changed_ = true;
    fillSurroundings();
    w_.pickers_.specLinesFollow();
}

// Works in two steps: first the neighbouring cell in the direction asked for, with a change of row
// at either end, then on to the nearest cell in that row that can be typed in.
std::pair<int, int> OcSurroundings::nextSurroundingsCell(int row, int col, bool forward) const
{
    const QTableWidget* g = w_.SpC1MeiEdit;
    // 分類 (一覧 only) … 個所 of the display shown.
    int first = tab_ == 0 ? int(MeiCol::Class) : int(MeiCol::MaterialName);
    while (first < MeiCol::Count && g->isColumnHidden(first))
        ++first;
    // Count is the column 個所, the last one Enter stops at; Count_ with the underscore is the
    // number of columns.
    const int last = MeiCol::Count;
    int r = row, c = col;
    if (col > last)
        return {row, col}; // other columns do not move
    if (col < 0)
        c = first; // the row's first cell that can be typed in
    else if (forward) {
        // From 個所 the move goes to the first column of the next row. On the last row neither
        // branch applies, and the search below starts from the cell itself.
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
        // A cell without an item counts as open here, since the table lets it be edited;
        // ocNextOpenCell treats it as closed.
        const QTableWidgetItem* it = g->item(r, cc);
        return !g->isColumnHidden(cc) && (!it || (it->flags() & Qt::ItemIsEditable));
    };
    const int n = g->columnCount();
    // Tries each column of row r once, starting with c itself and going round at the ends; it does
    // not leave the row. Adding n - 1 and taking the remainder is a step back by one: of 18
    // columns, 0 goes to 17. If no cell is open, the starting target is returned.
    for (int i = 0, cc = c; i < n; ++i, cc = (cc + (forward ? 1 : n - 1)) % n)
        if (open(cc))
            return {r, cc};
    return {r, c};
}

// Steps through the cells as one sequence, so that it passes from row to row by itself. With 18
// columns, row 1 column 17 is 35, and the next, 36, is row 2 column 0. At either end of the grid
// it stops without going round and returns the cell it started from.
std::pair<int, int> ocNextOpenCell(const QTableWidget* g, int row, int col, bool forward)
{
    const int cols = g->columnCount();
    const long long cells = (long long)g->rowCount() * cols;
    for (long long at = (long long)row * cols + col + (forward ? 1 : -1); at >= 0 && at < cells;
         at += forward ? 1 : -1) {
        const int r = int(at / cols), c = int(at % cols);
        const QTableWidgetItem* it = g->item(r, c);
        if (!g->isColumnHidden(c) && it && (it->flags() & Qt::ItemIsEditable))
            return {r, c};
    }
    return {row, col};
}

// The target is worked out before the open editor is committed, so it rests on the locks as they
// were before the new text was taken over. A current row without a current column gives -1, which
// leads to the row's first open cell.
void OcSurroundings::enterInSurroundings(bool forward)
{
    const int row = w_.SpC1MeiEdit->currentRow(), col = w_.SpC1MeiEdit->currentColumn();
    if (row < 0)
        return;
    const auto [r, c] = nextSurroundingsCell(row, col, forward);
    // Moving the current cell commits the open editor first.
    w_.SpC1MeiEdit->setCurrentCell(r, c);
}

} // namespace fittings::older::ui
