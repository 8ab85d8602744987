/*
 * Runs the finish-list grid for a screen. ListHost owns the grid model and the Engine, builds the
 * widgets and turns keys, menu commands, clipboard blocks and part choices into grid changes,
 * followed by commits and marks in the Engine. ProjectListHost supplies what needs a project:
 * names, loading, saving, list modes and the spec window. Both steer by the engine's optMode,
 * updMode and display mode, and by chosenIndex_, which points into partCodes_ and Combo1 alike.
 * The grid view has to exist before the parts that connect to it, and prepareLoad sets up the
 * names and columns that loadRows works with.
 */
#include "finishlist/ui/list_host.h"

#include "finishlist/kikaku_rows.h"

#include "app/appstate.h"
#include "app/code_names.h"
#include "app/dropdown_lists.h"
#include "app/open_project.h"
#include "app/shared_connections.h"
#include "common/checklabel.h"
#include "common/ui/checklabel.h"
#include "common/ui/findreplace.h"
#include "common/ui/inp_seqno.h"
#include "common/grid_rowops.h"
#include "common/settings_files.h"
#include "common/ui/zoom.h"
#include "finishlist/clipboard.h"
#include "finishlist/engine_learning.h"
#include "finishlist/list_modes.h"
#include "finishlist/ui/add_bui.h"
#include "finishlist/unit_check.h"
#include "masters/pickers/pick_receiver.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "shell/ui/mdi_data_main.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QCursor>
#include <QScreen>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>

using platform::CellRange;
using platform::GridModel;
namespace mb = platform::mb;

namespace finishlist::ui {

namespace {

// The library list keeps its zoom through row operations; the others
// re-apply theirs.
Module2::RowOpMode rowOpMode(const Engine& e)
{
    return e.host() == HostLibrary ? Module2::RowOpMode::NoZoom : Module2::RowOpMode::Plain;
}

// Name-cache kinds the load reads: master and project part names, units.
constexpr int kNameKinds[] = {4, 14, 20};

// A press on the check panel's label hides the panel.
class HideOnPress : public QObject {
public:
    explicit HideOnPress(QWidget* panel) : QObject(panel), panel_(panel) {}
    // Returns false in every case, so the label still gets its press after the panel has been
    // hidden.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress)
            panel_->hide();
        return false;
    }

private:
    QWidget* panel_;
};

bool isNameColumn(int c) { return c == col::MatName || c == col::SpecName; }

// The clipboard command of a key: 0 copy, 1 cut, 2 paste, 3 clear, -1 none.
int clipboardKeyOf(int key, Qt::KeyboardModifiers mods)
{
    // The keypad flag would make an otherwise equal combination differ, so a key sent with it
    // would not be found among the bindings below. Ctrl+K is tested apart because clear is not one
    // of the three standard keys asked; it needs exactly Ctrl, so Ctrl+Shift+K is not taken as
    // clear.
    mods &= ~Qt::KeypadModifier;
    if (key == Qt::Key_K && mods == Qt::ControlModifier)
        return 3;
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key)));
    const QKeySequence::StandardKey keys[] = {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste};
    for (int which = 0; which < 3; ++which)
        if (QKeySequence::keyBindings(keys[which]).contains(pressed))
            return which;
    return -1;
}

// The grid keeps the clipboard keys of its host's edit menu to itself (as
// its cell editor does): no shortcut of another window of the shell, nor an
// ambiguous pair of them, takes them first; the grid's key-down hands them
// to the host.
class ClipboardKeysToGrid : public QObject {
public:
    ClipboardKeysToGrid(QObject* parent, std::function<bool(int)> hostTakes) : QObject(parent), hostTakes_(std::move(hostTakes)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Qt offers a key as ShortcutOverride before it looks for shortcuts. Accepting it makes
        // the key arrive as an ordinary key press, which gridKeyDown then handles. The filter does
        // not stop the event itself, hence false.
        if (e->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (hostTakes_(clipboardKeyOf(k->key(), k->modifiers())))
                k->accept();
        }
        return false;
    }

private:
    std::function<bool(int)> hostTakes_;
};

} // namespace

// Returns the index of an entry in the zoom menu, 0 for 50% to 6 for 200%. A missing or empty
// setting, a number outside that range, such as 9, and a failed read all give 2, which is 100%.
int storedZoom()
{
    if (func::ReadIni(func::SystemIni(QStringLiteral("TEVQZ8.ini")), QStringLiteral("ズーム"), QStringLiteral("ZOOM"))
            .trimmed()
            .isEmpty())
        return 2;
    try {
        const int index = func::Get_IniZoom(QStringLiteral("ズーム"));
        return index >= 0 && index <= 6 ? index : 2;
    } catch (const platform::Error&) {
        return 2;
    }
}

// The engine is handed *grid_, so grid_ must be declared before engine_ in the class. It also
// receives *this while only the ListHost part exists, so a virtual call made from the engine's
// constructor would not reach a derived host.
ListHost::ListHost(QWidget& screen, int hostKind)
    : screen_(screen), grid_(std::make_unique<GridModel>(col::kDesignCols, 500)),
      engine_(std::make_unique<Engine>(hostKind, *grid_, *this))
{
}

ListHost::~ListHost()
{
    // The grid view goes before its model: a screen deleted with a cell
    // still in edit commits that cell while the model is alive.
    delete SS_B1L;
}

void ListHost::addPartCombo(QBoxLayout* row)
{
    Combo1 = new QComboBox(&screen_);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setMinimumContentsLength(14);
    row->addWidget(Combo1);
    // activated answers to the user only. Code that chooses a part with setCurrentIndex therefore
    // sets chosenIndex_ and calls Combo1_Click itself, as openFirstPart, seqJump and appendPart
    // do.
    QObject::connect(Combo1, &QComboBox::activated, &screen_, [this](int index) { partActivated(index); });
}

void ListHost::addPartButton(QBoxLayout* row)
{
    Command2 = new QPushButton(QStringLiteral("部位追加"), &screen_);
    Command2->setEnabled(false);
    row->addWidget(Command2);
}

void ListHost::addSortFrame(QBoxLayout* row, const QString& caption)
{
    auto* frame = new QGroupBox(caption, &screen_);
    auto* f = new QHBoxLayout(frame);
    const char16_t* orders[] = {u"ｺｰﾄﾞ", u"名称", u"場所"};
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromUtf16(orders[i]), frame);
        f->addWidget(Option2[size_t(i)]);
        // clicked and not toggled is used, so the setChecked below does not start a sort while the
        // screen is still being built.
        QObject::connect(Option2[size_t(i)], &QRadioButton::clicked, &screen_, [this, i] { sortChosen(i); });
    }
    Option2[0]->setChecked(true);
    row->addWidget(frame);
}

// The combo box and the four tick boxes are handed back through the reference parameters; the
// frame owns them. The position of a box in the array is the kind number that detailKindTicked
// takes. The boxes start ticked, and the frame stays hidden until it is asked for.
QWidget* makeDetailSelector(QWidget* parent, QComboBox*& classes, std::array<QCheckBox*, 4>& kinds)
{
    auto* frame = new QGroupBox(QStringLiteral("細目欄選択表示"), parent);
    auto* fs = new QHBoxLayout(frame);
    classes = new QComboBox(frame);
    classes->setObjectName(QStringLiteral("SSKbn"));
    fs->addWidget(new QLabel(QStringLiteral("仕上区分"), frame));
    fs->addWidget(classes);
    const char16_t* captions[] = {u"内部", u"外部", u"雑", u"内外無し"};
    for (size_t i = 0; i < 4; ++i) {
        kinds[i] = new QCheckBox(QString::fromUtf16(captions[i]), frame);
        kinds[i]->setChecked(true);
        fs->addWidget(kinds[i]);
    }
    frame->hide();
    return frame;
}

void ListHost::addDetailSelector(QBoxLayout* row)
{
    FrameS = makeDetailSelector(&screen_, SSKbn, ChkS);
    // Connected after the boxes were ticked, so building the frame does not call B1L_SaiColShow;
    // from here on a change of a box or of the class does.
    for (QCheckBox* box : ChkS)
        QObject::connect(box, &QCheckBox::toggled, &screen_, [this] { engine_->B1L_SaiColShow(); });
    QObject::connect(SSKbn, &QComboBox::currentIndexChanged, &screen_, [this] { engine_->B1L_SaiColShow(); });
    row->addWidget(FrameS);
}

void ListHost::addModeLabels(QBoxLayout* row, const QString& caption)
{
    Lbl_DspMode = new QLabel(caption, &screen_);
    row->addWidget(Lbl_DspMode);
    // This label is kept out of the layout and hidden. Its text holds the letter of the current
    // display: showDisplayMode writes it and shownDisplayMode reads it back, so the letter is
    // state and not just a caption.
    Lbl_IMode = new QLabel(QStringLiteral("N"), &screen_);
    Lbl_IMode->hide();
}

void ListHost::addChildDetailButton(QBoxLayout* row)
{
    cmdChildSaiOnOff = new QPushButton(QStringLiteral("子細目非表示"), &screen_);
    cmdChildSaiOnOff->setProperty("tag", QStringLiteral("0"));
    QObject::connect(cmdChildSaiOnOff, &QPushButton::clicked, &screen_, [this] {
        // The tag tells the state: 0 with the child details shown, 1 with them hidden. The caption
        // names what the next click does, so tag and caption have to be switched together.
        const bool hide = cmdChildSaiOnOff->property("tag").toString() == QStringLiteral("0");
        cmdChildSaiOnOff->setProperty("tag", hide ? QStringLiteral("1") : QStringLiteral("0"));
        cmdChildSaiOnOff->setText(hide ? QStringLiteral("子細目表示") : QStringLiteral("子細目非表示"));
        if (hide)
            engine_->B1L_ChildSaiHide();
        else
            engine_->Spd_ShowAllRows();
    });
    row->addWidget(cmdChildSaiOnOff);
}

void ListHost::addGridView(QBoxLayout* top)
{
    SS_B1L = new platform::GridView(&screen_);
    SS_B1L->setObjectName(QStringLiteral("SS_B1L"));
    SS_B1L->setGridModel(grid_.get());
    // Japanese input in the location, material and spec names only.
    SS_B1L->setImeEnabled(-1, false);
    for (int c : {col::LocName, col::MatName, col::SpecName})
        SS_B1L->setImeEnabled(c, true);
    top->addWidget(SS_B1L, 1);
    // Keys that are no clipboard command arrive as -1 and are refused before clipboardAction is
    // asked. A command for which the host has no action is refused too, so those keys stay open to
    // shortcuts elsewhere.
    auto* keys = new ClipboardKeysToGrid(SS_B1L, [this](int which) { return which >= 0 && clipboardAction(which); });
    SS_B1L->installEventFilter(keys);
    SS_B1L->viewport()->installEventFilter(keys);
    QObject::connect(SS_B1L, &platform::GridView::keyDown, &screen_, [this](platform::GridKeyEvent* e) { gridKeyDown(e); });
    QObject::connect(SS_B1L, &platform::GridView::keyPress, &screen_, [this](platform::GridKeyEvent* e) { gridKeyPress(e); });
    QObject::connect(SS_B1L, &platform::GridView::comboCloseUp, &screen_,
                     [this](int c, int r, bool changed) { gridComboClosed(c, r, changed); });
    // A move within the row leaves the colours alone. The upper bound covers a row number that
    // lies beyond a grid shortened in the meantime.
    QObject::connect(SS_B1L, &platform::GridView::leaveCell, &screen_,
                     [this](int, int r, int, int newRow, bool*) {
                         engine_->keyCodeEntry = false;
                         // The row left shows its name and spec colours again.
                         if (r >= 1 && r != newRow && r <= grid_->maxRows()) {
                             engine_->B1L_KikakuColor(r);
                             engine_->B1L_RowColor(r);
                         }
                     });
    QObject::connect(SS_B1L, &platform::GridView::blockSelected, &screen_,
                     [this](const CellRange&) { B1L_SelBlockSet(*engine_, grid_->activeCol()); });
}

// Listens to the edit mode of the grid view, so addGridView has to come first. A host that does
// not call this has no panel, and ps_ShowDispCheck then does nothing.
void ListHost::addDispCheck()
{
    fraDispCheck = new func::DispCheckFrame(&screen_);
    fraDispCheck->label()->installEventFilter(new HideOnPress(fraDispCheck));
    QObject::connect(SS_B1L, &platform::GridView::editModeChanged, &screen_,
                     [this](int c, int, bool on, bool) { dispCheckEditMode(c, on); });
}

void ListHost::ps_ShowDispCheck()
{
    if (!fraDispCheck)
        return;
    blnDispCheck = !blnDispCheck;
    toggledNameCheck(screen_, *SS_B1L, *fraDispCheck, engine_->trelvanOutVer, blnDispCheck);
}

// The panel shows only when three things hold: the check is switched on, a cell has gone into
// edit, and that cell is a material or spec name. checkFollow_ keeps the connection to the cell's
// editor so that the next call can cut it.
void ListHost::dispCheckEditMode(int c, bool on)
{
    followNameCheck(screen_, *SS_B1L, *fraDispCheck, engine_->trelvanOutVer, blnDispCheck && on && isNameColumn(c),
                    checkFollow_);
}

bool isNameCheckColumn(int c) { return isNameColumn(c); }

void placeNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version,
                    const QString& text, bool show)
{
    frame.setExportVersion(version);
    frame.setCheckText(text);
    // The panel's lower edge on the cell's upper edge, left edges together.
    const platform::GridModel& g = *view.gridModel();
    const QRect cell = view.cellRect(g.activeCol(), g.activeRow());
    const QPoint at = view.viewport()->mapTo(&screen, cell.topLeft());
    // These are coordinates of the screen widget, not of the viewport. A cell whose top is at y
    // 120 puts a panel 30 high at y 90; for a cell at y 20 the result would be -10 and is held at
    // 0, so the panel then covers part of the cell.
    frame.move(at.x(), std::max(0, at.y() - frame.height()));
    frame.setVisible(show);
}

void toggledNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version, bool on)
{
    const platform::GridModel& g = *view.gridModel();
    const int c = g.activeCol();
    // During an edit the typed text is in the editor only; the model still holds the text from
    // before.
    const QString text = view.isEditing() ? view.editorText() : g.text(c, g.activeRow());
    placeNameCheck(screen, view, frame, version, text, on && isNameColumn(c));
}

void followNameCheck(QWidget& screen, platform::GridView& view, func::DispCheckFrame& frame, int version, bool show,
                     QMetaObject::Connection& follow)
{
    // The earlier connection is cut first; otherwise an editor used again would feed the panel
    // twice. Disconnecting an empty or already broken connection does no harm.
    QObject::disconnect(follow);
    if (!show) {
        frame.hide();
        return;
    }
    placeNameCheck(screen, view, frame, version, view.editorText(), true);
    // While the name is typed the panel follows it.
    if (auto* edit = qobject_cast<QLineEdit*>(view.editorWidget()))
        follow = QObject::connect(edit, &QLineEdit::textChanged, &frame, [&frame](const QString& t) {
            if (frame.isVisible())
                frame.setCheckText(t);
        });
}

kyotu::ReplaceDialog* ListHost::openReplaceDialog(kyotu::ReplaceDialog::Mode mode)
{
    // The detail search has its own pointer, so it can be open beside the find or replace dialog.
    const bool detail = mode == kyotu::ReplaceDialog::DetailSearch;
    QPointer<kyotu::ReplaceDialog>& d = detail ? detailSearch_ : replace_;
    // 検索 and 置換 share one dialog; asked in the other mode it is made anew.
    if (d && d->mode() != mode) {
        // WA_DeleteOnClose only schedules the deletion. Deleting here clears the QPointer at once,
        // so the next test finds it null and builds the dialog in the new mode.
        d->close();
        delete d.data();
    }
    if (!d) {
        d = new kyotu::ReplaceDialog(*grid_, SS_B1L, kyotu::ReplaceHost::FinishList,
                                     {col::PartName, col::LocName, col::MatName, col::SpecName}, mode, &screen_);
        d->setAttribute(Qt::WA_DeleteOnClose);
        if (detail) {
            d->setWindowTitle(QStringLiteral("細目検索"));
        } else {
            // After the dialog's own handlers: the replaced cells are one undo step.
            for (QPushButton* b : {d->replaceButton(), d->replaceAllButton()})
                QObject::connect(b, &QPushButton::clicked, &screen_, [this] { replacedByDialog(); });
        }
    }
    d->show();
    d->raise();
    return d;
}

void ListHost::closeReplaceDialogs()
{
    if (replace_)
        replace_->close();
    if (detailSearch_)
        detailSearch_->close();
}

void ListHost::addZoomMenu(QMenuBar* bar)
{
    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    QMenu* zoom = view->addMenu(QStringLiteral("ズーム"));
    const char* captions[] = {"50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = zoom->addAction(QString::fromLatin1(captions[i]));
        a->setObjectName(QStringLiteral("mnu_ViewZoom_%1").arg(i));
        a->setCheckable(true);
        QObject::connect(a, &QAction::triggered, &screen_, [this, i] { zoomChosen(i); });
        mnu_ViewZoom[size_t(i)] = a;
    }
    func::Set_ZoomMenu(&screen_, storedZoom());
}

void ListHost::storeWidthsWhenChanged()
{
    QObject::connect(SS_B1L, &platform::GridView::colWidthChanged, &screen_, [this](int, int) {
        func::Save_DispColWidth(QStringLiteral("B1"), modeNumber(engine_->displayMode()), *grid_, 0);
    });
}

// False means that Choose_Zoom turned the index down, and then the grid has not been touched.
// Otherwise the grid is scaled with redraw off, and the active cell, noted before the edit is
// ended, is set again at the end, so a zoom leaves the user where he was.
bool ListHost::zoomGrid(int index, func::ZoomFactor& zoom, bool rowOp)
{
    if (!func::Choose_Zoom(&screen_, index, zoom))
        return false;
    const int r = grid_->activeRow(), c = grid_->activeCol();
    SS_B1L->stopEdit();
    grid_->setRedraw(false);
    const func::HeaderRow header =
        engine_->displayMode() == finishlist::DisplayMode::Saimoku ? func::HeaderRow::Tall : func::HeaderRow::Plain;
    if (rowOp) {
        func::Spd_ResetZoom(*grid_, zoom, header);
        func::Spd_ApplyZoom(*grid_, zoom, 1, 1, header);
    } else {
        func::Spd_ApplyZoom(*grid_, zoom, 1, 0, header);
    }
    grid_->setRedraw(true);
    grid_->setActiveCell(c, r);
    return true;
}

platform::GridModel* ListHost::pickGridNamed(const QString& control)
{
    return control == QStringLiteral("SS_B1L") ? grid_.get() : nullptr;
}

// False says that the pick was for another grid. When a code was written its name is looked up
// first and the row marked afterwards.
bool ListHost::pickWritten(bool codeToName, const QString& control, int c, int r)
{
    if (control != QStringLiteral("SS_B1L"))
        return false;
    if (codeToName)
        engine_->B1L_CodeToName(r, c);
    engine_->B1L_MarkChanged(r);
    return true;
}

void applyStoredWidths(platform::GridModel& grid, DisplayMode mode)
{
    const QString code = QStringLiteral("B1");
    const QString section = func::DispColWidthSection(code, modeNumber(mode), 0);
    if (section.isEmpty())
        return;
    // A display whose widths were never stored keeps the engine's layout.
    // Only shown columns are stored, and the part code is hidden in most
    // displays: the first shown column tells.
    int first = 1;
    // With columns 1 and 2 hidden and 3 shown, first ends at 3 and the key of column 3 is looked
    // for. The bound stops the search at the last column when all are hidden.
    while (first < grid.maxCols() && grid.isColHidden(first))
        ++first;
    if (func::ReadIni(func::SystemIni(QStringLiteral("TevQzApp.ini")), section, func::ColWidthKey(first)).trimmed().isEmpty())
        return;
    func::Load_DispColWidth(code, modeNumber(mode), grid, 0);
}

void ListHost::loadStoredWidths() { applyStoredWidths(*grid_, engine_->displayMode()); }

void ListHost::resetWidths(int editionCode)
{
    func::Reset_DispColWidth(QStringLiteral("B1"), modeNumber(engine_->displayMode()), *grid_, 0, editionCode);
}

// ---------------------------------------------------------------------------

void ListHost::gridKeyDown(platform::GridKeyEvent* e)
{
    // The branches are tried in order, and the first that takes the key ends the method. Setting
    // e->key to 0 uses the key up, so the grid does not act on it as well; a key that reaches the
    // end unchanged is left to the grid. Branches that move the cell or change the display end the
    // edit first, so that the open cell is committed before the grid changes around it.
    const int key = e->key;
    // gridKeyPress has only the character code; the key kept here lets it tell B1L_KeyPress which
    // key was pressed last.
    lastKey_ = key;
    const int c = grid_->activeCol(), r = grid_->activeRow();
    // Plain editing: optMode 1, with neither a code transfer nor an output-order change under way.
    const bool editing = engine_->optMode == 1 && engine_->updMode == ListMode::None;
    if (key == Qt::Key_Delete && B1L_DeleteRefused(c)) {
        e->key = 0;
        return;
    }
    if (const int which = clipboardKeyOf(key, e->modifiers); which >= 0) {
        if (QAction* item = clipboardAction(which)) {
            e->key = 0;
            // The enabling of the items depends on the current cell and selection, so it is
            // refreshed before it is asked. The key is used up even when the item is disabled;
            // only a command without an action goes on to the branches below.
            refreshEditMenu();
            if (item->isEnabled())
                item->trigger();
            return;
        }
    }
    std::optional<DisplayMode> mode;
    switch (key) {
    case Qt::Key_F6:
        mode = DisplayMode::TankaBiko;
        break;
    case Qt::Key_F8:
        mode = DisplayMode::Name;
        break;
    case Qt::Key_F9:
        mode = DisplayMode::Code;
        break;
    case Qt::Key_F11:
        mode = DisplayMode::Saimoku;
        break;
    default: break;
    }
    if (mode) {
        e->key = 0;
        SS_B1L->stopEdit();
        displayKey(*mode);
        return;
    }
    if (key == Qt::Key_B && (e->modifiers & Qt::ControlModifier) && (e->modifiers & Qt::AltModifier)
        && debugColumnsKey()) {
        e->key = 0;
        SS_B1L->stopEdit();
        platform::msgBox(QStringLiteral("ﾃﾞﾊﾞｯｸﾓｰﾄﾞに変更します。"), mb::OKOnly);
        for (int cc = 1; cc <= grid_->maxCols(); ++cc)
            grid_->setColHidden(cc, false);
        return;
    }
    if (key == Qt::Key_S && (e->modifiers & Qt::ControlModifier) && (e->modifiers & Qt::AltModifier)) {
        e->key = 0;
        SS_B1L->stopEdit();
        detailSearchKey();
        return;
    }
    if (key == Qt::Key_F1 && editing) {
        e->key = 0;
        masterRefKey(e->modifiers & Qt::ShiftModifier);
        return;
    }
    // Outside plain editing the name check is open only to a host whose nameCheckInAnyMode says
    // so, and in both cases only on the material and spec name columns.
    if (key == Qt::Key_F4 && (editing || nameCheckInAnyMode()) && isNameColumn(c)) {
        e->key = 0;
        nameCheckKey();
        return;
    }
    if (key == Qt::Key_F7) {
        e->key = 0;
        SS_B1L->stopEdit();
        seqJump();
        return;
    }
    // With Ctrl held, Home and End are left to the grid.
    if ((key == Qt::Key_Home || key == Qt::Key_End) && editing && !(e->modifiers & Qt::ControlModifier)) {
        e->key = 0;
        SS_B1L->stopEdit();
        grid_->setActiveCell(B1L_HomeEndCol(*engine_, key == Qt::Key_Home), r);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (editing || engine_->updMode != ListMode::None)) {
        e->key = 0;
        SS_B1L->stopEdit();
        // The target is worked out after the commit, but from the cell in which the key was
        // pressed, noted at the top. The commit may therefore change the text without changing
        // where Enter starts from.
        const auto [nc, nr] = B1L_EnterTarget(*engine_, c, r, e->modifiers & Qt::ShiftModifier);
        grid_->setActiveCell(nc, nr);
        engine_->keyCodeEntry = false;
        grid_->setEditModePermanent(true);
    }
}

void ListHost::gridKeyPress(platform::GridKeyEvent* e)
{
    // The code returned replaces the typed one, so the engine can alter a character before the
    // grid takes it.
    e->code = B1L_KeyPress(*engine_, grid_->activeCol(), grid_->activeRow(), e->code, lastKey_);
}

void ListHost::gridComboClosed(int, int, bool)
{
    // The chosen item reaches the cell as an edit, whose commit writes its
    // code; the grid goes on editing in place with rows and blocks selectable.
    if (engine_->optMode != 1 || engine_->updMode != ListMode::None)
        return;
    grid_->setEditModePermanent(true);
    grid_->setSelBlockOptions(GridModel::SelRows | GridModel::SelBlocks);
}

EditMenuState ListHost::editMenuState(bool popup) const
{
    const CellRange sel = grid_->selection();
    // Rows count as selected when the block spans all columns but not all rows; a selection of the
    // whole sheet does not pass as one of rows.
    return B1L_EditMenuState(*engine_, grid_->activeCol(), grid_->activeRow(), sel.allColumns() && !sel.allRows(), popup);
}

// ---------------------------------------------------------------------------

void ListHost::setPartList(const QStringList& texts, const QStringList& codes)
{
    // The flag is put back to what it was and not simply cleared, so a caller that is itself
    // loading stays so. partActivated ignores choices while it is up.
    const bool was = loading_;
    loading_ = true;
    Combo1->clear();
    Combo1->addItems(texts);
    // Entry i of Combo1 belongs to partCodes_[i], so the two lists have to be replaced together
    // and be of equal length. No part is chosen afterwards, and chosenPartCode then gives an empty
    // string.
    partCodes_ = codes;
    chosenIndex_ = -1;
    Combo1->setCurrentIndex(-1);
    loading_ = was;
}

QString ListHost::chosenPartCode() const
{
    return (chosenIndex_ >= 0 && chosenIndex_ < partCodes_.size()) ? partCodes_[chosenIndex_] : QString();
}

void ListHost::showDisplayMode(DisplayMode mode)
{
    Lbl_DspMode->setText(modeCaption(mode));
    Lbl_IMode->setText(QString(modeLetter(mode)));
    // The action of the display now shown is the one that is disabled.
    for (const auto& [m, action] : displayActions_)
        action->setEnabled(mode != m);
}

void ListHost::showDetailSelector(bool on, const QStringList& classItems)
{
    if (!FrameS)
        return;
    if (on) {
        // Without the blocker the refill would report index changes, and B1L_SaiColShow would run
        // while the list is still incomplete.
        const QSignalBlocker block(SSKbn);
        SSKbn->clear();
        SSKbn->addItems(classItems);
        SSKbn->setCurrentIndex(0);
    }
    FrameS->setVisible(on);
}

int ListHost::detailClassChoice() const { return SSKbn ? SSKbn->currentIndex() : 0; }

bool ListHost::detailKindTicked(int kind) const
{
    // In a host without the selector every kind counts as ticked. With it, a number outside 0 to 3
    // counts as not ticked.
    if (!ChkS[0])
        return true;
    return kind >= 0 && kind < 4 && ChkS[size_t(kind)]->isChecked();
}

namespace {

// The editing shell a screen belongs to: the window it is in, or, for a
// floating window of the shell, the window of its owner.
MDI_data_main* shellOf(QWidget& screen)
{
    // For a window floating over the shell the first step looks at the floating window itself and
    // the next at the window of its parent, until a shell is found or a window has no parent.
    for (QWidget* w = screen.window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (auto* shell = qobject_cast<MDI_data_main*>(w))
            return shell;
    return nullptr;
}

} // namespace

void ListHost::statusHints(int screenNo)
{
    if (MDI_data_main* shell = shellOf(screen_); shell && shell->isVisible())
        shell->Status_Info_Ctl(screenNo);
}

void ListHost::progress(const QString& caption, int value, int max)
{
    // The editing shell's progress panel, when the screen is one of its
    // windows or floats over it.
    if (auto* shell = shellOf(screen_))
        shell->showProgress(caption, value, max);
}

// ---------------------------------------------------------------------------

DisplayMode ListHost::shownDisplayMode() const
{
    const QString letter = Lbl_IMode->text();
    // A letter that stands for no display falls back to Name.
    return modeOfLetter(letter.isEmpty() ? QChar() : letter.at(0)).value_or(DisplayMode::Name);
}

int ListHost::chosenSort() const { return Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0; }

void ListHost::sortChosen(int kind)
{
    // Sorting works within one chosen part; with all parts on view or none chosen the click leaves
    // the rows as they are.
    if (engine_->allParts() || chosenIndex_ < 0)
        return;
    rowsMoving(true);
    grid_->setRedraw(false);
    engine_->B1L_Sort(kind);
    grid_->setRedraw(true);
    // Undo starts over because the steps recorded so far were made with the rows in their old
    // places. This still happens before rowsMoving(false).
    restartUndo();
    rowsMoving(false);
}

void ListHost::layoutLoaded(bool tankaBiko)
{
    grid_->setTopRow(1);
    grid_->setActiveCell(col::Finish, 1);
    const DisplayMode mode = shownDisplayMode();
    // Only one case skips the display step: the unit-price and remarks display is the one shown
    // and tankaBiko is false.
    if (tankaBiko || mode != DisplayMode::TankaBiko)
        engine_->B1L_Display(mode);
    if (!engine_->allParts()) {
        const int order = chosenSort();
        // Order 2, by location, keeps the rows as they were loaded; orders 0 and 1 are sorted
        // here.
        if (order != 2)
            engine_->B1L_Sort(order);
    }
}

void ListHost::codeEdited(int c, int r) { B1L_LeaveCell(*engine_, c, r); }

void ListHost::markBlockChanged(const CellRange& block)
{
    const int r1 = block.allRows() ? 1 : std::min(block.row1, block.row2);
    const int r2 = block.allRows() ? grid_->lastDataRow() : std::max(block.row1, block.row2);
    // One row above and one below are marked too: a block of rows 5 to 7 marks rows 4 to 8, and a
    // block that starts at row 1 marks from row 1.
    for (int r = std::max(1, r1 - 1); r <= r2 + 1; ++r)
        engine_->B1L_MarkChanged(r);
}

void ListHost::partActivated(int index)
{
    if (index == chosenIndex_ || loading_)
        return;
    const int old = chosenIndex_;
    // The part on view is settled first, and that may be refused. The box already shows the new
    // choice by then, so it is set back, while chosenIndex_ has not moved. On success chosenIndex_
    // is set before Combo1_Click, which can reset it to refuse the choice.
    if (!Combo1_GotFocus()) {
        Combo1->setCurrentIndex(old);
        return;
    }
    chosenIndex_ = index;
    Combo1->setCurrentIndex(index);
    Combo1_Click();
    if (chosenIndex_ < 0) {
        // The choice was refused (all parts not wanted): the shown part,
        // already saved, stays chosen, so that its further edits are saved.
        chosenIndex_ = old;
        Combo1->setCurrentIndex(old);
    }
}

// The number is 0 for copy, 1 for cut, 2 for paste and 3 for clear. The selection goes through
// WidenToPairs, then copy and cut note its extent for later pastes. Copy ends there; whole rows
// cut or pasted take branches of their own, and the rest goes through the cell path at the end.
// Each path that changes the grid finishes with blockEdited, which is given the rows concerned.
void ListHost::blockOp(int which)
{
    // Kept so that a copy can give the user his own selection back; the other commands do not
    // restore it.
    const CellRange before = grid_->selection();
    const CellRange widened = WidenToPairs(before, which == 3);
    grid_->setSelection(widened);
    Module2::CopyState& cs = copyState();
    const bool wholeRows = widened.allColumns() && !widened.allRows();
    const int r1 = widened.allRows() ? 1 : std::min(widened.row1, widened.row2);
    int r2 = widened.allRows() ? grid_->lastDataRow() : std::max(widened.row1, widened.row2);
    if (which == 0 || which == 1) {
        // The extent of the copy: the paste, the insert of copied rows and
        // the take-off's paste decide by it.
        const int rows = r2 - r1 + 1;
        // CopyCols and CopyRows are differences, not counts. Whole rows 3 to 6 give a row count of
        // 4, CopyRows 3 and CopyCols -1; a block of one cell gives 0 and 0, which the paste below
        // takes as the sign of a single cell or plain text.
        cs.SpdCopyRowMode = wholeRows;
        cs.SpdCopyWholeRows = wholeRows ? rows : 0;
        cs.SpdCopyRowCnt = rows;
        cs.CopyCols = widened.allColumns() ? -1 : std::abs(widened.col2 - widened.col1);
        cs.CopyRows = rows - 1;
    }
    if (which == 0) {
        SS_B1L->copyBlock();
        grid_->setSelection(before);
        return;
    }
    const Module2::RowOpMode rowMode = rowOpMode(*engine_);
    if (which == 1 && wholeRows) {
        // Whole rows cut are copied and leave the grid (its row count
        // stays); the finish that kept lines of them is rewritten by the
        // save, which takes their detail items along. The rows that moved
        // up into their places are committed and marked.
        B1L_UpdFlgSet(*engine_, UpdDelete);
        // The flag is up only while the grid itself is being changed; the commits that follow run
        // without it.
        inBlockOp_ = true;
        Module2::Spd_Cut(*grid_, rowMode, cs, rowHost());
        inBlockOp_ = false;
        for (int r = r1; r <= std::min(r2, grid_->maxRows()); ++r) {
            B1L_LeaveCell(*engine_, col::Finish, r);
            engine_->B1L_KikakuColor(r);
            engine_->B1L_RowColor(r);
            engine_->B1L_MarkChanged(r);
        }
        blockEdited(CellRange(platform::kGridAll, r1, platform::kGridAll, r2));
        return;
    }
    QString pasted = which == 2 ? QGuiApplication::clipboard()->text() : QString();
    const bool cells = !widened.allColumns() && !widened.allRows();
    int firstCol = widened.allColumns() ? -1 : std::min(widened.col1, widened.col2);
    if (which == 2 && wholeRows) {
        // Copied whole rows fill as many rows from the first selected one;
        // the hidden columns travel with them. A cell block copied earlier
        // is not pasted into whole rows (the rows are still committed).
        if (cs.SpdCopyRowMode)
            r2 = std::max(r2, r1 + cs.SpdCopyWholeRows - 1);
        // With rows 10 and 11 selected and five rows copied, r2 is 14 by now, so a grid of fewer
        // than 114 rows grows to 114 before the paste writes into it.
        if (grid_->maxRows() < r2 + 100)
            grid_->setMaxRows(r2 + 100);
        inBlockOp_ = true;
        Module2::Spd_Paste(*grid_, cs);
        inBlockOp_ = false;
        B1L_PastedRows(*engine_, r1, r2);
        B1L_PasteGakushu(*engine_, pasted, firstCol, r1);
        blockEdited(CellRange(platform::kGridAll, r1, platform::kGridAll, r2));
        return;
    }
    int top = r1;
    // Editions 2 and 5: one material or spec pair pasted on its name keeps
    // the line's own code; only the name is taken.
    const int ac = grid_->activeCol(), ar = grid_->activeRow();
    // CopyCols 1 with CopyRows 0 is two columns by one row, a code and the name to its right. This
    // is decided before the lines below can reset the copy state, and the old code is read now
    // because the paste may overwrite it; it goes back in after B1L_PastedRows.
    const bool keepCode = which == 2 && (engine_->edition() == 2 || engine_->edition() == 5) && cs.CopyCols == 1
        && cs.CopyRows == 0 && !cs.SpdCopyRowMode && (ac == col::MatName || ac == col::SpecName) && ar >= 1;
    const QString keptCode = keepCode ? grid_->text(ac - 1, ar) : QString();
    if (which == 2) {
        if (cs.SpdCopyRowMode && cells) {
            // Copied whole rows pasted on a cell block go to the active
            // cell, and so do the pastes after it.
            cs.CopyCols = cs.CopyRows = 0;
            cs.SpdCopyRowMode = false;
            cs.SpdCopyWholeRows = 0;
        }
        if (cells && cs.CopyCols == 0 && cs.CopyRows == 0) {
            // One cell or plain text copied: pasted at the active cell as it is.
            firstCol = std::max(1, grid_->activeCol());
            top = r2 = std::max(1, grid_->activeRow());
        }
        // A block pasted on cells fills the columns shown by the display
        // (the list's, and the detail items' in 細目表示), never the hidden
        // keys of its rows, however wide the clipboard's text is.
        const int lastCol = engine_->detailView() ? col::LastSlotBranch : col::Seq;
        // Each clipboard line is cut to the columns from firstCol to lastCol: were these 5 and 12,
        // eight fields would stay. A firstCol of -1, for all columns, counts as 1, and when
        // firstCol lies beyond lastCol no field is left.
        QStringList lines;
        for (const QStringList& fields : GridModel::parseTsv(pasted))
            lines << QStringList(fields.mid(0, std::max<qsizetype>(0, lastCol - std::max(1, firstCol) + 1))).join(u'\t');
        pasted = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n"));
        // Three lines pasted from row 4 reach row 6; a selection that goes further down keeps its
        // own end.
        r2 = std::max(r2, top + int(lines.size()) - 1);
        // Every pasted row fits, and 100 free rows follow the last one.
        if (!widened.allRows() && grid_->maxRows() < r2 + 100)
            grid_->setMaxRows(r2 + 100);
    }
    // Saves the key columns of the rows while the block command runs over them. This comes after
    // the paste has settled top and r2, because saving and restoring have to cover the same rows.
    Mod_SelEdit::SelEditBuffer keys;
    if (cells)
        keys.SelEdit_Save(*grid_, Mod_SelEdit::List, top, r2);
    inBlockOp_ = true;
    // Copy has returned above, so the default branch is the clear command. An empty clipboard text
    // writes nothing, but the steps after the switch still run.
    switch (which) {
    case 1: SS_B1L->cutBlock(); break;
    case 2:
        if (!pasted.isEmpty()) {
            grid_->pasteTsv(firstCol < 1 ? 1 : firstCol, top, pasted);
            grid_->setChangeMade(true);
        }
        break;
    default: SS_B1L->clearBlock(); break;
    }
    inBlockOp_ = false;
    // A pasted block's first cell is committed as if typed (a code gets its
    // name), before the key columns come back.
    if (which == 2 && cells && top >= 1)
        B1L_LeaveCell(*engine_, firstCol, top);
    if (cells) {
        // Tens: 0 cut, 1 paste, 2 clear; units: the display mode (N 0, C 1, S 3, T 4).
        const int op = (which == 1 ? 0 : which == 2 ? 10 : 20) + (modeNumber(engine_->displayMode()) - 1);
        keys.SelEdit_Restore(*grid_, Mod_SelEdit::List, op, top, r2, 1, col::kCols);
    }
    if (which == 1 && cells) {
        // A cut over the cost item takes its looked-up name along
        // (edition 7); every row of the block is committed and marked.
        B1L_KamokuNameClear(*engine_, widened);
        for (int r = top; r <= r2; ++r) {
            B1L_LeaveCell(*engine_, col::Finish, r);
            engine_->B1L_KikakuColor(r);
            engine_->B1L_RowColor(r);
            engine_->B1L_MarkChanged(r);
        }
    }
    if (which == 2) {
        // Each pasted row: its finish border, its cost item, its mark.
        B1L_PastedRows(*engine_, top, r2);
        if (keepCode)
            grid_->setText(ac - 1, ar, keptCode);
        B1L_PasteGakushu(*engine_, pasted, firstCol, top);
    }
    // Even a cell block is reported as whole rows, since the steps above also touch cells of those
    // rows outside the block.
    blockEdited(widened.allRows() ? widened : CellRange(platform::kGridAll, top, platform::kGridAll, r2));
}

// Handles a command on text selected inside the open cell editor. False means that nothing was
// done and the command is left for the block handling: no editor is open, a block is selected, no
// text is selected, the copy to paste consists of rows or several cells, or EditorActsOnPair
// claims the command.
bool ListHost::editorTextCommand(int which)
{
    if (!SS_B1L->isEditing() || grid_->hasBlockSelection() || SS_B1L->editorSelectedText().isEmpty())
        return false;
    const int c = grid_->activeCol(), r = grid_->activeRow();
    Module2::CopyState& cs = copyState();
    if (which == 2) {
        // A copied block or copied rows go as blocks.
        if (cs.SpdCopyRowMode || cs.CopyCols != 0 || cs.CopyRows != 0)
            return false;
        SS_B1L->editorPaste();
    } else {
        if (EditorActsOnPair(which, c, SS_B1L->editorAllSelected()))
            return false;
        if (which == 0) {
            // What the clipboard holds now is text, not a block or rows.
            cs.SpdCopyRowMode = false;
            cs.SpdCopyWholeRows = 0;
            cs.SpdCopyRowCnt = 1;
            cs.CopyCols = cs.CopyRows = 0;
            SS_B1L->editorCopy();
            return true;
        }
        if (which == 1)
            SS_B1L->editorCut();
        else
            SS_B1L->editorDeleteSelection();
    }
    // Cut, paste and clear get here; copy has returned without touching the row's colour or mark.
    B1L_UpdFlgSet(*engine_, UpdText);
    engine_->B1L_RowColor(r);
    engine_->B1L_MarkChanged(r);
    return true;
}

void ListHost::clearCopy()
{
    // Extent and clipboard are emptied together; an extent left behind would make a later paste of
    // plain text count as rows or a block.
    copyState() = Module2::CopyState{};
    QGuiApplication::clipboard()->clear();
}

bool ListHost::insertBlankRows()
{
    if (grid_->selection().allRows())
        return false;
    SS_B1L->stopEdit();
    // A selection that begins above row 1 is refused, since blank rows can only go in among the
    // data rows.
    if (std::min(grid_->selRow1(), grid_->selRow2()) < 1)
        return false;
    // The blank rows take the selected rows' places: the marks go by the
    // selection, which a zoom re-applied meanwhile leaves on the active cell.
    const CellRange sel = grid_->selection();
    Module2::Spd_InsertSpc(*grid_, rowOpMode(*engine_), rowHost());
    grid_->setSelection(sel);
    B1L_UpdFlgSet(*engine_, UpdInsertBlank);
    return true;
}

bool ListHost::deleteSelectedRows()
{
    if (!Module2::wholeRowsSelected(*grid_))
        return false;
    SS_B1L->stopEdit();
    // The question in the middle of the screen, where the pointer goes too.
    if (const QScreen* sc = screen_.screen())
        QCursor::setPos(sc->geometry().center());
    if (platform::msgBox(QStringLiteral("行削除を行います。よろしいですか"), mb::OKCancel | mb::DefaultButton2 | mb::Question,
                         QStringLiteral("削除確認"))
        != mb::OK)
        return false;
    // Not reached on Cancel, which is also the default button, so Enter alone deletes nothing.
    B1L_UpdFlgSet(*engine_, UpdDelete);
    Module2::Spd_Delete(*grid_, rowOpMode(*engine_), rowHost());
    return true;
}

bool ListHost::insertCopiedRows()
{
    SS_B1L->stopEdit();
    const Module2::CopyState& copy = copyState();
    if (!copy.SpdCopyRowMode || copy.SpdCopyWholeRows <= 0)
        return false;
    // Noted before the insert, which may move the selection. Three copied rows inserted at row 8
    // are then finished by B1L_InsertCopyRows with 8 and 3.
    const int first = std::max(1, grid_->selRow1());
    // In 単価・備考表示 the locked cells take the copied rows too.
    const bool unlock = engine_->displayMode() == DisplayMode::TankaBiko && grid_->isProtected();
    if (unlock)
        grid_->setProtected(false);
    Module2::Spd_InsertCopy(*grid_, rowOpMode(*engine_), copy, rowHost());
    if (unlock)
        grid_->setProtected(true);
    grid_->setRedraw(false);
    B1L_InsertCopyRows(*engine_, first, copy.SpdCopyWholeRows);
    grid_->setRedraw(true);
    return true;
}

// With empty set, the first part of the list is opened at once. Otherwise, or when the list has no
// parts, the box shows no choice and the grid is disabled.
void ListHost::openFirstPart(bool empty)
{
    if (empty && Combo1->count() > 0) {
        Combo1->setCurrentIndex(0);
        chosenIndex_ = 0;
        Combo1_Click();
    } else {
        Combo1->setCurrentIndex(-1);
        SS_B1L->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------

ProjectListHost::ProjectListHost(QWidget& screen, int hostKind, app::OpenProject& project)
    : ListHost(screen, hostKind), project_(project)
{
}

bool ProjectListHost::kikakuOffered() const
{
    return kikaku_ && SS_B1L->isEnabled() && engine_->updMode == ListMode::None
           && engine_->displayMode() != DisplayMode::Code;
}

void ProjectListHost::mnu_KikakuIn_Click()
{
    // Open already: the window keeps serving its row.
    if (!kikakuOffered() || kikaku_->isOpen())
        return;
    // Ends the edit before the window opens, so that it finds the committed text in the row. An
    // active row below 1 counts as row 1.
    SS_B1L->stopEdit();
    const int row = std::max(1, grid_->activeRow());
    kikaku_->display(&screen_, this, row);
}

bool ProjectListHost::kikakuEditable() const
{
    return editModeChosen() && engine_->optMode == 1 && engine_->updMode == ListMode::None;
}

int ProjectListHost::kikakuLineRow(int row) const { return KikakuLineRow(*engine_, row); }

bool ProjectListHost::kikakuRowTakesLines(int row) const { return KikakuRowTakesLines(*engine_, row); }

pickers::kikaku::Boxes ProjectListHost::kikakuBoxes(int row) { return KikakuBoxes(*engine_, row); }

pickers::kikaku::Lines ProjectListHost::kikakuLines(int row) { return KikakuLines(*engine_, row); }

int ProjectListHost::kikakuWriteLines(int row, const pickers::kikaku::Lines& lines)
{
    if (!kikakuEditable())
        return 0;
    // Counted before the write, which can change the number of spec rows. For row 10 with a run of
    // 2 and a shift of 2, an active cell on row 15 goes to 17, while one on row 11 stays. The
    // caller gets the shift back too.
    const int run = std::min(KikakuSpecRowCount(*engine_, row), pickers::kikaku::kLines);
    const KikakuWrite w = KikakuWriteLines(*engine_, row, lines);
    // An active cell below the rows written moves with its row.
    const int active = grid_->activeRow();
    if (w.shift != 0 && active > row + run)
        grid_->setActiveCell(grid_->activeCol(), active + w.shift);
    if (w.changed)
        kikakuWrittenBack(row);
    return w.shift;
}

void ProjectListHost::kikakuLeaveCell(int row, int newCol, int newRow, bool* cancel)
{
    // There is nothing to follow without an open window, on a move into the header or within the
    // same row, or while this method is itself moving the cell.
    if (!kikaku_ || !kikaku_->isOpen() || newRow < 1 || newRow == row || kikakuFollowing_)
        return;
    // moveActiveCell below can raise a leave of its own, and the flag keeps that from entering
    // here again. If the window's move removes a line above the clicked row 20, that row is now
    // 19: the grid's own move is cancelled and the cell goes to 19. A result below 1 lets the
    // grid's move stand.
    kikakuFollowing_ = true;
    const int at = kikaku_->move(&screen_, this, newRow, 1);
    if (at != newRow && at >= 1) {
        // The rows moved under the click: the move goes to where its row went.
        *cancel = true;
        SS_B1L->moveActiveCell(newCol, at);
    }
    kikakuFollowing_ = false;
}

void ProjectListHost::kikakuFollow(bool before)
{
    if (kikaku_ && kikaku_->isOpen())
        kikaku_->move(&screen_, this, grid_->activeRow(), before ? 2 : 0);
}

void ProjectListHost::kikakuClose()
{
    if (kikaku_)
        kikaku_->hostClosing(&screen_);
}

QString projectCodeName(app::OpenProject& project, int kind, const QString& code)
{
    QString c = code;
    try {
        // An unknown code and a failed read both come back as an empty name, so callers do not
        // have to handle the platform error.
        return app::Code_To_Name(project, c, kind).value_or(QString());
    } catch (const platform::Error&) {
        return {};
    }
}

QString ProjectListHost::codeName(int kind, const QString& code) { return projectCodeName(project_, kind, code); }

void ProjectListHost::addModeButtons(QBoxLayout* row)
{
    auto* frame = new QGroupBox(&screen_);
    auto* f = new QHBoxLayout(frame);
    const char16_t* captions[] = {u"参照", u"編集", u"仕上ｺｰﾄﾞ振替", u"出力順変更"};
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromUtf16(captions[i]), frame);
        f->addWidget(Option1[size_t(i)]);
        QObject::connect(Option1[size_t(i)], &QRadioButton::clicked, &screen_, [this, i] { Option1_Click(i); });
    }
    row->addWidget(frame);
}

void ProjectListHost::addListModeButtons(QBoxLayout* row)
{
    Com_Update = new QPushButton(QStringLiteral("実行"), &screen_);
    Com_Cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), &screen_);
    Com_ReNum = new QPushButton(QStringLiteral("初期"), &screen_);
    Com_100 = new QPushButton(QStringLiteral("100"), &screen_);
    for (QPushButton* b : {Com_Update, Com_Cancel, Com_ReNum, Com_100}) {
        b->hide();
        row->addWidget(b);
    }
    QObject::connect(Com_Update, &QPushButton::clicked, &screen_, [this] { Com_Update_Click(); });
    QObject::connect(Com_Cancel, &QPushButton::clicked, &screen_, [this] { Com_Cancel_Click(); });
    QObject::connect(Com_ReNum, &QPushButton::clicked, &screen_, [this] { Com_ReNum_Click(); });
    QObject::connect(Com_100, &QPushButton::clicked, &screen_, [this] { Com_100_Click(); });
}

void ProjectListHost::showListModeButtons(bool on)
{
    // updMode has to be set before this is called: the 初期 and 100 buttons belong to the
    // output-order change, while a transfer shows only 実行 and ｷｬﾝｾﾙ.
    const bool order = on && engine_->updMode == ListMode::OutputOrder;
    Com_Update->setVisible(on);
    Com_Cancel->setVisible(on);
    Com_ReNum->setVisible(order);
    Com_100->setVisible(order);
}

void ProjectListHost::prepareLoad()
{
    // The order matters here: the finish classes are read before the engine is given them, the
    // name tables are loaded before the part list is built from them, and the Name display is set
    // last, on the finished columns. Redraw is off when this returns.
    app::AppState& s = project_.state();
    engine_->SaiColsAdd();
    grid_->setRedraw(false);
    engine_->updMode = ListMode::None;
    app::Read_SiageKbnArr(project_, app::KbnArr::Load);
    engine_->setFinishClasses(app::SiageKbnNameArr());
    engine_->setEdition(s.kihonJohoOpt);
    engine_->setColours(ListColours::fromSettings());
    for (int kind : kNameKinds) {
        try {
            project_.loadNames(kind);
        } catch (const platform::Error&) {
            // A name table that cannot be read leaves its names empty.
        }
    }
    // Without a project connection the part list, the drop-down lists and the stored options are
    // not filled, but the grid is still laid out.
    if (platform::db::Connection* c = project_.project()) {
        engine_->B1L_BuiComboSet(*c, &project_.names());
        // The lists are passed as functions, so the engine decides when they are fetched.
        engine_->B1L_ComboListSetFrom([this] { return app::Get_BuiList(project_); },
                                      [this] { return app::Get_TaniList(project_); });
        engine_->readOptions(*c);
    }
    engine_->trelvanOutVer = project_.options().trelvanOutVer;
    loadLearning();
    grid_->setMaxRows(500);
    engine_->B1L_KamokuNameColumnSet();
    engine_->B1L_Display(DisplayMode::Name);
}

void ProjectListHost::partNamesChanged()
{
    platform::db::Connection* c = project_.project();
    if (!c)
        return;
    // The code is remembered and not the index, because a part added ahead of it would shift it,
    // say from 3 to 4. It is looked up again in the new list; a part that is gone gives -1 and no
    // choice. The rows in the grid are not reloaded.
    const QString kept = chosenIndex_ >= 0 && chosenIndex_ < partCodes_.size() ? partCodes_[chosenIndex_] : QString();
    for (int kind : kNameKinds) {
        try {
            project_.loadNames(kind);
        } catch (const platform::Error&) {
            // A name table that cannot be read leaves its names as they were.
        }
    }
    const bool was = loading_;
    loading_ = true;
    try {
        engine_->B1L_BuiComboSet(*c, &project_.names());
        engine_->B1L_ComboListSetFrom([this] { return app::Get_BuiList(project_); },
                                      [this] { return app::Get_TaniList(project_); });
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical, screen_.windowTitle());
    }
    chosenIndex_ = kept.isEmpty() ? -1 : int(partCodes_.indexOf(kept));
    {
        const QSignalBlocker block(Combo1);
        Combo1->setCurrentIndex(chosenIndex_);
    }
    loading_ = was;
}

void ProjectListHost::loadLearning()
{
    const bool on = LearningSwitchOn();
    platform::db::Connection* basicInfo = nullptr;
    if (on && project_.connections().open(project_.state(), modDBCommon::Shared::KihonJoho))
        basicInfo = project_.connections().get(modDBCommon::Shared::KihonJoho);
    // Called in any case: with learning switched off, or its database not opened, the engine gets
    // a null connection and the state of the switch.
    Gakushu_Load(*engine_, basicInfo, on);
}

void ProjectListHost::mergeLearning()
{
    platform::db::Connection* c = project_.project();
    // The tests run from left to right, so the shared database is opened only with the switch on
    // and a project connection there.
    if (!LearningSwitchOn() || !c || !project_.connections().open(project_.state(), modDBCommon::Shared::KihonJoho))
        return;
    try {
        Gakushu_Update(project_.state(), *c, *project_.connections().get(modDBCommon::Shared::KihonJoho), AskLearningRetry);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), mb::Critical);
    }
}

void ProjectListHost::displayKey(DisplayMode mode)
{
    // The part on view is settled before the display changes; a refusal leaves the display as it
    // is.
    if (!Combo1_GotFocus())
        return;
    setDisplayMode(mode);
}

void ProjectListHost::seqJump()
{
    QString seqNo;
    if (!FindSeq::AskSeqNo(&screen_, project_.toolWindows(), seqNo))
        return;
    // Looks through the rows now loaded. It is used a second time after another part has been
    // loaded.
    const auto onGrid = [this, &seqNo] {
        try {
            return FindSeq::FindSeqRow(*grid_, col::Seq, seqNo);
        } catch (const platform::Error&) {
            return false; // a number no cell can hold
        }
    };
    if (onGrid())
        return;
    platform::db::Connection* c = project_.project();
    bool ok = false;
    const qint64 seq = seqNo.toLongLong(&ok);
    if (!c || !ok)
        return;
    // A number that is not in the grid is traced to its part through the database. Codes are
    // compared trimmed, so padding on either side does not matter.
    const QString part = B1L_SeqPart(*c, seq).trimmed();
    if (part.isEmpty())
        return;
    // The line is on another part: the shown one is saved and that part chosen.
    if (!Combo1_GotFocus() || engine_->taniRefused)
        return;
    int index = -1;
    for (int i = 0; i < partCodes_.size() && index < 0; ++i)
        if (partCodes_[i].trimmed() == part)
            index = i;
    if (index < 0)
        return;
    chosenIndex_ = index;
    Combo1->setCurrentIndex(index);
    Combo1_Click();
    SS_B1L->setFocus();
    // The search leaves the found row active, so only the column is set here.
    if (onGrid())
        grid_->setActiveCell(col::Part, grid_->activeRow());
}

void ProjectListHost::releaseNames()
{
    // Gives back the name tables that prepareLoad and partNamesChanged loaded, and then the finish
    // classes.
    for (int kind : kNameKinds)
        project_.names().clear(kind);
    app::Read_SiageKbnArr(project_, app::KbnArr::Clear);
}

bool ProjectListHost::loadRows(bool tankaBiko)
{
    // Without a project connection the result is false and the grid is untouched. After a load
    // redraw is still off, since layoutLoaded does not switch it on.
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    grid_->setRedraw(false);
    engine_->B1L_BorderSet();
    engine_->B1L_Load(*c, &project_.names());
    layoutLoaded(tankaBiko);
    return true;
}

QString ProjectListHost::checkRemedy()
{
    auto& connections = project_.connections();
    if (connections.open(project_.state(), modDBCommon::Shared::SiageError))
        return finishlist::Get_ErrTaisho(connections.get(modDBCommon::Shared::SiageError), QStringLiteral("B18170"));
    return finishlist::Get_ErrTaisho(nullptr, {});
}

bool ProjectListHost::runListMode()
{
    const bool transfer = engine_->updMode == ListMode::Transfer;
    // The finish-list screen asks before it applies; 仕上表 beside the
    // take-off applies at once.
    if (engine_->host() == HostList
        && platform::msgBox(transfer ? QStringLiteral("仕上コード振り替えを実行します。よろしいですか？")
                                     : QStringLiteral("出力順変更を実行します。よろしいですか？"),
                            mb::YesNo | mb::Question,
                            transfer ? QStringLiteral("仕上コード振り替え確認") : QStringLiteral("出力順変更確認"))
               != mb::Yes)
        return false;
    // The open cell is committed before B1L_ModeCheck looks at the list, and the check comes
    // before the lock, so a list that fails it does not take the lock.
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c || !B1L_ModeCheck(*engine_))
        return false;
    const bool typeCoexist = Is_TypeCoexist(*c);
    screen_.setEnabled(false); // no user input while the list is written
    // The write has no refusal of its own and returns true, so a false result here comes from
    // RunUnderListLock.
    const bool done = RunUnderListLock(*engine_, *c, [&] {
        B1L_ModeWrite(*engine_, *c, typeCoexist);
        return true;
    });
    screen_.setEnabled(true);
    return done;
}

bool ProjectListHost::runRenumber(int order)
{
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return false;
    screen_.setEnabled(false);
    // Unlike the write in runListMode, the renumbering can report failure itself, and its result
    // is returned through the lock.
    const bool done = RunUnderListLock(*engine_, *c, [&] { return B1L_OutOrderRenum(*engine_, *c, order); });
    screen_.setEnabled(true);
    return done;
}

void ProjectListHost::Com_ReNum_Click()
{
    // Asked before the table lock is taken: the lock is held only while writing.
    if (platform::msgBox(QStringLiteral("出力順を仕上ｺｰﾄﾞ順にしますがよろしいですか\r (元に戻せなくなります)"),
                         mb::OKCancel | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
        != mb::OK)
        return;
    renumber(0);
}

void ProjectListHost::Com_100_Click() { renumber(1); }

bool ProjectListHost::confirmLeaveListMode()
{
    // Only a pending transfer or output-order change asks. No is the default button, so Enter
    // alone keeps the list open.
    if (engine_->updMode == ListMode::None)
        return true;
    const QString what =
        engine_->updMode == ListMode::Transfer ? QStringLiteral("仕上ｺｰﾄﾞ振替") : QStringLiteral("出力順変更");
    return platform::msgBox(QStringLiteral("このまま仕上表を閉じると") + what + QStringLiteral("されませんがよろしいですか"),
                            mb::YesNo | mb::DefaultButton2 | mb::Question, QStringLiteral("確認"))
        == mb::Yes;
}

bool ProjectListHost::askPart(QString& text, QString& code)
{
    QString items;
    try {
        items = app::Get_BuiCdList(project_);
    } catch (const platform::Error&) {
        items = QString(8, u' ') + u'\t'; // no part names to offer: the blank entry
    }
    Add_Bui dialog(items, partCodes_, &screen_);
    Command2->setEnabled(false);
    // The part cannot be changed while the dialog is open. text and code are filled from the
    // dialog even after Cancel, so only the return value tells whether a part was added.
    Combo1->setEnabled(false);
    const bool added = dialog.exec() == QDialog::Accepted;
    Combo1->setEnabled(true);
    text = dialog.addedText();
    code = dialog.addedCode();
    return added;
}

void ListHost::appendPart(const QString& text, const QString& code)
{
    {
        const QSignalBlocker block(Combo1);
        Combo1->addItem(text);
    }
    // Box and code list grow together, so the last index is valid in both. Setting the index in
    // code does not load the part; the call of Combo1_Click does.
    partCodes_ << code;
    chosenIndex_ = Combo1->count() - 1;
    Combo1->setCurrentIndex(chosenIndex_);
    Combo1_Click();
}

SaveResult ProjectListHost::runSave()
{
    // Ending the edit commits the cell still open, so that it is part of what is saved.
    SS_B1L->stopEdit();
    platform::db::Connection* c = project_.project();
    if (!c)
        return SaveResult::Failed;
    SaveOptions o;
    o.typeCoexist = Is_TypeCoexist(*c);
    screen_.setEnabled(false); // no user input while the list is written
    const SaveResult r = SaveList(*engine_, *c, o);
    screen_.setEnabled(true);
    // After a failure the change flag stays as it was, so the edits still count as unsaved.
    if (r != SaveResult::Failed)
        grid_->setChangeMade(false);
    return r;
}

// The extent of the last copy lives in the application state and not in the host, so lists that
// share this state also share the copy.
Module2::CopyState& ProjectListHost::copyState() { return project_.state().gridCopy; }

void ProjectListHost::markActiveRow()
{
    // The header and the empty rows below the data are not marked.
    if (grid_->activeRow() >= 1 && grid_->activeRow() <= grid_->lastDataRow())
        engine_->B1L_MarkChanged(grid_->activeRow());
}

QAction* addPopupEditItems(QMenu& popup, const std::array<QAction*, 5>& rows, QAction* clear, QAction* remove,
                           const std::array<QAction*, 3>& xls)
{
    for (QAction* a : rows)
        popup.addAction(a);
    // Made anew for each popup, which owns it; the menu does not take ownership of the actions
    // passed in. It is returned so that the caller can enable and connect it.
    QAction* insertCopy = popup.addAction(QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"));
    popup.addAction(clear);
    popup.addAction(remove);
    popup.addSeparator();
    for (QAction* a : xls)
        popup.addAction(a);
    popup.addSeparator();
    return insertCopy;
}

void openMasterRef(pickers::PickerCalls& p, const MasterRefTarget& t)
{
    // The context has to be in place before the picker is opened, so this comes ahead of open().
    if (t.withKamoku)
        p.setPickContext(t.additions ? pickers::PickSource::Additions : pickers::PickSource::Master, QString(), t.kamoku);
    p.open(t.kind, t.additions ? pickers::kOpenAdditions : pickers::kOpenMaster);
}

} // namespace finishlist::ui
