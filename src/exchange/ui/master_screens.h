#pragma once
// The screens of the master exchange archives (exchange/master_archive.h):
// FrmMasterInput "ﾏｽﾀｰ圧縮ﾌｧｲﾙ読込" (a folder's input archives listed, the
// chosen one read), FrmMasterSelect (the name masters or finish-list files
// of the share listed) with FrmMasterOutput "マスタ圧縮保存" (the chosen one
// written into a folder), and FrmMasterOutput2 "マスター圧縮ﾌｧｲﾙ保存" (any
// choice of the other masters written). Thin widgets: the runs, questions
// and messages are the logic's.
#include "app/appstate.h"
#include "exchange/master_archive.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

namespace exchange::ui {

class FrmMasterInput : public QDialog {
public:
    FrmMasterInput(app::AppState& s, MasterFormat format = MasterFormat::V7, QWidget* parent = nullptr);
    // The buttons by index: 0 "読込", 1 "ｷｬﾝｾﾙ", 2 "読込先ﾌｫﾙﾀﾞの選択".
    void CmdBtn_Click(int index);
    void selectFolder();
    void loadSelected();

    QLabel* LblReadFolder = nullptr;
    QLabel* LblInfo = nullptr;
    QTableWidget* SpdMaster = nullptr;
    QPushButton* CmdBtn[3] = {};

private:
    app::AppState& s_;
    MasterFormat format_;
};

class FrmMasterOutput : public QDialog {
public:
    FrmMasterOutput(app::AppState& s, MasterArchiveKind kind, const QString& name, MasterFormat format = MasterFormat::V7,
                    QWidget* parent = nullptr);
    // 0 "保存", 1 "ｷｬﾝｾﾙ", 2 "保存先ﾌｫﾙﾀﾞの選択".
    void CmdBtn_Click(int index);

    QLabel* LblSaveFolder = nullptr;
    QLabel* LblBukkenName = nullptr;
    QLabel* LblInfo = nullptr;
    QPushButton* CmdBtn[3] = {};

private:
    app::AppState& s_;
    MasterArchiveKind kind_;
    MasterFormat format_;
};

class FrmMasterSelect : public QDialog {
public:
    // kind Names: "仕上名称ﾏｽﾀｰCSV出力" over MEI; FinishList: "仕上ﾘｽﾄﾌｧｲﾙCSV出力" over LIST.
    FrmMasterSelect(app::AppState& s, MasterArchiveKind kind, MasterFormat format = MasterFormat::V7, QWidget* parent = nullptr);
    void Mst_Read_Proc();
    // "保存" (and a double click on a row): the list closes and hands the
    // row's master to the save screen (run).
    void close_Click();
    // The list, then the save screen of the master chosen there, whose
    // ｷｬﾝｾﾙ shows the list again, until the list is cancelled.
    static void run(app::AppState& s, MasterArchiveKind kind, MasterFormat format, QWidget* parent);

    QTableWidget* vaSpread1 = nullptr;
    QPushButton* Close = nullptr;
    QPushButton* Command1 = nullptr;

private:
    app::AppState& s_;
    MasterArchiveKind kind_;
    MasterFormat format_;
    QString chosen_;
};

class FrmMasterOutput2 : public QDialog {
public:
    // `format` V7 writes "<base>.Q41", V5 "<base>.Q21".
    FrmMasterOutput2(app::AppState& s, MasterFormat format = MasterFormat::V7, QWidget* parent = nullptr);
    // 0 "保存", 1 "ｷｬﾝｾﾙ", 2 "全選択", 3 "全解除", 4 "保存先ﾌｫﾙﾀﾞの選択".
    void CmdBtn_Click(int index);
    void Check_All(bool on);

    std::vector<QCheckBox*> ChkMaster;
    QLabel* LblSaveFolder = nullptr;
    QLabel* LblInfo = nullptr;
    QPushButton* CmdBtn[5] = {};

private:
    app::AppState& s_;
    MasterFormat format_;
};

} // namespace exchange::ui
