/*
 * Shows the surroundings of one material class in a grid and turns menu, key and mouse input into
 * calls on a `TosoSession`, which holds the rows and the changed mark. Display formats the grid,
 * opens the session and only then shows the window; a class button goes through optionClicked to
 * switchTo, after which the button is set from the session again. The view works on the session's
 * own grid model, so an open cell edit is ended with stopEdit before rows are switched, deleted,
 * added or closed. closeWindow and closeEvent share closing_, so that the close question is asked
 * once whichever way the window goes.
 */
#include "fittings/aids/ui/data_c1s2_toso.h"

#include "common/zoom.h"
#include "platform/grid/gridtypes.h"
#include "fittings/aids/ui/aid_menu.h"
#include "fittings/aids/ui/key_filter.h"
#include "platform/ui/gridview.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace fittings::aids::ui {

namespace C = TosoCol;

namespace {

// The widths are read in formatGrid and written in closeEvent under this one name; changing it
// would lose the widths already stored.
const QString kTosoWidthSection = QStringLiteral("建具塗装一括表示幅");

// Colours given blue-green-red (&HCACAFF, &H80FFFF).
QColor tosoBgr(unsigned v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

} // namespace

// session_ is made in the initialiser list because build() hands its grid to the view.
Data_C1S2_Toso::Data_C1S2_Toso(Connection& project, const store::Kind& kind, store::CodeNames names, bool threeDecimals,
                               bool typeColumn, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(std::make_unique<TosoSession>(project, kind, std::move(names), threeDecimals)),
      typeColumn_(typeColumn)
{
    setObjectName(QStringLiteral("Data_C1S2_Toso"));
    setWindowTitle(QStringLiteral("建具廻一括変更"));
    build();
}

Data_C1S2_Toso::~Data_C1S2_Toso() = default;

// Null for an index without a button: button() finds none and the cast passes the null on.
QRadioButton* Data_C1S2_Toso::option(int index) const { return qobject_cast<QRadioButton*>(options_->button(index)); }

void Data_C1S2_Toso::build()
{
    auto* top = new QVBoxLayout(this);
    editMenu_ = AidEditMenu(this, top);
    const auto item = [this](const char* name, const QString& text, auto slot) { return AidMenuItem(editMenu_, this, name, text, slot); };
    // An open editor copies from its own text; otherwise the cell block is copied, unless whole
    // rows are selected, when nothing happens.
    item("mnu_Copy", QStringLiteral("ｺﾋﾟｰ(&C)"), [this] {
        if (grid_->isEditing())
            grid_->editorCopy();
        else if (!session_->grid().isWholeRowsSelected())
            grid_->copyBlock();
    });
    item("mnu_Paste", QStringLiteral("貼り付け(&P)"), [this] {
        if (session_->grid().isWholeRowsSelected())
            return; // the row buffer is never filled by this window
        grid_->pasteBlock();
        session_->setChanged(true);
        // Recalculated after the paste, so that the figures come from the pasted values; a block
        // can cover many rows, hence the call for all of them.
        session_->ReCalc_TosoAll();
    });
    item("mnu_RowDelete", QStringLiteral("行削除(&D)"), [this] { deleteRow(); });
    item("mnu_KikakuAdd", QStringLiteral("規格行追加(&L)"), [this] { addLine(); });
    editMenu_->addSeparator();
    item("mnu_ColWidth", QStringLiteral("列幅を元に戻す(&U)"), [this] { resetWidths(); });

    auto* bar = new QHBoxLayout;
    auto* frame = new QGroupBox(QStringLiteral("分類"), this);
    auto* frameRow = new QHBoxLayout(frame);
    options_ = new QButtonGroup(this);
    const auto& classes = TosoClasses();
    // The button id is the index into TosoClasses(), and the same number goes to switchTo and
    // comes back from option(), so the buttons must keep the order of that table.
    for (int i = 0; i < int(classes.size()); ++i) {
        auto* b = new QRadioButton(classes[size_t(i)].caption, frame);
        b->setObjectName(QStringLiteral("Option1_%1").arg(i));
        options_->addButton(b, i);
        frameRow->addWidget(b);
    }
    connect(options_, &QButtonGroup::idClicked, this, [this](int id) { optionClicked(id); });
    bar->addWidget(frame);
    bar->addStretch();
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        bar->addWidget(b);
        return b;
    };
    // 姿図: the elevation master to look at (its 選択 is off here).
    connect(button("SSCmd_SugataZu", QStringLiteral("姿図")), &QPushButton::clicked, this, [this] { emit elevationAsked(); });
    button("SSCmd_Cancel", QStringLiteral("ｷｬﾝｾﾙ"));
    connect(button("SSCmd_Close", QStringLiteral("閉じる")), &QPushButton::clicked, this, [this] { closeWindow(); });
    top->addLayout(bar);

    grid_ = new platform::GridView(this);
    grid_->setObjectName(QStringLiteral("fpSpread1_PaintedJoineryLump"));
    grid_->setGridModel(&session_->grid());
    top->addWidget(grid_, 1);
    resize(1133, 608); // 17000 × 9120 twips

    connect(grid_, &platform::GridView::keyPress, this, [this](platform::GridKeyEvent* e) {
        platform::GridModel& g = session_->grid();
        const int col = g.activeCol(), row = g.activeRow();
        // In the unit column a key picks a unit and is then consumed (code 0), so it does not
        // reach the cell as text; the other columns go through the filter.
        if (col == C::Unit) {
            session_->PickUnitByKey(row, e->code);
            e->code = 0;
            return;
        }
        ApplyKeyFilter(*e, Toso_KeyPress, col, grid_->isEditing() ? grid_->editorText() : QString());
    });
    connect(grid_, &platform::GridView::cellChanged, this, [this](int col, int row) { session_->Toso_Change(col, row); });
    // A change of several cells just sets the changed mark; a single cell goes through
    // Toso_Change.
    connect(grid_, &platform::GridView::cellsChanged, this, [this](const platform::CellRange&) { session_->setChanged(true); });
    connect(grid_, &platform::GridView::leaveCell, this, [this](int col, int row, int newCol, int, bool*) {
        session_->Toso_LeaveCell(col, row);
        // The input method is set for the column being entered, not the one left: on for the
        // materials, specifications and memo, off elsewhere.
        grid_->setImeEnabled(newCol, newCol == C::Material1 || newCol == C::Material2 || newCol == C::Spec1 ||
                                         newCol == C::Spec2 || newCol == C::Memo);
    });
    connect(grid_, &platform::GridView::cellRightClicked, this, [this](int, int, const QPoint& at) {
        const bool rows = session_->grid().isWholeRowsSelected();
        for (QAction* a : editMenu_->actions())
            if (a->objectName() == u"mnu_Copy" || a->objectName() == u"mnu_Paste")
                a->setEnabled(!rows);
        editMenu_->popup(at);
    });
}

// Sets up the columns before the rows are loaded. A default width of 0 marks a hidden column, and
// such a column is passed over when widths are set, here and in resetWidths.
void Data_C1S2_Toso::formatGrid()
{
    platform::GridModel& g = session_->grid();
    for (int c = 1; c <= C::Count_; ++c) {
        g.setText(c, 0, TosoHeader(c, typeColumn_));
        if (c == C::Unit) {
            // The list opens with an empty entry, so that a unit can be cleared again.
            QStringList units{QString()};
            for (const store::CodeName& u : session_->names().tani)
                units << u.name;
            g.setCellType(platform::CellRange::column(c), platform::CellType::comboBox(units.join(u'\t'), false));
        } else {
            g.setCellType(platform::CellRange::column(c), platform::CellType::edit(TosoMaxLength(c)));
        }
        const bool right = (c >= C::Multiplier && c <= C::Total) || (c >= C::SeqNo && c <= C::BodyCount);
        g.setHAlign(platform::CellRange::column(c), right ? Qt::AlignRight : Qt::AlignLeft);
        g.setColHidden(c, TosoDefaultWidth(c) == 0);
    }
    // The lowest byte is red: 0xCACAFF gives red 255, green 202, blue 202, a light pink; 0x80FFFF
    // below gives 255, 255, 128, a light yellow.
    for (int c : {C::Material1, C::Material2, C::Spec1, C::Spec2})
        g.setBackColor(platform::CellRange::column(c), tosoBgr(0xCACAFF));
    g.setBackColor(platform::CellRange::column(C::Unit), tosoBgr(0x80FFFF));
    QStringList stored;
    func::Load_SpdColWidth(g, kTosoWidthSection, stored);
    // stored is indexed by column number. When entry 1 is missing or empty the standard widths
    // serve throughout; otherwise an entry that is no number falls back for its own column alone.
    const bool have = stored.size() > 1 && !stored[1].isEmpty();
    for (int c = 1; c <= C::Count_; ++c) {
        bool ok = false;
        const double w = have && c < stored.size() ? stored[c].toDouble(&ok) : 0;
        if (TosoDefaultWidth(c) > 0)
            g.setColWidth(c, ok ? w : TosoDefaultWidth(c));
    }
    g.setProtected(true);
}

bool Data_C1S2_Toso::Display()
{
    formatGrid();
    if (!session_->open())
        return false;
    showOption();
    show();
    raise();
    activateWindow();
    return true;
}

// Sets the button from the session's class; while selecting_ is set optionClicked returns at once.
// A negative option leaves the buttons as they are.
void Data_C1S2_Toso::showOption()
{
    selecting_ = true;
    const int o = session_->option();
    if (o >= 0)
        options_->button(o)->setChecked(true);
    selecting_ = false;
}

void Data_C1S2_Toso::optionClicked(int index)
{
    if (selecting_)
        return;
    // The edit ends first, so that typed text goes to the class it was typed in before the rows
    // are exchanged.
    grid_->stopEdit();
    session_->switchTo(index);
    showOption(); // the class shown, whichever it is now
}

void Data_C1S2_Toso::deleteRow()
{
    grid_->stopEdit();
    const platform::GridModel& g = session_->grid();
    // A selection starting above row 1 is taken as row 1, as in addLine.
    session_->Delete_TosoRow(std::max(g.selRow1(), 1));
}

void Data_C1S2_Toso::addLine()
{
    grid_->stopEdit();
    const platform::GridModel& g = session_->grid();
    session_->Add_KikakuRow(std::max(g.selRow1(), 1));
}

// Nothing is stored here; the standard widths are saved with the others when the window closes.
void Data_C1S2_Toso::resetWidths()
{
    platform::GridModel& g = session_->grid();
    for (int c = 1; c <= C::Count_; ++c)
        if (TosoDefaultWidth(c) > 0)
            g.setColWidth(c, TosoDefaultWidth(c));
}

bool Data_C1S2_Toso::closeWindow()
{
    grid_->stopEdit();
    if (!session_->closing())
        return false;
    // Set before close(), which runs closeEvent; without it the question would be asked a second
    // time.
    closing_ = true;
    close();
    return true;
}

void Data_C1S2_Toso::closeEvent(QCloseEvent* e)
{
    // Reached without closeWindow, as from the title bar: the question is asked here, and a
    // refusal ignores the event so that the window stays.
    if (!closing_) {
        grid_->stopEdit();
        if (!session_->closing()) {
            e->ignore();
            return;
        }
        closing_ = true;
    }
    func::Save_SpdColWidth(session_->grid(), kTosoWidthSection);
    emit closed(session_->wrote());
    e->accept();
}

} // namespace fittings::aids::ui
