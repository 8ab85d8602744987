#include "fittings/older/ui/data_c1s2_p.h"
#include "app/lock_kind.h"
#include "common/name_text.h"

#include <QRegularExpressionValidator>

namespace fittings::older::ui {

namespace {

// The headers of the surroundings grid's columns.
QStringList SpC1MeiEditHeads()
{
    return {QStringLiteral("分類"),    QStringLiteral("材料名称"), QStringLiteral("規格名称"),  QStringLiteral("材料"),
            QStringLiteral("規格"),    QStringLiteral("単位"),     QStringLiteral("科目"),      QStringLiteral("科目名称"),
            QStringLiteral("集計"),    QStringLiteral("集計名称"), QStringLiteral("形"),        QStringLiteral("符"),
            QStringLiteral("巾･面積㎜"), QStringLiteral("高さ㎜"),   QStringLiteral("係"),        QStringLiteral("個所"),
            QStringLiteral("数量"),    QStringLiteral("SEQ")};
}

// A grid's delegate whose open editors hand Enter to the window (which
// moves on, committing the editor as the current cell leaves it) before
// the delegate's own Enter handling, which would commit the editor a
// second time after it has gone.
class OcEnterDelegate : public QStyledItemDelegate {
public:
    OcEnterDelegate(QObject* keys, QObject* parent) : QStyledItemDelegate(parent), keys_(keys) {}

protected:
    bool eventFilter(QObject* editor, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                keys_->eventFilter(editor, e))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

    QObject* keys_;
};

// The surroundings grid's editors, each with its column's key rule and
// length (one character for 分類, 形 and 符; 単位 one, or a unit's name,
// which is stored as that unit's code).
class OcMeiDelegate : public OcEnterDelegate {
public:
    OcMeiDelegate(QObject* keys, const UnitTable* units, QObject* parent) : OcEnterDelegate(keys, parent), units_(units) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int c = index.column();
        if (c == MeiCol::Class || c == MeiCol::Pattern) {
            // 分類 and 形: a drop-down of the words, or a letter typed; the
            // cell keeps the letter (the class's digit).
            auto* box = new QComboBox(parent);
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setMaxVisibleItems(6);
            box->addItems(c == MeiCol::Class ? ocClassItems() : ocShapeItems());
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
            box->setCompleter(nullptr);
            box->setMaxVisibleItems(6);
            int named = 0;
            for (int i = 0; i < int(units_->size()); ++i)
                if (!(*units_)[size_t(i)].name.trimmed().isEmpty())
                    named = i + 1;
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
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString code = index.data(Qt::EditRole).toString().trimmed();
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
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            const QString typed = box->currentText();
            if (index.column() == MeiCol::Unit) {
                const int i = box->currentIndex();
                const std::optional<QString> named = ocUnitCodeOfName(units_, typed);
                const QString code = i > 0 && !typed.trimmed().isEmpty() && box->itemText(i) == typed ? (*units_)[size_t(i - 1)].code
                                     : named                         ? *named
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
            const std::optional<QString> code = ocUnitCodeOfName(units_, typed);
            model->setData(index, code ? *code : typed.left(1).toUpper(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const UnitTable* units_;
};

// The keys of the edit area's symbol box: blanks, signs, digits and
// letters but X (lower case as upper case), and half-width katakana.
class OcSymbolValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar& c : input) {
            if (c >= u'a' && c <= u'z')
                c = c.toUpper();
            const char16_t u = c.unicode();
            if (!((u >= 0x20 && u <= 0x60 && u != u'X') || (u >= 0xFF61 && u <= 0xFF9F)))
                return Invalid;
        }
        return Acceptable;
    }
};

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

QStringList ocShapeItems()
{
    return {QString(),
            QStringLiteral("A 　四方"),
            QStringLiteral("B 　縦二・横一辺"),
            QStringLiteral("C 　縦一・横二辺"),
            QStringLiteral("D 　縦・横"),
            QStringLiteral("E 　縦二辺"),
            QStringLiteral("F 　横二辺"),
            QStringLiteral("G 　縦一辺 "),
            QStringLiteral("H 　横一辺"),
            QStringLiteral("I 　四方＋横一辺")};
}

QStringList ocClassItems()
{
    return {QString(),
            QStringLiteral("1 　塗装"),
            QStringLiteral("2 　ｶﾞﾗｽ"),
            QStringLiteral("3 　ﾓﾙﾀﾙ"),
            QStringLiteral("4 　ｺｰｷﾝｸﾞ"),
            QStringLiteral("5 　金物"),
            QStringLiteral("6 　その他")};
}

bool ocShownOnly(int column)
{
    return column == MeiCol::Quantity || column == MeiCol::CostItemName || column == MeiCol::SummaryName ||
           column == MeiCol::Seq;
}

QString ocNaigaiName(const QString& code)
{
    return code == u"1" ? QStringLiteral("外") : code == u"2" ? QStringLiteral("共用") : QStringLiteral("内");
}

QPixmap ocShapePicture(int picture)
{
    QPixmap pm(96, 72);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    const int x = 22, y = 8, w = 52, h = 50, a = 22, b = 16;
    QPolygon leaf;
    switch (picture) {
    case 1: leaf << QPoint(x + a, y) << QPoint(x + w, y) << QPoint(x + w, y + h) << QPoint(x, y + h) << QPoint(x, y + b)
                 << QPoint(x + a, y + b);
        break;
    case 2: leaf << QPoint(x, y) << QPoint(x + w - a, y) << QPoint(x + w - a, y + b) << QPoint(x + w, y + b)
                 << QPoint(x + w, y + h) << QPoint(x, y + h);
        break;
    case 3: {
        const int l = x + (w - a) / 2;
        leaf << QPoint(l, y) << QPoint(l + a, y) << QPoint(l + a, y + b) << QPoint(x + w, y + b) << QPoint(x + w, y + h)
             << QPoint(x, y + h) << QPoint(x, y + b) << QPoint(l, y + b);
        break;
    }
    default: leaf << QPoint(x, y) << QPoint(x + w, y) << QPoint(x + w, y + h) << QPoint(x, y + h); break;
    }
    p.setBrush(QColor(255, 255, 192));
    p.drawPolygon(leaf);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(x, y + h + 1, w, 12), Qt::AlignCenter, QStringLiteral("W"));
    p.drawText(QRect(4, y, x - 6, h), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("H"));
    if (picture >= 1) {
        const int ax = picture == 1 ? x : picture == 2 ? x + w - a : x + (w - a) / 2;
        p.drawText(QRect(ax, picture == 3 ? y + b : y, a, b), Qt::AlignCenter, QStringLiteral("A"));
        const int bx = picture == 2 ? x + w + 2 : picture == 1 ? x - 12 : x + (w - a) / 2 + a + 2;
        p.drawText(QRect(bx, y, 12, b), Qt::AlignCenter, QStringLiteral("B"));
    }
    return pm;
}

std::optional<QString> ocUnitCodeOfName(const UnitTable* units, const QString& typed)
{
    if (!units || typed.trimmed().isEmpty())
        return std::nullopt;
    for (size_t n = 0; n < units->size(); ++n)
        if (!(*units)[n].name.trimmed().isEmpty() && (*units)[n].name.trimmed() == typed.trimmed())
            return n < 10 ? (*units)[n].code : QString(QChar(char16_t((*units)[n].code.toInt())));
    return std::nullopt;
}

void ocSet(QTableWidget* g, int row, int col, const QString& text, bool editable)
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        f |= Qt::ItemIsEditable;
    auto* it = g->item(row, col);
    if (!it) {
        // A new cell is made whole before the grid takes it: one change
        // reaches the view instead of three.
        it = new QTableWidgetItem(text);
        it->setFlags(f);
        g->setItem(row, col, it);
        return;
    }
    if (it->text() != text)
        it->setText(text);
    if (it->flags() != f)
        it->setFlags(f);
}

QString ocCell(const QTableWidget* g, int row, int col)
{
    const auto* it = g->item(row, col);
    return it ? it->text() : QString();
}

Data_C1S2* Data_C1S2::find(QMdiArea& area)
{
    for (QMdiSubWindow* w : area.subWindowList())
        if (auto* s = qobject_cast<Data_C1S2*>(w->widget()))
            return s;
    return nullptr;
}

Data_C1S2* Data_C1S2::open(QMdiArea& area, Setup setup)
{
    auto* w = new Data_C1S2(std::move(setup));
    if (!w->start()) {
        w->closed_ = true;
        delete w;
        return nullptr;
    }
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window takes the shell's whole work area, as the fittings editor does.
    sub->showMaximized();
    area.setActiveSubWindow(sub);
    return w;
}

Data_C1S2::Data_C1S2(Setup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup))
{
    setObjectName(QStringLiteral("Data_C1S2"));
    setWindowTitle(QStringLiteral("建具拾い"));
    store_ = std::make_unique<OlderStore>(setup_.project, setup_.state.loginName, setup_.defaults,
                                          OlderStore::ReadSunpoDecKbn(setup_.project), setup_.countOnlyUnits);
    build();
    buildMenus();
    buildPopup();
    buildLookupLists();
}

void Data_C1S2::buildLookupLists()
{
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    for (QListWidget* l : {List1, List2}) {
        l->hide();
        connect(l, &QListWidget::itemClicked, this, [this, l](QListWidgetItem* it) { takeListItem(l, l->row(it)); });
        connect(l, &QListWidget::itemActivated, this, [this, l](QListWidgetItem* it) { takeListItem(l, l->row(it)); });
    }
    List1->installEventFilter(this);
    List2->installEventFilter(this);
    for (QWidget* box : std::initializer_list<QWidget*>{Txt_KC, Txt_SC, Cmb_IO, SSKbn, Txt_Kai, Txt_Kigou, Txt_Kasyo, Txt_ZName,
                                                         Txt_Z2, Txt_KName, Txt_K2, Txt_A, Txt_B, Txt_C, Txt_D, Cmb_HSiji})
        box->installEventFilter(this);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
    try {
        units_ = ReadUnitTable(setup_.units);
        if (setup_.names) {
            defKamoku_ = setup_.defaults.body;
            const std::vector<ListItem> items = ReadCostItemList(setup_.costSettings, *setup_.names, defKamoku_);
            for (const ListItem& i : items) {
                auto* it = new QListWidgetItem(i.text, List1);
                it->setData(Qt::UserRole, i.data);
            }
            List1->setCurrentRow(0);
            summaries_.load(*setup_.names);
            for (int code = 1; code <= 999; ++code) {
                const QString key = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
                if (const modMstBuf::MstCodeName* n = setup_.names->find(13, key))
                    costItemNames_.insert(code, n->name.trimmed());
                // A finish class by the project's name, else the master's.
                const modMstBuf::MstCodeName* own = setup_.names->find(43, key);
                if (const modMstBuf::MstCodeName* n = own ? own : setup_.names->find(33, key))
                    finishNames_.insert(code, n->name.trimmed());
            }
            lookupLists_ = true;
        }
    } catch (const platform::Error&) {
        // A master that cannot be read leaves its names empty.
    }
    setup_.names = nullptr; // the caches are the caller's: read at the opening only
}

std::vector<ListItem> Data_C1S2::itemsOf(const QListWidget* list)
{
    std::vector<ListItem> out;
    for (int r = 0; r < list->count(); ++r)
        out.push_back({list->item(r)->text(), list->item(r)->data(Qt::UserRole).toInt()});
    return out;
}

void Data_C1S2::showList(QListWidget* list, QLineEdit* under)
{
    // Five items high at most, right under its box.
    const int rows = std::min(list->count(), 6);
    const int h = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : fontMetrics().height() + 2;
    list->setGeometry(QRect(under->mapTo(this, QPoint(0, under->height())), QSize(std::max(under->width(), 200), (rows + 1) * h)));
    list->setCurrentRow(0);
    list->raise();
    list->show();
    list->setFocus();
}

void Data_C1S2::focusMoved(QWidget* now)
{
    for (QWidget* w = now; w; w = w->parentWidget()) {
        if (w == SpS2 || w == SpC1MeiEdit || w == SpC1MeiS || w == Txt_KC || w == Txt_SC || w == Txt_ZName || w == Txt_Z2 ||
            w == Txt_KName || w == Txt_K2) {
            actCtl_ = w;
            break;
        }
    }
    menuCtlSet();
    // A list hides itself when it loses the focus.
    if (List1 && now != List1)
        List1->hide();
    if (List2 && now != List2)
        List2->hide();
}

void Data_C1S2::takeListItem(QListWidget* list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    const int n = list->item(row)->data(Qt::UserRole).toInt();
    // The code in the form it is stored in: the cost item in three digits,
    // the summary code in two; item 0 (the blank item) empties the box.
    QLineEdit* box = list == List1 ? Txt_KC : Txt_SC;
    const QString code = n == 0 ? QString() : QStringLiteral("%1").arg(n, list == List1 ? 3 : 2, 10, QLatin1Char('0'));
    if (box->text() != code) {
        box->setText(code);
        emit box->textEdited(code);
    }
    list->hide();
    // On from the cost item to its summary; on from the summary to the next box.
    if (list == List1)
        Txt_SC->setFocus();
    else if (QWidget* next = Txt_SC->nextInFocusChain())
        next->setFocus();
}

Data_C1S2::~Data_C1S2()
{
    // The focus moves while the child widgets go: nothing may reach them then.
    disconnect(focusWatch_);
    if (!closed_) {
        // Closed without its close (the program ends): the locks go all the same.
        try {
            if (fitting_.key1)
                store_->unlockRow(fitting_.key1);
            if (lock55_)
                Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
        } catch (const platform::Error&) {
        }
    }
}

bool Data_C1S2::start()
{
    try {
        list_ = store_->list();
        // The first fitting free for this login, else a new one after the list.
        int start = int(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) {
            if (store_->lockRow(list_[i].key1)) {
                list_[i].login = setup_.state.loginName;
                start = int(i);
                break;
            }
        }
        Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, false);
        lock55_ = true;
        fillList();
        listRow_ = start;
        fitting_ = start < int(list_.size()) ? store_->load(list_[size_t(start)].key1) : Fitting{};
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, kOcTitle);
        if (lock55_)
            Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
        lock55_ = false;
        return false;
    }
    showFitting();
    return true;
}

void Data_C1S2::build()
{
    // Every area sits on one sheet laid out for at least 15000 x 8900
    // twips; a smaller window scrolls the sheet, a larger one stretches it
    // and puts it back at the top left.
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("Picture1Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("Picture1"));
    sheet->setMinimumSize(15000 / platform::gridunits::kTwipsPerPixel, 8900 / platform::gridunits::kTwipsPerPixel);
    auto* sheetLayout = new QHBoxLayout(sheet);
    auto* split = new QSplitter(Qt::Horizontal, sheet);
    split->setObjectName(QStringLiteral("PicSep"));
    sheetLayout->addWidget(split);
    scroll->setWidget(sheet);
    top->addWidget(scroll);

    // The list area.
    auto* left = new QWidget(split);
    left->setObjectName(QStringLiteral("PicS2"));
    auto* lv = new QVBoxLayout(left);
    Frame1 = new QWidget(left);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* frame1 = new QHBoxLayout(Frame1);
    frame1->setContentsMargins(0, 0, 0, 0);
    CmCut = new QPushButton(QStringLiteral("切り取り"), Frame1);
    CmCut->setObjectName(QStringLiteral("CmCut"));
    frame1->addWidget(CmCut);
    CmCopy = new QPushButton(QStringLiteral("ｺﾋﾟｰ"), Frame1);
    CmCopy->setObjectName(QStringLiteral("CmCopy"));
    ComInCopy = new QPushButton(QStringLiteral("行挿入(ｺﾋﾟｰ)"), Frame1);
    ComInCopy->setObjectName(QStringLiteral("ComInCopy"));
    ComInSpc = new QPushButton(QStringLiteral("行挿入(空白)"), Frame1);
    ComInSpc->setObjectName(QStringLiteral("ComInSpc"));
    ComDel = new QPushButton(QStringLiteral("行削除"), Frame1);
    ComDel->setObjectName(QStringLiteral("ComDel"));
    ComAddR = new QPushButton(QStringLiteral("行追加"), Frame1);
    ComAddR->setObjectName(QStringLiteral("ComAddR"));
    frame1->addWidget(CmCopy);
    frame1->addWidget(ComInCopy);
    frame1->addWidget(ComInSpc);
    frame1->addWidget(ComDel);
    frame1->addWidget(ComAddR);
    frame1->addStretch();
    auto* modes = new QHBoxLayout;
    Option1_0 = new QRadioButton(QStringLiteral("参照"), left);
    Option1_0->setObjectName(QStringLiteral("Option1_0"));
    Option1_1 = new QRadioButton(QStringLiteral("編集"), left);
    Option1_1->setObjectName(QStringLiteral("Option1_1"));
    Option1_0->setChecked(true);
    modes->addWidget(Option1_1);
    modes->addWidget(Option1_0);
    modes->addStretch();
    lv->addLayout(modes);
    lv->addWidget(Frame1);
    SpS2 = new QTableWidget(0, ListCol::Count_, left);
    SpS2->setObjectName(QStringLiteral("SpS2"));
    SpS2->setHorizontalHeaderLabels({QStringLiteral("建具記号"), QStringLiteral("形状"), QStringLiteral("Ｗ"),
                                     QStringLiteral("Ｈ"), QStringLiteral("LOGIN"), QStringLiteral("±Ｗ"),
                                     QStringLiteral("±Ｈ"), QStringLiteral("内外"), QStringLiteral("個所"),
                                     QStringLiteral("材料名称"), QStringLiteral("規格名称"), QStringLiteral("科目"),
                                     QStringLiteral("集計"), QStringLiteral("巾木"), QStringLiteral("SEQ"), QStringLiteral("仕上区分"),
                                     QStringLiteral("仕上区分"), QStringLiteral("階"), QStringLiteral("材料ｺｰﾄﾞ"),
                                     QStringLiteral("規格ｺｰﾄﾞ"), QStringLiteral("キー１")});
    SpS2->setColumnHidden(ListCol::Key1, true);
    SpS2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpS2->setSelectionBehavior(QAbstractItemView::SelectRows);
    SpS2->setSelectionMode(QAbstractItemView::ContiguousSelection);
    lv->addWidget(SpS2, 1);
    c1n_end = new QPushButton(QStringLiteral("閉じる"), left);
    c1n_end->setObjectName(QStringLiteral("c1n_end"));
    lv->addWidget(c1n_end, 0, Qt::AlignRight);

    // The edit area.
    auto* right = new QWidget(split);
    right->setObjectName(QStringLiteral("PicC1"));
    PicC1 = right;
    auto* rv = new QVBoxLayout(right);
    auto* body = new QGridLayout;
    const auto box = [&](QLineEdit*& e, const char* name, const QString& caption, int row, int col) {
        e = new QLineEdit(right);
        e->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, right);
        body->addWidget(label, row, col);
        body->addWidget(e, row, col + 1);
        connect(e, &QLineEdit::textEdited, this, &Data_C1S2::bodyEdited);
        return label;
    };
    box(Txt_Kigou, "Txt_Kigou", QStringLiteral("記号"), 0, 0);
    box(Txt_Kasyo, "Txt_Kasyo", QStringLiteral("個所"), 0, 2);
    box(Txt_ZName, "Txt_ZName", QStringLiteral("材料名称"), 1, 0);
    box(Txt_Z2, "Txt_Z2", QStringLiteral("材料ｺｰﾄﾞ"), 1, 2);
    box(Txt_KName, "Txt_KName", QStringLiteral("規格名称"), 2, 0);
    box(Txt_K2, "Txt_K2", QStringLiteral("規格ｺｰﾄﾞ"), 2, 2);
    // A name left is laid out for its two print lines: no full-width
    // character straddles them.
    for (QLineEdit* e : {Txt_ZName, Txt_KName})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            QString name = e->text();
            while (name.endsWith(u' '))
                name.chop(1);
            const QString fitted = fitName(name);
            if (fitted != e->text()) {
                e->setText(fitted);
                bodyEdited();
            }
        });
    connect(Txt_Z2, &QLineEdit::textEdited, this, &Data_C1S2::materialCodeTyped);
    connect(Txt_K2, &QLineEdit::textEdited, this, &Data_C1S2::specCodeTyped);
    box(Txt_A, "Txt_A", QStringLiteral("建具巾    (A)㎜"), 3, 0);
    box(Txt_B, "Txt_B", QStringLiteral("建具高さ  (B)㎜"), 3, 2);
    box(Txt_C, "Txt_C", QStringLiteral("増減分巾  (C)㎜"), 4, 0);
    box(Txt_D, "Txt_D", QStringLiteral("増減分高さ(D)㎜"), 4, 2);
    // A size left shows its whole number without leading zeros, "0" when
    // the box is empty.
    for (QLineEdit* e : {Txt_A, Txt_B, Txt_C, Txt_D})
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            const QString shown = func::Fmt_NumDisp(e->text().trimmed(), 6, 0, 0, QString());
            if (shown != e->text()) {
                e->setText(shown);
                bodyEdited();
            }
        });
    box(Txt_KC, "Txt_KC", QStringLiteral("科目"), 5, 0);
    box(Txt_SC, "Txt_SC", QStringLiteral("集計"), 5, 2);
    Label4 = box(Txt_Kai, "SSKai", QStringLiteral("階"), 6, 0);
    // The names of the cost item and summary, shown for their codes (a
    // click drops their lists down; nothing is typed into them).
    for (auto [e, name, caption, col] : {std::tuple{&Txt_Kamoku, "Txt_Kamoku", "科目名称", 0},
                                         std::tuple{&Txt_SName, "Txt_SName", "集計名称", 2}}) {
        *e = new QLineEdit(right);
        (*e)->setObjectName(QLatin1String(name));
        (*e)->setReadOnly(true);
        (*e)->installEventFilter(this);
        body->addWidget(new QLabel(QString::fromUtf8(caption), right), 9, col);
        body->addWidget(*e, 9, col + 1);
    }
    connect(Txt_KC, &QLineEdit::textChanged, this, [this](const QString& code) {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        Txt_Kamoku->setText(ok && n > 0 ? costItemNames_.value(n) : QString());
    });
    connect(Txt_SC, &QLineEdit::textChanged, this, [this](const QString& code) { Txt_SName->setText(summaryNameOf(code)); });
    // What each box takes as it is typed: the symbol its own keys, the
    // count, codes and sizes digits only (a refused key is dropped).
    Txt_Kigou->setValidator(new OcSymbolValidator(Txt_Kigou));
    for (QLineEdit* e : {Txt_Kasyo, Txt_Z2, Txt_K2, Txt_A, Txt_B, Txt_C, Txt_D, Txt_KC, Txt_SC})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    Cmb_IO = new QComboBox(right);
    Cmb_IO->setObjectName(QStringLiteral("Cmb_IO"));
    Cmb_IO->addItems({QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具")});
    body->addWidget(new QLabel(QStringLiteral("内外"), right), 6, 2);
    body->addWidget(Cmb_IO, 6, 3);
    Cmb_HSiji = new QComboBox(right);
    Cmb_HSiji->setObjectName(QStringLiteral("Cmb_HSiji"));
    Cmb_HSiji->addItems({QStringLiteral("巾木の影響無し"), QStringLiteral("仕上拾いで巾木が影響")});
    body->addWidget(Cmb_HSiji, 7, 0, 1, 2);
    SSKbn = new QComboBox(right);
    SSKbn->setObjectName(QStringLiteral("SSKbn"));
    body->addWidget(new QLabel(QStringLiteral("区分"), right), 8, 0);
    body->addWidget(SSKbn, 8, 1);
    connect(SSKbn, &QComboBox::activated, this, [this](int i) {
        fitting_.finishClass = SSKbn->itemData(i).toInt();
        bodyEdited();
    });
    Lbl_ClickP = new QLabel(right);
    Lbl_ClickP->setObjectName(QStringLiteral("Lbl_ClickP"));
    Lbl_ClickP->setFrameShape(QFrame::Box);
    Lbl_ClickP->setAlignment(Qt::AlignCenter);
    Lbl_ClickP->setMinimumSize(80, 40);
    Lbl_ClickP->installEventFilter(this);
    picture_ = 0;
    Lbl_ClickP->setPixmap(ocShapePicture(0));
    body->addWidget(Lbl_ClickP, 7, 2);
    auto* area = new QHBoxLayout;
    area->addWidget(new QLabel(QStringLiteral("建具面積"), right));
    Lbl_TM = new QLabel(right);
    Lbl_TM->setObjectName(QStringLiteral("Lbl_TM"));
    area->addWidget(Lbl_TM);
    area->addWidget(new QLabel(QStringLiteral("SEQ"), right));
    Lbl_TH_SEQ = new QLabel(right);
    Lbl_TH_SEQ->setObjectName(QStringLiteral("Lbl_TH_SEQ"));
    area->addWidget(Lbl_TH_SEQ);
    area->addStretch();
    body->addLayout(area, 7, 3);
    connect(Cmb_IO, &QComboBox::activated, this, [this] {
        bodyEdited();
        applyNaigai();
    });
    connect(Cmb_HSiji, &QComboBox::activated, this, &Data_C1S2::bodyEdited);
    rv->addLayout(body);

    // The reference of 建具参照: the surroundings of the other fittings,
    // read-only, above the tabs while it is shown.
    SpC1MeiS = new QTableWidget(0, MeiCol::Count_ + 1, right);
    SpC1MeiS->setObjectName(QStringLiteral("SpC1MeiS"));
    {
        QStringList heads{QStringLiteral("記号")};
        for (int c = 0; c < MeiCol::Count_; ++c)
            heads << SpC1MeiEditHeads()[c];
        SpC1MeiS->setHorizontalHeaderLabels(heads);
    }
    SpC1MeiS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SpC1MeiS->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SpC1MeiS->hide();
    rv->addWidget(SpC1MeiS, 1);
    TabZ = new QTabBar(right);
    TabZ->setObjectName(QStringLiteral("TabZ"));
    for (int t = 0; t <= 6; ++t)
        TabZ->addTab(TabName(t));
    rv->addWidget(TabZ);
    auto* counts = new QHBoxLayout;
    for (int t = 0; t <= 6; ++t) {
        LblZSuu[t] = new QLabel(right);
        LblZSuu[t]->setObjectName(QStringLiteral("LblZSuu%1").arg(t));
        counts->addWidget(LblZSuu[t]);
    }
    rv->addLayout(counts);
    SpC1MeiEdit = new QTableWidget(0, MeiCol::Count_, right);
    SpC1MeiEdit->setObjectName(QStringLiteral("SpC1MeiEdit"));
    SpC1MeiEdit->setHorizontalHeaderLabels(SpC1MeiEditHeads());
    rv->addWidget(SpC1MeiEdit, 1);
    auto* buttons = new QHBoxLayout;
    ComAddS2 = new QPushButton(QStringLiteral("建具追加"), right);
    ComAddS2->setObjectName(QStringLiteral("ComAddS2"));
    ComSansyo = new QPushButton(QStringLiteral("建具参照"), right);
    ComSansyo->setObjectName(QStringLiteral("ComSansyo"));
    ComNewData = new QPushButton(QStringLiteral("参照再表示"), right);
    ComNewData->setObjectName(QStringLiteral("ComNewData"));
    ComNewData->hide();
    buttons->addWidget(ComSansyo);
    buttons->addWidget(ComNewData);
    buttons->addStretch();
    buttons->addWidget(ComAddS2);
    connect(ComSansyo, &QPushButton::clicked, this, [this] { showReference(SpC1MeiS->isHidden()); });
    connect(ComNewData, &QPushButton::clicked, this, &Data_C1S2::refreshReference);
    rv->addLayout(buttons);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);

    connect(SpS2, &QTableWidget::cellChanged, this, &Data_C1S2::listCellEdited);
    SpS2->setItemDelegate(new OcListColours(this, this, SpS2));
    SpS2->installEventFilter(this);
    connect(CmCopy, &QPushButton::clicked, this, &Data_C1S2::copyFittings);
    connect(CmCut, &QPushButton::clicked, this, &Data_C1S2::cutFittings);
    connect(ComInCopy, &QPushButton::clicked, this, &Data_C1S2::insertCopies);
    connect(ComInSpc, &QPushButton::clicked, this, &Data_C1S2::insertBlankFittings);
    connect(ComAddR, &QPushButton::clicked, this, &Data_C1S2::addListRows);
    connect(Option1_1, &QRadioButton::clicked, this, [this] { setEditMode(true); });
    connect(Option1_0, &QRadioButton::clicked, this, [this] { setEditMode(false); });
    connect(SpS2, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (editMode_)
            return;
        if (row != listRow_ && !chooseRow(row)) {
            const QSignalBlocker b(SpS2);
            SpS2->selectRow(listRow_);
        }
    });
    connect(SpS2, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // 編集: the specification window follows the list's row, its lines
        // written back into the row it showed.
        if (editMode_ && row != previous && row >= 0 && setup_.kikaku && setup_.kikaku->isOpen() && actCtl_ == SpS2)
            setup_.kikaku->move(this, this, row + 1, 1);
    });
    connect(TabZ, &QTabBar::currentChanged, this, [this](int t) {
        if (!filling_)
            showTab(t);
    });
    connect(SpC1MeiEdit, &QTableWidget::cellChanged, this, &Data_C1S2::rowEdited);
    connect(SpC1MeiEdit, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // The specification window follows the row, its lines written back.
        if (!filling_ && row != previous && row >= 0 && setup_.kikaku && setup_.kikaku->isOpen() && actCtl_ == SpC1MeiEdit)
            setup_.kikaku->move(this, this, row + 2, 1);
    });
    SpC1MeiEdit->setItemDelegate(new OcMeiDelegate(this, &units_, SpC1MeiEdit));
    SpC1MeiEdit->installEventFilter(this);
    connect(ComAddS2, &QPushButton::clicked, this, &Data_C1S2::addFitting);
    connect(ComDel, &QPushButton::clicked, this, &Data_C1S2::deleteFitting);
    connect(c1n_end, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

void Data_C1S2::buildMenus()
{
    bar_ = new QMenuBar(this);
    bar_->setNativeMenuBar(false);
    bar_->hide(); // the shell shows its menus while the window is active
    QMenu* edit = bar_->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnu_EDIT"));
    const auto item = [this](QMenu* m, const char* name, const QString& text, const QKeySequence& key, auto run) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    // Each command acts on the grid that last had the focus.
    const auto onRows = [this] { return actCtl_ == SpC1MeiEdit; };
    item(edit, "mnu_Select_In", QStringLiteral("ﾏｽﾀ参照(&A)"), QKeySequence(), [this] { masterReference(); });
    edit->addSeparator();
    // The reference takes its copy only.
    const auto onList = [this] { return actCtl_ != SpC1MeiS; };
    // 編集: the list's cells when no whole row is selected.
    const auto onListCells = [this] { return actCtl_ == SpS2 && editMode_ && !listRowSelected(); };
    // 編集: whole rows of the list selected.
    const auto onListRows = [this] { return actCtl_ == SpS2 && editMode_ && listRowSelected(); };
    item(edit, "mnu_CUT", QStringLiteral("切り取り(&T)"), QKeySequence(QStringLiteral("Ctrl+X")), [this, onRows, onList, onListCells, onListRows] {
        if (onRows())
            cutSurroundings();
        else if (onListRows()) {
            // Copied as fittings, then removed unasked.
            editListRows(true, true, false);
        } else if (onListCells()) {
            copyListCells();
            clearListCells();
        } else if (onList())
            cutFittings();
    });
    item(edit, "mnu_COPY", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(QStringLiteral("Ctrl+C")), [this, onRows, onListCells] {
        if (onRows() || actCtl_ == SpC1MeiS)
            copySurroundings();
        else if (onListCells())
            copyListCells();
        else
            copyFittings();
    });
    item(edit, "mnu_PASTE", QStringLiteral("貼り付け(&P)"), QKeySequence(QStringLiteral("Ctrl+V")), [this, onRows, onListCells] {
        if (onRows())
            pasteSurroundings();
        else if (onListCells())
            pasteListCells();
        else if (actCtl_ == SpS2 && editMode_)
            insertCopies(); // a whole row of 編集: the copied fittings go in above it
    });
    item(edit, "mnu_INSSPC", QStringLiteral("行挿入（空白）(&H)"), QKeySequence(QStringLiteral("Ctrl+H")), [this, onRows, onList] {
        if (onRows())
            insertBlankSurroundings();
        else if (onList())
            insertBlankFittings();
    });
    item(edit, "mnu_INSCOPY", QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), QKeySequence(QStringLiteral("Ctrl+I")), [this, onRows] {
        if (onRows())
            insertCopiedSurroundings();
        else if (actCtl_ == SpS2)
            insertCopies();
    });
    item(edit, "mnu_CLEAR", QStringLiteral("ｸﾘｱ(&K)"), QKeySequence(QStringLiteral("Ctrl+K")), [this, onRows, onListCells, onListRows] {
        if (onRows())
            clearSurroundings();
        else if (onListRows())
            editListRows(false, true, true); // whole rows: their fittings go, after the question
        else if (onListCells())
            clearListCells();
    });
    item(edit, "mnu_ROWDEL", QStringLiteral("行削除(&D)"), QKeySequence(QStringLiteral("Ctrl+D")), [this, onRows, onList] {
        if (onRows())
            deleteSurroundingRows();
        else if (actCtl_ == SpS2 && editMode_)
            editListRows(false, true, true); // 編集 holds "54" itself
        else if (onList())
            deleteFitting();
    });
    edit->addSeparator();
    item(edit, "mnu_NameIn", QStringLiteral("名称表示(&N)"), QKeySequence(), [this] { setCodeDisplay(false); });
    item(edit, "mnu_CodeIn", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), QKeySequence(), [this] { setCodeDisplay(true); });
    edit->addSeparator();
    item(edit, "mnu_KikakuIn", QStringLiteral("規格複数入力(&M)"), QKeySequence(), [this] { openSpecLines(); });
    QMenu* hiroi = bar_->addMenu(QStringLiteral("拾い(&H)"));
    hiroi->setObjectName(QStringLiteral("mnu_HIROI"));
    static const std::pair<const char*, const char*> items[] = {
        {"mnu_KYOUTUU_GAIYOU", "概要１"}, {"mnuGaiyou2", "概要２"},     {"mnu_TATEMONO_GAIYOU", "概要３"},
        {"mnu_TATEGU_HIROI", "建具拾い"},  {"mnu_SIAGE_HYO", "仕上表"}, {"mnu_SIAGE_HIROI", "仕上拾い"},
        {"mnu_MOKUZAI_HIROI", "木材拾い"}, {"mnu_NAME_ADD", "名称追加"}};
    for (const auto& [name, text] : items) {
        const QString n = QLatin1String(name);
        QAction* a = item(hiroi, name, QString::fromUtf8(text), QKeySequence(), [this, n] {
            if (setup_.hiroi)
                setup_.hiroi->run(n);
        });
        // 建具拾い is this window's own take-off: it stays off here.
        a->setEnabled(setup_.hiroi && n != u"mnu_TATEGU_HIROI");
    }
    const auto shellItem = [this, &item](QMenu* m, const QString& name, const QString& text) {
        QAction* a = item(m, name.toLatin1().constData(), text, QKeySequence(), [this, name] {
            if (setup_.hiroi)
                setup_.hiroi->run(name);
        });
        a->setEnabled(setup_.hiroi != nullptr);
        return a;
    };
    QMenu* master = bar_->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    master->setObjectName(QStringLiteral("mnu_MASTER"));
    static const char* const kinds[] = {"種目", "部分", "科目", "部位", "集計", "タイプ", "部屋", "材料", "規格"};
    for (const auto& [stem, caption] : {std::pair{"mnu_MEISYOU_MST", "名称ﾏｽﾀｰ(&A)"}, std::pair{"mnu_NAME_ADD_MST", "名称追加(&B)"}}) {
        QMenu* sub = master->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QLatin1String(stem));
        for (int k = 1; k <= 9; ++k)
            shellItem(sub, QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(k), QString::fromUtf8(kinds[k - 1]));
    }
    shellItem(master, QStringLiteral("mnu_TANI_MST"), QStringLiteral("単位ﾏｽﾀｰ(&C)"));
    master->addAction(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ(&F)"))->setEnabled(false);
    QMenu* window = bar_->addMenu(QStringLiteral("ｳｨﾝﾄﾞｳ(&W)"));
    window->setObjectName(QStringLiteral("mnu_WINDOW"));
    shellItem(window, QStringLiteral("mnuWindowTileH"), QStringLiteral("上下に並べて表示(&O)"));
    shellItem(window, QStringLiteral("mnuWindowTileV"), QStringLiteral("左右に並べて表示(&V)"));
    shellItem(window, QStringLiteral("mnuWindowCascade"), QStringLiteral("重ねて表示(&C)"));
}

void Data_C1S2::buildPopup()
{
    popup_ = new QMenu(QStringLiteral("編集２"), this);
    popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    const auto entry = [this](const char* name, const QString& text, const char* barItem) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, item = QLatin1String(barItem)] {
            if (QAction* b = bar_->findChild<QAction*>(item))
                b->trigger();
        });
    };
    const auto line = [this](const char* name) { popup_->addSeparator()->setObjectName(QLatin1String(name)); };
    entry("mnu_pop_Select_In", QStringLiteral("ﾏｽﾀ参照(&A)"), "mnu_Select_In");
    line("mnu_pop_Line1");
    entry("mnu_pop_Cut", QStringLiteral("切り取り(&T)"), "mnu_CUT");
    entry("mnu_pop_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), "mnu_COPY");
    entry("mnu_pop_Paste", QStringLiteral("貼り付け(&P)"), "mnu_PASTE");
    entry("mnu_pop_Insert_SPC", QStringLiteral("行挿入（空白）(&H)"), "mnu_INSSPC");
    entry("mnu_pop_Insert_Copy", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), "mnu_INSCOPY");
    entry("mnu_pop_Clear", QStringLiteral("ｸﾘｱ(&K)"), "mnu_CLEAR");
    entry("mnu_pop_Delete", QStringLiteral("行削除(&D)"), "mnu_ROWDEL");
    QAction* addRow = popup_->addAction(QStringLiteral("行追加"));
    addRow->setObjectName(QStringLiteral("mnu_pop_AddRow"));
    connect(addRow, &QAction::triggered, this, &Data_C1S2::addListRows);
    line("mnu_pop_Line2");
    for (const auto& [name, text, kbn] : {std::tuple{"mnu_pop_Dsp1", "寸法表示", 0}, std::tuple{"mnu_pop_Dsp2", "区分・階表示", 1}}) {
        QAction* a = popup_->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, kbn = kbn] { setListDisplay(kbn); });
    }
    line("mnu_pop_Line3");
    entry("mnu_pop_NameIn", QStringLiteral("名称表示(&N)"), "mnu_NameIn");
    entry("mnu_pop_CodeIn", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), "mnu_CodeIn");
    line("mnu_pop_Line4");
    entry("mnu_pop_KikakuIn", QStringLiteral("規格複数入力(&M)"), "mnu_KikakuIn");
    for (QTableWidget* grid : {SpS2, SpC1MeiEdit, SpC1MeiS}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) { showPopup(grid, at); });
    }
    menuCtlSet();
}

void Data_C1S2::showPopup(QTableWidget* grid, const QPoint& at)
{
    // A right click: the grid takes the focus and becomes the control worked in.
    grid->setFocus(Qt::MouseFocusReason);
    actCtl_ = grid;
    menuCtlSet();
    popup_->popup(grid->viewport()->mapToGlobal(at));
}

void Data_C1S2::menuCtlSet()
{
    if (!popup_)
        return;
    const auto set = [this](std::initializer_list<const char*> names, bool visible, bool enabled = true) {
        for (const char* n : names)
            if (QAction* a = popup_->findChild<QAction*>(QLatin1String(n))) {
                a->setVisible(visible);
                a->setEnabled(enabled);
            }
    };
    for (QAction* a : popup_->actions()) {
        a->setVisible(true);
        a->setEnabled(true);
    }
    set({"mnu_pop_AddRow"}, false);
    QTableWidget* grid = actCtl_ == SpS2          ? SpS2
                         : actCtl_ == SpC1MeiEdit ? SpC1MeiEdit
                         : actCtl_ == SpC1MeiS    ? SpC1MeiS
                                                  : nullptr;
    const int row = grid ? grid->currentRow() : -1, col = grid ? grid->currentColumn() : -1;
    const bool rowSelected = row >= 0 && grid->selectionModel()->isRowSelected(row, QModelIndex());
    const std::initializer_list<const char*> rowItems = {"mnu_pop_Insert_SPC", "mnu_pop_Insert_Copy", "mnu_pop_Delete"};
    bool kikaku = false, kikakuShown = true;
    const std::initializer_list<const char*> displayItems = {"mnu_pop_Line3", "mnu_pop_NameIn", "mnu_pop_CodeIn"};
    // The list's display items: for the list of 参照 only.
    set({"mnu_pop_Line2", "mnu_pop_Dsp1", "mnu_pop_Dsp2"}, grid == SpS2 && !editMode_);
    if (grid == SpS2 && editMode_) {
        // The cells: cut, copy, paste and clear, the pickers of the names,
        // cost item and summary; whole rows: copied, inserted and deleted
        // as fittings; the specification window on the row's body.
        kikaku = true;
        set({"mnu_pop_Select_In"}, true,
            col == ListCol::MaterialName || col == ListCol::SpecName || col == ListCol::CostItem || col == ListCol::Summary);
        // Cut and clear act on whole rows as on cells: on rows they remove
        // the fittings (cut copying them first).
        set({"mnu_pop_Paste"}, true, !rowSelected);
        set(rowItems, true, rowSelected);
        set({"mnu_pop_AddRow"}, true);
        set(displayItems, false);
    } else if (grid == SpS2) {
        set({"mnu_pop_Select_In", "mnu_pop_Line1", "mnu_pop_Paste", "mnu_pop_Clear", "mnu_pop_Line4"}, false);
        set({"mnu_pop_AddRow"}, true);
        set(displayItems, false);
        kikakuShown = false;
    } else if (grid == SpC1MeiEdit) {
        set({"mnu_pop_Select_In"}, true, !editMode_ && col >= MeiCol::MaterialName && col <= MeiCol::Pattern);
        set(rowItems, true, rowSelected);
        set({"mnu_pop_NameIn"}, true, codeDisplay_);
        set({"mnu_pop_CodeIn"}, true, !codeDisplay_);
        // The code display's pickers are its names': its spec lines are typed in the name display.
        kikaku = !editMode_ && !codeDisplay_;
    } else if (grid == SpC1MeiS) {
        // The reference is read only: its rows are copied.
        set({"mnu_pop_Select_In", "mnu_pop_Cut", "mnu_pop_Paste", "mnu_pop_Clear"}, true, false);
        set({"mnu_pop_Copy"}, true, rowSelected);
        set(rowItems, true, false);
        set({"mnu_pop_NameIn"}, true, codeDisplay_);
        set({"mnu_pop_CodeIn"}, true, !codeDisplay_);
    } else {
        const QString box = actCtl_ ? actCtl_->objectName() : QString();
        const bool picker = box == u"Txt_KC" || box == u"Txt_SC" || box == u"Txt_ZName" || box == u"Txt_Z2" ||
                            box == u"Txt_KName" || box == u"Txt_K2";
        set({"mnu_pop_Select_In"}, true, picker && !editMode_);
        set(rowItems, true, false);
        kikaku = !editMode_ && (box == u"Txt_KName" || box == u"Txt_K2");
    }
    set({"mnu_pop_KikakuIn"}, kikakuShown, kikaku);
    if (QAction* a = bar_->findChild<QAction*>(QStringLiteral("mnu_KikakuIn"))) {
        a->setVisible(kikakuShown);
        a->setEnabled(kikaku);
    }
}

bool Data_C1S2::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // Enter walks the edit area (Shift+Enter back), past the boxes
        // hidden; the last and the first box keep the focus.
        const auto* k = static_cast<QKeyEvent*>(e);
        const QWidget* walk[] = {Txt_KC, Txt_SC, Cmb_IO,    SSKbn,  Txt_Kai, Txt_Kigou, Txt_Kasyo, Txt_ZName,
                                 Txt_Z2, Txt_KName, Txt_K2, Txt_A, Txt_B,   Txt_C,     Txt_D,     Cmb_HSiji};
        const int n = int(std::size(walk));
        const auto at = std::find(walk, walk + n, o);
        if (at != walk + n && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            const int step = k->modifiers() & Qt::ShiftModifier ? -1 : 1;
            for (int i = int(at - walk) + step; i >= 0 && i < n; i += step)
                if (walk[i]->isVisibleTo(this)) {
                    const_cast<QWidget*>(walk[i])->setFocus(Qt::TabFocusReason);
                    break;
                }
            return true;
        }
    }
    if (o == Lbl_ClickP && e->type() == QEvent::MouseButtonRelease) {
        nextShape();
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        // Tab moves to the next cell open to typing (Shift+Tab back),
        // past the locked ones.
        const int key = static_cast<QKeyEvent*>(e)->key();
        QTableWidget* g = nullptr;
        for (QTableWidget* t : {SpS2, SpC1MeiEdit})
            for (QObject* p = o; p && !g && p != this; p = p->parent())
                if (p == t)
                    g = t;
        if (g && (g != SpS2 || editMode_) && (key == Qt::Key_Tab || key == Qt::Key_Backtab) && g->currentRow() >= 0) {
            const auto [r, c] = ocNextOpenCell(g, g->currentRow(), g->currentColumn(), key == Qt::Key_Tab);
            g->setCurrentCell(r, c); // commits the open editor first
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && editMode_ &&
        (o == SpS2 || (qobject_cast<QLineEdit*>(o) && o->parent() && o->parent()->parent() == SpS2))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const int row = SpS2->currentRow();
            if (row >= 0) {
                const auto [r, c] = nextListCell(row, SpS2->currentColumn(), !(k->modifiers() & Qt::ShiftModifier));
                SpS2->setCurrentCell(r, c); // commits the open editor first
            }
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && (o == SpC1MeiEdit || (qobject_cast<QLineEdit*>(o) && o->parent() &&
                                                                o->parent()->parent() == SpC1MeiEdit))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            enterInSurroundings(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // The grid's own copy and paste are the block's (an open cell keeps its own).
        if (o == SpC1MeiEdit && !editMode_) {
            void (Data_C1S2::*command)() = nullptr;
            if (k->matches(QKeySequence::Copy))
                command = &Data_C1S2::copySurroundings;
            else if (k->matches(QKeySequence::Cut))
                command = &Data_C1S2::cutSurroundings;
            else if (k->matches(QKeySequence::Paste))
                command = &Data_C1S2::pasteSurroundings;
            else if (k->key() == Qt::Key_K && (k->modifiers() & Qt::ControlModifier))
                command = &Data_C1S2::clearSurroundings;
            if (command) {
                (this->*command)();
                return true;
            }
        }
    }
    if ((o == List1 || o == List2) && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4) {
        auto* list = static_cast<QListWidget*>(o);
        takeListItem(list, list->currentRow());
        return true;
    }
    if ((o == Txt_Kamoku || o == Txt_SName) && e->type() == QEvent::MouseButtonPress) {
        // The code box entered first (the summaries are gathered for the
        // cost item as it is entered), then its list dropped down.
        QListWidget* list = o == Txt_Kamoku ? List1 : List2;
        QLineEdit* code = o == Txt_Kamoku ? Txt_KC : Txt_SC;
        if (list->isVisible()) {
            list->hide();
        } else {
            code->setFocus(Qt::MouseFocusReason);
            if (list->count() > 0)
                showList(list, code);
        }
        return true;
    }
    if ((o == Txt_KC || o == Txt_SC) && e->type() == QEvent::KeyPress) {
        // Up, Down and F4 open the box's list.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F4) {
            QListWidget* list = o == Txt_KC ? List1 : List2;
            if (list->count() > 0)
                showList(list, o == Txt_KC ? Txt_KC : Txt_SC);
            return true;
        }
    }
    if (o == Txt_SC && e->type() == QEvent::FocusIn && lookupLists_) {
        // Rebuilt for the cost item of Txt_KC each time the box is entered.
        const QString costItem = Txt_KC->text().trimmed().rightJustified(3, QLatin1Char('0'));
        bool typeMissing = false;
        std::vector<ListItem> items;
        try {
            items = summaries_.listFor(costItem, setup_.project, setup_.nameMaster, setup_.symbols, &typeMissing);
        } catch (const platform::Error& err) {
            platform::msgBox(err.info().description, mb::Critical, kOcTitle);
            return QWidget::eventFilter(o, e);
        }
        if (typeMissing)
            platform::msgBox(QStringLiteral("科目別集計ﾀｲﾌﾟが設定されていません。"), mb::OKOnly | mb::Information, kOcTitle);
        List2->clear();
        for (const ListItem& i : items) {
            auto* it = new QListWidgetItem(i.text, List2);
            it->setData(Qt::UserRole, i.data);
        }
        List2->setCurrentRow(0);
    }
    return QWidget::eventFilter(o, e);
}

void Data_C1S2::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        openSpecLines();
        return;
    }
    if (e->key() == Qt::Key_F1) {
        masterReference();
        return;
    }
    if (e->key() == Qt::Key_H && (e->modifiers() & Qt::ControlModifier)) {
        if (actCtl_ == SpC1MeiEdit)
            insertBlankSurroundings();
        else if (actCtl_ != SpC1MeiS)
            insertBlankFittings();
        return;
    }
    if ((e->key() == Qt::Key_F8 || e->key() == Qt::Key_F9) && !editMode_) {
        setCodeDisplay(e->key() == Qt::Key_F9);
        return;
    }
    if (e->key() == Qt::Key_D && (e->modifiers() & Qt::ControlModifier) && !editMode_) {
        if (SpC1MeiEdit->hasFocus())
            deleteSurroundingRows();
        else if (SpS2->hasFocus())
            deleteFitting();
        return;
    }
    if (e->key() == Qt::Key_F7 && !editMode_) {
        QString seq;
        const bool typed = setup_.windows ? FindSeq::AskSeqNo(this, *setup_.windows, seq) : [&] {
            Inp_SeqNo dlg(this);
            dlg.exec();
            seq = dlg.seqNo();
            return !seq.isEmpty();
        }();
        if (typed)
            jumpToSeq(seq);
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Data_C1S2::jumpToSeq(const QString& seq)
{
    bool ok = false;
    const int n = seq.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return false;
    const auto selectRow = [this](const QString& s) {
        for (int i = 0; i < int(fitting_.rows.size()); ++i) {
            if (fitting_.rows[size_t(i)].seq == s) {
                showTab(0);
                SpC1MeiEdit->setCurrentCell(i, MeiCol::MaterialName);
                SpC1MeiEdit->setFocus();
                return true;
            }
        }
        return false;
    };
    const QString text = QString::number(n);
    if (fitting_.key1 && fitting_.seq == text) {
        Txt_Kigou->setFocus();
        return true;
    }
    if (selectRow(text))
        return true;
    std::pair<long long, long long> target;
    try {
        target = store_->findSeq(n);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    for (int i = 0; target.first && i < int(list_.size()); ++i) {
        if (list_[size_t(i)].key1 != target.first)
            continue;
        if (!chooseRow(i))
            return false;
        if (target.second)
            return selectRow(text);
        Txt_Kigou->setFocus();
        return true;
    }
    return false;
}

bool Data_C1S2::setEditMode(bool on)
{
    const auto show = [this](bool edit) {
        const QSignalBlocker b0(Option1_0), b1(Option1_1);
        Option1_1->setChecked(edit);
        Option1_0->setChecked(!edit);
    };
    if (on == editMode_) {
        show(on);
        return true;
    }
    app::AppState& s = setup_.state;
    if (on) {
        if (Edit_C1S2::chk_HaitaLock(s, setup_.database, app::LockKind::TateguHiroi) == app::LockResult::Busy) {
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, kOcTitle);
            show(false);
            return false;
        }
        // The specification window writes its lines back into the fitting
        // shown and closes: in 編集 its rows are the list's.
        if (setup_.kikaku)
            setup_.kikaku->hostClosing(this);
        if (!saveShown()) {
            show(false);
            return false;
        }
        try {
            if (fitting_.key1)
                store_->unlockRow(fitting_.key1);
            Edit_C1S2::upd_HaitaLock(s, setup_.database, app::LockKind::TateguIchiran, false);
            lock54_ = true;
            list_ = store_->list();
            extraRows_ = 0;
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
            show(false);
            return false;
        }
        editMode_ = true;
        // 編集 selects cells as well as whole rows (by the row header);
        // 参照 selects whole fittings only.
        SpS2->setSelectionBehavior(QAbstractItemView::SelectItems);
        showEditArea(false);
        fillList();
        show(true);
        return true;
    }
    // The list as edited, the specification window's lines written back
    // into their row first (the window closes).
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    if (!saveTypedList()) {
        show(true);
        return false;
    }
    anyChange_ = true;
    releaseList54();
    editMode_ = false;
    SpS2->setSelectionBehavior(QAbstractItemView::SelectRows);
    showEditArea(true);
    // The row shown again, or the first after it that is free.
    int start = int(list_.size());
    const int from = std::max(0, std::min(listRow_, int(list_.size())));
    for (int i = from; i < int(list_.size()); ++i) {
        if (store_->lockRow(list_[size_t(i)].key1)) {
            list_[size_t(i)].login = s.loginName;
            start = i;
            break;
        }
    }
    listRow_ = start;
    fitting_ = start < int(list_.size()) ? store_->load(list_[size_t(start)].key1) : Fitting{};
    changed_ = false;
    fillList();
    showFitting();
    show(false);
    return true;
}

void Data_C1S2::closeEvent(QCloseEvent* e)
{
    if (closed_) {
        e->accept();
        return;
    }
    if (editMode_ && !setEditMode(false)) {
        e->ignore();
        return;
    }
    // The specification window writes its lines back and closes first.
    if (setup_.kikaku)
        setup_.kikaku->hostClosing(this);
    if (!saveShown()) {
        e->ignore();
        return;
    }
    try {
        if (fitting_.key1)
            store_->unlockRow(fitting_.key1);
        if (lock55_)
            Edit_C1S2::upd_HaitaLock(setup_.state, setup_.database, app::LockKind::TateguHiroi, true);
    } catch (const platform::Error&) {
        // The locks of a lost connection go with the session.
    }
    lock55_ = false;
    if (anyChange_)
        mdlChgSQL::SetInputEditChk(&setup_.project, 1, 1);
    closed_ = true;
    emit closing();
    e->accept();
}

} // namespace fittings::older::ui
