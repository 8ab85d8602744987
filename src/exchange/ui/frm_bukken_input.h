#pragma once
// "物件圧縮ﾌｧｲﾙ読込" (FrmBukkenInput) of "Ver.7.0標準CSV入力" › "物件": a
// folder chosen, its input archives (Q70*.Q50; Ver.6.0: Q60*.Q40) listed with tick boxes, the
// ticked ones read into new projects (exchange::ImportProjectArchives). A
// thin widget: the run, questions and messages are the logic's.
#include "app/appstate.h"
#include "exchange/archive.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>

namespace exchange::ui {

class FrmBukkenInput : public QDialog {
public:
    FrmBukkenInput(app::AppState& s, ProjectFormat format, QWidget* parent = nullptr);
    // 0 "読込", 1 "ｷｬﾝｾﾙ", 2 "全選択", 3 "全解除", 4 "読込先ﾌｫﾙﾀﾞの選択".
    void CmdBtn_Click(int index);
    void Check_All(bool on);
    QStringList ticked() const;
    // How many projects the runs made since the window opened.
    int made() const { return made_; }

    QLabel* LblReadFolder = nullptr;
    QLabel* LblInfo = nullptr;
    QTableWidget* SpdBukken = nullptr;
    QPushButton* CmdBtn[5] = {};

private:
    void selectFolder();
    void load();

    app::AppState& s_;
    ProjectFormat format_;
    int made_ = 0;
};

} // namespace exchange::ui
