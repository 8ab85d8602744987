/*
 * Edits a project's own names, one kind at a time, in a grid of codes and names. chooseKind()
 * saves the old grid, swaps the kind's lock and either fills the grid through SS_SET() or first
 * asks for parent codes, whose handlers lead to loadForCodes(). Edits set EDIT_FLG, and
 * checkAndSave() tests and writes the grid before a change of kind, a move into a code box or a
 * close. busy_ keeps handlers from running inside one another, and Lbl_Master records which
 * control a picker's answer belongs to.
 */
#include "masters/ui/name_change.h"

#include "app/appstate.h"
#include "app/locks.h"
#include "app/name_kinds.h"
#include "app/open_project.h"
#include "common/grid_helpers.h"
#include "common/grid_rowops.h"
#include "common/key_filters.h"
#include "common/logging.h"
#include "common/name_text.h"
#include "common/sjis_text.h"
#include "masters/pickers/name_checks.h"
#include "masters/ui/picker_desk.h"
#include "platform/db/connection.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QApplication>
#include <QClipboard>
#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using meisho::NameTable;
namespace mb = platform::mb;
namespace na = name_additions;

namespace {

// Column 7 is a hidden copy of the name; the cell and load code keep it equal to column 2, and a
// save reads columns 1 and 2 only.
constexpr int kCodeCol = 1, kNameCol = 2, kCopyCol = 7;

// Pads on the left and never shortens: "5" at width 3 becomes two blanks and "5", while "1234"
// stays as it is.
QString rightAligned(const QString& text, int width)
{
    const QString t = text.trimmed();
    return t.size() >= width ? t : QString(width - t.size(), QLatin1Char(' ')) + t;
}

// Every blank becomes a zero, inner ones too: at width 3 "5" gives "005", "1 2" gives "102" and an
// empty text gives "000". Callers test for an empty box first where that matters.
QString stored(const QString& text, int width) { return rightAligned(text, width).replace(QLatin1Char(' '), QLatin1Char('0')); }

bool isNumeric(const QString& text) { return kyotu::Is_NumOnly(platform::Value(text)); }

// The kind buttons in their three rows.
const NameTable kButtonRows[3][5] = {
    {NameTable::Shumoku, NameTable::Bubun, NameTable::Kamoku, NameTable::Bui, NameTable::Shukei},
    {NameTable::Naigai, NameTable::Kubun, NameTable::Type, NameTable::Heya, NameTable::Basho},
    {NameTable::Zairyo, NameTable::Tekiyo, NameTable::Zairyo, NameTable::Zairyo, NameTable::Zairyo},
};

// The pickers the screen closes when it opens and closes.
const char* const kClosed[] = {"shumoku", "bubun", "kamoku", "bui", "shukei", "type", "heya", "zairyo", "tekiyo"};

} // namespace

name_change::name_change(app::OpenProject& project, PickerDesk& pickers, pickers::NameAdditionsClosed* closed,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), project_(project), pickers_(pickers), closed_(closed)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("name_change"));
    setWindowTitle(QStringLiteral("名称追加"));
    setStyleSheet(QStringLiteral("name_change, QGroupBox { background: rgb(128,255,255); }"));
    setGeometry(40 / 15, 1150 / 15, 5400 / 15, 8355 / 15);

    auto* layout = new QVBoxLayout(this);
    buildMenus();
    auto* buttons = new QGridLayout;
    // The third row has two buttons, so the last three entries of its table row are fillers that
    // are not read.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < (r == 2 ? 2 : 5); ++c) {
            const NameTable t = kButtonRows[r][c];
            auto* b = new QPushButton(na::kindInfo(t).button, this);
            b->setObjectName(QStringLiteral("Com_Kubun_%1").arg(meisho::tableNumber(t) - 1));
            b->setAutoDefault(false);
            b->setFixedSize(975 / 15, 390 / 15);
            b->installEventFilter(this);
            connect(b, &QPushButton::clicked, this, [this, t] { chooseKind(t); });
            // The slot and the number in the object name are both the table number less one, so
            // Kamoku, table 3, is Com_Kubun_2.
            Com_Kubun[size_t(meisho::tableNumber(t) - 1)] = b;
            buttons->addWidget(b, r, c);
        }
    layout->addLayout(buttons);

    Fre_Code_In = new QGroupBox(QStringLiteral("ｺｰﾄﾞ入力"), this);
    Fre_Code_In->setObjectName(QStringLiteral("Fre_Code_In"));
    auto* frame = new QGridLayout(Fre_Code_In);
    auto codeBox = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(width);
        // Blanks must pass the validator because a code box shows its text padded with them when
        // it loses the focus.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), e));
        e->installEventFilter(this);
        return e;
    };
    Txt_S_Code = codeBox("Txt_S_Code", 2);
    Txt_K_Code = codeBox("Txt_K_Code", 3);
    Lbl_MEI1 = new QLabel(this);
    Lbl_MEI1->setObjectName(QStringLiteral("Lbl_MEI1"));
    Lbl_MEI2 = new QLabel(this);
    Lbl_MEI2->setObjectName(QStringLiteral("Lbl_MEI2"));
    Lbl_K = new QLabel(QStringLiteral("科目ｺｰﾄﾞ"), this);
    frame->addWidget(new QLabel(QStringLiteral("種目ｺｰﾄﾞ"), this), 0, 0);
    frame->addWidget(Txt_S_Code, 0, 1);
    frame->addWidget(Lbl_MEI1, 0, 2);
    frame->addWidget(Lbl_K, 1, 0);
    frame->addWidget(Txt_K_Code, 1, 1);
    frame->addWidget(Lbl_MEI2, 1, 2);
    layout->addWidget(Fre_Code_In);
    // textEdited comes from typing only. The setText() calls that pad, trim or preset a box
    // therefore start no lookup, and takePick() has to call the handlers itself.
    connect(Txt_S_Code, &QLineEdit::textEdited, this, [this] { shumokuChanged(); });
    connect(Txt_K_Code, &QLineEdit::textEdited, this, [this] { kamokuChanged(); });
    // Kamoku needs only this code and loads at once; the pair kinds first send the focus on to an
    // empty second box.
    connect(Txt_S_Code, &QLineEdit::returnPressed, this, [this] {
        if (kind_ == 3) {
            if (!Txt_S_Code->text().trimmed().isEmpty())
                loadForCodes();
        } else if (Txt_K_Code->text().trimmed().isEmpty()) {
            Txt_K_Code->setFocus();
        } else {
            loadForCodes();
        }
    });
    // The grid is reloaded only if the text differs from the one last loaded or left in the box;
    // otherwise the code is just padded again.
    connect(Txt_K_Code, &QLineEdit::returnPressed, this, [this] {
        if (Txt_S_Code->text().trimmed().isEmpty())
            Txt_S_Code->setFocus();
        else if (!Txt_K_Code->text().trimmed().isEmpty() && Txt_K_Code->text() != lastKamokuText_)
            loadForCodes();
        else
            Txt_K_Code->setText(rightAligned(Txt_K_Code->text(), 3));
    });

    auto* captions = new QHBoxLayout;
    Lbl_Kubun_Name = new QLabel(this);
    Lbl_Kubun_Name->setObjectName(QStringLiteral("Lbl_Kubun_Name"));
    Lbl_20 = new QLabel(QStringLiteral("20"), this);
    Lbl_20->setObjectName(QStringLiteral("Lbl_20"));
    captions->addWidget(Lbl_Kubun_Name);
    captions->addStretch();
    captions->addWidget(Lbl_20);
    layout->addLayout(captions);

    grid_ = std::make_unique<platform::GridModel>(7, 15);
    grid_->setHeaderNumbers(false);
    grid_->setText(kCodeCol, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_->setText(kNameCol, 0, QStringLiteral("名称"));
    grid_->setColumnsHidden({3, 4, 5, 6, 7}, true);
    SS = new platform::GridView(this);
    SS->setObjectName(QStringLiteral("SS"));
    SS->setGridModel(grid_.get());
    SS->setImeEnabled(kCodeCol, false);
    // Codes are typed as digits (the edit's end tests the rest).
    SS->setKeyFilter(kCodeCol, [](int code) { return kyotu::KeyChk_Digit(code, 0); });
    // The grid's own clipboard keys are off so that Ctrl+C and Ctrl+V run the menu commands, with
    // their checks and their shared copy state.
    SS->setClipboardKeysEnabled(false);
    SS->installEventFilter(this);
    layout->addWidget(SS, 1);
    connect(SS, &platform::GridView::editModeChanged, this, [this](int col, int row, bool on, bool changed) {
        // Set before updateRowCommands(), which disables the row commands while a cell is being
        // edited.
        cellEditing_ = on;
        updateRowCommands();
        if (on) {
            // The text at the start of an edit is kept so that cellEditEnded() can put it back
            // when the new code is refused.
            editStartText_ = grid_->text(col, row);
            return;
        }
        cellEditEnded(col, row, changed);
        placeCheckLabel();
    });
    connect(SS, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
        if (e->key == Qt::Key_F4) {
            checkLabelOn = !checkLabelOn;
            placeCheckLabel();
            e->key = 0;
        }
    });
    connect(SS, &platform::GridView::keyUp, this, [this](platform::GridKeyEvent* e) {
        updateRowCommands();
        // The keys listed can move the active cell, so the check label is placed anew once the key
        // is up.
        switch (e->key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
            placeCheckLabel();
            break;
        default:
            break;
        }
    });
    connect(SS, &platform::GridView::cellMouseReleased, this, [this](int, int, Qt::MouseButton) { updateRowCommands(); });
    connect(SS, &platform::GridView::cellClicked, this, [this](int, int) { placeCheckLabel(); });
    // The frame is a child of the grid's viewport so that it lies over the cells and can be moved
    // to a cell's rectangle directly.
    fraDispCheck = new QFrame(SS->viewport());
    fraDispCheck->setObjectName(QStringLiteral("fraDispCheck"));
    fraDispCheck->setFrameShape(QFrame::Box);
    fraDispCheck->setAutoFillBackground(true);
    auto* checkLayout = new QVBoxLayout(fraDispCheck);
    checkLayout->setContentsMargins(2, 2, 2, 2);
    lblDispCheck = new QLabel(fraDispCheck);
    lblDispCheck->setObjectName(QStringLiteral("lblDispCheck"));
    checkLayout->addWidget(lblDispCheck);
    fraDispCheck->hide();
    lblDispCheck->installEventFilter(this);
    // Filling the grid may raise these signals as well as typing, which is why SS_SET() and
    // loadForCodes() set the flag back to 0 after their last write.
    connect(SS, &platform::GridView::cellChanged, this, [this](int, int) { EDIT_FLG = 1; });
    connect(SS, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) { EDIT_FLG = 1; });

    // Opening: every name picker closed, the grid hidden, no kind yet.
    for (const char* k : kClosed) {
        pickers_.unload(QStringLiteral("nm_") + QLatin1String(k) + QStringLiteral("_s"));
        pickers_.unload(QStringLiteral("nt_") + QLatin1String(k) + QStringLiteral("_s"));
    }
    pickers_.unload(QStringLiteral("tani"));
    spread_clr();
    Fre_Code_In->hide();
    pickers_.setCaller(this);
}

name_change::~name_change() = default;

void name_change::buildMenus()
{
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    editMenu = bar->addMenu(QStringLiteral("編集(&E)"));
    editMenu->setObjectName(QStringLiteral("mnu_edit"));
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto fn) {
        QAction* a = editMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        // Commands do nothing until a kind is chosen. The flag is set after each one that runs, a
        // plain copy included, so the next check of a visible grid also saves it.
        connect(a, &QAction::triggered, this, [this, fn] {
            if (kind_ == 0)
                return;
            fn();
            EDIT_FLG = 1;
        });
    };
    // Wraps a command so that it runs only with whole rows selected, and tells the user otherwise.
    auto rowsOnly = [this](auto fn) {
        return [this, fn] {
            if (!Module2::wholeRowsSelected(*grid_)) {
                platform::msgBox(QStringLiteral("行が選択されていません。選択してください。"), mb::Exclamation,
                                 QStringLiteral("行挿入ｴﾗｰ"));
                return;
            }
            fn();
        };
    };
    // The lambdas below hold this reference for as long as the menu lives, so the copy state must
    // stay in the application state and not become a local.
    Module2::CopyState& copy = project_.state().gridCopy;
    add("mnu_cut", QStringLiteral("切り取り(&T)"), {}, [this, &copy] {
        if (SS->isEditing())
            SS->editorCut();
        else
            Module2::Spd_Cut(*grid_, Module2::RowOpMode::NoZoom, copy, nullptr);
    });
    add("mnu_copy", QStringLiteral("ｺﾋﾟｰ(&C)"), QKeySequence(Qt::CTRL | Qt::Key_C), [this, &copy] {
        if (SS->isEditing())
            SS->editorCopy();
        else
            Module2::Spd_Copy(*grid_, copy);
    });
    add("mnu_paste", QStringLiteral("貼り付け(&P)"), QKeySequence(Qt::CTRL | Qt::Key_V), [this, &copy] {
        // In an open editor the text goes through pasteIntoEditor(), which tests its width; the
        // grid paste below tests cell by cell instead.
        if (SS->isEditing()) {
            pasteIntoEditor(QApplication::clipboard()->text());
            return;
        }
        // Each cell takes what typing could put there (the code column digits).
        bool refused = false;
        // A refused cell is skipped and the others are still pasted. The refusal is signalled once
        // at the end, however many cells were turned down.
        Module2::Spd_Paste(*grid_, copy, [this, &refused](int col, int row, QString& text) {
            if (SS->pasteTaken(col, row, text))
                return true;
            refused = true;
            return false;
        });
        if (refused)
            SS->refuseKey();
    });
    add("mnu_insert", QStringLiteral("行挿入（空白）(&H)"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] {
        // A kind with fixed rows must keep its row count, so inserting and deleting skip it here
        // as well as in the enabled state of the menu.
        if (!SS->isEditing() && !na::kindInfo(table()).fixedRows)
            Module2::Spd_InsertSpc(*grid_, Module2::RowOpMode::NoZoom, nullptr);
    });
    add("mnu_insert_copy", QStringLiteral("行挿入（ｺﾋﾟｰ）(&I)"), QKeySequence(Qt::CTRL | Qt::Key_I), rowsOnly([this, &copy] {
            if (!na::kindInfo(table()).fixedRows)
                Module2::Spd_InsertCopy(*grid_, Module2::RowOpMode::NoZoom, copy, nullptr);
        }));
    add("mnu_clear", QStringLiteral("ｸﾘｱ(&K)"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] {
        if (SS->isEditing())
            SS->editorDeleteSelection();
        else
            Module2::Spd_Clear(*grid_);
    });
    add("mnu_delete", QStringLiteral("行削除(&D)"), QKeySequence(Qt::CTRL | Qt::Key_D), rowsOnly([this] {
            if (!na::kindInfo(table()).fixedRows)
                Module2::Spd_Delete(*grid_, Module2::RowOpMode::NoZoom, nullptr);
        }));

    QMenu* ref = bar->addMenu(QStringLiteral("ﾏｽﾀｰ参照"));
    QMenu* names = ref->addMenu(QStringLiteral("名称ﾏｽﾀｰ(&A)"));
    for (NameTable t : {NameTable::Shumoku, NameTable::Bubun, NameTable::Kamoku, NameTable::Bui, NameTable::Shukei,
                        NameTable::Naigai, NameTable::Kubun, NameTable::Type, NameTable::Heya, NameTable::Basho,
                        NameTable::Zairyo, NameTable::Tekiyo}) {
        QAction* a = names->addAction(t == NameTable::Type ? QStringLiteral("ﾀｲﾌﾟ") : na::kindInfo(t).button);
        a->setObjectName(QStringLiteral("mnu_mst_%1").arg(meisho::tableNumber(t)));
        // These two entries are shown greyed, and the continue leaves them without a handler.
        if (t == NameTable::Zairyo || t == NameTable::Tekiyo) {
            a->setEnabled(false);
            continue;
        }
        connect(a, &QAction::triggered, this, [this, t] { pickers_.open(na::kindInfo(t).pickerKind, pickers::kOpenMaster); });
    }
    QAction* close = bar->addAction(QStringLiteral("閉じる"));
    close->setObjectName(QStringLiteral("mnu_close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
}

// May be null, so callers test it before a read or a write.
platform::db::Connection* name_change::db() { return project_.project(); }

// ---- kinds ----

void name_change::spread_clr()
{
    SS->hide();
    Lbl_20->hide();
    grid_->clearAll();
    grid_->setMaxRows(15);
}

// Gives back the kind's lock and the mark on the code pair. It may be called at any time, since
// lockedKind_ and pairMarked_ say what is still held and are cleared here.
void name_change::releaseLocks()
{
    app::AppState& s = project_.state();
    if (lockedKind_) {
        na::KubunUnlock(s, project_.database(), static_cast<NameTable>(lockedKind_));
        lockedKind_ = 0;
    }
    // Both marks are removed whatever the kind, as only the pair is remembered. An error is logged
    // and not shown, so that a change of kind or a close can go on.
    if (pairMarked_ && db()) {
        try {
            na::del_Zairyoumstuse(s, *db(), markedPair_);
            na::del_Kikakumstuse(s, *db(), markedPair_);
        } catch (const platform::Error& e) {
            mdlLogging::WriteLog(4, QStringLiteral("name_change: ") + e.description());
        }
        pairMarked_ = false;
    }
}

void name_change::chooseKind(NameTable t)
{
    // Message boxes and focus changes below can bring in further events; busy_ turns away a second
    // choice until this one is finished, so each return has to clear it.
    if (busy_)
        return;
    busy_ = 1;
    // A grid with changes that cannot be saved keeps its kind, its lock and its contents.
    if (EDIT_FLG == 1 && !checkAndSave(true)) {
        busy_ = 0;
        return;
    }
    releaseLocks();
    Lbl_Kubun_Name->clear();
    spread_clr();
    Fre_Code_In->hide();
    // Cleared before the lock is asked for: on a refusal the screen is left without a kind, and
    // menu commands, picks and saves have nothing to act on.
    kind_ = 0;
    app::AppState& s = project_.state();
    // True means refused: the message then names the holder from haitaUser.
    if (na::KubunLock(s, project_.database(), t)) {
        platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
        busy_ = 0;
        return;
    }
    lockedKind_ = meisho::tableNumber(t);
    kind_ = meisho::tableNumber(t);
    Lbl_Kubun_Name->setText(na::captionOf(t));
    parents_ = {};
    // These kinds hang on parent codes, so the code boxes come first; the others fill the grid
    // straight away.
    if (t == NameTable::Kamoku || t == NameTable::Zairyo || t == NameTable::Tekiyo) {
        prepareCodeFrame();
        (t == NameTable::Kamoku ? Txt_S_Code : Txt_K_Code)->setFocus();
    } else {
        SS_SET(t);
        SS->setFocus();
        // Grid positions are the kind plus 2, because 1 and 2 stand for the code boxes: Shukei and
        // the other kinds fall in the range 3 to 14 that recordedCell() tests.
        Lbl_Master = kind_ + 2;
    }
    busy_ = 0;
}

void name_change::prepareCodeFrame()
{
    Fre_Code_In->show();
    // setText() does not raise textEdited, so the name label of the preset code has to be filled
    // by hand below.
    Txt_S_Code->setText(QStringLiteral("20"));
    Txt_K_Code->clear();
    Lbl_MEI1->clear();
    Lbl_MEI2->clear();
    const bool pair = kind_ != 3;
    Lbl_K->setVisible(pair);
    Txt_K_Code->setVisible(pair);
    Lbl_MEI2->setVisible(pair);
    const QString name = projectName(meisho::NameTable::Shumoku, QStringLiteral("20"), {});
    setNameLabel(Lbl_MEI1, name, false);
    // The preset code is all that this kind needs; the pair kinds wait for the second code.
    if (kind_ == 3)
        loadForCodes();
}

QString name_change::projectName(meisho::NameTable table, const QString& b1, const QString& b2)
{
    if (!db())
        return {};
    try {
        // A failed lookup is logged and gives an empty name, which setNameLabel() shows in the
        // same way as a code that is not registered.
        return name_additions::StoredParentName(*db(), table, b1, b2);
    } catch (const platform::Error& e) {
        mdlLogging::WriteLog(4, QStringLiteral("name_change: ") + e.description());
        return {};
    }
}

void name_change::setNameLabel(QLabel* label, const QString& name, bool tableEmpty)
{
    if (tableEmpty) {
        label->clear();
        return;
    }
    // The colour is set in both branches, since the label is reused and would otherwise stay red
    // after a code that was not found.
    if (name.isEmpty()) {
        label->setText(QStringLiteral("未登録"));
        label->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        label->setText(name.trimmed());
        label->setStyleSheet(QStringLiteral("color: black;"));
    }
}

void name_change::shumokuChanged()
{
    if (busy_ || kind_ == 0)
        return;
    // Held only while the grid is hidden and the name looked up, and cleared before the load
    // below.
    busy_ = 1;
    SS->hide();
    Lbl_20->hide();
    Lbl_MEI1->clear();
    const QString s = Txt_S_Code->text();
    if (s.size() >= 2)
        setNameLabel(Lbl_MEI1, projectName(meisho::NameTable::Shumoku, stored(s, 2), {}), false);
    busy_ = 0;
    // The grid follows the code as it is typed, but the focus stays in the
    // box so that the next digit lands there: Enter moves on to the grid.
    // An emptied box leaves the grid hidden until a code is typed again.
    if (kind_ == 3) {
        if (!s.trimmed().isEmpty())
            loadForCodes(false);
    } else if (Txt_K_Code->text().size() == 3 && !s.trimmed().isEmpty()) {
        setNameLabel(Lbl_MEI2, projectName(meisho::NameTable::Kamoku, stored(s, 2), stored(Txt_K_Code->text(), 3)),
                     false);
        loadForCodes(false);
    }
}

// Looks up, marks and loads the code pair once three characters stand in the box. A shorter code
// only hides the grid and clears the label.
void name_change::kamokuChanged()
{
    if (busy_ || kind_ == 0)
        return;
    busy_ = 1;
    SS->hide();
    Lbl_20->hide();
    Lbl_MEI2->clear();
    const QString k = Txt_K_Code->text();
    if (k.size() == 3 && !Txt_S_Code->text().trimmed().isEmpty() && db()) {
        const na::Parents pair{stored(Txt_S_Code->text(), 2), stored(k, 3)};
        app::AppState& s = project_.state();
        bool refused = false;
        try {
            // The lock functions return true when the pair is refused, kind 8 using the one for
            // Zairyo and kind 9 the one for Tekiyo. The grid is still hidden then, so nothing of a
            // refused pair can be edited.
            refused = kind_ == 8 ? na::ZaiRowLock(s, *db(), pair) : na::KikRowLock(s, *db(), pair);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("確認"));
            busy_ = 0;
            return;
        }
        if (refused) {
            Txt_K_Code->setText(rightAligned(k, 3));
            platform::msgBox(mdlChgSQL::HaitaMessage(s.haitaUser), mb::Exclamation, QStringLiteral("確認"));
            busy_ = 0;
            return;
        }
        // The old pair's mark goes only after the new pair has been granted, and typing the same
        // pair again leaves its mark alone.
        if (pairMarked_ && (markedPair_.shumoku != pair.shumoku || markedPair_.kamoku != pair.kamoku)) {
            if (kind_ == 8)
                na::del_Zairyoumstuse(s, *db(), markedPair_);
            else
                na::del_Kikakumstuse(s, *db(), markedPair_);
        }
        markedPair_ = pair;
        pairMarked_ = true;
        // The name stored under both codes comes first; if there is none, the one stored with an
        // empty first code is shown.
        QString name = projectName(meisho::NameTable::Kamoku, pair.shumoku, pair.kamoku);
        if (name.isEmpty())
            name = projectName(meisho::NameTable::Kamoku, {}, pair.kamoku);
        setNameLabel(Lbl_MEI2, name, false);
        // Cleared before the load because that moves the focus to the grid, and the focus handling
        // tests busy_.
        busy_ = 0;
        if (Txt_S_Code->text().size() >= 2)
            loadForCodes();
        return;
    }
    busy_ = 0;
}

// Turns the typed codes into parents_ and fills the grid for them. Codes that are not numeric send
// the focus back to their box and leave the grid as it was.
void name_change::loadForCodes(bool focusGrid)
{
    if (!isNumeric(Txt_S_Code->text())) {
        platform::msgBox(QStringLiteral("ｺｰﾄﾞ（数字）を入力してください"), mb::Exclamation, QStringLiteral("ｺｰﾄﾞ確認"));
        Txt_S_Code->setFocus();
        return;
    }
    if (kind_ != 3 && !isNumeric(Txt_K_Code->text())) {
        platform::msgBox(QStringLiteral("ｺｰﾄﾞ（数字）を入力してください"), mb::Exclamation, QStringLiteral("ｺｰﾄﾞ確認"));
        Txt_K_Code->setFocus();
        return;
    }
    // Typed "20" and "5" become "20" and "005". Kamoku rows have no second parent code, and "000"
    // takes its place.
    parents_.shumoku = stored(Txt_S_Code->text(), 2);
    parents_.kamoku = kind_ == 3 ? QStringLiteral("000") : stored(Txt_K_Code->text(), 3);
    // Kept so that Enter in an unchanged box does not read the rows again and lose edits.
    lastKamokuText_ = Txt_K_Code->text();
    SS_SET(table());
    if (kind_ == 8 || kind_ == 9)
        Func_name::Refit_Names(*grid_, project_.options().trelvanOutVer);
    // Refitting the names writes to cells, so the flag is cleared after it; a mere load must not
    // count as an edit.
    EDIT_FLG = 0;
    if (focusGrid)
        SS->setFocus();
}

// Fills the grid with the stored rows of one kind under parents_. A failed read is reported and
// leaves an empty grid on show.
void name_change::SS_SET(NameTable t)
{
    platform::GridModel& g = *grid_;
    g.setRedraw(false);
    g.clearAll();
    const na::KindInfo& k = na::kindInfo(t);
    std::vector<na::GridRow> rows;
    if (db()) {
        try {
            rows = na::Load(*db(), t, parents_);
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), mb::Critical, QStringLiteral("名称追加"));
        }
    }
    // Past the stored rows there are 100 blank ones for new names, so 40 rows read give 140. Kinds
    // with fixed rows have 3, and the loop below stops at that count.
    const int count = k.fixedRows ? 3 : static_cast<int>(rows.size()) + 100;
    g.setMaxRows(count);
    // The column takes 2 characters for 種目, 3 for the others (内外 too:
    // its one digit is the cell test's).
    GblMdlSpreadSupportFunc::SetColEdit(g, kCodeCol, 1, t == NameTable::Shumoku ? 2 : 3, 0);
    GblMdlSpreadSupportFunc::SetColEdit(g, kNameCol, 0, k.nameChars, 0);
    // A name of 64 characters is shown as an upper and a lower part, so it gets the two-part
    // heading and the wider column.
    g.setText(kNameCol, 0,
              k.nameChars == 64 ? QStringLiteral("名称　[上段]　　|　　名称　[下段] ") : QStringLiteral("名称"));
    g.setColWidth(kNameCol, k.nameChars == 64 ? 31 : 18.5);
    for (int r = 0; r < static_cast<int>(rows.size()) && r < count; ++r) {
        g.setText(kCodeCol, r + 1, rows[size_t(r)].code);
        g.setText(kNameCol, r + 1, rows[size_t(r)].name);
        g.setText(kCopyCol, r + 1, rows[size_t(r)].name);
    }
    SS->show();
    Lbl_20->setVisible(t == NameTable::Zairyo || t == NameTable::Tekiyo);
    g.setActiveCell(kCodeCol, 1);
    g.setRedraw(true);
    EDIT_FLG = 0;
}

// Blank rows are included, so entry 0 is grid row 1 and a position in the list can be traced back
// to its row.
std::vector<na::GridRow> name_change::gridRows() const
{
    std::vector<na::GridRow> rows;
    for (int r = 1; r <= grid_->maxRows(); ++r)
        rows.push_back({grid_->text(kCodeCol, r), grid_->text(kNameCol, r)});
    return rows;
}

bool name_change::SS_Write()
{
    if (kind_ == 0 || !db())
        return true;
    QString error;
    // Save() returns a value only on failure. The details go to the log, while the user gets the
    // duplicate message and, if the row number is above 0, is taken to that row.
    if (const auto failed = na::Save(*db(), table(), parents_, gridRows(), &error)) {
        mdlLogging::WriteLog(3, QStringLiteral("name_change: ") + error);
        platform::msgBox(na::duplicateMessage(*failed), mb::Exclamation, QStringLiteral("重複ｴﾗｰ"));
        SS->setFocus();
        if (*failed > 0)
            grid_->setActiveCell(kCodeCol, *failed);
        return false;
    }
    // Cleared only after a good save, so a failed one is tried again at the next check.
    EDIT_FLG = 0;
    return true;
}

// Returns false when the caller must not go on. checkAlways runs the code tests on an unchanged
// grid too, but rows are written only when EDIT_FLG is 1.
bool name_change::checkAndSave(bool checkAlways)
{
    // An open cell is closed first: the end of its edit runs cellEditEnded(), which may restore
    // the code or set EDIT_FLG, and the tests below need that result.
    SS->stopEdit();
    // A hidden grid has no rows to keep for the codes now in the boxes, so there is nothing to
    // check.
    if (kind_ == 0 || !SS->isVisible())
        return true;
    if (checkAlways || EDIT_FLG == 1) {
        if (!Func_name::Spd_CodeChk(*grid_))
            return false;
        // Kamoku codes are also tested against the database under their parent code, which the
        // grid alone cannot show.
        if (kind_ == 3 && db() && !Func_name::Spd_KamokuDupChk(*db(), *grid_, parents_.shumoku))
            return false;
    }
    return EDIT_FLG != 1 || SS_Write();
}

// ---- cells ----

void name_change::cellEditEnded(int col, int row, bool changed)
{
    if (kind_ == 0)
        return;
    const QString text = grid_->text(col, row);
    if (col == kCodeCol) {
        // An unchanged code is not tested again, so leaving a cell untouched raises no message
        // about it.
        if (!changed || text == editStartText_)
            return;
        // The cell's own row is left out, or each new code would meet itself as a duplicate.
        QStringList others;
        for (int r = 1; r <= grid_->maxRows(); ++r)
            if (r != row)
                others << grid_->text(kCodeCol, r);
        if (const auto err = na::CodeEditError(table(), text, others)) {
            platform::msgBox(err->text, mb::Exclamation, err->title);
            // The refused code is replaced by the one from before the edit, so the grid does not
            // keep a code that failed the test.
            grid_->setText(kCodeCol, row, editStartText_);
            grid_->setActiveCell(kCodeCol, row);
            return;
        }
        EDIT_FLG = 1;
    } else if (col == kNameCol) {
        if ((kind_ == 8 || kind_ == 9) && !text.trimmed().isEmpty()) {
            // Names of these two kinds are fitted to a width of 20 under output version 2 and 32
            // under the others. The cell is written only if fitting changed the text.
            const int width = project_.options().trelvanOutVer == 2 ? 20 : 32;
            const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(text, width);
            if (fitted != text)
                grid_->setText(kNameCol, row, fitted);
        }
        grid_->setText(kCopyCol, row, grid_->text(kNameCol, row));
        if (changed)
            EDIT_FLG = 1;
    }
}

void name_change::pasteIntoEditor(const QString& text)
{
    if (kind_ == 0 || !SS->isEditing())
        return;
    if (grid_->activeCol() == kNameCol) {
        // The selected text is passed as well, because a paste replaces it and so frees its width.
        // A paste that is too wide is refused whole, not cut.
        if (const auto err = na::PasteWidthError(table(), SS->editorText(), SS->editorSelectedText(), text)) {
            platform::msgBox(err->text, mb::Exclamation, err->title);
            return;
        }
    }
    QApplication::clipboard()->setText(text);
    SS->editorPaste();
}

// ---- picks ----

pickers::RecordedCell name_change::recordedCell() const
{
    pickers::RecordedCell c;
    c.index = Lbl_Master;
    // Only a grid position has a row and column; for the code boxes and the kind buttons the
    // control name stays empty.
    if (Lbl_Master >= 3 && Lbl_Master <= 14) {
        c.control = QStringLiteral("SS");
        c.row = grid_->activeRow();
        c.col = grid_->activeCol();
    }
    return c;
}

platform::GridModel* name_change::pickGrid(const QString& control)
{
    // Without a kind there is no grid to pick into, nor is there for any other control name.
    return control == QStringLiteral("SS") && kind_ != 0 ? grid_.get() : nullptr;
}

void name_change::takePick(const pickers::Pick& pick)
{
    // A code for one of the code boxes, taken as if typed.
    if (Lbl_Master == 1) {
        // The box is filled without a signal, so the handler that typing would have started is
        // called right after.
        Txt_S_Code->setText(pick.code.trimmed());
        shumokuChanged();
    } else if (Lbl_Master == 2) {
        Txt_K_Code->setText(pick.code.trimmed());
        kamokuChanged();
    }
}

// ---- focus, keys, closing ----

void name_change::updateRowCommands()
{
    // kind_ is tested first, so the kind's table is looked up only when a kind is chosen.
    const bool on = kind_ != 0 && !cellEditing_ && !na::kindInfo(table()).fixedRows && Module2::wholeRowsSelected(*grid_);
    for (const char* name : {"mnu_insert", "mnu_insert_copy", "mnu_delete"})
        if (QAction* a = editMenu->findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(on);
}

void name_change::placeCheckLabel()
{
    const int col = grid_->activeCol(), row = grid_->activeRow();
    // The label appears for names of Zairyo and Tekiyo only, while F4 has it switched on and the
    // active cell is in the name column.
    const bool show = checkLabelOn && col == 2 && row > 0
        && (table() == NameTable::Zairyo || table() == NameTable::Tekiyo);
    if (!show) {
        fraDispCheck->hide();
        return;
    }
    QString first, second;
    const QString text = grid_->text(col, row);
    // The name is shown as two lines, split at 32 bytes. If the split fails, the whole text stands
    // on the first line.
    if (!func::SjisSplitB(text, 32, first, second)) {
        first = text;
        second.clear();
    }
    lblDispCheck->setText(first + QLatin1Char('\n') + second);
    fraDispCheck->adjustSize();
    const QRect cell = SS->cellRect(col, row);
    // The label goes just under its cell, or to the top left corner of the grid when the cell has
    // no visible rectangle.
    fraDispCheck->move(cell.isEmpty() ? QPoint(0, 0) : QPoint(cell.left(), cell.bottom() + 1));
    fraDispCheck->show();
    fraDispCheck->raise();
}

bool name_change::eventFilter(QObject* o, QEvent* e)
{
    // A click only hides the label; checkLabelOn stays set, so it returns with the next move to a
    // name cell.
    if (o == lblDispCheck && e->type() == QEvent::MouseButtonPress) {
        fraDispCheck->hide();
        return true;
    }
    if (o == SS && e->type() == QEvent::FocusIn && kind_ != 0) {
        Lbl_Master = kind_ + 2;
        updateRowCommands();
    } else if ((o == Txt_S_Code || o == Txt_K_Code)) {
        auto* box = static_cast<QLineEdit*>(o);
        const bool first = o == Txt_S_Code;
        if (e->type() == QEvent::FocusIn && !busy_) {
            // Changes in the grid belong to the codes still in the boxes, so they are saved before
            // a code can be altered. If that fails, the focus goes back to the grid.
            if (!checkAndSave(false)) {
                SS->setFocus();
                return false;
            }
            // The box shows its code right-aligned in blanks, which fill
            // it to its length: without them every typed key has room,
            // also where a click put the cursor.
            box->setText(box->text().trimmed());
            box->selectAll();
            Lbl_Master = first ? 1 : 2;
        } else if (e->type() == QEvent::FocusOut) {
            // Taken before the padding below, and compared with the text when Enter is pressed in
            // the box.
            if (!first)
                lastKamokuText_ = box->text();
            box->setText(rightAligned(box->text(), first ? 2 : 3));
        } else if ((e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
                   || e->type() == QEvent::MouseButtonDblClick) {
            pickers_.unload(QStringLiteral("nm_shumoku_s"));
            pickers_.unload(QStringLiteral("nm_kamoku_s"));
            if (first) {
                pickers_.open(1, pickers::kOpenMaster);
            } else {
                // The kamoku picker gets the first code as its context, in stored form, and no
                // code to start on. Both pickers are unloaded beforehand so that the new one is
                // built with this context.
                pickers_.setPickContext(pickers::PickSource::Master, stored(Txt_S_Code->text(), 2), QString());
                pickers_.open(3, pickers::kOpenMaster);
            }
            return true;
        }
    } else if (e->type() == QEvent::FocusIn && o->objectName().startsWith(QLatin1String("Com_Kubun"))) {
        // 99 is neither a code box nor a grid position, so takePick() ignores a pick and
        // recordedCell() names no control.
        Lbl_Master = 99;
    }
    return QWidget::eventFilter(o, e);
}

void name_change::closeEvent(QCloseEvent* e)
{
    // A close is refused in the middle of another action or when the grid cannot be checked and
    // saved. Nothing has been released at that point, so editing can go on.
    if (busy_ || !checkAndSave(true)) {
        e->ignore();
        return;
    }
    // The locks go only after the save, so no other login can take the kind while its rows are
    // still being written.
    releaseLocks();
    for (const char* k : kClosed) {
        pickers_.unload(QStringLiteral("nm_") + QLatin1String(k) + QStringLiteral("_s"));
        pickers_.unload(QStringLiteral("nt_") + QLatin1String(k) + QStringLiteral("_s"));
    }
    pickers_.unload(QStringLiteral("tani"));
    // The calling screen is cleared only if it is still this window; another screen may have taken
    // its place since.
    if (pickers_.state().callerScreen() == this)
        pickers_.setCallingScreen(nullptr, nullptr);
    if (closed_)
        closed_->partNamesChanged();
    emit unloading();
    e->accept();
}
