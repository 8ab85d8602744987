#pragma once
// What the building parts and types screens of outline 3 share: a grid
// entered one character per cell whose cursor the screen moves itself
// (outline/parts_types.h gives the walks), the name refresh after codes,
// the SEQ search, and the switch to another outline-3 screen: the target's
// lock taken first (own rows do not block), then this screen closed through
// its save, then the target shown; a refused switch keeps this screen open
// with its edits.
#include "common/grid_rowops.h"
#include "outline/parts_types.h"
#include "outline/ui/outline_screen.h"

#include <memory>

class QPushButton;

namespace platform {
class GridModel;
class GridView;
struct GridKeyEvent;
} // namespace platform

namespace outline {

// The three screens of outline 3 and their lock codes "24", "25", "26".
enum class Outline3 { CostItems, Parts, Types };
app::LockKind LockCodeOf(Outline3 which);
// Opens an outline-3 screen in the shell (its lock already taken).
OutlineScreen* OpenOutline3(Outline3 which, MDI_data_main& shell, app::OpenProject& project, pickers::PickerCalls* calls);
// The switch from `from` (an open outline-3 screen) to `to`; false when the
// target is held by another user or `from` refused to close.
bool SwitchOutline3(OutlineScreen& from, Outline3 to, MDI_data_main& shell, app::OpenProject& project,
                    pickers::PickerCalls* calls);

class CharGridScreen : public OutlineScreen, protected Module2::GridRowHost {
    Q_OBJECT
public:
    CharGridScreen(MDI_data_main& shell, app::OpenProject& project, const QString& name, const QString& caption,
                   const cells::Layout& layout, int cols, int seqCol);
    ~CharGridScreen() override;

    platform::GridModel& grid() { return *grid_; }
    bool modified() const { return modified_; }
    // "名称表示".
    virtual void Command1_Click() = 0;
    void seqSearch();
    // The switch buttons: the checks of the screen, then the switch.
    virtual bool switchTo(Outline3 to);

    platform::GridView* SS = nullptr;
    QPushButton *Com_H1 = nullptr, *Com_H2 = nullptr, *Insert = nullptr, *Com_EXIT = nullptr, *Command1 = nullptr;

protected:
    void addButtons(const QString& h1, const QString& h2);
    // A taken character went into (col, row): whether the names follow.
    virtual bool namesAfterChar(int col) const = 0;
    // The character is taken in this column.
    virtual bool takes(int col, QChar c) const;
    void reapplyZoom(Module2::RowOpMode) override {}
    // The loading: the name caches of `kinds` taken (given back by
    // releaseCaches or the destructor), the stored rows put into the grid
    // (at least 50 rows, 10 spare beyond 50), the names shown, the editing
    // window's zoom buttons disabled, the screen unmodified.
    void loadScreen(std::vector<int> kinds, const std::vector<QStringList>& rows);
    void releaseCaches();
    // The grid's data rows, column 1 first.
    template <class L>
    std::vector<L> gridLines()
    {
        std::vector<L> out(size_t(std::max(0, grid().lastDataRow())));
        for (size_t r = 0; r < out.size(); ++r)
            for (size_t c = 0; c < out[r].size(); ++c)
                out[r][c] = cellText(int(c) + 1, int(r) + 1);
        return out;
    }
    template <class L>
    static std::vector<QStringList> asRows(const std::vector<L>& lines)
    {
        std::vector<QStringList> out;
        for (const L& l : lines)
            out.push_back(QStringList(l.begin(), l.end()));
        return out;
    }
    Outline3 self_ = Outline3::Parts;
    std::unique_ptr<platform::GridModel> grid_;
    const cells::Layout& layout_;
    int seqCol_;
    bool loading_ = false, modified_ = false;

private:
    void onKeyDown(platform::GridKeyEvent* e);
    void onKeyPress(platform::GridKeyEvent* e);
    void moveTo(cells::Pos p);
    QString cellText(int col, int row);
    std::vector<int> cacheKinds_;
};

} // namespace outline
