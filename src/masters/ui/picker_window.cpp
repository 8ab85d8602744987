/*
 * Builds and runs one name picker window, whose rows a double click or Enter hands to the desk as
 * a pick. The constructor creates the controls the WindowKind asks for, then places the window and
 * fills the list from the database of its family. What windows pass to one another (current codes,
 * search text, placements) lives in the desk's PickerState, read on opening and written on clicks,
 * jumps and closing. Master windows also have an edit mode: clickAdd takes the locks and copies
 * the list to a second grid; clickRefer or closeEvent saves changed rows and then releases the
 * locks.
 */
#include "masters/ui/picker_window.h"

#include "common/grid_helpers.h"
#include "common/logging.h"
#include "app/appstate.h"
#include "app/locks.h"
#include "common/ui/pickers.h"
#include "masters/small_masters.h"
#include "masters/ui/picker_desk.h"
#include "masters/pickers/mst_sansyo.h"
#include "masters/pickers/name_checks.h"
#include "masters/pickers/transfer.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "platform/ui/window_keeper.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

using pickers::Family;
using pickers::PickSource;
namespace tw = platform::gridunits;

namespace {

// Blank rows kept below the data of a list, and the starting size of the edit grid; the unit
// picker and openKind 12 size their lists differently.
constexpr int kExtraRows = 50;

// The result is cut toward zero, so a twips value that is no whole number of pixels loses its
// fraction here.
int toPx(int twips) { return twips / tw::kTwipsPerPixel; }
int toTwips(int px) { return px * tw::kTwipsPerPixel; }

bool isMaster(const pickers::WindowKind& k) { return k.family == Family::Master; }
bool isAdditions(const pickers::WindowKind& k) { return k.family == Family::Additions; }

// Any family but Additions maps to Master, the unit picker included, so pickRow tests for the unit
// family itself before it asks here.
PickSource sourceOf(const pickers::WindowKind& k)
{
    return isAdditions(k) ? PickSource::Additions : PickSource::Master;
}

// Codes compared as numbers, as the lists show them.
bool sameCode(const QString& a, const QString& b, int width)
{
    // A blank first code matches nothing, so an empty list row is never taken for an empty wanted
    // code. Both sides go through listCode at the same width, which lets a stored code and a code
    // read from list cells meet in one form.
    return !a.trimmed().isEmpty() && pickers::listCode(a, width) == pickers::listCode(b, width);
}

// Turns a code into the zero-filled form used as a database key: listCode brings it to the list
// form, then the blanks become zeros. A list code of two blanks and "5" at width 3 ends as "005".
QString storedForm(const QString& code, int width)
{
    QString t = pickers::listCode(code, width);
    return t.replace(QLatin1Char(' '), QLatin1Char('0'));
}

void logFailure(const pickers::WindowKind& k, const QString& what)
{
    mdlLogging::WriteLog(3, k.name + QStringLiteral(": ") + what);
}

} // namespace

// The order matters at the end: place() runs before fill(), because fill() ends in fitColumns(),
// which measures the window. Connections are made before the first fill, and fillCombo calls
// parentChanged itself, so no list depends on a signal raised during construction.
PickerWindow::PickerWindow(PickerDesk& desk, const pickers::WindowKind& kind)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                           | Qt::WindowTitleHint),
      desk_(desk), kind_(kind)
{
    // Closing destroys the window, so code that runs after close() must not rely on members;
    // jump() copies what it needs first. The desk keeps its windows in QPointers, and closeEvent
    // also reports the closing to it directly.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(kind.name);
    setWindowTitle(kind.caption);
    const bool unit = kind.family == Family::Unit;
    // The additions' windows have a background colour of their own; master and unit windows share
    // the other one.
    setStyleSheet(QStringLiteral("PickerWindow { background: %1; }")
                      .arg(isAdditions(kind) ? QStringLiteral("rgb(255,224,192)") : QStringLiteral("rgb(255,192,192)")));
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    f.setPointSizeF(unit ? 9.75 : 11.25);
    setFont(f);

    // A name list has one column for each code character plus the name column. The unit picker has
    // three fixed columns and 36 fixed rows, which fillUnit relies on.
    const int cols = unit ? 3 : kind.codeCells + 1;
    grid_ = std::make_unique<platform::GridModel>(cols, unit ? 36 : kExtraRows);
    grid_->setHeaderNumbers(false);
    // One heading over the code's one-character cells.
    grid_->setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_->setHeadingSpan(1, kind.codeCells);
    grid_->setText(kind.nameCell(), 0, QStringLiteral("名称"));
    for (int c = 1; c <= kind.codeCells; ++c)
        grid_->setColWidth(c, 2);
    grid_->setColWidth(kind.nameCell(), 18.75);
    grid_->setProtected(true);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    vaSpread1->setClipboardKeysEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // This must come before setMenuBar, because buildMenus creates the menu bar that the layout
    // takes.
    buildMenus();
    layout->setMenuBar(menuBar);
    if (isMaster(kind)) {
        // The mode band: 参照 lists, 追加 edits the names of the list (the
        // nested windows: of the parent chosen in the combo).
        auto* band = new QHBoxLayout;
        option0 = new QRadioButton(QStringLiteral("参照"), this);
        option0->setObjectName(QStringLiteral("Option1_0"));
        option0->setChecked(true);
        option1 = new QRadioButton(QStringLiteral("追加"), this);
        option1->setObjectName(QStringLiteral("Option1_1"));
        // The clicked signal is used because setChecked does not raise it. clickAdd and clickRefer
        // can thus put the radio buttons back after a refusal or a failed save without starting
        // the other handler.
        connect(option1, &QRadioButton::clicked, this, [this] { clickAdd(); });
        connect(option0, &QRadioButton::clicked, this, [this] { clickRefer(); });
        band->addWidget(option0);
        band->addWidget(option1);
        band->addStretch();
        layout->addLayout(band);
    }
    if (kind.nested) {
        parentCombo = new QComboBox(this);
        parentCombo->setObjectName(kind.tables.front() == meisho::NameTable::Kamoku ? QStringLiteral("Cmb_Syumoku")
                                                                                     : QStringLiteral("Cmb_Kamoku"));
        parentCombo->setMaxVisibleItems(20);
        layout->addWidget(parentCombo);
    }
    if (kind.search) {
        auto* row1 = new QHBoxLayout;
        optSearchType0 = new QRadioButton(QStringLiteral("前方一致"), this);
        optSearchType0->setObjectName(QStringLiteral("optSearchType_0"));
        optSearchType1 = new QRadioButton(QStringLiteral("あいまい"), this);
        optSearchType1->setObjectName(QStringLiteral("optSearchType_1"));
        row1->addWidget(optSearchType0);
        row1->addWidget(optSearchType1);
        row1->addStretch();
        auto* row2 = new QHBoxLayout;
        txtSearchKey = new QLineEdit(this);
        txtSearchKey->setObjectName(QStringLiteral("txtSearchKey"));
        cmdSearch = new QPushButton(QStringLiteral("検索"), this);
        cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
        cmdSearch->setAutoDefault(false);
        row2->addWidget(txtSearchKey, 1);
        row2->addWidget(cmdSearch);
        layout->addLayout(row1);
        layout->addLayout(row2);
        // The search runs only on the button or on Return. Typing in the field, or clearing it
        // from code, leaves the list as it is.
        connect(cmdSearch, &QPushButton::clicked, this, [this] { fill(); });
        connect(txtSearchKey, &QLineEdit::returnPressed, this, [this] { fill(); });
    }
    if (unit) {
        auto* heads = new QHBoxLayout;
        heads->addWidget(new QLabel(QStringLiteral("ｺｰﾄﾞ"), this));
        heads->addWidget(new QLabel(QStringLiteral("名称"), this));
        heads->addStretch();
        layout->addLayout(heads);
    }
    layout->addWidget(vaSpread1, 1);
    if (isMaster(kind)) {
        editGrid_ = std::make_unique<platform::GridModel>(2, kExtraRows);
        editGrid_->setHeaderNumbers(false);
        editGrid_->setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
        editGrid_->setText(2, 0, QStringLiteral("名称"));
        GblMdlSpreadSupportFunc::SetColEdit(*editGrid_, 2, 0, meisho::info(kind.tables.front()).nameBytes, 0);
        vaSpread2 = new platform::GridView(this);
        vaSpread2->setObjectName(QStringLiteral("vaSpread2"));
        vaSpread2->setGridModel(editGrid_.get());
        vaSpread2->setImeEnabled(1, false);
        // Lets digits, backspace, tab, line feed and carriage return through with 0 and answers 1
        // for every other code, so the code column is meant for numbers.
        vaSpread2->setKeyFilter(1, [](int code) {
            return (code >= '0' && code <= '9') || code == 8 || code == 9 || code == 10 || code == 13 ? 0 : 1;
        });
        vaSpread2->hide();
        layout->addWidget(vaSpread2, 1);
        // Either signal marks the rows as changed, and editFlg alone decides whether leaving the
        // edit mode saves. clickAdd clears the flag after it has copied the list in.
        connect(vaSpread2, &platform::GridView::cellChanged, this, [this](int, int) { editFlg = true; });
        connect(vaSpread2, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) { editFlg = true; });
        // When the code column is left, the typed code is rewritten through RightCode at this
        // window's code width. Row 0 is the heading and is passed over.
        connect(vaSpread2, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
            if (col == 1 && row > 0)
                editGrid_->setText(1, row, MstSansyo::RightCode(editGrid_->text(1, row), codeWidth()));
        });
        // This one master window gets no editing popup, so popEdit is not set for it here.
        if (kind.name != QStringLiteral("nm_naigai_s"))
            buildEditPopup();
    }

    if (isAdditions(kind))
        buildListPopup();

    connect(vaSpread1, &platform::GridView::cellDoubleClicked, this, [this](int, int row) { pickRow(row); });
    connect(vaSpread1, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key != Qt::Key_Return && e->key != Qt::Key_Enter)
            return;
        e->key = 0;
        const int row = grid_->activeRow();
        // Enter makes the row current before picking it, except in the master list of openKind 3:
        // there a row becomes current through a click, and moving to it only hands its code to the
        // shared context.
        if (kind_.openKind == 1 || (isAdditions(kind_) && kind_.openKind == 3))
            rememberRowCode(row);
        pickRow(row);
    });
    connect(vaSpread1, &platform::GridView::cellClicked, this, [this](int, int row) { rememberRowCode(row); });
    if (isMaster(kind) && kind.openKind == 3) {
        // Moving to another row hands its cost item out; only a click makes
        // it the current one that the jumps take along.
        connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int, int row, int, int newRow, bool*) {
            if (newRow > 0 && newRow != row)
                desk_.state().context(PickSource::Master).kamoku = kamokuOfRow(newRow);
        });
    }
    // Qt raises activated only for a choice by the user, not for setCurrentIndex, so fillCombo has
    // to call parentChanged itself after it selects an entry.
    if (parentCombo)
        connect(parentCombo, &QComboBox::activated, this, [this](int i) { parentChanged(i); });

    place();
    fill();
}

PickerWindow::~PickerWindow() = default;

// ---- menus ----

void PickerWindow::buildMenus()
{
    menuBar = new QMenuBar(this);
    QAction* close = menuBar->addAction(QStringLiteral("閉じる(&C)"));
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    // The unit picker has neither jumps nor a twin, so its menu ends with the close entry.
    if (kind_.family == Family::Unit)
        return;
    const int k = kind_.openKind;
    // The object names given here begin with "GO_", and setJumpsEnabled finds the jump entries by
    // that prefix. An entry named otherwise would stay usable during editing.
    auto addJump = [this](const char* name, const QString& caption, int target, bool direct) {
        QAction* a = menuBar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, target, direct] { jump(target, direct); });
    };
    if (k == 1) {
        addJump("GO_kamoku", QStringLiteral("科目(&K)"), 3, true);
    } else if (k == 3) {
        addJump("GO_shumoku", QStringLiteral("種目(&S)"), 1, true);
        addJump("GO_zairyo", QStringLiteral("材料(&Z)"), 8, false);
        addJump("GO_tekiyo", QStringLiteral("規格(&T)"), 9, false);
    } else if (k == 8) {
        addJump("GO_kamoku", QStringLiteral("科目(&K)"), 3, true);
        addJump("GO_tekiyo", QStringLiteral("規格(&T)"), 9, false);
    } else if (k == 9) {
        addJump("GO_kamoku", QStringLiteral("科目(&K)"), 3, true);
        addJump("GO_zairyo", QStringLiteral("材料(&Z)"), 8, false);
    }
    // The entry leads to the same list in the other family. Going from a nested additions window
    // to the master, the current work kind and cost item are put into the master's context first,
    // so that the master window opens on them; the other direction hands nothing over here.
    QAction* twin = menuBar->addAction(isMaster(kind_) ? QStringLiteral("追加名称(&M)") : QStringLiteral("名称ﾏｽﾀｰ(&M)"));
    twin->setObjectName(QStringLiteral("mnu_MstView"));
    connect(twin, &QAction::triggered, this, [this] {
        const bool toAdditions = isMaster(kind_);
        pickers::PickerState& st = desk_.state();
        if (!toAdditions && kind_.nested)
            st.context(PickSource::Master) = {shumokuCd_, kamokuCd_};
        // Kinds 8 and 9 go through the desk's open(), as the jumps to them do. The others are
        // shown directly, and nothing happens for a kind without a twin.
        if (kind_.openKind == 8 || kind_.openKind == 9)
            desk_.open(kind_.openKind, toAdditions ? pickers::kOpenAdditions : pickers::kOpenMaster);
        else if (const pickers::WindowKind* t = pickers::twinOf(kind_))
            desk_.show(*t);
    });
}

// Leaves this window for another of the same family. The current codes are written to the shared
// context before the close, since the next window reads its starting position there; `direct`
// shows the window found for the kind, otherwise the desk's open() decides.
void PickerWindow::jump(int openKind, bool direct)
{
    const PickSource src = sourceOf(kind_);
    pickers::PickContext& ctx = desk_.state().context(src);
    ctx.shumoku = shumokuCd_;
    // A jump to the work kinds (openKind 1) leaves the cost item in the context as it stands;
    // other targets get this window's cost item.
    if (openKind != 1)
        ctx.kamoku = kamokuCd_;
    // Desk and source are copied to locals because the window deletes itself on closing; nothing
    // after close() uses a member. Closing first also stores this window's placement before the
    // next window opens.
    PickerDesk& desk = desk_;
    const int source = src == PickSource::Additions ? pickers::kOpenAdditions : pickers::kOpenMaster;
    close();
    if (direct) {
        if (const pickers::WindowKind* w = pickers::windowFor(openKind, source))
            desk.show(*w);
    } else {
        desk.open(openKind, source);
    }
}

// ---- placement ----

void PickerWindow::place()
{
    pickers::Placement& p = desk_.state().place(isAdditions(kind_), kind_.slot);
    const bool kept = kind_.slot > 0 && p.isSet();
    // Opened from a grid's cell, a name picker stands beside that cell (at
    // its kept size); otherwise where it was left, else at the screen's right
    // edge; however it opens, its frame, title bar included, stands inside the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1024 by 768 area stands in, so the sums below still have a size
    // to work with.
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (kind_.family != Family::Unit) {
        const QSize size = kept ? QSize(toPx(p.width), toPx(p.height))
                                : QSize(toPx(kind_.defaultWidth),
                                        kind_.defaultHeight > 0 ? toPx(kind_.defaultHeight) : avail.height());
        // An empty rectangle means that the focus is in no grid, and the search for a place goes
        // on below.
        const QRect at = PickerDesk::openingPlace(size);
        if (!at.isEmpty()) {
            setGeometry(platform::ui::clientInScreen(at));
            return;
        }
    }
    if (kept) {
        setGeometry(platform::ui::clientInScreen(QRect(toPx(p.left), toPx(p.top), toPx(p.width), toPx(p.height))));
        return;
    }
    const int w = toPx(kind_.defaultWidth);
    if (kind_.family == Family::Unit) {
        // Against the editing shell, else against the calling screen.
        const int h = toPx(kind_.defaultHeight);
        QWidget* ref = func::LoadedForm(desk_.referenceWindows(), QStringLiteral("MDI_data_main"));
        if (!ref)
            ref = qobject_cast<QWidget*>(desk_.state().callerScreen());
        // The calling screen may be gone or not be a widget; the cast then gives null and the
        // available screen area serves as the reference.
        const QRect r = ref ? ref->window()->frameGeometry() : avail;
        int top = r.top() + (r.height() - h) / 2;
        if (top < 0)
            top = 0;
        else if (top + h > avail.height())
            top = avail.height() - h;
        // Five sixths of the spare width go to the left of the window. With a reference 1200 wide
        // starting at 0 and a window 240 wide, the spare 960 divided by 1.2 puts the left edge at
        // 800, leaving 160 on the right.
        int left = r.left() + static_cast<int>((r.width() - w) / 1.2);
        if (left < 0)
            left = 0;
        else if (left > avail.width())
            left = avail.width() - w;
        setGeometry(platform::ui::clientInScreen(QRect(left, top, w, h)));
        return;
    }
    const int h = kind_.defaultHeight > 0 ? toPx(kind_.defaultHeight) : avail.height();
    setGeometry(platform::ui::clientInScreen(QRect(avail.left() + avail.width() - w, avail.top(), w, h)));
}

// ---- edit mode ----

void PickerWindow::clickAdd()
{
    if (!option1 || editing_)
        return;
    // Clearing the key does not refill the list. The copy below reads hidden rows too, so a list
    // narrowed by a search still reaches the edit grid whole.
    if (txtSearchKey)
        txtSearchKey->clear();
    app::AppState& s = desk_.appState();
    if (!MstSansyo::HasEditRight(s.userKengen)) {
        platform::msgBox(MstSansyo::NoRightMessage(s.loginName), platform::mb::Critical);
        // clickRefer refills the list only when reload_ is set while no edit is running. It is
        // called by hand because setChecked raises no clicked signal.
        reload_ = true;
        option0->setChecked(true);
        clickRefer();
        return;
    }
    if (skipAdd_) {
        skipAdd_ = false;
        return;
    }
    const QString db = desk_.nameMasterDatabase();
    // Shared way out when someone else holds the lock or the mark. It names the holder left in
    // haitaUser, gives the edit lock back, and returns to the list, read anew since the other user
    // may be changing it.
    auto refuse = [&] {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser),
                         platform::mb::Exclamation, QStringLiteral("確認"));
        MstSansyo::MstEditUnlock(s, kind_.pickKind, db);
        reload_ = true;
        option0->setChecked(true);
        clickRefer();
    };
    // An edit lock of this kind still held under this database is dropped before a new one is
    // asked for. MstEditLock answers true when the lock was not obtained.
    MstSansyo::MstEditUnlock(s, kind_.pickKind, db);
    if (MstSansyo::MstEditLock(s, kind_.pickKind, db)) {
        refuse();
        return;
    }
    if (!takeParent()) {
        refuse();
        return;
    }
    // The database name is kept from the moment of locking, so that the later unlock names the
    // same one even if the desk's name master changes meanwhile.
    lockedDb_ = db;
    editing_ = true;
    platform::GridModel& e = *editGrid_;
    e.clearAll();
    e.setMaxRows(grid_->maxRows());
    // The item's own code cells: the last three of a material or
    // specification row (its cost-item cells are not copied).
    const int firstCode = kind_.codeCells > 3 ? kind_.codeCells - 2 : 1;
    for (int r = 1; r <= grid_->maxRows(); ++r) {
        // A row without its last code character counts as empty. Its row in the edit grid stays
        // blank, so the other rows keep their row numbers.
        if (grid_->text(kind_.codeCells, r).trimmed().isEmpty())
            continue;
        QString code;
        for (int c = firstCode; c <= kind_.codeCells; ++c)
            code += grid_->text(c, r);
        e.setText(1, r, code);
        e.setText(2, r, grid_->text(kind_.nameCell(), r));
    }
    // Cleared after the copying, so that filling the grid does not count as a change by the user.
    editFlg = false;
    vaSpread2->show();
    vaSpread1->hide();
    // The jumps and the parent combo are shut while editing, because the rows in the edit grid
    // belong to the parent that takeParent has just fixed.
    setJumpsEnabled(false);
}

void PickerWindow::buildEditPopup()
{
    popEdit = new QMenu(QStringLiteral("編集２"), this);
    popEdit->setObjectName(QStringLiteral("mnu_edit_2"));
    platform::GridModel& g = *editGrid_;
    // Wraps each popup action: the rows are marked as changed and an open cell entry is ended
    // before the operation works on the grid. This holds for the plain copy too, so using it makes
    // the next leave save the rows. `run` is captured by value because it must outlive this call.
    auto add = [&](const char* name, const QString& caption, std::function<void()> run) {
        QAction* a = popEdit->addAction(caption, this, [this, run] {
            editFlg = true;
            vaSpread2->stopEdit();
            run();
        });
        a->setObjectName(QLatin1String(name));
    };
    add("pop_Cut", QStringLiteral("切り取り(&T)"), [this, &g] { Module2::Spd_Cut(g, Module2::RowOpMode::Plain, copy_, nullptr); });
    add("pop_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this, &g] {
        // The row count is taken at copy time because pop_Insert_Paste needs it later, when the
        // selection may be a different one.
        copyRowCnt_ = MstSansyo::CopyRowCount(g);
        Module2::Spd_Copy(g, copy_);
    });
    add("pop_Paste", QStringLiteral("貼り付け(&P)"), [this, &g] { Module2::Spd_Paste(g, copy_); });
    add("pop_Insert", QStringLiteral("行挿入（空白）(&H)"), [&g] { Module2::Spd_InsertSpc(g, Module2::RowOpMode::NoZoom, nullptr); });
    const bool plainParens = kind_.name == QStringLiteral("nm_bubun_s") || kind_.name == QStringLiteral("nm_basyo_s")
        || kind_.name == QStringLiteral("nm_kubun_s") || kind_.name == QStringLiteral("nm_ngkbn_s");
    add("pop_Insert_Paste", plainParens ? QStringLiteral("行挿入(コピー)(&I)") : QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"),
        [this, &g] { MstSansyo::Mst_SpdInsertCopy(g, copyRowCnt_, copy_); });
    add("pop_Clear", QStringLiteral("ｸﾘｱ(&K)"), [&g] { Module2::Spd_Clear(g); });
    add("pop_Delete", QStringLiteral("行削除(&D)"), [&g] { MstSansyo::Mst_SpdDeleteRows(g); });
    connect(vaSpread2, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        if (vaSpread2->isVisible())
            popEdit->popup(at);
    });
}

void PickerWindow::buildListPopup()
{
    // The project-addition lists are read-only: of the popup only the copy
    // (and in the room list the row delete, on screen only) is enabled.
    popEdit = new QMenu(QStringLiteral("編集２"), this);
    popEdit->setObjectName(QStringLiteral("mnu_edit_2"));
    const bool rooms = kind_.openKind == 7;
    platform::GridModel& g = *grid_;
    // The additions' lists copy into the program's shared copy state, whereas the edit grid of a
    // master window keeps its own in copy_.
    Module2::CopyState& copy = desk_.appState().gridCopy;
    auto add = [&](const char* name, const QString& caption, bool enabled, std::function<void()> run = {}) {
        QAction* a = popEdit->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setEnabled(enabled);
        if (run)
            connect(a, &QAction::triggered, this, run);
    };
    add("pop_Cut", QStringLiteral("切り取り(&T)"), false);
    add("pop_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), true, [&g, &copy] { Module2::Spd_Copy(g, copy); });
    add("pop_Paste", QStringLiteral("貼り付け(&P)"), false);
    add("pop_Insert", QStringLiteral("行挿入（空白）(&H)"), false);
    add("pop_Insert_Paste", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), false);
    add("pop_Clear", QStringLiteral("ｸﾘｱ(&K)"), false);
    add("pop_Delete", QStringLiteral("行削除(&D)"), rooms, [&g] { Module2::Spd_Delete(g, Module2::RowOpMode::NoZoom, nullptr); });
    connect(vaSpread1, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) { popEdit->popup(at); });
}

// Sets the two parent codes under which the edited rows are saved and, for materials and
// specifications, marks that parent as in use. False means that another user holds the mark. Lists
// without a parent use "00" and "000"; cost items use their work kind and "000".
bool PickerWindow::takeParent()
{
    if (!kind_.nested) {
        bunrui1_ = QStringLiteral("00");
        bunrui2_ = QStringLiteral("000");
        return true;
    }
    if (kind_.tables.front() == meisho::NameTable::Kamoku) {
        bunrui1_ = storedForm(shumokuCd_, 2);
        bunrui2_ = QStringLiteral("000");
        return true;
    }
    // Materials and specifications are saved and marked under the work kind
    // that files the chosen cost item, so a save never writes a second set
    // of rows under a work kind the cost item does not belong to.
    bunrui2_ = storedForm(kamokuCd_, 3);
    platform::db::Connection* c = connection();
    const QString owner = c ? MstSansyo::OwnerShumoku(*c, bunrui2_) : QString();
    // The owner read from the database wins over the window's own work kind. With cost item "012",
    // window value "20" and owner "31" the rows go under "31"; when the owner is blank or there is
    // no connection, "20" is used.
    bunrui1_ = storedForm(owner.trimmed().isEmpty() ? shumokuCd_ : owner, 2);
    if (!c)
        return true;
    app::AppState& s = desk_.appState();
    const kamoku_marks::Mark mark =
        kind_.openKind == 8 ? kamoku_marks::Mark::Zairyo : kamoku_marks::Mark::Kikaku;
    // A mark left from an earlier edit in this window is given up before the new one is asked for;
    // bun1_ is empty until the first mark has been taken.
    if (!bun1_.isEmpty())
        kamoku_marks::release(*c, mark, s.loginName, bun1_, bun2_);
    const kamoku_marks::Result r = kamoku_marks::take(*c, mark, s.loginName, bunrui1_, bunrui2_);
    // The holder goes into haitaUser because the refusal message in clickAdd takes the name from
    // there.
    if (r.busy) {
        s.haitaUser = r.holder;
        return false;
    }
    if (!bun1_.isEmpty() && (bun1_ != bunrui1_ || bun2_ != bunrui2_))
        kamoku_marks::release(*c, mark, s.loginName, bun1_, bun2_);
    bun1_ = bunrui1_;
    bun2_ = bunrui2_;
    return true;
}

void PickerWindow::releaseMark()
{
    // Only kinds 8 and 9 take a mark, and an empty bun1_ means that none was taken, so there is
    // nothing to release.
    if (!kind_.nested || (kind_.openKind != 8 && kind_.openKind != 9) || bun1_.isEmpty())
        return;
    if (platform::db::Connection* c = connection()) {
        try {
            kamoku_marks::release(*c, kind_.openKind == 8 ? kamoku_marks::Mark::Zairyo : kamoku_marks::Mark::Kikaku,
                                  desk_.appState().loginName, bun1_, bun2_);
        } catch (const platform::Error& e) {
            // A database error is logged and goes no further, so that leaving the edit mode or
            // closing the window is not stopped by it.
            logFailure(kind_, e.description());
        }
    }
}

void PickerWindow::setJumpsEnabled(bool on)
{
    // The close and twin entries have other names and stay enabled during editing; the close entry
    // then goes through the saving in closeEvent.
    for (QAction* a : menuBar->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("GO_")))
            a->setEnabled(on);
    if (parentCombo)
        parentCombo->setEnabled(on);
}

// Checks the edit grid and writes it; the first failing check gives its message, moves the cursor
// where a row is known, and returns false. The callers then keep the window in edit mode with its
// rows and locks. Entry in an open cell is ended first, so that the checks and the save read the
// grid as the user left it.
bool PickerWindow::saveEdits()
{
    vaSpread2->stopEdit();
    if (!Func_name::Spd_CodeChk(*editGrid_))
        return false;
    std::vector<MstSansyo::EditRow> rows;
    // Blank rows are passed along too, so the position in the vector plus one is the grid row; the
    // checks' results are used below as grid rows.
    for (int r = 1; r <= editGrid_->maxRows(); ++r)
        rows.push_back({editGrid_->text(1, r), editGrid_->text(2, r)});
    std::optional<int> bad;
    if (kind_.openKind == 13) {
        bad = MstSansyo::KubunCodeChk(rows);
        if (bad)
            platform::msgBox(QStringLiteral("仕上区分ｺｰﾄﾞは11～999範囲内で入力して下さい。"), platform::mb::Critical);
    } else if (kind_.openKind == 14) {
        bad = MstSansyo::NgkbnCodeChk(rows);
        if (bad)
            platform::msgBox(QStringLiteral("内外ｺｰﾄﾞは1～3、仕上区分ｺｰﾄﾞは11～999範囲内で入力して下さい。"),
                             platform::mb::Critical);
    }
    if (bad) {
        editGrid_->setActiveCell(1, *bad);
        return false;
    }
    platform::db::Connection* c = connection();
    // Only the cost item window makes this further check for duplicates, against the database and
    // with the work kind being edited.
    if (c && kind_.nested && kind_.tables.front() == meisho::NameTable::Kamoku
        && !Func_name::Spd_KamokuDupChk(*c, *editGrid_, bunrui1_))
        return false;
    QString error;
    // An empty result means saved. Without a connection the result is 0, so the save counts as
    // failed and the user's rows are not dropped; 0 names no row, and the cursor then stays where
    // it is.
    const auto failed = c ? MstSansyo::Mst_SpdSave(*c, kind_.pickKind, rows, bunrui1_, bunrui2_, &error)
                          : std::optional<int>(0);
    if (failed) {
        logFailure(kind_, error);
        platform::msgBox(MstSansyo::DuplicateMessage(*failed), platform::mb::Exclamation, QStringLiteral("重複ｴﾗｰ"));
        if (*failed > 0)
            editGrid_->setActiveCell(1, *failed);
        return false;
    }
    return true;
}

// Leaves the edit mode, or refills the list when clickAdd refused to enter it. Changed rows are
// saved before the locks are released, so nobody else can start editing between the two. The list
// is then rebuilt from the edit grid, not read from the database again.
void PickerWindow::clickRefer()
{
    if (!editing_) {
        if (reload_) {
            reload_ = false;
            fill();
        }
        return;
    }
    const bool changed = editFlg;
    if (changed && !saveEdits()) {
        // The window stays in 追加 with the user's rows and its lock.
        option1->setChecked(true);
        return;
    }
    MstSansyo::MstEditUnlock(desk_.appState(), kind_.pickKind, lockedDb_);
    releaseMark();
    editing_ = false;
    std::vector<MstSansyo::EditRow> rows;
    for (int r = 1; r <= editGrid_->maxRows(); ++r)
        rows.push_back({editGrid_->text(1, r), editGrid_->text(2, r)});
    std::vector<pickers::ListRow> list = MstSansyo::SpdToList(rows, codeWidth());
    if (kind_.codeCells > 3) {
        // Materials and specifications: the cost item in cells 1 to 3, its
        // leading zeros shown as blanks as the list fill shows them.
        const QString shown = pickers::listCode(bunrui2_, 3);
        for (pickers::ListRow& l : list)
            l = QStringList{QString(shown.at(0)), QString(shown.at(1)), QString(shown.at(2))} + l;
    }
    setRows(list);
    for (int r = 1; r <= grid_->maxRows(); ++r)
        grid_->setRowHidden(r, false);
    vaSpread1->show();
    vaSpread2->hide();
    editFlg = false;
    setJumpsEnabled(true);
    grid_->setActiveCell(kind_.nameCell(), 1);
    fitColumns();
}

void PickerWindow::closeEvent(QCloseEvent* e)
{
    if (editing_) {
        // A failed save cancels the closing, and the window stays open with its rows and locks. An
        // edit without changes is closed without saving, but its locks are still released.
        if (editFlg && !saveEdits()) {
            e->ignore();
            return;
        }
        MstSansyo::MstEditUnlock(desk_.appState(), kind_.pickKind, lockedDb_);
        releaseMark();
        editing_ = false;
    }
    // A minimised or maximised window is not at its normal size, so its geometry is not remembered
    // and the former placement stays.
    if (kind_.slot > 0 && !isMinimized() && !isMaximized()) {
        const QRect g = geometry();
        // The height comes before the width in this list, because the members of the placement are
        // initialised in their declared order; place() reads them back by name.
        desk_.state().place(isAdditions(kind_), kind_.slot) = {toTwips(g.left()), toTwips(g.top()), toTwips(g.height()),
                                                               toTwips(g.width())};
    }
    e->accept();
    // The desk forgets the window at once, without waiting for its later deletion, so a lookup by
    // name no longer finds a closing window.
    desk_.windowClosed(this);
}

void PickerWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    fitColumns();
}

void PickerWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    fitColumns(); // a window too narrow widens only once it is shown
}

// Sets the name column of both grids to the present window width. It runs after each fill, resize
// and show, and returns early for a minimised or nearly zero-width window, where the measurements
// would mean nothing.
void PickerWindow::fitColumns()
{
    if (isMinimized() || toTwips(width()) <= 360)
        return;
    // The grids at the window's present size, before they are measured.
    if (layout())
        layout()->activate();
    // These are the widths of the columns before the name column, which the width calculation
    // below takes into account.
    std::vector<double> codeWidths;
    for (int c = 1; c < kind_.nameCell(); ++c)
        codeWidths.push_back(grid_->colWidth(c));
    const double minimum = kind_.nested ? 30.62 : 18.75;
    // Both grids take the same place; in 追加 only the edit grid is laid out.
    const platform::GridView* shown = vaSpread2 && vaSpread2->isVisible() ? vaSpread2 : vaSpread1;
    const int gridTwips = toTwips(shown->width());
    // The name column fills the grid beside the code columns and never runs
    // past it, so that the list shows its first column.
    const double room = shown == vaSpread1 ? vaSpread1->widthFilling(kind_.nameCell()) : vaSpread2->widthFilling(2);
    // The window is widened only when visible and in its normal state; before it is shown, the
    // width is only set, and showEvent brings the control back here.
    if (room < minimum && isVisible() && !isMaximized() && !isFullScreen()) {
        // Too narrow for the least name column beside the codes: the window
        // widens to hold it, staying inside the screen.
        resize(width() + int(std::ceil((minimum - room) * tw::kPixelsPerWidthUnit)) + 1, height());
        platform::ui::fitInScreen(this);
        // With enough room now, the call made through resizeEvent has already set the columns, and
        // this outer call must not go on with its outdated `room`.
        if (shown->widthFilling(shown == vaSpread1 ? kind_.nameCell() : 2) >= minimum)
            return;
    }
    // The minimum wins over the available room. With a minimum of 18.75, a calculated width of 40
    // and room for 36 the result is 36; with room for only 15 it is 18.75.
    const double name = std::max(minimum, std::min(pickers::NameColumnWidth(gridTwips, codeWidths, minimum), room));
    grid_->setColWidth(kind_.nameCell(), name);
    // The list shows its first column (a narrow unit picker cuts its names).
    if (shown == vaSpread1)
        grid_->setLeftCol(1);
    if (!editGrid_)
        return;
    // The edit grid's name column takes the same width; beside the material
    // and specification lists (six code cells) it has only the code column
    // of the first three, so it takes only those off while the list's name
    // column is above its minimum.
    double editName = name;
    // Code columns start 2 wide, so six of them come to 12 units; for the edit grid only the first
    // three are counted, 6 units.
    if (kind_.codeCells > 3 && name > minimum)
        editName = pickers::NameColumnWidth(gridTwips, std::vector<double>(codeWidths.begin(), codeWidths.begin() + 3),
                                            minimum);
    // `room` was measured on the grid that is showing, so it limits the edit grid's column only
    // while that grid is the one shown.
    if (shown == vaSpread2)
        editName = std::max(minimum, std::min(editName, room));
    editGrid_->setColWidth(2, editName);
}

// ---- filling ----

platform::db::Connection* PickerWindow::connection()
{
    switch (kind_.family) {
    case Family::Master: return desk_.nameMaster();
    case Family::Additions: return desk_.projectDatabase();
    case Family::Unit: return desk_.unitMaster();
    default: return nullptr;
    }
}

void PickerWindow::fill()
{
    if (kind_.family == Family::Unit)
        fillUnit();
    else if (kind_.nested)
        fillCombo();
    else
        fillPlain();
    fitColumns();
}

// Replaces the whole list: the old texts are cleared at the old size before the row count changes,
// rows hidden by a former search are shown again, and the cells are locked. 120 entries give 170
// rows; for openKind 12 there are no spare rows but at least 3, so one entry gives 3.
void PickerWindow::setRows(const std::vector<pickers::ListRow>& rows)
{
    platform::GridModel& g = *grid_;
    g.setRedraw(false);
    g.clearBlock(platform::CellRange(1, 1, g.maxCols(), g.maxRows()));
    int count = static_cast<int>(rows.size()) + kExtraRows;
    if (kind_.openKind == 12)
        count = std::max(3, static_cast<int>(rows.size()));
    g.setMaxRows(count);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < rows[size_t(r)].size(); ++c)
            g.setText(c + 1, r + 1, rows[size_t(r)][c]);
    for (int r = 1; r <= count; ++r)
        if (g.isRowHidden(r))
            g.setRowHidden(r, false);
    GblMdlSpreadSupportFunc::LockBlock(g, 1, 1, g.maxCols(), count);
    g.setRedraw(true);
}

void PickerWindow::applySearch()
{
    // Only master windows filter by the key. An additions window passes through here unchanged
    // even if it has a search field.
    if (!txtSearchKey || !isMaster(kind_))
        return;
    const QString key = txtSearchKey->text();
    const int type = optSearchType1->isChecked() ? 1 : 0;
    const int nameCol = kind_.nameCell();
    grid_->setRedraw(false);
    for (int r = 1; r <= grid_->lastDataRow(); ++r) {
        const bool hide = !pickers::SearchShows(grid_->text(nameCol, r), key, type);
        // Only rows whose state changes are touched. Rows that match again are shown, so a second
        // search needs no fresh read.
        if (hide != grid_->isRowHidden(r))
            grid_->setRowHidden(r, hide);
    }
    grid_->setRedraw(true);
}

void PickerWindow::fillPlain()
{
    // The "loaded" property marks that the search text handed over by the desk has been taken.
    // Later fills, started by the search button, keep what the user typed.
    const bool firstFill = txtSearchKey && txtSearchKey->property("loaded").isNull();
    if (firstFill) {
        txtSearchKey->setText(desk_.state().searchKey);
        (desk_.state().searchType != 0 ? optSearchType1 : optSearchType0)->setChecked(true);
        txtSearchKey->setProperty("loaded", true);
    }
    std::vector<pickers::ListRow> rows;
    platform::db::Connection* c = connection();
    if (!c) {
        // The two families differ without a connection: the additions' window tells the user and
        // leaves the list alone, while a master window logs the failure and goes on with an empty
        // list.
        if (isAdditions(kind_)) {
            platform::msgBox(QStringLiteral("開けません"), platform::mb::OKOnly, QStringLiteral("確認"));
            return;
        }
        logFailure(kind_, QStringLiteral("the name master cannot be opened"));
    } else {
        try {
            rows = pickers::ReadList(*c, kind_);
        } catch (const platform::Error& e) {
            // A name master without the table opens its picker empty.
            logFailure(kind_, e.description());
        }
    }
    setRows(rows);
    applySearch();
    int first = 1;
    // The work kind list opens on the code left in the context. Entry r of the vector is grid row
    // r + 1, and without a match row 1 is used. The code is cleared afterwards, so the next fill
    // starts at the top unless a new one has been set.
    if (kind_.openKind == 1) {
        const PickSource src = sourceOf(kind_);
        const QString wanted = desk_.state().context(src).shumoku;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (sameCode(rows[size_t(r)].mid(0, 2).join(QString()), wanted, 2)) {
                first = r + 1;
                break;
            }
        desk_.state().context(src).shumoku.clear();
        grid_->setTopRow(first);
    }
    grid_->setActiveCell(kind_.nameCell(), first);
}

void PickerWindow::fillUnit()
{
    platform::GridModel& g = *grid_;
    g.setRedraw(false);
    // All 36 codes are written before the database is read, so the picker still shows its codes
    // when the names cannot be loaded.
    for (int r = 1; r <= 36; ++r)
        g.setText(1, r, small_masters::rowCode(small_masters::Kind::Tani, r));
    if (platform::db::Connection* c = connection()) {
        try {
            const std::vector<small_masters::Row> rows = small_masters::load(*c, small_masters::Kind::Tani);
            for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
                g.setText(2, r, rows[static_cast<size_t>(r - 1)].name);
                g.setText(3, r, rows[static_cast<size_t>(r - 1)].cls);
            }
        } catch (const platform::Error& e) {
            logFailure(kind_, e.description());
        }
    }
    GblMdlSpreadSupportFunc::LockBlock(g, 1, 1, 3, 36);
    g.setRedraw(true);
    g.setActiveCell(2, 1);
}

// The first call takes the starting codes from the desk, fills the combo and selects the parent;
// later calls, such as a search, only read the list of the current parent again. The "loaded"
// property tells the two apart.
void PickerWindow::fillCombo()
{
    const bool kamokuWindow = kind_.tables.front() == meisho::NameTable::Kamoku;
    if (parentCombo->property("loaded").isNull()) {
        parentCombo->setProperty("loaded", true);
        const pickers::PickContext ctx = desk_.state().takeContext(sourceOf(kind_));
        // A blank work kind in the context is replaced by "20", so the window always has one to
        // start from.
        shumokuCd_ = ctx.shumoku.trimmed().isEmpty() ? QStringLiteral("20") : ctx.shumoku;
        startKamoku_ = ctx.kamoku;
        if (txtSearchKey) {
            txtSearchKey->setText(desk_.state().searchKey);
            (desk_.state().searchType != 0 ? optSearchType1 : optSearchType0)->setChecked(true);
            txtSearchKey->setProperty("loaded", true);
        }
        std::vector<pickers::ComboEntry> entries;
        if (platform::db::Connection* c = connection()) {
            try {
                entries = kamokuWindow ? pickers::ReadShumokuCombo(*c) : pickers::ReadKamokuCombo(*c);
            } catch (const platform::Error& e) {
                logFailure(kind_, e.description());
            }
        } else if (isAdditions(kind_)) {
            platform::msgBox(QStringLiteral("開けません"), platform::mb::OKOnly, QStringLiteral("確認"));
        }
        const QString wanted = kamokuWindow ? shumokuCd_ : startKamoku_;
        // The first entry is taken when the wanted code is not found, and -1 means that there are
        // no entries, in which case no list is read.
        int chosen = entries.empty() ? -1 : 0;
        for (size_t i = 0; i < entries.size(); ++i)
            parentCombo->addItem(entries[i].name, entries[i].code);
        for (size_t i = 0; i < entries.size(); ++i)
            if (sameCode(entries[i].code, wanted, 3)) {
                chosen = static_cast<int>(i);
                break;
            }
        if (chosen >= 0) {
            parentCombo->setCurrentIndex(chosen);
            parentChanged(chosen);
        }
        return;
    }
    parentChanged(parentCombo->currentIndex());
}

// Reads the list of the chosen parent and makes that parent the current one. A failed read is
// logged and leaves an empty list, but the code is still taken over, so jumps and the edit mode
// use the parent the combo shows.
void PickerWindow::parentChanged(int index)
{
    if (index < 0)
        return;
    const bool kamokuWindow = kind_.tables.front() == meisho::NameTable::Kamoku;
    const QString code = parentCombo->itemData(index).toString();
    std::vector<pickers::ListRow> rows;
    if (platform::db::Connection* c = connection()) {
        try {
            // The parent goes into a different argument for each window: a two-character work kind
            // for the cost item list, a three-character cost item for materials and
            // specifications.
            rows = kamokuWindow ? pickers::ReadNestedList(*c, kind_, storedForm(code, 2), {})
                                : pickers::ReadNestedList(*c, kind_, {}, storedForm(code, 3));
        } catch (const platform::Error& e) {
            logFailure(kind_, e.description());
        }
    }
    setRows(rows);
    applySearch();
    if (kamokuWindow) {
        int first = 1;
        // startKamoku_ is kept after the first fill, so the starting cost item is looked for again
        // under each parent chosen later; otherwise the list starts at row 1.
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            if (sameCode(rows[size_t(r)].mid(0, 3).join(QString()), startKamoku_, 3)) {
                first = r + 1;
                break;
            }
        grid_->setTopRow(first);
        grid_->setActiveCell(kind_.nameCell(), first);
        shumokuCd_ = storedForm(code, 2);
        // The cost item in the first shown row becomes current without a click. With an empty list
        // its cells are blank and kamokuOfRow gives "000".
        rememberRowCode(first);
    } else {
        grid_->setActiveCell(kind_.nameCell(), 1);
        kamokuCd_ = storedForm(code, 3);
    }
}

// Makes a row's code the window's current one, for the jumps and the twin entry to take along.
// Only kinds 1 and 3 carry such a code; rows below 1 are headings and are ignored.
void PickerWindow::rememberRowCode(int row)
{
    if (row < 1)
        return;
    if (kind_.openKind == 1) {
        shumokuCd_ = pickers::joinCode({grid_->text(1, row), grid_->text(2, row)}, true);
        shumokuCd_.replace(QLatin1Char(' '), QLatin1Char('0'));
        // The additions' window hands it out at once; the master's on its jump.
        if (isAdditions(kind_))
            desk_.state().context(PickSource::Additions).shumoku = shumokuCd_;
    } else if (kind_.openKind == 3) {
        kamokuCd_ = kamokuOfRow(row);
        desk_.state().context(sourceOf(kind_)).kamoku = kamokuCd_;
    }
}

// Joins the first three cells with "0" for each blank one, so blank, "1", "2" gives "012". This is
// the stored form of the code, not the one the list shows.
QString PickerWindow::kamokuOfRow(int row) const
{
    QStringList cells;
    for (int c = 1; c <= 3; ++c)
        cells << (grid_->text(c, row).trimmed().isEmpty() ? QStringLiteral("0") : grid_->text(c, row));
    return cells.join(QString());
}

// ---- picking ----

void PickerWindow::pickRow(int row)
{
    QStringList cells;
    for (int c = 1; c <= kind_.nameCell(); ++c)
        cells << grid_->text(c, row);
    pickers::Pick p = pickers::Func_name::MakePick(cells, kind_.codeCells, kind_.pickKind,
                                                   kind_.family == Family::Unit ? PickSource::None : sourceOf(kind_),
                                                   kind_.name, kind_.nested);
    desk_.handPick(p);
}
