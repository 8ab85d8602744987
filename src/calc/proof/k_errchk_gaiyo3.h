#pragma once
// The cost-item summary structure of outline 3 (`O_概要３`) as the checks of
// a run read it: every row with its codes as stated and as carried down from
// the rows above, by the summary layout of the project
// (`オプションＶ４`.`V4_Opt_科目別集計ﾀｲﾌﾟ`); the path and duplicate rules of
// the outline check and the path queries of the take-off and timber checks.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace K_ERRCHK {

// The codes of one outline-3 row. Index by Gaiyo3Level.
enum Gaiyo3Level { kShumoku = 0, kKamoku, kSyukei, kNaigai, kSiageKbn, kNaigaiSiage, kLevelCount };

struct Gaiyo3Entry {
    std::array<QString, kLevelCount> stated;  // the row's own codes (Null read as "")
    std::array<QString, kLevelCount> carried; // the codes in force for the row
};

// What Gaiyo3List::isFound asks of the outline: CostItem the cost item is
// present, WithSummary present with the summary code, NoSummaryBelow present
// with no summary level below it, FullPath the full path.
enum class PathQuery { CostItem = 0, WithSummary = 1, NoSummaryBelow = 2, FullPath = 3 };

class Gaiyo3List {
public:
    // Mode 1 of the list: reads the layout of `calc` and loads the rows of
    // O_概要３ in 区分, 連番 order. Without an option row or with a Null
    // layout the layout of the previous load is kept (1 at the first load).
    void load(platform::db::Connection& calc);
    // Mode 0: no entries.
    void clear();

    int layout() const { return layout_; }
    void setLayout(int layout)
    {
        layout_ = layout;
        forget();
    }
    // Entries 1..count(); entry 0 exists and is empty.
    int count() const { return static_cast<int>(entries_.size()) - 1; }
    const Gaiyo3Entry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }

    // Loads the rows (集計ｺｰﾄﾞ1 to 集計ｺｰﾄﾞ6 each) of the current layout.
    void loadRows(const std::vector<std::array<QString, 6>>& rows);

    // The path rule of column 2..5 for a row's codes c[0..4] (集計ｺｰﾄﾞ1..5).
    bool pathChk(int column, const std::array<QString, 5>& c) const;
    // The duplicate rule of column 1..5 for entry `e` (its list position).
    bool dupChk(int column, int e) const;
    // IsFoundGaiyo3 by `query`. `kind` is "  1" exterior, "  2" interior,
    // "  3" miscellaneous; `finishClass` right-aligned in three. Each
    // question is answered from the entries once: the checks ask the same
    // few questions for every line of a project.
    bool isFound(PathQuery query, const QString& kind, const QString& finishClass, const QString& costItem,
                 const QString& summary) const;

private:
    bool searched(PathQuery query, const QString& kind, const QString& finishClass, const QString& costItem,
                  const QString& summary) const;

    void forget();

    int layout_ = 1;
    std::vector<Gaiyo3Entry> entries_{Gaiyo3Entry{}};
    mutable QHash<QString, bool> answers_; // the questions asked of these entries
    // The last question of each kind and its answer: the lines of one item
    // ask the same questions one after another, answered without forming
    // the question's text.
    struct LastAnswer {
        bool set = false;
        QString kind, finishClass, costItem, summary;
        bool found = false;
    };
    mutable std::array<LastAnswer, 4> last_;
};

// A code in the form "000": a number as three digits with leading zeros, a
// blank code as empty, any other text as it is.
QString Format000(const QString& code);

} // namespace K_ERRCHK
