/*
 * Shows the rooms of one category as grid rows, in 参照 for picking a room and in 編集 for typing.
 * Set_SSD1Data brings rows from the store into the grid, and Rec_D1Data takes them back through
 * rowsFromGrid. Cutting, pasting and deleting whole rooms happens in the store by room key, not in
 * the grid: in 編集 the typed rows are saved first, then the store is changed and the list loaded
 * again. A load wipes the row formatting, so layoutForMode has to follow it. Locks are taken on
 * opening and on entering 編集, and closeEvent hands the result to the take-off and enables the
 * shell again.
 */
#include "takeoff/ui/data_s4.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "app/name_sources.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "common/settings_files.h"
#include "common/ui/pickers.h"
#include "common/ui/window_helpers.h"
#include "common/ui/zoom.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"
#include "takeoff/roomlist/room_sort.h"
#include "takeoff/shape/dim_text.h"
#include "takeoff/ui/data_s4_header.h"

#include <QAction>
#include <QButtonGroup>
#include <algorithm>
#include <functional>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace takeoff::ui {

using namespace takeoff::roomlist;
using platform::CellRange;
namespace mb = platform::mb;

namespace {

// Blank rows kept below the last room so that new ones can be typed: 40 loaded rooms give a grid
// of 140 rows. Code that walks the rooms cuts this tail off with usedRows or skips rows without a
// key.
constexpr int kSpareRows = 100;
// Settings section of the shot copy switch. The constructor reads its FLG entry and closeEvent
// writes it, so both must use the same name.
const QString kShotSection = QStringLiteral("部屋一覧ｼｮｯﾄｺﾋﾟｰ");
const QString kConfirm = QStringLiteral("確認");

// Indexed by the grid's column number, which starts at 1; entry 0 is there only to keep the two in
// step. buildGrid writes the captions to row 0 and then gives that row no height.
const char16_t* const kHeaders[ColCount + 1] = {
    u"",       u"仕上区分", u"階ｺｰﾄﾞ（１）", u"階ｺｰﾄﾞ（２）", u"部屋ＮＯ", u"部屋名称", u"個所", u"元の部屋 階",
    u"元の部屋 ＮＯ", u"形状", u"Ｘ方向", u"Ｙ方向", u"Ｘ増減", u"Ｙ増減", u"天井", u"巾木", u"備考", u"編集者",
    u"ＳＥＱ", u"LOGIN", u"", u"", u"", u"", u"", u"", u"", u"", u"", u""};

// Blank or unreadable text gives 0, which the callers take as "no room" or "no shot": " 152 "
// gives 152, an empty spare row gives 0.
long long keyOfRowText(const QString& text)
{
    bool ok = false;
    const long long k = text.trimmed().toLongLong(&ok);
    return ok ? k : 0;
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

// The characters a column takes while typing: 0 takes the character,
// 1 drops it (the grid's key filter rule). Control characters pass.
int filterFloor(int c)
{
    // Only the capitals pass this filter; the keyPress handler in the constructor turns a typed b
    // or p into B or P.
    return (isDigit(c) || c == ' ' || c == 'B' || c == 'P' || (c >= 0 && c < 32)) ? 0 : 1;
}
int filterNumber(int c)
{
    // Takes a decimal point but no sign, so the columns using this filter, Ｘ増減 and Ｙ増減 among them,
    // accept no typed minus.
    return (isDigit(c) || c == ' ' || c == '.' || (c >= 0 && c < 32)) ? 0 : 1;
}
int filterCount(int c)
{
    // The number filter plus the minus sign, used for 個所 alone.
    return (filterNumber(c) == 0 || c == '-') ? 0 : 1;
}
int filterShapeType(int c)
{
    // Lets through the types of both shape lists, 1 to 3 and 4 to 7; the narrower choice for the
    // category is the drop-down that SS_KirikaeS4 sets.
    return ((c >= '1' && c <= '7') || c == ' ' || (c >= 0 && c < 32)) ? 0 : 1;
}
// The column after which Enter goes on to the next row, and where Shift+Enter lands when it steps
// back from the first column.
constexpr int kLastInputCol = cEditor;

} // namespace

// Builds the window in 参照, loads the list and blocks the shell behind it. The controls come first,
// then the grid and menus, then the lists and rows, because the later steps use the earlier ones.
// A failed load or lock is shown to the user and the window still opens.
Data_S4::Data_S4(app::OpenProject& project, RoomTaker* taker, QWidget* shell, pickers::PickerCalls* pickers,
                 QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), taker_(taker), shell_(shell), pickers_(pickers),
      store_(*project.project(), project.state().loginName), locks_(project)
{
    store_.setMarkCopiedTotals(project_.options().checks.zogenChk);
    setObjectName(QStringLiteral("Data_S4"));
    setWindowTitle(QStringLiteral("仕上部屋一覧"));
    // Qt deletes the window through a deferred delete once a close is accepted, so whoever opened
    // it must not hold a plain pointer to it beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    modes_ = new QButtonGroup(this);
    categories_ = new QButtonGroup(this);
    const char16_t* modeNames[] = {u"参照", u"編集"};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(QString::fromUtf16(modeNames[i]), this);
        b->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The button id is the mode itself, 0 for 参照 and 1 for 編集; the idClicked handler and
        // setEditMode rely on it.
        modes_->addButton(b, i);
        top->addWidget(b);
    }
    top->addSpacing(20);
    const char16_t* catNames[] = {u"内部", u"外部", u"雑"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf16(catNames[i]), this);
        b->setObjectName(QStringLiteral("Option2_%1").arg(i));
        // The id is the category number that goes into category_ and on to the store, so the order
        // of the captions above matters.
        categories_->addButton(b, i);
        top->addWidget(b);
    }
    top->addSpacing(20);
    shotCopy_ = new QCheckBox(QStringLiteral("ショット情報をコピーする"), this);
    shotCopy_->setObjectName(QStringLiteral("chk_ShotCodeFlg"));
    top->addWidget(shotCopy_);
    top->addStretch();
    root->addLayout(top);

    seekBar_ = new QWidget(this);
    auto* seek = new QHBoxLayout(seekBar_);
    seek->setContentsMargins(0, 0, 0, 0);
    auto* seekLabel = new QLabel(QStringLiteral("部屋名称検索"), seekBar_);
    seekLabel->setObjectName(QStringLiteral("Label2"));
    seekText_ = new QLineEdit(seekBar_);
    seekText_->setObjectName(QStringLiteral("imText1"));
    auto* seekButton = new QPushButton(QStringLiteral("次を検索"), seekBar_);
    seekButton->setObjectName(QStringLiteral("cmdSeek_0"));
    seekButton->setAutoDefault(false);
    seek->addWidget(seekLabel);
    seek->addWidget(seekText_, 1);
    seek->addWidget(seekButton);
    seek->addStretch(1);
    root->addWidget(seekBar_);
    connect(seekButton, &QPushButton::clicked, this, [this] { cmdSeek_Click(); });

    model_ = std::make_unique<platform::GridModel>(ColCount, kSpareRows);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(model_.get());
    // The band above the grid stands in for the grid's own column headers.
    header_ = new RoomListHeader(*view_, this);
    root->addWidget(header_);
    root->addWidget(view_, 1);

    // The whole-room command buttons, two rows of three, each running the
    // edit menu item of its index.
    commandButtons_ = new QWidget(this);
    commandButtons_->setObjectName(QStringLiteral("PicS2"));
    auto* cmds = new QGridLayout(commandButtons_);
    cmds->setContentsMargins(0, 0, 0, 0);
    const std::pair<int, const char16_t*> commands[] = {{3, u"切り取り"},       {4, u"ｺﾋﾟｰ"},     {7, u"行挿入（ｺﾋﾟｰ）"},
                                                       {6, u"行挿入（空白）"}, {9, u"行削除"}, {2, u"行追加"}};
    int place = 0;
    for (const auto& [index, caption] : commands) {
        auto* b = new QPushButton(QString::fromUtf16(caption), commandButtons_);
        b->setObjectName(QStringLiteral("CmEdit_%1").arg(index));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i = index] {
            if (editMode() && !Rec_D1Data())
                return;
            editCommand(i);
        });
        cmds->addWidget(b, place / 3, place % 3);
        ++place;
    }
    cmds->setColumnStretch(3, 1);
    root->addWidget(commandButtons_);

    auto* bottom = new QHBoxLayout;
    refresh_ = new QPushButton(QStringLiteral("最新の情報に更新"), this);
    refresh_->setObjectName(QStringLiteral("cmdDataUpd"));
    jump_ = new QPushButton(QStringLiteral("移動"), this);
    jump_->setObjectName(QStringLiteral("Com_Jump"));
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName(QStringLiteral("c1n_end"));
    bottom->addWidget(refresh_);
    bottom->addStretch();
    bottom->addWidget(jump_);
    bottom->addWidget(cancel_);
    root->addLayout(bottom);

    connect(refresh_, &QPushButton::clicked, this, &Data_S4::refresh);
    connect(jump_, &QPushButton::clicked, this, &Data_S4::takeRoom);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        F_Cancel = 1;
        close();
    });
    // The radio button has already moved when idClicked arrives. setEditMode and setCategory
    // therefore have to put it back themselves when the change is refused.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { setEditMode(id == 1); });
    connect(categories_, &QButtonGroup::idClicked, this, [this](int id) { setCategory(id); });
    connect(view_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        if (!editMode() && row > 0)
            takeRoom();
    });
    connect(view_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (editMode())
            changed_ = true;
        if (col == cClass)
            classChanged(row);
    });
    // A block pasted over column 1 brings class names: their codes follow.
    connect(view_, &platform::GridView::cellsChanged, this, [this](const CellRange& block) {
        if (editMode())
            changed_ = true;
        // A block counts when it covers whole rows or begins in the class column. One from column
        // 1 to 3 refreshes the codes of its rows, one starting at column 2 leaves them alone. The
        // row range is cut to the grid's own rows.
        if (block.allColumns() || block.col1 <= cClass)
            for (int r = std::max(1, block.row1); r <= std::min(block.row2, model_->maxRows()); ++r)
                if (r > 0)
                    classChanged(r);
    });
    // A choice in a drop-down is a change in any mode; a type picked into
    // the floor columns of a list summarised by type keeps its code only.
    connect(view_, &platform::GridView::comboCloseUp, this, [this](int col, int row, bool chosen) {
        if (!chosen)
            return;
        changed_ = true;
        // The chosen entry begins with its two-character code, and the floor columns hold no more
        // than that; the rest of the entry is dropped.
        if ((col == cFloor1 || col == cSrcFloor) && project_.options().kaibetuSiji == QLatin1String("2"))
            model_->setText(col, row, model_->text(col, row).left(2));
        if (col == cClass)
            classChanged(row);
        if (col == cType)
            Set_ss_HabakiType(row);
    });
    // Tidies the cell being left, in 編集 only. A dimension that cannot be read sets *cancel and
    // returns before anything is rewritten, so the typed text stays for correction.
    connect(view_, &platform::GridView::leaveCell, this, [this](int col, int row, int newCol, int, bool* cancel) {
        if (row > 0 && editMode()) {
            const QString t = model_->text(col, row).trimmed();
            // The skirting counts as a dimension for shape type 6 only; for the other types it
            // holds a code, which must not go through the number formatting below.
            const bool dim = (col >= cX && col <= cCeiling) || (col == cSkirting && model_->text(cType, row).trimmed() == QLatin1String("6"));
            if (dim && !t.isEmpty()) {
                if (!shape::validDimCell(t)) {
                    platform::msgBox(QStringLiteral("入力が不正です"), mb::OKOnly);
                    if (cancel)
                        *cancel = true;
                    return;
                }
                // Rewrites the entry as its value with two decimals, so a cell worth 3.5 reads
                // 3.50.
                model_->setText(col, row, QString::number(shape::dimTextValue(shape::cellToDimText(t)), 'f', 2));
            }
            if (col == cType)
                Set_ss_HabakiType(row);
            if (col == cRoomNo) {
                QString no = model_->text(col, row);
                // Leading zeros and blanks are turned into blanks and trimmed off: "0012" becomes
                // "12". A number of zeros only becomes empty, and checkAndSave then reports it as
                // missing. The duplicate check compares texts, so it depends on this one spelling.
                int i = 0;
                while (i < no.size() && (no[i] == QLatin1Char('0') || no[i] == QLatin1Char(' ')))
                    no[i++] = QLatin1Char(' ');
                model_->setText(col, row, no.trimmed());
            }
        }
        // The input method is switched on for the columns that take free text, the name, the note
        // and the editor, and off for the codes and numbers.
        view_->setImeEnabled(newCol, newCol == cName || newCol == cNote || newCol == cEditor);
    });
    connect(view_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F1 && model_->activeCol() == cName) {
            editCommand(0);
        } else if (e->key == Qt::Key_Delete && editMode() && model_->activeCol() == cClass) {
            editCommand(8);
        } else if ((e->key == Qt::Key_Return || e->key == Qt::Key_Enter) && editMode()) {
            // The key is cleared because enterMove makes the move itself, past locked and hidden
            // columns; Shift reverses the direction.
            e->key = 0;
            enterMove(!(e->modifiers & Qt::ShiftModifier));
        }
    });
    // In 編集 a block of cells is selected without the cell editor; back on
    // a single cell, typing edits the active cell at once again.
    connect(view_, &platform::GridView::blockSelectionStarted, this, [this](const CellRange&) {
        if (editMode())
            model_->setEditModePermanent(false);
    });
    connect(view_, &platform::GridView::blockSelected, this, [this](const CellRange& b) {
        if (editMode() && b.col1 >= 1 && b.row1 >= 1 && b.col1 == b.col2 && b.row1 == b.row2)
            model_->setEditModePermanent(true);
    });
    // Floor codes take B and P in capitals; the skirting height takes "."
    // only for shape type 6, whose skirting is a height rather than a code.
    connect(view_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        const int col = model_->activeCol();
        // The distance between the letter cases is 32, so b (98) becomes B (66).
        if ((col == cFloor1 || col == cFloor2 || col == cSrcFloor) && (e->code == 'b' || e->code == 'p'))
            e->code -= 'a' - 'A';
        else if (col == cSkirting && e->code == '.' && model_->text(cType, model_->activeRow()).trimmed() != QLatin1String("6"))
            e->code = 0;
    });

    buildGrid();

    // Must come after the buttons and the grid, since the menu connects to cancel_ and view_, and
    // before the first layoutForMode, which shows and hides the menu items made here.
    buildMenus(*root);

    // Opening: the shot copy switch, the category of the take-off, reference mode.
    shotCopy_->setChecked(MdlAPI_INIFile::GetIniValue(kShotSection, QStringLiteral("FLG")) == QLatin1String("1"));
    // Without a take-off behind the list it opens on 内部; a category outside 0 to 2 is pulled to
    // the nearest one.
    category_ = taker_ ? std::clamp(taker_->category(), 0, 2) : 0;
    // Fills classes_, which Set_SSD1Data needs to show class names for the stored codes, so it
    // runs before the first load.
    SS_KirikaeS4();
    // Size from the settings, centred over the editing window, topmost
    // while the list is in reference mode.
    func::Load_FormSizeS4(this, QStringLiteral("S4"), func::FormWidth::Normal);
    placeOverShell();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    {
        // The first checks only show the state already set in edit_ and category_; with the
        // signals blocked no handler can take them for a change by the user.
        const QSignalBlocker b1(modes_), b2(categories_);
        modes_->button(0)->setChecked(true);
        categories_->button(category_)->setChecked(true);
    }
    Set_SSD1Data();
    layoutForMode();
    // The stored width, widened to show the columns of the reference layout
    // up to LOGIN where the editing window leaves room.
    resize(narrowWidth(), height());
    placeOverShell();
    if (taker_ && taker_->openRoomKey() != 0) {
        // Looks for the room open in the take-off among the used rows and selects it as a whole
        // row, so 移動 or a copy starts from that room.
        const int n = usedRows(rowsFromGrid());
        for (int r = 1; r <= n; ++r)
            if (keyOfRow(r) == taker_->openRoomKey()) {
                model_->setActiveCell(cKey1, r);
                model_->setSelection(CellRange::row(r));
            }
    }
    // The shell stays disabled as long as the list is open. Both ways out of closeEvent enable it
    // again, and a new way of closing must do the same or the program stays blocked.
    if (shell_)
        shell_->setEnabled(false);
    // Only windows visible now are noted in hidden_; those already hidden are left out, so
    // restoreFloatingWindows does not bring them up.
    for (QObject* o : project_.toolWindows().all())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != this && w->isVisible()) {
            w->hide();
            hidden_.emplace_back(w);
        }
    try {
        // With false the lock is set, with true it is given back; closeEvent makes the matching
        // call. A failure here is shown but does not keep the list from opening.
        locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiranOpen, false);
    } catch (const platform::Error& e) {
        showDbError(QStringLiteral("排他制御"), e);
    }
    // A cut left by a program that ended before its paste comes back.
    if (auto pending = readClipboard(cutFile()); pending && pending->cutPending && !pending->empty()) {
        clip_ = *pending;
        platform::msgBox(QStringLiteral("切り取りした部屋が貼り付けられていません。貼り付けで戻すことができます。"),
                         mb::Information, windowTitle());
    }
}

Data_S4::~Data_S4() = default;

// Sets what stays the same for the window's whole life: captions, hidden columns, widths, key
// filters and input lengths. Locks, colours and the drop-downs depend on mode and category and are
// set later by layoutForMode and SS_KirikaeS4.
void Data_S4::buildGrid()
{
    for (int c = 1; c <= ColCount; ++c)
        model_->setText(c, 0, QString::fromUtf16(kHeaders[c]));
    // Hidden columns still hold text, and rowsFromGrid reads them with the visible ones, so a row
    // carries its internal values along to the save and through a sort.
    for (int c = cLockKind; c <= cPillar; ++c)
        model_->setColHidden(c, true);
    setRoomListWidths(*model_);
    for (int c : {cFloor1, cFloor2, cSrcFloor})
        view_->setKeyFilter(c, filterFloor);
    for (int c : {cRoomNo, cSrcNo, cX, cY, cDX, cDY, cCeiling, cSkirting})
        view_->setKeyFilter(c, filterNumber);
    view_->setKeyFilter(cCount, filterCount);
    view_->setKeyFilter(cType, filterShapeType);
    model_->setRowHeight(0, 0);
    // One cell type is reused with a changed length: 2 characters for the floor codes, 4 for the
    // room numbers, 3 for the count and 6 for the dimensions. SS_KirikaeS4 later replaces the type
    // of the floor, class, shape and editor columns.
    platform::CellType type;
    type.kind = platform::CellKind::Edit;
    for (int c : {cFloor1, cFloor2, cSrcFloor}) {
        type.maxLength = 2;
        model_->setCellType(CellRange::column(c), type);
    }
    type.maxLength = 4;
    model_->setCellType(CellRange::column(cRoomNo), type);
    model_->setCellType(CellRange::column(cSrcNo), type);
    type.maxLength = 3;
    model_->setCellType(CellRange::column(cCount), type);
    type.maxLength = 6;
    for (int c = cX; c <= cSkirting; ++c)
        model_->setCellType(CellRange::column(c), type);
    // The dimensions are numbers (the skirting a number or a short code) and
    // stand right-aligned, as in the take-off.
    model_->setHAlign(CellRange::columns(cX, cSkirting), Qt::AlignRight);
}

bool Data_S4::editMode() const
{
    return edit_;
}

// Sets columns, buttons, menus, locks and colours for the current mode and category. rowsToGrid
// clears the formatting of the rows, so call this after each load or sort; without it the locks
// and colours of 編集 would be missing.
void Data_S4::layoutForMode()
{
    const bool edit = editMode();
    const bool wide = edit && category_ != Misc;
    // The columns from shape type to skirting appear only while 内部 or 外部 is edited; 参照 and 雑 use
    // the narrow list.
    for (int c = cType; c <= cSkirting; ++c)
        model_->setColHidden(c, !wide);
    model_->setColHidden(cChk, true);
    header_->setCaptions(roomListBand(category_, project_.options().kaibetuSiji));
    commandButtons_->setVisible(!edit);
    seekBar_->setVisible(!edit);
    refresh_->setVisible(!edit);
    jump_->setEnabled(!edit);
    showMenuItemsForMode();
    model_->setEditModePermanent(edit);
    // Each mode shows the list from its first column (a narrower 参照 would
    // otherwise keep the place 編集 was scrolled to, the room names out of view).
    model_->setLeftCol(1);
    // The whole grid is set first and the exceptions follow. In 編集 everything is unlocked here and
    // single columns are locked again below; in the other order this line would undo them.
    model_->setLocked(CellRange::all(), !edit);
    model_->setProtected(!edit);
    model_->setBackColor(CellRange::all(), Qt::white);
    if (edit) {
        model_->setBackColor(CellRange::column(cName), QColor(128, 255, 128));
        model_->setBackColor(CellRange::columns(cSeq, cLogin), QColor(240, 240, 240));
        model_->setLocked(CellRange::columns(cSeq, cPillar), true);
        // With this setting the list works by floor type, so the second floor column takes no
        // input and is greyed.
        if (project_.options().kaibetuSiji == QLatin1String("2")) {
            model_->setLocked(CellRange::column(cFloor2), true);
            model_->setBackColor(CellRange::column(cFloor2), QColor(242, 242, 242));
        }
        // The floor columns take input in the interior list only; the shape
        // type in the exterior and miscellaneous lists only.
        const std::vector<int> staticCols = category_ == Interior ? std::vector<int>{cType}
                                                                  : std::vector<int>{cFloor1, cFloor2, cSrcFloor};
        for (int c : staticCols) {
            model_->setLocked(CellRange::column(c), true);
            model_->setBackColor(CellRange::column(c), QColor(240, 240, 240));
        }
    }
    // Has to be last, since it locks and greys cells inside columns that the lines above have just
    // unlocked and coloured white.
    colourShotRows();
    header_->update();
}

// Rows linked to a shot are written in blue, and in 編集 their cells from Ｘ方向 to Ｙ増減 are locked. The
// text colour is set afresh for every row, but locks are only added here; it is layoutForMode that
// takes them off.
void Data_S4::colourShotRows()
{
    const bool edit = editMode();
    for (int r = 1; r <= model_->maxRows(); ++r) {
        const bool shot = keyOfRowText(model_->text(cShot, r)) != 0;
        model_->setForeColor(CellRange::row(r), shot ? QColor(0, 0, 255) : QColor(Qt::black));
        if (edit && shot) {
            model_->setLocked(CellRange(cX, r, cDY, r), true);
            model_->setBackColor(CellRange(cX, r, cDY, r), QColor(242, 242, 242));
        }
    }
}

// Grid row r goes to rows[r - 1], while the columns keep their numbers from 1, so slot 0 of a Row
// stays unused. The spare rows are included: 40 rooms come back as 140 entries, and usedRows tells
// where the content ends.
std::vector<Row> Data_S4::rowsFromGrid() const
{
    std::vector<Row> rows(size_t(model_->maxRows()));
    for (int r = 1; r <= model_->maxRows(); ++r)
        for (int c = 1; c <= ColCount; ++c)
            rows[size_t(r - 1)][size_t(c)] = model_->text(c, r);
    return rows;
}

// The inverse of rowsFromGrid. Rows past the given ones are emptied as well, otherwise a shorter
// list would leave old rooms standing in the spare area. Redrawing is off meanwhile, so the
// half-filled grid is not painted.
void Data_S4::rowsToGrid(const std::vector<Row>& rows)
{
    model_->setRedraw(false);
    model_->setMaxRows(int(rows.size()) + kSpareRows);
    model_->clearBlockFormatting(CellRange::rows(1, model_->maxRows()));
    for (int r = 1; r <= model_->maxRows(); ++r)
        for (int c = 1; c <= ColCount; ++c)
            model_->setText(c, r, r <= int(rows.size()) ? rows[size_t(r - 1)][size_t(c)] : QString());
    model_->setRedraw(true);
}

// Replaces whatever is in the grid, so anything typed must be saved before. When the store cannot
// be read the error is shown and the list comes up with spare rows only.
void Data_S4::Set_SSD1Data()
{
    std::vector<Row> rows;
    try {
        rows = store_.load(category_, project_.state().kihonJohoOpt == 1);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
    // Column 1 shows the class by its name; column 26 keeps the stored
    // code, also one the class list does not offer.
    for (Row& r : rows)
        if (!r[cClass].isEmpty())
            r[cClass] = func::Dic_GetName(classes_, r[cClass]);
    rowsToGrid(rows);
    // Row 0 means all used rows; the skirting cells need this again after each load, because their
    // type depends on the shape type of the row.
    Set_ss_HabakiType(0);
}

// Reloads the drop-down lists that depend on the category. Run it after category_ changes and
// before Set_SSD1Data. If a list cannot be read the error is shown and the columns are still set
// up with what was collected.
void Data_S4::SS_KirikaeS4()
{
    QString users, floors;
    classes_.clear();
    try {
        const app::NameSources sources(project_);
        QMap<QString, QString> dict;
        app::Set_SiageKbnCombo(sources, dict, category_);
        for (auto it = dict.cbegin(); it != dict.cend(); ++it)
            classes_.set(it.key(), it.value());
        if (category_ == Interior)
            floors = app::Get_FloorTypeList(sources, project_.options().kaibetuSiji, 12);
        users = app::Get_UserList(sources);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
    // The list starts with an entry of twelve blanks, so a class can be taken away again by
    // choosing it.
    model_->setCellType(CellRange::column(cClass),
                        platform::CellType::comboBox(QString(12, QLatin1Char(' ')) + QLatin1Char('\t') + func::Dic_ToList(classes_)));
    platform::CellType floor = category_ == Interior ? platform::CellType::comboBox(floors, true, 2) : platform::CellType::edit(2);
    for (int c : {cFloor1, cFloor2, cSrcFloor})
        model_->setCellType(CellRange::column(c), floor);
    // Shape types 4 to 7 belong to 外部 and 1 to 3 to the others, each list with a blank first; in
    // 内部 the column is plain text without a choice.
    const QString shapes = category_ == Exterior ? QStringLiteral(" \t4\t5\t6\t7") : QStringLiteral(" \t1\t2\t3");
    model_->setCellType(CellRange::column(cType), category_ == Interior ? platform::CellType::staticText()
                                                                         : platform::CellType::comboBox(shapes, false));
    model_->setCellType(CellRange::column(cEditor), platform::CellType::comboBox(users));
}

// Fits the skirting cell to the shape type, for one row or, with 0, for all used rows. Type 6
// makes it a height of up to six characters with two decimals, so 0.1 becomes 0.10. Otherwise it
// is a code of three characters and longer text is cut: "0.10" turns into "0.1" when the type
// moves away from 6.
void Data_S4::Set_ss_HabakiType(int row)
{
    const int last = row > 0 ? row : usedRows(rowsFromGrid());
    for (int r = row > 0 ? row : 1; r <= last; ++r) {
        const bool height = model_->text(cType, r).trimmed() == QLatin1String("6");
        platform::CellType t = platform::CellType::edit(height ? 6 : 3);
        model_->setCellType(CellRange(cSkirting, r, cSkirting, r), t);
        const QString text = model_->text(cSkirting, r);
        if (height) {
            if (!text.trimmed().isEmpty() && shape::validDimCell(text.trimmed()))
                model_->setText(cSkirting, r,
                                QString::number(shape::dimTextValue(shape::cellToDimText(text.trimmed())), 'f', 2));
        } else if (text.size() > 3) {
            model_->setText(cSkirting, r, text.left(3));
        }
    }
}

// Keeps the hidden class code in step with the class cell, which may hold a name that was chosen
// or a code that was typed. The code must be worked out before Spd_CodeToName, because that call
// puts the name in place of the typed code.
void Data_S4::classChanged(int row)
{
    if (row < 1)
        return;
    const QString text = model_->text(cClass, row);
    // A name already there keeps its own code; a typed code is looked up.
    QString code = func::Dic_GetCode(classes_, text);
    if (code.isEmpty()) {
        // Not a known name, so the text is tried as a code. One the class list does not contain is
        // stored as "  0".
        code = func::Dic_Key(text);
        if (!classes_.contains(code))
            code = QStringLiteral("  0");
    }
    func::Spd_CodeToName(*model_, classes_, cClass, row);
    // Codes are kept three characters wide, filled with blanks on the left: "3" is stored as "
    // 3".
    model_->setText(cClassCode, row, code.rightJustified(3, QLatin1Char(' ')));
}

long long Data_S4::keyOfRow(int row) const
{
    return keyOfRowText(model_->text(cKey1, row));
}

// Collects the rooms by key, leaving out spare rows and rows typed but not yet saved, as these
// have no key. Commands in 編集 therefore run Rec_D1Data first: saving and reloading is what gives
// new rows their keys.
std::vector<long long> Data_S4::selectedKeys() const
{
    std::vector<long long> keys;
    const int r1 = std::max(1, model_->selRow1()), r2 = std::min(model_->maxRows(), model_->selRow2());
    for (int r = r1; r <= r2; ++r)
        if (const long long k = keyOfRow(r))
            keys.push_back(k);
    return keys;
}

// The room above which a paste goes: the first one with a key from the active row down. If row 8
// is blank and row 9 has key 41, the result is 41; 0 means that no room follows.
long long Data_S4::pasteBeforeKey() const
{
    const int n = usedRows(rowsFromGrid());
    for (int r = std::max(1, model_->activeRow()); r <= n; ++r)
        if (const long long k = keyOfRow(r))
            return k;
    return 0;
}

void Data_S4::showDbError(const QString& what, const platform::Error& e)
{
    platform::msgBox(e.description(), mb::Critical, what);
}

// The name is formed from login and database, so the constructor finds a cut again only for the
// same user in the same project.
QString Data_S4::cutFile() const
{
    return cutFilePath(platform::paths::workstationPath(QStringLiteral("QZ/TEMP2")), project_.state().loginName,
                       project_.database());
}

// Writes the grid to the store without checkAndSave's checks and loads it again. On an error it
// returns false and leaves the grid as typed, so callers must stop there; going on to a reload
// would lose the input. Rooms whose shape could not be stored are named in a message, but the save
// still counts as done.
bool Data_S4::Rec_D1Data()
{
    try {
        SaveOptions o;
        o.kobaiKeta = project_.options().kobaiKeta;
        const SaveResult r = store_.save(category_, rowsFromGrid(), o);
        if (!r.tooManySides.isEmpty())
            platform::msgBox(QStringLiteral("形状が変数a～tで表すことができないため、次の部屋の形状は更新しませんでした。\n")
                                 + r.tooManySides.join(QLatin1Char('\n')),
                             mb::Information, windowTitle());
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("部屋データを保存できませんでした。入力した内容はそのまま残っています。\n") + e.description(),
                         mb::Critical, windowTitle());
        return false;
    }
    Set_SSD1Data();
    layoutForMode();
    return true;
}

// The save used when 編集 is left, the category changes or the window closes. It looks for missing
// room numbers, then duplicates, then faulty dimensions and source rooms, and stops at the first
// finding with false and nothing written.
bool Data_S4::checkAndSave()
{
    const std::vector<Row> rows = rowsFromGrid();
    const int n = usedRows(rows);
    for (int i = 0; i < n; ++i)
        if (rowHasContent(rows[size_t(i)]) && rows[size_t(i)][cRoomNo].trimmed().isEmpty()) {
            model_->setActiveCell(cRoomNo, i + 1);
            platform::msgBox(QStringLiteral("部屋NOが入力されていません。"), mb::Critical);
            return false;
        }
    const auto& checks = project_.options().checks;
    if (checks.siageHeyaDupChk) {
        // Each pair of rows is compared once, blank numbers left out. In 内部 the first floor code
        // must match too: room 5 on floor 1 and room 5 on floor 2 may stand side by side, whereas
        // in the other lists the number alone decides.
        for (int i = 0; i < n; ++i) {
            const QString no = rows[size_t(i)][cRoomNo].trimmed();
            if (no.isEmpty())
                continue;
            for (int j = i + 1; j < n; ++j) {
                if (rows[size_t(j)][cRoomNo].trimmed() != no)
                    continue;
                if (category_ == Interior
                    && rows[size_t(j)][cFloor1].trimmed() != rows[size_t(i)][cFloor1].trimmed())
                    continue;
                platform::msgBox(QString::number(i + 1) + QStringLiteral("行目と") + QString::number(j + 1)
                                     + (category_ == Interior ? QStringLiteral("行目の階１と部屋Noが重複しています。")
                                                              : QStringLiteral("行目の部屋Noが重複しています。")),
                                 mb::Exclamation, QStringLiteral("重複エラー"));
                return false;
            }
        }
        // These checks run only with both options on, and not for 雑. The second check is made only
        // if the first finds nothing. The row of a finding counts from 0, so row 4 puts the cursor
        // on grid row 5.
        if (checks.zogenChk && category_ != Misc) {
            try {
                CheckOptions o;
                o.kobaiKeta = project_.options().kobaiKeta;
                o.tatKigoInputX = project_.options().tatKigoInputX;
                RoomChecks rc(*project_.project(), category_, o);
                auto f = rc.ChkSunpoKigo(rows);
                if (!f)
                    f = rc.ChkMotoHeya(rows);
                if (f) {
                    model_->setActiveCell(f->column, f->row + 1);
                    platform::msgBox(f->message, mb::Exclamation, checkTitle());
                    return false;
                }
            } catch (const platform::Error& e) {
                showDbError(checkTitle(), e);
                return false;
            }
        }
    }
    return Rec_D1Data();
}

// Returns true when the window ends up in the wanted mode. On refusal the old mode stays, and
// back() sets the radio buttons to it with signals blocked, as the click had already moved them.
bool Data_S4::setEditMode(bool on)
{
    auto back = [this](bool edit) {
        const QSignalBlocker b(modes_);
        modes_->button(edit ? 1 : 0)->setChecked(true);
    };
    if (on == edit_) {
        back(on);
        return true;
    }
    if (on) {
        // The finish-code search and its results close, the results first.
        int unused = 0;
        for (const char* form : {"Frm_ShiageCdSearchRet", "Frm_ShiageCdSearch"})
            func::CtlLoadedForm(project_.toolWindows(), QString::fromLatin1(form), nullptr, func::FormAction::Unload, QString(), unused);
        // The reference layout's size is kept before the list widens.
        func::Save_FormSizeS4(this, QStringLiteral("S4"), false);
        // Says which lock was in the way, and with it which message to show. If taking the lock
        // throws, free stays false, and the window remains in 参照 after the error message.
        std::optional<app::LockKind> kind;
        bool free = false;
        try {
            free = locks_.enterEdit(&kind);
        } catch (const platform::Error& e) {
            showDbError(QStringLiteral("排他制御"), e);
        }
        if (!free) {
            if (kind)
                platform::msgBox(kind == app::LockKind::SiageHeyaIchiran ? listBusyMessage(project_.state().haitaUser)
                                                             : mdlChgSQL::HaitaMessage(project_.state().haitaUser),
                                 mb::Exclamation, kConfirm);
            back(false);
            layoutForMode();
            return false;
        }
        // The take-off must not keep a room open while the list is edited. Clearing the flag also
        // tells closeEvent later that no take-off is waiting behind the list.
        if (DataD9NewVisible && taker_) {
            taker_->closeForListEdit();
            DataD9NewVisible = false;
        }
        // Set before the reload and the layout, because layoutForMode asks editMode(). The rows
        // are loaded again so that editing starts from the stored state rather than from an older
        // display.
        edit_ = true;
        back(true);
        Set_SSD1Data();
        layoutForMode();
        model_->setActiveCell(cClass, std::max(1, model_->activeRow()));
        if (category_ != Misc)
            resize(wideWidth(), height());
        placeOverShell();
        func::SetTopMost(this, 0, 0, func::OnTop::Off);
        return true;
    }
    // Leaving edit mode: check and save first.
    back(true);
    if (!checkAndSave())
        return false;
    edit_ = false;
    try {
        // The list lock is given back only after the save has succeeded; after a failed one the
        // window is still in 編集 and needs it.
        locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
    } catch (const platform::Error& e) {
        showDbError(QStringLiteral("排他制御"), e);
    }
    back(false);
    layoutForMode();
    resize(narrowWidth(), height());
    placeOverShell();
    func::SetTopMost(this, 0, 0, func::OnTop::On);
    return true;
}

// In 編集 the rows are saved first, while category_ still names the list they belong to. If that
// fails the old category stays and its button is checked again.
bool Data_S4::setCategory(int category)
{
    if (editMode() && !checkAndSave()) {
        const QSignalBlocker b(categories_);
        categories_->button(category_)->setChecked(true);
        return false;
    }
    category_ = category;
    {
        const QSignalBlocker b(categories_);
        categories_->button(category_)->setChecked(true);
    }
    // The order matters: the class names are needed by the load, and the load clears the
    // formatting that the layout then sets.
    SS_KirikaeS4();
    Set_SSD1Data();
    layoutForMode();
    if (editMode()) {
        resize(category_ == Misc ? narrowWidth() : wideWidth(), height());
        placeOverShell();
    }
    return true;
}

void Data_S4::refresh()
{
    if (editMode() && !Rec_D1Data())
        return;
    Set_SSD1Data();
    layoutForMode();
}

bool Data_S4::confirmDelete()
{
    // The question stands in the middle of the screen, under the pointer.
    if (const QScreen* sc = screen())
        QCursor::setPos(sc->geometry().center());
    // Cancel is the default button, so pressing Enter by habit deletes nothing.
    return platform::msgBox(QStringLiteral("選択された部屋を削除します"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                            QStringLiteral("削除確認"))
        == mb::OK;
}

// Takes the selected rooms out of the store, either into clip_ (cut) or for good after a question.
// A room in use or a "no" returns before the reload and leaves the list as it is. In 編集 the caller
// must have saved, because the reload at the end replaces the grid.
void Data_S4::deleteSelected(bool cut)
{
    const std::vector<long long> keys = selectedKeys();
    try {
        if (!store_.deletable(keys)) {
            platform::msgBox(QStringLiteral("使用中の部屋は削除できません。"), mb::Critical);
            return;
        }
        if (!cut && !confirmDelete())
            return;
        bool done = false;
        if (cut) {
            // The rooms go to the clipboard file as well as to clip_. If the file cannot be
            // written the cut is called off, as the rooms could not be brought back after an early
            // end of the program.
            const CutOutcome o = cutRooms(store_, category_, keys, clip_, cutFile());
            if (o == CutOutcome::FileFailed)
                platform::msgBox(QStringLiteral("切り取りした部屋を保存できないため、切り取りを中止しました。"), mb::Critical);
            if (o == CutOutcome::Busy)
                platform::msgBox(QStringLiteral("使用中の部屋は削除できません。"), mb::Critical);
            done = o == CutOutcome::Cut;
        } else {
            done = store_.deleteRooms(category_, keys, false);
            if (!done)
                platform::msgBox(QStringLiteral("使用中の部屋は削除できません。"), mb::Critical);
        }
        if (done)
            changed_ = true;
        // The room open in the take-off has just been removed, so there is nothing to go back to.
        // With the button disabled closeEvent refuses a plain close, and the user has to take
        // another room with 移動.
        if (done && taker_ && DataD9NewVisible && !taker_->newRoomOpen()
            && std::find(keys.begin(), keys.end(), taker_->openRoomKey()) != keys.end())
            cancel_->setEnabled(false);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
    // Remembered before the reload. After rooms 5 to 7 are removed, row 5 is selected again and
    // now shows the room that followed them.
    const int first = std::max(1, model_->selRow1());
    Set_SSD1Data();
    layoutForMode();
    model_->setSelection(CellRange::row(first));
    model_->setActiveCell(std::max(1, model_->activeCol()), first);
}

// Ends a cut that was not pasted, before the next cut or copy overwrites clip_ and when the window
// closes. The file is dropped only after finishCut succeeds; if that throws, it remains and the
// next opening can offer the rooms again.
void Data_S4::finishPendingCut()
{
    if (!clip_.cutPending)
        return;
    try {
        store_.finishCut(clip_);
        dropCutFile(cutFile());
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

void Data_S4::copySelected()
{
    try {
        // If copying throws, the assignment is not reached and clip_ keeps its earlier content.
        clip_ = store_.copy(selectedKeys());
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

// Inserts the rooms of clip_ into the store above the room given by pasteBeforeKey and loads the
// list again, also after a failure. Mixing 雑 with the other categories is refused with a message.
void Data_S4::paste()
{
    try {
        // Read beforehand, so that the file is dropped for a cut even if pasting changes the state
        // of clip_.
        const bool wasCut = clip_.cutPending;
        const PasteOutcome o = store_.paste(category_, clip_, pasteBeforeKey(), shotCopy_->isChecked());
        if (o == PasteOutcome::MiscIntoOther || o == PasteOutcome::OtherIntoMisc)
            platform::msgBox(pasteMessage(o), mb::Exclamation);
        if (o == PasteOutcome::Pasted && wasCut)
            dropCutFile(cutFile());
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("部屋を貼り付けできませんでした。\n") + e.description(), mb::Critical, windowTitle());
    }
    Set_SSD1Data();
    layoutForMode();
}

// Builds the edit menu and its pop-up twin from one table. An action is stored in
// editItems_[menu][index], where the index is also the command number of editCommand, so entries
// cannot be renumbered on one side alone.
void Data_S4::buildMenus(QVBoxLayout& root)
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MenuBar"));
    root.setMenuBar(bar);
    mnu_Close_ = bar->addAction(QStringLiteral("移動(&C)"));
    mnu_Close_->setObjectName(QStringLiteral("mnu_Close"));
    connect(mnu_Close_, &QAction::triggered, this, &Data_S4::takeRoom);
    auto* cancel = bar->addAction(QStringLiteral("ｷｬﾝｾﾙ(&B)"));
    cancel->setObjectName(QStringLiteral("mnu_Cancel"));
    connect(cancel, &QAction::triggered, cancel_, &QPushButton::click);
    mnu_Edit_ = bar->addMenu(QStringLiteral("編集(&E)"));
    mnu_Edit_->setObjectName(QStringLiteral("mnu_Edit"));
    mnu_pop_Edit_ = new QMenu(QStringLiteral("ポップアップ"), this);
    mnu_pop_Edit_->setObjectName(QStringLiteral("mnu_pop_Edit"));

    struct Item {
        int index;
        const char16_t* caption; // null: a separator
        const char* keys;
    };
    const Item items[kEditItems] = {{0, u"ﾏｽﾀ参照(&A)", "Ctrl+A"},       {1, nullptr, nullptr},
                                    {2, u"行追加(&R)", "Ctrl+R"},        {3, u"切り取り(&X)", "Ctrl+X"},
                                    {4, u"ｺﾋﾟｰ(&C)", "Ctrl+C"},          {5, u"貼り付け(&V)", "Ctrl+V"},
                                    {6, u"行挿入（空白）(&H)", "Ctrl+H"}, {7, u"行挿入（ｺﾋﾟｰ）(&I)", "Ctrl+I"},
                                    {8, u"ｸﾘｱ(&K)", "Ctrl+K"},           {9, u"行削除(&D)", "Ctrl+D"},
                                    {10, nullptr, nullptr},              {11, u"ﾊﾞｯｸｱｯﾌﾟ", nullptr},
                                    {12, u"ﾁｪｯｸ", nullptr}};
    // ﾊﾞｯｸｱｯﾌﾟ (ﾊﾞｯｸｱｯﾌﾟ, 復旧) and ﾁｪｯｸ (ｵﾝ, ｵﾌ) stay hidden in every layout;
    // the pop-up twins run the same handling as the edit menu's.
    const std::pair<const char16_t*, std::function<void()>> backupItems[] = {{u"ﾊﾞｯｸｱｯﾌﾟ", [this] { backupRoom(); }},
                                                                            {u"復旧", [this] { restoreRooms(); }}};
    const std::pair<const char16_t*, std::function<void()>> checkItems[] = {{u"ｵﾝ", [this] { setCheckMark(true); }},
                                                                           {u"ｵﾌ", [this] { setCheckMark(false); }}};
    for (int m = 0; m < 2; ++m) {
        QMenu* menu = m == 0 ? mnu_Edit_ : mnu_pop_Edit_;
        const QString prefix = m == 0 ? QStringLiteral("mnu_Edit_Child") : QStringLiteral("mnu_pop_Edit_Child");
        for (const Item& it : items) {
            QAction* a = nullptr;
            if (!it.caption) {
                a = menu->addSeparator();
            } else if (it.index == 11 || it.index == 12) {
                QMenu* sub = menu->addMenu(QString::fromUtf16(it.caption));
                a = sub->menuAction();
                const auto& subItems = it.index == 11 ? backupItems : checkItems;
                for (int k = 0; k < 2; ++k) {
                    QAction* s = sub->addAction(QString::fromUtf16(subItems[k].first));
                    // The first number is 2 for ﾊﾞｯｸｱｯﾌﾟ and 3 for ﾁｪｯｸ, which gives names such as
                    // mnu_Edit_Child2_0.
                    s->setObjectName(prefix + QStringLiteral("%1_%2").arg(it.index == 11 ? 2 : 3).arg(k));
                    connect(s, &QAction::triggered, this, subItems[k].second);
                }
            } else {
                a = menu->addAction(QString::fromUtf16(it.caption));
                // Shortcuts go to the edit menu alone; the same key on both twins would be
                // ambiguous to Qt, and neither action would run.
                if (m == 0 && it.keys)
                    a->setShortcut(QKeySequence(QString::fromLatin1(it.keys)));
                // A disabled action ignores its shortcut, and the enabling is refreshed only when
                // a menu opens. The actions therefore stay enabled while the menus are closed, and
                // whether the command fits the current selection is decided here, at the moment it
                // runs.
                connect(a, &QAction::triggered, this, [this, i = it.index] {
                    if (menuItemEnabled(i))
                        editCommand(i);
                });
            }
            a->setObjectName(prefix + QStringLiteral("_%1").arg(it.index));
            editItems_[m][size_t(it.index)] = a;
        }
        // Whatever the enabling showed, a closed menu leaves its shortcuts to
        // the rule checked when they run.
        connect(menu, &QMenu::aboutToShow, this, &Data_S4::Set_MenuEnabled);
        connect(menu, &QMenu::aboutToHide, this, [this, m] {
            for (QAction* a : editItems_[m])
                a->setEnabled(true);
        });
    }
    mnu_Edit_->addSeparator()->setObjectName(QStringLiteral("mnu_Edit_Line1"));
    mnu_Edit_RoomSort_ = mnu_Edit_->addAction(QStringLiteral("部屋並び替え"));
    mnu_Edit_RoomSort_->setObjectName(QStringLiteral("mnu_Edit_RoomSort"));
    connect(mnu_Edit_RoomSort_, &QAction::triggered, this, &Data_S4::sortRooms);
    connect(view_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        Set_MenuEnabled();
        mnu_pop_Edit_->popup(at);
    });
    // The grid's own clipboard keys would bypass the commands.
    view_->setClipboardKeysEnabled(false);
}

// In 参照 only the whole-room commands are open. In 編集 it depends on the selection: whole rows allow
// everything but ﾏｽﾀ参照 and 貼り付け, rooms being pasted there with 行挿入（ｺﾋﾟｰ）; single cells rule out
// the row commands 6, 7 and 9, and ﾏｽﾀ参照 needs the name column.
bool Data_S4::menuItemEnabled(int index) const
{
    if (!editMode())
        return index == 2 || index == 3 || index == 4 || index == 6 || index == 7 || index == 9;
    if (model_->isWholeRowsSelected())
        return index != 0 && index != 5;
    if (index == 0)
        return model_->activeCol() == cName;
    return index != 6 && index != 7 && index != 9;
}

void Data_S4::Set_MenuEnabled()
{
    for (auto& items : editItems_)
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i])
                items[i]->setEnabled(menuItemEnabled(int(i)));
}

void Data_S4::showMenuItemsForMode()
{
    const bool edit = editMode();
    for (auto& items : editItems_)
        for (size_t i = 0; i < items.size(); ++i) {
            const int index = int(i);
            // The name lookup with its separator, the cell paste and the clear have no use in 参照.
            // Indexes from 10 up are hidden in both modes.
            const bool referenceHidden = index == 0 || index == 1 || index == 5 || index == 8;
            items[i]->setVisible(index < 10 && (edit || !referenceHidden));
        }
    mnu_Close_->setEnabled(!edit);
    mnu_Edit_RoomSort_->setEnabled(edit);
}

// Runs one command of the menus, buttons or keys. Whole rows are handled as rooms in the store,
// cell blocks by the grid itself. In 編集 the list lock is already held and the grid is saved first;
// in 参照 there is nothing to save, but a command that changes stored rooms takes the lock just for
// itself.
void Data_S4::editCommand(int index)
{
    // Every command but ﾏｽﾀ参照, ｺﾋﾟｰ and 行削除 (which counts once its
    // question is answered) marks the take-off changed.
    if (index != 0 && index != 4 && index != 9)
        changed_ = true;
    const bool edit = editMode();
    // In 参照 no cell can be edited, so the selection stands for rooms even when just one cell is
    // marked.
    const bool wholeRows = !edit || model_->isWholeRowsSelected();
    // True means stop: either the lock belongs to someone else or asking for it failed. The
    // message has been shown by then, so the caller just returns.
    auto refuseOnListLock = [&] {
        bool free = false;
        try {
            free = locks_.take(app::LockKind::SiageHeyaIchiran);
        } catch (const platform::Error& e) {
            showDbError(QStringLiteral("排他制御"), e);
            return true;
        }
        if (!free)
            platform::msgBox(listBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
        return !free;
    };
    auto release = [&] {
        try {
            locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
        } catch (const platform::Error& e) {
            showDbError(QStringLiteral("排他制御"), e);
        }
    };
    switch (index) {
    case 0: // ﾏｽﾀ参照
        if (edit && pickers_) {
            // Notes which cell the picker is to fill. The name "SS" is the one pickGrid answers
            // to, and the two must stay the same.
            recorded_ = {QStringLiteral("SS"), model_->activeRow(), cName, 0};
            pickers_->setCaller(this);
            pickers_->open(meisho::openKind(meisho::NameTable::Heya),
                           project_.state().sanshoKind == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
        }
        break;
    case 2: // 行追加
        // Lengthens the grid only; rooms appear in the store when the rows are saved. The next
        // load sets the row count anew.
        model_->setMaxRows(model_->maxRows() + 50);
        break;
    case 3: // 切り取り
        finishPendingCut();
        if (!edit) {
            if (refuseOnListLock())
                return;
            deleteSelected(true);
            release();
        } else if (wholeRows) {
            if (!Rec_D1Data())
                return;
            deleteSelected(true);
        } else {
            view_->cutBlock();
            changed_ = true;
        }
        break;
    case 4: // ｺﾋﾟｰ
        finishPendingCut();
        if (wholeRows) {
            if (edit && !Rec_D1Data())
                return;
            copySelected();
        } else {
            view_->copyBlock();
        }
        break;
    case 5: // 貼り付け
        if (wholeRows) {
            if (edit && !Rec_D1Data())
                return;
            paste();
        } else {
            view_->pasteBlock();
            changed_ = true;
        }
        break;
    case 6: // 行挿入（空白）
        // Inserts as many blank rows as are selected, above the first: rows 4 to 6 marked give
        // three new rows at row 4.
        model_->insertRows(std::max(1, model_->selRow1()), std::max(1, model_->selRow2() - model_->selRow1() + 1));
        break;
    case 7: // 行挿入（ｺﾋﾟｰ）
        if (edit) {
            if (!Rec_D1Data())
                return;
        } else if (refuseOnListLock()) {
            return;
        }
        // The blocks of the pasted rooms go above the active row's room. Database errors are
        // caught inside paste, so the lock taken above is still given back afterwards.
        paste();
        if (!edit)
            release();
        break;
    case 8: // ｸﾘｱ
        if (wholeRows) {
            if (edit && !Rec_D1Data())
                return;
            deleteSelected(false);
        } else {
            view_->clearBlock();
            // When the class column was part of the block, the hidden code must go with the name.
            // Otherwise the row would look cleared but keep its old class.
            const CellRange s = model_->selection();
            if (s.allColumns() || s.col1 <= cClass)
                for (int r = model_->selRow1(); r <= model_->selRow2(); ++r) {
                    model_->setText(cClass, r, QString());
                    model_->setText(cClassCode, r, QString());
                }
            changed_ = true;
        }
        break;
    case 9: // 行削除
        if (edit) {
            if (!Rec_D1Data())
                return;
        } else if (refuseOnListLock()) {
            return;
        }
        deleteSelected(false);
        if (!edit)
            release();
        break;
    default:
        break;
    }
    // Inserted, cleared or pasted cells may have changed which rows carry a shot, so the colours
    // are brought up to date.
    colourShotRows();
}

// Reorders the rows in the grid only; the new order is stored with the next save. The texts of
// hidden columns move with their row, so each room keeps its key.
void Data_S4::sortRooms()
{
    if (!editMode())
        return;
    if (platform::msgBox(sortQuestion(), mb::OKCancel | mb::Question | mb::DefaultButton2) != mb::OK)
        return;
    try {
        std::vector<Row> rows = rowsFromGrid();
        sortRows(rows, floorOrder(*project_.project(), project_.options().kaibetuSiji));
        // The spare rows were sorted along with the rest; they are cut off here, and rowsToGrid
        // adds a fresh hundred.
        rows.resize(size_t(usedRows(rows)));
        rowsToGrid(rows);
        changed_ = true;
        layoutForMode();
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

// Hands the active room to the take-off. The list must not be in someone else's 編集, and the room
// lock must have moved to the new room before the window closes; otherwise the list stays open.
void Data_S4::takeRoom()
{
    try {
        if (!locks_.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran)) {
            platform::msgBox(listBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        const long long key = keyOfRow(model_->activeRow());
        // The lock to give up in exchange: 0 if there is no take-off or if it shows a new room.
        const long long old = taker_ && !taker_->newRoomOpen() ? taker_->openRoomKey() : 0;
        switch (locks_.moveRoomLock(old, key)) {
        // The list is out of date in this case, so it is loaded again; a busy room leaves it as it
        // is.
        case RoomLocks::Move::Missing:
            platform::msgBox(QStringLiteral("選択した部屋は存在しません。"), mb::Critical);
            Set_SSD1Data();
            layoutForMode();
            return;
        case RoomLocks::Move::Busy:
            platform::msgBox(mdlChgSQL::HaitaMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        case RoomLocks::Move::Moved:
            break;
        }
        F_Cancel = 0;
        // Tells closeEvent, which runs inside close(), to deliver the room instead of cancelling.
        // It can be reset afterwards because the window is deleted later, and it must be, since
        // the close may have been refused.
        taking_ = true;
        close();
        taking_ = false;
    } catch (const platform::Error& e) {
        showDbError(QStringLiteral("排他制御"), e);
    }
}

void Data_S4::restoreFloatingWindows()
{
    for (const auto& w : hidden_)
        if (w)
            w->show();
    hidden_.clear();
}

// Everything that ends the window passes through here. Refusals (a failed save, a disabled cancel
// button) come before the shell is enabled and before the cut and the open mark are given up, so a
// refused close leaves the list working.
void Data_S4::closeEvent(QCloseEvent* e)
{
    // A second close event on a finished window must not notify the take-off or release the locks
    // again.
    if (closed_) {
        e->accept();
        return;
    }
    // A failed settings write is reported by the writer; closing goes on.
    MdlAPI_INIFile::PutIniValue(kShotSection, QStringLiteral("FLG"), shotCopy_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (editMode()) {
        if (!checkAndSave()) {
            e->ignore();
            return;
        }
        try {
            locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
        } catch (const platform::Error& err) {
            showDbError(QStringLiteral("排他制御"), err);
        }
    }
    // The key is 0 when a blank row was active, and the take-off is then told to start a new room.
    // Category and room are set before it is asked to display.
    if (taking_) {
        const long long key = keyOfRow(model_->activeRow());
        if (shell_)
            shell_->setEnabled(true);
        if (taker_) {
            taker_->setCategory(category_);
            taker_->setTakenRoom(key, key == 0);
            taker_->DataS4_After(1);
            taker_->Display();
        }
    } else {
        if (!cancel_->isEnabled()) {
            e->ignore();
            return;
        }
        F_Cancel = 1;
        if (shell_)
            shell_->setEnabled(true);
        if (taker_)
            taker_->cancelled();
        // Without a take-off behind the list, the shell's 仕上拾い takes the focus.
        if (!DataD9NewVisible && shell_)
            if (auto* h5 = shell_->findChild<QWidget*>(QStringLiteral("Com_H5")))
                h5->setFocus();
    }
    // From here on the close is certain, so a cut that was never pasted can be ended and the
    // hidden windows shown again.
    finishPendingCut();
    restoreFloatingWindows();
    // Rooms written or edited here: the next calculation takes the finish
    // take-off as changed.
    if (changed_)
        mdlChgSQL::SetInputEditChk(project_.project(), 2, 1);
    // The height is kept always, the width of the reference layout only.
    func::Save_FormSizeS4(this, QStringLiteral("S4"), editMode());
    try {
        locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiranOpen, true);
    } catch (const platform::Error& err) {
        showDbError(QStringLiteral("排他制御"), err);
    }
    closed_ = true;
    e->accept();
}

platform::GridModel* Data_S4::pickGrid(const QString& control)
{
    return control == QLatin1String("SS") ? model_.get() : nullptr;
}

void Data_S4::followUp(pickers::FollowUp, const QString&, int, int)
{
    // The picker writes into the grid on its own, so the change has to be noted here for
    // closeEvent.
    changed_ = true;
}

} // namespace takeoff::ui

namespace takeoff::ui {

// Searches the room names below the active row: from row 12 it starts at 13. It does not wrap
// round, upper and lower case differ, and false is returned without a message if nothing is found.
bool Data_S4::cmdSeek_Click()
{
    const QString text = seekText_->text();
    if (text.isEmpty())
        return false;
    for (int r = std::max(0, model_->activeRow()) + 1; r <= model_->maxRows(); ++r)
        if (model_->text(cName, r).contains(text, Qt::CaseSensitive)) {
            view_->moveActiveCell(cName, r);
            // In 参照 the row is marked as a whole, the way rooms are chosen there; in 編集 the cursor
            // stays in the name cell for typing.
            if (!editMode())
                model_->setSelection(CellRange::row(r));
            return true;
        }
    return false;
}

// Moves to the next or previous cell that is visible and unlocked. Going forward from the last
// input column of row 5 leads to the class column of row 6. At either end of the grid it returns
// false, and the cursor stays, since the move is made only once a cell is found.
bool Data_S4::enterMove(bool forward)
{
    int col = model_->activeCol(), row = model_->activeRow();
    const auto step = [&] {
        if (forward) {
            if (++col > kLastInputCol) {
                col = cClass;
                ++row;
            }
        } else if (--col < cClass) {
            col = kLastInputCol;
            --row;
        }
        return row >= 1 && row <= model_->maxRows();
    };
    do {
        if (!step())
            return false;
    } while (model_->isColHidden(col) || model_->isLocked(col, row));
    return view_->moveActiveCell(col, row);
}

// Centres the window over the shell's window or, without a shell, on the screen. Call it after a
// resize, because the position is worked out from the current size.
void Data_S4::placeOverShell()
{
    resize(size().expandedTo(minimumSizeHint()));
    QWidget* owner = shell_ ? shell_->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner ? owner->frameGeometry() : area;
    // Centred over the editing window; a window that fits inside it stays
    // inside it, and every window stays on the screen.
    const auto place = [](int start, int length, int size, int screenStart, int screenLength) {
        // With a shell from 100 to 1100 and a window 600 wide this gives 100 + (1000 - 600) / 2 =
        // 300. A window 1400 wide gives -100, which is moved to 0 on a screen beginning there.
        int at = start + (length - size) / 2;
        // The test also keeps the upper bound of std::clamp from falling below the lower one,
        // which clamp does not allow.
        if (size <= length)
            at = std::clamp(at, start, start + length - size);
        if (at < screenStart)
            at = screenStart;
        else if (at + size > screenStart + screenLength)
            at = screenStart + screenLength - size;
        return at;
    };
    const QSize framed = frameGeometry().size();
    move(place(over.left(), over.width(), framed.width(), area.left(), area.width()),
         place(over.top(), over.height(), framed.height(), area.top(), area.height()));
}

// The present width is the least asked for, so entering 編集 does not narrow a window the user has
// widened.
int Data_S4::wideWidth() const { return columnsWidth(width()); }

int Data_S4::narrowWidth() const
{
    // The stored width is in twips and is converted to pixels before it is compared with the
    // columns.
    return columnsWidth(
        int(func::Read_FormSizeS4(func::FormWidth::Normal).width / platform::gridunits::kTwipsPerPixel));
}

int Data_S4::columnsWidth(int atLeast) const
{
    // No wider than the editing window (the grid scrolls instead).
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    return roomListFitWidth(*this, shell_ ? shell_->window() : nullptr,
                            roomListWindowWidth(*model_, *view_, m.left() + m.right()), atLeast);
}

} // namespace takeoff::ui

namespace takeoff::ui {

// Copies the active room through backups_ while holding its lock. The room is taken from the store
// by key, so a row without one is refused with a message.
void Data_S4::backupRoom()
{
    if (!backups_)
        return;
    try {
        // In 編集 the list lock is this window's own, so finding it taken is no obstacle.
        if (!locks_.chk_D1D9Lock(app::LockKind::SiageHeyaIchiran) && !editMode()) {
            platform::msgBox(listBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        const long long key = keyOfRow(model_->activeRow());
        if (key <= 0) {
            platform::msgBox(QStringLiteral("部屋を選択してからﾊﾞｯｸｱｯﾌﾟを実行してください。"), mb::Exclamation, kConfirm);
            return;
        }
        // The room is held for the copy: its record lock, and "17" unless
        // the take-off behind the list holds both already.
        const bool shown = taker_ && taker_->openRoomKey() == key;
        // With 0 as the old room the call only takes a lock, and with the two arguments swapped it
        // only gives it back.
        if (!shown && locks_.moveRoomLock(0, key) != RoomLocks::Move::Moved) {
            platform::msgBox(mdlChgSQL::HaitaMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        if (!taker_)
            locks_.upd_D1D9Lock(app::LockKind::SiageHiroi, false);
        const QCursor wait(Qt::WaitCursor);
        QGuiApplication::setOverrideCursor(wait);
        bool copied = false;
        // The inner try puts the cursor and the locks back whatever is thrown, then passes the
        // error on to the outer handler for the message. Without it the wait cursor would stay and
        // the room remain locked.
        try {
            copied = backups_->backup(key);
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            if (!shown)
                locks_.moveRoomLock(key, 0);
            if (!taker_)
                locks_.upd_D1D9Lock(app::LockKind::SiageHiroi, true);
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        if (copied)
            model_->setText(cChk, model_->activeRow(), QStringLiteral("1"));
        if (!shown)
            locks_.moveRoomLock(key, 0);
        if (!taker_)
            locks_.upd_D1D9Lock(app::LockKind::SiageHiroi, true);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

// Opens the restore dialog of backups_ and loads the list again. It needs the take-off to be free
// as well as the list, because the rooms shown in either may be replaced.
void Data_S4::restoreRooms()
{
    if (!backups_)
        return;
    try {
        if (!locks_.chk_D1D9Lock(app::LockKind::SiageHiroi)) {
            platform::msgBox(mdlChgSQL::HaitaMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        // In 編集 this login holds "16" already.
        const bool take = !editMode();
        if (take && !locks_.take(app::LockKind::SiageHeyaIchiran)) {
            platform::msgBox(listBusyMessage(project_.state().haitaUser), mb::Exclamation, kConfirm);
            return;
        }
        // The pickers lie on top of other windows; they give that up while the dialog is open, so
        // as not to cover it.
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::ReleaseWithRoomList);
        backups_->restore(this);
        func::SetPickersTopMost(project_.toolWindows(), func::TopMost::RaiseWithRoomList);
        Set_SSD1Data();
        layoutForMode();
        if (take)
            locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiran, true);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

// The mark is set in the grid even for a row that has no key yet; it goes to the store only when
// the room exists there.
void Data_S4::setCheckMark(bool on)
{
    const long long key = keyOfRow(model_->activeRow());
    model_->setText(cChk, model_->activeRow(), on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!backups_ || key <= 0)
        return;
    try {
        backups_->setCheck(key, on ? 1 : 0);
    } catch (const platform::Error& e) {
        showDbError(windowTitle(), e);
    }
}

} // namespace takeoff::ui
