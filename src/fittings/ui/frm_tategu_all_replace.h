#pragma once
// 建具記号一括置換 and 検索一致: two floating windows of the open project
// (topmost, one of each) over fittings::commands' symbol search and
// replacement. The search window holds the lock "G2" while it is open and
// hides while the result window exists; the result window lists the
// formula lines that use the old symbol, replaces it in the ticked lines
// in one transaction, and a double click moves the take-off to the line's
// room through finishlist::ResultMover (the program implements it).
#include "fittings/commands/symbol_replace.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace app { class OpenProject; }
namespace finishlist { class ResultMover; }

namespace fittings::ui {

class Frm_TateguAllReplace2;

class Frm_TateguAllReplace : public QWidget {
    Q_OBJECT
public:
    Frm_TateguAllReplace(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent = nullptr);

    // cmdOk 検索: the refusals of the symbol, then the result window; a
    // search that finds no line says so and keeps this window.
    bool search();
    commands::ReplaceConditions conditions() const;
    Frm_TateguAllReplace2* results() const { return results_; }

    QComboBox* cmbTateguKigo = nullptr;
    QComboBox* cmbShiage = nullptr;
    QComboBox* cmbNaigai = nullptr;
    QComboBox* cmbKaiType = nullptr;
    QComboBox* cmbKaiType2 = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void fill();
    void kindChosen(int index);

    app::OpenProject& project_;
    finishlist::ResultMover* mover_;
    QPointer<Frm_TateguAllReplace2> results_;
    bool locked_ = false;
};

class Frm_TateguAllReplace2 : public QWidget {
    Q_OBJECT
public:
    enum Column : int { Tick = 0, ClassName, Kind, Floor, RoomNo, RoomName, Formula, Key1, Key2, Key3, KaiType, Seq, Kubun };

    Frm_TateguAllReplace2(app::OpenProject& project, finishlist::ResultMover* mover,
                          const commands::ReplaceConditions& q, QWidget* parent = nullptr);

    // cmdOk 置換: the checks, the question, the replacement; the window
    // closes after success. False when refused or failed.
    bool replace();
    // The double click on data row `row` (0-based).
    void rowDoubleClicked(int row);
    int rowCount() const { return int(rows_.size()); }
    // The search failed (its error was shown).
    bool searchFailed() const { return searchFailed_; }

    QLabel* lblTateguKigoMaeS = nullptr;
    QComboBox* cmbTateguKigo = nullptr;
    QPushButton* cmdAllSelect = nullptr;
    QPushButton* cmdAllReset = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
    QTableWidget* spdSearchResult = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void tickAll(bool on);

    app::OpenProject& project_;
    finishlist::ResultMover* mover_;
    QString oldSymbol_;
    std::vector<commands::SymbolUse> rows_;
    bool searchFailed_ = false;
};

// Opens (or brings forward) the search window of the project, one of its
// tool windows, centred over `parent`.
Frm_TateguAllReplace* OpenSymbolReplace(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent);

} // namespace fittings::ui
