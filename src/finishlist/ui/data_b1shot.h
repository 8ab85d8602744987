#pragma once
// `Data_B1Shot` (仕上表): the project's finish list, part by part, in a
// read-only finish-list grid of host kind 5, beside the window that takes
// finishes from it. Opened from the shot settings (kind 1), 床ｾｯﾄ, 巾木ｾｯﾄ,
// 天井ｾｯﾄ and 廻縁ｾｯﾄ copy the chosen finish into that window's boxes and a
// double click copies it into its active side row; opened for a type
// take-off (kind 2) the set buttons are hidden and a double click gives
// the finish to the chosen type room. The mode buttons only decide whether
// a double click pastes (参照 does); the list itself is edited in 仕上表.
#include "finishlist/ui/list_host.h"

#include <QWidget>
#include <array>

class QAction;

namespace finishlist {
class ShotPasteTarget;
class TypePasteTarget;
enum class ShotBox : int;
} // namespace finishlist

class Data_B1Shot : public QWidget, public finishlist::ui::ProjectListHost {
    Q_OBJECT
public:
    enum Kind : int { ShotSettings = 1, TypeTakeoff = 2 };

    Data_B1Shot(app::OpenProject& project, QWidget* parent = nullptr);
    ~Data_B1Shot() override;

    // Where pastes and set buttons go (the caller of the kind given to Display).
    void setShotTarget(finishlist::ShotPasteTarget* t) { shot_ = t; }
    void setTypeTarget(finishlist::TypePasteTarget* t) { type_ = t; }

    // Loads the window the first time, remembers whether a double click
    // pastes (`blockPaste` false: it does) and the take-off kind, and shows
    // it on top without blocking the caller.
    void Display(bool blockPaste, int typeFlag);
    int typeFlag() const { return typeFlag_; }

    // The lines of the part chosen in Combo1 (all parts after the question
    // for a large list). Also run to reload the list.
    void Combo1_Click() override;
    bool Combo1_GotFocus() override { return true; }
    void setDisplayMode(finishlist::DisplayMode mode) override;
    // 参照 0, 編集 1, 仕上ｺｰﾄﾞ振替 2, 出力順変更 3.
    void Option1_Click(int index) override;
    void Com_Update_Click() override {}
    void Com_Cancel_Click() override {}
    // The set buttons: the finish of the active row into the caller's boxes.
    void setBox(finishlist::ShotBox box);
    // The double click of the grid.
    void SS_B1L_DblClick(int col, int row);

    // The part choice as the user makes it (position in Combo1).
    void choosePart(int index);

    std::array<QPushButton*, 4> setButtons{}; // SetYuka, SetHabaki, SetTnzyo, SetMawaributi
    QAction* mnu_Close = nullptr;

private:
    void build();
    void renumber(int) override {}
    // Column 12 of rows row1.. locked on grey with grey lines (edition 7).
    void greyKamoku(int row1, int row2);

    finishlist::ShotPasteTarget* shot_ = nullptr;
    finishlist::TypePasteTarget* type_ = nullptr;
    bool loaded_ = false;
    bool blockPaste_ = false;
    int typeFlag_ = ShotSettings;
};
