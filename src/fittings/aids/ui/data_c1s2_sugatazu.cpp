/*
 * Shows a master of numbered drawings, ten pictures to a page, with the header fields and
 * surroundings lines of the current one, either for editing or as a locked reference to select
 * from. The grid is bound to the model's own grid, while the header lives in widgets and has to be
 * copied: takeHeader() brings it into the model before a drawing is changed or saved, and
 * showHeader() brings it back after a load. `edited_` records user input and decides whether a
 * drawing with no header yet is taken over. Picker results go to the cell noted in `recorded_`
 * when the picker was opened, and closing is refused while the current drawing cannot be saved.
 */
#include "fittings/aids/ui/data_c1s2_sugatazu.h"

#include "common/grid_helpers.h"
#include "common/ui/grid_helpers.h"
#include "fittings/aids/tategu_ikkatsu.h"
#include "fittings/aids/ui/aid_menu.h"
#include "fittings/aids/ui/key_filter.h"
#include "fittings/editor/editor.h"
#include "fittings/store/edit_grids.h"
#include "platform/error.h"
#include "platform/grid/gridtypes.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace fittings::aids::ui {

namespace M = store::MawariCol;

namespace {

// The face box's text until a drawing is loaded: nothing is saved while it shows.
const QString kFacePlaceholder = QStringLiteral("Cmb_Meisyo");

// The picture of drawing n: its image file, else a framed outline of the
// face with the number.
QPixmap szPicture(int n)
{
    // The image is fitted into 120 × 120 with its proportions kept. Loading is part of the
    // condition, so an unreadable file leads to the drawn outline just as a missing one does.
    const QString file = platform::paths::dataRoot() + QStringLiteral("/TEV8/QZ/GIF_TATEGU/姿図マスタ/%1.gif").arg(n);
    QPixmap p;
    if (QFile::exists(file) && p.load(file))
        return p.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p = QPixmap(120, 120);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(QPen(Qt::black, 2));
    g.drawRect(20, 10, 80, 100); // the frame
    g.setPen(QPen(Qt::black, 1));
    g.drawRect(30, 20, 60, 80); // the face
    g.drawText(QRect(30, 20, 60, 80), Qt::AlignCenter, QString::number(n));
    return p;
}

// Captions for columns 1 to 26, column c taking entry c - 1. The loop in build() runs to 26, so an
// entry added or removed here needs the same change there.
const char16_t* const kSzCaptions[] = {u"分類", u"材料ｺｰﾄﾞ", u"材料名称上", u"材料名称下", u"規格ｺｰﾄﾞ", u"規格名称上", u"規格名称下",
                                      u"単位ｺｰﾄﾞ", u"単位", u"科目ｺｰﾄﾞ", u"科目名称", u"集計ｺｰﾄﾞ", u"集計名称", u"細目ｺｰﾄﾞ",
                                      u"符号", u"計算式", u"形状", u"係数", u"倍数", u"数量", u"個所", u"合計数量",
                                      u"巾・面積", u"高さ(m)", u"ﾒﾓ", u"SEQ"};

QString szTabList(const std::vector<store::CodeName>& list)
{
    // The list starts with an empty entry so that a cell can be set back to nothing: names A and B
    // give an empty text, A and B, joined by tabs.
    QStringList names{QString()};
    for (const store::CodeName& n : list)
        names << n.name;
    return names.join(u'\t');
}

// The edit commands in menu order (the pop-up holds the same).
enum SzCommand { SzReference, SzCut, SzCopy, SzPaste, SzInsertBlank, SzInsertCopy, SzClear, SzDelete, SzAddRows };

// The pop-up has its own text because two of the commands are worded differently there; an empty
// `key` means no shortcut.
struct SzItem {
    const char* name;
    const char16_t* text;
    const char16_t* popupText;
    QKeyCombination key;
};

// The position in this table is the command number: buildMenus() passes the index to
// editCommand(), which compares it with SzCommand. Both must stay in the same order. The object
// names are what SetMenuEnabled() goes by.
const SzItem kSzItems[] = {
    {"mnu_Select_In", u"ﾏｽﾀ参照(&A)", u"ﾏｽﾀ参照(&A)", QKeyCombination()},
    {"mnu_Cut", u"切り取り(&T)", u"切り取り(&T)", Qt::CTRL | Qt::Key_X},
    {"mnu_Copy", u"ｺﾋﾟｰ(&C)", u"ｺﾋﾟｰ(&C)", Qt::CTRL | Qt::Key_C},
    {"mnu_Paste", u"貼り付け(&P)", u"貼り付け(&P)", Qt::CTRL | Qt::Key_V},
    {"mnu_Insert_Spc", u"行挿入（空白）(&H)", u"行挿入（空白）(&H)", Qt::CTRL | Qt::Key_H},
    {"mnu_Insert_Copy", u"行挿入(ｺﾋﾟｰ)(&I)", u"行挿入（ｺﾋﾟｰ）(&I)", Qt::CTRL | Qt::Key_I},
    {"mnu_clear", u"ｸﾘｱ(&K)", u"ｸﾘｱ(&K)", Qt::CTRL | Qt::Key_K},
    {"mnu_delete", u"行削除(&D)", u"行削除(&D)", Qt::CTRL | Qt::Key_D},
    {"mnu_AddRow", u"行追加(&R)", u"行追加", Qt::CTRL | Qt::Key_R},
};

// The picker of a column for ﾏｽﾀ参照: the editor's for the surroundings
// grid (materials 8, specifications 9, units 10), and cost items 3 and
// summaries 5.
int szPickerKind(int col)
{
    // The editor's own table decides first and the cost item and summary columns are added after
    // it. 0 means that the column has no picker, and openMasterPicker() then does nothing.
    if (const int kind = editor::PickerKindAt(editor::focus::kMawari, col))
        return kind;
    if (col == M::CostItem || col == M::CostItemName)
        return 3;
    return col == M::Summary || col == M::SummaryName ? 5 : 0;
}

} // namespace

// `master` is copied and not moved into the delegated call, because the same argument list
// dereferences it for the model and C++ does not fix the order in which arguments are evaluated.
Data_C1S2_Sugatazu::Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, store::CodeNames names,
                                       codec::CostItemDefaults defaults, bool reference, int caller, QWidget* parent)
    : Data_C1S2_Sugatazu(master, std::make_unique<Sugatazu>(*master, std::move(names), std::move(defaults), reference), caller,
                         parent)
{
}

// Both ways of construction end here. The window shares ownership of the connection, and the model
// must exist before build(), which reads its mode, grid and names.
Data_C1S2_Sugatazu::Data_C1S2_Sugatazu(std::shared_ptr<platform::db::Connection> master, std::unique_ptr<Sugatazu> model,
                                       int caller, QWidget* parent)
    : QWidget(parent, Qt::Window), master_(std::move(master)), model_(std::move(model)), caller_(caller)
{
    setObjectName(QStringLiteral("Data_C1S2_Sugatazu"));
    setWindowTitle(model_->reference() ? QStringLiteral("建具　姿図マスタ参照") : QStringLiteral("建具　姿図マスタ編集"));
    build();
}

Data_C1S2_Sugatazu::~Data_C1S2_Sugatazu() = default;

// Translates the callers' field numbers to array slots: 2 name, 3 memo, 6 specification, 4
// coefficient. The numbers do not follow the slot order, and any other number gives null.
QLineEdit* Data_C1S2_Sugatazu::headerEdit(int which) const
{
    switch (which) {
    case 2: return edits_[0];
    case 3: return edits_[1];
    case 6: return edits_[2];
    case 4: return edits_[3];
    default: return nullptr;
    }
}

// Same numbering as headerEdit(), for the labels that stand in place of the edit fields in
// reference mode.
QLabel* Data_C1S2_Sugatazu::headerPanel(int which) const
{
    switch (which) {
    case 2: return panels_[0];
    case 3: return panels_[1];
    case 6: return panels_[2];
    case 4: return panels_[3];
    default: return nullptr;
    }
}

void Data_C1S2_Sugatazu::build()
{
    // The mode is read once here and fixes which widgets are shown and connected. In reference
    // mode no menus are built, so code that both modes run must test `editMenu_` first.
    const bool reference = model_->reference();
    auto* top = new QVBoxLayout(this);
    if (!reference)
        buildMenus(top);
    auto* bar = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("SSCmd_Close"));
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    select_ = new QPushButton(QStringLiteral("選択"), this);
    select_->setObjectName(QStringLiteral("SSCmd_Select"));
    select_->setEnabled(reference && caller_ != 1);
    connect(select_, &QPushButton::clicked, this, [this] { emit selected(); });
    bar->addWidget(close);
    bar->addWidget(select_);
    bar->addStretch();
    top->addLayout(bar);

    auto* frame = new QGroupBox(QStringLiteral("鋼製・木製建具塗装係数表（枠も含む、枠幅120mm程度）"), this);
    frame->setObjectName(QStringLiteral("SSFrame2"));
    auto* pics = new QGridLayout(frame);
    for (int i = 1; i <= 10; ++i) {
        auto* b = new QToolButton(frame);
        b->setObjectName(QStringLiteral("SSCmd_Sugatazu_pic_%1").arg(i));
        b->setIconSize(QSize(120, 120));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        connect(b, &QToolButton::clicked, this, [this, i] { choosePicture(i); });
        // All ten buttons use the same keys. The widget context limits each shortcut to the button
        // that has the focus; a wider one would make them ambiguous.
        auto* add = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), b, nullptr, nullptr, Qt::WidgetShortcut);
        connect(add, &QShortcut::activated, this, [this, i] {
            // Reference mode only reports the button number, as the lines to add come from a grid
            // outside this window; in maintenance the window's own grid is the source.
            if (model_->reference())
                emit addDataAsked(i);
            else
                addData(i, model_->grid());
        });
        pictures_[i - 1] = b;
        // Two rows of five: button 7 lands in row 1, column 1.
        pics->addWidget(b, (i - 1) / 5, (i - 1) % 5);
    }
    pre_ = new QPushButton(QStringLiteral("▲"), frame);
    pre_->setObjectName(QStringLiteral("Cmd_Pre"));
    next_ = new QPushButton(QStringLiteral("▼"), frame);
    next_->setObjectName(QStringLiteral("Cmd_Next"));
    connect(pre_, &QPushButton::clicked, this, [this] { Cmd_Pre_Click(); });
    connect(next_, &QPushButton::clicked, this, [this] { Cmd_Next_Click(); });
    pics->addWidget(pre_, 0, 5);
    pics->addWidget(next_, 1, 5);
    top->addWidget(frame);

    auto* detail = new QGroupBox(QStringLiteral("詳細"), this);
    detail->setObjectName(QStringLiteral("SSFrame1"));
    auto* form = new QGridLayout(detail);
    const char16_t* labels[] = {u"名称：", u"メモ：", u"規格：", u"係数："};
    for (int i = 0; i < 4; ++i) {
        form->addWidget(new QLabel(QString::fromUtf16(labels[i]), detail), i, 0);
        edits_[i] = new QLineEdit(detail);
        edits_[i]->setMaxLength(i == 3 ? 3 : 64);
        panels_[i] = new QLabel(detail);
        // Label and edit field both exist in either mode and one of them is hidden, so
        // showHeader() can fill both without asking for the mode.
        form->addWidget(reference ? static_cast<QWidget*>(panels_[i]) : edits_[i], i, 1);
        (reference ? edits_[i] : static_cast<QWidget*>(panels_[i]))->hide();
    }
    edits_[3]->setObjectName(QStringLiteral("Txt_Meisyo_4"));
    face_ = new QComboBox(detail);
    face_->setObjectName(QStringLiteral("Cmb_Meisyo"));
    face_->addItems({QStringLiteral("片面"), QStringLiteral("両面")});
    face_->setEditable(true);
    // Until a header is loaded this text marks the box as unset; takeHeader() compares with it, so
    // it must not equal a real face name.
    face_->setEditText(kFacePlaceholder);
    {
        // Wide enough for every text it shows, the placeholder included.
        const QFontMetrics fm(face_->font());
        int text = fm.horizontalAdvance(kFacePlaceholder);
        for (int i = 0; i < face_->count(); ++i)
            text = std::max(text, fm.horizontalAdvance(face_->itemText(i)));
        QStyleOptionComboBox opt;
        opt.initFrom(face_);
        opt.editable = true;
        // The style adds the frame and the arrow to this contents size; the two spaces leave room
        // around the longest text.
        const QSize contents(text + 2 * fm.horizontalAdvance(u' '), fm.height());
        face_->setMinimumWidth(face_->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, contents, face_).width());
    }
    form->addWidget(face_, 3, 2);
    face_->setVisible(!reference);
    // The coefficient: a digit, a digit and a point, or d.d.
    connect(edits_[3], &QLineEdit::textEdited, this, [this](const QString& t) {
        // Rebuilds the text one character at a time. A digit is kept as the first character or
        // after a point, so "12.5" loses its 2 and becomes "1.5".
        QString kept;
        for (QChar c : t) {
            const bool point = c == u'.' && !kept.contains(u'.');
            const bool digit = c.isDigit() && (kept.isEmpty() || kept.contains(u'.'));
            if ((point || digit) && kept.size() < 3)
                kept += c;
        }
        // setText() does not emit `textEdited`, so the correction does not call this handler
        // again. Skipping it when nothing changed leaves the cursor where it was.
        if (kept != t)
            edits_[3]->setText(kept);
    });
    top->addWidget(detail);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("vaSpd_TMawariOnly_Sugatazau"));
    platform::GridModel& g = model_->grid();
    grid_->setGridModel(&g);
    for (int c = 1; c <= 26; ++c)
        g.setText(c, 0, QString::fromUtf16(kSzCaptions[c - 1]));
    g.setColumnsHidden({M::Blank14, M::Quantity, M::Count, M::Total, M::ShownFormula, M::SeqNo}, true);
    if (reference) {
        g.setLocked(platform::CellRange::all(), true);
        g.setBackColor(platform::CellRange::all(), QColor(220, 220, 220));
        g.setProtected(true);
    } else {
        g.setLocked(platform::CellRange::column(M::CostItemName), true);
        g.setLocked(platform::CellRange::column(M::SummaryName), true);
        g.setBackColor(platform::CellRange::column(M::CostItemName), QColor(220, 220, 220));
        g.setBackColor(platform::CellRange::column(M::SummaryName), QColor(220, 220, 220));
        g.setProtected(true);
        const store::CodeNames& names = model_->names();
        g.setCellType(platform::CellRange::column(M::Class), platform::CellType::comboBox(szTabList(names.bunrui), false));
        g.setCellType(platform::CellRange::column(M::UnitName), platform::CellType::comboBox(szTabList(names.tani), false));
        // The keys and cells by the rules of the fittings surroundings grid.
        connect(grid_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
            platform::GridModel& m = model_->grid();
            const int col = m.activeCol(), row = m.activeRow();
            // In the two list columns a key may pick an entry directly. When it did, its code is
            // cleared and the character filter below is skipped, otherwise the same key would be
            // handled twice.
            if ((col == M::Class || col == M::UnitName) && MawariLines::PickByKey(m, model_->names(), col, row, e->code)) {
                e->code = 0;
                return;
            }
            ApplyKeyFilter(*e, Ikkatsu_KeyPress, col, grid_->isEditing() ? grid_->editorText() : QString());
        });
        connect(grid_, &platform::GridView::keyDown, this, [this](platform::GridKeyEvent* e) {
            // The clipboard keys run the menu's commands (whole rows to the row buffer).
            const bool ctrl = (e->modifiers & Qt::ControlModifier) && !(e->modifiers & (Qt::AltModifier | Qt::ShiftModifier));
            // Only Ctrl alone counts: Ctrl+Shift+V or Ctrl+Alt+C gives -1 and is left to the grid.
            const int which = !ctrl ? -1 : e->key == Qt::Key_X ? SzCut : e->key == Qt::Key_C ? SzCopy : e->key == Qt::Key_V ? SzPaste : -1;
            if (which >= 0) {
                // The key is cleared even while the menu is disabled, so that a blocked command
                // does not reach the grid's own key handling instead.
                if (editMenu_->isEnabled())
                    editCommand(which);
                e->key = 0;
            } else if (e->key == Qt::Key_F1) {
                masterReference();
                e->key = 0;
            }
        });
        connect(grid_, &platform::GridView::cellChanged, this, [this](int col, int row) {
            // Set for every cell change the grid reports; takeHeader() then takes the header over
            // even when no face was chosen.
            edited_ = true;
            MawariLines::Change(model_->grid(), model_->names(), col, row);
        });
        connect(grid_, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool* cancel) {
            if (MawariLines::Leave(model_->grid(), col, row))
                *cancel = true; // a multiplier cleared by the rule keeps the cell
        });
        // Input method on for the material and specification names, and switched off explicitly
        // for the other columns.
        for (int c = 1; c <= 26; ++c)
            grid_->setImeEnabled(c, c == M::MaterialName1 || c == M::MaterialName2 || c == M::SpecName1 || c == M::SpecName2);
        // Undoes the disabling in choosePicture(): the edit commands become available once the
        // user has gone into the grid.
        connect(grid_, &platform::GridView::cellClicked, this, [this](int, int) { editMenu_->setEnabled(true); });
        connect(grid_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
            SetMenuEnabled();
            popup_->popup(at);
        });
        for (QLineEdit* e : edits_) {
            connect(e, &QLineEdit::cursorPositionChanged, this, [this] { editMenu_->setEnabled(true); });
            // `textEdited` comes from typing and not from setText(), so filling the fields in
            // showHeader() does not count as an edit.
            connect(e, &QLineEdit::textEdited, this, [this] { edited_ = true; });
        }
        connect(face_->lineEdit(), &QLineEdit::textEdited, this, [this] { edited_ = true; });
        // `activated` is likewise sent for a choice by the user and not for setEditText().
        connect(face_, &QComboBox::activated, this, [this] { edited_ = true; });
        connect(grid_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) { edited_ = true; });
    }
    top->addWidget(grid_, 1);
    resize(727, reference ? 589 : 609); // 10,905 × 8,840 (9,140) twips
}

void Data_C1S2_Sugatazu::buildMenus(QVBoxLayout* top)
{
    QMenuBar* bar = nullptr;
    // The helper also hands back the menu bar through `bar`, which the master menu below is added
    // to.
    editMenu_ = AidEditMenu(this, top, &bar);
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("mnu_Edit2"));
    for (int i = 0; i < int(std::size(kSzItems)); ++i) {
        const SzItem& it = kSzItems[i];
        QAction* a = AidMenuItem(editMenu_, this, it.name, QString::fromUtf16(it.text), [this, i] { editCommand(i); });
        // Only the menu bar's action gets the shortcut. The same keys on the pop-up's action too
        // would be ambiguous within the window, and neither would run.
        if (it.key != QKeyCombination())
            a->setShortcut(QKeySequence(it.key));
        a->setShortcutContext(Qt::WindowShortcut);
        AidMenuItem(popup_, this, it.name, QString::fromUtf16(it.popupText), [this, i] { editCommand(i); });
        if (i == SzReference) {
            editMenu_->addSeparator();
            popup_->addSeparator();
        }
    }
    // What is allowed depends on the active column and the selection, so it is worked out when the
    // menu opens; the pop-up does the same on a right click.
    connect(editMenu_, &QMenu::aboutToShow, this, [this] { SetMenuEnabled(); });
    masterMenu_ = bar->addMenu(QStringLiteral("ﾏｽﾀｰ(&M)"));
    masterMenu_->setObjectName(QStringLiteral("mnu_Master"));
    QMenu* names = masterMenu_->addMenu(QStringLiteral("名称ﾏｽﾀｰ(&A)"));
    names->setObjectName(QStringLiteral("mnu_NameMaster"));
    // The numbers are the picker kinds used by szPickerKind(), so the menu and ﾏｽﾀ参照 open the same
    // pickers.
    const std::pair<const char16_t*, int> kinds[] = {{u"科目", 3}, {u"集計", 5}, {u"材料", 8}, {u"規格", 9}, {u"単位", 10}};
    for (const auto& [text, kind] : kinds) {
        QAction* a = AidMenuItem(names, this, "", QString::fromUtf16(text), [this, k = kind] { openMasterPicker(k); });
        a->setObjectName(QStringLiteral("mnu_NameMaster_%1").arg(kind));
    }
}

void Data_C1S2_Sugatazu::SetMenuEnabled()
{
    const platform::GridModel& g = model_->grid();
    const int col = g.activeCol();
    const bool rows = g.isWholeRowsSelected();
    // One pass serves both menus because their actions carry the same object names. Separators
    // have no name and fall through to the last branch.
    for (QMenu* m : {editMenu_, popup_})
        for (QAction* a : m->actions()) {
            const QString n = a->objectName();
            if (n == u"mnu_Select_In")
                a->setEnabled(col == M::MaterialName1 || (col >= M::SpecName1 && col <= M::SummaryName));
            else if (n == u"mnu_Insert_Spc" || n == u"mnu_Insert_Copy" || n == u"mnu_delete")
                a->setEnabled(rows);
            else
                a->setEnabled(true);
        }
}

void Data_C1S2_Sugatazu::editCommand(int which)
{
    namespace R = mdlActiveAndBuffSheetSpd;
    platform::GridModel& g = model_->grid();
    bool rows = false;
    // The clipboard commands and ｸﾘｱ receive the view and return here with a cell editor possibly
    // still open. The row commands after the switch work on the model, so the edit is ended before
    // them.
    switch (which) {
    case SzReference: masterReference(); return;
    case SzCut: R::Spd_Cut(*grid_, rows, cellsCopied_); return;
    case SzCopy: R::Spd_Copy(*grid_, rows, cellsCopied_); return;
    case SzPaste: R::Spd_Paste(*grid_, rows, false); return;
    case SzClear: R::Spd_Clear(*grid_); return;
    default: break;
    }
    grid_->stopEdit();
    // The selection is tested again here because a shortcut can run the command without the menu
    // having been opened and its actions updated.
    if (which == SzInsertBlank && g.isWholeRowsSelected())
        R::Spd_InsRows(g);
    else if (which == SzInsertCopy && g.isWholeRowsSelected())
        R::Spd_InsPaste(g);
    else if (which == SzDelete && g.isWholeRowsSelected() &&
             platform::msgBox(QStringLiteral("削除を行います．よろしいですか？"),
                              platform::mb::OKCancel | platform::mb::Question | platform::mb::DefaultButton2,
                              QStringLiteral("削除確認")) == platform::mb::OK)
        R::Spd_DelRows(g);
    else if (which == SzAddRows)
        R::Spd_AddMaxRows(g, 10);
}

void Data_C1S2_Sugatazu::masterReference()
{
    // Same columns as in SetMenuEnabled(), tested again because F1 comes straight here.
    const int col = model_->grid().activeCol();
    if (col == M::MaterialName1 || (col >= M::SpecName1 && col <= M::SummaryName))
        openMasterPicker(szPickerKind(col));
}

void Data_C1S2_Sugatazu::openMasterPicker(int kind)
{
    // Nothing opens without pickers, in reference mode, where a pick could not be stored, or for a
    // column without a picker.
    if (!pickers_ || model_->reference() || kind == 0)
        return;
    grid_->stopEdit();
    const platform::GridModel& g = model_->grid();
    // A caption row or no active cell gives 0 or less, which becomes row 1, so a pick always has a
    // data row to go to.
    const int row = std::max(1, g.activeRow());
    // Noted before the picker opens: the pick goes to this row even if the active cell has moved
    // meanwhile, and the kind lets takePick() recognise its own result.
    recorded_ = {grid_->objectName(), row, std::max(1, g.activeCol()), kind};
    // Units need no context. Cost items are asked for without one, and the other kinds are given
    // the cost item of the row.
    if (kind != 10)
        pickers_->setPickContext(pickers::PickSource::Master, QString(),
                                 kind == 3 ? QString() : g.text(M::CostItem, row).trimmed());
    pickers_->setCaller(this);
    // Registered so that closeEvent() can close this picker together with the window.
    opened_.opened(kind, pickers::kOpenMaster);
    pickers_->open(kind, pickers::kOpenMaster);
}

void Data_C1S2_Sugatazu::takePick(const pickers::Pick& pick)
{
    // A unit pick is kind 0; a name pick carries its table's open kind.
    const int kind = pick.pickKind == 0 ? 10 : pick.pickKind;
    // A pick is used only when its kind is the one recorded: a unit, kind 10, arriving after a
    // specification picker, kind 9, was opened is ignored.
    if (recorded_.isSet() && kind == recorded_.index && !model_->reference())
        MawariLines::TakePicked(model_->grid(), model_->names(), kind, recorded_.row, pick.code, pick.name);
}

void Data_C1S2_Sugatazu::takeLinkedPick(const pickers::LinkedPick& pick)
{
    // A linked pick carries a flag in place of a kind, so it is translated to 9 or 8 for the same
    // comparison as in takePick().
    const int kind = pick.specification ? 9 : 8;
    if (recorded_.isSet() && kind == recorded_.index && !model_->reference())
        MawariLines::TakePicked(model_->grid(), model_->names(), kind, recorded_.row, pick.code, pick.name);
}

void Data_C1S2_Sugatazu::loadPictures()
{
    for (int i = 1; i <= 10; ++i) {
        const int n = model_->drawingOf(i);
        // A number above kDrawings gets the picture of number 0, while the text under the button
        // still shows the number itself.
        pictures_[i - 1]->setIcon(QIcon(szPicture(n > Sugatazu::kDrawings ? 0 : n)));
        pictures_[i - 1]->setText(QString::number(n));
    }
    // Pages count from 0, so the buttons stop at 0 and kPages - 1.
    pre_->setEnabled(model_->page() > 0);
    next_->setEnabled(model_->page() < Sugatazu::kPages - 1);
}

bool Data_C1S2_Sugatazu::Display()
{
    loadPictures();
    try {
        // Loaded before the window is shown, so a failure leaves only the message on the screen
        // and the caller gets false.
        model_->LoadSugatazu(1);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        return false;
    }
    showHeader();
    show();
    // Reference beside the window that asked: at the screen's right edge,
    // at its top; maintenance in the middle of the screen.
    if (const QScreen* sc = screen()) {
        // Measured after show(), because the frame geometry includes the title bar and borders
        // only once the window is on the screen.
        const QRect area = sc->availableGeometry();
        const QRect frame = frameGeometry();
        if (model_->reference())
            move(area.right() - frame.width() + 1, area.top());
        else
            move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
    raise();
    return true;
}

void Data_C1S2_Sugatazu::showHeader()
{
    // Without a loaded header the widgets stay as they are, so the placeholder in the face box
    // survives for takeHeader() to see.
    if (!model_->headerLoaded())
        return;
    const SugatazuHeader& h = model_->header();
    const QString texts[4] = {h.name, h.memo, h.spec, h.coefficient};
    for (int i = 0; i < 4; ++i) {
        edits_[i]->setText(texts[i]);
        panels_[i]->setText(texts[i]);
    }
    // The face box is hidden in reference mode, so the face takes the place of the coefficient
    // when there is none.
    if (h.coefficient.isEmpty())
        panels_[3]->setText(h.face);
    face_->setEditText(h.face);
}

void Data_C1S2_Sugatazu::takeHeader()
{
    // Browsing a master that has no drawing yet writes nothing; a drawing
    // typed into is written (its face left blank while not chosen).
    const bool placeholder = face_->currentText() == kFacePlaceholder;
    if (model_->reference() || (placeholder && !edited_))
        return;
    // Typing makes a header out of a drawing that had none; unless it is marked as loaded,
    // showHeader() would pass over it.
    if (edited_)
        model_->markHeaderLoaded();
    QString coefficient = edits_[3]->text();
    // A single digit is completed, "2" becoming "2.0", and put back into the field so that screen
    // and model agree; "1.5" stays as typed.
    if (coefficient.trimmed().size() == 1) {
        coefficient = coefficient.trimmed() + QStringLiteral(".0");
        edits_[3]->setText(coefficient);
    }
    model_->header() = {edits_[0]->text(), edits_[1]->text(), edits_[2]->text(), placeholder ? QString() : face_->currentText(),
                        coefficient};
}

void Data_C1S2_Sugatazu::choosePicture(int i)
{
    // The open cell and the header must both be in the model before choose(), which writes the
    // drawing being left.
    grid_->stopEdit();
    takeHeader();
    try {
        model_->choose(model_->drawingOf(i));
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    // After a failure the model may still be on the old drawing; its edits then remain marked and
    // are not forgotten.
    if (model_->current() == model_->drawingOf(i))
        edited_ = false; // the drawing left is written
    // Before the menu is disabled: setting the texts can move a field's cursor, and that signal
    // enables the menu again.
    showHeader();
    if (editMenu_)
        editMenu_->setEnabled(false); // a click into the grid or a header field enables it again
}

void Data_C1S2_Sugatazu::addData(int i, const platform::GridModel& source)
{
    namespace mb = platform::mb;
    grid_->stopEdit();
    const int n = model_->drawingOf(i);
    if (platform::msgBox(QStringLiteral("姿図%1 ﾃﾞｰﾀ追加しますか").arg(n), mb::OKCancel | mb::Information | mb::DefaultButton2,
                         QStringLiteral("確認")) != mb::OK)
        return;
    // An empty source would leave the target without lines, so that is asked as a deletion of its
    // own, with Cancel as the default.
    if (source.lastDataRow() < 1 &&
        platform::msgBox(QStringLiteral("ﾃﾞｰﾀ削除してもよろしいですか"), mb::OKCancel | mb::DefaultButton2, QStringLiteral("確認")) != mb::OK)
        return;
    // Only after both questions, and before the save below, which would otherwise write the header
    // without its latest typing.
    takeHeader();
    // the drawing being edited is written first when another one takes the
    // data: showing the new one must not lose its edits
    if (n != model_->current() && !model_->reference() && !model_->SaveSugatazu(model_->current()))
        return;
    // The data is added in both modes. Maintenance then loads the drawing directly;
    // choosePicture() serves reference mode and a failed add, and would first write the drawing
    // being left.
    if (model_->AddSugatazu(n, source) && !model_->reference())
        model_->LoadSugatazu(n); // shown as stored, not written again
    else
        choosePicture(i);
    showHeader();
}

void Data_C1S2_Sugatazu::Cmd_Pre_Click()
{
    // Paging exchanges only the pictures; header fields and grid are not touched until a picture
    // is clicked.
    if (model_->pageUp())
        loadPictures();
}

void Data_C1S2_Sugatazu::Cmd_Next_Click()
{
    if (model_->pageDown())
        loadPictures();
}

void Data_C1S2_Sugatazu::closeEvent(QCloseEvent* e)
{
    grid_->stopEdit();
    if (!model_->reference()) {
        // Tested on the field's own text before anything is taken or saved. On a refusal the focus
        // goes to the coefficient and the window stays open.
        if (!Sugatazu::ChkKeisu(edits_[3]->text())) {
            platform::msgBox(QStringLiteral("数値を入力して下さい。"), platform::mb::OKOnly);
            edits_[3]->setFocus();
            e->ignore();
            return;
        }
        // The save writes what the model holds, so the header has to be taken over first.
        takeHeader();
        if (!model_->SaveSugatazu(model_->current())) {
            e->ignore(); // the drawing stays shown with its edits
            return;
        }
    }
    // The name pickers it opened go with it.
    opened_.closeAll(pickers_);
    if (pickers_)
        pickers_->setCallingScreen(nullptr, nullptr);
    e->accept();
    // Sent last, so the receiver finds the drawing saved and the pickers already released.
    emit closed();
}

} // namespace fittings::aids::ui
