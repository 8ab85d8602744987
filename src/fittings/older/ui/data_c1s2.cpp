#include "fittings/older/ui/data_c1s2.h"

#include "app/appstate.h"
#include "app/code_names.h"
#include "app/serverconn.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "common/ui/inp_seqno.h"
#include "common/pickers.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "fittings/editor/area_formulas.h"
#include "masters/pickers/kikaku.h"
#include "platform/grid/gridmodel.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QAction>
#include <QMdiArea>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QValidator>
#include <optional>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>

namespace fittings::older::ui {

namespace mb = platform::mb;

namespace {

const QString kOcTitle = QStringLiteral("確認");
// Locked and display-only cells; a specification name without and with
// further specification lines.
const QColor kOcKeptBack(224, 224, 224);
const QColor kOcNoLines(128, 255, 128);
const QColor kOcLines(128, 255, 255);
// 編集: a list row's further specification lines 2 to 20, kept on its spec
// name cell once read (the 19 codes, then the 19 names) and whether the
// specification window changed them.
constexpr int kOcLinesRole = Qt::UserRole + 1;
constexpr int kOcLinesEditedRole = Qt::UserRole + 2;
constexpr int kOcBlankRows = 20;

// A row put in by 行挿入（空白） and not typed into yet: no row of the
// fitting (not counted, not written).
bool ocInsertedBlank(const Surrounding& s)
{
    return s.key2 == 0 && s.materialName.isEmpty() && s.specName.isEmpty() && s.materialCode.isEmpty() &&
           s.specCode.isEmpty() && s.costItem.isEmpty() && s.summary.isEmpty() && s.in.unit.isEmpty() &&
           s.in.pattern.isEmpty() && s.in.sign.isEmpty() && s.in.width.isEmpty() && s.in.height.isEmpty() &&
           s.in.coefficient.isEmpty() && s.in.count.isEmpty() && s.lines.empty();
}

// The headers of the surroundings grid's columns.
QStringList SpC1MeiEditHeads()
{
    return {QStringLiteral("分類"),    QStringLiteral("材料名称"), QStringLiteral("規格名称"),  QStringLiteral("材料"),
            QStringLiteral("規格"),    QStringLiteral("単位"),     QStringLiteral("科目"),      QStringLiteral("科目名称"),
            QStringLiteral("集計"),    QStringLiteral("集計名称"), QStringLiteral("形"),        QStringLiteral("符"),
            QStringLiteral("巾･面積㎜"), QStringLiteral("高さ㎜"),   QStringLiteral("係"),        QStringLiteral("個所"),
            QStringLiteral("数量"),    QStringLiteral("SEQ")};
}

// The list cells of 編集 that are not typed in: the login, SEQ, finish
// class and floor (entered in the current editor), the codes behind the
// names (set by a pick) and the key.
bool ocListShownOnly(int column)
{
    return column == ListCol::Login || column == ListCol::Seq || column == ListCol::FinishCode ||
           column == ListCol::FinishName || column == ListCol::Floor || column == ListCol::MaterialCode ||
           column == ListCol::SpecCode || column == ListCol::Key1;
}

// The surroundings cells the window fills and nobody types in.
bool ocShownOnly(int column)
{
    return column == MeiCol::Quantity || column == MeiCol::CostItemName || column == MeiCol::SummaryName ||
           column == MeiCol::Seq;
}

// The shapes a click steps through, as the list shows them.
const QString kOcShapes[] = {QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

QString ocNaigaiName(const QString& code)
{
    return code == u"1" ? QStringLiteral("外") : code == u"2" ? QStringLiteral("共用") : QStringLiteral("内");
}

// The picture of a body shape: none (-1 for a shape outside the four), 0
// for " ", 1 to 3 for "1" to "3".
int ocShapePictureOf(const QString& shape)
{
    const QString s = shape.trimmed().isEmpty() ? QStringLiteral(" ") : shape.trimmed();
    for (int i = 0; i < 4; ++i)
        if (kOcShapes[i] == s)
            return i;
    return -1;
}

// The four body shapes drawn: a plain leaf of W x H (0), the leaf less a
// corner of A x B at the top left (1) or the top right (2), and a leaf of
// W x (H - B) under a part of A x B (3).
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

// A size of the list in metres (three decimals), 999.999 at most.
QString ocListSize(const QString& mm)
{
    bool ok = false;
    const double v = mm.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return QString::number(std::min(v / 1000, 999.999), 'f', 3);
}

// The stored code of a unit typed by its name (as the unit master names
// it, exactly); nothing when no unit has that name.
std::optional<QString> ocUnitCodeOfName(const UnitTable* units, const QString& typed)
{
    if (!units || typed.trimmed().isEmpty())
        return std::nullopt;
    for (size_t n = 0; n < units->size(); ++n)
        if (!(*units)[n].name.trimmed().isEmpty() && (*units)[n].name.trimmed() == typed.trimmed())
            return n < 10 ? (*units)[n].code : QString(QChar(char16_t((*units)[n].code.toInt())));
    return std::nullopt;
}

// What a surroundings cell accepts as it is typed: a refused key leaves
// the text as it was. Blanks pass everywhere; 形 and 単位 take lower-case
// letters as upper case; 係 takes "." only as its second character. 単位
// also takes a unit's name (the beginning of one while it is typed).
class OcMeiKeyValidator : public QValidator {
public:
    OcMeiKeyValidator(int column, QObject* parent, const UnitTable* units = nullptr)
        : QValidator(parent), column_(column), units_(units)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (column_ == MeiCol::Unit && units_ && !input.isEmpty()) {
            if (ocUnitCodeOfName(units_, input))
                return Acceptable;
            for (const UnitSlot& u : *units_)
                if (u.name.trimmed().startsWith(input))
                    // a code's character left alone is that code (stored upper-case)
                    return input.size() == 1 && accepts(input[0].toUpper(), 0) ? Acceptable : Intermediate;
        }
        if (column_ == MeiCol::Unit && input.size() > 1)
            return Invalid;
        if (column_ == MeiCol::Unit || column_ == MeiCol::Pattern)
            input = input.toUpper();
        for (int i = 0; i < input.size(); ++i)
            if (const QChar c = input[i]; c != QLatin1Char(' ') && !accepts(c, i))
                return Invalid;
        return Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (column_ == MeiCol::Unit && input.size() == 1)
            input = input.toUpper();
    }

private:
    bool accepts(QChar c, int at) const
    {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (column_) {
        case MeiCol::Class: return c >= QLatin1Char('1') && c <= QLatin1Char('6');
        case MeiCol::Unit: return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        case MeiCol::Pattern: return c >= QLatin1Char('A') && c <= QLatin1Char('I');
        case MeiCol::Sign: return c == QLatin1Char('-');
        case MeiCol::Coefficient: return digit || (c == QLatin1Char('.') && at == 1);
        case MeiCol::Quantity:
        case MeiCol::CostItemName:
        case MeiCol::SummaryName:
        case MeiCol::Seq: return false;
        case MeiCol::MaterialName:
        case MeiCol::SpecName: return true;
        default: return digit; // sizes, count, cost item, summary
        }
    }
    int column_;
    const UnitTable* units_;
};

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
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && keys_->eventFilter(editor, e))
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
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const int c = index.column();
            e->setValidator(new OcMeiKeyValidator(c, e, units_));
            if (c == MeiCol::Class || c == MeiCol::Pattern || c == MeiCol::Sign)
                e->setMaxLength(1);
            else if (c == MeiCol::Unit)
                e->setMaxLength(8);
            else if (c == MeiCol::MaterialCode || c == MeiCol::SpecCode)
                e->setMaxLength(6);
        }
        return w;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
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

// What a list cell of 編集 accepts as it is typed (a refused key leaves
// the text as it was): the symbol takes the characters of one byte but X,
// lower-case letters as upper case; 形状 1 to 3; sizes digits and ".";
// 個所, 科目 and 集計 digits; 0, 1 or 2 in 内外 puts 内, 外 or 共用 in
// the cell. Names take everything.
class OcListKeyValidator : public QValidator {
public:
    OcListKeyValidator(int column, QObject* parent) : QValidator(parent), column_(column) {}
    State validate(QString& input, int& pos) const override
    {
        if (column_ == ListCol::Naigai) {
            const QChar last = input.isEmpty() ? QChar() : input.back();
            if (last >= QLatin1Char('0') && last <= QLatin1Char('2')) {
                input = ocNaigaiName(QString(last));
                pos = int(input.size());
                return Acceptable;
            }
            return input.isEmpty() || input == u"内" || input == u"外" || input == u"共用" ? Acceptable : Invalid;
        }
        if (column_ == ListCol::Symbol)
            for (QChar& c : input)
                if (c >= QLatin1Char('a') && c <= QLatin1Char('z') && c != QLatin1Char('x'))
                    c = c.toUpper();
        for (const QChar c : input)
            if (c != QLatin1Char(' ') && !accepts(c))
                return Invalid;
        return Acceptable;
    }

private:
    bool accepts(QChar c) const
    {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (column_) {
        case ListCol::Symbol: // one-byte characters (half-width katakana too) but X
            return (c.unicode() >= 32 && c.unicode() <= 96 && c != QLatin1Char('X')) ||
                   (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
        case ListCol::Shape: return c >= QLatin1Char('1') && c <= QLatin1Char('3');
        case ListCol::W:
        case ListCol::H:
        case ListCol::A:
        case ListCol::B: return digit || c == QLatin1Char('.');
        case ListCol::Count:
        case ListCol::CostItem:
        case ListCol::Summary: return digit;
        default: return true; // names
        }
    }
    int column_;
};

// The list's colours, painted from the window's rule for the cell (a
// thousand rows are filled on every move: no brush is stored per cell),
// and its editors with their column's key rule; Enter in an open cell
// moves on as in the grid.
class OcListColours : public OcEnterDelegate {
public:
    OcListColours(const Data_C1S2* w, QObject* keys, QObject* parent) : OcEnterDelegate(keys, parent), w_(w) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* e = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(e)) {
            line->setValidator(new OcListKeyValidator(index.column(), line));
            if (index.column() == ListCol::Shape)
                line->setMaxLength(1);
        }
        return e;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QColor c = w_->listCellColour(index.row(), index.column()); c.isValid())
            option->backgroundBrush = c;
    }

private:
    const Data_C1S2* w_;
};

void ocSet(QTableWidget* g, int row, int col, const QString& text, bool editable = true)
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

} // namespace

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
    Txt_KC->installEventFilter(this);
    Txt_SC->installEventFilter(this);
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
                                     QStringLiteral("集計"), QStringLiteral("SEQ"), QStringLiteral("仕上区分"),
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
        body->addWidget(new QLabel(caption, right), row, col);
        body->addWidget(e, row, col + 1);
        connect(e, &QLineEdit::textEdited, this, &Data_C1S2::bodyEdited);
    };
    box(Txt_Kigou, "Txt_Kigou", QStringLiteral("記号"), 0, 0);
    box(Txt_Kasyo, "Txt_Kasyo", QStringLiteral("個所"), 0, 2);
    box(Txt_ZName, "Txt_ZName", QStringLiteral("材料名称"), 1, 0);
    box(Txt_Z2, "Txt_Z2", QStringLiteral("材料ｺｰﾄﾞ"), 1, 2);
    box(Txt_KName, "Txt_KName", QStringLiteral("規格名称"), 2, 0);
    box(Txt_K2, "Txt_K2", QStringLiteral("規格ｺｰﾄﾞ"), 2, 2);
    connect(Txt_Z2, &QLineEdit::textEdited, this, &Data_C1S2::materialCodeTyped);
    connect(Txt_K2, &QLineEdit::textEdited, this, &Data_C1S2::specCodeTyped);
    box(Txt_A, "Txt_A", QStringLiteral("建具巾    (A)㎜"), 3, 0);
    box(Txt_B, "Txt_B", QStringLiteral("建具高さ  (B)㎜"), 3, 2);
    box(Txt_C, "Txt_C", QStringLiteral("増減分巾  (C)㎜"), 4, 0);
    box(Txt_D, "Txt_D", QStringLiteral("増減分高さ(D)㎜"), 4, 2);
    box(Txt_KC, "Txt_KC", QStringLiteral("科目"), 5, 0);
    box(Txt_SC, "Txt_SC", QStringLiteral("集計"), 5, 2);
    box(Txt_Kai, "SSKai", QStringLiteral("階"), 6, 0);
    Cmb_IO = new QComboBox(right);
    Cmb_IO->setObjectName(QStringLiteral("Cmb_IO"));
    Cmb_IO->addItems({QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具")});
    body->addWidget(new QLabel(QStringLiteral("内外"), right), 6, 2);
    body->addWidget(Cmb_IO, 6, 3);
    Cmb_HSiji = new QComboBox(right);
    Cmb_HSiji->setObjectName(QStringLiteral("Cmb_HSiji"));
    Cmb_HSiji->addItems({QStringLiteral("巾木の影響無し"), QStringLiteral("仕上拾いで巾木が影響")});
    body->addWidget(Cmb_HSiji, 7, 0, 1, 2);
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
    connect(Cmb_IO, &QComboBox::activated, this, &Data_C1S2::bodyEdited);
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
    if (o == Lbl_ClickP && e->type() == QEvent::MouseButtonRelease) {
        nextShape();
        return true;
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
            ocSet(SpS2, r, c, QString(), !ocListShownOnly(c));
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
                                                f.materialName, f.specName, f.costItem, f.summary, f.seq,
                                                f.finishClass ? QString::number(f.finishClass) : QString(),
                                                finishNames_.value(f.finishClass), f.floor, f.materialCode, f.specCode,
                                                QString::number(f.key1)};
        // A blank row inserted in the list holds nothing.
        for (int c = 0; c < ListCol::Count_; ++c)
            ocSet(SpS2, r, c, f.key1 == 0 ? QString() : cells[c], !ocListShownOnly(c));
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

QColor Data_C1S2::listCellColour(int row, int col) const
{
    // 参照: every cell locked and grey. 編集: the cells not typed in (login,
    // SEQ, finish class, floor) grey, the material name green, the spec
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

void Data_C1S2::showFitting()
{
    filling_ = true;
    const Fitting& f = fitting_;
    Txt_Kigou->setText(f.symbol);
    Txt_Kasyo->setText(f.count);
    Txt_ZName->setText(f.materialName);
    Txt_Z2->setText(f.materialCode);
    Txt_KName->setText(f.specName);
    Txt_K2->setText(f.specCode);
    Txt_A->setText(f.W);
    Txt_B->setText(f.H);
    Txt_C->setText(f.A);
    Txt_D->setText(f.B);
    Txt_KC->setText(f.costItem);
    Txt_SC->setText(f.summary);
    Txt_Kai->setText(f.floor);
    Cmb_IO->setCurrentIndex(f.naigai == u"1" ? 1 : f.naigai == u"2" ? 2 : 0);
    Cmb_HSiji->setCurrentIndex(f.skirting ? 1 : 0);
    showShapePicture();
    Lbl_TH_SEQ->setText(f.seq);
    {
        QPalette p = Txt_KName->palette();
        p.setColor(QPalette::Base, f.specLines ? kOcLines : kOcNoLines);
        Txt_KName->setPalette(p);
    }
    TabZ->setCurrentIndex(tab_);
    filling_ = false;
    {
        const QSignalBlocker b(SpS2);
        SpS2->selectRow(listRow_);
    }
    refreshArea();
    fillSurroundings();
    if (!SpC1MeiS->isHidden())
        fillReference(); // the other fittings than the one shown
    specLinesFollow();
}

std::vector<int> Data_C1S2::rowsOfTab() const
{
    std::vector<int> out;
    const QString cls = QString::number(tab_);
    for (int i = 0; i < int(fitting_.rows.size()); ++i)
        if (tab_ == 0 || fitting_.rows[size_t(i)].in.cls.trimmed() == cls)
            out.push_back(i);
    return out;
}

void Data_C1S2::fillSurroundings()
{
    filling_ = true;
    shownRows_ = rowsOfTab();
    shownRows_.resize(shownRows_.size() + kOcBlankRows, -1);
    applyDisplay();
    SpC1MeiEdit->setRowCount(int(shownRows_.size()));
    for (int r = 0; r < SpC1MeiEdit->rowCount(); ++r) {
        const int i = shownRows_[size_t(r)];
        const Surrounding* s = i >= 0 ? &fitting_.rows[size_t(i)] : nullptr;
        const Surrounding blank;
        const Surrounding& v = s ? *s : blank;
        const QString cells[MeiCol::Count_] = {v.in.cls,     v.materialName, v.specName,  v.materialCode,  v.specCode,
                                               v.in.unit,    v.costItem,     QString(),   v.summary,       QString(),
                                               v.in.pattern, v.in.sign,      v.in.width,  v.in.height,     v.in.coefficient,
                                               v.in.count,   QString(),      QString()};
        for (int c = 0; c < MeiCol::Count_; ++c) {
            const bool shownOnly = ocShownOnly(c);
            ocSet(SpC1MeiEdit, r, c, cells[c], !v.kept && !shownOnly);
            QBrush back = v.kept || shownOnly ? QBrush(kOcKeptBack) : QBrush();
            if (!v.kept && c == MeiCol::SpecName)
                back = QBrush(v.specLines ? kOcLines : kOcNoLines);
            SpC1MeiEdit->item(r, c)->setBackground(back);
        }
        refreshQuantity(r);
        refreshRowCodes(r);
    }
    filling_ = false;
    refreshCounts();
}

void Data_C1S2::applyDisplay()
{
    const bool codes = codeDisplay_;
    for (int c : {int(MeiCol::MaterialName), int(MeiCol::SpecName)})
        SpC1MeiEdit->setColumnHidden(c, codes);
    for (int c : {int(MeiCol::MaterialCode), int(MeiCol::SpecCode), int(MeiCol::CostItemName), int(MeiCol::SummaryName)})
        SpC1MeiEdit->setColumnHidden(c, !codes);
    SpC1MeiEdit->setColumnHidden(MeiCol::Class, tab_ != 0);
    for (int c = 0; c < MeiCol::Count_; ++c)
        SpC1MeiS->setColumnHidden(c + 1, SpC1MeiEdit->isColumnHidden(c) && c != MeiCol::Class);
}

void Data_C1S2::fillReference()
{
    // The rows of the other fittings, of the tab's class on a class tab.
    reference_.clear();
    try {
        for (auto& row : store_->referenceRows(fitting_.key1))
            if (tab_ == 0 || row.second.in.cls.trimmed() == QString::number(tab_))
                reference_.push_back(std::move(row));
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Critical, kOcTitle);
    }
    SpC1MeiS->setRowCount(int(reference_.size()));
    for (int r = 0; r < int(reference_.size()); ++r) {
        const auto& [symbol, v] = reference_[size_t(r)];
        const QString cells[MeiCol::Count_ + 1] = {
            symbol,      v.in.cls,   v.materialName,  v.specName, v.materialCode, v.specCode,         v.in.unit,
            v.costItem,  costItemNames_.value(v.costItem.toInt()), v.summary, summaryNameOf(v.summary), v.in.pattern, v.in.sign,
            v.in.width,  v.in.height, v.in.coefficient, v.in.count, v.storedQuantity, v.seq};
        for (int c = 0; c <= MeiCol::Count_; ++c)
            ocSet(SpC1MeiS, r, c, cells[c], false);
    }
}

void Data_C1S2::showReference(bool on)
{
    if (on)
        fillReference();
    SpC1MeiS->setVisible(on);
    ComNewData->setVisible(on);
    ComSansyo->setText(on ? QStringLiteral("参照非表示") : QStringLiteral("建具参照"));
    if (!on && actCtl_ == SpC1MeiS)
        actCtl_ = SpC1MeiEdit;
    menuCtlSet();
}

void Data_C1S2::refreshReference()
{
    // 参照再表示: the fitting shown saved, the list and the reference read again.
    if (!saveShown())
        return;
    reloadList();
    if (!SpC1MeiS->isHidden())
        fillReference();
}

void Data_C1S2::setCodeDisplay(bool codes)
{
    const int row = std::max(0, SpC1MeiEdit->currentRow());
    codeDisplay_ = codes;
    applyDisplay();
    // The focus to the grid, at the row it was on, in its first column.
    const auto [r, c] = nextSurroundingsCell(row, -1, true);
    SpC1MeiEdit->setCurrentCell(r, c);
    SpC1MeiEdit->setFocus();
    actCtl_ = SpC1MeiEdit;
    menuCtlSet();
}

QString Data_C1S2::summaryNameOf(const QString& code) const
{
    bool ok = false;
    const int summary = code.trimmed().toInt(&ok);
    if (ok && summary > 0)
        for (const ListItem& it : summaries_.all())
            if (it.data == summary)
                return it.text;
    return {};
}

void Data_C1S2::refreshRowCodes(int gridRow)
{
    const bool was = filling_;
    filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    const Surrounding blank;
    const Surrounding& s = i >= 0 ? fitting_.rows[size_t(i)] : blank;
    const bool open = !s.kept;
    ocSet(SpC1MeiEdit, gridRow, MeiCol::MaterialCode, s.materialCode, open);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::SpecCode, s.specCode, open);
    bool ok = false;
    const int costItem = s.costItem.trimmed().toInt(&ok);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::CostItemName, ok && costItem > 0 ? costItemNames_.value(costItem) : QString(), false);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::SummaryName, summaryNameOf(s.summary), false);
    ocSet(SpC1MeiEdit, gridRow, MeiCol::Seq, s.seq, false);
    filling_ = was;
}

void Data_C1S2::refreshQuantity(int gridRow)
{
    const bool was = filling_;
    filling_ = true;
    const int i = gridRow < int(shownRows_.size()) ? shownRows_[size_t(gridRow)] : -1;
    if (i >= 0) {
        const Surrounding& s = fitting_.rows[size_t(i)];
        QString text = s.storedQuantity;
        if (!s.kept) {
            const RowQuantity q = store_->quantityOf(s, fitting_);
            if (q.kind != RowQuantity::Unchanged)
                text = q.text();
        }
        ocSet(SpC1MeiEdit, gridRow, MeiCol::Quantity, text, false);
    } else {
        ocSet(SpC1MeiEdit, gridRow, MeiCol::Quantity, QString(), false);
    }
    filling_ = was;
}

void Data_C1S2::refreshCounts()
{
    int n[7] = {};
    for (const Surrounding& s : fitting_.rows) {
        if (ocInsertedBlank(s))
            continue;
        ++n[0];
        const QString c = s.in.cls.trimmed();
        if (c.size() == 1 && c[0] >= u'1' && c[0] <= u'6')
            ++n[c[0].unicode() - u'0'];
    }
    for (int t = 0; t <= 6; ++t)
        LblZSuu[t]->setText(QString::number(n[t]));
}

void Data_C1S2::refreshArea()
{
    const QString shown = editor::KeisanSiki(fitting_.shape, fitting_.W, fitting_.H, fitting_.A, fitting_.B,
                                             store_->decimals() == 3);
    Lbl_TM->setText(shown.isEmpty() ? QString() : editor::Calc_MensekiShiki(shown, fitting_.manualFormula).one);
}

void Data_C1S2::readBodyFields()
{
    Fitting& f = fitting_;
    f.symbol = Txt_Kigou->text().trimmed();
    f.count = Txt_Kasyo->text().trimmed();
    f.materialName = Txt_ZName->text();
    f.materialCode = Txt_Z2->text().trimmed();
    f.specName = Txt_KName->text();
    f.specCode = Txt_K2->text().trimmed();
    f.W = Txt_A->text().trimmed();
    f.H = Txt_B->text().trimmed();
    f.A = Txt_C->text().trimmed();
    f.B = Txt_D->text().trimmed();
    f.costItem = Txt_KC->text().trimmed();
    f.summary = Txt_SC->text().trimmed();
    f.floor = Txt_Kai->text().trimmed();
    f.naigai = QString::number(std::max(0, Cmb_IO->currentIndex()));
    f.skirting = Cmb_HSiji->currentIndex() == 1;
}

void Data_C1S2::bodyEdited()
{
    if (filling_)
        return;
    readBodyFields();
    changed_ = true;
    refreshArea();
    for (int r = 0; r < int(shownRows_.size()); ++r)
        refreshQuantity(r);
}

namespace {

// Whether a code reads as the number 0 (blanks skipped): such a code, like
// a blank one, looks nothing up.
bool zeroCode(const QString& code)
{
    QString digits = code;
    digits.remove(QLatin1Char(' '));
    return kyotu::LeadingNumber(digits) == 0;
}

QString rightAligned(const QString& text, int width)
{
    return text.size() < width ? QString(width - text.size(), QLatin1Char(' ')) + text : text;
}

} // namespace

void Data_C1S2::materialCodeTyped()
{
    if (filling_ || !setup_.codeNames)
        return;
    const QString code = Txt_Z2->text();
    if (code.trimmed().isEmpty() || zeroCode(code))
        return;
    showNameOf(Txt_ZName, code, kyotu::NameZairyo);
}

void Data_C1S2::specCodeTyped()
{
    if (filling_ || !setup_.codeNames)
        return;
    // Up to three characters are the spec's own part of the code: the
    // material's first three (of six) go in front of them, none when the
    // material code is that short; a longer text is the whole code.
    QString code = Txt_K2->text();
    const QString typed = code.trimmed();
    if (typed.size() <= 3) {
        const QString material = Txt_Z2->text().trimmed();
        code = (material.size() > 3 ? func::SjisLeftB(rightAligned(material, 6), 3) : QString())
               + rightAligned(typed, 6).right(3);
    }
    if (code.trimmed().isEmpty() || zeroCode(code))
        return;
    showNameOf(Txt_KName, code, kyotu::NameTekiyo);
}

void Data_C1S2::showNameOf(QLineEdit* nameBox, QString code, int kind)
{
    std::optional<QString> name;
    try {
        name = kyotu::Code_To_Name(*setup_.codeNames, code, kind);
    } catch (const platform::Error&) {
        // A name table that cannot be read leaves the name as it is.
        return;
    }
    if (!name || *name == nameBox->text())
        return;
    nameBox->setText(*name);
    readBodyFields();
}

void Data_C1S2::nextShape()
{
    const QString now = fitting_.shape.trimmed().isEmpty() ? QStringLiteral(" ") : fitting_.shape.trimmed();
    for (int i = 0; i < 4; ++i) {
        if (kOcShapes[i] == now) {
            fitting_.shape = kOcShapes[(i + 1) % 4];
            break;
        }
    }
    // A shape the window does not show stays as it is.
    showShapePicture();
    changed_ = true;
    refreshArea();
    for (int r = 0; r < int(shownRows_.size()); ++r)
        refreshQuantity(r);
}

void Data_C1S2::showShapePicture()
{
    // A shape outside the four leaves the picture shown.
    const int picture = ocShapePictureOf(fitting_.shape);
    if (picture < 0 || picture == picture_)
        return;
    picture_ = picture;
    Lbl_ClickP->setPixmap(ocShapePicture(picture));
}

void Data_C1S2::rowEdited(int row, int col)
{
    if (filling_ || ocShownOnly(col) || row < 0 || row >= int(shownRows_.size()))
        return;
    if (shownRows_[size_t(row)] < 0) {
        // A blank row typed in: a new row of the tab's class.
        Surrounding fresh;
        if (tab_ != 0)
            fresh.in.cls = QString::number(tab_);
        fitting_.rows.push_back(fresh);
        shownRows_[size_t(row)] = int(fitting_.rows.size()) - 1;
    }
    Surrounding& s = fitting_.rows[size_t(shownRows_[size_t(row)])];
    if (s.kept)
        return;
    const int gridRow = row;
    const auto cell = [&](int c) { return ocCell(SpC1MeiEdit, gridRow, c); };
    if (tab_ == 0)
        s.in.cls = cell(MeiCol::Class).trimmed();
    s.materialName = cell(MeiCol::MaterialName);
    s.specName = cell(MeiCol::SpecName);
    s.in.unit = cell(MeiCol::Unit).trimmed();
    s.costItem = cell(MeiCol::CostItem).trimmed();
    s.summary = cell(MeiCol::Summary).trimmed();
    s.in.pattern = cell(MeiCol::Pattern).trimmed().left(1).toUpper();
    s.in.sign = cell(MeiCol::Sign).trimmed() == u"-" ? QStringLiteral("-") : QString();
    // A size that is no number empties its cell.
    for (int c : {int(MeiCol::Width), int(MeiCol::Height)}) {
        bool ok = false;
        const QString t = cell(c).trimmed();
        if (!t.isEmpty()) {
            t.toDouble(&ok);
            if (!ok) {
                filling_ = true;
                ocSet(SpC1MeiEdit, gridRow, c, QString());
                filling_ = false;
            }
        }
    }
    s.in.width = cell(MeiCol::Width).trimmed();
    s.in.height = cell(MeiCol::Height).trimmed();
    s.in.coefficient = cell(MeiCol::Coefficient).trimmed().left(3);
    s.in.count = cell(MeiCol::Count).trimmed().left(3);
    // The codes as their cells hold them (typed in the code display, or
    // set there with their names by a pick, a paste or a clear).
    s.materialCode = cell(MeiCol::MaterialCode).trimmed();
    s.specCode = cell(MeiCol::SpecCode).trimmed();
    s.in.other = s.materialName + s.specName + s.materialCode + s.specCode;
    changed_ = true;
    refreshQuantity(gridRow);
    refreshRowCodes(gridRow);
    refreshCounts();
}

void Data_C1S2::showTab(int tab)
{
    if (tab < 0 || tab > 6)
        return;
    specLinesBack(); // the grid's rows change
    tab_ = tab;
    if (TabZ->currentIndex() != tab) {
        const QSignalBlocker b(TabZ);
        TabZ->setCurrentIndex(tab);
    }
    fillSurroundings();
    if (!SpC1MeiS->isHidden())
        fillReference();
    specLinesFollow();
}

bool Data_C1S2::saveShown()
{
    specLinesBack();
    readBodyFields();
    if (!changed_)
        return true;
    const bool atBlank = listRow_ >= 0 && listRow_ < int(list_.size()) && list_[size_t(listRow_)].key1 == 0;
    const bool wasNew = fitting_.key1 == 0;
    if (wasNew)
        fitting_.placeBefore = placeBeforeOf(listRow_);
    try {
        const QString refusal = store_->save(fitting_);
        if (!refusal.isEmpty()) {
            platform::msgBox(refusal, mb::Exclamation, kOcTitle);
            return false;
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    changed_ = false;
    anyChange_ = true;
    // The list shows the fitting as saved: a stored one in its own row, a
    // new one (stored at its place, the list renumbered) in the list read again.
    const long long key = fitting_.key1;
    if (!wasNew && listRow_ >= 0 && listRow_ < int(list_.size()) && list_[size_t(listRow_)].key1 == key) {
        Fitting& shown = list_[size_t(listRow_)];
        const QString login = shown.login;
        shown = fitting_;
        shown.rows.clear();
        shown.deleted.clear();
        shown.login = login;
        fillListRow(listRow_);
        return true;
    }
    reloadList(atBlank ? listRow_ : -1);
    for (int i = 0; i < int(list_.size()); ++i)
        if (list_[size_t(i)].key1 == key)
            listRow_ = i;
    fillList();
    return true;
}

bool Data_C1S2::chooseRow(int row)
{
    if (row < 0 || row >= std::max(SpS2->rowCount(), int(list_.size()) + 1))
        return false;
    if (row == listRow_)
        return true;
    if (!saveShown())
        return false;
    Fitting next;
    try {
        if (row < int(list_.size()) && list_[size_t(row)].key1) {
            QString holder;
            if (!store_->lockRow(list_[size_t(row)].key1, &holder)) {
                platform::msgBox(mdlChgSQL::HaitaMessage(holder), mb::Exclamation, kOcTitle);
                return false;
            }
            next = store_->load(list_[size_t(row)].key1);
        }
        if (fitting_.key1)
            store_->unlockRow(fitting_.key1);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        return false;
    }
    // The row lock moved: the two rows show it (as a move in the list does,
    // the list is not read again; 参照再表示 reads it).
    const int old = listRow_;
    fitting_ = std::move(next);
    listRow_ = row;
    changed_ = false;
    for (const auto& [r, login] : {std::pair{old, QString()}, std::pair{row, setup_.state.loginName}})
        if (r >= 0 && r < int(list_.size()) && list_[size_t(r)].key1) {
            list_[size_t(r)].login = login;
            fillListRow(r);
        }
    showFitting();
    return true;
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
                ocSet(SpS2, r, c, QString(), !ocListShownOnly(c));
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

platform::GridModel* Data_C1S2::kikakuGrid()
{
    if (!kikakuGrid_)
        kikakuGrid_ = std::make_unique<platform::GridModel>(1, 1);
    return kikakuGrid_.get();
}

const Surrounding* Data_C1S2::rowOfHost(int row) const
{
    const int r = row - 2;
    if (r < 0 || r >= int(shownRows_.size()) || shownRows_[size_t(r)] < 0)
        return nullptr;
    return &fitting_.rows[size_t(shownRows_[size_t(r)])];
}

int Data_C1S2::specHostRow() const
{
    // 編集: row r + 1 is the list's row r.
    if (editMode_)
        return SpS2->currentRow() + 1;
    const int r = SpC1MeiEdit->currentRow();
    return actCtl_ == SpC1MeiEdit && r >= 0 ? r + 2 : 1;
}

bool Data_C1S2::kikakuRowTakesLines(int row) const
{
    if (editMode_)
        return row >= 1 && row <= SpS2->rowCount();
    if (row == 1)
        return true;
    const Surrounding* s = rowOfHost(row);
    return s && !s->kept;
}

pickers::kikaku::Boxes Data_C1S2::kikakuBoxes(int row)
{
    if (editMode_) {
        if (row < 1 || row > SpS2->rowCount())
            return {};
        const int r = row - 1;
        return {ocCell(SpS2, r, ListCol::MaterialCode), ocCell(SpS2, r, ListCol::MaterialName),
                ocCell(SpS2, r, ListCol::SpecName), ocCell(SpS2, r, ListCol::SpecCode)};
    }
    if (row == 1)
        return {fitting_.materialCode, fitting_.materialName, fitting_.specName, fitting_.specCode};
    if (const Surrounding* s = rowOfHost(row))
        return {s->materialCode, s->materialName, s->specName, s->specCode};
    return {};
}

pickers::kikaku::Lines Data_C1S2::kikakuLines(int row)
{
    pickers::kikaku::Lines out;
    if (editMode_) {
        if (row < 1 || row > SpS2->rowCount())
            return out;
        try {
            const SpecLines lines = listLines(row - 1);
            for (int i = 0; i < pickers::kikaku::kLines && i < int(lines.size()); ++i)
                out[size_t(i)] = {lines[size_t(i)].code, lines[size_t(i)].name};
        } catch (const platform::Error& e) {
            platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
        }
        return out;
    }
    const Surrounding* s = row == 1 ? nullptr : rowOfHost(row);
    const SpecLines* lines = row == 1 ? &fitting_.lines : s ? &s->lines : nullptr;
    for (int i = 0; lines && i < pickers::kikaku::kLines && i < int(lines->size()); ++i)
        out[size_t(i)] = {(*lines)[size_t(i)].code, (*lines)[size_t(i)].name};
    return out;
}

int Data_C1S2::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    if (!kikakuRowTakesLines(row))
        return 0;
    if (editMode_) {
        // Kept on the row's spec name cell and stored when 編集 is left.
        const int r = row - 1;
        QTableWidgetItem* it = SpS2->item(r, ListCol::SpecName);
        if (!it)
            return 0;
        SpecLines before;
        try {
            before = listLines(r);
        } catch (const platform::Error&) {
        }
        const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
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
        const QSignalBlocker b(SpS2);
        it->setData(kOcLinesRole, texts);
        it->setData(kOcLinesEditedRole, true);
        SpS2->viewport()->update();
        return 0;
    }
    SpecLines* target = &fitting_.lines;
    bool* present = &fitting_.specLines;
    bool* edited = &fitting_.linesEdited;
    if (row != 1) {
        auto& s = fitting_.rows[size_t(shownRows_[size_t(row - 2)])];
        target = &s.lines;
        present = &s.specLines;
        edited = &s.linesEdited;
    }
    const std::vector<pickers::kikaku::Line> closed = pickers::kikaku::ClosedUp(lines);
    SpecLines out(size_t(pickers::kikaku::kLines));
    for (size_t i = 0; i < closed.size() && i < out.size(); ++i)
        out[i] = {closed[i].code, closed[i].name};
    const bool same = std::equal(out.begin(), out.end(), target->begin(), target->end(),
                                 [](const SpecLine& a, const SpecLine& b) { return a.code == b.code && a.name == b.name; });
    if (same)
        return 0;
    *target = std::move(out);
    *present = !closed.empty();
    *edited = true;
    changed_ = true;
    // The spec name shows whether lines follow it.
    if (row == 1) {
        QPalette p = Txt_KName->palette();
        p.setColor(QPalette::Base, *present ? kOcLines : kOcNoLines);
        Txt_KName->setPalette(p);
    } else if (QTableWidgetItem* it = SpC1MeiEdit->item(row - 2, MeiCol::SpecName)) {
        it->setBackground(*present ? kOcLines : kOcNoLines);
    }
    return 0;
}

void Data_C1S2::openSpecLines()
{
    if (!setup_.kikaku)
        return;
    if (editMode_) {
        // The lines of the list's active row; only from the list, and not
        // while the window is open already.
        if (actCtl_ != SpS2 || SpS2->currentRow() < 0 || setup_.kikaku->isOpen())
            return;
        setup_.kikaku->display(this, this, SpS2->currentRow() + 1);
        return;
    }
    readBodyFields();
    setup_.kikaku->display(this, this, specHostRow());
}

QString Data_C1S2::pickerKamoku(int gridRow) const
{
    // The fitting's cost item (the body's default when blank); a row's by
    // its class: the default of the class, on 一覧 of the row's class.
    const QString kc = Txt_KC->text().trimmed();
    const QString body = kc.isEmpty() ? setup_.defaults.body : kc.rightJustified(3, QLatin1Char('0'));
    if (gridRow < 0)
        return body;
    int cls = tab_;
    if (tab_ == 0) {
        const QString c = ocCell(SpC1MeiEdit, gridRow, MeiCol::Class).trimmed();
        cls = c.size() == 1 && c[0] >= u'1' && c[0] <= u'6' ? c[0].unicode() - u'0' : 0;
        if (cls == 0)
            return body;
    }
    if (tab_ >= 5 && !kc.isEmpty())
        return body; // the tabs of hardware and other rows: the fitting's own cost item first
    return setup_.defaults.byClass[cls];
}

void Data_C1S2::masterReference()
{
    if (editMode_) {
        // 編集: the list's names, cost item and summary code.
        const int row = SpS2->currentRow(), col = SpS2->currentColumn();
        QTableWidgetItem* it = SpS2->item(row, col);
        const int kind = col == ListCol::MaterialName ? 8 : col == ListCol::SpecName ? 9 : col == ListCol::CostItem ? 3
                         : col == ListCol::Summary ? 5 : 0;
        if (actCtl_ != SpS2 || kind == 0 || !setup_.pickers || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        recorded_ = {QStringLiteral("SpS2"), row + 1, col + 1, 0};
        if (kind != 5) {
            const QString kc = ocCell(SpS2, row, ListCol::CostItem).trimmed();
            setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                           kind == 3 || kc.isEmpty() ? setup_.defaults.body : kc.rightJustified(3, QLatin1Char('0')));
        }
        setup_.pickers->setCaller(this);
        setup_.pickers->open(kind, pickers::kOpenAdditions);
        return;
    }
    if (actCtl_ == SpC1MeiEdit) {
        const int row = SpC1MeiEdit->currentRow(), col = SpC1MeiEdit->currentColumn();
        QTableWidgetItem* it = SpC1MeiEdit->item(row, col);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return; // a locked cell opens nothing
        if (col == MeiCol::Pattern) {
            if (!setup_.shapes)
                return;
            if (const std::optional<QString> letter = setup_.shapes->pick(this, it->text().trimmed()))
                it->setText(*letter); // the row follows as if typed
            return;
        }
        const int kind = col == MeiCol::MaterialName ? 8 : col == MeiCol::SpecName ? 9 : col == MeiCol::Unit ? 10
                         : col == MeiCol::CostItem ? 3 : col == MeiCol::Summary ? 5 : 0;
        if (kind == 0 || !setup_.pickers)
            return;
        recorded_ = {QStringLiteral("SpC1MeiEdit"), row + 1, col + 1, 0};
        if (kind == 8 || kind == 9 || kind == 3)
            setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(), pickerKamoku(row));
        setup_.pickers->setCaller(this);
        setup_.pickers->open(kind, kind == 10 ? pickers::kOpenMaster : pickers::kOpenAdditions);
        return;
    }
    if (!setup_.pickers || !actCtl_)
        return;
    const QString box = actCtl_->objectName();
    const int kind = box == u"Txt_KC" ? 3 : box == u"Txt_SC" ? 5 : box == u"Txt_ZName" || box == u"Txt_Z2" ? 8
                     : box == u"Txt_KName" || box == u"Txt_K2" ? 9 : 0;
    if (kind == 0)
        return;
    recorded_ = {box, 1, 1, 0};
    if (kind != 5)
        setup_.pickers->setPickContext(pickers::PickSource::Additions, QString(),
                                       kind == 3 ? setup_.defaults.body : pickerKamoku(-1));
    setup_.pickers->setCaller(this);
    setup_.pickers->open(kind, pickers::kOpenAdditions);
}

void Data_C1S2::takePick(const pickers::Pick& pick)
{
    // 科目 in three digits, 集計 in two, a unit as its code.
    const auto stored = [&](int width) {
        bool ok = false;
        const int n = pick.code.trimmed().toInt(&ok);
        return ok ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : pick.code.trimmed();
    };
    if (recorded_.control == u"SpS2") {
        // 編集: the cost item or summary code into the list cell picked for.
        QTableWidgetItem* it = SpS2->item(recorded_.row - 1, recorded_.col - 1);
        if (!editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        if (recorded_.col - 1 == ListCol::CostItem && pick.pickKind == 3)
            it->setText(stored(3));
        else if (recorded_.col - 1 == ListCol::Summary && pick.pickKind == 5)
            it->setText(stored(2));
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1, col = recorded_.col - 1;
        QTableWidgetItem* it = SpC1MeiEdit->item(row, col);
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
    QLineEdit* box = recorded_.control == u"Txt_KC" && pick.pickKind == 3   ? Txt_KC
                     : recorded_.control == u"Txt_SC" && pick.pickKind == 5 ? Txt_SC
                                                                            : nullptr;
    if (!box)
        return;
    box->setText(stored(box == Txt_KC ? 3 : 2));
    emit box->textEdited(box->text());
}

void Data_C1S2::takeLinkedPick(const pickers::LinkedPick& pick)
{
    const QString code = pick.code.trimmed();
    if (recorded_.control == u"SpS2") {
        // 編集: a material or spec name into its list cell, its code behind it.
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = SpS2->item(row, pick.specification ? ListCol::SpecName : ListCol::MaterialName);
        if (!editMode_ || !it || !(it->flags() & Qt::ItemIsEditable))
            return;
        it->setText(pick.name);
        ocSet(SpS2, row, pick.specification ? ListCol::SpecCode : ListCol::MaterialCode, code, false);
        return;
    }
    if (recorded_.control == u"SpC1MeiEdit") {
        const int row = recorded_.row - 1;
        QTableWidgetItem* it = SpC1MeiEdit->item(row, pick.specification ? MeiCol::SpecName : MeiCol::MaterialName);
        if (!it || !(it->flags() & Qt::ItemIsEditable))
            return;
        it->setText(pick.name); // the row follows as if typed
        ocSet(SpC1MeiEdit, row, pick.specification ? MeiCol::SpecCode : MeiCol::MaterialCode, code);
        return;
    }
    const bool body = recorded_.control == u"Txt_ZName" || recorded_.control == u"Txt_Z2" ||
                      recorded_.control == u"Txt_KName" || recorded_.control == u"Txt_K2";
    if (!body)
        return;
    QLineEdit* name = pick.specification ? Txt_KName : Txt_ZName;
    QLineEdit* codeBox = pick.specification ? Txt_K2 : Txt_Z2;
    name->setText(pick.name);
    codeBox->setText(code);
    emit name->textEdited(name->text());
}

void Data_C1S2::specLinesBack()
{
    if (setup_.kikaku && setup_.kikaku->isOpen())
        setup_.kikaku->move(this, this, specHostRow(), 2);
}

void Data_C1S2::specLinesFollow()
{
    if (setup_.kikaku && setup_.kikaku->isOpen())
        setup_.kikaku->move(this, this, specHostRow(), 0);
}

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
        if (tab_ != 0)
            s.in.cls = QString::number(tab_);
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

std::pair<int, int> Data_C1S2::nextListCell(int row, int col, bool forward) const
{
    static constexpr int order[] = {ListCol::Symbol, ListCol::Shape,        ListCol::W,        ListCol::H,
                                    ListCol::A,      ListCol::B,            ListCol::Naigai,   ListCol::Count,
                                    ListCol::MaterialName, ListCol::SpecName, ListCol::CostItem, ListCol::Summary};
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

void Data_C1S2::enterInSurroundings(bool forward)
{
    const int row = SpC1MeiEdit->currentRow(), col = SpC1MeiEdit->currentColumn();
    if (row < 0)
        return;
    const auto [r, c] = nextSurroundingsCell(row, col, forward);
    // Moving the current cell commits the open editor first.
    SpC1MeiEdit->setCurrentCell(r, c);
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
            // The list refilled as the paste's commit leaves it.
            std::vector<Fitting> after;
            store_->paste(copy_, storedAbove(listRow_), &after);
            anyChange_ = true;
            before = std::exchange(list_, std::move(after));
            read = true;
            if (fitting_.key1)
                fitting_ = store_->load(fitting_.key1);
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
    // the current row, which stays current below them.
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
    size_t pasted = 0;
    try {
        // A failed paste writes nothing: the list stays as just stored.
        std::vector<Fitting> after;
        pasted = store_->paste(copy_, before, &after).size();
        list_ = std::move(after);
    } catch (const platform::Error& e) {
        platform::msgBox(e.info().description, mb::Exclamation, kOcTitle);
    }
    extraRows_ = 0;
    fillList();
    // The row that was current, now below the copies.
    SpS2->setCurrentCell(std::min(before + int(pasted), SpS2->rowCount() - 1), ListCol::Symbol);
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
    QStringList lines;
    for (int r = b.topRow(); r <= b.bottomRow(); ++r) {
        QStringList cells;
        for (int c = b.leftColumn(); c <= b.rightColumn(); ++c)
            if (!SpS2->isColumnHidden(c))
                cells << ocCell(SpS2, r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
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
        if (cell(ListCol::MaterialName) != f.materialName.trimmed())
            f.materialName = cell(ListCol::MaterialName);
        if (cell(ListCol::SpecName) != f.specName.trimmed())
            f.specName = cell(ListCol::SpecName);
        f.materialCode = cell(ListCol::MaterialCode);
        f.specCode = cell(ListCol::SpecCode);
        f.costItem = cell(ListCol::CostItem);
        f.summary = cell(ListCol::Summary);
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
