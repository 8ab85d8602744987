/*
 * Runs the window with three linked grids: the building types, the rooms of the picked type and
 * the finish items of the picked room. Picking a type row loads its rooms and picking a room row
 * loads its items; the selected type link and room key are kept as members and tell the saves
 * where to write. A save reads the grid text back, hands it to a store and reloads the grid, so
 * that new keys and numbers come from the database. Fills done by the program set filling_, which
 * keeps the change and focus handlers still. Edit mode and the window take project locks that
 * closing gives back, and a second constructor opens the same grids as a view of a chosen project.
 */
#include "types/ui/frm_type_estimation_main.h"

#include "common/ui/pickers.h"

#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/editflags.h"
#include "app/name_sources.h"
#include "app/open_project.h"
#include "app/recordlocks.h"
#include "app/serverconn.h"
#include "common/settings_files.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "common/zoom.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"
#include "types/type_checks.h"
#include "platform/value_text.h"
#include "app/lock_kind.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace types::ui {

using platform::CellRange;
using platform::GridModel;
namespace mb = platform::mb;

namespace {

// Empty rows added below the loaded ones for new entries: 12 rooms make a grid of 62 rows.
constexpr int kSpareRows = 50;
// The splitter position is stored in twips while Qt works in pixels: 1200 twips are 80 pixels, the
// least height of either panel.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinPanelTwips = 1200;
const QString kConfirm = QStringLiteral("確認");
const QString kShotSection = QStringLiteral("部屋一覧ｼｮｯﾄｺﾋﾟｰ");
const QString kSplitSection = QStringLiteral("ﾀｲﾌﾟ一覧");
// The order types, rooms, finish is shared with kStandardWidths and the grid array in
// applyColumnWidths(); all three are read with one index.
const QString kWidthSections[3] = {QStringLiteral("ﾀｲﾌﾟ一覧・ﾀｲﾌﾟ"), QStringLiteral("ﾀｲﾌﾟ一覧・部屋"),
                                   QStringLiteral("ﾀｲﾌﾟ一覧・仕上")};
// Entry 0 belongs to grid column 1. The hidden columns have widths here too, so the position in
// the list stays the column number less one.
const std::vector<double> kStandardWidths[3] = {
    {4.00, 12.25, 3.75, 5.50, 8.00, 8.00, 8.00, 8.00},
    {7.50, 6.00, 19.00, 7.00, 7.25, 16.00, 6.00, 5.00, 8.00, 8.00, 8.00, 8.00, 5.50},
    {8.00, 11.00, 19.75, 35.00, 35.00, 6.50, 8.00, 8.00, 8.00}};
// The room name column shows the lock state: green while it can be typed in, light grey while it
// is locked.
const QColor kLockedBack(240, 240, 240), kOpenName(128, 255, 128), kStatic(210, 210, 210);

// Asked wherever going on would save rooms whose cells were cleared although they still have
// take-off lines. Any answer but Yes stops the step that asked.
const QString kClearedQuestion = QStringLiteral("ﾀｲﾌﾟ内仕上構成にﾃﾞｰﾀがあり、部屋データが入力されていない部屋があります。")
    + QChar(13) + QStringLiteral("削除されますがよろしいですか？");

using platform::fieldtext::blank;

bool numeric(const QString& s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

// A key cell as a number, with decimals cut off ("12.0" gives 12). Empty or unreadable text gives
// 0, which the callers treat as a row that has no stored record yet.
long long keyOf(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? static_cast<long long>(d) : 0;
}

// Brings a code to the form used as dictionary key: "2" becomes "  2", an empty text three blanks,
// and of a longer code the last three characters stay ("1234" gives "234").
QString rjust3(const QString& s) { return s.trimmed().rightJustified(3, QLatin1Char(' ')).right(3); }

// The name fitted to 24 bytes, one blank and the key: a drop-down entry.
QString comboEntry(const QString& name, const QString& key)
{
    // The fixed name width puts the key at byte 26 whatever the name is, and splitChoice() relies
    // on that place.
    return kyotu::PadSpaceRB(func::SjisCutB(name, 24), 24) + QLatin1Char(' ') + key;
}

// A drop-down choice split into its name (bytes 1 to 24) and key (26 to 28);
// false for a typed text.
bool splitChoice(const QString& t, QString& name, QString& key)
{
    // With 24 bytes or fewer there is no room for a key, so the text is a typed code or a name
    // already split off.
    if (kyotu::SjisLenB(t) <= 24)
        return false;
    name = kyotu::SjisMidB(t + QString(24, QLatin1Char(' ')), 1, 24).trimmed();
    // Byte 25 is the blank that comboEntry() puts between name and key.
    key = rjust3(kyotu::SjisMidB(t, 26, 3));
    return true;
}

// A code column typed or chosen (finish class, part): a drop-down choice
// gives its name and key; a typed code its dictionary name and key, or
// nothing and three blanks when the dictionary lacks it.
void applyCodeCell(GridModel& g, int nameCol, int codeCol, int row, const QMap<QString, QString>& dict)
{
    // Text that is neither a choice nor blank nor a number falls through both branches. A name put
    // here earlier is such a text, so running this again on a finished cell changes nothing.
    const QString t = g.text(nameCol, row);
    QString name, key;
    if (splitChoice(t, name, key)) {
        g.setText(codeCol, row, key);
        g.setText(nameCol, row, name);
    } else if (blank(t) || numeric(t)) {
        // A typed "2" is looked up as "  2". When it is known the name replaces the digit and the
        // key goes into the hidden code column; otherwise both cells are emptied.
        const QString k = rjust3(t);
        const bool known = dict.contains(k);
        g.setText(nameCol, row, known ? dict.value(k).trimmed() : QString());
        g.setText(codeCol, row, known ? k : QStringLiteral("   "));
    }
}

// Key filter: gives 0 for digits, the blank and control codes below 32 (Backspace and Enter among
// them), and 1 for all other characters.
int digitsOnly(int c) { return (c >= '0' && c <= '9') || c == ' ' || (c >= 0 && c < 32) ? 0 : 1; }

bool inside(const QWidget* container, const QWidget* w)
{
    // Climbs the parent chain because the focus may sit in a child of the grid, such as an open
    // cell editor. A null widget gives false.
    for (; w; w = w->parentWidget())
        if (w == container)
            return true;
    return false;
}

} // namespace

// ---- construction ----

frmTypeEstimationMain::frmTypeEstimationMain(app::OpenProject& project, QWidget* shell, TypeScreenLinks* links,
                                             long long roomKey, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), shell_(shell), links_(links), locks_(project)
{
    setObjectName(QStringLiteral("frmTypeEstimationMain"));
    setWindowTitle(QStringLiteral("タイプ一覧"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // The check box is created by build() in the editing window only, so this has to come after
    // build().
    shotCopy_->setChecked(MdlAPI_INIFile::GetIniValue(kShotSection, QStringLiteral("FLG")) == QLatin1String("1"));
    sideWindows(false);
    // The shell stays disabled as long as this window is open; closeEvent() enables it again.
    if (shell_)
        shell_->setEnabled(false);
    load(roomKey);
    // A cut left by a program that ended before its paste comes back.
    if (auto pending = takeoff::roomlist::readClipboard(cutFile()); pending && pending->cutPending && !pending->empty()) {
        // Must follow load(), which empties clip_; taken over earlier, the recovered rooms would
        // be lost again.
        clip_ = *pending;
        platform::msgBox(QStringLiteral("切り取りした部屋が貼り付けられていません。貼り付けで戻すことができます。"), mb::Information,
                         windowTitle());
    }
    try {
        // The second argument is false to take a lock and true to give it back. d3Held_ is set
        // only when the call did not throw, so closeEvent() does not give back a lock that was
        // never taken.
        locks_.upd_D1D9Lock(app::LockKind::TypeHiroiOpen, false);
        d3Held_ = true;
    } catch (const platform::Error& e) {
        showError(e);
    }
}

// The reference window is built without data, shell or locks of its own. It shows something only
// after Display() has chosen a database; until then db() throws.
frmTypeEstimationMain::frmTypeEstimationMain(Reference, app::OpenProject& project, TypeScreenLinks* links, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), links_(links), reference_(true), locks_(project)
{
    setObjectName(QStringLiteral("frmTypeEstimationMain_Sansho"));
    setWindowTitle(QStringLiteral("タイプ一覧"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
}

frmTypeEstimationMain::~frmTypeEstimationMain()
{
    // The name list 20 belongs to the project and is dropped here only if this window asked for
    // it.
    if (unitsHeld_)
        project_.names().clear(20);
}

UnitNames frmTypeEstimationMain::unitNames()
{
    // The unit names are loaded at first use. The flag is set before the load, so a failing load
    // is reported once and not again for each room.
    if (!unitsHeld_) {
        unitsHeld_ = true;
        try {
            project_.loadNames(20);
        } catch (const platform::Error& e) {
            showError(e);
        }
    }
    // The returned function keeps a pointer to this window and reads the project's list at each
    // call, so it must not outlive the window.
    return [this](const QString& code) { return project_.names().getName(20, code).trimmed(); };
}

// Points the reference window at a database, fills it and brings it to the front. False means that
// neither the wanted database nor the open project could be used, and nothing is loaded.
bool frmTypeEstimationMain::Display(const QString& dbName, const QString& server, bool designCaption)
{
    // The earlier foreign connection is closed first; otherDb_ may point to it and is cleared
    // along with it.
    other_.reset();
    otherDb_ = nullptr;
    // If the wanted database is the open project on the same server, its connection is shared and
    // no second one is opened. other_ stays empty then, as it holds only connections this window
    // owns.
    if (dbName == project_.database() && project_.project() && mdlChgSQL::IsSignedInServer(project_.state(), server)) {
        otherDb_ = project_.project();
    } else {
        try {
            if (project_.state().openDatabase || !server.trimmed().isEmpty())
                other_ = mdlChgSQL::OpenOtherDatabase(project_.state(), server, dbName);
        } catch (const platform::Error&) {
            // No message here: a failed open leaves otherDb_ null, and the branch below reports it
            // and falls back on the open project.
            other_.reset();
        }
        otherDb_ = other_.get();
    }
    otherName_ = dbName;
    otherServer_ = server;
    sideWindows(false);
    setWindowTitle(QStringLiteral("タイプ一覧"));
    if (!otherDb_) {
        // The open project's types, under the screen's own caption.
        platform::msgBox(QStringLiteral("｢") + dbName + QStringLiteral("｣が開けません．処理を中止します．"), mb::Critical);
        otherDb_ = project_.project();
        otherName_ = project_.database();
        otherServer_.clear();
        if (!otherDb_)
            return false;
    } else if (!designCaption && !dbName.trimmed().isEmpty() && dbName.size() > 4) {
        // The caption leaves out the first four characters of the database name: "ABCD1234" is
        // shown as "1234". Names of up to four characters keep the plain caption.
        setWindowTitle(QStringLiteral("タイプ一覧 [ ") + dbName.mid(4) + QStringLiteral(" ] "));
    }
    load(0);
    show();
    raise();
    return true;
}

// All reads and writes of the window go through this connection: the chosen database in the
// reference window, the open project otherwise. Calling it in the reference window before
// Display() has found a database throws error 91.
platform::db::Connection& frmTypeEstimationMain::db() const
{
    if (reference_) {
        if (!otherDb_)
            throw platform::Error(platform::ErrorInfo{91, QStringLiteral("no project"), {}, {}});
        return *otherDb_;
    }
    return project_.connection();
}

void frmTypeEstimationMain::build()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 0, 4, 4);
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    root->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    auto button = [this, top](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        top->addWidget(b);
        return b;
    };
    QPushButton* exit = button("CmdExit", QStringLiteral("閉じる"));
    connect(exit, &QPushButton::clicked, this, [this] {
        // An earlier attempt to leave for the take-off must not count here, because closeEvent()
        // gives back other locks and closeSteps() skips a check when the flag is set.
        leaveForTakeoff_ = false;
        close();
    });
    if (reference_) {
        otherDb_Button_ = button("CmbOtherDB", QStringLiteral("他物件"));
        connect(otherDb_Button_, &QPushButton::clicked, this, [this] {
            // WA_DeleteOnClose deletes the window later from the event loop, so it is still valid
            // for the call that follows.
            close();
            if (links_)
                links_->pickOtherProject(*this);
        });
    } else {
        finishList_ = button("CmdFinishList", QStringLiteral("仕上表"));
        connect(finishList_, &QPushButton::clicked, this, [this] {
            if (links_)
                links_->showFinishPicker(*this);
        });
        fittings_ = button("CmdTypeTategu", QStringLiteral("ﾀｲﾌﾟ建具"));
        connect(fittings_, &QPushButton::clicked, this, [this] {
            // roomDataOk_ is false once leaveRoomGrid() has found cleared rooms that still have
            // lines; the question is put here, before the window goes away.
            if (!roomDataOk_) {
                if (platform::msgBox(kClearedQuestion, mb::YesNo | mb::Question, kConfirm) != mb::Yes)
                    return;
                UpdSpread_spdTypeIn();
            }
            leaveForTakeoff_ = false;
            // close() returns false when closeEvent() refused, for instance after a faulty room
            // number; the fittings are not opened then.
            if (close() && links_)
                links_->openTypeFittings(*this);
        });
        shotCopy_ = new QCheckBox(QStringLiteral("ショット情報をコピーする"), this);
        shotCopy_->setObjectName(QStringLiteral("chk_ShotCodeFlg"));
        top->addSpacing(20);
        top->addWidget(shotCopy_);
    }
    top->addStretch();
    if (!reference_) {
        modes_ = new QButtonGroup(this);
        const char16_t* names[] = {u"参照", u"編集"};
        for (int i = 0; i < 2; ++i) {
            auto* r = new QRadioButton(QString::fromUtf16(names[i]), this);
            r->setObjectName(QStringLiteral("Option1_%1").arg(i));
            modes_->addButton(r, i);
            top->addWidget(r);
        }
        modes_->button(0)->setChecked(true);
        // idClicked comes from clicks of the user and not from setChecked(), so setEditMode() can
        // set the buttons itself without being called again.
        connect(modes_, &QButtonGroup::idClicked, this, [this](int id) { setEditMode(id == 1); });
    }
    root->addLayout(top);

    type_ = std::make_unique<GridModel>(8, 0);
    rooms_ = std::make_unique<GridModel>(RoomColCount, kSpareRows);
    finish_ = std::make_unique<GridModel>(FinishColCount, kSpareRows);
    typeView_ = new platform::GridView(this);
    typeView_->setObjectName(QStringLiteral("spdType"));
    typeView_->setGridModel(type_.get());
    roomView_ = new platform::GridView(this);
    roomView_->setObjectName(QStringLiteral("spdTypeIn"));
    roomView_->setGridModel(rooms_.get());
    finishView_ = new platform::GridView(this);
    finishView_->setObjectName(QStringLiteral("spdTypeFinish"));
    finishView_->setGridModel(finish_.get());

    auto* upper = new QWidget(this);
    upper->setObjectName(QStringLiteral("upperPanels"));
    auto* up = new QHBoxLayout(upper);
    up->setContentsMargins(0, 0, 0, 0);
    auto* typePanel = new QVBoxLayout;
    auto* lblType = new QLabel(QStringLiteral("タイプ構成"), upper);
    lblType->setObjectName(QStringLiteral("LblType"));
    typePanel->addWidget(lblType);
    typePanel->addWidget(typeView_, 1);
    up->addLayout(typePanel, 1);
    move_ = new QPushButton(QStringLiteral("移動"), upper);
    move_->setObjectName(QStringLiteral("CmdTypeFinish"));
    move_->setAutoDefault(false);
    move_->setFixedSize(41, 41);
    up->addWidget(move_, 0, Qt::AlignTop);
    auto* roomPanel = new QVBoxLayout;
    lblTypeIn_ = new QLabel(QStringLiteral("タイプ内構成"), upper);
    lblTypeIn_->setObjectName(QStringLiteral("LblTypeIn"));
    roomPanel->addWidget(lblTypeIn_);
    roomPanel->addWidget(roomView_, 1);
    up->addLayout(roomPanel, 3);

    auto* lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("SSPanel3"));
    auto* low = new QVBoxLayout(lower);
    low->setContentsMargins(0, 0, 0, 0);
    lblFinish_ = new QLabel(QStringLiteral("タイプ内仕上構成"), lower);
    lblFinish_->setObjectName(QStringLiteral("lblFinish"));
    low->addWidget(lblFinish_);
    low->addWidget(finishView_, 1);

    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setObjectName(QStringLiteral("PicSep"));
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(upper);
    splitter_->addWidget(lower);
    // The same 80 pixels are the lower bound in applySplitterTop(), so a restored position and a
    // dragged one keep to one limit.
    upper->setMinimumHeight(kMinPanelTwips / kTwipsPerPixel);
    lower->setMinimumHeight(kMinPanelTwips / kTwipsPerPixel);
    root->addWidget(splitter_, 1);

    buildGrids();
    buildMenus();

    connect(move_, &QPushButton::clicked, this, &frmTypeEstimationMain::CmdTypeFinish_Click);

    // ---- the type list ----
    connect(typeView_, &platform::GridView::leaveCell, this, [this](int, int row, int nc, int nr, bool* cancel) {
        // Column 0 and row 0 are the headings; a move there is refused, so the active cell stays
        // on a data cell.
        if (nc == 0 || nr == 0) {
            *cancel = true;
            return;
        }
        // The dimension check of the shown rooms, when the project asks for it, stands before the
        // row test below. It therefore runs for a move within the same row too, and a fault holds
        // the cell where it is.
        if (!reference_ && project_.options().checks.zogenChk && !filling_) {
            try {
                if (const auto f = Chk_TypeHeyaSunpo(db(), roomRows(), project_.options().tatKigoInputX)) {
                    platform::msgBox(f->message, mb::Exclamation, takeoff::roomlist::checkTitle());
                    *cancel = true;
                    return;
                }
            } catch (const platform::Error& e) {
                showError(e);
            }
        }
        // A move inside the row keeps the type, and a negative row names none; in both cases the
        // rooms stay as they are.
        if (nr == row || nr < 0)
            return;
        if (!roomDataOk_) {
            if (platform::msgBox(kClearedQuestion, mb::YesNo | mb::Question, kConfirm) != mb::Yes) {
                *cancel = true;
                return;
            }
            // After a Yes the cleared rows are saved while selTypeLink_ still names the old type.
            // The order matters, since Select_TypeRow() replaces both the link and the grid.
            UpdSpread_spdTypeIn();
            roomDataOk_ = true;
        }
        Select_TypeRow(nr);
        // The click that caused this move may still arrive as cellClicked; the flag keeps it from
        // loading the same type a second time.
        typeClickDone_ = true;
    });
    // The first click after the list had lost the focus shows its type
    // again, read anew (the rooms as the other grids left them).
    connect(typeView_, &platform::GridView::cellClicked, this, [this](int, int row) {
        if (row < 1 || typeClickDone_ || closed_)
            return;
        typeClickDone_ = true;
        // Reading the rooms anew would bring back the cleared cells before the user has answered
        // the question about them.
        if (!roomDataOk_)
            return;
        Select_TypeRow(row);
    });
    // Enter walks the entry columns of the room and finish grids.
    const auto enterWalk = [this](platform::GridView* view, platform::GridModel* g, bool rooms) {
        connect(view, &platform::GridView::keyDown, this, [view, g, rooms](platform::GridKeyEvent* e) {
            if (e->key != Qt::Key_Return && e->key != Qt::Key_Enter)
                return;
            // The key is marked as used up here, and the move is made below by this handler.
            e->key = 0;
            // The editor is ended before the active cell moves, so that no cell is left in the
            // middle of typing.
            if (view->isEditing())
                view->stopEdit();
            const bool back = e->modifiers & Qt::ShiftModifier;
            const int col = g->activeCol(), row = g->activeRow();
            auto [c, r] = rooms ? roomEnterTarget(col, row, back, g->maxRows()) : finishEnterTarget(col, row, back, g->maxRows());
            // Cells that take no typing are passed over.
            for (int guard = 0; guard < 8 && (c != col || r != row) && !g->cellType(c, r).takesInput(); ++guard) {
                const auto next = rooms ? roomEnterTarget(c, r, back, g->maxRows()) : finishEnterTarget(c, r, back, g->maxRows());
                if (next == std::pair(c, r))
                    break;
                c = next.first, r = next.second;
            }
            if (c != col || r != row)
                view->moveActiveCell(c, r);
        });
    };
    enterWalk(roomView_, rooms_.get(), true);
    enterWalk(finishView_, finish_.get(), false);
    // Whole rows picked with the mouse close the cell editor until a single
    // cell is picked again, so that the edit keys (Ctrl+X, C, I, D) act on
    // the rows and not on a cell's text.
    for (auto [view, g] : {std::pair(roomView_, rooms_.get()), std::pair(finishView_, finish_.get())})
        connect(view, &platform::GridView::cellMouseReleased, this, [this, view, g](int, int, Qt::MouseButton) {
            const bool rows = g->isWholeRowsSelected();
            // Permanent editing comes back as soon as the selection is no longer made of whole
            // rows, but only in edit mode.
            g->setEditModePermanent(editMode_ && !rows);
            if (rows && view->isEditing())
                view->stopEdit();
        });

    // ---- the room grid ----
    connect(roomView_, &platform::GridView::leaveCell, this, [this](int col, int row, int nc, int nr, bool* cancel) {
        if (nc == 0 || nr == 0) {
            *cancel = true;
            return;
        }
        // The input method is on for name, note and editor, which take Japanese text, and off for
        // the columns of codes and numbers.
        roomView_->setImeEnabled(nc, nc == rName || nc == rNote || nc == rEditor);
        if (row > 0 && !reference_) {
            // Tidying comes before the check: "2.4" is made "2.40" and ".", which is no number,
            // "0.00". What is still not a number after that is refused.
            tidyRoomCell(col, row);
            if (col == rCeiling && !blank(rooms_->text(col, row)) && !numeric(rooms_->text(col, row))) {
                platform::msgBox(QStringLiteral("入力が不正です"), mb::Exclamation);
                *cancel = true;
                return;
            }
        }
        // The new room is loaded from the event loop, after this handler has returned and the grid
        // has finished its move. A move within the row needs no loading.
        if (nr != row && nr > 0)
            QTimer::singleShot(0, this, [this, nr] { selectRoom(nr); });
    });
    connect(roomView_, &platform::GridView::cellClicked, this, [this](int, int row) {
        if (row > 0 && row != rooms_->activeRow())
            return; // the leave of the old cell selects it
        if (row > 0)
            selectRoom(row);
    });
    connect(roomView_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (reference_ || filling_)
            return;
        if (col == rClass) {
            // Entering the class the row already has is no edit: with "  2" stored, typing "2"
            // only brings the name back. The code before and after tidying decides it, not the
            // text.
            const QString old = rooms_->text(rClassCode, row).trimmed();
            tidyRoomCell(col, row);
            if (rooms_->text(rClassCode, row).trimmed() == old)
                return;
        }
        m_Edit_SpdTypeIn = true;
        // m_Edit_SpdTypeIn is reset by each save, while siageUpd_ stays set until the window
        // closes and tells closeEvent() that something was changed in this session.
        siageUpd_ = true;
    });
    connect(roomView_, &platform::GridView::cellDoubleClicked, this, [this](int, int row) {
        // In edit mode a double click belongs to the cell's text, so it leads to the take-off only
        // in view mode or in the reference window.
        if (typeShown_ && (!editMode_ || reference_) && row > 0)
            CmdTypeFinish_Click();
    });
    connect(roomView_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        // A ceiling height has one decimal point: with "2.4" in the cell, another "." is dropped.
        if (rooms_->activeCol() == rCeiling && e->code == '.' && rooms_->text(rCeiling, rooms_->activeRow()).contains(u'.'))
            e->code = 0;
    });

    // ---- the finish grid ----
    connect(finishView_, &platform::GridView::leaveCell, this, [this](int col, int row, int nc, int nr, bool* cancel) {
        if (nc == 0 || nr == 0) {
            *cancel = true;
            return;
        }
        if (row > 0)
            finishLeave(col, row);
        (void)nr;
    });
    connect(finishView_, &platform::GridView::cellChanged, this, [this](int col, int row) {
        if (reference_ || filling_)
            return;
        if (col == fPart) {
            // As for the room class, only a changed part code counts as an edit.
            const QString old = finish_->text(fPartKey, row).trimmed();
            applyCodeCell(*finish_, fPart, fPartKey, row, parts_);
            if (finish_->text(fPartKey, row).trimmed() == old)
                return;
        }
        m_Edit_SpdTypeFinish = true;
        siageUpd_ = true;
    });
    connect(finishView_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        // Finish codes are typed in capitals: "a" arrives in the cell as "A".
        if (finish_->activeCol() == fCode && e->code >= 'a' && e->code <= 'z')
            e->code -= 'a' - 'A';
    });

    // Leaving a grid for another control: the room grid's checks and save,
    // the finish grid's save.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A null widget means that the application lost the focus, and a message box or another
        // window is not a move between controls of this one. Neither may set off a save.
        if (!now || now->window() != window() || closed_ || filling_)
            return;
        if (inside(typeView_, old) && !inside(typeView_, now))
            typeClickDone_ = false;
        if (inside(roomView_, old) && !inside(roomView_, now)) {
            // The focus is put back from the event loop, because the present change of focus is
            // still under way in this handler.
            if (!leaveRoomGrid())
                QTimer::singleShot(0, roomView_, [this] { roomView_->setFocus(); });
        } else if (inside(finishView_, old) && !inside(finishView_, now) && m_Edit_SpdTypeFinish) {
            // The finish items are saved only when they were edited, whereas leaving the room grid
            // runs its checks each time.
            UpdSpread_spdTypeFinish();
            m_Edit_SpdTypeFinish = false;
        }
    });
}

void frmTypeEstimationMain::buildGrids()
{
    const char16_t* typeHeads[] = {u"ﾀｲﾌﾟ", u"ﾀｲﾌﾟ名称", u"個数", u"LOGIN", u"連番", u"枝番", u"ﾀｲﾌﾟ名称ｺｰﾄﾞ", u"ﾀｲﾌﾟﾘﾝｸｷｰ"};
    for (int c = 1; c <= 8; ++c)
        type_->setText(c, 0, QString::fromUtf16(typeHeads[c - 1]));
    // The login column of the types is visible in the reference window alone; from column 5 on the
    // cells are hidden working values that are read back by column number.
    for (int c = reference_ ? 5 : 4; c <= 8; ++c)
        type_->setColHidden(c, true);
    type_->setLocked(CellRange::all(), true);
    type_->setProtected(true);

    const char16_t* roomHeads[] = {u"仕上区分", u"部屋NO", u"部屋名称", u"天井(m)", u"巾木(mm)", u"備考", u"編集者",
                                   u"SEQ",      u"キー１", u"連番",     u"仕上区分", u"ショットコード", u"LOGIN"};
    for (int c = 1; c <= RoomColCount; ++c)
        rooms_->setText(c, 0, QString::fromUtf16(roomHeads[c - 1]));
    // The key, the link number, the class code and the shot code are hidden but not dropped: the
    // saves and the row colour read them from the grid.
    for (int c = rKey1; c <= rShot; ++c)
        rooms_->setColHidden(c, true);
    if (reference_)
        rooms_->setColHidden(rLogin, true);
    platform::CellType t;
    t.kind = platform::CellKind::Edit;
    t.maxLength = 4;
    t.lengthInChars = true;
    rooms_->setCellType(CellRange::column(rNo), t);
    // From here the limit counts bytes, so 40 allows 20 double-byte characters. takePick() cuts a
    // picked name to the same 40 bytes.
    t.lengthInChars = false;
    t.maxLength = 40;
    rooms_->setCellType(CellRange::column(rName), t);
    t.maxLength = 6;
    t.lengthInChars = true;
    rooms_->setCellType(CellRange::column(rCeiling), t);
    t.maxLength = 3;
    rooms_->setCellType(CellRange::column(rSkirting), t);
    t.lengthInChars = false;
    t.maxLength = 50;
    rooms_->setCellType(CellRange::column(rNote), t);
    for (int c : {int(rNo), int(rSkirting), int(rClass)})
        roomView_->setKeyFilter(c, digitsOnly);
    // The point is allowed on top of the digits; the keyPress handler in build() sees to it that
    // there is only one.
    roomView_->setKeyFilter(rCeiling, [](int c) { return digitsOnly(c) == 0 || c == '.' ? 0 : 1; });
    rooms_->setHAlign(CellRange::columns(rCeiling, rSkirting), Qt::AlignRight);
    rooms_->setBackColor(CellRange::column(rSeq), kStatic);
    rooms_->setBackColor(CellRange::column(rLogin), kStatic);

    const char16_t* finishHeads[] = {u"部位", u"仕上C", u"場所", u"材料", u"規格", u"単位", u"部位ｺｰﾄﾞ", u"キー１", u"キー２"};
    for (int c = 1; c <= FinishColCount; ++c)
        finish_->setText(c, 0, QString::fromUtf16(finishHeads[c - 1]));
    // The part code and the two keys are hidden; finishLeave(), the copy and the delete read them
    // from the row.
    for (int c = fPartKey; c <= fKey2; ++c)
        finish_->setColHidden(c, true);
    t = {};
    t.kind = platform::CellKind::Edit;
    t.maxLength = 10;
    t.lengthInChars = true;
    finish_->setCellType(CellRange::column(fCode), t);
    finishView_->setKeyFilter(fPart, digitsOnly);
    finishView_->setKeyFilter(fCode, [](int c) {
        return digitsOnly(c) == 0 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? 0 : 1;
    });
    // Place, material, specification and unit are looked up from part and code by finishLeave(),
    // so they are grey and cannot be typed in.
    finish_->setBackColor(CellRange::columns(fPlace, fUnit), kStatic);
    finish_->setLocked(CellRange::columns(fPlace, fUnit), true);
    // The finish code stands as the finish list shows it: right-aligned
    // when the codes sort as numbers, left-aligned when they sort as text.
    finish_->setHAlign(CellRange::column(fCode), project_.options().siageCodeSort == 0 ? Qt::AlignRight : Qt::AlignLeft);
    for (GridModel* g : {type_.get(), rooms_.get(), finish_.get()})
        g->setSelBlockOptions(GridModel::SelAll);
}

void frmTypeEstimationMain::buildMenus()
{
    auto* bar = qobject_cast<QMenuBar*>(layout()->menuBar());
    mnu_pop_Edit_ = bar->addMenu(QStringLiteral("編集"));
    mnu_pop_Edit_->setObjectName(QStringLiteral("mnu_pop_Edit"));
    mnu_Edit_ = new QMenu(QStringLiteral("編集"), this);
    mnu_Edit_->setObjectName(QStringLiteral("mnu_Edit"));
    struct Item {
        const char16_t* caption;
        QKeySequence key;
    };
    // The place in this list is the command number that Exec_EditMenu() and Set_EditMenuEnabled()
    // work with. A new item in the middle would shift the commands after it.
    const Item items[11] = {{u"マスタ参照(&A)", {}},
                            {u"-", {}},
                            {u"行の追加(&R)", QKeySequence(Qt::CTRL | Qt::Key_R)},
                            {u"切り取り(&X)", QKeySequence(Qt::CTRL | Qt::Key_X)},
                            {u"ｺﾋﾟｰ(&C)", QKeySequence(Qt::CTRL | Qt::Key_C)},
                            {u"貼り付け(&V)", QKeySequence(Qt::CTRL | Qt::Key_V)},
                            {u"行挿入（空白）(&H)", QKeySequence(Qt::CTRL | Qt::Key_H)},
                            {u"行挿入（ｺﾋﾟｰ）(&I)", QKeySequence(Qt::CTRL | Qt::Key_I)},
                            {u"行削除(&D)", QKeySequence(Qt::CTRL | Qt::Key_D)},
                            {u"-", {}},
                            {u"列幅を標準に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_U)}};
    for (int m = 0; m < 2; ++m) {
        QMenu* menu = m == 0 ? mnu_pop_Edit_ : mnu_Edit_;
        for (int i = 0; i < 11; ++i) {
            const QString caption = QString::fromUtf16(items[i].caption);
            // The reference window offers the copy (4), the separator (9) and the standard widths
            // (10). The other slots of menuItems_ stay null, and their users test for that.
            const bool shown = !reference_ || i == 4 || i == 9 || i == 10;
            if (!shown)
                continue;
            if (caption == u"-") {
                menuItems_[m][size_t(i)] = menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(caption);
            a->setObjectName(QStringLiteral("%1_%2").arg(m == 0 ? QStringLiteral("mnu_pop_Edit_Child")
                                                                : QStringLiteral("mnu_Edit_Child"))
                                 .arg(i));
            // Only the menu bar's actions get shortcuts. The same keys on the popup's actions too
            // would be ambiguous to Qt, and neither action would run.
            if (m == 0 && !items[i].key.isEmpty()) {
                a->setShortcut(items[i].key);
                a->setShortcutContext(Qt::WindowShortcut);
            }
            connect(a, &QAction::triggered, this, [this, i] {
                // The command goes to the finish grid when the focus is in it and to the room grid
                // in all other cases, also when the focus is on a button.
                const bool onRooms = inside(roomView_, QApplication::focusWidget()) || !inside(finishView_, QApplication::focusWidget());
                Exec_EditMenu(i, onRooms && !inside(finishView_, QApplication::focusWidget()));
            });
            menuItems_[m][size_t(i)] = a;
        }
    }
    connect(mnu_pop_Edit_, &QMenu::aboutToShow, this, [this] {
        QWidget* f = QApplication::focusWidget();
        if (inside(roomView_, f) || inside(finishView_, f)) {
            Set_EditMenuEnabled(inside(roomView_, f));
        } else {
            // With the focus outside both grids it is not clear which rows are meant, so all
            // commands but the reset of the widths are switched off.
            for (int i : {0, 2, 3, 4, 5, 6, 7, 8})
                if (QAction* a = menuItems_[0][size_t(i)])
                    a->setEnabled(false);
        }
    });
    for (platform::GridView* v : {roomView_, finishView_})
        connect(v, &platform::GridView::cellRightClicked, this, [this, v](int, int, const QPoint& pos) {
            Set_EditMenuEnabled(v == roomView_);
            // The focus goes to the clicked grid before the menu opens, since the triggered action
            // finds its grid through the focus.
            v->setFocus();
            mnu_Edit_->popup(pos);
        });
}

void frmTypeEstimationMain::Set_EditMenuEnabled(bool onRooms)
{
    const GridModel& g = onRooms ? *rooms_ : *finish_;
    const bool whole = g.isWholeRowsSelected();
    // Both menus are set alike, whichever of them is about to open.
    for (auto& items : menuItems_) {
        auto set = [&](int i, bool on) {
            if (items[size_t(i)])
                items[size_t(i)]->setEnabled(on);
        };
        for (int i : {2, 3, 4})
            set(i, true);
        set(5, !whole);
        // Paste (5) works on cells and is off for whole rows; the row commands 6 to 8 need whole
        // rows. Cut and copy handle both.
        for (int i : {6, 7, 8})
            set(i, whole);
        set(0, editMode_ && g.activeCol() == 3);
        set(10, true);
    }
}

// ---- loading ----

void frmTypeEstimationMain::loadDictionaries()
{
    // Fills the lookups that the grids and saves need: classes, users, parts and default memory
    // formulas. Each block reports its own error, so a failure in one leaves the others loaded.
    const app::NameSources sources(project_);
    classes_.clear();
    try {
        app::Set_SiageKbnCombo(sources, classes_, 0);
    } catch (const platform::Error& e) {
        showError(e);
    }
    users_ = app::Get_UserList(sources);
    // SetHashBui: the part names of the finish list's parts, 24 bytes each.
    parts_.clear();
    auto& names = project_.names();
    const int partKinds[2] = {14, 4};
    try {
        for (int k : partKinds)
            project_.loadNames(k);
        // The codes come from the database shown, which may be another project, while the names
        // come from the open project's lists.
        for (const QString& code : types::finishListPartCodes(db())) {
            bool ok = false;
            const int n = code.toInt(&ok);
            if (!ok)
                continue;
            // The name lists are asked with leading zeros ("3" as "003"), while the dictionary
            // uses the form of partKey(). A code that is no number is left out.
            const QString c3 = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            int found = 0;
            // Name list 14 goes first, and list 4 answers only for a code that is not found there.
            QString name = names.getNameChk(14, c3, {}, found);
            if (found == 0)
                name = names.getNameChk(4, c3, {}, found);
            // An odd byte length gets one blank, so that the wide blanks start on an even byte. A
            // name of 5 bytes becomes 6, then 30 with the twelve wide blanks, and the cut at 24
            // does not split a character.
            if (kyotu::SjisLenB(name) % 2 == 1)
                name += QLatin1Char(' ');
            name = func::SjisCutB(name + QString(12, QChar(0x3000)), 24);
            name = kyotu::PadSpaceRB(name, 24);
            parts_.insert(partKey(code), name);
        }
    } catch (const platform::Error& e) {
        showError(e);
    }
    // The lists are released after an error as well; parts_ keeps its own texts.
    for (int k : partKinds)
        names.clear(k);
    try {
        memoryDefaults_ = readMemoryDefaults(db());
    } catch (const platform::Error& e) {
        showError(e);
    }
}

// Fills the whole window from db(). A room key other than 0 selects that room and its type,
// otherwise the first row of each grid is taken.
void frmTypeEstimationMain::load(long long roomKey)
{
    filling_ = true;
    // Keys on both clipboards belong to the database shown before, so nothing copied there may be
    // pasted after a change of database.
    clip_ = {};
    finishCopy_.clear();
    loadDictionaries();
    DspSpread_spdType();
    // Column 1 of the room and finish grids: drop-downs of classes and parts.
    QStringList classItems{QString()}, partItems;
    // The class list begins with an empty entry, and choosing it clears the class of a room; the
    // part list has no such entry.
    for (auto it = classes_.cbegin(); it != classes_.cend(); ++it)
        classItems << comboEntry(it.value(), it.key());
    for (auto it = parts_.cbegin(); it != parts_.cend(); ++it)
        partItems << comboEntry(it.value(), it.key());
    platform::CellType combo;
    combo.kind = platform::CellKind::ComboBox;
    combo.editable = true;
    combo.items = classItems;
    rooms_->setCellType(CellRange::column(rClass), combo);
    combo.items = users_.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    combo.maxLength = 20;
    rooms_->setCellType(CellRange::column(rEditor), combo);
    combo.items = partItems;
    combo.maxLength = 0;
    finish_->setCellType(CellRange::column(fPart), combo);
    rooms_->setBackColor(CellRange::column(rClass), Qt::white);
    rooms_->setBackColor(CellRange::column(rEditor), Qt::white);
    finish_->setBackColor(CellRange::column(fPart), Qt::white);

    applyColumnWidths(false);
    // A missing or unreadable entry gives 0, for which applySplitterTop() uses its standard
    // position.
    applySplitterTop(func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), kSplitSection, QStringLiteral("01")).toInt());
    if (!types_.empty()) {
        RoomPos pos;
        if (roomKey != 0) {
            try {
                pos = Find_TypeRoomPos(db(), roomKey);
            } catch (const platform::Error& e) {
                showError(e);
            }
        }
        // The position is worked out by a separate query, so it is checked against the list loaded
        // here; outside its range the first type is taken.
        const int typeRow = pos.typeRow >= 1 && pos.typeRow <= int(types_.size()) ? pos.typeRow : 1;
        type_->setActiveCell(1, typeRow);
        // While filling_ is set, Select_TypeRow() leaves the choice of the room to the lines
        // below, which know the wanted key.
        Select_TypeRow(typeRow);
        // The found row counts only if the grid really has the wanted key there; otherwise the
        // first room is selected.
        const int roomRow = roomKey != 0 && roomKeyOfRow(pos.roomRow) == roomKey ? pos.roomRow : 1;
        rooms_->setActiveCell(1, roomRow);
        selectRoom(roomRow);
    } else {
        // Without a type there is nothing rooms could belong to, so both lower grids are closed
        // for entry.
        Lock_spdTypeIn(true);
        Lock_spdTypeFinish(true);
    }
    Set_RoomRowColor();
    filling_ = false;
}

void frmTypeEstimationMain::DspSpread_spdType()
{
    types_.clear();
    try {
        auto& names = project_.names();
        // Type names are looked up in list 16 first and in list 6 when the code is missing there.
        // Both are released once the rows have their names.
        project_.loadNames(16);
        project_.loadNames(6);
        types_ = loadTypes(db(), [&names](const QString& code) {
            int found = 0;
            const QString n = names.getNameChk(16, code, {}, found);
            if (found != 0)
                return n;
            return names.getNameChk(6, code, {}, found).trimmed();
        });
    } catch (const platform::Error& e) {
        showError(e);
    }
    project_.names().clear(16);
    project_.names().clear(6);
    type_->setRedraw(false);
    type_->setMaxRows(int(types_.size()));
    for (int r = 1; r <= int(types_.size()); ++r) {
        const TypeRow& t = types_[size_t(r - 1)];
        // The order is that of the grid columns; Select_TypeRow() reads the link key back from
        // column 8.
        const QString cells[8] = {t.code, t.name, t.count, t.login, t.renban, t.edaban, t.nameCode, t.linkKey};
        for (int c = 1; c <= 8; ++c)
            type_->setText(c, r, cells[c - 1]);
    }
    type_->setRedraw(true);
}

TypeTarget frmTypeEstimationMain::target() const
{
    return {type_->text(1, std::max(1, selTypeRow_)), selTypeLink_};
}

// The cell after Enter, or after Shift+Enter with back set, over columns 1 to 7. From column 7 of
// row 3 it is column 1 of row 4, and back from there column 7 of row 3. In the last or first row
// the cell itself is returned, which enterWalk takes as the end.
std::pair<int, int> frmTypeEstimationMain::roomEnterTarget(int col, int row, bool back, int rowCount)
{
    if (!back) {
        if (col < rEditor)
            return {col + 1, row};
        return row < rowCount ? std::pair{int(rClass), row + 1} : std::pair{col, row};
    }
    if (col > rClass)
        return {col - 1, row};
    return row > 1 ? std::pair{int(rEditor), row - 1} : std::pair{col, row};
}

// The same walk over the two entry columns, part and finish code. Forward from any column past the
// part it goes to the part of the next row; backward from a looked-up column it goes one column to
// the left, and enterWalk passes over the locked cells.
std::pair<int, int> frmTypeEstimationMain::finishEnterTarget(int col, int row, bool back, int rowCount)
{
    if (!back) {
        if (col < fCode)
            return {col + 1, row};
        return row < rowCount ? std::pair{int(fPart), row + 1} : std::pair{col, row};
    }
    if (col >= fCode)
        return {col - 1, row};
    return row > 1 ? std::pair{int(fCode), row - 1} : std::pair{col, row};
}

platform::GridModel* frmTypeEstimationMain::pickGrid(const QString& control)
{
    return control == u"spdTypeIn" ? rooms_.get() : nullptr;
}

void frmTypeEstimationMain::takePick(const pickers::Pick& pick)
{
    // A pick arrives long after the picker was opened. It is used only if it is of the kind asked
    // for and the cell recorded by the menu command is still inside the grid.
    if (pick.pickKind != 7 || !recorded_.isSet() || recorded_.col != rName || recorded_.row > rooms_->maxRows())
        return;
    rooms_->setText(rName, recorded_.row, func::SjisCutB(pick.name.trimmed(), 40));
    m_Edit_SpdTypeIn = true;
    siageUpd_ = true;
}

// Makes a row of the type list the current type and shows its rooms. It saves nothing, so callers
// must have saved or given up the room grid before.
void frmTypeEstimationMain::Select_TypeRow(int row)
{
    if (row < 1 || row > type_->maxRows())
        return;
    Lock_spdTypeIn(!editMode_ || reference_);
    // The finish grid stays closed until selectRoom() has found a room with a key.
    Lock_spdTypeFinish(true);
    selTypeRow_ = row;
    selTypeLink_ = keyOf(type_->text(8, row));
    // The view shows no rooms of a type that another login is taking off.
    QString holder;
    if (reference_) {
        try {
            holder = typeHeldByOther(db(), selTypeLink_, project_.state().loginName);
        } catch (const platform::Error& e) {
            showError(e);
        }
        // The user learns who holds the type, and the room grid is emptied below in place of being
        // loaded.
        if (!holder.isEmpty())
            platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」  がﾀｲﾌﾟ拾いを使用中です。"), mb::Exclamation);
    }
    if (holder.isEmpty())
        DspSpread_spdTypeIn();
    else
        rooms_->clearBlock(CellRange::rows(1, std::max(1, rooms_->maxRows())));
    finish_->clearBlock(CellRange::rows(1, std::max(1, finish_->maxRows())));
    // Without this reset a later finish save would still go to a room of the previous type.
    selRoomKey_ = 0;
    lblTypeIn_->setText(QStringLiteral("ﾀｲﾌﾟ内構成（") + type_->text(2, row).trimmed() + QStringLiteral("）"));
    lblFinish_->setText(QStringLiteral("ﾀｲﾌﾟ内仕上構成"));
    // CmdTypeFinish_Click() and the double click do nothing while the rooms of a held type are
    // kept back.
    typeShown_ = holder.isEmpty();
    if (!typeShown_)
        return;
    if (!filling_) {
        rooms_->setActiveCell(1, 1);
        selectRoom(1);
        Set_RoomRowColor();
    }
}

void frmTypeEstimationMain::DspSpread_spdTypeIn()
{
    std::vector<RoomRow> rows;
    try {
        rows = loadRooms(db(), selTypeLink_, classes_);
    } catch (const platform::Error& e) {
        showError(e);
    }
    // The old value is put back at the end and not simply false, because load() calls this in the
    // middle of its own fill.
    const bool was = filling_;
    filling_ = true;
    rooms_->setRedraw(false);
    rooms_->clearBlock(CellRange::rows(1, std::max(1, rooms_->maxRows())));
    rooms_->setMaxRows(int(rows.size()) + kSpareRows);
    for (int r = 1; r <= int(rows.size()); ++r)
        for (int c = 1; c <= RoomColCount; ++c)
            rooms_->setText(c, r, rows[size_t(r - 1)][size_t(c)]);
    rooms_->setRedraw(true);
    Set_RoomRowColor();
    // The grid now equals the database, so there is nothing to save.
    m_Edit_SpdTypeIn = false;
    filling_ = was;
}

// Makes a room row the current one and loads its finish items. selRoomKey_ set here is the room
// that later finish saves, copies and deletes work on.
void frmTypeEstimationMain::selectRoom(int row)
{
    if (row < 1)
        return;
    selRoomKey_ = roomKeyOfRow(row);
    // A row without a key is a new or spare one; its finish items could not be linked to a room,
    // so the finish grid stays closed until the room is saved.
    if (selRoomKey_ == 0)
        Lock_spdTypeFinish(true);
    else if (editMode_ || reference_)
        Lock_spdTypeFinish(reference_);
    DspSpread_spdTypeFinish();
    lblFinish_->setText(QStringLiteral("ﾀｲﾌﾟ内仕上構成（") + type_->text(2, std::max(1, selTypeRow_)).trimmed()
                        + QStringLiteral("／") + rooms_->text(rName, row).trimmed() + QStringLiteral("）"));
    finish_->setActiveCell(1, 1);
}

void frmTypeEstimationMain::DspSpread_spdTypeFinish()
{
    std::vector<FinishItem> items;
    if (selRoomKey_ != 0) {
        try {
            items = loadFinishItems(db(), selRoomKey_, parts_, unitNames());
        } catch (const platform::Error& e) {
            showError(e);
        }
    }
    const bool was = filling_;
    filling_ = true;
    finish_->setRedraw(false);
    finish_->clearBlock(CellRange::rows(1, std::max(1, finish_->maxRows())));
    finish_->setMaxRows(int(items.size()) + kSpareRows);
    // The red of an earlier room would stay on the cells, as clearing the texts is not relied on
    // for the colour; all codes start black.
    finish_->setForeColor(CellRange::column(fCode), Qt::black);
    for (int r = 1; r <= int(items.size()); ++r) {
        const FinishItem& it = items[size_t(r - 1)];
        for (int c = 1; c <= FinishColCount; ++c)
            finish_->setText(c, r, it.row[size_t(c)]);
        // Red marks a finish code that the lookup reports as not listed; finishLeave() uses the
        // same colours while typing.
        if (!it.listed)
            finish_->setForeColor(CellRange(fCode, r, fCode, r), QColor(255, 0, 0));
    }
    finish_->setRedraw(true);
    filling_ = was;
}

void frmTypeEstimationMain::Lock_spdTypeIn(bool locked)
{
    rooms_->setLocked(CellRange::columns(rClass, rEditor), locked);
    rooms_->setBackColor(CellRange::column(rName), locked ? kLockedBack : kOpenName);
    // Sequence, keys and login are filled by the program and stay locked even in edit mode.
    rooms_->setLocked(CellRange::column(rSeq), true);
    rooms_->setLocked(CellRange::columns(rKey1, rLogin), true);
    rooms_->setProtected(true);
}

void frmTypeEstimationMain::Lock_spdTypeFinish(bool locked)
{
    // In the reference window part and code are locked whatever the caller asks for.
    finish_->setLocked(CellRange::columns(fPart, fCode), locked || reference_);
    finish_->setLocked(CellRange::columns(fPlace, fKey2), true);
    finish_->setProtected(true);
}

void frmTypeEstimationMain::Set_RoomRowColor()
{
    rooms_->setRedraw(false);
    // Rooms with a shot code are shown in blue, the others in black. The colour depends on the
    // row's content, so this has to run again after rows have moved.
    for (int r = 1; r <= rooms_->maxRows(); ++r)
        rooms_->setForeColor(CellRange::row(r), keyOf(rooms_->text(rShot, r)) != 0 ? QColor(0, 0, 255) : QColor(0, 0, 0));
    rooms_->setRedraw(true);
}

// The whole grid as text, spare rows included: grid row r is element r - 1, while the column
// numbers stay as they are and element 0 of a row is unused. Code that wants filled rows only goes
// through usedRoomRows().
std::vector<RoomRow> frmTypeEstimationMain::roomRows() const
{
    std::vector<RoomRow> rows(size_t(rooms_->maxRows()));
    for (int r = 1; r <= rooms_->maxRows(); ++r)
        for (int c = 1; c <= RoomColCount; ++c)
            rows[size_t(r - 1)][size_t(c)] = rooms_->text(c, r);
    return rows;
}

std::vector<FinishRow> frmTypeEstimationMain::finishRows() const
{
    std::vector<FinishRow> rows(size_t(finish_->maxRows()));
    for (int r = 1; r <= finish_->maxRows(); ++r)
        for (int c = 1; c <= FinishColCount; ++c)
            rows[size_t(r - 1)][size_t(c)] = finish_->text(c, r);
    return rows;
}

// Gives 0 for a row outside the grid, so callers can pass the active or a found row without
// testing it.
long long frmTypeEstimationMain::roomKeyOfRow(int row) const
{
    return row >= 1 && row <= rooms_->maxRows() ? keyOf(rooms_->text(rKey1, row)) : 0;
}

// The selection is held within the data rows. Rows without a key are passed over, which is why the
// row commands save first: a room just typed has no key until then.
std::vector<long long> frmTypeEstimationMain::selectedRoomKeys() const
{
    std::vector<long long> keys;
    for (int r = std::max(1, rooms_->selRow1()); r <= std::min(rooms_->maxRows(), rooms_->selRow2()); ++r)
        if (const long long k = roomKeyOfRow(r))
            keys.push_back(k);
    return keys;
}

// The order of the rows on the screen, which the store uses to number the rooms again.
std::vector<long long> frmTypeEstimationMain::roomKeysInOrder() const
{
    std::vector<long long> keys;
    for (int r = 1; r <= rooms_->maxRows(); ++r)
        if (const long long k = roomKeyOfRow(r))
            keys.push_back(k);
    return keys;
}

std::vector<long long> frmTypeEstimationMain::selectedItemKeys() const
{
    std::vector<long long> keys;
    // An item key may be 0, so a row counts as stored when its key cell is a number and not when
    // the key differs from 0.
    for (int r = std::max(1, finish_->selRow1()); r <= std::min(finish_->maxRows(), finish_->selRow2()); ++r)
        if (numeric(finish_->text(fKey2, r)))
            keys.push_back(keyOf(finish_->text(fKey2, r)));
    return keys;
}

void frmTypeEstimationMain::showError(const platform::Error& e)
{
    platform::msgBox(e.description() + QStringLiteral("  ERRNO :") + QString::number(e.info().number), mb::OKOnly, kConfirm);
}

QString frmTypeEstimationMain::cutFile() const
{
    // The path is built from the login and the database name, so the file looked for at the start
    // is the one this login left for this project.
    return takeoff::roomlist::cutFilePath(platform::paths::workstationPath(QStringLiteral("QZ/TEMP2")),
                                          project_.state().loginName, QStringLiteral("TYPE_") + project_.database());
}

// ---- the room grid's cells ----

void frmTypeEstimationMain::tidyRoomCell(int col, int row)
{
    if (col == rClass) {
        applyCodeCell(*rooms_, rClass, rClassCode, row, classes_);
    } else if (col == rNo) {
        rooms_->setText(rNo, row, kyotu::LZeroToSpace(rooms_->text(rNo, row)).toText().trimmed());
    } else if (col == rCeiling) {
        const QString t = rooms_->text(rCeiling, row).trimmed();
        // The ceiling is given two decimals: "3" becomes "3.00" and "." becomes "0.00".
        // ceilingStored() takes a text without a point as empty, so a plain "3" would not be
        // stored. Empty text stays empty, and other text is left for leaveCell to refuse.
        if (t == u"." || (!t.isEmpty() && numeric(t)))
            rooms_->setText(rCeiling, row, QString::number(t == u"." ? 0.0 : t.toDouble(), 'f', 2));
    }
}

// Checks and saves the rooms when the focus leaves their grid. False means that the focus has to
// go back into it.
bool frmTypeEstimationMain::leaveRoomGrid()
{
    if (reference_) {
        return true;
    }
    if (editMode_) {
        if (const auto f = Chk_TypeRoomNo(roomRows())) {
            // The check counts rows from 0 and the grid from 1.
            rooms_->setActiveCell(f->column, f->row + 1);
            platform::msgBox(f->message, mb::Exclamation);
            return false;
        }
    }
    if (m_Edit_SpdTypeIn) {
        try {
            TypeRoomStore store(db(), project_.state().loginName);
            if (!store.clearedRoomsOk(roomRows())) {
                // The question is not asked here. The flag makes the type list, the fittings
                // button and the move button ask it when the user goes on that way.
                roomDataOk_ = false;
                return false;
            }
        } catch (const platform::Error& e) {
            showError(e);
            return false;
        }
        roomDataOk_ = true;
        if (!UpdSpread_spdTypeIn())
            return false;
        m_Edit_SpdTypeIn = false;
    }
    // Rows without a room number lose their stored room.
    const std::vector<RoomRow> rows = roomRows();
    // These rows are gathered after the save above has reloaded the grid, so the keys are those
    // now stored.
    std::vector<long long> gone;
    for (int i = 0; i < usedRoomRows(rows); ++i)
        if (blank(rows[size_t(i)][rNo]) && keyOf(rows[size_t(i)][rKey1]) != 0)
            gone.push_back(keyOf(rows[size_t(i)][rKey1]));
    if (!gone.empty()) {
        try {
            TypeRoomStore(db(), project_.state().loginName).deleteRooms(gone, roomKeysInOrder(), false);
        } catch (const platform::Error& e) {
            showError(e);
        }
        DspSpread_spdTypeIn();
    }
    // The save may have given the active row its key; selecting it again opens the finish grid for
    // it.
    selectRoom(std::max(1, rooms_->activeRow()));
    return true;
}

// Saves the room grid under the current type and reloads it. True also when there is nothing to
// save to, that is in the reference window or without types; on false the grid keeps what was
// typed.
bool frmTypeEstimationMain::UpdSpread_spdTypeIn()
{
    if (reference_ || types_.empty())
        return true;
    // The store writes new keys into this copy. A failed save therefore leaves the grid untouched,
    // and after a good one the keys reach it through the reload.
    std::vector<RoomRow> rows = roomRows();
    try {
        TypeRoomStore(db(), project_.state().loginName).save(target(), rows, memoryDefaults_);
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("部屋データを保存できませんでした。入力した内容はそのまま残っています。") + QChar(13)
                             + e.description(),
                         mb::Critical, kConfirm);
        return false;
    }
    const int active = std::max(1, rooms_->activeRow());
    DspSpread_spdTypeIn();
    // A new room has its key only now. Without this line the finish items typed next, or still
    // waiting to be saved, would have no room to go to.
    selRoomKey_ = roomKeyOfRow(active);
    m_Edit_SpdTypeIn = false;
    return true;
}

// ---- the finish grid ----

void frmTypeEstimationMain::finishLeave(int col, int row)
{
    if (col == fPart) {
        const QString t = finish_->text(fPart, row);
        QString name, key;
        if (splitChoice(t, name, key)) {
            finish_->setText(fPartKey, row, key);
            finish_->setText(fPart, row, name);
        } else {
            // Text that is neither blank nor a number is taken as the name already shown: the code
            // comes from the hidden cell, and the name is written again from the dictionary, so an
            // altered name does not stay.
            const QString k = blank(t) || numeric(t) ? rjust3(t) : rjust3(finish_->text(fPartKey, row));
            finish_->setText(fPart, row, parts_.value(k).trimmed());
        }
    }
    const QString part = partLookup(finish_->text(fPartKey, row));
    const QString code = finishLookup(finish_->text(fCode, row));
    FinishNames n;
    if (!blank(part) || !code.isEmpty()) {
        try {
            n = lookupFinish(db(), part, code, unitNames());
        } catch (const platform::Error& e) {
            showError(e);
            return;
        }
    } else {
        // With neither part nor code there is nothing to look up. The empty names clear the four
        // columns, and listed keeps the empty code cell from turning red.
        n.listed = true;
    }
    finish_->setText(fPlace, row, n.place);
    finish_->setText(fMaterial, row, n.material);
    finish_->setText(fSpec, row, n.spec);
    finish_->setText(fUnit, row, n.unit);
    finish_->setForeColor(CellRange(fCode, row, fCode, row), n.listed ? QColor(0, 0, 0) : QColor(255, 0, 0));
}

void frmTypeEstimationMain::UpdSpread_spdTypeFinish()
{
    if (reference_)
        return;
    // Items cannot be stored without a room key, so the grid is closed and the call ends without a
    // message.
    if (selRoomKey_ == 0) {
        Lock_spdTypeFinish(true);
        return;
    }
    try {
        TypeFinishStore(db()).save(selRoomKey_, finishRows());
    } catch (const platform::Error& e) {
        platform::msgBox(QStringLiteral("仕上データを保存できませんでした。入力した内容はそのまま残っています。") + QChar(13)
                             + e.description(),
                         mb::Critical, kConfirm);
        // Leaving before the reload keeps the typed items on the screen after a failure.
        return;
    }
    if (editMode_)
        Lock_spdTypeFinish(false);
    DspSpread_spdTypeFinish();
}

// ---- modes and moves ----

bool frmTypeEstimationMain::setEditMode(bool on)
{
    if (reference_)
        return false;
    if (on && !editMode_) {
        for (const char* f : {"Frm_ShiageCdSearchRet", "Frm_ShiageCdSearch", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
            if (auto* w = qobject_cast<QWidget*>(project_.toolWindows().find(QLatin1String(f))))
                w->close();
        auto refuse = [this](const QString& text) {
            // The click has already checked the edit button, so a refusal must set the view button
            // again to match the real mode.
            platform::msgBox(text, mb::Exclamation, kConfirm);
            if (modes_)
                modes_->button(0)->setChecked(true);
            return false;
        };
        try {
            // "D1" is taken in one serialised step, whoever holds it (the
            // own login included); then "D2" must be free.
            if (!locks_.take(app::LockKind::TypeIchiran))
                return refuse(takeoff::roomlist::listBusyMessage(project_.state().haitaUser));
            if (!locks_.chk_D1D9Lock(app::LockKind::TypeHiroi)) {
                // The holder's name is read first for the message. D1 was taken a moment ago and
                // is given back, since editing is refused and would otherwise block others.
                const QString holder = project_.state().haitaUser;
                locks_.upd_D1D9Lock(app::LockKind::TypeIchiran, true);
                return refuse(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"));
            }
        } catch (const platform::Error& e) {
            showError(e);
            return refuse(QString());
        }
    } else if (!on) {
        try {
            locks_.upd_D1D9Lock(app::LockKind::TypeIchiran, true);
        } catch (const platform::Error& e) {
            showError(e);
        }
    }
    editMode_ = on;
    if (modes_)
        modes_->button(on ? 1 : 0)->setChecked(true);
    Lock_spdTypeIn(!on);
    // Even in edit mode the finish grid opens only for a room that is stored.
    Lock_spdTypeFinish(!on || selRoomKey_ == 0);
    // The take-off of a room is reached from view mode alone; the double click follows the same
    // rule.
    move_->setEnabled(!on);
    rooms_->setEditModePermanent(on);
    finish_->setEditModePermanent(on);
    return true;
}

void frmTypeEstimationMain::CmdTypeFinish_Click()
{
    const int row = std::max(1, rooms_->activeRow());
    bool hasData = false;
    // A stored room whose seven entry cells are all blank is about to be removed, so it cannot be
    // opened.
    for (int c = rClass; c <= rEditor; ++c)
        hasData = hasData || !blank(rooms_->text(c, row));
    selRoomKey_ = roomKeyOfRow(row);
    if (!typeShown_ || selRoomKey_ == 0 || !hasData)
        return;
    if (reference_) {
        // The room in the reference take-off, which brings the list back
        // with its 他部屋参照.
        if (links_)
            links_->openTypeRoom(*this, selRoomKey_);
        return;
    }
    try {
        // The database is asked at this moment, because another login may have opened the room
        // since the grid was loaded. The reload then shows the present state.
        const QString holder = TypeRoomStore(db(), project_.state().loginName).heldByOther({selRoomKey_});
        if (!holder.isEmpty()) {
            DspSpread_spdTypeIn();
            platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), mb::Exclamation, kConfirm);
            return;
        }
    } catch (const platform::Error& e) {
        showError(e);
        return;
    }
    if (!roomDataOk_) {
        if (platform::msgBox(kClearedQuestion, mb::YesNo | mb::Question, kConfirm) != mb::Yes)
            return;
        UpdSpread_spdTypeIn();
    }
    // Closing saves and reloads the rooms and sets selRoomKey_ anew, so the wanted key is kept
    // apart.
    const long long key = selRoomKey_;
    // closeEvent() reads this flag: on the way to the take-off the dimension check is left out and
    // a different set of locks is given back.
    leaveForTakeoff_ = true;
    if (!close()) {
        leaveForTakeoff_ = false;
        return;
    }
    if (links_)
        links_->openTypeRoom(*this, key);
}

// ---- the edit commands ----

bool frmTypeEstimationMain::blankRowsInside(bool onRooms) const
{
    const GridModel& g = onRooms ? *rooms_ : *finish_;
    auto isBlank = [&](int r) {
        if (onRooms) {
            // Column 8, the sequence number, is left out: it is filled by the program and does not
            // make a row used. The key in column 9 does.
            for (int c : {1, 2, 3, 4, 5, 6, 7, 9})
                if (!blank(g.text(c, r)))
                    return false;
            return true;
        }
        return blank(g.text(fPartKey, r)) && blank(g.text(fCode, r));
    };
    // Blank rows after the last used one are the spare rows and do not count.
    int last = g.maxRows();
    while (last > 0 && isBlank(last))
        --last;
    bool gap = false;
    // Rows with A, blank, B give true, as does a blank row above the first used one. A block of
    // used rows from the top gives false.
    for (int r = 1; r <= last; ++r) {
        if (isBlank(r))
            gap = true;
        else if (gap)
            return true;
    }
    return false;
}

// True means that the command must stop: another login holds a selected room, or the test itself
// failed and was reported. A selection of single cells is not tested, as it does not remove stored
// rooms.
bool frmTypeEstimationMain::heldRoomRefused()
{
    if (!rooms_->isWholeRowsSelected())
        return false;
    try {
        const QString holder = TypeRoomStore(db(), project_.state().loginName).heldByOther(selectedRoomKeys());
        if (holder.isEmpty())
            return false;
        DspSpread_spdTypeIn();
        platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), mb::Exclamation, kConfirm);
    } catch (const platform::Error& e) {
        showError(e);
    }
    return true;
}

// Gives up a cut that was not pasted: the outlines kept for it are deleted, and then its file. In
// this order a failing delete leaves the file in place.
void frmTypeEstimationMain::finishPendingCut()
{
    if (!clip_.cutPending)
        return;
    try {
        TypeRoomStore(db(), project_.state().loginName).finishCut(clip_);
        takeoff::roomlist::dropCutFile(cutFile());
    } catch (const platform::Error& e) {
        showError(e);
    }
}

// Runs one menu command on the room or finish grid; index is the place in the item list of
// buildMenus(). A store error ends the command with a message.
void frmTypeEstimationMain::Exec_EditMenu(int index, bool onRooms)
{
    if (reference_ && index != 4 && index != 10)
        return;
    // Commands that may change data mark the session in advance. More rows, copy and widths change
    // none, and the delete (8) marks it at the end, after the user has confirmed.
    if (index != 2 && index != 4 && index != 8 && index != 10)
        siageUpd_ = true;
    GridModel& g = onRooms ? *rooms_ : *finish_;
    const bool whole = g.isWholeRowsSelected();
    const QString login = project_.state().loginName;
    // True ends the command. Saving closes the gaps and moves the rows up, so the selection may no
    // longer cover the rows the user meant and has to be checked again.
    auto blankCheck = [&] {
        if (!blankRowsInside(onRooms))
            return false;
        platform::msgBox(QStringLiteral("行間に空白行がありますので再表示します。") + QChar(13)
                             + QStringLiteral("再度、選択を確認してください。"),
                         mb::Exclamation);
        if (onRooms)
            UpdSpread_spdTypeIn();
        else
            UpdSpread_spdTypeFinish();
        return true;
    };
    // In column 1 the code is copied, not the name shown, into a buffer of the grid's own; an
    // empty code is kept as "0". Other columns go to the system clipboard as tab-separated text.
    auto cellCopy = [&] {
        if (g.activeCol() == 1) {
            const QString code = g.text(onRooms ? int(rClassCode) : int(fPartKey), g.activeRow());
            (onRooms ? roomCodeCopy_ : finishCodeCopy_) = blank(code) ? QStringLiteral("0") : code;
        } else {
            QGuiApplication::clipboard()->setText(g.toTsv(g.selection()));
        }
    };
    try {
        switch (index) {
        case 0:
            // マスタ参照: the room-name picker for the room name cell.
            if (onRooms && editMode_ && !reference_ && g.activeCol() == rName && links_)
                if (pickers::PickerCalls* calls = links_->pickerCalls()) {
                    // The picker answers later through takePick(), which writes to the cell
                    // recorded here even if the active cell has moved by then.
                    recorded_.control = QStringLiteral("spdTypeIn");
                    recorded_.col = rName;
                    recorded_.row = g.activeRow();
                    calls->setCaller(this);
                    calls->open(7, project_.state().sanshoKind == 1 ? pickers::kOpenMaster : pickers::kOpenAdditions);
                }
            break;
        case 2:
            g.setMaxRows(g.maxRows() + 50);
            break;
        case 3:
            if (!whole) {
                cellCopy();
                // Single cells are only emptied on the screen; the edit flag set next makes a
                // later save carry it over.
                g.clearBlock(g.selection());
                (onRooms ? m_Edit_SpdTypeIn : m_Edit_SpdTypeFinish) = true;
            } else if (onRooms) {
                if (heldRoomRefused() || blankCheck())
                    return;
                // An earlier cut must be closed before clip_ is overwritten, or its kept outlines
                // could no longer be found. The save that follows gives every new room the key the
                // cut needs.
                finishPendingCut();
                if (!UpdSpread_spdTypeIn())
                    return;
                TypeRoomStore store(db(), login);
                const auto outcome = store.cut(selectedRoomKeys(), roomKeysInOrder(), clip_, cutFile());
                if (outcome == takeoff::roomlist::CutOutcome::FileFailed)
                    platform::msgBox(QStringLiteral("切り取りした部屋を保存できませんでした。部屋は削除されていません。"), mb::Critical,
                                     kConfirm);
                // The grid is read again whatever the outcome, so after a failed cut file the
                // rooms show as still stored.
                DspSpread_spdTypeIn();
                selectRoom(std::max(1, rooms_->selRow1()));
            } else {
                if (blankCheck())
                    return;
                UpdSpread_spdTypeFinish();
                TypeFinishStore store(db());
                // The items are copied before they are deleted, as the copy reads them from the
                // database by key.
                finishCopy_ = store.copy(selRoomKey_, selectedItemKeys());
                store.deleteItems(selRoomKey_, selectedItemKeys());
                DspSpread_spdTypeFinish();
            }
            break;
        case 4:
            if (!whole) {
                cellCopy();
            } else if (onRooms) {
                if (blankCheck())
                    return;
                if (!reference_) {
                    // The new copy takes the place of the clipboard, so a cut waiting there is
                    // given up first. The reference window has no cut and saves nothing.
                    finishPendingCut();
                    if (!UpdSpread_spdTypeIn())
                        return;
                }
                clip_ = TypeRoomStore(db(), login).copy(selectedRoomKeys());
                clip_.cutPending = false;
            } else {
                if (blankCheck())
                    return;
                UpdSpread_spdTypeFinish();
                finishCopy_ = TypeFinishStore(db()).copy(selRoomKey_, selectedItemKeys());
            }
            break;
        case 5:
            if (g.activeCol() == 1) {
                const QString code = onRooms ? roomCodeCopy_ : finishCodeCopy_;
                // With nothing copied yet the code is "0", looked up as "  0"; a code missing from
                // the dictionary leaves the name empty.
                const QString key = rjust3(code.isEmpty() ? QStringLiteral("0") : code);
                g.setText(1, g.activeRow(), (onRooms ? classes_ : parts_).value(key).trimmed());
                g.setText(onRooms ? int(rClassCode) : int(fPartKey), g.activeRow(), key);
            } else {
                g.pasteTsv(g.activeCol(), g.activeRow(), QGuiApplication::clipboard()->text());
            }
            (onRooms ? m_Edit_SpdTypeIn : m_Edit_SpdTypeFinish) = true;
            break;
        case 6: {
            // Rows 3 to 5 selected give three blank rows from row 3 on; at least one row is put
            // in.
            const int r1 = std::max(1, g.selRow1()), n = std::max(1, g.selRow2() - r1 + 1);
            g.insertRows(r1, n);
            // The active row is now a blank one without a key, so the finish grid must stop
            // showing the room that has moved down.
            if (onRooms)
                selectRoom(r1);
            break;
        }
        case 7:
            if (onRooms) {
                if (blankCheck() || !UpdSpread_spdTypeIn())
                    return;
                // The rooms go in before the first stored room at or below the active row. When
                // there is none the key stays 0, and the store adds them at the end.
                long long before = 0;
                const int used = usedRoomRows(roomRows());
                for (int r = std::max(1, rooms_->activeRow()); r <= used && before == 0; ++r)
                    before = roomKeyOfRow(r);
                // paste() clears the pending flag, so it is read beforehand.
                const bool cut = clip_.cutPending;
                TypeRoomStore(db(), login).paste(target(), clip_, before, shotCopy_ && shotCopy_->isChecked());
                if (cut) {
                    // Cut rooms can be pasted once, because their outlines are handed on and not
                    // copied; copied rooms stay on the clipboard for further pastes.
                    clip_ = {};
                    takeoff::roomlist::dropCutFile(cutFile());
                }
                DspSpread_spdTypeIn();
                selectRoom(std::max(1, rooms_->selRow1()));
            } else {
                if (blankCheck())
                    return;
                UpdSpread_spdTypeFinish();
                if (finishCopy_.empty() || selRoomKey_ == 0)
                    return;
                // As with the rooms, the place is given by the first stored item at or below the
                // active row, and 0 means that none follows.
                long long before = 0;
                for (int r = std::max(1, finish_->activeRow()); r <= finish_->maxRows() && before == 0; ++r)
                    if (numeric(finish_->text(fKey2, r)))
                        before = keyOf(finish_->text(fKey2, r));
                TypeFinishStore(db()).insertCopied(selRoomKey_, before, finishCopy_);
                DspSpread_spdTypeFinish();
            }
            break;
        case 8:
            if (onRooms) {
                // The order is: refuse held rooms, refuse a gap, save so that each room has a key,
                // and only then ask. The box opens on Cancel, so Enter alone deletes nothing.
                if (heldRoomRefused() || blankCheck() || !UpdSpread_spdTypeIn())
                    return;
                if (platform::msgBox(QStringLiteral("選択された部屋データを削除します。"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                                     QStringLiteral("削除確認"))
                    != mb::OK)
                    return;
                deleteRooms(false);
            } else {
                if (blankCheck())
                    return;
                UpdSpread_spdTypeFinish();
                if (platform::msgBox(QStringLiteral("選択されたデータを削除します。"), mb::OKCancel | mb::Question | mb::DefaultButton2,
                                     QStringLiteral("削除確認"))
                    != mb::OK)
                    return;
                TypeFinishStore(db()).deleteItems(selRoomKey_, selectedItemKeys());
                DspSpread_spdTypeFinish();
            }
            break;
        case 10:
            resetColumnWidths();
            break;
        default:
            break;
        }
    } catch (const platform::Error& e) {
        showError(e);
        return;
    }
    if (index == 8)
        siageUpd_ = true;
    // Rows may have been moved, added or taken out, and the blue of shot rooms has to follow them.
    Set_RoomRowColor();
}

void frmTypeEstimationMain::deleteRooms(bool cut)
{
    QString holder;
    // The first selected row is noted before the reload, so that the room which moves up into it
    // can be selected.
    const int first = std::max(1, rooms_->selRow1());
    if (!TypeRoomStore(db(), project_.state().loginName).deleteRooms(selectedRoomKeys(), roomKeysInOrder(), cut, &holder)) {
        // Nothing was deleted; the reload shows the state the other login has made.
        DspSpread_spdTypeIn();
        platform::msgBox(QStringLiteral("「 ") + holder + QStringLiteral(" 」 が編集中です。"), mb::Exclamation, kConfirm);
        return;
    }
    DspSpread_spdTypeIn();
    rooms_->setActiveCell(1, first);
    selectRoom(first);
}

// ---- column widths and the splitter ----

void frmTypeEstimationMain::applyColumnWidths(bool standard)
{
    GridModel* grids[3] = {type_.get(), rooms_.get(), finish_.get()};
    for (int g = 0; g < 3; ++g) {
        QStringList stored;
        if (!standard)
            func::Load_SpdColWidth(*grids[g], kWidthSections[g], stored);
        // The stored list is used with the column number as index. If the entry of column 1 is
        // missing or blank, the whole grid takes its standard widths.
        const bool useStored = stored.size() > 1 && !stored[1].trimmed().isEmpty();
        const std::vector<double>& std = kStandardWidths[g];
        for (int c = 1; c <= grids[g]->maxCols() && c <= int(std.size()); ++c) {
            bool ok = false;
            const double w = useStored && c < stored.size() ? stored[c].toDouble(&ok) : 0;
            // ok is true only for a stored number that could be read, so one missing or spoilt
            // entry falls back on the standard width of that column alone.
            grids[g]->setColWidth(c, ok ? w : std[size_t(c - 1)]);
        }
    }
}

void frmTypeEstimationMain::sideWindows(bool show)
{
    int ignored = 0;
    // The error list gives way to either kind of window; the two finish code search windows are
    // hidden and shown again by the reference window only.
    for (const char* f : {"Frm_ErrorList", "Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet"})
        if (reference_ || QLatin1String(f) == QLatin1String("Frm_ErrorList"))
            func::CtlLoadedForm(project_.toolWindows(), QLatin1String(f), nullptr, show ? func::FormAction::Show : func::FormAction::Hide, {}, ignored);
}

void frmTypeEstimationMain::resetColumnWidths()
{
    applyColumnWidths(true);
}

void frmTypeEstimationMain::saveColumnWidths()
{
    // Widths changed in the reference window are not kept.
    if (reference_)
        return;
    func::Save_SpdColWidth(*type_, kWidthSections[0]);
    func::Save_SpdColWidth(*rooms_, kWidthSections[1]);
    func::Save_SpdColWidth(*finish_, kWidthSections[2]);
}

int frmTypeEstimationMain::splitterTopTwips() const
{
    const QList<int> s = splitter_->sizes();
    // The reverse of applySplitterTop(): an upper panel of 200 pixels is stored as 475 + 3000 =
    // 3475, and 3475 gives 200 pixels again. The 475 must be the same in both.
    return 475 + (s.isEmpty() ? 0 : s.front()) * kTwipsPerPixel;
}

void frmTypeEstimationMain::applySplitterTop(int twips)
{
    // Without a stored position 3730 is used, which makes the upper panel (3730 - 475) / 15 = 217
    // pixels high.
    if (twips <= 0)
        twips = 3730;
    const int upper = std::max(kMinPanelTwips, twips - 475) / kTwipsPerPixel;
    // load() calls this before the window has its final size, so the height may still be too
    // small; the total is taken as at least 539 - 60 = 479 pixels.
    const int total = std::max(splitter_->height(), 8085 / kTwipsPerPixel - 60);
    splitter_->setSizes({upper, std::max(kMinPanelTwips / kTwipsPerPixel, total - upper)});
}

// ---- closing ----

bool frmTypeEstimationMain::closeSteps(bool forMove)
{
    if (reference_)
        return true;
    const QString login = project_.state().loginName;
    TypeRoomStore store(db(), login);
    try {
        if (!store.clearedRoomsOk(roomRows())) {
            if (platform::msgBox(kClearedQuestion, mb::YesNo | mb::Question, kConfirm) != mb::Yes)
                return false;
            UpdSpread_spdTypeIn();
        }
    } catch (const platform::Error& e) {
        showError(e);
    }
    MdlAPI_INIFile::PutIniValue(kShotSection, QStringLiteral("FLG"), shotCopy_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (const auto f = Chk_TypeRoomNo(roomRows())) {
        rooms_->setActiveCell(f->column, f->row + 1);
        platform::msgBox(f->message, mb::Exclamation);
        roomView_->setFocus();
        return false;
    }
    // The clipboard ends with the window, so a cut not pasted by now is given up here.
    finishPendingCut();
    try {
        const std::vector<RoomRow> rows = roomRows();
        std::vector<long long> gone;
        // A stored room whose number was blanked is deleted with its lines, the same rule as in
        // leaveRoomGrid(); the shot outline goes too, because this is no cut.
        for (int i = 0; i < usedRoomRows(rows); ++i)
            if (blank(rows[size_t(i)][rNo]) && keyOf(rows[size_t(i)][rKey1]) != 0)
                gone.push_back(keyOf(rows[size_t(i)][rKey1]));
        if (!gone.empty()) {
            store.deleteRooms(gone, roomKeysInOrder(), false);
            DspSpread_spdTypeIn();
        }
        // The dimension check is left out on the way to the take-off.
        if (project_.options().checks.zogenChk && !forMove)
            if (const auto f = Chk_TypeHeyaSunpo(db(), roomRows(), project_.options().tatKigoInputX)) {
                platform::msgBox(f->message, mb::Exclamation, takeoff::roomlist::checkTitle());
                return false;
            }
    } catch (const platform::Error& e) {
        showError(e);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rooms go first: a room typed just now gets its key in this save, and selRoomKey_ takes
    // it over for the finish items saved next.
    const bool saved = UpdSpread_spdTypeIn();
    if (saved && m_Edit_SpdTypeFinish)
        UpdSpread_spdTypeFinish();
    QApplication::restoreOverrideCursor();
    if (!saved)
        return false;
    return true;
}

void frmTypeEstimationMain::closeEvent(QCloseEvent* e)
{
    // A further close request after the work is done is accepted at once, so nothing is saved and
    // no lock given back twice.
    if (closed_) {
        e->accept();
        return;
    }
    // Open editors are ended first, so that the checks and saves find the typed text in the grids.
    if (roomView_->isEditing())
        roomView_->stopEdit();
    if (finishView_->isEditing())
        finishView_->stopEdit();
    if (!closeSteps(leaveForTakeoff_)) {
        e->ignore();
        return;
    }
    // From here on the focus and click handlers leave the grids alone while the window goes away.
    closed_ = true;
    saveColumnWidths();
    func::WriteIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), kSplitSection, QStringLiteral("01"),
                   QString::number(splitterTopTwips()));
    if (!reference_) {
        try {
            // Only a lock the constructor really got is given back.
            if (d3Held_)
                locks_.upd_D1D9Lock(app::LockKind::TypeHiroiOpen, true);
            // A normal close ends the login's marks and gives back the list lock. On the way to
            // the take-off both are left alone, and the lock kind SiageHeyaIchiranOpen is given
            // back.
            if (!leaveForTakeoff_) {
                mdlChgSQL::clrLockA4(db(), project_.state().loginName);
                locks_.upd_D1D9Lock(app::LockKind::TypeIchiran, true);
            } else {
                locks_.upd_D1D9Lock(app::LockKind::SiageHeyaIchiranOpen, true);
            }
        } catch (const platform::Error& err) {
            showError(err);
        }
        // siageUpd_ stands for changes already saved, the two edit flags for typing that is still
        // marked; any one of them reports the project as edited.
        if (siageUpd_ || m_Edit_SpdTypeIn || m_Edit_SpdTypeFinish)
            mdlChgSQL::SetInputEditChk(project_.project(), 2, 1);
        if (shell_)
            shell_->setEnabled(true);
        // The shell's commands as the windows still open allow.
        if (auto* host = dynamic_cast<kyotu::TypeMenuHost*>(shell_.data()))
            host->menuCtlInputForm(this, kyotu::FormMenu::Close);
    }
    // Brings back the side windows that were hidden when this window opened.
    sideWindows(true);
    e->accept();
}

} // namespace types::ui
