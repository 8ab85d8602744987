/*
 * Shows a project's rooms in a modal grid, one list kind at a time, in a reference mode whose
 * commands act on stored rooms and an edit mode whose cells are typed freely and saved as a whole
 * list. reload fills the grid from the database, with room keys in hidden columns, and writeList
 * turns the rows back into rooms, saves them and reloads. Menus, buttons and keys meet in
 * editCommand, which picks a cell action or a room action; cutting, pasting and deleting rooms run
 * inside underListLock. setting_ marks changes made by code so that the handlers ignore them.
 * edit_ also means that the list lock is held, so every way out of edit mode releases it.
 */
#include "timber/ui/data_s6.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "app/recordlocks.h"
#include "common/grid_rowops.h"
#include "common/key_filters.h"
#include "finishlist/ui/data_b1sai.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"
#include "timber/timber_locks.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace mb = platform::mb;

namespace timber::ui {

namespace {

const QString kConfirm = QStringLiteral("確認");

// Grid columns.
enum C { cClass = 1, cFloor1, cFloor2, cRoomNo, cRoomName, cCount, cBaseFloor, cBaseNo, cSeq, cLogin, cLock, cRen, cKey1, cKey2, cRoomCode, cClassCode, cSort };

void errorBox(const platform::Error& e)
{
    platform::msgBox(QString::number(e.number()) + QStringLiteral(" : ") + e.description(), mb::Critical,
                     QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
}

// Two wordings for a refusal: the first when the list itself is being edited, the second for an
// edit elsewhere. Callers that take the list lock choose between them by the listBusy flag.
QString listHolder(const QString& user) { return QStringLiteral("「 ") + user + QStringLiteral(" 」 が一覧編集中です。"); }
QString screenHolder(const QString& user) { return QStringLiteral("「 ") + user + QStringLiteral(" 」 が編集中です。"); }

} // namespace

// Cut and copy write this file and paste reads it. Being on disk, the copied rooms outlast a
// change of list and the closing of the dialog.
QString Data_S6::bufferPath() { return platform::paths::workstationPath(QStringLiteral("QZ/TEMP2")) + QStringLiteral("/timber_rooms.json"); }

// build comes first because the radio buttons and the grid view used below are created there. The
// list then opens in reference mode, with the cursor on the current room if it is in this list.
Data_S6::Data_S6(app::OpenProject& project, ListKind kind, long long currentKey, QWidget* parent)
    : dialogs::ModalDialog(parent), project_(project), kind_(kind), current_(currentKey)
{
    setObjectName(QStringLiteral("Data_S6"));
    setWindowTitle(QStringLiteral("木材部屋一覧"));
    build();
    // A list-edit row this login left behind goes first.
    try {
        // A failure here is ignored: the list can still be read, and taking the lock later reports
        // its own errors.
        locks::ReleaseLock(project_.state(), project_.database(), locks::kListLock);
    } catch (const platform::Error&) {
    }
    setting_ = true;
    // The number of the list kind is also the index of its radio button and its id in the button
    // group.
    lists_[static_cast<int>(kind_)]->setChecked(true);
    modes_[0]->setChecked(true);
    setting_ = false;
    reload();
    // Blank rows have no key and read as 0, the same value that stands for no current room.
    // Without the test on current_ the cursor would run down to a blank row.
    for (int row = 1; row <= grid_.lastDataRow(); ++row)
        if (grid_.text(cKey1, row).toLongLong() == current_ && current_ != 0)
            grid_.setActiveCell(cRoomNo, row);
}

// Acts only when the dialog is destroyed while still editing, since a normal close releases the
// lock and clears edit_. Typed cells are not saved here, and a lock error is swallowed because a
// destructor must not throw.
Data_S6::~Data_S6()
{
    if (edit_) {
        try {
            locks::ReleaseLock(project_.state(), project_.database(), locks::kListLock);
        } catch (const platform::Error&) {
        }
    }
}

// Creates the widgets and connects them, without reading any room. A command has the same index on
// the panel, in both menus and for the Ctrl keys: 0 picker, 2 add rows, 3 cut, 4 copy, 5 paste, 6
// insert blank rows, 7 insert copied rooms, 8 clear, 9 delete. Changing an index means changing it
// in all these tables, in commandEnabled and in editCommand.
void Data_S6::build()
{
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* listGroup = new QButtonGroup(this);
    const char16_t* listNames[] = {u"内部", u"外部", u"雑"};
    for (int i = 0; i < 3; ++i) {
        lists_[i] = new QRadioButton(QString::fromUtf16(listNames[i]), this);
        lists_[i]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        listGroup->addButton(lists_[i], i);
        bar->addWidget(lists_[i]);
    }
    // idClicked comes from user clicks only, so the setChecked calls elsewhere do not start a
    // switch.
    connect(listGroup, &QButtonGroup::idClicked, this, [this](int id) { switchList(static_cast<ListKind>(id)); });
    bar->addSpacing(20);
    auto* modeGroup = new QButtonGroup(this);
    const char16_t* modeNames[] = {u"参照", u"編集"};
    for (int i = 0; i < 2; ++i) {
        modes_[i] = new QRadioButton(QString::fromUtf16(modeNames[i]), this);
        modes_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        modeGroup->addButton(modes_[i], i);
        bar->addWidget(modes_[i]);
    }
    // The clicked button is already checked when this runs. If the mode change is refused, the
    // button that matches edit_ is checked again.
    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int id) {
        if (!setEditMode(id == 1)) {
            setting_ = true;
            modes_[edit_ ? 1 : 0]->setChecked(true);
            setting_ = false;
        }
    });
    bar->addStretch();
    top->addLayout(bar);

    const char16_t* heads[] = {u"仕上区分", u"階ｺｰﾄﾞ（１）", u"階ｺｰﾄﾞ（２）", u"部屋ＮＯ", u"部屋名称", u"個所", u"元の部屋 階",
                               u"元の部屋 ＮＯ", u"ＳＥＱ", u"LOGIN"};
    for (int c = 1; c <= cLogin; ++c)
        grid_.setText(c, 0, QString::fromUtf16(heads[c - 1]));
    // Two lines of heading: 階ｺｰﾄﾞ over （１）, 元の部屋 over 階.
    grid_.setRowHeight(0, 2 * platform::kDefaultRowHeight);
    // Columns 11 to 17 carry data the user does not see, such as the room key and the class code.
    // They have no heading but must travel with the row in every row operation.
    for (int c = cLock; c <= cSort; ++c)
        grid_.setColHidden(c, true);
    // Everything starts locked, as reference mode needs; setEditMode opens the entry columns.
    grid_.setLocked(platform::CellRange::all(), true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&grid_);
    view_->setImeEnabled(cRoomName, true);
    // Only changes by the user pass the setting_ test. A new class must be carried over at once to
    // the hidden class code, which sorting and the room number check read.
    connect(view_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (setting_)
            return;
        changed_ = true;
        if (col == cClass)
            syncClassCodes(row, row);
    });
    // In 編集 a mouse press lets a block be dragged (no editor opens by
    // itself); a release on a single cell lets the editor follow the cursor again.
    connect(view_, &platform::GridView::cellMousePressed, this, [this](int, int, Qt::MouseButton) {
        if (edit_)
            grid_.setEditModePermanent(false);
    });
    connect(view_, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton) {
        if (edit_ && grid_.selection().isSingleCell())
            grid_.setEditModePermanent(true);
    });
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int) {
        if (!edit_)
            jump();
    });
    // The edit keys and the pop-up menu run the list's commands.
    view_->setClipboardKeysEnabled(false);
    // Floor codes take digits, blanks, B and P ("b" and "p" typed become
    // capitals); room numbers and counts digits and blanks. A paste with
    // anything else is refused as typing it is.
    const auto floorKey = [](int c) { return (c >= '0' && c <= '9') || c == ' ' || c == 'B' || c == 'P' || c == 9 ? 0 : 1; };
    // Like floorKey, it returns 0 for a character that is let through and 1 for one that is
    // refused. Code 9 is the tab.
    const auto numberKey = [](int c) { return (c >= '0' && c <= '9') || c == ' ' || c == 9 ? 0 : 1; };
    for (int c : {cFloor1, cFloor2, cBaseFloor})
        view_->setKeyFilter(c, floorKey);
    for (int c : {cRoomNo, cCount, cBaseNo})
        view_->setKeyFilter(c, numberKey);
    // The floor filter knows only the capitals. 'a' - 'A' is 32, so a typed 'b' (98) becomes 'B'
    // (66).
    connect(view_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        const int col = grid_.activeCol();
        if ((col == cFloor1 || col == cFloor2 || col == cBaseFloor) && (e->code == 'b' || e->code == 'p'))
            e->code -= 'a' - 'A';
    });
    // Each branch that handles a key sets it to 0 before running its command, to mark it as used
    // up. F1 is tested in both modes, Enter and Delete in edit mode only.
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        // F1 on the room name opens the room-name picker.
        if (e->key == Qt::Key_F1 && e->modifiers == Qt::NoModifier && grid_.activeCol() == cRoomName) {
            e->key = 0;
            editCommand(0);
            return;
        }
        if (edit_ && (e->key == Qt::Key_Return || e->key == Qt::Key_Enter)) {
            // Enter walks the entry cells of columns 1 to 8 to the right and
            // on to the next row (Shift+Enter back); past the last row it stays.
            const bool back = e->modifiers & Qt::ShiftModifier;
            e->key = 0;
            if (view_->isEditing())
                view_->stopEdit();
            int col = grid_.activeCol(), row = grid_.activeRow();
            // Steps one cell at a time until an open one is found or the rows run out. From column
            // 8, Enter gives column 9, which wraps to column 1 of the next row. Where the floor
            // columns 2, 3 and 7 are locked or hidden, Enter goes from 1 to 4 and from 6 to 8.
            do {
                col += back ? -1 : 1;
                if (col > cBaseNo) {
                    col = cClass;
                    ++row;
                } else if (col < cClass) {
                    col = cBaseNo;
                    --row;
                }
            } while (row >= 1 && row <= grid_.maxRows() && (grid_.isColHidden(col) || grid_.isLocked(col, row)));
            // When the walk has left the grid at the top or the bottom, no move is made and the
            // cursor stays where it was.
            if (row >= 1 && row <= grid_.maxRows())
                view_->moveActiveCell(col, row);
            return;
        }
        if (edit_ && e->key == Qt::Key_Delete && grid_.activeCol() == cClass) {
            // Delete on the class runs ｸﾘｱ: the class goes with its code.
            e->key = 0;
            if (view_->isEditing())
                view_->stopEdit();
            editCommand(8);
            return;
        }
        if (!(e->modifiers & Qt::ControlModifier))
            return;
        const std::pair<int, int> keys[] = {{Qt::Key_A, 0}, {Qt::Key_R, 2}, {Qt::Key_X, 3}, {Qt::Key_C, 4}, {Qt::Key_V, 5},
                                            {Qt::Key_H, 6}, {Qt::Key_I, 7}, {Qt::Key_K, 8}, {Qt::Key_D, 9}};
        for (const auto& [key, index] : keys)
            if (e->key == key) {
                e->key = 0;
                editCommand(index);
                return;
            }
    });
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    const std::pair<int, const char16_t*> items[] = {
        {0, u"ﾏｽﾀ参照(&A)..."}, {2, u"行追加(&R)"},         {3, u"切り取り(&X)"}, {4, u"ｺﾋﾟｰ(&C)"}, {5, u"貼り付け(&V)"},
        {6, u"行挿入（空白）(&H)"}, {7, u"行挿入（ｺﾋﾟｰ）(&I)"}, {8, u"ｸﾘｱ(&K)"},     {9, u"行削除(&D)"}};
    for (const auto& [index, text] : items) {
        // The index is captured as a copy under its own name because a structured binding cannot
        // be captured directly before C++20.
        QAction* a = popup_->addAction(QString::fromUtf16(text), this, [this, index = index] { editCommand(index); });
        a->setObjectName(QStringLiteral("mnu_pop_Edit_Child_%1").arg(index));
    }
    popup_->addSeparator();
    popup_->addAction(QStringLiteral("細目ｺﾋﾟｰ(&E)..."), this, [this] { copyDetailCodes(); })->setObjectName(QStringLiteral("mnu_pop_SaiCopy"));
    connect(view_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        // Reference mode acts on rooms, edit mode on cells.
        for (QAction* a : popup_->actions()) {
            const QString n = a->objectName();
            if (!n.startsWith(u"mnu_pop_Edit_Child_"))
                continue;
            // The command index is the part of the object name after the last underscore:
            // mnu_pop_Edit_Child_7 gives 7. The separator and the detail copy lack the prefix and
            // are left as they are.
            const int index = n.section(u'_', -1).toInt();
            a->setVisible(edit_ || (index != 0 && index != 5 && index != 8));
            a->setEnabled(commandEnabled(index));
        }
        popup_->popup(at);
    });
    top->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    // Holds the row command buttons in one widget, so that setEditMode can hide and show them
    // together.
    roomButtons_ = new QWidget(this);
    roomButtons_->setObjectName(QStringLiteral("PicS2"));
    auto* rb = new QHBoxLayout(roomButtons_);
    rb->setContentsMargins(0, 0, 0, 0);
    // The button is created with the dialog as parent, but adding it to the layout hands it to the
    // widget that owns the layout. This is why the panel's buttons disappear with roomButtons_.
    const auto add = [this](QBoxLayout* l, const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        l->addWidget(b);
        return b;
    };
    // The panel's buttons run the edit commands of their indexes.
    const std::pair<int, const char16_t*> panel[] = {{2, u"行追加"},       {3, u"切り取り"},      {4, u"ｺﾋﾟｰ"},
                                                     {6, u"行挿入(空白)"}, {7, u"行挿入(ｺﾋﾟｰ)"}, {9, u"行削除"}};
    // The pointer from constData is good only until the end of the call statement. That is enough,
    // since add turns the name into a QString of its own.
    for (const auto& [index, text] : panel)
        add(rb, QStringLiteral("CmEdit_%1").arg(index).toLatin1().constData(), QString::fromUtf16(text),
            [this, index = index] { editCommand(index); });
    buttons->addWidget(roomButtons_);
    buttons->addStretch();
    add(buttons, "cmdDataUpd", QStringLiteral("最新の情報に更新"), [this] { reload(); });
    jump_ = add(buttons, "ComJump", QStringLiteral("移動"), [this] { jump(); });
    cancel_ = add(buttons, "c1n_end", QStringLiteral("ｷｬﾝｾﾙ"), [this] { closeByButton(QDialog::Rejected); });
    top->addLayout(buttons);

    // The menus: 編集 with the commands of the pop-up, the room sort and the
    // detail copy; 移動 and ｷｬﾝｾﾙ as the buttons. The grid's keyDown runs
    // the Ctrl keys (the shortcuts are shown, not bound).
    auto* menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("MenuBar"));
    editMenu_ = menus->addMenu(QStringLiteral("編集(&E)"));
    editMenu_->setObjectName(QStringLiteral("mnu_Edit"));
    // Index 1 is a separator, marked by the null text. It is numbered like a command, so it gets
    // an object name and can be hidden in reference mode.
    const std::tuple<int, const char16_t*, Qt::Key> menuItems[] = {
        {0, u"ﾏｽﾀ参照(&A)...", Qt::Key_A}, {1, nullptr, Qt::Key_unknown},     {2, u"行追加(&R)", Qt::Key_R},
        {3, u"切り取り(&X)", Qt::Key_X},     {4, u"ｺﾋﾟｰ(&C)", Qt::Key_C},             {5, u"貼り付け(&V)", Qt::Key_V},
        {6, u"行挿入（空白）(&H)", Qt::Key_H}, {7, u"行挿入（ｺﾋﾟｰ）(&I)", Qt::Key_I}, {8, u"ｸﾘｱ(&K)", Qt::Key_K},
        {9, u"行削除(&D)", Qt::Key_D}};
    for (const auto& [index, text, key] : menuItems) {
        QAction* a = text ? editMenu_->addAction(QString::fromUtf16(text), this, [this, index = index] { editCommand(index); })
                          : editMenu_->addSeparator();
        a->setObjectName(QStringLiteral("mnu_Edit_Child_%1").arg(index));
        if (text) {
            a->setShortcut(QKeySequence(Qt::CTRL | key));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
    }
    editMenu_->addSeparator();
    sort_ = editMenu_->addAction(QStringLiteral("部屋並び替え(&B)"), this, [this] { sortRooms(); });
    sort_->setObjectName(QStringLiteral("mnu_Edit_RoomSort"));
    sort_->setEnabled(false);
    editMenu_->addSeparator();
    editMenu_->addAction(QStringLiteral("細目ｺﾋﾟｰ(&E)..."), this, [this] { copyDetailCodes(); })->setObjectName(QStringLiteral("mnu_SaiCopy"));
    // Visibility and enabling depend on the mode, the selection and the active column, so they are
    // worked out each time the menu opens.
    connect(editMenu_, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : editMenu_->actions()) {
            const QString n = a->objectName();
            if (!n.startsWith(u"mnu_Edit_Child_"))
                continue;
            const int index = n.section(u'_', -1).toInt();
            a->setVisible(edit_ || (index != 0 && index != 1 && index != 5 && index != 8));
            a->setEnabled(index == 1 || commandEnabled(index));
        }
    });
    jumpItem_ = menus->addAction(QStringLiteral("移動(&C)"), this, [this] { jump(); });
    jumpItem_->setObjectName(QStringLiteral("mnu_Close"));
    cancelItem_ = menus->addAction(QStringLiteral("ｷｬﾝｾﾙ(&B)"), this, [this] {
        if (cancel_->isEnabled())
            closeByButton(QDialog::Rejected);
    });
    cancelItem_->setObjectName(QStringLiteral("mnu_Cancel"));
    top->setMenuBar(menus);
    resize(760, 480);
}

// Sets the choices of the class and floor columns. reload calls it first, so the class names are
// there when the rooms are turned into text, and a change of list brings the choices of the new
// kind.
void Data_S6::setLists()
{
    // The finish classes offered for the list's kind (none while its
    // finish-class summing is off) and, in the interior list, the floors or
    // building types of the project.
    classes_.clear();
    QString floors;
    try {
        app::NameSources names(project_);
        app::Set_SiageKbnCombo(names, classes_, static_cast<int>(kind_));
        if (kind_ == ListKind::Interior)
            floors = app::Get_FloorTypeList(names, project_.options().kaibetuSiji, 12);
    } catch (const platform::Error&) {
        // Without its table a list stays empty.
    }
    // The list begins with a blank choice of 12 spaces, and tabs separate the items. Picking the
    // blank removes a class: its first three characters hold no number, so syncClassCodes empties
    // the cell and the code.
    QString items = QString(12, u' ');
    for (auto it = classes_.cbegin(); it != classes_.cend(); ++it)
        items += u'\t' + classText(it.key().trimmed().toInt());
    grid_.setCellType(platform::CellRange::column(cClass), platform::CellType::comboBox(items, true));
    if (kind_ != ListKind::Interior)
        return;
    auto floor = platform::CellType::comboBox(floors, true, 2);
    floor.caseConversion = platform::CaseConversion::Upper;
    for (int c : {int(cFloor1), int(cFloor2), int(cBaseFloor)})
        grid_.setCellType(platform::CellRange::column(c), floor);
}

// Code 5 becomes two spaces, the 5, a space and the class name. The fixed width matters because
// other methods read the code back from the first three characters, so codes must fit in three
// digits. Code 0 and a code not in classes_ give an empty text.
QString Data_S6::classText(int code) const
{
    const QString key = QString::number(code).rightJustified(3);
    return code != 0 && classes_.contains(key) ? key + u' ' + classes_.value(key) : QString();
}

// Replaces the grid's contents with the stored rooms, so typed cells not yet written are lost;
// callers in edit mode save first. It leaves setting_ false at the end, so code that needs the
// flag must set it again afterwards.
void Data_S6::reload()
{
    setting_ = true;
    setLists();
    // Clearing comes before the read, so a failed read leaves an empty list under the error
    // message rather than rooms of the former list.
    grid_.clearBlock(platform::CellRange(1, 1, cSort, grid_.maxRows()));
    try {
        const std::vector<Room> rooms = ListRooms(project_.connection(), kind_);
        // Leaves 100 blank rows below the rooms for new entries: 40 rooms give 140 rows.
        grid_.setMaxRows(static_cast<int>(rooms.size()) + 100);
        int row = 0;
        for (const Room& r : rooms) {
            ++row;
            // A stored class the list does not offer stays shown by its code.
            const QString cls = classText(r.classCode);
            // The values stand in the order of the column enum, up to the class code; the sort
            // column stays empty. A class 7 that is not offered is shown as plain 7, which
            // writeList reads back as 7. It is lost only when syncClassCodes runs on that row.
            const QString cells[] = {!cls.isEmpty() ? cls : r.classCode ? QString::number(r.classCode) : QString(), r.floor1, r.floor2, r.roomNo, r.roomName,
                                     r.count, r.baseFloor, r.baseRoomNo,
                                     r.seqNo.isNull() || r.seqNo.isEmpty() ? QString() : r.seqNo.toText(), r.login, QString(),
                                     QString::number(r.key2), QString::number(r.key1), QString::number(r.key2), r.roomNameCode,
                                     QString::number(r.classCode)};
            for (int c = 1; c <= cClassCode; ++c)
                grid_.setText(c, row, cells[c - 1]);
        }
    } catch (const platform::Error& e) {
        errorBox(e);
    }
    setting_ = false;
}

// In edit mode the old list is checked and saved before kind_ changes, because writeList saves
// under the current kind. The lock is kept across the switch, and editing goes on in the new list.
void Data_S6::switchList(ListKind kind)
{
    if (setting_)
        return;
    if (edit_) {
        if (const int row = missingRoomNo(); row > 0) {
            grid_.setActiveCell(cRoomNo, row);
            platform::msgBox(QStringLiteral("部屋NOが入力されていません。"), mb::Critical);
            setting_ = true;
            lists_[static_cast<int>(kind_)]->setChecked(true);
            setting_ = false;
            return;
        }
        // writeList has already shown the error. The old list stays on screen with its typed
        // cells, and its radio button is checked again.
        if (!writeList()) {
            setting_ = true;
            lists_[static_cast<int>(kind_)]->setChecked(true);
            setting_ = false;
            return;
        }
    }
    kind_ = kind;
    setting_ = true;
    lists_[static_cast<int>(kind_)]->setChecked(true);
    setting_ = false;
    const bool interior = kind_ == ListKind::Interior;
    // Floor columns belong to the interior list only, so they are shown or hidden at each switch.
    for (int c : {cFloor1, cFloor2, cBaseFloor})
        grid_.setColHidden(c, !interior);
    // The cursor leaves a column this list hides: its cell editor would
    // otherwise take the first keys typed into the cell clicked next.
    if (grid_.isColHidden(grid_.activeCol()))
        grid_.setActiveCell(cRoomNo, std::max(1, grid_.activeRow()));
    reload();
}

// Returns the first row that holds something in columns 1 to 8 but has no room number, or 0 if
// there is none; rows are counted from 1, so 0 is free for this. A row with only a room name is
// reported, a wholly blank row is not. The saves on leaving edit mode, switching and closing run
// this check first.
int Data_S6::missingRoomNo() const
{
    for (int row = 1; row <= grid_.lastDataRow(); ++row) {
        bool room = grid_.text(cClassCode, row).trimmed().toInt() != 0 || !grid_.text(cClass, row).trimmed().isEmpty();
        for (int c = cFloor1; c <= cBaseNo; ++c)
            room = room || !grid_.text(c, row).trimmed().isEmpty();
        if (room && grid_.text(cRoomNo, row).trimmed().isEmpty())
            return row;
    }
    return 0;
}

// Reads the rows from top to bottom, so the rooms are handed to SaveList in the order shown. It
// returns false after a failed save, and callers must then stay where they are.
bool Data_S6::writeList()
{
    std::vector<Room> rows;
    for (int row = 1; row <= grid_.lastDataRow(); ++row) {
        Room r;
        r.key1 = grid_.text(cKey1, row).trimmed().toLongLong();
        bool ok = false;
        // The code of the class shown (its first three characters).
        r.classCode = grid_.text(cClass, row).left(3).trimmed().toInt(&ok);
        if (!ok)
            r.classCode = 0;
        r.floor1 = grid_.text(cFloor1, row).trimmed();
        r.floor2 = grid_.text(cFloor2, row).trimmed();
        r.roomNo = grid_.text(cRoomNo, row).trimmed();
        // The room name is taken as typed, with its spaces, while the other texts are trimmed.
        r.roomName = grid_.text(cRoomName, row);
        r.count = grid_.text(cCount, row).trimmed();
        r.baseFloor = grid_.text(cBaseFloor, row).trimmed();
        r.baseRoomNo = grid_.text(cBaseNo, row).trimmed();
        r.roomNameCode = grid_.text(cRoomCode, row).trimmed();
        // Drops blank rows that never were a room. A row with a key is passed on even when its
        // cells have been emptied.
        if (r.key1 == 0 && !r.hasData(kind_))
            continue;
        rows.push_back(r);
    }
    try {
        SaveList(project_.connection(), kind_, rows);
    } catch (const platform::Error& e) {
        // The grid keeps what was typed.
        errorBox(e);
        return false;
    }
    // Reading back gives newly entered rooms their keys in the hidden column, which the room
    // commands need.
    reload();
    return true;
}

// Entering takes the lock first and leaving releases it last, after the save. A false return means
// that the mode has not changed; a call for the mode already active returns true and does nothing.
bool Data_S6::setEditMode(bool edit)
{
    if (setting_ || edit == edit_)
        return true;
    app::AppState& s = project_.state();
    if (edit) {
        bool listBusy = false;
        try {
            if (!locks::TakeListLock(s, project_.database(), &listBusy)) {
                platform::msgBox(listBusy ? listHolder(s.haitaUser) : screenHolder(s.haitaUser), mb::Exclamation, kConfirm);
                return false;
            }
        } catch (const platform::Error& e) {
            errorBox(e);
            return false;
        }
        edit_ = true;
        // The rooms are read again once the lock is held, so editing starts from what is stored
        // now and not from an older display.
        reload();
        grid_.setLocked(platform::CellRange::all(), false);
        // Must follow the general unlocking. The sequence number and login columns are for display
        // and stay closed to typing.
        grid_.setLocked(platform::CellRange::columns(cSeq, cLogin), true);
        if (kind_ != ListKind::Interior)
            for (int c : {cFloor1, cFloor2, cBaseFloor})
                grid_.setLocked(platform::CellRange::column(c), true);
        roomButtons_->hide();
        sort_->setEnabled(true);
        jump_->setEnabled(false);
        jumpItem_->setEnabled(false);
        // No member keeps this button, so it is found by its object name, which must match the one
        // given in build. It is hidden while editing because a reload would throw away what was
        // typed.
        findChild<QPushButton*>(QStringLiteral("cmdDataUpd"))->hide();
        grid_.setActiveCell(cClass, grid_.activeRow());
        grid_.setEditModePermanent(true);
        view_->setFocus();
        return true;
    }
    if (const int row = missingRoomNo(); row > 0) {
        grid_.setActiveCell(cRoomNo, row);
        platform::msgBox(QStringLiteral("部屋NOが入力されていません。"), mb::Critical);
        return false;
    }
    // If the save fails, edit mode and its lock stay on, so the user can correct the cells and try
    // again.
    if (!writeList())
        return false;
    try {
        // The rooms are already saved, so an error here does not keep the mode on. A lock row left
        // behind is released the next time this list opens.
        locks::ReleaseLock(s, project_.database(), locks::kListLock);
    } catch (const platform::Error&) {
    }
    edit_ = false;
    grid_.setEditModePermanent(false);
    grid_.setLocked(platform::CellRange::all(), true);
    roomButtons_->show();
    sort_->setEnabled(false);
    jump_->setEnabled(true);
    jumpItem_->setEnabled(true);
    findChild<QPushButton*>(QStringLiteral("cmdDataUpd"))->show();
    return true;
}

// Reorders the rows in the grid only; the new order reaches the database with the next writeList.
// It returns false outside edit mode, when the user declines, or when the floor order cannot be
// read.
bool Data_S6::sortRooms()
{
    if (!edit_)
        return false;
    if (platform::msgBox(QStringLiteral("部屋の表示順を【仕上区分・階・部屋NO順】に並び替えします。よろしいですか？"),
                         mb::OKCancel | mb::Question | mb::DefaultButton2) != mb::OK)
        return false;
    QStringList floors;
    try {
        const QString division = project_.options().kaibetuSiji;
        floors = FloorOrder(project_.connection(), division == u"2", division == u"1");
    } catch (const platform::Error& e) {
        errorBox(e);
        return false;
    }
    const int last = grid_.lastDataRow();
    std::vector<std::pair<QString, std::vector<QString>>> rows;
    for (int row = 1; row <= last; ++row) {
        std::vector<QString> cells;
        // All columns are copied, the hidden ones too. If a key stayed behind, a room's data would
        // be saved under another room.
        for (int c = 1; c <= cSort; ++c)
            cells.push_back(grid_.text(c, row));
        bool ok = false;
        // The hidden code is used and not the shown text; a missing code sorts as class 0.
        int cls = grid_.text(cClassCode, row).trimmed().toInt(&ok);
        if (!ok)
            cls = 0;
        rows.emplace_back(SortKey(cls, grid_.text(cFloor1, row), grid_.text(cRoomNo, row), floors), std::move(cells));
    }
    // The stable sort leaves rooms with equal keys in the order they had.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Keeps cellChanged quiet while the rows are rewritten. Otherwise each class written would run
    // syncClassCodes on a row that is only half replaced.
    setting_ = true;
    for (int row = 1; row <= last; ++row)
        for (int c = 1; c <= cSort; ++c)
            grid_.setText(c, row, rows[static_cast<size_t>(row - 1)].second[static_cast<size_t>(c - 1)]);
    setting_ = false;
    changed_ = true;
    return true;
}

// Chooses the room of the active row and closes the dialog. The list lock is tested first, then
// the room is taken, and only after that are the results set, so a refusal leaves the list open
// and unchanged.
void Data_S6::jump()
{
    if (edit_)
        return;
    app::AppState& s = project_.state();
    try {
        if (!locks::chk_E1E9Lock(s, project_.database(), locks::kListLock)) {
            platform::msgBox(listHolder(s.haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        const long long key = grid_.text(cKey1, grid_.activeRow()).trimmed().toLongLong();
        // A blank row gives key 0. No room is taken then, and the dialog still closes as accepted,
        // with chosen_ at 0.
        if (key != 0) {
            const RoomTake t = TakeRoom(s, project_.connection(), key);
            if (t == RoomTake::Missing) {
                platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
                // The room has gone since the list was read, so the display is brought up to date.
                reload();
                return;
            }
            if (t == RoomTake::Busy) {
                platform::msgBox(screenHolder(s.haitaUser), mb::Exclamation, kConfirm);
                return;
            }
        }
        chosen_ = key;
        // Must be set before the close: canClose lets only a move through once the cancel button
        // is disabled.
        moved_ = true;
    } catch (const platform::Error& e) {
        errorBox(e);
        return;
    }
    closeByButton(QDialog::Accepted);
}

// Gives the keys of the selected rows from top to bottom, or of the active row when no rows are
// selected. Rows without a key are passed over: a selection of rows 3 to 5 with row 4 blank gives
// two keys. The result can be empty, so callers test for that.
std::vector<long long> Data_S6::selectedKeys() const
{
    std::set<int> rows;
    const auto sel = grid_.selection();
    if (sel.row1 > 0 && sel.row2 >= sel.row1)
        for (int r = sel.row1; r <= sel.row2; ++r)
            rows.insert(r);
    if (rows.empty())
        rows.insert(grid_.activeRow());
    std::vector<long long> keys;
    for (int r : rows)
        if (const long long k = grid_.text(cKey1, r).trimmed().toLongLong(); k != 0)
            keys.push_back(k);
    return keys;
}

// Runs f with the list lock held and reloads the grid afterwards. It returns false if the lock is
// refused or f throws a platform error, which is shown here, so f can throw to stop halfway. Typed
// cells are lost in the reload; editCommand therefore writes the list before it calls a room
// command in edit mode.
template <class F>
bool Data_S6::underListLock(F f, bool always)
{
    app::AppState& s = project_.state();
    // In 編集 the list's lock is held already, for as long as the mode lasts
    // (a command that must not run beside the list edit takes it always,
    // and is refused there).
    const bool take = always || !edit_;
    bool listBusy = false;
    try {
        if (take && !locks::TakeListLock(s, project_.database(), &listBusy)) {
            platform::msgBox(listBusy ? listHolder(s.haitaUser) : screenHolder(s.haitaUser), mb::Exclamation, kConfirm);
            return false;
        }
    } catch (const platform::Error& e) {
        errorBox(e);
        return false;
    }
    bool ok = true;
    try {
        f();
    } catch (const platform::Error& e) {
        errorBox(e);
        ok = false;
    }
    // Runs after a failed f as well, so the lock does not outlive the command. It has its own try
    // so that a failed release still lets the reload follow.
    try {
        if (take)
            locks::ReleaseLock(s, project_.database(), locks::kListLock);
    } catch (const platform::Error&) {
    }
    // Also needed after an error, since f may have changed some rooms before it threw.
    reload();
    return ok;
}

// Works without the list lock, because it only reads rooms and writes the buffer file. The file
// replaces the previous copy, and the folder is created first in case it is not there.
void Data_S6::copyRooms()
{
    const auto keys = selectedKeys();
    if (keys.empty())
        return;
    try {
        QDir().mkpath(QFileInfo(bufferPath()).absolutePath());
        if (!WriteCopy(CopyRooms(project_.connection(), keys), bufferPath()))
            platform::msgBox(QStringLiteral("コピーした部屋を保存できません。"), mb::Critical);
    } catch (const platform::Error& e) {
        errorBox(e);
    }
}

// A copy followed by a removal, without asking the user. Rooms in use are refused before the lock
// is taken.
void Data_S6::cutRooms()
{
    const auto keys = selectedKeys();
    if (keys.empty() || !roomsFree(keys))
        return;
    underListLock([&] {
        // The buffer is on disk before the rooms go.
        QDir().mkpath(QFileInfo(bufferPath()).absolutePath());
        // The throw skips removeRooms and is shown by underListLock, so a failed copy costs no
        // room.
        if (!WriteCopy(CopyRooms(project_.connection(), keys), bufferPath()))
            throw platform::Error(platform::err::CannotOpen, QStringLiteral("切り取った部屋を保存できません。部屋は削除していません。"));
        removeRooms(keys);
    });
}

// All or nothing: the first room in use stops the whole command with a message, so none of the
// selected rooms is touched. A database error also counts as not free.
bool Data_S6::roomsFree(const std::vector<long long>& keys)
{
    app::AppState& s = project_.state();
    try {
        for (long long k : keys)
            if (!mdlChgSQL::chkLockE1(s, project_.connection(), k)) {
                platform::msgBox(screenHolder(s.haitaUser), mb::Exclamation, kConfirm);
                return false;
            }
    } catch (const platform::Error& e) {
        errorBox(e);
        return false;
    }
    return true;
}

// Both callers run it inside underListLock, which catches its errors and reloads the grid. If the
// deletion throws, the lines below are skipped and the cancel button stays usable.
void Data_S6::removeRooms(const std::vector<long long>& keys)
{
    DeleteRooms(project_.connection(), keys);
    changed_ = true;
    // The room the take-off screen shows is gone: the list is left by
    // opening a room only.
    if (current_ != 0 && std::find(keys.begin(), keys.end(), current_) != keys.end()) {
        current_ = 0;
        cancel_->setEnabled(false);
        cancelItem_->setEnabled(false);
    }
}

void Data_S6::pasteRooms()
{
    const auto copy = ReadCopy(bufferPath());
    if (!copy || copy->empty()) {
        platform::msgBox(QStringLiteral("貼り付ける部屋がありません。"), mb::Exclamation, kConfirm);
        return;
    }
    // Before the active row's room (after the last room on an empty row).
    int before = 1;
    // Counts the rooms above the active row; rows without a key do not count. With rooms in rows 1
    // and 2, row 3 blank and the cursor in row 4, before is 3. On row 1 it is 1.
    for (int row = 1; row < grid_.activeRow(); ++row)
        if (!grid_.text(cKey1, row).trimmed().isEmpty())
            ++before;
    underListLock([&] {
        // The rooms go into the list now shown, whatever list they were copied from.
        PasteRooms(project_.connection(), kind_, *copy, before);
        changed_ = true;
    });
}

// Answers for three situations. Reference mode allows the row and room commands. Edit mode with
// whole rows selected adds clear, which then deletes rooms. Edit mode on cells allows adding rows
// and the cell commands, and the picker only on the room name. It serves the menus; the keys call
// editCommand directly.
bool Data_S6::commandEnabled(int index) const
{
    if (!edit_)
        return index != 0 && index != 5 && index != 8;
    if (Module2::wholeRowsSelected(grid_))
        return index != 0 && index != 5;
    switch (index) {
    case 0: return grid_.activeCol() == cRoomName && pickers_;
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: return true;
    default: return false;
    }
}

// Brings the shown class and the hidden code into line for a range of rows. A typed 5 becomes the
// full text of class 5 and the code column gets 5; a number not offered empties both. The lower
// limit of 1 keeps it out of the heading row.
void Data_S6::syncClassCodes(int fromRow, int toRow)
{
    const bool was = setting_;
    setting_ = true;
    for (int row = std::max(1, fromRow); row <= toRow; ++row) {
        // The cell's first three characters are the code (a picked item
        // begins with it); a class the list does not offer empties the cell.
        const QString t = grid_.text(cClass, row);
        bool ok = false;
        const int code = t.left(3).trimmed().toInt(&ok);
        const QString shown = ok ? classText(code) : QString();
        if (shown != t)
            grid_.setText(cClass, row, shown);
        grid_.setText(cClassCode, row, shown.isEmpty() ? QString() : QString::number(code));
    }
    // The former value is put back and not simply false, so a caller that had set the flag keeps
    // it.
    setting_ = was;
}

// The order of the tests decides what a command means. Adding and inserting blank rows work in
// both modes, then whole rows in edit mode go to the room commands, then reference mode does. What
// is left acts on the cells or on the text in the open editor.
void Data_S6::editCommand(int index)
{
    if (index == 2) {
        // 行追加: 50 more rows.
        grid_.setMaxRows(grid_.maxRows() + 50);
        return;
    }
    if (index == 6) {
        // 行挿入（空白）: as many blank rows as are selected, above them.
        const bool was = setting_;
        setting_ = true;
        Module2::Spd_InsertSpc(grid_, Module2::RowOpMode::Plain, nullptr);
        setting_ = was;
        // Blank rows inserted in reference mode are never saved, so they count as a change only in
        // edit mode.
        changed_ = changed_ || edit_;
        return;
    }
    if (edit_ && Module2::wholeRowsSelected(grid_) && index >= 3 && index != 6) {
        // Whole rows in 編集 are rooms: the list is written first, then the
        // room command runs on the same rows.
        const platform::CellRange sel = grid_.selection();
        const int active = grid_.activeRow();
        // Rows just typed have no key until they are saved, and the room commands find rooms by
        // key. If the save fails, the command is dropped.
        if (!writeList())
            return;
        // The save has reloaded the grid, so cursor and selection are put back: selectedKeys reads
        // the selection and pasteRooms the active row.
        grid_.setActiveCell(1, active);
        grid_.setSelection(sel);
        switch (index) {
        case 3: cutRooms(); return;
        case 4: copyRooms(); return;
        case 5:
        case 7: pasteRooms(); return;
        case 8:
        case 9: deleteRooms(); return;
        default: return;
        }
    }
    if (!edit_) {
        switch (index) {
        case 3: cutRooms(); return;
        case 4: copyRooms(); return;
        case 7: pasteRooms(); return;
        case 9: deleteRooms(); return;
        default: return;
        }
    }
    switch (index) {
    case 0:
        if (pickers_ && grid_.activeCol() == cRoomName) {
            // The cell is noted before the picker opens, as the cursor may be elsewhere by the
            // time a name comes back.
            recorded_.control = QStringLiteral("SS");
            recorded_.col = cRoomName;
            recorded_.row = grid_.activeRow();
            pickers_->setCaller(this);
            pickers_->open(7, project_.state().sanshoKind == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
        }
        return;
    case 3:
        if (view_->isEditing())
            view_->editorCut();
        else
            view_->cutBlock();
        changed_ = true;
        // A cut block may include class cells, whose hidden codes have to be emptied with them.
        // Paste and clear end in the same way.
        syncSelectedClassCodes();
        return;
    case 4:
        // A span of -1 means that the last copy was text from an open editor, which paste then
        // puts into the editor as text.
        copySpan_ = {-1, -1};
        if (view_->isEditing()) {
            view_->editorCopy();
        } else {
            const platform::CellRange sel = grid_.selection();
            // Keeps the size less one: columns 2 to 4 and rows 1 to 3 give {2, 2}.
            if (sel.col1 > 0 && sel.row1 > 0)
                copySpan_ = {std::abs(sel.col2 - sel.col1), std::abs(sel.row2 - sel.row1)};
            view_->copyBlock();
        }
        return;
    case 5:
        if (view_->isEditing() && copySpan_.first >= 0) {
            // A block copied, the cursor in a cell: the block from that
            // cell, as wide as the copy but not past the source room number.
            const int col = grid_.activeCol(), row = grid_.activeRow();
            view_->stopEdit();
            // With a copy three columns wide the span is 2. Pasted at column 4, min(2, 4) + 1
            // keeps all three; at column 7, min(2, 1) + 1 keeps two, so nothing runs into the
            // sequence number. Right of column 8 the width is 0 or less and nothing is pasted.
            const int width = std::min(copySpan_.first, int(cBaseNo) - col) + 1;
            QStringList lines = QGuiApplication::clipboard()->text().remove(u'\r').split(u'\n');
            // Removes lines beyond the copied height and the empty ones at the end, such as the
            // one a closing line break leaves after the split.
            while (lines.size() > copySpan_.second + 1 || (!lines.isEmpty() && lines.back().isEmpty()))
                lines.removeLast();
            for (QString& l : lines)
                l = l.section(u'\t', 0, width - 1);
            if (width > 0 && !lines.isEmpty()) {
                const platform::CellRange written = grid_.pasteTsv(col, row, lines.join(u'\n'));
                // The pasted block becomes the selection, so the class sync below covers all its
                // rows and not just the active one.
                grid_.setSelection(written);
            }
        } else if (view_->isEditing()) {
            view_->editorPaste();
        } else {
            view_->pasteBlock();
        }
        changed_ = true;
        syncSelectedClassCodes();
        return;
    case 8:
        if (view_->isEditing())
            view_->editorDeleteSelection();
        else
            view_->clearBlock();
        changed_ = true;
        syncSelectedClassCodes();
        return;
    default: return;
    }
}

// When the selection reaches column 1, the codes of all its rows are synced. Otherwise only the
// active row is, which covers a change made in a single cell.
void Data_S6::syncSelectedClassCodes()
{
    const platform::CellRange sel = grid_.selection();
    if (sel.row1 > 0 && sel.row2 >= sel.row1 && sel.col1 <= cClass)
        syncClassCodes(sel.row1, sel.row2);
    else
        syncClassCodes(grid_.activeRow(), grid_.activeRow());
}

// Passing true makes it ask for the lock in edit mode too. changed_ is set once Display returns,
// whatever the user did there, and the grid is then reloaded.
void Data_S6::copyDetailCodes()
{
    underListLock(
        [&] {
            Data_B1Sai dialog(project_.connection(), this);
            dialog.Display(Data_B1Sai::Mode::Copy, 4);
            changed_ = true;
        },
        true);
}

// Rooms in use are refused before the question, so the user is not asked in vain. The list lock is
// taken only after the answer, so an open question does not hold up other users. Unlike a cut,
// nothing goes to the buffer.
void Data_S6::deleteRooms()
{
    const auto keys = selectedKeys();
    if (keys.empty())
        return;
    if (!roomsFree(keys))
        return;
    if (platform::msgBox(QStringLiteral("選択された部屋を削除します"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                         QStringLiteral("削除確認")) != mb::OK)
        return;
    underListLock([&] { removeRooms(keys); });
}

// Returns false to keep the dialog open. Closing in edit mode works like leaving that mode, with
// the room number check, the save and the release in the same order, so the cancel button saves
// the typed cells as well.
bool Data_S6::canClose(dialogs::CloseReason how)
{
    // Without ｷｬﾝｾﾙ (the shown room deleted) only 移動 closes the list.
    if (!cancel_->isEnabled() && !moved_ && how != dialogs::CloseReason::None)
        return false;
    if (!edit_)
        return true;
    if (const int row = missingRoomNo(); row > 0) {
        grid_.setActiveCell(cRoomNo, row);
        platform::msgBox(QStringLiteral("部屋NOが入力されていません。"), mb::Critical);
        return false;
    }
    if (!writeList())
        return false;
    try {
        locks::ReleaseLock(project_.state(), project_.database(), locks::kListLock);
    } catch (const platform::Error&) {
    }
    // Tells the destructor that the lock is already dealt with, so it does not release it a second
    // time.
    edit_ = false;
    return true;
}

} // namespace timber::ui
