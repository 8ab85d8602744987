#pragma once
// The finish dialog of the by-part summary editor ("部位別集計編集 仕上表",
// host 1 of the finish-list grid). It shows exactly one finish: the part
// chosen in its part list and the finish code typed in its code box. The
// finish is loaded from the project's finish list, or, when the project
// lacks it, from the project's finish-list file; its lines are checked
// before they are applied (the errors go to the by-part summary error
// list) and written back in one transaction under the table lock of
// `O_仕上ﾘｽﾄB1` through the finish list's writer.
//
// BuiSumS1Dialog is the state of the dialog the operations work on; the
// dialog's widget owns one and forwards its events to the operations.
#include "finishlist/engine.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

namespace app {
class OpenProject;
}

namespace finishlist {

// One entry of the error list of the by-part summary dialogs.
struct ExpErr {
    QString code;   // エラーコード
    QString text;   // エラー内容 ("" when the error-text table lacks the code)
    QString kubun;  // 区分
    QString remedy; // エラー対処
    int row = 0;    // grid row
};

// The error dialog of the by-part summary dialogs: one row per entry.
class BuiSumErrorView {
public:
    virtual ~BuiSumErrorView() = default;
    virtual void Display(const std::vector<ExpErr>& errors) = 0;
};

// What the dialog reads: the project, the project's finish-list file, the
// cost-item symbols (`科目記号`), the error texts (`エラーファイル`) and the
// name caches of the part names (kinds 4 and 14) and the units (20), held
// by the dialog while it is open. Only the project is required.
struct BuiSumS1Sources {
    platform::db::Connection* project = nullptr;
    const modMstBuf::MstBuf* names = nullptr;
    platform::db::Connection* library = nullptr;
    platform::db::Connection* costSymbols = nullptr;
    platform::db::Connection* errorTexts = nullptr;
};

class BuiSumS1Dialog : public HostControls {
public:
    BuiSumS1Dialog();
    ~BuiSumS1Dialog() override;

    // Combo1 (part names) with the parallel Combo2 (part codes), the chosen
    // position (-1 none), the code box imSListCode and the input-mode
    // letter of Lbl_IMode.
    QStringList combo1, combo2;
    int comboIndex = -1;
    QString imSListCode;
    QChar inputMode = u'N';
    // ExpErr_Buf: filled by the check.
    std::vector<ExpErr> errors;

    platform::GridModel& grid() { return *grid_; }
    Engine& engine() { return *engine_; }
    const Engine& engine() const { return *engine_; }

    // The finish shown: the chosen part zero-filled to three ("" when no
    // part is chosen) and the finish code zero-filled to ten ("" when the
    // box is blank).
    QString partCode() const;
    QString finishCode() const;

    // The 細目 selector of 細目表示 as the window shows it: whether it is
    // shown, its class items, the class chosen (0 all) and the kinds
    // ticked (内部, 外部, 雑, 内外無し).
    bool detailSelectorShown = false;
    QStringList detailClassItems;
    int detailClass = 0;
    std::array<bool, 4> detailKinds{true, true, true, true};

    // The open project whose names a code typed or picked in the grid
    // shows (none: the name stays empty).
    app::OpenProject* openProject = nullptr;

    // HostControls
    QString codeName(int kind, const QString& code) override;
    void setPartList(const QStringList& texts, const QStringList& codes) override;
    QString chosenPartCode() const override;
    void showDisplayMode(DisplayMode) override {}
    void showDetailSelector(bool on, const QStringList& classItems) override;
    int detailClassChoice() const override { return detailClass; }
    bool detailKindTicked(int kind) const override { return kind >= 0 && kind < 4 && detailKinds[size_t(kind)]; }

private:
    std::unique_ptr<platform::GridModel> grid_;
    std::unique_ptr<Engine> engine_;
};

// Fills the grid with the finish: from the project, else from the
// finish-list file (parts stored as "001" or "  1"); an empty grid when
// neither has it; nothing when no part is chosen or the box is blank.
void BuiSumS1_Load(BuiSumS1Dialog& d, const BuiSumS1Sources& src, bool numericCodes);
// 0 when the lines pass; -1 after "仕上Cが入力されていません。" or after the
// error view showed every error found. Full-width code cells are folded to
// half width in the grid (emptied when they cannot be).
int BuiSumS1_Chk(BuiSumS1Dialog& d, const BuiSumS1Sources& src, BuiSumErrorView& view);
// The texts of the entries from `エラーファイル` of `texts` (none: left empty;
// a code it lacks: empty).
void fillErrorTexts(std::vector<ExpErr>& errors, platform::db::Connection* texts);
// Appends one error (code and grid row) to the dialog's error list.
void BuiSumS1_ErrAdd(BuiSumS1Dialog& d, int row, const QString& code);
// Replaces the finish in `O_仕上ﾘｽﾄB1`, `O_仕上ﾘｽﾄB2` and `P_仕上ﾘｽﾄB2` by
// the grid's lines, all or nothing. False after the failure's message.
bool BuiSumS1_Save(BuiSumS1Dialog& d, platform::db::Connection& project);
// The same writes inside the caller's transaction (which holds the lock);
// throws platform::Error. Nothing when no part is chosen or the box is blank.
void BuiSumS1_Write(BuiSumS1Dialog& d, platform::db::Connection& project);

} // namespace finishlist
