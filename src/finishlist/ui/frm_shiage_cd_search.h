#pragma once
// 仕上ﾘｽﾄｺｰﾄﾞ検索 and its results: two floating windows of the open project
// (topmost, one of each). The search window takes a part and a finish code
// and the narrowing conditions; the result window lists one row per finish
// item of a room using that code, and a double click moves the take-off to
// the room through ResultMover, which the program implements. While the
// result window exists the search window is hidden; closing the result
// window shows it again.
#include "finishlist/code_search.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace app {
class OpenProject;
}

namespace finishlist {

// Moving the take-off to the room of a result row.
class ResultMover {
public:
    virtual ~ResultMover() = default;
    // kind 1 a finish take-off room, 2 a type take-off room; `seq` the
    // row's SEQ. Shows its own refusals.
    virtual void moveTo(int kind, long long roomKey, long long seq) = 0;
};

} // namespace finishlist

class Frm_ShiageCdSearchRet;

class Frm_ShiageCdSearch : public QWidget {
    Q_OBJECT
public:
    Frm_ShiageCdSearch(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent = nullptr);

    // The search of cmdSearch: false (with the box) when nothing was found.
    bool search();
    finishlist::CodeSearchConditions conditions() const;
    Frm_ShiageCdSearchRet* results() const { return results_; }

    QLineEdit* ShiageCd = nullptr;
    QComboBox* cmbBuiCd = nullptr;
    QComboBox* cmbNaigai = nullptr;
    QComboBox* cmbShiage = nullptr;
    QComboBox* cmbKaiType = nullptr;
    QComboBox* cmbKaiType2 = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // The fitting-symbol replace windows hidden for the search come back.
    void closeEvent(QCloseEvent* e) override;

private:
    void fill();
    void kindChosen(int index);

    app::OpenProject& project_;
    finishlist::ResultMover* mover_;
    QPointer<Frm_ShiageCdSearchRet> results_;
};

class Frm_ShiageCdSearchRet : public QWidget {
    Q_OBJECT
public:
    Frm_ShiageCdSearchRet(app::OpenProject& project, finishlist::ResultMover* mover, QWidget* parent = nullptr);

    void setRows(const std::vector<finishlist::SearchResultRow>& rows, const QString& partName, const QString& finishCode);
    // The double click on data row `row` (0-based).
    void rowDoubleClicked(int row);

    QTableWidget* spdSearchResult = nullptr;
    QLabel* lblBui = nullptr;
    QLabel* lblShiageCd = nullptr;
    QPushButton* cmdClose = nullptr;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    app::OpenProject& project_;
    finishlist::ResultMover* mover_;
    std::vector<finishlist::SearchResultRow> rows_;
};

namespace finishlist::ui {
// Whether an edit of the summaries (27, 28) or of the finish list (58) on
// the project stops a move into the take-off (the warning has been shown).
bool SummaryEditStopsMove(app::OpenProject& project);
// Opens (or brings forward) the search window of the project, one of its
// tool windows.
Frm_ShiageCdSearch* OpenCodeSearch(app::OpenProject& project, ResultMover* mover, QWidget* parent);
} // namespace finishlist::ui
