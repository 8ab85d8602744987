/*
 * Fills a locked grid with surroundings rows from the editor's own project or another database,
 * and hands selected rows back through the editor's row buffer. Show_Reference picks the
 * connection, loads the model and then copies hiding and widths from the editor's surroundings
 * grid, so that grid has to be set up first. copyRows drops the leading symbol column and fills
 * the buffer, and insertCopy builds on it. The model's selection signals drive updateButtons.
 * Closing hides the window and saves its place, while the model stays for the next showing.
 */
#include "fittings/ui/data_c1s2_reference.h"

#include "common/ui/placement.h"
#include "fittings/editor/screen_settings.h"
#include "app/project_picker.h"
#include "app/serverconn.h"
#include "common/ui/pickers.h"
#include "fittings/store/reference_rows.h"
#include "fittings/store/tategu_io.h"
#include "fittings/ui/data_c1s2_main.h"
#include "platform/error.h"
#include "platform/db/connection.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace fittings::ui {

namespace st = fittings::store;

namespace {

// Both restorePlacement and savePlacement use this key; they must agree or the saved place is not
// found again.
const QString kReferencePlace = QStringLiteral("建具参照表示位置");

QPushButton* referenceButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    bar->addWidget(b);
    return b;
}

} // namespace

Data_C1S2_Reference::Data_C1S2_Reference(Data_C1S2_Main& editor)
    : QWidget(&editor, Qt::Tool | Qt::WindowStaysOnTopHint), editor_(editor),
      model_(std::make_unique<platform::GridModel>(st::kReferenceCols, 1))
{
    const bool type = editor.editor().kind().type;
    setObjectName(type ? QStringLiteral("Data_C1S2_ReferenceType") : QStringLiteral("Data_C1S2_Reference"));
    setWindowTitle(baseCaption());
    auto* top = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    SSCmd_OtherDB = referenceButton(this, bar, "SSCmd_OtherDB", QStringLiteral("他物件参照"));
    SSCmd_OtherDB->setEnabled(editor.projectPicker() != nullptr);
    SSCmd_Insert_Copy = referenceButton(this, bar, "SSCmd_Insert_Copy", QStringLiteral("行挿入(ｺﾋﾟｰ)"));
    SSCmd_Copy = referenceButton(this, bar, "SSCmd_Copy", QStringLiteral("コピー"));
    SSCmd_Close = referenceButton(this, bar, "SSCmd_Close", QStringLiteral("閉じる"));
    bar->addStretch();
    top->addLayout(bar);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("vaSpd_TMawariOnly_Reference"));
    view_->setGridModel(model_.get());
    top->addWidget(view_);
    model_->setProtected(true);
    model_->setLocked(platform::CellRange::all(), true);
    // Rows and blocks can be selected but not columns, because copying works on whole rows.
    model_->setSelBlockOptions(platform::GridModel::SelRows | platform::GridModel::SelBlocks | platform::GridModel::SelNoColumns);
    connect(SSCmd_OtherDB, &QPushButton::clicked, this, [this] { otherProject(); });
    connect(SSCmd_Copy, &QPushButton::clicked, this, [this] { copyRows(); });
    connect(SSCmd_Insert_Copy, &QPushButton::clicked, this, [this] { insertCopy(); });
    connect(SSCmd_Close, &QPushButton::clicked, this, &QWidget::close);
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mnu_Edit"));
    QAction* copy = menu_->addAction(QStringLiteral("ｺﾋﾟｰ(&C)"), this, [this] { copyRows(); });
    copy->setObjectName(QStringLiteral("mnu_Copy"));
    QAction* insert = menu_->addAction(QStringLiteral("行挿入(ｺﾋﾟｰ)(&I)"), this, [this] { insertCopy(); });
    insert->setObjectName(QStringLiteral("mnu_Insert_Copy"));
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { menu_->popup(view_->mapToGlobal(p)); });
    connect(model_.get(), &platform::GridModel::selectionMoved, this, [this] { updateButtons(); });
    connect(model_.get(), &platform::GridModel::activeCellMoved, this, [this] { updateButtons(); });
    updateButtons();
}

// Defined here, where GridModel and Connection are complete types: the header only declares them,
// and the unique_ptr members need the full types to delete them.
Data_C1S2_Reference::~Data_C1S2_Reference() = default;

platform::GridModel& Data_C1S2_Reference::grid() const { return *model_; }

QString Data_C1S2_Reference::baseCaption() const
{
    return editor_.editor().kind().type ? QStringLiteral("タイプ建具廻り参照") : QStringLiteral("建具廻り参照");
}

// The key is checked before anything is touched: " 12 " is taken as 12, while a blank or "12a"
// returns false and leaves the grid and the caption as they were.
bool Data_C1S2_Reference::Show_Reference(const QString& key, const QString& server, const QString& database)
{
    bool ok = false;
    const long long k = key.trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    editor::Editor& e = editor_.editor();
    platform::GridModel& g = *model_;
    otherDatabase_ = database.trimmed();
    platform::db::Connection* source = &e.project();
    setWindowTitle(baseCaption());
    if (!otherDatabase_.isEmpty()) {
        // The former connection is dropped before the new one is opened. A thrown error and a null
        // result then end alike, with other_ empty and the source still the editor's project.
        other_.reset();
        try {
            other_ = mdlChgSQL::OpenOtherDatabase(e.state(), server, otherDatabase_);
        } catch (const platform::Error&) {
            other_.reset();
        }
        if (other_) {
            source = other_.get();
            // The first four characters of the database name are left out of the caption:
            // "ABCD123" would show as [123].
            setWindowTitle(baseCaption() + u'[' + otherDatabase_.mid(4) + u']');
        } else {
            platform::msgBox(QStringLiteral("｢") + otherDatabase_ + QStringLiteral("｣が開けません．処理を中止します．"),
                             platform::mb::Critical);
            otherDatabase_.clear();
        }
    }
    try {
        g.clearAll();
        g.setMaxRows(1);
        // Key 0 leaves no fitting out, since this project's key means nothing in another database.
        // The comparison with source matters because other_ may still hold a connection from an
        // earlier showing: with no database given, source is the editor's project and k applies.
        st::Load_Reference(*source, e.kind(), e.names(), other_ && source == other_.get() ? 0 : k, g);
    } catch (const platform::Error& err) {
        st::ShowDbError(err);
        return false;
    }
    // Captions, shown columns and widths of the editor's surroundings grid, after the symbol.
    const editor::ScreenSettings s = editor::Load_ScreenSettings(e.kind(), editor::Layout::Normal);
    g.setText(1, 0, QStringLiteral("建具記号"));
    const platform::GridModel& mawari = *e.grids().mawari;
    // Every column sits one further right than in the editor's grid, and the captions count from
    // 0: c = 1 takes captions[0] and fills column 2. The widths come from the live grid, so they
    // already include its zoom.
    for (int c = 1; c <= st::MawariCol::Count_; ++c) {
        g.setText(c + 1, 0, s.captions[c - 1]);
        g.setColHidden(c + 1, mawari.isColHidden(c));
        g.setColWidth(c + 1, mawari.colWidth(c));
    }
    g.setBackColor(platform::CellRange::all(), QColor(228, 228, 228));
    // Size and place are set at the first showing alone; afterwards the window stays where the
    // user left it. A restored place with a negative coordinate goes back to the corner.
    if (!placed_) {
        resize(900, 300);
        func::restorePlacement(*this, kReferencePlace, true);
        if (y() < 0 || x() < 0)
            move(0, 0);
        placed_ = true;
    }
    show();
    raise();
    SSCmd_OtherDB->setEnabled(editor_.projectPicker() != nullptr);
    updateButtons();
    return true;
}

void Data_C1S2_Reference::otherProject()
{
    app::ProjectPicker* picker = editor_.projectPicker();
    if (!picker)
        return;
    // Closing first also saves the window's place through closeEvent. If the choice is cancelled,
    // the window stays closed.
    close();
    const func::WindowSet& windows = editor_.windows();
    int unused = 0;
    for (const char* f : {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
        func::CtlLoadedForm(windows, QLatin1String(f), nullptr, func::FormAction::Hide, {}, unused);
    const auto choice = picker->choose(&editor_, app::ProjectPicker::Purpose::Reference, editor_.editor().database());
    // The key only has to be a number here, as rows of another project are not filtered by it; a
    // blank one would still make Show_Reference return false.
    if (choice && !Show_Reference(editor_.activeFittingKey(), choice->server, choice->database))
        platform::msgBox(QStringLiteral("データの取得に失敗致しました．"));
    for (const char* f : {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace", "Frm_TateguAllReplace2"})
        func::CtlLoadedForm(windows, QLatin1String(f), nullptr, func::FormAction::Show, {}, unused);
}

bool Data_C1S2_Reference::copyRows()
{
    platform::GridModel& g = *model_;
    if (!g.isWholeRowsSelected())
        return false;
    // The selected rows without the symbol column: surroundings rows.
    const int first = editor::rows::SelFirst(g), n = editor::rows::SelCount(g);
    // A temporary grid takes the rows, shifted one column left. With rows 4 to 6 selected, first
    // is 4 and n is 3, and column 2 of row 4 becomes column 1 of row 1. All its rows are then
    // selected for Copy_MawariBuf.
    platform::GridModel rows(st::MawariCol::Count_, std::max(n, 1));
    for (int r = 0; r < n; ++r)
        for (int c = 1; c <= st::MawariCol::Count_; ++c)
            rows.setText(c, r + 1, g.text(c + 1, first + r));
    rows.setActiveCell(1, 1);
    rows.setSelection(platform::CellRange::rows(1, n));
    editor::Editor& e = editor_.editor();
    editor::rows::Copy_MawariBuf(rows, *e.buffer().mawariOnly);
    editor_.takeCopiedRows();
    return true;
}

bool Data_C1S2_Reference::insertCopy()
{
    // Without whole rows selected nothing reaches the buffer, so nothing is inserted either; an
    // older buffer is not used in its place.
    if (!copyRows())
        return false;
    editor_.mawariView()->stopEdit();
    const bool ok = editor_.editor().insertCopiedRows(editor::focus::kMawari);
    editor_.refresh();
    return ok;
}

// Applies the same condition that copyRows tests. It goes through the whole menu, so an action
// added there later is switched by it too.
void Data_C1S2_Reference::updateButtons()
{
    const bool rows = model_->isWholeRowsSelected();
    for (QPushButton* b : {SSCmd_Copy, SSCmd_Insert_Copy})
        b->setEnabled(rows);
    for (QAction* a : menu_->actions())
        a->setEnabled(rows);
}

void Data_C1S2_Reference::closeEvent(QCloseEvent* e)
{
    func::savePlacement(*this, kReferencePlace, true);
    QWidget::closeEvent(e);
}

} // namespace fittings::ui
