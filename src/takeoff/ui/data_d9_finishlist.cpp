// The finish list beside the take-off: 仕上表 (Data_S1New), the pastes of
// the finish-list windows into the open room, the finish picker of a type
// room, the finish-list file and the finish-code search opened from the
// screen's 参照 menu.
#include "takeoff/ui/data_d9.h"

#include "app/open_project.h"
#include "common/sjis_text.h"
#include "finishlist/codes.h"
#include "finishlist/library_paste.h"
#include "finishlist/takeoff_grid.h"
#include "finishlist/ui/data_d9s1_sansyo.h"
#include "finishlist/ui/data_d9s1view.h"
#include "finishlist/ui/data_s1new.h"
#include "finishlist/ui/frm_edit_sselect.h"
#include "finishlist/ui/library_open.h"
#include "platform/ui/gridview.h"
#include "takeoff/screen/save.h"
#include "takeoff/screen/screen_layout.h"
#include "platform/grid/gridmodel.h"
#include "platform/messages.h"

#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace takeoff::ui {

namespace {
constexpr int kFinishListButton = 7; // 仕上表
namespace ss = finishlist::layout::ss;
} // namespace

// The take-off as the finish-list windows see it.
class Data_D9::FinishListSide : public QObject,
                                public finishlist::TakeoffPasteTarget,
                                public finishlist::S1TakeoffSide,
                                public finishlist::ui::StandardFinishTarget,
                                public finishlist::TypePasteTarget {
public:
    explicit FinishListSide(Data_D9& screen) : QObject(&screen), screen_(screen), typeGrid_(kTypeCols, 1) {}

    // ---- finishlist::TakeoffPasteTarget ----
    platform::GridModel& takeoffGrid() override { return screen_.room_.ss; }
    int roomCategory() const override { return screen_.room_.category; }
    bool canPaste() const override
    {
        return screen_.isVisible() && !screen_.isMinimized() && screen_.isEnabled()
               && (screen_.room_.heyaKey1 != 0 || screen_.room_.newRoom);
    }
    // The part code of the first row is handled as if typed there.
    void firstRowPasted(int row) override { screen_.leaveItemCell(1, row, 1, row); }
    void pasteFinished() override { screen_.room_.changed = true; }

    // ---- finishlist::ui::StandardFinishTarget (the standard-finish picker) ----
    void standardFinishesAppended(int, int) override
    {
        screen::SS_ColorSet(screen_.room_, screen_.colors_);
        screen_.room_.changed = true;
    }
    void recalculate() override { screen_.recalculate(); }

    // ---- finishlist::S1TakeoffSide ----
    finishlist::TakeoffPasteTarget& pasteTarget() override { return *this; }
    QString currentPartCode() const override
    {
        const platform::GridModel& g = screen_.room_.ss;
        for (int r = std::max(1, g.activeRow()); r >= 1; --r) {
            const QString part = g.text(1, r).trimmed();
            if (!part.isEmpty())
                return kyotu::PadSpaceLB(part, 3);
        }
        return {};
    }
    bool leaveRoomForList() override
    {
        if (!screen_.isVisible() || (screen_.room_.heyaKey1 == 0 && !screen_.room_.newRoom))
            return true;
        if (screen_.ssView_->isEditing())
            screen_.ssView_->stopEdit();
        screen_.collectHeader();
        const int r = screen_.leaveRoom(screen::SaveMode::FinishList);
        return r != 2 && r != 3;
    }
    void setTakeoffEnabled(bool on) override { screen_.setEnabled(on); }
    void redisplayRoom() override
    {
        if (!screen_.room_.newRoom && screen_.room_.heyaKey1 != 0 && screen_.isVisible())
            screen_.DataS4_After(screen_.room_.hiroiKbn);
    }

    // ---- finishlist::TypePasteTarget (the finish picker of a type room) ----
    // A type room is open and the screen takes a paste.
    bool roomChosen() const override { return screen_.room_.hiroiKbn == 2 && canPaste(); }
    // The room's finish items, one row each (its first line: 1 part name,
    // 2 finish code, 3 place, 4 material, 5 spec, 6 unit name, 7 part
    // code), and one free row below them; the active row is the item of the
    // item grid's active row.
    platform::GridModel& typeFinishGrid() override
    {
        const platform::GridModel& g = screen_.room_.ss;
        typeGrid_.clearAll();
        items_ = 0;
        int active = 0;
        const int last = g.lastDataRow();
        std::vector<int> heads;
        for (int r = 1; r <= last; ++r)
            if (itemHead(g, r))
                heads.push_back(r);
        typeGrid_.setMaxRows(int(heads.size()) + 1);
        for (int r : heads) {
            ++items_;
            if (r <= g.activeRow())
                active = items_;
            const std::pair<int, int> cells[] = {{1, ss::BuiName},    {2, ss::SiageCode}, {3, ss::BasyoName}, {4, ss::ZairyoName},
                                                 {5, ss::KikakuName}, {6, ss::Tani},      {7, ss::BuiCode}};
            for (const auto& [to, from] : cells)
                typeGrid_.setText(to, items_, g.text(from, r).trimmed());
        }
        typeGrid_.setActiveCell(1, std::max(1, active));
        return typeGrid_;
    }
    // The rows the picker wrote below the room's items become new items at
    // the end of the room's lines: one line per line of the finish in the
    // finish list (only its codes when the list has none), each followed by
    // its further spec lines as the room shows them, without formulas; then
    // the room is saved in place.
    void UpdSpread_spdTypeFinish() override
    {
        platform::db::Connection* c = screen_.project_.project();
        if (!c)
            return;
        platform::GridModel& g = screen_.room_.ss;
        bool added = false;
        for (int t = items_ + 1; t <= typeGrid_.maxRows(); ++t) {
            const QString partShown = typeGrid_.text(7, t);
            const QString finishShown = typeGrid_.text(2, t).trimmed();
            if (partShown.trimmed().isEmpty() && finishShown.isEmpty())
                continue;
            const QString part = Edit_S1::StoredCode(partShown.trimmed(), 3);
            const QString finish = finishShown.isEmpty() ? QString() : Edit_S1::StoredCode(finishShown, 10);
            const std::vector<finishlist::FinishLine> lines = finishlist::ReadFinish(*c, part, finish);
            const int row = g.lastDataRow() + 1;
            int n = 0;
            for (const finishlist::FinishLine& l : lines)
                n += 1 + int(l.specs.size());
            n = std::max(1, n);
            if (g.maxRows() < row + n)
                g.setMaxRows(row + n);
            finishlist::WriteTakeoffLines(g, row, lines, [this](int kind, const QString& code) { return codeName(kind, code); },
                                          finishlist::ListColours::fromSettings(), screen_.editionCode());
            if (lines.empty()) {
                g.setText(ss::Keisen, row, QStringLiteral("1"));
                g.setRowTopBorder(row, platform::BorderLine{Qt::SolidLine, Qt::black});
            }
            g.setText(ss::BuiCode, row, Edit_S1::ShownCode(part));
            g.setText(ss::BuiName, row, codeName(4, part));
            g.setText(ss::SiageCode, row, Edit_S1::ShownCode(finish));
            added = true;
        }
        if (!added)
            return;
        screen::SS_ColorSet(screen_.room_, screen_.colors_);
        screen_.room_.changed = true;
        screen_.saveInPlace();
    }

private:
    static constexpr int kTypeCols = 7;
    QString codeName(int kind, const QString& code) const
    {
        return screen_.codeNames_ ? screen_.codeNames_->name(kind, code) : QString();
    }
    // The first line of an item: it carries a part or finish code and is
    // not a further spec line.
    static bool itemHead(const platform::GridModel& g, int r)
    {
        return g.text(ss::Kikaku2, r).trimmed() != QStringLiteral("1")
               && (!g.text(ss::BuiCode, r).trimmed().isEmpty() || !g.text(ss::SiageCode, r).trimmed().isEmpty());
    }

    Data_D9& screen_;
    platform::GridModel typeGrid_;
    int items_ = 0; // rows of typeGrid_ that show the room's items
};

void Data_D9::connectFinishList()
{
    finishListSide_ = new FinishListSide(*this);
    connect(buttons_[kFinishListButton], &QPushButton::clicked, this, &Data_D9::openFinishList);
    // The reference tools of the finish list.
    auto* bar = new QMenuBar(this);
    QMenu* menu = bar->addMenu(QStringLiteral("参照(&R)"));
    QAction* library = menu->addAction(QStringLiteral("仕上ﾘｽﾄﾌｧｲﾙ(&F)"));
    library->setObjectName(QStringLiteral("mnu_SiageListFile"));
    connect(library, &QAction::triggered, this, &Data_D9::openLibraryReference);
    QAction* search = menu->addAction(QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ検索"));
    search->setObjectName(QStringLiteral("mnu_ShiageCdSearch"));
    connect(search, &QAction::triggered, this, &Data_D9::openCodeSearch);
    if (layout())
        layout()->setMenuBar(bar);
}

finishlist::TakeoffPasteTarget& Data_D9::pasteTarget() { return *finishListSide_; }

finishlist::TypePasteTarget& Data_D9::typePasteTarget() { return *finishListSide_; }

void Data_D9::openTypeFinishPicker()
{
    if (room_.hiroiKbn == 2 && links_)
        links_->showTypeFinishPicker(*this);
}

Data_S1New* Data_D9::finishListWindow() const { return finishListWindow_; }

void Data_D9::openFinishList()
{
    // Another project's finish list gives way to the project's own.
    for (Data_D9S1_Sansyo* other : window()->findChildren<Data_D9S1_Sansyo*>())
        other->close();
    if (finishListWindow_) {
        // A loaded window is shown again as it was; the room is left first.
        if (!finishListWindow_->isVisible() && !finishListSide_->leaveRoomForList())
            return;
        finishListWindow_->showNormal();
        finishListWindow_->raise();
        finishListWindow_->activateWindow();
        finishListWindow_->SS_B1L->setFocus();
        return;
    }
    if (!finishListSide_->leaveRoomForList())
        return;
    QWidget* owner = window() != this ? window() : this;
    auto* w = new Data_S1New(project_, *finishListSide_, owner);
    w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setPickerCalls(pickers_);
    w->setKikakuCalls(kikaku_);
    w->setProjectPicker(projectPicker_);
    finishListWindow_ = w;
    w->Load(); // sized and placed as it was left
    w->show();
    // The list takes the focus: its window becomes the active one.
    w->activateWindow();
    w->SS_B1L->setFocus();
}

void Data_D9::openLibraryReference()
{
    finishlist::ui::OpenLibraryReference(project_, finishListSide_, window());
}

bool Data_D9::leaveRoomForMove()
{
    if (ssView_->isEditing())
        ssView_->stopEdit();
    collectHeader();
    const int r = leaveRoom(screen::SaveMode::Leave);
    return r != 2 && r != 3;
}

void Data_D9::openCodeSearch()
{
    if (finishListLinks_)
        finishListLinks_->openCodeSearch(*this);
}

void Data_D9::keepMismatchLines(const screen::GridCopy& copy, const std::vector<screen::FinishKey>& index)
{
    mismatchLines_.clear();
    mismatchSpans_.clear();
    mismatchLines_.reserve(size_t(copy.rowCount()));
    for (const screen::CopyRow& row : copy.rows)
        mismatchLines_.emplace_back(row.begin(), row.begin() + std::min<size_t>(row.size(), 33));
    for (const screen::FinishKey& k : index)
        for (const screen::Occurrence& o : k.occurrences)
            if (o.state == 2)
                mismatchSpans_.push_back({o.start, o.rows});
}

void Data_D9::showCheckView()
{
    Data_D9S1View view(project_, this);
    view.Display(mismatchLines_, mismatchSpans_, room_.category == 2);
}

bool Data_D9::openStandardFinishPicker()
{
    if (finishListWindow_ && finishListWindow_->isVisible()) {
        platform::msgBox(QStringLiteral("先に仕上表画面を閉じてください"), platform::mb::Exclamation, QStringLiteral("確認"));
        return false;
    }
    if (room_.heyaKey1 == 0 && !room_.newRoom)
        return false;
    if (ssView_->isEditing())
        ssView_->stopEdit();
    closeAidWindows();
    if (shotZoom_)
        shotZoom_->close();
    if (heyaShape_)
        heyaShape_->close();
    return finishlist::ui::FrmEditSSelect::Display(project_, *finishListSide_, room_.category + 1, room_.hiroiKbn, this);
}

} // namespace takeoff::ui
