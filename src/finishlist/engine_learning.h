#pragma once
// The learning master (`学習マスター` of the basic-information database):
// the cost item learnt for a material name. The finish-list hosts read it
// when they open and fill the cost item of a line whose material name it
// knows; the finish list 仕上表 merges the project's names and cost items
// back into it when it closes. The switch is key FLG of section
// 学習マスター登録 of the settings file ("1" on).
#include "finishlist/engine.h"

#include <functional>

namespace app {
struct AppState;
}

namespace finishlist {

bool LearningSwitchOn();

// Reads the learning master into the engine (`on` false: the fill stays
// off). A failed read keeps what was read so far.
void Gakushu_Load(Engine& e, platform::db::Connection* basicInfo, bool on);

// The fill of the row's cost item from its material name: only while the
// cost item is empty or "999". True when it was filled (the row is marked
// changed).
bool B1L_GakushuSet(Engine& e, int row);

// After a paste of `text` (lines at CR LF, cells at TAB) whose first cell
// went to (startCol, row): each pasted material code or name is committed
// as if typed (its learning fill included); with startCol -1 (whole rows)
// each pasted row gets the learning fill. Nothing while the fill is off or
// on the other project's list. Answers the cost items filled.
int B1L_PasteGakushu(Engine& e, const QString& text, int startCol, int row);

// The merge of the project's pairs into the learning master, each
// material name with its smallest cost item (a missing one first): known
// names get it, new names are added, in one transaction under the lock
// "G1" of the learning master. While another login holds "G1" (the
// learning master being edited) `retry` is asked: true tries again, false
// gives up. True when merged.
inline const QString kLearningLockDb = QStringLiteral("Q80_学習ﾏｽﾀｰ");
// The project table a merge learns from: its name and cost-item columns
// (names of the schema, never outside input).
struct LearningSource {
    QString table, nameColumn, costColumn;
};
// The finish list's lines (O_仕上ﾘｽﾄB1: 仕上名称, 振替科目).
LearningSource FinishListLearning();
bool Gakushu_Update(app::AppState& s, platform::db::Connection& project, platform::db::Connection& basicInfo,
                    const std::function<bool()>& retry, const LearningSource& source = FinishListLearning());
// The question while another login edits the learning master: "現在学習
// マスタ編集中です" …; true (Yes) tries again, false (No, the default) gives up.
bool AskLearningRetry();

} // namespace finishlist
