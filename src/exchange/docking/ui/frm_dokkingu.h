#pragma once
// The docking menu `Frm_Dokkingu` ("ドッキングメニュー" with the source's
// name): the ten part ticks `Check1` 0-9, 名称追加 with its 上書き はい/いいえ,
// 細目, the コピー pair shown disabled, ｵｰﾙ選択 / ｵｰﾙ解除, ＯＫ and ｷｬﾝｾﾙ. ＯＫ runs
// docking::DockingRun under the run window; a run that docked or was
// cancelled in the comparison closes the menu, a refused or failed one
// leaves it open with its ticks.
#include "app/project_options.h"
#include "exchange/docking/docking_run.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace docking::ui {

class Frm_Dokkingu : public QDialog, public RunQuestions {
    Q_OBJECT
public:
    // `project`: the open project's connection; `sourceDb`: the source's
    // database ("Q80_" + name), `sourceName` the name shown; `source`: a
    // read-only connection to it; `options`: the open project's options
    // (TYPE_COEXIST, TATKIGO_INPUT_X, the shell's 増減式チェック); `other`: the
    // fittings and timber docking (nullptr: their ticks disabled).
    Frm_Dokkingu(platform::db::Connection& project, const QString& sourceDb, const QString& sourceName,
                 platform::db::Connection& source, const app::ProjectOptions& options, OtherTakeoffs* other,
                 QWidget* parent = nullptr);

    // The ticks and options as the run reads them.
    Choice choice() const;
    // ｵｰﾙ選択 and ｵｰﾙ解除.
    void Command4_Click();
    void Command2_Click();
    // ＯＫ: the overwrite question, then the run; true when it ran to its end
    // (the menu then closes).
    bool Command1_Click();
    // Ctrl+Shift+X on a part tick: asks, and switches the comparison off.
    void switchComparisonOff();
    // RunQuestions: the mismatch dialog `Frm_JSInfo` (use 2) with the menu hidden.
    bool continueDocking(const std::vector<takeoff::screen::JSInfoRow>& rows) override;
    // The outcome of the last run.
    const Outcome& outcome() const { return outcome_; }
    // The name master the mismatch dialog takes part names from (see
    // DockingRun::setNameMaster).
    void setNameMaster(platform::db::Connection* master) { nameMaster_ = master; }

    std::array<QCheckBox*, kPartCount> Check1{};
    QCheckBox* Check2 = nullptr; // 名称追加
    QRadioButton* Option1 = nullptr; // 上書き はい
    QRadioButton* Option2 = nullptr; // 上書き いいえ
    QCheckBox* Check3 = nullptr; // 細目
    QRadioButton* Option3 = nullptr; // コピー はい (disabled)
    QRadioButton* Option4 = nullptr; // コピー いいえ (disabled)
    QPushButton* Command4 = nullptr; // ｵｰﾙ選択
    QPushButton* Command2 = nullptr; // ｵｰﾙ解除
    QPushButton* Command1 = nullptr; // ＯＫ
    QPushButton* Command3 = nullptr; // ｷｬﾝｾﾙ
    QLineEdit* Text1 = nullptr;      // the source's database (hidden)

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void typeTickChanged();

    platform::db::Connection& project_;
    QString sourceDb_;
    platform::db::Connection& source_;
    bool typeCoexist_ = false;
    bool symbolCheck_ = false;
    bool tatKigoInputX_ = false;
    OtherTakeoffs* other_ = nullptr;
    platform::db::Connection* nameMaster_ = nullptr;
    bool listCheckOff_ = false;
    Outcome outcome_;
};

} // namespace docking::ui
