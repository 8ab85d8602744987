#pragma once
// The consistency tools and the detail-item copy of the finish list screen
// 仕上表: 拾い整合性, 結合セット, 拾い未使用データ検索(&F) and 細目ｺﾋﾟｰ, over
// finishlist/tools and finishlist/detail_copy. The screen calls
// ConnectListTools once when it builds its controls.
class Data_B1New;

namespace finishlist::ui {

class ProjectListHost;

// Enables and connects the buttons 拾い整合性 and 結合セット and adds the
// menu items 細目ｺﾋﾟｰ and 拾い未使用データ検索(&F) to the screen's 編集 menu.
void ConnectListTools(Data_B1New& screen);

// The save before the consistency run: false when the run must stop (in
// 細目表示 the detail cells were written; a check or the save refused).
bool B1L_SaveAll(Data_B1New& screen);
// 拾い整合性.
void IntegrityRun(Data_B1New& screen);
// 結合セット.
void CombiningSetRun(Data_B1New& screen);
// 拾い未使用データ検索 on the list shown by a host of the project's list:
// the finishes no take-off line uses marked red and, when the user agrees,
// removed from the grid (the list changes when it is saved). True when
// rows were removed.
bool FindListdata(ProjectListHost& screen);
// 細目ｺﾋﾟｰ: the list saved, the dialog shown, the part reloaded.
void SaiCopyRun(Data_B1New& screen);

} // namespace finishlist::ui
