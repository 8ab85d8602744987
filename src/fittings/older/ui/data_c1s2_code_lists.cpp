// The code lists of the older fittings window: the drop-down lists of
// 科目 and 集計 under their boxes and the names read at the opening.
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

void OcCodeLists::buildLookupLists()
{
    w_.List1 = new QListWidget(&w_);
    w_.List1->setObjectName(QStringLiteral("List1"));
    w_.List2 = new QListWidget(&w_);
    w_.List2->setObjectName(QStringLiteral("List2"));
    for (QListWidget* l : {w_.List1, w_.List2}) {
        l->hide();
        QObject::connect(l, &QListWidget::itemClicked, &w_,
                         [this, l](QListWidgetItem* it) { takeListItem(l, l->row(it)); });
        QObject::connect(l, &QListWidget::itemActivated, &w_,
                         [this, l](QListWidgetItem* it) { takeListItem(l, l->row(it)); });
    }
    w_.List1->installEventFilter(&w_);
    w_.List2->installEventFilter(&w_);
    for (QWidget* box : std::initializer_list<QWidget*>{
             w_.Txt_KC, w_.Txt_SC, w_.Cmb_IO, w_.SSKbn, w_.Txt_Kai, w_.Txt_Kigou, w_.Txt_Kasyo, w_.Txt_ZName, w_.Txt_Z2,
             w_.Txt_KName, w_.Txt_K2, w_.Txt_A, w_.Txt_B, w_.Txt_C, w_.Txt_D, w_.Cmb_HSiji})
        box->installEventFilter(&w_);
    w_.focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, &w_,
                                      [this](QWidget*, QWidget* now) { w_.focusMoved(now); });
    try {
        units_ = ReadUnitTable(w_.setup_.units);
        if (w_.setup_.names) {
            defKamoku_ = w_.setup_.defaults.body;
            const std::vector<ListItem> items = ReadCostItemList(w_.setup_.costSettings, *w_.setup_.names, defKamoku_);
            for (const ListItem& i : items) {
                auto* it = new QListWidgetItem(i.text, w_.List1);
                it->setData(Qt::UserRole, i.data);
            }
            w_.List1->setCurrentRow(0);
            summaries_.load(*w_.setup_.names);
            for (int code = 1; code <= 999; ++code) {
                const QString key = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
                if (const modMstBuf::MstCodeName* n = w_.setup_.names->find(13, key))
                    costItemNames_.insert(code, n->name.trimmed());
                // A finish class by the project's name, else the master's.
                const modMstBuf::MstCodeName* own = w_.setup_.names->find(43, key);
                if (const modMstBuf::MstCodeName* n = own ? own : w_.setup_.names->find(33, key))
                    finishNames_.insert(code, n->name.trimmed());
            }
            lookupLists_ = true;
        }
    } catch (const platform::Error&) {
        // A master that cannot be read leaves its names empty.
    }
    w_.setup_.names = nullptr; // the caches are the caller's: read at the opening only
}

std::vector<ListItem> OcCodeLists::itemsOf(const QListWidget* list)
{
    std::vector<ListItem> out;
    for (int r = 0; r < list->count(); ++r)
        out.push_back({list->item(r)->text(), list->item(r)->data(Qt::UserRole).toInt()});
    return out;
}

void OcCodeLists::showList(QListWidget* list, QLineEdit* under)
{
    // Five items high at most, right under its box.
    const int rows = std::min(list->count(), 6);
    const int h = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : w_.fontMetrics().height() + 2;
    list->setGeometry(
        QRect(under->mapTo(&w_, QPoint(0, under->height())), QSize(std::max(under->width(), 200), (rows + 1) * h)));
    list->setCurrentRow(0);
    list->raise();
    list->show();
    list->setFocus();
}

void OcCodeLists::takeListItem(QListWidget* list, int row)
{
    if (row < 0 || row >= list->count())
        return;
    const int n = list->item(row)->data(Qt::UserRole).toInt();
    // The code in the form it is stored in: the cost item in three digits,
    // the summary code in two; item 0 (the blank item) empties the box.
    QLineEdit* box = list == w_.List1 ? w_.Txt_KC : w_.Txt_SC;
    const QString code =
        n == 0 ? QString() : QStringLiteral("%1").arg(n, list == w_.List1 ? 3 : 2, 10, QLatin1Char('0'));
    if (box->text() != code) {
        box->setText(code);
        emit box->textEdited(code);
    }
    list->hide();
    // On from the cost item to its summary; on from the summary to the next box.
    if (list == w_.List1)
        w_.Txt_SC->setFocus();
    else if (QWidget* next = w_.Txt_SC->nextInFocusChain())
        next->setFocus();
}

QString OcCodeLists::summaryNameOf(const QString& code) const
{
    bool ok = false;
    const int summary = code.trimmed().toInt(&ok);
    if (ok && summary > 0)
        for (const ListItem& it : summaries_.all())
            if (it.data == summary)
                return it.text;
    return {};
}


bool OcCodeLists::filter(QObject* o, QEvent* e)
{
    if ((o == w_.List1 || o == w_.List2) && e->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4) {
        auto* list = static_cast<QListWidget*>(o);
        takeListItem(list, list->currentRow());
        return true;
    }
    if ((o == w_.Txt_Kamoku || o == w_.Txt_SName) && e->type() == QEvent::MouseButtonPress) {
        // The code box entered first (the summaries are gathered for the
        // cost item as it is entered), then its list dropped down.
        QListWidget* list = o == w_.Txt_Kamoku ? w_.List1 : w_.List2;
        QLineEdit* code = o == w_.Txt_Kamoku ? w_.Txt_KC : w_.Txt_SC;
        if (list->isVisible()) {
            list->hide();
        } else {
            code->setFocus(Qt::MouseFocusReason);
            if (list->count() > 0)
                showList(list, code);
        }
        return true;
    }
    if ((o == w_.Txt_KC || o == w_.Txt_SC) && e->type() == QEvent::KeyPress) {
        // Up, Down and F4 open the box's list.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F4) {
            QListWidget* list = o == w_.Txt_KC ? w_.List1 : w_.List2;
            if (list->count() > 0)
                showList(list, o == w_.Txt_KC ? w_.Txt_KC : w_.Txt_SC);
            return true;
        }
    }
    if (o == w_.Txt_SC && e->type() == QEvent::FocusIn && lookupLists_) {
        // Rebuilt for the cost item of Txt_KC each time the box is entered.
        const QString costItem = w_.Txt_KC->text().trimmed().rightJustified(3, QLatin1Char('0'));
        bool typeMissing = false;
        std::vector<ListItem> items;
        try {
            items =
                summaries_.listFor(costItem, w_.setup_.project, w_.setup_.nameMaster, w_.setup_.symbols, &typeMissing);
        } catch (const platform::Error& err) {
            platform::msgBox(err.info().description, mb::Critical, kOcTitle);
            return false;
        }
        if (typeMissing)
            platform::msgBox(QStringLiteral("科目別集計ﾀｲﾌﾟが設定されていません。"), mb::OKOnly | mb::Information,
                             kOcTitle);
        w_.List2->clear();
        for (const ListItem& i : items) {
            auto* it = new QListWidgetItem(i.text, w_.List2);
            it->setData(Qt::UserRole, i.data);
        }
        w_.List2->setCurrentRow(0);
    }
    return false;
}

} // namespace fittings::older::ui
