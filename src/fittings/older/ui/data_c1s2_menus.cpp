// The menus of the older fittings window: the bar's 編集, 拾い, ﾏｽﾀｰ and
// ｳｨﾝﾄﾞｳ, the pop-up 編集２ of the grids and which of its items show.
#include "fittings/older/ui/data_c1s2_p.h"

namespace fittings::older::ui {

// Builds the window's menu bar and the grids' pop-up, and routes each editing command by
// `actCtl_`, the control worked in, and by whether 編集 is on. The pop-up's editing entries hold no
// logic: they look up the bar's action by object name and trigger it, so buildMenus has to run
// before buildPopup. A right click goes through showPopup, which records the grid in `actCtl_`,
// has menuCtlSet work out which items show, and then opens the menu. The 拾い, ﾏｽﾀｰ and ｳｨﾝﾄﾞｳ items
// hand their own object name to `setup_.hiroi`.
void OcMenus::buildMenus()
{
    bar_ = new QMenuBar(&w_);
    // Keeps the bar a widget of this window where the platform would otherwise move it into a
    // global menu bar.
    bar_->setNativeMenuBar(false);
    bar_->hide(); // the shell shows its menus while the window is active
    QMenu* edit = bar_->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnu_EDIT"));
    // The object name is the key by which the pop-up and menuCtlSet find an action again, so
    // renaming one here means renaming it there. With the window as the connection's context, a
    // command can't run once the window is gone.
    const auto item = [this](QMenu* m, const char* name, const QString& text, const QKeySequence& key, auto run) {
        QAction* a = m->addAction(text);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        QObject::connect(a, &QAction::triggered, &w_, run);
        return a;
    };
    // Each command acts on the grid that last had the focus.
    const auto onRows = [this] { return w_.actCtl_ == w_.SpC1MeiEdit; };
    item(edit, "mnu_Select_In", QStringLiteral("ﾏｽﾀ参照(&A)"), QKeySequence(),
         [this] { w_.pickers_.masterReference(); });
    edit->addSeparator();
    // The reference takes its copy only.
    const auto onList = [this] { return w_.actCtl_ != w_.SpC1MeiS; };
    // 編集: the list's cells when no whole row is selected.
    const auto onListCells = [this] {
        return w_.actCtl_ == w_.SpS2 && w_.editMode_ && !w_.fittingList_.listRowSelected();
    };
    // 編集: whole rows of the list selected.
    const auto onListRows = [this] {
        return w_.actCtl_ == w_.SpS2 && w_.editMode_ && w_.fittingList_.listRowSelected();
    };
    // The tests run from narrow to wide. onList holds for every control but the reference, the
    // surroundings grid and the list in 編集 included, so it has to come last or it would take over
    // their cases.
    item(edit, "mnu_CUT", QStringLiteral("切り取り(&T)"), QKeySequence(QStringLiteral("Ctrl+X")),
         [this, onRows, onList, onListCells, onListRows] {
             if (onRows())
                 w_.surroundings_.cutSurroundings();
             else if (onListRows()) {
                 // Copied as fittings, then removed unasked.
                 w_.fittingList_.editListRows(true, true, false);
             } else if (onListCells()) {
                 // The copy has to come first, since the next call empties the cells it reads.
                 w_.fittingList_.copyListCells();
                 w_.fittingList_.clearListCells();
             } else if (onList())
                 w_.fittingList_.cutFittings();
         });
    // Both surroundings grids share one copy routine. The last branch takes the rest: the list
    // outside 編集, whole rows selected in 編集, and any other control.
    item(edit, "mnu_COPY", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(QStringLiteral("Ctrl+C")),
         [this, onRows, onListCells] {
             if (onRows() || w_.actCtl_ == w_.SpC1MeiS)
                 w_.surroundings_.copySurroundings();
             else if (onListCells())
                 w_.fittingList_.copyListCells();
             else
                 w_.fittingList_.copyFittings();
         });
    // A whole selected row in 編集 fails onListCells and so reaches the last branch. With the list
    // outside 編集, or in the reference, nothing is pasted.
    item(edit, "mnu_PASTE", QStringLiteral("貼り付け(&P)"), QKeySequence(QStringLiteral("Ctrl+V")),
         [this, onRows, onListCells] {
             if (onRows())
                 w_.surroundings_.pasteSurroundings();
             else if (onListCells())
                 w_.fittingList_.pasteListCells();
             else if (w_.actCtl_ == w_.SpS2 && w_.editMode_)
                 w_.fittingList_.insertCopies(); // a whole row of 編集: the copied fittings go in above it
         });
    item(edit, "mnu_INSSPC", QStringLiteral("行挿入（空白）(&H)"), QKeySequence(QStringLiteral("Ctrl+H")),
         [this, onRows, onList] {
             if (onRows())
                 w_.surroundings_.insertBlankSurroundings();
             else if (onList())
                 w_.fittingList_.insertBlankFittings();
         });
    // Unlike pasting, this takes the list in both modes and doesn't ask whether cells or whole
    // rows are selected.
    item(edit, "mnu_INSCOPY", QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), QKeySequence(QStringLiteral("Ctrl+I")),
         [this, onRows] {
             if (onRows())
                 w_.surroundings_.insertCopiedSurroundings();
             else if (w_.actCtl_ == w_.SpS2)
                 w_.fittingList_.insertCopies();
         });
    // There is no general fallback here: outside 編集 the command does nothing on the list, and it
    // never does anything in the reference.
    item(edit, "mnu_CLEAR", QStringLiteral("ｸﾘｱ(&K)"), QKeySequence(QStringLiteral("Ctrl+K")),
         [this, onRows, onListCells, onListRows] {
             if (onRows())
                 w_.surroundings_.clearSurroundings();
             else if (onListRows())
                 w_.fittingList_.editListRows(false, true, true); // whole rows: their fittings go, after the question
             else if (onListCells())
                 w_.fittingList_.clearListCells();
         });
    // The 編集 branch has to stand before onList, which is true for the list as well and would send
    // its rows to deleteFitting.
    item(edit, "mnu_ROWDEL", QStringLiteral("行削除(&D)"), QKeySequence(QStringLiteral("Ctrl+D")),
         [this, onRows, onList] {
             if (onRows())
                 w_.surroundings_.deleteSurroundingRows();
             else if (w_.actCtl_ == w_.SpS2 && w_.editMode_)
                 w_.fittingList_.editListRows(false, true, true); // 編集 holds "54" itself
             else if (onList())
                 w_.fittingList_.deleteFitting();
         });
    edit->addSeparator();
    item(edit, "mnu_NameIn", QStringLiteral("名称表示(&N)"), QKeySequence(),
         [this] { w_.surroundings_.setCodeDisplay(false); });
    item(edit, "mnu_CodeIn", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), QKeySequence(),
         [this] { w_.surroundings_.setCodeDisplay(true); });
    edit->addSeparator();
    item(edit, "mnu_KikakuIn", QStringLiteral("規格複数入力(&M)"), QKeySequence(),
         [this] { w_.pickers_.openSpecLines(); });
    QMenu* hiroi = bar_->addMenu(QStringLiteral("拾い(&H)"));
    hiroi->setObjectName(QStringLiteral("mnu_HIROI"));
    // Object name and caption of each item. The name is also the argument given to `hiroi->run`,
    // so it serves as the command's identifier and not just as a label.
    static const std::pair<const char*, const char*> items[] = {
        {"mnu_KYOUTUU_GAIYOU", "概要１"}, {"mnuGaiyou2", "概要２"},     {"mnu_TATEMONO_GAIYOU", "概要３"},
        {"mnu_TATEGU_HIROI", "建具拾い"},  {"mnu_SIAGE_HYO", "仕上表"}, {"mnu_SIAGE_HIROI", "仕上拾い"},
        {"mnu_MOKUZAI_HIROI", "木材拾い"}, {"mnu_NAME_ADD", "名称追加"}};
    for (const auto& [name, text] : items) {
        // A copy for the closure to keep, as the command runs long after the loop has ended.
        const QString n = QLatin1String(name);
        QAction* a = item(hiroi, name, QString::fromUtf8(text), QKeySequence(), [this, n] {
            if (w_.setup_.hiroi)
                w_.setup_.hiroi->run(n);
        });
        // 建具拾い is this window's own take-off: it stays off here.
        a->setEnabled(w_.setup_.hiroi && n != u"mnu_TATEGU_HIROI");
    }
    // `item` is captured by reference, which holds because shellItem is used only while buildMenus
    // runs. The action's own closure keeps a copy of the name instead.
    const auto shellItem = [this, &item](QMenu* m, const QString& name, const QString& text) {
        QAction* a = item(m, name.toLatin1().constData(), text, QKeySequence(), [this, name] {
            if (w_.setup_.hiroi)
                w_.setup_.hiroi->run(name);
        });
        // Decided once, while the menu is built: `setup_.hiroi` has to be set before buildMenus,
        // or these items stay grey.
        a->setEnabled(w_.setup_.hiroi != nullptr);
        return a;
    };
    QMenu* master = bar_->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    master->setObjectName(QStringLiteral("mnu_MASTER"));
    // The captions of both name submenus, in the order of their numbers. A tenth kind would need
    // the loop bound below raised too.
    static const char* const kinds[] = {"種目", "部分", "科目", "部位", "集計", "タイプ", "部屋", "材料", "規格"};
    for (const auto& [stem, caption] :
         {std::pair{"mnu_MEISYOU_MST", "名称ﾏｽﾀｰ(&A)"}, std::pair{"mnu_NAME_ADD_MST", "名称追加(&B)"}}) {
        QMenu* sub = master->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QLatin1String(stem));
        // The names count from 1 and the captions from 0: k = 1 gives mnu_MEISYOU_MST_1 with 種目, k
        // = 9 gives mnu_MEISYOU_MST_9 with 規格.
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

// Needs the three grids to exist already, since their context menus are connected here, and the
// bar, which menuCtlSet may search at the end.
void OcMenus::buildPopup()
{
    popup_ = new QMenu(QStringLiteral("編集２"), &w_);
    popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    // The bar's action is looked up when the entry is chosen, not now. The closure keeps just a
    // view of `barItem`, so callers have to pass a string literal.
    const auto entry = [this](const char* name, const QString& text, const char* barItem) {
        QAction* a = popup_->addAction(text);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, &w_, [this, item = QLatin1String(barItem)] {
            if (QAction* b = bar_->findChild<QAction*>(item))
                b->trigger();
        });
    };
    // Separators get names too, so that menuCtlSet can show or hide them like any other item.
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
    // Has no counterpart in the bar, so it calls the list directly.
    QAction* addRow = popup_->addAction(QStringLiteral("行追加"));
    addRow->setObjectName(QStringLiteral("mnu_pop_AddRow"));
    QObject::connect(addRow, &QAction::triggered, &w_, [this] { w_.fittingList_.addListRows(); });
    line("mnu_pop_Line2");
    // The third value goes to setListDisplay: 0 for 寸法表示, 1 for 区分・階表示.
    for (const auto& [name, text, kbn] :
         {std::tuple{"mnu_pop_Dsp1", "寸法表示", 0}, std::tuple{"mnu_pop_Dsp2", "区分・階表示", 1}}) {
        QAction* a = popup_->addAction(QString::fromUtf8(text));
        a->setObjectName(QLatin1String(name));
        // `kbn = kbn` makes a real variable of the structured binding, which a lambda can't
        // portably capture by its bare name before C++20.
        QObject::connect(a, &QAction::triggered, &w_, [this, kbn = kbn] { w_.fittingList_.setListDisplay(kbn); });
    }
    line("mnu_pop_Line3");
    entry("mnu_pop_NameIn", QStringLiteral("名称表示(&N)"), "mnu_NameIn");
    entry("mnu_pop_CodeIn", QStringLiteral("ｺｰﾄﾞ表示(&Z)"), "mnu_CodeIn");
    line("mnu_pop_Line4");
    entry("mnu_pop_KikakuIn", QStringLiteral("規格複数入力(&M)"), "mnu_KikakuIn");
    for (QTableWidget* grid : {w_.SpS2, w_.SpC1MeiEdit, w_.SpC1MeiS}) {
        // With this policy the grid emits a signal on a right click instead of handling the menu
        // itself.
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grid, &QWidget::customContextMenuRequested, &w_,
                         [this, grid](const QPoint& at) { showPopup(grid, at); });
    }
    // Gives the items a valid state before the first right click.
    menuCtlSet();
}

void OcMenus::showPopup(QTableWidget* grid, const QPoint& at)
{
    // A right click: the grid takes the focus and becomes the control worked in.
    grid->setFocus(Qt::MouseFocusReason);
    // Set explicitly, so the commands' target doesn't depend on what the focus change does.
    // menuCtlSet reads it next, so the order matters.
    w_.actCtl_ = grid;
    menuCtlSet();
    // popup() returns at once and the chosen command arrives later as a signal. The position is
    // relative to the viewport, not to the grid with its headers.
    popup_->popup(grid->viewport()->mapToGlobal(at));
}

// Can be called before the pop-up exists, when it does nothing. It starts from everything shown
// and enabled, then applies what PopupItems answers for the present context.
void OcMenus::menuCtlSet()
{
    if (!popup_)
        return;
    for (QAction* a : popup_->actions()) {
        a->setVisible(true);
        a->setEnabled(true);
    }
    // Null when the control worked in is none of the three grids, for example a text box. The code
    // below relies on that.
    QTableWidget* grid = w_.actCtl_ == w_.SpS2          ? w_.SpS2
                         : w_.actCtl_ == w_.SpC1MeiEdit ? w_.SpC1MeiEdit
                         : w_.actCtl_ == w_.SpC1MeiS    ? w_.SpC1MeiS
                                                        : nullptr;
    PopupContext c;
    c.control = grid == w_.SpS2          ? WorkedIn::List
                : grid == w_.SpC1MeiEdit ? WorkedIn::Surroundings
                : grid == w_.SpC1MeiS    ? WorkedIn::Reference
                                         : WorkedIn::Other;
    c.editMode = w_.editMode_;
    c.codeDisplay = w_.surroundings_.codeDisplay_;
    const int row = grid ? grid->currentRow() : -1;
    c.column = grid ? grid->currentColumn() : -1;
    // The row test comes first and guards the pointer: without a grid `row` is -1 and `grid` isn't
    // touched.
    c.rowSelected = row >= 0 && grid->selectionModel()->isRowSelected(row, QModelIndex());
    // Outside the grids the rules go by the box's object name. It stays empty when no control has
    // been worked in.
    if (!grid && w_.actCtl_)
        c.box = w_.actCtl_->objectName();
    for (const PopupItem& i : PopupItems(c)) {
        // A name the pop-up doesn't hold is skipped.
        if (QAction* a = popup_->findChild<QAction*>(QLatin1String(i.name))) {
            a->setVisible(i.visible);
            a->setEnabled(i.enabled);
        }
        // 編集's 規格複数入力 as the pop-up's.
        if (qstrcmp(i.name, "mnu_pop_KikakuIn") == 0)
            if (QAction* a = bar_->findChild<QAction*>(QStringLiteral("mnu_KikakuIn"))) {
                a->setVisible(i.visible);
                a->setEnabled(i.enabled);
            }
    }
}

} // namespace fittings::older::ui
